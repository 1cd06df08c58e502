#include "treport_render.h"

#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>

#include <algorithm>

namespace vrep {

void DrawPictureInto(QPainter& p, const QPicture& picture, const QRectF& box) {
    const QRectF b = picture.boundingRect();
    if (b.width() <= 0 || b.height() <= 0)
        return;
    // Replaying a picture scales it by the device's resolution over the picture's own (a
    // 300 dpi PDF drew it 3.1 times its size); the box is already in the device's scale, so
    // that factor is taken out again.
    double fx = 1, fy = 1;
    if (const QPaintDevice* d = p.device(); d && d->logicalDpiX() > 0 && d->logicalDpiY() > 0) {
        fx = double(picture.logicalDpiX()) / d->logicalDpiX();
        fy = double(picture.logicalDpiY()) / d->logicalDpiY();
    }
    p.save();
    // What was drawn past the picture's frame stays out, as a picture of that size holds it.
    p.setClipRect(box, Qt::IntersectClip);
    p.translate(box.topLeft());
    p.scale(box.width() / b.width() * fx, box.height() / b.height() * fy);
    p.translate(-b.topLeft());
    p.drawPicture(0, 0, picture);
    p.restore();
}

void RenderPage(const TPreparedReport& r, int nr, QPainter& p, const QRectF& target) {
    if (nr < 0 || nr >= int(r.pages.size()))
        return;
    const double s = target.width() / r.page.Width();
    p.save();
    p.translate(target.topLeft());
    p.scale(s, s);
    p.fillRect(QRectF(0, 0, r.page.Width(), r.page.Height()), Qt::white);
    for (const TPlaced& item : r.pages[size_t(nr)].items) {
        if (item.isLine) {
            p.setPen(QPen(Qt::black, item.lineWidth));
            p.drawLine(item.line);
            continue;
        }
        if (item.background.isValid())
            p.fillRect(item.rect, item.background);
        if (!item.vpicture.isNull()) {
            DrawPictureInto(p, item.vpicture, item.rect);
            continue;
        }
        if (item.bar)
            continue;
        if (!item.picture.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(item.rect, item.picture);
            continue;
        }
        if (item.frame) {
            p.setPen(QPen(item.frameColor, item.frameWidth));
            p.setBrush(Qt::NoBrush);
            p.drawRect(item.rect);
        }
        if (item.bottomWidth > 0) {
            p.setPen(QPen(item.frameColor, item.bottomWidth));
            p.drawLine(item.rect.bottomLeft(), item.rect.bottomRight());
        }
        p.setFont(QFontOf(item.font));
        p.setPen(item.color);
        p.drawText(item.rect.adjusted(2, 1, -2, -1), int(item.align) | Qt::TextWordWrap, item.text);
    }
    p.restore();
}

bool SavePdf(const TPreparedReport& r, const QString& path, const QString& title) {
    QPdfWriter pdf(path);
    pdf.setTitle(title);
    pdf.setResolution(300);
    pdf.setPageSize(QPageSize(QSizeF(r.page.widthMm, r.page.heightMm), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    const QRectF target(0, 0, r.page.widthMm / 25.4 * 300, r.page.heightMm / 25.4 * 300);
    for (int i = 0; i < int(r.pages.size()); ++i) {
        if (i > 0)
            pdf.newPage();
        RenderPage(r, i, p, target);
    }
    return p.end();
}

void UseReportPaper(const TPreparedReport& r, QPrinter& printer) {
    // Turned as the report's page is: a landscape report on portrait paper would print shrunk
    // to the paper's width.
    const bool landscape = r.page.widthMm > r.page.heightMm;
    printer.setPageSize(QPageSize(QSizeF(std::min(r.page.widthMm, r.page.heightMm),
                                         std::max(r.page.widthMm, r.page.heightMm)),
                                  QPageSize::Millimeter));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

namespace {

// Where a report page goes on paper of that size: scaled to fit whole, centred.
QRectF FitPage(const TPreparedReport& r, const QSizeF& paper) {
    if (r.page.Width() <= 0 || r.page.Height() <= 0 || paper.isEmpty())
        return {};
    const double s = std::min(paper.width() / r.page.Width(), paper.height() / r.page.Height());
    const QSizeF size(r.page.Width() * s, r.page.Height() * s);
    return QRectF(QPointF((paper.width() - size.width()) / 2, (paper.height() - size.height()) / 2),
                  size);
}

} // namespace

bool PrintReport(const TPreparedReport& r, QPrinter& printer) {
    // The report draws its own margins, so the whole sheet is its page.
    printer.setFullPage(true);
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const QRectF target = FitPage(r, printer.paperRect(QPrinter::DevicePixel).size());
    for (int i = 0; i < int(r.pages.size()); ++i) {
        if (i > 0)
            printer.newPage();
        RenderPage(r, i, p, target);
    }
    return p.end();
}

} // namespace vrep
