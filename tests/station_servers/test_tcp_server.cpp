// The station's TCP server over real loopback sockets: the wire records' bytes, records cut
// from the stream whatever the reads, the three ports' replies, refused records, and a command
// reaching the status machine.

#include "platform/inifile.h"
#include "tcp_fixture.h"
#include "uMES_DB_TUTable.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <random>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace srvtest;

TEST(TcpRecords, DataRequestBytes) {
    TMesTcpGetSV r;
    r.autoryzacja = 0x01020304;
    r.sv = 0x0105;
    r.command = 1;
    r.index = 0x0A0B;
    EXPECT_EQ(r.Encode().toHex(), QByteArray("04030201050101000b0a0000"));
    const auto back = TMesTcpGetSV::Decode(r.Encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sv, 0x0105);
    EXPECT_EQ(back->index, 0x0A0B);
    EXPECT_FALSE(TMesTcpGetSV::Decode(QByteArray(11, '\0')));
}

TEST(TcpRecords, DataReplyFieldsAtTheirOffsets) {
    TMesTcpBase b;
    b.command = 1;
    b.index = 0x0203;
    b.sv = 512;
    b.flag_reload = 9;
    b.ctA.status_times[0] = 0x11223344;
    b.ctB.dt_d[4] = 1.0;
    b.ctC.dt_s[9] = 2.0f;
    b.NrStatus = 5;
    b.CzasCyklu = 0xBEEF;
    b.Wydajnosc = -2;
    b.andon = 3;
    b.dt1 = 1.0;
    b.dt6 = 2.0;
    b.bx1 = 0x81;
    b.bx3 = 0x02;
    b.markets[9] = 0x7F;
    const QByteArray e = b.Encode();
    ASSERT_EQ(e.size(), 1272);
    EXPECT_EQ(e.mid(0, 8).toHex(), QByteArray("0100030200020900"));
    EXPECT_EQ(e.mid(8, 4).toHex(), QByteArray("44332211"));
    EXPECT_EQ(e.mid(392 + 304 + 32, 8).toHex(), QByteArray("000000000000f03f"));
    EXPECT_EQ(e.mid(776 + 344 + 36, 4).toHex(), QByteArray("00000040"));
    EXPECT_EQ(e.mid(1160, 8).toHex(), QByteArray("0500efbe00000000"));
    EXPECT_EQ(e.mid(1168, 8).toHex(), QByteArray("feffffff03000000"));
    EXPECT_EQ(e.mid(1176, 8).toHex(), QByteArray("000000000000f03f"));
    EXPECT_EQ(e.mid(1216, 8).toHex(), QByteArray("0000000000000040"));
    EXPECT_EQ(e.mid(1224, 4).toHex(), QByteArray("81000200"));
    EXPECT_EQ(e.mid(1260, 8).toHex(), QByteArray("000000007f000000"));
    const auto back = TMesTcpBase::Decode(e);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Encode(), e);
}

TEST(TcpRecords, StationInformationFieldsAtTheirOffsets) {
    TMesSatacjaInfo i{};
    i.code = kMesTcpSInfoCode;
    i.errorCode = 0x21;
    i.nowis = 1.0;
    i.shift = 1;
    i.sec_from_shift = 3600;
    i.andon_count = 0x0102;
    i.ZRRange[2].shift = 3;
    i.ZRRange[2].to_dt = 2.0;
    i.rsinfo[7].okcount = 0x0A0B0C0D;
    i.rsinfo[7].tout = 1;
    i.http_port = 8080;
    i.b4 = 1;
    const QByteArray e = EncodeSatacjaInfo(i);
    ASSERT_EQ(e.size(), 288);
    EXPECT_EQ(e.mid(0, 6).toHex(), QByteArray("31534d562100"));
    EXPECT_EQ(e.mid(16, 8).toHex(), QByteArray("000000000000f03f"));
    EXPECT_EQ(e.mid(24, 4).toHex(), QByteArray("00000100"));
    EXPECT_EQ(e.mid(40, 4).toHex(), QByteArray("100e0000"));
    EXPECT_EQ(e.mid(56, 2).toHex(), QByteArray("0201"));
    EXPECT_EQ(e.mid(112, 1).toHex(), QByteArray("03"));
    EXPECT_EQ(e.mid(128, 8).toHex(), QByteArray("0000000000000040"));
    EXPECT_EQ(e.mid(220, 12).toHex(), QByteArray("000000000d0c0b0a01000000"));
    EXPECT_EQ(e.mid(264, 4).toHex(), QByteArray("901f0000"));
    EXPECT_EQ(e.mid(284, 4).toHex(), QByteArray("00000001"));
    const auto back = DecodeSatacjaInfo(e);
    ASSERT_TRUE(back);
    EXPECT_EQ(EncodeSatacjaInfo(*back), e);
}

TEST(TcpRecords, CommandTextCutAtItsLimit) {
    TMesTcpNcommand c;
    c.SetText(QString(2000, QLatin1Char('x')));
    EXPECT_EQ(c.sxl, 1025);
    c.SetText(QString());
    EXPECT_EQ(c.sxl, 0);
}

TEST(TcpRecords, StreamCutIntoWholeRecords) {
    struct Case {
        const char* name;
        QList<int> reads; // byte counts of the successive reads
        int records;      // whole records handled in all
        int left;         // bytes still waiting
        int most = -1;    // records the reader takes before it stops (-1: all)
    };
    const Case cases[] = {
        {"one record", {12}, 1, 0},
        {"split over two reads", {5, 7}, 1, 0},
        {"three in one read", {36}, 3, 0},
        {"one and a half, then the rest", {18, 6}, 2, 0},
        {"byte by byte", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 1},
        {"three in one read, the reader stops after two", {36}, 2, 12, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray stream;
        for (int n = 0; n < 40; ++n)
            stream.append(char(n));
        QByteArray buf;
        QList<QByteArray> got;
        int at = 0;
        for (int n : c.reads) {
            buf.append(stream.mid(at, n));
            at += n;
            TTCPServer::CutRecords(
                buf, 12, [&](const QByteArray& r) { got.append(r); },
                [&] { return c.most < 0 || got.size() < c.most; });
        }
        ASSERT_EQ(got.size(), c.records);
        for (int k = 0; k < got.size(); ++k)
            EXPECT_EQ(got[k], stream.mid(12 * k, 12));
        EXPECT_EQ(buf.size(), c.left);
    }
}

TEST(TcpRecords, PortList) {
    TTCPServer s;
    s.port_data = 7500;
    s.port_command = 7501;
    s.port_sinfo = 7502;
    EXPECT_EQ(s.pinfo(), QStringLiteral("7500,7501,7502"));
}

TEST_F(TcpServerTest, LiveStateReply) {
    TSVData& d = SVData[kSV];
    d.NrStatus = 3;
    d.CzasCyklu = 65536 + 7;
    d.Andon_status = 2;
    d.markets[4] = 44;
    d.ct[1].status_times[2] = 99;
    stacja.SFlag[kSV].lgreen = true;
    stacja.SFlag[kSV].noPower = true;
    auto s = Connect(server.port_data);
    const auto r = TMesTcpBase::Decode(Exchange(*s, {DataRequest(kSV, 1, 321)}, 1272));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sv, kSV);
    EXPECT_EQ(r->index, 321);
    EXPECT_EQ(r->NrStatus, 3);
    EXPECT_EQ(r->CzasCyklu, 7); // low 16 bits only
    EXPECT_EQ(r->andon, 2);
    EXPECT_EQ(r->markets[4], 44);
    EXPECT_EQ(r->ctB.status_times[2], 99);
    EXPECT_EQ(r->bx1, 0x04);
    EXPECT_EQ(r->bx3, 0x02);
    EXPECT_EQ(server.count_get, 1);
}

TEST_F(TcpServerTest, PreviousShiftReplyCarriesNothingOfAnotherMachine) {
    SVData[3].NrStatus = 4;
    SVData[3].Andon_status = 1;
    SVData[3].markets[5] = 55;
    SVData[kSV].last_aw_time = 600;
    SVData[kSV].ct[3].status_times[0] = 12;
    auto s = Connect(server.port_data);
    Exchange(*s, {DataRequest(3, 1, 1)}, 1272);
    const auto r = TMesTcpBase::Decode(Exchange(*s, {DataRequest(kSV, 2, 2)}, 1272));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->command, 2);
    EXPECT_EQ(r->NrStatus, 0);
    EXPECT_EQ(r->andon, 0);
    EXPECT_EQ(r->markets[5], 0);
    EXPECT_EQ(r->markets[0], 600);
    EXPECT_EQ(r->ctA.status_times[0], 12);
    EXPECT_EQ(r->bx1 | r->bx2 | r->bx3, 0);
    EXPECT_EQ(server.count_get2, 1);
}

TEST_F(TcpServerTest, SplitAndJoinedRequestsEachAnsweredOnce) {
    auto s = Connect(server.port_data);
    const QByteArray a = DataRequest(kSV, 1, 10);
    const QByteArray b = DataRequest(kSV, 1, 11);
    const QByteArray c = DataRequest(kSV, 1, 12);
    const QByteArray got = Exchange(*s, {a.left(5), a.mid(5) + b + c.left(3), c.mid(3)}, 3 * 1272);
    ASSERT_EQ(got.size(), 3 * 1272);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(TMesTcpBase::Decode(got.mid(1272 * k, 1272))->index, 10 + k);
    EXPECT_EQ(server.count_get, 3);
}

namespace {

// A client on a plain non-blocking socket: what it does not read stays in its own receive
// queue, where it can be counted. The server runs on this thread, so every wait runs the
// event loop.
class RawClient {
public:
    // receiveBuffer, sendBuffer: the system's buffers of the client, when not 0 (fixed, so the
    // system does not grow them).
    explicit RawClient(int port, int receiveBuffer = 0, int sendBuffer = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        if (sendBuffer > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The listening socket's backlog completes the handshake without the event loop.
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        localPort_ = ntohs(a.sin_port);
    }
    ~RawClient() { ::close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    int LocalPort() const { return localPort_; }
    int ReceiveBuffer() const {
        int size = 0;
        socklen_t len = sizeof size;
        ::getsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, &len);
        return size;
    }
    // All of bytes, as fast as the connection takes them.
    bool Send(const QByteArray& bytes) {
        qsizetype at = 0;
        return Pump([&] {
            while (at < bytes.size()) {
                const ssize_t n =
                    ::send(fd_, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
                if (n <= 0)
                    return false;
                at += n;
            }
            return true;
        });
    }
    // As much of bytes as the connection takes now (at most the rest of them); the count.
    qsizetype SendSome(const QByteArray& bytes, qsizetype from) {
        const ssize_t n =
            ::send(fd_, bytes.constData() + from, size_t(bytes.size() - from), MSG_NOSIGNAL);
        return n > 0 ? qsizetype(n) : 0;
    }
    // What has come, at most max bytes, without waiting; false once the connection ended.
    bool ReadSome(QByteArray& into, qsizetype max) {
        QByteArray b(max, Qt::Uninitialized);
        const ssize_t k = ::recv(fd_, b.data(), size_t(max), 0);
        if (k > 0)
            into.append(b.constData(), k);
        return k > 0 || (k < 0 && (errno == EAGAIN || errno == EINTR));
    }
    // Received and not read.
    qint64 Unread() const {
        int n = 0;
        ::ioctl(fd_, FIONREAD, &n);
        return n;
    }
    // Reads until n bytes came or the connection ended.
    QByteArray Read(qsizetype n) {
        QByteArray got;
        char b[65536];
        Pump([&] {
            for (;;) {
                const ssize_t k = ::recv(fd_, b, sizeof b, 0);
                if (k > 0)
                    got.append(b, k);
                if (got.size() >= n || k == 0 || (k < 0 && errno != EAGAIN && errno != EINTR))
                    return true;
                if (k < 0)
                    return false;
            }
        });
        return got;
    }

private:
    int fd_ = -1;
    int localPort_ = 0;
    bool connected_ = false;
};

// The server's end of the client's connection; null once the server has closed it.
QTcpSocket* ServerEnd(QTcpServer* listening, const RawClient& c) {
    for (QTcpSocket* s : listening->findChildren<QTcpSocket*>())
        if (s->peerPort() == c.LocalPort() && s->state() == QAbstractSocket::ConnectedState)
            return s;
    return nullptr;
}

// Every reply the server made for the client and the client has not read: those the server
// still holds, those in its kernel's send queue and those in the client's receive queue.
qint64 RepliesMade(QTcpServer* listening, const RawClient& c) {
    QTcpSocket* s = ServerEnd(listening, c);
    if (!s)
        return -1;
    int queued = 0;
    ::ioctl(int(s->socketDescriptor()), SIOCOUTQ, &queued);
    return s->bytesToWrite() + queued + c.Unread();
}

QStringList* g_warnings = nullptr;

void CaptureWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg && g_warnings)
        g_warnings->append(text);
}

// The warnings written while it lives; the handler before it is back when it goes, however the
// test ends.
class CapturedWarnings {
public:
    CapturedWarnings() : old_(qInstallMessageHandler(CaptureWarnings)) { g_warnings = &lines; }
    ~CapturedWarnings() {
        qInstallMessageHandler(old_);
        g_warnings = nullptr;
    }
    CapturedWarnings(const CapturedWarnings&) = delete;
    CapturedWarnings& operator=(const CapturedWarnings&) = delete;
    QStringList lines;

private:
    QtMessageHandler old_;
};

// Runs the event loop for ms milliseconds.
void PumpFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

// A client that sends a piece of requests and reads nothing has the station make replies only
// up to the output limit; its other requests wait while every other client of every port is
// answered; once it reads, it gets every reply, in order. One that never reads is closed, and
// says so apart from one that leaves a record unfinished.
TEST_F(TcpServerTest, AClientThatDoesNotReadIsAnsweredOnlyUpToTheOutputLimit) {
    struct Case {
        const char* name;
        QTcpServer* TTCPServer::*listening;
        int32_t TTCPServer::*port;
        std::function<QByteArray(int k)> request;
        int replySize;
        // Whether a reply is the one to the k-th request.
        std::function<bool(const QByteArray& reply, int k)> answers;
        int32_t TTCPServer::*otherPort;
    };
    const Case cases[] = {
        {"data port", &TTCPServer::ServerSocket_data, &TTCPServer::port_data,
         [](int k) { return DataRequest(1 + k % 512, 1, k); }, TMesTcpBase::kSize,
         [](const QByteArray& r, int k) {
             const auto b = TMesTcpBase::Decode(r);
             return b && b->index == uint16_t(k) && b->sv == 1 + k % 512;
         },
         &TTCPServer::port_sinfo},
        {"station-information port", &TTCPServer::ServerSocket_sinfo, &TTCPServer::port_sinfo,
         [](int) { return QByteArray(TMesTcpGetSInfo::kSize, '\0'); }, kMesSatacjaInfoSize,
         [](const QByteArray& r, int) {
             const auto i = DecodeSatacjaInfo(r);
             return i && i->code == kMesTcpSInfoCode;
         },
         &TTCPServer::port_data},
    };
    CapturedWarnings captured;
    const QStringList& warnings = captured.lines;
    std::vector<std::pair<QTcpServer*, std::unique_ptr<RawClient>>> nevers;
    // Beside them, one that leaves a record unfinished.
    RawClient unfinished(server.port_data);
    ASSERT_TRUE(unfinished.Send(DataRequest(kSV, 1, 1).left(5)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTcpServer* listening = server.*c.listening;
        QByteArray piece;
        const int n = TTCPServer::kMaxBuffered / int(c.request(0).size());
        for (int k = 0; k < n; ++k)
            piece += c.request(k);
        RawClient reading(server.*c.port);
        RawClient& never = *nevers.emplace_back(listening, new RawClient(server.*c.port)).second;
        ASSERT_TRUE(reading.connected() && never.connected());
        const int32_t repliedBefore = server.count_get;
        ASSERT_TRUE(reading.Send(piece));
        ASSERT_TRUE(never.Send(piece));
        // Until the replies made hold still for a fifth of a second.
        qint64 made = 0;
        QElapsedTimer still;
        still.start();
        Pump([&] {
            const qint64 now = RepliesMade(listening, reading) + RepliesMade(listening, never);
            if (now != made)
                made = now, still.restart();
            return still.elapsed() > 200;
        });
        const qint64 replies = made / c.replySize;
        if (c.listening == &TTCPServer::ServerSocket_data) {
            EXPECT_EQ(server.count_get - repliedBefore, replies);
        }
        for (const RawClient* r : {&reading, &never}) {
            QTcpSocket* end = ServerEnd(listening, *r);
            ASSERT_NE(end, nullptr) << "the connection was closed";
            EXPECT_LE(end->bytesToWrite(), TTCPServer::kMaxPendingOutput + c.replySize);
            const qint64 mine = RepliesMade(listening, *r);
            EXPECT_EQ(mine % c.replySize, 0);
            // Beyond the limit only what the system's buffers of the two ends take.
            EXPECT_GT(mine, TTCPServer::kMaxPendingOutput);
            EXPECT_LE(mine, TTCPServer::kMaxPendingOutput + c.replySize +
                                2 * TTCPServer::kSendBuffer + r->ReceiveBuffer())
                << mine / c.replySize << " of " << n << " replies made";
        }

        // The others are answered meanwhile, each of their pipelined requests in order.
        for (int32_t TTCPServer::*port : {c.port, c.otherPort}) {
            const Case& other = *std::find_if(std::begin(cases), std::end(cases),
                                              [&](const Case& k) { return k.port == port; });
            auto s = Connect(server.*port);
            const QByteArray got = Exchange(
                *s, {other.request(7) + other.request(8) + other.request(9)}, 3 * other.replySize);
            ASSERT_EQ(got.size(), 3 * other.replySize);
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(other.answers(got.mid(k * other.replySize, other.replySize), 7 + k));
        }

        const QByteArray all = reading.Read(qsizetype(n) * c.replySize);
        ASSERT_EQ(all.size(), qsizetype(n) * c.replySize);
        int wrong = 0;
        for (int k = 0; k < n; ++k)
            wrong += !c.answers(all.mid(qsizetype(k) * c.replySize, c.replySize), k);
        EXPECT_EQ(wrong, 0);
        EXPECT_NE(ServerEnd(listening, reading), nullptr);
    }
    // The ones that never read are closed once they have read nothing for the stall time, as
    // is the unfinished one, each for what it did.
    EXPECT_TRUE(Pump([&] {
        return !ServerEnd(server.ServerSocket_data, unfinished) &&
               std::none_of(nevers.begin(), nevers.end(),
                            [](const auto& n) { return ServerEnd(n.first, *n.second); });
    }));
    const QStringList closed =
        warnings.filter(QStringLiteral("a client does not read its replies; connection closed"));
    EXPECT_EQ(closed.size(), qsizetype(nevers.size())) << warnings.join('\n').toStdString();
    EXPECT_EQ(warnings.filter(QStringLiteral("an incomplete record waited too long")).size(), 1)
        << warnings.join('\n').toStdString();
}

// A client that reads its replies steadily but more slowly than it asks for them, for several
// stall times, keeps its connection and gets every reply in order, on the data and the
// information ports: the stall time counts only while it reads nothing. Once it stops reading
// it is closed, for not reading.
TEST_F(TcpServerTest, AClientThatReadsSlowlyGetsEveryReplyAndOneThatStopsIsClosed) {
    struct Case {
        const char* name;
        int32_t TTCPServer::*port;
        QTcpServer* TTCPServer::*listening;
        int requests;
        std::function<QByteArray(int k)> request;
        int replySize;
        std::function<bool(const QByteArray& reply, int k)> answers;
    };
    const Case cases[] = {
        {"data port", &TTCPServer::port_data, &TTCPServer::ServerSocket_data, 1000,
         [](int k) { return DataRequest(1 + k % 512, 1, k); }, TMesTcpBase::kSize,
         [](const QByteArray& r, int k) {
             const auto b = TMesTcpBase::Decode(r);
             return b && b->index == uint16_t(k) && b->sv == 1 + k % 512;
         }},
        {"station-information port", &TTCPServer::port_sinfo, &TTCPServer::ServerSocket_sinfo, 4000,
         [](int) { return QByteArray(TMesTcpGetSInfo::kSize, '\0'); }, kMesSatacjaInfoSize,
         [](const QByteArray& r, int) {
             const auto i = DecodeSatacjaInfo(r);
             return i && i->code == kMesTcpSInfoCode;
         }},
    };
    constexpr int kStall = 300;
    server.ServerStop();
    server.stallMs = kStall;
    ASSERT_TRUE(server.ServerStart(0));
    CapturedWarnings captured;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray requests;
        for (int k = 0; k < c.requests; ++k)
            requests += c.request(k);
        RawClient slow(server.*c.port, 16 * 1024);
        ASSERT_TRUE(slow.connected());
        ASSERT_TRUE(slow.Send(requests));
        // 16 KiB every 20 ms: the replies take several stall times to read.
        const qsizetype all = qsizetype(c.requests) * c.replySize;
        QByteArray got;
        QElapsedTimer reading;
        reading.start();
        bool open = true;
        while (open && got.size() < all && reading.elapsed() < 30000) {
            PumpFor(20);
            open = slow.ReadSome(got, std::min<qsizetype>(16 * 1024, all - got.size()));
        }
        EXPECT_GT(reading.elapsed(), 4 * kStall);
        ASSERT_EQ(got.size(), all) << "closed after " << reading.elapsed() << " ms";
        int wrong = 0;
        for (int k = 0; k < c.requests; ++k)
            wrong += !c.answers(got.mid(qsizetype(k) * c.replySize, c.replySize), k);
        EXPECT_EQ(wrong, 0);
        EXPECT_NE(ServerEnd(server.*c.listening, slow), nullptr);
        EXPECT_EQ(captured.lines.filter(QStringLiteral("connection closed")).size(), 0)
            << captured.lines.join('\n').toStdString();

        // The same again, and it reads a little, then nothing more.
        ASSERT_TRUE(slow.Send(requests));
        QByteArray some;
        for (int k = 0; k < 5; ++k) {
            PumpFor(20);
            slow.ReadSome(some, 16 * 1024);
        }
        QElapsedTimer stopped;
        stopped.start();
        EXPECT_TRUE(Pump([&] { return !ServerEnd(server.*c.listening, slow); }));
        EXPECT_GE(stopped.elapsed(), kStall / 2);
        EXPECT_EQ(captured.lines
                      .filter(QStringLiteral("a client does not read its replies; connection "
                                             "closed"))
                      .size(),
                  1)
            << captured.lines.join('\n').toStdString();
        captured.lines.clear();
    }
}

// The station reads a connection in pieces of at most 64 KiB: of the megabytes of requests a
// client that reads nothing sends, it holds no more than one piece; the rest stays on the
// client's side of the connection.
TEST_F(TcpServerTest, AConnectionIsReadInPiecesOfAtMost64KiB) {
    QByteArray requests;
    for (int k = 0; k < (4 << 20) / TMesTcpGetSV::kSize; ++k)
        requests += DataRequest(kSV, 1, k);
    RawClient never(server.port_data, 64 * 1024, 64 * 1024);
    ASSERT_TRUE(never.connected());
    qsizetype sent = 0;
    QElapsedTimer t;
    t.start();
    while (sent < requests.size() && t.elapsed() < 1500) {
        sent += never.SendSome(requests, sent);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    PumpFor(200);
    QTcpSocket* end = ServerEnd(server.ServerSocket_data, never);
    ASSERT_NE(end, nullptr);
    EXPECT_LE(end->bytesAvailable(), TTCPServer::kMaxBuffered);
    EXPECT_LT(sent, requests.size());
}

TEST_F(TcpServerTest, MachineOutsideTheRangeGetsNoReply) {
    auto s = Connect(server.port_data);
    // The refused requests answer nothing: the next reply is the one for machine 512.
    const QByteArray got = Exchange(
        *s, {DataRequest(0, 1, 1) + DataRequest(513, 1, 2) + DataRequest(512, 1, 3)}, 1272);
    EXPECT_EQ(TMesTcpBase::Decode(got)->index, 3);
    EXPECT_EQ(TMesTcpBase::Decode(got)->sv, 512);
    QCoreApplication::processEvents();
    EXPECT_EQ(s->bytesAvailable(), 0);
    EXPECT_EQ(server.count_get, 1);
}

TEST_F(TcpServerTest, StationInformationReply) {
    cfg_sv[9].use = false;
    SVData[kSV].Andon_status = 1;
    SVData[9].Andon_status = 2; // not in use: not counted
    auto s = Connect(server.port_sinfo);
    const auto i = DecodeSatacjaInfo(Exchange(*s, {QByteArray(2, 'x')}, 288));
    ASSERT_TRUE(i);
    EXPECT_EQ(i->code, kMesTcpSInfoCode);
    EXPECT_EQ(i->andon_count, 1);
    EXPECT_DOUBLE_EQ(i->sstart, server.start_stacji);
    EXPECT_DOUBLE_EQ(i->nowis, clock.Now());

    // The database writer and the trend thread raise their marks on threads of their own; the
    // next reply carries what they raised.
    SvStore(MesStacjaInfo.andon_change_flag, 250);
    SvStore(MesStacjaInfo.flag_trend_reload, 7);
    std::thread writers([] {
        for (int k = 0; k < 9; ++k) {
            std::atomic_ref<uint8_t>(MesStacjaInfo.andon_change_flag).fetch_add(1);
            std::atomic_ref<uint8_t>(MesStacjaInfo.flag_trend_reload)
                .fetch_add(uint8_t(1), std::memory_order_relaxed);
        }
        std::atomic_ref<double>(MesStacjaInfo.ev_time_change).store(45000.5);
    });
    writers.join();
    const auto raised = DecodeSatacjaInfo(Exchange(*s, {QByteArray(2, 'x')}, 288));
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->andon_change_flag, 3); // past 255 it starts again
    EXPECT_EQ(raised->flag_trend_reload, 16);
    EXPECT_DOUBLE_EQ(raised->ev_time_change, 45000.5);
}

TEST_F(TcpServerTest, CommandAcknowledged) {
    auto s = Connect(server.port_command);
    const auto ok = TMesTcpCommandOK::Decode(Exchange(*s, {Command(kSV, 99, 5, 0)}, 16));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->code, 77);
    EXPECT_DOUBLE_EQ(ok->dt, clock.Now());
    EXPECT_EQ(server.count_command2, 1);
}

TEST_F(TcpServerTest, RefusedCommandsGetNoReply) {
    struct Case {
        const char* name;
        std::function<QByteArray()> record;
    };
    const Case cases[] = {
        {"wrong marker",
         [&] {
             QByteArray r = Command(kSV, 99, 5, 0, {}, 1);
             r[8] = 0;
             return r;
         }},
        {"machine 0", [&] { return Command(0, 99, 5, 0, {}, 1); }},
        {"machine 513", [&] { return Command(513, 99, 5, 0, {}, 1); }},
        {"system user from outside the station", [&] { return Command(kSV, 99, 30001, 0, {}, 1); }},
        {"inactive user", [&] { return Command(kSV, 99, 6, 0, {}, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Connect(server.port_command);
        const int accepted = server.count_command2;
        const QByteArray got = Exchange(*s, {c.record() + Command(kSV, 99, 5, 0, {}, 2)}, 16);
        EXPECT_EQ(TMesTcpCommandOK::Decode(got)->code, 2);
        EXPECT_EQ(server.count_command2, accepted + 1);
    }
}

TEST(TcpRecords, CommandMarkerSetting) {
    struct Case {
        const char* name;
        const char* ini; // serwer.ini
        int32_t marker;
        bool problem;
    } cases[] = {
        {"no key", "[http]\r\nport=0\r\n", kMesTcpCommandMarker, false},
        {"dollar hex", "[tcp]\r\ncommand_marker=$12345678\r\n", 0x12345678, false},
        {"0x hex", "[tcp]\r\ncommand_marker=0x564D4332\r\n", 0x564D4332, false},
        {"decimal", "[tcp]\r\ncommand_marker=123\r\n", 123, false},
        {"not a number", "[tcp]\r\ncommand_marker=abc\r\n", kMesTcpCommandMarker, true},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("serwer.ini"));
        WriteFile(path, c.ini);
        const TIniFile ini(path);
        QString problem;
        EXPECT_EQ(MesTcpCommandMarker(&ini, &problem), c.marker);
        EXPECT_EQ(!problem.isEmpty(), c.problem) << problem.toStdString();
    }
    EXPECT_EQ(MesTcpCommandMarker(nullptr), kMesTcpCommandMarker);
}

struct RefusalsCase {
    const char* name;
    // Refusals "peer@ms" and, as "due@ms", the timer's run at that time.
    std::vector<const char*> events;
    // The lines written, as "peer:count".
    std::vector<const char*> lines;
};

class TcpRefusals : public ::testing::TestWithParam<RefusalsCase> {};

TEST_P(TcpRefusals, OneLineAPeerASecondAndNoRefusalLost) {
    plat::TSimClock clock;
    plat::SetClock(&clock);
    TTCPRefusals refusals;
    std::vector<std::string> got;
    refusals.sink = [&](const QString& l) {
        static const QRegularExpression kLine(QStringLiteral("^tcp: (\\S+): (\\d+) record"));
        const QRegularExpressionMatch m = kLine.match(l);
        got.push_back(m.hasMatch() ? (m.captured(1) + ":" + m.captured(2)).toStdString()
                                   : l.toStdString());
    };
    for (const char* e : GetParam().events) {
        const QStringList parts = QString::fromLatin1(e).split(QLatin1Char('@'));
        clock.AdvanceMs(parts[1].toLongLong() - clock.MonotonicMs());
        if (parts[0] == QLatin1String("due"))
            refusals.WriteDue();
        else
            refusals.Refused(parts[0], QStringLiteral("why"));
    }
    plat::SetClock(nullptr);
    EXPECT_EQ(got, std::vector<std::string>(GetParam().lines.begin(), GetParam().lines.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TcpRefusals,
    ::testing::Values(RefusalsCase{"HeldUntilTheSecondIsOver",
                                   {"a@0", "a@100", "a@450", "due@999", "due@1000", "due@5000"},
                                   {"a:1", "a:2"}},
                      RefusalsCase{"ARefusalAfterTheSecondCarriesWhatWasHeld",
                                   {"a@0", "a@10", "a@20", "a@1020", "a@1030", "due@2020"},
                                   {"a:1", "a:3", "a:1"}},
                      RefusalsCase{"EachPeerItsOwnSecond",
                                   {"a@0", "b@300", "a@400", "b@500", "due@1000", "due@1300"},
                                   {"a:1", "b:1", "a:1", "b:1"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(TcpServerTest, TheCommandMarkerIsTheServersSetting) {
    server.command_marker = 0x12345678;
    auto s = Connect(server.port_command);
    TMesTcpNcommand other = Record(kSV, 99, 5, 0, {}, 3);
    other.auth_key = 0x12345678;
    // The built-in marker is refused now, the set one accepted.
    const QByteArray got = Exchange(*s, {Command(kSV, 99, 5, 0, {}, 2) + other.Encode()}, 16);
    EXPECT_EQ(TMesTcpCommandOK::Decode(got)->code, 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(s->bytesAvailable(), 0);
}

TEST_F(TcpServerTest, RefusedRecordsAreLoggedOncePerPeerASecondWithTheirCount) {
    QStringList lines;
    server.refusals.sink = [&](const QString& l) { lines << l; };
    auto refusedSoFar = [&] { return server.count_command - server.count_command2; };
    // A megabyte of random bytes, cut into whole records, then one good command to wait for.
    std::mt19937 random(7);
    const int n = (1 << 20) / TMesTcpNcommand::kSize;
    QByteArray noise(n * TMesTcpNcommand::kSize, Qt::Uninitialized);
    for (char& ch : noise)
        ch = char(random() & 0xFF);
    auto s = Connect(server.port_command);
    EXPECT_EQ(
        TMesTcpCommandOK::Decode(Exchange(*s, {noise, Command(kSV, 99, 5, 0, {}, 2)}, 16))->code,
        2);
    ASSERT_EQ(refusedSoFar(), n);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("tcp: 127.0.0.1: 1 record(s) refused; the "
                                                   "last: command ")))
        << lines[0].toStdString();
    // Within the second nothing more is written; after it, one line counts the rest.
    clock.AdvanceMs(999);
    Exchange(*s, {Command(0, 99, 5, 0, {}, 1) + Command(kSV, 99, 5, 0, {}, 2)}, 16);
    EXPECT_EQ(lines.size(), 1);
    clock.AdvanceMs(1);
    Exchange(*s, {Command(0, 99, 5, 0, {}, 1) + Command(kSV, 99, 5, 0, {}, 2)}, 16);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains(QStringLiteral(": %1 record(s) refused").arg(n + 1)))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("for a machine outside 1..512")));
    // Data requests of the same peer share its count; what is held when the connection ends
    // after the peer's second is written then.
    auto d = Connect(server.port_data);
    Exchange(*d, {DataRequest(0, 1, 1) + DataRequest(513, 1, 2) + DataRequest(512, 1, 3)}, 1272);
    EXPECT_EQ(lines.size(), 2);
    clock.AdvanceMs(1000);
    d->disconnectFromHost();
    ASSERT_TRUE(Pump([&] { return lines.size() == 3; }));
    EXPECT_TRUE(lines[2].contains(QStringLiteral(": 2 record(s) refused; the last: data request "
                                                 "for machine 513")))
        << lines[2].toStdString();
    server.refusals.sink = nullptr;
}

// A peer that connects anew for every bad record still gets one line a second: the first
// refusal is written at once, the nine of the same half second come in one line when the
// peer's second is over, by the timer, with nothing more to set it off.
TEST_F(TcpServerTest, TenConnectionsInHalfASecondGiveOneLineASecond) {
    QStringList lines;
    server.refusals.sink = [&](const QString& l) { lines << l; };
    for (int i = 0; i < 10; ++i) {
        auto s = Connect(server.port_command);
        const int before = server.count_command;
        s->write(Command(0, 99, 5, 0, {}, 1));
        ASSERT_TRUE(Pump([&] { return server.count_command == before + 1; }));
        s->disconnectFromHost();
        ASSERT_TRUE(Pump([&] { return s->state() == QAbstractSocket::UnconnectedState; }));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        clock.AdvanceMs(50);
    }
    ASSERT_EQ(lines.size(), 1) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("tcp: 127.0.0.1: 1 record(s) refused")));
    clock.AdvanceMs(500);
    ASSERT_TRUE(Pump([&] { return lines.size() == 2; })) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("tcp: 127.0.0.1: 9 record(s) refused; the "
                                                   "last: command 99 for machine 0")))
        << lines[1].toStdString();
    server.refusals.sink = nullptr;
}

TEST_F(TcpServerTest, CommandSetsTheMachinesPendingStatus) {
    auto s = Connect(server.port_command);
    Exchange(*s, {Command(kSV, TTCPServer::cmdSetStatus, 5, 4, QStringLiteral("awaria"))}, 16);
    const TStatusPending p = setool.status.Pending(kSV);
    EXPECT_TRUE(p.Use);
    EXPECT_FALSE(p.StatusR);
    EXPECT_EQ(p.StatusNR, 4);
    EXPECT_EQ(p.user, 5);
}

TEST_F(TcpServerTest, StationsOwnClientActsAsSystemUser) {
    ASSERT_TRUE(server.call_command_with_comment(kSV, 30001, TTCPServer::cmdMarketSet, 17,
                                                 QString(), 3, 0, 0));
    EXPECT_TRUE(Pump([&] { return server.count_command2 == 1; }));
    EXPECT_EQ(SVData[kSV].markets[2], 17);
}

TEST_F(TcpServerTest, MarketComponentOutOfRangeChangesNothing) {
    auto s = Connect(server.port_command);
    TMesTcpNcommand c;
    c.command = TTCPServer::cmdMarketSet;
    c.auth_key = kMesTcpCommandMarker;
    c.sv = kSV;
    c.u_id = 5;
    c.p1 = 9;
    c.p2 = 11;
    ASSERT_TRUE(TMesTcpCommandOK::Decode(Exchange(*s, {c.Encode()}, 16)));
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(SVData[kSV].markets[k], 0);
}

TEST_F(TcpServerTest, AndonCommandChangesTheLiveState) {
    struct Case {
        const char* name;
        int32_t state;
        int expectState;   // Andon_status afterwards
        int expectChanges; // http_command_flag raised by
        const char* comment;
    };
    const Case cases[] = {
        {"call", 1, 1, 1, "line\r\nstop"},
        {"cleared", 0, 0, 1, ""},
        {"state out of range", 6, 0, 0, ""},
    };
    auto s = Connect(server.port_command);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t http = http_command_flag[kSV].load();
        const QByteArray got = Exchange(
            *s, {Command(kSV, TTCPServer::cmdAndon, 5, c.state, QStringLiteral("line\r\nstop"))},
            16);
        ASSERT_TRUE(TMesTcpCommandOK::Decode(got));
        EXPECT_EQ(SVData[kSV].Andon_status, c.expectState);
        // The station's andon flag waits for the call's committed row; the writer here may
        // commit it at any moment after the acknowledgement, so the test that holds the row
        // (TcpCommands.TheAndonFlagMovesWhenTheCallsRowIsCommitted) checks it.
        EXPECT_EQ(uint16_t(http_command_flag[kSV].load() - http), c.expectChanges);
        if (c.expectChanges) {
            EXPECT_EQ(SVData[kSV].AndonUserId, 5);
            EXPECT_EQ(
                svData_last_andon_comment[kSV],
                QString::fromLatin1(c.comment).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')));
        }
    }
}

TEST_F(TcpServerTest, UserOutsideTheActiveUsersIsRefused) {
    // No check installed: the user table decides, and without a database it knows nobody.
    server.IsActiveUser = nullptr;
    auto s = Connect(server.port_command);
    ASSERT_TRUE(server.call_command_with_comment(kSV, 30001, 99, 0, QString(), 0, 0, 0));
    s->write(Command(kSV, 99, 5, 0, {}, 1));
    EXPECT_TRUE(Pump([&] { return server.count_command == 2; }));
    EXPECT_EQ(server.count_command2, 1); // only the station's own record
    EXPECT_EQ(s->bytesAvailable(), 0);
}

// A command's acknowledgement waits for its rows to reach the writer's journal; the station
// serves its other ports meanwhile. On a disk whose every sync takes 400 ms a data poll sent
// right after a comment is answered first; the comment's acknowledgement follows once its rows
// are journalled, and that of the command without rows behind it after it. A comment whose
// rows are not journalled within the wait is not acknowledged; the next one is.
TEST_F(TcpServerTest, ACommandIsAcknowledgedOnceJournalledWhileTheOtherPortsAreServed) {
    SDB.Stop(10000);
    struct SyncBack {
        ~SyncBack() {
            SDB.Stop(10000);
            SDB.Writer().SetJournalSync(nullptr);
        }
    } back;
    SDB.Writer().SetJournalSync([](int fd) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return ::fdatasync(fd) == 0;
    });
    StartWriter(TcpDb().db.DBName, home.path(), 200);
    ASSERT_FALSE(HasFatalFailure());
    CapturedWarnings captured;
    auto cmd = Connect(server.port_command);
    auto data = Connect(server.port_data);
    cmd->write(Command(kSV, TTCPServer::cmdComment, kUser, 0, QStringLiteral("uwaga"), 1) +
               Command(kSV, 99, kUser, 0, {}, 2));
    cmd->flush();
    ASSERT_TRUE(Pump([&] { return server.WaitingAcknowledgements() == 2; }));
    const auto r = TMesTcpBase::Decode(Exchange(*data, {DataRequest(kSV, 1, 5)}, 1272));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->index, 5);
    EXPECT_EQ(cmd->bytesAvailable(), 0) << "acknowledged before its rows were journalled";
    const QByteArray acks = Exchange(*cmd, {}, 32);
    ASSERT_EQ(acks.size(), 32);
    EXPECT_EQ(TMesTcpCommandOK::Decode(acks.left(16))->code, 1);
    EXPECT_EQ(TMesTcpCommandOK::Decode(acks.mid(16))->code, 2);
    EXPECT_EQ(server.WaitingAcknowledgements(), 0);

    server.journalWaitMs = 100;
    cmd->write(Command(kSV, TTCPServer::cmdComment, kUser, 0, QStringLiteral("za późno"), 3));
    cmd->flush();
    ASSERT_TRUE(Pump([&] {
        return !captured.lines
                    .filter(QStringLiteral("not acknowledged: its rows are not "
                                           "journalled"))
                    .isEmpty();
    }));
    server.journalWaitMs = 3000;
    const auto next = TMesTcpCommandOK::Decode(Exchange(
        *cmd, {Command(kSV, TTCPServer::cmdComment, kUser, 0, QStringLiteral("w porę"), 4)}, 16));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->code, 4);
}

// Without a check installed the users the station holds decide; while the server runs they are
// read again on the database writer's connection and put in force whole, never on the main
// thread, whose own tables need not even be connected: a user added to the database is taken
// at the next reading, one not active is not.
TEST_F(TcpServerTest, TheActiveUsersAreReadAgainOffTheMainThread) {
    struct Restore {
        ~Restore() {
            MES_DB_TUTable.SetUsers({});
            TcpDb().Exec("delete from zq_users");
        }
    } restore;
    ASSERT_TRUE(TcpDb().Exec("delete from zq_users"));
    MES_DB_TUTable.SetUsers({});
    server.ServerStop();
    server.IsActiveUser = nullptr;
    server.usersReloadMs = 100;
    ASSERT_TRUE(server.ServerStart(0));
    auto s = Connect(server.port_command);
    // Nobody is known yet: a command of user 6 is refused.
    ASSERT_TRUE(Pump([] { return SDB.Writer().Connected(); }));
    int loads = server.UsersLoads();
    ASSERT_TRUE(Pump([&] { return server.UsersLoads() > loads; }));
    s->write(Command(kSV, 99, 6, 0, {}, 1));
    ASSERT_TRUE(Pump([&] { return server.count_command == 1; }));
    EXPECT_EQ(server.count_command2, 0);
    ASSERT_TRUE(TcpDb().Exec("insert into zq_users (id, nazwisko, imie, profil, status, u2) "
                             "values (6, 'Nowak', 'Jan', 2, 0, 1)"));
    ASSERT_TRUE(TcpDb().Exec("insert into zq_users (id, nazwisko, imie, profil, status, u2) "
                             "values (9, 'Lis', 'Ewa', 2, 1, 1)"));
    loads = server.UsersLoads();
    ASSERT_TRUE(Pump([&] { return server.UsersLoads() > loads + 1; }));
    EXPECT_EQ(MES_DB_TUTable.FindUserAsString(6), QStringLiteral("Nowak Jan"));
    const QByteArray got =
        Exchange(*s, {Command(kSV, 99, 9, 0, {}, 2) + Command(kSV, 99, 6, 0, {}, 3)}, 16);
    ASSERT_EQ(got.size(), 16);
    EXPECT_EQ(TMesTcpCommandOK::Decode(got)->code, 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(s->bytesAvailable(), 0);
}
