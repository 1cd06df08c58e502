/*
 * Answers calendar questions from one table, def, which SetDef builds for a scheme, and watches
 * the clock for changes of shift and month. is_shift, is_mc, ShiftStartTime and the methods built
 * on them answer for dtbase, which TimeTest sets, so they are only as fresh as the last test.
 * TimeTest compares that time's shift and month with old_shift and old_mc, raises the flags and
 * saves through nadysk. At a start zdysku has to run before the first TimeTest, or that test
 * compares with zeros instead of the stored state.
 */
#include "uMES_Shift.h"

#include "platform/inifile.h"
#include "uHBXL.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>

TMes_shift mes_shift;

namespace {

Q_LOGGING_CATEGORY(lcShift, "vintu.mes.shift")

const QString kSection = QStringLiteral("ZR");

struct TScheme {
    int32_t h1, h2, h3;
    bool only2z;
    uint8_t shifts, hours;
};

// In the two-shift row 18 is both the end of shift 1 and the start of shift 2; the third hour is a
// filler that no hour is compared with.
constexpr TScheme kSchemes[3] = {
    {6, 14, 22, false, 3, 8},
    {7, 15, 23, false, 3, 8},
    {6, 18, 0, true, 2, 12},
};

int hourOf(TDateTime dt) {
    int h = 0, n = 0, s = 0, ms = 0;
    plat::DecodeTime(dt, h, n, s, ms);
    return h;
}

int monthOf(TDateTime dt) {
    int y = 0, m = 0, d = 0;
    plat::DecodeDate(dt, y, m, d);
    return m;
}

} // namespace

void TMes_shift::SetDef(uint8_t nr) {
    def_nr = nr;
    if (nr > 2)
        return;
    // Made aside and put in force whole: the table is never seen empty or half filled.
    const TScheme& s = kSchemes[nr];
    TShiftDef d;
    d.hstart = {0, s.h1, s.h2, s.h3};
    d.only2z = s.only2z;
    d.ile_zmian = s.shifts;
    d.ile_godzin = s.hours;
    for (int h = 0; h < 24; ++h) {
        uint8_t z = 0;
        // The last shift wraps past midnight, so it is what remains when the other spans fail. In
        // scheme 0 the hours 22, 23 and 0 to 5 give 3; in scheme 2 hour 17 gives 1, while 18 and 5
        // give 2.
        if (s.only2z)
            z = (h >= s.h1 && h < s.h2) ? 1 : 2;
        else if (h >= s.h1 && h < s.h2)
            z = 1;
        else if (h >= s.h2 && h < s.h3)
            z = 2;
        else
            z = 3;
        d.ztable[size_t(h)] = z;
    }
    // Schemes 1 and 2 also fill the hour after 23, which nothing reads.
    if (nr != 0)
        d.ztable[24] = d.ztable[0];
    def = d;
}

int32_t TMes_shift::shift_at_dt(TDateTime dt) const {
    const int h = hourOf(dt);
    return (h >= 0 && h < 24) ? def.ztable[size_t(h)] : 0;
}

int32_t TMes_shift::is_shift() const {
    return shift_at_dt(dtbase);
}

int32_t TMes_shift::is_mc() const {
    return monthOf(dtbase);
}

int32_t TMes_shift::prev_shift() const {
    const int32_t z = is_shift();
    // The shift before the first is the scheme's last one; an unknown shift, 0, stays 0.
    if (z == 1)
        return def.only2z ? 2 : 3;
    return z > 1 ? z - 1 : 0;
}

TDateTime TMes_shift::shift_start_dt(int r, int m, int d, int nr, bool correct) const {
    if (nr < 1 || nr > 3 || (nr == 3 && def.only2z))
        return 0;
    TDateTime day = 0;
    if (!plat::TryEncodeDate(r, m, d, day))
        return 0;
    // A TDateTime counts days, so an hour is 1/24: shift 2 of scheme 0 begins at day + 14/24, or
    // at 13:58 with correct.
    TDateTime t = day + double(def.hstart[size_t(nr)]) / 24.0;
    if (correct)
        t -= kCorrection;
    return t;
}

TDateTime TMes_shift::shift_stop_dt(int r, int m, int d, int nr, bool correct) const {
    // Asked for without the margin, which would otherwise cancel the one added below. Shift 3 of
    // scheme 0 starts at 22:00 and ends 8/24 of a day later, at 06:00 of the next date, or 06:02
    // when corrected.
    const TDateTime start = shift_start_dt(r, m, d, nr, false);
    if (start == 0)
        return 0;
    TDateTime t = start + double(def.ile_godzin) / 24.0;
    if (correct)
        t += kCorrection;
    return t;
}

TDateTime TMes_shift::day_start_dt(int r, int m, int d) const {
    return plat::EncodeDate(r, m, d);
}

TDateTime TMes_shift::day_stop_dt(int r, int m, int d) const {
    const TDateTime t = day_start_dt(r, m, d);
    // The extra fraction is about 37 ms, so the bound lies just past the next midnight.
    return t == 0 ? 0 : t + 1.0000004256;
}

TDateTime TMes_shift::mc_start(int r, int m) const {
    return plat::EncodeDate(r, m, 1);
}

TDateTime TMes_shift::mc_stop(int r, int m) const {
    if (m < 1 || m > 12)
        return 0;
    return plat::EncodeDate(r, m, plat::DaysInMonth(r, m));
}

TDateTime TMes_shift::ShiftStartTime() const {
    const int32_t z = is_shift();
    const int32_t hour = (z >= 0 && z <= 3) ? def.hstart[size_t(z)] : 0;
    // This takes the date of dtbase, so the hours after midnight need the step back below: at
    // 03:00 in scheme 0 the shift is 3, this line gives 22:00 of the same date, and one day less
    // is the true start, 5 hours ago.
    TDateTime t = plat::DateOf(dtbase) + double(hour) / 24.0;
    // Before the first shift's start the last shift of the scheme is in force; it began on
    // the previous day.
    if (hourOf(dtbase) < def.hstart[1])
        t -= 1.0;
    return t;
}

int64_t TMes_shift::SecFromShiftStart() const {
    return plat::SecondsBetween(ShiftStartTime(), dtbase);
}

QString TMes_shift::shift_info(int nr) const {
    if (def_nr != 0)
        return {};
    switch (nr) {
    case 1:
        return QStringLiteral("06..14");
    case 2:
        return QStringLiteral("14..22");
    case 3:
        return QStringLiteral("22..06nd");
    default:
        return {};
    }
}

void TMes_shift::TimeTest(TDateTime dt) {
    // Has to come first, because is_shift and is_mc read dtbase. The flags are only raised here,
    // so a change stays visible until the station clears it. In scheme 0 a new month shows at
    // midnight, inside shift 3, and the next shift at 06:00.
    dtbase = dt;
    const int32_t z = is_shift();
    if (z != old_shift) {
        flag_shift_change = true;
        old_shift = z;
        // Saved after old_shift is updated, so a restart does not report the same change again.
        nadysk();
    }
    const int32_t mc = is_mc();
    if (mc != old_mc) {
        flag_mc_change = true;
        old_mc = mc;
        nadysk();
    }
}

QString TMes_shift::StateFileName() const {
    return (state_folder.isEmpty() ? MojKatalog() : state_folder) + QLatin1String(kStateFile);
}

bool TMes_shift::zdysku() {
    const QString name = StateFileName();
    // Taken before the ini object is made, so the result and the warning rest on the file as it
    // was found.
    const bool found = QFileInfo::exists(name);
    TIniFile ini(name);
    change_mc = myTime.decode_date_time(ini.ReadString(kSection, QStringLiteral("chm"), QString()));
    change_shift =
        myTime.decode_date_time(ini.ReadString(kSection, QStringLiteral("chz"), QString()));
    old_mc = ini.ReadInteger(kSection, QStringLiteral("oldmc"), 0);
    old_shift = ini.ReadInteger(kSection, QStringLiteral("oldzm"), 0);
    if (!found) {
        const QString folder = QFileInfo(name).absolutePath() + QLatin1Char('/');
        if (QFileInfo::exists(folder + QLatin1String(kCacheFile)) ||
            QFileInfo::exists(folder + QLatin1String(kCacheTwin)))
            Warn(QStringLiteral("Brak pliku stanu zmian ") + QLatin1String(kStateFile) +
                 QStringLiteral(" przy odtworzonym stanie maszyn: zmiana i miesiąc zostaną "
                                "zamknięte przy pierwszym teście czasu"));
    }
    return found;
}

void TMes_shift::nadysk() {
    if (old_shift == 0)
        old_shift = is_shift();
    TIniFile ini(StateFileName());
    ini.WriteString(kSection, QStringLiteral("chm"), myTime.date_time_code(change_mc));
    ini.WriteString(kSection, QStringLiteral("chz"), myTime.date_time_code(change_shift));
    ini.WriteInteger(kSection, QStringLiteral("oldmc"), old_mc);
    ini.WriteInteger(kSection, QStringLiteral("oldzm"), old_shift);
}

void TMes_shift::Warn(const QString& text) const {
    if (OnWarning)
        OnWarning(text);
    else
        qCWarning(lcShift).noquote() << text;
}
