/*
 * Shows the assistants in a filterable grid, with the map of the chosen one beside it. The grid
 * row equals the assistant's number throughout, with row 0 for the headings, so a row can be
 * passed straight to the editor and to the map drawing. Reload() refills the grid, reapplies the
 * filter and redraws the map; a click redraws only the map, and a double click opens the editor.
 */
#include "uk_D_AS_List.h"

#include "uAsystent_edit.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uK_DialogParts.h"
#include "uK_SVRules.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Info_Graph.h"
#include "uk_wf.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

TKASList::TKASList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TKASList"));
    gmap = std::make_unique<TMES_Info_Graph>();
    // Edit() calls through this member and reloads on a nonzero result, which QDialog gives on
    // accept.
    editor = [this](int nr) {
        TAsystent_edit e(this);
        e.prefix = QStringLiteral("AS");
        e.nr = nr;
        e.Build();
        return e.exec();
    };
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Asystent"), this));
    Edit1 = new QLineEdit(this);
    top->addWidget(Edit1);
    top->addWidget(new QLabel(QStringLiteral("Dla nadzorcy"), this));
    Edit2 = new QLineEdit(this);
    top->addWidget(Edit2);
    auto* clear = new QPushButton(QStringLiteral("X"), this);
    auto* gkin = new QPushButton(QStringLiteral("Koncentratory IN"), this);
    auto* help = new QPushButton(QStringLiteral("?"), this);
    for (QPushButton* b : {clear, gkin, help})
        top->addWidget(b);
    top->addStretch(1);
    root->addLayout(top);
    K_WireFilters(this, Edit1, Edit2, clear, [this] { ApplyFilter(); });
    connect(gkin, &QPushButton::clicked, this, [] { TK_WF.GKIN_doc(); });
    connect(help, &QPushButton::clicked, this, [] { HBX.D->FHelpShow(60); });
    auto* mid = new QHBoxLayout;
    // One row more than kMaxAS, as row 0 holds the headings.
    sg1 = K_RowGrid(this, kMaxAS + 1, {36, 36, 200, 200, 40, 170, 90});
    connect(sg1, &QTableWidget::cellClicked, this, [this](int r, int) { ShowMap(r); });
    connect(sg1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { Edit(); });
    mid->addWidget(sg1, 3);
    auto* scroll = new QScrollArea(this);
    Image1 = new QLabel(scroll);
    Image1->setObjectName(QStringLiteral("Image1"));
    scroll->setWidget(Image1);
    mid->addWidget(scroll, 2);
    root->addLayout(mid, 1);
}

TKASList::~TKASList() = default;

void TKASList::Reload(int row) {
    K_GridHeads(sg1, {"nr", "Act", "Asystent", "Dla nadzorcy", "SV", "Funkcja", "Wejście"});
    for (const TKASListRow& a : K_ASList()) {
        const int r = a.nr;
        const QString cells[7] = {QString::number(r), QString(), a.name, a.svName, a.sv,
                                  a.funkcja,          a.wejscie};
        for (int c = 0; c < 7; ++c) {
            // Column 1 is left to K_SetAct() below, which gets the use flag.
            if (c != 1)
                sg1->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
        K_SetAct(sg1, 1, r, a.use);
    }
    ApplyFilter();
    if (row >= 1 && row <= kMaxAS)
        sg1->setCurrentCell(row, 0);
    // Called directly because the map is wired to clicks, and setCurrentCell() is not one.
    ShowMap(row);
}

void TKASList::ApplyFilter() {
    K_FilterRows(sg1, kMaxAS, Edit1, 2, Edit2, 3);
}

void TKASList::ShowMap(int row) {
    if (row < 1 || row > kMaxAS)
        return;
    // expandedTo() takes the larger value per side: a default of 800x600 and a map of 1000x400
    // would give 1000x600.
    map = K_MapImage(K_MapImage().size().expandedTo(gmap->ASMapSize(row)));
    gmap->ASMap(row, map);
    Image1->setPixmap(QPixmap::fromImage(map));
    // The scroll area does not resize its widget by default, so the label must take the image's
    // size for the whole map to be reachable.
    Image1->resize(map.size());
}

// Rows outside 1 to kMaxAS, including -1 for no current cell, open nothing. After a cancel the
// grid stays as it is and only the map is redrawn.
void TKASList::Edit() {
    const int r = sg1->currentRow();
    if (r < 1 || r > kMaxAS)
        return;
    if (editor && editor(r) != 0)
        Reload(r);
    ShowMap(r);
}

void TKASList::TabActive() {
    // currentRow() is -1 before a cell is chosen; that and the heading row both become row 1.
    Reload(std::max(1, sg1->currentRow()));
}
