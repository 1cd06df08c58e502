#pragma once
// The small modal calculator that turns a rate in pieces per hour into a cycle time for the
// multiplicity the caller sets: "OK" keeps occ_out; "Anuluj", Esc and the window's close clear it.

#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

class TTask_performCalc : public QDialog {
public:
    explicit TTask_performCalc(QWidget* parent = nullptr);

    float krotnosc = 1;
    float occ_out = 0; // seconds; 0 = nothing to take
    int Tag = 0;
    QLabel* Label_kr = nullptr;
    QSpinBox* SpinEdit_rate = nullptr;
    QLabel* Label_wynik = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_anuluj = nullptr;

    // Computes occ_out and the result label from the rate.
    void Calc();

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
};
