/*
 * Lists supervisors in a grid and closes with the chosen number as the dialog's result code. The
 * constructor only lays out the grid; Build fills it from mode and grupa, so they are set before
 * it runs. Double click and OK both end in Wybierz, which returns what Current reads from column
 * 0.
 */
#include "uNADZORCA_Get.h"

#include "thbx_htmlitemdelegate.h"
#include "uK_DialogParts.h"
#include "uK_SVRules.h"

#include <QtWidgets/QVBoxLayout>

TNADZORCA_Get::TNADZORCA_Get(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TNADZORCA_Get"));
    setWindowTitle(QStringLiteral("Nadzorcy"));
    resize(640, 600);
    auto* root = new QVBoxLayout(this);
    sg1 = K_RowGrid(this, 1, {40, 220, 240, 110});
    auto* html = new THBX_HTMLItemDelegate(sg1);
    sg1->setItemDelegateForColumn(2, html);
    sg1->setItemDelegateForColumn(3, html);
    connect(sg1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        // Wybierz reads the current row, so the clicked row is made current first.
        sg1->setCurrentCell(r, 0);
        Wybierz();
    });
    root->addWidget(sg1, 1);
    K_OKCancel(this, root, [this] { Wybierz(); });
}

void TNADZORCA_Get::Build() {
    setWindowTitle(K_SVPickCaption(mode, grupa));
    const std::vector<TKSVPickRow> rows = K_SVPickRows(mode, grupa);
    sg1->clearContents();
    sg1->setRowCount(int(rows.size()) + 1);
    K_GridHeads(sg1, {"Nr", "Nadzorca", "Model", "Kategoria"});
    for (int i = 0; i < int(rows.size()); ++i) {
        const TKSVPickRow& r = rows[size_t(i)];
        sg1->setItem(i + 1, 0, new QTableWidgetItem(QString::number(r.nr)));
        sg1->setItem(i + 1, 1, new QTableWidgetItem(r.name));
        sg1->setItem(i + 1, 2, new QTableWidgetItem(r.model));
        sg1->setItem(i + 1, 3, new QTableWidgetItem(r.kategoria));
    }
    sg1->setCurrentCell(rows.empty() ? 0 : 1, 0);
}

// Grid row 0 holds the headings, and Build selects it when the list is empty, so OK on an empty
// list gives 0.
int32_t TNADZORCA_Get::Current() const {
    const int r = sg1->currentRow();
    if (r < 1 || r >= sg1->rowCount() || !sg1->item(r, 0))
        return 0;
    return sg1->item(r, 0)->text().toInt();
}

void TNADZORCA_Get::Wybierz() {
    done(Current());
}
