#include "uMES_DB_CFG.h"

TQMES_CFG_Set MES_CFG_Set;

bool TQMES_CFG_Set::LoadConfig() {
    return true;
}
