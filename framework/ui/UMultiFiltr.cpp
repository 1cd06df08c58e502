/*
 * Shows the active filter beside a pick button and a reset button. The owner chooses a filter in
 * OnB1Click and reports it through set_filtr or ustaw_filtr, which fill the label, keep the id in
 * idd and switch the colours. The label's text itself is the on/off state that filtr_on reads.
 */
#include "UMultiFiltr.h"

#include "thbx_dialog_frame.h"
#include "uHBXC_dataView.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

constexpr int kResetWidth = 17;

// The button in its colour scheme. A caption such as "Index narzędzi" in the pick button's 75 px,
// or "X" in the reset button's 17, leaves no room for the scheme's padding: it gives that up,
// then size, rather than be clipped at both ends.
void Style(QPushButton* b, const char* scheme) {
    constexpr int kBorder = 1, kPadX = 4;
    const THBX_CaptionFit fit =
        HBX_CaptionFitOf(b, kBorder, kPadX, QApplication::font().pointSize());
    // Appended after the scheme, because of two equally specific style rules the later one wins.
    b->setStyleSheet(HBXC_ButtonScheme(QLatin1String(scheme)) +
                     QStringLiteral("QPushButton { padding: 1px %1px; font-size: %2pt; }")
                         .arg(fit.padX)
                         .arg(fit.fontPt));
}

} // namespace

TMultiFiltr::TMultiFiltr(QWidget* owner) : QFrame(owner) {
    resize(kWidth, kHeight);
    setFixedHeight(kHeight);
    Fbutton1 = new QPushButton(ffcaption, this);
    Fbutton1->setObjectName(QStringLiteral("Fbutton1"));
    Fbutton1->setFocusPolicy(Qt::NoFocus);
    connect(Fbutton1, &QPushButton::clicked, this, [this] {
        if (OnB1Click)
            OnB1Click(this);
    });
    Fbutton2 = new QPushButton(QStringLiteral("X"), this);
    Fbutton2->setObjectName(QStringLiteral("Fbutton2"));
    Fbutton2->setFocusPolicy(Qt::NoFocus);
    Fbutton2->setToolTip(QStringLiteral("Usuń filtr"));
    Fbutton2->resize(kResetWidth, kHeight);
    Style(Fbutton2, "csNeoDesert");
    connect(Fbutton2, &QPushButton::clicked, this, [this] {
        // Resets before the callback, so the handler already finds the filter off.
        reset_filtr();
        if (OnB2Click)
            OnB2Click(this);
    });
    fshape = new QFrame(this);
    flabel1 = new QLabel(this);
    flabel1->setObjectName(QStringLiteral("flabel1"));
    flabel1->setTextFormat(Qt::RichText);
    Fill(false);
    policzpanel();
}

void TMultiFiltr::Fill(bool on) {
    fshape->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #808080; background: %1; }")
                              .arg(on ? QStringLiteral("#FFFFAA") : QStringLiteral("#FFFFFF")));
}

void TMultiFiltr::SetFCaption(const QString& c) {
    ffcaption = c;
    Fbutton1->setText(c);
    policzpanel();
}

void TMultiFiltr::SetFWidth(int w) {
    fb1width = w;
    policzpanel();
}

// Neighbours overlap by a pixel. With a 75 pixel button and total width 300, the reset button
// starts at 75, the frame at 91 with width 208, and the label at 94 with width 204.
void TMultiFiltr::policzpanel() {
    Fbutton1->setGeometry(1, 0, fb1width, 20);
    // Styled after the geometry, since the caption is fitted to the button's room.
    Style(Fbutton1, "csNeoDesert");
    Fbutton2->setGeometry(fb1width, 0, kResetWidth, 20);
    fshape->setGeometry(fb1width + 16, 0, width() - fb1width - 17, 20);
    flabel1->setGeometry(fshape->x() + 3, 2, std::max(0, fshape->width() - 4), 16);
    update();
}

void TMultiFiltr::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    if (height() != 20) {
        resize(width(), 20);
        return;
    }
    policzpanel();
}

void TMultiFiltr::set_filtr(const QString& s, int32_t fidd) {
    // Ignored only when both are missing. An empty text with a nonzero id is accepted and
    // coloured, though filtr_on still answers false.
    if (s.isEmpty() && fidd == 0)
        return;
    flabel1->setText(s);
    flabel1->setToolTip(s);
    idd = fidd;
    Fill(true);
    Style(Fbutton2, "csNeoRose");
}

void TMultiFiltr::reset_filtr() {
    flabel1->setText(QString());
    idd = 0;
    Fill(false);
    Style(Fbutton2, "csNeoDesert");
}

void TMultiFiltr::ustaw_filtr(uint8_t mode, const QString& s, int32_t sidd) {
    // Stricter than set_filtr: an id of 0 or a mode other than 1 and 2 changes nothing.
    if (sidd == 0 || (mode != 1 && mode != 2))
        return;
    flabel1->setText(s);
    idd = sidd;
    Fill(true);
    Style(Fbutton2, "csNeoRose");
    // Mode 2 locks the filter against the user. reset_filtr does not unlock the buttons; SetEnable
    // does while the widget is enabled.
    if (mode == 2) {
        Fbutton1->setEnabled(false);
        Fbutton2->setEnabled(false);
    }
}

bool TMultiFiltr::filtr_on() const {
    return !flabel1->text().isEmpty();
}

QString TMultiFiltr::filtr_txt() const {
    return flabel1->text();
}

// Copies the widget's own state to the buttons, so call it after setEnabled.
void TMultiFiltr::SetEnable() {
    Fbutton1->setEnabled(isEnabled());
    Fbutton2->setEnabled(isEnabled());
}
