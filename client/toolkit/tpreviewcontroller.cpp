/*
 * Builds the toolbar of a report preview and carries out its commands. The constructor makes one
 * button for each used row of kButtons, and each click passes its tag to Action, the one place
 * that drives the preview. The preview's own Tag remembers the last fixed zoom, so that LastZoom
 * can apply it again after the report is rebuilt. Preview and panel are held by guarded pointers,
 * and the methods do nothing once the one they need is gone.
 */
#include "tpreviewcontroller.h"

#include "thbx_vcl_ui.h"
#include "thbxc_preview.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include <iterator>

namespace {

struct TButtonDef {
    int tag;
    int icon; // -1: none
    int width;
    THBX_ButtonScheme scheme;
    // Phrase number of the tooltip.
    int hint;
    // False leaves the button out of a simple toolbar.
    bool always;
};

// In their order on the panel, left to right.
constexpr TButtonDef kButtons[] = {
    {TPreviewController::aNext, 9, 30, THBX_ButtonScheme::NeoSilver, 109, true},
    {TPreviewController::aPrior, 10, 30, THBX_ButtonScheme::NeoSilver, 110, true},
    {TPreviewController::aWholePage, 27, 30, THBX_ButtonScheme::NeoSilver, 107, true},
    {TPreviewController::aPageWidth, 72, 30, THBX_ButtonScheme::NeoSilver, 108, true},
    {TPreviewController::a100, -1, 36, THBX_ButtonScheme::NeoSilver, 108, true},
    {TPreviewController::aZoomOut, 75, 30, THBX_ButtonScheme::NeoSilver, 106, true},
    {TPreviewController::aZoomIn, 74, 30, THBX_ButtonScheme::NeoSilver, 105, true},
    {TPreviewController::aPageSetup, 77, 30, THBX_ButtonScheme::NeoSilver, 104, false},
    {TPreviewController::aPdf, 66, 30, THBX_ButtonScheme::NeoSky, 103, false},
    {TPreviewController::aPrint, 44, 65, THBX_ButtonScheme::NeoSun, 100, false},
};

QString Phrase(int nr) {
    return HBX.LANG ? HBX.LANG->fraza(nr) : QString();
}

} // namespace

TPreviewController::TPreviewController(THBXC_Preview* pv, QWidget* menu_panel, bool simple)
    : apv(pv), amenu_panel(menu_panel), aSimple(simple) {
    // Without a panel there are no buttons, but Action, AfterCreate and LastZoom still work on the
    // preview.
    if (!menu_panel)
        return;
    // The buttons stand side by side with nothing between them: the panel is as wide as they
    // are, whatever layout it came with.
    if (!menu_panel->layout())
        new QHBoxLayout(menu_panel);
    QLayout* l = menu_panel->layout();
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->setAlignment(Qt::AlignLeft);
    int width = 0;
    for (const TButtonDef& d : kButtons) {
        if (!d.always && simple)
            continue;
        const QString caption = d.tag == a100     ? QStringLiteral("100%")
                                : d.tag == aPrint ? Phrase(100)
                                                  : QString();
        QPushButton* b = THBX_VCLWidgets::CreateXIButton(menu_panel, d.scheme, d.width, d.icon,
                                                         d.tag, 0, caption);
        b->setToolTip(Phrase(d.hint));
        // The handler keeps a bare pointer to this controller, so the controller must outlive its
        // buttons.
        QObject::connect(b, &QPushButton::clicked, [this, tag = d.tag] { Action(tag); });
        width += d.width;
    }
    // Only buttons really made are counted: 341 pixels for the full toolbar, 216 for the simple
    // one.
    menu_panel->setFixedWidth(width);
}

// Reads the panel's layout instead of a list of its own, so push buttons that were in a layout the
// panel came with are returned too. Items that are not push buttons are passed over.
QList<QPushButton*> TPreviewController::Buttons() const {
    QList<QPushButton*> out;
    if (!amenu_panel || !amenu_panel->layout())
        return out;
    for (int i = 0; i < amenu_panel->layout()->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(amenu_panel->layout()->itemAt(i)->widget()))
            out << b;
    return out;
}

void TPreviewController::AfterCreate() {
    if (!apv)
        return;
    apv->SetZoomMode(THBXC_Preview::TZoomMode::PageWidth);
    apv->Tag = 1;
}

void TPreviewController::LastZoom() {
    // The zoom buttons remember their choice in Tag; pressing the remembered one again
    // re-applies it.
    static constexpr int kByTag[] = {a100, aPageWidth, aWholePage};
    // Tag is an index into kByTag, so the table's order must match the values Action stores: 0 for
    // 100%, 1 for page width, 2 for whole page. Any other Tag leaves the zoom alone.
    if (apv && apv->Tag >= 0 && apv->Tag < int(std::size(kByTag)))
        Action(kByTag[apv->Tag]);
}

void TPreviewController::Action(int tag) {
    if (!apv)
        return;
    switch (tag) {
    case aPrint:
        apv->Print();
        break;
    case aPageSetup:
        apv->PageSetup();
        break;
    case aPdf:
        apv->ExportPdf();
        break;
    case aZoomIn:
        // A step adds 0.25 to the factor, 1.0 becoming 1.25, and does not touch Tag: after zooming
        // in from page width, LastZoom goes back to page width.
        apv->SetZoom(apv->Zoom() + kZoomStep);
        break;
    case aZoomOut:
        apv->SetZoom(apv->Zoom() - kZoomStep);
        break;
    case aPrior:
        apv->Prior();
        break;
    case aNext:
        apv->Next();
        break;
    case a100:
        apv->SetZoom(1.0);
        apv->Tag = 0;
        break;
    case aPageWidth:
        apv->SetZoomMode(THBXC_Preview::TZoomMode::PageWidth);
        apv->Tag = 1;
        break;
    case aWholePage:
        apv->SetZoomMode(THBXC_Preview::TZoomMode::WholePage);
        apv->Tag = 2;
        break;
    default:
        break;
    }
}
