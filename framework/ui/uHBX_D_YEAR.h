#pragma once
// The year planner: twelve rows of days; a drag selects a range, a double click picks a day.

#include "thbx_dialog_frame.h"

#include "platform/tdatetime.h"

#include <QtCore/QDate>

class QLabel;

class THBX_YearPlanner : public QWidget {
    Q_OBJECT
public:
    explicit THBX_YearPlanner(QWidget* parent = nullptr);

    void SetYear(int y);
    int Year() const { return year_; }
    void SetSelection(const QDate& a, const QDate& b);
    QDate SelStart() const { return std::min(a_, b_); }
    QDate SelEnd() const { return std::max(a_, b_); }
    // The day under a point; invalid outside the days.
    QDate DayAt(const QPoint& p) const;
    QRect CellRect(int month, int day) const;

signals:
    void DayDoubleClicked(const QDate& d);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    int year_ = 2000;
    QDate a_, b_;
};

class THBX_D_YEAR : public THBX_FrameDialog {
    Q_OBJECT
public:
    explicit THBX_D_YEAR(QWidget* parent = nullptr);

    bool asRange = false;
    TDateTime dtStart = 0;
    TDateTime dtStop = 0;
    bool d_abort = true;
    THBX_YearPlanner* yp1 = nullptr;

    void Build(int yr, bool asselect);
    void Accept();

private:
    QLabel* Label1 = nullptr;
};
