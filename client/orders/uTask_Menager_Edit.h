#pragma once
// The editor of one waiting order of one machine: a new order, a change of one, or a new
// order cloned from one. It shows exactly the parameter rows the machine's model uses; the
// parameters normally come from a product picked from the operator's list or the catalogue,
// and the user may change them. OK stores the row (insert with its new id, or update) and
// closes with Tag 10 and the row's id in idd_out; a refused write keeps the window open.

#include "tmestaskrec.h"
#include "uTASK_Rules.h"

#include <QtWidgets/QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TMultiEdit;

class TTask_Menager_Edit : public QDialog {
public:
    explicit TTask_Menager_Edit(QWidget* parent = nullptr);

    int32_t idd = 0;
    int mode = 0; // 0 new, 1 edit idd, 2 new copy of idd
    int nrsv = 0;
    int32_t idd_out = 0;
    int Tag = 0;
    bool ki_use = false;
    TTaskEditRows rows{};

    QLineEdit* Edit_nr = nullptr;
    QLineEdit* Edit_produkt = nullptr;
    QLineEdit* Edit_produkt_id = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    TMultiEdit* MultiEdit_hide = nullptr;
    TMultiEdit* MultiEdit_used = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    TMultiEdit* MultiEdit_tool = nullptr;
    QLabel* Label_tool = nullptr;
    TMultiEdit* MultiEdit_target = nullptr;
    TMultiEdit* MultiEdit_operacje = nullptr;
    TMultiEdit* MultiEdit_krotnosc = nullptr;
    TMultiEdit* MultiEdit_krotnosco = nullptr;
    TMultiEdit* MultiEdit_occ = nullptr;
    TMultiEdit* MultiEdit_pakiet = nullptr;
    TMultiEdit* MultiEdit_gram = nullptr;
    TMultiEdit* MultiEdit_optp = nullptr;
    TMultiEdit* MultiEdit_optu = nullptr;
    TMultiEdit* MultiEdit_nrd = nullptr;
    TMultiEdit* MultiEdit_nrcode = nullptr;
    TMultiEdit* MultiEdit_market = nullptr;
    TMultiEdit* MultiEdit_ex = nullptr;
    QWidget* Panel_cover = nullptr;
    QLabel* Label_tn = nullptr;
    QPushButton* Button_tn = nullptr;
    QPushButton* Button_id = nullptr;
    QPushButton* Button_dt = nullptr;
    QPushButton* Button_produkt = nullptr;
    QPushButton* Button_produktEx = nullptr;
    QPushButton* Button_csv = nullptr;
    QPushButton* Button_calc = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_anuluj = nullptr;
    std::array<QWidget*, terCount> rowWidgets{};

    void BuildForm();
    // The order as the editors hold it.
    TMesTaskRec Rec() const;
    void SetRec(const TMesTaskRec& r);
    // Takes the product the facade picked last (TaskFactory.retData).
    void TakeProduct();
    // Takes a line of the CSV order file (TTask_Menager_CSV's ts).
    void TakeCsv(const TMesTaskRec& line);
    void Calculator();
    // Validates and stores; true when the row was stored and the window closes.
    bool OK();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Load();
    QString source_name_;
    bool first_ = true;
};
