/*
 * Enters the month and week views in the shared view table under their class names, and removes
 * them again by those same names.
 */
#include "uMRP_D_Install.h"

#include "uMRP_D_MC.h"
#include "uMRP_D_Week.h"
#include "uMRP_Views.h"

void MRP_InstallMachineViews() {
    TMRP_Views& v = TMRP_Views::Instance();
    v.Register(THBX_FormClass::Of<TMRP_D_MC>(QStringLiteral("TMRP_D_MC")));
    v.Register(THBX_FormClass::Of<TMRP_D_Week>(QStringLiteral("TMRP_D_Week")));
}

void MRP_UninstallMachineViews() {
    for (const char* name : {"TMRP_D_MC", "TMRP_D_Week"})
        TMRP_Views::Instance().Unregister(QLatin1String(name));
}
