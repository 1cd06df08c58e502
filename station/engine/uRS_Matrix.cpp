#include "uRS_Matrix.h"

TPortsMenager PortsMenager;

void TPortsMenager::Init() {}
void TPortsMenager::Start() {
    started = true;
}
