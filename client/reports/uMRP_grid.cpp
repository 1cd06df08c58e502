/*
 * Makes typed export cells and holds them in a row-by-column table that grows as cells are
 * written. A cell carries its value and its display text separately, so formatting does not alter
 * the number.
 */
#include "uMRP_grid.h"

#include "uHBXL.h"

TExportCell MRP_Text(const QString& text) {
    TExportCell c;
    c.text = text;
    return c;
}

TExportCell MRP_Number(double v, bool comma) {
    TExportCell c;
    c.kind = TExportCell::Number;
    c.value = v;
    c.text = myStr.MyFormatFloat(QStringLiteral("0.##"), v);
    // Only the text changes: 2.5 becomes "2,5" while value stays 2.5.
    if (comma)
        c.text.replace(u'.', u',');
    return c;
}

TExportCell MRP_Integer(int64_t v) {
    TExportCell c;
    c.kind = TExportCell::Integer;
    c.value = double(v);
    c.text = QString::number(v);
    return c;
}

void TMRP_MemGrid::Reset(int c, int rows) {
    cols = c;
    cells.assign(size_t(std::max(rows, 0)), std::vector<TExportCell>(size_t(std::max(c, 0))));
}

void TMRP_MemGrid::SetRowCount(int rows) {
    cells.resize(size_t(std::max(rows, 0)), std::vector<TExportCell>(size_t(std::max(cols, 0))));
}

// Negative positions are ignored. Writing column 4, row 2 into an empty table leaves three rows of
// five cells.
void TMRP_MemGrid::SetCell(int col, int row, const TExportCell& cell) {
    if (row < 0 || col < 0)
        return;
    // Rows are added first, so the widening below reaches the new ones too.
    if (size_t(row) >= cells.size())
        SetRowCount(row + 1);
    if (col >= cols) {
        cols = col + 1;
        for (auto& r : cells)
            r.resize(size_t(cols));
    }
    cells[size_t(row)][size_t(col)] = cell;
}

// A position outside the table reads as an empty string.
QString TMRP_MemGrid::Text(int col, int row) const {
    if (row < 0 || size_t(row) >= cells.size() || col < 0 ||
        size_t(col) >= cells[size_t(row)].size())
        return QString();
    return cells[size_t(row)][size_t(col)].text;
}
