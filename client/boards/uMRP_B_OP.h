#pragma once
// The full-HD board of one operator: for a chosen range what he achieved on all the machines
// he worked on (a summary, the status and OEE pictures from the sum of their times), his
// results per machine, and the events he entered.

#include "uMRP_B_Form.h"

class TMRP_B_OP : public TMRP_B_Form {
public:
    explicit TMRP_B_OP(QWidget* parent = nullptr);

    int32_t id_op = 0;

    void BuildForm();
    void Refresh() override;
    void LoadEvents() override;
    void XiButton3Click();

    // Created, given the operator, built, shown modally and freed.
    static void Show(int id_op, QWidget* parent = nullptr);
};
