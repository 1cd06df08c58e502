/*
 * Edits one model's section of the master configuration in a dialog of pages. BuildForm needs nr
 * and mode set and must run before the other methods, as it makes the controls, the binding engine
 * sOB and both grids. Plain keys live in the engine's controls, while the status and category
 * grids are filled and written by code here. A change in a bound control runs Refresh, which
 * updates notes and diagram. OK checks the values, writes the grid keys into masterini and has the
 * engine save; Anuluj puts the starting configuration back after a failed save.
 */
#include "uMODEL_0_EDYTOR.h"

#include "QGridParams.h"
#include "thbx_htmlabel.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uK_defs.h"
#include "uK_tools_ui.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"
#include "uMES_Info_Graph.h"
#include "uMODEL_0_Keys.h"
#include "uk_wf.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>

namespace {

constexpr int kSrRows = kSRSlots;       // 25
constexpr int kKbRows = kKBSlotsLoaded; // 20
constexpr int kSrColCode = 6;

// Notes by page (1-based) and their slot in notes_.
enum TNote { kNoteSr = 0, kNoteKr, kNoteCzas, kNoteZl, kNoteOee, kNoteZl2, kNotePow, kNoteCount };
// Entry n is the page of TNote n, so enum and table must change together. Page 8 has two notes,
// kNoteZl before kNoteZl2, and Note tells them apart by this order.
constexpr int kNotePage[kNoteCount] = {5, 3, 2, 8, 1, 8, 9};

QString KeyName(const char* prefix, int i) {
    return QLatin1String(prefix) + QString::number(i);
}

QPushButton* Button(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(caption);
    return b;
}

} // namespace

TMODEL_0_EDYTOR::TMODEL_0_EDYTOR(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Edytor modelu"));
    setObjectName(QStringLiteral("TMODEL_0_EDYTOR"));
    resize(1280, 860);
}

TMODEL_0_EDYTOR::~TMODEL_0_EDYTOR() = default;

void TMODEL_0_EDYTOR::BuildForm() {
    // Taken before any edit, so that Anuluj can hand this very state to RestoreConfig.
    before_ = MES_CFG_Set.mastermap;
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    header_ = new THBX_HTMLabel(this);
    header_->setFixedHeight(44);
    top->addWidget(header_, 1);
    QPushButton* clip = Button(QStringLiteral("Ze schowka"), this);
    QPushButton* prof = Button(QStringLiteral("Domyślny profil"), this);
    QPushButton* help = Button(QStringLiteral("?"), this);
    top->addWidget(clip);
    top->addWidget(prof);
    top->addWidget(help);
    root->addLayout(top);
    connect(clip, &QPushButton::clicked, this, [this] { ZeSchowka(); });
    connect(prof, &QPushButton::clicked, this, [this] { DomyslnyProfil(); });
    connect(help, &QPushButton::clicked, this, [] { HBX.D->FHelpShow(58); });

    auto* mid = new QHBoxLayout;
    pageList = new QListWidget(this);
    pageList->setFixedWidth(250);
    pages = new QStackedWidget(this);
    mid->addWidget(pageList);
    mid->addWidget(pages, 1);
    gcfg = std::make_unique<TMES_Info_Graph>();
    gcfg->onlyModel = true;
    gcfg->loadModel(nr);
    Image_cfg = K_DiagramPicture(this);
    mid->addWidget(Image_cfg, 0, Qt::AlignTop);
    root->addLayout(mid, 1);

    const QStringList& captions = K_Model0Pages();
    // pageLayouts_ counts pages from 1, like the page numbers of the keys, while the stack counts
    // from 0: layout 5 belongs to stack page 4.
    for (int p = 1; p <= captions.size(); ++p) {
        auto* scroll = new QScrollArea(pages);
        auto* page = new QWidget;
        auto* lay = new QVBoxLayout(page);
        pageLayouts_[size_t(p)] = lay;
        scroll->setWidget(page);
        scroll->setWidgetResizable(true);
        pages->addWidget(scroll);
    }
    for (int n = 0; n < kNoteCount; ++n) {
        // The notes enter the layouts before any bound row, so they stand at the top of their
        // pages. Adding them to a layout also gives them their parent.
        auto* l = new THBX_HTMLabel;
        l->setObjectName(QStringLiteral("note%1").arg(n));
        l->hide();
        pageLayouts_[size_t(kNotePage[n])]->addWidget(l);
        notes_[size_t(n)] = l;
    }
    K_SetPageControl(pageList, pages, captions);

    sOB = std::make_unique<TSetsEditOB>();
    sOB->change_event = [this] { Refresh(); };
    sOB->section = Section();
    sOB->data_edit_typ = 1;
    // Appends the row for a key to that key's page and hands the engine its adapter. Rows thus
    // stand in the order in which they are made, and the page owns them.
    const TKControlMaker make = [this](const TModelKey& k) {
        QVBoxLayout* lay = pageLayouts_[size_t(k.page)];
        TKBoundRow* row = K_MakeRow(k, lay->parentWidget());
        lay->addWidget(row);
        return row->adapter;
    };
    const std::vector<TModelKey>& keys = K_Model0Keys();
    // This call and the two further down pass the ranges 1 to 35, 36 to 48 and 49 to 100, which
    // adjoin without gap or overlap.
    K_BindKeys(*sOB, keys, 1, 35, make);

    sgsr = new TQGridParams;
    sgsr->setObjectName(QStringLiteral("sgsr"));
    sgsr->setColumnCount(7);
    // Row 0 carries the headings as cells, so data rows run from 1 to 25 and slot i sits in row i
    // + 1.
    sgsr->setRowCount(kSrRows + 1);
    K_SetSRGrid(sgsr);
    for (int c = 0; c < 7; ++c)
        sgsr->GP_CName(c, 0, sgsr->horizontalHeaderItem(c)->text(), true);
    for (int r = 1; r <= kSrRows; ++r) {
        sgsr->GP_CName(0, r, QString::number(r), false);
        sgsr->GP_CName(1, r, QString(), false);
        sgsr->GP_CName(2, r, QString(), false);
        sgsr->GP_CName(3, r, QString(), false);
        // Columns 4 and 5 come back as c in ButtonClicked below, where they choose between change
        // and remove.
        sgsr->ButtonCell(4, r, QStringLiteral("zmień"));
        sgsr->ButtonCell(5, r, QStringLiteral("x"));
        sgsr->GP_CBListToCell(kSrColCode, r, 1, 0);
    }
    sgsr->setColumnWidth(0, 30);
    sgsr->setColumnWidth(1, 40);
    sgsr->setColumnWidth(2, 200);
    sgsr->setColumnWidth(4, 50);
    sgsr->setColumnWidth(5, 32);
    // As wide as its columns: the grid and the button under it stay within the page.
    int srWidth = 2 * sgsr->frameWidth();
    for (int c = 0; c < sgsr->columnCount(); ++c)
        srWidth += sgsr->columnWidth(c);
    // isHidden reports an explicit hide even while the form is off screen, when isVisible is false
    // for every child.
    if (!sgsr->verticalHeader()->isHidden())
        srWidth += sgsr->verticalHeader()->sizeHint().width();
    sgsr->setFixedWidth(srWidth);
    sgsr->GP_SetHeight();
    connect(sgsr, &TQGridParams::ButtonClicked, this, [this](int c, int r) {
        if (c == 4)
            SrZmien(r);
        else if (c == 5)
            SrUsun(r);
    });
    connect(sgsr, &TQGridParams::ComboChanged, this,
            [this](int, int r, int index) { SrKod(r, index); });
    K_BindKeys(*sOB, keys, 36, 48, make);

    sgbraki = new TQGridParams;
    sgbraki->setObjectName(QStringLiteral("sgbraki"));
    sgbraki->setColumnCount(5);
    sgbraki->setRowCount(kKbRows + 1);
    // Cleared here because K_SetKBGrid sets only the headings, unlike K_SetSRGrid, which clears
    // its grid itself.
    sgbraki->GP_ClearGrid();
    K_SetKBGrid(sgbraki);
    for (int c = 0; c < 5; ++c)
        sgbraki->GP_CName(c, 0, sgbraki->horizontalHeaderItem(c)->text(), true);
    for (int r = 1; r <= kKbRows; ++r) {
        sgbraki->GP_CName(0, r, QString::number(r), false);
        sgbraki->GP_CName(1, r, QString(), false);
        sgbraki->GP_CName(2, r, QString(), false);
        sgbraki->ButtonCell(3, r, QStringLiteral("zmień"));
        sgbraki->ButtonCell(4, r, QStringLiteral("x"));
    }
    sgbraki->setColumnWidth(0, 30);
    sgbraki->setColumnWidth(1, 40);
    sgbraki->setColumnWidth(2, 250);
    sgbraki->setColumnWidth(3, 50);
    sgbraki->setColumnWidth(4, 32);
    sgbraki->GP_SetHeight();
    connect(sgbraki, &TQGridParams::ButtonClicked, this, [this](int c, int r) {
        if (c == 3)
            KbZmien(r);
        else if (c == 4)
            KbUsun(r);
    });
    K_BindKeys(*sOB, keys, 49, 100, make);

    // The grids and the buttons that belong to their pages.
    QVBoxLayout* p5 = pageLayouts_[5];
    p5->addWidget(sgsr);
    QPushButton* defs = Button(QStringLiteral("Edytor definicji"), this);
    connect(defs, &QPushButton::clicked, this, [] { TK_WF.Status_R_definicje(); });
    p5->addWidget(defs);
    QVBoxLayout* p7 = pageLayouts_[7];
    QPushButton* kbId = Button(QStringLiteral("ID"), this);
    connect(kbId, &QPushButton::clicked, this, [this] { KategoriaID(); });
    // Index 3 lies behind caption, spin and measure and ahead of the row's stretch. The cast holds
    // because TKBoundRow lays itself out in a QHBoxLayout.
    if (auto* row = findChild<TKBoundRow*>(QStringLiteral("brakonr")))
        static_cast<QHBoxLayout*>(row->layout())->insertWidget(3, kbId); // after the spin
    else
        p7->addWidget(kbId);
    p7->addWidget(sgbraki);
    // The pages' mini-help, each beside the part of its page it explains.
    struct THelp {
        int nr;
        const char* key;
    };
    static constexpr THelp kHelps[] = {
        {50, "fton"},   {51, "oeep"},  {43, "timemode"}, {44, "mpmode"},
        {45, "pwyd"},   {46, "kodis"}, {40, "stmode"},   {41, "pt1"},
        {42, "srpp"},   {52, "uuop"},  {53, "brakm"},    {47, "tumode"},
        {48, "tkmode"}, {49, "tkckr"}, {54, "evp_sat"},  {55, "an_mode"}};
    for (const THelp& h : kHelps) {
        auto* row = findChild<TKBoundRow*>(QLatin1String(h.key));
        if (!row)
            continue;
        auto* b = new QPushButton(QStringLiteral("?"), row);
        b->setObjectName(QStringLiteral("help%1").arg(h.nr));
        b->setFixedWidth(30);
        // A copy for the lambda to capture; inside this loop the name hides the dialog's own nr.
        const int nr = h.nr;
        connect(b, &QPushButton::clicked, this, [nr] { HBX.D->FHelpShow(nr); });
        // In front of the caption, which gives up the button's room: the controls stay in
        // line and a wide row grows no wider.
        auto* hl = static_cast<QHBoxLayout*>(row->layout());
        hl->insertWidget(0, b);
        // From a minimum of 260, a button of 30 and a spacing of 4 leave the caption 226, and the
        // three still add up to 260. The button's fixed width must be set before its width is read
        // here.
        row->caption->setMinimumWidth(
            std::max(0, row->caption->minimumWidth() - b->width() - hl->spacing()));
    }
    cycle_ = new QLabel;
    cycle_->setObjectName(QStringLiteral("cycle"));
    pageLayouts_[2]->addWidget(cycle_);
    // The stretches go in last and push the content of each page to the top. The loop takes
    // layouts 1 to 11 as made, so K_Model0Pages must return at least 11 captions.
    for (int p = 1; p <= 11; ++p)
        pageLayouts_[size_t(p)]->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    QPushButton* ok = Button(QStringLiteral("OK"), this);
    QPushButton* cancel = Button(QStringLiteral("Anuluj"), this);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    root->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, [this] { OK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Anuluj(); });

    // The change event runs Refresh, which writes to cycle_, the notes and the picture, so these
    // are made before the controls are configured. Loading comes after, because values need the
    // ranges and item lists in place.
    sOB->ConfigureObiects();
    header_->SetHTML(K_Model_header(nr, mode));
    Load(false);
}

// Column 1 is where the id is kept and SrId reads it back; name and base status are looked up for
// display. An id without a definition keeps its number with an empty name, so OK still writes it.
// An id of 0 blanks all three cells.
void TMODEL_0_EDYTOR::SetSrRow(int row, int32_t id) {
    QString name, base;
    if (id > 0) {
        for (const TDefRow& d : K_ReadDefs(MES_CFG_Set.masterini, TDefKind::Reason)) {
            if (d.id == id) {
                name = d.name;
                base = K_BaseStatusName(d.base);
                break;
            }
        }
    }
    sgsr->SetCell(1, row, id > 0 ? QString::number(id) : QString());
    sgsr->SetCell(2, row, name);
    sgsr->SetCell(3, row, base);
}

void TMODEL_0_EDYTOR::SetKbRow(int row, int32_t id) {
    QString name;
    if (id > 0) {
        for (const TDefRow& d : K_ReadDefs(MES_CFG_Set.masterini, TDefKind::Category)) {
            if (d.id == id) {
                name = d.name;
                break;
            }
        }
    }
    sgbraki->SetCell(1, row, id > 0 ? QString::number(id) : QString());
    sgbraki->SetCell(2, row, name);
}

void TMODEL_0_EDYTOR::Load(bool fromTemplate) {
    // A template is read from the engine's lini, section tmp; otherwise the values come from the
    // model's own section of masterini.
    const TMesIni& ini = fromTemplate ? sOB->lini : MES_CFG_Set.masterini;
    const QString sec = fromTemplate ? QStringLiteral("tmp") : Section();
    if (fromTemplate)
        sOB->SetObjectsFromLini();
    else
        sOB->SetObiectsFromMasterini();
    for (int i = 0; i < kSrRows; ++i) {
        const int32_t id = ini.ReadInteger(sec, KeyName("sri", i), 0);
        if (id <= 0)
            continue;
        SetSrRow(i + 1, id);
        int32_t code = ini.ReadInteger(sec, KeyName("srin", i), 0);
        if (code < 0 || code > 16)
            code = 0; // a code the list cannot show is no code
        // The stored code is the list index, one above the number in the item's text: 6 shows X_X_
        // with a 5.
        sgsr->GP_CBListToCell(kSrColCode, i + 1, 1, code);
    }
    for (int j = 0; j < kKbRows; ++j) {
        const int32_t id = ini.ReadInteger(sec, KeyName("kbid", j), 0);
        if (id >= 1)
            SetKbRow(j + 1, id);
    }
    // Called outright, since check boxes and text fields send no change when they are set from
    // code.
    Refresh();
}

double TMODEL_0_EDYTOR::KeyValue(const QString& key) const {
    return K_KeyValue(*sOB, key);
}

// Reads the controls and not the configuration, so the picture follows edits that are not stored.
// Fields not assigned here keep what gcfg already holds.
void TMODEL_0_EDYTOR::DrawDiagram() {
    // The cast to int drops decimals, so timett and krkx, which are kept as floats, go through
    // KeyValue directly.
    auto i = [this](const char* key) { return int(KeyValue(QLatin1String(key))); };
    auto u8 = [&](const char* key) { return uint8_t(i(key)); };
    auto b = [&](const char* key) { return i(key) != 0; };
    TCFGModel& m = gcfg->CFGM;
    m.tryb = 0;
    Tcfg_m_andon& a = m.andon;
    a.mode = u8("an_mode");
    a.use = a.mode > 0;
    a.use_logistic = b("an_l");
    a.use_u1 = b("an_u1");
    a.use_u2 = b("an_u2");
    a.pz1 = i("an_pz1");
    a.pz2 = i("an_pz2");
    m.uoperator_use = b("uuop");
    m.uur_use = b("uuur");
    m.usetup_use = b("uuset");
    Tcfg_m_Status& st = m.status;
    st.tryb = u8("stmode");
    st.pt1_mode = i("pt1");
    st.pt1_name = K_KeyText(*sOB, QStringLiteral("pt1n"));
    st.pt2_mode = i("pt2");
    st.pt2_name = K_KeyText(*sOB, QStringLiteral("pt2n"));
    st.pt_use = st.pt1_mode != 0 || st.pt2_mode != 0;
    Tcfg_m_time_mp& tm = m.Time_mp;
    tm.time_mode = u8("timemode");
    tm.time_tt = float(KeyValue(QStringLiteral("timett")));
    tm.mp_mode = u8("mpmode");
    tm.mp_time = i("mptime");
    tm.mp_krotnosc = i("mpk");
    tm.podstawa_wydajnosci = u8("pwyd");
    Tcfg_m_Cykl& c = m.cykl;
    c.operacja_mode = u8("opmode");
    c.operacja_cop = i("opcop");
    c.krotnosc_op_disable = b("kodis");
    c.krotnosc_mode = u8("krmode");
    c.krotnosc_kx = float(KeyValue(QStringLiteral("krkx")));
    m.task.use_mode = u8("tumode");
    m.task.mode = u8("tkmode");
    m.task.zamowienie = b("tktarget");
    m.filtry.top_on = i("fton");
    m.filtry.top_off = i("ftof");
    m.filtry.tblokada = i("ftb");
    K_ShowDiagram(*gcfg, map, Image_cfg);
}

void TMODEL_0_EDYTOR::Refresh() {
    const int stmode = int(KeyValue(QStringLiteral("stmode")));
    const bool kodis = KeyValue(QStringLiteral("kodis")) != 0;
    const int tumode = int(KeyValue(QStringLiteral("tumode")));
    const bool krMan = KeyValue(QStringLiteral("kr_man")) != 0;
    const bool evpSd = KeyValue(QStringLiteral("evp_sd")) != 0;
    cycle_->setText(KeyValue(QStringLiteral("timemode")) == 0
                        ? QStringLiteral("Tryb cyklu - ustaw minimum")
                        : QStringLiteral("Tryb pakietu - ustaw limit"));
    // An empty text is what makes K_SetNote hide a note whose condition is off.
    auto note = [this](int n, bool on, const char* text) {
        K_SetNote(notes_[size_t(n)], on ? QString::fromUtf8(text) : QString());
    };
    // The stmode values for which the note on page 5 shows: 4 shows it, 2 hides it.
    static const QList<int> kUnused{0, 1, 3, 4, 5, 9};
    note(kNoteSr, kUnused.contains(stmode), "Status rozszerzony nie jest używany");
    note(kNoteKr, kodis,
         "Parametry z tej zakładki ( poza ręcznym dodawaniem / ręczną korektą)<br>nie będą "
         "używane");
    note(kNoteCzas, kodis, "Wyłaczone liczenie produktu<br>Wydajność nie będzie liczona");
    note(kNoteZl, tumode > 0, "Parametry z tej zakładki<br>nie będą używane");
    note(kNoteOee, tumode != 0, "zlecenie nieaktywne<br>nie ustawiaj czasu z definicji zlecenia");
    // Needs tumode at 0, while kNoteZl needs it above 0, so the two notes of page 8 exclude each
    // other.
    note(kNoteZl2, tumode == 0 && kodis && !krMan,
         "Wyłączone liczenie produktu<br>Parametry:<br>Ilość zamówiona<br>Opakowanie "
         "zzbiorcze<br>Gramatura<br>Optymalna krotność<br>zostaną zignorowane ");
    note(kNotePow, evpSd,
         "Uwaga<br>nie będą zapisywane zmiany statusu<br>tylko dla szybkiich i częstych zmian "
         "statusu sterowanych w skrypcie");
    DrawDiagram();
}

// which counts from 1 among the notes of a page, and seen advances only on a page match. For page
// 8 and which 2 the loop passes kNoteZl with seen at 1 and stops at kNoteZl2 with seen at 2.
QString TMODEL_0_EDYTOR::Note(int page, int which) const {
    int seen = 0;
    for (int n = 0; n < kNoteCount; ++n) {
        if (kNotePage[n] != page || ++seen != which)
            continue;
        const THBX_HTMLabel* l = notes_[size_t(n)];
        // isHidden and not isVisible, since a note switched on in a page behind the current one is
        // not visible.
        return l->isHidden() ? QString() : l->toPlainText();
    }
    return QString();
}

QString TMODEL_0_EDYTOR::CycleCaption() const {
    return cycle_->text();
}

int32_t TMODEL_0_EDYTOR::SrId(int row) const {
    // An empty cell converts to 0, which means a free row.
    return sgsr->Cell(1, row).toInt();
}

int32_t TMODEL_0_EDYTOR::SrCode(int row) const {
    return sgsr->GP_GetC(kSrColCode, row);
}

int32_t TMODEL_0_EDYTOR::KbId(int row) const {
    return sgbraki->Cell(1, row).toInt();
}

void TMODEL_0_EDYTOR::SrZmien(int row) {
    // Row 0 holds the headings and must not be taken for a slot.
    if (row < 1 || row > kSrRows)
        return;
    if (SrId(row) > 0 &&
        !HBX.D->YesNo(QStringLiteral("Na pewno chcesz zmienić ustawiony już status ?"), true))
        return;
    const int32_t id = sOB->GetStatusRId();
    if (id == 0)
        return;
    // The search includes this row, so picking the id it already has also ends with the warning
    // and no change.
    for (int r = 1; r <= kSrRows; ++r) {
        if (SrId(r) == id) {
            HBX.D->MSG_Warning(QStringLiteral("Ten status jest już na liście"), 10);
            return;
        }
    }
    SetSrRow(row, id);
}

void TMODEL_0_EDYTOR::SrUsun(int row) {
    if (row < 1 || row > kSrRows || SrId(row) == 0)
        return;
    if (!HBX.D->YesNo(QStringLiteral("Na pewno chcesz zmienić usunąć status z listy ?"), true))
        return;
    SetSrRow(row, 0); // the row's input code stays
}

void TMODEL_0_EDYTOR::SrKod(int row, int index) {
    if (row < 1 || row > kSrRows)
        return;
    // Stored before the count, and the loop includes this row, so one use is normal and two or
    // more bring the warning. The choice stands all the same; nothing is refused.
    sgsr->GP_Set.cbi[kSrColCode][size_t(row)] = index;
    if (index == 0)
        return;
    int uses = 0;
    for (int r = 1; r <= kSrRows; ++r)
        uses += SrCode(r) == index ? 1 : 0;
    if (uses > 1)
        HBX.D->MSG_Warning(QStringLiteral("kod abc użyty więcej niż raz"), 10);
}

// Follows SrZmien: confirm a replacement, pick, turn down an id already listed, then fill the row.
void TMODEL_0_EDYTOR::KbZmien(int row) {
    if (row < 1 || row > kKbRows)
        return;
    if (KbId(row) > 0 &&
        !HBX.D->YesNo(QStringLiteral("Na pewno chcesz zmienić ustawioną już kategorię  ?"), true))
        return;
    const int32_t id = sOB->GetKBId();
    if (id == 0)
        return;
    for (int r = 1; r <= kKbRows; ++r) {
        if (KbId(r) == id) {
            HBX.D->MSG_Warning(QStringLiteral("Ta kategoria jest już na liście"), 10);
            return;
        }
    }
    SetKbRow(row, id);
}

void TMODEL_0_EDYTOR::KbUsun(int row) {
    if (row < 1 || row > kKbRows || KbId(row) == 0)
        return;
    if (!HBX.D->YesNo(QStringLiteral("Na pewno chcesz zmienić usunąć kategorię z listy ?"), true))
        return;
    SetKbRow(row, 0);
}

void TMODEL_0_EDYTOR::KategoriaID() {
    const int32_t id = sOB->GetKBId();
    const int s = sOB->SlotOf(QStringLiteral("brakonr"));
    if (id == 0 || s < 0)
        return;
    TSEditValue v = sOB->Value(s);
    v.number = id;
    sOB->SetValue(s, v);
}

void TMODEL_0_EDYTOR::ZeSchowka() {
    // Load(true) reads the engine's lini, so it runs only after the clipboard was taken in.
    if (sOB->FromClipbrd())
        Load(true);
}

// Does not go through Load: only the bound controls take the profile, and both grids keep their
// rows.
void TMODEL_0_EDYTOR::DomyslnyProfil() {
    QStringList map;
    if (!TK_WF.ModelDefault(map))
        return;
    sOB->lmap = map;
    sOB->lini.SetLines(map);
    sOB->SetObjectsFromLini();
    Refresh();
}

bool TMODEL_0_EDYTOR::OK() {
    // The checks come before the first write, so a refused form leaves masterini as it was. Both
    // texts can appear in one box.
    QString problems;
    if (KeyValue(QStringLiteral("tumode")) != 0 && KeyValue(QStringLiteral("oeep")) == 3)
        problems += QStringLiteral("Ustawiono klasyfikację czasu przezbrajania jako parametr "
                                   "zlecenia mimo wyłączenia obsługi zleceń<br>");
    // Equal levels pass; with oeel1 at 60 an oeel2 of 59 is refused.
    if (KeyValue(QStringLiteral("oeel2")) < KeyValue(QStringLiteral("oeel1")))
        problems += QStringLiteral("Niski poziom OEE > Średniego poziomu OEE");
    if (!problems.isEmpty()) {
        HBX.D->InfoBox(problems);
        return false;
    }
    TMesIni& ini = MES_CFG_Set.masterini;
    const QString sec = Section();
    // Row 3 with id 12 and list index 6 becomes sri2=12 and srin2=6. Keys of free rows are
    // deleted, or a removed status would return at the next Load. A code left in its row by SrUsun
    // is dropped with the id, and index 0 is kept as a missing key, which Load reads as 0.
    for (int i = 0; i < kSrRows; ++i) {
        const int32_t id = SrId(i + 1);
        if (id != 0) {
            ini.WriteInteger(sec, KeyName("sri", i), id);
            const int32_t code = SrCode(i + 1);
            if (code != 0)
                ini.WriteInteger(sec, KeyName("srin", i), code);
            else
                ini.DeleteKey(sec, KeyName("srin", i));
        } else {
            ini.DeleteKey(sec, KeyName("sri", i));
            ini.DeleteKey(sec, KeyName("srin", i));
        }
    }
    for (int j = 0; j < kKbRows; ++j) {
        const int32_t id = KbId(j + 1);
        if (id != 0)
            ini.WriteInteger(sec, KeyName("kbid", j), id);
        else
            ini.DeleteKey(sec, KeyName("kbid", j));
    }
    // The grid keys must be in masterini by now, so that this save covers them.
    if (!sOB->SaveObiectsToMasterini()) {
        // The window stays open for another try, but masterini already holds the edits, which
        // Anuluj has to know.
        saveFailed_ = true;
        HBX.D->OK_Stop(QStringLiteral("Zapis konfiguracji nie powiódł się<br>") +
                       sOB->LastError().toHtmlEscaped());
        return false;
    }
    saveFailed_ = false;
    done(THBX_Dialog::kAccepted);
    return true;
}

void TMODEL_0_EDYTOR::Anuluj() {
    // Without a failed save OK has left no edits in masterini, so there is nothing to take back.
    if (saveFailed_)
        TK_WF_Class::RestoreConfig(MES_CFG_Set, before_);
    done(0);
}
