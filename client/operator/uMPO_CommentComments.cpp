/*
 * Asks for one text and sends it as a command whose kind depends on mode. The caller sets nrsv,
 * mode and ev_id and then calls BuildForm, which picks the title and decides whether the check box
 * shows. XiButton1Click builds the command, sends it if there is one, and closes.
 */
#include "uMPO_CommentComments.h"

#include "uMPO_Comments.h"
#include "uMPO_Factory.h"
#include "uMPO_Ui.h"

#include "uHBX_CORE.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TMPO_CommentComments::TMPO_CommentComments(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_CommentComments"));
    resize(560, 380);
    auto* lay = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    MPO_LimitMemo(Memo1, kMpoMemoTyped, &keyboard_);
    lay->addWidget(Memo1, 1);
    CheckBox1 = new QCheckBox(QStringLiteral("Waźne"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    lay->addWidget(CheckBox1);
    auto* row = new QHBoxLayout;
    XiButton1 = new QPushButton(slang(1), this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton2 = new QPushButton(slang(2), this);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    // Push buttons in a QDialog are auto-default, so without this Enter could press one of them.
    for (QPushButton* b : {XiButton1, XiButton2}) {
        b->setMinimumHeight(44);
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    lay->addLayout(row);
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    connect(XiButton2, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

void TMPO_CommentComments::BuildForm() {
    static constexpr int kCaption[] = {503, 465, 687, 466};
    // The test guards the index into kCaption; another mode leaves the title unset.
    if (mode >= 0 && mode <= 3)
        setWindowTitle(slang(kCaption[mode]));
    CheckBox1->setVisible(mode == 0);
}

void TMPO_CommentComments::XiButton1Click() {
    auto c = MPO_CommentComment(nrsv, mode, ev_id, CheckBox1->isChecked(), Memo1->toPlainText());
    if (c)
        MPO_Factory.Send(*c);
    // The dialog closes as accepted even when no command came out, so Tag alone tells whether a
    // mode 0 comment was sent.
    Tag = c && mode == 0 ? 10 : 0;
    accept();
}
