// The events view on the report fixture: its command table, the subject's on/off button, the
// list under combined filters (all events or notifications, mode group, order, user, operator,
// machine or group with gaps), the order of a clicked event as the order filter, a cancelled
// comment that reloads nothing and a confirmed one that waits, reloads and goes back to its
// event, the on/off button, screenshots, and the list's statement against its former one over
// the turn of a month.

#include "boards_test.h"
#include "button_sight.h"
#include "modal_keys.h"
#include "screenshot.h"
#include "user_input.h"
#include "varied_rows.h"

#include "UMultiFiltr.h"
#include "UQXDBGrid.h"
#include "thbx_usr.h"
#include "tmescanvas.h"
#include "uHBXC_dataView.h"
#include "uMES_EV.h"
#include "uMES_FacadeLog.h"
#include "uMGUI.h"
#include "uMPO_CommentComments.h"
#include "uMPO_Factory.h"
#include "uMRP_D_EV.h"
#include "uMRP_Host_Base.h"
#include "uMRP_Views.h"

#include "tdtselector.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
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
        v.show();
        userinput::ClickButton(v.XiButton_ev[size_t(c.mode)]);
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
    v.show();
    userinput::ClickButton(v.XiButton_ev[2]);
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

// The bar's picture button and the comment button carry no caption: their pictures show.
TEST_F(ReportEvents, ThePictureButtonsShowTheirPictures) {
    TMRP_D_EV v;
    v.FormBuild();
    v.resize(1200, 600);
    v.show();
    QApplication::processEvents();
    for (QPushButton* b : {v.XiButton1, v.XiButton13}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(b->text().isEmpty());
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_GT(sight::InkPixels(*b), 60);
    }
    EXPECT_NE(v.XiButton1->icon().pixmap(24).toImage(), v.XiButton13->icon().pixmap(24).toImage());
    EXPECT_TRUE(shots::Save(v, OutDir("screens"), QStringLiteral("TMRP_D_EV_pictures")));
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
    MPO_Factory.beforeModal = [](QWidget* w) { modalkeys::EscWhenShown(w); };
    const int runs = v.Guard().Runs();
    v.show();
    userinput::ClickButton(v.XiButton13);
    MPO_Factory.beforeModal = before;
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(v.Guard().Runs(), runs);
}

namespace {

// Narrowing the events to the order of the chosen event: the list puts the order of its
// current row into an order chip, and the view does it as its user does (a row clicked, the
// order chip's pick button, then its "X").
// Clicks the middle of what the user sees of w, through its window: a widget without a
// visible area, or under another, gets no click.
void ClickSeen(QWidget& window, QWidget* w) {
    const QRect seen = w->visibleRegion().boundingRect();
    ASSERT_FALSE(seen.isEmpty()) << w->objectName().toStdString() << " cannot be seen";
    const QPoint at = w->mapTo(&window, seen.center());
    ASSERT_EQ(window.childAt(at), w) << w->objectName().toStdString() << " is covered";
    QTest::mouseClick(w, Qt::LeftButton, {}, seen.center());
}

int RowOf(const TMES_EV& ev, int id) {
    for (int r = 0; r < ev.Count(); ++r)
        if (ev.Value(r, QStringLiteral("id")).toInt() == id)
            return r;
    return -1;
}

// Clicks the first shown cell of the event's row in the list, as a person picks an event.
void ClickEvent(TMRP_D_EV& v, int id) {
    TQXDBGrid* grid = v.EV->EVPView->dbgrid;
    const int row = RowOf(*v.EV, id);
    ASSERT_GE(row, 0) << "event " << id << " is not listed";
    int col = 0;
    while (col < grid->model()->columnCount() && grid->isColumnHidden(col))
        ++col;
    const QRect cell = grid->visualRect(grid->model()->index(row, col));
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// The group's events of the month: 2, 3 and 4 of order 101 ("ZL-101") on machine 1, 6 of
// order 103 ("ZL-103") on machine 2.
struct OrderCase {
    const char* name;
    int event;
    int order;
    const char* orderName;
    QList<int> ids;
};
const OrderCase kOrderCases[] = {
    {"an event of order 103", 6, 103, "ZL-103", {6}},
    {"an event of order 101", 3, 101, "ZL-101", {2, 3, 4}},
};

TEST_F(ReportEvents, TheListPutsTheOrderOfItsCurrentRowIntoTheChip) {
    QWidget panel;
    TMES_EV ev(TMES_EV::kMachines, &panel);
    TMultiFiltr chip;
    ASSERT_EQ(ev.GetMode_rev(true, rfix::kGroup, 0, 0, 0, 0, true, rfix::Day(1),
                             rfix::Day(30, 23, 59, 59), QString(), false),
              4);
    for (const OrderCase& c : kOrderCases) {
        SCOPED_TRACE(c.name);
        ev.EVPView->DSA.SetCurrent(1, RowOf(ev, c.event));
        EXPECT_EQ(ev.TaskToMultiFiltr(chip), c.order);
        EXPECT_EQ(chip.idd, c.order);
        EXPECT_EQ(chip.flabel1->text(), QString::fromLatin1(c.orderName));
    }
    // The list of one order has no order column: its rows name no order, and the chip keeps
    // what it holds.
    ASSERT_GT(ev.Get_Mode2(101, 0, true), 0);
    ev.EVPView->DSA.SetCurrent(1, RowOf(ev, 3));
    ASSERT_EQ(ev.GetId(), 3);
    EXPECT_EQ(ev.TaskToMultiFiltr(chip), 0);
    EXPECT_EQ(chip.idd, 101);
    EXPECT_EQ(chip.flabel1->text(), QStringLiteral("ZL-101"));
}

TEST_F(ReportEvents, TheViewsOrderChipNarrowsTheListToTheClickedEventsOrder) {
    TMRP_D_EV v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), rfix::kGroup, 0);
    v.resize(1200, 600);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    QTest::mouseClick(v.CheckBox1, Qt::LeftButton, {}, QPoint(5, v.CheckBox1->height() / 2));
    ASSERT_TRUE(v.CheckBox1->isChecked());
    const QList<int> all = {2, 3, 4, 6};
    ASSERT_EQ(Ids(v), all);
    for (const OrderCase& c : kOrderCases) {
        SCOPED_TRACE(c.name);
        ClickEvent(v, c.event);
        ASSERT_EQ(v.EV->GetId(), c.event);
        ClickSeen(v, v.MultiFiltr1->Fbutton1);
        EXPECT_EQ(v.id_t, c.order);
        EXPECT_EQ(Ids(v), c.ids);
        EXPECT_EQ(v.MultiFiltr1->flabel1->text(), QString::fromLatin1(c.orderName));
        EXPECT_TRUE(shots::Save(v, OutDir("screens"), QStringLiteral("order_%1").arg(c.order)));
        // The chip's "X" lets every order in again.
        ClickSeen(v, v.MultiFiltr1->Fbutton2);
        EXPECT_EQ(v.id_t, 0);
        EXPECT_EQ(Ids(v), all);
        EXPECT_TRUE(v.MultiFiltr1->flabel1->text().isEmpty());
    }
}

// A confirmed comment takes its road as a person sees it: the dialog sends the comment, the
// view waits for the station to store it (the list is not read at once, so the person may look
// at another event meanwhile), then reads the list again and goes back to the commented event,
// whose comment it now shows.
TEST_F(ReportEvents, AConfirmedCommentWaitsReloadsAndGoesBackToTheEvent) {
    constexpr int kComment = 9400;
    const auto restore = qScopeGuard([this] {
        EXPECT_TRUE(conn_->Exec(QStringLiteral("update sv_ev set id_cmt = 0 where id = 3"), {}));
        EXPECT_TRUE(
            conn_->Exec(QStringLiteral("delete from sv_comments where id = ?"), {kComment}));
        MPO_Factory.sender = nullptr;
        MPO_Factory.beforeModal = nullptr;
        HBX.USR->wyloguj();
    });
    THBX_USER& u = HBX.USR->CU;
    u = THBX_USER{};
    u.id = 11;
    u.zalogowany = true;
    u.uprawnienia.fill(true);
    HBX.USR->Cfg.log_time = 30;
    HBX.USR->logowanie_z_timerem_restart();
    // What the station does with the comment command: it stores the comment with the event.
    std::vector<TMPO_Command> sent;
    MPO_Factory.sender = [&](const TMPO_Command& c) {
        sent.push_back(c);
        EXPECT_TRUE(conn_->Exec(QStringLiteral("insert into sv_comments (id, sv, note) values "
                                               "(?, 1, 'Sprawdzone przez UR')"),
                                {kComment}));
        EXPECT_TRUE(
            conn_->Exec(QStringLiteral("update sv_ev set id_cmt = ? where id = 3"), {kComment}));
    };
    MPO_Factory.beforeModal = [](QWidget* w) {
        QTimer::singleShot(0, w, [w] {
            auto* d = dynamic_cast<TMPO_CommentComments*>(w);
            ASSERT_NE(d, nullptr);
            userinput::ClickAndType(d->Memo1, QStringLiteral("Sprawdzone przez UR"));
            userinput::ClickButton(d->XiButton1);
        });
    };
    TMRP_D_EV v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("nrsv"), rfix::kSvA, 0);
    v.resize(1200, 600);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    QTest::mouseClick(v.CheckBox1, Qt::LeftButton, {}, QPoint(5, v.CheckBox1->height() / 2));
    ASSERT_EQ(Ids(v), (QList<int>{2, 3, 4}));
    ClickEvent(v, 3);
    ASSERT_EQ(v.EV->GetId(), 3);
    EXPECT_TRUE(v.AdvMemo1->toPlainText().isEmpty());
    const int runs = v.Guard().Runs();
    userinput::ClickButton(v.XiButton13);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 60);
    EXPECT_EQ(sent[0].p1, 3) << "the comment names the chosen event";
    // Not read at once: the station has yet to store it.
    EXPECT_EQ(v.Guard().Runs(), runs);
    ClickEvent(v, 4);
    ASSERT_EQ(v.EV->GetId(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.Guard().Runs() > runs; }, 5000));
    EXPECT_EQ(v.Guard().Runs(), runs + 1);
    EXPECT_EQ(v.EV->GetId(), 3) << "back on the commented event";
    EXPECT_EQ(v.AdvMemo1->toPlainText(), QStringLiteral("Sprawdzone przez UR"));
    EXPECT_TRUE(shots::Save(v, OutDir("screens"), QStringLiteral("TMRP_D_EV_commented")));
}

// The on/off button of a machine that records on/off events opens that machine's on/off
// events report.
TEST_F(ReportEvents, TheOnOffButtonOpensTheMachinesOnOffReport) {
    cfg_sv[rfix::kSvA].FC.use_onoff = true;
    const auto restore = qScopeGuard([] { cfg_sv[rfix::kSvA].FC.use_onoff = false; });
    TMRP_D_EV v;
    v.FormBuild();
    v.FormCommand(QStringLiteral("nrsv"), rfix::kSvA, 0);
    v.resize(1200, 600);
    v.show();
    QApplication::processEvents();
    TMesFacadeLog::Instance().Clear();
    ASSERT_TRUE(v.XiButton_onoff->isEnabled());
    userinput::ClickButton(v.XiButton_onoff);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(),
              QStringLiteral("TMRP_Factory.OnOffEvents(%1)").arg(rfix::kSvA));
}

} // namespace

namespace {

class ReportEventsVaried : public boards::BoardsTest {
protected:
    void SetUp() override {
        BoardsTest::SetUp();
        inserted_ = true;
        ASSERT_TRUE(varied::Insert(*conn_));
    }
    void TearDown() override {
        if (inserted_)
            varied::Remove(*conn_);
        BoardsTest::TearDown();
    }
    bool inserted_ = false;
};

} // namespace

TEST_F(ReportEventsVaried, TheListsStatementHasTheEventsOfItsFormerOne) {
    // The events view's former statement: every machine's events through the joins.
    const auto former = [](bool group, int nr) {
        return QStringLiteral("select u1.nazwisko ||' '||  u1.imie  as usr, u2.nazwisko ||' '||  "
                              "u2.imie  as operator, c.note as cmt, T.id as task_id, T.name as "
                              "zlecenie, T.product as produkt, e.* from  sv_ev E left join "
                              "sv_comments C on c.id = e.id_cmt left join zq_users U1 on u1.id = "
                              "e.id_u left join zq_users U2 on u2.id = e.id_op left join task T "
                              "on T.id = e.id_task where ") +
               (group ? QStringLiteral("e.sv in (") + TMES_EV::MemberKey(nr) + u')'
                      : QStringLiteral("e.sv=:sv")) +
               QStringLiteral(" and ( e.ctime>= :day  and e.ctime <= :day2  ) and e.p=1 order by "
                              "e.ctime desc, e.id");
    };
    const QStringList fields = {QStringLiteral("ID"),       QStringLiteral("SV"),
                                QStringLiteral("CMT"),      QStringLiteral("OPERATOR"),
                                QStringLiteral("ZLECENIE"), QStringLiteral("NEW_ST")};
    for (const bool group : {true, false}) {
        SCOPED_TRACE(group ? "the group" : "machine 7");
        const int nr = group ? rfix::kGroup : rfix::kSvFar;
        TEVQuery q = TMES_EV::Q_Mode_rev(group, nr, 0, 0, 0, 0, false,
                                         plat::EncodeDateTime(2026, 10, 31, 12, 0, 0, 0),
                                         rfix::Day(1, 7), false);
        ASSERT_TRUE(q.run);
        // Ties of the same time in a stable order on both sides.
        q.sql += QStringLiteral(", e.id");
        const auto got = varied::Rows(*conn_, TFIBStatement::Named(q.sql, q.params), fields);
        const auto want =
            varied::Rows(*conn_, TFIBStatement::Named(former(group, nr), q.params), fields);
        EXPECT_GE(want.size(), 5u);
        EXPECT_EQ(got, want);
    }
}
