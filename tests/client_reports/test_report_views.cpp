// The frame every report view shares: the run guard (one run at a time, a dirty rerun, the stop
// flag of a close, the busy flag cleared on every exit, a form freed by the window framework
// only after its run, one moment for a run's statements, a run again from its start when a box
// its pumps let through ended its reading), the exact command table, the group
// members, the preview frame's "AR" modes; and the shift summary record with the per-shift
// request on the report fixture.

#include "read_moments.h"
#include "reports_test.h"
#include "user_input.h"

#include "thbx_wf.h"
#include "thbxc_preview.h"
#include "tsvgrupa.h"
#include "uHBXL_FIB.h"
#include "uMES_BASE.h"
#include "uMES_Shift.h"
#include "uMRP_D_Base.h"
#include "uMRP_HD.h"
#include "uMRP_S_Frame.h"
#include "uMRP_ZHDS.h"
#include "uMRP_tool.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A view with a command table of its own, recording what it did.
class TTestView : public TMRP_D_Base {
public:
    TTestView() : TMRP_D_Base(QStringLiteral("TV")) {
        SetCommands({NrsvCommand(), GroupCommand(),
                     GuardedCommand(QStringLiteral("refresh"), [this] { Work(); })});
    }
    std::function<void(TTestView&)> body;
    QStringList done;
    void Work() {
        done.append(QStringLiteral("run"));
        if (body)
            body(*this);
    }
};

class TTestPreview : public TMRP_D_Preview {
public:
    TTestPreview() : TMRP_D_Preview(QStringLiteral("PV"), QStringLiteral("pvtest")) {
        SetCommands({NrsvCommand(), PreviewRefreshCommand()});
    }
    int built = 0;
    void CreateReport() override {
        ++built;
        ShowReport();
    }
};

// A report window whose build is the test's.
class TTestFrame final : public TMRP_S_Frame {
public:
    TTestFrame() : TMRP_S_Frame(QStringLiteral("r_test"), QStringLiteral("Okno"), {}) {}
    std::function<void()> body;
    void CreateReport() override {
        if (body)
            body();
        ShowReport();
    }
};

class ReportViews : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        mes_shift.SetDef(0);
        sql_wait_reports = false;
    }
};

} // namespace

TEST_F(ReportViews, CommandsMatchExactlyInTheirOrder) {
    struct Case {
        const char* name;
        const char* cmd;
        int n1;
        int nrsv, grupa;
        bool asGrupa;
        int runs;
    };
    const Case cases[] = {
        {"nrsv sets the machine and clears the group flag", "nrsv", 7, 7, 0, false, 0},
        {"group sets the group and its flag", "group", 3, 0, 3, true, 0},
        {"refresh runs the work", "refresh", 0, 0, 0, false, 1},
        {"a command differing in case is ignored", "Refresh", 0, 0, 0, false, 0},
        {"NRSV is not nrsv", "NRSV", 9, 0, 0, false, 0},
        {"print is not in this view's table", "print", 0, 0, 0, false, 0},
        {"tabactive is ignored", "tabactive", 0, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestView v;
        EXPECT_EQ(v.FormCommand(QString::fromLatin1(c.cmd), c.n1, 0), 0);
        EXPECT_EQ(v.nrsv, c.nrsv);
        EXPECT_EQ(v.grupa_nr, c.grupa);
        EXPECT_EQ(v.asGrupa, c.asGrupa);
        EXPECT_EQ(v.Guard().Runs(), c.runs);
        EXPECT_EQ(v.FormCFG(), QStringLiteral("TV"));
    }
}

TEST_F(ReportViews, OneRunAtATime) {
    struct Case {
        const char* name;
        std::function<void(TTestView&)> body;
        int runs;
        bool closed;
    };
    const Case cases[] = {
        {"a plain run runs once", nullptr, 1, false},
        {"a refresh during the run reruns once afterwards",
         [](TTestView& v) {
             if (v.Guard().Runs() == 1) {
                 v.FormCommand(QStringLiteral("refresh"), 0, 0);
                 v.FormCommand(QStringLiteral("refresh"), 0, 0);
             }
         },
         2, false},
        {"a close during a pump stops the run and its rerun",
         [](TTestView& v) {
             v.FormCommand(QStringLiteral("refresh"), 0, 0);
             v.close();
             EXPECT_FALSE(v.Guard().Pump());
         },
         1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestView v;
        bool busyInside = false;
        v.body = [&](TTestView& self) {
            busyInside = sql_wait_reports;
            if (c.body)
                c.body(self);
        };
        v.FormCommand(QStringLiteral("refresh"), 0, 0);
        EXPECT_EQ(v.Guard().Runs(), c.runs);
        EXPECT_TRUE(busyInside);
        EXPECT_FALSE(sql_wait_reports);
        EXPECT_FALSE(v.Guard().Running());
        EXPECT_EQ(v.Guard().Stopped(), c.closed);
    }
}

TEST_F(ReportViews, ARunsStatementsReadOneMomentAndItsRerunReadsAnew) {
    TpFIBTransaction tr(HBX.DB->BaseDataBase);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    const auto count = [&] {
        const TFIBError e = FIB_Execute(&q, {QStringLiteral("select count(*) from messages")});
        EXPECT_TRUE(e.IsEmpty()) << e.text.toStdString();
        return q.RecordCount() == 1 ? q.Fields(0).AsInteger() : -1;
    };
    // Another program's message, committed on a connection of its own.
    const auto commitElsewhere = [path = HBX.DB->BaseDataBase->DBName] {
        std::thread other([&] {
            dbtest::Conn o(path);
            EXPECT_TRUE(o.Exec(QStringLiteral("insert into messages (id) values (990001)")));
        });
        other.join();
    };
    const auto cleanUp = qScopeGuard([&] {
        EXPECT_TRUE(
            FIB_Execute(&q, {QStringLiteral("delete from messages where id = 990001"), {}, true})
                .IsEmpty());
    });
    const int before = count();
    std::vector<int> seen; // each run: what it counted before and after the other commit
    TTestView v;
    v.body = [&](TTestView& self) {
        EXPECT_TRUE(TFIBReportRead::Active());
        seen.push_back(count());
        if (self.Guard().Runs() == 1) {
            commitElsewhere();
            self.FormCommand(QStringLiteral("refresh"), 0, 0);
        }
        seen.push_back(count());
    };
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_FALSE(TFIBReportRead::Active());
    EXPECT_EQ(seen, (std::vector<int>{before, before, before + 1, before + 1}));
}

// The andon tab's reload, say: a timer of another window reading with a transaction of its own
// while a run lets events through.
TEST_F(ReportViews, AnotherWindowsTimerReadingDuringARunSeesWhatWasCommittedBeforeIt) {
    const QString path = HBX.DB->BaseDataBase->DBName;
    TpFIBTransaction tr(HBX.DB->BaseDataBase), trOther(HBX.DB->BaseDataBase);
    TpFIBQuery q, qOther;
    q.SetTransaction(&tr);
    qOther.SetTransaction(&trOther);
    const auto count = [](TpFIBQuery& on) {
        const TFIBError e = FIB_Execute(&on, {QStringLiteral("select count(*) from messages")});
        EXPECT_TRUE(e.IsEmpty()) << e.text.toStdString();
        return on.RecordCount() == 1 ? on.Fields(0).AsInteger() : -1;
    };
    const auto cleanUp = qScopeGuard([&] {
        EXPECT_TRUE(
            FIB_Execute(&q, {QStringLiteral("delete from messages where id = 990002"), {}, true})
                .IsEmpty());
    });
    const int before = count(q);
    int timerSaw = -1;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { timerSaw = count(qOther); });
    std::vector<int> runSaw;
    TTestView v;
    v.body = [&](TTestView& self) {
        runSaw.push_back(count(q));
        std::thread other([&] {
            dbtest::Conn o(path);
            EXPECT_TRUE(o.Exec(QStringLiteral("insert into messages (id) values (990002)")));
        });
        other.join();
        timer.start(0);
        for (int i = 0; i < 1000 && timerSaw < 0; ++i)
            ASSERT_TRUE(self.Guard().Pump());
        runSaw.push_back(count(q));
    };
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_EQ(timerSaw, before + 1);
    // The run read its one moment throughout.
    EXPECT_EQ(runSaw, (std::vector<int>{before, before}));
}

// A person clicks, while a run lets events through, a button that opens a modal window: nothing
// waits on a person inside a snapshot, so the run's snapshot ends, and what it reads after the
// window is of a later moment. The run goes again from its start once the window is closed: the
// figures it leaves are of one moment.
TEST_F(ReportViews, ARunWhoseReadingABoxOfAClickEndedRunsAgainFromItsStart) {
    struct Case {
        const char* name;
        // Runs a report whose every run (or build) calls body once; the runs it made.
        std::function<int(const std::function<void()>& body)> run;
    };
    const Case cases[] = {
        {"a report view's run",
         [](const std::function<void()>& body) {
             TTestView v;
             v.body = [&](TTestView&) { body(); };
             v.FormCommand(QStringLiteral("refresh"), 0, 0);
             return v.Guard().Runs();
         }},
        {"a report window's build",
         [](const std::function<void()>& body) {
             TTestFrame w;
             w.body = body;
             w.Rebuild();
             return w.builds;
         }},
    };
    TpFIBTransaction tr(HBX.DB->BaseDataBase);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    const auto cleanUp = qScopeGuard([&] {
        EXPECT_TRUE(FIB_Execute(&q, {QStringLiteral("delete from messages where id >= 990010 and "
                                                    "id < 990020"),
                                     {},
                                     true})
                        .IsEmpty());
    });
    int id = 990010;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        moments::TBoxButton options;
        const int before = moments::CountMessages(q);
        std::vector<std::vector<int>> seen; // each run: what it counted before and after the box
        const int runs = c.run([&] {
            seen.push_back({moments::CountMessages(q)});
            if (seen.size() == 1) {
                moments::CommitMessageElsewhere(++id);
                options.ClickWhilePumping();
            }
            seen.back().push_back(moments::CountMessages(q));
        });
        EXPECT_EQ(options.boxes, 1);
        EXPECT_EQ(runs, 2);
        // The first run read two moments; the second, which stands, one.
        EXPECT_EQ(seen,
                  (std::vector<std::vector<int>>{{before, before + 1}, {before + 1, before + 1}}));
    }
}

TEST_F(ReportViews, BusyIsClearedWhenTheRunFails) {
    TTestView v;
    EXPECT_THROW(v.Guard().Run([] { throw std::runtime_error("database gone"); }),
                 std::runtime_error);
    EXPECT_FALSE(sql_wait_reports);
    EXPECT_FALSE(v.Guard().Running());
    EXPECT_TRUE(v.Guard().Run({})); // the next run goes
}

TEST_F(ReportViews, AFormFreedDuringItsRunGoesAfterTheRun) {
    QWidget sheet;
    auto* v = new TTestView;
    v->setParent(&sheet);
    QPointer<QWidget> alive(v);
    bool stillThere = false;
    v->body = [&](TTestView& self) {
        // The host closes while the run pumps messages.
        self.close();
        THBX_WF::FreeFormWhenIdle(&self);
        stillThere = self.Guard().Pump() == false && alive;
    };
    v->FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_TRUE(stillThere);
    ASSERT_TRUE(alive); // freed only once control is back in the event loop
    EXPECT_EQ(alive->parent(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    // An idle form goes at once.
    auto* idle = new TTestView;
    QPointer<QWidget> idleAlive(idle);
    THBX_WF::FreeFormWhenIdle(idle);
    EXPECT_FALSE(idleAlive);
}

TEST_F(ReportViews, GroupMembersSkipGapsAndReachSlot200) {
    TTestView v;
    v.FormCommand(QStringLiteral("group"), rfix::kGroup, 0);
    EXPECT_EQ(v.GroupMembers(), (std::vector<int>{1, 2, 7, 50}));
    EXPECT_EQ(v.GroupKey(), QStringLiteral("1,2,7,50"));
    EXPECT_EQ(SVGrupa.GetGkeyByNr(rfix::kGroup), v.GroupKey());
    v.FormCommand(QStringLiteral("group"), 40, 0); // not configured
    EXPECT_TRUE(v.GroupMembers().empty());
    EXPECT_TRUE(v.GroupKey().isEmpty());
}

TEST_F(ReportViews, PreviewRefreshFollowsTheARBox) {
    QTemporaryDir dir;
    HBX.CFG->A.AppLIniFile = std::make_unique<TIniFile>(dir.path() + QStringLiteral("/u.ini"));
    struct Case {
        const char* name;
        bool ar;
        std::vector<int> builtAfterRefreshes; // after each of three refreshes
        int builtAfterPress;
    };
    const Case cases[] = {
        {"AR on: the first refresh blinks, every later one builds", true, {0, 1, 2}, 3},
        {"AR off: refreshes only blink; a press builds", false, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HBX.CFG->A.AppLIniFile->WriteBool(QStringLiteral("mrp"), QStringLiteral("pvtest"), c.ar);
        TTestPreview v;
        v.FormBuild();
        EXPECT_EQ(v.CheckBox2->isChecked(), c.ar);
        for (size_t i = 0; i < c.builtAfterRefreshes.size(); ++i) {
            v.FormCommand(QStringLiteral("refresh"), 0, 0);
            EXPECT_EQ(v.built, c.builtAfterRefreshes[i]) << "refresh " << i;
        }
        EXPECT_EQ(v.BTN_R->timer1.isActive(), !c.ar);
        v.show();
        userinput::ClickButton(v.XiButton1);
        EXPECT_EQ(v.built, c.builtAfterPress);
        EXPECT_FALSE(sql_wait_reports);
        EXPECT_EQ(v.preview->PageCount(), 1);
        // The box is written back at close.
        v.CheckBox2->setChecked(!c.ar);
        v.close();
        EXPECT_EQ(
            HBX.CFG->A.AppLIniFile->ReadBool(QStringLiteral("mrp"), QStringLiteral("pvtest"), c.ar),
            !c.ar);
        EXPECT_FALSE(v.BTN_R->timer1.isActive());
    }
    HBX.CFG->A.AppLIniFile.reset();
}

TEST_F(ReportViews, PreviewWheelScrollsOnlyWhenEnabled) {
    TTestPreview v;
    v.resize(400, 300);
    v.BTN_R->mode = 0;
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    ASSERT_EQ(v.built, 1);
    v.preview->SetZoom(1.0);
    v.preview->WheelScroll(-120, false);
    EXPECT_EQ(v.preview->ScrollY(), 120);
    v.preview->WheelScroll(240, false);
    EXPECT_EQ(v.preview->ScrollY(), 0);
    v.preview->WheelScroll(120, true);
    EXPECT_GT(v.preview->Zoom(), 1.0);
    EXPECT_FALSE(v.preview->WheelEnabled);
}

TEST_F(ReportViews, CopyPicture1TouchesOnlyThatObject) {
    QImage img(700, 350, QImage::Format_RGB32);
    img.fill(Qt::red);
    vrep::TMemo p1;
    p1.name = QStringLiteral("Picture1");
    vrep::TMemo other;
    other.name = QStringLiteral("Picture2");
    TMRP_D_Base::CopyPicture1(p1, img);
    TMRP_D_Base::CopyPicture1(other, img);
    EXPECT_EQ(p1.rect.size(), QSizeF(700, 350));
    EXPECT_EQ(p1.picture.pixel(3, 3), img.pixel(3, 3));
    EXPECT_TRUE(other.picture.isNull());
}

TEST_F(ReportViews, ShiftBoundsWidenTheStartOnly) {
    struct Case {
        const char* name;
        uint8_t def;
        int d, s;
        bool ok;
        TDateTime start, stop;
    };
    const double w = TMes_shift::kCorrection;
    const Case cases[] = {
        {"shift 1 of the 8-hour scheme", 0, 5, 1, true, rfix::Day(5, 6) - w, rfix::Day(5, 14)},
        {"shift 3 ends the next morning", 0, 5, 3, true, rfix::Day(5, 22) - w, rfix::Day(6, 6)},
        {"the 12-hour scheme has no shift 3", 2, 5, 3, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mes_shift.SetDef(c.def);
        TDateTime a = -1, b = -1;
        EXPECT_EQ(MRP_ShiftBounds(2026, 11, c.d, c.s, a, b), c.ok);
        EXPECT_NEAR(a, c.start, 1e-9);
        EXPECT_NEAR(b, c.stop, 1e-9);
    }
    mes_shift.SetDef(0);
}

TEST_F(ReportViews, ShiftRequestFillsTheRecord) {
    TMRP_HD hd(true);
    // Machine 1, 5 November, shift 1: bars 06..13; the 06:00 bar has 2700 s of work, the rest
    // 3000 s, each 300 s of unplanned stop.
    TZHDS rec;
    int pumps = 0;
    ASSERT_TRUE(MRP_ShiftRequest(hd, rfix::kSvA, 2026, 11, 5, 1, rec, [&] {
        ++pumps;
        return true;
    }));
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(sql_wait_reports_text, QStringLiteral("D:5 S:1"));
    EXPECT_EQ(rec.st[6], 2700 + 7 * 3000);
    EXPECT_EQ(rec.st[4], 8 * 300);
    EXPECT_TRUE(rec.Active());
    EXPECT_EQ(hd.RQ.shift_correct, 1);
    // The sums take counts and times, never a share or an OEE.
    TZHDS sum;
    sum.AddShift(rec);
    sum.AddShift(rec);
    EXPECT_EQ(sum.st[6], 2 * rec.st[6]);
    EXPECT_EQ(sum.cykle, 2 * rec.cykle);
    EXPECT_DOUBLE_EQ(sum.produkt, 2 * rec.produkt);
    EXPECT_EQ(sum.oee, 0.0f);
    EXPECT_EQ(sum.brakip, 0.0f);
    // A stopped pump asks nothing.
    TZHDS untouched;
    untouched.cykle = 5;
    EXPECT_FALSE(MRP_ShiftRequest(hd, rfix::kSvA, 2026, 11, 6, 2, untouched, [] { return false; }));
    EXPECT_EQ(untouched.cykle, 5);
    // A machine without bars in the shift is not active.
    TZHDS idle;
    ASSERT_TRUE(MRP_ShiftRequest(hd, rfix::kSvFar, 2026, 11, 5, 1, idle, nullptr));
    EXPECT_FALSE(idle.Active());
}
