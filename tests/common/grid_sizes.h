#pragma once
// What a shown grid gives its columns and rows: the header's section sizes, read after the
// grid is shown (the header applies its minimum section size only then).

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>
#include <vector>

namespace gridsizes {

// The widths of the first n columns (all when n < 0).
inline std::vector<int> Widths(const QTableView* g, int n = -1) {
    const QHeaderView* h = g->horizontalHeader();
    std::vector<int> out;
    for (int c = 0; c < (n < 0 ? h->count() : n); ++c)
        out.push_back(h->sectionSize(c));
    return out;
}

inline std::vector<int> Heights(const QTableView* g, int n = -1) {
    const QHeaderView* h = g->verticalHeader();
    std::vector<int> out;
    for (int r = 0; r < (n < 0 ? h->count() : n); ++r)
        out.push_back(h->sectionSize(r));
    return out;
}

} // namespace gridsizes
