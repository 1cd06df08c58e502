// The user layer against a real embedded database: login by either password, sessions on the
// simulated clock, permissions by prefix per profile, special users, emergency passwords, the
// stored digests and the auto-login store.

#include "test_db_fixture.h"
#include "test_dialog.h"

#include "platform/clock.h"
#include "platform/inifile.h"
#include "thbx_usr.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QPasswordDigestor>

#include <deque>

using dbtest::Conn;

namespace {

// Stands in for the real user list window and keeps the captions, so a test can tell whether the
// list was opened without showing anything.
class RecordingWindows : public THBX_USR_Windows {
public:
    QStringList lists;
    void UsersList(const QString& caption, bool) override { lists << caption; }
};

// Digests of the tests: the fewest rounds allowed, so that tests stay fast.
constexpr int kTestRounds = THBX_PassDigest::kMinIterations;

// A Qt message handler is a plain function and cannot carry a target of its own, hence this
// global. A test sets it before installing Capture, then puts the old handler back and clears it
// before its local list goes out of scope. Meanwhile the messages are not passed on to the old
// handler.
QStringList* g_messages = nullptr;
void Capture(QtMsgType, const QMessageLogContext&, const QString& msg) {
    if (g_messages)
        *g_messages << msg;
}

// The MES start-up's permission table plus a restriction and a second "status" entry.
void RegisterPermissions(THBX_USR& usr) {
    // The position decides the number: the first entry is permission 1 and belongs to column u1,
    // so "status" is u2 and "ptaskg" is u22. An entry added in the middle would shift the later
    // ones away from the flags in kUsers. The "rezerwa" entries hold their numbers with an empty
    // prefix.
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
    for (const auto& e : entries)
        usr.AddUP(QString::fromUtf8(e[0]), QString::fromUtf8(e[1]), false);
    // The last argument turns the entry into a restriction: holding it takes something away from
    // the user. That is why an administrator does not have it and a logged-out user does.
    usr.AddUP(QStringLiteral("blokada"), QStringLiteral("lock"), true);         // 23
    usr.AddUP(QStringLiteral("drugi status"), QStringLiteral("STATUS"), false); // 24
    // Profiles count from 0 in this order, and the profil values in kUsers refer to these
    // positions.
    for (const char* p : {"Administrator", "Pracownik UR", "Opeartor", "Lider", "Planista"})
        usr.AddProfil(QString::fromUtf8(p));
}

struct UserRow {
    int id;
    const char* nazwisko;
    const char* imie;
    int profil;
    // 0 may log in, 1 is blocked for a time and 2 is inactive; both of the latter are refused.
    int status;
    const char* pass;  // stored as digest
    const char* passa; // stored as digest
    // Pasted as it is into the SET part of an UPDATE, so it has to name at least one column; that
    // is why the first user carries a flag of 0.
    const char* flags; // "u2=1, u4=1"
};

// Id 5 is left out because SetUp adds that user itself, with a password in the clear. Two rows
// carry traps: the administrator has u9=0 and still holds that right through the profile, and user
// 6 has u24 but not u2, two entries whose prefixes differ only in case.
const UserRow kUsers[] = {
    {1, "Kowalski", "Jan", 0, 0, "Tajne1", "BADGE-001", "u9=0"},
    {2, "Nowak", "Anna", 2, 0, "anna", "", "u2=1, u4=1, u23=1"},
    {3, "Blokowany", "Ed", 2, 1, "blok", "", "u2=1"},
    {4, "Zwolniony", "Ot", 2, 2, "stary", "", "u2=1"},
    {6, "Serwisant", "Ula", 1, 0, "ur", "", "u7=1, u24=1"},
    {7, "Planista", "Iza", 4, 0, "Zażółć", "", "u9=1, u10=1"},
};

class Users : public ::testing::Test {
protected:
    // One database serves the whole suite. SetUp renews only the user rows, so the salt and the
    // rounds, once made, stay the same for the later tests.
    static void SetUpTestSuite() {
        path_ = new QString(dbtest::MakeDatabase("users.fdb", HBX_SchemaScript(THBX_Schema::Main)));
    }
    static void TearDownTestSuite() { delete path_; }

    // The order matters: the user layer takes a pointer to the connection's query, so the
    // connection comes first, and the rows come last because their passwords are stored through
    // the user layer.
    void SetUp() override {
        ASSERT_FALSE(path_->isEmpty());
        conn_ = std::make_unique<Conn>(*path_);
        ASSERT_TRUE(conn_->db.Connected());
        dialog_ = InstallTestDialog();
        MakeUsr();
        RegisterPermissions(*usr_);
        // The configuration is global, so an emergency password left over from another test has to
        // go.
        HBX.CFG->S.a_pass.clear();
        // The clock is global too but points to a member of this fixture; TearDown has to remove
        // it before the object goes away.
        plat::SetClock(&clock_);

        // Also removes the special users that another test may have registered.
        ASSERT_TRUE(conn_->Exec("delete from zq_users"));
        for (const UserRow& u : kUsers) {
            QString sql =
                QStringLiteral("update zq_users set ") + u.flags + QStringLiteral(" where id = ?");
            ASSERT_TRUE(
                conn_->Exec("insert into zq_users (id, nazwisko, imie, profil, profiln, "
                            "status, funkcja, wydzial) values (?, ?, ?, ?, ?, ?, ?, ?)",
                            {u.id, u.nazwisko, u.imie, u.profil, "p", u.status, "spawacz", "W1"}));
            ASSERT_TRUE(conn_->Exec(sql, {u.id}));
            // Storing through the user layer turns the text into a digest with the salt and rounds
            // of this database, just as the login will look for it.
            ASSERT_TRUE(usr_->SetUserPassword(u.id, "pass", QString::fromUtf8(u.pass)));
            ASSERT_TRUE(usr_->SetUserPassword(u.id, "passa", QString::fromUtf8(u.passa)));
        }
        // Kept in the clear by an older installation.
        ASSERT_TRUE(conn_->Exec("insert into zq_users (id, nazwisko, imie, profil, status, pass, "
                                "u16) values (5, 'Stara', 'Ola', 3, 0, 'Legacy', 1)"));
    }
    void TearDown() override {
        plat::SetClock(nullptr);
        HBX.CFG->S.a_pass.clear();
        // The user layer goes before the connection whose query it points to.
        usr_.reset();
        conn_.reset();
    }

    // A user layer on the test database with few digest rounds (fast) and a recording wait.
    void MakeUsr() {
        // Replacing the object also drops its login state, its settings and its count of failed
        // logins. Permissions and profiles are not registered here, so a test that calls this
        // again and needs them has to call RegisterPermissions itself.
        usr_ = std::make_unique<THBX_USR>();
        usr_->SetQuery(&conn_->q);
        usr_->Cfg.digest_iterations = kTestRounds;
        // The wait is written down instead of being slept through, so the delays can be checked in
        // no time.
        usr_->SetLoginSleeper([this](int32_t ms) { waits_.push_back(ms); });
        auto w = std::make_unique<RecordingWindows>();
        // The plain pointer is taken before ownership moves to the user layer. It is good only as
        // long as that layer lives, and the next MakeUsr renews both together.
        windows_ = w.get();
        usr_->InstallWindows(std::move(w));
    }

    // Runs on the same query the user layer uses, so it replaces whatever result is open there.
    // EXPECT is used because ASSERT cannot leave a function that returns a value. The column name
    // goes into the statement as text and comes from literals in the tests.
    QString Column(int id, const char* col) {
        EXPECT_TRUE(conn_->Exec(
            QStringLiteral("select ") + col + QStringLiteral(" from zq_users where id = ?"), {id}));
        return conn_->q.Fields(0).AsString();
    }

    static QString* path_;
    std::unique_ptr<Conn> conn_;
    std::unique_ptr<THBX_USR> usr_;
    TTestDialog* dialog_ = nullptr;
    RecordingWindows* windows_ = nullptr;
    plat::TSimClock clock_{45000.5};
    std::vector<int32_t> waits_;
};

QString* Users::path_ = nullptr;

TEST_F(Users, LoginFindsTheActiveUserByEitherPasswordWithoutRegardToCase) {
    // Blanks are treated differently at the two ends: "   anna" logs in, "anna " does not. The
    // last row changes the database, as the login replaces the clear password of user 5 by its
    // digest, and the checks after the loop build on that.
    struct Case {
        const char* name;
        const char* typed;
        int id; // 0: refused
    } cases[] = {
        {"first password as stored", "Tajne1", 1},
        {"first password in lower case", "tajne1", 1},
        {"second password in another case", "badge-001", 1},
        {"leading blanks are dropped", "   anna", 2},
        {"trailing blanks stay part of it", "anna ", 0},
        {"Polish letters ignore case", "ZAŻÓŁĆ", 7},
        {"temporarily blocked user", "blok", 0},
        {"inactive user", "STARY", 0},
        {"unknown password", "nieznane", 0},
        {"empty", "", 0},
        {"blanks only", "   ", 0},
        {"clear value of an older installation", "legacy", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case logged out, so that a refused login cannot pass or fail on the user of
        // the case before.
        usr_->wyloguj();
        EXPECT_EQ(usr_->logowanie_s(QString::fromUtf8(c.typed)), c.id != 0);
        EXPECT_EQ(usr_->CU.id, c.id);
        EXPECT_EQ(usr_->CU.zalogowany, c.id != 0);
    }
    // The clear value became its digest and still logs in.
    EXPECT_TRUE(THBX_PassDigest::IsDigest(Column(5, "pass")));
    // This time the stored value is a digest and no longer the clear text, so the login takes the
    // ordinary way.
    EXPECT_TRUE(usr_->logowanie_s("LEGACY"));
    EXPECT_EQ(usr_->CU.id, 5);
    // A failed login logs out whoever was logged in.
    EXPECT_FALSE(usr_->logowanie_s("nieznane"));
    EXPECT_EQ(usr_->CU.id, 0);
    EXPECT_TRUE(usr_->CU.user2.isEmpty());
}

TEST_F(Users, ManualLoginAsksTheDialogAndReportsTheResult) {
    // One answer is used up for each question: a good password, a wrong one, and an empty one that
    // stands for cancelling.
    dialog_->answers = {"anna", "zle", ""};
    EXPECT_TRUE(usr_->logowanie(0));
    EXPECT_EQ(dialog_->Count("message"), 1);
    EXPECT_TRUE(dialog_->logged.last().contains("Nowak Anna"));
    EXPECT_FALSE(usr_->logowanie(0));
    EXPECT_TRUE(dialog_->logged.last().contains("Hasło nieprawidłowe !"));
    // Kept because a cancelled login must add no line, whereas the wrong password just before did.
    const int shown = int(dialog_->logged.size());
    EXPECT_FALSE(usr_->logowanie(0)); // cancelled: silent
    EXPECT_EQ(dialog_->logged.size(), shown);
    EXPECT_FALSE(usr_->logowanie(7)); // unknown mode: not even asked
    // Three questions for four calls: the unknown mode returned before the dialog was reached.
    EXPECT_EQ(dialog_->asked, 3);
}

TEST_F(Users, SpecialUsersAreRegisteredOnceAndNeverLogIn) {
    ASSERT_TRUE(usr_->RegisterSpecUsr(30001, 1, 1, "VINTU MES", "", "", "", false));
    ASSERT_TRUE(usr_->RegisterSpecUsr(30002, 2, 0, "Serwis", "Zdalny", "", "", false));
    // The name is put together as first name, blank, surname. This user has no first name, so the
    // blank stays in front.
    EXPECT_EQ(usr_->GetUserById(30001), " VINTU MES");
    // An existing id changes nothing.
    ASSERT_TRUE(usr_->RegisterSpecUsr(30002, 0, 0, "Inny", "Ktos", "x", "y", false));
    EXPECT_EQ(usr_->GetUserById(30002), "Zdalny Serwis");
    EXPECT_EQ(Column(30002, "profil"), "2");
    EXPECT_EQ(Column(30002, "pass"), "");
    // These users have an empty password column. A typed text that is empty after its leading
    // blanks are dropped must not match it.
    for (const char* typed : {"", " ", "  "}) {
        SCOPED_TRACE(typed);
        EXPECT_FALSE(usr_->logowanie_s(typed));
        EXPECT_EQ(usr_->CU.id, 0);
    }
    EXPECT_EQ(usr_->GetUserById(999), "");
}

TEST_F(Users, EmergencyPasswordsOpenTheUserListAndNeverLogIn) {
    struct Case {
        const char* name;
        // Both settings hold digests that carry their own salt, unlike the user columns, which
        // share the salt of the database.
        const char* a_pass; // plain text turned into a setting digest; "" empty
        const char* master; // the same
        bool close_em_pass;
        const char* typed;
        bool emergency;
    } cases[] = {
        {"program emergency password in another case", "Awaria!", "", false, "awaria!", true},
        {"program emergency password switched off", "Awaria!", "", true, "Awaria!", false},
        {"master password whatever the switch", "", "Mistrz", true, "MISTRZ", true},
        {"empty settings never match", "", "", false, "x", false},
        {"a setting in the clear is no digest", "", "", false, "Awaria!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HBX.CFG->S.a_pass =
            *c.a_pass ? THBX_PassDigest::MakeSettingDigest(c.a_pass, kTestRounds) : QString();
        usr_->Cfg.em_master_pass =
            *c.master ? THBX_PassDigest::MakeSettingDigest(c.master, kTestRounds) : QString();
        // This case is picked by the word "clear" in its name, so renaming it would silently drop
        // its set-up. It puts the bare text into the setting, and typing exactly that text still
        // must not count.
        if (std::string(c.name).find("clear") != std::string::npos)
            HBX.CFG->S.a_pass = "Awaria!";
        usr_->Cfg.close_em_pass = c.close_em_pass;
        windows_->lists.clear();
        // Logs in first, so that the check of the id below proves that an emergency password ends
        // the session instead of merely not starting one.
        ASSERT_TRUE(usr_->logowanie_s("anna"));
        // The result is false even when the emergency password is right: it opens the user list
        // but makes nobody the current user. EmActionDone is what tells the two cases apart.
        EXPECT_FALSE(usr_->logowanie_s(c.typed));
        EXPECT_EQ(usr_->CU.id, 0);
        EXPECT_EQ(usr_->EmActionDone(), c.emergency);
        EXPECT_EQ(windows_->lists, c.emergency ? QStringList{"Lista użytkownikow"} : QStringList{});
        MakeUsr(); // a fresh flag for the next case
    }
    // Two empty values must not count as equal, or a program without an emergency password would
    // open to an empty entry.
    EXPECT_FALSE(THBX_PassDigest::SettingMatches("", ""));
    EXPECT_FALSE(THBX_PassDigest::SettingMatches("$pbkdf2-sha256$zz$00", "x"));
}

// A right is granted by profile 0 or by the user's own column. A restriction works the other way
// round: the administrator profile does not bring it, a set column does, and with nobody logged in
// it applies.
TEST_F(Users, PermissionsByPrefixFollowTheProfile) {
    // User "ur" has u24, whose prefix is STATUS, but not u2 with the prefix status. The prefixes
    // are compared without regard to case and the first one found decides, so the answer is false.
    // The empty prefix also equals that of the "rezerwa" entries, yet even an administrator gets
    // false for it.
    struct Case {
        const char* name;
        const char* typed; // "" nobody logged in
        const char* prefix;
        bool granted;
    } cases[] = {
        {"administrator holds every right", "Tajne1", "setorder", true},
        {"administrator, any case", "Tajne1", "PtAsKg", true},
        {"administrator holds no restriction", "Tajne1", "lock", false},
        {"operator: granted column", "anna", "status", true},
        {"operator: prefix in upper case", "anna", "COMMENT", true},
        {"operator: column not set", "anna", "task", false},
        {"operator: restriction set in the row", "anna", "lock", true},
        {"service: own right", "ur", "asur", true},
        {"service: first equal entry decides", "ur", "status", false},
        {"planner: own rights", "Zażółć", "task", true},
        {"planner: another's right", "Zażółć", "andon", false},
        {"unknown prefix", "Tajne1", "nope", false},
        {"empty prefix meets entry 0", "Tajne1", "", false},
        {"logged out: no right", "", "status", false},
        {"logged out: every restriction", "", "lock", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        usr_->wyloguj();
        if (*c.typed) {
            ASSERT_TRUE(usr_->logowanie_s(QString::fromUtf8(c.typed)));
        }
        EXPECT_EQ(usr_->PTU(c.prefix, false), c.granted);
    }
    // Only the difference counts. With true as the second argument the refusal shows one warning;
    // the calls above passed false.
    const int warnings = dialog_->Count("warning");
    usr_->wyloguj();
    EXPECT_FALSE(usr_->PTU("status", true));
    EXPECT_EQ(dialog_->Count("warning"), warnings + 1);
}

TEST_F(Users, TheUserRecordAndItsSummary) {
    THBX_USER rec;
    ASSERT_TRUE(usr_->GetUserData(2, rec));
    // The user field holds the surname alone, user2 adds the first name, and usser_full adds
    // function and department after two blanks.
    EXPECT_EQ(rec.user, "Nowak");
    EXPECT_EQ(rec.user2, "Nowak Anna");
    EXPECT_EQ(rec.usser_full, "Nowak Anna  spawacz W1");
    EXPECT_EQ(rec.profil, 2);
    // The index is the permission number: u2=1 in the row sets entry 2, and u3 was not set.
    EXPECT_TRUE(rec.uprawnienia[2]);
    EXPECT_FALSE(rec.uprawnienia[3]);
    // Accepts either way of writing the first line, a bold yes or a plain no, since only the order
    // and the indent are of interest here.
    EXPECT_TRUE(rec.uprawnienia_html.startsWith("<b>" + slang(1) +
                                                "</b><ind=\"40\">"
                                                "ustawienia lokalne klienta") ||
                rec.uprawnienia_html.startsWith(slang(2) + "<ind=\"40\">ustawienia"));
    // A restriction that is set stands out in red; user 2 has it through u23.
    EXPECT_TRUE(rec.uprawnienia_html.contains("<font color=\"clRed\">blokada</font><br>"));
    const QString list = usr_->Permissionslist(rec);
    // The list has a line for each of the 30 permission numbers, although only 24 are registered
    // here.
    EXPECT_EQ(list.count("<br>"), 30);
    EXPECT_TRUE(list.startsWith("NIE<ind=\"40\">ustawienia lokalne klienta<br>TAK"));

    ASSERT_TRUE(usr_->GetUserData(1, rec));
    // For an administrator one sentence takes the place of the list. The marker ^L134 makes slangf
    // return phrase 134, and the words in front of it are not compared.
    EXPECT_EQ(rec.uprawnienia_html, slangf("Profil <b>ADMINISTRATOR</b> daje pełne "
                                           "uprawnienia^L134"));
    // With this setting the stored profile 0 is read as 1, so the user is no longer an
    // administrator and the u9=0 of the row counts.
    usr_->Cfg.profil_start_at_1 = true; // profile 0 in the table is then profile 1
    ASSERT_TRUE(usr_->GetUserData(1, rec));
    EXPECT_EQ(rec.profil, 1);
    EXPECT_FALSE(rec.uprawnienia[9]);
    // Has to be switched back before the missing row is read: only when profiles count from 0
    // could a record left at profile 0 pass for an administrator.
    usr_->Cfg.profil_start_at_1 = false;
    // A missing row is no administrator.
    EXPECT_FALSE(usr_->GetUserData(99, rec));
    for (int n = 1; n <= 30; ++n)
        EXPECT_FALSE(rec.uprawnienia[size_t(n)]) << n;
}

TEST_F(Users, PermissionByNumberLogsInFirst) {
    // A single answer is enough for the first three TU calls, because the first one logs in and
    // the others find the user there. User 6 has u7 but not u9.
    dialog_->answers = {"ur"};
    EXPECT_TRUE(usr_->TU(7, false));
    EXPECT_EQ(dialog_->asked, 1);
    EXPECT_FALSE(usr_->TU(9, false));
    EXPECT_EQ(dialog_->Count("stop"), 1);
    // The second argument lets profile 1 pass whatever its columns say, and user 6 has that
    // profile.
    EXPECT_TRUE(usr_->TU(9, true)); // profile 1 with profil1_full
    // One past the last permission number: refused, not read from outside the record.
    EXPECT_FALSE(usr_->TUNR(31));
    usr_->wyloguj();
    EXPECT_FALSE(usr_->TU(7, false)); // asked, cancelled
    EXPECT_EQ(dialog_->asked, 2);
}

TEST_F(Users, TheTimedSessionEndsOnTheSimulatedClock) {
    usr_->Cfg.log_time = 10;
    // Does the work of the one-second timer: it moves the simulated clock and then calls the
    // handler, once for each second.
    auto tick = [&](int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock_.AdvanceMs(1000);
            usr_->timer_lt_timer();
        }
    };
    // One answer for each question expected in this test; the number of questions shows whether a
    // session was still open.
    dialog_->answers = {"anna", "anna", "anna"};
    ASSERT_TRUE(usr_->logowanie_z_timerem());
    EXPECT_EQ(dialog_->asked, 1);
    // Ten times the session length passes and the user stays logged in, because the count-down
    // starts only with the restart call.
    tick(100); // the action runs: nothing counts down
    EXPECT_TRUE(usr_->CU.zalogowany);
    // Without the restart the count-down never started: asked again.
    ASSERT_TRUE(usr_->logowanie_z_timerem());
    EXPECT_EQ(dialog_->asked, 2);
    usr_->logowanie_z_timerem_restart();
    EXPECT_EQ(usr_->logowanie_z_timerem_time(), 10);
    tick(9);
    EXPECT_EQ(usr_->logowanie_z_timerem_time(), 1);
    // One second is left, and that is enough to go on without a password.
    ASSERT_TRUE(usr_->logowanie_z_timerem()); // still open: not asked
    EXPECT_EQ(dialog_->asked, 2);
    // Puts the full ten seconds back. Without this the session would end at the first of the next
    // nine ticks.
    usr_->logowanie_z_timerem_restart();
    tick(9);
    EXPECT_TRUE(usr_->CU.zalogowany);
    tick(1);
    EXPECT_FALSE(usr_->CU.zalogowany);
    EXPECT_EQ(usr_->CU.id, 0);
    EXPECT_EQ(usr_->logowanie_z_timerem_time(), 0);
    ASSERT_TRUE(usr_->logowanie_z_timerem()); // expired: asked again
    EXPECT_EQ(dialog_->asked, 3);
    usr_->logowanie_z_timerem_restart();
    // Ends the count-down at once and sets the login time back, so that the session counts as over
    // without waiting for the clock.
    usr_->logowanie_z_timerem_reset();
    EXPECT_EQ(usr_->logowanie_z_timerem_time(), 0);
    EXPECT_LT(usr_->CU.logtime, clock_.Now() - 0.5);
}

struct DigestCase {
    const char* name;
    // The rounds both go into Digest and have to come back from Iterations, also for the older
    // form, where the text itself does not state them.
    int rounds;
    const char* form; // what follows the prefix before the hex digits
};

class UserDigest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(UserDigest, IsPbkdf2HmacSha256OfTheUpperCasedText) {
    const DigestCase& c = GetParam();
    for (const char* text : {"Tajne1", "zażółć gęślą", "", "  a b  "}) {
        SCOPED_TRACE(text);
        const QByteArray salt = "salt of some database";
        // Worked out with Qt's own function, so the expected value does not come from the class
        // under test. The text is put in upper case as a QString before it becomes UTF-8, so that
        // the Polish letters change as well.
        const QByteArray want = QPasswordDigestor::deriveKeyPbkdf2(
            QCryptographicHash::Sha256, QString::fromUtf8(text).toUpper().toUtf8(), salt, c.rounds,
            THBX_PassDigest::kKeyBytes);
        const QString got = THBX_PassDigest::Digest(QString::fromUtf8(text), salt, c.rounds);
        // The digest is the prefix, the rounds as "i1000$" or nothing for the older form, and then
        // the key in lower-case hex.
        EXPECT_EQ(got, "$pbkdf2-sha256$" + QString::fromLatin1(c.form) +
                           QString::fromLatin1(want.toHex()));
        EXPECT_TRUE(THBX_PassDigest::IsDigest(got));
        EXPECT_EQ(THBX_PassDigest::Iterations(got), c.rounds);
        EXPECT_EQ(THBX_PassDigest::Digest(QString::fromUtf8(text).toLower(), salt, c.rounds), got);
        // A single byte more in the salt has to give another digest. The text "  a b  " shows
        // besides that blanks are not trimmed here; that is left to the login.
        EXPECT_NE(THBX_PassDigest::Digest(QString::fromUtf8(text), salt + "x", c.rounds), got);
    }
    // SettingMatches gets no salt, so the value has to carry it. As each call makes a new salt,
    // two digests of the same text differ, and settings can only be matched, not compared.
    const QString setting = THBX_PassDigest::MakeSettingDigest("Awaria!", c.rounds);
    EXPECT_TRUE(setting.startsWith("$pbkdf2-sha256$" + QString::fromLatin1(c.form)));
    EXPECT_TRUE(THBX_PassDigest::SettingMatches(setting, "AWARIA!"));
    EXPECT_FALSE(THBX_PassDigest::SettingMatches(setting, "Awaria"));
    EXPECT_NE(THBX_PassDigest::MakeSettingDigest("Awaria!", c.rounds), setting); // own salt
}

// The form "i1000$" repeats the value of kMinIterations, so a change of that constant needs a
// change here.
INSTANTIATE_TEST_SUITE_P(
    Rounds, UserDigest,
    ::testing::Values(DigestCase{"Fewest", THBX_PassDigest::kMinIterations, "i1000$"},
                      DigestCase{"OlderFormHasNoCount", THBX_PassDigest::kLegacyIterations, ""}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(UserDigestForm, MalformedValuesAreNoDigests) {
    // 64 hex digits are the 32 bytes of a SHA-256 key.
    const QString hex(64, QLatin1Char('a'));
    // A result of 0 rounds means that the value is no digest, and a login then treats it as text
    // in the clear. So the form is read strictly: 999 is one below the least number of rounds,
    // "+5000" is refused although many number readers take a sign, and the hex has to be in lower
    // case, as Digest writes it.
    struct {
        const char* name;
        QString value;
        int rounds;
    } const cases[] = {
        {"clear text", "Tajne1", 0},
        {"older form", "$pbkdf2-sha256$" + hex, THBX_PassDigest::kLegacyIterations},
        {"with rounds", "$pbkdf2-sha256$i56000$" + hex, 56000},
        {"rounds below the least", "$pbkdf2-sha256$i999$" + hex, 0},
        {"rounds not a number", "$pbkdf2-sha256$ix$" + hex, 0},
        {"rounds with a sign", "$pbkdf2-sha256$i+5000$" + hex, 0},
        {"short digest", "$pbkdf2-sha256$i5000$" + hex.left(62), 0},
        {"upper-case hex", "$pbkdf2-sha256$i5000$" + hex.toUpper(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(THBX_PassDigest::Iterations(c.value), c.rounds);
        EXPECT_EQ(THBX_PassDigest::IsDigest(c.value), c.rounds != 0);
    }
    // Too few rounds give an empty text and not a weaker digest, so a caller has to check the
    // result before storing it.
    EXPECT_TRUE(THBX_PassDigest::Digest("x", "salt", 999).isEmpty());
    EXPECT_TRUE(THBX_PassDigest::MakeSettingDigest("x", 0).isEmpty());
    // The least number of rounds holds for settings too: five rounds are refused before the text
    // matters.
    EXPECT_FALSE(THBX_PassDigest::SettingMatches("$pbkdf2-sha256$i5$00$" + hex, "x"));
}

TEST(LoginDelay, GrowsAfterTheFirstSlipsAndStopsGrowing) {
    // The index is the number of failures in a row. Up to two cost nothing, the third costs one
    // second, and each further one doubles that until 16 seconds are reached at the seventh.
    const int32_t expect[] = {0, 0, 0, 1000, 2000, 4000, 8000, 16000, 16000, 16000};
    for (int32_t n = 0; n < 10; ++n)
        EXPECT_EQ(THBX_USR::LoginDelayMs(n), expect[n]) << n;
}

TEST_F(Users, FailedLoginsWaitLongerAndAreLoggedWithoutTheText) {
    QStringList messages;
    g_messages = &messages;
    const QtMessageHandler old = qInstallMessageHandler(Capture);
    // The wait belongs to the failure itself and not to the next attempt: after four failures
    // "anna" logs in without a wait and sets the count to 0. The fifth wrong password therefore
    // starts again at 1, and the empty entries leave it there.
    struct Step {
        const char* typed;
        bool ok;
        int failures; // in a row, after the step
        int32_t wait; // 0: none
    } const steps[] = {
        {"zle1", false, 1, 0},    {"zle2", false, 2, 0}, {"zle3", false, 3, 1000},
        {"zle4", false, 4, 2000}, {"anna", true, 0, 0},  {"zle5", false, 1, 0},
        {"", false, 1, 0},        {"   ", false, 1, 0}, // nothing typed is no attempt
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.typed);
        // The recorded waits would otherwise pile up over the steps, and each step checks only its
        // own.
        waits_.clear();
        EXPECT_EQ(usr_->logowanie_s(QString::fromUtf8(st.typed)), st.ok);
        EXPECT_EQ(usr_->FailedLogins(), st.failures);
        EXPECT_EQ(waits_, st.wait ? std::vector<int32_t>{st.wait} : std::vector<int32_t>{});
    }
    qInstallMessageHandler(old);
    g_messages = nullptr;
    // One message for each of the five wrong passwords, none for the empty entries. The wrong
    // texts share the letters "zle", so one search covers them.
    EXPECT_EQ(messages.filter("wrong password").size(), 5);
    for (const QString& line : messages)
        EXPECT_FALSE(line.contains("zle")) << line.toStdString();
}

TEST_F(Users, OlderDigestsAreRewrittenAtTheirNextGoodLogin) {
    const QByteArray salt = THBX_PassDigest::DatabaseSalt(&conn_->q);
    // Written straight into the columns, because SetUserPassword would store digests with today's
    // rounds.
    const QString older = THBX_PassDigest::Digest("UR", salt, THBX_PassDigest::kLegacyIterations);
    ASSERT_TRUE(conn_->Exec(
        "update zq_users set pass = ?, passa = ? where id = 6",
        {older, THBX_PassDigest::Digest("KARTA-6", salt, THBX_PassDigest::kLegacyIterations)}));
    // The second argument is the id of the user being edited, whose own row does not count. User 6
    // holds the password, so it is taken for user 1.
    EXPECT_TRUE(usr_->PasswordInUse("ur", 1)); // still counts as taken
    ASSERT_TRUE(usr_->logowanie_s("ur"));
    EXPECT_EQ(usr_->CU.id, 6);
    EXPECT_EQ(THBX_PassDigest::Iterations(Column(6, "pass")), kTestRounds);
    // Same text and salt, only other rounds. The rewrite is possible only at this moment, as the
    // plain password is known just while it is being typed.
    EXPECT_EQ(Column(6, "pass"), THBX_PassDigest::Digest("UR", salt, kTestRounds));
    EXPECT_EQ(THBX_PassDigest::Iterations(Column(6, "passa")),
              THBX_PassDigest::kLegacyIterations); // not typed yet: left as it is
    ASSERT_TRUE(usr_->logowanie_s("karta-6"));
    EXPECT_EQ(usr_->CU.id, 6);
    EXPECT_EQ(THBX_PassDigest::Iterations(Column(6, "passa")), kTestRounds);
    usr_->wyloguj();
    // Shows that the rewritten digest works and did not lock the user out.
    EXPECT_TRUE(usr_->logowanie_s("UR"));
    EXPECT_EQ(usr_->CU.id, 6);
    // Nothing of the older form is left: a wrong password is looked up once, without fault.
    EXPECT_FALSE(usr_->logowanie_s("zle"));
    EXPECT_TRUE(usr_->LastError().isEmpty()) << usr_->LastError().toStdString();
}

// How a secret stood in the database before the login: today's digest, the older digest
// without rounds, or the text in the clear.
enum class Stored { Today, Older, Clear };

TEST_F(Users, OlderPinsAndPasswordsLogInOnAnyConnectionAndAreRewritten) {
    const QByteArray salt = THBX_PassDigest::DatabaseSalt(&conn_->q);
    // Without a salt the digests below would be empty and the cases would compare nothing.
    ASSERT_FALSE(salt.isEmpty());
    using K = THBX_UserSecret::Kind;
    // PINs are compared as numbers: "04711" finds 4711, and a clear "0815" is found by 815 and
    // rewritten as the digest of "815". A PIN is searched for in its own column only, so the same
    // digits stored as a password do not log in. PIN 0 is refused even where it is stored.
    struct Case {
        const char* name;
        int user;
        const char* column;
        Stored form;
        const char* stored; // the secret as it was set
        K kind;
        const char* typed;
        int id;           // 0: refused
        const char* then; // today's digest of this afterwards; null: left as it was
    } cases[] = {
        {"PIN of today", 6, "uc4", Stored::Today, "4711", K::Pin, "4711", 6, "4711"},
        {"PIN of the older rounds", 6, "uc4", Stored::Older, "4711", K::Pin, "04711", 6, "4711"},
        {"PIN kept in the clear", 6, "uc4", Stored::Clear, "4711", K::Pin, "4711", 6, "4711"},
        {"clear PIN with a leading zero", 6, "uc4", Stored::Clear, "0815", K::Pin, "815", 6, "815"},
        {"wrong PIN against an older one", 6, "uc4", Stored::Older, "4711", K::Pin, "4712", 0,
         nullptr},
        {"PIN 0 never matches", 6, "uc4", Stored::Clear, "0", K::Pin, "0", 0, nullptr},
        {"older PIN of an inactive user", 4, "uc4", Stored::Older, "2468", K::Pin, "2468", 0,
         nullptr},
        {"a PIN is no password", 6, "pass", Stored::Today, "1234", K::Pin, "1234", 0, nullptr},
        {"password of the older rounds", 6, "pass", Stored::Older, "UR", K::Password, "ur", 6,
         "ur"},
        {"badge kept in the clear", 6, "passa", Stored::Clear, "karta", K::Password, "KARTA", 6,
         "karta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old value is put back at the end of each case, so that a later case does not find
        // the secret of an earlier one.
        const QString before = Column(c.user, c.column);
        const QString text = QString::fromUtf8(c.stored);
        const QString value =
            c.form == Stored::Clear
                ? text
                : THBX_PassDigest::Digest(
                      text, salt,
                      c.form == Stored::Today ? kTestRounds : THBX_PassDigest::kLegacyIterations);
        ASSERT_TRUE(conn_->Exec(QStringLiteral("update zq_users set ") + c.column +
                                    QStringLiteral(" = ? where id = ?"),
                                {value, c.user}));
        QString error;
        // Gives the id of the user, 0 when nobody matches and -1 on an error; a refusal must
        // therefore leave the error text empty.
        EXPECT_EQ(THBX_UserSecret::FindActive(&conn_->q, salt, kTestRounds, c.kind,
                                              QString::fromUtf8(c.typed), &error),
                  c.id);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        // A match leaves today's digest behind, whatever the form was before. A refusal must leave
        // the column exactly as it was, even when it still holds the older form.
        EXPECT_EQ(Column(c.user, c.column),
                  c.then ? THBX_PassDigest::Digest(QString::fromUtf8(c.then), salt, kTestRounds)
                         : value);
        ASSERT_TRUE(conn_->Exec(QStringLiteral("update zq_users set ") + c.column +
                                    QStringLiteral(" = ? where id = ?"),
                                {before, c.user}));
    }
    // The editor's uniqueness check compares PINs as the login does.
    ASSERT_TRUE(conn_->Exec("update zq_users set uc4 = '0815' where id = 6"));
    EXPECT_TRUE(usr_->PinInUse(815, 1));
    // The row of the user being edited does not count, so a PIN can be saved again unchanged.
    EXPECT_FALSE(usr_->PinInUse(815, 6));
    ASSERT_TRUE(
        conn_->Exec("update zq_users set uc4 = ? where id = 6",
                    {THBX_PassDigest::Digest("4711", salt, THBX_PassDigest::kLegacyIterations)}));
    EXPECT_TRUE(usr_->PinInUse(4711, 1));
    QString error;
    // Without a salt nothing can be compared, and that is reported as an error instead of as an
    // unknown PIN.
    EXPECT_EQ(
        THBX_UserSecret::FindActive(&conn_->q, QByteArray(), kTestRounds, K::Pin, "4711", &error),
        -1);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(Users, TheRoundsOfADatabaseAreKeptBesideItsSalt) {
    // Made once, by the first program that needed them (the fixture's), then only read.
    EXPECT_EQ(THBX_PassDigest::DatabaseIterations(&conn_->q, 77777), kTestRounds);
    // The rounds are kept as decimal text in the salt column of the row with id 2.
    EXPECT_TRUE(conn_->Exec("select salt from ZQ_SECRET where id = 2"));
    EXPECT_EQ(conn_->q.Fields(0).AsString(), QString::number(kTestRounds));
    for (const char* col : {"pass", "passa"})
        EXPECT_EQ(THBX_PassDigest::Iterations(Column(1, col)), kTestRounds) << col;
    // A fresh database takes the rounds of its first user layer.
    const QString other =
        dbtest::MakeDatabase("users_rounds.fdb", HBX_SchemaScript(THBX_Schema::Main));
    ASSERT_FALSE(other.isEmpty());
    Conn conn2(other);
    // An offer of 0 stores nothing, otherwise the next call could not set 5000. From then on that
    // number stays, and the 9000 is ignored.
    EXPECT_EQ(THBX_PassDigest::DatabaseIterations(&conn2.q, 0), 0); // nothing to make it with
    EXPECT_EQ(THBX_PassDigest::DatabaseIterations(&conn2.q, 5000), 5000);
    EXPECT_EQ(THBX_PassDigest::DatabaseIterations(&conn2.q, 9000), 5000);
}

TEST_F(Users, DigestsHideTheTextAndDependOnTheDatabase) {
    for (const char* col : {"pass", "passa", "uc4"})
        EXPECT_FALSE(Column(1, col).contains("Tajne1", Qt::CaseInsensitive)) << col;
    // The rows of SetUp carry no PIN, so one is set here to have a digest in uc4 to look at.
    ASSERT_TRUE(usr_->SetUserPin(1, 4711));
    const QString pass = Column(1, "pass"), pin = Column(1, "uc4");
    EXPECT_TRUE(THBX_PassDigest::IsDigest(pass));
    EXPECT_TRUE(THBX_PassDigest::IsDigest(pin));
    EXPECT_FALSE(pin.contains("4711"));
    // A PIN of six digits is refused.
    EXPECT_FALSE(usr_->SetUserPin(1, 100000));
    // The salt is made once and kept.
    const QByteArray salt = THBX_PassDigest::DatabaseSalt(&conn_->q);
    EXPECT_EQ(salt.size(), 64);
    EXPECT_EQ(THBX_PassDigest::DatabaseSalt(&conn_->q), salt);
    // The stored value depends on nothing but the upper-cased text, the salt and the rounds, so a
    // login can work it out again and search for it.
    EXPECT_EQ(pass, THBX_PassDigest::Digest("TAJNE1", salt, kTestRounds));
    // Another database has another salt, so the same password has another digest.
    const QString other =
        dbtest::MakeDatabase("users_other.fdb", HBX_SchemaScript(THBX_Schema::Main));
    ASSERT_FALSE(other.isEmpty());
    Conn conn2(other);
    const QByteArray salt2 = THBX_PassDigest::DatabaseSalt(&conn2.q);
    EXPECT_EQ(salt2.size(), 64);
    EXPECT_NE(salt2, salt);
    EXPECT_NE(THBX_PassDigest::Digest("Tajne1", salt2, kTestRounds), pass);
    // Uniqueness compares digests (and older clear values) in both columns.
    EXPECT_TRUE(usr_->PasswordInUse("tajne1", 2));
    // This is the second password of user 1: a new password may equal neither column of another
    // user, since either one logs in.
    EXPECT_TRUE(usr_->PasswordInUse("badge-001", 2));
    // User 5 has not logged in during this test, so the value is still in the clear and is
    // compared as such.
    EXPECT_TRUE(usr_->PasswordInUse("LEGACY", 2));
    EXPECT_FALSE(usr_->PasswordInUse("tajne1", 1));
    // Id 0 belongs to nobody, so no row is left out of the search.
    EXPECT_FALSE(usr_->PasswordInUse("wolne", 0));
}

TEST_F(Users, TheAutoLoginPasswordIsStoredProtected) {
    QTemporaryDir dir;
    const QString iniName = dir.path() + "/appSets.ini";
    // The ini file hangs on the global configuration and lies in the temporary folder, so it must
    // not outlive this test.
    HBX.CFG->A.AppIniFile = std::make_unique<TIniFile>(iniName);
    usr_->autologin_key_file = dir.path() + "/account/autologin.key";
    // Releases the ini file even when an ASSERT leaves the test early. It is declared after the
    // folder and so runs before the folder is deleted.
    struct Reset {
        ~Reset() { HBX.CFG->A.AppIniFile.reset(); }
    } reset;

    EXPECT_FALSE(usr_->logowanie(2)); // disabled: not asked
    EXPECT_EQ(dialog_->asked, 0);
    ASSERT_TRUE(usr_->SetAutologin(true, "anna"));
    QFile ini(iniName);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Read from the disk and not through the configuration, so SetAutologin must have written the
    // value out by now.
    const QByteArray text = ini.readAll();
    EXPECT_FALSE(text.contains("anna"));
    // Base64 alone would hide nothing, since anyone can turn it back; the older form was just
    // that.
    EXPECT_FALSE(text.contains(QByteArray("anna").toBase64()));
    const QFileDevice::Permissions perms = QFileInfo(usr_->autologin_key_file).permissions();
    EXPECT_TRUE(perms.testFlag(QFileDevice::ReadOwner));
    // Only the owner of the account may read the key, as whoever has both the key and the ini file
    // could recover the password.
    for (QFileDevice::Permission p : {QFileDevice::ReadGroup, QFileDevice::WriteGroup,
                                      QFileDevice::ReadOther, QFileDevice::WriteOther})
        EXPECT_FALSE(perms.testFlag(p)) << p;
    EXPECT_TRUE(usr_->AutoLoginTest());
    EXPECT_EQ(usr_->GetAutologin(), "anna");
    EXPECT_TRUE(usr_->logowanie(2));
    EXPECT_EQ(usr_->CU.id, 2);

    // The changed value is built from what SetAutologin stored, so the table has to be filled
    // before the loop overwrites that entry. Two altered characters must give an empty text and
    // not a garbled password. The plain Base64 form is still read, so older installations keep
    // their auto-login.
    struct Case {
        const char* name;
        QString value;
        const char* read;
    } cases[] = {
        {"plain Base64 of an older installation", QByteArray("anna").toBase64(), "anna"},
        {"changed value",
         HBX.CFG->A.AppIniFile->ReadString("spec_sys_set", "dxsk", "")
             .replace(8, 1, "A")
             .replace(9, 1, "B"),
         ""},
        {"not Base64", "p1:***", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HBX.CFG->A.AppIniFile->WriteString("spec_sys_set", "dxsk", c.value);
        EXPECT_EQ(usr_->GetAutologin(), c.read);
    }
    // Another account's key cannot read it back; the failed auto-login says so.
    ASSERT_TRUE(usr_->SetAutologin(true, "anna"));
    // The ini file stays as it is and only the key is another one, so the failure below comes from
    // the key alone.
    usr_->autologin_key_file = dir.path() + "/other/autologin.key";
    EXPECT_EQ(usr_->GetAutologin(), "");
    EXPECT_FALSE(usr_->logowanie(2));
    EXPECT_TRUE(dialog_->logged.last().contains("Nieprawidłowe Hasło AutoLogowania"));
}

TEST_F(Users, NoPasswordTextReachesAnyLogOrWindow) {
    QStringList messages;
    g_messages = &messages;
    const QtMessageHandler old = qInstallMessageHandler(Capture);
    HBX.CFG->S.a_pass = THBX_PassDigest::MakeSettingDigest("Awaria!", kTestRounds);
    // Used up in order by the three manual logins and the timed one: a right password, a wrong
    // one, the emergency password and a badge. Each takes another way through the login, and each
    // way writes its own messages.
    dialog_->answers = {"Tajne1", "zlehaslo", "awaria!", "badge-001"};
    usr_->logowanie(0);
    usr_->logowanie(0);
    usr_->logowanie(0);
    usr_->logowanie_z_timerem();
    usr_->logowanie_s("legacy");
    // User 5 has no u9, so this adds the refusal of a permission to what is searched.
    usr_->TU(9, false);
    qInstallMessageHandler(old);
    g_messages = nullptr;
    const QStringList all = messages + dialog_->logged;
    // Without any logged line the search below would pass without having looked at anything.
    EXPECT_FALSE(dialog_->logged.isEmpty());
    // Compared without regard to case, because the login works with the upper-cased text and a
    // leak could show that form.
    for (const char* secret : {"Tajne1", "zlehaslo", "awaria!", "badge-001", "legacy"})
        for (const QString& line : all)
            EXPECT_FALSE(line.contains(secret, Qt::CaseInsensitive))
                << secret << " in " << line.toStdString();
}

} // namespace
