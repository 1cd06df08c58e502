/*
 * Lets the operator change one figure of the order running on a machine and sends the new value on
 * confirmation. The caller sets nrsv and nr_par first and then calls FormBuild, which reads both
 * to pick one row of a small table; the spin and the buttons do not exist before that. On "Tak"
 * the spin's value and the comment go through MPO_TaskParamsCommand to MPO_Factory.
 */
#include "uMPO_Task_Params.h"

#include "thbx_htmlabel.h"
#include "thbxspin.h"
#include "uMPO_Factory.h"
#include "uMPO_Rules.h"
#include "uMPO_Ui.h"

#include "tsvdatacrr.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TMPO_Task_Params::TMPO_Task_Params(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_Task_Params"));
    resize(640, 420);
}

void TMPO_Task_Params::FormBuild() {
    setWindowTitle(slang(467));
    const TMesTaskRec none;
    // Slots count from 1, so a number outside 1..kMaxSlots takes the empty record instead of
    // indexing the array. The record none is declared first because t may refer to it until the
    // method ends.
    const TMesTaskRec& t = nrsv >= 1 && nrsv <= kMaxSlots ? SVDataCrr[size_t(nrsv)].Task : none;
    const int prec = cfg_model[size_t(MPO_ModelOf(nrsv))].cykl.krotnosc_precyzja;
    struct Kind {
        bool asFloat;
        int prec;
        float vMin;
        const char* units;
        int caption, label;
        double value;
        const char* format;
    };
    const Kind kinds[4] = {
        {false, 0, 0, "", 420, 800, double(t.target), "# ### ##0"},
        {true, 2, 0.1f, "s.", 468, 801, double(t.occ), "0.00 sec."},
        {true, prec, 0.1f, "", 422, 802, double(t.krotnosc), "0.##"},
        {true, 2, 0.01f, "g", 425, 803, double(t.gramatura), "0.00 g"},
    };
    // The row number is nr_par: 1 gives the cycle time with two decimals, a minimum of 0.1 and the
    // unit "s.". A number outside 0..3 takes row 0, which keeps the index inside the table.
    const Kind& k = kinds[nr_par >= 0 && nr_par <= 3 ? nr_par : 0];
    auto* lay = new QVBoxLayout(this);
    HTMLabel1 = new THBX_HTMLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setMaximumHeight(90);
    HTMLabel1->SetHTML(slang(k.label) + ": " +
                       myStr.MyFormatFloat(QString::fromLatin1(k.format), k.value));
    lay->addWidget(HTMLabel1);
    const TMPO_SpinPanel sp = MPO_Spin(this, "Panel_spin", slang(k.caption), 2, k.asFloat, k.prec,
                                       k.value, QString::fromLatin1(k.units), k.vMin);
    spin = sp.spin;
    spin->UpDnPrec = true;
    lay->addWidget(sp.panel);
    lay->addWidget(new QLabel(slang(332), this));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    lay->addWidget(Memo1, 1);
    auto* row = new QHBoxLayout;
    XiButton1 = MPO_Button(this, "XiButton1", slang(1), 0, 50);
    XiButton2 = MPO_Button(this, "XiButton2", slang(2), 0, 50);
    row->addWidget(XiButton1);
    row->addWidget(XiButton2);
    lay->addLayout(row);
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    connect(XiButton2, &QPushButton::clicked, this, &QDialog::reject);
}

void TMPO_Task_Params::XiButton1Click() {
    // An empty answer means there is no command to send; the dialog closes as accepted in both
    // cases.
    if (auto c = MPO_TaskParamsCommand(nrsv, nr_par, spin->valueFloat(), Memo1->toPlainText()))
        MPO_Factory.Send(*c);
    accept();
}
