#pragma once
// The station integrations' tests: the MES globals and runtime model fresh for each test, a
// scripted dialog facade, simulated time inside a shift, and one machine in use.

#include "mes_state.h"
#include "platform/clock.h"
#include "test_dialog.h"
#include "tmestool.h"
#include "tsvdatacrr.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_SVARRAY.h"
#include "uS_TOOL.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace srvtest {

inline QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "test_station_servers";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                : new QCoreApplication(argc, argv);
    return *app;
}

constexpr int kSV = 7;

class ServersTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(home.isValid());
        HBX_SetProgramPlace(home.path(), QStringLiteral("Vintu_OEE_MES_Stacja"));
        dialog = InstallTestDialog();
        clock.Set(plat::EncodeDateTime(2026, 3, 7, 9, 0, 0));
        plat::SetClock(&clock);
        MES_ResetGlobals();
        CreateMesToolAfterHBXInit();
        CreateSVArrayAfterHBXInit();
        for (auto& c : stacja.LocalSV_CFG)
            c = TStacjaSVCFG();
        for (auto& f : stacja.SFlag)
            f = TStacjaFlag();
        cfg_model[1].use = true;
        Machine(kSV, QStringLiteral("Prasa <7> & co"));
    }
    void TearDown() override {
        MES_ResetGlobals();
        plat::SetClock(nullptr);
    }
    // A machine in use with mail on, locally and in its configuration.
    static void Machine(int m, const QString& name) {
        cfg_sv[size_t(m)].use = true;
        cfg_sv[size_t(m)].model = 1;
        cfg_sv[size_t(m)].nazwa = name;
        cfg_sv[size_t(m)].mail_use = true;
        stacja.LocalSV_CFG[size_t(m)].use_mail = true;
    }
    // The machine linked to maintenance object 41, filing reports on failures and andons.
    static void LinkToMaintenance(int m) {
        Tcfg_sv_cmms& c = cfg_sv[size_t(m)].cmms;
        c = Tcfg_sv_cmms{};
        c.mid = 41;
        c.use = true;
        c.za_status = true;
        c.za_andon = true;
    }
    static void Order(int m, int32_t id, const QString& name, TDateTime change) {
        TSVDataCrrWriteLock lock;
        SVDataCrr[size_t(m)].Task.id = id;
        SVDataCrr[size_t(m)].Task.nazwa = name;
        SVDataCrr[size_t(m)].Task.product_name = QStringLiteral("Wspornik");
        SVDataCrr[size_t(m)].Task.change = change;
    }
    QTemporaryDir home; // the program folder
    plat::TSimClock clock;
    TTestDialog* dialog = nullptr;
};

} // namespace srvtest
