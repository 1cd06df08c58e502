#include "thbx_colortext.h"

#include "platform/numtext.h"

namespace {

struct NamedColour {
    const char* name;
    TColor c;
};

// Every name the colour writer gives (THTMLProcessor::ColorToString) is here, so a colour it
// wrote reads back.
const NamedColour kColours[] = {
    {"CLBLACK", 0x000000},     {"CLMAROON", 0x000080},       {"CLGREEN", 0x008000},
    {"CLOLIVE", 0x008080},     {"CLNAVY", 0x800000},         {"CLPURPLE", 0x800080},
    {"CLTEAL", 0x808000},      {"CLGRAY", 0x808080},         {"CLSILVER", 0xC0C0C0},
    {"CLRED", 0x0000FF},       {"CLLIME", 0x00FF00},         {"CLYELLOW", 0x00FFFF},
    {"CLBLUE", 0xFF0000},      {"CLFUCHSIA", 0xFF00FF},      {"CLAQUA", 0xFFFF00},
    {"CLWHITE", 0xFFFFFF},     {"CLMONEYGREEN", 0xC0DCC0},   {"CLSKYBLUE", 0xF0CAA6},
    {"CLCREAM", 0xF0FBFF},     {"CLMEDGRAY", 0xA4A0A0},      {"CLBTNFACE", 0xFF00000F},
    {"CLWINDOW", 0xFF000005},  {"CLWINDOWTEXT", 0xFF000008}, {"CLNONE", 0x1FFFFFFF},
    {"CLDEFAULT", 0x20000000},
};

} // namespace

bool HBX_StringToColor(const QString& s, TColor& out) {
    const QString t = s.trimmed().toUpper();
    for (const NamedColour& n : kColours)
        if (t == QLatin1String(n.name)) {
            out = n.c;
            return true;
        }
    if (t.startsWith(u'$')) {
        const std::optional<uint32_t> v = plat::ReadDollarHex32(t);
        if (!v)
            return false;
        out = TColor(*v);
        return true;
    }
    // A decimal value is the signed 32-bit form the Pascal writers gave (-16777201 is the
    // button face).
    const std::optional<int32_t> v = plat::ReadInt32(t);
    if (!v)
        return false;
    out = TColor(uint32_t(*v));
    return true;
}
