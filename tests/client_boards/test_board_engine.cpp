// The week-board engine on the report fixture with a fixed clock: the week set-up across a
// month and a year end, the hour classes in their rule order, shift, day and group figures
// against the report engine's own, the stop before a member, an empty group, the month end's
// hours, and the operators, events and orders lists.

#include "boards_test.h"
#include "user_input.h"

#include "tmescanvas.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMGUI.h"
#include "uMRP_BHD.h"
#include "uMRP_tool.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <array>
#include <memory>

using namespace boards;

namespace {

// Each test gets a fresh engine bound to eight bare buttons: slot 0 of xia shows the week number,
// slots 1 to 7 the days from Monday. The fixture owns the buttons and the engine holds plain
// pointers to them. The two callbacks record what the engine reports, so tests can check how often
// a run completed and which steps it passed.
class Engine : public BoardsTest {
protected:
    void SetUp() override {
        BoardsTest::SetUp();
        e_ = std::make_unique<TMRP_Board_HD>();
        for (int i = 0; i < 8; ++i) {
            buttons_[size_t(i)] = std::make_unique<QPushButton>();
            e_->xia[size_t(i)] = buttons_[size_t(i)].get();
        }
        // The slots are filled before the binding. The fixture sets no Tag itself, yet the click
        // test reads one from each clicked button, so the tag has to come from the engine.
        e_->BindButton();
        e_->DatReady = [this] { ++ready_; };
        // The stop is requested from inside the step callback, so it lands in the middle of a
        // running GetData. The count must equal stopAt_ exactly, and 0 means that no stop is asked
        // for.
        e_->DatStep = [this] {
            steps_ << e_->step_text;
            if (stopAt_ && steps_.size() == stopAt_)
                e_->data_break = true;
        };
    }
    // The week of 23..29 November seen on its Monday evening: day 1 is gathered.
    void Week48(int group = kGroup) {
        // The clock goes first because SetWeekByDate compares the week with it: at 23:00 on Monday
        // only position 1 of the week is open, so max_day is 1, although the date passed in is the
        // Wednesday.
        clock_.Set(At(2026, 11, 23, 23));
        e_->set_group(group);
        e_->SetWeekByDate(At(2026, 11, 25, 12));
    }
    std::unique_ptr<TMRP_Board_HD> e_;
    std::array<std::unique_ptr<QPushButton>, 8> buttons_;
    int ready_ = 0;
    int stopAt_ = 0;
    QStringList steps_;
};

using TRef = TShiftRef;

} // namespace

// Each case pairs a clock time with a date in the wanted week. With the clock at 31 December and
// the week starting on the 28th, the days 28, 29, 30 and 31 are open, so max_day is 4. The cursor
// fields mc and firstday end one day past the Sunday: 3 January gives month 1, day 4, and 29
// November gives month 11, day 30.
TEST_F(Engine, TheWeekIsSetUpAcrossMonthAndYearEnds) {
    struct Case {
        const char* name;
        TDateTime today;
        TDateTime dt;
        QString text;
        std::array<int, 8> days, months;
        int max_day;
        int week;
        int cursor_mc, cursor_day;
    } cases[] = {
        {"the week of today, over the month end",
         rfix::Today(),
         At(2026, 12, 5),
         QStringLiteral("Tydzień: 49  Rok: 2026  Miesiąc: 11  Pierwszy dzień: 30"),
         {0, 30, 1, 2, 3, 4, 5, 6},
         {0, 11, 12, 12, 12, 12, 12, 12},
         6,
         49,
         12,
         7},
        {"a week over the year end, the Monday's year",
         At(2026, 12, 31, 12),
         At(2027, 1, 2),
         QStringLiteral("Tydzień: 53  Rok: 2026  Miesiąc: 12  Pierwszy dzień: 28"),
         {0, 28, 29, 30, 31, 1, 2, 3},
         {0, 12, 12, 12, 12, 1, 1, 1},
         4,
         53,
         1,
         4},
        {"a past week",
         rfix::Today(),
         At(2026, 11, 23, 3),
         QStringLiteral("Tydzień: 48  Rok: 2026  Miesiąc: 11  Pierwszy dzień: 23"),
         {0, 23, 24, 25, 26, 27, 28, 29},
         {0, 11, 11, 11, 11, 11, 11, 11},
         7,
         48,
         11,
         30},
    };
    // One engine serves all the cases, so a set-up must also undo the one before it: the second
    // case disables days 5 to 7 and the third needs them enabled again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock_.Set(c.today);
        e_->set_group(kGroup);
        EXPECT_EQ(e_->SetWeekByDate(c.dt), c.text);
        EXPECT_EQ(e_->max_day, c.max_day);
        EXPECT_EQ(e_->mc, c.cursor_mc);
        EXPECT_EQ(e_->firstday, c.cursor_day);
        EXPECT_EQ(buttons_[0]->text(), QString::number(c.week));
        // Positions run from 1 to 7 as in the engine's arrays; the 0 that leads each expected list
        // only fills the unused slot.
        for (int p = 1; p <= 7; ++p) {
            EXPECT_EQ(e_->kolejnedni[size_t(p)], c.days[size_t(p)]) << p;
            EXPECT_EQ(e_->kolejnemc[size_t(p)], c.months[size_t(p)]) << p;
            EXPECT_EQ(e_->dni_use[size_t(p)], p <= c.max_day) << p;
            EXPECT_EQ(buttons_[size_t(p)]->isEnabled(), p <= c.max_day) << p;
            // Day and month are padded to two digits, so 1 December reads 01-12. The label in
            // brackets comes from the language texts 57 to 63, one for each position.
            EXPECT_EQ(buttons_[size_t(p)]->text(),
                      QStringLiteral("%1-%2  [%3]")
                          .arg(c.days[size_t(p)], 2, 10, QLatin1Char('0'))
                          .arg(c.months[size_t(p)], 2, 10, QLatin1Char('0'))
                          .arg(slang(56 + p)));
        }
        // A new week selects day 1 whatever day was passed in: the first case asks for 5 December,
        // which is position 6, and still starts on the Monday.
        EXPECT_EQ(ButtonScheme(buttons_[1].get()), QStringLiteral("csNeoSky"));
        EXPECT_EQ(e_->nr_btn, 1);
    }
    // The first shift starts two minutes early; the week ends with the third shift of day 7.
    EXPECT_DOUBLE_EQ(e_->week_first_time, At(2026, 11, 23, 6) - TMes_shift::kCorrection);
    // The checks after the loop read the state left by the last case, the week of 23 November, so
    // a case appended to the table would change what they must expect.
    EXPECT_DOUBLE_EQ(e_->week_last_time, At(2026, 11, 30, 6));
    EXPECT_EQ(e_->gkey, QStringLiteral("1,2,3"));
    EXPECT_TRUE(e_->week_range_html.startsWith(QStringLiteral("Start:<ind=\"40\">")));
}

TEST_F(Engine, ADayButtonBecomesTheBoardDayTheWeekButtonKeepsIt) {
    e_->set_group(kGroup);
    e_->SetWeekByDate(At(2026, 11, 25)); // seen from "today": every day enabled
    QStringList clicked;
    e_->onBtn = [&](QPushButton* b) { clicked << b->property("Tag").toString(); };
    buttons_[3]->show();
    buttons_[0]->show();
    userinput::ClickButton(buttons_[3].get());
    EXPECT_EQ(e_->nr_btn, 3);
    userinput::ClickButton(buttons_[0].get());
    EXPECT_EQ(e_->nr_btn, 3);
    // The callback fires for the week button too, even though that click leaves nr_btn at 3. Code
    // hooked to onBtn must therefore read the tag and not assume that a day was chosen.
    EXPECT_EQ(clicked, (QStringList{"3", "0"}));
    EXPECT_EQ(ButtonScheme(buttons_[3].get()), QStringLiteral("csNeoSky"));
    EXPECT_EQ(ButtonScheme(buttons_[1].get()), QStringLiteral("csNeoSilver"));
}

// The rows fix both the order of the rules and their edges. In s, index 0 is the planned stop, 1
// maintenance, 2 changeover, 3 setting, 4 unplanned stop, 5 failure and 6 work, in seconds;
// entries not listed are zero. A stop counts from 601 s, not at 600 s, and then outranks longer
// work: 601 s of maintenance beats 3000 s of work. With rc 0 the hour is yellow even when s[6]
// holds 3600.
TEST(HourClass, TheFirstRuleThatHoldsGivesColourAndLevel) {
    struct Case {
        const char* name;
        int rc;
        std::array<int32_t, 11> s;
        TColor color;
        int level;
    } cases[] = {
        {"no bars", 0, {0, 0, 0, 0, 0, 0, 3600}, MesRGB(255, 255, 0), 8},
        {"a long failure", 1, {0, 0, 0, 0, 0, 3601}, MesRGB(255, 0, 0), 15},
        {"a failure before an unplanned stop",
         1,
         {0, 0, 0, 0, 900, 601},
         MesRGB(255, 100, 100),
         15},
        {"an unplanned stop before a changeover", 1, {0, 0, 700, 0, 601}, MesRGB(0, 128, 128), 15},
        {"a changeover before setting", 1, {0, 0, 601, 900}, MesRGB(0, 0, 255), 15},
        {"setting", 1, {0, 0, 0, 601}, MesRGB(255, 0, 255), 15},
        {"a planned stop before maintenance", 1, {601, 900}, MesRGB(192, 192, 192), 8},
        {"maintenance", 1, {0, 601, 0, 0, 0, 0, 3000}, MesRGB(128, 0, 0), 10},
        {"an hour of work", 1, {0, 0, 0, 0, 0, 0, 3501}, MesRGB(181, 230, 29), 24},
        {"work of 3000 s", 1, {0, 0, 0, 0, 0, 0, 3000}, MesRGB(0, 204, 0), 24},
        {"600 s of each stop are no class",
         1,
         {600, 600, 600, 600, 600, 600, 60},
         MesRGB(128, 128, 128),
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TMRP_HourClass h = MRP_HourClass(c.rc, c.s);
        EXPECT_EQ(h.color, c.color);
        EXPECT_EQ(h.level, c.level);
    }
}

TEST_F(Engine, ShiftDayAndGroupFiguresAreThoseOfTheReportEngine) {
    Week48();
    ASSERT_TRUE(e_->GetData());
    EXPECT_EQ(ready_, 1);
    EXPECT_FALSE(e_->data_progress);
    // Progress once per machine and day; the days after today stay empty.
    EXPECT_EQ(e_->max_day, 1);
    EXPECT_EQ(steps_, (QStringList{"SV:1 / 3 D: 1", "SV:2 / 3 D: 1", "SV:3 / 3 D: 1"}));
    // DAT takes the member's slot, the board day from 1 to 7 and the shift, where shift 0 is the
    // whole day. Slot 0 is the group.
    EXPECT_EQ(e_->DAT(1, 2, 1).suma, 0);
    EXPECT_EQ(e_->DAT(0, 2, 0).suma, 0);

    for (int m = 1; m <= 3; ++m)
        for (int s = 1; s <= 3; ++s) {
            SCOPED_TRACE(testing::Message() << "machine " << m << " shift " << s);
            // The reference is computed separately for the same machine, date and shift, so the
            // board is compared with the report engine and not with numbers copied from an earlier
            // run.
            const TRef ref(m, 2026, 11, 23, s);
            const TMRP_Board_seg_rec& r = e_->DAT(m, 1, s);
            EXPECT_EQ(r.nrsv, m);
            EXPECT_EQ(r.cykle, ref.hd.cc.Cykl.cykle);
            EXPECT_DOUBLE_EQ(r.produkt, ref.hd.cc.PB.produkt);
            EXPECT_FLOAT_EQ(r.braki, ref.hd.cc.PB.braki);
            EXPECT_FLOAT_EQ(r.oee, ref.hd.oee.OEE.AsSingle);
            EXPECT_FLOAT_EQ(r.oeed, ref.hd.oee.D.Procent);
            EXPECT_EQ(r.times[6], ref.hd.cc.STData.times[6]);
            EXPECT_EQ(r.suma, 28784); // 8 bars of 298 + 300 + 3000 s, one changeover
        }
    // The day: sums of the shifts, KPIs their plain mean.
    const TMRP_Board_seg_rec& day = e_->DAT(1, 1, 0);
    EXPECT_EQ(day.suma, 3 * 28784);
    // The mean is not weighted by production or time: shifts of 0.9, 0.6 and 0.6 would give 0.7
    // however much each one made.
    EXPECT_FLOAT_EQ(day.oee,
                    (e_->DAT(1, 1, 1).oee + e_->DAT(1, 1, 2).oee + e_->DAT(1, 1, 3).oee) / 3);
    EXPECT_DOUBLE_EQ(day.produkt, e_->DAT(1, 1, 1).produkt + e_->DAT(1, 1, 2).produkt +
                                      e_->DAT(1, 1, 3).produkt);
    // The group: sums in slot 0 (readers divide the KPIs by N), scrap percent recomputed.
    const TMRP_Board_seg_rec& all = e_->DAT(0, 1, 1);
    EXPECT_EQ(all.suma, 3 * 28784);
    // This is a sum of three machines and not yet a mean, so showing it without dividing would
    // give up to three times the real figure. The day slot above differs: its KPIs are already
    // divided.
    EXPECT_FLOAT_EQ(all.oee, e_->DAT(1, 1, 1).oee + e_->DAT(2, 1, 1).oee + e_->DAT(3, 1, 1).oee);
    // Percentages cannot be added. Scrap of 2 in 100 and 2 in 300 makes 4 in 400, which is 1
    // percent, so the value has to come from the summed pieces.
    EXPECT_FLOAT_EQ(all.brakiP, float(all.braki * 100.0 / all.produkt));
    EXPECT_EQ(all.kwh, 0);
    EXPECT_EQ(all.nrsv, 0);
    // An hour of 3000 s of work is green at level 24.
    const TMRP_Board_hour_rec& h = e_->TD(1, 23, 10);
    // TD is indexed by the day of the month, here 23, while DAT uses the board day, here 1. Mixing
    // the two reads another day's cell without any error.
    EXPECT_EQ(h.rc, 1);
    EXPECT_EQ(h.s[6], 3000);
    EXPECT_EQ(h.color, MesRGB(0, 204, 0));
    EXPECT_EQ(h.level, 24);
    EXPECT_EQ(h.pr, 100);
}

TEST_F(Engine, AStopEndsTheGatheringBeforeTheNextMember) {
    Week48();
    stopAt_ = 1; // asked for while machine 1 is gathered
    EXPECT_FALSE(e_->GetData());
    // After a stop the engine is left in a state of its own: GetData returns false, DatReady is
    // not called and data_progress stays true, while data_break is taken back so that the next run
    // is not cut short as well.
    EXPECT_EQ(e_->step_text, QStringLiteral("C"));
    EXPECT_EQ(ready_, 0);
    EXPECT_TRUE(e_->data_progress);
    EXPECT_FALSE(e_->data_break);
    EXPECT_GT(e_->DAT(1, 1, 3).suma, 0); // machine 1 was finished
    EXPECT_EQ(e_->DAT(2, 1, 1).suma, 0);
    EXPECT_EQ(e_->DAT(0, 1, 1).suma, 0); // no totals
    // The next complete run starts from cleared figures.
    stopAt_ = 0;
    EXPECT_TRUE(e_->GetData());
    EXPECT_FALSE(e_->data_progress);
    // Machine 1 was already gathered by the stopped run. Without the clearing its 28784 s could be
    // counted twice, giving four shares instead of three.
    EXPECT_EQ(e_->DAT(0, 1, 1).suma, 3 * 28784);
}

TEST_F(Engine, AGapInTheMemberSlotsLeavesNoMemberOutOfTheTotals) {
    // The members now stand in slots 1, 3 and 5 of the configuration. The engine packs them, so
    // DAT slot 3 holds machine 2: a DAT slot is the member's rank in the group, neither the
    // configuration slot nor the machine number.
    cfg_grupa[kGroup].lsv[5] = cfg_grupa[kGroup].lsv[2]; // machine 2 moved past an emptied slot
    cfg_grupa[kGroup].lsv[2] = TcfgGrupaSV{};
    Week48();
    ASSERT_EQ(e_->maszyn_w_grupie, 3);
    ASSERT_TRUE(e_->GetData());
    EXPECT_EQ(e_->DAT(3, 1, 1).nrsv, 2) << "the third member";
    EXPECT_EQ(e_->DAT(0, 1, 1).suma, 3 * 28784);
}

TEST_F(Engine, AnErrorClearsTheProgressFlag) {
    Week48();
    // The connection is taken away only after the week is set up, so the failure arises inside
    // GetData. Unlike a requested stop, an exception has to leave data_progress false.
    HBX.DB->BaseDataBase = nullptr;
    EXPECT_THROW(e_->GetData(), EMRP_DBError);
    EXPECT_FALSE(e_->data_progress);
}

TEST_F(Engine, AnEmptyGroupGathersNothingAndAsksNothing) {
    Week48(kEmptyGroup);
    EXPECT_EQ(e_->maszyn_w_grupie, 0);
    EXPECT_TRUE(e_->gkey.isEmpty());
    // No members counts as a complete run: the result is true and DatReady still fires, so a
    // caller waiting for it is not left hanging.
    EXPECT_TRUE(e_->GetData());
    EXPECT_EQ(ready_, 1);
    QTableWidget op, tasks;
    EXPECT_NO_THROW(e_->GetData_operators(&op));
    EXPECT_NO_THROW(e_->GetTask(&tasks));
    // Row 0 is the header and is written even when there is nothing to list, so row counts in
    // these grids are one more than the entries.
    EXPECT_EQ(op.rowCount(), 1);
    EXPECT_EQ(tasks.rowCount(), 1);
    EXPECT_EQ(tasks.item(0, 1)->text(), QStringLiteral("ID"));
}

TEST_F(Engine, TheShiftOverTheMonthEndReadsTheNextMonthsFirstDay) {
    clock_.Set(At(2026, 11, 30, 23));
    e_->set_group(kGroup);
    e_->SetWeekByDate(clock_.Now());
    ASSERT_EQ(e_->max_day, 1);
    ASSERT_TRUE(e_->GetData());
    // 30 November, shift 3: 22 and 23 from the 30th, 00..05 from 1 December.
    for (int k = 0; k < 8; ++k) {
        // HourCell turns a board day, a shift and an hour index within the shift into a day of the
        // month and an hour. For k = 5 the hour is 27 % 24 = 3 and the day is 1.
        int d = 0, h = 0;
        ASSERT_TRUE(e_->HourCell(1, 3, k, d, h));
        EXPECT_EQ(d, k < 2 ? 30 : 1) << k;
        EXPECT_EQ(h, (22 + k) % 24) << k;
    }
    EXPECT_EQ(e_->TD(1, 30, 23).color, MesRGB(0, 204, 0));
    // The cell for 1 December sits under day 1, since TD carries no month. The value is there
    // although the clock stands at 23:00 on the 30th, so the gathering takes the shift whole and
    // does not cut it at the current time.
    EXPECT_EQ(e_->TD(1, 1, 3).s[5], 3601);
    EXPECT_EQ(e_->TD(1, 1, 3).color, MesRGB(255, 0, 0));
    EXPECT_EQ(e_->TD(2, 1, 3).color, MesRGB(255, 255, 0)); // machine 2 has no bars there
}

TEST_F(Engine, TheEventTableKeepsItsBoundsAndTheShiftOverMidnight) {
    Week48();
    struct Row {
        int sv, shift, d, h;
        const char* ctime;
        const char* mode;
        const char* cmt;
    };
    std::vector<Row> rows = {
        {1, 3, 25, 23, "2026-11-25T23:10:00", "Awaria", "koło\npasowe"},
        {1, 3, 26, 2, "2026-11-26T02:00:00", "Postój", ""},
        {1, 3, 25, 3, "2026-11-25T03:00:00", "Nocna", ""}, // the shift of the 24th
        {1, 1, 25, 7, "2026-11-25T07:00:00", "Rano", ""},
    };
    // The source is a pair of functions, a row count and a value by row and field name. Both
    // capture local variables by reference, so raising asked later makes the same source longer,
    // with the four rows repeating.
    TMRP_EVRows src;
    int asked = 4;
    src.count = [&] { return asked; };
    src.value = [&](int r, const QString& f) -> QVariant {
        const Row& x = rows[size_t(r % 4)];
        if (f == QLatin1String("sv"))
            return x.sv;
        if (f == QLatin1String("tshift"))
            return x.shift;
        if (f == QLatin1String("tdy"))
            return x.d;
        if (f == QLatin1String("thr"))
            return x.h;
        if (f == QLatin1String("ctime"))
            return QDateTime::fromString(QLatin1String(x.ctime), Qt::ISODate);
        if (f == QLatin1String("cMode"))
            return QString::fromUtf8(x.mode);
        // Any field not matched above gets the comment text, so a new field read by the engine
        // needs its own branch here.
        return QString::fromUtf8(x.cmt);
    };
    e_->GetDataEV(src, {.reload = true, .all = false});
    const auto& lev = e_->data->LEV;
    EXPECT_EQ(lev[0].hr, QStringLiteral("23:10"));
    // The line break in the comment becomes a space, which keeps each event on one line.
    EXPECT_EQ(lev[0].cmt, QStringLiteral("koło pasowe"));
    // Shift 3 of the 25th (board day 3): from 22:00 that day to 06:00 the next.
    EXPECT_TRUE(e_->EventInShift(lev[0], 1, 3, 3));
    // Row 1 is dated the 26th at 02:00 but belongs to the night that began on the 25th, board day
    // 3. By the same rule row 2, the 25th at 03:00, belongs to board day 2.
    EXPECT_TRUE(e_->EventInShift(lev[1], 1, 3, 3));
    EXPECT_FALSE(e_->EventInShift(lev[2], 1, 3, 3));
    EXPECT_TRUE(e_->EventInShift(lev[2], 1, 2, 3));
    EXPECT_FALSE(e_->EventInShift(lev[3], 1, 3, 3));
    EXPECT_TRUE(e_->EventInShift(lev[3], 1, 3, 1));
    EXPECT_FALSE(e_->EventInShift(lev[3], 2, 3, 1));
    EXPECT_FALSE(e_->EventInShift(lev[3], 1, 3, 0)); // the day segment lists none

    // A re-filter leaves the table; a list longer than the table's first 10,001 entries is
    // held whole.
    asked = 20000;
    e_->GetDataEV(src, {.reload = false, .all = true});
    // The source already offers 20000 rows, so a filled entry 4 would show that the table had been
    // read again.
    EXPECT_EQ(lev[4].nrsv, 0);
    e_->GetDataEV(src, {.reload = true, .all = true});
    ASSERT_EQ(lev.size(), size_t(20000));
    EXPECT_EQ(lev[TMRP_Board_HD::kEvents].nrsv, 1);
    // Row 19999 leaves 3 when divided by 4, so it repeats the last sample row, the 07:00 event of
    // shift 1.
    EXPECT_EQ(lev[19999].hr, QStringLiteral("07:00"));
    EXPECT_TRUE(e_->EventInShift(lev[19999], 1, 3, 1));
}

TEST_F(Engine, TheWeeksOperatorsAndOrders) {
    // An operator whose only bar is the station's hourly one begun at 05:59:58 on Monday, in
    // the 2 minutes before the week's first shift.
    ASSERT_TRUE(conn_->Exec(
        QStringLiteral("insert into zq_users (id, nazwisko, imie) values (14, 'Lis', 'Ewa')")));
    ASSERT_TRUE(
        conn_->Exec(QStringLiteral("insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, "
                                   "tdy, thr, tshift, id_uop, s6) values (990023, 1, ?, "
                                   "?, 2026, 11, 23, 6, 1, 14, 60)"),
                    {Ts(At(2026, 11, 23, 5, 59) + 58.0 / 86400), Ts(At(2026, 11, 23, 6, 1))}));
    // A failed ASSERT returns from the test at once, so the rows are removed by a guard and not by
    // code at the end. Otherwise Lis and her bar would stay in the database for later tests.
    const auto remove = qScopeGuard([this] {
        EXPECT_TRUE(conn_->Exec(QStringLiteral("delete from sv_bdata where id = 990023")));
        EXPECT_TRUE(conn_->Exec(QStringLiteral("delete from zq_users where id = 14")));
    });
    Week48();
    QTableWidget op, tasks;
    e_->GetData_operators(&op);
    EXPECT_EQ(e_->hd2.RQ.group_key, QStringLiteral("1,2,3"));
    ASSERT_EQ(op.rowCount(), 4); // header, Kowalski, Nowak, Lis (no surname: left out)
    EXPECT_EQ(op.item(0, 4)->text(), QStringLiteral("Efektwna praca"));
    QStringList names;
    for (int r = 1; r < op.rowCount(); ++r)
        names << op.item(r, 1)->text();
    // Sorting keeps the order in which the engine lists the operators out of the check.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Kowalski Jan", "Lis Ewa", "Nowak Anna"}));

    // Both lists need only the group and the week range, so no GetData run comes before them.
    e_->GetTask(&tasks);
    // 104 ended inside the week, 102 is open; 101 and 103 ended before it.
    ASSERT_EQ(tasks.rowCount(), 3);
    EXPECT_EQ(tasks.item(1, 1)->text(), QStringLiteral("104"));
    EXPECT_EQ(tasks.item(2, 1)->text(), QStringLiteral("102"));
    EXPECT_EQ(tasks.item(1, 3)->background().color(), QColor(181, 230, 29));
    EXPECT_EQ(tasks.item(2, 3)->background().color(), QColor(254, 244, 44));
    EXPECT_NE(tasks.item(1, 13), nullptr);
    EXPECT_EQ(tasks.item(2, 13), nullptr); // results only for a finished order
    EXPECT_NE(tasks.cellWidget(1, 17), nullptr);
}

TEST_F(Engine, TheOrdersGridShowsNamesAsWritten) {
    const QString before = cfg_sv[1].nazwa;
    // The machine names are global configuration, so the old one is kept and put back after the
    // checks.
    cfg_sv[1].nazwa = QStringLiteral("Prasa A&B <1>");
    Week48();
    QTableWidget op, tasks;
    e_->GetData_operators(&op);
    e_->GetTask(&tasks);
    ASSERT_EQ(tasks.rowCount(), 3);
    EXPECT_EQ(tasks.item(2, 1)->text(), QStringLiteral("102")); // on machine 1
    // The orders grid holds plain text, so the name must arrive unescaped; entities such as &amp;
    // would be shown to the user literally.
    EXPECT_EQ(tasks.item(2, 2)->text(), QStringLiteral("Prasa A&B <1>"));
    EXPECT_EQ(tasks.item(2, 9)->text(), QStringLiteral("Nowak Anna"));
    cfg_sv[1].nazwa = before;
}

TEST_F(Engine, NamesAreEscapedBeforeTheyReachCells) {
    const QString before = cfg_sv[1].nazwa;
    cfg_sv[1].nazwa = QStringLiteral("<b>Prasa & 1</b>");
    Week48();
    QTableWidget day;
    e_->SetDayGrid(&day);
    EXPECT_EQ(day.rowCount(), 6);
    EXPECT_EQ(day.rowHeight(2), 5);
    EXPECT_EQ(day.rowHeight(3), 135);
    // This cell's text is itself markup, so the name is escaped before it is wrapped; otherwise
    // its own bold tags would act as formatting. The machine number in column 0 stays plain.
    EXPECT_EQ(day.item(3, 2)->text(),
              QStringLiteral("<b><font size=\"16\">&lt;b&gt;Prasa &amp; 1&lt;/b&gt;</font></b>"));
    EXPECT_EQ(day.item(3, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(day.item(0, 3)->text(), QStringLiteral("zmiana 1  ") + mes_shift.shift_info(1));
    cfg_sv[1].nazwa = before;
}

TEST_F(Engine, AMonthOfHoursComesFromTheTrendProcedure) {
    e_->set_group(kGroup);
    // GetDataHour loads the month in which the set-up left the cursor. This week ends on the 15th,
    // so mc stays 11, while the week of 30 November would leave it at 12 and load December.
    e_->SetWeekByDate(At(2026, 11, 10)); // rok and mc stand at November
    e_->TD(4, 0, 0).rc = 9;              // an older value the load clears
    // Slot 4 lies beyond the three members of the group, so the month is loaded without touching
    // their hours.
    e_->GetDataHour(4, rfix::kSvA);
    EXPECT_EQ(e_->TD(4, 0, 0).rc, 0);
    const TMRP_Board_hour_rec& h = e_->TD(4, 5, 10);
    EXPECT_EQ(h.rc, 1);
    EXPECT_EQ(h.s[6], 3000);
    EXPECT_EQ(h.pr, 100);
    EXPECT_EQ(h.color, MesRGB(0, 204, 0));
    EXPECT_EQ(e_->TD(4, 31, 0).rc, 0); // November has no 31st
}
