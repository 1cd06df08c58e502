#pragma once
// The plant of the end-to-end tests: the demo configuration on free ports in a temporary folder,
// its databases made by vintu_mkdb, and the real station program started headless on it (no
// concentrators). The client side runs in the test's process against it.

#include "demo_accounts.h"
#include "test_common.h"

#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_SVARRAY.h"
#include "uMES_TCP_klient.h"

#include "hbx_program_face.h"
#include "hbx_program_icon.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace road {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "test_client_road";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        HBX_UseProgramFace(); // the face the programs draw in
        HBX_UseProgramIcon(THBX_Program::Client);
        return made;
    }();
    return *app;
}

// Runs the event loop until done() or the deadline; true when done.
inline bool WaitFor(const std::function<bool()>& done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

// A free port for the station's HTTP server, chosen by the system: from the ephemeral range,
// which the base ports of the test programs (FreeBasePort) stay below, so the HTTP port of one
// test program is never the data port of another started at the same moment.
inline int FreeHttpPort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? int(probe.serverPort()) : 0;
}

class RoadPlant : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(plant_.isValid());
        ASSERT_TRUE(runtime_.isValid());
        dir_ = QDir(plant_.path()).absolutePath();
        base_ = FreeBasePort();
        ASSERT_NE(base_, 0);
        const int http = FreeHttpPort();
        ASSERT_NE(http, 0);
        QByteArray ini =
            "[Config]\r\nsysno=1\r\nstart_delay=1\r\nstatus_delay=4\r\nmail_mode=1\r\n";
        ini += "[http]\r\nport=" + QByteArray::number(http) + "\r\nrpin=0\r\nthlevel=0\r\n";
        for (int k = 1; k <= 4; ++k)
            ini += "[k" + QByteArray::number(k) + "]\r\nport_mode=0\r\nport_nr=0\r\ntimeout=10\r\n";
        ini += "[sql]\r\nbaza=" + (dir_ + "/db/").toUtf8() + "\r\n";
        ini += "[station]\r\nadress=127.0.0.1\r\n";
        WriteFile(dir_ + "/serwer.ini", ini);
        QFile demo(QStringLiteral(VINTU_DEMO_CONFIG));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        QByteArray cfg = demo.readAll();
        ASSERT_TRUE(cfg.contains("tcp=7500"));
        cfg.replace("tcp=7500", "tcp=" + QByteArray::number(base_));
        EditConfig(cfg);
        WriteFile(dir_ + "/plant.ini", cfg);
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(QDir().mkpath(dir_ + "/db"));
        QProcess mkdb;
        mkdb.start(QStringLiteral(VINTU_MKDB), {QStringLiteral("--folder"), dir_ + "/db",
                                                QStringLiteral("--config"), dir_ + "/plant.ini"});
        ASSERT_TRUE(mkdb.waitForFinished(120000));
        ASSERT_EQ(mkdb.exitCode(), 0) << mkdb.readAllStandardError().constData();
    }

    void TearDown() override {
        if (station_.state() != QProcess::NotRunning) {
            station_.terminate();
            if (!station_.waitForFinished(30000)) {
                station_.kill();
                station_.waitForFinished(5000);
            }
        }
    }

    void StartStation() {
        station_.setProcessChannelMode(QProcess::MergedChannels);
        // A runtime folder of its own: the one-station-per-system-number lock lives there, and
        // other tests run stations of the same number at the same time.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VINTU_RUNTIME_DIR"), runtime_.path());
        station_.setProcessEnvironment(env);
        station_.start(QStringLiteral(VINTU_STATION),
                       {QStringLiteral("--headless"), QStringLiteral("--home"), dir_});
        ASSERT_TRUE(station_.waitForStarted(10000));
        // Up once its command port answers.
        const bool up = WaitFor(
            [this] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, quint16(base_ + 1));
                return s.waitForConnected(200);
            },
            90000);
        ASSERT_TRUE(up) << station_.readAll().constData();
    }

    // Starts the station, points the program's link at it with the client's two timers running
    // and waits for the first data of machine.
    void StartStationAndPoll(QTimer* tcp, QTimer* status, int machine) {
        StartStation();
        ASSERT_FALSE(HasFatalFailure());
        MESTCP_klient.Start(QStringLiteral("127.0.0.1"), masterCFG.port_bazowy, 200, 5);
        tcp->start();
        status->start();
        ASSERT_TRUE(WaitFor([machine] { return SVA[machine].sv_data_ready; }, 60000))
            << station_.readAll().constData();
    }

    // The demo plant's accounts, added as scripts/demo adds them: each password by its account.
    QMap<QString, QString> AddDemoAccounts() {
        const QString file = dir_ + QLatin1Char('/') + demoaccounts::kFile;
        QProcess mkdb;
        mkdb.start(QStringLiteral(VINTU_MKDB), {QStringLiteral("--folder"), dir_ + "/db",
                                                QStringLiteral("--demo-accounts"), file});
        EXPECT_TRUE(mkdb.waitForFinished(120000));
        EXPECT_EQ(mkdb.exitCode(), 0) << mkdb.readAllStandardError().constData();
        return demoaccounts::Read(file);
    }

    // The plant's configuration before it is stored (the demo plant with its free ports).
    virtual void EditConfig(QByteArray& cfg) { Q_UNUSED(cfg); }

    // Rows of one select on the main database, every column as text; :sv is machine sv.
    std::vector<QStringList> Rows(const QString& sql, int sv) {
        std::vector<QStringList> out;
        TpFIBDataSet ds;
        ds.Database = HBX.DB->BaseDataBase;
        TpFIBTransaction tr;
        tr.SetDefaultDatabase(HBX.DB->BaseDataBase);
        ds.SetTransaction(&tr);
        ds.SelectSQL << sql;
        ds.SQL = ds.SelectSQL;
        if (ds.HasParam(QStringLiteral("sv")))
            ds.ParamByName(QStringLiteral("sv")).SetInteger(sv);
        if (!ds.Open()) {
            ADD_FAILURE() << ds.LastError().text.toStdString();
            return out;
        }
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList row;
            for (int i = 0; i < ds.FieldCount(); ++i)
                row << ds.Fields(i).AsString();
            out.push_back(row);
        }
        return out;
    }

    QTemporaryDir plant_;
    QTemporaryDir runtime_;
    QString dir_;
    int base_ = 0;
    QProcess station_;
};

} // namespace road
