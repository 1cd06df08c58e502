#pragma once
// The full-HD client's own settings in the program settings file (sections cls, v_p and, for
// the special POP mode, spec): how long a login stays valid, the station link's speed and
// time-out, which dashboard tabs exist, the start group and the CSV order file. Read once at
// start; the settings window writes the file and the running program keeps what it read.

#include <QtCore/QString>
#include <cstdint>
#include <functional>

class TCustomIniFile;
struct THBX_USR_SET;

class TMES_Client_Setup {
public:
    static constexpr int kMinTcpSpeed = 150;
    // The settings file's sections: the client's own keys, the dashboard views, the special
    // (POP) mode.
    static constexpr const char* kSectionClient = "cls";
    static constexpr const char* kSectionViews = "v_p";
    static constexpr const char* kSectionPop = "spec";

    // The timed login's length when the settings name none: the full-HD client's; the
    // standard client passes its own.
    static constexpr int32_t kUserTimeHD = 30;
    static constexpr int32_t kUserTimeStd = 10;

    int32_t user_time = kUserTimeHD;
    int32_t tcp_speed = 200;
    int32_t tcp_timeout = 5;
    bool v_lista = true;
    bool v_panele = true;
    bool v_board = true;
    bool v_plan = true;
    bool v_trend = true;
    bool v_svev = true;
    bool v_grupa = true;
    bool v_andon = true;
    bool v_market = true;
    bool v_system = true;
    bool v_reports = true;
    bool csv_use = true;
    QString csv_path;
    int32_t grupa_start_nr = 0;
    bool grupa_start = false;
    bool grupa_start_only = false;
    bool pop_mode = false;
    int32_t pop_sv = 1;
    bool pop_simple = false;

    // Reads every key from ini into the fields; the login time goes into usr when given. A
    // CSV path naming no file switches the CSV order file off.
    void GetData(const TCustomIniFile& ini, THBX_USR_SET* usr,
                 int32_t user_time_default = kUserTimeHD);
    // The program's settings file into the fields and HBX.USR.Cfg.
    void GetData(int32_t user_time_default = kUserTimeHD);
    // Whether PutData writes a key (section, key name as written); empty: every key.
    using TKeyFilter = std::function<bool(const QString& section, const QString& key)>;
    // Writes the fields the settings window edits, in the window's order, those of them the
    // filter lets through, and saves the file.
    void PutData(TCustomIniFile& ini, const TKeyFilter& writes = {}) const;
};

// The program's client settings, filled by the start-up.
extern TMES_Client_Setup MES_Client_Setup;
