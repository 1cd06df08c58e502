#include "uMPO_FastComments.h"

#include "uMPO_Factory.h"
#include "uMPO_Rules.h"

#include "UQXDBGrid.h"
#include "uHBXC_dataView.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"

#include <QtCore/QDebug>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TMPO_FastComments::TMPO_FastComments(QWidget* parent, TpFIBDatabase* db) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_FastComments"));
    setWindowTitle(QStringLiteral("Szybkie komentarze"));
    resize(700, 520);
    auto* lay = new QVBoxLayout(this);
    Panel_dv = new QWidget(this);
    Panel_dv->setObjectName(QStringLiteral("Panel_dv"));
    lay->addWidget(Panel_dv, 1);
    UDO.Q_table = QStringLiteral("cfg_comments_fast");
    UDO.Q_alias = QStringLiteral("T");
    // The rows in the order they were written: the documented default sort names a field
    // ("nazwa") the table does not have.
    UDO.DefaultSortField = QStringLiteral("id asc");
    UDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("H"), 40);
    UDO.AddString(QStringLiteral("text"), slangf(QStringLiteral("Komentarz^L332")), QString(), 600,
                  100, 2000);
    UDV =
        db ? std::make_unique<THBXC_DataViewSimple>(db) : std::make_unique<THBXC_DataViewSimple>();
    UDV->base_panel = Panel_dv;
    UDV->DataO = &UDO;
    UDV->font_size = 34;
    UDV->MakeView();
    if (UDV->dbgrid) {
        // The comment column takes the grid's whole width.
        UDV->dbgrid->SetStretch(true);
        // A double click on the grid chooses.
        UDV->OnActionEvent = [this](int) { Choose(); };
    }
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
    connect(XiButton2, &QPushButton::clicked, this, [this] {
        Tag = 0;
        retstr.clear();
        reject();
    });
}

TMPO_FastComments::~TMPO_FastComments() = default;

QString TMPO_FastComments::SelectSql() {
    return QStringLiteral("select F.*  from  CFG_COMMENTS_FAST F where model=0 or model=:model  ");
}

void TMPO_FastComments::buildForm() {
    XiButton1->setText(slang(1));
    XiButton2->setText(slang(2));
}

bool TMPO_FastComments::LoadRows() {
    if (first)
        return true;
    first = true;
    const bool ok = UDV->Reload(SelectSql(), {{QStringLiteral("model"), MPO_ModelOf(nrsv)}});
    // The comment fills the grid's width (the load sets the columns up).
    if (UDV->dbgrid)
        UDV->dbgrid->horizontalHeader()->setStretchLastSection(true);
    if (!ok)
        qWarning().noquote() << "fast comments of machine" << nrsv << "not read";
    return ok;
}

int TMPO_FastComments::Rows() const {
    return UDV->DSA.View(1) ? UDV->DSA.View(1)->rowCount() : 0;
}

void TMPO_FastComments::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    LoadRows();
}

void TMPO_FastComments::Choose() {
    LoadRows();
    if (UDV->DSA.NoVisibleRecord(1)) {
        // Nothing to choose from: an empty text, which the callers ignore.
        retstr.clear();
    } else {
        retstr = UDV->DSA.FBN(1, QStringLiteral("TEXT"));
        topic = UDV->DSA.FBNI(1, QStringLiteral("TOPIC"));
    }
    Tag = 10;
    accept();
}
