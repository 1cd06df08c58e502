/*
 * Lays out and paints a grid header whose open column groups get a common title row and whose long
 * titles wrap to a second line. Bands are worked out afresh from the grid's columns at each call;
 * what is remembered is whether there were bands and how many lines the titles took. Resizes,
 * section count changes and title changes go through Changed, which compares with those two values
 * and announces a new height when they differ. Painting lets QHeaderView draw first, then redraws
 * the banded sections lower down with the bands above them, and the mouse handlers hold back
 * events that fall in a band.
 */
#include "tqxbandheader.h"

#include "UQXDBGrid.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionHeader>
#include <algorithm>

TQXTitleLayout TQXLayoutTitle(const QFontMetrics& fm, const QString& caption, const QRect& padded,
                              const QRect& narrow) {
    if (fm.horizontalAdvance(caption) <= padded.width())
        return {padded, {caption}};
    if (fm.horizontalAdvance(caption) <= narrow.width())
        return {narrow, {caption}};
    // Runs of spaces count as one break. A caption of a single word, or of none, still gives
    // exactly one line.
    const QStringList words = caption.split(u' ', Qt::SkipEmptyParts);
    const int w = narrow.width();
    // The first line takes as many words as fit (the first word at least), the second the rest.
    int take = 1;
    // With w 60 and "Net", "Net sales", "Net sales total" measuring 22, 55 and 90, take stops at 2
    // and "total" goes to the second line.
    while (take < words.size() && fm.horizontalAdvance(words.mid(0, take + 1).join(u' ')) <= w)
        ++take;
    QStringList lines{words.mid(0, take).join(u' ')};
    if (take < words.size())
        lines << words.mid(take).join(u' ');
    for (QString& l : lines)
        l = fm.elidedText(l, Qt::ElideRight, w);
    return {narrow, lines};
}

void TQXDrawTitle(QPainter* p, const TQXTitleLayout& t, Qt::Alignment across) {
    const int step = p->fontMetrics().lineSpacing();
    // Centres the block of lines: two lines of 16 in a height of 40 start 4 below the top and 20
    // below it. A block taller than the rect sticks out equally above and below.
    int y = t.rect.top() + (t.rect.height() - int(t.lines.size()) * step) / 2;
    for (const QString& line : t.lines) {
        p->drawText(
            QRect(t.rect.left(), y, t.rect.width(), step),
            int((across & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter) | Qt::TextSingleLine, line);
        y += step;
    }
}

TQXBandHeader::TQXBandHeader(TQXDBGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {
    // A new width can change how a title wraps and so the header's height; scrolling changes
    // neither, so below it asks just for a repaint.
    connect(this, &QHeaderView::sectionResized, this, [this] { Changed(); });
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { Changed(); });
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { viewport()->update(); });
}

void TQXBandHeader::setModel(QAbstractItemModel* m) {
    // Otherwise a model replaced here would go on triggering Changed through its old connection.
    disconnect(titles_);
    QHeaderView::setModel(m);
    // A caption may now take two lines or one, or a band another title.
    if (m)
        titles_ = connect(m, &QAbstractItemModel::headerDataChanged, this,
                          [this](Qt::Orientation o, int, int) {
                              if (o == orientation())
                                  Changed();
                          });
    Changed();
}

int TQXBandHeader::SectionOf(const QString& field) const {
    // The header keeps its count for a while after its rows have gone (a closing window):
    // only the sections the model still has are asked for their fields.
    const int n = model() ? std::min(count(), model()->columnCount()) : 0;
    for (int s = 0; s < n; ++s)
        if (grid_->FieldAt(s).compare(field, Qt::CaseInsensitive) == 0)
            return s;
    return -1;
}

std::vector<TQXBand> TQXBandHeader::Bands() const {
    std::vector<TQXBand> out;
    const std::vector<TQXColumn>& cols = grid_->Columns();
    for (size_t i = 0; i < cols.size(); ++i) {
        const TQXColumn& g = cols[i];
        if (g.expand <= 0 || !g.expanded)
            continue;
        TQXBand b;
        b.caption = g.caption;
        // The grouping column is not among the band's sections; its own section is looked up for
        // the title's colour and font.
        b.group = SectionOf(g.field);
        // A group at index 2 with expand 3 takes columns 3, 4 and 5, cut short at the end of the
        // list.
        for (size_t k = i + 1; k < cols.size() && k <= i + size_t(g.expand); ++k)
            if (const int s = SectionOf(cols[k].field); s >= 0 && !isSectionHidden(s))
                b.sections.push_back(s);
        // A group without a section of its own, or with its columns all hidden, gives no band.
        if (b.group >= 0 && !b.sections.empty())
            out.push_back(std::move(b));
    }
    return out;
}

int TQXBandHeader::BandHeight() const {
    // Uses the base class's hint, the height of a one-line row; this class's sizeHint already adds
    // the band row and extra title lines.
    return Bands().empty() ? 0 : QHeaderView::sizeHint().height();
}

QRect TQXBandHeader::BandRect(const TQXBand& band) const {
    const int height = BandHeight();
    QRect r;
    // Sections scrolled out of view count too, so the rect can reach beyond the viewport on either
    // side.
    for (int s : band.sections)
        r |= QRect(sectionViewportPosition(s), 0, sectionSize(s), height);
    return r;
}

QFont TQXBandHeader::TitleFont(int logical) const {
    const QVariant f =
        model() ? model()->headerData(logical, orientation(), Qt::FontRole) : QVariant();
    return f.canConvert<QFont>() ? f.value<QFont>() : font();
}

QRect TQXBandHeader::TitleRect(const QRect& section, int logical) const {
    QRect text = section.adjusted(4, 0, -4, 0);
    if (isSortIndicatorShown() && sortIndicatorSection() == logical)
        text.setRight(text.right() - 10); // the indicator's triangle
    return text;
}

TQXTitleLayout TQXBandHeader::TitleLayout(const QRect& section, int logical) const {
    const QString caption =
        model() ? model()->headerData(logical, orientation()).toString() : QString();
    const QRect padded = TitleRect(section, logical);
    QRect narrow = section.adjusted(1, 0, -1, 0);
    // Keeps the narrow rect off the sort indicator. A section 100 wide at x 0 has padded 4 to 95
    // and narrow 1 to 98; when sorted, padded ends at 85 and narrow at 88.
    narrow.setRight(std::min(narrow.right(), padded.right() + 3));
    return TQXLayoutTitle(QFontMetrics(TitleFont(logical)), caption, padded, narrow);
}

bool TQXBandHeader::StyleDrawsTitle(const TQXTitleLayout& t, const QRect& section,
                                    int logical) const {
    // A title laid out in the narrow rect fails the comparison, as that rect starts 1 pixel in and
    // the padded one 4.
    return !grid_->TitleColor(logical).isValid() && t.rect == TitleRect(section, logical) &&
           t.lines.size() == 1;
}

namespace {

// The rect a shown section is painted in, in its own coordinates: under its band, if any.
QRect SectionPaintRect(const TQXBandHeader& h, int logical) {
    int top = 0;
    for (const TQXBand& b : h.Bands())
        if (std::find(b.sections.begin(), b.sections.end(), logical) != b.sections.end())
            top = h.BandHeight();
    return {0, top, h.sectionSize(logical), h.viewport()->height() - top};
}

} // namespace

QStringList TQXBandHeader::DrawnTitleLines(int logical) const {
    const QRect section = SectionPaintRect(*this, logical);
    const TQXTitleLayout t = TitleLayout(section, logical);
    return StyleDrawsTitle(t, section, logical) ? QStringList() : t.lines;
}

QRect TQXBandHeader::DrawnTitleRect(int logical) const {
    return TitleLayout(SectionPaintRect(*this, logical), logical).rect;
}

int TQXBandHeader::TitleLines() const {
    if (!model())
        return 1;
    const int n = std::min(count(), model()->columnCount());
    for (int s = 0; s < n; ++s) {
        if (isSectionHidden(s) || sectionSize(s) <= 0)
            continue;
        // The height of 20 has no effect on the answer, since wrapping depends on widths alone.
        if (TitleLayout(QRect(0, 0, sectionSize(s), 20), s).lines.size() > 1)
            return 2;
    }
    return 1;
}

QSize TQXBandHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    // With a base height of 24 and a line spacing of 16, two-line titles need 40, and a band row
    // on top makes 64. The line count is the one Changed last stored.
    const int title = s.height() + (lines_ - 1) * fontMetrics().lineSpacing();
    s.setHeight(Bands().empty() ? title : s.height() + title);
    return s;
}

void TQXBandHeader::Changed() {
    viewport()->update();
    const bool banded = !Bands().empty();
    const int lines = TitleLines();
    if (banded == banded_ && lines == lines_)
        return;
    // Both values are stored before the signals, because sizeHint reads lines_ and because a
    // resize set off by the new geometry comes back here and must find nothing changed.
    banded_ = banded;
    lines_ = lines;
    updateGeometry();
    emit geometriesChanged(); // the grid gives its header the new height
}

bool TQXBandHeader::InBand(const QPoint& at) const {
    for (const TQXBand& b : Bands())
        if (BandRect(b).contains(at))
            return true;
    return false;
}

void TQXBandHeader::PaintBand(QPainter& p, const TQXBand& band) const {
    const QRect r = BandRect(band);
    // The caption stands in the middle of what is shown of the band.
    const QRect shown = r.intersected(viewport()->rect());
    const QColor bg = grid_->TitleColor(band.group);
    p.save();
    // A grouping column with a title colour is painted by hand, edges included; otherwise the
    // style draws it.
    if (bg.isValid()) {
        p.fillRect(r, bg);
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        p.drawLine(r.topRight(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        const QVariant f =
            model() ? model()->headerData(band.group, orientation(), Qt::FontRole) : QVariant();
        p.setFont(f.canConvert<QFont>() ? f.value<QFont>() : font());
        p.setPen(palette().color(QPalette::ButtonText));
        const QRect text = shown.adjusted(4, 0, -4, 0);
        p.drawText(text, Qt::AlignCenter,
                   p.fontMetrics().elidedText(band.caption, Qt::ElideRight, text.width()));
    } else {
        QStyleOptionHeader o;
        initStyleOption(&o);
        o.rect = r;
        o.section = band.group;
        o.position = QStyleOptionHeader::Middle;
        o.state |= QStyle::State_Raised;
        style()->drawControl(QStyle::CE_HeaderSection, &o, &p, this);
        // The background covers the whole band, but the label goes in its visible part, so the
        // caption stays in view while the band is partly scrolled out.
        o.rect = shown;
        o.text = band.caption;
        o.textAlignment = Qt::AlignCenter;
        style()->drawControl(QStyle::CE_HeaderLabel, &o, &p, this);
    }
    p.restore();
}

void TQXBandHeader::paintEvent(QPaintEvent* e) {
    // The base class paints banded sections at full height; the loop below paints over them. Its
    // painter is finished when it returns, and a widget takes only one active painter at a time.
    QHeaderView::paintEvent(e);
    const std::vector<TQXBand> bands = Bands();
    if (bands.empty())
        return;
    // The columns of a band keep their own titles in the lower row.
    QPainter p(viewport());
    const int top = BandHeight();
    for (const TQXBand& b : bands) {
        for (int s : b.sections) {
            const QRect r(sectionViewportPosition(s), top, sectionSize(s),
                          viewport()->height() - top);
            if (r.isEmpty() || !r.intersects(e->rect()))
                continue;
            // Keeps the pen, font and other settings of one section from carrying over to the next
            // or to the band.
            p.save();
            paintSection(&p, r, s);
            p.restore();
        }
        PaintBand(p, b);
    }
}

void TQXBandHeader::mousePressEvent(QMouseEvent* e) {
    // The base class never sees this press, so it starts neither a sort nor a resize.
    if (InBand(e->position().toPoint())) {
        e->accept();
        return;
    }
    QHeaderView::mousePressEvent(e);
}

void TQXBandHeader::mouseDoubleClickEvent(QMouseEvent* e) {
    if (InBand(e->position().toPoint())) {
        e->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(e);
}

void TQXBandHeader::mouseMoveEvent(QMouseEvent* e) {
    // Without a button held the band offers no border to drag; a drag begun below goes on.
    if (e->buttons() == Qt::NoButton && InBand(e->position().toPoint())) {
        // Drops the resize cursor the base class may have set at a section border just below the
        // band.
        unsetCursor();
        e->accept();
        return;
    }
    QHeaderView::mouseMoveEvent(e);
}
