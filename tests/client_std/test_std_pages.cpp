// The point-of-production page probed at its drawing positions (with and without an order,
// each defects case, the trend redrawn only after a new load, the link kept on its machine)
// and the standard reports page's rows by model mode, order, product and maintenance id, its
// escaping and its clicks; their pictures go into the build folder's screens/.

#include "std_env.h"

#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_MS_D_POP.h"
#include "uMES_MS_D_ReportsStd.h"
#include "uMES_SVARRAY.h"
#include "uMES_TCP_klient.h"
#include "uMES_TREND_Client.h"

#include "uHBXL_Vgrid.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <map>

namespace {

constexpr int kSv = 1;

QColor Colour(TColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Pixels of colour c in the rectangle; with c invalid every pixel that is not white.
int Ink(const QImage& img, const QRect& r, QColor c = QColor()) {
    int n = 0;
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
    return top < 0 ? 0 : bottom - top + 1;
}

class PopPageTest : public StdTest {
protected:
    std::unique_ptr<TMES_MS_D_POP> page;
    TMESTCP_klient link;
    void SetUp() override {
        StdTest::SetUp();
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
        page.reset();
        StdTest::TearDown();
    }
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
    int below2 = 0;
    for (const Case& c : cases) {
        // Figures of a full recalculation, whose texts are made from them.
        SVA[kSv].CT[2].Reset();
        SVA[kSv].CT[2].Recalc(false);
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
    page->Image_trend.setPixel(3, 3, qRgb(1, 2, 3));
    page->Timer1Timer();
    EXPECT_EQ(QColor(page->Image_trend.pixel(3, 3)), QColor(1, 2, 3)) << "same load: kept";
    TRENDClient.reload_flag = 6;
    page->Timer1Timer();
    EXPECT_NE(QColor(page->Image_trend.pixel(3, 3)), QColor(1, 2, 3)) << "new load: redrawn";
}

TEST_F(PopPageTest, EachTickKeepsTheLinkOnItsMachineAndMachineZeroDrawsNothing) {
    link.get_one_sv = 0; // as a closed information panel leaves it
    page->Timer1Timer();
    EXPECT_EQ(link.get_one_sv, kSv);
    MES_Client_Setup.pop_sv = 0;
    page->FormCommand(QStringLiteral("tabactive"), 0, 0);
    page->Image_1.fill(Qt::white);
    link.get_one_sv = 0;
    page->Timer1Timer();
    EXPECT_EQ(Ink(page->Image_1, page->Image_1.rect()), 0);
    EXPECT_EQ(link.get_one_sv, 0);
}

TEST_F(PopPageTest, TheButtonsOpenTheirWindows) {
    EXPECT_FALSE(page->XiButton15->isHidden());
    MES_Client_Setup.pop_simple = true;
    page->FormBuild();
    EXPECT_TRUE(page->XiButton15->isHidden()) << "pop_simple hides the monthly trend";
    page->XiButton3->click();
    EXPECT_EQ(Last(), QStringLiteral("TMPI_Factory.sv_panel_info(1)"));
    Order(true);
    page->XiButton2->click();
    ASSERT_FALSE(dialog->logged.isEmpty());
    EXPECT_TRUE(dialog->logged.last().startsWith(QStringLiteral("note: ") + slang(437)))
        << dialog->logged.last().toStdString();
    EXPECT_TRUE(page->ParamsNote().startsWith(QStringLiteral("<b>") + slang(437) +
                                              QStringLiteral("</b><br>")));
}

// ---------------------------------------------------------------------------------------------

class ReportsPageTest : public StdTest {
protected:
    void Machine(int sv, int tryb, bool order, int product, int cmms, int tool, int user) {
        cfg_sv[size_t(sv)].use = true;
        cfg_sv[size_t(sv)].FC.tryb = tryb;
        cfg_sv[size_t(sv)].FC.task_use_mode = 0;
        cfg_sv[size_t(sv)].cmms.mid = cmms;
        TSVARRAYClass& a = SVA[sv];
        a.Task.active = order;
        a.Task.p.id = order ? 100 + sv : 0;
        a.Task.p.nazwa = QStringLiteral("ZL-%1").arg(sv);
        a.Task.p.product_id = product;
        a.Task.p.product_name = product ? QStringLiteral("Korpus") : QString();
        a.Task.p.tool_id = tool;
        a.Task.p.tool_name = QStringLiteral("Forma");
        a.User.operatorID = user;
        a.User.operatorStr = QStringLiteral("Nowak");
    }
    static int Links(const TMsReportRow& r) {
        int n = 0;
        for (const QString& t : r.text)
            n += int(t.count(QStringLiteral("<a ")));
        return n;
    }
};

TEST_F(ReportsPageTest, TheRowFollowsModelModeOrderProductAndMaintenance) {
    struct Case {
        const char* name;
        int tryb;
        bool order;
        int product, cmms, tool, user;
        std::vector<int> buttons;
        QString links;
    } const cases[] = {
        {"machine without order", 0, false, 0, 0, 0, 0, {2, 3, 5, 7}, {}},
        {"order without product",
         0,
         true,
         0,
         0,
         0,
         0,
         {2, 3, 5, 7, 9},
         QStringLiteral("<a href=\"AN\">AN</a>")},
        {"order with product, tool, operator, maintenance",
         0,
         true,
         9,
         4,
         3,
         41,
         {2, 3, 5, 7, 9, 11, 12, 14},
         QStringLiteral("<a href=\"AN\">AN</a>&nbsp;&nbsp;<a href=\"KI\">KI</a>")},
        {"aggregate with everything", 1, true, 9, 4, 3, 41, {11}, {}},
    };
    for (const Case& c : cases) {
        Machine(kSv, c.tryb, c.order, c.product, c.cmms, c.tool, c.user);
        const TMsReportRow r = TMES_MS_D_ReportsStd::BuildRow(kSv);
        std::vector<int> got;
        for (int col = 0; col < TMsReportRow::kCols; ++col)
            if (r.button[size_t(col)])
                got.push_back(col);
        EXPECT_EQ(got, c.buttons) << c.name;
        EXPECT_EQ(r.text[10], c.links) << c.name;
        EXPECT_EQ(r.text[1], QString::number(kSv));
        EXPECT_EQ(r.text[9].isEmpty(), !(c.order && c.tryb == 0)) << c.name;
        EXPECT_EQ(r.text[11].isEmpty(), c.tool == 0) << c.name;
    }
    // The order's own report button goes with the order settings of the model.
    Machine(kSv, 0, true, 9, 0, 0, 0);
    cfg_sv[size_t(kSv)].FC.task_use_mode = 1;
    EXPECT_FALSE(TMES_MS_D_ReportsStd::BuildRow(kSv).button[9]);
}

TEST_F(ReportsPageTest, MarkupInDataTextsAddsNoLink) {
    Machine(kSv, 0, true, 9, 0, 3, 41);
    SVA[kSv].Task.p.product_name = QStringLiteral("<a href=\"x\">Korpus</a>");
    SVA[kSv].Task.p.tool_name = QStringLiteral("<b>F</b>");
    SVA[kSv].User.operatorStr = QStringLiteral("<a href=\"y\">N</a>");
    cfg_sv[size_t(kSv)].nazwa = QStringLiteral("Prasa <a href=\"z\">1</a>");
    const TMsReportRow r = TMES_MS_D_ReportsStd::BuildRow(kSv);
    EXPECT_EQ(Links(r), 2) << "AN and KI only";
    EXPECT_TRUE(r.text[9].contains(QStringLiteral("&lt;a href=&quot;x&quot;&gt;Korpus")));
    EXPECT_TRUE(r.text[2].contains(QStringLiteral("Prasa &lt;a")));
}

TEST_F(ReportsPageTest, TheGridWalksTheMembersAndItsClicksRoute) {
    // Group 1 with a gap in its member slots: no machine is dropped.
    cfg_grupa[1].use = true;
    for (auto& m : cfg_grupa[1].lsv)
        m.id = 0;
    cfg_grupa[1].lsv[1].id = 1;
    cfg_grupa[1].lsv[3].id = 3;
    cfg_grupa[1].lsv[4].id = 4;
    SVGrupa.Init();
    SVGrupa.change(1);
    Machine(1, 0, true, 9, 4, 3, 41);
    Machine(3, 0, false, 0, 0, 0, 0);
    Machine(4, 1, false, 0, 0, 0, 0);
    TMES_MS_D_ReportsStd page;
    page.resize(1280, 600);
    page.FormBuild();
    ASSERT_EQ(page.sg1->rowCount(), 3);
    EXPECT_EQ(page.rows[1].nrsv, 3);
    EXPECT_EQ(page.rows[2].nrsv, 4);
    EXPECT_EQ(page.sg1->horizontalHeaderItem(2)->text(), slang(508));
    page.show();
    struct Case {
        int row, col;
        const char* want;
    } const cases[] = {
        {0, 2, "TMRP_Factory.raport_zbiorczy_maszyny(1, 0)"},
        {0, 3, "TMPI_Factory.sv_panel_info(1)"},
        {0, 5, "TMRP_Factory.hostSV(1)"},
        {0, 7, "TMPI_Factory.Trend_MC(1)"},
        {0, 9, "TMRP_Factory.raport_zlecenie(101)"},
        {0, 11, "TMRP_Factory.raport_tool(3)"},
        {0, 12, "TMRP_Factory.raport_operator(41)"},
        {0, 14, "TMCMMS_Factory.view(1)"},
        {1, 5, "TMRP_Factory.hostSV(3)"},
    };
    for (const Case& c : cases) {
        const QRect b = page.ButtonRect(c.row, c.col);
        ASSERT_FALSE(b.isEmpty()) << c.row << "," << c.col;
        TMesFacadeLog::Instance().Clear();
        QTest::mouseClick(page.sg1->viewport(), Qt::LeftButton, {}, b.center());
        EXPECT_EQ(Last(), QString::fromLatin1(c.want)) << c.row << "," << c.col;
    }
    EXPECT_TRUE(page.ButtonRect(2, 2).isEmpty()) << "an aggregate has no report buttons";
    // The links of the order's row, clicked where they are drawn.
    const QRect cell = page.sg1->visualRect(page.sg1->model()->index(0, 10));
    std::map<QString, QPoint> at;
    for (int x = cell.left(); x < cell.right(); ++x)
        for (int y = cell.top(); y < cell.bottom(); ++y) {
            const QString a = HBX_AnchorAt(page.sg1, QPoint(x, y));
            if (!a.isEmpty() && !at.count(a))
                at[a] = QPoint(x + 2, y + 2);
        }
    ASSERT_EQ(at.size(), 2u);
    QTest::mouseClick(page.sg1->viewport(), Qt::LeftButton, {}, at[QStringLiteral("KI")]);
    EXPECT_EQ(Last(), QStringLiteral("TTaskFactory.karta_info(9, 1)"));
    QTest::mouseClick(page.sg1->viewport(), Qt::LeftButton, {}, at[QStringLiteral("AN")]);
    EXPECT_EQ(Last(), QStringLiteral("TTaskFactory.TaskAnaliza(101, 2, 1)"));
    page.Button_group->click();
    EXPECT_EQ(Last(), QStringLiteral("TMRP_Factory.hostGrua(1)"));
    page.Button_export->click();
    EXPECT_EQ(Last(), QStringLiteral("TMRP_Factory.ScriptEksporter()"));
    // Rebuilt every second only while started and active.
    SVA[3].Task.active = true;
    page.TimerTick();
    EXPECT_TRUE(page.rows[1].text[9].isEmpty());
    page.FormCommand(QStringLiteral("start"), 0, 0);
    page.FormCommand(QStringLiteral("tabactive"), 0, 0);
    page.TimerTick();
    EXPECT_FALSE(page.rows[1].text[9].isEmpty());
    Screen(&page, QStringLiteral("TMES_MS_D_Reports.png"));
}

} // namespace
