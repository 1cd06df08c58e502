// The station link against a small station of the test's own: three listening sockets on
// loopback with ports chosen by the system, that record every request and answer the data
// requests with records the test shapes. Time-outs are driven by ticking the link's clock by
// hand.

#include "client_shell_env.h"
#include "fake_station.h"
#include "test_common.h"
#include "tmessatacjainfo.h"
#include "tsvdatacrr.h"
#include "tsvgrupa.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_TCP_Reply.h"
#include "uMES_TCP_klient.h"

#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Runs a TMESTCP_klient through real sockets and checks both ends: the records the station
// received and what the replies left in SVData, SVA and MesStacjaInfo. The fixture sets up a group
// in the global configuration, connects, then calls GetNext by hand; replies come back through the
// link's callbacks, which append machine numbers to vectors. Sockets move data while the event
// loop runs, so network effects are awaited with WaitFor, while state read right after a call
// shows what the link did synchronously. Several tests preset counters such as errors2 or Time_Out
// to reach a limit without hundreds of real failures. Host, reply-matching and text rules are
// tested without sockets.
constexpr int kWaitMs = 5000;

// The error view as a list of what it was asked to show.
class TRecordingView final : public IMesTcpErrorView {
public:
    // One entry per ShowError call in call order, empty texts included, so both the number of
    // windows and their wording can be checked.
    std::vector<QString> shown;
    int hidden = 0;
    void ShowError(const QString& html) override { shown.push_back(html); }
    void HideError() override { ++hidden; }
};

// A loopback port nobody listens on: every connection to it is refused.
int ClosedPort() {
    // The port number is read while the server still listens; the destructor then closes it on
    // return, leaving a number that was free a moment ago.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Keeps the event loop turning until the condition holds, returning early on success and false
// after kWaitMs. Sleeping instead would stall the link's sockets, which need the loop to connect
// and read.
bool WaitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, kWaitMs);
}

class TcpKlientTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the station and the link and destroyed after
    // them.
    TAppFirst app_;
    FakeStation station;
    std::unique_ptr<TMESTCP_klient> link;
    std::shared_ptr<TRecordingView> view = std::make_shared<TRecordingView>();
    // A polled machine normally appears twice in a row here: once for its current-state reply and
    // once for the previous shifts.
    std::vector<int> reloaded;
    std::vector<int> crrReloaded;
    // Read through the CurrentUser callback at the moment the link asks, so a test can change the
    // user between two commands.
    int32_t user = 0;

    void SetUp() override {
        FreshMes(false);
        link = std::make_unique<TMESTCP_klient>();
        // With the link's own clock off, the time-out advances through Timer1Tick or a direct
        // write to Time_Out, which keeps these tests independent of machine speed.
        link->use_clock = false;
        link->InstallErrorView(view);
        link->DataReload = [this](int sv) { reloaded.push_back(sv); };
        link->CrrReload = [this](int sv) { crrReloaded.push_back(sv); };
        link->CurrentUser = [this] { return user; };
    }
    void TearDown() override {
        // The link goes first, while the station and the vectors its callbacks write to still
        // exist. Left to member destruction, the vectors, declared after the link, would be gone
        // before it.
        link.reset();
        MES_ResetGlobals();
    }

    // Group 1 with the given members as the current group.
    static void Group(std::initializer_list<int> members) {
        // Member slots count from 1, hence the increment before use: {5, 7, 9} fills slots 1 to 3
        // and sets the count to 3. Slots beyond the list are not cleared.
        TcfgGrupa& g = cfg_grupa[1];
        g.use = true;
        int k = 0;
        for (int sv : members) {
            g.lsv[size_t(++k)].id = sv;
            cfg_sv[size_t(sv)].use = true;
        }
        SVGrupa.nr = 1;
        SVGrupa.count = k;
    }

    void StartConnected(int tout = 5) {
        // Waits for all three sockets, because a request made while its socket is still connecting
        // is dropped and not queued. A failed assertion here leaves this helper, not the calling
        // test.
        link->StartPorts(QStringLiteral("127.0.0.1"), station.data.Port(), station.command.Port(),
                         station.sinfo.Port(), tout);
        ASSERT_TRUE(WaitFor([&] {
            return link->ClientSocket_get()->state() == QAbstractSocket::ConnectedState &&
                   link->ClientSocket_sinfo()->state() == QAbstractSocket::ConnectedState &&
                   link->ClientSocket_command()->state() == QAbstractSocket::ConnectedState;
        }));
    }

    // One poll step, then until the data replies it asked for (and their follow-ups) came.
    void Step(size_t gets) {
        // The argument is the total number of data requests since the station started, not the
        // number for this step: successive steps pass 2, 4, 6, since each machine costs a
        // current-state and a previous-shifts request.
        link->GetNext();
        ASSERT_TRUE(WaitFor([&] { return station.gets.size() >= gets; }))
            << "the station got " << station.gets.size() << " requests";
        // The station having logged a request does not mean the link has handled the answer; one
        // more turn of the event loop lets pending events through.
        QTest::qWait(0);
    }
};

// A data request as the test expects it.
struct TGet {
    int sv;
    // 1 asks for the current state, 2 for the previous shifts.
    int command;
    // The machine's position in the polling pass, counted from 1 over the members found. With an
    // empty slot in between it differs from the slot number.
    int index;
};

void ExpectGets(const std::vector<TMesTcpGetSV>& got, const std::vector<TGet>& want) {
    // Stops on a length mismatch, so the loop below cannot index past the shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].sv, want[i].sv);
        EXPECT_EQ(got[i].command, want[i].command);
        EXPECT_EQ(got[i].index, want[i].index);
        EXPECT_EQ(got[i].autoryzacja, kMesTcpDataMarker);
        EXPECT_EQ(got[i].asService, 0);
    }
}

} // namespace

TEST(TcpKlientHost, ExactlyThreeDotsAndDigitsMakeAnAddress) {
    struct Case {
        const char* host;
        bool numeric;
    } const cases[] = {
        {"192.168.1.10", true},   {"10.0.0", false},   {"1.2.3.4.5", false},
        {"st1.plant.lan", false}, {"127.0.0.1", true}, {"1.2.3.x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMESTCP_klient::IsNumericHost(QString::fromLatin1(c.host)), c.numeric) << c.host;
}

// A data reply against the requests waited on (machine, live): which it answers and what stays.
TEST(TcpKlientReply, AReplyAnswersTheOldestRequestOfItsMachineAndKind) {
    // The front is the oldest request. Command 1 answers an entry with live true, command 2 one
    // with live false.
    const std::deque<TMesTcpAsked> waiting = {{5, true}, {7, true}, {5, false}, {7, true}};
    auto reply = [](uint16_t sv, uint8_t command) {
        TMesTcpBase r;
        r.sv = sv;
        r.command = command;
        return r.Encode();
    };
    // A match removes the entry and everything older. The reply (5, 2) matches the third entry, so
    // the first two go as well and one {7, true} stays; (7, 1) matches the second and takes {5,
    // true} with it. NotAsked is a well-formed record nobody waits for, Refused one with a bad
    // machine number or length; both leave the queue as it was.
    const struct {
        const char* name;
        QByteArray bytes;
        TMesTcpReply taken;
        std::deque<TMesTcpAsked> left;
    } cases[] = {
        {"first", reply(5, 1), TMesTcpReply::Live, {{7, true}, {5, false}, {7, true}}},
        {"older ones leave with it", reply(5, 2), TMesTcpReply::Previous, {{7, true}}},
        {"oldest of two", reply(7, 1), TMesTcpReply::Live, {{5, false}, {7, true}}},
        {"not asked for", reply(9, 1), TMesTcpReply::NotAsked, waiting},
        {"machine 0", reply(0, 1), TMesTcpReply::Refused, waiting},
        {"machine past the table", reply(kMaxSlots + 1, 1), TMesTcpReply::Refused, waiting},
        {"short record", reply(5, 1).chopped(1), TMesTcpReply::Refused, waiting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call shortens the queue it is given, so each case starts from a fresh copy.
        std::deque<TMesTcpAsked> asked = waiting;
        TMesTcpBase out;
        EXPECT_EQ(MesTcpTakeDataReply(c.bytes, asked, out), c.taken);
        ASSERT_EQ(asked.size(), c.left.size());
        for (size_t i = 0; i < asked.size(); ++i)
            EXPECT_TRUE(asked[i].sv == c.left[i].sv && asked[i].live == c.left[i].live) << i;
    }
}

// The limit is 1025 bytes of UTF-8, not characters. After 1024 letters the two-byte character
// would end at 1026, so it is dropped whole and 1024 bytes remain; after 1023 it ends exactly at
// 1025 and stays.
TEST(TcpKlientText, LineEndsBecomeCrLfAndTheCutKeepsWholeCharacters) {
    struct Case {
        const char* name;
        QString text;
        QByteArray want;
    };
    const QString z = QString::fromUtf8("ż"); // two bytes in UTF-8
    const Case cases[] = {
        {"lf", QStringLiteral("a\nb"), QByteArray("a\r\nb")},
        {"crlf stays", QStringLiteral("a\r\nb"), QByteArray("a\r\nb")},
        {"lone cr", QStringLiteral("a\rb"), QByteArray("a\r\nb")},
        {"fits", QString(1025, u'x'), QByteArray(1025, 'x')},
        {"ascii cut", QString(1030, u'x'), QByteArray(1025, 'x')},
        {"two-byte character across the limit", QString(1024, u'x') + z, QByteArray(1024, 'x')},
        {"two-byte character at the limit", QString(1023, u'x') + z,
         QByteArray(1023, 'x') + z.toUtf8()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMESTCP_klient::CommandText(c.text), c.want) << c.name;
}

TEST_F(TcpKlientTest, StartNamesThePortsAndTheTimeOut) {
    const int base = FreeBasePort();
    ASSERT_NE(base, 0);
    // A time-out argument of 0 selects the default of 30 seconds; the second start shows that a
    // given value is taken as it is.
    link->Start(QStringLiteral("127.0.0.1"), base, 200, 0);
    EXPECT_EQ(link->start_info_host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(link->start_info_ports,
              QStringLiteral("%1, %2, %3").arg(base).arg(base + 1).arg(base + 2));
    EXPECT_EQ(link->TimeOutTime, 30);
    link->Start(QStringLiteral("127.0.0.1"), base, 200, 5);
    EXPECT_EQ(link->TimeOutTime, 5);
}

TEST_F(TcpKlientTest, AGroupOfThreeIsPolledInTurnWithStationInformationOncePerPass) {
    // Four steps over three members make one full pass and the first step of the next, which is
    // why machine 5 shows up again with index 1 and two station information requests are expected.
    Group({5, 7, 9});
    StartConnected();
    Step(2);
    Step(4);
    Step(6);
    Step(8);
    // Each current-state reply is followed at once by the previous shifts of that machine.
    ExpectGets(
        station.gets,
        {{5, 1, 1}, {5, 2, 1}, {7, 1, 2}, {7, 2, 2}, {9, 1, 3}, {9, 2, 3}, {5, 1, 1}, {5, 2, 1}});
    // Requests are logged before their replies are handled, so the last reloads may still be on
    // their way at this point.
    ASSERT_TRUE(WaitFor([&] { return station.sinfoRequests == 2 && reloaded.size() == 8; }));
    EXPECT_TRUE(link->end_first_scan);
    EXPECT_EQ(link->last_sv_in_group, 9);
    EXPECT_EQ(reloaded, (std::vector<int>{5, 5, 7, 7, 9, 9, 5, 5}));
    EXPECT_TRUE(WaitFor([&] { return link->flag_first_info; }));
}

TEST_F(TcpKlientTest, AGapInTheMemberSlotsLeavesNoMemberUnpolled) {
    Group({5, 7, 9});
    // The slots now read 5, empty, 9, 7 while the count stays 3. The count is the number of
    // members, not the last slot: a scan ending at slot 3 would miss machine 7. Polling follows
    // slot order, so 9 comes before 7.
    cfg_grupa[1].lsv[2].id = 0; // 7 moved past the last slot counted
    cfg_grupa[1].lsv[4].id = 7;
    StartConnected();
    Step(2);
    Step(4);
    Step(6);
    ExpectGets(station.gets, {{5, 1, 1}, {5, 2, 1}, {9, 1, 2}, {9, 2, 2}, {7, 1, 3}, {7, 2, 3}});
    EXPECT_EQ(link->last_sv_in_group, 7);
    EXPECT_TRUE(link->end_first_scan);
}

TEST_F(TcpKlientTest, AfterAGroupChangeTheFirstScanEndsWithTheLastMember) {
    Group({5, 7});
    StartConnected();
    Step(2);
    EXPECT_FALSE(link->end_first_scan);
    Step(4);
    EXPECT_TRUE(link->end_first_scan);
    // The new group has a single member, so one step is both its first and its last. Four requests
    // came before the change, which makes gets[4] the first one for machine 11.
    cfg_grupa[2].use = true;
    cfg_grupa[2].lsv[1].id = 11;
    SVGrupa.nr = 2;
    SVGrupa.count = 1;
    Step(6);
    EXPECT_TRUE(link->end_first_scan);
    EXPECT_EQ(link->last_sv_in_group, 11);
    EXPECT_EQ(station.gets[4].sv, 11);
}

TEST_F(TcpKlientTest, SingleMachineModeAsksForStationInformationEverySixthStep) {
    Group({5, 7});
    StartConnected();
    {
        // The guard holds the link on machine 7, a member of the group, until the block ends;
        // machine 5 must not be asked meanwhile.
        TMesTcpOneSV one(*link, 7);
        // Twelve steps at one station information request per six give exactly two.
        for (int i = 1; i <= 12; ++i)
            Step(size_t(2 * i));
        ASSERT_TRUE(WaitFor([&] { return station.sinfoRequests == 2; }));
        // Another turn of the loop before counting again, so that a surplus third request would be
        // noticed.
        QTest::qWait(0);
        EXPECT_EQ(station.sinfoRequests, 2);
        for (const TMesTcpGetSV& g : station.gets)
            EXPECT_EQ(g.sv, 7);
    }
    EXPECT_EQ(link->get_one_sv, 0) << "the guard gives the mode back";
}

TEST_F(TcpKlientTest, RepliesAreDecodedIntoTheMachinesRecords) {
    Group({5});
    // The same record layout carries different meanings by command. Current state fills ct[0] to
    // ct[2], previous shifts ct[3] to ct[5]; dt1 becomes tev or tev_ostatnia_awaria, and Wydajnosc
    // becomes the performance or the andon user.
    station.reply = [](const TMesTcpGetSV& g) {
        TMesTcpBase b = FakeStation::Reply(g);
        // Both replies carry flag 3, yet one CrrReload is expected: the first differs from the
        // stored flag, the second equals it.
        b.flag_reload = 3;
        if (g.command == 1) {
            b.NrStatus = 4;
            b.NrStatusRS = 2;
            b.andon = 1;
            b.ctA.status_times[1] = 11;
            b.ctB.status_times[1] = 12;
            b.ctC.status_times[1] = 13;
            b.dt1 = 1.5;
            b.dt6 = 6.5;
            b.Wydajnosc = 321;
            // Above the signed 16-bit maximum of 32767; read as signed it would come out as -5536.
            b.CzasCyklu = 60000;
            b.markets[9] = 99;
            b.bx1 = 0b10100101; // red, green, first break, work
            b.bx2 = 0b00000100; // market
            b.bx3 = 0b00000010; // no power
        } else {
            b.Wydajnosc = 77; // the andon user
            b.ctA.status_times[1] = 21;
            b.ctC.status_times[1] = 23;
            b.dt1 = 2.5;
            b.dt3 = 3.5;
            b.markets[0] = 600; // last failure time
        }
        return b.Encode();
    };
    StartConnected();
    Step(2);
    ASSERT_TRUE(WaitFor([&] { return reloaded.size() == 2; }));
    const TSVData& d = SVData[5];
    // Still 4 although the previous-shifts reply arrived later with its own NrStatus: that reply
    // must leave the current-state fields alone.
    EXPECT_EQ(d.NrStatus, 4);
    EXPECT_EQ(d.NrStatusR, 2);
    EXPECT_EQ(d.Andon_status, 1);
    EXPECT_EQ(d.ct[0].status_times[1], 11);
    EXPECT_EQ(d.ct[1].status_times[1], 12);
    EXPECT_EQ(d.ct[2].status_times[1], 13);
    EXPECT_EQ(d.ct[3].status_times[1], 21);
    EXPECT_EQ(d.ct[5].status_times[1], 23);
    EXPECT_DOUBLE_EQ(d.svDT.tev, 1.5);
    EXPECT_DOUBLE_EQ(d.svDT.tevandon, 6.5);
    EXPECT_DOUBLE_EQ(d.svDT.tev_ostatnia_awaria, 2.5);
    EXPECT_DOUBLE_EQ(d.svDT.tev_cpakiet, 3.5);
    EXPECT_EQ(d.wydajnosc, 321);
    EXPECT_EQ(d.CzasCyklu, 60000) << "16 bits, unsigned";
    EXPECT_EQ(d.markets[9], 99);
    EXPECT_EQ(d.AndonUserId, 77);
    EXPECT_EQ(d.last_aw_time, 600);
    const TSVStateFlags& f = SVA[5].State.Flags;
    EXPECT_TRUE(f.lred);
    EXPECT_FALSE(f.lyellow);
    EXPECT_TRUE(f.lgreen);
    EXPECT_TRUE(f.pt1);
    // Six bits are set in the three bytes but seven flags are expected true: pt has no bit of its
    // own here and follows from the first break, pt1.
    EXPECT_TRUE(f.pt);
    EXPECT_TRUE(f.working_ss);
    EXPECT_TRUE(f.market);
    EXPECT_TRUE(f.noPower);
    EXPECT_FALSE(f.status_auto);
    EXPECT_EQ(SVDataCrrFlag[5].load(), 3);
    EXPECT_EQ(crrReloaded, std::vector<int>{5}) << "a new reload flag re-reads the row once";
    EXPECT_EQ(link->progress_max, 1);
    Step(4);
    EXPECT_EQ(crrReloaded, std::vector<int>{5}) << "the same flag does not touch the database";
}

TEST_F(TcpKlientTest, RepliesTheStationWasNotAskedForChangeNoMachine) {
    struct Case {
        const char* name;
        int sv;
    } const cases[] = {{"machine 0", 0}, {"machine 513", 513}, {"another machine", 6}};
    // Machine 5 is the one asked for, so number 6 is valid in itself but answers nothing, while 0
    // and 513 lie outside the machine range. All three count as refused.
    Group({5});
    StartConnected();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        station.reply = [&c](const TMesTcpGetSV& g) {
            TMesTcpBase b = FakeStation::Reply(g);
            b.sv = uint16_t(c.sv);
            b.NrStatus = 5;
            return b.Encode();
        };
        const int refused = link->counts.replies_refused;
        // Both values are set away from zero so that the reset is visible. 3 is still within the
        // time-out of 5, so GetNext does not reconnect.
        link->Time_Out = 3;
        link->errors2 = 4;
        link->GetNext();
        ASSERT_TRUE(WaitFor([&] { return link->counts.replies_refused == refused + 1; }));
        EXPECT_EQ(link->Time_Out, 0) << "any reply shows the link is alive";
        EXPECT_EQ(link->errors2, 0);
        EXPECT_TRUE(reloaded.empty());
        // Scans the whole table, because a wrong index could have written the status 5 into some
        // other machine's record.
        for (int sv = 0; sv <= kMaxSlots; ++sv)
            ASSERT_EQ(SVData[size_t(sv)].NrStatus, 0) << sv;
    }
}

TEST_F(TcpKlientTest, ARecordSplitOverReadsIsHandledOnceAndTwoInOneReadBoth) {
    Group({5, 7});
    StartConnected();
    // Replies are held back and then written in pieces the test chooses.
    std::vector<QByteArray> held;
    station.reply = [&held](const TMesTcpGetSV& g) {
        TMesTcpBase b = FakeStation::Reply(g);
        b.NrStatus = uint8_t(g.sv == 5 ? 1 : 2);
        // Current-state records alone are kept. The follow-up requests for previous shifts go
        // unanswered, so exactly two reloads can happen.
        if (g.command == 1)
            held.push_back(b.Encode());
        return QByteArray();
    };
    // Two steps without waiting for a reply leave two requests outstanding, which lets both
    // records arrive in one read.
    link->GetNext();
    link->GetNext();
    ASSERT_TRUE(WaitFor([&] { return held.size() == 2; }));
    QTcpSocket* s = station.data.Last();
    // The first write ends inside the record for machine 5; the pause gives the link time to read
    // the fragment, which must cause no reload. The second write completes that record and appends
    // all of machine 7's.
    s->write(held[0].left(100));
    s->flush();
    QTest::qWait(20);
    EXPECT_TRUE(reloaded.empty());
    s->write(held[0].mid(100) + held[1]);
    ASSERT_TRUE(WaitFor([&] { return reloaded.size() == 2; }));
    EXPECT_EQ(reloaded, (std::vector<int>{5, 7}));
    EXPECT_EQ(SVData[5].NrStatus, 1);
    EXPECT_EQ(SVData[7].NrStatus, 2);
}

TEST_F(TcpKlientTest, StationInformationOfAnotherCodeIsRefused) {
    Group({5});
    station.info.code = 12345;
    station.info.andon_count = 7;
    StartConnected();
    // Requested directly, without a poll step, so no data traffic mixes into the counters.
    link->send_get_sinfo();
    ASSERT_TRUE(WaitFor([&] { return link->counts.sinfo_refused == 1; }));
    EXPECT_FALSE(link->flag_first_info);
    EXPECT_EQ(MesStacjaInfo.andon_count, 0);
    // The same andon_count of 7 was ignored under the foreign code; the right code makes it
    // arrive.
    station.info.code = kMesTcpSInfoCode;
    station.info.flag_trend_reload = 9;
    link->send_get_sinfo();
    ASSERT_TRUE(WaitFor([&] { return link->flag_first_info; }));
    EXPECT_EQ(MesStacjaInfo.andon_count, 7);
    EXPECT_EQ(MesStacjaInfo.flag_trend_reload, 9);
}

TEST_F(TcpKlientTest, NoDataReplyForLongerThanTheTimeOutShowsTheWindowAndReconnects) {
    Group({5});
    station.reply = [](const TMesTcpGetSV&) { return QByteArray(); };
    StartConnected(5);
    // Set beforehand, so the check below proves that the time-out clears it.
    SVA[5].sv_data_ready = true;
    // The comparison is strict: after five ticks 5 > 5 is false, and the sixth tick makes it true.
    // GetNext does the check, not the tick itself.
    for (int i = 0; i < 5; ++i)
        link->Timer1Tick();
    link->GetNext();
    EXPECT_TRUE(view->shown.empty()) << "5 seconds are within a time-out of 5";
    link->Timer1Tick();
    link->GetNext();
    ASSERT_EQ(view->shown.size(), 1u) << "6 seconds are not";
    EXPECT_EQ(view->shown[0], QString()) << "no failed connection yet";
    EXPECT_FALSE(SVA[5].sv_data_ready);
    EXPECT_EQ(link->Time_Out, 0);
    // The station closes the data connection: the time-out opens it again.
    station.data.Last()->close();
    ASSERT_TRUE(WaitFor(
        [&] { return link->ClientSocket_get()->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(link->errors2, 0) << "a closed connection is no failed connection";
    // The earlier time-out put Time_Out back to 0, so a full six ticks are needed again.
    for (int i = 0; i < 6; ++i)
        link->Timer1Tick();
    link->GetNext();
    ASSERT_TRUE(WaitFor([&] { return station.data.Connections() == 2; }));
}

TEST_F(TcpKlientTest, TheEleventhDataErrorShowsTheWindowAndAGoodReplyKeepsThatCount) {
    Group({5});
    // The data port of a closed server: every connection fails.
    const int closedPort = ClosedPort();
    link->StartPorts(QStringLiteral("127.0.0.1"), closedPort, station.command.Port(),
                     station.sinfo.Port(), 1);
    ASSERT_TRUE(WaitFor([&] { return link->errors2 == 1; }));
    // Ten errors are preset, so the next failed connection is the eleventh. With a time-out of 1,
    // two ticks make GetNext start that connection.
    link->errors = 10;
    for (int i = 0; i < 2; ++i)
        link->Timer1Tick();
    link->GetNext(); // time-out: window with the count, then a new connection fails
    // No events have been processed since GetNext, so this window comes from the time-out itself
    // and still shows a count of 1.
    ASSERT_EQ(view->shown.size(), 1u);
    EXPECT_EQ(view->shown[0], QStringLiteral(" nieudane połączenia: 1"));
    ASSERT_TRUE(WaitFor([&] { return link->errors2 == 2; }));
    ASSERT_EQ(view->shown.size(), 2u) << "the 11th error";
    EXPECT_EQ(view->shown[1], QStringLiteral(" nieudane połączenia: 2"));
    // Showing the window starts errors over, while errors2, the count in the text, goes on to 2.
    EXPECT_EQ(link->errors, 0);
}

TEST_F(TcpKlientTest, MoreThanTwoHundredFailedConnectionsLockThePolling) {
    Group({5});
    StartConnected(1);
    // The station stays silent from here, since any reply would set errors2 and Time_Out back to 0
    // and undo the presets below.
    station.reply = [](const TMesTcpGetSV&) { return QByteArray(); };
    // Exactly 200 is still allowed and gives the ordinary window; 201 is the first value that
    // locks.
    link->errors2 = 200;
    link->Time_Out = 2;
    link->GetNext();
    ASSERT_EQ(view->shown.size(), 1u);
    EXPECT_EQ(view->shown[0], QStringLiteral(" nieudane połączenia: 200"));
    EXPECT_FALSE(link->master_lock);
    link->errors2 = 201;
    link->Time_Out = 2;
    link->GetNext();
    ASSERT_EQ(view->shown.size(), 2u);
    EXPECT_EQ(view->shown[1],
              QStringLiteral("Przekroczono limit nieudanych połączeń!<br>Komunikacja TCP została "
                             "zablokowana.<br>Rozwiąż problem i uruchom program ponownie."));
    EXPECT_TRUE(link->master_lock);
    // The first step still asked for its machine; the locked one did not.
    ASSERT_TRUE(WaitFor([&] { return station.gets.size() == 1; }));
    QTest::qWait(20);
    const size_t asked = station.gets.size();
    // Far beyond the time-out of 1, yet neither a window nor a request may follow, because the
    // lock is tested first.
    link->Time_Out = 100;
    link->GetNext();
    QTest::qWait(20);
    EXPECT_EQ(station.gets.size(), asked) << "a locked link asks for nothing";
    EXPECT_EQ(view->shown.size(), 2u);
}

TEST_F(TcpKlientTest, AConnectStillRunningAtTheTimeOutIsAbortedAndCountedOnce) {
    Group({5});
    const int closedPort = ClosedPort();
    link->StartPorts(QStringLiteral("127.0.0.1"), closedPort, station.command.Port(),
                     station.sinfo.Port(), 1);
    // No events have run since StartPorts, so the refusal is not processed yet. If the socket were
    // already unconnected, the test would not reach the abort.
    ASSERT_NE(link->ClientSocket_get()->state(), QAbstractSocket::UnconnectedState);
    link->Time_Out = 2;
    link->GetNext(); // before the refusal arrives: the connect still runs
    // Counted by GetNext itself when it aborts, before any socket event is handled.
    EXPECT_EQ(link->errors2, 1);
    // The new connection is refused: one more, and nothing for the aborted one.
    ASSERT_TRUE(WaitFor([&] { return link->errors2 == 2; }));
    // Leaves time for a late error from the aborted connection, which would raise the count to 3.
    QTest::qWait(20);
    EXPECT_EQ(link->errors2, 2);
}

TEST_F(TcpKlientTest, RequestsGoOnlyOnAConnectedSocket) {
    Group({5});
    const int closedPort = ClosedPort();
    link->StartPorts(QStringLiteral("127.0.0.1"), closedPort, closedPort, closedPort, 5);
    link->send_get(5);
    link->send_get_sinfo();
    // 0 and 513 are outside the machine range, but here nothing is connected either, so this
    // checks merely that no request is counted.
    link->send_get(0);
    link->send_get(513);
    EXPECT_EQ(link->counts.get_sent, 0);
    EXPECT_EQ(link->counts.sinfo_sent, 0);
}

TEST_F(TcpKlientTest, CommandRecordsCarryTheirFieldsAndTheLoggedInUser) {
    user = 17;
    link->StartPorts(QStringLiteral("127.0.0.1"), station.data.Port(), station.command.Port(),
                     station.sinfo.Port(), 5);
    // Written while the connection comes up: sent once it is there.
    link->send_command_with_comment(5, 1, 4, QStringLiteral("ab\ncd"), 2, 3, 1.5f);
    link->send_command(6, 30, 2, 0, 0, 7);
    // Beyond the ordinary user numbers: the command still goes out, but with u_id 0.
    user = 30001;
    link->send_command(1, 99, 0, 0, 0, 0);
    user = 0;
    link->testtxt(QStringLiteral("t"));
    ASSERT_TRUE(WaitFor([&] { return station.commands.size() == 4; }));
    const TMesTcpNcommand& a = station.commands[0];
    EXPECT_EQ(a.command, 1);
    EXPECT_EQ(a.sv, 5);
    EXPECT_EQ(a.auth_key, kMesTcpCommandMarker);
    EXPECT_EQ(a.commandKey, 0);
    // The user is taken when the command is issued, not when it is written to the socket: by the
    // time the connection is up, user has already changed to 30001 and then to 0.
    EXPECT_EQ(a.u_id, 17);
    EXPECT_EQ(a.p1, 4);
    EXPECT_EQ(a.p2, 2);
    EXPECT_EQ(a.p3, 3);
    EXPECT_FLOAT_EQ(a.p4, 1.5f);
    // The length of the converted text in bytes: five characters with a line feed become six with
    // CR LF.
    EXPECT_EQ(a.sxl, 6);
    EXPECT_EQ(a.Text(), QStringLiteral("ab\r\ncd"));
    const TMesTcpNcommand& b = station.commands[1];
    EXPECT_EQ(b.command, 30);
    EXPECT_EQ(b.p1, 2);
    EXPECT_FLOAT_EQ(b.p4, 7.0f);
    EXPECT_EQ(b.sxl, 0) << "a command without text after one with text";
    // The whole text field must be zero, so that nothing of the preceding command's "ab\r\ncd"
    // travels along with this one.
    for (uint8_t c : b.sx)
        ASSERT_EQ(c, 0);
    EXPECT_EQ(station.commands[2].u_id, 0) << "the client never sends a system user";
    EXPECT_EQ(station.commands[2].command, 99);
    const TMesTcpNcommand& t = station.commands[3];
    EXPECT_EQ(t.command, 0);
    EXPECT_EQ(t.sv, 1);
    EXPECT_EQ(t.Text(), QStringLiteral("t"));
    EXPECT_EQ(link->counts.commands_sent, 4);
}

TEST_F(TcpKlientTest, ACommandWhoseConnectionFailsIsLostInTheLog) {
    const int closedPort = ClosedPort();
    link->StartPorts(QStringLiteral("127.0.0.1"), station.data.Port(), closedPort,
                     station.sinfo.Port(), 5);
    link->send_command(5, 1, 2, 0, 0, 0);
    // The command waits for its connection, so the loss is known once the refusal has been
    // processed. It is then counted as lost and not as sent.
    ASSERT_TRUE(WaitFor([&] { return link->counts.commands_lost == 1; }));
    EXPECT_EQ(link->counts.commands_sent, 0);
}

TEST_F(TcpKlientTest, ACommandBeforeTheLinkStartedIsLost) {
    link->send_command(5, 1, 2, 0, 0, 0);
    // Counted at once, with no waiting: without a started link there is no connection the command
    // could wait for.
    EXPECT_EQ(link->counts.commands_lost, 1);
}
