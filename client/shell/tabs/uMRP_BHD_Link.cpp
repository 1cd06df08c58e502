/*
 * Works out the Monday-based week of a date and provides the default week-board engine, which sets
 * up the week and its buttons but collects no records. MRP_MakeBoardEngine is the single point of
 * creation: it uses the installed maker or falls back to that default. The owner fills xia, then
 * calls BindButton, and SetWeekByDate relabels the same buttons for each new week. GetData walks
 * the group size left by set_group and reports through the callbacks.
 */
#include "uMRP_BHD_Link.h"

#include "tsvgrupa.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"

#include "platform/clock.h"

#include <QtCore/QDate>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <cmath>

TMRP_Week MRP_WeekOf(TDateTime dt) {
    const QDate d = plat::ToQDate(std::floor(dt));
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Monday moves by 0 days and a Sunday
    // by -6.
    const QDate monday = d.addDays(1 - d.dayOfWeek());
    TMRP_Week w;
    w.monday = plat::FromQDate(monday);
    w.iso_week = d.weekNumber();
    // Year, month and day come from the Monday, not from dt: for 1 January 2026 the week number is
    // 1, yet these give 2025, 12 and 29.
    w.rok = monday.year();
    w.mc = monday.month();
    w.firstday = monday.day();
    return w;
}

int MRP_IsoWeek(TDateTime dt) {
    return plat::ToQDate(std::floor(dt)).weekNumber();
}

// Call it once per set of buttons, since a second call would connect them again and each click
// would fire onBtn twice. Empty slots are skipped but keep their tag number.
void IMRP_Board_HD::BindButton() {
    for (int i = 0; i < int(xia.size()); ++i) {
        QPushButton* b = xia[size_t(i)];
        if (!b)
            continue;
        b->setProperty("Tag", i);
        QObject::connect(b, &QPushButton::clicked, b, [this, b] { ButtonClick(b); });
    }
}

void IMRP_Board_HD::ButtonClick(QPushButton* b) {
    if (onBtn)
        onBtn(b);
}

namespace {
TMRP_Board_HD_Maker& Maker() {
    // Created on first use, so a maker can be installed even during static initialisation.
    static TMRP_Board_HD_Maker m;
    return m;
}
} // namespace

void MRP_SetBoardEngine(TMRP_Board_HD_Maker maker) {
    // Affects only engines made afterwards; an empty maker brings the default engine back.
    Maker() = std::move(maker);
}

std::unique_ptr<IMRP_Board_HD> MRP_MakeBoardEngine() {
    if (Maker())
        return Maker()();
    return std::make_unique<TMRP_Board_HD_Week>();
}

void TMRP_Board_HD_Week::set_group(int nr) {
    grupa_nr = nr;
    // The member count is capped at kMaxGroupMembers, and GetData takes it as its loop limit.
    maszyn_w_grupie = std::min(int(SVGrupa.GetMembersByNr(nr).size()), kMaxGroupMembers);
}

QString TMRP_Board_HD_Week::SetWeekByDate(TDateTime dt) {
    const TMRP_Week w = MRP_WeekOf(dt);
    const QDate today = plat::ToQDate(plat::Clock().Now());
    for (int p = 1; p <= 7; ++p) {
        // Index 1 is the Monday itself and index 7 the Sunday; slot 0 of xia belongs to the week
        // button.
        kolejnedaty[size_t(p)] = w.monday + (p - 1);
        const QDate d = plat::ToQDate(kolejnedaty[size_t(p)]);
        if (QPushButton* b = xia[size_t(p)]) {
            b->setText(QStringLiteral("%1-%2  [%3]")
                           .arg(d.day(), 2, 10, QLatin1Char('0'))
                           .arg(d.month(), 2, 10, QLatin1Char('0'))
                           .arg(slang(56 + p)));
            // Days after today cannot be chosen; today itself can.
            b->setEnabled(d <= today);
        }
    }
    if (QPushButton* b = xia[0])
        b->setText(QString::number(w.iso_week));
    // Two minutes early, as the first shift's records may start before its hour.
    week_first_time = w.monday - 2.0 / 1440.0;
    // This is 00:00 of the following Monday, so the whole Sunday lies inside the range.
    week_last_time = w.monday + 7;
    week_range_html = QStringLiteral("Start:<ind=\"40\">") + myTime.AsStr(week_first_time, 4) +
                      QStringLiteral("<br>Stop:<ind=\"40\">") + myTime.AsStr(week_last_time, 4);
    return slang(25) + QStringLiteral(": ") + QString::number(w.iso_week) + QStringLiteral("  ") +
           slang(23) + QStringLiteral(": ") + QString::number(w.rok) + QStringLiteral("  ") +
           slang(24) + QStringLiteral(": ") + QString::number(w.mc) + QStringLiteral("  ") +
           slang(663) + QStringLiteral(": ") +
           QStringLiteral("%1").arg(w.firstday, 2, 10, QLatin1Char('0'));
}

void TMRP_Board_HD_Week::SetDayGrid(QTableWidget* grid) {
    if (grid) {
        grid->setColumnCount(8);
        grid->setRowCount(3);
    }
}

bool TMRP_Board_HD_Week::GetData() {
    data_progress = true;
    for (int i = 1; i <= maszyn_w_grupie; ++i) {
        // The stop request is looked at before each member, so one raised inside DatStep takes
        // effect at the next pass. Clearing it lets a later run start normally, and DatReady is
        // not fired for a stopped run. An empty group skips the loop and reports ready at once.
        if (data_break) {
            data_break = false;
            step_text = QStringLiteral("C");
            if (DatStep)
                DatStep();
            return false;
        }
        step_text = QStringLiteral("SV:%1 / %2 D: 1").arg(i).arg(maszyn_w_grupie);
        if (DatStep)
            DatStep();
    }
    data_progress = false;
    if (DatReady)
        DatReady();
    return true;
}

void TMRP_Board_HD_Week::DrawWeekChart(QImage& canvas, int index) {
    Q_UNUSED(index);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    QFont f = p.font();
    f.setPointSize(10);
    p.setFont(f);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawText(10, 24, QStringLiteral("brak danych"));
}
