// The export-script engine: the script text read and written both ways (sections and keys
// without case, the short text, the BOM, defaults), every family of data codes with units and
// time formats, and the four kinds of run on the report fixture with the refusal of numbers
// outside the configuration and the day edges of month rows.

#include "reports_test.h"

#include "test_dialog.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Shift.h"
#include "uMRP_HD.h"
#include "uMRP_script_pp.h"

#include <functional>

using namespace rfix;

namespace {

// Splits with the engine's own SCEXP_TextToLines, so line ends and a leading BOM in a test's
// literal are handled by the code under test and not by a helper of the test.
QStringList Lines(const char* text) {
    return SCEXP_TextToLines(QByteArray(text));
}

// The engine over a memory grid, with a script given as text.
class Script : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        // The shift calendar is program-wide and the month test changes it, so every test here
        // starts again from calendar 0, the one with three shifts.
        mes_shift.SetDef(0);
        dialog_ = InstallTestDialog();
        saved_ = SCEXP.sg1;
        // SCEXP is a global that outlives the fixture, while grid_ dies with it. The old sink is
        // therefore kept in saved_ and put back in TearDown; otherwise SCEXP would hold a dangling
        // pointer.
        SCEXP.sg1 = &grid_;
        // With no selector attached, the range set just below is the one the runs use.
        SCEXP.multiDT = nullptr;
        SCEXP.range_start = Day(1) - TMes_shift::kCorrection;
        SCEXP.range_stop = Day(kDays, 23, 59, 58);
        // Must agree with Day(), which gives dates in November 2026: Day(5, 6) is 2026-11-05
        // 06:00:00.
        SCEXP.rok = 2026;
        SCEXP.miesiac = 11;
    }
    void TearDown() override {
        SCEXP.sg1 = saved_;
        ReportsTest::TearDown();
    }
    // The order matters: Parse reads the lines in mastermap into the definition, PrepareGrid sizes
    // the grid, and Fire fills it. The result is Fire's, false when the run is refused. rows is
    // only a starting size, as a run may add more.
    bool Run(const char* text, int rows = 1000) {
        SCEXP.mastermap = Lines(text);
        SCEXP.Parse();
        SCEXP.PrepareGrid(rows);
        return SCEXP.Fire();
    }
    // Row 0 holds the captions, so data rows count from 1 and Cell(col, row) takes 1..Rows().
    int Rows() const { return grid_.RowCount() - 1; }
    QString Cell(int col, int row) const { return grid_.Text(col, row); }

    TMRP_MemGrid grid_;
    IMRP_GridSink* saved_ = nullptr;
    TTestDialog* dialog_ = nullptr;
};

} // namespace

TEST_F(Script, TheTextIsReadAsTheFormatSays) {
    struct Case {
        const char* name;
        const char* text;
        int fcount;
        // Left null for texts that give no columns; for those the loop checks the "skrypt
        // niezdefiniowany" description instead.
        std::function<void(const TDSDef&)> check;
    } cases[] = {
        {"named sections in number order, without gaps",
         "[config]\r\nmode=1\r\nsv=3\r\n[c1]\r\nname=a\r\n[c2]\r\nname=b\r\ndata=7\r\n[c3]\r\n"
         "data=9\r\n[c4]\r\nname=d\r\ndata=11\r\nunit=kWh\r\ntf=3\r\n",
         3,
         [](const TDSDef& d) {
             EXPECT_EQ(d.tryb, 1);
             EXPECT_EQ(d.nrsv, 3);
             // Columns count from 1 without gaps. [c3] has no name and is dropped, so [c4] moves
             // up to place 3 and fcount is 3.
             EXPECT_EQ(d.fd[3].fname, "d");
             EXPECT_EQ(d.fd[3].ftype, 11);
             EXPECT_EQ(d.fd[3].funit, "kWh");
             EXPECT_EQ(d.fd[3].time_format, 3);
         }},
        {"sections and keys without case",
         "[CONFIG]\nMODE=2\nGroup=5\n[C1]\nNAME=x\nData=50\n[c1]\nname=second\n", 1,
         [](const TDSDef& d) {
             EXPECT_EQ(d.tryb, 2);
             EXPECT_EQ(d.grupa, 5);
             // Of two sections whose names differ only in case, the first wins: "x", not "second".
             EXPECT_EQ(d.fd[1].fname, "x");
             EXPECT_EQ(d.fd[1].ftype, 50);
         }},
        {"defaults and non-numbers", "[config]\nmode=x\n[c40]\nname=last\ndata=abc\ntf=\n", 1,
         [](const TDSDef& d) {
             // mode=x is no number and reads as 0, while the absent group and sv fall back to 1.
             EXPECT_EQ(d.tryb, 0);
             EXPECT_EQ(d.grupa, 1);
             EXPECT_EQ(d.nrsv, 1);
             // A lone [c40] is still found and becomes column 1.
             EXPECT_EQ(d.fd[1].fname, "last");
             EXPECT_EQ(d.fd[1].ftype, 0);
             EXPECT_EQ(d.fd[1].time_format, 0);
             EXPECT_TRUE(d.fd[1].funit.isEmpty());
         }},
        {"one BOM dropped", "\xEF\xBB\xBF[config]\r\nmode=3\r\n[c1]\r\nname=z\r\n", 1,
         [](const TDSDef& d) { EXPECT_EQ(d.tryb, 3); }},
        {"a mode or time format below 0 names no kind: no run, an empty value",
         "[config]\nmode=-1\n[c1]\nname=t\ndata=16\ntf=-1\n", 1,
         [](const TDSDef& d) {
             // The kinds in use are 0 to 3. A negative number has to land above them, because
             // reading it as 0 would quietly choose the group report or the day-and-clock format.
             EXPECT_GT(d.tryb, 3);
             EXPECT_GT(d.fd[1].time_format, 3);
         }},
        {"a short text is no script", "[c1]name", 0, nullptr},
        {"no text", "", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCEXP.mastermap = Lines(c.text);
        SCEXP.Parse();
        EXPECT_EQ(SCEXP.dsf.fcount, c.fcount);
        // Parse alone already sets the captions in the sink; PrepareGrid has not been called here.
        EXPECT_EQ(grid_.columns, SCEXP.Captions());
        if (c.check)
            c.check(SCEXP.dsf);
        else
            EXPECT_EQ(SCEXP.sinfo, "skrypt niezdefiniowany");
    }
}

TEST_F(Script, TheDescriptionNamesTheSubjectEscaped) {
    // The description is HTML, so the markup characters of a name must come out as entities, while
    // the engine's own <b> stays a tag.
    cfg_grupa[kGroup].nazwa = QStringLiteral("Hala <A> & B");
    const struct {
        const char* text;
        const char* sinfo;
    } cases[] = {
        {"[config]\nmode=0\ngroup=1\n", "typ: raport dla grupy <b>  Hala &lt;A&gt; &amp; B</b>"},
        {"[config]\nmode=1\nsv=2\n", "typ: miesięczny dla <b>  Prasa 2</b>"},
        {"[config]\nmode=3\n", "typ: zestawienie dla produktu"},
        {"[config]\nmode=9\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SCEXP.mastermap = Lines(c.text);
        SCEXP.Parse();
        EXPECT_EQ(SCEXP.sinfo, QString::fromUtf8(c.sinfo));
    }
}

TEST_F(Script, TheTextIsStoredWithOneBomAndReadBackTheSame) {
    // SaveIniToBase needs a row that already exists, so the test inserts one. Both cases use it,
    // and the second, shorter text also shows that nothing of the first is left behind.
    const int id = myFib.InsertReturningId(
        &conn_->q,
        QStringLiteral("insert into MRP_KE_SCRIPT (name, descr) values (?, ?) returning id"),
        {QStringLiteral("zapis"), QString()});
    ASSERT_GT(id, 0);
    const struct {
        const char* name;
        QStringList lines;
    } cases[] = {
        {"plain", {"[config]", "mode=1", "", "[C1]", "name=Żółw", "data=3"}},
        {"a pasted BOM", {QString(QChar(0xFEFF)) + "[config]", "mode=2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SCEXP.mastermap = c.lines;
        ASSERT_TRUE(SCEXP.SaveIniToBase(id));
        // The stored bytes are read directly, since a loader that drops a BOM would hide a doubled
        // one.
        QByteArray blob;
        ASSERT_TRUE(myFib.GetBlob(&conn_->q, id, QStringLiteral("MRP_KE_SCRIPT"),
                                  QStringLiteral("script"), blob));
        EXPECT_TRUE(blob.startsWith("\xEF\xBB\xBF"));
        // mid(3) skips the three bytes of the first BOM. The second case brings its own U+FEFF in
        // the text, which must not be stored as another.
        EXPECT_FALSE(blob.mid(3).contains("\xEF\xBB\xBF"));
        EXPECT_TRUE(blob.endsWith("\r\n"));
        ASSERT_TRUE(SCEXP.LoadIniFromBase(id));
        // The closing line end must not come back as an extra empty line, and the pasted U+FEFF is
        // gone for good.
        QStringList expected = c.lines;
        expected[0].remove(QChar(0xFEFF));
        EXPECT_EQ(SCEXP.mastermap, expected);
    }
    EXPECT_FALSE(SCEXP.SaveIniToBase(id + 1000)) << "a row that is gone is not a success";
}

// The figures are put straight into a TMRP_HD and SCEXP_Cell is called for one column at a time,
// so no grid or script text takes part.
TEST(ScriptCell, EachCodeFamilyWithUnitsAndTimeFormats) {
    TMRP_HD hd(true);
    hd.RQ.time_start = Day(5, 6);
    hd.RQ.time_stop = Day(5, 14);
    TSVCountersClass& cc = hd.cc;
    cc.Cykl.cykle = 42;
    cc.PB.produkt = 12.5;
    cc.PB.kwh = 3.25;
    // times[0] and times[1] together make code 18: 100 + 50 = 150 s.
    cc.STData.times[0] = 100;
    cc.STData.times[1] = 50;
    // 89 s is 1.48 minutes and gives 1; the 150 s below is exactly 2.5 and gives 2. Code 28 adds
    // times[6] to times[8]: 89 + 150 + 5400 = 5639 s, which is 01:33:59.
    cc.STData.times[6] = 89;
    cc.STData.times[7] = 150;
    cc.STData.times[8] = 5400;
    // Codes follow the index: counts[0] is code 31 and counts[5] is 36. In the same way procent
    // starts at code 40 and sR_times at 70, so sR_times[24] is code 94.
    cc.STData.counts[0] = 3;
    cc.STData.counts[5] = 4;
    // The fractions used here are exact in binary, so the expected texts need no rounding.
    cc.ST.procent[0] = 12.25f;
    cc.ST.procent[8] = 1.5f;
    // 86400 + 3600 + 60 + 1 seconds, so each part of "1D 01:01:01" is 1 and a wrong split shows.
    cc.ST.suma = 90061;
    cc.STData.sR_times[0] = 60;
    cc.STData.sR_times[24] = 7200;
    hd.oee.OEE.AsSingle = 75.5f;
    hd.oee.UR.MTBF = 3600;
    hd.tp.nazwa = QStringLiteral("ZL-1");
    hd.tp.id = 5;
    hd.tp.start = Day(2, 8);
    cfg_sv[1].nazwa = QStringLiteral("Prasa 1");
    // Machine 1, day 7, shift 2, the source of codes 0, 3 and 4.
    const TSCEXP_Row row{1, 7, 2};
    using K = TExportCell::Kind;
    // A unit is joined with a space and turns the cell into Text, even for a number: 3.25 becomes
    // "3.25 kWh". Time formats are 0 for days and clock, 1 for seconds, 2 for minutes and 3 for
    // hours; an unknown one gives an empty text.
    const struct {
        const char* name;
        int code;
        const char* unit;
        int tf;
        const char* text;
        K kind;
    } cases[] = {
        {"machine name", 0, "", 0, "Prasa 1", K::Text},
        {"range start", 1, "", 0, "2026-11-05 06:00:00", K::Text},
        {"range stop", 2, "", 0, "2026-11-05 14:00:00", K::Text},
        {"day", 3, "", 0, "7", K::Integer},
        {"shift", 4, "", 0, "2", K::Integer},
        {"empty column", 5, "", 0, " ", K::Text},
        {"reserve", 49, "", 0, "R", K::Text},
        {"cycles", 7, "", 0, "42", K::Integer},
        {"product", 8, "", 0, "12.5", K::Number},
        {"kWh with its unit", 11, "kWh", 0, "3.25 kWh", K::Text},
        {"no figure, the unit alone", 61, "kWh", 0, " kWh", K::Text},
        {"planned stop and maintenance in seconds", 18, "", 1, "150", K::Integer},
        {"89 s in minutes", 25, "", 2, "1", K::Integer},
        {"150 s in minutes, half to even", 26, "", 2, "2", K::Integer},
        {"5400 s in hours", 27, "", 3, "1.5", K::Number},
        {"work time as days and clock", 28, "", 0, "01:33:59", K::Text},
        {"all times over a day", 29, "", 0, "1D 01:01:01", K::Text},
        {"an unknown time format", 29, "", 7, "", K::Text},
        {"changes into planned stop", 31, "", 0, "3", K::Integer},
        {"changes into failure", 36, "", 0, "4", K::Integer},
        {"share of planned stop", 40, "", 0, "12.25", K::Number},
        {"share of undefined time", 48, "", 0, "1.5", K::Number},
        {"OEE", 50, "%", 0, "75.5 %", K::Text},
        {"MTBF", 55, "", 0, "01:00:00", K::Text},
        {"extended reason 1", 70, "", 1, "60", K::Integer},
        {"extended reason 25", 94, "", 3, "2", K::Number},
        {"order name", 100, "", 0, "ZL-1", K::Text},
        {"order id", 102, "", 0, "5", K::Integer},
        {"order start", 103, "", 0, "2026-11-02 08:00:00", K::Text},
        {"code 99", 99, "", 0, "", K::Text},
        {"code 105", 105, "", 0, "", K::Text},
        {"a negative code", -1, "", 0, "", K::Text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfdefRec fd;
        fd.ftype = c.code;
        fd.funit = QString::fromUtf8(c.unit);
        fd.time_format = uint8_t(c.tf);
        const TExportCell cell = SCEXP_Cell(fd, hd, row);
        EXPECT_EQ(cell.text, QString::fromUtf8(c.text));
        EXPECT_EQ(cell.kind, c.kind);
    }
    // The last argument asks for a decimal comma; the cells above use a point.
    EXPECT_EQ(SCEXP_Time(5400, 3, true).text, "1,5");
    // This test has no fixture to clean up after it, so it clears the global machine entry itself.
    cfg_sv[1] = TCFGSV{};
}

TEST_F(Script, GroupRowsAreTheMembersInUseThatAreMachines) {
    const char* text = "[config]\nmode=0\ngroup=1\n[c1]\nname=m\ndata=0\n[c2]\nname=pp\ndata=16\n"
                       "tf=1\n";
    const struct {
        const char* name;
        std::function<void()> change;
        QStringList machines;
    } cases[] = {
        {"every member", [] {}, {"Prasa 1", "Prasa 2", "Wtryskarka 7", "Linia 50"}},
        {"a member not in use",
         [] { cfg_sv[kSvB].use = false; },
         {"Prasa 1", "Wtryskarka 7", "Linia 50"}},
        {"a member that is no machine",
         [] { cfg_sv[kSvFar].FC.tryb = 1; },
         {"Prasa 1", "Prasa 2", "Linia 50"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the plant back before each change, so the machine switched off in one case is
        // present again in the next.
        InstallPlant();
        c.change();
        ASSERT_TRUE(Run(text));
        QStringList got;
        for (int r = 1; r <= Rows(); ++r)
            got << Cell(0, r);
        EXPECT_EQ(got, c.machines);
        // Code 16 in seconds over the whole month: 24 bars a day for 30 days is 720 bars, at 298 s
        // each 214560.
        EXPECT_EQ(Cell(1, 1), QString::number(298 * 720));
        EXPECT_EQ(Cell(0, 0), "m");
        EXPECT_EQ(grid_.progress, "---");
    }
}

TEST_F(Script, MonthRowsCoverWholeDaysAndShiftsByTheCalendar) {
    // The grid starts with 2 rows, fewer than the month has days, to make the run enlarge it.
    ASSERT_TRUE(
        Run("[config]\nmode=1\nsv=1\n[c1]\nname=d\ndata=3\n[c2]\nname=pp\ndata=16\ntf=1\n", 2));
    ASSERT_EQ(Rows(), kDays) << "the grid grows as rows come";
    for (int d = 1; d <= kDays; ++d) {
        EXPECT_EQ(Cell(0, d), QString::number(d));
        // 24 bars a day, the first from midnight and the last closed at 23:59:58.
        EXPECT_EQ(Cell(1, d), QString::number(298 * 24)) << "day " << d;
    }
    const struct {
        const char* name;
        uint8_t def;
        int perDay;
    } calendars[] = {{"three shifts", 0, 3}, {"two shifts", 2, 2}};
    for (const auto& c : calendars) {
        SCOPED_TRACE(c.name);
        // The calendar decides how many rows a day gives, so it is set before the run.
        mes_shift.SetDef(c.def);
        ASSERT_TRUE(Run("[config]\nmode=2\nsv=1\n[c1]\nname=d\ndata=3\n[c2]\nname=s\ndata=4\n"
                        "[c3]\nname=pp\ndata=16\ntf=1\n"));
        ASSERT_EQ(Rows(), kDays * c.perDay);
        // Row perDay + 1 is the first shift of day 2, and row perDay the last shift of day 1. With
        // three shifts these are rows 4 and 3.
        EXPECT_EQ(Cell(0, c.perDay + 1), "2");
        EXPECT_EQ(Cell(1, c.perDay + 1), "1");
        EXPECT_EQ(Cell(1, c.perDay), QString::number(c.perDay));
        EXPECT_EQ(Cell(2, 1), QString::number(298 * 8)) << "the bars of shift 1, 06:00 to 14:00";
    }
}

TEST_F(Script, ProductRowsAreItsFinishedOrdersInsideTheRangeNewestFirst) {
    const char* text = "[config]\nmode=3\n[c1]\nname=id\ndata=102\n[c2]\nname=z\ndata=100\n"
                       "[c3]\nname=m\ndata=0\n";
    // Product 202 is run twice with only the end of the range moved. Up to the month's end order
    // 104 is left out; with the end at Day(33), past the month, it is found and stands before 103.
    const struct {
        const char* name;
        uint32_t product;
        TDateTime stop;
        QStringList ids;
    } cases[] = {
        {"a running order stays out", 201, Day(kDays, 23, 59, 58), {"101"}},
        {"an order ending after the range stays out", 202, Day(kDays, 23, 59, 58), {"103"}},
        {"newest first", 202, Day(33, 23, 59, 58), {"104", "103"}},
        {"no order", 999, Day(kDays, 23, 59, 58), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The product is handed to the engine directly; the script text only chooses mode 3.
        SCEXP.id_product = c.product;
        SCEXP.range_stop = c.stop;
        ASSERT_TRUE(Run(text));
        QStringList ids;
        for (int r = 1; r <= Rows(); ++r)
            ids << Cell(0, r);
        EXPECT_EQ(ids, c.ids);
    }
    // The last case left product 999, which has no orders, so 201 is set again to check the order
    // and machine names.
    SCEXP.id_product = 201;
    SCEXP.range_stop = Day(kDays, 23, 59, 58);
    ASSERT_TRUE(Run(text));
    EXPECT_EQ(Cell(1, 1), "ZL-101");
    EXPECT_EQ(Cell(2, 1), "Prasa 1");
}

TEST_F(Script, AGroupOrMachineOutsideTheConfigurationIsRefusedWithNoCells) {
    // Both numbers are tried at 0 and beyond the configuration: groups 0 and 101, machines 0 and
    // 501, the latter in both month modes.
    const char* const scripts[] = {
        "[config]\nmode=0\ngroup=0\n[c1]\nname=m\ndata=0\n",
        "[config]\nmode=0\ngroup=101\n[c1]\nname=m\ndata=0\n",
        "[config]\nmode=1\nsv=0\n[c1]\nname=m\ndata=0\n",
        "[config]\nmode=2\nsv=501\n[c1]\nname=m\ndata=0\n",
    };
    for (const char* text : scripts) {
        SCOPED_TRACE(text);
        // Cleared for each script, so the count of one below belongs to this run alone.
        dialog_->warnings.clear();
        {
            // As the window runs it: the warning waits for the reading to end.
            const TFIBReportRead read;
            EXPECT_FALSE(Run(text));
            // While read lives the warning is held back. The end of the block destroys read, and
            // only then does the warning appear, exactly once.
            EXPECT_TRUE(dialog_->warnings.isEmpty());
        }
        EXPECT_EQ(dialog_->warnings.size(), 1);
        EXPECT_TRUE(dialog_->inReading.isEmpty());
        // The captions come from Parse, before the refusal, so they stay while the first data row
        // is empty.
        EXPECT_EQ(Cell(0, 0), "m");
        EXPECT_TRUE(Cell(0, 1).isEmpty());
    }
}
