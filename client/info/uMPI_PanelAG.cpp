/*
 * Shows one aggregate in a dialog with three tabs: a drawn state picture with a trend strip, the
 * event list, and the on/off events read from sv_onoff. The constructor only builds widgets and
 * wiring; nrsv must hold a valid machine number before the dialog is shown, because showEvent then
 * reads the configuration, fills both lists and starts Timer1. Each tick repaints the state
 * picture through DrawState, and the trend only when the trend client's reload flag has changed.
 * The range buttons set cnr, which picks the counter set that DrawState prints.
 */
#include "uMPI_PanelAG.h"

#include "uMCMMS_Factory.h"
#include "uMES_EV.h"
#include "uMES_G.h"
#include "uMES_SAL.h"
#include "uMES_TREND_Client.h"
#include "uMES_TREND_Draw.h"
#include "uMGUI.h"
#include "uMPI_Factory.h"
#include "uMPI_PanelBase.h"
#include "uMPO_Factory.h"

#include "thbx_usr.h"
#include "thbx_vcl_ui.h"
#include "tmestool.h"
#include "uHBXC_dataView.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

TMPI_PanelAG::TMPI_PanelAG(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPI_PanelAG"));
    setWindowTitle(QStringLiteral("Panel info"));
    resize(1200, 820);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label_sv = new QLabel(this);
    Label_sv->setTextFormat(Qt::PlainText);
    Label_nameA = new QLabel(this);
    Label_nameA->setTextFormat(Qt::PlainText);
    QFont f = Label_nameA->font();
    f.setPointSize(18);
    f.setBold(true);
    Label_nameA->setFont(f);
    Label_name = new QLabel(this);
    Label_name->setTextFormat(Qt::PlainText);
    top->addWidget(Label_sv);
    top->addSpacing(10);
    top->addWidget(Label_nameA);
    top->addSpacing(10);
    top->addWidget(Label_name, 1);
    XIMenu = new TMXIMenu();
    XIMenu->setParent(this);
    for (int i = 0; i < 6; ++i) {
        QPushButton* b = MPI_Button(this, "XiButton", QString(), i);
        b->setObjectName(QStringLiteral("XiButton%1").arg(i + 1));
        // The captions are texts 380 to 385, one for each range, in the order of the range index.
        b->setText(slang(380 + i));
        b->setFixedWidth(86);
        rangeButtons[size_t(i)] = b;
        XIMenu->A[size_t(i)] = b;
        top->addWidget(b);
    }
    XIMenu->init(5, 380);
    // Keeps the chosen range as an index from 0 to 5. Before the first valid show the choice is
    // only stored, since mx and use_kwh are not set yet; afterwards the picture is redrawn at once
    // instead of at the next tick.
    XIMenu->goClick = [this](int tag) {
        cnr = uint8_t(std::clamp(tag, 0, 5));
        if (first)
            Timer1Timer();
    };
    XIMenu->SetNr(0);
    // Hidden rather than left out, so the buttons after it keep tags that match the counter index.
    rangeButtons[2]->hide(); // an aggregate has no task range
    root->addLayout(top);

    AdvPageControl1 = new QTabWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    auto* p1 = new QWidget(AdvPageControl1);
    auto* l1 = new QVBoxLayout(p1);
    auto* buttons = new QHBoxLayout;
    XiButton14 = MPI_Button(p1, "XiButton14", QStringLiteral("Informacje o maszynie^L445"));
    XiButton15 = MPI_Button(p1, "XiButton15", QStringLiteral("Miesięczna oś czasu^L621"));
    XiButton_cmms = MPI_Button(p1, "XiButton_cmms", QStringLiteral("CMMS"));
    XiButton7 = MPI_Button(p1, "XiButton7", QStringLiteral(" komentarz^L332"));
    for (QPushButton* b : {XiButton14, XiButton15, XiButton_cmms, XiButton7})
        buttons->addWidget(b);
    buttons->addStretch(1);
    l1->addLayout(buttons);
    Image_d_state = new QLabel(p1);
    Image_d_state->setObjectName(QStringLiteral("Image_d_state"));
    // DrawState places everything by fixed coordinates within these 1000 by 420 pixels, so a
    // smaller image would cut off its tables.
    bmp_state = TMesCanvas::NewImage(1000, 420);
    l1->addWidget(Image_d_state);
    Image_trend = new QLabel(p1);
    Image_trend->setObjectName(QStringLiteral("Image_trend"));
    bmp_trend = TMesCanvas::NewImage(1120, 90);
    l1->addWidget(Image_trend);
    l1->addStretch(1);
    AdvPageControl1->addTab(p1, slangf(QStringLiteral("AdvTabSheet1^L574")));
    auto* p2 = new QWidget(AdvPageControl1);
    auto* l2 = new QVBoxLayout(p2);
    XiButton12 = MPI_Button(p2, "XiButton12", QStringLiteral("Odśwież"));
    l2->addWidget(XiButton12);
    Panel_ev = new QWidget(p2);
    Panel_ev->setObjectName(QStringLiteral("Panel_ev"));
    l2->addWidget(Panel_ev, 1);
    AdvPageControl1->addTab(p2, slangf(QStringLiteral("AdvTabSheet2^L502")));
    auto* p3 = new QWidget(AdvPageControl1);
    auto* l3 = new QVBoxLayout(p3);
    XiButton8 = MPI_Button(p3, "XiButton8", QStringLiteral("Odśwież"));
    l3->addWidget(XiButton8);
    Panel_dv = new QWidget(p3);
    Panel_dv->setObjectName(QStringLiteral("Panel_dv"));
    l3->addWidget(Panel_dv, 1);
    AdvPageControl1->addTab(p3, slangf(QStringLiteral("AdvTabSheet3^L592")));
    THBX_VCLWidgets::ADVTabStyl(AdvPageControl1, 0, false);
    root->addWidget(AdvPageControl1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    XiButton11 = MPI_Button(this, "XiButton11", QStringLiteral("Zamknij"));
    bottom->addWidget(XiButton11);
    root->addLayout(bottom);

    // Draws into bmp_trend through this pointer, so the image must outlive TREND; the destructor
    // sees to that.
    TREND = std::make_unique<TMTrendDraw>(&bmp_trend);
    MTrend_OneMachineStrips(TREND->cfg);
    mes_ev = std::make_unique<TMES_EV>(TMES_EV::kOneMachine, Panel_ev);

    // The on/off list: what the station wrote into sv_onoff for the machine.
    TDO.Q_table = QStringLiteral("SV_ONOFF");
    TDO.Q_alias = QStringLiteral("T");
    TDO.DefaultSortField = QStringLiteral("ctime asc");
    TDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("x"), 40);
    TDO.AddDateTime(QStringLiteral("ctime"), slangf(QStringLiteral("Czas^L21")),
                    QStringLiteral("X"), 128);
    // Not a database column: the calculation bound below fills it from sva and cmd, which the
    // query's E.* brings along although they are not listed as columns here.
    TDO.AddCalcString(QStringLiteral("cEV"), slangf(QStringLiteral("Zdarzenie^L590")),
                      QStringLiteral("Xp"), 400, 400, 400);
    DV = std::make_unique<THBXC_DataViewSimple>();
    // The panel and the data object are handed over before MakeView, which builds the view from
    // them; the grid is touched only after that.
    DV->base_panel = Panel_dv;
    DV->DataO = &TDO;
    DV->MakeView();
    // Writes the event's name into each row. A missing field is passed on as sva 0 or cmd -1, both
    // outside OnOffName's ranges, so the cell becomes empty instead of showing a wrong name.
    DV->DSA.BindCalcEvent(1, [](THBXC_RowModel& rows, int row) {
        const int s = rows.FieldIndex(QStringLiteral("sva"));
        const int c = rows.FieldIndex(QStringLiteral("cmd"));
        const int e = rows.FieldIndex(QStringLiteral("cEV"));
        if (e >= 0)
            rows.SetValue(row, e,
                          OnOffName(s < 0 ? 0 : rows.Value(row, s).toInt(),
                                    c < 0 ? -1 : rows.Value(row, c).toInt()));
    });
    if (DV->dbgrid) {
        // Rows with cmd 1 get a pale green ground, the others a pale red one.
        DV->dbgrid->OnCellColors = [this](int row, const QString&, TQXCellColors& cc) {
            const bool on = DV->DSA.ValueAt(1, row, QStringLiteral("cmd")).toInt() == 1;
            cc.background = on ? QColor(0xEA, 0xFF, 0xEA) : QColor(0xFF, 0xF2, 0xF2);
        };
        QPalette pal = DV->dbgrid->palette();
        pal.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 255));
        pal.setColor(QPalette::Active, QPalette::HighlightedText, Qt::white);
        // The Inactive colours apply while another window has the focus: the selected row then
        // turns pale with black text but stays recognisable.
        pal.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xCC, 0xCC, 0xFF));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
        DV->dbgrid->setPalette(pal);
    }

    // Only prepared here; showEvent starts it once the machine number has been checked.
    Timer1 = new QTimer(this);
    Timer1->setInterval(TMPI_PanelBase::kTickMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(XiButton7, &QPushButton::clicked, this, [this] { Comment(); });
    connect(XiButton8, &QPushButton::clicked, this, [this] { ReloadOnOff(); });
    connect(XiButton11, &QPushButton::clicked, this, &QDialog::accept);
    connect(XiButton12, &QPushButton::clicked, this,
            [this] { mes_ev->Get_Mode0(nrsv, 0, false, false); });
    connect(XiButton14, &QPushButton::clicked, this, [this] { MPI_Factory.karta_svinfo(nrsv); });
    connect(XiButton15, &QPushButton::clicked, this, [this] { MPI_Factory.TrendAG_MC(nrsv); });
    connect(XiButton_cmms, &QPushButton::clicked, this, [this] { MCMMS_Factory.view(nrsv); });
}

// Releases the helpers while what they use still exists: TREND draws into bmp_trend, DV points to
// TDO, and mes_ev and DV were set up on panels that the QDialog base deletes later, as its
// children.
TMPI_PanelAG::~TMPI_PanelAG() {
    TREND.reset();
    mes_ev.reset();
    DV.reset();
}

// The machine number is bound as :sv by ReloadOnOff. A plain number subtracted from a timestamp
// counts as days in Firebird, so the list reaches back 60 days.
QString TMPI_PanelAG::OnOffSql() {
    return QStringLiteral(
        "select   E.* from sv_onoff E where e.sv=:sv and e.ctime > current_timestamp-60");
}

// Looks up the configured name of a switching event: sva 3 with cmd 1 gives
// cfg_as[3].onoff[1].name. sva counts from 1 to kMaxAS and cmd is 0 or 1; anything else gives an
// empty string, which keeps unexpected database values from indexing outside the arrays.
QString TMPI_PanelAG::OnOffName(int sva, int cmd) {
    if (sva < 1 || sva > kMaxAS || cmd < 0 || cmd > 1)
        return {};
    return cfg_as[size_t(sva)].onoff[size_t(cmd)].name;
}

// Runs at the first show and on the tab's refresh button. An invalid machine number sends no
// query, and a failed read is only logged, without a message to the user.
void TMPI_PanelAG::ReloadOnOff() {
    if (nrsv < 1 || nrsv > kMaxSlots)
        return;
    if (!DV->Reload(OnOffSql(), {{QStringLiteral("sv"), nrsv}}))
        qWarning("aggregate panel: the on/off events were not read");
}

// Asks for the login first and gives up quietly if there is no user object or the login is
// refused. The login timer is restarted only after the comment call has returned.
void TMPI_PanelAG::Comment() {
    // The comment record carries the logged-in user: without a login the station would drop it.
    if (!HBX.USR || !HBX.USR->logowanie_z_timerem())
        return;
    MPO_Factory.AddComments(nrsv);
    HBX.USR->logowanie_z_timerem_restart();
}

// Does the one-time setup for the machine. The flag first is set only after nrsv has passed the
// range check, so a show without a valid machine starts nothing and leaves the setup open for a
// later show.
void TMPI_PanelAG::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (first || nrsv < 1 || nrsv > kMaxSlots)
        return;
    first = true;
    const TCFGSV& c = cfg_sv[size_t(nrsv)];
    // mx and use_kwh must be set before the Timer1Timer call below, because DrawState reads both.
    mx = c.model;
    use_kwh = c.FC.use_kwh;
    AdvPageControl1->setCurrentIndex(0);
    XiButton_cmms->setEnabled(c.cmms.use);
    Label_sv->setText(TMPI_PanelBase::MachineLabel(nrsv));
    Label_nameA->setText(c.nazwaA);
    Label_name->setText(c.nazwa);
    mes_ev->Get_Mode0(nrsv, 0, false, false);
    ReloadOnOff();
    // Called directly so that the pictures are there at once and not only after the first
    // interval.
    Timer1Timer();
    Timer1->start();
}

// QDialog brings both accept and reject through done, so the timer stops whether the dialog is
// closed by its button or by Esc.
void TMPI_PanelAG::done(int r) {
    Timer1->stop();
    QDialog::done(r);
}

// One refresh, run by the timer, by the first show and by a range button. The blink state is
// advanced before drawing, so everything in the picture sees the same phase.
void TMPI_PanelAG::Timer1Timer() {
    if (nrsv < 1 || nrsv > kMaxSlots)
        return;
    blink.Test();
    // Read once, so the value compared is also the value stored. If the flag goes from 7 to 8 the
    // trend is drawn and 8 is kept; the next tick finds 8 again and skips it. A change that
    // arrives during the drawing differs from the stored value and is picked up a tick later.
    const uint32_t f = uint32_t(TRENDClient.reload_flag.load());
    if (f != local_reload_flag) {
        local_reload_flag = f;
        // The background goes first, as the trend is painted over it in the same image.
        TREND->BackGround();
        TREND->ybase = 2;
        TREND->DrawOneTrend(nrsv);
        Image_trend->setPixmap(QPixmap::fromImage(bmp_trend));
    }
    DrawState(bmp_state);
    Image_d_state->setPixmap(QPixmap::fromImage(bmp_state));
}

// Paints the whole state picture anew: machine box, status box, class tables, counters and, if
// use_kwh is set, energy. Later calls paint over earlier ones, so boxes must precede their icons
// and texts. The painter is released on return, before the caller turns the image into a pixmap.
void TMPI_PanelAG::DrawState(QImage& img) const {
    QPainter p(&img);
    TMesCanvas cv(p);
    // Cleared before the range check, so an invalid machine gives a white picture and not the
    // previous one.
    cv.N_Clear(clWhite);
    if (nrsv < 1 || nrsv > kMaxSlots)
        return;
    const TSVARRAYClass& a = SVA[nrsv];
    // A model number outside 1 to kMaxModels falls back to entry 0, so mo always refers to an
    // existing entry.
    const TCFGModel& mo = mx >= 1 && mx <= kMaxModels ? cfg_model[size_t(mx)] : cfg_model[0];
    const TSVData& data = SVData[size_t(nrsv)];
    const int r = std::clamp(int(cnr), 0, 5);
    const TSVCountersClass& c = a.CT[size_t(r)];
    const TStatusClassTool& st = MesToolRef().Status;
    cv.N_FillRect(10, 10, 230, 120, clWhite, clGray, 1);
    cv.N_Draw(13, 13, MesGraph.GetMachineIconBitmap(cfg_sv[size_t(nrsv)].icon_nr));
    // When the icon call reports true, the time from tevpower is added on a coloured strip in the
    // lower part of the machine box.
    if (MesSAL.DrawNoPowerIco(cv, nrsv, 13, 13, 1, blink, false)) {
        cv.N_FillRect(45, 68, 130, 20, 0x175DFF, 0x175DFF, 1);
        cv.N_TextOut(50, 70, 9, MesToolRef().AnyTool.DT(false, data.svDT.tevpower), clWhite);
    }
    const TSVStateStatus& s = a.State.Status;
    cv.N_FillRect(250, 10, 450, 120, s.bgColor, s.bgColor, 1);
    // Has the same rectangle as the status box and must come after its fill, but before the icon
    // and the texts that lie on top.
    MesSAL.DrawT1Indicator(cv, nrsv, 250, 10, 450, 120, 0);
    MesGraph.DrawStatusIco(cv, 315, 15, s.nr, 2);
    // Black, as the other status panels write it: some classes' colour is their background's.
    cv.N_TextOut(370, 15, 20, s.nazwa, clBlack);
    cv.N_Font(10, 0x3B3B3B, false);
    MesSAL.DrawStateTimeChange(cv, nrsv, 370, 60, 0, &blink);
    MesSAL.DrawOldCycleTime(cv, nrsv, 315, 105, 0);
    if (!mo.t1_not_lamp)
        MesSAL.DrawLamp(cv, nrsv, 255, 14, 2, blink);
    MesGraph.DrawRangeIcon(cv, 10, 160, r);
    // Draws one table with a row for each class, filled column by column. Rows count from 1, so n
    // restarts at 0 for each column and is raised before use: for classes 6, 7 and 8 it runs 1, 2,
    // 3. The column widths add up to 440, so a table begun at x 84 ends at 524, short of the
    // energy figures at 550.
    auto classTable = [&](int x, int y, std::initializer_list<int> classes) {
        TMGGrid g(cv, x, y, int(classes.size()));
        g.ColHead(20, QString());
        int n = 0;
        for (int k : classes) {
            g.SetColors(st.getBGColor(k), clBlack);
            g.Cell(uint8_t(++n), QString());
        }
        g.SetColors(clWhite, clBlack);
        g.ColHead(150, QString());
        n = 0;
        for (int k : classes)
            g.Cell(uint8_t(++n), st.GetName(k, false));
        g.ColHead(60, QStringLiteral("%"));
        n = 0;
        for (int k : classes)
            g.Floats(uint8_t(++n), c.ST.procent[size_t(k)], QStringLiteral("0.00"));
        g.ColHead(50, QStringLiteral("X"));
        n = 0;
        for (int k : classes)
            g.CellR(uint8_t(++n), c.STText().count_str_nz[size_t(k)]);
        g.ColHead(90, slang(21));
        n = 0;
        for (int k : classes)
            g.CellR(uint8_t(++n), c.STText().time_str_nz[size_t(k)]);
        g.ColHead(70, slang(66));
        n = 0;
        for (int k : classes)
            g.CellR(uint8_t(++n), c.STText().time_h_str_nz[size_t(k)]);
    };
    // Left out when trybT1 is 0. The second table has a fixed position, so it does not move up
    // into the gap.
    if (mo.status.trybT1 != 0)
        classTable(50, 160, {0, 5});
    classTable(84, 230, {6, 7, 8});
    TMGGrid g(cv, 50, 320, 2);
    g.MakeSimpleGrid(2, 150, 130);
    g.SimpleName(1, slang(454));
    // This figure comes from SVData and the cycle count below from the SVA counters; both use the
    // same r, so they belong to the same range.
    g.CellR(1, myTime.LhToLhStr(data.ct[r].dt_i[9]) + QStringLiteral("h"));
    g.SimpleName(2, mo.t1_cykl_name);
    g.CellR(2, c.CyklText().cykleStr);
    // The total stands above the three-row grid, to the right of the class tables, and follows the
    // chosen range like them. Without use_kwh the area simply stays white.
    if (use_kwh) {
        cv.N_TextOut(550, 160, 9, slang(327), clBlack);
        cv.N_TextOut(550, 175, 16, c.PBText().kwhStr, clBlack);
        TMGGrid e(cv, 560, 220, 3);
        e.MakeSimpleGrid(3, 150, 100);
        e.SimpleName(1, slang(236));
        e.CellR(1, c.PBText().kwh_pracaStr);
        e.SimpleName(2, slang(210));
        e.CellR(2, c.PBText().kwh_ppStr);
        e.SimpleName(3, slang(215));
        e.CellR(3, c.PBText().kwh_awarieStr);
    }
}
