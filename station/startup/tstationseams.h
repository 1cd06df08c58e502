#pragma once
// What the station start-up installs behind the seams its lower layers own, and takes away
// again at the orderly stop: the engine's failure report goes to the maintenance link, the
// control script works through the engine, the bars and the hourly write hand their motor hours
// to maintenance, and the HTTP group data reads the machines'
// technological-break state from the cycle timing.

#include "uS_EngineHost.h"

// The database writer's host, with the failure report filed with maintenance.
class TStationEngineHost : public TEngineHostSDB {
public:
    void ReportFailure(int32_t user, int nrsv, const QString& comment) override;
};

void InstallStationSeams();
void RemoveStationSeams();
