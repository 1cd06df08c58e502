#pragma once
// Day-based date-times: days since 1899-12-30 with the time of day as the fraction, in local
// time. 0 stands for "no date". Every conversion between this form and calendar values or
// QDateTime goes through this header, so the rules live in one place.

#include <QtCore/QDateTime>
#include <cstdint>

using TDateTime = double;

namespace plat {

constexpr double kMsPerDay = 86400000.0;
constexpr double kSecPerDay = 86400.0;

// Calendar helpers (proleptic Gregorian).
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int msec = 0);

// Encoding: the Try forms answer false for an invalid date or time; the plain forms return 0
// for an invalid date (the "no date" value) instead of throwing.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out);
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int msec = 0);

// Decoding works to the nearest millisecond, the way the day fraction is stored.
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec);
void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& msec);

// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime dt);
// 1 = Monday .. 7 = Sunday (ISO).
int DayOfTheWeek(TDateTime dt);

TDateTime DateOf(TDateTime dt); // midnight of the day
TDateTime TimeOf(TDateTime dt); // fraction only

// Conversions to and from Qt, in local time. An invalid QDateTime gives 0 and 0 gives an
// invalid QDateTime.
QDateTime ToQDateTime(TDateTime dt);
TDateTime FromQDateTime(const QDateTime& qdt);
QDate ToQDate(TDateTime dt);
TDateTime FromQDate(const QDate& d);

// Whole seconds between two date-times (b - a), rounded to the nearest second.
int64_t SecondsBetween(TDateTime a, TDateTime b);
TDateTime IncSecond(TDateTime dt, int64_t seconds);
// Milliseconds between two date-times (b - a); 0 when either is not a finite date-time.
int64_t MilliSecondsBetween(TDateTime a, TDateTime b);
// Moves by whole milliseconds on the time line (also before 1899-12-30); the result is
// rounded to the millisecond, so repeated steps never drift.
TDateTime IncMilliSecond(TDateTime dt, int64_t ms);

} // namespace plat
