// The orders view on the report fixture: the list per range kind for a machine and a group,
// the product filter, marks, the bar-code and id searches (one-record mode), an empty group,
// the selected order's details and report buttons, the printed register read back from its
// PDF, a screenshot, and the list's settings and the lower panel's height kept however the
// report host ends.

#include "boards_test.h"
#include "report_pdf_check.h"
#include "screenshot.h"
#include "shown_columns.h"
#include "user_input.h"
#include "window_endings.h"

#include "UMultiFiltr.h"
#include "tdtselector.h"
#include "thbx_wf.h"
#include "tmescanvas.h"
#include "uHBXC_FRX.h"
#include "uHBXC_dataView.h"
#include "uMES_CFG_Rec.h"
#include "uMES_HBX.h"
#include "uMGUI.h"
#include "uMRP_D_TASK.h"
#include "uMRP_Host_Base.h"
#include "uMRP_Host_SV.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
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
                                group ? QStringLiteral("group_sv")
                                      : QStringLiteral("machine_sv")));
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
    EXPECT_FALSE(v.HTMLabel1->text().isEmpty());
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
