/*
 * Turns SIGTERM and SIGINT from interruptions into records the main loop can read from a
 * descriptor.
 */
#include "stop_signals.h"

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

int BlockStopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    const int rc = pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // pthread_sigmask returns its error code instead of setting errno.
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    return ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

bool TakeStopSignals(int fd) {
    signalfd_siginfo info;
    bool any = false;
    // With a non-blocking descriptor the read fails once the queue is empty, which ends the loop.
    while (::read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        any = true;
    return any;
}

} // namespace plat
