/*
 * Picks a start and an end with two date sides and checks their order. The caller sets
 * start_DateTime, stop_DateTime and only_date and runs Build before showing the window. OK goes
 * through Accept, which closes with 10 only for a valid range.
 */
#include "uHBX_D_DTF2.h"

#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_D_Tools.h"

#include "platform/clock.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

THBX_D_DTF2::THBX_D_DTF2(QWidget* parent) : THBX_FrameDialog(parent, false) {
    innerLineWidth = 0;
    Label1 = new QLabel(this);
    From = new THBX_DateSide(this, false);
    To = new THBX_DateSide(this, true);
    auto* sides = new QHBoxLayout();
    sides->addWidget(From);
    sides->addWidget(To);
    auto* year = HBX_MakeButton(this, QStringLiteral("Rok"), THBX_ButtonScheme::NeoSilver, 10);
    year->setObjectName(QStringLiteral("XiButton3"));
    QPushButton *ok = nullptr, *cancel = nullptr;
    QWidget* strip = MakeButtonStrip(ok, cancel, year);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addLayout(sides);
    lay->addWidget(strip);
    connect(ok, &QPushButton::clicked, this, [this] { Accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CloseWith(0); });
    connect(year, &QPushButton::clicked, this, [this] { YearButton(); });
}

void THBX_D_DTF2::Build() {
    From->SetDT(start_DateTime, start_DateTime);
    To->SetDT(stop_DateTime, stop_DateTime);
    From->SetTimeVisible(!only_date);
    To->SetTimeVisible(!only_date);
    adjustSize();
    dialog_tool.FormPosition(1, this);
}

// Both results are written before the check, so they count only once the window has closed with
// 10. Equal values pass: with only_date a range of a single day is valid.
void THBX_D_DTF2::Accept() {
    ret_start_dateTime = From->Value(only_date);
    ret_stop_dateTime = To->Value(only_date);
    if (ret_stop_dateTime >= ret_start_dateTime) {
        CloseWith(10);
        return;
    }
    HBX.D->OK_Warning(
        only_date ? QStringLiteral("Data końcowa jest <b>mniejsza</b> od daty początkowej ")
                  : QStringLiteral("Czas końcowy jest <b>mniejszy</b> od czasu początkowego "));
}

void THBX_D_DTF2::YearButton() {
    const int y = plat::ToQDate(plat::Clock().Now()).year();
    if (!HBX.D->GetFromYear(y, true))
        return;
    From->SetDT(HBX.D->DT_Return.startdt, HBX.D->DT_Return.startdt);
    // The end is moved from the start of its day to its last second: 0.99999 of 86400 seconds is
    // 86399.136, which the fields show as 23:59:59. A whole day more would land on the next date.
    const TDateTime end = HBX.D->DT_Return.stopdt + 0.99999;
    To->SetDT(end, end);
}
