#pragma once
// A grid whose cells are pictures: the delegate gives every painted cell a white picture of
// the cell's size to a drawing callback and copies the picture into the cell. Grids of
// machines and calls (andon, tiles) draw their cells this way through the canvas layer.

#include <QtGui/QImage>
#include <QtWidgets/QStyledItemDelegate>
#include <functional>

class TMesCellDelegate : public QStyledItemDelegate {
public:
    // Draws one cell into img (already white, the cell's size); false leaves the cell to the
    // standard drawing.
    using TDraw = std::function<bool(QImage& img, int row, int column)>;

    TMesCellDelegate(QObject* parent, TDraw draw);

    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override;

    // The picture the callback draws for a cell of that size (what paint copies in).
    QImage CellImage(int row, int column, const QSize& size, bool* drawn = nullptr) const;

private:
    TDraw draw_;
};
