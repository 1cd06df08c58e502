/*
 * Paints grid cells from pictures: paint has CellImage make a white picture of the cell's size for
 * the callback to draw, then copies it in. Without a callback, or when it returns false, the
 * standard drawing runs and the picture is dropped.
 */
#include "tmescelldelegate.h"

#include "tmescanvas.h"

#include <QtGui/QPainter>

TMesCellDelegate::TMesCellDelegate(QObject* parent, TDraw draw)
    : QStyledItemDelegate(parent), draw_(std::move(draw)) {}

QImage TMesCellDelegate::CellImage(int row, int column, const QSize& size, bool* drawn) const {
    QImage img = TMesCanvas::NewImage(size.width(), size.height());
    const bool ok = draw_ && draw_(img, row, column);
    if (drawn)
        *drawn = ok;
    return img;
}

void TMesCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& opt,
                             const QModelIndex& idx) const {
    bool drawn = false;
    const QImage img = CellImage(idx.row(), idx.column(), opt.rect.size(), &drawn);
    if (!drawn) {
        QStyledItemDelegate::paint(p, opt, idx);
        return;
    }
    p->drawImage(opt.rect.topLeft(), img);
}
