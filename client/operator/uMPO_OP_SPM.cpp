/*
 * Lets the logged-in user become operator of several machines of the current group in one go. The
 * list is built from the configuration and the live operator data, and an item's position is its
 * index in idt, which turns a tick back into a machine number. OK copies the ticked numbers into a
 * queue; Step sends one command, starts a wait and is called again by the timer until the queue is
 * drained. BuildForm has to run before OK, since the constructor leaves the list empty.
 */
#include "uMPO_OP_SPM.h"

#include "uMPO_Factory.h"
#include "uMPO_Ui.h"

#include "tsvdatacrr.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

std::vector<TMPO_TakeOverItem> MPO_TakeOverList() {
    std::vector<TMPO_TakeOverItem> out;
    const int nr = SVGrupa.nr;
    if (nr < 1 || nr > kMaxGroupSlots)
        return out;
    // Every slot, not the first count ones: a member removed from the middle leaves a gap.
    const auto& lsv = cfg_grupa[size_t(nr)].lsv;
    for (size_t k = 1; k < lsv.size(); ++k) {
        const int32_t sv = lsv[k].id;
        // The range test guards the cfg_sv and SVDataCrr lookups below, so it has to stay ahead of
        // them.
        if (sv < 1 || sv > kMaxSlots || !cfg_model[size_t(MPO_ModelOf(sv))].uoperator_use)
            continue;
        TMPO_TakeOverItem it{sv, cfg_sv[size_t(sv)].nazwa};
        const TSVDataCrrUR& op = SVDataCrr[size_t(sv)].UUser[0];
        if (op.id != 0)
            it.label += QStringLiteral("  [") + op.asStr + QStringLiteral("]");
        out.push_back(it);
    }
    return out;
}

TMPO_Command MPO_TakeOverCommand(int32_t nrsv, int32_t user) {
    return TMPO_Command{nrsv, mpo_cmd::UserChange, user, QString(), 10, 0, 0, false};
}

TMPO_OP_SPM::TMPO_OP_SPM(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_OP_SPM"));
    setWindowTitle(slang(351));
    resize(620, 700);
    auto* lay = new QVBoxLayout(this);
    Panel_info = new QLabel(slangf(QStringLiteral("Zaznacz maszyny do przejęcia^L375")), this);
    Panel_info->setObjectName(QStringLiteral("Panel_info"));
    Panel_info->setTextFormat(Qt::PlainText);
    Panel_info->setStyleSheet(QStringLiteral("QLabel{font-size:14pt;background:#FFFFE0;"
                                             "padding:6px}"));
    lay->addWidget(Panel_info);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    QFont f = CheckListBox1->font();
    f.setPointSize(14);
    CheckListBox1->setFont(f);
    lay->addWidget(CheckListBox1, 1);
    lay->addLayout(MPO_ButtonPair(this, XiButton1, "XiButton1", slangf(QStringLiteral("OK^L3")),
                                  XiButton, "XiButton", slangf(QStringLiteral("Anuluj^L4"))));
    StepTimer = new QTimer(this);
    StepTimer->setInterval(100);
    connect(StepTimer, &QTimer::timeout, this, [this] { Step(); });
    connect(XiButton1, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(XiButton, &QPushButton::clicked, this, [this] { reject(); });
}

void TMPO_OP_SPM::reject() {
    // Escape and the window's close button end up here as well, so a run cannot be left halfway
    // through its queue.
    if (busy_)
        return;
    Tag = 0;
    QDialog::reject();
}

void TMPO_OP_SPM::BuildForm() {
    CheckListBox1->clear();
    idt.fill(0);
    const std::vector<TMPO_TakeOverItem> list = MPO_TakeOverList();
    for (size_t i = 0; i < list.size() && i < idt.size(); ++i) {
        auto* it = new QListWidgetItem(list[i].label, CheckListBox1);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
        idt[i] = list[i].nrsv;
    }
}

void TMPO_OP_SPM::SetChecked(int i, bool on) {
    if (QListWidgetItem* it = CheckListBox1->item(i))
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TMPO_OP_SPM::OkClick() {
    if (busy_)
        return;
    queue_.clear();
    for (int i = 0; i < CheckListBox1->count() && i < int(idt.size()); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked && idt[size_t(i)] != 0)
            queue_.push_back(idt[size_t(i)]);
    // Step returns at once unless busy_ is set, so this comes first. With nothing ticked, that
    // first Step finds the queue empty and closes the dialog, and the timer is not started.
    busy_ = true;
    wait_.Clear();
    Step();
    if (busy_)
        StepTimer->start();
}

void TMPO_OP_SPM::Step() {
    if (!busy_ || wait_.Busy())
        return;
    // The wait after the last command is honoured too: three ticked machines get their commands at
    // about 0, 500 and 1000 ms, and the dialog closes near 1500 ms.
    if (queue_.empty()) {
        StepTimer->stop();
        busy_ = false;
        Tag = 10;
        accept();
        return;
    }
    const int32_t sv = queue_.front();
    queue_.pop_front();
    Panel_info->setText(slang(358) + " " + cfg_sv[size_t(sv)].nazwa + "  ");
    // Asked anew for each machine; after a logout during the run the remaining machines are
    // stepped through without a command.
    const int32_t user = MPO_ActingUser();
    if (user != 0)
        MPO_Factory.Send(MPO_TakeOverCommand(sv, user));
    wait_.Start(kStepMs);
}
