// The failure and changeover intervals of a group: the walk over status events (class change,
// reason change within a class, failure then maintenance, an interval open at the end, the
// 1000-interval limit) and the event query over the report fixture's group.

#include "reports_test.h"
#include "screenshot.h"

#include "tdtselector.h"
#include "uMES_CFG_Rec.h"
#include "uMGUI.h"
#include "uMRP_S_SVList.h"
#include "uMRP_S_SVList_pp.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QTableWidget>

#include <vector>

using namespace rfix;

namespace {

constexpr double kMinute = 1.0 / 1440;

struct TExpect {
    int st_base;
    int str;
    int sec;
};

std::vector<TExpect> Intervals(const TSL_pp_class& sl) {
    std::vector<TExpect> out;
    for (int i = 0; i < sl.idx; ++i) {
        EXPECT_TRUE(sl.AW[size_t(i)].use);
        out.push_back({sl.AW[size_t(i)].st_base, sl.AW[size_t(i)].str, sl.AW[size_t(i)].sec});
    }
    return out;
}

bool operator==(const TExpect& a, const TExpect& b) {
    return a.st_base == b.st_base && a.str == b.str && a.sec == b.sec;
}

void PrintTo(const TExpect& e, std::ostream* os) {
    *os << "{" << e.st_base << "," << e.str << "," << e.sec << "}";
}

class GroupLists : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        // Machine 3 (model 1, extended reasons): two failure reasons and a setting reason.
        TCFGModelStatus& st = cfg_model[1].status;
        st.sr_base[10] = 5;
        st.sr_name[10] = QStringLiteral("Hydraulika");
        st.sr_base[11] = 5;
        st.sr_name[11] = QStringLiteral("Elektryka");
        st.sr_base[12] = 1;
        st.sr_name[12] = QStringLiteral("Smarowanie");
    }
    void TearDown() override {
        if (inserted_)
            conn_->Exec(QStringLiteral("delete from sv_ev where id >= 9000"));
        ReportsTest::TearDown();
    }
    void InsertEvents();
    bool inserted_ = false;
};

} // namespace

TEST_F(GroupLists, TheWalkOverStatusEvents) {
    struct Case {
        const char* name;
        int sv;
        uint32_t lmode;
        bool add_tpm;
        std::vector<int> statuses; // one event a minute
        std::vector<TExpect> expect;
    } cases[] = {
        {"a failure closed by work", kSvB, 0, false, {6, 5, 6}, {{5, 5, 60}}},
        {"a failure still going on at the end is absent", kSvB, 0, false, {6, 5}, {}},
        {"the same status again changes nothing", kSvB, 0, false, {5, 5, 5, 6}, {{5, 5, 180}}},
        {"a reason change within class 5 gives two intervals",
         kSvC,
         0,
         false,
         {10, 11, 6},
         {{5, 10, 60}, {5, 11, 60}}},
        {"a failure then maintenance, without the box", kSvB, 0, false, {5, 1, 6}, {{5, 5, 60}}},
        {"a failure then maintenance, with the box",
         kSvB,
         0,
         true,
         {5, 1, 6},
         {{5, 5, 60}, {1, 1, 60}}},
        {"a maintenance reason with the box", kSvC, 0, true, {12, 6}, {{1, 12, 60}}},
        {"changeover and setting",
         kSvB,
         1,
         true,
         {2, 3, 5, 2, 6},
         {{2, 2, 60}, {3, 3, 60}, {2, 2, 60}}},
        {"setting without the box", kSvB, 1, false, {3, 2, 6}, {{2, 2, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSL_pp_class sl;
        sl.lmode = c.lmode;
        sl.add_tpm = c.add_tpm;
        std::vector<TSL_Event> ev;
        for (size_t i = 0; i < c.statuses.size(); ++i)
            ev.push_back({Day(5, 8) + double(i) * kMinute, c.statuses[i], QString()});
        sl.WalkEvents(c.sv, QStringLiteral("M"), ev);
        EXPECT_EQ(Intervals(sl), c.expect);
    }
}

TEST_F(GroupLists, NamesOfTheStatusAndTheReason) {
    TSL_pp_class sl;
    sl.WalkEvents(kSvC, QStringLiteral("Prasa 3"),
                  {{Day(5, 8), 10, QStringLiteral("wyciek")}, {Day(5, 9), 6, QString()}});
    ASSERT_EQ(sl.idx, 1);
    const TSL_AW_record& a = sl.AW[0];
    EXPECT_EQ(a.sv, kSvC);
    EXPECT_EQ(a.sv_name, "Prasa 3");
    EXPECT_EQ(a.st_name_r, "Hydraulika");
    EXPECT_TRUE(a.st_name.endsWith(QStringLiteral(" : Hydraulika")));
    EXPECT_FALSE(a.st_name_b.isEmpty());
    EXPECT_EQ(a.cmt, "wyciek");
    EXPECT_DOUBLE_EQ(a.tstop, Day(5, 9));
}

TEST_F(GroupLists, AtMost1000IntervalsAreKept) {
    TSL_pp_class sl;
    std::vector<TSL_Event> ev;
    for (int i = 0; i < 2 * 1100; ++i)
        ev.push_back({Day(1) + i * kMinute, i % 2 ? 6 : 5, QString()});
    sl.WalkEvents(kSvB, QStringLiteral("M"), ev);
    EXPECT_EQ(sl.idx, 1000);
    EXPECT_TRUE(sl.AW[999].use);
}

void GroupLists::InsertEvents() {
    // Machine 7 (group position 150): a failure with a comment, maintenance right after it,
    // work, and a failure still going on at the range end; one event of mode 0 is no change.
    const struct {
        int id;
        TDateTime t;
        int mode, st, cmt;
    } rows[] = {
        {9001, Day(10, 8), 1, 5, 1},     {9002, Day(10, 9), 1, 1, 0},
        {9003, Day(10, 9, 30), 1, 6, 0}, {9004, Day(10, 9, 40), 0, 5, 0},
        {9005, Day(12, 8), 1, 5, 0},
    };
    inserted_ = true;
    for (const auto& r : rows)
        ASSERT_TRUE(conn_->Exec(QStringLiteral("insert into sv_ev (id, sv, mode, ctime, tshift, "
                                               "id_task, id_u, id_op, id_cmt, new_st, p) values "
                                               "(?, ?, ?, ?, 1, 0, 0, 0, ?, ?, 0)"),
                                {r.id, kSvFar, r.mode, FIB_ToTimestamp(r.t), r.cmt, r.st}));
}

TEST_F(GroupLists, TheGroupsEventsFromTheDatabase) {
    InsertEvents();
    struct Case {
        const char* name;
        bool add_tpm;
        std::vector<TExpect> expect;
    } cases[] = {
        {"failures only", false, {{5, 5, 3600}}},
        {"with maintenance", true, {{5, 5, 3600}, {1, 1, 1800}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSL_pp_class sl;
        sl.grupa_nr = kGroup;
        sl.tstart = Day(1);
        sl.tstop = Day(kDays, 23, 59, 59);
        sl.add_tpm = c.add_tpm;
        for (int twice = 0; twice < 2; ++twice) { // refreshing twice gives the same list
            ASSERT_TRUE(sl.aw_loop().IsEmpty());
            EXPECT_EQ(sl.idg, 4u);
            EXPECT_EQ(sl.gkey, "1,2,7,50");
            EXPECT_EQ(Intervals(sl), c.expect);
            EXPECT_EQ(sl.AW[0].cmt, "Awaria hydrauliki");
            EXPECT_EQ(sl.AW[0].sv_name, "Wtryskarka 7");
        }
    }
}

TEST_F(GroupLists, TheWindowListsTheIntervalsWithTheirColours) {
    InsertEvents();
    TMRP_S_SVList w;
    w.nr_grupy = kGroup;
    w.lmode = 0;
    w.multiDT->dt_active = true;
    w.multiDT->dtSelect1->DTStart = Day(1);
    w.multiDT->dtSelect1->DTStop = Day(kDays, 23, 59, 59);
    w.CheckBox1->setChecked(true);
    w.FormActivate();
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("lista awarii")));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("  Hala A")));
    EXPECT_TRUE(w.lastError.isEmpty());
    ASSERT_EQ(w.sg->rowCount(), 3);
    EXPECT_EQ(w.sg->item(0, 8)->text(), "Czas");
    EXPECT_EQ(w.sg->item(1, 2)->text(), "Wtryskarka 7");
    EXPECT_EQ(w.sg->item(1, 10)->text(), "Awaria hydrauliki");
    EXPECT_EQ(w.sg->item(1, 8)->text(), myTime.SecTcDGM(3600));
    EXPECT_EQ(w.sg->item(2, 3)->background().color(), QColor(0xFF, 0x9F, 0x66)); // maintenance
    EXPECT_EQ(w.sg->item(1, 3)->background().color(), QColor(Qt::white));
    const TExportSource src = w.vds.Source();
    ASSERT_EQ(src.rowCount(), 2);
    EXPECT_EQ(src.value(1, QStringLiteral("czas")).toInt(), 1800);
    EXPECT_EQ(src.value(0, QStringLiteral("maszyna")).toString(), "Wtryskarka 7");
    w.resize(1300, 300);
    shots::Save(w, OutDir("screens"), QStringLiteral("TMRP_S_SVList"));
    // Without the box: the failure only.
    w.CheckBox1->click();
    EXPECT_EQ(w.sg->rowCount(), 2);

    TMRP_S_SVList pz;
    pz.nr_grupy = kGroup;
    pz.lmode = 1;
    pz.FormActivate();
    EXPECT_EQ(pz.CheckBox1->text(), "Dodaj ustawianie");
    EXPECT_TRUE(pz.windowTitle().startsWith(QString::fromUtf8("lista przezbrojeń")));
}
