/*
 * Builds a printable report on one product and a chosen period. The constructor lays the bands out
 * once, with variable and field names in place of values, and a later change of the period
 * rebuilds the report. Creating the report puts the product and the period into the shared request
 * of hd, reads the totals, opens the order list and then fills the named variables. The order rows
 * are pulled from hd through callbacks, and their display texts are computed row by row by a
 * handler bound to the same slot.
 */
#include "uMRP_S_Product.h"

#include "tdtselector.h"
#include "uHBXC_FRX.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMGUI.h"

#include <QtWidgets/QHBoxLayout>

namespace {

constexpr double kRowH = 16;

vrep::TMemo Memo(const QString& text, double x, double y, double w, bool bold = false) {
    vrep::TMemo m;
    m.text = text;
    m.rect = QRectF(x, y, w, kRowH);
    m.font.bold = bold;
    m.font.height = 10;
    return m;
}

// The text stays empty because the content comes from the named field of the band's data set.
vrep::TMemo Data(const QString& field, double x, double y, double w) {
    vrep::TMemo m = Memo(QString(), x, y, w);
    m.dataField = field;
    return m;
}

} // namespace

TMRP_S_Product::TMRP_S_Product()
    : TMRP_S_Frame(QStringLiteral("r_product"), QStringLiteral("Produkt"), {}) {
    setObjectName(QStringLiteral("TMRP_S_Product"));
    Panel_baza_time = new QWidget(Panel_tool);
    Panel_baza_time->setObjectName(QStringLiteral("Panel_baza_time"));
    Panel_baza_time->setMinimumSize(520, 30);
    ToolLayout()->addWidget(Panel_baza_time);
    // The date-time part shown; the switch offers the calendar (a month or a day).
    multiDT = std::make_unique<TMesMultiTimeSelector>(Panel_baza_time, 0, 2, 0xF0F0F0);
    if (multiDT->dtSelect1)
        multiDT->dtSelect1->SetBR(); // the current year
    multiDT->updateDT();
    // Attached after the initial range is set, so setting that range cannot start a rebuild
    // through this callback.
    multiDT->onChange = [this] { Rebuild(); };
    // Bound before any order list is opened, since the list's calculated columns get their texts
    // only from this handler.
    hd->dsa->BindCalcEvent(TMRP_HD::kSlotTasks,
                           [this](THBXC_RowModel& r, int row) { TasksCalcFields(r, row); });
    Layout();
}

TMRP_S_Product::~TMRP_S_Product() = default;

void TMRP_S_Product::SetField(const QString& name, const QVariant& value) {
    if (name == QLatin1String("id_product"))
        id_product = value.toUInt();
}

// Runs from the constructor, before any data has been read, so nothing here may depend on a
// product or a period. Clearing the bands first keeps a repeated call from doubling them.
void TMRP_S_Product::Layout() {
    vrep::TReport& r = frxReport1;
    r.bands.clear();
    vrep::TBand title(vrep::TBandKind::ReportTitle, 200);
    title.name = QStringLiteral("ReportTitle1");
    title.memos.push_back(Memo(QStringLiteral("[V_Header]"), 0, 0, 560, true));
    title.memos.back().rect.setHeight(22);
    title.memos.back().font.height = 15;
    title.memos.push_back(Memo(QStringLiteral("[vl_page] [Page] z [TotalPages#]"), 600, 0, 118));
    vrep::TMemo bar = Memo(QString(), 540, 50, 178);
    bar.rect.setHeight(60);
    bar.name = QStringLiteral("BarCode1");
    bar.barcodeVariable = QStringLiteral("s_barcode");
    title.memos.push_back(bar);
    title.memos.push_back(Memo(QStringLiteral("[v_id]"), 540, 28, 178));
    const char* rows[][3] = {{"[v_hname_n]", "[v_hname]", ""},
                             {"", "[v_hname2]", ""},
                             {"[v_time_n]", "[v_time]", ""},
                             {"[Produkt^L291]", "[v_produkt]", ""},
                             {"[Braki^L315]", "[v_braki]", "[v_brakip]"},
                             {"[Braki^L324]", "[v_odpad]", ""},
                             {"[Braki^L325]", "[v_material]", ""},
                             {"[Braki^L327]", "[v_kwh]", ""}};
    // The eight rows start at 28 and step by 16, so the last one begins at 140 and ends at 156,
    // inside the title band of 200. An added row moves all later ones down by 16.
    double y = 28;
    for (const auto& row : rows) {
        title.memos.push_back(Memo(QLatin1String(row[0]), 4, y, 150));
        // A value without a third column takes its room (the range is one long line).
        const bool third = *row[2] != '\0';
        // Both cases end at the same right edge: 156 + 354 = 510 without a third column, and 360 +
        // 150 = 510 with one, where the value itself stops at 356.
        title.memos.push_back(Memo(QLatin1String(row[1]), 156, y, third ? 200 : 354, true));
        if (third)
            title.memos.push_back(Memo(QLatin1String(row[2]), 360, y, 150));
        y += kRowH;
    }
    r.bands.push_back(title);

    vrep::TBand st(vrep::TBandKind::Child, 0);
    st.name = QStringLiteral("Child_status");
    st.childOf = title.name;
    vrep::TMemo pic = Memo(QString(), 0, 4, 718);
    pic.name = QStringLiteral("Picture_status");
    pic.isPicture = true;
    st.memos.push_back(pic);
    r.bands.push_back(st);

    vrep::TBand head(vrep::TBandKind::GroupHeader, 56);
    head.memos.push_back(Memo(QStringLiteral("[Lista zleceń ^L583]"), 0, 2, 718, true));
    const char* caps[][2] = {{"[Zlecenie^L504]", "[Maszyna^L310]"},
                             {"[Początek^L138]", "[Koniec^L139]"},
                             {"[czas^L21]", "[Ep^L229]"},
                             {"[Produkt^L291]", "[Braki^L315]"}};
    // The captions take four columns of 130 and then four of 49, 520 + 196 = 716 in all, within
    // the 718 of the page's other wide memos. The order band below repeats the same steps, so a
    // width changed here has to change there too.
    double x = 0;
    for (const auto& c : caps) {
        head.memos.push_back(Memo(QLatin1String(c[0]), x, 20, 130, true));
        head.memos.push_back(Memo(QLatin1String(c[1]), x, 36, 130, true));
        x += 130;
    }
    for (const char* c : {"[OEE^L250]", "[OEE^L247]", "[OEE^L248]", "[OEE^L249]"}) {
        head.memos.push_back(Memo(QLatin1String(c), x, 28, 49, true));
        x += 49;
    }
    r.bands.push_back(head);

    // Two text lines of 16 and a gap of 2 give each order a height of 34.
    vrep::TBand prd(vrep::TBandKind::MasterData, 2 * kRowH + 2);
    prd.dataSource = QStringLiteral("prd");
    const char* fields[][2] = {
        {"name", "sv_name"}, {"tbegin", "tend"}, {"cc", "ep"}, {"cPr", "cBr"}};
    x = 0;
    for (const auto& f : fields) {
        prd.memos.push_back(Data(QLatin1String(f[0]), x, 0, 130));
        prd.memos.push_back(Data(QLatin1String(f[1]), x, kRowH, 130));
        x += 130;
    }
    for (const char* f : {"coee", "coeed", "coeew", "coeej"}) {
        prd.memos.push_back(Data(QLatin1String(f), x, 0, 49));
        x += 49;
    }
    r.bands.push_back(prd);
    r.bands.push_back(PageFooterBand());

    // The callbacks read hd when they are called, not now, so they serve whichever order list is
    // open at that time. They hold this, so the report must not be printed after the window is
    // gone.
    vrep::TDataSource& ds = r.DataSource(QStringLiteral("prd"));
    ds.rowCount = [this] { return hd->RowCount(TMRP_HD::kSlotTasks); };
    ds.value = [this](int row, const QString& field) {
        return hd->Value(TMRP_HD::kSlotTasks, row, field);
    };
}

// The order of steps matters: the period must be in hd->RQ before the totals are read and before
// GetTasks binds it to its query, and the counters must be read before their texts are taken for
// the variables at the end. The report is shown last, when every variable has its value.
void TMRP_S_Product::CreateReport() {
    hd->RQ.id_product = int32_t(id_product);
    hd->OEE_Podstawa();
    hd->RQ.use_sr = false;
    MRP_tool.MultiDTtoHD(*multiDT, *hd);
    hd->Ticks_Start();
    hd->GetProductParams(int32_t(id_product));
    const TMesTaskRec& p = hd->tpp;
    ReportName = slang(716) + QStringLiteral(": ") + p.product_name;
    hd->RQ.nrsv = 0; // every machine
    hd->GetAllData(false);
    GetTasks();
    HDDG.Panel_Status(frxReport1);

    TMRP_Tool_Head& H = MRP_tool.H;
    // Emptied first, so that header fields not set here carry nothing over from an earlier use of
    // this shared tool.
    H = {};
    H.header = slang(716) + u' ' + p.product_name;
    H.hname_name = slang(414);
    H.hname = p.product_name;
    H.hname2 = p.product_name_r;
    H.time_name = slang(387);
    H.time = hd->GetTimeStr();
    H.sid = QStringLiteral("ID:") + QString::number(id_product);
    MRP_tool.SetHeaderFooterEx(frxReport1);
    // The name has to equal the barcodeVariable given to the bar code memo in Layout.
    FR_TOOL.VAdd(frxReport1, QStringLiteral("s_barcode"), p.id_ean);
    // The engine holds no order here: the product's name, made safe, names the file.
    MRP_tool.PDFFileName(SafeFileName(QStringLiteral("product_") + p.product_name), false);
    frxReport1.pdfFileName = MRP_tool.pdf_file_name;
    const TSVCountersPBText& pb = hd->cc.PBText();
    // Each name here appears in square brackets in a title memo, so renaming one means changing
    // Layout as well.
    const std::pair<const char*, QString> vars[] = {
        {"v_produkt", pb.produktStr}, {"v_braki", pb.brakiStr},          {"v_brakip", pb.brakiPStr},
        {"v_odpad", pb.odpadStr},     {"v_material", pb.material_kgStr}, {"v_kwh", pb.kwhStr}};
    for (const auto& [name, value] : vars)
        FR_TOOL.VAdd(frxReport1, QLatin1String(name), value);
    ShowReport();
}

// An order counts only when it both begins and ends inside the period: one running from 30 January
// to 2 February is in neither the January nor the February list. The left joins keep orders that
// have no summary or machine row. The grouping names every selected column and there is no
// aggregate, so it merely folds identical rows into one. No sort order is requested.
void TMRP_S_Product::GetTasks() {
    hd->Ticks(QStringLiteral("start GTSK"));
    TpFIBDataSet& ds = hd->Begin(TMRP_HD::kSlotTasks);
    ds.SelectSQL = QStringList{
        QStringLiteral("select T.id ,t.name, t.tbegin ,t.tend,  t.sv, c.sv_name,  s.oee, s.oeed, "
                       "s.oeew, s.oeej, s.produkt, s.braki, s.cptime, s.cctime from task T"),
        QStringLiteral("left join task_summary S on S.task_id = t.id"),
        QStringLiteral("left join sv_crr C on C.id = t.sv"),
        QStringLiteral("where  t.status=1 and t.product_id=:id_produkt"),
        QStringLiteral("and t.tbegin>= :day  and t.tend <= :day2"),
        QStringLiteral("group by t.id ,t.name, t.tbegin, t.tend,  t.sv ,s.oee, s.oeed, s.oeew, "
                       "s.oeej , s.produkt, s.braki, s.cptime, s.cctime ,c.sv_name")};
    hd->Bind(ds, QStringLiteral("id_produkt"), qint64(id_product));
    hd->Bind(ds, QStringLiteral("day"), QVariant(FIB_ToTimestamp(hd->RQ.time_start)));
    hd->Bind(ds, QStringLiteral("day2"), QVariant(FIB_ToTimestamp(hd->RQ.time_stop)));
    // These extra columns do not come from the query; TasksCalcFields fills every one of them, so
    // the two lists of names have to stay equal. The parameters are bound before the query is
    // opened.
    hd->Open(TMRP_HD::kSlotTasks,
             {QStringLiteral("cPr"), QStringLiteral("cBr"), QStringLiteral("ep"),
              QStringLiteral("cc"), QStringLiteral("coeed"), QStringLiteral("coeew"),
              QStringLiteral("coeej"), QStringLiteral("coee")});
    hd->Ticks(QStringLiteral("stop GTSK"));
}

// Reads the raw columns of one row and writes their formatted texts into the calculated columns of
// the same row. The raw values stay as they were.
void TMRP_S_Product::TasksCalcFields(THBXC_RowModel& rows, int row) const {
    auto v = [&](const char* f) { return TFIBValue(rows.Value(row, rows.FieldIndex(f))); };
    auto set = [&](const char* f, const QString& value) {
        rows.SetValue(row, rows.FieldIndex(QLatin1String(f)), value);
    };
    set("cPr", myStr.MyFormatFloat(QStringLiteral("# ### ##0.##"), v("PRODUKT").AsFloat()));
    set("cBr", myStr.MyFormatFloat(QStringLiteral("# ### ##0"), v("BRAKI").AsFloat()));
    set("ep", myTime.SecTcDGM(v("CPTIME").AsInt64()));
    set("cc", myTime.SecTcDGM(v("CCTIME").AsInt64()));
    const QString pct = QStringLiteral("##0.00%");
    set("coee", myStr.FormatFloat(pct, v("OEE").AsFloat()).trimmed());
    set("coeed", myStr.FormatFloat(pct, v("OEED").AsFloat()).trimmed());
    set("coeew", myStr.FormatFloat(pct, v("OEEW").AsFloat()).trimmed());
    set("coeej", myStr.FormatFloat(pct, v("OEEJ").AsFloat()).trimmed());
}
