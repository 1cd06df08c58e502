// The event list and the event and andon tabs on an embedded database: what each query asks
// and the rows it gives on a small set of events, the group keys, the pictures and colours,
// the event tab's filters and its linked comment, and the andon tab in simulated time (reads
// on a new change byte only, the time-bar steps, the blinking frame, a failed read), and the
// list's export and simple print. The pictures go into the build folder's screens/, the
// print's PDF into its reports/.

#include "screenshot.h"
#include "tabs_test_app.h"
#include "test_db_fixture.h"
#include "tmescelldelegate.h"
#include "uMES_EV.h"
#include "uMES_G_Res.h"
#include "uMES_MS_D_Andon.h"
#include "uMES_MS_D_SVEV.h"
#include "uMPO_CommentComments.h"
#include "uMPO_Factory.h"

#include "treport.h"
#include "uHBXC_FRX.h"
#include "uHBXC_export.h"

#include "platform/clock.h"
#include "shown_columns.h"
#include "tmescanvas.h"
#include "tmessatacjainfo.h"
#include "uHBXC_dataView.h"
#include "uHBXG.h"
#include "uHBXL_ui.h"
#include "uHBX_CORE_DB.h"
#include "uMES_BASE.h"
#include "uMES_G.h"
#include "uMES_HBX.h"
#include "user_input.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>

#include <functional>
#include <memory>
#include <tuple>

namespace {

// The three machines of the group. Machine 99 has an event and an andon call but is left out here,
// which lets the tests tell queries over the group from queries over the whole hall.
const std::vector<TSampleMachine> kHall = {
    {31, "Prasa 31", 6, 80.0f, 100, 0, 0},
    {32, "Wtryskarka 32", 2, 40.0f, 100, 0, 0},
    {33, "Robot <33>", 6, 70.0f, 100, 0, 0},
};
// A group that is in use but has no members, as SetUp prepares it.
constexpr int kEmptyGroup = 2;

struct TEvRow {
    int id, sv, mode, modeg, p, mark;
    // Ages are counted back from the moment the database is made, so the rows stay inside or
    // outside the queries' time windows on whatever day the tests run.
    double daysAgo;
    int task, u, op, cmt, newSt;
};
// The row counts in the tests come from this table, so a changed row means counting again. Event 3
// has p 0 and is left out by default. Event 5 is 6 days old, outside the machine's 5 days but
// inside the group's 7. Event 7, at 8 days, is outside both. Event 6 belongs to machine 99, which
// is not in the group.
const TEvRow kEvents[] = {
    {1, 31, 1, 1, 1, 0, 0.1, 500, 7, 8, 0, 2}, {2, 31, 0, 22, 1, 2, 0.2, 0, 7, 0, 1, 0},
    {3, 31, 10, 2, 0, 1, 1.0, 0, 0, 8, 0, 0},  {4, 32, 32, 4, 1, 0, 2.0, 0, 0, 0, 0, 0},
    {5, 31, 1, 1, 1, 1, 6.0, 0, 0, 0, 0, 3},   {6, 99, 30, 4, 1, 0, 0.5, 0, 0, 0, 0, 0},
    {7, 32, 14, 3, 1, 0, 8.0, 0, 0, 0, 0, 0},  {8, 33, 40, 5, 1, 0, 3.0, 500, 0, 0, 0, 0},
};

// The database is made on first use and shared by the tests of this program, so a test that adds
// rows has to take them out again.
QString EventsDb() {
    static const QString path = [] {
        const QString p = dbtest::MakeDatabase(QStringLiteral("tabs_events.fdb"),
                                               HBX_SchemaScript(THBX_Schema::Main));
        // An empty path means that the database could not be made. It is passed on as it is, and
        // SetUp stops on it.
        if (p.isEmpty())
            return p;
        dbtest::Conn c(p);
        // A failed statement is recorded with its text and the database's message, and the filling
        // goes on, so one run reports every bad statement.
        auto run = [&c](const QString& sql, const QVariantList& v = {}) {
            if (!c.Exec(sql, v))
                ADD_FAILURE() << sql.toStdString() << ": " << c.q.LastError().text.toStdString();
        };
        // The angle brackets in the first name check that the list gives names as they are stored.
        run(QStringLiteral("insert into zq_users (id, nazwisko, imie) values (7, 'Nowak', "
                           "'Anna <A>')"));
        run(QStringLiteral("insert into zq_users (id, nazwisko, imie) values (8, 'Kowal', 'Jan')"));
        // The note holds markup and a Windows line end, so the memo test can see that the tag
        // stays plain text and the line end becomes a single newline.
        run(QStringLiteral("insert into sv_comments (id, sv, note) values (1, 31, ?)"),
            {QStringLiteral("Uwaga <b>\r\nna prasie")});
        run(QStringLiteral("insert into task (id, name, product) values (500, 'ZL/500', "
                           "'Detal')"));
        // The columns the tests do not vary get fixed values here. The times are the current time
        // minus the age in days, so 0.1 is a little over two hours ago.
        for (const TEvRow& e : kEvents)
            run(QStringLiteral("insert into sv_ev (id, sv, mode, modeg, p, mark, ctime, id_task, "
                               "id_u, id_op, id_cmt, new_st, tshift, m_t, m_sc, m_d, m_w, m_j, "
                               "m_oee, m_p, m_br) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2, "
                               "1, 3600, 9000, 8000, 9500, 6840, 1234, 5)"),
                {e.id, e.sv, e.mode, e.modeg, e.p, e.mark,
                 FIB_ToTimestamp(plat::FromQDateTime(QDateTime::currentDateTime()) - e.daysAgo),
                 e.task, e.u, e.op, e.cmt, e.newSt});
        return p;
    }();
    return path;
}

// Each test opens its own connection to the shared file, with a group of three machines and an
// empty group beside it.
class Events : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        SetGroup(kHall);
        // The entry is replaced as a whole, which also drops members that an earlier test put into
        // this group.
        cfg_grupa[kEmptyGroup] = TcfgGrupa{};
        cfg_grupa[kEmptyGroup].use = true;
        path_ = EventsDb();
        // The check comes before the path is used, so a missing database is reported as such and
        // not as a failed open.
        ASSERT_FALSE(path_.isEmpty());
        db_.Name = QStringLiteral("events");
        db_.DBName = path_;
        db_.DBParams = dbtest::EmbeddedParams();
        ASSERT_TRUE(db_.Open()) << db_.LastError().text.toStdString();
    }
    // The time is taken from QDateTime and not from the platform clock, so it stays real when a
    // test sets a simulated one. The event rows are dated the same way.
    TDateTime Now() const { return plat::FromQDateTime(QDateTime::currentDateTime()); }
    // The event tab shown with the group's list read.
    std::unique_ptr<TMES_MS_D_SVEV> ShownTab() {
        auto tab = std::make_unique<TMES_MS_D_SVEV>(nullptr, &db_);
        tab->settle = nullptr;
        tab->FormBuild();
        tab->resize(1500, 700);
        tab->show();
        // The group command is what reads the list, so the tab comes back with the default events
        // of the group, five rows.
        tab->FormCommand(QStringLiteral("grupa"), kGroup, 0);
        return tab;
    }

    QString path_;
    TpFIBDatabase db_;
};

TEST_F(Events, EachQueryAsksWhatItsModeSaysAndGivesItsRows) {
    QWidget panel;
    TMES_EV ev(TMES_EV::kMachines, &panel, &db_);
    struct Case {
        const char* name;
        std::function<int()> run;
        // The query is built a second time beside the call, so its text can be checked while the
        // call gives the rows. Both must be given the same arguments.
        TEVQuery q;
        QStringList has; // texts the query holds
        int rows;
    };
    // One moment is used for the query and for the call, so that both describe the same time
    // window.
    const TDateTime now = Now();
    // The counts follow from kEvents. Machine 31 by default gives events 1 and 2, marked just 2,
    // and all of them 1, 2 and 3. The group gives 1, 2, 4, 5 and 8, its production 1, 2 and 5, and
    // all of them event 3 as well. In GetMode_rev the third argument is the operator, the fourth
    // the user and the fifth the order.
    const Case cases[] = {
        {"machine, default events",
         [&] { return ev.Get_Mode0(31, 0, false, false); },
         TMES_EV::Q_Mode0(31, 0, false, false),
         {"e.sv=:sv", "current_timestamp -5", "and e.p=1"},
         2},
        {"machine, marked",
         [&] { return ev.Get_Mode0(31, 0, true, false); },
         TMES_EV::Q_Mode0(31, 0, true, false),
         {"and e.mark<>0"},
         1},
        {"machine, all",
         [&] { return ev.Get_Mode0(31, 0, false, true); },
         TMES_EV::Q_Mode0(31, 0, false, true),
         {},
         3},
        {"machine, production",
         [&] { return ev.Get_Mode0(31, 1, false, false); },
         TMES_EV::Q_Mode0(31, 1, false, false),
         {"and e.modeg in (1,6,7,8,10,14,16,17"},
         2},
        {"group",
         [&] { return ev.Get_Mode1(kGroup, 0, false, false); },
         TMES_EV::Q_Mode1(kGroup, 0, false, false),
         {"e.sv in (31,32,33)", "current_timestamp -7"},
         5},
        {"group, production",
         [&] { return ev.Get_Mode1(kGroup, 1, false, false); },
         TMES_EV::Q_Mode1(kGroup, 1, false, false),
         {},
         3},
        {"group, comments only",
         [&] { return ev.Get_Mode1(kGroup, 0, false, true); },
         TMES_EV::Q_Mode1(kGroup, 0, false, true),
         {"and e.mode=0"},
         1},
        {"group, all",
         [&] { return ev.Get_Mode1(kGroup, 0, true, false); },
         TMES_EV::Q_Mode1(kGroup, 0, true, false),
         {},
         6},
        {"order",
         [&] { return ev.Get_Mode2(500, 0, false); },
         TMES_EV::Q_Mode2(500, 0, false),
         {"e.id_task=:tid"},
         2},
        {"review, machine, no time",
         [&] { return ev.GetMode_rev(false, 31, 0, 0, 0, 0, true, 0, 0, QString(), true); },
         TMES_EV::Q_Mode_rev(false, 31, 0, 0, 0, 0, true, 0, 0, true),
         {"T.id as task_id"},
         4},
        {"review, machine, two days",
         [&] {
             // The closing false turns the time bounds on. Events 1, 2 and 3 lie within two days,
             // while event 5, at 6 days, drops out. The cases that pass true ignore both times and
             // give four rows.
             return ev.GetMode_rev(false, 31, 0, 0, 0, 0, true, now - 2, now, QString(), false);
         },
         TMES_EV::Q_Mode_rev(false, 31, 0, 0, 0, 0, true, now - 2, now, false),
         {":day", ":day2"},
         3},
        {"review, user",
         [&] { return ev.GetMode_rev(false, 31, 0, 7, 0, 0, true, 0, 0, QString(), true); },
         TMES_EV::Q_Mode_rev(false, 31, 0, 7, 0, 0, true, 0, 0, true),
         {"e.id_u =:id_u"},
         2},
        {"review, operator",
         [&] { return ev.GetMode_rev(false, 31, 8, 0, 0, 0, true, 0, 0, QString(), true); },
         TMES_EV::Q_Mode_rev(false, 31, 8, 0, 0, 0, true, 0, 0, true),
         {"e.id_op =:id_op"},
         2},
        {"review, order",
         [&] { return ev.GetMode_rev(false, 31, 0, 0, 500, 0, true, 0, 0, QString(), true); },
         TMES_EV::Q_Mode_rev(false, 31, 0, 0, 500, 0, true, 0, 0, true),
         {":task_id"},
         1},
        {"review, group",
         [&] { return ev.GetMode_rev(true, kGroup, 0, 0, 0, 0, true, 0, 0, QString(), true); },
         TMES_EV::Q_Mode_rev(true, kGroup, 0, 0, 0, 0, true, 0, 0, true),
         {},
         7},
        {"user's events",
         [&] { return ev.GetMode_op(7, 0, true, now - 7, now, QString()); },
         TMES_EV::Q_Mode_op(7, 0, true, now - 7, now),
         {"e.id_u =:id_u"},
         2},
        {"andon",
         [&] { return ev.Get_Mode_andon(); },
         TMES_EV::Q_Mode_andon(),
         {"e.mode in (30,31,32,33,34,35)"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.q.run);
        // The newest event comes first in every query, and later tests rely on it when they read
        // rows by number.
        EXPECT_TRUE(c.q.sql.endsWith(QStringLiteral("order by e.ctime desc ")));
        for (const QString& h : c.has)
            EXPECT_TRUE(c.q.sql.contains(h)) << c.q.sql.toStdString();
        // The same list object runs the cases one after another, so each read also has to replace
        // the rows of the one before.
        EXPECT_EQ(c.run(), c.rows);
    }
    // The order query neither joins the order nor shows it.
    EXPECT_FALSE(TMES_EV::Q_Mode2(500, 0, true).sql.contains(QStringLiteral("left join task")));
}

TEST_F(Events, AGroupWithoutMembersAsksNothing) {
    QWidget panel;
    TMES_EV ev(TMES_EV::kMachines, &panel, &db_);
    // The list is filled first, so that a query wrongly run for the empty group would show as a
    // changed count below.
    ASSERT_EQ(ev.Get_Mode1(kGroup, 0, true, false), 6);
    EXPECT_FALSE(TMES_EV::Q_Mode1(kEmptyGroup, 0, true, false).run);
    EXPECT_FALSE(TMES_EV::Q_Mode_rev(true, kEmptyGroup, 0, 0, 0, 0, true, 0, 0, true).run);
    // The return value 0 speaks of this request and not of the list, which goes on showing the six
    // rows read before.
    EXPECT_EQ(ev.Get_Mode1(kEmptyGroup, 0, true, false), 0);
    EXPECT_EQ(ev.GetMode_rev(true, kEmptyGroup, 0, 0, 0, 0, true, 0, 0, QString(), true), 0);
    // The list is left as it was.
    EXPECT_EQ(ev.Count(), 6);
    // Member keys come only from configured machine numbers.
    cfg_grupa[kEmptyGroup].lsv[1].id = 600;
    // The three slots hold 600, -3 and 32, and just the last is a valid machine number, so the key
    // is "32" and not a list with bad numbers in it. SetUp clears the group again for the next
    // test.
    cfg_grupa[kEmptyGroup].lsv[2].id = -3;
    cfg_grupa[kEmptyGroup].lsv[3].id = 32;
    EXPECT_EQ(TMES_EV::MemberKey(kEmptyGroup), QStringLiteral("32"));
    // Group numbers just outside both ends of the table give an empty key instead of reading past
    // the array.
    EXPECT_EQ(TMES_EV::MemberKey(0), QString());
    EXPECT_EQ(TMES_EV::MemberKey(kMaxGroupSlots + 1), QString());
}

TEST_F(Events, GroupKeysPicturesAndColours) {
    MesGraphRef();
    // The groups overlap: 7 and 17 are in both the first and the second, and 22 is in the first,
    // third and sixth. One event can therefore show under several filters. An unknown group gives
    // an empty key, just as group 0 does.
    const std::pair<int, const char*> keys[] = {
        {0, ""},
        {1, "(1,6,7,8,10,14,16,17,18,19,21,22)"},
        {2, "(2,7,9,11,17)"},
        {3, "(5,14,15,19,21,22)"},
        {4, "(4)"},
        {5, "(3,12)"},
        {6, "(22)"},
        {7, ""},
        {-1, ""},
    };
    for (const auto& [g, k] : keys)
        EXPECT_EQ(TMES_EV::GroupKey(g), QString::fromLatin1(k)) << g;
    // The pictures do not follow the modes in simple ranges: 60 and 61 have their own picture
    // between 59 and 62. Modes without an entry, such as 2, 55 and 99, get picture 10, the one
    // also used for no mark. The highest index is 12, which fits the 13 pictures counted at the
    // end.
    const std::pair<int, int> pictures[] = {
        {0, 5},   {1, 0},   {10, 1},  {13, 1},  {14, 2},  {17, 2},  {20, 4},  {21, 3},  {22, 3},
        {30, 7},  {31, 6},  {35, 6},  {40, 11}, {54, 11}, {59, 11}, {62, 11}, {70, 11}, {71, 11},
        {75, 11}, {76, 11}, {60, 12}, {61, 12}, {2, 10},  {55, 10}, {99, 10},
    };
    for (const auto& [mode, pic] : pictures)
        EXPECT_EQ(TMES_EV::EventPicture(mode), pic) << mode;
    EXPECT_EQ(TMES_EV::MarkPicture(1), 8);
    EXPECT_EQ(TMES_EV::MarkPicture(2), 9);
    EXPECT_EQ(TMES_EV::MarkPicture(0), 10);
    EXPECT_EQ(TMES_EV::MarkColor(1), MesRGB(255, 255, 185));
    EXPECT_EQ(TMES_EV::MarkColor(2), MesRGB(255, 164, 164));
    EXPECT_EQ(TMES_EV::MarkColor(0), MesRGB(255, 255, 255));
    EXPECT_EQ(TMES_EV::ShiftColor(1), MesRGB(255, 255, 255));
    EXPECT_EQ(TMES_EV::ShiftColor(2), MesRGB(243, 243, 243));
    EXPECT_EQ(TMES_EV::ShiftColor(3), MesRGB(225, 225, 225));
    // A shift number outside 1 to 3 gets the same white as the first shift.
    EXPECT_EQ(TMES_EV::ShiftColor(7), MesRGB(255, 255, 255));
    // An andon event is red and an event of mode 14 white whatever the machine.
    EXPECT_EQ(TMES_EV::PictureColor(32, 31, 0), MesRGB(255, 0, 0));
    EXPECT_EQ(TMES_EV::PictureColor(14, 31, 0), MesRGB(255, 255, 255));
    const TStatusClassTool& st = MesToolRef().Status;
    // For a status change the colour comes from the new status: its number is turned into the
    // machine's base status, and that status's background is then shaded by 30.
    EXPECT_EQ(TMES_EV::PictureColor(1, 31, 4),
              hbxGt.ColorDarkLight(st.getBGColor(st.GetSVBaseNr(31, 4)), 30));
    // Every picture the list names is drawn.
    EXPECT_EQ(MES_G_Res.ListCount(QStringLiteral("ImageList_ev")), 13);
    EXPECT_FALSE(MES_G_Res.Picture(QStringLiteral("Image_camera")).isNull());
    EXPECT_FALSE(MES_G_Res.Picture(QStringLiteral("Image_mop")).isNull());
}

TEST_F(Events, TheComputedColumnsAndTheLinkedCard) {
    QWidget panel;
    QPlainTextEdit memo;
    QLabel card;
    card.setFixedSize(400, 165);
    TMES_EV ev(TMES_EV::kMachines, &panel, &db_);
    // The memo and the card are linked before the rows are read, so they can follow the current
    // row from the start.
    ev.linkMI(&memo, &card);
    ASSERT_EQ(ev.Get_Mode0(31, 0, false, false), 2);
    // Newest first: the status change, then the comment.
    EXPECT_EQ(ev.Value(0, QStringLiteral("ico")).toInt(), 0);
    // Row 0 is event 1, which has no mark, hence picture 10. Row 1 is event 2 with mark 2, hence
    // picture 9, the same numbers as MarkPicture gives.
    EXPECT_EQ(ev.Value(0, QStringLiteral("mico")).toInt(), 10);
    EXPECT_EQ(ev.Value(0, QStringLiteral("cSV")).toString(), QStringLiteral("Prasa 31"));
    // The surname comes first, then the first name, with its angle brackets left unescaped in the
    // value.
    EXPECT_EQ(ev.Value(0, QStringLiteral("usr")).toString(), QStringLiteral("Nowak Anna <A>"));
    EXPECT_EQ(ev.Value(0, QStringLiteral("operator")).toString(), QStringLiteral("Kowal Jan"));
    EXPECT_EQ(ev.Value(0, QStringLiteral("zlecenie")).toString(), QStringLiteral("ZL/500"));
    EXPECT_EQ(ev.Value(0, QStringLiteral("cOldStateName")).toString(), slang(519));
    EXPECT_EQ(ev.Value(1, QStringLiteral("ico")).toInt(), 5);
    EXPECT_EQ(ev.Value(1, QStringLiteral("mico")).toInt(), 9);
    EXPECT_EQ(ev.Value(1, QStringLiteral("cOldStateName")).toString(), slang(520));
    EXPECT_FALSE(ev.Value(1, QStringLiteral("ccTime")).toString().isEmpty());
    // Moving to an event by its id makes it the current row, and that is what fills the linked
    // memo and the card checked below.
    ASSERT_TRUE(ev.FindId(2));
    EXPECT_EQ(ev.GetId(), 2);
    EXPECT_EQ(ev.GetNrSv(), 31);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Uwaga <b>\nna prasie"));
    EXPECT_FALSE(ev.card.isNull());
    // The card is drawn at the size of the label it is linked to, so its width is the 400 set at
    // the top.
    EXPECT_EQ(ev.card.width(), 400);
    EXPECT_TRUE(shots::SaveImage(ev.card, OperatorScreensDir(), QStringLiteral("TMES_EV"),
                                 QStringLiteral("card")));
    // The order list has neither the machine nor the order column, and two lines a row.
    QWidget orderPanel;
    TMES_EV order(TMES_EV::kOneOrder, &orderPanel, &db_);
    // Slot 0 means that the list has no such column. In a list of one order the machine is given
    // by its own column no more than the order is.
    EXPECT_EQ(order.EVPDO.SlotOf(QStringLiteral("cSV")), 0);
    EXPECT_EQ(order.EVPDO.SlotOf(QStringLiteral("zlecenie")), 0);
    EXPECT_EQ(order.EVPView->lines_count, 2);
    EXPECT_EQ(ev.EVPView->lines_count, 3);
}

// The list's shown columns in each of its modes and in both layouts, read off the header as a
// person reads them: the shift column "Z" shows at 20 px, the full-HD layout widens the comment,
// the order and the two people.
TEST_F(Events, TheListShowsItsColumnsAtTheirWidthsInEveryModeAndLayout) {
    const auto u = [](const char* t) { return QString::fromUtf8(t); };
    struct Case {
        const char* name;
        uint8_t mode;
        // The full-HD layout is a setting of the whole program and not of one list, so the loop
        // sets it before it builds each list.
        bool hd;
        std::function<int(TMES_EV&)> load;
        // Title and width of the visible columns in their order on the screen, so a column that is
        // hidden, moved or resized breaks the comparison.
        std::vector<shown::Column> columns;
    };
    const auto machine = [](TMES_EV& ev) { return ev.Get_Mode0(31, 0, false, false); };
    const Case cases[] = {
        {"one machine",
         TMES_EV::kOneMachine,
         false,
         machine,
         {{u("Czas"), 105},
          {u("Z"), 20},
          {u("i"), 30},
          {u("Powiadomienia"), 280},
          {u("Komentarz"), 280},
          {u("M"), 30},
          {u("Zlecenie"), 120},
          {u("Użytkownik"), 120},
          {u("Operator"), 120}}},
        {"several machines",
         TMES_EV::kMachines,
         false,
         machine,
         {{u("Maszyna"), 200},
          {u("Czas"), 105},
          {u("Z"), 20},
          {u("i"), 30},
          {u("Powiadomienia"), 280},
          {u("Komentarz"), 280},
          {u("M"), 30},
          {u("Zlecenie"), 120},
          {u("Użytkownik"), 120},
          {u("Operator"), 120}}},
        {"several machines, full HD",
         TMES_EV::kMachines,
         true,
         machine,
         {{u("Maszyna"), 200},
          {u("Czas"), 105},
          {u("Z"), 20},
          {u("i"), 30},
          {u("Powiadomienia"), 280},
          {u("Komentarz"), 350},
          {u("M"), 30},
          {u("Zlecenie"), 200},
          {u("Użytkownik"), 160},
          {u("Operator"), 160}}},
        {"one order, full HD",
         TMES_EV::kOneOrder,
         true,
         [](TMES_EV& ev) { return ev.Get_Mode2(500, 0, true); },
         {{u("Czas"), 105},
          {u("Z"), 20},
          {u("i"), 30},
          {u("Powiadomienia"), 280},
          {u("Komentarz"), 350},
          {u("M"), 30},
          {u("Użytkownik"), 160},
          {u("Operator"), 160}}},
        {"one machine's orders",
         TMES_EV::kOrderHistory,
         false,
         [](TMES_EV& ev) {
             return ev.GetMode_rev(false, 31, 0, 0, 0, 0, true, 0, 0, QString(), true);
         },
         {{u("Czas"), 105},
          {u("Z"), 20},
          {u("i"), 30},
          {u("Powiadomienia"), 280},
          {u("Komentarz"), 280},
          {u("M"), 30},
          {u("Zlecenie"), 120},
          {u("Użytkownik"), 120},
          {u("Operator"), 120}}},
    };
    const TMesProgramRole role = QMES_HBX.Role();
    const bool hd = QMES_HBX.ClientHD();
    // The role and the layout are global, so they are put back at the end of the test, also when
    // an ASSERT leaves it early.
    const auto restore = qScopeGuard([&] { QMES_HBX.SetProgramRole(role, hd); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMES_HBX.SetProgramRole(TMesProgramRole::Client, c.hd);
        QWidget panel;
        // The widest case, several machines in full HD, needs 200+105+20+30+280+350+30+200+160+160
        // = 1535 pixels, so 1800 shows every column without scrolling.
        panel.resize(1800, 400);
        TMES_EV ev(c.mode, &panel, &db_);
        panel.show();
        // Rows have to be there, or the saved picture would show headers alone.
        EXPECT_GT(c.load(ev), 0);
        QApplication::processEvents();
        ASSERT_NE(ev.EVPView->dbgrid, nullptr);
        EXPECT_EQ(shown::Columns(ev.EVPView->dbgrid), c.columns);
        EXPECT_TRUE(shots::SaveFile(
            panel, OperatorScreensDir() +
                       QStringLiteral("/TMES_EV_mode%1%2.png").arg(c.mode).arg(c.hd ? "_hd" : "")));
    }
}

// Searches the text items of all pages and skips lines, which carry no text. A part of an item's
// text is enough for a match.
bool OnPage(const vrep::TPreparedReport& r, const QString& text) {
    for (const vrep::TPreparedPage& p : r.pages)
        for (const vrep::TPlaced& i : p.items)
            if (!i.isLine && i.text.contains(text))
                return true;
    return false;
}

// The export takes the list's export columns over the rows shown; the simple print lays out
// the same rows under the list's title, and the list works on after it.
TEST_F(Events, ExportAndSimplePrintTakeTheRowsShown) {
    QWidget panel;
    TMES_EV ev(TMES_EV::kMachines, &panel, &db_);
    ASSERT_EQ(ev.Get_Mode0(31, 0, false, false), 2);

    // The checks sit inside a callback, so they would pass unnoticed if the window were never
    // asked for. The counter proves that it was, exactly once.
    int shown = 0;
    // The callback holds references to locals of this test, so it is uninstalled right after the
    // export. An ASSERT in it leaves the callback and not the test.
    THBX_Exporter::InstallWindow([&](THBX_Exporter& e) {
        ++shown;
        const auto columns = ev.EVPDO.CreateExportColumns();
        ASSERT_EQ(e.c_fields, int(columns.size()));
        QStringList fields;
        for (int i = 0; i < e.c_fields; ++i)
            fields << e.f[size_t(i)].field;
        EXPECT_TRUE(fields.contains(QStringLiteral("cSV")));
        EXPECT_TRUE(fields.contains(QStringLiteral("usr")));
        // The machine, the time, the texts, the order and the people; no picture, no shift.
        EXPECT_EQ(fields,
                  (QStringList{"cSV", "ctime", "cMode", "cmt", "zlecenie", "usr", "operator"}));
        // The row count is itself a callable that the list supplies, so it is checked for being
        // set before it is called.
        ASSERT_TRUE(e.DS.rowCount);
        EXPECT_EQ(e.DS.rowCount(), 2);
        // The table is built from the exporter's own fields and source, so the cells checked below
        // went through the same steps as a written file's.
        const TExportTable t = HBXC_BuildExportTable(e, false, 0);
        ASSERT_EQ(t.rows.size(), 2u);
        const int sv = int(fields.indexOf(QStringLiteral("cSV")));
        const int usr = int(fields.indexOf(QStringLiteral("usr")));
        EXPECT_EQ(t.rows[0][size_t(sv)].text, QStringLiteral("Prasa 31"));
        EXPECT_EQ(t.rows[0][size_t(usr)].text, QStringLiteral("Nowak Anna <A>"));
        // The event's time goes to a sheet as a date-time, its text as the list shows it.
        const int time = int(fields.indexOf(QStringLiteral("ctime")));
        // indexOf gives -1 for a missing field, and as an unsigned index that would point far
        // outside the row, so the test stops here first.
        ASSERT_GE(time, 0);
        const TExportCell& when = t.rows[0][size_t(time)];
        EXPECT_EQ(when.kind, TExportCell::DateTime);
        EXPECT_GT(when.value, 40000); // a day of this century, not 0
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                .match(when.text)
                .hasMatch())
            << when.text.toStdString();
        EXPECT_EQ(t.rows[0][size_t(usr)].kind, TExportCell::Text);
    });
    ev.ev_export();
    THBX_Exporter::InstallWindow(nullptr);
    EXPECT_EQ(shown, 1);

    const QString reports = QStringLiteral(VINTU_REPORTS_DIR);
    ASSERT_TRUE(QDir().mkpath(reports));
    const QString pdf = reports + QStringLiteral("/TMES_EV_simple_print.pdf");
    // A PDF left by an earlier run would satisfy the check at the end, so it is removed before
    // printing.
    QFile::remove(pdf);
    // The simple print is one shared object, so the preview callback set here is cleared again
    // after the call.
    THBX_FRX_SP& sp = FR_Simple_PrintRef();
    int previews = 0;
    // The preview receives the laid-out pages in place of a window, so the print runs through
    // without a person closing it.
    sp.PreviewWindow = [&](const vrep::TPreparedReport& r) {
        ++previews;
        ASSERT_FALSE(r.pages.empty());
        EXPECT_TRUE(OnPage(r, QStringLiteral("Powiadomienia")));
        EXPECT_TRUE(OnPage(r, QStringLiteral("Prasa 31")));
        EXPECT_TRUE(OnPage(r, slang(310))); // the machine column's header
        EXPECT_TRUE(OnPage(r, slang(311))); // the time's, the comment's
        EXPECT_TRUE(OnPage(r, slang(503)));
        EXPECT_FALSE(OnPage(r, slang(506))); // the people are exported, not printed
        // The report behind the preview is needed for the PDF, so it is saved from inside the
        // callback, while the report is known to exist.
        ASSERT_TRUE(sp.frx);
        EXPECT_TRUE(FR_TOOL.SaveAsPDF(*sp.frx, pdf));
    };
    ev.ev_simple_print();
    sp.PreviewWindow = nullptr;
    EXPECT_EQ(previews, 1);
    QStringList printed;
    // The print has four columns where the export has seven, and it takes the time as the prepared
    // text column ccTime instead of the raw ctime.
    for (const THBXPrintColumn& c : ev.EVPDO.PreparePrint())
        printed << c.field;
    EXPECT_EQ(printed, (QStringList{"cSV", "ccTime", "cMode", "cmt"}));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    // The rows were held still for the print only.
    EXPECT_EQ(ev.Count(), 2);
    ASSERT_TRUE(ev.FindId(2));
    EXPECT_EQ(ev.GetId(), 2);
}

TEST_F(Events, TheEventTabFiltersByEventGroupAndRecordsTheOnOffReport) {
    TMES_MS_D_SVEV tab(nullptr, &db_);
    tab.settle = nullptr;
    tab.FormBuild();
    tab.resize(1500, 700);
    tab.show();
    // Before the first group nothing is read.
    userinput::ClickButton(tab.XiButton_ev[1]);
    // Without a group there are no machines to ask for, so a click on a filter leaves the list
    // empty.
    EXPECT_EQ(tab.EV->Count(), 0);
    // The filter goes back to the default before the group arrives, so the first read gives the
    // five default events and not the three of production.
    userinput::ClickButton(tab.XiButton_ev[0]);
    tab.FormCommand(QStringLiteral("grupa"), kGroup, 0);
    EXPECT_EQ(tab.grupa, kGroup);
    EXPECT_EQ(tab.EV->Count(), 5);
    userinput::ClickButton(tab.XiButton_ev[1]); // "produkcja"
    EXPECT_EQ(tab.ev_group, 1);
    EXPECT_EQ(tab.EV->Count(), 3);
    // The comment filter is added while production is still chosen. Event 2 passes both, because
    // it has mode 0 and its group 22 is among the production keys.
    userinput::ClickButton(tab.CheckBox_cmt);
    EXPECT_EQ(tab.EV->Count(), 1);
    // Both filters are taken back before the next step, so that the count of six comes from the
    // "all events" box alone: the five default rows plus event 3.
    userinput::ClickButton(tab.CheckBox_cmt);
    userinput::ClickButton(tab.XiButton_ev[0]);
    userinput::ClickButton(tab.CheckBox1); // all events
    EXPECT_EQ(tab.EV->Count(), 6);
    // Other commands do nothing.
    EXPECT_EQ(tab.FormCommand(QStringLiteral("tabactive"), 0, 0), 0);
    userinput::ClickButton(tab.XiButton_onoff);
    // The report is asked for with the group now shown, number 1.
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMRP_Factory.OnOffEventsGr(1)"));
    ASSERT_TRUE(tab.EV->FindId(2));
    QApplication::processEvents();
    EXPECT_TRUE(shots::SaveFile(tab, OperatorScreensDir() + QStringLiteral("/TMES_MS_D_SVEV.png")));
}

TEST_F(Events, ADoubleClickOnAnEventOpensTheInformationPanelOfItsMachine) {
    auto shown = ShownTab();
    TMES_MS_D_SVEV& tab = *shown;
    QApplication::processEvents();
    // Machine 32 is neither the first machine of the group nor the one on the newest row, so a
    // panel opened for the wrong row would give another number.
    ASSERT_TRUE(tab.EV->FindId(4)); // an event of machine 32
    QTableView* grid = tab.EV->EVPView->dbgrid;
    ASSERT_NE(grid, nullptr);
    const int row = tab.EV->EVPView->DSA.Current(1);
    // A hidden column has no rectangle on the screen, so the first visible one is looked up before
    // a point is taken from it.
    int col = 0;
    while (col < grid->model()->columnCount() && grid->isColumnHidden(col))
        ++col;
    const QRect cell = grid->visualRect(grid->model()->index(row, col));
    ASSERT_TRUE(cell.isValid()) << row << "," << col;
    // The log is shared, so it is emptied to make sure that the last entry comes from this double
    // click.
    TMesFacadeLog::Instance().Clear();
    // A press, then the double click at the same place, as the window system reports them.
    const QPointF at = cell.center();
    const QPointF global = grid->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    // Qt's item views get mouse events at their viewport, and they report a double click on a cell
    // just when the press before it was on the same cell. Without this press the double click
    // would count as a first press.
    QApplication::sendEvent(grid->viewport(), &press);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(grid->viewport(), &dbl);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMPI_Factory.sv_panel_info(32)"));
}

TEST_F(Events, ACommentOnAnEventReloadsTheListAndKeepsThatEventSelected) {
    // The station stores the comment as an event of its own, which the reload brings in.
    const auto removeComment = qScopeGuard(
        [this] { dbtest::Conn(path_).Exec(QStringLiteral("delete from sv_ev where id = 90")); });
    // Stands in for the station: it records the command and stores the comment as event 90 before
    // it returns, so the reload that follows already finds the row. The guard above deletes it
    // again, because other tests count the rows of the shared file.
    MPO_Factory.sender = [this](const TMPO_Command& c) {
        sent_.push_back(c);
        dbtest::Conn db(path_);
        EXPECT_TRUE(db.Exec(QStringLiteral("insert into sv_ev (id, sv, mode, modeg, p, mark, "
                                           "ctime, id_cmt) values (90, 31, 0, 22, 1, 0, ?, 1)"),
                            {FIB_ToTimestamp(Now())}));
    };
    auto shown = ShownTab();
    TMES_MS_D_SVEV& tab = *shown;
    const int before = tab.EV->Count();
    // Event 1 is the newest and stands in row 0. The stored comment is newer still and pushes it
    // to row 1, so a selection kept by row number would end up on event 90.
    ASSERT_TRUE(tab.EV->FindId(1));
    // The comment window is modal, so what a person does in it has to be set up before the click
    // that opens it.
    OnModal([](QWidget* w) {
        auto* d = static_cast<TMPO_CommentComments*>(w);
        d->Memo1->setPlainText(QStringLiteral("Sprawdzone przez UR"));
        userinput::ClickButton(d->XiButton1);
    });
    userinput::ClickButton(tab.XiButton13);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].command, 60);
    EXPECT_EQ(sent_[0].p1, 1) << "the comment names the chosen event";
    EXPECT_EQ(tab.EV->Count(), before + 1) << "the list was read again";
    EXPECT_EQ(tab.EV->GetId(), 1) << "the same event stays selected";
}

// ---------------------------------------------------------------------------------------------

class AndonTab : public Events {
protected:
    void SetUp() override {
        Events::SetUp();
        // The clock stands still at t0_, so the ages of the calls stay exact however long the test
        // takes.
        clock_.Set(t0_);
        plat::SetClock(&clock_);
        dbtest::Conn c(path_);
        // The database outlives each test, so calls stored by the one before are removed first.
        ASSERT_TRUE(c.Exec(QStringLiteral("delete from andon_s")));
        // Machine, state and age of the call in seconds. By age the order is 32, 31, 99, which
        // differs from the order they are inserted in and from their numbers.
        const std::tuple<int, int, int> calls[] = {{31, 2, 1000}, {32, 3, 2000}, {99, 1, 100}};
        for (const auto& [id, state, age] : calls)
            ASSERT_TRUE(
                c.Exec(QStringLiteral("insert into andon_s (id, state, ctime) values (?, ?, ?)"),
                       {id, state, FIB_ToTimestamp(plat::IncSecond(t0_, -age))}));
        // State 0 means that no call is open, so machine 33 must not appear in the list.
        ASSERT_TRUE(
            c.Exec(QStringLiteral("insert into andon_s (id, state, ctime) values (33, 0, ?)"),
                   {FIB_ToTimestamp(t0_)}));
        // Machine 99 is outside the group, so SetGroup gives it no settings, and its entry is
        // filled here to have a name to show.
        cfg_sv[99] = TCFGSV{};
        cfg_sv[99].nazwa = QStringLiteral("Piec 99");
        SvStore(MesStacjaInfo.andon_change_flag, 4);
        tab_ = std::make_unique<TMES_MS_D_Andon>(nullptr, &db_);
        tab_->FormBuild();
        tab_->resize(900, 500);
    }
    void TearDown() override {
        // The tab is destroyed while the simulated clock is still installed, and the clock is
        // taken out before the member it points to goes away.
        tab_.reset();
        plat::SetClock(nullptr);
        Events::TearDown();
    }
    // Brings the tab to the state in which its tick reads. The tick does nothing before "start".
    void Start() {
        tab_->FormCommand(QStringLiteral("start"), 0, 0);
        tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
        tab_->FormCommand(QStringLiteral("grupa"), kGroup, 0);
    }
    // Draws a cell of the machine column into an image of a fixed size, so pixels can be checked
    // at known places without a window.
    QImage Cell(int row) { return tab_->delegate->CellImage(row, 1, QSize(770, 50)); }
    const TDateTime t0_ = plat::EncodeDateTime(2026, 3, 7, 9, 0, 0);
    plat::TSimClock clock_;
    std::unique_ptr<TMES_MS_D_Andon> tab_;
};

TEST_F(AndonTab, ReadsOnANewChangeByteOnly) {
    tab_->show();
    tab_->Timer1Timer(); // not started: nothing
    EXPECT_EQ(tab_->reloads, 0);
    Start();
    EXPECT_TRUE(tab_->Timer1->isActive());
    tab_->Timer1Timer();
    EXPECT_EQ(tab_->reloads, 1);
    // idx is the index of the last call, so 2 means three calls, and an empty list is -1 and not
    // 0.
    ASSERT_EQ(tab_->idx, 2);
    // Oldest call first; the row numbers in column 0, the machines in column 1.
    EXPECT_EQ(tab_->map[0].id, 32);
    EXPECT_EQ(tab_->map[1].id, 31);
    EXPECT_EQ(tab_->map[2].id, 99);
    EXPECT_EQ(tab_->sg1->rowCount(), 3);
    // The row numbers shown count from 1, so the third row shows 3.
    EXPECT_EQ(tab_->sg1->item(2, 0)->text(), QStringLiteral("3"));
    EXPECT_EQ(tab_->sg1->item(0, 1)->text(), QStringLiteral("32"));
    // The change byte still holds 4, the value already read, so further ticks leave the database
    // alone.
    tab_->Timer1Timer();
    tab_->Timer1Timer();
    EXPECT_EQ(tab_->reloads, 1);
    // A group change alone does not read.
    tab_->FormCommand(QStringLiteral("grupa"), kGroup, 0);
    tab_->Timer1Timer();
    EXPECT_EQ(tab_->reloads, 1);
    SvStore(MesStacjaInfo.andon_change_flag, 5);
    tab_->Timer1Timer();
    EXPECT_EQ(tab_->reloads, 2);
    // Only the current group: machine 99 goes.
    userinput::ClickButton(tab_->CheckBox1);
    // Calls 32 and 31 remain, so the last index falls from 2 to 1. The click reads at once,
    // without a new change byte.
    EXPECT_EQ(tab_->idx, 1);
    // A group without members: no query and no calls, one empty row.
    SVGrupa.nr = uint8_t(kEmptyGroup);
    EXPECT_TRUE(TMES_MS_D_Andon::CallsQuery(true, QString()).isEmpty());
    // Having nothing to ask counts as a successful read, so the old calls are cleared instead of
    // being kept as they are after a failure.
    EXPECT_TRUE(tab_->Reload());
    EXPECT_EQ(tab_->idx, -1);
    EXPECT_EQ(tab_->sg1->rowCount(), 1);
    // Starts as true, so the false expected below has to come from the drawing itself.
    bool drawn = true;
    tab_->delegate->CellImage(0, 1, QSize(770, 50), &drawn);
    EXPECT_FALSE(drawn);
    // The history holds the andon events of the last 7 days.
    EXPECT_EQ(tab_->EV->Count(), 2);
}

TEST_F(AndonTab, TimeBarStepsAndFrameBlinkPhases) {
    // A step lasts 900 seconds with its end included: 900 is still step 1, and 901 is step 2.
    // After 2700 the bar stays at step 4 however old the call is.
    const std::pair<int64_t, int> steps[] = {{0, 1},    {900, 1},  {901, 2},  {1800, 2},
                                             {1801, 3}, {2700, 3}, {2701, 4}, {90000, 4}};
    for (const auto& [d, s] : steps)
        EXPECT_EQ(TMES_MS_D_Andon::TimeBarStep(d), s) << d;
    // The two blink phases are separate flags. A call of 500 s has no frame in the slow phase, one
    // of 1000 s blinks with the slow phase alone and one of 2000 s with the fast phase alone.
    TBlinkFlag slowOnly;
    slowOnly.slow = true;
    TBlinkFlag fastOnly;
    fastOnly.fast = true;
    EXPECT_FALSE(TMES_MS_D_Andon::FrameOn(500, slowOnly));
    EXPECT_TRUE(TMES_MS_D_Andon::FrameOn(1000, slowOnly));
    EXPECT_FALSE(TMES_MS_D_Andon::FrameOn(1000, fastOnly));
    EXPECT_TRUE(TMES_MS_D_Andon::FrameOn(2000, fastOnly));
    EXPECT_FALSE(TMES_MS_D_Andon::FrameOn(2000, slowOnly));

    Start();
    tab_->Timer1Timer();
    ASSERT_EQ(tab_->idx, 2);
    const QRgb red = qRgb(255, 0, 0);
    // Row 1 (machine 31, 1000 s): step 2, the frame on the slow phase only.
    for (int tick = 0; tick < 6; ++tick) {
        const QImage a = Cell(1);
        EXPECT_EQ(a.pixel(395, 19) == red, tab_->blink.slow) << tick;
        const QImage b = Cell(0); // machine 32, 2000 s: on the fast phase
        EXPECT_EQ(b.pixel(395, 19) == red, tab_->blink.fast) << tick;
        // The tick moves the blink phases on. The simulated time does not move, so both calls keep
        // their ages and their frames change with the phases alone.
        tab_->Timer1Timer();
    }
    // The time bar of step 2 lights its two right squares.
    const QImage a = Cell(1);
    // The squares of the bar are 7 pixels apart from x 400, and each is sampled 3 pixels inside.
    // The right column is red at (410, 4) and (410, 11), while the lower left square at (403, 11)
    // is not lit.
    EXPECT_EQ(a.pixel(400 + 7 + 3, 1 + 3), red);
    EXPECT_EQ(a.pixel(400 + 7 + 3, 1 + 7 + 3), red);
    EXPECT_NE(a.pixel(400 + 3, 1 + 7 + 3), red);
    tab_->show();
    QApplication::processEvents();
    EXPECT_TRUE(
        shots::SaveFile(*tab_, OperatorScreensDir() + QStringLiteral("/TMES_MS_D_Andon.png")));
}

TEST_F(AndonTab, AFailedReadIsLoggedOnceAndKeepsTheList) {
    Start();
    tab_->Timer1Timer();
    ASSERT_EQ(tab_->idx, 2);
    // A database whose file does not exist, so a read through it fails while the fixture's own
    // connection stays usable.
    TpFIBDatabase gone;
    gone.Name = QStringLiteral("gone");
    gone.DBName = dbtest::Folder() + QStringLiteral("no_such_main.fdb");
    gone.DBParams = dbtest::EmbeddedParams();
    tab_->DB = &gone;
    // The change byte takes two new values, so each tick tries to read again. With the first good
    // read that makes three reloads, two of them counted as errors.
    for (int flag : {9, 10}) {
        SvStore(MesStacjaInfo.andon_change_flag, flag);
        tab_->Timer1Timer();
    }
    EXPECT_EQ(tab_->reloads, 3);
    EXPECT_EQ(tab_->read_errors, 2);
    // The last index, the calls and the table rows stay as the good read left them, so a lost
    // database does not look like a hall without calls.
    EXPECT_EQ(tab_->idx, 2);
    EXPECT_EQ(tab_->map.size(), 3u);
    EXPECT_EQ(tab_->sg1->rowCount(), 3);
    // Starts as false, so the test sees that the kept call is really still drawn.
    bool drawn = false;
    tab_->delegate->CellImage(0, 1, QSize(770, 50), &drawn);
    EXPECT_TRUE(drawn);
    // The other database is a local of this test and is gone before TearDown destroys the tab, so
    // the tab is pointed back at the fixture's one.
    tab_->DB = &db_;
}

} // namespace
