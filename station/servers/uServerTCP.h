#pragma once
// The station's three-port TCP server and its internal command client.

#include "platform/tdatetime.h"
#include "tmescommandclient.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>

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
    // The command as user user_id, with its text (cut to 1025 UTF-8 bytes); false when the
    // record could not be handed to the command port.
    bool call_command_with_comment(int32_t nrsv, int32_t user_id, int32_t command, int32_t p1,
                                   const QString& note, int32_t p2, int32_t p3, float p4);
    // The marker written into every command record.
    int32_t command_marker = kMesTcpCommandMarker;
    // Replaces the loopback client (tests); nullptr restores it.
    void InstallCommandClient(std::shared_ptr<IMesCommandClient> client);

private:
    std::shared_ptr<IMesCommandClient> CommandClient();
    std::mutex clientLock_;
    std::shared_ptr<TMesLoopbackCommandClient> loopback_ =
        std::make_shared<TMesLoopbackCommandClient>();
    std::shared_ptr<IMesCommandClient> client_;
};

extern TTCPServer TCPServer;
