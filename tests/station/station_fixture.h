#pragma once
// A station folder in a temporary directory, simulated time and a scripted dialog facade.

#include "platform/clock.h"
#include "test_common.h"
#include "test_db_fixture.h"
#include "test_dialog.h"
#include "tstacjacore.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMES_BASE.h"
#include "uMES_DB_CFG.h"
#include "uS_Engine.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

// The station's databases, made once per test process in a folder that lives as long as the
// process (the database client keeps the engine root of its first use).
struct TStationDb {
    QTemporaryDir dir;
    QString baza; // [sql] baza of the station folders
    QString error;
};

inline TStationDb& StationDb() {
    static TStationDb db;
    static bool made = false;
    if (!made) {
        made = true;
        const QString root = db.dir.path() + QStringLiteral("/");
        db.baza = root + QStringLiteral("db/");
        if (HBX_PrepareFirebirdRoot(root, &db.error) &&
            dbtest::MakeSchemaDatabases(db.baza, root, &db.error))
            MES_StoreConfigText(db.baza, QString(), QStringLiteral("SYSDBA"), QString(),
                                OnFreeTcpPorts(QByteArray()), &db.error);
    }
    return db;
}

// Stores the master configuration of the test databases. Its TCP base port is always 0, so
// stations under test never share fixed ports with other test programs running at once.
inline bool StoreStationConfig(const QByteArray& text, QString* error = nullptr) {
    return MES_StoreConfigText(StationDb().baza, QString(), QStringLiteral("SYSDBA"), QString(),
                               OnFreeTcpPorts(text), error);
}

class StationFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(runtime.isValid());
        qputenv("VINTU_RUNTIME_DIR", runtime.path().toUtf8());
        HBX_SetProgramPlace(home.path(), QStringLiteral("Vintu_OEE_MES_Stacja"));
        dialog = InstallTestDialog();
        clock.Set(plat::EncodeDateTime(2026, 3, 7, 8, 5, 30));
        plat::SetClock(&clock);
        SVData = TSVDataArray{};
        for (auto& s : cfg_sv)
            s = TCFGSV();
        for (auto& m : cfg_model)
            m = TCFGModel();
    }
    void TearDown() override {
        // Whatever a test started ends with it: no engine thread runs on into the next test.
        EXPECT_FALSE(SEngine.Running()) << "the station's engine still runs";
        if (held_ >= 0)
            ::close(held_);
        held_ = -1;
        plat::SetClock(nullptr);
        qunsetenv("VINTU_RUNTIME_DIR");
    }
    // The station past its default start delay of two seconds.
    void StartRunning(TStacjaCore& core) {
        ASSERT_TRUE(core.FormCreate());
        core.FormActivate();
        for (int i = 0; i < 2; ++i) {
            clock.AdvanceMs(1000);
            core.Timer_opTick();
        }
        ASSERT_EQ(core.State(), TStacjaCore::TState::Running);
    }
    QString path(const QString& name) const { return home.filePath(name); }
    // serwer.ini with the given settings, pointing at the test databases.
    void writeIni(const QByteArray& settings = QByteArray()) const {
        const TStationDb& db = StationDb();
        ASSERT_TRUE(db.error.isEmpty()) << db.error.toStdString();
        // A station under test takes a free HTTP port rather than the default 80.
        const QByteArray http =
            settings.contains("[http]") ? QByteArray() : QByteArray("\r\n[http]\r\nport=0\r\n");
        write("serwer.ini", settings + http + "\r\n[sql]\r\nbaza=" + db.baza.toUtf8() + "\r\n");
    }
    void write(const QString& name, const QByteArray& bytes) const { WriteFile(path(name), bytes); }
    // The station's databases in a folder "held..." of the station folder, serwer.ini pointing
    // there, and one of them (by default the main one) held to the end of the test, or to the
    // next hold, as the engine of another tool holds a file it opens: exclusively. The held
    // database's path; empty with a failure.
    QString HoldDatabase(const QString& name = QStringLiteral("vintu_mes.fdb")) {
        if (held_ >= 0)
            ::close(held_);
        held_ = -1;
        const QString baza =
            path(QStringLiteral("held_") + QFileInfo(name).baseName()) + QLatin1Char('/');
        QString error;
        if (!dbtest::MakeSchemaDatabases(baza, home.path(), &error)) {
            ADD_FAILURE() << error.toStdString();
            return {};
        }
        write(QStringLiteral("serwer.ini"),
              "[http]\r\nport=0\r\n\r\n[sql]\r\nbaza=" + baza.toUtf8() + "\r\n");
        const QString file = baza + name;
        held_ = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
        if (held_ < 0 || ::flock(held_, LOCK_EX | LOCK_NB) != 0) {
            ADD_FAILURE() << "cannot hold " << file.toStdString();
            return {};
        }
        return file;
    }

    QTemporaryDir home;
    QTemporaryDir runtime;
    plat::TSimClock clock;
    TTestDialog* dialog = nullptr;

private:
    int held_ = -1;
};
