// The order managers and the order editor on a real embedded database, with a small station
// on loopback that records every command record: the waiting list's filters and orders, the
// pages by order mode, re-sorting, move and copy, the editor's rows, validation, clone and
// stored rows, exactly which actions send command 110, and the place and list settings the
// managers and the card table keep however they end.

#include "orders_fixture.h"

#include "uMES_FacadeLog.h"
#include "uMES_TCP_klient.h"
#include "uTASK_Factory.h"
#include "uTASK_Menager.h"
#include "uTASK_Menager_LM.h"
#include "uTASK_Rules.h"
#include "uTASK_TABLE.h"
#include "uTASK_Windows.h"
#include "uTask_Menager_Edit.h"
#include "uTask_performCalc.h"

#include "UMultiEdit.h"
#include "tsvgrupa.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE_DB.h"
#include "user_input.h"
#include "window_endings.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableWidget>

#include <functional>
#include <memory>

namespace {

// Orders 1 and 3 share sort key 2, orders 2 and 4 share key 1. Descending gives 3, 1, 4, 2 and
// ascending 4, 2, 3, 1: the setting turns only the key round, and within one key the higher id
// comes first both times. Order 3 is hidden and order 4 used, so each filter removes exactly one
// row. Order 5 has the highest key but belongs to machine 4 and must not appear in any case.
TEST_F(OrderWindows, TheWaitingListFollowsItsFiltersAndTheSortSetting) {
    Waiting(1, kSV, "ALFA", 2);
    Waiting(2, kSV, "BETA", 1);
    Waiting(3, kSV, "UKRYTE", 2, 1);
    Waiting(4, kSV, "GOTOWE", 1, 0, 1);
    Waiting(5, 4, "OBCE", 9);
    struct Case {
        const char* name;
        int sort;
        bool hideHidden, hideUsed;
        std::vector<int> ids;
    } const cases[] = {
        {"all, descending", 0, false, false, {3, 1, 4, 2}},
        {"all, ascending", 1, false, false, {4, 2, 3, 1}},
        {"without hidden", 0, true, false, {1, 4, 2}},
        {"without used", 0, false, true, {3, 1, 2}},
        {"without both", 1, true, true, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the window is built and read, so the whole window works with the case's sort
        // setting.
        masterCFG.task_sort = c.sort;
        TTASK_MenagerSV w;
        // The machine number is set before BuildForm in each one-machine window of these tests.
        w.nrsv = kSV;
        w.BuildForm();
        // The check boxes exist only after BuildForm. CheckBox_czeka leaves out the hidden orders
        // and CheckBox_end the used ones, and the explicit GetData reads the list with both
        // settings.
        w.CheckBox_czeka->setChecked(c.hideHidden);
        w.CheckBox_end->setChecked(c.hideUsed);
        w.GetData(true, 0);
        EXPECT_EQ(Ids(w), c.ids);
    }
    // A machine whose orders are not waiting orders keeps its list unchanged (empty).
    TTASK_MenagerSV other;
    other.nrsv = 8;
    other.BuildForm();
    other.GetData(true, 0);
    EXPECT_EQ(other.WaitingRows(), 0);
}

// The four products cover the rules for machine 8: product 1 comes through its link and product 2
// through ALLSV. Product 3 is kept out by its status although ALLSV is set, and product 4 is
// linked to machine 9 only. The list must therefore be 1 and 2.
TEST_F(OrderWindows, TheManagerShowsThePageOfTheMachinesOrderMode) {
    ASSERT_TRUE(conn_->Exec("insert into TASK_PRODUCT (ID, NAME, STATUS, ALLSV) values "
                            "(1, 'LINKED', 0, 0)"));
    ASSERT_TRUE(conn_->Exec("insert into TASK_PRODUCT (ID, NAME, STATUS, ALLSV) values "
                            "(2, 'EVERYWHERE', 0, 1)"));
    ASSERT_TRUE(conn_->Exec("insert into TASK_PRODUCT (ID, NAME, STATUS, ALLSV) values "
                            "(3, 'HIDDEN', 1, 1)"));
    ASSERT_TRUE(conn_->Exec("insert into TASK_PRODUCT (ID, NAME, STATUS, ALLSV) values "
                            "(4, 'ELSEWHERE', 0, 0)"));
    ASSERT_TRUE(conn_->Exec("insert into TASK_PRODUCT_SV (ID, IDSV, IDT) values (1, 8, 1)"));
    ASSERT_TRUE(conn_->Exec("insert into TASK_PRODUCT_SV (ID, IDSV, IDT) values (2, 9, 4)"));
    Waiting(1, kSV, "ALFA", 1);
    // Groups 2 and 5 are in use (a gap in the numbers); group 5 holds the machines.
    for (int g : {2, 5}) {
        cfg_grupa[size_t(g)] = TcfgGrupa{};
        cfg_grupa[size_t(g)].use = true;
        cfg_grupa[size_t(g)].nazwa = QStringLiteral("G%1").arg(g);
    }
    // The slot order becomes the row order of the machine list, so rows 0 to 3 are machines 9, 8,
    // kSV and 4.
    const int members[] = {9, 8, kSV, 4};
    for (int i = 0; i < 4; ++i)
        cfg_grupa[5].lsv[size_t(i + 1)].id = members[i];
    SVGrupa.Init();
    TTASK_Menager w;
    // The window is created directly and not through the facade, so the test sets the login flag
    // itself.
    w.is_login = true;
    w.BuildForm();
    ASSERT_EQ(w.gCombobox->count(), 2);
    // The selector has entries only for groups in use, so an entry's position is not its group
    // number: entry 0 is group 2 and entry 1 is group 5.
    EXPECT_EQ(w.GroupOfEntry(1), 5);
    w.gCombobox->setCurrentIndex(1);
    // The only stored order is on kSV, yet two machines stay, so the tick does not go by the order
    // rows that exist at the moment.
    EXPECT_EQ(w.sglm->rowCount(), 2); // only machines with waiting orders
    w.CheckBox_gt3->setChecked(false);
    ASSERT_EQ(w.sglm->rowCount(), 4);
    // Rows 0, 1 and 2 are one machine of each order mode, and each mode has its own background
    // colour.
    EXPECT_EQ(w.sglm->item(0, 0)->background().color(), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(w.sglm->item(1, 0)->background().color(), QColor(0xFF, 0xFF, 0xBF));
    EXPECT_EQ(w.sglm->item(2, 0)->background().color(), QColor(0xD0, 0xFD, 0x00));
    struct Case {
        const char* name;
        int row, page;
    } const cases[] = {{"typed orders", 0, 0}, {"products", 1, 1}, {"waiting orders", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The current row decides which machine GetData reads, and that machine's order mode
        // decides the page.
        w.sglm->setCurrentCell(c.row, 0);
        w.GetData(true, 0);
        EXPECT_EQ(w.pgc->currentIndex(), c.page);
    }
    // The loop ended on row 2, the machine kSV, so the waiting list holds its one order.
    EXPECT_EQ(Ids(w), std::vector<int>{1});
    w.sglm->setCurrentCell(1, 0);
    w.GetData(true, 0);
    std::vector<int> products;
    for (int r = 0; r < w.PDVS->DSA.View(1)->rowCount(); ++r)
        products.push_back(w.PDVS->DSA.ValueAt(1, r, QStringLiteral("ID")).toInt());
    // Only the set of products matters here, so their order in the view is evened out before
    // comparing.
    std::sort(products.begin(), products.end());
    EXPECT_EQ(products, (std::vector<int>{1, 2}));
    // Back to the waiting orders, so that the picture shows that page.
    w.sglm->setCurrentCell(2, 0);
    w.GetData(true, 0);
    Shot(w, "TTASK_Menager", 1500, 800);
    // The group table is global, so both groups are emptied again for the tests that follow.
    for (int g : {2, 5})
        cfg_grupa[size_t(g)] = TcfgGrupa{};
    SVGrupa.Init();
}

TEST_F(OrderWindows, TheManagersAndTheCardTableKeepTheirPlaceHoweverTheyEnd) {
    Waiting(1, kSV, "ALFA", 1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A window shown, and its list view when it has one.
    struct Shown {
        std::unique_ptr<QDialog> w;
        // Points into the dialog that w owns, so it is valid only as long as w is. It stays null
        // for the card table, which has no list settings to check.
        THBXC_DataView* list = nullptr;
    };
    struct Window {
        const char* name;
        QString key, list; // the title bar's settings section and the list's
        std::function<Shown()> make;
    } const windows[] = {
        {"one machine's manager", QStringLiteral("taks_m"), QStringLiteral("taks_m2SV"),
         [] {
             auto w = std::make_unique<TTASK_MenagerSV>();
             w->nrsv = kSV;
             w->BuildForm();
             // Taken before w is moved into the result. Moving the unique_ptr leaves the window
             // where it is, so the pointer stays good.
             THBXC_DataView* dv = &w->DV;
             return Shown{std::move(w), dv};
         }},
        {"the group manager", QStringLiteral("taks_m"), QStringLiteral("taks_m2"),
         [] {
             auto w = std::make_unique<TTASK_Menager>();
             w->BuildForm();
             THBXC_DataView* dv = &w->DV;
             return Shown{std::move(w), dv};
         }},
        {"the card table", QStringLiteral("task_table"), QString(),
         [] {
             return Shown{std::make_unique<TTASK_TABLE>(), nullptr};
         }},
    };
    int n = 0;
    for (const Window& win : windows) {
        for (const endings::TWay& way : endings::kEscAndTitleBar) {
            SCOPED_TRACE(std::string(win.name) + ", " + way.name);
            // Each pairing of window and ending gets a settings file of its own, so a value kept
            // by an earlier round cannot make a later one pass.
            const QString file = dir.filePath(QStringLiteral("user%1.ini").arg(++n));
            const endings::TUserIni user(file);
            // Declared after the settings object, so the window is destroyed first and still has
            // its settings while it goes.
            Shown s = win.make();
            const QRect at = endings::ShowAt(*s.w, QRect(30, 50, 1300, 700));
            // A search text typed into the list's filter box shows that the list's settings are
            // kept as well as the window's place.
            if (s.list)
                s.list->ffb_find_edit->setText(QStringLiteral("ALF"));
            EXPECT_TRUE(endings::Ends(static_cast<QWidget&>(*s.w), way.end));
            // Read back from the file, as the next opening reads it.
            TIniFile ini(file);
            EXPECT_EQ(ini.ReadString(win.key, QStringLiteral("FormSize"), QString()),
                      endings::FormSize(at));
            if (s.list) {
                EXPECT_EQ(ini.ReadString(win.list, QStringLiteral("findtxt"), QString()),
                          QStringLiteral("ALF"));
            }
        }
    }
}

// The card table is opened modally and has the title bar's tray button: hiding it ends its
// modal run, and it keeps its place as by its other endings.
TEST_F(OrderWindows, TheModalCardTableKeepsItsPlaceWhenItGoesToTheTray) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("user.ini"));
    const endings::TUserIni user(file);
    TTASK_TABLE w;
    // The window is shown by the helper and not run with exec, so it has to be made modal by hand.
    w.setModal(true);
    const QRect at = endings::ShowAt(w, QRect(40, 60, 1200, 650));
    EXPECT_TRUE(endings::Ends(static_cast<QWidget&>(w), [](QWidget& t) {
        endings::Click(t.findChild<QPushButton*>(QStringLiteral("f_button_tray")));
    }));
    EXPECT_EQ(w.result(), int(QDialog::Rejected));
    EXPECT_EQ(TIniFile(file).ReadString(QStringLiteral("task_table"), QStringLiteral("FormSize"),
                                        QString()),
              endings::FormSize(at));
}

// With both keys at 0 the higher id leads, giving 2, 1. Plus raises order 1 to key 1 and the list
// becomes 1, 2. Two clicks on minus then take the key from 1 over 0 to -1, so it may go below
// zero.
TEST_F(OrderWindows, PlusRaisesTheSortKeyByOneAndTheRowMovesUp) {
    Waiting(1, kSV, "ALFA", 0);
    Waiting(2, kSV, "BETA", 0);
    TTASK_MenagerSV w;
    w.nrsv = kSV;
    w.is_login = true;
    w.BuildForm();
    w.GetData(true, 0);
    ASSERT_EQ(Ids(w), (std::vector<int>{2, 1}));
    w.DV.LocateId(1);
    userinput::ClickButton(w.Button_plus);
    EXPECT_EQ(Int("select torder from task_waiting where id=1"), 1);
    EXPECT_EQ(Ids(w), (std::vector<int>{1, 2}));
    EXPECT_EQ(w.DV.DSA.ID(1), 1);
    // Used orders are drawn on light red, hidden ones on light grey, in name and product.
    ASSERT_TRUE(conn_->Exec("update task_waiting set tused=1, thide=0 where id=1"));
    // Order 2 is both used and hidden, and the grey of a hidden order is expected for it, so
    // hidden goes before used.
    ASSERT_TRUE(conn_->Exec("update task_waiting set tused=1, thide=1 where id=2"));
    // The flags were changed directly in the database, so the list must be read again before its
    // colours are asked for.
    w.GetData(true, 1);
    struct Paint {
        int id;
        const char* field;
        QColor bg;
    } const paints[] = {{1, "NAME", QColor(0xFF, 0xD5, 0xD5)},
                        {1, "PRODUCT", QColor(0xFF, 0xD5, 0xD5)},
                        {2, "NAME", QColor(0xEB, 0xEB, 0xEB)}};
    for (const Paint& p : paints) {
        SCOPED_TRACE(p.field);
        const std::vector<int> ids = Ids(w);
        // Looks the row up by id, as the position depends on the sort keys.
        const int row = int(std::find(ids.begin(), ids.end(), p.id) - ids.begin());
        TQXCellColors c;
        // Calls the grid's colour handler directly with a row and a field name, so the colours are
        // checked without painting.
        w.DV.dbgrid->OnCellColors(row, QLatin1String(p.field), c);
        EXPECT_EQ(c.background, p.bg);
    }
    w.DV.LocateId(1);
    userinput::ClickButton(w.Button_minus);
    // After the first click both keys are 0 again and order 1 drops below order 2. The second
    // click reaches the same order only because the current row follows the id and not the
    // position.
    userinput::ClickButton(w.Button_minus);
    EXPECT_EQ(Int("select torder from task_waiting where id=1"), -1);
    EXPECT_EQ(w.DV.DSA.ID(1), 1); // the same row stays current
    Shot(w, "TTASK_MenagerSV", 1500, 700);
    // Changing the sort key sends no command 110.
    EXPECT_EQ(Flush(), 0);
}

// The source order has sort key 5 and is both hidden and used, so the zeros expected in the copy
// show that these values are reset and not merely carried over.
TEST_F(OrderWindows, MoveAndCopyGoToThePickedMachineAndSendNothing) {
    Waiting(1, kSV, "ALFA", 5, 1, 1);
    // A planned date is set so that the copy can be seen to keep one.
    ASSERT_TRUE(conn_->Exec("update task_waiting set tplan='2026-12-24 10:00:00' where id=1"));
    TTASK_MenagerSV w;
    w.nrsv = kSV;
    w.is_login = true;
    w.BuildForm();
    w.GetData(true, 0);
    ASSERT_EQ(w.WaitingRows(), 1);
    int pickerRows = 0;
    OnTaskModal([&](QWidget* m) {
        auto* lm = dynamic_cast<TTASK_Menager_LM*>(m);
        ASSERT_NE(lm, nullptr);
        // Row 0 is not counted as a machine, so Pick(1) takes the first machine offered, number 4.
        pickerRows = lm->sg1->rowCount() - 1;
        EXPECT_EQ(lm->sg1->item(1, 0)->text(), QStringLiteral("4"));
        Shot(*lm, "TTASK_Menager_LM", lm->width(), lm->height(), false);
        lm->Pick(1);
    });
    // The test dialogs answer the menu with this index: 0 moves, 1 copies and -1 closes it without
    // a choice.
    dlg_->popup = 1; // copy
    w.dv_action(4);
    EXPECT_EQ(dlg_->popupItems.size(), 2);
    EXPECT_EQ(pickerRows, 1); // the source machine is never offered
    // The copy went to machine 4, so this machine's list still shows just the source order.
    EXPECT_EQ(Ids(w), std::vector<int>{1});
    EXPECT_TRUE(dlg_->stops.isEmpty()) << dlg_->stops.join(QString()).toStdString();
    ASSERT_TRUE(conn_->Exec("select sv, torder, thide, tused, status, op_id, id_kp, owyd, "
                            "technology, tplan, name, target from task_waiting where id<>1"));
    ASSERT_EQ(conn_->q.RecordCount(), 1);
    conn_->q.First();
    EXPECT_EQ(conn_->q.Fields(0).AsInteger(), 4);
    // Fields 1 to 4 are torder, thide, tused and status, which start at zero in a copy.
    for (int f = 1; f <= 4; ++f)
        EXPECT_EQ(conn_->q.Fields(f).AsInteger(), 0) << f;
    EXPECT_EQ(conn_->q.Fields(5).AsInteger(), 7); // the logged-in user made the copy
    // This value and the next two are not set in this test. They come from the row stored by the
    // Waiting helper and must reach the copy unchanged.
    EXPECT_EQ(conn_->q.Fields(6).AsInteger(), 44);
    EXPECT_EQ(conn_->q.Fields(7).AsInteger(), 3);
    EXPECT_EQ(conn_->q.Fields(8).AsString(), QStringLiteral("spawanie"));
    EXPECT_NE(conn_->q.Fields(9).AsDateTime(), 0.0);
    EXPECT_EQ(conn_->q.Fields(10).AsString(), QStringLiteral("ALFA"));

    dlg_->popup = 0; // move
    w.dv_action(4);
    EXPECT_TRUE(Ids(w).empty());
    // A move changes the machine on the existing row, so the order keeps its id 1.
    EXPECT_EQ(Int("select sv from task_waiting where id=1"), 4);
    // The menu closed without a choice moves nothing.
    dlg_->popup = -1;
    TTASK_MenagerSV w4;
    w4.nrsv = 4;
    w4.BuildForm();
    w4.GetData(true, 0);
    w4.dv_action(4);
    // Machine 4 now holds the copy and the moved order, and both are still there after the closed
    // menu.
    EXPECT_EQ(w4.WaitingRows(), 2);
    EXPECT_EQ(Flush(), 0);
}

// The two functions report failure differently: the move returns its error, while the copy returns
// 0 and fills the error passed to it. Neither may leave a row behind for the missing order 77.
TEST_F(OrderWindows, AMoveOfAnOrderThatIsGoneReportsNoSuccess) {
    EXPECT_FALSE(TASK_MoveOrder(77, 4).IsEmpty());
    TFIBError e;
    EXPECT_EQ(TASK_CopyOrder(77, 4, 7, &e), 0);
    EXPECT_FALSE(e.IsEmpty());
    EXPECT_EQ(Int("select count(*) from task_waiting"), 0);
}

TEST_F(OrderWindows, TheEditorStoresOrdersAndTheManagerSendsOne110PerStoredChange) {
    // Makes the ordered quantity required. The validation step further down relies on it.
    cfg_sv[size_t(kSV)].FC.use_task_target = true;
    cfg_model[size_t(kModel)].task.p_occ = true;
    cfg_model[size_t(kModel)].task.p_krotnosc = true;
    cfg_model[size_t(kModel)].cykl.krotnosc_mode = 2;
    // The angle brackets check that the market's name reaches the editor field as plain text,
    // unchanged.
    ASSERT_TRUE(conn_->Exec("insert into MARKETS (ID, NAME) values (6, 'Regał <A>')"));
    for (int g = 1; g <= 2; ++g) {
        cfg_grupa[size_t(g)] = TcfgGrupa{};
        cfg_grupa[size_t(g)].use = true;
    }
    cfg_grupa[1].lsv[1].id = kSV;
    SVGrupa.Init();
    TTASK_Menager w;
    w.is_login = true;
    w.BuildForm();
    w.GetData(true, 0);
    // Without any click the manager already stands on the first machine of the first group.
    ASSERT_EQ(w.Machine(), kSV);

    // Add: the cover lies over the parameters until a product is taken; the name and the
    // ordered quantity typed stay when it is.
    int editors = 0;
    OnTaskModal([&](QWidget* m) {
        auto* e = dynamic_cast<TTask_Menager_Edit*>(m);
        // A failed ASSERT leaves only this hook, not the test. The counter is raised after it, so
        // the check of editors below catches both a wrong window and one that never opened.
        ASSERT_NE(e, nullptr);
        ++editors;
        EXPECT_FALSE(e->Panel_cover->isHidden());
        EXPECT_FALSE(e->Label_tn->isVisibleTo(e));
        e->Edit_nr->setText(QStringLiteral("zl-1"));
        e->MultiEdit_target->SetvInt(250);
        TMesTaskRec p;
        // Stands in for a choice in the catalogue: the chosen product travels through
        // TaskFactory.retData, and TakeProduct copies it into the editor's fields.
        p.product_name = QStringLiteral("Wałek");
        p.product_id = 12;
        p.krotnosc = 2;
        p.occ = 9;
        p.market_lista = 6;
        TaskFactory.retData = p;
        e->TakeProduct();
        EXPECT_TRUE(e->Panel_cover->isHidden());
        EXPECT_EQ(e->MultiEdit_market->vString(), QStringLiteral("Regał <A>"));
        // The calculator gets the multiplicity field (mode 2) and its cycle time is taken.
        TaskFactory.beforeModal = [](QWidget* c) {
            // The hook is called before the calculator's modal loop runs, so the work is queued
            // with a zero timer and happens once the loop is going. With c as the context it is
            // dropped if the window goes first.
            QTimer::singleShot(0, c, [c] {
                auto* calc = static_cast<TTask_performCalc*>(c);
                EXPECT_FLOAT_EQ(calc->krotnosc, 2.0f);
                calc->SpinEdit_rate->setValue(1800);
                Shot(*calc, "TTask_performCalc", calc->width(), calc->height(), false);
                userinput::ClickButton(calc->Button_ok);
            });
        };
        e->Calculator();
        // The product brought a cycle time of 9. The calculator's result for rate 1800 and
        // multiplicity 2 is 4, and it replaces that value.
        EXPECT_FLOAT_EQ(e->MultiEdit_occ->vFloat(), 4.0f);
        userinput::ClickButton(e->Button_ok);
    });
    w.dv_action(1);
    ASSERT_EQ(editors, 1);
    ASSERT_EQ(w.WaitingRows(), 1);
    const int id = w.DV.DSA.ID(1);
    ASSERT_TRUE(conn_->Exec("select name, product, product_id, target, kr, occ, market_list, "
                            "mode, sv, tused from task_waiting where id=?",
                            {id}));
    conn_->q.First();
    // The name was typed as zl-1 and the product came as Wałek. Both are stored in capitals, the
    // Polish letter included.
    EXPECT_EQ(conn_->q.Fields(0).AsString(), QStringLiteral("ZL-1"));
    EXPECT_EQ(conn_->q.Fields(1).AsString(), QStringLiteral("WAŁEK"));
    EXPECT_EQ(conn_->q.Fields(2).AsInteger(), 12);
    EXPECT_EQ(conn_->q.Fields(3).AsInteger(), 250);
    EXPECT_DOUBLE_EQ(conn_->q.Fields(4).AsFloat(), 2.0);
    EXPECT_DOUBLE_EQ(conn_->q.Fields(5).AsFloat(), 4.0);
    EXPECT_EQ(conn_->q.Fields(6).AsInteger(), 6);
    EXPECT_EQ(conn_->q.Fields(7).AsInteger(), 0);
    EXPECT_EQ(conn_->q.Fields(8).AsInteger(), kSV);
    // Flush gives the commands that arrived since the previous call, so each check covers just the
    // action before it.
    EXPECT_EQ(Flush(), 1);
    EXPECT_EQ(lastCsvP1_, 1);

    // Validation keeps the window open; a cancel stores nothing and sends nothing.
    OnTaskModal([&](QWidget* m) {
        auto* e = static_cast<TTask_Menager_Edit*>(m);
        e->Edit_nr->setText(QStringLiteral("zl-2"));
        // Earlier warnings are cleared so that the count covers this one attempt. The order has a
        // name but no quantity, which is the reason expected in the message.
        dlg_->warnings.clear();
        EXPECT_FALSE(e->OK());
        EXPECT_EQ(dlg_->warnings.size(), 1);
        EXPECT_TRUE(dlg_->warnings.value(0).contains(QStringLiteral("ilość zamówiona wymagana")));
        EXPECT_TRUE(e->isVisible());
        userinput::ClickButton(e->Button_anuluj);
    });
    w.dv_action(1);
    EXPECT_EQ(Flush(), 0);

    // Clone: empty name, both flags no, every other value; "^" brings the source name back.
    ASSERT_TRUE(conn_->Exec("update task_waiting set thide=1, tused=1 where id=?", {id}));
    OnTaskModal([&](QWidget* m) {
        auto* e = static_cast<TTask_Menager_Edit*>(m);
        EXPECT_TRUE(e->Edit_nr->text().isEmpty());
        EXPECT_FALSE(e->MultiEdit_hide->vBool());
        EXPECT_FALSE(e->MultiEdit_used->vBool());
        EXPECT_EQ(e->MultiEdit_target->vInt(), 250);
        EXPECT_EQ(e->Label_tn->text(), QStringLiteral("ZL-1"));
        Shot(*e, "TTask_Menager_Edit", 760, e->height(), false);
        userinput::ClickButton(e->Button_tn);
        EXPECT_EQ(e->Edit_nr->text(), QStringLiteral("ZL-1"));
        e->Edit_nr->setText(QStringLiteral("ZL-1B"));
        userinput::ClickButton(e->Button_ok);
    });
    // The clone works on the current row, so the source order is made current first.
    w.DV.LocateId(id);
    w.dv_action(3);
    EXPECT_EQ(w.WaitingRows(), 2);
    EXPECT_EQ(Int("select count(*) from task_waiting where name='ZL-1B' and product_id=12 and "
                  "thide=0 and tused=0"),
              1);
    EXPECT_EQ(Flush(), 1);

    // An edit of a row another client removed meanwhile is refused with the reason; the
    // window stays open with its values and nothing goes out.
    OnTaskModal([&](QWidget* m) {
        auto* e = static_cast<TTask_Menager_Edit*>(m);
        EXPECT_EQ(e->Edit_nr->text(), QStringLiteral("ZL-1"));
        // Deleted while the editor is already open with the row's values, which puts the loss
        // between loading and storing.
        ASSERT_TRUE(conn_->Exec("delete from task_waiting where id=?", {id}));
        dlg_->stops.clear();
        EXPECT_FALSE(e->OK());
        EXPECT_EQ(dlg_->stops.size(), 1);
        EXPECT_EQ(e->Edit_nr->text(), QStringLiteral("ZL-1"));
        EXPECT_EQ(e->idd_out, 0);
        userinput::ClickButton(e->Button_anuluj);
    });
    w.DV.LocateId(id);
    w.dv_action(2);
    EXPECT_EQ(Flush(), 0);

    // Delete: refused sends nothing, confirmed sends one.
    w.GetData(true, 0);
    ASSERT_EQ(w.WaitingRows(), 1);
    // The answer the test dialogs give to the confirmation question.
    dlg_->answer = false;
    w.dv_action(5);
    EXPECT_EQ(w.WaitingRows(), 1);
    EXPECT_EQ(Flush(), 0);
    dlg_->answer = true;
    w.dv_action(5);
    EXPECT_EQ(w.WaitingRows(), 0);
    EXPECT_EQ(Flush(), 1);
    for (int g = 1; g <= 2; ++g)
        cfg_grupa[size_t(g)] = TcfgGrupa{};
    SVGrupa.Init();
    // The quantity rule is switched off again, as the next test stores an order without a
    // quantity.
    cfg_sv[size_t(kSV)].FC.use_task_target = false;
}

// Adds and deletes an order as the group manager's test does, but here the count of commands must
// stay at zero.
TEST_F(OrderWindows, TheOneMachineListNeverSends110) {
    TTASK_MenagerSV w;
    w.nrsv = kSV;
    w.is_login = true;
    w.BuildForm();
    w.GetData(true, 0);
    OnTaskModal([](QWidget* m) {
        auto* e = static_cast<TTask_Menager_Edit*>(m);
        // The text is kept exactly as typed: the stored name is still #ID and not a number put in
        // its place.
        e->Edit_nr->setText(QStringLiteral("#ID"));
        userinput::ClickButton(e->Button_ok);
    });
    w.dv_action(1);
    EXPECT_EQ(w.WaitingRows(), 1);
    EXPECT_EQ(w.DV.DSA.FBN(1, QStringLiteral("NAME")), QStringLiteral("#ID"));
    dlg_->answer = true;
    w.dv_action(5);
    EXPECT_EQ(w.WaitingRows(), 0);
    EXPECT_EQ(Flush(), 0);
    // Without the editing right nothing opens.
    w.is_login = false;
    // Counts any window that opens, so the refusal is seen in the window itself not coming up and
    // not only in the unchanged list.
    int opened = 0;
    OnTaskModal([&](QWidget*) { ++opened; });
    w.dv_action(1);
    EXPECT_EQ(opened, 0);
}

// The failing lookup runs straight after a successful one, so empty names show that retData does
// not keep those of the product found before.
TEST_F(OrderWindows, GetProductByIdNamesAProductOrClearsTheNames) {
    ASSERT_TRUE(
        conn_->Exec("insert into TASK_PRODUCT (ID, NAME, NAMEL) values (5, 'P5', 'długa')"));
    EXPECT_TRUE(TaskFactory.GetProductById(5));
    EXPECT_EQ(TaskFactory.retData.product_name, QStringLiteral("P5"));
    EXPECT_EQ(TaskFactory.retData.product_name_r, QStringLiteral("długa"));
    EXPECT_FALSE(TaskFactory.GetProductById(6));
    EXPECT_TRUE(TaskFactory.retData.product_name.isEmpty());
    EXPECT_TRUE(TaskFactory.retData.product_name_r.isEmpty());
}

// The calculator hands a cycle time over only through "OK": "Anuluj", Esc and the window's
// close button leave the caller's cycle time as it was.
TEST_F(OrderWindows, TheCalculatorHandsItsCycleTimeOverOnlyThroughOK) {
    // The expected 0 is the value occ_out has when nothing was handed over, and 4.0 is the result
    // for rate 1800 with a multiplicity of 2.
    const struct {
        const char* name;
        void (*end)(TTask_performCalc&);
        float occ;
    } cases[] = {
        {"OK", [](TTask_performCalc& c) { userinput::ClickButton(c.Button_ok); }, 4.0f},
        {"Anuluj", [](TTask_performCalc& c) { userinput::ClickButton(c.Button_anuluj); }, 0.0f},
        {"Esc", [](TTask_performCalc& c) { endings::Esc(c); }, 0.0f},
        {"the window's close", [](TTask_performCalc& c) { c.close(); }, 0.0f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TTask_performCalc c;
        c.krotnosc = 2;
        bool typed = false;
        // Queued before exec, because exec blocks until the window ends. The step runs inside its
        // event loop and must close the window, or exec would not return.
        QTimer::singleShot(0, &c, [&] {
            c.SpinEdit_rate->setFocus();
            // Selects the present value so that the typed digits replace it and are not added to
            // it.
            c.SpinEdit_rate->selectAll();
            QTest::keyClicks(c.SpinEdit_rate, QStringLiteral("1800"));
            // Checked before the window ends: every case has the finished result on show, so a
            // cycle time of 0 afterwards comes from the way the window was left and not from a
            // missing calculation.
            typed = c.Label_wynik->text() == QStringLiteral("OCC: 4.00 sec.");
            k.end(c);
        });
        c.exec();
        EXPECT_TRUE(typed) << c.Label_wynik->text().toStdString();
        EXPECT_FLOAT_EQ(c.occ_out, k.occ);
        // Tag tells the caller how the window ended: 10 after OK and 0 after the other three
        // endings.
        EXPECT_EQ(c.Tag, k.occ != 0 ? 10 : 0);
    }
}

} // namespace
