#pragma once
// A person's clicks on the operator windows' lists: a double click on a list window's current
// row, and a click on the button a grid shows in one of its cells.

#include "user_input.h"

#include "UQXDBGrid.h"
#include "uHBXC_dataView.h"

#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

// A double click on the current row of a list window's grid, on its first shown column.
inline void DoubleClickCurrentRow(THBXC_DataViewSimple& v) {
    TQXDBGrid* g = v.dbgrid;
    int col = 0;
    while (col < g->model()->columnCount() && g->isColumnHidden(col))
        ++col;
    const QRect r = g->visualRect(g->model()->index(v.DSA.Current(1), col));
    ASSERT_TRUE(r.isValid());
    userinput::DoubleClick(g->viewport(), r.center());
}

// A click on the button in the grid's cell, scrolled into view first as a person scrolls.
inline void ClickCellButton(QTableWidget* t, int row, int col) {
    t->scrollTo(t->model()->index(row, col));
    auto* b = qobject_cast<QAbstractButton*>(t->cellWidget(row, col));
    ASSERT_NE(b, nullptr) << "no button in cell " << row << "," << col;
    userinput::ClickButton(b);
}
