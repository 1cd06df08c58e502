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

// One tick of the polling timer; the machine its live request asked for (0 when none came).
// Requests for a machine's current-state row (command 2), which a reply may bring after it,
// are not ticks.
inline int PollOnce(FakeStation& station) {
    const size_t n = station.gets.size();
    MESTCP_klient.GetNext();
    int sv = 0;
    const bool got = QTest::qWaitFor(
        [&] {
            for (size_t i = n; i < station.gets.size(); ++i)
                if (station.gets[i].command == 1) {
                    sv = station.gets[i].sv;
                    return true;
                }
            return false;
        },
        2000);
    return got ? sv : 0;
}
