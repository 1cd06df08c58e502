/*
 * Checks the grammar of a number character by character and leaves only the conversion of a double
 * to std::from_chars. The readers trim the text, walk it by index and give nullopt as soon as
 * something does not fit, so a result means that the whole text was used. ReadSingle narrows what
 * ReadDouble finds; the other readers stand alone.
 */
#include "numtext.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace plat {

namespace {

// Takes ASCII digits alone: QChar::isDigit would let other scripts' digits through and break the
// subtraction of u'0' and the narrowing to char.
bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Longer texts are no number of a file's field; the bound keeps the copy below small.
constexpr qsizetype kMaxChars = 400;

} // namespace

std::optional<int32_t> ReadInt32(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t.size() > kMaxChars)
        return std::nullopt;
    qsizetype i = 0;
    const bool negative = t[0] == u'-';
    if (t[0] == u'-' || t[0] == u'+')
        ++i;
    if (i == t.size())
        return std::nullopt;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (!IsDigit(t[i]))
            return std::nullopt;
        v = v * 10 + (t[i].unicode() - u'0');
        // One above the maximum passes because the sign is applied later: "-2147483648" reaches
        // 2147483648 and is then negated, while the same digits without the minus fail the final
        // range test. Testing at each digit also keeps v from overflowing on a long text.
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(v);
}

std::optional<double> ReadDouble(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t.size() > kMaxChars)
        return std::nullopt;
    std::string c;
    c.reserve(size_t(t.size()));
    qsizetype i = 0;
    // A '+' is skipped but not copied, since from_chars refuses it.
    if (t[0] == u'-')
        c.push_back('-');
    if (t[0] == u'-' || t[0] == u'+')
        ++i;
    // Where the first significant digit stands, as a power of ten: tells a value too large
    // from one too small when the conversion finds it out of range.
    int64_t magnitude = 0;
    // "123" ends with magnitude 3, "0.5" with 0 and "0.001" with -2.
    bool significant = false;
    qsizetype mantissa = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i, ++mantissa) {
        c.push_back(char(t[i].unicode()));
        if (significant || t[i] != u'0') {
            significant = true;
            ++magnitude;
        }
    }
    if (i < t.size() && t[i] == u'.') {
        c.push_back('.');
        for (++i; i < t.size() && IsDigit(t[i]); ++i, ++mantissa) {
            c.push_back(char(t[i].unicode()));
            if (!significant && t[i] == u'0')
                --magnitude;
            else
                significant = true;
        }
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        c.push_back('e');
        ++i;
        const bool minus = i < t.size() && t[i] == u'-';
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
            c.push_back(char(t[i++].unicode()));
        int64_t e = 0;
        qsizetype digits = 0;
        for (; i < t.size() && IsDigit(t[i]); ++i, ++digits) {
            c.push_back(char(t[i].unicode()));
            // The cap keeps e from overflowing, and 400 characters of mantissa cannot outweigh it,
            // so the sign of magnitude stays right.
            e = std::min<int64_t>(e * 10 + (t[i].unicode() - u'0'), 1000000);
        }
        if (digits == 0)
            return std::nullopt;
        magnitude += minus ? -e : e;
    }
    if (i != t.size())
        return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(c.data(), c.data() + c.size(), v);
    // from_chars reports overflow and underflow with the same error. "1e-400" has magnitude 1 -
    // 400 = -399 and reads 0; "1e400" has 401 and is refused below.
    if (r.ec == std::errc::result_out_of_range && magnitude <= 0)
        return c[0] == '-' ? -0.0 : 0.0;
    if (r.ec != std::errc() || r.ptr != c.data() + c.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<float> ReadSingle(QStringView text) {
    const std::optional<double> v = ReadDouble(text);
    // Tested before the cast, as converting a double past float's range is undefined.
    if (!v || std::fabs(*v) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(*v);
}

std::optional<uint32_t> ReadDollarHex32(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.size() < 2 || t.size() > kMaxChars || t[0] != u'$')
        return std::nullopt;
    uint64_t v = 0;
    for (qsizetype i = 1; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        v = v * 16 + uint64_t(digit);
        // v is at most FFFFFFFF before each digit, so v * 16 fits in 64 bits however many leading
        // zeros there are.
        if (v > std::numeric_limits<uint32_t>::max())
            return std::nullopt;
    }
    return uint32_t(v);
}

} // namespace plat
