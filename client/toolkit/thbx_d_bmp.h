#pragma once
// A borderless picture window: the caller sizes it, calls BuildForm, draws into Image1's
// picture and shows it. A close button at the top and OK at the bottom both close it; it can
// be dragged anywhere, and its background is black while active and red when not.

#include <QtGui/QImage>
#include <QtWidgets/QDialog>

class QPushButton;

// The image of the window: a picture the caller draws into, shown as it is.
class THBX_ImageBox : public QWidget {
public:
    explicit THBX_ImageBox(QWidget* parent = nullptr) : QWidget(parent) {}
    QImage picture;
    // A white picture of the box's size.
    void NewPicture();

protected:
    void paintEvent(QPaintEvent* e) override;
};

class THBX_D_BMP : public QDialog {
public:
    static constexpr int kTopMargin = 20;
    static constexpr int kBottomHeight = 39;

    explicit THBX_D_BMP(QWidget* parent = nullptr);

    THBX_ImageBox* Image1 = nullptr;
    QPushButton* XiButton_close = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* XiButton1 = nullptr;

    // Places the close button and the image for the window's present size.
    void BuildForm();

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Background(bool active);
};
