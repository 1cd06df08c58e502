/*
 * Asks for a multiplicity, a cycle time and a comment, and sends them as one command that resets
 * the counters of a pseudo-order. The caller sets nrsv and then calls BuildForm, which creates the
 * widgets and fills the spins from the running order. Tag tells the caller the outcome: 10 after
 * sending, 0 after "NIE".
 */
#include "uMPO_Task_SubTask.h"

#include "thbxspin.h"
#include "uMPO_Factory.h"
#include "uMPO_Rules.h"
#include "uMPO_Ui.h"

#include "platform/rounding.h"
#include "tsvdatacrr.h"
#include "uHBX_CORE.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TMPO_Task_SubTask::TMPO_Task_SubTask(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_Task_SubTask"));
}

void TMPO_Task_SubTask::BuildForm() {
    setWindowTitle(QStringLiteral("kasowanie liczników"));
    const TMesTaskRec none;
    // A machine number outside 1..kMaxSlots uses the empty record, so the spins start from its
    // values.
    const TMesTaskRec& t = nrsv >= 1 && nrsv <= kMaxSlots ? SVDataCrr[size_t(nrsv)].Task : none;
    const TCFGModel& m = cfg_model[size_t(MPO_ModelOf(nrsv))];
    auto* lay = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Kasowanie liczników pseudozlecenia"), this);
    QFont f = title->font();
    f.setPointSize(14);
    title->setFont(f);
    lay->addWidget(title);
    // The multiplicity is offered as a whole number, so a running value of 2.4 starts as 2, while
    // the cycle time keeps two decimals.
    const TMPO_SpinPanel kr = MPO_Spin(this, "Panel_kr", QStringLiteral("krotnosc"), 1, true, 0,
                                       double(plat::Round32(t.krotnosc)));
    const TMPO_SpinPanel occ =
        MPO_Spin(this, "Panel_occ", QStringLiteral("czas cyklu"), 1, true, 2, double(t.occ));
    Panel_kr = kr.panel;
    sKr = kr.spin;
    Panel_occ = occ.panel;
    sOcc = occ.spin;
    lay->addWidget(Panel_kr);
    lay->addWidget(Panel_occ);
    // The model decides only what is visible. Both spins must exist for every model, because
    // XiButton1Click reads them without a test and sends the start value of a hidden one.
    Panel_kr->setVisible(m.cykl.krotnosc_mode >= 2);
    Panel_occ->setVisible(m.Time_mp.time_mode == 2);
    lay->addWidget(new QLabel(QStringLiteral("Komentarz"), this));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(100);
    lay->addWidget(Memo1);
    auto* row = new QHBoxLayout;
    XiButton1 = MPO_Button(this, "XiButton1", slang(1), 0, 50);
    XiButton2 = MPO_Button(this, "XiButton2", slang(2), 0, 50);
    row->addWidget(XiButton1);
    row->addWidget(XiButton2);
    lay->addLayout(row);
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    connect(XiButton2, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
    adjustSize();
}

void TMPO_Task_SubTask::XiButton1Click() {
    MPO_Factory.Send(
        MPO_SubTaskCommand(nrsv, sKr->valueFloat(), sOcc->valueFloat(), Memo1->toPlainText()));
    Tag = 10;
    accept();
}
