#pragma once
// Registers the operators, scrap-class, extended-status, products and day views with the report
// hosts' view list, and removes them again.

void MRP_InstallDetailViews();
void MRP_UninstallDetailViews();
