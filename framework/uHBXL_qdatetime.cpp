/*
 * Splits a date-time into calendar fields, a week number and a text code, and keeps a start and
 * stop pair whose length and caption Recalc rebuilds after either end is set.
 */
#include "uHBXL.h"

#include <QtCore/QDate>

void TQDateTime::set_vDT(TDateTime dt) {
    fdt = dt;
    int y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    plat::DecodeDateTime(dt, y, m, d, h, mi, s, ms);
    year = uint16_t(y);
    mounth = uint16_t(m);
    day = uint16_t(d);
    hour = uint16_t(h);
    min = uint16_t(mi);
    sec = uint16_t(s);
    ssec = uint16_t(ms);
    const QDate qd(y, m, d);
    // The week is the ISO 8601 one, so the first days of January can belong to week 52 or 53.
    week = qd.isValid() ? uint16_t(qd.weekNumber()) : 0;
    DtAsIniCode = myTime.date_time_code(dt);
}

void TQDoubleDateTime::set_vDT_start(TDateTime dt) {
    fdt_start = dt;
    ob_dt_start.set_vDT(dt);
    Recalc();
}

void TQDoubleDateTime::set_vDT_stop(TDateTime dt) {
    fdt_stop = dt;
    ob_dt_stop.set_vDT(dt);
    Recalc();
}

void TQDoubleDateTime::Recalc() {
    // SekundOdDo drops the sign, so a stop before the start still gives a positive length.
    sec = myTime.SekundOdDo(fdt_start, fdt_stop);
    sec_DGM = myTime.SecTcDGM(sec);
    asString = QStringLiteral("od:") + myTime.AsStr(fdt_start, 1, date_only) +
               QStringLiteral("  do:") + myTime.AsStr(fdt_stop, 1, date_only);
    ob_dt_start.set_vDT(fdt_start);
    ob_dt_stop.set_vDT(fdt_stop);
}
