// The floor plan: its key text read and written (also while scrolled), refused tags, the
// design-mode edits, the background picture, and the plan tab offscreen with the fake station
// (its tiles follow the replies). The tab's picture goes into the build folder's screens/.

#include "screenshot.h"
#include "tabs_link.h"
#include "tabs_test_app.h"
#include "tmescanvas.h"
#include "uMES_MS_D_Plan.h"
#include "uMES_Plan.h"

#include <QtCore/QBuffer>
#include <QtCore/QTimer>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <cstdint>

namespace {

// Nothing in a key makes the reader fail. A number it can't read counts as 0 and its item still
// takes a place in the list, so the blank between two commas gives {0, 0, 0}, while an empty key
// gives no items. Numbers past 32 bits aren't clamped or wrapped: 2147483648, one more than
// INT32_MAX, reads as 0, and so does -2147483649.
TEST(PlanKey, ReadsEveryItemAsWritten) {
    const struct {
        const char* name;
        const char* key;
        std::vector<TPlanItem> want;
    } cases[] = {
        {"empty plan", "", {}},
        {"two objects", "id2005 x120 y40e,id7012 x400 y312e", {{2005, 120, 40}, {7012, 400, 312}}},
        {"negative left", "id3017 x-20 y5e", {{3017, -20, 5}}},
        {"blanks before numbers", "id 12 x  5 y 7e", {{12, 5, 7}}},
        {"plus sign", "id+1004 x+3 y4e", {{1004, 3, 4}}},
        {"no id marker", "x5 y3e", {{0, 5, 3}}},
        {"no digits", "idabc xq y-e", {{0, 0, 0}}},
        {"no end marker", "id9001 x10 y77", {{9001, 10, 77}}},
        {"number too large for a plan", "id99999999999 x1 y1e", {{0, 1, 1}}},
        {"just past 32 bits", "id2147483648 x-2147483649 y1e", {{0, 0, 1}}},
        {"the 32-bit ends", "id-2147483648 x2147483647 y-1e", {{INT32_MIN, INT32_MAX, -1}}},
        {"lone signs", "id- x+ y-e", {{0, 0, 0}}},
        {"empty item between commas",
         "id1001 x1 y1e,,id1002 x2 y2e",
         {{1001, 1, 1}, {0, 0, 0}, {1002, 2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TMES_Plan::ParseKey(QString::fromLatin1(c.key)), c.want);
    }
    // Only a key already in the written form can come back as the same text. The odd forms in the
    // table are lost on reading: "id+1004 x+3 y4e" becomes plain numbers, and the plus sign is
    // gone.
    const QString key = QStringLiteral("id2005 x120 y40e,id7012 x400 y312e,id3017 x-20 y5e");
    EXPECT_EQ(TMES_Plan::WriteKey(TMES_Plan::ParseKey(key)), key);
}

TEST(PlanKey, EveryNumberWrittenReadsBack) {
    // INT32_MIN is the hard one: its positive counterpart doesn't fit in 32 bits, so code that
    // handles the sign by negating would break on it. The second item shows that an extreme value
    // doesn't disturb its neighbour in the list.
    for (const int32_t v : {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX}) {
        SCOPED_TRACE(v);
        const std::vector<TPlanItem> items = {{v, v, v}, {1001, v, -7}};
        EXPECT_EQ(TMES_Plan::ParseKey(TMES_Plan::WriteKey(items)), items);
    }
}

// A tag is the object type times 1000 plus the machine number: 9512 is type 9 on machine 512. That
// machine number is still accepted and 513 is not; machine 0 (5000), type 0, type 10 (10005) and
// negative tags are refused too.
TEST(PlanKey, TagsSizesAndColours) {
    const struct {
        int32_t tag;
        bool placed;
    } tags[] = {{1001, true}, {9512, true},   {2513, false},   {5000, false},
                {0, false},   {-1005, false}, {999999, false}, {10005, false}};
    for (const auto& t : tags)
        EXPECT_EQ(TMES_Plan::PlacedTag(t.tag), t.placed) << t.tag;
    // A type that can't be placed has an empty size rather than a default one.
    EXPECT_EQ(TMES_Plan::ObjectSize(2), QSize(145, 100));
    EXPECT_EQ(TMES_Plan::ObjectSize(9), QSize(130, 32));
    EXPECT_TRUE(TMES_Plan::ObjectSize(10).isEmpty());
    EXPECT_TRUE(TMES_Plan::ObjectSize(0).isEmpty());
    // Colours hold red in the low byte, so "clred" and the decimal text "255" both give 0x0000FF.
    // Names match without regard to case, "$" starts a hexadecimal number, and text that can't be
    // read falls back to white, even when only a blank after the "$" spoils it.
    const struct {
        const char* text;
        TColor want;
    } colours[] = {{"clWhite", 0xFFFFFF},  {"clSilver", 0xC0C0C0}, {"clred", 0x0000FF},
                   {"$E0D0C0", 0xE0D0C0},  {"255", 0x0000FF},      {"clBtnFace", 0xF0F0F0},
                   {"nonsense", 0xFFFFFF}, {"", 0xFFFFFF},         {"$ FF", 0xFFFFFF},
                   {"1", 0x000001}};
    for (const auto& c : colours)
        EXPECT_EQ(TMES_Plan::PlanColour(QString::fromLatin1(c.text)), c.want) << c.text;
    // The explicit length 2 keeps the NUL in the string. Without it the text would end at the NUL
    // and read as "1", which gives 0x000001 as in the table.
    EXPECT_EQ(TMES_Plan::PlanColour(QString::fromLatin1("1\0", 2)), 0xFFFFFFu); // a NUL after it
}

// Encodes a real picture in memory, so the tests need no file. JPEG is lossy: compare the size of
// what is loaded, not exact pixels.
QByteArray Jpeg(int w, int h) {
    QImage img = TMesCanvas::NewImage(w, h, 0xA0C0E0);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    return bytes;
}

// A person's drag of a plan object: a press at point grip of it, the pointer carried with the
// button held to point to of the plan and let go there (the object under it as it moves).
void Drag(QLabel* o, QPoint grip, QPoint to) {
    // Mouse events take positions local to the label, and the label moves during the drag, so
    // o->pos() is read anew for the release. With the label at (100, 50), grip (10, 10) and target
    // (160, 90), the move is sent at (60, 40); the label then stands at (150, 80) and the release
    // falls at (10, 10), back on the grip.
    QTest::mousePress(o, Qt::LeftButton, {}, grip);
    QTest::mouseMove(o, to - o->pos());
    QTest::mouseRelease(o, Qt::LeftButton, {}, to - o->pos());
}

// Runs TMES_Plan without its tab: the fixture supplies the scroll box, the background label and
// the blink flag, and the plan holds plain pointers to them. plan_ is declared last and so
// destroyed first, while the things it points to still exist.
class Plan : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        SetGroup({{5, "Prasa 5", 6, 70.0f, 100, 3, 40.0f},
                  {12, "Wtryskarka 12", 2, 20.0f, 600, 0, 0},
                  {17, "Frezarka 17", 5, 10.0f, 60, 0, 0}});
        box_ = std::make_unique<QScrollArea>();
        box_->resize(600, 400);
        box_->setWidget(new QWidget);
        bg_ = new QLabel(box_->widget());
        // Marks the background as a fixed part of the plan: Objects must not list it and DeleteAll
        // must leave it in place.
        bg_->setProperty("planTag", TMES_Plan::kFixedTag);
        plan_.SBox = box_.get();
        plan_.bgImage = bg_;
        plan_.blink = &blink_;
    }
    void TearDown() override {
        // The group settings and the polled machine are globals that outlive the fixture; left as
        // they are, they would leak into the next test.
        cfg_grupa[size_t(kGroup)] = TcfgGrupa{};
        MESTCP_klient.get_one_sv = 0;
        TabsTest::TearDown();
    }

    std::unique_ptr<QScrollArea> box_;
    QLabel* bg_ = nullptr;
    TBlinkFlag blink_;
    TMES_Plan plan_;
};

// Four of the six items are dropped: 2600 (machine 600), 5000 (machine 0), 10012 (type 10) and 12
// (type 0). The other two keep their order, and a negative left edge is no reason to refuse an
// object.
TEST_F(Plan, RefusedTagsAndUnknownTypesAreSkipped) {
    plan_.CreateFromKey(
        QStringLiteral("id2005 x120 y40e,id2600 x1 y1e,id5000 x0 y0e,id10012 x7 y8e,"
                       "id3017 x-20 y5e,id12 x3 y3e"));
    EXPECT_EQ(plan_.GetKey(), QStringLiteral("id2005 x120 y40e,id3017 x-20 y5e"));
    const std::vector<QLabel*> objs = plan_.Objects();
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_EQ(objs[0]->size(), QSize(145, 100));
    EXPECT_EQ(objs[1]->pos(), QPoint(-20, 5));
    plan_.DeleteAll();
    EXPECT_TRUE(plan_.Objects().empty());
    EXPECT_EQ(bg_->parent(), box_->widget()) << "the fixed parts stay";
}

// Positions in a key belong to the plan, not to the visible part of it. With the box scrolled by
// (600, 500), an object at (1000, 800) appears at (400, 300) in the view, and that must not get
// into the key.
TEST_F(Plan, AKeySavedWhileScrolledReloadsToTheSamePlaces) {
    plan_.SetBackground(Jpeg(1800, 1200));
    ASSERT_EQ(bg_->size(), QSize(1800, 1200));
    plan_.CreateFromKey(QStringLiteral("id1005 x900 y700e"));
    // The box is shown before it is scrolled: a scroll bar clamps its value to its range, and the
    // range follows from the laid-out contents.
    box_->show();
    box_->horizontalScrollBar()->setValue(600);
    box_->verticalScrollBar()->setValue(500);
    plan_.DesignTime = true;
    plan_.SetAction(7);
    ASSERT_NE(plan_.InsertObjectEM(1000, 800, 12), nullptr);
    const QString key = plan_.GetKey();
    EXPECT_EQ(key, QStringLiteral("id1005 x900 y700e,id7012 x1000 y800e"));
    plan_.DeleteAll();
    box_->horizontalScrollBar()->setValue(0);
    box_->verticalScrollBar()->setValue(0);
    plan_.CreateFromKey(key);
    EXPECT_EQ(plan_.GetKey(), key);
}

// Arming a type with SetAction is good for one insert, after which nrAction is 0 again. An insert
// with nothing armed returns null and must not mark the plan as changed.
TEST_F(Plan, DesignModeInsertsDragsAndReassigns) {
    plan_.DesignTime = true;
    EXPECT_EQ(plan_.InsertObjectEM(10, 10, 5), nullptr) << "no type armed";
    EXPECT_FALSE(plan_.DataChange);
    plan_.SetAction(2);
    QLabel* o = plan_.InsertObjectEM(100, 50, 5);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(TMES_Plan::TagOf(o), 2005);
    EXPECT_EQ(plan_.nrAction, 0);
    EXPECT_TRUE(plan_.DataChange);
    // Cleared by hand so that the next true can only come from ChangeSV.
    plan_.DataChange = false;
    // Only the machine part of the tag changes: 2005 becomes 2017 and the type stays 2.
    plan_.ChangeSV(o, 17);
    EXPECT_EQ(TMES_Plan::TagOf(o), 2017);
    EXPECT_TRUE(plan_.DataChange);
    plan_.ChangeSV(o, 700); // no such machine: kept
    EXPECT_EQ(TMES_Plan::TagOf(o), 2017);

    box_->show();
    Drag(o, QPoint(10, 10), QPoint(160, 90));
    EXPECT_EQ(o->pos(), QPoint(150, 80));
    EXPECT_EQ(plan_.mImage, o);
    // DownIdx takes the whole tag of the pressed object, not just its machine number.
    EXPECT_EQ(plan_.DownIdx, 2017);
    plan_.lock = true;
    Drag(o, QPoint(10, 10), QPoint(400, 400));
    EXPECT_EQ(o->pos(), QPoint(150, 80)) << "locked";
    // The design label names the machine.
    const QImage pic = o->pixmap().toImage();
    // Looks at one point near the top of the tile and expects the yellow of the label there; the
    // text itself isn't checked.
    EXPECT_EQ(QColor(pic.pixel(40, 4)), QColor(255, 255, 0));
}

// A good picture is loaded first, so an empty background afterwards proves that the old one was
// cleared and not merely never set.
TEST_F(Plan, ADamagedPictureLeavesTheBackgroundEmpty) {
    plan_.SetBackground(Jpeg(300, 200));
    EXPECT_FALSE(bg_->pixmap().isNull());
    QByteArray broken = Jpeg(300, 200);
    // The first 40 bytes are kept so that the data still begins like a JPEG and fails later, in
    // decoding. The plain text further down fails at the start instead.
    broken.truncate(40);
    broken.append(QByteArray(200, '\x7f'));
    plan_.SetBackground(broken);
    EXPECT_TRUE(bg_->pixmap().isNull());
    plan_.SetBackground(QByteArray("not a picture at all"));
    EXPECT_TRUE(bg_->pixmap().isNull());
}

class PlanTab : public Plan {
protected:
    void SetUp() override {
        Plan::SetUp();
        tab_ = std::make_unique<TMES_MS_D_Plan>();
        tab_->resize(900, 600);
        tab_->FormCommand(QStringLiteral("start"), 0, 0);
    }
    void TearDown() override {
        // The tab goes before the group settings it shows are cleared.
        tab_.reset();
        Plan::TearDown();
    }
    std::unique_ptr<TMES_MS_D_Plan> tab_;
};

TEST_F(PlanTab, AGroupWithoutAPlanShowsTheLabelAndDoesNotRedraw) {
    TcfgGrupa& g = cfg_grupa[size_t(kGroup)];
    g.puse = true;
    g.pkey = QStringLiteral("id2005 x20 y40e,id7012 x200 y40e");
    tab_->FormCommand(QStringLiteral("grupa"), 0, 0);
    EXPECT_TRUE(tab_->Timer1->isActive());
    EXPECT_EQ(tab_->MESPlan->Objects().size(), 2u);
    // isHidden is used because the tab itself is never shown here: isVisible would be false for
    // the label in both states.
    EXPECT_TRUE(tab_->Label1->isHidden());
    // pkey keeps its text, so it is the puse flag alone that decides whether the group has a plan.
    g.puse = false;
    tab_->FormCommand(QStringLiteral("grupa"), 0, 0);
    EXPECT_FALSE(tab_->Timer1->isActive());
    EXPECT_TRUE(tab_->MESPlan->Objects().empty()) << "the previous plan's objects are gone";
    EXPECT_FALSE(tab_->Label1->isHidden());
    EXPECT_EQ(tab_->Label1->text(), QStringLiteral("Dla grupy nie zdefiniowano planu"));
    EXPECT_EQ(tab_->Image1->parent(), tab_->ScrollBox1->widget());
}

TEST_F(PlanTab, TheTilesFollowTheStationsReplies) {
    FakeStation& station = TabsStation();
    TcfgGrupa& g = cfg_grupa[size_t(kGroup)];
    g.puse = true;
    g.pcolor = QStringLiteral("$F0E8E0");
    g.pkey = QStringLiteral("id3005 x20 y20e,id7012 x340 y30e,id7017 x340 y80e,id1017 x420 y120e");
    tab_->FormCommand(QStringLiteral("grupa"), 0, 0);
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    const std::vector<QLabel*> objs = tab_->MESPlan->Objects();
    ASSERT_EQ(objs.size(), 4u);
    // Samples one point of the second object, the type 7 tile of machine 12. The test compares it
    // before and after a status change and so doesn't depend on the exact colours.
    auto back = [&] { return QColor(objs[1]->pixmap().toImage().pixel(55, 28)); };
    station.reply = [](const TMesTcpGetSV& r) {
        TMesTcpBase b = FakeStation::Reply(r);
        b.NrStatus = r.sv == 12 ? 6 : 2;
        return b.Encode();
    };
    MESTCP_klient.get_one_sv = 12;
    ASSERT_EQ(PollOnce(station), 12);
    // The reply comes in through the event loop, so wait until the status has reached SVA before
    // redrawing; otherwise the tile would be drawn from the old state.
    ASSERT_TRUE(QTest::qWaitFor([] { return SVA[12].State.Status.nr == 6; }, 2000));
    // The timer's handler is called directly, so the redraw happens now and not at the next tick.
    tab_->Timer1Timer();
    const QColor work = back();
    station.reply = [](const TMesTcpGetSV& r) {
        TMesTcpBase b = FakeStation::Reply(r);
        b.NrStatus = 2;
        return b.Encode();
    };
    ASSERT_EQ(PollOnce(station), 12);
    ASSERT_TRUE(QTest::qWaitFor([] { return SVA[12].State.Status.nr == 2; }, 2000));
    tab_->Timer1Timer();
    EXPECT_NE(back(), work) << "the micro tile took the new status";
    MESTCP_klient.get_one_sv = 0;
    tab_->Timer1Timer();
    tab_->show();
    QApplication::processEvents();
    EXPECT_TRUE(
        shots::SaveFile(*tab_, OperatorScreensDir() + QStringLiteral("/TMES_MS_D_Plan.png")));
    // The station is shared with other tests, so it gets its plain replies back.
    station.reply = [](const TMesTcpGetSV& r) { return FakeStation::Reply(r).Encode(); };
}

TEST_F(PlanTab, ADoubleClickOnAMachineOpensItsInformationPanel) {
    TcfgGrupa& g = cfg_grupa[size_t(kGroup)];
    g.puse = true;
    g.pkey = QStringLiteral("id3005 x20 y20e,id7012 x340 y30e");
    tab_->FormCommand(QStringLiteral("grupa"), 0, 0);
    tab_->FormCommand(QStringLiteral("tabactive"), 0, 0);
    tab_->show();
    QApplication::processEvents();
    const std::vector<QLabel*> objs = tab_->MESPlan->Objects();
    ASSERT_EQ(objs.size(), 2u);
    // The log is emptied so that the entry read next can only come from the double click.
    TMesFacadeLog::Instance().Clear();
    // The panel opens for the machine part of the tag, whatever the object's type: 7012 gives 12
    // and 3005 gives 5.
    QTest::mouseDClick(objs[1], Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMPI_Factory.sv_panel_info(12)"));
    QTest::mouseDClick(objs[0], Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMPI_Factory.sv_panel_info(5)"));
}

TEST_F(PlanTab, TheWheelScrollsFourLinesAStep) {
    TcfgGrupa& g = cfg_grupa[size_t(kGroup)];
    g.puse = true;
    g.pkey = QStringLiteral("id3005 x20 y1500e");
    tab_->FormCommand(QStringLiteral("grupa"), 0, 0);
    tab_->show();
    QApplication::processEvents();
    QScrollBar* bar = tab_->ScrollBox1->verticalScrollBar();
    // The range must exceed the distance scrolled, or clamping at the end of the bar could pass
    // for the right step.
    ASSERT_GT(bar->maximum(), 8 * bar->singleStep());
    QWidget* vp = tab_->ScrollBox1->viewport();
    const QPointF at(50, 50);
    // An angle delta of 120 is one notch of a usual wheel and negative scrolls down, so this is
    // one full step. The later events carry 60, half a notch: the first must move nothing but be
    // remembered, and the second completes the step and brings the bar back to 0.
    QWheelEvent down(at, vp->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &down);
    EXPECT_EQ(bar->value(), 4 * bar->singleStep());
    QWheelEvent half(at, vp->mapToGlobal(at), QPoint(), QPoint(0, 60), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &half);
    EXPECT_EQ(bar->value(), 4 * bar->singleStep()) << "half a step waits for the other half";
    QApplication::sendEvent(vp, &half);
    EXPECT_EQ(bar->value(), 0);
}

} // namespace
