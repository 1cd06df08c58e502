#pragma once
// The day view of a group ("DAY", "Zestawienie dzienne"): for the day picked in the host's
// calendar, machine by machine of the client's current group, its shifts and their sum with
// work, failure and unplanned-stop times, OEE, cycles, product, defects, energy and material,
// each shift through the per-shift request. A preview view under the refresh button; "AR" is
// kept under "ard1".

#include "uHBXC_VDS.h"
#include "uMRP_D_Base.h"
#include "uMRP_HD.h"
#include "uMRP_ZHDS.h"

#include <array>

class TMRP_D_Day : public TMRP_D_Preview {
public:
    TMRP_D_Day();
    ~TMRP_D_Day() override;

    TMRP_HD hd{true};
    THBX_VDSSimple vds;
    std::array<TZHDS, 6> zmiany{}; // 1..3 the shifts of the current machine, 4 their sum
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;

    void CreateReport() override;

private:
    void AddRow(int sv, int zmiana, const TZHDS& r);
    void BuildLayout();
};
