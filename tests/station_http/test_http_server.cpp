// The station's HTTP server over loopback (port chosen by the system) against a fixture main
// database, a web root in a temporary folder and a known machine state: route answers, error
// statuses, the static-file rule, a photo of the photo base, login by password and PIN with its
// throttle, the command route against a fake command port, and the handler lock.

#include "test_db_fixture.h"

#include "platform/clock.h"
#include "platform/codepage.h"
#include "thbx_fotoid.h"
#include "thbx_usr.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "tsvternd.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_DB_CFG.h"
#include "uMES_SVARRAY.h"
#include "uS_SVDATA.h"
#include "uS_TOOL.h"
#include "uServerHTTP.h"
#include "uServerHTTP_cmd.h"
#include "uServerTCP.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <algorithm>
#include <arpa/inet.h>
#include <future>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Sets up one World per process (a fixture database with users, a web root, the state of machine 5
// and a fixed clock), starts the real HTTP server on it and asks for routes as a browser would.
// The Http fixture resets the server's switches, login throttle and keys before each test, while
// database, files, machine state and clock stay shared, so a test that changes those puts them
// back or sets what it needs. Fake peers, a loopback command port and a handler held on promises,
// show what the server sends and how its workers wait.
constexpr int kM = 5;     // the machine of the known state
constexpr int kGroup = 3; // its group: members 7, gap, 5
// The users are stored with this count, and the rewriting test expects its new digests in it.
constexpr int kRounds = THBX_PassDigest::kMinIterations;
// Its letters outside ASCII take one byte each in Windows-1250 but two in UTF-8, so the two
// encodings give different tokens.
constexpr const char* kPolishPassword = "Zażółć-gęś1";

// The routes take their arguments as one JSON text straight after the question mark, without a
// name, so the whole text is percent-encoded.
std::string Q(const std::string& json) {
    return "?" + httplib::detail::encode_query_param(json);
}

// One per process: the database with its users, the web root, the machine state and the
// server.
struct World {
    // The web root is a folder inside this one, which leaves room for a file beside the root that
    // no request may reach.
    QTemporaryDir outer;
    QString root;
    QString dbPath;
    std::unique_ptr<dbtest::Conn> conn;
    // Login delays and status times follow this clock. It is shared, and the throttle test moves
    // it on, so no test may take the start time as still valid.
    plat::TSimClock clock{plat::EncodeDateTime(2026, 3, 7, 8, 5, 30, 0)};
    // Stays false when the database could not be made or the server did not start; the fixture
    // checks it before each test.
    bool ok = false;

    // The order counts: database and users, then files and machine state, then the clock, and the
    // server last, as its workers may read all of these from their first request on.
    World() {
        dbtest::TheEnv();
        dbPath = dbtest::MakeDatabase(QStringLiteral("vintu_mes.fdb"),
                                      HBX_SchemaScript(THBX_Schema::Main));
        if (dbPath.isEmpty())
            return;
        // Points the program's configuration at the folder of the fixture database, so that the
        // server's routes find the same data as conn.
        HBX.CFG->A.path_SerwerDataBase = dbtest::Folder();
        conn = std::make_unique<dbtest::Conn>(dbPath);
        THBX_USR usr;
        usr.SetQuery(&conn->q);
        usr.Cfg.digest_iterations = kRounds;
        // Three logins: 9 has a password and a PIN, 11 has status 2 and stands for an inactive
        // user, 12 has the Polish password. A pin of 0 means none is stored.
        struct U {
            int id;
            const char* n;
            int status;
            const char* pass;
            int pin;
        } users[] = {{9, "Kowalski", 0, "Tajne1", 4711},
                     {11, "Zwolniony", 2, "stary", 0},
                     {12, "Wiśniewska", 0, kPolishPassword, 0}};
        for (const U& u : users) {
            // The row has to exist before its password and PIN are set on it by id. Only u2 is set
            // to 1, which shows up later in the login's rights.
            conn->Exec("insert into zq_users (id, nazwisko, imie, profil, status, u2) values "
                       "(?, ?, 'Jan', 2, ?, 1)",
                       {u.id, u.n, u.status});
            usr.SetUserPassword(u.id, "pass", QString::fromUtf8(u.pass));
            if (u.pin)
                usr.SetUserPin(u.id, u.pin);
        }
        MakeRoot();
        MakeState();
        plat::SetClock(&clock);
        ServerHTTP.ServerStart(0, root);
        ok = ServerHTTP.active;
    }

    // A path that starts with a slash is taken as it is, any other lies under the root; missing
    // folders are made. The file is flushed and closed when f goes out of scope.
    void File(const QString& rel, const QByteArray& bytes) {
        QFile f(rel.startsWith(QLatin1Char('/')) ? rel : root + QLatin1Char('/') + rel);
        QDir().mkpath(QFileInfo(f).absolutePath());
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }

    void MakeRoot() {
        root = outer.path() + QStringLiteral("/root");
        QDir().mkpath(root);
        File(QStringLiteral("mes.html"), "<html>mes</html>");
        File(QStringLiteral("js/app.js"), "var a;");
        File(QStringLiteral("css/s.css"), "b{}");
        File(QStringLiteral("img/p.png"), "\x89PNG");
        // Lies beside the root, not in it. The word "secret" is what the static-file test searches
        // for in refused answers.
        File(outer.path() + QStringLiteral("/notes.txt"), "secret");
        // A link within the root that leads to the file outside, to check the link's target and
        // not just its path.
        QFile::link(outer.path() + QStringLiteral("/notes.txt"),
                    root + QStringLiteral("/link.txt"));
    }

    void MakeState() {
        // Creates the SVA array before the last block below writes to it.
        SVA.Create();
        {
            TMesCfgWriteLock w;
            cfg_model[1].use = true;
            cfg_model[1].status.tryb = 6;
            // The comma is on purpose: the configuration answer has to turn it into a semicolon.
            cfg_model[1].status.sr_name[1] = QStringLiteral("Brak, materiału");
            for (int m : {kM, 7}) {
                cfg_sv[m].use = true;
                cfg_sv[m].model = 1;
                // Gives "Prasa <5>" and "Prasa <7>"; the angle brackets show whether a route
                // passes the name on unescaped.
                cfg_sv[m].nazwa = QStringLiteral("Prasa <%1>").arg(m);
            }
            cfg_grupa[kGroup].use = true;
            cfg_grupa[kGroup].nazwa = QStringLiteral("Hala");
            // Slots 1 and 3 are filled and slot 2 stays empty, with the higher machine number
            // first, so slot order and number order differ.
            cfg_grupa[kGroup].lsv[1].id = 7;
            cfg_grupa[kGroup].lsv[3].id = kM; // a gap does not hide later members
        }
        TSVData& d = SVData[kM];
        d.NrStatus = 5;
        d.NrStatusR = 1;
        d.Andon_status = 0;
        // Dates count in days, so 60 / 86400 is one minute ago and the route reports 60 seconds.
        d.svDT.tevstatus = clock.Now() - 60.0 / 86400;
        // Nothing produced but 3 in dt_s: the share is a division by zero unless the route handles
        // a product of 0.
        d.ct[1].dt_d[0] = 0; // product 0: defect share 0
        d.ct[1].dt_s[0] = 3;
        // Halfway between two whole numbers, which tells rounding to even (2) from rounding up
        // (3).
        SVCyklParams[kM].czas_cyklu = 2.5f;
        stacja.SFlag[kM].lred = true;
        {
            TSVDataCrrWriteLock w;
            // The line break within the name has to arrive as "<br>".
            SVDataCrr[kM].UUser[0] = {4, clock.Now(), QStringLiteral("Nowak\nAnna")};
        }
        {
            TSVAWriteLock w;
            // The answer is expected to stop before the bracket, leaving "12:00 " with its space.
            SVA[kM].Task.prognozaStr = QStringLiteral("12:00 [+5]");
        }
    }

    // The 30 s read timeout is longer than the 10 s a request may wait for the handler lock, so
    // that wait ends in an answer and not in a client error.
    httplib::Client Client() const {
        httplib::Client c("127.0.0.1", ServerHTTP.BoundPort());
        c.set_read_timeout(30, 0);
        return c;
    }
};

// Built at the first call and kept from then on, so the first Http test pays for the whole setup
// and the later ones share it.
World& W() {
    static World* w = new World(); // lives to the end: the server's workers read it
    return *w;
}

class Http : public ::testing::Test {
protected:
    // Undoes what an earlier test may have left. All logins here come from the same loopback peer,
    // so failures counted in one test would delay the logins of the next without the Clear().
    void SetUp() override {
        ASSERT_TRUE(W().ok);
        ServerHTTP.thlock = false;
        ServerHTTP.crash_test = false;
        ServerHTTP.lock_wait = std::chrono::milliseconds(10000);
        hbx_server.throttle.Clear();
        hbx_server.ClearKeys();
    }
    // Makes a new client, and so a new connection, for each request. The result is empty when no
    // answer came; reading through it then is an error, so tests that may see that check it first.
    httplib::Result Get(const std::string& path) {
        auto c = W().Client();
        return c.Get(path.c_str());
    }
    // Expects the JSON routes' HTML content type along with the status. Text that does not parse
    // gives a discarded value instead of an exception, and a missing answer gives null, so the
    // caller's own checks fail next.
    nlohmann::json Json(const std::string& path, int status = 200) {
        auto r = Get(path);
        EXPECT_TRUE(r) << path;
        if (!r)
            return {};
        EXPECT_EQ(r->status, status) << path;
        EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8") << path;
        return nlohmann::json::parse(r->body, nullptr, false);
    }
    // A login whose token is Base64 of these bytes.
    nlohmann::json LoginBytes(const QByteArray& bytes) {
        // Base64 may contain "+", "/" and "=", which Q() encodes so they survive the query.
        return Json("/x/hbx_login_a" + Q("{\"token\":\"" + bytes.toBase64().toStdString() + "\"}"));
    }
    // The key of a login by token (a password or a PIN of ASCII characters).
    nlohmann::json Login(const std::string& token) {
        return LoginBytes(QByteArray::fromStdString(token));
    }
};

// Lists names that must be present. Their values are not looked at, and further members are
// allowed.
struct MemberCase {
    const char* name;
    std::string path;
    std::vector<const char*> members;
};

TEST_F(Http, EachRouteAnswersItsMembers) {
    const std::vector<MemberCase> cases = {
        {"group data, machine",
         "/a/mes_get_group" + Q("{\"q0\":5,\"q1\":true}"),
         {"r0",  "r3",  "r4",  "r5",  "r6",  "r7",  "r10", "r11", "r12", "r13", "r15",
          "r16", "r20", "r25", "r30", "r35", "r40", "r41", "r42", "r43", "r46", "r50",
          "r51", "r52", "r53", "r54", "r60", "r65", "r70", "r71", "r72", "r73", "r74",
          "r75", "r76", "r80", "r84", "r90", "r91", "r92", "r93", "r94", "r95"}},
        {"group configuration",
         "/a/mes_get_cfg_group" + Q("{\"q0\":5,\"q1\":true}"),
         {"r0",  "r1",  "r10", "r11", "r15", "r16", "r20", "r21", "r22", "r23",
          "r24", "r25", "r26", "r27", "r28", "r29", "r30", "r31", "r32", "r33",
          "r35", "r36", "r37", "r40", "r41", "r42", "r43", "r44", "r45", "r46",
          "r49", "r50", "r51", "r52", "r53", "r54", "r55", "r60", "r61", "r62"}},
        {"group information", "/a/mes_get_info_group" + Q("{\"q0\":3}"), {"r0", "r1", "r2"}},
        {"lamp",
         "/a/mes_get_sv_light" + Q("{\"q0\":5}"),
         {"r0", "r1", "r2", "r3", "r4", "r5", "r6"}},
        {"trend", "/a/mes_get_trend72" + Q("{\"q0\":5}"), {"r1", "r2"}},
        {"reason view",
         "/a/mes_get_view_sr" + Q("{\"q0\":5,\"q1\":1,\"q2\":1}"),
         {"r0", "r1", "r2", "r3", "r10", "r11", "r12", "r13", "r25"}},
        {"task", "/a/mes_get_task_info" + Q("{\"q0\":5,\"q3\":\"t\"}"), {"r1", "r2", "r3"}},
        {"server information",
         "/a/hbx_si",
         {"ver", "p1", "p2", "p3", "cver", "l_use", "l_all", "l_px", "l_sl"}},
    };
    for (const MemberCase& c : cases) {
        nlohmann::json j = Json(c.path);
        // Some routes answer an array even for one machine; it must hold just one entry and is
        // unwrapped, so both forms go through the same check.
        if (j.is_array()) {
            ASSERT_EQ(j.size(), 1u) << c.name;
            j = j[0];
        }
        ASSERT_TRUE(j.is_object()) << c.name;
        for (const char* m : c.members)
            EXPECT_TRUE(j.contains(m)) << c.name << " lacks " << m;
    }
}

TEST_F(Http, GroupDataCarriesTheKnownState) {
    // Set anew because the throttle test may have moved the clock since World was built; otherwise
    // r13 would not be 60.
    SVData[kM].svDT.tevstatus = W().clock.Now() - 60.0 / 86400;
    {
        // The scope ends before the request, so the worker that reads the trend does not meet this
        // lock.
        TSVTrendWriteLock l(SVTrend_Lock());
        SVTrend.bar(kM, 0).pecp = 100;
        SVTrend.bar(kM, 1).pecp = 7;
        SVTrend.bar(kM, 2).pecp = 42;
        SVTrend.bar(kM, 23).h = 255;
    }
    const auto j = Json("/a/mes_get_group" + Q("{\"q0\":5,\"q1\":true}"))[0];
    EXPECT_EQ(j["r0"], 5);
    EXPECT_EQ(j["r3"], 2) << "red lamp outside status 6";
    EXPECT_EQ(j["r10"], 5);
    EXPECT_EQ(j["r13"], 60);
    EXPECT_EQ(j["r7"], 2) << "2.5 rounds to the even 2";
    EXPECT_EQ(j["r93"], "2.50");
    EXPECT_EQ(j["r40"], "Nowak<br>Anna");
    EXPECT_EQ(j["r41"], 4);
    EXPECT_EQ(j["r75"], "12:00 ");
    const std::string r61 = j["r61"];
    EXPECT_EQ(r61, "0^0^3^0^0") << "product 0 gives defect share 0";
    const std::string r95 = j["r95"], r80 = j["r80"];
    // Sixty separators mean 61 values. In the same way the 23 below mean 24 values, one for each
    // bar from 0 to 23.
    EXPECT_EQ(std::count(r95.begin(), r95.end(), '^'), 60);
    EXPECT_EQ(std::count(r80.begin(), r80.end(), '^'), 23);
    EXPECT_EQ(r80.substr(0, 9), "100^7^42^");
    const std::string r84 = j["r84"];
    // The last four characters show that bar 23, the one given h = 255, comes at the end.
    EXPECT_EQ(r84.substr(r84.size() - 4), "^255");
    const auto t = Json("/a/mes_get_trend72" + Q("{\"q0\":5}"));
    const std::string r1 = t["r1"];
    // 1079 separators stand for 1080 values.
    EXPECT_EQ(std::count(r1.begin(), r1.end(), '^'), 1079);
}

// Answers compressed once are served again while the body is the same; a moved figure gives
// a new body and so a new compression, never the old bytes.
TEST_F(Http, CompressedAnswersFollowTheMachinesFigures) {
    const std::string path = "/a/mes_get_group" + Q("{\"q0\":3,\"q1\":false}");
    for (const char* enc : {"gzip", "br"}) {
        auto c = W().Client();
        // The client unpacks the body itself, so it parses as plain JSON while the
        // Content-Encoding header still tells how it was sent.
        c.set_default_headers({{"Accept-Encoding", enc}});
        // Returns the cycle time of the group's second member, machine 5, or an empty text on a
        // failure, so the comparison fails rather than the access to j[1].
        const auto figure = [&] {
            auto r = c.Get(path.c_str());
            EXPECT_TRUE(r) << enc;
            if (!r)
                return std::string();
            EXPECT_EQ(r->get_header_value("Content-Encoding"), enc);
            const auto j = nlohmann::json::parse(r->body, nullptr, false);
            EXPECT_TRUE(j.is_array() && j.size() == 2u) << enc;
            return j.is_array() && j.size() == 2u ? j[1]["r93"].get<std::string>()
                                                  : std::string();
        };
        EXPECT_EQ(figure(), "2.50") << enc;
        EXPECT_EQ(figure(), "2.50") << enc << ": the same answer again";
        SVCyklParams[kM].czas_cyklu = 3.25f;
        EXPECT_EQ(figure(), "3.25") << enc << ": the new figure, not the kept bytes";
        // Goes back to 2.5, which the other encoding's round and the known-state test rely on.
        SVCyklParams[kM].czas_cyklu = 2.5f;
        EXPECT_EQ(figure(), "2.50") << enc;
    }
}

// The order is 7 and then 5, as in slots 1 and 3. Group 99 is within range but not configured, so
// it answers an empty array with status 200.
TEST_F(Http, AGroupListsEveryFilledMemberSlotInOrder) {
    const auto j = Json("/a/mes_get_group" + Q("{\"q0\":3,\"q1\":false}"));
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0]["r0"], 7);
    EXPECT_EQ(j[1]["r0"], 5);
    EXPECT_EQ(Json("/a/mes_get_info_group" + Q("{\"q0\":3}"))["r2"], 2);
    EXPECT_EQ(Json("/a/mes_get_group" + Q("{\"q0\":99,\"q1\":false}")).size(), 0u);
    const auto cfg = Json("/a/mes_get_cfg_group" + Q("{\"q0\":5,\"q1\":true}"))[0];
    const std::string r23 = cfg["r23"];
    EXPECT_NE(r23.find("Brak; materiału"), std::string::npos) << "commas become semicolons";
}

// The workers read the configuration under its hold: a route that finds its machines through
// their group counts no breach of the lock's rules, and answers every member.
TEST_F(Http, RoutesReadTheConfigurationUnderItsHold) {
    const struct {
        const char* name;
        std::string path;
        size_t entries;
    } cases[] = {
        {"group data of a group", "/a/mes_get_group" + Q("{\"q0\":3,\"q1\":false}"), 2},
        {"group data of a machine", "/a/mes_get_group" + Q("{\"q0\":5,\"q1\":true}"), 1},
        {"group configuration of a group", "/a/mes_get_cfg_group" + Q("{\"q0\":3,\"q1\":false}"),
         2},
        {"group configuration of a machine", "/a/mes_get_cfg_group" + Q("{\"q0\":5,\"q1\":true}"),
         1},
    };
    for (const auto& c : cases) {
        // Taken before each request, because the count runs for the whole process; only a rise
        // during this request matters.
        const uint64_t breaches = MES_CFG_LockFaults();
        const nlohmann::json j = Json(c.path);
        ASSERT_TRUE(j.is_array()) << c.name;
        EXPECT_EQ(j.size(), c.entries) << c.name;
        EXPECT_EQ(MES_CFG_LockFaults(), breaches) << c.name;
    }
}

// Only the status is compared; the body is left to other tests.
struct StatusCase {
    const char* name;
    std::string path;
    int status;
};

TEST_F(Http, BadRequestsGetTheirStatus) {
    // Numbers just beyond a range give 400, a well-formed command without a key 403, and an
    // unknown path 404. The last rows show the routing: the name is looked for in the second path
    // segment, without regard to letter case, and a longer name that begins with a route reaches
    // it.
    const std::vector<StatusCase> cases = {
        {"not JSON", "/a/mes_get_group?q0=1", 400},
        {"group 100", "/a/mes_get_group" + Q("{\"q0\":100,\"q1\":false}"), 400},
        {"machine 513", "/a/mes_get_group" + Q("{\"q0\":513,\"q1\":true}"), 400},
        {"machine 0 lamp", "/a/mes_get_sv_light" + Q("{\"q0\":0}"), 400},
        {"range 6", "/a/mes_get_view_sr" + Q("{\"q0\":5,\"q1\":6}"), 400},
        {"group 201", "/a/mes_get_info_group" + Q("{\"q0\":201}"), 400},
        {"station page 513", "/a/st_sv" + Q("{\"q0\":513}"), 400},
        {"command not JSON", "/a/mes_send_cmd?q1=5&g2=0", 400},
        {"command machine 0", "/a/mes_send_cmd" + Q("{\"q1\":0,\"g2\":0}"), 400},
        {"command machine 513", "/a/mes_send_cmd" + Q("{\"q1\":513,\"g2\":0,\"q8\":9}"), 400},
        {"command without key", "/a/mes_send_cmd" + Q("{\"q1\":5,\"g2\":0,\"q8\":9}"), 403},
        {"login not JSON", "/a/hbx_login_a?token", 400},
        {"board not installed", "/a/mes_get_hpb" + Q("{\"q0\":5}"), 404},
        {"route without segment", "/mes_get_sv_light" + Q("{\"q0\":5}"), 404},
        {"letter case ignored", "/X/MES_GET_SV_LIGHT" + Q("{\"q0\":5}"), 200},
        {"the rest begins with the route", "/a/mes_get_sv_light_old" + Q("{\"q0\":5}"), 200},
        {"route in a third segment", "/a/b/mes_get_sv_light" + Q("{\"q0\":5}"), 404},
    };
    for (const StatusCase& c : cases) {
        auto r = Get(c.path);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->status, c.status) << c.name;
    }
}

// A null type marks a request that must be refused; for those the body is searched for the text of
// the outside file.
struct FileCase {
    const char* name;
    const char* path;
    int status;
    const char* type;
};

TEST_F(Http, StaticFilesStayInsideTheRoot) {
    // The climbing rows aim at the same notes.txt in different spellings: plain dots, dots as %2e,
    // and backslashes as %5c.
    const FileCase cases[] = {
        {"root page", "/", 200, "text/html;charset=utf-8"},
        {"script", "/js/app.js", 200, "application/javascript;charset=utf-8"},
        {"style", "/css/s.css", 200, "text/css;charset=utf-8"},
        {"picture", "/img/p.png", 200, "image/png;charset=utf-8"},
        {"missing", "/nothing.html", 404, nullptr},
        {"climbing", "/x/../../notes.txt", 404, nullptr},
        {"encoded climbing", "/%2e%2e/notes.txt", 404, nullptr},
        {"backslash climbing", "/js%5c..%5c..%5cnotes.txt", 404, nullptr},
        {"link out of the root", "/link.txt", 404, nullptr},
        {"a folder", "/js", 404, nullptr},
    };
    for (const FileCase& c : cases) {
        auto r = Get(c.path);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->status, c.status) << c.name;
        if (c.type) {
            EXPECT_EQ(r->get_header_value("Content-Type"), c.type) << c.name;
        } else {
            EXPECT_EQ(r->body.find("secret"), std::string::npos) << c.name;
        }
    }
    EXPECT_EQ(Get("/")->body, "<html>mes</html>");
    const auto missing = Get("/nothing.html");
    ASSERT_TRUE(missing);
    // The error page has a space before "charset", unlike the static files above; the comparison
    // is of exact text.
    EXPECT_EQ(missing->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(missing->body, "<h2>Vintu OEE MES</h2><br><h2>ERROR</h2><br>no file: /nothing.html");
}

// The root page is "mes.html"; a web application that has none starts from "Index.html".
TEST_F(Http, TheRootPageIsIndexWhenTheRootHasNoMesPage) {
    const QString mes = W().root + QStringLiteral("/mes.html");
    const QString index = W().root + QStringLiteral("/Index.html");
    // Runs on every way out, an early return by ASSERT included, since the root is shared with the
    // other tests.
    const auto restore = qScopeGuard([&] {
        QFile::remove(index);
        W().File(QStringLiteral("mes.html"), "<html>mes</html>");
    });
    ASSERT_TRUE(QFile::remove(mes));
    W().File(QStringLiteral("Index.html"), "<html>index</html>");
    const auto r = Get("/");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "<html>index</html>");
    EXPECT_EQ(r->get_header_value("Content-Type"), "text/html;charset=utf-8");
}

TEST_F(Http, TheReloadRouteSetsTheFlagOnlyWithItsPin) {
    // With the configured PIN at 0 the route is off: a request carrying 0 equals it and still must
    // not set the flag. All three requests get the same "{}", so the answer does not tell whether
    // the PIN was right.
    stacja.flag_http_reload = false;
    stacja.CFG.server_http_rpin = 0;
    EXPECT_EQ(Get("/x/st_reload" + Q("{\"rpin\":0}"))->body, "{}");
    EXPECT_FALSE(stacja.flag_http_reload);
    stacja.CFG.server_http_rpin = 4321;
    EXPECT_EQ(Get("/x/st_reload" + Q("{\"rpin\":1}"))->body, "{}");
    EXPECT_FALSE(stacja.flag_http_reload);
    EXPECT_EQ(Get("/x/st_reload" + Q("{\"rpin\":4321}"))->body, "{}");
    EXPECT_TRUE(stacja.flag_http_reload);
    stacja.CFG.server_http_rpin = 0;
    stacja.flag_http_reload = false;
}

TEST_F(Http, ServerInformationNeverCarriesAPinAndAMissingPhotoIsAnEmptyJpeg) {
    // A value other than 0 is needed here; otherwise the 0 in "p2" would prove nothing.
    hbx_server.SI.set_pin2 = 4321;
    const auto si = Json("/x/hbx_si");
    EXPECT_EQ(si["p2"], 0);
    EXPECT_EQ(si["cver"], 12);
    hbx_server.SI.set_pin2 = 0;
    // The missing photo is still status 200 with the JPEG type; only the empty body shows that
    // there is none.
    auto r = Get("/x/hbx_zuveveda?idf=12");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_TRUE(r->body.empty());
}

// A photo of the plant's photo base, as vintu_mkdb names its file, answers by a plain "idf"; a
// JSON query reads photo 0 and answers an empty picture.
TEST_F(Http, APhotoOfThePlantsPhotoBaseAnswersByItsIdf) {
    const QString path = dbtest::MakeDatabase(HBX_SchemaFileName(THBX_Schema::Foto),
                                              HBX_SchemaScript(THBX_Schema::Foto));
    ASSERT_FALSE(path.isEmpty());
    // The length is given outright: 4 bytes of start, 5 of "photo" and 2 of end make 11.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0photo\xFF\xD9", 11);
    {
        // The scope closes this connection before the server is asked for the photo.
        dbtest::Conn c(path);
        ASSERT_TRUE(c.db.Connected());
        ASSERT_TRUE(c.Exec(
            QStringLiteral("update or insert into fotog (id, foto) values (?, ?) matching (id)"),
            {31, jpeg}));
    }
    // Every program of the suite takes the new photo base at its start.
    struct TRestore {
        // The members save the current settings when restore is created, which therefore has to
        // come before SetNewZuveVeda(). FotoID may be null and is checked both times.
        bool isNew = HBX.DB->ZuveVeda_New;
        QString file = HBX.DB->ZuveVedaFile;
        QString table = HBX.FotoID ? HBX.FotoID->foto_table : QString();
        ~TRestore() {
            HBX.DB->ZuveVeda_New = isNew;
            HBX.DB->ZuveVedaFile = file;
            if (HBX.FotoID)
                HBX.FotoID->foto_table = table;
        }
    } restore;
    HBX.DB->SetNewZuveVeda();
    const auto photo = Get("/x/hbx_zuveveda?idf=31");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->status, 200);
    EXPECT_EQ(photo->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_EQ(photo->body, jpeg.toStdString());
    const auto json = Get("/x/hbx_zuveveda" + Q("{\"idf\":31}"));
    ASSERT_TRUE(json);
    EXPECT_EQ(json->status, 200);
    EXPECT_TRUE(json->body.empty());
}

TEST_F(Http, TheCrashTestAnswers404Everywhere) {
    // The switch works without a restart: the two requests after it get 404, and the one after it
    // is cleared is served again.
    ServerHTTP.crash_test = true;
    EXPECT_EQ(Get("/")->status, 404);
    EXPECT_EQ(Get("/x/test_blow")->status, 404);
    ServerHTTP.crash_test = false;
    EXPECT_EQ(Get("/x/test_blow")->body, "blow ok");
}

TEST_F(Http, LoginByPasswordOrPinIssuesOneLiveKeyPerUser) {
    const auto a = Login("Tajne1");
    EXPECT_EQ(a["id"], 9);
    EXPECT_EQ(a["user"], "Kowalski Jan");
    // The row holds profil 2, and the answer is expected to give 3.
    EXPECT_EQ(a["prof"], 3);
    // The second character stands out because the user's row was inserted with u2 = 1.
    EXPECT_EQ(std::string(a["uprs"]).substr(0, 3), "010");
    const int k1 = a["key"];
    EXPECT_TRUE(hbx_server.CheckKey(9, k1));
    const auto b = Login("04711"); // leading zeros do not count in the PIN's value
    EXPECT_EQ(b["id"], 9);
    const int k2 = b["key"];
    EXPECT_TRUE(hbx_server.CheckKey(9, k2));
    // The two keys could come out equal by chance; the old one would then rightly still pass, so
    // the check is left out.
    if (k1 != k2) {
        EXPECT_FALSE(hbx_server.CheckKey(9, k1)) << "a new login ends the previous key";
    }
    // Key 0 must be refused even for a user who has a live key.
    EXPECT_FALSE(hbx_server.CheckKey(9, 0));
}

// The token is Base64 of the password's Windows-1250 bytes; its UTF-8 bytes, read that way,
// are another password.
TEST_F(Http, APasswordWithPolishLettersLogsInAsWindows1250Bytes) {
    const QString password = QString::fromUtf8(kPolishPassword);
    const QByteArray cp1250 = plat::ToCp1250(password);
    // Equal sizes mean one byte per letter, so the conversion lost or split none of them.
    ASSERT_EQ(cp1250.size(), password.size());
    const auto in = LoginBytes(cp1250);
    EXPECT_EQ(in["id"], 12);
    EXPECT_EQ(in["user"], "Wiśniewska Jan");
    EXPECT_NE(in["key"], 0);
    EXPECT_EQ(LoginBytes(password.toUtf8())["id"], 0);
}

// Json() expects status 200 each time: a failed login shows by its id of 0 and not by an HTTP
// error.
TEST_F(Http, FailedLoginsAnswerIdZero) {
    const auto empty = Login("");
    EXPECT_EQ(empty["id"], 0);
    EXPECT_FALSE(empty.contains("prof"));
    EXPECT_EQ(Login("stary")["id"], 0) << "an inactive user";
    EXPECT_EQ(Login("123456")["id"], 0) << "six digits are a password";
    EXPECT_EQ(Login("0")["id"], 0) << "PIN 0 never matches";
}

TEST_F(Http, OlderStoredPinsAndPasswordsLogInAndAreRewritten) {
    dbtest::Conn& conn = *W().conn;
    // The older digests must use the database's own salt, or they would not match whatever is
    // typed.
    const QByteArray salt = THBX_PassDigest::DatabaseSalt(&conn.q);
    ASSERT_FALSE(salt.isEmpty());
    const auto older = [&](const char* text) {
        return THBX_PassDigest::Digest(QString::fromUtf8(text), salt,
                                       THBX_PassDigest::kLegacyIterations);
    };
    // The tokens differ from the stored text on purpose: "01357" has a leading zero, and "alt" and
    // "JAWNE" differ in letter case from what was stored. The digest expected afterwards is that
    // of "1357", "alt" and "jawne".
    struct Case {
        const char* name;
        const char* column;
        QString stored;
        const char* token;
        const char* then; // today's digest of this afterwards
    } cases[] = {
        {"PIN of the older rounds", "uc4", older("2468"), "2468", "2468"},
        {"PIN kept in the clear", "uc4", QStringLiteral("1357"), "01357", "1357"},
        {"password of the older rounds", "pass", older("ALT"), "alt", "alt"},
        {"password kept in the clear", "pass", QStringLiteral("Jawne"), "JAWNE", "jawne"},
    };
    const auto column = [&](const char* col) {
        EXPECT_TRUE(conn.Exec(QStringLiteral("select ") + col +
                              QStringLiteral(" from zq_users where id = 9")));
        return conn.q.Fields(0).AsString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept so that user 9 gets the usual password or PIN back after each case; other tests log
        // in with them.
        const QString before = column(c.column);
        const QString set =
            QStringLiteral("update zq_users set ") + c.column + QStringLiteral(" = ? where id = 9");
        ASSERT_TRUE(conn.Exec(set, {c.stored}));
        EXPECT_EQ(Login(c.token)["id"], 9);
        // The first login alone has to replace the stored value by the digest in today's rounds.
        EXPECT_EQ(column(c.column),
                  THBX_PassDigest::Digest(QString::fromUtf8(c.then), salt, kRounds));
        EXPECT_EQ(Login(c.token)["id"], 9) << "and logs in in today's form";
        ASSERT_TRUE(conn.Exec(set, {before}));
    }
}

// Runs through both stages on the simulated clock: first the growing delay, then the lock. A
// refused attempt is seen by status 429, so those requests use Get(), as Json() would expect 200.
TEST_F(Http, GuessingIsThrottledPerPeerAndLocksOutAfterTen) {
    for (int i = 0; i < THBXLoginThrottle::kFreeFailures; ++i)
        EXPECT_EQ(Login("wrong")["id"], 0);
    EXPECT_EQ(Login("wrong")["id"], 0); // the third failure starts the delay
    const QByteArray t = QByteArray("Tajne1").toBase64();
    auto r = Get("/x/hbx_login_a" + Q("{\"token\":\"" + t.toStdString() + "\"}"));
    EXPECT_EQ(r->status, 429) << "even the right password waits";
    // Three failures are on record, so the wait needed is DelayMs(3), after which the right
    // password counts again.
    W().clock.AdvanceMs(THBXLoginThrottle::DelayMs(3));
    EXPECT_EQ(Login("Tajne1")["id"], 9) << "after the delay, and the count starts again";

    // Before guess i the clock moves by the delay due after i - 1 failures, so every guess is
    // really tried and counted instead of being turned away. The last one brings the count to
    // kLockFailures.
    for (int i = 1; i <= THBXLoginThrottle::kLockFailures; ++i) {
        W().clock.AdvanceMs(THBXLoginThrottle::DelayMs(i - 1));
        EXPECT_EQ(Login("wrong")["id"], 0);
    }
    // One second before the lock ends the right password is still refused; the next step of 1000
    // ms lands exactly on its end.
    W().clock.AdvanceMs(THBXLoginThrottle::kLockMs - 1000);
    EXPECT_EQ(Get("/x/hbx_login_a" + Q("{\"token\":\"" + t.toStdString() + "\"}"))->status, 429);
    W().clock.AdvanceMs(1000);
    EXPECT_EQ(Login("Tajne1")["id"], 9);
}

// daysAgo is taken back from the simulated clock, and p = 0 marks an event the plain list leaves
// out.
struct EventRow {
    int id, mode, modeg, p;
    double daysAgo;
};

TEST_F(Http, DatabaseRoutesAnswerFromTheirOwnConnection) {
    auto& c = *W().conn;
    const TDateTime now = W().clock.Now();
    // The tables are shared with the other tests, so old rows go first; the lists below are
    // compared as a whole.
    c.Exec("delete from sv_ev");
    c.Exec("delete from messages");
    c.Exec("delete from tools");
    // Events 1 and 2 are shown and recent, 3 is recent but has p = 0, and 4 is three days old and
    // so outside a list of one day.
    const EventRow events[] = {
        {1, 1, 1, 1, 0.1}, {2, 30, 4, 1, 0.2}, {3, 0, 4, 0, 0.3}, {4, 10, 2, 1, 3.0}};
    for (const EventRow& e : events)
        c.Exec("insert into sv_ev (id, sv, mode, modeg, p, ctime, par1, par2) values "
               "(?, 5, ?, ?, ?, ?, 0, 1)",
               {e.id, e.mode, e.modeg, e.p, FIB_ToTimestamp(now - e.daysAgo)});
    // Messages expire by the database's own clock.
    const TDateTime real = plat::FromQDateTime(QDateTime::currentDateTime());
    c.Exec("insert into messages (id, atime, ltime, note, sv, w) values (1, ?, ?, 'a<b', 0, 2)",
           {FIB_ToTimestamp(real), FIB_ToTimestamp(real + 7)});
    c.Exec("insert into messages (id, atime, ltime, note, sv, w) values (2, ?, ?, 'old', 0, 0)",
           {FIB_ToTimestamp(real - 3), FIB_ToTimestamp(real - 2)});
    c.Exec("insert into tools (id, symbol, name) values (3, 'T-3', 'Matryca')");

    // Keeps the order of the answer, because the newest-first order is part of the check.
    auto ids = [](const nlohmann::json& a) {
        std::vector<int> v;
        for (const auto& o : a)
            v.push_back(o["r0"]);
        return v;
    };
    const auto shown = Json("/x/mes_get_ev_list" + Q("{\"q0\":5,\"q4\":1}"));
    EXPECT_EQ(ids(shown), (std::vector<int>{1, 2})) << "newest first, shown only, one day";
    EXPECT_EQ(shown[0]["r9"], 0);
    EXPECT_EQ(shown[1]["r9"], 7);
    // With q5 the hidden event 3 joins in, while q3 = 4 keeps only the events whose modeg is 4.
    EXPECT_EQ(ids(Json("/x/mes_get_ev_list" + Q("{\"q0\":5,\"q4\":1,\"q5\":true,\"q3\":4}"))),
              (std::vector<int>{2, 3}));
    // Zero days is a valid range that yields an empty list; 367 days and an event group of 7 are
    // refused below.
    EXPECT_EQ(Json("/x/mes_get_ev_list" + Q("{\"q0\":5,\"q4\":0}")).size(), 0u);
    EXPECT_EQ(Get("/x/mes_get_ev_list" + Q("{\"q0\":5,\"q3\":7}"))->status, 400);
    EXPECT_EQ(Get("/x/mes_get_ev_list" + Q("{\"q0\":5,\"q4\":367}"))->status, 400);

    const auto msg = Json("/x/mes_get_message" + Q("{\"q1\":5}"));
    ASSERT_EQ(msg.size(), 1u) << "an expired message is not listed";
    // Unlike the machine's name on its card, a message's text is escaped.
    EXPECT_EQ(msg[0]["r2"], "a&lt;b");
    // The message was given seven days from now, so that is the time left.
    EXPECT_EQ(msg[0]["r3"], "7d");

    const auto tool = Json("/x/mes_get_tool_info" + Q("{\"q1\":3}"));
    EXPECT_EQ(tool["r0"], 3);
    EXPECT_EQ(tool["r1"], "T-3");
    // An unknown tool is no error: the answer is a record with id 0.
    EXPECT_EQ(Json("/x/mes_get_tool_info" + Q("{\"q1\":4}"))["r0"], 0);
    EXPECT_EQ(Get("/x/mes_get_id_list" + Q("{\"q1\":5,\"q2\":5}"))->body, "[]");
    EXPECT_EQ(Get("/x/mes_get_id_list" + Q("{\"q1\":0,\"q2\":1}"))->status, 400);
}

TEST_F(Http, MachineCardFastCommentsAndProductsOfAMachine) {
    auto& c = *W().conn;
    c.Exec("delete from CFG_COMMENTS_FAST");
    c.Exec("delete from TASK_PRODUCT_SV");
    c.Exec("delete from TASK_PRODUCT");
    {
        // The lock is held only while the configuration is changed and is released before the
        // request reads it.
        TMesCfgWriteLock w;
        cfg_sv[kM].nazwaA = QStringLiteral("B");
        cfg_sv[kM].opis = QStringLiteral("Opis");
        cfg_sv[kM].we.koncentrator = 2;
        cfg_sv[kM].we.weG = 17;
    }
    // An update, so the machine's card row must already be there. The C++ string holds a real line
    // break, which the route has to turn into "<br>".
    c.Exec("update SV_KINFO set description = 'a\nb', regno = 'INV-9', localization = 'Hala 2', "
           "foto1 = 11, foto2 = 12 where id = ?",
           {kM});
    const auto card = Json("/x/mes_get_sv_info" + Q("{\"q1\":" + std::to_string(kM) + "}"));
    EXPECT_EQ(card["r0"], kM);
    EXPECT_EQ(card["r1"], "Prasa <" + std::to_string(kM) + "> [B]"); // a plain JSON text
    EXPECT_EQ(card["r3"], "a<br>b");
    EXPECT_EQ(card["r4"], "INV-9");
    EXPECT_EQ(card["r5"], "Hala 2");
    EXPECT_EQ(card["r6"], "K:2 in:17");
    EXPECT_EQ(card["r10"], 11);
    EXPECT_EQ(card["r11"], 12);

    // Model 0 stands for every model. Machine 5 was given model 1, so it gets the first two
    // comments and not the third.
    c.Exec("insert into CFG_COMMENTS_FAST (id, text, model) values (1, 'dla wszystkich', 0)");
    c.Exec("insert into CFG_COMMENTS_FAST (id, text, model) values (2, 'model 1', 1)");
    c.Exec("insert into CFG_COMMENTS_FAST (id, text, model) values (3, 'model 2', 2)");
    const auto fast =
        Json("/x/mes_get_id_list" + Q("{\"q1\":" + std::to_string(kM) + ",\"q2\":1}"));
    ASSERT_EQ(fast.size(), 2u);
    EXPECT_EQ(fast[0]["r2"], "dla wszystkich");
    EXPECT_EQ(fast[1]["r2"], "model 1");

    // 20 linked to the machine, 21 for every machine, 22 hidden, 23 linked to another one.
    c.Exec(
        "insert into TASK_PRODUCT (id, name, namel, status, allsv) values (20, 'P20', 'L', 0, 0)");
    c.Exec("insert into TASK_PRODUCT (id, name, status, allsv) values (21, 'P21', 0, 1)");
    c.Exec("insert into TASK_PRODUCT (id, name, status, allsv) values (22, 'P22', 1, 1)");
    c.Exec("insert into TASK_PRODUCT (id, name, status, allsv) values (23, 'P23', 0, 0)");
    c.Exec("insert into TASK_PRODUCT_SV (idsv, idt) values (?, 20)", {kM});
    c.Exec("insert into TASK_PRODUCT_SV (idsv, idt) values (?, 23)", {kM + 1});
    // Sorts the ids, unlike the helper in the test before, as this list is compared without regard
    // to its order.
    auto ids = [](const nlohmann::json& a) {
        std::vector<int> v;
        for (const auto& o : a)
            v.push_back(o["r0"]);
        std::sort(v.begin(), v.end());
        return v;
    };
    const std::string m = std::to_string(kM);
    const auto all = Json("/x/mes_get_id_list" + Q("{\"q1\":" + m + ",\"q2\":2}"));
    EXPECT_EQ(ids(all), (std::vector<int>{20, 21}));
    // With q3 only products linked to this machine count, so 21, which is open to all machines,
    // drops out.
    EXPECT_EQ(ids(Json("/x/mes_get_id_list" + Q("{\"q1\":" + m + ",\"q2\":2,\"q3\":true}"))),
              (std::vector<int>{20}));
    // Searches for product 20 because its place in the list is not fixed; the second name follows
    // as a paragraph of its own.
    for (const auto& o : all) {
        if (o["r0"] == 20) {
            EXPECT_EQ(o["r2"], "P20<br><p class=dt_sf>L</p>");
        }
    }

    c.Exec("update TASK_PRODUCT set ki_f1 = 5, ki_fn1 = 'przód', ki_desc = 'x' where id = 20");
    const auto product = Json("/x/mes_get_product_info" + Q("{\"q1\":20}"));
    EXPECT_EQ(product["r2"], "L");
    EXPECT_EQ(product["r10"], 5);
    EXPECT_EQ(product["r14"], "przód");
    EXPECT_EQ(product["r20"], "x");
}

// A command port on loopback that records the records it gets and raises the machine's HTTP
// command flag for each, as the status engine does once it applied a change.
class FakeCommandPort {
public:
    // Binds to port 0 and reads the chosen number back with getsockname. The thread starts last,
    // when the socket listens and the port is known.
    FakeCommandPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 4);
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    // Shutting the sockets down ends the thread's blocking accept or recv, so the join can return.
    // The connection is closed only after the join, so its descriptor cannot be reused while the
    // thread still reads from it.
    ~FakeCommandPort() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (conn_ >= 0)
            ::shutdown(conn_, SHUT_RDWR);
        thread_.join();
        if (conn_ >= 0)
            ::close(conn_);
    }
    // The next record received.
    TMesTcpNcommand Next() {
        // Waits without a time limit, so call it only when a record is surely on its way. Records
        // come out in the order received, which is how a test shows that nothing was sent in
        // between.
        std::unique_lock l(m_);
        cv_.wait(l, [this] { return !got_.empty(); });
        TMesTcpNcommand r = got_.front();
        got_.erase(got_.begin());
        return r;
    }
    int port = 0;

private:
    void Run() {
        // Takes a single connection; all records of a test must arrive on it.
        conn_ = ::accept(fd_, nullptr, nullptr);
        if (conn_ < 0)
            return;
        QByteArray buf;
        char b[2048];
        for (;;) {
            const ssize_t n = ::recv(conn_, b, sizeof b, 0);
            if (n <= 0)
                return;
            buf.append(b, int(n));
            // TCP keeps no record borders: one receive may bring several records or part of one.
            // Whole ones are cut off in steps of kSize, and the remainder waits in buf.
            while (buf.size() >= TMesTcpNcommand::kSize) {
                auto rec = TMesTcpNcommand::Decode(buf.left(TMesTcpNcommand::kSize));
                buf.remove(0, TMesTcpNcommand::kSize);
                {
                    // The scope frees the mutex before the waiting test is woken.
                    std::lock_guard g(m_);
                    got_.push_back(*rec);
                }
                cv_.notify_all();
                // Raised only after the record is stored: when the route sees the effect and
                // answers, Next() already has the record.
                http_command_flag[rec->sv]++;
            }
        }
    }
    int fd_ = -1;
    int conn_ = -1;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<TMesTcpNcommand> got_;
};

TEST_F(Http, TheCommandRouteSendsThroughTheCommandPortAndWaitsForItsEffect) {
    FakeCommandPort port;
    auto client = std::make_shared<TMesLoopbackCommandClient>();
    client->SetPort(port.port);
    // Stays installed in the shared server until the last line of the test takes it out, before
    // the port it leads to is destroyed.
    TCPServer.InstallCommandClient(client);
    const int key = Login("Tajne1")["key"];
    // Every command built here names machine 5, user 9 and the key of the login above; the caller
    // adds the rest of the members.
    auto cmd = [&](const std::string& rest) {
        return Get("/x/mes_send_cmd" +
                   Q("{\"q1\":5,\"q8\":9,\"q7\":" + std::to_string(key) + "," + rest + "}"));
    };
    // Skipped: the status is already 5; then sent and waited for (the fake raises the flag).
    EXPECT_EQ(cmd("\"g2\":1,\"q3\":5")->body, "{\"key\":999,\"id\":1}");
    // Skipped with a comment: the comment still reaches the machine, as a plain one.
    EXPECT_EQ(cmd("\"g2\":1,\"q3\":5,\"q6\":\"już pracuje\"")->status, 200);
    TMesTcpNcommand kept = port.Next();
    EXPECT_EQ(kept.command, 0);
    EXPECT_EQ(kept.p1, 0);
    EXPECT_EQ(kept.u_id, 9);
    EXPECT_EQ(kept.Text(), QStringLiteral("już pracuje"));
    // An order from a product on a machine that has a task: skipped, and its text, the task's
    // name, is no comment: nothing is sent, the port's next record is the status change below.
    {
        TSVDataCrrWriteLock w;
        // Any id other than 0 means that the machine has a task.
        SVDataCrr[kM].Task.id = 8;
    }
    EXPECT_EQ(cmd("\"g2\":20,\"q3\":33,\"q4\":500,\"q5\":1,\"q6\":\"ACC task 2\"")->status,
              200);
    {
        TSVDataCrrWriteLock w;
        SVDataCrr[kM].Task.id = 0;
    }
    EXPECT_EQ(cmd("\"g2\":1,\"q3\":6,\"q6\":\"awaria\"")->status, 200);
    TMesTcpNcommand r = port.Next();
    EXPECT_EQ(r.command, 1);
    EXPECT_EQ(r.p1, 6);
    EXPECT_EQ(r.sv, 5);
    EXPECT_EQ(r.u_id, 9);
    EXPECT_EQ(r.auth_key, kMesTcpCommandMarker);
    EXPECT_EQ(r.Text(), QStringLiteral("awaria"));
    // "q2" instead of "g2" is web code 0: a comment of topic 0.
    cmd("\"q2\":1,\"q3\":7");
    r = port.Next();
    EXPECT_EQ(r.command, 0);
    EXPECT_EQ(r.p1, 7);
    EXPECT_EQ(r.p2, 0);
    cmd("\"g2\":40,\"q4\":12");
    r = port.Next();
    // The code is passed on as it is, the number arrives as a float in p4, and without a "q6" the
    // text length sxl is 0.
    EXPECT_EQ(r.command, 40);
    EXPECT_EQ(r.p4, 12.0f);
    EXPECT_EQ(r.sxl, 0);
    // A wrong key, or a user not active: 403 and nothing sent.
    EXPECT_EQ(Get("/x/mes_send_cmd" + Q("{\"q1\":5,\"q8\":9,\"q7\":1,\"g2\":0}"))->status, 403);
    EXPECT_EQ(Get("/x/mes_send_cmd" +
                  Q("{\"q1\":5,\"q8\":11,\"q7\":" + std::to_string(key) + ",\"g2\":0}"))
                  ->status,
              403);
    // A later login of the same user ends the key of the earlier one.
    int later = key;
    // A new key could by chance equal the old one, and the old key would then still be valid; the
    // login is repeated until they differ.
    while (later == key)
        later = Login("Tajne1")["key"];
    EXPECT_EQ(cmd("\"g2\":0,\"q3\":2")->status, 403);
    EXPECT_EQ(Get("/x/mes_send_cmd" +
                  Q("{\"q1\":5,\"q8\":9,\"q7\":" + std::to_string(later) + ",\"g2\":0,\"q3\":1}"))
                  ->status,
              200);
    EXPECT_EQ(port.Next().p1, 1) << "the refused requests sent nothing";
    TCPServer.InstallCommandClient(nullptr);
}

// Three consecutive ports held by server, the first of them free when chosen; 0 when none
// could be found.
int StartOnFreeBase(TTCPServer& server) {
    // The system names a free port, the probe closes at the end of its scope, and the server then
    // tries that port and the two above it. Another program may take one in between, hence up to
    // 20 attempts.
    for (int attempt = 0; attempt < 20; ++attempt) {
        int base = 0;
        {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::Any, 0))
                return 0;
            base = probe.serverPort();
        }
        // All three numbers must be valid ports: a base of 65533 just fits, 65534 does not.
        if (base + 2 <= 65535 && server.ServerStart(base))
            return base;
        // Gives back whatever ports the failed start did get before the next attempt.
        server.ServerStop();
    }
    return 0;
}

// Two plants' stations on one computer with the same base port: the later one finds the ports
// taken. Its commands, its own and those of its HTTP route, reach no station: its web
// commands answer 503, and the earlier station gets no connection on its command port.
TEST_F(Http, AStationWithoutItsCommandPortSendsNoCommandToAnother) {
    TTCPServer first;
    const int base = StartOnFreeBase(first);
    ASSERT_GT(base, 0);
    // The base port is held by first, so this start fails and leaves TCPServer without a command
    // port of its own.
    EXPECT_FALSE(TCPServer.ServerStart(base));
    EXPECT_FALSE(TCPServer.CommandPortOwned());
    const int key = Login("Tajne1")["key"];
    // A comment, a status change, and a change to the status the machine already has. The last
    // would otherwise be skipped with 200, so its 503 shows that ownership of the port is tested
    // before that.
    for (const char* rest :
         {"\"g2\":0,\"q3\":1,\"q6\":\"x\"", "\"g2\":1,\"q3\":6", "\"g2\":1,\"q3\":5"}) {
        const auto r =
            Get("/x/mes_send_cmd" +
                Q("{\"q1\":5,\"q8\":9,\"q7\":" + std::to_string(key) + "," + rest + "}"));
        ASSERT_TRUE(r) << rest;
        EXPECT_EQ(r->status, 503) << rest;
        EXPECT_TRUE(r->body.empty()) << rest;
    }
    // The same rule for calls made within the program, beside the web route: one reports the
    // failure as false, the other returns nothing.
    EXPECT_FALSE(
        TCPServer.call_command_with_comment(5, 9, TTCPServer::cmdSetStatus, 6, {}, 0, 0, 0));
    TCPServer.call_command(5, TTCPServer::cmdAndon, 3, 555, 0, 0);
    // A connect to a listening port is complete before its connect call returns: one made by
    // any of the sends above would be waiting in the earlier station's queue now.
    bool timedOut = false;
    // A wait of 0 ms only looks at the queue. timedOut tells an empty queue from an error of the
    // socket.
    EXPECT_FALSE(first.ServerSocket_command->waitForNewConnection(0, &timedOut));
    EXPECT_TRUE(timedOut);
    EXPECT_EQ(first.count_command, 0);
    // The earlier station's own send is seen there the same way.
    EXPECT_TRUE(first.CommandPortOwned());
    EXPECT_TRUE(first.call_command_with_comment(5, 9, TTCPServer::cmdComment, 1, {}, 0, 0, 0));
    EXPECT_TRUE(first.ServerSocket_command->waitForNewConnection(0, &timedOut));
    first.ServerStop();
    EXPECT_FALSE(first.CommandPortOwned()) << "a closed port may be another program's at once";
    TCPServer.ServerStop();
}

// A handler held until the test lets it go.
struct HeldHandler {
    // The test waits on entered to know that a worker is inside the handler, and sets release to
    // let it go on.
    std::promise<void> entered;
    std::promise<void> release;
    // Made from release, so it must stay declared after it.
    std::shared_future<void> released{release.get_future().share()};
    void Install() {
        // The hook keeps a pointer to this object, so a test waits for the held request and clears
        // the hook before the object ends. A promise can be set once only, so each HeldHandler
        // serves a single request.
        ServerHTTP.hook_hpb_data = [this](const THttpRequest&, THttpReply& r) {
            entered.set_value();
            released.wait();
            r.a.status = 200;
            r.a.body = "{}";
        };
    }
};

TEST_F(Http, ASlowHandlerDoesNotStallTheOtherWorkers) {
    HeldHandler h;
    h.Install();
    auto slow = std::async(std::launch::async, [&] { return Get("/x/mes_get_hpb")->status; });
    // Without this wait the requests below might run before the slow one has taken its worker, and
    // would prove nothing.
    h.entered.get_future().wait();
    EXPECT_EQ(Get("/x/test_blow")->body, "blow ok");
    EXPECT_EQ(Get("/x/mes_get_sv_light" + Q("{\"q0\":5}"))->status, 200);
    h.release.set_value();
    EXPECT_EQ(slow.get(), 200);
    // The slow request has finished by now, so no worker is still in the hook when h is destroyed.
    ServerHTTP.hook_hpb_data = nullptr;
}

TEST_F(Http, ASlowHandlerHoldingTheLockDoesNotStallTheDataPort) {
    // With thlock the held worker also keeps the handler lock, so a data port that needed that
    // lock would get stuck here.
    ServerHTTP.thlock = true;
    HeldHandler h;
    h.Install();
    auto slow = std::async(std::launch::async, [&] { return Get("/x/mes_get_hpb")->status; });
    h.entered.get_future().wait();
    // The data port runs on this thread's event loop, beside the held worker.
    TTCPServer tcp;
    ASSERT_TRUE(tcp.ServerStart(0));
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(tcp.port_data));
    // A request for machine 5 with a number of its own; the same index in the reply shows that it
    // belongs to this request.
    TMesTcpGetSV rq;
    rq.autoryzacja = kMesTcpDataMarker;
    rq.sv = uint16_t(kM);
    rq.command = 1;
    rq.index = 7;
    // One limit of 20 s for both waits below. Each has to run the event loop by hand, as the
    // socket and the port's server live on this thread.
    QDeadlineTimer guard(20000);
    while (s.state() != QAbstractSocket::ConnectedState && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    s.write(rq.Encode());
    // Decoding needs a whole record, so the wait is for kSize bytes and not for the first that
    // arrive.
    while (s.bytesAvailable() < TMesTcpBase::kSize && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const auto reply = TMesTcpBase::Decode(s.read(TMesTcpBase::kSize));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->index, 7);
    EXPECT_EQ(reply->NrStatus, 5);
    h.release.set_value();
    EXPECT_EQ(slow.get(), 200);
    tcp.ServerStop();
    ServerHTTP.hook_hpb_data = nullptr;
    ServerHTTP.thlock = false;
}

// Nice values of this process's threads, from /proc.
std::vector<int> ThreadNices() {
    std::vector<int> out;
    for (const QString& t :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/self/task/%1/stat").arg(t));
        // A thread may end between the listing and the open; it is then left out.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The name may itself contain parentheses, so the search is for the last one; the 2 skips
        // it and the space after it.
        const QByteArray stat = f.readAll();
        // After the name in parentheses: state is field 3, nice field 19.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        // Field 3 is at index 0, so field 19 is at index 16.
        if (fields.size() > 16)
            out.push_back(fields[16].toInt());
    }
    return out;
}

TEST_F(Http, ThreadLevelTwoRaisesItsWorkersWhereThatIsAllowed) {
    const int base = ::getpriority(PRIO_PROCESS, 0);
    bool allowed = false;
    // Tries the raise on a thread of its own. On Linux setpriority with a thread id changes that
    // thread alone, so the raised level ends with the probe and the test's thread keeps its own.
    std::thread probe(
        [&] { allowed = ::setpriority(PRIO_PROCESS, id_t(::gettid()), base - 10) == 0; });
    probe.join();
    stacja.CFG.server_http_thlevel = 2;
    ServerHTTP.ServerStart(0, W().root);
    EXPECT_EQ(Get("/x/test_blow")->body, "blow ok");
    // Counts the threads whose nice value is now ten below that of the test's thread.
    auto raised = [&] {
        const std::vector<int> n = ThreadNices();
        return std::count(n.begin(), n.end(), base - 10);
    };
    if (allowed) {
        QDeadlineTimer guard(20000);
        // The workers may still be starting when the first answer comes, so the count is polled
        // until it reaches 40 or the time is up.
        while (raised() < 40 && !guard.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(raised(), 40);
    } else {
        EXPECT_EQ(raised(), 0) << "not allowed here: the workers stay at normal priority";
    }
    // The setting takes effect with the restart. The last check shows that no raised worker of the
    // earlier start is left.
    stacja.CFG.server_http_thlevel = 0;
    ServerHTTP.ServerStart(0, W().root);
    EXPECT_EQ(Get("/x/test_blow")->body, "blow ok");
    EXPECT_EQ(raised(), 0);
}

TEST_F(Http, WithTheHandlerLockAWaiterGives503AndStationPagesPass) {
    ServerHTTP.thlock = true;
    // Much shorter than the time the handler is held, so the second request gives up waiting for
    // the lock instead of getting it late.
    ServerHTTP.lock_wait = std::chrono::milliseconds(50);
    HeldHandler h;
    h.Install();
    auto slow = std::async(std::launch::async, [&] { return Get("/x/mes_get_hpb")->status; });
    h.entered.get_future().wait();
    EXPECT_EQ(Get("/x/test_blow")->status, 503);
    EXPECT_EQ(Get("/x/st_reload")->body, "{}") << "the reload route takes no lock";
    h.release.set_value();
    EXPECT_EQ(slow.get(), 200);
    // The lock is free again once the slow request has answered, so the same request is now
    // served.
    EXPECT_EQ(Get("/x/test_blow")->status, 200);
    ServerHTTP.hook_hpb_data = nullptr;
}

} // namespace
