// The operator board and the order and machine summary board offscreen on the report
// fixture: what their first activation shows, the order board's tables, the machine board's
// orders, the event-mode buttons reloading only the events; screenshots into build/screens/.

#include "boards_test.h"

#include "tdtselector.h"
#include "thbx_htmlabel.h"
#include "uMES_EV.h"
#include "uMGUI.h"
#include "uMRP_B_OP.h"
#include "uMRP_B_RZ_TASK.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTableWidget>

using namespace boards;

namespace {

class Windows : public BoardsTest {
protected:
    // November as the range of a board's selector.
    static void November(TMRP_B_Form& f) {
        f.multiDT->dtSelect1->DTStart = rfix::Day(1);
        f.multiDT->dtSelect1->DTStop = rfix::Day(rfix::kDays, 23, 59, 59);
        f.multiDT->dt_active = true;
    }
    static QStringList Column(const QTableWidget* sg, int col) {
        QStringList out;
        for (int r = 0; r < sg->rowCount(); ++r)
            out << (sg->item(r, col) ? sg->item(r, col)->text() : QString());
        return out;
    }
    void Screen(QWidget& w, const char* name) {
        w.resize(1500, 2400);
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(OutDir("screens") + u'/' + QLatin1String(name)));
    }
};

} // namespace

TEST_F(Windows, TheOperatorBoardShowsHisMachinesAndEvents) {
    TMRP_B_OP f;
    f.id_op = 11;
    f.BuildForm();
    November(f);
    f.show();
    f.Refresh();
    EXPECT_TRUE(f.ScrollBox1->isVisible());
    EXPECT_TRUE(f.HTMLabel_head->HTML().startsWith(QStringLiteral("Operator ")));
    EXPECT_EQ(f.sg1->item(0, 0)->text(), QStringLiteral("podsumowanie"));
    EXPECT_EQ(f.sg1->rowCount(), 6);
    // Operator 11 ran shift 1 of machines 1 and 2, and the bars of 7 and 50.
    EXPECT_EQ(Column(f.sg_op, 1),
              (QStringList{"Maszyna", "Linia 50", "Prasa 1", "Prasa 2", "Wtryskarka 7"}));
    EXPECT_EQ(f.sg_op->item(0, 1)->text(), QStringLiteral("Maszyna"));
    const int events = f.EV->Count();
    const int before = f.refreshes;
    f.XiButton_ev[2]->click();
    EXPECT_EQ(f.gmode, 2);
    EXPECT_EQ(f.refreshes, before); // only the events were reloaded
    f.XiButton_ev[0]->click();
    EXPECT_EQ(f.EV->Count(), events);
    Screen(f, "TMRP_B_OP.png");
}

TEST_F(Windows, TheOrderBoardShowsTheOrdersParametersAndSummary) {
    TMRP_B_RZ_TASK f;
    f.asTask = true;
    f.id_task = 101;
    f.BuildForm();
    EXPECT_EQ(f.nrsv, rfix::kSvA);
    EXPECT_TRUE(f.Panel_top->isHidden());
    EXPECT_FALSE(f.XiButton_rpz->isHidden());
    EXPECT_TRUE(f.Panel_tasks->isHidden());
    f.show();
    f.Refresh();
    EXPECT_TRUE(f.HTMLabel_head->HTML().contains(QStringLiteral("ZL-101")));
    EXPECT_EQ(f.sg1->item(0, 0)->text(), QStringLiteral("Parametry zlecenia"));
    EXPECT_EQ(f.sg3->item(0, 0)->text(), QStringLiteral("Podsumowanie zlecenia"));
    EXPECT_GT(f.sg3->rowCount(), 6);
    EXPECT_EQ(f.sg2->item(0, 0)->text(), QStringLiteral("Zmiany parametrów"));
    // Model 1 has extended reasons (5 rows of 27 pixels) and scrap classes.
    EXPECT_TRUE(f.use_sr);
    EXPECT_FALSE(f.Panel_sr->isHidden());
    const QImage sr = f.sr_img;
    f.ComboBox_mode->setCurrentIndex(1);
    EXPECT_EQ(f.sr_img.size(), sr.size());
    Screen(f, "TMRP_B_RZ_TASK_order.png");
}

TEST_F(Windows, TheMachineBoardListsItsFinishedOrders) {
    TMRP_B_RZ_TASK f;
    f.asTask = false;
    f.nrsv = rfix::kSvB;
    f.BuildForm();
    EXPECT_TRUE(f.sg2->isHidden());
    EXPECT_TRUE(f.Panel_sr->isHidden()); // model 2 has no extended reasons
    EXPECT_TRUE(f.Panel_kb->isHidden());
    November(f);
    f.show();
    f.Refresh();
    EXPECT_EQ(f.sg1->item(0, 0)->text(), QStringLiteral("podsumowanie"));
    EXPECT_TRUE(Column(f.sg_tasks, 1).contains(QStringLiteral("103")));
    EXPECT_FALSE(Column(f.sg_tasks, 1).contains(QStringLiteral("101")));
    Screen(f, "TMRP_B_RZ_TASK_machine.png");
}

TEST_F(Windows, TheOrderSummaryHasItsWasteRowAndTheRefreshLoadsNotificationsOnly) {
    cfg_sv[size_t(rfix::kSvA)].FC.use_odpad = true;
    cfg_model[1].task.tool = true;
    TMRP_B_RZ_TASK f;
    f.asTask = true;
    f.id_task = 101;
    f.BuildForm();
    f.hd.tp.tool_name = QStringLiteral("A&B <1>");
    f.CheckBox1->setChecked(true);
    f.show();
    f.Refresh();
    // 240 bars of 0.25 pieces of waste.
    const QString waste = QStringLiteral("  ") + slangf(QStringLiteral("w tym odpad^L324"));
    const int row = int(Column(f.sg3, 0).indexOf(waste));
    ASSERT_GT(row, 0) << Column(f.sg3, 0).join(u'|').toStdString();
    EXPECT_EQ(f.sg3->item(row, 1)->text(), f.hd.cc.PBText().odpadStr);
    EXPECT_EQ(f.sg3->item(row - 1, 1)->text(), f.hd.cc.PBText().brakiPStr);
    // A plain grid shows the tool's name as written.
    EXPECT_TRUE(Column(f.sg1, 1).contains(QStringLiteral("A&B <1>")));
    // Order 101 has three notifications (p = 1) and one other event: the refresh and the mode
    // buttons load the notifications whatever the box shows, the box itself every event.
    EXPECT_EQ(f.EV->Count(), 3);
    f.CheckBox1Click();
    EXPECT_EQ(f.EV->Count(), 4);
    f.XiButton_ev[0]->click();
    EXPECT_EQ(f.EV->Count(), 3);
    f.CheckBox1->setChecked(false);
    f.CheckBox1Click();
    EXPECT_EQ(f.EV->Count(), 3);
    cfg_sv[size_t(rfix::kSvA)].FC.use_odpad = false;
    f.Refresh();
    EXPECT_FALSE(Column(f.sg3, 0).contains(waste));
}
