#pragma once
// The single entry to the report windows: every report host, statistics report, board and
// export window is opened through one of these methods. Each creates its window, sets the
// fields the window takes, builds it where the window needs it, shows it modally and frees it
// when it closes, so report windows nest (a host opens a report, the report its OEE sheet).
// In the full-HD layout (the program's hbx_init with client_hd) the full-HD hosts and boards
// open. The windows are reached through the report windows' registry (uMRP_Windows.h): a
// window the program did not register leaves the call in the facade log. One global
// instance, MRP_Factory; stateless; main thread only.

#include "uMRP_Windows.h"

class TMRP_Factory final : public IMRP_Factory {
public:
    void AnalizaOEE(const TMesOEE& oee) override;
    // The board report of an order (asTask) or of a machine.
    void Board_Raport_RZ_Task(bool asTask, int32_t id_task, int nrsv) override;
    void check_lista(int grupa) override;
    // The changeover list and the failure list of a group.
    void ev_list_pz(int grupa) override;
    void ev_list_ur(int grupa) override;
    void hostGrua(int grupa) override;
    void hostSV(int nrsv) override;
    void MonthCVReport(int nrsv) override;
    void MonthCVTool(int32_t tid) override;
    void OnOffEvents(int nrsv) override;
    void OnOffEventsGr(int grupa) override;
    void PodsumowanieRoku(int nrsv) override;
    void PowerReport(int nrsv) override;
    void raport_operator(int32_t user_id) override;
    void raport_operator_hds(int32_t user_id) override;
    // The user picker first; a chosen user's report by raport_operator_hds, none opens nothing.
    void raport_operator_a() override;
    void raport_operator_act() override;
    void raport_product(int32_t id_product) override;
    void raport_product_a(int32_t id_product) override;
    void raport_tool(int32_t idt) override;
    // The full summary report of a machine, or its simple form.
    void raport_zbiorczy_maszyny(int nrsv, bool simple) override;
    // Full-HD: the machine's board report; else the full summary report (simple is not used).
    void raport_zbiorczy_maszyny_hds(int nrsv, bool simple) override;
    void raport_zlecenie(int32_t task_id) override;
    void raport_zlecenie_hds(int32_t task_id) override;
    // The course of an order step by step.
    void raport_zlecenie_step(int32_t task_id) override;
    void ScriptEksporter() override;
    void PivotExporter() override;
    void SETUP_Grupa(int grupa) override;
    void UR_Grupa(int grupa) override;

    // The program runs the full-HD layout.
    static bool ClientHD();
};

extern TMRP_Factory MRP_Factory;
