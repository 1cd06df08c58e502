/*
 * Holds numbered lists of display texts with text and background colours, and serves them by list
 * number and position. The Add methods fill the lists; FN, GetColor and LabelLook read single
 * entries; ComboItems builds the whole lists that the combo and multi-edit methods return. Bad
 * numbers and positions are answered with defaults rather than errors.
 */
#include "thbx_ldict.h"

#include "uHBX_CORE.h"

namespace {

constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;

const QString& Unknown() {
    static const QString s = QStringLiteral("????");
    return s;
}

} // namespace

THBX_LDICT::THBX_LDICT() {
    for (int32_t nr = 1; nr <= kLists; ++nr) {
        TLocalDictRec& r = LD[size_t(nr)];
        r.color.fill(kBlack);
        r.bgcolor.fill(kWhite);
    }
}

void THBX_LDICT::Add(int32_t nr, const QString& text) {
    if (ValidNr(nr))
        LD[size_t(nr)].S << slangf(text);
}

void THBX_LDICT::AddL(int32_t nr, int32_t phrase) {
    if (ValidNr(nr))
        LD[size_t(nr)].S << slang(phrase);
}

void THBX_LDICT::AddC(int32_t nr, const QString& text, TColor color, TColor bgcolor) {
    if (!ValidNr(nr))
        return;
    TLocalDictRec& r = LD[size_t(nr)];
    r.S << text;
    // Colours go to slot idc, which Add and AddL do not advance, while GetColor reads by text
    // position; so AddC entries belong ahead of plain ones in a list. From kColors on the text is
    // still stored, without colours of its own.
    if (r.idc >= 0 && r.idc < TLocalDictRec::kColors) {
        r.color[size_t(r.idc)] = color;
        r.bgcolor[size_t(r.idc)] = bgcolor;
    }
    ++r.idc;
}

int32_t THBX_LDICT::Count(int32_t nr) const {
    return ValidNr(nr) ? int32_t(LD[size_t(nr)].S.size()) : 0;
}

QString THBX_LDICT::FN(int32_t nr, int32_t idx) const {
    // Count gives 0 for an invalid nr, so this test covers the list number too.
    if (idx < 0 || idx >= Count(nr))
        return Unknown();
    return LD[size_t(nr)].S.at(idx);
}

TColor THBX_LDICT::GetColor(int32_t nr, int32_t idx, bool bgc) const {
    // An unknown entry, or one at position kColors or beyond, takes the first colours of list 1,
    // which are black on white unless AddC changed them.
    const bool present = idx >= 0 && idx < Count(nr) && idx < TLocalDictRec::kColors;
    const TLocalDictRec& r = present ? LD[size_t(nr)] : LD[1];
    const size_t i = present ? size_t(idx) : 0;
    return bgc ? r.bgcolor[i] : r.color[i];
}

QStringList THBX_LDICT::ComboItems(int32_t nr, const QString& firstf, bool last) const {
    // This is a copy, so firstf does not end up in the stored list. An invalid nr still yields
    // firstf alone.
    QStringList items = ValidNr(nr) ? LD[size_t(nr)].S : QStringList();
    if (!firstf.isEmpty()) {
        if (last)
            items.append(firstf);
        else
            items.prepend(firstf);
    }
    return items;
}

QString THBX_LDICT::GetComboText(int32_t nr, const QString& firstf, bool last) const {
    return CommaText(ComboItems(nr, firstf, last));
}

void THBX_LDICT::ToItems(int32_t nr, QStringList& strings, const QString& firstf) const {
    strings = ComboItems(nr, firstf, false);
}

QStringList THBX_LDICT::MultieditItems(int32_t nr, const QString& firstf) const {
    return ComboItems(nr, firstf, false);
}

TLDictLabel THBX_LDICT::LabelLook(int32_t nr, int32_t idx) const {
    TLDictLabel l;
    l.text = FN(nr, idx);
    l.bgcolor = GetColor(nr, idx, true);
    l.color = GetColor(nr, idx, false);
    return l;
}

QString THBX_LDICT::CommaText(const QStringList& items) {
    // A lone empty item must still read back as one item.
    if (items.size() == 1 && items.front().isEmpty())
        return QStringLiteral("\"\"");
    QString out;
    for (int i = 0; i < items.size(); ++i) {
        const QString& s = items.at(i);
        bool quote = false;
        for (const QChar c : s) {
            // Spaces, control characters, quotes and commas force quoting, and inner quotes are
            // doubled: the items x and say "hi" give x,"say ""hi""". An empty item among others
            // stays bare, so a, empty, b gives a,,b.
            if (c.unicode() <= 0x20 || c == QLatin1Char('"') || c == QLatin1Char(',')) {
                quote = true;
                break;
            }
        }
        if (i > 0)
            out += QLatin1Char(',');
        if (quote) {
            QString q = s;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            out += QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            out += s;
        }
    }
    return out;
}
