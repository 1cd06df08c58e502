#pragma once
// The yearly energy report of one machine: one line per month with its kWh in total and the
// kWh and share spent in work, planned stops, unplanned stops, changeover and setting, and
// failures (report data set "pw").

#include "uMRP_S_YearBase.h"

class TMRP_S_Power : public TMRP_S_YearBase {
public:
    TMRP_S_Power();

    // The window takes the report's title, phrase 814 and the machine's name.
    void CreateReport() override;

protected:
    void AddFields(THBX_VDSSimple& v) override;
    void MonthValues(THBX_VDSSimple& v, const TMRP_HD& hd) override;
    void Layout(vrep::TReport& r) override;
};
