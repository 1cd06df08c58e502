#pragma once
// The SQL script runner window for schema updates: the script, a run button and the run's
// log (the script's cutting and running: uHBX_SU_Script.h).

#include "thbx_dialog_frame.h"
#include "uHBX_SU_Script.h"

class QPlainTextEdit;

class THBX_D_SU_BOX : public THBX_FrameDialog {
    Q_OBJECT
public:
    // The query the blocks run on (the main database's tool query), not owned.
    explicit THBX_D_SU_BOX(TpFIBQuery* q, QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    TSUScript script;

    void goupdate();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TpFIBQuery* q_;
    bool first = true;
};
