// The group view over the live current shift of the fixture's group: the first group command
// runs at once, the host's range only makes the refresh button blink, the grid's colours, the
// sorts that keep the top row, the time formats, and the buttons enabled by the first run.

#include "button_sight.h"
#include "grid_input.h"
#include "modal_keys.h"
#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"
#include "user_input.h"

#include "test_dialog.h"
#include "thbx_stringgrid.h"
#include "thbx_vcl_ui.h"
#include "thbxc_preview.h"
#include "tpreviewcontroller.h"
#include "treport_render.h"
#include "tsvgrupa.h"
#include "uHBXC_export.h"
#include "uHBX_CORE.h"
#include "uMES_FacadeLog.h"
#include "uMES_SVARRAY.h"
#include "uMES_TCP_klient.h"
#include "uMRP_D_Grupa.h"
#include "uMRP_D_Grupa2.h"
#include "uMRP_D_GrupaUR.h"
#include "uMRP_S_SETUP_Grupa.h"
#include "uMRP_S_SVList.h"
#include "uMRP_S_UR_Grupa.h"
#include "uMRP_Views.h"
#include "uMRP_Windows.h"

#include <algorithm>
#include <deque>

#include <QtCore/QScopeGuard>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableWidget>

using namespace rfix;
using namespace grcol;

namespace {

// Runs three group views over four seeded machines and checks their grids, sorts, time formats,
// reports, exports, menus and layout. SetUp writes counters and OEE figures into the global SVA
// entries; a test then calls FormBuild, sends the "group" command, which makes the view run over
// those figures, and reads the result from the grid, a PDF or a recording hook. Guard().Runs()
// tells a new run from a mere refill of the last one. Dialog, export and modal hooks are global,
// so a test that installs one takes it out again before the locals it captured go away.
class GroupViews : public ReportsTest {
protected:
    // Seeds four machines with figures that differ in OEE and failure time, so each sort has just
    // one right order. SVA is global and outlives the fixture object, hence the matching cleanup
    // in TearDown.
    void SetUp() override {
        ReportsTest::SetUp();
        // Members 1, 2, 7, 50: OEE 100, 0 (inactive), 55, 70, each the product of its
        // availability, performance and quality, the quality that of its product and defects.
        const struct {
            int sv;
            // Three percentages whose product divided by 10000 gives the OEE, again in percent: 80
            // * 68.75 * 100 / 10000 = 55 for machine 7, and 87.5 * 100 * 80 / 10000 = 70 for
            // machine 50.
            float d, w, j;
            double product;
            // Pieces out of product: machine 50 has 100 of 500, so 400 good ones and the 80
            // percent quality seeded beside it.
            float defects;
            // Seconds for times[5] and times[6]. The first is the failure time: 600, 0, 60 and
            // 1200 for the four members, 1860 together, which the SUM rows and the failure sorts
            // below depend on.
            int64_t t5, t6;
        } seeds[] = {{kSvA, 100, 100, 100, 1000, 0, 600, 3000},
                     {kSvB, 0, 0, 0, 0, 0, 0, 0},
                     {kSvFar, 80, 68.75f, 100, 800, 0, 60, 2000},
                     {kSvBig, 87.5f, 100, 80, 500, 100, 1200, 2500}};
        for (const auto& s : seeds) {
            TSVCountersClass& cc = SVA[s.sv].CT[1];
            // Starts from empty counters, so the few fields written next are the only ones filled.
            cc.Reset();
            cc.STData.times[0] = 100;
            cc.STData.times[5] = s.t5;
            cc.STData.times[6] = s.t6;
            cc.CData.dt_d[0] = s.product;
            cc.CData.dt_s[0] = s.defects;
            // Recalc comes after the raw times and pieces are in place, since it works on what the
            // counters hold at the time of the call. A test that changes a time later has to call
            // it again.
            cc.Recalc(false);
            // The OEE record is written directly with the seeded percentages, so the expected
            // figures in the tests follow from the table above and not from a calculation over the
            // counters.
            TMesOEE& o = SVA[s.sv].OEE[1];
            o.D.Procent = s.d;
            o.W.Procent = s.w;
            o.J.Procent = s.j;
            o.OEE.AsSingle = s.d * s.w * s.j / 10000;
        }
        // Only machine 7 counts its cavity figure, so its cell shows 87.50 while the others stay
        // empty. That gives the tests both cases with one seed.
        SVA[kSvFar].OEE[1].dwe.cv_in_w = true;
        SVA[kSvFar].OEE[1].CAV.cav = 87.5f;
        SVGrupa.change(kGroup);
    }
    // Clears the fields SetUp filled, for the same four machines, then the group, and calls the
    // base class last, in the reverse order of SetUp. A field newly seeded there needs a line
    // here, or its value reaches the next test.
    void TearDown() override {
        for (int sv : {kSvA, kSvB, kSvFar, kSvBig}) {
            SVA[sv].CT[1].Reset();
            SVA[sv].OEE[1].OEE.AsSingle = 0;
            SVA[sv].OEE[1].D.Procent = 0;
            SVA[sv].OEE[1].W.Procent = 0;
            SVA[sv].OEE[1].J.Procent = 0;
            SVA[sv].OEE[1].dwe.cv_in_w = false;
            SVA[sv].OEE[1].CAV.cav = 0;
        }
        SVGrupa.Reset();
        ReportsTest::TearDown();
    }
    // Text of a cell by row and column. A cell without an item reads as an empty string, so a
    // check against "" holds for a missing item as well as for a blank one.
    static QString At(const TMRP_D_Grupa& v, int r, int c) {
        const QTableWidgetItem* it = v.sg1->item(r, c);
        return it ? it->text() : QString();
    }
    // Background colour of a cell. Unlike At it does not check for a missing item, so it may be
    // used only on cells the run has filled.
    static QColor Bg(const TMRP_D_Grupa& v, int r, int c) {
        return v.sg1->item(r, c)->background().color();
    }
};

} // namespace

// The list's export and print buttons show their pictures beside their captions.
TEST_F(GroupViews, TheExportAndPrintButtonsShowTheirPictures) {
    TMRP_D_Grupa v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    v.resize(1600, 400);
    v.show();
    // Lets the pending show, layout and paint events run, so the buttons have their final size
    // before they are measured.
    QApplication::processEvents();
    const struct {
        QPushButton* button;
        const char* caption;
        int picture;
    } cases[] = {{v.XiButton_export, "Export", 67}, {v.XiButton_print, "Print", 44}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.button->text(), QString::fromLatin1(c.caption));
        // Compares the icon pixel by pixel with the glyph of the expected number, both as images,
        // because pixmaps themselves cannot be compared by content.
        EXPECT_EQ(c.button->icon().pixmap(24).toImage(),
                  THBX_VCLWidgets::XiButtonGlyph(c.picture).toImage());
        sight::ExpectWhole(c.button, c.caption);
        // The picture drawn beside the caption: what is drawn is wider than the caption alone.
        EXPECT_GE(sight::InkBox(*c.button).width(),
                  QFontMetrics(c.button->font()).horizontalAdvance(c.button->text()) +
                      c.button->iconSize().width() / 2);
    }
    shots::Save(v, OutDir("screens"), QStringLiteral("TMRP_D_Grupa_buttons"));
}

// Checks the state before the first run, then that a single "group" command fills the grid without
// any press of the refresh button. The print and export buttons start disabled as there is nothing
// to print yet.
TEST_F(GroupViews, TheFirstGroupCommandRunsTheCurrentShift) {
    TMRP_D_Grupa v;
    v.FormBuild();
    EXPECT_EQ(v.FormCFG(), "GR");
    EXPECT_FALSE(v.XiButton_print->isEnabled());
    EXPECT_FALSE(v.XiButton_export->isEnabled());
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    EXPECT_EQ(v.Guard().Runs(), 1);
    EXPECT_EQ(v.range_mode, 1);
    EXPECT_EQ(v.RangeText(), slang(381));
    // One header row and four members. In member order rows 1 to 4 are machines 1, 2, 7 and 50,
    // which the cell checks below take for granted.
    ASSERT_EQ(v.sg1->rowCount(), 5);
    EXPECT_TRUE(v.XiButton_print->isEnabled());
    EXPECT_EQ(At(v, 0, kName), slang(310));
    EXPECT_EQ(At(v, 1, kName), "Prasa 1");
    EXPECT_EQ(Bg(v, 2, kName), QColor(192, 192, 192)); // machine 2 is inactive
    EXPECT_EQ(Bg(v, 1, kName), QColor(Qt::white));
    // The two ends of the colour scale: machine 1 has exactly 100 and machine 2 exactly 0, so a
    // comparison that leaves out its limit would show here.
    EXPECT_EQ(Bg(v, 1, kPercents), QColor(193, 255, 193)); // exactly 100
    EXPECT_EQ(Bg(v, 2, kPercents), QColor(255, 204, 204)); // exactly 0
    EXPECT_EQ(At(v, 3, kCV), "87.50%");
    EXPECT_EQ(At(v, 1, kCV), ""); // cavity does not count for machine 1
    // Column kTimeTexts + 5 holds the text of times[5]. Zero seconds give an empty cell, while 600
    // gives the formatted time with a space before it.
    EXPECT_EQ(At(v, 2, kTimeTexts + 5), "");
    EXPECT_EQ(At(v, 1, kTimeTexts + 5), QLatin1Char(' ') + myTime.SecTcDGM(600));
    v.resize(1600, 400);
    shots::Save(v, OutDir("screens"), QStringLiteral("TMRP_D_Grupa"));

    // The host's range only makes the refresh button blink.
    v.show();
    userinput::ClickButton(v.ranges[5]);
    // Choosing the range changes the mode at once, but the run counter stays at 1: the grid keeps
    // the old figures until a refresh is asked for.
    EXPECT_EQ(v.range_mode, kGdppCustomRange);
    EXPECT_EQ(v.Guard().Runs(), 1);
}

// The link lamp follows the station link every 500 ms from the first group command: lime once
// every member of the group has answered, red before.
TEST_F(GroupViews, TheLinkLampShowsWhetherEveryMemberHasAnswered) {
    TMESTCP_klient& link = TMESTCP_klient::Instance();
    const bool before = link.end_first_scan;
    // Puts the link flag back even when an ASSERT leaves the test early. The flag belongs to a
    // singleton and would otherwise carry over to later tests. As the guard is declared before the
    // view, it acts after the view has been destroyed.
    const auto back = qScopeGuard([&] { link.end_first_scan = before; });
    TMRP_D_Grupa v;
    v.FormBuild();
    v.resize(1600, 400);
    v.show();
    EXPECT_FALSE(v.Timer1.isActive());
    EXPECT_EQ(v.Shape1->size(), QSize(9, 25));
    // Reads the lamp's colour from the middle pixel of what it really paints, so the check covers
    // the drawing and not just a stored colour.
    const auto lamp = [&] {
        const QImage img = v.Shape1->grab().toImage();
        return img.pixelColor(img.width() / 2, img.height() / 2);
    };
    // The flag is set before the command, so the first tick of the timer already finds the link
    // incomplete.
    link.end_first_scan = false;
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    ASSERT_TRUE(v.Timer1.isActive());
    EXPECT_EQ(v.Timer1.interval(), 500);
    // 650 ms is longer than the 500 ms interval, so at least one tick falls into the wait. A
    // shorter wait than the interval could read the lamp before it was updated.
    QTest::qWait(650);
    EXPECT_EQ(lamp(), QColor(255, 0, 0));
    link.end_first_scan = true;
    QTest::qWait(650);
    EXPECT_EQ(lamp(), QColor(0, 255, 0));
}

// Walks through the sort box and reads back the names, with the header expected to stay in row 0
// each time. The run counter at the end shows that neither a sort nor a time format starts a new
// run.
TEST_F(GroupViews, SortsKeepTheTopRowAndTimeFormatsRefillWithoutARun) {
    TMRP_D_Grupa v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    struct Case {
        const char* name;
        // Index in this view's sort box. The three views number their sorts differently: failure
        // time is 4 here, 5 in TMRP_D_Grupa2 and 1 in TMRP_D_GrupaUR.
        int sort;
        QStringList order;
    } cases[] = {
        {"member order", 0, {"Prasa 1", "Prasa 2", "Wtryskarka 7", "Linia 50"}},
        {"best OEE", 1, {"Prasa 1", "Linia 50", "Wtryskarka 7", "Prasa 2"}},
        {"worst OEE", 2, {"Prasa 2", "Wtryskarka 7", "Linia 50", "Prasa 1"}},
        {"failure time", 4, {"Linia 50", "Prasa 1", "Wtryskarka 7", "Prasa 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.AdvOfficeComboBox1->setCurrentIndex(c.sort);
        QStringList got;
        for (int r = 1; r <= 4; ++r)
            got << At(v, r, kName);
        EXPECT_EQ(got, c.order);
        EXPECT_EQ(At(v, 0, kName), slang(310));
    }
    // Back to member order first, so that row 1 is machine 1 again with its 600 seconds when the
    // format is checked.
    v.AdvOfficeComboBox1->setCurrentIndex(0);
    // Index 2 means plain seconds in this view. The other two views have minutes at 2 and seconds
    // at 3.
    v.ComboBox1->setCurrentIndex(2);
    EXPECT_EQ(At(v, 1, kTimeTexts + 5), " 600");
    EXPECT_EQ(v.Guard().Runs(), 1);
}

// The view can be created by its class name once the install function has run. The widget is
// deleted before the uninstall, so no instance outlives its registration.
TEST_F(GroupViews, TheGroupViewIsRegisteredByItsInstallFunction) {
    MRP_InstallGroupViews();
    EXPECT_EQ(TMRP_Views::Instance().Class(QStringLiteral("TMRP_D_Grupa")).name, "TMRP_D_Grupa");
    QWidget* w = TMRP_Views::Instance().Class(QStringLiteral("TMRP_D_Grupa")).create();
    EXPECT_TRUE(dynamic_cast<TMRP_D_Grupa*>(w));
    delete w;
    MRP_UninstallGroupViews();
}

namespace {

// Answers the pop-up menus from a script and keeps the menus shown.
class TMenuAnswers : public TTestDialog {
public:
    // Item indexes to return, taken from the front, one for each menu shown. When the script runs
    // out, the menu answers -1, as if it had been closed.
    std::deque<int> answers;
    // Copies of the menu tables in the order shown. Their number also proves whether a menu opened
    // at all.
    std::vector<TTagPUPTable> menus;
    // Takes the place of the real pop-up, which would wait for the user. The table is recorded
    // before the answer is chosen, so a menu counts even if no answer is left for it.
    int TagPopUpEx(const TTagPUPTable& t, const QString&) override {
        menus.push_back(t);
        if (answers.empty())
            return -1;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
};

} // namespace

TEST_F(GroupViews, TheMemberMenuOpensThePanelTheHostAndTheTrend) {
    auto d = std::make_unique<TMenuAnswers>();
    // The unique_ptr hands the dialog over to HBX, so this plain pointer is kept for reading the
    // records. It must not be used after another dialog has been installed at the end of the test.
    TMenuAnswers* menu = d.get();
    HBX.InstallDialog(std::move(d));
    // Picks item 2, which opens the machine's host, then item 1, the separator, then closes the
    // menu. Only the first of these may reach the facade log.
    menu->answers = {2, 1, -1};
    MRP_GroupMemberMenu(kSvA);
    ASSERT_EQ(menu->menus.size(), 1u);
    // A reference into the vector, which the next menu shown may reallocate. All reads through it
    // therefore come before the next call of MRP_GroupMemberMenu.
    const TTagPUPTable& t = menu->menus[0];
    EXPECT_EQ(t.ItemNames[0], slang(406));
    EXPECT_EQ(t.ItemNames[1], "-");
    EXPECT_EQ(t.ItemNames[2], slang(701) + QStringLiteral(" Prasa 1"));
    EXPECT_EQ(t.ItemNames[3], slang(631) + QStringLiteral(" Prasa 1"));
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), "TMRP_Factory.hostSV(1)");
    // The log gathers calls, so the later menus are judged by its length staying the same.
    const size_t before = TMesFacadeLog::Instance().Calls().size();
    MRP_GroupMemberMenu(kSvA); // the separator
    MRP_GroupMemberMenu(kSvA); // closed
    EXPECT_EQ(TMesFacadeLog::Instance().Calls().size(), before);
    MRP_GroupMemberMenu(0); // no machine: no menu
    // Three menus for the three calls with machine 1; the call with 0 added none.
    EXPECT_EQ(menu->menus.size(), 3u);
    // Puts an ordinary dialog back, as the scripted one would answer the menus of later tests.
    HBX.InstallDialog(std::make_unique<THBX_Dialog>());
}

// Opens three windows by class name through MRP_Windows and notes the fields each has received by
// the time it is about to go modal. This shows that the name and value pairs are applied before
// the window is shown.
TEST_F(GroupViews, TheReportFactoryOpensTheGroupWindowsWithTheirFields) {
    MRP_InstallGroupViews();
    MRP_Windows.InstallOpener(nullptr);
    QStringList seen;
    // Called with the dialog before its modal loop starts. The casts find out which window it is,
    // and the text holds the fields under test, for example "list 1 1" for lmode 1 and group 1.
    MRP_Windows.beforeModal = [&seen](QDialog* d) {
        if (auto* l = dynamic_cast<TMRP_S_SVList*>(d))
            seen << QStringLiteral("list %1 %2").arg(l->lmode).arg(l->nr_grupy);
        else if (auto* u = dynamic_cast<TMRP_S_UR_Grupa*>(d))
            seen << QStringLiteral("ur %1").arg(u->grupa_nr);
        else if (auto* s = dynamic_cast<TMRP_S_SETUP_Grupa*>(d))
            seen << QStringLiteral("setup %1").arg(s->grupa_nr);
        // Closes the window with Esc as soon as it appears. Without it Show would stay in the
        // modal loop and the test would hang.
        modalkeys::EscWhenShown(d);
    };
    const auto open = [](const char* w, std::vector<std::pair<QString, QVariant>> fields) {
        TMRP_Open o;
        o.window = QLatin1String(w);
        o.fields = std::move(fields);
        MRP_Windows.Show(o);
    };
    open("TMRP_S_SVList", {{QStringLiteral("lmode"), 1}, {QStringLiteral("nr_grupy"), kGroup}});
    open("TMRP_S_UR_Grupa", {{QStringLiteral("grupa_nr"), kGroup}});
    open("TMRP_S_SETUP_Grupa", {{QStringLiteral("grupa_nr"), kGroup}});
    EXPECT_EQ(seen, (QStringList{"list 1 1", "ur 1", "setup 1"}));
    // The hook holds a reference to the local list, so it is removed before the function ends.
    MRP_Windows.beforeModal = nullptr;
    MRP_UninstallGroupViews();
    EXPECT_FALSE(MRP_Windows.IsRegistered(QStringLiteral("TMRP_S_SVList")));
}

TEST_F(GroupViews, TheExportFollowsTheSortOfTheGrid) {
    TMRP_D_Grupa v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    v.AdvOfficeComboBox1->setCurrentIndex(1); // best OEE first
    QStringList labels, names;
    // Takes the place of the export window and reads the prepared data instead. Only the first
    // c_fields entries of the field table are read, so c_fields and not the table's size gives the
    // number of columns.
    THBX_Exporter::InstallWindow([&](THBX_Exporter& ex) {
        for (int i = 0; i < ex.c_fields; ++i)
            labels << ex.f[size_t(i)].flabel;
        for (int r = 0; r < ex.DS.rowCount(); ++r)
            names << ex.DS.value(r, QStringLiteral("maszyna")).toString();
    });
    v.show();
    userinput::ClickButton(v.XiButton_export);
    THBX_Exporter::InstallWindow(nullptr);
    // The rows follow the OEE values 100, 70, 55 and 0, as the grid does after the sort, and not
    // the member order.
    EXPECT_EQ(names, (QStringList{"Prasa 1", "Linia 50", "Wtryskarka 7", "Prasa 2"}));
    // Checked with ASSERT because the fixed indexes below, up to 20, would run past the end of a
    // shorter list.
    ASSERT_EQ(labels.size(), 21);
    EXPECT_EQ(labels[0], "Maszyna");
    EXPECT_EQ(labels[13], "PU");
    EXPECT_EQ(labels[17], "Mp+Tn");
    EXPECT_EQ(labels[20], "kWh");
}

// Prepares the summary report, saves it as a PDF and searches the extracted text. The saving, the
// page count and the screenshot are checked before the skip, so they count even where pdftotext is
// not installed.
TEST_F(GroupViews, TheSummaryReportShowsTheGroupsOEEOfAllAndOfActiveMembers) {
    TMRP_D_Grupa v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    const vrep::TPreparedReport p = v.report_d.Prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_D_Grupa"));
    ASSERT_TRUE(rpdf::SaveReportPdf(p, QStringLiteral("TMRP_D_Grupa"), v.dgpp.r_name));
    v.resize(900, 1040);
    v.show();
    userinput::ClickTab(v.PageControl1, v.PageControl1->widget(1));
    shots::Save(v, OutDir("screens"), QStringLiteral("TMRP_D_Grupa_summary"));
    bool missing = false;
    const QString text = PdfText(pdf, &missing);
    if (missing)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_FALSE(text.isEmpty()) << pdf.toStdString();
    // The live range is named after itself.
    for (const QString& s : {QStringLiteral("Raport sumaryczny dla grupy Hala A"), slang(381),
                             slang(291), slang(327), QStringLiteral("Efektywna praca")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    // The group's product and defects: 1000 + 800 + 500 pieces, 100 of them defects.
    EXPECT_TRUE(text.contains(QStringLiteral("2 300"))) << text.toStdString();
    // 100 defects of 2300 pieces are 4.348 percent, shown as 4.35. The share comes from the sums;
    // the members' own shares, 0, 0 and 20 percent, play no part in it.
    EXPECT_TRUE(text.contains(QStringLiteral("4.35%"))) << text.toStdString();
    // The OEE of all four members (their averages), then of the three active ones: the box
    // and the decomposition read the same members.
    const struct {
        const char* name;
        QStringList figures;
    } panels[] = {
        {"all members", {"OEE: 56.25%", "D:66.9%", "W:67.2%", "J:70.0%", slang(573) + "4"}},
        {"active members", {"OEE: 75.00%", "D:89.2%", "W:89.6%", "J:93.3%", slang(573) + "3"}},
    };
    qsizetype after = 0, next = 0;
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.name);
        // The second panel is searched only from the furthest figure of the first, so a match in
        // the first panel cannot stand in for one in the second. Within a panel the figures may
        // come in any order.
        after = next;
        for (const QString& f : panel.figures) {
            const qsizetype at = text.indexOf(f, after);
            EXPECT_GE(at, 0) << f.toStdString() << "\n" << text.toStdString();
            next = std::max(next, at);
        }
    }
}

// The summary tab prints and saves through its preview toolbar; the host's "print" prints what
// the tab shown holds, "export" exports the list, and neither acts before the first run.
TEST_F(GroupViews, TheSummaryTabPrintsThroughItsPreviewToolbar) {
    TMRP_D_Grupa v;
    v.FormBuild();
    int printed = 0, lists = 0, exports = 0;
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_D_Grupa_summary"));
    // Replaces the printer dialog: it counts the request, prints into a PDF and returns true, as
    // if the user had agreed.
    v.frxPreview1->AskPrint = [&](QPrinter& printer) {
        ++printed;
        rpdf::PrintToPdf(printer, pdf);
        return true;
    };
    // The list tab's print goes to a preview window instead of the printer, so its own counter
    // shows which way a "print" command took.
    v.PreviewWindow = [&](const vrep::TPreparedReport&) { ++lists; };
    THBX_Exporter::InstallWindow([&](THBX_Exporter&) { ++exports; });
    v.show();
    // The summary tab stays in front for the first "print" after the run, so that command has to
    // raise printed and leave lists at 0. After the change to tab 0 the same command raises lists.
    userinput::ClickTab(v.PageControl1, v.PageControl1->widget(1));
    v.FormCommand(QStringLiteral("print"), 0, 0);
    v.FormCommand(QStringLiteral("export"), 0, 0);
    // One sum covers the three counters, as any action before the first run is wrong.
    EXPECT_EQ(printed + lists + exports, 0) << "nothing to print before the first run";

    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    EXPECT_EQ(v.pvc->Buttons().size(), 10);
    v.FormCommand(QStringLiteral("print"), 0, 0);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(lists, 0);
    userinput::ClickTab(v.PageControl1, v.PageControl1->widget(0));
    v.FormCommand(QStringLiteral("print"), 0, 0);
    EXPECT_EQ(lists, 1);
    v.FormCommand(QStringLiteral("export"), 0, 0);
    EXPECT_EQ(exports, 1);
    THBX_Exporter::InstallWindow(nullptr);
    EXPECT_TRUE(rpdf::LayoutOk(pdf));
    if (!rpdf::HavePoppler())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QString text = rpdf::PdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << pdf.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Raport sumaryczny dla grupy Hala A")))
        << text.toStdString();
}

namespace {

// The same lookup as At in the fixture, for the summary view: row, then column, with an empty
// string for a missing item.
QString At2(const TMRP_D_Grupa2& v, int r, int c) {
    const QTableWidgetItem* it = v.sg1->item(r, c);
    return it ? it->text() : QString();
}

// Names of the members from top to bottom, leaving out the header and the four summary rows.
// Comparing the whole list also catches a member that is missing or listed twice.
QStringList Members2(const TMRP_D_Grupa2& v) {
    QStringList got;
    for (int r = gr2col::kFixedRows; r < v.sg1->rowCount(); ++r)
        got << At2(v, r, gr2col::kName);
    return got;
}

} // namespace

TEST_F(GroupViews, TheSummaryViewKeepsItsSummaryRowsThroughEverySort) {
    TMRP_D_Grupa2 v;
    v.FormBuild();
    EXPECT_EQ(v.FormCFG(), "GR");
    EXPECT_FALSE(v.dataok);
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    EXPECT_EQ(v.Guard().Runs(), 1);
    EXPECT_TRUE(v.dataok);
    // Header, four summary rows and four members. In member order rows 5 to 8 are machines 1, 2, 7
    // and 50, and the fixed row numbers below rely on it.
    ASSERT_EQ(v.sg1->rowCount(), 9);
    const QStringList labels{"SUM", "AVG", "MAX", "MIN"};
    struct Case {
        const char* name;
        int sort;
        QStringList order;
    } cases[] = {
        {"member order", 0, {"Prasa 1", "Prasa 2", "Wtryskarka 7", "Linia 50"}},
        {"best OEE", 1, {"Prasa 1", "Linia 50", "Wtryskarka 7", "Prasa 2"}},
        {"worst OEE", 2, {"Prasa 2", "Wtryskarka 7", "Linia 50", "Prasa 1"}},
        {"failure time", 5, {"Linia 50", "Prasa 1", "Wtryskarka 7", "Prasa 2"}},
        {"effective work", 6, {"Prasa 1", "Linia 50", "Wtryskarka 7", "Prasa 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.AdvOfficeComboBox1->setCurrentIndex(c.sort);
        EXPECT_EQ(Members2(v), c.order);
        // Rows 1 to 4 must read SUM, AVG, MAX and MIN after each sort: only the rows below them
        // may change places.
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(At2(v, r, gr2col::kNrsv), labels[r - 1]);
    }
    EXPECT_EQ(v.Guard().Runs(), 1); // sorting refills from the last run
    v.AdvOfficeComboBox1->setCurrentIndex(0);
    // Minutes round as the engine's summary rows do: 90 s is 2 minutes.
    {
        // The members' cells read the live counters again when the format refills them.
        TSVCountersClass& far = SVA[kSvFar].CT[1];
        // 90 seconds lie halfway between one and two minutes, which makes the rounding visible.
        // The seeded 600, 60 and 1200 are whole minutes and would look alike under any rounding.
        far.STData.times[5] = 90;
        far.Recalc(false);
        v.ComboBox1->setCurrentIndex(2);
        EXPECT_EQ(At2(v, 7, gr2col::kPP + 5), "2m");
        // The mode is set by hand to ask the engine directly and put back at once, so the view
        // goes on with the mode its own format box chose.
        const uint8_t mode = v.dgpp.sec_str_mode;
        v.dgpp.sec_str_mode = 2; // the engine's own minutes
        EXPECT_EQ(v.dgpp.SecS(90), " 2m");
        v.dgpp.sec_str_mode = mode;
        EXPECT_EQ(At2(v, 5, gr2col::kPP + 5), "10m");
        // Back to the seeded 60 seconds before the next format change reads the counters again.
        far.STData.times[5] = 60;
        far.Recalc(false);
    }
    // Failure time of the group: 600 + 60 + 1200 seconds summed, 1200 the largest.
    v.ComboBox1->setCurrentIndex(3);
    EXPECT_EQ(At2(v, 1, gr2col::kPP + 5), " 1860");
    EXPECT_EQ(At2(v, 3, gr2col::kPP + 5), " 1200");
    EXPECT_EQ(At2(v, 5, gr2col::kPP + 5), " 600");
    // Row 6 is machine 2. Its inactive row has a grey of its own in this view, 224 in place of the
    // 192 of the list view.
    EXPECT_EQ(At2(v, 6, gr2col::kPP + 5), ""); // 0 leaves the cell empty
    EXPECT_EQ(v.sg1->item(6, gr2col::kName)->background().color(), QColor(224, 224, 224));
    EXPECT_EQ(v.sg1->item(1, gr2col::kName)->background().color(), QColor(217, 255, 44));
    // The same 87.5 as in the list view, but without the percent sign there.
    EXPECT_EQ(At2(v, 7, gr2col::kCV), "87.50");
    EXPECT_EQ(At2(v, 5, gr2col::kCV), "");
    EXPECT_EQ(At2(v, 5, gr2col::kKwh), "");       // no energy: no kWh text
    // IsHtml takes the column first and then the row, the other way round from item(). The same
    // goes for the grid's Cell and IsButton.
    EXPECT_TRUE(v.sg1->IsHtml(gr2col::kNrsv, 5)); // the MENU link
    EXPECT_FALSE(v.sg1->IsHtml(gr2col::kNrsv, 1));
    {
        // A scratch picture as large as the cell. Only the return value matters here: true means
        // that the view has drawn the cell itself, false that it leaves the cell to the grid.
        QImage img(172, 40, QImage::Format_RGB32);
        QPainter p(&img);
        const QRect cell(0, 0, 172, 40);
        EXPECT_TRUE(v.sg1CustomCellDraw(p, cell, gr2col::kOEEPicture, 5));
        EXPECT_TRUE(v.sg1CustomCellDraw(p, cell, gr2col::kStatusPicture, 8));
        EXPECT_FALSE(v.sg1CustomCellDraw(p, cell, gr2col::kOEEPicture, 2)); // summary row
        EXPECT_FALSE(v.sg1CustomCellDraw(p, cell, gr2col::kName, 5));
    }
    EXPECT_FALSE(v.image_st.isNull());

    // Hiding the status components keeps Ep and its share.
    EXPECT_FALSE(v.sg1->isColumnHidden(gr2col::kMp));
    v.CheckBox2->setChecked(true);
    // The columns from kMp to kPt2 go as one block, so a column placed between them in the
    // enumeration would be hidden too.
    for (int c = gr2col::kMp; c <= gr2col::kPt2; ++c)
        EXPECT_TRUE(v.sg1->isColumnHidden(c)) << c;
    EXPECT_FALSE(v.sg1->isColumnHidden(gr2col::kEp));
    EXPECT_FALSE(v.sg1->isColumnHidden(gr2col::kEpP));
    v.CheckBox2->setChecked(false);
    v.resize(1800, 700);
    shots::Save(v, OutDir("screens"), QStringLiteral("TMRP_D_Grupa2"));
}

// Reads the exported rows through the export hook. The members come in grid order, then a row with
// an empty name, then the four summary rows, nine rows in all. The name field is "nazwa" here and
// "maszyna" in the list view.
TEST_F(GroupViews, TheSummaryViewExportsMembersInGridOrderThenTheSummaryRows) {
    TMRP_D_Grupa2 v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    v.AdvOfficeComboBox1->setCurrentIndex(1); // best OEE first
    QStringList labels, names;
    THBX_Exporter::InstallWindow([&](THBX_Exporter& ex) {
        for (int i = 0; i < ex.c_fields; ++i)
            labels << ex.f[size_t(i)].flabel;
        for (int r = 0; r < ex.DS.rowCount(); ++r)
            names << ex.DS.value(r, QStringLiteral("nazwa")).toString();
    });
    v.FormCommand(QStringLiteral("export"), 0, 0);
    THBX_Exporter::InstallWindow(nullptr);
    EXPECT_EQ(names, (QStringList{"Prasa 1", "Linia 50", "Wtryskarka 7", "Prasa 2", "", "SUM",
                                  "AVG", "MAX", "MIN"}));
    ASSERT_EQ(labels.size(), 23);
    EXPECT_EQ(labels[0], "Nazwa");
    EXPECT_EQ(labels[10], slang(223));
    EXPECT_EQ(labels[21], "kWh");
}

// Calls the click handler directly for rows and anchors that must do nothing, then clicks the real
// link in row 5. The single scripted answer is still unused at that point, because no menu was
// shown before.
TEST_F(GroupViews, TheSummaryViewsMenuOpensOnlyFromMemberRows) {
    auto d = std::make_unique<TMenuAnswers>();
    TMenuAnswers* menu = d.get();
    HBX.InstallDialog(std::move(d));
    TMRP_D_Grupa2 v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    menu->answers = {2};
    for (int r = 0; r < gr2col::kFixedRows; ++r)
        v.sg1AnchorClick(r, QStringLiteral("MENU")); // header and summary rows: nothing
    v.sg1AnchorClick(5, QStringLiteral("other"));
    EXPECT_TRUE(menu->menus.empty());
    v.resize(1600, 600);
    v.show();
    gridinput::ClickLink(v.sg1, 5, QStringLiteral("MENU"));
    ASSERT_EQ(menu->menus.size(), 1u);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), "TMRP_Factory.hostSV(1)");
    HBX.InstallDialog(std::make_unique<THBX_Dialog>());
}

TEST_F(GroupViews, TheSummaryViewIsRegisteredByItsInstallFunction) {
    MRP_InstallGroupViews2();
    QWidget* w = TMRP_Views::Instance().Class(QStringLiteral("TMRP_D_Grupa2")).create();
    EXPECT_TRUE(dynamic_cast<TMRP_D_Grupa2*>(w));
    delete w;
    MRP_UninstallGroupViews2();
}

namespace {

// The maintenance view over the same members with failures, maintenance, andon calls, motor
// time and MTTR: machine 1 (linked to the maintenance program) 2 failures in 600 s, machine
// 7 one in 60 s, machine 50 three in 1200 s, machine 2 none.
class GroupViewsUR : public GroupViews {
protected:
    // Runs after the base seeding, which resets the counters and would wipe these figures. Each
    // MTTR is the failure time over the count: 600 / 2 = 300, 60 / 1 = 60 and 1200 / 3 = 400.
    void SetUp() override {
        GroupViews::SetUp();
        const struct {
            int sv;
            int32_t failures, mttr;
        } seeds[] = {{kSvA, 2, 300}, {kSvB, 0, 0}, {kSvFar, 1, 60}, {kSvBig, 3, 400}};
        for (const auto& s : seeds) {
            TSVCountersClass& cc = SVA[s.sv].CT[1];
            cc.STData.counts[5] = s.failures;
            SVA[s.sv].OEE[1].UR.Awarii = s.failures;
            SVA[s.sv].OEE[1].UR.MTTR = s.mttr;
        }
        TSVCountersClass& a = SVA[kSvA].CT[1];
        // Maintenance time, for machine 1 alone. It brings that machine's total to 100 + 300 + 600
        // + 3000 = 4000 seconds, the base of the 15 percent failure share checked later.
        a.STData.times[1] = 300;
        a.STData.counts[1] = 1;
        a.CData.dt_i[5] = 120; // andon state 1: time and calls
        a.CData.dt_w[1] = 3;
        a.CData.dt_i[9] = 7200;
        a.Recalc(false);
        // Links only machine 1 to the maintenance program, so the button and the menu item can be
        // seen both with and without the link.
        cfg_sv[kSvA].cmms.use = true;
    }
    // Undoes what this class added and leaves the counters to the base class, whose Reset clears
    // them. The cmms flag sits in the global configuration, so nothing else would switch it off.
    void TearDown() override {
        for (int sv : {kSvA, kSvB, kSvFar, kSvBig})
            SVA[sv].OEE[1].UR = TMesOEE_UR{};
        cfg_sv[kSvA].cmms.use = false;
        GroupViews::TearDown();
    }
    // Hides the base class version and reads through Cell, which takes the column before the row.
    // The order of this helper's own parameters stays row, column, as in the other views.
    static QString At(const TMRP_D_GrupaUR& v, int r, int c) { return v.sg1->Cell(c, r); }
    static QStringList Members(const TMRP_D_GrupaUR& v) {
        QStringList got;
        for (int r = grurcol::kFixedRows; r < v.sg1->rowCount(); ++r)
            got << At(v, r, grurcol::kName);
        return got;
    }
};

} // namespace

// Goes through the cells of a member with failures, one without, and the summary rows, in seconds,
// minutes and the default format. All of it comes from one run; only the format box changes in
// between.
TEST_F(GroupViewsUR, MemberAndSummaryCellsFollowTheTimeFormat) {
    TMRP_D_GrupaUR v;
    v.FormBuild();
    EXPECT_EQ(v.FormCFG(), "GR");
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    EXPECT_EQ(v.Guard().Runs(), 1);
    ASSERT_TRUE(v.dataok);
    ASSERT_EQ(v.sg1->rowCount(), 9);
    EXPECT_EQ(Members(v), (QStringList{"Prasa 1", "Prasa 2", "Wtryskarka 7", "Linia 50"}));
    const QStringList labels{"SUM", "AVG", "MAX", "MIN"};
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(At(v, r, grurcol::kNrsv), labels[r - 1]);
        EXPECT_FALSE(v.sg1->IsHtml(grurcol::kNrsv, r)); // no link in the summary rows
        EXPECT_EQ(v.sg1->item(r, grurcol::kName)->background().color(), QColor(217, 255, 44));
    }
    EXPECT_TRUE(v.sg1->IsHtml(grurcol::kNrsv, 5));
    EXPECT_TRUE(v.sg1->Cell(grurcol::kNrsv, 5).contains("href=\"MENU\""));
    EXPECT_EQ(v.sg1->item(6, grurcol::kName)->background().color(), QColor(224, 224, 224));
    EXPECT_EQ(At(v, 0, grurcol::kAw), slang(215));
    EXPECT_EQ(At(v, 0, grurcol::kTpm), slang(211));

    // The table below is written in plain seconds, so the seeded numbers can be read off directly.
    v.ComboBox1->setCurrentIndex(3); // seconds
    EXPECT_EQ(v.dgpp.sec_str_mode, 3);
    struct Cell {
        const char* name;
        // The summary rows are 1 to 4 and the members start at 5, so row 5 is machine 1, row 6
        // machine 2 and row 7 machine 7.
        int row, col;
        const char* text;
    } cells[] = {
        {"failure time", 5, grurcol::kAw, " 600"},
        {"failure count", 5, grurcol::kAw + 1, "2"},
        {"failure share", 5, grurcol::kAw + 2, "15.00"},        // 600 of 4000 s
        {"failure share of Top", 5, grurcol::kAw + 3, "16.67"}, // 600 of 3600 s
        {"no failures: no time", 6, grurcol::kAw, ""},
        {"no failures: no count", 6, grurcol::kAw + 1, ""},
        {"no failures: no shares", 6, grurcol::kAw + 2, ""},
        {"maintenance time", 5, grurcol::kTpm, " 300"},
        {"maintenance count", 5, grurcol::kTpm + 1, "1"},
        {"no maintenance", 7, grurcol::kTpm + 1, ""},
        {"MTTR", 5, grurcol::kMTTR, " 300"},
        {"andon time", 5, grurcol::kAndon, " 120"},
        {"andon calls", 5, grurcol::kAndonX, "3"},
        {"motor time", 5, grurcol::kMh, " 7200"},
        {"failure time SUM", 1, grurcol::kAw, " 1860"},
        {"failure time MAX", 3, grurcol::kAw, " 1200"},
        {"failure time MIN", 4, grurcol::kAw, " 60"},
        {"failure count SUM", 1, grurcol::kAw + 1, " 6"},
        {"MTTR SUM is empty", 1, grurcol::kMTTR, ""},
        {"MTTR AVG: 1860 s over 6 failures", 2, grurcol::kMTTR, " 310"},
        {"MTTR MAX", 3, grurcol::kMTTR, " 400"},
        {"MTBF AVG: 4000 s over 6 failures", 2, grurcol::kMTTR + 1, " 667"},
    };
    // EXPECT and not ASSERT, so one wrong cell does not keep the rest of the table from being
    // checked. The name tells which entry failed.
    for (const Cell& c : cells)
        EXPECT_EQ(At(v, c.row, c.col), QString::fromUtf8(c.text)) << c.name;

    // Minutes: the member cells in tenths, the engine's summary rows in whole minutes.
    v.ComboBox1->setCurrentIndex(2);
    // 600 seconds are 10.0 minutes for the member, and 1860 seconds are 31 whole minutes for the
    // SUM row. The two kinds of row also differ in their spacing, which the expected texts keep.
    EXPECT_EQ(At(v, 5, grurcol::kAw), "10.0 m");
    EXPECT_EQ(At(v, 1, grurcol::kAw), " 31m");
    v.ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(At(v, 5, grurcol::kAw), QLatin1Char(' ') + myTime.SecTcDGM(600));
    // Row 2 is AVG. Its 310 is 1860 seconds over 6 failures, not the mean of the members' 300, 60
    // and 400.
    EXPECT_EQ(At(v, 2, grurcol::kMTTR), QLatin1Char(' ') + myTime.SecTcDGM(310));
    EXPECT_EQ(v.Guard().Runs(), 1); // the format refills from the last run

    // The button of the maintenance program only for the linked machine.
    EXPECT_TRUE(v.sg1->IsButton(grurcol::kCmms, 5));
    EXPECT_FALSE(v.sg1->IsButton(grurcol::kCmms, 6));
    // The status picture is drawn in member rows only.
    QImage img(138, 40, QImage::Format_RGB32);
    QPainter p(&img);
    EXPECT_TRUE(v.sg1CustomCellDraw(p, QRect(0, 0, 138, 40), grurcol::kStatusPicture, 5));
    EXPECT_FALSE(v.sg1CustomCellDraw(p, QRect(0, 0, 138, 40), grurcol::kStatusPicture, 2));
    EXPECT_FALSE(v.sg1CustomCellDraw(p, QRect(0, 0, 138, 40), grurcol::kStatusPicture - 1, 5));
    // Ends the painting on the scratch picture explicitly, since both objects live on until the
    // end of the test.
    p.end();
    EXPECT_FALSE(v.image_st.isNull());
    for (int c = grurcol::kOrder; c <= 18; ++c)
        EXPECT_TRUE(v.sg1->isColumnHidden(c)) << c;
    EXPECT_FALSE(v.sg1->isColumnHidden(grurcol::kCmms));
    // The button shows the maintenance glyph (blue), no caption.
    EXPECT_TRUE(v.sg1->Cell(grurcol::kCmms, 5).isEmpty());
    v.resize(1800, 700);
    v.show();
    QApplication::processEvents();
    // Counts the blue pixels in the maintenance cell of a row. visualRect gives viewport
    // coordinates, so the grab has to be made from the viewport and not from the grid itself.
    const auto glyphPixels = [&v](int row) {
        const QRect cell = v.sg1->visualRect(v.sg1->model()->index(row, grurcol::kCmms));
        const QImage shot = v.sg1->viewport()->grab(cell).toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Adds 1 for a pixel with strong blue, little red and medium green. The ranges
                // leave room for smoothed edges, yet white and grey never match because their red
                // is as high as their blue.
                n += c.blue() > 160 && c.red() < 80 && c.green() > 90 && c.green() < 160;
            }
        return n;
    };
    // A fair number of pixels is asked for in the linked row and none at all in the other, so a
    // few stray blue dots are not taken for the glyph.
    EXPECT_GT(glyphPixels(5), 30);
    EXPECT_EQ(glyphPixels(6), 0);
    shots::Save(v, OutDir("screens"), QStringLiteral("TMRP_D_GrupaUR"));
}

// Failure times of 1200, 600, 60 and 0 seconds and counts of 3, 2, 1 and 0 give the expected
// orders. Member order comes last, so it is reached by a real change of the box from another sort.
// SUM and MIN, the first and last summary rows, are checked after each one.
TEST_F(GroupViewsUR, SortsKeepTheSummaryRows) {
    TMRP_D_GrupaUR v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    struct Case {
        const char* name;
        int sort;
        QStringList order;
    } cases[] = {
        {"failure time", 1, {"Linia 50", "Prasa 1", "Wtryskarka 7", "Prasa 2"}},
        {"failure count", 2, {"Linia 50", "Prasa 1", "Wtryskarka 7", "Prasa 2"}},
        {"best OEE", 3, {"Prasa 1", "Linia 50", "Wtryskarka 7", "Prasa 2"}},
        {"worst OEE", 4, {"Prasa 2", "Wtryskarka 7", "Linia 50", "Prasa 1"}},
        {"member order", 0, {"Prasa 1", "Prasa 2", "Wtryskarka 7", "Linia 50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.AdvOfficeComboBox1->setCurrentIndex(c.sort);
        EXPECT_EQ(Members(v), c.order);
        EXPECT_EQ(At(v, 1, grurcol::kNrsv), "SUM");
        EXPECT_EQ(At(v, 4, grurcol::kNrsv), "MIN");
    }
    EXPECT_EQ(v.Guard().Runs(), 1);
}

// Takes the failures out again before the view is built. The averages divide by the group's number
// of failures, which is 0 here, so the cells have to stay empty.
TEST_F(GroupViewsUR, WithoutFailuresTheMTTRAndMTBFAveragesAreEmpty) {
    for (int sv : {kSvA, kSvB, kSvFar, kSvBig}) {
        TSVCountersClass& cc = SVA[sv].CT[1];
        cc.STData.times[5] = 0;
        cc.STData.counts[5] = 0;
        // The times were changed after the seeding, so the counters are worked out anew before the
        // run reads them.
        cc.Recalc(false);
        SVA[sv].OEE[1].UR = TMesOEE_UR{};
    }
    TMRP_D_GrupaUR v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    // The four columns from kMTTR on are MTTR and the three MTBF figures, read in row 2, the AVG
    // row.
    for (int c = grurcol::kMTTR; c <= grurcol::kMTTR + 3; ++c)
        EXPECT_EQ(At(v, 2, c), "") << c;
    EXPECT_EQ(At(v, 1, grurcol::kAw), "");
}

TEST_F(GroupViewsUR, TheMenuTheButtonsAndThePrintOpenTheirWindows) {
    auto d = std::make_unique<TMenuAnswers>();
    TMenuAnswers* menu = d.get();
    HBX.InstallDialog(std::move(d));
    TMRP_D_GrupaUR v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    TMesFacadeLog& log = TMesFacadeLog::Instance();

    // One answer for each link clicked: CMMS for machine 1, its report host, then CMMS for machine
    // 7. The CMMS entry stands first and moves the others down by one, so the host is item 3 here
    // and not 2 as in the plain member menu.
    menu->answers = {0, 3, 0};
    v.resize(1600, 600);
    v.show();
    gridinput::ClickLink(v.sg1, 5, QStringLiteral("MENU")); // machine 1: CMMS
    ASSERT_EQ(menu->menus.size(), 1u);
    EXPECT_EQ(menu->menus[0].ItemNames[0], "CMMS");
    EXPECT_TRUE(menu->menus[0].ItemEnabled[0]);
    EXPECT_EQ(menu->menus[0].ItemNames[1], slang(406));
    EXPECT_EQ(menu->menus[0].ItemNames[4], slang(631) + QStringLiteral(" Prasa 1"));
    EXPECT_EQ(log.Last(), "TMCMMS_Factory.view(1)");
    gridinput::ClickLink(v.sg1, 5, QStringLiteral("MENU")); // the machine's report host
    EXPECT_EQ(log.Last(), "TMRP_Factory.hostSV(1)");
    const size_t before = log.Calls().size();
    gridinput::ClickLink(v.sg1, 7,
                         QStringLiteral("MENU")); // machine 7 is not linked: CMMS does nothing
    // The script returns item 0 although it is disabled, so the unchanged log shows that the view
    // itself does nothing for a machine without the link.
    EXPECT_FALSE(menu->menus.back().ItemEnabled[0]);
    EXPECT_EQ(log.Calls().size(), before);
    // The header and the summary rows must not open a menu; the count stays at the three from the
    // links.
    for (int r = 0; r < grurcol::kFixedRows; ++r)
        v.sg1AnchorClick(r, QStringLiteral("MENU"));
    EXPECT_EQ(menu->menus.size(), 3u);

    userinput::ClickCell(v.sg1, 6, grurcol::kCmms); // no button for machine 2
    EXPECT_EQ(log.Calls().size(), before);
    userinput::ClickCell(v.sg1, 5, grurcol::kCmms);
    EXPECT_EQ(log.Last(), "TMCMMS_Factory.view(1)");
    userinput::ClickButton(v.XiButton_alist);
    EXPECT_EQ(log.Last(), "TMRP_Factory.ev_list_ur(1)");
    v.FormCommand(QStringLiteral("print"), 0, 0);
    // This view's "print" opens a window for the group through the factory, unlike the other two
    // views, which hand a prepared report to a preview.
    EXPECT_EQ(log.Last(), "TMRP_Factory.UR_Grupa(1)");
    HBX.InstallDialog(std::make_unique<THBX_Dialog>());
}

// Exports twice, in member order and after a sort and a format change. The MTTR values stay plain
// seconds both times: minutes in the grid do not alter the exported 400, 300 and 60.
TEST_F(GroupViewsUR, TheExportListsTheMembersWithTheirMaintenanceTimes) {
    TMRP_D_GrupaUR v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    QStringList labels, names, mttr;
    THBX_Exporter::InstallWindow([&](THBX_Exporter& ex) {
        for (int i = 0; i < ex.c_fields; ++i)
            labels << ex.f[size_t(i)].flabel;
        for (int r = 0; r < ex.DS.rowCount(); ++r) {
            names << ex.DS.value(r, QStringLiteral("nazwa")).toString();
            mttr << ex.DS.value(r, QStringLiteral("mttr")).toString();
        }
    });
    v.FormCommand(QStringLiteral("export"), 0, 0);
    EXPECT_EQ(names, (QStringList{"Prasa 1", "Prasa 2", "Wtryskarka 7", "Linia 50"}));
    EXPECT_EQ(mttr, (QStringList{"300", "", "60", "400"})); // 0 is left empty
    EXPECT_EQ(labels, (QStringList{"Nazwa", "Produkt", "Braki", "OEE", "OEE D", "OEE W", "OEE J",
                                   "TEEP", "MTTR", "MTBF", "MTBF 2", "MTBF 3"}));
    // After a sort and a format change each member is there once, in the grid's order.
    v.AdvOfficeComboBox1->setCurrentIndex(1); // failure time
    v.ComboBox1->setCurrentIndex(2);
    // The hook appends to these lists, so without clearing them the second export would follow the
    // first one's rows.
    labels.clear();
    names.clear();
    mttr.clear();
    v.FormCommand(QStringLiteral("export"), 0, 0);
    THBX_Exporter::InstallWindow(nullptr);
    EXPECT_EQ(names, (QStringList{"Linia 50", "Prasa 1", "Wtryskarka 7", "Prasa 2"}));
    EXPECT_EQ(mttr, (QStringList{"400", "300", "60", ""}));
    EXPECT_EQ(v.Guard().Runs(), 1);
}

TEST_F(GroupViewsUR, ThePictureFollowsTheTimeFormat) {
    TMRP_D_GrupaUR v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    // A copy taken before the format changes. QImage shares its data and detaches on writing, so
    // this copy keeps the first picture when the view draws a new one.
    const QImage days = v.image_st;
    ASSERT_FALSE(days.isNull());
    v.ComboBox1->setCurrentIndex(3); // seconds
    EXPECT_EQ(v.Guard().Runs(), 1);
    EXPECT_NE(v.image_st, days);
    v.ComboBox1->setCurrentIndex(0);
    // Equality compares the contents of the two images, so going back to format 0 has to give the
    // very same drawing again.
    EXPECT_EQ(v.image_st, days);
}

// The group had failures: the summary's failure panel shows its picture (220 x 190 at (860,
// 10)) left of the MTBF figures, as drawn as the view shows it.
TEST_F(GroupViewsUR, TheFailurePanelShowsItsPicture) {
    TMRP_D_GrupaUR v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    ASSERT_TRUE(v.dataok);
    // The panel is drawn for a group with failures, so this condition is made sure of before any
    // pixels are counted.
    ASSERT_NE(v.dgpp.sum.la, 0);
    const QImage& img = v.image_st;
    // The loops below read up to x 1079 and y 199, and reading a pixel outside the image is not
    // valid, so the size is checked first.
    ASSERT_GE(img.width(), 1080);
    ASSERT_GE(img.height(), 200);
    int ink = 0, red = 0, green = 0;
    for (int y = 10; y < 200; ++y)
        for (int x = 860; x < 1080; ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c != QColor(Qt::white))
                ++ink;
            // Wide limits for red and green, so that smoothed edges and slightly different shades
            // still count.
            if (c.red() > 200 && c.green() < 90 && c.blue() < 90)
                ++red;
            if (c.green() > 150 && c.red() < 60 && c.blue() < 60)
                ++green;
        }
    // One fifth of the panel, 8360 of its 41800 pixels, has to differ from white.
    EXPECT_GT(ink, 220 * 190 / 5) << "the failure panel's band is empty";
    EXPECT_GT(red, 500) << "the failure sign";
    EXPECT_GT(green, 500) << "the work between failures";
    EXPECT_TRUE(shots::SaveImage(img, OutDir("screens"), QStringLiteral("TMRP_D_GrupaUR"),
                                 QStringLiteral("failure_panel")));
}

TEST_F(GroupViewsUR, TheMaintenanceViewIsRegisteredByItsInstallFunction) {
    MRP_InstallGroupViewsUR();
    QWidget* w = TMRP_Views::Instance().Class(QStringLiteral("TMRP_D_GrupaUR")).create();
    auto* v = dynamic_cast<TMRP_D_GrupaUR*>(w);
    // An ASSERT, as the next line goes through the pointer.
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->dgpp.as_ur);
    delete w;
    MRP_UninstallGroupViewsUR();
    // After the uninstall the name still gives a class that can create a widget, but no longer
    // this view. The unique_ptr deletes that widget when the test ends.
    std::unique_ptr<QWidget> stub(
        TMRP_Views::Instance().Class(QStringLiteral("TMRP_D_GrupaUR")).create());
    EXPECT_FALSE(dynamic_cast<TMRP_D_GrupaUR*>(stub.get()));
}

TEST_F(GroupViews, TheListReportPrintsTheMembersInTheGridsOrder) {
    TMRP_D_Grupa v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    v.AdvOfficeComboBox1->setCurrentIndex(1); // best OEE first
    vrep::TPreparedReport shown;
    int shows = 0;
    v.PreviewWindow = [&](const vrep::TPreparedReport& r) {
        // Keeps a copy, because the report is only passed by reference for the length of the call.
        shown = r;
        ++shows;
    };
    v.show();
    userinput::ClickButton(v.XiButton_print);
    ASSERT_EQ(shows, 1);
    ASSERT_EQ(shown.pages.size(), 1u);
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_D_Grupa_list"));
    ASSERT_TRUE(rpdf::SaveReportPdf(shown, QStringLiteral("TMRP_D_Grupa_list"), v.dgpp.r_name));
    bool missing = false;
    const QString text = PdfText(pdf, &missing);
    if (missing)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The live range is named after itself; the members come in the grid's order.
    EXPECT_TRUE(text.contains(slang(381))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("czasy statusów"))) << text.toStdString();
    // Each name is looked for from the place of the one before, so the four are found only if they
    // stand in this order. A missing name gives -1, which fails the check but leaves the position
    // where it was.
    qsizetype at = 0;
    for (const char* name : {"Prasa 1", "Linia 50", "Wtryskarka 7", "Prasa 2"}) {
        const qsizetype next = text.indexOf(QLatin1String(name), at);
        EXPECT_GE(next, at) << name << "\n" << text.toStdString();
        at = std::max(at, next);
    }
    EXPECT_TRUE(text.contains(myTime.SecTcDGM(1200)))
        << text.toStdString(); // machine 50's failures
}

// The "print" command of this view hands over one prepared page. The hook keeps a copy, which is
// saved as a PDF and searched for the group's title and the name of the live range.
TEST_F(GroupViews, TheSummaryViewPrintsTheGroupSummaryReport) {
    TMRP_D_Grupa2 v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    vrep::TPreparedReport shown;
    int shows = 0;
    v.PreviewWindow = [&](const vrep::TPreparedReport& r) {
        shown = r;
        ++shows;
    };
    v.FormCommand(QStringLiteral("print"), 0, 0);
    ASSERT_EQ(shows, 1);
    ASSERT_EQ(shown.pages.size(), 1u);
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_D_Grupa2"));
    ASSERT_TRUE(rpdf::SaveReportPdf(shown, QStringLiteral("TMRP_D_Grupa2"), v.dgpp.r_name));
    bool missing = false;
    const QString text = PdfText(pdf, &missing);
    if (missing)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    for (const QString& s : {QStringLiteral("Raport sumaryczny dla grupy Hala A"), slang(381)})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

namespace {

// The view's refresh button as it stands on the shown window; its picture goes to the screens.
template <class TView> void ExpectRefreshButtonShowsThePhrase(const QString& screens) {
    TView v;
    v.FormBuild();
    v.resize(1600, 400);
    v.show();
    const QPushButton* b = v.XiButton1;
    ASSERT_TRUE(b->isVisible());
    EXPECT_EQ(b->text(), slang(154));
    EXPECT_EQ(b->text(), QString::fromUtf8("Odśwież"));
    // The caption has to fit inside the button's contents, measured in the button's own font, so a
    // longer translation that would be cut off shows up here.
    EXPECT_GE(b->contentsRect().width(), b->fontMetrics().horizontalAdvance(b->text()));
    EXPECT_TRUE(v.rect().contains(QRect(b->mapTo(&v, QPoint(0, 0)), b->size())));
    shots::Save(v, screens, QStringLiteral("refresh"));
}

} // namespace

TEST_F(GroupViews, TheRefreshButtonsShowTheRefreshPhrase) {
    const struct {
        const char* view;
        // A pointer to one instance of the template, so views of different types can be gone
        // through in a single loop.
        void (*expect)(const QString& screens);
    } views[] = {{"TMRP_D_Grupa", &ExpectRefreshButtonShowsThePhrase<TMRP_D_Grupa>},
                 {"TMRP_D_Grupa2", &ExpectRefreshButtonShowsThePhrase<TMRP_D_Grupa2>},
                 {"TMRP_D_GrupaUR", &ExpectRefreshButtonShowsThePhrase<TMRP_D_GrupaUR>}};
    for (const auto& c : views) {
        SCOPED_TRACE(c.view);
        c.expect(OutDir("screens"));
    }
}

namespace {

// The rectangle of a widget in the coordinates of its window. Widgets with different parents can
// be compared only after this conversion.
QRect PlaceIn(const QWidget* w, const QWidget* window) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// The view's "SORT" stands on the line of the sort box it names, just left of it.
template <class V> void ExpectSortBesideItsBox(const char* name) {
    SCOPED_TRACE(name);
    V v;
    v.FormBuild();
    v.resize(1600, 600);
    v.show();
    QApplication::processEvents();
    QList<QLabel*> sort;
    // The template keyword is needed because the type of v depends on the template parameter;
    // without it the compiler would read the angle bracket as a less-than sign.
    for (QLabel* l : v.template findChildren<QLabel*>())
        if (l->text() == QStringLiteral("SORT"))
            sort << l;
    ASSERT_EQ(sort.size(), 1);
    ASSERT_TRUE(sort[0]->isVisible());
    const QRect label = PlaceIn(sort[0], &v);
    const QRect box = PlaceIn(v.AdvOfficeComboBox1, &v);
    EXPECT_LT(label.right(), box.left());
    // QRect::right() is the last column inside the rectangle, so a difference of 12 means 11 free
    // pixels between the label and the box.
    EXPECT_LE(box.left() - label.right(), 12) << "the label stands apart from its box";
    EXPECT_TRUE(label.top() <= box.center().y() && box.center().y() <= label.bottom())
        << "off the box's line";
    // Nothing else may stand in the gap. Left out are the label and the box, the box's own
    // children and the parents of either, as a parent naturally covers the gap.
    for (QWidget* w : v.template findChildren<QWidget*>())
        if (w->isVisible() && w != sort[0] && !w->isAncestorOf(sort[0]) &&
            w != v.AdvOfficeComboBox1 && !v.AdvOfficeComboBox1->isAncestorOf(w) &&
            !w->isAncestorOf(v.AdvOfficeComboBox1)) {
            EXPECT_FALSE(PlaceIn(w, &v).intersects(QRect(
                label.right() + 1, label.top(), box.left() - label.right() - 1, label.height())))
                << w->metaObject()->className() << " between the label and its box";
        }
}

// In a view narrower than the group summary picture the picture is drawn whole, its right
// border (x, rows y0 to y1) included, and its place scrolls there; the view asks for no more
// room.
struct TBorder {
    // Column of the border in the picture, and the first and last row it is checked on, both
    // included.
    int x, y0, y1;
};
template <class V>
void ExpectWholePictureScrolls(const char* name, TBorder border, const QString& screens) {
    SCOPED_TRACE(name);
    V v;
    v.FormBuild();
    v.resize(1000, 700);
    v.show();
    QApplication::processEvents();
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    QApplication::processEvents();
    EXPECT_LE(v.minimumSizeHint().width(), 1000);
    // Still 1000 after the run: the picture, wider than that, has not pushed the window open.
    EXPECT_EQ(v.width(), 1000);
    const QImage shown = v.Image_st->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(MRP_GroupPictureWidth(v.dgpp.as_ur), kGroupPictureHeight));
    // The border: a line of grey or black pixels down the right edge.
    // The picture's rows y0 to y1 stand dy lower in what shows it.
    const auto line = [&border](const QImage& img, int x, int dy = 0) {
        for (int y = border.y0; y <= border.y1; ++y)
            if (qGray(img.pixel(x, y + dy)) > 128)
                return false;
        return true;
    };
    EXPECT_TRUE(line(shown, border.x)) << "the picture's right border";
    auto* place = v.template findChild<QScrollArea*>(QStringLiteral("Scroll_st"));
    ASSERT_NE(place, nullptr);
    QScrollBar* bar = place->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "no way to the picture's right part";
    // The horizontal bar takes its height from the viewport, so the viewport must still be as tall
    // as the picture once the bar is shown.
    EXPECT_GE(place->viewport()->height(), kGroupPictureHeight) << "the bar covers the picture";
    // Scrolls as a user would, with the wheel. The limit of 40 turns keeps the loop finite if the
    // bar does not move, and the check after it then reports that.
    for (int i = 0; i < 40 && bar->value() < bar->maximum(); ++i)
        userinput::Wheel(place->viewport(), QPoint(50, 50), 3, Qt::Horizontal);
    ASSERT_EQ(bar->value(), bar->maximum());
    const QImage seen = place->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Where the border stands in the viewport after the scrolling. The two checks that follow keep
    // the pixel reads inside the grabbed image.
    const QPoint at = v.Image_st->mapTo(place->viewport(), QPoint(border.x, 0));
    ASSERT_TRUE(at.x() >= 0 && at.x() < seen.width()) << at.x();
    ASSERT_TRUE(at.y() >= 0 && at.y() + border.y1 < seen.height()) << at.y();
    EXPECT_TRUE(line(seen, at.x(), at.y())) << "scrolled to, the border is seen";
    shots::Save(v, screens, QLatin1String(name) + QStringLiteral("_narrow"));
}

} // namespace

// Every group view names its sort box beside it.
TEST_F(GroupViews, TheSortLabelStandsBesideItsSortBox) {
    ExpectSortBesideItsBox<TMRP_D_Grupa>("group view");
    ExpectSortBesideItsBox<TMRP_D_Grupa2>("summary view");
    ExpectSortBesideItsBox<TMRP_D_GrupaUR>("maintenance view");
}

// Before the first run, with the grid still hidden, the list's bar stands at the top of its tab
// as it does after the run.
TEST_F(GroupViews, TheListsBarStandsAtTheTopBeforeTheFirstRun) {
    TMRP_D_Grupa v;
    v.FormBuild();
    v.resize(1600, 400);
    v.show();
    QApplication::processEvents();
    QWidget* tab = v.PageControl1->widget(0);
    ASSERT_FALSE(v.sg1->isVisible());
    // Measured against the tab and compared again after the run, so the bar must not jump when the
    // grid appears below it.
    const int before = v.AdvOfficeComboBox1->mapTo(tab, QPoint(0, 0)).y();
    EXPECT_LT(before, 20);
    shots::Save(v, OutDir("screens"), QStringLiteral("TMRP_D_Grupa_first"));
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    QApplication::processEvents();
    ASSERT_TRUE(v.sg1->isVisible());
    EXPECT_EQ(v.AdvOfficeComboBox1->mapTo(tab, QPoint(0, 0)).y(), before);
}

TEST_F(GroupViews, InANarrowViewTheSummaryPictureIsWholeAndScrolls) {
    // The production table's right edge; the maintenance counts' first row.
    ExpectWholePictureScrolls<TMRP_D_Grupa2>("TMRP_D_Grupa2", {1458, 30, 110}, OutDir("screens"));
    ExpectWholePictureScrolls<TMRP_D_GrupaUR>("TMRP_D_GrupaUR", {1555, 11, 34}, OutDir("screens"));
}

namespace {

// Before the first run, with the grid still hidden, the view's bar and the summary picture
// stand at its top, where they stand after the run.
template <class V>
void ExpectTheHeadAtTheTopBeforeTheFirstRun(const char* name, const QString& screens) {
    SCOPED_TRACE(name);
    V v;
    v.FormBuild();
    v.resize(1600, 700);
    v.show();
    QApplication::processEvents();
    ASSERT_FALSE(v.sg1->isVisible());
    const int bar = v.ComboBox1->mapTo(&v, QPoint(0, 0)).y();
    const int picture = v.Image_st->mapTo(&v, QPoint(0, 0)).y();
    // Near the top and not at an exact place, which leaves room for margins. The exact check is
    // the one after the run, against the same two positions.
    EXPECT_LT(bar, 12) << "the bar stands down the view";
    EXPECT_LT(picture, 50) << "the picture stands down the view";
    shots::Save(v, screens, QLatin1String(name) + QStringLiteral("_first"));
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    QApplication::processEvents();
    ASSERT_TRUE(v.sg1->isVisible());
    EXPECT_EQ(v.ComboBox1->mapTo(&v, QPoint(0, 0)).y(), bar);
    EXPECT_EQ(v.Image_st->mapTo(&v, QPoint(0, 0)).y(), picture);
}

// The group summary picture is as wide as its layout's drawing: drawn on a wider canvas, no
// ink lies right of its width, and some lies in its last 12 pixels.
template <class V> void ExpectThePictureHoldsItsDrawingAndNoMore(const char* name) {
    SCOPED_TRACE(name);
    V v;
    v.FormBuild();
    // The picture is drawn from the group's figures, so the run has to come before the drawing on
    // the wider canvas.
    v.FormCommand(QStringLiteral("group"), kGroup, 0);
    const int width = MRP_GroupPictureWidth(v.dgpp.as_ur);
    EXPECT_EQ(v.Image_st->width(), width);
    // 300 pixels wider than needed, so a drawing that reaches past the stated width leaves ink
    // there and is not simply cut off.
    const QImage wide = MRP_GroupPicture(v.dgpp, width + 300).convertToFormat(QImage::Format_RGB32);
    // The rightmost column with ink so far. It stays -1 for a blank picture, which then fails the
    // second check.
    int right = -1;
    for (int y = 0; y < wide.height(); ++y)
        for (int x = wide.width() - 1; x > right; --x)
            if (wide.pixel(x, y) != qRgb(255, 255, 255)) {
                right = x;
                break;
            }
    EXPECT_LT(right, width) << "the drawing goes on right of the picture";
    // Columns count from 0, so the last ink may lie anywhere from width - 12 to width - 1, twelve
    // columns in all.
    EXPECT_GE(right, width - 12) << "blank margin right of the drawing";
}

} // namespace

TEST_F(GroupViews, TheSummaryAndMaintenanceHeadsStandAtTheTopBeforeTheFirstRun) {
    ExpectTheHeadAtTheTopBeforeTheFirstRun<TMRP_D_Grupa2>("TMRP_D_Grupa2", OutDir("screens"));
    ExpectTheHeadAtTheTopBeforeTheFirstRun<TMRP_D_GrupaUR>("TMRP_D_GrupaUR", OutDir("screens"));
}

// as_ur chooses between the two layouts, each with its own width, so both views have to pass.
TEST_F(GroupViews, TheSummaryPictureIsAsWideAsItsLayoutsDrawing) {
    ExpectThePictureHoldsItsDrawingAndNoMore<TMRP_D_Grupa2>("production layout");
    ExpectThePictureHoldsItsDrawingAndNoMore<TMRP_D_GrupaUR>("maintenance layout");
}
