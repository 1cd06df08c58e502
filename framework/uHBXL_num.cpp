/*
 * Does the calculations on plain values: percentages, bits of a byte, EAN check digits, Base64, a
 * keyed text scrambler and colour mixing. Encoders and decoders come in pairs that must change
 * together, since each decoder repeats the steps of its encoder in reverse. The text forms of
 * Base64 go through code page 1250, while the scrambler works on UTF-8 and writes hexadecimal
 * digits. Three things are shared between calls: the last EAN digits and the scrambler settings,
 * each behind a mutex, and the colour resolver, an atomic pointer.
 */
#include "uHBXL.h"

#include "platform/codepage.h"
#include "platform/rounding.h"

#include <QtCore/QRandomGenerator>
#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// TMyMath

float TMyMath::procent(int64_t calosc, int64_t czesc) const {
    // The second argument as a percentage of the first: 200 and 50 give 25. A whole of 0 answers 0
    // instead of dividing by it.
    if (calosc == 0 || czesc == 0)
        return 0;
    const double r = double(czesc) * 100.0 / double(calosc);
    return std::isfinite(r) ? float(r) : 0.0f;
}

float TMyMath::procent(double calosc, double czesc) const {
    if (calosc == 0 || czesc == 0)
        return 0;
    const double r = czesc * 100.0 / calosc;
    return std::isfinite(r) ? float(r) : 0.0f;
}

// The reverse of procent: 25 percent of 200 gives 50.
float TMyMath::procentF(double calosc, double prc) const {
    if (calosc == 0 || prc == 0)
        return 0;
    const double r = prc * calosc / 100.0;
    return std::isfinite(r) ? float(r) : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// TmyLogic

QString TmyLogic::BoolTxt(bool v, const QString& falsetxt, const QString& truetxt) const {
    return v ? truetxt : falsetxt;
}

// Element 0 is the lowest bit, so 5 gives 1, 0, 1 and then zeros. BinToByte relies on the same
// order.
TVec TmyLogic::ByteToBin(uint8_t dz) const {
    TVec v{};
    for (int i = 0; i < 8; ++i)
        v[size_t(i)] = (dz >> i) & 1;
    return v;
}

uint8_t TmyLogic::BinToByte(const TVec& V) const {
    uint8_t b = 0;
    for (int i = 0; i < 8; ++i)
        if (V[size_t(i)])
            b = uint8_t(b | (1u << i));
    return b;
}

// Only bits 0 to 7 can be asked for, although n has 32; any other number reads as false, and
// ChangeBit then returns n unchanged.
bool TmyLogic::TestBit(uint32_t n, int nrbit) const {
    return nrbit >= 0 && nrbit <= 7 && ((n >> nrbit) & 1u);
}

uint32_t TmyLogic::ChangeBit(uint32_t n, int nr, bool state) const {
    if (nr < 0 || nr > 7)
        return n;
    return state ? (n | (1u << nr)) : (n & ~(1u << nr));
}

// ---------------------------------------------------------------------------------------------
// TCode_Ean

namespace {

bool AllDigits(const QString& s) {
    for (QChar c : s)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    return true;
}

} // namespace

// Weights run 1, 3, 1, 3 from the left. For 200000000005 the sum is 2 + 5 * 3 = 17, so the check
// digit is 3.
int TCode_Ean::CheckDigit13(const std::array<int, 13>& d) {
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += d[size_t(i)] * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

int TCode_Ean::CheckDigit8(const std::array<int, 8>& d) {
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += d[size_t(i)] * (i % 2 == 0 ? 3 : 1);
    // The weights start with 3 here, as EAN-8 has one digit less before a check digit that sits at
    // the same end. For 1234567 the sum is 60, and the outer % 10 turns the resulting 10 into 0.
    return (10 - sum % 10) % 10;
}

// Tests the digits stored by the last EAN13Validator call that got 13 digits; a number refused for
// its form leaves the earlier digits in place.
bool TCode_Ean::checkSum_ean13() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return EAN13[12] == CheckDigit13(EAN13);
}

bool TCode_Ean::checkSum_ean8() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return EAN8[7] == CheckDigit8(EAN8);
}

bool TCode_Ean::EAN13Validator(const QString& EAN13Number) {
    if (EAN13Number.size() != 13 || !AllDigits(EAN13Number))
        return false;
    std::array<int, 13> d{};
    for (int i = 0; i < 13; ++i)
        d[size_t(i)] = EAN13Number.at(i).unicode() - u'0';
    // The digits are stored even if the check digit is wrong. The answer comes from the local
    // copy, so another thread storing its own number cannot change it.
    std::lock_guard<std::mutex> lock(mutex_);
    EAN13 = d;
    return d[12] == CheckDigit13(d);
}

bool TCode_Ean::EAN8Validator(const QString& EAN8Number) {
    if (EAN8Number.size() != 8 || !AllDigits(EAN8Number))
        return false;
    std::array<int, 8> d{};
    for (int i = 0; i < 8; ++i)
        d[size_t(i)] = EAN8Number.at(i).unicode() - u'0';
    std::lock_guard<std::mutex> lock(mutex_);
    EAN8 = d;
    return d[7] == CheckDigit8(d);
}

// Writes "20", the ID padded to ten digits and the check digit: 5 becomes 2000000000053. An ID
// that needs more than ten digits gives an empty text.
QString TCode_Ean::Ean13Create(int64_t ID) const {
    if (ID < 0 || ID > 9999999999LL)
        return {};
    const QString body =
        QStringLiteral("20") + QStringLiteral("%1").arg(ID, 10, 10, QLatin1Char('0'));
    std::array<int, 13> d{};
    for (int i = 0; i < 12; ++i)
        d[size_t(i)] = body.at(i).unicode() - u'0';
    return body + QChar(u'0' + CheckDigit13(d));
}

int TCode_Ean::Ean13IDEncode(const QString& EAN13Number) {
    if (!EAN13Validator(EAN13Number))
        return -1;
    // Skips the first digit and the check digit, so the "0" of the "20" prefix is just a leading
    // zero: 2000000000053 gives 5 again. The upper limit keeps the value within int.
    const int64_t v = EAN13Number.mid(1, 11).toLongLong();
    if (v == 0 || v >= 2147483600LL)
        return -1;
    return int(v);
}

// ---------------------------------------------------------------------------------------------
// Base64

namespace {

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int B64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    return 63; // "/" and, unchecked, anything else
}

} // namespace

// Packs three bytes into 24 bits and writes them as four 6-bit characters, with "=" for missing
// bytes: "Ma" gives "TWE=".
QByteArray B64EncodeBytes(const QByteArray& s) {
    QByteArray out;
    out.reserve((s.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < s.size(); i += 3) {
        const qsizetype n = std::min<qsizetype>(3, s.size() - i);
        uint32_t v = uint32_t(uint8_t(s[i])) << 16;
        if (n > 1)
            v |= uint32_t(uint8_t(s[i + 1])) << 8;
        if (n > 2)
            v |= uint32_t(uint8_t(s[i + 2]));
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += n > 1 ? kB64[(v >> 6) & 63] : '=';
        out += n > 2 ? kB64[v & 63] : '=';
    }
    return out;
}

// Fails only if the length is not a multiple of 4; an empty text decodes to nothing and succeeds.
// out is cleared first, so it must not be the same object as s.
bool TryB64Decode(const QByteArray& s, QByteArray& out) {
    out.clear();
    if (s.size() % 4 != 0)
        return false;
    out.reserve(s.size() / 4 * 3);
    for (qsizetype i = 0; i < s.size(); i += 4) {
        const char c0 = s[i], c1 = s[i + 1], c2 = s[i + 2], c3 = s[i + 3];
        const uint32_t v = (uint32_t(B64Value(c0)) << 18) | (uint32_t(B64Value(c1)) << 12) |
                           (c2 == '=' ? 0u : uint32_t(B64Value(c2)) << 6) |
                           (c3 == '=' || c2 == '=' ? 0u : uint32_t(B64Value(c3)));
        out += char((v >> 16) & 0xFF);
        if (c2 != '=')
            out += char((v >> 8) & 0xFF);
        if (c2 != '=' && c3 != '=')
            out += char(v & 0xFF);
    }
    return true;
}

QByteArray B64DecodeBytes(const QByteArray& s) {
    QByteArray out;
    if (!TryB64Decode(s, out))
        throw EConvertError("Base64: Incorrect string format");
    return out;
}

QString B64Encode(const QString& s) {
    return QString::fromLatin1(B64EncodeBytes(plat::ToCp1250(s)));
}

// Throws EConvertError, by way of B64DecodeBytes, when the length does not fit.
QString B64Decode(const QString& s) {
    // Non-Latin-1 characters cannot be part of Base64; they become '?' and so count as 63.
    return plat::FromCp1250(B64DecodeBytes(s.toLatin1()));
}

// ---------------------------------------------------------------------------------------------
// Password scrambler

namespace {

std::mutex g_scramblerMutex;
TScramblerSettings g_scrambler;

constexpr int kPrefixLength = 9;

// The next key depends on the cipher byte, which both directions know, so decrypting runs through
// the same keys. The result is cut to 16 bits.
uint16_t NextKey(uint16_t key, uint8_t cipher, const TScramblerSettings& c) {
    return uint16_t((uint32_t(key) + cipher) * c.m - c.a);
}

} // namespace

// Text can be read back only with the settings it was written with, so a change here affects all
// stored texts.
void SetScramblerSettings(const TScramblerSettings& s) {
    std::lock_guard<std::mutex> lock(g_scramblerMutex);
    g_scrambler = s;
}

TScramblerSettings ScramblerSettings() {
    std::lock_guard<std::mutex> lock(g_scramblerMutex);
    return g_scrambler;
}

// Puts nine random characters before the text, so the same input gives different output each time.
// Each byte is XORed with the key's upper half: with key 0x1234, "A" (0x41) becomes 53.
QString QQEncryptStr(const QString& s, uint16_t key) {
    static const char kPrefixChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz "; // 53 characters
    QString plain;
    for (int i = 0; i < kPrefixLength; ++i)
        plain += QChar(kPrefixChars[QRandomGenerator::global()->bounded(53)]);
    plain += s;
    const QByteArray bytes = plain.toUtf8();
    // One copy serves the whole text, so a change of settings from another thread cannot mix two
    // key sequences.
    const TScramblerSettings c = ScramblerSettings();
    QByteArray out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const uint8_t cipher = uint8_t(uint8_t(ch) ^ uint8_t(key >> 8));
        out += char(cipher);
        key = NextKey(key, cipher, c);
    }
    return QString::fromLatin1(out.toHex().toUpper());
}

QString QQEncryptStr(const QString& s) {
    return QQEncryptStr(s, ScramblerSettings().key);
}

// True means only that the pairs were hexadecimal; a wrong key is not noticed and gives a
// different text. On false, out is empty.
bool TryQDecryptStr(const QString& s, uint16_t key, QString& out) {
    out.clear();
    const QString up = s.toUpper();
    const TScramblerSettings c = ScramblerSettings();
    QByteArray plain;
    plain.reserve(up.size() / 2);
    for (qsizetype i = 0; i + 1 < up.size(); i += 2) {
        bool ok = false;
        const uint cipherValue = up.mid(i, 2).toUInt(&ok, 16);
        // toUInt alone would also take a pair such as "+5", so both characters are tested as well.
        if (!ok || !myStr.CharIsHex(up.at(i)) || !myStr.CharIsHex(up.at(i + 1)))
            return false;
        const uint8_t cipher = uint8_t(cipherValue);
        plain += char(cipher ^ uint8_t(key >> 8));
        key = NextKey(key, cipher, c);
    }
    // The prefix is plain ASCII, so its nine bytes are also nine characters and can be cut off
    // after decoding.
    out = QString::fromUtf8(plain).mid(kPrefixLength);
    return true;
}

QString QDecryptStr(const QString& s, uint16_t key) {
    QString out;
    if (!TryQDecryptStr(s, key, out))
        throw EConvertError("QDecryptStr: the text is not hexadecimal");
    return out;
}

QString QDecryptStr(const QString& s) {
    return QDecryptStr(s, ScramblerSettings().key);
}

// ---------------------------------------------------------------------------------------------
// Colours

namespace {

std::atomic<TSystemColorResolver> g_colorResolver{nullptr};

int Channel(double v) {
    return int(std::clamp<int64_t>(plat::Round(v), 0, 255));
}

} // namespace

void SetSystemColorResolver(TSystemColorResolver r) {
    g_colorResolver.store(r);
}

TColor ColorToRGB(TColor c) {
    // A top byte of FF marks a system colour, which the resolver turns into a real one; without a
    // resolver it becomes light grey. For other colours the top byte is dropped.
    if ((c & 0xFF000000u) == 0xFF000000u) {
        if (TSystemColorResolver r = g_colorResolver.load())
            return r(c) & 0x00FFFFFFu;
        return 0x00C0C0C0u;
    }
    return c & 0x00FFFFFFu;
}

// Red sits in the lowest byte and blue in the third, so RGB(0, 0, 255) is 0xFF0000. Values outside
// 0 to 255 are clamped and cannot spill into a neighbouring channel.
TColor TmyGraphColors::RGB(int r, int g, int b) {
    return TColor(std::clamp(r, 0, 255)) | (TColor(std::clamp(g, 0, 255)) << 8) |
           (TColor(std::clamp(b, 0, 255)) << 16);
}

TColor TmyGraphColors::RandomColor() const {
    static const TColor colors[5] = {RGB(0, 255, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 128, 0),
                                     RGB(0, 128, 128)};
    return colors[QRandomGenerator::global()->bounded(5)];
}

// Moves each channel by Percent of its distance to 255: 100 at 20 percent becomes 100 + 31 = 131,
// and 100 percent gives white. System colours are resolved first, since their raw value holds no
// channels.
TColor TmyGraphColors::Lighter(TColor Color, int Percent) const {
    const TColor c = ColorToRGB(Color);
    auto up = [&](int v) { return Channel(v + plat::Round((255 - v) * double(Percent) / 100.0)); };
    return RGB(up(Red(c)), up(Green(c)), up(Blue(c)));
}

TColor TmyGraphColors::Darker(TColor Color, int Percent) const {
    const TColor c = ColorToRGB(Color);
    // Takes Percent of the channel itself away, so 100 at 20 percent becomes 80 and 100 percent
    // gives black.
    auto down = [&](int v) { return Channel(v - plat::Round(v * double(Percent) / 100.0)); };
    return RGB(down(Red(c)), down(Green(c)), down(Blue(c)));
}
