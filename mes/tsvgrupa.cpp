/*
 * Lists the configured groups for selection, makes one of them current and answers questions about
 * its members. Init has to run before change, because change finds the group through the idx that
 * Init stored in the list entry. The slot lookups read the configuration tables through nr, while
 * count, countT0 and svt0list hold what the last change found. Stepping between machines uses only
 * that stored mode-0 list.
 */
#include "tsvgrupa.h"

#include "uMES_DB_CFG.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <optional>

TSVGrupa SVGrupa;

namespace {

// Without an application object there is no main thread to compare with, so the caller counts as
// being on it.
bool offMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() != app->thread();
}

// The configuration tables are swapped by a reload on the main thread; a reader elsewhere
// holds them steady for the whole read.
class TCfgReader {
public:
    TCfgReader() {
        // The main thread does the swapping itself, so it cannot be overtaken by a reload and
        // takes no lock.
        if (offMainThread())
            lock_.emplace();
    }

private:
    std::optional<TMesCfgReadLock> lock_;
};

bool memberSV(int id) {
    return id >= 1 && id <= kMaxSlots;
}

// An index outside the table falls back to record 0, which is also what nr selects before the
// first change.
const TcfgGrupa& groupRec(int nr) {
    return cfg_grupa[nr >= 0 && nr <= kMaxGroupSlots ? size_t(nr) : 0];
}

} // namespace

void CreateSVGrupa() {
    SVGrupa.Reset();
}

TSVGrupa::TSVGrupa() : HD(this) {}

void TSVGrupa::Reset() {
    nr = 0;
    nazwa.clear();
    count = 0;
    countT0 = 0;
    Glist.fill(TSVGrupaRec{});
    svt0list.fill(TcfgGrupaSV{});
    // Runs last, once the members and counts it is attached to through this are already empty.
    HD.Calculate(false);
}

void TSVGrupa::Init() {
    TCfgReader cfg;
    // Entries 0 and 51..200 are not touched and keep idx 0 after a Reset, which change reads as
    // group 1.
    for (int i = 1; i <= kGroupSelectable; ++i) {
        TSVGrupaRec& e = Glist[size_t(i)];
        e.use = cfg_grupa[size_t(i)].use;
        e.nazwa = cfg_grupa[size_t(i)].nazwa;
        e.idx = i;
    }
}

void TSVGrupa::change(int nrg) {
    TCfgReader cfg;
    // After Init, entry 7 leads to group 7, while entry 60 still has idx 0 and ends as group 1.
    const int idx = nrg >= 0 && nrg <= kGroupListEntries ? Glist[size_t(nrg)].idx : 0;
    const int group = idx >= 1 && idx <= kMaxGroupSlots ? idx : 1;
    nr = uint8_t(group);
    const TcfgGrupa& g = cfg_grupa[size_t(group)];
    nazwa = g.nazwa;
    count = 0;
    countT0 = 0;
    svt0list.fill(TcfgGrupaSV{});
    for (int slot = 1; slot <= kGroupMemberSlots; ++slot) {
        const TcfgGrupaSV& m = g.lsv[size_t(slot)];
        if (!memberSV(m.id))
            continue;
        // Empty slots may lie between members, so this counts valid members rather than giving the
        // last slot used.
        ++count;
        {
            // The inner scope releases the lock after this one flag, so it is not held across the
            // whole walk.
            TSVAWriteLock lock;
            SVA[m.id].sv_data_ready = false;
        }
        if (cfg_sv[size_t(m.id)].FC.tryb == 0) {
            ++countT0;
            // Entries are packed from 1: mode-0 members in slots 2 and 5 become entries 1 and 2.
            TcfgGrupaSV& t = svt0list[size_t(countT0)];
            t.id = m.id;
            t.nazwa = m.nazwa;
        }
    }
}

int TSVGrupa::GrupyToSL(QStringList& sl, bool all) const {
    TCfgReader cfg;
    sl.clear();
    if (all) {
        for (int i = 0; i <= kMaxGroups; ++i)
            if (cfg_grupa[size_t(i)].use)
                sl.append(cfg_grupa[size_t(i)].nazwa);
    } else {
        for (const TSVGrupaRec& e : Glist)
            if (e.use)
                sl.append(e.nazwa);
    }
    return int(sl.size());
}

std::vector<TGroupMember> TSVGrupa::GetMemberSlotsByNr(int nrg) const {
    std::vector<TGroupMember> members;
    if (nrg < 0 || nrg > kMaxGroupSlots)
        return members;
    TCfgReader cfg;
    const TcfgGrupa& g = cfg_grupa[size_t(nrg)];
    for (int slot = 1; slot <= kMaxGroupMembers; ++slot)
        if (memberSV(g.lsv[size_t(slot)].id))
            members.push_back({g.lsv[size_t(slot)].id, g.lsv[size_t(slot)].brk, slot});
    return members;
}

std::vector<int> TSVGrupa::GetMembersByNr(int nrg) const {
    std::vector<int> ids;
    for (const TGroupMember& m : GetMemberSlotsByNr(nrg))
        ids.push_back(m.id);
    return ids;
}

QString TSVGrupa::JoinKey(const std::vector<int>& members) {
    QStringList ids;
    // Only decimal numbers and commas can come out: 5, 0, 12 gives "5,12", and no valid member
    // gives an empty text.
    for (int id : members)
        if (memberSV(id))
            ids.append(QString::number(id));
    return ids.join(QLatin1Char(','));
}

QString TSVGrupa::GetGkeyByNr(int nrg) const {
    return JoinKey(GetMembersByNr(nrg));
}

int TSVGrupa::GetIndexBySV(int nrsv) const {
    if (!memberSV(nrsv))
        return 0;
    TCfgReader cfg;
    const TcfgGrupa& g = groupRec(nr);
    for (int slot = 0; slot <= kGroupMemberSlots; ++slot)
        if (g.lsv[size_t(slot)].id == nrsv)
            return slot;
    return 0;
}

int TSVGrupa::GetSVbyIndex(int idx) const {
    if (idx < 0 || idx > kMaxGroupMembers)
        return 0;
    TCfgReader cfg;
    return groupRec(nr).lsv[size_t(idx)].id;
}

QString TSVGrupa::svlist() const {
    TCfgReader cfg;
    const TcfgGrupa& g = groupRec(nr);
    QStringList names;
    for (int slot = 1; slot <= count && slot <= kMaxGroupMembers; ++slot)
        names.append(g.lsv[size_t(slot)].nazwa);
    return names.isEmpty() ? QString() : names.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString TSVGrupa::svlistT0() const {
    // Uses the names change copied into svt0list, so no configuration lock is needed.
    QStringList names;
    for (int i = 1; i <= countT0; ++i)
        names.append(svt0list[size_t(i)].nazwa);
    return names.isEmpty() ? QString() : names.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

int TSVGrupa::next_prev_sv(int nrsv, int cmd) const {
    int at = 0;
    for (int i = 1; i <= countT0; ++i) {
        if (svt0list[size_t(i)].id == nrsv) {
            at = i;
            break;
        }
    }
    // A machine outside the mode-0 list steps forward to the first entry, but stepping back leaves
    // it where it is.
    if (at == 0)
        return cmd == 0 && countT0 > 0 ? svt0list[1].id : nrsv;
    // Stepping stops at the ends instead of wrapping: with 3, 8, 9 in the list, next from 8 gives
    // 9 and next from 9 stays at 9.
    if (cmd == 0)
        return at < countT0 ? svt0list[size_t(at + 1)].id : nrsv;
    return at > 1 ? svt0list[size_t(at - 1)].id : nrsv;
}
