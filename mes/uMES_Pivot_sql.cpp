#include "uMES_Pivot_sql.h"

#include "tmesoee.h"
#include "tsvcountersclass.h"
#include "uHBXL_FIB.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <algorithm>
#include <limits>

bool MES_IsSvKey(const QString& svKey) {
    static const QRegularExpression re(QStringLiteral("^-?[0-9]{1,9}(,-?[0-9]{1,9})*$"));
    return re.match(svKey).hasMatch();
}

QString MES_PivotSums() {
    QString s;
    const auto add = [&s](const char* col, int last, const char* alias) {
        for (int k = 0; k <= last; ++k)
            s += QStringLiteral("sum(") + QLatin1String(col) + QString::number(k) +
                 QStringLiteral(") as ") + QLatin1String(alias) + QString::number(k) +
                 QStringLiteral(", ");
    };
    add("s", 12, "s");
    add("cs", 5, "cs");
    add("ci", 2, "ci");
    add("cd", 4, "cd");
    add("cds", 2, "scds");
    return s + QStringLiteral("sum(d.ci0) as x ");
}

namespace {

// The bars' filters after their range: production only, the machines (a list of numbers), and
// not the bars with neither an order nor an operator.
QString PivotBarFilter(bool onlyProduction, const QString& svKey) {
    QString s = onlyProduction ? QStringLiteral("and cd0 <> 0 ") : QString();
    return s + QStringLiteral("and d.sv in (") + svKey +
           QStringLiteral(") and not (d.id_task = 0 and d.id_uop = 0) ");
}

// The grouped sums as derived table A meet the order's and the operator's names afterwards:
// a machine, order and operator has one name each, so the rows are those of grouping by the
// names too, in the same order.
QString PivotNames(const QString& grouped, const QString& order) {
    return QStringLiteral("select a.*, t.name as taskn, u1.nazwisko || ' ' || u1.imie as nazwisko "
                          "from (") +
           grouped +
           QStringLiteral(") A left join zq_users U1 on u1.id = a.id_uop left join task T on T.id "
                          "= a.id_task order by ") +
           order;
}

} // namespace

QString MES_PivotShiftSql(bool onlyProduction, const QString& svKey) {
    if (!MES_IsSvKey(svKey))
        return QString();
    // A bar that ends by the range's end began before it: with the begin bounded on both
    // sides the machine-and-begin index reads the machines' bars of the shift alone.
    return PivotNames(QStringLiteral("select d.sv, d.id_task, d.id_uop, ") + MES_PivotSums() +
                          QStringLiteral("from sv_bdata D where d.tbegin >= :day and d.tbegin <= "
                                         ":day2 and d.tend <= :day2 and D.tshift = :sht ") +
                          PivotBarFilter(onlyProduction, svKey) +
                          QStringLiteral("group by d.sv, d.id_task, d.id_uop PLAN (D INDEX "
                                         "(SV_BDATA_SV_TBEGIN))"),
                      QStringLiteral("a.sv, a.id_task, a.id_uop"));
}

QString MES_PivotShiftsSql(bool onlyProduction, const QString& svKey, int shifts) {
    if (!MES_IsSvKey(svKey) || shifts < 1)
        return QString();
    QString windows;
    for (int i = 0; i < shifts; ++i)
        windows += (i ? QStringLiteral(" union all ") : QString()) +
                   QStringLiteral("select cast(? as integer) as dd, cast(? as integer) as sh, "
                                  "cast(? as timestamp) as a, cast(? as timestamp) as z from "
                                  "rdb$database");
    return PivotNames(QStringLiteral("select w.dd, w.sh, d.sv, d.id_task, d.id_uop, ") +
                          MES_PivotSums() + QStringLiteral("from (") + windows +
                          QStringLiteral(") W join sv_bdata D on d.tshift = w.sh and d.tbegin >= "
                                         "w.a and d.tbegin <= w.z and d.tend <= w.z where 1 = 1 ") +
                          PivotBarFilter(onlyProduction, svKey) +
                          QStringLiteral("group by w.dd, w.sh, d.sv, d.id_task, d.id_uop"),
                      QStringLiteral("a.dd, a.sh, a.sv, a.id_task, a.id_uop"));
}

int32_t MES_PivotSum32(const TpFIBQuery& q, const QString& field) {
    return int32_t(std::clamp<int64_t>(q.FieldByName(field).AsInt64(),
                                       std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

void MES_PivotRowFigures(const TpFIBQuery& q, TSVCountersClass& ct, TMesOEE& oee) {
    TSVCounters tc{};
    const auto v = [&q](const QString& name) { return q.FieldByName(name); };
    // Sums of a month pass the record's fields: they saturate instead of wrapping.
    for (int k = 0; k <= 12; ++k)
        tc.status_times[k] = MES_PivotSum32(q, QStringLiteral("S%1").arg(k));
    for (int k = 0; k <= 5; ++k)
        tc.status_counts[k] = uint16_t(std::clamp<int64_t>(
            v(QStringLiteral("CS%1").arg(k)).AsInt64(), 0, std::numeric_limits<uint16_t>::max()));
    for (int k = 0; k <= 2; ++k)
        tc.dt_i[k] = MES_PivotSum32(q, QStringLiteral("CI%1").arg(k));
    for (int k = 0; k <= 4; ++k)
        tc.dt_d[k] = v(QStringLiteral("CD%1").arg(k)).AsFloat();
    for (int k = 0; k <= 2; ++k)
        tc.dt_s[k] = float(v(QStringLiteral("SCDS%1").arg(k)).AsFloat());
    ct.Reset();
    ct.LoadFromTC(tc);
    ct.Recalc(false);
    oee = TMesOEE{};
    oee.dwe.status_time = &ct;
    oee.calc();
}
