/*
 * Builds a modal dialog in code and turns the rate in its spin box into a cycle time through
 * TASK_PerformOcc and TASK_PerformText. Calc computes the result; it runs when the rate changes,
 * when the dialog is shown and once more on OK. The caller sets krotnosc before showing the dialog
 * and afterwards reads occ_out and Tag, where 10 marks a value confirmed with OK.
 */
#include "uTask_performCalc.h"

#include "uTASK_Rules.h"

#include "uHBXL.h"
#include "uHBX_CORE.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <limits>

TTask_performCalc::TTask_performCalc(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTask_performCalc"));
    setWindowTitle(slangf(QStringLiteral("Kalkulacja wydajności^L624")));
    auto* g = new QGridLayout(this);
    Label_kr = new QLabel(this);
    Label_kr->setObjectName(QStringLiteral("Label_kr"));
    g->addWidget(Label_kr, 0, 0, 1, 3);
    g->addWidget(new QLabel(slangf(QStringLiteral("Wydajność^L409")), this), 1, 0);
    SpinEdit_rate = new QSpinBox(this);
    SpinEdit_rate->setObjectName(QStringLiteral("SpinEdit_rate"));
    // QSpinBox starts with a range of 0 to 99, which would cut higher rates, so the full int range
    // is set before the value.
    SpinEdit_rate->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    SpinEdit_rate->setValue(0);
    g->addWidget(SpinEdit_rate, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("szt / h"), this), 1, 2);
    Label_wynik = new QLabel(this);
    Label_wynik->setObjectName(QStringLiteral("Label_wynik"));
    g->addWidget(Label_wynik, 2, 0, 1, 3);
    Button_ok = new QPushButton(QStringLiteral("OK"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_anuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    Button_anuluj->setObjectName(QStringLiteral("Button_anuluj"));
    g->addWidget(Button_ok, 3, 1);
    g->addWidget(Button_anuluj, 3, 2);
    // Connected once both labels exist, since Calc writes to them.
    connect(SpinEdit_rate, &QSpinBox::valueChanged, this, [this] { Calc(); });
    connect(Button_ok, &QPushButton::clicked, this, [this] {
        Calc();
        Tag = 10;
        accept();
    });
    connect(Button_anuluj, &QPushButton::clicked, this, [this] { reject(); });
}

// accept() and reject() both end here. The fields are cleared before QDialog::done, because that
// call hides the dialog and emits its signals, and a handler must already see the cleared values.
void TTask_performCalc::done(int r) {
    // Esc and the window's close end the calculator as "Anuluj" does: nothing to take.
    if (r != QDialog::Accepted) {
        occ_out = 0;
        Tag = 0;
    }
    QDialog::done(r);
}

void TTask_performCalc::Calc() {
    Label_kr->setText(slangf(QStringLiteral("wyliczenie dla krotności^L623")) +
                      QStringLiteral(": ") +
                      myStr.MyFormatFloat(QStringLiteral("0.####"), double(krotnosc)));
    occ_out = TASK_PerformOcc(SpinEdit_rate->value(), krotnosc);
    Label_wynik->setText(TASK_PerformText(SpinEdit_rate->value(), krotnosc));
}

// krotnosc is a plain field set after construction, so the labels get their first text here.
void TTask_performCalc::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Calc();
}
