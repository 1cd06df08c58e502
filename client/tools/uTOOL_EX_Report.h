#pragma once
// The disposal report of consumable tools ("Utylizacja narzędzi eksploatacyjnych"): the wear
// and damage events of TOOLEX_HIST over a time range, filtered by tool, machine, order,
// product and kind, with their counts, export and print.

#include "thbx_closingdialog.h"
#include "uHBXC_dataView.h"
#include "uHBXC_dataobject.h"
#include "uTOOL_Rules.h"

#include <QtWidgets/QDialog>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class THBX_HTMLabel;
class THBX_TitleBar;
class TMesMultiTimeSelector;
class TMultiFiltr;

class TTOOL_EX_Report : public THBX_ClosingDialog {
public:
    explicit TTOOL_EX_Report(QWidget* parent = nullptr);
    ~TTOOL_EX_Report() override;

    QString ini_key = QStringLiteral("r_toolex");
    TMesMultiTimeSelector* multiDT = nullptr;
    int sum = 0, sum_u = 0, sum_z = 0;
    THBXC_DataObject TDO;
    THBXC_DataViewSimple DVS;
    int32_t texid = 0;
    QString texname;

    TMultiFiltr* MultiFiltr_tool = nullptr;
    TMultiFiltr* MultiFiltr_sv = nullptr;
    TMultiFiltr* MultiFiltr_task = nullptr;
    TMultiFiltr* MultiFiltr_product = nullptr;
    QComboBox* ComboBox_mode = nullptr;
    QPushButton* Button_export = nullptr;
    QPushButton* Button_print = nullptr;
    THBX_HTMLabel* HTMLabel1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    bool getData();
    int Rows() const;

protected:
    void showEvent(QShowEvent* e) override;
    // The window's position.
    void ClosingWork() override;

private:
    void RowChange();
    void Print();
    THBX_TitleBar* title_ = nullptr;
    bool first_ = true;
};
