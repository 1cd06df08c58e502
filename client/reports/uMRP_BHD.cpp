/*
 * Gathers one week of station data for a machine group and draws it as a day list, pop-up images
 * and a week chart. set_group picks the machines, SetWeekByDate derives the seven days and the
 * group key, and GetData then reads the week's bars in ReadWeek and has MachineDay turn them into
 * records per machine, day and shift. Slot 0 of the records is the group's total, and segment 0 of
 * a day is its sum of shifts. The drawing methods read these stored records and do no queries.
 * Long reads report through DatStep and DatReady, and data_progress and data_break carry the state
 * between the gathering and its owner.
 */
#include "uMRP_BHD.h"

#include "thbx_d_bmp.h"
#include "thbx_ldict.h"
#include "tmescanvas.h"
#include "tsvgrupa.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBXL_Vgrid.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_G.h"
#include "uMES_SAL.h"
#include "uMES_SAL_DV.h"
#include "uMES_Shift.h"
#include "uMGUI.h"
#include "uMRP_Art.h"
#include "uMRP_tool.h"

#include "platform/clock.h"
#include "platform/rounding.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QScopeGuard>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// The two button looks: kSky marks the chosen day and kSilver the others.
const QString kSky = QStringLiteral("csNeoSky");
const QString kSilver = QStringLiteral("csNeoSilver");

constexpr TColor kWhite = MesRGB(255, 255, 255);
constexpr TColor kDayBack = MesRGB(223, 255, 255);
constexpr TColor kWorkGreen = MesRGB(0, 185, 0);
constexpr TColor kChangeBlue = MesRGB(0, 162, 232);
constexpr TColor kAvailBlue = MesRGB(62, 130, 247);
constexpr TColor kPerfBlue = MesRGB(159, 193, 251);

void Scheme(QPushButton* b, const QString& scheme) {
    SetButtonScheme(b, scheme);
}

// Pads to two digits: 5 becomes 05.
QString Two(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// A figure as text, empty when it is 0.
QString Fig(const char* picture, double v) {
    return v == 0 ? QString() : myStr.MyFormatFloat(QLatin1String(picture), v);
}

// The range is checked before cfg_sv is indexed, so a number of 0 or one above kMaxSlots gives an
// empty name.
QString MachineName(int m) {
    return m >= 1 && m <= kMaxSlots ? cfg_sv[size_t(m)].nazwa : QString();
}

// Shares of the status times in whole percent.
Tstatus_pr_array Shares(const int32_t* times, int n, int64_t suma) {
    // The result starts at zero, and a sum of 0 returns it so, which avoids a division by zero.
    Tstatus_pr_array a{};
    if (suma <= 0)
        return a;
    // The shares are rounded one by one and need not add up to 100: three equal times give 33 + 33
    // + 33 = 99.
    for (int k = 0; k < n && k < int(a.size()); ++k)
        a[size_t(k)] = plat::Round32(double(times[k]) * 100.0 / double(suma));
    return a;
}

// Day p of the week takes text 56 + p as its name, so p = 1 reads text 57.
QString DayLabel(int day, int month, int p) {
    return Two(day) + u'-' + Two(month) + QStringLiteral("  [") + slang(56 + p) + u']';
}

} // namespace

// Picks the colour and bar height of one hour. The first matching test wins, so the order of the
// tests is their rank: with s[5] = 700 and s[6] = 2800 the hour is pale red at height 15, although
// s[6] is the larger. An hour without bars (rc = 0) is yellow; one with bars but no sum above its
// threshold falls through to grey. DrawDayListSEGMENT uses the level as a height in pixels.
TMRP_HourClass MRP_HourClass(int rc, const std::array<int32_t, 11>& s) {
    if (rc == 0)
        return {MesRGB(255, 255, 0), 8};
    if (s[5] > 600)
        return {s[5] > 3500 ? MesRGB(255, 0, 0) : MesRGB(255, 100, 100), 15};
    if (s[4] > 600)
        return {MesRGB(0, 128, 128), 15};
    if (s[2] > 600)
        return {MesRGB(0, 0, 255), 15};
    if (s[3] > 600)
        return {MesRGB(255, 0, 255), 15};
    if (s[0] > 600)
        return {MesRGB(192, 192, 192), 8};
    if (s[1] > 600)
        return {MesRGB(128, 0, 0), 10};
    if (s[6] > 60)
        return {s[6] > 3500 ? MesRGB(181, 230, 29) : MesRGB(0, 204, 0), 24};
    return {MesRGB(128, 128, 128), 8};
}

// hd computes the shift records and hd2 serves the lists of operators and orders. hdb keeps a
// pointer to hd2, so hd2 has to stay at its address as long as hdb is used.
TMRP_Board_HD::TMRP_Board_HD() : data(std::make_unique<TData>()), hd(true), hd2(false) {
    hdb.hd = &hd2;
    nr_btn = 1;
}

TMRP_Board_HD::~TMRP_Board_HD() = default;

// Slots count from 1, the vector from 0. A slot outside the list gives 0, which the callers take
// as no machine.
int TMRP_Board_HD::Member(int i) const {
    return i >= 1 && i <= int(members.size()) ? members[size_t(i - 1)] : 0;
}

// Does not touch gkey, which GetData_operators and GetTask filter by; SetWeekByDate has to follow
// so that the key matches the new members.
void TMRP_Board_HD::set_group(int nr) {
    grupa_nr = nr;
    // Members by their place in the list: a gap in the member slots leaves none out of the
    // walks over 1..maszyn_w_grupie.
    members = SVGrupa.GetMembersByNr(nr);
    // The record arrays have room for kSlots machines, so a longer group is cut here before the
    // count is taken.
    members.resize(std::min(members.size(), size_t(kSlots)));
    maszyn_w_grupie = int(members.size());
}

// A calendar without a shift length counts as one of 8 hours.
int TMRP_Board_HD::ShiftHours() {
    return mes_shift.def.ile_godzin > 0 ? mes_shift.def.ile_godzin : 8;
}

// Sets up the whole week that holds dt: the group key, the seven dates, the time range and the day
// buttons. It returns the heading text. The local members hides the field of the same name, while
// Member(i) still reads the field; slot 0 gives 0 there and is skipped.
QString TMRP_Board_HD::SetWeekByDate(TDateTime dt) {
    std::vector<int> members;
    for (int i = 0; i <= kSlots; ++i)
        if (const int m = Member(i))
            members.push_back(m);
    gkey = TSVGrupa::JoinKey(members);

    const QDate day = plat::ToQDate(std::floor(dt));
    // dayOfWeek is 1 for Monday, so a Thursday (4) goes back 3 days.
    const QDate monday = day.addDays(1 - day.dayOfWeek());
    rok = uint16_t(monday.year());
    mc = uint16_t(monday.month());
    firstday = uint16_t(monday.day());
    const int week = day.weekNumber();
    const QString text = slang(25) + QStringLiteral(": ") + QString::number(week) +
                         QStringLiteral("  ") + slang(23) + QStringLiteral(": ") +
                         QString::number(rok) + QStringLiteral("  ") + slang(24) +
                         QStringLiteral(": ") + QString::number(mc) + QStringLiteral("  ") +
                         slang(663) + QStringLiteral(": ") + Two(firstday);
    // The cursor walks the seven days; afterwards mc and firstday name the day after the week.
    int y = rok;
    // Month ends are stepped over by hand, with the year in the local y. From Monday 29 December
    // day 4 becomes 1 January of y + 1, while rok keeps the year of the Monday.
    for (int p = 1; p <= kDays; ++p) {
        kolejnedni[size_t(p)] = firstday;
        kolejnemc[size_t(p)] = mc;
        kolejnedaty[size_t(p)] = plat::FromQDate(QDate(y, mc, firstday));
        // Days after today are marked unusable; their buttons are disabled below and they are not
        // counted in max_day.
        dni_use[size_t(p)] = !myTime.IsAfterToday(kolejnedaty[size_t(p)]);
        ++firstday;
        if (firstday > myTime.Dni_w_miesiacu(mc, y)) {
            firstday = 1;
            ++mc;
            if (mc > 12) {
                mc = 1;
                ++y;
            }
        }
    }
    const QDate d1 = plat::ToQDate(kolejnedaty[1]);
    const QDate d7 = plat::ToQDate(kolejnedaty[7]);
    week_first_time = mes_shift.shift_start_dt(d1.year(), d1.month(), d1.day(), 1, true);
    // The calendar's last shift of day 7 (the two-shift calendar has no third).
    const int last = std::max<int>(1, std::min<int>(3, mes_shift.def.ile_zmian));
    // The range ends with the last shift of day 7, which may run into the following Monday.
    week_last_time = mes_shift.shift_stop_dt(d7.year(), d7.month(), d7.day(), last, false);
    week_range_html = QStringLiteral("Start:<ind=\"40\">") + myTime.AsStr(week_first_time, 4) +
                      QStringLiteral("<br>Stop:<ind=\"40\">") + myTime.AsStr(week_last_time, 4);

    if (QPushButton* b = xia[0])
        b->setText(QString::number(week));
    // The days after today lie at the end of the week, so the count is also the number of the last
    // usable day. On a Wednesday of the current week it is 3; for a week still to come it is 0 and
    // GetData reads no bars.
    max_day = 0;
    for (int p = 1; p <= kDays; ++p) {
        if (dni_use[size_t(p)])
            ++max_day;
        if (QPushButton* b = xia[size_t(p)]) {
            b->setText(DayLabel(kolejnedni[size_t(p)], kolejnemc[size_t(p)], p));
            b->setEnabled(dni_use[size_t(p)]);
            Scheme(b, kSilver);
        }
    }
    // A new week starts with day 1 chosen, whichever day was chosen before.
    nr_btn = 1;
    Scheme(xia[1], kSky);
    return text;
}

// Stores the index as Tag, where 0 is the week button and 1 to 7 are the days. The button is the
// context object, so its connection ends with it; the handler uses this board, which must still
// exist when a click comes. A second call would connect the buttons again and handle a click
// twice.
void TMRP_Board_HD::BindButton() {
    for (int i = 0; i < int(xia.size()); ++i) {
        QPushButton* b = xia[size_t(i)];
        if (!b)
            continue;
        b->setProperty("Tag", i);
        QObject::connect(b, &QPushButton::clicked, b, [this, b] { ButtonClick(b); });
    }
}

void TMRP_Board_HD::ButtonClick(QPushButton* b) {
    for (int p = 1; p <= kDays; ++p)
        Scheme(xia[size_t(p)], kSilver);
    // Tag 0, from the week button or a null b, leaves nr_btn alone, so the day chosen before is
    // highlighted again. onBtn is called in either case and can tell the buttons apart itself.
    const int tag = b ? b->property("Tag").toInt() : 0;
    if (tag > 0 && tag <= kDays)
        nr_btn = tag;
    Scheme(xia[size_t(nr_btn)], kSky);
    if (onBtn)
        onBtn(b);
}

// Finds the calendar place of hour k in shift s of day p. The day returned is the day of the
// month, which indexes TD; a week is shorter than a month, so its days cannot share a number.
// Callers skip the hour when the result is false.
bool TMRP_Board_HD::HourCell(int p, int s, int k, int& day, int& hour) const {
    if (p < 1 || p > kDays || s < 1 || s > 3)
        return false;
    QDate date = plat::ToQDate(kolejnedaty[size_t(p)]);
    hour = mes_shift.def.hstart[size_t(s)] + k;
    // Hours past midnight move to the next date: a shift starting at 22 has its hour k = 3 at 25,
    // that is 1 o'clock a day later.
    while (hour >= 24) {
        hour -= 24;
        date = date.addDays(1);
    }
    day = date.day();
    return date.isValid() && day <= kMonthDays && hour <= kHours;
}

// An event belongs to the shift if machine and shift number agree and its day and hour equal one
// of the shift's hours. Going by those hours places an event after midnight in the night shift of
// the day before.
bool TMRP_Board_HD::EventInShift(const TMRP_Board_ev_rec& e, int nrsv, int p, int s) const {
    if (e.nrsv != nrsv || e.zr != s || s < 1 || s > 3)
        return false;
    for (int k = 0; k < ShiftHours(); ++k) {
        int d = 0;
        int h = 0;
        if (HourCell(p, s, k, d, h) && d == e.d && h == e.h)
            return true;
    }
    return false;
}

// Writes the complete record, so the colour and the level cannot drift from the sums they come
// from. The piece counts are rounded to whole numbers here; the fractions stay in the sums of the
// caller.
void TMRP_Board_HD::FillHour(TMRP_Board_hour_rec& r, int rc, const std::array<int32_t, 11>& s,
                             int cykl, double pr, double brak) {
    r.rc = rc;
    r.s = s;
    r.cykl = cykl;
    r.pr = plat::Round32(pr);
    r.brak = plat::Round32(brak);
    const TMRP_HourClass c = MRP_HourClass(rc, s);
    r.color = c.color;
    r.level = c.level;
}

// Follows the same hour rule as HourCell but returns the full date, which the week's sums are
// keyed by. With a start of 22 and k = 4 it gives hour 2 of the next day. It does not check p and
// s; callers pass a day of 1 to 7 and a shift of 1 to 3.
QDate TMRP_Board_HD::CellDate(int p, int s, int k, int& hour) const {
    const int h = mes_shift.def.hstart[size_t(s)] + k;
    hour = h % 24;
    return plat::ToQDate(kolejnedaty[size_t(p)]).addDays(h / 24);
}

// Looks up the sums of one shift window, w = (day - 1) * 3 + (shift - 1). The binary search needs
// week_.machines sorted, as ReadWeek leaves it; searching for (nrsv, 0) finds the first pair of
// that machine, since the indexes start at 0. The pointer leads into week_ and is valid until
// ReadWeek fills it anew or GetData drops it.
THDCounters* TMRP_Board_HD::ShiftSums(int nrsv, int w) {
    const auto& ms = week_.machines;
    const auto at = std::lower_bound(ms.begin(), ms.end(), std::make_pair(nrsv, 0));
    if (at == ms.end() || at->first != nrsv || w < 0 || w >= kWindows)
        return nullptr;
    return &week_.shifts[size_t(at->second * kWindows + w)];
}

TMRP_Board_HD::THourSums* TMRP_Board_HD::HourSums(int nrsv, const QDate& date, int hour) {
    const auto& ms = week_.machines;
    const auto at = std::lower_bound(ms.begin(), ms.end(), std::make_pair(nrsv, 0));
    // Days count from the week's Monday. kCellDays bounds the dates that are kept; a date before
    // Monday or beyond the bound gives null, and ReadWeek then ignores the bar for the hourly
    // sums.
    const int64_t day = date.toJulianDay() - week_.first.toJulianDay();
    if (at == ms.end() || at->first != nrsv || day < 0 || day >= kCellDays || hour < 0 ||
        hour >= kHours)
        return nullptr;
    return &week_.hours[size_t((at->second * kCellDays + day) * kHours + hour)];
}

// Fills the hour records of one shift from the sums of ReadWeek without a query of its own. The
// place in TD comes from HourCell and the key of the sums from CellDate; both are worked out from
// the same p, s and k.
void TMRP_Board_HD::HourPicture(int slot, int m, int p, int s) {
    for (int k = 0; k < 8; ++k) {
        int day = 0;
        int hour = 0;
        if (!HourCell(p, s, k, day, hour))
            continue;
        int h = 0;
        const QDate date = CellDate(p, s, k, h);
        TMRP_Board_hour_rec& r = TD(slot, day, hour);
        // Cleared first, as TD may still hold the hour of a week shown earlier.
        r = TMRP_Board_hour_rec{};
        // An hour without bars is an empty sum: no rows, nothing produced. The sums are taken
        // as the hour's statement gave them, whole numbers as integers.
        const THourSums* found = HourSums(m, date, hour);
        const THourSums sums = found ? *found : THourSums{};
        const auto i32 = [](int64_t v) { return TFIBValue(QVariant(qlonglong(v))).AsInteger(); };
        std::array<int32_t, 11> sec{};
        for (size_t c = 0; c < sec.size(); ++c)
            sec[c] = i32(sums.s[c]);
        FillHour(r, i32(sums.rc), sec, i32(sums.cykl), sums.pr, sums.brak);
    }
}

// Reads the bars of the whole group for the week and adds them up per shift window and per clock
// hour into week_. One statement serves both kinds of sums; a second finds hours with bars outside
// its time range, and those hours are read again singly. Doing this once for the group spares a
// query per machine, shift and hour in MachineDay. The arrays are sized and zeroed before the
// early return, so the lookups work even when nothing is read.
void TMRP_Board_HD::ReadWeek(int shifts) {
    // Only numbers the program writes reach the text: the members' machine numbers.
    QStringList list;
    week_.machines.clear();
    for (int i = 1; i <= maszyn_w_grupie; ++i)
        if (const int m = Member(i)) {
            list << QString::number(m);
            week_.machines.emplace_back(m, int(week_.machines.size()));
        }
    // ShiftSums and HourSums search by halves and need this order. The index stored with a machine
    // keeps its place in the arrays, whatever the sorting does.
    std::sort(week_.machines.begin(), week_.machines.end());
    week_.first = plat::ToQDate(kolejnedaty[1]);
    week_.shifts.assign(week_.machines.size() * kWindows, THDCounters{});
    week_.hours.assign(week_.machines.size() * kCellDays * kHours, THourSums{});
    if (list.isEmpty() || shifts < 1 || max_day < 1)
        return;
    const QString in = QStringLiteral("d.sv in (") + list.join(u',') + u')';
    const QString barsPlan = hd.MachineBarsPlan(QStringLiteral("d"));
    const QString hourPlan =
        hd.MachineBarsPlan(QStringLiteral("d"), QStringLiteral("SV_BDATA_SV_HOUR"));
    // The bars come in the order the statement of one machine reads them (ascending record, no
    // sort) and are added up here in that order: the sums, fractions included, are exactly
    // those of the former statement a machine and shift or hour, which a grouping statement's
    // sort would not keep.

    // The summaries: the week's bars of the members, each with the shift window it lies in
    // (from the shift's start less 2 minutes to its end, the shift's own bars; a shift's
    // windows of two days never meet), compared by the database as the summary compares them.
    QStringList cases;
    TFIBStatement::TNamedValues values;
    TDateTime first = 0;
    TDateTime last = 0;
    for (int d = 1; d <= max_day; ++d) {
        const QDate date = plat::ToQDate(kolejnedaty[size_t(d)]);
        for (int s = 1; s <= shifts; ++s) {
            // MachineDay computes the same number when it asks for the sums, so both must change
            // together. Day 2, shift 3 is window 5, with the parameters b5 and e5.
            const int w = (d - 1) * 3 + (s - 1);
            const QString b = QStringLiteral("b") + QString::number(w);
            const QString e = QStringLiteral("e") + QString::number(w);
            cases << QStringLiteral("when d.tshift = ") + QString::number(s) +
                         QStringLiteral(" and d.tbegin >= :") + b +
                         QStringLiteral(" and d.tbegin <= :") + e +
                         QStringLiteral(" and d.tend <= :") + e + QStringLiteral(" then ") +
                         QString::number(w);
            const TDateTime from =
                mes_shift.shift_start_dt(date.year(), date.month(), date.day(), s, true);
            const TDateTime to =
                mes_shift.shift_stop_dt(date.year(), date.month(), date.day(), s, false);
            // The first window sets both ends; taking the minimum with the initial 0 would leave
            // first at 0.
            first = cases.size() == 1 ? from : std::min(first, from);
            last = cases.size() == 1 ? to : std::max(last, to);
            values.emplace_back(b, FIB_ToTimestamp(from));
            values.emplace_back(e, FIB_ToTimestamp(to));
        }
    }
    // The outer range goes by the begin of a bar from the earliest start to the latest end of the
    // windows. A bar inside it that fits no window gets a null wn from the case, and still counts
    // for its hour.
    values.emplace_back(QStringLiteral("wfirst"), FIB_ToTimestamp(first));
    values.emplace_back(QStringLiteral("wlast"), FIB_ToTimestamp(last));
    // The same bars add up the hourly pictures of the cells by their hour keys.
    {
        // Fields 0 to 5 are the window, the machine and the four hour keys, and the bar's columns
        // follow from 6. AddBar below is given that 6, so a column added in front moves it.
        TpFIBQuery& q = Run(TFIBStatement::Named(
            QStringLiteral("select case ") + cases.join(u' ') +
                QStringLiteral(" end as wn, d.sv, d.tyr, d.tmc, d.tdy, d.thr, ") +
                TMRP_HD::BarColumns(true, QStringLiteral("d")) +
                QStringLiteral(" from sv_bdata d where ") + in +
                QStringLiteral(" and d.tbegin >= :wfirst and d.tbegin <= :wlast ") + barsPlan,
            values));
        // The hourly picture's columns among the bar's: ci2, s0..s10, cd0, cds0.
        std::array<int, 14> hourColumns{};
        // The positions are looked up once before the loop, so rows are read by number and not by
        // name.
        hourColumns[0] = q.FieldIndex(QStringLiteral("CI2"));
        for (int c = 0; c <= 10; ++c)
            hourColumns[size_t(1 + c)] = q.FieldIndex(QStringLiteral("S") + QString::number(c));
        hourColumns[12] = q.FieldIndex(QStringLiteral("CD0"));
        hourColumns[13] = q.FieldIndex(QStringLiteral("CDS0"));
        const auto column = [&q](int c) { return q.Fields(c); };
        for (q.First(); !q.Eof(); q.Next()) {
            const int sv = q.Fields(1).AsInteger();
            // A null window means the bar lies in none of the shift windows; it is left out of the
            // shift sums.
            if (!q.Fields(0).IsNull())
                if (THDCounters* sums = ShiftSums(sv, q.Fields(0).AsInteger()))
                    TMRP_HD::AddBar(true, column, 6, *sums);
            const QDate date(q.Fields(2).AsInteger(), q.Fields(3).AsInteger(),
                             q.Fields(4).AsInteger());
            // An hour key with no valid date, or with a date or hour outside the table, gives null
            // and ends the work on this bar. Its shift sum has been taken by then.
            THourSums* h = date.isValid() ? HourSums(sv, date, q.Fields(5).AsInteger()) : nullptr;
            if (!h)
                continue;
            ++h->rc;
            // A sum leaves out what is null.
            const auto add = [&q](int c, auto& to) {
                const TFIBValue v = q.Fields(c);
                if (v.IsNull())
                    return;
                // The type of the target decides how the field is read: the double sums pr and
                // brak keep their fractions, the others add as 64-bit integers.
                if constexpr (std::is_same_v<std::remove_reference_t<decltype(to)>, double>)
                    to += v.AsFloat();
                else
                    to += v.AsInt64();
            };
            add(hourColumns[0], h->cykl);
            for (size_t c = 0; c <= 10; ++c)
                add(hourColumns[1 + c], h->s[c]);
            add(hourColumns[12], h->pr);
            add(hourColumns[13], h->brak);
        }
    }

    // The hours' keys may name a bar the week's begin range does not hold (one begun outside
    // the week, or without a begin): the cells' hours, a term a calendar day (the hour keys hold
    // year, month and day apart, so a week across a month's end needs a term a month at
    // least), are asked for such bars, and an hour that has one is read whole by its own
    // statement, as the hourly picture always read it.
    struct TDay {
        // first and last start beyond both ends of the day, so the first hour found replaces them
        // through min and max.
        QDate date;
        int first = 24;
        int last = -1;
    };
    std::vector<TDay> days;
    // Collects the calendar days the cells touch, with the lowest and highest hour needed on each.
    // For seven days with shifts starting at 6, 14 and 22 the Monday spans 6 to 23, the next six
    // days 0 to 23, and the Monday after 0 to 5.
    for (int p = 1; p <= max_day; ++p)
        for (int s = 1; s <= shifts; ++s)
            for (int k = 0; k < 8; ++k) {
                int hour = 0;
                const QDate date = CellDate(p, s, k, hour);
                auto it = std::find_if(days.begin(), days.end(),
                                       [&](const TDay& t) { return t.date == date; });
                if (it == days.end())
                    it = days.insert(days.end(), TDay{date});
                it->first = std::min(it->first, hour);
                it->last = std::max(it->last, hour);
            }
    QStringList parts;
    values.clear();
    values.emplace_back(QStringLiteral("wfirst"), FIB_ToTimestamp(first));
    values.emplace_back(QStringLiteral("wlast"), FIB_ToTimestamp(last));
    for (size_t t = 0; t < days.size(); ++t) {
        // The number of the day ends its parameter names, so day 0 uses y0, m0, d0, a0 and z0.
        // wfirst and wlast are shared by the terms of the union.
        const QString n = QString::number(t);
        parts << QStringLiteral("select d.sv, d.tyr, d.tmc, d.tdy, d.thr from sv_bdata d where ") +
                     in + QStringLiteral(" and d.tyr = :y") + n +
                     QStringLiteral(" and d.tmc = :m") + n + QStringLiteral(" and d.tdy = :d") + n +
                     QStringLiteral(" and d.thr >= :a") + n + QStringLiteral(" and d.thr <= :z") +
                     n +
                     QStringLiteral(" and (d.tbegin is null or d.tbegin < :wfirst or d.tbegin > "
                                    ":wlast) ") +
                     hourPlan;
        values.emplace_back(QStringLiteral("y") + n, days[t].date.year());
        values.emplace_back(QStringLiteral("m") + n, days[t].date.month());
        values.emplace_back(QStringLiteral("d") + n, days[t].date.day());
        values.emplace_back(QStringLiteral("a") + n, days[t].first);
        values.emplace_back(QStringLiteral("z") + n, days[t].last);
    }
    struct THour {
        int sv;
        QDate date;
        int hour;
        bool operator==(const THour&) const = default;
    };
    // An hour can come back once for each stray bar; the list keeps it once, so it is read again
    // once.
    std::vector<THour> apart;
    {
        TpFIBQuery& q =
            Run(TFIBStatement::Named(parts.join(QStringLiteral("\nunion all\n")), values));
        // The hours are gathered completely before the next step, because Run hands out a single
        // query object and HourStatement would replace the result being walked here.
        for (q.First(); !q.Eof(); q.Next()) {
            const THour h{
                q.Fields(0).AsInteger(),
                QDate(q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), q.Fields(3).AsInteger()),
                q.Fields(4).AsInteger()};
            if (h.date.isValid() && std::find(apart.begin(), apart.end(), h) == apart.end())
                apart.push_back(h);
        }
    }
    // The new sums replace the old ones instead of being added. The hour's own statement reads
    // stray and regular bars together, and adding would count the regular ones twice.
    for (const THour& h : apart)
        if (THourSums* sums = HourSums(h.sv, h.date, h.hour))
            *sums = HourStatement(h.sv, h.date, h.hour);
}

// Sums one clock hour of one machine by its hour keys alone, without a limit on the begin time.
// That is why it finds the bars that the week's range leaves out.
TMRP_Board_HD::THourSums TMRP_Board_HD::HourStatement(int nrsv, const QDate& date, int hour) {
    static const QString kSql =
        QStringList{
            QStringLiteral("select count(d.id) as rc, sum( d.ci2) as cykl , sum( d.s0) as s0, sum( "
                           "d.s1) as s1, sum( d.s2) as s2, sum( d.s3) as s3, sum( d.s4) as s4,"),
            QStringLiteral(" sum( d.s5) as s5, sum( d.s6) as s6, sum( d.s7) as s7, sum( d.s8) as "
                           "s8,sum( d.s9) as s9, sum( d.s10) as s10,"),
            QStringLiteral("sum( d.cd0) as pr,  sum( d.cds0)as brak"),
            QStringLiteral(" from sv_bdata d  where  d.sv=:nrsv   and d.tyr=:tyear  and  d.tmc = "
                           ":tmc  and d.tdy = :nd and  d.thr = :nh")}
            .join(u'\n');
    TpFIBQuery& q = Run(TFIBStatement::Named(kSql, {{QStringLiteral("nrsv"), nrsv},
                                                    {QStringLiteral("tyear"), date.year()},
                                                    {QStringLiteral("tmc"), date.month()},
                                                    {QStringLiteral("nd"), date.day()},
                                                    {QStringLiteral("nh"), hour}}));
    // Stays at its default values if the statement gives no row.
    THourSums h;
    q.First();
    if (q.Eof())
        return h;
    h.rc = q.FieldByName(QStringLiteral("rc")).AsInt64();
    h.cykl = q.FieldByName(QStringLiteral("cykl")).AsInt64();
    for (int c = 0; c <= 10; ++c)
        h.s[size_t(c)] = q.FieldByName(QStringLiteral("s") + QString::number(c)).AsInt64();
    h.pr = q.FieldByName(QStringLiteral("pr")).AsFloat();
    h.brak = q.FieldByName(QStringLiteral("brak")).AsFloat();
    return h;
}

// Executes a statement on the board's own query and returns that query positioned by its result.
// The reference is to one shared object: the next Run discards the rows, so a caller has to finish
// with them first. A missing database and a failed statement both throw EMRP_DBError, so callers
// do not test for errors.
TpFIBQuery& TMRP_Board_HD::Run(const TFIBStatement& st) {
    TpFIBDatabase* db = HBX.DB ? HBX.DB->BaseDataBase : nullptr;
    if (!db)
        throw EMRP_DBError("no main database");
    // The query and its transaction are kept between calls and rebuilt when the main database
    // object changes. The old query is dropped before its transaction, so it does not point to a
    // destroyed one.
    if (!q_ || qdb_ != db) {
        q_.reset();
        tr_ = std::make_unique<TpFIBTransaction>();
        tr_->SetDefaultDatabase(db);
        q_ = std::make_unique<TpFIBQuery>();
        q_->Database = db;
        q_->SetTransaction(tr_.get());
        qdb_ = db;
    }
    const TFIBError e = FIB_Execute(q_.get(), st);
    if (!e.IsEmpty())
        throw EMRP_DBError(e.text.toStdString());
    return *q_;
}

// Builds the records of machine m for day d: one per shift in segments 1 to 3 and their sum in
// segment 0. It expects ReadWeek to have filled week_ for the current week, since both the hourly
// picture and the shift sums come from there.
void TMRP_Board_HD::MachineDay(int slot, int m, int d) {
    const QDate date = plat::ToQDate(kolejnedaty[size_t(d)]);
    const int shifts = std::min<int>(3, mes_shift.def.ile_zmian);
    for (int s = 1; s <= shifts; ++s) {
        HourPicture(slot, m, d, s);
        // hd is used again for shift after shift, so the request is reset before the new one is
        // filled in.
        hd.RQ = TRQuest{};
        hd.RQ.nrsv = m;
        hd.RQ.use_sr = false;
        hd.OEE_Podstawa();
        hd.RQ.time_start = mes_shift.shift_start_dt(date.year(), date.month(), date.day(), s, true);
        hd.RQ.time_stop = mes_shift.shift_stop_dt(date.year(), date.month(), date.day(), s, false);
        hd.RQ.shift_correct = uint8_t(s);
        hd.RQ.use_cv = TMRP_tool::use_cv(m);
        hd.RQ.use_cv_w = TMRP_tool::use_cv_w(m);
        // The window's sums as the week's statement read them; no bars, no sums.
        const THDCounters* sums = ShiftSums(m, (d - 1) * 3 + (s - 1));
        // SetSummary is called even without sums: empty counters overwrite the results of the
        // shift before, which would otherwise be copied into this record.
        hd.SetSummary(sums ? *sums : THDCounters{});

        TMRP_Board_seg_rec& r = DAT(slot, d, s);
        r.nrsv = m;
        r.cykle = hd.cc.Cykl.cykle;
        r.produkt = hd.cc.PB.produkt;
        r.braki = hd.cc.PB.braki;
        r.brakiP = hd.cc.PB.brakiP;
        r.kwh = float(hd.cc.PB.kwh);
        r.kg = float(hd.cc.PB.material_kg);
        r.suma = 0;
        // The times are wider in the engine than in the record, so they are held between 0 and
        // INT32_MAX; a plain conversion could wrap to a negative time.
        for (int k = 0; k <= 12; ++k)
            r.times[size_t(k)] =
                int32_t(std::clamp<int64_t>(hd.cc.STData.times[size_t(k)], 0, INT32_MAX));
        // suma covers the classes 0 to 10, the same eleven that Shares is given. The times 11 and
        // 12 are stored but do not enter it.
        for (int k = 0; k <= 10; ++k) {
            r.counts[size_t(k)] = hd.cc.STData.counts[size_t(k)];
            r.suma += r.times[size_t(k)];
        }
        r.cop = hd.oee.COP.Procent;
        r.oeed = hd.oee.D.Procent;
        r.oeew = hd.oee.W.Procent;
        r.oeej = hd.oee.J.Procent;
        r.oee = hd.oee.OEE.AsSingle;
        r.teep = hd.oee.OEE.TotalAsSingle;
        r.mttr = float(hd.oee.UR.MTTR);
        r.mtbf = float(hd.oee.UR.MTBF);
        // Reports progress once per machine and day, after its first shift.
        if (s == 1) {
            step_text = QStringLiteral("SV:%1 / %2 D: %3").arg(slot).arg(maszyn_w_grupie).arg(d);
            if (DatStep)
                DatStep();
        }
    }
    TMRP_Board_seg_rec& day = DAT(slot, d, 0);
    day = TMRP_Board_seg_rec{};
    day.nrsv = m;
    for (int s = 1; s <= 3; ++s) {
        const TMRP_Board_seg_rec& r = DAT(slot, d, s);
        AddSeg(day, r, false);
        // AddSeg does not carry kwh and kg, so they are added here.
        day.kwh += r.kwh;
        day.kg += r.kg;
    }
    // The day's figures are the plain mean of the three shift records, not weighted by time or
    // output: 60, 75 and 90 give 75. The pointer to member lets one lambda serve the eight fields.
    auto mean = [&](float TMRP_Board_seg_rec::*f) {
        day.*f = (DAT(slot, d, 1).*f + DAT(slot, d, 2).*f + DAT(slot, d, 3).*f) / 3.0f;
    };
    for (auto f : {&TMRP_Board_seg_rec::cop, &TMRP_Board_seg_rec::oeed, &TMRP_Board_seg_rec::oeew,
                   &TMRP_Board_seg_rec::oeej, &TMRP_Board_seg_rec::oee, &TMRP_Board_seg_rec::teep,
                   &TMRP_Board_seg_rec::mttr, &TMRP_Board_seg_rec::mtbf})
        mean(f);
}

// Adds one record to another. With kpis the percentages are added as they are, so 70 and 80 become
// 150, and the reader has to divide by the number of machines, as KpiDiv does. MachineDay passes
// false because it takes a mean of its own.
void TMRP_Board_HD::AddSeg(TMRP_Board_seg_rec& to, const TMRP_Board_seg_rec& from, bool kpis) {
    to.cykle += from.cykle;
    to.produkt += from.produkt;
    to.braki += from.braki;
    to.suma += from.suma;
    for (int k = 0; k <= 10; ++k) {
        to.times[size_t(k)] += from.times[size_t(k)];
        to.counts[size_t(k)] += from.counts[size_t(k)];
    }
    if (kpis) {
        to.cop += from.cop;
        to.oeed += from.oeed;
        to.oeew += from.oeew;
        to.oeej += from.oeej;
        to.oee += from.oee;
        to.teep += from.teep;
        to.mttr += from.mttr;
        to.mtbf += from.mtbf;
    }
    // The scrap share cannot be added; it is worked out anew from the summed counts, so a record
    // with more pieces weighs more.
    to.brakiP = myMath.procent(double(to.produkt), double(to.braki));
}

// Adds the machines into slot 0. It relies on GetData having cleared the records; a second run
// over the same data would double the totals.
void TMRP_Board_HD::Total() {
    for (int i = 1; i <= maszyn_w_grupie; ++i)
        for (int d = 1; d <= kDays; ++d)
            for (int s = 0; s <= 4; ++s)
                AddSeg(DAT(0, d, s), DAT(i, d, s), true);
}

// Gathers the week and returns false if it was broken off. The records are cleared first, so slots
// and days that are not read stay empty. While it runs data_progress is set, and the day list
// draws a waiting text in place of figures. An error from the database leaves through both guards.
bool TMRP_Board_HD::GetData() {
    for (auto& slot : data->DAT)
        for (auto& day : slot)
            day.fill(TMRP_Board_seg_rec{});
    data_progress = true;
    // An error ends the gathering as a completed one would: no waiting text is left behind.
    auto guard = qScopeGuard([this] { data_progress = false; });
    // The week's rows are kept while the machines are walked, not after.
    const auto release = qScopeGuard([this] { week_ = TWeekRows{}; });
    // Read before the loop, because MachineDay for the slots below takes its sums from week_.
    ReadWeek(std::min<int>(3, mes_shift.def.ile_zmian));
    for (int i = 1; i <= kSlots; ++i) {
        // The break request is looked at between machines, so the machine in hand is finished
        // first. It is taken back here, ready for the next run. Dismissing the guard leaves
        // data_progress set, and the day list goes on showing the waiting text instead of a
        // half-filled week.
        if (data_break) {
            data_break = false;
            step_text = QStringLiteral("C");
            guard.dismiss();
            if (DatStep)
                DatStep();
            return false;
        }
        if (const int m = Member(i))
            for (int d = 1; d <= max_day; ++d)
                MachineDay(i, m, d);
    }
    // Runs after the last machine, as it adds up what MachineDay stored.
    Total();
    guard.dismiss();
    // Cleared before DatReady, so that a repaint from the handler already draws the figures.
    data_progress = false;
    if (DatReady)
        DatReady();
    return true;
}

// Fills the hour records of a slot from the HD_TREND_MC procedure for the year and month in rok
// and mc. Unlike HourPicture it covers a month in one read and replaces what the slot held.
void TMRP_Board_HD::GetDataHour(int slot, int nrsv) {
    if (slot < 0 || slot > kSlots)
        return;
    // FillHour would give an hour without bars the yellow of rc = 0. White and level 0 replace it,
    // so hours the procedure does not return draw no bar height.
    for (auto& day : data->TD[size_t(slot)])
        for (TMRP_Board_hour_rec& r : day)
            FillHour(r, 0, {}, 0, 0, 0), r.color = kWhite, r.level = 0;
    TpFIBQuery& q = Run({QStringLiteral("select * from HD_TREND_MC(:sv,:year,:mc, :smc)"),
                         {nrsv, int(rok), int(mc), 0}});
    // Paint and timers go on after a month's read.
    TFIBReportRead::ProcessEvents(QEventLoop::ExcludeUserInputEvents);
    for (q.First(); !q.Eof(); q.Next()) {
        const int d = q.FieldByName(QStringLiteral("od")).AsInteger();
        const int h = q.FieldByName(QStringLiteral("oh")).AsInteger();
        // Day and hour index TD directly, so a row outside its bounds is skipped.
        if (d < 0 || d > kMonthDays || h < 0 || h > kHours)
            continue;
        std::array<int32_t, 11> s{};
        for (int c = 0; c <= 10; ++c)
            s[size_t(c)] = q.FieldByName(QStringLiteral("s") + QString::number(c)).AsInteger();
        FillHour(TD(slot, d, h), q.FieldByName(QStringLiteral("rc")).AsInteger(), s,
                 q.FieldByName(QStringLiteral("d_c")).AsInteger(),
                 q.FieldByName(QStringLiteral("product")).AsFloat(),
                 q.FieldByName(QStringLiteral("braki")).AsFloat());
    }
}

// Runs the operators' summary for the whole group over the week set by SetWeekByDate. The times
// stay in hd2.RQ, where GetTask takes its own range from. Without a grid the results are computed
// all the same.
void TMRP_Board_HD::GetData_operators(QTableWidget* sg) {
    hd2.RQ.nrsv = 0;
    hd2.RQ.as_group = true;
    hd2.RQ.group_key = gkey;
    hd2.RQ.time_start = week_first_time;
    hd2.RQ.time_stop = week_last_time;
    hd2.GetOperators();
    if (sg)
        hdb.operators(sg, hd2, TMRP_HD::kSlotOP);
}

// Copies the event rows into LEV, from which DayListPopUpImage picks those of a shift. Without the
// reload flag the former list stays as it is.
void TMRP_Board_HD::GetDataEV(const TMRP_EVRows& rows, TMRP_EVFlags flags) {
    if (!flags.reload)
        return;
    // Every row of the list, for the cells' pop-ups.
    const int n = rows.count ? rows.count() : 0;
    // The list has at least kEvents + 1 records; those beyond the rows read keep their default
    // values.
    data->LEV.assign(std::max<size_t>(size_t(kEvents) + 1, size_t(std::max(n, 0))),
                     TMRP_Board_ev_rec{});
    for (int r = 0; r < n; ++r) {
        TMRP_Board_ev_rec& e = data->LEV[size_t(r)];
        auto v = [&](const char* f) { return rows.value(r, QLatin1String(f)); };
        e.nrsv = v("sv").toInt();
        e.zr = v("tshift").toInt();
        e.h = v("thr").toInt();
        e.d = v("tdy").toInt();
        const QVariant t = v("ctime");
        e.hr = t.isNull() ? QString() : myTime.TimeToGM(TFIBValue(t).AsDateTime());
        // Line breaks are taken out because the pop-up draws an event and its comment as single
        // lines at fixed distances.
        e.ev = myStr.DeleteLineBreaks(v("cMode").toString());
        e.cmt = myStr.DeleteLineBreaks(v("cmt").toString());
    }
}

// Lists the group's orders with their results and a report button in column 17. It uses the range
// in hd2.RQ as it stands, which GetData_operators sets.
void TMRP_Board_HD::GetTask(QTableWidget* sg) {
    if (!sg)
        return;
    // An empty key would make the list in the statement empty, which is not valid SQL. The query
    // is skipped then, and the grid is still cleared and given its header.
    const bool any = !gkey.isEmpty();
    if (any) {
        TpFIBDataSet& ds = hd2.Begin(TMRP_HD::kSlotTasks);
        // An order is taken if it overlaps the range, that is begins before day2 and ends at day
        // or later, or if its status is 0, whatever its times. Results are joined from the left,
        // so an order without a summary still appears.
        ds.SelectSQL << QStringLiteral("select T.*,u1.nazwisko ||' '||  u1.imie  as operator,   "
                                       "N.name as tooln, N.symbol as tool, ")
                     << QStringLiteral("S.produkt as wykonano, s.braki as braki,  S.oee as OEE, "
                                       "s.oeed as oeed, s.oeew as oeew, s.oeej as oeej ")
                     << QStringLiteral("from TASK T")
                     << QStringLiteral("left join task_summary S on s.task_id = T.id ")
                     << QStringLiteral("left join tools N on N.id = T.tool_id ")
                     << QStringLiteral("left join zq_users U1 on u1.id = T.op_id")
                     << QStringLiteral("where T.id<>0")
                     << QStringLiteral("and ( T.tbegin < :day2  and T.tend >= :day or "
                                       "T.status=0)   ")
                     // gkey holds only numbers joined in code.
                     << QStringLiteral("and t.sv in (") + gkey + u')'
                     << QStringLiteral("order by T.ID DESC");
        hd2.Bind(ds, QStringLiteral("day"), FIB_ToTimestamp(hd2.RQ.time_start));
        hd2.Bind(ds, QStringLiteral("day2"), FIB_ToTimestamp(hd2.RQ.time_stop));
        hd2.Open(TMRP_HD::kSlotTasks);
    }
    // The grid's signals are held back while it fills, so handlers of cell changes do not run on
    // half-written rows.
    const QSignalBlocker block(sg);
    sg->setUpdatesEnabled(false);
    sg->clear();
    sg->clearSpans();
    sg->setColumnCount(18);
    sg->setRowCount(1000);
    static const char* const kHead[] = {
        nullptr,         "ID",           "Maszyna^L310", "Status",     "begin^L138", "begin^L139",
        "Zlecenie^L504", "produkt^L414", "tool^L511",    "dodal^L553", nullptr,      "produkt^L291",
        "braki^L315",    "OEE",          "OEE D",        "OEE W",      "OEE J"};
    // Column 10 has no heading and separates the order's data from its results.
    for (int c = 1; c <= 16; ++c)
        if (kHead[c])
            sg->setItem(0, c, new QTableWidgetItem(slangf(QLatin1String(kHead[c]))));
    const int n = any ? hd2.RowCount(TMRP_HD::kSlotTasks) : 0;
    auto val = [&](int r, const char* f) {
        return TFIBValue(hd2.Value(TMRP_HD::kSlotTasks, r, QLatin1String(f)));
    };
    auto text = [&](int c, int row, const QString& t, bool right) {
        auto* it = new QTableWidgetItem(t);
        if (right)
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sg->setItem(row, c, it);
    };
    for (int r = 0; r < n; ++r) {
        const int row = r + 1;
        if (row >= sg->rowCount())
            sg->setRowCount(row + 1000);
        sg_tools.Rints(sg, 1, row, val(r, "id").AsInteger());
        text(2, row, MachineName(val(r, "sv").AsInteger()), false);
        const int status = val(r, "status").AsInteger();
        // Without the dictionary object the bare status number is shown.
        text(3, row, HBX.LD ? HBX.LD->FN(9, status) : QString::number(status), false);
        sg->item(row, 3)->setBackground(status != 0 ? QColor(181, 230, 29) : QColor(254, 244, 44));
        text(4, row, myTime.AsStr(val(r, "tbegin").AsDateTime(), 1), false);
        text(5, row, myTime.AsStr(val(r, "tend").AsDateTime(), 1), false);
        text(6, row, val(r, "name").AsString(), false);
        text(7, row, val(r, "product").AsString(), false);
        text(8, row, val(r, "tool").AsString(), false);
        text(9, row, val(r, "operator").AsString(), false);
        // Results are written for status 1; other orders keep these cells empty, so they do not
        // read as a result of zero.
        if (status == 1) {
            text(11, row,
                 myStr.MyFormatFloat(QStringLiteral("# ### ##0.##"), val(r, "wykonano").AsFloat()),
                 true);
            text(12, row, myStr.MyFormatFloat(QStringLiteral("##0.##"), val(r, "braki").AsFloat()),
                 true);
            int c = 13;
            for (const char* f : {"oee", "oeed", "oeew", "oeej"})
                text(c++, row, myStr.MyFormatFloat(QStringLiteral("0.00%"), val(r, f).AsFloat()),
                     true);
        }
        // The row and the column hold the report button whole.
        const QPushButton* b = sg_tools.AddButtonBMP(
            sg, 17, row, QPixmap::fromImage(MRP_Picture(QStringLiteral("Image_brp_rap_l"))));
        // The row and the column are enlarged where needed and not reduced, so the tallest and
        // widest button decides.
        sg->setRowHeight(row, std::max(sg->rowHeight(row), b->height() + 2));
        sg->setColumnWidth(17, std::max(sg->columnWidth(17), b->width() + 4));
    }
    sg->setRowCount(n + 1);
    sg->setUpdatesEnabled(true);
}

// ---- drawing

float TMRP_Board_HD::KpiDiv(int slot) const {
    // Slot 0 holds percentages added over the machines, and this is the divisor that makes them a
    // mean: 240 from three machines is shown as 80. For a single machine, and for an empty group,
    // it is 1.
    return slot == 0 && maszyn_w_grupie > 0 ? float(maszyn_w_grupie) : 1.0f;
}

// Lays out the day list: row 0 the header, row 1 the whole group, row 2 a thin separator, and the
// machines from row 3. A machine's slot is therefore its row less 2, which the drawing methods
// depend on. Columns 3 to 5 are the shifts and column 7 is the day.
void TMRP_Board_HD::SetDayGrid(QTableWidget* sg) const {
    if (!sg)
        return;
    // Row 0 is the header; the names are HTML cells, the figures the owner's cell drawing.
    sg->horizontalHeader()->hide();
    sg->verticalHeader()->hide();
    sg->setColumnCount(10);
    sg->setItemDelegateForColumn(2, new THBX_HtmlCellDelegate(sg));
    sg->setRowCount(maszyn_w_grupie + 3);
    for (int r = 0; r < sg->rowCount(); ++r)
        sg->setRowHeight(r, r == 0 ? 22 : 135);
    static const int kWidths[] = {40, 6, 220, 372, 372, 372, 6, 372, 10, 10};
    sg->horizontalHeader()->setMinimumSectionSize(1); // the 6- and 10-pixel gaps stay
    for (int c = 0; c < 10; ++c)
        sg->setColumnWidth(c, kWidths[c]);
    sg->setItem(0, 0, new QTableWidgetItem(QStringLiteral("SV")));
    // The shift times are put in the heading for calendar 0; with another calendar just the shift
    // number is shown.
    const bool standard = mes_shift.def_nr == 0;
    for (int s = 1; s <= 3; ++s)
        sg->setItem(0, 2 + s,
                    new QTableWidgetItem(QStringLiteral("zmiana %1  ").arg(s) +
                                         (standard ? mes_shift.shift_info(s) : QString())));
    // Lowered first, because the header would otherwise raise the separator's height of 5 to its
    // minimum.
    sg->verticalHeader()->setMinimumSectionSize(
        std::min(sg->verticalHeader()->minimumSectionSize(), 5));
    sg->setRowHeight(2, 5);
    for (int c = 0; c < sg->columnCount(); ++c) {
        auto* it = new QTableWidgetItem;
        it->setBackground(QColor(128, 128, 128));
        sg->setItem(2, c, it);
    }
    sg->setItem(1, 2,
                new QTableWidgetItem(QStringLiteral("<b><font size=\"14\">Wszytskie maszyny</font>"
                                                    "</b><br>Suma lub średnia wszystkich maszyn")));
    for (int k = 1; k <= maszyn_w_grupie; ++k) {
        const int m = Member(k);
        sg_tools.Rints(sg, 0, k + 2, m);
        // The name is escaped because the column draws HTML; a < or & in it would otherwise be
        // taken as markup.
        sg->setItem(k + 2, 2,
                    new QTableWidgetItem(QStringLiteral("<b><font size=\"16\">") +
                                         MachineName(m).toHtmlEscaped() +
                                         QStringLiteral("</font></b>")));
    }
    sg->viewport()->update();
}

// Draws one cell of the day list for the day chosen by nr_btn. The picture is made 2 pixels
// smaller than the cell, which leaves the grid lines visible, and is painted at the end in one
// step. An index outside the records gives a blank cell.
void TMRP_Board_HD::DrawDayListSEGMENT(QPainter& canvas, const QRect& rect, int arow,
                                       int segment) const {
    const int w = std::max(1, rect.width() - 2);
    const int h = std::max(1, rect.height() - 2);
    QImage img = TMesCanvas::NewImage(w, h, segment == 0 || arow == 1 ? kDayBack : kWhite);
    const int slot = arow < 3 ? 0 : arow - 2;
    const int day = nr_btn;
    if (slot <= kSlots && day >= 1 && day <= kDays && segment >= 0 && segment <= 4) {
        QPainter p(&img);
        TMesCanvas cv(p);
        const TMRP_Board_seg_rec& r = DAT(slot, day, segment);
        if (data_progress) {
            cv.N_TextOut(10, 10, 8, QStringLiteral("get data in progress ...."), clBlack);
        } else if (r.suma > 1000) {
            const float n = KpiDiv(slot);
            const Tstatus_pr_array sh = Shares(r.times.data(), 11, r.suma);
            cv.N_HLine(10, 225, 5, clSilver, 1);
            cv.N_HLine(10, 225, 50, clSilver, 1);
            MesSAL.DrawMiniStatusFromArray(cv, 10, 5, 0, sh);
            MesSAL.DrawOEEValue_V(cv, 240, 5, 2, r.oee / n);
            MesGraph.DisplayFloat(cv, 240, 26, 8, 12, r.teep / n, QStringLiteral("TEEP "),
                                  QStringLiteral("%"), clBlack, clBlack);
            TMGGrid g(cv, 240, 50, 5);
            g.rowH = 17;
            g.font_size = 9;
            g.MakeSimpleGrid(5, 35, 85);
            const QString names[] = {QStringLiteral("P"), QStringLiteral("B"), QStringLiteral("C"),
                                     QStringLiteral("kWh"), QStringLiteral("kg")};
            const QString values[] = {
                Fig("# ### ##0.##", r.produkt),
                r.braki == 0 ? QString()
                             : Fig("# ### ##0.##", r.braki) + QStringLiteral("  [") +
                                   myStr.MyFormatFloat(QStringLiteral("##0.00%"), r.brakiP) + u']',
                Fig("# ### ##0.##", double(r.cykle)), Fig("# ### ##0.0 kWh", r.kwh),
                Fig("# ### ##0.0 kg", r.kg)};
            for (int i = 0; i < 5; ++i) {
                g.SimpleName(uint8_t(i + 1), slangf(names[i]));
                g.CellR(uint8_t(i + 1), values[i]);
            }
            // The hourly bars need one machine and one shift, so the group's row and the day
            // column go without them.
            if (arow != 1 && segment != 0 && slot > 0) {
                for (int k = 0; k < 8; ++k) {
                    int d = 0;
                    int hr = 0;
                    if (!HourCell(day, segment, k, d, hr))
                        continue;
                    const TMRP_Board_hour_rec& t = TD(slot, d, hr);
                    // The bars stand on y = 128 and grow upwards: level 24 covers 104 to 128. They
                    // are 27 pixels apart and 24 wide, so the eighth ends at 10 + 189 + 24 = 223,
                    // inside the lines that end at 225.
                    cv.N_ColorRect(10 + 27 * k, 128 - t.level, 24, t.level, t.color,
                                   MesRGB(1, 0, 0));
                }
            }
        }
    }
    canvas.drawImage(rect.topLeft(), img);
}

// Draws the enlarged view of a cell. A machine number of 0 asks for the group total, whatever the
// row. Columns 3 to 5 stand for shifts 1 to 3, and other columns for the day's sum. The day and
// the slot are clamped, so an odd cell cannot index outside the records.
QImage TMRP_Board_HD::DayListPopUpImage(int nrsv, int arow, int acol) const {
    const int slot = nrsv != 0 ? std::clamp(arow - 2, 0, kSlots) : 0;
    const int day = std::clamp(nr_btn, 1, kDays);
    int segment = 0;
    switch (acol) {
    case 3:
    case 4:
    case 5:
        segment = acol - 2;
        break;
    default:
        segment = 0;
    }
    // The hours and events on the right exist for one machine's shift; without them 600 pixels are
    // enough.
    const bool narrow = segment == 0 || arow == 1;
    QImage img = TMesCanvas::NewImage(narrow ? 600 : 1300, 750);
    QPainter p(&img);
    TMesCanvas cv(p);
    const TMRP_Board_seg_rec& r = DAT(slot, day, segment);
    cv.N_TextOut(10, 10, 16,
                 nrsv != 0 ? MachineName(nrsv) : QStringLiteral("Suma / średnia wszystkich maszyn"),
                 clBlack);
    cv.N_TextOut(400, 10, 10,
                 DayLabel(kolejnedni[size_t(day)], kolejnemc[size_t(day)], day) +
                     QStringLiteral("   ") +
                     (segment != 0 ? QStringLiteral("zmiana ") + QString::number(segment)
                                   : QStringLiteral("Suma zmian")),
                 clBlack);
    // The stored record is put back into a counters object and recalculated, so that the drawing
    // routines made for live counters can be used on it.
    TSVCountersClass st;
    for (int k = 0; k <= 12; ++k)
        st.STData.times[size_t(k)] = r.times[size_t(k)];
    for (int k = 0; k <= 10; ++k)
        st.STData.counts[size_t(k)] = r.counts[size_t(k)];
    st.CFG.time_procent_format = QStringLiteral("0.00");
    st.Recalc(false);
    cv.N_HLine(10, 450, 40, clSilver, 1);
    cv.N_HLine(10, 450, 100, clSilver, 1);
    MesSAL.DrawMiniStatusFromST(cv, 10, 40, 3, st);
    MesSALDV.draw_status_ch_tst(cv, 10, 200, r.nrsv, st);
    MesSALDV.draw_status_ch_tepnp(cv, 10, 350, r.nrsv, st);
    const float n = KpiDiv(slot);
    TMGGrid g(cv, 10, 480, 7);
    g.MakeSimpleGrid(7, 90, 110);
    const QString names[] = {QStringLiteral("Produkt^L291"), QStringLiteral("Cykle"),
                             QStringLiteral("Braki^L315"),   QStringLiteral("kWh"),
                             QStringLiteral("kg"),           QStringLiteral("MTTR"),
                             QStringLiteral("MTBF")};
    const QString values[] = {
        Fig("# ### ##0.##", r.produkt),
        Fig("# ### ##0.##", double(r.cykle)),
        r.braki == 0 ? QString()
                     : Fig("# ### ##0.##", r.braki) + QStringLiteral("  [") +
                           myStr.MyFormatFloat(QStringLiteral("##0.00%"), r.brakiP) + u']',
        Fig("# ### ##0.0 kWh", r.kwh),
        Fig("# ### ##0.0 kg", r.kg),
        myTime.SecTcDGM(plat::Round(r.mttr / n)),
        myTime.SecTcDGM(plat::Round(r.mtbf / n))};
    for (int i = 0; i < 7; ++i) {
        g.SimpleName(uint8_t(i + 1), slangf(names[i]));
        g.CellR(uint8_t(i + 1), values[i]);
    }
    MesSAL.DrawMiniOEE_V2(cv, 230, 480, 0, r.cop / n, r.oeed / n, r.oeew / n, r.oeej / n);
    MesSAL.DrawOEEValue_V(cv, 230, 600, 1, r.oee / n);
    MesGraph.DisplayFloat(cv, 400, 600, 10, 14, r.teep / n, QStringLiteral("TEEP "),
                          QStringLiteral("%"), clBlack, clBlack);
    if (!narrow && slot > 0) {
        for (int k = 0; k < 8; ++k) {
            int d = 0;
            int hr = 0;
            if (!HourCell(day, segment, k, d, hr))
                continue;
            const TMRP_Board_hour_rec& t = TD(slot, d, hr);
            // An hour box is 76 high in steps of 80, so the eighth covers 600 to 676 of the 750
            // pixels.
            const int y = 40 + 80 * k;
            cv.N_ColorRect(530, y, 136, 76, kWhite, clGray);
            // An hour record has no total of its own, so the base for its shares is added up here.
            int64_t sum = 0;
            for (int v : t.s)
                sum += v;
            MesSAL.DrawMiniStatusFromArray(cv, 533, y + 3, 1, Shares(t.s.data(), 11, sum));
            TMGGrid hg(cv, 669, y + 1, 5);
            hg.rowH = 16;
            hg.font_size = 8;
            hg.MakeSimpleGrid(5, 30, 60);
            const QString hn[] = {QStringLiteral("h"), QStringLiteral("P"), QStringLiteral("C"),
                                  QStringLiteral("B"), QStringLiteral("ACT")};
            // The hour after is taken modulo 24, so the last hour of a day reads 23-00. The
            // average cycle appears from 5 cycles on: 120 cycles give 3600 / 120 = 30 s.
            const QString hv[] = {
                Two(hr) + u'-' + Two((hr + 1) % 24), Fig("### ##0", t.pr),
                t.cykl == 0 ? QString() : QString::number(t.cykl),
                t.brak == 0 ? QString() : QString::number(t.brak),
                t.cykl > 4 ? myStr.MyFormatFloat(QStringLiteral("0.##s."), 3600.0 / t.cykl)
                           : QString()};
            for (int i = 0; i < 5; ++i) {
                hg.SimpleName(uint8_t(i + 1), hn[i]);
                hg.CellR(uint8_t(i + 1), hv[i]);
            }
        }
        int y = 40;
        // Stops at the lower edge of the image; events further down the list are not drawn. A
        // comment goes on a second line and makes its event take 31 pixels instead of 14.
        for (size_t e = 0; e < data->LEV.size() && y < img.height(); ++e) {
            const TMRP_Board_ev_rec& ev = data->LEV[e];
            if (!EventInShift(ev, nrsv, day, segment))
                continue;
            cv.N_TextOut(800, y, 9, ev.hr + QStringLiteral("  ") + ev.ev, clBlack);
            y += 14;
            if (!ev.cmt.isEmpty()) {
                cv.N_TextOut(800, y, 9, QStringLiteral("               cmt: ") + ev.cmt, clBlack);
                y += 17;
            }
        }
    }
    return img;
}

// Shows the image in a dialog and returns when it is closed. The window is sized from the image
// plus the form's own margins, and the picture is handed over after BuildForm.
void TMRP_Board_HD::DrawDayListPopUp(int nrsv, int arow, int acol) const {
    const QImage img = DayListPopUpImage(nrsv, arow, acol);
    THBX_D_BMP f;
    f.resize(img.width(), img.height() + THBX_D_BMP::kTopMargin + THBX_D_BMP::kBottomHeight);
    f.BuildForm();
    f.Image1->picture = img;
    f.exec();
}

// Draws the shifts of a week side by side for slot nrg, 0 being the group: the status shares
// above, the percentages as bars below. Records with a total time of 1000 or less leave their
// place empty, so the positions on the axis stay the same.
void TMRP_Board_HD::DrawWeekChart(QImage& canvas, int nrg) const {
    canvas.fill(Qt::white);
    if (nrg < 0 || nrg > kSlots)
        return;
    QPainter p(&canvas);
    TMesCanvas cv(p);
    // The same divisor as KpiDiv, needed because the percentages in slot 0 are sums.
    const float n = nrg == 0 && maszyn_w_grupie > 0 ? float(maszyn_w_grupie) : 1.0f;
    int x = 10;
    for (int i = 1; i <= kDays; ++i) {
        for (int j = 1; j <= 3; ++j) {
            if (j == 1)
                cv.N_TextOut(x, 10, 10, DayLabel(kolejnedni[size_t(i)], kolejnemc[size_t(i)], i),
                             clBlack);
            cv.N_TextOut(x, 30, 10, mes_shift.def_nr == 0 ? mes_shift.shift_info(j) : QString(),
                         clBlack);
            const TMRP_Board_seg_rec& r = DAT(nrg, i, j);
            if (r.suma > 1000) {
                cv.N_ColorRect(x, 50, 38, 100, kWhite, clGray);
                const Tstatus_pr_array sh = Shares(r.times.data(), 11, r.suma);
                int y = 150;
                // Piles the shares up from y = 150. The column is 100 pixels high, so a percent is
                // a pixel, and y moves up by the share drawn. Classes above 6 are not drawn and
                // leave the top of the column white.
                auto stack = [&](int pct, TColor c) {
                    pct = std::clamp(pct, 0, 100);
                    if (pct > 0)
                        cv.N_ColorRect(x + 1, y - pct, 37, pct, c, c);
                    y -= pct;
                };
                stack(sh[0] + sh[1], clGray);
                stack(sh[2] + sh[3], kChangeBlue);
                stack(sh[4] + sh[5], clRed);
                stack(sh[6], kWorkGreen);
                cv.N_ColorRect(x + 45, 50, 9, 100, kWhite, clGray);
                // The scrap share is enlarged ten times to make small values visible: 3 % asks for
                // 30 of the 100 pixels, and 10 % for the full height.
                const int kb = TMesCanvas::N_Percent(100, r.brakiP * 10);
                if (kb > 0)
                    cv.N_ColorRect(x + 45, 150 - kb, 9, kb, clRed, clRed);
            }
            for (int l = 0; l <= 10; ++l)
                cv.N_HLine(x - 8, x + 65, 170 + 20 * l, clSilver, 1);
            if (r.suma > 1000) {
                auto bar = [&](int bx, int bw, float v, TColor c) {
                    const int bh = TMesCanvas::N_Percent(200, v);
                    if (bh > 0)
                        cv.N_ColorRect(bx, 370 - bh, bw, bh, c, clGray);
                };
                bar(x + 5, 12, r.oeed / n, kAvailBlue);
                bar(x + 20, 12, r.oeew / n, kPerfBlue);
                // The bar and its figure share the colour, which depends on the mean and not on
                // the raw sum of slot 0.
                const TColor oc = hd.oee.GetOEEColor(1, r.oee / n);
                bar(x + 35, 23, r.oee / n, oc);
                MesGraph.DisplayFloat(cv, x, 380, 8, 12, r.oee / n, QStringLiteral(" "),
                                      QStringLiteral("%"), oc, oc);
                MesGraph.DisplayFloat(cv, x, 400, 8, 12, r.teep / n, QStringLiteral(" "),
                                      QStringLiteral("%"), clBlack, clBlack);
            }
            x += 70;
        }
        // A day takes 3 * 70 + 20 = 230 pixels, so day 2 starts at x = 240 and day 7 at 1390.
        x += 20;
    }
}
