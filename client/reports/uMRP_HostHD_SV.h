#pragma once
// The report host of one machine in the full-HD layout: the tabs hidden, a side menu of the
// views and a side menu of further reports.

#include "uMRP_Host.h"

class TMRP_HostHD_SV : public TMRP_Host {
public:
    TMRP_HostHD_SV();

    std::vector<TMRP_HostView> Views() const override;
    std::vector<TMRP_HostReport> Reports() const override;

private:
    std::vector<std::pair<int, int>> DockOrder() const override;
};
