#pragma once
// What the tool windows compute without a window: which machines run an order with a tool
// (one map per load, not a scan of every machine per row), the texts built from it, the state
// filter of the catalogue, the import's number defaults and the consumable tools' wear
// counts. Main thread only, like the configuration it reads.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The machines whose running order uses each tool, in machine order.
class TToolUseMap {
public:
    enum class Kind {
        Catalogue, // machines in use, machine mode, with the order's tool
        Picker,    // machines in use whose running order is set
    };
    static TToolUseMap Build(Kind kind);

    // The short names joined by ",  "; empty when no machine uses the tool.
    QString cUse(int32_t tool_id) const;
    // The machines' numbers.
    const std::vector<int>& Machines(int32_t tool_id) const;

private:
    std::unordered_map<int32_t, std::vector<int>> byTool_;
};

// The "Obsada maszyn" page: the heading and the machines' full names, in red when more than
// one machine uses the tool; names are escaped.
QString TOOL_ObsadaHtml(const QString& heading, const std::vector<int>& machines);
// The state combo's clause for entry (0 usable and limited .. 5 scrapped).
QString TOOL_StateClause(int entry);

struct TToolImportNumbers {
    float kc = 0, kopt = 0, kbase = 0, occ = 0;
};
// kc 0 becomes 1, then kopt and kbase 0 become kc, occ 0 becomes 1.
TToolImportNumbers TOOL_ImportDefaults(TToolImportNumbers n);
// A durability cell: blanks around ignored, empty or "-" is 0; false for any other text that is
// not a whole number.
bool TOOL_LifeCell(const QString& cell, int32_t& value);

struct TToolexWear {
    int total = 0, worn = 0, damaged = 0;
    void Add(int mode) {
        ++total;
        if (mode == 0)
            ++worn;
        else
            ++damaged;
    }
};
// "  pozycji:4   zużyte:3   uszkodzone:1"
QString TOOL_WearSummary(const TToolexWear& w);
