/*
 * Writes encoded command records to a TCP port on the loopback address, over one connection kept
 * between calls. Send opens the connection when there is none and closes it when a write fails; a
 * change of port closes it too. One mutex guards the port, the socket and the local port number
 * and is held for a whole send, so records from several threads never interleave.
 */
#include "tmescommandclient.h"

#include <QtCore/QtGlobal>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

TMesLoopbackCommandClient::~TMesLoopbackCommandClient() {
    std::lock_guard g(lock_);
    CloseLocked();
}

void TMesLoopbackCommandClient::SetPort(int32_t port) {
    std::lock_guard g(lock_);
    if (port != port_)
        CloseLocked();
    port_ = port;
}

int32_t TMesLoopbackCommandClient::Port() const {
    std::lock_guard g(lock_);
    return port_;
}

// The caller holds lock_: the mutex is not recursive, so taking it again here would deadlock.
void TMesLoopbackCommandClient::CloseLocked() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    localPort_ = 0;
}

bool TMesLoopbackCommandClient::Send(const TMesTcpNcommand& rec) {
    const QByteArray bytes = rec.Encode();
    std::lock_guard g(lock_);
    if (port_ <= 0)
        return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (fd_ < 0) {
            fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd_ < 0)
                return false;
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(uint16_t(port_));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const int one = 1;
            ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // A failed connect ends the call at once; only a failed write gets the second attempt.
            if (::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
                qWarning("command client: cannot reach the command port %d (errno %d)", int(port_),
                         errno);
                CloseLocked();
                return false;
            }
            sockaddr_in local{};
            socklen_t len = sizeof local;
            if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &len) == 0)
                localPort_ = ntohs(local.sin_port);
        }
        // Acknowledgements of earlier records: read and dropped.
        char drain[256];
        while (::recv(fd_, drain, sizeof drain, MSG_DONTWAIT) > 0) {
        }
        // Restarts at 0 with each attempt: a new connection gets the whole record, even if the old
        // one took part of it.
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n =
                ::send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
        if (sent == bytes.size())
            return true;
        CloseLocked(); // a connection the station closed: one fresh try
    }
    qWarning("command client: a command record was lost");
    return false;
}

int TMesLoopbackCommandClient::LocalPort() const {
    std::lock_guard g(lock_);
    return localPort_;
}
