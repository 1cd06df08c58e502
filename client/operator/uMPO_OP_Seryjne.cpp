/*
 * Offers changes of work status and operator for a whole machine group, one button per action. A
 * click goes through Action, which finds the acting user, asks a question naming the group and, on
 * yes, sends a single command; there is no loop over the members here. TakeOver is the per-machine
 * way and hands the work to the take-over list dialog. The opener has to set grupa before a click,
 * because questions and commands are built from it.
 */
#include "uMPO_OP_Seryjne.h"

#include "uMPO_Factory.h"
#include "uMPO_OP_SPM.h"
#include "uMPO_Ui.h"

#include "thbx_usr.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <memory>

QString MPO_GroupName(int32_t nr) {
    return nr >= 1 && nr <= kMaxGroupSlots ? cfg_grupa[size_t(nr)].nazwa : QString();
}

// Only OperatorSet uses user; the other actions leave p1 at 0. Setting user 42 on group 7 gives
// command 18 with p1 42 and p2 7.
TMPO_Command MPO_SerialCommand(TMPO_SerialAction a, int32_t grupa, int32_t user) {
    TMPO_Command c{1, 0, 0, QString(), grupa, 0, 0, false};
    switch (a) {
    case TMPO_SerialAction::WorkOn:
        c.command = 3;
        break;
    case TMPO_SerialAction::WorkOff:
        c.command = 4;
        break;
    case TMPO_SerialAction::OperatorSet:
        c.command = 18;
        c.p1 = user;
        break;
    case TMPO_SerialAction::OperatorClear:
        c.command = 19;
        break;
    }
    return c;
}

QString MPO_SerialQuestion(TMPO_SerialAction a, int32_t grupa, const QString& userName) {
    // The question is HTML, so a group name holding a bracket or an ampersand would be read as
    // markup if it went in raw.
    const QString g = MPO_GroupName(grupa).toHtmlEscaped();
    switch (a) {
    case TMPO_SerialAction::WorkOn:
        return slang(335) + " " + g + "<br> " + slang(210) + " ?";
    case TMPO_SerialAction::WorkOff:
        return slang(335) + " " + g + "<br> " + slang(236) + " ?";
    case TMPO_SerialAction::OperatorSet:
        return userName.toHtmlEscaped() + "<br>" + slang(356) + " " + g + " ?";
    case TMPO_SerialAction::OperatorClear:
        return slang(357) + " " + g + " ?";
    }
    return QString();
}

TMPO_OP_Seryjne::TMPO_OP_Seryjne(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_OP_Seryjne"));
    setWindowTitle(QStringLiteral("operacje seryjne"));
    resize(620, 640);
    auto* lay = new QVBoxLayout(this);
    // These helpers add to the layout as they are called, so the order of the calls below is the
    // order on the screen.
    auto label = [&](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        QFont f = l->font();
        f.setPointSize(14);
        l->setFont(f);
        lay->addWidget(l);
        return l;
    };
    Label_grupa = label("Label_grupa");
    Label_user = label("Label_user");
    auto title = [&](const char* text) {
        auto* l = new QLabel(slangf(QString::fromUtf8(text)), this);
        l->setStyleSheet(QStringLiteral("QLabel{font-weight:bold;font-size:12pt;"
                                        "background:#E0E0E0;padding:4px}"));
        lay->addWidget(l);
    };
    auto button = [&](const char* name, const char* caption) {
        QPushButton* b = MPO_Button(this, name, slangf(QString::fromUtf8(caption)));
        lay->addWidget(b);
        return b;
    };
    title("Seryjna zmiana statusu^L353");
    XiButton_on = button("XiButton_on", "z Postój na Praca^L349");
    XiButton_off = button("XiButton_off", "z Praca na Postój^L348");
    title("Seryjna zmiana operatora^L354");
    XiButton_login = button("XiButton_login", "Zaloguj mnie do wszystkich ^L350");
    XiButton_logout = button("XiButton_logout", "Wyloguj wszystkich operatorów^L352");
    XiButton_spm = button("XiButton_spm", "Zaloguj mnie do wszystkich ^L351");
    lay->addStretch(1);
    XiButton1 = MPO_Button(this, "XiButton1", QStringLiteral("OK"), 0, 50);
    lay->addWidget(XiButton1);
    connect(XiButton_on, &QPushButton::clicked, this,
            [this] { Action(TMPO_SerialAction::WorkOn); });
    connect(XiButton_off, &QPushButton::clicked, this,
            [this] { Action(TMPO_SerialAction::WorkOff); });
    connect(XiButton_login, &QPushButton::clicked, this,
            [this] { Action(TMPO_SerialAction::OperatorSet); });
    connect(XiButton_logout, &QPushButton::clicked, this,
            [this] { Action(TMPO_SerialAction::OperatorClear); });
    connect(XiButton_spm, &QPushButton::clicked, this, [this] { TakeOver(); });
    connect(XiButton1, &QPushButton::clicked, this, [this] {
        Tag = 10;
        accept();
    });
}

void TMPO_OP_Seryjne::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Qt sends a show event each time a hidden dialog reappears; the flag keeps the labels as they
    // were filled the first time.
    if (first)
        FirstActivation();
}

void TMPO_OP_Seryjne::FirstActivation() {
    first = false;
    Label_grupa->setText(slang(642) + ": " + SVGrupa.nazwa);
    Label_user->setText(slang(97) + ": " + (HBX.USR ? HBX.USR->CU.user2 : QString()));
}

void TMPO_OP_Seryjne::Action(TMPO_SerialAction a) {
    // This is 0 when nobody is logged in or the account's id is outside the operator range. The
    // other three actions go on with 0, as their commands carry no user.
    const int32_t user = MPO_ActingUser();
    // Nobody to make the operator: the station would take no user.
    if (a == TMPO_SerialAction::OperatorSet && user == 0)
        return;
    const QString name = HBX.USR ? HBX.USR->CU.user2 : QString();
    // Without the dialog service the question cannot be asked, and then nothing is sent.
    if (!HBX.D || !HBX.D->YesNoB(MPO_SerialQuestion(a, grupa, name)))
        return;
    MPO_Factory.Send(MPO_SerialCommand(a, grupa, user));
}

void TMPO_OP_Seryjne::TakeOver() {
    // The dialog has no parent, so the unique_ptr alone owns it and deletes it once Modal has
    // returned. BuildForm must come before Modal, or the user would see an empty list.
    auto d = std::make_unique<TMPO_OP_SPM>();
    d->grupa = grupa;
    d->BuildForm();
    MPO_Factory.Modal(d.get());
}
