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
    QString s;
    if (myTime.IsToday(t))
        s = myTime.TimeStr(t);
    else if (myTime.IsTomorrow(t))
        s = slang(49) + QLatin1Char(' ') + myTime.TimeStr(t);
    else if (myTime.IsYesterday(t))
        s = slang(48) + QLatin1Char(' ') + myTime.TimeStr(t);
    else
        s = myTime.AsStr(t, 1);
    if (tsec)
        s += QStringLiteral("  [") + myTime.SecTcDGM(plat::SecondsBetween(t, plat::Clock().Now())) +
             QLatin1Char(']');
    return s;
}
