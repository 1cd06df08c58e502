/*
 * Builds a summary report for one operator over a chosen range: key figures, two pictures, and
 * tables. The constructor lays out the bands and binds them to the engine hd; CreateReport then
 * fills hd, the key rows and the pictures and adjusts the band heights to what they hold. SetField
 * has to supply the operator before the build. Bands, pictures and data sources are found by name,
 * so the strings in Layout and CreateReport have to match. The OEE button hands a copy of the
 * computed result to a separate analysis window.
 */
#include "uMRP_S_User.h"

#include "uMRP_S_Maszyna.h"

#include "tdtselector.h"
#include "thbx_titlebar.h"
#include "uHBXC_FRX.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_DB_TUTable.h"
#include "uMGUI.h"

#include <QtCore/QDebug>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace {

// Shared by the key rows' band and the height calculation in CreateReport, which have to agree.
constexpr double kRowH = 16;
constexpr double kWidth = 718; // the usable width of an A4 page at 10 mm margins

// Without a language object the text comes back as it is, including a marker such as ^L846.
QString Phrase(const QString& marked) {
    return HBX.LANG ? HBX.LANG->frazaL(marked) : marked;
}

} // namespace

TMRP_S_User::TMRP_S_User()
    : TMRP_S_Frame(QStringLiteral("r_op"), QStringLiteral("Raport dla operatora"), {}) {
    setObjectName(QStringLiteral("TMRP_S_User"));
    XiButton1 = new QPushButton(QStringLiteral("Odśwież"), Panel_tool);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    Panel_baza_time = new QWidget(Panel_tool);
    Panel_baza_time->setObjectName(QStringLiteral("Panel_baza_time"));
    Panel_baza_time->setMinimumSize(430, 20);
    XiButton_aoee = new QPushButton(QStringLiteral("OEE"), Panel_tool);
    XiButton_aoee->setObjectName(QStringLiteral("XiButton_aoee"));
    ToolLayout()->addWidget(XiButton1);
    ToolLayout()->addWidget(Panel_baza_time);
    ToolLayout()->addStretch(1);
    ToolLayout()->addWidget(XiButton_aoee);
    // In a dialog, Enter could otherwise press one of these buttons.
    for (QPushButton* b : {XiButton1, XiButton_aoee})
        b->setAutoDefault(false);
    // The calendar part shown, the switch to the date-time part enabled; the date-time part
    // preset to the current month.
    multiDT = std::make_unique<TMesMultiTimeSelector>(Panel_baza_time, 1, 4, 0xF0F0F0);
    if (multiDT->dtSelect1)
        multiDT->dtSelect1->SetBM();
    multiDT->updateDT();
    // Attached after the presets, so that setting them does not call RangeChange.
    multiDT->onChange = [this] { RangeChange(); };
    connect(XiButton1, &QPushButton::clicked, this, [this] { Rebuild(); });
    connect(XiButton_aoee, &QPushButton::clicked, this, [this] { XiButton_aoeeClick(); });
    // Held by the window as well as by the memo that prints it: CreateReport refills its rows
    // through dane_head, which works on this same object under the name head_data.
    sub_head = std::make_shared<vrep::TReport>();
    vrep::TBand b(vrep::TBandKind::MasterData, kRowH);
    b.dataSource = QStringLiteral("head_data");
    b.memos.push_back(TMRP_S_Frame::TextMemo(QString(), 0, 0, 220, kRowH));
    b.memos.back().dataField = QStringLiteral("par");
    b.memos.push_back(TMRP_S_Frame::TextMemo(QString(), 220, 0, 180, kRowH));
    b.memos.back().dataField = QStringLiteral("val");
    sub_head->bands.push_back(b);
    dane_head = std::make_unique<TMRP_FRXUData>(*sub_head, QStringLiteral("head_data"));
    // Looks head_bold up at print time, so the rows marked by the latest build apply without a new
    // layout.
    sub_head->OnBeforePrint = [this](vrep::TMemo& m, int row) {
        if (m.dataField == QLatin1String("val") && head_bold.count(row))
            m.font.bold = true;
    };
    Layout();
}

TMRP_S_User::~TMRP_S_User() = default;

// Names other than user_id are ignored, and a value that is not a number becomes 0.
void TMRP_S_User::SetField(const QString& name, const QVariant& value) {
    if (name == QLatin1String("user_id"))
        user_id = value.toUInt();
}

void TMRP_S_User::Layout() {
    vrep::TReport& r = frxReport1;
    r.bands.clear();
    const vrep::TBand title = MRP_SummaryTitleBand();
    r.bands.push_back(title);

    vrep::TBand head(vrep::TBandKind::Child, 40);
    head.name = QStringLiteral("Child_HD");
    head.childOf = title.name;
    vrep::TMemo s = TMRP_S_Frame::TextMemo(QString(), 0, 4, 400, 0);
    s.name = QStringLiteral("Subreport1");
    s.subReport = sub_head;
    head.memos.push_back(s);
    // Takes the main report's handler as it is at this moment; a later change there would not
    // reach the subreport.
    sub_head->OnGetValue = frxReport1.OnGetValue;
    r.bands.push_back(head);
    QString parent = head.name;
    // Each band becomes the child of the one before, giving the chain title, Child_HD, Child2,
    // Child3. Their height starts at 0 because the picture sizes are not known yet.
    for (const auto& [pic, band] :
         {std::pair{"Picture_oee", "Child2"}, std::pair{"Picture_status", "Child3"}}) {
        vrep::TBand b(vrep::TBandKind::Child, 0);
        b.name = QLatin1String(band);
        b.childOf = parent;
        vrep::TMemo p = TMRP_S_Frame::TextMemo(QString(), 0, 4, kWidth, 0);
        p.name = QLatin1String(pic);
        p.isPicture = true;
        b.memos.push_back(p);
        r.bands.push_back(b);
        parent = b.name;
    }

    MRP_SummaryTables(r, QStringLiteral("[Maszyny^L763]"), {"[maszyna^L310]", "maszyna", 170},
                      "csv");
    r.bands.push_back(PageFooterBand());

    hd->BindOPSVDS(r.DataSource(QStringLiteral("op")));
    hd->BindEVDS(r.DataSource(QStringLiteral("ev")));
    r.OnBeforePrint = [this](vrep::TMemo& m, int row) { HDDG.ev_icons(m, row); };
}

// Makes a band just high enough for its lowest memo plus 4: a picture at top 4 and 200 high ends
// at 204, so the band becomes 208. An unknown name is ignored.
void TMRP_S_User::FitBand(const char* band) {
    vrep::TBand* b = frxReport1.FindBand(QLatin1String(band));
    if (!b)
        return;
    double bottom = 0;
    for (const vrep::TMemo& m : b->memos)
        bottom = std::max(bottom, m.rect.bottom());
    b->height = bottom + 4;
}

void TMRP_S_User::CreateReport() {
    // Disabled during the build, since the analysis copies hd->oee, which is being recalculated.
    XiButton_aoee->setEnabled(false);
    title_bar->SQLGetDataMSG();
    MRP_tool.PDFFileName(QStringLiteral("rm"), true);
    frxReport1.pdfFileName = MRP_tool.pdf_file_name;
    hd->RQ.nrsv = nrsv;
    hd->RQ.id_operator = int32_t(user_id);
    hd->RQ.use_sr = false;
    hd->OEE_Podstawa();
    // Comes after OEE_Podstawa, so the selected range is the last thing written before the reads.
    MRP_tool.MultiDTtoHD(*multiDT, *hd);
    hd->Ticks_Start();
    try {
        // The reads share one try block: a failure in the first skips the other two, and the
        // report is still produced.
        hd->GetAllData(false);
        hd->GetEV();
        hd->GetOperatorsSV();
    } catch (const EMRP_DBError& e) {
        // What was read is shown; the engine's log keeps the statement that failed.
        qWarning().noquote() << "operator report:" << e.what();
    }
    ReportName = Phrase(QStringLiteral("Raport zbiorczy dla operatora^L846"));

    // The machine summary's first five rows: product, cycles, scrap with its share, DPM and
    // DPT; this report names no machine, so it has no waste row and no excess-time rows.
    dane_head->reset();
    std::vector<TMRP_ParRow> rows = MRP_MachineKeyRows(hd->cc, false, false);
    // The minimum keeps resize from growing the list: three rows stay three instead of gaining two
    // empty ones.
    rows.resize(std::min<size_t>(rows.size(), 5));
    for (const TMRP_ParRow& p : rows)
        dane_head->add(p.par, p.val);
    head_bold = MRP_MachineKeyBold(false);
    // Room for the rows plus 8 of margin; with idx at 5 that is 8 + 16 * 5 = 88.
    if (vrep::TBand* b = frxReport1.FindBand(QStringLiteral("Child_HD")))
        b->height = 8 + kRowH * dane_head->idx;

    TMRP_Tool_Head& H = MRP_tool.H;
    // The header record belongs to the shared MRP_tool, so it is emptied first to drop values left
    // by another report.
    H = {};
    H.header = ReportName;
    H.podmiot_name = Phrase(QStringLiteral("Operator^L505"));
    H.podmiot = MES_DB_TUTable.FindUserAsString(int32_t(user_id));
    H.time_name = QStringLiteral("Zakres czasu");
    H.time = hd->GetTimeStr();
    MRP_tool.SetHeaderFooterEx(frxReport1);

    HDDG.Panel_OEE(frxReport1, QStringLiteral("Picture_oee"));
    HDDG.Panel_Status(frxReport1);
    // Fitted only after the pictures have been placed, because the height comes from their
    // rectangles.
    FitBand("Child2");
    FitBand("Child3");

    ShowReport();
    XiButton_aoee->setEnabled(true);
    title_bar->SQLHideMSG();
}

// Works on a copy, so the changed number, name and basis do not alter the result the report itself
// shows. The name uses ReportName, which CreateReport sets.
TMesOEE TMRP_S_User::AnalysisOEE() const {
    TMesOEE o = hd->oee;
    o.DA.nrsv = 0;
    o.DA.nazwa = ReportName + QStringLiteral(" - Analiza OEE");
    o.DA.podstawa = 7;
    o.DA.podstawaStr = hd->GetTimeStr();
    return o;
}

void TMRP_S_User::XiButton_aoeeClick() {
    MRP_Windows.Factory().AnalizaOEE(AnalysisOEE());
}

// The key is the string by which the window is created and later unregistered; each call of the
// factory makes a new window owned by the caller.
void MRP_InstallOperatorReport() {
    MRP_Windows.Register(QStringLiteral("TMRP_S_User"),
                         [] { return std::unique_ptr<IMRP_Window>(new TMRP_S_User()); });
}

void MRP_UninstallOperatorReport() {
    MRP_Windows.Unregister(QStringLiteral("TMRP_S_User"));
}
