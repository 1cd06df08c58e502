#pragma once
// Users, profiles and permissions of the program; the current user is CU.

#include <QtCore/QString>
#include <cstdint>

struct THBX_USER {
    int32_t id = 0;
    QString nazwisko;
    QString imie;
    uint8_t profil = 0;
};

class THBX_USR {
public:
    THBX_USR() = default;
    virtual ~THBX_USR() = default;
    THBX_USER CU;
};
