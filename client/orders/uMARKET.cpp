/*
 * Lists the markets, filtered by group, and serves both as a catalogue for editing and as a
 * picker. Loading goes through ds1_getData, which rebuilds the query, can locate a record and
 * refreshes the side grid with the selected market's components. The list's buttons arrive as
 * numbers in dv_action, which opens the editor, deletes, reloads or picks. The caller sets
 * is_login before BuildForm and calls SetSelect for a picker, then reads ret_id and ret_name after
 * the window closes.
 */
#include "uMARKET.h"

#include "uMARKET_EDIT.h"
#include "uTASK_Factory.h"
#include "uTASK_Forms.h"
#include "uTASK_Menager_pp.h"

#include "UMultiFiltr.h"
#include "thbx_dic.h"
#include "thbx_titlebar.h"
#include "uHBXL_Vgrid.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_info.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TMARKET::TMARKET(QWidget* parent) : THBX_ClosingDialog(parent) {
    setObjectName(QStringLiteral("TMARKET"));
    resize(1000, 700);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    title_ = TASK_TitleBar(this, bar, QStringLiteral("Kartoteka marketów"), ini_key);
    root->addWidget(bar);
    MultiFiltr_grupa = new TMultiFiltr(this);
    MultiFiltr_grupa->setObjectName(QStringLiteral("MultiFiltr_grupa"));
    MultiFiltr_grupa->SetFCaption(QStringLiteral("Grupa"));
    root->addWidget(MultiFiltr_grupa);
    auto* listPanel = new QWidget(this);
    root->addWidget(listPanel, 1);
    Panel_get = new QWidget(this);
    Panel_get->setObjectName(QStringLiteral("Panel_get"));
    auto* gl = new QHBoxLayout(Panel_get);
    gl->addWidget(new QLabel(QStringLiteral("Wybierz market"), Panel_get));
    gl->addStretch(1);
    Button_get_ok = TASK_Button(Panel_get, "Button_get_ok", QStringLiteral("OK"));
    Button_get_anuluj = TASK_Button(Panel_get, "Button_get_anuluj", QStringLiteral("Anuluj"));
    gl->addWidget(Button_get_ok);
    gl->addWidget(Button_get_anuluj);
    Panel_get->hide();
    root->addWidget(Panel_get);

    // The columns are described before TASK_ViewSetup receives MDO, and the options and handlers
    // are set before makeView builds the list from them.
    MDO.Q_table = QStringLiteral("markets");
    MDO.Q_alias = QStringLiteral("M");
    MDO.DefaultSortField = QStringLiteral("name desc");
    MDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QString(), 40);
    MDO.AddString(QStringLiteral("name"), QStringLiteral("Nazwa"), QStringLiteral("SLPX"), 340, 0,
                  0);
    MDO.AddString(QStringLiteral("grupa"), QStringLiteral("Grupa"), QStringLiteral("SLPX"), 160, 0,
                  0);
    TASK_ViewSetup(DV, listPanel, MDO, ini_key);
    DV.cfg.show_button_clone = true;
    DV.cfg.show_button_popup = false;
    DV.cfg.show_button_print = false;
    DV.cfg.use_column_m = false;
    DV.OnActionEvent = [this](int a) { dv_action(a); };
    // Keeps the side grid in step with the selected row.
    DV.OnDSAfterScroll = [this](TpFIBDataSet&) { SideGrid(); };
    DV.makeView();

    MultiFiltr_grupa->OnB1Click = [this](TMultiFiltr* f) {
        TASK_PickFilter(f, 10, [this] { ds1_getData(0); });
    };
    MultiFiltr_grupa->OnB2Click = [this](TMultiFiltr*) { ds1_getData(0); };
    connect(Button_get_ok, &QPushButton::clicked, this, [this] { PickOK(); });
    connect(Button_get_anuluj, &QPushButton::clicked, this, [this] {
        // Tag tells the caller how the window ended: 0 here, 10 after a pick in PickOK.
        Tag = 0;
        reject();
    });
}

void TMARKET::BuildForm() {
    // Reads is_login at this moment, so a later change of it does not reach the buttons until
    // BuildForm runs again.
    DV.login_change(is_login, is_login, is_login, true);
}

void TMARKET::SetSelect() {
    DV.cfg.mode_select = true;
    Panel_get->show();
}

int TMARKET::Rows() const {
    // Zero as well while the view does not exist.
    return DV.DSA.View(1) ? DV.DSA.View(1)->rowCount() : 0;
}

bool TMARKET::ds1_getData(int32_t find_id) {
    // The condition on id leaves out record 0 and also gives the query a where clause, so the
    // group filter can be added with a plain "and".
    QString sql = QStringLiteral("select M.*, s1.fraza as grupa from MARKETS M left join zq_dict "
                                 "S1 on s1.id = M.id_g where M.id<>0");
    TFIBStatement::TNamedValues v;
    if (MultiFiltr_grupa->filtr_on()) {
        sql += QStringLiteral(" and M.id_g=:g_id");
        // Bound only together with its condition, so the values always match the parameters in the
        // text.
        v.emplace_back(QStringLiteral("g_id"), MultiFiltr_grupa->idd);
    }
    const bool ok = DV.Reload(sql, v);
    // Done after the reload, since the record to find, such as a newly added market, may not have
    // been in the old list. With 0 no record is searched for.
    if (find_id != 0)
        DV.LocateId(find_id);
    // Called directly as well, so the side grid is refreshed even when the reload causes no scroll
    // event, as with an empty result.
    SideGrid();
    return ok;
}

void TMARKET::SideGrid() {
    TASK_SideGrid(DV.vgrid, DV.DSA, 120, 150, [](TMesInfoSideGrid& g, const TMesInfoDSA& in) {
        g.Add(QStringLiteral("market"), in.FBN(1, QStringLiteral("NAME")), true);
        for (int n = 1; n <= TMARKET_EDIT::kComponents; ++n) {
            // Builds the field prefix: for n = 1 the name is read from K1NAME and the numbers from
            // K1START, K1A and K1P. A component without a name is skipped, so gaps between the
            // used ones do no harm.
            const QString k = QStringLiteral("K%1").arg(n);
            const QString name = in.FBN(1, k + QStringLiteral("NAME"));
            if (name.isEmpty())
                continue;
            g.Add(QStringLiteral("Komponent"), name, false);
            g.Add(QStringLiteral("  ilość"),
                  QString::number(in.FBNI(1, k + QStringLiteral("START"))), false);
            g.Add(QStringLiteral("  alarm"), QString::number(in.FBNI(1, k + QStringLiteral("A"))),
                  false);
            g.Add(QStringLiteral("  na cykl"), QString::number(in.FBNI(1, k + QStringLiteral("P"))),
                  false);
            g.AddSeparator();
        }
    });
}

bool TMARKET::PickOK() {
    // With no record selected the window stays open and the earlier result is kept.
    if (DV.DSA.NoVisibleRecord(1))
        return false;
    // The result is copied before accept, so the caller can read it without touching the list
    // again.
    ret_id = DV.DSA.ID(1);
    ret_name = DV.DSA.FBN(1, QStringLiteral("NAME"));
    Tag = 10;
    accept();
    return true;
}

void TMARKET::dv_action(int action) {
    switch (action) {
    case 0:
    case 10:
        ds1_getData(0);
        break;
    case 1:
    case 2:
    case 3: {
        // Tested here too, so the editor does not depend on the state of the buttons alone.
        if (!is_login)
            return;
        // Action 1 is the one that works on an empty list, and then passes id 0; actions 2 and 3
        // need a selected record.
        if (action != 1 && DV.DSA.NoVisibleRecord(1))
            return;
        TMARKET_EDIT e;
        e.idd = DV.DSA.NoVisibleRecord(1) ? 0 : DV.DSA.ID(1);
        // Actions 1, 2 and 3 become editor modes 0, 1 and 2.
        e.mode = action - 1;
        e.BuildForm();
        TaskFactory.Modal(&e);
        // A non-zero idd_out names the record to show, so the list is reloaded and placed on it.
        // With 0 the list stays untouched.
        if (e.idd_out != 0)
            ds1_getData(e.idd_out);
        break;
    }
    case 5:
        // The right is tested first, so without it the deletion is not even started. The list is
        // reloaded only when the deletion reports success.
        if (is_login && DV.DSA.RecordDelete(1, QStringLiteral("NAME")))
            ds1_getData(0);
        break;
    case 13:
        PickOK();
        break;
    default:
        break;
    }
}

void TMARKET::showEvent(QShowEvent* e) {
    THBX_ClosingDialog::showEvent(e);
    // The first load waits for the window to be shown and reads get_find when it runs, so the
    // caller can still set it after construction.
    TASK_FirstShow(title_, first_, [this] { ds1_getData(get_find); });
}

void TMARKET::ClosingWork() {
    TASK_Close(title_, DV);
}
