#pragma once
// Puts the windows of the orders library behind TaskFactory (the facade of the library below,
// which records calls until a program installs these). The client programs call it once at
// start-up; tests call it before they open a window through the facade.

void TASK_InstallWindows();
