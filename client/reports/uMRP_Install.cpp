#include "uMRP_Install.h"
#include "uMRP_D_Grupa.h"
#include "uMRP_D_Grupa2.h"
#include "uMRP_D_GrupaUR.h"

#include "uMRP_D_Install.h"
#include "uMRP_D_InstallDetail.h"
#include "uMRP_EnergyInstall.h"
#include "uMRP_HostHD_Grupa.h"
#include "uMRP_HostHD_SV.h"
#include "uMRP_Host_Grupa.h"
#include "uMRP_Host_SV.h"
#include "uMRP_Pivot.h"
#include "uMRP_S_Maszyna.h"
#include "uMRP_S_Task.h"
#include "uMRP_S_User_ACT.h"
#include "uMRP_Windows.h"
#include "uMRP_script.h"
// The tool reports.
#include "uMRP_S_Tools.h"
// The cavity, operator and checklist reports.
#include "uMRP_S_CVM.h"
#include "uMRP_S_User.h"
#include "uMRP_S_chlist.h"
// The monthly trends' report links.
#include "uMPI_Trend_pp.h"

namespace {

template <class T> void RegisterHost(const QString& name) {
    MRP_Windows.Register(name, [] { return std::unique_ptr<IMRP_Window>(new T()); });
}

// A window that takes no fields and builds itself when shown (the export wizard, the pivot).
template <class D> class TPlainWindow final : public IMRP_Window {
public:
    void SetField(const QString&, const QVariant&) override {}
    QDialog* Dialog() override { return &d_; }

private:
    D d_;
};

template <class D> void RegisterPlain(const QString& name) {
    MRP_Windows.Register(name, [] { return std::unique_ptr<IMRP_Window>(new TPlainWindow<D>()); });
}

} // namespace

void MRP_InstallWindows(IMRP_Factory* factory) {
    RegisterHost<TMRP_Host_SV>(QStringLiteral("TMRP_Host_SV"));
    RegisterHost<TMRP_Host_Grupa>(QStringLiteral("TMRP_Host_Grupa"));
    RegisterHost<TMRP_HostHD_SV>(QStringLiteral("TMRP_HostHD_SV"));
    RegisterHost<TMRP_HostHD_Grupa>(QStringLiteral("TMRP_HostHD_Grupa"));
    RegisterPlain<TMRP_script>(QStringLiteral("TMRP_script"));
    RegisterPlain<TMRP_Pivot>(QStringLiteral("TMRP_Pivot"));
    MRP_Windows.InstallFactory(factory);
    // Both programs set up their report factory here, so a double click on an operator or an
    // order of a monthly trend opens its report in either.
    TMPI_TrendReports& trend = MPI_TrendReports();
    trend.raport_operator = [factory](int id) { factory->raport_operator(id); };
    trend.raport_zlecenie = [factory](int id) { factory->raport_zlecenie(id); };
    trend.raport_operator_hds = [factory](int id) { factory->raport_operator_hds(id); };
    trend.raport_zlecenie_hds = [factory](int id) { factory->raport_zlecenie_hds(id); };
    MRP_InstallOrderReports();
    MRP_InstallMachineViews();
    MRP_InstallEnergyReports();
    MRP_InstallDetailViews();
    MRP_InstallGroupViews();
    MRP_InstallUserReports();
    MRP_InstallGroupViews2();
    MRP_InstallGroupViewsUR();
    MRP_InstallMachineReports();
    // The tool reports.
    MRP_InstallToolReports();
    // The cavity, operator and checklist reports.
    MRP_InstallCavityReport();
    MRP_InstallOperatorReport();
    MRP_InstallChecklist();
}
