#pragma once
// The consumable-tool catalogue ("Kartoteka narzędzi eksploatacyjnych"): the list with marks
// and a group chip, the description and photos of the current tool and its wear history over a
// time range with a kind filter and a summary. With the editing right it adds, edits, clones
// and deletes consumable tools. SetGetMode makes it the picker, whose OK leaves the chosen id in
// t_id.

#include "uHBXC_dataView.h"
#include "uHBXC_dataobject.h"
#include "uTOOL_Rules.h"

#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class THBX_TitleBar;
class THBXC_DataViewPhoto;
class TMesMultiTimeSelector;
class TMultiFiltr;

class TTOOL_EX_FORM : public QDialog {
public:
    explicit TTOOL_EX_FORM(QWidget* parent = nullptr);
    ~TTOOL_EX_FORM() override;

    QString ini_key = QStringLiteral("toolex_lib");
    THBXC_DataObject TDO;
    THBXC_DataView DV;
    THBXC_DataObject HDO;
    THBXC_DataViewSimple HDV;
    THBXC_DataViewPhoto* Foto1 = nullptr;
    THBXC_DataViewPhoto* Foto2 = nullptr;
    TMesMultiTimeSelector* multiDT = nullptr;
    int32_t t_id = 0;
    int32_t get_find = 0;
    bool is_login = false;
    int Tag = 0;
    TToolexWear wear;

    TMultiFiltr* MultiFiltr_grupa = nullptr;
    QTabWidget* pgc2 = nullptr;
    QPlainTextEdit* Memo_note = nullptr;
    QComboBox* ComboBox_mode = nullptr;
    QLabel* Panel_nesuma = nullptr;
    QPushButton* Button_import = nullptr;
    QPushButton* Button_window = nullptr;
    QWidget* Panel_get = nullptr;
    QPushButton* Button_get_ok = nullptr;
    QPushButton* Button_get_anuluj = nullptr;

    void BuildForm();
    void SetGetMode();
    bool ds1_getData(bool scroll_after, int32_t find_id);
    bool ds2_getdata();
    void dv_action(int action);
    int Rows() const;
    int HistoryRows() const;
    // The picker's OK: the current id (0 without a row) and result 10.
    void GetOK();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void DetailPage();
    THBX_TitleBar* title_ = nullptr;
    bool first_ = true;
};
