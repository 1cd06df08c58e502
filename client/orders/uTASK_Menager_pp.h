#pragma once
// The companion of the order managers (one global instance, TASK_Menager_pp): it fills a
// machine grid with the members of a group, opens the product page of a machine, fills the
// side grid with the current waiting order, re-sorts one order and moves or copies an order to
// another machine picked in TTASK_Menager_LM. Main thread only.

#include "uHBXC_dataobject.h"
#include "uTASK_SideGrid.h"

#include <QtCore/QString>
#include <cstdint>
#include <functional>

class QTableWidget;
class THBXC_DataView;
class THBXC_DataViewSimple;
class THBXC_DSA;

class TTASK_Menager_pp {
public:
    // Rows of the last machine list.
    int rcount = 0;

    void SetGrupa(QTableWidget* sg, int group, bool onlyt3);
    // Reads the product page of machine into the view (index 0 and group 0: no filter).
    bool GetProduct(THBXC_DataViewSimple& view, int32_t index_id, int32_t group_id, int machine);
    // The side grid of the current waiting order of slot 1 (the no-data text without a row).
    void SetVgrid(QTableWidget* side_grid, const THBXC_DSA& dsa, int machine);
    // Raises (cmd 0) or lowers (1) the sort key of order id; true when it was stored.
    bool TaskSetSort(int32_t id, int cmd);
    // Moves (mode 0) or copies (mode 1) order id of machine to a machine the user picks; true
    // when the caller must reload (a move that was stored).
    bool DataCopyMove(int mode, int machine, int32_t id);
};

extern TTASK_Menager_pp TASK_Menager_pp;

// The product page's columns.
void TASK_ProductPageColumns(THBXC_DataObject& PDO);
