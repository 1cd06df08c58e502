#pragma once
// The words of a report's PDF read where a person reads them: inside the boxes they are printed
// in. A text cut by its box still stands whole in the PDF's text layer, so a check of the text
// alone passes on a clipped word; these read each word's place (pdftotext -bbox) against the
// box of the prepared report that printed it.

#include "report_pdf_check.h"

#include "treport.h"

#include <QtCore/QRectF>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace pdfbox {

// Report units are 1/96 inch, PDF points 1/72.
constexpr double kPt = 72.0 / 96.0;
// Rounding of a word's box against its printed box, in points.
constexpr double kSlack = 1.0;

inline QRectF InPoints(const QRectF& r) {
    return QRectF(r.left() * kPt, r.top() * kPt, r.width() * kPt, r.height() * kPt);
}

// Each word of the texts that `which` picks on the prepared report's pages that the PDF shows
// outside the box it was printed in, or not at all, as "page n: word (where)". Every word of the
// PDF answers one printed word: the nearest one to the box's top in the box's columns.
inline QStringList WordsOutsideTheirBoxes(const QString& pdf, const vrep::TPreparedReport& r,
                                          const std::function<bool(const vrep::TPlaced&)>& which) {
    QStringList out;
    const std::vector<rpdf::TPage> pages = rpdf::Words(pdf);
    if (pages.size() != r.pages.size())
        return {QStringLiteral("the PDF has %1 pages, the report %2")
                    .arg(pages.size())
                    .arg(r.pages.size())};
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    int picked = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        const std::vector<rpdf::TWord>& words = pages[p].words;
        std::set<size_t> used;
        for (const vrep::TPlaced& item : r.pages[p].items) {
            if (item.isLine || item.text.trimmed().isEmpty() || !which(item))
                continue;
            ++picked;
            const QRectF box = InPoints(item.rect).adjusted(-kSlack, -kSlack, kSlack, kSlack);
            for (const QString& word : item.text.split(blanks, Qt::SkipEmptyParts)) {
                size_t best = words.size();
                double nearest = 0;
                for (size_t i = 0; i < words.size(); ++i) {
                    const QRectF& b = words[i].box;
                    if (used.count(i) || words[i].text != word || b.center().x() < box.left() ||
                        b.center().x() > box.right() || b.bottom() < box.top())
                        continue;
                    const double d = std::abs(b.top() - box.top());
                    if (best == words.size() || d < nearest) {
                        best = i;
                        nearest = d;
                    }
                }
                const QString where = QStringLiteral("page %1: %2").arg(p + 1).arg(word);
                if (best == words.size()) {
                    out << where + QStringLiteral(" (not in the PDF)");
                    continue;
                }
                used.insert(best);
                const QRectF& b = words[best].box;
                if (!box.contains(b))
                    out << where + QStringLiteral(" (%1, %2 - %3, %4 outside %5, %6 - %7, %8)")
                                       .arg(b.left(), 0, 'f', 1)
                                       .arg(b.top(), 0, 'f', 1)
                                       .arg(b.right(), 0, 'f', 1)
                                       .arg(b.bottom(), 0, 'f', 1)
                                       .arg(box.left(), 0, 'f', 1)
                                       .arg(box.top(), 0, 'f', 1)
                                       .arg(box.right(), 0, 'f', 1)
                                       .arg(box.bottom(), 0, 'f', 1);
            }
        }
    }
    // A check of no text at all finds nothing wrong and says nothing.
    if (picked == 0)
        out << QStringLiteral("no printed text was picked");
    return out;
}

// A list run over pages, read from the PDF: the pages (1-based) that print one of its rows (a
// text starting with rowStart), and those of them whose PDF text lacks word, a word its header
// holds and no row does.
struct TListPages {
    std::vector<int> rows;
    std::vector<int> unheaded;
};

inline TListPages ListPages(const QString& pdf, const vrep::TPreparedReport& r,
                            const QString& rowStart, const QString& word) {
    TListPages out;
    const std::vector<rpdf::TPage> pages = rpdf::Words(pdf);
    for (size_t p = 0; p < r.pages.size(); ++p) {
        const auto& items = r.pages[p].items;
        if (std::none_of(items.begin(), items.end(),
                         [&](const vrep::TPlaced& i) { return i.text.startsWith(rowStart); }))
            continue;
        out.rows.push_back(int(p) + 1);
        const bool headed =
            p < pages.size() && std::any_of(pages[p].words.begin(), pages[p].words.end(),
                                            [&](const rpdf::TWord& w) { return w.text == word; });
        if (!headed)
            out.unheaded.push_back(int(p) + 1);
    }
    return out;
}

} // namespace pdfbox

namespace pdfbox {

// Every word of the report saved under name (rpdf::ReportPdfPath) outside its box, as
// WordsOutsideTheirBoxes gives them; nothing when pdftotext is not installed.
inline QStringList AllWordsOutside(const vrep::TPreparedReport& r, const QString& name) {
    if (!rpdf::HavePoppler())
        return {};
    return WordsOutsideTheirBoxes(rpdf::ReportPdfPath(name), r,
                                  [](const vrep::TPlaced&) { return true; });
}

} // namespace pdfbox
