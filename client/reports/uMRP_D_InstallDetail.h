#pragma once
// Registers the operators and scrap-class views with the report hosts' view list, and
// removes them again.

void MRP_InstallDetailViews();
void MRP_UninstallDetailViews();
