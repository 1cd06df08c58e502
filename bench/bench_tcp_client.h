#pragma once
// A blocking client connection to a port of the station on loopback, without Nagle's delay, as
// the benchmarks of the station's TCP ports poll it.

#include "uServerTCP.h"

#include <QtCore/QByteArray>
#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

// The connected socket, or -1.
inline int BenchConnect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// The data port's request for one machine's live state.
inline QByteArray BenchDataRequest(int sv) {
    TMesTcpGetSV rq;
    rq.autoryzacja = kMesTcpDataMarker;
    rq.sv = uint16_t(sv);
    rq.command = 1;
    return rq.Encode();
}
