/*
 * Lists the production orders of one machine or group, and shows the selected order's parameters,
 * events, result picture and reports beside and below the list. ListQuery turns the filters into
 * SQL with bound values, and ds1_getData runs it and refreshes the details through
 * ds1_record_update. FormBuild has to come first, since ds1_getData refuses to work until built_
 * is set. The flag data_ok then holds back the event queries until a first load has been made. The
 * grid's buttons arrive as numbers in dv_action.
 */
#include "uMRP_D_TASK.h"

#include "UMultiFiltr.h"
#include "UQXDBGrid.h"
#include "thbx_htmlabel.h"
#include "thbx_ldict.h"
#include "tmescanvas.h"
#include "tmrp_taskcalc.h"
#include "uHBXC_FRX.h"
#include "uHBXC_export.h"
#include "uHBXL.h"
#include "uHBXL_Vgrid.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMES_EV.h"
#include "uMES_SAL.h"
#include "uMES_info.h"
#include "uMGUI.h"
#include "uMRP_Views.h"
#include "uMRP_Windows.h"
#include "uTASK_SideGrid.h"

#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// Section for both the grid's settings and the height of the lower panel. A new name would leave
// the users' stored layout behind.
const QString kIni = QStringLiteral("rp_d_task");
constexpr int kPanelHeight = 260;

QVariant Stamp(TDateTime t) {
    return QVariant(FIB_ToTimestamp(t));
}

QPushButton* LeftButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setStyleSheet(QStringLiteral("text-align: left; padding-left: 6px; padding-right: 6px;"));
    b->setFixedHeight(30);
    return b;
}

} // namespace

// Puts the query together from its arguments alone and runs nothing, so text and parameters can be
// checked without a database. Machine 3, kStarted and product 7 give the conditions on tbegin,
// product_id and sv, with day, day2, pid = 7 and nrsv = 3 bound in that order.
TMRP_TaskQuery TMRP_D_TASK::ListQuery(bool asGrupa, int nr, const QString& groupKey, int kind,
                                      TDateTime day, TDateTime day2, int32_t productId,
                                      bool markedOnly, bool oneRecord, int32_t id1) {
    TMRP_TaskQuery q;
    // The joins are left joins so that an order without a summary, tool or user stays in the list
    // with those columns null. Inner joins would drop it.
    q.sql = QStringLiteral(
        "select T.*,u1.nazwisko ||' '||  u1.imie  as operator,   N.name as tooln, N.symbol as "
        "tool, \nS.produkt as wykonano, s.braki as braki,  S.oee as OEE, s.oeed as oeed, "
        "s.oeew as oeew, s.oeej as oeej \nfrom TASK T\nleft join task_summary S on s.task_id = "
        "T.id \nleft join tools N on N.id = T.tool_id \nleft join zq_users U1 on u1.id = "
        "T.op_id\n");
    // One-record mode sets all other filters aside: date, mark, product and machine don't count,
    // so an order is found even when it belongs to another machine.
    if (oneRecord) {
        q.sql += QStringLiteral("where T.id= :id1");
        q.params.emplace_back(QStringLiteral("id1"), id1);
        return q;
    }
    // This opening condition lets each later filter simply add a line that starts with "and".
    q.sql += QStringLiteral("where T.id<>0");
    if (markedOnly)
        q.sql += QStringLiteral("\nand T.M<>0");
    switch (kind) {
    // Takes orders that overlap the range, plus those whose status isn't 1. For a range of day 10
    // to 20, an order from 5 to 12 passes, as 5 < 20 and 12 >= 10. One from 1 to 9 passes only
    // while its status isn't 1. The outer brackets keep the "or" from cancelling the filters added
    // afterwards.
    case kInRangeAndOpen:
        q.sql += QStringLiteral("\nand ( T.tbegin < :day2  and T.tend >= :day or T.status<>1)  ");
        break;
    case kStarted:
        q.sql += QStringLiteral("\nand ( T.tbegin>= :day  and T.tbegin <= :day2  ) ");
        break;
    case kFinished:
        q.sql += QStringLiteral("\nand ( T.tend>= :day  and T.tend <= :day2  ) ");
        break;
    // Any other kind, including a combo index of -1, ends here and lists the orders whose status
    // isn't 1, whatever their dates.
    default:
        q.sql += QStringLiteral("\nand  T.status<>1  ");
        break;
    }
    // The dates are bound just for the kinds whose text names :day and :day2. The test relies on
    // kInRangeAndOpen being the lowest and kFinished the highest of the three constants, with
    // kStarted between them; a new dated kind has to fit into that span.
    if (kind >= kInRangeAndOpen && kind <= kFinished) {
        q.params.emplace_back(QStringLiteral("day"), Stamp(day));
        q.params.emplace_back(QStringLiteral("day2"), Stamp(day2));
    }
    if (productId != 0) {
        q.sql += QStringLiteral("\nand  T.product_id=:pid  ");
        q.params.emplace_back(QStringLiteral("pid"), productId);
    }
    if (asGrupa) {
        // The key is made of the member list's integers only.
        if (groupKey.isEmpty()) {
            // An empty key would give "in ()", which isn't valid SQL, so the query is marked as
            // not to be run and the caller has to look at the flag.
            q.run = false;
            return q;
        }
        // A list of varying length can't be bound as one parameter, so the key goes into the text
        // itself. It must stay a plain list of integers.
        q.sql += QStringLiteral("\nand t.sv in (") + groupKey + QStringLiteral(")");
    } else {
        q.sql += QStringLiteral("\nand T.sv=:nrsv");
        q.params.emplace_back(QStringLiteral("nrsv"), nr);
    }
    return q;
}

TMRP_D_TASK::TMRP_D_TASK() : TMRP_D_Base(QStringLiteral("TSK")) {
    // The "nrsv" command changes the subject and the machine column but loads nothing; the rows
    // follow with "refresh".
    SetCommands({{QStringLiteral("nrsv"),
                  [this](int32_t n1) {
                      nrsv = n1;
                      asGrupa = false;
                      MachineColumn();
                  }},
                 GroupCommand(),
                 GuardedCommand(QStringLiteral("refresh"), [this] { ds1_getData(true, 0); }),
                 {QStringLiteral("export"),
                  [this](int32_t) { TDO.CreateExport(HBXC_ExportSource(DV.DSA, 1)); }},
                 {QStringLiteral("print"), [this](int32_t) { Print(); }}});
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    auto* bh = new QHBoxLayout(bar);
    bh->setContentsMargins(2, 2, 2, 2);
    AdvOfficeComboBox1 = new QComboBox(bar);
    AdvOfficeComboBox1->setObjectName(QStringLiteral("AdvOfficeComboBox1"));
    // The index of the chosen entry is handed to ListQuery as its kind, so the order of these
    // captions has to match the kind constants.
    for (int p : {578, 579, 580, 581})
        AdvOfficeComboBox1->addItem(slang(p));
    AdvOfficeComboBox1->setCurrentIndex(0);
    AdvOfficeComboBox1->setMinimumWidth(220);
    MultiFiltr1 = new TMultiFiltr(bar);
    MultiFiltr1->SetFCaption(QStringLiteral("Produkt"));
    bh->addWidget(AdvOfficeComboBox1);
    bh->addWidget(MultiFiltr1);
    bh->addStretch(1);
    v->addWidget(bar);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Panel_list = new QWidget(Splitter1);
    Panel_list->setObjectName(QStringLiteral("Panel_list"));
    Panel_down = new QWidget(Splitter1);
    Panel_down->setObjectName(QStringLiteral("Panel_down"));
    Splitter1->addWidget(Panel_list);
    Splitter1->addWidget(Panel_down);
    v->addWidget(Splitter1, 1);
    auto* dl = new QVBoxLayout(Panel_down);
    dl->setContentsMargins(0, 0, 0, 0);
    AdvPageControl1 = new QTabWidget(Panel_down);
    dl->addWidget(AdvPageControl1);
    auto* evTab = new QWidget(AdvPageControl1);
    auto* el = new QVBoxLayout(evTab);
    auto* evBar = new QHBoxLayout;
    for (int i = 0; i < 7; ++i) {
        XiButton_ev[size_t(i)] =
            new QPushButton(i == 0 ? QStringLiteral("ALL") : QString::number(i), evTab);
        XiButton_ev[size_t(i)]->setProperty("Tag", i); // the mode group the menu reports
        XiButton_ev[size_t(i)]->setFixedSize(i == 0 ? 44 : 30, 26);
        evBar->addWidget(XiButton_ev[size_t(i)]);
    }
    CheckBox1 = new QCheckBox(QStringLiteral("EV"), evTab);
    evBar->addWidget(CheckBox1);
    evBar->addStretch(1);
    el->addLayout(evBar);
    Panel_ev = new QWidget(evTab);
    el->addWidget(Panel_ev, 1);
    AdvPageControl1->addTab(evTab, slangf(QStringLiteral("Zdarzenia / powiadomienia^L502")));
    auto* sumTab = new QWidget(AdvPageControl1);
    auto* sl = new QHBoxLayout(sumTab);
    Image_oee = new QLabel(sumTab);
    Image_oee->setFixedSize(338, 174);
    oee_picture = TMesCanvas::NewImage(338, 174);
    // The summary's values stand in the column its <ind> marks give.
    HTMLabel1 = new THBX_HTMLabel(sumTab);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setMinimumWidth(260);
    auto* buttons = new QVBoxLayout;
    XiButton2 = LeftButton(sumTab, "XiButton2", slangf(QStringLiteral("Raport dla zlecenia^L711")));
    XiButton3 =
        LeftButton(sumTab, "XiButton3", slangf(QStringLiteral("Raport  przebiegu zlecenia^L712")));
    XiButton_rproduct =
        LeftButton(sumTab, "XiButton_rproduct", slangf(QStringLiteral("Raport dla produktu^L716")));
    XiButton_aproduct = LeftButton(sumTab, "XiButton_aproduct",
                                   slangf(QStringLiteral("Analiza zleceń dla produktu^L849")));
    for (QPushButton* b : {XiButton2, XiButton3, XiButton_rproduct, XiButton_aproduct})
        buttons->addWidget(b);
    buttons->addStretch(1);
    sl->addWidget(Image_oee);
    sl->addWidget(HTMLabel1, 1);
    sl->addLayout(buttons);
    AdvPageControl1->addTab(
        sumTab, slangf(QStringLiteral("Podsumowanie zakończonego zlecenia, raporty^L555")));
    // No order is selected yet, so the report buttons start disabled.
    ReportButtons(0, 0);
    // Both questions are held as functions so that they can be replaced. Without the framework's
    // dialogs they answer with an empty code or 0, which dv_action treats as nothing entered.
    askBarCode = [] {
        return HBX.D ? HBX.D->GetBarCode(QStringLiteral("Wprowadź kod")) : QString();
    };
    askId = [] { return HBX.D ? HBX.D->MiniCalc(QStringLiteral("Podaj ID"), 0) : 0.0; };
    // Connected after the entries are filled in, so filling the box starts no query.
    connect(AdvOfficeComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { Guard().Run([this] { ds1_getData(true, 0); }); });
    // The product isn't picked from a dialog but taken from the selected order: the button narrows
    // the list to the orders with the same product. An order without a product leaves the filter
    // alone.
    MultiFiltr1->OnB1Click = [this](TMultiFiltr* f) {
        const int32_t pid = DV.DSA.FBNI(1, QStringLiteral("PRODUCT_ID"));
        if (pid == 0)
            return;
        f->set_filtr(DV.DSA.FBN(1, QStringLiteral("PRODUCT")), pid);
        Guard().Run([this] { ds1_getData(true, 0); });
    };
    // Nothing is stored here, because ds1_getData asks the chip itself whether its filter is on.
    MultiFiltr1->OnB2Click = [this](TMultiFiltr*) {
        Guard().Run([this] { ds1_getData(true, 0); });
    };
    // Before the first load there is no order to show events for, so the click is ignored.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] {
        if (data_ok)
            EventsOfOrder(CheckBox1->isChecked());
    });
    // Wraps a report call so that the factory is looked up at the click and not while the view is
    // built. The order or product number is read at that moment too, so the report follows the row
    // selected then.
    const auto factory = [](std::function<void(IMRP_Factory&)> f) {
        return [f] { f(MRP_Windows.Factory()); };
    };
    connect(XiButton2, &QPushButton::clicked, this,
            factory([this](IMRP_Factory& F) { F.raport_zlecenie_hds(DV.DSA.ID(1)); }));
    connect(XiButton3, &QPushButton::clicked, this,
            factory([this](IMRP_Factory& F) { F.raport_zlecenie_step(DV.DSA.ID(1)); }));
    connect(XiButton_rproduct, &QPushButton::clicked, this, factory([this](IMRP_Factory& F) {
                F.raport_product(DV.DSA.FBNI(1, QStringLiteral("PRODUCT_ID")));
            }));
    connect(XiButton_aproduct, &QPushButton::clicked, this, factory([this](IMRP_Factory& F) {
                F.raport_product_a(DV.DSA.FBNI(1, QStringLiteral("PRODUCT_ID")));
            }));
}

// The host frees its views on every way it ends (after their close), so the view keeps its
// settings here, once.
TMRP_D_TASK::~TMRP_D_TASK() {
    // A view that was never built has not read the stored height, and saving now would replace the
    // user's layout with a meaningless one.
    if (!built_)
        return;
    DV.SaveIni();
    if (HBX.CFG && HBX.CFG->A.AppLIniFile)
        HBX.CFG->A.AppLIniFile->WriteInteger(kIni, QStringLiteral("panel_gd"),
                                             Panel_down->height());
}

void TMRP_D_TASK::FormBuild() {
    // A second call would add the columns and the menu again, so the method works once.
    if (built_)
        return;
    built_ = true;
    // Table and alias have to agree with "from TASK T" in ListQuery.
    TDO.Q_table = QStringLiteral("TASK");
    TDO.Q_alias = QStringLiteral("T");
    TDO.DefaultSortField = QStringLiteral("id asc");
    TDO.keysUpperCaseOnly = true;
    const QString num = QStringLiteral("# ### ##0.##");
    const QString prc = QStringLiteral("0.00%");
    // The column names pair up with the fields ListQuery selects, among them its aliases tooln,
    // tool, wykonano and operator. A column renamed here without the query, or the reverse, loses
    // its data.
    TDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("S"), 50);
    TDO.AddBoolean(QStringLiteral("m"), QStringLiteral("M"), QString(), 0);
    TDO.AddInteger(QStringLiteral("sv"), QStringLiteral("sv"), QStringLiteral("h"), 40);
    // Machine name and status text are not in the query; Calc fills them in from SV and STATUS.
    TDO.AddCalcString(QStringLiteral("sSV"), slangf(QStringLiteral("Maszyna^L310")),
                      QStringLiteral("SPX"), 140, 0, 0);
    TDO.AddCalcString(QStringLiteral("sStatus"), QStringLiteral("Status"), QStringLiteral("SPX"),
                      80, 0, 0);
    TDO.AddDateTime(QStringLiteral("tbegin"), slangf(QStringLiteral("Początek^L138")),
                    QStringLiteral("SPX"), 75);
    TDO.AddDateTime(QStringLiteral("tend"), slangf(QStringLiteral("Koniec^L139")),
                    QStringLiteral("SPX"), 75);
    TDO.AddString(QStringLiteral("name"), slangf(QStringLiteral("Zlecenie^L504")),
                  QStringLiteral("SLFPX"), 180, 40, 400);
    TDO.AddString(QStringLiteral("product"), slangf(QStringLiteral("Produkt^L414")),
                  QStringLiteral("SLFPX"), 180, 40, 400);
    TDO.AddString(QStringLiteral("tool"), slangf(QStringLiteral("Narzędzie^L511")),
                  QStringLiteral("LF"), 120, 40, 200);
    TDO.AddString(QStringLiteral("operator"), slangf(QStringLiteral("Dodał^L553")),
                  QStringLiteral("LF"), 180, 40, 400);
    // The title over the order's results. Its closing 6 equals the number of columns added after
    // it, wykonano to oeej, so the two should be kept in step.
    TDO.AddCalc(QStringLiteral("xx"),
                slangf(QStringLiteral("Podsumowanie zakończonych zleceń^L554")), QString(),
                nfString, 300, 6);
    TDO.AddFloat(QStringLiteral("wykonano"), slangf(QStringLiteral("Produkt^L291")),
                 QStringLiteral("RX"), 60, num);
    TDO.AddFloat(QStringLiteral("braki"), slangf(QStringLiteral("Braki^L315")),
                 QStringLiteral("RX"), 50, num);
    TDO.AddFloat(QStringLiteral("oee"), slangf(QStringLiteral("OEE^L250")), QStringLiteral("RX"),
                 60, prc);
    TDO.AddFloat(QStringLiteral("oeed"), slangf(QStringLiteral("OEE D^L247")), QStringLiteral("RX"),
                 60, prc);
    TDO.AddFloat(QStringLiteral("oeew"), slangf(QStringLiteral("OEE W^L248")), QStringLiteral("RX"),
                 60, prc);
    TDO.AddFloat(QStringLiteral("oeej"), slangf(QStringLiteral("OEE J^L249")), QStringLiteral("RX"),
                 60, prc);
    // The grid's settings and handlers are filled in before makeView, which builds the grid from
    // them.
    DV.DSA.DB = HBX.DB ? HBX.DB->BaseDataBase : nullptr;
    DV.cfg.base_panel = Panel_list;
    DV.cfg.DataO = &TDO;
    DV.cfg.ini_section = kIni;
    DV.cfg.use_scroll_timer_action = true;
    DV.cfg.show_button_clone = true;
    DV.cfg.show_button_popup = false;
    DV.cfg.show_button_print = true;
    DV.cfg.button_print_caption = QStringLiteral("Drukuj");
    DV.cfg.button_print_width = 100;
    DV.cfg.no_tool_button = true;
    DV.cfg.no_lool_bar = true;
    DV.cfg.use_column_m = true;
    DV.cfg.show_button_barcode = true;
    // The summary's six columns open and shut under their common title.
    DV.cfg.show_button_collaps = true;
    DV.cfg.useVGrid = true;
    DV.cfg.lines_count = 2;
    DV.OnActionEvent = [this](int a) { dv_action(a); };
    // Scrolling is handled in two steps. The side panel needs only the row at hand and follows at
    // once, while the events need a query of their own and wait for the scroll timer, so running
    // through the list doesn't query at each row.
    DV.OnDSAfterScroll = [this](TpFIBDataSet&) { ds1_record_update(); };
    DV.OnDSAAfterScrollTimer = [this] {
        if (data_ok)
            EventsOfOrder(false);
    };
    DV.makeView();
    DV.DSA.BindCalcEvent(1, [this](THBXC_RowModel& rows, int r) { Calc(rows, r); });
    // Only the status cell is coloured, by the stored number and not by its translated text: green
    // for 1, pink for 2. Other values keep the grid's own colour.
    if (DV.dbgrid)
        DV.dbgrid->OnCellColors = [this](int row, const QString& field, TQXCellColors& c) {
            if (field.compare(QLatin1String("sStatus"), Qt::CaseInsensitive) != 0)
                return;
            const int st = DV.DSA.ValueAt(1, row, QStringLiteral("STATUS")).toInt();
            if (st == 1)
                c.background = QColor(0xBB, 0xFF, 0xBB);
            else if (st == 2)
                c.background = QColor(0xFE, 0xCD, 0xFD);
        };
    mes_ev = std::make_unique<TMES_EV>(TMES_EV::kOneOrder, Panel_ev);
    XIEVMenu = new TMXIMenu;
    XIEVMenu->setParent(this);
    for (int i = 0; i < 7; ++i)
        XIEVMenu->A[size_t(i)] = XiButton_ev[size_t(i)];
    XIEVMenu->init(6, 0);
    // The group is neither stored nor queried before the first load.
    XIEVMenu->goClick = [this](int n) {
        if (!data_ok)
            return;
        gmode = n;
        EventsOfOrder(CheckBox1->isChecked());
    };
    // Reads back the height the destructor wrote, or kPanelHeight when there is no settings file
    // or no entry.
    const int h =
        HBX.CFG && HBX.CFG->A.AppLIniFile
            ? HBX.CFG->A.AppLIniFile->ReadInteger(kIni, QStringLiteral("panel_gd"), kPanelHeight)
            : kPanelHeight;
    // A stored height below 60 is raised to 60, so the lower panel can't come back squeezed shut.
    // The splitter treats the two numbers as shares and stretches them to its real height.
    Splitter1->setSizes({500, std::max(60, h)});
    // Cleared before the menu is set to "ALL", so that this choice can't query events for a list
    // that isn't loaded.
    data_ok = false;
    XIEVMenu->SetNr(0);
    gmode = 0;
}

// Fills the two calculated cells of row r. A missing source or target column skips its half.
void TMRP_D_TASK::Calc(THBXC_RowModel& rows, int r) const {
    const int st = rows.FieldIndex(QStringLiteral("STATUS"));
    const int sv = rows.FieldIndex(QStringLiteral("SV"));
    const int sStatus = rows.FieldIndex(QStringLiteral("SSTATUS"));
    const int sSV = rows.FieldIndex(QStringLiteral("SSV"));
    if (st >= 0 && sStatus >= 0) {
        const int s = rows.Value(r, st).toInt();
        // Without a dictionary the bare number is shown, so status 1 reads "1".
        rows.SetValue(r, sStatus, HBX.LD ? HBX.LD->FN(9, s) : QString::number(s));
    }
    if (sv >= 0 && sSV >= 0) {
        const int m = rows.Value(r, sv).toInt();
        // A machine number outside 1 to kMaxSlots gives an empty name; the test also keeps the
        // index inside cfg_sv.
        rows.SetValue(r, sSV, m >= 1 && m <= kMaxSlots ? cfg_sv[size_t(m)].nazwa : QString());
    }
}

// Loads the list with the filters as they stand now and returns whether the reload succeeded. A
// group without members gets a one-record query for id -1 instead, which supplies the columns
// without rows. With find_id the cursor goes to that order afterwards.
bool TMRP_D_TASK::ds1_getData(bool scroll_after, int32_t find_id) {
    if (!built_)
        return false;
    TDateTime a = 0, b = 0;
    HostFreeRange(a, b);
    // The product comes from the chip and the mark filter from the grid's own box, which may be
    // absent. The grid's one-record mode, once on, overrides them both inside ListQuery.
    const TMRP_TaskQuery q =
        ListQuery(asGrupa, nrsv, GroupKey(), AdvOfficeComboBox1->currentIndex(), a, b,
                  MultiFiltr1->filtr_on() ? MultiFiltr1->idd : 0,
                  DV.fcheckbox_m && DV.fcheckbox_m->isChecked(), DV.id_1r_mode, DV.id_1r);
    // An empty group asks nothing: the list stays empty under its header.
    const bool ok =
        q.run ? DV.Reload(q.sql, q.params)
              : DV.Reload(ListQuery(false, 0, QString(), kOpenOnly, 0, 0, 0, false, true, -1).sql,
                          {{QStringLiteral("id1"), -1}});
    MachineColumn();
    // The search needs the new rows, so it comes after the reload.
    if (find_id != 0) {
        DV.SetSFID(find_id);
        DV.LocateId(find_id);
    }
    // With false and 0 the detail panels stay as they were, which the mark actions use.
    if (scroll_after || find_id != 0)
        ds1_record_update();
    // From now on the menu, the events box and the scroll timer may query events.
    data_ok = true;
    return ok;
}

void TMRP_D_TASK::MachineColumn() {
    // The machine column only tells the members of a group apart.
    const THBXC_RowModel* rows = DV.DSA.Rows(1);
    // The command that sets the machine may arrive before the grid exists; the column is then set
    // after the first load.
    if (!DV.dbgrid || !rows)
        return;
    if (const int col = rows->FieldIndex(QStringLiteral("SSV")); col >= 0)
        DV.dbgrid->setColumnHidden(col, !asGrupa);
}

// The first two reports need an order and the other two a product, so an order without a product
// keeps just the first pair enabled.
void TMRP_D_TASK::ReportButtons(int32_t id, int32_t product) {
    XiButton2->setEnabled(id != 0);
    XiButton3->setEnabled(id != 0);
    XiButton_rproduct->setEnabled(product != 0);
    XiButton_aproduct->setEnabled(product != 0);
}

// Redraws the side grid, the result picture, the summary text and the report buttons from the
// selected row. It makes no event query; that is left to EventsOfOrder.
void TMRP_D_TASK::ds1_record_update() {
    // Wiped first, so an order that isn't finished shows a white picture and not the figures of
    // the row before it.
    oee_picture.fill(Qt::white);
    const THBXC_DSA& d = DV.DSA;
    TVGRID_Tools vg;
    // An empty list clears each detail in turn, or the last order would stay on show with its
    // report buttons still enabled.
    if (d.NoVisibleRecord(1)) {
        if (DV.vgrid)
            vg.VGridNoData(DV.vgrid);
        HTMLabel1->SetHTML(QString());
        ReportButtons(0, 0);
        Image_oee->setPixmap(QPixmap::fromImage(oee_picture));
        return;
    }
    // Status 1 marks a finished order, the only kind whose results are shown below.
    const bool finished = d.FBNI(1, QStringLiteral("STATUS")) == 1;
    const float oee = d.FBNFloatS(1, QStringLiteral("OEE"));
    const float oeed = d.FBNFloatS(1, QStringLiteral("OEED"));
    const float oeew = d.FBNFloatS(1, QStringLiteral("OEEW"));
    if (DV.vgrid) {
        const int sv = d.FBNI(1, QStringLiteral("SV"));
        // A machine outside the valid slots falls back to model 0 instead of reading past cfg_sv.
        const int model = sv >= 1 && sv <= kMaxSlots ? cfg_sv[size_t(sv)].model : 0;
        // The rows are added in display order: the order's names, for a finished order its end and
        // results on green, then a separator and the parameters for the machine's model. The
        // callback uses local variables by reference, so it must not outlive this call.
        TASK_SideGrid(DV.vgrid, d, 120, 180, [&](TMesInfoSideGrid& g, const TMesInfoDSA& row) {
            MES_info.VTaskName(model, row, false);
            if (finished) {
                vgridtRef().baseColor = QColor(0xD9, 0xFF, 0xD9);
                const QString p = QStringLiteral("#0.00%");
                g.Add(slang(139), d.FBN(1, QStringLiteral("TEND")), false);
                // The amount made is shown as a whole number: 149.6 appears as 150.
                g.Add(u' ' + slang(307),
                      QString::number(qRound64(d.FBNFloatS(1, QStringLiteral("WYKONANO")))), false);
                g.Add(u' ' + slang(315), d.FBN(1, QStringLiteral("BRAKI")), false);
                g.Add(u' ' + slang(250), myStr.FormatFloat(p, oee), false);
                g.Add(u' ' + slang(247), myStr.FormatFloat(p, oeed), false);
                g.Add(u' ' + slang(248), myStr.FormatFloat(p, oeew), false);
            }
            g.AddSeparator();
            MES_info.VTaskParams(model, row);
        });
    }
    if (finished) {
        // The painter lives in this block only, so it has let go of the picture before the picture
        // is turned into a pixmap further down.
        QPainter p(&oee_picture);
        TMesCanvas cv(p);
        MesSAL.DrawMiniOEE_V(cv, 5, 5, 2, oeed, oeew, 100);
        MesSAL.DrawOEEValue_V(cv, 30, 90, 0, oee);
        // The summary text is worked out from three figures of the row: the target, the amount
        // made and the rejects.
        TMRP_TaskCalc calc;
        calc.i.target = d.FBNI(1, QStringLiteral("TARGET"));
        calc.i.product = d.FBNFloatS(1, QStringLiteral("WYKONANO"));
        calc.i.braki = d.FBNFloatS(1, QStringLiteral("BRAKI"));
        HTMLabel1->SetHTML(calc.SimpleCalcHtml());
    } else {
        HTMLabel1->SetHTML(QString());
    }
    Image_oee->setPixmap(QPixmap::fromImage(oee_picture));
    // Last step for a real row: the buttons open according to this order's id and product.
    ReportButtons(d.ID(1), d.FBNI(1, QStringLiteral("PRODUCT_ID")));
}

// Passes id 0 when no row is visible, so the query isn't made for an order no longer in the list.
// The mode group comes from gmode, and "all" chooses between every event and the notifications.
void TMRP_D_TASK::EventsOfOrder(bool all) {
    if (mes_ev)
        mes_ev->Get_Mode2(DV.DSA.NoVisibleRecord(1) ? 0 : DV.DSA.ID(1), gmode, all);
}

void TMRP_D_TASK::Print() {
    HBXC_SimplePrintList(DV.DSA, 1, TDO, QStringLiteral("Rejestr zleceń"), masterCFG.stopka);
}

// Carries out the grid's buttons by their number. Numbers not listed here are ignored.
void TMRP_D_TASK::dv_action(int action) {
    switch (action) {
    case 0:
    case 10:
        ds1_getData(true, 0);
        break;
    case 6: {
        // Choice 0 prints and 1 exports; any other answer, such as a closed menu, does nothing.
        const int choice = DV.SimplePPEMPopup();
        if (choice == 0)
            Print();
        else if (choice == 1)
            TDO.CreateExport(HBXC_ExportSource(DV.DSA, 1));
        break;
    }
    case 8:
        // Clears the mark of every order, as the list's "clear marks" always did.
        DV.DSA.MarkerReset_before(1, QStringLiteral("M"));
        // The reload stands between the two marker calls, so keep this order here and in the next
        // case. Its arguments leave the detail panels and the cursor search alone.
        ds1_getData(false, 0);
        DV.DSA.MarkerChange_end(1);
        break;
    case 9:
        DV.DSA.MarkerChange_before(1, QStringLiteral("M"));
        ds1_getData(false, 0);
        DV.DSA.MarkerChange_end(1);
        break;
    case 15: {
        const QString code = askBarCode ? askBarCode() : QString();
        // Only a valid EAN-13 reaches the database, and then as a bound value.
        if (code.isEmpty() || !Code_Ean.EAN13Validator(code))
            break;
        // Looks the code up in the id_ean column of the task table. A result of 0 or less counts
        // as not found and leaves the list unchanged.
        const int32_t id = myFib.FindID(DV.DSA.A[1].Q.get(), code, QStringLiteral("task"),
                                        QStringLiteral("id_ean"));
        if (id > 0)
            DV.FindWith1R(id);
        break;
    }
    case 16: {
        // The number dialog answers with a floating-point value, rounded here to the nearest
        // integer: 1234.0 becomes order 1234. An answer of 0 means no order was asked for.
        const int32_t id = int32_t(std::lround(askId ? askId() : 0.0));
        if (id != 0)
            DV.FindWith1R(id);
        break;
    }
    default:
        break;
    }
}

// Makes the view known to the hosts under its class name, the same key MRP_UninstallOrderViews
// uses to take it out again.
void MRP_InstallOrderViews() {
    TMRP_Views::Instance().Register(THBX_FormClass::Of<TMRP_D_TASK>(QStringLiteral("TMRP_D_TASK")));
}

void MRP_UninstallOrderViews() {
    TMRP_Views::Instance().Unregister(QStringLiteral("TMRP_D_TASK"));
}
