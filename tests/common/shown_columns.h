#pragma once
// The columns of a list as a person sees them: each shown header section's caption and width,
// in the order the sections stand on the screen (hidden sections left out). Read after the list
// is shown and loaded: the grid lays its columns out over the rows it got.

#include <QtCore/QString>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>

#include <ostream>
#include <vector>

namespace shown {

struct Column {
    QString caption;
    int width = 0;
    bool operator==(const Column& o) const { return caption == o.caption && width == o.width; }
};

inline void PrintTo(const Column& c, std::ostream* os) {
    *os << '"' << c.caption.toStdString() << "\" " << c.width;
}

inline std::vector<Column> Columns(const QTableView* g) {
    std::vector<Column> out;
    const QHeaderView* h = g->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (h->isSectionHidden(logical))
            continue;
        out.push_back({g->model()->headerData(logical, Qt::Horizontal).toString(),
                       h->sectionSize(logical)});
    }
    return out;
}

// A grid that writes its titles into one of its rows: that row's texts with the column widths.
inline std::vector<Column> RowColumns(const QTableWidget* g, int row) {
    std::vector<Column> out;
    for (int c = 0; c < g->columnCount(); ++c)
        if (!g->isColumnHidden(c))
            out.push_back({g->item(row, c) ? g->item(row, c)->text() : QString(),
                           g->columnWidth(c)});
    return out;
}

// The same without the sections of one caption.
inline std::vector<Column> Without(std::vector<Column> cols, const QString& caption) {
    std::erase_if(cols, [&caption](const Column& c) { return c.caption == caption; });
    return cols;
}

} // namespace shown
