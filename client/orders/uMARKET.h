#pragma once
// The catalogue of line-side markets ("Kartoteka marketów"): the list of market definitions
// with a group filter and a side grid of the components; with the editing right it adds,
// edits, clones and deletes them. SetSelect turns it into the market picker: "OK" on a visible
// row closes with Tag 10 and the market in ret_id and ret_name.

#include "thbx_closingdialog.h"
#include "uHBXC_dataView.h"
#include "uHBXC_dataobject.h"

#include <QtWidgets/QDialog>

class QPushButton;
class THBX_TitleBar;
class TMultiFiltr;

class TMARKET : public THBX_ClosingDialog {
public:
    explicit TMARKET(QWidget* parent = nullptr);

    QString ini_key = QStringLiteral("market");
    bool is_login = false;
    int32_t get_find = 0;
    int32_t ret_id = 0;
    QString ret_name;
    int Tag = 0;
    THBXC_DataObject MDO;
    THBXC_DataView DV;
    TMultiFiltr* MultiFiltr_grupa = nullptr;
    QWidget* Panel_get = nullptr;
    QPushButton* Button_get_ok = nullptr;
    QPushButton* Button_get_anuluj = nullptr;

    void BuildForm();
    void SetSelect();
    bool ds1_getData(int32_t find_id);
    void dv_action(int action);
    int Rows() const;
    // The picker's OK; false (nothing happens) without a visible row.
    bool PickOK();

protected:
    void showEvent(QShowEvent* e) override;
    // The window's position and the list's settings.
    void ClosingWork() override;

private:
    void SideGrid();
    THBX_TitleBar* title_ = nullptr; // owned by its panel
    bool first_ = true;
};
