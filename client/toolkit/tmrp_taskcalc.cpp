/*
 * Turns the figures of one production order into Polish display texts. The summary reads i and
 * leaves its numbers and texts in the object's fields, which SimpleCalcHtml then joins into lines.
 * The analysis is separate: it reads only t, changes no field and builds its text step by step,
 * from cycles to production time, set-up time, total, packages and material.
 */
#include "tmrp_taskcalc.h"

#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"

#include <cmath>

namespace {

QString F(const char* format, double v) {
    return myStr.MyFormatFloat(QString::fromLatin1(format), v);
}

// hh:mm:ss (whole days in front above one day), and the hours beside it above one day.
QString TimeText(int64_t s) {
    QString r = myTime.SecTcDGM(s);
    // Exactly 86400 s still counts as one day without the hours; 90000 s gets them added, being 25
    // h.
    if (s > 86400)
        r += QStringLiteral("  ( ") + myTime.LhToLhStr(double(s)) + QStringLiteral("h )");
    return r;
}

} // namespace

// The order matters: b_str quotes b_p_str, and completion is taken from the net product, not the
// gross. procent gets the whole first and the part second: product 200, defects 10 and target 380
// give b_p 5, p_n 190 and t_p 50.
void TMRP_TaskCalc::SimpleCalc() {
    p_str = F("# ### ##0", i.product);
    t_str = F("# ### ##0", i.target);
    b_p = myMath.procent(double(i.product), double(i.braki));
    b_p_str = F("# ### ##0.00", b_p) + u'%';
    b_str = F("# ### ##0", i.braki);
    if (i.braki != 0)
        b_str += QStringLiteral(" [") + b_p_str + u']';
    p_n = i.product - i.braki;
    p_n_str = F("# ### ##0", p_n);
    t_p = myMath.procent(double(i.target), double(p_n));
    t_p_str = F("##0.00", t_p) + u'%';
}

QString TMRP_TaskCalc::SimpleCalcHtml() {
    SimpleCalc();
    const QString ind = QStringLiteral("<ind=\"100\">");
    const QString br = QStringLiteral("<br>");
    return QStringLiteral("Produkt brutto") + ind + p_str + br + QStringLiteral("Braki") + ind +
           b_str + br + QStringLiteral("Produkt netto") + ind + p_n_str + br +
           QStringLiteral("Zamówienie") + ind + t_str + br + QStringLiteral("Wykonanie") + ind +
           t_p_str + br;
}

QString TMRP_TaskCalc::Analiza_czasu_wykonania(int /*mode*/, bool dialog) const {
    const QString br2 = QStringLiteral("<br><br>");
    QString s = QStringLiteral("<u>Analiza zlecenia</u>") + br2;
    s += nlang.fraza2Param(600, F("# ### ##0", t.target), F("0.##", t.krotnosc));
    // Dividing by a zero multiplicity gives infinity or NaN here, not a trap, so the test can
    // follow the division.
    const double cyclesF = double(t.target) / double(t.krotnosc);
    // A multiplicity of 0 has no number of cycles: the text ends before it.
    if (t.krotnosc != 0 && std::isfinite(cyclesF) && std::fabs(cyclesF) < 9.0e15) {
        // The limit of 9.0e15 lies just under 2^53, so the rounded count is still an exact whole
        // number in a double. A target of 1000 with multiplicity 4 gives 250 cycles; at 30 s each
        // that is 7500 s.
        const double cycles = std::nearbyint(cyclesF);
        s += F("# ### ##0.##", cycles) + br2;

        const double eF = std::nearbyint(cycles * double(t.occ));
        // Infinity and NaN have no integer value, so such a time is shown as 0.
        const int64_t e = std::isfinite(eF) ? int64_t(eF) : 0;
        s += QStringLiteral("Czas produkcji = cykli x czas cyklu [ ") + F("0.##", t.occ) +
             QStringLiteral(" sec. ] = ") + TimeText(e) + br2;

        // Minutes are widened to 64 bits before the sum and turned into seconds: 15 + 5 min give
        // 1200.
        const int64_t prep = (int64_t(t.opt_p) + int64_t(t.opt_u)) * 60;
        s += QStringLiteral("Czas przygotowania = czas przezbrajania [ ") +
             QString::number(t.opt_p) + QStringLiteral(" min. ] + ustawiania [ ") +
             QString::number(t.opt_u) + QStringLiteral(" min. ] = ") + myTime.SecTcDGM(prep) + br2;

        s += QStringLiteral("Czas całkowity = czas przygotowania [ ") + myTime.SecTcDGM(prep) +
             QStringLiteral(" ] + czas produkcji [ ") + TimeText(e) + QStringLiteral(" ] = ") +
             myTime.SecTcDGM(prep + e) + br2;

        if (t.pakiet != 0)
            s += QStringLiteral("Opakowań zbiorczych = ilość zamówiona [ ") +
                 F("# ### ##0", t.target) + QStringLiteral(" ] / ilość w opakowaniu [ ") +
                 F("# ### ##0", t.pakiet) + QStringLiteral(" ] = ") +
                 F("# ### ##0", double(t.target) / double(t.pakiet)) + br2;
        // Grams per piece become kilograms: 1000 pieces of 2.5 g make 2.5 kg.
        if (t.gramatura != 0)
            s += QStringLiteral("Materiał = ilość zamówiona [ ") + F("# ### ##0", t.target) +
                 QStringLiteral(" ] * gramatura [ ") + F("# ### ##0.00", t.gramatura) +
                 QStringLiteral("g ] = ") +
                 F("# ### ##0.00", double(t.target) * double(t.gramatura) / 1000.0) +
                 QStringLiteral("kg") + br2;
    }
    if (dialog && HBX.D)
        HBX.D->InfoBox(s);
    return s;
}
