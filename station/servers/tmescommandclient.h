#pragma once
// The way the station sends a command record to its own command port, so that every change
// of a machine's state goes through the one command dispatcher whoever asks for it. The TCP
// server owns the client; tests install one of their own.

#include "uServerTCP_Rec.h"

#include <cstdint>
#include <mutex>

class IMesCommandClient {
public:
    virtual ~IMesCommandClient() = default;
    // False when the record could not be handed to the command port.
    virtual bool Send(const TMesTcpNcommand& rec) = 0;
};

// A blocking loopback connection to 127.0.0.1:port, opened on first use and again after a
// failure. Sends from the main thread and the HTTP workers are serialised; the station's
// acknowledgements are read and dropped so they never fill the socket.
class TMesLoopbackCommandClient final : public IMesCommandClient {
public:
    TMesLoopbackCommandClient() = default;
    ~TMesLoopbackCommandClient() override;
    // 0: no port; every send fails.
    void SetPort(int32_t port);
    int32_t Port() const;
    bool Send(const TMesTcpNcommand& rec) override;
    // The local port of the open connection, 0 while none is open: the station recognises
    // its own client by it.
    int LocalPort() const;

private:
    void CloseLocked();
    mutable std::mutex lock_;
    int32_t port_ = 0;
    int fd_ = -1;
    int localPort_ = 0;
};
