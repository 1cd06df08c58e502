#include "tsvparamscalc.h"

void TSVPAramsCalc::Calc(int) {}
