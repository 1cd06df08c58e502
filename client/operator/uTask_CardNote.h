#pragma once
// The hover note of an order-card grid: the card's description (kept in the cell's note role
// by TTask_Table_pp::karta) in a pale box beside the mouse, hidden when the mouse leaves the
// cards. The order-card window and the full-HD information panel's card row share it.

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <functional>

class QTableWidget;
class QWidget;
class THBX_HTMLabel;

class TTaskCardNote : public QObject {
public:
    // The note lives on host; hasCard tells the grid's card cells from the others.
    TTaskCardNote(QWidget* host, QTableWidget* grid, std::function<bool(int col, int row)> hasCard);

    THBX_HTMLabel* label = nullptr;

    // Shows the note of cell (col, row) near pos (grid viewport coordinates); hides it for a
    // cell without a card or without a description. True when a note is shown.
    bool Show(int col, int row, const QPoint& pos);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* host_;
    QTableWidget* grid_;
    std::function<bool(int, int)> hasCard_;
};
