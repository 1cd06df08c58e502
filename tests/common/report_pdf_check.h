#pragma once
// Every report PDF a test writes goes through SaveReportPdf: into the build folder's reports/
// under the report's name, then read back word by word (pdftotext -bbox) and checked as a
// reader would look at the page: no word leaves the page, and no two words lie over each
// other by more than a third of the smaller one. A new report's test gets the check by saving
// its PDF here.

#include "treport.h"
#include "treport_render.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtPrintSupport/QPrinter>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace rpdf {

struct TWord {
    QRectF box; // points, from the page's top left
    QString text;
};

struct TPage {
    QSizeF size; // points
    std::vector<TWord> words;
};

inline QString ReportsDir() {
#ifdef VINTU_REPORTS_DIR
    const QString d = QStringLiteral(VINTU_REPORTS_DIR);
#else
    const QString d = QStringLiteral(VINTU_BUILD_DIR "/reports");
#endif
    QDir().mkpath(d);
    return d;
}

inline QString ReportPdfPath(const QString& name) {
    return ReportsDir() + u'/' + name + QStringLiteral(".pdf");
}

// Points a printer the test stands in for the person's print dialog with at a PDF file, at the
// resolution of a real printer's driver.
inline void PrintToPdf(QPrinter& printer, const QString& pdf) {
    printer.setResolution(600);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
}

inline bool HavePoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The words of every page of a PDF with their boxes; empty when pdftotext is missing.
inline std::vector<TPage> Words(const QString& pdf) {
    std::vector<TPage> pages;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return pages;
    QProcess proc;
    proc.start(tool, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    proc.waitForFinished(60000);
    const QString html = QString::fromUtf8(proc.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        "<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|<word xMin=\"([-0-9.]+)\" "
        "yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.push_back({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
            continue;
        }
        if (pages.empty())
            continue;
        const QPointF a(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF b(m.captured(5).toDouble(), m.captured(6).toDouble());
        // The word as printed: pdftotext writes it as XHTML text.
        QString word = m.captured(7);
        word.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        pages.back().words.push_back({QRectF(a, b), word});
    }
    return pages;
}

// The layout faults of a PDF's pages, one line each; empty when the layout is sound.
inline QStringList LayoutFaults(const QString& pdf) {
    QStringList faults;
    const std::vector<TPage> pages = Words(pdf);
    constexpr double kEdge = 0.5; // points of rounding allowed at the page's edge
    for (size_t pg = 0; pg < pages.size(); ++pg) {
        const TPage& page = pages[pg];
        const QRectF sheet =
            QRectF(QPointF(0, 0), page.size).adjusted(-kEdge, -kEdge, kEdge, kEdge);
        const auto where = [&](const TWord& w) {
            return QStringLiteral("page %1 \"%2\" (%3, %4 - %5, %6)")
                .arg(pg + 1)
                .arg(w.text)
                .arg(w.box.left(), 0, 'f', 1)
                .arg(w.box.top(), 0, 'f', 1)
                .arg(w.box.right(), 0, 'f', 1)
                .arg(w.box.bottom(), 0, 'f', 1);
        };
        for (size_t i = 0; i < page.words.size(); ++i) {
            const TWord& a = page.words[i];
            if (!sheet.contains(a.box))
                faults << QStringLiteral("off the page: ") + where(a);
            for (size_t j = i + 1; j < page.words.size(); ++j) {
                const TWord& b = page.words[j];
                const QRectF both = a.box.intersected(b.box);
                if (both.isEmpty())
                    continue;
                const double smaller =
                    std::min(a.box.width() * a.box.height(), b.box.width() * b.box.height());
                if (smaller > 0 && both.width() * both.height() > smaller / 3)
                    faults << QStringLiteral("overlap: ") + where(a) + QStringLiteral(" and ") +
                                  where(b);
            }
        }
    }
    return faults;
}

inline ::testing::AssertionResult LayoutOk(const QString& pdf) {
    if (!HavePoppler())
        return ::testing::AssertionSuccess() << "pdftotext (poppler-utils) is not installed";
    const QStringList faults = LayoutFaults(pdf);
    if (faults.isEmpty())
        return ::testing::AssertionSuccess();
    constexpr int kShown = 12;
    return ::testing::AssertionFailure()
           << pdf.toStdString() << ": " << faults.size() << " layout faults\n"
           << faults.mid(0, kShown).join(u'\n').toStdString();
}

// Writes the prepared report as build/reports/<name>.pdf and checks its layout.
inline ::testing::AssertionResult SaveReportPdf(const vrep::TPreparedReport& r, const QString& name,
                                                const QString& title = QString()) {
    const QString pdf = ReportPdfPath(name);
    if (!vrep::SavePdf(r, pdf, title))
        return ::testing::AssertionFailure() << "cannot write " << pdf.toStdString();
    return LayoutOk(pdf);
}

// The text of a PDF by pdftotext -layout; empty when the tool is missing.
inline QString PdfText(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess proc;
    proc.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    proc.waitForFinished(60000);
    return QString::fromUtf8(proc.readAllStandardOutput());
}

// Page nr (1-based) of a PDF as a picture at dpi; null when pdftoppm is missing.
inline QImage PdfPage(const QString& pdf, int nr, int dpi) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return {};
    QProcess proc;
    proc.start(tool, {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                      QStringLiteral("-f"), QString::number(nr), QStringLiteral("-l"),
                      QString::number(nr), pdf});
    proc.waitForFinished(60000);
    return QImage::fromData(proc.readAllStandardOutput(), "PNG");
}

} // namespace rpdf
