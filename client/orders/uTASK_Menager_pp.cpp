/*
 * Fills a grid with a group's machines, loads the products of one machine into a view, draws the
 * side grid of an order, and re-sorts, moves or copies a single order. The methods work from their
 * arguments; the one thing kept between calls is the row count of the last grid fill. Database
 * writes are left to the TASK_ functions, and TASK_Check turns their outcome into a yes or no. A
 * move or copy first asks for a target machine in a modal picker and writes nothing without one.
 */
#include "uTASK_Menager_pp.h"

#include "uTASK_Factory.h"
#include "uTASK_Menager_LM.h"
#include "uTASK_Rules.h"

#include "thbx_usr.h"
#include "uHBXC_dataView.h"
#include "uHBXL_Vgrid.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_info.h"

#include <QtGui/QColor>
#include <QtWidgets/QTableWidget>

TTASK_Menager_pp TASK_Menager_pp;

namespace {

QColor ToQColor(TColor c) {
    // Red sits in the low byte and blue in the third, so 0xFF8000 becomes QColor(0, 128, 255).
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

void TASK_ProductPageColumns(THBXC_DataObject& PDO) {
    PDO.Q_table = QStringLiteral("TASK_PRODUCT");
    PDO.Q_alias = QStringLiteral("P");
    PDO.DefaultSortField = QStringLiteral("name desc");
    PDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QString(), 40);
    PDO.AddString(QStringLiteral("grupa"), slangf(QStringLiteral("Grupa^L642")),
                  QStringLiteral("SLFPX"), 140, 0, 0);
    PDO.AddString(QStringLiteral("name"), slangf(QStringLiteral("Produkt^L414")),
                  QStringLiteral("SLPX"), 200, 0, 0);
    PDO.AddString(QStringLiteral("nameL"), slangf(QStringLiteral("Nazwa rozszerzona^L556")),
                  QString(), 280, 0, 0);
    PDO.AddFloat(QStringLiteral("occ"), QStringLiteral("OCC"), QStringLiteral("R"), 60,
                 QStringLiteral("0.00"));
    PDO.AddFloat(QStringLiteral("KR"), QStringLiteral("Kx"), QStringLiteral("R"), 60,
                 QStringLiteral("0.##"));
    PDO.AddString(QStringLiteral("tool"), slangf(QStringLiteral("Narzędzie^L511")), QString(), 120,
                  0, 0);
}

void TTASK_Menager_pp::SetGrupa(QTableWidget* sg, int group, bool onlyt3) {
    if (!sg)
        return;
    sg->clearContents();
    const std::vector<int> svs = TASK_GroupMachines(group, onlyt3);
    sg->setColumnCount(2);
    sg->setRowCount(int(svs.size()));
    for (int r = 0; r < int(svs.size()); ++r) {
        const int sv = svs[size_t(r)];
        auto* nr = new QTableWidgetItem(QString::number(sv));
        // The machine number is also kept as item data, so it can be read back without parsing the
        // cell text.
        nr->setData(Qt::UserRole, sv);
        nr->setBackground(ToQColor(TASK_ModeColor(TASK_OrderMode(sv))));
        sg->setItem(r, 0, nr);
        sg->setItem(r, 1, new QTableWidgetItem(cfg_sv[size_t(sv)].nazwa));
    }
    rcount = int(svs.size());
}

bool TTASK_Menager_pp::GetProduct(THBXC_DataViewSimple& view, int32_t index_id, int32_t group_id,
                                  int machine) {
    // The named values must match the SQL variant: index 7 with group 0 binds idsv and idxx and
    // asks for the text with (true, false).
    TFIBStatement::TNamedValues v{{QStringLiteral("idsv"), machine}};
    if (index_id != 0)
        v.emplace_back(QStringLiteral("idxx"), index_id);
    if (group_id != 0)
        v.emplace_back(QStringLiteral("g_id"), group_id);
    const bool ok = view.Reload(TASK_ProductPageSql(index_id != 0, group_id != 0), v);
    view.LSort();
    return ok;
}

void TTASK_Menager_pp::SetVgrid(QTableWidget* side_grid, const THBXC_DSA& dsa, int machine) {
    TASK_SideGrid(side_grid, dsa, 120, 180, [machine](TMesInfoSideGrid&, const TMesInfoDSA& in) {
        const int model = TASK_ModelOf(machine);
        MES_info.VTaskName(model, in, true);
        MES_info.VTaskParams(model, in);
    });
}

bool TTASK_Menager_pp::TaskSetSort(int32_t id, int cmd) {
    if (id == 0)
        return false;
    return TASK_Check(TASK_SetSort(id, cmd));
}

bool TTASK_Menager_pp::DataCopyMove(int mode, int machine, int32_t id) {
    if (mode < 0 || id == 0)
        return false;
    // The target stays 0 unless the picker closes with Tag 10. The inner block destroys the picker
    // before the order is written.
    int target = 0;
    {
        TTASK_Menager_LM lm;
        lm.nrsv = machine;
        lm.Fill();
        TaskFactory.Modal(&lm);
        if (lm.Tag == 10)
            target = lm.out_nrsv;
    }
    if (target == 0)
        return false;
    // Mode 0 moves; every positive mode copies.
    if (mode == 0)
        return TASK_Check(TASK_MoveOrder(id, target));
    TFIBError e;
    TASK_CopyOrder(id, target, HBX.USR ? HBX.USR->CU.id : 0, &e);
    TASK_Check(e);
    // The source machine's list does not change with a copy.
    return false;
}
