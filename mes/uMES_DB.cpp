#include "uMES_DB.h"

#include "uMES_BASE.h"

TQMES_DB_Provider MES_DB_Provider;
TMES_CRR_DB MesDBCrr;

bool TQMES_DB_Provider::ConnectAllDatabase(const QString&, bool) {
    return true;
}

bool TQMES_DB_Provider::ConnectCMMS() {
    return true;
}

void TMES_CRR_DB::GetAllSV() {}
void TMES_CRR_DB::GetLocalSVSets() {}
void TMES_CRR_DB::GetAllMarkets() {}
