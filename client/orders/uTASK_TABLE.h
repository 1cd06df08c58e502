#pragma once
// The order-card window of a group: one row per member machine that takes its orders from the
// waiting list, with its current order, its last closed order and its suspended and waiting
// orders as cards. Hovering a card shows its description, a double click its pop-up. The
// group is loaded once, at the first showing. Modal, opened by TTaskFactory.TaskTable.

#include "thbx_closingdialog.h"
#include "uTask_Table_pp.h"

#include <QtWidgets/QDialog>
#include <memory>

class QTableWidget;
class THBX_HTMLabel;
class THBX_TitleBar;
class TTaskCardNote;

class TTASK_TABLE : public THBX_ClosingDialog {
public:
    explicit TTASK_TABLE(QWidget* parent = nullptr);
    ~TTASK_TABLE() override;

    int grupa_nr = 0;
    std::unique_ptr<TTask_Table_pp> tt;
    bool compute = true; // until the first load has finished
    QString ini_key = QStringLiteral("task_table");
    THBX_TitleBar* title_bar = nullptr;
    QTableWidget* sgt = nullptr;
    // The hover note over the grid.
    THBX_HTMLabel* note = nullptr;

    void LoadTable();
    // The card slot of a grid cell (-1 for none, and while compute is set).
    int SlotOf(int col, int row) const;
    // Shows the hover note of cell (col, row) near pos (grid viewport coordinates); hides it
    // for a cell without a card. True when a note is shown.
    bool ShowNote(int col, int row, const QPoint& pos);

protected:
    void showEvent(QShowEvent* e) override;
    // The window's position.
    void ClosingWork() override;

private:
    bool first_ = true;
    TTaskCardNote* cardNote_ = nullptr;
};
