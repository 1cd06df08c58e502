/*
 * Supplies the standard host of one machine group with its views, docking order and further
 * reports, and adds a time-axis button to the host's top panel. The report list is built by a free
 * function that the full-HD group host calls too, with a flag choosing icons and entries. Since
 * the button already opens the time axis here, the standard list leaves that entry out.
 */
#include "uMRP_Host_Grupa.h"

#include "uMES_HBX.h"
#include "uMPI_Factory.h"

#include "uHBX_CORE.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

TMRP_Host_Grupa::TMRP_Host_Grupa() : TMRP_Host(false, true) {
    setObjectName(QStringLiteral("TMRP_Host_Grupa"));
    // The phrase names the time axis "for" the group it is followed by; the button stands
    // alone, so it reads as the full-HD client's own time-axis entry does, without the word.
    XiButton3 = new QPushButton(TQMES_HBX::_removefor(slang(631)).simplified(), Panel_top);
    XiButton3->setObjectName(QStringLiteral("XiButton3"));
    // Push buttons in a dialog are auto-default in Qt, so without this the Enter key could press
    // the button.
    XiButton3->setAutoDefault(false);
    // The panel and its layout come from the base constructor, which has already run. Position 3
    // is counted from 0, so the button becomes the fourth item if at least three are there.
    if (auto* l = qobject_cast<QHBoxLayout*>(Panel_top->layout()))
        l->insertWidget(3, XiButton3);
    connect(XiButton3, &QPushButton::clicked, this, [] { MPI_Factory.Trend_Gr(1); });
}

// Numbers are fixed by hand and 8 is left out; the docking order below refers to the same numbers
// and repeats the icons, so a change to a view's number or icon belongs in both lists.
std::vector<TMRP_HostView> TMRP_Host_Grupa::Views() const {
    return {
        {1, QStringLiteral("TMRP_D_EV"), QStringLiteral("Powiadomienia^L502"), 26, {}},
        {2, QStringLiteral("TMRP_D_TASK"), QStringLiteral("Zlecenia^L504"), 71, {}},
        {3, QStringLiteral("TMRP_D_Grupa"), QStringLiteral("Podsumowanie grupy^L786"), 32, {}},
        {4, QStringLiteral("TMRP_D_users"), QStringLiteral("Operatorzy^L715"), 32, {}},
        {5, QStringLiteral("TMRP_D_Day"), QStringLiteral("Dzień^L64"), 32, {}},
        {6, QStringLiteral("TMRP_D_Tools"), QStringLiteral("Narzędzia^L511"), 32, {}},
        {7, QStringLiteral("TMRP_D_KB"), QStringLiteral("Klasyfikacja braków^L491"), 32, {}},
        {9, QStringLiteral("TMRP_D_product"), QStringLiteral("Produkty^L662"), 71, {}},
    };
}

std::vector<std::pair<int, int>> TMRP_Host_Grupa::DockOrder() const {
    return {{1, 26}, {2, 71}, {9, 71}, {4, 32}, {5, 32}, {7, 32}, {3, 32}, {6, 32}};
}

std::vector<TMRP_HostReport> TMRP_Host_Grupa::Reports() const {
    return MRP_GroupReports(grupa_nr, false);
}

std::vector<TMRP_HostReport> MRP_GroupReports(int grupa, bool hd) {
    // The actions run later, when an entry is clicked: they hold the group number by value but the
    // factory by reference, so the factory must outlive the menu.
    IMRP_Factory& f = MRP_Windows.Factory();
    TMRP_HostReport ur{QStringLiteral("URG^L703"), hd ? 30 : 21, true,
                       [grupa, &f] { f.UR_Grupa(grupa); }};
    TMRP_HostReport rp{QStringLiteral("RP^L705"), hd ? 32 : 42, true,
                       [grupa, &f] { f.SETUP_Grupa(grupa); }};
    if (!hd)
        return {ur, rp};
    return {{slang(631), 19, true, [] { MPI_Factory.Trend_Gr(1); }},
            ur,
            rp,
            {QStringLiteral("CheckLista"), 24, true, [grupa, &f] { f.check_lista(grupa); }}};
}
