#pragma once
// The toolbar of a report preview: page turning, zoom, and (unless simple) page set-up, PDF
// export and print, as buttons on a panel beside the preview whose width they set.

#include <QtCore/QPointer>
#include <QtCore/QString>

class QPushButton;
class QWidget;
class THBXC_Preview;

class TPreviewController {
public:
    enum TAction {
        aPrint = 0,
        aPageSetup = 1,
        aPdf = 2,
        aZoomIn = 3,
        aZoomOut = 4,
        aPrior = 5,
        aNext = 6,
        a100 = 8,
        aPageWidth = 9,
        aWholePage = 10,
    };
    static constexpr double kZoomStep = 0.25;

    TPreviewController(THBXC_Preview* pv, QWidget* menu_panel, bool simple);

    QPointer<THBXC_Preview> apv;
    QPointer<QWidget> amenu_panel;
    bool aSimple = false;

    // A new preview starts at page width.
    void AfterCreate();
    // After the report was prepared again: the zoom chosen last.
    void LastZoom();
    // What a button with that tag does.
    void Action(int tag);
    // The buttons in their order on the panel.
    QList<QPushButton*> Buttons() const;
};
