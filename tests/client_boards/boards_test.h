#pragma once
// The board tests' fixture: the report fixture behind the framework's connection, the default
// shift calendar, and a group of its own (slot 5: machines 1, 2 and 3 in member slots 1..3).
// The database also gets, once per process, what the month end needs: machine 1's bars of
// 1 December 00:00..05:59 (failures of 3601 s) and events of the shift over midnight.

#include "reports_test.h"

#include "tdtselector.h"
#include "uMGUI.h"
#include "uMRP_B_Form.h"

#include "uHBXL_FIB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Shift.h"
#include "uMRP_HD.h"
#include "uMRP_tool.h"

#include <QtCore/QDateTime>

namespace boards {

constexpr int kGroup = 5;
constexpr int kEmptyGroup = 6;

inline TDateTime At(int y, int m, int d, int h = 0, int mi = 0) {
    return plat::EncodeDateTime(y, m, d, h, mi, 0, 0);
}

inline QVariant Ts(TDateTime dt) {
    return QVariant(FIB_ToTimestamp(dt));
}

// November as the range of a board's selector.
inline void November(TMRP_B_Form& f) {
    f.multiDT->dtSelect1->DTStart = rfix::Day(1);
    f.multiDT->dtSelect1->DTStop = rfix::Day(rfix::kDays, 23, 59, 59);
    f.multiDT->dt_active = true;
}

// What the report engine itself computes for one machine and shift: the board's figures of
// that shift as its own statement gives them.
struct TShiftRef {
    TMRP_HD hd{true};
    TShiftRef(int m, int y, int mo, int d, int s) {
        hd.RQ.nrsv = m;
        hd.OEE_Podstawa();
        hd.RQ.time_start = mes_shift.shift_start_dt(y, mo, d, s, true);
        hd.RQ.time_stop = mes_shift.shift_stop_dt(y, mo, d, s, false);
        hd.RQ.shift_correct = uint8_t(s);
        hd.RQ.use_cv = TMRP_tool::use_cv(m);
        hd.RQ.use_cv_w = TMRP_tool::use_cv_w(m);
        hd.GetAllData(true);
    }
};

class BoardsTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        mes_shift.SetDef(0);
        static const bool added = [this] {
            bool ok = true;
            for (int h = 0; h < 6; ++h)
                ok = conn_->Exec(
                         QStringLiteral("insert into sv_bdata (id, sv, tbegin, tend, tyr, "
                                        "tmc, tdy, thr, tshift, s5, ci2, cd0) values (?, 1, "
                                        "?, ?, 2026, 12, 1, ?, 3, 3601, 7, 40)"),
                         {900000 + h, Ts(At(2026, 12, 1, h)), Ts(At(2026, 12, 1, h, 59)), h}) &&
                     ok;
            return ok;
        }();
        ASSERT_TRUE(added);
        TcfgGrupa& g = cfg_grupa[kGroup];
        g.use = true;
        g.nazwa = QStringLiteral("Tłocznia");
        for (int i = 1; i <= 3; ++i) {
            g.lsv[size_t(i)].id = i;
            g.lsv[size_t(i)].nazwa = cfg_sv[size_t(i)].nazwa;
        }
        cfg_grupa[kEmptyGroup] = TcfgGrupa{};
        cfg_grupa[kEmptyGroup].use = true;
    }
    void TearDown() override {
        cfg_grupa[kGroup] = TcfgGrupa{};
        cfg_grupa[kEmptyGroup] = TcfgGrupa{};
        ReportsTest::TearDown();
    }
};

} // namespace boards
