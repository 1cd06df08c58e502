/*
 * Paints a dialog's frame and styles the toolkit's buttons. One style-sheet builder serves both
 * the plain look and the fitted look, for which padding and font are first measured against the
 * button's width. The dialog paints itself from its public colour and width fields, and its X
 * button ends it through CloseWith, which stores Tag before accepting or rejecting.
 */
#include "thbx_dialog_frame.h"

#include "uHBXL_ui.h"
#include "uHBX_D_Tools.h"

#include <QtWidgets/QBoxLayout>

#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

namespace {

struct SchemeColours {
    const char* face;
    const char* hot;
    const char* down;
    const char* border;
};

SchemeColours ColoursOf(THBX_ButtonScheme s) {
    switch (s) {
    case THBX_ButtonScheme::NeoDesert:
        return {"#F2E3C6", "#F7EBD5", "#E0C99A", "#A08050"};
    case THBX_ButtonScheme::NeoSky:
        return {"#CFE5FA", "#E2F0FD", "#A9CFF2", "#4F84B8"};
    case THBX_ButtonScheme::NeoRose:
        return {"#F8D3D3", "#FBE3E3", "#EFAAAA", "#B05050"};
    case THBX_ButtonScheme::NeoSun:
        return {"#FFE9A8", "#FFF2C9", "#FFD766", "#B08A20"};
    case THBX_ButtonScheme::NeoSilver:
        // Silver leaves the switch for the grey set below, which also answers for a value outside
        // the enum.
        break;
    }
    return {"#E8E8E8", "#F4F4F4", "#CFCFCF", "#808080"};
}

void StyleButtonPadded(QPushButton* b, THBX_ButtonScheme scheme, int fontPt, int padX) {
    const SchemeColours c = ColoursOf(scheme);
    // The four colours fill %1 to %4 in one arg() call, then the two numbers fill %5 and %6. A new
    // sheet replaces the old one, so a button may be styled again.
    b->setStyleSheet(QStringLiteral("QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, "
                                    "y2:1, stop:0 #FFFFFF, stop:1 %1); border: 1px solid %4; "
                                    "border-radius: 3px; padding: 2px %6px; font-size: %5pt; }"
                                    "QPushButton:hover { background: %2; }"
                                    "QPushButton:pressed { background: %3; }"
                                    "QPushButton:disabled { color: #909090; }")
                         .arg(QLatin1String(c.face), QLatin1String(c.hot), QLatin1String(c.down),
                              QLatin1String(c.border))
                         .arg(fontPt)
                         .arg(padX));
    b->setFocusPolicy(Qt::NoFocus);
}

constexpr int kButtonPadX = 8;
constexpr int kButtonBorder = 1;
constexpr int kIconGap = 4; // the style's room between a button's picture and its caption

// The room a button's picture takes from its caption.
int PictureRoom(const QPushButton* b) {
    return b->icon().isNull() ? 0 : b->iconSize().width() + kIconGap;
}

} // namespace

void HBX_StyleButton(QPushButton* b, THBX_ButtonScheme scheme, int fontPt) {
    if (!b)
        return;
    StyleButtonPadded(b, scheme, fontPt, kButtonPadX);
}

// b must not be null and must already have its final width, text and icon. A 24 px button with 8
// px padding and a 1 px border has 24 - 2 * 9 = 6 px for its caption; at padding 1 it has 20.
THBX_CaptionFit HBX_CaptionFitOf(const QPushButton* b, int border, int padX, int fontPt) {
    constexpr int kLeastPadX = 1, kLeastPt = 6;
    const int picture = PictureRoom(b);
    QFont f = b->font();
    THBX_CaptionFit fit{padX, fontPt};
    const auto fits = [&] {
        f.setPointSize(fit.fontPt);
        return QFontMetrics(f).horizontalAdvance(b->text()) <=
               b->width() - 2 * (border + fit.padX) - picture;
    };
    while (!fits() && fit.padX > kLeastPadX)
        --fit.padX;
    while (!fits() && fit.fontPt > kLeastPt)
        --fit.fontPt;
    return fit;
}

// A 50 px caption beside a 16 px picture needs 50 + 18 + 20 = 88 px.
int HBX_ButtonCaptionWidth(const QPushButton* b, int fontPt) {
    QFont f = b->font();
    f.setPointSize(fontPt);
    return QFontMetrics(f).horizontalAdvance(b->text()) + 2 * (kButtonBorder + kButtonPadX) +
           PictureRoom(b);
}

void HBX_FitButtonCaption(QPushButton* b, THBX_ButtonScheme scheme, int fontPt) {
    if (!b)
        return;
    const THBX_CaptionFit fit = HBX_CaptionFitOf(b, kButtonBorder, kButtonPadX, fontPt);
    StyleButtonPadded(b, scheme, fit.fontPt, fit.padX);
}

QPushButton* HBX_MakeButton(QWidget* parent, const QString& caption, THBX_ButtonScheme scheme,
                            int fontPt) {
    auto* b = new QPushButton(caption, parent);
    HBX_StyleButton(b, scheme, fontPt);
    return b;
}

THBX_FrameDialog::THBX_FrameDialog(QWidget* parent, bool borderless) : QDialog(parent) {
    if (borderless) {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        closeButton_ = HBX_MakeButton(this, QStringLiteral("X"), THBX_ButtonScheme::NeoRose, 9);
        closeButton_->setObjectName(QStringLiteral("XiButton_close"));
        // The size is fixed before the fit, which reads width().
        closeButton_->setFixedSize(24, 23);
        HBX_FitButtonCaption(closeButton_, THBX_ButtonScheme::NeoRose, 9);
        connect(closeButton_, &QPushButton::clicked, this, [this] { CloseWith(0); });
    } else {
        // Under the system's title bar no frame is drawn: zero widths let the inner rectangle
        // cover the whole client area, and closeButton_ stays null.
        setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        frameSide = 0;
        frameTop = 0;
    }
    setModal(true);
}

// ok and cancel are outputs. The strip is a child of the dialog and becomes the parent of both
// buttons and of left, so the caller deletes none of them.
QWidget* THBX_FrameDialog::MakeButtonStrip(QPushButton*& ok, QPushButton*& cancel, QWidget* left) {
    auto* strip = new QWidget(this);
    ok = HBX_MakeButton(strip, QString(), THBX_ButtonScheme::NeoSky, 10);
    ok->setObjectName(QStringLiteral("XiButton1"));
    cancel = HBX_MakeButton(strip, QString(), THBX_ButtonScheme::NeoSky, 10);
    cancel->setObjectName(QStringLiteral("XiButton2"));
    dialog_tool.SetYesNoButton(ok, cancel, true);
    auto* row = new QHBoxLayout(strip);
    if (left) {
        left->setParent(strip);
        row->addWidget(left);
    }
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return strip;
}

void THBX_FrameDialog::CloseWith(int tag) {
    Tag = tag;
    if (tag > 0)
        accept();
    else
        reject();
}

void THBX_FrameDialog::PlaceCloseButton() {
    // At a width of 300 the 24 px button goes to x = 266.
    if (closeButton_)
        closeButton_->move(width() - closeButton_->width() - 10, 0);
}

void THBX_FrameDialog::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    PlaceCloseButton();
}

void THBX_FrameDialog::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // A key without a handler goes on to QDialog, where Escape rejects the dialog without touching
    // Tag.
    if (enter && OnEnterKey) {
        e->accept();
        OnEnterKey();
    } else if (e->key() == Qt::Key_Escape && OnEscapeKey) {
        e->accept();
        OnEscapeKey();
    } else {
        QDialog::keyPressEvent(e);
    }
}

void THBX_FrameDialog::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // The frame's colour depends on the window being active, so a change of activation needs a
    // repaint.
    if (e->type() == QEvent::ActivationChange)
        update();
}

void THBX_FrameDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (frameSide > 0 || frameTop > 0) {
        const bool black = blackFrameAlways || isActiveWindow();
        p.fillRect(rect(), black ? QColor(Qt::black) : QColor(255, 0, 0));
    }
    // frameSide counts for left, right and bottom: with 2 and 20, a 300 x 200 window leaves 296 x
    // 178 at (2, 20).
    const QRect inner(frameSide, frameTop, width() - 2 * frameSide,
                      height() - frameTop - frameSide);
    p.fillRect(inner, TColorToQColor(innerFill));
    if (innerLineWidth > 0) {
        QPen pen(TColorToQColor(innerLine));
        pen.setWidth(innerLineWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The pen straddles its path, so the rectangle is pulled in to keep the line inside inner.
        // Width 5 gives h = 2 and covers pixels 0 to 4 at the left; the extra 1 offsets drawRect
        // reaching one pixel past the width.
        const int h = innerLineWidth / 2;
        p.drawRect(inner.adjusted(h, h, -h - 1, -h - 1));
    }
}
