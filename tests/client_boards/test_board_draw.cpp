// The week board's pictures probed in images: a grid cell with its hourly strip over the month
// end, the waiting text, an empty cell, the pop-up with its hour panels and the events of the
// shift over midnight, and the week chart; the panels' scrap classes and cycle-time figures.
// The day grid of the meeting board and a pop-up go to build/screens/.

#include "boards_test.h"
#include "screenshot.h"
#include "user_input.h"

#include "modal_keys.h"
#include "thbx_d_bmp.h"
#include "tmescanvas.h"
#include "uHBXL.h"
#include "uMES_ClientHD_MW.h"
#include "uMES_HBX.h"
#include "uMES_SAL_DV.h"
#include "uMRP_Art.h"
#include "uMRP_B.h"
#include "uMRP_BHD.h"
#include "uMRP_BHD_Engine.h"
#include "uMRP_B_Install.h"
#include "uMRP_B_RZ_TASK.h"
#include "uMRP_D_EV.h"
#include "uMRP_D_TASK.h"
#include "uMRP_Windows.h"
#include "uMRP_script.h"

#include <QtCore/QDateTime>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <memory>

using namespace boards;

namespace {

QColor Px(const QImage& img, int x, int y) {
    return img.pixelColor(x, y);
}

bool AnyInk(const QImage& img, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixelColor(x, y).lightness() < 128)
                return true;
    return false;
}

// The week of 30 November seen that evening: one day gathered, its third shift over the month
// end, with events of that shift in the table.
class Drawing : public BoardsTest {
protected:
    void SetUp() override {
        BoardsTest::SetUp();
        e_ = std::make_unique<TMRP_Board_HD>();
        clock_.Set(At(2026, 11, 30, 23));
        e_->set_group(kGroup);
        e_->SetWeekByDate(clock_.Now());
        ASSERT_TRUE(e_->GetData());
        TMRP_EVRows rows;
        rows.count = [] { return 2; };
        rows.value = [](int r, const QString& f) -> QVariant {
            if (f == QLatin1String("sv"))
                return 1;
            if (f == QLatin1String("tshift"))
                return 3;
            if (f == QLatin1String("tdy"))
                return r == 0 ? 30 : 1;
            if (f == QLatin1String("thr"))
                return r == 0 ? 23 : 2;
            if (f == QLatin1String("ctime"))
                return QDateTime(QDate(2026, r == 0 ? 11 : 12, r == 0 ? 30 : 1),
                                 QTime(r == 0 ? 23 : 2, 15));
            if (f == QLatin1String("cMode"))
                return QStringLiteral("Awaria");
            return r == 1 ? QStringLiteral("pasek\nzerwany") : QString();
        };
        e_->GetDataEV(rows, {.reload = true, .all = false});
    }
    QImage Cell(int row, int segment) const {
        QImage img = TMesCanvas::NewImage(372, 137, clBlack);
        QPainter p(&img);
        e_->DrawDayListSEGMENT(p, QRect(0, 0, 372, 137), row, segment);
        return img;
    }
    std::unique_ptr<TMRP_Board_HD> e_;
};

class Panels : public BoardsTest {};
class WeekPage : public BoardsTest {};

// A group as full as a group gets: 200 members. The fixture's machines with bars stand in
// member slots 1 (machine 3: bars only), 150 and 200 (machines 1 and 2: bars, the operators
// and the orders of the week); machines without data fill the other slots.
class FullGroup : public BoardsTest {
protected:
    static constexpr int kFull = 7;
    static constexpr int kFirstFiller = 100;
    void SetUp() override {
        BoardsTest::SetUp();
        TcfgGrupa& g = cfg_grupa[kFull];
        g = TcfgGrupa{};
        g.use = true;
        g.nazwa = QStringLiteral("Cały zakład");
        int filler = kFirstFiller;
        for (int slot = 1; slot <= kMaxGroupMembers; ++slot) {
            int m = slot == 1 ? 3 : slot == 150 ? 1 : slot == kMaxGroupMembers ? 2 : 0;
            if (m == 0) {
                m = filler++;
                TCFGSV& sv = cfg_sv[size_t(m)];
                sv.use = true;
                sv.model = 2;
                sv.nazwa = QStringLiteral("Maszyna %1").arg(m);
            }
            g.lsv[size_t(slot)].id = m;
            g.lsv[size_t(slot)].nazwa = cfg_sv[size_t(m)].nazwa;
        }
        lastFiller_ = filler - 1;
    }
    void TearDown() override {
        for (int m = kFirstFiller; m <= lastFiller_; ++m)
            cfg_sv[size_t(m)] = TCFGSV{};
        cfg_grupa[kFull] = TcfgGrupa{};
        BoardsTest::TearDown();
    }
    // Whether the day grid draws figures in a cell: the figures table right of the shares.
    static bool CellShowsFigures(QTableWidget* sg, int row, int col) {
        const QModelIndex i = sg->model()->index(row, col);
        sg->scrollTo(i);
        QApplication::processEvents();
        const QRect r = sg->visualRect(i);
        const QImage img = sg->viewport()->grab(r).toImage();
        return !img.isNull() && AnyInk(img, QRect(240, 50, 120, 80));
    }
    int lastFiller_ = 0;
};

} // namespace

TEST_F(Drawing, ACellShowsItsFiguresAndTheHoursOverTheMonthEnd) {
    const QImage img = Cell(3, 3); // machine 1, shift 3 of 30 November
    // 22:00 and 23:00 of the 30th worked, 00:00..05:00 of 1 December failed.
    EXPECT_EQ(Px(img, 10 + 12, 120), QColor(0, 204, 0));
    EXPECT_EQ(Px(img, 10 + 27 * 1 + 12, 120), QColor(0, 204, 0));
    for (int k = 2; k < 8; ++k)
        EXPECT_EQ(Px(img, 10 + 27 * k + 12, 124), QColor(255, 0, 0)) << k;
    EXPECT_EQ(Px(img, 10 + 27 * 2 + 12, 110), QColor(255, 255, 255)); // level 15 only
    EXPECT_TRUE(AnyInk(img, QRect(240, 50, 120, 85)));                // the figures table
    // The two pixels of the bitmap's edge stay what the grid had.
    EXPECT_EQ(Px(img, 371, 136), QColor(0, 0, 0));
}

TEST_F(Drawing, TheGroupRowAndTheDayShowNoStripAndTheirOwnBackground) {
    struct Case {
        const char* name;
        int row, segment;
        QColor back;
    } cases[] = {
        {"the group's shift 3", 1, 3, QColor(223, 255, 255)},
        {"machine 1's day", 3, 0, QColor(223, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = Cell(c.row, c.segment);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(Px(img, 10 + 27 * k + 12, 124), c.back) << k;
        EXPECT_TRUE(AnyInk(img, QRect(240, 50, 120, 85)));
    }
}

TEST_F(Drawing, WhileGatheringOnlyTheWaitingTextAndEmptyCellsOnlyTheirBackground) {
    e_->nr_btn = 2; // 1 December: not gathered
    const QImage empty = Cell(3, 1);
    for (int y = 0; y < 135; y += 5)
        for (int x = 0; x < 370; x += 5)
            ASSERT_EQ(Px(empty, x, y), QColor(255, 255, 255)) << x << "," << y;
    e_->nr_btn = 1;
    e_->data_progress = true;
    const QImage wait = Cell(3, 3);
    EXPECT_TRUE(AnyInk(wait, QRect(10, 10, 120, 14)));
    EXPECT_FALSE(AnyInk(wait, QRect(240, 50, 120, 85)));
    EXPECT_EQ(Px(wait, 10 + 12, 120), QColor(255, 255, 255));
}

TEST_F(Drawing, ThePopUpShowsTheHoursAndTheEventsOfTheShiftOverMidnight) {
    const QImage img = e_->DayListPopUpImage(1, 3, 5);
    ASSERT_EQ(img.size(), QSize(1300, 750));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(Px(img, 530, 40 + 80 * k + 40), QColor(128, 128, 128)) << k; // the box
    // Events of 23:15 on the 30th and 02:15 on the 1st, the second with its comment line.
    EXPECT_TRUE(AnyInk(img, QRect(800, 40, 150, 12)));
    EXPECT_TRUE(AnyInk(img, QRect(800, 54, 150, 12)));
    EXPECT_TRUE(AnyInk(img, QRect(800, 68, 300, 12)));
    EXPECT_FALSE(AnyInk(img, QRect(800, 85, 300, 40)));
    EXPECT_EQ(e_->data->LEV[1].cmt, QStringLiteral("pasek zerwany"));
    {
        // The same event as the 15,001st of a long week is drawn all the same.
        std::vector<TMRP_Board_ev_rec> lev = e_->data->LEV;
        lev.resize(15001);
        std::swap(lev[1], lev[15000]);
        std::swap(lev, e_->data->LEV);
        const QImage far = e_->DayListPopUpImage(1, 3, 5);
        std::swap(lev, e_->data->LEV);
        EXPECT_TRUE(AnyInk(far, QRect(800, 54, 150, 12)));
        EXPECT_TRUE(AnyInk(far, QRect(800, 68, 300, 12)));
        EXPECT_FALSE(AnyInk(far, QRect(800, 85, 300, 40)));
    }

    const QImage narrow = e_->DayListPopUpImage(0, 1, 7);
    EXPECT_EQ(narrow.width(), 600);

    THBX_D_BMP f;
    f.resize(img.width(), img.height() + THBX_D_BMP::kTopMargin + THBX_D_BMP::kBottomHeight);
    f.BuildForm();
    f.Image1->picture = img;
    f.show();
    QApplication::processEvents();
    EXPECT_TRUE(shots::Save(f, OutDir("screens"), QStringLiteral("THBX_D_BMP_board_popup")));
}

TEST_F(Drawing, TheWeekChartStacksTheStatusAndFillsTheScrapBar) {
    QImage img = TMesCanvas::NewImage(1700, 420);
    e_->DrawWeekChart(img, 1);
    const int x = 10;                                       // day 1, shift 1
    EXPECT_EQ(Px(img, x, 60), QColor(128, 128, 128));       // the outline
    EXPECT_EQ(Px(img, x + 10, 148), QColor(128, 128, 128)); // planned stop at the bottom
    EXPECT_EQ(Px(img, x + 10, 100), QColor(0, 185, 0));     // then effective work
    // 2 % scrap fills a fifth of the scrap bar.
    EXPECT_EQ(Px(img, x + 49, 145), QColor(255, 0, 0));
    EXPECT_EQ(Px(img, x + 49, 120), QColor(255, 255, 255));
    EXPECT_EQ(Px(img, x + 10, 360), QColor(62, 130, 247)); // availability
    // Day 2 was not gathered: labels and grid lines only.
    const int x2 = 10 + 3 * 70 + 20;
    EXPECT_EQ(Px(img, x2 + 10, 100), QColor(255, 255, 255));
    EXPECT_EQ(Px(img, x2 + 10, 360), QColor(255, 255, 255));
    EXPECT_EQ(Px(img, x2 + 10, 170), QColor(192, 192, 192));
}

TEST_F(Drawing, TheMeetingBoardRunsOnTheInstalledEngine) {
    MRP_InstallBoardEngine();
    {
        TMES_ClientHD_MW w(nullptr, &conn_->db);
        w.grupa_nr = kGroup;
        w.BuildForm();
        w.show();
        w.LoadWeek(clock_.Now());
        EXPECT_EQ(w.sg_task->rowCount(), 3); // the header, 104 ended in the week, 102 open
        EXPECT_FALSE(w.Loading());
        userinput::ClickButton(w.XiButton_ds[1]);
        EXPECT_EQ(w.AdvPageControl1->currentIndex(), 1);
        QApplication::processEvents();
        EXPECT_TRUE(shots::Save(w, OutDir("screens"), QStringLiteral("TMES_ClientHD_MW_day")));
        // Every column of the day list under its title.
        const struct {
            int column;
            const char* title; // how it starts
        } titles[] = {{0, "SV"},       {2, "Maszyny"},  {3, "zmiana 1"},
                      {4, "zmiana 2"}, {5, "zmiana 3"}, {7, "Suma zmian 1-3"}};
        for (const auto& t : titles) {
            const QTableWidgetItem* it = w.sg_day->item(0, t.column);
            EXPECT_TRUE(it && it->text().startsWith(QString::fromUtf8(t.title))) << t.column;
        }
        // The all-machines title and its line end inside the names' cell: nothing of them
        // reaches its right edge, where a cut text would stand.
        const QImage grid = w.sg_day->viewport()->grab().toImage();
        const QRect cell = w.sg_day->visualRect(w.sg_day->model()->index(1, 2));
        ASSERT_GT(cell.width(), 20);
        EXPECT_TRUE(AnyInk(grid, QRect(cell.left(), cell.top(), 40, 60)));
        EXPECT_FALSE(AnyInk(grid, QRect(cell.right() - 8, cell.top(), 8, cell.height() - 1)));
    }
    MRP_SetBoardEngine(nullptr);
}

// The week page of the whole week of 23..29 November, every day gathered: the chart shows all
// the engine draws (Sunday's third shift, the bars' feet, every OEE and TEEP figure), scrolled
// to where the window is narrower; the operators and orders grids show the engine's own title
// rows under no numbered header and the last order row whole; each order's button shows the
// report glyph and opens that order's summary board.
TEST_F(WeekPage, ShowsTheWholeChartItsGridsAndTheOrdersReportButtons) {
    MRP_InstallBoardEngine();
    const auto uninstall = qScopeGuard([] { MRP_SetBoardEngine(nullptr); });
    MES_FillPhraseLists(); // the order status texts, as the program's start fills them
    clock_.Set(At(2026, 11, 29, 23, 59));
    TMES_ClientHD_MW w(nullptr, &conn_->db);
    w.grupa_nr = kGroup;
    w.BuildForm();
    w.show();
    w.LoadWeek(clock_.Now());
    ASSERT_FALSE(w.Loading());
    ASSERT_EQ(w.AdvPageControl1->currentIndex(), 0);
    QApplication::processEvents();

    // What the engine draws, on a canvas larger than any chart: all of it inside the chart.
    QImage whole = TMesCanvas::NewImage(2200, 800);
    w.mrpbhd->DrawWeekChart(whole, 0);
    QRect ink;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            if (whole.pixelColor(x, y) != QColor(Qt::white))
                ink |= QRect(x, y, 1, 1);
    ASSERT_GT(ink.right(), 1590) << "Sunday's third shift is drawn";
    ASSERT_GT(ink.bottom(), 405) << "the TEEP figures under the bars are drawn";
    const QImage shown = w.Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(QRect(QPoint(0, 0), shown.size()).contains(ink))
        << "the chart " << shown.width() << "x" << shown.height() << " cuts the drawing at "
        << ink.right() << "," << ink.bottom();
    EXPECT_EQ(shown,
              whole.copy(QRect(QPoint(0, 0), shown.size())).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(w.Image1->size(), shown.size());
    // Sunday's third shift: its OEE figure in the OEE colour, its TEEP figure in black.
    const auto drawn = [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (shown.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        return false;
    };
    EXPECT_TRUE(drawn(QRect(1530, 382, 60, 16)));
    EXPECT_TRUE(AnyInk(shown, QRect(1530, 402, 60, 16)));

    // Narrower than the chart, the page scrolls to the chart's right edge.
    QScrollBar* across = w.ScrollBox1->horizontalScrollBar();
    across->setValue(across->maximum());
    QApplication::processEvents();
    const QRect seen = w.Image1->visibleRegion().boundingRect();
    EXPECT_EQ(seen.right(), w.Image1->width() - 1) << "the chart's right edge is reached";
    EXPECT_TRUE(shots::Save(w, OutDir("screens"), QStringLiteral("TMES_ClientHD_MW_week_end")));
    across->setValue(0);
    QApplication::processEvents();

    // The grids under their own title rows, no numbered header over them.
    struct Grid {
        const char* name;
        QTableWidget* sg;
        int col;
        const char* title;
    } grids[] = {{"operators", w.sg_op, 1, "Operator"}, {"orders", w.sg_task, 1, "ID"}};
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.name);
        EXPECT_TRUE(g.sg->horizontalHeader()->isHidden());
        EXPECT_TRUE(g.sg->verticalHeader()->isHidden());
        ASSERT_TRUE(g.sg->item(0, g.col));
        EXPECT_EQ(g.sg->item(0, g.col)->text(), QString::fromUtf8(g.title));
        EXPECT_EQ(g.sg->rowViewportPosition(0), 0) << "the title row stands at the top";
        // Every row shows whole.
        const int last = g.sg->rowCount() - 1;
        ASSERT_GE(last, 2);
        EXPECT_LE(g.sg->rowViewportPosition(last) + g.sg->rowHeight(last),
                  g.sg->viewport()->height())
            << "the last row is cut";
    }
    QTableWidget* tasks = w.sg_task;
    ASSERT_EQ(tasks->rowCount(), 3); // the titles, 104 ended in the week, 102 open
    // Each order's status as the dictionary names it.
    ASSERT_TRUE(tasks->item(1, 3) && tasks->item(2, 3));
    EXPECT_EQ(tasks->item(1, 3)->text(), slang(576));
    EXPECT_EQ(tasks->item(2, 3)->text(), slang(575));

    // Each order's button: the report glyph, whole in its row, opening that order's board.
    MRP_InstallBoardWindows();
    const auto pick = TMRP_script::PickProduct;
    const auto uninstallWindows = qScopeGuard([pick] {
        MRP_Windows.beforeModal = nullptr;
        MRP_Windows.Unregister(QStringLiteral("TMRP_B_OP"));
        MRP_Windows.Unregister(QStringLiteral("TMRP_B_RZ_TASK"));
        MRP_UninstallEventViews();
        MRP_UninstallOrderViews();
        TMRP_script::PickProduct = pick;
    });
    const QImage glyph = MRP_Picture(QStringLiteral("Image_brp_rap_l"));
    ASSERT_EQ(glyph.size(), QSize(28, 33));
    ASSERT_TRUE(AnyInk(glyph.convertToFormat(QImage::Format_RGB32), glyph.rect()));
    const struct {
        int row;
        int order;
    } rows[] = {{1, 104}, {2, 102}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.order);
        ASSERT_EQ(tasks->item(r.row, 1)->text(), QString::number(r.order));
        QWidget* cell = tasks->cellWidget(r.row, 17);
        ASSERT_TRUE(cell);
        auto* b = cell->findChild<QPushButton*>();
        ASSERT_TRUE(b);
        EXPECT_EQ(b->iconSize(), glyph.size());
        EXPECT_FALSE(b->icon().isNull());
        tasks->scrollTo(tasks->model()->index(r.row, 17));
        QApplication::processEvents();
        const QRect at(b->mapTo(tasks->viewport(), QPoint(0, 0)), b->size());
        EXPECT_TRUE(tasks->visualRect(tasks->model()->index(r.row, 17)).contains(at))
            << "the button stands whole in its cell";
        // The glyph is drawn on the button as it shows.
        const QImage face = b->grab().toImage();
        EXPECT_TRUE(AnyInk(face, QRect(3, 3, 28, 33)));
        QString opened;
        bool asTask = false;
        int id = 0;
        MRP_Windows.beforeModal = [&](QDialog* d) {
            opened = d->objectName();
            if (auto* board = dynamic_cast<TMRP_B_RZ_TASK*>(d)) {
                asTask = board->asTask;
                id = board->id_task;
            }
            // Closed by its Esc once it is the window shown modally (its first activation
            // loads the order first).
            auto* wait = new QTimer(d);
            QObject::connect(wait, &QTimer::timeout, d, [d, wait] {
                if (QApplication::activeModalWidget() != d)
                    return;
                wait->stop();
                modalkeys::Esc(d);
            });
            wait->start(20);
        };
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        EXPECT_EQ(opened, QStringLiteral("TMRP_B_RZ_TASK"));
        EXPECT_TRUE(asTask);
        EXPECT_EQ(id, r.order);
    }
    EXPECT_TRUE(shots::Save(w, OutDir("screens"), QStringLiteral("TMES_ClientHD_MW_week")));
    // The orders with their buttons: the page at its end, both scrolled to the right.
    w.ScrollBox1->verticalScrollBar()->setValue(w.ScrollBox1->verticalScrollBar()->maximum());
    across->setValue(across->maximum());
    tasks->horizontalScrollBar()->setValue(tasks->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(shots::Save(w, OutDir("screens"), QStringLiteral("TMES_ClientHD_MW_week_orders")));
}

TEST_F(FullGroup, TheMeetingBoardShowsAndTotalsEveryMemberOfTheGroup) {
    MRP_InstallBoardEngine();
    {
        clock_.Set(At(2026, 11, 23, 23)); // the Monday of week 48: one day gathered
        TMES_ClientHD_MW w(nullptr, &conn_->db);
        w.grupa_nr = kFull;
        w.BuildForm();
        w.resize(1900, 1000);
        w.show();
        w.LoadWeek(clock_.Now());
        ASSERT_FALSE(w.Loading());
        // A row per member under the header, the group row and the separator.
        ASSERT_EQ(w.sg_day->rowCount(), kMaxGroupMembers + 3);
        EXPECT_EQ(w.sg_day->item(2 + 1, 0)->text(), QStringLiteral("3"));
        EXPECT_EQ(w.sg_day->item(2 + 150, 0)->text(), QStringLiteral("1"));
        EXPECT_EQ(w.sg_day->item(2 + kMaxGroupMembers, 0)->text(), QStringLiteral("2"));
        EXPECT_EQ(w.gCombobox->count(), kMaxGroupMembers + 1);
        EXPECT_EQ(w.gCombobox->itemText(kMaxGroupMembers), QStringLiteral("Prasa 2"));
        // The group's shift 1: the three machines' times, each 28784 s (8 bars of 3598 s).
        auto* engine = dynamic_cast<TMRP_Board_HD_Engine*>(w.mrpbhd.get());
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->engine.DAT(0, 1, 1).suma, 3 * 28784);
        EXPECT_EQ(engine->engine.DAT(150, 1, 1).suma, 28784);
        EXPECT_EQ(engine->engine.DAT(kMaxGroupMembers, 1, 1).nrsv, 2);
        // The operators and the orders of machines 1 and 2, both past member 100.
        QStringList operators;
        for (int r = 1; r < w.sg_op->rowCount(); ++r)
            operators << w.sg_op->item(r, 1)->text();
        operators.sort();
        EXPECT_EQ(operators, (QStringList{"Kowalski Jan", "Nowak Anna"}));
        ASSERT_EQ(w.sg_task->rowCount(), 3);
        EXPECT_EQ(w.sg_task->item(1, 1)->text(), QStringLiteral("104"));
        EXPECT_EQ(w.sg_task->item(2, 1)->text(), QStringLiteral("102"));
        // As the day page draws them: the group's shift and the last member's.
        userinput::ClickButton(w.XiButton_ds[1]);
        ASSERT_EQ(w.AdvPageControl1->currentIndex(), 1);
        EXPECT_TRUE(CellShowsFigures(w.sg_day, 1, 3));
        EXPECT_TRUE(CellShowsFigures(w.sg_day, 2 + kMaxGroupMembers, 3));
        EXPECT_TRUE(
            shots::Save(w, OutDir("screens"), QStringLiteral("TMES_ClientHD_MW_group_of_200")));
        // Scrolled down to the last members, the shifts' titles still head the day list.
        QTableWidget* day = w.sg_day;
        const auto titles = [&] {
            QApplication::processEvents();
            return w
                .grab(QRect(day->viewport()->mapTo(&w, QPoint(0, 0)),
                            QSize(day->viewport()->width(), day->rowHeight(0))))
                .toImage();
        };
        const QImage atTop = titles();
        userinput::Wheel(day->viewport(), QPoint(400, 300), 150);
        ASSERT_GT(day->verticalScrollBar()->value(), 100);
        EXPECT_EQ(titles(), atTop);
        EXPECT_TRUE(
            shots::Save(w, OutDir("screens"), QStringLiteral("TMES_ClientHD_MW_group_of_200_end")));
    }
    MRP_SetBoardEngine(nullptr);
    // The shell's own engine, without the boards, counts the whole group too.
    const std::unique_ptr<IMRP_Board_HD> plain = MRP_MakeBoardEngine();
    plain->set_group(kFull);
    EXPECT_EQ(plain->maszyn_w_grupie, kMaxGroupMembers);
}

TEST_F(Panels, TheOrdersDeviationFromItsSetCycle) {
    struct Case {
        const char* name;
        float acc, occ, dev;
    } cases[] = {
        {"12 s against 10 s", 12, 10, 20},
        {"8 s against 10 s", 8, 10, -25},
        {"no set cycle", 8, 0, 0},
        {"no cycle", 0, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(TMRP_Board::OccDeviation(c.acc, c.occ), c.dev) << c.name;
}

TEST_F(Panels, ScrapClassesAndCycleTimesDrawWhatTheyHave) {
    TMRP_HD hd(false);
    TMRP_Board b;
    b.hd = &hd;
    QImage kb = TMesCanvas::NewImage(1075, 300);
    EXPECT_EQ(b.draw_kb(kb), 0);
    hd.kb.k[0].nazwa = QStringLiteral("Pęknięcia");
    hd.kb.k[0].prc = 50;
    hd.kb.k[3].nazwa = QStringLiteral("Rysy");
    EXPECT_EQ(b.draw_kb(kb), 10 + 2 * 27);
    EXPECT_EQ(kb.pixelColor(255 + 100, 20), QColor(255, 0, 0)); // half of 650 pixels
    EXPECT_EQ(kb.pixelColor(255 + 400, 20).red(), 255);         // past the bar: no red bar
    EXPECT_NE(kb.pixelColor(255 + 400, 20), QColor(255, 0, 0));

    QImage act = TMesCanvas::NewImage(370, 272);
    struct Case {
        const char* name;
        int cycles;
        bool tables;
    } cases[] = {{"9 cycles: the note only", 9, false}, {"10 cycles: the tables", 10, true}};
    for (const Case& c : cases) {
        hd.cc.Cykl.cykle = c.cycles;
        b.draw_act(act, false);
        EXPECT_EQ(AnyInk(act, QRect(200, 40, 150, 30)), c.tables) << c.name;
    }
}

// The status tables of the operator board at their own widths (time 90, hours 70 and 80): a
// month of 31 days on each of 32 machines shows every time and its hours whole; sums no month
// holds are set smaller, down to 7 pt, and only those too wide even then end in an ellipsis,
// never cut at their start into a number that reads as another (and the window check fails a
// picture showing one).
TEST_F(Panels, TheStatusTablesShowAMonthWholeAndMarkWiderSums) {
    enum Shown { AtItsSize, Smaller, Marked };
    struct Case {
        const char* name;
        int64_t each; // seconds of every status class
        Shown shown;
    } cases[] = {{"31 days on each of 32 machines", 32LL * 31 * 86400, AtItsSize},
                 {"sums past any month", 4000000000LL, Smaller},
                 {"sums past any plant's years", 4000000000000LL, Marked}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMRP_HD hd(false);
        THDCounters cx;
        cx.status_times.fill(c.each);
        hd.SetSummary(cx);
        const QString time = hd.cc.STText().time_str_nz[0];
        const QString hours = hd.cc.STText().time_h_str_nz[0];
        ASSERT_EQ(time, myTime.SecTcDGM(c.each));
        QImage img = TMesCanvas::NewImage(1437, 267);
        std::vector<TMesCanvas::TTextLogEntry> log;
        {
            QPainter p(&img);
            TMesCanvas cv(p);
            cv.SetTextLog(&log);
            MesSALDV.draw_status_ch_tst(cv, 1, 30, 0, hd.cc);
            MesSALDV.draw_status_ch_tepnp(cv, 1030, 50, 0, hd.cc);
        }
        // Nothing cut or run together; the window check reads a sum marked with an ellipsis as
        // a value not read whole.
        for (const wcheck::TFinding& f : wcheck::TakePictureFindings()) {
            EXPECT_EQ(c.shown, Marked) << f.text.toStdString();
            EXPECT_EQ(f.fault, wcheck::TFault::Elided) << f.text.toStdString();
        }
        int times = 0, marked = 0, smallest = 99;
        for (const auto& e : log) {
            if (e.text == time) {
                ++times;
                smallest = std::min(smallest, e.size);
            }
            if (e.text.endsWith(QChar(0x2026))) {
                ++marked;
                EXPECT_GE(e.size, 7) << e.text.toStdString();
                EXPECT_TRUE(time.startsWith(e.text.chopped(1)) ||
                            hours.startsWith(e.text.chopped(1)))
                    << e.text.toStdString();
            }
        }
        // Six rows of the status table, three of the unplanned-stop table: whole at the
        // table's size, whole at a smaller size a person still reads, or marked as cut where
        // even that is too wide.
        if (c.shown == Marked) {
            EXPECT_GT(marked, 0);
        } else {
            EXPECT_EQ(times, 9);
            EXPECT_EQ(marked, 0);
        }
        if (c.shown == AtItsSize) {
            EXPECT_EQ(smallest, 10);
        }
        if (c.shown == Smaller) {
            EXPECT_LT(smallest, 10);
            EXPECT_GE(smallest, 7);
        }
    }
}

TEST_F(Panels, ResultGridsHoldCaptionRowsAndSeparators) {
    TMRP_Board b;
    QTableWidget sg;
    b.rgrid_set(&sg, QStringLiteral("podsumowanie"));
    b.rgrid_add(&sg, QStringLiteral("Produkt"), true, QStringLiteral("1 200"));
    b.rgrid_add_sep(&sg);
    b.rgrid_add(&sg, QStringLiteral("Braki"), false, QStringLiteral("3"));
    b.rgrid_end(&sg);
    ASSERT_EQ(sg.rowCount(), 4);
    EXPECT_EQ(sg.columnSpan(0, 0), 2);
    EXPECT_EQ(sg.item(1, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(sg.rowHeight(2), 5);
    int h = 0;
    for (int r = 0; r < 4; ++r)
        h += sg.rowHeight(r);
    EXPECT_EQ(sg.height(), h + 5);

    TMRP_HD hd(false);
    QTableWidget tasks;
    b.tasks(&tasks, hd, TMRP_HD::kSlotTasks);
    EXPECT_EQ(tasks.rowCount(), 2);
    EXPECT_EQ(tasks.item(0, 4)->text(), QStringLiteral("Rozpoczęto"));
}

TEST_F(Panels, NamesInThePlainGridsShowAsWritten) {
    // One order row and one operator row read by the engine, names with markup characters.
    TMRP_HD hd(false);
    const QString name = QStringLiteral("A&B <1>");
    TpFIBDataSet& t = hd.Begin(TMRP_HD::kSlotTasks);
    t.SelectSQL << QStringLiteral("select 7 as id, cast(:n as varchar(40)) as name, "
                                  "cast(:n as varchar(40)) as product from rdb$database");
    hd.Bind(t, QStringLiteral("n"), name);
    hd.Open(TMRP_HD::kSlotTasks);
    TpFIBDataSet& o = hd.Begin(TMRP_HD::kSlotOP);
    o.SelectSQL << QStringLiteral("select cast(:n as varchar(40)) as operator from rdb$database");
    hd.Bind(o, QStringLiteral("n"), name);
    hd.Open(TMRP_HD::kSlotOP);
    TMRP_Board b;
    QTableWidget tasks, ops;
    b.tasks(&tasks, hd, TMRP_HD::kSlotTasks);
    b.operators(&ops, hd, TMRP_HD::kSlotOP);
    ASSERT_EQ(tasks.rowCount(), 2);
    EXPECT_EQ(tasks.item(1, 2)->text(), name);
    EXPECT_EQ(tasks.item(1, 3)->text(), name);
    ASSERT_EQ(ops.rowCount(), 2);
    EXPECT_EQ(ops.item(1, 1)->text(), name);
}

TEST_F(Panels, MotorHoursAreTheCounterNotTheWorkTime) {
    // Machine 1 over order 101: 240 bars, each with a motor counter of 10 s.
    TMRP_HD hd(false);
    hd.RQ.id_task = 101;
    hd.RQ.nrsv = rfix::kSvA;
    hd.OEE_Podstawa();
    hd.GetAllData(false);
    ASSERT_EQ(hd.cc.CData.dt_i[9], 2400);
    ASSERT_GT(hd.cc.ST.suma_work, 2400);
    EXPECT_EQ(TMRP_Board::MotorHours(hd.cc), QStringLiteral("0.67h"));
    TSVCountersClass cc;
    cc.CData.dt_i[9] = 9000;
    EXPECT_EQ(TMRP_Board::MotorHours(cc), QStringLiteral("2.50h"));
}
