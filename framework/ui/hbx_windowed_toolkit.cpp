/*
 * Builds the windowed dialog facade, hands its ownership to the framework, then sets up the parts
 * around it.
 */
#include "hbx_windowed_toolkit.h"

#include "hbx_program_face.h"

#include "thbx_dialog_window.h"
#include "thbx_qttranslation.h"
#include "uHBXC_Export_Form.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang_ui.h"
#include "uHBX_RES_DM.h"

#include <memory>

THBX_DialogWindow* HBX_InstallWindowedToolkit() {
    HBX_UseProgramFace();
    auto dialog = std::make_unique<THBX_DialogWindow>();
    // Taken before the move, which leaves dialog empty.
    THBX_DialogWindow* installed = dialog.get();
    HBX.InstallDialog(std::move(dialog));
    CreateHBX_RES_DM();
    HBX_InstallLangUi();
    HBXC_InstallExportWindow();
    HBX_LoadQtTranslation();
    return installed;
}
