#include "hbx_windowed_toolkit.h"

#include "thbx_dialog_window.h"
#include "uHBXC_Export_Form.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang_ui.h"
#include "uHBX_RES_DM.h"

#include <memory>

void HBX_InstallWindowedToolkit() {
    HBX.InstallDialog(std::make_unique<THBX_DialogWindow>());
    CreateHBX_RES_DM();
    HBX_InstallLangUi();
    HBXC_InstallExportWindow();
}
