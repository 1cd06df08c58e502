#include "uMES_HBX.h"

#include "mes_phrases.h"
#include "tmestool.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMES_BASE.h"
#include "uMES_SVARRAY.h"
#include "uMES_info.h"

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
    // MES phrases 200..979 and the help texts, then the translation of the language layer.
    QString error;
    if (!MES_LoadPhrases(&error))
        HBX.D->OK_Warning(error);
    // Dictionaries, profiles and permission entries are registered here as their modules
    // arrive.
    // Connections use UTF8 and the MES photo base.
    HBX.DB->use_utf8 = true;
    HBX.DB->Use_DataBase_Foto = true;
    HBX.DB->SetNewZuveVeda();
    if (application_mode == 1)
        StationVersionSet();
    else
        ClientVersionSet();
    HBX.Start(true);
    CreateMesToolAfterHBXInit();
    CreateSVArrayAfterHBXInit();
    CreateMesInfoAfterHBXInit();
}
