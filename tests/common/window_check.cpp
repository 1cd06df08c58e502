// The rules of the window check (window_check.h), one beside the other: the window within the
// screen; on each shown widget measured by its own rects, its caption cut, a value the code
// shortened, a button cut by its parents, a character no face draws, a caption without its
// field, a menu entry without its picture, a picture its label cuts, a text field lower than its
// letters, and the lines of a text document, the rows of a list or table and the lines of a
// plain-text box its viewport hides where it cannot scroll; on the texts the window draws as read
// while it paints, a text or value cut (a field's too), a value's ellipsis, texts run together,
// a text under another widget or in the colour under it and a number's groups broken over two
// lines.

#include "window_check.h"

#include "drawn_faces.h"
#include "drawn_texts.h"
#include "hbx_program_face.h"
#include "thbx_frozencells.h"

#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QRegularExpression>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFontMetrics>
#include <QtGui/QGlyphRun>
#include <QtGui/QPixmap>
#include <QtGui/QTextBlock>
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
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace wcheck {

namespace detail {

QString FaceOf(const QFont& font, char32_t c) {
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

char32_t MissingGlyph(const QFont& font, const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x20 || QChar::isSpace(c) || c == 0xFFFC || c == 0x2029 || c == 0x2028)
            continue;
        if (!HBX_ProgramFaces().contains(FaceOf(font, c)))
            return c;
    }
    return 0;
}

bool IsValueText(const QString& text) {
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

} // namespace detail

namespace {

using detail::ColourDistance;
using detail::IsValueText;
using detail::kUnseen;
using detail::MissingGlyph;

constexpr QChar kEllipsis(0x2026);

// ---- where a widget stands and what shows of it

QString WidgetName(const QWidget& w) {
    return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className())
                                    : w.objectName();
}

// "&File" as it is drawn: "File"; "&&" is one "&".
QString StripMnemonic(QString t) {
    t.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    t.remove(u'&');
    t.replace(QChar(0xE000), u'&');
    return t;
}

QRect Outer(const QRectF& r) {
    return r.toAlignedRect();
}

// Whether a person can scroll the area along o to what its viewport hides there: by its scroll
// bar, else (a bar always off) by the keys of an area that takes the focus (a list follows its
// current cell). A wheel over an area that shows no bar is no way to what it hides: nothing
// tells that there is more (a rich label cut at its viewport's edge).
bool Scrolls(const QAbstractScrollArea& area, Qt::Orientation o) {
    const bool across = o == Qt::Horizontal;
    const QScrollBar* bar = across ? area.horizontalScrollBar() : area.verticalScrollBar();
    if (bar->maximum() <= 0)
        return false;
    const Qt::ScrollBarPolicy policy =
        across ? area.horizontalScrollBarPolicy() : area.verticalScrollBarPolicy();
    return policy != Qt::ScrollBarAlwaysOff ||
           (area.isEnabled() && (area.focusPolicy() & Qt::TabFocus) != 0);
}

// What a scroll area's viewport (its rect) leaves to be seen: in a direction the area scrolls,
// what it hides is a scroll away; in one it cannot, what it hides is lost.
QRect Reach(const QAbstractScrollArea& area, QRect r) {
    constexpr int kFar = 1 << 24;
    if (Scrolls(area, Qt::Horizontal))
        r.setCoords(-kFar, r.top(), kFar, r.bottom());
    if (Scrolls(area, Qt::Vertical))
        r.setCoords(r.left(), -kFar, r.right(), kFar);
    return r;
}

// The rect (a viewport's) beyond which what an area draws is a scroll away: its edges across the
// directions the area scrolls; no edge in one it cannot.
QRect Scrolled(const QAbstractScrollArea& area, QRect r) {
    constexpr int kFar = 1 << 24;
    if (!Scrolls(area, Qt::Horizontal))
        r.setCoords(-kFar, r.top(), kFar, r.bottom());
    if (!Scrolls(area, Qt::Vertical))
        r.setCoords(r.left(), -kFar, r.right(), kFar);
    return r;
}

// The scroll area whose viewport w is, else null.
const QAbstractScrollArea* AreaOf(const QWidget& w) {
    auto* area = qobject_cast<const QAbstractScrollArea*>(w.parentWidget());
    return area && area->viewport() == &w ? area : nullptr;
}

// A widget by its name, a scroll area's viewport by its area's.
QString OwnerName(const QWidget& w) {
    const QAbstractScrollArea* area = AreaOf(w);
    return WidgetName(area ? *area : w);
}

// The part of w (in its own coordinates) its ancestors up to root leave shown. A scroll area's
// viewport cuts only where the area cannot scroll; beyond it the area's own parents cut.
QRect ShownRect(const QWidget& w, const QWidget& root) {
    QRect r = w.rect();
    QPoint off(0, 0); // w's origin in the current ancestor's coordinates
    const QWidget* c = &w;
    while (c != &root && !c->isWindow()) {
        off += c->pos();
        const QWidget* p = c->parentWidget();
        if (!p)
            break;
        if (const QAbstractScrollArea* area = AreaOf(*p)) {
            r &= Reach(*area, p->rect()).translated(-off);
            break;
        }
        r &= p->rect().translated(-off);
        c = p;
    }
    return r;
}

// What lines of plain text need of the rect they are drawn in: the widest line's ink (what a
// person sees; a letter's side bearing may stand over the rect's edge), measured from where
// the alignment starts the line, and the lines' height (one line: its ink).
QSize Need(const QFontMetrics& fm, const QString& text, Qt::Alignment align) {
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

// The layout that holds w itself, under lay; null for none.
QLayout* Holder(QLayout* lay, const QWidget& w) {
    if (!lay)
        return nullptr;
    if (lay->indexOf(&w) >= 0)
        return lay;
    for (int i = 0; i < lay->count(); ++i)
        if (QLayout* h = Holder(lay->itemAt(i)->layout(), w))
            return h;
    return nullptr;
}
QLayout* Holder(const QWidget& w) {
    return w.parentWidget() ? Holder(w.parentWidget()->layout(), w) : nullptr;
}

// ---- what the check has found so far

struct TCheck {
    const QWidget& root;
    TReport& out;
};

// ---- rules on a widget's own measures

// A window larger than the screen (its least size counts: it cannot be made smaller).
void OnScreen(TCheck& c, const QWidget& w) {
    if (!w.isWindow())
        return;
    const QSize s = w.frameGeometry().size().expandedTo(w.minimumSize());
    if (s.width() > kScreenWidth || s.height() > kScreenHeight)
        c.out.findings.push_back({TFault::Screen, WidgetName(w), QString(), s.width(), kScreenWidth,
                                  s.height(), kScreenHeight});
}

// A character of the text no face the install names draws.
void Glyphs(TCheck& c, const QWidget& w, const QFont& font, const QString& text) {
    if (const char32_t g = MissingGlyph(font, text))
        c.out.findings.push_back({TFault::Glyph, WidgetName(w), text, int(g), 0, 0, 0});
}

// A value whose own text ends in an ellipsis: the code shortened it ("1 234 5…"), and what
// is left of it reads as another value.
bool ShortenedValue(const QString& text) {
    const QString t = text.trimmed();
    return t.endsWith(kEllipsis) && IsValueText(t.left(t.indexOf(kEllipsis)));
}

// One text drawn in the rect `have` (widget coordinates), `need` wide and `needH` high: what
// the parents cut off narrows the rect it has. A value the code shortened is no value whole,
// whatever room it has.
void Fit(TCheck& c, const QWidget& w, const QFont& font, const QString& text, QRect have, int need,
         int needH) {
    ++c.out.texts;
    Glyphs(c, w, font, text);
    if (ShortenedValue(text))
        c.out.findings.push_back({TFault::Elided, WidgetName(w), text, 0, 0, 0, 0});
    const QRect avail = have.intersected(ShownRect(w, c.root));
    const int haveW = avail.width();
    const int haveH = avail.height();
    if (need > haveW + kSlack || needH > haveH + kSlack)
        c.out.findings.push_back(
            {TFault::Cut, WidgetName(w), text, need, std::max(haveW, 0), needH, haveH});
}

// A button stands whole in its parents: a frame cut by a parent's edge is a button cut.
void Whole(TCheck& c, const QWidget& b, const QString& text) {
    const QRect shown = ShownRect(b, c.root);
    if (shown.width() + kSlack < b.width() || shown.height() + kSlack < b.height())
        c.out.findings.push_back({TFault::Outside, WidgetName(b), text, b.width(), shown.width(),
                                  b.height(), shown.height()});
}

// An entry of a menu (a button in a column of buttons) without a picture where another entry
// shows one: its caption starts at the edge, out of line with the others.
void WithPicture(TCheck& c, const QPushButton& b, const QString& text) {
    auto* box = qobject_cast<QBoxLayout*>(Holder(b));
    if (!b.icon().isNull() || text.isEmpty() || !box ||
        (box->direction() != QBoxLayout::TopToBottom &&
         box->direction() != QBoxLayout::BottomToTop))
        return;
    for (int i = 0; i < box->count(); ++i) {
        auto* other = qobject_cast<QPushButton*>(box->itemAt(i)->widget());
        if (other && other != &b && !other->isHidden() && !other->icon().isNull()) {
            c.out.findings.push_back(
                {TFault::NoPicture, WidgetName(b), text, 0, 0, 0, 0, other->text()});
            return;
        }
    }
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
struct LineAccess : QLineEdit {
    using QLineEdit::initStyleOption;
};
struct ComboAccess : QComboBox {
    using QComboBox::initStyleOption;
};

// A push button's caption (and its picture) within the button's contents, less a menu's arrow.
void ButtonCaption(TCheck& c, const QPushButton& b, const QString& text) {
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
    Fit(c, b, b.font(), text, have, need.width(), need.height());
}

// A check box's or radio button's caption beside its indicator.
template <class Access, class W>
void IndicatorCaption(TCheck& c, const W& b, QStyle::SubElement contents) {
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
    Fit(c, b, b.font(), text, have, need.width(), need.height());
}

// A tool button's caption beside or under its picture, within its frame.
void ToolCaption(TCheck& c, const QToolButton& b, const QString& text) {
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
    QRect have = b.style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButton, &b);
    const int fw = b.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &b);
    have.adjust(fw, fw, -fw, -fw);
    Fit(c, b, b.font(), text, have, need.width(), need.height());
}

// A group box's title ends within the box.
void GroupTitle(TCheck& c, const QGroupBox& g) {
    const QString text = StripMnemonic(g.title());
    if (text.isEmpty())
        return;
    QStyleOptionGroupBox opt;
    (g.*(&GroupAccess::initStyleOption))(&opt);
    const QRect label =
        g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &g);
    const QFontMetrics fm(g.font());
    const int need = label.left() + Need(fm, text, Qt::AlignLeft).width();
    const QRect have(0, label.top(), g.width(), std::max(label.height(), fm.ascent()));
    Fit(c, g, g.font(), text, have, need, fm.ascent());
}

// A text field (an edit, a spin box's, a combo box's own) at least as high as the letters its
// font draws, the tallest capital to the lowest tail: a lower field cuts every text a person
// reads or types there, whether it shows one yet or not.
void FieldHeight(TCheck& c, const QWidget& w, const QString& text, QRect room) {
    static const QString kLetters = QStringLiteral("ŻÓjgy0");
    const QFontMetrics fm(w.font());
    const int need = fm.tightBoundingRect(kLetters).height();
    const QRect avail = room.intersected(ShownRect(w, c.root));
    if (need > avail.height() + kSlack)
        c.out.findings.push_back({TFault::Cut, WidgetName(w), text, avail.width(),
                                  std::max(avail.width(), 0), need, std::max(avail.height(), 0)});
}
void EditHeight(TCheck& c, const QLineEdit& e) {
    QStyleOptionFrame opt;
    (e.*(&LineAccess::initStyleOption))(&opt);
    const QRect room =
        e.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &e) - e.textMargins();
    FieldHeight(c, e, e.displayText(), room);
}
void ComboHeight(TCheck& c, const QComboBox& b) {
    if (b.isEditable())
        return; // its edit is a field of its own
    QStyleOptionComboBox opt;
    (b.*(&ComboAccess::initStyleOption))(&opt);
    FieldHeight(
        c, b, b.currentText(),
        b.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &b));
}

// A field a person reads or fills: an edit, a list, a combo or spin box.
bool IsField(const QWidget& w) {
    return qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QComboBox*>(&w) ||
           qobject_cast<const QAbstractSpinBox*>(&w) ||
           (qobject_cast<const QAbstractScrollArea*>(&w) && !qobject_cast<const QLabel*>(&w));
}

// Whether an item of a layout shows nothing: a widget or the widgets of a layout all hidden
// (true for a field), and at least one field among them.
bool HiddenField(QLayoutItem* item) {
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

bool Heading(const QLabel& l) {
    const QFont f = l.font();
    const QFont p = l.parentWidget() ? l.parentWidget()->font() : QApplication::font();
    return f.weight() > p.weight() || f.pointSizeF() > p.pointSizeF() ||
           f.pixelSize() > p.pixelSize();
}

// A caption shown while the field or table it names is hidden: its buddy, its row's field in
// a form, else, for a heading (bolder or larger than its parent's text), the list after it
// in its box layout. A label of plain weight over a hidden list says something in its place.
void Alone(TCheck& c, const QLabel& l) {
    if (l.text().isEmpty())
        return;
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
        c.out.findings.push_back({TFault::Alone, WidgetName(l), l.text(), 0, 0, 0, 0});
}

// A picture shown at its own size is cut where the label is smaller.
void LabelPicture(TCheck& c, const QLabel& l) {
    const QPixmap pic = l.pixmap();
    if (pic.isNull() || l.hasScaledContents())
        return;
    const QSize need = pic.deviceIndependentSize().toSize();
    const QRect cr = l.contentsRect();
    if (need.width() > cr.width() + kSlack || need.height() > cr.height() + kSlack)
        c.out.findings.push_back({TFault::Cut, WidgetName(l), QString(), need.width(), cr.width(),
                                  need.height(), cr.height()});
}

// A label's text, plain or rich, wrapped or not, within its contents less margin and indent.
void LabelText(TCheck& c, const QLabel& l) {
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
        Fit(c, l, l.font(), text, cr, needW, needH);
        return;
    }
    if (l.buddy())
        text = StripMnemonic(text);
    if (l.wordWrap()) {
        const QRect b = fm.boundingRect(QRect(0, 0, cr.width(), 1 << 20),
                                        int(l.alignment()) | Qt::TextWordWrap, text);
        Fit(c, l, l.font(), text, cr, b.width(),
            b.height() > fm.height() ? b.height() : Need(fm, text, l.alignment()).height());
        return;
    }
    const QSize need = Need(fm, text, l.alignment());
    Fit(c, l, l.font(), text, cr, need.width(), need.height());
}

// A header that draws some titles itself (the list grids' header: a title wider than its
// padded rect on the section less a pixel each side, or on two lines at its words) says
// which lines it draws in which rect; each line is measured there as drawn, and a title
// whose lines are not all of its words (an ellipsis) is cut. False where the style draws
// the title as its own label.
bool DrawnTitle(TCheck& c, const QHeaderView& h, int i, const QString& text, const QFont& font,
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
    ++c.out.texts;
    Glyphs(c, h, font, text);
    const QFontMetrics fm(font);
    QSize need = Need(fm, lines.join(u'\n'), align);
    if (lines.join(u' ').split(u' ', Qt::SkipEmptyParts) != text.split(u' ', Qt::SkipEmptyParts))
        need.setWidth(std::max(need.width(), fm.horizontalAdvance(text)));
    if (need.width() > have.width() + kSlack || need.height() > have.height() + kSlack)
        c.out.findings.push_back({TFault::Cut, WidgetName(h) + u'[' + QString::number(i) + u']',
                                  text, need.width(), have.width(), need.height(), have.height()});
    return true;
}

// Each shown section's title within its label rect. The section's own rect is the header's: a
// section scrolled out of its view is still as wide as it is.
void HeaderTitles(TCheck& c, const QHeaderView& h) {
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
        if (DrawnTitle(c, h, i, text, font, opt.textAlignment))
            continue;
        QRect have = h.style()->subElementRect(QStyle::SE_HeaderLabel, &opt, &h);
        if (!opt.icon.isNull())
            have.setLeft(have.left() + h.style()->pixelMetric(QStyle::PM_SmallIconSize, &opt, &h) +
                         2);
        const QFontMetrics fm(font);
        QSize need = Need(fm, text, opt.textAlignment);
        if (opt.textAlignment & Qt::TextWordWrap)
            need = fm.boundingRect(QRect(0, 0, have.width(), 1 << 20), int(opt.textAlignment), text)
                       .size();
        ++c.out.texts;
        Glyphs(c, h, font, text);
        if (need.width() > have.width() + kSlack || need.height() > have.height() + kSlack)
            c.out.findings.push_back({TFault::Cut, WidgetName(h) + u'[' + QString::number(i) + u']',
                                      text, need.width(), have.width(), need.height(),
                                      have.height()});
    }
}

// Whether r stands within room, `rim` pixels over its edges allowed.
bool Within(const QRectF& r, const QRectF& room, double rim) {
    return r.left() >= room.left() - rim && r.right() <= room.right() + rim &&
           r.top() >= room.top() - rim && r.bottom() <= room.bottom() + rim;
}

// A text document (a rich label, a memo) stands within what its viewport and the area's parents
// show of it, in the directions the area cannot scroll, margins and all: what it hides there
// is lost, a line cut through or one never drawn to be read as drawn, and a text without its
// margins touches the edge (a descender cut at a label's frame). What the area scrolls away is
// not cut. One finding names the lines an edge cuts (each by its box: what its letters and
// pictures take), with what the document needs of the viewport and what it has.
void DocumentLines(TCheck& c, const QTextEdit& e) {
    constexpr double kRim = kSlack / 2.0 + 0.5;
    const QWidget* port = e.viewport();
    const QRectF away(Scrolled(e, port->rect()));
    const QRectF room =
        QRectF(Reach(e, port->rect())) & QRectF(ShownRect(e, c.root).translated(-port->pos()));
    const QTextDocument* doc = e.document();
    // The document's origin in the viewport: it is scrolled by the bars' values.
    const QPointF origin(-e.horizontalScrollBar()->value(), -e.verticalScrollBar()->value());
    const QRectF whole = QRectF(origin, doc->documentLayout()->documentSize()) & away;
    if (whole.isEmpty() || Within(whole, room, kRim))
        return;
    QStringList over;  // lines over the edge by more than a letter's rim
    QStringList touch; // lines over it at all
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* tl = b.layout();
        if (!b.isVisible() || !tl)
            continue;
        const QPointF at = doc->documentLayout()->blockBoundingRect(b).topLeft() + origin;
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const QString text = b.text()
                                     .mid(line.textStart(), line.textLength())
                                     .replace(QChar(0xFFFC), u' ')
                                     .simplified();
            const QRectF r = line.naturalTextRect().translated(at) & away;
            if (text.isEmpty() || r.isEmpty())
                continue;
            if (!Within(r, room, kRim))
                over << text;
            else if (!Within(r, room, 0))
                touch << text;
        }
    }
    const QStringList cut = !over.isEmpty() ? over : touch;
    if (cut.isEmpty())
        return; // only its margins' blank beyond the edge
    const QRect need = Outer(whole | (QRectF(port->rect()) & room));
    const QRect have = Outer(QRectF(port->rect()) & room);
    c.out.findings.push_back({TFault::Cut, WidgetName(e), cut.join(u'\n'), need.width(),
                              std::max(have.width(), 0), need.height(),
                              std::max(have.height(), 0)});
}

// What a cell of a view shows.
QString CellText(const QAbstractItemView& v, const QModelIndex& i) {
    QString text;
    if (v.metaObject()->indexOfMethod("ShownText(QModelIndex)") >= 0 &&
        QMetaObject::invokeMethod(const_cast<QAbstractItemView*>(&v), "ShownText",
                                  Qt::DirectConnection, Q_RETURN_ARG(QString, text),
                                  Q_ARG(QModelIndex, i)))
        return text;
    return i.data(Qt::DisplayRole).toString();
}

// What the rows or lines a box cannot scroll to say, in a finding: the first few of them.
void Lost(TCheck& c, const QWidget& box, const QStringList& lost, QSize need, QSize have) {
    if (lost.isEmpty())
        return;
    constexpr int kNamed = 3;
    QStringList named = lost.mid(0, kNamed);
    if (lost.size() > kNamed)
        named << QStringLiteral("(%1 more)").arg(lost.size() - kNamed);
    c.out.findings.push_back({TFault::Cut, WidgetName(box), named.join(u'\n'), need.width(),
                              have.width(), need.height(), have.height()});
}

// The rows of a list, table or tree whose viewport ends above them (or starts below them)
// where it cannot scroll up and down: the view never draws them, so no text of theirs is read
// as drawn. A row with no text is no text lost.
void HiddenRows(TCheck& c, const QAbstractItemView& v) {
    const QAbstractItemModel* m = v.model();
    if (!m || Scrolls(v, Qt::Vertical))
        return;
    const QRect port = v.viewport()->rect();
    constexpr int kRows = 2000;
    QStringList lost;
    int bottom = port.bottom();
    const auto rowText = [&](const QModelIndex& first) {
        for (int col = 0; col < m->columnCount(first.parent()); ++col) {
            const QString t = CellText(v, first.siblingAtColumn(col)).simplified();
            if (!t.isEmpty())
                return t;
        }
        return QString();
    };
    const auto look = [&](const QModelIndex& at, int top, int height) {
        if (height <= 0 || (top <= port.bottom() && top + height > port.top()))
            return;
        const QString t = rowText(at);
        if (t.isEmpty())
            return;
        lost << t;
        bottom = std::max(bottom, top + height - 1);
    };
    if (auto* table = qobject_cast<const QTableView*>(&v)) {
        for (int r = 0; r < std::min(m->rowCount(), kRows); ++r)
            if (!table->isRowHidden(r))
                look(m->index(r, 0), table->rowViewportPosition(r), table->rowHeight(r));
    } else if (auto* tree = qobject_cast<const QTreeView*>(&v)) {
        int n = 0;
        for (QModelIndex i = m->index(0, 0); i.isValid() && n < kRows;
             i = tree->indexBelow(i), ++n) {
            const QRect r = tree->visualRect(i);
            look(i, r.top(), r.height());
        }
    } else {
        const auto* list = qobject_cast<const QListView*>(&v);
        const int col = list ? list->modelColumn() : 0;
        for (int r = 0; r < std::min(m->rowCount(), kRows); ++r) {
            if (list && list->isRowHidden(r))
                continue;
            const QRect rect = v.visualRect(m->index(r, col));
            look(m->index(r, col), rect.top(), rect.height());
        }
    }
    Lost(c, v, lost, QSize(port.width(), bottom - port.top() + 1), port.size());
}

// Access to the geometry a plain-text box lays its lines out by.
struct PlainAccess : QPlainTextEdit {
    using QPlainTextEdit::contentOffset;
    using QPlainTextEdit::firstVisibleBlock;
};

// The lines of a plain-text box its viewport ends above where it cannot scroll down (or those
// scrolled above it where it cannot scroll back): the box draws only the lines it shows.
void HiddenLines(TCheck& c, const QPlainTextEdit& e) {
    if (Scrolls(e, Qt::Vertical))
        return;
    const QRect port = e.viewport()->rect();
    const QTextBlock first = (e.*(&PlainAccess::firstVisibleBlock))();
    QStringList lost;
    for (QTextBlock b = e.document()->begin(); b.isValid() && b != first; b = b.next())
        if (b.isVisible() && !b.text().trimmed().isEmpty())
            lost << b.text().simplified();
    // The blocks stand one under the other from the first shown, as the box paints them.
    double top = (e.*(&PlainAccess::contentOffset))().y();
    int bottom = port.bottom();
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        if (!b.isVisible())
            continue;
        const double blockTop = top;
        top += e.document()->documentLayout()->blockBoundingRect(b).height();
        const QTextLayout* tl = b.layout();
        for (int i = 0; tl && i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const QString text = b.text().mid(line.textStart(), line.textLength()).simplified();
            const QRectF lr = line.naturalTextRect().translated(0, blockTop);
            if (text.isEmpty() || lr.top() < port.bottom() + 1)
                continue;
            lost << text;
            bottom = std::max(bottom, int(std::ceil(lr.bottom())));
        }
    }
    Lost(c, e, lost, QSize(port.width(), bottom - port.top() + 1), port.size());
}

// ---- rules on the texts as drawn

// The widgets measured by their own rects above; what the others draw is read as drawn.
bool Measured(const QWidget& w) {
    return qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QLabel*>(&w) ||
           qobject_cast<const QGroupBox*>(&w) || qobject_cast<const QHeaderView*>(&w);
}

// Whether a cell's column holds values a person must read whole whatever their text (the list
// grids' dates and lookup states).
bool ShowsValues(const QAbstractItemView& v, int column) {
    bool values = false;
    return v.metaObject()->indexOfMethod("ShowsValues(int)") >= 0 &&
           QMetaObject::invokeMethod(const_cast<QAbstractItemView*>(&v), "ShowsValues",
                                     Qt::DirectConnection, Q_RETURN_ARG(bool, values),
                                     Q_ARG(int, column)) &&
           values;
}

// Whether a cell is in a list's fixed rows or columns: its titles and the rows' names it is
// read by.
bool Fixed(const QAbstractItemView& v, const QModelIndex& at) {
    for (QObject* o : v.children())
        if (auto* f = dynamic_cast<const THBX_FrozenCells*>(o))
            return at.row() < f->Rows() || at.column() < f->Columns();
    return false;
}

// Whether the text shown before an ellipsis in a cell is one of its column's fixed set (a
// state, a lookup's text, the same in another row) or starts another text of the column
// too, so what is shown cannot be told apart.
bool OfAFixedSet(const QAbstractItemView& v, const QModelIndex& at, const QString& full,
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

// A text a widget drew itself, read where it stands: in a list's cell (or a list's fixed row
// or column), a tab, an edit or a drawn panel.
struct TRead {
    const TDrawnText* drawn = nullptr;
    const QWidget* owner = nullptr; // the widget, a scroll area for its viewport
    QString name;                   // the owner's, with the cell or tab
    QString full;                   // the whole text where known, else the drawn one
    bool value = true;              // an ellipsis of its own is a cut
    bool known = true;              // full is the whole text
    bool cutIsFault = true;         // not a name a person typed into a field
    bool cell = false;              // in a list's cell
    QRectF ink = {};  // in the painted widget's coordinates, less what is a scroll away
    QRectF room = {}; // what shows it there
};

// Each text the widgets measured by their own rects did not draw and that is not a scroll
// away, read where it stands, in the order drawn.
std::vector<TRead> ReadTexts(TCheck& c, const TDrawing& drawing) {
    std::vector<TRead> reads;
    for (const TDrawnText& d : drawing.texts) {
        QWidget* painted = d.widget.data();
        if (!painted)
            continue;
        const QAbstractScrollArea* area = AreaOf(*painted);
        const bool viewport = area != nullptr;
        const QWidget& owner = viewport ? static_cast<const QWidget&>(*area) : *painted;
        if (Measured(owner))
            continue;
        TRead r;
        r.drawn = &d;
        r.owner = &owner;
        r.name = WidgetName(owner);
        r.full = d.text;
        r.ink = d.ink;
        r.room = viewport ? QRectF(painted->rect()) : QRectF(ShownRect(*painted, c.root));
        if (viewport) {
            // A text beyond an edge the area scrolls across is a scroll away; beyond one it
            // cannot, it is cut.
            const QRectF scrolled(Scrolled(*area, painted->rect()));
            if ((r.ink & scrolled).isEmpty())
                continue;
            r.ink &= scrolled;
            r.room &= QRectF(ShownRect(*area, c.root)).translated(-QPointF(painted->pos()));
        }
        if (!d.clip.isNull()) {
            // A text its painter's clip hides whole is not shown (the other half of a
            // progress bar's text, drawn twice in two clips).
            if ((r.ink & d.clip).isEmpty())
                continue;
            r.room &= d.clip;
        }
        const qsizetype cut = d.text.indexOf(kEllipsis);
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
                r.full = CellText(*strip, fixed);
                r.name = WidgetName(*strip) +
                         QStringLiteral("[%1,%2]").arg(fixed.row()).arg(fixed.column());
                r.cell = true;
            }
        } else if (view && view->model()) {
            // The cell the text is drawn in: the one its clip is (the styles clip a cell's
            // text to the cell), else the one under its middle.
            const QPointF mid = d.clip.isNull() || d.clip.contains(painted->rect())
                                    ? d.ink.center()
                                    : d.clip.center();
            const QModelIndex at = view->indexAt(mid.toPoint());
            if (at.isValid()) {
                r.room &= QRectF(view->visualRect(at));
                r.full = CellText(*view, at);
                r.value = IsValueText(r.full) || ShowsValues(*view, at.column()) ||
                          Fixed(*view, at) ||
                          (cut >= 0 && !r.full.contains(kEllipsis) &&
                           OfAFixedSet(*view, at, r.full, d.text.left(cut).trimmed()));
                r.name += QStringLiteral("[%1,%2]").arg(at.row()).arg(at.column());
                r.cell = true;
            }
        } else if (auto* tabs = qobject_cast<const QTabBar*>(&owner)) {
            const int t = tabs->tabAt(d.ink.center().toPoint());
            if (t >= 0) {
                r.full = StripMnemonic(tabs->tabText(t));
                r.name += QStringLiteral("[%1]").arg(t);
            }
        } else if (auto* edit = qobject_cast<const QLineEdit*>(&owner)) {
            // A field's text, editable or not, a name as a value, is read whole: what the field
            // scrolls past its edges a person does not see before it is kept. A name a person
            // typed is theirs to scroll through.
            r.full = edit->displayText();
            r.value = IsValueText(r.full);
            r.cutIsFault = r.value || edit->isReadOnly() || !edit->isModified();
        } else {
            // A drawn panel's text, whose whole text is not known: a value's ellipsis is
            // not its own.
            r.value = cut < 0 || IsValueText(d.text.left(cut));
            r.known = false;
        }
        reads.push_back(std::move(r));
    }
    return reads;
}

// Each text read is a text looked at, in faces the install names.
void DrawnGlyphs(TCheck& c, const std::vector<TRead>& reads) {
    for (const TRead& r : reads) {
        ++c.out.texts;
        Glyphs(c, *r.owner, r.drawn->font, r.drawn->text);
    }
}

// A text is cut where its ink stands over the clip it is drawn in, the widget's shown part, its
// cell or its field (what a viewport scrolls away is not cut), and where a value (a date, time,
// number, percentage, a duration, a state or lookup value of its column, a list's fixed rows and
// columns, a tab title) ends with an ellipsis that is not its own; a name or a comment may. A
// value whose own text ends in one the code shortened.
void DrawnCut(TCheck& c, const std::vector<TRead>& reads) {
    constexpr double kRim = kSlack / 2.0 + 0.5;
    for (const TRead& r : reads) {
        const TDrawnText& d = *r.drawn;
        const qsizetype cut = d.text.indexOf(kEllipsis);
        const bool ellipsis = cut >= 0 && (r.known ? !r.full.contains(kEllipsis)
                                                   : d.text.trimmed().endsWith(kEllipsis));
        // A text document's lines are measured as laid out (DocumentLines).
        const bool laidOut = qobject_cast<const QTextEdit*>(r.owner) != nullptr;
        const bool over =
            !laidOut &&
            (r.ink.left() < r.room.left() - kRim || r.ink.right() > r.room.right() + kRim ||
             r.ink.top() < r.room.top() - kRim || r.ink.bottom() > r.room.bottom() + kRim);
        if ((ellipsis && r.value && !r.known) ||
            (r.known && d.text.trimmed().endsWith(kEllipsis) && ShortenedValue(r.full))) {
            c.out.findings.push_back({TFault::Elided, r.name, d.text, 0, 0, 0, 0});
        } else if ((over && r.cutIsFault) || (ellipsis && r.value)) {
            // What the text needs of its rect: its whole width (an ellipsis), else the rect
            // and the ink standing over it.
            const QFontMetrics fm(d.font);
            const QRect spans = Outer(r.room | d.ink);
            const int need = ellipsis ? fm.horizontalAdvance(r.full) : spans.width();
            c.out.findings.push_back(
                {TFault::Cut, r.name, ellipsis ? r.full : d.text, need, Outer(r.room).width(),
                 ellipsis ? Outer(d.ink).height() : spans.height(), Outer(r.room).height()});
        }
    }
}

// Two texts of one widget whose shown ink overlaps run together; the same text drawn again in
// its place (a shadow, a bold stroke) does not.
void DrawnApart(TCheck& c, const std::vector<TRead>& reads) {
    for (size_t i = 0; i < reads.size(); ++i) {
        const TDrawnText& a = *reads[i].drawn;
        const QRectF seenA = reads[i].ink & reads[i].room;
        if (seenA.isEmpty())
            continue;
        for (size_t j = i + 1; j < reads.size(); ++j) {
            const TDrawnText& b = *reads[j].drawn;
            const QRectF seenB = reads[j].ink & reads[j].room;
            if (seenB.isEmpty() || b.widget.data() != a.widget.data())
                continue;
            const QRectF both = seenA & seenB;
            if (both.width() <= kSlack || both.height() <= kSlack)
                continue;
            if (a.text == b.text && (a.ink.center() - b.ink.center()).manhattanLength() < 2)
                continue;
            c.out.findings.push_back({TFault::Overlap, WidgetName(*a.widget), a.text,
                                      int(both.width()), 0, int(both.height()), 0, b.text});
        }
    }
}

// The lines of one cell, in the order drawn: a line ending in a digit and the next one
// starting with one, where the cell's text has a blank between them, break a number's groups
// ("24" over "000").
void Joined(TCheck& c, const std::vector<TRead>& reads) {
    std::vector<const TRead*> cells;
    for (const TRead& r : reads)
        if (r.cell)
            cells.push_back(&r);
    for (size_t i = 0; i + 1 < cells.size(); ++i) {
        const TRead& a = *cells[i];
        const TRead& b = *cells[i + 1];
        if (a.name != b.name || a.drawn->text.isEmpty() || b.drawn->text.isEmpty() ||
            b.drawn->ink.top() < a.drawn->ink.bottom() - kSlack)
            continue;
        // The last word of the line a number's first group (digits, a sign), the next line's
        // first a group of three digits; a date or a time goes on at its blank.
        static const QRegularExpression first(QStringLiteral("(^|\\s)[-+]?\\d{1,3}$"));
        static const QRegularExpression group(QStringLiteral("^\\d{3}([\\s.,%\\])]|$)"));
        const QString ends = a.drawn->text.trimmed(), starts = b.drawn->text.trimmed();
        if (!first.match(ends).hasMatch() || !group.match(starts).hasMatch())
            continue;
        c.out.findings.push_back(
            {TFault::Broken, a.name, ends + u'\n' + starts, 0, 0, 0, 0, QString()});
    }
}

// A text another widget draws over (a label half under a grid) is hidden where it is
// covered. What a scroll area's viewport shows under its own strips (fixed rows over
// scrolled ones) is a scroll away.
void Covered(TCheck& c, const TDrawing& d) {
    constexpr int kCell = 128;
    std::map<std::pair<int, int>, std::vector<size_t>> at; // cell of the picture: covers
    for (size_t k = 0; k < d.covers.size(); ++k) {
        const QRect a = Outer(d.covers[k].area);
        for (int y = a.top() / kCell; y <= a.bottom() / kCell; ++y)
            for (int x = a.left() / kCell; x <= a.right() / kCell; ++x)
                at[{x, y}].push_back(k);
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
                for (const size_t k : cell->second) {
                    const TDrawnCover& cv = d.covers[k];
                    const QWidget* by = cv.widget.data();
                    if (!cv.hides || cv.after <= i || !by || by == painted ||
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
            c.out.findings.push_back({TFault::Covered, OwnerName(*painted), t.text,
                                      int(both.width()), 0, int(both.height()), 0,
                                      OwnerName(*over->widget)});
        }
    }
}

// Texts of two widgets that stand over each other (a label laid over another's text) run
// together as texts of one widget do.
void Apart(TCheck& c, const TDrawing& d) {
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
                c.out.findings.push_back({TFault::Overlap, OwnerName(*t.widget), t.text,
                                          int(both.width()), 0, int(both.height()), 0, u.text});
            }
}

// A text drawn in the colour of what is under it (white on the white page): the last fill
// of one colour under its middle drawn before it, else the window's own background; a picture
// drawn there since (a style's panel) leaves it unknown.
void Seen(TCheck& c, const TDrawing& d) {
    const QColor page = c.root.palette().color(c.root.backgroundRole());
    for (size_t i = 0; i < d.texts.size(); ++i) {
        const TDrawnText& t = d.texts[i];
        if (!t.widget || t.shown.isEmpty() || t.colour.alpha() < 128)
            continue;
        const QPointF mid = t.shown.center();
        QColor under = page;
        for (const TDrawnCover& cv : d.covers) {
            if (cv.after > i)
                break;
            if (cv.area.contains(mid))
                under = cv.colour; // invalid under a picture: not known
        }
        if (under.isValid() && ColourDistance(t.colour, under) < kUnseen)
            c.out.findings.push_back(
                {TFault::Unseen, OwnerName(*t.widget), t.text, 0, 0, 0, 0, under.name()});
    }
}

// ---- the rules in turn

// The rules of one widget by its kind.
void Widget(TCheck& c, const QWidget& w) {
    if (auto* b = qobject_cast<const QPushButton*>(&w)) {
        const QString text = StripMnemonic(b->text());
        Whole(c, *b, text);
        WithPicture(c, *b, text);
        ButtonCaption(c, *b, text);
    } else if (auto* cb = qobject_cast<const QCheckBox*>(&w)) {
        IndicatorCaption<CheckAccess>(c, *cb, QStyle::SE_CheckBoxContents);
    } else if (auto* r = qobject_cast<const QRadioButton*>(&w)) {
        IndicatorCaption<RadioAccess>(c, *r, QStyle::SE_RadioButtonContents);
    } else if (auto* t = qobject_cast<const QToolButton*>(&w)) {
        const QString text = StripMnemonic(t->text());
        Whole(c, *t, text);
        ToolCaption(c, *t, text);
    } else if (auto* g = qobject_cast<const QGroupBox*>(&w)) {
        GroupTitle(c, *g);
    } else if (auto* l = qobject_cast<const QLabel*>(&w)) {
        LabelPicture(c, *l);
        Alone(c, *l);
        LabelText(c, *l);
    } else if (auto* h = qobject_cast<const QHeaderView*>(&w)) {
        HeaderTitles(c, *h);
    } else if (auto* e = qobject_cast<const QTextEdit*>(&w)) {
        DocumentLines(c, *e);
    } else if (auto* p = qobject_cast<const QPlainTextEdit*>(&w)) {
        HiddenLines(c, *p);
    } else if (auto* v = qobject_cast<const QAbstractItemView*>(&w)) {
        HiddenRows(c, *v);
    } else if (auto* le = qobject_cast<const QLineEdit*>(&w)) {
        EditHeight(c, *le);
    } else if (auto* combo = qobject_cast<const QComboBox*>(&w)) {
        ComboHeight(c, *combo);
    }
}

// The rules of the texts w and the widgets in it draw.
void Drawn(TCheck& c, QWidget& w) {
    const TDrawing drawing = Drawing(w);
    Covered(c, drawing);
    Apart(c, drawing);
    Seen(c, drawing);
    const std::vector<TRead> reads = ReadTexts(c, drawing);
    DrawnGlyphs(c, reads);
    DrawnCut(c, reads);
    Joined(c, reads);
    DrawnApart(c, reads);
}

} // namespace

TReport Inspect(const QWidget& w) {
    TReport r;
    TCheck c{w, r};
    OnScreen(c, w);
    Widget(c, w);
    const QList<QWidget*> all = w.findChildren<QWidget*>();
    for (const QWidget* child : all)
        if (child->isVisibleTo(&w) && !ShownRect(*child, w).isEmpty())
            Widget(c, *child);
    Drawn(c, const_cast<QWidget&>(w));
    for (TFinding& f : TakePictureFindings())
        r.findings.push_back(std::move(f));
    return r;
}

QString Describe(const QString& window, const TFinding& f) {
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

void CheckPictures(const QString& window) {
    for (const TFinding& f : TakePictureFindings())
        ADD_FAILURE() << Describe(window, f).toStdString();
}

int Check(const QWidget& w, const QString& window) {
    const TReport r = Inspect(w);
    for (const TFinding& f : r.findings)
        ADD_FAILURE() << Describe(window, f).toStdString();
    return r.texts;
}

} // namespace wcheck
