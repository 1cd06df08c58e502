#pragma once
// Reading the lists of the windows a program opens, for tables of windows and their columns:
// a reader takes the window that is open and answers false when it is not its window.

#include "shown_columns.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace shown {

using TReadList = std::function<bool(QWidget*, std::vector<Column>&)>;

// The list grid(window) of a window of class W, read once the window has laid it out.
template <class W, class F> TReadList Grid(F grid) {
    return [grid](QWidget* w, std::vector<Column>& out) {
        auto* x = dynamic_cast<W*>(w);
        if (!x)
            return false;
        const QTableView* g = grid(*x);
        QApplication::processEvents();
        if (!g)
            return false;
        out = Columns(g);
        return true;
    };
}

// One list of a table of windows: its reader and the columns its table gives.
struct List {
    const char* name;
    TReadList read;
    std::vector<Column> columns;
};

using TSeen = std::map<std::string, std::vector<Column>>;

// Reads into seen every list of the table that is a list of the window; true when one was.
inline bool ReadLists(QWidget* w, const std::vector<List>& lists, TSeen& seen) {
    bool any = false;
    for (const List& l : lists) {
        std::vector<Column> cols;
        if (l.read(w, cols)) {
            seen[l.name] = cols;
            any = true;
        }
    }
    return any;
}

// Every list of the table that gives columns was shown with them.
inline void ExpectSeen(const std::vector<List>& lists, const TSeen& seen) {
    for (const List& l : lists) {
        if (l.columns.empty())
            continue;
        SCOPED_TRACE(l.name);
        const auto it = seen.find(l.name);
        ASSERT_TRUE(it != seen.end()) << "the list was shown";
        EXPECT_EQ(it->second, l.columns);
    }
}

} // namespace shown
