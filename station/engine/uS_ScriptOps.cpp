/*
 * Connects the script to the engine. Counter work goes straight to S_Counts, cycle states are read
 * from the engine tool, and commands are put in the EngineCommands queue instead of being carried
 * out here.
 */
#include "uS_ScriptOps.h"

#include "uS_Counts.h"
#include "uS_Engine.h"
#include "uS_EngineHost.h"
#include "uS_TOOL.h"

namespace {

bool ValidSv(int sv) {
    return sv >= 1 && sv <= kMaxSlots;
}

} // namespace

void TScriptEngineOpsS::AddDefects(int sv, int x) {
    if (ValidSv(sv))
        S_Counts.IncBraki(sv, float(x));
}

void TScriptEngineOpsS::ResetPseudoTask(int sv) {
    // A pseudo-task clears the task range.
    if (ValidSv(sv))
        S_Counts.ResetCounts(sv, 2);
}

bool TScriptEngineOpsS::CycleState(int sv, int nr) {
    if (!ValidSv(sv))
        return false;
    const int32_t tf = setool.cTime.TF[size_t(sv)].load(std::memory_order_relaxed);
    switch (nr) {
    case 0:
        return tf == TS_Engine_Tool_ctime::kWork;
    case 1:
        return tf == TS_Engine_Tool_ctime::kMicroStop;
    case 2:
        // The stopped state alone is not enough: under a status other than 6, all three questions
        // are answered false.
        return tf == TS_Engine_Tool_ctime::kStopped && SvLoad(SVData[size_t(sv)].NrStatus) == 6;
    default:
        return false;
    }
}

void TScriptCommandQueueSink::ScriptCommand(const TScriptCommand& c) {
    // The script's own user and its text go with the command (a comment keeps its text).
    TEngineCommand e{c.sv, c.code, c.p1,   c.p2,
                     c.p3, 0.0f,   c.user, c.withComment ? c.text : QString()};
    // The caller gets no sign of a full queue; the command is dropped and logged.
    if (!EngineCommands.Push(std::move(e)))
        slog.DoLogu(QStringLiteral("Skrypt: kolejka poleceń pełna, polecenie %1 SV:%2 pominięte")
                        .arg(c.code)
                        .arg(c.sv),
                    0);
}
