/*
 * Runs the window in which stored export scripts are listed, edited and executed into a result
 * grid. Selecting a row loads its text into the shared engine SCEXP, and the mode found there
 * decides which selectors are visible. Generating copies the selected month and product into the
 * engine and fires it; the engine reaches the grid and the time selector through pointers that
 * this window lends it and takes back on destruction. The running flag keeps selection, editing,
 * deletion and a second run out while a run is in progress.
 */
#include "uMRP_script.h"

#include "tdtselector.h"
#include "thbx_titlebar.h"
#include "uHBXC_DSA.h"
#include "uHBXC_dataView.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"
#include "uMGUI.h"
#include "uMRP_ResultGrid.h"
#include "uMRP_script__list_edit.h"
#include "uMRP_script_edit.h"
#include "uMRP_script_pp.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

// Returns true with id and name filled when a product was picked. While it is unset, the "..."
// button does nothing.
std::function<bool(int32_t&, QString&)> TMRP_script::PickProduct;

namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

TMRP_script::TMRP_script(QWidget* parent) : THBX_ClosingDialog(parent) {
    setObjectName(QStringLiteral("TMRP_script"));
    resize(1500, 900);
    auto* lay = new QVBoxLayout(this);
    title_bar = MRP_TitleBar(this, lay, QStringLiteral("Kreator eksportów"), ini_key);

    auto* split = new QSplitter(this);
    lay->addWidget(split, 1);
    auto* left = new QWidget(split);
    auto* ll = new QVBoxLayout(left);
    ll->addWidget(new QLabel(
        QStringLiteral("<b>") + MRP_Phrase(850, "Skrypty") + QStringLiteral("</b>"), left));
    auto* lb = new QHBoxLayout;
    XiButton1 = Button(left, "XiButton1", QStringLiteral("Dodaj"));
    XiButton2 = Button(left, "XiButton2", QStringLiteral("Edytuj"));
    XiButton4 = Button(left, "XiButton4", QStringLiteral("Usuń"));
    lb->addWidget(XiButton1);
    lb->addWidget(XiButton2);
    lb->addWidget(XiButton4);
    ll->addLayout(lb);
    auto* Panel_list = new QWidget(left);
    Panel_list->setObjectName(QStringLiteral("Panel_list"));
    ll->addWidget(Panel_list, 2);
    Memo1 = new QPlainTextEdit(left);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    ll->addWidget(Memo1, 1);
    XiButton3 = Button(left, "XiButton3", MRP_Phrase(851, "Edtyuj skrypt"));
    ll->addWidget(XiButton3);

    auto* right = new QWidget(split);
    auto* rl = new QVBoxLayout(right);
    auto* top = new QHBoxLayout;
    HTMLabel_info = new QLabel(right);
    HTMLabel_info->setObjectName(QStringLiteral("HTMLabel_info"));
    HTMLabel_info->setTextFormat(Qt::RichText);
    MultiEdit_produkt = new QLineEdit(right);
    MultiEdit_produkt->setObjectName(QStringLiteral("MultiEdit_produkt"));
    MultiEdit_produkt->setReadOnly(true);
    MultiEdit_produkt->setFixedWidth(260);
    MultiEdit_produktButton = Button(right, "MultiEdit_produktButton", QStringLiteral("..."));
    label_state = new QLabel(QStringLiteral("---"), right);
    label_state->setObjectName(QStringLiteral("label_state"));
    XiButton10 = Button(right, "XiButton10", MRP_Phrase(856, "Generuj"));
    top->addWidget(HTMLabel_info, 1);
    top->addWidget(MultiEdit_produkt);
    top->addWidget(MultiEdit_produktButton);
    top->addWidget(label_state);
    top->addWidget(XiButton10);
    rl->addLayout(top);
    auto* sel = new QHBoxLayout;
    Panel_multiDT = new QWidget(right);
    Panel_rmds = new QWidget(right);
    auto* inner = new QWidget(Panel_multiDT);
    (new QHBoxLayout(Panel_multiDT))->addWidget(inner);
    multiDT = new TMesMultiTimeSelector(inner, 0, 4, 0xF0E6DC);
    if (multiDT->dtSelect1)
        multiDT->dtSelect1->SetBM();
    multiDT->updateDT();
    auto* innerRm = new QWidget(Panel_rmds);
    (new QHBoxLayout(Panel_rmds))->addWidget(innerRm);
    rmds = new TMesRMDZ(innerRm, 0, 0xF0E6DC);
    sel->addWidget(Panel_multiDT);
    sel->addWidget(Panel_rmds);
    sel->addStretch(1);
    rl->addLayout(sel);
    auto* mid = new QHBoxLayout;
    lp1 = new QListWidget(right);
    lp1->setObjectName(QStringLiteral("lp1"));
    lp1->setFixedWidth(200);
    sg1 = new TMRP_ResultGrid(right);
    // The grid works with this window's column list and state label; ticks in lp1 take effect
    // through sg1->ApplyChecks.
    sg1->lp1 = lp1;
    sg1->label_state = label_state;
    mid->addWidget(lp1);
    mid->addWidget(sg1, 1);
    rl->addLayout(mid, 1);
    save_bar = new TMRP_SaveBar(right, sg1, QStringLiteral("Kreator eksportów"));
    rl->addWidget(save_bar);
    split->setStretchFactor(1, 3);

    TDO.Q_table = QStringLiteral("MRP_KE_SCRIPT");
    TDO.Q_alias = QStringLiteral("u");
    TDO.DefaultSortField = QStringLiteral("name desc");
    TDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QString(), 30);
    TDO.AddString(QStringLiteral("name"), QStringLiteral("Nazwa"), QStringLiteral("SLF"), 160, 40,
                  400);
    TDO.AddString(QStringLiteral("descr"), QStringLiteral("Uwagi"), QString(), 180, 40, 400);
    DVS = std::make_unique<THBXC_DataViewSimple>();
    DVS->base_panel = Panel_list;
    // The view holds a pointer to TDO, not a copy, and the columns are described before MakeView
    // uses them.
    DVS->DataO = &TDO;
    // Moving through the list loads the script under the cursor.
    DVS->OnDSAfterScroll = [this](TpFIBDataSet&) { ScriptSelected(); };
    DVS->MakeView();

    // The engine writes into this window while it is open.
    SCEXP.sg1 = sg1;
    SCEXP.multiDT = multiDT;

    // The number becomes the header dialog's mode: 0 for "Dodaj", 1 for "Edytuj".
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(0); });
    connect(XiButton2, &QPushButton::clicked, this, [this] { XiButton1Click(1); });
    connect(XiButton4, &QPushButton::clicked, this, [this] { XiButton4Click(); });
    connect(XiButton3, &QPushButton::clicked, this, [this] { XiButton3Click(); });
    connect(XiButton10, &QPushButton::clicked, this, [this] { XiButton10Click(); });
    // itemChanged reports a changed tick, which a mere move of the selection does not.
    connect(lp1, &QListWidget::itemChanged, this, [this] { lp1Click(); });
    connect(MultiEdit_produktButton, &QPushButton::clicked, this,
            [this] { MultiEdit_produktButtonClick(); });
    // The list is not read until the first show, so this call gives the right-hand controls a
    // consistent state in the meantime.
    ScriptSelected();
}

// The child widgets still exist here, since the base class deletes them after this body. The
// engine outlives the window, so its pointers must be cleared or they would dangle; the
// comparisons leave them alone if another window has put its own there since.
TMRP_script::~TMRP_script() {
    sg1->stopped = true;
    if (SCEXP.sg1 == sg1)
        SCEXP.sg1 = nullptr;
    if (SCEXP.multiDT == multiDT)
        SCEXP.multiDT = nullptr;
}

// The window lives only for this call, so a modal callback must finish with the pointer before it
// returns.
void TMRP_script::Show(const std::function<void(QDialog*)>& modal) {
    auto w = std::make_unique<TMRP_script>();
    if (modal)
        modal(w.get());
    else
        w->exec();
}

void TMRP_script::showEvent(QShowEvent* e) {
    THBX_ClosingDialog::showEvent(e);
    if (!loaded_) {
        // Set before events are processed, so a nested show event cannot start a second load.
        loaded_ = true;
        TFIBReportRead::ProcessEvents();
        GetData();
    }
}

void TMRP_script::ClosingWork() {
    FormClose();
}

void TMRP_script::FormClose() {
    // Tells a run that is still writing to the grid to stop.
    sg1->stopped = true;
    title_bar->BeforeClose();
}

void TMRP_script::GetData() {
    DVS->Reload(QStringLiteral("select S.* from MRP_KE_SCRIPT S"));
    // An empty list has no row to scroll to, so the right side is cleared from here.
    if (DVS->DSA.NoRecord(1))
        ScriptSelected();
}

// 0 stands for "no current row", and ScriptSelected takes it as the order to clear.
int32_t TMRP_script::CurrentId() const {
    return DVS->DSA.NoRecord(1) ? 0 : DVS->DSA.ID(1);
}

void TMRP_script::ScriptSelected() {
    // Loading another script in mid-run would replace the text and the grid the engine is working
    // with.
    if (running)
        return;
    const int32_t id = CurrentId();
    unreadable_ = false;
    if (id != 0) {
        // The failure is remembered so that XiButton3Click refuses to edit, and then save, text
        // that does not belong to this row.
        unreadable_ = !SCEXP.LoadIniFromBase(id);
        if (unreadable_ && HBX.D)
            HBX.D->OK_Stop(QStringLiteral("Nie można odczytać skryptu z bazy danych - wiersz "
                                          "nie istnieje lub baza nie odpowiada"));
    } else {
        // Parsing the empty text resets what the engine derived from the previous script, which
        // the lines below read.
        SCEXP.mastermap.clear();
        SCEXP.Parse();
    }
    Memo1->setPlainText(SCEXP.mastermap.join(u'\n'));
    SCEXP.PrepareGrid(1000);
    HTMLabel_info->setText(SCEXP.sinfo);
    // Modes 1 and 2 show the month selector and the others the time selector; mode 3 adds the
    // product picker to the latter.
    const uint8_t mode = SCEXP.dsf.tryb;
    MultiEdit_produkt->setVisible(mode == 3);
    MultiEdit_produktButton->setVisible(mode == 3);
    Panel_rmds->setVisible(mode == 1 || mode == 2);
    Panel_multiDT->setVisible(!(mode == 1 || mode == 2));
    // A script of blank lines counts as empty: lines "" and "  " join to spaces, trim to nothing
    // and disable the button.
    XiButton10->setEnabled(!SCEXP.mastermap.join(QString()).trimmed().isEmpty());
}

void TMRP_script::XiButton1Click(int tag) {
    // "Edytuj" renames the current row: with none there is nothing to rename.
    if (running || (tag == 1 && DVS->DSA.NoRecord(1)))
        return;
    const int32_t id = CurrentId();
    TMRP_script__list_edit dlg(this);
    dlg.mode = tag;
    dlg.idd = id;
    // Comes after mode and idd are set, and before either way of running the dialog, so an
    // ExecHeader callback gets it activated too.
    dlg.FormActivate();
    if (ExecHeader)
        ExecHeader(dlg);
    else
        dlg.exec();
    // Zero means the dialog produced no row, so list and selection stay untouched.
    if (dlg.idd_out == 0)
        return;
    GetData();
    // The reload loses the position, so the cursor is put on the row just added or edited.
    // ScriptSelected then runs explicitly, so the display does not depend on a scroll event.
    DVS->DSA.LocateId(1, dlg.idd_out);
    ScriptSelected();
}

void TMRP_script::XiButton4Click() {
    if (running || DVS->DSA.NoRecord(1))
        return;
    if (DVS->DSA.RecordDelete(1, QStringLiteral("NAME")))
        GetData();
}

void TMRP_script::XiButton3Click() {
    if (running || DVS->DSA.NoRecord(1) || unreadable_)
        return;
    // Taken before the editor opens, so the save goes to the row the text came from.
    const int32_t id = CurrentId();
    TMRP_script_edit ed(this);
    ed.SetText(SCEXP.mastermap);
    if (ExecEditor)
        ExecEditor(ed);
    else
        ed.exec();
    // Any other Tag leaves the engine's text as it was loaded.
    if (ed.Tag != 10)
        return;
    SCEXP.mastermap = ed.Text();
    if (!SCEXP.SaveIniToBase(id) && HBX.D)
        HBX.D->OK_Stop(QStringLiteral("Skrypt nie został zapisany: wiersz nie istnieje"));
    // Reads the row back, so the window shows what is stored even after a failed save.
    ScriptSelected();
}

// Disabling the controls stops the user, while the flag also stops calls that arrive by other
// ways, such as scroll events. The column list lp1 stays usable during a run.
void TMRP_script::SetBusy(bool busy) {
    running = busy;
    for (QWidget* w : std::initializer_list<QWidget*>{XiButton1, XiButton2, XiButton3, XiButton4,
                                                      XiButton10, DVS->dbgrid})
        if (w)
            w->setEnabled(!busy);
    save_bar->SetBusy(busy);
}

void TMRP_script::XiButton10Click() {
    if (running)
        return;
    // Checked before anything is changed or locked, so a refusal leaves the earlier result in the
    // grid.
    if (SCEXP.dsf.tryb == 3 && id_product == 0) {
        if (HBX.D)
            HBX.D->OK_Warning(QStringLiteral("Nie wybrano produktu"));
        return;
    }
    // Month and product are copied for each run, whatever the mode. The time range needs no copy
    // because the engine holds a pointer to multiDT.
    SCEXP.rok = uint16_t(rmds->year);
    SCEXP.miesiac = int16_t(rmds->mc);
    SCEXP.id_product = uint32_t(id_product);
    SetBusy(true);
    // Unlocks the window on every way out, an exception included; otherwise it would stay
    // disabled.
    const auto done = qScopeGuard([this] { SetBusy(false); });
    SCEXP.PrepareGrid(1000);
    {
        // The run's statements read one moment, each kept prepared.
        const TFIBReportRead read;
        SCEXP.Fire();
    }
    // The ticks are applied once the run has finished writing and its read has ended.
    sg1->ApplyChecks();
}

void TMRP_script::lp1Click() {
    sg1->ApplyChecks();
}

void TMRP_script::MultiEdit_produktButtonClick() {
    int32_t id = 0;
    QString name;
    // A cancelled pick or an id of 0 keeps the earlier product. The choice also survives a change
    // of script, since ScriptSelected does not reset it.
    if (PickProduct && PickProduct(id, name) && id != 0) {
        id_product = id;
        MultiEdit_produkt->setText(name);
    }
}
