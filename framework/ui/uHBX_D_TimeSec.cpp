/*
 * Lets the user edit a duration, kept in seconds in startsec, as days, hours and minutes. The
 * caller sets startsec and calls Build, which splits it into the three fields. OK joins the fields
 * into startsec and closes with 10; cancel closes with 0 and leaves startsec as it was. Seconds
 * below a full minute are lost on OK: 3659 is shown as 1 hour and comes back as 3600.
 */
#include "uHBX_D_TimeSec.h"

#include "thbx_htmlabel.h"
#include "uHBX_D_Tools.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <algorithm>
#include <cstdint>

// For 93784 this gives 1 day, 7384 / 3600 = 2 hours and 184 / 60 = 3 minutes; the last 4 seconds
// are dropped. Zero and negative input give three zeros.
void THBX_D_TimeSec::Split(int32_t sec, int& days, int& hours, int& minutes) {
    days = hours = minutes = 0;
    if (sec <= 0)
        return;
    days = sec / 86400;
    hours = sec % 86400 / 3600;
    minutes = sec % 3600 / 60;
}

THBX_D_TimeSec::THBX_D_TimeSec(QWidget* parent) : THBX_FrameDialog(parent) {
    dialog_tool.SetMouseDrag(this);
    setFixedSize(281, 163);
    HTMLabel1 = new THBX_HTMLabel(this);
    HTMLabel1->setGeometry(10, 22, 261, 26);
    auto spin = [this](int max, int x) {
        auto* s = new QSpinBox(this);
        s->setRange(0, max);
        s->setGeometry(x, 70, 70, 26);
        return s;
    };
    // Hours and minutes may exceed 23 and 59, since OK only adds the fields up: 90 minutes become
    // 5400 seconds, which the next Build shows as 1 hour 30 minutes.
    SpinEdit1 = spin(99999, 14);
    SpinEdit2 = spin(9999, 94);
    SpinEdit3 = spin(9999, 174);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    SpinEdit3->setObjectName(QStringLiteral("SpinEdit3"));
    const int phrases[3] = {65, 66, 67};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(dialog_tool.glang(phrases[i]), this);
        l->setGeometry(14 + 80 * i, 50, 70, 18);
    }
    auto* zero = HBX_MakeButton(this, QStringLiteral("wyzeruj"), THBX_ButtonScheme::NeoSilver, 8);
    zero->setObjectName(QStringLiteral("XiButton4"));
    zero->setGeometry(250 - 56, 100, 76, 20);
    auto* ok = HBX_MakeButton(this, QString(), THBX_ButtonScheme::NeoSky, 10);
    ok->setObjectName(QStringLiteral("XiButton1"));
    auto* cancel = HBX_MakeButton(this, QString(), THBX_ButtonScheme::NeoSky, 10);
    cancel->setObjectName(QStringLiteral("XiButton2"));
    ok->setGeometry(40, 128, 90, 26);
    cancel->setGeometry(150, 128, 90, 26);
    dialog_tool.SetYesNoButton(ok, cancel, true);
    // Only the fields are cleared; startsec changes when OK is pressed.
    connect(zero, &QPushButton::clicked, this, [this] {
        SpinEdit1->setValue(0);
        SpinEdit2->setValue(0);
        SpinEdit3->setValue(0);
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        // 99999 days do not fit in 32 bits of seconds: the longest duration that does.
        const int64_t sec = int64_t(SpinEdit3->value()) * 60 + int64_t(SpinEdit2->value()) * 3600 +
                            int64_t(SpinEdit1->value()) * 86400;
        // 99999 days are 8639913600 seconds and are cut to 2147483647, which Split shows as 24855
        // days, 3 hours and 14 minutes.
        startsec = int32_t(std::min<int64_t>(sec, INT32_MAX));
        CloseWith(10);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { CloseWith(0); });
}

void THBX_D_TimeSec::Build() {
    PlaceCloseButton();
    closeButton_->raise();
    dialog_tool.FormPosition(1, this);
    int d = 0, h = 0, m = 0;
    Split(startsec, d, h, m);
    SpinEdit1->setValue(d);
    SpinEdit2->setValue(h);
    SpinEdit3->setValue(m);
}
