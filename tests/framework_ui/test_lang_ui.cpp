// Translating a window: its title, the captions and hints of its controls, the yes/no texts
// of editors, the memo pop-up menu's captions, and Qt's own texts in Polish.

#include "test_common.h"
#include "thbx_qttranslation.h"
#include "uHBX_Lang.h"
#include "uHBX_Lang_ui.h"

#include "test_app.h"
#include <QtCore/QFileInfo>
#include <QtCore/QLibraryInfo>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Checks that ^L phrase markers and Qt's own texts come out in Polish. A window with several kinds
// of control goes through THBX_LANG::FormCaptions, which reaches the widgets by way of an
// installed handler, and the texts are then read back from the widgets. The memo menu gets its
// captions by position, and Qt's buttons get theirs from a translation loaded into the
// application. Each test calls App() first, because widgets need a QApplication to exist. The
// handler is set on the class and not on one object, so the test that installs it also clears it.
QApplication& App() {
    return TestApp();
}

// An editor with yes/no texts, as the framework's value editor declares them.
class TYesNoEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString MeOnTxt MEMBER on)
    Q_PROPERTY(QString MeOffTxt MEMBER off)
public:
    using QWidget::QWidget;
    // The properties are tied to these fields by MEMBER, so a write through the property system
    // lands here and the test can read it directly. Neither default holds a ^L marker, yet both
    // texts are expected to change: the property name decides, not the content.
    QString on = QStringLiteral("yes");
    QString off = QStringLiteral("no");
};

} // namespace

TEST(LangUi, FormCaptionsTranslateTheWindow) {
    App();
    THBX_LANG lang;
    QWidget form;
    form.setWindowTitle(QStringLiteral("^L148"));
    auto* layout = new QVBoxLayout(&form);
    // Blanks around the number are allowed: "^L 150 " has to give the same phrase as "^L150"
    // would.
    auto* button = new QPushButton(QStringLiteral("^L 150 "), &form);
    button->setToolTip(QStringLiteral("^L151"));
    layout->addWidget(button);
    auto* label = new QLabel(QStringLiteral("Plain label"), &form);
    label->setToolTip(QStringLiteral("plain hint"));
    layout->addWidget(label);
    auto* group = new QGroupBox(QStringLiteral("^L112"), &form);
    auto* inner = new QCheckBox(QStringLiteral("^L90"), group); // inside a group box
    auto* edit = new QLineEdit(QStringLiteral("^L3"), &form);   // content is not a caption
    auto* tabs = new QTabWidget(&form);
    tabs->addTab(new QWidget, QStringLiteral("^L174"));
    auto* yesNo = new TYesNoEdit(&form);
    auto* menu = new QMenu(QStringLiteral("^L10"), &form);
    QAction* action = menu->addAction(QStringLiteral("^L9"));
    // A marker with no number after it is expected to empty the whole caption, the word before it
    // included.
    auto* bad = new QLabel(QStringLiteral("Caption^Lx"), &form);
    // The dialog is a child of the form in the object tree but a window of its own, so the walk
    // over the form's children must leave it and its button alone.
    auto* child = new QDialog(&form); // a window of its own
    child->setWindowTitle(QStringLiteral("^L3"));
    auto* childButton = new QPushButton(QStringLiteral("^L4"), child);

    // The handler receives a plain QObject, and the static cast holds only because the object
    // passed to FormCaptions is a QWidget.
    THBX_LANG::SetFormCaptionsHandler(
        [](const THBX_LANG& l, QObject* f) { HBX_FormCaptions(l, static_cast<QWidget*>(f)); });
    lang.FormCaptions(&form);
    THBX_LANG::SetFormCaptionsHandler({});

    struct Case {
        const char* name;
        QString got;
        const char* expected;
    };
    // The texts are copied when this table is built, so it has to stand after the FormCaptions
    // call.
    const Case cases[] = {
        {"window title", form.windowTitle(), "Zapisz"},
        {"button caption with blanks", button->text(), "Dodaj"},
        {"button hint", button->toolTip(), "Edytuj"},
        {"plain caption", label->text(), "Plain label"},
        {"plain hint", label->toolTip(), "plain hint"},
        {"group box title", group->title(), "Słownik"},
        {"control inside a group box", inner->text(), "Pracuje"},
        {"edit content", edit->text(), "^L3"},
        {"tab caption", tabs->tabText(0), "Słowniki"},
        {"editor yes text", yesNo->on, "Tak"},
        {"editor no text", yesNo->off, "NIE"},
        {"menu title", menu->title(), "Pomoc"},
        {"menu item", action->text(), "Zamknij"},
        {"marker without a number", bad->text(), ""},
        {"another window's title", child->windowTitle(), "^L3"},
        {"another window's control", childButton->text(), "^L4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, U(c.expected)) << c.name;
}

TEST(LangUi, MemoMenuCaptions) {
    App();
    QMenu menu;
    // Separators take up positions too: 4 and 10 have no caption of their own, but items 7 and 12
    // are still matched by their full index.
    for (int i = 0; i < THBX_LANG::kMemoMenuItems; ++i) {
        if (i == 4 || i == 10)
            menu.addSeparator();
        else
            menu.addAction(QStringLiteral("old %1").arg(i));
    }
    THBX_LANG lang;
    lang.AfterLoad();
    HBX_ApplyMemoMenuCaptions(&menu, lang.MemoMenuCaptions);
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), THBX_LANG::kMemoMenuItems);
    EXPECT_EQ(items[0]->text(), U("wstaw tekst ze schowka"));
    EXPECT_TRUE(items[4]->isSeparator());
    EXPECT_EQ(items[7]->text(), U("oznacz zaznaczony tekst znacznikami \"\""));
    EXPECT_EQ(items[12]->text(), U("do schowka"));
}

#include "test_lang_ui.moc"

TEST(LangUi, QtsOwnButtonsSpeakPolishAfterTheStartUp) {
    App();
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(dir + QStringLiteral("/qtbase_pl.qm")))
        GTEST_SKIP() << "Qt's Polish translation is not installed in " << dir.toStdString()
                     << " (Debian: qt6-translations-l10n)";
    ASSERT_TRUE(HBX_LoadQtTranslation());
    EXPECT_TRUE(HBX_LoadQtTranslation()) << "a second call answers the same";
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    // Button texts carry a mnemonic ampersand whose place depends on the translation, so it is
    // removed before comparing.
    const auto shown = [&box](QDialogButtonBox::StandardButton b) {
        return box.button(b)->text().remove(QLatin1Char('&'));
    };
    EXPECT_EQ(shown(QDialogButtonBox::Cancel), QStringLiteral("Anuluj"));
    EXPECT_EQ(shown(QDialogButtonBox::Save), QStringLiteral("Zachowaj")); // Qt's own word
    // The file dialog's own texts come from the same file.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}
