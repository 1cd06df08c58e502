// The station's shift change as its 200 ms timer sees it: the ended shift's summary mail is
// queued and the CSV console hears of the change with the ended shift's number.

#include "platform/inifile.h"
#include "platform/tdatetime.h"
#include "station_fixture.h"
#include "test_common.h"
#include "tmessatacjainfo.h"
#include "tmestool.h"
#include "tstacjacore.h"
#include "uHBXL.h"
#include "uMES_Shift.h"
#include "uPI_csv_data.h"
#include "uPI_csv_model.h"
#include "uPI_engine.h"
#include "uS_MailEngine.h"
#include "uS_TOOL.h"

#include <QtCore/QCoreApplication>
#include <memory>

namespace {

class StationShift : public StationFolder {
protected:
    void SetUp() override {
        TestCoreApp();
        StationFolder::SetUp();
        writeIni("[Config]\r\nmail_mode=1\r\n");
        // The console with a list written at every shift change.
        write("csv_set.ini", "[set]\r\nenable=1\r\n[set_crr_list0]\r\nenable=1\r\n"
                             "trigger=SHIFT\r\nc1=7^Zmiana\r\n");
    }
    void TearDown() override {
        MailEngine.Reset();
        PT_Engine.Reset();
        StationFolder::TearDown();
    }
    // Starts the core past its start delay.
    void Run(TStacjaCore& core) {
        ASSERT_TRUE(core.FormCreate());
        core.FormActivate();
        for (int k = 0; k < 4 && core.State() != TStacjaCore::TState::Running; ++k) {
            clock.AdvanceMs(1000);
            core.Timer_opTick();
        }
        ASSERT_EQ(core.State(), TStacjaCore::TState::Running);
    }
    // Ten seconds into the shift after the current one.
    void ToTheNextShift() {
        const int32_t next = mes_shift.is_shift() % mes_shift.def.ile_zmian + 1;
        int y = 0, mo = 0, d = 0;
        plat::DecodeDate(clock.Now(), y, mo, d);
        const TDateTime start = mes_shift.shift_start_dt(y, mo, d, next, false);
        ASSERT_GT(start, clock.Now());
        clock.Set(start + 10.0 / 86400.0);
    }
};

TEST_F(StationShift, TheShiftChangeQueuesTheSummaryAndTellsTheCsvConsole) {
    TStacjaCore core;
    Run(core);
    if (HasFatalFailure())
        return;
    core.OnTimer200();
    ASSERT_TRUE(PT_Engine.pi_work());
    // One machine whose end-of-shift summary goes to list 1.
    constexpr int kM = 3;
    cfg_sv[kM].use = true;
    cfg_sv[kM].mail[0] = Tcfg_sv_mail{4, 1};
    stacja.LocalSV_CFG[kM].use_mail = true;
    MailEngine.StartWith(1, {QStringList{QStringLiteral("kierownik@plant.test")}, QStringList{},
                             QStringList{}, QStringList{}});
    const int32_t ended = mes_shift.is_shift();
    const int before = Pi_csv_model_set.shift_count;
    ASSERT_TRUE(MailEngine.QueueSnapshot().empty());
    ToTheNextShift();
    if (HasFatalFailure())
        return;
    core.OnTimer200();
    EXPECT_NE(mes_shift.is_shift(), ended);
    const auto q = MailEngine.QueueSnapshot();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].list, 1);
    EXPECT_EQ(q[0].aTitle, QStringLiteral("Podsumowanie zmiany roboczej "));
    EXPECT_EQ(Pi_csv_model_set.shift_count, before + 1);
    ASSERT_TRUE(PT_Engine.DAT);
    EXPECT_EQ(PT_Engine.DAT->nr_shift, ended);
    // Within the same shift nothing more.
    clock.AdvanceMs(200);
    core.OnTimer200();
    EXPECT_EQ(MailEngine.QueueSnapshot().size(), 1u);
    EXPECT_EQ(Pi_csv_model_set.shift_count, before + 1);
    core.CloseActions(false);
    cfg_sv[kM].mail[0] = Tcfg_sv_mail{};
}

// Two shift changes roll the ended shifts into the station information's ranges, dated, and
// their counters into the previous-shift ranges; data_pds.dat carries the ranges across a
// restart.
TEST_F(StationShift, TheShiftRollDatesThePreviousShiftsAndTheyOutlastARestart) {
    auto station = std::make_unique<TStacjaCore>();
    TStacjaCore& core = *station;
    Run(core);
    if (HasFatalFailure())
        return;
    // A first start without a shift state closes a shift at once, in the middle of the shift
    // that runs: the closed one is dated as the calendar's shift before it, not up to now.
    MesStacjaInfo = TMesSatacjaInfo{}; // a new plant: no shift dated yet
    core.OnTimer200();
    {
        const TZRPM& z0 = MesStacjaInfo.ZRRange[0];
        EXPECT_DOUBLE_EQ(z0.to_dt, mes_shift.ShiftStartTime());
        EXPECT_DOUBLE_EQ(z0.from_dt, mes_shift.ShiftStartTime() - mes_shift.def.ile_godzin / 24.0);
        EXPECT_LT(z0.to_dt, clock.Now());
    }
    // The ranges start empty here.
    MesStacjaInfo = TMesSatacjaInfo{};
    constexpr int kM = 3;
    cfg_sv[kM].use = true;
    SVData[kM].ct[1].dt_d[0] = 112;
    const int32_t first = mes_shift.is_shift();
    const TDateTime firstStart = mes_shift.ShiftStartTime();
    ToTheNextShift();
    if (HasFatalFailure())
        return;
    core.OnTimer200();
    // With no range before, the ended shift ends where the calendar ends it, not ten seconds in.
    const TDateTime t1 = mes_shift.ShiftStartTime();
    EXPECT_LT(t1, clock.Now());
    const TZRPM* z = MesStacjaInfo.ZRRange;
    EXPECT_EQ(z[0].shift, first);
    EXPECT_DOUBLE_EQ(z[0].from_dt, firstStart); // no range before: the calendar's start
    EXPECT_DOUBLE_EQ(z[0].to_dt, t1);
    EXPECT_EQ(z[1].shift, 0);
    EXPECT_DOUBLE_EQ(SVData[kM].ct[3].dt_d[0], 112);
    EXPECT_DOUBLE_EQ(SVData[kM].ct[1].dt_d[0], 0);

    SVData[kM].ct[1].dt_d[0] = 40;
    const int32_t second = mes_shift.is_shift();
    ToTheNextShift();
    if (HasFatalFailure())
        return;
    const TDateTime t2 = clock.Now();
    core.OnTimer200();
    EXPECT_EQ(z[0].shift, second);
    EXPECT_DOUBLE_EQ(z[0].from_dt, t1); // where the shift before it ended
    EXPECT_DOUBLE_EQ(z[0].to_dt, t2);
    EXPECT_EQ(z[1].shift, first);
    EXPECT_DOUBLE_EQ(z[1].to_dt, t1);
    EXPECT_DOUBLE_EQ(SVData[kM].ct[3].dt_d[0], 40);
    EXPECT_DOUBLE_EQ(SVData[kM].ct[4].dt_d[0], 112);
    // What a client's "Zestawienie" heads the column of shift -1 with.
    EXPECT_EQ(TMesRange().ShiftRangeAsString(0), QStringLiteral("[ %1 ]   ").arg(second) +
                                                     myTime.AsStr(t1, 2) + QStringLiteral("  -  ") +
                                                     myTime.AsStr(t2, 2));

    const TIniFile pds(path(QLatin1String(Tstacjatool::kShiftRangesFile)));
    EXPECT_EQ(pds.ReadInteger(QStringLiteral("zr0"), QStringLiteral("znr"), -1), second);
    EXPECT_EQ(pds.ReadString(QStringLiteral("zr0"), QStringLiteral("zre"), QString()),
              myTime.date_time_code(t2));
    EXPECT_EQ(pds.ReadString(QStringLiteral("zr1"), QStringLiteral("zrb"), QString()),
              myTime.date_time_code(firstStart));
    EXPECT_EQ(pds.ReadString(QStringLiteral("zr2"), QStringLiteral("zrb"), QString()), QString());

    // A restart within the same shift: the ranges come back from the file, to the minute.
    core.CloseActions(false);
    station.reset();
    const TMesSatacjaInfo before = MesStacjaInfo;
    MesStacjaInfo = TMesSatacjaInfo{};
    SVData = TSVDataArray{};
    TStacjaCore again;
    Run(again);
    if (HasFatalFailure())
        return;
    again.OnTimer200();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TZRPM& a = MesStacjaInfo.ZRRange[i];
        const TZRPM& b = before.ZRRange[i];
        EXPECT_EQ(a.shift, b.shift);
        EXPECT_EQ(myTime.date_time_code(a.from_dt), myTime.date_time_code(b.from_dt));
        EXPECT_EQ(myTime.date_time_code(a.to_dt), myTime.date_time_code(b.to_dt));
    }
    EXPECT_NE(MesStacjaInfo.ZRRange[0].to_dt, 0.0);
    EXPECT_DOUBLE_EQ(SVData[kM].ct[4].dt_d[0], 112);
    again.CloseActions(false);
}

// The station stopped over a month's end and a shift change seen in one tick: the shift rolls
// (the ended shift's counts into the previous shift), then the month starts from zero.
TEST_F(StationShift, AShiftAndAMonthChangeInOneTickRollTheShiftAndClearTheMonth) {
    TStacjaCore core;
    Run(core);
    if (HasFatalFailure())
        return;
    core.OnTimer200();
    constexpr int kM = 3;
    cfg_sv[kM].use = true;
    SVData[kM].ct[0].dt_d[0] = 500; // March
    SVData[kM].ct[1].dt_d[0] = 112; // the shift running when the station stopped
    const int32_t ended = mes_shift.is_shift();
    clock.Set(plat::EncodeDateTime(2026, 4, 1, 14, 0, 10));
    core.OnTimer200();
    EXPECT_FALSE(mes_shift.flag_shift_change);
    EXPECT_FALSE(mes_shift.flag_mc_change);
    EXPECT_EQ(mes_shift.is_shift(), 2);
    EXPECT_EQ(MesStacjaInfo.ZRRange[0].shift, 1); // the shift before 14:00
    EXPECT_DOUBLE_EQ(SVData[kM].ct[3].dt_d[0], 112);
    EXPECT_DOUBLE_EQ(SVData[kM].ct[1].dt_d[0], 0);
    EXPECT_DOUBLE_EQ(SVData[kM].ct[0].dt_d[0], 0);
    EXPECT_EQ(ended, 1);
    core.CloseActions(false);
}

} // namespace
