#pragma once
// What the engine asks of the rest of the station: the database rows a status change writes,
// the maintenance report of a failure, and the commands the engine threads send the station's
// own command handler. The engine owns these seams; the station installs what sits behind
// them (the database writer by default, the command port's handler once it runs).

#include "platform/tdatetime.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

// Called on the main thread only.
class IEngineHost {
public:
    virtual ~IEngineHost() = default;
    // Closes the machine's production row at save_time.
    virtual void CloseProductionRow(int nrsv, TDateTime save_time) = 0;
    virtual void EVStatus(int nrsv, int32_t user, int olds, int news, int32_t cmt_id,
                          bool autom) = 0;
    // The status event of a change whose comment was still on its way to the database: the
    // event takes the id of the writer's comment job cmt_job. Hosts without a writer store
    // the event without its comment.
    virtual void EVStatusCmtJob(int nrsv, int32_t user, int olds, int news, int64_t cmt_job,
                                bool autom) {
        (void)cmt_job;
        EVStatus(nrsv, user, olds, news, 0, autom);
    }
    // The plain comment event of a comment that came with a status request and rides on no
    // status event: the comment's id, or the writer's job of it while its id is not known.
    virtual void EVComment(int nrsv, int32_t user, int32_t cmt_id, int64_t cmt_job) = 0;
    virtual void Crr_Status_update(int nrsv) = 0;
    // The failure report to maintenance.
    virtual void ReportFailure(int32_t user, int nrsv, const QString& comment) = 0;
};

// The station's database writer behind the seam.
class TEngineHostSDB : public IEngineHost {
public:
    void CloseProductionRow(int nrsv, TDateTime save_time) override;
    void EVStatus(int nrsv, int32_t user, int olds, int news, int32_t cmt_id, bool autom) override;
    void EVStatusCmtJob(int nrsv, int32_t user, int olds, int news, int64_t cmt_job,
                        bool autom) override;
    void EVComment(int nrsv, int32_t user, int32_t cmt_id, int64_t cmt_job) override;
    void Crr_Status_update(int nrsv) override;
    void ReportFailure(int32_t user, int nrsv, const QString& comment) override;
};

// The host the engine uses; the database writer's unless one was installed. nullptr restores
// that default. The installed host must outlive its use.
IEngineHost& EngineHost();
void SetEngineHost(IEngineHost* host);

// One command of the station to itself, as the command port takes it.
struct TEngineCommand {
    int32_t nrsv = 0;
    int32_t command = 0;
    int32_t p1 = 0;
    int32_t p2 = 0;
    int32_t p3 = 0;
    float p4 = 0;
    int32_t user = 0; // who acts: the station's own user unless the sender names another
    QString text;     // the command's comment; empty for the engine threads' commands
};

// Commands from the engine threads to the main thread's command handler. Fixed slots and one
// short lock: queueing allocates nothing and never waits on I/O. A full queue refuses the
// command and counts it.
class TEngineCommandQueue {
public:
    static constexpr int kSlots = 1024;
    static constexpr int32_t kStationUser = 30001;

    // Any thread; false when the queue is full. Acts as the station's own user, no text.
    bool Push(int32_t nrsv, int32_t command, int32_t p1, int32_t p2, int32_t p3, float p4);
    // A command with its own user and text (the text is moved into the slot, so queueing a
    // command without text still allocates nothing).
    bool Push(TEngineCommand c);
    // Main thread: hands every queued command, oldest first, to handler, outside the lock.
    // Returns how many were handed on.
    int Drain(const std::function<void(const TEngineCommand&)>& handler);
    int Count() const;
    int32_t Refused() const;
    void Clear();

private:
    mutable std::mutex lock_;
    std::array<TEngineCommand, kSlots> ring_{};
    int head_ = 0;
    int count_ = 0;
    int32_t refused_ = 0;
};

extern TEngineCommandQueue EngineCommands;
