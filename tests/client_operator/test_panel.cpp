// The operator panel's windows offscreen: the action dialog, the status tabs, the comment
// dialogs, the host with its tabs and side buttons, and the facade's timed login and
// single-machine switch. The last test writes the panel into the build folder's screens/.

#include "operator_clicks.h"
#include "operator_test_app.h"
#include "screenshot.h"
#include "thbx_htmlabel.h"
#include "uMES_FacadeLog.h"
#include "uMES_G_Res.h"
#include "uMGUI.h"
#include "uMPI_Message.h"
#include "uMPO_ActionComment.h"
#include "uMPO_Art.h"
#include "uMPO_CommentComments.h"
#include "uMPO_Comments.h"
#include "uMPO_FastComments.h"
#include "uMPO_Host.h"
#include "uMPO_Host_Status.h"
#include "uMPO_Task_Manual.h"

#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

namespace {

// Adds nothing to OperatorTest; it gives these tests a suite of their own. The machine, the
// logged-in user, the recorded commands and the scripted answers to message windows come from the
// base.
class Panel : public OperatorTest {};

// The machine is in status 6 and status 5 is asked for, with comments required by the model. The
// same dialog is used throughout, so a refusal must leave it open and ready for a longer text.
TEST_F(Panel, TheActionDialogRefusesAShortRequiredCommentAndSendsTheStatus) {
    cfg_model[size_t(kModel)].status.app_comment = true;
    SetStatus(kSV, 6);
    TMPO_ActionComment d;
    d.nrsv = kSV;
    d.mode = 0;
    d.nr = 5;
    d.Build();
    Show(d);
    EXPECT_TRUE(shots::Save(d, OperatorScreensDir()));
    EXPECT_TRUE(d.status_req);
    EXPECT_EQ(d.crr_status, 6);
    EXPECT_EQ(d.XiButton1->text(), slang(1));
    // No text and a single character are both too short. Each attempt shows one message, which
    // gives the count of 2 below, and leaves Tag at 0.
    for (const char* t : {"", "x"}) {
        TypeText(d.Memo1, QString::fromUtf8(t));
        userinput::ClickButton(d.XiButton1);
        EXPECT_TRUE(sent_.empty()) << t;
        EXPECT_EQ(d.Tag, 0);
    }
    EXPECT_EQ(dialog_->Count(QStringLiteral("message")), 2);
    EXPECT_TRUE(dialog_->logged.last().contains(slang(339)));
    TypeText(d.Memo1, QStringLiteral("ok\nzawór"));
    userinput::ClickButton(d.XiButton1);
    ASSERT_EQ(sent_.size(), 1u);
    // The requested status goes in p1, and the note keeps its line break.
    EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 1, 5, QStringLiteral("ok\nzawór"), 0, 0, 0, true}));
    EXPECT_EQ(d.Tag, 10);
}

// The model requires comments just as in the test above, yet these target statuses go through with
// an empty memo. It is the requested status that decides, not the current one.
TEST_F(Panel, StatusesBelowFourAndWorkNeverNeedAComment) {
    cfg_model[size_t(kModel)].status.app_comment = true;
    for (int s : {0, 1, 2, 3, 6}) {
        // Cleared on each pass so that index 0 is the command of this status and the size check
        // counts one dialog.
        sent_.clear();
        TMPO_ActionComment d;
        d.nrsv = kSV;
        d.mode = 0;
        d.nr = s;
        d.Build();
        Show(d);
        userinput::ClickButton(d.XiButton1);
        ASSERT_EQ(sent_.size(), 1u) << s;
        EXPECT_EQ(sent_[0].p1, s);
        EXPECT_TRUE(sent_[0].note.isEmpty());
    }
}

// The fixture's user has ID 7. The command carries that ID in p1 and the dialog's nr, 13, in p2,
// so the two cannot be mixed up unnoticed.
TEST_F(Panel, ModeTenSendsTheLoggedInUserAndNoQuestion) {
    TMPO_ActionComment d;
    d.nrsv = kSV;
    d.mode = 10;
    d.nr = 13;
    d.Build();
    Show(d);
    EXPECT_TRUE(d.HTMLabel1->HTML().isEmpty());
    userinput::ClickButton(d.XiButton1);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].command, 10);
    EXPECT_EQ(sent_[0].p1, 7);
    EXPECT_EQ(sent_[0].p2, 13);
    // Modes without a command close confirmed and send nothing.
    sent_.clear();
    TMPO_ActionComment e;
    e.nrsv = kSV;
    e.mode = 8;
    e.Build();
    Show(e);
    userinput::ClickButton(e.XiButton1);
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(e.Tag, 10);
}

// The tab takes its machine through FormCommand. From there the path is a status button, the
// action dialog, then the command; the timer tick brings the buttons in line with the machine.
TEST_F(Panel, TheStatusTabDisablesTheCurrentStatusAndOpensTheActionDialog) {
    SetStatus(kSV, 6);
    TMPO_Host_Status tab;
    tab.FormCommand(QStringLiteral("svn"), kSV, 0);
    Show(tab);
    EXPECT_TRUE(shots::Save(tab, OperatorScreensDir()));
    // Status 6 is current, so button 6 alone is disabled: asking for the status the machine
    // already has makes no sense.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(tab.btns[size_t(i)]->isEnabled(), i != 6) << i;
        EXPECT_EQ(tab.btns[size_t(i)]->text(), MesToolRef().Status.GetName(i, true));
    }
    // The handler is set before the click because the click does not return until the dialog has
    // closed.
    OnModal([](QWidget* w) {
        auto* d = static_cast<TMPO_ActionComment*>(w);
        EXPECT_EQ(d->mode, 0);
        TypeText(d->Memo1, QStringLiteral("wymiana"));
        userinput::ClickButton(d->XiButton1);
    });
    userinput::ClickButton(tab.btns[2]);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 1, 2, QStringLiteral("wymiana"), 0, 0, 0, true}));
    // The machine changed: the next tick follows it.
    SetStatus(kSV, 2);
    tab.Timer1Timer();
    EXPECT_FALSE(tab.btns[2]->isEnabled());
    EXPECT_TRUE(tab.btns[6]->isEnabled());
    // A cancelled dialog sends nothing.
    OnModal(
        [](QWidget* w) { userinput::ClickButton(static_cast<TMPO_ActionComment*>(w)->XiButton2); });
    // The count stays at 1, which is the command confirmed earlier.
    userinput::ClickButton(tab.btns[4]);
    EXPECT_EQ(sent_.size(), 1u);
}

// Twelve reasons hang under base status 5 and one, at index 12, under base status 0. That gives
// one base with more reasons than are shown and one with a single reason far down the arrays.
TEST_F(Panel, TheReasonTabShowsTheReasonsOfTheChosenBaseStatus) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    m.status.useSR = true;
    m.status.tryb = 2;
    for (int j = 0; j < 12; ++j) {
        m.status.sr_id[size_t(j)] = 50 + j;
        m.status.sr_base[size_t(j)] = 5;
        m.status.sr_name[size_t(j)] = QStringLiteral("Awaria %1").arg(j);
    }
    m.status.sr_id[12] = 80;
    m.status.sr_base[12] = 0;
    m.status.sr_name[12] = QStringLiteral("Przerwa");
    // Status 5 with reason 3: the tab must open on base 5 and disable the button of reason 3.
    SetStatus(kSV, 5, 3);
    TMPO_Host_StatusR tab;
    tab.FormCommand(QStringLiteral("svn"), kSV, 0);
    Show(tab);
    EXPECT_TRUE(shots::Save(tab, OperatorScreensDir()));
    EXPECT_EQ(tab.shown_base, 5);
    int shown = 0;
    // The visible buttons must carry the reasons in order, with Tag equal to the index in the
    // model's arrays. Ten of the twelve reasons are shown.
    for (QPushButton* b : tab.btnsr)
        if (b->isVisibleTo(&tab)) {
            EXPECT_EQ(b->property("Tag").toInt(), shown);
            EXPECT_EQ(b->isEnabled(), shown != 3);
            ++shown;
        }
    EXPECT_EQ(shown, 10);
    userinput::ClickButton(tab.btns[0]); // base 0: the list changes, the machine not
    EXPECT_EQ(tab.shown_base, 0);
    EXPECT_TRUE(tab.btnsr[0]->isVisibleTo(&tab));
    EXPECT_EQ(tab.btnsr[0]->text(), QStringLiteral("Przerwa"));
    EXPECT_FALSE(tab.btnsr[1]->isVisibleTo(&tab));
    EXPECT_TRUE(sent_.empty());
    // The button sits at position 0, but the dialog gets nr 12, the index of the reason in the
    // model's arrays. The command carries that index too, not the reason's sr_id of 80.
    OnModal([](QWidget* w) {
        auto* d = static_cast<TMPO_ActionComment*>(w);
        EXPECT_EQ(d->mode, 1);
        EXPECT_EQ(d->nr, 12);
        userinput::ClickButton(d->XiButton1);
    });
    userinput::ClickButton(tab.btnsr[0]);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].command, 2);
    EXPECT_EQ(sent_[0].p1, 12);
}

// Three groups of checks: the general comment with its category list, the comment dialog run
// through modes 0 to 3 with an empty memo, and an event comment sent with the tick set.
TEST_F(Panel, CommentDialogsSendByTheirRules) {
    {
        TMPO_Comments d;
        d.nrsv = kSV;
        Show(d);
        EXPECT_TRUE(shots::Save(d, OperatorScreensDir()));
        ASSERT_EQ(d.ListBox1->count(), 8);
        EXPECT_EQ(d.ListBox1->currentRow(), 0);
        TypeText(d.Memo1, QString(300, QLatin1Char('a')));
        EXPECT_EQ(d.Memo1->toPlainText().size(), 250); // typing stops at 250
        // Typed at the start of a full memo, a character is refused and what stood there
        // before stays whole.
        d.Memo1->setPlainText(QString(249, QLatin1Char('a')) + QLatin1Char('z'));
        QTest::keyClick(d.Memo1, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(d.Memo1, QStringLiteral("x"));
        EXPECT_EQ(d.Memo1->toPlainText(), QString(249, QLatin1Char('a')) + QLatin1Char('z'));
        // Three characters with the first category still selected send nothing; the next block
        // sends four with category 3.
        TypeText(d.Memo1, QStringLiteral("abc"));
        userinput::ClickButton(d.XiButton1);
        EXPECT_TRUE(sent_.empty());
    }
    {
        TMPO_Comments d;
        d.nrsv = kSV;
        Show(d);
        userinput::ClickCell(d.ListBox1, 3, 0);
        TypeText(d.Memo1, QStringLiteral("abcd"));
        userinput::ClickButton(d.XiButton1);
        ASSERT_EQ(sent_.size(), 1u);
        // The selected row of the list, 3, travels in p2.
        EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 0, 0, QStringLiteral("abcd"), 3, 0, 0, true}));
    }
    sent_.clear();
    for (int mode = 0; mode <= 3; ++mode) {
        TMPO_CommentComments d;
        d.nrsv = kSV;
        d.mode = mode;
        d.ev_id = 55;
        d.BuildForm();
        Show(d);
        EXPECT_EQ(d.CheckBox1->isVisibleTo(&d), mode == 0);
        if (d.CheckBox1->isVisibleTo(&d))
            userinput::ClickButton(d.CheckBox1);
        else
            d.CheckBox1->setChecked(true); // these modes hide the tick: set all the same
        // The commands of earlier passes stay in sent_ for the checks after the loop, so each pass
        // looks at the difference.
        const size_t before = sent_.size();
        userinput::ClickButton(d.XiButton1);
        // An empty comment on an event sends nothing; the other modes send without a text.
        // Only a sent event comment confirms, so every one of these ends with Tag 0.
        EXPECT_EQ(sent_.size() - before, mode == 0 ? 0u : 1u) << "mode " << mode;
        EXPECT_EQ(d.Tag, 0) << "mode " << mode;
    }
    ASSERT_EQ(sent_.size(), 3u); // checkpoint, readiness, tool removal go with an empty memo
    // Mode 0 sent nothing, so indexes 0, 1 and 2 belong to modes 1, 2 and 3. The event ID 55 is in
    // p1.
    EXPECT_EQ(sent_[0].command, 29);
    EXPECT_EQ(sent_[1].command, 23);
    EXPECT_EQ(sent_[1].p1, 55);
    EXPECT_EQ(sent_[2].command, 24);
    TMPO_CommentComments e;
    e.nrsv = kSV;
    e.ev_id = 55;
    e.BuildForm();
    Show(e);
    EXPECT_TRUE(shots::Save(e, OperatorScreensDir()));
    userinput::ClickButton(e.CheckBox1);
    TypeText(e.Memo1, QStringLiteral("pilne"));
    userinput::ClickButton(e.XiButton1);
    EXPECT_EQ(e.Tag, 10);
    // With the box ticked p2 is 2. The facade test further down sends the same command without the
    // tick and gets 1.
    EXPECT_EQ(sent_.back(), (TMPO_Command{kSV, 60, 55, QStringLiteral("pilne"), 2, 0, 0, true}));
}

// The same two checks run on two windows with different limits, 250 and 198 characters.
TEST_F(Panel, EveryMemoStopsAtItsLengthAndKeepsWhatStoodThere) {
    TMPI_Message_Add message;
    TMPO_Task_Manual order;
    order.nrsv = kSV;
    order.BuildForm();
    struct Case {
        QWidget* window;
        QPlainTextEdit* memo;
        int limit;
    };
    for (const Case& c : {Case{&message, message.Memo1, 250}, Case{&order, order.Memo1, 198}}) {
        Show(*c.window);
        // Twenty characters more than fit are typed, so the memo has to stop the typing itself.
        TypeText(c.memo, QString(c.limit + 20, QLatin1Char('a')));
        EXPECT_EQ(c.memo->toPlainText().size(), c.limit) << c.limit;
        // Typed into a full memo before what stands there, the new text goes, the old stays.
        const QString full = QString(c.limit - 1, QLatin1Char('a')) + QLatin1Char('z');
        c.memo->setPlainText(full);
        QTest::keyClick(c.memo, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(c.memo, QStringLiteral("xy"));
        EXPECT_EQ(c.memo->toPlainText(), full) << c.limit;
        c.window->hide();
    }
}

// With andon and market switched on the model gives five tabs. The test follows them from the
// button codes through the form on the first page to a click that changes the page.
TEST_F(Panel, TheHostBuildsTheTabsOfTheModelAndSaysHelloTwice) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    m.andon.use = true;
    m.market.use = true;
    SetStatus(kSV, 6);
    TMPO_Host host;
    host.nrsv = kSV;
    host.BuildForm();
    EXPECT_EQ(host.Label1->text(), cfg_sv[size_t(kSV)].nazwa);
    EXPECT_EQ(host.Label2->text(), slang(97) + ": Nowak Anna");
    EXPECT_EQ(host.AdvPageControl1->count(), 5);
    // The greeting is command 99, sent twice while the form is built. The size is checked first
    // because the loop indexes both entries.
    ASSERT_GE(sent_.size(), 2u);
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(sent_[size_t(k)], (TMPO_Command{kSV, 99, 0, QString(), 0, 0, 0, false}));
    const QStringList codes = {"ST", "OP", "TSK", "AN", "MT"};
    for (int k = 0; k < 5; ++k)
        ASSERT_TRUE(host.mbtn[size_t(k)]) << k;
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(host.mbtn[size_t(k)]->code, codes[k]);
    // Slots beyond the last tab stay null, so code that walks mbtn has to test each pointer, as
    // the loop at the end does.
    EXPECT_FALSE(host.mbtn[5]);
    EXPECT_TRUE(host.mbtn[0]->bState);
    // The page holds the sheet, not the form itself, so the form is looked up from it. The cast
    // also proves that the status tab comes first and has been given the machine.
    auto* status =
        dynamic_cast<TMPO_Host_Status*>(THBX_WF::FormOfSheet(host.AdvPageControl1->widget(0)));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->nrsv, kSV);
    Show(host);
    // Index 3 is the AN tab. The click must change the page and move the highlight from button 0
    // to button 3 together.
    userinput::Click(host.mimg[3], host.mimg[3]->rect().center());
    EXPECT_EQ(host.AdvPageControl1->currentIndex(), 3);
    EXPECT_TRUE(host.mbtn[3]->bState);
    EXPECT_FALSE(host.mbtn[0]->bState);
    // No button there: only the highlight goes.
    userinput::Click(host.mimg[5], host.mimg[5]->rect().center());
    EXPECT_EQ(host.AdvPageControl1->currentIndex(), 3);
    for (TPMetroButton* b : host.mbtn) {
        if (b) {
            EXPECT_FALSE(b->bState);
        }
    }
}

// Creating the host is what installs the pictures, so it has to come before the first lookup
// although its window is never shown.
TEST_F(Panel, EverySideButtonPictureIsDrawnAndTheInstallationsOwnIsKept) {
    TMPO_Host host; // installs the pictures the holder lacks
    for (const QString& name : MpoArtNames()) {
        const QImage img = MES_G_Res.Picture(name);
        ASSERT_FALSE(img.isNull()) << name.toStdString();
        const int side = name == QLatin1String("Image_po_info") ? kMpoInfoSize : kMpoPictureSize;
        EXPECT_EQ(img.size(), QSize(side, side)) << name.toStdString();
        // Counts the pixels that are not fully transparent. A picture of the right size with next
        // to nothing drawn on it fails, since more than a tenth of the area has to be covered.
        int drawn = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                drawn += qAlpha(img.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_GT(drawn, side * side / 10) << name.toStdString() << " is nearly empty";
    }
    const QString market = QStringLiteral("Image_po_market");
    // MES_G_Res outlives the test, so the picture is kept here and put back at the end.
    const QImage ours = MES_G_Res.Picture(market);
    QImage own(12, 12, QImage::Format_ARGB32);
    own.fill(Qt::red);
    MES_G_Res.SetPicture(market, own);
    // The second installation finds the name already taken and must leave the 12 x 12 picture
    // alone; the size tells which of the two is held.
    MpoInstallArt(MES_G_Res);
    EXPECT_EQ(MES_G_Res.Picture(market).size(), own.size());
    MES_G_Res.SetPicture(market, ours);
}

// With every permission taken away and use_mode set to 2 one tab is left. Its button moves up to
// slot 0 and is highlighted, so the slots follow the tabs that exist, not fixed positions.
TEST_F(Panel, WithoutTheStatusPermissionTheMachineTabComesFirst) {
    HBX.USR->CU.uprawnienia.fill(false);
    cfg_model[size_t(kModel)].task.use_mode = 2;
    TMPO_Host host;
    host.nrsv = kSV;
    host.BuildForm();
    EXPECT_EQ(host.AdvPageControl1->count(), 1);
    ASSERT_TRUE(host.mbtn[0]);
    EXPECT_EQ(host.mbtn[0]->code, QStringLiteral("OP"));
    EXPECT_TRUE(host.mbtn[0]->bState);
    EXPECT_FALSE(host.mbtn[1]);
}

// The host picks up both changes on its timer tick, called by hand here. The window is not shown,
// which is why visibility is asked relative to the host.
TEST_F(Panel, TheOrderButtonFollowsTheOrderAndTheStripTheOperator) {
    cfg_model[size_t(kModel)].uoperator_use = true;
    TMPO_Host host;
    host.nrsv = kSV;
    host.BuildForm();
    SVA[kSV].Task.p.nazwa = QStringLiteral("ZL/2026/77");
    host.Timer1Timer();
    EXPECT_EQ(host.mbtn[2]->bName3, QStringLiteral("ZL/2026/77"));
    EXPECT_TRUE(host.Panel_opinfo->isVisibleTo(&host));
    // The strip is visible as long as the first operator slot is empty and goes away once it holds
    // an ID.
    SVDataCrr[size_t(kSV)].UUser[0].id = 7;
    host.Timer1Timer();
    EXPECT_FALSE(host.Panel_opinfo->isVisibleTo(&host));
}

// Three calls: without a login, with the login and the flag set, and with the flag off. MPO_OneSV
// is read before, during and after to see when polling is limited to the one machine.
TEST_F(Panel, TheFacadeAsksForTheLoginAndPollsTheMachineAloneWhileThePanelIsOpen) {
    HBX.USR->wyloguj();
    EXPECT_FALSE(MPO_Factory.Panel_Operatora(kSV, true)); // password prompt cancelled
    EXPECT_EQ(dialog_->asked, 1);
    EXPECT_EQ(modals_, 0);
    EXPECT_EQ(MPO_OneSV(), 0);
    EXPECT_TRUE(sent_.empty());
    LogIn(7);
    // Starts at -1, a value that is neither "no machine" nor kSV, so a handler that did not run
    // would be noticed.
    int32_t during = -1;
    OnModal([&during](QWidget* w) {
        during = MPO_OneSV();
        EXPECT_TRUE(dynamic_cast<TMPO_Host*>(w));
    });
    MPO_Factory.Panel_Operatora(kSV, true);
    EXPECT_EQ(modals_, 1);
    EXPECT_EQ(during, kSV);
    EXPECT_EQ(MPO_OneSV(), 0);
    EXPECT_EQ(HBX.USR->logowanie_z_timerem_time(), 30); // count-down restarted
    // Called with false, the facade leaves the single machine set after the window closes. It is
    // global state, so the test resets it to 0 itself.
    MPO_Factory.Panel_Operatora(kSV, false);
    EXPECT_EQ(MPO_OneSV(), kSV);
    MPO_SetOneSV(0);
}

// The result has to be true just when a comment was sent: it is false after a cancelled password
// prompt and after a cancelled dialog.
TEST_F(Panel, TheEventCommentAsksForTheLoginAndSaysWhetherItWasSent) {
    HBX.USR->wyloguj();
    EXPECT_FALSE(MPO_Factory.AddComentComent(kSV, 55)); // password prompt cancelled
    EXPECT_EQ(modals_, 0);
    LogIn(7);
    OnModal([](QWidget* w) {
        auto* d = dynamic_cast<TMPO_CommentComments*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->mode, 0);
        EXPECT_EQ(d->ev_id, 55);
        TypeText(d->Memo1, QStringLiteral("zawór"));
        userinput::ClickButton(d->XiButton1);
    });
    EXPECT_TRUE(MPO_Factory.AddComentComent(kSV, 55));
    ASSERT_EQ(sent_.size(), 1u);
    // The box was not ticked, so p2 is 1 instead of 2.
    EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 60, 55, QStringLiteral("zawór"), 1, 0, 0, true}));
    OnModal([](QWidget* w) {
        userinput::ClickButton(static_cast<TMPO_CommentComments*>(w)->XiButton2);
    });
    EXPECT_FALSE(MPO_Factory.AddComentComent(kSV, 55)); // cancelled
    EXPECT_EQ(sent_.size(), 1u);
}

// Both entries look for an order first and stop with a message before opening a window.
TEST_F(Panel, OrderEntriesWarnWithoutAnOrder) {
    EXPECT_FALSE(MPO_Factory.CloseTask(kSV));
    EXPECT_FALSE(MPO_Factory.TaskSuspend(kSV));
    EXPECT_EQ(modals_, 0);
    EXPECT_TRUE(dialog_->logged.join("|").contains("brak zlecenia do zamknięcia"));
    EXPECT_TRUE(dialog_->logged.join("|").contains("brak zlecenia do zawieszenia"));
    // With an order present the same call opens the action dialog, and the order ID 31 goes out in
    // p1 of command 26.
    SVDataCrr[size_t(kSV)].Task.id = 31;
    OnModal(
        [](QWidget* w) { userinput::ClickButton(static_cast<TMPO_ActionComment*>(w)->XiButton1); });
    EXPECT_TRUE(MPO_Factory.TaskSuspend(kSV));
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].command, 26);
    EXPECT_EQ(sent_[0].p1, 31);
}

TEST_F(Panel, EntriesOpenTheirDialogsOrRecordWhatTheyWouldOpen) {
    TMesFacadeLog& log = TMesFacadeLog::Instance();
    log.Clear();
    QStringList opened;
    // The handler notes the window's name and presses nothing. No dialog is confirmed, which is
    // why NewTask returns false in every case below, even where a window opens.
    OnModal([&opened](QWidget* w) { opened << w->objectName(); });
    TCFGModel& m = cfg_model[size_t(kModel)];
    m.braki.braki_mode = 3;
    MPO_Factory.Braki(kSV);
    m.braki.braki_mode = 1;
    MPO_Factory.Braki(kSV);
    EXPECT_EQ(opened, (QStringList{"TMPO_Braki_Klasyfikacja", "TMPO_Braki"}));
    struct Case {
        int mode;
        const char* window; // opened; empty: nothing
        const char* recorded;
    };
    // Modes 0, 1 and 2 each lead to a different window, while 3 opens none. The facade log stays
    // empty in all four cases.
    for (const Case c : {Case{0, "TMPO_Task_Manual", ""}, Case{1, "TMPO_Task_Product", ""},
                         Case{2, "TMPO_Task_Task", ""}, Case{3, "", ""}}) {
        log.Clear();
        opened.clear();
        m.task.mode = uint8_t(c.mode);
        EXPECT_FALSE(MPO_Factory.NewTask(kSV));
        EXPECT_EQ(opened.join(QString()), QString::fromLatin1(c.window)) << c.mode;
        EXPECT_EQ(log.Last(), QString::fromLatin1(c.recorded)) << c.mode;
    }
    log.Clear();
    opened.clear();
    // An order is now active on the machine, so a manual one is refused with a message and no
    // window.
    SVDataCrr[size_t(kSV)].Task.id = 5;
    EXPECT_FALSE(MPO_Factory.NewTaskManual(kSV));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(dialog_->logged.join("|").contains("aktywne zlecenie"));
    // Serial operations: the login, then the permission with its warning.
    opened.clear();
    // The user is still logged in here, so the refusal comes from the missing permission; after
    // the logout below it is the login that stops the call.
    HBX.USR->CU.uprawnienia.fill(false);
    MPO_Factory.OperatorSeryjnie(0, 4);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(dialog_->warnings.join("|").contains("nie masz uprawnień"));
    HBX.USR->CU.uprawnienia.fill(true);
    MPO_Factory.OperatorSeryjnie(0, 4);
    EXPECT_EQ(opened, QStringList{"TMPO_OP_Seryjne"});
    HBX.USR->wyloguj();
    opened.clear();
    MPO_Factory.OperatorSeryjnie(0, 4); // the password prompt cancelled
    EXPECT_TRUE(opened.isEmpty());
    // The handler holds a reference to the local list of names and must be gone before that list
    // is.
    MPO_Factory.beforeModal = nullptr;
}

TEST_F(Panel, ChoosingTheCurrentOperatorSendsNothing) {
    // Replaces the user selection window with a fixed answer, so the test decides which ID was
    // picked.
    struct TPicker : THBX_USR_Windows {
        int32_t pick = 0;
        int32_t UserGet(const QString&, const QString&, int32_t, bool, QString&,
                        QString&) override {
            return pick;
        }
    };
    auto w = std::make_unique<TPicker>();
    // Ownership moves to HBX.USR on the next line, so a plain pointer is kept to change the pick.
    // It must not be used after the default windows are installed again at the end.
    TPicker* picker = w.get();
    HBX.USR->InstallWindows(std::move(w));
    SVDataCrr[size_t(kSV)].UUser[0].id = 12;
    // 0 is no choice and 12 is the operator already set; 30001 is turned down as well. None of
    // them may reach the machine.
    for (int32_t u : {0, 12, 30001}) {
        picker->pick = u;
        EXPECT_FALSE(MPO_Factory.ChangeUserFromList(kSV));
    }
    EXPECT_TRUE(sent_.empty());
    picker->pick = 14;
    MPO_Factory.ChangeUserFromList(kSV);
    ASSERT_EQ(sent_.size(), 1u);
    // The new operator goes in p1. Unlike the commands confirmed in the action dialog, this one
    // has false as its last field.
    EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 10, 14, QString(), 10, 0, 0, false}));
    HBX.USR->InstallWindows(std::make_unique<THBX_USR_Windows>());
}

TEST_F(Panel, ScreenshotOfTheOperatorPanel) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    m.andon.use = true;
    SetStatus(kSV, 5);
    SVA[kSV].State.Status.nazwaR = QStringLiteral("Awaria hydrauliki");
    SVA[kSV].Task.p.nazwa = QStringLiteral("ZL/2026/77");
    SVData[size_t(kSV)].Andon_status = 2;
    TMPO_Host host;
    host.nrsv = kSV;
    host.BuildForm();
    host.show();
    // The ticks are run by hand so that the picture shows the status, order and andon data set
    // above without waiting for the timer.
    host.Timer1Timer();
    host.Timer1Timer();
    QApplication::processEvents();
    EXPECT_TRUE(shots::Save(host, OperatorScreensDir()));
    host.close();
}

} // namespace
