// The orders view on the report fixture: the list per range kind for a machine and a group,
// the product filter, marks, the bar-code and id searches (one-record mode), an empty group,
// the selected order's details and report buttons, the printed register read back from its
// PDF, a screenshot, and the list's settings and the lower panel's height kept however the
// report host ends.

#include "boards_test.h"
#include "button_sight.h"
#include "drawn_texts.h"
#include "report_pdf_check.h"
#include "screenshot.h"
#include "shown_columns.h"
#include "user_input.h"
#include "window_endings.h"

#include "UMultiFiltr.h"
#include "tdtselector.h"
#include "thbx_htmlabel.h"
#include "thbx_wf.h"
#include "tmescanvas.h"
#include "tqxbandheader.h"
#include "uHBXC_FRX.h"
#include "uHBXC_dataView.h"
#include "uHBXC_export.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_EV.h"
#include "uMES_HBX.h"
#include "uMGUI.h"
#include "uMRP_D_TASK.h"
#include "uMRP_Host_Base.h"
#include "uMRP_Host_Grupa.h"
#include "uMRP_Host_SV.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <algorithm>
#include <optional>
#include <set>

namespace {

class ReportOrders : public boards::BoardsTest {
protected:
    void SetUp() override {
        BoardsTest::SetUp();
        // Order 102 with a valid EAN-13 (the fixture's code of 101 has a wrong check digit).
        static const bool ean = conn_->Exec(
            QStringLiteral("update task set id_ean = '2000000001029' where id = 102"), {});
        ASSERT_TRUE(ean);
        holder_ = std::make_unique<QWidget>();
        sel_ = new TMesMultiTimeSelector(holder_.get(), 0, 0, clWhite);
        sel_->dtSelect1->DTStart = rfix::Day(1);
        sel_->dtSelect1->DTStop = rfix::Day(30, 23, 59, 59);
        MRP_Host_B.multiDT = sel_;
    }
    void TearDown() override {
        MRP_Host_B.multiDT = nullptr;
        holder_.reset();
        BoardsTest::TearDown();
    }
    // The view built at its size and refreshed on machine 1's orders.
    static void OnMachine(TMRP_D_TASK& v) {
        v.resize(1300, 800);
        v.FormBuild();
        v.FormCommand(QStringLiteral("nrsv"), rfix::kSvA, 0);
        v.FormCommand(QStringLiteral("refresh"), 0, 0);
    }
    std::unique_ptr<QWidget> holder_;
    TMesMultiTimeSelector* sel_ = nullptr;
};

QList<int> Ids(const TMRP_D_TASK& v) {
    QList<int> ids;
    const THBXC_RowModel* rows = v.DV.DSA.Rows(1);
    for (int r = 0; rows && r < rows->rowCount(); ++r)
        ids.append(v.DV.DSA.ValueAt(1, r, QStringLiteral("ID")).toInt());
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST_F(ReportOrders, QueryBindsEveryValue) {
    struct Case {
        const char* name;
        bool group;
        QString key;
        int kind;
        int pid;
        bool marked, one;
        const char* has;
        std::vector<const char*> params;
        bool run;
    };
    const Case cases[] = {
        {"kind 0 for a machine",
         false,
         {},
         0,
         0,
         false,
         false,
         "T.status<>1)",
         {"day", "day2", "nrsv"},
         true},
        {"kind 3 takes no range",
         false,
         {},
         3,
         0,
         false,
         false,
         "and  T.status<>1",
         {"nrsv"},
         true},
        {"a group's key of integers",
         true,
         "1,2,7,50",
         2,
         0,
         false,
         false,
         "t.sv in (1,2,7,50)",
         {"day", "day2"},
         true},
        {"an empty group asks nothing", true, {}, 1, 0, false, false, "", {}, false},
        {"product and marks",
         false,
         {},
         1,
         202,
         true,
         false,
         "T.M<>0",
         {"day", "day2", "pid", "nrsv"},
         true},
        {"one record", false, {}, 0, 202, true, true, "where T.id= :id1", {"id1"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TMRP_TaskQuery q =
            TMRP_D_TASK::ListQuery(c.group, 1, c.key, c.kind, 1, 2, c.pid, c.marked, c.one, 5);
        EXPECT_EQ(q.run, c.run);
        if (!c.run)
            continue;
        EXPECT_TRUE(q.sql.contains(QLatin1String(c.has))) << q.sql.toStdString();
        ASSERT_EQ(q.params.size(), c.params.size());
        for (size_t i = 0; i < c.params.size(); ++i)
            EXPECT_EQ(q.params[i].first, QLatin1String(c.params[i]));
    }
}

TEST_F(ReportOrders, ListPerRangeKindForMachineAndGroup) {
    struct Case {
        const char* name;
        bool group;
        int kind;
        int pid;
        QList<int> ids;
    };
    const Case cases[] = {
        {"kind 0: overlapping and not finished", false, 0, 0, {101, 102}},
        {"kind 2: finished in the range", false, 2, 0, {101}},
        {"kind 3: not finished, whatever the range", false, 3, 0, {102}},
        {"group kind 0", true, 0, 0, {101, 102, 103, 104}},
        {"group kind 2: 104 ends in December", true, 2, 0, {101, 103}},
        {"group, product 202", true, 0, 202, {103, 104}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMRP_D_TASK v;
        v.FormBuild();
        v.FormCommand(c.group ? QStringLiteral("group") : QStringLiteral("nrsv"),
                      c.group ? rfix::kGroup : rfix::kSvA, 0);
        {
            const QSignalBlocker b(v.AdvOfficeComboBox1);
            v.AdvOfficeComboBox1->setCurrentIndex(c.kind);
        }
        if (c.pid != 0)
            v.MultiFiltr1->set_filtr(QStringLiteral("Tuleja"), c.pid);
        v.FormCommand(QStringLiteral("refresh"), 0, 0);
        EXPECT_EQ(Ids(v), c.ids);
        EXPECT_TRUE(v.data_ok);
    }
}

// The list is sorted by id ascending as the view writes it ("id asc"): the first click on the id
// title lists the newest order first and turns the header's mark.
TEST_F(ReportOrders, TheFirstClickOnTheIdTitleListsTheNewestFirst) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const endings::TUserIni user(dir.filePath(QStringLiteral("user.ini"))); // no kept order
    TMRP_D_TASK v;
    OnMachine(v);
    v.show();
    QApplication::processEvents();
    auto rowIds = [&v] {
        QList<int> ids;
        for (int r = 0; r < v.DV.DSA.View(1)->rowCount(); ++r)
            ids.append(v.DV.DSA.ValueAt(1, r, QStringLiteral("ID")).toInt());
        return ids;
    };
    TQXDBGrid* g = v.DV.dbgrid;
    const QHeaderView* h = g->horizontalHeader();
    const int id = v.DV.DSA.Rows(1)->FieldIndex(QStringLiteral("ID"));
    ASSERT_EQ(rowIds(), (QList<int>{101, 102}));
    ASSERT_EQ(h->sortIndicatorSection(), id);
    ASSERT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    userinput::ClickTitle(g, id);
    EXPECT_EQ(rowIds(), (QList<int>{102, 101}));
    EXPECT_EQ(h->sortIndicatorSection(), id);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(g->OrderFields(), QStringLiteral("ID DESC"));
}

// The report buttons of the summary page, as wide as the widest caption, keep room on both
// sides of every caption.
TEST_F(ReportOrders, TheSummaryPageReportButtonsLeaveRoomOnBothSides) {
    TMRP_D_TASK v;
    OnMachine(v);
    v.show();
    userinput::ClickTab(v.AdvPageControl1, v.XiButton2->parentWidget());
    QApplication::processEvents();
    for (QPushButton* b : {v.XiButton2, v.XiButton3, v.XiButton_rproduct, v.XiButton_aproduct})
        sight::ExpectRoomOnBothSides(b, qPrintable(b->objectName()), 5);
    // The finished order's summary: each label drawn apart from its value, the values one
    // column 100 px from the start of their lines.
    ASSERT_FALSE(v.HTMLabel1->HTML().isEmpty()) << "a finished order is selected";
    const std::vector<wcheck::TDrawnText> drawn =
        wcheck::DrawnBy(wcheck::Drawing(*v.HTMLabel1), *v.HTMLabel1);
    int lines = 0;
    for (const char* name :
         {"Produkt brutto", "Braki", "Produkt netto", "Zamówienie", "Wykonanie"}) {
        SCOPED_TRACE(name);
        const auto label = std::find_if(drawn.begin(), drawn.end(), [&](const auto& t) {
            return t.text == QString::fromUtf8(name);
        });
        ASSERT_NE(label, drawn.end()) << "the label drawn as a text of its own";
        const auto value = std::find_if(drawn.begin(), drawn.end(), [&](const auto& t) {
            return &t != &*label && t.ink.left() > label->ink.left() &&
                   t.ink.top() < label->ink.bottom() && t.ink.bottom() > label->ink.top();
        });
        ASSERT_NE(value, drawn.end()) << "its value on its line";
        EXPECT_GT(value->ink.left(), label->ink.right() + 4) << value->text.toStdString();
        EXPECT_NEAR(value->ink.left() - label->ink.left(), 100, 3) << value->text.toStdString();
        ++lines;
    }
    EXPECT_EQ(lines, 5);
    EXPECT_TRUE(shots::Save(v, OutDir("screens"), QStringLiteral("report_buttons")));
}

// Each button over the events of the chosen order shows its own mode group.
TEST_F(ReportOrders, TheEventButtonsChooseTheirModeGroup) {
    TMRP_D_TASK v;
    OnMachine(v);
    ASSERT_TRUE(v.data_ok);
    v.show();
    userinput::ClickTab(v.AdvPageControl1, v.XiButton_ev[0]->parentWidget()); // the events
    for (int group : {3, 6, 0}) {
        userinput::ClickButton(v.XiButton_ev[size_t(group)]);
        EXPECT_EQ(v.gmode, group);
    }
}

namespace {

// Clicks the order's row in the list, in its name column.
void ClickOrder(TMRP_D_TASK& v, int id) {
    QAbstractItemView* grid = v.DV.dbgrid;
    ASSERT_TRUE(grid);
    int nameCol = -1;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == HBX.LANG->fraza(504))
            nameCol = c;
    ASSERT_GE(nameCol, 0);
    int row = -1;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (v.DV.DSA.ValueAt(1, r, QStringLiteral("ID")).toInt() == id)
            row = r;
    ASSERT_GE(row, 0) << id;
    userinput::ClickCell(grid, row, nameCol);
    ASSERT_EQ(v.DV.DSA.ID(1), id);
}

} // namespace

// Moving to another order lists only that order's notifications, whatever "EV" shows; "EV" or
// a mode-group button then lists every event of the order.
TEST_F(ReportOrders, AnotherOrderShowsItsNotificationsUntilEVOrAModeGroupAsksForAll) {
    TMRP_D_TASK v;
    OnMachine(v);
    ASSERT_TRUE(v.data_ok);
    v.show();
    QApplication::processEvents();
    // Clicks the order's row and waits for the delayed scroll to load its events.
    const auto go = [&](int id) {
        v.mes_ev->Get_Mode2(0, 0, false); // nothing listed until the delayed scroll reads
        ClickOrder(v, id);
        for (int i = 0; i < 60 && v.mes_ev->Count() == 0; ++i)
            QTest::qWait(50);
    };
    userinput::ClickTab(v.AdvPageControl1, v.XiButton_ev[0]->parentWidget());
    go(101);
    // Order 101 has three notifications and one other event.
    EXPECT_EQ(v.mes_ev->Count(), 3);
    userinput::ClickButton(v.CheckBox1);
    ASSERT_TRUE(v.CheckBox1->isChecked());
    EXPECT_EQ(v.mes_ev->Count(), 4);
    go(102);
    EXPECT_EQ(v.mes_ev->Count(), 1);
    go(101);
    EXPECT_TRUE(v.CheckBox1->isChecked());
    EXPECT_EQ(v.mes_ev->Count(), 3) << "the box still checked, only the notifications";
    userinput::ClickButton(v.XiButton_ev[0]); // "ALL"
    EXPECT_EQ(v.mes_ev->Count(), 4);
    go(102);
    userinput::ClickButton(v.CheckBox1); // cleared: the notifications again
    EXPECT_EQ(v.mes_ev->Count(), 1);
}

// The product chip's pick button narrows the list to the current row's product; its clear
// button lifts the filter.
TEST_F(ReportOrders, TheProductChipTakesTheRowsProductAndItsClearButtonLiftsIt) {
    TMRP_D_TASK v;
    v.resize(1300, 800);
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), rfix::kGroup, 0);
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    v.show();
    QApplication::processEvents();
    ASSERT_EQ(Ids(v), (QList<int>{101, 102, 103, 104}));
    ClickOrder(v, 103);
    userinput::ClickButton(v.MultiFiltr1->Fbutton1);
    EXPECT_EQ(v.MultiFiltr1->idd, 202);
    EXPECT_EQ(Ids(v), (QList<int>{103, 104}));
    userinput::ClickButton(v.MultiFiltr1->Fbutton2);
    EXPECT_EQ(v.MultiFiltr1->idd, 0);
    EXPECT_EQ(Ids(v), (QList<int>{101, 102, 103, 104}));
}

// The machine number's column ("sv", its key a lower-case "h" that hides nothing) shows at its
// width beside the mark, for a machine and for a group.
TEST_F(ReportOrders, TheListShowsTheMachineNumber) {
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "group" : "machine");
        TMRP_D_TASK v;
        v.resize(1300, 800);
        v.FormBuild();
        v.FormCommand(group ? QStringLiteral("group") : QStringLiteral("nrsv"),
                      group ? rfix::kGroup : rfix::kSvA, 0);
        v.FormCommand(QStringLiteral("refresh"), 0, 0);
        v.show();
        QApplication::processEvents();
        ASSERT_FALSE(Ids(v).isEmpty());
        const std::vector<shown::Column> cols = shown::Columns(v.DV.dbgrid);
        const auto sv = std::find_if(cols.begin(), cols.end(), [](const shown::Column& c) {
            return c.caption == QLatin1String("sv");
        });
        ASSERT_NE(sv, cols.end());
        EXPECT_EQ(sv->width, 40);
        ASSERT_NE(sv, cols.begin());
        EXPECT_EQ(std::prev(sv)->caption, QStringLiteral("M"));
        EXPECT_TRUE(shots::Save(v, OutDir("screens"),
                                group ? QStringLiteral("group_sv") : QStringLiteral("machine_sv")));
    }
}

TEST_F(ReportOrders, SearchesMarksDetailsAndAnEmptyGroup) {
    TMRP_D_TASK v;
    OnMachine(v);
    ASSERT_EQ(Ids(v), (QList<int>{101, 102}));
    // A machine host shows no machine column.
    const int sSV = v.DV.DSA.Rows(1)->FieldIndex(QStringLiteral("SSV"));
    ASSERT_GE(sSV, 0);
    EXPECT_TRUE(v.DV.dbgrid->isColumnHidden(sSV));
    // A text that is no valid EAN-13 (the stored code of 101 included) never reaches the
    // database; a valid code nobody has finds nothing.
    for (const char* code : {"2000000001011", "2000000001012", "20000000010x9"}) {
        v.askBarCode = [code] { return QString::fromLatin1(code); };
        v.dv_action(15);
        EXPECT_FALSE(v.DV.id_1r_mode) << code;
    }
    v.askBarCode = [] { return QStringLiteral("2000000001029"); };
    v.dv_action(15);
    EXPECT_TRUE(v.DV.id_1r_mode);
    EXPECT_EQ(Ids(v), (QList<int>{102}));
    v.DV.HidePanel1R();
    v.askId = [] { return 100.8; };
    v.dv_action(16);
    EXPECT_EQ(Ids(v), (QList<int>{101}));
    // The finished order's details: its calculation, the OEE picture and the report buttons.
    v.ds1_record_update();
    EXPECT_FALSE(v.HTMLabel1->HTML().isEmpty());
    EXPECT_TRUE(v.XiButton2->isEnabled());
    EXPECT_TRUE(v.XiButton_rproduct->isEnabled());
    EXPECT_NE(v.oee_picture.pixel(6, 6), qRgb(255, 255, 255));
    EXPECT_TRUE(shots::Save(v, OutDir("screens"), QStringLiteral("TMRP_D_TASK")));
    v.DV.HidePanel1R();
    // An empty group: no rows, every report button off.
    v.FormCommand(QStringLiteral("group"), boards::kEmptyGroup, 0);
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_TRUE(Ids(v).isEmpty());
    for (QPushButton* b : {v.XiButton2, v.XiButton3, v.XiButton_rproduct, v.XiButton_aproduct})
        EXPECT_FALSE(b->isEnabled());
}

namespace {

// The side grid's rows as "name=value".
QStringList SideRows(const TMRP_D_TASK& v) {
    QStringList out;
    const QTableWidget* g = v.DV.vgrid;
    for (int r = 0; g && r < g->rowCount(); ++r) {
        const QTableWidgetItem* n = g->item(r, 0);
        const QTableWidgetItem* t = g->item(r, 1);
        out << (n ? n->text() : QString()) + u'=' + (t ? t->text() : QString());
    }
    return out;
}

} // namespace

TEST_F(ReportOrders, TheSideGridHoldsTheOrdersNameAndParameterRows) {
    TMRP_D_TASK v;
    OnMachine(v);
    v.askId = [] { return 101; };
    v.dv_action(16);
    ASSERT_EQ(Ids(v), (QList<int>{101}));
    v.ds1_record_update();
    const QStringList rows = SideRows(v);
    // Name, id, product, status, start and who added it; then the finished order's figures;
    // then the parameters model 1 asks for (its optimal multiplicity).
    for (const QString& row :
         {slang(504) + QStringLiteral("=<b>ZL-101</b>"), QStringLiteral("  ID=101"),
          QStringLiteral("  ") + slang(414) + QString::fromUtf8("=<b>Wałek</b>"),
          QStringLiteral("  ") + slang(414) + QStringLiteral(" ID=201"),
          QStringLiteral("Status=<b>") + v.DV.DSA.FBN(1, QStringLiteral("SSTATUS")) +
              QStringLiteral("</b>"),
          slang(138) + u'=' + v.DV.DSA.FBNDateTime(1, QStringLiteral("TBEGIN")),
          slang(553) + QStringLiteral("=<b>Kowalski Jan</b>"),
          QStringLiteral(" ") + slang(307) + QStringLiteral("=24000"),
          slang(428) + QStringLiteral("=") + v.DV.DSA.FBN(1, QStringLiteral("OPT_KR"))})
        EXPECT_TRUE(rows.contains(row)) << row.toStdString() << "\n"
                                        << rows.join(u'\n').toStdString();
    EXPECT_LT(rows.indexOf(QStringLiteral("  ID=101")),
              rows.indexOf(slang(553) + QStringLiteral("=<b>Kowalski Jan</b>")));
    EXPECT_LT(
        rows.indexOf(QStringLiteral(" ") + slang(307) + QStringLiteral("=24000")),
        rows.indexOf(slang(428) + QStringLiteral("=") + v.DV.DSA.FBN(1, QStringLiteral("OPT_KR"))));
    v.DV.HidePanel1R();

    // A name with markup reaches the grid's HTML as text.
    v.FormCommand(QStringLiteral("nrsv"), rfix::kSvC, 0);
    {
        const QSignalBlocker b(v.AdvOfficeComboBox1);
        v.AdvOfficeComboBox1->setCurrentIndex(3);
    }
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    ASSERT_EQ(Ids(v), (QList<int>{105}));
    v.ds1_record_update();
    EXPECT_TRUE(SideRows(v).contains(
        slang(504) + QStringLiteral("=<b>&lt;b&gt;&quot;A/[x]&quot;&lt;/b&gt;</b>")))
        << SideRows(v).join(u'\n').toStdString();
}

// The register of a group's orders as printed: its title, the moment of printing and the
// footer, the print columns' headers, every order's name, machine and product, and none of
// the columns that are not printed.
TEST_F(ReportOrders, ThePrintedRegisterHoldsTheOrdersShown) {
    if (!rpdf::HavePoppler())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    MES_FillPhraseLists(); // the order status texts, as the program's start fills them
    const QString footer = masterCFG.stopka;
    masterCFG.stopka = QString::fromUtf8("Stopka zakładowa");
    TMRP_D_TASK v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), rfix::kGroup, 0);
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    ASSERT_EQ(Ids(v), (QList<int>{101, 102, 103, 104}));
    THBX_FRX_SP& sp = FR_Simple_PrintRef();
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_D_TASK_print"));
    QFile::remove(pdf);
    int previews = 0;
    sp.PreviewWindow = [&](const vrep::TPreparedReport& r) {
        ++previews;
        EXPECT_TRUE(rpdf::SaveReportPdf(r, QStringLiteral("TMRP_D_TASK_print")));
    };
    v.FormCommand(QStringLiteral("print"), 0, 0);
    sp.PreviewWindow = nullptr;
    masterCFG.stopka = footer;
    ASSERT_EQ(previews, 1);
    std::set<QString> words;
    for (const rpdf::TPage& page : rpdf::Words(pdf))
        for (const rpdf::TWord& w : page.words)
            words.insert(w.text);
    ASSERT_FALSE(words.empty());
    const QString printed =
        plat::ToQDateTime(plat::Clock().Now()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QStringList want = {QStringLiteral("Rejestr"), QString::fromUtf8("zleceń"),
                        QStringLiteral("Stopka"), QString::fromUtf8("zakładowa")};
    want << printed.split(u' ');
    for (const QString& header :
         {slangf(QStringLiteral("Maszyna^L310")), slangf(QStringLiteral("Zlecenie^L504")),
          QStringLiteral("Status")})
        want << header.split(u' ');
    want << QStringLiteral("ZL-101") << QStringLiteral("ZL-102") << QStringLiteral("ZL-103")
         << QStringLiteral("ZL-104") << QString::fromUtf8("Wałek") << QStringLiteral("Tuleja");
    want << slang(575).split(u' ') << slang(576).split(u' '); // started, finished
    // Order 101's begin and end, date and time of day.
    for (TDateTime t : {rfix::Day(1), rfix::Day(10, 23, 59, 58)})
        want << plat::ToQDateTime(t).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).split(u' ');
    for (int sv : {rfix::kSvA, rfix::kSvB})
        want << cfg_sv[size_t(sv)].nazwa.split(u' ');
    for (const QString& w : want)
        EXPECT_TRUE(words.count(w)) << w.toStdString();
    // The tool and the one who added the order are listed, not printed.
    for (const char* caption : {"Narzędzie^L511", "Dodał^L553"})
        EXPECT_FALSE(words.count(slangf(QString::fromUtf8(caption)))) << caption;
    EXPECT_FALSE(words.count(QStringLiteral("Kowalski"))) << "the operator column";
}

TEST_F(ReportOrders, EveryEndingOfTheHostKeepsTheListsSettingsAndThePanelHeight) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    MRP_InstallOrderViews();
    const auto uninstall = qScopeGuard([] { MRP_UninstallOrderViews(); });
    const QString sec = QStringLiteral("rp_d_task");
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<TMRP_Host>&)> end;
    } const cases[] = {
        {"Esc", [](std::unique_ptr<TMRP_Host>& h) { endings::Esc(*h); }},
        {"the title bar", [](std::unique_ptr<TMRP_Host>& h) { endings::TitleBarClose(*h); }},
        {"the host freed while open", [](std::unique_ptr<TMRP_Host>& h) { h.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last session left the list sorted by the order's name, last first.
        const QString last = dir.filePath(QStringLiteral("last%1.ini").arg(++n));
        std::optional<endings::TUserIni> user(std::in_place, last);
        HBX.CFG->A.AppLIniFile->WriteString(sec, QStringLiteral("order"),
                                            QStringLiteral("NAME DESC"));
        std::unique_ptr<TMRP_Host> h = std::make_unique<TMRP_Host_SV>();
        h->SetField(QStringLiteral("nrsv"), rfix::kSvA);
        h->BuildForm();
        h->resize(1400, 900);
        h->show();
        QApplication::processEvents();
        int page = -1;
        TMRP_D_TASK* v = nullptr;
        for (int i = 0; i < h->PGC->count() && !v; ++i)
            if ((v = dynamic_cast<TMRP_D_TASK*>(THBX_WF::FormOfSheet(h->PGC->widget(i)))))
                page = i;
        ASSERT_TRUE(v);
        QTabBar* tabs = h->PGC->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        QApplication::processEvents();
        ASSERT_EQ(h->PGC->currentIndex(), page);
        ASSERT_EQ(v->DV.dbgrid->OrderFields(), QStringLiteral("NAME DESC"));
        // This session: the columns sized to the list, the second find column with a text,
        // the lower panel 40 px taller.
        QTest::mouseClick(v->DV.fbutton_autosize, Qt::LeftButton);
        QTest::keyClick(v->DV.ffb_find_combobox, Qt::Key_Down);
        QTest::mouseClick(v->DV.ffb_find_edit, Qt::LeftButton);
        QTest::keyClicks(v->DV.ffb_find_edit, QStringLiteral("ZL"));
        QSplitterHandle* grip = v->Splitter1->handle(1);
        const int before = v->Panel_down->height();
        const QPoint at = grip->rect().center();
        QTest::mousePress(grip, Qt::LeftButton, {}, at);
        QTest::mouseMove(grip, at - QPoint(0, 40));
        QTest::mouseRelease(grip, Qt::LeftButton, {}, grip->rect().center());
        const int panel = v->Panel_down->height();
        ASSERT_EQ(panel, before + 40);
        ASSERT_EQ(v->DV.ffb_find_combobox->currentIndex(), 1);
        ASSERT_TRUE(v->DV.autosize_state);
        // What the ending keeps goes to a file of its own.
        const QString file = dir.filePath(QStringLiteral("user%1.ini").arg(n));
        user.reset();
        user.emplace(file);
        c.end(h);
        QApplication::processEvents();
        // Read back from the file, as the next opening reads it.
        const TIniFile ini(file);
        EXPECT_EQ(ini.ReadString(sec, QStringLiteral("order"), QString()),
                  QStringLiteral("NAME DESC"));
        EXPECT_TRUE(ini.ReadBool(sec, QStringLiteral("autosize_b"), false));
        EXPECT_EQ(ini.ReadInteger(sec, QStringLiteral("findcb"), -1), 1);
        EXPECT_EQ(ini.ReadString(sec, QStringLiteral("findtxt"), QString()), QStringLiteral("ZL"));
        EXPECT_EQ(ini.ReadInteger(sec, QStringLiteral("panel_gd"), -1), panel);
    }
}

namespace {

// The orders view on its page of a group's report host, as the client opens it: the host of
// group 1 built and shown, the page's tab clicked.
struct TOrdersPage {
    std::unique_ptr<TMRP_Host> host;
    TMRP_D_TASK* view = nullptr;
};

void OpenOrdersPage(TOrdersPage& p) {
    p.host = std::make_unique<TMRP_Host_Grupa>();
    p.host->SetField(QStringLiteral("grupa_nr"), rfix::kGroup);
    p.host->BuildForm();
    p.host->resize(1400, 900);
    p.host->show();
    QApplication::processEvents();
    int page = -1;
    for (int i = 0; i < p.host->PGC->count() && !p.view; ++i)
        if ((p.view = dynamic_cast<TMRP_D_TASK*>(THBX_WF::FormOfSheet(p.host->PGC->widget(i)))))
            page = i;
    ASSERT_TRUE(p.view);
    QTabBar* tabs = p.host->PGC->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    QApplication::processEvents();
    ASSERT_EQ(p.host->PGC->currentIndex(), page);
    ASSERT_FALSE(Ids(*p.view).isEmpty());
}

TQXBandHeader* BandHeader(const TMRP_D_TASK& v) {
    return dynamic_cast<TQXBandHeader*>(v.DV.dbgrid->horizontalHeader());
}

int Section(const TMRP_D_TASK& v, const char* field) {
    return v.DV.DSA.Rows(1)->FieldIndex(QLatin1String(field));
}

// The summary's own columns, left to right.
constexpr const char* kSummary[] = {"wykonano", "braki", "oee", "oeed", "oeew", "oeej"};

// Where the header shows the summary's sections together: from the left of the first to the
// right of the last, in the upper row.
QRect SummarySpan(const TMRP_D_TASK& v, int rowHeight) {
    const QHeaderView* h = v.DV.dbgrid->horizontalHeader();
    const int first = Section(v, kSummary[0]), last = Section(v, kSummary[5]);
    const int left = h->sectionViewportPosition(first);
    return QRect(left, 0, h->sectionViewportPosition(last) + h->sectionSize(last) - left,
                 rowHeight);
}

// The one band of the header: the summary's title over its six sections, where they are now.
void ExpectSummaryBand(const TMRP_D_TASK& v) {
    const TQXBandHeader* h = BandHeader(v);
    ASSERT_TRUE(h);
    const std::vector<TQXBand> bands = h->Bands();
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].caption, slangf(QString::fromUtf8("Podsumowanie zakończonych zleceń^L554")));
    std::vector<int> under;
    for (const char* f : kSummary)
        under.push_back(Section(v, f));
    EXPECT_EQ(bands[0].sections, under);
    // Two rows: the band over the sections' own titles.
    ASSERT_GT(h->BandHeight(), 0);
    EXPECT_EQ(h->height(), 2 * h->BandHeight());
    EXPECT_EQ(h->BandRect(bands[0]), SummarySpan(v, h->BandHeight()));
}

} // namespace

// Every column at the width its Part gives; the summary's heading stands over its six columns
// and, shut with the grid's collapse button, is the one 300 px column in their place.
TEST_F(ReportOrders, TheColumnsShowAtTheirWidthsAndTheSummaryUnderItsHeading) {
    MRP_InstallOrderViews();
    const auto uninstall = qScopeGuard([] { MRP_UninstallOrderViews(); });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const endings::TUserIni user(dir.filePath(QStringLiteral("user.ini"))); // no kept widths
    TOrdersPage p;
    OpenOrdersPage(p);
    if (HasFatalFailure())
        return;
    const TMRP_D_TASK& v = *p.view;
    const QString summary = slangf(QString::fromUtf8("Podsumowanie zakończonych zleceń^L554"));
    struct Row {
        QString caption;
        int width;
        bool inSummary; // under the heading while it is open
    };
    // "M" is the mark column, which the Part gives no width: a boolean column is 30 px.
    const std::vector<Row> part = {
        {QStringLiteral("id"), 50, false},
        {QStringLiteral("M"), 30, false},
        {QStringLiteral("sv"), 40, false},
        {slangf(QStringLiteral("Maszyna^L310")), 140, false},
        {QStringLiteral("Status"), 80, false},
        {slangf(QString::fromUtf8("Początek^L138")), 75, false},
        {slangf(QStringLiteral("Koniec^L139")), 75, false},
        {slangf(QStringLiteral("Zlecenie^L504")), 180, false},
        {slangf(QStringLiteral("Produkt^L414")), 180, false},
        {slangf(QString::fromUtf8("Narzędzie^L511")), 120, false},
        {slangf(QString::fromUtf8("Dodał^L553")), 180, false},
        {slangf(QStringLiteral("Produkt^L291")), 60, true},
        {slangf(QStringLiteral("Braki^L315")), 50, true},
        {slangf(QStringLiteral("OEE^L250")), 60, true},
        {slangf(QStringLiteral("OEE D^L247")), 60, true},
        {slangf(QStringLiteral("OEE W^L248")), 60, true},
        {slangf(QStringLiteral("OEE J^L249")), 60, true},
    };
    std::vector<shown::Column> open, shut;
    for (const Row& r : part) {
        open.push_back({r.caption, r.width});
        if (!r.inSummary)
            shut.push_back({r.caption, r.width});
    }
    shut.push_back({summary, 300});
    TQXDBGrid* g = v.DV.dbgrid;
    EXPECT_EQ(shown::Columns(g), open);
    ExpectSummaryBand(v);
    EXPECT_TRUE(shots::Save(*p.host, OutDir("screens"), QStringLiteral("orders_summary_open")));

    ASSERT_TRUE(v.DV.fbutton_collaps);
    userinput::ClickButton(v.DV.fbutton_collaps);
    QApplication::processEvents();
    EXPECT_EQ(shown::Columns(g), shut);
    EXPECT_TRUE(BandHeader(v)->Bands().empty());
    EXPECT_EQ(BandHeader(v)->BandHeight(), 0);
    EXPECT_LT(g->horizontalHeader()->height(), 2 * g->fontMetrics().height());
    EXPECT_TRUE(shots::Save(*p.host, OutDir("screens"), QStringLiteral("orders_summary_shut")));
    // A reload keeps it shut; the button opens it again.
    userinput::ClickButton(v.DV.fbutton_action_refresh);
    EXPECT_EQ(shown::Columns(g), shut);
    userinput::ClickButton(v.DV.fbutton_collaps);
    QApplication::processEvents();
    EXPECT_EQ(shown::Columns(g), open);
    ExpectSummaryBand(v);

    // "Zlecenie" dragged from 180 to 250: the width stays after "Odśwież" and at the next
    // opening of the orders page.
    const QString zlecenie = slangf(QStringLiteral("Zlecenie^L504"));
    const auto widthOf = [](const TQXDBGrid* grid, const QString& caption) {
        for (const shown::Column& c : shown::Columns(grid))
            if (c.caption == caption)
                return c.width;
        return -1;
    };
    userinput::DragColumnBorder(g, Section(v, "name"), 70);
    QApplication::processEvents();
    ASSERT_EQ(widthOf(g, zlecenie), 250);
    userinput::ClickButton(v.DV.fbutton_action_refresh);
    EXPECT_EQ(widthOf(g, zlecenie), 250);
    std::vector<shown::Column> dragged = open;
    for (shown::Column& c : dragged)
        if (c.caption == zlecenie)
            c.width = 250;
    EXPECT_EQ(shown::Columns(g), dragged);
    p.host->close();
    p.host.reset();
    TOrdersPage again;
    OpenOrdersPage(again);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(shown::Columns(again.view->DV.dbgrid), dragged);
}

// The heading follows its columns: a border dragged with the mouse widens or moves it, a
// scroll carries it along; it is drawn as one title over the columns' own.
TEST_F(ReportOrders, TheSummaryHeadingFollowsItsColumnsAsTheyAreScrolledAndResized) {
    MRP_InstallOrderViews();
    const auto uninstall = qScopeGuard([] { MRP_UninstallOrderViews(); });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const endings::TUserIni user(dir.filePath(QStringLiteral("user.ini")));
    TOrdersPage p;
    OpenOrdersPage(p);
    if (HasFatalFailure())
        return;
    TMRP_D_TASK& v = *p.view;
    TQXBandHeader* h = BandHeader(v);
    ASSERT_TRUE(h);
    ExpectSummaryBand(v);
    const int row = h->BandHeight();
    const auto band = [h] { return h->BandRect(h->Bands().front()); };

    // The summary stands right of what the list shows first: clicks on the scroll bar's groove
    // right of its handle scroll the list to the right, the band with it, until it is in view.
    QScrollBar* sb = v.DV.dbgrid->horizontalScrollBar();
    ASSERT_TRUE(sb->isVisible());
    ASSERT_EQ(sb->value(), 0);
    ASSERT_GT(band().right(), h->viewport()->width());
    for (int i = 0; i < 10 && band().right() >= h->viewport()->width(); ++i) {
        SCOPED_TRACE(i);
        const QRect before = band();
        const int value = sb->value();
        QTest::mouseClick(sb, Qt::LeftButton, {}, QPoint(sb->width() - 30, sb->height() / 2));
        QApplication::processEvents();
        ASSERT_GT(sb->value(), value);
        EXPECT_LT(band().left(), before.left());
        EXPECT_EQ(band().width(), before.width());
        ExpectSummaryBand(v);
    }
    ASSERT_TRUE(h->viewport()->rect().contains(band()));

    // What the header shows: the band's background across the inner borders of the upper row,
    // the columns' borders in the lower one, and the caption's strokes in the band.
    const QImage shot = h->viewport()->grab().toImage();
    const QColor title(0xDF, 0xE0, 0xCE), line(0xC0, 0xC0, 0xC0);
    for (const char* f : {"wykonano", "braki", "oee", "oeed", "oeew"}) {
        SCOPED_TRACE(f);
        const int border =
            h->sectionViewportPosition(Section(v, f)) + h->sectionSize(Section(v, f)) - 1;
        EXPECT_EQ(shot.pixelColor(border, 2), title);
        EXPECT_EQ(shot.pixelColor(border, row + row / 2), line);
    }
    EXPECT_EQ(shot.pixelColor(band().right(), 2), line); // the band's own right edge
    int strokes = 0;
    for (int x = band().left(); x <= band().right(); ++x)
        for (int y = 0; y < row; ++y)
            strokes += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(strokes, 50) << "no caption drawn in the band";
    EXPECT_TRUE(shots::Save(v, OutDir("screens"), QStringLiteral("summary_heading")));

    // A border dragged in the lower row, as a person drags it. Where the band lies is read
    // in the header's whole width (a narrower list scrolls back).
    const auto drag = [&](const char* field, int dx) {
        const int s = Section(v, field);
        const QPoint at(h->sectionViewportPosition(s) + h->sectionSize(s) - 1, row + row / 2);
        QTest::mousePress(h->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseMove(h->viewport(), at + QPoint(dx / 2, 0));
        QTest::mouseMove(h->viewport(), at + QPoint(dx, 0));
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, at + QPoint(dx, 0));
        QApplication::processEvents();
    };
    struct Case {
        const char* field;
        int dx, left, width; // the band's change
    } const cases[] = {
        {"wykonano", 40, 0, 40},   // one of its columns: wider
        {"oeej", 25, 0, 25},       // its last column: wider to the right
        {"operator", -30, -30, 0}, // the column before it: moved left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const QRect before = band().translated(h->offset(), 0);
        const int size = h->sectionSize(Section(v, c.field));
        drag(c.field, c.dx);
        ASSERT_EQ(h->sectionSize(Section(v, c.field)), size + c.dx);
        const QRect after = band().translated(h->offset(), 0);
        EXPECT_EQ(after.left(), before.left() + c.left);
        EXPECT_EQ(after.width(), before.width() + c.width);
        ExpectSummaryBand(v);
    }
}

// The heading is no column of the register or of the export: both keep the columns they had.
TEST_F(ReportOrders, TheSummaryHeadingIsNeitherPrintedNorExported) {
    MRP_InstallOrderViews();
    const auto uninstall = qScopeGuard([] { MRP_UninstallOrderViews(); });
    TOrdersPage p;
    OpenOrdersPage(p);
    if (HasFatalFailure())
        return;
    THBX_FRX_SP& sp = FR_Simple_PrintRef();
    QStringList printed;
    sp.PreviewWindow = [&](const vrep::TPreparedReport&) {
        for (int i = 1; i <= sp.ccount; ++i)
            printed << sp.cc[size_t(i)].field;
    };
    userinput::ClickButton(p.host->XiButton_print);
    sp.PreviewWindow = nullptr;
    EXPECT_EQ(printed, (QStringList{"sSV", "sStatus", "tbegin", "tend", "name", "product"}));

    QStringList exported;
    THBX_Exporter::InstallWindow([&](THBX_Exporter& e) {
        for (int i = 0; i < e.c_fields; ++i)
            exported << e.f[size_t(i)].field;
    });
    userinput::ClickButton(p.host->XiButton_export);
    THBX_Exporter::InstallWindow(nullptr);
    EXPECT_EQ(exported, (QStringList{"sSV", "sStatus", "tbegin", "tend", "name", "product",
                                     "wykonano", "braki", "oee", "oeed", "oeew", "oeej"}));
}
