// The framework object: creation order, identity texts, the folders and files Start finds.

#include "platform/single_instance.h"
#include "uHBX_CORE.h"
#include "uHBX_RES.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates the file or replaces its content, and closes it on return. A failed ASSERT here leaves
// only this helper, not the calling test, which goes on without the file.
void writeFile(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Compares the whole recorded sequence, so a part that is added, removed or moved in the framework
// has to be changed here at the same place.
TEST(FrameworkObject, PartsAreCreatedInTheirOrder) {
    const QStringList expected = {"LANG",   "config_info", "start_info", "D",      "LD",
                                  "DBTool", "DB",          "DIC",        "CFG",    "VCL",
                                  "USR",    "DEBUG",       "EUREKA",     "FotoID", "PH"};
    EXPECT_EQ(HBX.creation_order, expected);
    EXPECT_NE(HBX.D, nullptr);
    EXPECT_NE(HBX.CFG, nullptr);
}

TEST(FrameworkObject, IdentityTexts) {
    TappVersion& v = HBX.CFG->V;
    v.SetVer("Vintu OEE MES", 10, 40, 1);
    v.S.HtmlPColor = QStringLiteral("#0000FF");
    v.SetAppEnv(QByteArray(), true);
    // The long form keeps a leading space and the short form has none. In the HTML form the bold
    // part ends after "10.40.", so the last number stands outside it.
    EXPECT_EQ(v.ProgramId, QStringLiteral(" 10.40.1"));
    EXPECT_EQ(v.ProgramIDShort, QStringLiteral("10.40.1"));
    EXPECT_EQ(v.ProgramIDhtml, QStringLiteral("<b><font color=\"#0000FF\" ></font> 10.40.</b>1"));
    EXPECT_EQ(v.ProgramIDhtml_full,
              v.ProgramIDhtml + QStringLiteral("   <font size=\"8\"></font>"));
    EXPECT_TRUE(v.ProgramIDhtml.endsWith(QStringLiteral("10.40.</b>1")));
    EXPECT_TRUE(HBX.CFG->A.network);
}

struct UserFolderCase {
    const char* name;
    const char* mode;    // serwer.ini [local] path; nullptr: no file at all
    const char* subPath; // the identity's user sub-folder
    const char* expect;  // "program", "data:<sub>", "user:<sub>"
};

class UserFolder : public ::testing::TestWithParam<UserFolderCase> {};

TEST_P(UserFolder, ModeSelectsTheFolder) {
    const UserFolderCase& c = GetParam();
    QTemporaryDir prog, data, xdg;
    ASSERT_TRUE(prog.isValid() && data.isValid() && xdg.isValid());
    // Both roots are pointed at temporary folders so that Start does not create anything in the
    // real ones. Test mode is switched off below because it would make QStandardPaths ignore
    // XDG_DATA_HOME.
    qputenv("VINTU_DATA_ROOT", data.path().toUtf8());
    qputenv("XDG_DATA_HOME", xdg.path().toUtf8());
    QStandardPaths::setTestModeEnabled(false);
    // A null mode leaves out the file, while an empty string writes a file with an empty path
    // value. The two are separate cases.
    if (c.mode)
        writeFile(prog.filePath("serwer.ini"), QByteArray("[local]\r\npath=") + c.mode + "\r\n");
    HBX_SetProgramPlace(prog.path(), QStringLiteral("Vintu_OEE_MES_Stacja"));
    // HBX lives as long as the process, so settings left by an earlier test are replaced before
    // Start reads them.
    HBX.CFG->S = THBX_ConfigSet();
    HBX.CFG->S.path_user_folder = c.subPath;
    HBX.Start(false);

    const QString expect = QString::fromLatin1(c.expect);
    // Turns the short form of the expectation into a full path. Both "data:" and "user:" are 5
    // characters long, so mid(5) leaves the sub-folder: "data:sub/" becomes the data root followed
    // by "/sub/".
    QString folder;
    if (expect == QLatin1String("program"))
        folder = prog.path() + "/";
    else if (expect.startsWith("data:"))
        folder = data.path() + "/" + expect.mid(5);
    else
        folder = folderDaneAplikacjiUser() + expect.mid(5);
    EXPECT_EQ(QString::fromUtf8(HBX.CFG->A.path_user_folder), folder);
    EXPECT_TRUE(QDir(folder).exists());
    // True for any non-empty value in the file, even one that is not a known mode. A missing file
    // and an empty value both give false.
    EXPECT_EQ(HBX.CFG->S.path_user_ini_controll, c.mode != nullptr && *c.mode != 0);
    EXPECT_EQ(HBX.CFG->A.local_database_path, folder + "bazy/");
    EXPECT_EQ(HBX.CFG->A.SetIniFile, folder + "Vintu_OEE_MES_StacjaSets.ini");
    EXPECT_EQ(HBX.CFG->A.SetLIniFile, folder + "Vintu_OEE_MES_StacjaSetsLSets.ini");
    EXPECT_EQ(HBX.CFG->A.path_exe, prog.path() + "/");
    EXPECT_EQ(HBX.CFG->A.FileNameNoExt, QStringLiteral("Vintu_OEE_MES_Stacja"));
    qunsetenv("VINTU_DATA_ROOT");
    qunsetenv("XDG_DATA_HOME");
}

// Without a file and a sub-folder the program's folder is used. The mode is matched in any letter
// case. An unknown value such as "C:\\x" is not taken as a path and ends in the data folder, just
// like an empty value.
INSTANTIATE_TEST_SUITE_P(
    Modes, UserFolder,
    ::testing::Values(UserFolderCase{"NoFileNoSub", nullptr, "", "program"},
                      UserFolderCase{"EmptyModeWithSub", "", "vintu_client/", "data:vintu_client/"},
                      UserFolderCase{"Application", "Application", "vintu_client/", "program"},
                      UserFolderCase{"UserAnyCase", "uSeR", "vintu_client/", "user:vintu_client/"},
                      UserFolderCase{"OtherValueIsNotAPath", "C:\\x", "sub/", "data:sub/"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(FrameworkStart, ReadsServerSettingsAndDeveloperFile) {
    QTemporaryDir prog;
    writeFile(prog.filePath("serwer.ini"), "[sql]\nbaza=dbhost:/srv/vintu/\n");
    // Sets one developer switch. The other switch checked below must stay false, since the file
    // does not mention it.
    writeFile(prog.filePath("_hbx.ini"), "[set]\nlock_splash=1\n");
    HBX_SetProgramPlace(prog.path(), QStringLiteral("Vintu_OEE_MES_Client"));
    HBX.CFG->S = THBX_ConfigSet();
    HBX.Start(false);
    EXPECT_EQ(HBX.CFG->A.path_SerwerDataBase, QStringLiteral("dbhost:/srv/vintu/"));
    EXPECT_EQ(HBX.CFG->A.SerwerIniFileName, prog.path() + "/serwer.ini");
    EXPECT_TRUE(HBX.CFG->A.dbg_lock_splash);
    EXPECT_FALSE(HBX.CFG->A.dbg_1stdatabase_test);
    EXPECT_TRUE(HBX.config_info.contains("serwer: dbhost:/srv/vintu/"));
    EXPECT_TRUE(HBX.config_info.contains("set_ini: " + HBX.CFG->A.SetIniFile));
}

TEST(FrameworkStart, FilesWithSecretsAreMadePrivate) {
    QTemporaryDir prog;
    // With this mask a newly created file would normally be readable by everybody (0644). The 0600
    // expected below therefore has to come from the framework. The old mask is put back before the
    // checks.
    const mode_t old = ::umask(022);
    HBX_SetProgramPlace(prog.path(), QStringLiteral("Vintu_OEE_MES_Client"));
    HBX.CFG->S = THBX_ConfigSet();
    HBX.Start(false);
    // Both files are written after Start, so the check covers their permissions after a change to
    // the content as well as after creation.
    HBX.CFG->A.SerwerIni->WriteString(QStringLiteral("mail"), QStringLiteral("pass"),
                                      QStringLiteral("x"));
    HBX.CFG->A.AppIniFile->WriteBool(QStringLiteral("spec_sys_set"), QStringLiteral("dxskf"), true);
    ::umask(old);
    for (const QString& f : {HBX.CFG->A.SerwerIniFileName, HBX.CFG->A.SetIniFile}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &st), 0) << f.toStdString();
        EXPECT_EQ(st.st_mode & 0777, 0600u) << f.toStdString();
    }
}

// The temporary folder is this user's own, even when another user made its name first.
struct TempCase {
    const char* name;
    mode_t planted; // mode of a folder made under the name before the start; 0: none
    bool ownName;   // the per-user name is used (else a fresh private folder)
};

class FrameworkTemp : public ::testing::TestWithParam<TempCase> {};

TEST_P(FrameworkTemp, PrivateFolder) {
    const TempCase& c = GetParam();
    QTemporaryDir prog, tmp;
    // The expected name carries the effective user id and ends with a slash. A planted folder gets
    // its mode by a separate chmod, because the mode given at creation would depend on the umask.
    const QString own = tmp.path() + QStringLiteral("/palvex_temporary_%1/").arg(::geteuid());
    if (c.planted) {
        ASSERT_TRUE(QDir().mkdir(own));
        ::chmod(QFile::encodeName(own).constData(), c.planted);
    }
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    HBX_SetProgramPlace(prog.path(), QStringLiteral("Vintu_OEE_MES_Client"));
    HBX.CFG->S = THBX_ConfigSet();
    HBX.Start(false);
    qunsetenv("TMPDIR");
    const QString got = HBX.CFG->A.path_temp_directory;
    // Compares two truths: the per-user name must be used when ownName is true and must not be
    // used when it is false.
    EXPECT_EQ(got == own, c.ownName) << got.toStdString();
    // Dropping the final slash lets a fresh folder pass too, provided its name starts with the
    // per-user name and continues with something else.
    EXPECT_TRUE(got.startsWith(own.chopped(1))) << got.toStdString();
    EXPECT_TRUE(got.endsWith(QLatin1Char('/')));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(got).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(HBX.config_info.contains("temp: " + got));
}

// A folder with mode 0700 is kept and used again. One with mode 0777 could be changed by other
// users, so a different folder is expected, and that one must be 0700 too.
INSTANTIATE_TEST_SUITE_P(Start, FrameworkTemp,
                         ::testing::Values(TempCase{"Fresh", 0, true},
                                           TempCase{"OwnKept", 0700, true},
                                           TempCase{"OpenToOthersAvoided", 0777, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(FrameworkStart, UncreatableUserFolderIsAClearError) {
    QTemporaryDir prog, data;
    // A plain file where the user folder's parent should be: mkpath cannot succeed.
    writeFile(data.filePath("blocked"), "x");
    qputenv("VINTU_DATA_ROOT", data.filePath("blocked").toUtf8());
    HBX_SetProgramPlace(prog.path(), QStringLiteral("Vintu_OEE_MES_Client"));
    HBX.CFG->S = THBX_ConfigSet();
    // The sub-folder makes Start choose the data root instead of the program's folder. Without it
    // the blocked path would not be touched and nothing would be thrown.
    HBX.CFG->S.path_user_folder = "vintu_client/";
    EXPECT_THROW(HBX.Start(false), THBX_StartError);
    qunsetenv("VINTU_DATA_ROOT");
}

TEST(FrameworkObject, StartInfoLinesCarryTheTime) {
    HBX.start_info.clear();
    HBX.add_start_info(QStringLiteral("connect"));
    ASSERT_EQ(HBX.start_info.size(), 1);
    EXPECT_TRUE(HBX.start_info[0].endsWith(QStringLiteral(" connect")));
    // Eight characters for the time, one space and the seven letters of "connect".
    EXPECT_EQ(HBX.start_info[0].size(), 8 + 1 + 7);
}

TEST(FrameworkObject, SingleInstanceGuard) {
    QTemporaryDir rt;
    qputenv("VINTU_RUNTIME_DIR", rt.path().toUtf8());
    EXPECT_TRUE(HBX.OneInstanceMutex(QStringLiteral("vintu_client_test")));
    // A second guard object in the same process stands in for a second program. It is refused
    // while HBX holds the name and succeeds after OneInstanceMutexDestroy, so the name is really
    // released.
    plat::TSingleInstance other;
    EXPECT_FALSE(other.Acquire(QStringLiteral("vintu_client_test")));
    HBX.OneInstanceMutexDestroy();
    EXPECT_TRUE(other.Acquire(QStringLiteral("vintu_client_test")));
    qunsetenv("VINTU_RUNTIME_DIR");
}
