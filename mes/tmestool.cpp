/*
 * Creates the one shared tool object on first demand and tells how long a counter range has run,
 * from the clock, the station record and a machine's live task. A range that cannot be resolved
 * counts as 0 seconds and reads as an empty text.
 */
#include "tmestool.h"

#include "platform/clock.h"
#include "tmessatacjainfo.h"
#include "tsvdatacrr.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"

std::unique_ptr<TMesTool> MesTool;

void CreateMesToolAfterHBXInit() {
    if (!MesTool)
        MesTool = std::make_unique<TMesTool>();
}

TMesTool& MesToolRef() {
    CreateMesToolAfterHBXInit();
    return *MesTool;
}

QString TMesTool::fraza(int nr) const {
    return slang(nr);
}

int64_t TMesRange::TimeFromBegin(int nr, int nrsv) const {
    const TDateTime now = plat::Clock().Now();
    switch (nr) {
    case 0: {
        int y = 0, m = 0, d = 0;
        plat::DecodeDate(now, y, m, d);
        // Counted from midnight on the first: on the 3rd at 01:00 this is 2 * 86400 + 3600 =
        // 176400 seconds.
        return plat::SecondsBetween(plat::EncodeDate(y, m, 1), now);
    }
    case 1:
        return plat::SecondsBetween(MesStacjaInfo.shift_start, now);
    case 2: {
        // Machine slots count from 1. The other ranges ignore nrsv, so it is checked only here.
        if (nrsv < 1 || nrsv > kMaxSlots)
            return 0;
        const TMesTaskRec& t = SVDataCrr[size_t(nrsv)].Task;
        return t.id != 0 ? plat::SecondsBetween(t.change, now) : 0;
    }
    default:
        return 0;
    }
}

QString TMesRange::TimeFromBeginStr(int nr, int nrsv) const {
    const int64_t s = TimeFromBegin(nr, nrsv);
    return s == 0 ? QString() : myTime.SecTcDGM(s);
}

QString TMesRange::ShiftRangeAsString(int nr) const {
    if (nr < 0 || nr > 2)
        return {};
    const TZRPM& r = MesStacjaInfo.ZRRange[nr];
    return QStringLiteral("[ ") + QString::number(r.shift) + QStringLiteral(" ]   ") +
           myTime.AsStr(r.from_dt, 2) + QStringLiteral("  -  ") + myTime.AsStr(r.to_dt, 2);
}
