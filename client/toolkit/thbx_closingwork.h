#pragma once
// What a dialog keeps as it ends (its position, its list's settings), done once per showing
// whichever way it ends. Esc, "OK", "Anuluj" and a picker's choice end it in QDialog::done
// without a close event; the title bar's close sends a close event, whose default handling ends
// in done again. The dialog calls Run from its closeEvent and from its done override, and Shown
// from its showEvent.

#include <functional>
#include <utility>

class THBX_ClosingWork {
public:
    explicit THBX_ClosingWork(std::function<void()> work) : work_(std::move(work)) {}

    // A new showing ends with the work again.
    void Shown() { spent_ = false; }
    // The work, unless this showing's ending has done it already.
    void Run() {
        if (spent_)
            return;
        spent_ = true;
        work_();
    }

private:
    std::function<void()> work_;
    bool spent_ = false;
};
