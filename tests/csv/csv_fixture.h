#pragma once
// A plant of three machines in group 1 (machines 3, 5 and 9), a console folder in a temporary
// directory with its csv_set.ini, and simulated time. Each test writes the settings it needs.

#include "platform/clock.h"
#include "test_common.h"
#include "tsvdatacrr.h"
#include "uMES_BASE.h"
#include "uMES_SVARRAY.h"
#include "uPI_csv_model.h"
#include "uPI_engine.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

class CsvFolder : public ::testing::Test {
protected:
    static constexpr int kMachines[] = {3, 5, 9};

    void SetUp() override {
        TestCoreApp();
        ASSERT_TRUE(home.isValid());
        clock.Set(plat::EncodeDateTime(2026, 3, 7, 8, 5, 30));
        plat::SetClock(&clock);
        SVA.Create();
        SVA.Reset();
        SVData = TSVDataArray{};
        for (auto& g : cfg_grupa)
            g = TcfgGrupa();
        for (auto& s : cfg_sv)
            s = TCFGSV();
        for (auto& m : cfg_model)
            m = TCFGModel();
        for (auto& c : SVDataCrr)
            c = TSVDataCrr();
        cfg_grupa[1].use = true;
        cfg_grupa[1].nazwa = QStringLiteral("Tłocznia");
        // A gap in the list: empty entries are skipped.
        cfg_grupa[1].lsv[1].id = 3;
        cfg_grupa[1].lsv[3].id = 5;
        cfg_grupa[1].lsv[4].id = 9;
        cfg_sv[3].nazwa = QStringLiteral("Prasa; 1");
        cfg_sv[5].nazwa = QStringLiteral("Prasa \"2\"");
        cfg_sv[9].nazwa = QStringLiteral("Prasa 3");
        SVA[3].OEE[1].OEE.AsSingle = 85.5f;
        SVA[5].OEE[1].OEE.AsSingle = 3.0f;
        SVA[9].OEE[1].OEE.AsSingle = 12.345f;
        SVA[3].CT[1].STData.times[0] = 90061;
        SVA[5].CT[1].STData.times[0] = 0;
        SVA[9].CT[1].STData.times[0] = 5430; // 90.5 min: rounds to the even 90
        SVDataCrr[3].Task.id = 11;
        SVDataCrr[3].Task.nazwa = QStringLiteral("ZL-11");
        PT_Engine.Reset();
    }
    void TearDown() override {
        PT_Engine.Reset();
        plat::SetClock(nullptr);
    }
    QString dataDir() const { return home.path() + QStringLiteral("/CSV_DATA/"); }
    QString cmdDir() const { return home.path() + QStringLiteral("/CSV_CMD/"); }
    // Writes csv_set.ini and starts the console on it.
    void start(const QByteArray& ini) {
        QDir(home.path()).mkpath(QStringLiteral("CSV_DATA"));
        QDir(home.path()).mkpath(QStringLiteral("CSV_CMD"));
        WriteFile(home.filePath(QStringLiteral("csv_set.ini")), ini);
        PT_Engine.init_after_connect(home.filePath(QStringLiteral("csv_set.ini")),
                                     home.path() + u'/');
    }
    QByteArray data(const char* name) const { return ReadFile(dataDir() + QLatin1String(name)); }

    QTemporaryDir home;
    plat::TSimClock clock;
};
