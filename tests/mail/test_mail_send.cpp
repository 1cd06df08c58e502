// The sender program end to end against the SMTP server of the tests on loopback: the message
// as received (headers, UTF-8 subject and body, an attachment), the login kinds, the failure
// paths with their report lines, refused blocks and command lines; and the bridge starting the
// sender for its mails, each with a block of its own that is gone afterwards.

#include "fake_smtp.h"
#include "mail_test_env.h"
#include "platform/shared_memory.h"
#include "thbx_mailreport.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_MAIL_Class.h"
#include "uHBX_MAIL_Sender.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using mailtest::RunUntil;
using mailtest::UniqueName;

namespace {

const QString kUser = QStringLiteral("stacja");
// The blank and the letter outside ASCII make the login sensitive to the encoding: it succeeds
// when the sender passes on the same bytes that the server expects.
const QString kPassword = QString::fromUtf8("tajne hasło");

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// exitCode stays -1 for a sender that crashed or had to be killed, so it cannot be mistaken for
// one of the sender's own codes.
struct TRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The sender trusts the authority of the tests only when told to.
TRun RunSender(const QStringList& args, bool trustTestCa = false) {
    mailtest::App();
    QProcess p;
    p.setProgram(QStringLiteral(VINTU_MAILSEND));
    p.setArguments(args);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A variable inherited from the shell would make the sender trust another authority and change
    // what the TLS tests show, so it is removed before the choice is made here.
    env.remove(QStringLiteral("VINTU_MAIL_CA_FILE"));
    if (trustTestCa)
        env.insert(QStringLiteral("VINTU_MAIL_CA_FILE"),
                   QStringLiteral(VINTU_MAIL_TEST_DATA "/test_ca.pem"));
    p.setProcessEnvironment(env);
    p.start();
    TRun r;
    // The wait has to run the event loop. The SMTP server lives in this same thread, and a
    // blocking waitForFinished would keep it from answering the very process that is being waited
    // for.
    const bool ended = RunUntil([&p] { return p.state() == QProcess::NotRunning; });
    EXPECT_TRUE(ended) << "the sender did not end";
    if (!ended) {
        // The process must be gone before p is destroyed, hence the wait after the kill.
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Runs the real sender program against a server in this process. Mail() gives a mail that goes
// through, a test changes what it is about, and Send() hands it over in a block. The result is
// then read from three sides: the sender's exit code and output, the sessions of the server, and
// the report in dir.
class MailSend : public ::testing::Test {
protected:
    void SetUp() override {
        mailtest::App();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.Listen());
        // The file name holds a blank, so it also has to survive the block and the header of the
        // attachment.
        attachment = dir.filePath(QStringLiteral("raport zmiany.bin"));
        QFile f(attachment);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(attachmentBytes);
    }

    // Needs the server to be listening already, since the port is chosen by the system and read
    // here. The work folder is dir, which is where Report() looks.
    THBX_MailBlockData Mail() const {
        THBX_MailBlockData m;
        m.work_path = dir.path() + QLatin1Char('/');
        m.ServerName = QStringLiteral("127.0.0.1");
        m.ServerPort = server.Port();
        m.ServerUser = kUser;
        m.ServerPassword = kPassword;
        m.SMTPAuthenticationType = 1;
        m.FromAdress = QStringLiteral("stacja@zaklad.test");
        m.subiect = U("Awaria: łożysko wrzeciona — zmiana 2");
        m.aAdress = QStringLiteral("kierownik@zaklad.test\r\nur@zaklad.test");
        m.aBody = U("Maszyna: Prasa 1\r\nStatus: Awaria\r\nZażółć gęślą jaźń");
        m.aAtth = attachment;
        return m;
    }

    // Puts the mail into a block of this test and runs the sender on it.
    TRun Send(const THBX_MailBlockData& m, bool trustTestCa = false) {
        // The counter gives each mail of a test its own block name. The block is a member and
        // stays open after the sender has ended, so a test can look at what was left in it.
        block.MailMapFileName = UniqueName(QStringLiteral("send%1").arg(++count));
        block.CreateMap();
        block.Write(m);
        return RunSender({QStringLiteral("ZQM"), block.MailMapFileName}, trustTestCa);
    }

    // A missing report counts as a failed check but does not end the test; the caller then gets
    // whatever Load left in r.
    THBX_MailReport Report() const {
        THBX_MailReport r;
        QString why;
        EXPECT_TRUE(
            THBX_MailReport::Load(dir.filePath(QStringLiteral("zqmail_report.txt")), r, &why))
            << why.toStdString();
        return r;
    }

    // The application comes first: the servers' TLS set-up needs it.
    QCoreApplication& app = mailtest::App();
    QTemporaryDir dir;
    // Built from the two constants, so the server accepts exactly the login that Mail() carries.
    FakeSmtpServer server{kUser, kPassword};
    QString attachment;
    // Content that a careless transfer would damage: a zero byte, a byte of 0xFF and a line with a
    // single dot, which ends the message in SMTP if sent as it is. The length 11 is the eight
    // characters of the text and three bytes; without it the zero would end the array.
    const QByteArray attachmentBytes = QByteArray("zmiana 2\x00\x01\xFF", 11) + "\r\n.\r\nkoniec";
    THBX_Mail_map block;
    int count = 0;
};

} // namespace

// Follows one mail through all its stations: the wiped block, the envelope and login the server
// saw, the parts of the message, and the report.
TEST_F(MailSend, TheServerReceivesTheMailAsWritten) {
    const TRun run = Send(Mail());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(kMailBlockReadLine));
    // The sender leaves no password in the block once it has read it.
    THBX_MailBlockData left;
    // Possible because this process still holds the block; Read must also find it valid after the
    // sender cleared the password.
    ASSERT_TRUE(block.Read(left));
    EXPECT_EQ(left.ServerPassword, QString());

    const std::vector<TSmtpSession> mails = server.Mails();
    // Fatal, since the next line takes the first element.
    ASSERT_EQ(mails.size(), 1u);
    const TSmtpSession& s = mails[0];
    EXPECT_TRUE(s.authAccepted);
    EXPECT_EQ(s.user, kUser);
    EXPECT_EQ(s.mailFrom, QStringLiteral("stacja@zaklad.test"));
    EXPECT_EQ(s.rcpts, (QStringList{QStringLiteral("kierownik@zaklad.test"),
                                    QStringLiteral("ur@zaklad.test")}));

    const TMailMessage msg = TMailMessage::Parse(s.data);
    EXPECT_TRUE(msg.Header("From").contains("stacja@zaklad.test"));
    // The block separates the recipients by line breaks, the header by a comma and a blank. The
    // envelope above has them one by one.
    EXPECT_EQ(msg.Header("To"), "kierownik@zaklad.test, ur@zaklad.test");
    EXPECT_EQ(msg.Subject(), U("Awaria: łożysko wrzeciona — zmiana 2"));
    EXPECT_FALSE(msg.Header("Date").isEmpty());
    EXPECT_FALSE(msg.Header("Message-ID").isEmpty());
    // The text comes first and the attachment second; the checks below rely on that order.
    ASSERT_EQ(msg.parts.size(), 2u);
    EXPECT_TRUE(msg.parts[0].Header("Content-Type").contains("text/plain"));
    EXPECT_TRUE(msg.parts[0].Header("Content-Type").toLower().contains("charset=utf-8"));
    EXPECT_EQ(QString::fromUtf8(msg.parts[0].body),
              U("Maszyna: Prasa 1\r\nStatus: Awaria\r\nZażółć gęślą jaźń"));
    EXPECT_TRUE(msg.parts[1].Header("Content-Disposition").contains("raport zmiany.bin"));
    EXPECT_EQ(msg.parts[1].body, attachmentBytes);

    const THBX_MailReport r = Report();
    EXPECT_TRUE(r.sent);
    EXPECT_EQ(r.error, QString());
    // The reply kept for a successful mail is the server's own, and 250 is the SMTP code for an
    // accepted command.
    EXPECT_TRUE(r.reply.startsWith(QLatin1String("250"))) << r.reply.toStdString();
    EXPECT_EQ(r.server, QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    EXPECT_EQ(r.security, QStringLiteral("none"));
    EXPECT_EQ(r.to, QStringLiteral("kierownik@zaklad.test, ur@zaklad.test"));
    EXPECT_EQ(r.subject, U("Awaria: łożysko wrzeciona — zmiana 2"));
    EXPECT_EQ(r.attachments, 1);
    EXPECT_EQ(r.block, block.MailMapFileName);
    QFile f(dir.filePath(QStringLiteral("zqmail_report.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The search is for the UTF-8 bytes, the form in which the password would stand in the file.
    EXPECT_FALSE(f.readAll().contains(kPassword.toUtf8())); // never in the report
}

// Every line of the text part ends in CR LF once decoded, whatever the body's line breaks: the
// station's event mails separate their lines LF CR.
struct BodyCase {
    const char* name;
    const char* body;     // in the block
    const char* received; // the text part, decoded
};

class MailSendBody : public MailSend, public ::testing::WithParamInterface<BodyCase> {};

// Sends the mail without the attachment, so the message has a single part and the text is that
// part's body.
TEST_P(MailSendBody, EveryLineOfTheTextEndsInCrLf) {
    const BodyCase& c = GetParam();
    THBX_MailBlockData m = Mail();
    m.aAtth.clear();
    m.aBody = QString::fromUtf8(c.body);
    const TRun run = Send(m);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(server.Mails().size(), 1u);
    const TMailMessage msg = TMailMessage::Parse(server.Mails()[0].data);
    ASSERT_EQ(msg.parts.size(), 1u);
    // Base64 carries the bytes unchanged, so the breaks found after decoding are those the sender
    // chose and not a product of the transfer.
    EXPECT_EQ(msg.parts[0].Header("Content-Transfer-Encoding").toLower(), "base64");
    const QByteArray text = msg.parts[0].body;
    EXPECT_EQ(QString::fromUtf8(text), QString::fromUtf8(c.received));
    // Checks the pairs one by one as well, so that a failure names the position. A CR at the very
    // end fails too, because mid() past the end gives an empty array.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            EXPECT_EQ(text.mid(i + 1, 1), "\n") << "a CR without LF at " << i;
        }
        if (text[i] == '\n') {
            EXPECT_EQ(i > 0 ? text.mid(i - 1, 1) : QByteArray(), "\r") << "a bare LF at " << i;
        }
    }
}

// LF CR has to count as one break. In the case with an empty line the text a LF CR LF CR b holds
// two such pairs, so one empty line stands between a and b. Read from the left as LF, CR LF and CR
// it would be three breaks and two empty lines. The cases with CR LF make sure that this rule does
// not tear apart the ordinary pairs.
INSTANTIATE_TEST_SUITE_P(
    Breaks, MailSendBody,
    ::testing::Values(
        BodyCase{"EventMail",
                 "2026-03-07 09:00:00  Prasa\n\rAwaria\n\rUSR: Nowak Jan\n\rComment:\n\rłożysko",
                 "2026-03-07 09:00:00  Prasa\r\nAwaria\r\nUSR: Nowak Jan\r\nComment:\r\nłożysko"},
        BodyCase{"EmptyLinesOfAnEventMail", "a\n\r\n\rb", "a\r\n\r\nb"},
        BodyCase{"CrLfStays", "Prasa 1\r\nAwaria\r\n\r\nkoniec", "Prasa 1\r\nAwaria\r\n\r\nkoniec"},
        BodyCase{"BareLf", "Prasa 1\nAwaria", "Prasa 1\r\nAwaria"},
        BodyCase{"LoneCr", "Zmiana statusu\rPRACA", "Zmiana statusu\r\nPRACA"},
        BodyCase{"SummaryWithAnEventLine",
                 "2026-03-07 14:00:00\r\nPrasa 1\r\n2026-03-07 10:00:00>> Awaria     OP:Nowak",
                 "2026-03-07 14:00:00\r\nPrasa 1\r\n2026-03-07 10:00:00>> Awaria     OP:Nowak"}),
    mailtest::CaseName());

TEST_F(MailSend, ALongSubjectArrivesWhole) {
    THBX_MailBlockData m = Mail();
    m.aAtth.clear();
    QString subject;
    while (subject.size() < 240)
        subject += U("Zażółć gęślą jaźń ");
    // The phrase has 18 characters, so the loop stops at 14 * 18 = 252 and the cut brings it to
    // the 250 a subject may have. That is far more than one encoded word of a header can hold, so
    // the text must be split over several and joined again without losing a letter at the seams.
    m.subiect = subject.left(250);
    const TRun run = Send(m);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(server.Mails().size(), 1u);
    const TMailMessage msg = TMailMessage::Parse(server.Mails()[0].data);
    EXPECT_EQ(msg.Subject(), subject.left(250));
    // Folded into lines a mail reader takes: no header line over 998 characters.
    for (const QByteArray& line : server.Mails()[0].data.split('\n'))
        EXPECT_LE(line.size(), 998);
}

// The folder is needed for the report alone. The mail still goes out and the exit code is 0; the
// sender merely says on its error output that no report was written.
TEST_F(MailSend, WithoutAWorkFolderTheMailGoesOutWithoutAReport) {
    THBX_MailBlockData m = Mail();
    m.work_path.clear();
    const TRun run = Send(m);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("names no work folder: no report written"));
    EXPECT_EQ(server.Mails().size(), 1u);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("zqmail_report.txt"))));
}

TEST_F(MailSend, AFolderEndingInABackslashTakesTheReport) {
    // Taken as part of a name, the backslash would put the report beside the folder under an odd
    // name, and Report() would not find it.
    THBX_MailBlockData m = Mail();
    m.work_path = dir.path() + QLatin1Char('\\');
    const TRun run = Send(m);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(Report().sent);
}

struct MechanismCase {
    const char* name;
    const char* offered;
};

class MailSendLogin : public MailSend, public ::testing::WithParamInterface<MechanismCase> {};

// Starts a second server that offers a single mechanism, because the one of the fixture offers
// both and would leave the choice to the sender. The mail must be pointed at its port, or it would
// go to the fixture's server.
TEST_P(MailSendLogin, LogsInWithTheOfferedMechanism) {
    FakeSmtpServer only(kUser, kPassword, QString::fromLatin1(GetParam().offered));
    ASSERT_TRUE(only.Listen());
    THBX_MailBlockData m = Mail();
    m.ServerPort = only.Port();
    m.aAtth.clear();
    const TRun run = Send(m);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::vector<TSmtpSession> mails = only.Mails();
    ASSERT_EQ(mails.size(), 1u);
    // What was offered is one word, so it can be compared directly with the mechanism that was
    // used.
    EXPECT_EQ(mails[0].authMechanism, QString::fromLatin1(GetParam().offered));
    EXPECT_EQ(mails[0].password, kPassword);
    EXPECT_TRUE(mails[0].authAccepted);
    EXPECT_EQ(TMailMessage::Parse(mails[0].data).parts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Mechanisms, MailSendLogin,
                         ::testing::Values(MechanismCase{"Plain", "PLAIN"},
                                           MechanismCase{"Login", "LOGIN"}),
                         mailtest::CaseName());

// Pairs a kind of server with the account's type and the word the report must then contain.
struct TlsCase {
    const char* name;
    TSmtpTls server;
    uint8_t type; // the account's connection security
    const char* security;
};

class MailSendTls : public MailSend, public ::testing::WithParamInterface<TlsCase> {};

TEST_P(MailSendTls, LoginAndMessageGoOverTls) {
    const TlsCase& c = GetParam();
    FakeSmtpServer tls(kUser, kPassword, QStringLiteral("PLAIN LOGIN"), c.server);
    ASSERT_TRUE(tls.Listen());
    THBX_MailBlockData m = Mail();
    m.ServerPort = tls.Port();
    m.SMTPAuthenticationType = c.type;
    // The sender is told to trust the authority of the tests here, without which the certificate
    // check would stop the mail.
    const TRun run = Send(m, true);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const std::vector<TSmtpSession> mails = tls.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_TRUE(mails[0].authAccepted);
    // The login and the message are checked separately, since a session that starts in plain text
    // could encrypt one and not the other.
    EXPECT_TRUE(mails[0].loginEncrypted);
    EXPECT_TRUE(mails[0].dataEncrypted);
    EXPECT_EQ(TMailMessage::Parse(mails[0].data).Subject(), m.subiect);
    EXPECT_EQ(Report().security, QLatin1String(c.security));
}

// Types 3 and 4 both begin in plain text and switch over with STARTTLS, and the report uses the
// same word for them. Type 2 speaks TLS from the first byte.
INSTANTIATE_TEST_SUITE_P(Kinds, MailSendTls,
                         ::testing::Values(TlsCase{"RequireTls", TSmtpTls::StartTls, 3, "STARTTLS"},
                                           TlsCase{"ExplicitTls", TSmtpTls::StartTls, 4,
                                                   "STARTTLS"},
                                           TlsCase{"ImplicitTls", TSmtpTls::Implicit, 2, "TLS"}),
                         mailtest::CaseName());

TEST_F(MailSend, AnUntrustedCertificateStopsTheMailBeforeTheLogin) {
    FakeSmtpServer tls(kUser, kPassword, QStringLiteral("PLAIN LOGIN"), TSmtpTls::StartTls);
    ASSERT_TRUE(tls.Listen());
    THBX_MailBlockData m = Mail();
    m.ServerPort = tls.Port();
    m.SMTPAuthenticationType = 3;
    // The same kind of server as in the TLS cases, but without the trust, so the certificate is
    // the one thing that can stop this mail.
    const TRun run = Send(m, false);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_FALSE(Report().sent);
    EXPECT_TRUE(Report().error.contains(QLatin1String("certificate"), Qt::CaseInsensitive))
        << Report().error.toStdString();
    // Fatal, because the first session is looked at next. It shows how far the sender came: it
    // asked for STARTTLS and then broke off, with no login attempt and so without giving away the
    // password.
    ASSERT_FALSE(tls.Sessions().empty());
    EXPECT_TRUE(tls.Sessions()[0].sawStartTls);
    EXPECT_EQ(tls.Sessions()[0].authMechanism, QString());
    EXPECT_TRUE(tls.Mails().empty());
}

// The server still offers both mechanisms here; it is the empty user that makes the sender skip
// the login.
TEST_F(MailSend, WithoutAUserThereIsNoLogin) {
    THBX_MailBlockData m = Mail();
    m.ServerUser.clear();
    m.ServerPassword.clear();
    const TRun run = Send(m);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(server.Mails().size(), 1u);
    EXPECT_EQ(server.Mails()[0].authMechanism, QString());
}

// change turns the good mail into the failing one; it is a plain function pointer, so the lambdas
// in the table cannot capture anything. The two flags tell a mail stopped before the connection
// from one that the server got to see.
struct FailureCase {
    const char* name;
    void (*change)(THBX_MailBlockData& m);
    const char* error;    // part of the report's error line
    const char* reply;    // start of the report's reply line; empty: none
    bool reachesServer;   // a session was opened
    bool passwordTravels; // the server saw a login attempt
};

class MailSendFailure : public MailSend, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MailSendFailure, TheReportSaysWhy) {
    const FailureCase& c = GetParam();
    THBX_MailBlockData m = Mail();
    c.change(m);
    // This case cannot be prepared in the table, because the port is known only at run time.
    // Listening on port 0 makes the system pick a free one, and closing it again leaves a port on
    // which a connection is refused.
    if (QString::fromLatin1(c.name) == QLatin1String("Unreachable")) {
        // A port nobody listens on any more.
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
        m.ServerPort = gone.serverPort();
        gone.close();
    }
    const TRun run = Send(m);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("not sent")) << run.err.toStdString();
    const THBX_MailReport r = Report();
    EXPECT_FALSE(r.sent);
    EXPECT_TRUE(r.error.contains(QLatin1String(c.error), Qt::CaseInsensitive))
        << r.error.toStdString();
    if (*c.reply) {
        EXPECT_TRUE(r.reply.startsWith(QLatin1String(c.reply))) << r.reply.toStdString();
    }
    // Whatever went wrong, no message may have reached the end of DATA.
    EXPECT_TRUE(server.Mails().empty());
    EXPECT_EQ(!server.Sessions().empty(), c.reachesServer);
    // A session notes its mechanism even when the login is refused, so this finds attempts and not
    // just successes. In the refused login case the password did travel; in the two cases without
    // TLS the sender connected but must have stopped before it.
    bool login = false;
    for (const TSmtpSession& s : server.Sessions())
        login = login || !s.authMechanism.isEmpty();
    EXPECT_EQ(login, c.passwordTravels);
}

// The cases from the unknown security down are settled from the block alone, so no session is
// opened. One bad recipient stops the whole mail, although the first address in that list is good.
// The unknown type must lead to an error and not fall back to an unencrypted connection.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailSendFailure,
    ::testing::Values(
        FailureCase{"RefusedLogin", [](THBX_MailBlockData& m) { m.ServerPassword = "wrong"; },
                    "Login denied", "535", true, true},
        FailureCase{"Unreachable", [](THBX_MailBlockData&) {}, "connect", "", false, false},
        // The server offers no STARTTLS: the login must not go out unencrypted.
        FailureCase{"RequireTlsWithoutTls",
                    [](THBX_MailBlockData& m) { m.SMTPAuthenticationType = 3; }, "SSL", "", true,
                    false},
        FailureCase{"ExplicitTlsWithoutTls",
                    [](THBX_MailBlockData& m) { m.SMTPAuthenticationType = 4; }, "SSL", "", true,
                    false},
        FailureCase{"UnknownSecurity", [](THBX_MailBlockData& m) { m.SMTPAuthenticationType = 9; },
                    "unknown connection security 9", "", false, false},
        FailureCase{"MissingAttachment",
                    [](THBX_MailBlockData& m) { m.aAtth = "/nonexistent/plik.pdf"; },
                    "attachment /nonexistent/plik.pdf cannot be read", "", false, false},
        FailureCase{"NoServer", [](THBX_MailBlockData& m) { m.ServerName.clear(); },
                    "no SMTP server", "", false, false},
        FailureCase{"ServerNameWithPath",
                    [](THBX_MailBlockData& m) { m.ServerName = "host/evil?x"; },
                    "is not a server name", "", false, false},
        FailureCase{"NoRecipients", [](THBX_MailBlockData& m) { m.aAdress.clear(); },
                    "no recipients", "", false, false},
        FailureCase{"BadRecipient",
                    [](THBX_MailBlockData& m) { m.aAdress = "a@x.test\r\nkto> tam"; },
                    "recipient \"kto> tam\" is not an address", "", false, false},
        FailureCase{"BadSender", [](THBX_MailBlockData& m) { m.FromAdress = "nobody"; },
                    "sender address", "", false, false}),
    mailtest::CaseName());

// These runs end before there is a mail to send. Their exit codes differ from the 1 of a mail that
// was not sent: 3 for a block that cannot be used, 2 for a wrong command line.
struct RefusalCase {
    const char* name;
    int exitCode;
    const char* error;
};

class MailSendRefusal : public MailSend, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(MailSendRefusal, AClearErrorAndNoReport) {
    const RefusalCase& c = GetParam();
    const QString name = UniqueName(QStringLiteral("ref_") + QLatin1String(c.name));
    // Declared outside the branches, so a block made or opened in one of them is still held while
    // the sender runs. In the case without a block nothing is created and the name leads nowhere.
    plat::TSharedMemoryBlock raw;
    QStringList args{QStringLiteral("ZQM"), name};
    const QString kind = QLatin1String(c.name);
    if (kind == QLatin1String("WrongSize")) {
        ASSERT_TRUE(raw.Create(name, 4096));
    } else if (kind == QLatin1String("LengthOverflow")) {
        block.MailMapFileName = name;
        block.CreateMap();
        // Starts from a valid mail, so the length written below is the one thing wrong with the
        // block. The value 200 is more than a user name may have.
        block.Write(Mail());
        ASSERT_TRUE(raw.Open(name));
        raw.WriteU8(hbx_mail::kServerUser, 200);
    } else if (kind == QLatin1String("BadCommand")) {
        args = {QStringLiteral("SEND"), name};
    }
    const TRun run = RunSender(args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.err.contains(c.error)) << run.err.toStdString();
    // The report's folder is named in the block, and a refused block is not used for that either,
    // even where its folder would have been readable.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("zqmail_report.txt"))));
    EXPECT_TRUE(server.Sessions().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MailSendRefusal,
    ::testing::Values(RefusalCase{"NoBlock", 3, "no mail block"},
                      RefusalCase{"WrongSize", 3, "4096 bytes, a mail block has 32876"},
                      RefusalCase{"LengthOverflow", 3, "ServerUser claims 200 characters"},
                      RefusalCase{"BadCommand", 2, "usage: ZQM <block name>"}),
    mailtest::CaseName());

// ---------------------------------------------------------------------------------------------
// The bridge starting the sender

namespace {

// The facade of a program that shows what it is asked to show; here it keeps it.
class TKeptDialog : public THBX_Dialog {
public:
    void OK_Stop(const QString& html) override { stops << html; }
    void StringListView(const QString& caption, const QStringList& list) override {
        viewCaption = caption;
        viewed = list;
    }
    QStringList stops;
    QString viewCaption;
    QStringList viewed;
};

// Adds the starting side to the fixture: the bridge reads an account file, fills the blocks itself
// and starts the sender program. The dialog and the program's folder are shared by the whole
// process, so they are set before each test.
class MailBridge : public MailSend {
protected:
    void SetUp() override {
        // First, because it checks the temporary folder and starts the server whose port goes into
        // the settings.
        MailSend::SetUp();
        auto dialog = std::make_unique<TKeptDialog>();
        // The plain pointer is taken before the dialog is moved away. From then on HBX owns it,
        // and kept may be used until TearDown installs another one.
        kept = dialog.get();
        HBX.InstallDialog(std::move(dialog));
        HBX_SetProgramPlace(dir.path() + QLatin1Char('/'), QStringLiteral("test_mail"));
    }
    void TearDown() override {
        // The bridge is closed while the dialog of the test is still installed. After that a plain
        // one takes its place, so later tests do not meet this one.
        bridge.Close();
        HBX.InstallDialog(std::make_unique<THBX_Dialog>());
    }
    // Writes an account for the test server and has the bridge read it. program is the sender to
    // start, which lets a test name one that is missing or cannot run.
    void Configure(const QString& password,
                   const QString& program = QStringLiteral(VINTU_MAILSEND)) {
        QFile f(dir.filePath(QStringLiteral("serwer.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[mail]\r\nsender=" + QFile::encodeName(program) +
                "\r\n[mail1]\r\nServerName=127.0.0.1\r\nServerPort=" +
                QByteArray::number(server.Port()) + "\r\nServerUser=" + kUser.toUtf8() +
                "\r\nServerPassword=" + QQEncryptStr(password).toLatin1() +
                "\r\nSMTPAuthenticationType=1\r\nFromAdress=stacja@zaklad.test\r\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The file name and the scrambling flag must be set before SetConfig, which reads the file
        // with them. The password was written scrambled above, so the flag has to be on.
        bridge.ini_file_name = QStringLiteral("serwer.ini");
        bridge.MapFileName = UniqueName(QStringLiteral("bridge"));
        bridge.password_code = true;
        bridge.SetConfig(true);
        bridge.active_account = 0;
    }
    // Fills the bridge with one mail. Calling it again replaces the last mail, also while that
    // one's sender is still running.
    void Prepare(const QString& subject) {
        bridge.Subiect = subject;
        bridge.mail_list = {QStringLiteral("kierownik@zaklad.test")};
        bridge.Body = {U("Prasa 1"), U("Awaria trwa już 00:15:00")};
        bridge.Attch.clear();
    }
    // Asks the system through a separate object, so the answer does not depend on what the bridge
    // believes it has released.
    static bool BlockExists(const QString& name) {
        plat::TSharedMemoryBlock probe;
        return probe.Open(name);
    }

    THBX_MailSender bridge;
    TKeptDialog* kept = nullptr;
};

} // namespace

TEST_F(MailBridge, FireMailStartsTheSenderAndTheBlockIsGoneAfterwards) {
    Configure(kPassword);
    Prepare(U("Awaria Prasa 1"));
    // Looks at the name that the next FireMail will use; the call itself does not move the number
    // on.
    const QString first = bridge.NextBlockName();
    std::vector<THBX_MailOutcome> told;
    // The outcomes are gathered by reference, so told has to outlive the senders. The wait below
    // makes sure of that, as it returns once none is running.
    auto tell = [&told](const THBX_MailOutcome& o) { told.push_back(o); };
    ASSERT_TRUE(bridge.FireMail(tell));
    // A second mail at once gets its own block: the first is not overwritten.
    Prepare(U("Koniec zlecenia Prasa 1"));
    const QString second = bridge.NextBlockName();
    EXPECT_NE(first, second);
    ASSERT_TRUE(bridge.FireMail(tell));
    // Both count as running, so the second start did not wait for the first sender to end.
    EXPECT_EQ(bridge.RunningSenders(), 2);
    ASSERT_TRUE(RunUntil([this] { return bridge.RunningSenders() == 0; }));
    // Each mail is told once that it went out.
    ASSERT_EQ(told.size(), 2u);
    QStringList toldBlocks;
    for (const THBX_MailOutcome& o : told) {
        EXPECT_TRUE(o.sent);
        EXPECT_EQ(o.error, QString());
        toldBlocks << o.block;
    }
    // The senders are separate processes and may finish in either order, so the names are sorted
    // before comparing. The subjects below are sorted for the same reason.
    toldBlocks.sort();
    EXPECT_EQ(toldBlocks, (QStringList{first, second}));
    EXPECT_EQ(bridge.OpenBlocks(), 0);
    EXPECT_FALSE(BlockExists(first));
    EXPECT_FALSE(BlockExists(second));

    const std::vector<TSmtpSession> mails = server.Mails();
    ASSERT_EQ(mails.size(), 2u);
    QStringList subjects;
    for (const TSmtpSession& s : mails) {
        EXPECT_EQ(s.password, kPassword); // de-scrambled from the settings file
        EXPECT_EQ(s.rcpts, QStringList{QStringLiteral("kierownik@zaklad.test")});
        const TMailMessage msg = TMailMessage::Parse(s.data);
        subjects << msg.Subject();
        EXPECT_EQ(QString::fromUtf8(msg.parts.at(0).body),
                  U("Prasa 1\r\nAwaria trwa już 00:15:00"));
    }
    subjects.sort();
    EXPECT_EQ(subjects, (QStringList{U("Awaria Prasa 1"), U("Koniec zlecenia Prasa 1")}));

    // Both senders write to the same report file, so it holds one of the two mails. Which one does
    // not matter here, since both were sent.
    THBX_MailReport r;
    QString why;
    ASSERT_TRUE(bridge.ReadReport(r, &why)) << why.toStdString();
    EXPECT_TRUE(r.sent);
    bridge.ViewReport();
    EXPECT_EQ(kept->viewCaption, QStringLiteral("Raport"));
    // value() gives an empty text for a missing line, so a report that is too short fails the
    // comparison and does not break off the program.
    EXPECT_EQ(kept->viewed.value(0), QStringLiteral("vintu mail report"));
    EXPECT_EQ(kept->viewed.value(1), QStringLiteral("result: sent"));
}

TEST_F(MailBridge, ARefusedLoginLeavesTheFailureInTheReport) {
    Configure(QStringLiteral("not the password"));
    Prepare(QStringLiteral("test"));
    const QString name = bridge.NextBlockName();
    std::vector<THBX_MailOutcome> told;
    // FireMail answers true although this mail will fail: it tells that the sender was started,
    // and the result arrives later through the callback.
    ASSERT_TRUE(bridge.FireMail([&told](const THBX_MailOutcome& o) { told.push_back(o); }));
    ASSERT_TRUE(RunUntil([this] { return bridge.RunningSenders() == 0; }));
    // The block has to be released after a failure as well as after a success.
    EXPECT_FALSE(BlockExists(name));
    // The starter hears why from its own sender, without the password.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].sent);
    EXPECT_EQ(told[0].block, name);
    EXPECT_TRUE(told[0].error.contains(QStringLiteral("Login denied")))
        << told[0].error.toStdString();
    EXPECT_FALSE(told[0].error.contains(QStringLiteral("not the password")));
    THBX_MailReport r;
    QString why;
    ASSERT_TRUE(bridge.ReadReport(r, &why)) << why.toStdString();
    EXPECT_FALSE(r.sent);
    EXPECT_TRUE(r.reply.startsWith(QLatin1String("535"))) << r.reply.toStdString();
    EXPECT_TRUE(server.Mails().empty());
}

TEST_F(MailBridge, AMissingSenderProgramIsReported) {
    Configure(kPassword, dir.filePath(QStringLiteral("no_such_sender")));
    Prepare(QStringLiteral("test"));
    const QString name = bridge.NextBlockName();
    std::vector<THBX_MailOutcome> told;
    // The missing file is noticed before a process is started. The answer is therefore false, and
    // the callback has already run when FireMail returns, with no turn of the event loop in
    // between.
    EXPECT_FALSE(bridge.FireMail([&told](const THBX_MailOutcome& o) { told.push_back(o); }));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].sent);
    EXPECT_EQ(told[0].error,
              QStringLiteral("brak pliku ") + dir.filePath(QStringLiteral("no_such_sender")));
    // The same text also goes to the user through the dialog, once.
    EXPECT_EQ(kept->stops, QStringList{QStringLiteral("brak pliku ") +
                                       dir.filePath(QStringLiteral("no_such_sender"))});
    EXPECT_EQ(bridge.RunningSenders(), 0);
    EXPECT_FALSE(BlockExists(name));
}

// The file exists, so the check for a missing program passes, but it has no right to execute. The
// start fails afterwards, and this path too must give back the block and tell the caller once.
TEST_F(MailBridge, ASenderThatCannotRunGivesBackItsBlock) {
    const QString notRunnable = dir.filePath(QStringLiteral("not_runnable"));
    QFile f(notRunnable);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just text\n");
    f.close();
    Configure(kPassword, notRunnable);
    Prepare(QStringLiteral("test"));
    const QString name = bridge.NextBlockName();
    std::vector<THBX_MailOutcome> told;
    // True here, in contrast to a missing file: the failure becomes known while the event loop
    // runs and arrives through the callback.
    ASSERT_TRUE(bridge.FireMail([&told](const THBX_MailOutcome& o) { told.push_back(o); }));
    ASSERT_TRUE(RunUntil([this] { return bridge.RunningSenders() == 0; }));
    EXPECT_EQ(bridge.OpenBlocks(), 0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].sent);
    EXPECT_TRUE(told[0].error.startsWith(QStringLiteral("sender did not start")))
        << told[0].error.toStdString();
    EXPECT_FALSE(BlockExists(name));
}

// Nothing was sent, so there is no report in the folder. The user gets the reason as a message, in
// place of an empty list.
TEST_F(MailBridge, ViewReportWithoutAReportShowsTheOpenError) {
    Configure(kPassword);
    bridge.ViewReport();
    ASSERT_EQ(kept->stops.size(), 1);
    EXPECT_TRUE(kept->stops[0].startsWith(QStringLiteral("Cannot open file")));
}
