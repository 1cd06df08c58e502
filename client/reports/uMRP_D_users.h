#pragma once
// The operators view of a machine or a group ("OP"): per operator who worked in the host's
// time range the product, the defects, the effective-work time and the availability,
// performance, quality and OEE of the work booked to them. A preview view whose "refresh"
// builds at once (no refresh button); "export" offers the operator rows.

#include "uHBXC_export.h"
#include "uMRP_D_Base.h"
#include "uMRP_HD.h"

class TMRP_D_users : public TMRP_D_Preview {
public:
    TMRP_D_users();
    ~TMRP_D_users() override;

    TMRP_HD hd{false};
    QString gkey;

    void FormBuild() override {}
    void CreateReport() override;
    // The export job over the per-operator rows (Fire opens the export window).
    void FillExporter(THBX_Exporter& e) const;
    void Export() const;

private:
    void BuildLayout();
};
