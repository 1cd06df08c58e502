// libFuzzer target for the floor plan's settings texts: the plan key and the colour text (also
// the colour values of the style texts). Any text is read without a crash or an overread; a key
// gives one object per item and writes back to a key that reads the same objects; every object
// of any 32-bit numbers written reads back; a colour text read writes back in both its number
// forms to the same colour and has one of the three forms with nothing after it, and one
// refused leaves the colour as it was.

#include "fuzz_require.h"
#include "uMES_PlanKey.h"

#include "thbx_colortext.h"

#include <QtCore/QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

void Key(const QString& key) {
    const std::vector<TPlanItem> items = MesPlanParseKey(key);
    Require(items.size() == (key.isEmpty() ? 0u : size_t(key.count(QLatin1Char(',')) + 1)));
    Require(MesPlanParseKey(MesPlanWriteKey(items)) == items);
}

void Objects(const uint8_t* data, size_t size) {
    std::vector<TPlanItem> items;
    for (size_t at = 0; at + 12 <= size && items.size() < 8; at += 12) {
        TPlanItem i;
        std::memcpy(&i.tag, data + at, 4);
        std::memcpy(&i.x, data + at + 4, 4);
        std::memcpy(&i.y, data + at + 8, 4);
        items.push_back(i);
    }
    items.push_back({std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), -1});
    Require(MesPlanParseKey(MesPlanWriteKey(items)) == items);
}

void Colour(const QString& text) {
    constexpr TColor kBefore = 0x12345678;
    TColor c = kBefore;
    if (!HBX_StringToColor(text, c)) {
        Require(c == kBefore);
        Require(MesPlanColour(text) == 0xFFFFFF);
        return;
    }
    // What is read is a name, a decimal or "$" hexadecimal digits, and nothing after them.
    static const QRegularExpression kForm(QStringLiteral("^(CL[A-Z]+|[-+]?[0-9]+|\\$[0-9A-F]+)$"));
    Require(kForm.match(text.trimmed().toUpper()).hasMatch());
    TColor again = 0;
    Require(HBX_StringToColor(QStringLiteral("$%1").arg(c, 8, 16, QLatin1Char('0')), again) &&
            again == c);
    again = 0;
    Require(HBX_StringToColor(QString::number(int32_t(c)), again) && again == c);
    Require((MesPlanColour(text) & 0xFF000000u) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    Key(text);
    Objects(data, size);
    Colour(text);
    return 0;
}
