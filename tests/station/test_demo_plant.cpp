// The demo plant left alone: its configuration, the machine simulator on every machine of the
// simulated concentrators and the engine, in simulated time. Within a minute machines change
// status by themselves (status inputs with reasons, the station's own start), count product
// and energy; the same seed tells the same story. The machines that mail their failures fail
// now and then, so the demo's log shows those mails.

#include "engine_fixture.h"
#include "tmachinerysim.h"
#include "uMES_DB_CFG.h"
#include "uS_DB.h"
#include "uS_MailEngine.h"

#include <QtCore/QFile>
#include <algorithm>
#include <string>
#include <vector>

namespace {

struct TStory {
    std::vector<std::string> changes; // "machine old>new at second"
    int machinesAtWork = 0;
    int machinesStopped = 0; // once at work, then in a stop
    double product = 0;
    double energy = 0;

    bool operator==(const TStory&) const = default;
};

class DemoPlant : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QFile f(QStringLiteral(VINTU_DEMO_CONFIG));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        text = f.readAll();
    }
    void TearDown() override {
        // Nothing of the plant stays for the next test.
        MES_CFG_Set.LoadConfigFromText(QByteArray());
        EngineTest::TearDown();
    }

    TStory Run(uint32_t seed, int secondsToRun) {
        ResetEngineWorld();
        host.events.clear();
        ms_ = 0;
        clock.Set(plat::EncodeDateTime(2026, 3, 7, 8, 5, 30));
        EXPECT_TRUE(MES_CFG_Set.LoadConfigFromText(text))
            << MES_CFG_Set.LoadIssues().join(QLatin1Char('\n')).toStdString();
        // As the station's start does: machines without a status source work.
        for (int n = 1; n <= kMaxSV; ++n) {
            const TCFGModel& m = ModelOfSV(n);
            if (m.status.tryb == 0 || (m.tryb == 1 && m.status.trybT1 == 0))
                SVData[size_t(n)].NrStatus = 6;
            if (cfg_sv[size_t(n)].use)
                TSVPAramsCalc::Calc(n);
        }
        load();
        TStationSimPlant plant(s_inputs, ports);
        TMachinerySim sim(seed);
        std::vector<float> cycle(size_t(kMaxSlots) + 1, 0.0F);
        for (int n = 1; n <= kMaxSlots; ++n)
            cycle[size_t(n)] = SVCyklParams[size_t(n)].czas_cyklu.load();
        sim.AddAutoSlots(plant, {false, true, true, true}, cycle);
        EXPECT_EQ(sim.autoSlots.size(), 42u);

        TStory s;
        std::array<bool, kMaxSlots + 1> worked{};
        for (int t = 0; t < secondsToRun * 2; ++t) {
            run(TMachinerySim::kTickMs);
            sim.Tick(plant);
        }
        for (const TRecordingHost::Ev& e : host.events) {
            s.changes.push_back(std::to_string(e.nrsv) + " " + std::to_string(e.olds) + ">" +
                                std::to_string(e.news));
        }
        for (int n = 1; n <= 42; ++n) {
            const TSVData& r = sv(n);
            worked[size_t(n)] = r.ct[1].status_times[6] > 0;
            s.machinesAtWork += worked[size_t(n)] ? 1 : 0;
            s.machinesStopped += worked[size_t(n)] && r.NrStatus != 6 ? 1 : 0;
            s.product += r.ct[1].dt_d[0];
            s.energy += r.ct[1].dt_d[2];
        }
        return s;
    }

    QByteArray text;
};

TEST_F(DemoPlant, MachinesWorkStopAndCountByThemselvesWithinAMinute) {
    const TStory a = Run(1, 60);
    EXPECT_GE(a.changes.size(), 20u) << "status events";
    EXPECT_GE(a.machinesAtWork, 30);
    EXPECT_GE(a.machinesStopped, 1) << "a stop with its reason now and then";
    EXPECT_GT(a.product, 0);
    EXPECT_GT(a.energy, 0);
    // Every change is the station's own: inputs, autostart.
    for (const TRecordingHost::Ev& e : host.events)
        EXPECT_EQ(e.user, TS_Engine_Tool_status::kStationUser);
}

TEST_F(DemoPlant, TheSameSeedTellsTheSameStory) {
    const TStory a = Run(7, 90);
    const TStory b = Run(7, 90);
    const TStory c = Run(8, 90);
    EXPECT_EQ(a.changes, b.changes);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.changes, c.changes);
}

// Every machine with a mail rule for failures (maintenance notifications or all of them)
// fails within ten minutes of the demo's own seed, and its mail rule takes the failure's event.
TEST_F(DemoPlant, TheMachinesThatMailFailuresFailWithinTenMinutes) {
    Run(1, 10 * 60);
    std::vector<int> mailing;
    for (int n = 1; n <= kMaxSV; ++n) {
        const TCFGSV& v = cfg_sv[size_t(n)];
        if (v.use && v.mail_use &&
            std::any_of(std::begin(v.mail), std::end(v.mail),
                        [](const Tcfg_sv_mail& r) { return r.mode == 1 || r.mode == 3; }))
            mailing.push_back(n);
    }
    ASSERT_EQ(mailing, (std::vector<int>{2, 3})) << "the presses that mail";
    for (int n : mailing) {
        SCOPED_TRACE("machine " + std::to_string(n));
        const Tcfg_m_Status& st = ModelOfSV(n).status;
        ASSERT_TRUE(st.useSR);
        int failures = 0;
        int mailed = 0;
        for (const TRecordingHost::Ev& e : host.events) {
            if (e.nrsv != n || e.news < 0 || e.news >= int(st.sr_base.size()) ||
                st.sr_base[size_t(e.news)] != 5)
                continue;
            ++failures;
            const int group = Ts_db::EventGroup(1, n, e.olds, e.news, 0, 0);
            const TCFGSV& v = cfg_sv[size_t(n)];
            mailed += std::any_of(std::begin(v.mail), std::end(v.mail),
                                  [group](const Tcfg_sv_mail& r) {
                                      return TS_MailEngine::RuleTakes(r.mode, 1, group);
                                  })
                          ? 1
                          : 0;
        }
        EXPECT_GE(failures, 1);
        EXPECT_EQ(mailed, failures);
        const std::string reported = "failure " + std::to_string(n) + " ";
        EXPECT_TRUE(std::find(host.calls.begin(), host.calls.end(), reported) != host.calls.end())
            << "the station reports the failure";
    }
}

} // namespace
