#pragma once
// The products view of a machine or a group ("PR", "Zestawienie produktów"): one row per
// product made in the host's time range with its id, name, product, defects, effective-work
// time and OEE figures. Each row holds the product's totals over every machine in the range.
// A preview view under the refresh button (it blinks until the first report); "AR" is kept
// under "prd"; "export" offers the statement's rows.

#include "uHBXC_VDS.h"
#include "uHBXC_export.h"
#include "uMRP_D_Base.h"
#include "uMRP_HD.h"

#include <map>
#include <vector>

class TMRP_D_product : public TMRP_D_Preview {
public:
    static constexpr int kSlotProducts = 8;

    TMRP_D_product();
    ~TMRP_D_product() override;

    TMRP_HD hd{false};
    THBX_VDSSimple vds;
    int requests = 0; // product summaries asked so far

    void CreateReport() override;
    void FillExporter(THBX_Exporter& e) const;
    void Export() const;

private:
    // The ids of the products whose whole bars lie in the range; false when closed meanwhile.
    std::vector<int> ProductList();
    // Every product's summary sums of the range, by product id.
    std::map<int, THDCounters> ProductSums();
    // The listed products' task_product rows, by id, their fields by name.
    using TProductRows = std::map<int, std::map<QString, TFIBValue>>;
    TProductRows ProductRows(const std::vector<int>& ids);
    void BuildLayout();
};
