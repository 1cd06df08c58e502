/*
 * Turns the machine configuration and the running orders into a lookup from tool to machines, and
 * supplies the texts, query conditions and checked numbers built around it. Build scans the slots
 * once, and cUse and Machines then answer from that result, so a map does not follow later order
 * changes and has to be built again. The remaining functions keep no state between calls.
 */
#include "uTOOL_Rules.h"

#include "tsvdatacrr.h"
#include "uMES_CFG_Rec.h"

#include "platform/numtext.h"

#include <optional>

TToolUseMap TToolUseMap::Build(Kind kind) {
    TToolUseMap m;
    // Slots count from 1, and the cap at kMaxSlots keeps a larger max_sv from driving the loop
    // past it.
    const int last = std::min<int>(masterCFG.max_sv, kMaxSlots);
    for (int n = 1; n <= last; ++n) {
        const TCFGSV& c = cfg_sv[size_t(n)];
        if (!c.use)
            continue;
        const TMesTaskRec& t = SVDataCrr[size_t(n)].Task;
        if (kind == Kind::Catalogue && c.FC.tryb != 0)
            continue;
        if (kind == Kind::Picker && t.id == 0)
            continue;
        // An order without a tool gets no entry, so a lookup of tool 0 finds no machines.
        if (t.tool_id != 0)
            m.byTool_[t.tool_id].push_back(n);
    }
    return m;
}

const std::vector<int>& TToolUseMap::Machines(int32_t tool_id) const {
    // A reference is returned, so an unknown tool needs an empty list that outlives the call.
    static const std::vector<int> none;
    const auto it = byTool_.find(tool_id);
    return it == byTool_.end() ? none : it->second;
}

QString TToolUseMap::cUse(int32_t tool_id) const {
    QString s;
    for (int n : Machines(tool_id)) {
        if (!s.isEmpty())
            s += QStringLiteral(",  ");
        s += cfg_sv[size_t(n)].nazwaA;
    }
    return s;
}

QString TOOL_ObsadaHtml(const QString& heading, const std::vector<int>& machines) {
    QString list;
    for (int n : machines)
        list += cfg_sv[size_t(n)].nazwa.toHtmlEscaped() + QStringLiteral("<br>");
    if (machines.size() > 1)
        list = QStringLiteral("<font color=\"clRed\">") + list + QStringLiteral("</font>");
    return heading + QStringLiteral(":<br><br>") + list;
}

QString TOOL_StateClause(int entry) {
    switch (entry) {
    case 0:
        return QStringLiteral(" and T.state <2 ");
    case 2:
        return QStringLiteral(" and T.state =0 ");
    case 3:
        return QStringLiteral(" and T.state =1 ");
    case 4:
        return QStringLiteral(" and T.state =2 ");
    case 5:
        return QStringLiteral(" and T.state =3 ");
    // Entry 1 has no case and lands here with unknown numbers: the empty clause leaves the state
    // unfiltered.
    default:
        return QString();
    }
}

// kc must be settled first because kopt and kbase copy it: kc 0, kopt 0, kbase 1.5 gives 1, 1,
// 1.5.
TToolImportNumbers TOOL_ImportDefaults(TToolImportNumbers n) {
    if (n.kc == 0)
        n.kc = 1;
    if (n.kopt == 0)
        n.kopt = n.kc;
    if (n.kbase == 0)
        n.kbase = n.kc;
    if (n.occ == 0)
        n.occ = 1;
    return n;
}

bool TOOL_LifeCell(const QString& cell, int32_t& value) {
    const QString t = cell.trimmed();
    value = 0;
    if (t.isEmpty() || t == QLatin1String("-"))
        return true;
    const std::optional<int32_t> v = plat::ReadInt32(t);
    // A refused text such as "abc" also leaves 0 in value, so the return value alone tells it from
    // an empty cell.
    value = v.value_or(0);
    return v.has_value();
}

QString TOOL_WearSummary(const TToolexWear& w) {
    return QStringLiteral("  pozycji:") + QString::number(w.total) + QStringLiteral("   zużyte:") +
           QString::number(w.worn) + QStringLiteral("   uszkodzone:") + QString::number(w.damaged);
}
