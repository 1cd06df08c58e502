#include "uMES_DB_TUTable.h"

TMES_DB_TUTable MES_DB_TUTable;

void TMES_DB_TUTable::GetUsers() {}
