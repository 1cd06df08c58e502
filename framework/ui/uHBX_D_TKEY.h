#pragma once
// The on-screen keyboard: QWERTY with the Polish letters, typing into one edit. "OK" ends
// with Tag 10, Enter with Tag 1; "Anuluj" and Escape empty the edit and end with Tag 0.

#include "thbx_dialog_frame.h"

class QLineEdit;

class THBX_D_TKEY : public THBX_FrameDialog {
    Q_OBJECT
public:
    explicit THBX_D_TKEY(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;
    void SetMasked(bool masked);
    // The key with that caption ("Q", "Ą", "Spacja", "⌫", "⇧").
    QPushButton* KeyButton(const QString& caption) const;

protected:
private:
    void Cancel();
    void Press(const QString& caption);
    bool shift_ = true;
    QList<QPushButton*> letters_;
};
