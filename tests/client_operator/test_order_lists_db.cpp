// The order and correction lists of the operator panel on a real embedded database: the
// waiting orders in the plant's order with hidden, used and manual rows left out, the filter,
// the view-only list, a sibling machine's order started here, the suspended orders, the
// manual order's stored row and its command, a refused insert, and the production rows of
// the correction list with their period, filter, times and the wait before the reload.

#include "operator_clicks.h"
#include "operator_test_app.h"
#include "screenshot.h"
#include "test_db_fixture.h"
#include "user_input.h"

#include "uHBXC_dataView.h"
#include "uMPO_ActionComment.h"
#include "uMPO_Braki.h"
#include "uMPO_BrakiKorekta.h"
#include "uMPO_Task_Manual.h"
#include "uMPO_Task_RestoreList.h"
#include "uMPO_Task_Task.h"

#include "UQXDBGrid.h"
#include "platform/clock.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE_DB.h"
#include "uMES_DB.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>

#include <memory>

namespace {

// The path is a function-local static, so the first call builds the database from the main schema
// and later calls return the same path. The tests here therefore share one database, and what one
// of them stores is still there for the next unless it is removed.
const QString& DatabasePath() {
    static const QString path = dbtest::MakeDatabase(QStringLiteral("operator_orders.fdb"),
                                                     HBX_SchemaScript(THBX_Schema::Main));
    return path;
}

// Each test gets its own connection, and the global BaseDataBase points at it while the test runs,
// so the dialogs read the rows the test has just inserted. Next to the panel's machine kSV stand
// machine 4 of the same model and machine 9 of another one.
class OrderLists : public OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        ASSERT_FALSE(DatabasePath().isEmpty());
        conn_ = std::make_unique<dbtest::Conn>(DatabasePath());
        ASSERT_TRUE(conn_->db.Connected());
        // The tables outlive a test, so rows left by an earlier one would turn up in the lists and
        // could clash with the fixed IDs used below.
        for (const char* t : {"TASK_WAITING", "TASK", "SV_BDATA", "ZQ_USERS"})
            ASSERT_TRUE(conn_->Exec(QStringLiteral("delete from %1").arg(QLatin1String(t))));
        before_ = HBX.DB->BaseDataBase;
        HBX.DB->BaseDataBase = &conn_->db;
        // Machine 4 shares kModel and so counts as a sibling of kSV. Machine 9 gets kModel + 1, so
        // that its orders can be seen to stay out of the sibling list.
        cfg_sv[4] = TCFGSV{};
        cfg_sv[4].model = kModel;
        cfg_sv[4].nazwa = QStringLiteral("Prasa 4");
        cfg_sv[9] = TCFGSV{};
        cfg_sv[9].model = kModel + 1;
        masterCFG.task_sort = 1;
    }

    // The order matters: the global pointer goes back to the earlier database before conn_ is
    // destroyed, otherwise it would point at a freed connection. The clock is reset because the
    // simulated one is a local of its test.
    void TearDown() override {
        plat::SetClock(nullptr);
        HBX.DB->BaseDataBase = before_;
        cfg_sv[4] = TCFGSV{};
        cfg_sv[9] = TCFGSV{};
        masterCFG.task_sort = 0;
        conn_.reset();
        OperatorTest::TearDown();
    }

    // The defaults describe an order that belongs in the list: mode 0, not hidden, not used. Order
    // 1 alone gets a PRODUCT_ID, 70, and the others get 0; the first test relies on that
    // difference. A failed ASSERT leaves just this helper, not the calling test.
    void Waiting(int id, int sv, const char* name, int torder, int mode = 0, int thide = 0,
                 int tused = 0, const char* snote = "") {
        ASSERT_TRUE(conn_->Exec("insert into TASK_WAITING (ID, SV, NAME, PRODUCT, TORDER, MODE, "
                                "THIDE, TUSED, SNOTE, PRODUCT_ID) values (?, ?, ?, ?, ?, ?, ?, ?, "
                                "?, ?)",
                                {id, sv, QString::fromUtf8(name), QStringLiteral("Wałek"), torder,
                                 mode, thide, tused, QString::fromUtf8(snote), id == 1 ? 70 : 0}));
    }

    // The IDs come back in row order, so comparing them checks the selection and the sorting at
    // once.
    static std::vector<int> Ids(const TMPO_TaskList& d) {
        std::vector<int> ids;
        for (int r = 0; r < d.RowCount(); ++r)
            ids.push_back(d.DV->DSA.ValueAt(1, r, QStringLiteral("ID")).toInt());
        return ids;
    }

    // The events are processed between showing and saving so that the window is laid out and
    // painted. The window ends up hidden, so a test that goes on clicking in it has to show it
    // again.
    static void Shot(QWidget& w, const char* name) {
        w.resize(1100, 700);
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(shots::SaveFile(w, OperatorScreensDir() + "/" + name + ".png")) << name;
        w.hide();
    }

    // Has to be called before the click that opens the dialog, because that click does not return
    // until the dialog closes. The cast is unchecked: the next modal window must be a
    // TMPO_ActionComment.
    void ConfirmAction(int mode) {
        OnModal([mode](QWidget* w) {
            auto* a = static_cast<TMPO_ActionComment*>(w);
            EXPECT_EQ(a->mode, mode);
            userinput::ClickButton(a->XiButton1);
        });
    }

    // Owns the connection. BaseDataBase, and MesDbc in the manual order test, hold plain pointers
    // into it and must be released before it is reset.
    std::unique_ptr<dbtest::Conn> conn_;
    TpFIBDatabase* before_ = nullptr;
};

// Of the seven orders three belong in the list: 4 is hidden, 5 is used, 6 has mode 1 and 7 waits
// on another machine. Order 2 has TORDER 1, while 1 and 3 share TORDER 2, so ascending gives 2, 3,
// 1 and descending gives 3, 1, 2; the tie goes to the higher ID both times.
TEST_F(OrderLists, TheWaitingListFollowsThePlantsOrderAndTheFilter) {
    Waiting(1, kSV, "ALFA 1", 2, 0, 0, 0, "pierwsza partia");
    Waiting(2, kSV, "beta", 1);
    Waiting(3, kSV, "Gamma alf", 2);
    Waiting(4, kSV, "ukryte", 1, 0, 1);
    Waiting(5, kSV, "użyte", 1, 0, 0, 1);
    Waiting(6, kSV, "ręczne", 1, 1);
    Waiting(7, 4, "obca", 1);
    struct Case {
        const char* name;
        int sort;
        const char* filter;
        std::vector<int> ids;
    } const cases[] = {
        {"ascending order, ties by the newest", 1, "", {2, 3, 1}},
        {"descending order", 0, "", {3, 1, 2}},
        {"filter without regard to case", 1, "alf", {3, 1}},
        {"filter matching nothing", 1, "zeta", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        masterCFG.task_sort = c.sort;
        // A new dialog for each case keeps the filter text of one case out of the next.
        TMPO_Task_Task d;
        d.nrsv = kSV;
        d.BuildForm();
        ASSERT_TRUE(d.OpenList());
        Show(d);
        // The list is already open, so the typing itself has to narrow it. "alf" must find both
        // "ALFA 1" and "Gamma alf".
        TypeText(d.Edit1, QString::fromUtf8(c.filter));
        EXPECT_EQ(Ids(d), c.ids);
    }
    masterCFG.task_sort = 1;
    TMPO_Task_Task d;
    d.nrsv = kSV;
    d.BuildForm();
    d.OpenList();
    Show(d);
    // The row is chosen by order ID, not by position: order 1 stands last here. It has both a note
    // and a product ID, while order 3 has neither, which is why the button is enabled for one and
    // disabled for the other.
    ClickRowOf(*d.DV, 1);
    EXPECT_EQ(d.Memo1->toPlainText(), QStringLiteral("pierwsza partia"));
    EXPECT_TRUE(d.XiButton_ki->isEnabled());
    ClickRowOf(*d.DV, 3);
    EXPECT_FALSE(d.XiButton_ki->isEnabled());
    Shot(d, "TMPO_Task_Task");
}

TEST_F(OrderLists, AStartedWaitingOrderGoesThroughTheActionDialogUnlessViewOnly) {
    // Both dialogs below run under the same setting, so the button missing from the first and
    // present in the second can come only from test_view.
    cfg_model[size_t(kModel)].task.task_anysv = true;
    Waiting(2, kSV, "beta", 1);
    {
        TMPO_Task_Task v;
        v.nrsv = kSV;
        v.test_view = true;
        v.BuildForm();
        EXPECT_FALSE(v.XiButton3->isVisibleTo(&v));
        v.OpenList();
        v.show();
        DoubleClickRowOf(*v.DV, 2);
        EXPECT_EQ(modals_, 0);
        EXPECT_TRUE(sent_.empty());
    }
    TMPO_Task_Task d;
    d.nrsv = kSV;
    d.BuildForm();
    EXPECT_TRUE(d.XiButton3->isVisibleTo(&d));
    d.OpenList();
    d.show();
    // The same double click that did nothing in the view-only list must now open the action
    // dialog, in mode 4.
    ConfirmAction(4);
    DoubleClickRowOf(*d.DV, 2);
    ASSERT_EQ(sent_.size(), 1u);
    // The order ID travels in p2. Both p1 and p2 happen to be 2 here; the sibling test, where p2
    // is 7 and p1 stays 2, tells them apart.
    EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 20, 2, QString(), 2, 0, 0, true}));
    EXPECT_EQ(d.Tag, 10);
}

// Three modal windows open one from another: the own list, the list of the model's machines and
// the action dialog. The step counter tells the handler which one it is facing. Order 8 must not
// be listed, since machine 9 has another model.
TEST_F(OrderLists, ASiblingsWaitingOrderStartsOnThePanelsMachine) {
    Waiting(2, kSV, "beta", 1);
    Waiting(7, 4, "obca", 1);
    Waiting(8, 9, "innego modelu", 1);
    // "!" from the own list goes on to the list of the machines of the model.
    int step = 0;
    MPO_Factory.beforeModal = [this, &step](QWidget* w) {
        ++step;
        // The hook runs before the dialog starts its event loop, so the clicks are queued with a
        // zero timer and arrive once the loop is running. Passing w as the context drops the call
        // if the window is gone by then.
        QTimer::singleShot(0, w, [this, w, &step] {
            if (step == 1) {
                userinput::ClickButton(static_cast<TMPO_Task_Task*>(w)->XiButton3);
                return;
            }
            if (step == 2) {
                auto* d2 = dynamic_cast<TMPO_Task_Task2*>(w);
                ASSERT_TRUE(d2);
                // Both orders have TORDER 1, so the higher ID comes first. Row 0 is then the order
                // of machine 4 and row 1 the panel's own, which the two machine names below
                // confirm.
                EXPECT_EQ(Ids(*d2), (std::vector<int>{7, 2}));
                EXPECT_EQ(d2->DV->DSA.ValueAt(1, 0, QStringLiteral("SSV")).toString(),
                          QStringLiteral("Prasa 4"));
                EXPECT_EQ(d2->DV->DSA.ValueAt(1, 1, QStringLiteral("SSV")).toString(),
                          cfg_sv[size_t(kSV)].nazwa);
                EXPECT_TRUE(
                    shots::Save(*d2, OperatorScreensDir(), QStringLiteral("TMPO_Task_Task2")));
                DoubleClickRowOf(*d2->DV, 7);
                return;
            }
            userinput::ClickButton(static_cast<TMPO_ActionComment*>(w)->XiButton1);
        });
    };
    cfg_model[size_t(kModel)].task.task_anysv = true;
    EXPECT_TRUE(MPO_Factory.NewTaskTask(kSV, false));
    EXPECT_EQ(step, 3);
    ASSERT_EQ(sent_.size(), 1u);
    // Order 7 waits on machine 4, yet the command is addressed to kSV: the order starts on the
    // machine whose panel is open.
    EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 20, 2, QString(), 7, 0, 0, true}));
}

// Orders 31 and 34 qualify. Order 32 has status 1 instead of 2, and 33 belongs to machine 4.
TEST_F(OrderLists, ASuspendedOrderIsResumedFromItsList) {
    for (auto [id, sv, status, name] :
         {std::tuple{31, kSV, 2, "ZL-31"}, std::tuple{32, kSV, 1, "ZL-32"},
          std::tuple{33, 4, 2, "ZL-33"}, std::tuple{34, kSV, 2, "AB-34"}})
        ASSERT_TRUE(conn_->Exec("insert into TASK (ID, SV, STATUS, NAME, PRODUCT) values (?, ?, ?, "
                                "?, 'Wałek')",
                                {id, sv, status, QString::fromLatin1(name)}));
    TMPO_Task_RestoreList d;
    d.nrsv = kSV;
    ASSERT_TRUE(d.OpenList());
    Show(d);
    EXPECT_EQ(Ids(d), (std::vector<int>{31, 34})); // by name, descending
    TypeText(d.Edit1, QStringLiteral("ab"));
    EXPECT_EQ(Ids(d), std::vector<int>{34});
    // This button clears the filter, so both orders are back.
    userinput::ClickButton(d.XiButton_x);
    EXPECT_EQ(d.RowCount(), 2);
    Shot(d, "TMPO_Task_RestoreList");
    Show(d);
    ConfirmAction(6);
    DoubleClickRowOf(*d.DV, 31);
    ASSERT_EQ(sent_.size(), 1u);
    // Here the order ID is in p1, unlike command 20 for a waiting order, which carries it in p2.
    EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 27, 31, QString(), 2, 0, 0, true}));
    EXPECT_EQ(d.Tag, 10);
}

TEST_F(OrderLists, TheManualOrdersRowAndCommandCarryOneIdAndARefusalSendsNothing) {
    // The manual order is written through MesDbc, which is set apart from BaseDataBase, so it
    // needs this connection before the dialog is confirmed.
    MesDbc.init(&conn_->db);
    // The writer lets go of this test's database on every way out.
    const auto release = qScopeGuard([] { MesDbc.init(nullptr); });
    TMPO_Task_Manual d;
    d.nrsv = kSV;
    d.BuildForm();
    Show(d);
    TypeText(d.Edit_nazwa, QStringLiteral("ZL-M1"));
    TypeText(d.Edit_product, QStringLiteral("WAŁEK"));
    userinput::ClickButton(d.XiButton1);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(d.Tag, 10);
    // The ID is not known beforehand. It is taken from the command and then compared with the
    // stored row, which proves that the machine and the database were given the same one.
    const int32_t id = sent_[0].p2;
    EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 20, 0, QString(), id, 0, 0, false}));
    TpFIBDataSet ds;
    ds.Database = &conn_->db;
    // The row is read in a transaction of its own, which sees committed data only, so finding it
    // also shows that the dialog's insert was committed.
    TpFIBTransaction tr;
    tr.SetDefaultDatabase(&conn_->db);
    ds.SetTransaction(&tr);
    ds.SelectSQL << QStringLiteral("select ID, SV, MODE, NAME, OPT_P from TASK_WAITING");
    ds.SQL = ds.SelectSQL;
    ASSERT_TRUE(ds.Open());
    ASSERT_FALSE(ds.Eof());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), id);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("SV")).AsInteger(), kSV);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("MODE")).AsInteger(), 1); // never in the lists
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("ZL-M1"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("OPT_P")).AsInteger(), 60);
    ds.Close();
    // The database refuses the next one: the dialog says why and sends nothing.
    ASSERT_TRUE(conn_->Exec("create exception E_TW_REFUSED 'zlecenie odrzucone'"));
    // The trigger raises the exception for the name ODMOWA alone, so the refusal depends on what
    // is typed below.
    ASSERT_TRUE(conn_->Exec("create trigger tw_refuse for TASK_WAITING active before insert "
                            "position 9 as begin if (new.NAME = 'ODMOWA') then exception "
                            "E_TW_REFUSED; end"));
    TMPO_Task_Manual r;
    r.nrsv = kSV;
    r.BuildForm();
    Show(r);
    TypeText(r.Edit_nazwa, QStringLiteral("ODMOWA"));
    userinput::ClickButton(r.XiButton1);
    // The one command still counted is that of the first dialog. Tag 0 and a result other than
    // Accepted show that the refused dialog was not confirmed.
    EXPECT_EQ(sent_.size(), 1u);
    EXPECT_EQ(r.Tag, 0);
    EXPECT_NE(r.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog_->warnings.join("|").contains("zlecenie odrzucone"))
        << dialog_->warnings.join("|").toStdString();
    // The database is shared and SetUp deletes rows, not schema objects. The trigger goes first
    // because it depends on the exception.
    EXPECT_TRUE(conn_->Exec("drop trigger tw_refuse"));
    EXPECT_TRUE(conn_->Exec("drop exception E_TW_REFUSED"));
}

// One list is opened for produced counts, to check the rows, the cells, the filter and the wait
// after a correction. A second one is opened for defects, to check the path through the defect
// dialog.
TEST_F(OrderLists, TheCorrectionListShowsRecentProductionRowsAndWaitsBeforeTheReload) {
    const TDateTime now = plat::EncodeDateTime(2026, 3, 10, 12, 0, 0, 0);
    // Time stands still at noon on 10 March 2026 until the test moves it, so the period limits and
    // the wait do not depend on the real clock.
    plat::TSimClock clock(now);
    plat::SetClock(&clock);
    ASSERT_TRUE(conn_->Exec("insert into ZQ_USERS (ID, NAZWISKO, IMIE) values (12, 'Nowak', "
                            "'Anna')"));
    ASSERT_TRUE(conn_->Exec("insert into TASK (ID, SV, NAME) values (5, 3, 'ZL-5')"));
    // A TDateTime counts days, so 1.0 / 24 is one hour and a row beginning at 05:59 ends at 06:59.
    // Shift, user, order and counts are the same in every row, so what decides the listing is
    // machine, mode, begin and S6.
    auto row = [this](int id, int sv, int mode, TDateTime begin, int s6) {
        ASSERT_TRUE(conn_->Exec(
            "insert into SV_BDATA (ID, SV, MODE, TBEGIN, TEND, TSHIFT, ID_UOP, "
            "ID_TASK, CD0, CDS0, S6) values (?, ?, ?, ?, ?, 2, 12, 5, 1234.5, "
            "3, ?)",
            {id, sv, mode, FIB_ToTimestamp(begin), FIB_ToTimestamp(begin + 1.0 / 24), s6}));
    };
    const TDateTime at0559 = plat::EncodeDateTime(2026, 3, 9, 5, 59, 0, 0);
    row(1, kSV, 0, at0559, 3600);
    row(2, kSV, 0, at0559 + 2.0 / 24, 5); // no work: listed only without the filter
    row(3, kSV, 0, now - 5, 100);         // only in the 8-day period
    row(4, kSV, 1, at0559, 3600);         // not a production row
    row(5, 4, 0, at0559, 3600);           // another machine
    TMPO_BrakiKorekta d;
    d.nrsv = kSV;
    // With this flag "+" asks for a number and sends command 41. The second list below leaves it
    // unset and gets the defect dialog.
    d.kprodukt = true;
    d.BuildForm();
    d.GetData();
    Show(d);
    auto ids = [&d] {
        std::vector<int> out;
        for (const TMPO_KorektaRow& r : d.listed)
            out.push_back(r.id);
        return out;
    };
    EXPECT_EQ(ids(), std::vector<int>{1});
    // The stored begin is 05:59 but the cell must read 06:00. Comparing just the end of the text
    // leaves the date in front of it free.
    EXPECT_TRUE(d.SG1->item(1, 1)->text().endsWith("06:00"))
        << d.SG1->item(1, 1)->text().toStdString();
    EXPECT_EQ(d.SG1->item(1, 4)->text(), QStringLiteral("Nowak Anna"));
    EXPECT_EQ(d.SG1->item(1, 5)->text(), QStringLiteral("ZL-5"));
    EXPECT_EQ(d.SG1->item(1, 6)->text(), QStringLiteral("1 234.5"));
    // Row 2 has S6 = 5 and appears once the filter is off. It began at 07:59, two hours after row
    // 1, so it comes first.
    userinput::ClickButton(d.CheckBox2);
    EXPECT_EQ(ids(), (std::vector<int>{2, 1}));
    EXPECT_FALSE(d.SG1->cellWidget(1, 9)); // no work: no "+"
    userinput::ClickButton(d.CheckBox2);
    // Row 3 began five days before the clock's time, outside the default period but within the
    // longer one.
    ChooseComboItem(d.ComboBox1, 1);
    EXPECT_EQ(ids(), (std::vector<int>{1, 3}));
    Shot(d, "TMPO_BrakiKorekta");
    Show(d);
    // A produced-count correction, the list kept open: a second "+" waits with the list.
    userinput::ClickButton(d.CheckBox1);
    ASSERT_FALSE(d.CheckBox1->isChecked());
    // The number prompts are answered from this list in order: 0 for the first "+", 12 for the
    // second.
    dialog_->calcs = {0, 12};
    ClickCellButton(d.SG1, 1, 9); // 0: nothing, no wait
    EXPECT_TRUE(sent_.empty());
    EXPECT_FALSE(d.reload_pending);
    ClickCellButton(d.SG1, 1, 9);
    ASSERT_EQ(sent_.size(), 1u);
    // The row ID 1 goes in p2 and the entered 12 is the last number of the command.
    EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 41, 0, QString(), 1, 0, 12, true}));
    ClickCellButton(d.SG1, 2, 9);
    EXPECT_EQ(sent_.size(), 1u);
    // The new row is stored during the wait, so its appearance shows the exact moment of the
    // reload: not yet after 999 ms, but there at 1000 ms. WaitTick is called by hand, with no real
    // waiting.
    row(6, kSV, 0, now - 1.0 / 24, 50);
    clock.AdvanceMs(999);
    d.WaitTick();
    EXPECT_EQ(ids(), (std::vector<int>{1, 3}));
    clock.AdvanceMs(1);
    d.WaitTick();
    EXPECT_EQ(ids(), (std::vector<int>{6, 1, 3}));
    // A defect correction goes through the defect dialog in correction mode and closes.
    TMPO_BrakiKorekta k;
    k.nrsv = kSV;
    k.BuildForm();
    k.GetData();
    Show(k);
    OnModal([](QWidget* w) {
        auto* b = static_cast<TMPO_Braki*>(w);
        EXPECT_EQ(b->mode, 1);
        EXPECT_EQ(b->bdid, 6); // the newest row comes first
        TypeText(b->Edit1, QStringLiteral("2"));
        userinput::ClickButton(b->XiButton1);
    });
    ClickCellButton(k.SG1, 1, 9);
    ASSERT_EQ(sent_.size(), 2u);
    EXPECT_EQ(sent_[1], (TMPO_Command{kSV, 36, 0, QString(), 6, 0, 2, true}));
    // The box unticked in the first list keeps its default here, so this list closes after the
    // correction.
    EXPECT_EQ(k.result(), QDialog::Accepted);
}

} // namespace
