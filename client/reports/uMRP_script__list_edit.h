#pragma once
// The header dialog of an export script: adds a script row or renames one (name required,
// description optional). OK stores the row and closes with Tag 10 and its id in idd_out;
// "Anuluj" closes with Tag 10 and idd_out 0, so the wizard changes nothing.

#include <QtWidgets/QDialog>
#include <memory>

class QPushButton;
class THBXC_DBInsertEdit;
class TMultiEdit;

class TMRP_script__list_edit : public QDialog {
public:
    explicit TMRP_script__list_edit(QWidget* parent = nullptr);
    ~TMRP_script__list_edit() override;

    int mode = 0; // 0 add, 1 edit idd
    int32_t idd = 0;
    int32_t idd_out = 0;
    int Tag = 0;
    std::unique_ptr<THBXC_DBInsertEdit> DIE;
    TMultiEdit* MultiEdit_name = nullptr;
    TMultiEdit* MultiEdit_descr = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_anuluj = nullptr;

    // The binder, the title and, when editing, the row's texts.
    void FormActivate();
    bool OK();
};
