/*
 * Keeps the names, prefixes and colours of the status classes in arrays filled once by the
 * constructor, and resolves a machine's extended reasons through its model. A reason slot leads to
 * a text and to a base class, and the base class leads back to the class names, so a full name can
 * read as class, colon, reason. SRUse decides whether a number is taken as a class or as a reason
 * slot.
 */
#include "tstatusclasstool.h"

#include "uHBX_CORE.h"
#include "uMES_BASE.h"

namespace {

struct TClassRow {
    TColor color;
    TColor bgcolor;
};

// Colours are fixed; names come from phrases 210..222 and 236, prefixes from 223..235 (entry 13
// has none), both as the phrase table reads when the tool is made.
constexpr TClassRow kClasses[TStatusClassTool::kEntries] = {
    {0xC0C0C0, 0xD8D8D8}, // PP
    {0x2575FF, 0x669FFF}, // PM
    {0xFF6600, 0xFFB9B9}, // PZ
    {0xF900F9, 0xFFB7FF}, // US
    {0x808000, 0xC4CEB3}, // PN
    {0x0000FF, 0x8080FF}, // AW
    {0x1DE6B5, 0x1DE6B5}, // Ep
    {0x00FFFF, 0x00FFFF}, // Mp
    {0xFFFFFF, 0xFFFFFF}, // Nz
    {0xCACAFF, 0xCACAFF}, // Pt1
    {0xEFEFEF, 0xEFEFEF}, // Pt2
    {0xBF4D00, 0xFFB7FF}, // PZpn
    {0x9F009F, 0xFFB7FF}, // USpn
    {0x00B700, 0x00E100}, // the common work entry
};

constexpr int kFirstName = 210;
constexpr int kFirstPrefix = 223;
// Needs its own number: 210 + 13 would land on 223, the first prefix.
constexpr int kWorkName = 236;

bool validClass(int nr) {
    return nr >= 0 && nr < TStatusClassTool::kEntries;
}

bool validSlot(int nr) {
    return nr >= 0 && nr < kSRSlots;
}

const TCFGModel& modelOf(int nrsv) {
    return ModelOfSV(nrsv);
}

} // namespace

TStatusClassTool::TStatusClassTool() {
    for (int i = 0; i < kEntries; ++i) {
        const size_t k = size_t(i);
        // Entry 3 takes phrase 213 as its name and phrase 226 as its prefix.
        names[k] = i <= 12 ? slang(kFirstName + i) : slang(kWorkName);
        prefix[k] = i <= 12 ? slang(kFirstPrefix + i) : QString();
        colors[k] = kClasses[i].color;
        bgcolors[k] = kClasses[i].bgcolor;
    }
}

bool TStatusClassTool::ModeUsesSR(int tryb) {
    return tryb == 2 || tryb == 6 || tryb == 7 || tryb == 8 || tryb == 10;
}

QString TStatusClassTool::GetName(int nr, bool simple) const {
    if (!validClass(nr))
        return {};
    // In the simple form 6 to 12 all take the name of entry 13, while 0 to 5 keep their own.
    if (simple && nr > 5)
        return names[13];
    return names[size_t(nr)];
}

QString TStatusClassTool::GetPrefix(int nr) const {
    return validClass(nr) ? prefix[size_t(nr)] : QString();
}

TColor TStatusClassTool::getColor(int nr) const {
    return validClass(nr) ? colors[size_t(nr)] : 0;
}

TColor TStatusClassTool::getBGColor(int nr) const {
    return validClass(nr) ? bgcolors[size_t(nr)] : 0;
}

bool TStatusClassTool::SRUse(int nrsv) const {
    if (nrsv < 1 || nrsv > kMaxSlots)
        return false;
    return ModeUsesSR(modelOf(nrsv).status.tryb);
}

QString TStatusClassTool::GetSRnameFromCfg(int nrsv, int nr) const {
    if (!validSlot(nr))
        return {};
    return modelOf(nrsv).status.sr_name[size_t(nr)];
}

// Without extended reasons nr is already a class and comes back unchecked. With them it is a slot
// of the model's table, and a slot out of range gives class 0.
int TStatusClassTool::GetSVBaseNr(int nrsv, int nr) const {
    if (!SRUse(nrsv))
        return nr;
    if (!validSlot(nr))
        return 0;
    return modelOf(nrsv).status.sr_base[size_t(nr)];
}

QString TStatusClassTool::getFullName(int nrsv, bool autoMark) const {
    if (nrsv < 1 || nrsv > kMaxSlots)
        return {};
    // The engine's threads write the live record while the pages read it.
    const TSVData& live = SVData[size_t(nrsv)];
    QString s = GetName(SvLoad(live.NrStatus), true);
    if (autoMark)
        s += QStringLiteral("[A]");
    if (SRUse(nrsv))
        s += QStringLiteral(" : ") + GetSRnameFromCfg(nrsv, SvLoad(live.NrStatusR));
    return s;
}

QString TStatusClassTool::GetNRFulName(int nrsv, int nr) const {
    if (!SRUse(nrsv))
        return GetName(nr, true);
    if (!validSlot(nr))
        return {};
    // A slot whose base is 7 reads as the common work name in capitals, then the slot's own text.
    const TCFGModelStatus& st = modelOf(nrsv).status;
    return GetName(st.sr_base[size_t(nr)], true).toUpper() + QStringLiteral(" : ") +
           st.sr_name[size_t(nr)];
}

QString TStatusClassTool::getSRnameById(int id, bool baseName) const {
    // Counts from 1, so element 0 is not searched, and an unused definition is passed over even
    // when its id matches.
    for (int i = 1; i <= kMaxSRDef; ++i) {
        const Tcfg_status_r_def& d = Cfg_StatusR_def[size_t(i)];
        if (d.use && d.id == id)
            return baseName ? d.sBaseName : d.aName;
    }
    return {};
}

int TStatusClassTool::getSRBaseById(int id) const {
    for (int i = 1; i <= kMaxSRDef; ++i) {
        const Tcfg_status_r_def& d = Cfg_StatusR_def[size_t(i)];
        if (d.use && d.id == id)
            return d.sbase;
    }
    // An unknown id gives the same 0 as a definition based on class 0.
    return 0;
}
