/*
 * Shows the status events of a machine group in a modal window, as failures or, with lmode 1, as
 * changeovers. Refresh turns the time range and the check box into a request in sl, runs the query
 * and calls FillGrid, which writes the same records to the grid and to the dataset vds that the
 * export reads. The caller sets lmode and nr_grupy after construction, so the title and the first
 * query wait for the first showing. The check box state is kept in the settings file between
 * openings.
 */
#include "uMRP_S_SVList.h"

#include "tdtselector.h"
#include "thbx_titlebar.h"
#include "uHBXC_export.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"
#include "uMGUI.h"
#include "uMRP_tool.h"

#include <QtCore/QDebug>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kColumns = 11;
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kGrey(0xF2, 0xF2, 0xF2);
const QColor kMaintenance(0xFF, 0x9F, 0x66); // 0x669FFF as 00BBGGRR
const QColor kSetting(0xFF, 0xB7, 0xFF);

QString IniSection() {
    return QStringLiteral("svlist");
}

} // namespace

TMRP_S_SVList::TMRP_S_SVList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMRP_S_SVList"));
    setWindowTitle(QStringLiteral("svlist"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    Panel_title = new QWidget(this);
    Panel_title->setObjectName(QStringLiteral("Panel_title"));
    Panel_title->setFixedHeight(THBX_TitleBar::kHeight);
    v->addWidget(Panel_title);
    title_bar = std::make_unique<THBX_TitleBar>(this, Panel_title, windowTitle(), IniSection());
    title_bar->use_tray = false;
    title_bar->use_menu = false;
    title_bar->Make();
    auto* bar = new QWidget(this);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(2, 2, 2, 2);
    auto* range = new QWidget(bar);
    range->setMinimumSize(460, 34);
    multiDT = new TMesMultiTimeSelector(range, 0, 4, 0xFFFFFF);
    h->addWidget(range);
    CheckBox1 = new QCheckBox(QStringLiteral("Dodaj konserwacje"), bar);
    h->addWidget(CheckBox1);
    XiButton1 = new QPushButton(QStringLiteral("Export"), bar);
    h->addWidget(XiButton1);
    h->addStretch(1);
    v->addWidget(bar);
    sg = new QTableWidget(1, kColumns, this);
    // Both headers are hidden because FillGrid writes the captions into row 0 as ordinary cells.
    sg->horizontalHeader()->hide();
    sg->verticalHeader()->hide();
    sg->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg->horizontalHeader()->setMinimumSectionSize(1); // the margin and gap stay 5 and 12
    sg->setColumnWidth(0, 5);
    sg->setColumnWidth(2, 180);
    sg->setColumnWidth(3, 12);
    sg->setColumnWidth(4, 140);
    sg->setColumnWidth(5, 160);
    sg->setColumnWidth(6, 140);
    sg->setColumnWidth(7, 140);
    sg->setColumnWidth(10, 300);
    v->addWidget(sg, 1);
    resize(1300, 600);

    // The fields have to be declared before CreateDS builds the dataset, and FillGrid writes to
    // them by these names.
    for (const char* f : {"sv", "maszyna", "statusb", "statusr", "od", "do"})
        vds.AddStr(QLatin1String(f), 100);
    vds.AddInt(QStringLiteral("czas"));
    vds.AddStr(QStringLiteral("cmt"), 100);
    vds.CreateDS();

    if (multiDT->dtSelect1)
        multiDT->dtSelect1->SetBM(); // the current month
    multiDT->updateDT();
    // Without a loaded configuration the box simply keeps its unchecked default.
    if (HBX.CFG && HBX.CFG->A.AppLIniFile)
        CheckBox1->setChecked(
            HBX.CFG->A.AppLIniFile->ReadBool(IniSection(), QStringLiteral("ft"), false));
    // Hooked up only after the range and the check box have their starting values. Setting them
    // earlier with the handler in place could start a query before the group and the mode are
    // known.
    multiDT->onChange = [this] { Refresh(); };
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { Refresh(); });
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
}

// Covers a window destroyed without passing through done; closed_ keeps BeforeClose from running a
// second time after a normal close.
TMRP_S_SVList::~TMRP_S_SVList() {
    if (!closed_ && title_bar)
        title_bar->BeforeClose();
}

void TMRP_S_SVList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    title_bar->AfterActive();
    FormActivate();
}

// Called on every showing, but the flag lets only the first one set the title and load the data,
// so showing the window again does not repeat the query.
void TMRP_S_SVList::FormActivate() {
    if (activated_)
        return;
    activated_ = true;
    // A group number outside the configured slots gives an empty name in the title instead of an
    // access past the table.
    const QString name =
        nr_grupy >= 1 && nr_grupy <= kMaxGroupSlots ? cfg_grupa[size_t(nr_grupy)].nazwa : QString();
    QString title;
    if (lmode == 1) {
        title = QString::fromUtf8("lista przezbrojeń ( na podstawie zmian statusu ) dla grupy");
        CheckBox1->setText(QStringLiteral("Dodaj ustawianie"));
    } else {
        title = QStringLiteral("lista awarii ( na podstawie zmian statusu ) dla grupy");
    }
    title += QStringLiteral("  ") + name;
    setWindowTitle(title);
    title_bar->Caption(title);
    Refresh();
}

void TMRP_S_SVList::Refresh() {
    // A negative number is raised to 0 before the cast; -1 would otherwise turn into 4294967295.
    sl.grupa_nr = uint32_t(std::max(0, nr_grupy));
    TDateTimeRange tr;
    TMRP_tool::MultiDTtoTR(*multiDT, tr);
    sl.tstart = tr.tStart;
    sl.tstop = tr.tStop;
    sl.add_tpm = CheckBox1->isChecked();
    sl.lmode = lmode;
    // Has to be a named local: it stays in force until the method ends, so it spans the whole
    // query loop.
    const TFIBReportRead read; // one moment, each statement kept prepared
    const TFIBError e = sl.aw_loop();
    lastError = e.text;
    // A failed query is logged and its text kept in lastError, and the grid is still refilled from
    // whatever sl holds.
    if (!e.IsEmpty())
        qWarning().noquote() << "failure list: the event query failed:" << e.text;
    FillGrid();
}

// Here sl.idx is a count, not a last index: with 3 records the grid gets 4 rows, and records 0 to
// 2 go to rows 1 to 3.
void TMRP_S_SVList::FillGrid() {
    sg->clearContents();
    sg->setRowCount(sl.idx + 1);
    const auto put = [this](int r, int c, const QString& t, const QColor& bg) {
        // setItem hands the item over to the table, which deletes it when it is replaced or
        // cleared, so no pointer is kept here.
        auto* it = new QTableWidgetItem(t);
        it->setBackground(bg);
        sg->setItem(r, c, it);
    };
    const char* const heads[kColumns] = {"",   "SV", "Maszyna", "", "Status B", "Status R",
                                         "Od", "Do", "Czas",    "", "Komentarz"};
    for (int c = 0; c < kColumns; ++c)
        put(0, c, QLatin1String(heads[c]), kWhite);
    // The dataset is emptied along with the grid; otherwise each refresh would append to the old
    // records and the export would hold more rows than the window shows.
    vds.ResetDS();
    QColor row = kWhite;
    int lastSv = -1;
    for (int i = 0; i < sl.idx; ++i) {
        const TSL_AW_record& a = sl.AW[size_t(i)];
        // The background flips whenever the machine changes from one record to the next: machines
        // 3, 3, 7, 3 give white, white, grey, white. The -1 start keeps the first record white.
        if (lastSv != -1 && a.sv != lastSv)
            row = row == kWhite ? kGrey : kWhite;
        lastSv = a.sv;
        const int r = i + 1;
        const QString from = myTime.AsStr(a.tstart, 0);
        const QString to = myTime.AsStr(a.tstop, 0);
        // Every cell gets an item first, so the band colour also covers the columns without text,
        // such as 0 and 9. The calls below then replace the items that have content.
        for (int c = 0; c < kColumns; ++c)
            put(r, c, QString(), row);
        put(r, 1, QString::number(a.sv), row);
        put(r, 2, a.sv_name, row);
        // The narrow column 3 works as a colour mark: base status 1 and 3 have colours of their
        // own, and others blend into the band.
        put(r, 3, QString(), a.st_base == 1 ? kMaintenance : a.st_base == 3 ? kSetting : row);
        put(r, 4, a.st_name_b, row);
        put(r, 5, a.st_name_r, row);
        put(r, 6, from, row);
        put(r, 7, to, row);
        put(r, 8, myTime.SecTcDGM(a.sec), row);
        put(r, 10, a.cmt, row);
        vds.VDS->Append();
        vds.SStr(QStringLiteral("sv"), QString::number(a.sv));
        vds.SStr(QStringLiteral("maszyna"), a.sv_name);
        vds.SStr(QStringLiteral("statusb"), a.st_name_b);
        vds.SStr(QStringLiteral("statusr"), a.st_name_r);
        vds.SStr(QStringLiteral("od"), from);
        vds.SStr(QStringLiteral("do"), to);
        // Stored as plain seconds, unlike the formatted duration in the grid, so the exported
        // value stays a number.
        vds.SInt(QStringLiteral("czas"), a.sec);
        vds.SStr(QStringLiteral("cmt"), a.cmt);
        vds.VDS->Post();
    }
}

void TMRP_S_SVList::XiButton1Click() {
    THBX_Exporter ex;
    // Uses the dataset filled by the last FillGrid, so the export matches the rows on screen and
    // runs no query of its own.
    ex.DS = vds.Source();
    ex.show_time_selector = true;
    ex.AddStr(QStringLiteral("SV"), QStringLiteral("SV"));
    ex.AddStr(QStringLiteral("Maszyna"), QStringLiteral("Maszyna"));
    ex.AddStr(QStringLiteral("Statusb"), QStringLiteral("Ststus B"));
    ex.AddStr(QStringLiteral("Statusr"), QStringLiteral("Ststus R"));
    ex.AddStr(QStringLiteral("Od"), QStringLiteral("od"));
    ex.AddStr(QStringLiteral("Do"), QStringLiteral("do"));
    ex.AddField(4, QStringLiteral("Czas"), QStringLiteral("Czas"));
    ex.AddStr(QStringLiteral("cmt"), QStringLiteral("Komentarz"));
    ex.Fire();
}

// Accepting and rejecting a dialog both end here, which makes it the one place to save the check
// box. The flag is set first, so a repeated call or the destructor does not close the title bar
// again.
void TMRP_S_SVList::done(int r) {
    if (!closed_) {
        closed_ = true;
        title_bar->BeforeClose();
        if (HBX.CFG && HBX.CFG->A.AppLIniFile)
            HBX.CFG->A.AppLIniFile->WriteBool(IniSection(), QStringLiteral("ft"),
                                              CheckBox1->isChecked());
    }
    QDialog::done(r);
}

// Mode and group have to be set before exec, because the first showing reads them for the title
// and the query. The call returns once the window is closed.
void TMRP_S_SVList::Show(uint32_t m, int32_t nr, QWidget* parent) {
    TMRP_S_SVList w(parent);
    w.lmode = m;
    w.nr_grupy = nr;
    w.exec();
}
