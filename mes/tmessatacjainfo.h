/*
 * Fixes the byte layout of a record that goes out as raw memory: each gap is a named pad field,
 * and the static_asserts stop the build when a checked size or offset moves. Code elsewhere shares
 * the one global instance and reads its shift times straight from it.
 */
#pragma once
// The station-information record sent whole on the station-information port (288 bytes,
// little-endian). Several station parts keep fields of the global MesStacjaInfo current.

#include <cstddef>
#include <cstdint>

struct TZRPM {
    uint8_t shift;
    // Seven bytes bring from_dt to offset 8, the alignment of a double.
    uint8_t pad[7];
    double from_dt;
    double to_dt;
};
static_assert(sizeof(TZRPM) == 24);

struct TRSInfo {
    uint8_t mode;
    uint8_t pad1[3];
    int32_t okcount;
    uint8_t tout;
    uint8_t pad2[3];
};
static_assert(sizeof(TRSInfo) == 12);

struct TMesSatacjaInfo {
    int32_t code;
    uint8_t errorCode;
    uint8_t SysID;
    uint8_t pad1[2];
    double sstart;
    double nowis;
    uint8_t flag_trend_reload;
    uint8_t flag_bar_reload;
    uint8_t shift;
    uint8_t pad2[5];
    double shift_start;
    int32_t sec_from_shift;
    uint8_t pad3[4];
    double ev_time_change;
    uint16_t andon_count;
    uint8_t andon_change_flag;
    uint8_t pad4;
    uint16_t message_count;
    uint8_t pad5[2];
    TZRPM ZRRange[3];
    TRSInfo rsinfo[8]; // links 1..8 in slots 0..7
    // rsinfo ends at 136 + 8 * 12 = 232, and these 16 bytes carry on to 248, where http_mode
    // starts.
    uint8_t reserved[16];
    uint8_t http_mode;
    uint8_t pad6[3];
    int32_t http_stop;
    int32_t http_get;
    int32_t http_cmd;
    int32_t http_port;
    int32_t i1, i2, i3, i4;
    uint8_t b1, b2, b3, b4;
};
// The total alone would not notice two fields changing places, so offsets are pinned as well.
static_assert(sizeof(TMesSatacjaInfo) == 288);
static_assert(offsetof(TMesSatacjaInfo, flag_trend_reload) == 24);
static_assert(offsetof(TMesSatacjaInfo, shift_start) == 32);
static_assert(offsetof(TMesSatacjaInfo, ev_time_change) == 48);
static_assert(offsetof(TMesSatacjaInfo, andon_count) == 56);
static_assert(offsetof(TMesSatacjaInfo, message_count) == 60);
static_assert(offsetof(TMesSatacjaInfo, ZRRange) == 64);
static_assert(offsetof(TMesSatacjaInfo, rsinfo) == 136);
static_assert(offsetof(TMesSatacjaInfo, http_mode) == 248);
static_assert(offsetof(TMesSatacjaInfo, http_get) == 256);
static_assert(offsetof(TMesSatacjaInfo, i1) == 268);
static_assert(offsetof(TMesSatacjaInfo, b1) == 284);

extern TMesSatacjaInfo MesStacjaInfo;
