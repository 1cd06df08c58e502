#pragma once
// The links to the RS-232 input concentrators (up to eight) and their manager.
//
// A concentrator answers a one-byte poll with a 16-byte frame. Each real link runs its serial
// port, its 50 ms tick and its frame decoder on a thread of its own; the engine and the windows
// read the decoded input bits and the counters from other threads through atomics only.

#include "platform/inifile.h"

#include <QtCore/QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

// The fixed bytes of the concentrator protocol. The concentrators in use decide them, so they
// are settings; every program that talks to a concentrator uses the same values.
struct TRSFrameKeys {
    std::array<uint8_t, 3> start{0x5A, 0xA5, 0x3C}; // start pattern; start[0] is also the poll
    std::array<uint8_t, 4> addend{0x17, 0x2B, 0x4D, 0x71}; // de-scramble of frame bytes 3..6
    uint8_t Poll() const { return start[0]; }
    uint8_t Seed() const { return static_cast<uint8_t>(start[0] ^ start[1] ^ start[2]); }
    bool operator==(const TRSFrameKeys&) const = default;
};

// The keys of serwer.ini section [rs_frame]: start1..start3 (the start pattern) and
// addend1..addend4 (the de-scramble addends), each one byte written in decimal, $hex or 0xhex.
// An absent key keeps the built-in value; a value outside 0..255 keeps it too and is logged.
TRSFrameKeys ReadRSFrameKeys(const TCustomIniFile& ini);

// What a link needs of its serial line. The serial implementation runs on a thread of its own;
// every call except RunOnLinkThread is made on that thread.
class IRSLine {
public:
    virtual ~IRSLine() = default;
    // Runs f on the link's thread and returns when it is done.
    virtual void RunOnLinkThread(const std::function<void()>& f) = 0;
    virtual bool Open(const QString& device) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // One byte; false when it could not be written.
    virtual bool Write(uint8_t byte) = 0;
    virtual void StartTimer() = 0; // the 50 ms tick
    virtual void StopTimer() = 0;
    virtual void Pause(int ms) = 0;

    // Installed by the link before the line is used.
    std::function<void(const uint8_t* data, int count)> OnBytes;
    std::function<void()> OnTick;
};

// The serial line of a real concentrator: QSerialPort at 9600 8N1 on a thread of its own.
std::unique_ptr<IRSLine> MakeSerialRSLine();

// The link to one real concentrator.
class TMES_RS_Rec {
public:
    static constexpr int kFrameSize = 16;
    static constexpr int kReopenTicks = 80; // 50 ms ticks without a poll: 4 s

    // line: the serial line (null: a QSerialPort line on a new thread); keys: the frame bytes
    // of the concentrator.
    explicit TMES_RS_Rec(std::unique_ptr<IRSLine> line = nullptr,
                         const TRSFrameKeys& keys = TRSFrameKeys());
    ~TMES_RS_Rec();
    TMES_RS_Rec(const TMES_RS_Rec&) = delete;
    TMES_RS_Rec& operator=(const TMES_RS_Rec&) = delete;

    // Main thread. Opens the device (empty: /dev/ttyS<nr-1>); on failure raises the station's
    // rsConfig warning, shows the error and leaves the link closed without its tick.
    bool OpenPort(int32_t nr, int32_t timeout, int32_t nrk, int32_t pmode, int32_t ropen);
    void ClosePort();
    // Main thread, once a second: true while the link is timed out.
    bool testTimeOut();
    QString countStr() const;
    static QString DeviceOf(int32_t nr, const QString& device);

    // Decoded input bits: n 1..8 inputs 8(n-1)+1.., 9 and 10 the virtual inputs 112..127;
    // bit i 0..7. Any thread.
    bool bity_rs(int n, int i) const;
    // Inputs 1..64, input j at bit j-1; and inputs 112..127, input 112+i at bit i. Each one
    // whole frame's state.
    uint64_t Inputs() const { return bits_lo_.load(std::memory_order_acquire); }
    uint16_t VirtualInputs() const { return bits_hi_.load(std::memory_order_acquire); }

    // Link thread (the line's events; tests call them directly).
    void ComPort1RxChar_handler(const uint8_t* data, int count);
    void Timer1Timer();
    void sendrs();

    QString device;     // set before OpenPort; empty: the default device of the port number
    int32_t p_time = 1; // the change filter's frame count, set before OpenPort

    std::atomic<int32_t> port_nr{0};
    std::atomic<int32_t> port_timeout{0};
    std::atomic<bool> port_error{false};
    std::atomic<uint8_t> port_mode{0};
    std::atomic<int32_t> reopen_mode{0};
    std::atomic<int32_t> count_bytes{0};
    std::atomic<int32_t> count_q{0};
    std::atomic<int32_t> count_pakiet{0};
    std::atomic<int32_t> count_error{0};
    std::atomic<int32_t> count_reopen{0};
    std::atomic<int32_t> lw{0};
    std::atomic<int32_t> l_timeout{0};
    // An opened link waits for its first poll (the 4-s tick) before its quiet seconds count:
    // a time-out shorter than that would otherwise be reported at every start.
    std::atomic<bool> awaiting_first_poll{false};
    // True between a successful OpenPort and ClosePort.
    std::atomic<bool> opened{false};

private:
    void dekoder(uint8_t b);
    void zdekoduj_rs();
    void decode_buffer();
    void reconnect();

    std::unique_ptr<IRSLine> line_;
    const TRSFrameKeys keys_;
    // Link thread only.
    std::array<uint8_t, kFrameSize> inbuff_{};
    int ls_ = 0;
    std::array<uint8_t, 11> bajtyrs_{};      // 1..10
    std::array<uint8_t, 9> bajtyrs_old_{};   // 1..8
    std::array<uint8_t, 9> bajtyrs_count_{}; // 1..8, eight bits wide on purpose
    uint64_t bits_lo_local_ = 0;
    std::atomic<uint64_t> bits_lo_{0};
    std::atomic<uint16_t> bits_hi_{0};
};

// Settings of one concentrator from serwer.ini [kN].
struct TRSConfig {
    bool sim = true;
    int32_t port_mode = 0;
    int32_t port_nr = 0;
    int32_t timeout = 0;
    int32_t reopen = 0;
    QString device; // [kN] device: the serial device when set
    // [kN] simulator=1 with a module count: the link runs on a concentrator the station plays
    // from its simulator switches, and the machine simulator drives the machines on it.
    bool simline = false;
};

// What the station window shows on a concentrator button.
struct TRSButton {
    int tag = 0;    // concentrator number
    QString scheme; // "csNeoDesert" simulated, "csNeoSky" real
    bool bound = false;
};

// The eight concentrator links: settings, opening, state, and the buttons' actions.
class TPortsMenager {
public:
    TPortsMenager();
    ~TPortsMenager();

    std::array<TRSConfig, 9> cfg{};                 // 1..8
    std::array<std::unique_ptr<TMES_RS_Rec>, 9> rs; // 1..8, none for a simulated one
    std::array<TRSButton, 9> btn{};                 // 1..8
    std::array<bool, 9> tmout{};                    // 1..8, at the last check
    int32_t p_time = 1;
    TRSFrameKeys keys;    // [rs_frame], the same for every link
    bool started = false; // Start ran

    // Reads serwer.ini in the program folder (main window creation): the links' settings and
    // the frame bytes.
    void Init();
    void Init(const TCustomIniFile& ini);
    // Opens the real links, 1 to 8 in order (start-up step "init RS ports").
    void Start();
    // Closes the real links (orderly stop).
    void Stop();
    // Closes the real links and ends their threads, at the end of the program: no thread of a
    // link outlives the objects it calls. Init makes the links again.
    void Release();
    // Once a second: refreshes tmout; true when any link is timed out.
    bool testTimeout();
    // "1, 3": the links timed out at the last check.
    QString TimeoutList() const;
    // Station information: tout from tmout (one-second tick), okcount from the good-frame
    // counters (200 ms tick).
    void InfoTimeout() const;
    void InfoOkCount() const;
    QString GetConfigStr(int nr) const;
    static QString ModeText(int32_t port_mode);
    void btn_click_handler(int tag);
    void showSimulator(int nr);
    void showMonitor(int nr);

    // The windows of the simulator and the monitor, installed by the UI.
    std::function<void(int nr)> OnShowSimulator;
    std::function<void(int nr)> OnShowMonitor;
    // Makes the line of real link nr; default: the serial line. Tests install their own.
    std::function<std::unique_ptr<IRSLine>(int nr)> LineFactory;
};

extern TPortsMenager PortsMenager;
