#pragma once
// The editor of one product: a new one with the plant's defaults, a change of one, or a new
// one prefilled from another. "OK" closes with Tag 10, "OK i przejdz do edycji KARTY INFO"
// with 20 (the card editor follows); both store the row (an insert gets its EAN-13 code from
// its new id) and leave its id in idd_out. A required field left empty or a refused write
// keeps the window open with its values.

#include "thbxc_catalogueedit.h"
#include "tmestaskrec.h"

class QLabel;

class TTASK_PRODUCT_FORM_Edit : public THBXC_CatalogueEdit {
public:
    explicit TTASK_PRODUCT_FORM_Edit(QWidget* parent = nullptr);
    ~TTASK_PRODUCT_FORM_Edit() override;

    TMultiEdit* MultiEdit_name = nullptr;
    TMultiEdit* MultiEdit_namel = nullptr;
    TMultiEdit* MultiEdit_grupa = nullptr;
    TMultiEdit* MultiEdit_status = nullptr;
    TMultiEdit* MultiEdit_kr = nullptr;
    TMultiEdit* MultiEdit_op = nullptr;
    TMultiEdit* MultiEdit_optkr = nullptr;
    TMultiEdit* MultiEdit_pakiet = nullptr;
    TMultiEdit* MultiEdit_gram = nullptr;
    TMultiEdit* MultiEdit_occ = nullptr;
    TMultiEdit* MultiEdit_optp = nullptr;
    TMultiEdit* MultiEdit_optu = nullptr;
    TMultiEdit* MultiEdit_nrd = nullptr;
    TMultiEdit* MultiEdit_nrcode = nullptr;
    TMultiEdit* MultiEdit_tool = nullptr;
    QLabel* Label_tool = nullptr;
    TMultiEdit* MultiEdit_ex = nullptr;
    TMultiEdit* MultiEdit_market = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button_calc = nullptr;
    QPushButton* Button_okki = nullptr;

    // Binds the editors and fills them for the mode.
    void BuildForm() override;
    // Takes a picked tool (ToolFactory.retData).
    void TakeTool(const TMesTaskRec& tool);
    // Validates and stores; closes with result when stored.
    bool OK(int result);
};
