// Window placement and page saved in the settings file, the edit header, the edit form's
// validation and highest-id queries.

#include "uHBXC_SForm.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"

#include "platform/inifile.h"
#include "test_db_fixture.h"
#include "thbx_htmlabel.h"
#include "ui_driver.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace ui_driver;

// One placement case: the rectangle saved earlier, the monitors present now and the rectangle
// expected back. PlacementRule passes kMon1 as the last argument in each case, and windows that
// must move end up on that monitor.
struct FixCase {
    const char* name;
    QRect saved;
    QList<QRect> monitors;
    QRect expected;
};

const QRect kMon1(0, 0, 1920, 1080);
// This monitor begins at x = 1920, where kMon1 ends, so a window saved at x = 1950 lies wholly on
// it and is visible nowhere once it is unplugged.
const QRect kMon2(1920, 0, 1920, 1080);

// A rectangle that touches no listed monitor moves to (1, 1) and keeps its size, while one that
// still shows in part is not moved. At (-100, -20) with 800 x 600, a piece of 700 x 580 remains on
// kMon1, so that case comes back unchanged.
const FixCase kFix[] = {
    {"on the monitor", QRect(100, 100, 800, 600), {kMon1}, QRect(100, 100, 800, 600)},
    {"second monitor gone", QRect(1950, 40, 800, 600), {kMon1}, QRect(1, 1, 800, 600)},
    {"second monitor there", QRect(1950, 40, 800, 600), {kMon1, kMon2}, QRect(1950, 40, 800, 600)},
    {"off every monitor", QRect(-5000, 4000, 800, 600), {kMon1, kMon2}, QRect(1, 1, 800, 600)},
    {"partly visible stays", QRect(-100, -20, 800, 600), {kMon1}, QRect(-100, -20, 800, 600)},
};

TEST(FormHelpers, PlacementRule) {
    for (const FixCase& c : kFix) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TsForm::FixPlacement(c.saved, c.monitors, kMon1), c.expected);
    }
}

struct SizeCase {
    const char* name;
    QString text;
    std::optional<QRect> want; // none: refused, the rectangle left as it was
};

// The text holds left, top, right and bottom, and the size comes from the differences:
// 10,20,110,220 gives 110 - 10 = 100 by 220 - 20 = 200. Each number must fit an int, and so must
// each difference: 2000000000 - (-2000000000) = 4000000000 is past 2147483647 and is refused. The
// NUL case passes its length of 10, because a plain C string would end after the "1".
const SizeCase kSizes[] = {
    {"four integers", QStringLiteral("10,20,110,220"), QRect(10, 20, 100, 200)},
    {"blanks and signs", QStringLiteral(" -10 , +20 ,110, 220 "), QRect(-10, 20, 120, 200)},
    {"widest an int holds", QStringLiteral("0,0,2147483647,1"), QRect(0, 0, 2147483647, 1)},
    {"width past an int", QStringLiteral("-2000000000,0,2000000000,10"), std::nullopt},
    {"height past an int", QStringLiteral("0,-2147483648,10,2147483647"), std::nullopt},
    {"edge past 32 bits", QStringLiteral("0,0,2147483648,10"), std::nullopt},
    {"NUL after a number", QString::fromLatin1("1\0,2,30,40", 10), std::nullopt},
    {"three values", QStringLiteral("10,20,110"), std::nullopt},
    {"five values", QStringLiteral("1,2,3,4,5"), std::nullopt},
    {"letters", QStringLiteral("a,b,c,d"), std::nullopt},
    {"right before left", QStringLiteral("10,20,5,5"), std::nullopt},
    {"no width", QStringLiteral("10,20,10,30"), std::nullopt},
    {"empty", QString(), std::nullopt},
};

TEST(FormHelpers, StoredSizeText) {
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.name);
        const QRect before(7, 8, 9, 10);
        // The rectangle starts with a recognisable value, so after a refusal value_or(before)
        // shows that the parser left no half-read numbers in it.
        QRect r = before;
        EXPECT_EQ(TsForm::ParseFormSize(c.text, r), c.want.has_value());
        EXPECT_EQ(r, c.want.value_or(before));
    }
}

class Forms : public ::testing::Test {
protected:
    Forms() { TestApp(); }
    QTemporaryDir dir;
    // The path comes from dir, so dir must be declared first. Destruction runs the other way
    // round, and ini is gone before dir removes its folder.
    TMemIniFile ini{dir.filePath(QStringLiteral("user.ini"))};
};

TEST_F(Forms, PlacementRoundTrip) {
    QWidget w;
    w.setGeometry(120, 80, 640, 480);
    w.show();
    TsForm::SavePosition(&w, QStringLiteral("okno"), ini);
    // The far edges are stored as position plus size: 120 + 640 = 760 and 80 + 480 = 560.
    // QRect::right() and bottom() would give 759 and 559, one less.
    EXPECT_EQ(ini.ReadString(QStringLiteral("okno"), QStringLiteral("FormSize"), QString()),
              QStringLiteral("120,80,760,560"));
    // The default of -1 tells a missing key from a stored 0, the state of a window that is not
    // maximised.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("okno"), QStringLiteral("FormState"), -1), 0);
    QWidget w2;
    TsForm::LoadPosition(&w2, QStringLiteral("okno"), ini);
    EXPECT_EQ(w2.geometry(), QRect(120, 80, 640, 480));

    // A bad value leaves the window alone.
    for (const QString& bad :
         {QStringLiteral("zepsute"), QStringLiteral("-2000000000,0,2000000000,10")}) {
        SCOPED_TRACE(bad.toStdString());
        ini.WriteString(QStringLiteral("okno"), QStringLiteral("FormSize"), bad);
        QWidget w3;
        // This geometry differs from the one saved above, so a load that fell back to an older or
        // default rectangle would show up.
        w3.setGeometry(5, 6, 300, 200);
        TsForm::LoadPosition(&w3, QStringLiteral("okno"), ini);
        EXPECT_EQ(w3.geometry(), QRect(5, 6, 300, 200));
    }
}

TEST_F(Forms, MaximisedKeepsItsNormalRectangle) {
    ini.WriteString(QStringLiteral("m"), QStringLiteral("FormSize"),
                    QStringLiteral("50,60,450,360"));
    ini.WriteInteger(QStringLiteral("m"), QStringLiteral("FormState"), 2);
    QWidget w;
    TsForm::LoadPosition(&w, QStringLiteral("m"), ini);
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    // Leaving the maximised state brings out the normal rectangle taken from the file: 450 - 50 =
    // 400 wide and 360 - 60 = 300 high.
    w.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(w.geometry(), QRect(50, 60, 400, 300));
}

TEST_F(Forms, PagesAndDefaultSize) {
    QTabWidget pg;
    for (int i = 0; i < 3; ++i)
        pg.addTab(new QWidget, QString::number(i));
    pg.setCurrentIndex(2);
    TsForm::PGSave(&pg, QStringLiteral("lista"), ini);
    // Moving off the saved page first means that only PGLoad can bring page 2 back.
    pg.setCurrentIndex(0);
    TsForm::PGLoad(&pg, QStringLiteral("lista"), ini);
    EXPECT_EQ(pg.currentIndex(), 2);
    // Three tabs have the indexes 0 to 2, so 3 is one past the end. PGLoad then goes to page 0
    // instead of staying on page 2.
    ini.WriteInteger(QStringLiteral("lista"), QStringLiteral("pg_page"), 3);
    TsForm::PGLoad(&pg, QStringLiteral("lista"), ini);
    EXPECT_EQ(pg.currentIndex(), 0);

    QWidget w;
    TsForm::WindowPositionRestoreHD(&w);
    EXPECT_EQ(w.size(), QSize(1280, 720));
}

TEST_F(Forms, EditHeader) {
    QWidget f;
    // Being declared after its parent, p is destroyed first and leaves the child list of f, which
    // therefore never tries to delete a stack object.
    QWidget p(&f);
    p.resize(500, 42);
    QImage bmp(32, 32, QImage::Format_RGB32);
    bmp.fill(Qt::red);
    TsForm::EditHeader(&f, &p, 1, QStringLiteral("Maszyny"), QStringLiteral("maszynę"),
                       QStringLiteral("dane maszyny"), &bmp);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Maszyny"));
    // The header's labels are reached only by object name, so renaming them in EditHeader breaks
    // these lookups.
    auto* l1 = p.findChild<QLabel*>(QStringLiteral("EditHeaderCaption"));
    ASSERT_NE(l1, nullptr);
    EXPECT_EQ(l1->text(), slang(151) + QStringLiteral(" maszynę"));
    auto* pic = p.findChild<QLabel*>(QStringLiteral("EditHeaderPicture"));
    ASSERT_NE(pic, nullptr);
    // The picture sits flush with the right edge of the 500 pixel panel.
    EXPECT_EQ(pic->x() + pic->width(), 500);
    EXPECT_EQ(p.height(), 42);
}

TEST_F(Forms, LabelsBesideAValueEditor) {
    TestApp();
    THBX_SDBEditForm e(nullptr);
    QWidget form;
    auto* me = new QWidget(&form);
    me->setGeometry(200, 40, 150, 20);
    const auto [left, right] =
        e.LabelForME(me, QStringLiteral("Nazwa^L150"), QStringLiteral("szt."));
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->parentWidget(), &form);
    EXPECT_EQ(left->text(), slang(150)); // through the phrase marker
    // Both labels keep a gap of 4 pixels from the editor: the left one ends at 196, and the right
    // one starts at 200 + 150 + 4 = 354.
    EXPECT_EQ(left->x() + left->width(), 200 - 4);
    EXPECT_EQ(left->y(), 47);
    EXPECT_EQ(right->text(), QStringLiteral("szt."));
    EXPECT_EQ(right->x(), 200 + 150 + 4);
    EXPECT_EQ(right->y(), 47);
    EXPECT_DOUBLE_EQ(right->font().pointSizeF(), left->font().pointSizeF() - 1);

    const auto [only, none] = e.LabelForME(me, QStringLiteral("Grupa"));
    EXPECT_TRUE(only);
    EXPECT_EQ(none, nullptr); // no right text, no right label
    // The labels become children of the editor's parent, so an editor without one gets none.
    QWidget orphan;
    EXPECT_EQ(e.LabelForME(&orphan, QStringLiteral("x")).first, nullptr);
}

TEST_F(Forms, ValidationAndHighestId) {
    TestApp();
    // The counter gives each run within one process a database file of its own, such as
    // sform_1.fdb and then sform_2.fdb.
    static int dbNr = 0;
    const QString path = dbtest::MakeDatabase(
        QStringLiteral("sform_%1.fdb").arg(++dbNr),
        QStringLiteral("create table MASZ (ID integer, GR integer);\n"
                       "insert into MASZ values (3, 1);\ninsert into MASZ values (9, 2);\n"
                       "create table PUSTA (ID integer);\n"));
    ASSERT_FALSE(path.isEmpty());
    dbtest::Conn c(path);
    // The form is handed the address of c.db, so c must be declared first and thereby outlive it.
    THBX_SDBEditForm e(nullptr, QString(), &c.db);
    EXPECT_EQ(e.GetMaxId(QStringLiteral("MASZ")), 9);
    EXPECT_EQ(e.GetMaxIdEx(QStringLiteral("MASZ"), QStringLiteral("GR = 1")), 3);
    EXPECT_EQ(e.GetMaxIdEx(QStringLiteral("MASZ"), QString()), 9);
    EXPECT_EQ(e.GetMaxId(QStringLiteral("PUSTA")), 0);
    // An empty table gives 0 too, so this result alone says little. The query after it shows that
    // MASZ still exists with its rows.
    EXPECT_EQ(e.GetMaxId(QStringLiteral("MASZ; drop table MASZ")), 0);
    EXPECT_EQ(e.GetMaxId(QStringLiteral("MASZ")), 9);

    e.ValidationAdd(QStringLiteral("Nazwa"));
    e.ValidationAdd(QStringLiteral("Grupa"));
    EXPECT_EQ(e.validation_str, QStringLiteral("Nazwa<br>Grupa<br>"));
    Facade();
    QString shown;
    // ValidationTest blocks in a modal window, so the answer has to be queued beforehand. It reads
    // the text while the window is open and then closes it with Return.
    Answer([&](QWidget* w) {
        shown = w->findChild<THBX_HTMLabel*>(QStringLiteral("HTMLabel1"))->HTML();
        Key(Qt::Key_Return)(w);
    });
    // True means that fields are still listed as missing; after ValidationReset the result is
    // false, and no window needs an answer.
    EXPECT_TRUE(e.ValidationTest());
    EXPECT_TRUE(AllAnswered());
    EXPECT_EQ(shown, QStringLiteral("Nazwa<br>Grupa<br>"));
    e.ValidationReset();
    EXPECT_FALSE(e.ValidationTest());
    EXPECT_EQ(e.validation_msg, QStringLiteral("Oznaczone pola nie mogą być puste"));
}

} // namespace
