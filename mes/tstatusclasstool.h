#pragma once
// The 13 status classes every second of a machine's time falls into (0..12, plus entry 13, the
// common name of the working classes): names and prefixes from the phrase table, fixed
// colours; and the look-ups over a machine's extended stop reasons and the plant-wide reason
// catalogue.

#include "uHBXL.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>

class TStatusClassTool {
public:
    static constexpr int kEntries = 14; // classes 0..12 and the common work entry 13

    // Names and prefixes are taken from the phrase table as it is at this moment.
    TStatusClassTool();

    std::array<QString, kEntries> names;
    std::array<QString, kEntries> prefix;
    std::array<TColor, kEntries> colors{};
    std::array<TColor, kEntries> bgcolors{};

    // Class numbers outside 0..13 give the empty text and colour 0.
    QString GetName(int nr, bool simple) const;
    QString GetPrefix(int nr) const;
    TColor getColor(int nr) const;
    TColor getBGColor(int nr) const;

    // Machine look-ups (1..512); other numbers read as a machine without a model.
    bool SRUse(int nrsv) const;
    QString GetSRnameFromCfg(int nrsv, int nr) const;
    int GetSVBaseNr(int nrsv, int nr) const;
    QString getFullName(int nrsv, bool autoMark) const;
    QString GetNRFulName(int nrsv, int nr) const;

    // Plant-wide reason catalogue: the first used definition with that id.
    QString getSRnameById(int id, bool baseName) const;
    int getSRBaseById(int id) const;

    // The status modes that carry extended reasons.
    static bool ModeUsesSR(int tryb);
};
