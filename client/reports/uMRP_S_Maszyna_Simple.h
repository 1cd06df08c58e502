#pragma once
// The simplified machine summary report: the key figures with plain names, the OEE and the
// status pictures; its range selector opens on the calendar part.

#include "uMRP_S_Maszyna.h"

class TMRP_S_Maszyna_Simple : public TMRP_S_MaszynaBase {
public:
    TMRP_S_Maszyna_Simple();

    void CreateReport() override;

private:
    void Layout();
};
