/*
 * Holds the single shared record of the open host's controls and the table that turns a view code
 * into their settings. A host hands over its buttons, later passes in the code of the active view,
 * and puts the earlier record back on closing. The controls are held by guarded pointers, which
 * turn null when a widget is destroyed, hence the tests before each use.
 */
#include "uMRP_Host_Base.h"

#include "uMGUI.h"

#include "thbx_vcl_ui.h"

#include <array>

TMRP_Host_B MRP_Host_B;

namespace {

// The row with the empty code must stay last, since Rule falls back on it. The array size must
// match the rows: a larger size would append zeroed rows, and the fallback would then have mode 0
// instead of -1.
constexpr std::array<TMRP_ViewCodeRule, 13> kRules{{
    {"EV", 2, true, true, ""},
    {"TSK", 2, true, true, ""},
    {"PR", 2, true, true, ""},
    {"SR", 1, true, false, ""},
    {"GR", 1, true, true, ""},
    {"OP", 1, true, true, ""},
    {"KB", 1, true, false, ""},
    {"MC", 3, false, false, "McOnly"},
    {"DAY", 3, false, false, "Day Only"},
    {"WK", 4, true, false, ""},
    {"TOOL", 4, false, false, ""},
    {"ANY", 4, false, false, ""},
    {"", -1, false, false, ""},
}};

} // namespace

const TMRP_ViewCodeRule& TMRP_Host_B::Rule(const QString& code) {
    const QString c = code.toUpper();
    for (size_t i = 0; i + 1 < kRules.size(); ++i)
        if (c == QLatin1String(kRules[i].code))
            return kRules[i];
    return kRules.back();
}

void TMRP_Host_B::Restore(const TState& s) {
    multiDT = s.multiDT;
    btn_print = s.btn_print;
    btn_export = s.btn_export;
    tinfolabel = s.tinfolabel;
}

void TMRP_Host_B::AddBtn(QPushButton* print, QPushButton* exportBtn) {
    btn_print = print;
    btn_export = exportBtn;
    if (print)
        THBX_VCLWidgets::XiButtonImgList(print, 44);
    if (exportBtn)
        THBX_VCLWidgets::XiButtonImgList(exportBtn, 67);
}

void TMRP_Host_B::dekoder(const QString& code) {
    if (tinfolabel)
        tinfolabel->clear();
    if (btn_print)
        btn_print->setEnabled(false);
    if (btn_export)
        btn_export->setEnabled(false);
    const TMRP_ViewCodeRule& r = Rule(code);
    // The test for a negative mode also protects the cast, which would turn -1 into 255.
    if (r.mode >= 0 && multiDT && multiDT->mode != r.mode)
        multiDT->switch_mode(uint8_t(r.mode));
    if (btn_print)
        btn_print->setEnabled(r.print);
    if (btn_export)
        btn_export->setEnabled(r.exportOn);
    if (tinfolabel)
        tinfolabel->setText(QLatin1String(r.info));
}
