/*
 * Builds and drives the two order windows over TASK_WAITING. The base constructor makes the list,
 * its buttons and its handlers, and leaves waitingPage outside the root layout for a derived
 * constructor to place. Reloads run through the virtual GetData, which checks the order mode of
 * the machine given by Machine() and calls LoadWaiting for mode 2. Nothing is read during
 * construction: the first showing loads, so is_login, and nrsv in the one-machine window, have to
 * be set and BuildForm called before that. The all-machines window adds the machine grid and the
 * product page, and delays reloads through Timer1.
 */
#include "uTASK_Menager.h"

#include "uTASK_Factory.h"
#include "uTASK_Forms.h"
#include "uTASK_Menager_pp.h"
#include "uTASK_Rules.h"
#include "uTOOL_Factory.h"
#include "uTask_Menager_Edit.h"

#include "UMultiFiltr.h"
#include "thbx_dic.h"
#include "thbx_titlebar.h"
#include "thbx_usr.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMES_HBX.h"
#include "uMES_TCP_klient.h"
#include "uServerTCP_Rec.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// Passed to MESTCP_klient after a stored edit or a delete, and only by the all-machines window
// (all_).
constexpr int kCmdCsvTrigger = 110;

// A width of 0 leaves the button's width to its layout.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int width = 0) {
    QPushButton* b = TASK_Button(parent, name, caption);
    if (width > 0)
        b->setFixedWidth(width);
    return b;
}

// TColor keeps red in the lowest byte and blue in the third, the reverse of the usual RGB order:
// 0x00C0FF gives red 255, green 192, blue 0.
QColor ToQColor(TColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Used orders have their name and product struck out.
class TWaitingDelegate : public TQXCellDelegate {
public:
    // The data set is kept by reference, so it has to outlive the delegate; here both belong to
    // the same window.
    TWaitingDelegate(TQXDBGrid* grid, const THBXC_DSA& dsa)
        : TQXCellDelegate(grid), view_(grid), dsa_(dsa) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The option arrives const and serves the base painting, so the strike-out goes on a copy
        // and doesn't reach other cells.
        QStyleOptionViewItem o = option;
        const QString f = view_->FieldAt(index.column()).toUpper();
        // TUSED is read by the painted row, not from the current record, so each row shows its own
        // state. Only the used flag is passed because only strike is taken here; the background
        // comes from the OnCellColors hook.
        if ((f == QLatin1String("NAME") || f == QLatin1String("PRODUCT")) &&
            TASK_WaitingCellPaint(dsa_.ValueAt(1, index.row(), QStringLiteral("TUSED")).toInt() ==
                                      1,
                                  false, false, false)
                .strike)
            o.font.setStrikeOut(true);
        TQXCellDelegate::paint(p, o, index);
    }

private:
    TQXDBGrid* view_;
    const THBXC_DSA& dsa_;
};

// Does nothing while HBX.USR is null. The two catalogue buttons call it both before and after
// opening their catalogue.
void LoginRestart() {
    if (HBX.USR)
        HBX.USR->logowanie_z_timerem_restart();
}

} // namespace

// ---- shared waiting list

TTASK_MenagerBase::TTASK_MenagerBase(QWidget* parent, const QString& iniSection, bool allMachines)
    : THBX_ClosingDialog(parent), all_(allMachines) {
    resize(1500, 820);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_title"));
    title_ = TASK_TitleBar(this, bar, slang(657), QStringLiteral("taks_m"));
    root->addWidget(bar);

    // Only parented here, not added to root: TTASK_MenagerSV puts it in the root layout, while
    // TTASK_Menager moves it into its page stack.
    waitingPage = new QWidget(this);
    waitingPage->setObjectName(QStringLiteral("waitingPage"));
    auto* wl = new QVBoxLayout(waitingPage);
    auto* top = new QHBoxLayout;
    CheckBox_czeka = new QCheckBox(slang(755), waitingPage);
    CheckBox_czeka->setObjectName(QStringLiteral("CheckBox_czeka"));
    CheckBox_end = new QCheckBox(slang(754), waitingPage);
    CheckBox_end->setObjectName(QStringLiteral("CheckBox_end"));
    Button_plus = Button(waitingPage, "Button_plus", QStringLiteral("+"), 40);
    Button_minus = Button(waitingPage, "Button_minus", QStringLiteral("-"), 40);
    top->addWidget(Button_plus);
    top->addWidget(Button_minus);
    top->addWidget(CheckBox_czeka);
    top->addWidget(CheckBox_end);
    top->addStretch(1);
    wl->addLayout(top);
    listPanel = new QWidget(waitingPage);
    listPanel->setObjectName(QStringLiteral("listPanel"));
    wl->addWidget(listPanel, 1);
    auto* bottom = new QHBoxLayout;
    Button_podglad = Button(waitingPage, "Button_podglad", slang(756));
    Button_analiza = Button(waitingPage, "Button_analiza", slang(714));
    Button_karta = Button(waitingPage, "Button_karta", slang(764));
    Button_kartoteka = Button(waitingPage, "Button_kartoteka", slang(667));
    Button_narzedzia = Button(waitingPage, "Button_narzedzia", slang(668));
    for (QPushButton* b :
         {Button_podglad, Button_analiza, Button_karta, Button_kartoteka, Button_narzedzia})
        bottom->addWidget(b);
    bottom->addStretch(1);
    wl->addLayout(bottom);

    TDO.Q_table = QStringLiteral("TASK_WAITING");
    TDO.Q_alias = QStringLiteral("P");
    TDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QString(), 30);
    TDO.AddInteger(QStringLiteral("torder"), QStringLiteral("SORT"), QString(), 50);
    // The painting code reads this flag and the next one back by row as THIDE and TUSED, so
    // renaming either field breaks the colours and the strike-out.
    TDO.AddBoolean(QStringLiteral("thide"), QStringLiteral("H"), QString(), 1);
    TDO.AddBoolean(QStringLiteral("tused"), QStringLiteral("U"), QString(), 1);
    // ClientHD is asked only for the one-machine window; the all-machines list has the same
    // columns on either screen size.
    if (allMachines) {
        TDO.AddString(QStringLiteral("name"), slangf(QStringLiteral("Zlecenie^L504")),
                      QStringLiteral("FLPX"), 150, 0, 0);
        TDO.AddString(QStringLiteral("product"), slangf(QStringLiteral("Produkt^L414")),
                      QStringLiteral("FLPX"), 250, 0, 0);
        TDO.AddString(QStringLiteral("nameL"), slangf(QStringLiteral("Nazwa rozszerzona^L556")),
                      QStringLiteral("SLPX"), 300, 0, 0);
        TDO.AddString(QStringLiteral("tool"), slangf(QStringLiteral("Narzędzie^L511")),
                      QStringLiteral("PXFL"), 120, 0, 0);
        TDO.AddInteger(QStringLiteral("target"), slangf(QStringLiteral("ilość zamówiona^L420")),
                       QString(), 80);
    } else if (!QMES_HBX.ClientHD()) {
        // The standard layout of the one-machine list.
        TDO.AddString(QStringLiteral("name"), slangf(QStringLiteral("Zlecenie^L504")),
                      QStringLiteral("FLPX"), 150, 0, 0);
        TDO.AddString(QStringLiteral("product"), slangf(QStringLiteral("Produkt^L414")),
                      QStringLiteral("FLPX"), 250, 0, 0);
        TDO.AddString(QStringLiteral("tool"), slangf(QStringLiteral("Narzędzie^L511")),
                      QStringLiteral("PXFL"), 120, 0, 0);
        TDO.AddInteger(QStringLiteral("target"), slangf(QStringLiteral("ilość zamówiona^L420")),
                       QString(), 80);
    } else {
        // The full-HD layout of the one-machine list.
        TDO.AddString(QStringLiteral("name"), slangf(QStringLiteral("Zlecenie^L504")),
                      QStringLiteral("FLPX"), 300, 0, 0);
        TDO.AddString(QStringLiteral("product"), slangf(QStringLiteral("Produkt^L414")),
                      QStringLiteral("FLPX"), 300, 0, 0);
        TDO.AddString(QStringLiteral("nameL"), slangf(QStringLiteral("Nazwa rozszerzona^L556")),
                      QStringLiteral("SLPX"), 390, 0, 0);
        TDO.AddInteger(QStringLiteral("target"), slangf(QStringLiteral("ilość zamówiona^L420")),
                       QString(), 80);
        TDO.AddFloat(QStringLiteral("occ"), QStringLiteral("OCC"), QStringLiteral("R"), 50,
                     QStringLiteral("0.00"));
        TDO.AddFloat(QStringLiteral("KR"), QStringLiteral("Kx"), QStringLiteral("R"), 30,
                     QStringLiteral("0.##"));
        TDO.AddString(QStringLiteral("tool"), slangf(QStringLiteral("Narzędzie^L511")),
                      QStringLiteral("PXFL"), 120, 0, 0);
        TDO.AddString(QStringLiteral("tooln"), slangf(QStringLiteral("Narzędzie^L511")), QString(),
                      300, 0, 0);
    }
    TASK_ViewSetup(DV, listPanel, TDO, iniSection);
    // dv_action keeps the same limit: it returns on action 3 when all_ is false.
    DV.cfg.show_button_clone = allMachines;
    DV.cfg.show_button_popup = true;
    DV.cfg.show_button_print = false;
    DV.cfg.use_column_m = false;
    DV.cfg.use_scroll_timer_action = false;
    DV.OnActionEvent = [this](int a) { dv_action(a); };
    DV.OnDSAfterScroll = [this](TpFIBDataSet&) { AfterScroll(); };
    // The columns, settings and handlers above are in place before the view is made; the painting
    // hooks below come after it because they attach to DV.dbgrid.
    DV.makeView();
    // Used orders are struck out on light red, hidden ones on light grey, over the view's own
    // colours; the selection keeps the grid's colours.
    auto base = DV.dbgrid->OnCellColors;
    // The earlier handler is captured by value and runs first. Assigning over it without this copy
    // would lose the view's own colours, and the background set below must come last to win.
    DV.dbgrid->OnCellColors = [this, base](int row, const QString& field, TQXCellColors& c) {
        if (base)
            base(row, field, c);
        const QString f = field.toUpper();
        if (f != QLatin1String("NAME") && f != QLatin1String("PRODUCT"))
            return;
        const TTaskCellPaint p = TASK_WaitingCellPaint(
            DV.DSA.ValueAt(1, row, QStringLiteral("TUSED")).toInt() == 1,
            DV.DSA.ValueAt(1, row, QStringLiteral("THIDE")).toInt() == 1, false, false);
        // Without a background of its own, the cell keeps the colour base gave it.
        if (p.hasBackground)
            c.background = ToQColor(p.background);
    };
    DV.dbgrid->setItemDelegate(new TWaitingDelegate(DV.dbgrid, DV.DSA));
    // Each start() begins the 300 ms again, so a quick series of clicks ends in one reload: clicks
    // at 0 and 200 ms load once, at about 500 ms. Only TTASK_Menager connects the timeout.
    Timer1.setSingleShot(true);
    Timer1.setInterval(300);

    // GetData is pure virtual in this class, so these handlers may fire only once the derived
    // object is built; don't change the boxes' state after this point in the constructor.
    connect(CheckBox_czeka, &QCheckBox::toggled, this, [this] { GetData(true, 0); });
    connect(CheckBox_end, &QCheckBox::toggled, this, [this] { GetData(true, 0); });
    // Command 0 comes from the plus button and 1 from the minus button. An empty list gives id 0
    // and nothing happens; otherwise the list is read again and the same order is located, so
    // repeated clicks keep moving it.
    auto sort = [this](int cmd) {
        const int32_t id = DV.DSA.NoVisibleRecord(1) ? 0 : DV.DSA.ID(1);
        if (id == 0)
            return;
        TASK_Menager_pp.TaskSetSort(id, cmd);
        GetData(false, id);
    };
    connect(Button_plus, &QPushButton::clicked, this, [sort] { sort(0); });
    connect(Button_minus, &QPushButton::clicked, this, [sort] { sort(1); });
    connect(Button_podglad, &QPushButton::clicked, this,
            [this] { TaskFactory.TaskWaitView(Machine()); });
    connect(Button_analiza, &QPushButton::clicked, this, [this] {
        if (DV.DSA.NoVisibleRecord(1))
            return;
        // The analysis gets a record filled from the current row, with just these seven fields
        // set. OPT_P, OPT_U, GRAM and PAKIET have no column in the list, so the query used by
        // LoadWaiting has to supply them.
        TMesTaskRec t;
        t.target = DV.DSA.FBNI(1, QStringLiteral("TARGET"));
        t.krotnosc = DV.DSA.FBNFloatS(1, QStringLiteral("KR"));
        t.occ = DV.DSA.FBNFloatS(1, QStringLiteral("OCC"));
        t.opt_p = DV.DSA.FBNI(1, QStringLiteral("OPT_P"));
        t.opt_u = DV.DSA.FBNI(1, QStringLiteral("OPT_U"));
        t.gramatura = DV.DSA.FBNFloatS(1, QStringLiteral("GRAM"));
        t.pakiet = DV.DSA.FBNFloatS(1, QStringLiteral("PAKIET"));
        TaskFactory.TaskAnaliza(t, 0, 0);
    });
    connect(Button_karta, &QPushButton::clicked, this, [this] {
        // The card belongs to the product, not the order, hence PRODUCT_ID and not the row's ID; 0
        // means there is no product to show.
        const int32_t pid = DV.DSA.FBNI(1, QStringLiteral("PRODUCT_ID"));
        if (pid != 0)
            TaskFactory.karta_info(pid, Machine());
    });
    connect(Button_kartoteka, &QPushButton::clicked, this, [] {
        LoginRestart();
        TaskFactory.kartoteka();
        LoginRestart();
    });
    connect(Button_narzedzia, &QPushButton::clicked, this, [] {
        LoginRestart();
        ToolFactory.kartoteka();
        LoginRestart();
    });
}

TTASK_MenagerBase::~TTASK_MenagerBase() = default;

// Hands the login state to the view, so is_login must be set before this call; a later change of
// the flag alone doesn't reach the view's buttons.
void TTASK_MenagerBase::BuildForm() {
    DV.login_change(is_login, is_login, is_login, true);
}

// View(1) may be null, which counts as an empty list.
int TTASK_MenagerBase::WaitingRows() const {
    return DV.DSA.View(1) ? DV.DSA.View(1)->rowCount() : 0;
}

// The check boxes and the configured sort shape the query text, while the machine goes in as the
// parameter sv.
bool TTASK_MenagerBase::LoadWaiting(bool scroll_after, int32_t find_id) {
    const QString sql = TASK_WaitingSql(CheckBox_czeka->isChecked(), CheckBox_end->isChecked(),
                                        masterCFG.task_sort);
    const bool ok = DV.Reload(sql, {{QStringLiteral("sv"), Machine()}});
    // The wanted order may be absent after the reload, for example when a check box now filters it
    // out; its id is then handed to SetSFID.
    if (find_id != 0 && !DV.LocateId(find_id))
        DV.SetSFID(find_id);
    // The side grid and buttons are refreshed explicitly here. A find_id other than 0 is enough
    // for that, so after an edit the value of scroll_after makes no difference.
    if (scroll_after || find_id != 0)
        AfterScroll();
    return ok;
}

// Brings what depends on the current row up to date: the side grid and the two buttons that need
// an order. The plus and minus buttons stay enabled and check for a row themselves.
void TTASK_MenagerBase::AfterScroll() {
    TASK_Menager_pp.SetVgrid(DV.vgrid, DV.DSA, Machine());
    const bool row = !DV.DSA.NoVisibleRecord(1);
    Button_analiza->setEnabled(row);
    Button_karta->setEnabled(row);
}

// Action 0 reloads, 1 adds, 2 edits, 3 clones, 4 opens the move and copy menu and 5 deletes; other
// codes are ignored. Adding, editing, cloning and deleting need a login.
void TTASK_MenagerBase::dv_action(int action) {
    switch (action) {
    case 0:
        GetData(true, 0);
        break;
    case 1:
    case 2:
    case 3: {
        if (!is_login || (action == 3 && !all_))
            return;
        // Adding works on an empty list; editing and cloning need a current row to start from.
        const bool row = !DV.DSA.NoVisibleRecord(1);
        if (action != 1 && !row)
            return;
        TTask_Menager_Edit e;
        // The editor's mode is the action less one: action 1 gives id 0 and mode 0, action 2 the
        // row's id and mode 1, action 3 the id of the row to clone and mode 2.
        e.idd = action == 1 ? 0 : DV.DSA.ID(1);
        e.mode = action - 1;
        e.nrsv = Machine();
        e.BuildForm();
        TaskFactory.Modal(&e);
        // An idd_out of 0 means there is no stored order to go to, so the list stays as it is and
        // no command is sent.
        if (e.idd_out == 0)
            return;
        GetData(action != 2, e.idd_out);
        if (all_)
            MESTCP_klient.send_command(1, kCmdCsvTrigger, 1, 0, 0, 0);
        break;
    }
    case 4: {
        const bool row = !DV.DSA.NoVisibleRecord(1);
        TTagPUPTable t;
        HBX.D->TagPUAdd(
            t, slangf(QStringLiteral("Przenieś zaznaczone zlecenie do innej maszyny^L765")), 27,
            row);
        HBX.D->TagPUAdd(
            t, slangf(QStringLiteral("Kopiuj zaznaczone zlecenie do innej maszyny^L766")), 27, row);
        const int choice = HBX.D->TagPopUpEx(t);
        // The menu opens even without a row, its entries being told so through the row flag. This
        // check comes after it because the id read below needs a current record.
        if (!row)
            return;
        // The menu's result is passed on unchanged, so reordering or adding entries above has to
        // be matched in DataCopyMove. Its true result asks for a reload.
        if (TASK_Menager_pp.DataCopyMove(choice, Machine(), DV.DSA.ID(1)))
            GetData(true, 0);
        break;
    }
    case 5:
        if (!is_login)
            return;
        // The list is read again and the command sent only when the delete reports success.
        if (DV.DSA.RecordDelete(1, QStringLiteral("NAME"))) {
            GetData(true, 0);
            if (all_)
                MESTCP_klient.send_command(1, kCmdCsvTrigger, 1, 0, 0, 0);
        }
        break;
    default:
        break;
    }
}

void TTASK_MenagerBase::showEvent(QShowEvent* e) {
    THBX_ClosingDialog::showEvent(e);
    // Qt can send a show event more than once in a window's life, so first_ keeps the load to the
    // first one. Loading here, not in the constructor, lets the virtual GetData reach the derived
    // class.
    TASK_FirstShow(title_, first_, [this] { GetData(true, 0); });
}

void TTASK_MenagerBase::ClosingWork() {
    TASK_Close(title_, DV);
}

// ---- all machines

TTASK_Menager::TTASK_Menager(QWidget* parent)
    : TTASK_MenagerBase(parent, QStringLiteral("taks_m2"), true) {
    setObjectName(QStringLiteral("TTASK_Menager"));
    // The cast relies on the base constructor having set a QVBoxLayout as the window's root
    // layout.
    auto* root = static_cast<QVBoxLayout*>(layout());
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    gCombobox = new QComboBox(this);
    gCombobox->setObjectName(QStringLiteral("gCombobox"));
    QStringList names;
    groups_.clear();
    // Groups are numbered from 1. groups_ and names grow together, so a combo entry's position
    // finds its group: with groups 1, 2 and 5 in use, entry 2 stands for group 5.
    for (int i = 1; i <= kGroupSelectable; ++i) {
        const TSVGrupaRec& e = SVGrupa.Glist[size_t(i)];
        if (!e.use)
            continue;
        groups_.push_back(e.idx);
        names << e.nazwa;
    }
    gCombobox->addItems(names);
    gCombobox->setMaxVisibleItems(std::max<int>(1, int(names.size())));
    CheckBox_gt3 = new QCheckBox(slang(753), this);
    CheckBox_gt3->setObjectName(QStringLiteral("CheckBox_gt3"));
    // Ticked before its signal is connected, so this starts no fill or reload.
    CheckBox_gt3->setChecked(true);
    sglm = new QTableWidget(this);
    sglm->setObjectName(QStringLiteral("sglm"));
    sglm->setColumnCount(2);
    sglm->horizontalHeader()->setVisible(false);
    sglm->verticalHeader()->setVisible(false);
    sglm->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sglm->setSelectionBehavior(QAbstractItemView::SelectRows);
    sglm->setSelectionMode(QAbstractItemView::SingleSelection);
    sglm->setColumnWidth(0, 50);
    sglm->horizontalHeader()->setStretchLastSection(true);
    sglm->setFixedWidth(300);
    Button_grupa = Button(this, "Button_grupa", QStringLiteral("..."));
    Button_grupa->setToolTip(slang(818));
    Label_reverse = new QLabel(QStringLiteral("Reverse"), this);
    Label_reverse->setObjectName(QStringLiteral("Label_reverse"));
    left->addWidget(gCombobox);
    left->addWidget(CheckBox_gt3);
    left->addWidget(sglm, 1);
    left->addWidget(Button_grupa);
    left->addWidget(Label_reverse);
    body->addLayout(left);

    // The order of adding fixes the page numbers GetData switches to: 0 the text, 1 the products,
    // 2 the waiting list.
    pgc = new QStackedWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));
    Label_page1 = new QLabel(slang(759), pgc);
    Label_page1->setObjectName(QStringLiteral("Label_page1"));
    Label_page1->setAlignment(Qt::AlignCenter);
    pgc->addWidget(Label_page1);
    auto* productPage = new QWidget(pgc);
    productPage->setObjectName(QStringLiteral("productPage"));
    auto* pl = new QVBoxLayout(productPage);
    Label_page2 = new QLabel(QStringLiteral(" ") + slang(752), productPage);
    Label_page2->setObjectName(QStringLiteral("Label_page2"));
    pl->addWidget(Label_page2);
    auto* chips = new QHBoxLayout;
    MultiFiltr_index = new TMultiFiltr(productPage);
    MultiFiltr_index->setObjectName(QStringLiteral("MultiFiltr_index"));
    MultiFiltr_index->SetFCaption(QStringLiteral("Index"));
    MultiFiltr_grupa = new TMultiFiltr(productPage);
    MultiFiltr_grupa->setObjectName(QStringLiteral("MultiFiltr_grupa"));
    MultiFiltr_grupa->SetFCaption(slang(642));
    Button_pkarta = Button(productPage, "Button_pkarta", slang(764));
    chips->addWidget(MultiFiltr_index, 1);
    chips->addWidget(MultiFiltr_grupa, 1);
    chips->addWidget(Button_pkarta);
    pl->addLayout(chips);
    auto* productPanel = new QWidget(productPage);
    productPanel->setObjectName(QStringLiteral("productPanel"));
    pl->addWidget(productPanel, 1);
    pgc->addWidget(productPage);
    waitingPage->setParent(pgc);
    pgc->addWidget(waitingPage);
    body->addWidget(pgc, 1);
    root->addLayout(body, 1);

    TASK_ProductPageColumns(PDO);
    // The product list reads through the same database object as the waiting list, and gets its
    // panel and columns before MakeView.
    PDVS = std::make_unique<THBXC_DataViewSimple>(DV.DSA.DB);
    PDVS->base_panel = productPanel;
    PDVS->DataO = &PDO;
    PDVS->MakeView();

    Label_reverse->setVisible(masterCFG.task_sort == 1);
    // Fills the grid before the signals are connected, so that Machine() already has a row to read
    // at the first showing.
    FillMachines();

    // The machine grid follows the new group at once; only the reading of the page waits for the
    // timer.
    connect(gCombobox, &QComboBox::currentIndexChanged, this, [this] {
        FillMachines();
        Timer1.start();
    });
    connect(CheckBox_gt3, &QCheckBox::toggled, this, [this] {
        FillMachines();
        Timer1.start();
    });
    connect(sglm, &QTableWidget::cellClicked, this, [this] {
        // Clicks made while GetData is at work start no further reload.
        if (!lockg)
            Timer1.start();
    });
    connect(&Timer1, &QTimer::timeout, this, [this] { GetData(true, 0); });
    // The handlers below take their own copies of this, since the local is gone when the
    // constructor ends.
    const auto reload = [this] { GetData(true, 0); };
    MultiFiltr_index->OnB1Click = [reload](TMultiFiltr* f) { TASK_PickFilter(f, 5, reload); };
    MultiFiltr_grupa->OnB1Click = [reload](TMultiFiltr* f) { TASK_PickFilter(f, 4, reload); };
    // The second button only reloads; GetData asks the chip through filtr_on whether its filter
    // still counts.
    MultiFiltr_index->OnB2Click = [this](TMultiFiltr*) { GetData(true, 0); };
    MultiFiltr_grupa->OnB2Click = [this](TMultiFiltr*) { GetData(true, 0); };
    connect(Button_pkarta, &QPushButton::clicked, this, [this] {
        // Rows of this list are products, so their own ID is the product's id, unlike the waiting
        // list with its PRODUCT_ID.
        const int32_t pid = PDVS->DSA.FBNI(1, QStringLiteral("ID"));
        if (pid != 0)
            TaskFactory.karta_info(pid, Machine());
    });
    connect(Button_grupa, &QPushButton::clicked, this,
            [this] { TaskFactory.TaskTable(GroupOfEntry(gCombobox->currentIndex())); });
}

TTASK_Menager::~TTASK_Menager() = default;

// Falls back to group 1 for an index outside the list, such as the -1 of an empty combo box.
int TTASK_Menager::GroupOfEntry(int idx) const {
    return idx >= 0 && idx < int(groups_.size()) ? groups_[size_t(idx)] : 1;
}

void TTASK_Menager::FillMachines() {
    TASK_Menager_pp.SetGrupa(sglm, GroupOfEntry(gCombobox->currentIndex()),
                             CheckBox_gt3->isChecked());
    // Selects the first machine when none is current. setCurrentCell doesn't emit cellClicked, so
    // callers have to start the reload themselves.
    if (sglm->rowCount() > 0 && sglm->currentRow() < 0)
        sglm->setCurrentCell(0, 0);
}

int TTASK_Menager::Machine() const {
    const int r = sglm->currentRow();
    if (r < 0 || r >= sglm->rowCount() || !sglm->item(r, 0))
        return 1; // an empty grid shows machine 1's page
    // The number comes from the UserRole data of column 0, not from its text, so SetGrupa has to
    // store it there.
    return sglm->item(r, 0)->data(Qt::UserRole).toInt();
}

void TTASK_Menager::GetData(bool scroll_after, int32_t find_id) {
    // No pending events run here: a reload inside the first showing would let them close the
    // window before its modal loop starts.
    lockg = true;
    // Read once, so that the page and the product query agree on the machine.
    const int sv = Machine();
    switch (TASK_OrderMode(sv)) {
    case 0:
        pgc->setCurrentIndex(0);
        break;
    case 1:
        pgc->setCurrentIndex(1);
        // A chip that is switched off passes 0 in place of its id, even if idd still holds an
        // earlier pick.
        TASK_Menager_pp.GetProduct(*PDVS, MultiFiltr_index->filtr_on() ? MultiFiltr_index->idd : 0,
                                   MultiFiltr_grupa->filtr_on() ? MultiFiltr_grupa->idd : 0, sv);
        break;
    case 2:
        pgc->setCurrentIndex(2);
        LoadWaiting(scroll_after, find_id);
        break;
    default:
        break;
    }
    // Must be reached on each path: a return added above would leave lockg set and the machine
    // grid deaf to clicks.
    lockg = false;
}

// ---- one machine

TTASK_MenagerSV::TTASK_MenagerSV(QWidget* parent)
    : TTASK_MenagerBase(parent, QStringLiteral("taks_m2SV"), false) {
    setObjectName(QStringLiteral("TTASK_MenagerSV"));
    static_cast<QVBoxLayout*>(layout())->addWidget(waitingPage, 1);
}

void TTASK_MenagerSV::BuildForm() {
    TTASK_MenagerBase::BuildForm();
    // nrsv has to be set before this call. A number outside 1 to kMaxSlots gives an empty name
    // instead of reading past the configuration table.
    const QString name = nrsv >= 1 && nrsv <= kMaxSlots ? cfg_sv[size_t(nrsv)].nazwa : QString();
    title_->Caption(slang(657) + QStringLiteral("  ") + name);
    setWindowTitle(slang(657) + QStringLiteral("  ") + name);
}

void TTASK_MenagerSV::GetData(bool scroll_after, int32_t find_id) {
    // In any other order mode the list is not read and stays as it was.
    if (TASK_OrderMode(nrsv) == 2)
        LoadWaiting(scroll_after, find_id);
}
