#include "uServerTrend.h"

TTRENDServer TRENDServer;

void TTRENDServer::Load() {}
