/*
 * Turns each request for a report window into one entry of the facade log and does nothing more:
 * no window opens and nothing comes back to the caller. A method passes its own qualified name as
 * text and its arguments as a brace list, in the order of its signature. The class keeps no state,
 * so calls don't depend on each other or on their order.
 */
#include "uMRP_Factory.h"

#include "uMES_FacadeLog.h"

// The class has no data members, so this global needs nothing from other globals and its place in
// the start-up order doesn't matter.
TMRP_Factory MRP_Factory;

void TMRP_Factory::hostSV(int nrsv) {
    // The name is a plain literal that nothing ties to the method: after a rename it has to be
    // changed by hand, here and in the methods below.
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

void TMRP_Factory::OnOffEvents(int nrsv) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.OnOffEvents"), {nrsv});
}

void TMRP_Factory::raport_zbiorczy_maszyny(int nrsv, bool simplified) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.raport_zbiorczy_maszyny"),
                                     {nrsv, simplified});
}

void TMRP_Factory::Board_Raport_RZ_Task(bool as_task, int32_t task_id, int nrsv) {
    // Both numbers are recorded whichever form as_task selects, so a call with true, 12 and 3
    // gives the list true, 12, 3.
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.Board_Raport_RZ_Task"),
                                     {as_task, task_id, nrsv});
}

void TMRP_Factory::raport_zlecenie(int32_t task_id) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.raport_zlecenie"), {task_id});
}

void TMRP_Factory::raport_zlecenie_step(int32_t task_id) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.raport_zlecenie_step"),
                                     {task_id});
}

void TMRP_Factory::hostGrua(int grupa) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.hostGrua"), {grupa});
}

void TMRP_Factory::raport_tool(int32_t tool_id) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.raport_tool"), {tool_id});
}

void TMRP_Factory::raport_product(int32_t product_id) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.raport_product"), {product_id});
}

void TMRP_Factory::ScriptEksporter() {
    // With no arguments the list is empty, and the name alone tells this entry from the others.
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.ScriptEksporter"), {});
}

void TMRP_Factory::PivotExporter() {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.PivotExporter"), {});
}

void TMRP_Factory::check_lista(int mode) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.check_lista"), {mode});
}

void TMRP_Factory::raport_operator_a() {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.raport_operator_a"), {});
}

void TMRP_Factory::raport_operator_act() {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.raport_operator_act"), {});
}

void TMRP_Factory::SETUP_Grupa(int grupa) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMRP_Factory.SETUP_Grupa"), {grupa});
}
