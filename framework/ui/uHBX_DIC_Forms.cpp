/*
 * Runs the modal windows in which a user picks, adds, edits or deletes dictionary entries, and
 * puts picks and phrase lists into the fields of other windows. The windows share DicData: its
 * nfraza, nkod and nuwagi texts decide which captions and columns appear, its ret_ fields carry a
 * pick out, and its ed_ fields carry the texts of an edited entry. A window is constructed, given
 * its list numbers or SQL, then built and executed, in that order, because Build works from those
 * settings. A Tag of 10 marks an accepted window.
 */
#include "uHBX_DIC_Forms.h"

#include "UMultiEdit.h"
#include "UMultiFiltr.h"
#include "uHBXL_ui.h"

#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_D_Tools.h"

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The column order here must match kGridFields, and the Build methods rename and hide columns by
// these same indexes. Single selection of whole rows lets the current row stand for the entry to
// pick or change.
QTableWidget* MakeGrid(QWidget* parent, const char* name) {
    auto* g = new QTableWidget(0, 3, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(
        {QStringLiteral("Fraza"), QStringLiteral("kod"), QStringLiteral("uwagi")});
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setColumnWidth(0, 200);
    return g;
}

const QStringList kGridFields = {QStringLiteral("FRAZA"), QStringLiteral("KOD"),
                                 QStringLiteral("UWAGI")};

// Takes grid row r to be row r of the list, so the grid must not be sorted apart from its rows.
// With no current row the result is 0, which callers treat as no entry.
int32_t IdAt(const QTableWidget* g, const THBXF_Rows& rows) {
    const int r = g->currentRow();
    return r < 0 ? 0 : rows.Value(r, QStringLiteral("ID")).toInt();
}

// When the id is not in the list, for instance because a filter hides it, the first row is
// selected instead; an empty list leaves the selection alone.
void SelectId(QTableWidget* g, const THBXF_Rows& rows, int32_t id) {
    const int r = HBXF_RowOfId(rows, id);
    if (r >= 0)
        g->selectRow(r);
    else if (rows.Count() > 0)
        g->selectRow(0);
}

// The footer of the pick windows: the information label, "OK" and "Anuluj".
QHBoxLayout* Footer(QWidget* w, QLabel*& info, QPushButton*& ok, QPushButton*& cancel) {
    // The layout is returned without a parent, so the caller has to add it to its own, and may
    // append more buttons first.
    auto* foot = new QHBoxLayout;
    info = new QLabel(w);
    info->setObjectName(QStringLiteral("lInfo"));
    foot->addWidget(info, 1);
    ok = HBXF_Button(w, foot, "bOK", HBXF_Phrase(3, QStringLiteral("OK")));
    cancel = HBXF_Button(w, foot, "bCancel", HBXF_Phrase(4, QStringLiteral("Anuluj")));
    return foot;
}

// Row r of a list as DicData's pick.
void PickRow(const THBXF_Rows& rows, int r) {
    // ret_sid is written only when the list has a SID field; otherwise it keeps the value it had
    // before the pick.
    DicData.ret_id = rows.Value(r, QStringLiteral("ID")).toInt();
    DicData.ret_fraza = rows.Value(r, QStringLiteral("FRAZA")).toString();
    DicData.ret_kod = rows.Value(r, QStringLiteral("KOD")).toString();
    if (rows.HasField(QStringLiteral("SID")))
        DicData.ret_sid = rows.Value(r, QStringLiteral("SID")).toInt();
}

// The entry editor over DicData; true when accepted (DicData.ed_* hold the texts).
bool EditEntry(QWidget* parent, bool edit, const THBXF_Rows& rows, int row) {
    // The editor runs modally and leaves its texts in DicData, so the caller has to use them
    // before another editor is accepted. The row is read only when editing, which is why adding
    // works with row -1.
    THBX_DIC_FORM_EDIT ed(parent);
    ed.Build();
    dialog_tool.FormPosition(1, &ed);
    if (edit) {
        ed.eFraza->setText(rows.Value(row, QStringLiteral("FRAZA")).toString());
        ed.eKod->setText(rows.Value(row, QStringLiteral("KOD")).toString());
        ed.eUwagi->setText(rows.Value(row, QStringLiteral("UWAGI")).toString());
        ed.setWindowTitle(QStringLiteral("edytuj"));
    } else {
        ed.setWindowTitle(QStringLiteral("dodaj"));
    }
    ed.exec();
    // Tag, not the result of exec, tells whether the entry was accepted: Accept sets 10, the
    // cancel button 0.
    return ed.Tag == 10;
}

} // namespace

// ---------------------------------------------------------------------------------------------

THBX_DIC_FORM_EDIT::THBX_DIC_FORM_EDIT(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("THBX_DIC_FORM_EDIT"));
    auto* g = new QGridLayout(this);
    lKod_ = new QLabel(this);
    lFraza_ = new QLabel(this);
    lUwagi_ = new QLabel(this);
    eKod = new QLineEdit(this);
    eKod->setObjectName(QStringLiteral("eKod"));
    // The length limits of these three fields also cut text put in by setText, so they hold for a
    // loaded entry as well as for typing.
    eKod->setMaxLength(50);
    eFraza = new QLineEdit(this);
    eFraza->setObjectName(QStringLiteral("eFraza"));
    eFraza->setMaxLength(250);
    eUwagi = new QLineEdit(this);
    eUwagi->setObjectName(QStringLiteral("eUwagi"));
    eUwagi->setMaxLength(1000);
    g->addWidget(lKod_, 0, 0);
    g->addWidget(eKod, 0, 1);
    g->addWidget(lFraza_, 1, 0);
    g->addWidget(eFraza, 1, 1);
    g->addWidget(lUwagi_, 2, 0);
    g->addWidget(eUwagi, 2, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bOK = HBXF_Button(this, bar, "bOK", HBXF_Phrase(3, QStringLiteral("OK")));
    bCancel = HBXF_Button(this, bar, "bCancel", HBXF_Phrase(4, QStringLiteral("Anuluj")));
    g->addLayout(bar, 3, 0, 1, 2);
    setMinimumWidth(420);
    connect(bOK, &QPushButton::clicked, this, [this] { Accept(); });
    connect(bCancel, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

// Has to run before the window is shown, since the constructor leaves the labels empty. An empty
// name in DicData means the list does not use that field, so its label and its box are both
// hidden.
void THBX_DIC_FORM_EDIT::Build() {
    lFraza_->setText(DicData.nfraza);
    lKod_->setText(DicData.nkod);
    const bool kod = !DicData.nkod.isEmpty();
    lKod_->setVisible(kod);
    eKod->setVisible(kod);
    const bool uwagi = !DicData.nuwagi.isEmpty();
    lUwagi_->setText(DicData.nuwagi);
    lUwagi_->setVisible(uwagi);
    eUwagi->setVisible(uwagi);
    if (!uwagi)
        resize(width(), 140);
    // The phrase is the one field that is shown for every list, so it can take the focus safely
    // whatever is hidden.
    eFraza->setFocus();
}

// Checks the input before touching DicData, so a refused entry leaves the window open and the ed_
// texts as they were. The code is required only when the list names one: with nkod "Symbol" and an
// empty code box the message names both fields, while with an empty nkod the phrase alone is
// checked.
void THBX_DIC_FORM_EDIT::Accept() {
    const bool kod = !DicData.nkod.isEmpty();
    if (kod && (eKod->text().isEmpty() || eFraza->text().isEmpty())) {
        HBX.D->OK_Info(QStringLiteral("Pola ") + DicData.nkod + QStringLiteral(" i ") +
                       DicData.nfraza + QStringLiteral(" są wymagane"));
        return;
    }
    if (eFraza->text().isEmpty()) {
        HBX.D->OK_Info(QStringLiteral("Pole ") + DicData.nfraza + QStringLiteral(" jest wymagane"));
        return;
    }
    // Hidden fields are copied too. As EditEntry loads them regardless of visibility, an entry's
    // code or remark goes back with the rest even when the list does not show it.
    DicData.ed_kod = eKod->text();
    DicData.ed_fraza = eFraza->text();
    DicData.ed_uwagi = eUwagi->text();
    Tag = 10;
    accept();
}

// ---------------------------------------------------------------------------------------------

THBX_DIC_FORM1::THBX_DIC_FORM1(THBX_DIC& dic, QWidget* parent) : QDialog(parent), dic_(dic) {
    setObjectName(QStringLiteral("THBX_DIC_FORM1"));
    auto* root = new QVBoxLayout(this);
    buttonBar_ = new QWidget(this);
    auto* bb = new QHBoxLayout(buttonBar_);
    bb->setContentsMargins(0, 0, 0, 0);
    bAdd = HBXF_Button(buttonBar_, bb, "bAdd", QStringLiteral("Dodaj^L150"));
    bEdit = HBXF_Button(buttonBar_, bb, "bEdit", QStringLiteral("Edytuj^L151"));
    bDelete = HBXF_Button(buttonBar_, bb, "bDelete", QStringLiteral("Usuń^L153"));
    bb->addStretch(1);
    root->addWidget(buttonBar_);
    auto* fb = new QHBoxLayout;
    fb->addWidget(new QLabel(QStringLiteral("Filtr"), this));
    eKodFiltr = new QLineEdit(this);
    eKodFiltr->setObjectName(QStringLiteral("eKodFiltr"));
    eKodFiltr->setMaximumWidth(90);
    eFrazaFiltr = new QLineEdit(this);
    eFrazaFiltr->setObjectName(QStringLiteral("eFrazaFiltr"));
    fb->addWidget(eKodFiltr);
    fb->addWidget(eFrazaFiltr, 1);
    bClearFiltr = HBXF_Button(this, fb, "bClearFiltr", QStringLiteral("X"));
    root->addLayout(fb);
    grid = MakeGrid(this, "grid");
    root->addWidget(grid, 1);
    auto* foot = Footer(this, lInfo, bOK, bCancel);
    auto* bHigh = HBXF_Button(this, foot, "bHigh", QStringLiteral("↕"));
    root->addLayout(foot);
    resize(330, 480);

    connect(eKodFiltr, &QLineEdit::textChanged, this, [this] { GetData(); });
    connect(eFrazaFiltr, &QLineEdit::textChanged, this, [this] { GetData(); });
    connect(bClearFiltr, &QPushButton::clicked, this, [this] {
        // Clearing a field emits textChanged, which would run GetData with one filter still set.
        // With both fields blocked, the list is read once, after both are empty.
        const QSignalBlocker b1(eKodFiltr), b2(eFrazaFiltr);
        eKodFiltr->clear();
        eFrazaFiltr->clear();
        GetData();
    });
    connect(bOK, &QPushButton::clicked, this, [this] { Pick(); });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { Pick(); });
    connect(bCancel, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
    // Stretches the window to the full available height of its screen, keeping its left edge and
    // width.
    connect(bHigh, &QPushButton::clicked, this, [this] {
        if (const QScreen* s = screen())
            setGeometry(x(), s->availableGeometry().top(), width(),
                        s->availableGeometry().height());
    });
    connect(bAdd, &QPushButton::clicked, this, [this] { AddEdit(false); });
    connect(bEdit, &QPushButton::clicked, this, [this] { AddEdit(true); });
    connect(bDelete, &QPushButton::clicked, this, [this] { Delete(); });
    // The row is -1 when the grid loses its current cell, as when it is emptied; the label then
    // keeps its last text.
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0)
            lInfo->setText(QStringLiteral("id:") +
                           QString::number(rows.Value(row, QStringLiteral("ID")).toInt()));
    });
}

// Needs mode and either nrsl or the SQL settings in place, because it ends by reading the list.
void THBX_DIC_FORM1::Build() {
    // Editing is offered only in mode 0: AddEntry needs a list number, and PickFromSQL supplies
    // none.
    buttonBar_->setVisible(dic_.S.master_edit && mode == 0);
    lInfo->setText(QString::number(nrsl));
    // A list with remarks gets 140 pixels more for the extra column: 470 instead of 330.
    resize(DicData.nuwagi.isEmpty() ? 330 : 470, height());
    auto* h = grid->horizontalHeaderItem(0);
    // An empty phrase name keeps the heading given by MakeGrid.
    if (!DicData.nfraza.isEmpty())
        h->setText(DicData.nfraza);
    grid->horizontalHeaderItem(1)->setText(DicData.nkod);
    grid->setColumnHidden(1, DicData.nkod.isEmpty());
    grid->horizontalHeaderItem(2)->setText(DicData.nuwagi);
    grid->setColumnHidden(2, DicData.nuwagi.isEmpty());
    eKodFiltr->setVisible(!DicData.nkod.isEmpty());
    GetData();
}

void THBX_DIC_FORM1::GetData() {
    // Mode 0 reads the numbered list nrsl; other modes filter the caller's SQL by the two field
    // names it gave. Either way the filter texts are taken afresh on each call, so a reload keeps
    // the user's filter.
    const THBX_DicQuery q =
        mode == 0 ? THBX_DIC::PlainQuery(nrsl, eKodFiltr->text(), eFrazaFiltr->text())
                  : THBX_DIC::FilteredQuery(sql_command, filtr_field_kod, filtr_field_fraza,
                                            eKodFiltr->text(), eFrazaFiltr->text());
    lInfo->setToolTip(q.sql);
    QString error;
    // A query that fails to open gives an empty list, so no rows of the previous one remain to be
    // picked. The rows are assigned before the grid is filled because the current-cell handler
    // reads them while the selection moves.
    rows =
        THBX_DIC::OpenQuery(dic_.Query(), q, &error) ? HBXF_ReadRows(dic_.Query()) : THBXF_Rows();
    HBXF_FillTable(grid, rows, kGridFields);
    HBXF_FilterColor(eKodFiltr, rows.Count());
    HBXF_FilterColor(eFrazaFiltr, rows.Count());
    if (rows.Count() > 0)
        grid->selectRow(0);
}

int THBX_DIC_FORM1::CurrentId() const {
    return IdAt(grid, rows);
}

void THBX_DIC_FORM1::SetCurrentId(int32_t id) {
    SelectId(grid, rows, id);
}

void THBX_DIC_FORM1::Pick() {
    const int r = grid->currentRow();
    // Without a row to take, OK does nothing and the window stays open.
    if (rows.Count() == 0 || r < 0)
        return;
    PickRow(rows, r);
    Tag = 10;
    accept();
}

void THBX_DIC_FORM1::AddEdit(bool edit) {
    const int r = grid->currentRow();
    if (edit && r < 0)
        return;
    if (!EditEntry(this, edit, rows, r))
        return;
    int32_t id = 0;
    if (edit) {
        // The id is taken before GetData, which refills the list and selects its first row. For
        // example, after editing id 17 on row 4 the reload goes to row 0, and SetCurrentId then
        // finds 17 again, wherever the new text has placed it.
        id = CurrentId();
        // This call hands the texts to the dictionary; the free EditEntry above only collects them
        // from the user.
        dic_.EditEntry(id, DicData.ed_kod, DicData.ed_fraza, DicData.ed_uwagi);
    } else {
        id = dic_.AddEntry(nrsl, DicData.ed_kod, DicData.ed_fraza, DicData.ed_uwagi);
    }
    GetData();
    SetCurrentId(id);
    grid->setFocus();
}

void THBX_DIC_FORM1::Delete() {
    const int r = grid->currentRow();
    if (r < 0)
        return;
    if (!HBX.D->YesNo(HBXF_Phrase(166, QStringLiteral("Usunąć rekord")) +
                      rows.Value(r, QStringLiteral("FRAZA")).toString()))
        return;
    // The id must be read before the reload. Afterwards the first remaining row is current, not
    // the neighbour of the deleted one.
    dic_.DeleteEntry(CurrentId());
    GetData();
    grid->setFocus();
}

// ---------------------------------------------------------------------------------------------

THBX_DIC_FORM_DD::THBX_DIC_FORM_DD(THBX_DIC& dic, QWidget* parent) : QDialog(parent), dic_(dic) {
    setObjectName(QStringLiteral("THBX_DIC_FORM_DD"));
    auto* root = new QVBoxLayout(this);
    auto* grids = new QHBoxLayout;
    // Builds one half of the window, a button bar over a grid, and stores both through the
    // reference parameters. The buttons' handlers capture lower by value, since they run long
    // after this lambda has returned.
    auto side = [this, grids](bool lower, QWidget*& bar, QTableWidget*& g) {
        auto* col = new QVBoxLayout;
        bar = new QWidget(this);
        auto* bl = new QHBoxLayout(bar);
        bl->setContentsMargins(0, 0, 0, 0);
        const QString p = lower ? QStringLiteral("Down") : QStringLiteral("Up");
        // The name is set afterwards because it depends on the side: the upper list gets "bAddUp",
        // the lower one "bAddDown".
        auto* a = HBXF_Button(bar, bl, "", QStringLiteral("Dodaj^L150"));
        a->setObjectName(QStringLiteral("bAdd") + p);
        auto* e = HBXF_Button(bar, bl, "", QStringLiteral("Edytuj^L151"));
        e->setObjectName(QStringLiteral("bEdit") + p);
        auto* d = HBXF_Button(bar, bl, "", QStringLiteral("Usuń^L153"));
        d->setObjectName(QStringLiteral("bDelete") + p);
        bl->addStretch(1);
        col->addWidget(bar);
        g = MakeGrid(this, lower ? "gridDown" : "gridUp");
        col->addWidget(g, 1);
        grids->addLayout(col);
        connect(a, &QPushButton::clicked, this, [this, lower] { AddEdit(lower, false); });
        connect(e, &QPushButton::clicked, this, [this, lower] { AddEdit(lower, true); });
        connect(d, &QPushButton::clicked, this, [this, lower] { Delete(lower); });
    };
    side(false, barUp, gridUp);
    side(true, barDown, gridDown);
    root->addLayout(grids, 1);
    auto* foot = Footer(this, lInfo, bOK, bCancel);
    root->addLayout(foot);
    // The lower grid shows phrases alone, but the code and remark stay in its rows, where PickRow
    // and the editor still find them.
    gridDown->setColumnHidden(1, true);
    gridDown->setColumnHidden(2, true);
    resize(640, 480);
    // Moving through the upper list reloads the lower one. Only the lower grid reacts to a double
    // click, because an upper entry merely owns the entries that can be picked.
    connect(gridUp, &QTableWidget::currentCellChanged, this, [this] { GetDown(); });
    connect(bOK, &QPushButton::clicked, this, [this] { Pick(); });
    connect(gridDown, &QTableWidget::cellDoubleClicked, this, [this] { Pick(); });
    connect(bCancel, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

// Needs nrsl1 and nrsl2 set first. The names from DicData apply to the upper grid; the lower one
// keeps its own heading.
void THBX_DIC_FORM_DD::Build() {
    barUp->setVisible(dic_.S.master_edit);
    barDown->setVisible(dic_.S.master_edit);
    if (!DicData.nfraza.isEmpty())
        gridUp->horizontalHeaderItem(0)->setText(DicData.nfraza);
    gridUp->horizontalHeaderItem(1)->setText(DicData.nkod);
    gridUp->setColumnHidden(1, DicData.nkod.isEmpty());
    gridUp->horizontalHeaderItem(2)->setText(DicData.nuwagi);
    gridUp->setColumnHidden(2, DicData.nuwagi.isEmpty());
    // Shows both list numbers, so lists 4 and 7 appear as "4/7".
    lInfo->setText(QString::number(nrsl1) + u'/' + QString::number(nrsl2));
    GetUp();
}

void THBX_DIC_FORM_DD::GetUp() {
    up = THBX_DIC::OpenQuery(dic_.Query(), THBX_DIC::UpperQuery(nrsl1))
             ? HBXF_ReadRows(dic_.Query())
             : THBXF_Rows();
    {
        // Filling the grid and selecting a row would each reach GetDown through
        // currentCellChanged. The signals stay blocked to the end of this block, and the lower
        // list is then read once below, also when the upper one is empty and the lower has to be
        // cleared.
        const QSignalBlocker b(gridUp);
        HBXF_FillTable(gridUp, up, kGridFields);
        if (up.Count() > 0)
            gridUp->selectRow(0);
    }
    GetDown();
}

int32_t THBX_DIC_FORM_DD::UpperId() const {
    return IdAt(gridUp, up);
}

void THBX_DIC_FORM_DD::GetDown() {
    const int32_t owner = UpperId();
    // With no upper entry the owner is 0 and no query runs; that case and a failed query both
    // leave the lower list empty.
    down = owner != 0 && THBX_DIC::OpenQuery(dic_.Query(), THBX_DIC::LowerQuery(nrsl2, owner))
               ? HBXF_ReadRows(dic_.Query())
               : THBXF_Rows();
    HBXF_FillTable(gridDown, down, kGridFields);
    if (down.Count() > 0)
        gridDown->selectRow(0);
}

// The pick is the lower entry alone; its upper entry is not recorded in DicData here.
void THBX_DIC_FORM_DD::Pick() {
    const int r = gridDown->currentRow();
    if (down.Count() == 0 || r < 0)
        return;
    PickRow(down, r);
    Tag = 10;
    accept();
}

// Serves both lists and both actions. Editing needs a current row, and anything in the lower list
// needs an upper entry to belong to, so adding there is refused while the upper list is empty.
void THBX_DIC_FORM_DD::AddEdit(bool lower, bool edit) {
    QTableWidget* g = lower ? gridDown : gridUp;
    const THBXF_Rows& rs = lower ? down : up;
    const int r = g->currentRow();
    if ((edit && r < 0) || (lower && UpperId() == 0))
        return;
    if (!EditEntry(this, edit, rs, r))
        return;
    const int32_t owner = UpperId();
    // When adding, the 0 is replaced by the id that the dictionary returns, so the new entry can
    // be selected after the reload.
    int32_t id = edit ? IdAt(g, rs) : 0;
    if (!lower) {
        if (edit)
            dic_.EditEntry(id, DicData.ed_kod, DicData.ed_fraza, DicData.ed_uwagi);
        else
            id = dic_.AddEntry(nrsl1, DicData.ed_kod, DicData.ed_fraza, DicData.ed_uwagi);
        // GetUp selects the first upper row and loads its lower entries. If the entry is
        // elsewhere, say on row 3, SelectId moves there with signals on again, and the lower list
        // follows through currentCellChanged.
        GetUp();
        SelectId(gridUp, up, id);
        gridUp->setFocus();
        return;
    }
    if (edit)
        dic_.EditEntryOf(id, owner, DicData.ed_kod, DicData.ed_fraza, DicData.ed_uwagi);
    else
        id = dic_.AddEntryOf(nrsl2, owner, DicData.ed_kod, DicData.ed_fraza, DicData.ed_uwagi);
    // The upper selection is untouched here, so the reload reads the entries of the same owner.
    GetDown();
    SelectId(gridDown, down, id);
    gridDown->setFocus();
}

void THBX_DIC_FORM_DD::Delete(bool lower) {
    QTableWidget* g = lower ? gridDown : gridUp;
    const THBXF_Rows& rs = lower ? down : up;
    const int r = g->currentRow();
    if (r < 0)
        return;
    const QString sep = lower ? QString() : QStringLiteral("  ");
    if (!HBX.D->YesNo(HBXF_Phrase(166, QStringLiteral("Usunąć rekord")) + sep +
                      rs.Value(r, QStringLiteral("FRAZA")).toString()))
        return;
    dic_.DeleteEntry(IdAt(g, rs));
    // A change in the upper list reloads both grids, since GetUp ends with GetDown; a lower
    // deletion needs only its own grid.
    if (lower)
        GetDown();
    else
        GetUp();
    g->setFocus();
}

// ---------------------------------------------------------------------------------------------

void THBX_DIC_WindowsUI::PickForm(THBX_DIC& dic, int32_t nr) {
    // The outcome is left in DicData instead of being returned, and cancelling does not touch its
    // ret_ fields. The number must be a valid index into dic.S.D. Positioning comes after Build
    // because Build changes the window's size.
    THBX_DIC_FORM1 f(dic, QApplication::activeWindow());
    f.setWindowTitle(dic.S.D[size_t(nr)].wname);
    f.nrsl = nr;
    f.mode = 0;
    f.Build();
    dialog_tool.FormPosition(1, &f);
    f.exec();
}

// The title comes from the upper list nr1; nr2 is the list whose entries can be picked.
void THBX_DIC_WindowsUI::PickFormDD(THBX_DIC& dic, int32_t nr1, int32_t nr2) {
    THBX_DIC_FORM_DD f(dic, QApplication::activeWindow());
    f.setWindowTitle(dic.S.D[size_t(nr1)].wname);
    f.nrsl1 = nr1;
    f.nrsl2 = nr2;
    f.Build();
    dialog_tool.FormPosition(0, &f);
    f.exec();
}

// Uses the single-list window in mode 1, so the filters work on the named fields of the given SQL
// and the editing buttons stay hidden.
void THBX_DIC_WindowsUI::PickFromSQL(THBX_DIC& dic, const QString& sql, const QString& caption,
                                     const QString& f_kod, const QString& f_fraza) {
    THBX_DIC_FORM1 f(dic, QApplication::activeWindow());
    f.setWindowTitle(caption);
    f.mode = 1;
    f.sql_command = sql;
    f.filtr_field_kod = f_kod;
    f.filtr_field_fraza = f_fraza;
    f.Build();
    dialog_tool.FormPosition(1, &f);
    f.exec();
}

void THBX_DIC_WindowsUI::DicMenu(THBX_DIC& dic, const std::vector<THBX_DicMenuItem>& items) {
    if (items.empty())
        return;
    TTagPUPTable t;
    for (const THBX_DicMenuItem& i : items)
        HBX.D->TagPUAdd(t, i.caption, -1, true);
    // The menu entries are added in the order of items, so the result serves as an index: 1 opens
    // the list of the second item. A result outside the range, such as a negative one, opens
    // nothing.
    const int chosen = HBX.D->TagPopUpEx(t);
    if (chosen >= 0 && chosen < int(items.size()))
        dic.GetFraza(items[size_t(chosen)].nr);
}

// ---------------------------------------------------------------------------------------------
// Picks and phrase lists in the fields of a window

namespace {

// A field in string mode takes the text through its own setter; in other modes the text goes
// straight into the inner editor.
void PutText(TMultiEdit* field, const QString& text) {
    if (field->MeMode() == meString)
        field->SetvString(text);
    else
        field->Fedit->setText(text);
}

} // namespace

int32_t THBX_DIC_Bind::ToMultiEdit(THBX_DIC& dic, int32_t nr, TMultiEdit* field) {
    if (!field)
        return 0;
    const THBX_DicPick p = dic.Pick(nr);
    // An id of 0 means nothing was picked, and the field keeps both its text and its Tag. After a
    // pick the two change together, so the Tag belongs to the text shown.
    if (p.id != 0) {
        PutText(field, p.fraza);
        field->setProperty("Tag", p.id);
    }
    return p.id;
}

void THBX_DIC_Bind::ToMultiEditBind(THBX_DIC& dic, int32_t nr, TMultiEdit* field) {
    if (!field)
        return;
    field->dbi_sl = nr;
    // The handler keeps a reference to dic, which must therefore outlive the field's use of it.
    // The list number is read from the field at each click, so changing dbi_sl later switches the
    // list without binding again.
    field->OnButtonClick = [&dic](TMultiEdit* e) { ToMultiEdit(dic, e->dbi_sl, e); };
}

int32_t THBX_DIC_Bind::ToMultiFiltr(THBX_DIC& dic, int32_t nr, TMultiFiltr* chip) {
    if (!chip)
        return 0;
    const THBX_DicPick p = dic.Pick(nr);
    // Without a pick the present filter stays in force; 0 is returned then, as it is for a null
    // chip.
    if (p.id != 0)
        chip->set_filtr(p.fraza, p.id);
    return p.id;
}

void THBX_LDICT_Bind::ToComboBox(const THBX_LDICT& ld, int32_t nr, QComboBox* combo,
                                 const QString& firstf, bool last) {
    if (!combo)
        return;
    // Clearing first makes a repeated call replace the items instead of appending them. Handlers
    // of the combo's index change may run during the refill.
    combo->clear();
    combo->addItems(ld.ComboItems(nr, firstf, last));
}

void THBX_LDICT_Bind::ToMultiedit(const THBX_LDICT& ld, int32_t nr, TMultiEdit* field,
                                  const QString& firstf) {
    if (!field)
        return;
    // Switches the field to list mode whatever its mode was before.
    field->SetMeMode(meStringList);
    field->SetVList(ld.MultieditItems(nr, firstf));
}

void THBX_LDICT_Bind::ToLabel(const THBX_LDICT& ld, QLabel* label, int32_t nr, int32_t idx) {
    if (!label)
        return;
    const TLDictLabel look = ld.LabelLook(nr, idx);
    label->setText(look.text);
    // Works on a copy of the label's palette, so colours other than these two roles are kept.
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, TColorToQColor(look.bgcolor));
    pal.setColor(QPalette::WindowText, TColorToQColor(look.color));
    label->setPalette(pal);
    // A child label does not paint its Window colour by itself; without this the background colour
    // would not show.
    label->setAutoFillBackground(true);
}
