/*
 * Edits and picks the status reasons and scrap categories kept in the configuration text. An
 * editor loads the definitions into its grid, and from then on the grid holds the changes: Rows
 * reads them back, and OK writes them to the text and saves it. A picker reads the same text in
 * Fill and leaves the chosen id in outid. The kind passed to the shared base class decides on the
 * extra column for the base status, the size limit and the use checks; the derived classes add
 * just a kind, a caption and an object name.
 */
#include "uDef_Edit.h"

#include "QGridParams.h"
#include "thbx_htmlabel.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uK_tools_ui.h"
#include "uMES_DB_CFG.h"
#include "uk_wf.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

QPushButton* AddButton(QHBoxLayout* lay, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(caption);
    lay->addWidget(b);
    return b;
}

int Limit(TDefKind kind) {
    return kind == TDefKind::Reason ? kDefReasonsMax : kDefCategoriesMax;
}

} // namespace

TKDefEditor::TKDefEditor(TDefKind kind, const QString& caption, QWidget* parent)
    : QDialog(parent), kind_(kind) {
    setWindowTitle(caption);
    resize(720, 640);
    // Copy of the configuration text as it was on opening, for Anuluj to put back after a failed
    // save.
    before_ = MES_CFG_Set.mastermap;
    auto* root = new QVBoxLayout(this);
    auto* note = new THBX_HTMLabel(this);
    root->addWidget(note);
    K_SetNote(note,
              QStringLiteral("nie <b>edytuj</b> i nie <b><FONT color=\"#FF0000\">usuwaj</FONT>"
                             "</b> <br>jeśli nie ma takiej absolutnej potrzeby"));
    grid = new TQGridParams(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setFixedWidth(680);
    const bool reasons = kind == TDefKind::Reason;
    // Column 2 is a gap, untitled and 2 pixels wide; the base status of a reason stands in column
    // 3. Row 0 holds the titles, so definitions start at row 1.
    grid->setColumnCount(reasons ? 4 : 3);
    grid->setRowCount(1);
    grid->GP_ClearGrid();
    if (reasons) {
        grid->GP_Set.cbList[1] = K_BaseStatusNames();
        const QStringList heads{QStringLiteral("ID"), QStringLiteral("Nazwa rozszerzonego statusu"),
                                QString(), QStringLiteral("Status nadrzędny")};
        for (int c = 0; c < 4; ++c)
            grid->GP_CName(c, 0, heads.at(c), true);
    } else {
        const QStringList heads{QStringLiteral("ID"), QStringLiteral("Nazwa "), QString()};
        for (int c = 0; c < 3; ++c)
            grid->GP_CName(c, 0, heads.at(c), true);
    }
    grid->setColumnWidth(0, 50);
    grid->setColumnWidth(1, 380);
    grid->setColumnWidth(2, 2);
    connect(grid, &TQGridParams::ComboChanged, this,
            [this](int c, int r, int index) { grid->GP_Set.cbi[size_t(c)][size_t(r)] = index; });
    root->addWidget(grid, 1);
    for (const TDefRow& d : K_ReadDefs(MES_CFG_Set.masterini, kind))
        AddRow(d);
    // With 4 stored and 9 as the highest id in the grid, max_id becomes 9 and the next Dodaj gives
    // 10.
    max_id = K_ReadDefMaxId(MES_CFG_Set.masterini, kind);
    // Ids given out below the highest in the list would be given twice.
    for (const TDefRow& d : Rows())
        max_id = std::max(max_id, d.id);

    auto* bottom = new QHBoxLayout;
    connect(AddButton(bottom, QStringLiteral("Dodaj"), this), &QPushButton::clicked, this,
            [this] { Dodaj(); });
    connect(AddButton(bottom, QStringLiteral("Usuń"), this), &QPushButton::clicked, this,
            [this] { Usun(); });
    bottom->addStretch(1);
    connect(AddButton(bottom, QStringLiteral("OK"), this), &QPushButton::clicked, this,
            [this] { OK(); });
    connect(AddButton(bottom, QStringLiteral("Anuluj"), this), &QPushButton::clicked, this,
            [this] { Anuluj(); });
    root->addLayout(bottom);
}

void TKDefEditor::AddRow(const TDefRow& d) {
    const int r = grid->rowCount();
    grid->setRowCount(r + 1);
    grid->GP_CName(0, r, QString::number(d.id), false);
    grid->SetCell(1, r, d.name);
    grid->GP_TxtEdit(1, r, 0);
    if (kind_ == TDefKind::Reason)
        grid->GP_CBListToCell(3, r, 1, d.base);
}

// Starts at 1 to pass over the titles. The result may hold empty names, as nothing is filtered
// here, and a category keeps the default base.
std::vector<TDefRow> TKDefEditor::Rows() const {
    std::vector<TDefRow> rows;
    for (int r = 1; r < grid->rowCount(); ++r) {
        TDefRow d;
        d.id = grid->Cell(0, r).toInt();
        d.name = grid->Cell(1, r);
        if (kind_ == TDefKind::Reason)
            d.base = grid->GP_GetC(3, r);
        rows.push_back(d);
    }
    return rows;
}

void TKDefEditor::SetCurrent(int r) {
    grid->setCurrentCell(r, 1);
}

// The limit counts definitions, so the title row is taken off, and it is tested first so a refusal
// uses up no id. max_id does not go down when a row is removed: after adding 10 and deleting it,
// the next one is 11.
void TKDefEditor::Dodaj() {
    if (grid->rowCount() - 1 >= Limit(kind_)) {
        HBX.D->OK_Warning(QStringLiteral("Lista jest pełna: najwięcej ") +
                          QString::number(Limit(kind_)) + QStringLiteral(" pozycji"));
        return;
    }
    TDefRow d;
    d.id = ++max_id;
    AddRow(d);
    SetCurrent(grid->rowCount() - 1);
    grid->setFocus();
}

// Row 0 is the title row and -1 means no current cell, so both are refused. The use checks look at
// the configuration text in memory. The row is taken from the grid, and the text keeps it until
// OK.
void TKDefEditor::Usun() {
    const int r = grid->currentRow();
    if (r < 1 || r >= grid->rowCount())
        return;
    const int32_t id = grid->Cell(0, r).toInt();
    const TMesIni& ini = MES_CFG_Set.masterini;
    if (kind_ == TDefKind::Reason && K_ReasonInUse(ini, id)) {
        HBX.D->OK_Warning(QStringLiteral("Status jest używany w modelu i nie można go usunąć"));
        return;
    }
    if (kind_ == TDefKind::Category && K_CategoryInUse(ini, id)) {
        HBX.D->OK_Warning(QStringLiteral("Kategoria jest używana i nie można jej usunąć"));
        return;
    }
    if (!HBX.D->YesNo(QStringLiteral("usunąć?")))
        return;
    grid->removeRow(r);
}

// The rows go into the text in memory before the save, so a failed save leaves them there;
// saveFailed_ notes this for Anuluj, and the dialog stays open for another try. The status table
// is stored after the configuration is saved, and its failure gives just a warning, since the
// configuration already stands.
bool TKDefEditor::OK() {
    const std::vector<TDefRow> rows = Rows();
    K_WriteDefs(MES_CFG_Set.masterini, kind_, rows);
    QString error;
    if (!TK_WF.SaveConfig(MES_CFG_Set, &error)) {
        saveFailed_ = true;
        HBX.D->OK_Stop(QStringLiteral("Zapis konfiguracji nie powiódł się<br>") +
                       error.toHtmlEscaped());
        return false;
    }
    saveFailed_ = false;
    if (kind_ == TDefKind::Reason && !K_StoreStatusRTable(TK_WF.Query(), rows, &error))
        HBX.D->OK_Warning(error.toHtmlEscaped());
    done(THBX_Dialog::kAccepted);
    return true;
}

// Without a failed save this dialog has not changed the text, so there is nothing to restore.
void TKDefEditor::Anuluj() {
    if (saveFailed_)
        TK_WF_Class::RestoreConfig(MES_CFG_Set, before_);
    done(0);
}

TDefEdit_StatusR::TDefEdit_StatusR(QWidget* parent)
    : TKDefEditor(TDefKind::Reason, QStringLiteral("Definicje statusów rozszerzonych"), parent) {
    setObjectName(QStringLiteral("TDefEdit_StatusR"));
}

TDef_KB_Edit::TDef_KB_Edit(QWidget* parent)
    : TKDefEditor(TDefKind::Category, QStringLiteral("Kategorie brakow "), parent) {
    setObjectName(QStringLiteral("TDef_KB_Edit"));
}

// ---------------------------------------------------------------------------------------------

TKDefPicker::TKDefPicker(TDefKind kind, const QString& caption, QWidget* parent)
    : QDialog(parent), kind_(kind) {
    setWindowTitle(caption);
    resize(560, 560);
    auto* root = new QVBoxLayout(this);
    const bool reasons = kind == TDefKind::Reason;
    if (reasons) {
        filter = new QComboBox(this);
        filter->addItem(QStringLiteral("wszystkie"));
        filter->addItems(K_BaseStatusNames());
        root->addWidget(filter);
        // Connected after the entries are added: the first addItem moves the current index to 0,
        // and the signal would call Fill while grid is still null.
        connect(filter, &QComboBox::currentIndexChanged, this, [this] { Fill(); });
    }
    grid = new QTableWidget(this);
    grid->setColumnCount(reasons ? 3 : 2);
    grid->setHorizontalHeaderLabels(
        reasons ? QStringList{QStringLiteral("ID"), QStringLiteral("Nazwa"),
                              QStringLiteral("Status nadrzędny")}
                : QStringList{QStringLiteral("ID"), QStringLiteral("Nazwa")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->setColumnWidth(1, 300);
    // The base status's title whole, not clipped at both sides of its default width.
    if (reasons)
        grid->setColumnWidth(
            2, std::max(grid->columnWidth(2), grid->horizontalHeader()->sectionSizeHint(2)));
    if (reasons)
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { Wybierz(); });
    root->addWidget(grid, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    connect(AddButton(bottom, QStringLiteral("OK"), this), &QPushButton::clicked, this,
            [this] { Wybierz(); });
    connect(AddButton(bottom, QStringLiteral("Anuluj"), this), &QPushButton::clicked, this, [this] {
        outid = 0;
        done(0);
    });
    root->addLayout(bottom);
    Fill();
}

// Entry 0 of the filter shows everything and becomes base -1; entry 1 becomes base 0, and so on.
// Categories have no filter and also get -1. Ids of 0 or less are left out, because outid 0 stands
// for no choice. The first row is made current, so OK works at once.
void TKDefPicker::Fill() {
    grid->setRowCount(0);
    const int base = filter ? filter->currentIndex() - 1 : -1;
    for (const TDefRow& d : K_ReadDefs(MES_CFG_Set.masterini, kind_)) {
        if (d.id <= 0 || (base >= 0 && d.base != base))
            continue;
        const int r = grid->rowCount();
        grid->insertRow(r);
        grid->setItem(r, 0, new QTableWidgetItem(QString::number(d.id)));
        grid->setItem(r, 1, new QTableWidgetItem(d.name));
        if (filter)
            grid->setItem(r, 2, new QTableWidgetItem(K_BaseStatusName(d.base)));
    }
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, 0);
}

// Rows count from 0 here, as the titles are in the table's own header; in TKDefEditor they count
// from 1.
void TKDefPicker::SetCurrent(int r) {
    grid->setCurrentCell(r, 0);
}

// Takes the id from the text Fill put in column 0, so that column must stay the id.
void TKDefPicker::Wybierz() {
    const int r = grid->currentRow();
    if (r < 0 || r >= grid->rowCount())
        return; // an empty list gives nothing to choose
    outid = grid->item(r, 0)->text().toInt();
    done(THBX_Dialog::kAccepted);
}

TDef_StatusR_Get::TDef_StatusR_Get(QWidget* parent)
    : TKDefPicker(TDefKind::Reason, QStringLiteral("Status rozszerzony"), parent) {
    setObjectName(QStringLiteral("TDef_StatusR_Get"));
}

TDef_KB_Get::TDef_KB_Get(QWidget* parent)
    : TKDefPicker(TDefKind::Category, QStringLiteral("Kategorie brakow"), parent) {
    setObjectName(QStringLiteral("TDef_KB_Get"));
}
