/*
 * Shows one page of a prepared report on a grey ground and lets the user turn, scroll, zoom, print
 * and export it. A new report, zoom or control size passes through UpdateBars, which clamps the
 * scroll offsets and sets both bars to match; the repaint then draws the page through PageImage. A
 * fitted scale isn't stored: Zoom works it out from the control's current size at each call, so a
 * resize refits the page by itself. Print and PageSetup share one printer, made on first use.
 */
#include "thbxc_preview.h"

#include "treport_render.h"

#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrintDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace {
constexpr int kMargin = 10; // grey border around the page
constexpr int kBar = 16;    // the scroll bars' thickness
} // namespace

THBXC_Preview::THBXC_Preview(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(p);
    AskPrint = [this](QPrinter& printer) {
        QPrintDialog d(&printer, this);
        return d.exec() == QDialog::Accepted;
    };
    AskPageSetup = [this](QPrinter& printer) {
        QPageSetupDialog d(&printer, this);
        return d.exec() == QDialog::Accepted;
    };
    AskPdfFile = [this] {
        return QFileDialog::getSaveFileName(this, QString(), QString(),
                                            QStringLiteral("PDF (*.pdf)"));
    };
    vbar_ = new QScrollBar(Qt::Vertical, this);
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    vbar_->setObjectName(QStringLiteral("vbar"));
    hbar_->setObjectName(QStringLiteral("hbar"));
    vbar_->hide();
    hbar_->hide();
    // A bar moved by the user writes its offset here; UpdateBars works the other way round and
    // blocks these signals meanwhile.
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) {
        scroll_ = v;
        update();
    });
    connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
        hscroll_ = v;
        update();
    });
}

void THBXC_Preview::UpdateBars() {
    const double z = Zoom();
    const int pw = std::max(1, int(report_.page.Width() * z)) + 2 * kMargin;
    const int ph = std::max(1, int(report_.page.Height() * z)) + 2 * kMargin;
    // An 800 x 1100 page at scale 1 in a control 600 high needs 1120 pixels with its borders, so
    // scroll_ runs from 0 to 520.
    const int roomY = std::max(0, ph - height());
    const int roomX = std::max(0, pw - ViewWidth());
    scroll_ = std::clamp(scroll_, 0, roomY);
    hscroll_ = std::clamp(hscroll_, 0, roomX);
    // setRange can push a bar's old value into the new range and signal it; unblocked, that would
    // overwrite the offsets clamped above before setValue passes them on.
    const QSignalBlocker bv(vbar_);
    const QSignalBlocker bh(hbar_);
    vbar_->setRange(0, roomY);
    vbar_->setPageStep(std::max(1, height()));
    vbar_->setSingleStep(40);
    vbar_->setValue(scroll_);
    vbar_->setGeometry(width() - kBar, 0, kBar, height() - (roomX > 0 ? kBar : 0));
    vbar_->setVisible(roomY > 0);
    hbar_->setRange(0, roomX);
    hbar_->setPageStep(std::max(1, width()));
    hbar_->setSingleStep(40);
    hbar_->setValue(hscroll_);
    hbar_->setGeometry(0, height() - kBar, width() - (roomY > 0 ? kBar : 0), kBar);
    hbar_->setVisible(roomX > 0);
}

void THBXC_Preview::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    UpdateBars();
}

THBXC_Preview::~THBXC_Preview() = default;

void THBXC_Preview::SetReport(vrep::TPreparedReport report) {
    report_ = std::move(report);
    // The page number is kept where the new report has it: page_ 7 becomes 2 in a report of three
    // pages, and 0 in an empty one.
    page_ = std::clamp(page_, 0, std::max(0, PageCount() - 1));
    UpdateBars();
    update();
    emit PageChanged(page_);
}

void THBXC_Preview::Next() {
    if (page_ + 1 < PageCount()) {
        ++page_;
        update();
        emit PageChanged(page_);
    }
}

void THBXC_Preview::Prior() {
    if (page_ > 0) {
        --page_;
        update();
        emit PageChanged(page_);
    }
}

double THBXC_Preview::Zoom() const {
    const double pw = report_.page.Width();
    const double ph = report_.page.Height();
    if (pw <= 0 || ph <= 0)
        return zoom_;
    // An 800 x 1100 page in a 620 x 500 control: 600 / 800 gives 0.75, but 825 + 20 pixels exceed
    // 500, so the bar shows and the scale drops to 584 / 800 = 0.73.
    const double byWidth = double(std::max(1, width() - 2 * kMargin)) / pw;
    switch (mode_) {
    case TZoomMode::PageWidth:
        // A page taller than the preview brings the vertical bar, which takes its width.
        if (int(ph * byWidth) + 2 * kMargin > height())
            return double(std::max(1, width() - kBar - 2 * kMargin)) / pw;
        return byWidth;
    case TZoomMode::WholePage:
        return std::min(byWidth, double(std::max(1, height() - 2 * kMargin)) / ph);
    case TZoomMode::Scale:
        break;
    }
    return zoom_;
}

int THBXC_Preview::ViewWidth() const {
    // This test must agree with UpdateBars on when the vertical bar shows, or the page would be
    // centred in the wrong width.
    const int ph = std::max(1, int(report_.page.Height() * Zoom())) + 2 * kMargin;
    return width() - (ph > height() ? kBar : 0);
}

void THBXC_Preview::SetZoom(double z) {
    zoom_ = std::clamp(z, kMinZoom, kMaxZoom);
    mode_ = TZoomMode::Scale;
    UpdateBars();
    update();
}

void THBXC_Preview::SetZoomMode(TZoomMode m) {
    mode_ = m;
    UpdateBars();
    update();
}

QImage THBXC_Preview::PageImage() const {
    const double z = Zoom();
    QImage img(std::max(1, int(report_.page.Width() * z)),
               std::max(1, int(report_.page.Height() * z)), QImage::Format_RGB32);
    img.fill(Qt::white);
    // Without pages the result is a blank white sheet.
    if (page_ < PageCount()) {
        QPainter p(&img);
        vrep::RenderPage(report_, page_, p, QRectF(0, 0, img.width(), img.height()));
    }
    return img;
}

void THBXC_Preview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage img = PageImage();
    const int view = ViewWidth();
    const int x = img.width() + 2 * kMargin <= view ? (view - img.width()) / 2 : kMargin - hscroll_;
    scroll_ = std::clamp(scroll_, 0, std::max(0, img.height() + 2 * kMargin - height()));
    p.drawImage(x, kMargin - scroll_, img);
}

QPrinter& THBXC_Preview::Printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>();
    // Until the page set-up picks paper, the dialogs start from the report's own, so a print
    // nobody chose paper for comes out as the report was laid out.
    if (!paperChosen_)
        vrep::UseReportPaper(report_, *printer_);
    return *printer_;
}

void THBXC_Preview::Print() {
    if (PageCount() == 0 || !AskPrint)
        return;
    QPrinter& printer = Printer();
    if (AskPrint(printer))
        vrep::PrintReport(report_, printer);
}

void THBXC_Preview::PageSetup() {
    // After a cancelled dialog, Printer() puts the report's paper back at its next call, unless
    // paper was chosen earlier.
    if (AskPageSetup && AskPageSetup(Printer()))
        paperChosen_ = true;
}

bool THBXC_Preview::ExportPdf() {
    const QString fn = AskPdfFile ? AskPdfFile() : QString();
    return !fn.isEmpty() && vrep::SavePdf(report_, fn);
}

void THBXC_Preview::WheelScroll(int delta, bool ctrl) {
    if (ctrl) {
        // Steps from the scale now on screen, so leaving a fitted mode doesn't make the page jump.
        SetZoom(Zoom() * (delta > 0 ? 1.1 : 1 / 1.1));
        return;
    }
    const int pageH = std::max(1, int(report_.page.Height() * Zoom()));
    const int room = std::max(0, pageH + 2 * kMargin - height());
    const int to = scroll_ - delta;
    // A page turns only if it already stood at its end. With room 100 and scroll_ 50, a delta of
    // -120 stops at 100 and the next one turns the page.
    if (to < 0 && scroll_ == 0 && page_ > 0) {
        Prior();
        // Set after Prior(), which leaves scroll_ alone; going back lands at the foot of the
        // earlier page.
        scroll_ = room;
    } else if (to > room && scroll_ == room && page_ + 1 < PageCount()) {
        Next();
        scroll_ = 0;
    } else {
        scroll_ = std::clamp(to, 0, room);
    }
    UpdateBars();
    update();
}

void THBXC_Preview::wheelEvent(QWheelEvent* e) {
    if (!WheelEnabled) {
        // The base class ignores the event, so it goes on to the parent widget.
        QWidget::wheelEvent(e);
        return;
    }
    WheelScroll(e->angleDelta().y(), e->modifiers().testFlag(Qt::ControlModifier));
    e->accept();
}
