#include "uMES_ClientHD_Setup.h"

#include "platform/inifile.h"
#include "thbx_usr.h"
#include "uHBX_CORE.h"

#include <QtCore/QFileInfo>
#include <algorithm>

TMES_Client_Setup MES_Client_Setup;

void TMES_Client_Setup::GetData(const TCustomIniFile& ini, THBX_USR_SET* usr) {
    const QString cls = QStringLiteral("cls");
    const QString vp = QStringLiteral("v_p");
    const QString spec = QStringLiteral("spec");
    user_time = ini.ReadInteger(cls, QStringLiteral("utimer"), 30);
    if (usr) {
        usr->log_time = user_time;
        usr->close_em_pass = true;
    }
    tcp_speed = std::max(ini.ReadInteger(cls, QStringLiteral("tcpspeed"), 200), kMinTcpSpeed);
    tcp_timeout = ini.ReadInteger(cls, QStringLiteral("tcptimeout"), 5);
    struct {
        const char* key;
        bool TMES_Client_Setup::*field;
    } const views[] = {
        {"vlista", &TMES_Client_Setup::v_lista},     {"vpanele", &TMES_Client_Setup::v_panele},
        {"vboard", &TMES_Client_Setup::v_board},     {"vplan", &TMES_Client_Setup::v_plan},
        {"vtrend", &TMES_Client_Setup::v_trend},     {"vsvev", &TMES_Client_Setup::v_svev},
        {"vgrupa", &TMES_Client_Setup::v_grupa},     {"vandon", &TMES_Client_Setup::v_andon},
        {"vmarket", &TMES_Client_Setup::v_market},   {"vsystem", &TMES_Client_Setup::v_system},
        {"vreports", &TMES_Client_Setup::v_reports},
    };
    for (const auto& v : views)
        this->*v.field = ini.ReadBool(vp, QString::fromLatin1(v.key), true);
    csv_use = ini.ReadBool(cls, QStringLiteral("csv_use"), true);
    csv_path = ini.ReadString(cls, QStringLiteral("csv_path"), QString());
    if (csv_path.isEmpty() || !QFileInfo(csv_path).isFile())
        csv_use = false;
    grupa_start_nr = ini.ReadInteger(cls, QStringLiteral("grupanr"), 0);
    grupa_start = ini.ReadBool(cls, QStringLiteral("grupas"), false);
    grupa_start_only = ini.ReadBool(cls, QStringLiteral("grupao"), false);
    pop_mode = ini.ReadBool(spec, QStringLiteral("pop"), false);
    pop_sv = ini.ReadInteger(spec, QStringLiteral("psv"), 1);
    pop_simple = ini.ReadBool(spec, QStringLiteral("pops"), false);
}

void TMES_Client_Setup::GetData() {
    if (!HBX.CFG || !HBX.CFG->A.AppIniFile)
        return;
    GetData(*HBX.CFG->A.AppIniFile, HBX.USR ? &HBX.USR->Cfg : nullptr);
}

void TMES_Client_Setup::PutData(TCustomIniFile& ini) const {
    const QString cls = QStringLiteral("cls");
    const QString vp = QStringLiteral("v_p");
    const QString spec = QStringLiteral("spec");
    ini.WriteInteger(cls, QStringLiteral("utimer"), user_time);
    ini.WriteInteger(cls, QStringLiteral("tcpspeed"), tcp_speed);
    ini.WriteInteger(cls, QStringLiteral("tcptimeout"), tcp_timeout);
    ini.WriteBool(vp, QStringLiteral("vlista"), v_lista);
    ini.WriteBool(vp, QStringLiteral("vpanele"), v_panele);
    ini.WriteBool(vp, QStringLiteral("vboard"), v_board);
    ini.WriteBool(vp, QStringLiteral("vplan"), v_plan);
    ini.WriteBool(vp, QStringLiteral("vtrend"), v_trend);
    ini.WriteBool(vp, QStringLiteral("vsvev"), v_svev);
    ini.WriteBool(vp, QStringLiteral("vgrupa"), v_grupa);
    ini.WriteBool(vp, QStringLiteral("vandon"), v_andon);
    ini.WriteBool(vp, QStringLiteral("vmarket"), v_market);
    ini.WriteBool(vp, QStringLiteral("vreports"), v_reports);
    ini.WriteBool(cls, QStringLiteral("csv_use"), csv_use);
    ini.WriteString(cls, QStringLiteral("csv_path"), csv_path);
    ini.WriteInteger(cls, QStringLiteral("grupanr"), grupa_start_nr);
    ini.WriteBool(cls, QStringLiteral("grupas"), grupa_start);
    ini.WriteBool(cls, QStringLiteral("grupao"), grupa_start_only);
    ini.WriteBool(spec, QStringLiteral("pop"), pop_mode);
    ini.WriteBool(spec, QStringLiteral("pops"), pop_simple);
    ini.WriteInteger(spec, QStringLiteral("psv"), pop_sv);
    ini.UpdateFile();
}
