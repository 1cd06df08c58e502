// The station's shift change as its 200 ms timer sees it: the ended shift's summary mail is
// queued and the CSV console hears of the change with the ended shift's number.

#include "platform/tdatetime.h"
#include "station_fixture.h"
#include "test_common.h"
#include "tstacjacore.h"
#include "uMES_Shift.h"
#include "uPI_csv_data.h"
#include "uPI_csv_model.h"
#include "uPI_engine.h"
#include "uS_MailEngine.h"
#include "uS_TOOL.h"

#include <QtCore/QCoreApplication>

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

} // namespace
