/*
 * Answers questions about a machine from the configuration of its model, builds the SQL of the
 * lists and runs the small writes on orders and products. The configuration answers start from a
 * machine number, which TASK_ModelOf turns into a model index; a bad number falls back to model 0,
 * so functions that must refuse such a machine also ask ValidSV. The statements pass through
 * TTaskQuery and TASK_Exec and hand back a TFIBError without showing anything, and TASK_Check is
 * the separate step that tells the user. The merge functions change only the records given to them
 * and never touch the database.
 */
#include "uTASK_Rules.h"

#include "platform/rounding.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"

#include <algorithm>

namespace {

// TASK_ModelOf keeps the index within 0..kMaxModels, so cfg_model must hold kMaxModels + 1 entries
// for this to work with any nrsv, valid or not.
const TCFGModel& Model(int nrsv) {
    return cfg_model[size_t(TASK_ModelOf(nrsv))];
}

bool ValidSV(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

} // namespace

// ---- machines

int TASK_ModelOf(int nrsv) {
    if (!ValidSV(nrsv))
        return 0;
    // A model number out of range becomes 0, not the nearest allowed one: both -1 and kMaxModels +
    // 1 give model 0.
    const int m = cfg_sv[size_t(nrsv)].model;
    return m >= 0 && m <= kMaxModels ? m : 0;
}

int TASK_OrderMode(int nrsv) {
    return Model(nrsv).task.mode;
}

// The ValidSV test is needed although Model copes with any number: a bad number would be judged by
// model 0, and would pass if that model has orders in use.
bool TASK_UsesOrders(int nrsv) {
    const TCFGModel& m = Model(nrsv);
    return ValidSV(nrsv) && m.tryb == 0 && m.task.use_mode == 0;
}

TColor TASK_ModeColor(int mode) {
    switch (mode) {
    case 0:
        return 0xEEEEEE;
    case 1:
        return 0xBFFFFF; // RGB FF FF BF
    case 2:
        return 0x00FDD0; // RGB D0 FD 00
    default:
        return 0xFFFFFF;
    }
}

// A group number outside 1..kMaxGroupSlots gives an empty list without asking SVGrupa. With onlyt3
// a member must also have order mode 2, the one that takes waiting orders.
std::vector<int> TASK_GroupMachines(int group, bool onlyt3) {
    std::vector<int> out;
    if (group < 1 || group > kMaxGroupSlots)
        return out;
    for (const int sv : SVGrupa.GetMembersByNr(group)) {
        if (!TASK_UsesOrders(sv))
            continue;
        if (onlyt3 && TASK_OrderMode(sv) != 2)
            continue;
        out.push_back(sv);
    }
    return out;
}

std::vector<int> TASK_PickerMachines(int source, bool sameModel) {
    std::vector<int> out;
    // max_sv comes from the configuration, so it is capped at the slots the tables provide for; a
    // max_sv of 0 leaves the loop without a pass.
    const int last = std::min<int>(masterCFG.max_sv, kMaxSlots);
    for (int sv = 1; sv <= last; ++sv) {
        if (sv == source || !TASK_UsesOrders(sv) || TASK_OrderMode(sv) != 2)
            continue;
        if (sameModel && TASK_ModelOf(sv) != TASK_ModelOf(source))
            continue;
        out.push_back(sv);
    }
    return out;
}

// ---- waiting list

QString TASK_WaitingSql(bool hideHidden, bool hideUsed, int task_sort) {
    // Left joins keep an order in the list even when its product, tool, tool list or market list
    // has no matching row; the joined names are then null.
    QString s = QStringLiteral(
        "select T.*, n.name as tooln, n.symbol as tool, T2.id as tex_id, T2.name as texname, "
        "M.id as market_id, M.name as marketname, P.namel from task_waiting T\n"
        "left join TASK_PRODUCT P on P.id = T.product_id\n"
        "left join tools N on N.id = T.tool_id\n"
        "left join toolex_g T2 on T2.id = T.texp_list\n"
        "left join markets M on M.id = T.market_list\n"
        "where T.mode=0 and T.sv=:sv");
    if (hideHidden)
        s += QStringLiteral(" and T.thide=0");
    if (hideUsed)
        s += QStringLiteral(" and T.tused=0");
    // The id settles equal sort keys, with the newest order first in both directions. Equal keys
    // are common, since TASK_CopyOrder gives a copy the key 0.
    s += task_sort != 0 ? QStringLiteral("\norder by T.torder asc, T.id desc")
                        : QStringLiteral("\norder by T.torder desc, T.id desc");
    return s;
}

// The brackets around the two machine conditions must stay: AND binds tighter than OR, so without
// them the index and group clauses would narrow only the allsv branch. The parameters :idxx and
// :g_id exist in the text only when their flag is set, in the order idsv, idxx, g_id.
QString TASK_ProductPageSql(bool withIndex, bool withGroup) {
    QString s = QStringLiteral(
        "select P.*, s1.fraza as grupa, t.name as tooln, t.symbol as tool from TASK_PRODUCT P\n"
        "left join zq_dict S1 on s1.id = P.id_g\n"
        "left join tools T on T.id = P.tool_id\n"
        "where P.status=0 and (P.id in ( select sv.idt from TASK_PRODUCT_SV SV where "
        "SV.IDSV=:idsv ) or (P.allsv=1 ))");
    if (withIndex)
        s += QStringLiteral("\nand P.id in( select idt from task_product_ix L where L.ids =:idxx)");
    if (withGroup)
        s += QStringLiteral("\nand P.id_g=:g_id");
    return s;
}

// Later states paint over earlier ones: used, then hidden, then selected. The strike-out survives
// them all, so an order that is used, hidden and selected without focus is struck out in black on
// 0xFFCCCC.
TTaskCellPaint TASK_WaitingCellPaint(bool tused, bool thide, bool selected, bool focus) {
    TTaskCellPaint p;
    if (tused) {
        p.strike = true;
        p.hasBackground = true;
        p.background = 0xD5D5FF; // RGB FF D5 D5
    }
    if (thide) {
        p.hasBackground = true;
        p.background = 0xEBEBEB;
    }
    if (selected) {
        p.hasBackground = true;
        p.background = focus ? 0xFF0000 : 0xFFCCCC; // RGB 00 00 FF, RGB CC CC FF
        p.text = focus ? 0xFFFFFF : 0x000000;
    }
    return p;
}

// ---- order editor

TTaskEditRows TASK_EditRows(int nrsv) {
    TTaskEditRows r{};
    const TCFGModel& m = Model(nrsv);
    r[terTool] = m.task.tool;
    // The ordered quantity is switched per machine and not per model. This reads cfg_sv directly,
    // so the number has to be checked first.
    r[terTarget] = ValidSV(nrsv) && cfg_sv[size_t(nrsv)].FC.use_task_target;
    r[terKrotnosc] = m.task.p_krotnosc;
    r[terOperacje] = m.cykl.operacja_mode == 2;
    r[terKrotnoscO] = m.task.p_optkrotnosc;
    r[terOcc] = m.task.p_occ;
    r[terPakiet] = m.task.p_pakiet;
    r[terGram] = m.task.p_gramatura;
    r[terOptP] = m.oee.modep == 3;
    r[terOptU] = m.oee.modeu == 3;
    r[terNrd] = m.task.p_nr_detalu;
    r[terNrCode] = m.task.p_nr_code;
    r[terMarket] = m.market.mode == 2;
    r[terToolEx] = m.toolex.use;
    return r;
}

// The fixed part is 62 + 160 + 56 + 4 = 282 pixels, and a shown row adds 26; with three rows shown
// the height is 282 + 78 = 360.
int TASK_EditHeight(const TTaskEditRows& rows) {
    int h = kTaskEditNameHeight + kTaskEditNotesHeight + kTaskEditButtonsHeight + 4;
    for (bool shown : rows)
        if (shown)
            h += kTaskEditRowHeight;
    return h;
}

// With a field of 4 and a krotnosc_kx of 0.5, modes 0 to 3 give 1, 0.5, 4 and 2. An unknown mode
// gives 0, which also makes the cycle time of TASK_PerformOcc 0.
float TASK_CalcKrotnosc(int nrsv, float field) {
    const TCFGModel& m = Model(nrsv);
    switch (m.cykl.krotnosc_mode) {
    case 0:
        return 1.0f;
    case 1:
        return m.cykl.krotnosc_kx;
    case 2:
        return field;
    case 3:
        return field * m.cykl.krotnosc_kx;
    default:
        return 0.0f;
    }
}

// Both checks run, so a user who left out both values sees both messages at once. A name of blanks
// counts as empty, and the quantity is demanded only when its row is shown and can be filled in.
QStringList TASK_EditValidate(const QString& name, bool targetShown, int32_t target) {
    QStringList out;
    if (name.trimmed().isEmpty())
        out << QStringLiteral("nazwa zlecenia wymagana");
    if (targetShown && target == 0)
        out << QStringLiteral("ilość zamówiona wymagana ");
    return out;
}

// Figures are copied even when they are 0, unlike in TASK_MergeTool, so nothing of a previously
// picked product lingers in the order.
void TASK_MergeProduct(TMesTaskRec& o, const TMesTaskRec& p) {
    o.product_name = p.product_name;
    o.product_id = p.product_id;
    o.snote = p.snote;
    o.tool_id = p.tool_id;
    o.tool_name = p.tool_name;
    o.tool_name_r = p.tool_name_r;
    o.operacje = p.operacje;
    o.krotnosc = p.krotnosc;
    o.opt_kr = p.opt_kr;
    o.occ = p.occ;
    o.pakiet = p.pakiet;
    o.gramatura = p.gramatura;
    o.opt_p = p.opt_p;
    o.opt_u = p.opt_u;
    o.detal_nr = p.detal_nr;
    o.program_nr = p.program_nr;
    o.toolex_lista = p.toolex_lista;
    o.toolex_lista_name = p.toolex_lista_name;
    // A product without a market list leaves the order's own list and its name in place; the two
    // are changed together or not at all.
    if (p.market_lista != 0) {
        o.market_lista = p.market_lista;
        o.market_lista_name = p.market_lista_name;
    }
}

// ---- performance calculator

float TASK_PerformOcc(int32_t rate, float krotnosc) {
    if (rate <= 0)
        return 0.0f;
    return 3600.0f / float(rate) * krotnosc;
}

QString TASK_PerformText(int32_t rate, float krotnosc) {
    if (rate <= 0)
        return slang(409) + QStringLiteral(" = 0!");
    return QStringLiteral("OCC: ") +
           myStr.MyFormatFloat(QStringLiteral("0.00"), double(TASK_PerformOcc(rate, krotnosc))) +
           QStringLiteral(" sec.");
}

// ---- markets

int32_t MARKET_AlarmDefault(const QString& name, int32_t start, int32_t alarm) {
    if (name.isEmpty() || alarm != 0)
        return alarm;
    // A start of 12 gives 2.4 and so 2, a start of 13 gives 2.6 and so 3; a start of 2 gives 0.4,
    // and the alarm stays 0.
    return plat::Round32(double(start) / 5.0);
}

// ---- statements

TFIBError TASK_Exec(TpFIBQuery& q, const TFIBStatement& st) {
    // TTaskQuery builds its transaction on a null database when HBX.DB is not set; that case ends
    // here as an ordinary error before FIB_Execute is reached.
    if (!q.Transaction() || !q.Transaction()->DefaultDatabase()) {
        TFIBError e;
        e.text = QStringLiteral("brak połączenia z bazą danych");
        return e;
    }
    return FIB_Execute(&q, st);
}

TTaskQuery::TTaskQuery() : tr(HBX.DB ? HBX.DB->BaseDataBase : nullptr) {
    q.SetTransaction(&tr);
}

// The query is closed while its transaction still exists. The order of the members matters for the
// same reason: q is declared after tr, so it is destroyed first.
TTaskQuery::~TTaskQuery() {
    q.Close();
}

bool TASK_Check(const TFIBError& e) {
    if (e.IsEmpty())
        return true;
    // Without HBX.D nothing is shown, but the caller still gets false and must treat the write as
    // failed.
    if (HBX.D)
        HBX.D->OK_Stop(e.text.toHtmlEscaped());
    return false;
}

// The step is added to the stored key inside the statement, so no earlier read is needed and steps
// from two windows add up. In TASK_WaitingSql a higher key moves the order up when task_sort is 0
// and down otherwise. Any cmd other than 0 lowers the key.
TFIBError TASK_SetSort(int32_t id, int cmd) {
    TTaskQuery t;
    return t.Run({cmd == 0
                      ? QStringLiteral("UPDATE TASK_WAITING set torder= torder+1 WHERE id = :id")
                      : QStringLiteral("UPDATE TASK_WAITING set torder= torder-1 WHERE id = :id"),
                  {id},
                  true});
}

namespace {

// Gives a refusal found by this code the same form as a database error, so callers handle both
// alike.
TFIBError Missing(const QString& what) {
    TFIBError e;
    e.text = what;
    return e;
}

} // namespace

TFIBError TASK_MoveOrder(int32_t id, int sv) {
    TTaskQuery t;
    TFIBError e =
        t.Run({QStringLiteral("UPDATE task_waiting set sv= :ss WHERE id = :id"), {sv, id}, true});
    // An update that matches no row is a success for the database, so the missing order has to be
    // recognised by the row count.
    if (e.IsEmpty() && t.q.RowsAffected() == 0)
        e = Missing(QStringLiteral("zlecenie nie istnieje"));
    return e;
}

// The insert is built from the columns the select returned, so a column added to the table is
// copied without a change here. Columns that must not carry over have to be named in the loop
// below.
int32_t TASK_CopyOrder(int32_t id, int sv, int32_t user, TFIBError* error) {
    TFIBError dummy;
    TFIBError& err = error ? *error : dummy;
    TTaskQuery t;
    err = t.Run({QStringLiteral("select * from task_waiting where id = :id "), {id}});
    if (!err.IsEmpty())
        return 0;
    if (t.q.RecordCount() == 0) {
        err = Missing(QStringLiteral("zlecenie nie istnieje"));
        return 0;
    }
    t.q.First();
    QStringList cols;
    QStringList marks;
    QVariantList values;
    for (int i = 0; i < t.q.FieldCount(); ++i) {
        const QString f = t.q.FieldName(i).toUpper();
        // The key is left out so that the copy does not take the source's id; RETURNING ID reads
        // the new one.
        if (f == QLatin1String("ID"))
            continue;
        // Column names become part of the SQL text and cannot be bound as parameters, so a name
        // that fails the check ends the copy before anything is written. The values go in through
        // the question marks.
        if (!FIB_IsSafeIdentifier(f)) {
            err = Missing(QStringLiteral("niedozwolona nazwa kolumny"));
            return 0;
        }
        QVariant v = t.q.Fields(i).Value();
        if (f == QLatin1String("MODE") || f == QLatin1String("TORDER") ||
            f == QLatin1String("TUSED") || f == QLatin1String("THIDE") ||
            f == QLatin1String("STATUS"))
            v = 0;
        else if (f == QLatin1String("SV"))
            v = sv;
        else if (f == QLatin1String("OP_ID"))
            v = user;
        // The three lists must grow together, because the nth mark takes the nth value for the nth
        // column.
        cols << f;
        marks << QStringLiteral("?");
        values << v;
    }
    const QString sql = QStringLiteral("INSERT INTO TASK_WAITING (") + cols.join(u',') +
                        QStringLiteral(") VALUES (") + marks.join(u',') +
                        QStringLiteral(") RETURNING ID");
    TTaskQuery w;
    err = w.Run({sql, values, true});
    if (!err.IsEmpty() || w.q.RecordCount() == 0)
        return 0;
    w.q.First();
    return w.q.Fields(0).AsInteger();
}

// The links are looked up in the database itself, so call this after the product's links have been
// written. TASK_ProductPageSql offers a product with allsv 1 on every machine, which is how a
// product without links stays visible.
TFIBError TASK_ProductAllSv(int32_t product) {
    TTaskQuery t;
    return t.Run({QStringLiteral("UPDATE TASK_PRODUCT set allsv = case when exists (select 1 from "
                                 "TASK_PRODUCT_SV L where L.idt = :p) then 0 else 1 end "
                                 "WHERE id = :p"),
                  {product},
                  true});
}

// The shown row decides, not the value: a 0 in the line overwrites the editor's figure when its
// row is shown, and a hidden row keeps its figure whatever the line says.
void TASK_MergeCsv(TMesTaskRec& o, const TMesTaskRec& l, const TTaskEditRows& rows) {
    o.nazwa = l.nazwa;
    if (rows[terTarget])
        o.target = l.target;
    if (rows[terKrotnosc])
        o.krotnosc = l.krotnosc;
    if (rows[terOperacje])
        o.operacje = l.operacje;
    if (rows[terOcc])
        o.occ = l.occ;
    if (rows[terPakiet])
        o.pakiet = l.pakiet;
    if (rows[terGram])
        o.gramatura = l.gramatura;
    if (rows[terKrotnoscO])
        o.opt_kr = l.opt_kr;
    if (rows[terOptP])
        o.opt_p = l.opt_p;
    if (rows[terOptU])
        o.opt_u = l.opt_u;
    o.tool_id = 0;
    o.tool_name.clear();
    o.tool_name_r.clear();
}

// The tool's code arrives in nazwa and its description in tool_name, so the names shift by one
// field on the way. A 0 in the tool keeps the product's figure: a tool with occ 0 and pakiet 50
// over a product with occ 30 and pakiet 20 leaves occ 30 and pakiet 50.
void TASK_MergeTool(TMesTaskRec& p, const TMesTaskRec& t) {
    p.tool_id = t.tool_id;
    p.tool_name = t.nazwa;
    p.tool_name_r = t.tool_name;
    if (t.krotnosc != 0)
        p.krotnosc = t.krotnosc;
    if (t.occ != 0)
        p.occ = t.occ;
    if (t.opt_kr != 0)
        p.opt_kr = t.opt_kr;
    if (t.opt_p != 0)
        p.opt_p = t.opt_p;
    if (t.opt_u != 0)
        p.opt_u = t.opt_u;
    if (t.gramatura != 0)
        p.gramatura = t.gramatura;
    if (t.pakiet != 0)
        p.pakiet = t.pakiet;
}
