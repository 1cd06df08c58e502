#pragma once
// A concentrator played by the station itself: a serial line whose far end answers every poll
// with a frame built from the simulator switches of its concentrator, scrambled and summed with
// the link's frame keys. The link decodes it as it decodes a real concentrator, so the whole
// acquisition path (decoder, change filter, bits, time-out) runs as with hardware.

#include "uRS_Matrix.h"

#include <QtCore/QObject>
#include <QtCore/QThread>
#include <array>
#include <atomic>
#include <functional>

class TS_Inputs;

// The input bytes a concentrator reports: in[n] for inputs 8(n-1)+1.., n 1..8, and the
// virtual inputs 112..119 and 120..127.
struct TRSFrameInputs {
    std::array<uint8_t, 9> in{};
    uint8_t v112 = 0;
    uint8_t v120 = 0;
};

// The 16-byte frame that carries x, scrambled with key and summed with the keys k.
std::array<uint8_t, TMES_RS_Rec::kFrameSize> BuildRSFrame(const TRSFrameInputs& x, uint8_t key,
                                                          const TRSFrameKeys& k);

// The input bytes of simulator switches 1..64 of concentrator k.
TRSFrameInputs SimulatorFrameInputs(const TS_Inputs& in, int k);

class TSimRSLine final : public IRSLine {
public:
    // The answer comes this long after the poll: about a frame's time on the line at 9600 baud.
    static constexpr int kAnswerMs = 17;

    // k: the concentrator whose switches are reported. threaded: a thread of its own with the
    // 50 ms tick and the answers delayed as on a line; otherwise (tests) everything runs on the
    // caller's thread, answers wait for DeliverPending and the tick for Tick.
    TSimRSLine(int k, const TS_Inputs& in, const TRSFrameKeys& keys, bool threaded = true);
    ~TSimRSLine() override;

    void RunOnLinkThread(const std::function<void()>& f) override;
    bool Open(const QString& device) override;
    void Close() override;
    bool IsOpen() const override { return open_.load(); }
    bool Write(uint8_t byte) override;
    void StartTimer() override;
    void StopTimer() override;
    void Pause(int ms) override;

    // Unthreaded line: hands the frames answered so far to the link; the number of frames.
    int DeliverPending();
    void Tick() {
        if (OnTick && timer_on_)
            OnTick();
    }
    int32_t polls() const { return polls_.load(); }

private:
    bool answer();

    const int k_;
    const TS_Inputs& in_;
    const TRSFrameKeys keys_;
    const bool threaded_;
    std::atomic<bool> open_{false};
    std::atomic<int32_t> polls_{0};
    bool timer_on_ = false;
    int pending_ = 0;
    uint8_t key_ = 0x5E;
    QThread thread_;
    QObject context_;
    class QTimer* timer_ = nullptr; // link thread
};
