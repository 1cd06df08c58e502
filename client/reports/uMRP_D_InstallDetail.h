#pragma once
// Registers the operators, scrap-class, extended-status, products, day and tools views with the
// report hosts' view list, and removes them again.

void MRP_InstallDetailViews();
void MRP_UninstallDetailViews();
