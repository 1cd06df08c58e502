// The operator panel through the real station link to a command port on loopback: the two
// greeting records of an opened panel, a status change with its comment, and the records of
// the working tabs' buttons and dialogs, byte for byte.

#include "operator_clicks.h"
#include "operator_test_app.h"
#include "uMPO_ActionComment.h"
#include "uMPO_Host.h"
#include "uMPO_Link.h"

#include "uMES_TCP_klient.h"
#include "uServerTCP_Rec.h"

#include <QtCore/QDeadlineTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWidgets/QPlainTextEdit>

#include <iterator>

namespace {

// Runs the panel against a TCP server in the same thread and gathers what the link sends in one
// buffer. The tests act on a dialog or send commands, then call Records, which keeps both ends
// moving until enough bytes have come.
class PanelLink : public OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        MPO_Factory.sender = nullptr; // the real link
        // Port 0 lets the system choose a free port, which is read back when the link is started,
        // so the test depends on no fixed number.
        ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied. Bytes
            // from each accepted socket go to the end of the same buffer.
            while (QTcpSocket* s = server_.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { got_ += s->readAll(); });
        });
        MESTCP_klient.use_clock = false;
        // A link left connected by an earlier test starts afresh.
        for (QTcpSocket* s :
             {MESTCP_klient.ClientSocket_get(), MESTCP_klient.ClientSocket_command(),
              MESTCP_klient.ClientSocket_sinfo()})
            if (s)
                s->abort();
        // The command port is base + 1; the data and information ports find nobody.
        MESTCP_klient.Start(QStringLiteral("127.0.0.1"), int(server_.serverPort()) - 1, 200, 5);
    }

    // The command records received, waiting up to 5 s for count of them.
    std::vector<TMesTcpNcommand> Records(size_t count) {
        // Client and server share this thread's event loop, so the wait has to process events; a
        // plain sleep would hold up the very bytes it waits for. At the deadline the records that
        // did arrive are returned, so a caller checks the size before it indexes.
        const QDeadlineTimer deadline(5000);
        while (size_t(got_.size()) < count * TMesTcpNcommand::kSize && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::vector<TMesTcpNcommand> out;
        // Steps through whole records only. With two records and part of a third in the buffer it
        // decodes at 0 and at kSize and leaves the rest for a later call.
        for (qsizetype at = 0; at + TMesTcpNcommand::kSize <= got_.size();
             at += TMesTcpNcommand::kSize) {
            const auto r = TMesTcpNcommand::Decode(got_.mid(at, TMesTcpNcommand::kSize));
            // A record that does not decode is left out, which the callers notice by the size.
            if (r)
                out.push_back(*r);
        }
        return out;
    }

    QTcpServer server_;
    // Nothing empties this during a test, so Records starts from the first record each time and
    // its count includes those already read.
    QByteArray got_;
};

TEST_F(PanelLink, AnOpenedPanelGreetsTwiceAndAStatusChangeCarriesTheCommentAndTheUser) {
    {
        // The host lives in a block of its own, so the panel is gone before the comment dialog is
        // tried.
        TMPO_Host host;
        host.nrsv = kSV;
        host.BuildForm();
        const auto greet = Records(2);
        ASSERT_EQ(greet.size(), 2u);
        for (const TMesTcpNcommand& r : greet) {
            EXPECT_EQ(r.command, 99);
            EXPECT_EQ(r.sv, kSV);
            EXPECT_EQ(r.u_id, 7);
            EXPECT_EQ(r.sxl, 0);
            EXPECT_EQ(r.auth_key, kMesTcpCommandMarker);
        }
    }
    cfg_model[size_t(kModel)].status.app_comment = true;
    SetStatus(kSV, 6);
    TMPO_ActionComment d;
    d.nrsv = kSV;
    d.mode = 0;
    d.nr = 5;
    d.Build();
    Show(d);
    TypeText(d.Memo1, QStringLiteral("zawór\nprzeciek"));
    userinput::ClickButton(d.XiButton1);
    // Three and not one, because the two greetings are still at the front of the buffer; the
    // status change is the record at index 2.
    const auto all = Records(3);
    ASSERT_EQ(all.size(), 3u);
    const TMesTcpNcommand& r = all[2];
    EXPECT_EQ(r.command, 1);
    EXPECT_EQ(r.sv, kSV);
    EXPECT_EQ(r.u_id, 7);
    EXPECT_EQ(r.p1, 5);
    EXPECT_EQ(r.p2, 0);
    EXPECT_EQ(r.Text(), QStringLiteral("zawór\r\nprzeciek"));
    // The length counts UTF-8 bytes after the line break has become two characters: "zawór" takes
    // 6 bytes, the break 2 and "przeciek" 8, so 16 bytes for 15 characters.
    EXPECT_EQ(r.sxl, QStringLiteral("zawór\r\nprzeciek").toUtf8().size());
}

// The session is logged in as 30001, yet the record carries user 0, where an ordinary session of
// this fixture sends 7.
TEST_F(PanelLink, ASystemUserSessionSendsUserZero) {
    LogIn(30001);
    TMPO_ActionComment d;
    d.nrsv = kSV;
    d.mode = 10;
    d.nr = 10;
    d.Build();
    Show(d);
    userinput::ClickButton(d.XiButton1);
    // No panel is opened here, so no greeting comes first and the command is record 0.
    const auto r = Records(1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].command, 10);
    EXPECT_EQ(r[0].u_id, 0);
    EXPECT_EQ(r[0].p1, 0); // the user taking the machine over is never a system user
}

TEST_F(PanelLink, TheWorkingTabsRecordsGoOutByteForByte) {
    const QString memo = QStringLiteral("pęknięcie\nna krawędzi");
    struct Case {
        const char* name;
        TMPO_Command c;
        uint8_t command;
        int32_t p1, p2, p3;
        float p4;
        const char* text; // UTF-8 as it travels
    };
    // Each row pairs a command with the fields expected on the wire. The defect code {14, 3}
    // travels with the quantity 3 in p2 and the code 14 in p3, the scrap correction keeps its sign
    // as -3 in p2, and a line break in the memo becomes CR LF.
    const Case cases[] = {
        {"scrap", *MPO_ScrapCommand(kSV, -3), 35, 1, -3, 0, 0, ""},
        {"manual product", *MPO_ManualProductCommand(kSV, 7), 40, 0, 0, 0, 7, ""},
        {"defects with a comment", *MPO_DefectCommand(kSV, 0, 0, 0, 5, memo), 35, 0, 5, 0, 0,
         "pęknięcie\r\nna krawędzi"},
        {"defect correction", *MPO_DefectCommand(kSV, 1, 812, 0, 2, QString()), 36, 0, 812, 0, 2,
         ""},
        {"defect code", MPO_ClassifyCommands(kSV, 0, 0, {{14, 3}}, QString())[0], 35, 2, 3, 14, 0,
         ""},
        {"product correction", *MPO_ProductCorrectionCommand(kSV, 91, 12), 41, 0, 91, 0, 12, ""},
        {"market refill", TMPO_Command{kSV, 100, 50, QString(), 1, 0, 0, false}, 100, 50, 1, 0, 0,
         ""},
        {"order target", *MPO_TaskParamsCommand(kSV, 0, 1500, memo), 22, 0, 0, 0, 1500.0f,
         "pęknięcie\r\nna krawędzi"},
        {"counter reset", MPO_SubTaskCommand(kSV, 3, 12.5, QString()), 28, 3, 0, 0, 12.5f, ""},
        {"manual order", *MPO_TaskManualCommand(kSV, 55), 20, 0, 55, 0, 0, ""},
    };
    // The commands go out together and are awaited once. TCP keeps their order, so record k
    // belongs to case k.
    for (const Case& c : cases)
        MPO_LinkSend(c.c);
    const auto got = Records(std::size(cases));
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t k = 0; k < got.size(); ++k) {
        const Case& c = cases[k];
        TMesTcpNcommand want;
        want.command = c.command;
        want.auth_key = kMesTcpCommandMarker;
        want.sv = uint16_t(kSV);
        want.u_id = 7;
        want.p1 = c.p1;
        want.p2 = c.p2;
        want.p3 = c.p3;
        want.p4 = c.p4;
        want.SetText(QString::fromUtf8(c.text));
        // Compares the raw slice and not the decoded record, so a difference in a byte that
        // decoding passes over is caught too. The slice for k = 2 begins at 2 * kSize.
        EXPECT_EQ(got_.mid(qsizetype(k) * TMesTcpNcommand::kSize, TMesTcpNcommand::kSize),
                  want.Encode())
            << c.name;
    }
}

} // namespace
