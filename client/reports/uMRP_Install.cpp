#include "uMRP_Install.h"

#include "uMRP_HostHD_Grupa.h"
#include "uMRP_HostHD_SV.h"
#include "uMRP_Host_Grupa.h"
#include "uMRP_Host_SV.h"
#include "uMRP_Windows.h"

namespace {

template <class T> void RegisterHost(const QString& name) {
    MRP_Windows.Register(name, [] { return std::unique_ptr<IMRP_Window>(new T()); });
}

} // namespace

void MRP_InstallWindows(IMRP_Factory* factory) {
    RegisterHost<TMRP_Host_SV>(QStringLiteral("TMRP_Host_SV"));
    RegisterHost<TMRP_Host_Grupa>(QStringLiteral("TMRP_Host_Grupa"));
    RegisterHost<TMRP_HostHD_SV>(QStringLiteral("TMRP_HostHD_SV"));
    RegisterHost<TMRP_HostHD_Grupa>(QStringLiteral("TMRP_HostHD_Grupa"));
    MRP_Windows.InstallFactory(factory);
}
