#pragma once
// The editor of one market: its name (required), group and ten components with their refill
// quantity, alarm level and consumption per cycle. A named component saved with alarm 0 gets
// a fifth of its refill quantity. OK stores the row and closes with Tag 10 and its id in
// idd_out; a missing name or a refused write keeps the window open.

#include <QtWidgets/QDialog>
#include <array>
#include <memory>

class QPushButton;
class THBXC_DBInsertEdit;
class TMultiEdit;

class TMARKET_EDIT : public QDialog {
public:
    static constexpr int kComponents = 10;

    explicit TMARKET_EDIT(QWidget* parent = nullptr);
    ~TMARKET_EDIT() override;

    int mode = 0; // 0 new, 1 edit idd, 2 new prefilled from idd
    int32_t idd = 0;
    int32_t idd_out = 0;
    int Tag = 0;
    std::unique_ptr<THBXC_DBInsertEdit> DIE;
    TMultiEdit* MultiEdit_nazwa = nullptr;
    TMultiEdit* MultiEdit_grupa = nullptr;
    std::array<TMultiEdit*, kComponents + 1> kname{}, kstart{}, kalarm{}, kcycle{}; // 1..10
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_anuluj = nullptr;

    void BuildForm();
    bool OK();
};
