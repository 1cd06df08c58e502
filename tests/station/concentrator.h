#pragma once
// The concentrator's side of a link in tests: the frames it sends and a pseudo-terminal pair
// whose master end plays the concentrator.

#include "tsimrsline.h"
#include "uRS_Matrix.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <unistd.h>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The plain input bytes a concentrator reports: in[n] for inputs 8(n-1)+1.., n 1..8, and the
// virtual inputs 112..119 and 120..127.
struct Inputs {
    std::array<uint8_t, 9> in{};
    uint8_t v112 = 0;
    uint8_t v120 = 0;
    uint8_t key = 0x33;
};

// The good frame that carries x, scrambled and summed with the keys k; the byte nobody reads
// is not 0, so a decoder that summed the wrong bytes would fail.
inline Bytes Frame(const Inputs& x, const TRSFrameKeys& k = TRSFrameKeys()) {
    TRSFrameInputs y;
    y.in = x.in;
    y.v112 = x.v112;
    y.v120 = x.v120;
    const auto built = BuildRSFrame(y, x.key, k);
    Bytes f(built.begin(), built.end());
    f[7] = 0x11;
    f[15] ^= 0x11;
    return f;
}

// A pseudo-terminal pair: the station opens slave as its device, the test is the master.
struct Pty {
    int master = -1;
    QString slave;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        slave = QString::fromLocal8Bit(ptsname(master));
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~Pty() {
        if (master >= 0)
            close(master);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    // Bytes the station wrote, waiting at most ms for the first.
    Bytes read(int ms) const {
        Bytes out;
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return out;
        uint8_t buf[256];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0)
            out.assign(buf, buf + n);
        return out;
    }
    bool write(const Bytes& b) const {
        return ::write(master, b.data(), b.size()) == ssize_t(b.size());
    }
};

// The station's first poll on pty, waiting at most ms (a link polls first from its own
// four-second tick; a limit for a link that never polls, not a speed check); between runs after
// each short wait. Empty when none came.
inline Bytes FirstPoll(const Pty& pty, int ms, const std::function<void()>& between = {}) {
    const QDeadlineTimer guard(ms);
    Bytes poll;
    while (poll.empty() && !guard.hasExpired()) {
        poll = pty.read(50);
        if (between)
            between();
    }
    return poll;
}
