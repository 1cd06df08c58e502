// Connecting the MES databases: the schema version test and its stop message, the location
// texts, the station's address and the maintenance database.

#include "mes_db_env.h"

#include "platform/inifile.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_DB.h"
#include "uMES_HBX.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <memory>

using namespace mesdb;

namespace {

// Puts row 1 of cfg_ver back as every test expects it.
void RestoreVersion() {
    // "update or insert" is needed because a test may have changed the row or deleted it; a plain
    // update would not bring a deleted row back.
    Exec(QStringLiteral("update or insert into cfg_ver (id, db_nr) values (1, ?) matching (id)"),
         {HBX_DB_NR});
}

// One start of a program against a database of a given version. The constructor flag is the second
// argument of ConnectAllDatabase and is independent of role, which is set separately and defaults
// to Client.
struct VersionCase {
    const char* name;
    int version; // -1: row 1 missing
    bool constructor;
    bool connects;
    const char* message; // part of the stop message; empty: none shown
    TMesProgramRole role = TMesProgramRole::Client;
};

// The numbers are chosen around the required version 14, which the expected texts also spell out,
// so a new HBX_DB_NR means changing this table too.
const VersionCase kVersionCases[] = {
    {"current_version_connects", 14, false, true, ""},
    {"older_version_stops_the_program", 13, false, false,
     "Program wymaga wersji bazy 14  wykryta wersja 13<br><br>niezgodność wersji bazy danych"},
    {"newer_version_stops_the_program", 15, false, false, "wykryta wersja 15"},
    {"missing_version_row_names_minus_one", -1, false, false, "wykryta wersja -1"},
    {"constructor_opens_an_older_version", 9, true, true, ""},
    {"constructor_opens_a_database_without_version", -1, true, true, ""},
    // The station says in one line how to bring an older database up to date.
    {"station_names_the_upgrade_for_an_older_version", 13, false, false,
     "Baza danych ma wersję 13, stacja wymaga wersji 14: zaktualizuj bazę poleceniem "
     "vintu_mkdb --upgrade --folder /",
     TMesProgramRole::Station},
    {"station_refuses_a_newer_version_as_before", 15, false, false, "wykryta wersja 15",
     TMesProgramRole::Station},
};

// Takes its parameter from TestWithParam and therefore cannot build on DbTest; it repeats the
// steps it needs. The tests change the version row, the program role and the connection, which are
// shared by the process, so TearDown restores all three.
class ProviderVersion : public ::testing::TestWithParam<VersionCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(PrepareDatabase()) << Env().error.toStdString();
        // Connects while the version row is still right; the test needs a working connection to
        // change that row.
        ASSERT_TRUE(Connect());
        Env().dialog->stops.clear();
    }
    void TearDown() override {
        // The order matters: the version row must be right before the reconnect, which reads it
        // again and would otherwise refuse. The messages are cleared last, so that none from the
        // test or the reconnect reaches the next one.
        QMES_HBX.SetProgramRole(TMesProgramRole::Constructor, false);
        RestoreVersion();
        MES_DB_Provider.ConnectAllDatabase(QString(), false);
        Env().dialog->stops.clear();
    }
};

TEST_P(ProviderVersion, OnlyTheConstructorOpensAnotherSchemaVersion) {
    const VersionCase& c = GetParam();
    // A negative version stands for a missing row, so the row is deleted rather than set to -1.
    if (c.version < 0)
        ASSERT_TRUE(Exec(QStringLiteral("delete from cfg_ver where id = 1")));
    else
        ASSERT_TRUE(Exec(QStringLiteral("update cfg_ver set db_nr = ? where id = 1"), {c.version}));
    QMES_HBX.SetProgramRole(c.role, false);
    EXPECT_EQ(MES_DB_Provider.ConnectAllDatabase(QString(), c.constructor), c.connects);
    // The number read is kept even when the connection is refused; without row 1 it is -1, which
    // is also the number the stop message shows.
    EXPECT_EQ(MES_DB_Provider.db_read_nr, c.version);
    const QStringList& stops = Env().dialog->stops;
    if (*c.message == 0) {
        EXPECT_TRUE(stops.isEmpty()) << stops.join("|").toStdString();
    } else {
        // An ASSERT, because the lines below read stops[0] and must not run on an empty list.
        ASSERT_EQ(stops.size(), 1);
        EXPECT_TRUE(stops[0].contains(U(c.message))) << stops[0].toStdString();
        if (QString(c.message).contains("vintu_mkdb")) {
            // One line, naming the databases' own folder.
            EXPECT_FALSE(stops[0].contains('\n'));
            // The table can only give the text up to "--folder /", since the temporary folder is
            // known at run time; the rest of the path is checked here.
            EXPECT_TRUE(stops[0].endsWith(Env().root + "db/")) << stops[0].toStdString();
        } else {
            // The other refusals end with this general advice. The comparison is exact, including
            // the space at the end.
            EXPECT_TRUE(stops[0].endsWith(U("lub sprawdź zgodność wersji prograamu ")));
        }
    }
}

// The case name becomes part of the test name, so it must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Versions, ProviderVersion, ::testing::ValuesIn(kVersionCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Tests of what ConnectAllDatabase and ConnectCMMS leave in MES_DB_Provider. They may replace the
// settings file and the program role, so TearDown drops both before the common clean-up.
class Provider : public DbTest {
protected:
    void TearDown() override {
        HBX.CFG->A.SerwerIni.reset();
        QMES_HBX.SetProgramRole(TMesProgramRole::Constructor, false);
        DbTest::TearDown();
    }
    // Replaces serwer.ini and the settings object that reads it. The file is truncated, so a
    // shorter text leaves no rest of the previous one, and closed before TIniFile is made, so the
    // text is on disk by then.
    void WriteServerIni(const QByteArray& text) {
        const QString name = Env().root + QStringLiteral("serwer.ini");
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        HBX.CFG->A.SerwerIni = std::make_unique<TIniFile>(name);
    }
};

// db_folder keeps the folder as configured, relative to the root, while db_path is the full path;
// the HTML text shows the short form in three colours.
TEST_F(Provider, LocationTextsNameTheServerTheFolderAndTheFile) {
    ASSERT_TRUE(MES_DB_Provider.ConnectAllDatabase(QString(), false));
    EXPECT_EQ(MES_DB_Provider.db_host, "localhost");
    EXPECT_EQ(MES_DB_Provider.db_folder, "db/");
    EXPECT_EQ(MES_DB_Provider.db_path, Env().root + "db/vintu_mes.fdb");
    EXPECT_EQ(MES_DB_Provider.db_pathHtml,
              "<FONT color=\"#FF0000\">localhost</FONT>:<FONT color=\"clblue\">db/</FONT>"
              "<FONT color=\"clmaroon\">vintu_mes.fdb</FONT> ");
    EXPECT_FALSE(MES_DB_Provider.dbinfo());
}

TEST_F(Provider, StationAddressComesFromTheSettingsOrIsTheDatabaseServer) {
    struct Case {
        const char* name;
        QByteArray ini;
        const char* host;
    } cases[] = {
        {"address set", "[station]\r\nadress=10.1.2.3\r\n", "10.1.2.3"},
        {"address empty", "[station]\r\nadress=\r\n", "localhost"},
        {"no section", "[sql]\r\nbaza=db/\r\n", "localhost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteServerIni(c.ini);
        // station_host is checked after a new connect for each settings text, as the connect is
        // what takes the address over. An empty value and a missing section both fall back to the
        // database server.
        ASSERT_TRUE(MES_DB_Provider.ConnectAllDatabase(QString(), false));
        EXPECT_EQ(MES_DB_Provider.station_host, c.host);
    }
}

TEST_F(Provider, ClientsReconnectByThemselvesTheStationThroughItsWriter) {
    struct Case {
        const char* name;
        TMesProgramRole role;
        bool reconnect;
    } cases[] = {{"station", TMesProgramRole::Station, false},
                 {"client", TMesProgramRole::Client, true},
                 {"constructor", TMesProgramRole::Constructor, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMES_HBX.SetProgramRole(c.role, false);
        // Starts from false, so that true for the client and the constructor can only come from
        // the connect.
        HBX.DB->autoReconect = false;
        ASSERT_TRUE(MES_DB_Provider.ConnectAllDatabase(QString(), false));
        EXPECT_EQ(HBX.DB->autoReconect, c.reconnect);
    }
}

TEST_F(Provider, MaintenanceDatabaseByEditionAndLink) {
    const QString folder = Env().root + QStringLiteral("cmms/");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Two empty databases are enough, since only the connection is tested. The folder lives as
    // long as the process, so files made by an earlier run of this test are kept.
    for (const char* file : {"cmms_db.fdb", "CMMS_KELDA.FDB"}) {
        if (!QFile::exists(folder + file)) {
            TFIBError error;
            ASSERT_TRUE(FIB_CreateDatabase(folder + file, "SYSDBA", QString(), &error))
                << error.text.toStdString();
        }
    }
    struct Case {
        const char* name;
        bool use;
        bool kelda;
        QString path;
        bool ok;
        const char* file; // expected at the end of db_cmms_path; empty: not filled
    } cases[] = {
        {"link off needs no database", false, false, Env().root + "nowhere/", true, ""},
        {"standard edition", true, false, folder, true, "cmms/cmms_db.fdb"},
        {"kelda edition", true, true, folder, true, "cmms/CMMS_KELDA.FDB"},
        {"unreachable database", true, false, Env().root + "nowhere/", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env().dialog->stops.clear();
        // The provider is shared by the cases, so a path from an earlier case could pass for a
        // result of this one. The last case follows two that fill the path and expects it empty.
        MES_DB_Provider.db_cmms_path.clear();
        MES_DB_Provider.db_cmms_pathHtml.clear();
        masterCFG.cmms_use = c.use;
        masterCFG.cmms_kelda = c.kelda;
        masterCFG.cmms_path = c.path;
        EXPECT_EQ(MES_DB_Provider.ConnectCMMS(), c.ok);
        // The MES connections stay UTF8 whatever the maintenance database uses.
        EXPECT_TRUE(HBX.DB->use_utf8);
        // The three objects must exist in each case, even with the link off or the database out of
        // reach.
        ASSERT_NE(MES_DB_Provider.CMMSDataBase, nullptr);
        ASSERT_NE(MES_DB_Provider.CMMSIBQ, nullptr);
        ASSERT_NE(MES_DB_Provider.CMMSDS, nullptr);
        // Checked for cases that do not connect as well: the character set follows the edition
        // alone, WIN1250 for the standard one and UTF8 for the other.
        EXPECT_EQ(MES_DB_Provider.CMMSDataBase->Param("lc_ctype"), c.kelda ? "UTF8" : "WIN1250");
        if (*c.file) {
            EXPECT_TRUE(MES_DB_Provider.CMMSDataBase->Connected());
            EXPECT_TRUE(MES_DB_Provider.CMMSDataBase->AutoReconnect);
            EXPECT_TRUE(MES_DB_Provider.db_cmms_path.endsWith(c.file));
            // Drops the five characters of "cmms/", so "cmms/cmms_db.fdb" becomes "cmms_db.fdb".
            const QString file = QString(c.file).mid(5);
            // Unlike the MES text, this one shows the folder in full, just as cmms_path gives it.
            EXPECT_EQ(MES_DB_Provider.db_cmms_pathHtml,
                      "<FONT color=\"#FF0000\">localhost</FONT>:<FONT color=\"clblue\">" + folder +
                          "</FONT><FONT color=\"clmaroon\">" + file + "</FONT> ");
        } else {
            EXPECT_TRUE(MES_DB_Provider.db_cmms_path.isEmpty());
        }
        if (c.ok) {
            EXPECT_TRUE(Env().dialog->stops.isEmpty());
        } else {
            ASSERT_EQ(Env().dialog->stops.size(), 1);
            EXPECT_TRUE(Env().dialog->stops[0].contains("cmms_db.fdb"));
        }
    }
}

} // namespace
