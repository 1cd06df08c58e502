#include "uMRP_D_product.h"

#include "thbxc_preview.h"
#include "tmestool.h"
#include "tsvgrupa.h"
#include "uHBXC_DSA.h"
#include "uMES_CFG_Rec.h"
#include "uMRP_D_Layout.h"
#include "uMRP_tool.h"

#include <QtWidgets/QPushButton>

#include <algorithm>
#include <map>

namespace {

const std::vector<TMRP_Column> kColumns = {
    {"ID", "id", 40},
    {"[N^L508]", "nazwa", 150},
    {"[OEE^L291]", "produkt_s", 60},
    {"[OEE^L315]", "braki_s", 50},
    {"[OEE^L229]", "st6_s", 70},
    {"[OEE^L247]", "oeed_s", 50},
    {"[OEE^L248]", "oeew_s", 50},
    {"[OEE^L249]", "oeej_s", 50},
    {"[OEE^L250]", "oee_s", 50},
};

} // namespace

TMRP_D_product::TMRP_D_product() : TMRP_D_Preview(QStringLiteral("PR"), QStringLiteral("prd")) {
    SetCommands({NrsvCommand(),
                 GroupCommand(),
                 PreviewRefreshCommand(),
                 {QStringLiteral("print"), [this](int32_t) { preview->Print(); }},
                 {QStringLiteral("export"), [this](int32_t) { Export(); }}});
    hd.dsa->CreateDS(kSlotProducts, nullptr, QString());
    vds.AddInt(QStringLiteral("ID"));
    vds.AddStr(QStringLiteral("nazwa"), 100);
    TMRP_HD::AddFieldToVDS(vds);
    vds.CreateDS();
    BuildLayout();
    // Blinks until the first report, whatever "AR" says.
    BTN_R->start();
}

TMRP_D_product::~TMRP_D_product() = default;

void TMRP_D_product::BuildLayout() {
    const double w = report.page.UsableWidth();
    report.bands.push_back(MRP_TitleBand(w, false));
    MRP_AddTable(report, QStringLiteral("p"), kColumns, QStringLiteral("nazwa"));
    report.bands.push_back(MRP_PageFooter(w, false));
    const THBX_MemTable* t = vds.VDS.get();
    vrep::TDataSource& ds = report.DataSource(QStringLiteral("p"));
    ds.rowCount = [t] { return t->RecordCount(); };
    ds.value = [t](int row, const QString& field) { return t->Value(row, field); };
}

std::vector<int> TMRP_D_product::ProductList() {
    std::vector<int> ids;
    const std::vector<int> members = GroupMembers();
    // An empty group has no machine to list products of.
    if (asGrupa && members.empty())
        return ids;
    // The machines' bars of the range through the machine-and-begin index.
    const QString plan = hd.MachineBarsPlan(QStringLiteral("d"));
    TpFIBDataSet& ds = hd.Begin(kSlotProducts);
    ds.SelectSQL << QStringLiteral("select d.id_taskp as id  from sv_bdata d ");
    if (asGrupa) {
        ds.SelectSQL << QStringLiteral(" where d.sv in (") + TSVGrupa::JoinKey(members) +
                            QStringLiteral(") and d.id_taskp>0  ");
    } else {
        ds.SelectSQL << QStringLiteral("where D.sv=:sv and d.id_taskp>0 ");
        hd.Bind(ds, QStringLiteral("sv"), nrsv);
    }
    hd.AddTimeFilter(ds, QStringLiteral("d"), false);
    ds.SelectSQL << QStringLiteral("group by d.id_taskp");
    if (!plan.isEmpty())
        ds.SelectSQL << plan;
    hd.Open(kSlotProducts);
    for (int r = 0; r < hd.RowCount(kSlotProducts); ++r)
        ids.push_back(hd.Value(kSlotProducts, r, QStringLiteral("id")).toInt());
    return ids;
}

std::map<int, THDCounters> TMRP_D_product::ProductSums() {
    // Every product's bars of the range summed in one statement, a group a product: the sums
    // of the product's own summary (the same bar filter), over every machine of the plant.
    // The product has no index: the range is read once, bounded above through the begin index.
    std::map<int, THDCounters> sums;
    TpFIBDataSet& ds = hd.Begin(TMRP_HD::kSlotSummary);
    QStringList cols = TMRP_HD::SummaryColumns(false);
    cols.front().prepend(QStringLiteral("select d.id_taskp as pid, "));
    ds.SelectSQL << cols << QStringLiteral("from SV_BDATA D")
                 << QStringLiteral("where D.id_taskp>0");
    hd.AddTimeFilter(ds, QStringLiteral("d"), false);
    ds.SelectSQL << QStringLiteral("group by d.id_taskp");
    hd.Open(TMRP_HD::kSlotSummary);
    for (int r = 0; r < hd.RowCount(TMRP_HD::kSlotSummary); ++r) {
        const auto field = [&](const QString& f) {
            return TFIBValue(hd.Value(TMRP_HD::kSlotSummary, r, f));
        };
        TMRP_HD::SummaryFromRow(false, field, sums[field(QStringLiteral("pid")).AsInteger()]);
    }
    return sums;
}

TMRP_D_product::TProductRows TMRP_D_product::ProductRows(const std::vector<int>& ids) {
    // The products' rows in a few statements (ids are the program's own digits, a bounded
    // list a statement), each row's fields kept by name.
    constexpr size_t kChunk = 500;
    TProductRows rows;
    const QStringList fields = TMRP_HD::ProductParamFields();
    for (size_t from = 0; from < ids.size(); from += kChunk) {
        const std::vector<int> part(ids.begin() + std::ptrdiff_t(from),
                                    ids.begin() +
                                        std::ptrdiff_t(std::min(ids.size(), from + kChunk)));
        // Product ids, not machine numbers: any record id; no id, no statement.
        const QString key = TMRP_HD::JoinIds(part);
        if (key.isEmpty())
            continue;
        TpFIBDataSet& ds = hd.Begin(TMRP_HD::kSlotParams);
        ds.SelectSQL << QStringLiteral("select * from task_product P where P.id in (") + key + u')';
        hd.Open(TMRP_HD::kSlotParams);
        for (int r = 0; r < hd.RowCount(TMRP_HD::kSlotParams); ++r) {
            auto& row = rows[TFIBValue(hd.Value(TMRP_HD::kSlotParams, r, QStringLiteral("ID")))
                                 .AsInteger()];
            for (const QString& f : fields)
                row[f] = TFIBValue(hd.Value(TMRP_HD::kSlotParams, r, f));
        }
    }
    return rows;
}

void TMRP_D_product::CreateReport() {
    BTN_R->ButtonGreen();
    if (!Guard().Pump())
        return;
    HostRangeToHD(hd);
    vds.ResetDS();
    const std::vector<int> ids = ProductList();
    // Without a product there is nothing to sum.
    const std::map<int, THDCounters> sums =
        ids.empty() ? std::map<int, THDCounters>{} : ProductSums();
    const TProductRows params = ProductRows(ids);
    for (int p : ids) {
        BusyText(BusyProduct(p));
        if (!Guard().Pump())
            return;
        hd.RQ.id_product = p;
        // The OEE basis of the view's machine (none for a group) on every row, never the one
        // a previous row left behind.
        hd.RQ.nrsv = asGrupa ? 0 : nrsv;
        hd.OEE_Podstawa();
        hd.RQ.use_sr = false;
        HostRangeToHD(hd);
        hd.Ticks_Start();
        const auto row = params.find(p);
        const TMRP_HD::TFieldOf field = [&](const QString& f) {
            const auto at = row->second.find(f);
            return at == row->second.end() ? TFIBValue() : at->second;
        };
        hd.SetProductParams(p, row == params.end() ? nullptr : &field);
        // The product's totals over every machine in the range, as its own summary sums them.
        hd.RQ.nrsv = 0;
        const auto sum = sums.find(p);
        hd.SetSummary(sum == sums.end() ? THDCounters{} : sum->second);
        ++requests;
        vds.VDS->Append();
        vds.SInt(QStringLiteral("ID"), p);
        vds.SStr(QStringLiteral("nazwa"), hd.tpp.product_name);
        hd.VDSUpdate(vds);
        vds.VDS->Post();
    }
    hd.RQ.id_product = 0;
    TMRP_Tool_Head& h = MRP_tool.H;
    h = TMRP_Tool_Head{};
    h.header = MRP_Phrase(790);
    MRP_SubjectRequest(hd, h, *this, GroupKey());
    h.time_name = MRP_Phrase(387);
    h.time = hd.GetTimeStr();
    MRP_tool.SetHeaderFooterEx(report);
    ShowReport();
    BTN_R->AfterRefresh();
}

void TMRP_D_product::FillExporter(THBX_Exporter& e) const {
    e.DS = vds.Source();
    e.w_name.clear();
    e.show_time_selector = true;
    e.AddStr(QStringLiteral("Nazwa"), QStringLiteral("Nazwa"));
    const char* const floats[][2] = {{"produkt", "Produkt"}, {"braki", "Braki"}, {"OEE", "OEE"},
                                     {"OEED", "OEE D"},      {"OEEW", "OEE W"},  {"OEEJ", "OEE J"},
                                     {"TEEP", "TEEP"},       {"CV", "CV"}};
    for (const auto& f : floats)
        e.AddFloat(QLatin1String(f[0]), QLatin1String(f[1]));
    for (int n = 0; n <= 10; ++n)
        e.AddField(4, QStringLiteral("st") + QString::number(n), MesToolRef().Status.GetPrefix(n));
    e.AddFloat(QStringLiteral("kwh"), QStringLiteral("kWh"));
    e.AddFloat(QStringLiteral("kg"), QStringLiteral("kg"));
    e.AddInt(QStringLiteral("cpz"), QStringLiteral("PZ"));
}

void TMRP_D_product::Export() const {
    THBX_Exporter e;
    FillExporter(e);
    e.Fire();
}
