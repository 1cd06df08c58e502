#pragma once
// The order analysis: for one production order, how many cycles it needs, how long its
// production, preparation and whole run take, how many packs and how much material it uses,
// in mode 1 and 2 how its figures changed since it started, in mode 2 what is left of the
// running order; and a simulation of the same times for other values of the five inputs,
// recomputed at every change. The texts are plain functions; the window shows them.

#include "tmestaskrec.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <cstdint>

class QLabel;
class QPushButton;
class THBX_HTMLabel;
class TMultiEdit;

// What the running order of a machine still needs (mode 2).
struct TTaskAnalizaLive {
    float doZrobienia = 0;
    QString produktStr;
};

// The start values of an order: target, multiplicity (0 counts as the current one, then as 1)
// and cycle time.
struct TTaskStartValues {
    int32_t target0 = 0;
    float kr0 = 1;
    float occ0 = 0;
};
TTaskStartValues TASK_StartValues(const TMesTaskRec& tz);

// The analysis text of tz for the mode (0 order, 1 with the changed parameters, 2 also the
// running order's rest from live).
QString TASK_AnalizaText(const TMesTaskRec& tz, int mode, const TTaskAnalizaLive& live);
// The simulation's text: cycles, production and preparation for these inputs (K 0 counts as
// 1).
QString TASK_SymulacjaText(int32_t target, float kr, float occ, int32_t opt_p, int32_t opt_u);

class TTASK_Analiza : public QDialog {
public:
    explicit TTASK_Analiza(QWidget* parent = nullptr);

    TMesTaskRec tz;
    uint8_t mode = 0;
    int nrsv = 0;

    TMultiEdit* MultiEdit_kr = nullptr;
    TMultiEdit* MultiEdit_occ = nullptr;
    TMultiEdit* MultiEdit_target = nullptr;
    TMultiEdit* MultiEdit_optp = nullptr;
    TMultiEdit* MultiEdit_optu = nullptr;
    THBX_HTMLabel* Label_analiza = nullptr;
    THBX_HTMLabel* Label_symulacja = nullptr;
    QPushButton* Button_ok = nullptr;

    // The first activation's work: caption, inputs and both texts.
    void Analyse();
    void Simulate();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool first = true;
};
