/*
 * Converts between the plan's key text and its items, and reads the colour text. Parsing splits at
 * commas and cuts each number out between two markers, so a damaged item still yields an entry,
 * with 0 for what could not be read.
 */
#include "uMES_PlanKey.h"

#include "platform/numtext.h"
#include "thbx_colortext.h"

#include <QtCore/QStringList>

// In "id2015 x120 y-40e" the markers "x" and "y" enclose "120 ", which reads as 120 because the
// digits end at the blank. Without m2 the rest of the text is searched.
int32_t MesPlanKeyNumber(const QString& s, const QString& m1, const QString& m2) {
    const qsizetype a = s.indexOf(m1);
    if (a < 0)
        return 0;
    QStringView rest = QStringView(s).mid(a + m1.size());
    const qsizetype b = rest.indexOf(m2);
    if (b >= 0)
        rest = rest.left(b);
    qsizetype i = 0;
    while (i < rest.size() && rest[i] == u' ')
        ++i;
    qsizetype end = i;
    if (end < rest.size() && (rest[end] == u'-' || rest[end] == u'+'))
        ++end;
    while (end < rest.size() && rest[end] >= u'0' && rest[end] <= u'9')
        ++end;
    // The strict reader takes the sign and digits found; a lone sign and a number no 32 bits
    // hold give 0.
    return plat::ReadInt32(rest.mid(i, end - i)).value_or(0);
}

std::vector<TPlanItem> MesPlanParseKey(const QString& key) {
    std::vector<TPlanItem> out;
    if (key.isEmpty())
        return out;
    const QString id = QStringLiteral("id"), x = QStringLiteral("x"), y = QStringLiteral("y"),
                  e = QStringLiteral("e");
    for (const QString& item : key.split(u','))
        out.push_back({MesPlanKeyNumber(item, id, x), MesPlanKeyNumber(item, x, y),
                       MesPlanKeyNumber(item, y, e)});
    return out;
}

QString MesPlanWriteKey(const std::vector<TPlanItem>& items) {
    QStringList parts;
    for (const TPlanItem& i : items)
        parts << QStringLiteral("id%1 x%2 y%3e").arg(i.tag).arg(i.x).arg(i.y);
    return parts.join(u',');
}

TColor MesPlanColour(const QString& text) {
    constexpr TColor kWhite = 0xFFFFFF;
    TColor c = kWhite;
    if (!HBX_StringToColor(text, c))
        return kWhite;
    // A set high byte marks a system colour, which is no direct colour value and must not be
    // returned as one.
    if (c & 0xFF000000u) // system colours: the window's face
        return c == 0xFF00000Fu ? TColor(0xF0F0F0) : kWhite;
    return c;
}
