#pragma once
// The password dialog: every typed letter turns upper case and shows as "#"; in new-password
// mode the password is typed twice. The text never leaves the dialog except as its result.

#include "thbx_dialog_frame.h"
#include "uHBX_D_DBOX.h"

class QLabel;
class QLineEdit;
class THBX_HTMLabel;

// The look every masked edit of the toolkit shares: "#" for each character.
void HBX_MaskEdit(QLineEdit* e, bool masked);

class THBX_D_PASS : public THBX_FrameDialog {
    Q_OBJECT
public:
    explicit THBX_D_PASS(QWidget* parent = nullptr);

    TDialogSet dset;
    QString pass;

    void Build();
    // Complete and, in new-password mode, typed the same twice (a warning otherwise).
    bool RetPass();

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    THBX_HTMLabel* HTMLabel1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Accept();
    void Cancel();
    QWidget* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* XiButton1 = nullptr;
    QPushButton* XiButton2 = nullptr;
    bool first = true;
};
