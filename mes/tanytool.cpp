#include "tanytool.h"

#include "platform/clock.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"

QString TanyTool::getKBNameById(int id) const {
    for (int i = 1; i <= kMaxKBDef; ++i) {
        const Tcfg_kb_r_def& d = Cfg_KB_def[size_t(i)];
        if (d.use && d.id == id)
            return d.aName;
    }
    return {};
}

QString TanyTool::DT(bool tsec, TDateTime t) const {
    // One reading of the clock for the day and the age, so both agree at midnight.
    const TDateTime now = plat::Clock().Now();
    const TDateTime day = plat::DateOf(t);
    const TDateTime today = plat::DateOf(now);
    QString s;
    if (day == today)
        s = myTime.TimeStr(t);
    else if (day == today + 1)
        s = slang(49) + QLatin1Char(' ') + myTime.TimeStr(t);
    else if (day == today - 1)
        s = slang(48) + QLatin1Char(' ') + myTime.TimeStr(t);
    else
        s = myTime.AsStr(t, 1);
    // A time of 0 is no time at all: its age would be the days since 1899.
    if (tsec && t != 0)
        s += QStringLiteral("  [") + myTime.SecTcDGM(plat::SecondsBetween(t, now)) +
             QLatin1Char(']');
    return s;
}
