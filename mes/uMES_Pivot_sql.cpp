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

QString MES_PivotShiftSql(bool onlyProduction, const QString& svKey) {
    if (!MES_IsSvKey(svKey))
        return QString();
    QString s = QStringLiteral("select d.sv, d.id_task, t.name as taskn, d.id_uop, u1.nazwisko "
                               "|| ' ' || u1.imie as nazwisko, ") +
                MES_PivotSums();
    s += QStringLiteral("from sv_bdata D left join zq_users U1 on u1.id = "
                        "d.id_uop left join task T on T.id = d.id_task where d.tbegin >= :day and "
                        "d.tbegin <= :day2 and d.tend <= :day2 and D.tshift = :sht ");
    if (onlyProduction)
        s += QStringLiteral("and cd0 <> 0 ");
    return s + QStringLiteral("and d.sv in (") + svKey +
           QStringLiteral(") and not (d.id_task = 0 and d.id_uop = 0) group by d.sv, d.id_task, "
                          "d.id_uop, u1.nazwisko, u1.imie, T.name");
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
