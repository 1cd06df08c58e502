#pragma once
// The station writer's tests: one embedded main database per test process (or the one a
// parent process names, for the child writer), a journal folder per test, simulated time and
// reading rows back through the framework's own components.

#include "platform/clock.h"
#include "tsvdatacrr.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uS_DB.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>

namespace sdbtest {

struct Env {
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir dir;
    QString root; // with trailing "/"
    QString db;
    QString error;
};

// A child writer process is told the parent's folder and database.
inline constexpr const char* kChildRoot = "VINTU_SDB_CHILD_ROOT";
inline constexpr const char* kChildDb = "VINTU_SDB_CHILD_DB";

inline Env& TheEnv() {
    static Env env;
    static bool made = false;
    if (!made) {
        made = true;
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_station_db";
            static char* argv[] = {name, nullptr};
            env.app = std::make_unique<QCoreApplication>(argc, argv);
        }
        if (qEnvironmentVariableIsSet(kChildRoot)) {
            env.root = qEnvironmentVariable(kChildRoot);
            env.db = qEnvironmentVariable(kChildDb);
            HBX_PrepareFirebirdRoot(env.root, &env.error);
            return env;
        }
        env.root = env.dir.path() + QLatin1Char('/');
        if (HBX_PrepareFirebirdRoot(env.root, &env.error)) {
            env.db = env.root + QStringLiteral("vintu_mes.fdb");
            THBX_DBTool::CreateDatabaseWithSchema(env.db, QStringLiteral("SYSDBA"), QString(),
                                                  HBX_SchemaScript(THBX_Schema::Main), &env.error);
        }
    }
    return env;
}

// Reads rows back and runs set-up statements, each in its own transaction.
struct Reader {
    TpFIBDatabase db;
    TpFIBTransaction tr;
    TpFIBQuery q;
    explicit Reader(const QString& path, const QString& password = QString()) {
        db.Name = QStringLiteral("reader");
        db.DBName = path;
        db.DBParams = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + password,
                       QStringLiteral("lc_ctype=UTF8")};
        db.Open();
        tr.SetDefaultDatabase(&db);
        q.SetTransaction(&tr);
    }
    bool Exec(const QString& sql, const QVariantList& values = {}) {
        if (!tr.StartTransaction())
            return false;
        q.SQL = QStringList{sql};
        for (int i = 0; i < values.size(); ++i)
            q.Params(i).SetValue(values[i]);
        if (!q.ExecQuery()) {
            tr.Rollback();
            return false;
        }
        return tr.Commit();
    }
    // The first column of the first row as an integer; -1 when there is none.
    int64_t Int(const QString& sql, const QVariantList& values = {}) {
        if (!Exec(sql, values) || q.RecordCount() == 0)
            return -1;
        q.First();
        return q.Fields(0).AsInt64();
    }
};

// Starts this test program as a child that runs only the test named by filter, with the
// parent's folder and database and the variable flag set.
inline void StartChild(QProcess& p, const char* flag, const char* filter) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildRoot, TheEnv().root);
    env.insert(kChildDb, TheEnv().db);
    env.insert(QString::fromLatin1(flag), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setProgram(QCoreApplication::applicationFilePath());
    p.setArguments({QStringLiteral("--gtest_filter=") + QLatin1String(filter)});
    p.start();
}

// Reads the child's output until it holds text; false when the child stops talking first.
inline bool ReadUntil(QProcess& p, const QByteArray& text, QByteArray& out) {
    while (!out.contains(text)) {
        if (!p.waitForReadyRead(60000))
            return false;
        out += p.readAllStandardOutput();
    }
    return true;
}

// A micro-report with fixed figures.
class TFixedMicro : public IEvMicroReport {
public:
    tMicroraportRec r{true, 321, 81, 72, 99, 58, 12.5f, 3};
    bool ForEv(int, tMicroraportRec& out) override {
        out = r;
        return true;
    }
};

// A mail engine that takes everything and records what it was given.
class TRecordingMail : public IEvMail {
public:
    struct Shared {
        std::mutex m;
        QStringList lists[2];
        QStringList mails; // title + "|" + body
        QList<int> modes;
    };
    explicit TRecordingMail(std::shared_ptr<Shared> s) : s_(std::move(s)) {}
    bool mUse(int) override { return true; }
    bool UseRZMail(int) override { return true; }
    bool UseRTaskMail(int) override { return true; }
    bool UseEvMail(int, int, int) override { return true; }
    void AddEvList(int, int kind, const QString& line) override {
        std::lock_guard<std::mutex> g(s_->m);
        s_->lists[kind & 1] << line;
    }
    void AddEvMail(int, int mode, int, const QString& title, const QString& body) override {
        std::lock_guard<std::mutex> g(s_->m);
        s_->mails << title + QLatin1Char('|') + body;
        s_->modes << mode;
    }

private:
    std::shared_ptr<Shared> s_;
};

// The journal's records of one kind in the file at path; -1 when it cannot be read.
inline int JournalRecords(const QString& path, uint16_t kind) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray all = f.readAll();
    int n = 0;
    for (qsizetype pos = 0; pos + 16 <= all.size();) {
        TSDBJournalHead h;
        std::memcpy(&h, all.constData() + pos, sizeof h);
        n += h.kind == kind ? 1 : 0;
        pos += 16 + qsizetype(h.length);
    }
    return n;
}

// Drops the journal's records of the given kinds, as a crash before they were written would.
inline bool DropJournalRecords(const QString& path, std::initializer_list<uint16_t> kinds) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = f.readAll();
    f.close();
    QByteArray kept;
    for (qsizetype pos = 0; pos + 16 <= all.size();) {
        TSDBJournalHead h;
        std::memcpy(&h, all.constData() + pos, sizeof h);
        const qsizetype len = 16 + qsizetype(h.length);
        if (std::find(kinds.begin(), kinds.end(), h.kind) == kinds.end())
            kept += all.mid(pos, len);
        pos += len;
    }
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(kept) == kept.size();
}

class SdbTest : public ::testing::Test {
protected:
    void SetUp() override {
        Env& e = TheEnv();
        ASSERT_TRUE(e.error.isEmpty()) << e.error.toStdString();
        ASSERT_TRUE(folder.isValid());
        HBX_SetProgramPlace(folder.path(), QStringLiteral("Vintu_OEE_MES_Stacja"));
        clock.Set(plat::EncodeDateTime(2026, 3, 7, 8, 5, 30));
        plat::SetClock(&clock);
        SVData = TSVDataArray{};
        {
            TSVDataCrrWriteLock lock;
            for (auto& c : SVDataCrr)
                c = TSVDataCrr();
        }
        for (auto& f : SVDataCrrFlag)
            f = 0;
        for (auto& s : cfg_sv)
            s = TCFGSV();
        for (auto& m : cfg_model)
            m = TCFGModel();
        reader = std::make_unique<Reader>(e.db);
        for (const char* t :
             {"sv_ev", "SV_COMMENTS", "SV_ONOFF", "MESSAGES", "SYS_STATION", "TOOLEX_HIST"})
            ASSERT_TRUE(reader->Exec(QStringLiteral("delete from ") + QLatin1String(t)));
        ASSERT_TRUE(reader->Exec("update sv_crr set uop_id = 0, uld_id = 0, uur_id = 0, "
                                 "usetup_id = 0, status = 0, statusr = 0, statusr_id = 0"));
        ASSERT_TRUE(reader->Exec("update ANDON_S set STATE = 0, CTIME = null"));
        ASSERT_TRUE(reader->Exec("update sv_cfg set e_ic = 0, e_mail = 0"));
    }
    void TearDown() override {
        db.Stop(10000);
        plat::SetClock(nullptr);
    }
    TSDBWriterSettings Settings() const {
        TSDBWriterSettings s;
        s.dbname = TheEnv().db;
        s.user = QStringLiteral("SYSDBA");
        s.folder = folder.path();
        s.retryMs = 200;
        return s;
    }
    void StartDb() {
        QString error;
        ASSERT_TRUE(db.StartWriter(Settings(), &error)) << error.toStdString();
    }
    void Idle() { ASSERT_TRUE(db.Writer().WaitIdle(20000)); }

    plat::TSimClock clock;
    QTemporaryDir folder;
    Ts_db db;
    std::unique_ptr<Reader> reader;
};

} // namespace sdbtest
