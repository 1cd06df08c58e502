#pragma once
// What a person does in the operator windows beyond pressing a button: clicks and double clicks
// on a list window's row, a click on a button a grid shows in a cell or on a group box's tick,
// and a number entered with a large field's calculator.

#include "combo_input.h"
#include "operator_test_app.h"
#include "user_input.h"

#include "UQXDBGrid.h"
#include "thbxspin.h"
#include "uHBXC_dataView.h"

#include <QtCore/QString>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QStyleOptionGroupBox>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>

// The cell of the record with the id in a list window's grid, on its first shown column, as
// the grid shows it; an invalid rect when no row holds it.
inline QRect RowCell(THBXC_DataViewSimple& v, int32_t id) {
    TQXDBGrid* g = v.dbgrid;
    int col = 0;
    while (col < g->model()->columnCount() && g->isColumnHidden(col))
        ++col;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        if (v.DSA.ValueAt(1, r, QStringLiteral("ID")).toInt() == id) {
            const QModelIndex i = g->model()->index(r, col);
            g->scrollTo(i);
            return g->visualRect(i);
        }
    return QRect();
}

// The cell once a window just shown has laid its grid out; false when no row shows it.
inline bool ShownRowCell(THBXC_DataViewSimple& v, int32_t id, QRect& r) {
    return QTest::qWaitFor([&] {
        r = RowCell(v, id);
        return r.isValid() && v.dbgrid->viewport()->rect().contains(r.center());
    });
}

// A click on the row of the record with the id, which makes it the list's current row.
inline void ClickRowOf(THBXC_DataViewSimple& v, int32_t id) {
    QRect r;
    ASSERT_TRUE(ShownRowCell(v, id, r)) << "no row shows record " << id;
    userinput::Click(v.dbgrid->viewport(), r.center());
    ASSERT_EQ(v.DSA.ID(1), id);
}

// A double click on the row of the record with the id.
inline void DoubleClickRowOf(THBXC_DataViewSimple& v, int32_t id) {
    QRect r;
    ASSERT_TRUE(ShownRowCell(v, id, r)) << "no row shows record " << id;
    userinput::DoubleClick(v.dbgrid->viewport(), r.center());
}

// A click on the button in the grid's cell, scrolled into view first as a person scrolls.
inline void ClickCellButton(QTableWidget* t, int row, int col) {
    t->scrollTo(t->model()->index(row, col));
    auto* b = qobject_cast<QAbstractButton*>(t->cellWidget(row, col));
    ASSERT_NE(b, nullptr) << "no button in cell " << row << "," << col;
    userinput::ClickButton(b);
}

// A click on the tick box in a checkable group box's title.
inline void ClickGroupBoxTick(QGroupBox* g) {
    ASSERT_TRUE(g->isCheckable());
    ASSERT_TRUE(g->isVisibleTo(g->window()));
    QStyleOptionGroupBox o;
    o.initFrom(g);
    o.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
    o.text = g->title();
    o.features = QStyleOptionFrame::None;
    const QRect r =
        g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxCheckBox, g);
    ASSERT_FALSE(r.isEmpty());
    QTest::mouseClick(g, Qt::LeftButton, {}, r.center());
}

using userinput::TypeText;

// A number entered in a large numeric field through its calculator button, the scripted
// calculator answering it.
inline void EnterInSpin(TCalcDialog& calc, THBXSpin* s, double v) {
    ASSERT_NE(s->fbutton_calc, nullptr);
    if (s->asFloat)
        calc.calcFloats.push_back(v);
    else
        calc.calcs.push_back(int32_t(v));
    userinput::ClickButton(s->fbutton_calc);
    ASSERT_EQ(s->valueFloat(), v);
}
