// Date and time texts, codes and calendar tests, on a simulated clock and under two locales.

#include "test_common.h"
#include "test_util_locale.h"
#include "uHBXL.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

// Shorthand for the tables. Parts left out are zero, so DT(2026, 3, 7) is midnight at the start of
// that day.
TDateTime DT(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return plat::EncodeDateTime(y, mo, d, h, mi, s, ms);
}

// Saturday 7 March 2026, 08:05:09.
const TDateTime kSat = DT(2026, 3, 7, 8, 5, 9);

// Replaces the program's clock with a simulated one for the length of a test. Methods that compare
// with the present, such as IsToday or MonthCount, then give the same answer on any day the tests
// run.
class UtilTime : public ::testing::Test {
protected:
    void SetUp() override { plat::SetClock(&clock_); }
    // clock_ is destroyed with the fixture, so the pointer to it has to be withdrawn first.
    void TearDown() override { plat::SetClock(nullptr); }
    // Moves the simulated present; calls made afterwards see the new time.
    void Now(TDateTime t) { clock_.Set(t); }
    // Starts at kSat, so a test that does not call Now runs on Saturday 7 March 2026 at 08:05:09.
    plat::TSimClock clock_{kSat};
};

struct FormatCase {
    const char* name;
    // Takes just the date-time. The style number and the date-only flag are fixed inside each
    // lambda.
    QString (*op)(TDateTime);
    TDateTime value;
    const char* expected;
};

// The table is filled when the program starts, in order of definition, so kSat must stay defined
// above it. The value 0 stands for no date: AsStr gives "-- -- --" for it in each style tried,
// even the unknown 9, while CzasToStr is uneven, with style 11 giving an empty text and style 0
// the real date of day zero, 1899-12-30. An unknown style gives an empty text for a real date.
const FormatCase kFormats[] = {
    {"AsStr 0", [](TDateTime t) { return myTime.AsStr(t, 0); }, kSat, "2026-03-07  08:05:09"},
    {"AsStr 0 date only", [](TDateTime t) { return myTime.AsStr(t, 0, true); }, kSat, "2026-03-07"},
    {"AsStr 1", [](TDateTime t) { return myTime.AsStr(t, 1); }, kSat, "2026-03-07(So) 08:05:09"},
    {"AsStr 1 date only", [](TDateTime t) { return myTime.AsStr(t, 1, true); }, kSat,
     "2026-03-07(So) "},
    {"AsStr 1 Wednesday", [](TDateTime t) { return myTime.AsStr(t, 1); },
     DT(2026, 3, 4, 23, 59, 59), "2026-03-04(Śr) 23:59:59"},
    {"AsStr 2", [](TDateTime t) { return myTime.AsStr(t, 2); }, kSat, "03-07  08:05"},
    {"AsStr 2 date only", [](TDateTime t) { return myTime.AsStr(t, 2, true); }, kSat, "03-07"},
    {"AsStr 3", [](TDateTime t) { return myTime.AsStr(t, 3); }, kSat, "2026-03-07  08:05"},
    {"AsStr 3 date only", [](TDateTime t) { return myTime.AsStr(t, 3, true); }, kSat, "2026-03-07"},
    {"AsStr 4", [](TDateTime t) { return myTime.AsStr(t, 4); }, kSat, "03-07(So) 08:05"},
    {"AsStr 4 ignores date only", [](TDateTime t) { return myTime.AsStr(t, 4, true); }, kSat,
     "03-07(So) 08:05"},
    {"AsStr other style", [](TDateTime t) { return myTime.AsStr(t, 5); }, kSat, ""},
    {"AsStr 0 of no date", [](TDateTime t) { return myTime.AsStr(t, 0); }, 0, "-- -- --"},
    {"AsStr 1 of no date", [](TDateTime t) { return myTime.AsStr(t, 1, true); }, 0, "-- -- --"},
    {"AsStr 4 of no date", [](TDateTime t) { return myTime.AsStr(t, 4); }, 0, "-- -- --"},
    {"AsStr 9 of no date", [](TDateTime t) { return myTime.AsStr(t, 9); }, 0, "-- -- --"},
    {"CzasToStr 0", [](TDateTime t) { return myTime.CzasToStr(t, 0); }, kSat,
     "2026-03-07  08:05:09"},
    {"CzasToStr 1", [](TDateTime t) { return myTime.CzasToStr(t, 1); }, kSat, "03-07/08:05"},
    {"CzasToStr 2", [](TDateTime t) { return myTime.CzasToStr(t, 2); }, kSat, "03-07 08:05"},
    {"CzasToStr 3", [](TDateTime t) { return myTime.CzasToStr(t, 3); }, kSat, "03-07_08:05"},
    {"CzasToStr 4", [](TDateTime t) { return myTime.CzasToStr(t, 4); }, kSat,
     "2026-03-07(So) 08:05:09"},
    {"CzasToStr 4 Sunday", [](TDateTime t) { return myTime.CzasToStr(t, 4); }, DT(2026, 3, 8),
     "2026-03-08(Nd) 00:00:00"},
    {"CzasToStr 5", [](TDateTime t) { return myTime.CzasToStr(t, 5); }, kSat,
     "03-07 [Sobota] 08:05"},
    {"CzasToStr 6", [](TDateTime t) { return myTime.CzasToStr(t, 6); }, kSat, "Marzec  2026"},
    {"CzasToStr 6 February", [](TDateTime t) { return myTime.CzasToStr(t, 6); }, DT(2025, 2, 1),
     "Luty  2025"},
    {"CzasToStr 7", [](TDateTime t) { return myTime.CzasToStr(t, 7); }, kSat, "2026-03-07(So)"},
    {"CzasToStr 8", [](TDateTime t) { return myTime.CzasToStr(t, 8); }, kSat, "03-07(So) 08:05:09"},
    {"CzasToStr 11", [](TDateTime t) { return myTime.CzasToStr(t, 11); }, kSat,
     "2026-03-07(So) 08:05:09"},
    {"CzasToStr 11 of no date", [](TDateTime t) { return myTime.CzasToStr(t, 11); }, 0, ""},
    {"CzasToStr 0 of no date is a date", [](TDateTime t) { return myTime.CzasToStr(t, 0); }, 0,
     "1899-12-30  00:00:00"},
    {"CzasToStr unknown style", [](TDateTime t) { return myTime.CzasToStr(t, 12); }, kSat, ""},
    {"TTostr", [](TDateTime t) { return myTime.TTostr(t); }, kSat, "2026-03-07  08:05:09"},
    {"TTostr of no date", [](TDateTime t) { return myTime.TTostr(t); }, 0, "-- -- --"},
    {"DateToDM", [](TDateTime t) { return myTime.DateToDM(t); }, kSat, "03-07"},
    {"TimeToGM", [](TDateTime t) { return myTime.TimeToGM(t); }, kSat, "08:05"},
    {"DateStr", [](TDateTime t) { return myTime.DateStr(t); }, DT(2024, 3, 1), "2024-03-01"},
    {"TimeStr last millisecond", [](TDateTime t) { return myTime.TimeStr(t); },
     DT(2024, 3, 1, 23, 59, 59, 999), "23:59:59"},
    {"date_time_code", [](TDateTime t) { return myTime.date_time_code(t); }, kSat, "202603070805"},
    {"date_time_code early year", [](TDateTime t) { return myTime.date_time_code(t); },
     DT(999, 1, 2, 3, 4), "099901020304"},
    {"date_time_codeEx", [](TDateTime t) { return myTime.date_time_codeEx(t); }, kSat,
     "2026_03_07_08"},
    {"DateFileName", [](TDateTime t) { return myTime.DateFileName(t, false); }, kSat,
     "2026_03_07_08_05"},
    {"DateFileName with seconds", [](TDateTime t) { return myTime.DateFileName(t, true); }, kSat,
     "2026_03_07_08_05_09"},
    {"DateFileNameShort", [](TDateTime t) { return myTime.DateFileNameShort(t); }, kSat, "2026_03"},
    {"DayAsStr of a date", [](TDateTime t) { return myTime.DayAsStr(t); }, kSat, "Sobota"},
    {"DayAsShortStr of a date", [](TDateTime t) { return myTime.DayAsShortStr(t); }, kSat, "So"},
    {"DateToDzienT Sunday", [](TDateTime t) { return myTime.DateToDzienT(t); }, DT(2026, 3, 8),
     "Niedziela"},
};

TEST_F(UtilTime, Formats) {
    utiltest::InEachLocale([] {
        for (const FormatCase& c : kFormats) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.op(c.value), U(c.expected));
        }
    });
}

TEST_F(UtilTime, ElapsedStyles) {
    // Date-times count in days, so seconds are divided by 86400. 90061 is 86400 + 3600 + 60 + 1.
    Now(kSat + 90061.0 / 86400.0); // 1 day, 1 h, 1 min, 1 s later
    // The part in brackets is the time from the value to the simulated present; styles 9 and 10
    // differ in whether the year is shown.
    EXPECT_EQ(myTime.CzasToStr(kSat, 9), U("03-07(So) 08:05:09  [ 1D 01:01:01 ]"));
    EXPECT_EQ(myTime.CzasToStr(kSat, 10), U("2026-03-07(So) 08:05:09  [ 1D 01:01:01 ]"));
    Now(kSat - 1); // a date-time in the future has no elapsed time
    EXPECT_EQ(myTime.CzasToStr(kSat, 9), U("03-07(So) 08:05:09  [ 00:00:00 ]"));
}

TEST_F(UtilTime, YMDasStr) {
    EXPECT_EQ(myTime.YMDasStr(2026, 3, 7), U("2026-03-07"));
    // The year is not padded here, unlike in date_time_code, where the year 999 becomes "0999".
    EXPECT_EQ(myTime.YMDasStr(99, 1, 2), U("99-01-02"));
}

// expected is 0 where the code must be refused, because decode_date_time reports failure by
// returning no date.
struct DecodeCase {
    const char* name;
    const char* code;
    TDateTime expected;
};

// A code is twelve digits: four for the year, then two each for month, day, hour and minute. Each
// refused row breaks one rule. The sign, blank and full-width rows matter because common number
// parsers or Unicode digit tests would let some of them through.
const DecodeCase kDecode[] = {
    {"valid", "202603070805", DT(2026, 3, 7, 8, 5)},
    {"last minute of the range", "999912312359", DT(9999, 12, 31, 23, 59)},
    {"first day", "000101010000", DT(1, 1, 1)},
    {"eight characters", "20260307", 0},
    {"thirteen characters", "2026030708050", 0},
    {"empty", "", 0},
    {"month 13", "202613070805", 0},
    {"month 0", "202600070805", 0},
    {"30 February", "202602300000", 0},
    {"29 February of a leap year", "202402290000", DT(2024, 2, 29)},
    {"29 February of another year", "202502290000", 0},
    {"hour 24", "202603072400", 0},
    {"minute 60", "202603070860", 0},
    {"year 0", "000001010000", 0},
    {"letter", "2026030708a5", 0},
    {"sign", "+02603070805", 0},
    {"blank", " 02603070805", 0},
    {"full-width digits", "２０２６０３０７０８０５", 0},
};

TEST_F(UtilTime, DecodeDateTime) {
    utiltest::InEachLocale([] {
        for (const DecodeCase& c : kDecode) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(myTime.decode_date_time(U(c.code)), c.expected);
        }
    });
    // The code has minute resolution: decoding drops the seconds.
    EXPECT_EQ(myTime.decode_date_time(myTime.date_time_code(kSat)), DT(2026, 3, 7, 8, 5));
}

// seconds is a double for all rows. Methods that count whole seconds get it through a cast to
// int64_t inside their lambda.
struct DurationCase {
    const char* name;
    QString (*op)(double);
    double seconds;
    const char* expected;
};

// SecToGMS rounds the total before splitting it, so 59.6 becomes 60 and shows as 00:01:00, not as
// :60. Halves go to the even second: 0.5 gives 0 and 1.5 gives 2. 3600000 seconds are 1000 hours
// and stop at 999:00:00. SecTcDGM starts to show days after a full day, so 86400 is still 24:00:00
// and 86401 is 1D 00:00:01. SecToMS ends below an hour and gives " > 60:00" from 3600 on.
const DurationCase kDurations[] = {
    {"SecToGMS zero", [](double s) { return myTime.SecToGMS(s); }, 0, "00:00:00"},
    {"SecToGMS rounds down", [](double s) { return myTime.SecToGMS(s); }, 59.4, "00:00:59"},
    {"SecToGMS rounds the total, never :60", [](double s) { return myTime.SecToGMS(s); }, 59.6,
     "00:01:00"},
    {"SecToGMS carries into the hour", [](double s) { return myTime.SecToGMS(s); }, 3599.6,
     "01:00:00"},
    {"SecToGMS half to even down", [](double s) { return myTime.SecToGMS(s); }, 0.5, "00:00:00"},
    {"SecToGMS half to even up", [](double s) { return myTime.SecToGMS(s); }, 1.5, "00:00:02"},
    {"SecToGMS three hour digits", [](double s) { return myTime.SecToGMS(s); }, 360000,
     "100:00:00"},
    {"SecToGMS caps at 999 hours", [](double s) { return myTime.SecToGMS(s); }, 3600000,
     "999:00:00"},
    {"SecToGMS negative", [](double s) { return myTime.SecToGMS(s); }, -5, "00:00:00"},
    {"SecTcDGM one day", [](double s) { return myTime.SecTcDGM(int64_t(s)); }, 86400, "24:00:00"},
    {"SecTcDGM one day and a second", [](double s) { return myTime.SecTcDGM(int64_t(s)); }, 86401,
     "1D 00:00:01"},
    {"SecTcDGM 90061", [](double s) { return myTime.SecTcDGM(int64_t(s)); }, 90061, "1D 01:01:01"},
    {"SecTcDGM zero", [](double s) { return myTime.SecTcDGM(int64_t(s)); }, 0, "00:00:00"},
    {"SecTcDGM negative", [](double s) { return myTime.SecTcDGM(int64_t(s)); }, -10, "00:00:00"},
    {"SecTcDGM many days", [](double s) { return myTime.SecTcDGM(int64_t(s)); }, 40 * 86400.0 + 5,
     "40D 00:00:05"},
    {"SecTcDGM2 zero", [](double s) { return myTime.SecTcDGM2(int64_t(s)); }, 0, "0"},
    {"SecTcDGM2 negative", [](double s) { return myTime.SecTcDGM2(int64_t(s)); }, -1, "0"},
    {"SecTcDGM2 minute", [](double s) { return myTime.SecTcDGM2(int64_t(s)); }, 61, "00:01:01"},
    {"SecToMS 3599", [](double s) { return myTime.SecToMS(int64_t(s)); }, 3599, "59:59"},
    {"SecToMS 3600", [](double s) { return myTime.SecToMS(int64_t(s)); }, 3600, " > 60:00"},
    {"SecToMS 65", [](double s) { return myTime.SecToMS(int64_t(s)); }, 65, "01:05"},
    {"SecToMS zero", [](double s) { return myTime.SecToMS(int64_t(s)); }, 0, "00:00"},
    {"SecToMS negative", [](double s) { return myTime.SecToMS(int64_t(s)); }, -5, "00:00"},
    {"SecToMS2 seconds", [](double s) { return myTime.SecToMS2(int64_t(s)); }, 5, "5s"},
    {"SecToMS2 zero", [](double s) { return myTime.SecToMS2(int64_t(s)); }, 0, "0s"},
    {"SecToMS2 minutes", [](double s) { return myTime.SecToMS2(int64_t(s)); }, 65, "1m 5s"},
    {"SecToMS2 59m 59s", [](double s) { return myTime.SecToMS2(int64_t(s)); }, 3599, "59m 59s"},
    {"SecToMS2 an hour", [](double s) { return myTime.SecToMS2(int64_t(s)); }, 3600, "01:00:00"},
    {"SecToH", [](double s) { return myTime.SecToH(s); }, 5400, " 1.50h"},
    {"SecToH thousand hours", [](double s) { return myTime.SecToH(s); }, 3600000, "1 000.00h"},
    {"SecToH zero", [](double s) { return myTime.SecToH(s); }, 0, " 0.00h"},
    {"LhToLhStr", [](double s) { return myTime.LhToLhStr(s); }, 5400, "1.50"},
    {"LhToLhStr grouped", [](double s) { return myTime.LhToLhStr(s); }, 3600 * 1234.5, "1 234.50"},
    {"LhToLhStr zero", [](double s) { return myTime.LhToLhStr(s); }, 0, "0.00"},
};

TEST_F(UtilTime, Durations) {
    utiltest::InEachLocale([] {
        for (const DurationCase& c : kDurations) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.op(c.seconds), U(c.expected));
        }
    });
    // Seconds to hours as a number: 5400 / 3600 = 1.5.
    EXPECT_FLOAT_EQ(myTime.LhToLh(5400), 1.5f);
}

// nr is a month or a weekday number, depending on the method that op calls.
struct NameCase {
    const char* name;
    // The int parameter makes the call pick the DayAsStr and DayAsShortStr that take a day number;
    // the format table above uses the ones that take a date.
    QString (*op)(int);
    int nr;
    const char* expected;
};

// Two weekday numberings are in use. DayAsStr and DayAsShortStr count from Monday = 1, DzienT and
// DzienTshort from Sunday = 1, so the same number names different days: 7 is Niedziela in the
// first and Sobota in the second. Numbers out of range give an empty text.
const NameCase kNames[] = {
    {"month 1", [](int n) { return myTime.MiesiacAsString(n); }, 1, "Styczeń"},
    {"month 10", [](int n) { return myTime.MonthAsStr(n); }, 10, "Październik"},
    {"month 12", [](int n) { return myTime.MonthAsStr(n); }, 12, "Grudzień"},
    {"month 0", [](int n) { return myTime.MonthAsStr(n); }, 0, ""},
    {"month 13", [](int n) { return myTime.MonthAsStr(n); }, 13, ""},
    {"DayAsStr Monday-first 1", [](int n) { return myTime.DayAsStr(n); }, 1, "Poniedziałek"},
    {"DayAsStr 3", [](int n) { return myTime.DayAsStr(n); }, 3, "Środa"},
    {"DayAsStr 7", [](int n) { return myTime.DayAsStr(n); }, 7, "Niedziela"},
    {"DayAsStr 0", [](int n) { return myTime.DayAsStr(n); }, 0, ""},
    {"DayAsShortStr 1", [](int n) { return myTime.DayAsShortStr(n); }, 1, "Pn"},
    {"DayAsShortStr 7", [](int n) { return myTime.DayAsShortStr(n); }, 7, "Nd"},
    {"DzienT Sunday-first 1", [](int n) { return myTime.DzienT(n); }, 1, "Niedziela"},
    {"DzienT 2", [](int n) { return myTime.DzienT(n); }, 2, "Poniedziałek"},
    {"DzienT 5", [](int n) { return myTime.DzienT(n); }, 5, "Czwartek"},
    {"DzienT 7", [](int n) { return myTime.DzienT(n); }, 7, "Sobota"},
    {"DzienT 0", [](int n) { return myTime.DzienT(n); }, 0, ""},
    {"DzienT 8", [](int n) { return myTime.DzienT(n); }, 8, ""},
    {"DzienTshort 1", [](int n) { return myTime.DzienTshort(n); }, 1, "Nd"},
    {"DzienTshort 4", [](int n) { return myTime.DzienTshort(n); }, 4, "Śr"},
    {"DzienTshort 7", [](int n) { return myTime.DzienTshort(n); }, 7, "So"},
    {"DzienTshort 0", [](int n) { return myTime.DzienTshort(n); }, 0, ""},
    {"DzienTshort 8", [](int n) { return myTime.DzienTshort(n); }, 8, ""},
};

TEST_F(UtilTime, Names) {
    utiltest::InEachLocale([] {
        for (const NameCase& c : kNames) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.op(c.nr), U(c.expected));
        }
    });
}

TEST_F(UtilTime, NamesComeFromTheInstalledPhrases) {
    // The replacement returns the phrase number itself, so the checks show which phrase each name
    // asks for.
    SetUtilPhraseLookup([](int nr) { return QStringLiteral("P%1").arg(nr); });
    EXPECT_EQ(myTime.MiesiacAsString(3), U("P32"));
    EXPECT_EQ(myTime.DayAsStr(1), U("P50"));
    // Day 1 is Sunday here. Its phrase is 56, six after Monday's 50, because the phrases run from
    // Monday.
    EXPECT_EQ(myTime.DzienT(1), U("P56"));
    EXPECT_EQ(myTime.AsStr(kSat, 1), U("2026-03-07(P62) 08:05:09"));
    EXPECT_EQ(myTime.DzienTshort(1), U("Nd")); // fixed, not a phrase
    // The lookup is shared by the whole program. Null brings back the built-in names, which the
    // other tests in this file expect.
    SetUtilPhraseLookup(nullptr);
    EXPECT_EQ(myTime.MiesiacAsString(3), U("Marzec"));
}

TEST_F(UtilTime, CalendarArithmetic) {
    // A century year is a leap year only if 400 divides it: 1900 has 28 days in February and 2000
    // has 29. A month outside 1..12 has 0 days.
    EXPECT_EQ(myTime.Dni_w_miesiacu(2, 1900), 28);
    EXPECT_EQ(myTime.Dni_w_miesiacu(2, 2000), 29);
    EXPECT_EQ(myTime.Dni_w_miesiacu(2, 2024), 29);
    EXPECT_EQ(myTime.Dni_w_miesiacu(2, 2025), 28);
    EXPECT_EQ(myTime.Dni_w_miesiacu(4, 2025), 30);
    EXPECT_EQ(myTime.Dni_w_miesiacu(12, 2025), 31);
    EXPECT_EQ(myTime.Dni_w_miesiacu(0, 2025), 0);
    EXPECT_EQ(myTime.Dni_w_miesiacu(13, 2025), 0);

    // The result is midnight at the start of the month's last day, not the end of that day. An
    // impossible month gives 0, as it does in RokMcToDate.
    EXPECT_EQ(myTime.EncodeDateEnd(2024, 2), DT(2024, 2, 29));
    EXPECT_EQ(myTime.EncodeDateEnd(2025, 2), DT(2025, 2, 28));
    EXPECT_EQ(myTime.EncodeDateEnd(2025, 9), DT(2025, 9, 30));
    EXPECT_EQ(myTime.EncodeDateEnd(2025, 13), 0);
    EXPECT_EQ(myTime.RokMcToDate(2026, 3), DT(2026, 3, 1));
    EXPECT_EQ(myTime.RokMcToDate(0, 3), 0);
    EXPECT_EQ(myTime.RokMcToDate(2026, 0), 0);
    EXPECT_EQ(myTime.RokMcToDate(2026, 13), 0);

    // For the current year this counts the months up to the present one, here March. Any other
    // year tried gives 12, a future one included.
    EXPECT_EQ(myTime.MonthCount(2026), 3);
    EXPECT_EQ(myTime.MonthCount(2025), 12);
    EXPECT_EQ(myTime.MonthCount(2027), 12);

    // The sign tells the direction: the result is negative when the second date is the earlier
    // one.
    EXPECT_EQ(myTime.DniOdDo(kSat, kSat + 1.5), 1);
    EXPECT_EQ(myTime.DniOdDo(kSat + 1.5, kSat), -1);
    EXPECT_EQ(myTime.DniOdDoTeraz(DT(2026, 3, 4)), 3);
    // Calendar days are counted, not spans of 24 hours. From 08:05 on the 7th to midnight at the
    // start of the 9th is less than 1.7 days, and the answer is still 2.
    EXPECT_EQ(myTime.DniOdTerazDo(DT(2026, 3, 9)), 2);

    // Seconds come without a sign, so both orders give 60. A minute has no exact value as a
    // fraction of a day, and the result must still not slip to 59, while 0.9 s has to give 0.
    EXPECT_EQ(myTime.SekundOdDo(kSat, kSat + 60.0 / 86400.0), 60);
    EXPECT_EQ(myTime.SekundOdDo(kSat + 60.0 / 86400.0, kSat), 60);
    EXPECT_EQ(myTime.SekundOdDo(kSat, kSat + 0.9 / 86400.0), 0);
    EXPECT_EQ(myTime.SekundOdDo(DT(2026, 1, 1), DT(2026, 1, 2)), 86400);

    // Sets the seconds field instead of adding to it: 08:05:09 becomes 08:05:30. A value outside
    // 0..59 leaves the time as it was.
    EXPECT_EQ(myTime.ChangeSeconds(kSat, 30), DT(2026, 3, 7, 8, 5, 30));
    EXPECT_EQ(myTime.ChangeSeconds(kSat, 60), kSat);
    EXPECT_EQ(myTime.ChangeSeconds(kSat, -1), kSat);

    // Sunday is 1 and Saturday is 7, the numbering DzienT uses. A date that does not exist gives
    // 0.
    EXPECT_EQ(myTime.DayOfWeekYMD(2026, 3, 8), 1);
    EXPECT_EQ(myTime.DayOfWeekYMD(2026, 3, 9), 2);
    EXPECT_EQ(myTime.DayOfWeekYMD(2026, 3, 7), 7);
    EXPECT_EQ(myTime.DayOfWeekYMD(2026, 2, 30), 0);

    EXPECT_EQ(myTime.Rok(kSat), 2026);
    EXPECT_EQ(myTime.Mies(kSat), 3);
    EXPECT_EQ(myTime.Dzien(kSat), 7);
    EXPECT_EQ(myTime.Godzina(kSat), 8);
    EXPECT_EQ(myTime.Minuta(kSat), 5);

    // Just impossible times are passed, so running the tests does not change the clock of the
    // machine.
    EXPECT_FALSE(myTime.SetSystemTime(2026, 2, 30, 8, 0)); // refused before the clock is touched
    EXPECT_FALSE(myTime.SetSystemTime(2026, 3, 1, 24, 0));
}

TEST_F(UtilTime, Ranges) {
    // With false the stop is midnight at the start of the last day, so for a single day start and
    // stop are equal.
    const TDateTimeRange d = myTime.RangeBD(false);
    EXPECT_EQ(d.tStart, DT(2026, 3, 7));
    EXPECT_EQ(d.tStop, DT(2026, 3, 7));
    // With true the stop moves to the end of the last day. It lies 0.864 s before midnight, so a
    // moment later than that falls outside the range.
    const TDateTimeRange m = myTime.RangeBM(true);
    EXPECT_EQ(m.tStart, DT(2026, 3, 1));
    int y, mo, dd, h, mi, s, ms;
    // The stop is taken apart to compare its milliseconds, which the text styles of myTime tested
    // above do not show.
    plat::DecodeDateTime(m.tStop, y, mo, dd, h, mi, s, ms);
    EXPECT_EQ(QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, dd, h, mi, s, ms),
              U("2026-03-31 23:59:59.136"));
    EXPECT_EQ(myTime.RangeBM(false).tStop, DT(2026, 3, 31));
    const TDateTimeRange r = myTime.RangeBR(false);
    EXPECT_EQ(r.tStart, DT(2026, 1, 1));
    EXPECT_EQ(r.tStop, DT(2026, 12, 31));
    // The range follows the clock: in February of a leap year it ends on the 29th.
    Now(DT(2024, 2, 10, 12));
    EXPECT_EQ(myTime.RangeBM(false).tStop, DT(2024, 2, 29));
}

TEST_F(UtilTime, DayTests) {
    // Saturday and Sunday are free days, whatever the time of day. FreeDayYMD answers false for a
    // date that does not exist.
    EXPECT_TRUE(myTime.FreeDay(kSat));
    EXPECT_TRUE(myTime.FreeDay(DT(2026, 3, 8, 23)));
    EXPECT_FALSE(myTime.FreeDay(DT(2026, 3, 9)));
    EXPECT_TRUE(myTime.FreeDayYMD(2026, 3, 8));
    EXPECT_FALSE(myTime.FreeDayYMD(2026, 3, 6));
    EXPECT_FALSE(myTime.FreeDayYMD(2026, 2, 31));

    // The arguments are the hour and minute to test, then those of the start and of the end. Both
    // ends belong to the range: 14:00 is inside 6:00 to 14:00 and 14:01 is not.
    EXPECT_TRUE(myTime.GMwZakresie(6, 0, 6, 0, 14, 0));
    EXPECT_TRUE(myTime.GMwZakresie(14, 0, 6, 0, 14, 0));
    EXPECT_FALSE(myTime.GMwZakresie(14, 1, 6, 0, 14, 0));
    EXPECT_FALSE(myTime.GMwZakresie(5, 59, 6, 0, 14, 0));
    EXPECT_FALSE(myTime.GMwZakresie(23, 0, 22, 0, 6, 0)); // a range across midnight is empty
    // Seconds do not count: 08:05:09 lies inside a range that starts and ends at 08:05.
    EXPECT_TRUE(myTime.CzasWZakresie(kSat, 8, 5, 8, 5));
    EXPECT_FALSE(myTime.CzasWZakresie(kSat, 8, 6, 9, 0));

    // Dates alone are compared. The start at 23:00 is later than the stop at 01:00, and kSat at
    // 08:05 lies before that start, yet all three fall on 7 March.
    EXPECT_TRUE(myTime.InRange(kSat, DT(2026, 3, 7, 23), DT(2026, 3, 7, 1)));
    EXPECT_TRUE(myTime.InRange(kSat, DT(2026, 3, 1), DT(2026, 3, 31)));
    EXPECT_FALSE(myTime.InRange(kSat, DT(2026, 3, 8), DT(2026, 3, 31)));

    EXPECT_TRUE(myTime.IsToday(DT(2026, 3, 7)));
    EXPECT_TRUE(myTime.IsToday(DT(2026, 3, 7, 23, 59, 59)));
    EXPECT_FALSE(myTime.IsToday(DT(2026, 3, 8)));
    // The neighbouring days are calendar days as well: noon tomorrow counts although it is more
    // than 24 hours away, and 23:00 today does not.
    EXPECT_TRUE(myTime.IsTomorrow(DT(2026, 3, 8, 12)));
    EXPECT_FALSE(myTime.IsTomorrow(DT(2026, 3, 7, 23)));
    EXPECT_TRUE(myTime.IsYesterday(DT(2026, 3, 6, 1)));
    EXPECT_FALSE(myTime.IsYesterday(DT(2026, 3, 5, 23)));

    // The border lies at the last millisecond of today: .999 already counts as after today, while
    // .998 does not.
    EXPECT_TRUE(myTime.IsAfterToday(DT(2026, 3, 7, 23, 59, 59, 999)));
    EXPECT_FALSE(myTime.IsAfterToday(DT(2026, 3, 7, 23, 59, 59, 998)));
    EXPECT_TRUE(myTime.IsAfterToday(DT(2026, 3, 8)));
    EXPECT_TRUE(myTime.IsAfterToday(2026, 3, 8));
    EXPECT_FALSE(myTime.IsAfterToday(2026, 3, 7));
    // A date that does not exist is not after today, even though its month is already past here in
    // any case.
    EXPECT_FALSE(myTime.IsAfterToday(2026, 2, 30));

    EXPECT_TRUE(myTime.IsValidYMD(2024, 2, 29));
    EXPECT_FALSE(myTime.IsValidYMD(2025, 2, 29));
    EXPECT_FALSE(myTime.IsValidYMD(0, 1, 1));
    EXPECT_FALSE(myTime.IsValidYMD(2025, 0, 1));
}

TEST_F(UtilTime, CurrentMonth) {
    EXPECT_TRUE(myTime.IsCurrMounth(DT(2026, 3, 1)));
    EXPECT_TRUE(myTime.IsCurrMounth(DT(2026, 3, 31, 23, 59, 59)));
    EXPECT_FALSE(myTime.IsCurrMounth(DT(2026, 2, 7)));
    // The year has to match too, in this form and in the one that takes year and month.
    EXPECT_FALSE(myTime.IsCurrMounth(DT(2025, 3, 7)));
    EXPECT_TRUE(myTime.IsCurrMounth(2026, 3));
    EXPECT_FALSE(myTime.IsCurrMounth(2025, 3));
    EXPECT_FALSE(myTime.IsCurrMounth(2026, 4));
}

// y and m are the month asked about; expected tells whether it lies after the month of the
// simulated clock.
struct MonthAfterCase {
    const char* name;
    int y, m;
    bool expected;
};

// Now is March 2026.
const MonthAfterCase kMonthAfter[] = {
    {"next month", 2026, 4, true},
    {"this month", 2026, 3, false},
    {"last month", 2026, 2, false},
    {"a later month of a past year", 2025, 12, false},
    {"an early month of a later year", 2027, 1, true},
    {"a past year's same month", 2025, 3, false},
};

TEST_F(UtilTime, IsMouthAfterComparesYearAndMonthTogether) {
    for (const MonthAfterCase& c : kMonthAfter) {
        SCOPED_TRACE(c.name);
        // Comparing the month number alone would go wrong in two rows: December 2025 has 12 > 3
        // but is past, and January 2027 has 1 < 3 but is still to come.
        EXPECT_EQ(myTime.IsMouthAfter(c.y, c.m), c.expected);
    }
}

} // namespace
