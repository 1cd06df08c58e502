#include "uMES_HBX.h"

#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_BASE.h"

TQMES_HBX QMES_HBX;

namespace {
constexpr int32_t kVersion = 10;
constexpr int32_t kSubVersion = 40;
} // namespace

void TQMES_HBX::StationVersionSet() {
    HBX.CFG->V.SetVer("Vintu OEE MES", kVersion, kSubVersion, compile_nr);
    HBX.CFG->V.SetAppEnv(QByteArray(), true);
}

void TQMES_HBX::ConstructorVersionSet() {
    HBX.CFG->V.SetVer("Vintu OEE MES", kVersion, kSubVersion, compile_nr);
    HBX.CFG->V.SetAppEnv(QByteArray(), true);
}

void TQMES_HBX::ClientVersionSet() {
    HBX.CFG->V.SetVer("Vintu OEE MES", kVersion, kSubVersion, compile_nr);
    HBX.CFG->V.SetAppEnv(vintu_client_hd ? QByteArray("zedudadeda/vintu_mes_client_hd/")
                                         : QByteArray("zedudadeda/vintu_mes_client_klx/"),
                         true);
}

void TQMES_HBX::hbx_init(int32_t cnr) {
    compile_nr = cnr;
    // Phrases, dictionaries, profiles and permission entries are registered here as their
    // modules arrive.
    if (application_mode == 1)
        StationVersionSet();
    else
        ClientVersionSet();
    HBX.Start(true);
}
