#pragma once
// The window styling of THBX_VCL applied to widgets: panels and labels from a TCSS, the
// page-control schemes, the glow-button styles, buttons and panels made in one call.

#include "thbx_vcl.h"

#include "thbx_dialog_frame.h"

#include <QtGui/QIcon>

class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QWidget;

class THBX_VCLWidgets {
public:
    // Own background bgcolor, font colour and size, bold by c.bold, frame by c.border.
    static void CSS(QWidget* panel, const TCSS& c);
    // A label: not transparent, background bgcolor, font colour fcolor, always bold.
    static void CSS(QLabel* label, const TCSS& c);
    static void ADVTabStyl(QTabWidget* pc, int styl, bool small_margin);
    static void ADVTabOld(QTabWidget* pc, int styl, bool colorbg);
    static void ADVPageControlIndex(QTabWidget* pc, int n);
    static void GButtonStyle(QPushButton* b, int styl);
    static QPushButton* CreateButton(QWidget* parent, int width, int styl, int idx, int tag,
                                     int lmargin, Qt::Alignment align, const QString& caption);
    static QWidget* CreatePanel(QWidget* parent, TColor color, const QString& caption);
    static void SetMargin(QWidget* c, int mt, int ml, int mb, int mr);
    // The caption size of CreateXIButton's buttons, in points.
    static constexpr int kXIButtonFontPt = 10;
    // A button in one of the colour schemes with icon idx of the large list (-1: none).
    static QPushButton* CreateXIButton(QWidget* parent, THBX_ButtonScheme scheme, int width,
                                       int idx, int tag, int lmargin, const QString& caption);
    static void XibuttonUpDnIcon(QPushButton* b, bool asUp);
    // The glyph of a bitmap button: a transparent picture the size of the large list's icons
    // with icon idx drawn one pixel down; null for an index without a picture.
    static QPixmap XiButtonGlyph(int idx);
    static void XiButtonImgList(QPushButton* b, int idx);
    // Tab image indexes (each tab's data, an integer) and menu image indexes (each action's
    // "ImageIndex" property) refer to the framework icon list; items without one keep theirs.
    static void ADVPageCAddImages(QTabWidget* pc);
    static void AddBImgToPopUp(QMenu* m);
    static void GButtonImgList(QPushButton* b, int idx);
    static QList<QIcon> SysImageList();
    static void ADVMemoSet(QPlainTextEdit* memo);
    static void ADVMemoSetOnlyStyle(QPlainTextEdit* memo);
    // Drop-down list, black border, button width 20.
    static void AdvComboBoxStyle(QComboBox* cb);
    static void StatusBarStyl(QStatusBar* sb, bool black);
    // A panel of that width showing kind 1 the date, 2 the time, 3 num-lock, 4 caps-lock, else
    // rich text.
    // The date and time panels show the clock's text when made; Refresh updates them.
    static QLabel* StatusBarAddPanel(QStatusBar* sb, int width, bool dark, int kind);
};
