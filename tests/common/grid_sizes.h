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

} // namespace gridsizes
