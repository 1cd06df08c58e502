/*
 * Supplies the machine group report with its changeover and setting content. AddRow writes one
 * dataset record per machine and adds the raw figures to the sum members, which ZeroTotals clears
 * and Totals hands to the report as named variables. The pieces are joined by text names: the
 * field list in the constructor, the names written in AddRow and Family, and the field and total
 * names in Columns have to agree.
 */
#include "uMRP_S_SETUP_Grupa.h"

#include "uHBXC_FRX.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"
#include "uMRP_HD.h"
#include "uMRP_Windows.h"

#include <QtCore/QDebug>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

TMRP_S_SETUP_Grupa::TMRP_S_SETUP_Grupa()
    : TMRP_S_GroupReport(
          QStringLiteral("r_stgrupa"), 705,
          {QStringLiteral("maszyna"), QStringLiteral("lt"),      QStringLiteral("pz_c"),
           QStringLiteral("pz_t"),    QStringLiteral("pz_tpn"),  QStringLiteral("pz_tp"),
           QStringLiteral("pz_tpo"),  QStringLiteral("pz_tpnp"), QStringLiteral("us_c"),
           QStringLiteral("us_t"),    QStringLiteral("us_tpn"),  QStringLiteral("us_tp"),
           QStringLiteral("us_tpo"),  QStringLiteral("us_tpnp"), QStringLiteral("st_c"),
           QStringLiteral("st_t"),    QStringLiteral("oee"),     QStringLiteral("oee_d"),
           QStringLiteral("cykli"),   QStringLiteral("braki")}) {
    setObjectName(QStringLiteral("TMRP_S_SETUP_Grupa"));
    // The parent panel owns the button, so nothing deletes it by hand.
    XiButton1 = new QPushButton(QString::fromUtf8("Lista przezbrojeń"), Panel_tool);
    ToolLayout()->addWidget(XiButton1);
    // The group number is read at the moment of the click, so it may be set after construction, as
    // Show does.
    connect(XiButton1, &QPushButton::clicked, this,
            [this] { MRP_Windows.Factory().ev_list_pz(grupa_nr); });
}

// The sums only ever grow in AddRow, so without this reset a second run would add its figures to
// those of the first.
void TMRP_S_SETUP_Grupa::ZeroTotals() {
    pz_c_sum = pz_t_sum = pz_tpn_sum = u_c_sum = u_t_sum = 0;
    u_tpn_sum = st_c_sum = st_t_sum = task_c_sum = 0;
}

// Both ends of the range count, and only the beginning of an order is tested, so an order that
// starts in the range and ends after it is included.
int64_t TMRP_S_SETUP_Grupa::OrdersStarted(TMRP_HD& hd, int n) {
    TpFIBDataSet& ds = hd.Begin(TMRP_HD::kSlotSummary);
    ds.SelectSQL << QStringLiteral("select count(T.id) as lt from task T")
                 << QStringLiteral("where  t.sv=:sv and  T.tbegin>= :day  and T.tbegin <= :day2");
    hd.Bind(ds, QStringLiteral("sv"), n);
    hd.Bind(ds, QStringLiteral("day"), FIB_ToTimestamp(hd.RQ.time_start));
    hd.Bind(ds, QStringLiteral("day2"), FIB_ToTimestamp(hd.RQ.time_stop));
    // A database error costs only this one figure: it is logged with the machine number and the
    // row is still written with 0 orders. Other exception types pass through.
    try {
        hd.Open(TMRP_HD::kSlotSummary);
    } catch (const EMRP_DBError& e) {
        qWarning().noquote() << "changeover report: orders of machine" << n
                             << "not counted:" << e.what();
        return 0;
    }
    return hd.RowCount(TMRP_HD::kSlotSummary) > 0
               ? TFIBValue(hd.Value(TMRP_HD::kSlotSummary, 0, QStringLiteral("lt"))).AsInt64()
               : 0;
}

// Serves both column groups through the prefix: "pz" with "_tpn" writes field pz_tpn, and "us"
// writes us_tpn. The sums come in as references, so the caller decides which totals grow. They add
// the raw numbers, never the formatted texts.
void TMRP_S_SETUP_Grupa::Family(const TSVCountersClass& cc, const char* prefix, int cls, int beyond,
                                int64_t& c_sum, int64_t& t_sum, int64_t& tpn_sum) {
    const QString p = QLatin1String(prefix);
    const auto put = [&](const char* f, const QString& v) { vds.SStr(p + QLatin1String(f), v); };
    const int64_t c = cc.STData.counts[size_t(cls)];
    const int64_t t = cc.STData.times[size_t(cls)];
    const int64_t tpn = cc.STData.times[size_t(beyond)];
    put("_c", C(c));
    c_sum += c;
    put("_t", T(t));
    t_sum += t;
    put("_tpn", T(tpn));
    tpn_sum += tpn;
    const QString pct = QStringLiteral("0.00%");
    // The shares are written only when there is time to relate, so a machine without such a status
    // leaves these fields unset rather than showing zero percent.
    if (t != 0) {
        put("_tp", cc.STText().procent_str[size_t(cls)]);
        put("_tpo", myStr.MyFormatFloat(pct, myMath.procent(cc.ST.suma_bpp, t)));
    }
    if (tpn != 0)
        put("_tpnp", myStr.MyFormatFloat(pct, myMath.procent(t, tpn)));
}

void TMRP_S_SETUP_Grupa::AddRow(TMRP_HD& hd, int n) {
    const TSVCountersClass& cc = hd.cc;
    const TMesOEE& oee = hd.oee;
    // Read the figures before the order count reuses the engine's data set.
    const int64_t lt = OrdersStarted(hd, n);
    // The field writes up to Post all go into this new record, including those made inside Family.
    vds.VDS->Append();
    vds.SInt(QStringLiteral("nrsv"), n);
    Put("maszyna", cfg_sv[size_t(n)].nazwa);
    // The indices pick the status class and its matching beyond-norm time from the same counters.
    // A mismatched pair would still run but would report one family's excess under the other.
    Family(cc, "pz", 2, 11, pz_c_sum, pz_t_sum, pz_tpn_sum);
    Family(cc, "us", 3, 12, u_c_sum, u_t_sum, u_tpn_sum);
    Put("lt", QString::number(lt));
    task_c_sum += lt;
    // The setter's time has no count beside it, so only the time field and its sum are filled.
    Put("st_t", T(cc.ST.setup_time));
    st_t_sum += cc.ST.setup_time;
    Put("oee", oee.OEEText().AsString);
    Put("oee_d", oee.DText().ProcentTXT);
    if (cc.Cykl.cykle != 0)
        Put("cykli", myStr.MyFormatFloat(QStringLiteral("# ### ###"), cc.Cykl.cykle));
    if (cc.PB.braki != 0)
        Put("braki", myStr.MyFormatFloat(QStringLiteral("### ##0"), cc.PB.braki));
    vds.VDS->Post();
}

// Each variable name has to match the last member of an entry in Columns, otherwise that column's
// total finds no value. Formatting happens only here, after all rows are summed.
void TMRP_S_SETUP_Grupa::Totals(vrep::TReport& r) const {
    FR_TOOL.VAdd(r, QStringLiteral("pz_c_sum"), C(pz_c_sum));
    FR_TOOL.VAdd(r, QStringLiteral("pz_t_sum"), T(pz_t_sum));
    FR_TOOL.VAdd(r, QStringLiteral("pz_tpn_sum"), T(pz_tpn_sum));
    FR_TOOL.VAdd(r, QStringLiteral("u_c_sum"), C(u_c_sum));
    FR_TOOL.VAdd(r, QStringLiteral("u_t_sum"), T(u_t_sum));
    FR_TOOL.VAdd(r, QStringLiteral("u_tpn_sum"), T(u_tpn_sum));
    FR_TOOL.VAdd(r, QStringLiteral("st_c_sum"), C(st_c_sum));
    FR_TOOL.VAdd(r, QStringLiteral("st_t_sum"), T(st_t_sum));
    FR_TOOL.VAdd(r, QStringLiteral("task_c_sum"), C(task_c_sum));
}

// Each entry gives the group heading, the column caption, the dataset field, the width and the
// total's variable; nullptr means no total. Shares and OEE have none, since adding percentages of
// several machines gives no valid group figure. Fields are matched by name, so "lt" may stand last
// here though it is second in the constructor's list.
std::vector<TMRP_S_GroupReport::TCol> TMRP_S_SETUP_Grupa::Columns() const {
    const QString czas = slang(21);
    const QString pn = czas + QStringLiteral(" PN");
    const QString pz = slang(212);
    const QString us = slang(213);
    const QString st = slang(670);
    const QString wsk = slang(204);
    const QString x = QStringLiteral("X");
    return {
        {{}, slang(310), "maszyna", 110, nullptr},
        {pz, x, "pz_c", 35, "pz_c_sum"},
        {pz, czas, "pz_t", 60, "pz_t_sum"},
        {pz, pn, "pz_tpn", 60, "pz_tpn_sum"},
        {pz, QStringLiteral("%"), "pz_tp", 45, nullptr},
        {pz, QStringLiteral("% Top"), "pz_tpo", 45, nullptr},
        {pz, QStringLiteral("% PN"), "pz_tpnp", 45, nullptr},
        {us, x, "us_c", 35, "u_c_sum"},
        {us, czas, "us_t", 60, "u_t_sum"},
        {us, pn, "us_tpn", 60, "u_tpn_sum"},
        {us, QStringLiteral("%"), "us_tp", 45, nullptr},
        {us, QStringLiteral("% Top"), "us_tpo", 45, nullptr},
        {us, QStringLiteral("% PN"), "us_tpnp", 45, nullptr},
        {st, x, "st_c", 35, "st_c_sum"},
        {st, czas, "st_t", 60, "st_t_sum"},
        {wsk, slang(250), "oee", 45, nullptr},
        {wsk, slang(247), "oee_d", 45, nullptr},
        {{}, slang(419), "cykli", 50, nullptr},
        {{}, slang(315), "braki", 45, nullptr},
        {{}, slang(528), "lt", 45, "task_c_sum"},
    };
}

// The group number has to be set before exec, which blocks until the window closes; the window
// then goes out of scope with its data.
void TMRP_S_SETUP_Grupa::Show(int32_t nr) {
    TMRP_S_SETUP_Grupa w;
    w.grupa_nr = nr;
    w.exec();
}
