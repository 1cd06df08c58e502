#pragma once
// Bar-code entry: a scanner types the code and ends it with Enter (Tag 1); Escape and the
// cancel button end with Tag 0 and an empty result.

#include "thbx_dialog_frame.h"

class QLineEdit;

class THBX_D_BARCODE : public THBX_FrameDialog {
    Q_OBJECT
public:
    explicit THBX_D_BARCODE(QWidget* parent = nullptr);

    QString resultStr;
    QLineEdit* Edit1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Cancel();
};
