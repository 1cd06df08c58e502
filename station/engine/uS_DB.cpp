#include "uS_DB.h"

Ts_db SDB;

void Ts_db::init() {}
void Ts_db::init2() {}
void Ts_db::after_connect() {}
void Ts_db::GetLocalSV() {}
