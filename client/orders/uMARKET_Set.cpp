/*
 * Lists the machines that use a market in a grid and lets the user give a market to those of mode
 * 1 or take it away. Fill combines the configuration in memory with the assignments read from
 * sv_cfg, and puts the machine number into column 0 of each row. The row buttons find the machine
 * again through MachineOfRow and write to the database at once through StoreMarket. Each stored
 * change sets chx, and Finish uses that flag at closing to decide whether the settings are
 * reloaded and the command is sent.
 */
#include "uMARKET_Set.h"

#include "uTASK_Factory.h"
#include "uTASK_Rules.h"

#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB.h"
#include "uMES_DB_CFG.h"
#include "uMES_TCP_klient.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kCmdReloadSetsAndMarkets = 102;

} // namespace

TMARKET_Set::TMARKET_Set(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMARKET_Set"));
    setWindowTitle(QStringLiteral("Konfiguracja marketów dla maszyn"));
    resize(820, 600);
    auto* root = new QVBoxLayout(this);
    // The built-in headers are hidden below, as Fill writes the headings into row 0; it also
    // replaces the 500 rows with the number it needs.
    sg1 = new QTableWidget(500, 6, this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->setSelectionMode(QAbstractItemView::NoSelection);
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg1->verticalHeader()->setDefaultSectionSize(22);
    sg1->verticalHeader()->setVisible(false);
    sg1->horizontalHeader()->setVisible(false);
    sg1->setColumnWidth(0, 40);
    sg1->setColumnWidth(1, 220);
    sg1->setColumnWidth(2, 160);
    sg1->setColumnWidth(3, 220);
    sg1->setColumnWidth(4, 60);
    sg1->setColumnWidth(5, 40);
    root->addWidget(sg1, 1);
    Button_ok = new QPushButton(QStringLiteral("OK"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    root->addWidget(Button_ok);
    connect(Button_ok, &QPushButton::clicked, this, [this] { accept(); });
}

// Rows and machine numbers differ because unlisted machines are skipped: if 2 and 5 are the first
// two listed, row 2 gives 5.
int TMARKET_Set::MachineOfRow(int r) const {
    const QTableWidgetItem* i = r >= 1 && r < sg1->rowCount() ? sg1->item(r, 0) : nullptr;
    return i ? i->data(Qt::UserRole).toInt() : 0;
}

void TMARKET_Set::Fill() {
    sg1->clearContents();
    // One heading row and room for every machine, so row cannot run past the grid in the loop; the
    // unused rows are cut off at the end.
    sg1->setRowCount(kMaxSV + 1);
    const char* const head[] = {"sv", "maszyna", "metoda", "market", "..", ".."};
    for (int c = 0; c < 6; ++c)
        sg1->setItem(0, c, new QTableWidgetItem(QLatin1String(head[c])));
    // The assigned markets as stored.
    std::array<int32_t, kMaxSlots + 1> assigned{};
    std::vector<std::pair<int32_t, QString>> names;
    {
        TTaskQuery t;
        if (TASK_Check(t.Run({QStringLiteral("select C.id, C.mk_id, M.name from sv_cfg C left "
                                             "join MARKETS M on M.id = C.mk_id")})))
            for (t.q.First(); !t.q.Eof(); t.q.Next()) {
                // The id of an sv_cfg row is the machine number. Ids outside 1..kMaxSlots are
                // skipped because they would index past the array.
                const int sv = t.q.Fields(0).AsInteger();
                if (sv >= 1 && sv <= kMaxSlots) {
                    assigned[size_t(sv)] = t.q.Fields(1).AsInteger();
                    names.emplace_back(sv, t.q.Fields(2).AsString());
                }
            }
    }
    int row = 0;
    for (int sv = 1; sv <= kMaxSV; ++sv) {
        const TCFGSV& c = cfg_sv[size_t(sv)];
        const TCFGModel& m = cfg_model[size_t(TASK_ModelOf(sv))];
        if (!c.use || !m.market.use)
            continue;
        ++row;
        auto* nr = new QTableWidgetItem(QString::number(sv));
        nr->setData(Qt::UserRole, sv);
        sg1->setItem(row, 0, nr);
        sg1->setItem(row, 1, new QTableWidgetItem(c.nazwa));
        sg1->setItem(row, 2, new QTableWidgetItem(MES_LocalModeStr(m.market.mode)));
        // In the other modes the row ends after the mode text, without a market name or buttons.
        if (m.market.mode != 1)
            continue;
        QString name;
        if (assigned[size_t(sv)] != 0)
            for (const auto& n : names)
                if (n.first == sv)
                    name = n.second;
        sg1->setItem(row, 3, new QTableWidgetItem(name));
        auto* set = new QPushButton(QStringLiteral("SET"));
        set->setObjectName(QStringLiteral("SET%1").arg(sv));
        auto* clear = new QPushButton(QStringLiteral("X"));
        clear->setObjectName(QStringLiteral("X%1").arg(sv));
        sg1->setCellWidget(row, 4, set);
        sg1->setCellWidget(row, 5, clear);
        // The handlers keep this copy by value, since row goes on counting and is gone when a
        // button is clicked.
        const int r = row;
        connect(set, &QPushButton::clicked, this, [this, r] { SetMarket(r); });
        connect(clear, &QPushButton::clicked, this, [this, r] { ClearMarket(r); });
    }
    sg1->setRowCount(row + 1);
}

namespace {

// Stores the machine's market; a machine without its settings row keeps no assignment.
bool StoreMarket(int sv, int32_t market) {
    TTaskQuery t;
    TFIBError e =
        t.Run({QStringLiteral("UPDATE sv_cfg set mk_id= :x WHERE id = :id"), {market, sv}, true});
    // An update that matches no row is no error to the database, so one is made here for
    // TASK_Check to report. The row count is looked at only after a successful run, which keeps a
    // real database message intact.
    if (e.IsEmpty() && t.q.RowsAffected() == 0)
        e.text = QStringLiteral("maszyna nie ma ustawień lokalnych");
    return TASK_Check(e);
}

} // namespace

// The cell and chx change only after the write succeeded, so a cancelled pick or a refused write
// leaves the grid showing what is stored.
void TMARKET_Set::SetMarket(int r) {
    const int sv = MachineOfRow(r);
    if (sv == 0)
        return;
    const int32_t id = TaskFactory.market_get(0);
    if (id == 0 || !StoreMarket(sv, id))
        return;
    sg1->setItem(r, 3, new QTableWidgetItem(TaskFactory.ret_market_name));
    chx = true;
}

// Clearing stores market 0, the value Fill treats as no assignment.
void TMARKET_Set::ClearMarket(int r) {
    const int sv = MachineOfRow(r);
    if (sv == 0 || !StoreMarket(sv, 0))
        return;
    sg1->setItem(r, 3, new QTableWidgetItem(QString()));
    chx = true;
}

// A window can be shown more than once; only the first show fills the grid and resets chx, so a
// later one cannot drop a change still to be announced.
void TMARKET_Set::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!first)
        return;
    first = false;
    Fill();
    chx = false;
}

// Closing by the window frame gets here twice, as QDialog::closeEvent on a visible dialog calls
// reject(), which ends in done(). finished_ lets the reload and the command run only once.
void TMARKET_Set::Finish() {
    if (finished_)
        return;
    finished_ = true;
    if (!chx)
        return;
    MesDBCrr.GetLocalSVSets();
    MesDBCrr.GetAllMarkets();
    MESTCP_klient.send_command(1, kCmdReloadSetsAndMarkets, 0, 0, 0, 0);
}

// OK and Escape both end here. Finish runs before the base method, so the reload is over before
// the dialog hides and its caller continues.
void TMARKET_Set::done(int r) {
    Finish();
    QDialog::done(r);
}

void TMARKET_Set::closeEvent(QCloseEvent* e) {
    Finish();
    QDialog::closeEvent(e);
}
