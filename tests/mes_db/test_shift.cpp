// The shift calendar: the three schemes around every boundary, day and month bounds, and the
// shift and month change test with its state file.

#include "mes_db_env.h"

#include "platform/inifile.h"
#include "uHBXL.h"
#include "uMES_Shift.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

using namespace mesdb;

namespace {

// Builds a moment with zero seconds. A TDateTime counts days in a double, which is why the tests
// below can add and subtract fractions of a day.
TDateTime DT(int y, int m, int d, int h, int mi = 0) {
    return plat::EncodeDateTime(y, m, d, h, mi, 0);
}

// A moment under one scheme, with the shift expected there and the start of that shift.
struct ShiftCase {
    const char* name;
    uint8_t scheme;
    int y, m, d, h, mi;
    int shift;
    // The start has a date of its own because a night shift begins on the day before: midnight of
    // 11 May belongs to the shift that began on 10 May at 22.
    int sy, sm, sd, sh; // start of the shift in force
    // Worked from the start above: 05:59 lies 7 h 59 min after 22:00, so 28740.
    int64_t sec;        // seconds since that start
};

// Boundaries come in pairs, the last minute of a shift and the first of the next. The nights after
// a month end check the step back over the calendar: 1 March 00:30 leads to 29 February 22:00 in
// 2024 but to 28 February in 2023, both 9000 seconds earlier.
const ShiftCase kShiftCases[] = {
    // Scheme 0: 6..13, 14..21, 22..5.
    {"s0_before_first_start", 0, 2024, 5, 10, 5, 59, 3, 2024, 5, 9, 22, 28740},
    {"s0_first_start", 0, 2024, 5, 10, 6, 0, 1, 2024, 5, 10, 6, 0},
    {"s0_end_of_first", 0, 2024, 5, 10, 13, 59, 1, 2024, 5, 10, 6, 28740},
    {"s0_second_start", 0, 2024, 5, 10, 14, 0, 2, 2024, 5, 10, 14, 0},
    {"s0_end_of_second", 0, 2024, 5, 10, 21, 59, 2, 2024, 5, 10, 14, 28740},
    {"s0_third_start", 0, 2024, 5, 10, 22, 0, 3, 2024, 5, 10, 22, 0},
    {"s0_before_midnight", 0, 2024, 5, 10, 23, 59, 3, 2024, 5, 10, 22, 7140},
    {"s0_midnight", 0, 2024, 5, 11, 0, 0, 3, 2024, 5, 10, 22, 7200},
    {"s0_two_at_night", 0, 2024, 5, 11, 2, 0, 3, 2024, 5, 10, 22, 14400},
    {"s0_night_after_month_end", 0, 2024, 6, 1, 1, 0, 3, 2024, 5, 31, 22, 10800},
    {"s0_night_after_leap_february", 0, 2024, 3, 1, 0, 30, 3, 2024, 2, 29, 22, 9000},
    {"s0_night_after_february", 0, 2023, 3, 1, 0, 30, 3, 2023, 2, 28, 22, 9000},
    {"s0_new_year_night", 0, 2025, 1, 1, 0, 0, 3, 2024, 12, 31, 22, 7200},
    // Scheme 1: 7..14, 15..22, 23..6.
    {"s1_before_first_start", 1, 2024, 5, 10, 6, 59, 3, 2024, 5, 9, 23, 28740},
    {"s1_first_start", 1, 2024, 5, 10, 7, 0, 1, 2024, 5, 10, 7, 0},
    {"s1_end_of_first", 1, 2024, 5, 10, 14, 59, 1, 2024, 5, 10, 7, 28740},
    {"s1_second_start", 1, 2024, 5, 10, 15, 0, 2, 2024, 5, 10, 15, 0},
    {"s1_end_of_second", 1, 2024, 5, 10, 22, 59, 2, 2024, 5, 10, 15, 28740},
    {"s1_third_start", 1, 2024, 5, 10, 23, 0, 3, 2024, 5, 10, 23, 0},
    {"s1_midnight", 1, 2024, 5, 11, 0, 0, 3, 2024, 5, 10, 23, 3600},
    {"s1_night_after_leap_february", 1, 2024, 3, 1, 6, 0, 3, 2024, 2, 29, 23, 25200},
    // Scheme 2: 6..17, 18..5.
    {"s2_before_first_start", 2, 2024, 5, 10, 5, 59, 2, 2024, 5, 9, 18, 43140},
    {"s2_first_start", 2, 2024, 5, 10, 6, 0, 1, 2024, 5, 10, 6, 0},
    {"s2_end_of_first", 2, 2024, 5, 10, 17, 59, 1, 2024, 5, 10, 6, 43140},
    {"s2_second_start", 2, 2024, 5, 10, 18, 0, 2, 2024, 5, 10, 18, 0},
    {"s2_evening", 2, 2024, 5, 10, 19, 0, 2, 2024, 5, 10, 18, 3600},
    {"s2_midnight", 2, 2024, 5, 11, 0, 0, 2, 2024, 5, 10, 18, 21600},
    {"s2_three_at_night", 2, 2024, 5, 11, 3, 0, 2, 2024, 5, 10, 18, 32400},
    {"s2_night_after_month_end", 2, 2024, 5, 1, 3, 0, 2, 2024, 4, 30, 18, 32400},
    {"s2_night_after_leap_february", 2, 2024, 3, 1, 5, 0, 2, 2024, 2, 29, 18, 39600},
};

// Needs no setup, since each test makes its own calendar object and touches no global table.
class ShiftScheme : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftScheme, ShiftAndItsStartAtEveryBoundary) {
    const ShiftCase& c = GetParam();
    TMes_shift s;
    s.SetDef(c.scheme);
    // dtbase is the moment the calls without an argument work from. Only shift_at_dt gets its time
    // passed in, and both ways must agree.
    s.dtbase = DT(c.y, c.m, c.d, c.h, c.mi);
    EXPECT_EQ(s.shift_at_dt(s.dtbase), c.shift);
    EXPECT_EQ(s.is_shift(), c.shift);
    // This is the calendar month of the moment, not of the shift: on 1 June at 01:00 it is 6,
    // although the shift began on 31 May.
    EXPECT_EQ(s.is_mc(), c.m);
    EXPECT_DOUBLE_EQ(s.ShiftStartTime(), DT(c.sy, c.sm, c.sd, c.sh));
    EXPECT_EQ(s.SecFromShiftStart(), c.sec);
}

INSTANTIATE_TEST_SUITE_P(Schemes, ShiftScheme, ::testing::ValuesIn(kShiftCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Compares the definition each scheme number loads, then the state before a scheme is chosen and
// after an unknown number.
TEST(ShiftDef, SchemeTables) {
    struct Case {
        uint8_t nr;
        // Indexed by shift number, so slot 0 is unused and stays 0. The two-shift scheme also has
        // 0 in slot 3.
        std::array<int32_t, 4> hstart;
        bool only2z;
        int shifts, hours;
        // The position in the string is the hour. In scheme 0 position 5 holds 3 and position 6
        // holds 1, which is the change at six.
        const char* table; // shift of hours 0..23
    } cases[] = {
        {0, {0, 6, 14, 22}, false, 3, 8, "333333111111112222222233"},
        {1, {0, 7, 15, 23}, false, 3, 8, "333333311111111222222223"},
        {2, {0, 6, 18, 0}, true, 2, 12, "222222111111111111222222"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.nr));
        TMes_shift s;
        s.SetDef(c.nr);
        EXPECT_EQ(s.def_nr, c.nr);
        EXPECT_EQ(s.def.hstart, c.hstart);
        EXPECT_EQ(s.def.only2z, c.only2z);
        EXPECT_EQ(s.def.ile_zmian, c.shifts);
        EXPECT_EQ(s.def.ile_godzin, c.hours);
        QString table;
        // Shift numbers have one digit, so joining them keeps position and hour equal.
        for (int h = 0; h < 24; ++h)
            table += QString::number(s.def.ztable[size_t(h)]);
        EXPECT_EQ(table, c.table);
    }
    // Until a scheme is set every hour is shift 0; another number changes nothing else.
    TMes_shift none;
    EXPECT_EQ(none.shift_at_dt(DT(2024, 5, 10, 10)), 0);
    none.SetDef(0);
    none.SetDef(7);
    EXPECT_EQ(none.def_nr, 7);
    // Number 7 is remembered in def_nr, but the hours of scheme 0 stay in force, so ten o'clock is
    // still shift 1.
    EXPECT_EQ(none.shift_at_dt(DT(2024, 5, 10, 10)), 1);
}

// The shift before the first is the last one of the scheme: 3 with three shifts, 2 with two.
TEST(ShiftDef, PreviousShift) {
    struct Case {
        uint8_t scheme;
        int hour;
        int prev;
    } cases[] = {{0, 7, 3}, {0, 15, 1}, {0, 23, 2}, {1, 8, 3}, {1, 23, 2}, {2, 7, 2}, {2, 19, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.scheme) << " " << c.hour);
        TMes_shift s;
        s.SetDef(c.scheme);
        s.dtbase = DT(2024, 5, 10, c.hour);
        EXPECT_EQ(s.prev_shift(), c.prev);
    }
}

// Bounds of shifts, days and months computed from plain numbers. A shift, day or month that does
// not exist gives 0 instead of a neighbouring date. The month stop is midnight at the beginning of
// the last day, not the start of the next month.
TEST(ShiftDef, ShiftDayAndMonthBounds) {
    TMes_shift s0, s2;
    s0.SetDef(0);
    s2.SetDef(2);
    // The correction widens a shift at both ends: it is subtracted from the start and added to the
    // stop.
    constexpr double kC = TMes_shift::kCorrection;
    struct Case {
        const char* name;
        TDateTime got;
        TDateTime want;
    } cases[] = {
        {"start of shift 1", s0.shift_start_dt(2024, 5, 10, 1, false), DT(2024, 5, 10, 6)},
        {"corrected start of shift 1", s0.shift_start_dt(2024, 5, 10, 1, true),
         DT(2024, 5, 10, 6) - kC},
        {"end of shift 1", s0.shift_stop_dt(2024, 5, 10, 1, false), DT(2024, 5, 10, 14)},
        {"corrected end of shift 1", s0.shift_stop_dt(2024, 5, 10, 1, true),
         DT(2024, 5, 10, 14) + kC},
        {"night shift ends the next day", s0.shift_stop_dt(2024, 5, 10, 3, false),
         DT(2024, 5, 11, 6)},
        {"night shift of a month end", s0.shift_stop_dt(2024, 2, 29, 3, false), DT(2024, 3, 1, 6)},
        {"two-shift night", s2.shift_stop_dt(2024, 12, 31, 2, false), DT(2025, 1, 1, 6)},
        {"two shifts have no third", s2.shift_start_dt(2024, 5, 10, 3, false), 0},
        {"no third end either", s2.shift_stop_dt(2024, 5, 10, 3, true), 0},
        {"shift 0 does not exist", s0.shift_start_dt(2024, 5, 10, 0, false), 0},
        {"shift 4 does not exist", s0.shift_start_dt(2024, 5, 10, 4, true), 0},
        {"no 29 February in 2023", s0.shift_start_dt(2023, 2, 29, 1, false), 0},
        {"day start", s0.day_start_dt(2024, 5, 10), DT(2024, 5, 10, 0)},
        {"day stop just past midnight", s0.day_stop_dt(2024, 5, 10), DT(2024, 5, 11, 0) + 4.256e-7},
        {"month start", s0.mc_start(2024, 2), DT(2024, 2, 1, 0)},
        {"leap February ends on the 29th", s0.mc_stop(2024, 2), DT(2024, 2, 29, 0)},
        {"February ends on the 28th", s0.mc_stop(2023, 2), DT(2023, 2, 28, 0)},
        {"century leap year", s0.mc_stop(2000, 2), DT(2000, 2, 29, 0)},
        {"no leap year 1900", s0.mc_stop(1900, 2), DT(1900, 2, 28, 0)},
        {"April has 30 days", s0.mc_stop(2024, 4), DT(2024, 4, 30, 0)},
        {"December", s0.mc_stop(2024, 12), DT(2024, 12, 31, 0)},
        {"month 13", s0.mc_stop(2024, 13), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance is a part of a day, about 0.09 ms. It absorbs rounding in the doubles but
        // still notices the 4.256e-7 day, some 37 ms, that the day stop lies past midnight.
        EXPECT_NEAR(c.got, c.want, 1e-9);
    }
    // The corrected start is a fraction of a millisecond before 05:58.
    const TDateTime corrected = s0.shift_start_dt(2024, 5, 10, 1, true);
    // Together the two limits hold the correction between two minutes and two minutes plus one
    // millisecond.
    EXPECT_LT(corrected, DT(2024, 5, 10, 5, 58));
    EXPECT_GT(corrected, DT(2024, 5, 10, 5, 58) - 1.0 / plat::kMsPerDay);
}

// Texts exist for the first scheme only; under scheme 1 even a valid shift gives an empty text, as
// does shift 4 under scheme 0.
TEST(ShiftDef, HourSpanTextsOfTheFirstScheme) {
    TMes_shift s;
    s.SetDef(0);
    EXPECT_EQ(s.shift_info(1), "06..14");
    EXPECT_EQ(s.shift_info(2), "14..22");
    EXPECT_EQ(s.shift_info(3), "22..06nd");
    EXPECT_EQ(s.shift_info(4), "");
    s.SetDef(1);
    EXPECT_EQ(s.shift_info(1), "");
}

// ---------------------------------------------------------------------------------------------
// Change detection and the state file

class ShiftChange : public ::testing::Test {
protected:
    // The folder ends with a slash because file names are appended to it directly.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QLatin1Char('/');
    }
    // A calendar as the station has it after its start.
    std::unique_ptr<TMes_shift> Start(uint8_t scheme = 0) {
        // Does not read the state file. The tests call zdysku themselves, since its result and its
        // warnings are part of what they check.
        auto s = std::make_unique<TMes_shift>();
        s->state_folder = folder;
        s->SetDef(scheme);
        // The callback holds a pointer to the fixture, so the calendar must not outlive the test;
        // the returned owner is a local in each one.
        s->OnWarning = [this](const QString& w) { warnings << w; };
        return s;
    }
    // Creates an empty file, which is enough where only its presence counts.
    void Touch(const char* name) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // GoogleTest builds a new fixture for each test, so every test gets a fresh folder and no
    // state file from another.
    QTemporaryDir dir;
    QString folder;
    QStringList warnings;
};

// With no file the old shift and month are 0, which no real shift or month equals, so the first
// time test finds both changed.
TEST_F(ShiftChange, MissingStateFileRaisesBothChangesAtOnce) {
    auto s = Start();
    EXPECT_FALSE(s->zdysku());
    EXPECT_EQ(s->old_shift, 0);
    EXPECT_EQ(s->old_mc, 0);
    EXPECT_DOUBLE_EQ(s->change_mc, 0);
    s->TimeTest(DT(2024, 5, 10, 15, 0));
    EXPECT_TRUE(s->flag_shift_change);
    EXPECT_TRUE(s->flag_mc_change);
    EXPECT_TRUE(warnings.isEmpty()); // no machine-state cache to worry about

    TIniFile ini(folder + TMes_shift::kStateFile);
    // TimeTest saved the state by itself; nothing here called nadysk. On 10 May at 15:00 the shift
    // is 2 and the month 5.
    EXPECT_EQ(ini.ReadInteger("ZR", "oldzm", -1), 2);
    EXPECT_EQ(ini.ReadInteger("ZR", "oldmc", -1), 5);
    // The stored time is year, month, day, hour and minute without separators. A time of 0 is day
    // zero of TDateTime, 30 December 1899, so change_mc was still 0 when saved.
    EXPECT_EQ(ini.ReadString("ZR", "chm", ""), "189912300000");
}

// Either of the two cache files alone, with the state file missing, must give exactly one warning,
// and the changes are still raised.
TEST_F(ShiftChange, MissingStateFileBesideARestoredCacheIsLogged) {
    for (const char* cache : {TMes_shift::kCacheFile, TMes_shift::kCacheTwin}) {
        SCOPED_TRACE(cache);
        warnings.clear();
        // Both are removed first, so that each pass has only the file it is about.
        QFile::remove(folder + TMes_shift::kCacheFile);
        QFile::remove(folder + TMes_shift::kCacheTwin);
        Touch(cache);
        auto s = Start();
        EXPECT_FALSE(s->zdysku());
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains("data_pkzr.dat"));
        s->TimeTest(DT(2024, 5, 10, 15, 0));
        EXPECT_TRUE(s->flag_shift_change);
        EXPECT_TRUE(s->flag_mc_change);
        // With the file present the next start is quiet.
        auto again = Start();
        // The list still holds the warning of the first start and has to be emptied before the
        // second one is judged.
        warnings.clear();
        EXPECT_TRUE(again->zdysku());
        EXPECT_TRUE(warnings.isEmpty());
        // The time test wrote this file; left in place, it would keep the next pass from seeing a
        // missing one.
        QFile::remove(folder + TMes_shift::kStateFile);
    }
}

// Only the shift number and the month are compared, not the date. Two days later in shift 2 raises
// nothing, although several shifts have passed.
TEST_F(ShiftChange, RestartSeesOnlyTheChangesThatHappenedMeanwhile) {
    struct Case {
        const char* name;
        TDateTime restart;
        bool shift, month;
    } cases[] = {
        {"same shift of a later day", DT(2024, 5, 12, 16, 0), false, false},
        {"another shift", DT(2024, 5, 12, 23, 0), true, false},
        {"same shift of another month", DT(2024, 6, 3, 16, 0), false, true},
        {"another shift of another month", DT(2024, 6, 3, 7, 0), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder + TMes_shift::kStateFile);
        {
            // The block destroys the first calendar, so the second one can learn of shift 2 and
            // May only from the file.
            auto before = Start();
            before->zdysku();
            before->TimeTest(DT(2024, 5, 10, 15, 0)); // stopped during shift 2 of May
        }
        auto s = Start();
        EXPECT_TRUE(s->zdysku());
        EXPECT_EQ(s->old_shift, 2);
        EXPECT_EQ(s->old_mc, 5);
        s->TimeTest(c.restart);
        EXPECT_EQ(s->flag_shift_change, c.shift);
        EXPECT_EQ(s->flag_mc_change, c.month);
    }
}

// The month turns in the middle of the night shift, which runs from 22 to 6, so the two flags must
// be raised by different steps.
TEST_F(ShiftChange, MonthChangesAtMidnightShiftAtTheFirstStartHour) {
    auto s = Start();
    s->zdysku();
    // The order matters: each step is compared with the shift and month the step before it left
    // behind.
    struct Step {
        TDateTime t;
        bool shift, month;
    } steps[] = {
        {DT(2024, 5, 31, 22, 0), true, true}, // first test after the start
        {DT(2024, 5, 31, 23, 59), false, false}, {DT(2024, 6, 1, 0, 0), false, true},
        {DT(2024, 6, 1, 5, 59), false, false},   {DT(2024, 6, 1, 6, 0), true, false},
        {DT(2024, 6, 1, 6, 1), false, false},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(myTime.AsStr(st.t, 0).toStdString());
        // Cleared before each call so that a flag seen afterwards was raised by this step and not
        // by an earlier one.
        s->flag_shift_change = false;
        s->flag_mc_change = false;
        s->TimeTest(st.t);
        EXPECT_EQ(s->flag_shift_change, st.shift);
        EXPECT_EQ(s->flag_mc_change, st.month);
    }
    EXPECT_EQ(s->old_shift, 1);
    EXPECT_EQ(s->old_mc, 6);
}

// Reads a file with a lower-case section name, then one without the expected keys, and finally
// writes over that second file.
TEST_F(ShiftChange, StateFileKeysAndSectionWithoutCase) {
    {
        QFile f(folder + TMes_shift::kStateFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The digits of chz, 202405100600, stand for 10 May 2024, 06:00, and are read into
        // change_shift; chm goes to change_mc.
        f.write("[zr]\r\nchm=202405010000\r\nchz=202405100600\r\noldmc=5\r\noldzm=1\r\n");
    }
    auto s = Start();
    EXPECT_TRUE(s->zdysku());
    EXPECT_DOUBLE_EQ(s->change_mc, DT(2024, 5, 1, 0));
    EXPECT_DOUBLE_EQ(s->change_shift, DT(2024, 5, 10, 6));
    EXPECT_EQ(s->old_mc, 5);
    EXPECT_EQ(s->old_shift, 1);

    // A file without its keys reads as zeros.
    {
        QFile f(folder + TMes_shift::kStateFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[other]\r\nx=1\r\n");
    }
    // The result tells that the file exists, not that it has the keys. The same object is used
    // again, so the 5 and 1 read before must be overwritten with zeros.
    EXPECT_TRUE(s->zdysku());
    EXPECT_EQ(s->old_mc, 0);
    EXPECT_EQ(s->old_shift, 0);
    EXPECT_DOUBLE_EQ(s->change_shift, 0);

    // Writing with no shift known takes the current one.
    s->dtbase = DT(2024, 5, 10, 23, 0);
    // The old shift is 0 after the read above, so the shift of dtbase is stored instead: 23:00 in
    // scheme 0 is shift 3.
    s->nadysk();
    TIniFile ini(folder + TMes_shift::kStateFile);
    EXPECT_EQ(ini.ReadInteger("ZR", "oldzm", -1), 3);
    // Saving must leave sections it does not own as they were.
    EXPECT_EQ(ini.ReadInteger("other", "x", -1), 1);
}

} // namespace
