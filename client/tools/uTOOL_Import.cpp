/*
 * Turns pasted table rows into database records, one INSERT per row. The base class owns the
 * window and the loop; a derived class declares its columns in the constructor and writes one row
 * in InsertRow. Run asks for confirmation, then goes through the rows that imp offers, gives each
 * new record a bar code made from its id, and collects refused rows with their reasons. Callers
 * read the outcome from Tag and last_id.
 */
#include "uTOOL_Import.h"

#include "uTOOL_Rules.h"

#include "UMultiEdit.h"
#include "thbx_dic.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uTASK_Forms.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Null without a database, so both users of it test the result.
TpFIBQuery* Query() {
    return HBX.DB ? HBX.DB->TOOLIBQ : nullptr;
}

// Returns the new id, or 0 with the reason in error. The SQL must end in "returning id". When the
// query gives neither an id nor an error text, "no id" is reported so that a refused row still has
// a reason.
int32_t Insert(const QString& sql, const QVariantList& values, QString& error) {
    TpFIBQuery* q = Query();
    if (!q) {
        error = QStringLiteral("no database");
        return 0;
    }
    const int32_t id = myFib.InsertReturningId(q, sql, values);
    if (id == 0)
        error = q->LastError().text.isEmpty() ? QStringLiteral("no id") : q->LastError().text;
    return id;
}

} // namespace

TTOOL_ImportBase::TTOOL_ImportBase(QWidget* parent, const char* objectName, int dictionary,
                                   const QString& question)
    : QDialog(parent), question_(question) {
    setObjectName(QLatin1String(objectName));
    setWindowTitle(QStringLiteral("import"));
    resize(1000, 700);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Domyslna grupa"), this));
    MultiEdit_grupa = TASK_Editor(this, QStringLiteral("MultiEdit_grupa"), meString, 260, true);
    MultiEdit_grupa->SetROnly(true);
    top->addWidget(MultiEdit_grupa);
    Button_cols = TASK_Button(this, "Button_cols", QStringLiteral("Nazwy kolumn do schowka"));
    Button_info = TASK_Button(this, "Button_info", QStringLiteral("Info"));
    Button_paste = TASK_Button(this, "Button_paste", QStringLiteral("wpisz dane ze schowka"));
    top->addWidget(Button_cols);
    top->addWidget(Button_info);
    top->addWidget(Button_paste);
    top->addStretch(1);
    root->addLayout(top);
    sg1 = new QTableWidget(this);
    sg1->setObjectName(QStringLiteral("sg1"));
    root->addWidget(sg1, 1);
    // Has to be set in the base constructor: the derived constructors run after it and call
    // imp.SetGrid, which needs the table.
    imp.sg = sg1;
    Label_status1 = new QLabel(this);
    Label_status1->setObjectName(QStringLiteral("Label_status1"));
    Label_status2 = new QLabel(this);
    Label_status2->setObjectName(QStringLiteral("Label_status2"));
    // The label shows database error texts. Plain format keeps Qt from treating one that looks
    // like markup as rich text.
    Label_status2->setTextFormat(Qt::PlainText);
    root->addWidget(Label_status1);
    root->addWidget(Label_status2);
    auto* bottom = new QHBoxLayout;
    CheckBox_close = new QCheckBox(QStringLiteral("po wykonaniu zamknij okno"), this);
    CheckBox_close->setObjectName(QStringLiteral("CheckBox_close"));
    Button_run = TASK_Button(this, "Button_run", QStringLiteral("WYKONAJ"));
    Button_anuluj = TASK_Button(this, "Button_anuluj", QStringLiteral("Anuluj"));
    bottom->addWidget(CheckBox_close);
    bottom->addStretch(1);
    bottom->addWidget(Button_run);
    bottom->addWidget(Button_anuluj);
    root->addLayout(bottom);

    MultiEdit_grupa->OnButtonClick = [this, dictionary](TMultiEdit* e) {
        if (!HBX.DIC)
            return;
        QString text;
        int32_t tag = 0;
        // The editor is left alone only when both the result and the tag are 0. A non-zero result
        // with tag 0 is taken over, which empties the default group again.
        if (HBX.DIC->ToMultiEdit(dictionary, text, tag) != 0 || tag != 0) {
            e->SetvString(text);
            e->setProperty("Tag", tag);
        }
    };
    connect(Button_cols, &QPushButton::clicked, this, [this] { imp.ColsToClipboard(); });
    connect(Button_info, &QPushButton::clicked, this, [this] { imp.info(); });
    connect(Button_paste, &QPushButton::clicked, this,
            [this] { Label_status1->setText(imp.FromClipboard()); });
    connect(Button_run, &QPushButton::clicked, this, [this] { Run(); });
    connect(Button_anuluj, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

// A QTableWidget cell that was never set has no item, so it is read as empty text. Note the
// argument order: column first, while item() wants the row first.
QString TTOOL_ImportBase::CellText(int col, int row) const {
    const QTableWidgetItem* it = sg1->item(row, col);
    return it ? it->text() : QString();
}

// Same path as the paste button, but with the text given by the caller in place of the clipboard.
void TTOOL_ImportBase::Paste(const QString& text) {
    Label_status1->setText(imp.Paste(text));
}

// Does nothing without pasted rows, without the dialog object HBX.D, or when the question is
// answered with no; Tag then keeps its value.
void TTOOL_ImportBase::Run() {
    if (imp.rows == 0)
        return;
    if (!HBX.D || !HBX.D->YesNo(question_))
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // ProcessEvents in the loop delivers clicks, so an enabled cancel button could end the dialog
    // in the middle of the import.
    Button_anuluj->setEnabled(false);
    refused.clear();
    // An editor whose Tag was never set gives 0, so rows imported without a chosen group carry
    // group id 0.
    const int32_t group = MultiEdit_grupa->property("Tag").toInt();
    const std::vector<int> rows = imp.ImportRows();
    QString failures;
    int q = 0;
    for (int r : rows) {
        ++q;
        QString error;
        const int32_t id = InsertRow(r, group, error);
        // The code is computed from the id, which exists only after the INSERT, hence a second
        // statement. Table() names the table that the derived class inserted into.
        if (id != 0) {
            last_id = id;
            if (TpFIBQuery* iq = Query())
                myFib.UpdateString(iq, id, Code_Ean.Ean13Create(id), Table(),
                                   QStringLiteral("id_barcode"));
        } else {
            // A refused row does not stop the run. Its number goes to refused and its reason to
            // the status text: if row 2 of 3 fails, row 3 is still tried.
            refused.push_back(r);
            failures +=
                QStringLiteral("  wiersz ") + QString::number(r) + QStringLiteral(": ") + error;
        }
        Label_status2->setText(QStringLiteral(" Dodano rekord ") + QString::number(q) +
                               QStringLiteral(" z ") + QString::number(imp.rows) +
                               QStringLiteral("  do bazy danych") + failures);
        // Lets the status label repaint while the loop holds the thread.
        TFIBReportRead::ProcessEvents();
    }
    QGuiApplication::restoreOverrideCursor();
    Button_anuluj->setEnabled(true);
    // Set once the loop is through, whatever the number of refused rows. TTOOL_FORM::Import takes
    // 10 as the sign to reload.
    Tag = 10;
    // Without the tick the window stays open, so the list of failures can be read.
    if (CheckBox_close->isChecked())
        accept();
}

TTOOL_Import::TTOOL_Import(QWidget* parent)
    : TTOOL_ImportBase(parent, "TTOOL_Import", 3, QStringLiteral("Dodać rekordy do bazy ?")) {
    // The order of these calls gives the column numbers that InsertRow reads: 0 name, 1 symbol, 2
    // to 5 the numbers. The headings must be complete before SetGrid lays out the table.
    imp.Add(QStringLiteral("name"), QStringLiteral("Nazwa"), QStringLiteral("S"), 250);
    imp.Add(QStringLiteral("symbol"), QStringLiteral("Oznaczenie"), QStringLiteral("S"), 120);
    imp.Add(QStringLiteral("kr"), QStringLiteral("Krotność"), QStringLiteral("F"), 100);
    imp.Add(QStringLiteral("kopt"), QStringLiteral("Kr. opt."), QStringLiteral("F"), 100);
    imp.Add(QStringLiteral("kbase"), QStringLiteral("Kr. bazowa"), QStringLiteral("F"), 100);
    imp.Add(QStringLiteral("kbase"), QStringLiteral("OCC"), QStringLiteral("F"), 100);
    imp.SetGrid();
}

// The four numbers first pass through TOOL_ImportDefaults, and its results are what gets stored,
// not the raw cells. The values must stand in the order of the question marks; m is fixed at 1 and
// state at 0.
int32_t TTOOL_Import::InsertRow(int r, int32_t group, QString& error) {
    const TToolImportNumbers n = TOOL_ImportDefaults(
        {imp.asFloat(2, r), imp.asFloat(3, r), imp.asFloat(4, r), imp.asFloat(5, r)});
    return Insert(QStringLiteral("INSERT INTO tools (m,state,id_g,name,symbol,kc,kopt,kbase,occ )\n"
                                 "VALUES (1,0,?,?,?,?,?,?,? ) returning id"),
                  {group, CellText(0, r), CellText(1, r), double(n.kc), double(n.kopt),
                   double(n.kbase), double(n.occ)},
                  error);
}

TTOOL_EX_FORM_import::TTOOL_EX_FORM_import(QWidget* parent)
    : TTOOL_ImportBase(parent, "TTOOL_EX_FORM_import", 7,
                       QStringLiteral("Dodać rekordy do bazy części ?")) {
    // Here too InsertRow goes by position and not by key: column 0 ends up in NAME, 1 in SYMBOL, 2
    // in MANF and 3 in LIFE.
    imp.Add(QStringLiteral("aparat"), QStringLiteral("Nazwa"), QStringLiteral("S"), 200);
    imp.Add(QStringLiteral("grupa"), QStringLiteral("Symbol"), QStringLiteral("S"), 100);
    imp.Add(QStringLiteral("uwagi"), QStringLiteral("Producent"), QStringLiteral("S"), 150);
    imp.Add(QStringLiteral("trwałość"), QStringLiteral("Trwałość"), QStringLiteral("I"), 150);
    imp.SetGrid();
}

int32_t TTOOL_EX_FORM_import::InsertRow(int r, int32_t group, QString& error) {
    int32_t life = 0;
    // Checked before the INSERT, so a bad durability cell refuses the row with its own message and
    // nothing is sent to the database.
    if (!TOOL_LifeCell(CellText(3, r), life)) {
        error = QStringLiteral("trwałość nie jest liczbą całkowitą");
        return 0;
    }
    // SYMBOL comes before NAME in this statement, so column 1 is bound ahead of column 0. A row
    // starting "Frez", "F-10" is stored with symbol F-10 and name Frez.
    return Insert(
        QStringLiteral("insert into TOOLEX ( M,  ID_G,  STATE, SYMBOL, NAME,  MANF, LIFE)\n"
                       " values ( 1,  ?,  0, ?, ?,  ?, ?) returning id"),
        {group, CellText(1, r), CellText(0, r), CellText(2, r), life}, error);
}
