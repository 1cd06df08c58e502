/*
 * Builds a grid of machines from the configuration and local-settings arrays and writes a button
 * click back as one field of one database row. MPO_SVSetRows works out plain row values without
 * touching a window; FillGrid draws them and adds buttons only where a row allows them. A click is
 * queued to ButtonClick, which finds the machine from the grid row, has SetValue write the field
 * and lets AfterChange reread, notify and redraw. Column numbers are the link between drawing and
 * handling, so both sides must agree on them.
 */
#include "uMPO_SV_Set.h"

#include "uHBXL_Vgrid.h"
#include "uMPO_Factory.h"
#include "uMPO_Ui.h"
#include "uTASK_Factory.h"
#include "uTOOL_Factory.h"

#include "thbx_usr.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB.h"

#include <QtCore/QDebug>
#include <QtGui/QColor>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
#include <memory>

namespace {

constexpr uint32_t kOn = 0xB0FFB0;
constexpr uint32_t kOff = 0xC1C1FF;
constexpr uint32_t kGrey = 0xF0F0F0;
constexpr int32_t kCmdLocalSettingsReload = 71;
constexpr int32_t kCmdReloadSetsAndMarkets = 102;

// A setting the machine or model does not use gives an empty grey cell whatever its stored value,
// so a leftover "on" is not shown.
TMPO_SVSetCell OnOff(bool used, bool on) {
    if (!used)
        return {QString(), kGrey};
    return on ? TMPO_SVSetCell{QStringLiteral("On"), kOn}
              : TMPO_SVSetCell{QStringLiteral("off"), kOff};
}

// Null while the database is not ready, so a caller must test the result before using it.
TpFIBQuery* Query() {
    return MesDBCrr.Ready() ? MesDBCrr.IBQ : nullptr;
}

// Without a connection the name is empty and the grid still fills, with a blank name cell.
QString NameFromDatabase(const QString& table, int32_t id) {
    TpFIBQuery* q = Query();
    return q ? myFib.GetString(q, id, table, QStringLiteral("name")) : QString();
}

// Red is the lowest byte: 0xC1C1FF gives red 255, green 193, blue 193, a light red. Passing the
// number straight to QColor would swap red and blue.
QColor ToQColor(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

std::vector<TMPO_SVSetRow> MPO_SVSetRows(const TMPO_NameOf& nameOf) {
    std::vector<TMPO_SVSetRow> rows;
    for (int n = 1; n <= kMaxSV; ++n) {
        const TCFGSV& sv = cfg_sv[size_t(n)];
        if (!sv.use || sv.FC.tryb != 0)
            continue;
        // MPO_ModelOf gives 0 for a machine without a valid model, so element 0 of cfg_model then
        // supplies the flags.
        const TCFGModel& m = cfg_model[size_t(MPO_ModelOf(n))];
        const TSLocalSVCFG& l = LocalSVCFG[size_t(n)];
        TMPO_SVSetRow r;
        r.nrsv = n;
        r.name = sv.nazwa;
        // Two sources meet here: the configuration says whether the setting applies, LocalSVCFG
        // whether it is switched on. For mail the first comes from the machine, for the inspector
        // from its model.
        r.mail = OnOff(sv.mail_use, l.use_mail);
        r.mailButtons = sv.mail_use;
        r.ic = OnOff(m.Time_mp.ic_use, l.use_ic);
        r.icButtons = m.Time_mp.ic_use;
        r.tex = m.toolex.use ? TMPO_SVSetCell{l.tex_mode_str} : TMPO_SVSetCell{QString(), kGrey};
        // The name is looked up only in mode 1 with an id chosen, which spares a query for the
        // other rows. The buttons below need the mode alone, so a group can still be set while the
        // id is 0.
        if (l.tex_mode == 1 && l.tex_id != 0 && nameOf)
            r.texName.text = nameOf(QStringLiteral("TOOLEX_G"), l.tex_id);
        r.texButtons = l.tex_mode == 1;
        r.market =
            m.market.use ? TMPO_SVSetCell{l.market_mode_str} : TMPO_SVSetCell{QString(), kGrey};
        if (l.market_mode == 1 && l.market_id != 0 && nameOf)
            r.marketName.text = nameOf(QStringLiteral("MARKETS"), l.market_id);
        r.marketButtons = l.market_mode == 1;
        rows.push_back(r);
    }
    return rows;
}

TMPO_SV_Set::TMPO_SV_Set(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_SV_Set"));
    resize(1500, 800);
    auto* lay = new QVBoxLayout(this);
    sg1 = new QTableWidget(1, kColumns, this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->horizontalHeader()->hide();
    sg1->verticalHeader()->hide();
    sg1->verticalHeader()->setDefaultSectionSize(32);
    sg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg1->setSelectionMode(QAbstractItemView::SingleSelection);
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns 2, 6, 10 and 15 are the gaps. FillGrid and ButtonClick use these column positions as
    // literal numbers, so moving a column means changing all three places.
    const int widths[kColumns] = {40, 220, 10,  70, 34, 34, 10,  90,  34, 34,
                                  10, 110, 200, 40, 34, 10, 110, 200, 40, 34};
    sg1->horizontalHeader()->setMinimumSectionSize(1); // the 10-pixel gaps stay 10
    for (int c = 0; c < kColumns; ++c)
        sg1->setColumnWidth(c, widths[c]);
    lay->addWidget(sg1, 1);
    XiButton1 = MPO_Button(this, "XiButton1", QStringLiteral("OK"), 0, 50);
    lay->addWidget(XiButton1);
    // OK only closes the window: each change was written at its own click, so nothing is left to
    // save or take back.
    connect(XiButton1, &QPushButton::clicked, this, [this] {
        Tag = 10;
        accept();
    });
    pickGroup = [] { return ToolFactory.Grupy_ex(true); };
    pickMarket = [] { return TaskFactory.market_get(1); };
    nameOf = NameFromDatabase;
}

// Qt can send a show event more than once, for example after minimising; the flag keeps the load
// to the first. The settings are read before FillGrid because the rows are built from them.
void TMPO_SV_Set::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!first)
        return;
    first = false;
    MesDBCrr.GetLocalSVSets();
    setWindowTitle(slang(669));
    FillGrid();
}

void TMPO_SV_Set::FillGrid() {
    const std::vector<TMPO_SVSetRow> rows = MPO_SVSetRows(nameOf);
    sg1->clearContents();
    // One row per machine listed and the header: no fixed size to run out of.
    sg1->setRowCount(int(rows.size()) + 1);
    const char* const head[kColumns] = {
        "sv", "maszyna",      "",      "Mail", "..", "..", "",       "Inspektor C.", "..", "..",
        "",   "Narzędzia EX", "Grupa", "..",   "..", "",   "Market", "Market",       "..", ".."};
    for (int c = 0; c < kColumns; ++c)
        sg_tools.Rcells(sg1, c, 0, QString::fromUtf8(head[c]));
    auto cell = [this](int c, int r, const TMPO_SVSetCell& v) {
        sg_tools.Rcells(sg1, c, r, v.text);
        if (QTableWidgetItem* it = sg1->item(r, c))
            it->setBackground(ToQColor(v.colour));
    };
    // Puts a in column c and b in the next one: buttons(1, 4, "On", "off") makes b1_4 and b1_5,
    // which ButtonClick handles as cases 4 and 5.
    auto buttons = [this](int r, int c, const char* a, const char* b) {
        for (int k = 0; k < 2; ++k) {
            const int col = c + k;
            QPushButton* btn = sg_tools.AddButton(sg1, col, r, QString::fromLatin1(k ? b : a));
            btn->setObjectName(QStringLiteral("b%1_%2").arg(r).arg(col));
            // After the event: the click refills the grid, which deletes this button.
            connect(btn, &QPushButton::clicked, this, [this, r, col] {
                // The call carries row and column by value, not the button, and Qt drops it if the
                // dialog is destroyed first.
                QMetaObject::invokeMethod(
                    this, [this, r, col] { ButtonClick(r, col); }, Qt::QueuedConnection);
            });
        }
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const TMPO_SVSetRow& v = rows[i];
        const int r = int(i) + 1;
        // MachineOfRow reads this cell back to learn which machine a click means, so column 0 must
        // keep the bare number.
        sg_tools.Rints(sg1, 0, r, v.nrsv);
        sg_tools.Rcells(sg1, 1, r, v.name);
        cell(3, r, v.mail);
        cell(7, r, v.ic);
        cell(11, r, v.tex);
        cell(12, r, v.texName);
        cell(16, r, v.market);
        cell(17, r, v.marketName);
        if (v.mailButtons)
            buttons(r, 4, "On", "off");
        if (v.icButtons)
            buttons(r, 8, "On", "off");
        if (v.texButtons)
            buttons(r, 13, "SET", "X");
        if (v.marketButtons)
            buttons(r, 18, "SET", "X");
    }
}

// The range check matters because the result indexes LocalSVCFG in ButtonClick; 0 tells it to do
// nothing.
int32_t TMPO_SV_Set::MachineOfRow(int row) const {
    if (row < 1 || row >= sg1->rowCount())
        return 0;
    const int32_t n = sg_tools.GetInteger(sg1, 0, row);
    return n >= 1 && n <= kMaxSV ? n : 0;
}

// Writes one column of the machine's row. With no connection the && stops before UpdateInt would
// get a null query; that case and a failed update both give false and a log line, with no message
// on screen.
bool TMPO_SV_Set::SetValue(int32_t nrsv, const char* field, int32_t value) {
    TpFIBQuery* q = Query();
    const bool ok =
        q && myFib.UpdateInt(q, nrsv, QStringLiteral("sv_cfg"), QString::fromLatin1(field), value);
    if (!ok)
        qWarning().noquote() << "sv_cfg" << field << "of machine" << nrsv << "not written";
    return ok;
}

// Runs after the write, since the station reads the table when told to. Mail changed on machine 7
// sends command 71 to machine 7; a market changed there sends 102 to machine 1, after the client
// has reloaded its own markets.
void TMPO_SV_Set::AfterChange(int32_t nrsv, bool market) {
    MesDBCrr.GetLocalSVSets();
    if (market) {
        MesDBCrr.GetAllMarkets();
        MPO_Factory.Send(TMPO_Command{1, kCmdReloadSetsAndMarkets, 0, QString(), 0, 0, 0, false});
    } else {
        MPO_Factory.Send(TMPO_Command{nrsv, kCmdLocalSettingsReload, 0, QString(), 0, 0, 0, false});
    }
    FillGrid();
}

void TMPO_SV_Set::ButtonClick(int row, int col) {
    const int32_t nrsv = MachineOfRow(row);
    if (nrsv == 0)
        return;
    sg1->selectRow(row);
    // A reference into the live array, so a second queued click on the same button is compared
    // with the values reread after the first.
    const TSLocalSVCFG& l = LocalSVCFG[size_t(nrsv)];
    switch (col) {
    case 4:
    case 5: {
        const bool on = col == 4;
        // The value it already has: nothing to write and nothing to tell the station.
        if (l.use_mail == on)
            return;
        SetValue(nrsv, "e_mail", on ? 1 : 0);
        AfterChange(nrsv, false);
        return;
    }
    case 8:
    case 9: {
        const bool on = col == 8;
        if (l.use_ic == on)
            return;
        SetValue(nrsv, "e_ic", on ? 1 : 0);
        AfterChange(nrsv, false);
        return;
    }
    case 13: {
        if (HBX.USR)
            HBX.USR->logowanie_z_timerem_restart();
        // 0 means the picker was left without a choice and the old group stays; clearing the group
        // is the work of column 14.
        const int32_t g = pickGroup ? pickGroup() : 0;
        if (g == 0)
            return;
        SetValue(nrsv, "te_id", g);
        AfterChange(nrsv, false);
        return;
    }
    case 14:
        SetValue(nrsv, "te_id", 0);
        AfterChange(nrsv, false);
        return;
    case 18: {
        const int32_t m = pickMarket ? pickMarket() : 0;
        if (m == 0)
            return;
        SetValue(nrsv, "mk_id", m);
        AfterChange(nrsv, true);
        return;
    }
    // Stores 0, which MPO_SVSetRows takes as no market, so the name cell empties while the buttons
    // still follow the mode.
    case 19:
        SetValue(nrsv, "mk_id", 0);
        AfterChange(nrsv, true);
        return;
    default:
        return;
    }
}

void TMPO_SV_Set::Show() {
    // The dialog lives only for this call and is destroyed on return, after Modal has finished
    // with it.
    auto d = std::make_unique<TMPO_SV_Set>();
    MPO_Factory.Modal(d.get());
}
