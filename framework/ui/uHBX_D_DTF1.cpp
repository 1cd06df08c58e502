/*
 * Builds the date and time side used by the pickers, and the single date dialog around it. In a
 * side the calendar holds the chosen day and the three spin boxes hold the time; Value puts them
 * together, while the year, month and time lists only help to set them. The dialog's caller sets
 * start_DateTime and only_date, runs Build and then shows it. OK stores ret_dateTime before
 * closing with 10; Cancel closes with 0 and leaves it as it was.
 */
#include "uHBX_D_DTF1.h"

#include "thbx_monthcalendar.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_D_Tools.h"

#include "platform/clock.h"

#include <QtCore/QLocale>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QSpinBox>
#include <algorithm>
#include <cmath>

namespace {

QSpinBox* Spin(QWidget* parent, int max) {
    auto* s = new QSpinBox(parent);
    s->setRange(0, max);
    s->setFixedWidth(48);
    return s;
}

} // namespace

THBX_DateSide::THBX_DateSide(QWidget* parent, bool endSide) : QWidget(parent), end_(endSide) {
    Calendar = new THBX_MonthCalendar(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    Calendar->setFirstDayOfWeek(Qt::Monday);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar->setGridVisible(true);
    Months = new QListWidget(this);
    Months->setObjectName(QStringLiteral("Months"));
    dialog_tool.SetMounthList(Months);
    // All twelve months in sight, without scrolling.
    Months->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Months->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int frame = 2 * Months->frameWidth();
    int names = 0;
    // The texts 30 to 41 serve as the month names, and the widest one sets the width of the list.
    for (int m = 1; m <= 12; ++m)
        names = std::max(names, Months->fontMetrics().horizontalAdvance(dialog_tool.glang(29 + m)));
    // The numbers' column of 25 px, the longest name and the entry's margins.
    Months->setFixedWidth(std::max(110, 25 + names + 16 + frame));
    // The height of row 0 stands for all twelve. The list must already be filled here, because Qt
    // returns -1 for a row that does not exist.
    Months->setMinimumHeight(12 * Months->sizeHintForRow(0) + frame);
    Year = new QSpinBox(this);
    Year->setObjectName(QStringLiteral("Year"));
    Year->setRange(0, 9999);
    Years = new QComboBox(this);
    // The list is fixed when the side is built and covers ten years: a current year of 2024 gives
    // 2017 to 2026. Other years can be entered in the Year field.
    const int thisYear = plat::ToQDate(plat::Clock().Now()).year();
    for (int y = thisYear - 7; y <= thisYear + 2; ++y)
        Years->addItem(QString::number(y));
    TodayButton = HBX_MakeButton(this, QStringLiteral("dzisiaj"), THBX_ButtonScheme::NeoSky, 9);
    timePanel_ = new QWidget(this);
    H = Spin(timePanel_, 23);
    M = Spin(timePanel_, 59);
    S = Spin(timePanel_, 59);
    ClearTimeButton =
        HBX_MakeButton(timePanel_, QStringLiteral("x"), THBX_ButtonScheme::NeoRose, 9);
    auto* hours = new QComboBox(timePanel_);
    auto* minutes = new QComboBox(timePanel_);
    auto* seconds = new QComboBox(timePanel_);
    for (int i = 0; i < 24; ++i)
        hours->addItem(QStringLiteral("%1").arg(i, 2, 10, QChar(u'0')));
    for (int i = 0; i < 60; i += 5) {
        minutes->addItem(QStringLiteral("%1").arg(i, 2, 10, QChar(u'0')));
        seconds->addItem(QStringLiteral("%1").arg(i, 2, 10, QChar(u'0')));
    }
    auto* tl = new QHBoxLayout(timePanel_);
    tl->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w :
         {static_cast<QWidget*>(hours), static_cast<QWidget*>(H), static_cast<QWidget*>(minutes),
          static_cast<QWidget*>(M), static_cast<QWidget*>(seconds), static_cast<QWidget*>(S),
          static_cast<QWidget*>(ClearTimeButton)})
        tl->addWidget(w);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(4, 4, 4, 4);
    auto* yearRow = new QHBoxLayout();
    yearRow->addWidget(Year);
    yearRow->addWidget(Years);
    yearRow->addWidget(TodayButton);
    g->addLayout(yearRow, 0, 0, 1, 2);
    g->addWidget(Calendar, 1, 0);
    g->addWidget(Months, 1, 1);
    g->addWidget(timePanel_, 2, 0, 1, 2);

    // The day is cut to the length of the month in the new year, so 29 February 2024 becomes 28
    // February when the year changes to 2023. Year 0 can be entered but QDate has no such year, so
    // the calendar is then left alone.
    connect(Year, &QSpinBox::valueChanged, this, [this](int y) {
        const QDate d = Calendar->selectedDate();
        const int day = std::min(d.day(), plat::DaysInMonth(y, d.month()));
        if (y > 0)
            Calendar->setSelectedDate(QDate(y, d.month(), day));
    });
    // The activated signal comes only from a choice by the user, so SetDT can change this list
    // without the year being set a second time.
    connect(Years, &QComboBox::activated, this,
            [this](int) { Year->setValue(Years->currentText().toInt()); });
    connect(hours, &QComboBox::activated, this, [this](int i) { H->setValue(i); });
    // The minute and second lists go in steps of five, so entry 9 means 45. They only preset the
    // spin boxes, where values in between can be entered.
    connect(minutes, &QComboBox::activated, this, [this](int i) { M->setValue(5 * i); });
    connect(seconds, &QComboBox::activated, this, [this](int i) { S->setValue(5 * i); });
    connect(Months, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { MonthClick(Months->row(it) + 1); });
    connect(Months, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* it) { MonthDoubleClick(Months->row(it) + 1); });
    connect(TodayButton, &QPushButton::clicked, this, [this] { Today(); });
    connect(ClearTimeButton, &QPushButton::clicked, this, [this] { ClearTime(); });
}

void THBX_DateSide::SetTime(int h, int m, int s) {
    H->setValue(h);
    M->setValue(m);
    S->setValue(s);
}

// Date and time may come from different moments: a dt of 5 May 10:00 with a timeOf of 1 May 08:30
// gives 5 May 08:30.
void THBX_DateSide::SetDT(TDateTime dt, TDateTime timeOf) {
    const QDate d = plat::ToQDate(dt);
    Calendar->setSelectedDate(d);
    // The calendar already has the new date here, so the handler of the year field just selects
    // the same day again.
    Year->setValue(d.year());
    // A year that is not in the list leaves the list's selection as it was; the Year field still
    // shows the right one.
    Years->setCurrentText(QString::number(d.year()));
    Months->setCurrentRow(d.month() - 1);
    int h = 0, m = 0, s = 0, ms = 0;
    // Milliseconds are decoded but dropped, since the fields hold whole seconds.
    plat::DecodeTime(timeOf, h, m, s, ms);
    SetTime(h, m, s);
}

TDateTime THBX_DateSide::Value(bool onlyDate) const {
    const TDateTime day = plat::FromQDate(Calendar->selectedDate());
    if (onlyDate)
        return day;
    // A TDateTime counts days, with the time as a fraction of a day: 12:00:00 adds 0.5.
    return day + plat::EncodeTime(H->value(), M->value(), S->value());
}

void THBX_DateSide::SetTimeVisible(bool on) {
    timePanel_->setVisible(on);
}

void THBX_DateSide::MonthClick(int m) {
    const int y = Year->value();
    // The day is cut to the length of the target month: from 31 January a click on April gives 30
    // April. The time fields are not touched.
    const int day = std::min(Calendar->selectedDate().day(), plat::DaysInMonth(y, m));
    Calendar->setSelectedDate(QDate(y, m, day));
    Months->setCurrentRow(m - 1);
}

// Qt reports the first click of the pair separately, so MonthClick has already run; this then
// replaces its day and sets the time too. On the end side February 2024 gives 29 February
// 23:59:59, on the start side 1 February 00:00:00.
void THBX_DateSide::MonthDoubleClick(int m) {
    const int y = Year->value();
    if (end_) {
        Calendar->setSelectedDate(QDate(y, m, plat::DaysInMonth(y, m)));
        SetTime(23, 59, 59);
    } else {
        Calendar->setSelectedDate(QDate(y, m, 1));
        SetTime(0, 0, 0);
    }
    Months->setCurrentRow(m - 1);
}

void THBX_DateSide::Today() {
    // The clock is read once for both parts, so date and time cannot fall on different sides of
    // midnight.
    const TDateTime now = plat::Clock().Now();
    SetDT(now, now);
}

void THBX_DateSide::ClearTime() {
    SetTime(0, 0, 0);
}

THBX_D_DTF1::THBX_D_DTF1(QWidget* parent) : THBX_FrameDialog(parent, false) {
    innerLineWidth = 0;
    Label1 = new QLabel(this);
    Side = new THBX_DateSide(this, false);
    auto* year = HBX_MakeButton(this, QStringLiteral("Rok"), THBX_ButtonScheme::NeoSilver, 10);
    year->setObjectName(QStringLiteral("XiButton5"));
    QPushButton *ok = nullptr, *cancel = nullptr;
    // MakeButtonStrip supplies the two button pointers, so the connections to them have to come
    // after it.
    QWidget* strip = MakeButtonStrip(ok, cancel, year);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(Side);
    lay->addWidget(strip);
    connect(ok, &QPushButton::clicked, this, [this] {
        ret_dateTime = Side->Value(only_date);
        CloseWith(10);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { CloseWith(0); });
    connect(year, &QPushButton::clicked, this, [this] { YearButton(); });
    // "dzisiaj" keeps the start time of day.
    disconnect(Side->TodayButton, nullptr, Side, nullptr);
    // The side's own handler is disconnected above, as it would also set the current time.
    // start_DateTime is read at the click, so a value assigned after construction counts.
    connect(Side->TodayButton, &QPushButton::clicked, this,
            [this] { Side->SetDT(plat::Clock().Now(), start_DateTime); });
}

void THBX_D_DTF1::Build() {
    Side->SetDT(start_DateTime, start_DateTime);
    // The time panel is shown or hidden before adjustSize, so the window is fitted to what is
    // visible and then placed at its final size.
    Side->SetTimeVisible(!only_date);
    adjustSize();
    dialog_tool.FormPosition(1, this);
}

// Opens the planner at the current year, not at the year chosen in the side. If it is not
// accepted, the side keeps its date and time.
void THBX_D_DTF1::YearButton() {
    const int y = plat::ToQDate(plat::Clock().Now()).year();
    if (HBX.D->GetFromYear(y, false))
        Side->SetDT(HBX.D->DT_Return.startdt, start_DateTime);
}
