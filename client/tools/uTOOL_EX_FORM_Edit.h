#pragma once
// Adds, edits (mode 1) or clones (mode 2) one consumable tool; a new one takes the EAN-13 code
// of its id. idd_out is the id written, 0 when nothing was.

#include <QtWidgets/QDialog>
#include <memory>

class QPlainTextEdit;
class QPushButton;
class THBXC_DBInsertEdit;
class TMultiEdit;

class TTOOL_EX_FORM_Edit : public QDialog {
public:
    explicit TTOOL_EX_FORM_Edit(QWidget* parent = nullptr);
    ~TTOOL_EX_FORM_Edit() override;

    std::unique_ptr<THBXC_DBInsertEdit> DIE;
    int32_t fotoid1 = 0;
    int32_t fotoid2 = 0;
    int32_t idd = 0;
    int32_t idd_out = 0;
    int mode = 0;
    int Tag = 0;

    TMultiEdit* MultiEdit_nazwa = nullptr;
    TMultiEdit* MultiEdit_symbol = nullptr;
    TMultiEdit* MultiEdit_grupa = nullptr;
    TMultiEdit* MultiEdit_status = nullptr;
    TMultiEdit* MultiEdit_producent = nullptr;
    TMultiEdit* MultiEdit_life = nullptr;
    QPlainTextEdit* AdvMemo1 = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_anuluj = nullptr;

    void BuildForm();
    bool OK();

private:
    bool built_ = false;
};
