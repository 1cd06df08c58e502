/*
 * Registers one report view and three report windows under their class names, and takes the same
 * four out again.
 */
#include "uMRP_EnergyInstall.h"

#include "uMRP_D_Grupakwh.h"
#include "uMRP_S_OnOff.h"
#include "uMRP_S_Power.h"
#include "uMRP_S_Year.h"
#include "uMRP_Views.h"
#include "uMRP_Windows.h"

namespace {

// Each call of the registered lambda makes a new T, owned by whoever receives the pointer.
template <class T> void RegisterWindow(const QString& name) {
    MRP_Windows.Register(name, [] { return std::unique_ptr<IMRP_Window>(new T()); });
}

// The uninstall walks this list, so a window registered below must be named here too.
const char* const kWindows[] = {"TMRP_S_OnOff", "TMRP_S_Power", "TMRP_S_Year"};

} // namespace

void MRP_InstallEnergyReports() {
    TMRP_Views::Instance().Register(THBX_FormClass::Of<TMRP_D_Grupakwh>("TMRP_D_Grupakwh"));
    RegisterWindow<TMRP_S_OnOff>(QStringLiteral("TMRP_S_OnOff"));
    RegisterWindow<TMRP_S_Power>(QStringLiteral("TMRP_S_Power"));
    RegisterWindow<TMRP_S_Year>(QStringLiteral("TMRP_S_Year"));
}

void MRP_UninstallEnergyReports() {
    TMRP_Views::Instance().Unregister(QStringLiteral("TMRP_D_Grupakwh"));
    for (const char* w : kWindows)
        MRP_Windows.Unregister(QLatin1String(w));
}
