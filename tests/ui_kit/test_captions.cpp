// The framework's buttons of fixed widths show their captions whole in the program face: the
// caption's width in the font it is drawn with fits the rect the button's style draws it in, and
// every character of it is in the font.

#include "button_sight.h"
#include "thbx_vcl_ui.h"
#include "uHBX_D_CALC.h"
#include "uHBX_D_PASS.h"
#include "uHBX_D_WEEK.h"

#include "ui_driver.h"

#include <QtCore/QAbstractItemModel>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QTableView>

#include <gtest/gtest.h>

namespace {

using namespace ui_driver;

struct FixedCase {
    // UTF-8 bytes, decoded with fromUtf8 because captions such as "Słownik" have letters outside
    // ASCII; the same pointer labels a failed check.
    const char* caption;
    int width;
    int picture; // -1: none
    THBX_ButtonScheme scheme;
};

// The toolkit's buttons of the widths their windows give them, beside their pictures.
const FixedCase kFixed[] = {
    {"Słownik", 80, 27, THBX_ButtonScheme::NeoDesert},
    {"Słownik", 90, 27, THBX_ButtonScheme::NeoDesert},
    {"zastosuj jako filtr", 150, 18, THBX_ButtonScheme::NeoSky},
    {"dodaj / usuń maszynę", 150, 22, THBX_ButtonScheme::NeoDesert},
    {"Dodaj / Zmień", 120, 19, THBX_ButtonScheme::NeoDesert},
    {"Index", 150, 12, THBX_ButtonScheme::NeoDesert},
    {"100%", 36, -1, THBX_ButtonScheme::NeoSilver},
    {"Drukuj", 65, 44, THBX_ButtonScheme::NeoSilver},
};

TEST(Captions, FixedWidthButtonsBesideTheirPicturesShowTheirCaptionsWhole) {
    TestApp();
    QWidget w;
    w.resize(400, 60);
    for (const FixedCase& c : kFixed) {
        QPushButton* b = THBX_VCLWidgets::CreateXIButton(&w, c.scheme, c.width, c.picture, 0, 0,
                                                         QString::fromUtf8(c.caption));
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(b->width(), c.width) << c.caption;
        // An icon must be there exactly when a picture number is given: 44 for "Drukuj" demands
        // one, -1 for "100%" demands none.
        EXPECT_EQ(b->icon().isNull(), c.picture < 0) << c.caption;
        sight::ExpectWhole(b, c.caption);
        // Deleting the button also takes it out of w's children, so the next case is measured
        // without it in the window.
        delete b;
    }
}

TEST(Captions, CalculatorKeysShowTheirCaptionsWhole) {
    Facade();
    for (const bool big : {false, true}) {
        // Both calculators are held through the base type, so the same key list and KeyButton
        // lookups run on each.
        std::unique_ptr<THBX_D_CALC> c =
            big ? std::make_unique<THBX_D_CALC_BIG>() : std::make_unique<THBX_D_CALC>();
        c->Build();
        c->show();
        QApplication::processEvents();
        for (const char* k : {"AC", "-1", "+1", "0", "7", "+", "-", "x", "/", "=", "- / +", "."}) {
            QPushButton* b = c->KeyButton(QString::fromLatin1(k));
            // A key that is not found ends the test here, since the checks below dereference the
            // button.
            ASSERT_NE(b, nullptr) << k;
            // The exact size is demanded of the plain calculator alone; the big one has to pass
            // just the caption check.
            if (!big) {
                EXPECT_EQ(b->size(), QSize(33, 25)) << k;
            }
            sight::ExpectWhole(b, k);
        }
        if (!big)
            Screenshot(c.get(), QStringLiteral("captions"));
        c->close();
    }
}

TEST(Captions, TheLoginBoxShowsItsCloseButtonWhole) {
    Facade();
    THBX_D_PASS d;
    d.Build();
    d.show();
    QApplication::processEvents();
    auto* x = d.findChild<QPushButton*>(QStringLiteral("XiButton_close"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->text(), QStringLiteral("X"));
    sight::ExpectWhole(x, "close");
    // A caption can fit its button while the button itself runs over the dialog's edge, so the
    // button's rectangle is held against the dialog's as well.
    EXPECT_TRUE(d.rect().contains(x->geometry()));
    Screenshot(&d, QStringLiteral("captions"));
    d.close();
}

TEST(Captions, TheWeekPickerShowsEveryDayNameWhole) {
    Facade();
    THBX_D_WEEK d;
    d.dt = 45826; // a June, as a person opens it
    d.Build();
    d.show();
    QApplication::processEvents();
    auto* view = d.PlannerCalendar1->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    const QFontMetrics fm(view->font());
    int names = 0;
    // The day names are looked for in the top row of the calendar's table, across all its columns.
    for (int col = 0; col < view->model()->columnCount(); ++col) {
        const QString name = view->model()->index(0, col).data().toString();
        // Blank cells and cells that begin with a digit are no day names, so they are neither
        // measured nor counted.
        if (name.isEmpty() || name.at(0).isDigit())
            continue;
        ++names;
        // Two pixels are kept spare: a name 28 pixels wide needs a column of at least 30.
        EXPECT_LE(fm.horizontalAdvance(name) + 2, view->columnWidth(col)) << name.toStdString();
    }
    // Without this count the test would pass when the loop skipped every cell, for instance if the
    // top row held day numbers instead of names.
    EXPECT_EQ(names, 7);
    d.close();
}

} // namespace
