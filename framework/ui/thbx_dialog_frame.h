#pragma once
// The common body of the toolkit's borderless windows: a coloured frame (black while the
// window is active, red while it is not), an inner rectangle with a thick line, a bottom
// button strip, the "X" button at the top right, the outcome tag, and the look of the
// toolkit's buttons.

#include "uHBXL.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <functional>

class QLabel;

// Colour schemes of the toolkit's buttons.
enum class THBX_ButtonScheme { NeoDesert, NeoSky, NeoSilver, NeoRose, NeoSun };

// A button of the toolkit's look; font in points.
QPushButton* HBX_MakeButton(QWidget* parent, const QString& caption,
                            THBX_ButtonScheme scheme = THBX_ButtonScheme::NeoSilver,
                            int fontPt = 11);
void HBX_StyleButton(QPushButton* b, THBX_ButtonScheme scheme, int fontPt);
// The same look for a button of fixed width whose caption (beside its picture, if any) would
// be clipped at both ends: the side padding, then the font (down to 6 pt), shrink until both
// fit the width.
void HBX_FitButtonCaption(QPushButton* b, THBX_ButtonScheme scheme, int fontPt);
// The side padding (padX down to 1) and then the font size (fontPt down to 6) at which the
// button's caption and picture fit its width inside a frame of border px a side; the least of
// both when nothing fits.
struct THBX_CaptionFit {
    int padX;
    int fontPt;
};
THBX_CaptionFit HBX_CaptionFitOf(const QPushButton* b, int border, int padX, int fontPt);
// The width b needs to show its caption whole at fontPt beside its picture, with the side
// padding of the framework's buttons.
int HBX_ButtonCaptionWidth(const QPushButton* b, int fontPt);

class THBX_FrameDialog : public QDialog {
    Q_OBJECT
public:
    explicit THBX_FrameDialog(QWidget* parent = nullptr, bool borderless = true);

    // The outcome: 10 accepted, 0 cancelled (the message box uses 1 for accepted).
    int Tag = 0;

    // Inner rectangle: fill, line colour and width; frame widths (sides and bottom, top).
    TColor innerFill = 0xF0F0F0;
    TColor innerLine = 0xFFD7AE; // #AED7FF
    int innerLineWidth = 5;
    int frameSide = 2;
    int frameTop = 20;
    // Keep the frame black even while inactive (the calculators).
    bool blackFrameAlways = false;

    // Ends the dialog with this tag (accept() for tag > 0, reject() otherwise).
    void CloseWith(int tag);

    // The bottom strip: left (optional, e.g. "Rok") on the left, then the accept button
    // "XiButton1" and the cancel button "XiButton2" with the OK / cancel phrases on the right.
    QWidget* MakeButtonStrip(QPushButton*& ok, QPushButton*& cancel, QWidget* left = nullptr);

    // What Enter and Escape do; both keys are consumed when set.
    std::function<void()> OnEnterKey;
    std::function<void()> OnEscapeKey;

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // The "X" button, 10 px from the right edge; it closes with tag 0.
    QPushButton* closeButton_ = nullptr;
    void PlaceCloseButton();
    void resizeEvent(QResizeEvent* e) override;
};
