#pragma once
// The string grid of the report windows: a QTableWidget addressed by (column, row) as the
// reports fill it, row 0 (and any further fixed rows) the header drawn in the fixed colour.
// The fixed rows (and fixed columns) stay in place while the grid scrolls.
// Cells are plain text (shown literally), HTML of the grids' subset (bold, italic, font colour,
// links) or buttons drawn in the cell. Sorting moves the rows between the fixed rows at the
// top and the fixed rows at the bottom (statistics rows) and keeps both in place. Hooks: a
// click on a link of an HTML cell, a click on a button cell, and a custom drawing of a cell.
// Main thread only.

#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtWidgets/QTableWidget>
#include <functional>

class QPainter;
class THBX_FrozenCells;

class THBX_StringGrid : public QTableWidget {
public:
    enum class TSortKind { Text, Number };
    // Item data roles the grid keeps beside the text.
    static constexpr int kRoleHtml = Qt::UserRole + 40;   // bool: the text is HTML
    static constexpr int kRoleButton = Qt::UserRole + 41; // bool: a button with the text

    explicit THBX_StringGrid(QWidget* parent = nullptr);

    int FixedRows = 1;       // rows at the top sorting keeps (row 0: the header)
    int FixedBottomRows = 0; // rows at the bottom sorting keeps (sums, averages)
    int FixedCols = 0;       // columns at the left that stay while the grid scrolls sideways
    QColor FixedColor = QColor(0xF0, 0xF0, 0xF0);
    int DefaultRowHeight = 20;

    // A link of an HTML cell was clicked: its href, the cell.
    std::function<void(const QString& href, int col, int row)> OnAnchorClick;
    // A button cell was clicked.
    std::function<void(int col, int row)> OnButtonClick;
    // Draws a cell itself: true when it did (the grid then draws nothing more there).
    std::function<bool(QPainter& p, const QRect& rect, int col, int row)> OnDrawCell;

    // Clears every cell and sets the size; rows get the default height.
    void SetSize(int cols, int rows);
    // A plain cell: its text is shown as it is, never as markup.
    void SetCell(int col, int row, const QString& text,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    // An HTML cell; texts from data inside it must be escaped by the caller.
    void SetHtml(int col, int row, const QString& html);
    // A button drawn in the cell with that caption, and with that glyph centred when given.
    void SetButton(int col, int row, const QString& caption, const QIcon& glyph = QIcon());
    void SetCellColor(int col, int row, const QColor& background, const QColor& font = {});
    void SetColWidth(int col, int width) { setColumnWidth(col, width); }
    // The cell's text as it was set (HTML cells: the markup), empty for no cell.
    QString Cell(int col, int row) const;
    bool IsHtml(int col, int row) const;
    bool IsButton(int col, int row) const;

    // Sorts the rows between the fixed rows (stable): by the text of a column, or by a
    // caller's order of the rows' original numbers. Numbers compare by their leading value
    // (spaces inside ignored, "12.5%" is 12.5, no number below every number).
    void SortRows(int col, TSortKind kind, bool ascending);
    void SortRowsBy(const std::function<bool(int rowA, int rowB)>& less);

    // The link under a point of the viewport, empty for none.
    QString AnchorAt(const QPoint& viewportPos) const;

    // The number a text sorts by; false when it holds none.
    static bool SortNumber(const QString& text, double& out);

    // Scrolls so that the cell shows, never under the fixed rows.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    THBX_FrozenCells* Frozen() const { return frozen_; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QTableWidgetItem* Item(int col, int row);
    // A left click at a point of the scrolled viewport: a button cell's or a link's hook.
    void ClickAt(const QPoint& at);

    THBX_FrozenCells* frozen_;
};
