#pragma once
// The month calendar of the pickers: the days of the month shown, weeks from Monday, and no
// days of the neighbouring months. Their cells stay blank and take no click, so a day is
// picked only from the month on the page.

#include <QtCore/QDate>
#include <QtCore/QRect>
#include <QtWidgets/QCalendarWidget>

#include <map>
#include <utility>

class THBX_MonthCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit THBX_MonthCalendar(QWidget* parent = nullptr);

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Shown(QDate date) const;
    // The date of the cell drawn at pos of the day area; invalid where no cell is drawn.
    QDate DateAt(QPoint pos) const;

    QWidget* days_ = nullptr;
    // Cell rectangles by their top-left corner, as painted; a resize starts them afresh.
    mutable std::map<std::pair<int, int>, std::pair<QRect, QDate>> cells_;
};
