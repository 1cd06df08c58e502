/*
 * Keeps a table's first rows and columns in sight by painting them again on two widgets laid over
 * its viewport. Scroll bar moves, header changes, filtered events and Freeze lead to Sync, which
 * sizes each strip and shows or hides it. A shown strip paints through PaintStrip, which adds the
 * header offsets to the table's scrolled cell rectangles and hands each cell to PaintCell. Clicks
 * go the other way: ClickStrip subtracts the offsets to find the cell and passes it to OnClick.
 * The count functions may be empty, which stands for 0.
 */
#include "thbx_frozencells.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QItemSelectionModel>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <vector>

namespace {

// The table's own option for its cells (font, state, alignment as its painting gives them):
// reached through a pointer to the member, which the protected access allows.
struct TViewOption : QTableView {
    static void Init(const QTableView* v, QStyleOptionViewItem* o) {
        (v->*(&TViewOption::initViewItemOption))(o);
    }
};

// A child of the table, not of its viewport, so scrolling the viewport's contents does not move
// it. Painting and clicks go to the owner, which tells the two strips apart by pointer.
class TFrozenStrip final : public QWidget {
public:
    TFrozenStrip(QTableView* view, THBX_FrozenCells* owner)
        : QWidget(view), view_(view), owner_(owner) {
        // Qt does not erase the background first; PaintStrip fills the whole strip before it draws
        // cells.
        setAttribute(Qt::WA_OpaquePaintEvent);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        owner_->PaintStrip(p, this);
    }
    // An ignored mouse event would travel on to the parent table. Accepting the press also brings
    // the matching release to this strip.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        if (e->button() == Qt::LeftButton)
            owner_->ClickStrip(this, e->position().toPoint());
    }
    void wheelEvent(QWheelEvent* e) override { QCoreApplication::sendEvent(view_->viewport(), e); }

private:
    QTableView* view_;
    THBX_FrozenCells* owner_;
};

} // namespace

THBX_FrozenCells::THBX_FrozenCells(QTableView* view, std::function<int()> rows,
                                   std::function<int()> cols)
    : QObject(view), view_(view), rows_(std::move(rows)), cols_(std::move(cols)),
      rowStrip_(new TFrozenStrip(view, this)), colStrip_(new TFrozenStrip(view, this)) {
    rowStrip_->setObjectName(QStringLiteral("frozen_rows"));
    colStrip_->setObjectName(QStringLiteral("frozen_columns"));
    const auto sync = [this] { Sync(); };
    // The scroll area connected its own slot to the bar earlier, and slots run in that order, so
    // the header offsets have moved by the time Sync reads them.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, sync);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, sync);
    for (QHeaderView* h : {view->verticalHeader(), view->horizontalHeader()}) {
        connect(h, &QHeaderView::sectionResized, this, sync);
        connect(h, &QHeaderView::sectionCountChanged, this, sync);
    }
    // The current cell a key or a click moves to is not left under the fixed rows.
    if (QItemSelectionModel* s = view->selectionModel())
        connect(s, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
            if (now.isValid())
                UncoverRow(now.row());
        });
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
}

THBX_FrozenCells* THBX_FrozenCells::Freeze(QTableView* view, int rows, int cols) {
    // A grid set up again (a refill, a second preset) keeps its one pair of strips.
    static const char* const kOwn = "THBX_FrozenCells";
    // Only this function sets the property, so the cast holds. A table not yet frozen has no such
    // property and gives null.
    auto* f = static_cast<THBX_FrozenCells*>(view->property(kOwn).value<QObject*>());
    if (!f) {
        f = new THBX_FrozenCells(view, nullptr, nullptr);
        view->setProperty(kOwn, QVariant::fromValue<QObject*>(f));
    }
    f->rows_ = [rows] { return rows; };
    f->cols_ = [cols] { return cols; };
    f->Sync();
    return f;
}

// Only listens: the base returns false, so the event still reaches its widget. The viewport is
// watched too because it can change size while the table does not, as when a scroll bar appears.
bool THBX_FrozenCells::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
        Sync();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}

// Counts rows in the order shown, not in model order. With a count of 3, rows 20 high and the
// second one hidden, the height is 20 + 0 + 20 = 40.
int THBX_FrozenCells::FixedHeight() const {
    const QHeaderView* h = view_->verticalHeader();
    const int n = std::min(rows_ ? rows_() : 0, h->count());
    int sum = 0;
    for (int v = 0; v < n; ++v)
        sum += h->sectionSize(h->logicalIndex(v)); // a hidden row is 0
    return sum;
}

int THBX_FrozenCells::FixedWidth() const {
    const QHeaderView* h = view_->horizontalHeader();
    const int n = std::min(cols_ ? cols_() : 0, h->count());
    int sum = 0;
    for (int v = 0; v < n; ++v)
        sum += h->sectionSize(h->logicalIndex(v));
    return sum;
}

void THBX_FrozenCells::Sync() {
    // Relative to the table, which is also the strips' parent, so it serves for their geometry
    // unchanged.
    const QRect vp = view_->viewport()->geometry();
    const int height = std::min(FixedHeight(), vp.height());
    const int width = std::min(FixedWidth(), vp.width());
    // At offset 0 the table's own cells already stand in the fixed place and no strip is needed.
    const bool rows = height > 0 && view_->verticalHeader()->offset() > 0;
    const bool cols = width > 0 && view_->horizontalHeader()->offset() > 0;
    if (cols) {
        colStrip_->setGeometry(vp.x(), vp.y(), width, vp.height());
        colStrip_->show();
        colStrip_->raise();
        // A further scroll leaves the geometry as it was, so the repaint has to be asked for.
        colStrip_->update();
    } else {
        colStrip_->hide();
    }
    if (rows) {
        rowStrip_->setGeometry(vp.x(), vp.y(), vp.width(), height);
        rowStrip_->show();
        rowStrip_->raise(); // over the column strip: the corner is a fixed row's
        rowStrip_->update();
    } else {
        rowStrip_->hide();
    }
}

// Goes back one scroll bar step at a time, which works for scrolling by row and by pixel. Each
// setValue moves the table at once, so the next test sees the new position. With 40 fixed and rows
// 20 high, scrolling by row, row 5 at position 0 goes to 20, then to 40, and the loop ends.
void THBX_FrozenCells::UncoverRow(int row) {
    const int fixedRows = rows_ ? rows_() : 0;
    if (!view_->model() || row < fixedRows || row >= view_->model()->rowCount(view_->rootIndex()))
        return;
    const int fixed = FixedHeight();
    QScrollBar* v = view_->verticalScrollBar();
    while (v->value() > v->minimum() && view_->rowViewportPosition(row) < fixed)
        v->setValue(v->value() - 1);
}

void THBX_FrozenCells::PaintCell(QPainter& p, const QModelIndex& index, const QRect& rect) const {
    QStyleOptionViewItem o;
    TViewOption::Init(view_, &o);
    o.rect = rect;
    // The option describes the table as a whole; the state of this one cell is worked out here.
    if (!(index.flags() & Qt::ItemIsEnabled))
        o.state &= ~QStyle::State_Enabled;
    if (view_->selectionModel() && view_->selectionModel()->isSelected(index))
        o.state |= QStyle::State_Selected;
    if (index == view_->currentIndex() && (view_->hasFocus() || view_->viewport()->hasFocus()))
        o.state |= QStyle::State_HasFocus;
    if (QAbstractItemDelegate* d = view_->itemDelegateForIndex(index)) {
        p.save();
        p.setClipRect(rect);
        d->paint(&p, o, index);
        p.restore();
    }
    if (view_->showGrid()) {
        // The table's own grid line: right of and below the cell, as its painting draws it.
        const QRgb grid =
            QRgb(view_->style()->styleHint(QStyle::SH_Table_GridLineColor, &o, view_));
        p.save();
        p.setPen(QPen(QColor::fromRgba(grid), 1, view_->gridStyle()));
        // With a grid shown, visualRect leaves out the line's pixel: a column 60 wide at 0 gives
        // right() 58 and the line at 59. That lies outside the clip set for the delegate, hence
        // the restore before it.
        p.drawLine(rect.right() + 1, rect.top(), rect.right() + 1, rect.bottom() + 1);
        p.drawLine(rect.left(), rect.bottom() + 1, rect.right() + 1, rect.bottom() + 1);
        p.restore();
    }
}

void THBX_FrozenCells::PaintStrip(QPainter& p, const QWidget* strip) const {
    QAbstractItemModel* m = view_->model();
    if (!m)
        return;
    const QWidget* vp = view_->viewport();
    p.fillRect(strip->rect(), vp->palette().brush(vp->backgroundRole()));
    const QHeaderView* vh = view_->verticalHeader();
    const QHeaderView* hh = view_->horizontalHeader();
    const int dy = vh->offset(), dx = hh->offset();
    const int fixedRows = std::min(rows_ ? rows_() : 0, vh->count());
    const int fixedCols = std::min(cols_ ? cols_() : 0, hh->count());
    std::vector<QRect> drawn; // a span is one cell: drawn once
    const auto paint = [&](int row, int col, int shiftX, int shiftY) {
        if (row < 0 || col < 0 || view_->isRowHidden(row) || view_->isColumnHidden(col))
            return;
        const QModelIndex i = m->index(row, col, view_->rootIndex());
        // Adding the offset undoes the scroll: at offset 100 a row whose own place is 20 is
        // reported at -80, and -80 + 100 = 20.
        const QRect r = view_->visualRect(i).translated(shiftX, shiftY);
        if (!r.isValid() || r.right() < 0 || r.left() >= strip->width() || r.bottom() < 0 ||
            r.top() >= strip->height())
            return;
        // The table gives the same rectangle for every cell of a span.
        if (std::find(drawn.begin(), drawn.end(), r) != drawn.end())
            return;
        drawn.push_back(r);
        PaintCell(p, i, r);
    };
    if (strip == rowStrip_) {
        // The fixed rows at their own places; the other columns go on scrolling sideways, the
        // fixed columns over them stand still (the corner).
        for (int v = 0; v < fixedRows; ++v) {
            const int row = vh->logicalIndex(v);
            for (int c = fixedCols; c < hh->count(); ++c)
                paint(row, hh->logicalIndex(c), 0, dy);
            for (int c = 0; c < fixedCols; ++c)
                paint(row, hh->logicalIndex(c), dx, dy);
        }
        return;
    }
    // The column strip still scrolls up and down, so only the rows now in view are painted,
    // shifted sideways alone.
    int first = vh->visualIndexAt(0), last = vh->visualIndexAt(strip->height() - 1);
    if (first < 0)
        return;
    // No row reaches the strip's bottom edge, so the last row of the table ends the loop.
    if (last < 0)
        last = vh->count() - 1;
    for (int v = first; v <= last; ++v)
        for (int c = 0; c < fixedCols; ++c)
            paint(vh->logicalIndex(v), hh->logicalIndex(c), dx, 0);
}

void THBX_FrozenCells::ClickStrip(const QWidget* strip, const QPoint& at) const {
    QAbstractItemModel* m = view_->model();
    if (!m || !OnClick)
        return;
    const QHeaderView* vh = view_->verticalHeader();
    const QHeaderView* hh = view_->horizontalHeader();
    // Where the frozen cell under the point lies in the scrolled viewport.
    QPoint scrolled = at;
    // logicalIndexAt adds the offset itself. A click at 25 with offset 100 becomes -75, which the
    // header takes back to 25, the second of rows 20 high.
    if (strip == rowStrip_)
        scrolled.ry() -= vh->offset();
    // The row strip lies on top in the corner, so a click there arrives from it and needs both
    // offsets undone.
    if (strip == colStrip_ || (colStrip_->isVisible() && at.x() < colStrip_->width()))
        scrolled.rx() -= hh->offset();
    const int row = vh->logicalIndexAt(scrolled.y());
    const int col = hh->logicalIndexAt(scrolled.x());
    // The point is past the last row or column, as the strips can reach beyond the cells.
    if (row < 0 || col < 0)
        return;
    OnClick(m->index(row, col, view_->rootIndex()), scrolled);
}
