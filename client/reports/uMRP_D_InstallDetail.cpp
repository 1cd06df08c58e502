/*
 * Enters seven detail views in the shared view table and takes them out again. Both directions
 * draw their names from one array, so a name cannot be registered one way and removed another.
 */
#include "uMRP_D_InstallDetail.h"

#include "uMRP_D_Day.h"
#include "uMRP_D_KB.h"
#include "uMRP_D_StatusR.h"
#include "uMRP_D_Tools.h"
#include "uMRP_D_product.h"
#include "uMRP_D_users.h"
#include "uMRP_Views.h"

namespace {
// The order matters: registration pairs each class with its name by index, so a new name goes at
// the end together with its own Register line.
constexpr const char* kViews[] = {"TMRP_D_users", "TMRP_D_KB",   "TMRP_D_StatusR", "TMRP_D_product",
                                  "TMRP_D_Day",   "TMRP_D_Day2", "TMRP_D_Tools"};
}

void MRP_InstallDetailViews() {
    TMRP_Views& v = TMRP_Views::Instance();
    v.Register(THBX_FormClass::Of<TMRP_D_users>(QLatin1String(kViews[0])));
    v.Register(THBX_FormClass::Of<TMRP_D_KB>(QLatin1String(kViews[1])));
    v.Register(THBX_FormClass::Of<TMRP_D_StatusR>(QLatin1String(kViews[2])));
    v.Register(THBX_FormClass::Of<TMRP_D_product>(QLatin1String(kViews[3])));
    v.Register(THBX_FormClass::Of<TMRP_D_Day>(QLatin1String(kViews[4])));
    v.Register(THBX_FormClass::Of<TMRP_D_Day2>(QLatin1String(kViews[5])));
    v.Register(THBX_FormClass::Of<TMRP_D_Tools>(QLatin1String(kViews[6])));
}

void MRP_UninstallDetailViews() {
    for (const char* name : kViews)
        TMRP_Views::Instance().Unregister(QLatin1String(name));
}
