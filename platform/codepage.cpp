/*
 * Converts between QString and Windows-1250 bytes and checks bytes for UTF-8. kHigh is the one
 * source for both directions: FromCp1250 indexes it by byte, while ToCp1250 looks characters up
 * through ByteOf in a copy sorted by character. Values below 0x80 are equal in both forms and
 * bypass the tables. IsValidUtf8 stands apart and decodes the sequences itself.
 */
#include "codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace plat {

namespace {

// Bytes 0x80..0xFF of Windows-1250. The five bytes the code page leaves undefined map to the
// C1 control of the same value, as Windows itself does, so any byte string survives a round
// trip unchanged (an INI line we do not touch must keep its bytes).
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

using ReverseTable = std::array<std::pair<char16_t, uint8_t>, 128>;

// Turns kHigh around: index 37 holds 0x0104, which gives the pair {0x0104, 0xA5}. Pairs sort by
// character first, the order the binary search in ByteOf relies on.
ReverseTable BuildReverse() {
    ReverseTable t{};
    for (size_t i = 0; i < kHigh.size(); ++i)
        t[i] = {kHigh[i], static_cast<uint8_t>(0x80 + i)};
    std::sort(t.begin(), t.end());
    return t;
}

const ReverseTable& Reverse() {
    // Built on the first call; C++ makes the initialisation of a local static safe between
    // threads, and the table is const afterwards.
    static const ReverseTable table = BuildReverse();
    return table;
}

char ByteOf(char32_t cp) {
    if (cp < 0x80)
        return static_cast<char>(cp);
    // Has to come before the cast to char16_t, which would cut 0x10104 down to 0x0104 and return
    // the byte of another character.
    if (cp > 0xFFFF)
        return '?';
    const ReverseTable& t = Reverse();
    const auto key = static_cast<char16_t>(cp);
    auto it = std::lower_bound(
        t.begin(), t.end(), key,
        [](const std::pair<char16_t, uint8_t>& e, char16_t k) { return e.first < k; });
    // lower_bound stops at the first entry not below the key, which may be a neighbour: 0x0100
    // lands on 0x0102, so equality is tested too.
    if (it == t.end() || it->first != key)
        return '?';
    return static_cast<char>(it->second);
}

} // namespace

QByteArray ToCp1250(const QString& s) {
    QByteArray out;
    // Each UTF-16 unit yields at most one byte, so this is enough for the whole result.
    out.reserve(s.size());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n &&
            QChar::isLowSurrogate(s.at(i + 1).unicode())) {
            // One character outside the BMP: one '?', not two.
            ++i;
            out.append('?');
            continue;
        }
        if (QChar::isSurrogate(u)) {
            out.append('?');
            continue;
        }
        out.append(ByteOf(u));
    }
    return out;
}

QString FromCp1250(const QByteArray& bytes) {
    QString out;
    out.resize(bytes.size());
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Where char is signed, 0xA5 would be -91, pass the test for values below 0x80 and miss
        // the table.
        const auto b = static_cast<uint8_t>(bytes.at(i));
        dst[i] = QChar(b < 0x80 ? char16_t(b) : kHigh[b - 0x80]);
    }
    return out;
}

// Empty and pure ASCII input count as valid.
bool IsValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        const uint8_t b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        // Smallest code point that needs this sequence length. C0 80 decodes to 0, below 0x80, and
        // is rejected as overlong.
        char32_t min = 0;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
            min = 0x10000;
        } else {
            return false; // continuation byte without a lead, or 0xF8..0xFF
        }
        // The lead byte and its continuation bytes must all be present, or the loop below would
        // read past the end. E2 82 leaves 2 bytes where 3 are needed.
        if (end - p <= extra)
            return false;
        for (int k = 1; k <= extra; ++k) {
            const uint8_t c = p[k];
            if ((c & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C4 85 starts with 4 and becomes 4 * 64 + 5 =
            // 0x105.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

} // namespace plat
