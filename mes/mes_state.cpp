/*
 * Puts the library's shared tables, records and counters back to default values in one pass. Three
 * groups (configuration, last comments, current-state records) are overwritten under their own
 * lock, which its block releases before the next group starts, so no two of these locks are held
 * together. The reset as a whole is therefore not atomic: between the blocks some tables are
 * already empty while others still hold old data.
 */
#include "mes_state.h"

#include "tmessatacjainfo.h"
#include "tsvdatacrr.h"
#include "tsvgrupa.h"
#include "tsvparamscalc.h"
#include "tsvternd.h"
#include "uMARKET_tool.h"
#include "uMES_BASE.h"
#include "uMES_DB_CFG.h"
#include "uMES_HBX.h"
#include "uMES_SVARRAY.h"
#include "uMES_info.h"

void MES_ResetGlobals() {
    QMES_HBX.SetProgramRole(TMesProgramRole::Constructor, false);
    {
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
    SVData = TSVDataArray{};
    {
        std::unique_lock l(svData_comments_Lock());
        svData_last_aw_comment.fill(QString());
        svData_last_andon_comment.fill(QString());
    }
    MesStacjaInfo = TMesSatacjaInfo{};
    {
        TSVDataCrrWriteLock lock;
        SVDataCrr.fill(TSVDataCrr{});
        for (auto& f : SVDataCrrFlag)
            f.store(0, std::memory_order_relaxed);
    }
    // The numeric members are atomics, which cannot be copy-assigned, so each is stored
    // separately; a new member needs its own line here.
    for (TSVCyklParams& p : SVCyklParams) {
        p.czas_cyklu.store(0, std::memory_order_relaxed);
        p.czas_mp.store(0, std::memory_order_relaxed);
        p.podstawa_wydajnosc.store(0, std::memory_order_relaxed);
        p.kx.store(0, std::memory_order_relaxed);
        p.op.store(0, std::memory_order_relaxed);
        p.simple_info.clear();
        p.ccyklum.store(0, std::memory_order_relaxed);
        p.czas_np.store(0, std::memory_order_relaxed);
        p.czas_nu.store(0, std::memory_order_relaxed);
    }
    for (TMarketCrr& m : market_crr)
        m.Clear();
    SVA.Reset();
    SVGrupa.Reset();
    SVTrendClear();
    MES_info.big_ind = false;
}
