#pragma once
// The modal machine picker of the order move and copy: the machines with waiting orders other
// than the order's own, of the same model while "tylko identyczne maszyny" is ticked. A double
// click on a row closes it with Tag 10 and that machine in out_nrsv; "Anuluj" with Tag 0.

#include <QtWidgets/QDialog>

class QCheckBox;
class QPushButton;
class QTableWidget;

class TTASK_Menager_LM : public QDialog {
public:
    explicit TTASK_Menager_LM(QWidget* parent = nullptr);

    int nrsv = 0;
    int out_nrsv = 0;
    int Tag = 0;
    QTableWidget* sg1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button_anuluj = nullptr;

    // Fills the list for nrsv.
    void Fill();
    // The machine of grid row r (rows from 1), as a double click picks it.
    void Pick(int row);
};
