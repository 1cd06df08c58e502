/*
 * Supplies the standard host of one machine with its views, docking order and further reports.
 * Unlike the full-HD host, it gives each view a fixed number, so a view the machine does not use
 * leaves a gap instead of moving the others. The report list comes from a free function shared
 * with the full-HD machine host, whose flag selects icons, order and the variant of one report.
 */
#include "uMRP_Host_SV.h"

#include "uMPI_Factory.h"
#include "uMRP_HD.h"

TMRP_Host_SV::TMRP_Host_SV() : TMRP_Host(false, false) {
    setObjectName(QStringLiteral("TMRP_Host_SV"));
}

std::vector<TMRP_HostView> TMRP_Host_SV::Views() const {
    std::vector<TMRP_HostView> v{
        {1, QStringLiteral("TMRP_D_TASK"), QStringLiteral("Zlecenia^L504"), 71, {}},
        {2, QStringLiteral("TMRP_D_EV"), QStringLiteral("Powiadomienia^L502"), 26, {}},
        {3, QStringLiteral("TMRP_D_MC"), QStringLiteral("Miesiąc^L24"), 32, {}},
    };
    // Without StatusR number 4 stays unused and KB is still 5, which keeps the numbers in
    // DockOrder valid.
    if (MRP_UseSR(nrsv))
        v.push_back({4, QStringLiteral("TMRP_D_StatusR"), QStringLiteral("StatusR^L205"), 32, {}});
    if (MRP_UseKB(nrsv))
        v.push_back(
            {5, QStringLiteral("TMRP_D_KB"), QStringLiteral("Klasyfikacja braków^L491"), 32, {}});
    v.push_back({6, QStringLiteral("TMRP_D_users"), QStringLiteral("Operatorzy^L715"), 32, {}});
    v.push_back({7, QStringLiteral("TMRP_D_Week"), QStringLiteral("Tydzień^L25"), 32, {}});
    v.push_back({9, QStringLiteral("TMRP_D_product"), QStringLiteral("Produkty^L662"), 71, {}});
    return v;
}

// Names 4 and 5 even when the machine lacks those views; the order here, not the numbers, places 2
// before 1 and 9 before 6.
std::vector<std::pair<int, int>> TMRP_Host_SV::DockOrder() const {
    return {{2, 26}, {1, 71}, {9, 71}, {6, 32}, {3, 32}, {7, 32}, {4, 32}, {5, 32}};
}

std::vector<TMRP_HostReport> TMRP_Host_SV::Reports() const {
    return MRP_MachineReports(nrsv, false);
}

std::vector<TMRP_HostReport> MRP_MachineReports(int nrsv, bool hd) {
    // The reference is captured by actions that run only on a click, so the factory has to live
    // longer than the returned entries.
    IMRP_Factory& f = MRP_Windows.Factory();
    TMRP_HostReport mc{QStringLiteral("mc^L621"), hd ? 19 : 15, true,
                       [nrsv] { MPI_Factory.Trend_MC(nrsv); }};
    // The layout is captured as well, because this report has a separate factory call for full HD;
    // the others use the same call in both layouts.
    TMRP_HostReport rz{QStringLiteral("RZ^L761"), hd ? 12 : 32, true, [nrsv, hd, &f] {
                           if (hd)
                               f.raport_zbiorczy_maszyny_hds(nrsv, false);
                           else
                               f.raport_zbiorczy_maszyny(nrsv, false);
                       }};
    TMRP_HostReport ro{QStringLiteral("RO^L811"), hd ? 36 : 34, true,
                       [&f] { f.raport_operator_a(); }};
    TMRP_HostReport pr{QStringLiteral("PR^L812"), hd ? 12 : 34, true,
                       [nrsv, &f] { f.PodsumowanieRoku(nrsv); }};
    TMRP_HostReport pe{QStringLiteral("PE^L814"), hd ? 39 : 17, MRP_UseKWH(nrsv),
                       [nrsv, &f] { f.PowerReport(nrsv); }};
    // The standard list keeps PE even when it is disabled: a machine without energy data gives
    // five entries here, but four in full HD, where RZ also comes before mc.
    if (!hd)
        return {mc, rz, ro, pr, pe};
    // The full-HD host shows the energy report only for a machine that records energy.
    std::vector<TMRP_HostReport> r{rz, mc, ro, pr};
    if (pe.enabled)
        r.push_back(pe);
    return r;
}
