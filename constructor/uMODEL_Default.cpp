/*
 * Offers the default profiles in a table and hands the chosen one back in map. The constructor
 * fills the rows from K_ModelProfiles, a double click leads to Wybierz, and a confirmed choice
 * closes the dialog as accepted. Nothing is written to the configuration here: applying map is
 * left to the caller.
 */
#include "uMODEL_Default.h"

#include "thbx_htmlitemdelegate.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMODEL_0_Keys.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

TMODEL_Default::TMODEL_Default(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Domyslne ustawienia modelu"));
    setObjectName(QStringLiteral("TMODEL_Default"));
    resize(980, 640);
    auto* root = new QVBoxLayout(this);
    // Row 0 holds the captions and rows 1 to 5 the profiles, so a sixth profile needs a seventh
    // row here.
    sg1 = new QTableWidget(6, 4, this);
    sg1->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("wstępna konfiguracja"), QStringLiteral("wymagane"), QString()});
    sg1->verticalHeader()->hide();
    sg1->horizontalHeader()->hide();
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The descriptions contain markup such as "<br>", which the standard delegate would show as
    // plain text.
    sg1->setItemDelegate(new THBX_HTMLItemDelegate(sg1));
    sg1->setItem(0, 1, new QTableWidgetItem(QStringLiteral("wstępna konfiguracja")));
    sg1->setItem(0, 2, new QTableWidgetItem(QStringLiteral("wymagane")));
    const std::vector<TModelProfile>& p = K_ModelProfiles();
    for (int r = 1; r <= int(p.size()); ++r) {
        sg1->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
        sg1->setItem(r, 1, new QTableWidgetItem(p[size_t(r - 1)].description));
        sg1->setItem(r, 2, new QTableWidgetItem(p[size_t(r - 1)].required));
        // The 1-pixel column carries the profile's settings without showing a sliver of them.
        auto* carried = new QTableWidgetItem;
        // The key lines are joined into one string, one line per entry, and kept under UserRole,
        // which the view does not draw.
        carried->setData(Qt::UserRole, p[size_t(r - 1)].map.join(u'\n'));
        sg1->setItem(r, 3, carried);
        sg1->setRowHeight(r, 96);
    }
    sg1->horizontalHeader()->setMinimumSectionSize(1); // the 1-pixel map column stays 1
    sg1->setColumnWidth(0, 24);
    sg1->setColumnWidth(1, 560);
    sg1->setColumnWidth(2, 330);
    sg1->setColumnWidth(3, 1);
    connect(sg1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { Wybierz(r); });
    root->addWidget(sg1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("Anuluj"));
    connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
    bottom->addWidget(cancel);
    root->addLayout(bottom);
}

// Profile row r is entry r - 1, so row 2 takes entry 1. The caption row 0 fails the range test,
// and a double click on it does nothing.
void TMODEL_Default::Wybierz(int row) {
    if (row < 1 || row > int(K_ModelProfiles().size()))
        return;
    if (!HBX.D->YesNo(QStringLiteral("Zastąpić wszystkie ustawieania ustawieniem domyślnym ?")))
        return;
    // Set only after the confirmation; after a cancel map is still empty.
    map = K_ModelProfiles()[size_t(row - 1)].map;
    done(THBX_Dialog::kAccepted);
}
