/*
 * Shows the description stored in a grid cell as a floating label, one label reused for all cells.
 * An event filter on the grid's viewport drives it: a tool-tip event opens the note through Show,
 * while leaving, pressing a button or moving off the cards hides it. The text is read from the
 * cell's note role at each showing, so it must have been stored there before.
 */
#include "uTask_CardNote.h"

#include "thbx_htmlabel.h"
#include "uTask_Table_pp.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QTextDocument>
#include <QtWidgets/QTableWidget>
#include <algorithm>
#include <cmath>

TTaskCardNote::TTaskCardNote(QWidget* host, QTableWidget* grid,
                             std::function<bool(int col, int row)> hasCard)
    : QObject(host), host_(host), grid_(grid), hasCard_(std::move(hasCard)) {
    label = new THBX_HTMLabel(host);
    label->setObjectName(QStringLiteral("note"));
    label->setStyleSheet(QStringLiteral("background: #FFFFE1; border: 1px solid #808080;"));
    label->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    label->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    label->hide();
    // Without tracking, Qt sends mouse moves only while a button is held, and the note would stay
    // open when the mouse leaves a card.
    grid_->setMouseTracking(true);
    grid_->viewport()->installEventFilter(this);
}

bool TTaskCardNote::Show(int col, int row, const QPoint& pos) {
    const QTableWidgetItem* it = hasCard_(col, row) ? grid_->item(row, col) : nullptr;
    const QString html = it ? it->data(TTask_Table_pp::kNoteRole).toString() : QString();
    if (html.isEmpty()) {
        label->hide();
        return false;
    }
    label->SetHTML(html);
    // The note is as wide as its longest line (indents included), its height follows.
    constexpr int kNoteWidth = 460;
    label->setFixedWidth(kNoteWidth);
    // The wrapping width must be set before the height is read below, because the document's
    // height depends on it.
    label->document()->setTextWidth(kNoteWidth - 2 * label->frameWidth() - 2);
    label->setFixedHeight(int(std::ceil(label->document()->size().height())) +
                          2 * label->frameWidth() + 4);
    QPoint at = grid_->viewport()->mapTo(host_, pos + QPoint(16, 16));
    // Keeps the note inside host: with a host 800 wide and x 500, the note of 460 moves to 340. On
    // a host narrower than the note the outer max gives 0.
    at.setX(std::max(0, std::min(at.x(), host_->width() - label->width())));
    at.setY(std::max(0, std::min(at.y(), host_->height() - label->height())));
    label->move(at);
    label->raise();
    label->show();
    return true;
}

bool TTaskCardNote::eventFilter(QObject* o, QEvent* e) {
    if (o != grid_->viewport())
        return false;
    switch (e->type()) {
    case QEvent::ToolTip: {
        const auto* h = static_cast<QHelpEvent*>(e);
        // Outside the cells the index is invalid and gives column and row -1, so hasCard must
        // accept these.
        const QModelIndex i = grid_->indexAt(h->pos());
        Show(i.column(), i.row(), h->pos());
        // Handled even when no note is shown, so the grid's own tool-tip handling does not run.
        return true;
    }
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
        label->hide();
        break;
    case QEvent::MouseMove:
        if (label->isVisible()) {
            const QModelIndex i =
                grid_->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            if (!hasCard_(i.column(), i.row()))
                label->hide();
        }
        break;
    default:
        break;
    }
    return false;
}
