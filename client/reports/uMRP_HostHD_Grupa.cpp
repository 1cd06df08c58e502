/*
 * Supplies the full-HD host of one machine group with its views, its slot order and its further
 * reports, from which the shared host class builds the window. The view list depends on grupa_nr,
 * so that must be set before the list is asked for: the group's first member decides whether the
 * status view is included. Numbers follow list position, so the optional view shifts the one after
 * it.
 */
#include "uMRP_HostHD_Grupa.h"

#include "uMRP_HD.h"
#include "uMRP_Host_Grupa.h"

#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"

TMRP_HostHD_Grupa::TMRP_HostHD_Grupa() : TMRP_Host(true, true) {
    setObjectName(QStringLiteral("TMRP_HostHD_Grupa"));
}

std::vector<TMRP_HostView> TMRP_HostHD_Grupa::Views() const {
    // A marker followed by more text reads no number, so the composed captions are built from
    // their phrases here.
    const QString p786 = slang(786);
    const QString p64 = slang(64);
    std::vector<TMRP_HostView> v{
        {0, QStringLiteral("TMRP_D_EV"), QStringLiteral("Powiadomienia^L502"), 15, {}},
        {0, QStringLiteral("TMRP_D_TASK"), QStringLiteral("Zlecenia^L504"), 20, {}},
        {0, QStringLiteral("TMRP_D_Grupa2"), QStringLiteral("Podsumowanie grupy^L786"), 35, {}},
        {0, QStringLiteral("TMRP_D_GrupaUR"), p786 + QStringLiteral(" UR"), 35, {}},
        {0, QStringLiteral("TMRP_D_Grupakwh"), p786 + QStringLiteral(" kWh"), 35, {}},
        {0, QStringLiteral("TMRP_D_Day"), QStringLiteral("Dzień^L64"), 27, {}},
        {0,
         QStringLiteral("TMRP_D_Day2"),
         p64 + QStringLiteral(" [ Operator / Zlecenie ]"),
         27,
         {}},
        {0, QStringLiteral("TMRP_D_users"), QStringLiteral("Operatorzy^L715"), 36, {}},
        {0, QStringLiteral("TMRP_D_product"), QStringLiteral("Produkty^L662"), 37, {}},
        {0, QStringLiteral("TMRP_D_KB"), QStringLiteral("Klasyfikacja braków^L491"), 38, {}},
    };
    // The group's first member, an empty first slot skipped.
    const std::vector<int> members =
        grupa_nr >= 1 ? SVGrupa.GetMembersByNr(grupa_nr) : std::vector<int>{};
    // Only the first member is asked, on behalf of the whole group; with no group number or no
    // members the number passed on is 0.
    const int first = members.empty() ? 0 : members.front();
    if (MRP_UseSR(first))
        v.push_back({0, QStringLiteral("TMRP_D_StatusR"), QStringLiteral("StatusR^L205"), 21, {}});
    v.push_back({0, QStringLiteral("TMRP_D_Tools"), QStringLiteral("Narzędzia^L511"), 32, {}});
    // Numbering waits until the optional view is in, which keeps it free of gaps: Tools becomes 12
    // when StatusR is present and 11 when it is not.
    for (size_t i = 0; i < v.size(); ++i)
        v[i].nr = int(i) + 1;
    return v;
}

std::vector<std::pair<int, int>> TMRP_HostHD_Grupa::DockOrder() const {
    std::vector<std::pair<int, int>> r;
    // Runs over the framework's slots rather than the registered views, so a view added within
    // kSlots needs no change here.
    for (int nr = 1; nr <= THBX_WF::kSlots; ++nr)
        r.emplace_back(nr, 26);
    return r;
}

std::vector<TMRP_HostReport> TMRP_HostHD_Grupa::Reports() const {
    return MRP_GroupReports(grupa_nr, true);
}
