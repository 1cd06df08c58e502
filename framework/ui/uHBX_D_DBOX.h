#pragma once
// The modal message box of the toolkit: OK boxes in four looks, yes/no questions, the white
// info box. Outcome: Tag 1 and resultStr "OK", Tag 0 and "ANULUJ", or Tag 1 and the clicked
// anchor in upper case.

#include "thbx_dialog_frame.h"

class QLabel;
class THBX_HTMLabel;

// What the message box (and the password dialog) is asked to show.
struct TDialogSet {
    QString caption;
    QString tbody;
    uint8_t styl = 1;
    bool big_size = false;
    uint8_t position_mode = 0;
    bool asGetPass = false;
};

class THBX_D_DBOX : public THBX_FrameDialog {
    Q_OBJECT
public:
    explicit THBX_D_DBOX(QWidget* parent = nullptr);

    TDialogSet dset;
    QString resultStr;

    // Look, picture, sizes, captions and placement from dset.
    void Build();

    QPushButton* XiButton1 = nullptr;
    QPushButton* XiButton2 = nullptr;
    THBX_HTMLabel* HTMLabel1 = nullptr;
    QLabel* Image1 = nullptr;
    QWidget* Panel1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Finish(int tag, const QString& result);
    bool first_ = true;
};
