#pragma once
// The read-only picker of usable tools ("Wybór narzędzia"): tools in state 0 and 1 with
// keyword and group chips and a search by code, the machines whose running order uses each
// tool, the photos and description of the current one. OK hands the tool to
// ToolFactory.retData.

#include "uHBXC_dataView.h"
#include "uHBXC_dataobject.h"
#include "uTOOL_Rules.h"

#include <QtWidgets/QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class THBXC_DataViewPhoto;
class TMultiFiltr;

class TTOOL_GET : public QDialog {
public:
    explicit TTOOL_GET(QWidget* parent = nullptr);
    ~TTOOL_GET() override;

    THBXC_DataObject TDO;
    THBXC_DataViewSimple DVS;
    THBXC_DataViewPhoto* Foto1 = nullptr;
    THBXC_DataViewPhoto* Foto2 = nullptr;
    int Tag = 0;

    TMultiFiltr* MultiFiltr_index = nullptr;
    TMultiFiltr* MultiFiltr_grupa = nullptr;
    QLineEdit* Edit_szukaj = nullptr;
    QPlainTextEdit* Memo_note = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_anuluj = nullptr;

    bool GetData();
    int Rows() const;
    // "OK": false (the window stays) without a row.
    bool OK();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool first_ = true;
    TToolUseMap use_;
};
