/*
 * Draws a year as a grid of twelve month rows by 31 day columns and wraps it in a dialog that
 * returns a day or a range. Painting and mouse handling share the same cell arithmetic, and the
 * selection is kept as two unordered ends that are sorted when read. The dialog's Build sets the
 * mode and year before showing, and Accept copies the selection into the result fields.
 */
#include "uHBX_D_YEAR.h"

#include "uHBX_D_Tools.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

namespace {
constexpr int kLeft = 90, kTop = 24, kCellW = 23, kCellH = 30;
}

THBX_YearPlanner::THBX_YearPlanner(QWidget* parent) : QWidget(parent) {
    // The two extra pixels leave room for the closing grid lines: 90 + 31 * 23 + 2 is 805 wide,
    // and 24 + 12 * 30 + 2 is 386 high.
    setFixedSize(kLeft + 31 * kCellW + 2, kTop + 12 * kCellH + 2);
}

void THBX_YearPlanner::SetYear(int y) {
    year_ = y;
    // Changing the year drops the selection back to January 1, so SetSelection has to come after
    // SetYear.
    a_ = b_ = QDate(y, 1, 1);
    update();
}

void THBX_YearPlanner::SetSelection(const QDate& a, const QDate& b) {
    a_ = a;
    b_ = b;
    update();
}

QRect THBX_YearPlanner::CellRect(int month, int day) const {
    return {kLeft + (day - 1) * kCellW, kTop + (month - 1) * kCellH, kCellW, kCellH};
}

QDate THBX_YearPlanner::DayAt(const QPoint& p) const {
    // Points in the margins are turned away first because integer division truncates toward zero:
    // x = 80 would otherwise count as day 1.
    if (p.x() < kLeft || p.y() < kTop)
        return {};
    // This reverses CellRect: the point 190,90 gives 100 / 23 + 1 = 5 and 66 / 30 + 1 = 3, which
    // is March 5.
    const int day = (p.x() - kLeft) / kCellW + 1, month = (p.y() - kTop) / kCellH + 1;
    if (month > 12 || day > 31 || day > plat::DaysInMonth(year_, month))
        return {};
    return QDate(year_, month, day);
}

void THBX_YearPlanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    QFont f = font();
    f.setPointSize(8);
    p.setFont(f);
    for (int d = 1; d <= 31; ++d)
        p.drawText(QRect(kLeft + (d - 1) * kCellW, 0, kCellW, kTop), Qt::AlignCenter,
                   QString::number(d));
    for (int m = 1; m <= 12; ++m) {
        p.setPen(Qt::black);
        p.drawText(QRect(4, kTop + (m - 1) * kCellH, kLeft - 8, kCellH),
                   Qt::AlignVCenter | Qt::AlignLeft, dialog_tool.glang(29 + m));
        for (int d = 1; d <= 31; ++d) {
            const QRect r = CellRect(m, d);
            if (d > plat::DaysInMonth(year_, m)) {
                p.fillRect(r, QColor(220, 220, 220));
                continue;
            }
            const QDate day(year_, m, d);
            // Days 6 and 7 are Saturday and Sunday. The selection colour is applied after the
            // weekend tint and replaces it.
            QColor c = day.dayOfWeek() >= 6 ? QColor(255, 236, 236) : QColor(Qt::white);
            if (day >= SelStart() && day <= SelEnd())
                c = QColor(120, 170, 240);
            p.fillRect(r, c);
        }
    }
    // The grid is drawn last, since the cell fills would paint over the lines.
    p.setPen(QColor(180, 180, 180));
    for (int m = 0; m <= 12; ++m)
        p.drawLine(kLeft, kTop + m * kCellH, kLeft + 31 * kCellW, kTop + m * kCellH);
    for (int d = 0; d <= 31; ++d)
        p.drawLine(kLeft + d * kCellW, kTop, kLeft + d * kCellW, kTop + 12 * kCellH);
}

void THBX_YearPlanner::mousePressEvent(QMouseEvent* e) {
    const QDate d = DayAt(e->position().toPoint());
    if (d.isValid())
        SetSelection(d, d);
}

void THBX_YearPlanner::mouseMoveEvent(QMouseEvent* e) {
    // The pressed day stays in a_ as the anchor and only b_ follows the pointer. Dragging
    // backwards works because SelStart and SelEnd sort the two.
    const QDate d = DayAt(e->position().toPoint());
    if ((e->buttons() & Qt::LeftButton) && d.isValid())
        SetSelection(a_, d);
}

void THBX_YearPlanner::mouseDoubleClickEvent(QMouseEvent* e) {
    const QDate d = DayAt(e->position().toPoint());
    if (d.isValid())
        emit DayDoubleClicked(d);
}

THBX_D_YEAR::THBX_D_YEAR(QWidget* parent) : THBX_FrameDialog(parent, false) {
    innerLineWidth = 0;
    yp1 = new THBX_YearPlanner(this);
    Label1 = new QLabel(this);
    QPushButton *ok = nullptr, *cancel = nullptr;
    QWidget* strip = MakeButtonStrip(ok, cancel, Label1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(yp1);
    lay->addWidget(strip);
    connect(ok, &QPushButton::clicked, this, [this] { Accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        d_abort = true;
        CloseWith(0);
    });
    connect(yp1, &THBX_YearPlanner::DayDoubleClicked, this, [this](const QDate& d) {
        // In range mode a double click does not close the dialog; the range is confirmed with the
        // OK button.
        if (asRange)
            return;
        yp1->SetSelection(d, d);
        Accept();
    });
}

void THBX_D_YEAR::Build(int yr, bool asselect) {
    asRange = asselect;
    yp1->SetYear(yr);
    Label1->setText(dialog_tool.glang(47));
    Label1->setVisible(asRange);
    // The size is settled after the label is shown or hidden, so that centring uses the final
    // size.
    adjustSize();
    dialog_tool.FormPosition(0, this);
}

void THBX_D_YEAR::Accept() {
    d_abort = false;
    dtStart = plat::FromQDate(yp1->SelStart());
    // dtStop is written only in range mode and otherwise keeps its earlier value.
    if (asRange)
        dtStop = plat::FromQDate(yp1->SelEnd());
    CloseWith(10);
}
