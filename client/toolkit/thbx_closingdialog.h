#pragma once
// A dialog that does what it keeps as it ends (its position, its list's settings) once per
// showing, whichever way it ends. Esc, "OK", "Anuluj" and a picker's choice end it in done
// without a close event; the title bar's close sends a close event, whose default handling ends
// in done again. A dialog that overrides showEvent calls this class's.

#include <QtWidgets/QDialog>

class THBX_ClosingDialog : public QDialog {
    Q_OBJECT
public:
    explicit THBX_ClosingDialog(QWidget* parent = nullptr) : QDialog(parent) {}
    void done(int r) override;

protected:
    // The work of an ending.
    virtual void ClosingWork() = 0;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void RunClosingWork();
    bool spent_ = false;
};
