#include "treport_export.h"

#include "treport_render.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>

namespace vrep {

namespace {

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    return f.commit();
}

std::vector<QStringList> PageLines(const TPreparedPage& page) {
    std::vector<const TPlaced*> texts;
    for (const TPlaced& i : page.items)
        if (!i.isLine && !i.text.isEmpty())
            texts.push_back(&i);
    std::stable_sort(texts.begin(), texts.end(), [](const TPlaced* a, const TPlaced* b) {
        return a->rect.top() < b->rect.top();
    });
    std::vector<std::vector<const TPlaced*>> lines;
    for (const TPlaced* t : texts) {
        if (!lines.empty()) {
            const TPlaced* first = lines.back().front();
            const double tolerance = std::min(first->rect.height(), t->rect.height()) / 2;
            if (t->rect.top() - first->rect.top() < tolerance) {
                lines.back().push_back(t);
                continue;
            }
        }
        lines.push_back({t});
    }
    std::vector<QStringList> out;
    for (std::vector<const TPlaced*>& l : lines) {
        std::stable_sort(l.begin(), l.end(), [](const TPlaced* a, const TPlaced* b) {
            return a->rect.left() < b->rect.left();
        });
        QStringList texts2;
        for (const TPlaced* t : l)
            texts2 << t->text;
        out.push_back(texts2);
    }
    return out;
}

QString CsvField(const QString& s) {
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r'))
        return s;
    return u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString Px(double v) {
    return QString::number(v, 'f', 1) + QStringLiteral("px");
}

} // namespace

std::vector<QStringList> ReportLines(const TPreparedReport& r) {
    std::vector<QStringList> all;
    for (const TPreparedPage& p : r.pages) {
        std::vector<QStringList> l = PageLines(p);
        all.insert(all.end(), l.begin(), l.end());
    }
    return all;
}

bool SaveText(const TPreparedReport& r, const QString& path) {
    QString out;
    for (size_t n = 0; n < r.pages.size(); ++n) {
        if (n > 0)
            out += u'\f';
        for (const QStringList& l : PageLines(r.pages[n]))
            out += l.join(u'\t') + u'\n';
    }
    return WriteAll(path, out.toUtf8());
}

bool SaveCsv(const TPreparedReport& r, const QString& path) {
    QString out;
    for (const QStringList& l : ReportLines(r)) {
        QStringList fields;
        for (const QString& s : l)
            fields << CsvField(s);
        out += fields.join(u',') + QStringLiteral("\r\n");
    }
    return WriteAll(path, QByteArray("\xEF\xBB\xBF") + out.toUtf8());
}

bool SaveHtml(const TPreparedReport& r, const QString& path, const QString& title) {
    QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
                title.toHtmlEscaped() +
                QStringLiteral("</title></head>\n<body style=\"background:#808080\">\n");
    for (const TPreparedPage& page : r.pages) {
        h += QStringLiteral("<div style=\"position:relative;background:#fff;margin:8px auto;"
                            "width:%1;height:%2;overflow:hidden\">\n")
                 .arg(Px(r.page.Width()), Px(r.page.Height()));
        for (const TPlaced& i : page.items) {
            if (i.isLine) {
                const QRectF b = QRectF(i.line.p1(), i.line.p2()).normalized();
                h += QStringLiteral("<div style=\"position:absolute;left:%1;top:%2;width:%3;"
                                    "height:%4;background:%5\"></div>\n")
                         .arg(Px(b.left()), Px(b.top()), Px(std::max(b.width(), i.lineWidth)),
                              Px(std::max(b.height(), i.lineWidth)), i.color.name());
                continue;
            }
            if (i.text.isEmpty())
                continue;
            QString style =
                QStringLiteral("position:absolute;left:%1;top:%2;width:%3;"
                               "height:%4;font-family:'%5';font-size:%6;"
                               "white-space:pre;overflow:hidden")
                    .arg(Px(i.rect.left()), Px(i.rect.top()), Px(i.rect.width()),
                         Px(i.rect.height()), QString(i.font.family).remove(u'\'').toHtmlEscaped(),
                         Px(i.font.height));
            if (i.font.bold)
                style += QStringLiteral(";font-weight:bold");
            if (i.color.isValid())
                style += QStringLiteral(";color:") + i.color.name();
            if (i.background.isValid() && i.background.alpha() > 0)
                style += QStringLiteral(";background:") + i.background.name();
            if (i.align & Qt::AlignRight)
                style += QStringLiteral(";text-align:right");
            else if (i.align & Qt::AlignHCenter)
                style += QStringLiteral(";text-align:center");
            h += QStringLiteral("<div style=\"%1\">%2</div>\n").arg(style, i.text.toHtmlEscaped());
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body></html>\n");
    return WriteAll(path, h.toUtf8());
}

QStringList SavePageImages(const TPreparedReport& r, const QString& path, int dpi) {
    const QFileInfo fi(path);
    const QByteArray format = fi.suffix().toLower().toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format == "jpg" ? "jpeg" : format))
        return {};
    const double scale = std::clamp(dpi, 24, 600) / 96.0;
    const QSize size(int(std::lround(r.page.Width() * scale)),
                     int(std::lround(r.page.Height() * scale)));
    QStringList written;
    for (size_t n = 0; n < r.pages.size(); ++n) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            RenderPage(r, int(n), p, QRectF(QPointF(0, 0), QSizeF(size)));
        }
        const QString file = fi.path() + u'/' + fi.completeBaseName() + u'_' +
                             QString::number(n + 1) + u'.' + fi.suffix();
        if (!img.save(file))
            return written;
        written << file;
    }
    return written;
}

bool ExportReport(const TPreparedReport& r, const QString& path, const QString& title) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return SavePdf(r, path, title);
    if (suffix == QLatin1String("txt"))
        return SaveText(r, path);
    if (suffix == QLatin1String("csv"))
        return SaveCsv(r, path);
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return SaveHtml(r, path, title);
    return !r.pages.empty() && SavePageImages(r, path).size() == qsizetype(r.pages.size());
}

} // namespace vrep
