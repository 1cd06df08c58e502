/*
 * Turns the two command-port records into fixed-size byte images and back. Encode starts from a
 * zeroed buffer and places the fields through Put; Decode checks the total size first, then reads
 * the same offsets through Get, so an offset changed on one side must change on the other. The
 * marker in auth_key is only carried here, not checked.
 */
#include "uServerTCP_Rec.h"

#include <bit>
#include <cstring>

namespace {

template <typename T> void Put(QByteArray& b, int at, T v) {
    using U = std::conditional_t<
        sizeof(T) == 1, uint8_t,
        std::conditional_t<sizeof(T) == 2, uint16_t,
                           std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    const U u = std::bit_cast<U>(v);
    // Lowest byte first: a uint16_t of 0x0102 put at 12 leaves 02 in byte 12 and 01 in byte 13.
    for (size_t i = 0; i < sizeof(T); ++i)
        b[at + int(i)] = char((u >> (8 * i)) & 0xFF);
}

template <typename T> T Get(const QByteArray& b, int at) {
    using U = std::conditional_t<
        sizeof(T) == 1, uint8_t,
        std::conditional_t<sizeof(T) == 2, uint16_t,
                           std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    U u = 0;
    // The uint8_t cast keeps a signed char from extending its sign: a byte of 0x80 would otherwise
    // set the higher bits too.
    for (size_t i = 0; i < sizeof(T); ++i)
        u |= U(uint8_t(b[at + int(i)])) << (8 * i);
    return std::bit_cast<T>(u);
}

} // namespace

void TMesTcpNcommand::SetText(const QString& text) {
    // Encode copies the whole array, so the tail of an earlier, longer text must be cleared.
    sx.fill(0);
    const QByteArray u = text.toUtf8();
    const int n = std::min<int>(int(u.size()), kMesTcpTextBytes);
    std::memcpy(sx.data(), u.constData(), size_t(n));
    sxl = uint16_t(n);
}

QString TMesTcpNcommand::Text() const {
    const int n = std::min<int>(sxl, kMesTcpTextBytes);
    return QString::fromUtf8(reinterpret_cast<const char*>(sx.data()), n);
}

QByteArray TMesTcpNcommand::Encode() const {
    QByteArray b(kSize, '\0');
    Put<uint8_t>(b, 0, command);
    Put<int32_t>(b, 4, commandKey);
    Put<int32_t>(b, 8, auth_key);
    Put<uint16_t>(b, 12, sv);
    Put<int32_t>(b, 16, u_id);
    Put<int32_t>(b, 20, p1);
    Put<int32_t>(b, 24, p2);
    Put<int32_t>(b, 28, p3);
    Put<float>(b, 32, p4);
    Put<uint16_t>(b, 36, sxl);
    std::memcpy(b.data() + 38, sx.data(), sx.size());
    return b;
}

std::optional<TMesTcpNcommand> TMesTcpNcommand::Decode(const QByteArray& b) {
    if (b.size() != kSize)
        return std::nullopt;
    TMesTcpNcommand r;
    r.command = Get<uint8_t>(b, 0);
    r.commandKey = Get<int32_t>(b, 4);
    r.auth_key = Get<int32_t>(b, 8);
    r.sv = Get<uint16_t>(b, 12);
    r.u_id = Get<int32_t>(b, 16);
    r.p1 = Get<int32_t>(b, 20);
    r.p2 = Get<int32_t>(b, 24);
    r.p3 = Get<int32_t>(b, 28);
    r.p4 = Get<float>(b, 32);
    // The two length bytes can say up to 65535; the cap of 1025 keeps sxl within sx.
    r.sxl = std::min<uint16_t>(Get<uint16_t>(b, 36), kMesTcpTextBytes);
    std::memcpy(r.sx.data(), b.constData() + 38, r.sx.size());
    return r;
}

QByteArray TMesTcpCommandOK::Encode() const {
    QByteArray b(kSize, '\0');
    // Bytes 4 to 7 stay zero, and Decode leaves reserved at its default.
    Put<int32_t>(b, 0, code);
    Put<double>(b, 8, dt);
    return b;
}

std::optional<TMesTcpCommandOK> TMesTcpCommandOK::Decode(const QByteArray& b) {
    if (b.size() != kSize)
        return std::nullopt;
    TMesTcpCommandOK r;
    r.code = Get<int32_t>(b, 0);
    r.dt = Get<double>(b, 8);
    return r;
}
