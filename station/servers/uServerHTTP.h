#pragma once
// The station's HTTP server.

#include <QtCore/QString>
#include <cstdint>

class TServerHTTP {
public:
    int32_t port = 0;
    QString root;
    bool active = false;

    void DataModuleCreate();
    void ServerStart(int32_t port, const QString& root);
    void ServerStop();
};

extern TServerHTTP ServerHTTP;
