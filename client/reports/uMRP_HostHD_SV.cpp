/*
 * Supplies the full-HD host of one machine with its views, its slot icons and its further reports.
 * Two views depend on what the machine given by nrsv uses, so nrsv must be set before the views
 * are asked for.
 */
#include "uMRP_HostHD_SV.h"

#include "uMRP_HD.h"
#include "uMRP_Host_SV.h"

#include <array>

TMRP_HostHD_SV::TMRP_HostHD_SV() : TMRP_Host(true, false) {
    setObjectName(QStringLiteral("TMRP_HostHD_SV"));
}

std::vector<TMRP_HostView> TMRP_HostHD_SV::Views() const {
    std::vector<std::pair<const char*, QString>> v{
        {"TMRP_D_EV", QStringLiteral("Powiadomienia^L502")},
        {"TMRP_D_TASK", QStringLiteral("Zlecenia^L504")},
        {"TMRP_D_MC", QStringLiteral("Miesiąc^L24")},
        {"TMRP_D_Week", QStringLiteral("Tydzień^L25")},
        {"TMRP_D_users", QStringLiteral("Operatorzy^L715")},
        {"TMRP_D_product", QStringLiteral("Produkty^L662")},
    };
    // Runs parallel to v, entry for entry: whatever is added to one must be added to the other, or
    // images[i] below reads the wrong image or past the end.
    std::vector<int> images{15, 20, 27, 27, 36, 37};
    if (MRP_UseKB(nrsv)) {
        v.emplace_back("TMRP_D_KB", QStringLiteral("Klasyfikacja braków^L491"));
        images.push_back(38);
    }
    if (MRP_UseSR(nrsv)) {
        v.emplace_back("TMRP_D_StatusR", QStringLiteral("StatusR^L205"));
        images.push_back(21);
    }
    // Position gives the number, so StatusR is 8 after KB but 7 when the machine has no KB.
    std::vector<TMRP_HostView> r;
    for (size_t i = 0; i < v.size(); ++i)
        r.push_back({int(i) + 1, QLatin1String(v[i].first), v[i].second, images[i], {}});
    return r;
}

std::vector<std::pair<int, int>> TMRP_HostHD_SV::DockOrder() const {
    // Eight icons cover the six fixed views and both optional ones.
    constexpr std::array<int, 8> kIcons{71, 26, 32, 32, 71, 32, 32, 32};
    std::vector<std::pair<int, int>> r;
    for (size_t i = 0; i < kIcons.size(); ++i)
        r.emplace_back(int(i) + 1, kIcons[i]);
    return r;
}

std::vector<TMRP_HostReport> TMRP_HostHD_SV::Reports() const {
    return MRP_MachineReports(nrsv, true);
}
