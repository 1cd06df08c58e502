/*
 * Loads the client's settings from an ini file into the fields of one global object and writes
 * them back. The view switches go through a table shared by both directions, the other values
 * through calls with their own key and default. Loading also corrects some values, so the fields
 * can differ from the text in the file.
 */
#include "uMES_ClientHD_Setup.h"

#include "platform/inifile.h"
#include "thbx_usr.h"
#include "uHBX_CORE.h"

#include <QtCore/QFileInfo>
#include <algorithm>

TMES_Client_Setup MES_Client_Setup;

namespace {

// The dashboard views' switches, one key each in the views section.
struct TViewKey {
    const char* key;
    bool TMES_Client_Setup::*field;
};
// Pairs each key with a pointer to its field, so one loop can read or write them all. A new view
// needs a line here; without it the switch is neither loaded nor saved.
constexpr TViewKey kViews[] = {
    {"vlista", &TMES_Client_Setup::v_lista},     {"vpanele", &TMES_Client_Setup::v_panele},
    {"vboard", &TMES_Client_Setup::v_board},     {"vplan", &TMES_Client_Setup::v_plan},
    {"vtrend", &TMES_Client_Setup::v_trend},     {"vsvev", &TMES_Client_Setup::v_svev},
    {"vgrupa", &TMES_Client_Setup::v_grupa},     {"vandon", &TMES_Client_Setup::v_andon},
    {"vmarket", &TMES_Client_Setup::v_market},   {"vsystem", &TMES_Client_Setup::v_system},
    {"vreports", &TMES_Client_Setup::v_reports},
};

} // namespace

void TMES_Client_Setup::GetData(const TCustomIniFile& ini, THBX_USR_SET* usr,
                                int32_t user_time_default) {
    const QString cls = QLatin1String(kSectionClient);
    const QString vp = QLatin1String(kSectionViews);
    const QString pop = QLatin1String(kSectionPop);
    user_time = ini.ReadInteger(cls, QStringLiteral("utimer"), user_time_default);
    // The user settings are optional: with a null pointer only this object's fields are filled.
    if (usr) {
        usr->log_time = user_time;
        usr->close_em_pass = true;
    }
    // A smaller number in the file is raised to kMinTcpSpeed; the timeout on the next line is
    // taken as it stands.
    tcp_speed = std::max(ini.ReadInteger(cls, QStringLiteral("tcpspeed"), 200), kMinTcpSpeed);
    tcp_timeout = ini.ReadInteger(cls, QStringLiteral("tcptimeout"), 5);
    // A key that is absent turns its view on.
    for (const TViewKey& v : kViews)
        this->*v.field = ini.ReadBool(vp, QString::fromLatin1(v.key), true);
    csv_use = ini.ReadBool(cls, QStringLiteral("csv_use"), true);
    csv_path = ini.ReadString(cls, QStringLiteral("csv_path"), QString());
    // The switch stays on only if the path names an existing file; a folder doesn't count. The
    // path itself is kept.
    if (csv_path.isEmpty() || !QFileInfo(csv_path).isFile())
        csv_use = false;
    grupa_start_nr = ini.ReadInteger(cls, QStringLiteral("grupanr"), 0);
    grupa_start = ini.ReadBool(cls, QStringLiteral("grupas"), false);
    grupa_start_only = ini.ReadBool(cls, QStringLiteral("grupao"), false);
    pop_mode = ini.ReadBool(pop, QStringLiteral("pop"), false);
    pop_sv = ini.ReadInteger(pop, QStringLiteral("psv"), 1);
    pop_simple = ini.ReadBool(pop, QStringLiteral("pops"), false);
}

void TMES_Client_Setup::GetData(int32_t user_time_default) {
    // Without an open ini file nothing is read and the fields keep their values.
    if (!HBX.CFG || !HBX.CFG->A.AppIniFile)
        return;
    GetData(*HBX.CFG->A.AppIniFile, HBX.USR ? &HBX.USR->Cfg : nullptr, user_time_default);
}

void TMES_Client_Setup::PutData(TCustomIniFile& ini, const TKeyFilter& writes) const {
    const QString cls = QLatin1String(kSectionClient);
    const QString vp = QLatin1String(kSectionViews);
    const QString pop = QLatin1String(kSectionPop);
    const auto put = [&](const QString& section, const QString& key) {
        // An empty filter lets every key through; otherwise it is asked for each section and key,
        // and a refused key keeps its old value in the file.
        return !writes || writes(section, key);
    };
    const auto putInt = [&](const QString& section, const QString& key, int32_t v) {
        if (put(section, key))
            ini.WriteInteger(section, key, v);
    };
    const auto putBool = [&](const QString& section, const QString& key, bool v) {
        if (put(section, key))
            ini.WriteBool(section, key, v);
    };
    putInt(cls, QStringLiteral("utimer"), user_time);
    putInt(cls, QStringLiteral("tcpspeed"), tcp_speed);
    putInt(cls, QStringLiteral("tcptimeout"), tcp_timeout);
    // "vsystem" is read but never written: the settings window has no switch for it.
    for (const TViewKey& v : kViews)
        if (v.field != &TMES_Client_Setup::v_system)
            putBool(vp, QString::fromLatin1(v.key), this->*v.field);
    putBool(cls, QStringLiteral("csv_use"), csv_use);
    if (put(cls, QStringLiteral("csv_path")))
        ini.WriteString(cls, QStringLiteral("csv_path"), csv_path);
    putInt(cls, QStringLiteral("grupanr"), grupa_start_nr);
    putBool(cls, QStringLiteral("grupas"), grupa_start);
    putBool(cls, QStringLiteral("grupao"), grupa_start_only);
    putBool(pop, QStringLiteral("pop"), pop_mode);
    putBool(pop, QStringLiteral("pops"), pop_simple);
    putInt(pop, QStringLiteral("psv"), pop_sv);
    // Called once, after all the values have been handed over.
    ini.UpdateFile();
}
