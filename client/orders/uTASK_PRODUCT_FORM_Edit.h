#pragma once
// The editor of one product: a new one with the plant's defaults, a change of one, or a new
// one prefilled from another. "OK" closes with Tag 10, "OK i przejdz do edycji KARTY INFO"
// with 20 (the card editor follows); both store the row (an insert gets its EAN-13 code from
// its new id) and leave its id in idd_out. A required field left empty or a refused write
// keeps the window open with its values.

#include "tmestaskrec.h"

#include <QtWidgets/QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class THBXC_DBInsertEdit;
class TMultiEdit;

class TTASK_PRODUCT_FORM_Edit : public QDialog {
public:
    explicit TTASK_PRODUCT_FORM_Edit(QWidget* parent = nullptr);
    ~TTASK_PRODUCT_FORM_Edit() override;

    int32_t idd = 0;
    int mode = 0; // 0 new, 1 edit idd, 2 new copy of idd
    int32_t idd_out = 0;
    int Tag = 0;
    std::unique_ptr<THBXC_DBInsertEdit> DIE;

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
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_okki = nullptr;
    QPushButton* Button_anuluj = nullptr;

    // Binds the editors and fills them for the mode.
    void BuildForm();
    // Takes a picked tool (ToolFactory.retData).
    void TakeTool(const TMesTaskRec& tool);
    // Validates and stores; closes with result when stored.
    bool OK(int result);
};
