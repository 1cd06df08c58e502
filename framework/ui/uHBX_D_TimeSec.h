#pragma once
// The duration picker: days, hours and minutes; seconds below a minute are dropped.

#include "thbx_dialog_frame.h"

class QSpinBox;
class THBX_HTMLabel;

class THBX_D_TimeSec : public THBX_FrameDialog {
    Q_OBJECT
public:
    explicit THBX_D_TimeSec(QWidget* parent = nullptr);

    int32_t startsec = 0;
    QString hcaption;
    THBX_HTMLabel* HTMLabel1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr; // days
    QSpinBox* SpinEdit2 = nullptr; // hours
    QSpinBox* SpinEdit3 = nullptr; // minutes

    void Build();
    // Whole days, hours of the rest, minutes of what remains.
    static void Split(int32_t sec, int& days, int& hours, int& minutes);
};
