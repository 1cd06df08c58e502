#pragma once
// The production-order calculator of the clients (beside the MES texts of uMES_info): short
// texts about one production order: the order view's summary of gross product, defects,
// net product, ordered quantity and completion, and the longer HTML analysis of the order's
// times and material. No database work; the user-interface thread only.

#include "tmestaskrec.h"

#include <QtCore/QString>
#include <cstdint>

// Input of the summary.
struct TMRP_TaskCalcIn {
    int32_t target = 0; // ordered quantity
    float product = 0;  // gross product made
    float braki = 0;    // defects
    int32_t cykle = 0;
};

class TMRP_TaskCalc {
public:
    TMRP_TaskCalcIn i;
    TMesTaskRec t; // input of the analysis
    QString t_str;
    float t_p = 0; // completion in percent
    QString t_p_str;
    QString b_str;
    float b_p = 0; // defects in percent of gross product
    QString b_p_str;
    QString p_str;
    float p_n = 0; // net product
    QString p_n_str;

    void SimpleCalc();
    // SimpleCalc, then five lines "label<ind="100">value<br>".
    QString SimpleCalcHtml();
    // The HTML analysis of t, also shown in the information box when dialog is set. A figure
    // that cannot be computed (multiplicity 0) ends the text where it stands.
    QString Analiza_czasu_wykonania(int mode, bool dialog) const;
};
