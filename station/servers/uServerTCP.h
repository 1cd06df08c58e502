#pragma once
// The station's three-port TCP server and its internal command client.

#include "platform/tdatetime.h"
#include <cstdint>

class THBX_USR;

class TTCPServer {
public:
    int32_t port_data = 0;
    int32_t port_command = 0;
    int32_t port_sinfo = 0;
    TDateTime start_stacji = 0;
    bool active = false;

    void ServerStart(int32_t port_bazowy);
    void ServerStop();
    // The next command the station sends itself carries the station's own user: the caller
    // names the user layer whose current user that becomes.
    void set_special_usr(THBX_USR& users);
    void call_command(int32_t nrsv, int32_t command, int32_t p1, int32_t p2, int32_t p3, float p4);
};

extern TTCPServer TCPServer;
