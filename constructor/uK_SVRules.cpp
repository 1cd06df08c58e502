/*
 * Turns the loaded configuration tables into the caption and rows of the supervisor picker,
 * reading the tables without changing them. K_SVPickRows decides which supervisor numbers are
 * listed, from a group's member positions or from the use marks, and both ways end in PickRow,
 * which builds a row through SV and K_SVModelHtml. The rows hold finished HTML, so the window
 * needs no table of its own.
 */
#include "uK_SVRules.h"

#include "uMES_CFG_Rec.h"
#include "uMES_info.h"

#include <algorithm>

namespace {

constexpr int kGroupPositions = 100; // member positions the group editor offers

bool InRange(int32_t v, int32_t lo, int32_t hi) {
    return v >= lo && v <= hi;
}

// A number outside 1..kMaxSlots answers entry 0, so the index stays inside the table for nr = -3
// as well.
const TCFGSV& SV(int32_t nr) {
    return cfg_sv[size_t(InRange(nr, 1, kMaxSlots) ? nr : 0)];
}

TKSVPickRow PickRow(int32_t nr) {
    const TCFGSV& v = SV(nr);
    TKSVPickRow r;
    r.nr = nr;
    r.name = v.nazwa;
    r.model = K_SVModelHtml(v.model);
    r.kategoria = MES_info.sv_kategoria_html(v.kategoria);
    return r;
}

} // namespace

QString K_SVModelHtml(int32_t m) {
    // A number that names no model is still shown, with an empty name after the indent.
    const bool valid = InRange(m, 1, kMaxModels);
    const QString name = valid ? cfg_model[size_t(m)].nazwa : QString();
    return QStringLiteral("<b>") + QString::number(m) + QStringLiteral("</b></b><IND x=\"25\"> ") +
           name.toHtmlEscaped();
}

QString K_SVPickCaption(int32_t mode, int32_t grupa) {
    if (mode == 0) {
        const QString name =
            InRange(grupa, 1, kMaxGroups) ? cfg_grupa[size_t(grupa)].nazwa : QString();
        return QStringLiteral("Nadzorcy z grupy ") + name;
    }
    return QStringLiteral("Nadzorcy");
}

std::vector<TKSVPickRow> K_SVPickRows(int32_t mode, int32_t grupa) {
    std::vector<TKSVPickRow> rows;
    if (mode == 0) {
        if (!InRange(grupa, 1, kMaxGroups))
            return rows;
        const TcfgGrupa& g = cfg_grupa[size_t(grupa)];
        for (int k = 1; k <= kGroupPositions; ++k) {
            const int32_t id = g.lsv[size_t(k)].id;
            // An empty position (id 0) or an id beyond the table is skipped; the use mark is not
            // consulted in this mode.
            if (InRange(id, 1, kMaxSlots))
                rows.push_back(PickRow(id));
        }
        return rows;
    }
    // The clamp holds the loop inside cfg_sv: a negative max_sv lists nothing, and one that is too
    // large stops at kMaxSlots.
    const int last = std::clamp(masterCFG.max_sv, 0, kMaxSlots);
    for (int n = 1; n <= last; ++n) {
        if (cfg_sv[size_t(n)].use)
            rows.push_back(PickRow(n));
    }
    return rows;
}
