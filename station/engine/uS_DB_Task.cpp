#include "uS_DB_Task.h"

Ts_db_task sdbtask;

void Ts_db_task::init() {}
