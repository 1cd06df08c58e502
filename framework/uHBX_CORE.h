#pragma once
// The framework object every program runs on: the global HBX owns the framework's service
// objects and its Start fixes formats, finds the settings files and folders and creates the
// database objects.

#include "platform/inifile.h"
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

class THBX_Dialog;
class THBX_DBDB;
class THBX_DBTool;
class THBX_DIC;
class THBX_USR;
class THBX_LDICT;
class THBX_VCL;
class THBX_LANG_CORE;
class THBX_DEBUGER;
class THBX_EUREKA;
class THBX_FotoID;
class THTMLProcessor;

using TOnHelpExecute = std::function<void(int32_t topic)>;

struct TappVersionS {
    QByteArray AppName;
    QString splash_info;
    QString spalsh_info_c;
    int32_t nrVersion = 0;
    int32_t nrSubVersion = 0;
    int32_t nrCompile = 0;
    QString nr_db_table;
    QString nr_db_field;
    int32_t nr_db_read = 0;
    QString HtmlPColor;
    QString strona_produktu;
    QString strona_doc;
    QString strona_produktu_name;
    QString strona_doc_name;
};

// Program identity: name, version numbers and the texts built from them.
class TappVersion {
public:
    TappVersion();

    TappVersionS S;
    QString ProgramId;
    QString ProgramIDShort;
    QString ProgramIDhtml;
    QString ProgramIDhtml_full;
    QString ProgramVer;
    // The edition prefix and name are empty in every program of the suite.
    QString EditionPrefix;
    QString EditionName;

    void SetVer(const QByteArray& appName, int32_t nrV, int32_t nrSV, int32_t nrC);
    void SetAppEnv(const QByteArray& user_path, bool as_net);
};

struct THBX_ConfigSet {
    QByteArray path_user_folder;
    bool path_user_ini_controll = false;
    QString a_pass; // digest form; empty never matches
    bool use_console = false;
    QString serwer_ini_name;
    uint8_t help_mode = 0;
    QString help_pdf;
    TOnHelpExecute help_run_execute;
    QString FastHelpFileZQ;
};

struct THBX_ConfigAfter {
    bool network = false;
    QByteArray path_user_folder; // always ends with "/"
    QString path_exe;            // program folder with trailing "/"
    QString path_temp_directory;
    QString FileNameNoExt;
    bool console_active = false;
    std::unique_ptr<TIniFile> AppIniFile;
    std::unique_ptr<TIniFile> AppLIniFile;
    QString SerwerIniFileName;
    QString path_SerwerDataBase;
    QString SetIniFile;
    QString SetLIniFile;
    std::unique_ptr<TIniFile> SerwerIni;
    QString local_database_path;
    bool dbg_lock_splash = false;
    bool dbg_1stdatabase_test = false;
    std::unique_ptr<TIniFile> dbg_inifile;
};

// Framework configuration: program identity, settings given before Start, values Start works out.
class THBX_Config {
public:
    THBX_Config();
    ~THBX_Config();
    TappVersion V;
    THBX_ConfigSet S;
    THBX_ConfigAfter A;
};

// Where the program lives and what it is called. The program folder is the executable's folder
// unless --home DIR or VINTU_HOME names another; tests set it directly.
struct THBX_ProgramPlace {
    QString folder;   // with trailing "/"
    QString fileName; // program file name with extension (none on Linux)
};
const THBX_ProgramPlace& HBX_ProgramPlace();
// The folder of the running program file (the working folder when there is no application),
// whatever --home makes the program folder; without trailing "/".
QString HBX_RunningProgramFolder();
void HBX_SetProgramPlace(const QString& folder, const QString& fileName);

class THBXCore {
public:
    THBXCore();
    ~THBXCore();
    THBXCore(const THBXCore&) = delete;
    THBXCore& operator=(const THBXCore&) = delete;

    // Parts, created in this order: LANG, config_info, start_info, D, LD, DBTool, DB, DIC, CFG,
    // VCL, USR, DEBUG, EUREKA, FotoID, PH.
    THBX_LANG_CORE* LANG = nullptr;
    QStringList config_info;
    QStringList start_info;
    THBX_Dialog* D = nullptr;
    THBX_LDICT* LD = nullptr;
    THBX_DBTool* DBTool = nullptr;
    THBX_DBDB* DB = nullptr;
    THBX_DIC* DIC = nullptr;
    THBX_Config* CFG = nullptr;
    THBX_VCL* VCL = nullptr;
    THBX_USR* USR = nullptr;
    THBX_DEBUGER* DEBUG = nullptr;
    THBX_EUREKA* EUREKA = nullptr;
    THBX_FotoID* FotoID = nullptr;
    THTMLProcessor* PH = nullptr;

    uint32_t MessId = 0;

    // Formats, settings files, folders and (full) the database objects. Throws
    // THBX_StartError when a folder cannot be created.
    void Start(bool full);
    bool OneInstanceMutex(const QString& name);
    // After a refused OneInstanceMutex: tells on the error output why (another instance of
    // `program` runs, or no lock could be tried in the runtime folder) and gives the exit
    // code: 0 for the other instance, kExitRuntimeFolder when nothing could be tried.
    int OneInstanceRefused(const QString& program) const;
    static constexpr int kExitRuntimeFolder = 6;
    void OneInstanceMutexDestroy();
    void executeHelp(int32_t i);
    // Opens the user folder in the desktop's file manager.
    void Open_Path_User_Folder();
    void add_start_info(const QString& ev);
    // Replaces the dialog facade (windowed, headless or scripted); HBX keeps ownership of the
    // new one and hands back the one it replaced (none when dialog is none: nothing changes).
    std::unique_ptr<THBX_Dialog> InstallDialog(std::unique_ptr<THBX_Dialog> dialog);

    // The order in which the parts were created, for the start-up log and tests.
    QStringList creation_order;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A start-up failure the program reports and exits on (a folder that cannot be created).
class THBX_StartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The global framework object; created on first use, lives until the process ends.
THBXCore& HBXRef();
#define HBX (HBXRef())

QString slang(int nr);
QString slangf(const QString& text);
