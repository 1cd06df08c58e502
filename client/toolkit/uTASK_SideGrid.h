#pragma once
// The order rows of the configuration (TMES_Config_Info::VTaskName, VTaskParams and the like)
// written into a data view's side grid: the lists of orders, products, markets and tools, and
// the report views, fill their side grids through it.

#include <functional>

class QTableWidget;
class THBXC_DSA;
class TMesInfoSideGrid;
class TMesInfoDSA;

// Fills a side grid with widths w1 and w2 through rows, which writes into the grid (texts
// escaped) and reads slot 1 of dsa; without a current row the grid shows its no-data state.
void TASK_SideGrid(QTableWidget* sg, const THBXC_DSA& dsa, int w1, int w2,
                   const std::function<void(TMesInfoSideGrid&, const TMesInfoDSA&)>& rows);
