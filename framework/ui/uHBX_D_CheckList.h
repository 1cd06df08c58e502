#pragma once
// The check list over HBX.D->check_list_set: entries 0..count with their flags; the flags
// are written back only when the user accepts.

#include "thbx_dialog_frame.h"

struct Tcheck_list_set;
class QListWidget;

class THBX_D_CheckList : public THBX_FrameDialog {
    Q_OBJECT
public:
    THBX_D_CheckList(Tcheck_list_set& set, QWidget* parent = nullptr);

    QListWidget* HTMLCheckList1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Tcheck_list_set& set_;
    bool first = true;
};
