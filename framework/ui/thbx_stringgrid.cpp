/*
 * A table whose cells are told apart by two item data roles: HTML, button, or neither for plain
 * text. The setters write the roles, the delegate reads them to choose how to draw, and the mouse
 * handlers read them again to find what lies under the pointer. Callers address cells by (column,
 * row), while the Qt calls inside take (row, column), so the order flips at this border. Sorting
 * moves whole items, so roles, colours and alignment travel with the text.
 */
#include "thbx_stringgrid.h"

#include "thbx_frozencells.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStyledItemDelegate>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

constexpr int kButtonMargin = 2;

// Used both to paint a cell and to find the link under a point; a different margin in one of them
// would shift the links away from the drawn text. No text width is set, so lines break only where
// the markup breaks them.
void HtmlDocument(QTextDocument& doc, const QFont& font, const QString& html) {
    doc.setDefaultFont(font);
    doc.setDocumentMargin(2);
    doc.setHtml(html);
}

// Fixed rows, HTML, buttons and the custom hook; plain cells as Qt draws them.
class TStringGridDelegate final : public QStyledItemDelegate {
public:
    explicit TStringGridDelegate(THBX_StringGrid* g) : QStyledItemDelegate(g), g_(g) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int col = index.column();
        const int row = index.row();
        const QVariant bg = index.data(Qt::BackgroundRole);
        if (bg.isValid())
            p->fillRect(option.rect, bg.value<QBrush>());
        else if (row < g_->FixedRows)
            p->fillRect(option.rect, g_->FixedColor);
        // The background is already filled, so the hook draws on top of it. When it returns false
        // the normal drawing follows over whatever it painted, and save and restore keep its pen
        // or clip from leaking into that.
        if (g_->OnDrawCell) {
            p->save();
            const bool drawn = g_->OnDrawCell(*p, option.rect, col, row);
            p->restore();
            if (drawn)
                return;
        }
        if (index.data(THBX_StringGrid::kRoleButton).toBool()) {
            QStyleOptionButton b;
            b.rect =
                option.rect.adjusted(kButtonMargin, kButtonMargin, -kButtonMargin, -kButtonMargin);
            b.text = index.data().toString();
            b.icon = index.data(Qt::DecorationRole).value<QIcon>();
            if (!b.icon.isNull()) {
                // The glyph leaves 6 pixels of the shorter side free and is at most 24: a cell
                // rectangle 20 high gives a button of 16 and a glyph of 10. The outer max keeps
                // tiny cells from a negative size.
                const int side = std::max(0, std::min({b.rect.width(), b.rect.height()}) - 6);
                b.iconSize = QSize(std::min(side, 24), std::min(side, 24));
            }
            b.state = QStyle::State_Enabled | QStyle::State_Raised;
            QApplication::style()->drawControl(QStyle::CE_PushButton, &b, p);
            return;
        }
        if (index.data(THBX_StringGrid::kRoleHtml).toBool()) {
            QTextDocument doc;
            HtmlDocument(doc, option.font, index.data().toString());
            p->save();
            p->translate(option.rect.topLeft());
            // Set after the translation, so it is in the cell's own coordinates; without it long
            // text would run into the next cells.
            p->setClipRect(QRect(0, 0, option.rect.width(), option.rect.height()));
            doc.drawContents(p);
            p->restore();
            return;
        }
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // The background was filled above; drawn again here it would cover what a hook painted
        // before it returned false.
        o.backgroundBrush = Qt::NoBrush;
        if (row < g_->FixedRows)
            o.font.setBold(true);
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &o, p);
    }

private:
    THBX_StringGrid* g_;
};

} // namespace

// The two lambdas read the public fields whenever they are called, so a later change of FixedRows
// or FixedCols is seen.
THBX_StringGrid::THBX_StringGrid(QWidget* parent)
    : QTableWidget(parent), frozen_(new THBX_FrozenCells(
                                this, [this] { return FixedRows; }, [this] { return FixedCols; })) {
    // Clicks that frozen_ reports take the same path as those on the grid; the index is not used,
    // as ClickAt finds the cell from the point.
    frozen_->OnClick = [this](const QModelIndex&, const QPoint& at) { ClickAt(at); };
    setItemDelegate(new TStringGridDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setSortingEnabled(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The reports' margin and gap columns are 3 to 5 pixels, below the header's own minimum.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    // Without tracking, move events arrive only while a button is held, and the hand cursor would
    // not appear on hovering.
    setMouseTracking(true);
}

void THBX_StringGrid::SetSize(int cols, int rows) {
    clear();
    // Spans are dropped by a call of their own; an old one would merge cells of the new contents.
    clearSpans();
    setColumnCount(std::max(0, cols));
    setRowCount(std::max(0, rows));
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    // Rows that existed before may carry heights of their own, so each one is set explicitly.
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, DefaultRowHeight);
}

// Returns the cell's item, making it when absent and growing the table when the cell lies outside:
// column 5 of a 3-column grid makes it 6 columns wide. The result is null only for a negative
// column or row, which the setters then ignore. The table owns the item.
QTableWidgetItem* THBX_StringGrid::Item(int col, int row) {
    if (col < 0 || row < 0)
        return nullptr;
    if (col >= columnCount())
        setColumnCount(col + 1);
    if (row >= rowCount())
        setRowCount(row + 1);
    QTableWidgetItem* i = item(row, col);
    if (!i) {
        i = new QTableWidgetItem;
        setItem(row, col, i);
    }
    return i;
}

void THBX_StringGrid::SetCell(int col, int row, const QString& text, Qt::Alignment align) {
    if (col >= 0 && row >= 0 && col < columnCount() && row < rowCount() && !item(row, col)) {
        // A new cell is made whole before the table holds it: no change signal per field
        // (a grid refilled after SetSize makes every cell new).
        auto* i = new QTableWidgetItem(text);
        i->setTextAlignment(align);
        setItem(row, col, i);
        return;
    }
    // Reached for an existing cell or one outside the present size. The roles and the picture are
    // reset because the cell may have been HTML or a button; colours from SetCellColor stay.
    if (QTableWidgetItem* i = Item(col, row)) {
        i->setText(text);
        i->setTextAlignment(align);
        i->setData(kRoleHtml, false);
        i->setData(kRoleButton, false);
        i->setData(Qt::DecorationRole, QVariant());
    }
}

void THBX_StringGrid::SetHtml(int col, int row, const QString& html) {
    if (QTableWidgetItem* i = Item(col, row)) {
        i->setText(html);
        i->setData(kRoleHtml, true);
        i->setData(kRoleButton, false);
        i->setData(Qt::DecorationRole, QVariant());
    }
}

void THBX_StringGrid::SetButton(int col, int row, const QString& caption, const QIcon& glyph) {
    if (QTableWidgetItem* i = Item(col, row)) {
        i->setText(caption);
        i->setData(kRoleHtml, false);
        i->setData(kRoleButton, true);
        i->setData(Qt::DecorationRole, glyph.isNull() ? QVariant() : QVariant(glyph));
    }
}

void THBX_StringGrid::SetCellColor(int col, int row, const QColor& background, const QColor& font) {
    if (QTableWidgetItem* i = Item(col, row)) {
        // An invalid colour means no change, so either one can be set alone.
        if (background.isValid())
            i->setBackground(background);
        if (font.isValid())
            i->setForeground(font);
    }
}

QString THBX_StringGrid::Cell(int col, int row) const {
    // A cell outside the table gives null just as one never filled does, and both read as empty.
    const QTableWidgetItem* i = item(row, col);
    return i ? i->text() : QString();
}

bool THBX_StringGrid::IsHtml(int col, int row) const {
    const QTableWidgetItem* i = item(row, col);
    return i && i->data(kRoleHtml).toBool();
}

bool THBX_StringGrid::IsButton(int col, int row) const {
    const QTableWidgetItem* i = item(row, col);
    return i && i->data(kRoleButton).toBool();
}

// Collects the leading number and stops at the first character that cannot belong to it: "1 250
// kg" gives 1250 and "12-5" gives 12, as a sign counts only at the start. Text without digits, or
// with two points such as "1.2.3", does not convert; the result is then false and out is 0.
bool THBX_StringGrid::SortNumber(const QString& text, double& out) {
    QString digits;
    for (QChar c : text.trimmed()) {
        if (c.isSpace() || c == QChar(0xA0))
            continue;
        if (c.isDigit() || c == u'.' || ((c == u'-' || c == u'+') && digits.isEmpty()))
            digits += c;
        else
            break;
    }
    bool ok = false;
    out = digits.toDouble(&ok);
    return ok;
}

void THBX_StringGrid::SortRows(int col, TSortKind kind, bool ascending) {
    if (col < 0 || col >= columnCount())
        return;
    // Read once and indexed by the original row numbers, which is what SortRowsBy passes to the
    // comparison.
    std::vector<QString> text(size_t(std::max(0, rowCount())));
    for (int r = 0; r < rowCount(); ++r)
        text[size_t(r)] = Cell(col, r);
    SortRowsBy([&](int a, int b) {
        // Descending order swaps the operands instead of negating the result, so equal rows still
        // compare as equal and keep their order both ways.
        const QString& x = text[size_t(ascending ? a : b)];
        const QString& y = text[size_t(ascending ? b : a)];
        if (kind == TSortKind::Number) {
            double dx = 0, dy = 0;
            const bool nx = SortNumber(x, dx);
            const bool ny = SortNumber(y, dy);
            if (nx != ny)
                return ny; // no number sorts first
            // Two texts without a number count as equal. Through the swap above, such rows come
            // first in ascending order and last in descending.
            return nx && dx < dy;
        }
        return QString::localeAwareCompare(x, y) < 0;
    });
}

void THBX_StringGrid::SortRowsBy(const std::function<bool(int, int)>& less) {
    const int first = std::max(0, FixedRows);
    // With 10 rows, 1 fixed at the top and 2 at the bottom, rows 1 to 7 are sorted and last is 8.
    const int last = rowCount() - std::max(0, FixedBottomRows); // exclusive
    if (last - first < 2 || !less)
        return;
    std::vector<int> order(size_t(last - first));
    std::iota(order.begin(), order.end(), first);
    // Only row numbers are sorted here, while the table is still untouched, so less may read the
    // cells by the numbers it gets. Afterwards order[k] is the old row that belongs at place k.
    // The comparison must be a strict ordering, false for equal rows, as the standard sort
    // requires.
    std::stable_sort(order.begin(), order.end(), less);
    const int cols = columnCount();
    std::vector<std::vector<QTableWidgetItem*>> taken(order.size());
    std::vector<int> heights(order.size());
    // Every item is taken out before one is put back, because setItem deletes the item it replaces
    // and would destroy rows not yet moved. takeItem hands the items over to this function until
    // then. The heights are read in the same pass, before any is changed.
    for (int r = first; r < last; ++r) {
        auto& row = taken[size_t(r - first)];
        row.resize(size_t(cols));
        for (int c = 0; c < cols; ++c)
            row[size_t(c)] = takeItem(r, c);
        heights[size_t(r - first)] = rowHeight(r);
    }
    for (size_t k = 0; k < order.size(); ++k) {
        // With first 1 and order 3, 1, 2, the first round takes taken[2], the old row 3, into row
        // 1. Cells that had no item stay without one.
        const size_t from = size_t(order[k] - first);
        const int r = first + int(k);
        for (int c = 0; c < cols; ++c)
            if (taken[from][size_t(c)])
                setItem(r, c, taken[from][size_t(c)]);
        setRowHeight(r, heights[from]);
    }
}

QString THBX_StringGrid::AnchorAt(const QPoint& at) const {
    const QModelIndex i = indexAt(at);
    if (!i.isValid() || !i.data(kRoleHtml).toBool())
        return QString();
    const QRect cell = visualRect(i);
    QTextDocument doc;
    HtmlDocument(doc, font(), i.data().toString());
    // The delegate draws the document from the cell's top left corner, so the point is made
    // relative to that corner before the layout is asked.
    return doc.documentLayout()->anchorAt(QPointF(at - cell.topLeft()));
}

void THBX_StringGrid::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    const QModelIndex i = indexAt(at);
    // Cells that react to a click show the hand: a button over its whole cell, HTML only over a
    // link.
    const bool hand = !AnchorAt(at).isEmpty() || (i.isValid() && i.data(kRoleButton).toBool());
    viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QTableWidget::mouseMoveEvent(e);
}

void THBX_StringGrid::mouseReleaseEvent(QMouseEvent* e) {
    QTableWidget::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        ClickAt(e->position().toPoint());
}

void THBX_StringGrid::ClickAt(const QPoint& at) {
    const QModelIndex i = indexAt(at);
    if (!i.isValid())
        return;
    if (i.data(kRoleButton).toBool()) {
        if (OnButtonClick)
            OnButtonClick(i.column(), i.row());
        // A button cell ends here even without a hook, so its text is never searched for links.
        return;
    }
    const QString href = AnchorAt(at);
    if (!href.isEmpty() && OnAnchorClick)
        OnAnchorClick(href, i.column(), i.row());
}

void THBX_StringGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // The base class scrolls first without regard to the fixed rows and may leave the row beneath
    // them; frozen_ then corrects that from the new position.
    QTableWidget::scrollTo(index, hint);
    if (index.isValid())
        frozen_->UncoverRow(index.row());
}
