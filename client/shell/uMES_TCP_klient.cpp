/*
 * Runs the three station connections from Qt socket events and from repeated calls of GetNext.
 * Each poll step sends one live request; its reply is stored under the machine's lock, prompts a
 * previous-shifts request for the same machine and has the machine's model rebuilt. Commands go
 * out at once or wait in a queue until their connection is up. A seconds counter, set back by
 * incoming data records, decides when the sockets are opened again, and failed data connections
 * add up until master_lock stops the polling. StartPorts must run first, because it makes the
 * sockets.
 */
#include "uMES_TCP_klient.h"

#include "uMES_TCP_Reply.h"

#include "thbx_usr.h"
#include "tmessatacjainfo.h"
#include "tsvdatacrr.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>
#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

namespace {

constexpr int kMaxAsked = 32; // data requests remembered while their replies are awaited

bool Hanging(const QTcpSocket* s) {
    return s && (s->state() == QAbstractSocket::HostLookupState ||
                 s->state() == QAbstractSocket::ConnectingState);
}

bool Connected(const QTcpSocket* s) {
    return s && s->state() == QAbstractSocket::ConnectedState;
}

} // namespace

struct TMESTCP_klient::Impl {
    // Parent of the sockets and the timer and context of their signal connections, so all of them
    // go when the link goes.
    QObject ctx;
    QTcpSocket* get = nullptr;
    QTcpSocket* command = nullptr;
    QTcpSocket* sinfo = nullptr;
    QTimer* timer1 = nullptr;
    QString host;
    std::array<int, 3> ports{}; // data, command, station information
    QByteArray getBuf;
    QByteArray sinfoBuf;
    std::deque<QByteArray> waiting; // command records waiting for the connection
    // Requests in the order they were sent; replies are matched against it, and it is emptied when
    // the data connection opens or fails.
    std::deque<TMesTcpAsked> asked;
    std::shared_ptr<IMesTcpErrorView> view;
    // Set while AbortHanging runs, so that OnDataError does not count the same failed connection a
    // second time.
    bool aborting = false;
};

TMESTCP_klient::TMESTCP_klient() : d(std::make_unique<Impl>()) {
    DataReload = [](int nrsv) { svaProvider.DataReload(nrsv); };
    CrrReload = [](int nrsv) {
        MesDBCrr.GetSV(nrsv);
        svaProvider.TaskReload(nrsv);
    };
}

TMESTCP_klient::~TMESTCP_klient() = default;

TMESTCP_klient& TMESTCP_klient::Instance() {
    // Never destroyed: its sockets must not outlive the application object in a static
    // destructor.
    static TMESTCP_klient* link = new TMESTCP_klient();
    return *link;
}

QTcpSocket* TMESTCP_klient::ClientSocket_get() const {
    return d->get;
}
QTcpSocket* TMESTCP_klient::ClientSocket_command() const {
    return d->command;
}
QTcpSocket* TMESTCP_klient::ClientSocket_sinfo() const {
    return d->sinfo;
}

void TMESTCP_klient::InstallErrorView(std::shared_ptr<IMesTcpErrorView> view) {
    d->view = std::move(view);
}

bool TMESTCP_klient::IsNumericHost(const QString& host) {
    if (host.count(u'.') != 3)
        return false;
    return std::all_of(host.begin(), host.end(),
                       [](QChar c) { return c == u'.' || (c >= u'0' && c <= u'9'); });
}

QByteArray TMESTCP_klient::CommandText(const QString& note) {
    QString t = note;
    // Every kind of line end is first folded to a single LF and only then widened, so an existing
    // CR LF does not gain a second CR: "a\r\nb\rc" becomes "a\r\nb\r\nc".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    TMesTcpNcommand r;
    r.SetText(t);
    return QByteArray(reinterpret_cast<const char*>(r.sx.data()), r.sxl);
}

// Makes the sockets and their signal connections once; a second start reuses them, so no handler
// is connected twice.
void TMESTCP_klient::MakeSockets() {
    if (d->get)
        return;
    d->get = new QTcpSocket(&d->ctx);
    d->command = new QTcpSocket(&d->ctx);
    d->sinfo = new QTcpSocket(&d->ctx);
    QObject::connect(d->get, &QTcpSocket::readyRead, &d->ctx, [this] { OnDataBytes(); });
    QObject::connect(d->get, &QTcpSocket::connected, &d->ctx, [this] {
        // Bytes of a record cut off by the old connection would shift every record of the new one,
        // and requests sent on the old connection can no longer be answered.
        d->getBuf.clear();
        d->asked.clear();
        qInfo("tcp client: data connection to %s:%d open", qPrintable(d->host), d->ports[0]);
    });
    QObject::connect(d->get, &QTcpSocket::errorOccurred, &d->ctx,
                     [this](QAbstractSocket::SocketError e) {
                         // A station closing the connection is no failed connection; the
                         // time-out notices the silence.
                         if (e != QAbstractSocket::RemoteHostClosedError)
                             OnDataError();
                     });
    QObject::connect(d->command, &QTcpSocket::connected, &d->ctx, [this] { OnCommandConnected(); });
    // The station's acknowledgements are read and dropped, so they never fill the socket.
    QObject::connect(d->command, &QTcpSocket::readyRead, &d->ctx,
                     [this] { d->command->readAll(); });
    QObject::connect(d->command, &QTcpSocket::errorOccurred, &d->ctx,
                     [this](QAbstractSocket::SocketError) { OnCommandError(); });
    QObject::connect(d->sinfo, &QTcpSocket::readyRead, &d->ctx, [this] { OnSInfoBytes(); });
    QObject::connect(d->sinfo, &QTcpSocket::connected, &d->ctx, [this] { d->sinfoBuf.clear(); });
}

// Acts only on an unconnected socket, so it may be called at any time without disturbing a
// connection that is open or still being made. The connect is asynchronous: the socket is not yet
// usable on return.
void TMESTCP_klient::Open(QTcpSocket* s, int port) {
    if (!s || s->state() != QAbstractSocket::UnconnectedState || d->host.isEmpty())
        return;
    QHostAddress a;
    if (IsNumericHost(d->host) && a.setAddress(d->host))
        s->connectToHost(a, quint16(port));
    else
        s->connectToHost(d->host, quint16(port));
}

void TMESTCP_klient::Start(const QString& host, int port_bazowy, int speed, int tout) {
    Q_UNUSED(speed); // the main window's polling timer takes it
    StartPorts(host, port_bazowy, port_bazowy + 1, port_bazowy + 2, tout);
}

void TMESTCP_klient::StartPorts(const QString& host, int port_get, int port_command, int port_sinfo,
                                int tout) {
    MakeSockets();
    d->host = host;
    d->ports = {port_get, port_command, port_sinfo};
    Open(d->get, port_get);
    Open(d->command, port_command);
    Open(d->sinfo, port_sinfo);
    start_info_host = host;
    start_info_ports = QStringLiteral("%1, %2, %3").arg(port_get).arg(port_command).arg(port_sinfo);
    TimeOutTime = tout == 0 ? 30 : tout;
    // The clock is made once, so a repeated start does not make Time_Out run at double speed.
    if (use_clock && !d->timer1) {
        d->timer1 = new QTimer(&d->ctx);
        d->timer1->setInterval(1000);
        QObject::connect(d->timer1, &QTimer::timeout, &d->ctx, [this] { Timer1Tick(); });
        d->timer1->start();
    }
}

void TMESTCP_klient::Timer1Tick() {
    ++Time_Out;
}

void TMESTCP_klient::AbortHanging() {
    // A connect that hangs would never report; it is given up here and counted as one failed
    // connection, whatever the socket says while it is aborted.
    d->aborting = true;
    if (Hanging(d->get)) {
        d->get->abort();
        ++errors;
        ++errors2;
    }
    if (Hanging(d->command)) {
        d->command->abort();
        // The socket is unconnected after the abort, so this call drops the waiting commands and
        // counts them as lost. It adds nothing to errors or errors2, which follow the data
        // connection alone.
        OnCommandError();
    }
    if (Hanging(d->sinfo))
        d->sinfo->abort();
    d->aborting = false;
}

// Makes one step: checks for a time-out, then asks for a single machine, either the fixed one or
// the next group member. Nothing is polled while the link is locked or no group is chosen, even in
// single-machine mode.
void TMESTCP_klient::GetNext() {
    if (master_lock || SVGrupa.nr == 0)
        return;
    const int nr = std::clamp<int>(SVGrupa.nr, 1, kMaxGroupSlots);
    // The members in turn; the member list skips empty slots, so a gap before the last member
    // does not leave it unpolled.
    const std::vector<int> members = SVGrupa.GetMembersByNr(nr);
    const int count = int(members.size());
    // A new group starts again at its first member. For an empty group last_sv_in_group is 0,
    // which no accepted reply carries, so end_first_scan stays false.
    if (SVGrupa.nr != old_grua_nr) {
        old_grua_nr = SVGrupa.nr;
        end_first_scan = false;
        get_table_index = 1;
        last_sv_in_group = count > 0 ? members.back() : 0;
    }
    // The comparison is strict: with a limit of 30 the link counts as lost at the 31st tick.
    // Setting the counter back gives the new connections a full period before the next attempt.
    if (Time_Out > TimeOutTime) {
        Time_Out = 0;
        if (SVA.Created())
            for (int sv = 1; sv <= std::clamp(masterCFG.max_sv, 0, kMaxSlots); ++sv)
                SVA[sv].sv_data_ready = false;
        // Hanging sockets are aborted first, because Open skips a socket that is still connecting,
        // and because the failures counted there must be in the text ErrorRefresh shows.
        AbortHanging();
        ErrorRefresh();
        // ErrorRefresh may just have locked the link; then nothing is opened again.
        if (master_lock)
            return;
        Open(d->get, d->ports[0]);
        Open(d->command, d->ports[1]);
        Open(d->sinfo, d->ports[2]);
    }
    if (get_one_sv != 0) {
        send_get(get_one_sv);
        // In single-machine mode the station information is asked for at every sixth step.
        if (++lpx1 > 5) {
            lpx1 = 0;
            send_get_sinfo();
        }
        return;
    }
    // The group may have shrunk since the last step, so the place is checked before it indexes the
    // member list.
    if (get_table_index < 1 || get_table_index > std::max(count, 1))
        get_table_index = 1;
    if (count > 0)
        send_get(members[size_t(get_table_index - 1)]);
    if (get_table_index == 1)
        send_get_sinfo();
    // Places run from 1: three members give 1, 2, 3, 1, with station information asked for at
    // place 1. An empty group stays at 1 and asks for station information at every step.
    if (++get_table_index > count)
        get_table_index = 1;
}

// Sends one data request and remembers it, since a reply without a matching entry is ignored.
// Command 1 asks for the live state; the other command used here, 2, asks for the previous shifts.
void TMESTCP_klient::SendGet(int nrsv, uint8_t command) {
    if (nrsv < 1 || nrsv > kMaxSlots || !Connected(d->get))
        return;
    tcp_get.command = command;
    tcp_get.sv = uint16_t(nrsv);
    tcp_get.autoryzacja = data_marker;
    // The place in the group is renewed for live requests only; a live reply's index becomes
    // rec_table_index and moves the progress display.
    if (command == 1)
        tcp_get.index = uint16_t(get_table_index & 0xFFFF);
    tcp_get.asService = 0;
    d->get->write(tcp_get.Encode());
    d->asked.push_back({uint16_t(nrsv), command == 1});
    // When replies stay away the oldest entries are forgotten: the 33rd request pushes out the
    // first.
    while (d->asked.size() > size_t(kMaxAsked))
        d->asked.pop_front();
    ++counts.get_sent;
}

void TMESTCP_klient::send_get(int nrsv) {
    SendGet(nrsv, 1);
}

void TMESTCP_klient::send_get_sinfo() {
    if (!d->sinfo)
        return;
    // Opening takes time, so on a closed connection this call usually only starts the connect, and
    // a later call sends the request.
    Open(d->sinfo, d->ports[2]);
    if (!Connected(d->sinfo))
        return;
    d->sinfo->write(QByteArray(TMesTcpGetSInfo::kSize, '\0'));
    ++counts.sinfo_sent;
}

void TMESTCP_klient::OnDataBytes() {
    // TCP keeps no record borders: one read may bring part of a record or several, so the bytes
    // are collected before they are cut.
    d->getBuf.append(d->get->readAll());
    MesTcpCutRecords(d->getBuf, TMesTcpBase::kSize,
                     [this](const QByteArray& rec) { OnDataRecord(rec); });
}

void TMESTCP_klient::OnDataRecord(const QByteArray& bytes) {
    // Any whole record shows that the station is talking, so the time-out and the failure count
    // start again even when the record is then refused.
    errors2 = 0;
    Time_Out = 0;
    if (d->view)
        d->view->HideError();
    TMesTcpBase r;
    const TMesTcpReply taken = MesTcpTakeDataReply(bytes, d->asked, r);
    if (taken == TMesTcpReply::Refused || taken == TMesTcpReply::NotAsked) {
        ++counts.replies_refused;
        if (taken == TMesTcpReply::NotAsked)
            qWarning("tcp client: a data reply for machine %d that was not asked for was ignored",
                     int(r.sv));
        return;
    }
    const int sv = r.sv;
    TSVData& x = SVData[size_t(sv)];
    if (taken == TMesTcpReply::Live) {
        rec_table_index = r.index;
        progress_max = SVGrupa.count;
        // With one machine there is no position to show, so the bar flips between empty and full
        // at each live reply.
        if (get_one_sv != 0 || SVGrupa.count == 1) {
            one_flag = !one_flag;
            progress_pos = one_flag ? progress_max : 0;
        } else {
            progress_pos = rec_table_index;
        }
        {
            // The lock covers just the copying and is released before the rebuild steps below run.
            std::lock_guard g(SVData_Lock(sv));
            MesTcpStoreLive(r, x);
        }
        if (SVA.Created()) {
            // Bit 0 is the lowest: a bx1 of 5 (binary 101) sets lred and lgreen and clears the
            // other flags taken from that byte.
            auto bit = [](uint8_t b, int n) { return ((b >> n) & 1) != 0; };
            TSVStateFlags& f = SVA[sv].State.Flags;
            f.lred = bit(r.bx1, 0);
            f.lyellow = bit(r.bx1, 1);
            f.lgreen = bit(r.bx1, 2);
            f.we = bit(r.bx1, 3);
            f.weF = bit(r.bx1, 4);
            f.pt1 = bit(r.bx1, 5);
            f.pt2 = bit(r.bx1, 6);
            f.working_ss = bit(r.bx1, 7);
            f.pt = f.pt1 || f.pt2;
            f.Email_Enable = bit(r.bx2, 0);
            f.inspektor_cykli = bit(r.bx2, 1);
            f.market = bit(r.bx2, 2);
            f.inspection_enable = bit(r.bx2, 3);
            f.inspection_active = bit(r.bx2, 4);
            f.d_cycle_time = bit(r.bx2, 5);
            f.d_cycle_time2 = bit(r.bx2, 6);
            f.pu_pn = bit(r.bx2, 7);
            f.status_auto = bit(r.bx3, 0);
            f.noPower = bit(r.bx3, 1);
        }
        // Any difference counts, not just a rise, so the current-state row is fetched once per
        // change of the station's value and not with every reply.
        if (SVDataCrrFlag[size_t(sv)].load() != r.flag_reload) {
            SVDataCrrFlag[size_t(sv)].store(r.flag_reload);
            Rebuild(CrrReload, sv, "current-state row");
        }
        // The live reply starts the second request, so one poll step brings two replies for the
        // machine, each followed by a rebuild of its runtime model.
        SendGet(sv, 2);
    } else {
        std::lock_guard g(SVData_Lock(sv));
        MesTcpStorePrevious(r, x);
    }
    Rebuild(DataReload, sv, "runtime model");
    last_get_sv = sv;
    // The last member's reply ends the first round, whichever members before it stayed silent.
    if (sv == last_sv_in_group)
        end_first_scan = true;
}

// Runs one rebuild step and logs an exception derived from std::exception, so it does not travel
// up into the socket's event handler. An empty step is skipped.
void TMESTCP_klient::Rebuild(const std::function<void(int)>& step, int sv, const char* what) {
    if (!step)
        return;
    // A machine that cannot be rebuilt keeps its last model; the link goes on with the next.
    try {
        step(sv);
    } catch (const std::exception& e) {
        qWarning("tcp client: the %s of machine %d was not rebuilt: %s", what, sv, e.what());
    }
}

void TMESTCP_klient::OnSInfoBytes() {
    d->sinfoBuf.append(d->sinfo->readAll());
    MesTcpCutRecords(d->sinfoBuf, kMesSatacjaInfoSize,
                     [this](const QByteArray& rec) { OnSInfoRecord(rec); });
}

void TMESTCP_klient::OnSInfoRecord(const QByteArray& bytes) {
    if (!MesTcpStoreSInfo(bytes, sinfo_code, MesStacjaInfo)) {
        // Every refused record is counted, but only the first is logged, so a station with another
        // code does not flood the log.
        if (counts.sinfo_refused++ == 0)
            qWarning("tcp client: a station-information record of another code was ignored");
        return;
    }
    flag_first_info = true;
}

// Counts a failed data connection. The error view is renewed at every 11th error, when errors
// passes 10 and starts again, while errors2 runs on until a data record arrives.
void TMESTCP_klient::OnDataError() {
    if (d->aborting)
        return;
    d->asked.clear();
    ++errors;
    ++errors2;
    if (errors > kErrorsPerRefresh) {
        errors = 0;
        ErrorRefresh();
    }
}

void TMESTCP_klient::ErrorRefresh() {
    QString text;
    if (errors2 > 0)
        text = QStringLiteral(" nieudane połączenia: ") + QString::number(errors2);
    // The limit is tested only when the view is refreshed. Counting from zero with refreshes from
    // OnDataError alone, these come at 198 and 209 failures, so the lock falls at 209 and not at
    // 201.
    if (errors2 > kMaxFailedConnections) {
        text = QStringLiteral("Przekroczono limit nieudanych połączeń!<br>Komunikacja TCP "
                              "została zablokowana.<br>Rozwiąż problem i uruchom program "
                              "ponownie.");
        master_lock = true;
    }
    if (d->view)
        d->view->ShowError(text);
    else
        qWarning("tcp client: no data from the station%s", qPrintable(text));
}

// An installed CurrentUser decides alone, even when it gives 0; the logged-in user is asked only
// without it. Negative ids and system ids both become 0.
int32_t TMESTCP_klient::ActingUser() const {
    int32_t id = 0;
    if (CurrentUser)
        id = CurrentUser();
    else if (HBX.USR && HBX.USR->CU.zalogowany)
        id = HBX.USR->CU.id;
    return id > 0 && id < kFirstSystemUser ? id : 0;
}

// Every command passes through here, with or without text, so the key and the acting user are set
// in one place.
void TMESTCP_klient::FillCommand(int nrsv, int command, int p1, int p2, int p3, float p4,
                                 const QByteArray& text) {
    MesCommand.command = uint8_t(command & 0xFF);
    MesCommand.sv = uint16_t(nrsv);
    MesCommand.auth_key = command_key;
    MesCommand.u_id = ActingUser();
    MesCommand.p1 = p1;
    MesCommand.p2 = p2;
    MesCommand.p3 = p3;
    MesCommand.p4 = p4;
    // The record is reused, so the text of an earlier, longer command must be wiped before the new
    // one is copied in.
    MesCommand.sx.fill(0);
    const size_t n = std::min(size_t(text.size()), MesCommand.sx.size());
    std::memcpy(MesCommand.sx.data(), text.constData(), n);
    MesCommand.sxl = uint16_t(n);
    SendCommandRecord();
}

void TMESTCP_klient::send_command(int nrsv, int command, int p1, int p2, int p3, int p4) {
    FillCommand(nrsv, command, p1, p2, p3, float(p4), QByteArray());
}

void TMESTCP_klient::send_command_with_comment(int nrsv, int command, int p1, const QString& note,
                                               int p2, int p3, float p4) {
    FillCommand(nrsv, command, p1, p2, p3, p4, CommandText(note));
}

void TMESTCP_klient::testtxt(const QString& s) {
    send_command_with_comment(1, 0, 0, s, 0, 0, 0);
}

void TMESTCP_klient::SendCommandRecord() {
    MesCommand.commandKey = 0;
    // Encoded into bytes of its own, so a waiting command keeps its content when MesCommand is
    // filled for the next one.
    const QByteArray rec = MesCommand.Encode();
    if (!d->command) {
        ++counts.commands_lost;
        qWarning("tcp client: command %d for machine %d not sent: the link was not started",
                 MesCommand.command, MesCommand.sv);
        return;
    }
    if (Connected(d->command)) {
        d->command->write(rec);
        ++counts.commands_sent;
        return;
    }
    // Sent as soon as the connection is up; a connect that fails loses them, in the log.
    d->waiting.push_back(rec);
    // The 65th waiting command pushes out the oldest, so the newest operator actions are kept.
    while (d->waiting.size() > size_t(kMaxWaitingCommands)) {
        d->waiting.pop_front();
        ++counts.commands_lost;
        qWarning("tcp client: a command waiting for the station was lost (too many waiting)");
    }
    Open(d->command, d->ports[1]);
}

// Sends the waiting commands oldest first, in the order they were given.
void TMESTCP_klient::OnCommandConnected() {
    while (!d->waiting.empty()) {
        d->command->write(d->waiting.front());
        d->waiting.pop_front();
        ++counts.commands_sent;
    }
}

void TMESTCP_klient::OnCommandError() {
    // An error on a connection that is still up does not cost the waiting commands; they are
    // dropped only when there is no connection to carry them.
    if (d->waiting.empty() || Connected(d->command))
        return;
    const int n = int(d->waiting.size());
    d->waiting.clear();
    counts.commands_lost += n;
    qWarning("tcp client: %d command(s) lost: no connection to the station's command port (%s)", n,
             qPrintable(d->command->errorString()));
}
