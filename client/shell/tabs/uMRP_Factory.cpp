#include "uMRP_Factory.h"

#include "thbx_usr.h"
#include "uHBX_CORE.h"
#include "uMES_HBX.h"

TMRP_Factory MRP_Factory;

namespace {

using TFields = std::vector<std::pair<QString, QVariant>>;

void Open(const char* method, QList<int32_t> args, const QString& window, TFields fields,
          bool build) {
    TMRP_Open o;
    o.method = QLatin1String(method);
    o.args = std::move(args);
    o.window = window;
    o.fields = std::move(fields);
    o.build = build;
    MRP_Windows.Open(o);
}

} // namespace

bool TMRP_Factory::ClientHD() {
    return QMES_HBX.ClientHD();
}

void TMRP_Factory::AnalizaOEE(const TMesOEE& oee) {
    Open("AnalizaOEE", {}, QStringLiteral("TMRP_S_AnalizaOEE"),
         {{QStringLiteral("oee"), QVariant::fromValue(oee)}}, false);
}

void TMRP_Factory::Board_Raport_RZ_Task(bool asTask, int32_t id_task, int nrsv) {
    Open("Board_Raport_RZ_Task", {asTask, id_task, nrsv}, QStringLiteral("TMRP_B_RZ_TASK"),
         {{QStringLiteral("asTask"), asTask},
          {QStringLiteral("id_task"), id_task},
          {QStringLiteral("nrsv"), nrsv}},
         true);
}

void TMRP_Factory::check_lista(int grupa) {
    Open("check_lista", {grupa}, QStringLiteral("TMRP_S_chlist"), {}, false);
}

void TMRP_Factory::ev_list_pz(int grupa) {
    Open("ev_list_pz", {grupa}, QStringLiteral("TMRP_S_SVList"),
         {{QStringLiteral("lmode"), 1}, {QStringLiteral("nr_grupy"), grupa}}, false);
}

void TMRP_Factory::ev_list_ur(int grupa) {
    Open("ev_list_ur", {grupa}, QStringLiteral("TMRP_S_SVList"),
         {{QStringLiteral("lmode"), 0}, {QStringLiteral("nr_grupy"), grupa}}, false);
}

void TMRP_Factory::hostGrua(int grupa) {
    Open("hostGrua", {grupa},
         ClientHD() ? QStringLiteral("TMRP_HostHD_Grupa") : QStringLiteral("TMRP_Host_Grupa"),
         {{QStringLiteral("grupa_nr"), grupa}}, true);
}

void TMRP_Factory::hostSV(int nrsv) {
    Open("hostSV", {nrsv},
         ClientHD() ? QStringLiteral("TMRP_HostHD_SV") : QStringLiteral("TMRP_Host_SV"),
         {{QStringLiteral("nrsv"), nrsv}}, true);
}

void TMRP_Factory::MonthCVReport(int nrsv) {
    Open("MonthCVReport", {nrsv}, QStringLiteral("TMRP_S_CVM"),
         {{QStringLiteral("nrsv"), nrsv}, {QStringLiteral("mode"), 0}}, false);
}

void TMRP_Factory::MonthCVTool(int32_t tid) {
    Open("MonthCVTool", {tid}, QStringLiteral("TMRP_S_CVM"),
         {{QStringLiteral("tid"), tid}, {QStringLiteral("mode"), 1}}, false);
}

void TMRP_Factory::OnOffEvents(int nrsv) {
    Open("OnOffEvents", {nrsv}, QStringLiteral("TMRP_S_OnOff"),
         {{QStringLiteral("guse"), false}, {QStringLiteral("nrsv"), nrsv}}, true);
}

void TMRP_Factory::OnOffEventsGr(int grupa) {
    Open("OnOffEventsGr", {grupa}, QStringLiteral("TMRP_S_OnOff"),
         {{QStringLiteral("guse"), true}, {QStringLiteral("grupa_nr"), grupa}}, true);
}

void TMRP_Factory::PodsumowanieRoku(int nrsv) {
    Open("PodsumowanieRoku", {nrsv}, QStringLiteral("TMRP_S_Year"),
         {{QStringLiteral("nrsv"), nrsv}}, false);
}

void TMRP_Factory::PowerReport(int nrsv) {
    Open("PowerReport", {nrsv}, QStringLiteral("TMRP_S_Power"), {{QStringLiteral("nrsv"), nrsv}},
         false);
}

void TMRP_Factory::raport_operator(int32_t user_id) {
    Open("raport_operator", {user_id}, QStringLiteral("TMRP_S_User"),
         {{QStringLiteral("user_id"), user_id}}, true);
}

void TMRP_Factory::raport_operator_hds(int32_t user_id) {
    if (!ClientHD()) {
        raport_operator(user_id);
        return;
    }
    Open("raport_operator_hds", {user_id}, QStringLiteral("TMRP_B_OP"),
         {{QStringLiteral("id_op"), user_id}}, true);
}

void TMRP_Factory::raport_operator_a() {
    if (!HBX.USR)
        return;
    const int32_t id =
        HBX.USR->UserGet_KU(QStringLiteral("Operator"), QStringLiteral("Wszyscy "), 0, 6, false);
    if (id > 0)
        raport_operator_hds(id);
}

void TMRP_Factory::raport_operator_act() {
    Open("raport_operator_act", {}, QStringLiteral("TMRP_S_User_ACT"), {}, false);
}

void TMRP_Factory::raport_product(int32_t id_product) {
    Open("raport_product", {id_product}, QStringLiteral("TMRP_S_Product"),
         {{QStringLiteral("id_product"), id_product}}, false);
}

void TMRP_Factory::raport_product_a(int32_t id_product) {
    Open("raport_product_a", {id_product}, QStringLiteral("TMRP_S_Product_Analiza"),
         {{QStringLiteral("id_product"), id_product}}, false);
}

void TMRP_Factory::raport_tool(int32_t idt) {
    Open("raport_tool", {idt}, QStringLiteral("TMRP_S_Tools"), {{QStringLiteral("idt"), idt}},
         false);
}

void TMRP_Factory::raport_zbiorczy_maszyny(int nrsv, bool simple) {
    if (simple)
        Open("raport_zbiorczy_maszyny", {nrsv, simple}, QStringLiteral("TMRP_S_Maszyna_Simple"),
             {{QStringLiteral("nrsv"), nrsv}}, true);
    else
        Open("raport_zbiorczy_maszyny", {nrsv, simple}, QStringLiteral("TMRP_S_Maszyna"),
             {{QStringLiteral("nrsv"), nrsv}, {QStringLiteral("simple"), false}}, true);
}

void TMRP_Factory::raport_zbiorczy_maszyny_hds(int nrsv, bool) {
    if (ClientHD())
        Board_Raport_RZ_Task(false, 0, nrsv);
    else
        raport_zbiorczy_maszyny(nrsv, false);
}

void TMRP_Factory::raport_zlecenie(int32_t task_id) {
    Open("raport_zlecenie", {task_id}, QStringLiteral("TMRP_S_Task"),
         {{QStringLiteral("task_id"), task_id}}, true);
}

void TMRP_Factory::raport_zlecenie_hds(int32_t task_id) {
    if (ClientHD())
        Board_Raport_RZ_Task(true, task_id, 0);
    else
        raport_zlecenie(task_id);
}

void TMRP_Factory::raport_zlecenie_step(int32_t task_id) {
    Open("raport_zlecenie_step", {task_id}, QStringLiteral("TMRP_S_Task_Step"),
         {{QStringLiteral("tid"), task_id}}, false);
}

void TMRP_Factory::ScriptEksporter() {
    Open("ScriptEksporter", {}, QStringLiteral("TMRP_script"), {}, false);
}

void TMRP_Factory::PivotExporter() {
    Open("PivotExporter", {}, QStringLiteral("TMRP_Pivot"), {}, false);
}

void TMRP_Factory::SETUP_Grupa(int grupa) {
    Open("SETUP_Grupa", {grupa}, QStringLiteral("TMRP_S_SETUP_Grupa"),
         {{QStringLiteral("grupa_nr"), grupa}}, false);
}

void TMRP_Factory::UR_Grupa(int grupa) {
    Open("UR_Grupa", {grupa}, QStringLiteral("TMRP_S_UR_Grupa"),
         {{QStringLiteral("grupa_nr"), grupa}}, false);
}
