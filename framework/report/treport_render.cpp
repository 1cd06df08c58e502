#include "treport_render.h"

#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>

namespace vrep {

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
            const QRectF b = item.vpicture.boundingRect();
            if (b.width() > 0 && b.height() > 0) {
                p.save();
                p.translate(item.rect.topLeft());
                p.scale(item.rect.width() / b.width(), item.rect.height() / b.height());
                p.translate(-b.topLeft());
                p.drawPicture(0, 0, item.vpicture);
                p.restore();
            }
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
        QFont f(item.font.family);
        f.setPixelSize(std::max(1, int(item.font.height)));
        f.setBold(item.font.bold);
        p.setFont(f);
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

bool PrintReport(const TPreparedReport& r, QPrinter& printer) {
    printer.setFullPage(true);
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const QRectF target = printer.paperRect(QPrinter::DevicePixel);
    for (int i = 0; i < int(r.pages.size()); ++i) {
        if (i > 0)
            printer.newPage();
        RenderPage(r, i, p, QRectF(0, 0, target.width(), target.height()));
    }
    return p.end();
}

} // namespace vrep
