/*
 * Lays out the bands of a machine summary once, in the window's constructor, and fills those same
 * bands anew on each build. A build loads the engine through RunRequest first, because the key
 * figures, the range text and the pictures all come from it; only then are the pictures drawn,
 * their bands fitted and the report shown. The layout and the fill steps meet only through names
 * such as "Child_HD", "Child2" or "Picture_oee", so a name changed on one side has to change on
 * the other. The free functions give rows, bands and tables that need no window, and the last two
 * put both windows in the registry and take them out.
 */
#include "uMRP_S_Maszyna.h"

#include "uMRP_S_Maszyna_Simple.h"

#include "tdtselector.h"
#include "thbx_titlebar.h"
#include "tsvcountersclass.h"
#include "uHBXC_FRX.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"
#include "uMGUI.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace {

constexpr double kRowH = 16;
constexpr double kWidth = 718; // the usable width of an A4 page at 10 mm margins
constexpr double kKwhH = 180;  // the energy picture beside the key figures

vrep::TMemo Memo(const QString& text, double x, double y, double w, double h, bool bold = false) {
    vrep::TMemo m;
    m.text = text;
    m.rect = QRectF(x, y, w, h);
    m.font.bold = bold;
    m.font.height = 11;
    return m;
}

// A cell bound to a field. Its y is 0 and its height one row because the box is placed inside a
// data band that is itself one row high.
vrep::TMemo Data(const QString& field, double x, double w) {
    vrep::TMemo m = Memo(QString(), x, 0, w, kRowH);
    m.dataField = field;
    return m;
}

// The name is the link to the drawing step: CreateReport passes "Picture_oee" to the engine's
// graph, so it must match the one given here.
vrep::TMemo Picture(const char* name, double x, double y, double w, double h) {
    vrep::TMemo p = Memo(QString(), x, y, w, h);
    p.name = QLatin1String(name);
    p.isPicture = true;
    return p;
}

// Machine numbers start at 1 and kMaxSlots itself is still valid. The number indexes cfg_sv
// directly, without subtracting 1, and the default nrsv of 0 counts as no machine.
bool SvOk(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

// A number out of range gives an empty name instead of an index outside cfg_sv.
QString SvName(int nrsv) {
    return SvOk(nrsv) ? cfg_sv[size_t(nrsv)].nazwa : QString();
}

} // namespace

// The order of the rows is a contract with MRP_MachineKeyBold, which picks the product and the
// defects by their indexes 0 and 2. The optional rows all come after index 2, so they never shift
// the bold ones; a new row placed higher would. The full report has 5 rows at least and 8 at most,
// the simplified one 5 or 6.
std::vector<TMRP_ParRow> MRP_MachineKeyRows(const TSVCountersClass& cc, bool useOdpad,
                                            bool simple) {
    const TSVCountersPBText& pb = cc.PBText();
    const auto name = [simple](const char* plain, const char* marked) {
        return QString::fromUtf8(simple ? plain : marked);
    };
    std::vector<TMRP_ParRow> rows;
    rows.push_back({name("Produkt", "Produkt^L291"), pb.produktStr});
    rows.push_back({name("cykle maszynowe", "cykle maszynowe^L403"), cc.CyklText().cykleStr});
    rows.push_back({name("Braki", "Braki^L315"), pb.brakiWithP});
    if (useOdpad)
        rows.push_back({name(" w tym odpad", " w tym odpad^L324"), pb.odpadStr});
    rows.push_back({QStringLiteral("  DPM"), pb.DPMStr});
    rows.push_back({QStringLiteral("  DPT"), pb.DPTStr});
    if (simple)
        return rows;
    const TSVCountersSTText& st = cc.STText();
    if (!st.pz_pn_time_str_nz.isEmpty())
        rows.push_back({QStringLiteral("Ponadnormatywny czas przezbrajania"),
                        QStringLiteral("+ ") + st.pz_pn_time_str_nz});
    if (!st.pu_pn_time_str_nz.isEmpty())
        rows.push_back({QStringLiteral("Ponadnormatywny czas ustawiania"),
                        QStringLiteral("+ ") + st.pu_pn_time_str_nz});
    return rows;
}

// The lowest texts start at 44 and are 16 high, so they end at 60 inside the 66 of the band. Names
// stand at 4 to 154, their values at 156 to 516, and the id runs from 540 to 718, the right edge
// of the page.
vrep::TBand MRP_SummaryTitleBand() {
    vrep::TBand title(vrep::TBandKind::ReportTitle, 66);
    title.name = QStringLiteral("ReportTitle1");
    title.memos.push_back(Memo(QStringLiteral("[V_Header]"), 0, 0, 560, 22, true));
    title.memos.back().font.height = 15;
    title.memos.push_back(
        Memo(QStringLiteral("[vl_page] [Page] z [TotalPages#]"), 600, 0, 118, kRowH));
    title.memos.push_back(Memo(QStringLiteral("[v_podmiot_n]"), 4, 28, 150, kRowH));
    title.memos.push_back(Memo(QStringLiteral("[v_podmiot]"), 156, 28, 360, kRowH, true));
    title.memos.push_back(Memo(QStringLiteral("[v_id]"), 540, 28, 178, kRowH));
    title.memos.push_back(Memo(QStringLiteral("[v_time_n]"), 4, 44, 150, kRowH));
    title.memos.push_back(Memo(QStringLiteral("[v_time]"), 156, 44, 360, kRowH, true));
    return title;
}

// Adds the header band and right after it the master band, so the captions stand over their rows.
// Both get a box at the same x for each column, and x grows by the column widths, which the caller
// must keep within 718 in total.
void MRP_SummaryTable(vrep::TReport& r, const QString& source, const QString& title,
                      std::initializer_list<TMRP_Col> cols, bool everyPage) {
    // Without a title the captions start at 4 and the band is 22 high. With one, the title takes 4
    // to 22, the captions start at 24 and the band is 42 high.
    const double top = title.isEmpty() ? 4 : 24;
    vrep::TBand h(vrep::TBandKind::GroupHeader, top + 18);
    h.reprintOnNewPage = everyPage;
    if (!title.isEmpty())
        h.memos.push_back(Memo(title, 0, 4, kWidth, 18, true));
    vrep::TBand d(vrep::TBandKind::MasterData, kRowH);
    d.dataSource = source;
    double x = 0;
    for (const TMRP_Col& c : cols) {
        // A caption too long for its column takes a second line; the header grows with it.
        h.memos.push_back(Memo(QLatin1String(c.caption), x, top, c.w, 18, true));
        h.memos.back().stretch = true;
        // An empty field name marks the icon column, which gets a picture instead of a data cell
        // and does not stretch. The test reads the first character, so the field must be "" and
        // not null.
        d.memos.push_back(*c.field ? Data(QLatin1String(c.field), x, c.w)
                                   : Picture("PictureIC", x, 0, c.w, kRowH));
        // A text longer than its cell (a comment of two lines, a long event name) takes the
        // lines it needs; the row grows with it.
        d.memos.back().stretch = *c.field != 0;
        x += c.w;
    }
    r.bands.push_back(h);
    r.bands.push_back(d);
}

// The fixed columns of the first table take 533, so a first column of 170 gives 703 of the 718
// available; a caller's own first column may be 185 at most. The second table uses the full 718.
void MRP_SummaryTables(vrep::TReport& r, const QString& opTitle, TMRP_Col first,
                       const char* evUser) {
    MRP_SummaryTable(r, QStringLiteral("op"), opTitle,
                     {first,
                      {"[Produkt^L291]", "cpr", 80},
                      {"[Braki^L315]", "cbr", 70},
                      {"[Efektywna praca^L216]", "ep", 90},
                      {"[Dostępność^L247]", "oeed", 75},
                      {"[Wykorzystanie^L248]", "oeew", 78},
                      {"[Jakość^L249]", "oeej", 70},
                      {"[OEE^L250]", "oee", 70}},
                     false);
    // The notifications' header stands again at the top of every page their list runs on.
    MRP_SummaryTable(r, QStringLiteral("ev"), QStringLiteral("[powiadomienie^L502]"),
                     {{"[czas^L21]", "ctime", 120},
                      {"", "", 20},
                      {"[powiadomienie^L502]", "cmode", 250},
                      {"[user^L506]", evUser, 130},
                      {"[komentarz^L332]", "cmt", 198}},
                     true);
}

std::set<int> MRP_MachineKeyBold(bool simple) {
    // The full report prints the product and the defects bold; the simplified one plain.
    return simple ? std::set<int>{} : std::set<int>{0, 2};
}

// ---------------------------------------------------------------------------------------------

TMRP_S_MaszynaBase::TMRP_S_MaszynaBase(const QString& objectName, bool s)
    : TMRP_S_Frame(QStringLiteral("r_zm"), QStringLiteral("Raport zbiorczy maszyny"), {}),
      simple(s) {
    setObjectName(objectName);
    Panel_baza_time = new QWidget(Panel_tool);
    Panel_baza_time->setObjectName(QStringLiteral("Panel_baza_time"));
    Panel_baza_time->setMinimumSize(430, 20);
    ToolLayout()->addWidget(Panel_baza_time);
    // The full report shows the date-time part, the simplified one the calendar part; both
    // preset the date-time part to the current month.
    multiDT = std::make_unique<TMesMultiTimeSelector>(Panel_baza_time, simple ? 1 : 0, 4, 0xF0F0F0);
    if (multiDT->dtSelect1)
        multiDT->dtSelect1->SetBM();
    if (!simple)
        multiDT->dt_active = true;
    multiDT->updateDT();
    // Set after the presets above, so none of them can start a build from this constructor, where
    // the subclass and its CreateReport do not exist yet.
    multiDT->onChange = [this] { Rebuild(); };
    XiButton1 = new QPushButton(QStringLiteral("Odśwież"), Panel_tool);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton_aoee = new QPushButton(QStringLiteral("OEE"), Panel_tool);
    XiButton_aoee->setObjectName(QStringLiteral("XiButton_aoee"));
    Panel1 = new QWidget(Panel_tool);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedSize(16, 16);
    // A plain QWidget has no double-click signal, so the event is caught in eventFilter.
    Panel1->installEventFilter(this);
    ToolLayout()->addWidget(XiButton1);
    ToolLayout()->addStretch(1);
    ToolLayout()->addWidget(XiButton_aoee);
    ToolLayout()->addWidget(Panel1);
    // Push buttons in a QDialog are auto-default, so without this the Enter key could press one of
    // them and start a rebuild or open the analysis.
    for (QPushButton* b : {XiButton1, XiButton_aoee})
        b->setAutoDefault(false);
    connect(XiButton1, &QPushButton::clicked, this, [this] { Rebuild(); });
    connect(XiButton_aoee, &QPushButton::clicked, this, [this] { XiButton_aoeeClick(); });
    // Made here because the subclass constructors call KeyBand, which puts this same shared object
    // into the key band. Rows added to dane_head later therefore print without a new layout.
    sub_head = std::make_shared<vrep::TReport>();
    vrep::TBand b(vrep::TBandKind::MasterData, kRowH);
    b.dataSource = QStringLiteral("head_data");
    b.memos.push_back(Data(QStringLiteral("par"), 0, 220));
    b.memos.push_back(Data(QStringLiteral("val"), 220, 180));
    b.memos.back().text = QStringLiteral("  ");
    sub_head->bands.push_back(b);
    dane_head = std::make_unique<TMRP_FRXUData>(*sub_head, QStringLiteral("head_data"));
    // head_bold is looked up while printing, so the set that FillKeyRows stored for this build
    // decides. Only the value column turns bold; the names beside it stay as they are.
    sub_head->OnBeforePrint = [this](vrep::TMemo& m, int row) {
        if (m.dataField == QLatin1String("val") && head_bold.count(row))
            m.font.bold = true;
    };
}

// Defined here because the header only forward-declares TMesMultiTimeSelector, and the unique_ptr
// needs the complete type to delete it.
TMRP_S_MaszynaBase::~TMRP_S_MaszynaBase() = default;

// Only stores the machine and starts no build, so it has to come before the first activation to
// count there. A value that is no number becomes 0, which SvOk refuses; other names are ignored.
void TMRP_S_MaszynaBase::SetField(const QString& name, const QVariant& value) {
    if (name == QLatin1String("nrsv"))
        nrsv = value.toInt();
}

// Closing a visible dialog ends in done(), where the frame saves the position. Returning true
// keeps the event from going on to the panel.
bool TMRP_S_MaszynaBase::eventFilter(QObject* o, QEvent* e) {
    if (o == Panel1 && e->type() == QEvent::MouseButtonDblClick) {
        close();
        return true;
    }
    return TMRP_S_Frame::eventFilter(o, e);
}

// Describes the engine's OEE as the last build left it, so ReportName and the range must already
// be in place. The OEE button is off from RunRequest until the end of CreateReport, which keeps a
// click from reaching half-filled figures.
TMesOEE TMRP_S_MaszynaBase::AnalysisOEE() const {
    TMesOEE o = hd->oee;
    o.DA.nrsv = nrsv;
    o.DA.nazwa = ReportName + QStringLiteral(" - Analiza OEE");
    o.DA.podstawa = 7;
    o.DA.podstawaStr = hd->GetTimeStr();
    return o;
}

void TMRP_S_MaszynaBase::XiButton_aoeeClick() {
    MRP_Windows.Factory().AnalizaOEE(AnalysisOEE());
}

// The machine and the range must be in hd before GetAllData, which therefore comes last. The
// caller has to finish what is opened here: at its end it enables the OEE button again and hides
// the title bar's message.
void TMRP_S_MaszynaBase::RunRequest() {
    XiButton_aoee->setEnabled(false);
    title_bar->SQLGetDataMSG();
    MRP_tool.PDFFileName(QStringLiteral("rm"), true);
    hd->RQ.nrsv = nrsv;
    hd->RQ.use_sr = true;
    hd->OEE_Podstawa();
    MRP_tool.MultiDTtoHD(*multiDT, *hd);
    hd->Ticks_Start();
    hd->GetAllData(false);
}

void TMRP_S_MaszynaBase::FillKeyRows(double minHeight) {
    // The window keeps dane_head between builds, so without the reset a rebuild would add its rows
    // below the old ones.
    dane_head->reset();
    const bool useOdpad = SvOk(nrsv) && cfg_sv[size_t(nrsv)].FC.use_odpad;
    for (const TMRP_ParRow& p : MRP_MachineKeyRows(hd->cc, useOdpad, simple))
        dane_head->add(p.par, p.val);
    head_bold = MRP_MachineKeyBold(simple);
    // The sub-report prints inside its band: the band holds every row.
    if (vrep::TBand* b = frxReport1.FindBand(QStringLiteral("Child_HD")))
        b->height = 8 + std::max(kRowH * dane_head->idx, minHeight);
}

// The height of 40 is provisional, as FillKeyRows sets the real one in each build and finds the
// band by the name given here. The rows take 0 to 400 and the energy picture 408 to 718, so the
// two do not overlap.
vrep::TBand TMRP_S_MaszynaBase::KeyBand(const QString& childOf, bool withKwh) {
    vrep::TBand head(vrep::TBandKind::Child, 40);
    head.name = QStringLiteral("Child_HD");
    head.childOf = childOf;
    vrep::TMemo s = Memo(QString(), 0, 4, 400, 0);
    s.name = QStringLiteral("Subreport1");
    s.subReport = sub_head;
    head.memos.push_back(s);
    if (withKwh)
        head.memos.push_back(Picture("Picture_kwh", kWidth - 310, 4, 310, kKwhH));
    // Gives the sub-report the value handler the main report has when the layout runs, so texts in
    // both are resolved alike.
    sub_head->OnGetValue = frxReport1.OnGetValue;
    return head;
}

// Chains the bands: each one becomes the parent of the next, so the full report runs Child_HD,
// Child2, Child3, Child_KB, Child_SR. They start with height 0 and get their size from
// FitPictureBand. A picture name that is not in the table adds no band.
QString TMRP_S_MaszynaBase::PictureBands(QString parent,
                                         std::initializer_list<const char*> pictures) {
    static const std::pair<const char*, const char*> bands[] = {{"Picture_oee", "Child2"},
                                                                {"Picture_status", "Child3"},
                                                                {"Picture_kb", "Child_KB"},
                                                                {"Picture_SR", "Child_SR"}};
    for (const char* pic : pictures)
        for (const auto& [p, band] : bands)
            if (qstrcmp(p, pic) == 0) {
                vrep::TBand b(vrep::TBandKind::Child, 0);
                b.name = QLatin1String(band);
                b.childOf = parent;
                b.memos.push_back(Picture(p, 0, 4, kWidth, 0));
                frxReport1.bands.push_back(b);
                parent = b.name;
            }
    return parent;
}

// Call it after the picture is drawn, since it measures the boxes as they stand. A picture at 4
// with a height of 200 ends at 204 and makes the band 208. The height is worked out from nothing
// each time, so a smaller picture in a later build shrinks the band again.
void TMRP_S_MaszynaBase::FitPictureBand(const char* band) {
    vrep::TBand* b = frxReport1.FindBand(QLatin1String(band));
    if (!b)
        return;
    double bottom = 0;
    for (const vrep::TMemo& m : b->memos)
        bottom = std::max(bottom, m.rect.bottom());
    b->height = bottom + 4;
}

// ---------------------------------------------------------------------------------------------

TMRP_S_Maszyna::TMRP_S_Maszyna() : TMRP_S_MaszynaBase(QStringLiteral("TMRP_S_Maszyna"), false) {
    Layout();
}

// The order of the pushes is the order of the report. Runs in the constructor, before SetField has
// given the machine, so nothing here may depend on nrsv: all four picture bands are laid out and
// CreateReport hides those not used.
void TMRP_S_Maszyna::Layout() {
    vrep::TReport& r = frxReport1;
    r.bands.clear();
    const vrep::TBand title = MRP_SummaryTitleBand();
    r.bands.push_back(title);
    r.bands.push_back(KeyBand(title.name, true));
    PictureBands(QStringLiteral("Child_HD"),
                 {"Picture_oee", "Picture_status", "Picture_kb", "Picture_SR"});

    MRP_SummaryTables(r, QString(), {"[Operator^L505]", "operator", 170}, "usr");
    r.bands.push_back(PageFooterBand());

    // The source names must match those in MRP_SummaryTables. Binding is done once here, and later
    // builds only load hd again.
    hd->BindOPDS(r.DataSource(QStringLiteral("op")));
    hd->BindEVDS(r.DataSource(QStringLiteral("ev")));
    r.OnBeforePrint = [this](vrep::TMemo& m, int row) { HDDG.ev_icons(m, row); };
}

void TMRP_S_Maszyna::CreateReport() {
    RunRequest();
    // These three lists are for the full report alone; the simplified one makes do with what
    // RunRequest loads.
    hd->GetEV();
    hd->GetKB();
    hd->GetOperators();
    const QString name = SvName(nrsv);
    ReportName = slang(760) + u' ' + name;
    const bool useKwh = MRP_UseKWH(nrsv);
    FillKeyRows(useKwh ? kKwhH : 0);

    TMRP_Tool_Head& H = MRP_tool.H;
    // MRP_tool is shared between reports, so without this the fields not set below would keep the
    // texts of the report built before.
    H = {};
    H.header = slang(760) + QStringLiteral("  ") + name;
    H.podmiot_name = slang(310);
    H.podmiot = name;
    H.time_name = QStringLiteral("Zakres czasu");
    H.time = hd->GetTimeStr();
    MRP_tool.SetHeaderFooterEx(frxReport1);
    frxReport1.pdfFileName = MRP_tool.pdf_file_name;

    const TCFGModel& model = MRP_Model(nrsv);
    if (useKwh)
        HDDG.Panel_KWH(frxReport1);
    HDDG.Panel_OEE(frxReport1, QStringLiteral("Picture_oee"));
    HDDG.Panel_Status(frxReport1);
    FitPictureBand("Child2");
    FitPictureBand("Child3");
    // The machine's flags are asked in every build, because the window's layout was fixed before
    // the machine was known. Each branch either draws the picture and fits its band or hides it.
    if (SvOk(nrsv) && cfg_sv[size_t(nrsv)].FC.use_braki_kb) {
        HDDG.Panel_KB(frxReport1);
        FitPictureBand("Child_KB");
    } else {
        HDDG.Panel_KBHide(frxReport1);
    }
    if (model.status.useSR) {
        HDDG.Panel_SR(frxReport1);
        FitPictureBand("Child_SR");
    } else {
        HDDG.Panel_SRHide(frxReport1);
    }

    // Must follow all filling and fitting, since it prepares the bands exactly as they stand now.
    ShowReport();
    XiButton_aoee->setEnabled(true);
    title_bar->SQLHideMSG();
}

// The names are the keys by which the windows are asked for, and each call of a registered
// function makes a new window that the caller owns. MRP_UninstallMachineReports must use the same
// two names.
void MRP_InstallMachineReports() {
    MRP_Windows.Register(QStringLiteral("TMRP_S_Maszyna"),
                         [] { return std::unique_ptr<IMRP_Window>(new TMRP_S_Maszyna()); });
    MRP_Windows.Register(QStringLiteral("TMRP_S_Maszyna_Simple"),
                         [] { return std::unique_ptr<IMRP_Window>(new TMRP_S_Maszyna_Simple()); });
}

void MRP_UninstallMachineReports() {
    MRP_Windows.Unregister(QStringLiteral("TMRP_S_Maszyna"));
    MRP_Windows.Unregister(QStringLiteral("TMRP_S_Maszyna_Simple"));
}
