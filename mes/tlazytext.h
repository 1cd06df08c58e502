#pragma once
// Display texts derived from figures, formatted on their first read after the figures changed
// and kept until they change again. The model refresh recomputes the figures of every machine
// each period; formatting every text of every machine there would cost far more than the
// figures, while most texts are never read before the next refresh.
//
// Threads. The figures and the invalidation are written by one writer (the main thread, under
// the model's write lock when the object belongs to the model). Readers may be the writer
// itself or threads holding the model's read lock, so several readers can ask for the same
// texts at once: the first formats them under the owner's mutex, the others wait on it, and a
// reader that finds the texts ready reads them without the mutex (acquire on the ready flag
// pairs with the release after formatting). The writer never invalidates while a reader on
// another thread holds the read lock, and a reader on the writer's own thread cannot overlap
// with a write, so the texts never change under a reader.

#include <atomic>
#include <mutex>

// A mutex member that lets its owner keep the default copy operations: a copy gets a mutex of
// its own.
class TTextMutex {
public:
    TTextMutex() = default;
    TTextMutex(const TTextMutex&) {}
    TTextMutex& operator=(const TTextMutex&) { return *this; }
    std::mutex& get() const { return m_; }

private:
    mutable std::mutex m_;
};

// One group of texts T.
template <typename T> class TLazyText {
public:
    TLazyText() = default;
    // Copies are made by the writer, which no formatting reader overlaps.
    TLazyText(const TLazyText& o) { *this = o; }
    TLazyText& operator=(const TLazyText& o) {
        if (this != &o) {
            value_ = o.value_;
            ready_.store(o.ready_.load(std::memory_order_acquire), std::memory_order_relaxed);
        }
        return *this;
    }

    // The writer, after it changed the figures the texts come from.
    void Invalidate() { ready_.store(false, std::memory_order_relaxed); }

    // The texts, made by format(T&) from an empty T when they are not ready.
    template <typename F> const T& Get(std::mutex& m, F&& format) const {
        return Update(m, [&format](T& t) {
            t = T{};
            format(t);
        });
    }

    // The texts, brought up to date by update(T&) from the texts made last when they are not
    // ready: an owner that knows what each text was made from remakes only those whose inputs
    // changed. update runs under m, so what it keeps beside the texts is guarded as they are.
    template <typename F> const T& Update(std::mutex& m, F&& update) const {
        if (!ready_.load(std::memory_order_acquire)) {
            std::lock_guard lock(m);
            if (!ready_.load(std::memory_order_relaxed)) {
                update(value_);
                ready_.store(true, std::memory_order_release);
            }
        }
        return value_;
    }

private:
    mutable T value_{};
    mutable std::atomic<bool> ready_{false};
};

// A text (or a group of texts) made from the inputs `now` is remade only when they differ from
// the inputs it was made from, which `made` keeps; true when it must be remade.
template <typename K> bool TextInputsChanged(K& made, const K& now) {
    if (made == now)
        return false;
    made = now;
    return true;
}
