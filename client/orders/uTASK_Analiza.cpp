/*
 * Turns the figures of one production order into formatted texts and shows them beside a small
 * simulation. Times is the shared core: it derives cycles, production time and preparation time
 * from one set of figures, and the analysis of the start values, that of the current values and
 * the simulation all use it. The window expects tz, mode and nrsv before its first show, which
 * runs Analyse; that fills the five inputs and the analysis text. From then on each change of an
 * input runs Simulate, which rebuilds only the simulation text.
 */
#include "uTASK_Analiza.h"

#include "uTASK_Forms.h"

#include "UMultiEdit.h"
#include "thbx_htmlabel.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_SVARRAY.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

QString F(const char* picture, double v) {
    return myStr.MyFormatFloat(QString::fromLatin1(picture), v);
}

// x to the nearest whole number, halves to even; kept inside the range a count can hold.
int64_t Round(double x) {
    // A division by zero yields infinity or NaN, and converting those to an integer is undefined,
    // so they give 0. Finite values are clamped before the conversion for the same reason. 2.5
    // gives 2 and 3.5 gives 4.
    if (!std::isfinite(x))
        return 0;
    return int64_t(std::nearbyint(std::clamp(x, -9.0e15, 9.0e15)));
}

// Puts a value in its own column at indent 460 and ends the line, so the caption must be added
// before it and no further break is needed after it.
QString Blue(const QString& v) {
    return QStringLiteral("<ind=\"460\"><font color=\"clblue\">") + v +
           QStringLiteral("</font><br>");
}

QString Cycles(double T, int64_t c, double K) {
    return nlang.fraza2Param(600, F("# ### ##0.##", T), F("0.##", K)) +
           Blue(F("# ### ##0.##", double(c)));
}

QString Production(int64_t s, double O) {
    return nlang.frazaParam(604, F("0.00", O) + QStringLiteral(" sec.")) + Blue(myTime.SecTcDGM(s));
}

// P and U are minutes and s is seconds. With P = 20, U = 10 and s = 3600 the preparation is 1800 s
// and the second line, preparation plus production, is 5400 s. The operands are widened first so
// that the sum and the product cannot overflow 32 bits.
QString Preparation(int32_t P, int32_t U, int64_t s) {
    const int64_t p = (int64_t(P) + int64_t(U)) * 60;
    return nlang.fraza2Param(605, QString::number(P), QString::number(U)) +
           Blue(myTime.SecTcDGM(p)) + nlang.fraza(606) + Blue(myTime.SecTcDGM(p + s));
}

// Cycles, production and preparation of one set of figures.
QString Times(double T, double K, double O, int32_t P, int32_t U) {
    // The time is taken from the rounded cycles, not from T directly, so both printed figures
    // agree. T = 1003, K = 4 and O = 30.5 give 250.75, so 251 cycles, then 7655.5, so 7656
    // seconds.
    const int64_t c = Round(T / K);
    const int64_t s = Round(double(c) * O);
    return Cycles(T, c, K) + Production(s, O) + Preparation(P, U, s);
}

// The current multiplicity; 0 counts as 1 as it does for the start value.
double CurrentKr(const TMesTaskRec& tz) {
    return tz.krotnosc == 0 ? 1.0 : double(tz.krotnosc);
}

// The difference arrives already formatted; the callers compute it as current minus start, so a
// reduced value shows as negative.
QString ChangeLine(int phrase, const QString& start, const QString& act, const QString& diff) {
    return slang(phrase) + QStringLiteral("<ind=\"150\">start: ") + start +
           QStringLiteral("<ind=\"260\">act: ") + act +
           QStringLiteral("<ind=\"370\"><font color=\"clblue\">") + diff +
           QStringLiteral("</font><br>");
}

} // namespace

// A start value of 0 means none was recorded, and the current one stands in. kr0 never leaves as
// 0, which lets Times divide by it; target0 can still be 0, and callers must test for that.
TTaskStartValues TASK_StartValues(const TMesTaskRec& tz) {
    TTaskStartValues v;
    v.target0 = tz.target_start != 0 ? tz.target_start : tz.target;
    v.kr0 = tz.krotnosc_start != 0 ? tz.krotnosc_start : tz.krotnosc;
    if (v.kr0 == 0)
        v.kr0 = 1;
    v.occ0 = tz.occ_start != 0 ? tz.occ_start : tz.occ;
    return v;
}

QString TASK_AnalizaText(const TMesTaskRec& tz, int mode, const TTaskAnalizaLive& live) {
    const TTaskStartValues v = TASK_StartValues(tz);
    if (v.target0 == 0)
        return slang(602);
    const QString br = QStringLiteral("<br>");
    QString s = QStringLiteral("<u>") + slang(607) + QStringLiteral("</u><br><br>");
    // This part describes the order as it started, while the packs and the material below use the
    // current target.
    s += Times(v.target0, v.kr0, v.occ0, tz.opt_p, tz.opt_u);
    // The test also keeps the division below from running with a pack size of 0. A target of 1000
    // with 50 in a pack gives 20.
    if (tz.pakiet != 0)
        s += br + QStringLiteral("Opakowań zbiorczych = ilość zamówiona [ ") +
             F("# ### ##0", tz.target) + QStringLiteral(" ] / ilość w opakowaniu [ ") +
             F("# ### ##0", tz.pakiet) + QStringLiteral(" ] = ") +
             F("# ### ##0", double(tz.target) / double(tz.pakiet)) + br;
    // The weight is in grams per piece and the result in kilograms: 2000 pieces of 12.5 g give 25
    // kg.
    if (tz.gramatura != 0)
        s += QStringLiteral("Materiał = ilość zamówiona [ ") + F("# ### ##0", tz.target) +
             QStringLiteral(" ] * gramatura [ ") + F("# ### ##0.00g", tz.gramatura) +
             QStringLiteral(" ] = ") +
             F("# ### ##0.00kg", double(tz.target) * double(tz.gramatura) / 1000.0) +
             QStringLiteral("<br><br>");
    const double kr = CurrentKr(tz);
    // A target or cycle time without a recorded start value was replaced by the current one in
    // TASK_StartValues, so it compares equal here and prints no change line.
    if (mode != 0 && (tz.krotnosc != v.kr0 || tz.occ != v.occ0 || tz.target != v.target0)) {
        s += QStringLiteral("<br><u>") + slang(608) + QStringLiteral("</u><br><br>");
        if (tz.target != v.target0)
            s += ChangeLine(420, F("# ### ##0", v.target0), F("# ### ##0", tz.target),
                            F("# ### ##0", double(tz.target) - double(v.target0)));
        if (tz.krotnosc != v.kr0)
            s += ChangeLine(422, F("0.##", v.kr0), F("0.##", tz.krotnosc),
                            F("# ### ##0.##", double(tz.krotnosc) - double(v.kr0)));
        if (tz.occ != v.occ0)
            s += ChangeLine(423, F("0.00", v.occ0), F("0.00", tz.occ),
                            F("# ### ##0.00", double(tz.occ) - double(v.occ0)));
        // The same calculation again, now with the current figures, so it can be compared with the
        // block for the start values.
        s += br + Times(tz.target, kr, tz.occ, tz.opt_p, tz.opt_u);
    }
    if (mode == 2) {
        // The remaining quantity goes through the same two roundings as in Times: 90 left with a
        // multiplicity of 4 is 22.5, so 22 cycles, and at 30 s each 660 seconds. Preparation is
        // not added to the rest.
        const int64_t c = Round(double(live.doZrobienia) / kr);
        const int64_t sec = Round(double(c) * double(tz.occ));
        s += QStringLiteral("<br><u>") + slang(611) + QStringLiteral("</u><br><br>") +
             nlang.frazaParam(612, live.produktStr) + QLatin1Char(' ') +
             Blue(F("# ### ##0", live.doZrobienia)) + nlang.frazaParam(613, F("# ### ##0.00", kr)) +
             QLatin1Char(' ') + Blue(F("# ### ##0.##", double(c))) + Production(sec, tz.occ);
    }
    return s;
}

// Uses the same Times as the analysis, so equal inputs give equal figures in both texts.
QString TASK_SymulacjaText(int32_t target, float kr, float occ, int32_t opt_p, int32_t opt_u) {
    return Times(target, kr == 0 ? 1.0 : double(kr), occ, opt_p, opt_u);
}

// ---- window

TTASK_Analiza::TTASK_Analiza(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTASK_Analiza"));
    resize(1060, 760);
    auto* root = new QVBoxLayout(this);
    Label_analiza = new THBX_HTMLabel(this);
    Label_analiza->setObjectName(QStringLiteral("Label_analiza"));
    root->addWidget(Label_analiza, 3);
    auto* sim = new QGroupBox(slangf(QStringLiteral("Symulacja^L601")), this);
    sim->setObjectName(QStringLiteral("GroupBox_symulacja"));
    auto* sl = new QHBoxLayout(sim);
    auto* inputs = new QGridLayout;
    auto add = [&](int row, const char* name, const char* caption, TMultiEditTyp kind) {
        inputs->addWidget(new QLabel(slangf(QString::fromUtf8(caption)), sim), row, 0);
        TMultiEdit* e = TASK_Editor(sim, QLatin1String(name), kind, 120);
        inputs->addWidget(e, row, 1);
        // Simulate reads all five editors and writes to Label_symulacja, so no value may be set in
        // an editor until the constructor has created them all.
        e->OnChangeV = [this](TMultiEdit*) { Simulate(); };
        return e;
    };
    MultiEdit_kr = add(0, "MultiEdit_kr", "Krotność^L422", meFloat);
    MultiEdit_occ = add(1, "MultiEdit_occ", "Opt. czas cyklu^L423", meFloat);
    MultiEdit_target = add(2, "MultiEdit_target", "Ilość zamówiona^L420", meInteger);
    MultiEdit_optp = add(3, "MultiEdit_optp", "Opt. czas przezbrajania^L426", meInteger);
    MultiEdit_optu = add(4, "MultiEdit_optu", "Opt. czas ustawiania^L427", meInteger);
    inputs->setRowStretch(5, 1);
    sl->addLayout(inputs);
    Label_symulacja = new THBX_HTMLabel(sim);
    Label_symulacja->setObjectName(QStringLiteral("Label_symulacja"));
    sl->addWidget(Label_symulacja, 1);
    root->addWidget(sim, 2);
    root->addLayout(TASK_Foot(this, Button_ok));
    connect(Button_ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TTASK_Analiza::Analyse() {
    // Mode 0 prints neither the changes nor the rest, so a lower window is enough.
    if (mode == 0)
        resize(width(), 350);
    setWindowTitle(slang(607) + QStringLiteral("  ") + tz.nazwa);
    const TTaskStartValues v = TASK_StartValues(tz);
    // The inputs are set before their change events can run the simulation on half of them.
    const auto simulate = MultiEdit_kr->OnChangeV;
    for (TMultiEdit* e :
         {MultiEdit_kr, MultiEdit_occ, MultiEdit_target, MultiEdit_optp, MultiEdit_optu})
        e->OnChangeV = nullptr;
    MultiEdit_kr->SetvFloat(v.kr0);
    MultiEdit_occ->SetvFloat(v.occ0);
    MultiEdit_target->SetvInt(v.target0);
    MultiEdit_optp->SetvInt(tz.opt_p);
    MultiEdit_optu->SetvInt(tz.opt_u);
    // The handler taken from the first editor fits all five, as each was given the same call. It
    // is put back before the user can type.
    for (TMultiEdit* e :
         {MultiEdit_kr, MultiEdit_occ, MultiEdit_target, MultiEdit_optp, MultiEdit_optu})
        e->OnChangeV = simulate;
    TTaskAnalizaLive live;
    // nrsv indexes SVA, so it is checked first. Outside the range live keeps its defaults, and the
    // section on the rest shows zero.
    if (mode == 2 && nrsv >= 1 && nrsv <= kMaxSlots) {
        live.doZrobienia = SVA[nrsv].Task.doZrobienia;
        live.produktStr = SVA[nrsv].Task.Text().produktStr;
    }
    Label_analiza->SetHTML(TASK_AnalizaText(tz, mode, live));
    // An order without a target is not analysed; the simulation waits for its inputs.
    if (v.target0 != 0)
        Simulate();
}

// Every run reads all inputs afresh and keeps nothing between calls, so the order in which the
// inputs change does not matter.
void TTASK_Analiza::Simulate() {
    Label_symulacja->SetHTML(TASK_SymulacjaText(MultiEdit_target->vInt(), MultiEdit_kr->vFloat(),
                                                MultiEdit_occ->vFloat(), MultiEdit_optp->vInt(),
                                                MultiEdit_optu->vInt()));
}

// Only the first show runs the analysis; a repeated one would put the order's values back over
// those typed into the simulation.
void TTASK_Analiza::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!first)
        return;
    first = false;
    Analyse();
}
