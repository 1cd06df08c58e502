#include "uMPO_FastComments.h"

#include "uHBX_CORE.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TMPO_FastComments::TMPO_FastComments(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_FastComments"));
    setWindowTitle(QStringLiteral("Szybkie komentarze"));
    resize(700, 520);
    auto* lay = new QVBoxLayout(this);
    UDV = new QListWidget(this);
    UDV->setObjectName(QStringLiteral("UDV"));
    QFont f = UDV->font();
    f.setPointSize(34);
    UDV->setFont(f);
    lay->addWidget(UDV, 1);
    auto* row = new QHBoxLayout;
    XiButton1 = new QPushButton(this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton2 = new QPushButton(this);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    for (QPushButton* b : {XiButton1, XiButton2}) {
        b->setMinimumHeight(44);
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    lay->addLayout(row);
    connect(XiButton1, &QPushButton::clicked, this, [this] { Choose(); });
    connect(UDV, &QListWidget::itemDoubleClicked, this, [this] { Choose(); });
    connect(XiButton2, &QPushButton::clicked, this, [this] {
        Tag = 0;
        retstr.clear();
        reject();
    });
}

void TMPO_FastComments::buildForm() {
    XiButton1->setText(slang(1));
    XiButton2->setText(slang(2));
}

void TMPO_FastComments::LoadRows() {
    if (first)
        return;
    first = true;
    rows_ =
        MPO_Factory.fastComments ? MPO_Factory.fastComments(nrsv) : std::vector<TMPO_FastComment>{};
    UDV->clear();
    for (const TMPO_FastComment& r : rows_)
        UDV->addItem(r.text);
    if (!rows_.empty())
        UDV->setCurrentRow(0);
}

void TMPO_FastComments::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    LoadRows();
}

void TMPO_FastComments::Choose() {
    LoadRows();
    const int row = UDV->currentRow();
    if (row < 0 || row >= int(rows_.size())) {
        // Nothing to choose from: an empty text, which the callers ignore.
        retstr.clear();
        Tag = 10;
        accept();
        return;
    }
    retstr = rows_[size_t(row)].text;
    topic = rows_[size_t(row)].topic;
    Tag = 10;
    accept();
}
