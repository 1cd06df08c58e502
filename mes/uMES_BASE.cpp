#include "uMES_BASE.h"
#include "tmessatacjainfo.h"

uint8_t application_mode = 0;
bool vintu_client_hd = false;

TSVDataArray SVData{};
std::array<QString, kMaxSlots + 1> svData_last_aw_comment;
std::array<QString, kMaxSlots + 1> svData_last_andon_comment;

std::shared_mutex& svData_comments_Lock() {
    static std::shared_mutex m;
    return m;
}
TMesSatacjaInfo MesStacjaInfo{};

const TCFGModel& ModelOfSV(int n) {
    if (n < 1 || n > kMaxSlots)
        return cfg_model[0];
    const int m = cfg_sv[static_cast<size_t>(n)].model;
    if (m < 1 || m > kMaxModels)
        return cfg_model[0];
    return cfg_model[static_cast<size_t>(m)];
}
