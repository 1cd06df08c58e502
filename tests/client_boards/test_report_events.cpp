// The events view on the report fixture: its command table, the subject's on/off button, the
// list under combined filters (all events or notifications, mode group, order, user, operator,
// machine or group with gaps), a cancelled comment that reloads nothing, and a screenshot.

#include "boards_test.h"
#include "screenshot.h"

#include "UMultiFiltr.h"
#include "tmescanvas.h"
#include "uMES_EV.h"
#include "uMGUI.h"
#include "uMPO_Factory.h"
#include "uMRP_D_EV.h"
#include "uMRP_Host_Base.h"
#include "uMRP_Views.h"

#include "tdtselector.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

namespace {

class ReportEvents : public boards::BoardsTest {
protected:
    void SetUp() override {
        BoardsTest::SetUp();
        // The fixture's events of machine 1 in their mode groups: 2 and 3 in group 1 (1),
        // 4 in group 4 (4).
        static const bool grouped =
            conn_->Exec(QStringLiteral("update sv_ev set modeg = 1 where id in (2, 3)"), {}) &&
            conn_->Exec(QStringLiteral("update sv_ev set modeg = 4 where id = 4"), {});
        ASSERT_TRUE(grouped);
        holder_ = std::make_unique<QWidget>();
        sel_ = new TMesMultiTimeSelector(holder_.get(), 0, 0, clWhite);
        sel_->dtSelect1->DTStart = rfix::Day(1);
        sel_->dtSelect1->DTStop = rfix::Day(30, 23, 59, 59);
        MRP_Host_B.multiDT = sel_;
    }
    void TearDown() override {
        MRP_Host_B.multiDT = nullptr;
        holder_.reset();
        BoardsTest::TearDown();
    }
    std::unique_ptr<QWidget> holder_;
    TMesMultiTimeSelector* sel_ = nullptr;
};

QList<int> Ids(const TMRP_D_EV& v) {
    QList<int> ids;
    for (int r = 0; r < v.EV->Count(); ++r)
        ids.append(v.EV->Value(r, QStringLiteral("id")).toInt());
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST_F(ReportEvents, FiltersCombine) {
    struct Case {
        const char* name;
        bool group;
        bool all;
        int mode, order, user, op;
        QList<int> ids;
    };
    const Case cases[] = {
        {"every event of machine 1 in the range", false, true, 0, 0, 0, 0, {2, 3, 4}},
        {"EV cleared: notifications only", false, false, 0, 0, 0, 0, {2, 4}},
        {"the group's members, slot 200 included", true, true, 0, 0, 0, 0, {2, 3, 4, 6}},
        {"mode group 1", false, true, 1, 0, 0, 0, {2, 3}},
        {"mode group 1 and operator 12", false, true, 1, 0, 0, 12, {2, 3}},
        {"mode group 1 and user 12", false, true, 1, 0, 12, 0, {}},
        {"user 12", false, true, 0, 0, 12, 0, {4}},
        {"mode group 4 and operator 12", false, true, 4, 0, 0, 12, {4}},
        {"mode group 4 and operator 11", false, true, 4, 0, 0, 11, {}},
        {"order 103 in the group", true, true, 0, 103, 0, 0, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMRP_D_EV v;
        v.FormBuild();
        v.FormCommand(c.group ? QStringLiteral("group") : QStringLiteral("nrsv"),
                      c.group ? rfix::kGroup : rfix::kSvA, 0);
        v.CheckBox1->setChecked(c.all);
        v.id_t = c.order;
        v.id_u = c.user;
        v.id_o = c.op;
        v.EventGroupClick(c.mode);
        EXPECT_EQ(Ids(v), c.ids);
        // The filters stay across refreshes.
        v.FormCommand(QStringLiteral("refresh"), 0, 0);
        EXPECT_EQ(Ids(v), c.ids);
    }
}

TEST_F(ReportEvents, SubjectCommandsAndTheOnOffButton) {
    TMRP_D_EV v;
    v.FormBuild();
    EXPECT_EQ(v.FormCFG(), QStringLiteral("EV"));
    // Before a subject a mode-group change asks nothing.
    v.EventGroupClick(2);
    EXPECT_EQ(v.Guard().Runs(), 0);
    EXPECT_FALSE(v.init_ok);
    v.FormCommand(QStringLiteral("nrsv"), rfix::kSvA, 0);
    EXPECT_TRUE(v.init_ok);
    EXPECT_FALSE(v.XiButton_onoff->isHidden());
    EXPECT_FALSE(v.XiButton_onoff->isEnabled()); // machine 1 records no on/off events
    cfg_sv[rfix::kSvA].FC.use_onoff = true;
    v.FormCommand(QStringLiteral("nrsv"), rfix::kSvA, 0);
    EXPECT_TRUE(v.XiButton_onoff->isEnabled());
    cfg_sv[rfix::kSvA].FC.use_onoff = false;
    v.FormCommand(QStringLiteral("group"), rfix::kGroup, 0);
    EXPECT_TRUE(v.XiButton_onoff->isHidden());
    EXPECT_TRUE(v.asGrupa);
    v.FormCommand(QStringLiteral("Refresh"), 0, 0); // not a command of this view
    EXPECT_EQ(v.Guard().Runs(), 0);
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_EQ(v.Guard().Runs(), 1);
    // An empty group asks nothing and lists nothing.
    v.FormCommand(QStringLiteral("group"), boards::kEmptyGroup, 0);
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_EQ(v.EV->Count(), 0);
    v.resize(1200, 600);
    EXPECT_TRUE(shots::Save(v, OutDir("screens"), QStringLiteral("TMRP_D_EV")));
}

TEST_F(ReportEvents, ACancelledCommentReloadsNothing) {
    TMRP_D_EV v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("nrsv"), rfix::kSvA, 0);
    v.CheckBox1->setChecked(true);
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    ASSERT_GT(v.EV->Count(), 0);
    int waits = 0;
    v.afterComment = [&](std::function<void()> reload) {
        ++waits;
        reload();
    };
    const auto before = MPO_Factory.beforeModal;
    MPO_Factory.beforeModal = [](QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w))
            QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
    };
    const int runs = v.Guard().Runs();
    v.XiButton13Click();
    MPO_Factory.beforeModal = before;
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(v.Guard().Runs(), runs);
}
