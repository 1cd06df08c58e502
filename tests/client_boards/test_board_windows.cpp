// The operator board and the order and machine summary board offscreen on the report
// fixture: what their first activation shows, the order board's tables (the parameter rows
// by the model's modes, the changed parameters, the realisation), the machine board's orders,
// the event-mode buttons reloading only the events; screenshots into build/screens/.

#include "boards_test.h"
#include "drawn_texts.h"
#include "grid_sizes.h"
#include "screenshot.h"
#include "user_input.h"

#include "tdtselector.h"
#include "thbx_htmlabel.h"
#include "uHBXL.h"
#include "uMES_DB_TUTable.h"
#include "uMES_EV.h"
#include "uMES_HBX.h"
#include "uMES_info.h"
#include "uMGUI.h"
#include "uMRP_B_OP.h"
#include "uMRP_B_RZ_TASK.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableWidget>

#include <functional>
#include <memory>

using namespace boards;

namespace {

class Windows : public BoardsTest {
protected:
    static QStringList Column(const QTableWidget* sg, int col) {
        QStringList out;
        for (int r = 0; r < sg->rowCount(); ++r)
            out << (sg->item(r, col) ? sg->item(r, col)->text() : QString());
        return out;
    }
    // The value of the row named name ("" when there is none).
    static QString Row(const QTableWidget* sg, const QString& name) {
        for (int r = 1; r < sg->rowCount(); ++r)
            if (sg->item(r, 0) && sg->item(r, 0)->text() == name)
                return sg->item(r, 1) ? sg->item(r, 1)->text() : QString();
        return {};
    }
    static QString Par(const char* key) {
        return slangf(MES_info.TaskParNames(QLatin1String(key)));
    }
    // The window at its own size, then with its page scrolled to the end.
    void Screen(QWidget& w, const char* name) {
        w.show();
        QApplication::processEvents();
        QString file = OutDir("screens") + u'/' + QLatin1String(name);
        EXPECT_TRUE(shots::SaveFile(w, file));
        auto* page = w.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(page, nullptr);
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        page->horizontalScrollBar()->setValue(page->horizontalScrollBar()->maximum());
        QApplication::processEvents();
        file.chop(4); // ".png"
        EXPECT_TRUE(shots::SaveFile(w, file + QStringLiteral("_end.png")));
    }
};

} // namespace

TEST_F(Windows, TheOperatorBoardShowsHisMachinesAndEvents) {
    ASSERT_TRUE(MES_DB_TUTable.GetUsers()); // the users, as the client's start reads them
    TMRP_B_OP f;
    f.id_op = 11;
    f.BuildForm();
    November(f);
    f.show();
    f.Refresh();
    EXPECT_TRUE(f.ScrollBox1->isVisible());
    EXPECT_TRUE(f.HTMLabel_head->HTML().startsWith(QStringLiteral("Operator ")));
    EXPECT_TRUE(f.HTMLabel_head->HTML().contains(QStringLiteral("Kowalski Jan")))
        << f.HTMLabel_head->HTML().toStdString();
    EXPECT_EQ(f.sg1->item(0, 0)->text(), QStringLiteral("podsumowanie"));
    EXPECT_EQ(f.sg1->rowCount(), 6);
    // Operator 11 ran shift 1 of machines 1 and 2, and the bars of 7 and 50.
    EXPECT_EQ(Column(f.sg_op, 1),
              (QStringList{"Maszyna", "Linia 50", "Prasa 1", "Prasa 2", "Wtryskarka 7"}));
    EXPECT_EQ(f.sg_op->item(0, 1)->text(), QStringLiteral("Maszyna"));
    const int events = f.EV->Count();
    const int before = f.refreshes;
    userinput::ClickButton(f.XiButton_ev[2]);
    EXPECT_EQ(f.gmode, 2);
    EXPECT_EQ(f.refreshes, before); // only the events were reloaded
    userinput::ClickButton(f.XiButton_ev[0]);
    EXPECT_EQ(f.EV->Count(), events);
    Screen(f, "TMRP_B_OP.png");
}

TEST_F(Windows, TheOrderBoardShowsTheOrdersParametersAndSummary) {
    MES_FillPhraseLists(); // the order status texts, as the program's start fills them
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
    // The machine and the finished order's status as its dictionary names it.
    const QString head2 = f.HTMLabel_head2->HTML();
    EXPECT_TRUE(head2.contains(cfg_sv[rfix::kSvA].nazwa)) << head2.toStdString();
    EXPECT_TRUE(head2.contains(QStringLiteral("Status")) && head2.contains(slang(576)))
        << head2.toStdString();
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
    // "Brak materiału" took all of the reasons' time: its bar is full length, and its value
    // box ends with its outline inside the picture the board shows.
    QApplication::processEvents();
    const QImage shown = f.Image_sr->grab().toImage();
    const int y = 12; // the first row's middle
    int lastNote = -1;
    for (int x = 0; x < shown.width(); ++x)
        if (shown.pixelColor(x, y) == QColor(255, 255, 183))
            lastNote = x;
    ASSERT_GT(lastNote, 800) << "a full bar's value box";
    ASSERT_LT(lastNote + 1, shown.width()) << "the box runs past the picture's edge";
    EXPECT_EQ(shown.pixelColor(lastNote + 1, y), QColor(Qt::black)) << "its right outline";
    // The scrap classes' picture as high as its three rows, shown from its top: the first
    // row's bar ("Wymiar", 70 %) where it is drawn.
    EXPECT_EQ(f.Image_kb->height(), 10 + 3 * 27);
    const QImage kb = f.Image_kb->grab().toImage();
    EXPECT_EQ(kb.pixelColor(300, 10 + 12), QColor(Qt::red));
    // The order ran more than ten cycles: the cycle-time picture stands in the band left of
    // the cycle tables, from y 25 down to the order's own table at y 199.
    const QImage act = f.Image_act->grab().toImage();
    ASSERT_GE(act.height(), 199);
    int ink = 0;
    for (int ay = 25; ay < 195; ++ay)
        for (int ax = 1; ax < 191; ++ax)
            if (act.pixelColor(ax, ay) != QColor(Qt::white))
                ++ink;
    EXPECT_GT(ink, 190 * 170 / 8) << "the cycle-time picture's band is empty";
    Screen(f, "TMRP_B_RZ_TASK_order.png");
}

// Order 101 started with target 5000, multiplicity 2, cycle time 30 s and weight 12.5 g; its
// summary ended it with 5200, 4, 28 s and 13 g. A cycle time's picture "0.## sec." keeps its
// first point only, as number pictures do.
TEST_F(Windows, TheOrderParametersFollowTheModelsModes) {
    struct Case {
        const char* name;
        int krMode;
        int optKr;
        int timeMode;
        const char* kr;
        const char* occ;
        bool krChanged, occChanged;
    };
    const Case cases[] = {
        {"multiplicity of one, cycles by signal", 0, 0, 0, "1 [cfg]", "signal  [cfg]", false,
         false},
        {"the model's multiplicity and cycle time", 1, 0, 1, "1.5 [cfg]", "12.5 sec  [cfg]", false,
         false},
        {"the order's own, with its optimum", 2, 3, 2, "2 [3]", "30 sec", true, true},
        {"the order's own, no optimum", 2, 0, 2, "2", "30 sec", true, true},
        {"the order's times the model's", 3, 0, 2, "2 x 1.5 [cfg]", "30 sec", false, true},
    };
    cfg_sv[size_t(rfix::kSvA)].FC.use_task_target = true;
    TCFGModel& m = cfg_model[1];
    m.cykl.krotnosc_kx = 1.5f;
    m.Time_mp.time_tt = 12.5f;
    m.task.p_gramatura = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.cykl.krotnosc_mode = uint8_t(c.krMode);
        m.Time_mp.time_mode = uint8_t(c.timeMode);
        TMRP_B_RZ_TASK f;
        f.asTask = true;
        f.id_task = 101;
        f.BuildForm();
        f.hd.tp.opt_kr = c.optKr;
        f.show();
        f.Refresh();
        EXPECT_EQ(Row(f.sg1, Par("$target")), QStringLiteral("5 000"));
        EXPECT_EQ(Row(f.sg1, Par("$kr")), QLatin1String(c.kr));
        EXPECT_EQ(Row(f.sg1, Par("$occ")), QLatin1String(c.occ));
        EXPECT_EQ(Row(f.sg1, Par("$gram")), QStringLiteral("12.50g"));
        EXPECT_EQ(Row(f.sg2, Par("$target")), QStringLiteral("5 200"));
        EXPECT_EQ(Row(f.sg2, Par("$kr")), c.krChanged ? QStringLiteral("4") : QString());
        EXPECT_EQ(Row(f.sg2, Par("$occ")), c.occChanged ? QStringLiteral("28 sec") : QString());
        EXPECT_EQ(Row(f.sg2, Par("$gram")), QStringLiteral("13.00g"));
        EXPECT_EQ(f.sg2->rowCount(), 1 + 2 + int(c.krChanged) + int(c.occChanged));
        // The realisation: the net product against the start target.
        const QString net = Row(f.sg3, slangf(QStringLiteral("Produkt^L291 ")));
        ASSERT_FALSE(net.isEmpty());
        const double pieces = QString(net).remove(u' ').toDouble();
        EXPECT_GT(pieces, 0);
        EXPECT_EQ(Row(f.sg3, slangf(QStringLiteral("Realizacja^L307"))),
                  myStr.MyFormatFloat(QStringLiteral("##0.00%"), pieces * 100.0 / 5000));
    }
}

TEST_F(Windows, AnOrderRunWithoutChangesHasAnEmptyChangeTableAndNoTargetRowsWithoutTargets) {
    TCFGModel& m = cfg_model[1];
    m.cykl.krotnosc_mode = 2;
    m.Time_mp.time_mode = 2;
    m.task.p_gramatura = true;
    TMRP_B_RZ_TASK f;
    f.asTask = true;
    f.id_task = 101;
    f.BuildForm();
    TMesTaskRec& t = f.hd.tp;
    t.target = t.target_start;
    t.krotnosc = t.krotnosc_start;
    t.occ = t.occ_start;
    t.gramatura = t.gramatura_start;
    f.show();
    f.Refresh();
    EXPECT_EQ(f.sg2->rowCount(), 1) << "the caption only";
    EXPECT_EQ(f.sg2->item(0, 0)->text(), QString::fromUtf8("Zmiany parametrów"));
    // The machine sets no targets: no target rows, no realisation.
    EXPECT_TRUE(Row(f.sg1, Par("$target")).isEmpty());
    EXPECT_TRUE(Row(f.sg3, slangf(QStringLiteral("Realizacja^L307"))).isEmpty());
    EXPECT_FALSE(Row(f.sg1, Par("$kr")).isEmpty());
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
    EXPECT_TRUE(gridsizes::NoNumberedHeaders(f.sg_tasks)) << "row 0 holds the titles";
    // A machine has no order heads: its summary stands right under the machine's name.
    QApplication::processEvents();
    const int gap = f.sg1->mapTo(&f, QPoint(0, 0)).y() -
                    f.HTMLabel_head->mapTo(&f, QPoint(0, f.HTMLabel_head->height())).y();
    EXPECT_LT(gap, 40) << "blank between the head and the summary";
    Screen(f, "TMRP_B_RZ_TASK_machine.png");
}

// The summary board of order 101 (asTask) or of machine B, built.
std::unique_ptr<TMRP_B_Form> SummaryBoard(bool asTask) {
    auto f = std::make_unique<TMRP_B_RZ_TASK>();
    f->asTask = asTask;
    f->id_task = asTask ? 101 : 0;
    f->nrsv = asTask ? 0 : rfix::kSvB;
    f->BuildForm();
    return f;
}

TEST_F(Windows, EveryBoardShowsTheEventsCardWholeAndItsPanelsApart) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<TMRP_B_Form>()> open;
    } boards[] = {
        {"operator",
         [] {
             auto f = std::make_unique<TMRP_B_OP>();
             f->id_op = 11;
             f->BuildForm();
             return std::unique_ptr<TMRP_B_Form>(std::move(f));
         }},
        {"order", [] { return SummaryBoard(true); }},
        {"machine", [] { return SummaryBoard(false); }},
    };
    for (const auto& b : boards) {
        SCOPED_TRACE(b.name);
        std::unique_ptr<TMRP_B_Form> f = b.open();
        November(*f);
        f->show();
        f->Refresh();
        ASSERT_GT(f->EV->Count(), 0);
        QApplication::processEvents();
        // The card the list's current event draws, and the picture that shows it: the same
        // size, so its first lines and its right part are on the screen.
        const QImage card = f->EV->card;
        ASSERT_FALSE(card.isNull());
        EXPECT_EQ(f->Image_ev->size(), card.size());
        EXPECT_EQ(f->Image_ev->contentsRect().size(), card.size());
        const QImage shown = f->Image_ev->grab().toImage().convertToFormat(card.format());
        EXPECT_EQ(shown, card) << "the picture shows the card as drawn";
        // Each panel below the one above it.
        const QWidget* inner = f->ScrollBox1->widget();
        const auto at = [inner](const QWidget* w) {
            return QRect(w->mapTo(inner, QPoint(0, 0)), w->size());
        };
        QWidget* above = nullptr;
        for (QObject* o : inner->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isHidden())
                continue;
            if (above && at(w).top() > at(above).top()) {
                EXPECT_GT(at(w).top(), at(above).bottom())
                    << w->objectName().toStdString() << " under "
                    << above->objectName().toStdString();
            }
            above = w;
        }
        // The operators' and the orders' lists show every row they hold.
        for (auto* g : f->findChildren<QTableWidget*>()) {
            if (g->objectName() != QLatin1String("sg_op") &&
                g->objectName() != QLatin1String("sg_tasks"))
                continue;
            if (!g->isVisibleTo(f.get()))
                continue;
            ASSERT_GT(g->rowCount(), 1) << g->objectName().toStdString();
            const QRect last = g->visualRect(g->model()->index(g->rowCount() - 1, 1));
            EXPECT_TRUE(g->viewport()->rect().contains(last))
                << g->objectName().toStdString() << " shows its rows to "
                << g->rowAt(g->viewport()->height() - 1);
        }
        // The order board shows each of its tables' captions once, as the table's first row;
        // the machine board, which has neither table, neither caption.
        if (auto* rz = dynamic_cast<TMRP_B_RZ_TASK*>(f.get())) {
            const wcheck::TDrawing drawn = wcheck::Drawing(*f->ScrollBox1->widget());
            for (QTableWidget* g : {rz->sg2, rz->sg3}) {
                const QString caption = g == rz->sg2 ? QStringLiteral("Zmiany parametrów")
                                                     : QStringLiteral("Podsumowanie zlecenia");
                SCOPED_TRACE(caption.toStdString());
                int times = 0, byGrid = 0;
                for (const wcheck::TDrawnText& t : drawn.texts)
                    if (t.text == caption) {
                        ++times;
                        byGrid += t.widget == g->viewport() ? 1 : 0;
                    }
                EXPECT_EQ(times, rz->asTask ? 1 : 0);
                EXPECT_EQ(byGrid, times) << "drawn as its table's first row";
            }
        }
        // What the inner area shows, laid out at the board's own size and read whole as its
        // scrolling shows it part by part, through the check every pictured window passes.
        QApplication::processEvents();
        EXPECT_TRUE(shots::SaveAs(*f->ScrollBox1->widget(), OutDir("screens"), shots::ClassOf(*f),
                                  QStringLiteral("inner_") + QLatin1String(b.name)));
    }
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
    ASSERT_TRUE(f.CheckBox1->isChecked());
    userinput::ClickButton(f.CheckBox1); // off: the notifications
    EXPECT_EQ(f.EV->Count(), 3);
    userinput::ClickButton(f.CheckBox1); // on: every event
    EXPECT_EQ(f.EV->Count(), 4);
    userinput::ClickButton(f.XiButton_ev[0]);
    EXPECT_EQ(f.EV->Count(), 3);
    userinput::ClickButton(f.CheckBox1); // off again
    EXPECT_EQ(f.EV->Count(), 3);
    cfg_sv[size_t(rfix::kSvA)].FC.use_odpad = false;
    f.Refresh();
    EXPECT_FALSE(Column(f.sg3, 0).contains(waste));
}
