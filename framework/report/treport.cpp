#include "treport.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>

namespace vrep {

QString QuoteLiteral(const QString& s) {
    QString q = s;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

QString EvalVariable(const QString& raw) {
    if (raw.size() >= 2 && raw.startsWith(u'\'') && raw.endsWith(u'\'')) {
        QString s = raw.mid(1, raw.size() - 2);
        s.replace(QStringLiteral("''"), QStringLiteral("'"));
        return s;
    }
    return raw;
}

TReport::TReport() {
    measure = [](const TMemo& m, const QString& text, double width) {
        QFont f(m.font.family);
        f.setPixelSize(std::max(1, int(m.font.height)));
        f.setBold(m.font.bold);
        const QFontMetricsF fm(f);
        return fm.boundingRect(QRectF(0, 0, std::max(1.0, width - 4), 1e6), int(Qt::TextWordWrap),
                               text)
                   .height() +
               2;
    };
}

void TReport::SetVariable(const QString& name, const QString& raw) {
    vars_[name.toLower()] = raw;
}

QString TReport::Variable(const QString& name) const {
    return vars_.value(name.toLower());
}

bool TReport::HasVariable(const QString& name) const {
    return vars_.contains(name.toLower());
}

void TReport::ClearVariables() {
    vars_.clear();
}

TMemo* TReport::FindObject(const QString& name) {
    for (TBand& b : bands)
        for (TMemo& m : b.memos)
            if (m.name.compare(name, Qt::CaseInsensitive) == 0)
                return &m;
    return nullptr;
}

TBand* TReport::Band(TBandKind kind) {
    for (TBand& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

QString TReport::Expand(const QString& text, int pageNo, int totalPages) const {
    static const QRegularExpression re(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    QString out;
    qsizetype at = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        const QString name = m.captured(1).trimmed();
        if (name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0)
            out += QString::number(pageNo);
        else if (name.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0)
            out += totalPages > 0 ? QString::number(totalPages) : QStringLiteral("##");
        else
            out += EvalVariable(Variable(name));
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

TPreparedReport TReport::Prepare() const {
    if (script) {
        TReport copy = *this;
        copy.script = nullptr;
        script(copy);
        return copy.Prepare();
    }
    TPreparedReport r;
    r.page = page;
    const TBand* title = nullptr;
    const TBand* header = nullptr;
    const TBand* data = nullptr;
    const TBand* footer = nullptr;
    for (const TBand& b : bands) {
        if (b.kind == TBandKind::ReportTitle)
            title = &b;
        else if (b.kind == TBandKind::Header)
            header = &b;
        else if (b.kind == TBandKind::MasterData)
            data = &b;
        else
            footer = &b;
    }
    const double left = page.Left();
    const double bottom = page.UsableBottom() - (footer ? footer->height : 0);
    double y = page.Top();

    // Texts of one band for a row (-1: none) with the band's height after stretching.
    auto texts = [&](const TBand& b, int row, std::vector<QString>& out) {
        double h = b.height;
        out.clear();
        for (const TMemo& m : b.memos) {
            QString t;
            if (m.visible) {
                if (!m.dataField.isEmpty() && row >= 0 && value) {
                    const QVariant v = value(row, m.dataField);
                    t = v.isNull() ? QString() : v.toString();
                } else
                    t = m.text;
                if (m.hideZeros && (t == QLatin1String("0") || t == QLatin1String("0.00")))
                    t.clear();
                if (m.stretch)
                    h = std::max(h, m.rect.top() + measure(m, t, m.rect.width()));
            }
            out.push_back(t);
        }
        return h;
    };
    auto place = [&](const TBand& b, const std::vector<QString>& t, double height) {
        const double stretchTo = height;
        for (size_t i = 0; i < b.memos.size(); ++i) {
            const TMemo& m = b.memos[i];
            if (!m.visible)
                continue;
            TPlaced p;
            p.rect = QRectF(left + m.rect.left(), y + m.rect.top(), m.rect.width(),
                            m.stretch ? stretchTo - m.rect.top() : m.rect.height());
            p.text = t[i];
            p.font = m.font;
            p.color = m.color;
            p.background = m.background;
            p.frame = m.frame;
            p.frameColor = m.frameColor;
            p.frameWidth = m.frameWidth;
            p.bottomWidth = m.bottomWidth;
            p.align = m.align;
            if (m.isPicture)
                p.picture = m.picture;
            r.pages.back().items.push_back(p);
        }
        for (const TLine& l : b.lines) {
            TPlaced p;
            p.isLine = true;
            p.line = l.line.translated(left, y);
            p.lineWidth = l.width;
            r.pages.back().items.push_back(p);
        }
        y += height;
    };
    std::vector<QString> t;
    auto newPage = [&] {
        r.pages.emplace_back();
        y = page.Top();
        if (header) {
            const double h = texts(*header, -1, t);
            place(*header, t, h);
        }
    };
    auto closePage = [&] {
        if (footer) {
            y = page.UsableBottom() - footer->height;
            texts(*footer, -1, t);
            place(*footer, t, footer->height);
        }
    };
    // Pass one: bands into pages.
    r.pages.emplace_back();
    if (title) {
        const double h = texts(*title, -1, t);
        place(*title, t, h);
    }
    if (header) {
        const double h = texts(*header, -1, t);
        place(*header, t, h);
    }
    const int rows = data && rowCount ? rowCount() : 0;
    std::vector<QString> rowTexts; // kept apart: a page break lays out other bands first
    for (int row = 0; row < rows; ++row) {
        const double h = texts(*data, row, rowTexts);
        if (y + h > bottom && !r.pages.back().items.empty() && y > page.Top() + 1) {
            closePage();
            newPage();
        }
        place(*data, rowTexts, h);
    }
    closePage();
    // Pass two: the page numbers, now that the count is known.
    const int total = int(r.pages.size());
    for (int p = 0; p < total; ++p)
        for (TPlaced& item : r.pages[size_t(p)].items)
            if (!item.isLine)
                item.text = Expand(item.text, p + 1, total);
    return r;
}

} // namespace vrep
