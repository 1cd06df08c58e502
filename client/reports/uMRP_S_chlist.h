#pragma once
// The group checklist printout: a list for walking the shop floor, one line per machine of the
// client's current group with its live product and order (each by its check box) and four
// empty boxes under column titles the user types in. The titles and the check boxes are kept
// in the per-user settings file (section "r_chlist"); titles print as plain text.

#include "uHBXC_VDS.h"
#include "uMRP_S_Frame.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TMRP_S_chlist : public TMRP_S_Frame {
public:
    TMRP_S_chlist();
    ~TMRP_S_chlist() override;

    THBX_VDSSimple vds; // "cl": maszyna, produkt, zlecenie
    std::array<QLineEdit*, 4> ed{};
    QCheckBox* CheckBox2 = nullptr;   // "Wypełnij kolumne produkt"
    QCheckBox* CheckBox3 = nullptr;   // "Wypełnij kolumne zlecenie"
    QPushButton* XiButton1 = nullptr; // "Odśwież"

    // Builds the list of the current group's members and shows it (also "Odśwież").
    void CreateReport() override;
    // Saves the position and the six settings, then closes.
    void done(int r) override;

private:
    void Layout();
    void Restore();
    bool restored_ = false;
};

// Registers the window with the report factory's window registry; takes it out again.
void MRP_InstallChecklist();
void MRP_UninstallChecklist();
