// The export table and its writers: every format written and read back.

#include "csv_reader.h"
#include "sheet_reader.h"
#include "uHBXC_dataobject.h"
#include "uHBXC_export.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "zip_reader.h"

#include <QtCore/QDateTime>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Follows exported data from typed fields to written bytes. Rows of named values are served
// through a TExportSource, an exporter adds the list of fields, HBXC_BuildExportTable turns both
// into cells with a text and a kind, and the writers work from that table. Text formats are
// compared as strings or through the CSV reader, while xlsx files are written to a temporary
// directory and read back as zip parts or as cells. A source calls back into the Rows object that
// made it, so that object must outlive it and stay in place, and a later build sees whatever the
// rows hold by then.
struct Rows {
    std::vector<QVariantMap> rows;
    // Both lambdas capture this, so a copied source still reads the same Rows object. A field the
    // row lacks comes back as an invalid QVariant, but a row number out of range is not checked.
    TExportSource Source() {
        TExportSource s;
        s.rowCount = [this] { return int(rows.size()); };
        s.value = [this](int r, const QString& f) { return rows[size_t(r)].value(f); };
        return s;
    }
};

// Fills the caller's rows and returns an exporter that reads them, so data has to live as long as
// the result is used for building. The first row holds what needs escaping in some format (quotes,
// a comma, angle brackets, an ampersand, a formula-like text); the second holds a line break, a
// negative number, a zero duration, a missing date and an empty text.
THBX_Exporter Sample(Rows& data) {
    data.rows = {
        {{"N", "Śruba \"M6\", <ocynk> & co"},
         {"I", 7},
         {"F", 2.5},
         {"T", 90061},
         {"D", QDateTime(QDate(2026, 12, 16), QTime(8, 5, 0))},
         {"X", "=1+2"}},
        {{"N", "line\nbreak"}, {"I", -3}, {"F", 1234.125}, {"T", 0}, {"D", QVariant()}, {"X", ""}},
    };
    THBX_Exporter e;
    e.DS = data.Source();
    e.w_name = QStringLiteral("Lista towarów");
    e.AddStr(QStringLiteral("N"), QStringLiteral("Nazwa & opis"));
    e.AddInt(QStringLiteral("I"), QStringLiteral("Ilość"));
    e.AddFloat(QStringLiteral("F"), QStringLiteral("Cena"));
    // Mode 4 is a duration in seconds, whose text depends on the time mode given to the build.
    e.AddField(4, QStringLiteral("T"), QStringLiteral("1 czas"));
    e.AddDateTime(QStringLiteral("D"), QStringLiteral("Data"));
    e.AddStr(QStringLiteral("X"), QStringLiteral("Wzór"));
    return e;
}

// The third argument of the build picks how a duration is shown. 90061 seconds is 86400 + 3600 +
// 60 + 1, so mode 0 gives 1D 01:01:01, mode 1 the plain seconds, mode 2 whole minutes (1501) and
// mode 3 hours with two decimals (90061 / 3600 = 25.02).
TEST(Export, CellsByMode) {
    Rows data;
    THBX_Exporter e = Sample(data);
    TExportTable t = HBXC_BuildExportTable(e, false, 0);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0][2].text, QStringLiteral("2.50"));
    EXPECT_EQ(t.rows[0][3].text, QStringLiteral("1D 01:01:01"));
    EXPECT_EQ(t.rows[1][4].text, QStringLiteral("-- -- --"));
    // The comma option changes the decimal mark of the float and leaves the duration in seconds as
    // it is.
    t = HBXC_BuildExportTable(e, true, 1);
    EXPECT_EQ(t.rows[0][2].text, QStringLiteral("2,50"));
    EXPECT_EQ(t.rows[0][3].text, QStringLiteral("90061"));
    EXPECT_EQ(HBXC_BuildExportTable(e, false, 2).rows[0][3].text, QStringLiteral("1501"));
    EXPECT_EQ(HBXC_BuildExportTable(e, false, 3).rows[0][3].text, QStringLiteral("25.02"));
    // The flags choose columns by position. Only three are given for six columns, and the expected
    // header shows that the columns past the end of the list are left out.
    t = HBXC_BuildExportTable(e, false, 0, {true, false, true});
    EXPECT_EQ(t.header, QStringList({QStringLiteral("Nazwa & opis"), QStringLiteral("Cena")}));

    THBX_Exporter labels;
    // A label with ^L and a number is replaced by that phrase of the language table when added as
    // a string field; the date field below keeps the same label unchanged.
    labels.AddStr(QStringLiteral("A"), QStringLiteral("x^L150"));
    labels.AddDate(QStringLiteral("B"), QStringLiteral("x^L150"));
    EXPECT_EQ(labels.f[0].flabel, HBX.LANG->fraza(150));
    EXPECT_EQ(labels.f[1].flabel, QStringLiteral("x^L150"));
    // Together with the two labels above this makes 152 adds, after which idx must stand at
    // kFields, the limit of the field list.
    for (int i = 0; i < 150; ++i)
        labels.AddInt(QStringLiteral("F"), QStringLiteral("F"));
    EXPECT_EQ(labels.idx, THBX_Exporter::kFields);
}

// One table goes through all four text writers, so each expected value differs only by the
// escaping rules of its format.
TEST(Export, CsvHtmlXmlAndText) {
    Rows data;
    const TExportTable t = HBXC_BuildExportTable(Sample(data), false, 0);
    const QByteArray csv = HBXC_ExportCsv(t, true);
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // The split also cuts at the line break inside the second row's cell, so only the header and
    // the first row are compared this way; the second row is checked through the CSV reader.
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QStringLiteral("Nazwa & opis,Ilość,Cena,1 czas,Data,Wzór"));
    // The first cell is quoted because it holds quotes and a comma, and its inner quotes are
    // doubled. The formula-like text goes out unchanged.
    EXPECT_EQ(lines[1], QStringLiteral("\"Śruba \"\"M6\"\", <ocynk> & co\",7,2.50,1D 01:01:01,"
                                       "2026-12-16  08:05:00,=1+2"));
    QString csvError;
    const csvtest::Records records = csvtest::ReadCsv(csv, &csvError);
    EXPECT_TRUE(csvError.isEmpty()) << csvError.toStdString();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1][0], QStringLiteral("Śruba \"M6\", <ocynk> & co"));
    // 1234.125 is shown as 1234.13, the bare LF of the text comes back as CR LF, and the missing
    // date keeps its placeholder, while the empty text stays empty.
    EXPECT_EQ(records[2],
              (QStringList{"line\r\nbreak", "-3", "1234.13", "00:00:00", "-- -- --", ""}));
    EXPECT_FALSE(HBXC_ExportCsv(t, false).contains("Nazwa"));

    const QString html = HBXC_ExportHtml(t, QStringLiteral("<Lista>"));
    EXPECT_TRUE(html.contains(QStringLiteral("<th>Nazwa &amp; opis</th>")));
    EXPECT_TRUE(
        html.contains(QStringLiteral("<td>Śruba &quot;M6&quot;, &lt;ocynk&gt; &amp; co</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>&lt;Lista&gt;</title>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<ocynk>")));

    struct NameCase {
        const char* label;
        const char* name;
    };
    // Each character a name cannot hold becomes one underscore, so space, ampersand, space gives
    // three. A leading digit or a leading xml gets an underscore in front, Polish letters stay,
    // and an empty label still yields a usable name.
    const NameCase names[] = {{"Nazwa & opis", "Nazwa___opis"},
                              {"1 czas", "_1_czas"},
                              {"Ilość", "Ilość"},
                              {"xmlData", "_xmlData"},
                              {"", "_"}};
    for (const NameCase& n : names)
        EXPECT_EQ(HBXC_XmlName(QString::fromUtf8(n.label)), QString::fromUtf8(n.name)) << n.label;
    // The second argument becomes the root element after the same name cleaning, and the third
    // names the element around each row, hence two of them for two rows.
    const QString xml = QString::fromUtf8(
        HBXC_ExportXml(t, QStringLiteral("Lista towarów"), QStringLiteral("X11")));
    EXPECT_TRUE(xml.startsWith(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Lista_towarów>")));
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "  <Nazwa___opis>Śruba &quot;M6&quot;, &lt;ocynk&gt; &amp; co</Nazwa___opis>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<_1_czas>1D 01:01:01</_1_czas>")));
    EXPECT_EQ(xml.count(QStringLiteral("<X11>")), 2);

    const QStringList text = HBXC_ExportText(t).split(u'\n');
    EXPECT_EQ(text[0].split(u'\t').size(), 6);
    // The break inside the cell turns into a space; otherwise the row would spill onto a second
    // line and shift every row after it.
    EXPECT_EQ(text[2].split(u'\t')[0], QStringLiteral("line break"));
}

// Looks at the raw parts of the package, since a formula written as a formula would show only in
// the sheet's own XML.
TEST(Export, XlsxKeepsTextsAsStrings) {
    Rows data;
    const TExportTable t = HBXC_BuildExportTable(Sample(data), false, 0);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/lista.xlsx");
    QString error;
    ASSERT_TRUE(HBXC_ExportXlsx(t, path, true, &error)) << error.toStdString();
    const QMap<QString, QByteArray> zip = ziptest::ReadZip(path);
    ASSERT_TRUE(zip.contains(QStringLiteral("xl/worksheets/sheet1.xml")));
    const QString sheet = QString::fromUtf8(zip.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    const QString strings = QString::fromUtf8(zip.value(QStringLiteral("xl/sharedStrings.xml")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("<f>"))); // no formula anywhere
    EXPECT_TRUE(strings.contains(QStringLiteral("=1+2")));
    // Quotes in XML element text may be escaped or left bare, so both spellings are accepted.
    EXPECT_TRUE(strings.contains(QStringLiteral("Śruba &quot;M6&quot;, &lt;ocynk&gt; &amp; co")) ||
                strings.contains(QStringLiteral("Śruba \"M6\", &lt;ocynk&gt; &amp; co")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>7</v>")));
    // The sheet gets the number itself, not the cell's shown text 2.50.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>2.5</v>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("r=\"A3\""))); // header + two rows
    EXPECT_FALSE(sheet.contains(QStringLiteral("r=\"A4\"")));
    // The target's folder does not exist, so the writer has to return false and leave a message
    // for the caller.
    EXPECT_FALSE(
        HBXC_ExportXlsx(t, dir.path() + QStringLiteral("/no/such/dir/x.xlsx"), true, &error));
    EXPECT_FALSE(error.isEmpty());
}

// The list rows a spreadsheet reads: an event list's columns as its column model exports them
// (a date-time column, texts, a comment with a lone CR), and the typed fields of a report's
// exporter.
TEST(Export, SheetCellsTakeTheColumnsKinds) {
    Rows data;
    data.rows = {{{"ctime", QDateTime(QDate(2026, 12, 17), QTime(15, 16, 24))},
                  {"cmt", QStringLiteral("Zmiana statusu\rPRACA")},
                  {"usr", QStringLiteral("Łukasz Żółć")},
                  {"id", 42},
                  {"produkt", 12.5},
                  {"kod", QStringLiteral("00123")},
                  {"day", QDate(2026, 12, 19)}}};
    THBXC_DataObject model;
    model.AddDateTime(QStringLiteral("ctime"), QStringLiteral("Czas"), QStringLiteral("X"), 128);
    model.AddString(QStringLiteral("cmt"), QStringLiteral("Opis"), QStringLiteral("X"), 280, 0, 0);
    model.AddString(QStringLiteral("usr"), QStringLiteral("Użytkownik"), QStringLiteral("X"), 120,
                    0, 0);
    model.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("X"), 30);
    model.AddString(QStringLiteral("kod"), QStringLiteral("Kod"), QStringLiteral("X"), 60, 0, 0);
    TExportTable list;
    // The installed function stands in for the export window: CreateExport hands it the exporter
    // made from the column model, and the table is built there. It holds references to locals, so
    // it is removed straight after the call, before any assertion can end the test early.
    THBX_Exporter::InstallWindow(
        [&](THBX_Exporter& e) { list = HBXC_BuildExportTable(e, false, 0); });
    model.CreateExport(data.Source());
    THBX_Exporter::InstallWindow(nullptr);
    ASSERT_EQ(list.rows.size(), 1u);

    THBX_Exporter report;
    report.DS = data.Source();
    report.AddFloat(QStringLiteral("produkt"), QStringLiteral("Produkt"));
    report.AddDateTime(QStringLiteral("ctime"), QStringLiteral("Od"));
    report.AddDate(QStringLiteral("day"), QStringLiteral("Dzień"));
    // Mode 3 also makes a date-time field, and its cell must reach the sheet as a date number just
    // like the one added by AddDateTime.
    report.AddField(3, QStringLiteral("ctime"), QStringLiteral("Do"));
    const TExportTable typed = HBXC_BuildExportTable(report, true, 0);

    // A sheet stores a date as days since 1899-12-30 with the time as a fraction of a day:
    // 2026-12-17 is day 46373, and 15:16:24 is 54984 / 86400, about 0.63639.
    const double serial = double(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 17))) +
                          (15 * 3600 + 16 * 60 + 24) / 86400.0;
    const double day = double(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 19)));
    const char* const kDateTime = "yyyy-mm-dd hh:mm:ss";
    struct Case {
        const char* name;
        const TExportTable* table;
        size_t col;
        QString text;     // the cell's text, as CSV writes it
        const char* type; // the xlsx cell type
        double value;
        const char* format;
        bool wrap = false;
    };
    // The column model writes one space between date and time and the exporter's own field two,
    // yet both give the same serial number. Digits in a text column stay a string, which keeps the
    // leading zeros of 00123. For string cells the value is not compared.
    const Case cases[] = {
        {"date-time column", &list, 0, "2026-12-17 15:16:24", "n", serial, kDateTime},
        {"comment with a lone CR", &list, 1, "Zmiana statusu\rPRACA", "s", 0, "", true},
        {"Polish text", &list, 2, QStringLiteral("Łukasz Żółć"), "s", 0, ""},
        {"integer column", &list, 3, "42", "n", 42, ""},
        {"text column of digits", &list, 4, "00123", "s", 0, ""},
        {"float field", &typed, 0, "12,50", "n", 12.5, ""},
        {"date-time field", &typed, 1, "2026-12-17  15:16:24", "n", serial, kDateTime},
        {"date field", &typed, 2, "2026-12-19", "n", day, "yyyy-mm-dd"},
        {"date-time text field", &typed, 3, "2026-12-17  15:16:24", "n", serial, kDateTime},
    };
    QTemporaryDir dir;
    // Each table goes into a file of its own, and the shared case list is filtered by table
    // pointer so that a case is checked against the file it belongs to.
    for (const TExportTable* t : std::initializer_list<const TExportTable*>{&list, &typed}) {
        const QString path = dir.filePath(t == &list ? "lista.xlsx" : "raport.xlsx");
        QString error;
        ASSERT_TRUE(HBXC_ExportXlsx(*t, path, true, &error)) << error.toStdString();
        const sheettest::Rows cells = sheettest::ReadXlsx(path, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_EQ(cells.size(), 2u); // the header and the row
        for (const Case& c : cases) {
            if (c.table != t)
                continue;
            SCOPED_TRACE(c.name);
            EXPECT_EQ(t->rows[0].at(c.col).text, c.text);
            ASSERT_LT(c.col, cells[1].size());
            const sheettest::Cell& x = cells[1][c.col];
            EXPECT_EQ(x.type, QLatin1String(c.type));
            EXPECT_EQ(x.format, QLatin1String(c.format));
            EXPECT_EQ(x.wrap, c.wrap);
            // One second is about 0.0000116 of a day, so this tolerance still catches a time that
            // is off by a single second.
            if (x.type == u"n")
                EXPECT_NEAR(x.value.toDouble(), c.value, 1e-6);
            else // a sheet's line break is LF
                EXPECT_EQ(x.text, QString(c.text).replace(u'\r', u'\n'));
        }
    }
    // The date that is not there stays the text that says so.
    data.rows[0]["ctime"] = QVariant();
    // The exporter's source reads the rows again, so this build sees the date just cleared.
    // Columns 1 and 3 both read that field, and both must fall back to text.
    const TExportTable none = HBXC_BuildExportTable(report, false, 0);
    EXPECT_EQ(none.rows[0][1].kind, TExportCell::Text);
    EXPECT_EQ(none.rows[0][1].text, QStringLiteral("-- -- --"));
    EXPECT_EQ(none.rows[0][3].kind, TExportCell::Text);

    // HTML breaks the line; CSV keeps its mark and breaks the line as a reader takes it.
    EXPECT_TRUE(HBXC_ExportHtml(list, QString())
                    .contains(QStringLiteral("<td>Zmiana statusu<br>PRACA</td>")));
    const QByteArray csv = HBXC_ExportCsv(list, false);
    // The first three bytes are the byte order mark, written even when the header is left out.
    EXPECT_EQ(QString::fromUtf8(csv.mid(3)),
              QStringLiteral("2026-12-17 15:16:24,\"Zmiana statusu\r\nPRACA\",Łukasz Żółć,42,"
                             "00123\r\n"));
    QString error;
    const csvtest::Records records = csvtest::ReadCsv(csv, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], (QStringList{"2026-12-17 15:16:24", "Zmiana statusu\r\nPRACA",
                                       QStringLiteral("Łukasz Żółć"), "42", "00123"}));
}

// A "0.00" cell holds in the sheet the number the window and the CSV file show, not the
// unrounded digits of the field: a single-precision 89.885 is 89.8850555419922 as a double.
TEST(Export, SheetNumbersAreTheNumbersShown) {
    struct Case {
        const char* name;
        QVariant value;
        int mode; // 2 float, 4 duration (shown in hours)
        bool comma;
        const char* text; // in the window and in the CSV file
        double number;    // in the sheet
    };
    // 1234.125 is exact in binary, so it tells rounding away from zero (.13) from rounding to even
    // (.12). The small negative must lose its sign along with its digits, and 5400 seconds is 1.5
    // hours.
    const Case cases[] = {
        {"single-precision float", QVariant(89.885056f), 2, false, "89.89", 89.89},
        {"with the comma option", QVariant(89.885056f), 2, true, "89,89", 89.89},
        {"a half away from zero", QVariant(1234.125), 2, false, "1234.13", 1234.13},
        {"negative", QVariant(-0.004f), 2, false, "0.00", 0},
        {"integer value", QVariant(7), 2, false, "7.00", 7},
        {"duration in hours", QVariant(90061), 4, false, "25.02", 25.02},
        {"hours with the comma option", QVariant(5400), 4, true, "1,50", 1.5},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows data;
        data.rows = {{{"V", c.value}}};
        THBX_Exporter e;
        e.DS = data.Source();
        e.AddField(c.mode, QStringLiteral("V"), QStringLiteral("Wartość"));
        // Time mode 3 (hours) matters only to the duration cases; the float cases run with the
        // same setting and are not changed by it.
        const TExportTable t = HBXC_BuildExportTable(e, c.comma, 3);
        ASSERT_EQ(t.rows.size(), 1u);
        EXPECT_EQ(t.rows[0][0].text, QLatin1String(c.text));

        // The case's index in the array names the file, so no case reads a workbook left by
        // another.
        const QString path = dir.filePath(QStringLiteral("%1.xlsx").arg(&c - cases));
        QString error;
        ASSERT_TRUE(HBXC_ExportXlsx(t, path, true, &error)) << error.toStdString();
        const sheettest::Rows cells = sheettest::ReadXlsx(path, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_EQ(cells.size(), 2u);
        ASSERT_EQ(cells[1].size(), 1u);
        // The comma belongs to the shown text only; the sheet cell must stay a number with either
        // option.
        EXPECT_EQ(cells[1][0].type, QStringLiteral("n"));
        // The written digits themselves: a reader shows them as they stand.
        EXPECT_EQ(cells[1][0].value.toDouble(), c.number) << cells[1][0].value.toStdString();
        // The longest expected number, 1234.13, has seven characters. The comparison above would
        // also accept a long form such as 89.890000000000001, which parses to the same double, so
        // the length is checked too.
        EXPECT_LE(cells[1][0].value.size(), 7) << cells[1][0].value.toStdString();

        const csvtest::Records csv = csvtest::ReadCsv(HBXC_ExportCsv(t, true), &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_EQ(csv.size(), 2u);
        // A text such as 89,89 contains the field separator, so it returns as one field only if
        // the writer quoted it.
        EXPECT_EQ(csv[1], QStringList{QLatin1String(c.text)});
    }
}

// Every line break inside a CSV cell comes out CR LF, so a reader splits the cell's lines
// where the window does; quotes and commas stay inside the cell.
TEST(Export, CsvCellsBreakTheirLinesAsReadersDo) {
    struct Case {
        const char* name;
        const char* text;
        const char* read; // the cell as the reader gives it
    };
    // A CR LF pair counts as one break and each lone CR as one, so two CRs in a row keep their
    // empty line, and a break at the end of the cell is not trimmed.
    const Case cases[] = {
        {"lone CR", "Zmiana statusu\rPRACA", "Zmiana statusu\r\nPRACA"},
        {"LF", "Zmiana statusu\nPRACA", "Zmiana statusu\r\nPRACA"},
        {"CR LF", "Zmiana statusu\r\nPRACA", "Zmiana statusu\r\nPRACA"},
        {"empty line between", "a\r\rb", "a\r\n\r\nb"},
        {"break at the end", "a\r", "a\r\n"},
        {"quote and comma", "\"M6\", ocynk\rkoniec", "\"M6\", ocynk\r\nkoniec"},
        {"no break", "zwykły tekst", "zwykły tekst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is filled by hand, without an exporter, so the result depends on the CSV
        // writer alone.
        TExportTable t;
        t.header = QStringList{QStringLiteral("Opis"), QStringLiteral("Nr")};
        TExportCell cell;
        cell.text = QString::fromUtf8(c.text);
        TExportCell nr;
        nr.kind = TExportCell::Integer;
        nr.text = QStringLiteral("1");
        // The number after the text shows that the quoted cell ends where it should and the rest
        // of the record stays in its own column.
        t.rows.push_back({cell, nr});
        QString error;
        const csvtest::Records csv = csvtest::ReadCsv(HBXC_ExportCsv(t, true), &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        // Two records, the header and the row, although the cell itself may contain line ends.
        ASSERT_EQ(csv.size(), 2u);
        EXPECT_EQ(csv[0], t.header);
        EXPECT_EQ(csv[1], (QStringList{QString::fromUtf8(c.read), QStringLiteral("1")}));
        // Checks the pairing from both sides, so neither a lone CR nor a lone LF can remain. Past
        // the end mid gives an empty string, so a CR as the last character fails the check instead
        // of reading out of range.
        for (qsizetype i = 0; i < csv[1][0].size(); ++i) {
            if (csv[1][0][i] == u'\r') {
                EXPECT_EQ(csv[1][0].mid(i + 1, 1), QStringLiteral("\n")) << i;
            }
            if (csv[1][0][i] == u'\n') {
                EXPECT_EQ(csv[1][0].mid(i - 1, 1), QStringLiteral("\r")) << i;
            }
        }
    }
}

} // namespace
