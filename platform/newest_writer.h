#pragma once
// A thread of its own that writes the newest of the items handed to it: the main thread hands
// over a whole copy and goes on, an item not yet taken is replaced by a newer one, and the
// writer starts at the first hand-over. Stop() writes what was handed over, then ends it.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace plat {

template <class T> class TNewestWriter {
public:
    explicit TNewestWriter(std::function<void(const T&)> write) : write_(std::move(write)) {}
    ~TNewestWriter() { Stop(); }
    TNewestWriter(const TNewestWriter&) = delete;
    TNewestWriter& operator=(const TNewestWriter&) = delete;

    void Post(std::shared_ptr<const T> item) {
        {
            std::lock_guard<std::mutex> g(lock_);
            next_ = std::move(item);
            if (!thread_.joinable()) {
                stop_ = false;
                thread_ = std::thread([this] { Loop(); });
            }
        }
        cv_.notify_all();
    }
    // Whether everything handed over was written within ms.
    bool WaitIdle(int ms) {
        std::unique_lock<std::mutex> g(lock_);
        return cv_.wait_for(g, std::chrono::milliseconds(ms), [this] { return !next_ && !busy_; });
    }
    void Stop() {
        {
            std::lock_guard<std::mutex> g(lock_);
            if (!thread_.joinable())
                return;
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
        std::lock_guard<std::mutex> g(lock_);
        stop_ = false;
    }

private:
    void Loop() {
        for (;;) {
            std::shared_ptr<const T> item;
            {
                std::unique_lock<std::mutex> g(lock_);
                cv_.wait(g, [this] { return stop_ || next_; });
                if (!next_)
                    return; // stopping with nothing left
                item = std::move(next_);
                next_.reset();
                busy_ = true;
            }
            write_(*item);
            {
                std::lock_guard<std::mutex> g(lock_);
                busy_ = false;
            }
            cv_.notify_all();
        }
    }

    std::function<void(const T&)> write_;
    std::mutex lock_;
    std::condition_variable cv_;
    std::shared_ptr<const T> next_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace plat
