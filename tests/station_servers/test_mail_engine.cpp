// The mail engine: rules, the guarded queue (newest first; when full a new mail is refused with
// a log line), simulation, the summaries (one mail per contributing list), the hand-over to a stub
// sender program through the real mail bridge, and the real sender's failures in the station
// log.

#include "fake_smtp.h"
#include "servers_fixture.h"
#include "uHBX_MAIL_Sender.h"
#include "uS_MailEngine.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace srvtest;

namespace {

// Fixture for the engine's own tests: it captures the engine's log lines and prepares the address
// lists, but leaves the engine unstarted so that a test picks the mode with StartWith. Rule writes
// into the shared cfg_sv, events and summaries turn matching rules into queued mails, and Tick
// takes one mail at a time out of the queue.
class MailEngineTest : public ServersTest {
protected:
    void SetUp() override {
        ServersTest::SetUp();
        // Set before any StartWith, so lines logged from the start on are captured. The fixtures
        // that check the station's own log set this back to nullptr.
        engine.OnLog = [this](const QString& t) { log << t; };
        // List numbers count from 1: list 1 has two addresses, list 2 has one, and lists 3 and 4
        // are valid but empty, for mails that reach nobody.
        lists = {QStringList{QStringLiteral("a@plant.test"), QStringLiteral("b@plant.test")},
                 QStringList{QStringLiteral("c@plant.test")}, QStringList{}, QStringList{}};
    }
    // Slots count from 0, lists from 1. The engine reads the rules when an event comes, so a test
    // may set them after StartWith. Both values are cut to one byte and must fit in 0 to 255.
    void Rule(int m, int slot, int action, int list) {
        cfg_sv[size_t(m)].mail[size_t(slot)] = Tcfg_sv_mail{uint8_t(action), uint8_t(list)};
    }
    // The snapshot runs from the oldest mail to the newest, so the mail that the next Tick takes
    // is the last title here.
    QStringList Titles() const {
        QStringList t;
        for (const TSendRecord& r : engine.QueueSnapshot())
            t << r.aTitle;
        return t;
    }
    TS_MailEngine engine;
    std::array<QStringList, TS_MailEngine::kLists> lists;
    QStringList log;
};

TEST_F(MailEngineTest, OffTakesNothing) {
    engine.StartWith(0, lists);
    // A rule that takes all events is in place, so it is mode 0 and not a missing rule that keeps
    // the queue empty.
    Rule(kSV, 0, 1, 1);
    EXPECT_FALSE(engine.mUse(kSV));
    EXPECT_FALSE(engine._add(1, QStringLiteral("t"), {}));
    engine.AddEvMail(kSV, 1, 1, QStringLiteral("t"), QStringLiteral("b"));
    engine.addEndSchift();
    engine.Tick();
    EXPECT_EQ(engine.Queued(), 0);
    EXPECT_TRUE(engine.MonitorLines().isEmpty());
    EXPECT_EQ(engine.GetStatus(), QStringLiteral("wyłączony"));
}

TEST_F(MailEngineTest, StatusTexts) {
    engine.StartWith(1, lists);
    EXPECT_EQ(engine.GetStatus(),
              QStringLiteral("w trybie symulacji, <a href=\"M\">podgląd monitora<a/> "));
    // The same engine is started twice, in mode 1 for simulation and then in mode 2 for sending,
    // with a Reset between the two.
    engine.Reset();
    engine.StartWith(2, lists);
    EXPECT_EQ(engine.GetStatus(), QStringLiteral("ZAŁĄCZONY, , <a href=\"TML\">testowy mail<a/> "));
    // The start sets this flag machine by machine: the fixture's machine has it, its neighbour
    // does not.
    EXPECT_TRUE(stacja.SFlag[kSV].Email_Enable);
    EXPECT_FALSE(stacja.SFlag[kSV + 1].Email_Enable);
}

TEST_F(MailEngineTest, QueueSendsNewestFirstAndRefusesAMailWhenFull) {
    engine.StartWith(1, lists);
    // Twelve mails meet ten slots: m1 to m10 are accepted, m11 and m12 return false and leave one
    // log line each.
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(engine._add(1, QStringLiteral("m%1").arg(i), {QStringLiteral("b")}), i <= 10)
            << i;
    EXPECT_EQ(engine.Queued(), TS_MailEngine::kSlots);
    QStringList want;
    for (int i = 1; i <= 10; ++i)
        want << QStringLiteral("m%1").arg(i);
    // The refused mails push nothing out: the ten accepted ones are still there in the order they
    // were added.
    EXPECT_EQ(Titles(), want);
    const QStringList full = log.filter(QStringLiteral("kolejka maili pełna"));
    ASSERT_EQ(full.size(), 2);
    EXPECT_TRUE(full[0].endsWith(QStringLiteral("m11")));
    EXPECT_TRUE(full[1].endsWith(QStringLiteral("m12")));
    EXPECT_FALSE(engine._add(5, QStringLiteral("bad list"), {}));
    EXPECT_FALSE(engine._add(0, QStringLiteral("bad list"), {}));
    EXPECT_EQ(engine.Queued(), TS_MailEngine::kSlots);

    engine.Tick();
    engine.Tick();
    // The monitor also shows headings, addresses and bodies. The anchored pattern keeps lines that
    // are just a test title, and their order is the order of sending: m10, then m9, which leaves
    // eight queued.
    const QStringList titles = engine.MonitorLines().filter(QRegularExpression("^m\\d+$"));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("m10"), QStringLiteral("m9")}));
    EXPECT_EQ(engine.Queued(), 8);
}

// With eight mails queued an event that four rules take queues two more; the other two are
// refused.
TEST_F(MailEngineTest, AnEventOfFourRulesOnEightQueuedMailsQueuesTwo) {
    engine.StartWith(1, lists);
    // Eight mails leave two of the ten slots free.
    for (int i = 1; i <= 8; ++i)
        ASSERT_TRUE(engine._add(1, QStringLiteral("m%1").arg(i), {}));
    // The slots 0 to 3 get the lists 1, 2, 1, 2. Rules are served in slot order, so slots 0 and 1
    // take the last two places and slots 2 and 3 are refused, each with its own log line.
    for (int slot = 0; slot < 4; ++slot)
        Rule(kSV, slot, 1, slot % 2 + 1);
    engine.AddEvMail(kSV, 1, 1, QStringLiteral("ev"), QStringLiteral("B"));
    EXPECT_EQ(engine.Queued(), TS_MailEngine::kSlots);
    const std::vector<TSendRecord> q = engine.QueueSnapshot();
    EXPECT_EQ(q[7].aTitle, QStringLiteral("m8"));
    EXPECT_EQ(q[8].aTitle, QStringLiteral("ev"));
    EXPECT_EQ(q[8].list, 1);
    EXPECT_EQ(q[9].aTitle, QStringLiteral("ev"));
    EXPECT_EQ(q[9].list, 2);
    EXPECT_EQ(log.filter(QStringLiteral("kolejka maili pełna, mail odrzucony: ev")).size(), 2);
}

TEST_F(MailEngineTest, UseTurnsOffAtNineQueuedAndWithTheSwitches) {
    engine.StartWith(1, lists);
    Rule(kSV, 0, 1, 1);
    EXPECT_TRUE(engine.mUse(kSV));
    EXPECT_TRUE(engine.UseEvMail(kSV, 1, 1));
    // A rule with action 1 takes events but asks for no summary. Action 4 is what turns on the
    // shift summary and action 5 the order summary.
    EXPECT_FALSE(engine.UseRZMail(kSV));
    Rule(kSV, 1, 4, 1);
    Rule(kSV, 2, 5, 2);
    EXPECT_TRUE(engine.UseRZMail(kSV));
    EXPECT_TRUE(engine.UseRTaskMail(kSV));
    // Nine queued mails switch mUse off although the queue has a tenth slot. One Tick brings the
    // count to eight and mUse is true again.
    for (int i = 0; i < 9; ++i)
        engine._add(1, QStringLiteral("x"), {});
    EXPECT_FALSE(engine.mUse(kSV));
    engine.Tick();
    EXPECT_TRUE(engine.mUse(kSV));
    // The local switch and the one in cfg_sv are tried one at a time, the first restored before
    // the second is cleared, which shows that either alone is enough to turn mails off.
    stacja.LocalSV_CFG[kSV].use_mail = false;
    EXPECT_FALSE(engine.mUse(kSV));
    stacja.LocalSV_CFG[kSV].use_mail = true;
    cfg_sv[kSV].mail_use = false;
    EXPECT_FALSE(engine.mUse(kSV));
}

// Runs one rule against one event per row. Action 1 takes everything, 2 and 3 go by modeg, 4 and 5
// belong to the summaries and never mail an event, and 6 to 10 each want one mode, 25 above the
// action: action 7 takes mode 32.
TEST_F(MailEngineTest, EventMailsByRule) {
    struct Case {
        const char* name;
        int action;
        int mode;
        int modeg;
        bool mailed;
    } cases[] = {
        {"no action", 0, 1, 1, false},
        {"all", 1, 3, 22, true},
        {"production group 6", 2, 1, 6, true},
        {"production group 2", 2, 1, 2, false},
        {"repair group 9", 3, 1, 9, true},
        {"repair group 1", 3, 1, 1, false},
        {"shift summary only", 4, 1, 1, false},
        {"order summary only", 5, 1, 1, false},
        {"andon 1", 6, 31, 5, true},
        {"andon 1 on andon 2", 6, 32, 5, false},
        {"technical andon", 7, 32, 5, true},
        {"logistic andon", 8, 33, 5, true},
        {"andon U1", 9, 34, 5, true},
        {"andon U2", 10, 35, 5, true},
        {"andon U2 on U1", 10, 34, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset and StartWith give each row an empty queue; without them the mail of an earlier
        // row would be counted again.
        engine.Reset();
        engine.StartWith(1, lists);
        // Rule fills slot 0 alone, so the other slots are emptied here too.
        cfg_sv[kSV].mail = {};
        Rule(kSV, 0, c.action, 2);
        engine.AddEvMail(kSV, c.mode, c.modeg, QStringLiteral("T"), QStringLiteral("B"));
        ASSERT_EQ(engine.Queued(), c.mailed ? 1 : 0);
        if (c.mailed) {
            EXPECT_EQ(engine.QueueSnapshot()[0].list, 2);
            EXPECT_EQ(engine.QueueSnapshot()[0].aBody, QStringList{QStringLiteral("B")});
        }
    }
    // One mail per matching rule, even to the same list.
    engine.Reset();
    engine.StartWith(1, lists);
    Rule(kSV, 0, 1, 1);
    Rule(kSV, 1, 6, 1);
    Rule(kSV, 2, 7, 1);
    Rule(kSV, 3, 6, 9); // a list the constructor never makes: refused
    // Mode 31 fits slot 0 (all events) and slot 1 (action 6), which gives two mails to list 1.
    // Slot 2 wants mode 32, and slot 3 fits but names list 9, so it ends as a log line.
    engine.AddEvMail(kSV, 31, 5, QStringLiteral("T"), QStringLiteral("B"));
    EXPECT_EQ(engine.Queued(), 2);
    EXPECT_EQ(log.filter(QStringLiteral("lista nr 9")).size(), 1);
}

TEST_F(MailEngineTest, SimulationOnlyShowsAndLogs) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // The stub writes what it receives into this folder, so a folder that stays empty shows that
    // no sender ran.
    qputenv("VINTU_MAIL_STUB_OUT", out.path().toUtf8());
    THBX_MailSender bridge;
    // The process id in the block name keeps test processes that run side by side apart.
    bridge.SetNoIniConfig(QStringLiteral("vintu_test_me_sim_%1").arg(::getpid()));
    bridge.mail_exe = QStringLiteral(VINTU_MAIL_STUB);
    // A working bridge is connected on purpose: the simulation has to leave it alone even though
    // it could send.
    engine.Sender = &bridge;
    engine.StartWith(1, lists);
    engine._add(1, QStringLiteral("Prasa awaria"), {QStringLiteral("body")});
    engine._add(3, QStringLiteral("to nobody"), {QStringLiteral("body")});
    engine.Tick();
    engine.Tick();
    const QStringList mon = engine.MonitorLines();
    // The mail to list 3 was added last and is shown first. Its seven lines end with the note on
    // the empty address list, and the eighth line already opens the mail to list 1.
    EXPECT_EQ(mon.mid(0, 8),
              (QStringList{"Mail do listy nr:3", "Tytuł:", "to nobody", "Treść:", "body",
                           "======================================================",
                           "!! Pusta lista adresów", "Mail do listy nr:1"}));
    EXPECT_TRUE(mon.contains(QStringLiteral("a@plant.test")));
    EXPECT_EQ(bridge.RunningSenders(), 0);
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(log.filter(QStringLiteral("mail (symulacja) do listy nr:1")).size(), 1);
    qunsetenv("VINTU_MAIL_STUB_OUT");
}

// Runs the event loop until the stub sender has written n mails; their texts by block name.
QStringList WaitForMails(const QString& folder, int n) {
    // On a timeout the function returns what it has found so far, so callers must check the number
    // of texts before they index them.
    const QDeadlineTimer guard(60000);
    QStringList files;
    while (!guard.hasExpired()) {
        files = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
        if (files.size() >= n)
            break;
        // Waits at most 50 ms for an event, then lists the folder again, since a new file there
        // does not wake the event loop by itself.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    QStringList texts;
    for (const QString& f : files) {
        QFile file(folder + QLatin1Char('/') + f);
        if (file.open(QIODevice::ReadOnly))
            texts << QString::fromUtf8(file.readAll());
    }
    return texts;
}

// Fixture for the whole way of a mail: the engine runs in sending mode, Tick hands a queued mail
// to a real bridge, and the bridge starts the stub, whose files WaitForMails reads back. The
// account, the block name and the program are set before the engine starts.
class MailSendTest : public MailEngineTest {
protected:
    void SetUp() override {
        MailEngineTest::SetUp();
        ASSERT_TRUE(out.isValid());
        qputenv("VINTU_MAIL_STUB_OUT", out.path().toUtf8());
        block = QStringLiteral("vintu_test_me_%1").arg(::getpid());
        bridge.SetNoIniConfig(block);
        bridge.accounts[0].ServerName = QStringLiteral("smtp.plant.test");
        bridge.accounts[0].FromAdress = QStringLiteral("station@plant.test");
        bridge.mail_exe = QStringLiteral(VINTU_MAIL_STUB);
        // The engine gets the address of the bridge and the fixture owns it, so no Tick may follow
        // once the fixture is gone.
        engine.Sender = &bridge;
        engine.StartWith(2, lists);
    }
    void TearDown() override {
        bridge.Close();
        qunsetenv("VINTU_MAIL_STUB_OUT");
        MailEngineTest::TearDown();
    }
    QTemporaryDir out;
    QString block;
    THBX_MailSender bridge;
};

TEST_F(MailSendTest, EventMailReachesTheSenderWithItsBlockAndArguments) {
    Rule(kSV, 0, 1, 1);
    const QString body = QStringLiteral("2026-03-07 09:00:00  Prasa\n\rAwaria\n\rUSR: Nowak Jan");
    engine.AddEvMail(kSV, 1, 2, QStringLiteral("Prasa Awaria"), body);
    // Must be read before the Tick, which hands the mail over under this name; the stub's ARGS
    // line has to show the same one.
    const QString name = bridge.NextBlockName();
    engine.Tick();
    const QStringList mails = WaitForMails(out.path(), 1);
    ASSERT_EQ(mails.size(), 1);
    // Both addresses of list 1 go into one mail, joined by CR LF, while the body arrives with its
    // line breaks exactly as they were given.
    EXPECT_EQ(mails[0], "ARGS:ZQM|" + name +
                            "\nSUBJECT:Prasa Awaria\nTO:a@plant.test\r\n"
                            "b@plant.test\nFROM:station@plant.test\nBODY:" +
                            body);
}

TEST_F(MailSendTest, EndOfShiftSummaryGoesToEachContributingListOnce) {
    Machine(8, QStringLiteral("Tokarka"));
    Machine(9, QStringLiteral("Frezarka"));
    Rule(kSV, 0, 4, 1);
    Rule(8, 0, 4, 2);
    Rule(8, 1, 4, 2); // a second rule to the same list adds its section to the same mail
    Rule(9, 0, 1, 1); // no summary rule: not in any summary
    // Range 0 collects the lines of the shift and range 1 those of the order.
    engine.AddEvList(0, kSV, QStringLiteral("line of 7"));
    engine.AddEvList(0, 8, QStringLiteral("line of 8"));
    engine.AddEvList(0, 9, QStringLiteral("line of 9"));
    engine.addEndSchift();
    // Three machines give two mails, ordered by list: list 1 holds the section of kSV, list 2 the
    // section of machine 8.
    const auto q = engine.QueueSnapshot();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].list, 1);
    EXPECT_EQ(q[1].list, 2);
    for (const auto& r : q)
        EXPECT_EQ(r.aTitle, QStringLiteral("Podsumowanie zmiany roboczej "));
    EXPECT_EQ(q[0].aBody.first(), QStringLiteral("2026-03-07 09:00:00"));
    EXPECT_TRUE(q[0].aBody.contains(cfg_sv[kSV].nazwa));
    EXPECT_TRUE(q[0].aBody.contains(QStringLiteral("line of 7")));
    EXPECT_FALSE(q[0].aBody.contains(QStringLiteral("Tokarka")));
    // Counts list elements equal to the name, so two means one section for each of the machine's
    // two rules.
    EXPECT_EQ(q[1].aBody.count(QStringLiteral("Tokarka")), 2);
    EXPECT_FALSE(q[1].aBody.contains(cfg_sv[kSV].nazwa));
    // Machine 9 has lines but no summary rule, and its lines are cleared as well.
    for (int m : {kSV, 8, 9})
        EXPECT_TRUE(engine.EvLines(0, m).isEmpty());

    engine.Tick();
    engine.Tick();
    const QStringList mails = WaitForMails(out.path(), 2);
    ASSERT_EQ(mails.size(), 2);
    EXPECT_TRUE(mails[0].contains("\nTO:c@plant.test\n")); // newest first: list 2
    EXPECT_TRUE(mails[0].contains("Tokarka"));
    EXPECT_TRUE(mails[1].contains("\nTO:a@plant.test\r\nb@plant.test\n"));
    EXPECT_TRUE(mails[1].contains("line of 7"));
}

TEST_F(MailSendTest, EndOfShiftWithoutSummaryRulesStillClearsTheLines) {
    // An action 1 rule asks for no summary, so no mail is made. The collected lines must go all
    // the same, or they would turn up in the next shift's summary.
    Rule(kSV, 0, 1, 1);
    engine.AddEvList(0, kSV, QStringLiteral("line"));
    engine.addEndSchift();
    EXPECT_EQ(engine.Queued(), 0);
    EXPECT_TRUE(engine.EvLines(0, kSV).isEmpty());
}

TEST_F(MailSendTest, EndOfOrderSummary) {
    // Times are counted in days, so the order began 0.1 day, or 2 h 24 min, before the test
    // clock's time.
    Order(kSV, 55, QStringLiteral("ZL/1"), clock.Now() - 0.1);
    Rule(kSV, 0, 5, 2);
    engine.AddEvList(1, kSV, QStringLiteral("order line"));
    // A shift line is added as well, to show that the end of an order sends and clears range 1 and
    // leaves range 0 for the end of the shift.
    engine.AddEvList(0, kSV, QStringLiteral("shift line"));
    engine.addEndTask(kSV);
    const auto q = engine.QueueSnapshot();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].list, 2);
    EXPECT_EQ(q[0].aTitle, QStringLiteral("Koniec zlecenia ZL/1"));
    EXPECT_TRUE(q[0].aBody.contains(QStringLiteral("zlecenie: ZL/1")));
    EXPECT_EQ(q[0].aBody.last(), QStringLiteral("order line"));
    EXPECT_TRUE(engine.EvLines(1, kSV).isEmpty());
    EXPECT_EQ(engine.EvLines(0, kSV), QStringList{QStringLiteral("shift line")});
}

TEST_F(MailSendTest, TestMailAsksAndFiresPastTheQueue) {
    // The answer has to be in place beforehand because TestMail asks its question while it runs.
    dialog->answer = true;
    engine.TestMail();
    ASSERT_EQ(dialog->shown.size(), 1);
    // List 1 has two addresses, but the question and the mail name just the first.
    EXPECT_TRUE(dialog->shown[0].contains("[ a@plant.test ]"));
    // The mail starts without a Tick and never takes a queue slot.
    EXPECT_EQ(engine.Queued(), 0);
    const QStringList mails = WaitForMails(out.path(), 1);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails[0].contains("\nSUBJECT:Vintu OEE MES mail test\nTO:a@plant.test\n"));
}

// ---------------------------------------------------------------------------------------------
// The real sender against the SMTP server of the mail tests: how a mail ends is learnt from the
// sender the bridge started for it, and a mail that fails leaves one line in log_stacji.txt with
// its list and the reason, never the password. It is not sent again.

const QString kSmtpUser = QStringLiteral("stacja");
// Holds a letter outside ASCII, so the login is tried with a password of more bytes than
// characters.
const QString kSmtpPassword = QString::fromUtf8("hasło stacji 4711");

struct FailedMailCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    TSmtpTls tls;             // what the server speaks
    uint8_t security;         // the account's connection security
    bool serverDown;          // nobody listens on the account's port
    bool serverKnowsPassword; // else it refuses the login
    const char* reason;       // in the log line; empty: the mail goes out and nothing is logged
};

// The bridge's real sender program on the loopback server at port, with the tests' account.
void UseSender(THBX_MailSender& bridge, const QString& block, quint16 port, int security) {
    bridge.SetNoIniConfig(block + QStringLiteral("_%1").arg(::getpid()));
    bridge.mail_exe = QStringLiteral(VINTU_MAILSEND);
    TMailAccount& a = bridge.accounts[0];
    a.ServerName = QStringLiteral("127.0.0.1");
    a.ServerPort = port;
    a.ServerUser = kSmtpUser;
    a.ServerPassword = kSmtpPassword;
    // The cases use 1 for a connection that works without TLS and 3 for one that insists on
    // STARTTLS.
    a.SMTPAuthenticationType = uint8_t(security);
    a.FromAdress = QStringLiteral("station@plant.test");
}

// Fixture for the real sender program. It does not start the engine, because the account needs the
// port of a server that the test itself opens first.
class MailFailureTest : public MailEngineTest,
                        public ::testing::WithParamInterface<FailedMailCase> {
protected:
    void SetUp() override {
        MailEngineTest::SetUp();
        engine.OnLog = nullptr; // the station's own log
        slog.Load();            // the fresh program folder's: empty
        // The server's certificate is of the tests' own authority, which this sender never
        // trusts.
        qunsetenv("VINTU_MAIL_CA_FILE");
    }
    void TearDown() override {
        bridge.Close();
        MailEngineTest::TearDown();
    }
    // Reads the file itself, so the test can compare what was written with what slog holds in
    // memory. A file that cannot be opened counts as no lines, and the empty piece after the last
    // CR LF is dropped.
    QStringList LogFileLines() const {
        QFile f(slog.FileName());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    THBX_MailSender bridge;
};

TEST_P(MailFailureTest, AFailedMailWritesOneLineInTheStationLog) {
    const FailedMailCase& c = GetParam();
    // For a refused login it is the server that gets another password; the account stays the same
    // in all cases.
    FakeSmtpServer server(kSmtpUser,
                          c.serverKnowsPassword ? kSmtpPassword : QStringLiteral("inne hasło"),
                          QStringLiteral("PLAIN LOGIN"), c.tls);
    ASSERT_TRUE(server.Listen());
    quint16 port = server.Port();
    if (c.serverDown) {
        // Listening on port 0 yields a free port, and closing it at once leaves a port where a
        // connection is refused. The fake server keeps running on its own port and must see no
        // mail.
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
        port = gone.serverPort();
        gone.close();
    }
    UseSender(bridge, QStringLiteral("vintu_test_me_fail"), port, c.security);
    engine.Sender = &bridge;
    engine.StartWith(2, lists);
    Rule(kSV, 0, 1, 2);
    engine.AddEvMail(kSV, 1, 2, QStringLiteral("Prasa Awaria"),
                     QStringLiteral("2026-03-07 09:00:00  Prasa\n\rAwaria\n\rUSR: Nowak Jan"));
    engine.Tick();
    const QDeadlineTimer guard(60000); // a hung sender, not a speed check
    // The event loop has to run here so that the end of the sender process is noticed and its
    // outcome logged.
    while (bridge.RunningSenders() > 0 && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(bridge.RunningSenders(), 0);

    const QStringList lines = LogFileLines();
    // The row with an empty reason expects delivery and a silent log, so it ends here, before the
    // checks on the failure line.
    if (!*c.reason) {
        EXPECT_EQ(server.Mails().size(), 1u);
        EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
        return;
    }
    EXPECT_TRUE(server.Mails().empty());
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    const QString& line = lines[0];
    EXPECT_TRUE(line.contains(QStringLiteral(" > mail do listy nr:2 niewysłany, ")))
        << line.toStdString();
    // Compares a fragment without regard to case, so a row need not fix the sender's full wording.
    EXPECT_TRUE(line.contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral(": Prasa Awaria"))) << line.toStdString();
    EXPECT_FALSE(line.contains(kSmtpPassword));
    // The lines in memory and those in the file must agree.
    EXPECT_EQ(slog.Lines(), lines);
    // Sent once: no second attempt reaches the server, and the queue holds nothing more.
    engine.Tick();
    EXPECT_EQ(bridge.RunningSenders(), 0);
    EXPECT_EQ(engine.Queued(), 0);
}

// A mail whose sender still runs when the station stops: the stop waits for it, and its
// failure is logged as any other.
class MailAtStopTest : public MailEngineTest {
protected:
    void SetUp() override {
        MailEngineTest::SetUp();
        engine.OnLog = nullptr;
        slog.Load();
    }
    void TearDown() override {
        bridge.Close();
        // A std::thread destroyed while still joinable ends the program, so the join sits here,
        // where it also runs after a failed assertion.
        if (server.joinable())
            server.join();
        MailEngineTest::TearDown();
    }
    THBX_MailSender bridge;
    std::thread server;
};

TEST_F(MailAtStopTest, AMailThatFailsDuringTheStopIsLogged) {
    // A server that takes the connection, says nothing and drops it a moment later.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const quint16 port = listener.serverPort();
    // The thread works on the bare descriptor with system calls, so it needs no event loop and
    // does not touch the QTcpServer object, which belongs to the test's thread.
    const qintptr fd = listener.socketDescriptor();
    server = std::thread([fd] {
        pollfd in{int(fd), POLLIN, 0};
        // Gives up after 20 seconds, so the join in TearDown ends even if no sender ever connects.
        if (::poll(&in, 1, 20000) != 1)
            return;
        const int c = ::accept(int(fd), nullptr, nullptr);
        // The 300 ms of silence keep the sender waiting while the test goes on to Stop; the close
        // then makes it fail.
        if (c >= 0) {
            ::usleep(300 * 1000);
            ::close(c);
        }
    });
    UseSender(bridge, QStringLiteral("vintu_test_me_stop"), port, 1);
    engine.Sender = &bridge;
    engine.StartWith(2, lists);
    Rule(kSV, 0, 1, 2);
    engine.AddEvMail(kSV, 1, 2, QStringLiteral("Prasa Awaria"), QStringLiteral("Awaria"));
    engine.Tick();
    // The sender must still be running at this point, or the stop would have nothing to wait for.
    ASSERT_EQ(bridge.RunningSenders(), 1);
    // No event loop is run after this call, so the sender's end and its log line must both be
    // dealt with before Stop returns.
    engine.Stop();
    EXPECT_EQ(bridge.RunningSenders(), 0);
    const QStringList lines = slog.Lines();
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" > mail do listy nr:2 niewysłany, ")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(": Prasa Awaria"))) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains(kSmtpPassword));
    // Its sender read the mail and met the server's drop; the block was not taken from under it.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("receiving data"))) << lines[0].toStdString();
}

// Each failure changes little against the row that sends: a closed port, a wrong password, or
// security 3. With a STARTTLS server the last fails on the certificate, with a plain server
// because no TLS is offered.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailFailureTest,
    ::testing::Values(
        FailedMailCase{"Sent", TSmtpTls::None, 1, false, true, ""},
        FailedMailCase{"ServerDown", TSmtpTls::None, 1, true, true, "connect"},
        FailedMailCase{"LoginDenied", TSmtpTls::None, 1, false, false, "Login denied"},
        FailedMailCase{"CertificateRefused", TSmtpTls::StartTls, 3, false, true, "certificate"},
        FailedMailCase{"NoStartTls", TSmtpTls::None, 3, false, true, "SSL"}),
    [](const ::testing::TestParamInfo<FailedMailCase>& tc) { return std::string(tc.param.name); });

} // namespace
