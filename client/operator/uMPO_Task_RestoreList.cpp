/*
 * Shows the orders of one machine with status 2 and resumes the one the operator picks. The
 * loading, name filter and row count come from TMPO_TaskList; this class supplies the columns, the
 * select and the row action. The view is made in the constructor because its columns do not depend
 * on the machine, while nrsv must be set before the list is shown.
 */
#include "uMPO_Task_RestoreList.h"

#include "uHBXC_dataView.h"
#include "uMPO_ActionComment.h"
#include "uMPO_Factory.h"
#include "uMPO_Rules.h"

#include "uHBX_CORE.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <memory>

TMPO_Task_RestoreList::TMPO_Task_RestoreList(QWidget* parent) : TMPO_TaskList(parent) {
    setObjectName(QStringLiteral("TMPO_Task_RestoreList"));
    setWindowTitle(slang(582));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(XiButton_anuluj);
    // The base class creates the cancel button but leaves placing it to the derived list; its
    // layout is a QVBoxLayout, which the cast relies on.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    Memo1->hide();
    DataO.DefaultSortField = QStringLiteral("name desc");
    DataO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QString(), 40);
    DataO.AddString(QStringLiteral("name"), slangf(QStringLiteral("Zlecenie^L504")),
                    QStringLiteral("SLPX"), 200, 40, 400);
    DataO.AddString(QStringLiteral("product"), slangf(QStringLiteral("Produkt^L414")),
                    QStringLiteral("SLPX"), 280, 0, 0);
    DataO.AddDateTime(QStringLiteral("tbegin"), slangf(QStringLiteral("CStart^L575")),
                      QStringLiteral("S"), 128);
    DataO.AddDateTime(QStringLiteral("suspend_time"), slangf(QStringLiteral("Cz^L577")),
                      QStringLiteral("S"), 128);
    MakeView(QStringLiteral("TASK"));
    Label1->setText(slang(582));
}

// OpenList binds the machine because it finds ":sv" in this text and appends its name condition
// with "and", so the select must end inside a where clause.
QString TMPO_Task_RestoreList::BaseSql() const {
    return QStringLiteral("select T.* \nfrom TASK T\nwhere  T.sv=:sv and  T.status=2");
}

void TMPO_Task_RestoreList::RowAction() {
    if (!DV || RowCount() == 0)
        return;
    const int32_t id = DV->DSA.FBNI(1, QStringLiteral("ID"));
    if (id == 0)
        return;
    auto d = std::make_unique<TMPO_ActionComment>();
    d->nrsv = nrsv;
    d->mode = mpo_mode::TaskRestore;
    d->nr = id;
    d->ntask = DV->DSA.FBN(1, QStringLiteral("NAME"));
    d->Build();
    MPO_Factory.Modal(d.get());
    // Any other Tag leaves the list open, so the operator can pick another order.
    if (d->Tag == 10) {
        Tag = 10;
        accept();
    }
}
