/*
 * Lays out the seven dates of a week, fills one cell for each day and shift from the machine's
 * shift requests, and draws the cells as two grids and a histogram. The machine number and SetDate
 * must come before GetDataSQL, since each request takes its date from the arrays SetDate fills.
 * All requests go through one shared hd, whose results are copied into the cell at once. The
 * drawings skip cells that are not ok. Days and shifts count from 1 in the cells, but the date
 * arrays count from 0.
 */
#include "uMRP_D_Week_PP.h"

#include "platform/rounding.h"
#include "tmescanvas.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_BASE.h"
#include "uMES_SAL.h"
#include "uMRP_ZHDS.h"

#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>

namespace {

QString Phrase(int nr) {
    return HBX.LANG ? HBX.LANG->fraza(nr) : QString();
}

QString Two(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

constexpr TColor kNavy = MesRGB(0, 0, 128);
// The legend picture of the week view paints its bars in these same three colours; keep them
// equal.
constexpr TColor kBarD = MesRGB(0x80, 0x80, 0x80);
constexpr TColor kBarW = MesRGB(0x00, 0x94, 0xD2);
constexpr TColor kBarJ = MesRGB(0x22, 0xB1, 0x4C);
// The y of zero in the histogram, one pixel above the axis picture's bottom line; bars and the OEE
// line are measured upwards from it.
constexpr int kBase = 295;

} // namespace

TRPPP_Week::TRPPP_Week() = default;

void TRPPP_Week::SetDate(QString& caption, TDateTime dt) {
    const TDateTime day = std::floor(dt);
    // Weekdays count from Monday as 1, so a Wednesday goes back 2 days and a Sunday 6.
    const TDateTime monday = day - plat::DayOfTheWeek(day) + 1;
    int y = 0, m = 0, d = 0;
    plat::DecodeDate(monday, y, m, d);
    rok = uint16_t(y);
    mc = uint16_t(m);
    firstday = uint16_t(d);
    firstday2 = uint16_t(d);
    // Each day is decoded on its own because a week can cross a month or year end: a Monday on the
    // 30th of a 31-day month gives 30, 31, 1, 2, 3, 4, 5.
    for (int i = 0; i < 7; ++i) {
        int yy = 0, mm = 0, dd = 0;
        plat::DecodeDate(monday + i, yy, mm, dd);
        kolejnedni[size_t(i)] = dd;
        kolejnemc[size_t(i)] = mm;
        kolejnerok[size_t(i)] = yy;
    }
    // ISO weeks also begin on Monday, so any day of the week laid out here gives the same number.
    const int week = plat::ToQDate(day).weekNumber();
    caption = Phrase(25) + QStringLiteral(": ") + QString::number(week) + QStringLiteral("  ") +
              Phrase(23) + QStringLiteral(": ") + QString::number(rok) + QStringLiteral("  ") +
              Phrase(24) + QStringLiteral(": ") + QString::number(m) + QStringLiteral("  ") +
              Phrase(663) + QStringLiteral(": ") + Two(d);
}

// Clears all the cells before the first request, so a query stopped halfway leaves the remaining
// cells not ok instead of showing figures of an earlier week.
bool TRPPP_Week::GetDataSQL() {
    for (int i = 1; i <= 7; ++i)
        for (int s = 1; s <= 3; ++s) {
            TRPPP_WeekCell& c = dane[size_t(i)][size_t(s)];
            c.ok = false;
            c.d = c.w = c.j = c.oee = 0;
            c.cykle = 0;
            c.st.fill(0);
            c.cc.Reset();
            c.cc.ST.suma = 0;
        }
    for (int i = 1; i <= 7; ++i)
        for (int s = 1; s <= 3; ++s)
            if (!GetParams(i, i, s))
                return false;
    return true;
}

bool TRPPP_Week::GetParams(int nrMC, int nrDZ, int zr) {
    // A day or shift out of range is skipped with true, because false would tell GetDataSQL to
    // stop the whole week.
    if (nrMC < 1 || nrMC > 7 || nrDZ < 1 || nrDZ > 7 || zr < 1 || zr > 3)
        return true;
    const size_t k = size_t(nrMC - 1);
    TZHDS rec;
    // The busy text names the week's day; the request writes the month's day first.
    const auto pumpWithText = [&] {
        // Day 3, shift 2 reads "D:3 S:2". Without a pump the request simply goes on.
        sql_wait_reports_text = QStringLiteral("D:%1 S:%2").arg(nrDZ).arg(zr);
        return pump ? pump() : true;
    };
    if (!MRP_ShiftRequest(hd, nrsv, kolejnerok[k], kolejnemc[k], kolejnedni[k], zr, rec,
                          pumpWithText))
        return false;
    // hd serves the next cell too, so everything the drawings need is copied out now.
    TRPPP_WeekCell& c = dane[size_t(nrDZ)][size_t(zr)];
    c.cykle = int32_t(rec.cykle);
    c.d = hd.oee.D.Procent;
    c.w = hd.oee.W.Procent;
    c.j = hd.oee.J.Procent;
    c.oee = hd.oee.OEE.AsSingle;
    c.st = rec.st;
    c.cc.Reset();
    c.cc.STData = hd.cc.STData;
    c.cc.Recalc(false);
    // Read after Recalc has worked on the copied status data. The limit itself does not count:
    // 1000 s is still no data, 1001 s is.
    c.ok = c.cc.ST.suma > kMinCellSeconds;
    return true;
}

// Takes the day from 0, so callers that count from 1 pass i - 1. Day 5 of month 3 gives "05-03".
QString TRPPP_Week::DayText(int i) const {
    return Two(kolejnedni[size_t(i)]) + u'-' + Two(kolejnemc[size_t(i)]);
}

// The axis goes down first, as the shift headings and dates are written over it.
void TRPPP_Week::DrawAsix(TMesCanvas& cv, const QImage& axis) const {
    cv.N_Draw(0, 0, axis);
    cv.N_Font(12, clBlack, false);
    cv.N_Transparent(true);
    const QString z = Phrase(26);
    cv.N_TextOut(72, 10, z + QStringLiteral(" 1"));
    cv.N_TextOut(278, 10, z + QStringLiteral(" 2"));
    cv.N_TextOut(493, 10, z + QStringLiteral(" 3"));
    for (int i = 0; i < 7; ++i)
        cv.N_TextOut(5, 40 + 114 * i, DayText(i));
}

void TRPPP_Week::DrawOEE(QImage& picture, const QImage& axis) const {
    QPainter p(&picture);
    TMesCanvas cv(p);
    DrawAsix(cv, axis);
    for (int i = 1; i <= 7; ++i)
        for (int s = 1; s <= 3; ++s) {
            const TRPPP_WeekCell& c = dane[size_t(i)][size_t(s)];
            if (!c.ok)
                continue;
            // Follows the frames of the axis picture: day 2, shift 3 gives x = 487 and y = 152,
            // beside the frame that starts at 488, 147.
            const int x = 57 + 215 * (s - 1);
            const int y = 38 + 114 * (i - 1);
            MesSAL.DrawMiniOEE_V(cv, x + 4, y, 3, c.d, c.w, c.j);
            MesSAL.DrawOEEValue_V(cv, x + 80, y + 80, 0, c.oee);
        }
}

void TRPPP_Week::DrawState(QImage& picture, const QImage& axis) {
    QPainter p(&picture);
    TMesCanvas cv(p);
    DrawAsix(cv, axis);
    for (int i = 1; i <= 7; ++i)
        for (int s = 1; s <= 3; ++s) {
            TRPPP_WeekCell& c = dane[size_t(i)][size_t(s)];
            if (!c.ok)
                continue;
            // Draws from the counters GetParams recalculated, not from the cell's st array.
            MesSAL.DrawMiniStatusFromST(cv, 57 + 215 * (s - 1) + 4, 36 + 114 * (i - 1), 2, c.cc);
        }
}

void TRPPP_Week::DrawOEEWeekHistogram(QImage& picture, const QImage& axis, bool showOEE, bool showJ,
                                      bool showW, bool showD) const {
    QPainter p(&picture);
    TMesCanvas cv(p);
    // The axis covers only the upper 300 of the picture's 449 pixels; the figures below it need a
    // cleared ground.
    cv.N_Clear(clWhite);
    cv.N_Draw(0, 0, axis);
    cv.N_Transparent(true);
    int x = 5;
    // Two pixels stand for one point: 85 gives a bar 170 high with its top at 125.
    const auto bar = [&](int bx, float v, TColor color) {
        const int h = TMesCanvas::N_Percent(200, v);
        cv.N_FillRect(bx, kBase - h, 10, h, color, color, 1);
    };
    for (int i = 1; i <= 7; ++i) {
        // Set again for each day, because the date at the end of the previous pass leaves a larger
        // black font.
        cv.N_Font(9, kNavy, false);
        for (int s = 1; s <= 3; ++s) {
            const TRPPP_WeekCell& c = dane[size_t(i)][size_t(s)];
            if (!c.ok)
                continue;
            // Day 2 has x = 142, so the bars of its shift 3 stand at 232, 246 and 260, within the
            // column that starts at 228. A value of zero draws no bar.
            const int o = 45 * (s - 1);
            if (showD && c.d > 0)
                bar(x + o, c.d, kBarD);
            if (showW && c.w > 0)
                bar(x + o + 14, c.w, kBarW);
            if (showJ && c.j > 0)
                bar(x + o + 28, c.j, kBarJ);
            // The line spans the full shift column. An OEE of 85.4 rounds to 171 pixels and lies
            // at y = 124.
            if (showOEE && c.oee > 0)
                cv.N_HLine(x + o - 4, x + o + 41, kBase - int(plat::Round(2.0 * c.oee)), clRed, 3);
            cv.SetBrush(clWhite);
            cv.SetPen(clBlack, 1);
            // The figures are written whatever the switches say; those hide only bars and the
            // line.
            cv.N_TextOut(x + o, 60, QStringLiteral("OEE"));
            cv.N_TextOut(x + o, 75, myStr.FormatFloat(QStringLiteral("00.0%"), c.oee));
            // The shifts' figures stand below the axis in blocks of 50 pixels; the last line of
            // shift 3 starts at 430, inside the 449 of the picture.
            const int r = 300 + 50 * (s - 1);
            cv.N_TextOut(x, r, QStringLiteral("Z") + QString::number(s));
            cv.N_TextOut(x + 20, r, QStringLiteral("D:"));
            cv.N_TextOut(x + 40, r, myStr.FormatFloat(QStringLiteral("00.00%"), c.d));
            cv.N_TextOut(x + 20, r + 15, QStringLiteral("W:"));
            cv.N_TextOut(x + 40, r + 15, myStr.FormatFloat(QStringLiteral("00.00%"), c.w));
            cv.N_TextOut(x + 20, r + 30, QStringLiteral("J:"));
            cv.N_TextOut(x + 40, r + 30, myStr.FormatFloat(QStringLiteral("00.00%"), c.j));
        }
        cv.N_Font(14, clBlack, false);
        cv.N_TextOut(x, 10, DayText(i - 1));
        x += 137;
    }
}
