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
