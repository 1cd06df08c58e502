/*
 * Assigns a consumable tool group to each machine whose model uses such tools. FillGrid lists the
 * machines once, on the first show, from the configuration in memory; ButtonClick writes a chosen
 * or removed group straight to sv_cfg and notes the machine in changed. When the window closes,
 * done reloads the local settings and tells the noted machines to do the same. OK is therefore no
 * save button: the changes are in the database by then.
 */
#include "uTOOL_EX_SET.h"

#include "uTOOL_Factory.h"

#include "uHBXL_FIB.h"
#include "uHBXL_Vgrid.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB.h"
#include "uMES_TCP_klient.h"
#include "uTASK_Forms.h"

#include <QtCore/QDebug>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kCmdLocalSettingsReload = 71;
constexpr int kMachines = 500;

TpFIBQuery* Query() {
    return HBX.DB ? HBX.DB->TOOLIBQ : nullptr;
}

} // namespace

TTOOL_EX_SET::TTOOL_EX_SET(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTOOL_EX_SET"));
    setWindowTitle(QStringLiteral("Konfiguracja grup narzędzi eksploatacyjnych dla maszyn"));
    resize(900, 600);
    auto* root = new QVBoxLayout(this);
    sg1 = new QTableWidget(this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->setSelectionMode(QAbstractItemView::NoSelection);
    root->addWidget(sg1, 1);
    auto* bar = new QHBoxLayout;
    Button_ok = TASK_Button(this, "Button_ok", QStringLiteral("OK"), 36);
    bar->addStretch(1);
    bar->addWidget(Button_ok);
    root->addLayout(bar);
    connect(Button_ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TTOOL_EX_SET::FillGrid() {
    sg1->clear();
    sg_tools.preSet(sg1, 2, 6, 1, 1);
    // The preset's row height is the grid default; this window's rows are taller.
    sg1->verticalHeader()->setDefaultSectionSize(22);
    // The widths of its twin, the market settings: the machine's name and the group whole.
    constexpr int kWidths[] = {40, 220, 160, 220, 60, 40};
    for (int c = 0; c < 6; ++c)
        sg1->setColumnWidth(c, kWidths[c]);
    const char* const head[] = {"sv", "maszyna", "metoda", "grupa", "..", ".."};
    for (int c = 0; c < 6; ++c)
        sg_tools.Rcells(sg1, c, 0, QString::fromLatin1(head[c]));
    int r = 0;
    // The smaller of the two limits, so the loop stays within the slots even if one constant is
    // changed. Machine numbers start at 1.
    const int last = std::min(kMachines, kMaxSlots);
    for (int n = 1; n <= last; ++n) {
        const TCFGSV& c = cfg_sv[size_t(n)];
        // The model's range is tested before it is used as an index; the order of these conditions
        // matters.
        if (!c.use || c.model < 0 || c.model > kMaxModels || !cfg_model[size_t(c.model)].toolex.use)
            continue;
        // Row 0 is the heading and skipped machines leave no gap: if 3 and 8 alone qualify, they
        // take rows 1 and 2. The machine number is kept in column 0, where ButtonClick reads it
        // back.
        ++r;
        sg1->setRowCount(r + 1);
        const TSLocalSVCFG& l = LocalSVCFG[size_t(n)];
        sg_tools.Rints(sg1, 0, r, n);
        sg_tools.Rcells(sg1, 1, r, c.nazwa);
        sg_tools.Rcells(sg1, 2, r, l.tex_mode_str);
        // A group applies in mode 1 alone; the other machines show their mode and get no buttons.
        if (l.tex_mode != 1)
            continue;
        if (l.tex_id != 0 && Query())
            sg_tools.Rcells(sg1, 3, r,
                            myFib.GetString(Query(), l.tex_id, QStringLiteral("TOOLEX_G"),
                                            QStringLiteral("name")));
        for (int col : {4, 5}) {
            QPushButton* b = sg_tools.AddButton(
                sg1, col, r, col == 4 ? QStringLiteral("SET") : QStringLiteral("X"));
            b->setMinimumSize(0, 0); // the button fills its cell, within its row
            connect(b, &QPushButton::clicked, this, [this, r, col] { ButtonClick(r, col); });
        }
    }
    sg1->setRowCount(r + 1);
}

void TTOOL_EX_SET::ButtonClick(int row, int col) {
    if (row < 1 || row >= sg1->rowCount())
        return;
    const int nrsv = sg_tools.GetInteger(sg1, 0, row);
    if (nrsv < 1 || nrsv > kMaxSlots)
        return;
    sg1->selectRow(row);
    int32_t group = 0;
    if (col == 4) {
        // An id of 0 means the choice was cancelled, and the stored group stays. Removing a group
        // is left to column 5, which goes on with group 0.
        group = ToolFactory.Grupy_ex(true);
        if (group == 0)
            return;
    } else if (col != 5) {
        return;
    }
    TpFIBQuery* q = Query();
    if (!q || !myFib.UpdateInt(q, nrsv, QStringLiteral("sv_cfg"), QStringLiteral("te_id"), group)) {
        qWarning().noquote() << "sv_cfg te_id of machine" << nrsv << "not written";
        return;
    }
    // A machine without its settings row keeps no group: nothing was stored, so nothing is
    // shown nor announced.
    if (q->RowsAffected() == 0) {
        if (HBX.D)
            HBX.D->OK_Stop(QStringLiteral("maszyna nie ma ustawień lokalnych"));
        return;
    }
    sg_tools.Rcells(sg1, 3, row, group != 0 ? ToolFactory.retData.nazwa : QString());
    chx = true;
    changed.insert(nrsv);
}

void TTOOL_EX_SET::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!first_)
        return;
    first_ = false;
    FillGrid();
    chx = false;
}

// OK, Escape and the window's close button all end here, so written changes are announced either
// way. The settings are reloaded before the commands go out, and the flag and the list are emptied
// so that a second closing sends nothing again.
void TTOOL_EX_SET::done(int r) {
    if (chx) {
        MesDBCrr.GetLocalSVSets();
        for (int nrsv : changed)
            MESTCP_klient.send_command(nrsv, kCmdLocalSettingsReload, 0, 0, 0, 0);
        chx = false;
        changed.clear();
    }
    QDialog::done(r);
}
