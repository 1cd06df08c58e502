#pragma once
// Registers the boards with the report factory's window registry (uMRP_Windows.h), so that
// TMRP_Factory's raport_operator_hds, Board_Raport_RZ_Task and raport_zlecenie_hds open them.
// It also gives the export wizard its product picker, the order facade's, which the report
// library below cannot reach. The program calls it once after MRP_InstallWindows.

void MRP_InstallBoardWindows();
