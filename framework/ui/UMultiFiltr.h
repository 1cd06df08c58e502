#pragma once
// A filter chip of fixed height 20 for list windows: a pick button (the owner opens a picker
// from it), a reset button "X" and a framed label with the chosen filter. The list window
// reads the filter's text and id when it builds its query.

#include <QtWidgets/QFrame>
#include <functional>

class QLabel;
class QPushButton;

class TMultiFiltr : public QFrame {
    Q_OBJECT
public:
    explicit TMultiFiltr(QWidget* owner = nullptr);

    // The chip's size as created; its children are placed by hand, so a layout learns it
    // from here (without it a row with a stretch gives the chip no width at all).
    static constexpr int kWidth = 200, kHeight = 20;
    QSize sizeHint() const override { return {kWidth, kHeight}; }

    void SetFCaption(const QString& c);
    QString FCaption() const { return ffcaption; }
    void SetFWidth(int w);
    int FWidth() const { return fb1width; }
    std::function<void(TMultiFiltr*)> OnB1Click;
    std::function<void(TMultiFiltr*)> OnB2Click;

    int32_t idd = 0;
    QLabel* flabel1 = nullptr;
    QPushButton* Fbutton1 = nullptr;
    QPushButton* Fbutton2 = nullptr;
    QFrame* fshape = nullptr;

    void set_filtr(const QString& s, int32_t fidd);
    void reset_filtr();
    void ustaw_filtr(uint8_t mode, const QString& s, int32_t sidd);
    bool filtr_on() const;
    QString filtr_txt() const;
    void SetEnable();
    void policzpanel();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Fill(bool on);
    QString ffcaption = QStringLiteral(".....");
    int fb1width = 75;
};
