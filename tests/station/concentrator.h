#pragma once
// The concentrator's side of a link in tests: the frames it sends and a pseudo-terminal pair
// whose master end plays the concentrator.

#include "uRS_Matrix.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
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

// The good frame that carries x, scrambled and summed with the keys k.
inline Bytes Frame(const Inputs& x, const TRSFrameKeys& k = TRSFrameKeys()) {
    Bytes f(16, 0);
    f[0] = k.start[0];
    f[1] = k.start[1];
    f[2] = k.start[2];
    f[12] = x.key;
    const auto mask = [&](int a) { return static_cast<uint8_t>(x.key + k.addend[size_t(a)]); };
    f[3] = x.in[2] ^ mask(0);
    f[4] = x.in[1] ^ mask(1);
    f[5] = x.in[4] ^ mask(2);
    f[6] = x.in[3] ^ mask(3);
    f[7] = 0x11;
    f[8] = x.in[6];
    f[9] = x.in[5];
    f[10] = x.in[8];
    f[11] = x.in[7];
    f[13] = x.v112;
    f[14] = x.v120;
    uint8_t sum = 0;
    for (int i = 0; i <= 14; ++i)
        sum ^= f[size_t(i)];
    f[15] = sum;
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
