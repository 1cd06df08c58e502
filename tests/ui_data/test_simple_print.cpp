// The simple print: column placing, variables, page geometry, pages with repeated headers and
// the page footer, a PDF whose text can be read back, and the preview.

#include "csv_reader.h"
#include "list_fixture.h"
#include "screenshot.h"
#include "sheet_reader.h"
#include "zip_reader.h"

#include "test_app.h"
#include "treport_export.h"
#include "treport_render.h"
#include "uHBXC_DSA.h"
#include "uHBXC_FRX.h"
#include "user_input.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <QtGui/QWheelEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

using namespace vrep;

// Rows in memory that stand in for a data set, each a map from field name to value.
struct Data {
    std::vector<QVariantMap> rows;
    // Both functions hold the address of this object, so it must stay alive and in place for as
    // long as sp prepares reports. The rows are read at each call, so rows changed after linking
    // still count. A field missing from the map gives an invalid QVariant; a row number outside
    // the vector is not checked.
    void Link(THBX_FRX_SP& sp) {
        sp.LinkDS([this] { return int(rows.size()); },
                  [this](int r, const QString& f) { return rows[size_t(r)].value(f); });
    }
};

// A file that cannot be opened gives the same empty array as an empty file, so a caller's check on
// the contents fails instead of the read.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns the first item whose whole text matches, in the page's item order, or null. The pointer
// leads into the page, so it is good only while the report lives.
const TPlaced* Find(const TPreparedPage& p, const QString& text) {
    for (const TPlaced& i : p.items)
        if (!i.isLine && i.text == text)
            return &i;
    return nullptr;
}

// The columns count from 1, and each holds the field, the title, the width and the style.
// TableWidth comes last because it needs the widths: the last column grows from 50 to 692 - 100 -
// 200 = 392.
void ThreeColumns(THBX_FRX_SP& sp) {
    sp.ccount = 3;
    sp.cc[1] = {QStringLiteral("A"), QStringLiteral("Kol A"), 100, 0};
    sp.cc[2] = {QStringLiteral("B"), QStringLiteral("Kol B"), 200, 1};
    sp.cc[3] = {QStringLiteral("C"), QStringLiteral("Kol C"), 50, 0};
    sp.TableWidth(692);
}

TEST(SimplePrint, PlacesColumnsAndFillsVariables) {
    TestApp();
    THBX_FRX_SP sp;
    Data d;
    // One row with a text, a fraction and an apostrophe, the character that the variables have to
    // double.
    d.rows = {{{"A", "a1"}, {"B", 12.5}, {"C", "O'Brien"}}};
    d.Link(sp);
    ThreeColumns(sp);
    EXPECT_EQ(sp.cc[3].width, 392);
    sp.header = QStringLiteral("Raport");
    sp.header2 = QStringLiteral("Podtytuł 'cytat'");
    sp.stopka = QStringLiteral("stopka");
    // The titles and columns are turned into report variables here, so they must be set before
    // this call.
    sp.GenerateVariable();
    EXPECT_EQ(sp.frx->Variable(QStringLiteral("v_header")), QStringLiteral("'Raport'"));
    // Texts are kept as quoted literals with inner quotes doubled, so 'cytat' at the end yields
    // three quotes in a row. Widths and counts are bare digits, and a name is found whatever its
    // case.
    EXPECT_EQ(sp.frx->Variable(QStringLiteral("V_HEADER2")),
              QStringLiteral("'Podtytuł ''cytat'''"));
    EXPECT_EQ(sp.frx->Variable(QStringLiteral("k2_f")), QStringLiteral("'B'"));
    EXPECT_EQ(sp.frx->Variable(QStringLiteral("k3_w")), QStringLiteral("392"));
    EXPECT_EQ(sp.frx->Variable(QStringLiteral("c_count")), QStringLiteral("3"));

    const TPreparedReport r = sp.Prepare();
    ASSERT_EQ(r.pages.size(), 1u);
    const TPreparedPage& p = r.pages[0];
    const double left = r.page.Left();
    // A page 210 mm wide at 96 units an inch is 793.7 units, and a 10 mm margin is 37.8.
    EXPECT_NEAR(r.page.Width(), 793.7, 0.1);
    EXPECT_NEAR(left, 37.8, 0.1);
    ASSERT_TRUE(Find(p, QStringLiteral("Raport")));
    // The left margin serves as the top margin too, since both are the same here. The title starts
    // 12 units in and 4 down, and is as wide as the table.
    EXPECT_EQ(Find(p, QStringLiteral("Raport"))->rect, QRectF(left + 12, left + 4, 692, 20));
    EXPECT_TRUE(Find(p, QStringLiteral("Podtytuł 'cytat'")));
    const TPlaced* a = Find(p, QStringLiteral("Kol A"));
    const TPlaced* b = Find(p, QStringLiteral("Kol B"));
    const TPlaced* c = Find(p, QStringLiteral("Kol C"));
    ASSERT_TRUE(a && b && c);
    EXPECT_DOUBLE_EQ(a->rect.left(), left + 12);
    // Column B starts where A ends, 12 + 100 = 112; C starts at 312 and, 392 wide, ends at 704.
    EXPECT_DOUBLE_EQ(b->rect.left(), left + 112);
    EXPECT_DOUBLE_EQ(c->rect.right(), left + 704); // the table spans 12 to 704
    EXPECT_TRUE(b->align & Qt::AlignLeft);         // headers stay left-aligned
    const TPlaced* v = Find(p, QStringLiteral("12.5"));
    ASSERT_TRUE(v);
    // Column B has style 1, which moves its values to the right but leaves its title on the left.
    EXPECT_TRUE(v->align & Qt::AlignRight);
    EXPECT_TRUE(Find(p, QStringLiteral("O'Brien")));
    int headers = 0;
    // Items that share the top of "Kol A" are the titles in that band, so an unused column that
    // still showed would raise the count.
    for (const TPlaced& i : p.items)
        headers += !i.isLine && i.rect.top() == a->rect.top() ? 1 : 0;
    EXPECT_EQ(headers, 3); // memos 4 to 8 stay hidden
    // The footer shows the page number and the number of pages, which is known only once the rows
    // have been laid out.
    EXPECT_TRUE(Find(p, QStringLiteral("1 z 1")));
}

TEST(SimplePrint, PagesRepeatHeadersAndThePdfReadsBack) {
    TestApp();
    THBX_FRX_SP sp;
    Data d;
    // 130 rows are more than one page holds, and the third field carries letters and marks that an
    // output format may have to escape.
    for (int i = 1; i <= 130; ++i)
        d.rows.push_back(
            {{"A", QStringLiteral("wiersz %1").arg(i)}, {"B", i}, {"C", "Łódź & <co>"}});
    d.Link(sp);
    ThreeColumns(sp);
    sp.header = QStringLiteral("Raport towarów");
    sp.stopka = QStringLiteral("Vintu");
    sp.GenerateVariable();
    const TPreparedReport r = sp.Prepare();
    // The page break checks below need a second page, and r.pages[1] is read without a further
    // check.
    ASSERT_GE(r.pages.size(), 2u);
    const QString total = QString::number(r.pages.size());
    for (size_t i = 0; i < r.pages.size(); ++i) {
        int labels = 0;
        for (const TPlaced& item : r.pages[i].items)
            labels += item.text == QLatin1String("Kol A") ? 1 : 0;
        EXPECT_EQ(labels, 1) << i;
        // The index counts from 0 and the footer from 1, so page index 0 must read "1 z" and the
        // total.
        EXPECT_TRUE(Find(r.pages[i], QStringLiteral("%1 z %2").arg(i + 1).arg(total))) << i;
        // No item may reach into the bottom margin, taken as equal to the left one; the 0.01
        // allows for rounding.
        for (const TPlaced& item : r.pages[i].items)
            EXPECT_LE(item.rect.bottom(), r.page.Height() - r.page.Left() + 0.01);
    }
    EXPECT_TRUE(Find(r.pages[0], QStringLiteral("Raport towarów")));
    EXPECT_FALSE(Find(r.pages[1], QStringLiteral("Raport towarów"))); // the title once

    QTemporaryDir dir;
    const QString pdf = dir.path() + QStringLiteral("/raport.pdf");
    ASSERT_TRUE(FR_TOOL.SaveAsPDF(*sp.frx, pdf)); // prepared afresh, no dialog
    // The checks on the prepared pages have already run at this point, so a machine without the
    // tool skips only the reading back of the PDF.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QProcess p;
    // The final "-" sends the text to standard output, and -layout keeps the cells of a row on one
    // line.
    p.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Raport towarów"))) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("wiersz 130")));
    EXPECT_TRUE(text.contains(QStringLiteral("Łódź & <co>")));
    // The spacing around the letter depends on how the tool lays the text out, so any run of
    // blanks is accepted.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("1\\s*z\\s*") + total)));
    // The word boundary keeps "wiersz 1" from also counting "wiersz 10" or "wiersz 130".
    for (int i = 1; i <= 130; ++i) // every row once, none lost at a page break
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("wiersz %1\\b").arg(i))), 1) << i;
    EXPECT_EQ(text.count(QStringLiteral("Kol A")), int(r.pages.size()));
    // pdftotext ends each page with a form feed, so their number is the number of pages.
    EXPECT_EQ(text.count(QChar(u'\f')), int(r.pages.size()));
}

// The preview's toolbar as a person uses it: the zoom buttons, Ctrl with the wheel, page width
// and whole page against the window's size, the page scrolling once it outgrows the window,
// and the page buttons.
TEST(SimplePrint, ThePreviewZoomsScrollsAndTurnsPages) {
    TestApp();
    THBX_FRX_SP sp;
    Data d;
    for (int i = 1; i <= 130; ++i)
        d.rows.push_back({{"A", QStringLiteral("wiersz %1").arg(i)}, {"B", i}, {"C", "x"}});
    d.Link(sp);
    ThreeColumns(sp);
    sp.header = QStringLiteral("Raport");
    sp.GenerateVariable();
    THBXC_ReportPreview preview(sp.Prepare());
    preview.resize(860, 900);
    preview.show();
    // ASSERT_NE leaves only this lambda, not the test: a missing button is reported and the steps
    // after it still run.
    auto click = [&](const char* name) {
        auto* b = preview.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        userinput::ClickButton(b);
    };
    auto* scroll = preview.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    auto* view = qobject_cast<QLabel*>(scroll->widget());
    ASSERT_NE(view, nullptr);
    // The page in millimetres times the 3.78 units of a millimetre: 793.8 by 1122.66 at zoom 1,
    // which gives the 794 pixels expected below.
    const double pageW = 210 * 3.78;
    const double pageH = 297 * 3.78;
    EXPECT_EQ(view->pixmap().width(), 794); // the page at its own size

    // One click adds 0.25, so two clicks go from 1 to 1.5 and the picture becomes 793.8 * 1.5,
    // rounded to 1191 pixels.
    click("zoom_in");
    click("zoom_in");
    EXPECT_DOUBLE_EQ(preview.Zoom(), 1.5);
    EXPECT_EQ(view->pixmap().width(), int(std::lround(pageW * 1.5)));
    // The scroll bars get their new ranges while events are handled, so the queue is emptied
    // before they are read.
    QCoreApplication::processEvents();
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    scroll->verticalScrollBar()->setValue(300);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 300);

    click("zoom_out");
    EXPECT_DOUBLE_EQ(preview.Zoom(), 1.25);
    // Ten steps of 0.25 down from 1.25 would pass zero, so the zoom has to stop at its lower
    // limit.
    for (int i = 0; i < 10; ++i)
        click("zoom_out");
    EXPECT_DOUBLE_EQ(preview.Zoom(), THBXC_ReportPreview::kMinZoom);
    click("zoom_100");
    EXPECT_DOUBLE_EQ(preview.Zoom(), 1.0);

    // An angle of 120 is one notch of a usual wheel. With Ctrl held it must zoom by one button
    // step, from 1 to 1.25. The event goes to the viewport, where a real wheel event over the page
    // would arrive.
    QWheelEvent up(QPointF(100, 100), scroll->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                   QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scroll->viewport(), &up);
    EXPECT_DOUBLE_EQ(preview.Zoom(), 1.25);

    // Whole page: the page fits the viewport both ways; page width: it fills the width.
    click("whole_page");
    QCoreApplication::processEvents();
    // This is the viewport's size as if no scroll bar were shown, so the limits below do not
    // depend on whether one is visible.
    const QSize room = scroll->maximumViewportSize();
    EXPECT_LE(view->pixmap().width(), room.width());
    EXPECT_LE(pageH * preview.Zoom(), room.height());
    // The lower limit proves that the page really fills the height; a page that was merely tiny
    // would satisfy the two checks above.
    EXPECT_GT(pageH * preview.Zoom(), room.height() - 40);
    click("page_width");
    EXPECT_EQ(preview.ZoomMode(), THBXC_ReportPreview::TZoomMode::PageWidth);
    EXPECT_LE(view->pixmap().width(), room.width());
    EXPECT_GT(view->pixmap().width(), room.width() - 40);
    // The mode stays active after the click, so a wider window alone must enlarge the page.
    preview.resize(1200, 900); // page width follows the window
    QCoreApplication::processEvents();
    EXPECT_GT(view->pixmap().width(), 1000);

    // The next button can only turn the page if there is a second one.
    ASSERT_GT(sp.Prepare().pages.size(), 1u);
    auto* next = preview.findChild<QPushButton*>(QLatin1String("next"));
    ASSERT_NE(next, nullptr);
    userinput::ClickButton(next);
    // Pages count from 0, so 1 is the second page.
    EXPECT_EQ(preview.Page(), 1);
    // The folder may not exist yet, so it is made before the picture is saved.
    QDir().mkpath(QStringLiteral(VINTU_SCREENS_DIR));
    shots::Save(preview, QStringLiteral(VINTU_SCREENS_DIR),
                QStringLiteral("THBXC_ReportPreview_zoom"));
}

TEST(SimplePrint, ExportsInTheOtherFormatsByTheFileSuffix) {
    TestApp();
    THBX_FRX_SP sp;
    Data d;
    // The first row has a comma, quotes and an apostrophe to try the CSV quoting; the second has
    // markup characters and letters outside ASCII. Column B holds a fraction and a whole number.
    d.rows = {{{"A", "a1"}, {"B", 12.5}, {"C", "O'Brien, \"x\""}},
              {{"A", "<b>&"}, {"B", 3}, {"C", "Łódź"}}};
    d.Link(sp);
    ThreeColumns(sp);
    sp.header = QStringLiteral("Raport");
    sp.GenerateVariable();
    const TPreparedReport r = sp.Prepare();
    THBXC_ReportPreview preview(r);
    preview.setWindowTitle(QStringLiteral("Raport"));
    QTemporaryDir dir;

    // The lines of the page: the title, the column titles, then each row left to right.
    const std::vector<QStringList> lines = ReportLines(r);
    // The whole line has to match, so this also proves the order of the cells and that none was
    // split or joined.
    const auto row =
        std::find(lines.begin(), lines.end(), QStringList({"a1", "12.5", "O'Brien, \"x\""}));
    EXPECT_NE(row, lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), QStringList({"Kol A", "Kol B", "Kol C"})),
              lines.end());

    struct Case {
        const char* file;
        const char* contains; // in the file's UTF-8 text; empty for a picture
    };
    // The CSV case quotes only the field that holds a comma or quotes and doubles the inner
    // quotes, leaving 12.5 bare. "r.HTM" shows that the case of the suffix does not matter.
    const Case cases[] = {
        {"r.txt", "a1\t12.5\tO'Brien, \"x\"\n"},
        {"r.csv", "a1,12.5,\"O'Brien, \"\"x\"\"\"\r\n"},
        {"r.html", "&lt;b&gt;&amp;</div>"},
        {"r.HTM", "<title>Raport</title>"},
        {"r.pdf", "%PDF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(preview.ExportTo(path));
        EXPECT_TRUE(QString::fromUtf8(ReadBytes(path)).contains(QString::fromUtf8(c.contains)));
    }
    // These three bytes are the UTF-8 byte-order mark, by which spreadsheet programs recognise the
    // encoding.
    EXPECT_TRUE(ReadBytes(dir.filePath(QStringLiteral("r.csv"))).startsWith("\xEF\xBB\xBF"));
    // The escaped form was found above; this rules out the raw markup standing in the page as
    // well.
    EXPECT_FALSE(QString::fromUtf8(ReadBytes(dir.filePath(QStringLiteral("r.html"))))
                     .contains(QStringLiteral("<b>&")));

    // A sheet of the lines: the texts as strings, the numbers of the rows as numbers.
    const QString xlsx = dir.filePath(QStringLiteral("r.xlsx"));
    ASSERT_TRUE(preview.ExportTo(xlsx));
    const auto zip = ziptest::ReadZip(xlsx);
    // An xlsx package keeps its texts in a shared table apart from the cells, so the letters and
    // the escaped markup are looked for there.
    const QString strings = QString::fromUtf8(zip.value(QStringLiteral("xl/sharedStrings.xml")));
    EXPECT_TRUE(strings.contains(QStringLiteral("Łódź")));
    EXPECT_TRUE(strings.contains(QStringLiteral("&lt;b&gt;&amp;")));
    QString sheetError;
    const sheettest::Rows cells = sheettest::ReadXlsx(xlsx, &sheetError);
    EXPECT_TRUE(sheetError.isEmpty()) << sheetError.toStdString();
    // Both numbers must be stored with the number type "n"; stored as texts, they would look the
    // same but could not be summed.
    for (const char* number : {"12.5", "3"}) {
        const sheettest::Cell* c = sheettest::Find(cells, QString::fromLatin1(number));
        ASSERT_NE(c, nullptr) << number;
        EXPECT_EQ(c->type, QStringLiteral("n")) << number;
    }

    // Pictures: one file a page, the page's size at the resolution asked.
    ASSERT_TRUE(preview.ExportTo(dir.filePath(QStringLiteral("strona.png"))));
    // The page number goes between name and suffix, so "strona.png" is written as "strona_1.png".
    // At the default resolution one pixel is one page unit.
    const QImage page(dir.filePath(QStringLiteral("strona_1.png")));
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), r.page.Width(), 1);
    // 192 dots an inch is twice the 96 of the page units, so the width doubles, and the tolerance
    // with it.
    EXPECT_EQ(SavePageImages(r, dir.filePath(QStringLiteral("duza.jpg")), 192).size(), 1);
    EXPECT_NEAR(QImage(dir.filePath(QStringLiteral("duza_1.jpg"))).width(), 2 * r.page.Width(), 2);
    // A suffix without a format and a folder that does not exist must both be reported as false.
    EXPECT_FALSE(preview.ExportTo(dir.filePath(QStringLiteral("r.xyz"))));
    EXPECT_FALSE(preview.ExportTo(QStringLiteral("/nie/ma/takiego/r.txt")));

    // The preview's button asks for the file and writes it.
    preview.AskExportFile = [&] { return dir.filePath(QStringLiteral("z_przycisku.csv")); };
    preview.show();
    userinput::ClickButton(preview.findChild<QPushButton*>(QStringLiteral("export")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("z_przycisku.csv"))));
}

// A prepared report of pages of lines: each text a box of its own, left to right.
TPreparedReport PagesOfLines(const std::vector<std::vector<QStringList>>& pages) {
    TPreparedReport r;
    for (const std::vector<QStringList>& lines : pages) {
        // The reference stays good for the whole pass because the next page is added only after
        // this one is filled.
        TPreparedPage& page = r.pages.emplace_back();
        for (size_t y = 0; y < lines.size(); ++y)
            for (qsizetype x = 0; x < lines[y].size(); ++x) {
                TPlaced& t = page.items.emplace_back();
                // Boxes are 100 wide at steps of 110 and 16 high at steps of 20, so no two touch,
                // and the texts of a line share one top. The second text of the second line sits
                // at (120, 30).
                t.rect = QRectF(10 + 110 * double(x), 10 + 20 * double(y), 100, 16);
                t.text = lines[y][x];
            }
    }
    return r;
}

// One file of a zip package: its name, the compression method it was stored with, and its unpacked
// bytes.
struct ZipMember {
    QString name;
    zip_uint16_t method = 0;
    QByteArray bytes;
};

// The members in the archive's order, read by the library that writes them.
std::vector<ZipMember> ReadPackage(const QString& path) {
    int error = 0;
    // An archive that cannot be opened gives an empty list, which the callers' checks on the
    // number of members then catch.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!za)
        return {};
    std::vector<ZipMember> out;
    // Reading stops at the first member that fails, so a damaged archive gives a shorter list
    // instead of members with wrong bytes.
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0)
            break;
        // The buffer gets the unpacked size from the directory entry up front, since zip_fread
        // writes straight into it.
        ZipMember m{QString::fromUtf8(st.name), st.comp_method, QByteArray(qsizetype(st.size), 0)};
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        // A short read counts as a failure too: the number of bytes must equal the size the
        // archive states.
        const bool read = f && zip_fread(f, m.bytes.data(), st.size) == zip_int64_t(st.size);
        // The member is closed before the result is examined, so that leaving the loop does not
        // keep it open.
        if (f)
            zip_fclose(f);
        if (!read)
            break;
        out.push_back(m);
    }
    // Closes the archive without writing anything back, which suits one that was only read.
    zip_discard(za);
    return out;
}

// The texts of the cells row by row; the error when the XML does not parse to its end.
std::vector<QStringList> XmlRows(const QByteArray& xml, QStringView row, QStringView cell,
                                 QString* error) {
    std::vector<QStringList> rows;
    QXmlStreamReader x(xml);
    // Above zero while the reader is inside a cell. Text outside the cells, such as the
    // indentation between elements, is therefore ignored.
    int inCell = 0;
    while (!x.atEnd()) {
        x.readNext();
        // The qualified name includes the prefix, so callers pass "table:table-row" and not just
        // the local part.
        if (x.isStartElement() && x.qualifiedName() == row)
            rows.emplace_back();
        else if (x.isStartElement() && x.qualifiedName() == cell && !rows.empty()) {
            rows.back() << QString();
            ++inCell;
        } else if (x.isEndElement() && x.qualifiedName() == cell)
            --inCell;
        else if (x.isCharacters() && inCell > 0)
            rows.back().back() += x.text();
    }
    *error = x.hasError() ? x.errorString() : QString();
    return rows;
}

TEST(ReportTool, ExportsRtfXmlSheetAndOpenDocument) {
    // Braces and backslash have a meaning in RTF, "<" and "&" in XML, and the last text of page
    // one lies beyond 16 bits. The second page is there to try the page break.
    const std::vector<std::vector<QStringList>> pages = {
        {{QStringLiteral("Zamówienie {A}\\B"), QStringLiteral("x<y&z")},
         {QStringLiteral("Łódź"), QStringLiteral("\U0001D11E")}},
        {{QStringLiteral("Strona 2")}},
    };
    const TPreparedReport r = PagesOfLines(pages);
    const std::vector<QStringList> lines = ReportLines(r);
    // Two lines from the first page and one from the second: lines run on across pages.
    ASSERT_EQ(lines.size(), 3u);
    QTemporaryDir dir;

    struct Case {
        const char* file;
        const char* mediaType; // the package's mimetype; null for a file that is not a package
        const char* row;       // the elements of a row and a cell; null where there are none
        const char* cell;
        std::vector<const char*> contains; // in the file, or in a package's content.xml
    };
    const Case cases[] = {
        {"r.rtf",
         nullptr,
         nullptr,
         nullptr,
         {"{\\rtf1\\ansi", "Zam\\u243?wienie \\{A\\}\\\\B\\tab x<y&z\\par\n",
          "\\u321?\\u243?d\\u378?\\tab \\u-10188?\\u-8930?\\par\n",
          "\\par\n\\page\nStrona 2\\par\n"}},
        {"r.xml",
         nullptr,
         "Row",
         "Cell",
         {"<?mso-application progid=\"Excel.Sheet\"?>",
          "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"", "ss:Name=\"Raport\"",
          "<Data ss:Type=\"String\">x&lt;y&amp;z</Data>"}},
        {"r.ods",
         "application/vnd.oasis.opendocument.spreadsheet",
         "table:table-row",
         "table:table-cell",
         {"<office:spreadsheet>", "table:name=\"Raport\"",
          "<table:table-cell office:value-type=\"string\"><text:p>x&lt;y&amp;z</text:p>"}},
        {"r.odt",
         "application/vnd.oasis.opendocument.text",
         "office:text",
         "text:p",
         {"fo:break-before=\"page\"", "<text:p>Zamówienie {A}\\B<text:tab/>x&lt;y&amp;z</text:p>",
          "<text:p text:style-name=\"Strona\">Strona 2</text:p>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(ExportReport(r, path, QStringLiteral("Raport")));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QByteArray text = bytes;
        if (c.mediaType) {
            // The mimetype first, stored and without extra fields, so the kind shows in the
            // file's first bytes; then the manifest naming the same kind, and the content.
            const QByteArray type(c.mediaType);
            // A zip file begins with a local header of 30 fixed bytes and then the member's name.
            // The method stands at byte 8 and the length of the extra field at 28. With the 8
            // letters of "mimetype" and no extra field, the contents start at byte 38.
            EXPECT_EQ(bytes.mid(30, 8), "mimetype");
            EXPECT_EQ(ziptest::U16(bytes, 8), 0); // stored
            EXPECT_EQ(ziptest::U16(bytes, 28), 0);
            EXPECT_EQ(bytes.mid(38, type.size()), type);
            const std::vector<ZipMember> members = ReadPackage(path);
            ASSERT_EQ(members.size(), 3u);
            EXPECT_EQ(members[0].name, QStringLiteral("mimetype"));
            EXPECT_EQ(members[0].method, ZIP_CM_STORE);
            EXPECT_EQ(members[0].bytes, type);
            EXPECT_EQ(members[1].name, QStringLiteral("META-INF/manifest.xml"));
            EXPECT_TRUE(members[1].bytes.contains("manifest:media-type=\"" + type + '"'));
            EXPECT_EQ(members[2].name, QStringLiteral("content.xml"));
            // From here on the checks look at the content instead of the packed bytes, so one loop
            // serves both plain files and packages.
            text = members[2].bytes;
        }
        for (const char* s : c.contains)
            EXPECT_TRUE(text.contains(s)) << s;
        if (c.row) {
            QString error;
            const std::vector<QStringList> rows =
                XmlRows(text, QString::fromLatin1(c.row), QString::fromLatin1(c.cell), &error);
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            // For the text document the "row" is the whole body and each "cell" a paragraph. The
            // tab between two texts is an empty element without characters, so the texts of a line
            // come back joined with nothing between them.
            if (c.mediaType && QByteArray(c.mediaType).endsWith("text")) {
                // One body, a paragraph a line, the texts of a line apart by tabs.
                ASSERT_EQ(rows.size(), 1u);
                EXPECT_EQ(rows[0], QStringList({pages[0][0].join(QString()),
                                                pages[0][1].join(QString()), "Strona 2"}));
            } else {
                EXPECT_EQ(rows, lines);
            }
        }
    }
    QFile rtf(dir.filePath(QStringLiteral("r.rtf")));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray rtfBytes = rtf.readAll();
    // All other characters have to be escaped, so not one byte may be 0x80 or above.
    EXPECT_TRUE(
        std::all_of(rtfBytes.begin(), rtfBytes.end(), [](char b) { return uchar(b) < 0x80; }));
    // Two pages need one break between them, and none after the last.
    EXPECT_EQ(rtfBytes.count("\\page"), 1);

    // A sheet name without the characters spreadsheet programs refuse; texts that XML cannot
    // hold are left out rather than making the file unreadable.
    const QString xml = dir.filePath(QStringLiteral("nazwa.xml"));
    // One page with one line with one text: "a", the control character 1, "b". The control
    // character is dropped and "ab" remains. In the sheet name the slash, brackets and asterisk
    // vanish without a replacement, so "1/2 [A]*" becomes "12 A".
    ASSERT_TRUE(SaveXmlSheet(PagesOfLines({{{QStringLiteral("a") + QChar(1) + u'b'}}}), xml,
                             QStringLiteral("Zmiana 1/2 [A]*")));
    QFile xf(xml);
    ASSERT_TRUE(xf.open(QIODevice::ReadOnly));
    const QByteArray xmlBytes = xf.readAll();
    EXPECT_TRUE(xmlBytes.contains("ss:Name=\"Zmiana 12 A\""));
    QString error;
    EXPECT_EQ(XmlRows(xmlBytes, u"Row", u"Cell", &error),
              std::vector<QStringList>({{QStringLiteral("ab")}}));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();

    // Runs of spaces, which the text format folds, are counted; a line break stays one.
    const QString odt = dir.filePath(QStringLiteral("spacje.odt"));
    // The two leading spaces become one element with a count of 2. Of the two between a and b the
    // first stays a plain space and the second becomes an element without a count, which means
    // one.
    ASSERT_TRUE(SaveOdt(PagesOfLines({{{QStringLiteral("  a  b\nc")}}}), odt));
    const std::vector<ZipMember> odtMembers = ReadPackage(odt);
    ASSERT_EQ(odtMembers.size(), 3u);
    EXPECT_TRUE(odtMembers[2].bytes.contains(
        "<text:p><text:s text:c=\"2\"/>a <text:s/>b<text:line-break/>c</text:p>"));

    // An empty report still gives files the programs open; an unwritable path is refused.
    for (const char* file : {"pusty.rtf", "pusty.xml", "pusty.ods", "pusty.odt"}) {
        SCOPED_TRACE(file);
        const QString path = dir.filePath(QString::fromLatin1(file));
        // No name is passed here, so the default for the sheet's name is tried as well.
        ASSERT_TRUE(ExportReport(TPreparedReport(), path));
        if (path.endsWith(QLatin1String(".ods")) || path.endsWith(QLatin1String(".odt"))) {
            // Even without any page the package must hold its mimetype, manifest and content.
            EXPECT_EQ(ReadPackage(path).size(), 3u);
        }
        // The report has contents this time, so only the missing folder can be the cause of the
        // refusal.
        EXPECT_FALSE(
            ExportReport(r, QStringLiteral("/nie/ma/takiego/") + QString::fromLatin1(file)));
    }
}

// A report with one value of each kind: a row of typed fields, a title of variables (texts
// only) and user data (formatted texts).
TPreparedReport TypedReport() {
    // Static, so the value function further down can use the map without capturing it.
    static const QVariantMap row = {
        {"n", 12.5},
        {"i", 3},
        {"d", QDateTime(QDate(2026, 12, 17), QTime(15, 16, 24))},
        {"p", QStringLiteral("Zażółć gęślą jaźń")},
        {"c", QStringLiteral("Zmiana statusu\rPRACA")},
        {"s", QStringLiteral("2026-12-18")}, // a text field keeps its texts
        {"dd", QDate(2026, 12, 19)},
    };
    TReport r;
    // Builds one box of a band. With a field the box takes the typed value of the data; without
    // one it takes its text, where names in brackets are replaced.
    auto memo = [](double x, const QString& text, const QString& field = QString()) {
        TMemo m;
        m.rect = QRectF(x, 0, 100, 16);
        m.text = text;
        m.dataField = field;
        return m;
    };
    // The first two boxes consist of a variable alone, while the third has a word before it, so
    // its date is only part of a text.
    r.bands.emplace_back(TBandKind::ReportTitle, 20,
                         std::vector<TMemo>{memo(0, QStringLiteral("[v_id]")),
                                            memo(110, QStringLiteral("[v_kod]")),
                                            memo(220, QStringLiteral("Dzień [v_dzien]"))});
    // Variables hold literals in quotes, so each value arrives as a text, even one made of digits.
    // Whether it becomes a number is left to the sheet export.
    r.SetVariable(QStringLiteral("v_id"), QuoteLiteral(QStringLiteral("1234")));
    r.SetVariable(QStringLiteral("v_kod"), QuoteLiteral(QStringLiteral("00123")));
    r.SetVariable(QStringLiteral("v_dzien"), QuoteLiteral(QStringLiteral("2026-12-17")));
    std::vector<TMemo> fields;
    for (const char* f : {"n", "i", "d", "p", "c", "s", "dd"})
        fields.push_back(memo(110 * double(fields.size()), QString(), QLatin1String(f)));
    r.bands.emplace_back(TBandKind::MasterData, 16, fields);
    r.rowCount = [] { return 1; };
    r.value = [](int, const QString& f) { return row.value(f); };
    // The second data band repeats over its own source, "ud". Its last two boxes give the same
    // value, once through the field and once through an expression in the text.
    TBand ud(TBandKind::MasterData, 16,
             {memo(0, QString(), QStringLiteral("par")),
              memo(110, QString(), QStringLiteral("val")),
              memo(220, QStringLiteral("[ud.\"val\"]"))});
    ud.dataSource = QStringLiteral("ud");
    r.bands.push_back(ud);
    // User data is asked for by field and then row, the reverse of the order in r.value above.
    r.AddUserData(
        QStringLiteral("ud"), [] { return 1; },
        [](const QString& f, int) { return f == u"par" ? QStringLiteral("OEE") : "85.20"; });
    return r.Prepare();
}

TEST(ReportTool, SheetsKeepNumbersDatesAndLineBreaks) {
    TestApp();
    const TPreparedReport r = TypedReport();
    // The title, the row of fields and the row of user data make one line each.
    ASSERT_EQ(ReportLines(r).size(), 3u);
    THBXC_ReportPreview preview(r);
    preview.setWindowTitle(QStringLiteral("Raport"));
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("r.xlsx"));
    const QString ods = dir.filePath(QStringLiteral("r.ods"));
    const QString xml = dir.filePath(QStringLiteral("r.xml"));
    for (const QString& path : {xlsx, ods, xml})
        ASSERT_TRUE(preview.ExportTo(path)) << path.toStdString();
    QString error;
    const sheettest::Rows xlsxCells = sheettest::ReadXlsx(xlsx, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    const std::vector<ZipMember> package = ReadPackage(ods);
    ASSERT_EQ(package.size(), 3u);
    // The flag tells the reader which of the two XML dialects to expect: true for OpenDocument,
    // false for the XML spreadsheet.
    const sheettest::Rows odsCells = sheettest::ReadXmlCells(package[2].bytes, true, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    const sheettest::Rows xmlCells = sheettest::ReadXmlCells(ReadBytes(xml), false, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();

    // The day-based serials that a sheet keeps for 2026-12-17 15:16:24 and 2026-12-19.
    const double serial = double(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 17))) +
                          (15 * 3600 + 16 * 60 + 24) / 86400.0;
    const double day = double(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 19)));
    const std::vector<std::vector<TLineCell>> reportCells = ReportCells(r);
    enum Kind { Text, Number, DateTime, Date };
    struct Case {
        const char* name;
        QString text; // as the cell shows it, line breaks as LF
        Kind kind;
        double value; // numbers and dates
        bool wrap;
        const char* iso = ""; // dates: the value the XML formats write
    };
    // The type follows the source. A text field stays text even when it looks like a date, whereas
    // a variable or user-data text becomes a number if it is a plain one. "00123" stays text, as a
    // number would lose its zeros, and "85.20" has the value 85.2.
    const Case cases[] = {
        {"number field", "12.5", Number, 12.5, false},
        {"integer field", "3", Number, 3, false},
        {"date-time field", "2026-12-17 15:16:24", DateTime, serial, false, "2026-12-17T15:16:24"},
        {"date field", "2026-12-19", Date, day, false, "2026-12-19T00:00:00"},
        {"Polish text field", QStringLiteral("Zażółć gęślą jaźń"), Text, 0, false},
        {"text with a lone CR", QStringLiteral("Zmiana statusu\nPRACA"), Text, 0, true},
        {"date-like text field", "2026-12-18", Text, 0, false},
        {"variable of a plain number", "1234", Number, 1234, false},
        {"variable with a leading zero", "00123", Text, 0, false},
        {"date in a longer text", "Dzień 2026-12-17", Text, 0, false},
        {"user-data caption", "OEE", Text, 0, false},
        {"user-data number", "85.20", Number, 85.2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every format has the cell where the report's lines have the text.
        size_t row = 0, col = 0;
        bool found = false;
        // The first cell with the wanted text gives the row and column used for all three formats.
        // Breaks are brought to LF before the comparison, because the report still holds the lone
        // CR.
        for (size_t y = 0; y < reportCells.size() && !found; ++y)
            for (size_t i = 0; i < reportCells[y].size() && !found; ++i)
                if (BreaksAsLF(reportCells[y][i].text) == c.text) {
                    row = y;
                    col = i;
                    found = true;
                }
        ASSERT_TRUE(found);
        // Returns null when a sheet has fewer rows or cells than the report, so the checks below
        // fail instead of reading past the end.
        auto at = [&](const sheettest::Rows& rows) -> const sheettest::Cell* {
            return row < rows.size() && col < rows[row].size() ? &rows[row][col] : nullptr;
        };
        const sheettest::Cell* x = at(xlsxCells);
        const sheettest::Cell* o = at(odsCells);
        const sheettest::Cell* m = at(xmlCells);
        ASSERT_NE(x, nullptr);
        ASSERT_NE(o, nullptr);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(x->wrap, c.wrap);
        EXPECT_EQ(o->wrap, c.wrap);
        EXPECT_EQ(m->wrap, c.wrap);
        // OpenDocument keeps the shown text next to the typed value, so it is compared for every
        // kind; in the other two formats only for texts.
        EXPECT_EQ(o->text, c.text); // the text shown beside the value
        if (c.kind == Text) {
            EXPECT_EQ(x->text, c.text);
            EXPECT_EQ(m->text, c.text);
        }
        switch (c.kind) {
        case Number:
            EXPECT_EQ(x->type, QStringLiteral("n"));
            EXPECT_DOUBLE_EQ(x->value.toDouble(), c.value);
            EXPECT_EQ(o->type, QStringLiteral("float"));
            EXPECT_DOUBLE_EQ(o->value.toDouble(), c.value);
            EXPECT_EQ(m->type, QStringLiteral("Number"));
            break;
        case DateTime:
        case Date:
            EXPECT_EQ(x->type, QStringLiteral("n"));
            // Serials are compared to a millionth of a day, less than a tenth of a second.
            EXPECT_NEAR(x->value.toDouble(), c.value, 1e-6);
            EXPECT_EQ(x->format, c.kind == Date ? QStringLiteral("yyyy-mm-dd")
                                                : QStringLiteral("yyyy-mm-dd hh:mm:ss"));
            EXPECT_EQ(o->type, QStringLiteral("date"));
            EXPECT_EQ(o->value, QLatin1String(c.iso));
            EXPECT_EQ(o->format, c.kind == Date ? QStringLiteral("d") : QStringLiteral("dt"));
            EXPECT_EQ(m->type, QStringLiteral("DateTime"));
            // The XML spreadsheet writes the same moment as the ODS file, with milliseconds added.
            EXPECT_EQ(m->value, QLatin1String(c.iso) + QStringLiteral(".000"));
            // Both files use the same short style names, "d" for a date and "dt" for a date with
            // time.
            EXPECT_EQ(m->format, o->format);
            break;
        case Text:
            EXPECT_EQ(x->type, QStringLiteral("s"));
            EXPECT_EQ(o->type, QStringLiteral("string"));
            EXPECT_EQ(m->type, QStringLiteral("String"));
            break;
        }
    }
    // The sheets' date styles show a date: the ODS cell style names a date style, the XML
    // style a date format.
    const QByteArray content = package[2].bytes;
    EXPECT_TRUE(content.contains("<number:date-style style:name=\"Ndt\"><number:year "
                                 "number:style=\"long\"/><number:text>-</number:text>"));
    EXPECT_TRUE(ReadBytes(xml).contains("<NumberFormat ss:Format=\"yyyy\\-mm\\-dd\\ hh:mm:ss\"/>"));

    // The HTML page: the break as a line of its own in a box tall enough for both lines.
    const QString html = dir.filePath(QStringLiteral("r.html"));
    ASSERT_TRUE(preview.ExportTo(html));
    const QString page = QString::fromUtf8(ReadBytes(html));
    // Captures the height of the box and its line height from the style of the one element that
    // holds the broken text; [^"]* keeps the match within that attribute.
    static const QRegularExpression box(
        QStringLiteral("height:([0-9.]+)px;[^\"]*line-height:([0-9.]+)px[^\"]*\">Zmiana "
                       "statusu<br>PRACA</div>"));
    const QRegularExpressionMatch b = box.match(page);
    ASSERT_TRUE(b.hasMatch()) << page.toStdString();
    // A box as tall as one line would cut off or overlap the second, so it needs at least twice
    // the line height.
    EXPECT_GE(b.captured(1).toDouble(), 2 * b.captured(2).toDouble());
    EXPECT_GE(b.captured(2).toDouble(), 11.0);
    EXPECT_FALSE(page.contains(u'\r'));

    // CSV keeps its byte-order mark and every text, the break as a reader takes it: CR LF.
    const QString csv = dir.filePath(QStringLiteral("r.csv"));
    ASSERT_TRUE(preview.ExportTo(csv));
    const QByteArray csvBytes = ReadBytes(csv);
    // Only the field with the break is quoted, and the record itself ends in CR LF as well. The
    // date-like text and the real date look alike here, since CSV has no types.
    EXPECT_TRUE(csvBytes.contains("12.5,3,2026-12-17 15:16:24,Zażółć gęślą jaźń,"
                                  "\"Zmiana statusu\r\nPRACA\",2026-12-18,2026-12-19\r\n"));
    QString csvError;
    const csvtest::Records records = csvtest::ReadCsv(csvBytes, &csvError);
    EXPECT_TRUE(csvError.isEmpty()) << csvError.toStdString();
    const QStringList wanted{"12.5",
                             "3",
                             "2026-12-17 15:16:24",
                             QStringLiteral("Zażółć gęślą jaźń"),
                             "Zmiana statusu\r\nPRACA",
                             "2026-12-18",
                             "2026-12-19"};
    // Reading the file back proves that the quoted break did not split the record in two.
    EXPECT_NE(std::find(records.begin(), records.end(), wanted), records.end());
}

// The page pictures the preview's "Eksport" writes, one file a page with its number after the
// name, for every suffix of the picture formats: each file is read back as the format its suffix
// names, at the page's size, showing the page's texts.
TEST(ReportTool, PagePicturesOfEverySuffixReadBackAsTheirFormat) {
    TestApp();
    const TPreparedReport r = PagesOfLines({
        {{QStringLiteral("Raport zmianowy"), QStringLiteral("Tłocznia")},
         {QStringLiteral("OEE 85,20 %"), QStringLiteral("Awaria")}},
        {{QStringLiteral("Strona druga"), QStringLiteral("Podsumowanie")}},
    });
    // The page measures in units, rounded to whole pixels, as the pictures should have them: a
    // width of 793.7 gives 794.
    const QSize size(int(std::lround(r.page.Width())), int(std::lround(r.page.Height())));
    ASSERT_GT(size.width(), 100);
    THBXC_ReportPreview preview(r);
    preview.show();
    QTemporaryDir dir;
    struct Case {
        const char* file;   // as picked in the export's file dialog
        const char* format; // as the reader names it
    };
    // The suffixes that share a format are each tried, since each must be known by itself; the
    // upper-case one must be accepted and kept as typed in the names of the files.
    const Case cases[] = {
        {"r.jpg", "jpeg"},  {"r.jpeg", "jpeg"}, {"r.png", "png"},        {"r.tif", "tiff"},
        {"r.tiff", "tiff"}, {"r.bmp", "bmp"},   {"WIELKIE.TIF", "tiff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QFileInfo picked(dir.filePath(QString::fromLatin1(c.file)));
        // The hook refers to this pass's file, so it is set anew before each click.
        preview.AskExportFile = [&] { return picked.filePath(); };
        userinput::ClickButton(preview.findChild<QPushButton*>(QStringLiteral("export")));
        for (int page = 1; page <= 2; ++page) {
            SCOPED_TRACE(page);
            // For "r.jpg" this expects "r_1.jpg" and "r_2.jpg" in the same folder.
            const QString file = picked.path() + u'/' + picked.completeBaseName() + u'_' +
                                 QString::number(page) + u'.' + picked.suffix();
            QImageReader reader(file);
            EXPECT_EQ(reader.format(), QByteArray(c.format)) << reader.errorString().toStdString();
            EXPECT_EQ(reader.size(), size);
            const QImage img = reader.read();
            ASSERT_FALSE(img.isNull()) << reader.errorString().toStdString();
            EXPECT_EQ(img.size(), size);
            int ink = 0;
            // Counts the dark pixels. A page of the right size and format could still be blank,
            // and then the count would stay near zero.
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    ink += qGray(img.pixel(x, y)) < 128;
            EXPECT_GT(ink, 200);
        }
        // The report has two pages, so a third file would mean that a page was written twice or an
        // empty one added.
        EXPECT_FALSE(QFileInfo::exists(picked.path() + u'/' + picked.completeBaseName() +
                                       QStringLiteral("_3.") + picked.suffix()));
    }
}

TEST(ReportTool, PicturesTextsAndVariables) {
    TestApp();
    TReport r;
    TBand title{TBandKind::ReportTitle, 120, {}, {}};
    TMemo pic;
    pic.name = QStringLiteral("Logo");
    pic.isPicture = true;
    pic.rect = QRectF(0, 0, 10, 10);
    title.memos.push_back(pic);
    TMemo note;
    note.name = QStringLiteral("Uwagi");
    note.rect = QRectF(200, 0, 200, 16);
    note.text = QStringLiteral("[v_a]");
    title.memos.push_back(note);
    // The band is copied into the report, so its boxes have to be complete by now; later changes
    // go through FindObject, which reaches the report's own copy.
    r.bands.push_back(title);
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor(0x00, 0x80, 0x00));
    // A name that no object has changes nothing: the logo keeps its 10 by 10 box.
    FR_TOOL.UpdateImage(r, img, QStringLiteral("nie ma"));
    EXPECT_EQ(r.FindObject(QStringLiteral("Logo"))->rect.size(), QSizeF(10, 10));
    FR_TOOL.UpdateImage(r, img, QStringLiteral("Uwagi")); // not a picture
    EXPECT_TRUE(r.FindObject(QStringLiteral("Uwagi"))->picture.isNull());
    // The name is found despite the small letter, and the box takes the picture's size, 40 by 30.
    FR_TOOL.UpdateImage(r, img, QStringLiteral("logo"));
    EXPECT_EQ(r.FindObject(QStringLiteral("Logo"))->rect.size(), QSizeF(40, 30));
    // VAdd adds the quotes itself and doubles the one inside. When the report is prepared the
    // literal is read back, so the page shows "it's" again.
    FR_TOOL.VAdd(r, QStringLiteral("V_A"), QStringLiteral("it's"));
    EXPECT_EQ(r.Variable(QStringLiteral("v_a")), QStringLiteral("'it''s'"));
    const TPreparedReport p = r.Prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_TRUE(Find(p.pages[0], QStringLiteral("it's")));
    THBXC_ReportPreview preview(p);
    // With the image as wide as the page, a pixel is about one unit, so the point 20 right and 15
    // down from the margins is the middle of the 40 by 30 picture.
    const QImage page = preview.PageImage(0, int(r.page.Width()));
    EXPECT_EQ(page.pixelColor(int(r.page.Left() + 20), int(r.page.Top() + 15)),
              QColor(0x00, 0x80, 0x00));
    // The new text shows only in a report prepared afterwards; p above keeps what it was prepared
    // with.
    FR_TOOL.UpdateRich(r, QStringLiteral("nowy tekst"), QStringLiteral("Uwagi"));
    EXPECT_TRUE(Find(r.Prepare().pages[0], QStringLiteral("nowy tekst")));
}

TEST(SimplePrint, ListRowsThroughTheColumnModelAndThePreview) {
    TestApp();
    listtest::Env env;
    env.SetUp();
    THBXC_DataObject model;
    // The "P" marks a column for printing. Symbol is added without it, so three of the four
    // columns reach the print.
    model.AddInteger(QStringLiteral("ID"), QStringLiteral("Id"), QStringLiteral("P"), 40);
    model.AddString(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), QStringLiteral("P"), 200, 0,
                    0);
    model.AddFloat(QStringLiteral("ILOSC"), QStringLiteral("Ilość"), QStringLiteral("P"), 80,
                   QString());
    model.SetPrintWidth(100, true);
    model.AddString(QStringLiteral("SYMBOL"), QStringLiteral("Symbol"), QString(), 60, 0, 0);
    THBXC_DSA dsa;
    // The environment owns the connection and dsa gets a plain pointer, so env has to outlive the
    // loading and reading.
    dsa.DB = env.db.get();
    dsa.CreateDS(1, nullptr, QStringLiteral("TOWAR"));
    // The query must be in place before Load runs it.
    dsa.A[1].DS->SelectSQL = QStringList{listtest::kSelect + QStringLiteral(" order by ID")};
    ASSERT_TRUE(dsa.Load(1, model));

    // This is a shared object, while the functions given to it refer to this test's locals.
    // Whoever prints through it elsewhere has to link data and set the hook again first.
    THBX_FRX_SP& sp = FR_Simple_Print;
    sp.LinkDS([&] { return dsa.View(1)->rowCount(); },
              [&](int r, const QString& f) { return dsa.ValueAt(1, r, f); });
    sp.header = QStringLiteral("Towary");
    sp.header2 = QStringLiteral("wszystkie");
    sp.stopka = QStringLiteral("Vintu OEE MES");
    // Takes the printed columns over from the model. The last of them gets whatever is left of the
    // 692 units, 692 - 40 - 200 = 452, and style 1, the one for values on the right.
    HBXC_PreparePrint(model, sp);
    EXPECT_EQ(sp.ccount, 3);
    EXPECT_EQ(sp.cc[3].width, 692 - 40 - 200);
    EXPECT_EQ(sp.cc[3].styl, 1);
    // Counts the calls of the hook. Without it, a Print that never reached the hook would pass, as
    // none of the checks inside would run.
    int previews = 0;
    sp.PreviewWindow = [&](const TPreparedReport& r) {
        ++previews;
        // A failure here leaves the hook only, and Print then returns to the test as usual.
        ASSERT_EQ(r.pages.size(), 1u);
        EXPECT_TRUE(Find(r.pages[0], QStringLiteral("Łódź")));
        THBXC_ReportPreview preview(r);
        preview.resize(860, 1040);
        preview.show();
        QDir().mkpath(QStringLiteral(VINTU_SCREENS_DIR));
        shots::Save(preview, QStringLiteral(VINTU_SCREENS_DIR),
                    QStringLiteral("THBXC_ReportPreview"));
        // At 794 pixels the image has about one pixel per unit, so page units serve as
        // coordinates. The first point lies inside the strip; (20, 20) lies in the margin of 37.8
        // and must stay white.
        const QImage page = preview.PageImage(0, 794);
        // The title band's maroon strip sits 10 mm + 4 units down, 10 mm + 12 units in.
        EXPECT_EQ(page.pixelColor(int(37.8 + 100), int(37.8 + 14)), QColor(0x80, 0x00, 0x00));
        EXPECT_EQ(page.pixelColor(20, 20), QColor(Qt::white));
    };
    // The hook runs before Print returns, so the count can be checked on the next line.
    sp.Print();
    EXPECT_EQ(previews, 1);
    env.TearDown();
}

} // namespace
