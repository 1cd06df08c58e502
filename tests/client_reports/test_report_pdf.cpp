// A small report over the engine's summary of a machine-month and a header block of user data:
// its PDF read back with pdftotext, and the preview's picture; pictures the same size on every
// device, and prints on the paper the dialogs picked.

#include "faces_elsewhere.h"
#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"

#include "thbxc_preview.h"
#include "treport.h"
#include "treport_render.h"
#include "uHBXC_VDS.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMRP_HD.h"
#include "uMRP_tool.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>

#include <QtCore/QFileInfo>

#include <functional>
#include <optional>

namespace {

class Pdf : public ReportsTest {};

// Places a memo at the top of its band, 18 units high. Callers that need another row move rect
// afterwards, and text and dataField are alternatives here: a memo bound to a field gets an empty
// text.
vrep::TMemo Memo(const QString& text, double x, double w, const QString& field = QString()) {
    vrep::TMemo m;
    m.rect = QRectF(x, 0, w, 18);
    m.text = text;
    m.dataField = field;
    return m;
}

// The box of the pixels of one colour on a page picture (null when none).
QRect ColourBox(const QImage& img, QRgb colour) {
    // A default QRect is null, and uniting it with a first 1 x 1 rectangle gives that rectangle,
    // so the box starts at the first match and needs no special case. Only exact colour matches
    // count, so pixels blended at an edge fall outside the box.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// A drawn picture placed in a 700 x 100 box prints 700 x 100 px (at 96 dots per inch, the
// report's unit) whatever the resolution of the device it is drawn on.
TEST_F(Pdf, APictureKeepsItsBoxOnEveryDevice) {
    // The painter lives in its own block because the recording is complete only once the painter
    // has ended, which has to come before the picture is handed to the report.
    QPicture pic;
    {
        QPainter p(&pic);
        p.fillRect(QRect(0, 0, 700, 100), QColor(0, 0, 255));
        // The yellow patch lies 5 px inside the blue one, so it leaves the outline of the blue
        // area whole and ColourBox still finds the full 700 x 100.
        p.fillRect(QRect(5, 5, 200, 20), Qt::yellow);
    }
    vrep::TReport r;
    vrep::TMemo m;
    // The same name is given to SetPicture below; that is how the picture finds its memo. The box
    // ends at 40 + 100 = 140, within the band's height of 160.
    m.name = QStringLiteral("Picture_box");
    m.isPicture = true;
    m.rect = QRectF(20, 40, 700, 100);
    r.bands.push_back(vrep::TBand(vrep::TBandKind::ReportTitle, 160, {m}));
    r.SetPicture(QStringLiteral("Picture_box"), pic);
    const vrep::TPreparedReport prepared = r.Prepare();

    const struct {
        const char* name;
        std::function<bool(const QString& pdf)> write;
    } devices[] = {
        {"pdf writer at 300 dpi", [&](const QString& pdf) { return vrep::SavePdf(prepared, pdf); }},
        {"printer at 600 dpi",
         [&](const QString& pdf) {
             QPrinter printer(QPrinter::HighResolution);
             rpdf::PrintToPdf(printer, pdf);
             // The report's paper is set before printing begins; otherwise the printer's own
             // default page size, which differs between machines, could decide the page width
             // checked below.
             vrep::UseReportPaper(prepared, printer);
             return vrep::PrintReport(prepared, printer);
         }},
    };
    int n = 0;
    for (const auto& d : devices) {
        SCOPED_TRACE(d.name);
        const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TReport_picture_%1").arg(++n));
        ASSERT_TRUE(d.write(pdf));
        // Rendered at 96 dpi, one pixel of the page picture equals one report unit, so the sizes
        // below compare directly with the memo's rect.
        const QImage page = rpdf::PdfPage(pdf, 1, 96);
        if (page.isNull())
            GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
        // 210 mm / 25.4 * 96 gives 793.7 pixels.
        EXPECT_NEAR(page.width(), 794, 2) << "A4 at 96 dpi";
        // Format_RGB32 reads every pixel back as opaque, the form qRgb builds, so the exact
        // comparison in ColourBox cannot miss on alpha.
        const QRect box = ColourBox(page.convertToFormat(QImage::Format_RGB32), qRgb(0, 0, 255));
        // Both size tolerances are 2 % of the side: 14 of 700 and 2 of 100. A picture scaled by
        // the ratio of two resolutions, such as 300 to 96, would miss them by far.
        EXPECT_NEAR(box.width(), 700, 14) << box.width() << " x " << box.height();
        EXPECT_NEAR(box.height(), 100, 2) << box.width() << " x " << box.height();
        // The page's margin (10 mm) plus the box's place.
        EXPECT_NEAR(box.left(), 38 + 20, 3);
        // 10 mm is 37.8 px, rounded to 38, so the box is expected at about x 58 and y 78.
        EXPECT_NEAR(box.top(), 38 + 40, 3);
    }
}

// Runs the whole path from the engine's figures to paper: the summary goes into a one-row dataset,
// two data sources feed the bands, and the prepared report is saved, previewed and read back. The
// expected texts are taken from the same hd object, so this checks the printing and not the
// arithmetic.
TEST_F(Pdf, ASummaryReportReadsBack) {
    TMRP_HD hd(false);
    hd.RQ.nrsv = rfix::kSvA;
    // Times count in days, so 2.0 / 1440 is two minutes: the range opens just before the first
    // day.
    hd.RQ.time_start = rfix::Day(1) - 2.0 / 1440;
    hd.RQ.time_stop = rfix::Day(rfix::kDays, 23, 59, 58);
    hd.RQ.time_range_str = QStringLiteral("listopad 2026");
    hd.OEE_Podstawa();
    hd.GetAllData(false);

    THBX_VDSSimple v;
    // The fields have to be defined before CreateDS builds the dataset; the single row is then
    // appended, filled and posted before the report reads it.
    TMRP_HD::AddFieldToVDS(v);
    v.CreateDS();
    v.VDS->Append();
    hd.VDSUpdate(v);
    v.VDS->Post();

    vrep::TReport r;
    TMRP_FRXUData ud(r, QStringLiteral("head_data"));
    // The value holds quotes and the text [Page] on purpose. As user data it must print literally,
    // while the same [Page] in the footer memo's own text must turn into the page number.
    ud.add(QStringLiteral("Maszyna"), QStringLiteral("Prasa 'A' [Page]"));
    // The label carries a phrase number after ^L; the read-back below looks for phrase 315 itself.
    ud.add(QStringLiteral("Braki^L315"), hd.cc.PBText().brakiStr);
    // The reference points into the report, so filling it here is enough; the band finds the
    // source by the name summary.
    vrep::TDataSource& sum = r.DataSource(QStringLiteral("summary"));
    const TExportSource src = v.Source();
    sum.rowCount = src.rowCount;
    sum.value = src.value;

    // MRP_tool is shared beyond this test, so its head is reset first and no field keeps an
    // earlier value. Header, time and file name must all be set before SetHeaderFooterEx, the call
    // that brings them to the report.
    MRP_tool.H = TMRP_Tool_Head{};
    MRP_tool.H.header = QStringLiteral("Podsumowanie maszyny");
    MRP_tool.H.time = hd.GetTimeStr();
    MRP_tool.PDFFileName(QStringLiteral("rm"), true);
    MRP_tool.SetHeaderFooterEx(r);

    vrep::TBand title(vrep::TBandKind::ReportTitle, 30);
    title.memos.push_back(Memo(QStringLiteral("[v_header] [v_time]"), 0, 600));
    vrep::TBand head(vrep::TBandKind::MasterData, 18);
    head.dataSource = QStringLiteral("head_data");
    head.memos = {Memo(QString(), 0, 200, QStringLiteral("par")),
                  Memo(QString(), 200, 300, QStringLiteral("val"))};
    vrep::TBand rows(vrep::TBandKind::MasterData, 18);
    rows.dataSource = QStringLiteral("summary");
    rows.memos = {Memo(QStringLiteral("OEE"), 0, 100), Memo(QString(), 100, 150, "oee_s"),
                  Memo(QStringLiteral("Produkt"), 250, 100),
                  Memo(QString(), 350, 150, "produkt_s")};
    vrep::TBand foot(vrep::TBandKind::PageFooter, 20);
    foot.memos.push_back(Memo(QStringLiteral("[v_stopka] [vl_page] [Page]"), 0, 600));
    r.bands = {title, head, rows, foot};

    const vrep::TPreparedReport p = r.Prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_EQ(r.pdfFileName, "rm2026_12_05_07_09.pdf");
    const QString name = QStringLiteral("TReport_Podsumowanie_maszyny");
    ASSERT_TRUE(rpdf::SaveReportPdf(p, name, QStringLiteral("Podsumowanie maszyny")));
    const QString pdf = rpdf::ReportPdfPath(name);

    THBXC_Preview pv;
    pv.resize(900, 1040);
    pv.SetReport(p);
    TMRP_tool::PreviewControllerAfterCreate(&pv);
    pv.show();
    // Lets the pending show and paint events run before the window is captured.
    QApplication::processEvents();
    EXPECT_TRUE(shots::Save(pv, OutDir("screens"), QStringLiteral("THBXC_Preview_rm")));

    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The skip comes this late so that the page count, file name, saved PDF and screenshot are
    // still checked on a machine without the tool.
    if (tool.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QProcess proc;
    // With -layout, texts standing side by side stay on one output line, and the final dash sends
    // the text to standard output.
    proc.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(proc.waitForFinished(30000));
    const QString text = QString::fromUtf8(proc.readAllStandardOutput());
    for (const QString& s :
         {QStringLiteral("Podsumowanie maszyny listopad 2026"), QStringLiteral("Prasa 'A' [Page]"),
          HBX.LANG->fraza(315), hd.oee.OEEText().AsString, hd.cc.PBText().produktStr,
          QStringLiteral("strona 1")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

// The layouts' "Arial" and "Courier New" are drawn in Liberation Sans and Liberation Mono, the
// faces of their metrics, also on a machine whose fontconfig gives those names other faces: the
// PDF holds those two faces and no other.
TEST_F(Pdf, TheLayoutsFacesAreDrawnInTheFacesOfTheirMetricsWhereverTheirNamesGo) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
    if (tool.isEmpty())
        GTEST_SKIP() << "pdffonts (poppler-utils) is not installed";
    QStringList fonts;
    {
        // Lives to the end of this block, so the report is prepared and saved and its fonts are
        // listed while it is in place.
        const TFacesElsewhere elsewhere;
        if (!elsewhere.Ready())
            GTEST_SKIP() << "no fontconfig here to give a face's file";
        vrep::TMemo sans = Memo(QStringLiteral("Zestawienie zmian"), 0, 300);
        sans.font.family = QStringLiteral("Arial");
        vrep::TMemo mono = Memo(QStringLiteral("ID 0042"), 0, 300);
        // Moves the second memo below the first, which covers 0 to 18; it ends at 48, inside the
        // 60 high band.
        mono.rect.moveTop(30);
        mono.font.family = QStringLiteral("Courier New");
        vrep::TBand title(vrep::TBandKind::ReportTitle, 60);
        title.memos = {sans, mono};
        vrep::TReport r;
        r.bands = {title};
        const QString name = QStringLiteral("TReport_faces");
        ASSERT_TRUE(rpdf::SaveReportPdf(r.Prepare(), name, QStringLiteral("Zestawienie zmian")));
        QProcess proc;
        proc.start(tool, {rpdf::ReportPdfPath(name)});
        ASSERT_TRUE(proc.waitForFinished(30000));
        // Under the two heading lines, one font a line, its name first (after a subset's
        // "ABCDEF+").
        const QStringList lines = QString::fromUtf8(proc.readAllStandardOutput()).split(u'\n');
        // For a name such as ABCDEF+LiberationSans the last part after the plus is kept; a name
        // without a plus comes through whole.
        for (const QString& l : lines.mid(2))
            if (!l.trimmed().isEmpty())
                fonts << l.section(u' ', 0, 0).section(u'+', -1);
    }
    // Sorting makes the order of the fonts in the PDF irrelevant. Duplicates are kept, so a face
    // listed twice fails the comparison too.
    fonts.sort();
    EXPECT_EQ(fonts,
              QStringList({QStringLiteral("LiberationMono"), QStringLiteral("LiberationSans")}));
}

// The preview prints on the paper picked in the page set-up or the print dialog, the report's
// page scaled to fit it whole and centred; without a choice on the report's own paper. A
// printer writing PDF with a chosen page layout stands in for the dialogs' choice, and the
// printed words are compared with the report's page as laid out.
TEST_F(Pdf, PrintsOnThePaperPickedScaledToFit) {
    const auto layout = [](QPageSize::PageSizeId size, QPageLayout::Orientation o) {
        return QPageLayout(QPageSize(size), o, QMarginsF());
    };
    struct Case {
        const char* name;
        bool landscapeReport;
        // An empty optional means that dialog makes no choice in the case.
        std::optional<QPageLayout> pageSetup, printDialog;
        QSizeF paper; // points
    };
    const Case cases[] = {
        {"no choice: the report's own A4", false, {}, {}, QSizeF(595, 842)},
        {"no choice: a landscape report on landscape A4", true, {}, {}, QSizeF(842, 595)},
        {"the page set-up's A5 landscape",
         false,
         layout(QPageSize::A5, QPageLayout::Landscape),
         {},
         QSizeF(595, 420)},
        {"the print dialog's A3",
         false,
         {},
         layout(QPageSize::A3, QPageLayout::Portrait),
         QSizeF(842, 1191)},
        {"the print dialog's A4 portrait for a landscape report",
         true,
         {},
         layout(QPageSize::A4, QPageLayout::Portrait),
         QSizeF(595, 842)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vrep::TReport r;
        if (c.landscapeReport) {
            r.page.widthMm = 297;
            r.page.heightMm = 210;
        }
        const double w = r.page.UsableWidth();
        const double h = r.page.UsableBottom() - r.page.Top();
        // The band is as high as the usable page, so the three memos at top left, middle and
        // bottom right span it, and a wrong scale or offset shows in at least one of them.
        vrep::TBand b(vrep::TBandKind::ReportTitle, h);
        b.memos = {Memo(QStringLiteral("Narożnik górny"), 0, 200),
                   Memo(QStringLiteral("Środek strony"), w / 2 - 100, 200),
                   Memo(QStringLiteral("Koniec dolny"), w - 200, 200)};
        b.memos[1].rect.moveTop(h / 2);
        b.memos[2].rect.moveTop(h - 20);
        r.bands.push_back(b);
        const vrep::TPreparedReport prepared = r.Prepare();
        ++n;
        // This PDF of the same prepared report is the reference the printed words are measured
        // against.
        const QString asLaidOut = QStringLiteral("TReport_paper_%1_laid_out").arg(n);
        ASSERT_TRUE(rpdf::SaveReportPdf(prepared, asLaidOut));
        const QString printed = rpdf::ReportPdfPath(QStringLiteral("TReport_paper_%1").arg(n));

        THBXC_Preview pv;
        pv.SetReport(prepared);
        int setups = 0, prints = 0;
        pv.AskPageSetup = [&](QPrinter& printer) {
            ++setups;
            printer.setOutputFormat(QPrinter::PdfFormat);
            // The optional is read without a check because PageSetup is called below only for
            // cases that hold a layout.
            printer.setPageLayout(*c.pageSetup);
            return true;
        };
        pv.AskPrint = [&](QPrinter& printer) {
            ++prints;
            printer.setResolution(600);
            printer.setOutputFormat(QPrinter::PdfFormat);
            // Without a choice here the printer keeps the layout the preview gave it, which is
            // what the first three cases examine.
            if (c.printDialog)
                printer.setPageLayout(*c.printDialog);
            printer.setOutputFileName(printed);
            return true;
        };
        if (c.pageSetup)
            pv.PageSetup();
        pv.Print();
        EXPECT_EQ(setups, c.pageSetup ? 1 : 0);
        ASSERT_EQ(prints, 1);
        ASSERT_TRUE(QFileInfo::exists(printed));
        EXPECT_TRUE(rpdf::LayoutOk(printed));

        const std::vector<rpdf::TPage> own = rpdf::Words(rpdf::ReportPdfPath(asLaidOut));
        const std::vector<rpdf::TPage> out = rpdf::Words(printed);
        if (!rpdf::HavePoppler())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_EQ(own.size(), 1u);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_NEAR(out[0].size.width(), c.paper.width(), 1);
        EXPECT_NEAR(out[0].size.height(), c.paper.height(), 1);
        // The page as laid out, scaled to fit the paper whole and centred on it.
        const QSizeF page = own[0].size;
        // The smaller ratio makes both sides fit. A4 portrait on A5 landscape gives min(595/595,
        // 420/842) = 0.499, so the page is about 297 points wide and starts about 149 points from
        // the left.
        const double s = std::min(c.paper.width() / page.width(), c.paper.height() / page.height());
        const QPointF at((c.paper.width() - page.width() * s) / 2,
                         (c.paper.height() - page.height() * s) / 2);
        // Three memos of two words each. Both counts are asserted because the loop below pairs the
        // words by index.
        ASSERT_EQ(own[0].words.size(), 6u);
        ASSERT_EQ(out[0].words.size(), own[0].words.size());
        for (size_t i = 0; i < own[0].words.size(); ++i) {
            const rpdf::TWord& a = own[0].words[i];
            const rpdf::TWord& p = out[0].words[i];
            SCOPED_TRACE(a.text.toStdString());
            EXPECT_EQ(p.text, a.text);
            // Positions are in points: a word's place on the laid-out page is scaled, then shifted
            // by the centring offset. The height check below takes the scale alone.
            EXPECT_NEAR(p.box.left(), at.x() + a.box.left() * s, 1.5);
            EXPECT_NEAR(p.box.top(), at.y() + a.box.top() * s, 1.5);
            EXPECT_NEAR(p.box.height(), a.box.height() * s, 1);
        }
    }
}
