#include "tsvdatacrr.h"

std::array<TSVDataCrr, kMaxSlots + 1> SVDataCrr;
std::array<std::atomic<uint8_t>, kMaxSlots + 1> SVDataCrrFlag{};

std::shared_mutex& SVDataCrr_Lock() {
    static std::shared_mutex m;
    return m;
}
