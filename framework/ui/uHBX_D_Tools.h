#pragma once
// What the dialog windows share: the look table of the message styles, placement at the
// cursor or in the centre, dragging a borderless window, standard captions from the phrase
// table, the translucent modal layer, and the calculator engine of the calculator windows.

#include "uHBXL.h"

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QPixmap>
#include <array>

class QAbstractButton;
class QDialog;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QWidget;
class THBX_HTMLabel;

// Look of one message style.
struct TDALook {
    TColor bgcolor = 0; // fill and line of the inner rectangle
    TColor sColor = 0;
    TColor fColor = 0; // message text
    uint8_t nr_img = 0;
};

// The four-function calculator behind the calculator windows. It works on the display text
// (the window shows Display()); no widget involved.
class TKalkulator {
public:
    TKalkulator() { reset(); }

    QString entry;         // the display text
    double Total = 0;      // running total
    bool Complete = true;  // the display shows a result: the next digit starts a new number
    QChar Operacja = u'+'; // pending operator: + - x /

    void reset();
    void Digit(int nr);
    void DotKey();
    void SignKey();
    void OpKey(int nr); // 0 "+", 1 "-", 2 "x", 3 "/"
    void OKKey();       // "="
    void IncKey();
    void DecKey();
    // A text that is not a number changes nothing.
    void Calculate(const QString& txt, QChar NextOp);
    // The display shows Total as "###0.####".
    void Display();
    // The displayed number becomes Total (unless the display is empty or "."); returns Total.
    double EndCalc();
    // "###0.####" / "#0.####": no separators, up to four decimals, "." as decimal point.
    static QString Format4(double v);
};

class tdialog_tool : public QObject {
public:
    tdialog_tool();

    std::array<TDALook, 11> DL{};
    int HLabelW = 0;
    int HlabelH = 0;
    QPointer<QWidget> fx;

    QString glang(int nr) const;
    // The picture of message style 1..7; a null pixmap for other numbers.
    QPixmap GetGraphic(int nr) const;
    // Strip colour (darkened 20 %), text colour and inner rectangle colour of style nr.
    TColor StripColor(int nr) const;
    // "imgx0".."imgx9" in any letter case become inline pictures of the info-box list.
    static QString ReplaceImgMarkers(const QString& txt);
    void SetHlabel(THBX_HTMLabel* hl, const QString& txt, int fsize);
    void SetYesNoButton(QAbstractButton* bYes, QAbstractButton* bNo, bool asAnuluj) const;
    void FormPosition(int nr, QWidget* f) const;
    void FormAtCursor(QWidget* f) const;
    // Where a window of size s goes with the pointer at p on a screen of that size above a
    // task bar of that height.
    static QPoint AtCursor(const QPoint& p, const QSize& s, const QSize& screen, int taskBar);
    int GetTaskBarHeight() const;
    static int TaskBarHeight(const QRect& desktop, const QRect& workArea);
    void VFullScreen(QWidget* f) const;
    void SetMaxHeight(QWidget* f) const;
    // Shows a window of its own (help) so that it answers the user while a modal window is
    // open: it is lent to the top modal window for as long as that one shows, then given back
    // to the desktop (or to the modal window below), where it stays open.
    static void ShowOverModal(QWidget* w);
    // The window moves with the left mouse button pressed anywhere on its surface.
    void SetMouseDrag(QWidget* f);
    void mouse_goto(QWidget* k, int x, int y) const;
    // A zero-width edit takes the focus, so that no button holds it.
    void fakeEdit(QWidget* f) const;
    // 12 lines "<b>MM</b>" + indent + month name.
    void SetMounthList(QListWidget* L) const;
    void SpiTime(QSpinBox* h, QSpinBox* m, QSpinBox* s, double time) const;
    // Shows AForm modally over a translucent layer of aColor on AParent (the active window
    // when none); the layer goes away in every case. Returns the modal result.
    int ShowLayerModal(QDialog* AForm, TColor aColor, QWidget* AParent) const;
    void PopupPos(QWidget* f, QWidget* c, bool mvcursor) const;
    bool MouseInForm(QWidget* f) const;
    void AdvMemoSetOnlyStyle(QPlainTextEdit* aMemo, bool use_link) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

// Made on first use, before any window, and kept until the end.
tdialog_tool& DialogTool();
#define dialog_tool (DialogTool())
