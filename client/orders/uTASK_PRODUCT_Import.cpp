/*
 * Builds the import dialog and turns its grid rows into product records. The constructor binds the
 * import object to the grid and declares its columns; a paste then fills the grid, and Wykonaj
 * walks the rows the import object reports. Each row is checked, inserted, and then updated with
 * the EAN built from its new id. The first failure ends the loop with a message. The grid, the
 * import object and TImportCol share one column order, so a column added or moved must change in
 * all of them.
 */
#include "uTASK_PRODUCT_Import.h"

#include "uTASK_Forms.h"
#include "uTASK_Rules.h"

#include "UMultiEdit.h"
#include "platform/numtext.h"
#include "thbx_dic.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <optional>

namespace {

// Columns of the grid, in order.
enum TImportCol {
    // The values are grid column numbers and also indexes into imp.cl, so they must follow the
    // imp.Add calls in the constructor: icTool is 4, and the fifth Add is "ID narzędzia".
    icName,
    icNameL,
    icKr,
    icOcc,
    icTool,
    icOptKr,
    icPakiet,
    icGram,
    icOptP,
    icOptU,
    icDetail,
    icCode
};

// Takes the column first, while QTableWidget::item takes the row first. A cell that was never
// given an item comes back as null from Qt and reads here as an empty text, so a missing cell and
// a blank one are treated alike.
QString Cell(const QTableWidget* g, int col, int row) {
    const QTableWidgetItem* it = g->item(row, col);
    return it ? it->text() : QString();
}

} // namespace

// Sets value on every path, to 0 when the text is refused, so the caller must look at the result
// to tell a real 0 from a bad cell. " 12 " gives 12 and true, "-" gives 0 and true, "abc" gives 0
// and false.
bool TASK_ImportStrictInt(const QString& cell, int32_t& value) {
    const QString t = cell.trimmed();
    value = 0;
    if (t.isEmpty() || t == QLatin1String("-"))
        return true;
    const std::optional<int32_t> v = plat::ReadInt32(t);
    value = v.value_or(0);
    return v.has_value();
}

TTASK_PRODUCT_Import::TTASK_PRODUCT_Import(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTASK_PRODUCT_Import"));
    setWindowTitle(QStringLiteral("import"));
    resize(1500, 800);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Domyslna grupa"), this));
    MultiEdit_grupa = TASK_Editor(this, QStringLiteral("MultiEdit_grupa"), meString, 300, true);
    // The text is only a display of the picked group; the id that gets stored lives in the
    // editor's Tag property, so typing must not be able to change one without the other.
    MultiEdit_grupa->SetROnly(true);
    top->addWidget(MultiEdit_grupa);
    Button_cols = TASK_Button(this, "Button_cols", QStringLiteral("Nazwy kolumn do schowka"));
    Button_info = TASK_Button(this, "Button_info", QStringLiteral("Info"));
    Button_paste = TASK_Button(this, "Button_paste", QStringLiteral("wpisz dane ze schowka"));
    for (QPushButton* b : {Button_cols, Button_info, Button_paste})
        top->addWidget(b);
    top->addStretch(1);
    root->addLayout(top);
    sg1 = new QTableWidget(THBXC_Import::kMaxRows + 1, 12, this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->horizontalHeader()->hide();
    root->addWidget(sg1, 1);
    auto* status = new QHBoxLayout;
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    status->addWidget(Label1);
    status->addWidget(Label2, 1);
    root->addLayout(status);
    auto* bottom = new QHBoxLayout;
    CheckBox_close = new QCheckBox(QStringLiteral("po wykonaniu zamknij okno"), this);
    CheckBox_close->setObjectName(QStringLiteral("CheckBox_close"));
    CheckBox_close->setChecked(true);
    bottom->addWidget(CheckBox_close);
    bottom->addStretch(1);
    Button_wykonaj = TASK_Button(this, "Button_wykonaj", QStringLiteral("WYKONAJ"));
    Button_anuluj = TASK_Button(this, "Button_anuluj", QStringLiteral("Anuluj"));
    bottom->addWidget(Button_wykonaj);
    bottom->addWidget(Button_anuluj);
    root->addLayout(bottom);

    // The grid has to be attached and all columns added before SetGrid is called. The four columns
    // with an empty first argument are still imported: Wykonaj names their fields in its own SQL.
    imp.sg = sg1;
    imp.Add(QStringLiteral("name"), QStringLiteral("Produkt"), QStringLiteral("S"), 200);
    imp.Add(QStringLiteral("nameL"), QStringLiteral("Nazwa rozszerzona"), QStringLiteral("S"), 300);
    imp.Add(QStringLiteral("kr"), QStringLiteral("Krotność"), QStringLiteral("F"), 80);
    imp.Add(QStringLiteral("occ"), QStringLiteral("OCC"), QStringLiteral("F"), 80);
    imp.Add(QStringLiteral("tool_id"), QStringLiteral("ID narzędzia"), QStringLiteral("I"), 100);
    imp.Add(QString(), QStringLiteral("Kr.Opt."), QStringLiteral("I"), 80);
    imp.Add(QString(), QStringLiteral("Opakowanie"), QStringLiteral("F"), 80);
    imp.Add(QString(), QStringLiteral("Gramatura"), QStringLiteral("F"), 80);
    imp.Add(QString(), QStringLiteral("Opt. PZ "), QStringLiteral("F"), 80);
    imp.Add(QString(), QStringLiteral("Opt. US"), QStringLiteral("F"), 80);
    imp.Add(QStringLiteral("detail_nr"), QStringLiteral("Nr detalu"), QStringLiteral("S"), 130);
    imp.Add(QStringLiteral("code_nr"), QStringLiteral("Nr programu"), QStringLiteral("S"), 130);
    imp.SetGrid();

    MultiEdit_grupa->OnButtonClick = [](TMultiEdit* e) {
        if (!HBX.DIC)
            return;
        const THBX_DicPick p = HBX.DIC->Pick(4);
        // A pick without an id leaves the previously chosen group in place.
        if (p.id == 0)
            return;
        // Wykonaj reads the group id from this property. If no group was ever picked the property
        // does not exist, and its toInt gives group 0.
        e->setProperty("Tag", p.id);
        e->SetvString(p.fraza);
    };
    connect(Button_cols, &QPushButton::clicked, this, [this] { imp.ColsToClipboard(); });
    connect(Button_info, &QPushButton::clicked, this, [this] { imp.info(); });
    connect(Button_paste, &QPushButton::clicked, this,
            [this] { Label1->setText(imp.FromClipboard()); });
    connect(Button_wykonaj, &QPushButton::clicked, this, [this] { Wykonaj(); });
    connect(Button_anuluj, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

void TTASK_PRODUCT_Import::PasteText(const QString& text) {
    Label1->setText(imp.Paste(text));
}

// Returns 0 without touching the database when nothing was pasted, when there is no dialog service
// or when the question is declined. Otherwise the result counts the inserted products, also when
// the run stopped early.
int TTASK_PRODUCT_Import::Wykonaj() {
    if (imp.rows == 0 || !HBX.D)
        return 0;
    if (!HBX.D->YesNo(QStringLiteral("Dodać rekordy do bazy  ?")))
        return 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // From here to the restore after the loop there is no return, only break; a return in between
    // would leave the wait cursor on and the cancel button disabled.
    Button_anuluj->setEnabled(false);
    const int32_t group = MultiEdit_grupa->property("Tag").toInt();
    const std::vector<int> rows = imp.ImportRows();
    int written = 0;
    QString stop;
    // q counts the import rows and r is the row in the grid. Messages and progress show q + 1, the
    // position among the imported rows, which need not equal the grid row.
    for (size_t q = 0; q < rows.size(); ++q) {
        const int r = rows[q];
        int32_t tool = 0;
        int32_t optKr = 0;
        // Both whole numbers are checked before the insert, so a row with a bad cell leaves
        // nothing in the database.
        if (!TASK_ImportStrictInt(Cell(sg1, icTool, r), tool) ||
            !TASK_ImportStrictInt(Cell(sg1, icOptKr, r), optKr)) {
            // Repeats the tool check to learn which cell failed. When both are bad the tool column
            // is named, as it is tested first.
            const int col = TASK_ImportStrictInt(Cell(sg1, icTool, r), tool) ? icOptKr : icTool;
            stop = QStringLiteral("Wiersz ") + QString::number(q + 1) + QStringLiteral(": <b>") +
                   Cell(sg1, col, r).toHtmlEscaped() +
                   QStringLiteral("</b> nie jest liczbą "
                                  "całkowitą (kolumna ") +
                   imp.cl[size_t(col)].colName.toHtmlEscaped() + QStringLiteral(")");
            break;
        }
        TTaskQuery t;
        // The values are matched to the placeholders by position, so the list follows the SQL and
        // not the grid: detail and program number come before opt_kr. RETURNING supplies the id
        // the EAN is made from.
        const TFIBError e = t.Run(
            {QStringLiteral("INSERT INTO task_product (m,status,id_g,name,namel,kr,occ,tool_id,"
                            "detail_nr, code_nr, opt_kr,pakiet,gram,opt_p,opt_u ) VALUES "
                            "(1,0,:id_g,:name,:namel,:kr,:occ,:tool_id, :detail_nr, :code_nr, "
                            ":opt_kr,:pakiet,:gram,:opt_p,:opt_u ) RETURNING ID"),
             {group, Cell(sg1, icName, r), Cell(sg1, icNameL, r), double(imp.asFloat(icKr, r)),
              double(imp.asFloat(icOcc, r)), tool, Cell(sg1, icDetail, r), Cell(sg1, icCode, r),
              optKr, double(imp.asFloat(icPakiet, r)), double(imp.asFloat(icGram, r)),
              imp.asInt(icOptP, r), imp.asInt(icOptU, r)},
             true});
        int32_t id = 0;
        if (e.IsEmpty() && t.q.RecordCount() > 0) {
            t.q.First();
            id = t.q.Fields(0).AsInteger();
        }
        // An id of 0 covers both a failed insert and one that returned no row; the message shows
        // the database error or, without one, "brak id".
        if (id == 0) {
            stop = QStringLiteral("Wiersz ") + QString::number(q + 1) + QStringLiteral(": ") +
                   (e.IsEmpty() ? QStringLiteral("brak id") : e.text).toHtmlEscaped();
            break;
        }
        TTaskQuery u;
        const TFIBError ue =
            u.Run({QStringLiteral("UPDATE task_product set id_ean = :e WHERE id = :id"),
                   {Code_Ean.Ean13Create(id), id},
                   true});
        // Counted before the EAN result is checked, because the product already exists by then.
        // With five rows and a failing EAN update on the third, the result is 3 and last_id is the
        // third product; with a failing insert there, the result is 2.
        last_id = id;
        ++written;
        if (!ue.IsEmpty()) {
            stop = QStringLiteral("Wiersz ") + QString::number(q + 1) + QStringLiteral(": ") +
                   ue.text.toHtmlEscaped();
            break;
        }
        Label2->setText(QStringLiteral(" Dodano rekord ") + QString::number(q + 1) +
                        QStringLiteral(" z ") + QString::number(rows.size()) +
                        QStringLiteral("  do bazy danych"));
        // The loop does not go back to Qt's event loop, so the label is painted at once; otherwise
        // the progress would show only at the end.
        Label2->repaint();
    }
    QApplication::restoreOverrideCursor();
    Button_anuluj->setEnabled(true);
    // A stopped run leaves Tag as it was and keeps the dialog open, whatever the close box says,
    // so the grid stays visible beside the message.
    if (!stop.isEmpty()) {
        HBX.D->OK_Stop(stop);
        return written;
    }
    // Set even when the dialog stays open.
    Tag = 10;
    if (CheckBox_close->isChecked())
        accept();
    return written;
}
