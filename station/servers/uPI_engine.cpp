#include "uPI_engine.h"

TPT_Engine PT_Engine;

void TPT_Engine::init_after_connect() {}
void TPT_Engine::cfgcfg() {}
void TPT_Engine::STOP() {}
