// The pivot export engine on the report fixture: the machines of the current group and the
// key of the checked ones, rows per machine, order and operator with the bars that count,
// the filter of bars without product, the day range cut to the month, captions and formats.

#include "reports_test.h"

#include "uMES_Pivot_sql.h"
#include "uMES_Shift.h"
#include "uMRP_Pivot_pp.h"

#include <functional>

using namespace rfix;

namespace {

// Pivot_pp is shared by the whole program, so SetUp sets again what an earlier test may have
// changed, and points its sink at grid_. A test then checks machines, sets a day range, calls
// getloop and reads the result back from grid_ as text.
class Pivot : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        mes_shift.SetDef(0);
        // Kept so that TearDown can put it back: grid_ dies with this object while Pivot_pp lives
        // on, and would be left with a dangling sink.
        saved_ = Pivot_pp.sg1;
        Pivot_pp.sg1 = &grid_;
        Pivot_pp.init(kGroup);
        Pivot_pp.rok = 2026;
        Pivot_pp.mc = 11;
        Pivot_pp.time_format = 0;
        Pivot_pp.dec_sep = false;
        Pivot_pp.shift_no_product = false;
    }
    void TearDown() override {
        Pivot_pp.sg1 = saved_;
        ReportsTest::TearDown();
    }
    void Check(std::initializer_list<int> positions) {
        // Positions index svnames and are not machine numbers: {0, 2, 3} gives the key "1,7,50".
        // Old marks are cleared first, and the key is rebuilt last because it is made from the
        // marks.
        Pivot_pp.svchecked.fill(false);
        for (int p : positions)
            Pivot_pp.svchecked[size_t(p)] = true;
        Pivot_pp.set_sv_key();
    }
    // "day shift machine order operator" of each row.
    QStringList Keys() const {
        // Row 0 holds the captions, so reading starts at 1. The rows are sorted as text, so
        // expected lists must be written in that order; a missing order leaves two bars together,
        // as in "15|1|Linia 50||Kowalski Jan".
        QStringList out;
        for (int r = 1; r < grid_.RowCount(); ++r)
            out << QStringList{grid_.Text(0, r), grid_.Text(1, r), grid_.Text(2, r),
                               grid_.Text(3, r), grid_.Text(4, r)}
                       .join(u'|');
        out.sort();
        return out;
    }

    TMRP_MemGrid grid_;
    IMRP_GridSink* saved_ = nullptr;
};

} // namespace

TEST_F(Pivot, TheMachinesAreTheGroupsMachinesAndTheKeyJoinsTheCheckedOnes) {
    EXPECT_EQ(Pivot_pp.svnames, (QStringList{"Prasa 1", "Prasa 2", "Wtryskarka 7", "Linia 50"}));
    // Nothing has called Check yet: init itself leaves the first machine checked.
    EXPECT_EQ(Pivot_pp.sv_key, "1");
    Check({0, 2, 3});
    EXPECT_EQ(Pivot_pp.sv_key, "1,7,50");
    EXPECT_TRUE(MES_IsSvKey(Pivot_pp.sv_key));
    // A key that is not a plain list of numbers gives no SQL text at all.
    EXPECT_TRUE(MES_PivotShiftSql(false, QStringLiteral("1) or (1=1")).isEmpty());
    // Columns 0 to 24: the first six and the last nine are compared by name, those between by
    // count alone.
    EXPECT_EQ(grid_.columns.size(), 25);
    EXPECT_EQ(grid_.columns.mid(0, 6),
              (QStringList{"Day", "Shift", "Maszyna", "Zlecenie", "Operator", "Cykle"}));
    EXPECT_EQ(grid_.columns.mid(16),
              (QStringList{"PP", "PM", "PZ", "US", "PN", "AW", "Ep", "Mp", "Nz"}));
    EXPECT_EQ(grid_.Text(24, 0), "Nz");
}

TEST_F(Pivot, RowsArePerMachineOrderAndOperatorOfTheBarsThatCount) {
    const struct {
        const char* name;
        std::function<void()> set;
        int d_start, d_stop;
        QStringList keys;
    } cases[] = {
        {"two machines over a day",
         [this] {
             Check({0, 1});
         },
         1,
         1,
         {"1|1|Prasa 1|ZL-101|Kowalski Jan", "1|1|Prasa 2|ZL-103|Kowalski Jan",
          "1|2|Prasa 1|ZL-101|Nowak Anna", "1|2|Prasa 2|ZL-103|Nowak Anna", "1|3|Prasa 1|ZL-101|",
          "1|3|Prasa 2|ZL-103|"}},
        {"an operator without an order",
         [this] {
             Check({2, 3});
         },
         15,
         15,
         {"15|1|Linia 50||Kowalski Jan", "15|1|Wtryskarka 7||Kowalski Jan"}},
        {"bars without product left out",
         [this] {
             Check({2, 3});
             Pivot_pp.shift_no_product = true;
         },
         15,
         15,
         {"15|1|Wtryskarka 7||Kowalski Jan"}},
        {"the range cut to the month's end",
         [this] { Check({1}); },
         30,
         31,
         {"30|1|Prasa 2||Kowalski Jan", "30|2|Prasa 2||Nowak Anna"}},
        {"a start after the end", [this] { Check({1}); }, 5, 4, {}},
        {"no machine checked", [this] { Check({}); }, 1, 30, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // init comes before the case's own settings, because it makes its own choice of machines
        // and would undo theirs.
        Pivot_pp.init(kGroup);
        c.set();
        Pivot_pp.d_start = c.d_start;
        Pivot_pp.d_stop = c.d_stop;
        // An empty range or an empty selection is no failure: getloop still returns true and
        // leaves the caption row alone.
        ASSERT_TRUE(Pivot_pp.getloop());
        EXPECT_EQ(Keys(), c.keys);
        EXPECT_EQ(grid_.Text(0, 0), "Day");
        EXPECT_EQ(grid_.progress, "----");
    }
}

// One time in its formats: 2384 s is 39 min 44 s, and 2384 / 3600 = 0.66 h. The whole number in
// column 9 stays "40" whatever the separator.
TEST_F(Pivot, FiguresFollowTheTimeFormatAndTheSeparator) {
    Pivot_pp.d_start = 1;
    Pivot_pp.d_stop = 1;
    const struct {
        const char* name;
        int tf;
        bool comma;
        const char* pp;
        const char* kwh;
    } cases[] = {
        {"days and clock", 0, false, "00:39:44", "40"},
        {"hours", 1, false, "0.66", "40"},
        {"hours with a comma", 1, true, "0,66", "40"},
        {"seconds", 2, false, "2384", "40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pivot_pp.time_format = c.tf;
        Pivot_pp.dec_sep = c.comma;
        ASSERT_TRUE(Pivot_pp.getloop());
        // 0 means not found, as row 0 is the captions.
        int row = 0;
        for (int r = 1; r < grid_.RowCount(); ++r)
            if (grid_.Text(1, r) == "1")
                row = r;
        ASSERT_GT(row, 0);
        EXPECT_EQ(grid_.Text(16, row), c.pp);
        EXPECT_EQ(grid_.Text(6, row), "800");
        EXPECT_EQ(grid_.Text(9, row), c.kwh);
        // cells is indexed by row and then column, the reverse of Text.
        EXPECT_EQ(grid_.cells[size_t(row)][6].kind, TExportCell::Integer);
    }
}

TEST_F(Pivot, SumsPastTheRecordSaturateInsteadOfWrapping) {
    Check({3});
    Pivot_pp.d_start = 15;
    Pivot_pp.d_stop = 15;
    // Plain seconds let the limit of a signed 32-bit number, 2147483647, be read directly from the
    // cell.
    Pivot_pp.time_format = 2;
    ASSERT_TRUE(Pivot_pp.getloop());
    ASSERT_EQ(grid_.RowCount(), 2);
    EXPECT_EQ(grid_.Text(2, 1), "Linia 50");
    EXPECT_EQ(grid_.Text(16, 1), "2147483647");
}
