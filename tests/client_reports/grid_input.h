#pragma once
// A person's click on a link of a report grid's HTML cell: the mouse put where the cell shows
// the link, once the grid is scrolled to the cell.

#include "thbx_stringgrid.h"
#include "user_input.h"

#include <QtCore/QString>
#include <gtest/gtest.h>

namespace gridinput {

// A point of the grid's viewport over the link to href in a cell of row, or (-1, -1) where
// none is shown. The cell's middle line first, where a one-line link lies.
inline QPoint LinkPoint(THBX_StringGrid* g, int row, const QString& href) {
    for (int c = 0; c < g->columnCount(); ++c) {
        if (!g->IsHtml(c, row) || !g->Cell(c, row).contains(href))
            continue;
        const QPoint mid = userinput::CellPoint(g, row, c);
        if (mid == QPoint(-1, -1))
            continue;
        const QRect r = g->visualRect(g->model()->index(row, c)).intersected(g->viewport()->rect());
        for (int dy = 0; dy <= r.height() / 2; ++dy)
            for (int y : {mid.y() - dy, mid.y() + dy})
                for (int x = r.left(); x <= r.right(); ++x)
                    if (g->AnchorAt(QPoint(x, y)) == href)
                        return QPoint(x, y);
    }
    return QPoint(-1, -1);
}

inline void ClickLink(THBX_StringGrid* g, int row, const QString& href) {
    const QPoint at = LinkPoint(g, row, href);
    ASSERT_NE(at, QPoint(-1, -1)) << "no link " << href.toStdString() << " shown in row " << row;
    userinput::Click(g->viewport(), at);
}

} // namespace gridinput
