#pragma once
// The records of the station's three TCP ports, shared by the station and its clients: data
// request and reply, command and acknowledgement, station information. All travel as raw
// little-endian bytes at fixed offsets; Encode/Decode write and read them field by field, so
// the byte image never depends on the compiler's layout or the host's byte order.

#include "tmessatacjainfo.h"
#include "uMES_BASE.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

class TCustomIniFile;

// The command marker every sender writes into auth_key; a record without it is refused.
inline constexpr int32_t kMesTcpCommandMarker = 0x564D4331; // "1CMV"
// The marker clients write into a data request (the station does not test it).
inline constexpr int32_t kMesTcpDataMarker = 0x564D4431; // "1DMV"
// The code the station writes into its station-information record.
inline constexpr int32_t kMesTcpSInfoCode = 0x564D5331; // "1SMV"
inline constexpr int kMesTcpTextBytes = 1025;

struct TMesTcpNcommand {
    uint8_t command = 0;
    uint8_t pad1[3]{};
    int32_t commandKey = 0;
    int32_t auth_key = 0;
    uint16_t sv = 0;
    uint8_t pad2[2]{};
    int32_t u_id = 0;
    int32_t p1 = 0;
    int32_t p2 = 0;
    int32_t p3 = 0;
    float p4 = 0;
    uint16_t sxl = 0;
    std::array<uint8_t, kMesTcpTextBytes> sx{};
    uint8_t pad3 = 0;

    static constexpr int kSize = 1064;
    // The text as UTF-8, cut to 1025 bytes; sxl says how many were kept.
    void SetText(const QString& text);
    QString Text() const;
    QByteArray Encode() const;
    // Empty when bytes is not exactly one record.
    static std::optional<TMesTcpNcommand> Decode(const QByteArray& bytes);
};
static_assert(sizeof(TMesTcpNcommand) == TMesTcpNcommand::kSize);
static_assert(offsetof(TMesTcpNcommand, commandKey) == 4);
static_assert(offsetof(TMesTcpNcommand, auth_key) == 8);
static_assert(offsetof(TMesTcpNcommand, sv) == 12);
static_assert(offsetof(TMesTcpNcommand, u_id) == 16);
static_assert(offsetof(TMesTcpNcommand, p1) == 20);
static_assert(offsetof(TMesTcpNcommand, p2) == 24);
static_assert(offsetof(TMesTcpNcommand, p3) == 28);
static_assert(offsetof(TMesTcpNcommand, p4) == 32);
static_assert(offsetof(TMesTcpNcommand, sxl) == 36);
static_assert(offsetof(TMesTcpNcommand, sx) == 38);
static_assert(offsetof(TMesTcpNcommand, pad3) == 1063);

struct TMesTcpCommandOK {
    int32_t code = 0;
    int32_t reserved = 0;
    double dt = 0;

    static constexpr int kSize = 16;
    QByteArray Encode() const;
    static std::optional<TMesTcpCommandOK> Decode(const QByteArray& bytes);
};
static_assert(sizeof(TMesTcpCommandOK) == TMesTcpCommandOK::kSize);
static_assert(offsetof(TMesTcpCommandOK, reserved) == 4);
static_assert(offsetof(TMesTcpCommandOK, dt) == 8);

// Data request, client to data port.
struct TMesTcpGetSV {
    int32_t autoryzacja = 0;
    uint16_t sv = 0;
    uint8_t command = 0; // 1 live state, else previous shifts
    uint8_t asService = 0;
    uint16_t index = 0;
    uint8_t pad[2]{};

    static constexpr int kSize = 12;
    QByteArray Encode() const;
    static std::optional<TMesTcpGetSV> Decode(const QByteArray& bytes);
};
static_assert(sizeof(TMesTcpGetSV) == TMesTcpGetSV::kSize);
static_assert(offsetof(TMesTcpGetSV, sv) == 4);
static_assert(offsetof(TMesTcpGetSV, command) == 6);
static_assert(offsetof(TMesTcpGetSV, asService) == 7);
static_assert(offsetof(TMesTcpGetSV, index) == 8);

// Station-information request: two bytes of any content.
struct TMesTcpGetSInfo {
    uint8_t b[2]{};
    static constexpr int kSize = 2;
};
static_assert(sizeof(TMesTcpGetSInfo) == TMesTcpGetSInfo::kSize);

// Data reply of one machine.
struct TMesTcpBase {
    uint8_t command = 0;
    uint8_t pad1 = 0;
    uint16_t index = 0;
    uint16_t sv = 0;
    uint8_t flag_reload = 0;
    uint8_t flag_r = 0;
    TSVCounters ctA{};
    TSVCounters ctB{};
    TSVCounters ctC{};
    uint8_t NrStatus = 0;
    uint8_t NrStatusRS = 0;
    uint16_t CzasCyklu = 0;
    uint16_t CzasCyklu2 = 0;
    uint8_t pad2[2]{};
    int32_t Wydajnosc = 0;
    uint8_t andon = 0;
    uint8_t pad3[3]{};
    double dt1 = 0, dt2 = 0, dt3 = 0, dt4 = 0, dt5 = 0, dt6 = 0;
    uint8_t bx1 = 0, bx2 = 0, bx3 = 0;
    uint8_t pad4 = 0;
    int32_t markets[10]{};

    static constexpr int kSize = 1272;
    QByteArray Encode() const;
    static std::optional<TMesTcpBase> Decode(const QByteArray& bytes);
};
static_assert(sizeof(TMesTcpBase) == TMesTcpBase::kSize);
static_assert(offsetof(TMesTcpBase, index) == 2);
static_assert(offsetof(TMesTcpBase, sv) == 4);
static_assert(offsetof(TMesTcpBase, flag_reload) == 6);
static_assert(offsetof(TMesTcpBase, ctA) == 8);
static_assert(offsetof(TMesTcpBase, ctB) == 392);
static_assert(offsetof(TMesTcpBase, ctC) == 776);
static_assert(offsetof(TMesTcpBase, NrStatus) == 1160);
static_assert(offsetof(TMesTcpBase, CzasCyklu) == 1162);
static_assert(offsetof(TMesTcpBase, CzasCyklu2) == 1164);
static_assert(offsetof(TMesTcpBase, Wydajnosc) == 1168);
static_assert(offsetof(TMesTcpBase, andon) == 1172);
static_assert(offsetof(TMesTcpBase, dt1) == 1176);
static_assert(offsetof(TMesTcpBase, dt6) == 1216);
static_assert(offsetof(TMesTcpBase, bx1) == 1224);
static_assert(offsetof(TMesTcpBase, bx3) == 1226);
static_assert(offsetof(TMesTcpBase, markets) == 1228);

// The station-information record's byte image (the record itself is the MES core's).
inline constexpr int kMesSatacjaInfoSize = 288;
QByteArray EncodeSatacjaInfo(const TMesSatacjaInfo& r);
std::optional<TMesSatacjaInfo> DecodeSatacjaInfo(const QByteArray& bytes);
static_assert(offsetof(TMesSatacjaInfo, errorCode) == 4);
static_assert(offsetof(TMesSatacjaInfo, sstart) == 8);
static_assert(offsetof(TMesSatacjaInfo, nowis) == 16);
static_assert(offsetof(TMesSatacjaInfo, shift) == 26);
static_assert(offsetof(TMesSatacjaInfo, sec_from_shift) == 40);
static_assert(offsetof(TMesSatacjaInfo, andon_change_flag) == 58);
static_assert(offsetof(TMesSatacjaInfo, reserved) == 232);
static_assert(offsetof(TMesSatacjaInfo, http_stop) == 252);
static_assert(offsetof(TMesSatacjaInfo, http_cmd) == 260);
static_assert(offsetof(TMesSatacjaInfo, http_port) == 264);
static_assert(offsetof(TZRPM, from_dt) == 8);
static_assert(offsetof(TZRPM, to_dt) == 16);
static_assert(offsetof(TRSInfo, okcount) == 4);
static_assert(offsetof(TRSInfo, tout) == 8);

// The command port's acceptance of one record, before anything is carried out.
enum class TMesTcpRefusal : uint8_t {
    None,         // accepted
    Marker,       // auth_key is not the command marker
    Machine,      // sv outside 1..512
    SystemUser,   // a system user (30000 and up) from outside the station
    InactiveUser, // any other user who is not an active user
};
inline constexpr int32_t kMesTcpFirstSystemUser = 30000;
// The group table's records 0..200 (the MES configuration's table).
inline constexpr int32_t kMesTcpMaxGroup = 200;
// isActive is asked only for a user below the system users.
TMesTcpRefusal MesTcpCheckCommand(const TMesTcpNcommand& rec, int32_t marker, bool fromStation,
                                  const std::function<bool(int32_t u_id)>& isActive);
const char* MesTcpRefusalText(TMesTcpRefusal r);
// The command marker of this plant: serwer.ini [tcp] command_marker (decimal, $hex or 0xhex),
// the built-in one when the key is absent. The station and its clients read the same key, so
// a plant that changes it changes it for both. A present but unreadable value keeps the
// built-in one and sets *problem.
int32_t MesTcpCommandMarker(const TCustomIniFile* serwerIni, QString* problem = nullptr);
// Whether the parameters a command uses as indexes (andon state, market component, group,
// local switch) lie within their tables; a command outside them changes nothing.
bool MesTcpIndexesInRange(const TMesTcpNcommand& rec);
// Cuts whole records of size bytes off the front of buf, in order, while more (when given)
// answers true before each; the rest stays.
void MesTcpCutRecords(QByteArray& buf, int size,
                      const std::function<void(const QByteArray&)>& handle,
                      const std::function<bool()>& more = {});
