// A small station of the test's own: three listening sockets on loopback with ports chosen by
// the system, that record every request and answer the data requests with records the test
// shapes. Shared by the tests of the station link and of the windows that poll through it.
#pragma once

#include "tmessatacjainfo.h"
#include "uServerTCP_Rec.h"

#include <QtCore/QPointer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <functional>
#include <memory>
#include <vector>

// One listening port whose connections' bytes are cut into records of a size.
class FakePort {
public:
    FakePort(int recordSize, std::function<void(QTcpSocket*, const QByteArray&)> onRecord)
        : size_(recordSize), onRecord_(std::move(onRecord)) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                conns_.push_back(s);
                auto buf = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buf] {
                    buf->append(s->readAll());
                    MesTcpCutRecords(*buf, size_, [&](const QByteArray& r) { onRecord_(s, r); });
                });
            }
        });
    }
    int Port() const { return server_.serverPort(); }
    QTcpSocket* Last() const { return conns_.empty() ? nullptr : conns_.back().data(); }
    int Connections() const { return int(conns_.size()); }

private:
    QTcpServer server_;
    int size_;
    std::function<void(QTcpSocket*, const QByteArray&)> onRecord_;
    std::vector<QPointer<QTcpSocket>> conns_;
};

// The station: answers every data request with a record made by reply (nothing when it gives
// an empty array) and every station-information request with info.
class FakeStation {
public:
    std::vector<TMesTcpGetSV> gets;
    int sinfoRequests = 0;
    std::vector<TMesTcpNcommand> commands;
    TMesSatacjaInfo info{};
    std::function<QByteArray(const TMesTcpGetSV&)> reply = [](const TMesTcpGetSV& g) {
        return Reply(g).Encode();
    };

    FakePort data{TMesTcpGetSV::kSize, [this](QTcpSocket* s, const QByteArray& r) {
                      const auto g = TMesTcpGetSV::Decode(r);
                      gets.push_back(*g);
                      const QByteArray out = reply(*g);
                      if (!out.isEmpty())
                          s->write(out);
                  }};
    FakePort command{TMesTcpNcommand::kSize, [this](QTcpSocket*, const QByteArray& r) {
                         commands.push_back(*TMesTcpNcommand::Decode(r));
                     }};
    FakePort sinfo{TMesTcpGetSInfo::kSize, [this](QTcpSocket* s, const QByteArray&) {
                       ++sinfoRequests;
                       s->write(EncodeSatacjaInfo(info));
                   }};

    FakeStation() { info.code = kMesTcpSInfoCode; }

    // A reply to g as the station gives it: its machine and position, the command echoed.
    static TMesTcpBase Reply(const TMesTcpGetSV& g) {
        TMesTcpBase b;
        b.command = g.command;
        b.index = g.index;
        b.sv = g.sv;
        return b;
    }
};
