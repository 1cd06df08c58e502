// The order cards, the order analysis, the product card and its editor, the product import
// and the CSV order file on the embedded database: the cards of a group by kind and slot, the
// pop-up's items, their images and what they open, the analysis and its simulation, the
// parameter lines by model, the tool page and the file buttons, the editor's write of the card
// columns and its refused write, the import's counts, numbers, EAN codes and stop at a bad
// cell, the CSV window's colours, pick and errors; also the product catalogue's print and
// export and the one-machine order list's two layouts. The windows' pictures go to screens/,
// the print to reports/.

#include "drawn_texts.h"
#include "grid_sizes.h"
#include "orders_fixture.h"
#include "report_pdf_check.h"
#include "tabs_test_app.h"

#include "uTASK_Analiza.h"
#include "uTASK_PRODUCT_FORM.h"
#include "uTASK_PRODUCT_Import.h"
#include "uTASK_PRODUCT_KINFO.h"
#include "uTASK_PRODUCT_KINFO_EDIT.h"
#include "uTASK_TABLE.h"
#include "uTask_Menager_CSV.h"
#include "uTask_Menager_Edit.h"

#include "UMultiEdit.h"
#include "thbx_htmlabel.h"
#include "thbxc_dataviewphoto.h"
#include "treport.h"
#include "uHBXC_FRX.h"
#include "uHBXC_export.h"
#include "uHBXL.h"
#include "user_input.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <cmath>

namespace {

// The one machine group these tests fill. cfg_grupa is global, so SetUp resets this entry before
// filling it and TearDown empties it again; a test may therefore rearrange the members without
// restoring them.
constexpr int kGroup = 5;

// Adds to the base fixture a filled machine group and helpers that write rows by hand with fixed
// ids. The helpers use ASSERT_TRUE, which leaves only the helper: after a failed insert the test
// is marked as failed but runs on, so the first reported failure is the one to read.
class CardWindows : public OrderWindows {
protected:
    // The base part must run first, because it opens conn_ and sets the models that decide which
    // group members take waiting orders.
    void SetUp() override {
        OrderWindows::SetUp();
        // The database file is shared by the whole program, and the base clears just the order,
        // product and configuration tables. Without this, fixed ids such as File(1) or Tool(9)
        // would meet the rows of an earlier test.
        for (const char* t : {"TASK", "TOOLS", "FILES"})
            ASSERT_TRUE(conn_->Exec(QStringLiteral("delete from %1").arg(QLatin1String(t))));
        cfg_grupa[kGroup] = TcfgGrupa{};
        cfg_grupa[kGroup].use = true;
        cfg_grupa[kGroup].nazwa = QStringLiteral("Prasy");
        // Machines 3 and 4 take waiting orders; 8 (products) and 9 (typed) get no row.
        int i = 1;
        // Member slots are filled from 1 on, so slot 1 holds machine 3, slot 2 machine 8, slot 3
        // machine 4 and slot 4 machine 9. The test of an upper slot relies on machine 4 standing
        // in slot 3.
        for (int sv : {3, 8, 4, 9})
            cfg_grupa[kGroup].lsv[size_t(i++)].id = sv;
        // Kept for TearDown, because the CSV tests point this global path into a temporary
        // directory that is gone when they end.
        savedPath_ = masterCFG.csv_path;
    }
    void TearDown() override {
        cfg_grupa[kGroup] = TcfgGrupa{};
        masterCFG.csv_path = savedPath_;
        OrderWindows::TearDown();
    }

    // Writes a started order; the tests use status 1 for a closed order and 2 for a suspended one.
    // Every row gets the same three times, so two closed orders of one machine differ just by what
    // the caller passes, such as id and name.
    void Task(int id, int sv, int status, const char* name, int product = 0) {
        ASSERT_TRUE(conn_->Exec("insert into TASK (ID, SV, STATUS, NAME, PRODUCT, PRODUCT_ID, "
                                "TBEGIN, TEND, SUSPEND_TIME, TARGET, KR, OCC) values (?, ?, ?, ?, "
                                "'WAŁEK', ?, '2026-12-01 06:00:00', '2026-12-01 14:00:00', "
                                "'2026-12-01 10:00:00', 100, 2, 7.5)",
                                {id, sv, status, QString::fromUtf8(name), product}));
    }
    // The note carries angle brackets on purpose, as text that would be taken for markup if it
    // were shown unescaped. The last argument is the id of a FILES row, or 0 for a tool without a
    // file.
    void Tool(int id, const char* symbol, const char* name, int file) {
        ASSERT_TRUE(conn_->Exec("insert into TOOLS (ID, SYMBOL, NAME, NOTE, FILEID1) values (?, ?, "
                                "?, 'uwaga <ostra>', ?)",
                                {id, QString::fromUtf8(symbol), QString::fromUtf8(name), file}));
    }
    void File(int id, const char* name) {
        ASSERT_TRUE(conn_->Exec("insert into FILES (ID, NAME) values (?, ?)",
                                {id, QString::fromUtf8(name)}));
    }
    // The tool and the three files are given by id, 0 meaning none. The full name holds an
    // ampersand, which the card has to show as an entity. The names of the two descriptions are
    // not written, so windows opened on this row must fall back to their default titles.
    void Product(int id, const char* name, int tool, int f1, int f2, int f3) {
        ASSERT_TRUE(conn_->Exec(
            "insert into TASK_PRODUCT (ID, NAME, NAMEL, STATUS, TOOL_ID, KR, OCC, KI_FILE1, "
            "KI_FILE2, KI_FILE3, KI_DESC, KI_FN1) values (?, ?, 'pełna & nazwa', 0, ?, 2.5, 12, ?, "
            "?, ?, 'opis', 'widok')",
            {id, QString::fromUtf8(name), tool, f1, f2, f3}));
    }
    // Reads the first column of the first row. With no row it gives "?", so a missing row can't
    // pass for an empty column in a comparison with an empty string.
    QString Str(const QString& sql, const QVariantList& v = {}) {
        EXPECT_TRUE(conn_->Exec(sql, v));
        conn_->q.First();
        return conn_->q.RecordCount() ? conn_->q.Fields(0).AsString() : QStringLiteral("?");
    }
    TTestDialog& Dlg() { return *dlg_; }

    QString savedPath_;
};

// Casts a modal window to the type a test expects. A wrong type or a null pointer is recorded as a
// failure with the object's name, and null comes back, so the caller has to test the result before
// using it. It uses EXPECT because a gtest ASSERT can't stand in a function that returns a value.
template <class W> W* As(QWidget* w) {
    auto* x = dynamic_cast<W*>(w);
    EXPECT_TRUE(x) << (w ? w->objectName().toStdString() : std::string("null"));
    return x;
}

TEST_F(CardWindows, TheCardTableShowsTheGroupsMachinesByKindAndSlot) {
    // Machine 3: a running order, a closed one, 15 suspended and 10 waiting ones.
    SVA[kSV].Task.p.id = 77;
    // The running order comes from the machine's live state in SVA, not from a TASK row. The angle
    // brackets in its name are there for the check below that the hover note escapes them.
    SVA[kSV].Task.p.nazwa = QStringLiteral("BIEŻĄCE <1>");
    SVA[kSV].Task.p.product_id = 12;
    Task(1, kSV, 1, "STARE");
    Task(2, kSV, 1, "OSTATNIE");
    // Fifteen suspended orders take slots 0 to 14, and the ten waiting ones written next get slots
    // 15 to 19. Five waiting orders are thus left over, and slot 20 still has to stay empty.
    for (int i = 0; i < 15; ++i)
        Task(10 + i, kSV, 2, "ZAWIESZONE", 12);
    for (int i = 0; i < 10; ++i)
        Waiting(100 + i, kSV, "CZEKA", i);
    // The hidden order has sort key 99, above the keys 0 to 9 of the others. If hidden rows were
    // not left out it would come first and stand in slot 15, where the name is checked below.
    Waiting(200, kSV, "UKRYTE", 99, 1);
    Waiting(201, 4, "INNA", 1);

    TTASK_TABLE w;
    w.grupa_nr = kGroup;
    EXPECT_EQ(w.SlotOf(6, 1), -1) << "nothing before the first load";
    w.resize(1600, 400);
    w.show();
    QApplication::processEvents();
    ASSERT_FALSE(w.compute);
    EXPECT_TRUE(w.windowTitle().endsWith(slang(642) + QStringLiteral(" Prasy")));
    ASSERT_EQ(w.sgt->rowCount(), 3) << "the header row and machines 3 and 4";
    EXPECT_EQ(w.sgt->item(1, 1)->text(), QStringLiteral("3"));
    EXPECT_EQ(w.sgt->item(2, 1)->text(), QStringLiteral("4"));
    EXPECT_EQ(w.sgt->item(0, 2)->text(), slang(310));
    EXPECT_EQ(w.sgt->columnSpan(0, 6), 22);
    const auto& row = w.tt->cards[1];
    EXPECT_EQ(row[TTask_Table_pp::kCurrent].mode, 4);
    EXPECT_EQ(row[TTask_Table_pp::kLast].mode, 3);
    EXPECT_EQ(row[TTask_Table_pp::kLast].task_name, QStringLiteral("OSTATNIE"));
    for (int s = 0; s < 15; ++s)
        EXPECT_EQ(row[size_t(s)].mode, 2) << s;
    // The first five waiting orders by their sort key, highest first; the hidden one is left.
    for (int s = 15; s < 20; ++s) {
        EXPECT_EQ(row[size_t(s)].mode, 1) << s;
        EXPECT_EQ(row[size_t(s)].t.id, 0) << s;
    }
    EXPECT_EQ(row[15].task_name, QStringLiteral("CZEKA"));
    EXPECT_EQ(row[20].mode, 0);
    const auto& row4 = w.tt->cards[2];
    EXPECT_EQ(row4[TTask_Table_pp::kCurrent].mode, 0);
    EXPECT_EQ(row4[TTask_Table_pp::kLast].mode, 0);
    // Machine 4 has no suspended order, so its waiting one moves up to slot 0: waiting orders
    // follow the suspended ones without a gap and have no fixed place of their own.
    EXPECT_EQ(row4[0].mode, 1);
    EXPECT_EQ(row4[1].mode, 0);
    // Hover notes on cards only; an empty card and the name column have none.
    EXPECT_TRUE(w.sgt->item(1, 3)
                    ->data(TTask_Table_pp::kNoteRole)
                    .toString()
                    .contains(QStringLiteral("BIEŻĄCE &lt;1&gt;")));
    EXPECT_FALSE(w.ShowNote(4, 2, QPoint(10, 10)));
    EXPECT_FALSE(w.ShowNote(2, 1, QPoint(10, 10)));
    // ShowNote takes the column before the row, the reverse of item(). Slot 15 of the first
    // machine is column 6 + 15 = 21 in row 1, which is the first waiting card.
    ASSERT_TRUE(w.ShowNote(6 + 15, 1, QPoint(500, 60)));
    EXPECT_TRUE(w.note->isVisible());
    EXPECT_TRUE(w.note->HTML().startsWith(QStringLiteral("<b></b>Zlecenie oczekujące")));
    Shot(w, "TTASK_TABLE", 1600, 400);
}

// Emptying slot 3 leaves a hole in the member list with machine 9 still behind it in slot 4. The
// walk over the members must pass over empty slots and go on to the high ones; if it stopped at
// the first id of 0, machine 4 would lose its row.
TEST_F(CardWindows, TheCardTableTakesAMachineFromAnUpperMemberSlot) {
    cfg_grupa[kGroup].lsv[3].id = 0; // machine 4 moves from slot 3 to slot 150
    cfg_grupa[kGroup].lsv[150].id = 4;
    Waiting(201, 4, "INNA", 1);
    TTASK_TABLE w;
    w.grupa_nr = kGroup;
    w.show();
    QApplication::processEvents();
    ASSERT_FALSE(w.compute);
    ASSERT_EQ(w.sgt->rowCount(), 3) << "the header row and machines 3 and 4";
    EXPECT_EQ(w.sgt->item(2, 1)->text(), QStringLiteral("4"));
    EXPECT_EQ(w.sgt->item(2, 2)->text(), QStringLiteral("Prasa 4"));
    EXPECT_EQ(w.tt->cards[2][0].mode, 1) << "its waiting order";
}

TEST_F(CardWindows, TheCardTableReadsItsMachinesInOneSnapshot) {
    Waiting(201, 4, "INNA", 1);
    TTASK_TABLE w;
    w.grupa_nr = kGroup;
    // Firebird numbers its transactions in sequence, so the difference between two readings tells
    // how many were started in between. The first reading has to come before show(), because
    // showing the window is what loads the cards.
    const int64_t before = dbtest::NextTransaction(&conn_->db);
    w.show();
    QApplication::processEvents();
    const int64_t after = dbtest::NextTransaction(&conn_->db);
    ASSERT_EQ(w.sgt->rowCount(), 3) << "the header row and machines 3 and 4";
    EXPECT_EQ(w.tt->cards[2][0].mode, 1) << "machine 4's waiting order";
    // The snapshot and the second count's own; a transaction a statement would be seven.
    EXPECT_LE(after - before, 2);
}

// The three flags stand for the menu's entries in order: analysis, product card, order list. The
// suspended order takes slot 0 and so pushes the waiting one to slot 1. The waiting order is
// written with product id 0, which greys its product entry; the suspended and the running order
// have product 12 and offer nothing else.
TEST_F(CardWindows, ThePopupEnablesItsItemsByCardAndOpensTheirWindows) {
    SVA[kSV].Task.p.id = 77;
    SVA[kSV].Task.p.product_id = 12;
    Task(10, kSV, 2, "ZAWIESZONE", 12);
    Waiting(100, kSV, "CZEKA", 1);
    TTASK_TABLE w;
    w.grupa_nr = kGroup;
    w.show();
    QApplication::processEvents();
    struct Case {
        const char* name;
        int slot;
        std::array<bool, 3> on;
    } const cases[] = {
        {"waiting order", 1, {true, false, true}},
        {"suspended order", 0, {false, true, false}},
        {"current order", TTask_Table_pp::kCurrent, {false, true, false}},
        {"empty card", 5, {false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(w.tt->PopupEnabled(1, c.slot), c.on) << c.name;

    QStringList opened;
    OnTaskModal([&](QWidget* m) {
        opened << m->objectName();
        // Windows of three types come through this one callback, so a plain dynamic_cast picks out
        // the checks for each; As would report a failure for every window of another type.
        if (auto* a = dynamic_cast<TTASK_Analiza*>(m)) {
            EXPECT_EQ(a->tz.nazwa, QStringLiteral("CZEKA"));
            EXPECT_EQ(a->mode, 0);
            // The analysis gets machine 0 although the card belongs to machine 3, whereas the
            // product card below does get the machine's number.
            EXPECT_EQ(a->nrsv, 0);
        }
        if (auto* k = dynamic_cast<TTASK_PRODUCT_KINFO*>(m)) {
            EXPECT_EQ(k->pid, 12);
            EXPECT_EQ(k->nrsv, kSV);
        }
    });
    // popup is the index the scripted menu answers with. Entry 0 on the waiting card opens the
    // analysis, entry 1 on the suspended card the product card, and entry 2 on the waiting card
    // the order list, which gives the three names compared at the end in that order.
    dlg_->popup = 0;
    w.tt->popup(1, 1);
    EXPECT_EQ(dlg_->popupItems,
              (QStringList{QStringLiteral("Analiza"), QStringLiteral("Produkt Info "),
                           QStringLiteral("TaskMenager ")}));
    w.tt->popup(1, 0); // greyed on a suspended card: nothing opens
    dlg_->popup = 1;
    w.tt->popup(1, 0);
    dlg_->popup = 2;
    w.tt->popup(1, 1);
    // popupItems keeps the entries of the last menu shown, so it has to be emptied first; it then
    // stays empty only if slot -1 brings up no menu.
    dlg_->popupItems.clear();
    w.tt->popup(1, -1);
    EXPECT_TRUE(dlg_->popupItems.isEmpty());
    EXPECT_EQ(opened,
              (QStringList{QStringLiteral("TTASK_Analiza"), QStringLiteral("TTASK_PRODUCT_KINFO"),
                           QStringLiteral("TTASK_MenagerSV")}));
}

// A double click on a card shows its menu with image 20 of the clients' menu list on every
// item; the menu closed without a choice opens nothing.
TEST_F(CardWindows, TheCardsMenuShowsImage20OfTheMenuList) {
    const TColouredMenuList list;
    Waiting(100, kSV, "CZEKA", 1);
    ASSERT_TRUE(conn_->Exec("update TASK_WAITING set PRODUCT_ID = 12")); // no item greyed
    TTASK_TABLE w;
    w.grupa_nr = kGroup;
    w.resize(1600, 400);
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.tt->PopupEnabled(1, 0), (std::array<bool, 3>{true, true, true}));
    int opened = 0;
    OnTaskModal([&opened](QWidget*) { ++opened; });
    // While menuFacade is set, TagPopUpEx shows the program's own menu instead of returning the
    // scripted answer. Without that no QMenu would appear, the callback below would not run and
    // items would stay 0.
    const TShownMenus shown(dlg_->menuFacade);
    int items = 0;
    userinput::OnMenuShown([&items](QMenu* m) {
        for (QAction* a : m->actions())
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        items = TColouredMenuList::ExpectMenuItems(m, 20, QStringLiteral("TTASK_TABLE_card_menu"));
    });
    // With no suspended order the waiting one stands in slot 0, the first card column. The single
    // entry expected in popupImages also shows that the double click brought up one menu, not two.
    userinput::DoubleClickCell(w.sgt, 1, TTask_Table_pp::kColFirstCard);
    EXPECT_EQ(items, 3);
    EXPECT_EQ(dlg_->popupImages, QStringList{QStringLiteral("ImageList_wfm")});
    EXPECT_EQ(opened, 0);
}

TEST_F(CardWindows, TheAnalysisShowsTheOrderAndSimulatesAtOnce) {
    TMesTaskRec t;
    t.nazwa = QStringLiteral("Z-7");
    t.target = 1000;
    t.krotnosc = 4;
    t.occ = 12.5f;
    t.opt_p = 30;
    t.opt_u = 15;
    // Counts the windows that were driven. The checks live in a callback, so if no window opened
    // they would simply not run, and without this count the test would still pass.
    int shown = 0;
    OnTaskModal([&](QWidget* m) {
        auto* a = As<TTASK_Analiza>(m);
        if (!a)
            return;
        ++shown;
        // The opening height has to be read here, because Shot resizes the window to 1060 by 700
        // further down.
        EXPECT_EQ(a->height(), 350);
        EXPECT_EQ(a->windowTitle(), slang(607) + QStringLiteral("  Z-7"));
        // The time follows from the order: 1000 pieces at 4 per cycle make 250 cycles, 250 times
        // 12.5 s is 3125 s or 52:05, and the 30 and 15 minutes of opt_p and opt_u bring it to
        // 01:37:05. The simulation starts from the same values and must agree before anything is
        // typed.
        EXPECT_TRUE(a->Label_analiza->HTML().contains(QStringLiteral("01:37:05")));
        EXPECT_EQ(a->MultiEdit_target->vInt(), 1000);
        EXPECT_TRUE(a->Label_symulacja->HTML().contains(QStringLiteral("01:37:05")));
        // Setting the text is enough to run the simulation again, with no button pressed. 2000
        // pieces at 4 per cycle give the 500 cycles expected next.
        a->MultiEdit_target->Fedit->setText(QStringLiteral("2000"));
        EXPECT_TRUE(a->Label_symulacja->HTML().contains(
            QStringLiteral("<font color=\"clblue\">500</font>")));
        // A multiplicity of 0 must not divide by zero: it counts as one piece per cycle, so 2000
        // pieces need 2000 cycles, shown with a space between the thousands.
        a->MultiEdit_kr->Fedit->setText(QStringLiteral("0"));
        EXPECT_TRUE(a->Label_symulacja->HTML().contains(
            QStringLiteral("<font color=\"clblue\">2 000</font>")));
        Shot(*a, "TTASK_Analiza", 1060, 700, false);
    });
    TaskFactory.TaskAnaliza(t, 0, 0);
    EXPECT_EQ(shown, 1);
    // Without a target: phrase 602 alone, nothing simulated until an input changes.
    OnTaskModal([&](QWidget* m) {
        auto* a = As<TTASK_Analiza>(m);
        if (!a)
            return;
        ++shown;
        EXPECT_EQ(a->Label_analiza->HTML(), slang(602));
        EXPECT_TRUE(a->Label_symulacja->HTML().isEmpty());
        a->MultiEdit_target->Fedit->setText(QStringLiteral("10"));
        EXPECT_FALSE(a->Label_symulacja->HTML().isEmpty());
    });
    t.target = 0;
    TaskFactory.TaskAnaliza(t, 2, kSV);
    EXPECT_EQ(shown, 2);
}

// The titles the product card's tab bar draws on its two description tabs.
QStringList DescTabs(TTASK_PRODUCT_KINFO& k) {
    QTabBar* bar = k.pgc->tabBar();
    // The titles are taken from a drawing of the bar and not from tabText(), so the test compares
    // what is painted on the tabs.
    const std::vector<wcheck::TDrawnText> drawn = wcheck::DrawnBy(wcheck::Drawing(*bar), *bar);
    QStringList out;
    for (QWidget* page : {k.page_desc, k.page_desc2}) {
        const QRect tab = bar->tabRect(k.pgc->indexOf(page));
        QStringList words;
        // A text belongs to a tab when the centre of its ink lies within that tab's rectangle. A
        // title painted in several pieces is put together again with spaces.
        for (const wcheck::TDrawnText& t : drawn)
            if (tab.contains(t.ink.center().toPoint()))
                words << t.text;
        out << words.join(u' ');
    }
    return out;
}

TEST_F(CardWindows, TheProductCardListsTheModelsParametersItsToolAndFiles) {
    File(1, "instrukcja.pdf");
    File(2, "rysunek.pdf");
    File(3, "forma.pdf");
    Tool(9, "T-9", "Forma <A>", 3);
    Product(20, "WAŁEK <20>", 9, 1, 0, 2);
    Product(21, "TULEJA", 0, 0, 0, 0);
    // With a machine the card lists just the parameters its model has switched on, hence two lines
    // for product 20. Product 21 is opened with machine 0, where no model narrows the list and all
    // eleven appear.
    cfg_model[size_t(kModel)].task.p_krotnosc = true;
    cfg_model[size_t(kModel)].task.p_occ = true;
    int shown = 0;
    OnTaskModal([&](QWidget* m) {
        auto* k = As<TTASK_PRODUCT_KINFO>(m);
        if (!k)
            return;
        ++shown;
        // Counts the parameter lines by the indent mark in the label's markup, so a change to that
        // mark in the window has to be followed here.
        const int lines = int(k->Label_params->HTML().count(QStringLiteral("<ind=\"130\">")));
        const bool tool = k->pgc->isTabVisible(k->pgc->indexOf(k->page_tool));
        if (k->pid == 20) {
            EXPECT_EQ(lines, 2) << "multiplicity and cycle time";
            EXPECT_TRUE(k->Label_header->HTML().startsWith(
                QStringLiteral("<b>WAŁEK &lt;20&gt;     [id20]</b><br>pełna &amp; nazwa")));
            EXPECT_TRUE(tool);
            EXPECT_TRUE(k->Label_tool->HTML().contains(QStringLiteral("Forma &lt;A&gt;")));
            EXPECT_TRUE(k->Button_toolfile->isEnabled());
            EXPECT_EQ(k->Button_toolfile->text(), QStringLiteral("forma.pdf"));
            // Descriptions without names: the tabs read "Opis 1" and "Opis 2".
            EXPECT_EQ(DescTabs(*k), (QStringList{"Opis 1", "Opis 2"}));
            EXPECT_EQ(k->Memo_desc->toPlainText(), QStringLiteral("opis"));
            EXPECT_EQ(k->foto_n[0]->text(), QStringLiteral("widok"));
            // Product 20 was written with files 1, 0 and 2: the middle button has no file and must
            // be disabled and without text, while the third one keeps its place.
            const bool on[] = {true, false, true};
            const char* names[] = {"instrukcja.pdf", "", "rysunek.pdf"};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(k->Button_file[size_t(i)]->isEnabled(), on[i]) << i;
                EXPECT_EQ(k->Button_file[size_t(i)]->text(), QLatin1String(names[i])) << i;
            }
            k->pgc->setCurrentIndex(0);
            Shot(*k, "TTASK_PRODUCT_KINFO", 980, 620, false);
        } else {
            EXPECT_EQ(lines, 11) << "all parameters without a machine";
            EXPECT_FALSE(tool);
            // A named description keeps its name, the other one falls back.
            EXPECT_EQ(DescTabs(*k), (QStringList{"Montaż", "Opis 2"}));
        }
    });
    // Product() leaves the description names unset, so the name for product 21 is added here,
    // before its card is opened.
    ASSERT_TRUE(conn_->Exec("update TASK_PRODUCT set KI_DESC_N = 'Montaż' where ID = 21", {}));
    EXPECT_FALSE(TaskFactory.karta_info(20, kSV));
    EXPECT_FALSE(TaskFactory.karta_info(21, 0));
    EXPECT_EQ(shown, 2);
}

TEST_F(CardWindows, TheCardEditorWritesTheCardColumnsAndKeepsARefusedWrite) {
    File(1, "instrukcja.pdf");
    File(2, "rysunek.pdf");
    Product(20, "WAŁEK", 0, 1, 2, 1);
    int shown = 0;
    OnTaskModal([&](QWidget* m) {
        auto* e = As<TTASK_PRODUCT_KINFO_EDIT>(m);
        if (!e)
            return;
        ++shown;
        // The column holds no name yet, so the editor fills in the default. Saving then writes
        // that default to the row, which is why ki_desc_n reads "Opis 1" afterwards although
        // nobody typed it.
        EXPECT_EQ(e->Edit_desc_n->text(), QStringLiteral("Opis 1"));
        EXPECT_EQ(e->Edit_desc2_n->text(), QStringLiteral("Opis 2"));
        EXPECT_EQ(e->pgc->tabText(0), slang(514) + QStringLiteral(" 1"));
        EXPECT_EQ(e->MultiEdit_file[1]->vString(), QStringLiteral("rysunek.pdf"));
        EXPECT_EQ(e->foto[0]->DSA->ID(1), 20) << "the photo boxes stand on the product's row";
        Shot(*e, "TTASK_PRODUCT_KINFO_EDIT", 980, 620, false);
        // A name too long for its column: the reason is shown, the editor stays.
        e->Edit_desc2_n->setText(QString(150, u'x'));
        // The refused write is judged by the difference in the number of stop messages. Tag stays
        // 0 and the window stays open, so the same editor can be corrected and saved below, where
        // Tag becomes 10.
        const int stops = int(Dlg().stops.size());
        userinput::ClickButton(e->Button_ok);
        EXPECT_EQ(int(Dlg().stops.size()), stops + 1);
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(e->Tag, 0);
        e->Edit_desc2_n->setText(QString());
        e->Memo_desc->setPlainText(QStringLiteral("nowy opis"));
        // The editor's arrays count from 0 and the columns from 1: Edit_fn[3] is written to
        // KI_FN4, and Button_x[1] further down clears KI_FILE2, leaving files 1, 0 and 1.
        e->Edit_fn[3]->setText(QStringLiteral("bok"));
        userinput::ClickTab(e->pgc, e->Button_x[1]->parentWidget()); // the photos page
        userinput::ClickButton(e->Button_x[1]);
        userinput::ClickButton(e->Button_ok);
        EXPECT_EQ(e->Tag, 10);
    });
    EXPECT_TRUE(TaskFactory.karta_info_edit(20));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Int("select ki_file1 from task_product where id=20"), 1);
    EXPECT_EQ(Int("select ki_file2 from task_product where id=20"), 0);
    EXPECT_EQ(Int("select ki_file3 from task_product where id=20"), 1);
    EXPECT_EQ(Str("select ki_desc from task_product where id=20"), QStringLiteral("nowy opis"));
    EXPECT_EQ(Str("select ki_desc_n from task_product where id=20"), QStringLiteral("Opis 1"));
    EXPECT_EQ(Str("select ki_desc2_n from task_product where id=20"), QString());
    EXPECT_EQ(Str("select ki_fn4 from task_product where id=20"), QStringLiteral("bok"));
}

// Builds the text of a paste from a spreadsheet: a header line with twelve tab-separated names,
// then the rows. A row may have fewer cells than the header; the import has to take the missing
// ones as empty.
QString Sheet(const QStringList& rows) {
    return QStringLiteral("Produkt\tNazwa\tKr\tOCC\tNarz\tKrOpt\tOp\tGr\tPZ\tUS\tDet\tProg\n") +
           rows.join(u'\n') + QLatin1Char('\n');
}

TEST_F(CardWindows, TheImportWritesEachRowWithItsEanAndStopsAtABadCell) {
    QStringList many;
    for (int i = 0; i < 205; ++i)
        many << QStringLiteral("P%1").arg(i);
    // Row A covers both decimal signs, "1,5" and "3.5". In row C the multiplicity is a word, which
    // reads as 0 without a stop, while a tool id of 1.5 does stop the import. In that case A is
    // already written, B is refused as row 2, counted without the header, and C is not reached, so
    // one of three rows is written.
    struct Case {
        const char* name;
        QString text;
        const char* label;
        int written;
        const char* stop; // empty: no stop
    } const cases[] = {
        {"three rows",
         Sheet({QStringLiteral("A\tpełna A\t1,5\t12\t7\t2\t10\t3.5\t2,5\t3.5\tD1\tC1"),
                QStringLiteral("B\t\t1.5\t\t-\t\t\t\t\t\t\t"), QStringLiteral("C\t\tdużo")}),
         "rekordów do dodania: 3", 3, ""},
        {"one row", Sheet({QStringLiteral("A")}), "rekordów do dodania: 1", 1, ""},
        {"a decimal tool id stops at its row",
         Sheet({QStringLiteral("A"), QStringLiteral("B\t\t\t\t1.5"), QStringLiteral("C")}),
         "rekordów do dodania: 3", 1, "Wiersz 2: <b>1.5</b>"},
        {"an empty paste", QString(), "", 0, ""},
    };
    // Confirms the question the import asks before it writes.
    dlg_->answer = true;
    for (const Case& c : cases) {
        // Each case starts from an empty table, so the counts and the highest id below belong to
        // that case alone.
        ASSERT_TRUE(conn_->Exec(QStringLiteral("delete from TASK_PRODUCT")));
        TTASK_PRODUCT_Import w;
        // The group picked in the window is held in this property; every row written must carry it
        // as id_g.
        w.MultiEdit_grupa->setProperty("Tag", 6);
        w.PasteText(c.text);
        EXPECT_EQ(w.Label1->text(), QString::fromUtf8(c.label)) << c.name;
        const int stops = int(Dlg().stops.size());
        EXPECT_EQ(w.Wykonaj(), c.written) << c.name;
        EXPECT_EQ(Int("select count(*) from task_product"), c.written) << c.name;
        EXPECT_EQ(Int("select count(*) from task_product where m=1 and status=0 and id_g=6"),
                  c.written)
            << c.name;
        // The wait cursor and the cancel button must be back to normal after a stop as well as
        // after a full run.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
        EXPECT_TRUE(w.Button_anuluj->isEnabled()) << c.name;
        if (*c.stop) {
            ASSERT_EQ(int(Dlg().stops.size()), stops + 1) << c.name;
            EXPECT_TRUE(Dlg().stops.last().contains(QLatin1String(c.stop)))
                << c.name << ": " << Dlg().stops.last().toStdString();
            EXPECT_EQ(w.Tag, 0) << c.name;
        } else {
            EXPECT_EQ(int(Dlg().stops.size()), stops) << c.name;
            // Tag becomes 10 only when the import ran to its end and wrote something. An import
            // that stops leaves 0, even though the rows before the bad cell remain in the table.
            EXPECT_EQ(w.Tag, c.written > 0 ? 10 : 0) << c.name;
        }
        // Each product's EAN comes from its own id; last_id is the last one written.
        EXPECT_TRUE(conn_->Exec(QStringLiteral("select id, id_ean from task_product")));
        // Starting from 0 also covers the empty paste, where no row is read and last_id has to be
        // 0.
        int32_t maxId = 0;
        for (conn_->q.First(); !conn_->q.Eof(); conn_->q.Next()) {
            const int32_t id = conn_->q.Fields(0).AsInteger();
            maxId = std::max(maxId, id);
            EXPECT_EQ(conn_->q.Fields(1).AsString(), Code_Ean.Ean13Create(id)) << c.name;
        }
        EXPECT_EQ(w.last_id, maxId) << c.name;
        if (QLatin1String(c.name) == QLatin1String("three rows")) {
            auto F = [&](const char* sql) {
                EXPECT_TRUE(conn_->Exec(QString::fromLatin1(sql)));
                conn_->q.First();
                return conn_->q.Fields(0).AsFloat();
            };
            EXPECT_DOUBLE_EQ(F("select kr from task_product where name='A'"), 1.5);
            EXPECT_DOUBLE_EQ(F("select kr from task_product where name='B'"), 1.5);
            EXPECT_DOUBLE_EQ(F("select kr from task_product where name='C'"), 0);
            EXPECT_EQ(Int("select tool_id from task_product where name='A'"), 7);
            EXPECT_EQ(Int("select opt_kr from task_product where name='A'"), 2);
            // The two cells together pin down the rounding: 2.5 to 2 rules out rounding half up,
            // which would give 3, and 3.5 to 4 on the next line rules out cutting off the
            // fraction.
            EXPECT_EQ(Int("select opt_p from task_product where name='A'"), 2) << "half to even";
            EXPECT_EQ(Int("select opt_u from task_product where name='A'"), 4) << "half to even";
            EXPECT_DOUBLE_EQ(F("select gram from task_product where name='A'"), 3.5);
            EXPECT_EQ(Str("select code_nr from task_product where name='A'"), QStringLiteral("C1"));
            Shot(w, "TTASK_PRODUCT_Import", 1500, 700, false);
            EXPECT_TRUE(gridsizes::NoNumberedHeaders(w.sg1)) << "row 0 holds the names";
        }
    }
    // More than 200 lines: the first 200 are the rows written (each written as above).
    {
        TTASK_PRODUCT_Import w;
        w.PasteText(Sheet(many));
        EXPECT_EQ(w.Label1->text(), QString::fromUtf8("rekordów do dodania: 200"));
        const std::vector<int> rows = w.imp.ImportRows();
        ASSERT_EQ(rows.size(), 200u);
        EXPECT_EQ(w.sg1->item(rows.back(), 0)->text(), QStringLiteral("P199"));
    }
    // Nothing to import: no question is asked.
    dlg_->answer = false;
    TTASK_PRODUCT_Import w;
    // Both of the dialog's records are counted, so a question that came up by either way would
    // change the sum.
    const int asked = int(Dlg().boxes.size() + Dlg().shown.size());
    EXPECT_EQ(w.Wykonaj(), 0);
    EXPECT_EQ(int(Dlg().boxes.size() + Dlg().shown.size()), asked);
}

// Decimal cells that are no number ("inf", "nan", past the range, a digit before a NUL) read
// 0, so a product holds finite numbers only; a whole-number cell with a NUL stops the import.
TEST_F(CardWindows, TheImportWritesOnlyFiniteNumbers) {
    ASSERT_TRUE(conn_->Exec(QStringLiteral("delete from TASK_PRODUCT")));
    dlg_->answer = true;
    TTASK_PRODUCT_Import w;
    // The cells with a NUL are built with an explicit length, since the literal would otherwise
    // end at the NUL. 1e999 is too large even for a double, whereas 1e39 in row B fits a double
    // but not a float, so a range check on the double alone would let it through. Row C has its
    // NUL in the tool id, a whole number, and stops the import after two rows.
    w.PasteText(Sheet({QStringLiteral("A\t\tinf\tnan\t\t\t\t1e999\t-inf\t") +
                           QString::fromLatin1("7\0x", 3) + QStringLiteral("\t\t"),
                       QStringLiteral("B\t\t-nan\tInfinity\t\t\t1e39"),
                       QStringLiteral("C\t\t1\t1\t") + QString::fromLatin1("12\0x", 4)}));
    EXPECT_EQ(w.Wykonaj(), 2);
    EXPECT_TRUE(Dlg().stops.last().contains(QStringLiteral("Wiersz 3")))
        << Dlg().stops.last().toStdString();
    ASSERT_TRUE(conn_->Exec(
        QStringLiteral("select kr, occ, pakiet, gram, opt_p, opt_u, tool_id, opt_kr from "
                       "task_product")));
    int rows = 0;
    for (conn_->q.First(); !conn_->q.Eof(); conn_->q.Next(), ++rows)
        for (int i = 0; i < 8; ++i) {
            const double v = conn_->q.Fields(i).AsFloat();
            EXPECT_TRUE(std::isfinite(v)) << "row " << rows << " column " << i;
            EXPECT_EQ(v, 0) << "row " << rows << " column " << i;
        }
    EXPECT_EQ(rows, 2);
}

TEST_F(CardWindows, TheCsvWindowColoursLinesByMachineAndHandsOverTheChosenOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zlecenia.csv"));
    {
        // The inner block closes the file at its end, so the whole text is on disk before the
        // window reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("lp;produkt;pid;zlecenie;narz;ilosc;kr;occ;pak;gram;op;kropt;pz;us;sv\r\n"
                "1;WAŁEK;20;Z-1;9;1000;2;12.5;10;3;1;2;30;15;3\r\n"
                "2;OŚ;0;Z-2;0;500;1;8;0;0;0;0;0;0;4\r\n"
                "3;TULEJA;0;Z-3;0;-;1;8;0;0;0;0;0;0;0\r\n"
                "4;ZŁY;0;Z-4;0;sto;1;8;0;0;0;0;0;0;0\r\n");
    }
    masterCFG.csv_path = path;
    TTask_Menager_CSV w;
    // The machine has to be set before show(), because the lines are loaded and coloured as the
    // window appears.
    w.nrsv = kSV;
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), path);
    ASSERT_EQ(w.sg->rowCount(), 4);
    EXPECT_EQ(w.sg->horizontalHeaderItem(1)->text(), QStringLiteral("produkt"));
    // The last column, sv, decides the colour: 3 is this window's machine and gives green, 4 is
    // another machine and gives red, and 0 names no machine and leaves the line uncoloured.
    EXPECT_EQ(w.sg->item(0, 0)->background().color(), QColor(0xB3, 0xFF, 0xB3));
    EXPECT_EQ(w.sg->item(1, 0)->background().color(), QColor(0xFF, 0xCC, 0xCC));
    EXPECT_EQ(w.sg->item(2, 0)->background().style(), Qt::NoBrush);
    Shot(w, "TTask_Menager_CSV", 1100, 300, false);
    EXPECT_TRUE(gridsizes::NoRowNumbers(w.sg)) << "the file's header names the columns";
    // A line with text in the quantity: the message, the window stays.
    w.sg->selectRow(3);
    const int stops = int(Dlg().stops.size());
    userinput::ClickButton(w.Button_ok);
    EXPECT_EQ(int(Dlg().stops.size()), stops + 1);
    EXPECT_TRUE(w.isVisible());
    // A line for another machine can be taken too.
    w.sg->selectRow(1);
    // The red colour is a hint and not a bar: the line for machine 4 is handed over although the
    // window stands on machine 3.
    userinput::ClickButton(w.Button_ok);
    EXPECT_EQ(w.Tag, 10);
    EXPECT_EQ(w.ts.nazwa, QStringLiteral("Z-2"));
    EXPECT_EQ(w.ts.target, 500);

    // The editor takes the line: product and tool looked up, shown rows only.
    Product(20, "WAŁEK", 0, 0, 0, 0);
    Tool(9, "T-9", "Forma", 0);
    // The model shows the tool and the multiplicity but not the cycle time. The line's 12.5
    // therefore must not reach the order, since the person at the editor would not see it.
    cfg_model[size_t(kModel)].task.tool = true;
    cfg_model[size_t(kModel)].task.p_krotnosc = true;
    TTask_Menager_Edit e;
    e.nrsv = kSV;
    e.BuildForm();
    TTask_Menager_CSV pick;
    pick.nrsv = kSV;
    pick.file.delimiter = u';';
    TMesTaskRec line;
    // The line ends after its eighth cell, the cycle time, and is still accepted. Its product name
    // differs from the catalogue's on purpose, to show that the name found by id 20 wins.
    ASSERT_TRUE(TASK_CsvRecord(TASK_CsvSplit(QStringLiteral("1;INNA;20;Z-1;9;1000;2;12.5"), u';'),
                               u';', line, nullptr));
    e.TakeCsv(line);
    TMesTaskRec r = e.Rec();
    EXPECT_EQ(r.nazwa, QStringLiteral("Z-1"));
    EXPECT_EQ(r.product_name, QStringLiteral("WAŁEK")) << "the catalogue's name";
    EXPECT_EQ(r.product_id, 20);
    EXPECT_EQ(r.tool_id, 9);
    EXPECT_EQ(r.tool_name, QStringLiteral("T-9"));
    EXPECT_FLOAT_EQ(r.krotnosc, 2);
    EXPECT_FLOAT_EQ(r.occ, 0) << "the cycle-time row is hidden";
    EXPECT_TRUE(e.Panel_cover->isHidden());
    // With both ids 0 nothing is looked up, so the line's own product name stands. The same editor
    // is used again to show that the product and tool of the first line are cleared and do not
    // linger.
    line.product_id = 0;
    line.tool_id = 0;
    e.TakeCsv(line);
    r = e.Rec();
    EXPECT_EQ(r.product_name, QStringLiteral("INNA"));
    EXPECT_EQ(r.product_id, 0);
    EXPECT_EQ(r.tool_id, 0);
}

TEST_F(CardWindows, TheCsvWindowStopsWithoutItsFile) {
    QTemporaryDir dir;
    // The name lies in a new, empty directory, so the file can't exist. Its angle brackets check
    // that the path is escaped in the message, which is itself markup.
    masterCFG.csv_path = dir.filePath(QStringLiteral("brak <1>.csv"));
    TTask_Menager_CSV w;
    w.show();
    QApplication::processEvents();
    ASSERT_FALSE(Dlg().stops.isEmpty());
    EXPECT_EQ(Dlg().stops.last(), QStringLiteral("Brak pliku <b>") +
                                      masterCFG.csv_path.toHtmlEscaped() + QStringLiteral("</b>"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Tag, 0);
}

// Looks for the text within a single placed item and skips the ruled lines. A text that the layout
// splits over two items is not found.
bool OnPage(const vrep::TPreparedReport& r, const QString& text) {
    for (const vrep::TPreparedPage& p : r.pages)
        for (const vrep::TPlaced& i : p.items)
            if (!i.isLine && i.text.contains(text))
                return true;
    return false;
}

TEST_F(CardWindows, TheProductCatalogueExportsAndPrintsTheRowsShown) {
    Product(20, "WAŁEK", 0, 0, 0, 0);
    Product(21, "TULEJA", 0, 0, 0, 0);
    TTASK_PRODUCT_FORM w;
    w.is_login = true;
    w.BuildForm();
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.Rows(), 2);

    int exported = 0;
    // Takes the place of the export window, so the exporter can be examined at the moment it would
    // be shown. The lambda refers to a local counter and must be removed again before the test
    // ends. An ASSERT inside it leaves just the lambda.
    THBX_Exporter::InstallWindow([&](THBX_Exporter& e) {
        ++exported;
        ASSERT_TRUE(e.DS.rowCount);
        EXPECT_EQ(e.DS.rowCount(), 2);
        QStringList fields;
        for (int i = 0; i < e.c_fields; ++i)
            fields << e.f[size_t(i)].field;
        // The id's lower-case "x" counts for nothing: only the named columns go out.
        EXPECT_EQ(fields, (QStringList{QStringLiteral("sStatus"), QStringLiteral("name")}));
        const TExportTable t = HBXC_BuildExportTable(e, false, 0);
        EXPECT_EQ(t.rows.size(), 2u);
    });
    dlg_->popup = 1; // the export entry of the print button's menu
    ASSERT_NE(w.DV.fbutton_action_print, nullptr);
    userinput::ClickButton(w.DV.fbutton_action_print);
    THBX_Exporter::InstallWindow(nullptr);
    EXPECT_EQ(exported, 1);

    const QString reports = QStringLiteral(VINTU_REPORTS_DIR);
    ASSERT_TRUE(QDir().mkpath(reports));
    const QString pdf = reports + QStringLiteral("/TTASK_PRODUCT_FORM_print.pdf");
    // Removes the file of an earlier run, so the checks at the end can't pass on an old PDF.
    QFile::remove(pdf);
    THBX_FRX_SP& sp = FR_Simple_PrintRef();
    int previews = 0;
    // Stands in for the preview window. The PDF is saved from in here, while the report behind the
    // preview is at hand, and the hook is cleared after the print because it refers to locals of
    // this test.
    sp.PreviewWindow = [&](const vrep::TPreparedReport& r) {
        ++previews;
        EXPECT_TRUE(OnPage(r, QStringLiteral("Produkty")));
        EXPECT_TRUE(OnPage(r, QStringLiteral("WAŁEK")));
        EXPECT_TRUE(OnPage(r, QStringLiteral("TULEJA")));
        ASSERT_TRUE(sp.frx);
        EXPECT_TRUE(FR_TOOL.SaveAsPDF(*sp.frx, pdf));
    };
    dlg_->popup = 0;
    w.dv_action(6);
    sp.PreviewWindow = nullptr;
    EXPECT_EQ(previews, 1);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    EXPECT_TRUE(rpdf::LayoutOk(pdf));
    EXPECT_EQ(w.Rows(), 2);
    w.hide();
}

TEST_F(CardWindows, TheOneMachineOrderListHasAStandardAndAFullHdLayout) {
    // The program's role is global, so it is kept here and put back at the end; otherwise later
    // tests would run with the full-HD layout of the last case.
    const TMesProgramRole role = QMES_HBX.Role();
    const bool hd = QMES_HBX.ClientHD();
    struct Case {
        const char* name;
        bool hd;
        QStringList fields;
        std::vector<int> widths;
    } const cases[] = {
        {"standard",
         false,
         {"id", "torder", "thide", "tused", "name", "product", "tool", "target"},
         {30, 50, 30, 30, 150, 250, 120, 80}},
        {"full-HD",
         true,
         {"id", "torder", "thide", "tused", "name", "product", "nameL", "target", "occ", "KR",
          "tool", "tooln"},
         {30, 50, 30, 30, 300, 300, 390, 80, 50, 30, 120, 300}},
    };
    for (const Case& c : cases) {
        // The role must be set before the window is made: the columns are read below straight
        // after construction, without BuildForm, so they are already chosen by then.
        QMES_HBX.SetProgramRole(TMesProgramRole::Client, c.hd);
        TTASK_MenagerSV w;
        QStringList fields;
        std::vector<int> widths;
        // kLastSlot is itself a valid slot, hence the <=. Unused slots are skipped, and the slot
        // order gives the column order that is compared.
        for (int i = 0; i <= THBXC_DataObject::kLastSlot; ++i)
            if (w.TDO.F[i].USE) {
                fields << w.TDO.F[i].FieldName;
                widths.push_back(w.TDO.F[i].gWidth);
            }
        EXPECT_EQ(fields, c.fields) << c.name;
        EXPECT_EQ(widths, c.widths) << c.name;
        if (!c.hd) {
            w.nrsv = kSV;
            Waiting(1, kSV, "STANDARD", 1);
            w.BuildForm();
            Shot(w, "TTASK_MenagerSV_standard", 900, 500);
        }
    }
    QMES_HBX.SetProgramRole(role, hd);
}

} // namespace
