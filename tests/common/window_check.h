#pragma once
// The check every window a test pictures passes (the screenshot step runs it): every shown
// button's, check box's, label's, group box title's and header section's text fits the rect it
// is drawn in, in the font it is drawn with, every character of it is drawn by a face the install
// names (a character none of them has shows as an empty box, or in a face a machine may lack),
// and a window is within a 1920 x 1080 screen. What the widgets draw themselves (a list's cells,
// drawn panels, combo box, edit and tab texts) and what the programs draw into the pictures they
// show is read as drawn: a text stays within its cell, clip and picture and within what a scroll
// area shows where it cannot scroll, a value ends with no ellipsis of the cell's, a number's
// groups stay on one line, no text stands over another or under another widget or is drawn in
// the colour under it, and a picture is whole in its label. A caption shows only with its field
// or table, and a menu's entries all show a picture where one does. Each fault is a test failure
// naming the picture's window class, the widget, the text, the width it needs and the width it
// has.

#include "drawn_faces.h"
#include "drawn_texts.h"
#include "hbx_program_face.h"
#include "thbx_frozencells.h"

#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtGui/QFontMetrics>
#include <QtGui/QGlyphRun>
#include <QtGui/QPixmap>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace wcheck {

inline constexpr int kScreenWidth = 1920;
inline constexpr int kScreenHeight = 1080;
// A text may stand this many pixels over its rect (one at each edge): the anti-aliased rim of
// a letter, not a letter lost.
inline constexpr int kSlack = 2;

// Cut: a text or picture larger than what shows it; Elided: a value ending in an ellipsis its
// own text has not, where its whole width is not known; Outside: a button its parents cut;
// Glyph: a character no face the install names draws; Screen: a window larger than the screen;
// Overlap: texts run together; Covered: a text under another widget; Unseen: a text in the colour
// under it; Broken: a number's groups on two lines; Alone: a caption whose field or table is
// hidden; NoPicture: a menu entry without the picture the others show.
enum class TFault {
    Cut,
    Elided,
    Outside,
    Glyph,
    Screen,
    Overlap,
    Covered,
    Unseen,
    Broken,
    Alone,
    NoPicture
};

struct TFinding {
    TFault fault = TFault::Cut;
    QString widget; // objectName, else the class
    QString text;
    int need = 0; // width (Cut, Outside, Screen, Overlap), code point (Glyph)
    int have = 0;
    int needH = 0; // height, where the height is what does not fit
    int haveH = 0;
    QString other = {}; // Overlap: the text it runs into; Covered: the widget over it
};

struct TReport {
    int texts = 0; // texts looked at
    std::vector<TFinding> findings;
};

// What the running test case drew into pictures (images and pixmaps it shows) since the last
// time it was asked: texts over a picture's edge or clip, texts run together. The test programs
// read them as drawn (picture_texts.cpp); each is given once and then forgotten.
std::vector<TFinding> TakePictureFindings();

namespace detail {

// The face that draws c in font, as the text layout picks it (the font's families, then the
// machine's fallbacks), by the name RecordFace gives it; empty where none has it (it shows as an
// empty box).
inline QString FaceOf(const QFont& font, char32_t c) {
    static QMutex lock;
    static QHash<QString, QString> known; // font key and code point: the face
    const QString key = font.key() + u'|' + QString::number(uint(c));
    {
        const QMutexLocker hold(&lock);
        const auto it = known.constFind(key);
        if (it != known.constEnd())
            return *it;
    }
    QTextLayout layout(QString::fromUcs4(&c, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QString face;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        if (!glyphs.isEmpty() && !glyphs.contains(0))
            face = RecordFace(run.rawFont());
    }
    const QMutexLocker hold(&lock);
    known.insert(key, face);
    return face;
}

// The first character of text that no face the install names draws in that font (it shows as
// an empty box, or in a face of the test machine another machine lacks), else 0.
inline char32_t MissingGlyph(const QFont& font, const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x20 || QChar::isSpace(c) || c == 0xFFFC || c == 0x2029 || c == 0x2028)
            continue;
        if (!HBX_ProgramFaces().contains(FaceOf(font, c)))
            return c;
    }
    return 0;
}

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

// What a scroll area's viewport (its rect) leaves to be seen: in a direction the area scrolls,
// what it hides is a scroll away; in one it cannot, what it hides is lost.
inline QRect Reach(const QAbstractScrollArea& area, QRect r) {
    constexpr int kFar = 1 << 24;
    if (area.horizontalScrollBar()->maximum() > 0)
        r.setCoords(-kFar, r.top(), kFar, r.bottom());
    if (area.verticalScrollBar()->maximum() > 0)
        r.setCoords(r.left(), -kFar, r.right(), kFar);
    return r;
}

// The rect (a viewport's) beyond which what an area draws is a scroll away: its edges across the
// directions the area scrolls; no edge in one it cannot.
inline QRect Scrolled(const QAbstractScrollArea& area, QRect r) {
    constexpr int kFar = 1 << 24;
    if (area.horizontalScrollBar()->maximum() <= 0)
        r.setCoords(-kFar, r.top(), kFar, r.bottom());
    if (area.verticalScrollBar()->maximum() <= 0)
        r.setCoords(r.left(), -kFar, r.right(), kFar);
    return r;
}

// The part of w (in its own coordinates) its ancestors up to root leave shown. A scroll area's
// viewport cuts only where the area cannot scroll; beyond it the area's own parents cut.
inline QRect ShownRect(const QWidget& w, const QWidget& root) {
    QRect r = w.rect();
    QPoint off(0, 0); // w's origin in the current ancestor's coordinates
    const QWidget* c = &w;
    while (c != &root && !c->isWindow()) {
        off += c->pos();
        const QWidget* p = c->parentWidget();
        if (!p)
            break;
        auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
        if (area && area->viewport() == p) {
            r &= Reach(*area, p->rect()).translated(-off);
            break;
        }
        r &= p->rect().translated(-off);
        c = p;
    }
    return r;
}

// A date, a time, a number, a percentage or a duration, its units short words ("12 szt.",
// "3.5 h", "19D 23:44:00", "2 h 30 min", "4 320.00 kWh"): what a person must read whole. A name
// or a comment is no value.
inline bool IsValueText(const QString& text) {
    bool digit = false;
    int word = 0; // letters of the word going on
    for (const QChar c : text) {
        if (c.isLetter()) {
            if (++word > 3)
                return false;
            continue;
        }
        word = 0;
        if (c.isDigit())
            digit = true;
        else if (!c.isSpace() && !QStringView(u"-+.,:/%()[]").contains(c))
            return false;
    }
    return digit;
}

// How far two colours are apart: the largest difference of their channels.
inline int ColourDistance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}
// A text this close to the colour under it is not seen.
inline constexpr int kUnseen = 24;

struct TCheck {
    const QWidget& root;
    TReport& out;

    void Glyphs(const QWidget& w, const QFont& font, const QString& text) {
        if (const char32_t c = MissingGlyph(font, text))
            out.findings.push_back({TFault::Glyph, WidgetName(w), text, int(c), 0, 0, 0});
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
        Entry(b, text);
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

    // The layout that holds w itself, under lay; null for none.
    static QLayout* Holder(QLayout* lay, const QWidget& w) {
        if (!lay)
            return nullptr;
        if (lay->indexOf(&w) >= 0)
            return lay;
        for (int i = 0; i < lay->count(); ++i)
            if (QLayout* h = Holder(lay->itemAt(i)->layout(), w))
                return h;
        return nullptr;
    }
    static QLayout* Holder(const QWidget& w) {
        return w.parentWidget() ? Holder(w.parentWidget()->layout(), w) : nullptr;
    }

    // A field a person reads or fills: an edit, a list, a combo or spin box.
    static bool IsField(const QWidget& w) {
        return qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QComboBox*>(&w) ||
               qobject_cast<const QAbstractSpinBox*>(&w) ||
               (qobject_cast<const QAbstractScrollArea*>(&w) && !qobject_cast<const QLabel*>(&w));
    }
    // Whether an item of a layout shows nothing: a widget or the widgets of a layout all hidden
    // (true for a field), and at least one field among them.
    static bool HiddenField(QLayoutItem* item) {
        if (QWidget* w = item->widget())
            return w->isHidden() && IsField(*w);
        QLayout* lay = item->layout();
        if (!lay || lay->count() == 0)
            return false;
        bool field = false;
        for (int i = 0; i < lay->count(); ++i) {
            QLayoutItem* in = lay->itemAt(i);
            if (in->spacerItem())
                continue;
            QWidget* w = in->widget();
            if (!w || !w->isHidden())
                return false;
            field = field || IsField(*w);
        }
        return field;
    }

    static bool Heading(const QLabel& l) {
        const QFont f = l.font();
        const QFont p = l.parentWidget() ? l.parentWidget()->font() : QApplication::font();
        return f.weight() > p.weight() || f.pointSizeF() > p.pointSizeF() ||
               f.pixelSize() > p.pixelSize();
    }

    // A caption shown while the field or table it names is hidden: its buddy, its row's field in
    // a form, else, for a heading (bolder or larger than its parent's text), the list after it
    // in its box layout. A label of plain weight over a hidden list says something in its place.
    void Alone(const QLabel& l, const QString& text) {
        bool alone = l.buddy() && l.buddy()->isHidden();
        QLayout* h = Holder(l);
        if (auto* form = qobject_cast<QFormLayout*>(h)) {
            int row = -1;
            QFormLayout::ItemRole role{};
            form->getWidgetPosition(const_cast<QLabel*>(&l), &row, &role);
            if (row >= 0 && role == QFormLayout::LabelRole)
                if (QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole))
                    alone = alone || HiddenField(field);
        } else if (auto* box = qobject_cast<QBoxLayout*>(h); box && Heading(l)) {
            for (int i = box->indexOf(&l) + 1; i < box->count(); ++i) {
                QLayoutItem* next = box->itemAt(i);
                if (next->spacerItem())
                    continue;
                auto* list = qobject_cast<const QAbstractItemView*>(next->widget());
                alone = alone || (list && list->isHidden());
                break;
            }
        }
        if (alone)
            out.findings.push_back({TFault::Alone, WidgetName(l), text, 0, 0, 0, 0});
    }

    // An entry of a menu (a button in a column of buttons) without a picture where another entry
    // shows one: its caption starts at the edge, out of line with the others.
    void Entry(const QPushButton& b, const QString& text) {
        auto* box = qobject_cast<QBoxLayout*>(Holder(b));
        if (!b.icon().isNull() || text.isEmpty() || !box ||
            (box->direction() != QBoxLayout::TopToBottom &&
             box->direction() != QBoxLayout::BottomToTop))
            return;
        for (int i = 0; i < box->count(); ++i) {
            auto* other = qobject_cast<QPushButton*>(box->itemAt(i)->widget());
            if (other && other != &b && !other->isHidden() && !other->icon().isNull()) {
                out.findings.push_back(
                    {TFault::NoPicture, WidgetName(b), text, 0, 0, 0, 0, other->text()});
                return;
            }
        }
    }

    void Label(const QLabel& l) {
        QString text = l.text();
        // A picture shown at its own size is cut where the label is smaller.
        const QPixmap pic = l.pixmap();
        if (!pic.isNull() && !l.hasScaledContents()) {
            const QSize need = pic.deviceIndependentSize().toSize();
            const QRect cr = l.contentsRect();
            if (need.width() > cr.width() + kSlack || need.height() > cr.height() + kSlack)
                out.findings.push_back({TFault::Cut, WidgetName(l), QString(), need.width(),
                                        cr.width(), need.height(), cr.height()});
        }
        if (text.isEmpty())
            return;
        Alone(l, text);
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

    // The widgets measured by their own rects above; what the others draw is read as drawn.
    static bool Measured(const QWidget& w) {
        return qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QLabel*>(&w) ||
               qobject_cast<const QGroupBox*>(&w) || qobject_cast<const QHeaderView*>(&w);
    }

    // What a cell of a view shows, and whether its column holds values a person must read
    // whole whatever their text (the list grids' dates and lookup states).
    static QString CellText(const QAbstractItemView& v, const QModelIndex& i) {
        QString text;
        if (v.metaObject()->indexOfMethod("ShownText(QModelIndex)") >= 0 &&
            QMetaObject::invokeMethod(const_cast<QAbstractItemView*>(&v), "ShownText",
                                      Qt::DirectConnection, Q_RETURN_ARG(QString, text),
                                      Q_ARG(QModelIndex, i)))
            return text;
        return i.data(Qt::DisplayRole).toString();
    }
    static bool ShowsValues(const QAbstractItemView& v, int column) {
        bool values = false;
        return v.metaObject()->indexOfMethod("ShowsValues(int)") >= 0 &&
               QMetaObject::invokeMethod(const_cast<QAbstractItemView*>(&v), "ShowsValues",
                                         Qt::DirectConnection, Q_RETURN_ARG(bool, values),
                                         Q_ARG(int, column)) &&
               values;
    }

    static QRect Outer(const QRectF& r) { return r.toAlignedRect(); }

    // The scroll area whose viewport w is, else null.
    static const QAbstractScrollArea* AreaOf(const QWidget& w) {
        auto* area = qobject_cast<const QAbstractScrollArea*>(w.parentWidget());
        return area && area->viewport() == &w ? area : nullptr;
    }
    // A widget by its name, a scroll area's viewport by its area's.
    static QString OwnerName(const QWidget& w) {
        const QAbstractScrollArea* area = AreaOf(w);
        return WidgetName(area ? *area : w);
    }

    // A text another widget draws over (a label half under a grid) is hidden where it is
    // covered. What a scroll area's viewport shows under its own strips (fixed rows over
    // scrolled ones) is a scroll away.
    void Covered(const TDrawing& d) {
        constexpr int kCell = 128;
        std::map<std::pair<int, int>, std::vector<size_t>> at; // cell of the picture: covers
        for (size_t c = 0; c < d.covers.size(); ++c) {
            const QRect a = Outer(d.covers[c].area);
            for (int y = a.top() / kCell; y <= a.bottom() / kCell; ++y)
                for (int x = a.left() / kCell; x <= a.right() / kCell; ++x)
                    at[{x, y}].push_back(c);
        }
        for (size_t i = 0; i < d.texts.size(); ++i) {
            const TDrawnText& t = d.texts[i];
            const QWidget* painted = t.widget.data();
            if (!painted || t.shown.isEmpty())
                continue;
            const bool viewport = AreaOf(*painted) != nullptr;
            const QRect s = Outer(t.shown);
            const TDrawnCover* over = nullptr;
            for (int y = s.top() / kCell; y <= s.bottom() / kCell && !over; ++y)
                for (int x = s.left() / kCell; x <= s.right() / kCell && !over; ++x) {
                    const auto cell = at.find({x, y});
                    if (cell == at.end())
                        continue;
                    for (const size_t c : cell->second) {
                        const TDrawnCover& cv = d.covers[c];
                        const QWidget* by = cv.widget.data();
                        if (cv.after <= i || !by || by == painted ||
                            (viewport && painted->isAncestorOf(by)))
                            continue;
                        const QRectF both = t.shown & cv.area;
                        if (both.width() > kSlack && both.height() > kSlack) {
                            over = &cv;
                            break;
                        }
                    }
                }
            if (over) {
                const QRectF both = t.shown & over->area;
                out.findings.push_back({TFault::Covered, OwnerName(*painted), t.text,
                                        int(both.width()), 0, int(both.height()), 0,
                                        OwnerName(*over->widget)});
            }
        }
    }

    // Texts of two widgets that stand over each other (a label laid over another's text) run
    // together as texts of one widget do.
    void Apart(const TDrawing& d) {
        constexpr int kCell = 128;
        std::map<std::pair<int, int>, std::vector<size_t>> at; // cell of the picture: texts
        for (size_t i = 0; i < d.texts.size(); ++i) {
            if (!d.texts[i].widget || d.texts[i].shown.isEmpty())
                continue;
            const QRect a = Outer(d.texts[i].shown);
            for (int y = a.top() / kCell; y <= a.bottom() / kCell; ++y)
                for (int x = a.left() / kCell; x <= a.right() / kCell; ++x)
                    at[{x, y}].push_back(i);
        }
        std::set<std::pair<size_t, size_t>> found;
        for (const auto& [cell, in] : at)
            for (size_t a = 0; a < in.size(); ++a)
                for (size_t b = a + 1; b < in.size(); ++b) {
                    const TDrawnText& t = d.texts[in[a]];
                    const TDrawnText& u = d.texts[in[b]];
                    if (t.widget == u.widget || found.count({in[a], in[b]}))
                        continue;
                    const QRectF both = t.shown & u.shown;
                    if (both.width() <= kSlack || both.height() <= kSlack)
                        continue;
                    found.insert({in[a], in[b]});
                    out.findings.push_back({TFault::Overlap, OwnerName(*t.widget), t.text,
                                            int(both.width()), 0, int(both.height()), 0, u.text});
                }
    }

    // A text drawn in the colour of what is under it (white on the white page): the last fill
    // of one colour under its middle drawn before it, else the window's own background.
    void Seen(const TDrawing& d) {
        const QColor page = root.palette().color(root.backgroundRole());
        for (size_t i = 0; i < d.texts.size(); ++i) {
            const TDrawnText& t = d.texts[i];
            if (!t.widget || t.shown.isEmpty() || t.colour.alpha() < 128)
                continue;
            const QPointF mid = t.shown.center();
            QColor under = page;
            for (const TDrawnCover& c : d.covers) {
                if (c.after > i)
                    break;
                if (c.area.contains(mid))
                    under = c.colour; // invalid under a picture: not known
            }
            if (under.isValid() && ColourDistance(t.colour, under) < kUnseen)
                out.findings.push_back(
                    {TFault::Unseen, OwnerName(*t.widget), t.text, 0, 0, 0, 0, under.name()});
        }
    }

    // The lines of one cell, in the order drawn: a line ending in a digit and the next one
    // starting with one, where the cell's text has a blank between them, break a number's groups
    // ("24" over "000").
    void Joined(const std::vector<std::pair<QString, const TDrawnText*>>& cells) {
        for (size_t i = 0; i + 1 < cells.size(); ++i) {
            const auto& [cell, a] = cells[i];
            const auto& [next, b] = cells[i + 1];
            if (cell.isEmpty() || cell != next || a->text.isEmpty() || b->text.isEmpty() ||
                b->ink.top() < a->ink.bottom() - kSlack)
                continue;
            // The last word of the line a number's first group (digits, a sign), the next line's
            // first a group of three digits; a date or a time goes on at its blank.
            static const QRegularExpression first(QStringLiteral("(^|\\s)[-+]?\\d{1,3}$"));
            static const QRegularExpression group(QStringLiteral("^\\d{3}([\\s.,%\\])]|$)"));
            const QString ends = a->text.trimmed(), starts = b->text.trimmed();
            if (!first.match(ends).hasMatch() || !group.match(starts).hasMatch())
                continue;
            out.findings.push_back(
                {TFault::Broken, cell, ends + u'\n' + starts, 0, 0, 0, 0, QString()});
        }
    }

    // Whether a cell is in a list's fixed rows or columns: its titles and the rows' names it is
    // read by.
    static bool Fixed(const QAbstractItemView& v, const QModelIndex& at) {
        for (QObject* o : v.children())
            if (auto* f = dynamic_cast<const THBX_FrozenCells*>(o))
                return at.row() < f->Rows() || at.column() < f->Columns();
        return false;
    }

    // Whether the text shown before an ellipsis in a cell is one of its column's fixed set (a
    // state, a lookup's text, the same in another row) or starts another text of the column
    // too, so what is shown cannot be told apart.
    static bool OfAFixedSet(const QAbstractItemView& v, const QModelIndex& at, const QString& full,
                            const QString& shown) {
        const QAbstractItemModel* m = v.model();
        const int rows = std::min(m->rowCount(at.parent()), 2000);
        for (int r = 0; r < rows; ++r) {
            if (r == at.row())
                continue;
            const QString other = CellText(v, m->index(r, at.column(), at.parent()));
            if (other == full || (!shown.isEmpty() && other.startsWith(shown)))
                return true;
        }
        return false;
    }

    // The texts the widgets draw themselves: list cells, drawn panels, combo box, edit and tab
    // texts. A text is cut where its ink stands over the clip it is drawn in, the widget's
    // shown part or its cell (what a viewport scrolls away is not cut), and where a value (a
    // date, time, number, percentage, a duration, a state or lookup value of its column, a
    // list's fixed rows and columns, a tab title) ends with an ellipsis that is not its own; a
    // name or a comment may. Two texts of one widget whose ink overlaps run together.
    void Drawn(QWidget& w) {
        const TDrawing drawing = Drawing(w);
        const std::vector<TDrawnText>& texts = drawing.texts;
        Covered(drawing);
        Apart(drawing);
        Seen(drawing);
        std::vector<std::pair<QString, const TDrawnText*>> cells; // the cell each text is in
        std::vector<QRectF> seen(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            const TDrawnText& d = texts[i];
            QWidget* painted = d.widget.data();
            if (!painted)
                continue;
            const QAbstractScrollArea* area = AreaOf(*painted);
            const bool viewport = area != nullptr;
            const QWidget& owner = viewport ? static_cast<const QWidget&>(*area) : *painted;
            if (Measured(owner))
                continue;
            QRectF ink = d.ink;
            QRectF room = viewport ? QRectF(painted->rect()) : QRectF(ShownRect(*painted, root));
            if (viewport) {
                if ((ink & QRectF(painted->rect())).isEmpty())
                    continue; // a scroll away
                // What the area cannot scroll to is cut.
                ink &= QRectF(Scrolled(*area, painted->rect()));
                room &= QRectF(ShownRect(*area, root)).translated(-QPointF(painted->pos()));
            }
            if (!d.clip.isNull()) {
                // A text its painter's clip hides whole is not shown (the other half of a
                // progress bar's text, drawn twice in two clips).
                if ((ink & d.clip).isEmpty())
                    continue;
                room &= d.clip;
            }
            QString full = d.text;
            QString name = WidgetName(owner);
            bool value = true; // an ellipsis of its own is a cut
            bool known = true; // full is the whole text
            bool cutIsFault = true;
            const qsizetype cut = d.text.indexOf(QChar(0x2026));
            auto* view = qobject_cast<const QAbstractItemView*>(area);
            // A list's fixed rows and columns, drawn over its viewport by a strip of the list:
            // the titles and the rows' names the list is read by.
            auto* strip = qobject_cast<const QAbstractItemView*>(painted->parentWidget());
            if (!viewport && strip && strip->model() &&
                !qobject_cast<const QAbstractScrollArea*>(painted) &&
                !qobject_cast<const QHeaderView*>(painted) &&
                !qobject_cast<const QScrollBar*>(painted)) {
                const QPoint at =
                    painted->mapTo(strip, d.ink.center().toPoint()) - strip->viewport()->pos();
                const QModelIndex fixed = strip->indexAt(at);
                if (fixed.isValid()) {
                    full = CellText(*strip, fixed);
                    name = WidgetName(*strip) +
                           QStringLiteral("[%1,%2]").arg(fixed.row()).arg(fixed.column());
                    cells.emplace_back(name, &d);
                }
            } else if (view && view->model()) {
                // The cell the text is drawn in: the one its clip is (the styles clip a cell's
                // text to the cell), else the one under its middle.
                const QPointF mid = d.clip.isNull() || d.clip.contains(painted->rect())
                                        ? d.ink.center()
                                        : d.clip.center();
                const QModelIndex at = view->indexAt(mid.toPoint());
                if (at.isValid()) {
                    room &= QRectF(view->visualRect(at));
                    full = CellText(*view, at);
                    value = IsValueText(full) || ShowsValues(*view, at.column()) ||
                            Fixed(*view, at) ||
                            (cut >= 0 && !full.contains(QChar(0x2026)) &&
                             OfAFixedSet(*view, at, full, d.text.left(cut).trimmed()));
                    name += QStringLiteral("[%1,%2]").arg(at.row()).arg(at.column());
                    cells.emplace_back(name, &d);
                }
            } else if (auto* tabs = qobject_cast<const QTabBar*>(&owner)) {
                const int t = tabs->tabAt(d.ink.center().toPoint());
                if (t >= 0) {
                    full = StripMnemonic(tabs->tabText(t));
                    name += QStringLiteral("[%1]").arg(t);
                }
            } else if (auto* edit = qobject_cast<const QLineEdit*>(&owner)) {
                // An edit scrolls what a person types; a value it shows is to be read whole.
                full = edit->displayText();
                value = cutIsFault = IsValueText(full);
            } else {
                // A drawn panel's text, whose whole text is not known: a value's ellipsis is
                // not its own.
                value = cut < 0 || IsValueText(d.text.left(cut));
                known = false;
            }
            ++out.texts;
            Glyphs(owner, d.font, d.text);
            seen[i] = ink & room;
            const bool ellipsis = cut >= 0 && (known ? !full.contains(QChar(0x2026))
                                                     : d.text.trimmed().endsWith(QChar(0x2026)));
            const bool over = ink.left() < room.left() - kSlack / 2.0 - 0.5 ||
                              ink.right() > room.right() + kSlack / 2.0 + 0.5 ||
                              ink.top() < room.top() - kSlack / 2.0 - 0.5 ||
                              ink.bottom() > room.bottom() + kSlack / 2.0 + 0.5;
            if (ellipsis && value && !known) {
                out.findings.push_back({TFault::Elided, name, d.text, 0, 0, 0, 0});
            } else if ((over && cutIsFault) || (ellipsis && value)) {
                // What the text needs of its rect: its whole width (an ellipsis), else the rect
                // and the ink standing over it.
                const QFontMetrics fm(d.font);
                const QRect spans = Outer(room | d.ink);
                const int need = ellipsis ? fm.horizontalAdvance(full) : spans.width();
                out.findings.push_back(
                    {TFault::Cut, name, ellipsis ? full : d.text, need, Outer(room).width(),
                     ellipsis ? Outer(d.ink).height() : spans.height(), Outer(room).height()});
            }
        }
        Joined(cells);
        for (size_t i = 0; i < texts.size(); ++i) {
            if (seen[i].isEmpty())
                continue;
            for (size_t j = i + 1; j < texts.size(); ++j) {
                if (seen[j].isEmpty() || texts[j].widget.data() != texts[i].widget.data())
                    continue;
                const QRectF both = seen[i] & seen[j];
                if (both.width() <= kSlack || both.height() <= kSlack)
                    continue;
                // The same text drawn again in its place (a shadow, a bold stroke).
                if (texts[i].text == texts[j].text &&
                    (texts[i].ink.center() - texts[j].ink.center()).manhattanLength() < 2)
                    continue;
                out.findings.push_back({TFault::Overlap, WidgetName(*texts[i].widget),
                                        texts[i].text, int(both.width()), 0, int(both.height()), 0,
                                        texts[j].text});
            }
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
    c.Drawn(const_cast<QWidget&>(w));
    for (TFinding& f : TakePictureFindings())
        r.findings.push_back(std::move(f));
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
        return QStringLiteral("%1: %2 \"%3\": U+%4 is in none of the faces the install names")
            .arg(window, f.widget, f.text)
            .arg(QString::number(f.need, 16).toUpper().rightJustified(4, u'0'));
    case TFault::Outside:
        return QStringLiteral("%1: %2 \"%3\" is %4 x %5 px, its parents show %6 x %7 of it")
            .arg(window, f.widget, f.text)
            .arg(f.need)
            .arg(f.needH)
            .arg(f.have)
            .arg(f.haveH);
    case TFault::Overlap:
        return QStringLiteral("%1: %2 \"%3\" runs into \"%4\" (%5 x %6 px of their ink overlap)")
            .arg(window, f.widget, f.text, f.other)
            .arg(f.need)
            .arg(f.needH);
    case TFault::Covered:
        return QStringLiteral("%1: %2 \"%3\" is under %4 (%5 x %6 px of its ink)")
            .arg(window, f.widget, f.text, f.other)
            .arg(f.need)
            .arg(f.needH);
    case TFault::Elided:
        return QStringLiteral("%1: %2 \"%3\" ends in an ellipsis: a value is read whole")
            .arg(window, f.widget, f.text);
    case TFault::Unseen:
        return QStringLiteral("%1: %2 \"%3\" is drawn in the colour under it (%4)")
            .arg(window, f.widget, f.text, f.other);
    case TFault::Broken:
        return QStringLiteral("%1: %2 breaks a number's groups over two lines: \"%3\"")
            .arg(window, f.widget, QString(f.text).replace(u'\n', QStringLiteral(" | ")));
    case TFault::Alone:
        return QStringLiteral("%1: %2 \"%3\" is shown without the field it names")
            .arg(window, f.widget, f.text);
    case TFault::NoPicture:
        return QStringLiteral("%1: menu entry %2 \"%3\" shows no picture where \"%4\" shows one")
            .arg(window, f.widget, f.text, f.other);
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

// The check of a picture saved without its window (a page, a chart a class draws): what was
// drawn into pictures since the last check, a failure for each fault.
inline void CheckPictures(const QString& window) {
    for (const TFinding& f : TakePictureFindings())
        ADD_FAILURE() << Describe(window, f).toStdString();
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
