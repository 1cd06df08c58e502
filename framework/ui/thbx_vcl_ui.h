#pragma once
// The window styling of THBX_VCL applied to widgets: panels and labels from a TCSS, the
// page-control schemes, the glow-button styles, buttons and panels made in one call.

#include "thbx_vcl.h"

class QLabel;
class QPushButton;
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
};
