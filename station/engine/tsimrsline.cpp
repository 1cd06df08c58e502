/*
 * Answers a link's poll byte with a 16-byte frame made from one concentrator's simulator switches.
 * Write accepts the poll, answer builds the frame and hands it to OnBytes, and the link's handler
 * then polls again through Write. Threaded, this loop runs on the line's own thread with a delay
 * before the answer; unthreaded, Write only counts polls and DeliverPending answers them on the
 * caller's thread.
 */
#include "tsimrsline.h"

#include "thbx_crashreport.h"
#include "uS_Inputs.h"

#include <QtCore/QMetaObject>
#include <QtCore/QTimer>

std::array<uint8_t, TMES_RS_Rec::kFrameSize> BuildRSFrame(const TRSFrameInputs& x, uint8_t key,
                                                          const TRSFrameKeys& k) {
    std::array<uint8_t, TMES_RS_Rec::kFrameSize> f{};
    f[0] = k.start[0];
    f[1] = k.start[1];
    f[2] = k.start[2];
    f[12] = key;
    const auto mask = [&](size_t a) { return static_cast<uint8_t>(key + k.addend[a]); };
    // The bytes of each pair are swapped to suit decode_buffer, which takes input byte 1 from f[4]
    // and byte 2 from f[3]. f[7] stays zero but still enters the sum.
    f[3] = x.in[2] ^ mask(0);
    f[4] = x.in[1] ^ mask(1);
    f[5] = x.in[4] ^ mask(2);
    f[6] = x.in[3] ^ mask(3);
    f[8] = x.in[6];
    f[9] = x.in[5];
    f[10] = x.in[8];
    f[11] = x.in[7];
    f[13] = x.v112;
    f[14] = x.v120;
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < f.size(); ++i)
        sum ^= f[i];
    f[15] = sum;
    return f;
}

TRSFrameInputs SimulatorFrameInputs(const TS_Inputs& in, int k) {
    TRSFrameInputs x;
    if (k < 1 || k > kInConcentrators)
        return x;
    for (int j = 1; j <= kInSimInputs; ++j) {
        // Switch 10 gives byte (10 - 1) / 8 + 1 = 2 and bit 1; in[0] stays unused.
        if (in.simulator_input[size_t(k)][size_t(j)].load(std::memory_order_relaxed))
            x.in[size_t((j - 1) / 8 + 1)] |= static_cast<uint8_t>(1U << ((j - 1) % 8));
    }
    return x;
}

TSimRSLine::TSimRSLine(int k, const TS_Inputs& in, const TRSFrameKeys& keys, bool threaded)
    : k_(k), in_(in), keys_(keys), threaded_(threaded) {
    if (!threaded_)
        return;
    context_.moveToThread(&thread_);
    thread_.setObjectName(QStringLiteral("rs_sim"));
    thread_.start();
    // The timer must be created on the thread that runs it. The call blocks, so timer_ is set once
    // the constructor returns.
    RunOnLinkThread([this] {
        THBX_CrashReport::PrepareThread();
        timer_ = new QTimer(&context_);
        timer_->setInterval(50);
        QObject::connect(timer_, &QTimer::timeout, &context_, [this] {
            if (OnTick)
                OnTick();
        });
    });
}

TSimRSLine::~TSimRSLine() {
    if (!threaded_)
        return;
    RunOnLinkThread([this] {
        timer_->stop();
        delete timer_;
        timer_ = nullptr;
    });
    thread_.quit();
    thread_.wait();
}

void TSimRSLine::RunOnLinkThread(const std::function<void()>& f) {
    // A blocking queued call from the link thread to itself would deadlock, so there f runs
    // directly.
    if (!threaded_ || QThread::currentThread() == &thread_) {
        f();
        return;
    }
    QMetaObject::invokeMethod(&context_, f, Qt::BlockingQueuedConnection);
}

bool TSimRSLine::Open(const QString& /*device*/) {
    open_ = true;
    return true;
}

void TSimRSLine::Close() {
    open_ = false;
}

bool TSimRSLine::Write(uint8_t byte) {
    if (!open_.load())
        return false;
    if (byte != keys_.Poll())
        return true; // a concentrator ignores anything but its poll
    polls_.fetch_add(1);
    // Never answered inside the write: the link polls again from the answer's handler.
    if (threaded_)
        QMetaObject::invokeMethod(
            &context_, [this] { QTimer::singleShot(kAnswerMs, &context_, [this] { answer(); }); },
            Qt::QueuedConnection);
    else
        ++pending_;
    return true;
}

// The line may have closed since the poll was accepted, so open_ is checked again; the poll then
// gets no frame.
bool TSimRSLine::answer() {
    if (!open_.load() || !OnBytes)
        return false;
    // A new scramble key each frame, as a concentrator does.
    key_ = static_cast<uint8_t>(key_ * 5 + 1);
    // The key has already advanced: from 0x5E the first frame carries 0xD7, since 94 * 5 + 1 = 471
    // wraps to 215.
    const auto f = BuildRSFrame(SimulatorFrameInputs(in_, k_), key_, keys_);
    OnBytes(f.data(), static_cast<int>(f.size()));
    return true;
}

int TSimRSLine::DeliverPending() {
    // Only the polls so far: each answer makes the link poll again.
    const int n = pending_;
    // Cleared before the loop, so polls triggered by these answers are kept for the next call.
    pending_ = 0;
    int delivered = 0;
    for (int i = 0; i < n; ++i)
        delivered += answer() ? 1 : 0;
    return delivered;
}

void TSimRSLine::StartTimer() {
    timer_on_ = true;
    if (timer_)
        timer_->start();
}

void TSimRSLine::StopTimer() {
    timer_on_ = false;
    if (timer_)
        timer_->stop();
}

void TSimRSLine::Pause(int ms) {
    if (threaded_)
        QThread::msleep(static_cast<unsigned long>(ms));
}
