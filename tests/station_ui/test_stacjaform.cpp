// The station window over the station core, under the offscreen platform.

#include "station_fixture.h"
#include "test_app.h"
#include "tstacjaform.h"
#include "uS_TOOL.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

namespace {

QApplication& app() {
    return TestApp();
}

} // namespace

class StationWindow : public StationFolder {
protected:
    void SetUp() override {
        app();
        StationFolder::SetUp();
        writeIni();
    }
};

TEST_F(StationWindow, ShowsTheConsoleAndFollowsTheStartUp) {
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    TStacjaForm form(core);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vintu OEE MES station"));
    auto* tabs = form.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("system, konfiguracja"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("LOG"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Dane wybranego nadzorcy"));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(form.link_buttons[i]->text(), QString::number(i + 1));
    EXPECT_EQ(form.start_memo->toPlainText(), QStringLiteral("Oczekiwanie na rozruch"));
    EXPECT_FALSE(form.reload_button->isEnabled());

    form.show(); // first activation: the delay starts
    EXPECT_EQ(core.State(), TStacjaCore::TState::Delaying);
    EXPECT_EQ(form.info_label->text(), QStringLiteral("Opóźniony start stacji "));
    ASSERT_TRUE(core.Start_Stacji());
    EXPECT_TRUE(form.reload_button->isEnabled());
    EXPECT_TRUE(form.start_memo->toPlainText().contains(">start HTTP"));
    EXPECT_GT(form.info_grid->rowCount(), 0);
    EXPECT_EQ(form.identity_label->text(), QStringLiteral(" 10.40.1"));

    // The exceptions warning shows the panel; reset hides it again.
    EXPECT_TRUE(form.warnings_panel->isHidden());
    form.test_error_button->click();
    EXPECT_FALSE(form.warnings_panel->isHidden());
    EXPECT_TRUE(form.warnings_label->text().contains("[ Inne ]"));
    EXPECT_TRUE(form.log_memo->toPlainText().contains("Błąd testowy cn:Exception"));
    form.warnings_reset->click();
    EXPECT_TRUE(form.warnings_panel->isHidden());

    // Closing asks first; "no" keeps the station running.
    dialog->answer = false;
    EXPECT_FALSE(form.close());
    EXPECT_EQ(core.State(), TStacjaCore::TState::Running);
    dialog->answer = true;
    EXPECT_TRUE(form.close());
    EXPECT_EQ(core.State(), TStacjaCore::TState::Stopped);
    EXPECT_TRUE(dialog->shown.contains(QStringLiteral("question: Zamknąć stację ")));
}

TEST_F(StationWindow, SystemShutdownClosesWithoutAsking) {
    TStacjaCore core;
    ASSERT_TRUE(core.FormCreate());
    TStacjaForm form(core);
    form.show();
    core.SystemShutdown();
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(dialog->shown.isEmpty());
}
