#include "uMRP_D_users.h"

#include "thbxc_preview.h"
#include "tmestool.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMRP_D_Layout.h"
#include "uMRP_tool.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

namespace {

// The columns: caption, field of "op", width in report units.
struct TColumn {
    const char* caption;
    const char* field;
    double width;
};
constexpr TColumn kColumns[] = {
    {"[Operator^L505]", "operator", 150}, {"[Produkt^L291]", "cpr", 60},
    {"[Braki^L315]", "cbr", 50},          {"[Efektywna praca^L216]", "ep", 70},
    {"[Dostępność^L247]", "oeed", 55},    {"[Wykorzystanie^L248]", "oeew", 55},
    {"[Jakość^L249]", "oeej", 50},        {"OEE", "oee", 50},
};

} // namespace

TMRP_D_users::TMRP_D_users() : TMRP_D_Preview(QStringLiteral("OP"), QStringLiteral("op")) {
    SetCommands({NrsvCommand(),
                 GroupCommand([this] { gkey = SVGrupa.GetGkeyByNr(grupa_nr); }),
                 GuardedCommand(QStringLiteral("refresh"), [this] { CreateReport(); }),
                 {QStringLiteral("print"), [this](int32_t) { preview->Print(); }},
                 {QStringLiteral("export"), [this](int32_t) { Export(); }}});
    // No refresh button: "refresh" builds at once.
    XiButton1->hide();
    CheckBox2->hide();
    BuildLayout();
}

TMRP_D_users::~TMRP_D_users() = default;

void TMRP_D_users::BuildLayout() {
    using vrep::TBand;
    using vrep::TBandKind;
    const double w = report.page.UsableWidth();
    report.bands.push_back(TBand(
        TBandKind::ReportTitle, 60,
        {MRP_Memo(QStringLiteral("Memo1"), QRectF(0, 0, w - 120, 22), QStringLiteral("[V_Header]"),
                  14, true),
         MRP_Memo(QStringLiteral("Memo2"), QRectF(w - 120, 0, 120, 16),
                  QStringLiteral("[vl_page] [Page] z [TotalPages#]")),
         MRP_Memo(QStringLiteral("Memo3"), QRectF(0, 24, 110, 16), QStringLiteral("[v_podmiot_n]")),
         MRP_Memo(QStringLiteral("Memo4"), QRectF(110, 24, w - 230, 16),
                  QStringLiteral("[v_podmiot]"), 9, true),
         MRP_Memo(QStringLiteral("Memo5"), QRectF(w - 120, 24, 120, 16), QStringLiteral("[v_id]")),
         MRP_Memo(QStringLiteral("Memo6"), QRectF(0, 40, 110, 16), QStringLiteral("[v_time_n]")),
         MRP_Memo(QStringLiteral("Memo7"), QRectF(110, 40, w - 110, 16), QStringLiteral("[v_time]"),
                  9, true)}));
    TBand header(TBandKind::Header, 24);
    TBand md(TBandKind::MasterData, 16);
    md.name = QStringLiteral("MasterData1");
    md.dataSource = QStringLiteral("op");
    double x = 0;
    for (const TColumn& c : kColumns) {
        vrep::TMemo cap =
            MRP_Memo(QStringLiteral("cap_") + QLatin1String(c.field), QRectF(x, 2, c.width, 20),
                     QString::fromUtf8(c.caption), 8, true);
        cap.frame = true;
        cap.align = Qt::AlignCenter;
        header.memos.push_back(cap);
        vrep::TMemo v = MRP_Memo(QStringLiteral("op_") + QLatin1String(c.field),
                                 QRectF(x, 0, c.width, 16), QString(), 8);
        v.dataField = QLatin1String(c.field);
        v.frame = true;
        v.align =
            (c.field == kColumns[0].field ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        md.memos.push_back(v);
        x += c.width;
    }
    report.bands.push_back(header);
    report.bands.push_back(md);
    report.bands.push_back(MRP_PageFooter(w, false));
    hd.BindOPDS(report.DataSource(QStringLiteral("op")));
}

void TMRP_D_users::CreateReport() {
    MRP_tool.PDFFileName(QStringLiteral("rm"), true);
    TMRP_Tool_Head& h = MRP_tool.H;
    h = TMRP_Tool_Head{};
    if (asGrupa) {
        hd.RQ.nrsv = 0;
        hd.RQ.as_group = true;
        hd.RQ.group_key = gkey;
        h.header = MRP_Phrase(718);
        h.podmiot_name = MRP_Phrase(642);
        // The subject line names the client's current group.
        h.podmiot = SVGrupa.nazwa;
    } else {
        hd.RQ.nrsv = nrsv;
        hd.RQ.as_group = false;
        hd.RQ.group_key.clear();
        h.header = MRP_Phrase(719);
        h.podmiot_name = MRP_Phrase(310);
        h.podmiot = SubjectName();
    }
    hd.RQ.use_sr = false;
    HostRangeToHD(hd);
    hd.Ticks_Start();
    // A group without members asks nothing: the engine leaves the rows empty.
    hd.GetOperators();
    h.time_name = MRP_Phrase(387);
    h.time = hd.GetTimeStr();
    h.sid.clear();
    MRP_tool.SetHeaderFooterEx(report);
    ShowReport();
}

void TMRP_D_users::FillExporter(THBX_Exporter& e) const {
    e.DS.rowCount = [this] { return hd.RowCount(TMRP_HD::kSlotOP); };
    e.DS.value = [this](int row, const QString& f) { return hd.Value(TMRP_HD::kSlotOP, row, f); };
    e.w_name.clear();
    e.show_time_selector = true;
    e.AddStr(QStringLiteral("operator"), QStringLiteral("Operator"));
    e.AddFloat(QStringLiteral("pr"), QStringLiteral("Produkt"));
    e.AddFloat(QStringLiteral("br"), QStringLiteral("Braki"));
    e.AddField(4, QStringLiteral("s6"), QStringLiteral("E Praca"));
    e.AddFloat(QStringLiteral("f_OEE"), QStringLiteral("OEE"));
    e.AddFloat(QStringLiteral("f_OEED"), QStringLiteral("OEE D"));
    e.AddFloat(QStringLiteral("f_OEEW"), QStringLiteral("OEE W"));
    e.AddFloat(QStringLiteral("f_OEEJ"), QStringLiteral("OEE J"));
    for (int n = 0; n <= 10; ++n)
        e.AddField(4, QStringLiteral("s") + QString::number(n), MesToolRef().Status.GetPrefix(n));
}

void TMRP_D_users::Export() const {
    THBX_Exporter e;
    FillExporter(e);
    e.Fire();
}
