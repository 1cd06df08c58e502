#pragma once
// Adds, edits (mode 1) or clones (mode 2) one consumable tool; a new one takes the EAN-13 code
// of its id. idd_out is the id written, 0 when nothing was.

#include "thbxc_catalogueedit.h"

class TTOOL_EX_FORM_Edit : public THBXC_CatalogueEdit {
public:
    explicit TTOOL_EX_FORM_Edit(QWidget* parent = nullptr);
    ~TTOOL_EX_FORM_Edit() override;

    TMultiEdit* MultiEdit_nazwa = nullptr;
    TMultiEdit* MultiEdit_symbol = nullptr;
    TMultiEdit* MultiEdit_grupa = nullptr;
    TMultiEdit* MultiEdit_status = nullptr;
    TMultiEdit* MultiEdit_producent = nullptr;
    TMultiEdit* MultiEdit_life = nullptr;
    QPlainTextEdit* AdvMemo1 = nullptr;

    void BuildForm() override;
    bool OK();
};
