// libFuzzer target for the language layer's files: the phrase data file and the long-text file
// of a translation. Any bytes are read without a crash or an overread; phrase data touches only
// the slots of its ranges and empties them before it stores (what they held before makes no
// difference to what they hold after), and a line it calls bad changes nothing (the same file
// with those lines blanked out gives the same table, with no complaint); the long texts never
// reach the last slot and hold no more than the file's lines.

#include "fuzz_require.h"
#include "uHBX_LangFile.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int kPhrases = 2000, kTexts = 100;
using TPhrases = std::array<QString, kPhrases + 1>;
using TTexts = std::array<QString, kTexts + 1>;

struct TRange {
    int firstPhrase, lastPhrase, firstText, lastText;
};
// The ranges the programs load (the framework's, the MES start-up's) and some beyond the table.
const TRange kRanges[] = {{1, 199, 1, 0},
                          {200, 979, 1, 9},
                          {300, 400, 1, 9},
                          {-5, 5000, -3, 200},
                          {10, 5, 0, 100},
                          {0, 2000, 0, 100},
                          {-2147483647, 2, 99, 2147483647}};

// What the slots hold before a read: two different fillings, so a slot the reader did not
// empty shows up as a difference, whatever text a legal line stores.
const QString kBefore[] = {QStringLiteral("keep"), QStringLiteral("other")};

int Load(const QStringList& lines, const TRange& g, const QString& before, TPhrases& p, TTexts& t,
         QString* error) {
    p.fill(before);
    t.fill(before);
    return HBX_ReadPhraseData(lines, g.firstPhrase, g.lastPhrase, g.firstText, g.lastText, p, t,
                              QStringLiteral("f"), error);
}

void PhraseData(const QStringList& lines, const TRange& g) {
    static TPhrases p, over, again;
    static TTexts t, overT, againT;
    QString error, overError;
    const int stored = Load(lines, g, kBefore[0], p, t, &error);
    Require(stored >= 0 && stored <= lines.size());
    Require(Load(lines, g, kBefore[1], over, overT, &overError) == stored);
    Require(overError == error);
    // Outside the ranges each slot keeps what it held; inside, it holds what the file gave it.
    Require(p[0] == kBefore[0] && over[0] == kBefore[1]);
    for (int i = 1; i <= kPhrases; ++i)
        if (i < g.firstPhrase || i > g.lastPhrase)
            Require(p[size_t(i)] == kBefore[0] && over[size_t(i)] == kBefore[1]);
        else
            Require(p[size_t(i)] == over[size_t(i)]);
    for (int i = 0; i <= kTexts; ++i)
        if (i < g.firstText || i > g.lastText)
            Require(t[size_t(i)] == kBefore[0] && overT[size_t(i)] == kBefore[1]);
        else
            Require(t[size_t(i)] == overT[size_t(i)]);

    // Each complaint names one line of the file; blanking those lines changes nothing else.
    QStringList blanked = lines;
    for (const QString& e : error.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = e.split(QLatin1Char(':'));
        Require(parts.size() == 3 && parts[0] == QLatin1String("f") &&
                parts[2] == QLatin1String(" bad line"));
        bool ok = false;
        const int nr = parts[1].toInt(&ok);
        Require(ok && nr >= 1 && nr <= blanked.size());
        blanked[nr - 1].clear();
    }
    QString none;
    Require(Load(blanked, g, kBefore[0], again, againT, &none) == stored);
    Require(none.isEmpty() && again == p && againT == t);
}

void LongTexts(const QStringList& lines) {
    static TTexts t;
    t.fill(QString());
    HBX_ReadLongTexts(lines, t);
    Require(t[kTexts].isEmpty());
    qsizetype held = 0, read = 0;
    for (const QString& s : t)
        held += s.size();
    for (const QString& l : lines)
        read += l.size() + 2;
    Require(held <= read);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray in(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = HBX_LangFileLines(in);
    const TRange& g = kRanges[size > 0 ? data[0] % std::size(kRanges) : 0];
    PhraseData(lines, g);
    LongTexts(lines);
    return 0;
}
