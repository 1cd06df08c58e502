#include "uServerTCP.h"

#include "platform/clock.h"
#include "thbx_usr.h"

TTCPServer TCPServer;

namespace {
// The special user that acts for the station itself.
constexpr int32_t kStationUserId = 30001;
} // namespace

void TTCPServer::ServerStart(int32_t port_bazowy) {
    port_data = port_bazowy;
    port_command = port_bazowy + 1;
    port_sinfo = port_bazowy + 2;
    loopback_->SetPort(port_command);
    active = true;
    start_stacji = plat::Clock().Now();
}

void TTCPServer::ServerStop() {
    active = false;
}

void TTCPServer::set_special_usr(THBX_USR& users) {
    users.CU.id = kStationUserId;
}

void TTCPServer::call_command(int32_t, int32_t, int32_t, int32_t, int32_t, float) {}

std::shared_ptr<IMesCommandClient> TTCPServer::CommandClient() {
    std::lock_guard g(clientLock_);
    if (client_)
        return client_;
    return loopback_;
}

void TTCPServer::InstallCommandClient(std::shared_ptr<IMesCommandClient> client) {
    std::lock_guard g(clientLock_);
    client_ = std::move(client);
}

bool TTCPServer::call_command_with_comment(int32_t nrsv, int32_t user_id, int32_t command,
                                           int32_t p1, const QString& note, int32_t p2, int32_t p3,
                                           float p4) {
    TMesTcpNcommand rec;
    rec.command = uint8_t(command);
    rec.auth_key = command_marker;
    rec.sv = uint16_t(nrsv);
    rec.u_id = user_id;
    rec.p1 = p1;
    rec.p2 = p2;
    rec.p3 = p3;
    rec.p4 = p4;
    rec.SetText(note);
    return CommandClient()->Send(rec);
}
