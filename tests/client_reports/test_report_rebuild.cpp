// The report windows' rebuilds, started as a person starts them (a refresh button, a box, the
// range): each reads in one snapshot, its statements kept prepared, so the database starts
// one transaction for the whole rebuild where it started one a statement; and a box a build
// asks for shows once the build's reading has ended, never holding its snapshot open.

#include "range_input.h"
#include "reports_test.h"
#include "tdtselector.h"
#include "user_input.h"

#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uMES_DB_TUTable.h"
#include "uMRP_S_CVM.h"
#include "uMRP_S_Maszyna.h"
#include "uMRP_S_Task.h"
#include "uMRP_S_ToolsG.h"
#include "uMRP_S_UR_Grupa.h"
#include "uMRP_S_User.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>

namespace {

struct RebuildCase {
    const char* name;
    std::function<std::unique_ptr<TMRP_S_Frame>()> open; // built on its first activation
    std::function<void(TMRP_S_Frame&)> rebuild;          // what the person does
    int statements;                                      // at least this many in the rebuild
};

void PrintTo(const RebuildCase& c, std::ostream* os) {
    *os << c.name;
}

template <class W> W& As(TMRP_S_Frame& f) {
    return static_cast<W&>(f);
}

template <class W> std::unique_ptr<TMRP_S_Frame> Open(const std::function<void(W&)>& set = {}) {
    auto w = std::make_unique<W>();
    if (set)
        set(*w);
    w->BuildForm();
    w->FirstActivation();
    w->show();
    QApplication::processEvents();
    return w;
}

class ReportRebuild : public ReportsTest, public ::testing::WithParamInterface<RebuildCase> {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        MES_DB_TUTable.init(HBX.DB->BaseDataBase);
        ASSERT_TRUE(MES_DB_TUTable.GetUsers());
    }
    void TearDown() override {
        HBX_DBIdList.reset();
        HBX_DBIdList.use = false;
        MES_DB_TUTable.init(nullptr);
        ReportsTest::TearDown();
    }
};

TEST_P(ReportRebuild, ReadsInOneSnapshot) {
    const RebuildCase& c = GetParam();
    const std::unique_ptr<TMRP_S_Frame> w = c.open();
    ASSERT_EQ(w->builds, 1);
    const int64_t before = dbtest::NextTransaction(HBX.DB->BaseDataBase);
    c.rebuild(*w);
    const int64_t after = dbtest::NextTransaction(HBX.DB->BaseDataBase);
    EXPECT_FALSE(TFIBReportRead::Active());
    EXPECT_EQ(w->builds, 2);
    EXPECT_GE(w->lastRead.executed, c.statements);
    EXPECT_EQ(w->lastRead.snapshots, 1);
    EXPECT_LE(w->lastRead.prepared, w->lastRead.executed);
    // The snapshot and the second count's own; a transaction a statement would be more.
    EXPECT_LE(after - before, 2) << w->lastRead.executed << " statements";
}

void Click(QAbstractButton* b) {
    userinput::ClickButton(b);
    QApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ReportRebuild,
    ::testing::Values(
        RebuildCase{"MachineSummaryRefresh",
                    [] {
                        return Open<TMRP_S_Maszyna>(
                            [](auto& w) { w.SetField(QStringLiteral("nrsv"), rfix::kSvA); });
                    },
                    [](TMRP_S_Frame& w) { Click(As<TMRP_S_Maszyna>(w).XiButton1); }, 5},
        RebuildCase{"MachineSummaryRange",
                    [] {
                        return Open<TMRP_S_Maszyna>(
                            [](auto& w) { w.SetField(QStringLiteral("nrsv"), rfix::kSvA); });
                    },
                    [](TMRP_S_Frame& w) {
                        range::ChooseKind(As<TMRP_S_Maszyna>(w).multiDT->dtSelect1,
                                          range::MonthKind(11));
                    },
                    5},
        RebuildCase{"OrderRefresh",
                    [] { return Open<TMRP_S_Task>([](auto& w) { w.task_id = 101; }); },
                    [](TMRP_S_Frame& w) { Click(As<TMRP_S_Task>(w).XiButton1); }, 5},
        RebuildCase{"OperatorRefresh",
                    [] {
                        return Open<TMRP_S_User>(
                            [](auto& w) { w.SetField(QStringLiteral("user_id"), 12); });
                    },
                    [](TMRP_S_Frame& w) { Click(As<TMRP_S_User>(w).XiButton1); }, 3},
        RebuildCase{
            "GroupMaintenanceBox",
            [] { return Open<TMRP_S_UR_Grupa>([](auto& w) { w.grupa_nr = rfix::kGroup; }); },
            [](TMRP_S_Frame& w) { Click(As<TMRP_S_UR_Grupa>(w).CheckBox1); }, 4},
        RebuildCase{"CavityYearBox",
                    [] {
                        return Open<TMRP_S_CVM>([](auto& w) {
                            w.SetField(QStringLiteral("mode"), 0);
                            w.SetField(QStringLiteral("nrsv"), rfix::kSvC);
                        });
                    },
                    [](TMRP_S_Frame& w) { Click(As<TMRP_S_CVM>(w).CheckBox1); }, 12},
        RebuildCase{"ToolOverviewBox",
                    [] {
                        HBX_DBIdList.reset();
                        for (int32_t id : {330, 331, 332})
                            HBX_DBIdList.idarray[size_t(HBX_DBIdList.count++)] = id;
                        HBX_DBIdList.use = true;
                        return Open<TMRP_S_ToolsG>();
                    },
                    [](TMRP_S_Frame& w) { Click(As<TMRP_S_ToolsG>(w).CheckBox1); }, 3}),
    [](const auto& i) { return std::string(i.param.name); });

// A frame whose build reads and asks for a box.
class TTellingFrame final : public TMRP_S_Frame {
public:
    TTellingFrame() : TMRP_S_Frame(QStringLiteral("r_tell"), QStringLiteral("Okno"), {}) {}
    void CreateReport() override {
        TpFIBTransaction tr(HBX.DB->BaseDataBase);
        TpFIBQuery q;
        q.SetTransaction(&tr);
        EXPECT_TRUE(FIB_Execute(&q, {QStringLiteral("select 1 from rdb$database")}).IsEmpty());
        AfterRead([this] { told.push_back(TFIBReportRead::Active()); });
        ShowReport();
    }
    std::vector<bool> told; // whether a reading was alive when each box showed
};

class ReportRebuildBox : public ReportsTest {};

TEST_F(ReportRebuildBox, ABoxABuildAsksForShowsAfterItsReading) {
    TTellingFrame w;
    w.FirstActivation();
    w.Rebuild();
    EXPECT_EQ(w.builds, 2);
    EXPECT_EQ(w.told, (std::vector<bool>{false, false}));
    EXPECT_EQ(w.lastRead.executed, 1);
    // Outside a build the box shows at once.
    w.AfterRead([&w] { w.told.push_back(TFIBReportRead::Active()); });
    EXPECT_EQ(w.told.size(), 3u);
}

} // namespace
