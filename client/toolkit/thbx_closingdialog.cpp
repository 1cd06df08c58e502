/*
 * Runs the derived dialog's work before the base class handles the ending.
 */
#include "thbx_closingdialog.h"

void THBX_ClosingDialog::done(int r) {
    RunClosingWork();
    QDialog::done(r);
}

void THBX_ClosingDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A new showing ends with the work again.
    spent_ = false;
}

void THBX_ClosingDialog::closeEvent(QCloseEvent* e) {
    RunClosingWork();
    QDialog::closeEvent(e);
}

void THBX_ClosingDialog::RunClosingWork() {
    if (spent_)
        return;
    // Set before the work, so an ending started inside it does not repeat it.
    spent_ = true;
    ClosingWork();
}
