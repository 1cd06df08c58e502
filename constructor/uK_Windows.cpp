/*
 * Connects the command object TK_WF and K_SystemOpeners to the real windows by storing a function
 * in each opener. Most of these functions create the window on the stack, set its input fields,
 * run it modally and turn the outcome into a plain number or bool while the window still exists.
 * Code that calls an opener therefore needs no window header, but it gets these windows only after
 * K_InstallWindows has run.
 */
#include "uK_Windows.h"

#include "tmes_info_form.h"
#include "uAsystent_edit.h"
#include "uDef_Edit.h"
#include "uDef_FastComments.h"
#include "uGKIN_Input.h"
#include "uGKIN_Opis.h"
#include "uGetMachineIcon.h"
#include "uHBX_D.h"
#include "uK_DBMenager.h"
#include "uMES_MList.h"
#include "uMODEL_0_EDYTOR.h"
#include "uMODEL_2_EDYTOR.h"
#include "uMODEL_Default.h"
#include "uMODEL_LIST_FORM.h"
#include "uNADZORCA_EDIT.h"
#include "uNADZORCA_Get.h"
#include "uNadzorca_Kinfo_edit.h"
#include "uScript_Edit.h"
#include "uk_d_system.h"
#include "uk_wf.h"

#include <QtWidgets/QApplication>

#include <memory>

namespace {

// One body serves the three model editors, which share these field names. The fields are set
// before BuildForm so that the form is built with the model number and mode in place. True means
// that the dialog was accepted.
template <class W> bool OpenModelEditor(int32_t nr, int32_t mode) {
    W w;
    w.prefix = QStringLiteral("M");
    w.nr = nr;
    w.mode = mode;
    w.BuildForm();
    return w.exec() == THBX_Dialog::kAccepted;
}

// Answers 0 unless the dialog was accepted, so to the caller 0 means that nothing was chosen.
template <class W> int32_t Pick() {
    W w;
    return w.exec() == THBX_Dialog::kAccepted ? w.outid : 0;
}

} // namespace

// Each call assigns every opener again, replacing whatever was stored there before.
void K_InstallWindows() {
    TK_WF_Openers& o = TK_WF.openers;
    // The supervisors page's "Informacja o konfiguracji" shows the machine's configuration.
    TMES_info_FORM::Install();
    o.ikona_maszyny = [] {
        TGetMachineIcon w;
        // Here the result of exec is itself the answer, not an accepted or cancelled code; GetSVId
        // and GetASId below work the same way.
        return int32_t(w.exec());
    };
    o.lista_modeli = [] {
        TMODEL_LIST_FORM w;
        w.exec();
    };
    o.lista_modeli_get = [] {
        TMODEL_LIST_FORM w;
        w.asSelect = true;
        // nrModelu is read before w goes out of scope; a cancelled list answers 0.
        return w.exec() == THBX_Dialog::kAccepted ? w.nrModelu : 0;
    };
    o.model_editor = [](int32_t nr, int32_t mode) {
        // The mode selects the editor class. A mode other than 0, 1 or 2 opens nothing and answers
        // false, just as a cancelled editor does.
        switch (mode) {
        case 0:
            return OpenModelEditor<TMODEL_0_EDYTOR>(nr, mode);
        case 1:
            return OpenModelEditor<TMODEL_1_EDYTOR>(nr, mode);
        case 2:
            return OpenModelEditor<TMODEL_2_EDYTOR>(nr, mode);
        default:
            return false;
        }
    };
    o.Status_R_definicje = [] {
        TDefEdit_StatusR w;
        w.exec();
    };
    o.klasyfikacja_brakow = [] {
        TDef_KB_Edit w;
        w.exec();
    };
    o.StatusR_Get = [] { return Pick<TDef_StatusR_Get>(); };
    o.KB_Get = [] { return Pick<TDef_KB_Get>(); };
    o.model_default = [](QStringList& map) {
        TMODEL_Default w;
        // The caller's map is replaced only on acceptance; after a cancel it still holds what it
        // held before.
        if (w.exec() != THBX_Dialog::kAccepted)
            return false;
        map = w.map;
        return true;
    };
    o.GetSVId = [](int32_t mode, int32_t grupa) {
        TNADZORCA_Get w;
        w.mode = mode;
        w.grupa = grupa;
        w.Build();
        return int32_t(w.exec());
    };
    o.DBMenager = [] { TK_DBMenager::Execute(QApplication::activeWindow()); };
    // The system page's editors.
    K_SystemOpeners.fastComments = [] { TDef_FastComments::Execute(QApplication::activeWindow()); };
    K_SystemOpeners.mailLists = [] { TMES_MList::Execute(QApplication::activeWindow()); };
    K_SystemOpeners.scriptEdit = [] {
        // Starts as false, so the answer is false unless Execute sets it through the pointer.
        bool use = false;
        TScript_Edit::Execute(QApplication::activeWindow(), &use);
        return use;
    };
    // Through the command object, which asks before the manager opens.
    K_SystemOpeners.dbManager = [] { TK_WF.DBMenager(); };
    o.GetASId = [] {
        TAsystent_Get w;
        w.BuildForm();
        return int32_t(w.exec());
    };
    o.GKIN_Input = [](int32_t nrsv, int32_t gknr) { return TGKIN_Input::Choose(nrsv, gknr); };
    o.sv_edit = [](int32_t nrsv, const QString& prefix) {
        TNADZORCA_EDIT w;
        w.nr = nrsv;
        w.prefix = prefix;
        w.BuildForm();
        return w.exec() == THBX_Dialog::kAccepted;
    };
    o.GKIN_doc = [] {
        TGKIN_Opis w;
        w.exec();
    };
    o.sv_info_edit = [](int32_t nrsv) {
        TNadzorca_Kinfo_edit w;
        w.nrsv = nrsv;
        w.exec();
    };
}
