// The process-wide set-up of the MES database tests.

#include "mes_db_env.h"

#include "mes_phrases.h"
#include "test_db_fixture.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_Lang.h"
#include "uMARKET_tool.h"
#include "uMES_DB.h"
#include "uMES_DB_CFG.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <memory>
#include <mutex>

namespace mesdb {

namespace {

// Lives as long as the process: the database client keeps the engine root of its first use.
QTemporaryDir& Folder() {
    return ProcessTempDir();
}

// Runs before the first test. A failure is only noted in Env().error, which PrepareDatabase later
// reports, so tests without a database can still run.
class MesDbEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        TEnv& env = Env();
        TestCoreApp();
        if (!Folder().isValid()) {
            env.error = QStringLiteral("no temporary folder");
            return;
        }
        env.root = Folder().path() + QLatin1Char('/');
        env.baza = QStringLiteral("db/");
        nlang.Init(env.root);
        if (!MES_LoadPhrases(&env.error))
            return;
        // PrepareDatabase takes a non-empty error as a failed set-up, so text left by a successful
        // step must go.
        env.error.clear();
        env.dialog = InstallTestDialog();
        env.clock.Set(plat::EncodeDateTime(2024, 5, 10, 10, 0, 0));
        plat::SetClock(&env.clock);
    }
    void TearDown() override { plat::SetClock(nullptr); }
};

// The variable exists only so that the registration runs before main; googletest owns and deletes
// the object.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new MesDbEnvironment);

// The statements of the fixtures run on a connection of their own.
struct TFixtureConn {
    TpFIBTransaction tr;
    TpFIBQuery q;
    TFixtureConn() {
        // Uses the framework's main database object, with a transaction of its own. That object
        // must exist by now, so PrepareDatabase has to come before the first Exec or Scalar.
        tr.SetDefaultDatabase(HBX.DB->BaseDataBase);
        q.SetTransaction(&tr);
    }
    bool Run(const QString& sql, const QVariantList& values) {
        const TFIBError e = FIB_Execute(&q, {sql, values, true});
        // Failures are reported here, so even calls that ignore the result, as in TearDown, make
        // the test fail.
        if (!e.IsEmpty())
            ADD_FAILURE() << sql.toStdString() << ": " << e.text.toStdString();
        return e.IsEmpty();
    }
};

TFixtureConn& FixtureConn() {
    static TFixtureConn* c = new TFixtureConn;
    return *c;
}

} // namespace

TEnv& Env() {
    // Made on first use and never deleted, so the clock inside it outlives its users.
    static TEnv* env = new TEnv;
    return *env;
}

bool Exec(const QString& sql, const QVariantList& values) {
    return FixtureConn().Run(sql, values);
}

int64_t Scalar(const QString& sql, const QVariantList& values) {
    TFixtureConn& c = FixtureConn();
    if (!c.Run(sql, values) || c.q.RecordCount() == 0)
        return -1;
    return c.q.Fields(0).AsInt64();
}

bool PrepareDatabase() {
    TEnv& env = Env();
    // Tested before dbReady, which is set even when making the databases fails; that way a failed
    // attempt is not repeated.
    if (!env.error.isEmpty())
        return false;
    if (env.dbReady)
        return true;
    env.dbReady = true;
    // Only the tests that need a database pay for making one.
    if (!HBX_PrepareFirebirdRoot(env.root, &env.error) ||
        !dbtest::MakeSchemaDatabases(env.root + env.baza, env.root, &env.error))
        return false;
    env.error.clear();
    HBX.CFG->A.path_exe = env.root;
    HBX.CFG->A.path_SerwerDataBase = env.baza;
    HBX.CFG->A.network = true;
    HBX.CFG->A.SerwerIni.reset();
    HBX.DB->use_utf8 = true;
    HBX.DB->Use_DataBase_Foto = false;
    HBX.DB->CreateBaseDataBase();
    return true;
}

bool Connect() {
    // A version test can leave another number in db_read_nr, and then an open connection is not
    // enough and is made again.
    if (HBX.DB->BaseDataBase->Connected() && MES_DB_Provider.db_read_nr == HBX_DB_NR)
        return true;
    return MES_DB_Provider.ConnectAllDatabase(QString(), false);
}

} // namespace mesdb
