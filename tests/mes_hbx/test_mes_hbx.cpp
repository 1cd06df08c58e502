// The MES start-up: what hbx_init registers in the framework (phrase lists, dictionaries,
// profiles, permissions, flags, identity), permission checks by prefix after it, and the
// adaptation of phrases and model texts after a configuration load.

#include "mes_phrases.h"
#include "mes_state.h"
#include "test_print.h"
#include "thbx_dic.h"
#include "thbx_ldict.h"
#include "thbx_usr.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"
#include "uMES_BASE.h"
#include "uMES_DB.h"
#include "uMES_HBX.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

// From the shared test helpers (their header's file helpers clash with this program's own).
QTemporaryDir& ProcessTempDir();

namespace {

// Polish letters in the literals are UTF-8 and are decoded explicitly, so the comparisons do not
// depend on a default encoding.
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// The file is closed when f goes out of scope, so the text is on disk before the caller lets the
// program read it. A failed ASSERT leaves just this helper: the failure is recorded, but the
// caller goes on.
void WriteFile(const QString& name, const QByteArray& text) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    f.write(text);
}

// Qt allows one application object per process, so the first call makes it and later calls return
// the same one. Qt keeps references to argc and argv, which is why they are static too.
QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "test_mes_hbx";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's clean-up must not run after the static objects it needs.
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

// A program folder with a server settings file; the start-up runs in it.
class MesStartUp : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(data_.isValid());
        // On Linux Qt takes the place for user data from this variable. Pointing it at a temporary
        // folder before the start-up keeps the folders made there out of the real home directory.
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        folder_ = home_.path() + QLatin1Char('/');
        HBX_SetProgramPlace(folder_, QStringLiteral("Vintu_OEE_MES_Stacja"));
        WriteFile(folder_ + "serwer.ini", "[sql]\r\nbaza=db/\r\n");
        nlang.Init(folder_);
        // The user object is global, so a user left logged in by an earlier test would carry
        // permissions into this one.
        HBX.USR->wyloguj();
    }
    void TearDown() override {
        HBX.USR->wyloguj();
        // The setting lives in a global object, so it is emptied here. Otherwise the digest from
        // one test would still be in place when the next one begins.
        HBX.CFG->S.a_pass.clear();
        MES_ResetGlobals();
    }
    // The number goes before the role in hbx_init, the reverse of the order here. An exception is
    // recorded as a failure and ends this helper alone, not the test that called it.
    void Start(TMesProgramRole role, int32_t cnr = 1, bool hd = false) {
        ASSERT_NO_THROW(QMES_HBX.hbx_init(cnr, role, hd));
    }
    // Both folders belong to the fixture object, which is built anew for each test and removes
    // them when it is destroyed.
    QTemporaryDir home_;
    QTemporaryDir data_;
    QString folder_;
};

// ---------------------------------------------------------------------------------------------
// Registrations

TEST_F(MesStartUp, PhraseListsHoldTheirEntriesInOrder) {
    Start(TMesProgramRole::Station);
    struct Case {
        int list;
        std::vector<const char*> entries;
    };
    // Whole lists are compared, so order, wording and length are covered together. Lists 5 and 12
    // are expected empty, which also catches entries that were registered under a wrong number.
    const Case cases[] = {
        {1, {"Użytkownik", "Status", "Andon", "Zlecenie", "44444444", "55555555"}},
        {2,
         {"Produkcja / maszyna", "Awarie / postoje", "logistyka", "jakość", "Produkt / Technologia",
          "Bezpieczeństwo", "Pracownicy", "Inne"}},
        {3, {"Sprawne", "Ograniczone", "Niedostępne", "Zlikwidowane"}},
        {4, {"Widoczny", "Ukryty", "Archiwalny"}},
        {5, {}},
        {6,
         {"------", "Status", "Zlecenie", "Operator", "OEE najlepsze", "OEE najgorsze",
          "numer SV"}},
        {7,
         {"WSZYSTKIE", "pomiń z postojem planowanym", "pomiń pracujące", "tylko pracujące",
          "tylko w stanie awarii", "tylko przezbrajane/ustawiane"}},
        {8,
         {"------", "OEE najlepsze", "OEE najgorsze", "Braki malejąco", "czas awarii malejąco",
          "Efektywny czas pracy malejąco", "Czas nieoznaczony malejąco"}},
        {9, {"rozpoczęte", "zakończone", "zawieszone"}},
        {10,
         {"------", "OEE malejąco", "OEE ", "Braki malejąco", "Braki malejąco [%]",
          "czas awarii malejąco", "Efektywny czas pracy malejąco", "Czas nieoznaczony malejąco",
          "Materiał malejąco", "kWh malejąco"}},
        {11, {"------", "czas awarii malejąco", "Ilość awarii malejąco", "OEE malejąco", "OEE "}},
        {12, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        QStringList want;
        for (const char* e : c.entries)
            want << U(e);
        EXPECT_EQ(HBX.LD->LD[size_t(c.list)].S, want);
    }
}

// The registrations are kept in global objects that outlive one start. If the second start
// appended, list 1 would have 12 entries, list 10 would have 20 and there would be 10 profiles.
TEST_F(MesStartUp, RepeatedStartRegistersNothingTwice) {
    Start(TMesProgramRole::Station);
    Start(TMesProgramRole::Station);
    EXPECT_EQ(HBX.LD->Count(1), 6);
    EXPECT_EQ(HBX.LD->Count(10), 10);
    EXPECT_EQ(HBX.USR->Cfg.profil.size(), 5);
    // Entries 1 to 22 are in use, so a name in entry 23 would mean that a second round was written
    // after the first.
    EXPECT_TRUE(HBX.USR->Cfg.uprawnienia[23].name.isEmpty());
}

TEST_F(MesStartUp, TenDatabaseDictionariesWithEditing) {
    Start(TMesProgramRole::Client, 0);
    const char* names[] = {"Dział",
                           "Index narzędzi",
                           "Grupa narzędzi",
                           "Grupa produktów",
                           "Index produktów",
                           "Formalne potwierdzenie zlecenia",
                           "Grupa narzędzi eksploatacyjnych",
                           "Index narzędzi eksploatacyjnych",
                           "Grupa plików",
                           "Grupa marketów"};
    EXPECT_TRUE(HBX.DIC->S.master_edit);
    for (int nr = 1; nr <= 10; ++nr) {
        SCOPED_TRACE(nr);
        // Dictionaries are numbered from 1 while the names array starts at 0, hence the nr - 1
        // below. Entry 11 is checked after the loop as the first one that has to stay free.
        const TPK_DICT_SET_D& d = HBX.DIC->S.D[size_t(nr)];
        EXPECT_EQ(d.wname, U(names[nr - 1]));
        EXPECT_TRUE(d.Fraza.isEmpty());
        EXPECT_TRUE(d.Kod.isEmpty());
        EXPECT_TRUE(d.Uwagi.isEmpty());
    }
    EXPECT_TRUE(HBX.DIC->S.D[11].wname.isEmpty());
    EXPECT_EQ(HBX.USR->Cfg.wydzial_dic, 1);
}

TEST_F(MesStartUp, FiveProfilesAndTwentyTwoPermissionEntries) {
    Start(TMesProgramRole::Station);
    EXPECT_EQ(HBX.USR->Cfg.profil,
              QStringList({"Administrator", "Pracownik UR", "Opeartor", "Lider", "Planista"}));
    // Row k - 1 of this table belongs to permission k, and k is also the number of the user's
    // flag: "task" is the tenth row and goes with u10. The "rezerwa" rows keep their numbers
    // occupied with an empty prefix, so moving or removing a row would shift the meaning of the
    // flags after it.
    const char* entries[][2] = {
        {"ustawienia lokalne klienta", "cklient"},
        {"zmiana statusu", "status"},
        {"operacje seryjne ", "srstatus"},
        {"komentarze", "comment"},
        {"rezerwa", ""},
        {"przejęcie maszyny jako operator", "asop"},
        {"przejęcie maszyny do naprawy", "asur"},
        {"przejęcie maszyny do przezbrajania", "assetup"},
        {"edycja kartotek", "setorder"},
        {"zmiana zlecenia", "task"},
        {"rezerwa", ""},
        {"potwierdzenie gotowości zlecenia", "oktask"},
        {"rezerwa", ""},
        {"dodawanie braków / produktu", "braki"},
        {"korekta braków / produktu", "kbraki"},
        {"wezwanie andon", "andon"},
        {"odwołanie wezwania andon", "randon"},
        {"market - aktualizacja", "market"},
        {"zmiana parametrów - zamówienie", "ptaskz"},
        {"zmiana parametrów - krotność", "ptaskk"},
        {"zmiana parametrów - czas cyklu", "ptaskc"},
        {"zmiana parametrów - gramatura", "ptaskg"},
    };
    const auto& up = HBX.USR->Cfg.uprawnienia;
    // Numbering starts at 1, so entry 0 has to stay blank.
    EXPECT_TRUE(up[0].name.isEmpty());
    EXPECT_TRUE(up[0].prefix.isEmpty());
    for (size_t k = 1; k <= 22; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(up[k].name, U(entries[k - 1][0]));
        EXPECT_EQ(up[k].prefix, U(entries[k - 1][1]));
        EXPECT_FALSE(up[k].reduce);
    }
    for (size_t k = 23; k <= 30; ++k)
        EXPECT_TRUE(up[k].name.isEmpty()) << k;
}

// A planner (profile 4) loaded with the flags u2 (status), u10 (task) and u16 (andon).
TEST_F(MesStartUp, PermissionsByPrefixForAnOrdinaryProfile) {
    Start(TMesProgramRole::Station);
    // The current user is filled in by hand, without a login or a database, so this checks the
    // lookup by prefix alone.
    THBX_USER& cu = HBX.USR->CU;
    cu.id = 7;
    cu.zalogowany = true;
    cu.profil = 4;
    // All flags are cleared first because the object is shared, and rights left from earlier would
    // falsify the refusals below.
    cu.uprawnienia.fill(false);
    for (size_t k : {2u, 10u, 16u})
        cu.uprawnienia[k] = true;
    // Letter case does not matter, but the whole prefix has to match: "status" does not open
    // "srstatus", nor "andon" "randon". The word "rezerwa" is the name of an entry and not a
    // prefix. An empty text is refused although three entries have an empty prefix.
    struct Case {
        const char* prefix;
        bool granted;
    } cases[] = {
        {"status", true},   {"STATUS", true},    {"task", true},      {"Andon", true},
        {"randon", false},  {"srstatus", false}, {"cklient", false},  {"ptaskg", false},
        {"rezerwa", false}, {"", false},         {"nieznany", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HBX.USR->PTU(U(c.prefix), false), c.granted) << c.prefix;
    // Logged out: no right is held.
    HBX.USR->wyloguj();
    EXPECT_FALSE(HBX.USR->PTU(QStringLiteral("status"), false));
}

// The same through a real login: a planner and an administrator of the schema database sign in
// by password after the station's start-up and are asked for permissions by prefix.
TEST_F(MesStartUp, LoggedInUsersHoldTheirPermissionsByPrefix) {
    // Lives as long as the process: the database client keeps the engine root of its first use.
    QTemporaryDir* db = &ProcessTempDir(); // shared helper of the test programs
    ASSERT_TRUE(db->isValid());
    const QString root = db->path() + QLatin1Char('/');
    QString error;
    // The folder is shared by the whole process, so a repeated run of this test finds the
    // databases already there and must not create them again. The flag is set before the work, so
    // a failed creation is not tried a second time.
    static bool made = false;
    if (!made) {
        made = true;
        ASSERT_TRUE(HBX_PrepareFirebirdRoot(root, &error)) << error.toStdString();
        ASSERT_TRUE(THBX_DBTool::CreateSchemaDatabases(root + "db/", root, "SYSDBA", QString(),
                                                       nullptr, &error))
            << error.toStdString();
    }
    // This replaces the settings from SetUp with the full path of the new databases. It has to be
    // written before Start, which reads the file.
    WriteFile(folder_ + "serwer.ini", "[sql]\r\nbaza=" + root.toUtf8() + "db/\r\n");
    Start(TMesProgramRole::Station);
    ASSERT_TRUE(MES_DB_Provider.ConnectAllDatabase(QString(), false));

    struct User {
        int id;
        int profil;
        const char* flags;
        const char* password;
    } users[] = {{601, 4, "u2 = 1, u10 = 1, u16 = 1", "planista-1"}, {602, 0, "u1 = 0", "admin-1"}};
    for (const User& u : users) {
        // The query is declared after the transaction it uses, so it is destroyed first.
        TpFIBTransaction tr;
        tr.SetDefaultDatabase(HBX.DB->BaseDataBase);
        TpFIBQuery q;
        q.SetTransaction(&tr);
        ASSERT_TRUE(tr.StartTransaction());
        // Removing the row first lets the test run again on the same database without a clash of
        // ids.
        q.SQL = QStringList{QStringLiteral("delete from zq_users where id = ?")};
        q.Params(0).SetValue(u.id);
        ASSERT_TRUE(q.ExecQuery());
        q.SQL = QStringList{QStringLiteral("insert into zq_users (id, nazwisko, imie, profil, "
                                           "status) values (?, 'Nowak', 'Anna', ?, 0)")};
        q.Params(0).SetValue(u.id);
        q.Params(1).SetValue(u.profil);
        ASSERT_TRUE(q.ExecQuery()) << q.LastError().text.toStdString();
        // Column names cannot be bound as parameters, so the flag list is joined into the
        // statement. It comes from the fixed table above, and the id is still bound.
        q.SQL = QStringList{QStringLiteral("update zq_users set ") + QString::fromUtf8(u.flags) +
                            QStringLiteral(" where id = ?")};
        q.Params(0).SetValue(u.id);
        ASSERT_TRUE(q.ExecQuery()) << q.LastError().text.toStdString();
        // SetUserPassword is given the id and not this transaction, so the row has to be committed
        // before the call can find it.
        ASSERT_TRUE(tr.Commit());
        ASSERT_TRUE(HBX.USR->SetUserPassword(u.id, "pass", U(u.password)));
    }
    struct Case {
        const char* password;
        const char* prefix;
        bool granted;
    } cases[] = {
        {"planista-1", "status", true},   {"planista-1", "TASK", true},
        {"planista-1", "andon", true},    {"planista-1", "randon", false},
        {"planista-1", "cklient", false}, {"planista-1", "", false},
        {"admin-1", "randon", true},      {"admin-1", "ptaskg", true},
        {"admin-1", "cklient", true},     {"admin-1", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.password) + " " + c.prefix);
        // The login takes a password and no user name, so the two users need different passwords.
        // Each login replaces the user before it, with no logout in between.
        ASSERT_TRUE(HBX.USR->logowanie_s(U(c.password)));
        EXPECT_EQ(HBX.USR->PTU(U(c.prefix), false), c.granted);
    }
    // The last case belongs to the administrator, so profile 0 shows that the final login is the
    // one in force.
    EXPECT_EQ(HBX.USR->CU.profil, 0);
    HBX.DB->BaseDataBase->Close();
}

// ---------------------------------------------------------------------------------------------
// Flags and identity

TEST_F(MesStartUp, StationIdentityAndDatabaseFlags) {
    Start(TMesProgramRole::Station, 1);
    EXPECT_EQ(QMES_HBX.compile_nr, 1);
    EXPECT_EQ(QMES_HBX.ApplicationMode(), 1);
    EXPECT_EQ(HBX.CFG->V.ProgramIDShort, "10.40.1");
    EXPECT_TRUE(HBX.CFG->V.ProgramId.endsWith("10.40.1")) << HBX.CFG->V.ProgramId.toStdString();
    EXPECT_EQ(HBX.CFG->V.S.AppName, "Vintu OEE MES");
    // A station gets no sub-folder of its own. With no [local] section in the settings, its user
    // folder is the program folder itself, as the next line checks.
    EXPECT_TRUE(HBX.CFG->S.path_user_folder.isEmpty());
    EXPECT_EQ(QString::fromUtf8(HBX.CFG->A.path_user_folder), folder_);
    EXPECT_TRUE(HBX.CFG->A.network);
    EXPECT_TRUE(HBX.DB->use_utf8);
    EXPECT_TRUE(HBX.DB->Use_DataBase_Foto);
    EXPECT_TRUE(HBX.DB->ZuveVeda_New);
    EXPECT_EQ(HBX.DB->ZuveVedaFile, "foto_base.fdb");
    EXPECT_EQ(nlang.nr_ver, 14);
    // The start-up has loaded the Polish phrases. A low, a high and a multi-part entry are read as
    // samples of the table.
    EXPECT_EQ(slang(200), "Status");
    EXPECT_EQ(slang(979), U("Pracujące z ilością zamówioną, od max % "));
    EXPECT_TRUE(nlang.text(9).startsWith(U("Braki<br>DPM")));
}

TEST_F(MesStartUp, StationUserFolderNamedByTheServerSettings) {
    // The [local] section is what differs from the settings written by SetUp. With path=USER the
    // station's user folder moves away from the program folder, and it has to exist on disk after
    // the start.
    WriteFile(folder_ + "serwer.ini", "[sql]\r\nbaza=db/\r\n[local]\r\npath=USER\r\n");
    Start(TMesProgramRole::Station);
    EXPECT_NE(QString::fromUtf8(HBX.CFG->A.path_user_folder), folder_);
    EXPECT_TRUE(QDir(QString::fromUtf8(HBX.CFG->A.path_user_folder)).exists());
}

TEST_F(MesStartUp, UserSubFolderByProgram) {
    struct Case {
        const char* name;
        TMesProgramRole role;
        bool hd;
        bool constructorFirst;
        const char* folder;
    } cases[] = {
        {"full-HD client", TMesProgramRole::Client, true, false, "zedudadeda/vintu_mes_client_hd/"},
        {"standard client", TMesProgramRole::Client, false, false,
         "zedudadeda/vintu_mes_client_klx/"},
        {"constructor", TMesProgramRole::Constructor, false, true,
         "zedudadeda/vintu_mes_client_klx/"},
        {"station", TMesProgramRole::Station, false, false, ""},
    };
    // The starts follow each other in one process, so each has to overwrite the folder left by the
    // one before. The station comes last to show that the sub-folder is emptied again after three
    // programs that set one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The constructor marks itself before hbx_init runs. Its sub-folder is nevertheless the
        // one of the standard client.
        if (c.constructorFirst)
            QMES_HBX.ConstructorVersionSet();
        Start(c.role, 1, c.hd);
        EXPECT_EQ(HBX.CFG->S.path_user_folder, QByteArray(c.folder));
        EXPECT_EQ(QMES_HBX.ClientHD(), c.hd);
    }
    EXPECT_EQ(HBX.CFG->V.S.strona_produktu_name, "Product info");
    EXPECT_EQ(HBX.CFG->V.S.strona_doc_name, "Help");
}

TEST_F(MesStartUp, EmergencyPasswordComesFromTheDeploymentOnly) {
    // No setting: nothing matches, not even an empty text.
    Start(TMesProgramRole::Station);
    EXPECT_TRUE(HBX.CFG->S.a_pass.isEmpty());
    EXPECT_FALSE(THBX_PassDigest::SettingMatches(HBX.CFG->S.a_pass, QString()));

    // The settings file receives the digest and not the password. The later check uses "awaria!"
    // against a digest made from "Awaria!", so letter case is ignored.
    const QString digest = THBX_PassDigest::MakeSettingDigest(QStringLiteral("Awaria!"));
    WriteFile(folder_ + "serwer.ini",
              "[sql]\r\nbaza=db/\r\n[deployment]\r\nemergency_password=" + digest.toUtf8() +
                  "\r\nproduct_link=https://example.invalid/p\r\n");
    // A second start reads the changed file, so the empty value left by the first one is replaced.
    Start(TMesProgramRole::Client);
    EXPECT_EQ(HBX.CFG->S.a_pass, digest);
    EXPECT_TRUE(THBX_PassDigest::SettingMatches(HBX.CFG->S.a_pass, QStringLiteral("awaria!")));
    EXPECT_EQ(HBX.CFG->V.S.strona_produktu, "https://example.invalid/p");
}

// A Qt message handler is a plain function without user data, so the list it writes to has to be
// reachable as a global. While this is null, messages are dropped.
QStringList* g_messages = nullptr;

void Capture(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (g_messages)
        *g_messages << text;
}

// A value that is no digest never matches; the start-up that reads it says so in one line that
// names the setting and the command making its value, never the value itself.
TEST_F(MesStartUp, AnEmergencyValueThatIsNoDigestIsLoggedOnceWithoutIt) {
    const QString digest = THBX_PassDigest::MakeSettingDigest(QStringLiteral("Awaria!"));
    struct Case {
        const char* name;
        QString value;
        bool logged;
        QString read; // when the setting reads otherwise than written
    };
    // The digest in single quotes is the one case where the stored value differs from the written
    // one, because the settings reader strips the quotes. A digest one character short has to be
    // reported too, so a correct beginning is not enough.
    const Case cases[] = {
        {"none", QString(), false, {}},
        {"a digest", digest, false, {}},
        {"a digest of the older form",
         QStringLiteral("$pbkdf2-sha256$00ff$") + QString(64, QLatin1Char('a')),
         false,
         {}},
        {"a digest in quotes, read without them", QLatin1Char('\'') + digest + QLatin1Char('\''),
         false, digest},
        {"the password in clear", QStringLiteral("Awaria!"), true, {}},
        // In double quotes a shell drops each "$name" part: of a digest whose salt starts with
        // a letter, this is left.
        {"a value whose $ parts a shell took", QStringLiteral("-sha256"), true, {}},
        {"a digest cut short", digest.left(digest.size() - 1), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(folder_ + "serwer.ini",
                  "[deployment]\r\nemergency_password=" + c.value.toUtf8() + "\r\n");
        QStringList messages;
        // The list is set before the handler is installed and cleared after the old handler is
        // back. It is a local of this loop, so the pointer must not outlast the round. A failed
        // start ends just the helper, so the old handler is restored in that case as well.
        g_messages = &messages;
        const QtMessageHandler old = qInstallMessageHandler(Capture);
        Start(TMesProgramRole::Constructor);
        qInstallMessageHandler(old);
        g_messages = nullptr;
        EXPECT_EQ(HBX.CFG->S.a_pass, c.read.isEmpty() ? c.value : c.read);
        // Other messages of the start-up are allowed. Only lines that name the setting are
        // counted, and the ASSERT below makes sure that there is one before lines[0] is read.
        const QStringList lines = messages.filter(QStringLiteral("emergency_password"));
        ASSERT_EQ(lines.size(), c.logged ? 1 : 0) << messages.join(u'\n').toStdString();
        if (!c.logged)
            continue;
        EXPECT_TRUE(lines[0].contains(QStringLiteral("vintu_mkdb --emergency-digest")));
        EXPECT_TRUE(lines[0].contains(folder_ + QStringLiteral("serwer.ini")));
        EXPECT_FALSE(lines[0].contains(c.value)) << lines[0].toStdString();
    }
}

TEST(MesRemoveFor, WordsAndWordParts) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Informacja dla zmiany", "Inmacja  zmiany"},
        {"Info FOR shift", "Info  shift"},
        {"DLA", ""},
        {"Fordla", ""},
        {"bez zmian", "bez zmian"},
        {"", ""},
    };
    // Both "dla" and "for" are cut out in any letter case, inside words too: "Informacja" becomes
    // "Inmacja". The spaces around a removed word stay, which leaves two in a row in "Inmacja
    // zmiany".
    for (const Case& c : cases)
        EXPECT_EQ(TQMES_HBX::_removefor(U(c.in)), U(c.out)) << c.in;
}

// ---------------------------------------------------------------------------------------------
// After the configuration load

class AfterConfig : public ::testing::Test {
protected:
    // No start-up runs in these tests. They set up the phrase table and the model tables directly
    // and then call hbx_after_config on them.
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        folder_ = home_.path() + QLatin1Char('/');
    }
    void TearDown() override {
        // The model tables and masterCFG are global, so names and flags set by one test have to go
        // before the next.
        MES_ResetGlobals();
        // Back to the Polish table the other tests read.
        nlang.Init(QString());
    }
    // Lays out a lang folder with a small English table of phrases 1, 249 and 253. An empty sted
    // writes no file, which leaves an older one in place. The Init comes last because it reads
    // what was just written.
    void Translation(const QByteArray& langIni, const QByteArray& sted) {
        ASSERT_TRUE(QDir().mkpath(folder_ + "lang"));
        WriteFile(folder_ + "lang/lang.ini", langIni);
        WriteFile(folder_ + "lang/en.ini", "[txt]\r\n1=Yes\r\n249=OEE Q\r\n253=Quality\r\n");
        if (!sted.isEmpty())
            WriteFile(folder_ + "lang/sted.ini", sted);
        nlang.Init(folder_);
    }
    // Reason 7 is placed in three models and in different slots, because the renaming has to find
    // it by id and not by position. Ids 8 and 250 are there as slots that must keep their names.
    static void Models() {
        cfg_model[2].status.sr_id[4] = 7;
        cfg_model[2].status.sr_name[4] = U("Przezbrojenie");
        cfg_model[2].status.sr_id[5] = 250;
        cfg_model[2].status.sr_name[5] = U("Powyżej katalogu");
        cfg_model[9].status.sr_id[4] = 7;
        cfg_model[9].status.sr_name[4] = U("Przezbrojenie");
        cfg_model[9].status.sr_id[0] = 8;
        cfg_model[9].status.sr_name[0] = U("Brak materiału");
        // This slot gets an id without a name, so the name found later can only have come from the
        // translation.
        cfg_model[100].status.sr_id[24] = 7;
        cfg_model[2].braki.kb_id[19] = 3;
        cfg_model[2].braki.kb_name[19] = U("Rysa");
        cfg_model[2].braki.kb_id[20] = 3; // never loaded, never translated
    }
    QTemporaryDir home_;
    QString folder_;
};

TEST_F(AfterConfig, TranslationFileRenamesReasonAndDefectSlots) {
    // The [state] keys carry reason ids and the [defect] keys defect ids. The entry for id 250 is
    // present on purpose, to show that it is ignored.
    Translation("[lang]\r\nuse=1\r\nlang_file=en.ini\r\nsted_file=sted.ini\r\n",
                "[state]\r\nid7=Changeover\r\nid250=Never\r\n[defect]\r\nid3=Scratch\r\n");
    Models();
    QMES_HBX.hbx_after_config();
    EXPECT_EQ(cfg_model[2].status.sr_name[4], "Changeover");
    EXPECT_EQ(cfg_model[9].status.sr_name[4], "Changeover");
    EXPECT_EQ(cfg_model[100].status.sr_name[24], "Changeover");
    // Reason 8 has no line in the translation file, so it keeps the name from the configuration
    // and is not blanked. The next check differs: id 250 has a line, but lies above the catalogue
    // and is passed over.
    EXPECT_EQ(cfg_model[9].status.sr_name[0], U("Brak materiału"));
    EXPECT_EQ(cfg_model[2].status.sr_name[5], U("Powyżej katalogu"));
    EXPECT_EQ(cfg_model[2].braki.kb_name[19], "Scratch");
    // Slot 20 holds the same defect id as slot 19, which was renamed. Its name has to stay empty.
    EXPECT_TRUE(cfg_model[2].braki.kb_name[20].isEmpty());
}

TEST_F(AfterConfig, NothingChangesWithoutAUsableTranslation) {
    struct Case {
        const char* name;
        QByteArray langIni;
        QByteArray sted;
    } cases[] = {
        {"translation off", "[lang]\r\nuse=0\r\nlang_file=en.ini\r\nsted_file=sted.ini\r\n",
         "[state]\r\nid7=Changeover\r\n"},
        {"no key", "[lang]\r\nuse=1\r\nlang_file=en.ini\r\n", "[state]\r\nid7=Changeover\r\n"},
        {"file missing", "[lang]\r\nuse=1\r\nlang_file=en.ini\r\nsted_file=none.ini\r\n", ""},
        {"outside the lang folder",
         "[lang]\r\nuse=1\r\nlang_file=en.ini\r\nsted_file=../sted.ini\r\n",
         "[state]\r\nid7=Changeover\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy is placed beside the lang folder, exactly where "../sted.ini" leads. Without it
        // the last case would pass merely because there was no file to read.
        WriteFile(folder_ + "sted.ini", "[state]\r\nid7=Changeover\r\n");
        Translation(c.langIni, c.sted);
        // The Polish names are written again in each round, so a rename in one case would not
        // carry over into the next.
        Models();
        QMES_HBX.hbx_after_config();
        EXPECT_EQ(cfg_model[2].status.sr_name[4], "Przezbrojenie");
        EXPECT_EQ(cfg_model[2].braki.kb_name[19], "Rysa");
        // Translation does not delete an old file when it gets an empty sted, so the file is
        // removed here to keep the cases apart.
        QFile::remove(folder_ + "lang/sted.ini");
    }
}

TEST_F(AfterConfig, CpkRenamesTwoPhrasesInTheShownBlock) {
    struct Case {
        const char* name;
        bool translated;
        bool cpk;
        const char* p249;
        const char* p253;
    } cases[] = {
        {"polish, cpk", false, true, "CPK", "CPK"},
        {"polish, no cpk", false, false, "OEE J", "Jakość"},
        {"translated, cpk", true, true, "CPK", "CPK"},
        {"translated, no cpk", true, false, "OEE Q", "Quality"},
    };
    // With the flag set, phrases 249 and 253 both read "CPK" whatever the language. Without it
    // they keep the text of the table in use, "OEE J" in Polish or "OEE Q" in the translation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.translated)
            Translation("[lang]\r\nuse=1\r\nlang_file=en.ini\r\n", "");
        else
            nlang.Init(QString());
        // The phrases are loaded again because the case before may have overwritten 249 and 253
        // with "CPK", which would then show up in the cases without the flag.
        ASSERT_TRUE(MES_LoadPhrases());
        MES_ResetGlobals();
        // The flag is set after the reset and before hbx_after_config, so the reset cannot undo it
        // and the adaptation already sees it.
        masterCFG.spec_cpk = c.cpk;
        QMES_HBX.hbx_after_config();
        EXPECT_EQ(slang(249), U(c.p249));
        EXPECT_EQ(slang(253), U(c.p253));
    }
}

} // namespace
