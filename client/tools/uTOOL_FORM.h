#pragma once
// The tool catalogue ("Kartoteka narzędzi"): the list of tools with marks, a state combo,
// group and keyword chips, bar-code and id find, a side grid of the tool's parameters and
// four detail pages (description, keywords, photos with the stored document, the machines that
// run an order with the tool). With the editing right it adds, edits, clones and deletes
// tools, each announced to the station with command 110 (p1 3). SetGetMode turns it into the
// tools picker, whose OK hands the chosen tool to ToolFactory.retData.

#include "uHBXC_Index.h"
#include "uHBXC_dataView.h"
#include "uHBXC_dataobject.h"
#include "uTOOL_Rules.h"

#include <QtWidgets/QDialog>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class THBX_HTMLabel;
class THBX_TitleBar;
class THBXC_DataViewPhoto;
class TMultiEdit;
class TMultiFiltr;

class TTOOL_FORM : public QDialog {
public:
    explicit TTOOL_FORM(QWidget* parent = nullptr);
    ~TTOOL_FORM() override;

    QString ini_key = QStringLiteral("tool_lib");
    THBXC_DataObject TDO;
    THBXC_DataView DV;
    THBX_index_controller IndexC;
    THBXC_DataViewPhoto* Foto1 = nullptr;
    THBXC_DataViewPhoto* Foto2 = nullptr;
    int32_t t_id = 0;
    int32_t get_find = 0;
    bool is_login = false;
    int Tag = 0;

    TMultiFiltr* MultiFiltr_index = nullptr;
    TMultiFiltr* MultiFiltr_grupa = nullptr;
    QComboBox* ComboBox_state = nullptr;
    QTabWidget* pgc2 = nullptr;
    QPlainTextEdit* Memo_note = nullptr;
    THBX_HTMLabel* HTMLabel_sv = nullptr;
    TMultiEdit* MultiEdit_file = nullptr;
    QPushButton* Button_import = nullptr;
    QPushButton* Button_raport = nullptr;
    QPushButton* Button_cv = nullptr;
    QPushButton* Button_g = nullptr;
    QWidget* Panel_get = nullptr;
    QPushButton* Button_get_ok = nullptr;
    QPushButton* Button_get_anuluj = nullptr;

    void BuildForm();
    void SetGetMode();
    bool ds1_getData(bool scroll_after, int32_t find_id);
    void dv_action(int action);
    int Rows() const;
    // The "G" button: the tool overview of the listed tools (at most 1000).
    void GroupReport();
    // The machines map of the last load.
    const TToolUseMap& UseMap() const { return use_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void RecordUpdate();
    void DetailPage();
    void Import();
    bool PickCurrent();
    THBX_TitleBar* title_ = nullptr;
    bool first_ = true;
    TToolUseMap use_;
};
