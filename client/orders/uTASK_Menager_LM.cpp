/*
 * Shows a list of machines and hands back the one double-clicked. The caller sets nrsv and then
 * calls Fill, since the constructor leaves the list empty; Fill stores each machine's number in
 * its row, and Pick reads it back into out_nrsv.
 */
#include "uTASK_Menager_LM.h"

#include "uTASK_Rules.h"

#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

TTASK_Menager_LM::TTASK_Menager_LM(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTASK_Menager_LM"));
    setWindowTitle(slang(633));
    resize(420, 560);
    auto* lay = new QVBoxLayout(this);
    CheckBox1 = new QCheckBox(slang(757), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Set before the connect below, so Fill doesn't run while nrsv is still unset.
    CheckBox1->setChecked(true);
    lay->addWidget(CheckBox1);
    sg1 = new QTableWidget(this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->setColumnCount(2);
    sg1->horizontalHeader()->setVisible(false);
    sg1->verticalHeader()->setVisible(false);
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg1->setColumnWidth(0, 60);
    sg1->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(sg1, 1);
    Button_anuluj = new QPushButton(slang(4), this);
    Button_anuluj->setObjectName(QStringLiteral("Button_anuluj"));
    Button_anuluj->setMinimumHeight(40);
    lay->addWidget(Button_anuluj);
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { Fill(); });
    connect(sg1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { Pick(r); });
    connect(Button_anuluj, &QPushButton::clicked, this, [this] {
        Tag = 0;
        out_nrsv = 0;
        reject();
    });
}

void TTASK_Menager_LM::Fill() {
    const std::vector<int> svs = TASK_PickerMachines(nrsv, CheckBox1->isChecked());
    sg1->clearContents();
    // Row 0 holds the headings as ordinary cells, because the real header is hidden. Three
    // machines make four rows, and svs[0] stands in row 1.
    sg1->setRowCount(int(svs.size()) + 1);
    sg1->setItem(0, 0, new QTableWidgetItem(QStringLiteral("sv")));
    sg1->setItem(0, 1, new QTableWidgetItem(QStringLiteral("maszyna")));
    for (int r = 0; r < int(svs.size()); ++r) {
        const int sv = svs[size_t(r)];
        auto* nr = new QTableWidgetItem(QString::number(sv));
        nr->setData(Qt::UserRole, sv);
        sg1->setItem(r + 1, 0, nr);
        sg1->setItem(r + 1, 1, new QTableWidgetItem(cfg_sv[size_t(sv)].nazwa));
    }
}

void TTASK_Menager_LM::Pick(int row) {
    // Keeps out the heading row, which can be double-clicked like the others but carries no
    // machine number.
    if (row < 1 || row >= sg1->rowCount() || !sg1->item(row, 0))
        return;
    out_nrsv = sg1->item(row, 0)->data(Qt::UserRole).toInt();
    // Tag and out_nrsv are set before accept, so they're ready when the modal call returns.
    Tag = 10;
    accept();
}
