#include "uMRP_Factory.h"

#include "uMES_FacadeLog.h"

TMRP_Factory MRP_Factory;

void TMRP_Factory::hostSV(int nrsv) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.hostSV"), {nrsv});
}

void TMRP_Factory::OnOffEventsGr(int grupa) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.OnOffEventsGr"), {grupa});
}

void TMRP_Factory::raport_operator(int id) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.raport_operator"), {id});
}

void TMRP_Factory::raport_operator_hds(int id) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.raport_operator_hds"), {id});
}

void TMRP_Factory::raport_zlecenie_hds(int id) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.raport_zlecenie_hds"), {id});
}
