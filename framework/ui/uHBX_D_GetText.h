#pragma once
// One-line text entry with an HTML prompt; with noSymbol the punctuation keys are refused.

#include "thbx_dialog_frame.h"

class QLineEdit;
class THBX_HTMLabel;

class THBX_D_GetText : public THBX_FrameDialog {
    Q_OBJECT
public:
    explicit THBX_D_GetText(QWidget* parent = nullptr);

    QString aCaption;
    QString aStart;
    QString sOut;
    bool noSymbol = false;
    QLineEdit* Edit1 = nullptr;

    void Build();
    // The 24 characters refused while noSymbol is set.
    static bool IsRefusedSymbol(QChar c);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Accept();
    void Cancel();
    THBX_HTMLabel* HTMLabel1 = nullptr;
};
