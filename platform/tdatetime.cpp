/*
 * Converts between a day-count double (whole part the day from 1899-12-30, fraction the time of
 * day), calendar fields, Qt dates and a linear millisecond count. Decoding starts in SplitRaw,
 * which rounds to the millisecond, and mostly passes through SplitCalendar for the range check.
 * Differences and increments use the linear count, because before day 0 the doubles do not run in
 * time order within a day. Unusable input is answered with false, a zero, an invalid Qt value or
 * the unchanged argument.
 */
#include "tdatetime.h"

#include "rounding.h"

#include <cmath>
#include <limits>

namespace plat {

namespace {

constexpr int64_t kMsDay = 86400000;
// 0001-01-01 and 9999-12-31 as day numbers: the range a calendar date can take.
constexpr int64_t kMinDay = -693593;
constexpr int64_t kMaxDay = 2958465;
// Day number of 1970-01-01, the base of the civil-date arithmetic below.
constexpr int64_t kUnixEpochDay = 25569;
// Anything further out cannot come from a calendar date; refusing it keeps the integer
// arithmetic below far from overflow.
constexpr double kMaxAbsValue = 1e11;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as the last months of the previous year, so the leap day falls at
    // the year's end and one formula covers the month lengths.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // With months counted from March as 0, (153 * month + 2) / 5 is the days before that month: 0,
    // 31, 61, 92. The -3 wraps in unsigned arithmetic and still comes out as m - 3.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days; 719468 moves the zero from 0000-03-01 to 1970-01-01. For
    // 1970-01-01 itself era is 4 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    // Division truncates toward zero, so a negative z is shifted first: -1 becomes -146097 and
    // lands in era -1.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365, so the last day of a leap year stays in its
    // year: doe 1460 gives 1459 / 365 = 3, not 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

// The day number and the millisecond of the day a value stands for. Before 1899-12-30 the
// integer part still counts the day and the fraction, whatever its sign, is the time of day.
// The time is rounded to the millisecond; a value that rounds up to 24:00 is the next day.
bool SplitRaw(TDateTime dt, int64_t& day, int64_t& ms) {
    if (!std::isfinite(dt) || std::fabs(dt) > kMaxAbsValue)
        return false;
    const double whole = std::trunc(dt);
    day = static_cast<int64_t>(whole);
    // -1.25 splits into day -1 and 21600000 ms, which is 06:00 on 1899-12-29.
    ms = static_cast<int64_t>(std::llround(std::fabs(dt - whole) * kMsPerDay));
    if (ms >= kMsDay) {
        ms -= kMsDay;
        ++day;
    }
    return true;
}

// As SplitRaw, limited to calendar dates; anything else decodes as the zero date.
void SplitCalendar(TDateTime dt, int64_t& day, int64_t& ms) {
    if (!SplitRaw(dt, day, ms) || day < kMinDay || day > kMaxDay) {
        day = 0;
        ms = 0;
    }
}

// Inverse of SplitRaw. Before day 0 the time is subtracted, so day -1 at 06:00 is -1.25; adding
// would give -0.75, which reads as day 0 at 18:00.
TDateTime Compose(int64_t day, int64_t msOfDay) {
    const double time = static_cast<double>(msOfDay) / kMsPerDay;
    const double date = static_cast<double>(day);
    return day < 0 ? date - time : date + time;
}

// Milliseconds on a straight line through every day, so that differences and increments
// work the same on both sides of 1899-12-30.
bool ToLinearMs(TDateTime dt, int64_t& out) {
    int64_t day = 0;
    int64_t ms = 0;
    if (!SplitRaw(dt, day, ms))
        return false;
    // At the bound SplitRaw accepts, 1e11 days make 8.64e18 ms, still under the int64 limit of
    // about 9.22e18.
    out = day * kMsDay + ms;
    return true;
}

TDateTime FromLinearMs(int64_t linear) {
    int64_t day = linear / kMsDay;
    int64_t ms = linear % kMsDay;
    // The remainder of a negative count is negative or zero; borrowing a day makes it a time of
    // day: -1 becomes day -1 and 86399999 ms.
    if (ms < 0) {
        ms += kMsDay;
        --day;
    }
    return Compose(day, ms);
}

// A sum overflows only when both operands have the same sign, so b alone tells which limit was
// passed.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

int64_t SaturatingMul(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min()
                                  : std::numeric_limits<int64_t>::max();
    return r;
}

// % keeps the dividend's sign, so -1 % 7 is -1; adding 7 gives 6 and keeps weekdays before day 0
// in range.
int64_t FloorMod7(int64_t v) {
    const int64_t r = v % 7;
    return r < 0 ? r + 7 : r;
}

} // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second, int msec) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           msec >= 0 && msec < 1000;
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    if (!IsValidDate(year, month, day))
        return false;
    out = static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
        kUnixEpochDay);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out) {
    if (!IsValidTime(hour, minute, second, msec))
        return false;
    const int64_t ms = ((int64_t(hour) * 60 + minute) * 60 + second) * 1000 + msec;
    out = static_cast<double>(ms) / kMsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime out = 0;
    return TryEncodeDate(year, month, day, out) ? out : 0;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    TDateTime out = 0;
    return TryEncodeTime(hour, minute, second, msec, out) ? out : 0;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
    TDateTime date = 0;
    TDateTime time = 0;
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, msec, time))
        return 0;
    return date < 0 ? date - time : date + time;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
    int64_t dayNo = 0;
    int64_t ms = 0;
    SplitCalendar(dt, dayNo, ms);
    CivilFromDays(dayNo - kUnixEpochDay, year, month, day);
}

void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec) {
    int64_t dayNo = 0;
    int64_t ms = 0;
    SplitCalendar(dt, dayNo, ms);
    msec = static_cast<int>(ms % 1000);
    second = static_cast<int>(ms / 1000 % 60);
    minute = static_cast<int>(ms / 60000 % 60);
    hour = static_cast<int>(ms / 3600000);
}

void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& msec) {
    // Both calls round the same value alike, so a time that rounds up to midnight shows 00:00 with
    // the next day's date.
    DecodeDate(dt, year, month, day);
    DecodeTime(dt, hour, minute, second, msec);
}

// Numbers Sunday 1 to Saturday 7: day 0 gives 6 + 1 = 7, day 1 gives 0 + 1 = 1.
int DayOfWeek(TDateTime dt) {
    int64_t dayNo = 0;
    int64_t ms = 0;
    SplitCalendar(dt, dayNo, ms);
    // Day 0 (1899-12-30) was a Saturday.
    return static_cast<int>(FloorMod7(dayNo + 6)) + 1;
}

int DayOfTheWeek(TDateTime dt) {
    int64_t dayNo = 0;
    int64_t ms = 0;
    SplitCalendar(dt, dayNo, ms);
    // Here Monday is 1 and Sunday 7: day 0, a Saturday, gives 5 + 1 = 6.
    return static_cast<int>(FloorMod7(dayNo + 5)) + 1;
}

TDateTime DateOf(TDateTime dt) {
    int64_t dayNo = 0;
    int64_t ms = 0;
    SplitCalendar(dt, dayNo, ms);
    return static_cast<double>(dayNo);
}

TDateTime TimeOf(TDateTime dt) {
    int64_t dayNo = 0;
    int64_t ms = 0;
    SplitCalendar(dt, dayNo, ms);
    return static_cast<double>(ms) / kMsPerDay;
}

QDateTime ToQDateTime(TDateTime dt) {
    int64_t dayNo = 0;
    int64_t ms = 0;
    // Exactly 0 counts as no date, so midnight of 1899-12-30 gives an invalid QDateTime while 0.5
    // converts. The range is tested here because DecodeDateTime would turn an outside value into
    // day 0.
    if (dt == 0 || !SplitRaw(dt, dayNo, ms) || dayNo < kMinDay || dayNo > kMaxDay)
        return {};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, z = 0;
    DecodeDateTime(dt, y, mo, d, h, mi, s, z);
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, z), Qt::LocalTime);
}

TDateTime FromQDateTime(const QDateTime& qdt) {
    if (!qdt.isValid())
        return 0;
    const QDateTime local = qdt.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

QDate ToQDate(TDateTime dt) {
    const QDateTime qdt = ToQDateTime(dt);
    return qdt.isValid() ? qdt.date() : QDate();
}

TDateTime FromQDate(const QDate& d) {
    if (!d.isValid())
        return 0;
    return EncodeDate(d.year(), d.month(), d.day());
}

// Signed, b minus a. A value SplitRaw refuses gives 0, the same answer as two equal times.
int64_t MilliSecondsBetween(TDateTime a, TDateTime b) {
    int64_t la = 0;
    int64_t lb = 0;
    if (!ToLinearMs(a, la) || !ToLinearMs(b, lb))
        return 0;
    return lb - la;
}

int64_t SecondsBetween(TDateTime a, TDateTime b) {
    // Round takes ties to even: 2500 ms is 2 seconds, 3500 ms is 4.
    return Round(static_cast<double>(MilliSecondsBetween(a, b)) / 1000.0);
}

TDateTime IncMilliSecond(TDateTime dt, int64_t ms) {
    int64_t linear = 0;
    if (!ToLinearMs(dt, linear))
        return dt;
    // The sum stops at the int64 limits instead of wrapping; IncSecond caps its product the same
    // way before it gets here.
    return FromLinearMs(SaturatingAdd(linear, ms));
}

TDateTime IncSecond(TDateTime dt, int64_t seconds) {
    return IncMilliSecond(dt, SaturatingMul(seconds, 1000));
}

} // namespace plat
