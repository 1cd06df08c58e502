/*
 * Reads a machine's recent production rows from the database and lists them in a grid, where a "+"
 * button opens the correction of one row. GetData fills the vector listed and the grid together,
 * and each button keeps an index into listed, so the two have to be rebuilt as a pair. The caller
 * sets nrsv and kprodukt, then calls BuildForm for the texts, and the first show loads the rows.
 * After a correction PlusClick either closes the dialog or starts a wait that WaitTimer polls, and
 * WaitTick ends it with a new GetData.
 */
#include "uMPO_BrakiKorekta.h"

#include "uHBXL_Vgrid.h"
#include "uMPO_Factory.h"
#include "uMPO_Ui.h"

#include "platform/clock.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"

#include <QtCore/QDebug>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {
// Indexed by the position in ComboBox1, which the constructor fills from this array in the same
// order. The clamp to 0..2 in GetData relies on there being three entries.
constexpr int kDays[3] = {2, 8, 20};
// Shown a minute and a second later, so a row begun at 05:59:00 reads 06:00.
constexpr double kShowShift = 0.000706018819;
} // namespace

// Empties out before anything can fail, so a false return leaves an empty list and not the rows of
// an earlier read.
bool MPO_ReadKorektaRows(int nrsv, TDateTime since, std::vector<TMPO_KorektaRow>& out) {
    out.clear();
    if (!HBX.DB || !HBX.DB->BaseDataBase)
        return false;
    TpFIBDataSet ds;
    ds.Database = HBX.DB->BaseDataBase;
    TpFIBTransaction tr;
    tr.SetDefaultDatabase(HBX.DB->BaseDataBase);
    ds.SetTransaction(&tr);
    // The left joins keep a production row whose operator or task has no match; with inner joins
    // it would drop out of the list. The columns read below are found by the aliases given here,
    // so op and task have to keep their names.
    ds.SelectSQL << QStringLiteral("select  d.id, d.tbegin, d.tend,d.tshift , u1.nazwisko ||' '||  "
                                   "u1.imie as op, t.name as task , d.cd0,d.cds0,d.s6  from "
                                   "sv_bdata d  ")
                 << QStringLiteral("left join zq_users U1 on u1.id = d.id_uop")
                 << QStringLiteral("left join task T on T.id = d.id_task")
                 << QStringLiteral("where d.sv=:sv  and d.tbegin > :dd ")
                 << QStringLiteral("and d.mode=0 ") << QStringLiteral("order by d.tbegin desc");
    ds.SQL = ds.SelectSQL;
    ds.ParamByName(QStringLiteral("sv")).SetInteger(nrsv);
    // The comparison in the query is strict, so a row begun exactly at since is left out.
    ds.ParamByName(QStringLiteral("dd")).SetDateTime(since);
    if (!ds.Open()) {
        qWarning().noquote() << "production rows not read:" << ds.LastError().text;
        return false;
    }
    for (ds.First(); !ds.Eof(); ds.Next()) {
        TMPO_KorektaRow r;
        r.id = ds.FieldByName(QStringLiteral("ID")).AsInteger();
        r.tbegin = ds.FieldByName(QStringLiteral("TBEGIN")).AsDateTime();
        r.tend = ds.FieldByName(QStringLiteral("TEND")).AsDateTime();
        r.tshift = ds.FieldByName(QStringLiteral("TSHIFT")).AsInteger();
        r.op = ds.FieldByName(QStringLiteral("OP")).AsString();
        r.task = ds.FieldByName(QStringLiteral("TASK")).AsString();
        r.cd0 = ds.FieldByName(QStringLiteral("CD0")).AsFloat();
        r.cds0 = ds.FieldByName(QStringLiteral("CDS0")).AsFloat();
        r.s6 = ds.FieldByName(QStringLiteral("S6")).AsInteger();
        out.push_back(r);
    }
    return true;
}

// Builds the widgets with the texts of the defect variant; BuildForm sets the final ones once
// kprodukt is known.
TMPO_BrakiKorekta::TMPO_BrakiKorekta(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_BrakiKorekta"));
    setWindowTitle(slang(318));
    resize(1200, 700);
    auto* lay = new QVBoxLayout(this);
    Label_info = new QLabel(this);
    Label_info->setObjectName(QStringLiteral("Label_info"));
    QFont f = Label_info->font();
    f.setPointSize(14);
    Label_info->setFont(f);
    lay->addWidget(Label_info);
    auto* bar = new QHBoxLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (int d : kDays)
        ComboBox1->addItem(QString::number(d) + " " + slang(65));
    // The period and the two check marks get their start values before the signals are connected
    // below. Connected earlier, they would run GetData while nrsv is still 0 and SG1 does not
    // exist yet.
    ComboBox1->setCurrentIndex(0);
    CheckBox1 = new QCheckBox(slang(376), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(QStringLiteral("Tylko z produkcją"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setChecked(true);
    bar->addWidget(ComboBox1);
    bar->addWidget(CheckBox2);
    bar->addStretch(1);
    bar->addWidget(CheckBox1);
    lay->addLayout(bar);
    SG1 = new QTableWidget(this);
    SG1->setObjectName(QStringLiteral("SG1"));
    // Both headers are hidden because row 0 of the grid itself carries the captions.
    SG1->horizontalHeader()->hide();
    SG1->verticalHeader()->hide();
    SG1->verticalHeader()->setDefaultSectionSize(40);
    SG1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(SG1, 1);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { GetData(); });
    connect(CheckBox2, &QCheckBox::toggled, this, [this] { GetData(); });
    WaitTimer = new QTimer(this);
    WaitTimer->setInterval(100);
    connect(WaitTimer, &QTimer::timeout, this, [this] { WaitTick(); });
}

// Has to run after kprodukt is set: true takes texts 320 and 321, false takes 318 and 319.
void TMPO_BrakiKorekta::BuildForm() {
    setWindowTitle(slang(kprodukt ? 320 : 318));
    Label_info->setText(slang(kprodukt ? 321 : 319));
    CheckBox2->setText(slang(492));
}

void TMPO_BrakiKorekta::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Qt also sends a show event when a minimized window comes back, and the flag keeps that from
    // reading the rows again.
    if (first) {
        first = false;
        GetData();
    }
}

void TMPO_BrakiKorekta::GetData() {
    // A direct call counts as the first load, so the show that follows does not read a second
    // time.
    first = false;
    // A combo box without a selection reports -1, which would index before the start of kDays.
    const int item = std::clamp(ComboBox1->currentIndex(), 0, 2);
    std::vector<TMPO_KorektaRow> rows;
    // TDateTime counts in days, so the period is subtracted directly: index 1 gives now minus 8
    // days. After a failed read rows is empty, and the grid ends up with its captions alone and
    // disabled.
    MPO_ReadKorektaRows(nrsv, plat::Clock().Now() - kDays[item], rows);
    listed.clear();
    // With CheckBox2 checked a row needs s6 above 10: 10 is dropped, 11 is listed.
    for (const TMPO_KorektaRow& r : rows)
        if (r.s6 > 10 || !CheckBox2->isChecked())
            listed.push_back(r);
    SG1->clear();
    SG1->setColumnCount(10);
    // One row for the captions plus one per listed entry, but at least two: no entries give 2
    // rows, three entries give 4.
    SG1->setRowCount(std::max<int>(2, int(listed.size()) + 1));
    const QString head[10] = {QStringLiteral("ID"), slang(68),  slang(69),  QStringLiteral("Z"),
                              slang(505),           slang(504), slang(414), slang(315),
                              slang(329),           QString()};
    for (int c = 0; c < 10; ++c)
        sg_tools.Rcells(SG1, c, 0, head[c]);
    SG1->horizontalHeader()->setMinimumSectionSize(1); // the hidden id column stays 2 wide
    SG1->setColumnWidth(0, 2);
    const int widths[10] = {2, 120, 120, 40, 200, 200, 110, 110, 110, 60};
    for (int c = 1; c < 10; ++c)
        SG1->setColumnWidth(c, widths[c]);
    const QString num = QStringLiteral("# ### ##0.##");
    for (size_t k = 0; k < listed.size(); ++k) {
        const TMPO_KorektaRow& r = listed[k];
        // Row 0 holds the captions, so listed[0] stands in grid row 1 and its button is named
        // plus1.
        const int row = int(k) + 1;
        // The sg_tools calls take the column before the row, the reverse of QTableWidget's own
        // methods.
        sg_tools.Rints(SG1, 0, row, r.id);
        sg_tools.Rcells(SG1, 1, row, myTime.AsStr(r.tbegin + kShowShift, 2));
        sg_tools.Rcells(SG1, 2, row, myTime.AsStr(r.tend + kShowShift, 2));
        sg_tools.Rints(SG1, 3, row, r.tshift);
        sg_tools.Rcells(SG1, 4, row, r.op);
        sg_tools.Rcells(SG1, 5, row, r.task);
        sg_tools.Rcells(SG1, 6, row, myStr.MyFormatFloat(num, r.cd0));
        sg_tools.Rcells(SG1, 7, row, myStr.MyFormatFloat(num, r.cds0));
        sg_tools.Rcells(SG1, 8, row, myTime.SecTcDGM(r.s6));
        // With CheckBox2 off, rows with s6 of 10 or less are listed too, but they get no button
        // and cannot be corrected from here.
        if (r.s6 > 10) {
            QPushButton* b = sg_tools.AddButton(SG1, 9, row, QStringLiteral("+"));
            b->setObjectName(QStringLiteral("plus%1").arg(row));
            connect(b, &QPushButton::clicked, this, [this, k] { PlusClick(k); });
        }
    }
    SG1->setEnabled(!listed.empty());
}

// Ignores clicks while a reload is still due, and an index that listed no longer has.
void TMPO_BrakiKorekta::PlusClick(size_t k) {
    if (wait.Busy() || reload_pending || k >= listed.size())
        return;
    const int32_t id = listed[k].id;
    if (kprodukt) {
        auto c = MPO_ProductCorrectionCommand(nrsv, id, MPO_CalcInt(QString(), 0));
        if (!c)
            return; // 0: nothing sent, the list stays
        MPO_Factory.Send(*c);
    } else {
        MPO_Factory.BrakiDialog(nrsv, 1, id);
    }
    if (CheckBox1->isChecked()) {
        accept();
        return;
    }
    // Both the wait and the flag are set before the timer starts, since WaitTick does nothing
    // without the flag. With ticks every 100 ms the reload comes at the first tick after the 1000
    // ms have run out.
    wait.Start(1000);
    reload_pending = true;
    MPO_WaitCursor(true);
    WaitTimer->start();
}

void TMPO_BrakiKorekta::WaitTick() {
    if (!reload_pending || wait.Busy())
        return;
    // The flag and the timer are cleared before the reload, so one correction causes one reload,
    // and the wait cursor set in PlusClick is taken back here.
    reload_pending = false;
    WaitTimer->stop();
    MPO_WaitCursor(false);
    GetData();
}
