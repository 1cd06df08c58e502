/*
 * Lays a report of bands out into pages of placed items. Prepare first prints the bands row by
 * row, breaking pages as they fill, and then writes the page numbers, since the page count is
 * known only at the end. Texts go through Expand, which resolves bracketed names from data
 * sources, whose current rows are kept in a TRowContext, or from variables and OnGetValue. Memos
 * are copied for each printing, so hooks and stretching leave the report itself unchanged.
 */
#include "treport.h"

#include "hbx_program_face.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <utility>

namespace vrep {

// EvalVariable undoes this: it's becomes 'it''s' here and it's again there.
QString QuoteLiteral(const QString& s) {
    QString q = s;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

// Only a text with a quote at both ends is a literal; a lone quote or an unquoted text is returned
// as it stands.
QString EvalVariable(const QString& raw) {
    if (raw.size() >= 2 && raw.startsWith(u'\'') && raw.endsWith(u'\'')) {
        QString s = raw.mid(1, raw.size() - 2);
        s.replace(QStringLiteral("''"), QStringLiteral("'"));
        return s;
    }
    return raw;
}

// Families that begin with Courier get the Mono face and all others Sans. The height is in pixels,
// cut to a whole number and held at 1 or more, because Qt refuses a pixel size of zero.
QFont QFontOf(const TFont& font) {
    const bool mono = font.family.startsWith(QStringLiteral("Courier"), Qt::CaseInsensitive);
    QFont f = HBX_Font(mono ? THBX_Face::Mono : THBX_Face::Sans);
    f.setPixelSize(std::max(1, int(font.height)));
    f.setBold(font.bold);
    return f;
}

TReport::TReport() {
    // The default measure wraps at the width less 4 and adds 2 to the height, so a memo 100 wide
    // wraps at 96. It captures nothing, so copies of the report can share it.
    measure = [](const TMemo& m, const QString& text, double width) {
        const QFontMetricsF fm(QFontOf(m.font));
        return fm.boundingRect(QRectF(0, 0, std::max(1.0, width - 4), 1e6), int(Qt::TextWordWrap),
                               text)
                   .height() +
               2;
    };
}

// Names are lowered here and in each lookup, which makes them case-insensitive. The value is kept
// raw; VariableValue takes its quotes off.
void TReport::SetVariable(const QString& name, const QString& raw) {
    vars_[name.toLower()] = raw;
}

// An unknown name gives an empty text, as an empty variable does; HasVariable tells them apart.
QString TReport::Variable(const QString& name) const {
    return vars_.value(name.toLower());
}

bool TReport::HasVariable(const QString& name) const {
    return vars_.contains(name.toLower());
}

void TReport::ClearVariables() {
    vars_.clear();
}

// The first match in band order wins. The pointer leads into the report itself, so a change
// through it shows in later printings.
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

namespace {

// A field's value as printed: a time stamp as date and time to the second, like every other
// time the reports print; any other value as its text.
QString FieldText(const QVariant& v) {
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return v.toString();
}

// A text that is nothing but a number or a date as the reports write them ("-12.5", "3",
// "2026-12-17", "2026-12-17 15:16:24"); a number with a leading zero or more than twelve
// digits before the point is a code, and stays a text.
QVariant ValueOfText(const QString& text) {
    // A point needs digits after it, so "1." stays a text, as "007" does.
    static const QRegularExpression number(
        QStringLiteral("^-?(0|[1-9][0-9]{0,11})(\\.[0-9]{1,9})?$"));
    static const QRegularExpression date(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})(?: {1,2}([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?)?$"));
    // The decimals decide the type: "3" becomes an integer, "3.0" a double.
    if (const QRegularExpressionMatch m = number.match(text); m.hasMatch())
        return m.capturedLength(2) > 0 ? QVariant(text.toDouble()) : QVariant(text.toLongLong());
    const QRegularExpressionMatch m = date.match(text);
    if (!m.hasMatch())
        return QVariant();
    // The pattern checks only the digits; this rejects dates such as 2026-02-30.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return QVariant();
    if (m.capturedLength(4) == 0)
        return d;
    // Missing seconds are captured as an empty text, which toInt reads as 0, so 15:16 becomes
    // 15:16:00. An hour of 25 gives no value.
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    return t.isValid() ? QVariant(QDateTime(d, t)) : QVariant();
}

// What a spreadsheet cell holds of a field's value: numbers and date-times as they are, a
// text only where its source has nothing but texts.
QVariant CellValue(const QVariant& v, bool textsOnly) {
    if (v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        // NaN and infinity have no cell value; the item keeps its printed text.
        return std::isfinite(v.toDouble()) ? QVariant(v.toDouble()) : QVariant();
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? v : QVariant();
    case QMetaType::QDate:
        return v.toDate().isValid() ? v : QVariant();
    case QMetaType::QString:
        // A source with typed fields meant its string as a text, so "12" gets no number there.
        // From a texts-only source the same "12" becomes 12.
        return textsOnly ? ValueOfText(v.toString()) : QVariant();
    default:
        return QVariant();
    }
}

} // namespace

// Rows are stored under the source's name as it stands but looked up in lower case, so names must
// be lower case, as DataSource makes them. A source with no entry is not being printed.
struct TReport::TRowContext {
    // The current row of every data source being printed.
    QMap<QString, int> rows;
};

// OnGetValue runs after the stored variable is read and can replace it. It is also asked for names
// no variable has, then starting from an empty text.
QString TReport::VariableValue(const QString& name) const {
    QString v = EvalVariable(Variable(name));
    if (OnGetValue)
        OnGetValue(name, v);
    return v;
}

QString TReport::Expand(const QString& text, const TRowContext& ctx,
                        std::vector<std::pair<int, int>>& pageTokens) const {
    // Only the innermost brackets match, and empty ones stay in the text as they are. Matching
    // runs over the original text, so brackets inside an inserted value are not expanded again.
    static const QRegularExpression re(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    static const QRegularExpression field(QStringLiteral("^\\s*([^.\"]+)\\.\"([^\"]+)\"\\s*$"));
    QString out;
    qsizetype at = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        const QString name = m.captured(1).trimmed();
        // Page numbers are noted as positions in the output and add no characters yet. "Page
        // [Page#] of [TotalPages#]" gives "Page  of " with the tokens (5, 0) and (9, 1), where the
        // second number picks page or total.
        if (name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0)
            pageTokens.emplace_back(int(out.size()), 0);
        else if (name.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0)
            pageTokens.emplace_back(int(out.size()), 1);
        else if (const QRegularExpressionMatch f = field.match(name); f.hasMatch())
            out += FieldText(SourceField(f.captured(1), f.captured(2), ctx, nullptr));
        else
            out += VariableValue(name);
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

QVariant TReport::SourceField(const QString& source, const QString& field, const TRowContext& ctx,
                              const TDataSource** found) const {
    const QString src = source.trimmed().toLower();
    const TDataSource* ds = FindDataSource(src);
    if (found)
        *found = ds;
    // Outside its own band's loop a source answers with its first row, so a title can show a field
    // of it. An empty source gives row -1 and with it no value.
    const int row = ctx.rows.value(src, ds && ds->rowCount && ds->rowCount() > 0 ? 0 : -1);
    return ds && ds->value && row >= 0 ? ds->value(row, field) : QVariant();
}

// Finds or creates: a new source starts with no callbacks, so it has no rows and no values until
// they are set.
TDataSource& TReport::DataSource(const QString& name) {
    for (TDataSource& d : dataSources)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return d;
    dataSources.push_back(TDataSource{name.toLower(), nullptr, nullptr});
    return dataSources.back();
}

const TDataSource* TReport::FindDataSource(const QString& name) const {
    for (const TDataSource& d : dataSources)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

// Using a name again replaces its callbacks. The getter receives the field name in lower case, and
// textsOnly lets CellValue read numbers and dates out of its texts.
void TReport::AddUserData(const QString& name, std::function<int()> count,
                          std::function<QString(const QString& field, int row)> get) {
    TDataSource& d = DataSource(name);
    d.textsOnly = true;
    d.rowCount = std::move(count);
    d.value = [get = std::move(get)](int row, const QString& f) -> QVariant {
        return get ? QVariant(get(f.toLower(), row)) : QVariant();
    };
}

// An unknown name, or a memo that is not a picture, is passed over silently.
void TReport::SetPicture(const QString& name, const QPicture& picture) {
    if (TMemo* m = FindObject(name); m && m->isPicture)
        m->vpicture = picture;
}

// Bands without a name are skipped, so an empty name finds nothing.
TBand* TReport::FindBand(const QString& name) {
    for (TBand& b : bands)
        if (!b.name.isEmpty() && b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

namespace {

// EAN-13: the first digit picks the parity of the left six.
const char* const kEanL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};
// The row is picked by the first digit; each letter tells how one of the next six digits is drawn,
// L as listed and G as its complement reversed.
const char* const kEanParity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                    "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

QString Complement(const QString& l) {
    QString r;
    for (QChar c : l)
        r += c == u'1' ? u'0' : u'1';
    return r;
}

QString Reversed(const QString& s) {
    QString r = s;
    std::reverse(r.begin(), r.end());
    return r;
}

// Weights run 1, 3, 1, 3 from the left. For 1234567890128 the sum is 26 + 3 * 22 = 92, and 10 - 2
// = 8 matches the last digit. The outer remainder turns 10 into 0 when the sum ends in 0.
bool ValidEan13(const QString& t) {
    if (t.size() != 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        // isDigit also accepts digits of other scripts, which would index outside the tables, so
        // anything above '9' is refused.
        if (!t[i].isDigit() || t[i].unicode() > '9')
            return false;
        sum += (t[i].unicode() - '0') * (i % 2 ? 3 : 1);
    }
    return t[12].isDigit() && t[12].unicode() <= '9' &&
           (10 - sum % 10) % 10 == t[12].unicode() - '0';
}

// Code 128 patterns as bar and space widths, values 0..106 (106 the stop without its bar).
const char* const kC128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "233111"};

// The digits are widths, alternately bar and space beginning with a bar: "212222" becomes
// 11011001100.
QString Widths(const char* w) {
    QString out;
    for (int i = 0; w[i]; ++i)
        out += QString(w[i] - '0', i % 2 ? u'0' : u'1');
    return out;
}

} // namespace

// A text that passes as EAN-13 is drawn as one; anything else, a wrong check digit included,
// becomes Code 128. In the result 1 is a bar module and 0 a space.
QString BarcodeModules(const QString& text, bool* ean) {
    if (ValidEan13(text)) {
        if (ean)
            *ean = true;
        const QString parity = QLatin1String(kEanParity[text[0].unicode() - '0']);
        // The first digit has no bars of its own; it shows only in the parity. Guards and digits
        // add up to 3 + 42 + 5 + 42 + 3 = 95 modules.
        QString m = QStringLiteral("101");
        for (int i = 1; i <= 6; ++i) {
            const QString l = QLatin1String(kEanL[text[i].unicode() - '0']);
            m += parity[i - 1] == u'L' ? l : Reversed(Complement(l));
        }
        m += QStringLiteral("01010");
        for (int i = 7; i <= 12; ++i)
            m += Complement(QLatin1String(kEanL[text[i].unicode() - '0']));
        return m + QStringLiteral("101");
    }
    if (ean)
        *ean = false;
    // Characters outside 32 to 127 are left out of the code. An empty text still yields start,
    // check and stop.
    std::vector<int> values{104}; // start B
    for (QChar c : text)
        if (c.unicode() >= 32 && c.unicode() <= 127)
            values.push_back(c.unicode() - 32);
    // The start value counts once and each following value by its position. For "A" that is 104 +
    // 1 * 33 = 137, and 137 % 103 gives the check value 34.
    int check = values[0];
    for (size_t i = 1; i < values.size(); ++i)
        check += int(i) * values[i];
    values.push_back(check % 103);
    QString m;
    for (int v : values)
        m += Widths(kC128[v]);
    return m + Widths(kC128[106]) + QStringLiteral("11");
}

TPreparedReport TReport::Prepare() const {
    if (script) {
        TReport copy = *this;
        // Cleared so that the copy's Prepare does not run the script again without end. What the
        // script changes stays in the copy.
        copy.script = nullptr;
        script(copy);
        return copy.Prepare();
    }
    TPreparedReport r;
    r.page = page;
    const TBand* title = nullptr;
    const TBand* header = nullptr;
    const TBand* footer = nullptr;
    // Only the first band of each of these kinds is used; further ones are ignored.
    for (const TBand& b : bands) {
        if (b.kind == TBandKind::ReportTitle && !title)
            title = &b;
        else if (b.kind == TBandKind::Header && !header)
            header = &b;
        else if (b.kind == TBandKind::PageFooter && !footer)
            footer = &b;
    }
    const double left = page.Left();
    // The footer's designed height is held free on each page, so closePage finds room for it. A
    // hidden footer takes none.
    const double bottom = page.UsableBottom() - (footer && footer->visible ? footer->height : 0);
    double y = page.Top();
    TRowContext ctx;

    // One memo's working state for one printing of its band; the entries keep the order of the
    // band's memos, which place relies on.
    struct TItemText {
        QString text;
        QVariant value;
        std::vector<std::pair<int, int>> tokens;
        TMemo memo;
        double grown = 0;     // a stretched object's height for its text
        bool stacked = false; // another object lies below it
    };
    // The objects of one band for the current row with the band's height after stretching.
    auto texts = [&](const TBand& b, int row, const TDataSource* src, std::vector<TItemText>& out) {
        // The band starts at its designed height and can only grow.
        double h = b.height;
        out.clear();
        for (const TMemo& original : b.memos) {
            TItemText t;
            t.memo = original;
            // The hook works on the copy, so what it changes holds for this printing only. It can
            // run more than once for a row, when the band moves to a new page or a group is laid
            // out again, so it must bear repetition.
            if (OnBeforePrint)
                OnBeforePrint(t.memo, row);
            const TMemo& m = t.memo;
            if (m.visible) {
                // Bands printed with row -1, such as title, header and footer, have no current row
                // and fall back to the memo's text.
                if (!m.dataField.isEmpty() && row >= 0) {
                    QVariant v;
                    if (src && src->value)
                        v = src->value(row, m.dataField);
                    else if (!src && value)
                        v = value(row, m.dataField);
                    t.text = FieldText(v); // as it is, never expanded
                    t.value = CellValue(v, src && src->textsOnly);
                } else {
                    t.text = Expand(m.text, ctx, t.tokens);
                    // A memo that shows one field keeps that field's kind; any other text
                    // is only a text, read as a value where it is nothing else.
                    static const QRegularExpression one(
                        QStringLiteral("^\\s*\\[\\s*([^.\"\\[\\]]+)\\.\"([^\"]+)\"\\s*\\]\\s*$"));
                    // Fetched a second time because Expand returns only text; the raw value lets a
                    // number or date keep its type in the cell.
                    if (const QRegularExpressionMatch f = one.match(m.text); f.hasMatch()) {
                        const TDataSource* ds = nullptr;
                        const QVariant v = SourceField(f.captured(1), f.captured(2), ctx, &ds);
                        t.value = CellValue(v, ds && ds->textsOnly);
                    } else if (t.tokens.empty())
                        t.value = ValueOfText(t.text);
                }
                // The printed text is compared, so "0" and "0.00" vanish but "0.0" stays. The memo
                // is still placed, with its frame and background.
                if (m.hideZeros &&
                    (t.text == QLatin1String("0") || t.text == QLatin1String("0.00"))) {
                    t.text.clear();
                    t.value.clear();
                    t.tokens.clear();
                }
                // A stretched memo does not shrink below its designed height. With its top at 2
                // and a text 30 high, the band becomes at least 32 high.
                if (m.stretch) {
                    t.grown = std::max(m.rect.height(), measure(m, t.text, m.rect.width()));
                    h = std::max(h, m.rect.top() + t.grown);
                }
                // A drawn picture takes its own size (the report pictures size themselves),
                // so its band holds it rather than printing the next band over it.
                if (m.isPicture && (!m.picture.isNull() || !m.vpicture.isNull()))
                    h = std::max(h, m.rect.bottom());
            }
            out.push_back(std::move(t));
        }
        // An object below a stretched one (beside it neither left nor right) moves down by
        // that one's growth, so stacked texts that wrap do not run into each other.
        std::vector<size_t> order(out.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Going from top to bottom makes the shift of an upper object final before a lower one
        // adds to it. Only the indices are sorted, because place pairs out with the band's memos
        // by position.
        std::stable_sort(order.begin(), order.end(), [&](size_t i, size_t j) {
            return out[i].memo.rect.top() < out[j].memo.rect.top();
        });
        std::vector<double> shift(out.size(), 0);
        for (size_t k = 0; k < order.size(); ++k) {
            TItemText& a = out[order[k]];
            if (!a.memo.visible)
                continue;
            const QRectF ra = a.memo.rect;
            for (size_t q = 0; q < k; ++q) {
                TItemText& above = out[order[q]];
                const QRectF rb = above.memo.rect;
                // Vertical edges that just touch count as stacked, with 0.01 allowed for rounding;
                // objects that merely touch side by side do not.
                if (!above.memo.visible || rb.bottom() > ra.top() + 0.01 ||
                    rb.right() <= ra.left() || ra.right() <= rb.left())
                    continue;
                above.stacked = true;
                const double grow = above.memo.stretch ? above.grown - rb.height() : 0;
                // The largest push wins, and pushes add up down a stack. If the first object grows
                // by 15 and the second by 4, the second moves 15 and the third 19.
                shift[order[k]] = std::max(shift[order[k]], shift[order[q]] + grow);
            }
        }
        for (size_t i = 0; i < out.size(); ++i) {
            if (shift[i] <= 0)
                continue;
            TMemo& m = out[i].memo;
            m.rect.translate(0, shift[i]);
            // A moved object may now reach below the band, which grows to hold it.
            h = std::max(h, m.rect.top() + (m.stretch ? out[i].grown : m.rect.height()));
        }
        return h;
    };
    // The copy's margins are zero, so its items are relative to the memo's corner and need only be
    // moved there. Only its first page is taken. Page numbers in it are already written and count
    // the sub-report's own pages.
    auto placeSub = [&](const TMemo& m) {
        TReport sub = *m.subReport;
        sub.page.leftMm = sub.page.topMm = 0;
        const TPreparedReport pr = sub.Prepare();
        if (pr.pages.empty())
            return;
        const QPointF at(left + m.rect.left(), y + m.rect.top());
        for (TPlaced p : pr.pages.front().items) {
            if (p.isLine)
                p.line.translate(at);
            else
                p.rect.translate(at);
            r.pages.back().items.push_back(std::move(p));
        }
    };
    // Each run of 1s becomes one rectangle, so no seams show between neighbouring modules. A
    // 95-module code in a memo 190 wide has modules 2 wide, and a run of three is drawn 6 wide.
    auto placeBar = [&](const TMemo& m) {
        const QString modules = BarcodeModules(VariableValue(m.barcodeVariable));
        const double w = m.rect.width() / std::max<qsizetype>(1, modules.size());
        for (qsizetype i = 0; i < modules.size();) {
            if (modules[i] != u'1') {
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < modules.size() && modules[j] == u'1')
                ++j;
            TPlaced p;
            p.bar = true;
            p.background = Qt::black;
            p.rect = QRectF(left + m.rect.left() + double(i) * w, y + m.rect.top(),
                            double(j - i) * w, m.rect.height());
            r.pages.back().items.push_back(std::move(p));
            i = j;
        }
    };
    // Expects t filled by texts for the same band, places it at the current y and then moves y
    // down by height. Sub-reports and barcodes replace the memo's own text and frame.
    auto place = [&](const TBand& b, std::vector<TItemText>& t, double height) {
        for (size_t i = 0; i < b.memos.size(); ++i) {
            const TMemo& m = t[i].memo;
            if (!m.visible)
                continue;
            if (m.subReport) {
                placeSub(m);
                continue;
            }
            if (!m.barcodeVariable.isEmpty()) {
                placeBar(m);
                continue;
            }
            TPlaced p;
            // A stretched cell of a row is as high as the row; one with another under it as
            // high as its text.
            const double mh = !m.stretch     ? m.rect.height()
                              : t[i].stacked ? t[i].grown
                                             : height - m.rect.top();
            p.rect = QRectF(left + m.rect.left(), y + m.rect.top(), m.rect.width(), mh);
            p.text = t[i].text;
            // A picture passes on no cell value, even when its text would read as one.
            if (!m.isPicture)
                p.value = t[i].value;
            p.pageTokens = t[i].tokens;
            p.font = m.font;
            p.color = m.color;
            p.background = m.background;
            p.frame = m.frame;
            p.frameColor = m.frameColor;
            p.frameWidth = m.frameWidth;
            p.bottomWidth = m.bottomWidth;
            p.align = m.align;
            if (m.isPicture) {
                p.picture = m.picture;
                p.vpicture = m.vpicture;
            }
            r.pages.back().items.push_back(std::move(p));
        }
        // Lines keep their designed place; they neither stretch nor move with the memos.
        for (const TLine& l : b.lines) {
            TPlaced p;
            p.isLine = true;
            p.line = l.line.translated(left, y);
            p.lineWidth = l.width;
            r.pages.back().items.push_back(p);
        }
        y += height;
    };
    // Declared before it is filled because printBand and printChildren call each other.
    std::function<void(const TBand&, int, const TDataSource*)> printBand;
    // Children print in band order with the parent's row and source, and can have children of
    // their own. A band without a name cannot have any.
    auto printChildren = [&](const TBand& parent, int row, const TDataSource* src) {
        if (parent.name.isEmpty())
            return;
        for (const TBand& c : bands)
            if (c.kind == TBandKind::Child && c.visible &&
                c.childOf.compare(parent.name, Qt::CaseInsensitive) == 0)
                printBand(c, row, src);
    };
    // Goes straight to place, because the footer lies below bottom and printBand would answer with
    // a page break.
    auto closePage = [&] {
        if (footer && footer->visible) {
            y = page.UsableBottom() - footer->height;
            std::vector<TItemText> ft;
            texts(*footer, -1, nullptr, ft);
            place(*footer, ft, footer->height);
        }
    };
    // Where the bands of the current page start, below its page header: a group that starts
    // there gains nothing by moving to the next page.
    double contentTop = page.Top();
    // Does not finish the old page, so closePage must come first. The header is placed directly,
    // so bands that are its children print only with it on the first page.
    auto newPage = [&] {
        r.pages.emplace_back();
        y = page.Top();
        if (header && header->visible) {
            std::vector<TItemText> ht;
            const double h = texts(*header, -1, nullptr, ht);
            place(*header, ht, h);
        }
        contentTop = y;
    };
    // The header of the group being printed when it repeats on the pages the group continues on.
    const TBand* continued = nullptr;
    printBand = [&](const TBand& b, int row, const TDataSource* src) {
        std::vector<TItemText> bt;
        const double h = texts(b, row, src, bt);
        // With bottom at 1000, a band 30 high at y 980 moves to the next page. One already at the
        // top stays, and after a move there is no second test, so a band taller than a page runs
        // over the bottom instead of breaking forever.
        if (h > 0 && y + h > bottom && !r.pages.back().items.empty() && y > page.Top() + 1) {
            closePage();
            newPage();
            if (continued && continued != &b) {
                // Emptied while the header prints again, so a page break inside that printing
                // cannot call for the header once more.
                const TBand* again = std::exchange(continued, nullptr);
                printBand(*again, row, src);
                continued = again;
            }
            texts(b, row, src, bt); // page tokens and fields of the new page
        }
        place(b, bt, h);
        printChildren(b, row, src);
    };
    // Pass one: bands into pages.
    r.pages.emplace_back();
    // On the first page the title stands above the page header; later pages begin with the header.
    if (title && title->visible)
        printBand(*title, -1, nullptr);
    if (header && header->visible)
        printBand(*header, -1, nullptr);
    contentTop = y;
    // A group header stands before its master band, a group footer after it.
    const TBand* groupHeader = nullptr;
    for (size_t bi = 0; bi < bands.size(); ++bi) {
        const TBand& b = bands[bi];
        if (b.kind == TBandKind::GroupHeader) {
            groupHeader = &b;
            continue;
        }
        if (b.kind != TBandKind::MasterData)
            continue;
        const TBand* groupFooter = nullptr;
        // The search ends at the next master band or group header, so a footer beyond it is not
        // taken for this band.
        for (size_t f = bi + 1; f < bands.size(); ++f) {
            if (bands[f].kind == TBandKind::GroupFooter) {
                groupFooter = &bands[f];
                break;
            }
            if (bands[f].kind == TBandKind::MasterData || bands[f].kind == TBandKind::GroupHeader)
                break;
        }
        const TDataSource* src = b.dataSource.isEmpty() ? nullptr : FindDataSource(b.dataSource);
        // The count is read once, before the first row prints. Without a source the report's own
        // callbacks serve.
        const int rows = src ? (src->rowCount ? src->rowCount() : 0) : (rowCount ? rowCount() : 0);
        // Without a group field each row answers the same empty text, so the whole band is one
        // group.
        auto fieldOf = [&](const TBand* g, int row) -> QString {
            if (!g || g->groupField.isEmpty() || row < 0)
                return QString();
            const QVariant v = src ? (src->value ? src->value(row, g->groupField) : QVariant())
                                   : (value ? value(row, g->groupField) : QVariant());
            return v.toString();
        };
        // The header's field sets the groups; the footer's counts only when there is no header.
        const TBand* group = groupHeader ? groupHeader : groupFooter;
        const bool heads = groupHeader && groupHeader->visible;
        // Where the current group began, to print it again from the next page when it broke
        // over a page it did not need to.
        struct TGroupStart {
            int row = 0;
            size_t page = 0, items = 0;
            double y = 0;
            bool atTop = false;
        } start;
        for (int row = 0; row < rows; ++row) {
            // Lets bracketed fields in the bands printed below find this row.
            if (src)
                ctx.rows[src->name] = row;
            // Only neighbouring rows are compared, so the data must come sorted by the group
            // field: A, A, B makes two groups, but A, B, A makes three.
            const bool starts = row == 0 || fieldOf(group, row) != fieldOf(group, row - 1);
            if (heads && starts) {
                // The first group stays where it is, below the title.
                if (groupHeader->startNewPage && row > 0 && !r.pages.back().items.empty()) {
                    closePage();
                    newPage();
                }
                // Taken before the header prints, so going back removes the header as well.
                start = {row, r.pages.size() - 1, r.pages.back().items.size(), y,
                         y <= contentTop + 0.01};
                printBand(*groupHeader, row, src);
                if (groupHeader->reprintOnNewPage)
                    continued = groupHeader;
            }
            if (b.visible)
                printBand(b, row, src);
            const bool ends = row == rows - 1 || fieldOf(group, row) != fieldOf(group, row + 1);
            if (groupFooter && groupFooter->visible && ends)
                printBand(*groupFooter, row, src);
            if (!ends)
                continue;
            continued = nullptr;
            // A group that began at the top of a page is not moved again, which also ends the
            // repetition: after one move atTop is true.
            if (heads && groupHeader->keepTogether && !start.atTop &&
                r.pages.size() - 1 > start.page) {
                // Back to where the group began; it starts the next page instead, where it
                // breaks only when it is taller than a page.
                r.pages.resize(start.page + 1);
                // This drops the old footer along with the group's items, which is why closePage
                // runs again below.
                r.pages.back().items.resize(start.items);
                y = start.y;
                closePage();
                newPage();
                // One less than the group's first row, because the loop adds one before it goes
                // on.
                row = start.row - 1;
            }
        }
        // Later bands see this source's first row again, as outside any loop.
        if (src)
            ctx.rows.remove(src->name);
        // A group header serves one master band; the next needs its own.
        groupHeader = nullptr;
    }
    // The last page gets its footer here, as no page break follows it.
    closePage();
    // Pass two: the page numbers, now that the count is known; nothing else is expanded.
    const int total = int(r.pages.size());
    for (int p = 0; p < total; ++p)
        for (TPlaced& item : r.pages[size_t(p)].items) {
            // Inserting from the back keeps the earlier positions right. For "Page  of " with (5,
            // 0) and (9, 1), 12 goes in at 9 first, then 3 at 5, giving "Page 3 of 12".
            for (auto it = item.pageTokens.rbegin(); it != item.pageTokens.rend(); ++it)
                item.text.insert(it->first, QString::number(it->second == 0 ? p + 1 : total));
            item.pageTokens.clear();
        }
    return r;
}

} // namespace vrep
