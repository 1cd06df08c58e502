#pragma once
// The memo window: a text to read (one button, view mode), a list to read (two buttons) or a
// text to edit; the copy button puts the whole text on the clipboard.

#include "thbx_dialog_frame.h"

class QPlainTextEdit;

class THBX_D_MEMO : public THBX_FrameDialog {
    Q_OBJECT
public:
    explicit THBX_D_MEMO(QWidget* parent = nullptr);

    bool view_only = false;
    QPlainTextEdit* AdvMemo1 = nullptr;
    QPushButton* XiButton1 = nullptr;
    QPushButton* XiButton2 = nullptr;
    QPushButton* XiButton3 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool first = true;
};
