/*
 * Shows a frameless dialog with an image area between a free top margin and a bottom strip; both
 * of its buttons accept it. BuildForm places everything for the current size, while a resize event
 * moves only the strip, so the image and the corner button follow a new size when BuildForm is
 * called.
 */
#include "thbx_d_bmp.h"

#include "thbx_dialog_frame.h"
#include "uHBX_D_Tools.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

void THBX_ImageBox::NewPicture() {
    picture = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    picture.fill(Qt::white);
}

void THBX_ImageBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, picture);
}

THBX_D_BMP::THBX_D_BMP(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint) {
    resize(635, 337);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        QRect r = geometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    setAutoFillBackground(true);
    Image1 = new THBX_ImageBox(this);
    XiButton_close = HBX_MakeButton(this, QStringLiteral("X"));
    XiButton_close->setFixedSize(24, 23);
    // The caption shrinks its padding (then its size) to stand whole in the small square.
    HBX_FitButtonCaption(XiButton_close, THBX_ButtonScheme::NeoSilver, 11);
    Panel1 = new QWidget(this);
    Panel1->setAutoFillBackground(true);
    QPalette pp = Panel1->palette();
    pp.setColor(QPalette::Window, QColor(139, 172, 204));
    Panel1->setPalette(pp);
    auto* l = new QHBoxLayout(Panel1);
    l->setContentsMargins(6, 6, 6, 6);
    XiButton1 = HBX_MakeButton(Panel1, QStringLiteral("OK"));
    XiButton1->setFixedSize(99, 27);
    l->addWidget(XiButton1);
    l->addStretch();
    connect(XiButton_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(XiButton1, &QPushButton::clicked, this, &QDialog::accept);
    dialog_tool.SetMouseDrag(this);
    Background(false);
    BuildForm();
}

void THBX_D_BMP::BuildForm() {
    // With the dialog 635 wide and the button 24 wide, the button stands at x 601.
    XiButton_close->move(width() - XiButton_close->width() - 10, 0);
    Panel1->setGeometry(0, height() - kBottomHeight, width(), kBottomHeight);
    Image1->setGeometry(0, kTopMargin, width(), std::max(0, height() - kTopMargin - kBottomHeight));
    // A picture of the right size is kept with what was drawn in it; another size replaces it with
    // a blank white one.
    if (Image1->picture.size() != Image1->size())
        Image1->NewPicture();
}

void THBX_D_BMP::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Qt holds back the resize event of a hidden widget until it is shown, so the constructor's
    // resize does not get here before Panel1 exists.
    Panel1->setGeometry(0, height() - kBottomHeight, width(), kBottomHeight);
}

void THBX_D_BMP::Background(bool active) {
    QPalette p = palette();
    // The colour shows wherever the child widgets leave the dialog uncovered, such as the top
    // margin.
    p.setColor(QPalette::Window, active ? Qt::black : Qt::red);
    setPalette(p);
}

void THBX_D_BMP::changeEvent(QEvent* e) {
    // Background sets the palette, which itself sends a change event; the type check keeps that
    // from calling Background again.
    if (e->type() == QEvent::ActivationChange)
        Background(isActiveWindow());
    QDialog::changeEvent(e);
}

void THBX_D_BMP::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    dialog_tool.fakeEdit(this);
}
