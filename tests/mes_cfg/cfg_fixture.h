#pragma once
// Shared helpers of the configuration tests: tables back to their program-start state, texts
// written as the tests need them.

#include "test_common.h"
#include "uMES_DB_CFG.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <mutex>

namespace cfgtest {

// Every configuration table as at program start (all zero).
inline void ResetTables() {
    TMesCfgWriteLock lock;
    masterCFG = TMasterCFG();
    Cfg_StatusR_def.fill(Tcfg_status_r_def{});
    Cfg_KB_def.fill(Tcfg_kb_r_def{});
    cfg_model.fill(TCFGModel{});
    cfg_sv.fill(TCFGSV{});
    cfg_as.fill(TcfgAS{});
    cfg_grupa.fill(TcfgGrupa{});
    LocalSVCFG.fill(TSLocalSVCFG{});
}

// A text as a test writes it: "\n" lines, UTF-8, no byte-order mark.
inline QByteArray T(const char* text) {
    return QByteArray(text);
}

} // namespace cfgtest
