// The group energy view on the report fixture: the month of the host calendar, the rows
// of the group and its measured members, the cells drawn from the engine, the MENU pop-up and
// its entries, the 12-hour calendar's empty third shift; a screenshot into screens/.

#include "button_sight.h"
#include "energy_test.h"
#include "screenshot.h"
#include "shown_columns.h"
#include "user_input.h"

#include "test_dialog.h"
#include "tmescanvas.h"
#include "uHBXL_FIB.h"
#include "uMES_FacadeLog.h"
#include "uMGUI.h"
#include "uMRP_D_Grupakwh.h"
#include "uMRP_EnergyInstall.h"
#include "uMRP_Host_Base.h"
#include "uMRP_Views.h"
#include "uMRP_Windows.h"

#include "thbx_stringgrid.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

namespace {

// Records the pop-up's entries and picks one.
class TMenuDialog : public TTestDialog {
public:
    int pick = -1;
    QStringList items;
    int TagPopUpEx(const TTagPUPTable& t, const QString&) override {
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

QString Cell(const THBX_StringGrid* g, int r, int c) {
    return g->Cell(c, r);
}

// Whether the view draws (row, column) itself, painting into a cell-sized picture.
bool Drawn(const TMRP_D_Grupakwh& v, int row, int column) {
    QImage img(760, 140, QImage::Format_RGB32);
    QPainter p(&img);
    return v.sg1CustomCellDraw(p, QRect(0, 0, 760, 140), row, column);
}

// A left click on the MENU link of a row's head cell, found on the grid as it is shown.
bool ClickMenu(THBX_StringGrid* g, int row) {
    const QRect cell = g->visualItemRect(g->item(row, 0));
    for (int y = cell.top(); y < cell.bottom(); ++y)
        for (int x = cell.left(); x < cell.right(); ++x)
            if (g->AnchorAt(QPoint(x, y)) == QLatin1String("MENU")) {
                for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    QMouseEvent e(t, QPointF(x, y), g->viewport()->mapToGlobal(QPointF(x, y)),
                                  Qt::LeftButton,
                                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  Qt::NoModifier);
                    QApplication::sendEvent(g->viewport(), &e);
                }
                return true;
            }
    return false;
}

} // namespace

TEST_F(EnergyViewTest, ShowsTheMonthOfTheHostCalendar) {
    auto v = Run();
    ASSERT_TRUE(v && v->dataok);
    EXPECT_EQ(v->dgpp->rok, 2026);
    EXPECT_EQ(v->dgpp->mc, 11);
    EXPECT_DOUBLE_EQ(v->dgpp->tstart, rfix::Day(1));
    THBX_StringGrid* g = v->sg1;
    ASSERT_EQ(g->rowCount(), 5);
    EXPECT_EQ(Cell(g, 0, 3), "Zmiana 1+2+3");
    EXPECT_EQ(Cell(g, 0, 6), "Zmiana 3");
    EXPECT_EQ(Cell(g, 0, 8), "Godziny");
    EXPECT_EQ(Cell(g, 1, 0), "0");
    EXPECT_EQ(Cell(g, 1, 1), "Podsumowanie grupy");
    EXPECT_EQ(Cell(g, 2, 0), "1<b></b><br><a href=\"MENU\" >MENU</A>");
    EXPECT_EQ(Cell(g, 3, 1), "Prasa 3");
    EXPECT_EQ(Cell(g, 4, 9).toInt(), rfix::kSvFar);
    // Only the code's MENU link is markup; names are shown as they are.
    EXPECT_TRUE(g->IsHtml(0, 2));
    EXPECT_FALSE(g->IsHtml(0, 1));
    EXPECT_FALSE(g->IsHtml(1, 3));
    EXPECT_DOUBLE_EQ(v->dgpp->data_chart_st[0][0].kwh, 7200);
    // The group row has no hour strip; member rows and shift cells are pictures.
    EXPECT_FALSE(Drawn(*v, 1, 8));
    EXPECT_TRUE(Drawn(*v, 2, 8));
    EXPECT_TRUE(Drawn(*v, 1, 3));
    EXPECT_FALSE(Drawn(*v, 0, 3));
    EXPECT_FALSE(Drawn(*v, 2, 1));
    v->show();
    QCoreApplication::processEvents();
    // The grid itself draws the pictures: the group's day total on its shaded ground, a
    // member's shift on white.
    const QImage shot = g->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(g->columnViewportPosition(3) + 200, g->rowViewportPosition(1) + 130),
              QColor(244, 244, 244));
    EXPECT_EQ(shot.pixelColor(g->columnViewportPosition(4) + 200, g->rowViewportPosition(2) + 130),
              QColor(Qt::white));
    EXPECT_TRUE(shots::Save(*v, OutDir("screens"), QStringLiteral("TMRP_D_Grupakwh")));
}

TEST_F(EnergyViewTest, TheListShowsItsColumnsAtTheirWidths) {
    // Every column of the grid, captions from its header row, as the view lays them out.
    const std::vector<shown::Column> want = {{QString(), 66},
                                             {QString(), 165},
                                             {QString(), 4},
                                             {QStringLiteral("Zmiana 1+2+3"), 280},
                                             {QStringLiteral("Zmiana 1"), 280},
                                             {QStringLiteral("Zmiana 2"), 280},
                                             {QStringLiteral("Zmiana 3"), 300},
                                             {QString(), 6},
                                             {QStringLiteral("Godziny"), 760},
                                             {QString(), 16},
                                             {QString(), 11}};
    auto v = Run();
    ASSERT_TRUE(v && v->dataok);
    v->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(v->sg1->isVisible());
    EXPECT_EQ(shown::RowColumns(v->sg1, 0), want);
    // Every shift cell's effective-work value (the unlabelled second bar, y 20 to 35) ends
    // inside its light-yellow box, as drawn in the cell's size.
    THBX_StringGrid* g = v->sg1;
    int boxes = 0;
    for (int r = 1; r < g->rowCount(); ++r)
        for (int c = 3; c <= 6; ++c) {
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r).arg(c).toStdString());
            QImage img(g->columnWidth(c), g->rowHeight(r), QImage::Format_RGB32);
            img.fill(Qt::white);
            {
                QPainter p(&img);
                v->sg1CustomCellDraw(p, img.rect(), r, c);
            }
            int last = -1; // the box's last filled column on its middle row
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, 28) == QColor(255, 255, 183))
                    last = x;
            if (last < 0)
                continue; // no effective work in this cell
            ++boxes;
            ASSERT_LT(last + 1, img.width()) << "the box's right outline in the cell";
            for (int y = 21; y < 35; ++y)
                for (int x = last + 2; x < img.width(); ++x)
                    ASSERT_GE(qGray(img.pixel(x, y)), 160) << "ink right of the box at " << x;
        }
    EXPECT_GT(boxes, 0);
    EXPECT_TRUE(shots::Save(*v, OutDir("screens"), QStringLiteral("TMRP_D_Grupakwh_widths")));
}

TEST_F(EnergyViewTest, TwelveHourCalendarLeavesTheThirdShiftEmpty) {
    mes_shift.def.ile_zmian = 2;
    auto v = Run();
    ASSERT_TRUE(v && v->dataok);
    for (int slot = 0; slot <= v->dgpp->count; ++slot)
        EXPECT_DOUBLE_EQ(v->dgpp->data_chart_st[size_t(slot)][3].kwh, 0) << slot;
    EXPECT_DOUBLE_EQ(v->dgpp->data_chart_st[1][0].kwh, 2400);
}

TEST_F(EnergyViewTest, AFailedMonthsBoxShowsOnceItsReadingHasEnded) {
    TTestDialog* d = InstallTestDialog();
    HBX.DB->TOOLDS = nullptr; // the hourly read fails after the shifts were read
    auto v = Run();
    ASSERT_TRUE(v);
    ASSERT_EQ(d->stops.size(), 1);
    EXPECT_TRUE(d->stops[0].contains("shared data set")) << d->stops[0].toStdString();
    EXPECT_TRUE(d->inReading.isEmpty()) << d->inReading.join('\n').toStdString();
    EXPECT_FALSE(TFIBReportRead::Active());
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
    v->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(ClickMenu(v->sg1, 3));
    ASSERT_EQ(d->items.size(), 3);
    EXPECT_TRUE(d->items[1].endsWith(" Prasa 3"));
    EXPECT_TRUE(d->items[2].endsWith(" Prasa 3"));
    // Entry 1 opens the machine's report host.
    TMesFacadeLog::Instance().Clear();
    d->pick = 1;
    d->items.clear();
    ASSERT_TRUE(ClickMenu(v->sg1, 3));
    EXPECT_TRUE(TMesFacadeLog::Instance().Last().contains("hostSV"))
        << TMesFacadeLog::Instance().Last().toStdString();
    EXPECT_TRUE(TMesFacadeLog::Instance().Last().contains("3"));
}

// The refresh button, before the first refresh lets the month through, reads the refresh
// phrase whole, and the tool bar stands at the top of the still empty view, where it stands
// once the month is shown.
TEST_F(EnergyViewTest, TheRefreshButtonReadsTheRefreshPhraseAtTheTopOfTheEmptyView) {
    std::unique_ptr<QWidget> w(TMRP_Views::Instance().Class("TMRP_D_Grupakwh").create());
    auto* v = dynamic_cast<TMRP_D_Grupakwh*>(w.get());
    ASSERT_NE(v, nullptr);
    v->resize(1900, 700);
    v->FormBuild();
    v->FormCommand(QStringLiteral("group"), kEnergyGroup, 0);
    v->FormCommand(QStringLiteral("refresh"), 0, 0); // only marks the view out of date
    v->show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(v->dataok);
    ASSERT_FALSE(v->sg1->isVisible());
    QPushButton* b = v->XiButton1;
    ASSERT_TRUE(b->isVisible());
    EXPECT_EQ(b->text(), slang(154));
    EXPECT_EQ(b->text(), QString::fromUtf8("Odśwież"));
    sight::ExpectWhole(b, "the refresh button");
    EXPECT_GT(sight::InkPixels(*b), 20) << "a blank button";
    const int top = b->mapTo(v, QPoint(0, 0)).y();
    EXPECT_LT(top, 12) << "the bar stands down the empty view";
    EXPECT_TRUE(shots::Save(*v, OutDir("screens"), QStringLiteral("TMRP_D_Grupakwh_first")));
    userinput::ClickButton(b);
    QCoreApplication::processEvents();
    ASSERT_TRUE(v->dataok) << "the pressed button shows the month";
    ASSERT_TRUE(v->sg1->isVisible());
    EXPECT_EQ(b->mapTo(v, QPoint(0, 0)).y(), top);
}
