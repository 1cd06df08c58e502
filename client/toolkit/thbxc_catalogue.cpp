/*
 * Builds the window shared by the catalogue lists and turns each filter change, mark, edit or
 * delete into a fresh load of the list. The constructor lays out the widgets and stores the view's
 * settings; a subclass then fills TDO with its columns, calls MakeList, adds its pages and side
 * buttons, and calls Finish. From then on dv_action receives the list's action codes, and
 * ds1_getData rebuilds the whole query from the current state of the chips and checkbox. The
 * editor reports back through idd_out alone, which decides whether the list is reloaded.
 */
#include "thbxc_catalogue.h"

#include "thbxc_catalogueedit.h"

#include "UMultiFiltr.h"
#include "platform/inifile.h"
#include "thbx_dic.h"
#include "thbx_titlebar.h"
#include "thbx_usr.h"
#include "thbxc_dataviewphoto.h"
#include "uHBXC_FRX.h"
#include "uHBXC_export.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_TCP_klient.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kCmdCsvTrigger = 110;

// Null while HBX.CFG is not set; Finish then opens page 0 and ClosingWork skips saving the page.
TCustomIniFile* LocalIni() {
    return HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr;
}

// Without HBX.USR the answer is false, so Button_import stays disabled.
bool Administrator() {
    return HBX.USR && HBX.USR->CU.zalogowany && HBX.USR->CU.profil == 0;
}

TMultiFiltr* Chip(QWidget* parent, const char* name, const QString& caption) {
    auto* chip = new TMultiFiltr(parent);
    chip->setObjectName(QLatin1String(name));
    chip->SetFCaption(caption);
    return chip;
}

} // namespace

THBXC_Catalogue::THBXC_Catalogue(const TFrame& frame, QWidget* parent)
    : THBX_ClosingDialog(parent), ini_key(frame.ini_key), index_dict_(frame.index_dict) {
    setObjectName(QLatin1String(frame.name));
    resize(frame.width, frame.height);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    title_ = TitleBar(this, bar, frame.title, ini_key);
    root->addWidget(bar);

    // Captures this only, so the copies kept by the chips and the combo stay valid after the
    // constructor returns.
    const auto reload = [this] { ds1_getData(true, 0); };
    auto* filters = new QHBoxLayout;
    MultiFiltr_grupa = Chip(this, "MultiFiltr_grupa", slang(642));
    filters->addWidget(MultiFiltr_grupa, 1);
    if (!frame.index_caption.isEmpty()) {
        MultiFiltr_index = Chip(this, "MultiFiltr_index", frame.index_caption);
        filters->addWidget(MultiFiltr_index, 1);
    } else {
        // The stretch takes the keyword chip's share of the row, so the group chip has the same
        // width with or without it.
        filters->addStretch(1);
    }
    if (!frame.combo_items.isEmpty()) {
        filter_combo_ = new QComboBox(this);
        filter_combo_->setObjectName(QLatin1String(frame.combo_name));
        filter_combo_->addItems(frame.combo_items);
        filter_combo_->setCurrentIndex(0);
        filters->addWidget(filter_combo_);
        // Connected only after the first entry is selected: a load started here would call
        // ListSelect, which is still pure virtual while this constructor runs.
        connect(filter_combo_, &QComboBox::currentIndexChanged, this, reload);
    }
    Button_import = Button(this, "Button_import", QStringLiteral("IMPORT"));
    filters->addWidget(Button_import);
    root->addLayout(filters);

    list_panel_ = new QWidget(this);
    list_panel_->setObjectName(QStringLiteral("listPanel"));
    root->addWidget(list_panel_, 1);

    auto* details = new QHBoxLayout;
    pgc2 = new QTabWidget(this);
    pgc2->setObjectName(QStringLiteral("pgc2"));
    // The pages keep a fixed height, so extra window height goes to the list, which has the
    // stretch.
    pgc2->setFixedHeight(frame.pages_height);
    details->addWidget(pgc2, 1);
    side_ = new QVBoxLayout;
    details->addLayout(side_);
    root->addLayout(details);

    Panel_get = new QWidget(this);
    Panel_get->setObjectName(QStringLiteral("Panel_get"));
    auto* gl = new QHBoxLayout(Panel_get);
    if (!frame.pick_caption.isEmpty())
        gl->addWidget(new QLabel(frame.pick_caption, Panel_get));
    Button_get_ok = Button(Panel_get, "Button_get_ok", QStringLiteral("OK"));
    Button_get_anuluj = Button(Panel_get, "Button_get_anuluj", QStringLiteral("Anuluj"));
    gl->addStretch(1);
    gl->addWidget(Button_get_ok);
    gl->addWidget(Button_get_anuluj);
    Panel_get->hide();
    root->addWidget(Panel_get);

    // This only stores settings. The view itself is made in MakeList, so a subclass can still
    // change DV.cfg and add columns to TDO before that.
    ViewSetup(DV, list_panel_, TDO, ini_key);
    DV.cfg.show_button_clone = true;
    DV.cfg.show_button_print = true;
    DV.cfg.show_button_popup = false;
    DV.cfg.use_column_m = true;
    DV.cfg.use_scroll_timer_action = true;

    // Copied out of frame because the handler outlives the constructor, while frame may be a
    // temporary of the caller.
    const int group_dict = frame.group_dict;
    MultiFiltr_grupa->OnB1Click = [group_dict, reload](TMultiFiltr* f) {
        PickFilter(f, group_dict, reload);
    };
    MultiFiltr_grupa->OnB2Click = [reload](TMultiFiltr*) { reload(); };
    connect(Button_import, &QPushButton::clicked, this, [this] { Import(); });
    connect(Button_get_ok, &QPushButton::clicked, this, [this] { Choose(); });
    // Tag tells the caller how the picker ended: 0 from here, 10 from Choose.
    connect(Button_get_anuluj, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

THBXC_Catalogue::~THBXC_Catalogue() = default;

QPushButton* THBXC_Catalogue::Button(QWidget* parent, const char* name, const QString& caption,
                                     int minHeight) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(minHeight);
    return b;
}

// The flags are set before Make, so the bar is built with them already in place.
THBX_TitleBar* THBXC_Catalogue::TitleBar(QWidget* form, QWidget* bar, const QString& title,
                                         const QString& ini_key) {
    auto* t = new THBX_TitleBar(form, bar, title, ini_key);
    t->use_tray = false;
    t->use_menu = false;
    t->Make();
    return t;
}

// The view keeps a pointer to model, so model must outlive it. In this class TDO is declared
// before DV and is therefore destroyed after it.
void THBXC_Catalogue::ViewSetup(THBXC_DataView& view, QWidget* panel, THBXC_DataObject& model,
                                const QString& ini_section) {
    view.DSA.DB = HBX.DB ? HBX.DB->BaseDataBase : nullptr;
    view.cfg.base_panel = panel;
    view.cfg.DataO = &model;
    view.cfg.ini_section = ini_section;
    view.cfg.useVGrid = true;
    view.cfg.show_button_barcode = false;
}

void THBXC_Catalogue::FirstShow(THBX_TitleBar* title, bool& first,
                                const std::function<void()>& load) {
    if (!first)
        return;
    // Cleared before the work starts, so a second show event arriving while load runs cannot start
    // another load.
    first = false;
    if (title)
        title->AfterActive();
    load();
}

void THBXC_Catalogue::Close(THBX_TitleBar* title, THBXC_DataView& view) {
    if (title)
        title->BeforeClose();
    view.SaveIni();
}

// The reload runs even when nothing was picked or HBX.DIC is null; the list is then read again
// with the chip's old filter.
void THBXC_Catalogue::PickFilter(TMultiFiltr* chip, int dict, const std::function<void()>& reload) {
    if (HBX.DIC) {
        const THBX_DicPick p = HBX.DIC->Pick(dict);
        if (p.id != 0)
            chip->set_filtr(p.fraza, p.id);
    }
    reload();
}

// The handlers are assigned before makeView, so they are in place for whatever the view reports
// while it is built. RowChanged follows the scroll event, DetailPage the scroll timer, which keeps
// heavier detail loads out of the former.
void THBXC_Catalogue::MakeList() {
    DV.OnActionEvent = [this](int a) { dv_action(a); };
    DV.OnDSAfterScroll = [this](TpFIBDataSet&) { RowChanged(); };
    DV.OnDSAAfterScrollTimer = [this] { DetailPage(); };
    DV.makeView();
}

// Call it after the last AddPage and AddSideButton: a saved index without a page is ignored by the
// tab widget, and a button added later would land below the stretch. The signal is connected after
// the page is restored, so restoring does not run DetailPage.
void THBXC_Catalogue::Finish() {
    side_->addStretch(1);
    TCustomIniFile* ini = LocalIni();
    pgc2->setCurrentIndex(ini ? ini->ReadInteger(ini_key, QStringLiteral("pgc2"), 0) : 0);
    connect(pgc2, &QTabWidget::currentChanged, this, [this] { DetailPage(); });
}

// Needs a frame with an index_caption, since MultiFiltr_index is used without a null test. IndexC
// must be filled completely before Fire.
void THBXC_Catalogue::SetupIndex(QWidget* page, const QString& table, const QString& dicField,
                                 const QString& caption) {
    IndexC.i_table = table;
    IndexC.i_table_field = QStringLiteral("idt");
    IndexC.i_table_field_dic = dicField;
    IndexC.i_table_dic = index_dict_;
    IndexC.i_table_caption = caption;
    IndexC.i_edit_caption = slang(550);
    IndexC.panel_baza = page;
    IndexC.multifiltr = MultiFiltr_index;
    IndexC.db = DV.DSA.DB;
    IndexC.OnFilter = [this] { ds1_getData(true, 0); };
    IndexC.Fire();
    // The chip picks a keyword straight from the dictionary, as the group chip does.
    const auto reload = [this] { ds1_getData(true, 0); };
    const int dict = index_dict_;
    // Assigned after Fire, so these handlers replace any set on the chip before.
    MultiFiltr_index->OnB1Click = [dict, reload](TMultiFiltr* f) { PickFilter(f, dict, reload); };
    MultiFiltr_index->OnB2Click = [reload](TMultiFiltr*) { reload(); };
}

QWidget* THBXC_Catalogue::AddPage(const QString& caption) {
    auto* page = new QWidget(pgc2);
    pgc2->addTab(page, caption);
    return page;
}

QPlainTextEdit* THBXC_Catalogue::AddNotePage(const QString& caption, const char* memo_name) {
    QWidget* page = AddPage(caption);
    auto* l = new QVBoxLayout(page);
    auto* memo = new QPlainTextEdit(page);
    memo->setObjectName(QLatin1String(memo_name));
    memo->setReadOnly(true);
    l->addWidget(memo);
    return memo;
}

// Both photo views work on the list's own DSA and so follow its current row; they have no query of
// their own. Foto1 and Foto2 stay null in a catalogue that never calls this, which BuildForm
// allows for.
void THBXC_Catalogue::AddPhotoPage(const QString& caption, const QString& table, QSize box,
                                   QWidget* extra) {
    QWidget* page = AddPage(caption);
    auto* l = new QHBoxLayout(page);
    auto* box1 = new QWidget(page);
    auto* box2 = new QWidget(page);
    box1->setFixedSize(box);
    box2->setFixedSize(box);
    l->addWidget(box1);
    l->addWidget(box2);
    if (extra)
        l->addWidget(extra, 0, Qt::AlignTop);
    l->addStretch(1);
    Foto1 = new THBXC_DataViewPhoto(box1);
    Foto2 = new THBXC_DataViewPhoto(box2);
    for (THBXC_DataViewPhoto* f : {Foto1, Foto2}) {
        f->DSA = &DV.DSA;
        f->foto_table = table;
        f->MakeView();
        // The id is read before the reload replaces the rows, and the list is put back on it
        // afterwards. Passing false and 0 keeps ds1_getData from calling RowChanged.
        f->OnAfterEdit = [this](THBXC_DataViewPhoto*) {
            const int32_t id = DV.DSA.ID(1);
            DV.DSA.LockId(1);
            ds1_getData(false, 0);
            DV.DSA.LocateId(1, id);
        };
    }
    Foto1->foto_field = QStringLiteral("foto1");
    Foto2->foto_field = QStringLiteral("foto2");
}

QPushButton* THBXC_Catalogue::AddSideButton(const char* name, const QString& caption) {
    QPushButton* b = Button(this, name, caption);
    side_->addWidget(b);
    return b;
}

// 0 stands for "no row"; EditRound relies on it to refuse a change or a copy when the list is
// empty.
int32_t THBXC_Catalogue::CurrentId() const {
    return DV.DSA.NoVisibleRecord(1) ? 0 : DV.DSA.ID(1);
}

// Call it after is_login is set, and again whenever is_login changes, because the rights are
// handed on here and not looked up later.
void THBXC_Catalogue::BuildForm() {
    DV.login_changeEx(is_login, true);
    if (Foto1 && Foto2) {
        Foto1->login_change_ex(is_login);
        Foto2->login_change_ex(is_login);
    }
    if (MultiFiltr_index)
        IndexC.login_change(is_login);
    // The import writes in bulk: administrators only, in picker mode too.
    Button_import->setEnabled(Administrator());
}

// t_id is cleared so that a choice left from an earlier use cannot pass for a new one.
void THBXC_Catalogue::SetGetMode() {
    Panel_get->show();
    DV.cfg.mode_select = true;
    t_id = 0;
    Button_import->setEnabled(Administrator());
}

int THBXC_Catalogue::Rows() const {
    return DV.DSA.View(1) ? DV.DSA.View(1)->rowCount() : 0;
}

// ListSelect must end in white space, because "where" is appended directly. With alias t, the mark
// checkbox on and the group chip on 7, the clause becomes "where t.id<>0 and t.M<>0 and
// t.id_g=:g_id" with g_id bound to 7. The condition t.id<>0 is there in every filtered load, so
// each later part can start with " and ", as ListFilter's text must too.
bool THBXC_Catalogue::ds1_getData(bool scroll_after, int32_t find_id) {
    const QString a = TDO.Q_alias;
    QString sql = ListSelect();
    TFIBStatement::TNamedValues v;
    // Single-record mode looks up id_1r alone and ignores the chips, the mark checkbox and
    // ListFilter.
    if (DV.id_1r_mode) {
        sql += QStringLiteral("where ") + a + QStringLiteral(".id= :id1");
        v.emplace_back(QStringLiteral("id1"), DV.id_1r);
    } else {
        sql += QStringLiteral("where ") + a + QStringLiteral(".id<>0");
        if (DV.fcheckbox_m && DV.fcheckbox_m->isChecked())
            sql += QStringLiteral(" and ") + a + QStringLiteral(".M<>0");
        if (MultiFiltr_index && MultiFiltr_index->filtr_on()) {
            // The parameter name passed to fSQL and the one bound on the next line must stay the
            // same.
            sql += QStringLiteral(" ") + IndexC.fSQL(a, QStringLiteral("indeks1"));
            v.emplace_back(QStringLiteral("indeks1"), MultiFiltr_index->idd);
        }
        if (MultiFiltr_grupa->filtr_on()) {
            sql += QStringLiteral(" and ") + a + QStringLiteral(".id_g=:g_id");
            v.emplace_back(QStringLiteral("g_id"), MultiFiltr_grupa->idd);
        }
        sql += ListFilter();
    }
    // The query text is complete by now, so BeforeLoad can no longer influence it.
    BeforeLoad();
    const bool ok = DV.Reload(sql, v);
    if (find_id != 0) {
        DV.SetSFID(find_id);
        DV.LocateId(find_id);
    }
    // A find_id forces RowChanged even when scroll_after is false, because the list may now stand
    // on another row.
    if (scroll_after || find_id != 0)
        RowChanged();
    return ok;
}

QString THBXC_Catalogue::PrintFooter() const {
    return masterCFG.stopka;
}

// A null pointer or a widget that is not a QDialog is not shown and gives 0.
int THBXC_Catalogue::ShowModal(QWidget* w) {
    auto* d = qobject_cast<QDialog*>(w);
    return d ? d->exec() : 0;
}

void THBXC_Catalogue::CsvTrigger() {
    if (csv_p1 != 0)
        MESTCP_klient.send_command(1, kCmdCsvTrigger, csv_p1, 0, 0, 0);
}

// Actions 1, 2 and 3 become modes 0, 1 and 2. For example, action 3 on row 42 opens the editor
// with mode 2 and idd 42; if it stores the copy as 57, the list is reloaded and placed on 57. Only
// a new record may start without a current row.
void THBXC_Catalogue::EditRound(int action) {
    if (!is_login)
        return;
    const int32_t source = CurrentId();
    if (action != 1 && source == 0)
        return;
    const int mode = action - 1;
    BeforeEdit(mode, source);
    const std::unique_ptr<THBXC_CatalogueEdit> e = NewEditor();
    e->idd = source;
    e->mode = mode;
    e->BuildForm();
    // The dialog's result is ignored; idd_out tells whether a row was written.
    ShowModal(e.get());
    if (e->idd_out != 0) {
        // A changed row keeps its place in the grid.
        if (mode == 1)
            DV.DSA.LockId(1);
        ds1_getData(mode != 1, e->idd_out);
        AfterEdit(mode, source, *e);
    }
    if (e->idd_out != 0 || csv_always)
        CsvTrigger();
}

// Any choice other than 0 or 1, such as a dismissed menu, does nothing.
void THBXC_Catalogue::PrintOrExport() {
    const int choice = DV.SimplePPEMPopup();
    if (choice == 0) {
        HBXC_SimplePrintList(DV.DSA, 1, TDO, print_header, PrintFooter());
    } else if (choice == 1) {
        TDO.CreateExport(HBXC_ExportSource(DV.DSA, 1));
    }
}

void THBXC_Catalogue::Choose() {
    if (!PickCurrent())
        return;
    // Set before accept, so code that runs on closing already sees the 10.
    Tag = 10;
    accept();
}

// An override should pass the codes it does not handle itself on to this method, or the list loses
// its reload, edit, delete and mark actions.
void THBXC_Catalogue::dv_action(int action) {
    switch (action) {
    case 0:
    case 10:
        ds1_getData(true, 0);
        break;
    case 1:
    case 2:
    case 3:
        EditRound(action);
        break;
    case 5: {
        if (!is_login)
            return;
        const bool deleted = DV.DSA.RecordDeleteProcedure(1, delete_procedure, delete_field);
        if (deleted)
            ds1_getData(true, 0);
        // With csv_always the command goes out even when the delete was refused or cancelled.
        if (deleted || csv_always)
            CsvTrigger();
        break;
    }
    case 6:
        PrintOrExport();
        break;
    // Clearing the marks needs a reload to show, so the current id is remembered first and located
    // again after it.
    case 8: {
        const int32_t id = DV.DSA.ID(1);
        DV.DSA.MarkerReset(1, QStringLiteral("M"));
        ds1_getData(false, 0);
        DV.DSA.LocateId(1, id);
        break;
    }
    // The reload has to stand between the two marker calls, which bracket it.
    case 9:
        DV.DSA.MarkerChange_before(1, QStringLiteral("M"));
        ds1_getData(false, 0);
        DV.DSA.MarkerChange_end(1);
        break;
    case 13:
        Choose();
        break;
    default:
        break;
    }
}

// get_find is read on the first showing only, so it must be set before the window is shown.
void THBXC_Catalogue::showEvent(QShowEvent* e) {
    THBX_ClosingDialog::showEvent(e);
    FirstShow(title_, first_, [this] { ds1_getData(true, get_find); });
}

// Writes the page under the same section and key that Finish reads. Without an ini file only that
// step is skipped; Close still runs.
void THBXC_Catalogue::ClosingWork() {
    if (TCustomIniFile* ini = LocalIni())
        ini->WriteInteger(ini_key, QStringLiteral("pgc2"), pgc2->currentIndex());
    Close(title_, DV);
}
