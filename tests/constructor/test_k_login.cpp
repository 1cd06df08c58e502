// Getting into a plant: the demo plant as scripts/demo prepares it comes with an administrator
// and an operator whose passwords only its accounts file keeps; the administrator's password
// typed into the constructor's password window opens the constructor; a new plant's emergency
// value, made by vintu_mkdb --emergency-digest, opens the user list and logs nobody in.

#include "demo_accounts.h"
#include "k_fixture.h"
#include "ui_driver.h"
#include "user_input.h"
#include "window_endings.h"

#include "thbx_dialog_window.h"
#include "thbx_htmlabel.h"
#include "thbx_usr.h"
#include "uForm_konstruktor.h"
#include "uHBX_Forms.h"
#include "uHBX_USR_Forms.h"
#include "uMES_CFG_Rec.h"
#include "uMES_HBX.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <sys/stat.h>

namespace {

struct TRun {
    int code = -1;
    QString out, err;
};

TRun RunProgram(const QString& program, const QStringList& args, const QByteArray& input = {},
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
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
    TRun Prepare(const QString& plant) const {
        dbtest::TheEnv(); // the private engine root the tool shares
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VINTU_BUILD_DIR"), QStringLiteral(VINTU_BUILD_DIR));
        return RunProgram(QStringLiteral("bash"), {script_, QStringLiteral("--prepare"), plant}, {},
                          env);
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
        plant_ = std::make_unique<dbtest::Conn>(demo.Db());
        ASSERT_TRUE(plant_->db.Connected());
        MES_CFG_Set.SetQuery(&plant_->q);
        TK_WF.query = &plant_->q;
        MES_ResetGlobals();
        MES_RegisterProfiles();
        MES_RegisterPermissions();
        THBX_USR& usr = *HBX.USR;
        usr.wyloguj();
        usr.SetQuery(&plant_->q);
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
        usr.SetQuery(nullptr);
        usr.InstallWindows(std::make_unique<THBX_USR_Windows>());
        HBX.CFG->S.a_pass.clear();
        InstallTestDialog();
        MES_CFG_Set.SetQuery(nullptr);
        TK_WF.query = nullptr;
        plant_.reset();
        ktest::Fixture::TearDown();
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
    plant_.reset();
    const TRun again = Tree().Prepare(demo.plant);
    plant_ = std::make_unique<dbtest::Conn>(demo.Db());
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
    QString warning, stop, caption;
    int listed = -1;
    ui_driver::Answer(ui_driver::TypePassword(QStringLiteral("awaria nowego zakladu")));
    ui_driver::Answer(ReadBox(&warning));
    ui_driver::Answer(
        [&](QWidget* w) {
            auto* list = qobject_cast<THBX_USR_LIST*>(w);
            if (!list) {
                ADD_FAILURE() << "not the user list: " << w->metaObject()->className();
                w->close();
                return;
            }
            caption = list->windowTitle();
            listed = list->UDV.DSA.View(1)->rowCount();
            endings::Esc(*list);
        },
        QStringLiteral("emergency_user_list"));
    ui_driver::Answer(ReadBox(&stop));
    EXPECT_FALSE(Start());
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(warning.contains(QStringLiteral("hasłem awaryjnym"))) << warning.toStdString();
    EXPECT_EQ(caption, QStringLiteral("Lista użytkownikow"));
    EXPECT_EQ(listed, 2);
    EXPECT_TRUE(stop.contains(QStringLiteral("Hasło nieprawidłowe")));
    EXPECT_FALSE(HBX.USR->CU.zalogowany);
    EXPECT_EQ(HBX.USR->CU.id, 0);
    EXPECT_TRUE(HBX.USR->EmActionDone());
    EXPECT_TRUE(masterCFG.firma.isEmpty()); // nothing of the plant was loaded
}

} // namespace
