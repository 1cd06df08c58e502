// The tool report and the tool overview on the report fixture's tools 330 (worked on two
// machines, inspected on day 20), 331 (no work, no inspection) and 332 (an hour without
// product): the figures over the year and since the inspection against hand-worked values,
// empty cells where there is no product, the photos, the reports as PDFs read back with
// pdftotext and the windows' pictures.

#include "modal_keys.h"
#include "pdf_boxes.h"
#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"
#include "user_input.h"

#include "tdtselector.h"
#include "thbx_fotoid.h"
#include "treport_render.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_FotoID_Forms.h"
#include "uMES_FacadeLog.h"
#include "uMGUI.h"
#include "uMRP_S_Tools.h"
#include "uMRP_S_ToolsG.h"
#include "uMRP_Windows.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

using namespace rfix;

namespace {

// Goes through EvalVariable, so the tests compare what a report variable evaluates to and not the
// bare result of Variable().
QString Var(const vrep::TReport& r, const char* name) {
    return vrep::EvalVariable(r.Variable(QLatin1String(name)));
}

// The overview's ids in the framework's list; the list is emptied again at the end.
class ToolReports : public ReportsTest {
protected:
    // HBX_DBIdList outlives the test object, so ids or a forced count left by one test would
    // otherwise reach the next window that reads the list. The use flag is cleared by hand after
    // the reset.
    void TearDown() override {
        HBX_DBIdList.reset();
        HBX_DBIdList.use = false;
        ReportsTest::TearDown();
    }
    // Puts the ids into the shared list in the order given. The count doubles as the write
    // position: {330, 331, 332} fills slots 0 to 2 and leaves count at 3.
    static void List(std::initializer_list<int32_t> ids) {
        HBX_DBIdList.reset();
        for (int32_t id : ids)
            HBX_DBIdList.idarray[size_t(HBX_DBIdList.count++)] = id;
        // An empty list of ids leaves the list switched off.
        HBX_DBIdList.use = HBX_DBIdList.count > 0;
    }
    // Joins thirteen fields of a record with bars, so an empty cell shows as two bars side by
    // side. A tool with an id, a symbol and an inspection mark but no figures reads as its first
    // two fields, eleven bars and the mark.
    static QString Row(const TMRP_S_ToolsG& w, int row) {
        QStringList cells;
        for (const char* f :
             {"id", "tsym", "cx", "ct", "act", "pp", "po", "str", "strp", "cv", "fc", "lc", "insp"})
            cells << w.vds.VDS->Value(row, QLatin1String(f)).toString();
        return cells.join(u'|');
    }
};

} // namespace

// Calls the formatting helpers directly, with no window built. CycleTime divides the fourth value,
// seconds, by the fifth, product: 111600 / 5400 = 20.67 s. With no product there is nothing to
// divide by and the text stays empty. SecTcDGM splits off whole days: 111600 s = 86400 + 25200,
// one day and 7 hours.
TEST_F(ToolReports, StateTextsCycleTimesAndCellFormats) {
    const struct {
        const char* name;
        QString got, want;
    } cases[] = {
        {"state 0", TMRP_S_Tools::StateText(0), QStringLiteral("Sprawne")},
        {"state 1", TMRP_S_Tools::StateText(1), QStringLiteral("Ograniczone")},
        {"state 2", TMRP_S_Tools::StateText(2), QString::fromUtf8("Niedostępne")},
        {"state 3", TMRP_S_Tools::StateText(3), QStringLiteral("Zlikwidowane")},
        {"state 4", TMRP_S_Tools::StateText(4), QString()},
        {"state -1", TMRP_S_Tools::StateText(-1), QString()},
        {"cycle", TMRP_S_Tools::CycleTime({1, 0, 0, 111600, 5400, 0, 0, 1}),
         QStringLiteral("20.67s")},
        {"cycle past a thousand", TMRP_S_Tools::CycleTime({1, 0, 0, 2400000, 2, 0, 0, 1}),
         QStringLiteral("1 200 000.00s")},
        {"cycle without product", TMRP_S_Tools::CycleTime({100, 0, 0, 3600, 0, 200, 200, 1}),
         QString()},
        {"cycle without time", TMRP_S_Tools::CycleTime({0, 0, 0, 0, 0, 0, 0, 0}), QString()},
        {"work time of a day and more", myTime.SecTcDGM(111600), QStringLiteral("1D 07:00:00")},
        {"work time of hours", myTime.SecTcDGM(21600), QStringLiteral("06:00:00")},
        {"no work time", myTime.SecTcDGM(0), QStringLiteral("00:00:00")},
        {"use", myTime.AsStr(Day(5, 8), 0), QStringLiteral("2026-11-05  08:00:00")},
        {"no use", myTime.AsStr(0, 0), QStringLiteral("-- -- --")},
        {"integer cell", TMRP_S_ToolsG::IntCell(1700), QStringLiteral("1 700")},
        {"integer cell of 0", TMRP_S_ToolsG::IntCell(0), QString()},
        {"number cell", TMRP_S_ToolsG::NumCell(1234.5), QStringLiteral("1 234.5")},
        {"number cell of 0", TMRP_S_ToolsG::NumCell(0), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
}

// The loss is the optimum less the product, 6800 - 5400 = 1400. Its percentage is taken of the
// product, 1400 / 5400 = 25.93%, while the CAVITY percentage is product over optimum, 5400 / 6800
// = 79.41%. Since the inspection the same sums give 400 / 2400 = 16.67%, 2400 / 2800 = 85.71% and
// a cycle of 21600 / 2400 = 9.00 s.
TEST_F(ToolReports, TheToolReportFiguresOverTheYearAndSinceTheInspection) {
    // 330 over 2026: 1000 + 500 + 200 cycles, 90000 + 14400 + 7200 s, product 3000 + 2000 + 400
    // of an optimum 4000 + 2000 + 800. Since day 20 12:00: the last two rows.
    const struct {
        const char* name;
        uint32_t idt;
        // Whether the inspection box is checked before the window is first activated.
        bool since;
        QStringList want; // cx first last tx px pox ppo ac ppop cv sv zc
    } cases[] = {
        {"worked tool, year",
         330,
         false,
         {"1 700", "2026-11-05  08:00:00", "2026-12-03  08:00:00", "1D 07:00:00", "5 400", "6 800",
          "1 400", "20.67s", "25.93%", "79.41%", "2", "Zakres czasu"}},
        {"worked tool, since the inspection",
         330,
         true,
         {"700", "2026-11-22  06:00:00", "2026-12-03  08:00:00", "06:00:00", "2 400", "2 800",
          "400", "9.00s", "16.67%", "85.71%", "2", "Czas od ostatniej inspekcji"}},
        {"tool without work",
         331,
         false,
         {"0", "-- -- --", "-- -- --", "00:00:00", "0", "0", "0", "", "0.00%", "0.00%", "0",
          "Zakres czasu"}},
        {"tool without product",
         332,
         false,
         {"100", "2026-11-10  06:00:00", "2026-11-10  07:00:00", "01:00:00", "0", "200", "200", "",
          "0.00%", "0.00%", "1", "Zakres czasu"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, since the tool id and the box must be set before
        // FirstActivation computes the figures.
        TMRP_S_Tools w;
        w.idt = c.idt;
        w.CheckBox1->setChecked(c.since);
        w.FirstActivation();
        EXPECT_TRUE(w.lastError.isEmpty()) << w.lastError.toStdString();
        QStringList got;
        // The names stand in the order of the want column; the lists are compared position by
        // position, so a new variable needs its place in both.
        for (const char* v : {"v0_cx", "v0_first", "v0_last", "v0_tx", "v0_px", "v0_pox", "v0_ppo",
                              "v0_ac", "v0_ppop", "v0_cv", "v0_sv", "zc"})
            got << Var(w.frxReport1, v);
        EXPECT_EQ(got, c.want);
    }
}

TEST_F(ToolReports, TheCardTheInspectionLabelAndTheCavityButton) {
    TMRP_S_Tools w;
    w.idt = 330;
    w.FirstActivation();
    EXPECT_EQ(w.ReportName, QString::fromUtf8("Raport dla narzędzia F-330"));
    EXPECT_EQ(w.HTMLabel1->text(),
              QStringLiteral("Podlega inspekcji<br>Ostatnia inspekcja 2026-11-20"));
    // isHidden rather than isVisible: the window has not been shown yet, so isVisible would be
    // false for a box that nobody hid.
    EXPECT_FALSE(w.CheckBox1->isHidden());
    // v_time is the start of the default range, 1 January 2026, a Thursday, hence the Polish day
    // mark Cz.
    const std::pair<const char*, const char*> vars[] = {{"v_hname", "F-330"},
                                                        {"v_hname2", "Forma korpusu"},
                                                        {"v_podmiot", "Formy wtryskowe"},
                                                        {"v_status", "Ograniczone"},
                                                        {"v_id", "ID:330"},
                                                        {"v_k1", "4"},
                                                        {"v_k2", "4"},
                                                        {"v_k3", "3"},
                                                        {"s_barcode", "5901234123457"},
                                                        {"s_barcode2", "B-330"},
                                                        {"v_time", "2026-01-01(Cz) 00:00:00"}};
    for (const auto& [name, want] : vars)
        EXPECT_EQ(Var(w.frxReport1, name), QString::fromUtf8(want)) << name;
    w.show();
    // Emptied first, so that the last entry can come from nothing but the click that follows.
    TMesFacadeLog::Instance().Clear();
    userinput::ClickButton(w.XiButton5);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), "TMRP_Factory.MonthCVTool(330)");
    // Checking the box rebuilds over the period since the inspection.
    const int built = w.builds;
    userinput::ClickButton(w.CheckBox1);
    EXPECT_EQ(w.builds, built + 1);
    // Times are doubles counted in days, so the start is compared with a tolerance: 1e-6 of a day
    // is under a tenth of a second.
    EXPECT_NEAR(w.period_start, Day(20, 12), 1e-6);
    EXPECT_EQ(w.period_stop, Today());

    // The opposite case: a tool without inspection has no period since one, so the box that would
    // choose it is hidden.
    TMRP_S_Tools n;
    n.idt = 331;
    n.FirstActivation();
    EXPECT_EQ(n.HTMLabel1->text(), QStringLiteral("Nie podlega inspekcji"));
    EXPECT_TRUE(n.CheckBox1->isHidden());
    EXPECT_EQ(Var(n.frxReport1, "v_status"), QStringLiteral("Zlikwidowane"));
}

TEST_F(ToolReports, TheToolReportPrintsTheCardTheFiguresAndThePhotos) {
    // The photos live in a database of their own, made from the Foto schema; the tool's row holds
    // just their ids.
    const QString fotoPath = dbtest::MakeDatabase(QStringLiteral("reports_foto.fdb"),
                                                  HBX_SchemaScript(THBX_Schema::Foto));
    ASSERT_FALSE(fotoPath.isEmpty());
    dbtest::Conn fc(fotoPath);
    ASSERT_TRUE(fc.db.Connected());
    THBX_FotoID foto;
    foto.SetQuery(&fc.q);
    foto.foto_table = QStringLiteral("FOTOG");
    // Two different shapes, so that photos put into the wrong image box show up by their size.
    QImage a(160, 120, QImage::Format_RGB32), b(120, 160, QImage::Format_RGB32);
    a.fill(Qt::darkCyan);
    b.fill(Qt::darkYellow);
    // Id 0 stands for a photo not stored yet; the call returns the id it was given, which must be
    // positive.
    const int fa = HBX_FotoInsUpdFromImage(foto, a, 0), fb = HBX_FotoInsUpdFromImage(foto, b, 0);
    ASSERT_GT(fa, 0);
    ASSERT_GT(fb, 0);
    THBX_FotoID* before = HBX.FotoID;
    HBX.FotoID = &foto;
    ASSERT_TRUE(conn_->Exec(QStringLiteral("update tools set foto1 = ?, foto2 = ? where id = ?"),
                            {fa, fb, 330}));
    TMRP_S_Tools w;
    w.idt = 330;
    w.FirstActivation();
    // EXPECT and not ASSERT: a failure here must not return before HBX.FotoID is put back below.
    EXPECT_TRUE(
        conn_->Exec(QStringLiteral("update tools set foto1 = 0, foto2 = 0 where id = ?"), {330}));
    // The photos were loaded during the first activation, so the pixmaps and the prepared report
    // below need foto no longer.
    HBX.FotoID = before;
    EXPECT_EQ(w.Image1->pixmap().size(), QSize(160, 120));
    EXPECT_EQ(w.Image2->pixmap().size(), QSize(120, 160));

    const vrep::TPreparedReport p = w.frxReport1.Prepare();
    ASSERT_GE(p.pages.size(), 1u);
    // Counted over all pages and compared exactly: the two photos are the sole items that carry a
    // picture, and the barcode texts add none.
    int pictures = 0;
    for (const vrep::TPreparedPage& pg : p.pages)
        for (const vrep::TPlaced& it : pg.items)
            pictures += it.picture.isNull() ? 0 : 1;
    EXPECT_EQ(pictures, 2);
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_S_Tools"));
    ASSERT_TRUE(rpdf::SaveReportPdf(p, QStringLiteral("TMRP_S_Tools"), w.ReportName));
    // Every word the report prints stands inside its box.
    EXPECT_EQ(pdfbox::AllWordsOutside(p, QStringLiteral("TMRP_S_Tools")), QStringList());
    w.resize(1200, 900);
    shots::Save(w, OutDir("screens"), QStringLiteral("TMRP_S_Tools"));
    // The text check comes last because GTEST_SKIP leaves the test at once; everything above has
    // run even where pdftotext is absent.
    bool missing = false;
    const QString text = PdfText(pdf, &missing);
    if (missing)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    for (const char* s :
         {"Raport dla narzędzia", "F-330", "Forma korpusu", "Formy wtryskowe", "Ograniczone",
          "Krotność bazowa", "Analiza pracy narzędzia", "Zakres czasu", "1 700", "1D 07:00:00",
          "20.67s", "5 400", "6 800", "25.93%", "CAVITY", "79.41%", "na ilu maszynach",
          "Forma czterogniazdowa, gniazdo 4 zaślepione"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

// The figures for tool 330 match those of its own report, but zeros become empty cells here. For
// tool 332 the loss stays empty too, although the single report shows 200, because there is no
// product.
TEST_F(ToolReports, TheOverviewRowsOverTheYearAndEachSinceItsInspection) {
    const struct {
        const char* name;
        // When set, every row counts from its own tool's inspection, so the rows cover different
        // periods: day 20 for tool 330, day 25 for tool 332.
        bool since;
        QStringList rows; // id tsym cx ct act pp po str strp cv fc lc insp
    } cases[] = {
        {"year",
         false,
         {"330|F-330|1 700|1D 07:00:00|20.67s|5 400|6 800|1 400|25.93%|79.41%|2026-11-05|"
          "2026-12-03|2026-11-20",
          "331|F-331|||||||||||n.u",
          "332|F-332|100|01:00:00|||200||||2026-11-10|2026-11-10|2026-11-25"}},
        // Tool 331 is not subject to inspection and is left out; 332 has no work since day 25.
        {"since the inspection",
         true,
         {"330|F-330|700|06:00:00|9.00s|2 400|2 800|400|16.67%|85.71%|2026-11-22|2026-12-03|"
          "2026-11-20",
          "332|F-332|||||||||||2026-11-25"}},
    };
    List({330, 331, 332});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMRP_S_ToolsG w;
        w.CheckBox1->setChecked(c.since);
        w.FirstActivation();
        EXPECT_TRUE(w.lastError.isEmpty()) << w.lastError.toStdString();
        QStringList got;
        for (int r = 0; r < w.vds.VDS->RecordCount(); ++r)
            got << Row(w, r);
        EXPECT_EQ(got, c.rows);
        // The progress text is back at its idle mark once the build has ended.
        EXPECT_EQ(w.Label_progress->text(), QStringLiteral("---"));
    }
}

TEST_F(ToolReports, TheOverviewKeepsTheListOrderAndReadsNoMoreThanTheListHolds) {
    // An id past the count is never read; a tool that is gone keeps its line without names.
    List({332, 999, 330});
    // Slot 3 lies just past the count of 3, so tool 331 must not appear as a fourth row.
    HBX_DBIdList.idarray[3] = 331;
    TMRP_S_ToolsG w;
    w.FirstActivation();
    ASSERT_EQ(w.vds.VDS->RecordCount(), 3);
    EXPECT_EQ(Row(w, 0).section(u'|', 0, 1), QStringLiteral("332|F-332"));
    EXPECT_EQ(Row(w, 1), QStringLiteral("999||||||||||||n.u"));
    EXPECT_EQ(Row(w, 2).section(u'|', 0, 1), QStringLiteral("330|F-330"));
    // A count beyond the list's room is held to its 1000 ids.
    HBX_DBIdList.count = 5000;
    EXPECT_EQ(TMRP_S_ToolsG::ListedIds().size(), 1000u);
    // A negative count is treated as an empty list.
    HBX_DBIdList.count = -1;
    EXPECT_TRUE(TMRP_S_ToolsG::ListedIds().empty());
}

TEST_F(ToolReports, TheOverviewPrintsItsLinesAndTheFactoryOpensBothReports) {
    List({330, 331, 332});
    TMRP_S_ToolsG w;
    w.FirstActivation();
    w.show();
    const int built = w.builds;
    userinput::ClickButton(w.CheckBox1);
    EXPECT_EQ(w.builds, built + 1);
    // The second click returns to the whole year, so the printed text checked at the end holds the
    // yearly 1 700 cycles and not the 700 since the inspection.
    userinput::ClickButton(w.CheckBox1);
    EXPECT_EQ(Var(w.frxReport1, "v_header"), QStringLiteral("Raport dla grupy narzędzi"));
    const vrep::TPreparedReport p = w.frxReport1.Prepare();
    ASSERT_GE(p.pages.size(), 1u);
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_S_ToolsG"));
    ASSERT_TRUE(rpdf::SaveReportPdf(p, QStringLiteral("TMRP_S_ToolsG"), w.ReportName));
    // Every word the report prints stands inside its box.
    EXPECT_EQ(pdfbox::AllWordsOutside(p, QStringLiteral("TMRP_S_ToolsG")), QStringList());
    w.resize(1200, 800);
    shots::Save(w, OutDir("screens"), QStringLiteral("TMRP_S_ToolsG"));

    MRP_InstallToolReports();
    MRP_Windows.InstallOpener(nullptr);
    QStringList seen;
    // Runs with each dialog before it goes modal. The dialog's class tells which window was made,
    // and for the tool report its idt shows that the field passed to Show arrived.
    MRP_Windows.beforeModal = [&seen](QDialog* d) {
        if (auto* t = dynamic_cast<TMRP_S_Tools*>(d))
            seen << QStringLiteral("tool %1").arg(t->idt);
        else if (dynamic_cast<TMRP_S_ToolsG*>(d))
            seen << QStringLiteral("overview");
        // Show would otherwise wait for a person to close the dialog.
        modalkeys::EscWhenShown(d);
    };
    TMRP_Open o;
    o.window = QStringLiteral("TMRP_S_Tools");
    o.fields = {{QStringLiteral("idt"), 330}};
    MRP_Windows.Show(o);
    o.window = QStringLiteral("TMRP_S_ToolsG");
    // The overview takes its tools from the shared id list, so it is opened without fields.
    o.fields.clear();
    MRP_Windows.Show(o);
    // The hook holds a reference to the local seen and must not outlive it.
    MRP_Windows.beforeModal = nullptr;
    MRP_UninstallToolReports();
    EXPECT_EQ(seen, (QStringList{"tool 330", "overview"}));

    bool missing = false;
    const QString text = PdfText(pdf, &missing);
    if (missing)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The list covers all three rows: n.u comes from tool 331 and 2026-11-25 is the inspection of
    // tool 332.
    for (const char* s : {"Raport dla grupy narzędzi", "Oznaczenie", "Cykle maszynowe",
                          "Arytm. czas cyklu", "CAVITY", "Inspekcja", "F-330", "Forma korpusu",
                          "1 700", "20.67s", "79.41%", "n.u", "2026-11-25"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}
