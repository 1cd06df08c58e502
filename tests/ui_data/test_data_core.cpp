// The data behind the list windows without widgets: the column model, the order-string rule,
// the local filter and sort, the colour formulas and the data-set array on a real database.

#include "list_fixture.h"

#include "uHBXC_DSA.h"
#include "uHBXC_colorformula.h"
#include "uHBXC_dataobject.h"
#include "uHBXC_rows.h"
#include "uHBX_Lang.h"

#include <gtest/gtest.h>

namespace {

using namespace listtest;

// The order of the calls fixes the slots that tests index: ID is F[1], SYMBOL F[2], NAZWA F[3],
// ILOSC F[4], M F[6]. A column put in between shifts those after it.
THBXC_DataObject Catalogue() {
    THBXC_DataObject o;
    o.Q_table = QStringLiteral("TOWAR");
    o.AddInteger(QStringLiteral("ID"), QStringLiteral("Id"), QStringLiteral("HX"), 40);
    o.AddString(QStringLiteral("SYMBOL"), QStringLiteral("Symbol"), QStringLiteral("slfpx"), 80, 40,
                200);
    o.AddString(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), QStringLiteral("SLFPXB"), 160, 0,
                0);
    o.AddFloat(QStringLiteral("ILOSC"), QStringLiteral("Ilość"), QStringLiteral("RPX"), 60,
               QStringLiteral("0.00"));
    o.AddDate(QStringLiteral("DATA_P"), QStringLiteral("Data"), QStringLiteral("SX"), 80);
    o.AddBoolean(QStringLiteral("M"), QStringLiteral("M"), QString(), 1);
    o.AddInteger(QStringLiteral("STATUS"), QStringLiteral("Status"), QStringLiteral("SC"), 50);
    // The name ends in DESC, so the order parser has to tell it from a direction. The column is
    // hidden by H but still belongs to the filter list through L.
    o.AddString(QStringLiteral("OPIS_DESC"), QStringLiteral("Opis"), QStringLiteral("HL"), 80, 0,
                0);
    return o;
}

TEST(ColumnModel, BuildersFillSlotsFromOne) {
    THBXC_DataObject o = Catalogue();
    // Slot 0 stays unused, so idx is both the number of columns and the last slot taken.
    EXPECT_EQ(o.idx, 8);
    EXPECT_FALSE(o.F[0].USE);
    EXPECT_EQ(o.F[2].KEY, QStringLiteral("SLFPX")); // lower-case letters behave as upper case
    EXPECT_TRUE(THBXC_DataObject::_keySort(o.F[2].KEY));
    EXPECT_TRUE(THBXC_DataObject::_keyBold(o.F[3].KEY));
    EXPECT_TRUE(o.F[1].g_hide);
    EXPECT_EQ(o.F[6].gWidth, 30); // booleans are always 30 wide
    EXPECT_EQ(o.F[6].BoolColumnMode, 1);
    EXPECT_EQ(o.F[4].vFormat, QStringLiteral("0.00"));
    o.AddGridMenuColumn();
    EXPECT_TRUE(o.use_grid_menu);
    EXPECT_EQ(o.F[9].FieldName, QStringLiteral("GRIDMENU"));
    EXPECT_EQ(o.F[9].gWidthMax, 20);
    // Slots 1 and 8 carry H and drop out; 9 is the menu column just added.
    EXPECT_EQ(o.GridSlots(), (std::vector<int>{2, 3, 4, 5, 6, 7, 9}));
}

// L puts a column in the filter list and F in the find list. H takes it out of neither, as a
// hidden column can still be searched.
TEST(ColumnModel, FilterAndFindLists) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> columns; // field, keys
        const char* hint;
        QStringList filter;
        QStringList find;
    };
    // With no L column the hint is the bare prefix, trailing space included.
    const Case cases[] = {
        {"none", {{"A", "S"}, {"B", "X"}}, "filtruj w kolumnach: ", {}, {}},
        {"one", {{"A", "L"}, {"B", "F"}}, "filtruj w kolumnach:  A", {"A"}, {"B"}},
        {"two with a hidden one",
         {{"A", "LF"}, {"B", "HLF"}},
         "filtruj w kolumnach:  A,  B",
         {"A", "B"},
         {"A", "B"}},
    };
    for (const Case& c : cases) {
        THBXC_DataObject o;
        for (const auto& [f, k] : c.columns)
            o.AddString(QString::fromLatin1(f), QString::fromLatin1(f), QString::fromLatin1(k), 10,
                        0, 0);
        o.CollectLists();
        EXPECT_EQ(o.localFilterHint, QString::fromUtf8(c.hint)) << c.name;
        EXPECT_EQ(o.localFilterFields, c.filter) << c.name;
        EXPECT_EQ(o.localFindFields, c.find) << c.name;
        // The columns are built with the field name as title too, so one expected list fits both.
        EXPECT_EQ(o.localFindFieldsName, c.find) << c.name;
    }
}

// A list reads its key letters in any case unless it sets upper case only: then a lower-case
// letter is no key, and the column is neither hidden, exported, printed nor sorted by it.
TEST(ColumnModel, KeyLettersInAnyCaseOrInUpperCaseOnly) {
    struct Case {
        const char* name;
        bool upperOnly;
        const char* keys;
        bool hidden, exported, printed, sorted;
    } const cases[] = {
        {"any case, upper", false, "HXPS", true, true, true, true},
        {"any case, lower", false, "hxps", true, true, true, true},
        {"upper only, upper", true, "HXPS", true, true, true, true},
        {"upper only, lower", true, "hxps", false, false, false, false},
        {"upper only, mixed", true, "Xp", false, true, false, false},
        {"upper only, none", true, "", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        THBXC_DataObject o;
        // Set before the column is added, because the stored KEY already has its case settled:
        // Catalogue() passes "slfpx" and F[2].KEY reads "SLFPX".
        o.keysUpperCaseOnly = c.upperOnly;
        o.AddInteger(QStringLiteral("A"), QStringLiteral("A"), QString::fromLatin1(c.keys), 20);
        EXPECT_EQ(o.F[1].g_hide, c.hidden);
        // The model has a single column, so each list below is either empty or holds just that
        // one.
        EXPECT_EQ(o.GridSlots().empty(), c.hidden);
        EXPECT_EQ(o.CreateExportColumns().size(), c.exported ? 1u : 0u);
        EXPECT_EQ(o.PreparePrint().size(), c.printed ? 1u : 0u);
        EXPECT_EQ(THBXC_DataObject::_keySort(o.F[1].KEY), c.sorted);
    }
}

// Widths run from 10 to 170. The 16 columns that can be printed add up to 1360, about twice the
// room there is, which forces them to be narrowed.
TEST(ColumnModel, PrintExportAndSelect) {
    THBXC_DataObject o;
    for (int i = 1; i <= 17; ++i)
        o.AddInteger(QStringLiteral("F%1").arg(i), QStringLiteral("C%1").arg(i),
                     QStringLiteral("P"), 10 * i);
    o.SetPrintWidth(500, true);
    const std::vector<THBXPrintColumn> p = o.PreparePrint();
    ASSERT_EQ(p.size(), 16u); // the 17th P column is not printed
    int total = 0;
    for (const THBXPrintColumn& c : p)
        total += c.width;
    // The total is the fixed table width, not the 500 given to SetPrintWidth().
    EXPECT_EQ(total, 692);
    EXPECT_EQ(p[0].field, QStringLiteral("F1"));
    // The columns are wider together than the table: each narrows in proportion (of 1360), so
    // the last keeps its place instead of taking what little (nothing) the others leave.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(p[size_t(i)].width, 10 * (i + 1) * 692 / 1360) << i;
    // The first 15 widths round down to 604 in sum, so the last gets 692 - 604 = 88 where its own
    // share would be 81. That is why it has a lower bound and the others exact values.
    EXPECT_GE(p[15].width, 16 * 10 * 692 / 1360);
    EXPECT_EQ(p[15].style, 0);

    THBXC_DataObject s;
    s.AddInteger(QStringLiteral("id"), QStringLiteral("Id"), QStringLiteral("X"), 10);
    s.AddString(QStringLiteral("name"), QStringLiteral("Name"), QStringLiteral("X"), 10, 0, 0);
    s.AddCalc(QStringLiteral("calc"), QStringLiteral("Calc"), QStringLiteral("X"), nfFloat, 10, 0);
    s.AddDate(QStringLiteral("d"), QStringLiteral("D"), QString(), 10);
    // The select takes the table's own fields whatever their keys: d is in without an X, while
    // calc is left out since the table has no such field. The flag true drops the from clause.
    EXPECT_EQ(s.PSelect(QStringLiteral("TAB"), QStringLiteral("T"), true),
              QStringLiteral("select   T.id, T.name, T.d"));
    EXPECT_EQ(s.PSelect(QStringLiteral("TAB"), QStringLiteral("T"), false),
              QStringLiteral("select   T.id, T.name, T.d from TAB T"));
    const std::vector<THBXExportColumn> x = s.CreateExportColumns();
    // The export goes by the X key instead, so here calc is in and d is out.
    ASSERT_EQ(x.size(), 3u);
    EXPECT_EQ(x[0].kind, nfInteger);
    EXPECT_EQ(x[1].kind, nfString);
    EXPECT_EQ(x[2].kind, nfFloat);
}

// The printed table's widths fill 692: the last column takes the rest while that is at least
// its own width; past that every column narrows in proportion and none leaves the page.
TEST(ColumnModel, PrintWidthsFillTheTable) {
    struct Case {
        const char* name;
        std::vector<int32_t> widths, fitted;
    };
    // In the second case the first four columns need 770 of 692, so all shrink by 692/890: 60
    // gives 46, 400 gives 311, 150 gives 116, 160 gives 124, and the last takes the remaining 95.
    // In the first case 300 is used and the last grows from 50 to 392. A zero width comes out as
    // 1.
    const Case cases[] = {
        {"room for the last", {100, 200, 50}, {100, 200, 392}},
        {"one dragged wide", {60, 400, 150, 160, 120}, {46, 311, 116, 124, 95}},
        {"one column wider than the page", {900}, {692}},
        {"a column without a width", {0, 700}, {1, 691}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> w = c.widths;
        THBXC_DataObject::FitPrintWidths(w, THBXC_DataObject::kPrintTotalWidth);
        EXPECT_EQ(w, c.fitted) << c.name;
    }
}

// A kept width outside its column's limits is read as the nearest limit.
TEST(ColumnModel, AKeptWidthIsHeldWithinItsLimits) {
    QTemporaryDir dir;
    TIniFile ini(dir.path() + QStringLiteral("/l.ini"));
    THBXC_DataObject o = Catalogue();
    o.F[3].gWidthMin = 100;
    o.F[3].gWidthMax = 300;
    for (const auto& [kept, read] : {std::pair{900, 300}, {20, 100}, {222, 222}}) {
        // A layout saved under W lives in section W_cl, with the field name as the key.
        ini.WriteInteger(QStringLiteral("W_cl"), QStringLiteral("NAZWA"), kept);
        o.LoadLayout(ini, QStringLiteral("W"));
        EXPECT_EQ(o.F[3].gWidth, read) << kept;
    }
}

TEST(ColumnModel, LayoutKeysPerField) {
    QTemporaryDir dir;
    TIniFile ini(dir.path() + QStringLiteral("/l.ini"));
    THBXC_DataObject o = Catalogue();
    // The callback stands in for the grid and derives a width from the name's length, so NAZWA
    // gets 5 * 10 = 50.
    o.SaveLayout(ini, QStringLiteral("W"), [](const QString& f) { return f.size() * 10; });
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("W_cl"), QStringLiteral("NAZWA"), 0), 50);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("W_cl"), QStringLiteral("ID"))); // hidden
    THBXC_DataObject fresh = Catalogue();
    fresh.LoadLayout(ini, QStringLiteral("W"));
    EXPECT_EQ(fresh.F[3].gWidth, 50);
    // ID was hidden and so not saved; with no kept key the width from the builder stays.
    EXPECT_EQ(fresh.F[1].gWidth, 40);
}

// The order text is split at commas and each part must be a known name with at most one direction
// after it. Names match in any case, and a part that does not fit is dropped whole.
TEST(OrderString, KeepsOnlyModelNamesWithDirection) {
    const QStringList known{QStringLiteral("NAZWA"), QStringLiteral("SYMBOL"),
                            QStringLiteral("OPIS_DESC")};
    struct Case {
        const char* text;
        std::vector<THBXCOrderPart> parts;
    };
    // A bad part does not spoil the good ones: "unknown desc, symbol" still sorts by symbol. In
    // "nazwa; drop table TOWAR" there is no comma, so it is one bad part and nothing is left.
    const Case cases[] = {
        {"nazwa desc", {{"nazwa", true}}},
        {"NAZWA DESC, symbol", {{"NAZWA", true}, {"symbol", false}}},
        {"OPIS_DESC", {{"OPIS_DESC", false}}},
        {"opis_desc desc", {{"opis_desc", true}}},
        {"symbol asc", {{"symbol", false}}},
        {"nazwa; drop table TOWAR", {}},
        {"nazwa desc extra", {}},
        {"unknown desc, symbol", {{"symbol", false}}},
        {"upper(nazwa)", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<THBXCOrderPart> want;
        for (const THBXCOrderPart& p : c.parts)
            want.push_back(p);
        // The parsed name keeps the case it was typed in; it is not replaced by the model's
        // spelling.
        EXPECT_EQ(HBXC_ParseOrder(QString::fromLatin1(c.text), known), want) << c.text;
    }
    // Ascending is written without a word, which the parser reads back as ascending.
    EXPECT_EQ(HBXC_OrderText({{QStringLiteral("A"), true}, {QStringLiteral("B"), false}}),
              QStringLiteral("A DESC,B"));
}

TEST(ColorFormulas, ModesAndOrder) {
    THBXC_ColorFormulas f;
    f.AddCFStatic(1, QStringLiteral("status"), 0x0000FF, 0x00FFFF);
    // Formula 2 colours NAZWA by the value of STATUS. The two AddCFArray() calls give it entries
    // for 0 and 2, so other values have no colour.
    f.AddCFCA(2, QStringLiteral("NAZWA"), QStringLiteral("STATUS"));
    f.AddCFArray(2, 0, 0x111111, 0x222222);
    f.AddCFArray(2, 2, 0x333333, 0x444444);
    f.AddCFSBool(3, QStringLiteral("SYMBOL"), QStringLiteral("M"), 1, 2, 3, 4);
    QVariantMap row{{QStringLiteral("STATUS"), 2}, {QStringLiteral("M"), 1}};
    // Captures row by reference, so the changes to row further down reach the formulas without
    // building them again.
    auto value = [&](const QString& n) { return row.value(n); };
    int32_t c = 0, b = 0;
    EXPECT_TRUE(f.CellColors(QStringLiteral("STATUS"), value, c, b)); // case ignored
    EXPECT_EQ(c, 0x0000FF);
    EXPECT_TRUE(f.CellColors(QStringLiteral("NAZWA"), value, c, b));
    EXPECT_EQ(b, 0x444444);
    // Neither 11 nor -1 has an entry: one lies past those given, the other is negative and must
    // not be used as an index.
    for (int v : {11, -1}) {
        row[QStringLiteral("STATUS")] = v;
        // 7 is a marker: a call that finds no colour must leave the caller's values as they were.
        c = b = 7;
        EXPECT_FALSE(f.CellColors(QStringLiteral("NAZWA"), value, c, b)) << v;
        EXPECT_EQ(c, 7);
    }
    row[QStringLiteral("STATUS")] = 0;
    EXPECT_TRUE(f.CellColors(QStringLiteral("NAZWA"), value, c, b));
    EXPECT_EQ(c, 0x111111);
    // M is 1, so the first pair (1, 2) applies and not (3, 4).
    EXPECT_TRUE(f.CellColors(QStringLiteral("SYMBOL"), value, c, b));
    EXPECT_EQ(std::pair(c, b), std::pair(1, 2));
    f.AddCFStatic(4, QStringLiteral("SYMBOL"), 9, 9); // a later formula wins
    EXPECT_TRUE(f.CellColors(QStringLiteral("SYMBOL"), value, c, b));
    EXPECT_EQ(c, 9);
    // Formula 5 applies formula 2 to another column. STATUS is 0 by now, so OPIS_DESC gets the
    // same 0x111111 as NAZWA.
    f.AddCFCopy(5, 2, QStringLiteral("OPIS_DESC"));
    EXPECT_TRUE(f.CellColors(QStringLiteral("OPIS_DESC"), value, c, b));
    EXPECT_EQ(c, 0x111111);
}

// Joins the catalogue model to a data-set array on Env's database. Just slot 1 is created; the
// tests use slots 2 and 3 as inactive ones. The select is set but not run, so a test calls Load()
// itself before it reads rows.
class DataSetArray : public ::testing::Test {
protected:
    void SetUp() override {
        env.SetUp();
        model = Catalogue();
        model.CollectLists();
        dsa.DB = env.db.get();
        // The callback counts handled row changes in scrolls, which the scroll test compares.
        dsa.CreateDS(
            1, [this](TpFIBDataSet&) { ++scrolls; }, QStringLiteral("TOWAR"));
        dsa.A[1].DS->SelectSQL = QStringList{kSelect};
    }
    void TearDown() override { env.TearDown(); }
    // Goes through View(1), so the names come in the order shown, without the rows a filter hides.
    QStringList Names() {
        QStringList out;
        for (int r = 0; r < dsa.View(1)->rowCount(); ++r)
            out << dsa.ValueAt(1, r, QStringLiteral("NAZWA")).toString();
        return out;
    }
    Env env;
    THBXC_DataObject model;
    // Declared after env and so destroyed before it: DB points to the database that env owns.
    THBXC_DSA dsa;
    int scrolls = 0;
};

// Slot 2 was not created. Its readers return an empty text, zero, false or dashes instead of
// failing, so a window can be drawn before its data is there.
TEST_F(DataSetArray, InactiveSlotGivesDefaults) {
    EXPECT_EQ(dsa.FBN(2, QStringLiteral("NAZWA")), QString());
    EXPECT_EQ(dsa.FBNFloat(2, QStringLiteral("ILOSC"), QStringLiteral("0.00")),
              QStringLiteral("------"));
    EXPECT_EQ(dsa.FBNDate(2, QStringLiteral("DATA_P")), QStringLiteral("------"));
    EXPECT_EQ(dsa.FBNI(2, QStringLiteral("ID")), 0);
    EXPECT_FALSE(dsa.FBNL(2, QStringLiteral("M")));
    EXPECT_TRUE(dsa.NoRecord(2));
}

TEST_F(DataSetArray, LoadReadsRowsAndEndsTheReadTransaction) {
    ASSERT_TRUE(dsa.Load(1, model));
    // Load() has ended its transaction by now, yet the values below can still be read, as the rows
    // are held in memory.
    EXPECT_FALSE(dsa.A[1].T->Active());
    EXPECT_EQ(dsa.View(1)->rowCount(), 6);
    EXPECT_EQ(dsa.ID(1), 1);
    EXPECT_EQ(dsa.FBN(1, QStringLiteral("NAZWA")), QStringLiteral("Łódź"));
    EXPECT_EQ(dsa.FBNFloat(1, QStringLiteral("ILOSC"), QStringLiteral("0.00")),
              QStringLiteral("2.50"));
    EXPECT_EQ(dsa.FBNDate(1, QStringLiteral("DATA_P")), QStringLiteral("2026-12-01"));
    // No format is passed here, unlike in FBNFloat() above: 0.00 comes from the ILOSC column of
    // the model given to Load().
    EXPECT_EQ(dsa.Rows(1)->Text(0, dsa.Rows(1)->FieldIndex(QStringLiteral("ILOSC"))),
              QStringLiteral("2.50"));
    ASSERT_TRUE(dsa.LocateId(1, 3));
    EXPECT_EQ(dsa.FBNDate(1, QStringLiteral("DATA_P")), QStringLiteral("------")); // zero date
    // A failed search must not move the current row, so row 3 stays current.
    EXPECT_FALSE(dsa.LocateId(1, 99));
    EXPECT_EQ(dsa.ID(1), 3);
}

TEST_F(DataSetArray, SortsWithPolishCollationAndFindsBothWays) {
    ASSERT_TRUE(dsa.Load(1, model));
    dsa.LocalSort(1, QStringLiteral("nazwa"), model.KnownFields());
    // Plain code point order would put ąbc and Łódź after all the names that start with an ASCII
    // letter.
    EXPECT_EQ(Names(), QStringList({"abc", "ąbc", "Lublin", "Łódź", "O'Brien", "Zegar 100%"}));
    dsa.LocalSort(1, QStringLiteral("nazwa desc"), model.KnownFields());
    EXPECT_EQ(Names().first(), QStringLiteral("Zegar 100%"));
    EXPECT_EQ(dsa.ID(1), 1); // the current row stays where it was
    dsa.LocalSort(1, QStringLiteral("nazwa; delete from TOWAR"), model.KnownFields());
    EXPECT_EQ(Names().first(), QStringLiteral("Łódź")); // a bad order keeps the rows as read

    // The rows are back in reading order, IDs 1 to 6, and the searches below start from the first.
    // "bc" is in rows 3 and 4, in lower case.
    ASSERT_TRUE(dsa.LocateId(1, 1));
    EXPECT_TRUE(dsa.ExtFind(1, true, QStringLiteral("BC"), QStringLiteral("NAZWA"), 0));
    EXPECT_EQ(dsa.ID(1), 3);
    // The search starts beyond the current row, so the same text moves on from 3 to 4. The next
    // call finds nothing, since it does not wrap round to the top.
    EXPECT_TRUE(dsa.ExtFind(1, true, QStringLiteral("bc"), QStringLiteral("NAZWA"), 0));
    EXPECT_EQ(dsa.ID(1), 4);
    EXPECT_FALSE(dsa.ExtFind(1, true, QStringLiteral("bc"), QStringLiteral("NAZWA"), 0));
    EXPECT_EQ(dsa.ID(1), 4); // nothing found: the position stays
    EXPECT_TRUE(dsa.ExtFind(1, false, QStringLiteral("bc"), QStringLiteral("NAZWA"), 0));
    EXPECT_EQ(dsa.ID(1), 3);
    // The last argument changes how the text must match: the symbols all begin with S-0 and none
    // ends with it, so 1 finds a row and 2 does not.
    EXPECT_TRUE(dsa.ExtFind(1, false, QStringLiteral("s-0"), QStringLiteral("SYMBOL"), 1));
    EXPECT_FALSE(dsa.ExtFind(1, true, QStringLiteral("S-0"), QStringLiteral("SYMBOL"), 2));
}

TEST_F(DataSetArray, RowsReadInTheListsOrderListAsSorted) {
    // One after another on the same slot, so each starts from the order the one before left.
    struct Case {
        const char* name;
        const char* read; // the select's order
        const char* order;
        // IDs in the order shown. Statuses for IDs 1 to 6 are 0, 1, 2, 11, 0, 1, so reading by
        // T.STATUS, T.ID desc gives 5, 1, 6, 2, 3, 4. Sorting by status must keep that order
        // within ties, while "status, id" turns the equal pairs round to 1, 5, 2, 6, 3, 4.
        std::vector<int> ids;
    } cases[] = {
        {"read in the order", "T.ID", "id", {1, 2, 3, 4, 5, 6}},
        {"ties stay as read", "T.STATUS, T.ID desc", "status", {5, 1, 6, 2, 3, 4}},
        {"in order on the first key only", "T.STATUS, T.ID desc", "status, id", {1, 5, 2, 6, 3, 4}},
        {"read the other way", "T.ID", "id desc", {6, 5, 4, 3, 2, 1}},
        {"read backwards", "T.ID desc", "id", {1, 2, 3, 4, 5, 6}},
        {"names in the server's order, listed by Polish collation",
         "T.NAZWA",
         "nazwa",
         {4, 3, 2, 1, 6, 5}},
    };
    const auto ids = [this] {
        std::vector<int> out;
        for (int r = 0; r < dsa.View(1)->rowCount(); ++r)
            out.push_back(dsa.ValueAt(1, r, QStringLiteral("ID")).toInt());
        return out;
    };
    for (const Case& c : cases) {
        dsa.A[1].DS->SelectSQL = QStringList{kSelect + QStringLiteral(" order by ") + c.read};
        ASSERT_TRUE(dsa.Load(1, model)) << c.name;
        dsa.LocalSort(1, QLatin1String(c.order), model.KnownFields());
        EXPECT_EQ(ids(), c.ids) << c.name;
        ASSERT_TRUE(dsa.Load(1, model)) << c.name; // read again in the order now held
        // The select still has its own order and LocalSort() was not called again, so equal IDs
        // mean that Load() applied the held order itself.
        EXPECT_EQ(ids(), c.ids) << c.name << ", read again";
        // Row 3 stands at a different place in several cases, so the search by ID must follow the
        // sorted rows and not the order they were read in.
        ASSERT_TRUE(dsa.LocateId(1, 3)) << c.name;
        EXPECT_EQ(dsa.ID(1), 3) << c.name;
    }
}

TEST_F(DataSetArray, AWrittenCellLeavesTheRowsAsReadToTheOthers) {
    ASSERT_TRUE(dsa.Load(1, model));
    const TpFIBDataSet& ds = *dsa.A[1].DS;
    THBXC_RowModel rows;
    // CX is not in the select. Naming it here adds a column to this model alone, null until a
    // value is written.
    rows.Load(*dsa.A[1].DS, {QStringLiteral("CX")});
    const int nazwa = rows.FieldIndex(QStringLiteral("NAZWA"));
    const int symbol = rows.FieldIndex(QStringLiteral("SYMBOL"));
    const int cx = rows.FieldIndex(QStringLiteral("CX"));
    ASSERT_EQ(rows.rowCount(), 6);
    // A copy taken before the writes, to compare with at the end.
    const QVariant read = ds.ValueAt(1, nazwa);
    // The writes alternate between the added column and a read one, on three rows, so that a later
    // write that loses an earlier one shows up.
    rows.SetValue(0, cx, 7);
    rows.SetValue(1, nazwa, QStringLiteral("Gdańsk"));
    rows.SetValue(2, cx, 9);
    EXPECT_EQ(rows.Value(1, nazwa).toString(), QStringLiteral("Gdańsk"));
    EXPECT_EQ(rows.Value(1, symbol), ds.ValueAt(1, symbol));
    EXPECT_EQ(rows.Value(5, nazwa), ds.ValueAt(5, nazwa));
    EXPECT_EQ(rows.Value(0, cx).toInt(), 7); // what was written before stays
    EXPECT_EQ(rows.Value(2, cx).toInt(), 9);
    // Row 1 was written in NAZWA alone, which must not give its CX a value.
    EXPECT_TRUE(rows.Value(1, cx).isNull());
    // The data set and the list's own rows still hold what was read.
    EXPECT_EQ(ds.ValueAt(1, nazwa), read);
    EXPECT_EQ(dsa.Rows(1)->Value(1, nazwa), read);
}

TEST_F(DataSetArray, FilterIsALiteralSubstring) {
    ASSERT_TRUE(dsa.Load(1, model));
    const QStringList fields{QStringLiteral("NAZWA"), QStringLiteral("SYMBOL")};
    struct Case {
        const char* text;
        int rows;
    };
    // The % and _ are plain characters here: % finds just "Zegar 100%" where a wildcard would
    // match all six rows. Case is ignored for Polish letters too, and "s-0" is found through
    // SYMBOL, the second field.
    const Case cases[] = {{"o'b", 1},  {"100%", 1}, {"%", 1},           {"s-0", 6},
                          {"ŁÓDŹ", 1}, {"_", 0},    {"' or 1=1 --", 0}, {"", 6}};
    for (const Case& c : cases) {
        // Each call replaces the filter before it: "s-0" shows six rows right after a filter that
        // left one, and an empty text shows them all.
        dsa.ExtFiltr(1, QString::fromUtf8(c.text), fields);
        EXPECT_EQ(dsa.View(1)->rowCount(), c.rows) << c.text;
    }
    dsa.ExtFiltr(1, QStringLiteral("zegar"), fields);
    // The row that was current is filtered out, so the one row left becomes current.
    EXPECT_EQ(dsa.ID(1), 5);
    ASSERT_TRUE(dsa.Load(1, model)); // the filter survives a reload
    EXPECT_EQ(dsa.View(1)->rowCount(), 1);
    EXPECT_TRUE(dsa.NoVisibleRecord(1) == false);
}

TEST_F(DataSetArray, MarksAndConfirmedDeletes) {
    ASSERT_TRUE(dsa.Load(1, model));
    // Leaves Lublin as the one row shown, which makes ID 2 the current row for the steps below.
    dsa.ExtFiltr(1, QStringLiteral("Lublin"), {QStringLiteral("NAZWA")});
    ASSERT_EQ(dsa.ID(1), 2);
    // A mark changes in three steps, with a reload between MarkerChange_before() and
    // MarkerChange_end(); the result is checked after the last one.
    EXPECT_TRUE(dsa.MarkerChange_before(1, QStringLiteral("M")));
    ASSERT_TRUE(dsa.Load(1, model));
    dsa.MarkerChange_end(1);
    EXPECT_EQ(env.Mark(2), 1);
    EXPECT_TRUE(dsa.FBNL(1, QStringLiteral("M")));
    // Marks a row that the Lublin filter hides, through the other connection, so the reset has to
    // reach beyond what the list shows.
    EXPECT_TRUE(env.c->Exec(QStringLiteral("update TOWAR set M = 1 where ID = 5")));
    EXPECT_TRUE(dsa.MarkerReset(1, QStringLiteral("M"))); // every row, not only those shown
    EXPECT_EQ(env.Mark(5), 0);
    EXPECT_EQ(env.Mark(2), 0);
    // The argument must be a plain field name; text that would add a second assignment is refused.
    EXPECT_FALSE(dsa.MarkerReset(1, QStringLiteral("M=1,NAZWA")));

    // Lublin is in use: the refusal says so and the row stays.
    env.dialog->answers = {true};
    EXPECT_FALSE(dsa.RecordDelete(1, QStringLiteral("NAZWA")));
    // The field passed to RecordDelete() supplies the name in the question. The answer was yes, so
    // the message after it comes from the database's refusal.
    EXPECT_EQ(env.dialog->shown.value(0), QStringLiteral("Usunąć rekord<br><b>Lublin</b>"));
    EXPECT_EQ(env.dialog->shown.value(1), HBX.LANG->fraza(126));
    EXPECT_EQ(env.Count(), 6);

    // Drops the Lublin filter; row 4 could not be located while hidden.
    dsa.ExtFiltr(1, QString(), {});
    ASSERT_TRUE(dsa.LocateId(1, 4));
    env.dialog->answers = {false};
    EXPECT_FALSE(dsa.RecordDelete(1, QStringLiteral("NAZWA")));
    EXPECT_EQ(env.Count(), 6);
    env.dialog->answers = {true};
    EXPECT_TRUE(dsa.RecordDelete(1, QStringLiteral("NAZWA")));
    EXPECT_EQ(env.Count(), 5);

    dsa.ExtFiltr(1, QStringLiteral("nothing like this"), {QStringLiteral("NAZWA")});
    // Kept because asked counts over the whole test; an equal count afterwards means that no
    // question came up.
    const int asked = env.dialog->asked;
    EXPECT_FALSE(dsa.RecordDelete(1, QStringLiteral("NAZWA")));
    EXPECT_EQ(env.dialog->asked, asked); // no row: nothing asked
    // Slot 3 was not created, so a message takes the place of the question.
    EXPECT_FALSE(dsa.RecordDelete(3, QStringLiteral("NAZWA")));
    EXPECT_EQ(env.dialog->shown.last(), QStringLiteral("DS nieaktywny"));
}

TEST_F(DataSetArray, ScrollAndDelayedScroll) {
    int delayed = 0;
    dsa.ScrollTimerSet(1, 3, [&] { ++delayed; });
    dsa.ScrollTimerStop(); // ticks are driven by hand below
    ASSERT_TRUE(dsa.Load(1, model));
    // Loading may report more than one scroll, so the checks below count from this value.
    const int afterLoad = scrolls;
    EXPECT_GE(afterLoad, 1);
    dsa.SetCurrent(1, 0); // the same row: not a scroll
    EXPECT_EQ(scrolls, afterLoad);
    // Each of the four moves is handled at once, but the delayed callback is due once, counted
    // from the last move.
    for (int r : {1, 2, 3, 4})
        dsa.SetCurrent(1, r);
    EXPECT_EQ(scrolls, afterLoad + 4);
    for (int tick = 0; tick < 3; ++tick)
        dsa.TimerTick();
    // The delay was set to 3, and three ticks are not yet enough.
    EXPECT_EQ(delayed, 0);
    dsa.TimerTick(); // the fourth tick after the last row change
    EXPECT_EQ(delayed, 1);
    // The delayed callback runs once per row change, so further ticks without a move add nothing.
    for (int tick = 0; tick < 10; ++tick)
        dsa.TimerTick();
    EXPECT_EQ(delayed, 1);
    dsa.Enable(1, true); // always handled, even without a row change
    EXPECT_EQ(scrolls, afterLoad + 5);
}

} // namespace
