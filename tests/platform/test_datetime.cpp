// Day-based date-times: calendar encoding, the negative range, millisecond rounding, Qt.

#include "platform/tdatetime.h"
#include "test_print.h"

#include <QtCore/QByteArray>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using namespace plat;

// One calendar day with its expected encoding. The serial counts whole days from 1899-12-30, so
// 1970-01-01 is 25569 and earlier dates are negative. The name becomes the test's suffix, so it
// must be unique and hold only letters, digits and underscores.
struct DateCase {
    const char* name;
    int y, m, d;
    double serial;
    int dayOfWeek;    // 1 = Sunday
    int dayOfTheWeek; // 1 = Monday
};

class DateEncoding : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateEncoding, EncodesDecodesAndNamesTheWeekday) {
    const DateCase& c = GetParam();
    // Preset to a value that matches no row's serial, so an encoder that returned true without
    // writing its result would fail below.
    TDateTime dt = -12345;
    ASSERT_TRUE(TryEncodeDate(c.y, c.m, c.d, dt));
    // Exact comparison works here because a double holds whole numbers of this size without
    // rounding.
    EXPECT_EQ(dt, c.serial);
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial);
    int y = 0, m = 0, d = 0;
    DecodeDate(dt, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(DayOfWeek(dt), c.dayOfWeek);
    EXPECT_EQ(DayOfTheWeek(dt), c.dayOfTheWeek);
    // The time of day does not move the date, on either side of zero.
    const TDateTime evening = EncodeDateTime(c.y, c.m, c.d, 23, 59, 59, 999);
    // For the row before zero, the evening is stored as about -1.99999999. The date comes from
    // cutting towards zero, giving -1; rounding down would give -2, one day too early.
    DecodeDate(evening, y, m, d);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(DateOf(evening), c.serial);
    EXPECT_EQ(DayOfWeek(evening), c.dayOfWeek);
}

// Day 0 is a Saturday, hence 7 in one numbering and 6 in the other. For March 1900, January 1 is
// 2, and 31 plus 28 days later is 61; counting a February 29 that year would give 62. The first
// and last rows are the ends of the accepted range, years 1 to 9999.
INSTANTIATE_TEST_SUITE_P(Calendar, DateEncoding,
                         ::testing::Values(DateCase{"Zero_1899_12_30", 1899, 12, 30, 0, 7, 6},
                                           DateCase{"DayAfterZero", 1899, 12, 31, 1, 1, 7},
                                           DateCase{"DayBeforeZero", 1899, 12, 29, -1, 6, 5},
                                           DateCase{"Year1900Start", 1900, 1, 1, 2, 2, 1},
                                           DateCase{"March1900NoFalseLeapDay", 1900, 3, 1, 61, 5,
                                                    4},
                                           DateCase{"Unix_1970_01_01", 1970, 1, 1, 25569, 5, 4},
                                           DateCase{"LeapDay2000", 2000, 2, 29, 36585, 3, 2},
                                           DateCase{"LeapDay2024", 2024, 2, 29, 45351, 5, 4},
                                           DateCase{"Sunday2023", 2023, 1, 1, 44927, 1, 7},
                                           DateCase{"FirstDay", 1, 1, 1, -693593, 2, 1},
                                           DateCase{"LastDay", 9999, 12, 31, 2958465, 6, 5}),
                         [](const auto& p) { return std::string(p.param.name); });

struct InvalidDate {
    const char* name;
    int y, m, d;
};

class DateRejection : public ::testing::TestWithParam<InvalidDate> {};

TEST_P(DateRejection, TryEncodeFailsAndPlainFormGivesNoDate) {
    const InvalidDate& c = GetParam();
    // A marker that must survive the call: a failed TryEncodeDate leaves its output untouched.
    TDateTime dt = 77;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, dt));
    EXPECT_EQ(dt, 77);
    // The plain form reports failure as 0, which is also the serial of 1899-12-30. Code that must
    // tell the two apart needs TryEncodeDate or IsValidDate.
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), 0);
    // The valid time must not leak into the result: a bad date gives 0, not the 0.043 that
    // 01:02:03 alone would be.
    EXPECT_EQ(EncodeDateTime(c.y, c.m, c.d, 1, 2, 3), 0);
    EXPECT_FALSE(IsValidDate(c.y, c.m, c.d));
}

// Each row breaks a single rule, so a failure points to the check at fault. 1900 has no leap day
// because it divides by 100 but not by 400.
INSTANTIATE_TEST_SUITE_P(
    Calendar, DateRejection,
    ::testing::Values(InvalidDate{"NoLeapDay2023", 2023, 2, 29},
                      InvalidDate{"NoLeapDay1900", 1900, 2, 29},
                      InvalidDate{"April31", 2023, 4, 31}, InvalidDate{"Month13", 2023, 13, 1},
                      InvalidDate{"Month0", 2023, 0, 1}, InvalidDate{"Day0", 2023, 1, 0},
                      InvalidDate{"Year0", 0, 1, 1}, InvalidDate{"Year10000", 10000, 1, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DateTime, InvalidTimeIsRejected) {
    // Keeps its value through the five failed calls that follow, each with one field just outside
    // its range.
    TDateTime t = 5;
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, t));
    EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, t));
    EXPECT_FALSE(TryEncodeTime(0, 0, 60, 0, t));
    EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, t));
    EXPECT_FALSE(TryEncodeTime(-1, 0, 0, 0, t));
    EXPECT_EQ(t, 5);
    // A bad hour voids the whole value; the valid date part is not returned by itself.
    EXPECT_EQ(EncodeDateTime(2024, 1, 1, 25, 0, 0), 0);
    // Success replaces the old 5 instead of adding to it, so noon is exactly 0.5.
    ASSERT_TRUE(TryEncodeTime(12, 0, 0, 0, t));
    EXPECT_EQ(t, 0.5);
}

struct DecodeCase {
    const char* name;
    double value;
    int y, mo, d, h, mi, s, ms;
};

class DateTimeDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DateTimeDecoding, DecodesToTheMillisecond) {
    const DecodeCase& c = GetParam();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(c.value, y, mo, d, h, mi, s, ms);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(mo, c.mo);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(mi, c.mi);
    EXPECT_EQ(s, c.s);
    EXPECT_EQ(ms, c.ms);
    // Encoding what was decoded gives a value that decodes the same.
    const TDateTime again = EncodeDateTime(y, mo, d, h, mi, s, ms);
    // The round trip compares fields, not doubles, since several inputs have no exact way back:
    // -0.25 decodes to day zero at 06:00, which encodes as 0.25.
    int y2 = 0, mo2 = 0, d2 = 0, h2 = 0, mi2 = 0, s2 = 0, ms2 = 0;
    DecodeDateTime(again, y2, mo2, d2, h2, mi2, s2, ms2);
    EXPECT_EQ(std::tie(y2, mo2, d2, h2, mi2, s2, ms2), std::tie(y, mo, d, h, mi, s, ms));
}

// One millisecond as a fraction of a day, used to place values just either side of a rounding
// boundary.
constexpr double kMs = 1.0 / kMsPerDay;

// The whole part picks the day and the size of the fraction gives the time, so -1.25 is day -1 at
// 06:00. Time rounds to the nearest millisecond: 0.6 ms before midnight stays at 23:59:59.999,
// while 0.4 ms before carries into the next date. The carry moves forward below zero too, from the
// end of day -1 to day 0.
INSTANTIATE_TEST_SUITE_P(
    Values, DateTimeDecoding,
    ::testing::Values(
        DecodeCase{"Noon", 0.5, 1899, 12, 30, 12, 0, 0, 0},
        DecodeCase{"NegativeIsDayThenTimeOfDay", -1.25, 1899, 12, 29, 6, 0, 0, 0},
        DecodeCase{"NegativeFractionOfDayZero", -0.25, 1899, 12, 30, 6, 0, 0, 0},
        DecodeCase{"FarNegative", -2.75, 1899, 12, 28, 18, 0, 0, 0},
        DecodeCase{"JustBeforeMidnightRoundsToNextDay", 1.0 - 0.4 * kMs, 1899, 12, 31, 0, 0, 0, 0},
        DecodeCase{"LastMillisecondOfDay", 1.0 - 0.6 * kMs, 1899, 12, 30, 23, 59, 59, 999},
        DecodeCase{"NineNinesIsNextDay", 0.999999999, 1899, 12, 31, 0, 0, 0, 0},
        DecodeCase{"ModernDayEnd", 45351.0 + 1.0 - 0.4 * kMs, 2024, 3, 1, 0, 0, 0, 0},
        DecodeCase{"NegativeDayEndRollsForward", -1.0 - (1.0 - 0.4 * kMs), 1899, 12, 30, 0, 0, 0,
                   0},
        DecodeCase{"OneMillisecond", 45351.0 + kMs, 2024, 2, 29, 0, 0, 0, 1},
        DecodeCase{"NaNDecodesAsZero", std::numeric_limits<double>::quiet_NaN(), 1899, 12, 30, 0, 0,
                   0, 0},
        DecodeCase{"OutOfRangeDecodesAsZero", 1e12, 1899, 12, 30, 0, 0, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// Before day zero the time is taken away from the serial: -1 and 06:00 give -1 - 0.25 = -1.25.
// From day zero on it is added. TimeOf still returns a positive fraction on both sides.
TEST(DateTime, EncodeDateTimeBeforeZeroSubtractsTheTime) {
    EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0), -1.25);
    EXPECT_EQ(EncodeDateTime(1899, 12, 30, 6, 0, 0), 0.25);
    EXPECT_EQ(DateOf(-1.25), -1.0);
    EXPECT_EQ(TimeOf(-1.25), 0.25);
    EXPECT_EQ(TimeOf(45351.75), 0.75);
}

// Values are not evenly spaced around zero. 23:59 on day -1 is about -1.9993 and 00:01 on day 0 is
// about 0.0007, so plain subtraction would give two days for a gap of two minutes. Differences and
// steps must therefore go through a continuous count of time.
TEST(DateTime, DifferencesAndStepsCrossZero) {
    const TDateTime before = EncodeDateTime(1899, 12, 29, 23, 59, 0);
    const TDateTime after = EncodeDateTime(1899, 12, 30, 0, 1, 0);
    EXPECT_EQ(SecondsBetween(before, after), 120);
    EXPECT_EQ(SecondsBetween(after, before), -120);
    EXPECT_EQ(IncSecond(before, 120), after);
    // One day after day -1 at 06:00 is 0.25, where adding 1 to the double would give -0.25.
    EXPECT_EQ(IncSecond(-1.25, 86400), 0.25);
    EXPECT_EQ(IncSecond(0.25, -86400), -1.25);
    EXPECT_EQ(SecondsBetween(EncodeDate(2024, 2, 28), EncodeDate(2024, 3, 1)), 2 * 86400);
    EXPECT_EQ(MilliSecondsBetween(45000.5, IncMilliSecond(45000.5, 1234)), 1234);
    EXPECT_EQ(SecondsBetween(0, std::numeric_limits<double>::quiet_NaN()), 0);
}

// Starting one second before midnight, 5000 steps end four seconds into the new year. The exact
// comparison holds only if each step lands on the value the encoder would give; adding a fraction
// of a day each time would let rounding errors pile up.
TEST(DateTime, MillisecondStepsDoNotDrift) {
    TDateTime t = EncodeDateTime(2024, 12, 31, 23, 59, 59, 0);
    for (int i = 0; i < 5000; ++i)
        t = IncMilliSecond(t, 1);
    EXPECT_EQ(t, EncodeDateTime(2025, 1, 1, 0, 0, 4, 0));
}

// Conversions with Qt go through local time; a fixed zone with summer time makes the test
// mean the same on every machine.
class LocalZone : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = qgetenv("TZ");
        // Kept apart from the saved text because qgetenv returns an empty array both for an unset
        // variable and for an empty one.
        hadTz_ = qEnvironmentVariableIsSet("TZ");
        // A zone one hour ahead of UTC, two in summer, from the last Sunday in March to the last
        // Sunday in October. POSIX counts offsets westwards, hence the minus sign.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        // Makes the C library read the changed variable; TearDown needs the same call after
        // restoring it.
        tzset();
    }
    void TearDown() override {
        if (hadTz_)
            qputenv("TZ", saved_);
        else
            qunsetenv("TZ");
        tzset();
    }
    QByteArray saved_;
    bool hadTz_ = false;
};

TEST_F(LocalZone, QDateTimeRoundTripIsLocal) {
    const TDateTime dt = EncodeDateTime(2024, 3, 15, 13, 45, 30, 123);
    const QDateTime q = ToQDateTime(dt);
    ASSERT_TRUE(q.isValid());
    EXPECT_EQ(q.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(q.date(), QDate(2024, 3, 15));
    EXPECT_EQ(q.time(), QTime(13, 45, 30, 123));
    EXPECT_EQ(FromQDateTime(q), dt);
    EXPECT_EQ(ToQDate(dt), QDate(2024, 3, 15));
    EXPECT_EQ(FromQDate(QDate(2024, 3, 15)), EncodeDate(2024, 3, 15));
}

TEST_F(LocalZone, UtcIsConvertedToLocalTime) {
    // The same UTC noon in both seasons must become 13:00 in winter and 14:00 in summer, so the
    // offset has to come from the date being converted, not from today's.
    const QDateTime winter(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);
    const QDateTime summer(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(FromQDateTime(winter), EncodeDateTime(2024, 1, 15, 13, 0, 0));
    EXPECT_EQ(FromQDateTime(summer), EncodeDateTime(2024, 7, 15, 14, 0, 0));
    EXPECT_EQ(ToQDateTime(FromQDateTime(summer)).toUTC(), summer);
}

TEST(DateTime, ZeroAndInvalidQtValuesMeanNoDate) {
    // Zero decodes as 1899-12-30 elsewhere, but the Qt conversions treat it as no date, and
    // invalid Qt values come back as 0.
    EXPECT_FALSE(ToQDateTime(0).isValid());
    EXPECT_FALSE(ToQDate(0).isValid());
    EXPECT_FALSE(ToQDateTime(std::numeric_limits<double>::infinity()).isValid());
    EXPECT_EQ(FromQDateTime(QDateTime()), 0);
    EXPECT_EQ(FromQDate(QDate()), 0);
    // Negative values are real dates, so a test for greater than zero would be wrong here.
    EXPECT_TRUE(ToQDateTime(-1.25).isValid());
    EXPECT_EQ(ToQDateTime(-1.25).time(), QTime(6, 0));
}

TEST(DateTime, CalendarHelpers) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 12), 31);
    // A month out of range has 0 days.
    EXPECT_EQ(DaysInMonth(2023, 13), 0);
    EXPECT_TRUE(IsValidTime(23, 59, 59, 999));
    EXPECT_FALSE(IsValidTime(23, 59, 59, 1000));
}

} // namespace
