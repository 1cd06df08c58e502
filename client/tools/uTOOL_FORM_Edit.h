#pragma once
// Adds, edits (mode 1) or clones (mode 2, a new tool from idd's fields and photos) one tool;
// a new tool takes the EAN-13 code of its id. idd_out is the id written, 0 when nothing was.

#include "thbxc_catalogueedit.h"

class TTOOL_FORM_Edit : public THBXC_CatalogueEdit {
public:
    explicit TTOOL_FORM_Edit(QWidget* parent = nullptr);
    ~TTOOL_FORM_Edit() override;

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

    void BuildForm() override;
    // "OK": false (the dialog stays) when a required field is empty or the write failed.
    bool OK();
};
