/*
 * Builds the pivot export window and drives the shared pivot engine, Pivot_pp, from it. The
 * constructor ties the engine to this window's grid and loads the current group's machines into a
 * check list; ticking machines writes straight back to the engine, while month, days, format and
 * filters are copied only when a run starts. The run fills the grid, after which the column ticks
 * are applied. Closing or destroying the window raises the grid's stop flag, and the destructor
 * detaches the grid from the engine.
 */
#include "uMRP_Pivot.h"

#include "platform/clock.h"
#include "thbx_rangeslider.h"
#include "thbx_titlebar.h"
#include "tsvgrupa.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMGUI.h"
#include "uMRP_Pivot_pp.h"
#include "uMRP_ResultGrid.h"
#include "uMRP_script_pp.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TMRP_Pivot::TMRP_Pivot(QWidget* parent) : THBX_ClosingDialog(parent) {
    setObjectName(QStringLiteral("TMRP_Pivot"));
    resize(1500, 900);
    auto* lay = new QVBoxLayout(this);
    title_bar =
        MRP_TitleBar(this, lay, QStringLiteral("Pivot export"), QStringLiteral("piv_script"));

    auto* top = new QHBoxLayout;
    label_state = new QLabel(QStringLiteral("---"), this);
    label_state->setObjectName(QStringLiteral("label_state"));
    XiButton10 = new QPushButton(MRP_Phrase(856, "Generuj"), this);
    XiButton10->setObjectName(QStringLiteral("XiButton10"));
    top->addWidget(label_state, 1);
    top->addWidget(XiButton10);
    lay->addLayout(top);
    auto* sel = new QHBoxLayout;
    auto* Panel_rm = new QWidget(this);
    rmds = new TMesRMDZ(Panel_rm, 0, 0xF0E6DC);
    sel->addWidget(Panel_rm);
    sel->addWidget(new QLabel(QStringLiteral("Zakres dni"), this));
    AdvRangeSlider1 = new THBX_RangeSlider(this);
    AdvRangeSlider1->setObjectName(QStringLiteral("AdvRangeSlider1"));
    AdvRangeSlider1->SetRange(1, 31);
    AdvRangeSlider1->setFixedWidth(310);
    Label_days = new QLabel(this);
    Label_days->setObjectName(QStringLiteral("Label_days"));
    sel->addWidget(AdvRangeSlider1);
    sel->addWidget(Label_days);
    sel->addStretch(1);
    lay->addLayout(sel);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Maszyny z grupy"), this));
    ComboBox_tf = new QComboBox(this);
    ComboBox_tf->setObjectName(QStringLiteral("ComboBox_tf"));
    // The position of an entry is the value handed to the engine as time_format, from 0 to 2, so
    // reordering the texts changes their meaning.
    ComboBox_tf->addItems(
        {QStringLiteral("xxD xx:xx:xx"), QStringLiteral("xx.x h"), QStringLiteral("xxxx s.")});
    ComboBox_tf->setCurrentIndex(0);
    CheckBox_noproduct = new QCheckBox(QStringLiteral("Pomiń zmiany bez produkcji"), this);
    CheckBox_noproduct->setObjectName(QStringLiteral("CheckBox_noproduct"));
    CheckBox_comma = new QCheckBox(QStringLiteral("separator ','"), this);
    CheckBox_comma->setObjectName(QStringLiteral("CheckBox_comma"));
    XiButton3 = new QPushButton(QStringLiteral("All"), this);
    XiButton3->setObjectName(QStringLiteral("XiButton3"));
    lp2 = new QListWidget(this);
    lp2->setObjectName(QStringLiteral("lp2"));
    lp2->setFixedWidth(220);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox_tf, CheckBox_noproduct,
                                                      CheckBox_comma, XiButton3})
        left->addWidget(w);
    left->addWidget(lp2, 1);
    body->addLayout(left);
    lp1 = new QListWidget(this);
    lp1->setObjectName(QStringLiteral("lp1"));
    lp1->setFixedWidth(160);
    sg1 = new TMRP_ResultGrid(this);
    // The grid works with the column list and the state label of this window, so both must be
    // created before it is wired up.
    sg1->lp1 = lp1;
    sg1->label_state = label_state;
    body->addWidget(lp1);
    body->addWidget(sg1, 1);
    lay->addLayout(body, 1);
    save_bar = new TMRP_SaveBar(this, sg1, QStringLiteral("Pivot export"));
    lay->addWidget(save_bar);

    Pivot_pp.sg1 = sg1;
    // Must come before the loop below, which reads the machine count, names and ticks from the
    // engine.
    Pivot_pp.init(SVGrupa.nr);
    for (int i = 0; i < Pivot_pp.svcount; ++i) {
        auto* it = new QListWidgetItem(Pivot_pp.svnames.at(i), lp2);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Pivot_pp.svchecked[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
    rmds->onChange = [this] { ResetDays(); };
    // Sets the first day range by hand, as the month selector has reported no change yet.
    ResetDays();
    AdvRangeSlider1->onChange = [this] { AdvRangeSlider1Change(); };
    // Connected only after the list is filled; otherwise each setCheckState above could write a
    // half-filled list back to the engine.
    connect(lp2, &QListWidget::itemChanged, this, [this] { lp2Click(); });
    connect(lp1, &QListWidget::itemChanged, this, [this] { sg1->ApplyChecks(); });
    connect(XiButton3, &QPushButton::clicked, this, [this] { XiButton3Click(); });
    connect(XiButton10, &QPushButton::clicked, this, [this] { XiButton10Click(); });
}

// Covers a window freed without being closed. The grid is a child widget, deleted only after this
// body, so it can still be used here. The engine's pointer is cleared only if it still names this
// grid, since another window may have set its own.
TMRP_Pivot::~TMRP_Pivot() {
    sg1->stopped = true;
    if (Pivot_pp.sg1 == sg1)
        Pivot_pp.sg1 = nullptr;
}

// The window is freed when this returns, so modal must not return before the dialog has ended, nor
// keep the pointer.
void TMRP_Pivot::Show(const std::function<void(QDialog*)>& modal) {
    auto w = std::make_unique<TMRP_Pivot>();
    if (modal)
        modal(w.get());
    else
        w->exec();
}

void TMRP_Pivot::ClosingWork() {
    FormClose();
}

void TMRP_Pivot::FormClose() {
    sg1->stopped = true;
    title_bar->BeforeClose();
}

// Selects from day 1 to today in the current month, or to the last day of another: on the 12th
// that gives 1 to 12, for an April gone by 1 to 30. The label is refreshed explicitly because the
// constructor's first call comes before onChange is set.
void TMRP_Pivot::ResetDays() {
    AdvRangeSlider1->SetValues(1, myTime.IsCurrMounth(rmds->year, rmds->mc)
                                      ? myTime.Dzien(plat::Clock().Now())
                                      : myTime.Dni_w_miesiacu(rmds->mc, rmds->year));
    AdvRangeSlider1Change();
}

void TMRP_Pivot::AdvRangeSlider1Change() {
    Label_days->setText(QStringLiteral("Zakres dni od ") + QString::number(AdvRangeSlider1->Low()) +
                        QStringLiteral(" do ") + QString::number(AdvRangeSlider1->High()));
}

// Copies every tick up to index kMachines, not just the changed one, and then has the engine
// rebuild its machine key, which must follow the flags.
void TMRP_Pivot::lp2Click() {
    for (int i = 0; i < lp2->count() && i <= TPivot_pp::kMachines; ++i)
        Pivot_pp.svchecked[size_t(i)] = lp2->item(i)->checkState() == Qt::Checked;
    Pivot_pp.set_sv_key();
}

void TMRP_Pivot::XiButton3Click() {
    for (int i = 0; i < lp2->count(); ++i)
        lp2->item(i)->setCheckState(Qt::Checked);
    // Rows that change have already triggered lp2Click through itemChanged; this last call brings
    // the flags and key up to date even if no row changed.
    lp2Click();
}

void TMRP_Pivot::XiButton10Click() {
    // Turns away a second start while a run is going, so the engine's settings are not overwritten
    // midway.
    if (running)
        return;
    running = true;
    XiButton10->setEnabled(false);
    save_bar->SetBusy(true);
    // Releases the buttons and the running flag on every way out, an exception included.
    const auto done = qScopeGuard([this] {
        running = false;
        XiButton10->setEnabled(true);
        save_bar->SetBusy(false);
    });
    Pivot_pp.rok = rmds->year;
    Pivot_pp.mc = rmds->mc;
    Pivot_pp.d_start = AdvRangeSlider1->Low();
    Pivot_pp.d_stop = AdvRangeSlider1->High();
    Pivot_pp.time_format = ComboBox_tf->currentIndex();
    Pivot_pp.shift_no_product = CheckBox_noproduct->isChecked();
    Pivot_pp.dec_sep = CheckBox_comma->isChecked();
    {
        const TFIBReportRead read; // one moment, each statement kept prepared
        // A run that returns false with no error text ends without a message.
        if (!Pivot_pp.getloop() && !Pivot_pp.error.isEmpty())
            MRP_ExportFailed(Pivot_pp.error);
    }
    // Applied after failed runs too, so the grid follows the column ticks whatever was filled.
    sg1->ApplyChecks();
}
