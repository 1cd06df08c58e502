// The event pumps of the report and board engines within a report's reading: another program
// commits during the run, and an event the pump lets run (another window's timer, say) reads
// outside the run's snapshot and sees that commit, while the run reads its own moment on. And a
// board refreshes again from its start when a box a person opened during its refresh ended
// that refresh's reading.

#include "boards_test.h"
#include "energy_test.h"
#include "read_moments.h"

#include "uHBXL_FIB.h"
#include "uMRP_BHD.h"
#include "uMRP_B_OP.h"
#include "uMRP_D_Grupa_pp.h"
#include "uMRP_D_Grupakwh_pp.h"

#include <QtWidgets/QPushButton>

#include <array>
#include <functional>
#include <memory>
#include <vector>

using namespace boards;

namespace {

// An operator board that lets the test act at the start and at the end of its refresh.
class TTestBoard final : public TMRP_B_OP {
public:
    std::function<void()> before, after;
    void Refresh() override {
        if (before)
            before();
        TMRP_B_OP::Refresh();
        if (after)
            after();
    }
};

using moments::CommitMessageElsewhere;
using moments::CountMessages;

// The energy fixture (whose group the energy engine reads) with a query of the test's own.
class ReportPumps : public EnergyTest {
protected:
    void SetUp() override {
        EnergyTest::SetUp();
        tr_.SetDefaultDatabase(HBX.DB->BaseDataBase);
        q_.SetTransaction(&tr_);
    }
    void TearDown() override {
        EXPECT_TRUE(FIB_Execute(&q_, {QStringLiteral("delete from messages where id >= 990030 "
                                                     "and id < 990060"),
                                      {},
                                      true})
                        .IsEmpty());
        EnergyTest::TearDown();
    }
    TpFIBTransaction tr_;
    TpFIBQuery q_;
};

struct TPumpCase {
    const char* name;
    // Makes what the run needs (outside the reading) and gives the run; post puts the reading
    // event in the queue, for the run to call where its pump under test lets it run.
    std::function<std::function<void()>(const std::function<void()>& post)> make;
};

} // namespace

TEST_F(ReportPumps, AnEventAPumpLetsRunReadsOutsideTheRunsSnapshot) {
    std::array<QPushButton, 8> buttons;
    auto board = std::make_shared<TMRP_Board_HD>();
    auto gd = std::make_shared<TGD_pp_class>();
    auto kwh = std::shared_ptr<TGD_kwh_pp_class>(TGD_kwh_pp_class::Create());
    auto op = std::make_shared<TTestBoard>();
    const TPumpCase cases[] = {
        {"the week board's month of hours",
         [&](const auto& post) {
             for (size_t i = 0; i < buttons.size(); ++i)
                 board->xia[i] = &buttons[i];
             board->SetWeekByDate(At(2026, 11, 10));
             return [&, post] {
                 post();
                 board->GetDataHour(4, rfix::kSvA);
             };
         }},
        {"the group summary's member in a range of its own",
         [&](const auto& post) {
             gd->LoadGroup({rfix::kSvA, rfix::kSvC}, QStringLiteral("Hala A"));
             return [&, post] {
                 post();
                 gd->GetGAWith(1, kGdppCustomRange, [](TMRP_HD& hd) {
                     hd.RQ.time_start = rfix::Day(1);
                     hd.RQ.time_stop = rfix::Day(2);
                 });
             };
         }},
        {"the group energy's month",
         [&](const auto& post) {
             kwh->LoadGroup();
             kwh->tstart = rfix::Day(1);
             kwh->tstop = rfix::Day(2);
             kwh->rok = 2026;
             kwh->mc = 11;
             return [&, post] {
                 post();
                 EXPECT_EQ(kwh->GetData(), QString());
             };
         }},
        {"a board's first show, before its refresh",
         [&](const auto& post) {
             op->id_op = 11;
             op->BuildForm();
             November(*op);
             return [&, post] {
                 post();
                 op->show();
             };
         }},
        {"a board's first show, after its refresh",
         [&](const auto& post) {
             op->hide();
             auto again = std::make_shared<TTestBoard>();
             op = again;
             op->id_op = 11;
             op->BuildForm();
             November(*op);
             op->after = [post, o = op.get()] {
                 post();
                 o->after = nullptr;
             };
             return [&] { op->show(); };
         }},
    };
    int id = 990030;
    for (const TPumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool active = true;
        int seen = -1;
        TpFIBTransaction trOther(HBX.DB->BaseDataBase);
        TpFIBQuery qOther;
        qOther.SetTransaction(&trOther);
        QObject context;
        const std::function<void()> run = c.make([&] {
            QMetaObject::invokeMethod(
                &context,
                [&] {
                    active = TFIBReportRead::Active();
                    seen = CountMessages(qOther);
                },
                Qt::QueuedConnection);
        });
        TFIBReportRead read;
        const int before = CountMessages(q_);
        CommitMessageElsewhere(++id);
        run();
        EXPECT_FALSE(active);
        EXPECT_EQ(seen, before + 1);
        // The run read its one moment throughout.
        EXPECT_EQ(CountMessages(q_), before);
        EXPECT_EQ(read.Counts().snapshots, 1);
    }
}

// A person clicks, while the board refreshes, a button that opens a modal window: the refresh's
// snapshot ends, and the board refreshes again from its start once the window is closed.
TEST_F(ReportPumps, ABoardWhoseRefreshABoxOfAClickEndedRefreshesAgain) {
    moments::TBoxButton options;
    const int before = CountMessages(q_);
    std::vector<std::vector<int>> seen; // each refresh: what it counted before and after the box
    TTestBoard b;
    b.id_op = 11;
    b.BuildForm();
    November(b);
    b.before = [&] {
        seen.push_back({CountMessages(q_)});
        if (seen.size() == 1) {
            CommitMessageElsewhere(990059);
            options.ClickWhilePumping();
        }
        seen.back().push_back(CountMessages(q_));
    };
    b.show();
    EXPECT_EQ(options.boxes, 1);
    EXPECT_EQ(b.refreshes, 2);
    EXPECT_EQ(seen,
              (std::vector<std::vector<int>>{{before, before + 1}, {before + 1, before + 1}}));
}
