#pragma once
// "Zużycie / uszkodzenie narzędzia": the consumable tools of the machine's tool group (the
// machine's own setting or the running order's, as the model says), with their two photos; the
// operator records one as worn or damaged with remarks (command 50).

#include "uHBXC_dataobject.h"
#include "uMPO_Rules.h"
#include "uMPO_Ui.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <cstdint>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class THBXC_DataViewPhoto;
class THBXC_DataViewSimple;

// The consumable-tool group listed for a machine: the machine's setting with the model's mode
// 1, the running order's with mode 2, else 0.
int32_t MPO_ToolExGroup(int32_t nrsv);
// The list of group gidd, filtered by name or symbol when the text is not empty.
TMPO_ListQuery MPO_ToolExQuery(int32_t gidd, const QString& filter);
// The wear record: command 50 for the tool with reason 0 worn, 1 damaged and the remarks.
TMPO_Command MPO_ToolExCommand(int32_t nrsv, int32_t toolId, int reason, const QString& memo);

class TMPO_Tool_Ex : public QDialog {
public:
    explicit TMPO_Tool_Ex(QWidget* parent = nullptr);
    ~TMPO_Tool_Ex() override;

    int32_t nrsv = 0;
    int32_t gidd = 0;
    int Tag = 0;
    THBXC_DataObject DataO;
    std::unique_ptr<THBXC_DataViewSimple> DV;
    QLineEdit* Edit1 = nullptr; // filter
    QPushButton* XiButton_x = nullptr;
    QWidget* Panel_grid = nullptr;
    QWidget* Panel_f1 = nullptr;
    QWidget* Panel_f2 = nullptr;
    THBXC_DataViewPhoto* Foto1 = nullptr;
    THBXC_DataViewPhoto* Foto2 = nullptr;
    QComboBox* ComboBox1 = nullptr;   // reason
    QPlainTextEdit* Memo1 = nullptr;  // remarks
    QPushButton* XiButton1 = nullptr; // OK
    QPushButton* XiButton2 = nullptr; // cancel

    // Reads the list again; false when the read failed.
    bool OpenList();
    int RowCount() const;
    void OkClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void RowChanged();
    bool first = true;
};
