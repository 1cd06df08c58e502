#include "uServerTCP.h"

#include "platform/clock.h"
#include "platform/rounding.h"
#include "thbx_usr.h"
#include "tsvdatacrr.h"
#include "uCMMS_Engine.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB.h"
#include "uMES_DB_TUTable.h"
#include "uMES_Shift.h"
#include "uPI_engine.h"
#include "uS_Counts.h"
#include "uS_DB.h"
#include "uS_DB_Bars.h"
#include "uS_DB_Task.h"
#include "uS_Engine.h"
#include "uS_IC_Engine.h"
#include "uS_Inputs.h"
#include "uS_MailEngine.h"
#include "uS_SVDATA.h"
#include "uS_TOOL.h"
#include "uServerTrend.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QMetaObject>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <algorithm>
#include <deque>
#include <vector>

TTCPServer TCPServer;

namespace {
// The special user that acts for the station itself.
constexpr int32_t kStationUserId = 30001;

uint8_t Bits(std::initializer_list<bool> bits) {
    uint8_t v = 0;
    int k = 0;
    for (bool b : bits)
        v = uint8_t(v | (b ? 1 << k : 0)), ++k;
    return v;
}

// The peer's address as the refusal lines name it; an IPv4 client of the dual-stack socket
// reads as its IPv4 address.
QString PeerName(const QTcpSocket* s) {
    const QHostAddress a = s->peerAddress();
    bool v4 = false;
    const quint32 ip = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip).toString() : a.toString();
}

bool Open(QTcpServer* s, int32_t port) {
    if (s->listen(QHostAddress::Any, quint16(port)))
        return true;
    qWarning("tcp: port %d cannot be opened: %s", int(port), qPrintable(s->errorString()));
    return false;
}
} // namespace

void TTCPRefusals::Write(const QString& peer, TPeer& p, int64_t nowMs) {
    const QString line = QStringLiteral("tcp: %1: %2 record(s) refused; the last: %3")
                             .arg(peer.isEmpty() ? QStringLiteral("local") : peer)
                             .arg(p.count)
                             .arg(p.why);
    p.count = 0;
    p.lastMs = nowMs;
    if (sink)
        sink(line);
    else
        qWarning("%s", qPrintable(line));
}

TTCPRefusals::~TTCPRefusals() {
    delete timer_.data();
}

void TTCPRefusals::Refused(const QString& peer, const QString& why) {
    const int64_t now = plat::Clock().MonotonicMs();
    auto it = peers_.find(peer);
    if (it == peers_.end()) {
        if (peers_.size() >= kMaxPeers) {
            for (auto k = peers_.begin(); k != peers_.end();)
                k = k->count == 0 && now - k->lastMs >= kIntervalMs ? peers_.erase(k)
                                                                    : std::next(k);
        }
        // Every remembered peer still has refusals held or its second running: the newcomer
        // is counted under one shared name.
        const QString key = peers_.size() >= kMaxPeers ? QStringLiteral("(other peers)") : peer;
        it = peers_.find(key);
        if (it == peers_.end()) {
            TPeer& p = peers_[key];
            p.count = 1;
            p.why = why;
            Write(key, p, now);
            return;
        }
    }
    TPeer& p = *it;
    ++p.count;
    p.why = why;
    if (now - p.lastMs >= kIntervalMs)
        Write(it.key(), p, now);
    else
        Arm(now);
}

void TTCPRefusals::Flush(const QString& peer) {
    const int64_t now = plat::Clock().MonotonicMs();
    auto it = peers_.find(peer);
    if (it != peers_.end() && it->count > 0 && now - it->lastMs >= kIntervalMs)
        Write(peer, *it, now);
}

void TTCPRefusals::WriteDue() {
    const int64_t now = plat::Clock().MonotonicMs();
    for (auto it = peers_.begin(); it != peers_.end();) {
        if (now - it->lastMs < kIntervalMs) {
            ++it;
        } else if (it->count > 0) {
            Write(it.key(), *it, now);
            ++it;
        } else {
            it = peers_.erase(it);
        }
    }
    Arm(now);
}

void TTCPRefusals::Arm(int64_t nowMs) {
    int64_t wait = -1;
    for (const TPeer& p : peers_)
        if (p.count > 0)
            wait = std::min(wait < 0 ? kIntervalMs : wait, p.lastMs + kIntervalMs - nowMs);
    if (wait < 0) {
        if (timer_)
            timer_->stop();
        return;
    }
    if (!timer_) {
        // Without an event loop nothing could run it; the next refusal writes what is held.
        if (!QCoreApplication::instance())
            return;
        timer_ = new QTimer(QCoreApplication::instance());
        timer_->setSingleShot(true);
        QObject::connect(timer_, &QTimer::timeout, timer_, [this] { WriteDue(); });
    }
    const int ms = int(std::clamp<int64_t>(wait, 1, kIntervalMs));
    // A burst of refusals must not restart the timer at each one.
    if (!timer_->isActive() || timer_->remainingTime() > ms)
        timer_->start(ms);
}

// One connection: its records not yet handled, its replies waiting for the journal and its
// two timers. Owned by the socket's handlers; it goes with the socket.
struct TTCPServer::TConn {
    QTcpSocket* s = nullptr;
    QByteArray buf;
    QTimer* stall = nullptr; // the client has read nothing, or left a record unfinished
    QTimer* due = nullptr;   // the first waiting reply's time is up
    struct TWait {
        TReply reply;
        QDeadlineTimer deadline;
    };
    std::deque<TWait> waiting;
    qint64 waitingBytes = 0;
    std::function<void()> serve;
    std::weak_ptr<TConn> self;
    // Replies made and not yet taken by the system.
    qint64 Unsent() const { return s->bytesToWrite() + waitingBytes; }
};

// What the writer's journal thread wakes: a plain object on the main thread, posted to at most
// once until it has run.
struct TTCPServer::TRelay {
    std::mutex m;
    QObject* target = nullptr; // null once the server stopped
    std::atomic<bool> posted{false};
    int listener = 0;
};

TTCPServer::TTCPServer() = default;

// The sockets go with the event loop; what the journal thread may still post goes here.
TTCPServer::~TTCPServer() {
    StopRelay();
}

void TTCPServer::StopRelay() {
    if (!relay_)
        return;
    // Once the listener is removed no call of it runs; what it posted goes with the target.
    SDB.Writer().RemoveJournalListener(relay_->listener);
    {
        std::lock_guard g(relay_->m);
        delete relay_->target;
        relay_->target = nullptr;
    }
    relay_.reset();
}

bool TTCPServer::ServerStart(int32_t port_bazowy) {
    ServerStop();
    ServerSocket_data = new QTcpServer;
    ServerSocket_command = new QTcpServer;
    ServerSocket_sinfo = new QTcpServer;
    const bool chosen = port_bazowy == 0;
    bool ok = Open(ServerSocket_data, port_bazowy);
    ok = Open(ServerSocket_command, chosen ? 0 : port_bazowy + 1) && ok;
    ok = Open(ServerSocket_sinfo, chosen ? 0 : port_bazowy + 2) && ok;
    port_data = ServerSocket_data->serverPort();
    port_command = ServerSocket_command->serverPort();
    port_sinfo = ServerSocket_sinfo->serverPort();
    if (!chosen) {
        port_data = port_bazowy;
        port_command = port_bazowy + 1;
        port_sinfo = port_bazowy + 2;
    }
    Accept(ServerSocket_data, TMesTcpGetSV::kSize, true,
           [this](QTcpSocket* s, const QByteArray& r) {
               return TReply{ServerSocket_dataClientRead(r, PeerName(s))};
           });
    Accept(ServerSocket_command, TMesTcpNcommand::kSize, true,
           [this](QTcpSocket* s, const QByteArray& r) {
               return ServerSocket_commandClientRead(r, FromOwnClient(s), PeerName(s));
           });
    Accept(ServerSocket_sinfo, TMesTcpGetSInfo::kSize, false,
           [this](QTcpSocket*, const QByteArray& r) {
               return TReply{ServerSocket_sinfoClientRead(r)};
           });
    // The writer's journal thread tells when rows reach the journal; the acknowledgements
    // waiting for them go out then, on this thread.
    relay_ = std::make_shared<TRelay>();
    relay_->target = new QObject;
    relay_->listener = SDB.Writer().AddJournalListener([this, relay = relay_] {
        std::lock_guard g(relay->m);
        if (relay->target && !relay->posted.exchange(true))
            QMetaObject::invokeMethod(
                relay->target,
                [this, relay] {
                    relay->posted = false;
                    ReleaseWaiting();
                },
                Qt::QueuedConnection);
    });
    // The active users are read again off this thread while the server runs.
    usersTimer_ = new QTimer;
    usersTimer_->setInterval(usersReloadMs);
    QObject::connect(usersTimer_, &QTimer::timeout, usersTimer_, [this] {
        if (!IsActiveUser)
            ReloadUsers();
    });
    usersTimer_->start();
    // Only a command port this station listens on: one that another program holds (another
    // plant on the same base port) would carry out this station's commands there.
    loopback_->SetPort(ServerSocket_command->isListening() ? ServerSocket_command->serverPort()
                                                           : 0);
    active = true;
    start_stacji = plat::Clock().Now();
    return ok;
}

void TTCPServer::ServerStop() {
    // Connections are children of their listening socket and go with it.
    for (QTcpServer** s : {&ServerSocket_data, &ServerSocket_command, &ServerSocket_sinfo}) {
        delete *s;
        *s = nullptr;
    }
    // The closed command port may be taken by another program at once.
    loopback_->SetPort(0);
    active = false;
    waiting_.clear();
    StopRelay();
    delete usersTimer_;
    usersTimer_ = nullptr;
}

QString TTCPServer::pinfo() const {
    return QStringLiteral("%1,%2,%3").arg(port_data).arg(port_command).arg(port_sinfo);
}

void TTCPServer::CutRecords(QByteArray& buf, int size,
                            const std::function<void(const QByteArray&)>& handle,
                            const std::function<bool()>& more) {
    MesTcpCutRecords(buf, size, handle, more);
}

void TTCPServer::Accept(QTcpServer* server, int recordSize, bool countsRefusals,
                        std::function<TReply(QTcpSocket*, const QByteArray&)> handler) {
    QObject::connect(
        server, &QTcpServer::newConnection, server,
        [this, server, recordSize, countsRefusals, handler] {
            while (QTcpSocket* s = server->nextPendingConnection()) {
                s->setParent(server);
                if (countsRefusals) {
                    const QString peer = PeerName(s);
                    QObject::connect(s, &QTcpSocket::disconnected, server,
                                     [this, peer] { refusals.Flush(peer); });
                }
                // Requests beyond one piece stay with the client's side of the connection until
                // they are answered; the system holds no more than its fixed share of the unsent
                // replies, so the limit below is what a client that does not read costs.
                s->setReadBufferSize(kMaxBuffered);
                s->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBuffer);
                auto conn = std::make_shared<TConn>();
                TConn* c = conn.get();
                c->s = s;
                c->stall = new QTimer(s);
                c->stall->setSingleShot(true);
                c->stall->setInterval(stallMs);
                c->due = new QTimer(s);
                c->due->setSingleShot(true);
                QObject::connect(c->stall, &QTimer::timeout, s, [c, server] {
                    if (c->Unsent() > kMaxPendingOutput)
                        qWarning(
                            "tcp: port %d: a client does not read its replies; connection closed",
                            int(server->serverPort()));
                    else
                        qWarning("tcp: port %d: an incomplete record waited too long; connection "
                                 "closed",
                                 int(server->serverPort()));
                    c->s->abort();
                });
                QObject::connect(s, &QTcpSocket::errorOccurred, s, [s] { s->abort(); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                // Answers the records received, in order, while the client has less than
                // kMaxPendingOutput of replies unread; the rest wait until it reads. Taken in
                // bounded pieces so a burst of records never piles up unread.
                c->serve = [this, c, recordSize, handler] {
                    QTcpSocket* const sock = c->s;
                    bool held = false;
                    for (;;) {
                        bool gone = false;
                        CutRecords(
                            c->buf, recordSize,
                            [&](const QByteArray& rec) {
                                TReply reply = handler(sock, rec);
                                gone = sock->state() != QAbstractSocket::ConnectedState;
                                if (!gone && !reply.bytes.isEmpty())
                                    Send(*c, std::move(reply));
                            },
                            [&] { return !gone && c->Unsent() <= kMaxPendingOutput; });
                        if (gone)
                            return;
                        held = c->Unsent() > kMaxPendingOutput;
                        if (held || sock->bytesAvailable() == 0)
                            break;
                        c->buf.append(sock->read(kMaxBuffered));
                    }
                    // A client that reads nothing of its replies, or leaves the rest of a record
                    // unsent, for the stall time is closed.
                    if (held || !c->buf.isEmpty()) {
                        if (!c->stall->isActive())
                            c->stall->start();
                    } else {
                        c->stall->stop();
                    }
                };
                QObject::connect(s, &QTcpSocket::readyRead, s, [conn] { conn->serve(); });
                QObject::connect(s, &QTcpSocket::bytesWritten, s, [conn] {
                    // The client reads: its stall time starts again.
                    if (conn->stall->isActive())
                        conn->stall->start();
                    if (conn->Unsent() <= kMaxPendingOutput)
                        conn->serve();
                });
                QObject::connect(c->due, &QTimer::timeout, s, [this, c] {
                    Flush(*c);
                    c->serve();
                });
                c->self = conn;
            }
        });
}

void TTCPServer::Send(TConn& c, TReply reply) {
    if (reply.journalled == 0 && c.waiting.empty()) {
        c.s->write(reply.bytes);
        return;
    }
    c.waitingBytes += reply.bytes.size();
    c.waiting.push_back({std::move(reply), QDeadlineTimer(journalWaitMs)});
    waiting_[c.s] = c.self;
    Flush(c);
}

void TTCPServer::Flush(TConn& c) {
    const uint64_t journalled = SDB.Writer().Journalled();
    while (!c.waiting.empty()) {
        TConn::TWait& w = c.waiting.front();
        if (w.reply.journalled > journalled) {
            if (!w.deadline.hasExpired())
                break;
            qWarning("tcp: command %d for machine %d not acknowledged: its rows are not journalled",
                     w.reply.command, w.reply.sv);
        } else if (c.s->state() == QAbstractSocket::ConnectedState) {
            c.s->write(w.reply.bytes);
        }
        c.waitingBytes -= w.reply.bytes.size();
        c.waiting.pop_front();
    }
    if (c.waiting.empty()) {
        c.due->stop();
        waiting_.erase(c.s);
        return;
    }
    c.due->start(int(std::max<qint64>(c.waiting.front().deadline.remainingTime(), 0)) + 1);
}

void TTCPServer::ReleaseWaiting() {
    // A reply sent may close its connection or add to the list: the list is taken first.
    std::vector<std::shared_ptr<TConn>> conns;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (auto c = it->second.lock()) {
            conns.push_back(std::move(c));
            ++it;
        } else {
            it = waiting_.erase(it);
        }
    }
    for (const auto& c : conns) {
        Flush(*c);
        c->serve();
    }
}

int TTCPServer::WaitingAcknowledgements() const {
    int n = 0;
    for (const auto& [s, w] : waiting_)
        if (const auto c = w.lock())
            n += int(c->waiting.size());
    return n;
}

bool TTCPServer::FromOwnClient(const QTcpSocket* s) const {
    const int port = loopback_->LocalPort();
    return port > 0 && s->peerAddress().isLoopback() && s->peerPort() == port;
}

void TTCPServer::FillLive(int sv) {
    const TSVData& d = SVData[size_t(sv)];
    const TStacjaFlag& f = stacja.SFlag[size_t(sv)];
    {
        std::lock_guard g(SVData_Lock(sv));
        sSVB.ctA = d.ct[0];
        sSVB.ctB = d.ct[1];
        sSVB.ctC = d.ct[2];
    }
    sSVB.NrStatus = SvLoad(d.NrStatus);
    sSVB.NrStatusRS = SvLoad(d.NrStatusR);
    sSVB.CzasCyklu = uint16_t(uint32_t(SvLoad(d.CzasCyklu)) & 0xFFFF);
    sSVB.CzasCyklu2 = 0;
    sSVB.Wydajnosc = SvLoad(d.wydajnosc);
    sSVB.andon = SvLoad(d.Andon_status);
    sSVB.dt1 = SvLoad(d.svDT.tev);
    sSVB.dt2 = SvLoad(d.svDT.tevoff);
    sSVB.dt3 = SvLoad(d.svDT.tevstatus);
    sSVB.dt4 = SvLoad(d.svDT.tevzlecenie_end);
    sSVB.dt5 = SvLoad(d.svDT.tevptn);
    sSVB.dt6 = SvLoad(d.svDT.tevandon);
    sSVB.bx1 = Bits({SvLoad(f.lred), SvLoad(f.lyellow), SvLoad(f.lgreen), s_inputs.SvRaw(sv),
                     s_inputs.SvF(sv), SvLoad(f.pt1), SvLoad(f.pt2), SvLoad(f.working_ss)});
    sSVB.bx2 = Bits({SvLoad(f.Email_Enable), SvLoad(f.IC_Enable), SvLoad(f.market),
                     SvLoad(f.inspection_enable), SvLoad(f.inspection_active),
                     SvLoad(f.d_cycle_time), SvLoad(f.d_cycle_time2), SvLoad(f.pu_pn)});
    sSVB.bx3 = Bits({SvLoad(f.status_auto), SvLoad(f.noPower)});
    for (int i = 0; i < 10; ++i)
        sSVB.markets[i] = SvLoad(d.markets[i]);
}

// Only the fields a previous-shift reply carries; the rest are zero rather than whatever an
// earlier reply for another machine left in the buffer.
void TTCPServer::FillPrevious(int sv) {
    const TSVData& d = SVData[size_t(sv)];
    const TDateTime now = plat::Clock().Now();
    const uint8_t command = sSVB.command;
    const uint16_t index = sSVB.index;
    const uint8_t flag = sSVB.flag_reload;
    sSVB = TMesTcpBase{};
    sSVB.command = command;
    sSVB.index = index;
    sSVB.sv = uint16_t(sv);
    sSVB.flag_reload = flag;
    {
        std::lock_guard g(SVData_Lock(sv));
        sSVB.ctA = d.ct[3];
        sSVB.ctB = d.ct[4];
        sSVB.ctC = d.ct[5];
    }
    sSVB.Wydajnosc = SvLoad(d.AndonUserId);
    sSVB.dt1 = SvLoad(d.svDT.tev_ostatnia_awaria);
    sSVB.dt2 = SvLoad(d.svDT.tevpower);
    sSVB.dt3 = SvLoad(d.svDT.tev_cpakiet);
    sSVB.dt4 = now;
    sSVB.dt5 = now;
    sSVB.dt6 = now;
    sSVB.markets[0] = SvLoad(d.last_aw_time);
}

QByteArray TTCPServer::ServerSocket_dataClientRead(const QByteArray& record, const QString& peer) {
    const auto rq = TMesTcpGetSV::Decode(record);
    if (!rq)
        return {};
    tcp_get = *rq;
    if (rq->sv < 1 || rq->sv > kMaxSlots) {
        refusals.Refused(peer, QStringLiteral("data request for machine %1").arg(int(rq->sv)));
        return {};
    }
    sSVB.sv = rq->sv;
    sSVB.index = rq->index;
    sSVB.flag_reload = SVDataCrrFlag[rq->sv].load(std::memory_order_relaxed);
    sSVB.flag_r = 0;
    sSVB.command = rq->command;
    if (rq->command == 1) {
        FillLive(rq->sv);
        ++count_get;
    } else {
        ++count_get2;
        FillPrevious(rq->sv);
    }
    return sSVB.Encode();
}

QByteArray TTCPServer::ServerSocket_sinfoClientRead(const QByteArray& record) {
    if (record.size() != TMesTcpGetSInfo::kSize)
        return {};
    TMesSatacjaInfo& i = MesStacjaInfo;
    i.sstart = start_stacji;
    i.nowis = plat::Clock().Now();
    i.shift = mes_shift.is_shift() != 0 ? 1 : 0;
    i.shift_start = mes_shift.ShiftStartTime();
    i.sec_from_shift = SatCast<int32_t>(mes_shift.SecFromShiftStart());
    i.errorCode = stacja.MERROR.AsByte();
    i.code = kMesTcpSInfoCode;
    uint16_t andons = 0;
    for (int m = 1; m <= kMaxSlots; ++m)
        if (cfg_sv[size_t(m)].use && SvLoad(SVData[size_t(m)].Andon_status) != 0)
            ++andons;
    i.andon_count = andons;
    // Encoded from the live record: the encoder reads the marks that the database writer and the
    // trend thread raise through atomic_ref the same way.
    return EncodeSatacjaInfo(i);
}

TTCPServer::TReply TTCPServer::ServerSocket_commandClientRead(const QByteArray& record,
                                                              bool fromStation,
                                                              const QString& peer) {
    const auto rec = TMesTcpNcommand::Decode(record);
    if (!rec)
        return {};
    ++count_command;
    const TMesTcpRefusal refused =
        MesTcpCheckCommand(*rec, command_marker, fromStation, [this](int32_t u) {
            return IsActiveUser ? IsActiveUser(u) : ActiveUser(u);
        });
    if (refused != TMesTcpRefusal::None) {
        refusals.Refused(peer, QStringLiteral("command %1 for machine %2 from user %3: a record %4")
                                   .arg(int(rec->command))
                                   .arg(int(rec->sv))
                                   .arg(int(rec->u_id))
                                   .arg(QLatin1String(MesTcpRefusalText(refused))));
        return {};
    }
    ++count_command2;
    dispatchPeer_ = peer;
    TSDBWriter& w = SDB.Writer();
    const uint64_t handed = w.Handed();
    if (!Dispatch(*rec))
        return {};
    TReply reply;
    reply.command = rec->command;
    reply.sv = rec->sv;
    // An acknowledged command must survive the station's death: it goes out once its rows are
    // in the journal, and the connection waits for it, not this thread.
    if (const uint64_t now = w.Handed(); now != handed) {
        if (!w.Running()) {
            qWarning("tcp: command %d for machine %d not acknowledged: its rows are not "
                     "journalled",
                     int(rec->command), int(rec->sv));
            return {};
        }
        reply.journalled = now;
    }
    TMesTcpCommandOK ok;
    ok.code = rec->commandKey;
    ok.dt = plat::Clock().Now();
    reply.bytes = ok.Encode();
    return reply;
}

bool TTCPServer::ActiveUser(int32_t u_id) {
    return u_id > 0 && MES_DB_TUTable.HasUser(u_id);
}

void TTCPServer::ReloadUsers() {
    if (usersLoad_->loading.exchange(true))
        return;
    // The list is made on the writer thread and put in force there, whole; one that cannot be
    // read leaves the list in force as it is.
    SDB.Writer().Read(TMES_DB_TUTable::UsersSql(), {},
                      [load = usersLoad_](bool ok, const std::vector<TSDBRow>& rows) {
                          if (ok) {
                              std::vector<ttusers> users;
                              users.reserve(rows.size());
                              for (const TSDBRow& r : rows) {
                                  if (r.size() < 3)
                                      continue;
                                  ttusers u;
                                  u.use = true;
                                  u.id = int32_t(r[0].AsInt());
                                  u.uname = r[1].AsText() + QLatin1Char(' ') + r[2].AsText();
                                  users.push_back(std::move(u));
                              }
                              MES_DB_TUTable.SetUsers(std::move(users));
                          }
                          load->loading = false;
                          load->loads.fetch_add(1);
                      });
}

int TTCPServer::UsersLoads() const {
    return usersLoad_->loads.load();
}

namespace {
// A command changed the machine's task: clients re-read its row, the next bar says so.
void TaskChange(int sv) {
    SVDataCrrFlag[size_t(sv)].fetch_add(1);
    TrendsBarFlag[size_t(sv)].change_task = true;
}

int32_t CurrentTask(int sv) {
    TSVDataCrrReadLock lock;
    return SVDataCrr[size_t(sv)].Task.id;
}

int32_t PersonOf(int sv, int slot) {
    TSVDataCrrReadLock lock;
    return SVDataCrr[size_t(sv)].UUser[size_t(slot)].id;
}

// The machine's production row closes now and the next one starts.
void CloseRow(int sv) {
    SDBBars.AddSVData(sv, 2, plat::Clock().Now());
}

void EndTaskFlagClear(int sv) {
    std::lock_guard g(SVData_Lock(sv));
    SvStore(SVData[size_t(sv)].flag_end_task, uint8_t(0));
}

void EmailEnableUpdate(int sv) {
    SvStore(stacja.SFlag[size_t(sv)].Email_Enable,
            stacja.LocalSV_CFG[size_t(sv)].use_mail && cfg_sv[size_t(sv)].mail_use);
}

// The members of group g (within the table) in use, in list order.
std::vector<int> GroupMembers(int32_t g) {
    std::vector<int> out;
    static_assert(kMesTcpMaxGroup == kMaxGroupSlots);
    const TcfgGrupa& gr = cfg_grupa[size_t(g)];
    if (!gr.use)
        return out;
    for (int n = 1; n <= kMaxGroupMembers; ++n) {
        const int m = gr.lsv[size_t(n)].id;
        if (m >= 1 && m <= kMaxSlots)
            out.push_back(m);
    }
    return out;
}
} // namespace

bool TTCPServer::Dispatch(const TMesTcpNcommand& rec) {
    const int sv = rec.sv;
    const QString text = rec.Text();
    // The text as a comment of the machine; an empty text stores nothing.
    const std::function<TSDBTicket()> addCmt = [&]() -> TSDBTicket {
        if (text.isEmpty())
            return {};
        return SDB.AddComment(sv, text);
    };
    if (!MesTcpIndexesInRange(rec)) {
        refusals.Refused(dispatchPeer_, QStringLiteral("command %1 for machine %2: p1 %3 / p2 %4 "
                                                       "outside its table")
                                            .arg(int(rec.command))
                                            .arg(sv)
                                            .arg(int(rec.p1))
                                            .arg(int(rec.p2)));
        // The call does not happen, what its caller wrote stays.
        if (rec.command == cmdAndon)
            KeepComment(rec, addCmt());
        return true;
    }
    switch (rec.command) {
    case cmdComment:
        SDB.EVCMT(sv, rec.u_id, TSDBCmt(addCmt()), rec.p2);
        break;
    case cmdSetStatus:
    case cmdSetStatusR: {
        // The change applies later; a comment not yet written is linked by its writer job. A
        // request the machine does not take leaves its comment as a plain comment event.
        const TSDBCmt cmt(addCmt());
        if (rec.command == cmdSetStatus)
            setool.status.SetStatus(sv, rec.p1, rec.u_id, cmt.id, text, cmt.job);
        else
            setool.status.SetStatusR(sv, rec.p1, rec.u_id, cmt.id, text, cmt.job);
        break;
    }
    case cmdGroupWorkOn:
    case cmdGroupWorkOff:
    case cmdGroupOperatorSet:
    case cmdGroupOperatorClear:
        GroupCommand(rec);
        break;
    case cmdUserChange: {
        const TSDBTicket cmt = addCmt();
        if (!UserChange(rec, cmt))
            KeepComment(rec, cmt);
        break;
    }
    case cmdTaskCreate:
    case cmdTaskClose:
    case cmdTaskSuspend:
    case cmdTaskRestore:
    case cmdSubTaskCreate:
        return TaskCommand(rec, addCmt);
    case cmdTaskParams: {
        const TSDBTicket cmt = addCmt();
        if (!sdbtask.ChangeParams(sv, rec.p1, TSDBCmt(cmt), rec.u_id, rec.p4))
            KeepComment(rec, cmt);
        break;
    }
    case cmdTaskFP:
        SDB.EVTaskFP(sv, rec.u_id, TSDBCmt(addCmt()));
        break;
    case cmdToolOff:
        sdbtask.ToolOff(sv, rec.u_id, TSDBCmt(addCmt()));
        SVDataCrrFlag[size_t(sv)].fetch_add(1);
        break;
    case cmdControlPoint: {
        const TSDBTicket cmt = addCmt();
        if (!sdbtask.PunktKontrolny(sv, rec.u_id, TSDBCmt(cmt)))
            KeepComment(rec, cmt);
        break;
    }
    case cmdAndon:
        Andon(rec, text, addCmt());
        break;
    case cmdDefects:
    case cmdDefectCorrection:
    case cmdProductCorrection:
        Defects(rec, addCmt);
        break;
    case cmdTargetChange:
        sdbtask.ChangeTarget(sv, rec.p1);
        break;
    case cmdManualProduct: {
        const TSDBTicket t = addCmt();
        S_Counts.IncProduct(sv, double(rec.p4));
        SDB.EVManualProduct(sv, rec.u_id, TSDBCmt(t), rec.p4);
        break;
    }
    case cmdToolexHistory:
        SDB.AddToolexHist(sv, rec.p1, rec.u_id, rec.p2, text);
        break;
    case cmdEventComment:
        SDB.AddCommentComment(rec.p1, rec.u_id, rec.p2, text);
        break;
    case cmdMessage:
        SDB.AddMessage(rec.u_id, rec.p1, text);
        break;
    case cmdLocalSetting:
    case cmdLocalSettingsReload:
        LocalSetting(rec);
        break;
    case cmdMarketAdd:
    case cmdMarketSet: {
        int32_t& m = SVData[size_t(sv)].markets[rec.p2 - 1];
        {
            std::lock_guard g(SVData_Lock(sv));
            if (rec.command == cmdMarketAdd)
                SvAdd(m, rec.p1);
            else
                SvStore(m, rec.p1);
        }
        S_Counts.ClearMarketFP(sv, rec.p2 - 1);
        SvStore(stacja.SFlag[size_t(sv)].market, false);
        SDB.EVMarketOp(sv, rec.u_id, rec.p2, rec.p1);
        break;
    }
    case cmdReloadSetsAndMarkets:
        ReloadSetsAndMarkets(sv);
        break;
    case cmdCsvTrigger:
        if (PT_Engine.pi_work())
            PT_Engine.TCPCmd(rec.p1);
        break;
    default:
        // Codes without an action here (clients send 99 when a panel opens) are acknowledged.
        break;
    }
    return true;
}

void TTCPServer::KeepComment(const TMesTcpNcommand& rec, const TSDBTicket& cmt) {
    // Only a comment that was queued gets its event: the text of a task made from a product or
    // a waiting order is the task's name, stored as no comment, and an event pointing at a
    // comment the database refused would point at nothing.
    if (!cmt.s || (cmt.Done() && !cmt.Stored()))
        return;
    SDB.EVCMT(rec.sv, rec.u_id, TSDBCmt(cmt), 0);
}

bool TTCPServer::UserChange(const TMesTcpNcommand& rec, const TSDBTicket& cmt) {
    const int sv = rec.sv;
    const bool set = rec.p2 >= 10 && rec.p2 <= 13;
    const bool clear = rec.p2 >= 14 && rec.p2 <= 17;
    if (!set && !clear)
        return false;
    const int slot = rec.p2 - (set ? 10 : 14);
    const int32_t current = PersonOf(sv, slot);
    if (set ? current == rec.p1 : current == 0)
        return false;
    // The person's rows end and start with the change.
    CloseRow(sv);
    const bool written =
        set ? SDB.Crr_UUser_update(sv, slot, rec.p2, rec.p1, rec.u_id, TSDBCmt(cmt))
            : SDB.Crr_UUser_clear(sv, slot, rec.p2, rec.u_id, TSDBCmt(cmt));
    CloseRow(sv);
    if (slot == 0)
        TrendsBarFlag[size_t(sv)].change_op = true;
    return written;
}

void TTCPServer::GroupCommand(const TMesTcpNcommand& rec) {
    for (const int m : GroupMembers(rec.p2)) {
        switch (rec.command) {
        case cmdGroupWorkOn:
        case cmdGroupWorkOff:
            setool.status.SetStatusGroup(rec.command == cmdGroupWorkOn, m, rec.u_id);
            break;
        default: {
            const bool set = rec.command == cmdGroupOperatorSet;
            const int32_t op = PersonOf(m, 0);
            if (!ModelOfSV(m).uoperator_use || (set ? op == rec.p1 : op == 0))
                break;
            CloseRow(m);
            SDB.Crr_UUser_update(m, 0, set ? 10 : 14, set ? rec.p1 : 0, rec.u_id, TSDBCmt());
            CloseRow(m);
            break;
        }
        }
    }
}

// The task commands. A close or suspend names the machine's current task and a restore a task
// suspended on this machine: anything else changes nothing and is not acknowledged.
bool TTCPServer::TaskCommand(const TMesTcpNcommand& rec,
                             const std::function<TSDBTicket()>& addCmt) {
    const int sv = rec.sv;
    const int32_t current = CurrentTask(sv);
    switch (rec.command) {
    case cmdTaskCreate: {
        const TSDBTicket cmt = rec.p1 == 2 ? addCmt() : TSDBTicket();
        if (sdbtask.Task_Create(sv, rec.p1, rec.p2, rec.p3, rec.u_id, TSDBCmt(cmt), rec.Text()) ==
            0) {
            // No task: the running task's counters stay as they are.
            qWarning("tcp: machine %d: no task from source %d in mode %d", sv, int(rec.p2),
                     int(rec.p1));
            KeepComment(rec, cmt);
            return true;
        }
        S_Counts.ResetCounts(sv, 2);
        TaskChange(sv);
        ScriptVar[size_t(sv)].f_zlecenie = true;
        return true;
    }
    case cmdTaskClose:
    case cmdTaskSuspend: {
        if (current == 0 || current != rec.p1) {
            qWarning("tcp: machine %d: task %d is not its current task (%d)", sv, int(rec.p1),
                     int(current));
            return false;
        }
        SDBBars.AddSVDataChange(sv);
        const TSDBTicket cmt = addCmt();
        if (rec.command == cmdTaskClose) {
            SDB.EVTaskClose(sv, rec.p1, rec.u_id, TSDBCmt(cmt));
            MailEngine.addEndTask(sv);
            if (PT_Engine.pi_work())
                PT_Engine.change_task(sv);
            sdbtask.TaskClose(rec.p1, sv, rec.u_id);
        } else {
            SDB.EVTaskSuspendRestore(52, sv, rec.u_id, TSDBCmt(cmt));
            sdbtask.TaskSuspend(rec.p1, sv, rec.u_id);
        }
        S_Counts.ResetCounts(sv, 2);
        SDBBars.AddSVDataChange(sv);
        EndTaskFlagClear(sv);
        TaskChange(sv);
        return true;
    }
    case cmdTaskRestore: {
        if (current != 0 || !sdbtask.TaskRestore(rec.p1, sv, rec.u_id)) {
            qWarning("tcp: machine %d: task %d cannot be restored here", sv, int(rec.p1));
            return false;
        }
        const TSDBTicket cmt = addCmt();
        SDBBars.AddSVDataChange(sv);
        SDB.EVTaskSuspendRestore(53, sv, rec.u_id, TSDBCmt(cmt));
        TaskChange(sv);
        return true;
    }
    default: // cmdSubTaskCreate
        // Without a subtask the text is the operator's comment all the same.
        if (cfg_sv[size_t(sv)].FC.task_use_mode != 1 ||
            sdbtask.SubTaskCreate(sv, rec.u_id, float(rec.p1), rec.p4) == 0) {
            KeepComment(rec, addCmt());
            return true;
        }
        S_Counts.ResetCounts(sv, 2);
        SDBBars.AddSVDataChange(sv);
        SDB.EVSubTask(sv, rec.u_id, TSDBCmt(addCmt()));
        TaskChange(sv);
        ScriptVar[size_t(sv)].f_pseudozlecenie = true;
        return true;
    }
}

void TTCPServer::Defects(const TMesTcpNcommand& rec, const std::function<TSDBTicket()>& addCmt) {
    const int sv = rec.sv;
    const Tcfg_m_braki& b = ModelOfSV(sv).braki;
    const TSDBTicket ticket = addCmt();
    const TSDBCmt cmt(ticket);
    // Only the defect and correction events carry a comment; a code row keeps it apart.
    bool carried = false;
    switch (rec.command) {
    case cmdDefects:
        if (rec.p1 == 0 || rec.p1 == 1) {
            S_Counts.IncBraki(sv, float(rec.p2));
            if (rec.p1 == 1)
                S_Counts.IncOdpad(sv, float(rec.p2));
            if (b.korekta_target == 2)
                sdbtask.ChangeTarget(sv, rec.p2);
            carried = SDB.EVBraki(sv, rec.u_id, rec.p1, rec.p2, cmt);
        } else if (rec.p1 == 2) {
            SDBBars.AddBrakiKB(sv, rec.p2, rec.p3);
            if (b.odpad_mode == 3 && b.odpad_k_nr == rec.p3)
                S_Counts.IncOdpad(sv, float(rec.p2));
        }
        break;
    case cmdDefectCorrection:
        if (rec.p1 == 0) {
            const int32_t task = SDBBars.braki_korekta(sv, rec.p2, rec.p4);
            carried = SDB.EVBrakiKorekta(sv, rec.u_id, 0, plat::Round32(rec.p4), cmt, task);
        } else if (rec.p1 == 2) {
            SDBBars.AddBrakiKB_Korekta(sv, plat::Round32(rec.p4), rec.p3, rec.p2);
        }
        break;
    default: { // cmdProductCorrection
        const int32_t task = SDBBars.produkt_korekta(sv, rec.p2, rec.p4);
        carried = SDB.EVProduktKorekta(sv, rec.u_id, plat::Round32(rec.p4), cmt, task);
        break;
    }
    }
    if (!carried)
        KeepComment(rec, ticket);
}

void TTCPServer::LocalSetting(const TMesTcpNcommand& rec) {
    const int sv = rec.sv;
    if (rec.command == cmdLocalSettingsReload) {
        auto inForce = [sv](const std::vector<Ts_db::TLocalSVSet>& rows) {
            Ts_db::PutLocalSVSets(rows);
            SIC.enable_update(sv);
            EmailEnableUpdate(sv);
        };
        if (!relay_) {
            // No server runs: nothing else is served while the caller waits.
            SDB.GelLocalSVSets();
            inForce({});
            return;
        }
        // Read on the writer's connection; the switches are put in force on this thread, where
        // the engines read them.
        SDB.ReadLocalSVSets(
            [relay = relay_, sv, inForce](bool ok, std::vector<Ts_db::TLocalSVSet> rows) {
                if (!ok) {
                    qWarning("tcp: machine %d: the local switches could not be read again", sv);
                    return;
                }
                std::lock_guard g(relay->m);
                if (relay->target)
                    QMetaObject::invokeMethod(
                        relay->target, [inForce, rows = std::move(rows)] { inForce(rows); },
                        Qt::QueuedConnection);
            });
        return;
    }
    SDB.SetLocalSVSets(sv, rec.p1);
    if (rec.p1 <= 1)
        SIC.enable_update(sv);
    else
        EmailEnableUpdate(sv);
}

void TTCPServer::ReloadSetsAndMarkets(int sv) {
    if (!relay_) {
        // No server runs: nothing else is served while the caller waits.
        MesDBCrr.GetLocalSVSets();
        MesDBCrr.GetAllMarkets();
        return;
    }
    // Both read on the writer's connection; the settings and then the markets, which the
    // settings name, are put in force on this thread, where the engines and screens read them.
    SDB.Writer().Read(
        TMES_CRR_DB::LocalSVSetsSql(), {},
        [relay = relay_, sv](bool ok, const std::vector<TSDBRow>& sets) {
            if (!ok) {
                qWarning("tcp: machine %d: the local settings could not be read again", sv);
                return;
            }
            SDB.Writer().Read(
                TMES_CRR_DB::MarketsSql(), {},
                [relay, sv, sets](bool read, const std::vector<TSDBRow>& markets) {
                    if (!read)
                        qWarning("tcp: machine %d: the markets could not be read again", sv);
                    std::lock_guard g(relay->m);
                    if (relay->target)
                        QMetaObject::invokeMethod(
                            relay->target,
                            [read, sets, markets] {
                                TMES_CRR_DB::PutLocalSVSets(sets);
                                if (read)
                                    TMES_CRR_DB::PutAllMarkets(markets);
                            },
                            Qt::QueuedConnection);
                });
        });
}

void TTCPServer::Andon(const TMesTcpNcommand& rec, const QString& text, const TSDBTicket& cmt) {
    const int sv = rec.sv;
    TSVData& d = SVData[size_t(sv)];
    TTCPFlags& fl = Flags[size_t(sv)];
    const TDateTime now = plat::Clock().Now();
    // A station-internal sender has already written the new state and names the old one.
    const int32_t old =
        rec.p2 == TS_Engine_Tool::kAndonOldInP3 ? rec.p3 : int32_t(SvLoad(d.Andon_status));
    fl.andon_old_state = old;
    TDateTime lastChange = 0;
    {
        std::lock_guard g(SVData_Lock(sv));
        lastChange = SvLoad(d.svDT.tevandon);
        SvStore(d.Andon_status, uint8_t(rec.p1 & 0xFF));
        SvStore(d.AndonUserId, rec.u_id);
        SvStore(d.svDT.tevandon, now);
    }
    if (rec.p1 != 0) {
        S_Counts.IncAndon(sv, rec.p1 - 1);
        SvStore(TrendsBarFlag[size_t(sv)].andon, true);
    }
    // The state lasted since the last change this server made; after a restart, since the
    // change the live record kept (the cache holds it), and nothing when none is known.
    const TDateTime since = fl.andon_old_time != 0 ? fl.andon_old_time : lastChange;
    const int32_t lasted =
        rec.p1 == 0 && since != 0
            ? SatCast<int32_t>(std::max<int64_t>(0, plat::SecondsBetween(since, now)))
            : 0;
    SDB.EVAndon(sv, rec.p1, rec.u_id, TSDBCmt(cmt), old, lasted);
    SDB.AndonState(sv);
    fl.andon_old_time = now;
    // MesStacjaInfo.andon_change_flag moves when the database writer has committed the row
    // just handed over (Ts_db::AndonState), once for this command.
    if (rec.p1 == 2)
        CMMS_Engine.ZA(1, rec.u_id, sv, text);
    {
        std::unique_lock g(svData_comments_Lock());
        QString& c = svData_last_andon_comment[size_t(sv)];
        c = rec.p1 != 0 ? QString(text).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'))
                        : QString();
    }
    http_command_flag[size_t(sv)].fetch_add(1);
}

void TTCPServer::set_special_usr(THBX_USR& users) {
    users.CU.id = kStationUserId;
    users_ = &users;
}

void TTCPServer::call_command(int32_t nrsv, int32_t command, int32_t p1, int32_t p2, int32_t p3,
                              float p4) {
    const int32_t user = users_ ? users_->CU.id : kStationUserId;
    call_command_with_comment(nrsv, user, command, p1, QString(), p2, p3, p4);
}

std::shared_ptr<IMesCommandClient> TTCPServer::CommandClient() {
    std::lock_guard g(clientLock_);
    if (client_)
        return client_;
    return loopback_;
}

bool TTCPServer::CommandPortOwned() {
    std::lock_guard g(clientLock_);
    return client_ || loopback_->Port() > 0;
}

void TTCPServer::InstallCommandClient(std::shared_ptr<IMesCommandClient> client) {
    std::lock_guard g(clientLock_);
    client_ = std::move(client);
}

bool TTCPServer::call_command_with_comment(int32_t nrsv, int32_t user_id, int32_t command,
                                           int32_t p1, const QString& note, int32_t p2, int32_t p3,
                                           float p4) {
    TMesTcpNcommand rec;
    rec.command = uint8_t(command);
    rec.auth_key = command_marker;
    rec.sv = uint16_t(nrsv);
    rec.u_id = user_id;
    rec.p1 = p1;
    rec.p2 = p2;
    rec.p3 = p3;
    rec.p4 = p4;
    rec.SetText(note);
    return CommandClient()->Send(rec);
}
