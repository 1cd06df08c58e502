// The constructor's main window against users of a real embedded database: who the log-in
// admits, what is loaded before and after it, the system user inserted once, the tab commands
// and a repeated activation.

#include "k_fixture.h"
#include "user_input.h"

#include "thbx_usr.h"
#include "uForm_konstruktor.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>

namespace {

// Each test starts with two users in zq_users and nothing loaded, so whatever is found in the
// globals afterwards came from the form's own activation.
class KShell : public ktest::Fixture {
protected:
    void SetUp() override {
        ktest::Fixture::SetUp();
        THBX_USR& usr = *HBX.USR;
        usr.wyloguj();
        usr.SetQuery(&conn->q);
        // The lowest iteration count keeps hashing the passwords short, and the empty sleeper
        // below makes any wait the log-in asks for take no time.
        usr.Cfg.digest_iterations = THBX_PassDigest::kMinIterations;
        usr.Cfg.lcd = false;
        usr.SetLoginSleeper([](int32_t) {});
        ASSERT_TRUE(conn->Exec(QStringLiteral("delete from zq_users")));
        struct U {
            int id, profil;
            const char* pass;
        };
        // Both rows carry the same name, so the one typed password decides who logs in: szef has
        // profil 0 and is admitted, oper has profil 1 and is refused.
        for (const U& u : {U{1, 0, "szef"}, U{2, 1, "oper"}}) {
            ASSERT_TRUE(conn->Exec(QStringLiteral("insert into zq_users (id, nazwisko, imie, "
                                                  "profil, profiln, status) values (?, ?, ?, ?, "
                                                  "?, ?)"),
                                   {u.id, "Nowak", "Jan", u.profil, "p", 0}));
            // The insert above sets no password; this call addresses the row by id, so it has to
            // come second.
            ASSERT_TRUE(
                usr.SetUserPassword(u.id, QStringLiteral("pass"), QString::fromUtf8(u.pass)));
        }
        // The program has not loaded anything yet.
        MES_ResetGlobals();
    }
    // HBX.USR outlives the test while the connection belongs to the fixture, so the query pointer
    // is cleared before the base class tears down.
    void TearDown() override {
        HBX.USR->wyloguj();
        HBX.USR->SetQuery(nullptr);
        ktest::Fixture::TearDown();
    }
    // The connection is already open, so the connect hook just reports success. The terminate hook
    // counts instead of ending the test program; it captures the fixture, so the form must not
    // outlive it.
    std::unique_ptr<TForm_konstruktor> Form() {
        auto f = std::make_unique<TForm_konstruktor>();
        f->connectDatabase = [] { return true; };
        f->terminate = [this] { ++terminated; };
        return f;
    }
    int SystemUsers() {
        EXPECT_TRUE(conn->Exec(QStringLiteral("select count(*) from zq_users where id = 30001")));
        return conn->q.Fields(0).AsInteger();
    }
    int terminated = 0;
};

TEST_F(KShell, OnlyAnAdministratorIsAdmittedAndOnlyThenIsThePlantLoaded) {
    struct Case {
        const char* name;
        const char* password;
        bool admitted;
        bool warned;
    };
    const Case cases[] = {{"Administrator", "szef", true, false},
                          {"NoAdministrator", "oper", false, true},
                          {"WrongPassword", "nic", false, false},
                          {"Cancelled", "", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case is admitted and leaves a logged-in user and a filled masterCFG; without
        // this reset the refused cases would still find its firma.
        MES_ResetGlobals();
        HBX.USR->wyloguj();
        terminated = 0;
        dialog->warnings.clear();
        dialog->answers = {QString::fromUtf8(c.password)};
        auto f = Form();
        EXPECT_EQ(f->FormActivate(), c.admitted);
        EXPECT_EQ(f->Admitted(), c.admitted);
        EXPECT_EQ(terminated, c.admitted ? 0 : 1);
        EXPECT_EQ(dialog->warnings.join(u'\n').contains(U("nie masz dostatecznych uprawnień")),
                  c.warned);
        EXPECT_EQ(masterCFG.firma, c.admitted ? U("Zakład") : QString());
        // Page 2 is the tab at index 1, the one opened on admission, so its single tabactive comes
        // from the activation itself.
        EXPECT_EQ(f->Page(2)->commands,
                  c.admitted ? QStringList{QStringLiteral("tabactive")} : QStringList());
        EXPECT_EQ(f->Timer1->isActive(), c.admitted);
        if (c.admitted) {
            EXPECT_EQ(f->AdvPageControl1->currentIndex(), 1);
            EXPECT_EQ(f->asb1[0]->text(), U("Zakład"));
            EXPECT_EQ(f->asb1[4]->text(), U("CMMS Off"));
            ktest::Screenshot(f.get(), QStringLiteral("TForm_konstruktor"));
        }
    }
}

// The first start is cancelled with an empty answer and still leaves the row, so inserting it does
// not depend on admission. The second start finds it and the count stays 1.
TEST_F(KShell, TheSystemUserIsInsertedOnceAndNeverAdmitted) {
    dialog->answers = {QString()};
    auto f = Form();
    EXPECT_FALSE(f->FormActivate());
    EXPECT_EQ(SystemUsers(), 1);
    dialog->answers = {QStringLiteral("szef")};
    auto g = Form();
    EXPECT_TRUE(g->FormActivate());
    EXPECT_EQ(SystemUsers(), 1);
}

TEST_F(KShell, TheSystemUsersRowHoldsTextsNotNulls) {
    // Returns the columns in select order; the last is 1 if any of the four texts is null, decided
    // by the database because a value read as text may not show it.
    auto row = [this] {
        EXPECT_TRUE(conn->Exec(QStringLiteral(
            "select imie, nazwisko, funkcja, profiln, profil, status, "
            "(case when nazwisko is null or funkcja is null or profiln is null or imie is null "
            "then 1 else 0 end) from zq_users where id = 30001")));
        QStringList v;
        for (int i = 0; i < 7; ++i)
            v << conn->q.Fields(i).AsString();
        return v;
    };
    struct Case {
        const char* name;
        const char* before; // the row an earlier start left, or none
        QStringList after;
    };
    // In the second case only the nulls change: imie gets the name, nazwisko and funkcja become
    // empty, while profiln and status 0 stay as the earlier row had them.
    const Case cases[] = {
        {"new", nullptr, {U("VINTU MES"), "", "", "", "1", "1", "0"}},
        {"earlier row with nulls",
         "insert into zq_users (id, m, profil, profiln, nazwisko, imie, funkcja, status) values "
         "(30001, 0, 1, 'VINTU MES', null, null, null, 0)",
         {U("VINTU MES"), "", "", "VINTU MES", "1", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(conn->Exec(QStringLiteral("delete from zq_users where id = 30001")));
        if (c.before) {
            ASSERT_TRUE(conn->Exec(QString::fromUtf8(c.before)));
        }
        dialog->answers = {QString()};
        auto f = Form();
        f->FormActivate();
        EXPECT_EQ(row(), c.after);
    }
}

TEST_F(KShell, TabsHearTabactiveOnlyAndActivationIsNotRepeated) {
    dialog->answers = {QStringLiteral("szef")};
    auto f = Form();
    ASSERT_TRUE(f->FormActivate());
    const int asked = dialog->asked;
    f->show();
    QApplication::processEvents();
    QTabWidget* tabs = f->AdvPageControl1;
    // Activation already gave page 2 one tabactive. Clicking indexes 0, 1, 0 adds two to page 1
    // and one to page 2, so both end with two.
    for (int page : {0, 1, 0})
        userinput::ClickTab(tabs, tabs->widget(page));
    EXPECT_EQ(f->Page(1)->commands, (QStringList{"tabactive", "tabactive"}));
    EXPECT_EQ(f->Page(2)->commands, (QStringList{"tabactive", "tabactive"}));
    // A repeated activation answers true from the admitted state; the unchanged count of questions
    // shows that no password was asked for again.
    EXPECT_TRUE(f->FormActivate());
    EXPECT_EQ(dialog->asked, asked);
    EXPECT_EQ(terminated, 0);
}

} // namespace

namespace {

TEST(KProgram, ASecondStartEndsAndTheFirstKeepsItsLock) {
    ktest::App();
    QTemporaryDir runtime, home;
    ASSERT_TRUE(runtime.isValid() && home.isValid());
    const QByteArray before = qgetenv("VINTU_RUNTIME_DIR");
    // A runtime directory of its own keeps the test apart from a constructor really running on the
    // machine. It must be set before the lock is taken and before systemEnvironment() is read, so
    // that both processes use it.
    qputenv("VINTU_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // This process is the running constructor.
    ASSERT_TRUE(HBX.OneInstanceMutex(QString::fromLatin1(TForm_konstruktor::kMutexName)));
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(VINTU_CONSTRUCTOR), {QStringLiteral("--home"), home.path()});
    const bool ended = second.waitForFinished(60000);
    if (!ended)
        second.kill();
    // The lock and the variable are put back before the assertion on ended, because a failed
    // ASSERT returns at once and would leave them to later tests.
    HBX.OneInstanceMutexDestroy();
    if (before.isEmpty())
        qunsetenv("VINTU_RUNTIME_DIR");
    else
        qputenv("VINTU_RUNTIME_DIR", before);
    ASSERT_TRUE(ended);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("already runs"));
}

} // namespace
