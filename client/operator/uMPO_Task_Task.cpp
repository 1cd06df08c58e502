/*
 * Provides the order lists from which an operator starts waiting work. TMPO_TaskList holds the
 * shared window and the loading: a derived class describes its columns, calls MakeView and
 * supplies BaseSql, and OpenList adds the name filter and the order. TMPO_Task_Task lists the
 * machine's own waiting orders, and TMPO_Task_Task2 those of the machines MPO_SiblingList names.
 * For these two, nrsv must be set before BuildForm, since the columns depend on the model. Tag
 * carries the result out: 0 cancelled, 10 started, 33 a request for the other machines' list.
 */
#include "uMPO_Task_Task.h"

#include "uHBXC_dataView.h"
#include "uMPO_Factory.h"
#include "uMPO_Rules.h"
#include "uMPO_Ui.h"
#include "uTASK_Factory.h"

#include "uHBXC_rows.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"

#include <QtGui/QColor>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Slots count from 1; a number outside the range gives an empty name instead of reading past the
// array.
QString MachineName(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots ? cfg_sv[size_t(nrsv)].nazwa : QString();
}

// The colour number carries red in its lowest byte and blue in the third, the reverse of the usual
// web order: 0x0000FF becomes "#ff0000".
QString Css(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)).name();
}

} // namespace

// ---- common list

TMPO_TaskList::TMPO_TaskList(QWidget* parent) : QDialog(parent) {
    resize(1100, 720);
    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    QFont f = Label1->font();
    f.setPointSize(14);
    Label1->setFont(f);
    lay->addWidget(Label1);
    const TMPO_FilterLine filter = MPO_FilterLine(this);
    Edit1 = filter.edit;
    XiButton_x = filter.clear;
    lay->addLayout(filter.row);
    Panel_grid = new QWidget(this);
    Panel_grid->setObjectName(QStringLiteral("Panel_grid"));
    lay->addWidget(Panel_grid, 1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(70);
    lay->addWidget(Memo1);
    // The button is created here but put in no layout; each derived list adds it to its own bottom
    // row.
    XiButton_anuluj = MPO_Button(this, "XiButton_anuluj", QStringLiteral("Anuluj"), 0, 50);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { OpenList(); });
    connect(XiButton_anuluj, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

TMPO_TaskList::~TMPO_TaskList() = default;

// Call it after the columns have been added to DataO. The handlers call the virtual RowChanged and
// RowAction, so the derived list's versions run.
void TMPO_TaskList::MakeView(const QString& table) {
    DataO.Q_table = table;
    DataO.Q_alias = QStringLiteral("T");
    DV = MPO_ListView(Panel_grid, DataO);
    DV->OnDSAfterScroll = [this](TpFIBDataSet&) { RowChanged(); };
    DV->OnActionEvent = [this](int) { RowAction(); };
    DV->MakeView();
}

void TMPO_TaskList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // OpenList clears first itself, and only when a view exists, so a dialog shown before MakeView
    // still loads at a later show.
    if (first)
        OpenList();
}

// Joins the select in a fixed order: BaseSql, which must end in its where clause, then the name
// condition, then the order, since SQL allows no condition after "order by". Typing "ab" adds one
// "and" line and binds pname="ab". It answers false without a view or when the reload fails.
bool TMPO_TaskList::OpenList() {
    if (!DV)
        return false;
    first = false;
    QString sql = BaseSql();
    TFIBStatement::TNamedValues params;
    // Only a select that names :sv gets the machine bound; the list for several machines writes
    // its numbers into the text and has no such parameter.
    if (sql.contains(QLatin1String(":sv")))
        params.emplace_back(QStringLiteral("sv"), nrsv);
    const QString text = Edit1->text();
    if (!text.isEmpty()) {
        sql += QStringLiteral("\nand upper(T.name)  containing upper(:pname)");
        params.emplace_back(QStringLiteral("pname"), text);
    }
    const QString order = OrderSql();
    if (!order.isEmpty())
        sql += QStringLiteral("\n") + order;
    const bool ok = DV->Reload(sql, params);
    // The colour is worked out after the reload, from the new row count and the typed text.
    const uint32_t c = TmyFibDataBase::FiltrEditColor(RowCount(), text);
    Edit1->setStyleSheet(QStringLiteral("QLineEdit{background:%1}").arg(Css(c)));
    // Called directly so that the note and buttons match the new list, whether or not the reload
    // raised a scroll event.
    RowChanged();
    return ok;
}

int TMPO_TaskList::RowCount() const {
    return DV && DV->DSA.Rows(1) ? DV->DSA.Rows(1)->rowCount() : 0;
}

// ---- own waiting orders

TMPO_Task_Task::TMPO_Task_Task(QWidget* parent) : TMPO_TaskList(parent) {
    setObjectName(QStringLiteral("TMPO_Task_Task"));
    setWindowTitle(QStringLiteral("Lista zleceń"));
    auto* row = new QHBoxLayout;
    XiButton_ki = MPO_Button(this, "XiButton_ki", slang(414), 0, 50);
    XiButton3 = MPO_Button(this, "XiButton3", QStringLiteral("z innej maszyny"), 0, 50);
    row->addWidget(XiButton_ki);
    row->addWidget(XiButton3);
    row->addStretch(1);
    row->addWidget(XiButton_anuluj);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    connect(XiButton_ki, &QPushButton::clicked, this, [this] {
        // Without a view, or with a row that has no product, pid is 0 and no card is opened.
        const int32_t pid = DV ? DV->DSA.FBNI(1, QStringLiteral("PRODUCT_ID")) : 0;
        if (pid != 0)
            TaskFactory.karta_info(pid, nrsv);
    });
    connect(XiButton3, &QPushButton::clicked, this, [this] {
        // The dialog closes as accepted here too, so a caller has to tell this request from a
        // started order by Tag, not by the dialog's result.
        Tag = 33;
        accept();
    });
}

// Must run after nrsv is set, because the model decides which columns appear. It ends with
// MakeView, so DV exists for whatever the caller does next.
void TMPO_Task_Task::AddColumns(bool withMachine) {
    const TCFGModel& m = cfg_model[size_t(MPO_ModelOf(nrsv))];
    DataO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QString(), 40);
    if (withMachine)
        DataO.AddCalcString(QStringLiteral("sSV"), QStringLiteral("Maszyna"), QString(), 200, 0, 0);
    DataO.AddString(QStringLiteral("name"), slangf(QStringLiteral("Zlecenie^L504")), QString(), 200,
                    40, 400);
    DataO.AddString(QStringLiteral("product"), slangf(QStringLiteral("Produkt^L414")), QString(),
                    200, 40, 400);
    if (m.task.p_occ)
        DataO.AddFloat(QStringLiteral("occ"), QStringLiteral("OCC"), QStringLiteral("R"), 60,
                       QStringLiteral("0.00"));
    if (m.task.p_krotnosc)
        DataO.AddFloat(QStringLiteral("KR"), QStringLiteral("Kx"), QStringLiteral("R"), 60,
                       QStringLiteral("0.##"));
    if (m.task.tool)
        DataO.AddString(QStringLiteral("tool"), slangf(QStringLiteral("Narzędzie^L511")), QString(),
                        120, 40, 200);
    // The range is tested before cfg_sv is indexed; an unknown machine simply gets no target
    // column.
    if (nrsv >= 1 && nrsv <= kMaxSlots && cfg_sv[size_t(nrsv)].FC.use_task_target)
        DataO.AddInteger(QStringLiteral("target"), slangf(QStringLiteral("Zamówienie^L420")),
                         QString(), 150);
    // The list keeps the order its query gives (the plant's order setting), so no sort of the
    // view's own is put over it.
    MakeView(QStringLiteral("task_waiting"));
}

// The button for other machines' orders appears only where the model allows them, and never in
// test_view, where RowAction does nothing either.
void TMPO_Task_Task::BuildForm() {
    AddColumns(false);
    const TCFGModel& m = cfg_model[size_t(MPO_ModelOf(nrsv))];
    XiButton3->setVisible(m.task.task_anysv && !test_view);
    Label1->setText(slang(498) + " " + MachineName(nrsv));
}

QString TMPO_Task_Task::BaseSql() const {
    return QStringLiteral("select T.*,n.name as tooln, n.symbol as tool \n"
                          "from task_waiting T\n"
                          "left join tools N on N.id = T.tool_id \n"
                          "where T.mode=0 and T.sv=:sv and T.thide=0 and T.tused=0");
}

// The setting turns only torder round; within equal torder the higher id comes first in both
// cases. For orders 5 and 8 with torder 1 and order 3 with torder 2, a non-zero setting gives 8,
// 5, 3 and zero gives 3, 8, 5.
QString TMPO_Task_Task::OrderSql() const {
    return masterCFG.task_sort != 0 ? QStringLiteral("order by T.torder asc, T.id desc")
                                    : QStringLiteral("order by T.torder desc, T.id desc");
}

// Follows the current row: its note goes to Memo1, and the card button is enabled only when the
// row refers to a product.
void TMPO_Task_Task::RowChanged() {
    if (!DV)
        return;
    Memo1->setPlainText(DV->DSA.FBN(1, QStringLiteral("SNOTE")));
    XiButton_ki->setEnabled(DV->DSA.FBNI(1, QStringLiteral("PRODUCT_ID")) != 0);
}

void TMPO_Task_Task::RowAction() {
    if (!DV || test_view)
        return;
    const int32_t id = DV->DSA.FBNI(1, QStringLiteral("ID"));
    if (id == 0)
        return;
    // The order starts on this dialog's machine, whichever machine the row was prepared for.
    if (MPO_Factory.ActionPanelWithComments(nrsv, mpo_mode::TaskStart, id,
                                            DV->DSA.FBN(1, QStringLiteral("NAME")))) {
        Tag = 10;
        accept();
    }
}

// ---- waiting orders of the machines of the same model

TMPO_Task_Task2::TMPO_Task_Task2(QWidget* parent) : TMPO_Task_Task(parent) {
    setObjectName(QStringLiteral("TMPO_Task_Task2"));
    XiButton_ki->hide();
    XiButton3->hide();
}

// Takes the place of the base BuildForm without calling it, as that would leave out the machine
// column and decide again whether XiButton3 is shown.
void TMPO_Task_Task2::BuildForm() {
    AddColumns(true);
    // Fills the machine column from the row's SV number; it is bound after AddColumns because DV
    // is created there. If either field is missing, the cell is left alone, and a number outside
    // the slots gives an empty name.
    DV->DSA.BindCalcEvent(1, [](THBXC_RowModel& rows, int r) {
        const int sv = rows.FieldIndex(QStringLiteral("SV"));
        const int calc = rows.FieldIndex(QStringLiteral("SSV"));
        if (sv >= 0 && calc >= 0)
            rows.SetValue(r, calc, MachineName(rows.Value(r, sv).toInt()));
    });
    XiButton_ki->hide();
    XiButton3->hide();
    Label1->setText(slang(498) + "maszyn podobnych do  " + MachineName(nrsv));
}

QString TMPO_Task_Task2::BaseSql() const {
    // Only configuration numbers go into the list; everything else is bound.
    QString list = MPO_SiblingList(nrsv);
    // An empty "in ()" is not valid SQL. Slots count from 1, so 0 stands for no machine and keeps
    // the query valid.
    if (list.isEmpty())
        list = QStringLiteral("0");
    return QStringLiteral("select T.*,n.name as tooln, n.symbol as tool \n"
                          "from task_waiting T\n"
                          "left join tools N on N.id = T.tool_id \n"
                          "where T.mode=0 and T.sv in (") +
           list + QStringLiteral(") and T.thide=0 and T.tused=0");
}
