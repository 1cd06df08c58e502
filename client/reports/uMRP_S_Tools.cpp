/*
 * Prints a sheet for one tool from a fixed band layout made once in the constructor; a rebuild
 * only changes the values of the layout's bracketed variables. The tool id arrives through
 * SetField, the first CreateReport loads the card, and later rebuilds keep that card and read just
 * the work figures for the period now chosen. Both database reads share the query in slot 1 of
 * dsa, so each closes it before returning. A failed read is logged and noted in lastError, and the
 * sheet is still shown with default values. The free functions at the end set up the period
 * selector and register two report windows.
 */
#include "uMRP_S_Tools.h"
#include "uMRP_S_ToolsG.h"

#include "platform/clock.h"
#include "tdtselector.h"
#include "thbx_fotoid.h"
#include "thbx_titlebar.h"
#include "uHBXC_FRX.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_FotoID_Forms.h"
#include "uMGUI.h"

#include <QtCore/QDebug>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace {

// Serves both as the height of a plain memo and as the step between rows in Layout, so stacked
// rows touch without overlapping.
constexpr double kRowH = 16;
constexpr size_t kCardBatch = 100; // ids bound into one card read

vrep::TMemo Memo(const QString& text, double x, double y, double w, bool bold = false) {
    vrep::TMemo m;
    m.text = text;
    m.rect = QRectF(x, y, w, kRowH);
    m.font.bold = bold;
    m.font.height = 10;
    return m;
}

// The name ties the memo to the OnBeforePrint handler, which assigns an image only to "Picture1"
// and "Picture2"; a new picture needs a branch there too.
vrep::TMemo Picture(const char* name, double x, double y, double w, double h) {
    vrep::TMemo m = Memo(QString(), x, y, w);
    m.rect.setHeight(h);
    m.name = QLatin1String(name);
    m.isPicture = true;
    return m;
}

// Counters kept as int64 pass through double here, which is exact up to 2^53.
QString Num(double v) {
    return myStr.MyFormatFloat(QStringLiteral("# ### ##0"), v);
}

// The arguments reach myMath.procent in the order given, and callers rely on it: v0_ppop passes
// product first, v0_cv passes it second.
QString Pct(double calosc, double czesc) {
    return myStr.MyFormatFloat(QStringLiteral("# ### ##0.00%"), myMath.procent(calosc, czesc));
}

} // namespace

// Nothing is read from the database here, because idt is still 0; loading waits for CreateReport.
// Layout can run already since it places variable names, not values.
TMRP_S_Tools::TMRP_S_Tools()
    : TMRP_S_Frame(QStringLiteral("r_stools"), QStringLiteral("TOOLS"),
                   TFrameOptions{false, false, false, false, false}) {
    setObjectName(QStringLiteral("TMRP_S_Tools"));
    // Fills Panel_baza_time through the reference parameter. Being called first, it puts the
    // selector ahead of the button, label and check box in the tool layout.
    multiDT = MRP_ToolSelector(*this, Panel_baza_time);

    XiButton5 = new QPushButton(QStringLiteral("CV"), Panel_tool);
    XiButton5->setObjectName(QStringLiteral("XiButton5"));
    ToolLayout()->addWidget(XiButton5);
    connect(XiButton5, &QPushButton::clicked, this, [this] { XiButton5Click(); });

    HTMLabel1 = new QLabel(Panel_tool);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setTextFormat(Qt::RichText);
    ToolLayout()->addWidget(HTMLabel1);
    CheckBox1 = new QCheckBox(slang(541), Panel_tool);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ToolLayout()->addWidget(CheckBox1);
    // The clicked signal fires for the user's click but not for setChecked, so LoadTool can clear
    // the box in the middle of a build without starting another one.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { Rebuild(); });
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->hide();

    // The labels are read at print time, not when the handler is set, so the photos that LoadTool
    // puts there later are the ones printed. A cleared label yields a null image.
    frxReport1.OnBeforePrint = [this](vrep::TMemo& m, int) {
        if (m.name == QLatin1String("Picture1"))
            m.picture = Image1->pixmap().toImage();
        else if (m.name == QLatin1String("Picture2"))
            m.picture = Image2->pixmap().toImage();
    };
    Layout();
}

// Defined here because the header only forward-declares TMesMultiTimeSelector, and destroying the
// unique_ptr needs the complete type.
TMRP_S_Tools::~TMRP_S_Tools() = default;

// Names other than "idt" are ignored. The id has to be set before the first CreateReport, as the
// card is loaded only once.
void TMRP_S_Tools::SetField(const QString& name, const QVariant& value) {
    if (name == QLatin1String("idt"))
        idt = value.toUInt();
}

void TMRP_S_Tools::XiButton5Click() {
    MRP_Windows.Factory().MonthCVTool(int32_t(idt));
}

// Adds to out without clearing it. When a batch fails, the cards of the earlier batches stay in
// out and the error is returned. An empty id list runs no statement and gives no error, and a
// repeated id still ends as one entry because the map is keyed by id.
TFIBError TMRP_S_Tools::ReadCards(TpFIBQuery& q, const std::vector<int32_t>& ids,
                                  std::map<int32_t, TMRP_ToolCard>& out) {
    // With 250 ids the batches start at 0, 100 and 200 and hold 100, 100 and 50 ids. As from stays
    // below the size, n is at least 1 and the "in" list is never empty.
    for (size_t from = 0; from < ids.size(); from += kCardBatch) {
        const size_t n = std::min(kCardBatch, ids.size() - from);
        QStringList marks;
        QVariantList values;
        // One mark and one value are added per id, which keeps the placeholders and the bound
        // values equal in number and order.
        for (size_t i = 0; i < n; ++i) {
            marks << QStringLiteral("?");
            values << QVariant(qlonglong(ids[from + i]));
        }
        // The left join keeps a tool whose group has no dictionary entry; an inner join would drop
        // its whole card.
        const QString sql = QStringLiteral("select T.* , s1.fraza as grupa from tools T "
                                           "left join zq_dict S1 on s1.id = T.id_g "
                                           " where T.id in (") +
                            marks.join(u',') + u')';
        const TFIBError e = FIB_Execute(&q, TFIBStatement(sql, values));
        if (!e.IsEmpty()) {
            q.Close();
            return e;
        }
        for (; !q.Eof(); q.Next()) {
            // Looks the column up in the query's current row, so all fields must be taken before
            // q.Next moves on.
            auto f = [&q](const char* name) { return q.FieldByName(QLatin1String(name)); };
            TMRP_ToolCard c;
            c.id = f("id").AsInteger();
            c.symbol = f("symbol").AsString();
            c.name = f("name").AsString();
            c.id_ean = f("id_barcode").AsString();
            c.barcode = f("barcode").AsString();
            c.grupa = f("grupa").AsString();
            c.note = f("note").AsString();
            c.state = f("state").AsInteger();
            c.foto1 = f("foto1").AsInteger();
            c.foto2 = f("foto2").AsInteger();
            c.inspect = f("inspect").AsInteger();
            c.old_inspect = f("old_inspect").AsDateTime();
            c.kbase = f("kbase").AsFloat();
            c.kopt = f("kopt").AsFloat();
            c.kc = f("kc").AsFloat();
            out[c.id] = c;
        }
        q.Close();
    }
    return {};
}

TFIBError TMRP_S_Tools::ReadWork(TpFIBQuery& q, TDateTime start, TDateTime stop, int32_t idt,
                                 TMRP_ToolWork& w) {
    // Cleared before the query runs, so a failure or an empty result leaves zeros and not the
    // figures of an earlier period.
    w = {};
    const TFIBError e =
        FIB_Execute(&q, TFIBStatement::Named(QStringLiteral("select *  from tools_d(:dstart, "
                                                            ":dstop,:idt)"),
                                             {{QStringLiteral("dstart"), FIB_ToTimestamp(start)},
                                              {QStringLiteral("dstop"), FIB_ToTimestamp(stop)},
                                              {QStringLiteral("idt"), qlonglong(idt)}}));
    // Only the first row is used. The Close below is reached on failure too, which leaves the
    // shared query free for the next read.
    if (e.IsEmpty() && !q.Eof()) {
        w.cx = q.FieldByName(QStringLiteral("cx")).AsInt64();
        w.ufirst = q.FieldByName(QStringLiteral("ufirst")).AsDateTime();
        w.ulast = q.FieldByName(QStringLiteral("ulast")).AsDateTime();
        w.tx = q.FieldByName(QStringLiteral("tx")).AsInt64();
        w.product = q.FieldByName(QStringLiteral("product")).AsFloat();
        w.producto = q.FieldByName(QStringLiteral("producto")).AsFloat();
        w.ppd = q.FieldByName(QStringLiteral("ppd")).AsFloat();
        w.svc = q.FieldByName(QStringLiteral("svc")).AsInteger();
    }
    q.Close();
    return e;
}

QString TMRP_S_Tools::StateText(int32_t state) {
    // The four phrases are consecutive, 536 to 539, so state 2 takes phrase 538. A new state needs
    // both the bound and the phrase numbering to fit.
    return state >= 0 && state <= 3 ? slang(536 + state) : QString();
}

QString TMRP_S_Tools::CycleTime(const TMRP_ToolWork& w) {
    // No product, no cycle time: a time over nothing is not a figure.
    if (w.tx == 0 || w.product == 0)
        return {};
    // For example, 62 seconds over 3 products is 20.666..., shown as "20.67s".
    return myStr.MyFormatFloat(QStringLiteral("# ### ##0.00s."), double(w.tx) / w.product);
}

// The end is taken from the clock on each call, so a later rebuild covers a longer period from the
// same start.
void TMRP_S_Tools::SinceInspection(const TMRP_ToolCard& card, TDateTime& start, TDateTime& stop) {
    start = card.old_inspect;
    stop = plat::Clock().Now();
}

void TMRP_S_Tools::LoadTool() {
    // Set before the read, so a failed or empty read also counts as loaded and later rebuilds do
    // not repeat it.
    loaded_ = true;
    // These defaults remain when the tool is not found: only the id is filled, the inspection flag
    // is 0 and hides the check box, and the photo ids of 0 clear both labels.
    tool = {};
    tool.id = int32_t(idt);
    dsa.DB = HBX.DB ? HBX.DB->BaseDataBase : nullptr;
    // The data set is created once and reused. Without a database the slot stays empty, and both
    // this method and CreateReport skip their reads.
    if (dsa.DB && !dsa.A[1].DS)
        dsa.CreateDS(1, nullptr, QString());
    if (dsa.A[1].DS) {
        std::map<int32_t, TMRP_ToolCard> cards;
        const TFIBError e = ReadCards(*dsa.A[1].DS, {int32_t(idt)}, cards);
        if (!e.IsEmpty()) {
            lastError = e.text;
            qWarning().noquote() << "TMRP_S_Tools:" << lastError;
        }
        if (const auto it = cards.find(int32_t(idt)); it != cards.end())
            tool = it->second;
    }
    CheckBox1->setText(slang(541));
    if (tool.inspect != 0) {
        HTMLabel1->setText(slang(534) + QStringLiteral("<br>") + slang(535) + u' ' +
                           (tool.old_inspect != 0 ? myTime.DateStr(tool.old_inspect) : QString()));
        CheckBox1->show();
    } else {
        HTMLabel1->setText(slang(540));
        // Unchecked as well as hidden, so a choice the user can no longer see does not stay on.
        CheckBox1->setChecked(false);
        CheckBox1->hide();
    }
    // These variables depend on the card alone, so they are set once here and not on every
    // rebuild.
    FR_TOOL.VAdd(frxReport1, QStringLiteral("v_k1"),
                 myStr.MyFormatFloat(QStringLiteral("0.##"), tool.kbase));
    FR_TOOL.VAdd(frxReport1, QStringLiteral("v_k2"),
                 myStr.MyFormatFloat(QStringLiteral("0.##"), tool.kopt));
    FR_TOOL.VAdd(frxReport1, QStringLiteral("v_k3"),
                 myStr.MyFormatFloat(QStringLiteral("0.##"), tool.kc));
    FR_TOOL.VAdd(frxReport1, QStringLiteral("v_opis_n"), QStringLiteral("Opis"));
    FR_TOOL.VAdd(frxReport1, QStringLiteral("v_opis"), tool.note);
    const std::pair<int32_t, QLabel*> photos[] = {{tool.foto1, Image1}, {tool.foto2, Image2}};
    for (const auto& [id, image] : photos)
        if (id != 0 && HBX.FotoID)
            HBX_FotoIMGView(*HBX.FotoID, image, false, id);
        else
            image->clear();
    ReportName = slang(709) + u' ' + tool.symbol;
}

// The bands form a chain by name: title, Child_work, Child_opis, Child_pictures. Each childOf must
// equal the name of the band before it. push_back copies the band, so every change to it has to
// come before that call. The right-hand memos end at x = 718, for example 600 + 118 and 540 + 178.
void TMRP_S_Tools::Layout() {
    vrep::TReport& r = frxReport1;
    // Makes a repeated call replace the bands instead of doubling them.
    r.bands.clear();
    vrep::TBand title(vrep::TBandKind::ReportTitle, 140);
    title.name = QStringLiteral("ReportTitle1");
    title.memos.push_back(Memo(QStringLiteral("[V_Header]"), 0, 0, 560, true));
    title.memos.back().rect.setHeight(22);
    title.memos.back().font.height = 15;
    title.memos.push_back(Memo(QStringLiteral("[vl_page] [Page] z [TotalPages#]"), 600, 0, 118));
    const char* card[][2] = {{"[v_hname_n]", "[v_hname]"},
                             {"[v_hname2_n]", "[v_hname2]"},
                             {"[v_podmiot_n]", "[v_podmiot]"},
                             {"[v_status_n]", "[v_status]"}};
    // The four card rows start at 28, 44, 60 and 76. The extra gap of 4 then puts the three
    // multiplicity rows at 96, 112 and 128.
    double y = 28;
    for (const auto& row : card) {
        title.memos.push_back(Memo(QLatin1String(row[0]), 4, y, 150));
        title.memos.push_back(Memo(QLatin1String(row[1]), 156, y, 360, true));
        y += kRowH;
    }
    vrep::TMemo bar = Memo(QString(), 540, 46, 178);
    bar.rect.setHeight(50);
    bar.name = QStringLiteral("BarCode1");
    // The bar code takes its content from this variable, which CreateReport sets, so the memo's
    // own text stays empty.
    bar.barcodeVariable = QStringLiteral("s_barcode");
    title.memos.push_back(bar);
    title.memos.push_back(Memo(QStringLiteral("[v_id]"), 540, 28, 178));
    const char* ks[][2] = {{"[^L529]", "[v_k1]"}, {"[^L530]", "[v_k2]"}, {"[^L422]", "[v_k3]"}};
    y += 4;
    for (const auto& k : ks) {
        title.memos.push_back(Memo(QLatin1String(k[0]), 4, y, 150));
        title.memos.push_back(Memo(QLatin1String(k[1]), 156, y, 100, true));
        y += kRowH;
    }
    r.bands.push_back(title);

    vrep::TBand an(vrep::TBandKind::Child, 0);
    an.name = QStringLiteral("Child_work");
    an.childOf = title.name;
    an.memos.push_back(Memo(QStringLiteral("[^L546]"), 0, 4, 400, true));
    an.memos.back().font.height = 12;
    an.memos.push_back(Memo(QStringLiteral("[zc]"), 4, 24, 300));
    an.memos.push_back(Memo(QStringLiteral("[^L68]"), 4, 40, 30));
    an.memos.push_back(Memo(QStringLiteral("[v_time]"), 36, 40, 200, true));
    an.memos.push_back(Memo(QStringLiteral("[^L69]"), 250, 40, 30));
    an.memos.push_back(Memo(QStringLiteral("[v_time2]"), 282, 40, 200, true));
    an.memos.push_back(Memo(QStringLiteral("[wz^L543]"), 4, 62, 200, true));
    an.memos.push_back(Memo(QStringLiteral("[^L544]"), 4, 78, 80));
    an.memos.push_back(Memo(QStringLiteral("[v0_first]"), 86, 78, 200));
    an.memos.push_back(Memo(QStringLiteral("[^L545]"), 300, 78, 80));
    an.memos.push_back(Memo(QStringLiteral("[v0_last]"), 382, 78, 200));
    // Label, value and an optional second value; only the loss row fills the third column, with
    // its percentage.
    const char* figs[][3] = {{"[Cykli^L403]", "[v0_cx]", ""},
                             {"[Efektywny czas pracy^L289]", "[v0_tx]", ""},
                             {"[Arytmetyczny czas cyklu^L440]", "[v0_ac]", ""},
                             {"[Produkt^L291]", "[v0_px]", ""},
                             {"[^L314]", "[v0_pox]", ""},
                             {"[Strata^L297]", "[v0_ppo]", "[v0_ppop]"},
                             {"CAVITY", "[v0_CV]", ""},
                             {"[^L547]", "[v0_sv]", ""}};
    y = 100;
    for (const auto& f : figs) {
        an.memos.push_back(Memo(QLatin1String(f[0]), 4, y, 220));
        an.memos.push_back(Memo(QLatin1String(f[1]), 226, y, 150, true));
        an.memos.back().align = Qt::AlignRight | Qt::AlignTop;
        an.memos.push_back(Memo(QLatin1String(f[2]), 390, y, 150, true));
        y += kRowH;
    }
    // Replaces the height of 0 given at construction once the rows are placed: 100 + 8 rows of 16
    // is 228, plus 8 is 236. A row added to figs enlarges the band by itself.
    an.height = y + 8;
    r.bands.push_back(an);

    vrep::TBand opis(vrep::TBandKind::Child, 40);
    opis.name = QStringLiteral("Child_opis");
    opis.childOf = an.name;
    opis.memos.push_back(Memo(QStringLiteral("[v_opis_n]"), 0, 0, 200, true));
    vrep::TMemo note = Memo(QStringLiteral("[v_opis]"), 4, 18, 714);
    // The description can be of any length, so this memo may grow beyond one row.
    note.stretch = true;
    opis.memos.push_back(note);
    r.bands.push_back(opis);

    vrep::TBand pics(vrep::TBandKind::Child, 280);
    pics.name = QStringLiteral("Child_pictures");
    pics.childOf = opis.name;
    // Two pictures of 354 with a gap of 10 give 718, the same right edge as the note above.
    pics.memos.push_back(Picture("Picture1", 0, 4, 354, 270));
    pics.memos.push_back(Picture("Picture2", 364, 4, 354, 270));
    r.bands.push_back(pics);
    r.bands.push_back(PageFooterBand());
}

// The order matters: the card comes first because the inspection period depends on it, then the
// period, the work figures, the variables and the header, and ShowReport last, when every value is
// in place.
void TMRP_S_Tools::CreateReport() {
    if (!loaded_)
        LoadTool();
    QString zc;
    // The flag is tested besides the check box, so a tool not subject to inspection always gets
    // the selector's period.
    if (CheckBox1->isChecked() && tool.inspect != 0) {
        SinceInspection(tool, period_start, period_stop);
        zc = slang(542);
    } else {
        MRP_SelectorPeriod(*multiDT, period_start, period_stop);
        zc = slang(387);
    }
    // Needed for the case without a data set, where ReadWork is not called and the previous
    // figures would otherwise stay.
    work = {};
    if (dsa.A[1].DS) {
        const TFIBError e = ReadWork(*dsa.A[1].DS, period_start, period_stop, int32_t(idt), work);
        if (!e.IsEmpty()) {
            lastError = e.text;
            qWarning().noquote() << "TMRP_S_Tools:" << lastError;
        }
    }
    const std::pair<const char*, QString> vars[] = {
        {"v0_cx", Num(double(work.cx))},
        {"v0_first", myTime.AsStr(work.ufirst, 0)},
        {"v0_last", myTime.AsStr(work.ulast, 0)},
        {"v0_tx", myTime.SecTcDGM(work.tx)},
        {"v0_px", Num(work.product)},
        {"v0_pox", Num(work.producto)},
        {"v0_ppo", Num(work.ppd)},
        {"v0_ac", CycleTime(work)},
        {"v0_ppop", Pct(work.product, work.ppd)},
        {"v0_cv", Pct(work.producto, work.product)},
        {"v0_sv", QString::number(work.svc)},
        {"zc", zc},
    };
    for (const auto& [name, value] : vars)
        FR_TOOL.VAdd(frxReport1, QLatin1String(name), value);

    TMRP_Tool_Head& H = MRP_tool.H;
    // MRP_tool is not owned by this window, so the header is emptied first to keep out fields left
    // by another report.
    H = {};
    H.header = slang(709);
    H.hname_name = QStringLiteral("Oznaczenie^L531");
    H.hname = tool.symbol;
    H.hname2_name = QString::fromUtf8("Narzędzie^L511");
    H.hname2 = tool.name;
    H.podmiot_name = QStringLiteral("Grupa^L642");
    H.podmiot = tool.grupa;
    H.time_name = QStringLiteral("od ");
    H.time = myTime.AsStr(period_start, 1);
    H.time_name2 = QStringLiteral("do");
    H.time2 = myTime.AsStr(period_stop, 1);
    H.sid = QStringLiteral("ID:") + QString::number(idt);
    H.status_name = QStringLiteral("Status");
    H.status = StateText(tool.state);
    MRP_tool.PDFFileName(SafeFileName(QStringLiteral("tool_") + tool.symbol), false);
    // Receives only the report, so the header fields must be filled before this call.
    MRP_tool.SetHeaderFooterEx(frxReport1);
    // The layout's bar code memo names s_barcode, so the code drawn is id_ean and not barcode.
    FR_TOOL.VAdd(frxReport1, QStringLiteral("s_barcode"), tool.id_ean);
    FR_TOOL.VAdd(frxReport1, QStringLiteral("s_barcode2"), tool.barcode);
    ShowReport();
}

// The panel becomes a Qt child of the window's tool panel, while the selector belongs to the
// caller. Its callback keeps a reference to the window, so the selector must not outlive it.
std::unique_ptr<TMesMultiTimeSelector> MRP_ToolSelector(TMRP_S_Frame& f, QWidget*& panel) {
    panel = new QWidget(f.Panel_tool);
    panel->setObjectName(QStringLiteral("Panel_baza_time"));
    panel->setMinimumSize(460, 30);
    f.ToolLayout()->addWidget(panel);
    auto s = std::make_unique<TMesMultiTimeSelector>(panel, 2, 4, 0xF0F0F0);
    if (s->dtSelect1)
        s->dtSelect1->SetBR(); // the current year
    s->updateDT();
    // Attached after the initial range is set, so that set-up cannot trigger a rebuild while the
    // window is still being constructed.
    s->onChange = [&f] { f.Rebuild(); };
    return s;
}

// The bounds of dtSelect1 win when that part exists; otherwise the selector's own bounds are used.
void MRP_SelectorPeriod(const TMesMultiTimeSelector& s, TDateTime& start, TDateTime& stop) {
    start = s.dtSelect1 ? s.dtSelect1->DTStart : s.dtStart;
    stop = s.dtSelect1 ? s.dtSelect1->DTStop : s.dtStop;
}

// Each factory call makes a new window. The names are the registry keys, and
// MRP_UninstallToolReports must use the same ones.
void MRP_InstallToolReports() {
    MRP_Windows.Register(QStringLiteral("TMRP_S_Tools"),
                         [] { return std::unique_ptr<IMRP_Window>(new TMRP_S_Tools()); });
    MRP_Windows.Register(QStringLiteral("TMRP_S_ToolsG"),
                         [] { return std::unique_ptr<IMRP_Window>(new TMRP_S_ToolsG()); });
}

void MRP_UninstallToolReports() {
    MRP_Windows.Unregister(QStringLiteral("TMRP_S_Tools"));
    MRP_Windows.Unregister(QStringLiteral("TMRP_S_ToolsG"));
}
