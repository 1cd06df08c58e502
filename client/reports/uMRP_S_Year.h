#pragma once
// The year summary of one machine: one line per month with OEE and its parts, TEEP, cavity,
// the shares of status classes 0 to 6 and the scrap share (report data set "pr"), and its
// export through the framework's exporter.

#include "uMRP_S_YearBase.h"

class THBX_Exporter;

class TMRP_S_Year : public TMRP_S_YearBase {
public:
    TMRP_S_Year();

    QPushButton* XiButton_export = nullptr;

    // The exporter over the table with the year summary's fields, as "Export" fires it.
    void MakeExporter(THBX_Exporter& e) const;
    void XiButton_exportClick();

protected:
    void AddFields(THBX_VDSSimple& v) override;
    void MonthValues(THBX_VDSSimple& v, const TMRP_HD& hd) override;
    void Layout(vrep::TReport& r) override;
    void AfterBuild() override;
};
