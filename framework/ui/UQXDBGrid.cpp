#include "UQXDBGrid.h"

#include "tqxbandheader.h"
#include "uHBXC_rows.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionHeader>

#include <algorithm>
#include <cmath>

namespace {

// A number as the grids write it: digits with blanks between the thousands, a sign, a decimal
// point or comma, percent signs and brackets ("2 500 000", "1 440 [ 2.00% ]"); no letter, and
// nothing of a date or time (a colon or slash), which may go on at its blank.
bool IsNumberText(const QString& text) {
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (!c.isSpace() && !QStringView(u".,%[]()+-").contains(c))
            return false;
    }
    return digit;
}

// A number inside a text keeps its groups together: the blank between two digits does not
// break.
QString JoinedNumbers(QString text) {
    for (qsizetype i = 1; i + 1 < text.size(); ++i)
        if (text[i] == u' ' && text[i - 1].isDigit() && text[i + 1].isDigit())
            text[i] = QChar(0xA0);
    return text;
}

// A text wider than its cell in a row of several lines: wrapped at word breaks over as many
// lines as the row holds; a line still too wide (one long word) and the last one, when text is
// left over, end with an ellipsis. The lines stand together in the middle of the cell, each
// aligned as the column is.
void DrawWrapped(QPainter* p, const QRect& r, Qt::Alignment a, const QString& text, int lines) {
    const QFontMetrics fm = p->fontMetrics();
    // The rows are as high as their lines' text (without the leading between lines): the lines
    // stand that close where the row has no room for the leading.
    const int step =
        std::max(1, fm.lineSpacing() * lines <= r.height() ? fm.lineSpacing() : fm.height());
    const int fit = std::clamp(r.height() / step, 1, lines);
    QString flat = text;
    flat.replace(u'\n', u' ');
    flat = JoinedNumbers(flat);
    QTextLayout layout(flat, p->font());
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrap);
    QStringList shown;
    layout.beginLayout();
    while (int(shown.size()) < fit) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(r.width());
        const bool last = int(shown.size()) == fit - 1;
        const QString part =
            last ? flat.mid(line.textStart()) : flat.mid(line.textStart(), line.textLength());
        shown << fm.elidedText(part.trimmed(), Qt::ElideRight, r.width());
    }
    layout.endLayout();
    const Qt::Alignment across = a & Qt::AlignHorizontal_Mask;
    int y = r.top() + (r.height() - int(shown.size()) * step) / 2;
    for (const QString& line : shown) {
        p->drawText(QRect(r.left(), y, r.width(), step),
                    int(across | Qt::AlignVCenter) | Qt::TextSingleLine, line);
        y += step;
    }
}

// A width within the column's limits (0: no limit).
int Limited(const TQXColumn& c, int w) {
    if (c.minWidth > 0)
        w = std::max(w, c.minWidth);
    if (c.maxWidth > 0)
        w = std::min(w, c.maxWidth);
    return w;
}

// The grid's titles, each on its own background colour (a style sheet can give the header only
// one); titles without a colour keep the style's look. Open groups get their band.
class TQXHeader final : public TQXBandHeader {
public:
    explicit TQXHeader(TQXDBGrid* grid) : TQXBandHeader(grid), grid_(grid) {}

protected:
    void paintSection(QPainter* p, const QRect& rect, int logical) const override {
        const QColor bg = grid_->TitleColor(logical);
        if (!rect.isValid() || !model()) {
            QHeaderView::paintSection(p, rect, logical);
            return;
        }
        const TQXTitleLayout title = TitleLayout(rect, logical);
        const QVariant al = model()->headerData(logical, orientation(), Qt::TextAlignmentRole);
        const Qt::Alignment align =
            al.isValid() ? Qt::Alignment(al.toInt()) : (Qt::AlignLeft | Qt::AlignVCenter);
        if (!bg.isValid()) {
            if (StyleDrawsTitle(title, rect, logical)) {
                QHeaderView::paintSection(p, rect, logical);
                return;
            }
            // The style's section without its one-line label, the title over it.
            QStyleOptionHeader o;
            initStyleOption(&o);
            o.rect = rect;
            o.section = logical;
            o.state |= QStyle::State_Raised;
            style()->drawControl(QStyle::CE_HeaderSection, &o, p, this);
            p->save();
            p->setFont(TitleFont(logical));
            p->setPen(palette().color(QPalette::ButtonText));
            TQXDrawTitle(p, title, align);
            p->restore();
            return;
        }
        p->save();
        p->fillRect(rect, bg);
        p->setPen(QColor(0xC0, 0xC0, 0xC0));
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        p->setFont(TitleFont(logical));
        const QVariant fg = model()->headerData(logical, orientation(), Qt::ForegroundRole);
        p->setPen(fg.canConvert<QBrush>() ? fg.value<QBrush>().color()
                                          : palette().color(QPalette::ButtonText));
        if (isSortIndicatorShown() && sortIndicatorSection() == logical) {
            // A small triangle at the right end, pointing the way the rows run.
            const int x = rect.right() - 4 - 7, y = rect.center().y();
            const bool up = sortIndicatorOrder() == Qt::AscendingOrder;
            const QPolygon tri =
                up ? QPolygon({QPoint(x, y + 2), QPoint(x + 7, y + 2), QPoint(x + 3, y - 2)})
                   : QPolygon({QPoint(x, y - 2), QPoint(x + 7, y - 2), QPoint(x + 3, y + 2)});
            p->save();
            p->setBrush(p->pen().color());
            p->drawPolygon(tri);
            p->restore();
        }
        TQXDrawTitle(p, title, align);
        p->restore();
    }

private:
    TQXDBGrid* grid_;
};

} // namespace

TQXDBGrid::TQXDBGrid(QWidget* parent) : QTableView(parent) {
    setHorizontalHeader(new TQXHeader(this));
    setItemDelegate(new TQXCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionsMovable(false); // column moves are refused
    horizontalHeader()->setHighlightSections(false);
    // Narrow columns (a 20-pixel menu or mark column) keep their widths.
    horizontalHeader()->setMinimumSectionSize(1);
    // A header made here starts with its titles deaf to clicks, unlike the table's own.
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TQXDBGrid::TitleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int newSize) { SectionResized(logical, newSize); });
}

void TQXDBGrid::Bind(QAbstractItemModel* view, THBXC_RowModel* rows) {
    rows_ = rows;
    setModel(view);
    connect(rows, &QAbstractItemModel::modelReset, this, &TQXDBGrid::ApplyColumns,
            Qt::UniqueConnection);
    ApplyColumns();
}

TQXColumn& TQXDBGrid::AddColumn(const QString& field, const QString& caption) {
    TQXColumn c;
    c.field = field;
    c.caption = caption;
    columns_.push_back(c);
    return columns_.back();
}

TQXColumn* TQXDBGrid::Column(const QString& field) {
    for (TQXColumn& c : columns_)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QColor TQXDBGrid::TitleColor(int viewColumn) const {
    if (const TQXColumn* c = ColumnAt(viewColumn); c && c->titleColor.isValid())
        return c->titleColor;
    if (model()) {
        const QVariant v = model()->headerData(viewColumn, Qt::Horizontal, Qt::BackgroundRole);
        if (v.canConvert<QBrush>() && v.value<QBrush>().style() != Qt::NoBrush)
            return v.value<QBrush>().color();
        if (v.canConvert<QColor>() && v.value<QColor>().isValid())
            return v.value<QColor>();
    }
    return style_ == 1 ? QColor(0xDF, 0xE0, 0xCE) : QColor();
}

QString TQXDBGrid::FieldAt(int viewColumn) const {
    const TQXColumn* c = ColumnAt(viewColumn);
    return c ? c->field : QString();
}

const TQXColumn* TQXDBGrid::ColumnAt(int viewColumn) const {
    if (!rows_ || viewColumn < 0 || viewColumn >= rows_->FieldNames().size())
        return nullptr;
    const QString& name = rows_->FieldNames()[viewColumn];
    for (const TQXColumn& c : columns_)
        if (c.field.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

void TQXDBGrid::ApplyColumns() {
    if (!rows_ || !model())
        return;
    const QScopedValueRollback<bool> applying(applying_, true);
    QHeaderView* h = horizontalHeader();
    const int n = rows_->columnCount();
    for (int i = 0; i < n; ++i)
        setColumnHidden(i, true);
    int visual = 0;
    for (const TQXColumn& c : columns_) {
        const int logical = rows_->FieldIndex(c.field);
        if (logical < 0)
            continue;
        setColumnHidden(logical, false);
        h->moveSection(h->visualIndex(logical), visual++);
        rows_->setHeaderData(logical, Qt::Horizontal, c.caption, Qt::DisplayRole);
        if (!stretch_)
            h->setSectionResizeMode(logical, c.fixed || !resizable_ ? QHeaderView::Fixed
                                                                    : QHeaderView::Interactive);
        setColumnWidth(logical, Limited(c, c.width));
    }
    // An open group shows its columns under its caption (the header's band); a shut one shows
    // its own column in their place.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].expand > 0 && columns_[i].expanded) {
            if (const int logical = rows_->FieldIndex(columns_[i].field); logical >= 0)
                setColumnHidden(logical, true);
        } else if (columns_[i].expand > 0)
            for (size_t k = i + 1; k < columns_.size() && k <= i + size_t(columns_[i].expand); ++k)
                if (const int logical = rows_->FieldIndex(columns_[k].field); logical >= 0)
                    setColumnHidden(logical, true);
    h->setSectionResizeMode(stretch_ ? QHeaderView::Stretch : QHeaderView::Interactive);
    if (!stretch_)
        for (const TQXColumn& c : columns_)
            if (const int logical = rows_->FieldIndex(c.field); logical >= 0 && c.fixed)
                h->setSectionResizeMode(logical, QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() * lines_count + 4);
    ShowOrder();
}

void TQXDBGrid::SectionResized(int logical, int newSize) {
    // Stretched sections follow the grid's width (all of them, or the last one shown), and a
    // hidden one is sized 0: none is a width the person chose.
    if (applying_ || stretch_ || newSize <= 0)
        return;
    QHeaderView* h = horizontalHeader();
    if (h->stretchLastSection()) {
        int last = h->count() - 1;
        while (last >= 0 && h->isSectionHidden(h->logicalIndex(last)))
            --last;
        if (last >= 0 && h->logicalIndex(last) == logical)
            return;
    }
    const TQXColumn* shown = ColumnAt(logical);
    if (!shown)
        return;
    TQXColumn& c = columns_[size_t(shown - columns_.data())];
    const int w = Limited(c, newSize);
    c.width = w;
    c.widthGiven = true;
    if (w != newSize)
        h->resizeSection(logical, w);
}

void TQXDBGrid::SetStyl(int styl, bool) {
    style_ = styl;
    setShowGrid(true);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: #C0C0C0; }"));
    switch (styl) {
    case 1:
        horizontalHeader()->setVisible(true);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { background: #DFE0CE; padding: 3px 4px; "
                           "border: 0px; border-right: 1px solid #C0C0C0; }"));
        break;
    case 2:
        for (TQXColumn& c : columns_)
            c.titleButton = false; // plain: no sorting titles
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        break;
    case 3:
        horizontalHeader()->setVisible(false);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        break;
    default:
        break;
    }
}

void TQXDBGrid::Column_As_string(const QString& f, const QString& caption, int w, int min,
                                 int max) {
    TQXColumn* c = Column(f);
    if (!c)
        return;
    c->caption = caption;
    c->kind = TQXColumnKind::Text;
    c->width = w;
    c->minWidth = min;
    c->maxWidth = max;
}

void TQXDBGrid::Column_As_CheckBox(const QString& f, const QString& caption, int w, bool asMark,
                                   const QColor& cl) {
    TQXColumn* c = Column(f);
    if (!c)
        return;
    c->caption = caption;
    c->kind = TQXColumnKind::CheckBox;
    c->width = c->minWidth = c->maxWidth = w;
    c->fixed = true;
    c->checkAsBox = asMark;
    c->background = cl;
    c->align = Qt::AlignCenter;
}

void TQXDBGrid::Column_as_ico(const QString& f, const QString& caption, const QList<QPixmap>& il,
                              int w) {
    TQXColumn* c = Column(f);
    if (!c)
        return;
    c->caption = caption;
    c->kind = TQXColumnKind::Icon;
    c->width = w;
    c->fixed = true;
    c->icons = il;
}

void TQXDBGrid::Column_as_list(const QString& f, const QString& caption, const QString& l1,
                               const QString& l2, int w) {
    TQXColumn* c = Column(f);
    if (!c)
        return;
    c->caption = caption;
    c->kind = TQXColumnKind::List;
    c->values = l1.split(u',');
    c->texts = l2.split(u',');
    c->width = w;
    c->fixed = true;
    c->align = Qt::AlignCenter;
}

void TQXDBGrid::Column_as_DT(const QString& f, const QString& caption, const QString& zformat,
                             int w) {
    TQXColumn* c = Column(f);
    if (!c)
        return;
    c->caption = caption;
    c->kind = TQXColumnKind::DateTime;
    c->values = QStringList{zformat};
    c->texts = QStringList{kZeroText};
    c->width = w;
    c->fixed = true;
}

void TQXDBGrid::Column_Visible(const QString& f, bool v) {
    if (rows_)
        if (const int logical = rows_->FieldIndex(f); logical >= 0)
            setColumnHidden(logical, !v);
}

void TQXDBGrid::ColumnCUNCollaps() {
    for (TQXColumn& c : columns_)
        if (c.expand != 0)
            c.expanded = !c.expanded;
    ApplyColumns();
}

void TQXDBGrid::UseOrders(const QStringList& fields) {
    for (TQXColumn& c : columns_)
        c.titleButton = fields.contains(c.field, Qt::CaseInsensitive);
}

void TQXDBGrid::SetOrderFields(const QString& order) {
    order_ = order;
    ShowOrder();
}

void TQXDBGrid::ShowOrder() {
    // The indicator marks the first sort field; the header's own flip on a click is overruled,
    // so a title that does not sort leaves it where the order is.
    const std::vector<THBXCOrderPart> parts = OrderParts();
    const int logical = parts.empty() || !rows_ ? -1 : rows_->FieldIndex(parts.front().field);
    horizontalHeader()->setSortIndicator(
        logical, parts.empty() || !parts.front().desc ? Qt::AscendingOrder : Qt::DescendingOrder);
}

std::vector<THBXCOrderPart> TQXDBGrid::OrderParts() const {
    // Only the grid's own field names count, whatever the stored order holds.
    QStringList known;
    for (const TQXColumn& c : columns_)
        known << c.field;
    return HBXC_ParseOrder(order_, known);
}

QString TQXDBGrid::GetOrderString() const {
    const std::vector<THBXCOrderPart> parts = OrderParts();
    if (parts.empty())
        return QString();
    QStringList names;
    bool desc = false;
    for (const THBXCOrderPart& p : parts) {
        names << p.field;
        desc = desc || p.desc;
    }
    QString s = QStringLiteral("order by upper(") + names.join(u',') + u')';
    if (desc)
        s += QStringLiteral(" DESC");
    return s;
}

void TQXDBGrid::SetStretch(bool on) {
    stretch_ = on;
    ApplyColumns();
}

int TQXDBGrid::KeptWidth(const QString& field) const {
    for (const TQXColumn& c : columns_)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return c.widthGiven ? Limited(c, c.width) : 0;
    return 0;
}

void TQXDBGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton && !indexAt(e->position().toPoint()).isValid())
        emit BlankDoubleClicked();
}

void TQXDBGrid::TitleClicked(int logical) {
    const TQXColumn* c = ColumnAt(logical);
    if (!c || !c->titleButton) {
        ShowOrder();
        return;
    }
    // A click on the sorted column (the order's first field, however the order writes it: bare,
    // with ASC or DESC, in any case or spacing) turns its direction; any other column sorts
    // ascending.
    const std::vector<THBXCOrderPart> parts = OrderParts();
    const bool sorted =
        !parts.empty() && parts.front().field.compare(c->field, Qt::CaseInsensitive) == 0;
    const QString asc = c->field.toUpper();
    order_ = sorted && !parts.front().desc ? asc + QStringLiteral(" DESC") : asc;
    ShowOrder();
    emit OrderChanged(order_);
}

TQXCellDelegate::TQXCellDelegate(TQXDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QString TQXDBGrid::ShownText(const QModelIndex& index) const {
    const TQXColumn* c = ColumnAt(index.column());
    return c ? TQXCellDelegate::CellText(*c, index) : index.data().toString();
}

bool TQXDBGrid::ShowsValues(int viewColumn) const {
    const TQXColumn* c = ColumnAt(viewColumn);
    return c && (c->kind == TQXColumnKind::DateTime || c->kind == TQXColumnKind::List);
}

QString TQXCellDelegate::CellText(const TQXColumn& c, const QModelIndex& index) {
    const QString shown = index.data(Qt::DisplayRole).toString();
    if (c.kind == TQXColumnKind::DateTime && !c.values.isEmpty() && shown == c.values.first())
        return TQXDBGrid::kZeroText;
    if (c.kind == TQXColumnKind::List) {
        const int at = c.values.indexOf(shown);
        return at >= 0 && at < c.texts.size() ? c.texts[at] : shown;
    }
    return shown;
}

void TQXCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const TQXColumn* c = grid_->ColumnAt(index.column());
    TQXCellColors colors;
    colors.text = Qt::black;
    colors.background = c && c->background.isValid()                           ? c->background
                        : grid_->stripeColor.isValid() && index.row() % 2 == 1 ? grid_->stripeColor
                                                                               : QColor(Qt::white);
    if (grid_->OnCellColors && c)
        grid_->OnCellColors(index.row(), c->field, colors);
    if (option.state & QStyle::State_Selected) {
        const bool focus = grid_->hasFocus();
        colors.text = focus ? QColor(Qt::white) : QColor(Qt::black);
        colors.background = focus ? grid_->selectColorFocus : grid_->selectColor;
    }
    p->save();
    p->fillRect(option.rect, colors.background);
    const QRect r = option.rect.adjusted(3, 1, -3, -1);
    if (c && c->kind == TQXColumnKind::CheckBox) {
        const bool on = index.data(THBXC_RowModel::RawRole).toInt() != 0;
        const int s = std::min(r.height(), 13);
        const QRect box(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
        p->setPen(QColor(0x80, 0x80, 0x80));
        p->setBrush(Qt::white);
        if (c->checkAsBox || on)
            p->drawRect(box);
        if (on) {
            p->setPen(QPen(colors.text.isValid() ? colors.text : QColor(Qt::black), 2));
            p->drawLine(box.left() + 2, box.center().y(), box.center().x() - 1, box.bottom() - 2);
            p->drawLine(box.center().x() - 1, box.bottom() - 2, box.right() - 2, box.top() + 2);
        }
    } else if (c && c->kind == TQXColumnKind::Icon) {
        // A cell without a value (a calculated picture left unset) shows no picture.
        const QVariant v = index.data(THBXC_RowModel::RawRole);
        const int i = v.isNull() ? -1 : v.toInt();
        if (i >= 0 && i < c->icons.size()) {
            const QPixmap& px = c->icons[i];
            p->drawPixmap(r.center().x() - px.width() / 2, r.center().y() - px.height() / 2, px);
        }
    } else {
        QFont f = option.font;
        f.setBold(c && c->bold);
        p->setFont(f);
        p->setPen(colors.text);
        const QString text = c ? CellText(*c, index) : index.data().toString();
        const Qt::Alignment a = c ? c->align : (Qt::AlignLeft | Qt::AlignVCenter);
        // A number is one line, whole or cut with an ellipsis, in a row of any height.
        if (grid_->lines_count > 1 && option.fontMetrics.horizontalAdvance(text) > r.width() &&
            !IsNumberText(text))
            DrawWrapped(p, r, a, text, grid_->lines_count);
        else {
            QRect room = r;
            QString shown = option.fontMetrics.elidedText(text, Qt::ElideRight, r.width());
            // A number too wide for the padded cell gives up as much of the padding as it
            // needs (the same on both sides) before it is cut.
            if (shown != text && IsNumberText(text)) {
                const int need = int(std::ceil(QFontMetricsF(option.font).horizontalAdvance(text)));
                const int pad = std::clamp((option.rect.width() - need) / 2, 0, 3);
                room = option.rect.adjusted(pad, 1, -pad, -1);
                shown = option.fontMetrics.elidedText(text, Qt::ElideRight, room.width());
            }
            p->drawText(room, int(a | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
        }
    }
    p->restore();
}
