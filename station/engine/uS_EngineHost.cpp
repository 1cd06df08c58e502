/*
 * Routes the engine's requests to the database and carries commands from the engine threads to the
 * main thread. EngineHost() hands out the installed host, or the built-in database writer while
 * none is installed. Commands enter a ring of fixed slots through Push and leave it through Drain,
 * both under the queue's one mutex.
 */
#include "uS_EngineHost.h"

#include "uS_DB.h"
#include "uS_DB_Bars.h"

#include <atomic>

TEngineCommandQueue EngineCommands;

namespace {
TEngineHostSDB g_sdbHost;
std::atomic<IEngineHost*> g_host{nullptr};
} // namespace

IEngineHost& EngineHost() {
    IEngineHost* h = g_host.load(std::memory_order_acquire);
    return h ? *h : g_sdbHost;
}

void SetEngineHost(IEngineHost* host) {
    g_host.store(host, std::memory_order_release);
}

void TEngineHostSDB::CloseProductionRow(int nrsv, TDateTime save_time) {
    SDB.save_time = save_time;
    SDBBars.AddSVData(nrsv, 1, save_time);
}

void TEngineHostSDB::EVStatus(int nrsv, int32_t user, int olds, int news, int32_t cmt_id,
                              bool autom) {
    SDB.EVStatus(nrsv, user, olds, news, TSDBCmt(cmt_id), autom);
}

void TEngineHostSDB::EVStatusCmtJob(int nrsv, int32_t user, int olds, int news, int64_t cmt_job,
                                    bool autom) {
    TSDBCmt cmt;
    cmt.job = cmt_job;
    SDB.EVStatus(nrsv, user, olds, news, cmt, autom);
}

void TEngineHostSDB::EVComment(int nrsv, int32_t user, int32_t cmt_id, int64_t cmt_job) {
    TSDBCmt cmt(cmt_id);
    // A known id wins and the job is dropped; cmt_id 0 with cmt_job 7 gives a comment that carries
    // only job 7.
    cmt.job = cmt_id != 0 ? 0 : cmt_job;
    SDB.EVCMT(nrsv, user, cmt, 0);
}

void TEngineHostSDB::Crr_Status_update(int nrsv) {
    SDB.Crr_Status_update(nrsv);
}

void TEngineHostSDB::ReportFailure(int32_t, int, const QString&) {}

bool TEngineCommandQueue::Push(int32_t nrsv, int32_t command, int32_t p1, int32_t p2, int32_t p3,
                               float p4) {
    return Push(TEngineCommand{nrsv, command, p1, p2, p3, p4, kStationUser, QString()});
}

bool TEngineCommandQueue::Push(TEngineCommand c) {
    if (c.user == 0)
        c.user = kStationUser;
    std::lock_guard<std::mutex> g(lock_);
    if (count_ >= kSlots) {
        ++refused_;
        return false;
    }
    // The write position follows from head_ and count_: with head_ 1020 and count_ 6 the command
    // lands in slot 1026 % 1024 = 2.
    ring_[size_t((head_ + count_) % kSlots)] = std::move(c);
    ++count_;
    return true;
}

int TEngineCommandQueue::Drain(const std::function<void(const TEngineCommand&)>& handler) {
    int done = 0;
    for (;;) {
        TEngineCommand c;
        {
            std::lock_guard<std::mutex> g(lock_);
            if (count_ == 0)
                return done;
            // Moved out, so the slot holds no text the next push would have to free.
            c = std::move(ring_[size_t(head_)]);
            head_ = (head_ + 1) % kSlots;
            --count_;
        }
        // The lock is already released here, so the handler may push commands itself. Those are
        // handed on in this same call, which ends only when it finds the queue empty.
        if (handler)
            handler(c);
        ++done;
    }
}

int TEngineCommandQueue::Count() const {
    std::lock_guard<std::mutex> g(lock_);
    return count_;
}

int32_t TEngineCommandQueue::Refused() const {
    std::lock_guard<std::mutex> g(lock_);
    return refused_;
}

void TEngineCommandQueue::Clear() {
    std::lock_guard<std::mutex> g(lock_);
    head_ = 0;
    count_ = 0;
    refused_ = 0;
}
