// The value editor in its modes and the filter chip; a list window with a chip above it.

#include "button_sight.h"
#include "list_fixture.h"
#include "screenshot.h"

#include "UMultiEdit.h"
#include "UMultiFiltr.h"
#include "UQ_dialog_link.h"
#include "test_app.h"
#include "uHBXC_dataView.h"
#include "user_input.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Puts one editor per mode in a column, checks that its button carries an icon and no text, then
// compares the icons as rendered pixels, so two glyph names that draw the same picture are caught
// too.
TEST(MultiEdit, EveryModeShowsItsGlyphAsAPicture) {
    TestApp();
    struct Case {
        TMultiEditTyp mode;
        const char* glyph;
    };
    const Case cases[] = {
        {meString, "MEBMP_STR"},     {meStringList, "MEBMP_DOWN"}, {meInteger, "MEBMP_CALC"},
        {meFloat, "MEBMP_CALC"},     {meBool, "MEBMP_BOOL"},       {meDate, "MEBMP_CALENDAR"},
        {meDateTime, "MEBMP_CLOCK"},
    };
    QWidget row;
    auto* l = new QVBoxLayout(&row);
    // Holds the pictures accepted so far. Each new one is compared with all earlier ones, which
    // covers every pair: seven cases leave six pictures, because the float one is never added.
    QList<QImage> pictures;
    for (const Case& c : cases) {
        // The loop runs the same lines for each mode, so the glyph name in the trace tells which
        // case failed.
        SCOPED_TRACE(c.glyph);
        auto* e = new TMultiEdit(&row);
        l->addWidget(e);
        e->SetMeMode(c.mode);
        EXPECT_EQ(e->glyph, QString::fromLatin1(c.glyph));
        EXPECT_TRUE(e->Fbutton1->text().isEmpty()); // no stand-in character
        // Stops the test here, since a null icon yields a null image and the pixel comparison
        // below would say nothing about the glyph.
        ASSERT_FALSE(e->Fbutton1->icon().isNull());
        const QImage img = e->Fbutton1->icon().pixmap(16, 16).toImage();
        if (c.mode != meFloat) { // shares the calculator with meInteger
            for (const QImage& seen : pictures)
                EXPECT_NE(img, seen);
            pictures.append(img);
        }
    }
    row.resize(220, 200);
    row.show();
    // Lets the pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    shots::SaveAs(row, QStringLiteral(VINTU_SCREENS_DIR), QStringLiteral("TMultiEdit"),
                  QStringLiteral("glyphs"));
}

// One editor is carried through all the steps, so each expected value depends on the step before
// it.
TEST(MultiEdit, IntegerTypingAndRange) {
    TestApp();
    TMultiEdit e;
    e.SetMeMode(meInteger);
    e.show();
    EXPECT_EQ(e.glyph, QStringLiteral("MEBMP_CALC"));
    // The letter is refused at the keyboard, which leaves the field empty for the digits typed
    // next.
    QTest::keyClicks(e.Fedit, QStringLiteral("a"));
    EXPECT_TRUE(e.Fedit->text().isEmpty());
    QTest::keyClicks(e.Fedit, QStringLiteral("12"));
    EXPECT_EQ(e.vInt(), 12);
    // Clearing an integer field does not leave it empty: the text becomes "0" and the value
    // follows.
    e.Fedit->clear();
    EXPECT_EQ(e.Fedit->text(), QStringLiteral("0"));
    EXPECT_EQ(e.vInt(), 0);
    e.MeMax = 100;
    e.Fedit->setText(QStringLiteral("150"));
    EXPECT_EQ(e.num_error, -1);
    EXPECT_EQ(e.vInt(), 150); // stored; only the frame and num_error report it
    // A number back within the range resets num_error. It also sets the value to 0, which the
    // refused entry below must leave untouched.
    e.Fedit->setText(QStringLiteral("0"));
    EXPECT_EQ(e.num_error, 0);
    e.Fedit->setText(QStringLiteral("99999999999")); // beyond 32 bits: refused, value kept
    EXPECT_EQ(e.num_error, -1);
    EXPECT_EQ(e.vInt(), 0);
    e.SetvString(QStringLiteral("x")); // not this mode
    EXPECT_EQ(e.vString(), QString());
    // Stands in for the calculator dialog. The editor passes its current value as start, so 0
    // gives 0 + 7 = 7 after the click.
    fget_integer_pointer = [](const QString& caption, int lo, int hi, int start) {
        EXPECT_EQ(caption, QStringLiteral("Kalkulator"));
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 90000);
        return start + 7;
    };
    int clicks = 0;
    e.OnButtonClick = [&](TMultiEdit*) { ++clicks; };
    userinput::ClickButton(e.Fbutton1);
    EXPECT_EQ(e.vInt(), 7);
    EXPECT_EQ(clicks, 1);
    // The pointer is global and outlives this test, so it must not keep pointing at the stub. With
    // no callback, the next click takes the value from 7 to 0.
    fget_integer_pointer = nullptr;
    userinput::ClickButton(e.Fbutton1);
    EXPECT_EQ(e.vInt(), 0);
    // The height stays at 20 whatever is asked for, and the button sits at the right end: 240 - 20
    // = 220.
    e.resize(240, 35);
    EXPECT_EQ(e.height(), 20);
    EXPECT_EQ(e.Fbutton1->x(), 220);
}

TEST(MultiEdit, FloatBoolDateAndList) {
    TestApp();
    TMultiEdit f;
    f.SetMeMode(meFloat);
    f.show();
    // Only the second dot is dropped; the digit after it is still taken, so "1.2.3" ends as
    // "1.23".
    QTest::keyClicks(f.Fedit, QStringLiteral("1.2.3"));
    EXPECT_EQ(f.Fedit->text(), QStringLiteral("1.23"));
    EXPECT_FLOAT_EQ(f.vFloat(), 1.23f);
    // The cursor is at the end of the text here, where a minus sign is refused.
    QTest::keyClicks(f.Fedit, QStringLiteral("-"));
    EXPECT_EQ(f.Fedit->text(), QStringLiteral("1.23"));
    f.SetvFloat(12.5f);
    EXPECT_EQ(f.Fedit->text(), QStringLiteral("12.50"));

    TMultiEdit b;
    b.SetMeMode(meBool);
    EXPECT_TRUE(b.ROnly());
    userinput::ClickButton(b.Fbutton1);
    EXPECT_EQ(b.Fedit->text(), QStringLiteral("Tak"));
    userinput::ClickButton(b.Fbutton1);
    EXPECT_EQ(b.Fedit->text(), QStringLiteral("Nie"));
    // The value is already false after the second click, and 2 does not turn it on.
    b.SetIntAsBool(2);
    EXPECT_FALSE(b.vBool());

    TMultiEdit d;
    d.SetMeMode(meDate);
    // A zero date is shown as dashes, ten for a date and sixteen for a date with time.
    d.SetvDate(0);
    EXPECT_EQ(d.Fedit->text(), QStringLiteral("----------"));
    fget_date_pointer = nullptr;
    userinput::ClickButton(d.Fbutton1); // no date callback: the current date-time
    EXPECT_GT(d.vDate(), 40000);
    // Formats the stored value again instead of naming a date, so the result does not depend on
    // the day of the run.
    EXPECT_EQ(d.Fedit->text(), myTime.DateStr(d.vDate()));
    TMultiEdit dt;
    dt.SetMeMode(meDateTime);
    dt.SetvDateTime(0);
    EXPECT_EQ(dt.Fedit->text(), QStringLiteral("----------------"));

    TMultiEdit l;
    l.SetVList({QStringLiteral("A"), QStringLiteral("B & C")});
    l.SetMeMode(meStringList);
    int clicks = 0;
    l.OnButtonClick = [&](TMultiEdit*) { ++clicks; };
    userinput::ClickButton(l.Fbutton1);
    ASSERT_TRUE(l.listMenu);
    ASSERT_EQ(l.listMenu->actions().size(), 2);
    EXPECT_EQ(clicks, 0); // the press itself raises nothing in this mode
    userinput::ClickMenuItem(l.listMenu, l.listMenu->actions()[1]);
    EXPECT_EQ(l.idd, 1);
    // Qt menus treat "&" as a shortcut marker, yet the chosen text must reach the field unchanged.
    EXPECT_EQ(l.Fedit->text(), QStringLiteral("B & C"));
    EXPECT_EQ(clicks, 1);
    l.listMenu->close();
    // Position 5 is outside the two-item list, so the earlier choice stays.
    l.SetIDSList(5);
    EXPECT_EQ(l.idd, 1);

    QTemporaryDir dir;
    const QString ini = dir.path() + QStringLiteral("/me.ini");
    TMultiEdit s;
    s.setObjectName(QStringLiteral("nazwa"));
    s.SetvString(QStringLiteral("zapisane"));
    s.SetSave(ini, QStringLiteral("F"));
    TMultiEdit s2;
    // The second editor needs the same object name, file and "F" argument as the first to find the
    // saved value.
    s2.setObjectName(QStringLiteral("nazwa"));
    s2.SetLoad(ini, QStringLiteral("F"));
    EXPECT_EQ(s2.vString(), QStringLiteral("zapisane"));
}

TEST(MultiFiltr, SetResetAndPreset) {
    TestApp();
    TMultiFiltr c;
    c.show();
    c.set_filtr(QString(), 0);
    EXPECT_FALSE(c.filtr_on());
    // An id without text is stored but does not switch the filter on.
    c.set_filtr(QString(), 5);
    EXPECT_EQ(c.idd, 5);
    EXPECT_FALSE(c.filtr_on());
    c.set_filtr(QStringLiteral("<b>Wydział 1</b>"), 7);
    EXPECT_TRUE(c.filtr_on());
    EXPECT_EQ(c.flabel1->toolTip(), QStringLiteral("<b>Wydział 1</b>"));
    // Both start with values opposite to the expected ones, so the checks fail if the handler
    // never runs. Reading the state inside the handler shows that the reset comes before the
    // callback.
    bool sawOn = true;
    int seenId = -1;
    c.OnB2Click = [&](TMultiFiltr* f) {
        sawOn = f->filtr_on();
        seenId = f->idd;
    };
    userinput::ClickButton(c.Fbutton2);
    EXPECT_FALSE(sawOn);
    EXPECT_EQ(seenId, 0);
    // This call switches the filter on and also locks the pick button, until SetEnable releases
    // it.
    c.ustaw_filtr(2, QStringLiteral("stały"), 3);
    EXPECT_TRUE(c.filtr_on());
    EXPECT_FALSE(c.Fbutton1->isEnabled());
    c.SetEnable();
    EXPECT_TRUE(c.Fbutton1->isEnabled());
    // With 1 as the first argument the earlier text is kept.
    c.ustaw_filtr(1, QStringLiteral("x"), 0);
    EXPECT_EQ(c.filtr_txt(), QStringLiteral("stały"));
    c.resize(300, 35);
    EXPECT_EQ(c.height(), 20);
    EXPECT_EQ(c.Fbutton2->x(), 75);
    EXPECT_EQ(c.fshape->x(), 91);
    // The shape takes what is left of the width: 300 - 75 - 17 = 208, so from 91 it ends at 299.
    EXPECT_EQ(c.fshape->width(), 300 - 75 - 17);
}

TEST(MultiFiltr, ListWindowWithAChip) {
    TestApp();
    listtest::Env env;
    // A plain TEST has no fixture to do this, so SetUp and TearDown are called by hand. The checks
    // in between are EXPECTs, because a failed ASSERT would return before TearDown.
    env.SetUp();
    QWidget window;
    auto* l = new QVBoxLayout(&window);
    l->setContentsMargins(0, 0, 0, 0);
    auto* chip = new TMultiFiltr(&window);
    chip->SetFCaption(QStringLiteral("Status"));
    chip->setFixedWidth(300);
    auto* base = new QWidget(&window);
    l->addWidget(chip);
    l->addWidget(base, 1);
    THBXC_DataObject model;
    model.Q_table = QStringLiteral("TOWAR");
    model.AddString(QStringLiteral("SYMBOL"), QStringLiteral("Symbol"), QStringLiteral("SLF"), 80,
                    0, 0);
    model.AddString(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), QStringLiteral("SLF"), 160, 0,
                    0);
    model.AddInteger(QStringLiteral("STATUS"), QStringLiteral("Status"), QStringLiteral("C"), 60);
    // Declared after the window and the model it points to, so it is destroyed before them.
    THBXC_DataView view;
    view.DSA.DB = env.db.get();
    view.cfg.base_panel = base;
    view.cfg.DataO = &model;
    view.cfg.aTitle = QStringLiteral("Towary według statusu");
    // Reads the chip's id at each call: 1 adds " where STATUS = 1", while 0 adds nothing and
    // selects the whole table.
    auto load = [&] {
        QString where;
        if (chip->idd > 0)
            where = QStringLiteral(" where STATUS = %1").arg(chip->idd); // an id, never text
        view.Reload(QStringLiteral("select ID, SYMBOL, NAZWA, STATUS from TOWAR") + where);
    };
    chip->OnB2Click = [&](TMultiFiltr*) { load(); };
    view.makeView();
    chip->set_filtr(QStringLiteral("<b>status 1</b>"), 1);
    load();
    EXPECT_EQ(view.DSA.View(1)->rowCount(), 2);
    window.resize(640, 300);
    window.show();
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(VINTU_SCREENS_DIR));
    shots::SaveAs(window, QStringLiteral(VINTU_SCREENS_DIR), QStringLiteral("TMultiFiltr"),
                  QStringLiteral("list"));
    // The chip clears its id before calling OnB2Click, so load() builds the query without a
    // condition and the rows go from 2 to 6.
    userinput::ClickButton(chip->Fbutton2);
    EXPECT_EQ(view.DSA.View(1)->rowCount(), 6);
    env.TearDown();
}

TEST(MultiFiltr, ThePickAndResetButtonsShowTheirCaptionsWhole) {
    TestApp();
    TMultiFiltr chip;
    // A long caption with a Polish letter, which has to fit a button 75 pixels wide.
    chip.SetFCaption(QStringLiteral("Index narzędzi"));
    chip.show();
    QApplication::processEvents();
    EXPECT_EQ(chip.Fbutton1->width(), 75);
    sight::ExpectWhole(chip.Fbutton1, "pick");
    sight::ExpectWhole(chip.Fbutton2, "reset");
    chip.set_filtr(QStringLiteral("wiertła"), 4); // the reset button turns rose, still whole
    QApplication::processEvents();
    sight::ExpectWhole(chip.Fbutton2, "reset, filter on");
    // Resets from code instead of by a click, to check the button's look after it leaves the "on"
    // state.
    chip.reset_filtr();
    sight::ExpectWhole(chip.Fbutton2, "reset, filter off");
    shots::Save(chip, QStringLiteral(VINTU_SCREENS_DIR), QStringLiteral("captions"));
}

} // namespace
