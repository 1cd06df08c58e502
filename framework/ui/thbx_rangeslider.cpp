/*
 * Draws a slider with two thumbs and turns mouse and keyboard input into changes of low_ and
 * high_. The input handlers choose active_ and call Move, which stops that thumb at the other one
 * and hands both values to SetValues, where they are stored and onChange is called. XOf and
 * ValueAt convert between values and pixels with the same margins, so painting and hit testing
 * agree.
 */
#include "thbx_rangeslider.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kThumbWidth = 10;
constexpr int kThumbHeight = 18;
constexpr int kGrooveHeight = 4;
const QColor kGroove(0xC8, 0xC8, 0xC8);
const QColor kSpan(0x1E, 0x78, 0xD2);
const QColor kThumbFace(0xF4, 0xF4, 0xF4);
const QColor kThumbBorder(0x37, 0x47, 0x4F);

} // namespace

THBX_RangeSlider::THBX_RangeSlider(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize THBX_RangeSlider::sizeHint() const {
    return {200, kThumbHeight + 4};
}

QSize THBX_RangeSlider::minimumSizeHint() const {
    return {4 * kThumbWidth, kThumbHeight + 4};
}

void THBX_RangeSlider::SetRange(int minimum, int maximum) {
    min_ = std::min(minimum, maximum);
    max_ = std::max(minimum, maximum);
    // Clamps the present values into the new limits and reports if one moved: 20 and 80 in a range
    // cut to 0..50 become 20 and 50.
    SetValues(low_, high_);
    // Needed even when both values stay, since the thumbs' positions depend on the limits.
    update();
}

void THBX_RangeSlider::SetValues(int low, int high) {
    if (low > high)
        std::swap(low, high);
    low = std::clamp(low, min_, max_);
    high = std::clamp(high, min_, max_);
    // Equal values stop here, so an onChange that sets the same values again does not call itself
    // without end.
    if (low == low_ && high == high_)
        return;
    low_ = low;
    high_ = high;
    update();
    if (onChange)
        onChange();
}

// The clamp against the other thumb comes before SetValues, which would otherwise swap the values
// and let the thumbs change places. With 20 and 50, moving Low to 70 gives 50 and 50.
void THBX_RangeSlider::Move(TThumb t, int v) {
    if (t == TThumb::Low)
        SetValues(std::clamp(v, min_, high_), high_);
    else
        SetValues(low_, std::clamp(v, low_, max_));
}

// The thumbs' centres run from half a thumb inside the left edge to half a thumb inside the
// right one, so both ends stay fully visible.
int THBX_RangeSlider::XOf(int value) const {
    const int left = kThumbWidth / 2;
    const int span = std::max(1, width() - kThumbWidth);
    // A range of one value would divide by zero below.
    if (max_ == min_)
        return left;
    // Multiplied in 64 bits before dividing. At width 210 the span is 200, so value 25 of 0..100
    // lies at 5 + 50 = 55.
    return left + int(qint64(value - min_) * span / (max_ - min_));
}

int THBX_RangeSlider::ValueAt(int x) const {
    const int span = std::max(1, width() - kThumbWidth);
    const double f = double(x - kThumbWidth / 2) / span;
    // The inverse of XOf, rounded to the nearest value: x 55 at width 210 gives 0.25 and so 25 of
    // 0..100. A pointer dragged outside the widget gives the nearer limit.
    return std::clamp(min_ + int(std::lround(f * (max_ - min_))), min_, max_);
}

QPoint THBX_RangeSlider::ThumbCenter(TThumb t) const {
    return {XOf(t == TThumb::Low ? low_ : high_), height() / 2};
}

QRect THBX_RangeSlider::ThumbRect(TThumb t) const {
    const QPoint c = ThumbCenter(t);
    return {c.x() - kThumbWidth / 2, c.y() - kThumbHeight / 2, kThumbWidth, kThumbHeight};
}

void THBX_RangeSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int cy = height() / 2;
    const QRect groove(kThumbWidth / 2, cy - kGrooveHeight / 2, width() - kThumbWidth,
                       kGrooveHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? kGroove : kGroove.lighter(115));
    p.drawRoundedRect(groove, 2, 2);
    p.setBrush(isEnabled() ? kSpan : kGroove);
    p.drawRect(QRect(QPoint(XOf(low_), groove.top()), QPoint(XOf(high_), groove.bottom())));
    for (const TThumb t : {TThumb::Low, TThumb::High}) {
        // Only the thumb the keys would move is marked, and only while the slider has the focus.
        const bool marked = hasFocus() && t == active_;
        p.setPen(QPen(marked ? kSpan : kThumbBorder, marked ? 2 : 1));
        p.setBrush(kThumbFace);
        p.drawRoundedRect(QRectF(ThumbRect(t)).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    }
}

void THBX_RangeSlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    const int x = e->position().toPoint().x();
    const int dl = std::abs(x - XOf(low_));
    const int dh = std::abs(x - XOf(high_));
    pressX_ = x;
    undecided_ = false;
    if (low_ == high_ && ThumbRect(TThumb::Low).contains(e->position().toPoint())) {
        // No thumb is chosen yet; the first sideways move does it in mouseMoveEvent.
        undecided_ = true;
    } else if (ThumbRect(TThumb::Low).contains(e->position().toPoint()) && dl <= dh) {
        // Where the thumbs overlap the nearer centre wins, and Low on a tie. A grabbed thumb keeps
        // its value until the pointer moves.
        active_ = TThumb::Low;
    } else if (ThumbRect(TThumb::High).contains(e->position().toPoint())) {
        active_ = TThumb::High;
    } else {
        // On the groove: the nearer thumb jumps there (right of both: the end).
        active_ = dl < dh || (dl == dh && x < XOf(low_)) ? TThumb::Low : TThumb::High;
        Move(active_, ValueAt(x));
    }
    dragging_ = true;
    update();
}

void THBX_RangeSlider::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    const int x = e->position().toPoint().x();
    if (undecided_) {
        if (x == pressX_)
            return;
        // The direction must choose the thumb, since Move lets Low go only left and High only
        // right when both share a value.
        active_ = x < pressX_ ? TThumb::Low : TThumb::High;
        undecided_ = false;
    }
    Move(active_, ValueAt(x));
}

void THBX_RangeSlider::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        undecided_ = false;
        update();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void THBX_RangeSlider::keyPressEvent(QKeyEvent* e) {
    // The keys need no limit tests of their own because Move clamps: Low at 3 with High at 6 and a
    // page step of 5 stops at 6.
    const int v = active_ == TThumb::Low ? low_ : high_;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        Move(active_, v - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        Move(active_, v + 1);
        break;
    case Qt::Key_PageDown:
        Move(active_, v - pageStep);
        break;
    case Qt::Key_PageUp:
        Move(active_, v + pageStep);
        break;
    case Qt::Key_Home:
        // For the High thumb this ends at low_, not at min_.
        Move(active_, min_);
        break;
    case Qt::Key_End:
        Move(active_, max_);
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

void THBX_RangeSlider::focusInEvent(QFocusEvent* e) {
    // Focus gained in other ways, such as by a click, leaves active_ as it was.
    if (e->reason() == Qt::TabFocusReason)
        active_ = TThumb::Low;
    else if (e->reason() == Qt::BacktabFocusReason)
        active_ = TThumb::High;
    QWidget::focusInEvent(e);
    update();
}

// Called with the slider's own Tab keys: the thumbs come before the next control.
bool THBX_RangeSlider::focusNextPrevChild(bool next) {
    if (next && active_ == TThumb::Low) {
        active_ = TThumb::High;
        update();
        // True tells Qt that the key was used up, so the focus stays here; from the last thumb in
        // that direction the base class moves it on.
        return true;
    }
    if (!next && active_ == TThumb::High) {
        active_ = TThumb::Low;
        update();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}
