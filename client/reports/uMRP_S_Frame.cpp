/*
 * Provides the common window of the reports: title bar, tool row, scrollable preview and the cycle
 * that builds and shows a report. The first show posts FirstActivation, which calls Rebuild, and
 * Rebuild calls the derived CreateReport inside a database reading, again if the build was
 * outdated or its reading interrupted. ShowReport prepares the pages and gives them to the
 * preview, and FitPreview sizes the preview to the page and zoom. closed_ ends the repeating and
 * keeps the title bar's closing step from running twice. A small derived window at the end shows
 * pages that were prepared elsewhere.
 */
#include "uMRP_S_Frame.h"

#include "thbx_titlebar.h"
#include "thbxc_preview.h"
#include "tpreviewcontroller.h"
#include "uHBXL_FIB.h"

#include "uHBX_CORE.h"
#include "uHBX_Lang.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kToolHeight = 40;
constexpr int kPreviewMargin = 10; // the preview's grey border
} // namespace

TMRP_S_Frame::TMRP_S_Frame(const QString& iniKey, const QString& provisionalTitle, TFrameOptions o)
    : ini_key(iniKey) {
    setObjectName(QStringLiteral("TMRP_S_Frame"));
    resize(1100, 900);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    Panel_title = new QWidget(this);
    Panel_title->setObjectName(QStringLiteral("Panel_title"));
    Panel_title->setFixedHeight(THBX_TitleBar::kHeight);
    root->addWidget(Panel_title);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel_top"));
    top->setFixedHeight(kToolHeight);
    auto* tl = new QHBoxLayout(top);
    tl->setContentsMargins(4, 4, 4, 4);
    Panel_tool = new QWidget(top);
    Panel_tool->setObjectName(QStringLiteral("Panel_tool"));
    auto* bl = new QHBoxLayout(Panel_tool);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setAlignment(Qt::AlignLeft);
    tl->addWidget(Panel_tool, 1);
    // Only this label gets the event filter that opens the engine's debug view on a double click.
    if (o.debugLabel) {
        Label1 = new QLabel(QStringLiteral("D"), top);
        Label1->setObjectName(QStringLiteral("Label1"));
        Label1->installEventFilter(this);
        tl->addWidget(Label1);
    }
    Panel_pv = new QWidget(top);
    Panel_pv->setObjectName(QStringLiteral("Panel_pv"));
    tl->addWidget(Panel_pv);
    root->addWidget(top);

    Scroll_pv = new QScrollArea(this);
    Scroll_pv->setObjectName(QStringLiteral("Scroll_pv"));
    Scroll_pv->setWidgetResizable(true);
    frxPreview1 = new THBXC_Preview;
    frxPreview1->setObjectName(QStringLiteral("frxPreview1"));
    Scroll_pv->setWidget(frxPreview1);
    // Both need the filter: the wheel reaches the preview when the pointer is over it and the
    // viewport elsewhere, while the viewport's resize also has to refit the page.
    Scroll_pv->viewport()->installEventFilter(this);
    frxPreview1->installEventFilter(this);
    root->addWidget(Scroll_pv, 1);
    // The export offers the report's own name, made safe, and never a folder of it.
    frxPreview1->AskPdfFile = [this] {
        return QFileDialog::getSaveFileName(this, QString(), PdfDefaultName(),
                                            QStringLiteral("PDF (*.pdf)"));
    };

    title_bar = std::make_unique<THBX_TitleBar>(this, Panel_title, provisionalTitle, ini_key);
    title_bar->use_tray = false;
    title_bar->use_menu = false;
    title_bar->Make();
    // Report titles hold order and product names: data, never markup.
    if (title_bar->f_label)
        title_bar->f_label->setTextFormat(Qt::PlainText);
    setWindowTitle(provisionalTitle);

    pvc = MRP_tool.CreatePreviewController(Panel_pv, frxPreview1, o.simplePreview);
    // Qt calls slots in the order they were connected, so FitPreview runs after any click handler
    // the controller connected while it was made, and sees the zoom that handler set.
    for (QPushButton* b : pvc->Buttons())
        connect(b, &QPushButton::clicked, this, [this] { FitPreview(); });

    if (o.engine) {
        hd = std::make_unique<TMRP_HD>(o.simpleEngine);
        // HDDG gets a bare pointer while the unique_ptr keeps ownership, so it must not be used
        // after the engine is gone. The graph option has no effect without the engine option.
        if (o.graph)
            HDDG.HD = hd.get();
    }
    // Without a language object the value stays as the report passed it in.
    frxReport1.OnGetValue = [](const QString& name, QString& value) {
        if (HBX.LANG)
            HBX.LANG->var_name(name, value);
    };
}

// Covers a window destroyed without passing through done, so that the title bar still gets its
// closing call, and gets it once.
TMRP_S_Frame::~TMRP_S_Frame() {
    if (!closed_ && title_bar)
        title_bar->BeforeClose();
}

void TMRP_S_Frame::SetField(const QString&, const QVariant&) {}

void TMRP_S_Frame::BuildForm() {
    Report = &frxReport1;
}

QHBoxLayout* TMRP_S_Frame::ToolLayout() const {
    return static_cast<QHBoxLayout*>(Panel_tool->layout());
}

// The order counts: FitPreview takes the page size from the report the preview holds, so the new
// pages must be set first. A derived class may point Report elsewhere; if it is null, frxReport1
// is used.
void TMRP_S_Frame::ShowReport() {
    if (!Report)
        Report = &frxReport1;
    frxPreview1->SetReport(Report->Prepare());
    TMRP_tool::PreviewControllerAfterReport(frxPreview1);
    FitPreview();
}

// The extension is cut off before cleaning and added after it, so "cvm.PDF" becomes "cvm.pdf" and
// the limit of 100 characters cannot cut the extension away. An empty name gives "_.pdf".
QString TMRP_S_Frame::PdfDefaultName() const {
    QString n = frxReport1.pdfFileName;
    if (n.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        n.chop(4);
    return SafeFileName(n) + QStringLiteral(".pdf");
}

// Keeps ASCII letters, digits, '-', '_' and '.', and turns every other UTF-16 unit into '_':
// "Część 12/3" becomes "Cz____12_3". Path separators are replaced too, so the result cannot name a
// folder on the way.
QString TMRP_S_Frame::SafeFileName(const QString& name) {
    QString out;
    for (QChar c : name) {
        const bool keep =
            (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'-' || c == u'_' || c == u'.';
        out += keep ? c : u'_';
    }
    out.truncate(100);
    // Names made of dots alone are replaced because "." and ".." mean folders.
    if (out.isEmpty() || std::all_of(out.begin(), out.end(), [](QChar c) { return c == u'.'; }))
        return QStringLiteral("_");
    return out;
}

TMRP_S_Frame::TFrameOptions TMRP_S_Frame::WithoutLabel() {
    TFrameOptions o;
    o.debugLabel = false;
    return o;
}

vrep::TBand TMRP_S_Frame::PageFooterBand() {
    vrep::TBand foot(vrep::TBandKind::PageFooter, 20);
    const struct {
        const char* text;
        double x, w;
    } memos[] = {{"[v_stopka]", 0, 560}, {"[Page] z [TotalPages#]", 600, 118}};
    // The footer text takes 0 to 560 and the page count 600 to 718, which leaves a gap of 40
    // between them.
    for (const auto& d : memos) {
        vrep::TMemo m;
        m.text = QLatin1String(d.text);
        m.rect = QRectF(d.x, 2, d.w, 16);
        m.font.height = 10;
        foot.memos.push_back(m);
    }
    return foot;
}

vrep::TMemo TMRP_S_Frame::TextMemo(const QString& text, double x, double y, double w, double h,
                                   bool bold) {
    vrep::TMemo m;
    m.text = text;
    m.rect = QRectF(x, y, w, h);
    m.font.bold = bold;
    m.font.height = 11;
    return m;
}

void TMRP_S_Frame::FirstActivation() {
    if (activated_)
        return;
    // Set before the events are processed, so that an activation arriving from them returns at
    // once.
    activated_ = true;
    TFIBReportRead::ProcessEvents();
    if (!Report)
        Report = &frxReport1;
    BeforeFirstReport();
    Rebuild();
    // Read after Rebuild because CreateReport may be what sets ReportName; if it stays empty, the
    // provisional title remains.
    if (!ReportName.isEmpty()) {
        title_bar->Caption(ReportName);
        setWindowTitle(ReportName);
    }
    TMRP_tool::PreviewControllerAfterCreate(frxPreview1);
    FitPreview();
}

// Several requests during one build lead to a single further build, since they all set the same
// flag. again_ is cleared before CreateReport, so a request made during it survives until the
// loop's condition.
void TMRP_S_Frame::Rebuild() {
    // Asked for while a build reads (from the events it lets run): that build runs once more
    // when it ends, in a reading of its own, so the new build sees what was committed since.
    if (reading_ > 0) {
        again_ = true;
        return;
    }
    do {
        again_ = false;
        ++reading_;
        // Lowers the count even if CreateReport throws; otherwise later calls would only set
        // again_ and never build. The reading is declared after this guard and so ends before the
        // count drops.
        const auto left = qScopeGuard([this] { --reading_; });
        const TFIBReportRead read;
        CreateReport();
        lastRead = read.Counts();
        ++builds;
        // A build whose reading was ended under it (a box or menu opened while it pumped)
        // builds again from its start: the report never shows figures of two moments.
        again_ = again_ || read.Interrupted();
    } while (again_ && !closed_);
    std::vector<std::function<void()>> told;
    // The list is emptied before its callbacks run, so one that calls AfterRead or Rebuild cannot
    // change the list being walked.
    told.swap(told_);
    for (const std::function<void()>& tell : told)
        tell();
}

// Runs tell at once when no build is reading. Otherwise it waits for the last build of the loop,
// so it is not called between two repeats.
void TMRP_S_Frame::AfterRead(std::function<void()> tell) {
    if (reading_ > 0)
        told_.push_back(std::move(tell));
    else if (tell)
        tell();
}

void TMRP_S_Frame::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Built from the window's own event loop: a modal window's loop does not exist yet while
    // it is being shown, and a close during the build must end it.
    if (title_bar->AfterActive())
        QTimer::singleShot(0, this, [this] { FirstActivation(); });
}

// closed_ is set first, so a build that is still running is not repeated after the close.
void TMRP_S_Frame::done(int r) {
    if (!closed_) {
        closed_ = true;
        title_bar->BeforeClose();
    }
    QDialog::done(r);
}

// The preview draws one page; inside the scroll area it is as tall (and, zoomed by a scale,
// as wide) as that page, so the wheel scrolls over it.
void TMRP_S_Frame::FitPreview() {
    if (!frxPreview1 || !Scroll_pv)
        return;
    const QSize vp = Scroll_pv->viewport()->size();
    const vrep::TPageSetup& pg = frxPreview1->Report().page;
    double z = frxPreview1->Zoom();
    // A viewport 820 wide and a page 400 wide give (820 - 20) / 400 = 2. The lower bounds keep a
    // very narrow viewport from giving a zero or negative zoom and a page without width from
    // dividing by zero.
    if (frxPreview1->ZoomMode() == THBXC_Preview::TZoomMode::PageWidth)
        z = double(std::max(1, vp.width() - 2 * kPreviewMargin)) / std::max(1.0, pg.Width());
    // A minimum of 0 leaves that direction to the scroll area, which resizes its widget to the
    // viewport. So only a fixed scale can need sideways scrolling, and a whole page needs none.
    const int w = frxPreview1->ZoomMode() == THBXC_Preview::TZoomMode::Scale
                      ? int(pg.Width() * z) + 2 * kPreviewMargin
                      : 0;
    const int h = frxPreview1->ZoomMode() == THBXC_Preview::TZoomMode::WholePage
                      ? 0
                      : int(pg.Height() * z) + 2 * kPreviewMargin;
    frxPreview1->setMinimumSize(w, h);
}

bool TMRP_S_Frame::eventFilter(QObject* o, QEvent* e) {
    if (o == Label1 && e->type() == QEvent::MouseButtonDblClick) {
        if (hd)
            hd->ViewDbg();
        return true;
    }
    if (o == Scroll_pv->viewport() && e->type() == QEvent::Resize)
        FitPreview();
    if ((o == Scroll_pv->viewport() || o == frxPreview1) && e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        // Qt reports 120 for one notch of a common wheel. A delta of -240 gives -2 steps and
        // scrolls down by 6 single steps; smaller deltas give 0 and are passed on unhandled.
        const int steps = w->angleDelta().y() / 120;
        if (steps == 0)
            return false;
        if (w->modifiers() & Qt::ControlModifier) {
            frxPreview1->SetZoom(frxPreview1->Zoom() + steps * TPreviewController::kZoomStep);
            frxPreview1->Tag = 0;
            FitPreview();
        } else {
            QScrollBar* bar = Scroll_pv->verticalScrollBar();
            bar->setValue(bar->value() - steps * bar->singleStep() * 3);
        }
        // Consumes the event, or the scroll area would scroll by the same turn a second time.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// The pages are handed over before the window is shown, so no engine is needed and Report is never
// prepared here.
TMRP_S_Preview::TMRP_S_Preview(vrep::TPreparedReport report, const QString& title)
    : TMRP_S_Frame(QString(), title, TFrameOptions{false, false, false, false, false}) {
    setObjectName(QStringLiteral("TMRP_S_Preview"));
    ReportName = title;
    frxPreview1->SetReport(std::move(report));
    TMRP_tool::PreviewControllerAfterCreate(frxPreview1);
}

// Only refreshes the controls and the fit; the base's Rebuild still calls it, but the pages stay
// those given to the constructor.
void TMRP_S_Preview::CreateReport() {
    TMRP_tool::PreviewControllerAfterReport(frxPreview1);
    FitPreview();
}

// The window lives on the stack until exec returns, so the beforeModal hook, called just before it
// opens, must not keep the pointer longer than that.
void TMRP_S_Preview::ShowModal(vrep::TPreparedReport report, const QString& title) {
    TMRP_S_Preview w(std::move(report), title);
    if (MRP_Windows.beforeModal)
        MRP_Windows.beforeModal(&w);
    w.exec();
}
