#pragma once
// The check every window a test pictures passes (the screenshot step runs it): every shown
// button's, check box's, label's, group box title's and header section's text fits the rect it
// is drawn in, in the font it is drawn with, every character of it is in that font (a character
// no font has shows as an empty box), and a window is within a 1920 x 1080 screen. Each fault
// is a test failure naming the picture's window class, the widget, the text, the width it needs
// and the width it has.

#include <QtCore/QMetaObject>
#include <QtCore/QString>
#include <QtGui/QFontMetrics>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace wcheck {

inline constexpr int kScreenWidth = 1920;
inline constexpr int kScreenHeight = 1080;
// A text may stand this many pixels over its rect (one at each edge): the anti-aliased rim of
// a letter, not a letter lost.
inline constexpr int kSlack = 2;

enum class TFault { Cut, Outside, Glyph, Screen };

struct TFinding {
    TFault fault = TFault::Cut;
    QString widget; // objectName, else the class
    QString text;
    int need = 0; // width (Cut, Outside, Screen), code point (Glyph)
    int have = 0;
    int needH = 0; // height, where the height is what does not fit
    int haveH = 0;
};

struct TReport {
    int texts = 0; // texts looked at
    std::vector<TFinding> findings;
};

namespace detail {

// Access to the style options the widgets fill for their own painting.
struct PushAccess : QPushButton {
    using QPushButton::initStyleOption;
};
struct CheckAccess : QCheckBox {
    using QCheckBox::initStyleOption;
};
struct RadioAccess : QRadioButton {
    using QRadioButton::initStyleOption;
};
struct ToolAccess : QToolButton {
    using QToolButton::initStyleOption;
};
struct GroupAccess : QGroupBox {
    using QGroupBox::initStyleOption;
};

inline QString WidgetName(const QWidget& w) {
    return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className())
                                    : w.objectName();
}

// "&File" as it is drawn: "File"; "&&" is one "&".
inline QString StripMnemonic(QString t) {
    t.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    t.remove(u'&');
    t.replace(QChar(0xE000), u'&');
    return t;
}

// The part of w (in its own coordinates) its ancestors up to root leave shown. A scroll area's
// viewport does not count as cutting: what it hides is a scroll away.
inline QRect ShownRect(const QWidget& w, const QWidget& root) {
    QRect r = w.rect();
    QPoint off(0, 0); // w's origin in the current ancestor's coordinates
    const QWidget* c = &w;
    while (c != &root && !c->isWindow()) {
        off += c->pos();
        const QWidget* p = c->parentWidget();
        if (!p)
            break;
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()))
            if (area->viewport() == p)
                break;
        r &= p->rect().translated(-off);
        c = p;
    }
    return r;
}

struct TCheck {
    const QWidget& root;
    TReport& out;

    void Glyphs(const QWidget& w, const QFont& font, const QString& text) {
        const QFontMetrics fm(font);
        for (const char32_t c : text.toUcs4()) {
            if (c < 0x20 || QChar::isSpace(c) || c == 0xFFFC || c == 0x2029 || c == 0x2028)
                continue;
            if (!fm.inFontUcs4(c)) {
                out.findings.push_back({TFault::Glyph, WidgetName(w), text, int(c), 0, 0, 0});
                return;
            }
        }
    }

    // One text drawn in the rect `have` (widget coordinates), `need` wide and `needH` high.
    void Fit(const QWidget& w, const QFont& font, const QString& text, QRect have, int need,
             int needH) {
        ++out.texts;
        Glyphs(w, font, text);
        const QRect shown = ShownRect(w, root);
        // What the parents cut off narrows the rect the text has.
        const QRect avail = have.intersected(shown);
        const int haveW = avail.width();
        const int haveH = avail.height();
        if (need > haveW + kSlack || needH > haveH + kSlack)
            out.findings.push_back(
                {TFault::Cut, WidgetName(w), text, need, std::max(haveW, 0), needH, haveH});
    }

    // A button stands whole in its parents: a frame cut by a parent's edge is a button cut.
    void Whole(const QWidget& b, const QString& text) {
        const QRect shown = ShownRect(b, root);
        if (shown.width() + kSlack < b.width() || shown.height() + kSlack < b.height())
            out.findings.push_back({TFault::Outside, WidgetName(b), text, b.width(), shown.width(),
                                    b.height(), shown.height()});
    }

    // What lines of plain text need of the rect they are drawn in: the widest line's ink (what a
    // person sees; a letter's side bearing may stand over the rect's edge), measured from where
    // the alignment starts the line, and the lines' height (one line: its ink).
    static QSize Need(const QFontMetrics& fm, const QString& text, Qt::Alignment align) {
        const QStringList lines = text.split(u'\n');
        int w = 0;
        for (const QString& l : lines) {
            if (l.isEmpty())
                continue;
            const QRect ink = fm.tightBoundingRect(l);
            const int adv = fm.horizontalAdvance(l);
            if (align & Qt::AlignHCenter)
                w = std::max(w, ink.width());
            else if (align & Qt::AlignRight)
                w = std::max(w, adv - ink.left());
            else
                w = std::max(w, ink.right() + 1);
        }
        const int h = lines.size() == 1 ? fm.tightBoundingRect(text).height()
                                        : int(lines.size()) * fm.lineSpacing() - fm.leading();
        return {w, h};
    }

    void Button(const QPushButton& b) {
        const QString text = StripMnemonic(b.text());
        Whole(b, text);
        if (text.isEmpty())
            return;
        QStyleOptionButton opt;
        (b.*(&PushAccess::initStyleOption))(&opt);
        const QRect contents = b.style()->subElementRect(QStyle::SE_PushButtonContents, &opt, &b);
        const QFontMetrics fm(b.font());
        QSize need = Need(fm, text, Qt::AlignHCenter);
        if (!b.icon().isNull())
            need.rwidth() += b.iconSize().width() + 4;
        QRect have = contents;
        if (b.menu())
            have.setRight(have.right() -
                          b.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, &b));
        Fit(b, b.font(), text, have, need.width(), need.height());
    }

    template <class Access, class W> void Indicator(const W& b, QStyle::SubElement contents) {
        const QString text = StripMnemonic(b.text());
        if (text.isEmpty())
            return;
        QStyleOptionButton opt;
        (b.*(&Access::initStyleOption))(&opt);
        const QRect have = b.style()->subElementRect(contents, &opt, &b);
        const QFontMetrics fm(b.font());
        QSize need = Need(fm, text, Qt::AlignLeft);
        if (!b.icon().isNull())
            need.rwidth() += b.iconSize().width() + 4;
        Fit(b, b.font(), text, have, need.width(), need.height());
    }

    void Tool(const QToolButton& b) {
        const QString text = StripMnemonic(b.text());
        Whole(b, text);
        if (text.isEmpty())
            return;
        QStyleOptionToolButton opt;
        (b.*(&ToolAccess::initStyleOption))(&opt);
        const bool noIcon = opt.icon.isNull() && opt.arrowType == Qt::NoArrow;
        if (opt.toolButtonStyle == Qt::ToolButtonIconOnly && !noIcon)
            return;
        const QFontMetrics fm(b.font());
        QSize need = Need(fm, text, Qt::AlignHCenter);
        if (!noIcon && opt.toolButtonStyle == Qt::ToolButtonTextBesideIcon)
            need.rwidth() += opt.iconSize.width() + 4;
        if (!noIcon && opt.toolButtonStyle == Qt::ToolButtonTextUnderIcon) {
            need.setWidth(std::max(need.width(), opt.iconSize.width()));
            need.rheight() += opt.iconSize.height();
        }
        QRect have =
            b.style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButton, &b);
        const int fw = b.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &b);
        have.adjust(fw, fw, -fw, -fw);
        Fit(b, b.font(), text, have, need.width(), need.height());
    }

    void Group(const QGroupBox& g) {
        const QString text = StripMnemonic(g.title());
        if (text.isEmpty())
            return;
        QStyleOptionGroupBox opt;
        (g.*(&GroupAccess::initStyleOption))(&opt);
        const QRect label =
            g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &g);
        const QFontMetrics fm(g.font());
        // The title's ink ends within the box.
        const int need = label.left() + Need(fm, text, Qt::AlignLeft).width();
        const QRect have(0, label.top(), g.width(), std::max(label.height(), fm.ascent()));
        Fit(g, g.font(), text, have, need, fm.ascent());
    }

    void Label(const QLabel& l) {
        QString text = l.text();
        if (text.isEmpty())
            return;
        const bool rich = l.textFormat() == Qt::RichText ||
                          (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        QRect cr = l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
        const QFontMetrics fm(l.font());
        int indent = l.indent();
        if (indent < 0 && l.frameWidth() > 0)
            indent = fm.horizontalAdvance(u'x') / 2 - l.margin();
        if (indent > 0) {
            if (l.alignment() & Qt::AlignLeft)
                cr.setLeft(cr.left() + indent);
            else if (l.alignment() & Qt::AlignRight)
                cr.setRight(cr.right() - indent);
        }
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(l.font());
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            if (l.wordWrap())
                doc.setTextWidth(cr.width());
            const int needW = int(std::ceil(doc.idealWidth()));
            const int needH = l.wordWrap() || doc.blockCount() > 1
                                  ? int(std::ceil(doc.size().height()))
                                  : Need(fm, doc.toPlainText(), l.alignment()).height();
            text = doc.toPlainText();
            if (text.trimmed().isEmpty())
                return;
            Fit(l, l.font(), text, cr, needW, needH);
            return;
        }
        if (l.buddy())
            text = StripMnemonic(text);
        if (l.wordWrap()) {
            const QRect b = fm.boundingRect(QRect(0, 0, cr.width(), 1 << 20),
                                            int(l.alignment()) | Qt::TextWordWrap, text);
            Fit(l, l.font(), text, cr, b.width(),
                b.height() > fm.height() ? b.height() : Need(fm, text, l.alignment()).height());
            return;
        }
        const QSize need = Need(fm, text, l.alignment());
        Fit(l, l.font(), text, cr, need.width(), need.height());
    }

    // A header that draws some titles itself (the list grids' header: a title wider than its
    // padded rect on the section less a pixel each side, or on two lines at its words) says
    // which lines it draws in which rect; each line is measured there as drawn, and a title
    // whose lines are not all of its words (an ellipsis) is cut. False where the style draws
    // the title as its own label.
    bool DrawnTitle(const QHeaderView& h, int i, const QString& text, const QFont& font,
                    Qt::Alignment align) {
        if (!h.inherits("TQXBandHeader"))
            return false;
        auto* obj = const_cast<QHeaderView*>(&h);
        QStringList lines;
        QRect have;
        if (!QMetaObject::invokeMethod(obj, "DrawnTitleLines", Qt::DirectConnection,
                                       Q_RETURN_ARG(QStringList, lines), Q_ARG(int, i)) ||
            lines.isEmpty())
            return false;
        if (!QMetaObject::invokeMethod(obj, "DrawnTitleRect", Qt::DirectConnection,
                                       Q_RETURN_ARG(QRect, have), Q_ARG(int, i)))
            return false;
        ++out.texts;
        Glyphs(h, font, text);
        const QFontMetrics fm(font);
        QSize need = Need(fm, lines.join(u'\n'), align);
        if (lines.join(u' ').split(u' ', Qt::SkipEmptyParts) !=
            text.split(u' ', Qt::SkipEmptyParts))
            need.setWidth(std::max(need.width(), fm.horizontalAdvance(text)));
        if (need.width() > have.width() + kSlack || need.height() > have.height() + kSlack)
            out.findings.push_back({TFault::Cut, WidgetName(h) + u'[' + QString::number(i) + u']',
                                    text, need.width(), have.width(), need.height(),
                                    have.height()});
        return true;
    }

    void Header(const QHeaderView& h) {
        const QAbstractItemModel* m = h.model();
        if (!m)
            return;
        const bool horizontal = h.orientation() == Qt::Horizontal;
        for (int i = 0; i < h.count(); ++i) {
            if (h.isSectionHidden(i) || h.sectionSize(i) <= 0)
                continue;
            const QString text = m->headerData(i, h.orientation(), Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QVariant f = m->headerData(i, h.orientation(), Qt::FontRole);
            const QFont font = f.canConvert<QFont>() ? f.value<QFont>() : h.font();
            const QVariant al = m->headerData(i, h.orientation(), Qt::TextAlignmentRole);
            QStyleOptionHeader opt;
            opt.initFrom(&h);
            opt.rect = horizontal ? QRect(0, 0, h.sectionSize(i), h.height())
                                  : QRect(0, 0, h.width(), h.sectionSize(i));
            opt.section = i;
            opt.orientation = h.orientation();
            opt.text = text;
            opt.textAlignment = al.isValid() ? Qt::Alignment(al.toInt()) : h.defaultAlignment();
            opt.icon = qvariant_cast<QIcon>(m->headerData(i, h.orientation(), Qt::DecorationRole));
            if (h.isSortIndicatorShown() && h.sortIndicatorSection() == i)
                opt.sortIndicator = h.sortIndicatorOrder() == Qt::AscendingOrder
                                        ? QStyleOptionHeader::SortDown
                                        : QStyleOptionHeader::SortUp;
            if (DrawnTitle(h, i, text, font, opt.textAlignment))
                continue;
            QRect have = h.style()->subElementRect(QStyle::SE_HeaderLabel, &opt, &h);
            if (!opt.icon.isNull())
                have.setLeft(have.left() +
                             h.style()->pixelMetric(QStyle::PM_SmallIconSize, &opt, &h) + 2);
            const QFontMetrics fm(font);
            QSize need = Need(fm, text, opt.textAlignment);
            if (opt.textAlignment & Qt::TextWordWrap)
                need = fm.boundingRect(QRect(0, 0, have.width(), 1 << 20), int(opt.textAlignment),
                                       text)
                           .size();
            // The section's own rect is the header's: a section scrolled out of its view
            // is still as wide as it is.
            ++out.texts;
            Glyphs(h, font, text);
            if (need.width() > have.width() + kSlack || need.height() > have.height() + kSlack)
                out.findings.push_back({TFault::Cut,
                                        WidgetName(h) + u'[' + QString::number(i) + u']', text,
                                        need.width(), have.width(), need.height(), have.height()});
        }
    }

    void Widget(const QWidget& w) {
        if (auto* b = qobject_cast<const QPushButton*>(&w))
            Button(*b);
        else if (auto* c = qobject_cast<const QCheckBox*>(&w))
            Indicator<CheckAccess>(*c, QStyle::SE_CheckBoxContents);
        else if (auto* r = qobject_cast<const QRadioButton*>(&w))
            Indicator<RadioAccess>(*r, QStyle::SE_RadioButtonContents);
        else if (auto* t = qobject_cast<const QToolButton*>(&w))
            Tool(*t);
        else if (auto* g = qobject_cast<const QGroupBox*>(&w))
            Group(*g);
        else if (auto* l = qobject_cast<const QLabel*>(&w))
            Label(*l);
        else if (auto* h = qobject_cast<const QHeaderView*>(&w))
            Header(*h);
    }
};

} // namespace detail

// What the check finds in w and every widget in it shown with it.
inline TReport Inspect(const QWidget& w) {
    TReport r;
    detail::TCheck c{w, r};
    if (w.isWindow()) {
        const QSize s = w.frameGeometry().size().expandedTo(w.minimumSize());
        if (s.width() > kScreenWidth || s.height() > kScreenHeight)
            r.findings.push_back({TFault::Screen, detail::WidgetName(w), QString(), s.width(),
                                  kScreenWidth, s.height(), kScreenHeight});
    }
    c.Widget(w);
    const QList<QWidget*> all = w.findChildren<QWidget*>();
    for (const QWidget* child : all)
        if (child->isVisibleTo(&w) && !detail::ShownRect(*child, w).isEmpty())
            c.Widget(*child);
    return r;
}

inline QString Describe(const QString& window, const TFinding& f) {
    switch (f.fault) {
    case TFault::Screen:
        return QStringLiteral("%1: the window is %2 x %3, more than the %4 x %5 screen")
            .arg(window)
            .arg(f.need)
            .arg(f.needH)
            .arg(f.have)
            .arg(f.haveH);
    case TFault::Glyph:
        return QStringLiteral("%1: %2 \"%3\": U+%4 is in none of its font's characters")
            .arg(window, f.widget, f.text)
            .arg(QString::number(f.need, 16).toUpper().rightJustified(4, u'0'));
    case TFault::Outside:
        return QStringLiteral("%1: %2 \"%3\" is %4 x %5 px, its parents show %6 x %7 of it")
            .arg(window, f.widget, f.text)
            .arg(f.need)
            .arg(f.needH)
            .arg(f.have)
            .arg(f.haveH);
    case TFault::Cut:
        break;
    }
    QString s = QStringLiteral("%1: %2 \"%3\" needs %4 px, has %5")
                    .arg(window, f.widget, f.text)
                    .arg(f.need)
                    .arg(f.have);
    if (f.needH > f.haveH)
        s += QStringLiteral(" (height: needs %1, has %2)").arg(f.needH).arg(f.haveH);
    return s;
}

// Runs the check on the picture of `window` (its class name) and adds a failure for each fault.
// Returns the number of texts it looked at.
inline int Check(const QWidget& w, const QString& window) {
    const TReport r = Inspect(w);
    for (const TFinding& f : r.findings)
        ADD_FAILURE() << Describe(window, f).toStdString();
    return r.texts;
}

} // namespace wcheck
