#include "uS_Engine.h"

TS_Engine SEngine;

void TS_Engine::CreateAndBeginGWP() {
    if (my_th_its)
        return;
    my_th_its = true;
}

void TS_Engine::Suspend() {}
