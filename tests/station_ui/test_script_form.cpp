// The window "Skrypt" over the control script, under the offscreen platform.

#include "station_fixture.h"
#include "test_app.h"
#include "tsscriptform.h"
#include "uS_Script.h"
#include "user_input.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

namespace {

// The window follows the script's changes once the pending events have run.
void Follow() {
    QCoreApplication::processEvents();
}

} // namespace

// S_Script is a global that outlives a test. It is reset both before and after each one, so no
// compiled text, console switch or error carries over to the next window.
class ScriptWindow : public StationFolder {
protected:
    void SetUp() override {
        // Widgets need an existing QApplication, so it comes before anything else.
        TestApp();
        StationFolder::SetUp();
        S_Script.Reset();
    }
    void TearDown() override {
        // The script is reset while the station folder is still set up, the reverse of the order
        // in SetUp.
        S_Script.Reset();
        StationFolder::TearDown();
    }
};

TEST_F(ScriptWindow, ShowsTextCompileMessageConsoleAndWatchPanel) {
    // The form is built before the script is compiled, so the text below can reach it only by
    // following the script's change.
    TS_ScriptForm form(S_Script);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Skrypt"));
    ASSERT_EQ(form.tabs->count(), 2);
    EXPECT_EQ(form.tabs->tabText(0), QStringLiteral("Skrypt"));
    EXPECT_EQ(form.tabs->tabText(1), QStringLiteral("Konsola"));
    EXPECT_EQ(form.console_check->text(), QStringLiteral("koncola aktywna"));
    EXPECT_EQ(form.clear_button->text(), QStringLiteral("kasuj"));
    EXPECT_EQ(form.watch_label->text(), QStringLiteral("???"));

    const QString text =
        QStringLiteral("procedure task; begin Console_log('x'); Console_num(1, 2); end;");
    ASSERT_TRUE(S_Script.Compile(text, nullptr));
    Follow();
    EXPECT_EQ(form.script_memo->toPlainText(), text);
    EXPECT_TRUE(form.script_memo->isReadOnly());
    EXPECT_EQ(form.compile_label->text(), QStringLiteral("script_ok"));

    form.show();
    // The console page is named by the parent of its clear button. The form is shown first because
    // the clicks go to visible controls.
    userinput::ClickTab(form.tabs, form.clear_button->parentWidget());
    userinput::ClickButton(form.console_check);
    EXPECT_TRUE(S_Script.ConsoleOn());
    S_Script.TimerEnable(true);
    // The tick is called by hand and runs task once: Console_log('x') gives the line "> x", and
    // Console_num(1, 2) gives the watch text that starts with "num1:".
    S_Script.Timer1Tick();
    Follow();
    EXPECT_EQ(form.console_memo->toPlainText(), QStringLiteral("> x"));
    EXPECT_TRUE(form.watch_label->text().startsWith(QStringLiteral("num1:")));
    userinput::ClickButton(form.clear_button);
    Follow();
    EXPECT_TRUE(form.console_memo->toPlainText().isEmpty());

    form.close(); // closing unticks the console
    Follow();
    EXPECT_FALSE(S_Script.ConsoleOn());
    EXPECT_EQ(form.watch_label->text(), QStringLiteral("???"));
}

TEST_F(ScriptWindow, RunTimeErrorTurnsThePanelRedAndShowsTheWindow) {
    TS_ScriptForm form(S_Script);
    // The text compiles, because the division fails only at run time: z is still 0 when task first
    // computes 1 div z.
    ASSERT_TRUE(S_Script.Compile(
        QStringLiteral("var z: integer; procedure task; begin z := 1 div z; end;"), nullptr));
    S_Script.TimerEnable(true);
    // The test does not call show, so the window seen after the tick was opened by the error
    // itself.
    EXPECT_FALSE(form.isVisible());
    S_Script.Timer1Tick();
    Follow();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.status_panel->text(), QStringLiteral("bład wykonania - skrypt zatrzymany"));
    EXPECT_EQ(form.status_panel->palette().color(QPalette::Window), QColor(Qt::red));
}

TEST_F(ScriptWindow, CompileErrorIsShownBelowTheText) {
    TS_ScriptForm form(S_Script);
    EXPECT_FALSE(
        S_Script.Compile(QStringLiteral("procedure task;\nbegin\n  y := 1;\nend;"), nullptr));
    Follow();
    // The undeclared y stands on the third line after two blanks, which gives row 3 and column 3.
    EXPECT_EQ(form.compile_label->text(), QStringLiteral("W:3 K:3 > Undeclared identifier: 'y'"));
    EXPECT_EQ(form.status_panel->palette().color(QPalette::Window), QColor(Qt::red));
}
