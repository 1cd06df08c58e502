#pragma once
// The crop control of the photo base's load window: shows a picture fitted into the control
// with four crop lines (left, top, right, bottom) the user drags with the mouse, and cuts out
// the part of the full-size picture inside them.

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

class TCropImage : public QWidget {
    Q_OBJECT
public:
    // Line bits of the hover and drag sets.
    enum : int { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };

    explicit TCropImage(QWidget* parent = nullptr);

    const QImage& Picture() const { return FPicture; }
    // A new picture rebuilds the thumbnail and resets the crop lines; a null image clears.
    void SetPicture(const QImage& picture);
    bool Border() const { return FBorder; }
    void SetBorder(bool v);
    int BorderWidth() const { return FBorderWidth; }
    // 3..10; false (nothing changed) otherwise, with the reason in LastError().
    bool SetBorderWidth(int v);
    QColor ToolColor() const { return FToolColor; }
    void SetToolColor(const QColor& c);
    int ToolWidth() const { return FToolWidth; }
    // Odd values 1..5; false (nothing changed) otherwise.
    bool SetToolWidth(int v);
    bool NoFlicker() const { return FNoFlicker; }
    void SetNoFlicker(bool v) { FNoFlicker = v; }
    // Thumbnail pixels per picture pixel; 0 without a picture.
    double Scale() const { return FScale; }
    const QString& LastError() const { return error_; }

    // Where the scaled picture stands in the control, and the crop margins (distances of the
    // four lines from the thumbnail's edges).
    QRect ThumbRect() const { return FThumbRect; }
    int MarginLeft() const { return ml_; }
    int MarginTop() const { return mt_; }
    int MarginRight() const { return mr_; }
    int MarginBottom() const { return mb_; }
    void SetMargins(int left, int top, int right, int bottom);
    // The placement of the picture in a client area of that size (fitted, centred).
    QRect DestRect(const QSize& client) const;

    // The part of the full-size picture inside the crop lines; a null image without a picture.
    QImage GetRegion() const;

    QSize minimumSizeHint() const override { return {50, 50}; }
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void OnResize();
    void ResetMargins();
    void RebuildThumb();
    int LinesAt(const QPoint& p) const;
    void UpdateCursor(int lines);

    QImage FPicture;
    bool FDrawing = false;
    QRect FThumbRect;
    QImage FThumbBmp;
    QColor FToolColor = Qt::red;
    int FToolWidth = 1;
    int FBorderWidth = 3;
    int ml_ = 20, mt_ = 20, mr_ = 20, mb_ = 20;
    bool FBorder = false;
    double FScale = 0;
    bool FNoFlicker = false;
    int MouseIsOver = 0;
    int MouseIsDraging = 0;
    bool MouseIsDown = false;
    int MarkX = 0, MarkY = 0;
    QString error_;
};
