#include "uS_IC_Engine.h"

TSIC_Controller SIC;

void TSIC_Controller::init() {}
void TSIC_Controller::Start() {}
