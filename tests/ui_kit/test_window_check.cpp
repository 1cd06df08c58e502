// The check every pictured window passes: it finds a cut caption, a character no font draws,
// a text its parent cuts off and a window wider than the screen, and passes a whole window
// only after it read its texts.

#include "screenshot.h"
#include "test_app.h"
#include "window_check.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A laid-out window: a button, a check box, a label, a group box and a table with two titles.
struct TWhole {
    QDialog w;
    QPushButton* ok;
    QLabel* label;
    QTableWidget* table;
    TWhole() {
        w.setObjectName(QStringLiteral("Whole"));
        auto* l = new QVBoxLayout(&w);
        ok = new QPushButton(QStringLiteral("Deinstalacja narzędzia"), &w);
        ok->setObjectName(QStringLiteral("ok"));
        l->addWidget(ok);
        l->addWidget(new QCheckBox(QStringLiteral("Z nagłówkiem"), &w));
        label = new QLabel(QStringLiteral("Początek zmiany"), &w);
        label->setObjectName(QStringLiteral("label"));
        l->addWidget(label);
        auto* g = new QGroupBox(QStringLiteral("dla liczenia energii"), &w);
        new QVBoxLayout(g);
        l->addWidget(g);
        table = new QTableWidget(2, 2, &w);
        table->setObjectName(QStringLiteral("table"));
        table->setHorizontalHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Ważny do")});
        table->verticalHeader()->hide();
        l->addWidget(table);
        w.resize(400, 300);
        w.show();
    }
};

TEST(WindowCheck, AWholeWindowPassesAfterReadingItsTexts) {
    TestApp();
    TWhole t;
    const wcheck::TReport r = wcheck::Inspect(t.w);
    EXPECT_TRUE(r.findings.empty())
        << wcheck::Describe(QStringLiteral("Whole"), r.findings[0]).toStdString();
    // Button, check box, label, group title and the two column titles.
    EXPECT_EQ(r.texts, 6);
}

TEST(WindowCheck, FindsEachFaultAPersonSees) {
    TestApp();
    struct Case {
        const char* name;
        std::function<void(TWhole&)> spoil;
        wcheck::TFault fault;
        const char* widget;
        const char* text;
    };
    const Case cases[] = {
        {"cut caption", [](TWhole& t) { t.ok->setFixedWidth(60); }, wcheck::TFault::Cut, "ok",
         "Deinstalacja narzędzia"},
        {"picture-only glyph", [](TWhole& t) { t.ok->setText(QStringLiteral("ⓘ")); },
         wcheck::TFault::Glyph, "ok", "ⓘ"},
        {"cut label", [](TWhole& t) { t.label->setFixedWidth(40); }, wcheck::TFault::Cut, "label",
         "Początek zmiany"},
        {"rich label",
         [](TWhole& t) {
             t.label->setText(QStringLiteral("<b>Początek zmiany</b>"));
             t.label->setFixedWidth(60);
         },
         wcheck::TFault::Cut, "label", "Początek zmiany"},
        {"wrapped label without its height",
         [](TWhole& t) {
             t.label->setWordWrap(true);
             t.label->setFixedSize(60, 16);
         },
         wcheck::TFault::Cut, "label", "Początek zmiany"},
        {"label cut by its parent",
         [](TWhole& t) {
             t.label->setParent(t.table);
             t.label->setGeometry(t.table->width() - 30, 0, 160, 24);
             t.label->show();
         },
         wcheck::TFault::Cut, "label", "Początek zmiany"},
        {"button beyond its window's edge",
         [](TWhole& t) {
             t.ok->setText(QStringLiteral(">>"));
             t.ok->setParent(&t.w);
             t.ok->setGeometry(t.w.width() - 12, 0, 24, 23);
             t.ok->show();
         },
         wcheck::TFault::Outside, "ok", ">>"},
        {"cut column title", [](TWhole& t) { t.table->setColumnWidth(1, 30); }, wcheck::TFault::Cut,
         "QHeaderView[1]", "Ważny do"},
        {"window beyond the screen", [](TWhole& t) { t.w.setMinimumWidth(2330); },
         wcheck::TFault::Screen, "Whole", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWhole t;
        c.spoil(t);
        const wcheck::TReport r = wcheck::Inspect(t.w);
        // One finding; a button beyond the edge has its caption cut as well.
        ASSERT_FALSE(r.findings.empty());
        ASSERT_EQ(r.findings.size(), c.fault == wcheck::TFault::Outside ? 2u : 1u)
            << wcheck::Describe(QStringLiteral("Whole"), r.findings.back()).toStdString();
        const wcheck::TFinding& f = r.findings[0];
        EXPECT_EQ(f.fault, c.fault);
        EXPECT_EQ(f.text, QString::fromUtf8(c.text));
        if (c.fault == wcheck::TFault::Cut || c.fault == wcheck::TFault::Outside) {
            EXPECT_TRUE(f.need > f.have || f.needH > f.haveH) << f.need << " " << f.have;
        }
        if (c.fault == wcheck::TFault::Glyph) {
            EXPECT_EQ(f.need, 0x24D8);
        }
        EXPECT_EQ(f.widget, QLatin1String(c.widget));
    }
}

TEST(WindowCheck, AWrappedLabelWithItsHeightPasses) {
    TestApp();
    TWhole t;
    t.label->setWordWrap(true);
    t.label->setFixedSize(60, 60);
    EXPECT_TRUE(wcheck::Inspect(t.w).findings.empty());
}

TEST(WindowCheck, TheScreenshotStepReportsTheWindowTheWidgetTheTextAndTheWidths) {
    TestApp();
    TWhole t;
    t.ok->setFixedWidth(60);
    QTemporaryDir dir;
    EXPECT_NONFATAL_FAILURE(shots::Save(t.w, dir.path()),
                            "QDialog: ok \"Deinstalacja narzędzia\" needs");
    t.ok->setFixedWidth(200);
    t.ok->setText(QStringLiteral("⎙"));
    EXPECT_NONFATAL_FAILURE(shots::Save(t.w, dir.path()), "QDialog: ok \"⎙\": U+2399 is in none");
    t.ok->setText(QStringLiteral("Drukuj"));
    shots::Save(t.w, dir.path());
}

} // namespace
