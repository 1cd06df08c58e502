#pragma once
// The MES tool object every program creates after the framework started: status classes,
// list look-ups, the cycle parameters and the time ranges of the counters.

#include "tanytool.h"
#include "tstatusclasstool.h"
#include "tsvparamscalc.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>

// Time from the start of a counter range: 0 month, 1 current shift, 2 current task.
class TMesRange {
public:
    int64_t TimeFromBegin(int nr, int nrsv) const;
    // SecTcDGM text of TimeFromBegin; empty for 0.
    QString TimeFromBeginStr(int nr, int nrsv) const;
    // "[ shift ]   start  -  end" of previous-shift slot nr (0..2) of the station information.
    QString ShiftRangeAsString(int nr) const;
};

class TMesTool {
public:
    // The status names are taken from the phrase table as it is when the tool is made.
    TMesTool() = default;

    TStatusClassTool Status;
    TanyTool AnyTool;
    TSVPAramsCalc SVPAramsCalc;
    TMesRange MesRange;

    QString fraza(int nr) const;
};

// Made once by the MES start-up once the phrases are loaded; until then nullptr.
extern std::unique_ptr<TMesTool> MesTool;
void CreateMesToolAfterHBXInit();
// MesTool, made first when the start-up has not made it yet.
TMesTool& MesToolRef();
