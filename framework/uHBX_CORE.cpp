#include "uHBX_CORE.h"

#include "platform/clock.h"
#include "platform/private_files.h"
#include "platform/single_instance.h"
#include "platform/tdatetime.h"
#include "thbx_debuger.h"
#include "thbx_dic.h"
#include "thbx_eureka.h"
#include "thbx_fotoid.h"
#include "thbx_ldict.h"
#include "thbx_usr.h"
#include "thbx_vcl.h"
#include "thtmlprocessor.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"
#include "uHBX_RES.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QProcess>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------
// Program place

namespace {

THBX_ProgramPlace& programPlace() {
    static THBX_ProgramPlace place;
    return place;
}

QString withSlash(QString s) {
    if (!s.isEmpty() && !s.endsWith(QLatin1Char('/')) && !s.endsWith(QLatin1Char('\\')))
        s += QLatin1Char('/');
    return s;
}

// Creates the folder with every missing parent; throws with the folder's name on failure.
void forceFolder(const QString& folder) {
    QDir dir;
    if (!dir.mkpath(folder) || !QFileInfo(folder).isDir())
        throw THBX_StartError("cannot create folder " + folder.toStdString());
}

} // namespace

QString HBX_RunningProgramFolder() {
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                        : QDir::currentPath();
}

const THBX_ProgramPlace& HBX_ProgramPlace() {
    THBX_ProgramPlace& p = programPlace();
    if (p.folder.isEmpty()) {
        p.folder = withSlash(HBX_RunningProgramFolder());
        p.fileName = QCoreApplication::instance()
                         ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                         : QStringLiteral("program");
    }
    return p;
}

void HBX_SetProgramPlace(const QString& folder, const QString& fileName) {
    programPlace().folder = withSlash(QDir::cleanPath(QDir(folder).absolutePath()));
    programPlace().fileName = fileName;
}

// ---------------------------------------------------------------------------------------------
// TappVersion

TappVersion::TappVersion() {
    S.splash_info = QStringLiteral("Vintu OEE MES");
    S.spalsh_info_c = QStringLiteral("All rights reserved.");
}

void TappVersion::SetVer(const QByteArray& appName, int32_t nrV, int32_t nrSV, int32_t nrC) {
    S.AppName = appName;
    S.nrVersion = nrV;
    S.nrSubVersion = nrSV;
    S.nrCompile = nrC;
}

void TappVersion::SetAppEnv(const QByteArray& user_path, bool as_net) {
    HBX.CFG->S.path_user_folder = user_path;
    HBX.CFG->A.network = as_net;
    const QString v = QString::number(S.nrVersion);
    const QString sv = QString::number(S.nrSubVersion);
    const QString c = QString::number(S.nrCompile);
    const QString q = QStringLiteral("\"");
    ProgramId = EditionPrefix + QLatin1Char(' ') + v + QLatin1Char('.') + sv + QLatin1Char('.') + c;
    ProgramIDShort = v + QLatin1Char('.') + sv + QLatin1Char('.') + c;
    ProgramIDhtml = QStringLiteral("<b><font color=") + q + S.HtmlPColor + q +
                    QStringLiteral(" >") + EditionPrefix + QStringLiteral("</font> ") + v +
                    QLatin1Char('.') + sv + QStringLiteral(".</b>") + c;
    ProgramIDhtml_full = ProgramIDhtml + QStringLiteral("   <font size=") + q +
                         QStringLiteral("8") + q + QStringLiteral(">") + EditionName +
                         QStringLiteral("</font>");
    ProgramVer = EditionName;
}

THBX_Config::THBX_Config() = default;
THBX_Config::~THBX_Config() = default;

// ---------------------------------------------------------------------------------------------
// THBXCore

struct THBXCore::Impl {
    plat::TSingleInstance instance;
    std::unique_ptr<THBX_LANG_CORE> lang;
    std::unique_ptr<THBX_Dialog> dialog;
    std::unique_ptr<THBX_LDICT> ld;
    std::unique_ptr<THBX_DBTool> dbtool;
    std::unique_ptr<THBX_DBDB> db;
    std::unique_ptr<THBX_DIC> dic;
    std::unique_ptr<THBX_Config> cfg;
    std::unique_ptr<THBX_VCL> vcl;
    std::unique_ptr<THBX_USR> usr;
    std::unique_ptr<THBX_DEBUGER> debug;
    std::unique_ptr<THBX_EUREKA> eureka;
    std::unique_ptr<THBX_FotoID> foto;
    std::unique_ptr<THTMLProcessor> ph;
};

THBXCore::THBXCore() : d(std::make_unique<Impl>()) {
    // The order is binding: later parts may read earlier ones while they are built.
    d->lang = std::make_unique<THBX_LANG_CORE>();
    LANG = d->lang.get();
    creation_order << QStringLiteral("LANG");
    config_info.clear();
    creation_order << QStringLiteral("config_info");
    start_info.clear();
    creation_order << QStringLiteral("start_info");
    d->dialog = std::make_unique<THBX_Dialog>();
    D = d->dialog.get();
    creation_order << QStringLiteral("D");
    d->ld = std::make_unique<THBX_LDICT>();
    LD = d->ld.get();
    creation_order << QStringLiteral("LD");
    d->dbtool = std::make_unique<THBX_DBTool>();
    DBTool = d->dbtool.get();
    creation_order << QStringLiteral("DBTool");
    d->db = std::make_unique<THBX_DBDB>();
    DB = d->db.get();
    creation_order << QStringLiteral("DB");
    d->dic = std::make_unique<THBX_DIC>();
    DIC = d->dic.get();
    creation_order << QStringLiteral("DIC");
    d->cfg = std::make_unique<THBX_Config>();
    CFG = d->cfg.get();
    creation_order << QStringLiteral("CFG");
    d->vcl = std::make_unique<THBX_VCL>();
    VCL = d->vcl.get();
    creation_order << QStringLiteral("VCL");
    d->usr = std::make_unique<THBX_USR>();
    USR = d->usr.get();
    creation_order << QStringLiteral("USR");
    d->debug = std::make_unique<THBX_DEBUGER>();
    DEBUG = d->debug.get();
    creation_order << QStringLiteral("DEBUG");
    d->eureka = std::make_unique<THBX_EUREKA>();
    EUREKA = d->eureka.get();
    creation_order << QStringLiteral("EUREKA");
    d->foto = std::make_unique<THBX_FotoID>();
    FotoID = d->foto.get();
    creation_order << QStringLiteral("FotoID");
    d->ph = std::make_unique<THTMLProcessor>();
    PH = d->ph.get();
    creation_order << QStringLiteral("PH");
}

THBXCore::~THBXCore() {
    if (DEBUG)
        DEBUG->Stop();
}

void HBX_InstallDialog(std::unique_ptr<THBX_Dialog> dialog) {
    HBX.InstallDialog(std::move(dialog));
}

void THBXCore::Open_Path_User_Folder() {
    QProcess::startDetached(QStringLiteral("xdg-open"),
                            {QString::fromUtf8(CFG->A.path_user_folder)});
}

std::unique_ptr<THBX_Dialog> THBXCore::InstallDialog(std::unique_ptr<THBX_Dialog> dialog) {
    if (!dialog)
        return nullptr;
    D = dialog.get();
    std::swap(d->dialog, dialog);
    return dialog;
}

void THBXCore::add_start_info(const QString& ev) {
    int h = 0, n = 0, s = 0, ms = 0;
    plat::DecodeTime(plat::Clock().Now(), h, n, s, ms);
    start_info << QString::asprintf("%02d:%02d:%02d", h, n, s) + QLatin1Char(' ') + ev;
}

void THBXCore::Start(bool full) {
    THBX_ConfigSet& S = CFG->S;
    THBX_ConfigAfter& A = CFG->A;
    const THBX_ProgramPlace& place = HBX_ProgramPlace();

    // Fixed number and date formats for the whole process, whatever the machine's locale:
    // "." as decimal separator, ISO dates, 24-hour times.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, "C");
    if (QCoreApplication::instance())
        QCoreApplication::setApplicationName(QString::fromUtf8(CFG->V.S.AppName));

    // The configuration info list starts with the program and its version.
    config_info.clear();
    config_info << QStringLiteral("application: ") + QString::fromUtf8(CFG->V.S.AppName);
    config_info << QStringLiteral("version: ") + CFG->V.ProgramId;

    // Server settings file beside the program; a missing file reads as empty.
    if (S.serwer_ini_name.isEmpty())
        S.serwer_ini_name = QStringLiteral("serwer.ini");
    A.SerwerIniFileName = place.folder + S.serwer_ini_name;
    // It may hold the mail password: a file made here is the owner's alone.
    A.SerwerIni = std::make_unique<TIniFile>(A.SerwerIniFileName, TIniAccess::OwnerOnly);
    A.path_SerwerDataBase =
        A.SerwerIni->ReadString(QStringLiteral("sql"), QStringLiteral("baza"), QString());

    // The program's own folder and file name.
    A.path_exe = place.folder;
    A.FileNameNoExt = QFileInfo(place.fileName).completeBaseName();
    SetProgramFolder(place.folder);

    // The user folder: beside the program, or in the user's or the common application data.
    const QString mode =
        A.SerwerIni->ReadString(QStringLiteral("local"), QStringLiteral("path"), QString());
    S.path_user_ini_controll = !mode.isEmpty();
    const QString sub = QString::fromUtf8(S.path_user_folder);
    QString user;
    const QString up = mode.toUpper();
    // An application-data folder that cannot be had must not turn into a path relative to
    // wherever the program happens to run.
    auto below = [&](const QString& base) {
        if (base.isEmpty())
            throw THBX_StartError("no application-data folder for the user folder " +
                                  sub.toStdString());
        return base + sub;
    };
    if (up == QLatin1String("APPLICATION"))
        user = place.folder;
    else if (up == QLatin1String("USER"))
        user = below(folderDaneAplikacjiUser());
    else if (!mode.isEmpty() || !sub.isEmpty())
        user = below(folderDaneAplikacji());
    else
        user = place.folder;
    user = withSlash(user);
    forceFolder(user);
    A.path_user_folder = user.toUtf8();

    // The local databases live in the user folder.
    A.local_database_path = user + QStringLiteral("bazy/");
    config_info << QString();
    config_info << QStringLiteral("serwerini: ") + A.SerwerIniFileName;
    config_info << QStringLiteral("serwer: ") + A.path_SerwerDataBase;
    config_info << QStringLiteral("path_user: ") + user;
    config_info << QStringLiteral("local_database_path: ") + A.local_database_path;

    // Per-program settings files.
    A.SetIniFile = user + A.FileNameNoExt + QStringLiteral("Sets.ini");
    A.SetLIniFile = user + A.FileNameNoExt + QStringLiteral("SetsLSets.ini");
    // Per-account files (the stored auto-login password among their keys).
    A.AppIniFile = std::make_unique<TIniFile>(A.SetIniFile, TIniAccess::OwnerOnly);
    A.AppLIniFile = std::make_unique<TIniFile>(A.SetLIniFile, TIniAccess::OwnerOnly);
    config_info << QStringLiteral("set_ini: ") + A.SetIniFile;

    // The developer file.
    const QString dbg = place.folder + QStringLiteral("_hbx.ini");
    if (QFileInfo::exists(dbg)) {
        A.dbg_inifile = std::make_unique<TIniFile>(dbg);
        A.dbg_lock_splash =
            A.dbg_inifile->ReadBool(QStringLiteral("set"), QStringLiteral("lock_splash"), false);
        A.dbg_1stdatabase_test = A.dbg_inifile->ReadBool(QStringLiteral("set"),
                                                         QStringLiteral("lock_emb_server"), false);
    } else {
        A.dbg_lock_splash = false;
        A.dbg_1stdatabase_test = false;
    }

    // Temporary folder, one level below the system's and this user's own: under a fixed
    // shared name another user could plant files or links first. When the name is taken by
    // someone else, a fresh private folder stands in. Left uncreated when the system's
    // temporary folder is missing.
    const QString sysTemp = withSlash(QDir::tempPath());
    A.path_temp_directory = sysTemp + QStringLiteral("palvex_temporary_%1/").arg(::geteuid());
    if (QFileInfo(sysTemp).isDir()) {
        QString refused;
        if (!plat::EnsurePrivateFolder(A.path_temp_directory, false, &refused)) {
            QByteArray pattern = QFile::encodeName(
                sysTemp + QStringLiteral("palvex_temporary_%1_XXXXXX").arg(::geteuid()));
            if (const char* made = ::mkdtemp(pattern.data()))
                A.path_temp_directory = QFile::decodeName(made) + QLatin1Char('/');
            config_info << QStringLiteral("temp refused: ") + refused;
        }
    }
    config_info << QStringLiteral("temp: ") + A.path_temp_directory;

    // The debug console, when the settings ask for it.
    A.console_active = S.use_console;
    if (A.console_active)
        DEBUG->Init();

    // Database objects; connecting is the program's next step.
    if (full) {
        D->RegisterDialogForComponents();
        QString error;
        if (!HBX_PrepareFirebirdRoot(place.folder, &error))
            throw THBX_StartError("cannot prepare the database engine: " + error.toStdString());
        DB->CreateBaseDataBase();
    }
}

bool THBXCore::OneInstanceMutex(const QString& name) {
    // Nothing on this platform listens for the notice the second instance would broadcast,
    // so it ends quietly; the caller stops the program when this answers false.
    return d->instance.Acquire(name);
}

int THBXCore::OneInstanceRefused(const QString& program) const {
    if (d->instance.HeldElsewhere()) {
        std::fprintf(stderr, "the %s already runs\n", qPrintable(program));
        return 0;
    }
    // An unsafe or missing runtime folder is no sign of a second instance: say which folder.
    std::fprintf(stderr, "%s\n", qPrintable(d->instance.FolderRefusal(program)));
    return kExitRuntimeFolder;
}

void THBXCore::OneInstanceMutexDestroy() {
    d->instance.Release();
}

void THBXCore::executeHelp(int32_t i) {
    const THBX_ConfigSet& S = CFG->S;
    switch (S.help_mode) {
    case 1:
        QProcess::startDetached(QStringLiteral("xdg-open"), {CFG->A.path_exe + S.help_pdf});
        break;
    case 2:
        if (D)
            D->HHelp.Go(i);
        break;
    case 3:
        if (S.help_run_execute)
            S.help_run_execute(i);
        break;
    default:
        break;
    }
}

THBXCore& HBXRef() {
    static THBXCore core;
    return core;
}

QString slang(int nr) {
    return HBX.LANG->fraza(nr);
}
QString slangf(const QString& text) {
    return HBX.LANG->frazaL(text);
}
