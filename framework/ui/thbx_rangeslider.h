#pragma once
// A horizontal slider with two thumbs that choose a range of whole numbers: the left thumb the
// start, the right one the end, the start never past the end. A press on a thumb grabs it; a
// press on the groove moves the nearer thumb there. The keyboard moves the active thumb (the
// one last grabbed): arrows by one, Page Up / Page Down by the page step, Home / End to the
// ends of its room; Tab comes in on the left thumb and goes to the right one before it leaves
// the slider, Shift+Tab the other way round. Every change of either value is reported once through
// onChange.

#include <QtWidgets/QWidget>
#include <functional>

class THBX_RangeSlider : public QWidget {
public:
    enum class TThumb { Low, High };

    explicit THBX_RangeSlider(QWidget* parent = nullptr);

    // The limits; both values are clamped into them.
    void SetRange(int minimum, int maximum);
    int Minimum() const { return min_; }
    int Maximum() const { return max_; }
    // Sets both values (swapped when low > high), clamped; onChange when either changed.
    void SetValues(int low, int high);
    // One thumb, kept between its limit and the other thumb.
    void SetLow(int v) { Move(TThumb::Low, v); }
    void SetHigh(int v) { Move(TThumb::High, v); }
    int Low() const { return low_; }
    int High() const { return high_; }
    TThumb Active() const { return active_; }
    int pageStep = 5;

    std::function<void()> onChange;

    // The centre of a thumb in widget coordinates (tests and the painting use it).
    QPoint ThumbCenter(TThumb t) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    int XOf(int value) const;
    int ValueAt(int x) const;
    QRect ThumbRect(TThumb t) const;
    // Moves thumb t to v, kept between the limit and the other thumb.
    void Move(TThumb t, int v);

    int min_ = 0;
    int max_ = 99;
    int low_ = 0;
    int high_ = 99;
    TThumb active_ = TThumb::Low;
    bool dragging_ = false;
    // Both thumbs on one value: the first move's direction decides which one is dragged.
    bool undecided_ = false;
    int pressX_ = 0;
};
