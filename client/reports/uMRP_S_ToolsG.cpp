/*
 * Builds a report with one row per tool and shows it in a preview. The constructor creates the row
 * table and then, once, the bands over it. CreateReport empties the table, reads the cards of the
 * listed tools together, and has AddTool add a row per id from its card and a work query. Both
 * reads use the data set in slot 1 of dsa, one after the other. A failed read does not stop the
 * build: Fail keeps the first error text and the remaining tools are still tried.
 */
#include "uMRP_S_ToolsG.h"

#include "tdtselector.h"
#include "thbx_titlebar.h"
#include "thbxc_preview.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMGUI.h"

#include <QtCore/QDebug>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <string_view>

namespace {

constexpr double kLineH = 14;

// A column of the layout: its width and the caption and field of its two lines.
struct TCol {
    double w;
    const char* cap1;
    // An absent second line is an empty string, not null: Layout reads the first character of cap2
    // and f2 without a null test.
    const char* cap2;
    const char* f1;
    const char* f2;
};

// The widths add up to 718 and are used unscaled, so widening one column pushes the later ones
// right and can carry a column over the alignment limit in Layout. A field named here also has to
// be among those the constructor adds to vds.
constexpr TCol kCols[] = {
    {40, "ID", "", "id", ""},
    {80, "[ep^L531]", "", "tsym", ""},
    {100, "[ep^L511]", "", "tname", ""},
    {80, "[cm^L403]", "", "cx", ""},
    {100, "[ep^L289]", "[Arytmetyczny czas cyklu^L441]", "ct", "act"},
    {70, "[ep^L291]", "[ep^L314]", "pp", "po"},
    {70, "[ep^L297]", "", "str", "strp"},
    {60, "CAVITY", "", "cv", ""},
    {70, "[f^L544]", "[f^L545]", "fc", "lc"},
    {48, "[f^L551]", "", "insp", ""},
};

vrep::TMemo Memo(const QString& text, double x, double y, double w, double h, bool right,
                 const char* field = nullptr) {
    vrep::TMemo m;
    m.text = text;
    m.rect = QRectF(x, y, w, h);
    m.font.height = 8;
    // Null and empty both mean a memo without a data field; captions pass no field at all.
    if (field && *field)
        m.dataField = QLatin1String(field);
    m.align = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    return m;
}

} // namespace

TMRP_S_ToolsG::TMRP_S_ToolsG()
    : TMRP_S_Frame(QStringLiteral("r_tool_g"), slang(710),
                   TFrameOptions{false, false, false, false, false}) {
    setObjectName(QStringLiteral("TMRP_S_ToolsG"));
    ReportName = slang(710);
    multiDT = MRP_ToolSelector(*this, Panel_baza_time);
    CheckBox1 = new QCheckBox(QStringLiteral("od ost. inspekcji"), Panel_tool);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ToolLayout()->addWidget(CheckBox1);
    // Qt emits clicked for a user's click but not for setChecked, so setting the box from code
    // would not rebuild the report.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { Rebuild(); });
    Label_progress = new QLabel(QStringLiteral("----"), Panel_tool);
    Label_progress->setObjectName(QStringLiteral("Label1"));
    ToolLayout()->addWidget(Label_progress);

    vds.AddInt(QStringLiteral("id"));
    for (const char* f : {"tsym", "tname", "cx", "ct", "act", "pp", "po", "str", "strp", "cv", "fc",
                          "lc", "insp", "insp_t"})
        vds.AddStr(QLatin1String(f), 100);
    // All fields are declared before the table is created, and Layout comes last because it takes
    // its source from this table.
    vds.CreateDS();
    Layout();
}

// Defaulted here and not in the header, where TMesMultiTimeSelector is only forward declared: the
// unique_ptr needs the complete type to delete it.
TMRP_S_ToolsG::~TMRP_S_ToolsG() = default;

QString TMRP_S_ToolsG::IntCell(double v) {
    return v == 0 ? QString() : myStr.MyFormatFloat(QStringLiteral("# ##0"), v);
}

QString TMRP_S_ToolsG::NumCell(double v) {
    return v == 0 ? QString() : myStr.MyFormatFloat(QStringLiteral("# ##0.##"), v);
}

// A count of 0 or less gives an empty list, and a count of 1200 is cut to 1000.
std::vector<int32_t> TMRP_S_ToolsG::ListedIds() {
    // The list holds at most 1000 ids, and nothing past its count is read.
    const int n = std::clamp<int>(HBX_DBIdList.count, 0, 1000);
    return std::vector<int32_t>(HBX_DBIdList.idarray.begin(), HBX_DBIdList.idarray.begin() + n);
}

// Keeps and logs the first real error of a build. An empty error means success, and later errors
// are dropped until CreateReport clears lastError.
void TMRP_S_ToolsG::Fail(const TFIBError& e) {
    if (e.IsEmpty() || !lastError.isEmpty())
        return;
    lastError = e.text;
    qWarning().noquote() << "TMRP_S_ToolsG:" << lastError;
}

void TMRP_S_ToolsG::Layout() {
    vrep::TReport& r = frxReport1;
    r.bands.clear();
    const TExportSource src = vds.Source();
    vrep::TDataSource& gt = r.DataSource(QStringLiteral("gt"));
    // Bound once from the constructor; later builds refill vds without binding it again.
    gt.rowCount = src.rowCount;
    gt.value = src.value;

    const double w = r.page.UsableWidth();
    vrep::TBand title(vrep::TBandKind::ReportTitle, 44);
    title.memos = {
        Memo(QStringLiteral("[V_Header]"), 0, 0, w - 150, 22, false),
        Memo(QStringLiteral("[vl_page] [Page] z [TotalPages#]"), w - 150, 0, 150, 22, true),
        Memo(QStringLiteral("[v_header2]"), 0, 24, w, 16, false)};
    title.memos[0].font.height = 14;
    title.memos[0].font.bold = true;
    vrep::TBand head(vrep::TBandKind::Header, 2 * kLineH);
    vrep::TBand band(vrep::TBandKind::MasterData, 2 * kLineH);
    band.dataSource = QStringLiteral("gt");
    double x = 0;
    for (const TCol& c : kCols) {
        // The first three columns start at 0, 40 and 120 and stay left aligned; cx starts at 220
        // and is the first right aligned one. The string_view makes this a comparison of text, not
        // of pointers.
        const bool right = x >= 220 && c.f1 != std::string_view("insp");
        // A second field alone also limits the caption to one line: str has no cap2, but strp sits
        // below it, so its caption is 14 high and not 28.
        const bool two = *c.cap2 || *c.f2;
        head.memos.push_back(
            Memo(QLatin1String(c.cap1), x, 0, c.w, two ? kLineH : 2 * kLineH, right));
        head.memos.back().font.bold = true;
        if (*c.cap2) {
            head.memos.push_back(Memo(QLatin1String(c.cap2), x, kLineH, c.w, kLineH, right));
            head.memos.back().font.bold = true;
        }
        band.memos.push_back(Memo({}, x, 0, c.w, kLineH, right, c.f1));
        if (*c.f2)
            band.memos.push_back(Memo({}, x, kLineH, c.w, kLineH, right, c.f2));
        x += c.w;
    }
    head.lines.push_back(vrep::TLine{QLineF(0, 2 * kLineH, w, 2 * kLineH), 0.8});
    band.lines.push_back(vrep::TLine{QLineF(0, 2 * kLineH, w, 2 * kLineH), 0.3});
    r.bands = {title, head, band, PageFooterBand()};
}

void TMRP_S_ToolsG::AddTool(int32_t id) {
    TMRP_ToolCard card;
    // An id whose card was not read goes on with a default-constructed card.
    if (const auto it = cards_.find(id); it != cards_.end())
        card = it->second;
    const bool subject = card.inspect == 1;
    const bool since = CheckBox1->isChecked();
    // Leaves before Append, so a skipped tool puts no blank row into the table.
    if (since && !subject)
        return;
    THBX_MemTable& t = *vds.VDS;
    t.Append();
    vds.SInt(QStringLiteral("id"), id);
    vds.SStr(QStringLiteral("tsym"), card.symbol);
    vds.SStr(QStringLiteral("tname"), card.name);
    // Three outcomes: the date of the last inspection, blank when a tool subject to inspection has
    // no date, and "n.u" for a tool not subject to it.
    vds.SStr(QStringLiteral("insp"),
             subject ? (card.old_inspect != 0 ? myTime.DateStr(card.old_inspect) : QString())
                     : QStringLiteral("n.u"));
    TDateTime start = 0, stop = 0;
    if (since) {
        TMRP_S_Tools::SinceInspection(card, start, stop);
    } else {
        MRP_SelectorPeriod(*multiDT, start, stop);
    }
    TMRP_ToolWork wk;
    // A failed read is recorded, but the row is still posted with whatever wk holds.
    Fail(TMRP_S_Tools::ReadWork(*dsa.A[1].DS, start, stop, id, wk));
    vds.SStr(QStringLiteral("cx"), IntCell(double(wk.cx)));
    if (wk.tx != 0) {
        vds.SStr(QStringLiteral("ct"), myTime.SecTcDGM(wk.tx));
        vds.SStr(QStringLiteral("act"), TMRP_S_Tools::CycleTime(wk));
    }
    vds.SStr(QStringLiteral("pp"), NumCell(wk.product));
    vds.SStr(QStringLiteral("po"), NumCell(wk.producto));
    // Without product there is no base for the two shares, so these cells stay blank.
    if (wk.product != 0) {
        const QString pct = QStringLiteral("# ### ##0.00%");
        vds.SStr(QStringLiteral("str"), myStr.MyFormatFloat(QStringLiteral("# ### ##0"), wk.ppd));
        vds.SStr(QStringLiteral("strp"),
                 myStr.MyFormatFloat(pct, myMath.procent(wk.product, wk.ppd)));
        vds.SStr(QStringLiteral("cv"),
                 myStr.MyFormatFloat(pct, myMath.procent(wk.producto, wk.product)));
    }
    // Without cycles there is no first or last date to show.
    if (wk.cx != 0) {
        vds.SStr(QStringLiteral("fc"), myTime.DateStr(wk.ufirst));
        vds.SStr(QStringLiteral("lc"), myTime.DateStr(wk.ulast));
    }
    t.Post();
}

void TMRP_S_ToolsG::CreateReport() {
    lastError.clear();
    title_bar->SQLGetDataMSG();
    vds.ResetDS();
    dsa.DB = HBX.DB ? HBX.DB->BaseDataBase : nullptr;
    // Slot 1 is created on the first build that finds a database and reused by later ones.
    if (dsa.DB && !dsa.A[1].DS)
        dsa.CreateDS(1, nullptr, QString());
    const std::vector<int32_t> ids = ListedIds();
    cards_.clear();
    if (dsa.A[1].DS) {
        // All cards are read before the loop, because AddTool only looks them up and then runs its
        // own query on the same data set.
        Fail(TMRP_S_Tools::ReadCards(*dsa.A[1].DS, ids, cards_));
        for (const int32_t id : ids) {
            AddTool(id);
            Label_progress->setText(QStringLiteral("ID:") + QString::number(id));
        }
    } else {
        // The report is still shown, with no rows.
        lastError = QStringLiteral("no database");
    }
    title_bar->SQLHideMSG();
    Label_progress->setText(QStringLiteral("---"));
    QString header = slang(710);
    if (CheckBox1->isChecked())
        header += QStringLiteral("  ") + slang(541);
    MRP_tool.PDFFileName(QStringLiteral("tools"), false);
    MRP_tool.SetHeaderFooter(frxReport1, header, QString());
    frxReport1.pdfFileName = MRP_tool.pdf_file_name;
    ShowReport();
    frxPreview1->SetZoomMode(THBXC_Preview::TZoomMode::PageWidth);
}
