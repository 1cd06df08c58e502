#pragma once
// The week calendar: ISO week numbers, weeks from Monday; a double click accepts.

#include "thbx_dialog_frame.h"

#include "platform/tdatetime.h"

class QCalendarWidget;

class THBX_D_WEEK : public THBX_FrameDialog {
    Q_OBJECT
public:
    explicit THBX_D_WEEK(QWidget* parent = nullptr);

    TDateTime dt = 0;
    TDateTime ret_dt = 0;
    QCalendarWidget* PlannerCalendar1 = nullptr;

    void Build();
    void Accept();
};
