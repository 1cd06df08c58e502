#pragma once
// The report host of one machine in the standard layout: the machine's report views as tabs,
// the further reports in the title bar's pop-up "Inne raporty".

#include "uMRP_Host.h"

class TMRP_Host_SV : public TMRP_Host {
public:
    TMRP_Host_SV();

    std::vector<TMRP_HostView> Views() const override;
    std::vector<TMRP_HostReport> Reports() const override;

private:
    std::vector<std::pair<int, int>> DockOrder() const override;
};

// The further reports of a machine host, in the standard host's order: "mc", "RZ", "RO",
// "PR", "PE" (the last enabled only when the machine records energy).
std::vector<TMRP_HostReport> MRP_MachineReports(int nrsv, bool hd);
