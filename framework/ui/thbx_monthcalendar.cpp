/*
 * Paints the days of the shown month and swallows mouse events over the others. Painting records
 * each cell's rectangle and date in cells_, and the event filter on the day area looks the pointer
 * up there, so a cell is known only once it has been painted.
 */
#include "thbx_monthcalendar.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>

THBX_MonthCalendar::THBX_MonthCalendar(QWidget* parent) : QCalendarWidget(parent) {
    // The view is found by Qt's internal object name; if that finds nothing, days_ stays null and
    // no filter is installed.
    if (auto* view = findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview")))
        days_ = view->viewport();
    if (days_)
        days_->installEventFilter(this);
}

bool THBX_MonthCalendar::Shown(QDate date) const {
    return date.year() == yearShown() && date.month() == monthShown();
}

QDate THBX_MonthCalendar::DateAt(QPoint pos) const {
    for (const auto& [corner, cell] : cells_)
        if (cell.first.contains(pos))
            return cell.second;
    return {};
}

void THBX_MonthCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    // Recorded before the month test, because the blank cells are the ones the filter has to
    // recognise.
    cells_[{rect.left(), rect.top()}] = {rect, date};
    if (Shown(date)) {
        QCalendarWidget::paintCell(painter, rect, date);
        return;
    }
    painter->fillRect(rect, palette().brush(QPalette::Base));
}

bool THBX_MonthCalendar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == days_) {
        switch (event->type()) {
        case QEvent::Resize:
            // Old rectangles would overlap the new ones and give wrong dates.
            cells_.clear();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const QDate d = DateAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (d.isValid() && !Shown(d))
                return true; // a blank cell of the neighbouring month
            break;
        }
        default:
            break;
        }
    }
    return QCalendarWidget::eventFilter(watched, event);
}
