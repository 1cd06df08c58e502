#pragma once
// Reading the lists of the windows a program opens, for tables of windows and their columns:
// a reader takes the window that is open and answers false when it is not its window.

#include "shown_columns.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>
#include <QtWidgets/QWidget>

#include <functional>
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

} // namespace shown
