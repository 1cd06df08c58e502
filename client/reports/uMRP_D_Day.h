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
#include <memory>
#include <vector>

class QCheckBox;
class TPivot_pp;
struct TPivotSData;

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

protected:
    // byOrder: the rows per shift, order and operator, on a landscape page.
    TMRP_D_Day(const QString& arKey, bool byOrder);
    // The rows of the members' shifts; false when the view was closed meanwhile.
    virtual bool FillRows(const std::vector<int>& members, int shifts);
    void SetMachine(int sv);
    void SetFigures(const TZHDS& r);

private:
    void AddRow(int sv, int zmiana, const TZHDS& r);
    void BuildLayout(bool byOrder);
};

// The day view by order and operator ("DAY"): per member of the client's current group one
// row per shift, order and operator from the pivot engine; "Pomiń zmiany bez produkcji" leaves
// out production bars without product. "AR" is kept under "ard2".
class TMRP_D_Day2 : public TMRP_D_Day {
public:
    TMRP_D_Day2();
    ~TMRP_D_Day2() override;

    std::unique_ptr<TPivot_pp> piv;
    QCheckBox* CheckBox_snp = nullptr;

    // Every one of the pivot's rows laid out machine by machine in member order, shift by
    // shift, each machine's rows in the order they came.
    static std::vector<const TPivotSData*>
    RowsByMember(const TPivot_pp& p, const std::vector<int>& members, int shifts);

protected:
    // One statement a shift over every member.
    bool FillRows(const std::vector<int>& members, int shifts) override;
    // One row of the statement from a pivot row.
    void AddPivotRow(const TPivotSData& d);
};
