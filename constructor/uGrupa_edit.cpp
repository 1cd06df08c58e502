/*
 * Edits one group's active flag, name and ordered member list. The flag and name go through the
 * binding engine sOB, while the list lives in the grid sg1 and is converted from and to two
 * parallel comma texts, listax (machine numbers) and listab (break marks). The caller sets nr and
 * calls Build(), which ends in Load(); the buttons then rearrange rows through Rows() and
 * SetRow(). OK() writes the list only if it differs from the loaded rows, then saves everything.
 * After a refused save, closing without success restores the configuration captured in Build().
 */
#include "uGrupa_edit.h"

#include "tmesini.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uK_DialogParts.h"
#include "uK_tools_ui.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"
#include "uk_wf.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Blank text gives no items, where a plain split would give one empty item. Empty items inside the
// text are kept, "5,,7" giving three, so that positions in the two lists still match.
QStringList ListItems(const QString& list) {
    QStringList out;
    if (MesIni_Trim(list).isEmpty())
        return out;
    for (const QString& s : list.split(QLatin1Char(',')))
        out << MesIni_Trim(s);
    return out;
}

// The item lacks the editable flag, so its text changes only through code.
QTableWidgetItem* Cell(const QString& text) {
    auto* it = new QTableWidgetItem(text);
    it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return it;
}

} // namespace

// Pairs each number with the flag at the same original position, even after skipped items: "5,x,7"
// with "1,0,1" gives 5 and 7, both with a break, and a warning about item 2. A missing flag means
// no break.
TKGroupList K_ReadGroupList(const QString& listax, const QString& listab) {
    TKGroupList out;
    const QStringList ids = ListItems(listax);
    const QStringList flags = ListItems(listab);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // Only accepted members count towards the limit, so skipped items use up no row. The
        // number reported is that of the items not yet read, including the current one.
        if (int(out.members.size()) == kGroupEditRows) {
            out.warnings << QStringLiteral("Lista ma więcej niż %1 pozycji: pozostałe (%2) "
                                           "zostaną usunięte po OK")
                                .arg(kGroupEditRows)
                                .arg(ids.size() - i);
            break;
        }
        int32_t id = 0;
        if (!MesIni_ToInt(ids[i], id) || id < 1 || id > kMaxSlots) {
            out.warnings << QStringLiteral("pozycja %1 \"%2\" nie jest numerem maszyny 1..%3, "
                                           "pominięto")
                                .arg(i + 1)
                                .arg(ids[i].toHtmlEscaped())
                                .arg(kMaxSlots);
            continue;
        }
        out.members.push_back({id, i < flags.size() && flags[i] == QLatin1String("1")});
    }
    return out;
}

// Stops at the first empty row, so both texts have the same number of items: rows 5 with break, 7,
// empty, 9 give "5,7" and "1,0", and 9 is left out.
TKGroupListText K_WriteGroupList(const std::vector<TKGroupMember>& rows) {
    QStringList x, b;
    for (const TKGroupMember& m : rows) {
        if (m.id == 0 || x.size() == kGroupEditRows)
            break;
        x << QString::number(m.id);
        b << (m.brk ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return {x.join(QLatin1Char(',')), b.join(QLatin1Char(','))};
}

// Finds what K_WriteGroupList would drop below the first empty row. Rows 5, 7, empty, 9 give row 3
// (counted from 1) and below 1; empty rows only at the end are no gap, and row keeps its default.
TKGroupGap K_GroupListGap(const std::vector<TKGroupMember>& rows) {
    TKGroupGap gap;
    int empty = 0;
    for (size_t i = 0; i < rows.size() && int(i) < kGroupEditRows; ++i) {
        if (rows[i].id == 0) {
            if (empty == 0)
                empty = int(i) + 1;
        } else if (empty != 0) {
            ++gap.below;
        }
    }
    if (gap.below > 0)
        gap.row = empty;
    return gap;
}

TGrupa_edit::TGrupa_edit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TGrupa_edit"));
    setWindowTitle(QStringLiteral("Edytor grupy"));
    resize(640, 760);
}

TGrupa_edit::~TGrupa_edit() = default;

void TGrupa_edit::Build() {
    // Taken before any edit, as the state that done() returns to after a refused save.
    before_ = MES_CFG_Set.mastermap;
    auto* root = new QVBoxLayout(this);
    auto* use = new TKBoundRow(TSEditKind::Check, this);
    use->setObjectName(QStringLiteral("CheckBox_use"));
    auto* name = new TKBoundRow(TSEditKind::Text, this);
    name->setObjectName(QStringLiteral("MultiEdit_name"));
    root->addWidget(use);
    root->addWidget(name);

    auto* tools = new QHBoxLayout;
    auto tool = [&](const QString& text, const QString& hint, void (TGrupa_edit::*act)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(hint);
        b->setToolTip(hint);
        connect(b, &QPushButton::clicked, this, [this, act] { (this->*act)(); });
        tools->addWidget(b);
    };
    tool(QStringLiteral("▲"), QStringLiteral("Przesuń wyżej"), &TGrupa_edit::MoveUp);
    tool(QStringLiteral("▼"), QStringLiteral("Przesuń niżej"), &TGrupa_edit::MoveDown);
    tool(QStringLiteral("+"), QStringLiteral("Wstaw pozycję"), &TGrupa_edit::InsertRow);
    tool(QStringLiteral("-"), QStringLiteral("Usuń pozycję"), &TGrupa_edit::RemoveRow);
    tools->addStretch(1);
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setFixedWidth(28);
    connect(help, &QPushButton::clicked, this, [] { HBX.D->FHelpShow(71); });
    tools->addWidget(help);
    root->addLayout(tools);

    sg1 = new QTableWidget(kGroupEditRows, 3, this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->setHorizontalHeaderLabels(
        {QStringLiteral("SV"), QStringLiteral("Nadzorca"), QStringLiteral("Przerwa")});
    sg1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    sg1->verticalHeader()->setVisible(false); // the rows are places in a list, not numbered
    sg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg1->setSelectionMode(QAbstractItemView::SingleSelection);
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fills every cell up front, because Rows() reads the items without checking that they exist.
    for (int r = 0; r < kGroupEditRows; ++r)
        SetRow(r, {});
    connect(sg1, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        // Only the name column opens the machine picker, so double clicks on the break box do not.
        if (col == 1)
            PickRow(row);
    });
    root->addWidget(sg1, 1);
    K_OKCancel(this, root, [this] { OK(); });

    sOB = std::make_unique<TSetsEditOB>();
    // nr has to be set before Build(), since the section is fixed here for both loading and
    // saving.
    sOB->section = QStringLiteral("G") + QString::number(nr);
    sOB->data_edit_typ = 3;
    sOB->AddCB(use->adapter, QStringLiteral("Grupa aktywna"), QStringLiteral("use"), false);
    sOB->AddMultiEditTXT(name->adapter, QStringLiteral("Nazwa grupy"), QString(),
                         QStringLiteral("name"), QString(), false);
    sOB->ConfigureObiects();
    Load();
}

void TGrupa_edit::Load() {
    sOB->SetObiectsFromMasterini();
    const TMesIni& ini = MES_CFG_Set.masterini;
    const QString x = ini.ReadString(sOB->section, QStringLiteral("listax"), QString());
    const QString b = ini.ReadString(sOB->section, QStringLiteral("listab"), QString());
    listastr = x.split(QLatin1Char(','), Qt::SkipEmptyParts);
    lista_break = b.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const TKGroupList list = K_ReadGroupList(x, b);
    for (int r = 0; r < kGroupEditRows; ++r)
        SetRow(r, r < int(list.members.size()) ? list.members[size_t(r)] : TKGroupMember());
    // Read back from the grid, not taken from the parsed list, so OK() compares like with like:
    // both sides have kGroupEditRows entries, padded with empty ones.
    loaded_ = Rows();
    if (!list.warnings.isEmpty())
        HBX.D->OK_Warning(QStringLiteral("Lista członków grupy:<br>") +
                          list.warnings.join(QStringLiteral("<br>")));
}

// An empty number cell converts to 0, which is the mark of an empty row throughout the list
// functions.
std::vector<TKGroupMember> TGrupa_edit::Rows() const {
    std::vector<TKGroupMember> out;
    for (int r = 0; r < kGroupEditRows; ++r) {
        TKGroupMember m;
        m.id = sg1->item(r, 0)->text().toInt();
        m.brk = sg1->item(r, 2)->checkState() == Qt::Checked;
        out.push_back(m);
    }
    return out;
}

// A number outside 1..kMaxSlots is shown as an empty row, and the check also guards the index into
// cfg_sv. setItem takes ownership of the new item and deletes the one it replaces.
void TGrupa_edit::SetRow(int row, const TKGroupMember& m) {
    if (row < 0 || row >= kGroupEditRows)
        return;
    const bool valid = m.id >= 1 && m.id <= kMaxSlots;
    sg1->setItem(row, 0, Cell(valid ? QString::number(m.id) : QString()));
    sg1->setItem(row, 1, Cell(valid ? cfg_sv[size_t(m.id)].nazwa : QString()));
    auto* flag = Cell(QString());
    // The break box is the one cell the person can change directly in the grid.
    flag->setFlags(flag->flags() | Qt::ItemIsUserCheckable);
    flag->setCheckState(m.brk ? Qt::Checked : Qt::Unchecked);
    sg1->setItem(row, 2, flag);
}

void TGrupa_edit::PickRow(int row) {
    const int32_t id = TK_WF.GetSVId(1, 0);
    if (id < 1 || id > kMaxSlots)
        return;
    // The break mark belongs to the row, so choosing another machine keeps it.
    SetRow(row, {id, Rows()[size_t(row)].brk});
}

void TGrupa_edit::SwapRows(int a, int b) {
    // Both rows are read beforehand, because the first SetRow overwrites the contents of a.
    const std::vector<TKGroupMember> rows = Rows();
    SetRow(a, rows[size_t(b)]);
    SetRow(b, rows[size_t(a)]);
    // The selection follows the moved row to b, so pressing the same button again carries that
    // member further.
    sg1->setCurrentCell(b, sg1->currentColumn() < 0 ? 0 : sg1->currentColumn());
}

void TGrupa_edit::MoveUp() {
    const int r = sg1->currentRow();
    if (r >= 1)
        SwapRows(r, r - 1);
}

void TGrupa_edit::MoveDown() {
    const int r = sg1->currentRow();
    if (r >= 0 && r + 1 < kGroupEditRows)
        SwapRows(r, r + 1);
}

// Puts an empty row above the selected one: 5, 7, 9 with 7 selected becomes 5, empty, 7, 9. The
// last row falls off the end, so the insertion is refused while that row holds a member.
void TGrupa_edit::InsertRow() {
    const int r = sg1->currentRow();
    if (r < 0)
        return;
    std::vector<TKGroupMember> rows = Rows();
    if (rows.back().id != 0) {
        HBX.D->OK_Warning(QStringLiteral("Lista jest pełna (%1 pozycji)").arg(kGroupEditRows));
        return;
    }
    rows.insert(rows.begin() + r, TKGroupMember());
    for (int i = r; i < kGroupEditRows; ++i)
        SetRow(i, rows[size_t(i)]);
}

void TGrupa_edit::RemoveRow() {
    const int r = sg1->currentRow();
    if (r < 0)
        return;
    std::vector<TKGroupMember> rows = Rows();
    rows.erase(rows.begin() + r);
    // Refills the list to kGroupEditRows entries, which the loop below relies on when it indexes
    // up to the last row.
    rows.push_back(TKGroupMember());
    for (int i = r; i < kGroupEditRows; ++i)
        SetRow(i, rows[size_t(i)]);
}

// Returns false, with the window still open, when the person declines the gap question or the save
// is refused.
bool TGrupa_edit::OK() {
    // An unchanged list keeps both texts as they stand, also items the rows cannot show; a
    // changed one is written anew, and a list without members or without breaks is the
    // default the loader reads for a missing key, so that key goes.
    const std::vector<TKGroupMember> rows = Rows();
    // The list ends at its first empty row: members the person placed below it would leave
    // the group, so they leave only when the person says so.
    if (const TKGroupGap gap = K_GroupListGap(rows); gap.below > 0) {
        if (!HBX.D->YesNo(QStringLiteral("Pusty wiersz %1 kończy listę członków grupy:<br>"
                                         "nadzorcy poniżej niego (%2) zostaną usunięci z "
                                         "grupy.<br>Zapisać mimo to ?")
                              .arg(gap.row)
                              .arg(gap.below),
                          true))
            return false;
    }
    if (rows != loaded_) {
        const TKGroupListText t = K_WriteGroupList(rows);
        TMesIni& ini = MES_CFG_Set.masterini;
        const auto put = [&](const QString& key, const QString& value, bool isDefault) {
            if (isDefault)
                ini.DeleteKey(sOB->section, key);
            else
                ini.WriteString(sOB->section, key, value);
        };
        put(QStringLiteral("listax"), t.listax, t.listax.isEmpty());
        // Marks such as "0,0,0" contain no 1 and equal the default, so the key is deleted; "0,1"
        // is written.
        put(QStringLiteral("listab"), t.listab, !t.listab.contains(QLatin1Char('1')));
    }
    // The loader keeps the member table of a group out of use: clear it, so that no member
    // of the old list stays behind the new one.
    TcfgGrupa* g = nr >= 1 && nr <= kMaxGroupSlots ? &cfg_grupa[size_t(nr)] : nullptr;
    // A copy of the member table, put back if the save is refused, so the running group keeps its
    // members. With nr out of range g is null and the table is left alone.
    const auto kept = g ? g->lsv : decltype(TcfgGrupa::lsv){};
    if (g)
        g->lsv.fill(TcfgGrupaSV{});
    if (!sOB->SaveObiectsToMasterini()) {
        if (g)
            g->lsv = kept;
        // Tells done() that the configuration in memory holds an edit that was not stored; the
        // person can still correct it and press OK again.
        saveFailed_ = true;
        K_SaveFailed(sOB->LastError());
        return false;
    }
    done(THBX_Dialog::kAccepted);
    return true;
}

void TGrupa_edit::Anuluj() {
    done(0);
}

// Cancel, Esc and the title bar's close end here too, since QDialog::reject() calls done(), so one
// restore covers them.
void TGrupa_edit::done(int r) {
    // After a refused save the text in memory holds the edit: put the one in force back.
    if (r != THBX_Dialog::kAccepted && saveFailed_)
        TK_WF_Class::RestoreConfig(MES_CFG_Set, before_);
    QDialog::done(r);
}
