#pragma once
// The two calculator windows: small (MiniCalc) and large with keyboard entry (bigCalcFloat,
// bigCalcInt). Accepting ends with Tag 10 and value = the displayed number; cancelling keeps
// the start value.

#include "thbx_dialog_frame.h"
#include "uHBX_D_Tools.h"

class QLabel;

class THBX_D_CALC : public THBX_FrameDialog {
    Q_OBJECT
public:
    explicit THBX_D_CALC(QWidget* parent = nullptr) : THBX_D_CALC(parent, false) {}

    TKalkulator calc;
    double value = 0;
    bool int_only = false;
    QLabel* Entry = nullptr;

    void Build();
    // The key with this caption ("7", "+", "=", "AC", "+1", "- / +", ...), for tests and
    // keyboard entry.
    QPushButton* KeyButton(const QString& caption) const;

protected:
    THBX_D_CALC(QWidget* parent, bool big);
    void keyPressEvent(QKeyEvent* e) override;
    void Refresh();
    bool big_;
};

class THBX_D_CALC_BIG : public THBX_D_CALC {
    Q_OBJECT
public:
    explicit THBX_D_CALC_BIG(QWidget* parent = nullptr) : THBX_D_CALC(parent, true) {}
};
