// The failure and changeover intervals of a group: the walk over status events (class change,
// reason change within a class, failure then maintenance, an interval open at the end, the
// 1000-interval limit), the event query over the report fixture's group, and the lists'
// export written by the export window and read back as a spreadsheet reads a CSV file.

#include "csv_reader.h"
#include "grid_sizes.h"
#include "reports_test.h"
#include "screenshot.h"
#include "user_input.h"

#include "tdtselector.h"
#include "uHBXC_Export_Form.h"
#include "uHBXL.h"
#include "uMES_CFG_Rec.h"
#include "uMGUI.h"
#include "uMRP_S_SVList.h"
#include "uMRP_S_SVList_pp.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <vector>

using namespace rfix;

namespace {

// Times are counted in days, so a minute is 1/1440.
constexpr double kMinute = 1.0 / 1440;

// The parts of an interval that the tests compare: its status class, the status itself and its
// length in seconds. For a status without a reason the first two are equal, as in {5, 5, 60}; a
// reason of class 5 reads {5, 10, 60}.
struct TExpect {
    int st_base;
    int str;
    int sec;
};

// Only the first idx entries of AW belong to the list, and each of them must be marked as used.
std::vector<TExpect> Intervals(const TSL_pp_class& sl) {
    std::vector<TExpect> out;
    for (int i = 0; i < sl.idx; ++i) {
        EXPECT_TRUE(sl.AW[size_t(i)].use);
        out.push_back({sl.AW[size_t(i)].st_base, sl.AW[size_t(i)].str, sl.AW[size_t(i)].sec});
    }
    return out;
}

// EXPECT_EQ on two vectors of TExpect needs this operator.
bool operator==(const TExpect& a, const TExpect& b) {
    return a.st_base == b.st_base && a.str == b.str && a.sec == b.sec;
}

// GoogleTest finds this function by the type's namespace and prints the three numbers when a
// comparison fails, instead of raw bytes.
void PrintTo(const TExpect& e, std::ostream* os) {
    *os << "{" << e.st_base << "," << e.str << "," << e.sec << "}";
}

class GroupLists : public ReportsTest {
protected:
    void SetUp() override {
        // The base class goes first, and the reasons are then added on top of the configuration it
        // leaves.
        ReportsTest::SetUp();
        // Machine 3 (model 1, extended reasons): two failure reasons and a setting reason.
        TCFGModelStatus& st = cfg_model[1].status;
        // sr_base leads from a status number to its class: 10 and 11 are reasons of class 5, 12 is
        // one of class 1. The walk needs this to sort the events of machine 3.
        st.sr_base[10] = 5;
        st.sr_name[10] = QStringLiteral("Hydraulika");
        st.sr_base[11] = 5;
        st.sr_name[11] = QStringLiteral("Elektryka");
        st.sr_base[12] = 1;
        st.sr_name[12] = QStringLiteral("Smarowanie");
    }
    void TearDown() override {
        // Rows added by these tests have ids from 9001 up, so this removes them and leaves the
        // fixture's own events. It runs before the base class tears down, while the connection is
        // still in use.
        if (inserted_)
            conn_->Exec(QStringLiteral("delete from sv_ev where id >= 9000"));
        ReportsTest::TearDown();
    }
    void InsertEvents();
    // Set before the first insert, so that a run which fails halfway is also cleaned up.
    bool inserted_ = false;
};

} // namespace

TEST_F(GroupLists, TheWalkOverStatusEvents) {
    struct Case {
        const char* name;
        int sv;
        // Mode 0 lists failures, class 5, and mode 1 lists changeovers, class 2.
        uint32_t lmode;
        // Adds the second class of the mode: maintenance, class 1, to the failures, or setting,
        // class 3, to the changeovers.
        bool add_tpm;
        std::vector<int> statuses; // one event a minute
        // An interval lasts from the event that opens it to the first event with another status.
        // With one event a minute, {5, 5, 5, 6} opens at minute 0 and closes at minute 3, hence
        // 180 s.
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
        // The events start at 08:00 on day 5 and are handed over in time order, each one minute
        // after the last.
        for (size_t i = 0; i < c.statuses.size(); ++i)
            ev.push_back({Day(5, 8) + double(i) * kMinute, c.statuses[i], QString()});
        // WalkEvents gets the events directly, so the cases need no rows in the database.
        sl.WalkEvents(c.sv, QStringLiteral("M"), ev);
        EXPECT_EQ(Intervals(sl), c.expect);
    }
}

TEST_F(GroupLists, NamesOfTheStatusAndTheReason) {
    TSL_pp_class sl;
    sl.WalkEvents(kSvC, QStringLiteral("Prasa 3"),
                  {{Day(5, 8), 10, QStringLiteral("wyciek")}, {Day(5, 9), 6, QString()}});
    // The second event, work an hour later, closes the interval. Without it the failure would
    // still be open and the list empty.
    ASSERT_EQ(sl.idx, 1);
    const TSL_AW_record& a = sl.AW[0];
    EXPECT_EQ(a.sv, kSvC);
    EXPECT_EQ(a.sv_name, "Prasa 3");
    // The reason's name stands alone in st_name_r and also ends st_name, after the separator.
    EXPECT_EQ(a.st_name_r, "Hydraulika");
    EXPECT_TRUE(a.st_name.endsWith(QStringLiteral(" : Hydraulika")));
    EXPECT_FALSE(a.st_name_b.isEmpty());
    // The comment comes from the event that opened the interval; the closing one has an empty
    // text.
    EXPECT_EQ(a.cmt, "wyciek");
    EXPECT_DOUBLE_EQ(a.tstop, Day(5, 9));
}

TEST_F(GroupLists, EveryIntervalIsKeptPastTheFirst1000) {
    TSL_pp_class sl;
    std::vector<TSL_Event> ev;
    // Even events open a failure and odd ones close it a minute later, so 2200 events make 1100
    // intervals.
    for (int i = 0; i < 2 * 1100; ++i)
        ev.push_back({Day(1) + i * kMinute, i % 2 ? 6 : 5, QString()});
    sl.WalkEvents(kSvB, QStringLiteral("M"), ev);
    ASSERT_EQ(sl.idx, 1100);
    for (int i = 0; i < sl.idx; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(sl.AW[size_t(i)].use);
        // Interval i is opened by event 2 * i, so its start lies 2 * i minutes after the first.
        // Checking this for each entry shows that none is lost, repeated or moved beyond number
        // 1000.
        EXPECT_DOUBLE_EQ(sl.AW[size_t(i)].tstart, Day(1) + 2 * i * kMinute);
        EXPECT_EQ(sl.AW[size_t(i)].sec, 60);
    }
}

void GroupLists::InsertEvents() {
    // Machine 7 (group position 150): a failure with a comment, maintenance right after it,
    // work, and a failure still going on at the range end; one event of mode 0 is no change.
    const struct {
        // The last field is the id of a comment row, with 0 for none. Id 1 is the text that the
        // lists show as "Awaria hydrauliki".
        int id;
        TDateTime t;
        int mode, st, cmt;
    } rows[] = {
        {9001, Day(10, 8), 1, 5, 1},     {9002, Day(10, 9), 1, 1, 0},
        {9003, Day(10, 9, 30), 1, 6, 0}, {9004, Day(10, 9, 40), 0, 5, 0},
        {9005, Day(12, 8), 1, 5, 0},
    };
    inserted_ = true;
    // The columns take the comment before the status, so r.cmt is passed ahead of r.st although
    // the struct has them the other way round.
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
        // The failure runs from 08:00 to 09:00, 3600 s, and the maintenance from 09:00 to 09:30,
        // 1800 s. The failure of day 12 has no closing event and is absent from both lists.
        std::vector<TExpect> expect;
    } cases[] = {
        {"failures only", false, {{5, 5, 3600}}},
        {"with maintenance", true, {{5, 5, 3600}, {1, 1, 1800}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSL_pp_class sl;
        // The group, the range and the box are all read by aw_loop, so they are set before it is
        // called.
        sl.grupa_nr = kGroup;
        sl.tstart = Day(1);
        sl.tstop = Day(kDays, 23, 59, 59);
        sl.add_tpm = c.add_tpm;
        for (int twice = 0; twice < 2; ++twice) { // refreshing twice gives the same list
            ASSERT_TRUE(sl.aw_loop().IsEmpty());
            // The group has four machines. Its position with 600 is left out of the count and of
            // the key that names the machines.
            EXPECT_EQ(sl.idg, 4u);
            EXPECT_EQ(sl.gkey, "1,2,7,50");
            EXPECT_EQ(Intervals(sl), c.expect);
            // Both texts come from the database: the comment by the id stored with the opening
            // event, the name by the machine.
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
    // The window takes the range from its selector, so the dates and the box are set before
    // FormActivate fills the list.
    w.multiDT->dt_active = true;
    w.multiDT->dtSelect1->DTStart = Day(1);
    w.multiDT->dtSelect1->DTStop = Day(kDays, 23, 59, 59);
    w.CheckBox1->setChecked(true);
    w.FormActivate();
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("lista awarii")));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("  Hala A")));
    EXPECT_TRUE(w.lastError.isEmpty());
    // One heading row and two intervals. Grid rows therefore count from 1, with the failure in row
    // 1 and the maintenance in row 2.
    ASSERT_EQ(w.sg->rowCount(), 3);
    EXPECT_EQ(w.sg->item(0, 8)->text(), "Czas");
    EXPECT_EQ(w.sg->item(1, 2)->text(), "Wtryskarka 7");
    EXPECT_EQ(w.sg->item(1, 10)->text(), "Awaria hydrauliki");
    EXPECT_EQ(w.sg->item(1, 8)->text(), myTime.SecTcDGM(3600));
    EXPECT_EQ(w.sg->item(2, 3)->background().color(), QColor(0xFF, 0x9F, 0x66)); // maintenance
    EXPECT_EQ(w.sg->item(1, 3)->background().color(), QColor(Qt::white));
    // The export source has no heading row, so its row 1 is grid row 2. It gives the duration as a
    // number of seconds, where the grid shows a time text.
    const TExportSource src = w.vds.Source();
    ASSERT_EQ(src.rowCount(), 2);
    EXPECT_EQ(src.value(1, QStringLiteral("czas")).toInt(), 1800);
    EXPECT_EQ(src.value(0, QStringLiteral("maszyna")).toString(), "Wtryskarka 7");
    w.resize(1300, 300);
    w.show();
    // Lets the window lay itself out and paint before the picture is taken.
    QApplication::processEvents();
    shots::Save(w, OutDir("screens"), QStringLiteral("TMRP_S_SVList"));
    // The margin and the colour column at their widths.
    EXPECT_EQ(gridsizes::Widths(w.sg, 4)[0], 5);
    EXPECT_EQ(gridsizes::Widths(w.sg, 4)[3], 12);
    // Without the box: the failure only.
    userinput::ClickButton(w.CheckBox1);
    // Clicking the box rebuilds the list at once, which leaves the heading and the failure.
    EXPECT_EQ(w.sg->rowCount(), 2);

    // The same window in mode 1 changes its title and the caption of the box.
    TMRP_S_SVList pz;
    pz.nr_grupy = kGroup;
    pz.lmode = 1;
    pz.FormActivate();
    EXPECT_EQ(pz.CheckBox1->text(), "Dodaj ustawianie");
    EXPECT_TRUE(pz.windowTitle().startsWith(QString::fromUtf8("lista przezbrojeń")));
}

namespace {

// The cells of a CSV file as an RFC 4180 reader takes them.
std::vector<QStringList> ReadCsv(const QString& path) {
    QFile f(path);
    // A file that was not written gives an empty result, which the callers catch by comparing the
    // number of rows.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString error;
    // Text that breaks the CSV rules fails the test here, but the rows read so far are still
    // returned for the checks that follow.
    const csvtest::Records rows = csvtest::ReadCsv(f.readAll(), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return rows;
}

} // namespace

// Machine 7's failure (a comment, an hour) and its maintenance (half an hour); machine 2's
// changeover (45 minutes) and its setting (15 minutes). Each list exports its intervals with
// the durations in seconds.
TEST_F(GroupLists, EachListExportsItsIntervalsWithTheirCells) {
    InsertEvents();
    // Machine 2 changes over from 06:00 to 06:45, 2700 s, and is set until 07:00, 900 s. The last
    // event, work, is needed to close the setting. The ids lie above 9000, so TearDown removes
    // these rows too.
    const struct {
        int id;
        TDateTime t;
        int st;
    } changes[] = {{9101, Day(11, 6), 2}, {9102, Day(11, 6, 45), 3}, {9103, Day(11, 7), 6}};
    for (const auto& r : changes)
        ASSERT_TRUE(conn_->Exec(QStringLiteral("insert into sv_ev (id, sv, mode, ctime, tshift, "
                                               "id_task, id_u, id_op, id_cmt, new_st, p) values "
                                               "(?, ?, 1, ?, 1, 0, 0, 0, 0, ?, 0)"),
                                {r.id, kSvB, FIB_ToTimestamp(r.t), r.st}));
    const auto at = [](TDateTime t) { return myTime.AsStr(t, 0); };
    struct Case {
        const char* name;
        uint32_t lmode;
        // Six cells for a file of eight columns: number, machine, start, stop, seconds and
        // comment. Cells 2 to 5 here match columns 4 to 7 of the file, since the two status names
        // stand between.
        std::vector<QStringList> rows; // without the status names, checked against the grid
    };
    const Case cases[] = {
        {"failures with maintenance",
         0,
         {{"7", "Wtryskarka 7", at(Day(10, 8)), at(Day(10, 9)), "3600", "Awaria hydrauliki"},
          {"7", "Wtryskarka 7", at(Day(10, 9)), at(Day(10, 9, 30)), "1800", ""}}},
        {"changeovers with setting",
         1,
         {{"2", "Prasa 2", at(Day(11, 6)), at(Day(11, 6, 45)), "2700", ""},
          {"2", "Prasa 2", at(Day(11, 6, 45)), at(Day(11, 7)), "900", ""}}},
    };
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMRP_S_SVList w;
        w.nr_grupy = kGroup;
        w.lmode = c.lmode;
        w.multiDT->dt_active = true;
        w.multiDT->dtSelect1->DTStart = Day(1);
        w.multiDT->dtSelect1->DTStop = Day(kDays, 23, 59, 59);
        w.CheckBox1->setChecked(true);
        w.FormActivate();
        ASSERT_EQ(w.sg->rowCount(), int(c.rows.size()) + 1);
        // Written twice: durations as time texts, then in seconds.
        const QString asTime = out.filePath(QStringLiteral("lista%1_czas.csv").arg(c.lmode));
        const QString path = out.filePath(QStringLiteral("lista%1.csv").arg(c.lmode));
        int windows = 0;
        // The function given here takes the place of the export window and is called by the
        // exporter. It drives a real form: one click for the time texts, one for the seconds.
        THBX_Exporter::InstallWindow([&](THBX_Exporter& e) {
            ++windows;
            THBXC_Export_Form form(e);
            QString next = asTime;
            // The form asks for a file name at each export. The answer is read from next at that
            // moment, so changing next between the clicks sends the second export to another file.
            form.AskFile = [&](const QString&, const QString&) { return next; };
            form.show();
            EXPECT_TRUE(form.ComboBox1->isVisible()) << "the time format is offered";
            userinput::ClickButton(form.XiButton[2]); // CSV
            next = path;
            form.ComboBox1->setCurrentIndex(1); // seconds
            userinput::ClickButton(form.XiButton[2]);
            // Escape must close the form, which ends the export.
            QTest::keyClick(&form, Qt::Key_Escape);
            EXPECT_FALSE(form.isVisible());
        });
        w.show();
        // The button starts the export, and the function above has run by the time the click
        // returns, so both files can be read below.
        userinput::ClickButton(w.XiButton1);
        // The function refers to variables of this loop pass, so it is taken out before they go
        // out of scope.
        THBX_Exporter::InstallWindow(nullptr);
        ASSERT_EQ(windows, 1);
        const std::vector<QStringList> timed = ReadCsv(asTime);
        ASSERT_EQ(timed.size(), c.rows.size() + 1);
        for (size_t r = 0; r < c.rows.size(); ++r) {
            ASSERT_EQ(timed[r + 1].size(), 8);
            // Column 6 is the duration. The first file has it as a text, for example the one
            // myTime makes of 3600 s.
            EXPECT_EQ(timed[r + 1][6], myTime.SecTcDGM(c.rows[r][4].toInt()));
        }
        const std::vector<QStringList> csv = ReadCsv(path);
        ASSERT_EQ(csv.size(), c.rows.size() + 1);
        // The heading is compared letter by letter, as the list writes it. The extra brackets keep
        // the commas of the braces from splitting the macro's arguments.
        EXPECT_EQ(csv[0], (QStringList{"SV", "Maszyna", "Ststus B", "Ststus R", "od", "do", "Czas",
                                       "Komentarz"}));
        for (size_t r = 0; r < c.rows.size(); ++r) {
            SCOPED_TRACE(r);
            const QStringList& got = csv[r + 1];
            ASSERT_EQ(got.size(), 8);
            const QStringList& want = c.rows[r];
            EXPECT_EQ(got[0], want[0]);
            EXPECT_EQ(got[1], want[1]);
            // The status names as the list shows them.
            EXPECT_FALSE(got[2].isEmpty());
            // The names are compared with grid columns 4 and 5. The grid has a heading, so file
            // row r + 1 stands beside grid row r + 1.
            EXPECT_EQ(got[2], w.sg->item(int(r) + 1, 4)->text());
            EXPECT_EQ(got[3], w.sg->item(int(r) + 1, 5)->text());
            EXPECT_EQ(got[4], want[2]);
            EXPECT_EQ(got[5], want[3]);
            // toInt returns 0 for a text it cannot read. The flag proves that the cell holds a
            // bare number and not a time text.
            bool number = false;
            EXPECT_EQ(got[6].toInt(&number), want[4].toInt());
            EXPECT_TRUE(number) << got[6].toStdString();
            EXPECT_EQ(got[7], want[5]);
        }
    }
}
