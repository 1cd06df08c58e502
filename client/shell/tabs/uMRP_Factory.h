#pragma once
// The facade of the report windows as far as the dashboard tabs open them. The report host is
// not part of this program yet: the entry records its call in the facade log
// (uMES_FacadeLog.h). One global instance, MRP_Factory.

class TMRP_Factory {
public:
    void hostSV(int nrsv);
    // The on/off events report of a group.
    void OnOffEventsGr(int grupa);
    // The reports of one operator and of one order, and their full-HD forms.
    void raport_operator(int id);
    void raport_operator_hds(int id);
    void raport_zlecenie_hds(int id);
    // The on/off events report of a machine.
    void OnOffEvents(int nrsv);
    // The full summary report of a machine; simplified leaves out the detail sections.
    void raport_zbiorczy_maszyny(int nrsv, bool simplified);
    // The board report of an order (as_task) or of a machine.
    void Board_Raport_RZ_Task(bool as_task, int32_t task_id, int nrsv);
    void raport_zlecenie(int32_t task_id);
    // The course of an order step by step.
    void raport_zlecenie_step(int32_t task_id);
    void hostGrua(int grupa);
    void raport_tool(int32_t tool_id);
    void raport_product(int32_t product_id);
    void ScriptEksporter();
    void PivotExporter();
    void check_lista(int mode);
    void raport_operator_a();
    void raport_operator_act();
    void SETUP_Grupa(int grupa);
};

extern TMRP_Factory MRP_Factory;
