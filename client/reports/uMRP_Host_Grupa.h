#pragma once
// The report host of one machine group in the standard layout: the group's report views as
// tabs, the group's time axis on a button, the further reports in the title bar's pop-up.

#include "uMRP_Host.h"

class TMRP_Host_Grupa : public TMRP_Host {
public:
    TMRP_Host_Grupa();

    QPushButton* XiButton3 = nullptr; // the group's time axis

    std::vector<TMRP_HostView> Views() const override;
    std::vector<TMRP_HostReport> Reports() const override;

private:
    std::vector<std::pair<int, int>> DockOrder() const override;
};

// The further reports of a group host: "URG" and "RP", and in the full-HD host the group's
// time axis first and "CheckLista" last.
std::vector<TMRP_HostReport> MRP_GroupReports(int grupa, bool hd);
