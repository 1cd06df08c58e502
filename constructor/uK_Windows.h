#pragma once
// Installs the constructor's windows behind the command object's openers.

void K_InstallWindows();
