#include "uHBXL.h"

#include "platform/rounding.h"

#include <QtCore/QHash>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

TmyStr myStr;
Tmytime myTime;
TMyMath myMath;
Tmyfile myFile;
TmyLogic myLogic;
TCode_Ean Code_Ean;
TmySystem mySystem;

TSharedText ESQL;
TSharedText EXCPT;
TSharedText ECMT;

QString iff(bool b, const QString& vfalse, const QString& vtrue) {
    return b ? vtrue : vfalse;
}
int iff(bool b, int vfalse, int vtrue) {
    return b ? vtrue : vfalse;
}

// ---------------------------------------------------------------------------------------------
// Shared texts

TSharedText& TSharedText::operator=(const QString& v) {
    QString old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        old = std::move(text_);
        text_ = v;
    }
    return *this;
}

QString TSharedText::Get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

QString operator+(const QString& a, const TSharedText& b) {
    return a + b.Get();
}
QString operator+(const char* a, const TSharedText& b) {
    return QString::fromUtf8(a) + b.Get();
}
QString operator+(const TSharedText& a, const QString& b) {
    return a.Get() + b;
}

// ---------------------------------------------------------------------------------------------
// Phrases

namespace {

std::atomic<TPhraseLookup> g_phraseLookup{nullptr};

QString BuiltInPhrase(int nr) {
    static const char* const kMonths[12] = {"Styczeń",  "Luty",        "Marzec",   "Kwiecień",
                                            "Maj",      "Czerwiec",    "Lipiec",   "Sierpień",
                                            "Wrzesień", "Październik", "Listopad", "Grudzień"};
    static const char* const kDays[7] = {"Poniedziałek", "Wtorek", "Środa",    "Czwartek",
                                         "Piątek",       "Sobota", "Niedziela"};
    static const char* const kShort[7] = {"Pn", "Wt", "Śr", "Cz", "Pt", "So", "Nd"};
    if (nr >= 30 && nr <= 41)
        return QString::fromUtf8(kMonths[nr - 30]);
    if (nr >= 50 && nr <= 56)
        return QString::fromUtf8(kDays[nr - 50]);
    if (nr >= 57 && nr <= 63)
        return QString::fromUtf8(kShort[nr - 57]);
    return {};
}

} // namespace

void SetUtilPhraseLookup(TPhraseLookup lookup) {
    g_phraseLookup.store(lookup);
}

QString UtilPhrase(int nr) {
    if (TPhraseLookup f = g_phraseLookup.load())
        return f(nr);
    return BuiltInPhrase(nr);
}

// ---------------------------------------------------------------------------------------------
// Number pictures

namespace {

constexpr int kRoundDigits = 24; // the 15 significant digits and a carry, with room

using plat::kPow10U;

// The 15 significant digits of v > 0 (the precision a double holds), correctly rounded as
// to_chars gives them in scientific form, as a whole number m of 15 digits and the power of
// ten of its first: v ~ m * 10^(exp10 - 14). Most figures lie between 1e-8 and 1e15, where
// v * 10^k is rounded exactly in whole numbers; values outside that range give false.
bool FifteenDigits(double v, uint64_t& m, int& exp10) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (!(v >= 1e-8 && v < 1e15))
        return false;
    // log10(2) from the binary exponent puts k within one of its place.
    const int e2 = int((std::bit_cast<uint64_t>(v) >> 52) & 0x7ff) - 1023;
    int k = std::clamp(14 - ((e2 * 78913) >> 18), 0, 22); // 78913 / 2^18 ~ log10(2), floored
    while (k < 22 && v * kPow10[k] < 1e14)
        ++k;
    while (k > 0 && v * kPow10[k] >= 1e15)
        --k;
    const double p = v * kPow10[k];
    if (!(p >= 1e14 && p < 1e15) || !plat::RoundScaled(v, k, m))
        return false;
    exp10 = 14 - k;
    if (m >= kPow10U[15]) { // 999...9.7 rounded into a sixteenth digit
        m /= 10;
        ++exp10;
    }
    return true;
}

// The 15 significant digits of v > 0 as characters, digits[0..14], the long way.
void SignificantDigits(double v, char* digits, int& exp10) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    // buf = "d.ddddddddddddddde[+-]xx"
    const std::string_view s(buf, size_t(res.ptr - buf));
    const auto ePos = s.find('e');
    int nd = 0;
    for (size_t i = 0; i < ePos && nd < 15; ++i)
        if (s[i] != '.')
            digits[nd++] = s[i];
    exp10 = 0;
    std::from_chars(buf + ePos + 1 + (buf[ePos + 1] == '+' ? 1 : 0), res.ptr, exp10);
}

// RoundDecimal in whole numbers from the 15 digits m (power of ten exp10), up to 17
// decimals: m is rounded half up at the last decimal shown, and the result in units of that
// decimal is split into its integer and fraction digits. False leaves the work to the
// digit-by-digit way.
bool RoundDecimalWhole(uint64_t m, int exp10, int decimals, std::string& intDigits,
                       std::string& fracDigits) {
    if (decimals < 0 || decimals > 17)
        return false;
    const int keep = exp10 + 1 + decimals; // digits of m that survive the rounding
    uint64_t units = 0;                    // v in units of the last decimal
    if (keep >= 15) {
        if (keep - 15 > 3)
            return false;
        units = m * kPow10U[keep - 15];
    } else if (keep >= 0) {
        const uint64_t div = kPow10U[15 - keep];
        units = m / div + (m % div >= div / 2 ? 1 : 0);
    }
    const uint64_t whole = units / kPow10U[decimals];
    const uint64_t part = units % kPow10U[decimals];
    char buf[24];
    intDigits.clear();
    if (whole != 0)
        intDigits.assign(buf, std::to_chars(buf, buf + sizeof buf, whole).ptr);
    fracDigits.assign(size_t(decimals), '0');
    if (part != 0) {
        const char* end = std::to_chars(buf, buf + sizeof buf, part).ptr;
        const auto n = size_t(end - buf);
        fracDigits.replace(size_t(decimals) - n, n, buf, n);
    }
    return true;
}

// Decimal digits of |v| rounded to `decimals` places: intDigits without leading zeros (empty
// for zero) and fracDigits of exactly `decimals` digits. The value is first taken to 15
// significant digits, then rounded half away from zero on those decimal digits, as the old
// FormatFloat did: 1.005 gives 1.01, 0.125 gives 0.13.
void RoundDecimal(double v, int decimals, std::string& intDigits, std::string& fracDigits) {
    v = std::fabs(v);
    if (v == 0.0 || !std::isfinite(v)) {
        intDigits.clear();
        fracDigits.assign(size_t(std::max(decimals, 0)), '0');
        return;
    }
    uint64_t m = 0;
    int exp10 = 0;
    const bool whole = FifteenDigits(v, m, exp10);
    if (whole && RoundDecimalWhole(m, exp10, decimals, intDigits, fracDigits))
        return;
    // Every figure of every machine comes through here, so the digits are worked on in place,
    // with no string of their own; digits[0] takes a carry into a new first digit.
    char digits[kRoundDigits];
    int nd = 15;
    if (whole)
        std::to_chars(digits + 1, digits + 16, m);
    else
        SignificantDigits(v, digits + 1, exp10);
    int point = exp10 + 1;             // digits before the decimal point
    const int keep = point + decimals; // digits that survive the rounding
    int start = 1;
    digits[0] = '0';
    if (keep < 0) {
        nd = 0;
    } else if (keep < nd) {
        const bool up = digits[start + keep] >= '5';
        nd = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[start + i] == '9') {
                digits[start + i] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[start + i];
            } else {
                digits[0] = '1';
                start = 0;
                ++nd;
                ++point;
            }
        }
    }
    const char* d = digits + start;
    // Align: integer part, then the fraction padded to `decimals`.
    intDigits.clear();
    fracDigits.clear();
    if (point > 0) {
        const int inInt = std::min(point, nd);
        int first = 0;
        while (first < inInt && d[first] == '0')
            ++first;
        if (first < inInt) {
            intDigits.assign(d + first, size_t(inInt - first));
            intDigits.append(size_t(point - inInt), '0');
        }
        if (point < nd)
            fracDigits.assign(d + point, size_t(std::min(nd - point, std::max(decimals, 0))));
    } else {
        const int lead = std::min(-point, std::max(decimals, 0));
        fracDigits.assign(size_t(lead), '0');
        fracDigits.append(d, size_t(std::clamp(decimals - lead, 0, nd)));
    }
    if (int(fracDigits.size()) < decimals)
        fracDigits.append(size_t(decimals) - fracDigits.size(), '0');
}

struct PicToken {
    enum Kind { Digit0, DigitHash, Point, Literal, Exponent } kind;
    QString text;         // literal text
    bool expSign = false; // "E+": the sign is always shown
    int expDigits = 0;
};

struct Picture {
    std::vector<PicToken> tokens;
    int intCount = 0; // placeholders before the decimal point
    int decCount = 0;
    int firstZero = -1;
    int lastZero = 0; // index after the last "0"
    bool thousands = false;
    bool scientific = false;
};

Picture ParseSection(const QString& sec) {
    Picture p;
    bool havePoint = false;
    int count = 0;
    for (qsizetype i = 0; i < sec.size(); ++i) {
        const QChar c = sec.at(i);
        if (p.scientific) {
            // everything after the exponent is literal text
            p.tokens.push_back({PicToken::Literal, QString(c)});
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (c == u'0') {
                if (p.firstZero < 0)
                    p.firstZero = count;
                p.lastZero = count + 1;
            }
            ++count;
            if (havePoint)
                ++p.decCount;
            else
                ++p.intCount;
            p.tokens.push_back({c == u'0' ? PicToken::Digit0 : PicToken::DigitHash, {}});
        } else if (c == u'.') {
            if (!havePoint) {
                havePoint = true;
                p.tokens.push_back({PicToken::Point, {}});
            }
        } else if (c == u',') {
            p.thousands = true;
        } else if (c == u'\'' || c == u'"') {
            qsizetype j = sec.indexOf(c, i + 1);
            if (j < 0)
                j = sec.size();
            p.tokens.push_back({PicToken::Literal, sec.mid(i + 1, j - i - 1)});
            i = j;
        } else if ((c == u'E' || c == u'e') && i + 1 < sec.size() &&
                   (sec.at(i + 1) == u'+' || sec.at(i + 1) == u'-')) {
            PicToken t{PicToken::Exponent, QString(c)};
            t.expSign = sec.at(i + 1) == u'+';
            i += 1;
            while (i + 1 < sec.size() && sec.at(i + 1) == u'0' && t.expDigits < 4) {
                ++t.expDigits;
                ++i;
            }
            p.tokens.push_back(t);
            p.scientific = true;
        } else {
            p.tokens.push_back({PicToken::Literal, QString(c)});
        }
    }
    return p;
}

QStringList SplitSections(const QString& fmt) {
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : fmt) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur.append(c);
    }
    out << cur;
    while (out.size() > 3)
        out.removeLast();
    return out;
}

// Characters gathered on the stack and handed to the text in a few appends, not one call a
// character.
class TTextSink {
public:
    explicit TTextSink(QString& out) : out_(out) {}
    ~TTextSink() { Flush(); }
    TTextSink(const TTextSink&) = delete;
    TTextSink& operator=(const TTextSink&) = delete;
    void Put(char16_t c) {
        if (n_ == kRoom)
            Flush();
        buf_[n_++] = c;
    }
    void Put(const QString& s) {
        if (s.size() <= kRoom - n_) {
            const auto* from = reinterpret_cast<const char16_t*>(s.constData());
            std::copy(from, from + s.size(), buf_ + n_);
            n_ += int(s.size());
            return;
        }
        Flush();
        out_.append(s);
    }

private:
    // The first hand-over replaces what the text held, in its own room when it has it.
    void Flush() {
        if (first_) {
            first_ = false;
            out_.resize(n_);
            std::copy(buf_, buf_ + n_, reinterpret_cast<char16_t*>(out_.data()));
        } else if (n_ > 0) {
            out_.append(reinterpret_cast<const QChar*>(buf_), n_);
        }
        n_ = 0;
    }
    static constexpr int kRoom = 96;
    QString& out_;
    char16_t buf_[kRoom];
    int n_ = 0;
    bool first_ = true;
};

// Lays the digits into the picture. intDigits has no leading zeros; fracDigits is padded to
// the picture's decimals.
void ApplyPicture(const Picture& p, const std::string& intDigits, const std::string& fracDigits,
                  const QString& exponentText, QString& out) {
    const int minInt =
        (p.firstZero >= 0 && p.firstZero < p.intCount) ? p.intCount - p.firstZero : 0;
    const int given = int(intDigits.size());
    const int pad = std::max(0, minInt - given); // zeros the picture asks for in front
    const int requiredDec = std::max(0, p.lastZero - p.intCount);
    int sigDec = int(fracDigits.size());
    while (sigDec > 0 && fracDigits[size_t(sigDec - 1)] == '0')
        --sigDec;
    const int shownDec = std::max(requiredDec, sigDec);

    const int n = given + pad;
    const int offset = n - p.intCount;
    TTextSink sink(out);
    auto putIntDigit = [&](int idx) {
        sink.Put(idx < pad ? u'0' : char16_t(intDigits[size_t(idx - pad)]));
        const int rest = n - 1 - idx;
        if (p.thousands && rest > 0 && rest % 3 == 0)
            sink.Put(kThousandSeparator);
    };
    auto putAllInt = [&]() {
        for (int k = 0; k < n; ++k)
            putIntDigit(k);
    };
    int intIdx = 0, decIdx = 0;
    bool intDone = p.intCount > 0; // with no integer placeholder the digits go before "."
    for (const PicToken& t : p.tokens) {
        switch (t.kind) {
        case PicToken::Digit0:
        case PicToken::DigitHash:
            if (intIdx < p.intCount) {
                const int pos = intIdx + offset;
                if (intIdx == 0 && offset > 0) {
                    for (int k = 0; k <= offset; ++k)
                        putIntDigit(k);
                } else if (pos >= 0) {
                    putIntDigit(pos);
                }
                ++intIdx;
            } else {
                if (!intDone) {
                    putAllInt();
                    intDone = true;
                }
                if (decIdx < shownDec)
                    sink.Put(char16_t(fracDigits[size_t(decIdx)]));
                ++decIdx;
            }
            break;
        case PicToken::Point:
            if (!intDone) {
                putAllInt();
                intDone = true;
            }
            if (shownDec > 0)
                sink.Put(u'.');
            break;
        case PicToken::Literal:
            sink.Put(t.text);
            break;
        case PicToken::Exponent:
            sink.Put(exponentText);
            break;
        }
    }
}

bool IsZeroDigits(const std::string& a, const std::string& b) {
    for (char c : a)
        if (c != '0')
            return false;
    for (char c : b)
        if (c != '0')
            return false;
    return true;
}

// General form (an empty picture, or |v| of 1e18 and more, which no picture lays out): 15
// significant digits, fixed below 1e15 and down to 1e-5, else with an exponent ("1E20").
QString GeneralForm(double v) {
    char buf[64];
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);
    const auto ePos = s.find('e');
    std::string digits;
    for (size_t i = 0; i < ePos; ++i)
        if (s[i] != '.')
            digits.push_back(s[i]);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int e = std::atoi(s.c_str() + ePos + 1);
    std::string out;
    if (v == 0.0) {
        out = "0";
    } else if (e >= -5 && e < 15) {
        if (e < 0) {
            out = "0." + std::string(size_t(-e - 1), '0') + digits;
        } else {
            const size_t ip = size_t(e) + 1;
            while (digits.size() < ip)
                digits.push_back('0');
            out = digits.substr(0, ip);
            if (digits.size() > ip)
                out += "." + digits.substr(ip);
        }
    } else {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += "E" + std::to_string(e);
    }
    const QString text = QString::fromLatin1(out.c_str());
    return v < 0 ? u'-' + text : text;
}

// a / 10^exp10. For the smallest doubles 10^exp10 itself underflows to 0, so those are scaled
// up first.
double ScaleDown(double a, int exp10) {
    if (exp10 < -290)
        return (a * 1e30) / std::pow(10.0, exp10 + 30);
    return a / std::pow(10.0, exp10);
}

void FormatSection(const Picture& p, double v, bool& zeroResult, QString& out) {
    if (!p.scientific) {
        std::string ip, fp;
        RoundDecimal(v, p.decCount, ip, fp);
        zeroResult = IsZeroDigits(ip, fp);
        ApplyPicture(p, ip, fp, {}, out);
        return;
    }
    // Scientific: the mantissa gets as many integer digits as the picture has before ".".
    const int intPlaces = std::max(1, p.intCount);
    int exp10 = 0;
    std::string ip, fp;
    if (v != 0.0) {
        char buf[64];
        auto res =
            std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
        std::string s(buf, res.ptr);
        exp10 = std::atoi(s.c_str() + s.find('e') + 1) - (intPlaces - 1);
        double m = ScaleDown(std::fabs(v), exp10);
        RoundDecimal(m, p.decCount, ip, fp);
        if (int(ip.size()) > intPlaces) { // 9.99 became 10.0
            ++exp10;
            m = ScaleDown(std::fabs(v), exp10);
            RoundDecimal(m, p.decCount, ip, fp);
        }
    } else {
        RoundDecimal(0, p.decCount, ip, fp);
    }
    zeroResult = IsZeroDigits(ip, fp);
    if (zeroResult)
        exp10 = 0;
    QString expText;
    for (const PicToken& t : p.tokens)
        if (t.kind == PicToken::Exponent) {
            QString digits = QString::number(std::abs(exp10));
            while (digits.size() < t.expDigits)
                digits.prepend(u'0');
            expText = t.text +
                      (exp10 < 0   ? QStringLiteral("-")
                       : t.expSign ? QStringLiteral("+")
                                   : QString()) +
                      digits;
        }
    ApplyPicture(p, ip, fp, expText, out);
}

// Puts the minus sign in front of the first character that is not a blank, so that the
// removal of leading blanks never leaves "-  5".
void WithSign(QString& body) {
    qsizetype i = 0;
    while (i < body.size() && body.at(i) == u' ')
        ++i;
    body.insert(i, u'-');
}

// A format cut into its sections and each section parsed, with the text of 0 once it was made.
struct TParsedFormat {
    std::array<Picture, 3> pictures;
    int sections = 0;
    std::array<bool, 3> used{}; // the section is there and not empty
    QString zeroText;
    bool zeroKnown = false;
};

// The same few formats are used for every figure of every machine: each thread keeps the ones
// it parsed (a handful; the cache starts over should a program ever use very many).
// A text of the formats a caller uses in turn is looked up among the last few first, which
// costs a comparison of a few characters instead of a hash of the whole format.
TParsedFormat& ParsedFormat(const QString& format) {
    struct TRecent {
        QString format;
        TParsedFormat* parsed = nullptr;
    };
    constexpr size_t kRecent = 4;
    thread_local std::unordered_map<QString, std::unique_ptr<TParsedFormat>> cache;
    thread_local std::array<TRecent, kRecent> recent;
    thread_local size_t next = 0;
    // Callers mostly pass the very text they passed before, which the pointer shows at once.
    const QStringView key(format);
    for (const TRecent& r : recent)
        if (r.parsed && r.format.size() == key.size() &&
            (r.format.constData() == key.data() ||
             std::equal(key.begin(), key.end(), r.format.constData())))
            return *r.parsed;
    auto it = cache.find(format);
    if (it == cache.end()) {
        if (cache.size() >= 256) {
            recent = {};
            cache.clear();
        }
        auto f = std::make_unique<TParsedFormat>();
        const QStringList sections = SplitSections(format);
        f->sections = int(sections.size());
        for (int i = 0; i < f->sections; ++i) {
            f->pictures[size_t(i)] = ParseSection(sections.at(i));
            f->used[size_t(i)] = !sections.at(i).isEmpty();
        }
        it = cache.emplace(format, std::move(f)).first;
    }
    recent[next] = {format, it->second.get()};
    next = (next + 1) % kRecent;
    return *it->second;
}

void FormatWith(const TParsedFormat& f, double aValue, QString& out) {
    auto sectionOr0 = [&](int i) { return (i < f.sections && f.used[size_t(i)]) ? i : 0; };
    const bool negative = aValue < 0;
    const int used = negative ? sectionOr0(1) : 0;
    bool zero = false;
    FormatSection(f.pictures[size_t(used)], aValue, zero, out);
    if (zero && sectionOr0(2) == 2)
        FormatSection(f.pictures[2], 0.0, zero, out);
    else if (negative && used == 0 && !zero)
        WithSign(out);
}

// The texts are made in this thread's buffer, which keeps its room from one text to the next.
thread_local QString buffer;

// The text of aValue in aFormat: a text kept for the format, or the thread's buffer, which the
// next call overwrites.
const QString& FormatFloatText(const QString& aFormat, double aValue) {
    static const QString nan = QStringLiteral("NAN");
    static const QString minusInf = QStringLiteral("-INF");
    static const QString inf = QStringLiteral("INF");
    if (std::isnan(aValue))
        return nan;
    if (std::isinf(aValue))
        return aValue < 0 ? minusInf : inf;
    if (aFormat.isEmpty() || std::fabs(aValue) >= 1e18) {
        buffer = GeneralForm(aValue);
        return buffer;
    }
    TParsedFormat& f = ParsedFormat(aFormat);
    // Most figures of a record are 0: its text is made once per format.
    if (aValue == 0) {
        if (!f.zeroKnown) {
            FormatWith(f, 0.0, f.zeroText);
            f.zeroText.squeeze();
            f.zeroKnown = true;
        }
        return f.zeroText;
    }
    FormatWith(f, aValue, buffer);
    return buffer;
}

qsizetype LeadingBlanks(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u' ')
        ++i;
    return i;
}

} // namespace

// A text kept for its format is shared; the thread's buffer is copied, so that it keeps its
// room for the next text.
QString TmyStr::FormatFloat(const QString& aFormat, double aValue) const {
    const QString& s = FormatFloatText(aFormat, aValue);
    return &s == &buffer ? QString(s.constData(), s.size()) : s;
}

QString TmyStr::MyFormatFloat(const QString& aFormat, double aValue) const {
    const QString& s = FormatFloatText(aFormat, aValue);
    const qsizetype i = LeadingBlanks(s);
    if (i == 0 && &s != &buffer)
        return s;
    return QString(s.constData() + i, s.size() - i);
}

namespace {

// A text of its own is written where it stands, with no copy; a shared or empty one, and the
// figures whose texts are kept or made apart, go through FormatFloatText.
bool FormatInPlace(QString& out, const QString& aFormat, double aValue) {
    if (!out.isDetached() || aValue == 0 || !std::isfinite(aValue) || aFormat.isEmpty() ||
        std::fabs(aValue) >= 1e18)
        return false;
    FormatWith(ParsedFormat(aFormat), aValue, out);
    return true;
}

} // namespace

void TmyStr::FormatFloatTo(QString& out, const QString& aFormat, double aValue) const {
    if (!FormatInPlace(out, aFormat, aValue))
        SetText(out, FormatFloatText(aFormat, aValue));
}

void TmyStr::MyFormatFloatTo(QString& out, const QString& aFormat, double aValue) const {
    if (FormatInPlace(out, aFormat, aValue)) {
        if (const qsizetype blanks = LeadingBlanks(out))
            out.remove(0, blanks);
        return;
    }
    const QString& s = FormatFloatText(aFormat, aValue);
    SetText(out, QStringView(s).mid(LeadingBlanks(s)));
}

void TmyStr::SetText(QString& out, QStringView text) {
    if (out.isDetached() && out.capacity() >= text.size()) {
        out.resize(text.size());
        std::copy(text.begin(), text.end(), out.data());
        return;
    }
    // A shared text is left shared when it already reads so.
    if (out.size() == text.size() && std::equal(text.begin(), text.end(), out.constData()))
        return;
    out = text.toString();
}

// ---------------------------------------------------------------------------------------------
// TmyStr

QString TmyStr::iff(bool state, const QString& str_false, const QString& str_true) const {
    return state ? str_true : str_false;
}

QString TmyStr::BezSpacji(const QString& InputString) const {
    QString s = InputString;
    s.remove(u' ');
    return s;
}

QString TmyStr::BezSpacjiZLewej(const QString& InputString) const {
    qsizetype i = 0;
    while (i < InputString.size() && InputString.at(i) == u' ')
        ++i;
    return InputString.mid(i);
}

QString TmyStr::BezSpacjiZPrawej(const QString& InputString) const {
    qsizetype n = InputString.size();
    while (n > 0 && InputString.at(n - 1) == u' ')
        --n;
    return InputString.left(n);
}

QString TmyStr::WywalOstatniZnak(const QString& s, const QString& znak) const {
    QString r = BezSpacjiZPrawej(s);
    if (r.size() > 1 && znak.size() == 1 && r.at(r.size() - 1) == znak.at(0))
        r.chop(1);
    return r;
}

QString TmyStr::DeleteSubStringInString(const QString& substring,
                                        const QString& InputString) const {
    if (substring.isEmpty())
        return InputString;
    QString s = InputString;
    qsizetype i;
    while ((i = s.indexOf(substring)) >= 0)
        s.remove(i, substring.size());
    return s;
}

QString TmyStr::DeleteLineBreaks(const QString& S) const {
    QString s = S;
    for (QChar& c : s)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    return s;
}

QString TmyStr::WywalOgonki(const QString& s) const {
    static const char16_t from[] = u"ąęśćóżźĄĘŚĆÓŻŹ";
    static const char16_t to[] = u"aescozzAESCOZZ";
    QString r = s;
    for (QChar& c : r) {
        for (int i = 0; from[i]; ++i)
            if (c.unicode() == from[i]) {
                c = QChar(to[i]);
                break;
            }
    }
    return r;
}

QString TmyStr::StrLeft(const QString& S, int Count) const {
    return Count <= 0 ? QString() : S.left(Count);
}

QString TmyStr::StrRestOf(const QString& S, int N) const {
    if (N < 1)
        N = 1;
    return N > S.size() ? QString() : S.mid(N - 1);
}

QString TmyStr::StrBefore(const QString& SubStr, const QString& S) const {
    const qsizetype i = SubStr.isEmpty() ? -1 : S.indexOf(SubStr);
    return i < 0 ? S : S.left(i);
}

QString TmyStr::StrAfter(const QString& SubStr, const QString& S) const {
    const qsizetype i = SubStr.isEmpty() ? -1 : S.indexOf(SubStr);
    return i < 0 ? QString() : S.mid(i + SubStr.size());
}

QString TmyStr::FirstWord(const QString& s) const {
    const QString t = BezSpacjiZLewej(s);
    const qsizetype i = t.indexOf(u' ');
    return i < 0 ? t : t.left(i);
}

QString TmyStr::MyStringReplace(const QString& str, const QString& old, const QString& nw) const {
    if (old.isEmpty())
        return str;
    QString s = str;
    s.replace(old, nw, Qt::CaseInsensitive);
    return s;
}

QString TmyStr::stringof(const QString& s, int c) const {
    return c <= 0 ? QString() : s.repeated(c);
}

bool TmyStr::IsCharInString(QChar c, const QString& S) const {
    return S.contains(c);
}

int TmyStr::CountCharInStr(QChar c, const QString& S) const {
    return int(S.count(c));
}

int TmyStr::WordInString(const QString& s, QChar ds) const {
    int words = 0;
    bool inWord = false;
    for (QChar c : s) {
        const bool sep = c == u' ' || c == ds;
        if (!sep && !inWord)
            ++words;
        inWord = !sep;
    }
    return words;
}

bool TmyStr::CharIsHex(QChar C) const {
    const char16_t c = C.unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool TmyStr::StrIsHex(const QString& S) const {
    return !S.isEmpty() &&
           std::all_of(S.begin(), S.end(), [this](QChar c) { return CharIsHex(c); });
}

bool TmyStr::CharIsAlpha(QChar C) const {
    return C.unicode() >= u'0' && C.unicode() <= u'9';
}

bool TmyStr::StrIsAlpha(const QString& S) const {
    return !S.isEmpty() &&
           std::all_of(S.begin(), S.end(), [this](QChar c) { return CharIsAlpha(c); });
}

bool TmyStr::StrIsRealAlpha(const QString& S) const {
    return !S.isEmpty() && std::all_of(S.begin(), S.end(), [this](QChar c) {
        return CharIsAlpha(c) || c == u'.' || c == u',';
    });
}

void TmyStr::SL_copylines(const QStringList& ssource, QStringList& sdest, int acount) const {
    sdest.clear();
    const int n = std::min<qsizetype>(std::max(acount, 0), ssource.size());
    for (int i = 0; i < n; ++i)
        sdest << ssource.at(i);
}

namespace {

// Collation weight of one character: case folded, each Polish letter right after its plain
// letter (a < ą < b ... l < ł ... z < ź < ż), everything else by code.
uint32_t CollationWeight(QChar c) {
    static const char16_t polish[] = u"ąćęłńóśźż";
    static const char16_t base[] = u"acelnoszz";
    static const uint32_t rank[] = {1, 1, 1, 1, 1, 1, 1, 1, 2};
    const QChar l = c.toLower();
    for (int i = 0; polish[i]; ++i)
        if (l.unicode() == polish[i])
            return (uint32_t(base[i]) << 8) | rank[i];
    return uint32_t(l.unicode()) << 8;
}

} // namespace

int TmyStr::CompareText(const QString& a, const QString& b) const {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const uint32_t wa = CollationWeight(a.at(i)), wb = CollationWeight(b.at(i));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void TmyStr::SL_Sort_RemoveDuplicate(QStringList& sl) const {
    QStringList s = sl;
    std::stable_sort(s.begin(), s.end(),
                     [this](const QString& x, const QString& y) { return CompareText(x, y) < 0; });
    QStringList out;
    for (const QString& t : s)
        if (out.isEmpty() || CompareText(out.last(), t) != 0)
            out << t;
    sl = out;
}
