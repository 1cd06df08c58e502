// The orders, products and markets lists as a person sees them: each window opened through the
// order facade as the client's menus open it, on the embedded database, its list shown, and
// the captions and widths of its shown columns compared with the columns each list is built
// with (captions with a phrase marker through the same translation as the window's). Every
// window leaves its picture in the build folder's screens/.

#include "orders_fixture.h"

#include "column_table.h"
#include "screenshot.h"
#include "user_input.h"

#include "thbxc_catalogue.h"
#include "uHBXC_dataView.h"
#include "uHBX_Lang.h"
#include "uMARKET.h"
#include "uMES_HBX.h"
#include "uTASK_Menager.h"
#include "uTASK_PRODUCT_FORM.h"
#include "uTASK_TABLE.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <functional>
#include <vector>

namespace {

using shown::Want;
constexpr int kAny = shown::kAnyWidth; // a width the list leaves to the grid

// The order card table's columns: the 5-pixel fixed column, the machine and order columns,
// and the 22 card columns of 150 pixels under one title over them all.
std::vector<Want> CardTableColumns() {
    // These seven entries are columns 0 to 6. The last one, captioned with slang(818), is the
    // first card column and stands for the title over all of them, so the card columns after it
    // carry no caption.
    std::vector<Want> w{{nullptr, 5},       {"SV", kAny},    {slang(310), kAny}, {slang(819), kAny},
                        {slang(820), kAny}, {nullptr, kAny}, {slang(818), 150}};
    // Starts at 7 because column 6 is already in the list above. The 21 rounds bring the card
    // columns to 22 and the whole list to 28 entries.
    for (int c = 7; c <= 27; ++c)
        w.push_back({nullptr, 150});
    return w;
}

// One row of the test: how a list is opened, reached and read, and the columns it must show. The
// via, prepare and read steps run from the modal hook while the window is open. A null via or
// prepare is skipped, but read must be set.
struct Case {
    const char* name;
    // Handed to SetProgramRole before the window opens, as the one-machine list has 8 columns
    // without it and 12 with it.
    bool fullHd;
    std::function<void()> open;            // the facade entry the menus call
    const char* window;                    // the window that holds the list
    std::function<void(QWidget*)> via;     // what the person does in a window on the way there
    std::function<void(QWidget*)> prepare; // what the person does before reading
    std::function<std::vector<shown::Column>(QWidget*)> read;
    std::vector<Want> want;
};

// Puts at least one row behind the lists whose readers wait for rows. Without them those waits
// would run out and fail.
class OrderWidths : public OrderWindows {
protected:
    // The base set-up runs first because the statements below already use its connection. A failed
    // ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        OrderWindows::SetUp();
        LogIn(7);
        HBX.USR->CU.uprawnienia.fill(true);
        HBX.USR->CU.profil = 0;
        Waiting(1, kSV, "ALFA", 1);
        // ALLSV is 1, so the product is offered on machine 8 without a row in TASK_PRODUCT_SV.
        ASSERT_TRUE(conn_->Exec("insert into TASK_PRODUCT (ID, NAME, STATUS, ALLSV, KR, OCC) "
                                "values (20, 'WAŁEK', 0, 1, 2, 6)"));
        ASSERT_TRUE(conn_->Exec("insert into MARKETS (ID, NAME) values (1, 'Regał A')"));
        // Group 5 holds the machine of waiting orders, a machine of products and one of typed
        // orders.
        cfg_grupa[5] = TcfgGrupa{};
        // The group was reset to a default TcfgGrupa just before, so only the values set here and
        // below count, whatever an earlier test left in the global table.
        cfg_grupa[5].use = true;
        cfg_grupa[5].nazwa = QStringLiteral("G5");
        const int members[] = {kSV, 8, 9};
        // Members go into slots 1 to 3, and slot 0 keeps its default.
        for (int i = 0; i < 3; ++i)
            cfg_grupa[5].lsv[size_t(i + 1)].id = members[i];
        // Called after the change of cfg_grupa, as TearDown does too, so that SVGrupa works from
        // the new members.
        SVGrupa.Init();
    }
    void TearDown() override {
        // cfg_grupa is global and outlives the test, so group 5 is emptied before the base class
        // cleans up.
        cfg_grupa[5] = TcfgGrupa{};
        SVGrupa.Init();
        OrderWindows::TearDown();
    }
};

TTASK_MenagerBase& Manager(QWidget* w) {
    // Serves both the all-machines and the one-machine manager. The window must derive from
    // TTASK_MenagerBase, as the cast result is dereferenced at once.
    return *dynamic_cast<TTASK_MenagerBase*>(w);
}

// The waiting list shown once its rows are in.
std::vector<shown::Column> WaitingList(QWidget* w) {
    TTASK_MenagerBase& m = Manager(w);
    // qWaitFor keeps the event loop running until a row arrives or its default five seconds pass.
    // A timeout is recorded as a failure, but the columns are still read.
    EXPECT_TRUE(QTest::qWaitFor([&m] { return m.WaitingRows() > 0; }));
    return shown::Columns(m.DV.dbgrid);
}

// The all-machines manager on the machine that offers products: the person unticks "only
// machines with orders" and clicks the machine's row.
void ToProductPage(QWidget* w) {
    auto& m = *dynamic_cast<TTASK_Menager*>(w);
    // A click toggles the box, so this relies on it being ticked when the window opens.
    userinput::ClickButton(m.CheckBox_gt3);
    // The row is found by the machine number in column 0, so the test does not depend on the order
    // of the machines. The item is checked first because a table cell that was never filled has
    // none.
    for (int r = 0; r < m.sglm->rowCount(); ++r)
        if (m.sglm->item(r, 0) && m.sglm->item(r, 0)->text() == QLatin1String("8"))
            userinput::ClickCell(m.sglm, r, 1);
    // Page 1 is the product page. If no row carried the number 8, nothing was clicked and this
    // wait fails.
    EXPECT_TRUE(QTest::qWaitFor([&m] { return m.pgc->currentIndex() == 1; }));
}

TTASK_PRODUCT_FORM& Catalogue(QWidget* w) {
    // Used by the catalogue's own cases and also on the way to the import window, so in each of
    // them the rows are in before anything is clicked or read.
    auto& f = *dynamic_cast<TTASK_PRODUCT_FORM*>(w);
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f.Rows() > 0; }));
    return f;
}

TEST_F(OrderWidths, EveryListShowsItsColumnsAtTheirWidths) {
    const Case cases[] = {
        {"order manager, waiting list",
         false,
         [] { TaskFactory.TaskMenadzer(0); },
         "TTASK_Menager",
         nullptr,
         nullptr,
         WaitingList,
         {{"id", 30},
          {"SORT", 50},
          {"H", kAny},
          {"U", kAny},
          {"Zlecenie^L504", 150},
          {"Produkt^L414", 250},
          {"Nazwa rozszerzona^L556", 300},
          {"Narzędzie^L511", 120},
          {"ilość zamówiona^L420", 80}}},
        {"order manager, side grid",
         false,
         [] { TaskFactory.TaskMenadzer(0); },
         "TTASK_Menager",
         nullptr,
         [](QWidget* w) { WaitingList(w); },
         [](QWidget* w) { return shown::Columns(Manager(w).DV.vgrid); },
         {{nullptr, 120}, {nullptr, 180}}},
        {"order manager, products",
         false,
         [] { TaskFactory.TaskMenadzer(0); },
         "TTASK_Menager",
         nullptr,
         ToProductPage,
         [](QWidget* w) {
             // The page can be shown before its data has come, so the reader waits for a row in
             // view 1 of the product data and only then reads the grid.
             auto& m = *dynamic_cast<TTASK_Menager*>(w);
             EXPECT_TRUE(QTest::qWaitFor([&m] { return m.PDVS->DSA.View(1)->rowCount() > 0; }));
             return shown::Columns(m.PDVS->dbgrid);
         },
         {{"id", 40},
          {"Grupa^L642", 140},
          {"Produkt^L414", 200},
          {"Nazwa rozszerzona^L556", 280},
          {"OCC", 60},
          {"Kx", 60},
          {"Narzędzie^L511", 120}}},
        {"one machine's list",
         false,
         [] { TaskFactory.TaskMenadzer(kSV); },
         "TTASK_MenagerSV",
         nullptr,
         nullptr,
         WaitingList,
         {{"id", 30},
          {"SORT", 50},
          {"H", kAny},
          {"U", kAny},
          {"Zlecenie^L504", 150},
          {"Produkt^L414", 250},
          {"Narzędzie^L511", 120},
          {"ilość zamówiona^L420", 80}}},
        {"one machine's list, full HD",
         true,
         [] { TaskFactory.TaskMenadzer(kSV); },
         "TTASK_MenagerSV",
         nullptr,
         nullptr,
         WaitingList,
         {{"id", 30},
          {"SORT", 50},
          {"H", kAny},
          {"U", kAny},
          {"Zlecenie^L504", 300},
          {"Produkt^L414", 300},
          {"Nazwa rozszerzona^L556", 390},
          {"ilość zamówiona^L420", 80},
          {"OCC", 50},
          {"Kx", 30},
          {"Narzędzie^L511", 120},
          {"Narzędzie^L511", 300}}},
        {"product catalogue",
         false,
         [] { TaskFactory.kartoteka(); },
         "TTASK_PRODUCT_FORM",
         nullptr,
         nullptr,
         [](QWidget* w) { return shown::Columns(Catalogue(w).DV.dbgrid); },
         {{"id", 50},
          {"M", kAny},
          {"Asv", kAny},
          {"Status", 80},
          {"Grupa^L642", 140},
          {"Produkt^L414", 200},
          {"Nazwa rozszerzona^L556", 300},
          {"OCC", 50},
          {"Kx", 30},
          {"Narzędzie^L511", 120}}},
        {"product catalogue, side grid",
         false,
         [] { TaskFactory.kartoteka(); },
         "TTASK_PRODUCT_FORM",
         nullptr,
         nullptr,
         [](QWidget* w) { return shown::Columns(Catalogue(w).DV.vgrid); },
         {{nullptr, 120}, {nullptr, 150}}},
        {"product catalogue, machine links",
         false,
         [] { TaskFactory.kartoteka(); },
         "TTASK_PRODUCT_FORM",
         nullptr,
         [](QWidget* w) {
             // The links grid sits on the second tab, which has to be in front before its columns
             // are read. The pending events are processed so that the page is laid out by then.
             TTASK_PRODUCT_FORM& f = Catalogue(w);
             userinput::ClickTab(f.pgc2, f.pgc2->widget(1));
             QApplication::processEvents();
         },
         [](QWidget* w) {
             TTASK_PRODUCT_FORM& f = Catalogue(w);
             // No object name is given, so this takes the first table view found under the tab
             // page.
             auto* grid = f.pgc2->widget(1)->findChild<QTableView*>();
             EXPECT_NE(grid, nullptr);
             // Without a grid an empty list goes back, and the comparison of the column counts
             // then fails with 0 against 2.
             return grid ? shown::Columns(grid) : std::vector<shown::Column>{};
         },
         {{"ID", 30}, {"Nazwa", 190}}},
        {"product import",
         false,
         [] { TaskFactory.kartoteka(); },
         "TTASK_PRODUCT_Import",
         [](QWidget* w) { userinput::ClickButton(Catalogue(w).Button_import); },
         nullptr,
         [](QWidget* w) {
             return shown::RowColumns(w->findChild<QTableWidget*>(QStringLiteral("sg1")), 0);
         },
         {{"Produkt", 200},
          {"Nazwa rozszerzona", 300},
          {"Krotność", 80},
          {"OCC", 80},
          {"ID narzędzia", 100},
          {"Kr.Opt.", 80},
          {"Opakowanie", 80},
          {"Gramatura", 80},
          {"Opt. PZ ", 80},
          {"Opt. US", 80},
          {"Nr detalu", 130},
          {"Nr programu", 130}}},
        {"market catalogue",
         false,
         [] { TaskFactory.market_kartoteka(); },
         "TMARKET",
         nullptr,
         nullptr,
         [](QWidget* w) {
             auto& m = *dynamic_cast<TMARKET*>(w);
             EXPECT_TRUE(QTest::qWaitFor([&m] { return m.Rows() > 0; }));
             return shown::Columns(m.DV.dbgrid);
         },
         {{"id", 40}, {"Nazwa", 340}, {"Grupa", 160}}},
        {"order card table", false, [] { TaskFactory.TaskTable(5); }, "TTASK_TABLE", nullptr,
         nullptr,
         [](QWidget* w) {
             auto& t = *dynamic_cast<TTASK_TABLE*>(w);
             // The card table is read only once its compute flag has dropped.
             EXPECT_TRUE(QTest::qWaitFor([&t] { return !t.compute; }));
             return shown::RowColumns(t.sgt, 0);
         },
         CardTableColumns()},
    };
    const TMesProgramRole role = QMES_HBX.Role();
    const bool hd = QMES_HBX.ClientHD();
    // SetProgramRole changes a global object. The guard puts the role and the HD flag back on
    // every way out, including the early return of a failed ASSERT.
    const auto restore = qScopeGuard([&] { QMES_HBX.SetProgramRole(role, hd); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMES_HBX.SetProgramRole(TMesProgramRole::Client, c.fullHd);
        std::vector<shown::Column> got;
        bool read = false;
        // The hook runs for each task window that opens. For the import case it first gets the
        // catalogue, whose name does not match, so via clicks the import button; the import window
        // then comes through the same hook and is read.
        OnTaskModal([&](QWidget* w) {
            if (w->objectName() != QLatin1String(c.window)) {
                if (c.via)
                    c.via(w);
                return;
            }
            QApplication::processEvents();
            if (c.prepare)
                c.prepare(w);
            got = c.read(w);
            // Tells a window that never came from one that was read and had no columns.
            read = true;
            // Saved after reading, so the picture shows the state that was measured. The case "one
            // machine's list, full HD" becomes widths_one_machines_list_full_HD.
            shots::Save(
                *w, OperatorScreensDir(),
                QStringLiteral("widths_") +
                    QString::fromUtf8(c.name).replace(u' ', u'_').remove(u',').remove(u'\''));
        });
        c.open();
        // The hook holds references to this round's variables, so it is dropped before they go out
        // of scope.
        TaskFactory.beforeModal = nullptr;
        ASSERT_TRUE(read) << "the window did not open";
        // A different number of columns ends the whole test here, as the comparison below needs
        // lists of equal length. A wrong caption or width only fails its own case, and the next
        // window is still opened.
        ASSERT_EQ(got.size(), c.want.size());
        EXPECT_EQ(shown::Compared(got, c.want), shown::Wanted(c.want, slangf));
    }
}

} // namespace
