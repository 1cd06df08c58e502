/*
 * Ties the lower layers to maintenance and the script engine by handing them pointers to three
 * objects of static lifetime and a few small callbacks. InstallStationSeams sets the hooks, and
 * RemoveStationSeams clears the same ones in reverse order.
 */
#include "tstationseams.h"

#include "uCMMS_Engine.h"
#include "uS_DB_Bars.h"
#include "uS_Engine.h"
#include "uS_Periodic.h"
#include "uS_Script.h"
#include "uS_ScriptOps.h"
#include "uServerHTTP_data.h"

namespace {
TStationEngineHost g_host;
TScriptEngineOpsS g_scriptOps;
TScriptCommandQueueSink g_scriptSink;
} // namespace

void TStationEngineHost::ReportFailure(int32_t user, int nrsv, const QString& comment) {
    CMMS_Engine.ZA(0, user, nrsv, comment);
}

void InstallStationSeams() {
    SetEngineHost(&g_host);
    // Motor hours to maintenance: every bar's motor seconds (Kelda edition), all machines'
    // counters in the hourly write of 7 and 15 (the other edition).
    SDBBars.MotogodzinyKelda = [](int nrsv, int32_t seconds) {
        CMMS_Engine.MotogodzinyKelda(nrsv, seconds);
    };
    S_Periodic.Motogodziny_loop = [] { CMMS_Engine.Motogodziny_loop(); };
    S_Script.SetEngineOps(&g_scriptOps);
    S_Script.SetCommandSink(&g_scriptSink);
    http_tfpt = [](int nrsv) {
        // Slots count from 1, so 0, a negative number or one above kMaxSlots answers 0 instead of
        // indexing outside TFPT.
        if (nrsv < 1 || nrsv > kMaxSlots)
            return 0;
        return int(setool.cTime.TFPT[size_t(nrsv)].load(std::memory_order_relaxed));
    };
}

void RemoveStationSeams() {
    http_tfpt = nullptr;
    S_Script.SetCommandSink(nullptr);
    S_Script.SetEngineOps(nullptr);
    S_Periodic.Motogodziny_loop = nullptr;
    SDBBars.MotogodzinyKelda = nullptr;
    SetEngineHost(nullptr);
}
