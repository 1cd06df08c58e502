/*
 * Turns the TCP records into fixed-size little-endian byte images and back, and holds the checks
 * the command port needs on what arrives. Encoders start from a zeroed buffer and put each field
 * at its wire offset; decoders refuse a buffer of any other length before reading a byte. The two
 * large records go through shared walk templates, the small ones list their offsets in both
 * directions. For received bytes the intended path is to cut whole records from the stream, decode
 * them, check marker, machine and user, then test the parameters used as indexes.
 */
#include "uServerTCP_Rec.h"

#include "platform/inifile.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace {

// Stores v low byte first: the marker 0x564D4331 at offset 8 becomes 31 43 4D 56 in bytes 8 to 11.
// The caller must have sized b already, because nothing here grows it or checks the offset.
template <typename T> void Put(QByteArray& b, int at, T v) {
    using U = std::conditional_t<
        sizeof(T) == 1, uint8_t,
        std::conditional_t<sizeof(T) == 2, uint16_t,
                           std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    // Going through an unsigned type of the same width keeps the exact bits of a float or a
    // negative number while the bytes are shifted out.
    const U u = std::bit_cast<U>(v);
    for (size_t i = 0; i < sizeof(T); ++i)
        b[at + int(i)] = char((u >> (8 * i)) & 0xFF);
}

template <typename T> T Get(const QByteArray& b, int at) {
    using U = std::conditional_t<
        sizeof(T) == 1, uint8_t,
        std::conditional_t<sizeof(T) == 2, uint16_t,
                           std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    U u = 0;
    // The cast to uint8_t matters where char is signed: a byte 0xFF would otherwise widen to -1
    // and set all the higher bytes of the result.
    for (size_t i = 0; i < sizeof(T); ++i)
        u |= U(uint8_t(b[at + int(i)])) << (8 * i);
    return std::bit_cast<T>(u);
}

} // namespace

void TMesTcpNcommand::SetText(const QString& text) {
    // Clearing the whole field first leaves zeros behind a shorter text, and Text relies on such a
    // zero to find the end.
    sx.fill(0);
    const QByteArray u = text.toUtf8();
    // Example: 1024 ASCII letters followed by a two-byte character make 1026 bytes. n starts at
    // 1025, where the byte is a continuation, so it steps back to 1024, the character's lead byte,
    // and the character is dropped whole.
    int n = std::min<int>(int(u.size()), kMesTcpTextBytes);
    // Never half a character: step back over continuation bytes to the start of the one cut.
    if (n < u.size())
        while (n > 0 && (uchar(u[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(sx.data(), u.constData(), size_t(n));
    sxl = uint16_t(n);
}

QString TMesTcpNcommand::Text() const {
    // The length field serves just as an empty mark here; for any other value the end comes from
    // the bytes themselves, so a wrong sxl cannot stretch the read past the field.
    if (sxl == 0)
        return QString();
    // Up to the first zero byte; a text filling the whole field has none. Invalid bytes
    // decode as replacement characters.
    const char* p = reinterpret_cast<const char*>(sx.data());
    const void* zero = std::memchr(p, 0, size_t(kMesTcpTextBytes));
    const qsizetype n = zero ? static_cast<const char*>(zero) - p : kMesTcpTextBytes;
    return QString::fromUtf8(p, n);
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
    // The text takes bytes 38 to 1062, and byte 1063 stays zero as padding. The full field is
    // copied whatever sxl says, which keeps the record at its fixed size.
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
    // A received length may be anything up to 65535; clamping it keeps sxl within the text field
    // for whoever uses it after decoding.
    r.sxl = std::min<uint16_t>(Get<uint16_t>(b, 36), kMesTcpTextBytes);
    std::memcpy(r.sx.data(), b.constData() + 38, r.sx.size());
    return r;
}

QByteArray TMesTcpCommandOK::Encode() const {
    QByteArray b(kSize, '\0');
    // Bytes 4 to 7 belong to the reserved field: they go out as zero and Decode does not read them
    // back.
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

namespace {

// One field written into or read from the image, by the walk's direction.
template <bool kWrite, class B, class T> void Field(B& b, int at, T& v) {
    using V = std::remove_cvref_t<T>;
    // The branch must be chosen at compile time: encoders pass const records, for which the
    // assignment in the reading branch would not compile. The width on the wire comes from the
    // member's type, so changing that type changes the format.
    if constexpr (kWrite)
        Put<V>(b, at, v);
    else
        v = Get<V>(b, at);
}

// Counter record fields in wire order; pads stay zero on the wire and are skipped on read.
template <bool kWrite, class B, class C> void WalkCounters(B& b, int at, C& c) {
    // Offsets inside a counter record are taken from TSVCounters itself, so moving or resizing a
    // member there shifts the wire format for both ends. The factors 4, 2 and 8 in the loops must
    // match the element sizes.
    auto f = [&](auto& v, int off) { Field<kWrite>(b, at + off, v); };
    for (int i = 0; i < 13; ++i)
        f(c.status_times[i], int(offsetof(TSVCounters, status_times)) + 4 * i);
    for (int i = 0; i < 11; ++i)
        f(c.status_counts[i], int(offsetof(TSVCounters, status_counts)) + 2 * i);
    for (int i = 0; i < 25; ++i)
        f(c.status_R_times[i], int(offsetof(TSVCounters, status_R_times)) + 4 * i);
    for (int i = 0; i < 25; ++i)
        f(c.status_R_counts[i], int(offsetof(TSVCounters, status_R_counts)) + 2 * i);
    for (int i = 0; i < 15; ++i)
        f(c.dt_i[i], int(offsetof(TSVCounters, dt_i)) + 4 * i);
    for (int i = 0; i < 5; ++i)
        f(c.dt_w[i], int(offsetof(TSVCounters, dt_w)) + 2 * i);
    for (int i = 0; i < 5; ++i)
        f(c.dt_d[i], int(offsetof(TSVCounters, dt_d)) + 8 * i);
    for (int i = 0; i < 10; ++i)
        f(c.dt_s[i], int(offsetof(TSVCounters, dt_s)) + 4 * i);
}

// One walk over a record's fields serves both directions, so encoder and decoder cannot drift.
template <bool kWrite, class B, class R> void WalkBase(B& b, R& r) {
    auto f = [&](auto& v, int off) { Field<kWrite>(b, off, v); };
    f(r.command, 0);
    f(r.index, 2);
    f(r.sv, 4);
    f(r.flag_reload, 6);
    f(r.flag_r, 7);
    // The three counter records lie 384 bytes apart, at 8, 392 and 776, and the third ends at
    // 1160, where NrStatus begins. A change in the size of TSVCounters would move everything
    // behind it.
    WalkCounters<kWrite>(b, 8, r.ctA);
    WalkCounters<kWrite>(b, 392, r.ctB);
    WalkCounters<kWrite>(b, 776, r.ctC);
    f(r.NrStatus, 1160);
    f(r.NrStatusRS, 1161);
    f(r.CzasCyklu, 1162);
    f(r.CzasCyklu2, 1164);
    f(r.Wydajnosc, 1168);
    f(r.andon, 1172);
    f(r.dt1, 1176);
    f(r.dt2, 1184);
    f(r.dt3, 1192);
    f(r.dt4, 1200);
    f(r.dt5, 1208);
    f(r.dt6, 1216);
    f(r.bx1, 1224);
    f(r.bx2, 1225);
    f(r.bx3, 1226);
    for (int i = 0; i < 10; ++i)
        f(r.markets[i], 1228 + 4 * i);
}

template <bool kWrite, class B, class R> void WalkSInfo(B& b, R& r) {
    auto f = [&](auto& v, int off) { Field<kWrite>(b, off, v); };
    // The station's database writer and trend thread raise these in the live record through
    // atomic_ref while the main thread encodes it, so they are read the same way.
    auto shared = [&](auto& v, int off) {
        if constexpr (kWrite) {
            // The value is loaded once into a local and that copy is encoded, so the bytes written
            // all come from a single read.
            const auto now = SvLoad(v);
            Field<true>(b, off, now);
        } else {
            // Decoding fills a record local to the decoder that no other thread can see yet, so a
            // plain store is enough.
            Field<false>(b, off, v);
        }
    };
    f(r.code, 0);
    f(r.errorCode, 4);
    f(r.SysID, 5);
    f(r.sstart, 8);
    f(r.nowis, 16);
    shared(r.flag_trend_reload, 24);
    f(r.flag_bar_reload, 25);
    f(r.shift, 26);
    f(r.shift_start, 32);
    f(r.sec_from_shift, 40);
    shared(r.ev_time_change, 48);
    f(r.andon_count, 56);
    shared(r.andon_change_flag, 58);
    f(r.message_count, 60);
    // Three ranges of 24 bytes start at 64, 88 and 112 and end at 136, where the eight 12-byte
    // entries begin. Those end at 232; bytes 232 to 247 are reserved and not walked, so they stay
    // zero in the image.
    for (int i = 0; i < 3; ++i) {
        const int at = 64 + 24 * i;
        f(r.ZRRange[i].shift, at);
        f(r.ZRRange[i].from_dt, at + 8);
        f(r.ZRRange[i].to_dt, at + 16);
    }
    for (int i = 0; i < 8; ++i) {
        const int at = 136 + 12 * i;
        f(r.rsinfo[i].mode, at);
        f(r.rsinfo[i].okcount, at + 4);
        f(r.rsinfo[i].tout, at + 8);
    }
    f(r.http_mode, 248);
    f(r.http_stop, 252);
    f(r.http_get, 256);
    f(r.http_cmd, 260);
    f(r.http_port, 264);
    f(r.i1, 268);
    f(r.i2, 272);
    f(r.i3, 276);
    f(r.i4, 280);
    f(r.b1, 284);
    f(r.b2, 285);
    f(r.b3, 286);
    f(r.b4, 287);
}

} // namespace

QByteArray TMesTcpGetSV::Encode() const {
    QByteArray b(kSize, '\0');
    Put<int32_t>(b, 0, autoryzacja);
    Put<uint16_t>(b, 4, sv);
    Put<uint8_t>(b, 6, command);
    Put<uint8_t>(b, 7, asService);
    Put<uint16_t>(b, 8, index);
    return b;
}

std::optional<TMesTcpGetSV> TMesTcpGetSV::Decode(const QByteArray& b) {
    if (b.size() != kSize)
        return std::nullopt;
    TMesTcpGetSV r;
    r.autoryzacja = Get<int32_t>(b, 0);
    r.sv = Get<uint16_t>(b, 4);
    r.command = Get<uint8_t>(b, 6);
    r.asService = Get<uint8_t>(b, 7);
    r.index = Get<uint16_t>(b, 8);
    return r;
}

QByteArray TMesTcpBase::Encode() const {
    QByteArray b(kSize, '\0');
    WalkBase<true>(b, *this);
    return b;
}

std::optional<TMesTcpBase> TMesTcpBase::Decode(const QByteArray& b) {
    if (b.size() != kSize)
        return std::nullopt;
    TMesTcpBase r;
    WalkBase<false>(b, r);
    return r;
}

QByteArray EncodeSatacjaInfo(const TMesSatacjaInfo& r) {
    QByteArray b(kMesSatacjaInfoSize, '\0');
    WalkSInfo<true>(b, r);
    return b;
}

std::optional<TMesSatacjaInfo> DecodeSatacjaInfo(const QByteArray& b) {
    if (b.size() != kMesSatacjaInfoSize)
        return std::nullopt;
    TMesSatacjaInfo r{};
    WalkSInfo<false>(b, r);
    return r;
}

// The tests run from cheapest to dearest and the first failure decides, so the callback is not
// asked about a record with a wrong marker or machine number. The machine range must hold before
// sv is used as an index.
TMesTcpRefusal MesTcpCheckCommand(const TMesTcpNcommand& rec, int32_t marker, bool fromStation,
                                  const std::function<bool(int32_t u_id)>& isActive) {
    if (rec.auth_key != marker)
        return TMesTcpRefusal::Marker;
    if (rec.sv < 1 || rec.sv > kMaxSlots)
        return TMesTcpRefusal::Machine;
    if (rec.u_id >= kMesTcpFirstSystemUser)
        return fromStation ? TMesTcpRefusal::None : TMesTcpRefusal::SystemUser;
    // With no callback given, ordinary users are refused rather than accepted. Negative user
    // numbers also come here, since they lie below the system range.
    return isActive && isActive(rec.u_id) ? TMesTcpRefusal::None : TMesTcpRefusal::InactiveUser;
}

const char* MesTcpRefusalText(TMesTcpRefusal r) {
    switch (r) {
    case TMesTcpRefusal::None:
        return "accepted";
    case TMesTcpRefusal::Marker:
        return "without the command marker";
    // The limit is spelled out in this text, so it has to be changed together with kMaxSlots.
    case TMesTcpRefusal::Machine:
        return "for a machine outside 1..512";
    case TMesTcpRefusal::SystemUser:
        return "of a system user from outside the station";
    case TMesTcpRefusal::InactiveUser:
        return "of a user who is not active";
    }
    return "refused";
}

int32_t MesTcpCommandMarker(const TCustomIniFile* serwerIni, QString* problem) {
    const QString section = QStringLiteral("tcp");
    const QString key = QStringLiteral("command_marker");
    if (!serwerIni || !serwerIni->ValueExists(section, key))
        return kMesTcpCommandMarker;
    // Read twice with two defaults: a value that is not a number gives each default back.
    const int a = serwerIni->ReadInteger(section, key, 0);
    const int b = serwerIni->ReadInteger(section, key, 1);
    // A text such as "abc" reads as 0 and then 1 and is rejected, while a stored 0 reads as 0
    // twice and counts as a valid marker. *problem is written in this case alone, so the caller
    // should pass it in empty.
    if (a != b) {
        if (problem)
            *problem = QStringLiteral("serwer.ini [tcp] command_marker=%1 is not a number; the "
                                      "built-in marker is used")
                           .arg(serwerIni->ReadString(section, key, QString()));
        return kMesTcpCommandMarker;
    }
    return int32_t(a);
}

bool MesTcpIndexesInRange(const TMesTcpNcommand& rec) {
    switch (rec.command) {
    case 3:  // group work on
    case 4:  // group work off
    case 18: // group operator set
    case 19: // group operator clear
        return rec.p2 >= 0 && rec.p2 <= kMesTcpMaxGroup;
    case 30: // andon: the five kinds and "none"
        return rec.p1 >= 0 && rec.p1 <= 5;
    case 70: // the machine's four local switches
        return rec.p1 >= 0 && rec.p1 <= 3;
    case 100: // the ten market components
    case 101:
        return rec.p2 >= 1 && rec.p2 <= 10;
    // Commands not listed pass untested; a new command that uses a parameter as an index needs its
    // own case here.
    default:
        return true;
    }
}

// Example with size 1064 and 2500 bytes waiting: records are handed over from offsets 0 and 1064,
// then 372 bytes remain and wait for the rest of their record.
void MesTcpCutRecords(QByteArray& buf, int size,
                      const std::function<void(const QByteArray&)>& handle,
                      const std::function<bool()>& more) {
    // A size of zero would never advance the position, and the loop would not end.
    if (size <= 0)
        return;
    qsizetype at = 0;
    while (buf.size() - at >= size && (!more || more())) {
        // The handler gets its own copy of the record. It must not change buf, because the
        // position counts from a front that is trimmed once, after the loop.
        handle(buf.mid(at, size));
        at += size;
    }
    buf.remove(0, at);
}
