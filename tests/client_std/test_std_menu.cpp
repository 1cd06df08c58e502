// The standard client's main menu driven through its buttons (each tag, a click outside, POP
// mode, "Ustawienia" with a cancelled login) and the market page's timer and zoom. The menu
// over the main window and the market page go into the build folder's screens/.

#include "std_env.h"
#include "ui_driver.h"
#include "user_input.h"

#include "thbx_titlebar.h"
#include "thbx_usr.h"
#include "uHBX_CORE.h"
#include "uMES_MS.h"
#include "uMES_MS_D_Market.h"
#include "uMES_MS_PopUp_Menu.h"
#include "uMES_MS_pp.h"
#include "uMES_TCP_klient.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTableWidget>

namespace {

using Menu = TMES_MS_PopUp_Menu;

// Leaving the menu for another window, as the window system reports it.
void LeaveFor(QWidget* w) {
    QEvent e(QEvent::WindowDeactivate);
    // sendEvent delivers before it returns, so a check placed right after a call sees what the
    // menu made of it.
    QApplication::sendEvent(w, &e);
}

class StdMenuTest : public StdTest {
protected:
    void SetUp() override {
        StdTest::SetUp();
        // A main window closed by an earlier test asked the application to quit, which ends
        // every modal loop at once; one run of the application's loop clears that.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        // The zero timer set above fires in the loop's first pass and ends it, so this returns at
        // once instead of waiting.
        QCoreApplication::exec();
    }
    // The main window shown, without database and station link.
    static std::unique_ptr<TMES_MS> MainWindow() {
        auto w = std::make_unique<TMES_MS>(MESTCP_klient);
        // Both switches go off before show() and the event pass, so whatever these start finds
        // them off already.
        w->use_database = false;
        w->start_link = false;
        w->resize(1280, 800);
        w->show();
        QApplication::processEvents();
        return w;
    }
};

TEST_F(StdMenuTest, EveryButtonClosesTheMenuWithItsTag) {
    const struct {
        const char* button;
        int tag;
    } cases[] = {
        {"XiButton2", 3},  {"XiButton3", 4},   {"XiButton4", 5},   {"XiButton7", 8},
        {"XiButton8", 2},  {"XiButton9", 20},  {"XiButton10", 22}, {"XiButton11", 23},
        {"XiButton1", 26}, {"XiButton14", 30}, {"XiButton5", 0},
    };
    for (const auto& c : cases) {
        // Show blocks in its own loop until the menu closes, so the click has to be registered
        // beforehand; Show then returns the tag of the button. AllAnswered makes sure that the
        // handler ran, since XiButton5 gives 0 just as a click outside does.
        ui_driver::Answer([name = QString::fromLatin1(c.button)](QWidget* w) {
            auto* b = w->findChild<QPushButton*>(name);
            ASSERT_NE(b, nullptr) << name.toStdString();
            userinput::ClickButton(b);
        });
        EXPECT_EQ(Menu::Show(nullptr, false), c.tag) << c.button;
        EXPECT_TRUE(ui_driver::AllAnswered()) << c.button;
    }
    Menu m(false);
    EXPECT_EQ(m.XiButton6->text(), slang(664));
    EXPECT_EQ(m.XiButton2->text(), slang(658));
    EXPECT_EQ(m.XiButton9->text(), QStringLiteral("Grupa"));
}

TEST_F(StdMenuTest, AClickOutsideClosesWithZeroAndTheMainWindowDoesNothing) {
    TMES_MS_pp pp;
    pp.actions.MainMenu = [] { return Menu::Show(nullptr, false); };
    ui_driver::Answer([](QWidget* w) { LeaveFor(w); });
    pp.MenuTag(pp.actions.MainMenu(), 1);
    EXPECT_TRUE(ui_driver::AllAnswered());
    EXPECT_TRUE(TMesFacadeLog::Instance().Calls().empty());
    // A button's own close is not undone by the loss of activation that follows it.
    Menu m(false);
    // Shown without a modal loop, so the two events can be sent one after the other: the click
    // closes with 22, and the deactivation that follows must not replace it with 0.
    m.show();
    userinput::ClickButton(m.XiButton10); // tag 22
    LeaveFor(&m);
    EXPECT_EQ(m.result(), 22);
}

TEST_F(StdMenuTest, PopModeLeavesOnlyTheSettingsButtonsAndX) {
    for (bool pop : {false, true}) {
        Menu m(pop);
        for (QPushButton* b : m.findChildren<QPushButton*>()) {
            const QString n = b->objectName();
            const bool settings = n == QLatin1String("XiButton14") ||
                                  n == QLatin1String("XiButton6") ||
                                  n == QLatin1String("XiButton5");
            // Outside POP mode this expects all buttons enabled; in POP mode just the three named
            // above.
            EXPECT_EQ(b->isEnabled(), !pop || settings) << n.toStdString() << " pop " << pop;
        }
    }
}

TEST_F(StdMenuTest, ACancelledLoginAfterUstawieniaLeavesTheMenuOpenAndLoggedOut) {
    ASSERT_NE(HBX.USR, nullptr);
    HBX.USR->CU.zalogowany = true;
    bool opened = false;
    bool openAfter = false;
    ui_driver::Answer([&](QWidget* w) {
        auto* m = static_cast<Menu*>(w);
        m->settingsWindow = [&](QWidget*) { opened = true; };
        // An empty answer list stands for a cancelled login. The menu must survive that, so
        // openAfter is read before XiButton5 closes it.
        dialog->answers = {};
        userinput::ClickButton(m->XiButton6);
        openAfter = m->isVisible();
        userinput::ClickButton(m->XiButton5);
    });
    EXPECT_EQ(Menu::Show(nullptr, false), 0);
    EXPECT_TRUE(ui_driver::AllAnswered());
    EXPECT_TRUE(openAfter) << "the menu stays open";
    EXPECT_FALSE(opened) << "no settings without a login";
    EXPECT_FALSE(HBX.USR->CU.zalogowany);
}

// A password prompt that takes the activation from the menu, as a login window does.
struct TLeavingDialog : TTestDialog {
    // A QPointer turns null when the menu is destroyed, so a later prompt does not reach for it.
    QPointer<QWidget> menu;
    int left = 0;
    QString GetPassword() override {
        if (menu) {
            LeaveFor(menu);
            ++left;
        }
        return TTestDialog::GetPassword();
    }
};

TEST_F(StdMenuTest, ItsOwnLoginWindowTakingTheActivationDoesNotCloseIt) {
    auto own = std::make_unique<TLeavingDialog>();
    // The plain pointer is taken before ownership moves to HBX, and dialog is repointed because
    // the one installed in SetUp has been replaced.
    TLeavingDialog* d = own.get();
    HBX.InstallDialog(std::move(own));
    dialog = d;
    bool openAfter = false;
    ui_driver::Answer([&](QWidget* w) {
        auto* m = static_cast<Menu*>(w);
        d->menu = m;
        d->answers = {QStringLiteral("wrong")};
        userinput::ClickButton(m->XiButton6);
        openAfter = m->isVisible();
        d->menu = nullptr;
        // The deactivation during the password prompt must be ignored, this one must not: it
        // closes the menu with 0. That shows the menu stops ignoring the event once its login is
        // over.
        LeaveFor(m); // then leaving for another window closes it
    });
    EXPECT_EQ(Menu::Show(nullptr, false), 0);
    EXPECT_TRUE(ui_driver::AllAnswered());
    EXPECT_EQ(d->left, 1) << "the login asked while the menu was up";
    EXPECT_TRUE(openAfter);
    EXPECT_FALSE(HBX.USR->CU.zalogowany);
}

TEST_F(StdMenuTest, TheMenuSitsUnderTheTitleBarsMenuButton) {
    auto w = MainWindow();
    QPoint at;
    ui_driver::Answer([&](QWidget* m) {
        at = m->pos();
        // grab() renders one widget with its children, and the menu is a window of its own, so its
        // picture is painted in at the place its global position gives within the main window.
        QImage shot = w->grab().toImage();
        QPainter p(&shot);
        p.drawImage(w->mapFromGlobal(m->mapToGlobal(QPoint(0, 0))), m->grab().toImage());
        p.end();
        EXPECT_TRUE(
            shots::SaveSeen(shot, {w.get(), m},
                            ui_driver::ScreensDir() + QStringLiteral("/TMES_MS_PopUp_Menu.png")));
        LeaveFor(m);
    });
    EXPECT_EQ(Menu::Show(w->title_bar, false), 0);
    EXPECT_TRUE(ui_driver::AllAnswered());
    EXPECT_GT(at.y(), w->pos().y()) << "below the title bar";
}

TEST_F(StdMenuTest, AClickOnTheMainWindowClosesWithZeroAndTheClickDoesNothingThere) {
    auto w = MainWindow();
    TMES_MS_pp pp;
    pp.actions.MainMenu = [&w] { return Menu::Show(w->title_bar, false); };
    // The click is sent to the main window's widgets while the menu is open. XiButton2 logs
    // TMES_Client_SI() when it acts, as the last check shows, so an empty log means that the click
    // was used up by closing the menu.
    for (QWidget* target : std::initializer_list<QWidget*>{w->XiButton2, w->PGC}) {
        SCOPED_TRACE(target->objectName().toStdString());
        TMesFacadeLog::Instance().Clear();
        bool wasOpen = false;
        ui_driver::Answer([&wasOpen, target](QWidget* m) {
            wasOpen = m->isVisible();
            QTest::mouseClick(target, Qt::LeftButton);
        });
        pp.MenuTag(pp.actions.MainMenu(), 1);
        EXPECT_TRUE(ui_driver::AllAnswered());
        EXPECT_TRUE(wasOpen);
        EXPECT_TRUE(TMesFacadeLog::Instance().Calls().empty())
            << "neither the menu nor the button acted: "
            << TMesFacadeLog::Instance().Last().toStdString();
    }
    // Once the menu is gone the main window's buttons work again.
    userinput::ClickButton(w->XiButton2);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TMES_Client_SI()"));
}

TEST_F(StdMenuTest, TheMarketTimerRunsOnlyWhileInFrontAndTheZoomFollowsTheBar) {
    TMES_MS_D_Market page;
    EXPECT_EQ(page.zoom, 0);
    EXPECT_EQ(page.Timer1->interval(), 200);
    EXPECT_FALSE(page.Timer1->isActive());
    const struct {
        const char* cmd;
        bool running;
    } cases[] = {{"grupa", true}, {"tabdeactive", false}, {"tabactive", true},
                 {"start", true}, {"tabdeactive", false}, {"tabactive", true}};
    // The commands run in sequence on one page, so each starts from the state the last one left:
    // grupa starts the stopped timer, and start finds it already running and keeps it so.
    for (const auto& c : cases) {
        EXPECT_EQ(page.FormCommand(QString::fromLatin1(c.cmd), 1, 0), 0);
        EXPECT_EQ(page.Timer1->isActive(), c.running) << c.cmd;
    }
    // A slider reports setValue only when the value changes. The page starts at 0, so the order 3,
    // 1, 0 makes each step a real change, and the 7 below is cut to the maximum of 3.
    for (int z : {3, 1, 0}) {
        page.AdvTrackBar1->setValue(z);
        EXPECT_EQ(page.zoom, z);
    }
    page.AdvTrackBar1->setValue(7);
    EXPECT_EQ(page.zoom, 3) << "the bar ends at 3";
    EXPECT_EQ(page.sg1->rowCount(), 0) << "the page draws nothing";
    page.resize(900, 400);
    Screen(&page, QStringLiteral("TMES_MS_D_Market.png"));
    // The last command left the timer running, so it is close() that has to stop it.
    page.close();
    EXPECT_FALSE(page.Timer1->isActive());
}

} // namespace
