#include "uMES_Shift.h"

TMes_shift mes_shift;

void TMes_shift::zdysku() {}
