#include "tstationseams.h"

#include "uCMMS_Engine.h"
#include "uS_Engine.h"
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
    S_Script.SetEngineOps(&g_scriptOps);
    S_Script.SetCommandSink(&g_scriptSink);
    http_tfpt = [](int nrsv) {
        if (nrsv < 1 || nrsv > kMaxSlots)
            return 0;
        return int(setool.cTime.TFPT[size_t(nrsv)].load(std::memory_order_relaxed));
    };
}

void RemoveStationSeams() {
    http_tfpt = nullptr;
    S_Script.SetCommandSink(nullptr);
    S_Script.SetEngineOps(nullptr);
    SetEngineHost(nullptr);
}
