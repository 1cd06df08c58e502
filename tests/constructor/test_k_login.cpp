// Getting into a plant: the demo plant as scripts/demo prepares it comes with an administrator
// and an operator whose passwords only its accounts file keeps; the administrator's password
// typed into the constructor's password window opens the constructor; a new plant's emergency
// value, made by vintu_mkdb --emergency-digest, opens the user list and logs nobody in. A failed
// --demo-accounts changes no password and leaves no file; a plant prepared again after its
// databases or its file went has new passwords that work; a relative plant folder is read from
// where the script was started and never lies in the sources; a new plant made as the README
// says lets its first administrator in.

#include "demo_accounts.h"
#include "k_fixture.h"
#include "ui_driver.h"
#include "user_input.h"
#include "window_endings.h"

#include "platform/inifile.h"

#include "thbx_dialog_window.h"
#include "thbx_htmlabel.h"
#include "thbx_usr.h"
#include "uForm_konstruktor.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D_PASS.h"
#include "uHBX_Forms.h"
#include "uHBX_USR_Forms.h"
#include "uMES_CFG_Rec.h"
#include "uMES_HBX.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <sys/stat.h>

namespace {

struct TRun {
    int code = -1;
    QString out, err;
};

TRun RunProgram(const QString& program, const QStringList& args, const QByteArray& input = {},
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                const QString& workingFolder = {}) {
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.start(program, args);
    TRun r;
    if (!p.waitForStarted(10000))
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

bool Copy(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QFile::copy(from, to);
}

// The demo's own script, run as a newcomer runs `scripts/demo --prepare DIR`, from a copy of the
// source tree whose installing and building steps are stand-ins: the suite is built already,
// in this build folder, which the script is pointed at.
class TDemoTree {
public:
    TDemoTree() {
        const QString src = dir_.path() + QStringLiteral("/src");
        ok_ = Copy(QStringLiteral(VINTU_DEMO_SCRIPT), src + QStringLiteral("/scripts/demo")) &&
              Copy(QStringLiteral(VINTU_DEMO_CONFIG),
                   src + QStringLiteral("/mes/data/demo_config.ini"));
        for (const char* step : {"install-deps", "build"}) {
            QFile f(src + QStringLiteral("/scripts/") + QLatin1String(step));
            ok_ = ok_ && f.open(QIODevice::WriteOnly) && f.write("#!/bin/sh\nexit 0\n") > 0;
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        script_ = src + QStringLiteral("/scripts/demo");
    }
    bool Ok() const { return ok_ && dir_.isValid(); }
    // The copy of the source tree.
    QString Src() const { return dir_.path() + QStringLiteral("/src"); }
    // Run in workingFolder (this process's when empty), as a person who typed the command there.
    TRun Prepare(const QString& plant, const QString& workingFolder = {}) const {
        dbtest::TheEnv(); // the private engine root the tool shares
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VINTU_BUILD_DIR"), QStringLiteral(VINTU_BUILD_DIR));
        return RunProgram(QStringLiteral("bash"), {script_, QStringLiteral("--prepare"), plant}, {},
                          env, workingFolder);
    }

private:
    QTemporaryDir dir_;
    QString script_;
    bool ok_ = false;
};

// One demo plant for the file's cases: its folder, the tool's first answer and the accounts.
struct TDemoPlant {
    QTemporaryDir dir;
    QString plant;
    TRun first;
    QMap<QString, QString> accounts;
    QString Db() const { return plant + QStringLiteral("/db/vintu_mes.fdb"); }
    QString AccountsFile() const { return plant + QLatin1Char('/') + demoaccounts::kFile; }
};

TDemoTree& Tree() {
    static TDemoTree tree;
    return tree;
}

TDemoPlant& DemoPlant() {
    static TDemoPlant* p = [] {
        auto* d = new TDemoPlant;
        d->plant = d->dir.path() + QStringLiteral("/plant");
        if (Tree().Ok())
            d->first = Tree().Prepare(d->plant);
        d->accounts = demoaccounts::Read(d->AccountsFile());
        return d;
    }();
    return *p;
}

// The constructor's start against the demo plant's database, with the program's own dialogs:
// the password window, the message boxes and the user list are the real ones, answered by a
// person's keys and clicks.
class KLogin : public ktest::Fixture {
protected:
    void SetUp() override {
        ktest::Fixture::SetUp();
        const TDemoPlant& demo = DemoPlant();
        ASSERT_EQ(demo.first.code, 0) << demo.first.err.toStdString();
        MES_ResetGlobals();
        MES_RegisterProfiles();
        MES_RegisterPermissions();
        THBX_USR& usr = *HBX.USR;
        usr.wyloguj();
        UsePlant(demo.Db());
        usr.Cfg.lcd = false;
        usr.SetLoginSleeper([](int32_t) {});
        HBX.CFG->S.a_pass.clear();
        auto facade = std::make_unique<THBX_DialogWindow>();
        facade->SetLogSink([this](const QString& kind, const QString& html) {
            boxes << kind + QStringLiteral(": ") + html;
        });
        HBX.InstallDialog(std::move(facade));
        usr.InstallWindows(std::make_unique<THBX_USR_WindowsUI>());
    }
    void TearDown() override {
        EXPECT_TRUE(ui_driver::AllAnswered());
        form_.reset();
        THBX_USR& usr = *HBX.USR;
        usr.wyloguj();
        LeavePlant();
        usr.InstallWindows(std::make_unique<THBX_USR_Windows>());
        HBX.CFG->S.a_pass.clear();
        InstallTestDialog();
        ktest::Fixture::TearDown();
    }

    // The constructor and the user layer work on the main database db from now on.
    void UsePlant(const QString& db) {
        LeavePlant();
        plant_ = std::make_unique<dbtest::Conn>(db);
        ASSERT_TRUE(plant_->db.Connected()) << db.toStdString();
        MES_CFG_Set.SetQuery(&plant_->q);
        TK_WF.query = &plant_->q;
        HBX.USR->SetQuery(&plant_->q);
    }
    // Closes the database, as the programs do before another program works on it.
    void LeavePlant() {
        HBX.USR->SetQuery(nullptr);
        MES_CFG_Set.SetQuery(nullptr);
        TK_WF.query = nullptr;
        plant_.reset();
    }
    // The profile of the account password logs in, -1 when it logs nobody in.
    int ProfileOf(const QString& password) {
        THBX_USR& usr = *HBX.USR;
        const int profil = usr.logowanie_s(password) ? usr.CU.profil : -1;
        usr.wyloguj();
        return profil;
    }
    // The ordinary users of the plant's database.
    int Users() {
        if (!plant_->Exec(QStringLiteral("select count(*) from zq_users where id < 30000")) ||
            plant_->q.RecordCount() != 1)
            return -1;
        plant_->q.First();
        return plant_->q.Fields(0).AsInteger();
    }

    // The constructor's window as its program shows it, through its start step (which its
    // first activation runs); true when the start admitted someone.
    bool Start() {
        form_ = std::make_unique<TForm_konstruktor>();
        form_->connectDatabase = [] { return true; };
        form_->terminate = [this] { ++terminated; };
        form_->show();
        QApplication::processEvents();
        return form_->FormActivate() && form_->Admitted();
    }

    // A person reads the message box (its text into *text) and presses its OK.
    static std::function<void(QWidget*)> ReadBox(QString* text) {
        return [text](QWidget* w) {
            auto* label = w->findChild<THBX_HTMLabel*>(QStringLiteral("HTMLabel1"));
            *text = label ? label->HTML() : QString();
            auto* ok = w->findChild<QPushButton*>(QStringLiteral("XiButton1"));
            if (!ok) {
                ADD_FAILURE() << "no OK in " << w->metaObject()->className();
                w->close();
                return;
            }
            userinput::ClickButton(ok);
        };
    }

    // The window w as the one of class W the answer expects; nullptr (the window closed, the
    // test failed) when another showed.
    template <class W> static W* Expect(QWidget* w) {
        auto* shown = qobject_cast<W*>(w);
        if (!shown) {
            ADD_FAILURE() << "not the " << W::staticMetaObject.className() << " but "
                          << w->metaObject()->className();
            w->close();
        }
        return shown;
    }

    // The emergency road as a person takes it at the constructor's start: the emergency
    // password typed, the warning read, the user list (its caption kept) handled by inList and
    // ended with Esc, the stop box after it read.
    struct TEmergencyRoad {
        QString warning, caption, stop;
    };
    static void QueueEmergencyRoad(const QString& typed, TEmergencyRoad* road,
                                   std::function<void(THBX_USR_LIST&)> inList) {
        ui_driver::Answer(ui_driver::TypePassword(typed));
        ui_driver::Answer(ReadBox(&road->warning));
        ui_driver::Answer(
            [road, inList](QWidget* w) {
                auto* list = Expect<THBX_USR_LIST>(w);
                if (!list)
                    return;
                road->caption = list->windowTitle();
                inList(*list);
                // Queued only now: the list shows again whenever a window it opened closes.
                ui_driver::Answer(ReadBox(&road->stop));
                endings::Esc(*list);
            },
            QStringLiteral("emergency_user_list"));
    }

    std::unique_ptr<dbtest::Conn> plant_;
    std::unique_ptr<TForm_konstruktor> form_;
    QStringList boxes;
    int terminated = 0;
};

TEST_F(KLogin, TheDemoPlantComesWithAnAdministratorAndAnOperatorOfTheirOwnPasswords) {
    TDemoPlant& demo = DemoPlant();
    const QString admin = demo.accounts.value(QStringLiteral("administrator"));
    const QString oper = demo.accounts.value(QStringLiteral("operator"));
    const QRegularExpression typeable(QStringLiteral("^[A-Z2-9]{10}$"));
    EXPECT_TRUE(typeable.match(admin).hasMatch()) << admin.toStdString();
    EXPECT_TRUE(typeable.match(oper).hasMatch()) << oper.toStdString();
    EXPECT_NE(admin, oper);
    // The script shows them once, when it makes them; only the user may read the file.
    EXPECT_TRUE(demo.first.out.contains(QStringLiteral("administrator: ") + admin));
    EXPECT_TRUE(demo.first.out.contains(QStringLiteral("operator: ") + oper));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(demo.AccountsFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Both are ordinary users with salted digests, no two alike, and no clear text stored.
    ASSERT_TRUE(plant_->Exec(
        QStringLiteral("select profil, profiln, pass, passa, status from zq_users where id < "
                       "30000 order by profil")));
    ASSERT_EQ(plant_->q.RecordCount(), 2);
    QStringList digests;
    for (plant_->q.First(); !plant_->q.Eof(); plant_->q.Next()) {
        const QString pass = plant_->q.Fields(2).AsString();
        EXPECT_TRUE(THBX_PassDigest::IsDigest(pass)) << pass.toStdString();
        EXPECT_FALSE(pass.contains(admin) || pass.contains(oper));
        EXPECT_EQ(plant_->q.Fields(3).AsString(), QString());
        EXPECT_EQ(plant_->q.Fields(4).AsInteger(), 0);
        digests << pass;
    }
    plant_->q.First();
    EXPECT_EQ(plant_->q.Fields(0).AsInteger(), 0);
    EXPECT_EQ(plant_->q.Fields(1).AsString(), QStringLiteral("Administrator"));
    plant_->q.Next();
    EXPECT_EQ(plant_->q.Fields(0).AsInteger(), 2);
    EXPECT_NE(digests.value(0), digests.value(1));

    // Each password logs in its own account, in any case; the operator holds an operator's
    // rights and no administrator's.
    struct Case {
        const char* name;
        QString typed;
        int32_t profil;
        QStringList granted, refused;
    };
    const Case cases[] = {
        {"administrator", admin.toLower(), 0, {"setorder", "cklient", "status"}, {}},
        {"operator",
         oper,
         2,
         {"status", "srstatus", "comment", "asop", "task", "oktask", "braki", "andon", "randon"},
         {"setorder", "cklient", "asur", "ptaskc"}},
    };
    THBX_USR& usr = *HBX.USR;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(usr.logowanie_s(c.typed)) << usr.LastError().toStdString();
        EXPECT_EQ(usr.CU.profil, c.profil);
        for (const QString& p : c.granted)
            EXPECT_TRUE(usr.PTU(p, false)) << p.toStdString();
        for (const QString& p : c.refused)
            EXPECT_FALSE(usr.PTU(p, false)) << p.toStdString();
        usr.wyloguj();
    }

    // The passwords are nowhere else in the plant folder.
    QDirIterator files(demo.plant, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path == demo.AccountsFile())
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        EXPECT_FALSE(bytes.contains(admin.toLatin1()) || bytes.contains(oper.toLatin1()))
            << path.toStdString();
    }

    // Prepared again, the plant keeps its accounts and their file and shows no password.
    QFile kept(demo.AccountsFile());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray before = kept.readAll();
    kept.close();
    LeavePlant();
    const TRun again = Tree().Prepare(demo.plant);
    UsePlant(demo.Db());
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("passwords are in ") + demo.AccountsFile()))
        << again.out.toStdString();
    EXPECT_FALSE(again.out.contains(admin) || again.out.contains(oper));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);
    ASSERT_TRUE(
        plant_->Exec(QStringLiteral("select pass from zq_users where id < 30000 order by profil")));
    QStringList now;
    for (plant_->q.First(); !plant_->q.Eof(); plant_->q.Next())
        now << plant_->q.Fields(0).AsString();
    EXPECT_EQ(now, digests);
}

TEST_F(KLogin, TheAdministratorsPasswordTypedIntoThePasswordWindowOpensTheConstructor) {
    const QString admin = DemoPlant().accounts.value(QStringLiteral("administrator"));
    ASSERT_FALSE(admin.isEmpty());
    ui_driver::Answer(ui_driver::TypePassword(admin.toLower()),
                      QStringLiteral("constructor_login"));
    ASSERT_TRUE(Start()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(terminated, 0);
    EXPECT_EQ(HBX.USR->CU.profil, 0);
    // The plant is loaded only now, and shown in the main window.
    EXPECT_EQ(masterCFG.firma, QStringLiteral("Zakład Demo Sp. z o.o."));
    EXPECT_EQ(form_->asb1[0]->text(), masterCFG.firma);
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("Vintu MES Konstruktor"));
    EXPECT_TRUE(form_->isVisible());
    ktest::Screenshot(form_.get(), QStringLiteral("demo_administrator"));
}

TEST_F(KLogin, TheEmergencyValueOpensTheUserListAndLogsNobodyIn) {
    // The tool takes the password from standard input only and refuses an empty one.
    struct Refused {
        const char* name;
        QStringList args;
        QByteArray input;
        const char* says;
    };
    const Refused refused[] = {
        {"empty line", {"--emergency-digest"}, "\n", "empty"},
        {"blanks only", {"--emergency-digest"}, "   \n", "empty"},
        {"no input", {"--emergency-digest"}, "", "empty"},
        {"with another option", {"--emergency-digest", "--folder", "db"}, "awaria\n", "usage"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        const TRun r = RunProgram(QStringLiteral(VINTU_MKDB), c.args, c.input);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
    }
    const TRun made = RunProgram(QStringLiteral(VINTU_MKDB), {QStringLiteral("--emergency-digest")},
                                 "  Awaria Nowego Zakladu\n");
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    const QString value = made.out.trimmed();
    EXPECT_EQ(made.out, value + QLatin1Char('\n'));
    EXPECT_FALSE(value.contains(QStringLiteral("Awaria"), Qt::CaseInsensitive));

    // Put into serwer.ini as the programs read it.
    const QString ini = home_->path() + QStringLiteral("/serwer.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[sql]\r\nbaza=db/\r\n[deployment]\r\nemergency_password=" + value.toLatin1() + "\r\n");
    f.close();
    HBX.CFG->S.a_pass = TQMES_HBX::ReadDeployment(ini).emergency_password;
    ASSERT_EQ(HBX.CFG->S.a_pass, value);

    // The password typed at the constructor's start: the warning, then the user list, where
    // the accounts of the plant are; after it nobody is logged in and the start gives up.
    TEmergencyRoad road;
    int listed = -1;
    QueueEmergencyRoad(QStringLiteral("awaria nowego zakladu"), &road,
                       [&](THBX_USR_LIST& list) { listed = list.UDV.DSA.View(1)->rowCount(); });
    EXPECT_FALSE(Start());
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(road.warning.contains(QStringLiteral("hasłem awaryjnym")))
        << road.warning.toStdString();
    EXPECT_EQ(road.caption, QStringLiteral("Lista użytkownikow"));
    EXPECT_EQ(listed, 2);
    EXPECT_TRUE(road.stop.contains(QStringLiteral("Hasło nieprawidłowe")));
    EXPECT_FALSE(HBX.USR->CU.zalogowany);
    EXPECT_EQ(HBX.USR->CU.id, 0);
    EXPECT_TRUE(HBX.USR->EmActionDone());
    EXPECT_TRUE(masterCFG.firma.isEmpty()); // nothing of the plant was loaded
}

// What a path holds, to tell whether a run changed it: its bytes, a link's target, or nothing.
QString PathState(const QString& path) {
    const QFileInfo fi(path);
    if (fi.isSymLink())
        return QStringLiteral("link to ") + fi.symLinkTarget() +
               (fi.exists() ? QStringLiteral(" (there)") : QStringLiteral(" (dangling)"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fi.exists() ? QStringLiteral("unreadable") : QStringLiteral("nothing");
    return QStringLiteral("file: ") + QString::fromUtf8(f.readAll());
}

// Every file and folder below folder.
QStringList Listing(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

bool WriteText(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

TEST_F(KLogin, AFailedDemoAccountsRunKeepsTheWorkingPasswordsAndLeavesNoFile) {
    QTemporaryDir dir;
    const QString plant = dir.path() + QStringLiteral("/plant");
    const TRun prepared = Tree().Prepare(plant);
    ASSERT_EQ(prepared.code, 0) << prepared.err.toStdString();
    const QMap<QString, QString> kept =
        demoaccounts::Read(plant + QLatin1Char('/') + demoaccounts::kFile);
    ASSERT_EQ(kept.size(), 2);
    const QString taken = plant + QStringLiteral("/taken.txt");
    ASSERT_TRUE(WriteText(taken, "someone else's\n"));
    const QString dangling = plant + QStringLiteral("/dangling.txt");
    ASSERT_TRUE(QFile::link(plant + QStringLiteral("/gone/accounts.txt"), dangling));
    UsePlant(plant + QStringLiteral("/db/vintu_mes.fdb"));

    struct Case {
        const char* name;
        QString file;
        const char* says;
        bool databaseRefuses; // the database takes the administrator's password, not the operator's
    };
    const Case cases[] = {
        {"its folder is missing", plant + QStringLiteral("/missing/accounts.txt"), "cannot create",
         false},
        {"a dangling link has its name", dangling, "cannot create", false},
        {"another file has its name", taken, "exists", false},
        {"the database refuses a password", plant + QStringLiteral("/accounts.txt"), "refused",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.databaseRefuses) {
            ASSERT_TRUE(plant_->Exec(QStringLiteral("create exception e_refused 'refused'")));
            ASSERT_TRUE(plant_->Exec(QStringLiteral(
                "create trigger t_refused for zq_users before update as begin if (new.pass is "
                "distinct from old.pass and new.profil <> 0) then exception e_refused; end")));
        }
        const QString before = PathState(c.file);
        LeavePlant();
        const TRun r = RunProgram(QStringLiteral(VINTU_MKDB),
                                  {QStringLiteral("--folder"), plant + QStringLiteral("/db"),
                                   QStringLiteral("--demo-accounts"), c.file});
        UsePlant(plant + QStringLiteral("/db/vintu_mes.fdb"));
        EXPECT_EQ(r.code, 1) << r.out.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
        EXPECT_EQ(PathState(c.file), before);
        EXPECT_EQ(PathState(plant + QStringLiteral("/gone")), QStringLiteral("nothing"));
        EXPECT_EQ(ProfileOf(kept.value(QStringLiteral("administrator"))), 0);
        EXPECT_EQ(ProfileOf(kept.value(QStringLiteral("operator"))), 2);
        EXPECT_EQ(Users(), 2);
    }
}

TEST_F(KLogin, ThePlantPreparedAfterItsDatabasesOrItsFileWentHasNewPasswordsThatWork) {
    QTemporaryDir dir;
    const QString plant = dir.path() + QStringLiteral("/plant");
    const QString file = plant + QLatin1Char('/') + demoaccounts::kFile;
    const TRun first = Tree().Prepare(plant);
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    QMap<QString, QString> before = demoaccounts::Read(file);
    ASSERT_EQ(before.size(), 2);

    struct Case {
        const char* removed;
        QString path;
    };
    const Case cases[] = {
        {"the databases (db/)", plant + QStringLiteral("/db")},
        {"the accounts file", file},
    };
    // The station's files of the databases in place.
    const QStringList stationFiles = {QStringLiteral("data_sv_data.dat"),
                                      QStringLiteral("datast.dat"),
                                      QStringLiteral("sdb_journal.dat")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        LeavePlant();
        for (const QString& f : stationFiles)
            WriteFile(plant + QLatin1Char('/') + f, "of the databases before");
        ASSERT_TRUE(QFileInfo(c.path).isDir() ? QDir(c.path).removeRecursively()
                                              : QFile::remove(c.path));
        const TRun r = Tree().Prepare(plant);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // New databases take the station's files of the old ones away; the old databases
        // keep theirs.
        const bool newDatabases = QFileInfo(c.path).fileName() == QStringLiteral("db");
        for (const QString& f : stationFiles)
            EXPECT_EQ(QFileInfo::exists(plant + QLatin1Char('/') + f), !newDatabases)
                << f.toStdString();
        const QMap<QString, QString> now = demoaccounts::Read(file);
        ASSERT_EQ(now.size(), 2);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        UsePlant(plant + QStringLiteral("/db/vintu_mes.fdb"));
        EXPECT_EQ(Users(), 2);
        const struct {
            const char* account;
            int profil;
        } accounts[] = {{"administrator", 0}, {"operator", 2}};
        for (const auto& a : accounts) {
            SCOPED_TRACE(a.account);
            const QString made = now.value(QLatin1String(a.account));
            const QString old = before.value(QLatin1String(a.account));
            EXPECT_NE(made, old);
            // Shown once, when made, and the one the account now takes.
            EXPECT_TRUE(r.out.contains(QLatin1String(a.account) + QStringLiteral(": ") + made))
                << r.out.toStdString();
            EXPECT_EQ(ProfileOf(made), a.profil);
            EXPECT_EQ(ProfileOf(old), -1);
        }
        before = now;
    }
}

TEST_F(KLogin, ARelativePlantFolderLiesWhereTheCommandStartedAndNeverInTheSources) {
    QTemporaryDir dir;
    const QString elsewhere = QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/home");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString src = QFileInfo(Tree().Src()).canonicalFilePath();
    ASSERT_TRUE(QFile::link(src, elsewhere + QStringLiteral("/into-src")));
    const QStringList sources = Listing(src);

    struct Refused {
        const char* name;
        QString startedIn;
        QString plant;
    };
    const Refused refused[] = {
        {"relative, started in the sources", src, QStringLiteral("mydemo")},
        {"relative, leading into the sources", elsewhere,
         QDir(elsewhere).relativeFilePath(src + QStringLiteral("/mydemo"))},
        {"through a link into the sources", elsewhere, QStringLiteral("into-src/mydemo")},
        {"the source folder itself", elsewhere, src},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        const TRun r = Tree().Prepare(c.plant, c.startedIn);
        EXPECT_EQ(r.code, 2) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("outside the source tree")))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(Listing(src), sources);
        EXPECT_EQ(Listing(elsewhere), QStringList{elsewhere + QStringLiteral("/into-src")});
    }

    const TRun r = Tree().Prepare(QStringLiteral("mydemo"), elsewhere);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString plant = elsewhere + QStringLiteral("/mydemo");
    EXPECT_TRUE(r.out.contains(QStringLiteral("demo plant ready in ") + plant))
        << r.out.toStdString();
    EXPECT_TRUE(QFileInfo(plant + QStringLiteral("/serwer.ini")).isFile());
    EXPECT_TRUE(QFileInfo(plant + QStringLiteral("/db/vintu_mes.fdb")).isFile());
    EXPECT_EQ(demoaccounts::Read(plant + QLatin1Char('/') + demoaccounts::kFile).size(), 2);
    EXPECT_EQ(Listing(src), sources);
}

// The first administrator of a new plant, as the README has a person make the plant and let
// them in: vintu_mkdb --folder, the emergency value in serwer.ini and nothing else, the value's
// password typed at the constructor's start, the administrator added in the user list, and the
// constructor started again.
TEST_F(KLogin, ANewPlantMadeAsTheReadmeSaysLetsItsFirstAdministratorIn) {
    QTemporaryDir dir;
    const QString plant = dir.path() + QStringLiteral("/plant");
    dbtest::TheEnv(); // the private engine root the tool shares
    const TRun made = RunProgram(QStringLiteral(VINTU_MKDB), {QStringLiteral("--folder"), plant});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    const TRun digest = RunProgram(QStringLiteral(VINTU_MKDB),
                                   {QStringLiteral("--emergency-digest")}, "Awaria Zakladu\n");
    ASSERT_EQ(digest.code, 0) << digest.err.toStdString();
    const QString ini = plant + QStringLiteral("/serwer.ini");
    ASSERT_TRUE(WriteText(
        ini, "[deployment]\r\nemergency_password=" + digest.out.trimmed().toLatin1() + "\r\n"));
    ASSERT_TRUE(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner));

    // Without [sql] baza the programs find the databases in the plant folder.
    HBX_SetProgramPlace(plant + QLatin1Char('/'), QStringLiteral("Vintu_OEE_MES_Constructor"));
    const QString baza =
        TIniFile(ini).ReadString(QStringLiteral("sql"), QStringLiteral("baza"), QString());
    const QString db = HBX_ParseDBLocation(baza, HBX_ProgramPlace().folder)
                           .DatabaseName(QStringLiteral("vintu_mes.fdb"));
    ASSERT_EQ(db, plant + QStringLiteral("/vintu_mes.fdb"));
    UsePlant(db);
    ASSERT_EQ(Users(), 0);
    HBX.CFG->S.a_pass = TQMES_HBX::ReadDeployment(ini).emergency_password;

    // Each window's answer is queued as the click that opens it is made: a window that shows
    // again when the one above it closes is no new window to answer.
    const auto newPassword = [](QWidget* w) {
        auto* f = Expect<THBX_D_PASS>(w);
        if (!f)
            return;
        QTest::keyClicks(f->Edit1, QStringLiteral("Kowalska-1"));
        QTest::keyClicks(f->Edit2, QStringLiteral("Kowalska-1"));
        userinput::ClickButton(f->findChild<QPushButton*>(QStringLiteral("XiButton1")));
    };
    const auto editor = [newPassword](QWidget* w) {
        auto* ed = Expect<THBX_USR_LIST_EDIT>(w);
        if (!ed)
            return;
        userinput::TypeText(ed->eNazwisko, QStringLiteral("Kowalska"));
        userinput::TypeText(ed->eImie, QStringLiteral("Ewa"));
        userinput::TypeText(ed->eFunkcja, QStringLiteral("kierownik"));
        EXPECT_EQ(ed->bPass->text(), QStringLiteral("..."));
        ui_driver::Answer(newPassword, QStringLiteral("first_administrator_password"));
        userinput::ClickButton(ed->bPass);
        EXPECT_EQ(ed->ePass->text(), QStringLiteral("########"));
        // The profile list takes the first letters of the profile typed into it.
        QTest::keyClicks(ed->cProfil, QStringLiteral("Adm"));
        EXPECT_EQ(ed->cProfil->currentIndex(), 0);
        EXPECT_EQ(ed->cProfil->currentText(), QStringLiteral("Administrator"));
        ktest::Screenshot(ed, QStringLiteral("first_administrator_typed"));
        userinput::ClickButton(ed->bOK);
    };
    TEmergencyRoad road;
    int listed = -1;
    QueueEmergencyRoad(QStringLiteral("awaria zakladu"), &road, [&](THBX_USR_LIST& list) {
        QPushButton* add = list.UDV.fbutton_action_add;
        EXPECT_EQ(add->text(), QStringLiteral("Dodaj"));
        ui_driver::Answer(editor, QStringLiteral("first_administrator_editor"));
        userinput::ClickButton(add);
        listed = list.UDV.DSA.View(1)->rowCount();
        ktest::Screenshot(&list, QStringLiteral("first_administrator"));
    });
    EXPECT_FALSE(Start());
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(road.warning.contains(QStringLiteral("hasłem awaryjnym")))
        << road.warning.toStdString();
    EXPECT_EQ(road.caption, QStringLiteral("Lista użytkownikow"));
    EXPECT_EQ(listed, 1);
    EXPECT_TRUE(road.stop.contains(QStringLiteral("Hasło nieprawidłowe")))
        << road.stop.toStdString();
    EXPECT_FALSE(HBX.USR->CU.zalogowany);
    ASSERT_TRUE(ui_driver::AllAnswered());

    // Started again, the constructor admits the administrator by the new password.
    ASSERT_TRUE(plant_->Exec(
        QStringLiteral("select nazwisko, imie, funkcja, profil, profiln, status, pass from "
                       "zq_users where id < 30000")));
    ASSERT_EQ(plant_->q.RecordCount(), 1);
    plant_->q.First();
    EXPECT_EQ(plant_->q.Fields(0).AsString(), QStringLiteral("Kowalska"));
    EXPECT_EQ(plant_->q.Fields(1).AsString(), QStringLiteral("Ewa"));
    EXPECT_EQ(plant_->q.Fields(3).AsInteger(), 0);
    EXPECT_EQ(plant_->q.Fields(4).AsString(), QStringLiteral("Administrator"));
    EXPECT_EQ(plant_->q.Fields(5).AsInteger(), 0);
    EXPECT_TRUE(THBX_PassDigest::IsDigest(plant_->q.Fields(6).AsString()));
    ui_driver::Answer(ui_driver::TypePassword(QStringLiteral("kowalska-1")),
                      QStringLiteral("first_administrator_login"));
    ASSERT_TRUE(Start()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(HBX.USR->CU.profil, 0);
    EXPECT_EQ(HBX.USR->CU.user, QStringLiteral("Kowalska"));
    EXPECT_TRUE(form_->isVisible());
}

} // namespace
