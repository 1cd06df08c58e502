#pragma once
// The current task of one machine as screens show it: product against target, what is still
// to make in pieces, packs and cycles, and a forecast of the end, each with its text. The
// quantity texts are formatted when first read (tlazytext.h); the forecasts and the change
// time read the clock and are made with the figures.

// The quantity texts of a task.
struct TSVTaskText {
    QString produktStr;
    QString produktABSStr;
    QString produktPrStr;
    QString pakietStr;
    QString doZrobieniaStr;
    QString doZrobieniaPrStr;
    QString doZrobieniaPakietStr;
    QString doZrobieniaCykliStr;
    QString targetStr;
};

#include "tlazytext.h"
#include "tmestaskrec.h"

#include <QtCore/QString>
#include <cstdint>

class TSVTaskClass {
public:
    bool use = false;    // the machine works with tasks
    bool active = false; // a task is current
    QString idStr;
    double produkt = 0;
    double produktABS = 0;
    float produktPr = 0;
    float pakiet = 0;
    float doZrobienia = 0; // quantity still to make
    float doZrobieniaPr = 0;
    float doZrobieniaPakiet = 0;
    int32_t doZrobieniaCykli = 0;
    int32_t prognozaNRsec = 0; // seconds still needed at the task's cycle time
    QString prognozaStr;       // end forecast from the live cycle time
    QString prognozaSimpleStr; // ... from the task's cycle time
    int32_t target = 0;
    QString changeStr;
    TMesTaskRec p; // copy of the current task
    // HTML of the task and product names; the names are escaped.
    QString p_html_name;
    QString p_html_name_2w;

    // Takes the task of machine nrsv (1..512) from its current-state row.
    void LoadDataAfterChange(int nrsv);
    // Recomputes the progress from the machine's task-range counters and live record.
    void recalc(int nrsv);
    // The quantity texts of the last recalc (only targetStr after LoadDataAfterChange alone).
    const TSVTaskText& Text() const;

private:
    bool has_target_ = false;
    bool has_progress_ = false;
    TTextMutex text_mutex_;
    TLazyText<TSVTaskText> text_;
};
