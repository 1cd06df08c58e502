#pragma once
// The TCP server's tests: the server on ports the system chooses, real loopback sockets, and
// the station's writers (events, task rows, bars) on one embedded database per process with
// their journal in the test's own program folder.

#include "servers_fixture.h"
#include "test_db_fixture.h"
#include "uMES_DB.h"
#include "uS_DB.h"
#include "uS_DB_Bars.h"
#include "uS_DB_Task.h"
#include "uS_Engine.h"
#include "uS_SVDATA.h"
#include "uServerTCP.h"

#include <QtCore/QDeadlineTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>
#include <functional>
#include <memory>

namespace srvtest {

// Runs the event loop until done() holds; the deadline only guards against a hang.
inline bool Pump(const std::function<bool()>& done) {
    QDeadlineTimer guard(20000);
    while (!done() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

inline dbtest::Conn& TcpDb() {
    static dbtest::Conn* conn = new dbtest::Conn(
        dbtest::MakeDatabase(QStringLiteral("tcp.fdb"), HBX_SchemaScript(THBX_Schema::Main)));
    return *conn;
}

class TcpServerTest : public ServersTest {
protected:
    static constexpr int32_t kUser = 5; // the one active user

    void SetUp() override {
        ServersTest::SetUp();
        ASSERT_TRUE(TcpDb().db.Connected());
        for (const char* t :
             {"sv_ev", "SV_COMMENTS", "MESSAGES", "TOOLEX_HIST", "sv_bdata", "SV_KD", "TOOLS_DATA",
              "TASK_SUMMARY", "task", "TASK_WAITING", "task_product", "SYS_STATION"})
            ASSERT_TRUE(TcpDb().Exec(QStringLiteral("delete from ") + QLatin1String(t)));
        ASSERT_TRUE(TcpDb().Exec("update sv_crr set uop_id = 0, uld_id = 0, uur_id = 0, "
                                 "usetup_id = 0, task_id = 0, task_name = ''"));
        ASSERT_TRUE(TcpDb().Exec("update sv_cfg set e_ic = 0, e_mail = 0"));
        setool.status.Clear();
        sdbtask.init(&TcpDb().db);
        SDBBars.init(&TcpDb().db);
        MesDBCrr.init(&TcpDb().db);
        StartWriter(TcpDb().db.DBName, home.path(), 200);
        if (HasFatalFailure())
            return;
        server.IsActiveUser = [](int32_t u) { return u == kUser; };
        ASSERT_TRUE(server.ServerStart(0));
    }
    void TearDown() override {
        server.ServerStop();
        // Summaries of tasks closed by this test are written now, as the orderly stop does, so
        // none is left queued for the next test's database.
        sdbtask.RunPendingSummaries(Ts_db_task::kSummaryWaitMs);
        SDB.Stop(10000);
        setool.status.Clear();
        sdbtask.init(nullptr);
        SDBBars.init(nullptr);
        MesDBCrr.init(nullptr);
        ServersTest::TearDown();
    }
    // (Re)starts the station's writer on database db with its journal in folder.
    static void StartWriter(const QString& db, const QString& folder, int retryMs) {
        SDB.Stop(10000);
        TSDBWriterSettings w;
        w.dbname = db;
        w.user = QStringLiteral("SYSDBA");
        w.folder = folder;
        w.retryMs = retryMs;
        QString error;
        ASSERT_TRUE(SDB.StartWriter(w, &error)) << error.toStdString();
    }
    std::unique_ptr<QTcpSocket> Connect(int port) {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, quint16(port));
        EXPECT_TRUE(Pump([&] { return s->state() == QAbstractSocket::ConnectedState; }));
        return s;
    }
    // Sends the chunks one write and one event-loop turn each, then reads n bytes.
    QByteArray Exchange(QTcpSocket& s, const QList<QByteArray>& chunks, int n) {
        for (const QByteArray& c : chunks) {
            s.write(c);
            s.flush();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        EXPECT_TRUE(Pump([&] { return s.bytesAvailable() >= n; }));
        return s.read(n);
    }
    static QByteArray DataRequest(int sv, int command, int index) {
        TMesTcpGetSV r;
        r.autoryzacja = kMesTcpDataMarker;
        r.sv = uint16_t(sv);
        r.command = uint8_t(command);
        r.index = uint16_t(index);
        return r.Encode();
    }
    static TMesTcpNcommand Record(int sv, int command, int32_t user, int32_t p1,
                                  const QString& text = {}, int32_t key = 77) {
        TMesTcpNcommand c;
        c.command = uint8_t(command);
        c.commandKey = key;
        c.auth_key = kMesTcpCommandMarker;
        c.sv = uint16_t(sv);
        c.u_id = user;
        c.p1 = p1;
        c.SetText(text);
        return c;
    }
    static QByteArray Command(int sv, int command, int32_t user, int32_t p1,
                              const QString& text = {}, int32_t key = 77) {
        return Record(sv, command, user, p1, text, key).Encode();
    }
    // The first column of the first row as an integer; -1 when there is none.
    static int64_t Int(const QString& sql, const QVariantList& values = {}) {
        if (!TcpDb().Exec(sql, values) || TcpDb().q.RecordCount() == 0)
            return -1;
        TcpDb().q.First();
        return TcpDb().q.Fields(0).AsInt64();
    }
    static QString Str(const QString& sql, const QVariantList& values = {}) {
        if (!TcpDb().Exec(sql, values) || TcpDb().q.RecordCount() == 0)
            return QStringLiteral("<none>");
        TcpDb().q.First();
        return TcpDb().q.Fields(0).AsString();
    }
    TTCPServer server;
};

} // namespace srvtest
