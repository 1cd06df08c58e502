// Every command code of the command port over loopback, as a table: the record, whether it is
// acknowledged, and what it leaves in the live state and in the database once the writer is
// idle. Then the rules around them: the comment linked to a status change applied later, the
// acknowledgement only once the rows are journalled, the engine's queue carrying text and user,
// and the text cut and decoded by whole characters.

#include "tcp_fixture.h"
#include "test_row_holder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <thread>
#include <unistd.h>

#include "thbx_usr.h"
#include "tmescommandclient.h"
#include "uCMMS_Engine.h"
#include "uHBXL_Server.h"
#include "uMARKET_tool.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"
#include "uPI_csv_cmd.h"
#include "uPI_csv_model.h"
#include "uPI_engine.h"
#include "uS_Counts.h"
#include "uS_EngineHost.h"
#include "uS_MailEngine.h"
#include "uS_TOOL.h"
#include "uServerHTTP.h"
#include "uServerTrend.h"

using namespace srvtest;

namespace {

constexpr int kOther = 8; // a second machine of the fixture (its model does not use operators)
constexpr int32_t kOp = 41;
// SetUp puts this code into model 1's odpad_k_nr, so a defect record whose p3 is 9 is expected to
// count as scrap too, while kScrapCode + 1 stands for an ordinary code that leaves the scrap
// counter alone.
constexpr int kScrapCode = 9;

// Fixture of the command tests: two machines on two models, group 3 that holds both, and helpers
// that send a record, make rows and read back the live state. The helpers are public because the
// case tables call them through a TcpCommands reference from inside the test classes derived from
// it, and C++ does not allow protected access through a base reference there.
class TcpCommands : public TcpServerTest {
public:
    // Runs before each test, and again before each case of the table tests, which call TearDown()
    // and SetUp() themselves. Whatever a case can change in the process-wide tables and the checks
    // rely on has to be set here or in the base fixture, or one case would see the traces of the
    // one before.
    void SetUp() override {
        TcpServerTest::SetUp();
        // A fatal assertion inside the base SetUp() returns from that function alone, so without
        // this test the setup would go on with a station that did not start.
        if (HasFatalFailure())
            return;
        // Model 1 uses operators and has a scrap code; model 2 below is set up without operator
        // use. The group operator cases need this difference to show that a member whose model has
        // no operators is skipped.
        cfg_model[1].uoperator_use = true;
        cfg_model[1].status.tryb = 1;
        cfg_model[1].braki.odpad_mode = 3;
        cfg_model[1].braki.odpad_k_nr = kScrapCode;
        cfg_model[2].use = true;
        cfg_model[2].status.tryb = 1;
        Machine(kOther, QStringLiteral("Tokarka"));
        cfg_sv[kOther].model = 2;
        // Group 3 holds kSV in slot 1 and kOther in slot 4, with slots 2 and 3 empty. A group
        // command that stopped at the first empty slot would reach kSV and miss kOther, which the
        // group cases check.
        cfg_grupa[3].use = true;
        cfg_grupa[3].lsv[1].id = kSV;
        cfg_grupa[3].lsv[4].id = kOther; // after a gap
        // The limit is lowered for this fixture: kOther is 8 and still lies below it. TearDown()
        // puts kMaxSV back, and the test with machines up to 300 has to raise it again after each
        // SetUp().
        masterCFG.max_sv = 10;
        for (int m : {kSV, kOther}) {
            // The trend flags and script variables are globals that outlive a test. Several checks
            // expect a flag to be still false, such as change_op when the setter changes, so a
            // flag left set by an earlier case would fail them.
            TrendsBarFlag[size_t(m)] = TTrendsBarFlag();
            ScriptVar[size_t(m)].Clear();
        }
        // After its connection the writer rewrites the current-state rows it knows; the task
        // writer updates the same rows on its own connection, so it starts once a turn after
        // the connection is over.
        ASSERT_TRUE(Pump([] { return SDB.Writer().Connected(); }));
        // This row gives the writer something to do on its new connection, so that Idle() returns
        // after a real turn and not merely because nothing was queued.
        SDB.AddSysLog(0, 0, QStringLiteral("start"));
        Idle();
    }
    // Also called between the cases of a table test, so it must leave a state from which SetUp()
    // can start again. The waiting task summaries are run before the base fixture is taken down.
    void TearDown() override {
        masterCFG.max_sv = kMaxSV;
        // A task closed here leaves its summary waiting; the next test counts only its own.
        if (sdbtask.PendingSummaries() > 0)
            sdbtask.RunPendingSummaries(Ts_db_task::kSummaryWaitMs);
        TcpServerTest::TearDown();
    }
    // Sends the record and answers whether it was acknowledged (with its key); a refused one
    // is followed by a code-99 record whose answer must be the first.
    bool Send(const TMesTcpNcommand& c) {
        // The record and a probe go out together on one connection and the first 16 bytes that
        // come back are decoded. If they carry the probe's key, the station passed over the record
        // without an answer; if they carry the record's own key, it was acknowledged. This way a
        // refusal is seen at once, with no wait for a timeout.
        auto s = Connect(server.port_command);
        // Code 99 serves as the probe because it is acknowledged and writes no event, as the
        // "panel opened" case checks. Its key 4242 marks the answer, so a record passed to Send()
        // must not use 4242 itself or it would be reported as refused.
        TMesTcpNcommand probe = Record(c.sv, 99, kUser, 0, {}, 4242);
        const QByteArray got = Exchange(*s, {c.Encode() + probe.Encode()}, 16);
        const auto ok = TMesTcpCommandOK::Decode(got);
        EXPECT_TRUE(ok);
        if (!ok)
            return false;
        if (ok->code == 4242)
            return false;
        EXPECT_EQ(ok->code, c.commandKey);
        // Reading the second answer means that the station has dealt with both records before
        // Send() returns, so nothing is left to arrive while the caller checks the state.
        Exchange(*s, {}, 16); // the probe's answer
        return true;
    }
    // Waits up to 20 s for the writer to finish its queued rows; database checks must come after
    // it. The assertion returns from Idle() alone, so a caller goes on after a timeout, but the
    // failure is fatal and the table tests stop at their next HasFatalFailure() check.
    void Idle() { ASSERT_TRUE(SDB.Writer().WaitIdle(20000)); }
    // Starts a child station, has it acknowledge every record, kills it right after the last
    // acknowledgement (no orderly stop) and starts this process's writer on the child's
    // journal, so the rows the child owed the database are replayed.
    // syncMs: every sync of the child's journal takes that long (a slow disk).
    void AcknowledgedThenKilled(const QList<TMesTcpNcommand>& records, int syncMs = 0);
    // Inserts an order that command 20 can start by its id and returns that id, or 0 when the
    // insert fails. Name and target are the caller's; the product and the other values are the
    // same for each order.
    static int32_t Waiting(const QString& name, int32_t target) {
        if (!TcpDb().Exec("insert into TASK_WAITING (NAME, PRODUCT, PRODUCT_ID, TOOL_ID, TARGET, "
                          "KR, OCC, GRAM) values (?, 'Prod', 77, 0, ?, 2, 12, 1.5) returning id",
                          {name, target}))
            return 0;
        TcpDb().q.First();
        return TcpDb().q.Fields(0).AsInteger();
    }
    // A running task on the machine, made by command 20.
    int32_t Task(int sv = kSV) {
        // The order has target 500, on which later checks build: a target change of -5 must give
        // 495. The command carries the order's id in p2, and p1 stays 0.
        const int32_t w = Waiting(QStringLiteral("Z1"), 500);
        TMesTcpNcommand c = Record(sv, TTCPServer::cmdTaskCreate, kUser, 0);
        c.p2 = w;
        EXPECT_TRUE(Send(c));
        // The id is read right after the acknowledgement, without Idle(): the live record is
        // expected to hold the new task by the time the command is acknowledged. A result of 0
        // means that no task was started.
        TSVDataCrrReadLock lock;
        return SVDataCrr[size_t(sv)].Task.id;
    }
    // Gives the id of the machine's running task from the live record, 0 when it has none. The
    // value is copied before the lock's destructor runs, so the caller holds no lock afterwards.
    static int32_t CurrentTask(int sv = kSV) {
        TSVDataCrrReadLock lock;
        return SVDataCrr[size_t(sv)].Task.id;
    }
    // Reads a person slot of the live record. The cases use slot 0 for the operator (p2 10 sets
    // it) and slot 3 for the setter (p2 17 clears it); 0 means that nobody is there.
    static int32_t Person(int sv, int slot) {
        TSVDataCrrReadLock lock;
        return SVDataCrr[size_t(sv)].UUser[size_t(slot)].id;
    }
    // Puts a person straight into the live record. It writes no row and sets no trend flag, so a
    // case can start with an occupied slot and still count only the rows its own command produced.
    static void SetPerson(int sv, int slot, int32_t id) {
        TSVDataCrrWriteLock lock;
        SVDataCrr[size_t(sv)].UUser[size_t(slot)].id = id;
    }
    // Counts a machine's events of one mode. Call it after Idle(), because the writer puts the
    // rows in on its own connection.
    static int64_t Events(int mode, int sv = kSV) {
        return Int("select count(*) from sv_ev where sv = ? and mode = ?", {sv, mode});
    }
    // The note of the comment the machine's event of this mode points to.
    static QString EventNote(int mode, int sv = kSV) {
        // The join runs over the event's id_cmt, so a comment that is stored but not linked to an
        // event is not found. The query sets no order: use it where the machine has a single
        // commented event of this mode.
        return Str("select c.note from sv_ev e join SV_COMMENTS c on c.id = e.id_cmt "
                   "where e.sv = ? and e.mode = ?",
                   {sv, mode});
    }
    // Inserts a finished ten-minute bar and returns its id, or 0 when the insert fails. The
    // correction commands name the bar by this id in p2; making one for another machine shows that
    // a correction keeps to its own machine's bars.
    static int32_t Bar(int sv) {
        if (!TcpDb().Exec("insert into sv_bdata (sv, mode, tbegin, tend) values (?, 2, "
                          "'2026-03-07 08:00:00', '2026-03-07 08:10:00') returning id",
                          {sv}))
            return 0;
        TcpDb().q.First();
        return TcpDb().q.Fields(0).AsInteger();
    }
};

// The station's HTTP command route in front of a command port, as the web and mobile clients
// reach it: the user logs in by PIN and the route sends its records to that port.
class WebRoute {
public:
    // Brings up all that the route needs, in order: the user database, a user with a PIN, the
    // command client aimed at the station's port, then the HTTP server, and last a login. The key
    // from the login goes into each later command, so Command() works only after a constructor
    // that passed its checks.
    WebRoute(const TTCPServer& station, int32_t user) : user_(user) {
        HBX.CFG->A.path_SerwerDataBase = dbtest::Folder();
        // Folder and file name are configured apart, so the full path of the test database is
        // split: the folder goes into path_SerwerDataBase above and the bare file name goes here.
        hbx_server.db_filename = QFileInfo(TcpDb().db.DBName).fileName();
        // hbx_server outlives a WebRoute, so login keys and throttle state left by an earlier one
        // are dropped before this login.
        hbx_server.ClearKeys();
        hbx_server.throttle.Clear();
        EXPECT_TRUE(TcpDb().Exec("delete from zq_users"));
        EXPECT_TRUE(TcpDb().Exec("insert into zq_users (id, nazwisko, imie, profil, status, u2) "
                                 "values (?, 'Kowalski', 'Jan', 2, 0, 1)",
                                 {user}));
        THBX_USR usr;
        usr.SetQuery(&TcpDb().q);
        EXPECT_TRUE(usr.SetUserPin(user, kPin));
        // The port is set before the client is handed over, so that no command can leave through a
        // client that has no target yet.
        client_->SetPort(station.port_command);
        TCPServer.InstallCommandClient(client_);
        // Port 0 lets the system choose a free port, so parallel runs do not collide; BoundPort()
        // tells which one it was, and Get() asks it again for each request.
        ServerHTTP.ServerStart(0, root_.path());
        EXPECT_GT(ServerHTTP.BoundPort(), 0);
        // The login sends the PIN as base64 text in the JSON member "token"; the answer's "key"
        // identifies the session in later requests.
        const httplib::Result r =
            Get("/x/hbx_login_a" +
                Query("{\"token\":\"" + QByteArray::number(kPin).toBase64().toStdString() + "\"}"));
        EXPECT_TRUE(r && r->status == 200);
        if (r)
            key_ = nlohmann::json::parse(r->body, nullptr, false).value("key", 0);
        EXPECT_NE(key_, 0);
    }
    ~WebRoute() {
        // The HTTP server stops first, then the command client is withdrawn: in the other order a
        // request still being served could find its client gone.
        ServerHTTP.ServerStop();
        TCPServer.InstallCommandClient(nullptr);
        hbx_server.ClearKeys();
        TcpDb().Exec("delete from zq_users");
    }
    // The destructor stops a global server and clears global keys, so a copy would undo the same
    // setup twice.
    WebRoute(const WebRoute&) = delete;
    WebRoute& operator=(const WebRoute&) = delete;
    // "/mes_send_cmd" for machine kSV by the user with these further members; the
    // answer's status.
    int Command(const std::string& members) {
        // Builds the JSON with the machine in q1, the user in q8 and the login key in q7, then
        // appends the caller's members. These are raw JSON pairs without a leading comma, and at
        // least one is needed or the object would end in a comma. Returns the HTTP status, or 0
        // when no answer came.
        const httplib::Result r =
            Get("/x/mes_send_cmd" +
                Query("{\"q1\":" + std::to_string(kSV) + ",\"q8\":" + std::to_string(user_) +
                      ",\"q7\":" + std::to_string(key_) + "," + members + "}"));
        EXPECT_TRUE(r) << members;
        return r ? r->status : 0;
    }

private:
    static constexpr int kPin = 4711;
    static std::string Query(const std::string& json) {
        // The JSON travels as the query string itself, so its quotes, braces and any non-ASCII
        // text have to be percent-encoded.
        return "?" + httplib::detail::encode_query_param(json);
    }
    static httplib::Result Get(const std::string& path) {
        httplib::Client c("127.0.0.1", ServerHTTP.BoundPort());
        c.set_read_timeout(30, 0);
        return c.Get(path.c_str());
    }
    // Members are destroyed after the destructor's body has run, so this folder, handed to
    // ServerStart(), still exists while the server is being stopped.
    QTemporaryDir root_;
    std::shared_ptr<TMesLoopbackCommandClient> client_ =
        std::make_shared<TMesLoopbackCommandClient>();
    int32_t user_;
    int key_ = 0;
};

// One row of the command table. The record function runs after the case's SetUp() and may create
// tasks, bars or other state; check runs once the record was sent and the writer is idle. With
// acknowledged false, the probe's answer is expected to come first.
struct CommandCase {
    const char* name;
    std::function<TMesTcpNcommand(TcpCommands&)> record; // also prepares the state
    bool acknowledged;
    std::function<void(TcpCommands&)> check; // after the writer is idle
};

// The table holds functions, not finished records. Helpers such as Waiting() or Bar() inside them
// therefore run only when their case is reached, on the database of that case, and not while the
// table is being built.
TEST_F(TcpCommands, EachCodeActsOnTheLiveStateAndTheDatabase) {
    using C = TcpCommands;
    using S = TTCPServer;
    // Builds a record for kSV by kUser with parameters p1 to p4 and a text. The text is decoded as
    // UTF-8 because some notes contain Polish letters. A case for another machine must change sv
    // afterwards.
    auto rec = [](int code, int32_t p1, int32_t p2 = 0, int32_t p3 = 0, float p4 = 0,
                  const char* text = "") {
        TMesTcpNcommand c = C::Record(kSV, code, C::kUser, p1, QString::fromUtf8(text));
        c.p2 = p2;
        c.p3 = p3;
        c.p4 = p4;
        return c;
    };
    const CommandCase cases[] = {
        {"comment with topic", [&](C&) { return rec(S::cmdComment, 0, 2, 0, 0, "uwaga"); }, true,
         [](C&) {
             EXPECT_EQ(EventNote(0), QStringLiteral("uwaga"));
             // The topic sent in p2 as 2 is expected in the column modeg as 3, one higher.
             EXPECT_EQ(Int("select modeg from sv_ev where sv = ? and mode = 0", {kSV}), 3);
         }},
        {"group work on reaches every member after a gap",
         [&](C&) { return rec(S::cmdGroupWorkOn, 0, 3); }, true,
         [](C&) {
             // The pending request is checked and not NrStatus, because a status change takes
             // effect only after several ticks of the status timer and this test does not run
             // them.
             EXPECT_EQ(setool.status.Pending(kSV).StatusNR, 6);
             EXPECT_TRUE(setool.status.Pending(kOther).Use);
             EXPECT_EQ(setool.status.Pending(kOther).user, kUser);
         }},
        {"group outside the table changes nothing",
         [&](C&) { return rec(S::cmdGroupWorkOn, 0, 201); }, true,
         [](C&) { EXPECT_FALSE(setool.status.Pending(kSV).Use); }},
        {"group work off of working machines",
         [&](C&) {
             // Only kSV is put to work (6). The group command must then request status 0 for kSV
             // and leave kOther without a request, as it was not working.
             SVData[kSV].NrStatus = 6;
             return rec(S::cmdGroupWorkOff, 0, 3);
         },
         true,
         [](C&) {
             EXPECT_EQ(setool.status.Pending(kSV).StatusNR, 0);
             EXPECT_FALSE(setool.status.Pending(kOther).Use); // was not working
         }},
        {"operator set closes the rows around the change",
         [&](C&) { return rec(S::cmdUserChange, kOp, 10, 0, 0, "zmiana"); }, true,
         [](C&) {
             EXPECT_EQ(Person(kSV, 0), kOp);
             EXPECT_EQ(Int("select uop_id from sv_crr where id = ?", {kSV}), kOp);
             // One change of person is expected to leave two closed rows. The kill test further
             // down counts on the same number: two person changes there give four rows.
             EXPECT_EQ(Int("select count(*) from sv_bdata where sv = ?", {kSV}), 2);
             EXPECT_TRUE(TrendsBarFlag[kSV].change_op);
             EXPECT_EQ(Int("select count(*) from SV_COMMENTS where note = 'zmiana'"), 1);
         }},
        {"operator set to the same person stores the comment only",
         [&](C&) {
             // The operator is already in the slot when the command comes, so it changes nobody:
             // the comment is stored, but no rows are closed and the flag stays down.
             SetPerson(kSV, 0, kOp);
             return rec(S::cmdUserChange, kOp, 10, 0, 0, "bez zmian");
         },
         true,
         [](C&) {
             EXPECT_EQ(Int("select count(*) from sv_bdata where sv = ?", {kSV}), 0);
             EXPECT_EQ(Int("select count(*) from SV_COMMENTS where note = 'bez zmian'"), 1);
             EXPECT_FALSE(TrendsBarFlag[kSV].change_op);
         }},
        {"setter cleared",
         [&](C&) {
             SetPerson(kSV, 3, 77);
             return rec(S::cmdUserChange, 0, 17);
         },
         true,
         [](C&) {
             EXPECT_EQ(Person(kSV, 3), 0);
             // The flag follows the operator only. Clearing the setter still closes two rows, as
             // the next check shows, but must not raise change_op.
             EXPECT_FALSE(TrendsBarFlag[kSV].change_op);
             EXPECT_EQ(Int("select count(*) from sv_bdata where sv = ?", {kSV}), 2);
         }},
        {"group operator skips a model without operators",
         [&](C&) { return rec(S::cmdGroupOperatorSet, kOp, 3); }, true,
         [](C&) {
             EXPECT_EQ(Person(kSV, 0), kOp);
             // kOther is in the group, but its model 2 does not use operators, so it must get
             // neither the person nor closed rows, while kSV gets both.
             EXPECT_EQ(Person(kOther, 0), 0);
             EXPECT_EQ(Int("select count(*) from sv_bdata where sv = ?", {kOther}), 0);
             EXPECT_EQ(Int("select count(*) from sv_bdata where sv = ?", {kSV}), 2);
         }},
        {"group operator cleared",
         [&](C&) {
             SetPerson(kSV, 0, kOp);
             return rec(S::cmdGroupOperatorClear, 0, 3);
         },
         true, [](C&) { EXPECT_EQ(Person(kSV, 0), 0); }},
        {"task created from a waiting order",
         [&](C&) {
             TMesTcpNcommand c = rec(S::cmdTaskCreate, 0);
             c.p2 = Waiting(QStringLiteral("Z9"), 300);
             return c;
         },
         true,
         [](C&) {
             EXPECT_NE(CurrentTask(), 0);
             EXPECT_EQ(Int("select count(*) from task where sv = ?", {kSV}), 1);
             EXPECT_TRUE(ScriptVar[kSV].f_zlecenie.load());
             EXPECT_TRUE(TrendsBarFlag[kSV].change_task);
             EXPECT_EQ(Events(40), 1);
         }},
        {"task from a missing order creates nothing",
         [&](C&) {
             TMesTcpNcommand c = rec(S::cmdTaskCreate, 0);
             c.p2 = 999999;
             // A counter with a value other than 0 lets the check tell a start that failed early
             // from one that had already cleared the counters for the new task.
             SVData[kSV].ct[2].dt_d[0] = 5;
             return c;
         },
         true,
         [](C&) {
             EXPECT_EQ(CurrentTask(), 0);
             EXPECT_FALSE(ScriptVar[kSV].f_zlecenie.load());
             EXPECT_EQ(SVData[kSV].ct[2].dt_d[0], 5); // the counters stay
         }},
        {"task closed",
         [&](C& t) {
             const int32_t id = t.Task();
             // Set beforehand so that the check can see it go back to 0 after the close and its
             // summary.
             SVData[kSV].flag_end_task = 1;
             return rec(S::cmdTaskClose, id, 0, 0, 0, "koniec");
         },
         true,
         [](C&) {
             EXPECT_EQ(CurrentTask(), 0);
             EXPECT_EQ(Int("select status from task where sv = ?", {kSV}), 1);
             EXPECT_EQ(EventNote(41), QStringLiteral("koniec"));
             // The summary waits for the writer's rows of the close, then the main timer.
             EXPECT_EQ(sdbtask.RunPendingSummaries(Ts_db_task::kSummaryWaitMs), 1);
             EXPECT_EQ(Int("select count(*) from TASK_SUMMARY"), 1);
             EXPECT_EQ(SVData[kSV].flag_end_task, 0);
         }},
        {"close without a task is not acknowledged",
         [&](C&) { return rec(S::cmdTaskClose, 5, 0, 0, 0, "nic"); }, false,
         [](C&) {
             EXPECT_EQ(Events(41), 0);
             // A refused command leaves no trace at all, not even its comment. This differs from a
             // command that is acknowledged but changes nothing: there the text is kept.
             EXPECT_EQ(Int("select count(*) from SV_COMMENTS"), 0);
         }},
        {"close of another task is not acknowledged",
         [&](C& t) {
             const int32_t id = t.Task();
             // The id after the running one names a task that the machine does not have. The close
             // must be refused and the running task must stay, so a late command for another task
             // cannot end this one.
             return rec(S::cmdTaskClose, id + 1);
         },
         false,
         [](C&) {
             EXPECT_NE(CurrentTask(), 0);
             EXPECT_EQ(Events(41), 0);
         }},
        {"task target changed",
         [&](C& t) {
             t.Task();
             // p1 0 selects the target and p4 carries the new value, so the running task goes from
             // 500 to 900.
             return rec(S::cmdTaskParams, 0, 0, 0, 900.0f, "cel");
         },
         true,
         [](C&) {
             TSVDataCrrReadLock lock;
             EXPECT_EQ(SVDataCrr[kSV].Task.target, 900);
         }},
        {"formal confirmation", [&](C&) { return rec(S::cmdTaskFP, 0, 0, 0, 0, "ok"); }, true,
         [](C&) { EXPECT_EQ(EventNote(49), QStringLiteral("ok")); }},
        {"tool off", [&](C&) { return rec(S::cmdToolOff, 0, 0, 0, 0, "narzędzie"); }, true,
         [](C&) {
             EXPECT_EQ(EventNote(55), QStringLiteral("narzędzie"));
             EXPECT_GE(int(SVDataCrrFlag[kSV].load()), 1);
         }},
        {"task suspended", [&](C& t) { return rec(S::cmdTaskSuspend, t.Task()); }, true,
         [](C&) {
             EXPECT_EQ(CurrentTask(), 0);
             // The checks in this table show the status values of a task row: 0 for a running or
             // restored task, 1 for a closed one, 2 for a suspended one.
             EXPECT_EQ(Int("select status from task where sv = ?", {kSV}), 2);
             EXPECT_EQ(Events(52), 1);
         }},
        {"task restored",
         [&](C& t) {
             const int32_t id = t.Task();
             // The task has to be suspended by a command of its own before the restore is sent.
             // The id is taken earlier, because the live record no longer holds it once the task
             // is suspended.
             EXPECT_TRUE(t.Send(rec(S::cmdTaskSuspend, id)));
             return rec(S::cmdTaskRestore, id, 0, 0, 0, "wznowienie");
         },
         true,
         [](C&) {
             EXPECT_NE(CurrentTask(), 0);
             EXPECT_EQ(Int("select status from task where sv = ?", {kSV}), 0);
             EXPECT_EQ(EventNote(53), QStringLiteral("wznowienie"));
         }},
        {"restore of another machine's task is not acknowledged",
         [&](C& t) {
             const int32_t id = t.Task(kOther);
             TMesTcpNcommand s = rec(S::cmdTaskSuspend, id);
             // The helper addresses kSV, so the suspend must be turned to kOther, which owns the
             // task. The restore then goes out for kSV with that id and has to be refused.
             s.sv = kOther;
             EXPECT_TRUE(t.Send(s));
             return rec(S::cmdTaskRestore, id);
         },
         false,
         [](C&) {
             EXPECT_EQ(CurrentTask(), 0);
             EXPECT_EQ(Int("select status from task where sv = ?", {kOther}), 2);
         }},
        {"subtask only in task mode 1",
         [&](C&) {
             cfg_sv[kSV].FC.task_use_mode = 1;
             return rec(S::cmdSubTaskCreate, 3, 0, 0, 1.5f, "pod");
         },
         true,
         [](C&) {
             // Ids from kSubTaskBase upwards mark subtasks, so this check tells a subtask from a
             // task started out of a waiting order.
             EXPECT_GE(CurrentTask(), Ts_db_task::kSubTaskBase);
             EXPECT_TRUE(ScriptVar[kSV].f_pseudozlecenie.load());
             EXPECT_EQ(EventNote(59), QStringLiteral("pod"));
         }},
        {"subtask outside task mode 1 does nothing",
         [&](C&) { return rec(S::cmdSubTaskCreate, 3, 0, 0, 1.5f); }, true,
         [](C&) {
             EXPECT_EQ(CurrentTask(), 0);
             EXPECT_EQ(Events(59), 0);
         }},
        {"control point",
         [&](C& t) {
             t.Task();
             return rec(S::cmdControlPoint, 0, 0, 0, 0, "kontrola");
         },
         true, [](C&) { EXPECT_EQ(EventNote(50), QStringLiteral("kontrola")); }},
        {"andon call", [&](C&) { return rec(S::cmdAndon, 3, 0, 0, 0, "wezwanie"); }, true,
         [&](C&) {
             EXPECT_EQ(SVData[kSV].Andon_status, 3);
             EXPECT_EQ(server.Flags[kSV].andon_old_state, 0);
             EXPECT_EQ(EventNote(33), QStringLiteral("wezwanie"));
             EXPECT_EQ(svData_last_andon_comment[kSV], QStringLiteral("wezwanie"));
             EXPECT_TRUE(TrendsBarFlag[kSV].andon);
         }},
        {"andon cleared with the previous state named",
         [&](C&) {
             // Times are counted in days, so 90 seconds are 90.0 / 86400. The cancel event must
             // then give par2 90 as the length of the call, and the previous state 1, sent in p3
             // as p2 announces, must appear as par1.
             server.Flags[kSV].andon_old_time = clock.Now() - 90.0 / 86400;
             svData_last_andon_comment[kSV] = QStringLiteral("stary");
             return rec(S::cmdAndon, 0, TS_Engine_Tool::kAndonOldInP3, 1);
         },
         true,
         [](C&) {
             EXPECT_EQ(Int("select par1 from sv_ev where sv = ? and mode = 30", {kSV}), 1);
             EXPECT_EQ(Int("select par2 from sv_ev where sv = ? and mode = 30", {kSV}), 90);
             EXPECT_TRUE(svData_last_andon_comment[kSV].isEmpty());
         }},
        {"defects with scrap", [&](C&) { return rec(S::cmdDefects, 1, 3, 0, 0, "braki"); }, true,
         [](C&) {
             // With p1 1 the amount 3 from p2 goes into both counters, dt_s[0] and dt_s[1]. The
             // next case, p1 2 with the scrap code, raises dt_s[1] only.
             EXPECT_FLOAT_EQ(SVData[kSV].ct[1].dt_s[0], 3);
             EXPECT_FLOAT_EQ(SVData[kSV].ct[1].dt_s[1], 3);
             EXPECT_EQ(EventNote(70), QStringLiteral("braki"));
             EXPECT_EQ(Int("select par2 from sv_ev where sv = ? and mode = 70", {kSV}), 3);
         }},
        {"defect code equal to the scrap code",
         [&](C&) { return rec(S::cmdDefects, 2, 4, kScrapCode); }, true,
         [](C&) {
             // p1 2 writes a row for one defect code: p3 is the code and p2 the amount. Since this
             // code is the model's scrap code, the 4 pieces also go into dt_s[1]; with kScrapCode
             // + 1 the row is written and dt_s[1] stays 0.
             EXPECT_EQ(Int("select dc from SV_KD where sv = ? and id_kd = ?", {kSV, kScrapCode}),
                       4);
             EXPECT_FLOAT_EQ(SVData[kSV].ct[1].dt_s[1], 4);
             EXPECT_FLOAT_EQ(SVData[kSV].ct[1].dt_s[0], 0);
         }},
        {"another defect code writes only its row",
         [&](C&) { return rec(S::cmdDefects, 2, 4, kScrapCode + 1); }, true,
         [](C&) {
             EXPECT_EQ(Int("select count(*) from SV_KD where sv = ?", {kSV}), 1);
             EXPECT_FLOAT_EQ(SVData[kSV].ct[1].dt_s[1], 0);
         }},
        {"defect correction of the machine's bar, text stored once",
         [&](C&) { return rec(S::cmdDefectCorrection, 0, Bar(kSV), 0, 2.5f, "korekta"); }, true,
         [](C&) {
             // Multiplied by ten before the cast so that the fraction survives: 2.5 is read as 25,
             // where a plain cast would lose the half.
             EXPECT_EQ(Int("select cast(cds0 * 10 as integer) from sv_bdata where sv = ?", {kSV}),
                       25);
             // The event's parameter is a whole number, so the correction of 2.5 appears here as
             // 2.
             EXPECT_EQ(Int("select par2 from sv_ev where sv = ? and mode = 71", {kSV}), 2);
             EXPECT_EQ(EventNote(71), QStringLiteral("korekta"));
             EXPECT_EQ(Int("select count(*) from SV_COMMENTS"), 1);
         }},
        {"defect correction of another machine's bar changes nothing",
         [&](C&) { return rec(S::cmdDefectCorrection, 0, Bar(kOther), 0, 2.0f); }, true,
         [](C&) {
             EXPECT_EQ(Int("select cast(cds0 as integer) from sv_bdata where sv = ?", {kOther}), 0);
         }},
        {"target lowered",
         [&](C& t) {
             // The target switch of the machine is turned on before the task starts; p1 is a
             // difference and not a new target, so 500 with -5 gives 495.
             cfg_sv[kSV].FC.use_task_target = true;
             t.Task();
             return rec(S::cmdTargetChange, -5);
         },
         true,
         [](C&) {
             TSVDataCrrReadLock lock;
             EXPECT_EQ(SVDataCrr[kSV].Task.target, 495);
         }},
        {"product correction",
         [&](C&) { return rec(S::cmdProductCorrection, 0, Bar(kSV), 0, 7.0f, "produkt"); }, true,
         [](C&) {
             EXPECT_EQ(Int("select cast(cd0 as integer) from sv_bdata where sv = ?", {kSV}), 7);
             EXPECT_EQ(EventNote(76), QStringLiteral("produkt"));
         }},
        {"consumable tool history", [&](C&) { return rec(S::cmdToolexHistory, 14, 2, 0, 0, "x"); },
         true,
         [](C&) {
             EXPECT_EQ(Int("select id_tex from TOOLEX_HIST where sv = ?", {kSV}), 14);
             EXPECT_EQ(Int("select mode from TOOLEX_HIST where sv = ?", {kSV}), 2);
         }},
        {"message", [&](C&) { return rec(S::cmdMessage, 2, 0, 0, 0, "komunikat"); }, true,
         [](C&) { EXPECT_EQ(Int("select count(*) from MESSAGES where w = 2"), 1); }},
        {"local switch: cycle recorder on", [&](C&) { return rec(S::cmdLocalSetting, 1); }, true,
         [](C&) {
             EXPECT_TRUE(stacja.LocalSV_CFG[kSV].use_ic);
             EXPECT_EQ(Int("select e_ic from sv_cfg where id = ?", {kSV}), 1);
         }},
        {"local switch: mail off", [&](C&) { return rec(S::cmdLocalSetting, 2); }, true,
         [](C&) {
             // Both places must follow the switch: the stored local settings and the live flag
             // that enables the mail.
             EXPECT_FALSE(stacja.LocalSV_CFG[kSV].use_mail);
             EXPECT_FALSE(stacja.SFlag[kSV].Email_Enable);
         }},
        {"local switch out of range", [&](C&) { return rec(S::cmdLocalSetting, 4); }, true,
         [](C&) { EXPECT_TRUE(stacja.LocalSV_CFG[kSV].use_mail); }},
        {"local switches re-read",
         [&](C&) {
             // The database says on while both copies in memory say off, so the values checked
             // below can only come from a fresh read.
             EXPECT_TRUE(TcpDb().Exec("update sv_cfg set e_mail = 1 where id = ?", {kSV}));
             stacja.LocalSV_CFG[kSV].use_mail = false;
             SvStore(stacja.SFlag[kSV].Email_Enable, false);
             return rec(S::cmdLocalSettingsReload, 0);
         },
         true,
         [](C&) {
             // Read on the writer's connection, put in force on the main thread.
             EXPECT_TRUE(Pump([] { return SvLoad(stacja.SFlag[kSV].Email_Enable); }));
             EXPECT_TRUE(stacja.LocalSV_CFG[kSV].use_mail);
         }},
        {"settings and markets re-read on the writer's connection",
         [&](C&) {
             EXPECT_TRUE(TcpDb().Exec("insert into markets (id, name, k2name, k2start, k2a, k2p) "
                                      "values (901, 'Regał', 'Śruby', 500, 50, 2)"));
             EXPECT_TRUE(
                 TcpDb().Exec("update sv_cfg set te_id = 33, mk_id = 901 where id = ?", {kSV}));
             cfg_model[1].market.mode = 1;
             market_crr[kSV].Clear();
             // The main thread has no connection of its own meanwhile: what it read there
             // would be nothing.
             MesDBCrr.init(nullptr);
             return rec(S::cmdReloadSetsAndMarkets, 0);
         },
         true,
         [](C&) {
             EXPECT_TRUE(Pump([] { return market_crr[kSV].use.load(); }));
             EXPECT_EQ(LocalSVCFG[kSV].tex_id, 33);
             EXPECT_EQ(LocalSVCFG[kSV].market_id, 901);
             const TMarketCrr& m = market_crr[kSV];
             EXPECT_EQ(m.id.load(), 901);
             EXPECT_EQ(m.name.Get(), QStringLiteral("Regał"));
             EXPECT_TRUE(m.k[2].use.load());
             EXPECT_EQ(m.k[2].name.Get(), QStringLiteral("Śruby"));
             EXPECT_EQ(m.k[2].start.load(), 500);
             EXPECT_EQ(m.k[2].alarm.load(), 50);
             EXPECT_EQ(m.k[2].onCycle.load(), 2);
             EXPECT_FALSE(m.k[1].use.load());
             // Puts back the connection, the market mode and the rows that this case changed. The
             // checks above are EXPECT and not ASSERT, so this part is reached even when one of
             // them fails.
             MesDBCrr.init(&TcpDb().db);
             cfg_model[1].market.mode = 0;
             market_crr[kSV].Clear();
             EXPECT_TRUE(
                 TcpDb().Exec("update sv_cfg set te_id = 0, mk_id = 0 where id = ?", {kSV}));
             EXPECT_TRUE(TcpDb().Exec("delete from markets where id = 901"));
         }},
        {"CSV trigger without the console", [&](C&) { return rec(S::cmdCsvTrigger, 1); }, true,
         [](C&) {}},
        {"panel opened", [&](C&) { return rec(99, 0); }, true,
         [](C&) { EXPECT_EQ(Int("select count(*) from sv_ev"), 0); }},
    };
    // Each case gets a fresh fixture. TearDown() comes first because the test framework has
    // already run SetUp() once, and the framework's own TearDown() closes the last round, so the
    // calls stay in pairs.
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The preparation may send commands itself, such as the one that starts a task, so it must
        // be finished before the record under test is sent.
        const TMesTcpNcommand r = c.record(*this);
        EXPECT_EQ(Send(r), c.acknowledged);
        Idle();
        c.check(*this);
    }
}

// A group holds 200 machines; a group command sent to the port reaches every one of them, the
// second hundred as well as the first.
TEST_F(TcpCommands, AGroupCommandReachesEveryMachineOfAGroupOfTwoHundred) {
    using S = TTCPServer;
    // A group with all its slots filled, apart from group 3 of the fixture, so that a loop ending
    // too early or a slot number kept in too small a type shows up as missed members.
    constexpr int kBig = 5;
    constexpr int kFirst = 101; // machines 101..300
    struct Case {
        const char* name;
        int code;
        // Work off needs members that are working (6) before the command, since a machine that is
        // not working gets no request. The other cases start at 0.
        int startStatus;
        // For clearing, the members start with kOp in the slot; otherwise an empty slot would pass
        // the check without the command having done anything.
        int32_t op;                       // the members' operator before
        std::function<bool(int)> reached; // the member has it
    };
    const Case cases[] = {
        {"work on", S::cmdGroupWorkOn, 0, 0,
         [](int m) {
             return setool.status.Pending(m).Use && setool.status.Pending(m).StatusNR == 6;
         }},
        {"work off", S::cmdGroupWorkOff, 6, 0,
         [](int m) {
             return setool.status.Pending(m).Use && setool.status.Pending(m).StatusNR == 0;
         }},
        {"operator set", S::cmdGroupOperatorSet, 0, 0, [](int m) { return Person(m, 0) == kOp; }},
        {"operator cleared", S::cmdGroupOperatorClear, 0, kOp,
         [](int m) { return Person(m, 0) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // SetUp() has just lowered the limit to 10, below all the members of this group, so it is
        // raised again in each round.
        masterCFG.max_sv = kMaxSV;
        TcfgGrupa& g = cfg_grupa[kBig];
        g.use = true;
        for (int slot = 1; slot <= kMaxGroupMembers; ++slot) {
            // Slots count from 1 and machines from 101: slot 1 holds machine 101 and slot 200
            // holds machine 300.
            const int m = kFirst + slot - 1;
            Machine(m, QStringLiteral("M%1").arg(m));
            g.lsv[size_t(slot)].id = m;
            SVData[size_t(m)].NrStatus = uint8_t(c.startStatus);
            SetPerson(m, 0, c.op);
        }
        // p1 carries a person only for the command that sets the operator; the group number goes
        // into p2 for all four.
        TMesTcpNcommand r = Record(kSV, c.code, kUser, c.code == S::cmdGroupOperatorSet ? kOp : 0);
        r.p2 = kBig;
        EXPECT_TRUE(Send(r));
        Idle();
        // Misses are collected and reported once with their number and the first machine, so a
        // limit at 100 reads as "100 members missed, the first 201" and not as a hundred separate
        // failures.
        std::vector<int> missed;
        for (int m = kFirst; m < kFirst + kMaxGroupMembers; ++m)
            if (!c.reached(m))
                missed.push_back(m);
        EXPECT_TRUE(missed.empty()) << missed.size() << " members missed, the first "
                                    << (missed.empty() ? 0 : missed.front());
    }
}

TEST_F(TcpCommands, StatusChangeAppliedLaterCarriesItsComment) {
    ASSERT_TRUE(Send(Record(kSV, TTCPServer::cmdSetStatus, kUser, 5, QStringLiteral("awaria"))));
    // Drives the status timer by hand, one tick more than kDelay, so the request is applied
    // without real waiting. The comment has to be held with the request over these ticks and
    // linked to the mode 1 event when the change is written.
    for (int k = 0; k <= TS_Engine_Tool_status::kDelay; ++k)
        setool.status.Timer1Timer();
    Idle();
    EXPECT_EQ(SVData[kSV].NrStatus, 5);
    EXPECT_EQ(EventNote(1), QStringLiteral("awaria"));
}

TEST_F(TcpCommands, EngineQueueCarriesTextAndUser) {
    // The queue is global; entries left by an earlier test would be drained here as well and upset
    // the count of sent commands.
    EngineCommands.Clear();
    TEngineCommand c;
    c.nrsv = kSV;
    c.command = TTCPServer::cmdComment;
    c.text = QStringLiteral("ze skryptu");
    // The user is not filled in on purpose: the drain below must see kStationUser, the default for
    // commands that no person gave, and the event row must name it as well.
    ASSERT_TRUE(EngineCommands.Push(std::move(c)));
    int sent = 0;
    EngineCommands.Drain([&](const TEngineCommand& e) {
        EXPECT_EQ(e.user, TEngineCommandQueue::kStationUser);
        sent += server.call_command_with_comment(e.nrsv, e.user, e.command, e.p1, e.text, e.p2,
                                                 e.p3, e.p4);
    });
    ASSERT_EQ(sent, 1);
    // The command drained above is handled later on the event loop, so the test runs the loop
    // until the counter shows it, and only then waits for the writer.
    ASSERT_TRUE(Pump([&] { return server.count_command2 == 1; }));
    Idle();
    EXPECT_EQ(EventNote(0), QStringLiteral("ze skryptu"));
    EXPECT_EQ(Int("select id_u from sv_ev where sv = ? and mode = 0", {kSV}),
              TEngineCommandQueue::kStationUser);
}

TEST(TcpCommandText, CutAndDecodedByWholeCharacters) {
    struct Case {
        const char* name;
        QString text;
        int bytes; // sxl after SetText
    };
    // The text field holds 1025 bytes. 1024 letters and "ż" (2 bytes) would need 1026, so the
    // whole letter is dropped and 1024 remain; 1023 letters and "€" (3 bytes) also need 1026 and
    // leave 1023; 1024 and "b" fit exactly. "źdźbło" has six letters but 9 bytes, as three of them
    // take two.
    const QString ones(1024, QLatin1Char('a'));
    const Case cases[] = {
        {"two-byte letter over the limit", ones + QStringLiteral("ż"), 1024},
        {"three-byte sign over the limit", QString(1023, QLatin1Char('a')) + QStringLiteral("€"),
         1023},
        {"exactly the limit", ones + QLatin1Char('b'), 1025},
        {"short", QStringLiteral("źdźbło"), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMesTcpNcommand r;
        r.SetText(c.text);
        EXPECT_EQ(r.sxl, c.bytes);
        // A cut through the middle of a letter would decode to a replacement sign, and the result
        // would no longer be a prefix of the original text.
        EXPECT_TRUE(c.text.startsWith(r.Text()));
        EXPECT_EQ(r.Text().toUtf8().size(), c.bytes);
    }
    TMesTcpNcommand r;
    r.sxl = 3;
    r.sx[0] = 'a';
    // The byte 0xFF cannot occur in UTF-8. It must turn into one U+FFFD while the letters on both
    // sides stay, so a damaged record still yields a readable text.
    r.sx[1] = 0xFF; // not UTF-8
    r.sx[2] = 'b';
    EXPECT_EQ(r.Text(), QStringLiteral("a\uFFFDb"));
    r.sx.fill('c'); // a whole field without a zero is taken whole
    // sxl is still 3 at this point, yet 1025 letters come back: Text() goes by the bytes of the
    // field up to a zero or its end, not by the sent length.
    EXPECT_EQ(r.Text(), QString(1025, QLatin1Char('c')));
}

} // namespace

namespace {

TEST_F(TcpCommands, TheCsvConsoleHearsTaskClosesAndCatalogueTriggers) {
    // The console writes its files below this folder, and the last check of the test looks for one
    // there, so it must exist before the trigger.
    QDir(home.path()).mkpath(QStringLiteral("CSV_DATA"));
    const QString ini = home.filePath(QStringLiteral("csv_set.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[set_crr_list1]\r\nenable=1\r\ntrigger=TASK\r\nc1=30\r\n");
    // Closed before the engine reads it, since QFile may still hold the written lines in its
    // buffer.
    f.close();
    // The engine is global, so it is cleared before it loads this ini file. The console also needs
    // a database connection, and pi_work() confirms that it is active before any command is sent.
    PT_Engine.Reset();
    PT_Engine.init_after_connect(ini, home.path() + u'/');
    Pi_csv_db.init(&TcpDb().db);
    ASSERT_TRUE(PT_Engine.pi_work());
    const int32_t id = Task();
    ASSERT_NE(id, 0);
    ASSERT_TRUE(Send(Record(kSV, TTCPServer::cmdTaskClose, kUser, id)));
    // Read straight after the acknowledgement. The task was started and closed by now and the
    // count is 1, so the close and the start do not both count.
    EXPECT_EQ(Pi_csv_model_set.task_count, 1);
    ASSERT_TRUE(TcpDb().Exec("insert into TOOLS (symbol, name) values ('F-1', 'Forma')"));
    ASSERT_TRUE(Send(Record(kSV, TTCPServer::cmdCsvTrigger, kUser, 3)));
    // Value 3 in p1 asks for the tool catalogue. The file must exist as soon as the command is
    // acknowledged, so no waiting is done here.
    EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("/CSV_DATA/db_tools.csv")));
    // The engine is reset before its database is taken away, so that it does not work on without a
    // connection; later tests again find the console off.
    PT_Engine.Reset();
    Pi_csv_db.init(nullptr);
}

} // namespace

namespace {

// Checks the range test on its own, without a station. For each kind of index the table takes the
// last allowed and the first refused value: andon 0 to 5 in p1, market 1 to 10 in p2, group 0 to
// 200 in p2, local switch up to 3 in p1. Code 99 has no indexes, so even -7 passes.
TEST(TcpCommandChecks, IndexesOutsideTheirTablesAreRefused) {
    struct Case {
        const char* name;
        int code;
        int32_t p1, p2;
        bool inRange;
    };
    const Case cases[] = {
        {"andon none", 30, 0, 0, true},
        {"andon kind 5", 30, 5, 0, true},
        {"andon 6", 30, 6, 0, false},
        {"andon negative", 30, -1, 0, false},
        {"market 1", 100, 0, 1, true},
        {"market 10", 101, 0, 10, true},
        {"market 0", 100, 0, 0, false},
        {"market 11", 101, 0, 11, false},
        {"group 0", 3, 0, 0, true},
        {"group 200", 19, 0, 200, true},
        {"group 201", 4, 0, 201, false},
        {"group negative", 18, 0, -1, false},
        {"local switch 3", 70, 3, 0, true},
        {"local switch 4", 70, 4, 0, false},
        {"a code without indexes", 99, -7, -7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMesTcpNcommand r;
        r.command = uint8_t(c.code);
        r.p1 = c.p1;
        r.p2 = c.p2;
        EXPECT_EQ(MesTcpIndexesInRange(r), c.inRange);
    }
}

} // namespace

namespace {

// These two variables carry the settings from the parent to the child process. The first gives the
// journal folder and also marks the process as the child: without it the serving test below skips
// itself in an ordinary run.
constexpr const char* kChildHome = "VINTU_TCP_CHILD_HOME";
constexpr const char* kChildSyncMs = "VINTU_TCP_CHILD_SYNC_MS";

// The child of the test below: a station whose writer cannot reach its database (so a row can
// only be in the journal), serving its command port until it is killed.
TEST_F(TcpCommands, ChildServesCommandsUntilKilled) {
    if (!qEnvironmentVariableIsSet(kChildHome))
        GTEST_SKIP() << "run by AnAcknowledgedCommentSurvivesAKill as a child process";
    if (const int ms = qEnvironmentVariableIntValue(kChildSyncMs); ms > 0) {
        // SetUp() has already started a writer, so it is stopped before the journal's sync
        // function is exchanged; StartWriter() below starts it again with the slow one.
        SDB.Stop(10000);
        SDB.Writer().SetJournalSync([ms](int fd) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            // The delay comes on top of a real sync, and the result still tells whether that sync
            // worked, so the slow disk is slow but no less strict.
            return ::fdatasync(fd) == 0;
        });
    }
    // The two paths differ on purpose: the database is a missing file in the child's own folder,
    // while the journal goes to the folder named by the parent, where the parent's writer picks it
    // up after the kill.
    StartWriter(home.path() + QStringLiteral("/missing.fdb"), qEnvironmentVariable(kChildHome),
                600000);
    ASSERT_FALSE(HasFatalFailure());
    std::printf("port %d\n", server.port_command);
    // Standard output is a pipe here and is buffered in blocks, so without the flush the parent
    // would wait for a port number that is still in the child's memory.
    std::fflush(stdout);
    // The condition is never true, so the event loop keeps serving commands until the parent kills
    // the process or Pump() gives up, which is reported as a failure.
    Pump([] { return false; });
    FAIL() << "not killed";
}

void TcpCommands::AcknowledgedThenKilled(const QList<TMesTcpNcommand>& records, int syncMs) {
    QProcess child;
    // The child starts from the parent's environment, so it finds the same libraries and settings,
    // with the two extra variables added.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildHome), home.path());
    env.insert(QString::fromLatin1(kChildSyncMs), QString::number(syncMs));
    child.setProcessEnvironment(env);
    // The child is this same test program with a filter that selects only the serving test, so no
    // separate station program is needed. Renaming that test means changing the filter too.
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments(
        {QStringLiteral("--gtest_filter=TcpCommands.ChildServesCommandsUntilKilled")});
    child.start();
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray out;
    int port = 0;
    while (port == 0) {
        ASSERT_TRUE(child.waitForReadyRead(60000)) << out.toStdString();
        // Output can arrive in pieces and the test framework prints lines of its own first, so it
        // is gathered until the port line is complete.
        out += child.readAllStandardOutput();
        const qsizetype at = out.indexOf("port ");
        // The line end is required so that a number cut by the pipe is not taken for the port. For
        // "port 45123" followed by a line end, at is 0 and end is 10, and the five characters from
        // position 5 are the number. Without "port " both are -1 and the loop goes on.
        const qsizetype end = at >= 0 ? out.indexOf('\n', at) : -1;
        if (end > at)
            port = out.mid(at + 5, end - at - 5).toInt();
    }
    {
        auto s = Connect(port);
        for (const TMesTcpNcommand& r : records) {
            // Each record waits for its own answer before the next is sent, so when the loop ends
            // the child has acknowledged all of them and owes their rows to the database.
            const auto ok = TMesTcpCommandOK::Decode(Exchange(*s, {r.Encode()}, 16));
            ASSERT_TRUE(ok) << int(r.command);
            EXPECT_EQ(ok->code, r.commandKey);
        }
    }
    // kill() ends the process without running destructors or flushing anything, so only what the
    // child had already put into its journal can survive.
    child.kill();
    // The child must be gone before this process opens the same journal, otherwise two writers
    // would work on it at once.
    ASSERT_TRUE(child.waitForFinished(10000));
    // Same journal folder, but now with the real database: the rows left by the child are
    // replayed, and Idle() returns once they are in.
    StartWriter(TcpDb().db.DBName, home.path(), 200);
    ASSERT_FALSE(HasFatalFailure());
    Idle();
}

TEST_F(TcpCommands, AnAcknowledgedCommentSurvivesAKill) {
    AcknowledgedThenKilled(
        {Record(kSV, TTCPServer::cmdComment, kUser, 0, QStringLiteral("po awarii"))});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(EventNote(0), QStringLiteral("po awarii"));
}

// A person, a local switch and the andon state are current-state rows the writer keeps in
// memory between its turns: acknowledged, they are in its journal as well, also on a disk whose
// every sync takes 20 ms (the acknowledgement waits for the journal thread's flush).
TEST_F(TcpCommands, AcknowledgedCurrentStateChangesSurviveAKill) {
    ASSERT_TRUE(TcpDb().Exec("update ANDON_S set state = 0"));
    // Makes sure that the row exists and stands at 0, so the 3 found at the end can only come from
    // the replayed call.
    ASSERT_EQ(Int("select state from ANDON_S where id = ?", {kSV}), 0);
    // The records get the keys 1 to 5, so an answer that belongs to another record would be
    // noticed.
    TMesTcpNcommand op = Record(kSV, TTCPServer::cmdUserChange, kUser, kOp, {}, 1);
    op.p2 = 10; // operator set
    TMesTcpNcommand setter = Record(kSV, TTCPServer::cmdUserChange, kUser, kOp + 1, {}, 2);
    // Action 13 puts the person into the setter's slot, which the database keeps as usetup_id;
    // action 10 above is the operator, kept as uop_id.
    setter.p2 = 13;
    AcknowledgedThenKilled({op, setter, Record(kSV, TTCPServer::cmdLocalSetting, kUser, 1, {}, 3),
                            Record(kSV, TTCPServer::cmdLocalSetting, kUser, 3, {}, 4),
                            Record(kSV, TTCPServer::cmdAndon, kUser, 3, QStringLiteral("x"), 5)},
                           20);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Int("select uop_id from sv_crr where id = ?", {kSV}), kOp);
    EXPECT_EQ(Int("select usetup_id from sv_crr where id = ?", {kSV}), kOp + 1);
    // Local switch 1 turns the cycle recorder on and 3 turns the mail on, so both columns must be
    // 1 after the replay.
    EXPECT_EQ(Int("select e_ic from sv_cfg where id = ?", {kSV}), 1);
    EXPECT_EQ(Int("select e_mail from sv_cfg where id = ?", {kSV}), 1);
    EXPECT_EQ(Int("select state from ANDON_S where id = ?", {kSV}), 3);
    // The rows closed around the person changes came through the journal too.
    EXPECT_EQ(Int("select count(*) from sv_bdata where sv = ?", {kSV}), 4);
    EXPECT_EQ(Events(33), 1);
}

} // namespace

namespace {

TEST_F(TcpCommands, ATaskCloseQueuesTheEndOfOrderMail) {
    cfg_sv[kSV].mail[0] = Tcfg_sv_mail{5, 1}; // end-of-order summary to list 1
    // Only the first of the four lists has an address, the one that the machine's mail setting
    // points to.
    MailEngine.StartWith(1, {QStringList{QStringLiteral("a@plant.test")}, QStringList{},
                             QStringList{}, QStringList{}});
    const int32_t id = Task();
    ASSERT_NE(id, 0);
    QString name;
    {
        // The name has to be read while the task is running; after the close the live record no
        // longer holds it, and the expected mail title is built from it.
        TSVDataCrrReadLock lock;
        name = SVDataCrr[kSV].Task.nazwa;
    }
    ASSERT_TRUE(Send(Record(kSV, TTCPServer::cmdTaskClose, kUser, id)));
    // The queue is looked at straight after the acknowledgement, without Idle(): the mail is
    // expected to be queued as part of the close itself.
    const auto q = MailEngine.QueueSnapshot();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].aTitle, QStringLiteral("Koniec zlecenia ") + name);
    // Without a task there is no close and no mail.
    EXPECT_FALSE(Send(Record(kSV, TTCPServer::cmdTaskClose, kUser, id)));
    EXPECT_EQ(MailEngine.QueueSnapshot().size(), 1u);
    // The mail engine is global, so its queue and lists are cleared for the tests that follow.
    MailEngine.Reset();
}

} // namespace

namespace {

// Only the technical andon (state 2) files a maintenance report; the worker's attempt is seen
// even though the maintenance database is missing.
TEST_F(TcpCommands, OnlyTheTechnicalAndonFilesAMaintenanceReport) {
    LinkToMaintenance(kSV);
    std::mutex lock;
    std::vector<int> reports;
    // Called from the engine's worker thread, hence the mutex around the list. It captures local
    // variables by reference, so the engine must be stopped and the callback removed before this
    // function ends.
    CMMS_Engine.OnJob = [&](const TCMMSJobResult& r) {
        std::lock_guard g(lock);
        reports.push_back(r.machine);
    };
    TCMMSLinkSettings link;
    link.dbname = home.filePath(QStringLiteral("no_cmms.fdb"));
    CMMS_Engine.Start(link);
    struct Case {
        int state;
        size_t reports; // after this state, in all
    };
    // The second number is the running total. The sequence has state 2 twice: the first gives 1
    // report, the states 3, 0, 4 and 5 in between add none, and the second gives 2.
    const Case cases[] = {{1, 0}, {2, 1}, {3, 1}, {0, 1}, {4, 1}, {5, 1}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_TRUE(Send(Record(kSV, TTCPServer::cmdAndon, kUser, c.state, QStringLiteral("a"))));
        EXPECT_EQ(SVData[kSV].Andon_status, c.state);
        // Waits until the engine has worked off its jobs, so that a report still on its way is
        // counted for the state that caused it and not for the next one.
        CMMS_Engine.Drain();
        std::lock_guard g(lock);
        EXPECT_EQ(reports.size(), c.reports);
    }
    // Stopping comes before the callback is removed, because the worker might still be calling it.
    // With the worker gone, the last check can read the list without the lock.
    CMMS_Engine.Stop();
    CMMS_Engine.OnJob = nullptr;
    cfg_sv[kSV].cmms = Tcfg_sv_cmms{};
    EXPECT_EQ(std::count(reports.begin(), reports.end(), kSV), 2);
}

// A cancelled call lasted since its own change: the one this server made, or after a restart
// (no change made yet) the one the live record kept; never since 1899 or a negative time.
TEST_F(TcpCommands, ACancelledCallLastsSinceItsChangeAlsoAfterARestart) {
    struct Case {
        const char* name;
        double serverChangeS; // seconds before now of the server's last change; -1: none
        double liveChangeS;   // seconds before now of the live record's change; -1: none
        int32_t lasted;
    };
    const Case cases[] = {
        {"change made by this server", 90, 300, 90},
        {"after a restart: the kept change", -1, 300, 300},
        {"nothing known", -1, -1, 0},
        {"a change after now", -40, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double now = clock.Now();
        // Turns seconds before now into a time in days; -1 becomes 0.0, which stands for no change
        // known. With 90 the change lies 90 / 86400 of a day back, and with -40 it lies 40 seconds
        // in the future, where the length must come out as 0.
        auto at = [now](double s) { return s == -1 ? 0.0 : now - s / 86400; };
        server.Flags[kSV].andon_old_time = at(c.serverChangeS);
        SVData[kSV].svDT.tevandon = at(c.liveChangeS);
        // The live state is set directly to a technical call, so the cancel below has state 2 to
        // report as par1 without a call command, which would set the times itself.
        SVData[kSV].Andon_status = 2;
        ASSERT_TRUE(Send(Record(kSV, TTCPServer::cmdAndon, kUser, 0)));
        Idle();
        // The cases share one fixture and each adds a cancel event, so the newest row is taken by
        // descending id.
        EXPECT_EQ(Int("select first 1 par2 from sv_ev where sv = ? and mode = 30 order by id desc",
                      {kSV}),
                  c.lasted);
        EXPECT_EQ(Int("select first 1 par1 from sv_ev where sv = ? and mode = 30 order by id desc",
                      {kSV}),
                  2);
    }
}

} // namespace

namespace {

uint8_t AndonFlag() {
    // The flag is a plain byte that another thread may change while the test reads it; atomic_ref
    // makes the read atomic without changing the type in the shared structure.
    return std::atomic_ref<uint8_t>(MesStacjaInfo.andon_change_flag).load();
}

// The clients read the active calls from ANDON_S when the station's andon flag moves, so it
// moves once the call's row is committed, not at the command: while another program holds the
// machine's row the call is acknowledged and live, and the flag stands; it moves by one when
// the row goes in.
TEST_F(TcpCommands, TheAndonFlagMovesWhenTheCallsRowIsCommitted) {
    ASSERT_TRUE(TcpDb().Exec("update ANDON_S set state = 0"));
    // The flag's value before the call is kept, because it is a running counter and the test needs
    // only how far it moves.
    const uint8_t before = AndonFlag();
    {
        // A second connection updates the machine's row to its own value and keeps the transaction
        // open while this object lives. The data stay the same, but the writer cannot update the
        // row until the block ends.
        dbtest::RowHolder other(
            TcpDb().db.DBName,
            QStringLiteral("update ANDON_S set state = state where id = %1").arg(kSV));
        ASSERT_TRUE(other.Holding()) << other.Error().toStdString();
        ASSERT_TRUE(Send(Record(kSV, TTCPServer::cmdAndon, kUser, 3, QStringLiteral("stoi"))));
        EXPECT_EQ(SVData[kSV].Andon_status, 3);
        EXPECT_GT(SDB.Writer().Backlog(), 0) << "the call's rows wait for the held one";
        EXPECT_EQ(AndonFlag(), before);
    }
    // The other connection is gone by now, so the writer can put in the waiting row, and the flag
    // has to follow.
    Idle();
    EXPECT_EQ(Int("select state from ANDON_S where id = ?", {kSV}), 3);
    // The difference is cut back to a byte, so the check also holds when the counter wraps: from
    // 255 to 0 it gives 1.
    EXPECT_EQ(uint8_t(AndonFlag() - before), 1);
}

} // namespace

namespace {

// What an operator writes with a command is never lost: every comment acknowledged on the
// command port is pointed to by one event of its machine, made by its user. A command that
// takes the comment into its own event does so; one that changes nothing (a status the machine
// already has, a person already in the slot, a task that cannot start, a code row) or whose
// status request is replaced, cancelled or ended before it applies leaves it as a plain
// comment event (mode 0). The status rule stays: an equal request writes no status event.
struct KeptCommentCase {
    // One situation with the comments it must leave. A note's number is the mode of the event that
    // should carry it: 0 for a plain comment event, otherwise the command's own event. An empty
    // list means that no comment at all may be stored.
    const char* name;
    std::function<void(TcpCommands&)> run;          // sends the records, moves simulated time
    std::vector<std::pair<const char*, int>> notes; // each note with the mode of its event
    int statusEvents;                               // mode 1 rows of the machine
};

TEST_F(TcpCommands, EveryAcknowledgedCommentHasItsEvent) {
    using C = TcpCommands;
    using S = TTCPServer;
    // Builds a record for kSV like the helper of the first table, but here the text comes before
    // p2, p3 and p4, so rows cannot be copied from one table to the other unchanged.
    auto rec = [](int code, int32_t p1, const char* text, int32_t p2 = 0, int32_t p3 = 0,
                  float p4 = 0) {
        TMesTcpNcommand c = C::Record(kSV, code, C::kUser, p1, QString::fromUtf8(text));
        c.p2 = p2;
        c.p3 = p3;
        c.p4 = p4;
        return c;
    };
    auto send = [&](C& t, const TMesTcpNcommand& r) { EXPECT_TRUE(t.Send(r)) << int(r.command); };
    // Simulated seconds of the status machine's applying timer.
    auto seconds = [this](C&, int n) {
        // Clock and timer move together, one second per tick, so requests ripen without real
        // waiting. The cases use 3 ticks to let a request apply and 1 tick to stay before that
        // moment.
        for (int k = 0; k < n; ++k) {
            clock.AdvanceMs(1000);
            setool.status.Timer1Timer();
        }
    };
    // Reasons of the machine's model: slot 0 work (the automatic work reason), 1 an unplanned
    // stop, 2 a changeover.
    auto reasons = [](int current) {
        // Each reason slot has a status class: slot 0 is 6 (work), slot 1 is 4 and slot 2 is 2.
        // sr_praca 1 points to slot 0, as a case below expects reason 0 after automatic work.
        // NrStatus is taken from the current reason's class, so both start out consistent:
        // reasons(2) gives status 2.
        TCFGModelStatus& st = cfg_model[1].status;
        st.useSR = true;
        st.sr_base[0] = 6;
        st.sr_base[1] = 4;
        st.sr_base[2] = 2;
        st.sr_praca = 1;
        SVData[kSV].NrStatusR = current;
        SVData[kSV].NrStatus = st.sr_base[size_t(current)];
    };
    const KeptCommentCase cases[] = {
        {"plain comment",
         [&](C& t) { send(t, rec(S::cmdComment, 0, "uwaga")); },
         {{"uwaga", 0}},
         0},
        {"status applied",
         [&](C& t) {
             send(t, rec(S::cmdSetStatus, 4, "postój"));
             seconds(t, 3);
         },
         {{"postój", 1}},
         1},
        {"status equal to the current one",
         [&](C& t) {
             SVData[kSV].NrStatus = 6;
             send(t, rec(S::cmdSetStatus, 6, "praca ręczna"));
             seconds(t, 3);
         },
         {{"praca ręczna", 0}},
         0},
        {"status outside the classes",
         [&](C& t) {
             send(t, rec(S::cmdSetStatus, 9, "zły numer"));
             seconds(t, 3);
         },
         {{"zły numer", 0}},
         0},
        {"work reason after the machine worked by itself",
         [&](C& t) {
             reasons(2);
             // The machine goes to work by itself first, which writes the one status event of this
             // case. The operator's command then asks for the reason already in force, so it adds
             // no event of mode 1 and its text becomes a plain comment.
             setool.status.SetAutoPraca(kSV);
             seconds(t, 3);
             EXPECT_EQ(SVData[kSV].NrStatusR, 0);
             send(t, rec(S::cmdSetStatusR, 0, "Praca"));
             seconds(t, 3);
         },
         {{"Praca", 0}},
         1},
        {"two reason commands 4 s apart",
         [&](C& t) {
             reasons(2);
             send(t, rec(S::cmdSetStatusR, 1, "pierwszy"));
             // After 4 seconds the first request has been applied and carries its comment in the
             // status event. The second asks for what is now current, so only its text is kept.
             seconds(t, 4);
             send(t, rec(S::cmdSetStatusR, 1, "drugi"));
             seconds(t, 3);
         },
         {{"pierwszy", 1}, {"drugi", 0}},
         1},
        {"a newer reason replaces the pending one",
         [&](C& t) {
             reasons(0);
             send(t, rec(S::cmdSetStatusR, 1, "awaria?"));
             // One second is too short for the request to apply, so the second command meets it
             // while pending and takes its place. The replaced request's comment must still be
             // written.
             seconds(t, 1);
             send(t, rec(S::cmdSetStatusR, 2, "przezbrojenie"));
             seconds(t, 3);
             EXPECT_EQ(SVData[kSV].NrStatusR, 2);
         },
         {{"awaria?", 0}, {"przezbrojenie", 1}},
         1},
        {"the same status asked twice while pending",
         [&](C& t) {
             send(t, rec(S::cmdSetStatus, 5, "raz"));
             // Both requests are pending at the same moment. The later one carries its comment
             // into the single status event, and the earlier comment becomes a plain one.
             send(t, rec(S::cmdSetStatus, 5, "dwa"));
             seconds(t, 3);
         },
         {{"raz", 0}, {"dwa", 1}},
         1},
        {"automatic work on an engine thread replaces the operator's request",
         [&](C& t) {
             send(t, rec(S::cmdSetStatus, 6, "ręcznie"));
             // As the engine's pass, under the configuration's lock.
             std::thread([] {
                 TMesCfgReadLock cfg;
                 setool.status.SetAutoPraca(kSV);
             }).join();
             // The replaced comment waits in the status tool after the engine thread has ended. It
             // is written during the timer ticks below, and the check after each case expects that
             // none is left waiting.
             EXPECT_EQ(setool.status.KeptComments(), 1) << "written by the main thread";
             seconds(t, 3);
             EXPECT_EQ(SVData[kSV].NrStatus, 6);
         },
         {{"ręcznie", 0}},
         1},
        {"group work on replaces a pending request",
         [&](C& t) {
             send(t, rec(S::cmdSetStatus, 2, "przezbrojenie"));
             // The group command has an empty text, so it stores no comment of its own; only the
             // replaced request's note is expected.
             send(t, rec(S::cmdGroupWorkOn, 0, "", 3));
             seconds(t, 3);
             EXPECT_EQ(SVData[kSV].NrStatus, 6);
         },
         {{"przezbrojenie", 0}},
         1},
        {"a pending request when the station stops",
         [&](C& t) {
             send(t, rec(S::cmdSetStatus, 4, "przed końcem"));
             // Stopping ends the request before it applies. The ticks afterwards show that it does
             // not come back: no status event, just the comment.
             setool.status.Stop();
             seconds(t, 3);
         },
         {{"przed końcem", 0}},
         0},
        {"operator set",
         [&](C& t) { send(t, rec(S::cmdUserChange, kOp, "zmiana", 10)); },
         {{"zmiana", 10}},
         0},
        {"operator set to the same person",
         [&](C& t) {
             SetPerson(kSV, 0, kOp);
             send(t, rec(S::cmdUserChange, kOp, "bez zmian", 10));
         },
         {{"bez zmian", 0}},
         0},
        {"empty slot cleared",
         [&](C& t) { send(t, rec(S::cmdUserChange, 0, "nikogo", 15)); },
         {{"nikogo", 0}},
         0},
        {"person action outside the slots",
         [&](C& t) { send(t, rec(S::cmdUserChange, kOp, "obok", 18)); },
         {{"obok", 0}},
         0},
        {"task started from a kept waiting order",
         [&](C& t) {
             // With p1 2 the text is a comment and goes to the start event, mode 40. With p1 0 or
             // 1, as in the cases further down, the text is the task's name and no comment is
             // stored.
             send(t, rec(S::cmdTaskCreate, 2, "start", Waiting(QStringLiteral("Z2"), 100)));
         },
         {{"start", 40}},
         0},
        {"task from a missing order",
         [&](C& t) { send(t, rec(S::cmdTaskCreate, 2, "brak zlecenia", 999999)); },
         {{"brak zlecenia", 0}},
         0},
        // The text of a task made from a waiting order or a product is the task's name: no
        // comment, whether the task starts or not.
        {"task from a product named by its text",
         [&](C& t) {
             ASSERT_TRUE(TcpDb().Exec(
                 "insert into task_product (id, name, namel) values (61, 'Wspornik', 'W')"));
             send(t, rec(S::cmdTaskCreate, 1, "ACC task 2", 61, 250));
             EXPECT_EQ(Str("select name from task where sv = ?", {kSV}),
                       QStringLiteral("ACC task 2"));
         },
         {},
         0},
        {"task from a missing product",
         [&](C& t) { send(t, rec(S::cmdTaskCreate, 1, "ACC task 3", 999999, 250)); },
         {},
         0},
        {"task from a missing waiting order",
         [&](C& t) { send(t, rec(S::cmdTaskCreate, 0, "ACC task 4", 999999)); },
         {},
         0},
        {"web order from a product on a machine with a task",
         [&](C& t) {
             t.Task();
             // The route lives to the end of this function, so its command client is still
             // installed while the loop below waits for the commands to reach the port.
             WebRoute web(server, kUser);
             const int32_t before = server.count_command;
             EXPECT_EQ(web.Command("\"g2\":20,\"q3\":61,\"q4\":100,\"q5\":1,"
                                   "\"q6\":\"ACC task 2\""),
                       200);
             // The route's next command shows when the first one would have arrived.
             EXPECT_EQ(web.Command("\"g2\":0,\"q6\":\"po zleceniu\""), 200);
             EXPECT_TRUE(Pump([&] { return server.count_command > before; }));
         },
         {{"po zleceniu", 0}},
         0},
        {"task closed",
         [&](C& t) { send(t, rec(S::cmdTaskClose, t.Task(), "koniec")); },
         {{"koniec", 41}},
         0},
        {"task suspended",
         [&](C& t) { send(t, rec(S::cmdTaskSuspend, t.Task(), "przerwa")); },
         {{"przerwa", 52}},
         0},
        {"task restored",
         [&](C& t) {
             const int32_t id = t.Task();
             // The empty text keeps the suspend from storing a comment, so that "dalej" from the
             // restore is the only one found.
             send(t, rec(S::cmdTaskSuspend, id, ""));
             send(t, rec(S::cmdTaskRestore, id, "dalej"));
         },
         {{"dalej", 53}},
         0},
        {"task target",
         [&](C& t) {
             t.Task();
             send(t, rec(S::cmdTaskParams, 0, "cel", 0, 0, 900.0f));
         },
         {{"cel", 42}},
         0},
        {"task parameter outside the four",
         [&](C& t) { send(t, rec(S::cmdTaskParams, 7, "parametr", 0, 0, 1.0f)); },
         {{"parametr", 0}},
         0},
        {"formal confirmation",
         [&](C& t) { send(t, rec(S::cmdTaskFP, 0, "ok")); },
         {{"ok", 49}},
         0},
        {"tool off",
         [&](C& t) { send(t, rec(S::cmdToolOff, 0, "narzędzie")); },
         {{"narzędzie", 55}},
         0},
        {"subtask",
         [&](C& t) {
             cfg_sv[kSV].FC.task_use_mode = 1;
             send(t, rec(S::cmdSubTaskCreate, 3, "pod", 0, 0, 1.5f));
         },
         {{"pod", 59}},
         0},
        {"subtask outside task mode 1",
         [&](C& t) { send(t, rec(S::cmdSubTaskCreate, 3, "bez podzlecenia", 0, 0, 1.5f)); },
         {{"bez podzlecenia", 0}},
         0},
        {"control point",
         [&](C& t) {
             t.Task();
             send(t, rec(S::cmdControlPoint, 0, "kontrola"));
         },
         {{"kontrola", 50}},
         0},
        {"control point without a task",
         [&](C& t) { send(t, rec(S::cmdControlPoint, 0, "bez zlecenia")); },
         {{"bez zlecenia", 0}},
         0},
        {"andon call",
         [&](C& t) { send(t, rec(S::cmdAndon, 3, "wezwanie")); },
         {{"wezwanie", 33}},
         0},
        {"andon state outside the table",
         [&](C& t) { send(t, rec(S::cmdAndon, 6, "nieznany")); },
         {{"nieznany", 0}},
         0},
        {"defects", [&](C& t) { send(t, rec(S::cmdDefects, 0, "braki", 3)); }, {{"braki", 70}}, 0},
        {"defect code row with a comment",
         [&](C& t) { send(t, rec(S::cmdDefects, 2, "kod", 4, kScrapCode + 1)); },
         {{"kod", 0}},
         0},
        {"defects of an unknown kind",
         [&](C& t) { send(t, rec(S::cmdDefects, 5, "inne", 4)); },
         {{"inne", 0}},
         0},
        {"defect correction",
         [&](C& t) { send(t, rec(S::cmdDefectCorrection, 0, "korekta", Bar(kSV), 0, 2.0f)); },
         {{"korekta", 71}},
         0},
        {"defect code correction with a comment",
         [&](C& t) {
             send(t, rec(S::cmdDefectCorrection, 2, "korekta kodu", Bar(kSV), kScrapCode, 1.0f));
         },
         {{"korekta kodu", 0}},
         0},
        {"defect correction of an unknown kind",
         [&](C& t) { send(t, rec(S::cmdDefectCorrection, 1, "?", Bar(kSV), 0, 1.0f)); },
         {{"?", 0}},
         0},
        {"manual product",
         [&](C& t) { send(t, rec(S::cmdManualProduct, 0, "ręcznie", 0, 0, 4.0f)); },
         {{"ręcznie", 75}},
         0},
        {"product correction",
         [&](C& t) { send(t, rec(S::cmdProductCorrection, 0, "produkt", Bar(kSV), 0, 7.0f)); },
         {{"produkt", 76}},
         0},
    };
    for (const KeptCommentCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        c.run(*this);
        Idle();
        // No comment may still be waiting in the status tool. Without this check, a text that was
        // held but not yet written would show up only as a missing row.
        EXPECT_EQ(setool.status.KeptComments(), 0);
        for (const auto& [note, mode] : c.notes) {
            SCOPED_TRACE(note);
            const QString n = QString::fromUtf8(note);
            // Searched by text and machine: 0 means that the comment was lost, 2 that it was
            // stored twice, for example once by the command and once more as a plain comment.
            EXPECT_EQ(Int("select count(*) from SV_COMMENTS where sv = ? and note = ?", {kSV, n}),
                      1);
            // The one event that points to it: its mode, its machine and its user.
            const int64_t events = Int("select count(*) from sv_ev e join SV_COMMENTS c on "
                                       "c.id = e.id_cmt where c.note = ?",
                                       {n});
            EXPECT_EQ(events, 1);
            // The queries below read a single value, which means something only when exactly one
            // event points to the comment.
            if (events != 1)
                continue;
            EXPECT_EQ(Int("select e.mode from sv_ev e join SV_COMMENTS c on c.id = e.id_cmt "
                          "where c.note = ?",
                          {n}),
                      mode);
            EXPECT_EQ(Int("select e.sv from sv_ev e join SV_COMMENTS c on c.id = e.id_cmt "
                          "where c.note = ?",
                          {n}),
                      kSV);
            EXPECT_EQ(Int("select e.id_u from sv_ev e join SV_COMMENTS c on c.id = e.id_cmt "
                          "where c.note = ?",
                          {n}),
                      kUser);
        }
        // No other comment was stored, and none is left without an event.
        EXPECT_EQ(Int("select count(*) from SV_COMMENTS"), int64_t(c.notes.size()));
        EXPECT_EQ(Int("select count(*) from SV_COMMENTS c where not exists "
                      "(select 1 from sv_ev e where e.id_cmt = c.id)"),
                  0);
        // No event points at a comment that is not there: a plain comment event always has
        // its comment, and every other event's comment id names a stored one.
        EXPECT_EQ(Int("select count(*) from sv_ev e where (e.mode = 0 or "
                      "coalesce(e.id_cmt, 0) <> 0) and not exists "
                      "(select 1 from SV_COMMENTS c where c.id = e.id_cmt)"),
                  0);
        // Compares all plain comment events with the notes that expect mode 0. An extra one, such
        // as a plain event beside the command's own event, would not be noticed by the checks for
        // each note if it pointed to a different comment.
        EXPECT_EQ(Int("select count(*) from sv_ev where mode = 0"),
                  int64_t(std::count_if(c.notes.begin(), c.notes.end(),
                                        [](const auto& n) { return n.second == 0; })));
        EXPECT_EQ(Events(1), c.statusEvents);
    }
}

} // namespace
