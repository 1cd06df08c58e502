#pragma once
// The manual order ("Parametry zlecenia"): the operator types the order number, the product,
// a short description and the order's figures the model uses (hidden ones keep their start
// values), optionally picks a tool. "Tak" stores the order as a waiting order of mode 1 (never
// listed among the waiting orders) and starts it with command 20 for the id the database gave
// it. When the database refuses the row the dialog shows why, sends nothing and stays open.

#include "tmestaskrec.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <cstdint>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class THBXSpin;

class TMPO_Task_Manual : public QDialog {
public:
    explicit TMPO_Task_Manual(QWidget* parent = nullptr);

    int32_t nrsv = 0;
    int Tag = 0;
    int32_t tool_id = 0;
    // Stores the waiting order and answers its id, 0 when refused (with the reason in error);
    // the default writes through MesDbc.
    std::function<int32_t(const TMesTaskRec& rec, QString& error)> store;

    QWidget *Panel_tool = nullptr, *Panel_target = nullptr, *Panel_kr = nullptr,
            *Panel_op = nullptr, *Panel_optkr = nullptr, *Panel_occ = nullptr,
            *Panel_pakiet = nullptr, *Panel_gram = nullptr, *Panel_opt_p = nullptr,
            *Panel_opt_u = nullptr, *Panel_detal = nullptr, *Panel_code = nullptr;
    THBXSpin *sTarget = nullptr, *sKr = nullptr, *sOp = nullptr, *sOptKr = nullptr, *sOcc = nullptr,
             *sPakiet = nullptr, *sGram = nullptr, *sOptP = nullptr, *sOptU = nullptr;
    QLineEdit* Edit_nazwa = nullptr;
    QLineEdit* Edit_product = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // short description
    QLineEdit* Edit_tool = nullptr;
    QPushButton* XiButton_tool = nullptr; // "..."
    QLineEdit* Edit_detal = nullptr;
    QLineEdit* Edit_code = nullptr;
    QPushButton* XiButton1 = nullptr;
    QPushButton* XiButton2 = nullptr;

    void BuildForm();
    // The order as the fields give it.
    TMesTaskRec Record() const;
    void ToolClick();
    void XiButton1Click();
};
