#pragma once
// The station's mail engine (global MailEngine): event mails by the machines' mail rules, the
// end-of-shift and end-of-order summaries, and a small queue from which the send timer hands one
// mail a second to the mail bridge. Mode 0 is off, 1 simulation (the mails only reach the
// monitor and the station log), 2 sends through the bridge and its sender program; a mail the
// sender could not send leaves a line in the station log and is not sent again.
//
// Events reach the engine on the database writer's thread, the timer, the summaries and the
// start run on the main thread, so the queue, the event lines and the monitor are guarded by
// one lock. The bridge is only called on the main thread, outside that lock.

#include "uMES_CFG_Rec.h"
#include "uS_DB.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QTimer;
class THBX_MailSender;
struct THBX_MailOutcome;

// One queued mail.
struct TSendRecord {
    uint8_t list = 0; // mailing list 1..4
    QString aTitle;
    QStringList aBody;
};

class TS_MailEngine {
public:
    static constexpr int kSlots = 10;   // mails the queue holds
    static constexpr int kUseLimit = 9; // from this many queued mails no new event is taken
    static constexpr int kLists = 4;
    static constexpr int kMonitorLines = 20000;

    TS_MailEngine();
    ~TS_MailEngine();
    TS_MailEngine(const TS_MailEngine&) = delete;
    TS_MailEngine& operator=(const TS_MailEngine&) = delete;

    // The bridge the engine hands mails to; the program's own unless a caller points it at
    // another (a sender of its own, the tests).
    THBX_MailSender* Sender = nullptr;
    // Where the engine's own notes go (the station log unless replaced).
    std::function<void(const QString&)> OnLog;

    // Once at start with serwer.ini [Config] mail_mode: sets up the bridge, reads the mailing
    // lists of cfg_ml, sets the machines' mail flags and starts the send timer.
    void Start(uint8_t amode);
    // The same without the bridge's settings file and the database: the lists are given.
    // The send timer is not started; the caller drives Tick.
    void StartWith(uint8_t amode, const std::array<QStringList, kLists>& lists);
    // At the station's stop: the send timer ends and the bridge waits for the senders still
    // running, so a mail that fails then leaves its log line like any other.
    void Stop();
    // Back to the state before the start (tests).
    void Reset();

    uint8_t mail_mode() const { return mode_; }
    bool Running() const { return running_; }
    QStringList MailList(int list) const;

    bool mUse(int m);
    bool UseEvMail(int m, int mode, int modeg);
    bool UseRZMail(int m);
    bool UseRTaskMail(int m);
    void AddEvMail(int m, int mode, int modeg, const QString& title, const QString& body);
    void AddEvList(int kind, int m, const QString& line);
    // Queues a mail. False, and nothing queued, for a list outside 1..4, while the engine is
    // off, and when all ten slots are taken (the refused mail is named in the log).
    bool _add(int list, const QString& title, const QStringList& body);
    // The summaries: one mail per distinct list that a contributing rule names.
    void addEndSchift();
    void addEndTask(int m);
    // The send timer's work: the newest queued mail to the monitor and, in mode 2, the bridge.
    void Tick();

    QString GetStatus() const;
    void TestMail();

    // For the monitor window and checks.
    int Queued() const;
    std::vector<TSendRecord> QueueSnapshot() const; // oldest first
    QStringList EvLines(int kind, int m) const;
    QStringList MonitorLines() const;

    // Whether a rule's action takes an event of that mode and group.
    static bool RuleTakes(int action, int mode, int modeg);

private:
    bool UseLocked(int m) const;
    bool HasAction(int m, int action) const;
    void Monitor(const QStringList& lines);
    void Log(const QString& text);
    THBX_MailSender& Bridge();
    // What the bridge tells of a mail it could not send: one station log line with the list
    // and the reason. The mail is not sent again.
    std::function<void(const THBX_MailOutcome&)> Failures(const QString& what, int list,
                                                          const QString& title);

    mutable std::mutex lock_;
    uint8_t mode_ = 0;
    bool running_ = false;
    std::array<QStringList, kLists> mlist_;
    std::deque<TSendRecord> queue_;
    std::array<std::array<QStringList, kMaxSlots + 1>, 2> ev_list_;
    QStringList monitor_;
    std::unique_ptr<QTimer> timer_;
};

extern TS_MailEngine MailEngine;

// What the event writer installs: hands events to an engine (the global one by default).
class TS_MailEngineEv final : public IEvMail {
public:
    explicit TS_MailEngineEv(TS_MailEngine& e = MailEngine) : e_(e) {}
    bool mUse(int nrsv) override { return e_.mUse(nrsv); }
    bool UseRZMail(int nrsv) override { return e_.UseRZMail(nrsv); }
    bool UseRTaskMail(int nrsv) override { return e_.UseRTaskMail(nrsv); }
    bool UseEvMail(int nrsv, int mode, int modeg) override {
        return e_.UseEvMail(nrsv, mode, modeg);
    }
    void AddEvList(int nrsv, int kind, const QString& line) override {
        e_.AddEvList(kind, nrsv, line);
    }
    void AddEvMail(int nrsv, int mode, int modeg, const QString& title,
                   const QString& body) override {
        e_.AddEvMail(nrsv, mode, modeg, title, body);
    }

private:
    TS_MailEngine& e_;
};
