#include "uMCMMS_Factory.h"

#include "uMES_FacadeLog.h"

TMCMMS_Factory MCMMS_Factory;

void TMCMMS_Factory::view(int nrsv) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMCMMS_Factory.view"), {nrsv});
}
