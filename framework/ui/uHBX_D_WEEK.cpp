/*
 * Shows a month calendar in a frame dialog and hands back one date. The caller sets dt, calls
 * Build to load and centre the window, and reads ret_dt after it closes. Closing with 10 means a
 * date was accepted and 0 means cancel.
 */
#include "uHBX_D_WEEK.h"

#include "thbx_monthcalendar.h"
#include "uHBX_D_Tools.h"

#include <QtCore/QLocale>
#include <QtWidgets/QCalendarWidget>

THBX_D_WEEK::THBX_D_WEEK(QWidget* parent) : THBX_FrameDialog(parent) {
    dialog_tool.SetMouseDrag(this);
    setFixedSize(321, 315);
    PlannerCalendar1 = new THBX_MonthCalendar(this);
    PlannerCalendar1->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    PlannerCalendar1->setFirstDayOfWeek(Qt::Monday);
    PlannerCalendar1->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    PlannerCalendar1->setGeometry(8, 24, 305, 240);
    auto* ok = HBX_MakeButton(this, QString(), THBX_ButtonScheme::NeoSky, 10);
    ok->setObjectName(QStringLiteral("XiButton1"));
    auto* cancel = HBX_MakeButton(this, QString(), THBX_ButtonScheme::NeoSky, 10);
    cancel->setObjectName(QStringLiteral("XiButton2"));
    ok->setGeometry(60, 275, 90, 28);
    cancel->setGeometry(170, 275, 90, 28);
    dialog_tool.SetYesNoButton(ok, cancel, true);
    connect(ok, &QPushButton::clicked, this, [this] { Accept(); });
    connect(PlannerCalendar1, &QCalendarWidget::activated, this, [this] { Accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CloseWith(0); });
}

void THBX_D_WEEK::Build() {
    PlaceCloseButton();
    // The button is raised so that the calendar, a sibling widget, cannot cover it.
    closeButton_->raise();
    PlannerCalendar1->setSelectedDate(plat::ToQDate(dt));
    // The result starts as the incoming date, so cancelling leaves the caller with the date it
    // passed in.
    ret_dt = dt;
    dialog_tool.FormPosition(0, this);
}

void THBX_D_WEEK::Accept() {
    ret_dt = plat::FromQDate(PlannerCalendar1->selectedDate());
    CloseWith(10);
}
