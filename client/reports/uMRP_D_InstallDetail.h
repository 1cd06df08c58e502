#pragma once
// Registers the operators, scrap-class, extended-status and products views with the report hosts'
// view list, and removes them again.

void MRP_InstallDetailViews();
void MRP_UninstallDetailViews();
