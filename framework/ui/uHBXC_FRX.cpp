/*
 * Prints lists through a report template and shows prepared reports in a preview window. For a
 * list, the row callbacks are bound to a fresh template, the column model is copied into numbered
 * slots, the slots become report variables, and the template's script places the columns from
 * those variables. The prepared report then goes to the preview, which draws one page at a time as
 * a picture and can print or export it. The order matters: LinkDS replaces the report, so
 * variables set before it are lost.
 */
#include "uHBXC_FRX.h"

#include "treport_export.h"

#include "platform/clock.h"
#include "platform/tdatetime.h"
#include "treport_render.h"
#include "uHBXC_DSA.h"
#include "uHBXC_export.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

using namespace vrep;

void THBX_FR_Tool::SetStdVariable(TReport& fx, const QString& header, const QString& header2,
                                  const QString& stopka) const {
    VAdd(fx, QStringLiteral("v_header"), header);
    VAdd(fx, QStringLiteral("v_header2"), header2);
    VAdd(fx, QStringLiteral("v_stopka"), stopka);
}

// Report variables hold expressions, so plain text is quoted first; the template script turns such
// a value back into text with EvalVariable.
void THBX_FR_Tool::VAdd(TReport& fx, const QString& Vname, const QString& Vdata) const {
    fx.SetVariable(Vname, QuoteLiteral(Vdata));
}

bool THBX_FR_Tool::SaveAsPDF(const TReport& fx, const QString& fn) const {
    return SavePdf(fx.Prepare(), fn);
}

void THBX_FR_Tool::UpdateImage(TReport& fx, const QImage& img, const QString& aname) const {
    TMemo* m = fx.FindObject(aname);
    if (!m || !m->isPicture)
        return;
    m->rect.setSize(QSizeF(img.width(), img.height()));
    m->picture = img;
}

void THBX_FR_Tool::UpdateRich(TReport& fx, const QString& text, const QString& aname) const {
    if (TMemo* m = fx.FindObject(aname))
        m->text = text;
}

THBX_FRX_SP::THBX_FRX_SP() {
    PreviewWindow = [](const TPreparedReport& r) {
        THBXC_ReportPreview preview(r);
        preview.exec();
    };
}

// The title, footer line and page number share one right edge at 704: 12 + 692 for the title memos
// and 616 + 88 for the page number. Changing the width of one means changing the others.
std::unique_ptr<TReport> THBX_FRX_SP::MakeTemplate() {
    auto r = std::make_unique<TReport>();
    const QColor grey(0x80, 0x80, 0x80);
    TBand title{TBandKind::ReportTitle, 52, {}, {}};
    TMemo h;
    h.name = QStringLiteral("v_header_memo");
    h.rect = QRectF(12, 4, 692, 20);
    h.text = QStringLiteral("[v_header]");
    h.background = QColor(0x80, 0x00, 0x00);
    h.color = Qt::white;
    h.font.height = 13;
    h.font.bold = true;
    h.align = Qt::AlignLeft | Qt::AlignVCenter;
    title.memos.push_back(h);
    TMemo h2;
    h2.name = QStringLiteral("v_header2_memo");
    h2.rect = QRectF(12, 28, 692, 16);
    h2.text = QStringLiteral("[v_header2]");
    h2.background = Qt::white;
    title.memos.push_back(h2);
    r->bands.push_back(title);

    // Starting places only: the script below sets the left and width of the columns it shows. The
    // first value still counts, as the script starts from df1's left.
    const int lefts[kTemplateColumns] = {12, 72, 136, 200, 268, 336, 404, 476};
    TBand head{TBandKind::Header, 20, {}, {}};
    TBand data{TBandKind::MasterData, 16, {}, {}};
    for (int i = 0; i < kTemplateColumns; ++i) {
        TMemo m;
        m.rect = QRectF(lefts[i], 0, 56, 16);
        m.frame = true;
        m.frameColor = grey;
        m.hideZeros = true;
        m.stretch = true;
        // Columns above the first stay hidden until the script reaches them, so unused ones leave
        // no empty frames.
        m.visible = i == 0;
        TMemo label = m;
        label.name = QStringLiteral("Memo%1").arg(i + 1);
        label.bottomWidth = 2;
        label.hideZeros = false;
        head.memos.push_back(label);
        m.name = QStringLiteral("df%1").arg(i + 1);
        data.memos.push_back(m);
    }
    r->bands.push_back(head);
    r->bands.push_back(data);
    TBand foot{TBandKind::PageFooter, 40, {}, {}};
    foot.lines.push_back({QLineF(12, 8, 704, 8), 0.5});
    TMemo s;
    s.name = QStringLiteral("v_stopka_memo");
    s.rect = QRectF(12, 12, 600, 16);
    s.text = QStringLiteral("[v_stopka]");
    s.font.height = 9;
    foot.memos.push_back(s);
    TMemo pg = s;
    pg.name = QStringLiteral("page_memo");
    pg.rect = QRectF(616, 12, 88, 16);
    pg.text = QStringLiteral("[Page] z [TotalPages#]");
    pg.font.bold = true;
    pg.align = Qt::AlignRight | Qt::AlignTop;
    foot.memos.push_back(pg);
    r->bands.push_back(foot);
    // The placing rule: columns side by side from df1's left, column 1 always, then column n
    // while n is not above c_count.
    r->script = [](TReport& t) {
        TBand* header = t.Band(TBandKind::Header);
        TBand* rows = t.Band(TBandKind::MasterData);
        const int count = t.Variable(QStringLiteral("c_count")).toInt();
        double left = rows->memos[0].rect.left();
        for (int n = 1; n <= kTemplateColumns; ++n) {
            if (n > 1 && n > count)
                break;
            const QString k = QStringLiteral("k%1_").arg(n);
            const double w = t.Variable(k + u'W').toDouble();
            TMemo& d = rows->memos[size_t(n - 1)];
            TMemo& l = header->memos[size_t(n - 1)];
            d.rect = QRectF(left, d.rect.top(), w, d.rect.height());
            l.rect = QRectF(left, l.rect.top(), w, l.rect.height());
            d.visible = l.visible = true;
            d.dataField = EvalVariable(t.Variable(k + u'F'));
            l.text = EvalVariable(t.Variable(k + u'L'));
            // Style 1 right-aligns the values but not the caption; with another style the memo
            // keeps the alignment it has.
            if (t.Variable(k + u'S').toInt() == 1)
                d.align = Qt::AlignRight | Qt::AlignTop;
            left += w;
        }
    };
    return r;
}

// Starts a new print on a fresh template, so column places and variables of the previous print are
// gone and GenerateVariable has to run afterwards. frx merely points at the report that template_
// owns and must not be deleted.
void THBX_FRX_SP::LinkDS(std::function<int()> rowCount,
                         std::function<QVariant(int, const QString&)> value) {
    template_ = MakeTemplate();
    template_->rowCount = std::move(rowCount);
    template_->value = std::move(value);
    frx = template_.get();
}

// cc counts from 1 and the widths vector from 0, hence the shift by one on the way back. Must run
// before GenerateVariable, which copies the widths into the report.
void THBX_FRX_SP::TableWidth(int32_t w) {
    if (ccount <= 0)
        return;
    std::vector<int32_t> widths;
    for (int i = 1; i <= ccount; ++i)
        widths.push_back(cc[size_t(i)].width);
    THBXC_DataObject::FitPrintWidths(widths, w);
    for (int i = 1; i <= ccount; ++i)
        cc[size_t(i)].width = widths[size_t(i - 1)];
}

void THBX_FRX_SP::GenerateVariable() {
    if (!frx)
        return;
    frx->ClearVariables();
    frx->SetVariable(QStringLiteral("c_count"), QString::number(ccount));
    for (int i = 1; i <= ccount && i <= kSlots; ++i) {
        const THBX_FRX_SP_C& c = cc[size_t(i)];
        const QString k = QStringLiteral("k%1_").arg(i);
        frx->SetVariable(k + u'F', QuoteLiteral(c.field));
        frx->SetVariable(k + u'L', QuoteLiteral(c.fname));
        frx->SetVariable(k + u'W', QString::number(c.width));
        frx->SetVariable(k + u'S', QString::number(c.styl));
    }
    FR_TOOL.SetStdVariable(*frx, header, header2, stopka);
}

void THBX_FRX_SP::VAdd(const QString& s, const QString& d) {
    if (frx)
        FR_TOOL.VAdd(*frx, s, d);
}

TPreparedReport THBX_FRX_SP::Prepare() {
    return frx ? frx->Prepare() : TPreparedReport();
}

void THBX_FRX_SP::Print() {
    if (PreviewWindow)
        PreviewWindow(Prepare());
}

// Needs LinkDS first, as GenerateVariable does nothing without a report, and the titles set in sp,
// as they are copied into variables here. The count restarts from 0 because sp may still hold the
// columns of an earlier print.
void HBXC_PreparePrint(const THBXC_DataObject& model, THBX_FRX_SP& sp) {
    const std::vector<THBXPrintColumn> cols = model.PreparePrint();
    sp.ccount = 0;
    for (const THBXPrintColumn& c : cols) {
        ++sp.ccount;
        sp.cc[size_t(sp.ccount)] = {c.field, c.caption, c.width, uint8_t(c.style)};
    }
    sp.TableWidth(THBXC_DataObject::kPrintTotalWidth);
    sp.GenerateVariable();
}

// Works on the one shared print object, so a second print started while the preview is open would
// replace its report and titles. The preview is modal, so Enable runs after it has been closed.
void HBXC_SimplePrintList(THBXC_DSA& dsa, int nr, const THBXC_DataObject& model,
                          const QString& header, const QString& stopka) {
    THBX_FRX_SP& sp = FR_Simple_PrintRef();
    const TExportSource src = HBXC_ExportSource(dsa, nr);
    sp.LinkDS(src.rowCount, src.value);
    sp.header = header;
    sp.header2 =
        plat::ToQDateTime(plat::Clock().Now()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    sp.stopka = stopka;
    HBXC_PreparePrint(model, sp);
    dsa.Disable(nr);
    sp.Print();
    dsa.Enable(nr, false);
}

namespace {

// Keeps the report's own text beside the numeric value, with dates as the platform's date-time
// number; a pure date counts from midnight. A value of another type becomes a text cell.
TExportCell SheetCell(const TLineCell& c) {
    switch (c.value.typeId()) {
    case QMetaType::LongLong:
        return {TExportCell::Integer, c.text, double(c.value.toLongLong())};
    case QMetaType::Double:
        return {TExportCell::Number, c.text, c.value.toDouble()};
    case QMetaType::QDateTime:
        return {TExportCell::DateTime, c.text, plat::FromQDateTime(c.value.toDateTime())};
    case QMetaType::QDate:
        return {TExportCell::Date, c.text,
                plat::FromQDateTime(QDateTime(c.value.toDate(), QTime(0, 0)))};
    default:
        return {TExportCell::Text, c.text, 0};
    }
}

} // namespace

THBXC_ReportPreview::THBXC_ReportPreview(TPreparedReport report, QWidget* parent)
    : QDialog(parent), report_(std::move(report)) {
    setObjectName(QStringLiteral("THBXC_ReportPreview"));
    resize(860, 900);
    auto* bar = new QHBoxLayout;
    auto* prior = new QPushButton(QStringLiteral("<"), this);
    auto* next = new QPushButton(QStringLiteral(">"), this);
    prior->setObjectName(QStringLiteral("prior"));
    next->setObjectName(QStringLiteral("next"));
    auto* print = new QPushButton(QStringLiteral("Drukuj"), this);
    auto* pdf = new QPushButton(QStringLiteral("PDF"), this);
    auto* other = new QPushButton(QStringLiteral("Eksport"), this);
    other->setObjectName(QStringLiteral("export"));
    auto* zoomOut = new QPushButton(QStringLiteral("-"), this);
    zoomOut->setObjectName(QStringLiteral("zoom_out"));
    zoomOut->setToolTip(QStringLiteral("Pomniejsz"));
    auto* zoomIn = new QPushButton(QStringLiteral("+"), this);
    zoomIn->setObjectName(QStringLiteral("zoom_in"));
    zoomIn->setToolTip(QStringLiteral("Powiększ"));
    auto* zoom100 = new QPushButton(QStringLiteral("100%"), this);
    zoom100->setObjectName(QStringLiteral("zoom_100"));
    auto* pageWidth = new QPushButton(QStringLiteral("Szerokość strony"), this);
    pageWidth->setObjectName(QStringLiteral("page_width"));
    auto* wholePage = new QPushButton(QStringLiteral("Cała strona"), this);
    wholePage->setObjectName(QStringLiteral("whole_page"));
    info_ = new QLabel(this);
    bar->addWidget(prior);
    bar->addWidget(next);
    bar->addWidget(info_);
    bar->addSpacing(12);
    bar->addWidget(zoomOut);
    bar->addWidget(zoomIn);
    bar->addWidget(zoom100);
    bar->addWidget(pageWidth);
    bar->addWidget(wholePage);
    bar->addStretch(1);
    bar->addWidget(print);
    bar->addWidget(pdf);
    bar->addWidget(other);
    // Made without a parent because setWidget hands it to the scroll area. With the resizable
    // setting below, the label fills a viewport larger than the page, which lets its alignment
    // centre the page.
    view_ = new QLabel;
    view_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    scroll_->setWidgetResizable(true);
    scroll_->setBackgroundRole(QPalette::Dark);
    // Wheel events arrive at the viewport, not at the dialog, so the Ctrl zoom needs this filter.
    scroll_->viewport()->installEventFilter(this);
    auto* l = new QVBoxLayout(this);
    l->addLayout(bar);
    l->addWidget(scroll_, 1);
    connect(prior, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
    connect(next, &QPushButton::clicked, this, [this] { ShowPage(page_ + 1); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { SetZoom(Zoom() - kZoomStep); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { SetZoom(Zoom() + kZoomStep); });
    connect(zoom100, &QPushButton::clicked, this, [this] { SetZoom(1.0); });
    connect(pageWidth, &QPushButton::clicked, this, [this] { SetZoomMode(TZoomMode::PageWidth); });
    connect(wholePage, &QPushButton::clicked, this, [this] { SetZoomMode(TZoomMode::WholePage); });
    connect(print, &QPushButton::clicked, this, [this] {
        QPrinter printer;
        // Set before the dialog opens, so that it starts from the report's paper.
        UseReportPaper(report_, printer);
        QPrintDialog d(&printer, this);
        if (d.exec() == QDialog::Accepted)
            PrintReport(report_, printer);
    });
    connect(pdf, &QPushButton::clicked, this, [this] {
        const QString fn = QFileDialog::getSaveFileName(this, QStringLiteral("PDF"), QString(),
                                                        QStringLiteral("PDF (*.pdf)"));
        if (!fn.isEmpty())
            SavePdf(report_, fn);
    });
    AskExportFile = [this] {
        return QFileDialog::getSaveFileName(
            this, QStringLiteral("Eksport"), QString(),
            QStringLiteral(
                "PDF (*.pdf);;Excel (*.xlsx);;Excel XML (*.xml);;OpenDocument arkusz (*.ods);;"
                "OpenDocument tekst (*.odt);;RTF (*.rtf);;HTML (*.html);;CSV (*.csv);;"
                "Tekst (*.txt);;JPEG (*.jpg);;PNG (*.png);;TIFF (*.tif);;BMP (*.bmp)"));
    };
    connect(other, &QPushButton::clicked, this, [this] {
        const QString fn = AskExportFile ? AskExportFile() : QString();
        if (!fn.isEmpty() && !ExportTo(fn) && HBX.D)
            HBX.D->OK_Warning(QStringLiteral("Brak zapisu ") + fn.toHtmlEscaped());
    });
    ShowPage(0);
}

// The suffix decides the format, in either letter case: list.XLSX also takes the sheet path. The
// sheet has no header row of its own, since the report's column captions are already among its
// lines; other suffixes go to ExportReport.
bool THBXC_ReportPreview::ExportTo(const QString& path) const {
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0) {
        // A sheet of the report's lines, one text a cell, as the list export writes sheets:
        // numbers and date-times as such, the rest as texts.
        TExportTable t;
        for (const std::vector<TLineCell>& line : ReportCells(report_)) {
            std::vector<TExportCell>& row = t.rows.emplace_back();
            for (const TLineCell& c : line)
                row.push_back(SheetCell(c));
        }
        QString error;
        return HBXC_ExportXlsx(t, path, false, &error);
    }
    return ExportReport(report_, path, windowTitle());
}

// The height follows from the page's proportions: a page of 800 x 1000 drawn 1000 wide is 1250
// high. The white fill is needed because a new QImage holds undefined pixels.
QImage THBXC_ReportPreview::PageImage(int nr, int width) const {
    const double h = width * report_.page.Height() / report_.page.Width();
    QImage img(width, int(h), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    RenderPage(report_, nr, p, QRectF(0, 0, width, h));
    return img;
}

// The number is clamped, so the buttons can pass page_ - 1 or page_ + 1 without checking: going
// back from page 0 stays on 0. A report without pages leaves the window blank.
void THBXC_ReportPreview::ShowPage(int nr) {
    if (report_.pages.empty())
        return;
    const int before = page_;
    page_ = std::clamp(nr, 0, int(report_.pages.size()) - 1);
    Redraw();
    if (page_ != before) // another page is read from its top
        scroll_->verticalScrollBar()->setValue(0);
    info_->setText(QStringLiteral("%1 / %2").arg(page_ + 1).arg(report_.pages.size()));
}

// Scale mode returns the stored zoom_; the other two work it out from the window each time. A
// viewport of 1024 x 824 leaves 1000 x 800, so a page of 800 x 1000 gets 1.25 for page width and
// the smaller of 1.25 and 0.8, so 0.8, for whole page. The maximum viewport size leaves scroll
// bars out, so one that appears does not change the result.
double THBXC_ReportPreview::Zoom() const {
    const double w = report_.page.Width();
    const double h = report_.page.Height();
    if (mode_ == TZoomMode::Scale || w <= 0 || h <= 0)
        return zoom_;
    // The viewport less a small margin, so no scroll bar appears for a page that fits.
    const QSize room = scroll_->maximumViewportSize() - QSize(24, 24);
    const double byWidth = room.width() / w;
    const double z = mode_ == TZoomMode::PageWidth ? byWidth : std::min(byWidth, room.height() / h);
    return std::clamp(z, kMinZoom, kMaxZoom);
}

// Switches to Scale mode, so a zoom step taken from page width starts at the fitted value and then
// stops following the window.
void THBXC_ReportPreview::SetZoom(double z) {
    zoom_ = std::clamp(z, kMinZoom, kMaxZoom);
    mode_ = TZoomMode::Scale;
    Redraw();
}

void THBXC_ReportPreview::SetZoomMode(TZoomMode m) {
    // Read while mode_ still has the old value, so the fitted zoom is frozen as the fixed one and
    // the page does not jump.
    if (m == TZoomMode::Scale)
        zoom_ = Zoom();
    mode_ = m;
    Redraw();
}

int THBXC_ReportPreview::ShownWidth() const {
    return std::max(1, int(std::lround(report_.page.Width() * Zoom())));
}

void THBXC_ReportPreview::Redraw() {
    if (report_.pages.empty())
        return;
    view_->setPixmap(QPixmap::fromImage(PageImage(page_, ShownWidth())));
}

// One notch of a usual wheel is 120, so a delta of 240 gives two steps, or 0.5 more zoom. A
// smaller delta gives no step but is still consumed, so the page does not scroll while Ctrl is
// held. Without Ctrl the event goes on and scrolls the page.
bool THBXC_ReportPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        const auto* e = static_cast<QWheelEvent*>(event);
        if (e->modifiers() & Qt::ControlModifier) {
            const int steps = e->angleDelta().y() / 120;
            if (steps != 0)
                SetZoom(Zoom() + steps * kZoomStep);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// In Scale mode the picture does not depend on the window's size, so the page is not drawn again.
void THBXC_ReportPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (mode_ != TZoomMode::Scale)
        Redraw();
}

THBX_FR_Tool& FR_TOOLRef() {
    static THBX_FR_Tool t;
    return t;
}

// Made on first use and shared by its callers, so the titles, columns and bound rows of one print
// remain until the next one sets them.
THBX_FRX_SP& FR_Simple_PrintRef() {
    static THBX_FRX_SP sp;
    return sp;
}
