/*
 * Edits and lists the links between a product and its machines, held in TASK_PRODUCT_SV. Editing
 * goes through the shared check list in HBX.D: SVtoCL fills it with the machines in use,
 * SVIndexEdit ticks the linked ones, shows the dialog and stores the differences. SVIndexGet loads
 * the linked machines into a panel.
 */
#include "uTASK_PRODUCT_FORM_PP.h"

#include "uTASK_Rules.h"

#include "uHBXC_DSA.h"
#include "uHBXC_Index.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"

TTASK_PRODUCT_FORM_PP TASK_PRODUCT_FORM_PP;

void TTASK_PRODUCT_FORM_PP::SVtoCL() {
    Tcheck_list_set& cl = HBX.D->check_list_set;
    cl = Tcheck_list_set{};
    // n is the last filled index, not a count: three machines in use give count 2, and none gives
    // -1. Loops over the list therefore run to i <= count.
    int n = -1;
    for (int sv = 1; sv <= kMaxSV && sv <= kMaxSlots && n < Tcheck_list_set::kMax; ++sv) {
        if (!cfg_sv[size_t(sv)].use)
            continue;
        ++n;
        // The names are shown as markup, so the machine's own text is escaped first.
        cl.names[size_t(n)] = QStringLiteral("<b>") + cfg_sv[size_t(sv)].nazwa.toHtmlEscaped() +
                              QStringLiteral("</b>");
        cl.tags[size_t(n)] = sv;
    }
    cl.count = n;
}

bool TTASK_PRODUCT_FORM_PP::SVIndexEdit(int32_t product) {
    if (product == 0)
        return false;
    SVtoCL();
    Tcheck_list_set& cl = HBX.D->check_list_set;
    std::array<bool, Tcheck_list_set::kMax + 1> before{};
    {
        TTaskQuery t;
        if (!TASK_Check(t.Run(
                {QStringLiteral("select idsv from TASK_PRODUCT_SV where idt=:idt"), {product}})))
            return false;
        for (t.q.First(); !t.q.Eof(); t.q.Next()) {
            const int sv = t.q.Fields(0).AsInteger();
            // A link to a machine that is not in the list ticks nothing, so the loop below never
            // deletes it.
            for (int i = 0; i <= cl.count; ++i)
                if (cl.tags[size_t(i)] == sv)
                    before[size_t(i)] = true;
        }
    }
    cl.ch = before;
    cl.windowname = slang(622);
    bool ok = HBX.D->CheckList(400, 500);
    if (ok) {
        for (int i = 0; i <= cl.count; ++i) {
            // Only changed ticks are written, which avoids inserting a link that already exists.
            if (cl.ch[size_t(i)] == before[size_t(i)])
                continue;
            TTaskQuery t;
            const int sv = cl.tags[size_t(i)];
            const TFIBError e =
                cl.ch[size_t(i)]
                    ? t.Run({QStringLiteral(
                                 "Insert into TASK_PRODUCT_SV (idsv,idt) values(:idsv,:idt )"),
                             {sv, product},
                             true})
                    : t.Run({QStringLiteral(
                                 "delete from TASK_PRODUCT_SV where idsv=:idsv and idt=:idt"),
                             {sv, product},
                             true});
            // TASK_Check stands first so that it runs for every error, even after an earlier write
            // has failed.
            ok = TASK_Check(e) && ok;
        }
    }
    // The flag follows what is stored, whatever the dialog did.
    TASK_Check(TASK_ProductAllSv(product));
    return ok;
}

void TTASK_PRODUCT_FORM_PP::SVIndexGet(THBX_Panel_Index& panel, int32_t product) {
    if (!panel.DSA || !panel.DSA->A[1].DS)
        return;
    TpFIBDataSet* ds = panel.DSA->A[1].DS.get();
    ds->Close();
    ds->SelectSQL = {QStringLiteral("select S.sv_name as svn , S.id as id from sv_crr S inner join "
                                    "TASK_PRODUCT_SV L on L.idt =:idx and L.idsv = S.id")};
    // The text must be in place before idx is bound, since the parameter belongs to it.
    ds->SQL = ds->SelectSQL;
    ds->ParamByName(QStringLiteral("idx")).SetInteger(product);
    panel.DSA->Load(1, panel.TDO);
}
