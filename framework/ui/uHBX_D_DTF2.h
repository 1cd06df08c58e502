#pragma once
// The range picker: a start side and an end side; an end before the start is refused with a
// warning and the window stays open.

#include "uHBX_D_DTF1.h"

class THBX_D_DTF2 : public THBX_FrameDialog {
    Q_OBJECT
public:
    explicit THBX_D_DTF2(QWidget* parent = nullptr);

    bool no_change = false;
    bool only_date = false;
    TDateTime start_DateTime = 0;
    TDateTime stop_DateTime = 0;
    TDateTime ret_start_dateTime = 0;
    TDateTime ret_stop_dateTime = 0;
    QLabel* Label1 = nullptr;
    THBX_DateSide* From = nullptr;
    THBX_DateSide* To = nullptr;

    void Build();
    void Accept();
    // "Rok": a range from the year planner, its end day up to 23:59:59.
    void YearButton();
};
