/*
 * Builds the per-operator preview. The constructor sets up the commands and a layout whose table
 * is bound to the operators slot of hd; each refresh fills the request from the host, runs
 * GetOperators and shows the report. The export reads the same slot, so it offers the rows of the
 * last refresh.
 */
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

// Apart from the operator's name these are the text fields that OPCalcFields formats; the numeric
// f_ fields of the same row go to the export instead.
const std::vector<TMRP_Column> kColumns = {
    {"[Operator^L505]", "operator", 150}, {"[Produkt^L291]", "cpr", 60},
    {"[Braki^L315]", "cbr", 50},          {"[Efektywna praca^L216]", "ep", 70},
    {"[Dostępność^L247]", "oeed", 55},    {"[Wykorzystanie^L248]", "oeew", 55},
    {"[Jakość^L249]", "oeej", 50},        {"OEE", "oee", 50},
};

} // namespace

// No "AR" box, so no key of its own in the settings file.
TMRP_D_users::TMRP_D_users() : TMRP_D_Preview(QStringLiteral("OP"), QString()) {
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
    const double w = report.page.UsableWidth();
    report.bands.push_back(MRP_TitleBand(w, true));
    MRP_AddTable(report, QStringLiteral("op"), kColumns, QStringLiteral("operator"));
    report.bands.push_back(MRP_PageFooter(w, false));
    // The binding looks the rows up when it is called, so binding once serves every later refresh.
    hd.BindOPDS(report.DataSource(QStringLiteral("op")));
}

void TMRP_D_users::CreateReport() {
    MRP_tool.PDFFileName(QStringLiteral("rm"), true);
    TMRP_Tool_Head& h = MRP_tool.H;
    h = TMRP_Tool_Head{};
    h.header = MRP_Phrase(asGrupa ? 718 : 719);
    MRP_SubjectRequest(hd, h, *this, gkey);
    hd.RQ.use_sr = false;
    HostRangeToHD(hd);
    // The request's range has to be set by now, because Ticks_Start writes it into the log.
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
    // Both lambdas hold this view's pointer, so the exporter may be used only while the view
    // lives.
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
    // GetOperators sums s0 to s10 and no further, so a higher number here would name a field the
    // slot lacks.
    for (int n = 0; n <= 10; ++n)
        e.AddField(4, QStringLiteral("s") + QString::number(n), MesToolRef().Status.GetPrefix(n));
}

void TMRP_D_users::Export() const {
    THBX_Exporter e;
    FillExporter(e);
    e.Fire();
}
