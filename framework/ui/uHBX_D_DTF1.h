#pragma once
// The day (and time) picker, and the date side it is built from: a calendar with the month
// list, the year field and list, the time fields, "dzisiaj" and "x". The range picker puts two
// sides next to each other.

#include "thbx_dialog_frame.h"

#include "platform/tdatetime.h"

class QCalendarWidget;
class QComboBox;
class QLabel;
class QListWidget;
class QSpinBox;

class THBX_DateSide : public QWidget {
    Q_OBJECT
public:
    // endSide: a double click on a month picks its last day at 23:59:59 (the range's end).
    THBX_DateSide(QWidget* parent, bool endSide);

    // The date of dt; the time fields from timeOf.
    void SetDT(TDateTime dt, TDateTime timeOf);
    // The calendar's day plus the time fields unless onlyDate.
    TDateTime Value(bool onlyDate) const;
    void SetTimeVisible(bool on);
    // A click on month m (1..12): that month of the year field, the day kept where it exists.
    void MonthClick(int m);
    // A double click: day 1 at 00:00:00, or on the end side the last day at 23:59:59.
    void MonthDoubleClick(int m);
    void Today(); // the current date and time
    void ClearTime();

    QCalendarWidget* Calendar = nullptr;
    QListWidget* Months = nullptr;
    QSpinBox* Year = nullptr;
    QComboBox* Years = nullptr;
    QSpinBox* H = nullptr;
    QSpinBox* M = nullptr;
    QSpinBox* S = nullptr;
    QPushButton* TodayButton = nullptr;
    QPushButton* ClearTimeButton = nullptr;

private:
    void SetTime(int h, int m, int s);
    QWidget* timePanel_ = nullptr;
    bool end_;
};

class THBX_D_DTF1 : public THBX_FrameDialog {
    Q_OBJECT
public:
    explicit THBX_D_DTF1(QWidget* parent = nullptr);

    bool no_change = false;
    bool only_date = false;
    TDateTime start_DateTime = 0;
    TDateTime ret_dateTime = 0;
    QLabel* Label1 = nullptr;
    THBX_DateSide* Side = nullptr;

    void Build();
    // "Rok": the year planner in day mode; its day, with the start time, when accepted.
    void YearButton();
};
