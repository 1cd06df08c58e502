#pragma once
// The machine groups a screen can choose from, the current group with its members, and
// stepping from machine to machine inside it; HD holds the current group's figures.
//
// Threads. The group set lives on the main thread of the client programs. Its readers of the
// configuration tables hold a TMesCfgReadLock when they run on another thread.

#include "tgrupahd.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <cstdint>
#include <vector>

constexpr int kGroupListEntries = 200; // Glist[0..200]
constexpr int kGroupSelectable = 50;   // groups 1..50 enter the selectable list
// Member slots every walk over a group covers: a group holds up to 200 machines, and a walk
// that stopped short would leave the members after it out of the count, the figures and the
// group commands.
constexpr int kGroupMemberSlots = kMaxGroupMembers;

// One member of a group: its machine and whether the tiles break the line after it.
struct TGroupMember {
    int id = 0;
    bool brk = false;
    int slot = 0; // the member slot 1..200 that holds it
};

struct TSVGrupaRec {
    bool use = false;
    QString nazwa;
    int32_t idx = 0; // the group the entry stands for; 0: not filled
};

class TSVGrupa {
public:
    TSVGrupa();
    TSVGrupa(const TSVGrupa&) = delete;
    TSVGrupa& operator=(const TSVGrupa&) = delete;

    uint8_t nr = 0; // current group; 0 until the first change
    QString nazwa;
    int32_t count = 0;   // members of the current group
    int32_t countT0 = 0; // of them, machines in mode 0
    std::array<TSVGrupaRec, kGroupListEntries + 1> Glist{};
    std::array<TcfgGrupaSV, kGroupListEntries + 1> svt0list{}; // entries 1..countT0
    TGrupaHD HD;

    // Back to the state of a fresh group set: no current group, empty lists and figures.
    void Reset();
    // Fills the selectable list with groups 1..50.
    void Init();
    // Makes the group of list entry nrg current (group 1 for an entry Init did not fill).
    void change(int nrg);
    // Names of the groups in use: every configured one with all, else the selectable ones.
    int GrupyToSL(QStringList& sl, bool all) const;
    // Machine numbers of group nr from member slots 1..200; empty slots and numbers outside
    // 1..512 are skipped.
    std::vector<int> GetMembersByNr(int nr) const;
    // The same members with the line-break flag of their slots.
    std::vector<TGroupMember> GetMemberSlotsByNr(int nr) const;
    // Machine numbers joined by ","; numbers outside 1..512 are left out. The only way a
    // machine list is made into SQL text.
    static QString JoinKey(const std::vector<int>& members);
    // The members of group nr joined.
    QString GetGkeyByNr(int nr) const;
    // The member slot (1..200) of the current group holding machine nrsv, else 0.
    int GetIndexBySV(int nrsv) const;
    // The machine number in member slot idx of the current group; 0 for an empty slot.
    int GetSVbyIndex(int idx) const;
    // Names of member slots 1..count of the current group, one per line.
    QString svlist() const;
    // Names of the mode-0 members, one per line.
    QString svlistT0() const;
    // The next (cmd 0) or previous (any other cmd) mode-0 member from machine nrsv.
    int next_prev_sv(int nrsv, int cmd) const;
};

extern TSVGrupa SVGrupa;

// Replaces SVGrupa with a fresh group set; the model's creation calls it.
void CreateSVGrupa();
