#pragma once
// The fixed rows at the top of a table and its fixed columns at the left stay where they are
// while the table scrolls, as the title rows of the grids do: two strips over the table's
// viewport draw those cells again at their unscrolled places, through the table's own delegate,
// so they look as they do before any scroll. A strip shows only while the table is scrolled that
// way; the cells scroll under it, and the current cell is scrolled out from under it. A click on
// a frozen cell goes to OnClick (the table's own handling would scroll the cell back into
// view); the wheel over a strip scrolls the table.
// Main thread only.

#include <QtCore/QModelIndex>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <functional>

class QPainter;
class QTableView;
class QWidget;

class THBX_FrozenCells : public QObject {
public:
    // The counts are asked at every drawing, so a grid may change them at any time.
    THBX_FrozenCells(QTableView* view, std::function<int()> rows, std::function<int()> cols);
    // Freezes a table's first rows and columns for the table's life; again on the same table,
    // it changes the counts.
    static THBX_FrozenCells* Freeze(QTableView* view, int rows, int cols);

    // A left click on a frozen cell: the cell and where it is in the table's scrolled viewport
    // (the point the table's own visualRect of the cell holds).
    std::function<void(const QModelIndex& cell, const QPoint& viewportPos)> OnClick;

    // The strips (for tests and for a caller's own look): over the fixed rows, over the columns.
    QWidget* RowStrip() const { return rowStrip_; }
    QWidget* ColumnStrip() const { return colStrip_; }
    // The counts as they now are.
    int Rows() const { return rows_ ? rows_() : 0; }
    int Columns() const { return cols_ ? cols_() : 0; }

    // Places and shows the strips as the table now stands.
    void Sync();
    // Scrolls back as little as it takes for a row below the fixed rows to show under them
    // (after a scroll that put it at the viewport's top, or merely into the viewport).
    void UncoverRow(int row);

    // Used by the strips.
    void PaintStrip(QPainter& p, const QWidget* strip) const;
    void ClickStrip(const QWidget* strip, const QPoint& at) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int FixedHeight() const;
    int FixedWidth() const;
    void PaintCell(QPainter& p, const QModelIndex& index, const QRect& rect) const;

    QTableView* view_;
    std::function<int()> rows_;
    std::function<int()> cols_;
    QWidget* rowStrip_;
    QWidget* colStrip_;
};
