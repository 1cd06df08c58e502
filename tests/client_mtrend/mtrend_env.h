#pragma once
// The monthly trend tests: the offscreen application of the operator tests, one embedded main
// database per process, simulated time and fresh machine, model and group tables.

#include "operator_test_app.h"
#include "test_db_fixture.h"

#include "platform/clock.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_FacadeLog.h"
#include "uMPI_Trend_pp.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Texts in failure messages.
inline std::ostream& operator<<(std::ostream& o, const QString& s) {
    return o << s.toStdString();
}

namespace mtrend {

inline const QString& DatabasePath() {
    static const QString path =
        dbtest::MakeDatabase(QStringLiteral("mtrend.fdb"), HBX_SchemaScript(THBX_Schema::Main));
    return path;
}

// Fixture: the database behind HBX.DB, the clock at 2026-03-20 12:00, machines cleared.
class TrendTest : public ::testing::Test {
protected:
    static constexpr int kModel = 4;

    void SetUp() override {
        OperatorApp();
        clock.Set(plat::EncodeDateTime(2026, 3, 20, 12, 0, 0, 0));
        plat::SetClock(&clock);
        ASSERT_FALSE(DatabasePath().isEmpty());
        conn = std::make_unique<dbtest::Conn>(DatabasePath());
        ASSERT_TRUE(conn->db.Connected());
        for (const char* t : {"SV_BDATA", "TASK", "ZQ_USERS"})
            ASSERT_TRUE(conn->Exec(QStringLiteral("delete from %1").arg(QLatin1String(t))));
        before = HBX.DB->BaseDataBase;
        HBX.DB->BaseDataBase = &conn->db;
        for (auto& s : cfg_sv)
            s = TCFGSV{};
        for (auto& m : cfg_model)
            m = TCFGModel{};
        for (auto& g : cfg_grupa)
            g = TcfgGrupa{};
        SVGrupa.nr = 0;
        for (TTD& t : MPI_Trend_pp.td[0])
            t = TTD{};
        MPI_TrendReports().beforeModal = nullptr;
        TMesFacadeLog::Instance().Clear();
    }
    void TearDown() override {
        HBX.DB->BaseDataBase = before;
        conn.reset();
        plat::SetClock(nullptr);
        MPI_TrendReports().beforeModal = nullptr;
    }
    // A machine of the model, in use, ordinary unless tryb says otherwise.
    static void Machine(int nrsv, const char* name, int tryb = 0) {
        cfg_sv[size_t(nrsv)] = TCFGSV{};
        cfg_sv[size_t(nrsv)].use = true;
        cfg_sv[size_t(nrsv)].model = kModel;
        cfg_sv[size_t(nrsv)].FC.tryb = tryb;
        cfg_sv[size_t(nrsv)].nazwa = QString::fromUtf8(name);
    }
    // One bar stored as the station stores it: counted in the hour of its end.
    void Bar(int sv, int y, int mo, int d, int h, int s5, int s6, int cycles, double product,
             double defects, double kwh, int op, int task, int seconds = 3000) {
        const TDateTime end = plat::EncodeDateTime(y, mo, d, h, 59, 58, 0);
        ASSERT_TRUE(conn->Exec(
            "insert into SV_BDATA (SV, MODE, TYR, TMC, TDY, THR, TBEGIN, TEND, S5, S6, CI2, CD0, "
            "CDS0, CD2, ID_UOP, ID_TASK) values (?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {sv, y, mo, d, h, FIB_ToTimestamp(end - seconds / 86400.0), FIB_ToTimestamp(end), s5,
             s6, cycles, product, defects, kwh, op, task}));
    }

    plat::TSimClock clock;
    std::unique_ptr<dbtest::Conn> conn;
    TpFIBDatabase* before = nullptr;
};

} // namespace mtrend
