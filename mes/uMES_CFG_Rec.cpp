/*
 * Defines the global settings and the configuration tables, whose extra entry lets numbers
 * starting at 1 index them directly.
 */
#include "uMES_CFG_Rec.h"

TMasterCFG masterCFG;
std::array<Tcfg_status_r_def, kMaxSRDef + 1> Cfg_StatusR_def;
std::array<Tcfg_kb_r_def, kMaxKBDef + 1> Cfg_KB_def;
std::array<TCFGModel, kMaxModels + 1> cfg_model;
std::array<TCFGSV, kMaxSlots + 1> cfg_sv;
std::array<TcfgAS, kMaxAS + 1> cfg_as;
std::array<TcfgGrupa, kMaxGroupSlots + 1> cfg_grupa;
std::array<TSLocalSVCFG, kMaxSlots + 1> LocalSVCFG;
