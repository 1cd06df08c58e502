#pragma once
// The station's three-port TCP server and its internal command client.
//
// All three listening sockets and their connections live on the main thread and are driven by
// its event loop, so data replies, station information and commands run one at a time there.
// Every connection keeps its own receive buffer cut into whole records: a record split over
// several reads is handled once, several records in one read are each handled, in order.

#include "platform/tdatetime.h"
#include "tmescommandclient.h"
#include "uServerTCP_Rec.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class THBX_USR;
class TSDBTicket;
class QTcpServer;
class QTcpSocket;

struct TTCPFlags {
    int32_t andon_old_state = 0;
    double andon_old_time = 0;
};

// Refused records counted per peer address: at most one log line per peer a second (on the
// process clock), however the peer connects, saying how many were refused since that peer's
// previous line and why the last one was, so neither a stream of bad records nor a stream of
// connections can flood the log. A refusal within its peer's second is held: the next refusal
// after the second writes it, or else a timer on the main thread once the second is over.
class TTCPRefusals {
public:
    static constexpr int64_t kIntervalMs = 1000;
    // Peers remembered at once; beyond it, peers with nothing held and their second over are
    // forgotten first.
    static constexpr int kMaxPeers = 1024;
    // Where the lines go; qWarning when unset.
    std::function<void(const QString&)> sink;

    TTCPRefusals() = default;
    ~TTCPRefusals();
    TTCPRefusals(const TTCPRefusals&) = delete;
    TTCPRefusals& operator=(const TTCPRefusals&) = delete;

    void Refused(const QString& peer, const QString& why);
    // The peer's connection ended: what it has held is written now if its second is over.
    void Flush(const QString& peer);
    // Writes what every peer holds whose second is over and forgets the peers with nothing
    // held whose second is over; the timer runs it.
    void WriteDue();

private:
    struct TPeer {
        int64_t lastMs = 0;
        int64_t count = 0;
        QString why;
    };
    void Write(const QString& peer, TPeer& p, int64_t nowMs);
    // Sets the timer to the end of the earliest second that holds refusals; stops it when none
    // does.
    void Arm(int64_t nowMs);
    QHash<QString, TPeer> peers_;
    // Made at the first hold, a child of the application, so it never outlives the event loop.
    QPointer<QTimer> timer_;
};

class TTCPServer {
public:
    TTCPServer();
    ~TTCPServer();
    TTCPServer(const TTCPServer&) = delete;
    TTCPServer& operator=(const TTCPServer&) = delete;

    int32_t port_data = 0;
    int32_t port_command = 0;
    int32_t port_sinfo = 0;
    TDateTime start_stacji = 0;
    bool active = false;

    // The listening sockets; null while the server is stopped.
    QTcpServer* ServerSocket_data = nullptr;
    QTcpServer* ServerSocket_command = nullptr;
    QTcpServer* ServerSocket_sinfo = nullptr;

    TMesTcpGetSV tcp_get;
    std::array<TTCPFlags, kMaxSlots + 1> Flags{};
    int32_t count_get = 0;      // live-state replies sent
    int32_t count_get2 = 0;     // previous-shift requests
    int32_t count_command = 0;  // command records read
    int32_t count_command2 = 0; // command records accepted
    TMesTcpBase sSVB;           // the data port's reply, reused for every request

    // Limits of one connection: it is read in pieces of at most kMaxBuffered bytes; once more
    // than kMaxPendingOutput of its replies are unsent because the client does not read them,
    // its further records wait until it reads. An incomplete record, or unsent replies the
    // client reads nothing of, waiting kStallMs close it: a client that reads, however slowly,
    // keeps its connection.
    static constexpr int kMaxBuffered = 64 * 1024;
    static constexpr int kStallMs = 5000;
    int stallMs = kStallMs; // of the connections accepted from now on (tests shorten it)
    static constexpr qint64 kMaxPendingOutput = 256 * 1024;
    static constexpr int kSendBuffer = 64 * 1024; // the system's send buffer of a connection
    // Users at and above this id are the system's own; they act only from the station itself.
    static constexpr int32_t kFirstSystemUser = kMesTcpFirstSystemUser;

    // Opens base, base + 1 and base + 2 on every address. Base 0 lets the system choose each
    // port (tests read the chosen ones back). False when a port could not be opened.
    bool ServerStart(int32_t port_bazowy);
    void ServerStop();
    // "base,base+1,base+2".
    QString pinfo() const;

    // The next command the station sends itself carries the station's own user: the caller
    // names the user layer whose current user that becomes.
    void set_special_usr(THBX_USR& users);
    // A command as the current user of the user layer last named by set_special_usr (the
    // station's own user when none was named).
    void call_command(int32_t nrsv, int32_t command, int32_t p1, int32_t p2, int32_t p3, float p4);
    // The command as user user_id, with its text (cut to 1025 UTF-8 bytes); false when the
    // record could not be handed to the command port.
    bool call_command_with_comment(int32_t nrsv, int32_t user_id, int32_t command, int32_t p1,
                                   const QString& note, int32_t p2, int32_t p3, float p4);
    // The marker written into every command record and required of every record read
    // (serwer.ini [tcp] command_marker, read by the start-up).
    int32_t command_marker = kMesTcpCommandMarker;
    // Refused data requests and command records, logged per peer at most once a second.
    TTCPRefusals refusals;
    // Whether the commands the station sends itself reach its own command port: false while
    // that port is not open (stopped, or held by another program), when they are not sent.
    bool CommandPortOwned();
    // Replaces the loopback client (tests); nullptr restores it.
    void InstallCommandClient(std::shared_ptr<IMesCommandClient> client);

    // A reply and what it waits for: the database writer's journal holding every job handed
    // over up to journalled (0: nothing), so that what is acknowledged survives the station's
    // death. The connection sends its replies in order, each once it may.
    struct TReply {
        QByteArray bytes;
        uint64_t journalled = 0;
        int command = 0, sv = 0; // the command acknowledged, for the line of a refusal
    };
    // The record handlers: one whole record in, the reply out (empty: nothing is sent). peer
    // names the sender in the refusal lines.
    QByteArray ServerSocket_dataClientRead(const QByteArray& record, const QString& peer = {});
    QByteArray ServerSocket_sinfoClientRead(const QByteArray& record);
    // fromStation: the record came over the station's own loopback client. The command is
    // carried out at once; its acknowledgement waits for its rows' journal, not the main thread.
    TReply ServerSocket_commandClientRead(const QByteArray& record, bool fromStation,
                                          const QString& peer = {});

    // Whether a user id below the system users is an active user. Without one installed, the
    // user table's cache of active users decides; while the server runs the cache is read
    // again every kUserCacheSeconds on the database writer's connection and put in force whole.
    std::function<bool(int32_t u_id)> IsActiveUser;
    static constexpr int kUserCacheSeconds = 10;
    int usersReloadMs = kUserCacheSeconds * 1000; // from the next start (tests shorten it)
    // Reads the active users again on the writer's connection (not while a reading is under
    // way); the new list is put in force whole, one that cannot be read leaves the old one.
    void ReloadUsers();
    // Readings of the users ended (read or not) since the server was made.
    int UsersLoads() const;

    // The command codes the dispatcher carries out.
    enum TCommandCode : uint8_t {
        cmdComment = 0,
        cmdSetStatus = 1,
        cmdSetStatusR = 2,
        cmdGroupWorkOn = 3,
        cmdGroupWorkOff = 4,
        cmdUserChange = 10,
        cmdGroupOperatorSet = 18,
        cmdGroupOperatorClear = 19,
        cmdTaskCreate = 20,
        cmdTaskClose = 21,
        cmdTaskParams = 22,
        cmdTaskFP = 23,
        cmdToolOff = 24,
        cmdTaskSuspend = 26,
        cmdTaskRestore = 27,
        cmdSubTaskCreate = 28,
        cmdControlPoint = 29,
        cmdAndon = 30,
        cmdDefects = 35,
        cmdDefectCorrection = 36,
        cmdTargetChange = 37,
        cmdManualProduct = 40,
        cmdProductCorrection = 41,
        cmdToolexHistory = 50,
        cmdEventComment = 60,
        cmdMessage = 65,
        cmdLocalSetting = 70,
        cmdLocalSettingsReload = 71,
        cmdMarketAdd = 100,
        cmdMarketSet = 101,
        cmdReloadSetsAndMarkets = 102,
        cmdCsvTrigger = 110,
    };
    // How long an acknowledgement waits for the command's rows to reach the writer's journal;
    // a command whose rows are not there by then is not acknowledged.
    int journalWaitMs = 3000;
    // Acknowledgements made and not yet sent because their rows are not journalled yet.
    int WaitingAcknowledgements() const;

    // Cuts whole records of size bytes off the front of buf, in order, while more (when given)
    // answers true before each.
    static void CutRecords(QByteArray& buf, int size,
                           const std::function<void(const QByteArray&)>& handle,
                           const std::function<bool()>& more = {});

private:
    // Carries out an accepted command; false when it sends no acknowledgement.
    bool Dispatch(const TMesTcpNcommand& rec);
    void Andon(const TMesTcpNcommand& rec, const QString& text, const TSDBTicket& cmt);
    // An acknowledged comment its command wrote no event for: the machine's plain comment event,
    // so every list, report and route that reads events shows it with its user. Without a
    // stored comment (cmt no job) nothing is written.
    void KeepComment(const TMesTcpNcommand& rec, const TSDBTicket& cmt);
    // False when no event of the change carries the comment.
    bool UserChange(const TMesTcpNcommand& rec, const TSDBTicket& cmt);
    void GroupCommand(const TMesTcpNcommand& rec);
    bool TaskCommand(const TMesTcpNcommand& rec, const std::function<TSDBTicket()>& addCmt);
    void Defects(const TMesTcpNcommand& rec, const std::function<TSDBTicket()>& addCmt);
    void LocalSetting(const TMesTcpNcommand& rec);
    void ReloadSetsAndMarkets(int sv);
    void FillLive(int sv);
    void FillPrevious(int sv);
    struct TConn;
    void Accept(QTcpServer* server, int recordSize, bool countsRefusals,
                std::function<TReply(QTcpSocket*, const QByteArray&)> handler);
    // Sends the waiting replies of every connection that may go now (main thread).
    void ReleaseWaiting();
    bool FromOwnClient(const QTcpSocket* s) const;
    bool ActiveUser(int32_t u_id);
    // Connections with replies waiting for the journal, and what wakes them: the writer's
    // journal thread posts to relay_ (a child of the application, on the main thread).
    std::map<QTcpSocket*, std::weak_ptr<TConn>> waiting_;
    struct TRelay;
    std::shared_ptr<TRelay> relay_;
    void StopRelay();
    QTimer* usersTimer_ = nullptr;
    // Shared with a reading under way, which may end after the server.
    struct TUsersLoad {
        std::atomic<bool> loading{false};
        std::atomic<int> loads{0};
    };
    std::shared_ptr<TUsersLoad> usersLoad_ = std::make_shared<TUsersLoad>();
    void Send(TConn& c, TReply reply);
    // Sends the connection's waiting replies whose rows are journalled, in order, and drops
    // those whose time is up (main thread).
    void Flush(TConn& c);
    QString dispatchPeer_; // the sender of the command being carried out
    std::shared_ptr<IMesCommandClient> CommandClient();
    std::mutex clientLock_;
    std::shared_ptr<TMesLoopbackCommandClient> loopback_ =
        std::make_shared<TMesLoopbackCommandClient>();
    std::shared_ptr<IMesCommandClient> client_;
    THBX_USR* users_ = nullptr;
};

extern TTCPServer TCPServer;
