// The operator panel through the real station link to a command port on loopback: the two
// greeting records of an opened panel and a status change with its comment, byte for byte.

#include "operator_test_app.h"
#include "uMPO_ActionComment.h"
#include "uMPO_Host.h"

#include "uMES_TCP_klient.h"
#include "uServerTCP_Rec.h"

#include <QtCore/QDeadlineTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWidgets/QPlainTextEdit>

namespace {

class PanelLink : public OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        MPO_Factory.sender = nullptr; // the real link
        ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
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
        const QDeadlineTimer deadline(5000);
        while (size_t(got_.size()) < count * TMesTcpNcommand::kSize && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::vector<TMesTcpNcommand> out;
        for (qsizetype at = 0; at + TMesTcpNcommand::kSize <= got_.size();
             at += TMesTcpNcommand::kSize) {
            const auto r = TMesTcpNcommand::Decode(got_.mid(at, TMesTcpNcommand::kSize));
            if (r)
                out.push_back(*r);
        }
        return out;
    }

    QTcpServer server_;
    QByteArray got_;
};

TEST_F(PanelLink, AnOpenedPanelGreetsTwiceAndAStatusChangeCarriesTheCommentAndTheUser) {
    {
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
    d.Memo1->setPlainText(QStringLiteral("zawór\nprzeciek"));
    d.XiButton1Click();
    const auto all = Records(3);
    ASSERT_EQ(all.size(), 3u);
    const TMesTcpNcommand& r = all[2];
    EXPECT_EQ(r.command, 1);
    EXPECT_EQ(r.sv, kSV);
    EXPECT_EQ(r.u_id, 7);
    EXPECT_EQ(r.p1, 5);
    EXPECT_EQ(r.p2, 0);
    EXPECT_EQ(r.Text(), QStringLiteral("zawór\r\nprzeciek"));
    EXPECT_EQ(r.sxl, QStringLiteral("zawór\r\nprzeciek").toUtf8().size());
}

TEST_F(PanelLink, ASystemUserSessionSendsUserZero) {
    LogIn(30001);
    TMPO_ActionComment d;
    d.nrsv = kSV;
    d.mode = 10;
    d.nr = 10;
    d.Build();
    d.XiButton1Click();
    const auto r = Records(1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].command, 10);
    EXPECT_EQ(r[0].u_id, 0);
    EXPECT_EQ(r[0].p1, 0); // the user taking the machine over is never a system user
}

} // namespace
