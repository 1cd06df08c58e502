#pragma once
// Adds, edits (mode 1) or clones (mode 2, a new tool from idd's fields and photos) one tool;
// a new tool takes the EAN-13 code of its id. idd_out is the id written, 0 when nothing was.

#include <QtWidgets/QDialog>
#include <memory>

class QPlainTextEdit;
class QPushButton;
class THBXC_DBInsertEdit;
class TMultiEdit;

class TTOOL_FORM_Edit : public QDialog {
public:
    explicit TTOOL_FORM_Edit(QWidget* parent = nullptr);
    ~TTOOL_FORM_Edit() override;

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
    TMultiEdit* MultiEdit_barcode = nullptr;
    TMultiEdit* MultiEdit_k = nullptr;
    TMultiEdit* MultiEdit_kbase = nullptr;
    TMultiEdit* MultiEdit_kopt = nullptr;
    TMultiEdit* MultiEdit_occ = nullptr;
    TMultiEdit* MultiEdit_optp = nullptr;
    TMultiEdit* MultiEdit_optu = nullptr;
    TMultiEdit* MultiEdit_gram = nullptr;
    TMultiEdit* MultiEdit_pakiet = nullptr;
    TMultiEdit* MultiEdit_inspekcja = nullptr;
    TMultiEdit* MultiEdit_inspdate = nullptr;
    TMultiEdit* MultiEdit_file1 = nullptr;
    QPlainTextEdit* AdvMemo1 = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_anuluj = nullptr;

    // Binds the editors and fills them (the first activation's work).
    void BuildForm();
    // "OK": false (the dialog stays) when a required field is empty or the write failed.
    bool OK();

private:
    bool built_ = false;
};
