/*
 * Builds two printed reports about one production order: a summary with parameters, totals and
 * panels, and a step-by-step course of its events. In both windows the order id arrives through
 * SetField, Layout lays out the bands once in the constructor, and CreateReport loads the order,
 * fills the header through TaskHeader, collects the data and shows the result. The header passes
 * through the shared MRP_tool record, so it is filled and applied in one go for the report being
 * built. Row builders such as MRP_TaskStartParams take plain records and return label-value pairs,
 * which keeps them independent of the windows. The functions at the end register the windows by
 * class name, and drop them again.
 */
#include "uMRP_S_Task.h"

#include "uMRP_S_AnalizaOEE.h"
#include "uMRP_S_Maszyna.h"
#include "uMRP_S_Product.h"
#include "uMRP_S_Product_Analiza.h"

#include "thbx_titlebar.h"
#include "tmestool.h"
#include "tstatusclasstool.h"
#include "uHBXC_FRX.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_info.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include <cmath>

namespace {

constexpr int64_t kDurationSlack = 2000; // seconds of stop time the data may miss
constexpr double kRowH = 16;
constexpr double kWidth = 718; // the usable width of an A4 page at 10 mm margins

// The picture formatter pads to the picture's width; the reports print the number alone.
QString F(const char* picture, double v) {
    return myStr.FormatFloat(QLatin1String(picture), v).trimmed();
}

// Positions and sizes are in the same units as kWidth, relative to the band that holds the memo.
// Height 11 is the default font size here; callers that need another change it on the returned or
// stored memo.
vrep::TMemo Memo(const QString& text, double x, double y, double w, double h, bool bold = false) {
    vrep::TMemo m;
    m.text = text;
    m.rect = QRectF(x, y, w, h);
    m.font.bold = bold;
    m.font.height = 11;
    return m;
}

// The memo sits at the top of its band and is one row high. A band with two lines of fields has to
// move it down afterwards, as the event row of the course report does.
vrep::TMemo Data(const QString& field, double x, double w) {
    vrep::TMemo m = Memo(QString(), x, 0, w, kRowH);
    m.dataField = field;
    return m;
}

// A two-column table over user data "name" (fields par, val) as a sub-report.
std::shared_ptr<vrep::TReport> ParTable(const QString& name, double width) {
    // The label takes 55 % of the width and the value 45 %: a width of 430.8 gives columns of
    // about 237 and 194. The band finds its rows by the source name, so the caller has to create
    // the user data under the same name on this report.
    auto r = std::make_shared<vrep::TReport>();
    vrep::TBand b(vrep::TBandKind::MasterData, kRowH);
    b.dataSource = name;
    b.memos.push_back(Data(QStringLiteral("par"), 0, width * 0.55));
    b.memos.push_back(Data(QStringLiteral("val"), width * 0.55, width * 0.45));
    r->bands.push_back(b);
    return r;
}

void Add(std::vector<TMRP_ParRow>& rows, const QString& par, const QString& val) {
    rows.push_back({par, val});
}

// The header block of the order reports: title, page, the label-value pairs of the tool's
// header record, the id and the order's bar code.
vrep::TBand TitleBand() {
    // The fixed height of 150 covers the label block: six pairs from y 28 in steps of 16 end at
    // 124, and the unlabelled v_hname3 line below them ends at 140. A further pair needs a taller
    // band. Bands that follow attach to this one through its name.
    vrep::TBand title(vrep::TBandKind::ReportTitle, 150);
    title.name = QStringLiteral("ReportTitle1");
    title.memos.push_back(Memo(QStringLiteral("[V_Header]"), 0, 0, 560, 22, true));
    title.memos.back().font.height = 15;
    title.memos.push_back(
        Memo(QStringLiteral("[vl_page] [Page] z [TotalPages#]"), 600, 0, 118, 16));
    const char* pairs[][2] = {{"[v_podmiot_n]", "[v_podmiot]"}, {"[v_time_n]", "[v_time]"},
                              {"[v_time2_n]", "[v_time2]"},     {"[v_status_n]", "[v_status]"},
                              {"[v_hname_n]", "[v_hname]"},     {"[v_hname2_n]", "[v_hname2]"}};
    double y = 28;
    for (const auto& p : pairs) {
        title.memos.push_back(Memo(QLatin1String(p[0]), 4, y, 150, kRowH));
        title.memos.push_back(Memo(QLatin1String(p[1]), 156, y, 360, kRowH, true));
        y += kRowH;
    }
    title.memos.push_back(Memo(QStringLiteral("[v_hname3]"), 156, y, 360, kRowH));
    title.memos.push_back(Memo(QStringLiteral("[v_id]"), 540, 28, 178, kRowH));
    vrep::TMemo bar = Memo(QString(), 540, 50, 178, 60);
    bar.name = QStringLiteral("BarCode1");
    // The bar code memo has no text of its own; it draws the variable that TaskHeader sets from
    // the order's id_ean.
    bar.barcodeVariable = QStringLiteral("s_barcode");
    title.memos.push_back(bar);
    return title;
}

// The header record of an order report, set into the report with the PDF name and the bar
// code; gives the title.
QString TaskHeader(vrep::TReport& r, const TMesTaskRec& t, int nrsv, int titlePhrase,
                   const QString& pdfPrefix) {
    // The machine number comes from the order record and may lie outside 1..kMaxSlots, for which
    // the header prints an empty machine name instead of indexing cfg_sv.
    const bool sv_ok = nrsv >= 1 && nrsv <= kMaxSlots;
    TMRP_Tool_Head& H = MRP_tool.H;
    // The record is shared by the reports, so it is emptied first; a field not set below would
    // otherwise carry over from the report built before.
    H = {};
    H.header = slang(titlePhrase) + u' ' + t.nazwa;
    H.hname_name = QStringLiteral("Zlecenie^L504");
    H.hname = t.nazwa;
    H.hname2_name = QStringLiteral("Produkt^L414");
    H.hname2 = t.product_name;
    H.hname3 = t.product_name_r;
    H.podmiot_name = QStringLiteral("Maszyna^L310");
    H.podmiot = sv_ok ? cfg_sv[size_t(nrsv)].nazwa : QString();
    H.time_name = QStringLiteral("Rozpoczęto^L619");
    H.time = myTime.AsStr(t.start, 1);
    H.time_name2 = QStringLiteral("Zakończono^L620");
    H.time2 = myTime.AsStr(t.stop, 1);
    H.sid = QStringLiteral("ID:") + QString::number(t.id);
    H.status_name = QStringLiteral("status zlecenia^L792");
    H.status = MRP_TaskStatusText(t.status);
    // This has to come after the last assignment to H, because it carries the record into the
    // report.
    MRP_tool.SetHeaderFooterEx(r);
    // The order name is free text and may hold characters a file name cannot, hence SafeFileName.
    // The tool keeps the resulting name in its own shared field, so it is copied into the report
    // straight away.
    MRP_tool.PDFFileName(TMRP_S_Frame::SafeFileName(pdfPrefix + t.nazwa), false);
    r.pdfFileName = MRP_tool.pdf_file_name;
    FR_TOOL.VAdd(r, QStringLiteral("s_barcode"), t.id_ean);
    return H.header;
}

} // namespace

// Compares the order's length by its dates (D) with the time found in the stored data (S), both in
// seconds. A status other than 1 gives no rows.
std::vector<TMRP_ParRow> MRP_TaskDurationRows(uint8_t status, int64_t D, int64_t S) {
    std::vector<TMRP_ParRow> rows;
    if (status != 1)
        return rows;
    // With D = 10000 and S = 8500 the gap is 1500, so one row with S is enough. With S = 7000 the
    // gap is 3000 and the three rows below appear. An S larger than D makes the gap negative and
    // also gives the single row.
    if (D - S <= kDurationSlack) {
        Add(rows, QStringLiteral("czas trwania^L828"), myTime.SecTcDGM(S));
    } else {
        Add(rows, QStringLiteral("czas w/g dat^L825"), myTime.SecTcDGM(D));
        Add(rows, QStringLiteral("czas w/g danych w bazie danych^L826"), myTime.SecTcDGM(S));
        Add(rows, QStringLiteral("  różnica czasu sugeruje przerwy w pracy systemu^L827"),
            QStringLiteral("!!!"));
    }
    return rows;
}

// Lists the values the order started with, as far as the machine's model uses them. Most labels
// are "$" keys that the caller turns into display names with TaskParNames; the part and program
// numbers take their labels from the configuration instead. The order of the rows is the order in
// print.
std::vector<TMRP_ParRow> MRP_TaskStartParams(const TCFGModel& m, bool useTarget,
                                             const TMesTaskRec& t) {
    std::vector<TMRP_ParRow> rows;
    if (useTarget)
        Add(rows, QStringLiteral("$target"), F("# ### ##0", t.target_start));
    if (m.task.tool) {
        Add(rows, QStringLiteral("$tool"), t.tool_name);
        Add(rows, QStringLiteral("$tooln"), t.tool_name_r);
        Add(rows, QStringLiteral("$toolid"), F("0.##", t.tool_id));
    }
    if (m.cykl.operacja_mode == 2)
        Add(rows, QStringLiteral("$operation"), QString::number(t.operacje));
    // Marks a value that comes from the machine's configuration rather than from the order.
    const QString cfg = QStringLiteral(" [cfg]");
    // The mode decides where the multiplier comes from: fixed at 1, the configured krotnosc_kx,
    // the order's own value, or the product of both. With a start value of 4 and a kx of 2, mode 2
    // prints "4" (or "4 [3]" when opt_kr is 3) and mode 3 prints "4 x 2 [cfg]". Another mode adds
    // no row.
    switch (m.cykl.krotnosc_mode) {
    case 0:
        Add(rows, QStringLiteral("$kr"), QStringLiteral("1") + cfg);
        break;
    case 1:
        Add(rows, QStringLiteral("$kr"), F("0.##", m.cykl.krotnosc_kx) + cfg);
        break;
    case 2:
        Add(rows, QStringLiteral("$kr"),
            F("0.##", t.krotnosc_start) +
                (t.opt_kr != 0 ? QStringLiteral(" [%1]").arg(t.opt_kr) : QString()));
        break;
    case 3:
        Add(rows, QStringLiteral("$kr"),
            F("0.##", t.krotnosc_start) + QStringLiteral(" x ") + F("0.##", m.cykl.krotnosc_kx) +
                cfg);
        break;
    default:
        break;
    }
    // The cycle time follows the same pattern: mode 0 has no number because the signal sets it,
    // mode 1 prints the configured seconds, and mode 2 prints the order's starting value without
    // the [cfg] mark.
    switch (m.Time_mp.time_mode) {
    case 0:
        Add(rows, QStringLiteral("$occ"), QStringLiteral("signal  [cfg]"));
        break;
    case 1:
        Add(rows, QStringLiteral("$occ"),
            F("0.##", m.Time_mp.time_tt) + QStringLiteral(" sec.") + QStringLiteral("  [cfg]"));
        break;
    case 2:
        Add(rows, QStringLiteral("$occ"), F("0.##", t.occ_start) + QStringLiteral(" sec."));
        break;
    default:
        break;
    }
    if (m.task.p_pakiet)
        Add(rows, QStringLiteral("$pakiet"), F("### ##0.##", t.pakiet));
    if (m.task.p_gramatura)
        Add(rows, QStringLiteral("$gram"), F("0.00", t.gramatura_start) + u'g');
    // The two time limits belong to the order only in mode 3, so in other modes they are left out
    // rather than shown as if they applied.
    if (m.oee.modep == 3)
        Add(rows, QStringLiteral("$opt_p"), F("0", t.opt_p) + QStringLiteral(" min."));
    if (m.oee.modeu == 3)
        Add(rows, QStringLiteral("$opt_u"), F("0", t.opt_u) + QStringLiteral(" min."));
    if (m.task.p_nr_detalu)
        Add(rows, m.task.p_nr_detalu_name, t.detal_nr);
    if (m.task.p_nr_code)
        Add(rows, m.task.p_nr_code_name, t.program_nr);
    return rows;
}

// Gives a row for a value that differs from its start, showing the new value alone. The mode tests
// match those of the start list, so a value the order does not control is not reported as changed.
// The comparisons are exact, and an unchanged order gives an empty list. The starting values are
// read from one record and the current ones from the other; both may be the same record.
std::vector<TMRP_ParRow> MRP_TaskChangedParams(const TCFGModel& m, bool useTarget,
                                               const TMesTaskRec& start, const TMesTaskRec& now) {
    std::vector<TMRP_ParRow> rows;
    if (useTarget && now.target != start.target_start)
        Add(rows, QStringLiteral("$target"), F("# ### ##0", now.target));
    if (m.cykl.krotnosc_mode == 2 && now.krotnosc != start.krotnosc_start)
        Add(rows, QStringLiteral("$kr"), F("0.##", now.krotnosc));
    if (m.Time_mp.time_mode == 2 && now.occ != start.occ_start)
        Add(rows, QStringLiteral("$occ"), F("0.##", now.occ) + QStringLiteral(" sec"));
    if (m.task.p_gramatura && now.gramatura != start.gramatura_start)
        Add(rows, QStringLiteral("$gram"), F("0.00", now.gramatura) + u'g');
    return rows;
}

QString MRP_TaskStatusText(uint8_t status) {
    // Statuses 0, 1 and 2 map to the consecutive phrases 575, 576 and 577, so these must stay
    // together in that order. A higher status gives an empty text.
    return status <= 2 ? slang(575 + status) : QString();
}

// ---------------------------------------------------------------------------------------------

TMRP_S_Task::TMRP_S_Task()
    : TMRP_S_Frame(QStringLiteral("r_zm"), QStringLiteral("Raport zbiorczy maszyny"), {}) {
    setObjectName(QStringLiteral("TMRP_S_Task"));
    XiButton1 = new QPushButton(QStringLiteral("Odśwież"), Panel_tool);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton2 = new QPushButton(QStringLiteral("Raport  przebiegu zlecenia"), Panel_tool);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    XiButton_aoee = new QPushButton(QStringLiteral("OEE"), Panel_tool);
    XiButton_aoee->setObjectName(QStringLiteral("XiButton_aoee"));
    CheckBox1 = new QCheckBox(QStringLiteral("dodaj powiadomienia"), Panel_tool);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    for (QWidget* w : {static_cast<QWidget*>(XiButton1), static_cast<QWidget*>(XiButton2),
                       static_cast<QWidget*>(XiButton_aoee), static_cast<QWidget*>(CheckBox1)})
        ToolLayout()->addWidget(w);
    // In a dialog, Qt makes push buttons auto-default, and Enter would then press one of them and
    // start a rebuild or open another report.
    for (QPushButton* b : {XiButton1, XiButton2, XiButton_aoee})
        b->setAutoDefault(false);
    connect(XiButton1, &QPushButton::clicked, this, [this] { Rebuild(); });
    connect(XiButton2, &QPushButton::clicked, this, [this] { XiButton2Click(); });
    connect(XiButton_aoee, &QPushButton::clicked, this, [this] { XiButton_aoeeClick(); });
    // The clicked signal comes from the user's action and not from setChecked, so setting the box
    // in code does not start a rebuild.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { Rebuild(); });
    Layout();
}

TMRP_S_Task::~TMRP_S_Task() = default;

// Takes the order id by field name before the report is built. Other names are ignored, and a
// value that does not convert to a number gives 0.
void TMRP_S_Task::SetField(const QString& name, const QVariant& value) {
    if (name == QLatin1String("task_id"))
        task_id = value.toUInt();
}

// Builds the fixed skeleton: title, parameters, summary, four picture bands, tables and footer.
// The bands from the parameters to the last picture hang on one another through childOf, so they
// print in that order. Heights that depend on data are set later by CreateReport.
void TMRP_S_Task::Layout() {
    vrep::TReport& r = frxReport1;
    r.bands.clear();
    sub_head = ParTable(QStringLiteral("head_data"), kWidth * 0.6);
    sub_p1 = ParTable(QStringLiteral("p1"), kWidth / 2 - 8);
    sub_p2 = ParTable(QStringLiteral("p2"), kWidth / 2 - 8);
    // The user data are tied to the sub-reports just created, so the two are made together; after
    // a new ParTable the old user data would point at the previous sub-report.
    dane_head = std::make_unique<TMRP_FRXUData>(*sub_head, QStringLiteral("head_data"));
    dane_p1 = std::make_unique<TMRP_FRXUData>(*sub_p1, QStringLiteral("p1"));
    dane_p2 = std::make_unique<TMRP_FRXUData>(*sub_p2, QStringLiteral("p2"));
    // The sub-reports get the main report's value handler, so that expressions inside them resolve
    // as they do in the main one.
    for (vrep::TReport* s : {sub_head.get(), sub_p1.get(), sub_p2.get()})
        s->OnGetValue = frxReport1.OnGetValue;
    // Runs for the cells of the summary table. Just the value cell turns bold, and row is counted
    // from 0, matching the indexes CreateReport stores in head_bold.
    sub_head->OnBeforePrint = [this](vrep::TMemo& m, int row) {
        if (m.dataField == QLatin1String("val") && head_bold.count(row))
            m.font.bold = true;
    };

    vrep::TBand title = TitleBand();
    r.bands.push_back(title);

    vrep::TBand params(vrep::TBandKind::Child, 40);
    params.name = QStringLiteral("Child1");
    params.childOf = title.name;
    params.memos.push_back(Memo(QStringLiteral("[Parametry zlecenia^L437]"), 0, 0, 350, 18, true));
    params.memos.push_back(
        Memo(QStringLiteral("[zmienione parametry^L830]"), kWidth / 2, 0, 350, 18, true));
    vrep::TMemo s1 = Memo(QString(), 0, 20, kWidth / 2 - 8, 0);
    s1.name = QStringLiteral("Subreport1");
    s1.subReport = sub_p1;
    vrep::TMemo s2 = Memo(QString(), kWidth / 2, 20, kWidth / 2 - 8, 0);
    s2.name = QStringLiteral("Subreport2");
    s2.subReport = sub_p2;
    params.memos.push_back(s1);
    params.memos.push_back(s2);
    r.bands.push_back(params);

    vrep::TBand head(vrep::TBandKind::Child, 40);
    head.name = QStringLiteral("Child_HD");
    head.childOf = params.name;
    head.memos.push_back(Memo(QStringLiteral("[Podsumowanie zlecenia^L565]"), 0, 0, 400, 18, true));
    vrep::TMemo s3 = Memo(QString(), 0, 20, kWidth * 0.6, 0);
    s3.name = QStringLiteral("Subreport3");
    s3.subReport = sub_head;
    head.memos.push_back(s3);
    // The energy picture stands to the right of the summary table, and its height of 150 is
    // repeated in CreateReport where the band's height is worked out. The two have to change
    // together.
    vrep::TMemo kwh = Memo(QString(), kWidth * 0.62, 20, kWidth * 0.38, 150);
    kwh.name = QStringLiteral("Picture_kwh");
    kwh.isPicture = true;
    head.memos.push_back(kwh);
    r.bands.push_back(head);

    // Each picture band becomes the child of the one before it, starting from Child_HD. Dropping a
    // band from the list is harmless, since the next one then takes its predecessor as parent. The
    // bands and pictures start with height 0.
    QString parent = head.name;
    for (const char* name : {"Picture_oee", "Picture_status", "Picture_kb", "Picture_SR"}) {
        vrep::TBand b(vrep::TBandKind::Child, 0);
        b.name = QLatin1String(name) == QLatin1String("Picture_kb") ? QStringLiteral("Child_KB")
                 : QLatin1String(name) == QLatin1String("Picture_SR")
                     ? QStringLiteral("Child_SR")
                     : QLatin1String("Child_") + QLatin1String(name);
        b.childOf = parent;
        vrep::TMemo p = Memo(QString(), 0, 4, kWidth, 0);
        p.name = QLatin1String(name);
        p.isPicture = true;
        b.memos.push_back(p);
        r.bands.push_back(b);
        parent = b.name;
    }

    // The operators' figures, then the notifications: a comment takes the lines it needs, and
    // the list's header stands again at the top of every page the list runs on.
    MRP_SummaryTables(r, QString(), {"[Operator^L505]", "operator", 170}, "usr");

    r.bands.push_back(PageFooterBand());

    if (hd) {
        hd->BindOPDS(r.DataSource(QStringLiteral("op")));
        hd->BindEVDS(r.DataSource(QStringLiteral("ev")));
    }
    r.OnBeforePrint = [this](vrep::TMemo& m, int row) { HDDG.ev_icons(m, row); };
}

// Loads and prints the order anew. The steps depend on one another: the order gives the machine,
// the machine gives the model and the options of the request, and only then can the data be read.
// Tables come before the band heights, and the panels before ShowReport.
void TMRP_S_Task::CreateReport() {
    // The analysis takes its figures from hd and the report name, both of which change during the
    // build, so the button stays off until the report is shown.
    XiButton_aoee->setEnabled(false);
    title_bar->SQLGetDataMSG();
    // A rebuild reuses the same tables; without the reset its rows would be appended to those of
    // the previous run.
    for (TMRP_FRXUData* d : {dane_head.get(), dane_p1.get(), dane_p2.get()})
        d->reset();
    hd->RQ.id_task = int32_t(task_id);
    hd->RQ.use_sr = true;
    hd->Ticks_Start();
    hd->GetTaskParams(int32_t(task_id));
    // The window knows just the order id. The machine comes back from GetTaskParams and has to be
    // put into the request before the calls below use it.
    hd->RQ.nrsv = hd->ret_nrsv;
    nrsv = hd->ret_nrsv;
    hd->OEE_Podstawa();
    hd->RQ.use_cv = TMRP_tool::use_cv(nrsv);
    hd->RQ.use_cv_w = TMRP_tool::use_cv_w(nrsv);
    const TCFGModel& model = MRP_Model(nrsv);
    const bool sv_ok = nrsv >= 1 && nrsv <= kMaxSlots;
    const bool useTarget = sv_ok && cfg_sv[size_t(nrsv)].FC.use_task_target;

    hd->GetAllData(false);
    // The unticked case needs its own call, because the box can be cleared between two builds of
    // the same window.
    if (CheckBox1->isChecked())
        hd->GetEV();
    else
        hd->ResetEV();
    hd->GetKB();
    hd->GetOperators();

    const TMesTaskRec& t = hd->tp;
    ReportName = TaskHeader(frxReport1, t, nrsv, 711, QStringLiteral("task_"));

    for (const TMRP_ParRow& p : MRP_TaskStartParams(model, useTarget, t))
        dane_p1->add(MES_info.TaskParNames(p.par), p.val);
    // One record serves as both arguments, since it holds the starting values and the current ones
    // side by side.
    for (const TMRP_ParRow& p : MRP_TaskChangedParams(model, useTarget, t, t))
        dane_p2->add(MES_info.TaskParNames(p.par), p.val);

    const TSVCountersClass& cc = hd->cc;
    const TSVCountersPBText& pb = cc.PBText();
    // The dates count in days, so half a day gives 43200 seconds. An order whose stop is not after
    // its start, such as one without an end date, gives 0 instead of a negative length.
    const int64_t D = t.stop > t.start ? int64_t(std::llround((t.stop - t.start) * 86400.0)) : 0;
    for (const TMRP_ParRow& p : MRP_TaskDurationRows(t.status, D, cc.ST.suma))
        dane_head->add(p.par, p.val);
    // The band engine prints texts as they are: the bold rows are bold by their memo, and no
    // text from data is ever read as markup.
    const auto bold = [this](const QString& par, const QString& val) {
        // The index is taken right after the row went in: when idx has become 5, the new row is
        // number 4. The index is recorded only if add reports success, otherwise the row before
        // would turn bold.
        if (dane_head->add(par, val))
            head_bold.insert(dane_head->idx - 1);
    };
    // The positions of bold rows shift between builds, as the duration block above can have none,
    // one or three rows. The old indexes must go before the first bold call.
    head_bold.clear();
    dane_head->add(QStringLiteral("czas trwania bez postojów planowanych^L829"),
                   myTime.SecTcDGM(cc.ST.suma_bpp));
    bold(QStringLiteral("Produkt brutto^L292"), pb.produktStr);
    bold(QStringLiteral("Produkt^L291 "), pb.produktNettoStr);
    // The degree of completion is measured against the target the order started with, even when
    // the target was changed later.
    if (useTarget)
        dane_head->add(
            QStringLiteral("Realizacja^L307"),
            F("##0.00%", myMath.procent(double(t.target_start), double(cc.PB.produktNetto))));
    bold(slang(315) + QStringLiteral("  |  ") + slang(315) + u'%',
         pb.brakiStr + QStringLiteral("  |  ") + pb.brakiPStr);
    if (model.braki.odpad_mode != 0)
        dane_head->add(QStringLiteral(" w tym odpad^L324"), pb.odpadStr);
    dane_head->add(QStringLiteral("DPM  |  DPT"), pb.DPMStr + QStringLiteral("  |  ") + pb.DPTStr);
    if (model.task.p_gramatura)
        dane_head->add(QStringLiteral("material"), pb.material_kgStr);
    if (model.task.p_pakiet)
        dane_head->add(QStringLiteral("opakowania zbiorcze^L407"), pb.pakietyStr);
    const TSVCountersCyklText& ct = cc.CyklText();
    dane_head->add(QStringLiteral("cykle maszynowe^L403"), ct.cykleStr);
    dane_head->add(QStringLiteral("ACT EWT  |  ACT WPS"),
                   ct.acc_epStr + QStringLiteral("  |  ") + ct.acc_nppStr);
    dane_head->add(QStringLiteral("AP EWT  |  AP WPS"),
                   ct.ap_ecStr + QStringLiteral("  |  ") + ct.ap_nppStr);
    const TSVCountersSTText& st = cc.STText();
    // A zero excess prints no row.
    if (!st.pz_pn_time_str_nz.isEmpty())
        dane_head->add(QStringLiteral("Ponadnormatywny czas przezbrajania"),
                       QStringLiteral("+ ") + st.pz_pn_time_str_nz);
    if (!st.pu_pn_time_str_nz.isEmpty())
        dane_head->add(QStringLiteral("Ponadnormatywny czas ustawiania"),
                       QStringLiteral("+ ") + st.pu_pn_time_str_nz);

    // The sub-reports print their first page inside their band: the band holds every row.
    if (vrep::TBand* b = frxReport1.FindBand(QStringLiteral("Child1")))
        b->height = 24 + kRowH * std::max(dane_p1->idx, dane_p2->idx);
    // The table starts at 20 and 4 more units are left below it. Five rows need 80, so without the
    // energy picture the band is 104 high; with the picture the larger 150 counts and it is 174.
    // Twelve rows need 192 and give 216 in both cases.
    if (vrep::TBand* b = frxReport1.FindBand(QStringLiteral("Child_HD")))
        b->height = 24 + std::max(kRowH * dane_head->idx, MRP_UseKWH(nrsv) ? 150.0 : 0.0);

    if (MRP_UseKWH(nrsv))
        HDDG.Panel_KWH(frxReport1);
    HDDG.Panel_OEE(frxReport1, QStringLiteral("Picture_oee"));
    HDDG.Panel_Status(frxReport1);
    // The picture bands belong to the layout and remain from one build to the next, so a panel the
    // model does not use has to be hidden explicitly. The same holds for the KB panel below.
    if (model.status.useSR)
        HDDG.Panel_SR(frxReport1);
    else
        HDDG.Panel_SRHide(frxReport1);
    if (model.braki.braki_mode == 3)
        HDDG.Panel_KB(frxReport1);
    else
        HDDG.Panel_KBHide(frxReport1);

    ShowReport();
    XiButton_aoee->setEnabled(true);
    title_bar->SQLHideMSG();
}

void TMRP_S_Task::XiButton2Click() {
    MRP_Windows.Factory().raport_zlecenie_step(int32_t(task_id));
}

// Returns a separate copy of the OEE record with the order's own settings, leaving hd as it is. It
// relies on a finished CreateReport, which sets nrsv, ReportName and the figures. The order's
// opt_p and opt_u go in as the changeover and setting times.
TMesOEE TMRP_S_Task::AnalysisOEE() const {
    TMesOEE o = hd->oee;
    o.DA.nrsv = nrsv;
    o.DA.nazwa = ReportName + QStringLiteral(" - Analiza OEE");
    o.DA.podstawa = 6;
    o.DA.podstawaStr = hd->GetTimeStr();
    o.dwe.przebrajanie_time_task = hd->tp.opt_p;
    o.dwe.ustawianie_time_task = hd->tp.opt_u;
    return o;
}

void TMRP_S_Task::XiButton_aoeeClick() {
    MRP_Windows.Factory().AnalizaOEE(AnalysisOEE());
}

// ---------------------------------------------------------------------------------------------

TMRP_S_Task_Step::TMRP_S_Task_Step()
    : TMRP_S_Frame(QStringLiteral("task_step"), QStringLiteral("Nazwa okna"), WithoutLabel()) {
    setObjectName(QStringLiteral("TMRP_S_Task_Step"));
    // The calculated columns are filled by this handler, so it has to be bound before GetEvents
    // opens the event slot.
    hd->dsa->BindCalcEvent(TMRP_HD::kSlotEV,
                           [this](THBXC_RowModel& r, int row) { EventsCalcFields(r, row); });
    Layout();
}

// This window expects the order id under the name "tid", while the summary report uses "task_id".
void TMRP_S_Task_Step::SetField(const QString& name, const QVariant& value) {
    if (name == QLatin1String("tid"))
        tid = value.toUInt();
}

// An event prints as a two-line row followed by a child band with the status reached, the user and
// the operator. The handler set at the end supplies the icon and the coloured status text, which
// do not come from a data field.
void TMRP_S_Task_Step::Layout() {
    vrep::TReport& r = frxReport1;
    r.bands.clear();
    r.bands.push_back(TitleBand());
    // The two-row column header stands again at the top of every page the course runs on.
    vrep::TBand head(vrep::TBandKind::GroupHeader, 40);
    head.reprintOnNewPage = true;
    // The horizontal positions and widths are repeated by the data row below, so a column has to
    // be moved in both places. The last column ends at 570 + 148 = 718, the full page width.
    const struct {
        const char* top;
        const char* bottom;
        double x, w;
    } cols[] = {{"[czas^L21]", "status", 0, 130},
                {"[powiadomienie^L502]", "[użytkonik^L506]", 150, 200},
                {"OEE", "[operator^L505]", 350, 130},
                {"[Produkt^L291]", "", 480, 90},
                {"[komentarz^L332]", "", 570, 148}};
    for (const auto& c : cols) {
        head.memos.push_back(Memo(QLatin1String(c.top), c.x, 2, c.w, kRowH, true));
        head.memos.push_back(Memo(QLatin1String(c.bottom), c.x, 20, c.w, kRowH, true));
    }
    head.memos.push_back(Memo(QStringLiteral("[Braki^L315]"), 480, 20, 90, kRowH, true));
    r.bands.push_back(head);

    vrep::TBand ev(vrep::TBandKind::MasterData, 2 * kRowH + 4);
    ev.name = QStringLiteral("MasterData1");
    ev.dataSource = QStringLiteral("ev");
    // A text longer than its box (an event text, a comment, the factors' line) takes the lines
    // it needs and the row grows with it; what stands below moves down.
    auto data = [&](const char* field, double x, double y, double w, bool stretch = false) {
        // Data places a memo at the top of the band, so the second line of the row needs the
        // explicit move.
        vrep::TMemo m = Data(QLatin1String(field), x, w);
        m.rect.moveTop(y);
        m.stretch = stretch;
        ev.memos.push_back(m);
    };
    data("ctime", 0, 0, 130);
    data("ctfrom", 0, 2 * kRowH - 14, 130);
    vrep::TMemo ic = Memo(QString(), 130, 0, 18, kRowH);
    ic.name = QStringLiteral("PictureIC");
    ic.isPicture = true;
    ev.memos.push_back(ic);
    data("cmode", 150, 0, 200, true);
    ev.memos.push_back(Memo(QStringLiteral("OEE: [ev.\"coee\"]"), 350, 0, 130, kRowH));
    ev.memos.push_back(Memo(QStringLiteral("D: [ev.\"coeed\"] W: [ev.\"coeew\"] J: [ev.\"coeej\"]"),
                            350, kRowH, 130, kRowH));
    ev.memos.back().font.height = 8;
    ev.memos.back().stretch = true;
    data("cprodukt", 480, 0, 90);
    data("cbraki", 480, kRowH, 90);
    data("cmt", 570, 0, 148, true);
    r.bands.push_back(ev);

    vrep::TBand child(vrep::TBandKind::Child, kRowH + 2);
    child.childOf = ev.name;
    // The status reached with its reason ("PRZEZBRAJANIE : Wymiana narzędzia") whole, on two
    // lines where one is too short.
    vrep::TMemo st = Memo(QString(), 0, 0, 148, kRowH);
    // The print handler recognises the status memo by this name; renaming it here alone would
    // leave the status empty.
    st.name = QStringLiteral("Memo17");
    st.stretch = true;
    child.memos.push_back(st);
    vrep::TMemo usr = Data(QStringLiteral("usr"), 150, 200);
    vrep::TMemo op = Data(QStringLiteral("operator"), 350, 220);
    child.memos.push_back(usr);
    child.memos.push_back(op);
    r.bands.push_back(child);

    r.bands.push_back(PageFooterBand());

    hd->BindEVDS(r.DataSource(QStringLiteral("ev")));
    // Called before a memo is printed. The icon step sees them all, while the rest applies to the
    // status memo alone; a negative row stands for no data row and is left out before the values
    // are read.
    r.OnBeforePrint = [this](vrep::TMemo& m, int row) {
        HDDG.ev_icons(m, row);
        if (m.name != QLatin1String("Memo17") || row < 0)
            return;
        // The machine is read from the event itself, because the meaning of a status number
        // depends on the machine it was recorded on.
        const int sv = hd->Value(TMRP_HD::kSlotEV, row, QStringLiteral("SV")).toInt();
        const int newSt = hd->Value(TMRP_HD::kSlotEV, row, QStringLiteral("NEW_ST")).toInt();
        const TStatusClassTool& tool = MesToolRef().Status;
        const int base = tool.GetSVBaseNr(sv, newSt);
        const TColor c = tool.getBGColor(base);
        // The colour value keeps red in the lowest byte, the reverse of the usual RGB notation:
        // 0xFF8000 gives red 0, green 128 and blue 255. Passing it to QColor unsplit would swap
        // red and blue.
        m.background = QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
        m.text = tool.GetNRFulName(sv, newSt);
    };
}

void TMRP_S_Task_Step::CreateReport() {
    hd->GetTaskParams(int32_t(tid));
    const int nrsv = hd->ret_nrsv;
    ReportName = TaskHeader(frxReport1, hd->tp, nrsv, 712, QStringLiteral("taskst_"));
    // This has to follow TaskHeader, which for an order not found has already put "ID:0" into the
    // header.
    if (hd->tp.id == 0) // an unknown order: the header still names the order asked for
        FR_TOOL.VAdd(frxReport1, QStringLiteral("v_id"), QStringLiteral("ID:%1").arg(tid));
    GetEvents();
    ShowReport();
}

// Reads the order's events with the names and comment that belong to them, oldest id first. An
// order without events gives an empty list and the report prints with its header alone.
void TMRP_S_Task_Step::GetEvents() {
    hd->Ticks(QStringLiteral("start EV"));
    TpFIBDataSet& ds = hd->Begin(TMRP_HD::kSlotEV);
    // The left joins keep an event that has no comment, user or operator. Joining a missing
    // surname or first name gives null, so the whole name is then empty. The e.* part brings the
    // raw M_ columns that EventsCalcFields reads.
    ds.SelectSQL = QStringList{
        QStringLiteral("select u1.nazwisko ||' '||  u1.imie  as usr, u2.nazwisko ||' '||  "
                       "u2.imie  as operator, c.note as cmt, "),
        QStringLiteral(" T.name as zlecenie, T.product as produkt, e.* from  sv_ev E"),
        QStringLiteral("left join sv_comments C on c.id = e.id_cmt"),
        QStringLiteral("left join zq_users U1 on u1.id = e.id_u"),
        QStringLiteral("left join zq_users U2 on u2.id = e.id_op"),
        QStringLiteral("left join task T on T.id = e.id_task"),
        QStringLiteral("where e.id_task=:id_task "),
        QStringLiteral("order by E.id asc ")};
    hd->Bind(ds, QStringLiteral("id_task"), qint64(tid));
    // These columns are not in the query; they are added to the row model so that the calculation
    // has fields to write into. A new calculated column has to be named here as well as in
    // EventsCalcFields.
    hd->Open(TMRP_HD::kSlotEV,
             {QStringLiteral("cMode"), QStringLiteral("cSV"), QStringLiteral("cprodukt"),
              QStringLiteral("cbraki"), QStringLiteral("ctfrom"), QStringLiteral("coee"),
              QStringLiteral("coeed"), QStringLiteral("coeew"), QStringLiteral("coeej")});
    hd->Ticks(QStringLiteral("stop EV"));
}

QString MRP_EventPercent(int32_t hundredths) {
    return myStr.FormatFloat(QStringLiteral("##0.00%"), double(hundredths) / 100.0);
}

// Turns the raw columns of one event into the texts the layout prints. The shared calculation runs
// first, so where both write the same field the value set here stays.
void TMRP_S_Task_Step::EventsCalcFields(THBXC_RowModel& rows, int row) const {
    hd->EVCalcFields(rows, row);
    auto v = [&](const char* f) { return TFIBValue(rows.Value(row, rows.FieldIndex(f))); };
    auto set = [&](const char* f, const QString& value) {
        rows.SetValue(row, rows.FieldIndex(QLatin1String(f)), value);
    };
    set("cprodukt", F("### ### ##0", v("M_P").AsFloat()));
    set("cbraki", F("# ##0", v("M_BR").AsFloat()));
    set("ctfrom", myTime.SecTcDGM(v("M_SC").AsInt64()));
    set("coeed", MRP_EventPercent(v("M_D").AsInteger()));
    set("coeew", MRP_EventPercent(v("M_W").AsInteger()));
    set("coeej", MRP_EventPercent(v("M_J").AsInteger()));
    set("coee", MRP_EventPercent(v("M_OEE").AsInteger()));
}

// Makes the order reports available to the window registry by class name. A registered function
// creates a new window on every call and hands its ownership to the caller. A window added here
// needs its line in MRP_UninstallOrderReports too.
void MRP_InstallOrderReports() {
    MRP_Windows.Register(QStringLiteral("TMRP_S_Task"),
                         [] { return std::unique_ptr<IMRP_Window>(new TMRP_S_Task()); });
    MRP_Windows.Register(QStringLiteral("TMRP_S_Task_Step"),
                         [] { return std::unique_ptr<IMRP_Window>(new TMRP_S_Task_Step()); });
    MRP_Windows.Register(QStringLiteral("TMRP_S_Product"),
                         [] { return std::unique_ptr<IMRP_Window>(new TMRP_S_Product()); });
    MRP_Windows.Register(QStringLiteral("TMRP_S_AnalizaOEE"),
                         [] { return std::unique_ptr<IMRP_Window>(new TMRP_S_AnalizaOEE()); });
    MRP_Windows.Register(QStringLiteral("TMRP_S_Product_Analiza"),
                         [] { return std::unique_ptr<IMRP_Window>(new TMRP_S_Product_Analiza()); });
}

// Removes the same five names that MRP_InstallOrderReports registers; the names have to match
// exactly, while the order does not matter.
void MRP_UninstallOrderReports() {
    MRP_Windows.Unregister(QStringLiteral("TMRP_S_Task"));
    MRP_Windows.Unregister(QStringLiteral("TMRP_S_Task_Step"));
    MRP_Windows.Unregister(QStringLiteral("TMRP_S_AnalizaOEE"));
    MRP_Windows.Unregister(QStringLiteral("TMRP_S_Product"));
    MRP_Windows.Unregister(QStringLiteral("TMRP_S_Product_Analiza"));
}
