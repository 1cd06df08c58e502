// The working tabs of the operator panel and their dialogs offscreen: what each tab shows and
// sends, the waits after a send, the defect dialogs' sums and weights, the order parameter
// dialogs, and a picture of every tab and dialog in the build folder's screens/.

#include "button_sight.h"
#include "operator_clicks.h"
#include "operator_test_app.h"
#include "screenshot.h"
#include "thbx_htmlabel.h"
#include "thbxspin.h"
#include "uMES_FacadeLog.h"
#include "uMPO_ActionComment.h"
#include "uMPO_Braki.h"
#include "uMPO_Braki_Klasyfikacja.h"
#include "uMPO_Host.h"
#include "uMPO_Host_Andon.h"
#include "uMPO_Host_Market.h"
#include "uMPO_Host_Maszyna.h"
#include "uMPO_Host_Zlecenie.h"
#include "uMPO_Task_Manual.h"
#include "uMPO_Task_Params.h"
#include "uMPO_Task_SubTask.h"
#include "uMPO_Ui.h"
#include "uTOOL_Factory.h"

#include "platform/clock.h"
#include "uMARKET_tool.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <climits>
#include <tuple>

namespace {

// The tests fill the globals, load a real tab with FormCommand or build a dialog directly, click
// its buttons and then read the commands gathered in sent_. Answers are prepared before the click:
// dialog_->calcs queues the calculator's results, and OnModal sets what is done in the dialog that
// opens next.
class Tabs : public OperatorTest {
protected:
    // Tests hand SetClock the address of a local clock, which is gone by the time this runs. The
    // pointer is dropped first, so that the base class's cleanup can't read it, even when a failed
    // ASSERT ended the test early.
    void TearDown() override {
        plat::SetClock(nullptr);
        OperatorTest::TearDown();
    }

    static void Shot(QWidget& w, const char* name) {
        const bool shown = w.isVisible(); // a modal one stays up
        // expandedTo takes the larger value for each side, so a small dialog grows to 900 x 600
        // and a larger one isn't squeezed: 400 x 700 becomes 900 x 700.
        w.resize(w.size().expandedTo(QSize(900, 600)));
        w.show();
        // Layout and paint events are pending after the resize; running them first lets the
        // picture show the final arrangement.
        QApplication::processEvents();
        EXPECT_TRUE(shots::SaveFile(w, OperatorScreensDir() + "/" + name + ".png")) << name;
        if (!shown)
            w.hide();
    }

    // Sets up an active order with values the tests later look for. 12.5 and 2.5 are exact as
    // floats, so comparisons need no tolerance, and 2.5 also shows how a half is rounded. A gram
    // of 0 stands for an order without a piece weight. Other fields of the record keep what they
    // had.
    void RunningOrder(float gram) {
        SVDataCrr[size_t(kSV)].Task.id = 40;
        SVDataCrr[size_t(kSV)].Task.gramatura = gram;
        SVDataCrr[size_t(kSV)].Task.target = 1200;
        SVDataCrr[size_t(kSV)].Task.occ = 12.5f;
        SVDataCrr[size_t(kSV)].Task.krotnosc = 2.5f;
        SVA[kSV].Task.active = true;
    }
};

TEST_F(Tabs, TheMachineTabShowsPeopleAndSendsQuantities) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    m.uoperator_use = true;
    m.uur_use = true;
    m.braki.use_po = true;
    m.braki.odpad_mode = 2;
    m.cykl.manual_product = true;
    SVDataCrr[size_t(kSV)].UUser[0] = {7, 0, QStringLiteral("Nowak <Anna>")};
    TMPO_HOST_Maszyna tab;
    tab.FormCommand(QStringLiteral("svn"), kSV, 0);
    Show(tab);
    EXPECT_TRUE(tab.Panel_operator->isVisibleTo(&tab));
    EXPECT_TRUE(tab.Panel_ur->isVisibleTo(&tab));
    EXPECT_FALSE(tab.Panel_setup->isVisibleTo(&tab));
    EXPECT_FALSE(tab.XiButton_op_on->isEnabled()); // already the operator
    EXPECT_TRUE(tab.XiButton_op_off->isEnabled());
    EXPECT_TRUE(tab.HTMLabel1->HTML().contains("Nowak &lt;Anna&gt;"));
    EXPECT_FALSE(tab.XiButton_kb->isVisibleTo(&tab));
    // One answer per click, used in order: 0 and the cancelled entry send nothing, -3 goes out as
    // a scrap correction and 5 as a manual product. The order of the clicks below has to match
    // this list.
    dialog_->calcs = {0, std::nullopt, -3, 5};
    userinput::ClickButton(tab.XiButton_odpad); // 0
    userinput::ClickButton(tab.XiButton_odpad); // cancelled
    EXPECT_TRUE(sent_.empty());
    userinput::ClickButton(tab.XiButton_odpad);
    userinput::ClickButton(tab.XiButton_mprodukt);
    ASSERT_EQ(sent_.size(), 2u);
    EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 35, 1, QString(), -3, 0, 0, false}));
    EXPECT_EQ(sent_[1], (TMPO_Command{kSV, 40, 0, QString(), 0, 0, 5, true}));
    EXPECT_EQ(dialog_->calcCaptions.last(), QStringLiteral("Produkt"));
    // Taking the repair over goes through the action dialog with the button's code.
    OnModal([](QWidget* w) {
        // The cast is unchecked, so the handler relies on the click below opening exactly this
        // kind of dialog. It has to be installed before the click, because sent_ is read straight
        // after it, when the dialog has already been answered.
        auto* d = static_cast<TMPO_ActionComment*>(w);
        EXPECT_EQ(d->mode, 10);
        userinput::ClickButton(d->XiButton1);
    });
    userinput::ClickButton(tab.XiButton_ur_on);
    ASSERT_EQ(sent_.size(), 3u);
    // The dialog's mode and the command's code are separate numbers. Here mode 10 also goes out as
    // 10, but the andon tab's mode 2 goes out as 30.
    EXPECT_EQ(sent_[2], (TMPO_Command{kSV, 10, 7, QString(), 12, 0, 0, true}));
    Shot(tab, "TMPO_HOST_Maszyna");
}

// The call's text, start and duration are supplied as ready strings, while the frame depends on
// the number of seconds. The test moves that number across the limit of 1800 and leaves the
// strings alone.
TEST_F(Tabs, TheAndonTabDrawsTheCallAndItsLongCallFrame) {
    Tcfg_m_andon& a = cfg_model[size_t(kModel)].andon;
    a.mode = 1;
    a.use_u1 = true;
    a.u1_name = QStringLiteral("Jakość");
    SVData[size_t(kSV)].Andon_status = 2;
    TSVStateClass& st = SVA[kSV].State;
    st.andonStr = QStringLiteral("pomocy technicznej");
    st.andonChangeStr = QStringLiteral("2026-03-10 10:00");
    st.andonChangeSecStr = QStringLiteral("00:30:01");
    st.andonChangeSec = 1801;
    st.andonUser = QStringLiteral("Nowak Anna");
    TMPO_Host_Andon tab;
    // FormBuild comes first, since FormCommand then fills in the tab for the machine.
    tab.FormBuild();
    tab.FormCommand(QStringLiteral("svn"), kSV, 0);
    Show(tab);
    EXPECT_EQ(tab.XiButton[3]->text(), QStringLiteral("Jakość"));
    EXPECT_FALSE(tab.XiButton[4]->isVisibleTo(&tab));
    // Status 2 is a running call, so the buttons that raise one are off and just the ending
    // button, index 5, can be pressed.
    EXPECT_FALSE(tab.XiButton[0]->isEnabled());
    EXPECT_TRUE(tab.XiButton[5]->isEnabled());
    // The frame blinks with the slow phase: over six ticks it shows three times.
    int frames = 0;
    // Counting over six ticks avoids assuming in which phase the blinking starts.
    for (int k = 0; k < 6; ++k) {
        tab.Timer1Timer();
        frames += tab.frame_drawn ? 1 : 0;
    }
    EXPECT_EQ(frames, 3);
    // At exactly 1800 seconds the call isn't long yet, so the frame has to stay away in every
    // phase, not just in some of them.
    st.andonChangeSec = 1800;
    for (int k = 0; k < 6; ++k) {
        tab.Timer1Timer();
        EXPECT_FALSE(tab.frame_drawn);
    }
    OnModal([](QWidget* w) {
        auto* d = static_cast<TMPO_ActionComment*>(w);
        EXPECT_EQ(d->mode, 2);
        userinput::ClickButton(d->XiButton1);
    });
    userinput::ClickButton(tab.XiButton[5]);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 30, 0, QString(), 1, 0, 0, true}));
    // Makes the call long again, so that the saved picture is taken in that state.
    st.andonChangeSec = 1801;
    Shot(tab, "TMPO_Host_Andon");
}

TEST_F(Tabs, AnInputDrivenAndonHasNoButtonsButShowsTheCall) {
    // These three modes are all driven by inputs. Each gets a fresh tab, so nothing built for one
    // mode is carried into the next.
    for (int mode : {3, 4, 5}) {
        cfg_model[size_t(kModel)].andon.mode = uint8_t(mode);
        SVData[size_t(kSV)].Andon_status = 1;
        TMPO_Host_Andon tab;
        tab.FormBuild();
        tab.FormCommand(QStringLiteral("svn"), kSV, 0);
        EXPECT_TRUE(tab.only_inputs);
        EXPECT_EQ(tab.Label1->text(), QStringLiteral("Sterowanie wejściami"));
        for (QPushButton* b : tab.XiButton)
            EXPECT_FALSE(b->isVisibleTo(&tab)) << mode;
        // Drawn in the phase the icon shows.
        tab.Timer1Timer();
        tab.Timer1Timer();
        tab.Timer1Timer();
        // The call is still pictured although the tab offers no button to end it: the modes take
        // away the controls, not the information.
        EXPECT_FALSE(tab.picture.isNull());
    }
}

// A click that reaches the send step starts a wait of 700 ms, during which further clicks do
// nothing. The simulated clock moves only when the test advances it, so two clicks in a row surely
// fall within one wait.
TEST_F(Tabs, TheMarketTabWaitsAfterASendAndCancelResendsTheCount) {
    plat::TSimClock clock(46000);
    plat::SetClock(&clock);
    TMarketCrr& mk = market_crr[size_t(kSV)];
    mk.Clear();
    mk.name = QStringLiteral("Linia A");
    mk.k[1].name = QStringLiteral("Śruby M6");
    mk.k[1].start = 50;
    mk.k[1].alarm = 10;
    mk.k[4].name = QStringLiteral("Podkładki");
    mk.k[4].start = 100;
    mk.k[4].alarm = 30;
    // Counts are stored from 0 and components numbered from 1, so 8 belongs to component 1 and 120
    // to component 4.
    SVData[size_t(kSV)].markets[0] = 8;
    SVData[size_t(kSV)].markets[3] = 120;
    {
        // The permissions are read when the tab is filled, so they are withdrawn before
        // FormCommand. They have to be granted again before the second tab is built, or it would
        // have no buttons to click.
        HBX.USR->CU.uprawnienia.fill(false);
        TMPO_Host_Market tab;
        tab.FormCommand(QStringLiteral("svn"), kSV, 0);
        EXPECT_EQ(tab.SG1->item(1, 1)->text(), QStringLiteral("8"));
        EXPECT_FALSE(tab.SG1->cellWidget(1, 4)); // no "market": no buttons
        HBX.USR->CU.uprawnienia.fill(true);
    }
    TMPO_Host_Market tab;
    tab.FormCommand(QStringLiteral("svn"), kSV, 0);
    Show(tab);
    EXPECT_EQ(tab.Label2->text(), QStringLiteral("Market: Linia A"));
    EXPECT_EQ(tab.SG1->item(4, 2)->text(), QStringLiteral("30"));
    EXPECT_FALSE(tab.SG1->cellWidget(2, 4)); // a component without a name: an empty row
    // A cell without a button gives a null pointer here, so the ASSERT stops the test before the
    // pointer is used.
    auto* add = qobject_cast<QPushButton*>(tab.SG1->cellWidget(1, 4));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->text(), QStringLiteral("+50"));
    userinput::ClickButton(add);
    userinput::ClickButton(add); // during the wait: ignored
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 100, 50, QString(), 1, 0, 0, false}));
    // Moves exactly to the end of the wait, which is enough to make the next click count.
    clock.AdvanceMs(700);
    auto* set = qobject_cast<QPushButton*>(tab.SG1->cellWidget(4, 5));
    ASSERT_TRUE(set);
    // Cancelling SET isn't silent. Component 4 shows 120, and that same 120 is sent again with
    // code 101.
    dialog_->calcs = {std::nullopt};
    userinput::ClickButton(set); // cancelled: the count shown goes again
    ASSERT_EQ(sent_.size(), 2u);
    EXPECT_EQ(sent_[1], (TMPO_Command{kSV, 101, 120, QString(), 4, 0, 0, false}));
    EXPECT_EQ(dialog_->calcCaptions.last(), QStringLiteral("Nowa wartość dla Podkładki"));
    clock.AdvanceMs(700);
    // A negative entry builds no command, so sent_ stays at two, yet the wait still starts. The
    // clock has to be advanced again before the next entry is accepted.
    dialog_->calcs = {-5};
    userinput::ClickButton(set); // negative: nothing, but the wait all the same
    EXPECT_EQ(sent_.size(), 2u);
    EXPECT_TRUE(tab.wait.Busy());
    clock.AdvanceMs(700);
    // Zero is a valid count to set, unlike the zero quantities that the machine tab ignores.
    dialog_->calcs = {0};
    userinput::ClickButton(set);
    ASSERT_EQ(sent_.size(), 3u);
    EXPECT_EQ(sent_[2].p1, 0);
    // The timer goes on during a wait.
    SVData[size_t(kSV)].markets[0] = 0;
    // The clock hasn't moved since the last send, so this tick falls within the wait and must
    // refresh the table all the same.
    tab.Timer1Timer();
    EXPECT_EQ(tab.SG1->item(1, 1)->text(), QStringLiteral("0"));
    // The colour holds red in its lowest byte, then green, then blue, so it is taken apart byte by
    // byte for QColor. A value of 0x0000FF would become QColor(255, 0, 0).
    const TColor empty = TMarket_tools::kEmpty;
    EXPECT_EQ(tab.SG1->item(1, 1)->background().color(),
              QColor(int(empty & 0xFF), int((empty >> 8) & 0xFF), int((empty >> 16) & 0xFF)));
    // After the timer's ticks the count still stands in its large font: its digits are drawn
    // taller than the minimum's beside them.
    tab.resize(900, 600);
    // Both scroll positions are fixed so that the cells to be measured lie inside the picture.
    tab.SG1->scrollToTop();
    tab.SG1->horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    const QImage grid = tab.grab().toImage();
    // Measures how tall the dark pixels in a cell stand, from the first dark row to the last. With
    // top 10 and bottom 21 the result is 12; a cell without any dark pixel gives 0.
    const auto inkHeight = [&](int row, int col) {
        const QRect item = tab.SG1->visualItemRect(tab.SG1->item(row, col));
        // The item's rectangle is relative to the table's viewport, but the picture is of the
        // whole tab, hence the mapping. Taking 2 pixels off each side keeps the grid lines from
        // counting as ink, and the intersection keeps pixel() within the image.
        const QRect cell = QRect(tab.SG1->viewport()->mapTo(&tab, item.topLeft()), item.size())
                               .adjusted(2, 2, -2, -2)
                               .intersected(grid.rect());
        int top = INT_MAX, bottom = -1;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (qGray(grid.pixel(x, y)) < 96) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom < 0 ? 0 : bottom - top + 1;
    };
    // Without this check a blank minimum would measure 0, and the comparison after it would pass
    // for any visible count.
    EXPECT_GT(inkHeight(4, 2), 0);
    // The count has to be more than one and a half times as tall. With a minimum drawn 10 pixels
    // high, the count needs at least 16.
    EXPECT_GT(inkHeight(4, 1), inkHeight(4, 2) * 3 / 2) << "the count lost its 18-point font";
    Shot(tab, "TMPO_Host_Market");
    mk.Clear();
}

TEST_F(Tabs, TheOrderTabOfAPseudoOrderShowsOnlyTheResetAndSendsIt) {
    // This mode makes the order a pseudo-order: the main panel is gone, and the counter reset is
    // the button left to test.
    cfg_sv[size_t(kSV)].FC.task_use_mode = 1;
    TCFGModel& m = cfg_model[size_t(kModel)];
    m.cykl.krotnosc_mode = 2;
    m.Time_mp.time_mode = 1;
    RunningOrder(0);
    TMPO_Host_Zlecenie tab;
    tab.FormCommand(QStringLiteral("svn"), kSV, 0);
    Show(tab);
    EXPECT_FALSE(tab.Panel_b->isVisibleTo(&tab));
    EXPECT_TRUE(tab.XiButton4->isVisibleTo(&tab));
    OnModal([this](QWidget* w) {
        auto* d = static_cast<TMPO_Task_SubTask*>(w);
        EXPECT_TRUE(d->Panel_kr->isVisibleTo(d));
        EXPECT_FALSE(d->Panel_occ->isVisibleTo(d)); // hidden, keeps the order's value
        EXPECT_EQ(d->sKr->valueFloat(), 2.0);       // 2.5 rounded to even
        EnterInSpin(*dialog_, d->sKr, 4);
        TypeText(d->Memo1, QStringLiteral("nowa seria"));
        userinput::ClickButton(d->XiButton1);
    });
    userinput::ClickButton(tab.XiButton4);
    ASSERT_EQ(sent_.size(), 1u);
    // The 4 typed into the dialog replaces the order's 2.5. The cycle time was never shown, yet
    // the command must carry the order's 12.5 and not a zero.
    EXPECT_EQ(sent_[0],
              (TMPO_Command{kSV, 28, 4, QStringLiteral("nowa seria"), 0, 0, 12.5f, true}));
}

// An active order turns the button states around: a new order can't be started, but this one can
// be ended or suspended. The tool can't be removed in the meantime.
TEST_F(Tabs, TheOrderTabFollowsTheRunningOrder) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    m.task.mode = 2;
    m.task.k_use = true;
    m.task.suspend = true;
    m.task.tool = true;
    RunningOrder(0);
    SVA[kSV].Task.p_html_name = QStringLiteral("<b>ZL/7 &amp; B</b><br>Wałek");
    SVDataCrr[size_t(kSV)].Task.tool_name = QStringLiteral("Matryca 12");
    SVDataCrr[size_t(kSV)].Task.tool_id = 3;
    TMPO_Host_Zlecenie tab;
    tab.FormCommand(QStringLiteral("svn"), kSV, 0);
    Show(tab);
    // The order's text is already HTML with its entities in place, so it must arrive unchanged.
    // Escaping it again would show the tags to the operator.
    EXPECT_EQ(tab.HTMLabel1->HTML(), SVA[kSV].Task.p_html_name);
    EXPECT_FALSE(tab.XiButton_nz->isEnabled());
    EXPECT_TRUE(tab.XiButton_nze->isEnabled());
    EXPECT_TRUE(tab.XiButton2->isEnabled());
    EXPECT_FALSE(tab.XiButton1->isEnabled());
    EXPECT_FALSE(tab.XiButton5->isEnabled()); // a tool, but an order runs
    // k_use alone isn't enough to enable this button.
    EXPECT_FALSE(tab.XiButton_ki->isEnabled());
    EXPECT_EQ(tab.Label1->text(), QStringLiteral("Matryca 12"));
    // Emptied first, so that Last() can only report the call made by the click below.
    TMesFacadeLog::Instance().Clear();
    userinput::ClickButton(tab.XiButton3);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TTaskFactory.TaskMenadzer(3)"));
    // The parameter buttons open the parameter dialog with their Tag.
    OnModal([this](QWidget* w) {
        auto* d = static_cast<TMPO_Task_Params*>(w);
        EXPECT_EQ(d->nr_par, 1);
        EXPECT_DOUBLE_EQ(d->spin->valueFloat(), 12.5);
        EnterInSpin(*dialog_, d->spin, 11.75);
        userinput::ClickButton(d->XiButton1);
    });
    // Button 1 opens the dialog with nr_par 1, which starts from the order's cycle time of 12.5.
    // The same 1 then travels in the command, in front of the new value 11.75.
    userinput::ClickButton(tab.params[1]);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 22, 1, QString(), 0, 0, 11.75f, true}));
    Shot(tab, "TMPO_Host_Zlecenie");
}

// The captions range from two letters to two long words, several with Polish letters. A width that
// suits one of them by chance doesn't suit the whole row.
TEST_F(Tabs, PanelButtonsSizedToTheirCaptionsLeaveRoomOnBothSides) {
    const char* captions[] = {"Odśwież",
                              "Edytuj",
                              "Kasuj",
                              "OK",
                              "Anuluj",
                              "Produkt",
                              "z innej maszyny",
                              "CALC",
                              "Deinstalacja narzędzia"};
    QDialog d;
    auto* lay = new QVBoxLayout(&d);
    auto* row = new QHBoxLayout;
    lay->addLayout(row);
    std::vector<QPushButton*> buttons;
    for (const char* c : captions) {
        // The captions are UTF-8 literals, so they are converted as such; read as Latin-1, the
        // Polish letters would become pairs of other characters and change the width.
        buttons.push_back(MPO_Button(&d, "XiButton", QString::fromUtf8(c), 0, 50));
        row->addWidget(buttons.back());
    }
    // The stretch takes up the spare width of the row. Without it the layout would widen the
    // buttons, and a width that is too tight for its caption would go unnoticed.
    row->addStretch(1);
    int tag = 10;
    const TMPO_OkCancel oc =
        MPO_OkCancelRow(&d, lay, QStringLiteral("OK"), QStringLiteral("Anuluj"), &tag, [] {});
    // The widths are measured after the dialog is shown, once the layout has given the buttons
    // their real sizes.
    Show(d);
    for (size_t i = 0; i < buttons.size(); ++i)
        sight::ExpectRoomOnBothSides(buttons[i], captions[i], 8);
    sight::ExpectRoomOnBothSides(oc.ok, "ok row: OK", 8);
    sight::ExpectRoomOnBothSides(oc.cancel, "ok row: Anuluj", 8);
    Shot(d, "MPO_Button_captions");
}

// A caption can't be relied on for the product card, since a symbol missing from the font shows as
// an empty box. The test therefore requires an icon and no text at all.
TEST_F(Tabs, TheOrderTabShowsTheProductCardAsAPictureAndEveryCaptionWhole) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    m.task.mode = 2;
    m.task.k_use = true;
    m.task.tool = true;
    RunningOrder(0);
    TMPO_Host_Zlecenie tab;
    tab.FormCommand(QStringLiteral("svn"), kSV, 0);
    Show(tab);
    QPushButton* card = tab.XiButton_ki;
    EXPECT_TRUE(sight::MissingFrom(card->text(), card->font()).isEmpty());
    EXPECT_TRUE(card->text().isEmpty());
    EXPECT_FALSE(card->icon().isNull());
    // A non-null icon can still paint nothing, so the drawn pixels are counted too.
    EXPECT_GT(sight::InkPixels(*card), 60); // the picture is there to see
    // The card has no caption to measure and is passed over, as are the buttons that this
    // configuration hides.
    for (QPushButton* b : tab.Panel_b->findChildren<QPushButton*>())
        if (b != card && b->isVisibleTo(&tab))
            sight::ExpectWhole(b, qPrintable(b->objectName()));
}

TEST_F(Tabs, TheHostDocksTheRealTabs) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    // Without these two flags the andon and market pages wouldn't be expected, and the five
    // indexes below would no longer fit.
    m.andon.use = true;
    m.market.use = true;
    TMPO_Host host;
    host.nrsv = kSV;
    host.BuildForm();
    // The position in this array is the page index, so the list also fixes the order of the tabs.
    // The names are compared exactly, including the differing capitals.
    const char* classes[] = {"TMPO_Host_Status", "TMPO_HOST_Maszyna", "TMPO_Host_Zlecenie",
                             "TMPO_Host_Andon", "TMPO_Host_Market"};
    for (int k = 0; k < 5; ++k) {
        QWidget* w = dynamic_cast<QWidget*>(THBX_WF::FormOfSheet(host.AdvPageControl1->widget(k)));
        ASSERT_TRUE(w) << k;
        EXPECT_EQ(w->objectName(), QString::fromLatin1(classes[k]));
    }
}

// Several reasons can apply at once, and each later check overwrites the text of an earlier one.
// The order is the missing weight option (488), no order (487), then no gram weight (486), so with
// all three missing, 486 is shown.
TEST_F(Tabs, TheDefectDialogTellsWhyThereIsNoWeight) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    struct Case {
        const char* name;
        bool use_waga, order, p_gramatura;
        float gram;
        QString info;
    } const cases[] = {
        {"no weight option", false, true, true, 100, slang(488)},
        {"no order", true, false, true, 100, slang(487)},
        {"no gram weight in the model", true, true, false, 100, slang(486)},
        {"everything missing: the last wins", false, false, false, 100, slang(486)},
        {"a gram weight of 0", true, true, true, 0, slang(486)},
        {"weight offered", true, true, true, 100, QStringLiteral("gramatura: 100.00g")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.braki.use_waga = c.use_waga;
        m.task.p_gramatura = c.p_gramatura;
        // The order record is emptied in every round, because RunningOrder only fills it in.
        // Task.active stays true from the earlier rows, so "no order" is recognised by the record
        // and not by that flag.
        SVDataCrr[size_t(kSV)].Task = TMesTaskRec{};
        if (c.order)
            RunningOrder(c.gram);
        TMPO_Braki d;
        d.nrsv = kSV;
        d.Setup();
        EXPECT_EQ(d.Label_info->text(), c.info);
        // The weight field is offered exactly when the text gives the gram weight instead of a
        // reason.
        EXPECT_EQ(d.Edit2->isVisibleTo(&d), c.info.startsWith("gramatura"));
    }
}

TEST_F(Tabs, TheDefectDialogTurnsGramsIntoPiecesAndSendsItsMode) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    m.braki.use_waga = true;
    m.task.p_gramatura = true;
    RunningOrder(100);
    TMPO_Braki d;
    d.nrsv = kSV;
    // Mode 1 corrects an existing record, named by bdid. That is why the command below has code 36
    // and 812 in it.
    d.mode = 1;
    d.bdid = 812;
    d.Setup();
    Show(d);
    // At 100 g a piece, 250 g is 2.5 and rounds to the even 2, while 350 g is 3.5 and rounds to 4.
    // The last entry is typed with a decimal comma and has to be understood as 99.9, which gives
    // 1.
    for (auto [grams, pieces] : {std::pair{"250", 2}, std::pair{"350", 4}, std::pair{"99,9", 1}}) {
        TypeText(d.Edit2, QString::fromLatin1(grams));
        EXPECT_EQ(d.Edit1->value(), pieces) << grams;
    }
    // The largest int has no successor, so the +1 button has to leave it alone instead of
    // overflowing.
    d.Edit1->setValue(INT_MAX);
    userinput::ClickButton(d.XiButton_p1);
    EXPECT_EQ(d.Edit1->value(), INT_MAX) << "+1 on the largest quantity";
    d.Edit1->setValue(1);
    userinput::ClickButton(d.XiButton_p1);
    EXPECT_EQ(d.Edit1->value(), 2);
    TypeText(d.Memo1, QStringLiteral("pęknięcia"));
    Shot(d, "TMPO_Braki");
    userinput::ClickButton(d.XiButton1);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 36, 0, QStringLiteral("pęknięcia"), 812, 0, 2, true}));
    // A quantity of 0 sends nothing.
    sent_.clear();
    TMPO_Braki z;
    z.nrsv = kSV;
    z.Setup();
    Show(z);
    userinput::ClickButton(z.XiButton1);
    EXPECT_TRUE(sent_.empty());
}

// The dialog is opened through MPO_Factory, so the choice made by braki_mode is tested along with
// it. Only three of the model's code slots are filled, with gaps between them, and the dialog has
// to close those gaps in its list.
TEST_F(Tabs, TheClassificationListsTheModelsCodesAndSendsTheirSum) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    m.braki.braki_mode = 3;
    m.braki.use_waga = true;
    m.task.p_gramatura = true;
    RunningOrder(100);
    for (auto [slot, code, name] : {std::tuple{0, 11, "Rysy"}, std::tuple{3, 14, "Wgniecenia"},
                                    std::tuple{7, 18, "Pęcherze"}}) {
        m.braki.kb_id[size_t(slot)] = code;
        m.braki.kb_name[size_t(slot)] = QString::fromUtf8(name);
    }
    OnModal([this](QWidget* w) {
        auto* d = static_cast<TMPO_Braki_Klasyfikacja*>(w);
        ASSERT_EQ(d->rows.size(), 3u);
        EXPECT_EQ(d->rows[0].code, 11);
        EXPECT_EQ(d->rows[1].code, 14);
        EXPECT_EQ(d->rows[2].name, QStringLiteral("Pęcherze"));
        EXPECT_FALSE(d->SG1->isColumnHidden(6)); // weight entry offered
        // Grid rows start below the header, so grid row 1 is rows[0]. The quantity is still 0
        // here, and "-" must not take it below zero.
        ClickCellButton(d->SG1, 1, 4);           // "-"
        EXPECT_EQ(d->rows[0].qty->value(), 0);
        ClickCellButton(d->SG1, 1, 3); // "+"
        ClickCellButton(d->SG1, 1, 3);
        TypeText(d->rows[2].qty, QStringLiteral("3"));
        // Two presses of "+" for code 11 and a typed 3 for code 18 make 5; the sum follows each
        // change without a further step.
        EXPECT_EQ(d->suma, 5);
        EXPECT_TRUE(d->Label_suma->text().endsWith(": 5"));
        dialog_->calcs = {std::nullopt};
        ClickCellButton(d->SG1, 2, 2); // "CALC" cancelled: 0 stays
        ASSERT_FALSE(dialog_->calcCaptions.isEmpty()) << "no calculator asked";
        EXPECT_EQ(dialog_->calcCaptions.last(), QStringLiteral("Dodaj braki dla Wgniecenia"));
        TypeText(d->Memo1, QStringLiteral("zmiana"));
        userinput::ClickButton(d->XiButton1);
    });
    MPO_Factory.Braki(kSV);
    // The checks above run inside the handler. If no dialog opened they would be skipped without a
    // failure, so the count proves that they ran.
    EXPECT_EQ(modals_, 1);
    // Code 14 stayed at 0 after the cancelled calculator and gets no record. The comment goes with
    // the total alone.
    EXPECT_EQ(sent_,
              (std::vector<TMPO_Command>{{kSV, 35, 2, QString(), 2, 11, 0, false},
                                         {kSV, 35, 2, QString(), 3, 18, 0, false},
                                         {kSV, 35, 0, QStringLiteral("zmiana"), 5, 0, 0, true}}));
}

TEST_F(Tabs, TheWeightDialogGivesTheClassificationItsPieces) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    m.braki.use_waga = true;
    m.task.p_gramatura = true;
    m.braki.kb_id[2] = 21;
    m.braki.kb_name[2] = QStringLiteral("Przebarwienia");
    RunningOrder(100);
    TMPO_Braki_Klasyfikacja d;
    d.nrsv = kSV;
    d.Setup();
    Show(d);
    ASSERT_EQ(d.rows.size(), 1u);
    OnModal([](QWidget* w) {
        auto* bw = static_cast<TMPO_Braki_Klasyfikacja_bw*>(w);
        bw->Setup();
        // 350 g at 100 g a piece is 3.5 and rounds to the even 4. The result is shown before it is
        // accepted, and only XiButton1 carries it back into the row.
        TypeText(bw->Edit2, QStringLiteral("350"));
        EXPECT_EQ(bw->obraki, 4);
        EXPECT_EQ(bw->Label_wynik->text(), QStringLiteral("Wyliczona ilość braków: 4"));
        Shot(*bw, "TMPO_Braki_Klasyfikacja_bw");
        userinput::ClickButton(bw->XiButton1);
    });
    ClickCellButton(d.SG1, 1, 6); // "W"
    EXPECT_EQ(d.rows[0].qty->value(), 4);
    OnModal([](QWidget* w) {
        auto* bw = static_cast<TMPO_Braki_Klasyfikacja_bw*>(w);
        bw->Setup();
        // 150 g would give 2 pieces, a different number from the 4 already in the row, so the
        // check below can tell a refusal from an acceptance.
        TypeText(bw->Edit2, QStringLiteral("150"));
        userinput::ClickButton(bw->XiButton2); // "NIE": nothing taken
    });
    ClickCellButton(d.SG1, 1, 6); // "W"
    EXPECT_EQ(d.rows[0].qty->value(), 4);
    Shot(d, "TMPO_Braki_Klasyfikacja");
    // A total of 0 closes without a command.
    TypeText(d.rows[0].qty, QStringLiteral("0"));
    userinput::ClickButton(d.XiButton1);
    EXPECT_EQ(d.Tag, 0);
    EXPECT_TRUE(sent_.empty());
}

// Each number picks another field of the order: 0 the target, 2 the multiplicity, 3 the gram
// weight. All of them are sent with code 22, the number and a float. The spin has to start from
// the order's present value.
TEST_F(Tabs, TheParameterDialogSendsTheTargetAsAFloat) {
    RunningOrder(8.5f);
    // With this precision the multiplicity keeps its half and starts at 2.5, whereas the reset
    // dialog, tested without it, shows 2.
    cfg_model[size_t(kModel)].cykl.krotnosc_precyzja = 1;
    struct Case {
        int nr;
        double start, value;
    } const cases[] = {{0, 1200, 1500}, {2, 2.5, 3}, {3, 8.5, 12.5}};
    for (const Case& c : cases) {
        sent_.clear();
        TMPO_Task_Params d;
        d.nrsv = kSV;
        d.nr_par = c.nr;
        d.FormBuild();
        Show(d);
        EXPECT_DOUBLE_EQ(d.spin->valueFloat(), c.start) << c.nr;
        EnterInSpin(*dialog_, d.spin, c.value);
        if (c.nr == 0) {
            // The old target is shown with its thousands separated, so 1200 reads "1 200".
            EXPECT_TRUE(d.HTMLabel1->HTML().endsWith(": 1 200"))
                << d.HTMLabel1->HTML().toStdString();
            Shot(d, "TMPO_Task_Params");
        }
        userinput::ClickButton(d.XiButton1);
        ASSERT_EQ(sent_.size(), 1u);
        EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 22, c.nr, QString(), 0, 0, float(c.value), true}));
    }
    sent_.clear();
    TMPO_Task_Params other;
    other.nrsv = kSV;
    // Only 0 to 3 are known parameters. With 7 the dialog still opens, but its OK button sends
    // nothing.
    other.nr_par = 7;
    other.FormBuild();
    Show(other);
    userinput::ClickButton(other.XiButton1);
    EXPECT_TRUE(sent_.empty());
}

TEST_F(Tabs, ScreenshotsOfTheResetAndManualOrderDialogs) {
    TCFGModel& m = cfg_model[size_t(kModel)];
    m.cykl.krotnosc_mode = 2;
    m.Time_mp.time_mode = 2;
    m.task.p_krotnosc = true;
    m.task.p_occ = true;
    m.task.tool = true;
    cfg_sv[size_t(kSV)].FC.use_task_target = true;
    RunningOrder(0);
    TMPO_Task_SubTask s;
    s.nrsv = kSV;
    s.BuildForm();
    Shot(s, "TMPO_Task_SubTask");
    TMPO_Task_Manual d;
    d.nrsv = kSV;
    d.BuildForm();
    Show(d);
    EXPECT_TRUE(d.Panel_target->isVisibleTo(&d));
    // The gram panel needs p_gramatura, which isn't set here, while the target panel follows
    // use_task_target of the machine.
    EXPECT_FALSE(d.Panel_gram->isVisibleTo(&d));
    // The tool picker's multiplicity and cycle time replace the spins' values.
    struct TPicker : TToolWindows {
        // Stands in for the tool window. The chosen tool is handed over in ToolFactory.retData,
        // and returning true means that a choice was made.
        bool ToolPicker() override {
            TMesTaskRec& t = ToolFactory.retData;
            t = TMesTaskRec{};
            t.tool_id = 5;
            t.tool_name = QStringLiteral("Forma 5");
            t.krotnosc = 4;
            t.occ = 0;
            return true;
        }
    };
    ToolFactory.InstallWindows(std::make_unique<TPicker>());
    userinput::ClickButton(d.XiButton_tool);
    // The factory is global and owns the installed picker, so the picker is taken out as soon as
    // the click is done.
    ToolFactory.InstallWindows(nullptr);
    EXPECT_EQ(d.Edit_tool->text(), QStringLiteral("Forma 5"));
    const TMesTaskRec r = d.Record();
    EXPECT_EQ(r.tool_id, 5);
    EXPECT_EQ(r.krotnosc, 4.0f);
    // The picker gave a cycle time of 0, but the record holds 1, so a zero from the tool doesn't
    // reach the order.
    EXPECT_EQ(r.occ, 1.0f);
    EXPECT_EQ(r.opt_p, 60);
    EXPECT_EQ(r.operacje, 1);
    // Without a target the dialog says so and stays.
    int stored = 0;
    // Replaces the storing step with a counter, so the test can tell whether it was reached at
    // all.
    d.store = [&stored](const TMesTaskRec&, QString&) { return ++stored; };
    userinput::ClickButton(d.XiButton1);
    EXPECT_EQ(stored, 0);
    EXPECT_TRUE(dialog_->warnings.join("|").contains(slang(493)));
    Shot(d, "TMPO_Task_Manual");
}

} // namespace
