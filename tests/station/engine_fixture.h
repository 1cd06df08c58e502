#pragma once
// The engine in simulated time: machines of a test configuration, their signals on simulator
// switches, one acquisition pass a simulated millisecond, the cycle tick every 100 ms and the
// status machine's main-thread tick in the middle of every second. What the status machine
// writes and what the engine queues are recorded.

#include "platform/clock.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "uHBX_CORE.h"
#include "uMARKET_tool.h"
#include "uMES_BASE.h"
#include "uRS_Matrix.h"
#include "uS_Counts.h"
#include "uS_Engine.h"
#include "uS_EngineHost.h"
#include "uS_Inputs.h"
#include "uS_SVDATA.h"
#include "uS_TOOL.h"
#include "uServerTrend.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Every call the status machine makes out of the engine, in order.
class TRecordingHost : public IEngineHost {
public:
    struct Ev {
        int nrsv, user, olds, news, cmt;
        bool autom;
    };
    std::vector<std::string> calls;
    std::vector<Ev> events;
    struct Cmt {
        int nrsv, user, cmt;
        int64_t job;
    };
    std::vector<Cmt> comments;
    void CloseProductionRow(int nrsv, TDateTime) override {
        calls.push_back("row " + std::to_string(nrsv));
    }
    void EVStatus(int nrsv, int32_t user, int olds, int news, int32_t cmt, bool autom) override {
        calls.push_back("event " + std::to_string(nrsv));
        events.push_back({nrsv, user, olds, news, cmt, autom});
    }
    void EVComment(int nrsv, int32_t user, int32_t cmt, int64_t job) override {
        calls.push_back("comment " + std::to_string(nrsv));
        comments.push_back({nrsv, user, cmt, job});
    }
    void Crr_Status_update(int nrsv) override { calls.push_back("crr " + std::to_string(nrsv)); }
    void ReportFailure(int32_t, int nrsv, const QString& c) override {
        calls.push_back("failure " + std::to_string(nrsv) + " " + c.toStdString());
    }
};

// The delayed events the engine queued.
class TRecordingKolejka : public IKolejkaWriter {
public:
    struct E {
        int nrsv, code, p1, p2;
        QString cmt;
    };
    std::vector<E> got;
    void EVP(int nrsv, int mode, int p1, int p2) override {
        got.push_back({nrsv, mode, p1, p2, {}});
    }
    void EVPC(int nrsv, int mode, int p1, int p2, const QString& c) override {
        got.push_back({nrsv, mode, p1, p2, c});
    }
    void EVOnOff(int, int, int) override {}
    int count(int code) const {
        int c = 0;
        for (const E& e : got)
            c += e.code == code ? 1 : 0;
        return c;
    }
};

inline void ResetEngineWorld() {
    for (auto& s : cfg_sv)
        s = TCFGSV();
    for (auto& m : cfg_model)
        m = TCFGModel();
    for (auto& a : cfg_as)
        a = TcfgAS();
    SVData = TSVDataArray{};
    SVDataArraysClear();
    for (auto& f : stacja.SFlag)
        f = TStacjaFlag{};
    for (auto& c : SVDataCrr)
        c = TSVDataCrr{};
    for (auto& p : SVCyklParams) {
        p.czas_cyklu = 0;
        p.czas_mp = 0;
        p.kx = 1;
        p.op = 0;
        p.ccyklum = 0;
        p.czas_np = 0;
        p.czas_nu = 0;
    }
    for (auto& m : market_crr)
        m.Clear();
    for (auto& t : TRENDServer.TRD) {
        t.timertb = 0;
        t.timerAs = 0;
        t.timerPT = 0;
        t.timertwe = 0;
    }
    setool.Clear();
    S_Counts.Clear();
    SEngine.Clear();
    KolejkaEV.Clear();
    EngineCommands.Clear();
    stacja.CFG.ststus_delay = 4;
    s_inputs.Clear();
}

class EngineTest : public ::testing::Test {
protected:
    static constexpr int kSignalRow = 1; // concentrator of the signals
    static constexpr int kStatusRow = 2; // concentrator of status, break and andon inputs

    void SetUp() override {
        // The station log and state files go into the test's own folder, never the current
        // one.
        ASSERT_TRUE(home_.isValid());
        HBX_SetProgramPlace(home_.path(), QStringLiteral("Vintu_OEE_MES_Stacja"));
        clock.Set(plat::EncodeDateTime(2026, 3, 7, 8, 5, 30));
        plat::SetClock(&clock);
        ResetEngineWorld();
        masterCFG.max_sv = 4;
        SetEngineHost(&host);
        KolejkaEV.SetWriter(&events);
        s_inputs.SetPorts(&ports);
    }
    void TearDown() override {
        SetEngineHost(nullptr);
        KolejkaEV.SetWriter(nullptr);
        s_inputs.SetPorts(&PortsMenager);
        plat::SetClock(nullptr);
        ResetEngineWorld();
        masterCFG.max_sv = kMaxSV;
        s_inputs.LoadCfg();
    }
    // Machine n of model n with its signal on switch n of the signal row; status, break and
    // andon inputs on the status row.
    TCFGModel& machine(int n, int status = 6) {
        TCFGSV& s = cfg_sv[size_t(n)];
        s.use = true;
        s.model = n;
        s.we.koncentrator = kSignalRow;
        s.we.koncentrator2 = kStatusRow;
        s.we.weG = n;
        TCFGModel& m = cfg_model[size_t(n)];
        m.use = true;
        SVData[size_t(n)].NrStatus = uint8_t(status);
        return m;
    }
    // Takes the configuration into the input image.
    void load() {
        s_inputs.LoadCfg();
        s_inputs.CopyToF();
    }
    void signal(int n, bool on) { s_inputs.SetSimInput(kSignalRow, n, on); }
    void statusInput(int i, bool on) { s_inputs.SetSimInput(kStatusRow, i, on); }
    // ms of simulated time.
    void run(int ms) {
        for (int i = 0; i < ms; ++i) {
            clock.AdvanceMs(1);
            ++ms_;
            SEngine.Pass();
            if (ms_ % 100 == 0)
                SEngine.CycleTick();
            if (ms_ % 1000 == 500) {
                setool.status.Timer1Timer();
                drainEvents();
            }
        }
        // A second crossed in the last pass is counted in the passes that follow: what the
        // test reads now is the second complete.
        SEngine.FinishSecond();
    }
    void seconds(int s) { run(s * 1000); }
    void drainEvents() {
        while (KolejkaEV.Count() > 0)
            KolejkaEV.Timer1Tick();
    }
    // A pulse of the signal: on for onMs, off for offMs.
    void pulse(int n, int onMs, int offMs) {
        signal(n, true);
        run(onMs);
        signal(n, false);
        run(offMs);
    }
    TSVData& sv(int n) { return SVData[size_t(n)]; }

    QTemporaryDir home_;
    plat::TSimClock clock;
    TRecordingHost host;
    TRecordingKolejka events;
    TPortsMenager ports;
    int64_t ms_ = 0;
};
