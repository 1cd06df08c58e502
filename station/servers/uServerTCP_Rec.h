#pragma once
// The command records of the station's command port: the command a sender writes and the
// acknowledgement the station answers with. Both travel as raw little-endian bytes at fixed
// offsets; Encode/Decode write and read them field by field, so the byte image never depends
// on the compiler's layout or the host's byte order.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// The command marker every sender writes into auth_key; a record without it is refused.
inline constexpr int32_t kMesTcpCommandMarker = 0x564D4331; // "1CMV"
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
