#pragma once
// Registers the energy and year reports: the group energy view with the report hosts, and the
// on/off events, energy and year summary windows with the report factory. The uninstall takes
// them out again (tests).

void MRP_InstallEnergyReports();
void MRP_UninstallEnergyReports();
