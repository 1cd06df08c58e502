/*
 * Puts one panel action to the operator and turns the answer into a station command. The caller
 * fills in nrsv, mode, nr and ntask, then calls Build before showing the dialog, as Build derives
 * the question and the comment rule from them. Confirming checks the text and hands the command to
 * MPO_Factory; Tag then tells the caller how the dialog ended.
 */
#include "uMPO_ActionComment.h"

#include "thbx_htmlabel.h"
#include "uMPO_Factory.h"
#include "uMPO_Rules.h"

#include "thbx_usr.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_BASE.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TMPO_ActionComment::TMPO_ActionComment(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_ActionComment"));
    setWindowTitle(QStringLiteral("akcja"));
    resize(560, 420);
    auto* lay = new QVBoxLayout(this);
    HTMLabel1 = new THBX_HTMLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setMaximumHeight(120);
    lay->addWidget(HTMLabel1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    lay->addWidget(Memo1, 1);
    auto* row = new QHBoxLayout;
    XiButton3 = new QPushButton(slang(336), this);
    XiButton3->setObjectName(QStringLiteral("XiButton3"));
    XiButton4 = new QPushButton(QStringLiteral("⌨"), this);
    XiButton4->setObjectName(QStringLiteral("XiButton4"));
    XiButton1 = new QPushButton(this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton2 = new QPushButton(this);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    for (QPushButton* b : {XiButton3, XiButton4, XiButton1, XiButton2}) {
        b->setMinimumHeight(44);
        // Keeps Enter from pressing a button, as QDialog otherwise makes its push buttons
        // candidates for the default one.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    lay->addLayout(row);
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    connect(XiButton2, &QPushButton::clicked, this, [this] { XiButton2Click(); });
    connect(XiButton3, &QPushButton::clicked, this, [this] { XiButton3Click(); });
    connect(XiButton4, &QPushButton::clicked, this, [this] { XiButton4Click(); });
}

// crr_status is replaced only in the Status and StatusR modes; in other modes the caller's value
// goes into the question. It is settled before the question is built, and a machine number out of
// range counts as status 0.
void TMPO_ActionComment::Build() {
    XiButton1->setText(slang(1));
    XiButton2->setText(slang(2));
    const bool sv = nrsv >= 1 && nrsv <= kMaxSlots;
    status_req = false;
    if (mode == mpo_mode::Status)
        crr_status = sv ? SVData[size_t(nrsv)].NrStatus : 0;
    else if (mode == mpo_mode::StatusR)
        crr_status = sv ? SVData[size_t(nrsv)].NrStatusR : 0;
    if (mode == mpo_mode::Status || mode == mpo_mode::StatusR)
        status_req = MPO_CommentRequired(nrsv, mode, nr);
    HTMLabel1->SetHTML(MPO_ActionQuestion(nrsv, mode, nr, crr_status, ntask));
}

void TMPO_ActionComment::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Memo1->setFocus();
}

void TMPO_ActionComment::XiButton1Click() {
    const QString text = Memo1->toPlainText();
    // A required comment that is too short leaves the dialog open with nothing sent and the text
    // kept.
    if (status_req && MPO_CommentTooShort(text)) {
        if (HBX.D)
            HBX.D->MSG_Warning(slang(339), 5);
        return;
    }
    if (auto c = MPO_ActionCommand(nrsv, mode, nr, MPO_ActingUser(), text))
        MPO_Factory.Send(*c);
    // Set even when MPO_ActionCommand yields no command, so Tag 10 means confirmed, not sent.
    Tag = 10;
    accept();
}

void TMPO_ActionComment::XiButton2Click() {
    Tag = 0;
    reject();
}

// Adds to what is already typed, whereas the on-screen keyboard replaces the whole text.
void TMPO_ActionComment::XiButton3Click() {
    const QString s = MPO_Factory.GetFastComments(nrsv);
    if (!s.isEmpty())
        Memo1->appendPlainText(s);
}

void TMPO_ActionComment::XiButton4Click() {
    if (HBX.D)
        Memo1->setPlainText(HBX.D->GetTouchKey(slang(332), false));
}
