#pragma once
// The take-over list: the machines of the current group whose model uses operators, each with
// its current operator; the logged-in user takes over every ticked machine, one command per
// machine, half a second apart on the process clock. While the steps run the dialog's own
// buttons are ignored.

#include "uMPO_Rules.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

// One machine of the take-over list.
struct TMPO_TakeOverItem {
    int32_t nrsv = 0;
    QString label; // the machine's name, with "  [operator]" when it has one
    bool operator==(const TMPO_TakeOverItem&) const = default;
};

// The take-over list of the current group: every member slot in order, empty slots and
// numbers outside the machine table skipped; nothing without a current group.
std::vector<TMPO_TakeOverItem> MPO_TakeOverList();
// The take-over of one machine by user: command 10, set operator.
TMPO_Command MPO_TakeOverCommand(int32_t nrsv, int32_t user);

class TMPO_OP_SPM : public QDialog {
public:
    explicit TMPO_OP_SPM(QWidget* parent = nullptr);

    // Between two take-overs.
    static constexpr int kStepMs = 500;

    int32_t grupa = 0; // kept for the opener; the list takes the current group
    int Tag = 0;
    std::array<int32_t, 513> idt{}; // machine number of each list item, by position
    QLabel* Panel_info = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QPushButton* XiButton1 = nullptr; // OK
    QPushButton* XiButton = nullptr;  // cancel
    QTimer* StepTimer = nullptr;      // 100 ms while the take-overs run

    void BuildForm();
    // Ticks or unticks item i.
    void SetChecked(int i, bool on);
    // OK: starts the take-overs of the ticked machines (the first goes at once).
    void OkClick();
    // The next take-over once the wait after the previous one is over; closes after the last.
    void Step();
    bool Busy() const { return busy_; }
    // Closing is refused while the take-overs run.
    void reject() override;

private:
    TMPO_Wait wait_;
    std::deque<int32_t> queue_;
    bool busy_ = false;
};
