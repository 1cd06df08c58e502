/*
 * Shows the catalogue of stored documents as a list with a group filter, from which documents are
 * added, edited, deleted, opened or picked. The constructor builds the panels, describes the
 * columns in TDO and ties them to the grid DV; the rows are loaded at the first show. Grid actions
 * arrive in dv_action, and reloads go through ds1_getData, which builds the SQL from the current
 * filter. Show and Pick run the window modally, and Pick switches it to selection beforehand and
 * returns the chosen id or 0.
 */
#include "uMES_Files_Form.h"

#include "UMultiFiltr.h"
#include "thbx_dic.h"
#include "thbx_titlebar.h"
#include "thbx_usr.h"
#include "uHBXC_dataView.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_DIC_Forms.h"
#include "uHBX_Lang.h"
#include "uMES_Files.h"
#include "uMES_Files_Edit.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kGroupDictionary = 9;
// The list reads every column but the content: the bytes are read only to open a document.
const QString kSelect = QStringLiteral("select F.id, F.name, F.note, F.id_g, F.fsize, "
                                       "F.org_f_name, F.mode, s1.fraza as grupa \n"
                                       "from files F\n"
                                       "left join zq_dict S1 on s1.id = F.id_g \n");

QFrame* Panel(QWidget* parent, const char* name) {
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    return p;
}

} // namespace

TFiles_Form::TFiles_Form(QWidget* parent, TpFIBDatabase* db) : QDialog(parent) {
    setObjectName(QStringLiteral("TFiles_Form"));
    resize(1100, 640);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    Panel_titlebar = Panel(this, "Panel_titlebar");
    Panel_titlebar->setFixedHeight(THBX_TitleBar::kHeight);
    Panel_filtry = Panel(this, "Panel_filtry");
    Panel_filtry->setFixedHeight(40);
    Panel_dv = Panel(this, "Panel_dv");
    Panel_get = Panel(this, "Panel_get");
    Panel_get->setFixedHeight(48);
    lay->addWidget(Panel_titlebar);
    lay->addWidget(Panel_filtry);
    // Only the grid stretches; the other three panels have fixed heights, so resizing the window
    // changes the list alone.
    lay->addWidget(Panel_dv, 1);
    lay->addWidget(Panel_get);

    MultiFiltr_grupa = new TMultiFiltr(Panel_filtry);
    MultiFiltr_grupa->setObjectName(QStringLiteral("MultiFiltr_grupa"));
    MultiFiltr_grupa->SetFCaption(QStringLiteral("Grupa"));
    MultiFiltr_grupa->move(8, 6);
    MultiFiltr_grupa->OnB1Click = [this](TMultiFiltr*) { GroupPick(); };
    MultiFiltr_grupa->OnB2Click = [this](TMultiFiltr*) { GroupClear(); };
    XiButton1 = new QPushButton(slang(738), Panel_filtry);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setGeometry(MultiFiltr_grupa->x() + MultiFiltr_grupa->width() + 12, 6, 140, 28);
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });

    Label1 = new QLabel(slang(747), Panel_get);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 12, 300, 24);
    XiButton2 = new QPushButton(slang(3), Panel_get);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    XiButton3 = new QPushButton(slang(4), Panel_get);
    XiButton3->setObjectName(QStringLiteral("XiButton3"));
    auto* getLay = new QHBoxLayout(Panel_get);
    getLay->addWidget(Label1);
    getLay->addStretch(1);
    getLay->addWidget(XiButton2);
    getLay->addWidget(XiButton3);
    connect(XiButton2, &QPushButton::clicked, this, [this] { XiButton2Click(); });
    connect(XiButton3, &QPushButton::clicked, this, [this] { XiButton3Click(); });
    // The selection panel stays hidden in the plain catalogue; SetGetMode shows it.
    Panel_get->hide();

    title_bar = new THBX_TitleBar(this, Panel_titlebar, slang(735), ini_key);
    title_bar->use_tray = false;
    title_bar->use_menu = false;
    title_bar->Make();

    // The field names given here are the column names of kSelect; GRUPA is the alias of the joined
    // dictionary phrase.
    TDO = std::make_unique<THBXC_DataObject>();
    TDO->Q_table = QStringLiteral("files");
    TDO->Q_alias = QStringLiteral("T");
    TDO->DefaultSortField = QStringLiteral("name desc");
    TDO->AddInteger(QStringLiteral("ID"), QStringLiteral("id"), QString(), 40);
    TDO->AddString(QStringLiteral("GRUPA"), QStringLiteral("Grupa^L642"), QStringLiteral("SLPX"),
                   140, 0, 0);
    TDO->AddString(QStringLiteral("NAME"), QStringLiteral("Nazwa^L508"), QStringLiteral("SLFPX"),
                   300, 140, 500);
    TDO->AddString(QStringLiteral("NOTE"), QStringLiteral("Opis^L514"), QStringLiteral("SLFPX"),
                   300, 140, 500);
    TDO->AddString(QStringLiteral("ORG_F_NAME"), QStringLiteral("Org. nazwa pliku^L736"),
                   QStringLiteral("SLFPX"), 400, 140, 500);
    TDO->AddInteger(QStringLiteral("FSIZE"), QStringLiteral("Rozmiar^L746"), QString(), 100);

    DV = std::make_unique<THBXC_DataView>();
    // A given database wins over the program's own. The edit window later receives this same
    // pointer, so the list and the edits work on one database.
    DV->DSA.DB = db ? db : (HBX.DB ? HBX.DB->BaseDataBase : nullptr);
    DV->cfg.base_panel = Panel_dv;
    // DV gets a bare pointer, so TDO must stay alive as long as the grid uses it.
    DV->cfg.DataO = TDO.get();
    DV->cfg.ini_section = ini_key;
    DV->cfg.use_scroll_timer_action = false;
    DV->cfg.show_button_clone = false;
    DV->cfg.show_button_popup = false;
    DV->cfg.show_button_print = false;
    DV->cfg.button_print_caption = QStringLiteral("Drukuj");
    DV->cfg.button_print_width = 100;
    DV->cfg.show_button_barcode = false;
    DV->cfg.use_column_m = false;
    DV->cfg.useVGrid = false;
    DV->cfg.mode_select = false;
    // The handler and the settings above are in place before makeView builds the grid.
    DV->OnActionEvent = [this](int a) { dv_action(a); };
    DV->makeView();
    if (HBX.LANG)
        HBX.LANG->FormCaptions(this);
}

TFiles_Form::~TFiles_Form() = default;

// Must be called before the window is shown, as Pick does. Clearing f_id makes a window closed
// without a choice return 0.
void TFiles_Form::SetGetMode() {
    Panel_get->show();
    DV->cfg.mode_select = true;
    f_id = 0;
}

void TFiles_Form::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!first_)
        FirstActive();
}

void TFiles_Form::FirstActive() {
    first_ = true;
    title_bar->AfterActive();
    DV->login_changeEx(is_login, true);
    // A get_find other than 0 names the row to select after the first load.
    ds1_getData(true, get_find);
}

// The buttons, Escape and the window's close button all end here, since QDialog's reject calls
// done. The flag lets the settings be saved once, before the dialog closes, even if done is called
// again.
void TFiles_Form::done(int r) {
    if (!closed_) {
        closed_ = true;
        title_bar->BeforeClose();
        DV->SaveIni();
    }
    QDialog::done(r);
}

void TFiles_Form::ds1_getData(bool scroll_after, int32_t find_id) {
    QString sql = kSelect;
    TFIBStatement::TNamedValues params;
    // In this mode the list holds the one record DV asks for, and the group filter is left out.
    if (DV->id_1r_mode) {
        sql += QStringLiteral("where F.id= :id1");
        params.emplace_back(QStringLiteral("id1"), DV->id_1r);
    } else {
        // This condition leaves out id 0, which stands for "no document" elsewhere, and lets the
        // filter be appended with "and": for group 7 the text ends in "F.id<>0 and F.id_g=:g_id",
        // with g_id bound to 7.
        sql += QStringLiteral("where F.id<>0");
        if (MultiFiltr_grupa->filtr_on()) {
            sql += QStringLiteral(" and F.id_g=:g_id");
            params.emplace_back(QStringLiteral("g_id"), MultiFiltr_grupa->idd);
        }
    }
    if (!DV->Reload(sql, params))
        qWarning("document list not read: %s", qPrintable(DV->DSA.A[1].DS->LastError().text));
    Q_UNUSED(scroll_after);
    // Runs after the reload, because the row has to be looked up in the new data.
    if (find_id != 0)
        DV->DSA.LocateId(1, find_id);
}

int TFiles_Form::Count() const {
    // Without a view the count is 0.
    return DV->DSA.View(1) ? DV->DSA.View(1)->rowCount() : 0;
}

void TFiles_Form::dv_action(int nr) {
    switch (nr) {
    case 1:
    case 2: {
        TFiles_form_Edit ed(this, DV->DSA.DB);
        ed.idd = DV->DSA.ID(1);
        // Action 1 adds (mode 0) and action 2 edits (mode 1). Adding receives the current row's id
        // as well, but the edit window does not use it in that mode.
        ed.mode = nr == 1 ? 0 : 1;
        // An edit without a current row ends before the window opens.
        if (nr == 2 && ed.idd == 0)
            return;
        mes_files.Modal(&ed);
        // Nothing was written, so the list and its current row stay as they are.
        if (ed.idd_out == 0)
            return;
        // Selects the added or edited row again after the reload.
        ds1_getData(false, ed.idd_out);
        break;
    }
    case 5:
        if (DV->DSA.RecordDelete(1, QStringLiteral("NAME")))
            ds1_getData(true, 0);
        break;
    case 0:
    case 10: // "Odśwież"
        ds1_getData(true, 0);
        break;
    default:
        break;
    }
}

void TFiles_Form::GroupPick() {
    if (HBX.DIC)
        THBX_DIC_Bind::ToMultiFiltr(*HBX.DIC, kGroupDictionary, MultiFiltr_grupa);
    // The list is reloaded whatever the pick brought, even if the filter did not change.
    ds1_getData(false, 0);
}

void TFiles_Form::GroupClear() {
    MultiFiltr_grupa->reset_filtr();
    ds1_getData(false, 0);
}

void TFiles_Form::XiButton1Click() {
    const int32_t id = DV->DSA.ID(1);
    if (id != 0)
        mes_files.OpenFile(id);
}

void TFiles_Form::XiButton2Click() {
    Tag = 10;
    // The choice is copied out of the grid before the window closes; Pick reads it from these
    // members afterwards.
    f_id = DV->DSA.ID(1);
    f_name = DV->DSA.FBN(1, QStringLiteral("NAME"));
    done(10);
}

void TFiles_Form::XiButton3Click() {
    Tag = 0;
    f_id = 0;
    done(0);
}

void TFiles_Form::Show(bool login, QWidget* parent) {
    TFiles_Form f(parent);
    // Has to be set before Modal, because the first show passes it on to the grid.
    f.is_login = login;
    mes_files.Modal(&f);
}

void TFiles_Form::Kartoteka(QWidget* parent) {
    // Without a user object, or when the login call returns false, the catalogue does not open.
    if (!HBX.USR || !HBX.USR->logowanie_z_timerem())
        return;
    // Show returns only when the window has been closed, so the restart below comes after the
    // user's work in the catalogue. The "setorder" result becomes is_login.
    Show(HBX.USR->PTU(QStringLiteral("setorder"), false), parent);
    HBX.USR->logowanie_z_timerem_restart();
}

int32_t TFiles_Form::Pick(QString* name, QWidget* parent) {
    TFiles_Form f(parent);
    f.SetGetMode();
    mes_files.Modal(&f);
    // The name is emptied when nothing was picked, so the caller never keeps an old name beside id
    // 0.
    if (name)
        *name = f.f_id != 0 ? f.f_name : QString();
    return f.f_id;
}
