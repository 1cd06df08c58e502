/*
 * Shrinks a picture to fit the widget, lays four crop lines over it and cuts the enclosed part out
 * of the full-size picture. OnResize is the hub: it derives FThumbRect, FScale and the cached
 * FThumbBmp, and carries the margins over to a new scale. The margins are thumbnail pixels counted
 * inward from the thumbnail's edges. The mouse handlers change them, paintEvent draws them, and
 * GetRegion divides them by FScale to get back to picture pixels.
 */
#include "TCropImage.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>
#include <cmath>

TCropImage::TCropImage(QWidget* parent) : QWidget(parent) {
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // when hovering over a line.
    setMouseTracking(true);
    setMinimumSize(50, 50);
}

QSize TCropImage::sizeHint() const {
    // Automatic sizing follows the picture like an image control.
    if (FPicture.isNull())
        return {200, 200};
    // The border lies on both sides: a 300x20 picture with a 3 pixel border gives 306x56.
    const int b = FBorder ? 2 * FBorderWidth : 0;
    return FPicture.size().expandedTo({50, 50}) + QSize(b, b);
}

void TCropImage::SetPicture(const QImage& picture) {
    FPicture = picture;
    // Zero scale and an empty rectangle force OnResize past its same-size shortcut; otherwise a
    // new picture of equal fitted size would keep the old thumbnail.
    FScale = 0;
    FThumbRect = QRect();
    OnResize();
    ResetMargins();
    if (!FDrawing)
        update();
}

void TCropImage::SetBorder(bool v) {
    FBorder = v;
    OnResize();
    update();
}

bool TCropImage::SetBorderWidth(int v) {
    if (v < 3 || v > 10) {
        error_ = QStringLiteral("Border width should have value between three and ten.");
        return false;
    }
    FBorderWidth = v;
    OnResize();
    update();
    return true;
}

void TCropImage::SetToolColor(const QColor& c) {
    FToolColor = c;
    update();
}

bool TCropImage::SetToolWidth(int v) {
    // An odd pen has a middle pixel row, so it lies evenly around the crop coordinate.
    if (v < 1 || v > 5 || v % 2 == 0) {
        error_ = QStringLiteral("Crop tool width must have odd value between one and five.");
        return false;
    }
    FToolWidth = v;
    update();
    return true;
}

// Values are stored as given; swapping crossed lines and clamping to zero happen only in
// mouseReleaseEvent.
void TCropImage::SetMargins(int left, int top, int right, int bottom) {
    ml_ = left;
    mt_ = top;
    mr_ = right;
    mb_ = bottom;
    update();
}

// Only shrinks, never enlarges. A 400x200 picture in a 100x100 client becomes 100x50 at (0, 25);
// with a 3 pixel border it becomes 94x44 at (3, 28).
QRect TCropImage::DestRect(const QSize& client) const {
    int cw = client.width();
    int ch = client.height();
    int w = FPicture.width();
    int h = FPicture.height();
    if (w <= 0 || h <= 0) {
        w = cw;
        h = ch;
    } else if (w > cw || h > ch) {
        const double r = double(w) / double(h);
        if (w > h) {
            w = cw;
            h = int(cw / r);
            // Fitting the longer side may still overflow the other: 400x300 in 200x100 first gives
            // 200x150, then 133x100.
            if (h > ch) {
                h = ch;
                w = int(r * ch);
            }
        } else {
            h = ch;
            w = int(r * ch);
            if (w > cw) {
                w = cw;
                h = int(cw / r);
            }
        }
    }
    if (FBorder) {
        w -= 2 * FBorderWidth;
        h -= 2 * FBorderWidth;
    }
    return QRect((cw - w) / 2, (ch - h) / 2, w, h);
}

void TCropImage::ResetMargins() {
    if (FPicture.isNull()) {
        // Two margins of 40% leave the middle fifth: a width of 200 gives 80 on each side.
        ml_ = mr_ = int(std::lround(width() * 0.4));
        mt_ = mb_ = int(std::lround(height() * 0.4));
    } else {
        ml_ = mt_ = mr_ = mb_ = 2 * FToolWidth;
    }
}

void TCropImage::RebuildThumb() {
    if (FPicture.isNull() || FThumbRect.width() <= 0 || FThumbRect.height() <= 0) {
        FThumbBmp = QImage();
        return;
    }
    FThumbBmp = FPicture.scaled(FThumbRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TCropImage::OnResize() {
    const QRect dest = DestRect(size());
    // paintEvent comes through here each time, so an unchanged size must stay cheap: only the
    // position is taken over, and thumbnail, scale and margins remain valid.
    if (dest.size() == FThumbRect.size()) {
        FThumbRect = dest;
        return;
    }
    FThumbRect = dest;
    if (FPicture.isNull()) {
        FScale = 0;
        ResetMargins();
    } else {
        const double old = FScale;
        // Rounding and the border make the two axis ratios differ slightly, so their mean serves
        // as the one scale.
        FScale = (double(FThumbRect.width()) / FPicture.width() +
                  double(FThumbRect.height()) / FPicture.height()) /
                 2;
        // Keeps the lines on the same picture pixels: from scale 0.5 to 0.25 a margin of 40
        // becomes 20. An old scale of 0 means this picture has no margins to carry over yet.
        if (old != 0) {
            const double k = FScale / old;
            ml_ = int(std::lround(ml_ * k));
            mt_ = int(std::lround(mt_ * k));
            mr_ = int(std::lround(mr_ * k));
            mb_ = int(std::lround(mb_ * k));
        } else {
            ResetMargins();
        }
    }
    RebuildThumb();
}

void TCropImage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    OnResize();
}

void TCropImage::paintEvent(QPaintEvent*) {
    FDrawing = true;
    // Brings the geometry up to date before drawing; OnResize requests no repaint, so this cannot
    // loop.
    OnResize();
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    if (FNoFlicker && MouseIsDraging == 0)
        p.fillRect(rect(), face);
    QRect inner = rect();
    if (FBorder) {
        QStyleOptionFrame o;
        o.initFrom(this);
        o.rect = rect();
        o.lineWidth = 1;
        o.state |= QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_Frame, &o, &p, this);
        if (!FNoFlicker) {
            p.setPen(face);
            // Fills the rings between the raised outer and the sunken inner frame; at width 3 that
            // is the single ring i = 1.
            for (int i = 1; i < FBorderWidth - 1; ++i)
                p.drawRect(rect().adjusted(i, i, -i - 1, -i - 1));
        }
        inner = rect().adjusted(FBorderWidth - 1, FBorderWidth - 1, -(FBorderWidth - 1),
                                -(FBorderWidth - 1));
        o.rect = inner;
        o.state &= ~QStyle::State_Raised;
        o.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_Frame, &o, &p, this);
    }
    if (!FThumbBmp.isNull())
        p.drawImage(FThumbRect.topLeft(), FThumbBmp);
    // The lines span the whole inner area, beyond the thumbnail too, and the clip keeps them off
    // the border.
    p.setClipRect(inner);
    QPen pen(FToolColor);
    pen.setWidth(FToolWidth);
    p.setPen(pen);
    const int top = FThumbRect.top() + mt_;
    // Uses top plus height because QRect::bottom() is one pixel less; LinesAt computes the same
    // positions, so lines are grabbed where they are drawn.
    const int bottom = FThumbRect.top() + FThumbRect.height() - mb_;
    const int left = FThumbRect.left() + ml_;
    const int right = FThumbRect.left() + FThumbRect.width() - mr_;
    p.drawLine(inner.left(), top, inner.right(), top);
    p.drawLine(inner.left(), bottom, inner.right(), bottom);
    p.drawLine(left, inner.top(), left, inner.bottom());
    p.drawLine(right, inner.top(), right, inner.bottom());
    FDrawing = false;
}

// A line is hit within 3 pixels. Near a crossing two bits combine, such as kTop | kLeft = 5, and
// both lines are then dragged together.
int TCropImage::LinesAt(const QPoint& pt) const {
    int bits = 0;
    const int left = FThumbRect.left() + ml_;
    const int right = FThumbRect.left() + FThumbRect.width() - mr_;
    const int top = FThumbRect.top() + mt_;
    const int bottom = FThumbRect.top() + FThumbRect.height() - mb_;
    if (std::abs(pt.x() - left) < 4)
        bits |= kLeft;
    if (std::abs(pt.x() - right) < 4)
        bits |= kRight;
    if (std::abs(pt.y() - top) < 4)
        bits |= kTop;
    if (std::abs(pt.y() - bottom) < 4)
        bits |= kBottom;
    return bits;
}

void TCropImage::UpdateCursor(int lines) {
    Qt::CursorShape c = Qt::ArrowCursor;
    switch (lines) {
    case kLeft:
    case kRight:
        c = Qt::SizeHorCursor;
        break;
    case kTop:
    case kBottom:
        c = Qt::SizeVerCursor;
        break;
    case kTop | kLeft:
    case kBottom | kRight:
        c = Qt::SizeFDiagCursor;
        break;
    case kTop | kRight:
    case kBottom | kLeft:
        c = Qt::SizeBDiagCursor;
        break;
    default:
        break;
    }
    setCursor(c);
}

void TCropImage::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        MouseIsDown = true;
        MarkX = int(e->position().x());
        MarkY = int(e->position().y());
        const int lines = LinesAt(e->position().toPoint());
        // Without a picture the scale is 0, so no drag starts and the press counts as a click.
        if (lines != 0 && FScale > 0)
            MouseIsDraging = lines;
    }
    QWidget::mousePressEvent(e);
}

void TCropImage::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    if (MouseIsDraging == 0) {
        if (!MouseIsDown) {
            MouseIsOver = LinesAt(pt);
            UpdateCursor(MouseIsOver);
        }
        return;
    }
    // Margins follow the pointer without limits, so lines may cross or leave the thumbnail until
    // release.
    if (MouseIsDraging & kLeft)
        ml_ = pt.x() - FThumbRect.left();
    if (MouseIsDraging & kRight)
        mr_ = FThumbRect.left() + FThumbRect.width() - pt.x();
    if (MouseIsDraging & kTop)
        mt_ = pt.y() - FThumbRect.top();
    if (MouseIsDraging & kBottom)
        mb_ = FThumbRect.top() + FThumbRect.height() - pt.y();
    if (FNoFlicker)
        repaint();
    else
        update();
}

void TCropImage::mouseReleaseEvent(QMouseEvent* e) {
    // Must be read before the flags are cleared below.
    const bool wasClick = MouseIsDown && MouseIsDraging == 0;
    MouseIsDown = false;
    MouseIsDraging = 0;
    const int w = FThumbRect.width();
    const int h = FThumbRect.height();
    // Lines dragged past each other swap roles, so the rectangle stays valid.
    if (ml_ + mr_ > w) {
        // With width 100, left 70 and right 50, the lines stand at 70 and 50; the new margins 50
        // and 30 put them at 50 and 70.
        const int l = w - mr_;
        const int r = w - ml_;
        ml_ = l;
        mr_ = r;
    }
    if (mt_ + mb_ > h) {
        const int t = h - mb_;
        const int b = h - mt_;
        mt_ = t;
        mb_ = b;
    }
    ml_ = std::max(ml_, 0);
    mr_ = std::max(mr_, 0);
    mt_ = std::max(mt_, 0);
    mb_ = std::max(mb_, 0);
    update();
    QWidget::mouseReleaseEvent(e);
    if (wasClick && e->button() == Qt::LeftButton)
        emit clicked();
}

QImage TCropImage::GetRegion() const {
    if (FPicture.isNull() || FScale <= 0)
        return QImage();
    const int l = int(std::lround(ml_ / FScale));
    const int r = int(std::lround((FThumbRect.width() - mr_) / FScale));
    const int t = int(std::lround(mt_ / FScale));
    const int b = int(std::lround((FThumbRect.height() - mb_) / FScale));
    // The corners are inclusive, hence the minus one. At scale 0.5 and thumbnail width 200,
    // margins 20 and 40 give columns 40 to 319. The intersection trims whatever rounding or stray
    // margins push outside the picture.
    const QRect src = QRect(QPoint(l, t), QPoint(r - 1, b - 1)).intersected(FPicture.rect());
    if (src.isEmpty())
        return QImage();
    return FPicture.copy(src);
}
