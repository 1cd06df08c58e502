// The group energy view on the report fixture: the month of the host calendar, the rows
// of the group and its measured members, the cells drawn from the engine, the MENU pop-up and
// its entries, the 12-hour calendar's empty third shift; a screenshot into screens/.

#include "energy_test.h"

#include "test_dialog.h"
#include "tmescanvas.h"
#include "uMES_FacadeLog.h"
#include "uMGUI.h"
#include "uMRP_D_Grupakwh.h"
#include "uMRP_EnergyInstall.h"
#include "uMRP_Host_Base.h"
#include "uMRP_Views.h"
#include "uMRP_Windows.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QTableWidget>

namespace {

// Records the pop-up's entries and picks one.
class TMenuDialog : public TTestDialog {
public:
    int pick = -1;
    QStringList items;
    int TagPopUpEx(const TTagPUPTable& t) override {
        for (const QString& s : t.ItemNames)
            if (!s.isEmpty())
                items << s;
        return pick;
    }
};

class EnergyViewTest : public EnergyTest {
protected:
    void SetUp() override {
        EnergyTest::SetUp();
        MRP_InstallEnergyReports();
        base_ = std::make_unique<QWidget>();
        sel_ = std::make_unique<TMesMultiTimeSelector>(base_.get(), 3, 0, clWhite);
        // The host calendar on 20 November: the view shows the whole of November.
        ASSERT_TRUE(sel_->rm);
        sel_->rm->year = 2026;
        sel_->rm->mc = 11;
        sel_->rm->day = 20;
        before_ = MRP_Host_B.Save();
        MRP_Host_B.multiDT = sel_.get();
    }
    void TearDown() override {
        MRP_Host_B.Restore(before_);
        sel_.reset();
        base_.reset();
        MRP_UninstallEnergyReports();
        EnergyTest::TearDown();
    }
    // The view made as the host makes it, given the group and refreshed twice (the first
    // refresh only marks it out of date).
    std::unique_ptr<TMRP_D_Grupakwh> Run() {
        std::unique_ptr<QWidget> w(TMRP_Views::Instance().Class("TMRP_D_Grupakwh").create());
        auto v = std::unique_ptr<TMRP_D_Grupakwh>(dynamic_cast<TMRP_D_Grupakwh*>(w.release()));
        EXPECT_TRUE(v);
        if (!v)
            return v;
        v->resize(1900, 700);
        v->FormBuild();
        EXPECT_EQ(v->FormCFG(), "DAY");
        v->FormCommand(QStringLiteral("group"), kEnergyGroup, 0);
        v->FormCommand(QStringLiteral("refresh"), 0, 0);
        EXPECT_FALSE(v->dataok);
        v->FormCommand(QStringLiteral("refresh"), 0, 0);
        return v;
    }

    std::unique_ptr<QWidget> base_;
    std::unique_ptr<TMesMultiTimeSelector> sel_;
    TMRP_Host_B::TState before_;
};

QString Cell(const QTableWidget* g, int r, int c) {
    const QTableWidgetItem* it = g->item(r, c);
    return it ? it->text() : QString();
}

} // namespace

TEST_F(EnergyViewTest, ShowsTheMonthOfTheHostCalendar) {
    auto v = Run();
    ASSERT_TRUE(v && v->dataok);
    EXPECT_EQ(v->dgpp->rok, 2026);
    EXPECT_EQ(v->dgpp->mc, 11);
    EXPECT_DOUBLE_EQ(v->dgpp->tstart, rfix::Day(1));
    QTableWidget* g = v->sg1;
    ASSERT_EQ(g->rowCount(), 5);
    EXPECT_EQ(Cell(g, 0, 3), "Zmiana 1+2+3");
    EXPECT_EQ(Cell(g, 0, 6), "Zmiana 3");
    EXPECT_EQ(Cell(g, 0, 8), "Godziny");
    EXPECT_EQ(Cell(g, 1, 0), "0");
    EXPECT_EQ(Cell(g, 1, 1), "Podsumowanie grupy");
    EXPECT_EQ(Cell(g, 2, 0), "1<b></b><br><a href=\"MENU\" >MENU</A>");
    EXPECT_EQ(Cell(g, 3, 1), "Prasa 3");
    EXPECT_EQ(g->item(4, 9)->data(Qt::DisplayRole).toInt(), rfix::kSvFar);
    EXPECT_DOUBLE_EQ(v->dgpp->data_chart_st[0][0].kwh, 7200);
    // The group row has no hour strip; member rows and shift cells are pictures.
    QImage img(760, 140, QImage::Format_RGB32);
    EXPECT_FALSE(v->sg1CustomCellDraw(img, 1, 8));
    EXPECT_TRUE(v->sg1CustomCellDraw(img, 2, 8));
    EXPECT_TRUE(v->sg1CustomCellDraw(img, 1, 3));
    EXPECT_FALSE(v->sg1CustomCellDraw(img, 0, 3));
    EXPECT_FALSE(v->sg1CustomCellDraw(img, 2, 1));
    v->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(v->grab().save(OutDir("screens") + QStringLiteral("/TMRP_D_Grupakwh.png")));
}

TEST_F(EnergyViewTest, TwelveHourCalendarLeavesTheThirdShiftEmpty) {
    mes_shift.def.ile_zmian = 2;
    auto v = Run();
    ASSERT_TRUE(v && v->dataok);
    for (int slot = 0; slot <= v->dgpp->count; ++slot)
        EXPECT_DOUBLE_EQ(v->dgpp->data_chart_st[size_t(slot)][3].kwh, 0) << slot;
    EXPECT_DOUBLE_EQ(v->dgpp->data_chart_st[1][0].kwh, 2400);
}

TEST_F(EnergyViewTest, MenuOfAMemberRow) {
    auto* d = new TMenuDialog();
    HBX.InstallDialog(std::unique_ptr<THBX_Dialog>(d));
    auto v = Run();
    ASSERT_TRUE(v);
    d->pick = -1;
    v->sg1AnchorClick(1, QStringLiteral("MENU")); // the group row has no menu
    EXPECT_TRUE(d->items.isEmpty());
    v->sg1AnchorClick(3, QStringLiteral("other"));
    EXPECT_TRUE(d->items.isEmpty());
    auto* head = qobject_cast<QLabel*>(v->sg1->cellWidget(3, 0));
    ASSERT_TRUE(head);
    emit head->linkActivated(QStringLiteral("MENU"));
    ASSERT_EQ(d->items.size(), 3);
    EXPECT_TRUE(d->items[1].endsWith(" Prasa 3"));
    EXPECT_TRUE(d->items[2].endsWith(" Prasa 3"));
    // Entry 1 opens the machine's report host.
    TMesFacadeLog::Instance().Clear();
    d->pick = 1;
    emit head->linkActivated(QStringLiteral("MENU"));
    EXPECT_TRUE(TMesFacadeLog::Instance().Last().contains("hostSV"))
        << TMesFacadeLog::Instance().Last().toStdString();
    EXPECT_TRUE(TMesFacadeLog::Instance().Last().contains("3"));
}
