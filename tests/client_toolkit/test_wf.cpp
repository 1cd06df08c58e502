// The window framework with fake hosted windows: command order on tab changes, delivery
// failures (-1), refresh flags, captions, docking, and closeAll leaving no dangling window.

#include "thbx_wf.h"
#include "toolkit_test_app.h"
#include "user_input.h"

#include <QtCore/QPointer>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

namespace {

// Every hosted window of the test writes what it hears here, as "<name>:<cmd>:<n1>".
QStringList& Log() {
    static QStringList log;
    return log;
}

class FakeForm : public QWidget, public IHBX_Form_Interface {
public:
    explicit FakeForm(QString name, QString cfg = {})
        : name_(std::move(name)), cfg_(std::move(cfg)) {}
    void FormBuild() override { Log() << name_ + ":build"; }
    // Answering 0 lets the tests tell a delivered command from the framework's own -1. The second
    // number is not logged.
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t) override {
        Log() << QStringLiteral("%1:%2:%3").arg(name_, cmd).arg(n1);
        return 0;
    }
    QString FormCFG() override { return cfg_; }

private:
    QString name_;
    QString cfg_;
};

// A window without the interface.
class PlainForm : public QWidget {};

// The lambda holds its own copies of name and cfg, so it can create the window long after this
// call has returned. Registering alone creates nothing.
THBX_FormClass Fake(const QString& name, const QString& cfg = {}) {
    return {QStringLiteral("TFake_") + name, [name, cfg] { return new FakeForm(name, cfg); }};
}

class WindowFramework : public ::testing::Test {
protected:
    WindowFramework() {
        // The application has to exist before the tab widget, since Qt allows no widget without
        // one.
        ToolkitApp();
        Log().clear();
        tabs = new QTabWidget();
        wf = std::make_unique<THBX_WF>(tabs);
    }
    ~WindowFramework() override {
        // The framework was given a plain pointer to the tabs, so it is destroyed while they still
        // exist.
        wf.reset();
        delete tabs;
    }
    QTabWidget* tabs;
    std::unique_ptr<THBX_WF> wf;
};

TEST_F(WindowFramework, DockOrderIsTabOrderAndUnregisteredAreSkipped) {
    wf->RegisterW(1, Fake("a"), "A");
    wf->RegisterW(3, Fake("c"), "C");
    // Number 2 was never registered, so its docking does nothing and window 3 ends up on the tab
    // with index 1.
    for (int nr = 1; nr <= 3; ++nr)
        wf->DockW(nr, 0);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "A");
    EXPECT_EQ(tabs->tabText(1), "C");
    EXPECT_EQ(wf->L[3].TabIndex, 1);
    EXPECT_TRUE(wf->L[3].docked);
    EXPECT_FALSE(wf->L[2].use);
    // The sheet's Tag carries the window's number, 3, and not its tab index, 1.
    EXPECT_EQ(tabs->widget(1)->property("Tag").toInt(), 3);
    EXPECT_EQ(THBX_WF::FormOfSheet(tabs->widget(1)), wf->L[3].aF.data());
    EXPECT_EQ(Log(), QStringList({"a:build", "c:build"}));
}

TEST_F(WindowFramework, EmptyCaptionIsTheClassName) {
    wf->RegisterW(5, Fake("e"), QString());
    EXPECT_EQ(wf->L[5].aCaption, "TFake_e");
}

TEST_F(WindowFramework, SecondDockBuildsAgainWithoutASecondTab) {
    wf->RegisterAndDock(2, Fake("b"), "B", 0);
    // Docking again runs FormBuild() once more but reuses the tab, so a window's build must cope
    // with being repeated.
    wf->DockW(2, 0);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(Log(), QStringList({"b:build", "b:build"}));
}

TEST_F(WindowFramework, FailedCreationLeavesTheSlotRegistered) {
    // The class hands back no window. Docking then gives up without adding a tab, while the
    // registration stays.
    wf->RegisterW(4, {"TNull", [] { return static_cast<QWidget*>(nullptr); }}, "N");
    wf->DockW(4, 0);
    EXPECT_TRUE(wf->L[4].use);
    EXPECT_FALSE(wf->L[4].docked);
    EXPECT_EQ(tabs->count(), 0);
}

TEST_F(WindowFramework, CommandNrDelivery) {
    wf->RegisterW(1, Fake("a"), "A");
    wf->RegisterAndDock(2, Fake("b"), "B", 0);
    wf->RegisterAndDock(3, {"TPlain", [] { return static_cast<QWidget*>(new PlainForm()); }}, "P",
                        0);
    Log().clear();
    // A command to a window that is registered but not docked is refused; it does not create the
    // window on demand.
    EXPECT_EQ(wf->CommandNr(1, "nrsv", 7, 0), -1); // registered, never docked
    EXPECT_EQ(wf->L[1].aF, nullptr);               // and nothing created
    EXPECT_EQ(wf->CommandNr(2, "nrsv", 7, 0), 0);
    EXPECT_EQ(wf->CommandNr(3, "nrsv", 7, 0), -1); // no interface
    EXPECT_EQ(wf->CommandNr(9, "nrsv", 7, 0), -1); // not registered
    EXPECT_EQ(wf->CommandNr(0, "nrsv", 7, 0), -1);
    EXPECT_EQ(wf->CommandNr(101, "nrsv", 7, 0), -1);
    EXPECT_EQ(wf->CommandNr(-5, "nrsv", 7, 0), -1);
    EXPECT_EQ(Log(), QStringList({"b:nrsv:7"}));
    // The lock stops delivery in every call tried below, even to window 2, which has just answered
    // 0. The unchanged log confirms that nothing got through.
    wf->lock_message = true;
    EXPECT_EQ(wf->CommandNr(2, "nrsv", 7, 0), -1);
    EXPECT_EQ(wf->Command("print", 0, 0), -1);
    EXPECT_FALSE(wf->PCChange());
    EXPECT_FALSE(wf->PCBeforeChange());
    EXPECT_EQ(Log(), QStringList({"b:nrsv:7"}));
}

TEST_F(WindowFramework, OutOfRangeNumbersAreIgnored) {
    wf->RegisterW(0, Fake("z"), "Z");
    wf->RegisterW(101, Fake("z"), "Z");
    wf->RegisterW(-1, Fake("z"), "Z");
    wf->DockW(250, 0);
    wf->SetFocus(200);
    EXPECT_FALSE(wf->L[0].use);
    EXPECT_EQ(tabs->count(), 0);
}

TEST_F(WindowFramework, TabActiveThenRefreshOnce) {
    wf->RegisterAndDock(1, Fake("a"), "A", 0);
    wf->RegisterAndDock(2, Fake("b"), "B", 0);
    // Only sets a mark on the windows. The refresh itself is sent when a window's tab becomes
    // active, and the mark is then cleared.
    wf->AllRefresh();
    Log().clear();
    // The first docked tab is the current one, so both calls go to window 1. The second finds its
    // mark cleared and sends no refresh; window 2 keeps its mark.
    EXPECT_TRUE(wf->PCChange());
    EXPECT_TRUE(wf->PCChange());
    EXPECT_EQ(Log(), QStringList({"a:tabactive:0", "a:refresh:0", "a:tabactive:0"}));
    EXPECT_FALSE(wf->L[1].go_refresh);
    EXPECT_TRUE(wf->L[2].go_refresh);
}

TEST_F(WindowFramework, BoundUserChangeSendsDeactiveThenActiveThenRefresh) {
    // Ties the framework to the tab widget's own change event, so a user's click sends the
    // commands without an explicit PCChange().
    wf->PGCBindEvent();
    wf->RegisterAndDock(1, Fake("a"), "A", 0);
    wf->RegisterAndDock(2, Fake("b"), "B", 0);
    wf->AllRefresh();
    Log().clear();
    tabs->show();
    userinput::ClickTab(tabs, tabs->widget(1));
    EXPECT_EQ(Log(), QStringList({"a:tabdeactive:0", "b:tabactive:0", "b:refresh:0"}));
    Log().clear();
    // Takes the window's number, so 1 selects tab index 0. Unlike the click, it sends no
    // tabdeactive to the window being left. The refresh still comes because window 1 kept its
    // mark.
    wf->SetFocus(1);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(Log(), QStringList({"a:tabactive:0", "a:refresh:0"}));
    EXPECT_TRUE(wf->TabIsActive(1));
    EXPECT_TRUE(wf->TabIsW());
}

TEST_F(WindowFramework, ConfigCodeOfTheActiveWindow) {
    wf->RegisterAndDock(1, Fake("a", "EV"), "A", 0);
    EXPECT_EQ(wf->GetCFG(), "EV");
    // The comparison ignores case: "ev" matches the window's "EV".
    EXPECT_TRUE(wf->TestCFG("ev"));
    EXPECT_FALSE(wf->TestCFG("TSK"));
    wf->lock_message = true;
    EXPECT_EQ(wf->GetCFG(), QString());
}

TEST_F(WindowFramework, EmptyTabIsNoWindow) {
    // A bare sheet holds no window, so commands to it answer -1 until DockT() puts one there. The
    // sheet then also takes over the window's caption.
    QWidget* sheet = wf->addTab("empty");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(wf->Command("print", 0, 0), -1);
    EXPECT_FALSE(wf->TabIsW());
    wf->DockT(sheet, 7, 0); // slot without a class: nothing docked
    EXPECT_FALSE(wf->L[7].docked);
    wf->RegisterW(8, Fake("h"), "H");
    wf->DockT(sheet, 8, 0);
    EXPECT_TRUE(wf->L[8].docked);
    EXPECT_EQ(wf->Command("print", 0, 0), 0);
    EXPECT_EQ(tabs->tabText(0), "H");
}

TEST_F(WindowFramework, DockPanelsKeepOrForgetTheirForms) {
    QWidget panel;
    wf->RegisterW(6, Fake("p"), "P");
    wf->DockPanel(&panel, 6);
    EXPECT_TRUE(wf->L[6].use);
    // A window in a panel does not count as docked, since it has no tab, yet commands sent by its
    // number still reach it.
    EXPECT_FALSE(wf->L[6].docked);
    EXPECT_EQ(wf->CommandNr(6, "svn", 3, 0), 0);
    QWidget panel2;
    // Takes a class directly and no number, so this window is built without a slot to address it
    // by.
    wf->DockPAnelClass(&panel2, Fake("q"));
    EXPECT_EQ(Log(), QStringList({"p:build", "p:svn:3", "q:build"}));
}

TEST_F(WindowFramework, CloseAllFreesFormsAndEveryCommandAnswersMinusOne) {
    wf->RegisterAndDock(1, Fake("a"), "A", 0);
    wf->RegisterAndDock(2, Fake("b"), "B", 0);
    // QPointer turns null when its object is deleted, so the test can see that the window is gone
    // without touching freed memory.
    QPointer<QWidget> a = wf->L[1].aF;
    wf->closeAll();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(wf->lock_message);
    EXPECT_TRUE(wf->L[1].use); // slots are kept
    EXPECT_EQ(wf->CommandNr(1, "start", 0, 0), -1);
    // Lifting the lock shows that the -1 does not depend on it alone: the slot is still in use but
    // has no window left to receive the command.
    wf->lock_message = false; // even a host that unlocks reaches no freed window
    EXPECT_EQ(wf->CommandNr(1, "start", 0, 0), -1);
    EXPECT_EQ(wf->Command("start", 0, 0), -1);
    EXPECT_EQ(wf->GetCFG(), QString());
}

} // namespace
