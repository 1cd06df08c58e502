#include "uCMMS_Engine.h"

TCMMS_Engine CMMS_Engine;
