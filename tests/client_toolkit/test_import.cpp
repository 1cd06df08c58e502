// The clipboard import grid (declared columns, header template, pasted blocks and the rows
// they give) and the in-memory report table with its zero-blank writers.

#include "screenshot.h"
#include "test_dialog.h"
#include "toolkit_test_app.h"

#include "treport.h"
#include "uHBXC_VDS.h"

#include <QtCore/QDir>
#include <QtGui/QClipboard>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Grid and importer tied together for one test. The grid has 201 rows, one for the headings and
// 200 for data, and starts with a single column. It is declared before the importer, so it is
// destroyed after the importer that points at it.
struct ImportGrid {
    QTableWidget grid{201, 1};
    THBXC_Import im;
    ImportGrid() {
        im.sg = &grid;
        im.Add(QStringLiteral("name"), QStringLiteral("Nazwa"), QStringLiteral("S"), 120);
        im.Add(QStringLiteral("symbol"), QStringLiteral("Symbol"), QStringLiteral("S"), 80);
        im.Add(QStringLiteral("occ"), QStringLiteral("Czas cyklu"), QStringLiteral("F"), 70);
        // Comes after the Add calls: the three declared columns replace the single starting one
        // here, with titles in row 0 and the given widths.
        im.SetGrid();
    }
};

// n data rows "P<i>\tS<i>\t<i>,5" after a header row.
QString Block(int n) {
    // The header line is written even for n = 0, so Block(0) is a header with no data. One arg(i)
    // call fills every %1 in the row pattern, so Block(1) adds "P1\tS1\t1,5" and a line end.
    QString t = QStringLiteral("Nazwa\tSymbol\tCzas cyklu\r\n");
    for (int i = 1; i <= n; ++i)
        t += QStringLiteral("P%1\tS%1\t%1,5\r\n").arg(i);
    return t;
}

TEST(Import, DeclaredColumnsAndTheHeaderTemplate) {
    // Qt needs its application object before the first widget, and ImportGrid holds one.
    ToolkitApp();
    ImportGrid g;
    EXPECT_EQ(g.im.idx, 3);
    EXPECT_EQ(g.grid.columnCount(), 3);
    EXPECT_EQ(g.grid.item(0, 1)->text(), QStringLiteral("Symbol"));
    EXPECT_EQ(g.grid.columnWidth(0), 120);
    g.im.ColsToClipboard();
    // A tab follows the last title too, so the copied line ends in a tab and has no line break.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Nazwa\tSymbol\tCzas cyklu\t"));
    THBXC_Import full;
    // A second importer without a grid: declaring columns needs none. Add answers true up to
    // kColumns, then false, and the refused call leaves idx at the limit.
    for (int i = 0; i < THBXC_Import::kColumns; ++i)
        EXPECT_TRUE(full.Add(QString(), QStringLiteral("k"), QString(), 10));
    EXPECT_FALSE(full.Add(QString(), QStringLiteral("k"), QString(), 10));
    EXPECT_EQ(full.idx, THBXC_Import::kColumns);
}

struct PasteCase {
    const char* name;
    QString text;
    int count;
    std::vector<int> rows;
};

TEST(Import, PastedBlocksGiveTheRowsToImport) {
    ToolkitApp();
    QString gap = Block(4);
    // Turns the second data line into "\tS2\t2,5": its other cells stay filled, only the first is
    // empty.
    gap.replace(QStringLiteral("P2\t"), QStringLiteral("\t")); // a blank first cell
    // The expected rows are grid row numbers, with the header as row 0. A row with a blank first
    // cell is skipped but the later ones keep their numbers, hence {1, 3, 4}. In the last case the
    // final line has no line end and still counts.
    const PasteCase cases[] = {
        {"ThreeRows", Block(3), 3, {1, 2, 3}},
        {"OneRow", Block(1), 1, {1}},
        {"HeaderOnly", Block(0), 0, {}},
        {"BlankFirstCell", gap, 3, {1, 3, 4}},
        {"LineFeedsOnly", QStringLiteral("a\tb\nx\ty\nz\tw"), 2, {1, 2}},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new grid for each case, so that no row of an earlier paste can be counted.
        ImportGrid g;
        const QString label = g.im.Paste(c.text);
        EXPECT_EQ(g.im.rows, c.count);
        // With nothing to add the label is empty and does not say "0".
        EXPECT_EQ(label,
                  c.count > 0 ? QStringLiteral("rekordów do dodania: %1").arg(c.count) : QString());
        EXPECT_EQ(g.im.ImportRows(), c.rows);
    }
}

TEST(Import, LongWideBlockIsCutAndAShorterPasteLeavesNoOldRows) {
    ToolkitApp();
    ImportGrid g;
    // 250 data rows against the 200 the grid can hold: the last 50 must be dropped.
    QString wide = Block(250);
    // Adds two cells to every line, header included. The column count must stay at the three
    // declared.
    wide.replace(QStringLiteral("\r\n"), QStringLiteral("\tnadmiar\tjeszcze\r\n"));
    QGuiApplication::clipboard()->setText(wide);
    EXPECT_EQ(g.im.FromClipboard(), QStringLiteral("rekordów do dodania: 200"));
    EXPECT_EQ(g.grid.rowCount(), 201);
    EXPECT_EQ(g.grid.columnCount(), 3);
    EXPECT_EQ(g.grid.item(200, 0)->text(), QStringLiteral("P200"));
    const std::vector<int> rows = g.im.ImportRows();
    // Stops the test here if the size is wrong, because front() and back() on an empty vector are
    // undefined.
    ASSERT_EQ(rows.size(), 200u);
    EXPECT_EQ(rows.front(), 1);
    EXPECT_EQ(rows.back(), 200);
    // The total in the progress text is the number of rows from the last paste, 200 here.
    EXPECT_EQ(g.im.postep(5), QStringLiteral(" 5 z 200  "));
    QDir().mkpath(ScreensDir());
    g.grid.resize(340, 200);
    shots::SaveAs(g.grid, ScreensDir(), QStringLiteral("THBXC_Import"));
    EXPECT_EQ(g.im.Paste(Block(2)), QStringLiteral("rekordów do dodania: 2"));
    EXPECT_EQ(g.im.ImportRows(), (std::vector<int>{1, 2}));
    // Row 3 held "P3" after the long paste. The shorter one must remove the item itself, not just
    // blank its text.
    EXPECT_EQ(g.grid.item(3, 0), nullptr);
}

TEST(Import, CellsAsNumbers) {
    ToolkitApp();
    ImportGrid g;
    // asFloat and asInt take the column first and the row second, so (2, 1) is "7,5". Both the
    // comma and the point are read as the decimal sign.
    g.im.Paste(QStringLiteral("h\th\th\n12,5\tabc\t7,5\n6,5\t\t-2.5\n"));
    EXPECT_FLOAT_EQ(g.im.asFloat(0, 1), 12.5f);
    EXPECT_FLOAT_EQ(g.im.asFloat(1, 1), 0);
    EXPECT_FLOAT_EQ(g.im.asFloat(1, 2), 0);
    // Halves go to the even neighbour: 7.5 gives 8, 6.5 gives 6 and -2.5 gives -2. Truncation
    // would give 7 for the first, and rounding away from zero 7 for the second.
    EXPECT_EQ(g.im.asInt(2, 1), 8);
    EXPECT_EQ(g.im.asInt(0, 2), 6);
    EXPECT_EQ(g.im.asInt(2, 2), -2);
    EXPECT_EQ(g.im.asInt(1, 1), 0);
}

// A cell that is no number reads 0, also where QString's conversion found one: it stops at
// a NUL and takes "inf" and "nan" for doubles.
TEST(Import, CellsThatAreNoNumberReadZero) {
    ToolkitApp();
    // The explicit lengths keep the NUL and what follows it in the string. 1e39 fits a double but
    // lies above the largest float, about 3.4e38, so a check made on the double alone would let an
    // infinity through.
    struct Case {
        const char* name;
        QString cell;
        float value;
        int32_t whole;
    } const cases[] = {
        {"NulAfterTheDigit", QString::fromLatin1("7\0x", 3), 0, 0},
        {"NulAfterTwoDigits", QString::fromLatin1("12\0x", 4), 0, 0},
        {"TrailingNul", QString::fromLatin1("1\0", 2), 0, 0},
        {"Inf", QStringLiteral("inf"), 0, 0},
        {"MinusInf", QStringLiteral("-inf"), 0, 0},
        {"Infinity", QStringLiteral("INFINITY"), 0, 0},
        {"NaN", QStringLiteral("nan"), 0, 0},
        {"MinusNaN", QStringLiteral("-nan"), 0, 0},
        {"PastTheDoubleRange", QStringLiteral("1e999"), 0, 0},
        {"PastTheFloatRange", QStringLiteral("1e39"), 0, 0},
        {"BlankInside", QStringLiteral("1 2"), 0, 0},
        {"BlanksAround", QStringLiteral("  12,5 "), 12.5f, 12},
        {"Empty", QString(), 0, 0},
    };
    for (const Case& c : cases) {
        ImportGrid g;
        // The cell is set directly, without Paste, so the text reaches the conversion exactly as
        // listed. The grid takes ownership of the item; setItem has the row first, unlike asFloat
        // below.
        g.grid.setItem(1, 2, new QTableWidgetItem(c.cell));
        const float v = g.im.asFloat(2, 1);
        EXPECT_TRUE(std::isfinite(v)) << c.name;
        EXPECT_FLOAT_EQ(v, c.value) << c.name;
        EXPECT_EQ(g.im.asInt(2, 1), c.whole) << c.name;
    }
}

TEST(Import, InfoTextEndsWithTheWindowsOwnLine) {
    ToolkitApp();
    TTestDialog* d = InstallTestDialog();
    THBXC_Import im;
    im.info2 = QStringLiteral("Kolumna <b>Nazwa</b> jest wymagana");
    const QString t = im.info();
    // Must hold before infos[0] is read.
    ASSERT_EQ(d->infos.size(), 1);
    EXPECT_EQ(d->infos[0], t);
    EXPECT_TRUE(t.startsWith(QStringLiteral("Formularz pozwala na import danych")));
    EXPECT_TRUE(t.contains(QStringLiteral("<b>Jednaorazowo można dodać maksymalnie 200 "
                                          "pozycji</b><br><br>Kolumna")));
    EXPECT_TRUE(t.endsWith(im.info2));
}

// One value and the texts expected from the time and integer writers. An empty text means the cell
// must stay blank.
struct NzCase {
    const char* name;
    int64_t value;
    const char* time;
    const char* integer;
};

TEST(VDSSimple, ZeroValuesLeaveTheCellEmpty) {
    // The time writer stays blank below 30, the integer writer only at 0. 90061 is 86400 + 3600 +
    // 60 + 1, so one day and 01:01:01. 2500000 is 28 days (2419200) and 80800 seconds, which is
    // 22:26:40.
    const NzCase cases[] = {
        {"Zero", 0, "", ""},
        {"BelowThirty", 29, "", "29"},
        {"Thirty", 30, "00:00:30", "30"},
        {"OverADay", 90061, "1D 01:01:01", "90 061"},
        {"Millions", 2500000, "28D 22:26:40", "2 500 000"},
        {"Negative", -5, "", "-5"},
    };
    THBX_VDSSimple v;
    v.AddStr(QStringLiteral("T"), 30);
    v.AddStr(QStringLiteral("I"), 30);
    v.AddStr(QStringLiteral("F"), 30);
    v.AddInt(QStringLiteral("N"));
    v.AddFloat(QStringLiteral("X"));
    // The columns are declared first; CreateDS then makes the table that Append and the writers
    // work on.
    v.CreateDS();
    for (const NzCase& c : cases) {
        SCOPED_TRACE(c.name);
        v.VDS->Append();
        v.VDfTimeNz(QStringLiteral("T"), c.value);
        v.VDfIntNz(QStringLiteral("I"), c.value);
        v.VDfFloatNz(QStringLiteral("F"), double(c.value) / 4, QStringLiteral("0.00"));
        v.SInt(QStringLiteral("N"), int32_t(c.value));
        v.Sfloat(QStringLiteral("X"), double(c.value) / 4);
        v.VDS->Post();
        // Rows count from 0, so the record just posted is the last one.
        const int r = v.VDS->RecordCount() - 1;
        EXPECT_EQ(v.VDS->Value(r, QStringLiteral("T")).toString(), QString::fromUtf8(c.time));
        // The column was declared as "I": field names are found in either case.
        EXPECT_EQ(v.VDS->Value(r, QStringLiteral("i")).toString(), QString::fromUtf8(c.integer));
        EXPECT_EQ(v.VDS->Value(r, QStringLiteral("F")).toString().isEmpty(), c.value == 0);
        EXPECT_EQ(v.VDS->Value(r, QStringLiteral("N")).toInt(), int(c.value));
    }
    // Row 3 is the OverADay case: 90061 / 4 = 22515.25, with two decimals and no grouping of
    // thousands.
    EXPECT_EQ(v.VDS->Value(3, QStringLiteral("F")).toString(), QStringLiteral("22515.25"));
    EXPECT_EQ(v.VDS->RecordCount(), 6);
    // Drops the rows but leaves the table open, so it can be filled again without another
    // CreateDS.
    v.ResetDS();
    EXPECT_EQ(v.VDS->RecordCount(), 0);
    EXPECT_TRUE(v.VDS->Active());
}

TEST(VDSSimple, RowsFeedAReport) {
    THBX_VDSSimple v;
    // The width of 5 counts here: "maszyna 1" is stored as "maszy".
    v.AddStr(QStringLiteral("NAZWA"), 5);
    v.AddInt(QStringLiteral("ILE"));
    v.CreateDS();
    for (int i = 1; i <= 3; ++i) {
        v.VDS->Append();
        v.SStr(QStringLiteral("NAZWA"), QStringLiteral("maszyna %1").arg(i));
        v.SInt(QStringLiteral("ILE"), i * 10);
        v.VDS->Post();
    }
    // An appended row counts only after Post, so the report must still see three rows.
    v.VDS->Append(); // never posted
    vrep::TReport r;
    v.LinkReport(r);
    // LinkReport sets the report's callbacks. An unset one must stop the test before it is called.
    ASSERT_TRUE(r.rowCount);
    EXPECT_EQ(r.rowCount(), 3);
    EXPECT_EQ(r.value(2, QStringLiteral("ile")).toInt(), 30);
    EXPECT_EQ(r.value(0, QStringLiteral("NAZWA")).toString(), QStringLiteral("maszy"));
    // An unknown field answers an invalid value, which differs from an empty text.
    EXPECT_FALSE(r.value(0, QStringLiteral("BRAK")).isValid());
    EXPECT_EQ(v.VDS->rowCount(), 3);
    EXPECT_EQ(v.VDS->columnCount(), 2);
}

} // namespace
