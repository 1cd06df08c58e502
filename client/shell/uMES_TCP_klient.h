#pragma once
// The client's link to the station: the data connection (base port) that polls the current
// group's machines one per tick into SVData and SVA, the command connection (base + 1) through
// which every operator action is sent, and the station-information connection (base + 2) that
// keeps MesStacjaInfo. It watches the link: after TimeOutTime seconds without a data reply the
// error view comes up and the connections are opened again; after more than 200 failed
// connections polling stops until the program is restarted.
//
// Everything runs on the main thread: the sockets' events, the one-second clock and the
// callers of the senders. Each connection keeps its own receive buffer cut into whole records.
//
// The records are the station's own (uServerTCP_Rec.h); this class only decides what goes into
// them, when they are sent, and what the replies change.

#include "uServerTCP_Rec.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class QObject;
class QTcpSocket;
class QTimer;

// What the link shows when replies stop; the program installs the window, tests a recorder.
class IMesTcpErrorView {
public:
    virtual ~IMesTcpErrorView() = default;
    // Creates the view when needed and shows it with the failure text (HTML).
    virtual void ShowError(const QString& html) = 0;
    // Hides the view when it exists.
    virtual void HideError() = 0;
};

class TMESTCP_klient {
public:
    // The link's counts and modes; the other windows read them, the single-machine windows
    // write get_one_sv.
    int32_t get_one_sv = 0; // 0: poll the current group; else the one machine polled
    int32_t progress_pos = 0;
    int32_t progress_max = 0;
    int32_t TimeOutTime = 30; // seconds without a data reply before the link counts as lost
    bool end_first_scan = false;
    int32_t last_get_sv = 0;
    int32_t last_sv_in_group = 0;
    QString start_info_host;
    QString start_info_ports;
    bool flag_first_info = false;
    bool master_lock = false; // set after more than kMaxFailedConnections, never cleared
    int32_t get_table_index = 0;
    int32_t rec_table_index = 0;
    TMesTcpGetSV tcp_get;
    int32_t Time_Out = 0;
    int32_t errors = 0;  // data errors towards the next error-view refresh (0..10)
    int32_t errors2 = 0; // data errors since the last data reply
    bool one_flag = false;
    int32_t lpx1 = 0;
    int32_t old_grua_nr = -1;
    // The one command record every sender fills; it keeps its content between sends.
    TMesTcpNcommand MesCommand;

    // The fixed values shared with the station: the marker of a data request, the key of a
    // command record and the code of a station-information record (one of another code is
    // refused).
    int32_t data_marker = kMesTcpDataMarker;
    int32_t command_key = kMesTcpCommandMarker;
    int32_t sinfo_code = kMesTcpSInfoCode;

    static constexpr int kMaxFailedConnections = 200;
    static constexpr int kErrorsPerRefresh = 10;
    // Commands waiting for the command connection to come up; older ones beyond this are lost
    // (and logged).
    static constexpr int kMaxWaitingCommands = 64;
    // Users at and above this id are the system's own: the client never sends one.
    static constexpr int32_t kFirstSystemUser = kMesTcpFirstSystemUser;

    // The sockets of a link that never started are made by Start.
    TMESTCP_klient();
    ~TMESTCP_klient();
    TMESTCP_klient(const TMESTCP_klient&) = delete;
    TMESTCP_klient& operator=(const TMESTCP_klient&) = delete;

    // Points the three connections at host and opens them. tout 0 means 30 seconds. speed is
    // the main window's polling interval, which it sets itself.
    void Start(const QString& host, int port_bazowy, int speed, int tout);
    // The same with the three ports named one by one (a test station's ports chosen by the
    // system are not consecutive).
    void StartPorts(const QString& host, int port_get, int port_command, int port_sinfo, int tout);
    // One poll step (the main window's polling timer).
    void GetNext();
    // A current-state request for machine nrsv (1..512), on a connected data socket only.
    void send_get(int nrsv);
    // A station-information request; opens that connection when it is closed.
    void send_get_sinfo();
    // A command without text; p4 travels as the float of the same value.
    void send_command(int nrsv, int command, int p1, int p2, int p3, int p4);
    // A command with a text: line ends become CR LF, the UTF-8 form is cut at a character
    // boundary to at most 1025 bytes.
    void send_command_with_comment(int nrsv, int command, int p1, const QString& note, int p2,
                                   int p3, float p4);
    // Command 0 for machine 1 with the text (a test entry no window calls).
    void testtxt(const QString& s);

    // One tick of the one-second clock (Timer1); the clock calls it, tests call it directly.
    void Timer1Tick();
    // Whether Start starts the one-second clock; tests switch it off and tick by hand.
    bool use_clock = true;

    // Whether a host text is used as a numeric address: exactly three dots and nothing but the
    // digits 0..9 and dots.
    static bool IsNumericHost(const QString& host);
    // The text as a command sends it: line ends as CR LF, UTF-8 cut at a character boundary to
    // at most kMesTcpTextBytes bytes.
    static QByteArray CommandText(const QString& note);

    // The error view; without one the link logs what it would show.
    void InstallErrorView(std::shared_ptr<IMesTcpErrorView> view);
    // What rebuilds a machine after its reply: the runtime model (default
    // svaProvider.DataReload) and, when the station's current-state row changed, the row and
    // its task (default MesDBCrr.GetSV and svaProvider.TaskReload). Tests install their own.
    std::function<void(int nrsv)> DataReload;
    std::function<void(int nrsv)> CrrReload;
    // The acting user (default: the logged-in user, 0 when none). A system user is sent as 0.
    std::function<int32_t()> CurrentUser;

    // Numbers of what went out and what was refused, for the system console and tests.
    struct TCounts {
        int32_t get_sent = 0;
        int32_t sinfo_sent = 0;
        int32_t commands_sent = 0;
        int32_t commands_lost = 0;
        int32_t replies_refused = 0;
        int32_t sinfo_refused = 0;
    };
    TCounts counts;

    // The three sockets (null before Start).
    QTcpSocket* ClientSocket_get() const;
    QTcpSocket* ClientSocket_command() const;
    QTcpSocket* ClientSocket_sinfo() const;

    // The program's one link, made on first use and kept for the whole process.
    static TMESTCP_klient& Instance();

private:
    struct Impl;
    std::unique_ptr<Impl> d;

    void MakeSockets();
    void Open(QTcpSocket* s, int port);
    void AbortHanging();
    void OnDataBytes();
    void OnSInfoBytes();
    void OnDataRecord(const QByteArray& rec);
    void OnSInfoRecord(const QByteArray& rec);
    void OnDataError();
    void OnCommandConnected();
    void OnCommandError();
    void FillCommand(int nrsv, int command, int p1, int p2, int p3, float p4,
                     const QByteArray& text);
    void SendCommandRecord();
    void ErrorRefresh();
    static void Rebuild(const std::function<void(int)>& step, int sv, const char* what);
    void SendGet(int nrsv, uint8_t command);
    int32_t ActingUser() const;
};

// Single-machine mode for the life of a window that shows one machine: the link polls nrsv
// while the guard lives and the mode it found comes back on every way out.
class TMesTcpOneSV {
public:
    TMesTcpOneSV(TMESTCP_klient& link, int nrsv) : link_(link), old_(link.get_one_sv) {
        link_.get_one_sv = nrsv;
    }
    ~TMesTcpOneSV() { link_.get_one_sv = old_; }
    TMesTcpOneSV(const TMesTcpOneSV&) = delete;
    TMesTcpOneSV& operator=(const TMesTcpOneSV&) = delete;

private:
    TMESTCP_klient& link_;
    int32_t old_;
};

// The program's station link.
#define MESTCP_klient (TMESTCP_klient::Instance())
