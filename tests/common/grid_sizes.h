#pragma once
// What a shown grid gives its columns and rows: the header's section sizes, read after the
// grid is shown (the header applies its minimum section size only then).

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>
#include <vector>

namespace gridsizes {

// The sizes of the first n sections (all when n < 0).
inline std::vector<int> Sizes(const QHeaderView* h, int n) {
    std::vector<int> out;
    for (int i = 0; i < (n < 0 ? h->count() : n); ++i)
        out.push_back(h->sectionSize(i));
    return out;
}

inline std::vector<int> Widths(const QTableView* g, int n = -1) {
    return Sizes(g->horizontalHeader(), n);
}

inline std::vector<int> Heights(const QTableView* g, int n = -1) {
    return Sizes(g->verticalHeader(), n);
}

// A grid that writes its own title row shows nothing of the table's numbered headers: neither
// header is shown and the cells of the shown grid begin at the frame's corner.
inline bool NoNumberedHeaders(const QTableView* g) {
    return g->isVisible() && g->verticalHeader()->isHidden() && g->horizontalHeader()->isHidden() &&
           g->viewport()->geometry().topLeft() == QPoint(g->frameWidth(), g->frameWidth());
}

// A grid whose own titles stand in its column header shows no row numbers beside its rows: the
// row header is hidden and the cells begin at the frame's left edge.
inline bool NoRowNumbers(const QTableView* g) {
    return g->isVisible() && g->verticalHeader()->isHidden() &&
           g->viewport()->geometry().left() == g->frameWidth();
}

} // namespace gridsizes
