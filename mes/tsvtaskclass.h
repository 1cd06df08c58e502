#pragma once
// The current task of one machine as screens show it: product against target, what is still
// to make in pieces, packs and cycles, and a forecast of the end, each with its text.

#include "tmestaskrec.h"

#include <QtCore/QString>
#include <cstdint>

class TSVTaskClass {
public:
    bool use = false;    // the machine works with tasks
    bool active = false; // a task is current
    QString idStr;
    double produkt = 0;
    QString produktStr;
    double produktABS = 0;
    QString produktABSStr;
    float produktPr = 0;
    QString produktPrStr;
    float pakiet = 0;
    QString pakietStr;
    float doZrobienia = 0; // quantity still to make
    QString doZrobieniaStr;
    float doZrobieniaPr = 0;
    QString doZrobieniaPrStr;
    float doZrobieniaPakiet = 0;
    QString doZrobieniaPakietStr;
    int32_t doZrobieniaCykli = 0;
    QString doZrobieniaCykliStr;
    int32_t prognozaNRsec = 0; // seconds still needed at the task's cycle time
    QString prognozaStr;       // end forecast from the live cycle time
    QString prognozaSimpleStr; // ... from the task's cycle time
    int32_t target = 0;
    QString targetStr;
    QString changeStr;
    TMesTaskRec p; // copy of the current task
    // HTML of the task and product names; the names are escaped.
    QString p_html_name;
    QString p_html_name_2w;

    // Takes the task of machine nrsv (1..512) from its current-state row.
    void LoadDataAfterChange(int nrsv);
    // Recomputes the progress from the machine's task-range counters and live record.
    void recalc(int nrsv);
};
