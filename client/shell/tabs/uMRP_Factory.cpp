#include "uMRP_Factory.h"

#include "uMES_FacadeLog.h"

TMRP_Factory MRP_Factory;

void TMRP_Factory::hostSV(int nrsv) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.hostSV"), {nrsv});
}

void TMRP_Factory::OnOffEventsGr(int grupa) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.OnOffEventsGr"), {grupa});
}
