#pragma once
// The station link of the tab tests connected to one small station of the test's own on
// loopback (ports chosen by the system), and one poll step that waits for its request.

#include "fake_station.h"
#include "uMES_TCP_klient.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

inline FakeStation& TabsStation() {
    static FakeStation station;
    MESTCP_klient.use_clock = false;
    QTcpSocket* s = MESTCP_klient.ClientSocket_get();
    if (!s || s->state() != QAbstractSocket::ConnectedState) {
        MESTCP_klient.StartPorts(QStringLiteral("127.0.0.1"), station.data.Port(),
                                 station.command.Port(), station.sinfo.Port(), 5);
        const bool up = QTest::qWaitFor([] {
            QTcpSocket* c = MESTCP_klient.ClientSocket_get();
            return c && c->state() == QAbstractSocket::ConnectedState;
        });
        EXPECT_TRUE(up) << "the link reaches the test's station";
    }
    return station;
}

// One tick of the polling timer; the machine it asked for (0 when nothing came).
inline int PollOnce(FakeStation& station) {
    const size_t n = station.gets.size();
    MESTCP_klient.GetNext();
    if (!QTest::qWaitFor([&] { return station.gets.size() > n; }, 2000))
        return 0;
    return station.gets.back().sv;
}
