#pragma once
// Framework part: in-memory phrase lists. Twenty fixed lists of texts (states, kinds, modes
// ...), each entry with a text and a background colour, filled once at start from the phrase
// table and read by combo boxes, value lists and labels.

#include "uHBXL.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <cstdint>

// One list: its texts and the colour pairs of its first 31 coloured entries.
struct TLocalDictRec {
    static constexpr int kColors = 31;
    QStringList S;
    int32_t ico = 0;
    std::array<TColor, kColors> color{};   // text colour of entry 0..30
    std::array<TColor, kColors> bgcolor{}; // background colour of entry 0..30
    int32_t idc = 0;                       // entries added with colours
};

// How a label shows an entry: text, background and text colour, never transparent.
struct TLDictLabel {
    QString text;
    TColor color = 0;
    TColor bgcolor = 0xFFFFFF;
};

// The lists HBX.LD. Lists 1..20 exist; list 0 and any other number are never stored to, and
// read as an empty list.
class THBX_LDICT {
public:
    static constexpr int32_t kLists = 20;

    THBX_LDICT();
    virtual ~THBX_LDICT() = default;

    std::array<TLocalDictRec, kLists + 1> LD{};

    static bool ValidNr(int32_t nr) { return nr >= 1 && nr <= kLists; }

    // Appends the text translated by its phrase marker.
    void Add(int32_t nr, const QString& text);
    // Appends phrase n of the phrase table.
    void AddL(int32_t nr, int32_t phrase);
    // Appends the text as given with its colours at the next colour position. Past the 31st
    // coloured entry the text is still added, its colours are not kept.
    void AddC(int32_t nr, const QString& text, TColor color, TColor bgcolor);

    // The text of entry idx; "????" when there is no such entry.
    QString FN(int32_t nr, int32_t idx) const;
    // Background (bgc) or text colour of entry idx; an entry that does not exist or has no
    // colour position gives the colour of entry 0 of list 1.
    TColor GetColor(int32_t nr, int32_t idx, bool bgc) const;
    // The list's texts as one comma text; a non-empty firstf goes at the end (last) or first.
    QString GetComboText(int32_t nr, const QString& firstf, bool last) const;
    // The items a combo box gets, with firstf as in GetComboText.
    QStringList ComboItems(int32_t nr, const QString& firstf, bool last) const;
    // strings := the list's texts, a non-empty firstf first.
    void ToItems(int32_t nr, QStringList& strings, const QString& firstf) const;
    // The value list an edit field in string-list mode gets: a copy of the list, a non-empty
    // firstf first.
    QStringList MultieditItems(int32_t nr, const QString& firstf) const;
    // What a label shows for entry idx.
    TLDictLabel LabelLook(int32_t nr, int32_t idx) const;

    // The number of entries of list nr (0 for a list that does not exist).
    int32_t Count(int32_t nr) const;

    // The comma text other programs parse: an item with a blank, control character, comma or
    // quote is put in double quotes with quotes inside doubled; a lone empty item is "".
    static QString CommaText(const QStringList& items);
};
