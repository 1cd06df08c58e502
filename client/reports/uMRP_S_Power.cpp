/*
 * Supplies the energy part of a report with one row per month, whose run the base class drives.
 * The row table gets an integer and a set of text fields, each month's counters are turned into
 * those texts, and the layout binds the same table to the data set pw. Field names are the only
 * link between these steps, so a name has to match in the field list, the month values and the
 * layout.
 */
#include "uMRP_S_Power.h"

#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"
#include "uMRP_HD.h"

namespace {

const char* const kTexts[] = {"mcname", "kwh",    "runkwh", "runp",  "ppp", "ppkwh",
                              "pnpp",   "pnpkwh", "awp",    "awkwh", "pzp", "pzkwh"};

} // namespace

TMRP_S_Power::TMRP_S_Power()
    : TMRP_S_YearBase(QStringLiteral("TMRP_S_Power"), QStringLiteral("r_power"), 814) {}

// The name is set before the base class creates the report, so that the title is already in place
// when it runs.
void TMRP_S_Power::CreateReport() {
    ReportName = Header();
    TMRP_S_YearBase::CreateReport();
}

void TMRP_S_Power::AddFields(THBX_VDSSimple& v) {
    v.AddInt(QStringLiteral("mc"));
    for (const char* f : kTexts)
        v.AddStr(QLatin1String(f), 100);
}

// Only non-zero counters write their texts, so a month without failures leaves awkwh and awp unset
// instead of showing zeros. Each share is taken of the month's total: with 200 kWh in total and 50
// in work, runp shows 25 percent.
void TMRP_S_Power::MonthValues(THBX_VDSSimple& v, const TMRP_HD& hd) {
    const TSVCountersPB& pb = hd.cc.PB;
    const TSVCountersPBText& t = hd.cc.PBText();
    auto share = [&](double x) {
        return myStr.MyFormatFloat(QStringLiteral("0.00%"), myMath.procent(pb.kwh, x));
    };
    if (pb.kwh != 0)
        v.SStr(QStringLiteral("kwh"), t.kwhStr);
    const struct {
        float value;
        const QString& text;
        const char *kwh, *p;
    } parts[] = {{pb.kwh_praca, t.kwh_pracaStr, "runkwh", "runp"},
                 {pb.kwh_pp, t.kwh_ppStr, "ppkwh", "ppp"},
                 {pb.kwh_pnp, t.kwh_pnpStr, "pnpkwh", "pnpp"},
                 {pb.kwh_piu, t.kwh_piuStr, "pzkwh", "pzp"},
                 {pb.kwh_awarie, t.kwh_awarieStr, "awkwh", "awp"}};
    for (const auto& p : parts)
        if (p.value != 0) {
            v.SStr(QLatin1String(p.kwh), p.text);
            v.SStr(QLatin1String(p.p), share(p.value));
        }
}

void TMRP_S_Power::Layout(vrep::TReport& r) {
    vds.LinkReport(r);
    const TExportSource src = vds.Source();
    vrep::TDataSource& pw = r.DataSource(QStringLiteral("pw"));
    pw.rowCount = src.rowCount;
    pw.value = src.value;
    std::vector<vrep::TMemo> caps = {Memo(QStringLiteral("[Miesiąc^L24]"), 0, 110),
                                     Memo(QStringLiteral("kWh"), 110, 90),
                                     Memo(QStringLiteral("[Praca^L236]"), 200, 104),
                                     Memo(QStringLiteral("[Postoje planowane^L210]"), 304, 104),
                                     Memo(slang(214), 408, 104),
                                     Memo(QStringLiteral("[Przezbrojenia^L212]"), 512, 104),
                                     Memo(QStringLiteral("[Awarie^L215]"), 616, 102)};
    for (vrep::TMemo& m : caps)
        m.rect.setHeight(32);
    // mc and mcname, 20 + 90 wide, sit together under the month caption of 110.
    std::vector<vrep::TMemo> fields = {Memo({}, 0, 20, QStringLiteral("mc")),
                                       Memo({}, 20, 90, QStringLiteral("mcname")),
                                       Memo({}, 110, 90, QStringLiteral("kwh"))};
    const char* const pairs[][2] = {{"runkwh", "runp"},
                                    {"ppkwh", "ppp"},
                                    {"pnpkwh", "pnpp"},
                                    {"pzkwh", "pzp"},
                                    {"awkwh", "awp"}};
    // Each pair takes 60 + 44 = 104, so the pairs start at 200, 304, 408, 512 and 616, the left
    // edges of the captions above; move both together.
    double x = 200;
    for (const auto& p : pairs) {
        fields.push_back(Memo({}, x, 60, QLatin1String(p[0])));
        fields.push_back(Memo({}, x + 60, 44, QLatin1String(p[1])));
        x += 104;
    }
    Frame(r, 32, std::move(caps), QStringLiteral("pw"), std::move(fields));
}
