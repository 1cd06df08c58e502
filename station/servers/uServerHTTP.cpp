#include "uServerHTTP.h"

TServerHTTP ServerHTTP;

void TServerHTTP::DataModuleCreate() {}

void TServerHTTP::ServerStart(int32_t aport, const QString& aroot) {
    port = aport;
    root = aroot;
    active = true;
}

void TServerHTTP::ServerStop() {
    active = false;
}
