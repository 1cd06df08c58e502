/*
 * Lets the operator pick a topic, write a text and send both as one comment command. The topics
 * come from the dictionary when the dialog is built, and the text is typed or fetched from the
 * touch keyboard. Tak hands the topic's row and the text to MPO_FreeComment, sends what it returns
 * and closes in either case.
 */
#include "uMPO_Comments.h"

#include "uMPO_Factory.h"
#include "uMPO_Ui.h"

#include "thbx_ldict.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TMPO_Comments::TMPO_Comments(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_Comments"));
    resize(640, 460);
    auto* lay = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    Label1 = new QLabel(slang(374), this);
    left->addWidget(Label1);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    QStringList topics;
    // Without a dictionary the list stays empty, and currentRow is then -1 when the comment is
    // built.
    if (HBX.LD)
        HBX.LD->ToItems(2, topics, QString());
    for (const QString& t : topics) {
        auto* it = new QListWidgetItem(t, ListBox1);
        it->setSizeHint(QSize(200, 50));
    }
    // Preselects the first topic, so a comment has one even if the operator never touches the
    // list.
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
    left->addWidget(ListBox1);
    lay->addLayout(left);
    auto* right = new QVBoxLayout;
    Label2 = new QLabel(slang(332), this);
    right->addWidget(Label2);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    MPO_LimitMemo(Memo1, kMpoMemoTyped, &keyboard_);
    right->addWidget(Memo1, 1);
    auto* row = new QHBoxLayout;
    XiButton4 = new QPushButton(QStringLiteral("⌨"), this);
    XiButton1 = new QPushButton(slang(1), this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton2 = new QPushButton(slang(2), this);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    for (QPushButton* b : {XiButton4, XiButton1, XiButton2}) {
        b->setMinimumHeight(44);
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    right->addLayout(row);
    lay->addLayout(right, 1);
    setWindowTitle(slang(332));
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    connect(XiButton2, &QPushButton::clicked, this, &QDialog::reject);
    connect(XiButton4, &QPushButton::clicked, this, [this] { XiButton4Click(); });
}

// The topic goes over as its row number, not as its text, so the order in which ToItems delivers
// the topics matters.
void TMPO_Comments::XiButton1Click() {
    if (auto c = MPO_FreeComment(nrsv, ListBox1->currentRow(), Memo1->toPlainText()))
        MPO_Factory.Send(*c);
    accept();
}

void TMPO_Comments::XiButton4Click() {
    if (!HBX.D)
        return;
    // MPO_LimitMemo was given the address of this flag, so it can tell text put in from the
    // keyboard from typed text. It has to be up before setPlainText changes the memo and down
    // again afterwards. The fetched text replaces what the memo held.
    keyboard_ = true;
    Memo1->setPlainText(HBX.D->GetTouchKey(slang(332), false));
    keyboard_ = false;
}
