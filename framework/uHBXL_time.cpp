/*
 * Turns date-times, held as a count of days with the time of day as the fraction, into texts, day
 * and second counts, ranges and yes/no answers, and reads one 12-digit code back. Most calendar
 * work goes through Split, and second counts go through Msecs. Today and the methods that ask
 * about the present read plat::Clock afresh at each call, so their answers change as time passes.
 * A date-time of 0 serves as "no date": the parsing and encoding methods return it for bad input,
 * and some text methods show a placeholder for it.
 */
#include "uHBXL.h"

#include "platform/clock.h"
#include "platform/rounding.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <sys/time.h>

namespace {

struct Parts {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
};

Parts Split(TDateTime dt) {
    Parts p;
    plat::DecodeDateTime(dt, p.y, p.mo, p.d, p.h, p.mi, p.s, p.ms);
    return p;
}

// The time texts are made for every figure of every machine at each refresh: they are written
// digit by digit into one buffer and become one string, with no formatting machinery between.
class TDigits {
public:
    // v (not negative) as at least width decimal digits.
    TDigits& Number(int64_t v, int width) {
        // Digits come out lowest first and are copied back in reverse: 7 at width 2 is stored as
        // 7, 0 and written as 07. An int64_t has at most 19 digits, so 24 places suffice while
        // width stays within 24.
        char16_t tmp[24];
        int n = 0;
        uint64_t u = uint64_t(std::max<int64_t>(v, 0));
        // The test comes last so that zero still yields one digit.
        do {
            tmp[n++] = char16_t(u'0' + u % 10);
            u /= 10;
        } while (u != 0);
        while (n < width)
            tmp[n++] = u'0';
        while (n > 0)
            buf_[len_++] = tmp[--n];
        return *this;
    }
    TDigits& Char(char16_t c) {
        buf_[len_++] = c;
        return *this;
    }
    // "hh:mm:ss" of whole seconds (not negative), the hours at most 999.
    TDigits& Clock(int64_t total) {
        // Only the hours are capped, and the minutes and seconds are still taken from the full
        // total: 3600000 s, which is 1000 hours, reads 999:00:00.
        return Number(std::min<int64_t>(total / 3600, 999), 2)
            .Char(u':')
            .Number((total % 3600) / 60, 2)
            .Char(u':')
            .Number(total % 60, 2);
    }
    QString Text() const { return QString(reinterpret_cast<const QChar*>(buf_), len_); }
    // The view points into buf_, so it may be used only while this object lives; Text makes its
    // own copy.
    QStringView View() const { return QStringView(buf_, len_); }

private:
    // Appending does not check the room left. The longest chain here, a day count with a clock,
    // needs 25 places; a longer one must still fit.
    char16_t buf_[64];
    qsizetype len_ = 0;
};

QString Two(int v) {
    // Number would turn a negative value into 0, so such values take the slower route that keeps
    // the sign.
    if (v < 0)
        return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
    return TDigits().Number(v, 2).Text();
}
QString Four(int v) {
    if (v < 0)
        return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'));
    return TDigits().Number(v, 4).Text();
}

TDateTime Now() {
    return plat::Clock().Now();
}
TDateTime Today() {
    return plat::DateOf(Now());
}

// Milliseconds of a date-time, the resolution every difference is taken at, so that 60 s
// stored as a day fraction never comes out as 59.999 s.
int64_t Msecs(TDateTime dt) {
    // Within this bound the product stays near 8.64e18, below the int64_t limit of about 9.22e18.
    // Infinite, NaN and larger values count as 0.
    if (!std::isfinite(dt) || std::fabs(dt) > 1e11) // no calendar date lies out there
        return 0;
    return int64_t(std::llround(dt * plat::kMsPerDay));
}

constexpr const char* kNoDate = "-- -- --";

} // namespace

QString Tmytime::DateStr(TDateTime dt) const {
    const Parts p = Split(dt);
    return Four(p.y) + u'-' + Two(p.mo) + u'-' + Two(p.d);
}

QString Tmytime::TimeStr(TDateTime dt) const {
    const Parts p = Split(dt);
    return Two(p.h) + u':' + Two(p.mi) + u':' + Two(p.s);
}

QString Tmytime::AsStr(TDateTime vdt, int Styl, bool date_only) const {
    if (vdt == 0)
        return QString::fromLatin1(kNoDate);
    // Phrases 57 to 63 are the short day names, Monday first, the same ones DayAsShortStr uses.
    const QString shortDay = UtilPhrase(56 + plat::DayOfTheWeek(vdt));
    switch (Styl) {
    case 0:
        return date_only ? DateStr(vdt) : DateStr(vdt) + QStringLiteral("  ") + TimeStr(vdt);
    case 1: {
        const QString head = DateStr(vdt) + u'(' + shortDay + QStringLiteral(") ");
        return date_only ? head : head + TimeStr(vdt);
    }
    case 2:
        return date_only ? DateToDM(vdt) : DateToDM(vdt) + QStringLiteral("  ") + TimeToGM(vdt);
    case 3:
        return date_only ? DateStr(vdt) : DateStr(vdt) + QStringLiteral("  ") + TimeToGM(vdt);
    // This style shows the time whatever date_only says.
    case 4:
        return DateToDM(vdt) + u'(' + shortDay + QStringLiteral(") ") + TimeToGM(vdt);
    default:
        return {};
    }
}

QString Tmytime::CzasToStr(TDateTime aDT, int Styl) const {
    // Gives a day number from 1 for Sunday to 7 for Saturday, the numbering DzienT and DzienTshort
    // expect.
    auto sunday = [&] { return plat::DayOfWeek(aDT); };
    auto elapsed = [&] {
        // For a moment still to come the difference is negative, and SecTcDGM shows it as
        // 00:00:00.
        const int64_t sec = (Msecs(Now()) - Msecs(aDT)) / 1000;
        return QStringLiteral("  [ ") + SecTcDGM(sec) + QStringLiteral(" ]");
    };
    auto style4 = [&] {
        return DateStr(aDT) + u'(' + DzienTshort(sunday()) + QStringLiteral(") ") + TimeStr(aDT);
    };
    auto style8 = [&] {
        return DateToDM(aDT) + u'(' + DzienTshort(sunday()) + QStringLiteral(") ") + TimeStr(aDT);
    };
    switch (Styl) {
    case 0:
        return DateStr(aDT) + QStringLiteral("  ") + TimeStr(aDT);
    case 1:
        return DateToDM(aDT) + u'/' + TimeToGM(aDT);
    case 2:
        return DateToDM(aDT) + u' ' + TimeToGM(aDT);
    case 3:
        return DateToDM(aDT) + u'_' + TimeToGM(aDT);
    case 4:
        return style4();
    case 5:
        return DateToDM(aDT) + QStringLiteral(" [") + DzienT(sunday()) + QStringLiteral("] ") +
               TimeToGM(aDT);
    case 6:
        return MiesiacAsString(Mies(aDT)) + QStringLiteral("  ") + QString::number(Rok(aDT));
    case 7:
        return DateStr(aDT) + u'(' + DzienTshort(sunday()) + u')';
    case 8:
        return style8();
    case 9:
        return style8() + elapsed();
    case 10:
        return style4() + elapsed();
    case 11:
        // Style 11 is style 4 with an empty text for the zero date; the other styles format zero
        // like any date.
        return aDT != 0 ? style4() : QString();
    default:
        return {};
    }
}

QString Tmytime::TTostr(TDateTime dt) const {
    return dt == 0 ? QString::fromLatin1(kNoDate) : CzasToStr(dt, 0);
}

QString Tmytime::YMDasStr(int y, int m, int d) const {
    // The year is not padded here, unlike in DateStr: year 850 stays 850 instead of 0850.
    return QString::number(y) + u'-' + Two(m) + u'-' + Two(d);
}

QString Tmytime::DateToDM(TDateTime t) const {
    const Parts p = Split(t);
    return Two(p.mo) + u'-' + Two(p.d);
}

QString Tmytime::TimeToGM(TDateTime t) const {
    const Parts p = Split(t);
    return Two(p.h) + u':' + Two(p.mi);
}

QString Tmytime::date_time_code(TDateTime dt) const {
    const Parts p = Split(dt);
    // Fixed widths make the code sort in time order: 2024-03-05 07:09 gives 202403050709.
    // decode_date_time relies on these positions, and the seconds are lost.
    return Four(p.y) + Two(p.mo) + Two(p.d) + Two(p.h) + Two(p.mi);
}

QString Tmytime::date_time_codeEx(TDateTime dt) const {
    const Parts p = Split(dt);
    return Four(p.y) + u'_' + Two(p.mo) + u'_' + Two(p.d) + u'_' + Two(p.h);
}

TDateTime Tmytime::decode_date_time(const QString& sx) const {
    if (sx.size() != 12)
        return 0;
    // toInt would accept a sign or leading blanks, so a piece such as +3 has to be refused here.
    for (QChar c : sx)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return 0;
    const int y = sx.mid(0, 4).toInt();
    const int mo = sx.mid(4, 2).toInt();
    const int d = sx.mid(6, 2).toInt();
    const int h = sx.mid(8, 2).toInt();
    const int mi = sx.mid(10, 2).toInt();
    if (y < 1 || !plat::IsValidDate(y, mo, d) || !plat::IsValidTime(h, mi, 0))
        return 0;
    return plat::EncodeDateTime(y, mo, d, h, mi, 0);
}

QString Tmytime::DateFileName(TDateTime t, bool sec) const {
    const Parts p = Split(t);
    QString s = QString::number(p.y) + u'_' + Two(p.mo) + u'_' + Two(p.d) + u'_' + Two(p.h) + u'_' +
                Two(p.mi);
    if (sec)
        s += u'_' + Two(p.s);
    return s;
}

QString Tmytime::DateFileNameShort(TDateTime t) const {
    const Parts p = Split(t);
    return QString::number(p.y) + u'_' + Two(p.mo);
}

// The total is rounded before it is split, so 59.6 s reads 00:01:00 and never 00:00:60.
QString Tmytime::SecToGMS(double s) const {
    int64_t total = plat::Round(s);
    if (total < 0)
        total = 0;
    return TDigits().Clock(total).Text();
}

QString Tmytime::SecTcDGM(int64_t s) const {
    if (s <= 0)
        return QStringLiteral("00:00:00");
    // Exactly one day still reads 24:00:00; one second more reads 1D 00:00:01.
    if (s <= 86400)
        return TDigits().Clock(s).Text();
    return TDigits().Number(s / 86400, 1).Char(u'D').Char(u' ').Clock(s % 86400).Text();
}

// Gives the same text as SecTcDGM but puts it into the caller's string, so a change to either must
// be made in both. The TDigits temporary lives until SetText returns, which keeps its view valid.
void Tmytime::SecTcDGMTo(QString& out, int64_t s) const {
    if (s <= 0)
        TmyStr::SetText(out, u"00:00:00");
    else if (s <= 86400)
        TmyStr::SetText(out, TDigits().Clock(s).View());
    else
        TmyStr::SetText(out,
                        TDigits().Number(s / 86400, 1).Char(u'D').Char(u' ').Clock(s % 86400).View());
}

QString Tmytime::SecTcDGM2(int64_t s) const {
    return s <= 0 ? QStringLiteral("0") : SecTcDGM(s);
}

QString Tmytime::SecToMS(int64_t s) const {
    // From one hour on a fixed text stands in, so the largest value shown is 59:59 and the casts
    // to int below cannot overflow.
    if (s >= 3600)
        return QStringLiteral(" > 60:00");
    if (s < 0)
        s = 0;
    return Two(int(s / 60)) + u':' + Two(int(s % 60));
}

QString Tmytime::SecToMS2(int64_t s) const {
    if (s >= 3600)
        return SecTcDGM(s);
    if (s < 0)
        s = 0;
    // 125 s splits into 2 and 5 and reads 2m 5s, while 45 s has no minutes and reads 45s.
    const int64_t m = s / 60, sec = s % 60;
    const QString secText = myStr.FormatFloat(QStringLiteral("#0"), double(sec)) + u's';
    if (m == 0)
        return secText;
    return myStr.FormatFloat(QStringLiteral("#0"), double(m)) + QStringLiteral("m ") + secText;
}

QString Tmytime::SecToH(double s) const {
    return myStr.FormatFloat(QStringLiteral("# ##0.00h"), s / 3600.0);
}

float Tmytime::LhToLh(double sec) const {
    return float(sec / 3600.0);
}

namespace {
// Shared by LhToLhStr and LhToLhStrTo so that both give the same text for the same seconds.
const QString kHoursPicture = QStringLiteral("#,##0.00");
}

QString Tmytime::LhToLhStr(double sec) const {
    return myStr.FormatFloat(kHoursPicture, sec / 3600.0);
}

void Tmytime::LhToLhStrTo(QString& out, double sec) const {
    myStr.FormatFloatTo(out, kHoursPicture, sec / 3600.0);
}

QString Tmytime::MiesiacAsString(int nr) const {
    // Months 1 to 12 map to phrases 30 to 41.
    return (nr >= 1 && nr <= 12) ? UtilPhrase(29 + nr) : QString();
}

QString Tmytime::MonthAsStr(int nr) const {
    return MiesiacAsString(nr);
}

QString Tmytime::DayAsStr(int nr) const {
    // Here 1 is Monday and 7 is Sunday, giving phrases 50 to 56. DzienT reaches the same phrases
    // from a week that starts on Sunday.
    return (nr >= 1 && nr <= 7) ? UtilPhrase(49 + nr) : QString();
}

QString Tmytime::DayAsStr(TDateTime dt) const {
    return DayAsStr(plat::DayOfTheWeek(dt));
}

QString Tmytime::DayAsShortStr(int nr) const {
    return (nr >= 1 && nr <= 7) ? UtilPhrase(56 + nr) : QString();
}

QString Tmytime::DayAsShortStr(TDateTime dt) const {
    return DayAsShortStr(plat::DayOfTheWeek(dt));
}

QString Tmytime::DzienT(int d) const {
    if (d == 1)
        return UtilPhrase(56);
    // Monday is 2 here and becomes phrase 50, Saturday is 7 and becomes 55; Sunday, handled above,
    // closes the list at 56.
    if (d >= 2 && d <= 7)
        return UtilPhrase(d + 48);
    return {};
}

QString Tmytime::DateToDzienT(TDateTime d) const {
    return DzienT(plat::DayOfWeek(d));
}

QString Tmytime::DzienTshort(int d) const {
    static const char* const names[7] = {"Nd", "Pn", "Wt", "Śr", "Cz", "Pt", "So"};
    return (d >= 1 && d <= 7) ? QString::fromUtf8(names[d - 1]) : QString();
}

int Tmytime::Dni_w_miesiacu(int mc, int rok) const {
    if (mc < 1 || mc > 12)
        return 0;
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mc == 2 && plat::IsLeapYear(rok))
        return 29;
    return days[mc - 1];
}

TDateTime Tmytime::EncodeDateEnd(int rok, int mc) const {
    if (mc < 1 || mc > 12 || rok < 1)
        return 0;
    // The result is midnight at the start of the month's last day: year 2024, month 2 gives
    // 2024-02-29.
    return plat::EncodeDate(rok, mc, Dni_w_miesiacu(mc, rok));
}

TDateTime Tmytime::RokMcToDate(int rok, int mc) const {
    if (rok < 1 || mc < 1 || mc > 12)
        return 0;
    return plat::EncodeDate(rok, mc, 1);
}

int Tmytime::MonthCount(int year) const {
    const Parts p = Split(Now());
    // The current year counts the months up to and including this one; past and future years both
    // give 12.
    return year == p.y ? p.mo : 12;
}

namespace {
constexpr double kKorekta = 0.99999; // 23:59:59.136 of the last day
}

TDateTimeRange Tmytime::RangeBD(bool korekta) const {
    const TDateTime d = Today();
    // Without korekta both ends are the same midnight. The added part stays below one day, so the
    // end keeps its date.
    return {d, korekta ? d + kKorekta : d};
}

TDateTimeRange Tmytime::RangeBM(bool korekta) const {
    // One reading of the clock supplies both year and month, so the two ends cannot come from
    // different months.
    const Parts p = Split(Now());
    const TDateTime last = plat::EncodeDate(p.y, p.mo, Dni_w_miesiacu(p.mo, p.y));
    return {plat::EncodeDate(p.y, p.mo, 1), korekta ? last + kKorekta : last};
}

TDateTimeRange Tmytime::RangeBR(bool korekta) const {
    const Parts p = Split(Now());
    const TDateTime last = plat::EncodeDate(p.y, 12, 31);
    return {plat::EncodeDate(p.y, 1, 1), korekta ? last + kKorekta : last};
}

int Tmytime::DniOdDo(TDateTime D1, TDateTime d2) const {
    // Counts full 24-hour spans, not changes of date: from 23:00 to 01:00 the next day is 0.
    return plat::Trunc32(d2 - D1);
}

int Tmytime::DniOdDoTeraz(TDateTime D) const {
    return plat::Trunc32(Today() - D);
}

int Tmytime::DniOdTerazDo(TDateTime D) const {
    return plat::Trunc32(D - Today());
}

int64_t Tmytime::SekundOdDo(TDateTime t1, TDateTime t2) const {
    const int64_t ms = Msecs(t2) - Msecs(t1);
    // The order of the arguments does not matter, and a started second is dropped: 1999 ms gives
    // 1.
    return (ms < 0 ? -ms : ms) / 1000;
}

TDateTime Tmytime::ChangeSeconds(TDateTime dt, int sec) const {
    // Seconds out of range leave the date-time as it was; otherwise its milliseconds are kept.
    if (sec < 0 || sec > 59)
        return dt;
    const Parts p = Split(dt);
    return plat::EncodeDateTime(p.y, p.mo, p.d, p.h, p.mi, sec, p.ms);
}

int Tmytime::DayOfWeekYMD(int y, int m, int d) const {
    // 0 matches no weekday, so FreeDayYMD answers false for an impossible date.
    if (!IsValidYMD(y, m, d))
        return 0;
    return plat::DayOfWeek(plat::EncodeDate(y, m, d));
}

int Tmytime::Rok(TDateTime t) const {
    return Split(t).y;
}
int Tmytime::Mies(TDateTime t) const {
    return Split(t).mo;
}
int Tmytime::Dzien(TDateTime t) const {
    return Split(t).d;
}
int Tmytime::Godzina(TDateTime t) const {
    return Split(t).h;
}
int Tmytime::Minuta(TDateTime t) const {
    return Split(t).mi;
}

bool Tmytime::SetSystemTime(int Y, int M, int D, int G, int Mi) const {
    if (!IsValidYMD(Y, M, D) || !plat::IsValidTime(G, Mi, 0))
        return false;
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return false;
    tm cur{};
    localtime_r(&now.tv_sec, &cur);
    tm want{};
    // The tm structure counts years from 1900 and months from 0.
    want.tm_year = Y - 1900;
    want.tm_mon = M - 1;
    want.tm_mday = D;
    want.tm_hour = G;
    want.tm_min = Mi;
    want.tm_sec = cur.tm_sec; // the current seconds and sub-seconds stay
    // A negative value makes mktime work out whether summer time applies on the wanted date.
    want.tm_isdst = -1;
    const time_t t = mktime(&want);
    if (t == time_t(-1))
        return false;
    timespec ts{t, now.tv_nsec};
    // Setting the clock needs a system privilege; without it the call fails and the method returns
    // false.
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

bool Tmytime::FreeDay(TDateTime dt) const {
    const int d = plat::DayOfWeek(dt);
    return d == 1 || d == 7;
}

bool Tmytime::FreeDayYMD(int y, int m, int d) const {
    const int w = DayOfWeekYMD(y, m, d);
    return w == 1 || w == 7;
}

bool Tmytime::GMwZakresie(int G, int M, int OdG, int OdM, int DoG, int DoM) const {
    // Times are compared as minutes of the day, so 6:30 is 390, and both limits belong to the
    // range. The start must not be later than the end: 22:00 to 6:00 would match nothing.
    const int x = G * 60 + M;
    return x >= OdG * 60 + OdM && x <= DoG * 60 + DoM;
}

bool Tmytime::CzasWZakresie(TDateTime t, int OdG, int OdM, int DoG, int DoM) const {
    const Parts p = Split(t);
    // Seconds are ignored, so 14:00:59 is still inside a range that ends at 14:00.
    return GMwZakresie(p.h, p.mi, OdG, OdM, DoG, DoM);
}

bool Tmytime::InRange(TDateTime dt, TDateTime start, TDateTime stop) const {
    // Only the dates count, so the whole of the stop day is in the range.
    const TDateTime d = plat::DateOf(dt);
    return d >= plat::DateOf(start) && d <= plat::DateOf(stop);
}

bool Tmytime::IsToday(TDateTime dt) const {
    return plat::DateOf(dt) == Today();
}
bool Tmytime::IsTomorrow(TDateTime dt) const {
    // Dates without a time are whole numbers, so adding 1 is exact and the comparison with ==
    // holds.
    return plat::DateOf(dt) == Today() + 1;
}
bool Tmytime::IsYesterday(TDateTime dt) const {
    return plat::DateOf(dt) == Today() - 1;
}

bool Tmytime::IsAfterToday(TDateTime dt) const {
    // The limit lies one millisecond before the next midnight, so 23:59:59.999 of today already
    // passes.
    return Msecs(dt) >= Msecs(Today()) + int64_t(plat::kMsPerDay) - 1;
}

bool Tmytime::IsAfterToday(int y, int mc, int d) const {
    return IsValidYMD(y, mc, d) && IsAfterToday(plat::EncodeDate(y, mc, d));
}

bool Tmytime::IsCurrMounth(TDateTime dt) const {
    const Parts p = Split(dt);
    return IsCurrMounth(p.y, p.mo);
}

bool Tmytime::IsCurrMounth(int y, int mc) const {
    const Parts n = Split(Now());
    return y == n.y && mc == n.mo;
}

// Year and month are compared together: a month number alone says nothing across years.
bool Tmytime::IsMouthAfter(int y, int m) const {
    const Parts n = Split(Now());
    // In December 2024, January 2025 passes by its year although its month number is smaller; the
    // current month itself does not pass.
    return n.y < y || (n.y == y && n.mo < m);
}

bool Tmytime::IsValidYMD(int y, int mc, int d) const {
    // Within these limits Four yields exactly four digits for the year.
    return y >= 1 && y <= 9999 && plat::IsValidDate(y, mc, d);
}
