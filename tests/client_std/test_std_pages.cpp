// The point-of-production page probed at its drawing positions (with and without an order,
// each defects case, the trend redrawn only after a new load, the link kept on its machine);
// its pictures go into the build folder's screens/.

#include "std_env.h"

#include "thbx_usr.h"
#include "tsvdatacrr.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_MS_D_POP.h"
#include "uMES_SVARRAY.h"
#include "uMES_TCP_klient.h"
#include "uMES_TREND_Client.h"
#include "uMES_TREND_Draw.h"
#include "uMPO_Factory.h"
#include "uMPO_Host.h"
#include "uTASK_Factory.h"
#include "user_input.h"

#include "uHBXL_Vgrid.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

namespace {

constexpr int kSv = 1;

// TColor keeps red in the lowest byte and blue in the third, so 0x00B000 becomes red 0, green 176,
// blue 0.
QColor Colour(TColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Pixels of colour c in the rectangle; with c invalid every pixel that is not white.
int Ink(const QImage& img, const QRect& r, QColor c = QColor()) {
    int n = 0;
    // Colours are compared exactly, so smoothed letter edges do not count for a given c but do
    // count as ink when c is invalid. right() and bottom() belong to the QRect: QRect(1, 1, 300,
    // 30) covers x from 1 to 300.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p(img.pixel(x, y));
            n += c.isValid() ? (p == c ? 1 : 0) : (p != QColor(Qt::white) ? 1 : 0);
        }
    return n;
}

// Rows holding red pixels in the rectangle.
int RedHeight(const QImage& img, const QRect& r) {
    int top = -1, bottom = -1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p(img.pixel(x, y));
            if (p.red() > 200 && p.green() < 80 && p.blue() < 80) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
    // The span runs from the first to the last row with red, gaps included: rows 420 to 432 give
    // 13.
    return top < 0 ? 0 : bottom - top + 1;
}

class PopPageTest : public StdTest {
protected:
    std::unique_ptr<TMES_MS_D_POP> page;
    TMESTCP_klient link;
    void SetUp() override {
        StdTest::SetUp();
        // The machine is set before the page gets its start command; the test for machine 0
        // likewise sends tabactive after changing it.
        MES_Client_Setup.pop_sv = kSv;
        TSVStateStatus& s = SVA[kSv].State.Status;
        s.nr = 6;
        s.Color = 0x00B000;
        s.nazwaFull = QStringLiteral("PRACA");
        SVA[kSv].User.operatorStr = QStringLiteral("Nowak Jan");
        page = std::make_unique<TMES_MS_D_POP>();
        page->link = &link;
        page->FormBuild();
        page->FormCommand(QStringLiteral("start"), 0, 0);
    }
    void TearDown() override {
        // The page holds a pointer to link, which as the later member is destroyed first, so the
        // page has to go here. It also goes before the base class resets the globals.
        page.reset();
        StdTest::TearDown();
    }
    // Fills the SVA task, from which the panel draws the order; the KI button is tested through
    // SVDataCrr instead.
    void Order(bool on) {
        TSVTaskClass& t = SVA[kSv].Task;
        t.active = on;
        t.p.id = on ? 12 : 0;
        t.p.nazwa = on ? QStringLiteral("ZL/2026/12") : QString();
        t.p.product_name = on ? QStringLiteral("Korpus") : QString();
    }
};

TEST_F(PopPageTest, TheLivePanelDrawsAtItsPositions) {
    Order(false);
    page->Timer1Timer();
    const QImage& img = page->Image_1;
    EXPECT_GT(Ink(img, QRect(1, 1, 300, 30)), 0) << "machine name";
    EXPECT_EQ(QColor(img.pixel(600, 90)), Colour(0x00B000)) << "status band";
    EXPECT_EQ(QColor(img.pixel(1094, 36)), Colour(0x00B000));
    EXPECT_GT(Ink(img, QRect(71, 40, 300, 40), Colour(clBlack)), 0) << "status name";
    // The grey line must give more than 100 pixels of the exact colour, while the test with an
    // order allows fewer than 20 for stray edge pixels.
    EXPECT_GT(Ink(img, QRect(1, 120, 400, 25), Colour(TMES_MS_D_POP::kGrey)), 100)
        << "Brak aktywnego zlecenia";
    EXPECT_EQ(Ink(img, QRect(1, 190, 600, 220)), 0) << "no order chart";
    EXPECT_GT(Ink(img, QRect(700, 180, 300, 25)), 0) << "operator";
    EXPECT_GT(Ink(img, QRect(890, 80, 131, 48)), 0) << "cycle box";
    Screen(page.get(), QStringLiteral("TMES_MS_D_POP_no_order.png"));
}

TEST_F(PopPageTest, TheOrderPartShowsItsDefectsByCase) {
    Order(true);
    struct Case {
        const char* name;
        float brakiP;
        int minHeight, maxHeight; // of the red value
    } const cases[] = {
        {"none", 0.0f, 0, 0},
        {"below 2", 1.5f, 6, 15},
        {"2 and above", 4.0f, 13, 30},
    };
    // The allowed heights of the two red cases overlap from 13 to 15 pixels, so the height below 2
    // is kept and the one at 4.0 must exceed it. This needs the cases in their present order.
    int below2 = 0;
    for (const Case& c : cases) {
        // Figures of a full recalculation, whose texts are made from them.
        SVA[kSv].CT[2].Reset();
        SVA[kSv].CT[2].Recalc(false);
        // Set after Recalc, so the recalculation cannot replace them. braki is ten times the
        // percentage here, 1.5 giving 15.
        SVA[kSv].CT[2].PB.brakiP = c.brakiP;
        SVA[kSv].CT[2].PB.braki = c.brakiP * 10;
        page->Timer1Timer();
        const QImage& img = page->Image_1;
        EXPECT_GT(Ink(img, QRect(1, 120, 300, 20), Colour(clBlack)), 0) << "order name";
        EXPECT_GT(Ink(img, QRect(1, 145, 300, 20), Colour(clBlack)), 0) << "product";
        EXPECT_LT(Ink(img, QRect(1, 120, 400, 25), Colour(TMES_MS_D_POP::kGrey)), 20)
            << "no grey line (only the edges of black letters)";
        const int h = RedHeight(img, QRect(11, 415, 300, 40));
        EXPECT_GE(h, c.minHeight) << c.name;
        EXPECT_LE(h, c.maxHeight) << c.name;
        EXPECT_GT(Ink(img, QRect(11, 420, 60, 15), Colour(clBlack)), 0) << "defects caption";
        if (c.brakiP > 0 && c.brakiP < 2) {
            below2 = h;
        } else if (c.brakiP >= 2) {
            EXPECT_GT(h, below2) << "larger above 2";
        }
    }
    Screen(page.get(), QStringLiteral("TMES_MS_D_POP.png"));
}

TEST_F(PopPageTest, TheTrendIsRedrawnOnlyAfterANewLoad) {
    TRENDClient.reload_flag = 5;
    page->client = &TRENDClient;
    page->Timer1Timer();
    EXPECT_EQ(page->local_reload_flag, 5);
    // The marker pixel tells whether the image was repainted: it survives a tick while reload_flag
    // equals local_reload_flag, both 5, and is gone once the flag is 6.
    page->Image_trend.setPixel(3, 3, qRgb(1, 2, 3));
    page->Timer1Timer();
    EXPECT_EQ(QColor(page->Image_trend.pixel(3, 3)), QColor(1, 2, 3)) << "same load: kept";
    TRENDClient.reload_flag = 6;
    page->Timer1Timer();
    EXPECT_NE(QColor(page->Image_trend.pixel(3, 3)), QColor(1, 2, 3)) << "new load: redrawn";
}

TEST_F(PopPageTest, TheTrendHasTheBoardsStripsAndNoCaption) {
    ASSERT_TRUE(page->TREND);
    const TTrendCFG& c = page->TREND->cfg;
    EXPECT_TRUE(c.use_operator);
    EXPECT_TRUE(c.use_zlecenie);
    EXPECT_FALSE(c.use_wydajnosc);
    EXPECT_TRUE(c.no_caption);
}

TEST_F(PopPageTest, EachTickKeepsTheLinkOnItsMachineAndMachineZeroDrawsNothing) {
    link.get_one_sv = 0; // as a closed information panel leaves it
    page->Timer1Timer();
    EXPECT_EQ(link.get_one_sv, kSv);
    MES_Client_Setup.pop_sv = 0;
    page->FormCommand(QStringLiteral("tabactive"), 0, 0);
    // The image still holds the previous drawing; filled white, it shows ink if a tick with
    // machine 0 draws.
    page->Image_1.fill(Qt::white);
    link.get_one_sv = 0;
    page->Timer1Timer();
    EXPECT_EQ(Ink(page->Image_1, page->Image_1.rect()), 0);
    EXPECT_EQ(link.get_one_sv, 0);
}

TEST_F(PopPageTest, TheButtonsOpenTheirWindows) {
    // The page is not shown yet, so isVisible would be false either way; isHidden reports an
    // explicit hide.
    EXPECT_FALSE(page->XiButton15->isHidden());
    MES_Client_Setup.pop_simple = true;
    page->FormBuild();
    EXPECT_TRUE(page->XiButton15->isHidden()) << "pop_simple hides the monthly trend";
    page->show();
    userinput::ClickButton(page->XiButton3);
    EXPECT_EQ(Last(), QStringLiteral("TMPI_Factory.sv_panel_info(1)"));
    Order(true);
    userinput::ClickButton(page->XiButton2);
    ASSERT_FALSE(dialog->logged.isEmpty());
    EXPECT_TRUE(dialog->logged.last().startsWith(QStringLiteral("note: ") + slang(437)))
        << dialog->logged.last().toStdString();
    EXPECT_TRUE(page->ParamsNote().startsWith(QStringLiteral("<b>") + slang(437) +
                                              QStringLiteral("</b><br>")));
}

// "Operacje" opens the operator panel of the page's machine and keeps the link on it, the trend
// button the machine's monthly trend, "KI" the card of the running order's product. A manual
// order has no product: "KI" is off, and the card opener opens no empty card for it.
TEST_F(PopPageTest, OperationsTrendAndProductCardOpenTheMachinesWindows) {
    page->show();
    THBX_USER& u = HBX.USR->CU;
    u = THBX_USER{};
    u.id = 7;
    u.zalogowany = true;
    u.uprawnienia.fill(true);
    HBX.USR->Cfg.log_time = 30;
    HBX.USR->logowanie_z_timerem_restart();
    // The guard runs on every way out, including a failed ASSERT. beforeModal captures locals of
    // this test by reference, so it must not outlive them.
    const auto out = qScopeGuard([] {
        MPO_Factory.beforeModal = nullptr;
        HBX.USR->wyloguj();
    });
    int panels = 0, panelMachine = -1;
    MPO_Factory.beforeModal = [&](QWidget* w) {
        ++panels;
        if (auto* host = dynamic_cast<TMPO_Host*>(w))
            panelMachine = host->nrsv;
        // The panel is modal and would block the click. The zero timer fires once the panel's loop
        // runs and closes it; w as context drops the timer if the window is gone first.
        QTimer::singleShot(0, w, [w] { w->close(); });
    };
    // Put to 0 so that the kSv found after the click was written along the way and is not an older
    // value.
    link.get_one_sv = 0;
    userinput::ClickButton(page->XiButton1);
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(panelMachine, kSv);
    EXPECT_EQ(link.get_one_sv, kSv) << "the link stays on the page's machine";

    userinput::ClickButton(page->XiButton15);
    EXPECT_EQ(Last(), QStringLiteral("TMPI_Factory.Trend_MC(1)"));

    TMesTaskRec& t = SVDataCrr[size_t(kSv)].Task;
    t.id = 12;
    t.product_id = 55;
    // The tick takes over the new record and sets the button's state, so it has to come between
    // changing product_id and looking at the button.
    page->Timer1Timer();
    ASSERT_TRUE(page->XiButton_ki->isEnabled());
    userinput::ClickButton(page->XiButton_ki);
    EXPECT_EQ(Last(), QStringLiteral("TTaskFactory.karta_info(55, 1)"));

    TMesFacadeLog::Instance().Clear();
    t.product_id = 0; // a manual order
    page->Timer1Timer();
    EXPECT_FALSE(page->XiButton_ki->isEnabled());
    userinput::ClickButton(page->XiButton_ki);
    // A disabled button ignores the click, so the opener is also called directly: it must refuse
    // product 0 on its own.
    TaskTool.task_pinfo(kSv);
    EXPECT_EQ(Last(), QString()) << "no card for an order without a product";
    t = TMesTaskRec{};
}

} // namespace
