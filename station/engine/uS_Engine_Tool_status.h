#pragma once
// The status machine: a change of a machine's status or extended reason is first requested
// (commands, groups, status inputs, assistants, autostart), waits as the machine's pending
// change with a short countdown, and is then applied in one step on the main thread: the
// production row is closed, the event written, the current-state row updated, the entry
// counted and the HTTP clients told. The newest request wins.
//
// Threads. Requests come from the main thread and the engine's acquisition thread; each
// machine's pending record (it holds a text) is read and written under that machine's own
// short lock, never held across a call out. The applying timer runs on the main thread.

#include "uMES_CFG_Rec.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class QTimer;

struct TStatusPending {
    bool Use = false;
    bool StatusR = false;
    int32_t StatusNR = 0;
    bool autoStart = false;
    int32_t timer = 0;
    bool no_action = false;
    int32_t comment_id = 0;
    int64_t comment_job = 0; // the writer's job of a comment not yet written when requested
    QString comment_txt;
    int32_t user = 0;
    uint8_t test_abcd = 0;
    bool _progress = false;
};

// A comment that came with a request and rides on no status event: the request was for the
// value the machine already has or out of range, or it was replaced or cancelled while it
// waited. It is written as the machine's plain comment event.
struct TStatusComment {
    int32_t user = 0;
    int32_t comment_id = 0;
    int64_t comment_job = 0;
};

class TS_Engine_Tool_status {
public:
    static constexpr int32_t kDelay = 2; // seconds before a requested change applies
    static constexpr int32_t kStationUser = 30001;
    static constexpr int32_t kNoReading = 100;
    static constexpr int kEvFailureLasts = 21, kEvStopLasts = 22;
    static constexpr int kFailureOver = 60; // seconds of failure that make it the last failure

    TS_Engine_Tool_status();
    ~TS_Engine_Tool_status();
    TS_Engine_Tool_status(const TS_Engine_Tool_status&) = delete;
    TS_Engine_Tool_status& operator=(const TS_Engine_Tool_status&) = delete;

    // Requests. A value out of range (status outside 0..6, a reason outside the model's list)
    // changes nothing, is logged and answers false; so does a request for the current value.
    // cmt_job: the writer's job of the comment when its id is not known yet (cmt_id 0); the
    // status event then takes the comment's id when it is written. The comment of a request
    // that answers false, or of a pending one it replaces, becomes the machine's plain comment
    // event at once on the main thread, else at the applying timer's next tick.
    bool SetStatus(int nrsv, int nr, int32_t u_id, int32_t cmt_id, const QString& cmd,
                   int64_t cmt_job = 0);
    bool SetStatusR(int nrsv, int nr, int32_t u_id, int32_t cmt_id, const QString& cmd,
                    int64_t cmt_job = 0);
    void SetStatusGroup(bool work, int nrsv, int32_t u_id);
    void SetAutoPraca(int nrsv);

    // The per-second part (acquisition thread).
    void clock_1s();
    // The applying part (main thread, every second).
    void Timer1Timer();
    // Starts the one-second timer on the main thread; without an application object the
    // ticks are driven by hand.
    void Start();
    // Stops the timer. The pending changes end with it; their comments are kept.
    void Stop();

    // A copy of the machine's pending change.
    TStatusPending Pending(int nrsv) const;
    int32_t PsTimer(int nrsv) const;
    bool LockAutoPraca(int nrsv) const;
    // Forgets every pending change and timer, and the comments not yet written.
    void Clear();
    // Comments waiting for the main thread to write them (all machines).
    int32_t KeptComments() const;

private:
    void request(int nrsv, bool reason, int nr, int32_t timer, int32_t u_id, int32_t cmt_id,
                 const QString& cmd, bool autoStart, int64_t cmt_job = 0);
    void apply(int nrsv, const TStatusPending& c);
    // Under the machine's lock: the comment of p, when it has one, waits to be written.
    void keepLocked(int nrsv, const TStatusPending& p);
    // A refused request: its comment waits to be written, on the main thread it is at once.
    bool refuse(int nrsv, int32_t u_id, int32_t cmt_id, int64_t cmt_job);
    // Main thread: the machine's kept comments as plain comment events.
    void writeKept(int nrsv);
    void writeAllKept();
    void inputRules(int nrsv);
    static bool validStatus(int nr);
    static bool validReason(int nrsv, int nr);

    std::array<TStatusPending, kMaxSlots + 1> sch{};
    mutable std::array<std::mutex, kMaxSlots + 1> sch_mx_;
    std::array<std::atomic<int32_t>, kMaxSlots + 1> ps_timers{};
    std::array<std::atomic<int32_t>, kMaxSlots + 1> old_status{};
    std::array<std::atomic<bool>, kMaxSlots + 1> lock_auto_praca{};
    std::array<std::vector<TStatusComment>, kMaxSlots + 1> kept_{}; // under sch_mx_
    std::atomic<int32_t> keptCount_{0};
    QPointer<QTimer> Timer1;
};
