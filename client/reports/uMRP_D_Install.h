#pragma once
// Registers the machine report views of this library (month, week) with the hosts' view table
// (TMRP_Views); MRP_InstallWindows calls it. Tests that install them take them out again.

void MRP_InstallMachineViews();
void MRP_UninstallMachineViews();
