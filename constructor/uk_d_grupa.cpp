#include "uk_d_grupa.h"

#include "uGrupa_PlanEdit.h"
#include "uGrupa_edit.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

QTableWidgetItem* Cell(const QString& text) {
    auto* it = new QTableWidgetItem(text);
    it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return it;
}

QTableWidget* Grid(QWidget* parent, const QString& name, const QStringList& headers) {
    auto* g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(headers);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

} // namespace

QString K_GroupTypeText(int nr) {
    return nr <= Tk_D_Grupa::kMainGroups ? QStringLiteral("główna") : QStringLiteral("pomocnicza");
}

bool K_GroupHasPlan(int nr, bool use) {
    return use && nr >= 1 && nr <= Tk_D_Grupa::kMainGroups;
}

QString K_GroupCountText(int count) {
    return QStringLiteral("Nadzorcy w grupie [") + QString::number(count) + QLatin1Char(']');
}

Tk_D_Grupa::Tk_D_Grupa(QWidget* parent) : TK_D_Page(parent) {
    setObjectName(QStringLiteral("Tk_D_Grupa"));
    groupEditor = [this](int32_t nr) {
        TGrupa_edit w(this);
        w.nr = nr;
        w.Build();
        return w.exec();
    };
    planEditor = [this](int32_t nr) {
        TGrupa_PlanEdit w(this);
        w.nrGrupy = nr;
        w.exec();
    };
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* filter = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(QStringLiteral("filtr nazwy"));
    auto* clear = new QPushButton(QStringLiteral("X"), this);
    clear->setFixedWidth(28);
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setFixedWidth(28);
    filter->addWidget(Edit1, 1);
    filter->addWidget(clear);
    filter->addWidget(help);
    left->addLayout(filter);
    sg1 = Grid(this, QStringLiteral("sg1"),
               {QStringLiteral("nr"), QStringLiteral("Act"), QStringLiteral("Grupa"),
                QStringLiteral("Typ"), QStringLiteral("Plan")});
    sg1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    left->addWidget(sg1, 1);
    root->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    Label1 = new QLabel(K_GroupCountText(0), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    right->addWidget(Label1);
    sg2 = Grid(this, QStringLiteral("sg2"), {QStringLiteral("SV"), QStringLiteral("Nadzorca")});
    sg2->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    right->addWidget(sg2, 1);
    root->addLayout(right, 2);

    connect(Edit1, &QLineEdit::textChanged, this, [this] { LoadList(); });
    connect(clear, &QPushButton::clicked, Edit1, &QLineEdit::clear);
    connect(help, &QPushButton::clicked, this, [] { HBX.D->FHelpShow(70); });
    connect(sg1, &QTableWidget::currentCellChanged, this, [this] { ShowMembers(); });
    connect(sg1, &QTableWidget::cellDoubleClicked, this, [this] { EditSelected(); });
    connect(sg2, &QTableWidget::cellDoubleClicked, this, [this] { EditSelected(); });
}

int32_t Tk_D_Grupa::FormCommand(const QString& cmd, int32_t n1, int32_t n2) {
    TK_D_Page::FormCommand(cmd, n1, n2);
    if (cmd == QLatin1String("tabactive"))
        LoadList();
    return 0;
}

int Tk_D_Grupa::GroupOfRow(int row) const {
    if (row < 0 || row >= sg1->rowCount() || !sg1->item(row, 0))
        return 0;
    return sg1->item(row, 0)->text().toInt();
}

void Tk_D_Grupa::LoadList() {
    const int keep = GroupOfRow(sg1->currentRow());
    const QString f = Edit1->text().trimmed();
    const TMesIni& ini = MES_CFG_Set.masterini;
    const QSignalBlocker block(sg1);
    sg1->clearContents();
    sg1->setRowCount(0);
    int select = 0;
    for (int n = 1; n <= kGroups; ++n) {
        const TcfgGrupa& g = cfg_grupa[size_t(n)];
        if (!f.isEmpty() && !g.nazwa.contains(f, Qt::CaseInsensitive))
            continue;
        const int r = sg1->rowCount();
        sg1->insertRow(r);
        sg1->setItem(r, 0, Cell(QString::number(n)));
        auto* act = Cell(g.use ? QStringLiteral("Tak") : QStringLiteral("Nie"));
        act->setBackground(g.use ? QColor(0x90, 0xEE, 0x90) : QColor(0xFF, 0xC0, 0xC0));
        sg1->setItem(r, 1, act);
        sg1->setItem(r, 2, Cell(g.nazwa));
        sg1->setItem(r, 3, Cell(K_GroupTypeText(n)));
        if (K_GroupHasPlan(n, g.use)) {
            auto* b = new QPushButton(QStringLiteral("PLAN"));
            b->setObjectName(QStringLiteral("PLAN%1").arg(n));
            if (ini.ReadBool(QStringLiteral("G") + QString::number(n), QStringLiteral("puse"),
                             false))
                b->setStyleSheet(QStringLiteral("background-color: #00FF00;"));
            connect(b, &QPushButton::clicked, this, [this, n] {
                for (int i = 0; i < sg1->rowCount(); ++i)
                    if (GroupOfRow(i) == n)
                        EditPlan(i);
            });
            sg1->setCellWidget(r, 4, b);
        }
        if (n == keep)
            select = r;
    }
    if (sg1->rowCount() > 0)
        sg1->setCurrentCell(select, 0);
    ShowMembers();
}

void Tk_D_Grupa::ShowMembers() {
    sg2->clearContents();
    sg2->setRowCount(0);
    const int n = GroupOfRow(sg1->currentRow());
    int count = 0;
    if (n >= 1 && n <= kGroups && cfg_grupa[size_t(n)].use) {
        const TcfgGrupa& g = cfg_grupa[size_t(n)];
        for (int k = 1; k <= kMaxGroupMembers; ++k) {
            const TcfgGrupaSV& m = g.lsv[size_t(k)];
            if (m.id == 0)
                continue;
            sg2->insertRow(count);
            auto* id = Cell(QString::number(m.id));
            auto* name = Cell(m.nazwa);
            if (m.id < 1 || m.id > kMaxSlots || !cfg_sv[size_t(m.id)].use)
                for (QTableWidgetItem* it : {id, name})
                    it->setForeground(QColor(0x80, 0x80, 0x80));
            sg2->setItem(count, 0, id);
            sg2->setItem(count, 1, name);
            ++count;
        }
    }
    Label1->setText(K_GroupCountText(count));
}

void Tk_D_Grupa::EditSelected() {
    const int n = GroupOfRow(sg1->currentRow());
    if (n == 0 || !groupEditor)
        return;
    if (groupEditor(n) != 0)
        LoadList();
    ShowMembers();
}

void Tk_D_Grupa::EditPlan(int row) {
    const int n = GroupOfRow(row);
    if (n == 0)
        return;
    sg1->setCurrentCell(row, 0);
    if (planEditor)
        planEditor(n);
    // The plan editor may have switched the plan on or off.
    LoadList();
}
