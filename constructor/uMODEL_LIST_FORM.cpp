/*
 * Shows the model slots in a table and, depending on asSelect, either offers the editing buttons
 * or serves as a picker that returns nrModelu. The caller sets asSelect before the first showing,
 * when Fill builds the rows from the master ini. ShowRow is the common end of most actions: it
 * makes a row current, draws its model and lists the supervisors that use it. Changes made by the
 * sub-dialogs are saved from here, after they report success.
 */
#include "uMODEL_LIST_FORM.h"

#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uK_defs.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"
#include "uMES_Info_Graph.h"
#include "uMODEL_LIST_EDIT.h"
#include "uK_tools_ui.h"
#include "uk_wf.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Table rows 1 to kRows are the slot numbers themselves, with row 0 for the captions, so no offset
// is needed between a row and its model.
constexpr int kRows = kMaxModels;

// Gives the ini section of a slot: row 7 becomes "M7".
QString Sec(int row) {
    return QStringLiteral("M") + QString::number(row);
}

// Saves the configuration and tells when the database refused it.
void Save() {
    QString error;
    if (!TK_WF.SaveConfig(MES_CFG_Set, &error))
        HBX.D->OK_Stop(QStringLiteral("Zapis konfiguracji nie powiódł się<br>") +
                       error.toHtmlEscaped());
}

} // namespace

TMODEL_LIST_FORM::TMODEL_LIST_FORM(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Lista modeli "));
    setObjectName(QStringLiteral("TMODEL_LIST_FORM"));
    resize(900, 900);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* info = new QLabel(QStringLiteral(
        "Przyciskiem Copy kopiujemy konfigurację modelu którą można wkleić podczas jego edycji "
        "przyciskiem ze schowka "));
    info->setWordWrap(true);
    top->addWidget(info, 1);
    auto* help = new QPushButton(QStringLiteral("?"), this);
    connect(help, &QPushButton::clicked, this, [] { HBX.D->FHelpShow(35); });
    top->addWidget(help);
    root->addLayout(top);
    sg1 = new QTableWidget(kRows + 1, 7, this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->horizontalHeader()->hide();
    sg1->verticalHeader()->hide();
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg1->setSelectionMode(QAbstractItemView::SingleSelection);
    const int widths[7] = {33, 271, 277, 75, 85, 18, 51};
    sg1->horizontalHeader()->setMinimumSectionSize(1); // the 18-pixel column stays 18
    for (int c = 0; c < 7; ++c)
        sg1->setColumnWidth(c, widths[c]);
    connect(sg1, &QTableWidget::cellClicked, this, [this](int r, int) { ShowRow(r); });
    // A double click chooses only in picker mode and never on the caption row. The cell is made
    // current first because Wybierz takes its row from the table, not from an argument.
    connect(sg1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        if (asSelect && r >= 1) {
            sg1->setCurrentCell(r, 0);
            Wybierz();
        }
    });
    root->addWidget(sg1, 3);
    auto* tabs = new QTabWidget(this);
    gcfg = std::make_unique<TMES_Info_Graph>();
    gcfg->onlyModel = true;
    auto* scroll = new QScrollArea;
    Image_cfg = K_DiagramPicture(scroll);
    scroll->setWidget(Image_cfg);
    tabs->addTab(scroll, QStringLiteral("Opis modelu"));
    svList = new QPlainTextEdit;
    svList->setReadOnly(true);
    tabs->addTab(svList, QStringLiteral("Lista nadzorców"));
    root->addWidget(tabs, 1);
    auto* bottom = new QWidget(this);
    // Fill finds the panel by this name and hides it outside picker mode, so the name must match
    // there.
    bottom->setObjectName(QStringLiteral("okPanel"));
    auto* bl = new QHBoxLayout(bottom);
    bl->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), bottom);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), bottom);
    ok->setObjectName(QStringLiteral("OK"));
    cancel->setObjectName(QStringLiteral("Anuluj"));
    bl->addWidget(ok);
    bl->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, [this] { Wybierz(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
    root->addWidget(bottom);
}

// Placed here because the unique_ptr to TMES_Info_Graph needs the complete type, which the header
// only declares.
TMODEL_LIST_FORM::~TMODEL_LIST_FORM() = default;

void TMODEL_LIST_FORM::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (first_)
        Fill();
}

// Rebuilds the whole table and may be called again at any time, as NazwaTryb does after a change
// of name or mode.
void TMODEL_LIST_FORM::Fill() {
    first_ = false;
    findChild<QWidget*>(QStringLiteral("okPanel"))->setVisible(asSelect);
    const TMesIni& ini = MES_CFG_Set.masterini;
    sg1->clearContents();
    // A slot may offer fewer buttons than before, for example after losing its name, so the old
    // cell widgets are dropped before new ones are placed.
    for (int r = 0; r <= kRows; ++r) {
        for (int c = 3; c <= 6; ++c)
            sg1->removeCellWidget(r, c);
    }
    const QStringList heads{QStringLiteral("Nr"), QStringLiteral("Nazwa"), QStringLiteral("Tryb")};
    for (int c = 0; c < heads.size(); ++c)
        sg1->setItem(0, c, new QTableWidgetItem(heads.at(c)));
    for (int row = 1; row <= kRows; ++row) {
        const QString name = ini.ReadString(Sec(row), QStringLiteral("name"), QString());
        sg1->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
        sg1->setItem(row, 1, new QTableWidgetItem(name));
        QColor bg = Qt::white;
        // The name decides whether a slot is in use; without one the mode is not even read and the
        // slot is shown as inactive.
        if (!name.isEmpty()) {
            const int mode = ini.ReadInteger(Sec(row), QStringLiteral("mode"), 0);
            sg1->setItem(row, 2, new QTableWidgetItem(K_ModelModeText(mode)));
            // Only modes 0 and 1 get an edit button in this list, and only mode 0 can be copied.
            if (!asSelect && (mode == 0 || mode == 1)) {
                auto* b = new QPushButton(QStringLiteral("Edytuj"));
                connect(b, &QPushButton::clicked, this, [this, row] { Edytuj(row); });
                sg1->setCellWidget(row, 4, b);
            }
            if (!asSelect && mode == 0) {
                auto* b = new QPushButton(QStringLiteral("Copy"));
                connect(b, &QPushButton::clicked, this, [this, row] { Copy(row); });
                sg1->setCellWidget(row, 6, b);
            }
            // Mode 1 is tinted yellow and modes from 2 up light blue; mode 0 and unnamed slots
            // stay white.
            if (mode == 1)
                bg = QColor(0xFF, 0xFC, 0xE1);
            else if (mode >= 2)
                bg = QColor(0xE8, 0xFF, 0xFF);
        } else {
            sg1->setItem(row, 2, new QTableWidgetItem(QStringLiteral("model nieaktywny")));
        }
        // Both branches above have set column 2, so item() returns an object for all three cells.
        for (int c = 0; c < 3; ++c)
            sg1->item(row, c)->setBackground(bg);
        // This button is offered on unnamed slots too, since it is the way to give them a name.
        if (!asSelect) {
            auto* b = new QPushButton(QStringLiteral("Nazwa/Tryb"));
            connect(b, &QPushButton::clicked, this, [this, row] { NazwaTryb(row); });
            sg1->setCellWidget(row, 3, b);
        }
    }
    // Without a current row currentRow is -1, and max turns it into 1, so the lower tabs have a
    // model to show.
    ShowRow(std::max(1, sg1->currentRow()));
}

// The cast of an absent widget yields null, so an empty cell gives an empty string.
QString TMODEL_LIST_FORM::ButtonAt(int c, int row) const {
    const auto* b = qobject_cast<QPushButton*>(sg1->cellWidget(row, c));
    return b ? b->text() : QString();
}

// A click on the caption row ends at the range test and leaves the previous model on display.
void TMODEL_LIST_FORM::ShowRow(int row) {
    if (row < 1 || row > kRows)
        return;
    sg1->setCurrentCell(row, 0);
    gcfg->loadModel(row);
    K_ShowDiagram(*gcfg, map, Image_cfg, gcfg->CFGM.use);
    QStringList lines;
    // Slots are numbered from 1, so entry 0 of cfg_sv is skipped. A line holds the slot number, a
    // tab and the name, and only slots in use that refer to this model are listed.
    for (int sv = 1; sv <= kMaxSlots; ++sv) {
        const TCFGSV& v = cfg_sv[size_t(sv)];
        if (v.use && v.model == row)
            lines << QString::number(sv) + QLatin1Char('\t') + v.nazwa;
    }
    svList->setPlainText(lines.join(u'\n'));
}

void TMODEL_LIST_FORM::NazwaTryb(int row) {
    if (row < 1 || row > kRows)
        return;
    TMODEL_LIST_EDIT e(this);
    // Both fields must be set before exec, because the dialog reads its section on showing.
    e.section = Sec(row);
    e.nr = row;
    if (e.exec() == THBX_Dialog::kAccepted) {
        Save();
        Fill();
    }
    // Fill may have lost or moved the current row, so the slot just handled is selected again,
    // also after a cancel.
    ShowRow(row);
}

void TMODEL_LIST_FORM::Edytuj(int row) {
    if (row < 1 || row > kRows)
        return;
    // Nothing is saved when the editor reports false. The closing ShowRow reloads the diagram in
    // either case.
    if (TK_WF.EdytorModelu(row))
        Save();
    ShowRow(row);
}

void TMODEL_LIST_FORM::Copy(int row) {
    if (row < 1 || row > kRows)
        return;
    TK_WF.ToKClipboard(row);
    ShowRow(row);
}

// With no row or the caption row current the picker stays open and nrModelu keeps its value, which
// is 0 until a choice is made.
void TMODEL_LIST_FORM::Wybierz() {
    const int row = sg1->currentRow();
    if (row < 1 || row > kRows)
        return;
    nrModelu = row;
    done(THBX_Dialog::kAccepted);
}
