// The monthly trend windows offscreen over an embedded database: the machine window's cursor,
// hover bands and report links; the full-HD window's range and summary, its hour table and an
// export read back; the group window's rows; the aggregate and energy windows; the place each
// window keeps however it ends. Each window's picture goes to screens/.

#include "button_sight.h"
#include "combo_input.h"
#include "drawn_texts.h"
#include "menu_images.h"
#include "mtrend_env.h"
#include "screenshot.h"
#include "scroll_input.h"
#include "user_input.h"
#include "window_endings.h"

#include "grid_sizes.h"
#include "html_columns.h"
#include "shown_columns.h"
#include "thbx_htmlabel.h"
#include "thbx_titlebar.h"
#include "tmescanvas.h"
#include "uHBXC_export.h"
#include "uHBXL_FIB.h"
#include "uMES_DB_TUTable.h"
#include "uMGUI.h"
#include "uMPI_TrendAG_MC.h"
#include "uMPI_TrendHD_MC.h"
#include "uMPI_TrendHD_MC_tab.h"
#include "uMPI_Trend_GR.h"
#include "uMPI_Trend_MC.h"
#include "uMPI_Trend_kWh.h"
#include "uMRP_Factory.h"
#include "uMRP_Install.h"
#include "uMRP_Windows.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int kSv = 5;

class TrendWindows : public mtrend::TrendTest {
protected:
    void SetUp() override {
        TrendTest::SetUp();
        if (HasFatalFailure())
            return;
        Machine(kSv, "Prasa <5>");
        cfg_model[kModel].uoperator_use = true;
        cfg_sv[kSv].FC.use_task = true;
        cfg_sv[kSv].FC.use_kwh = true;
        ASSERT_TRUE(conn->Exec("insert into ZQ_USERS (ID, NAZWISKO, IMIE) values (55, 'Nowak', "
                               "'Anna')"));
        ASSERT_TRUE(conn->Exec("insert into ZQ_USERS (ID, NAZWISKO, IMIE) values (56, 'Kowal', "
                               "'Jan')"));
        ASSERT_TRUE(conn->Exec("insert into TASK (ID, SV, NAME) values (900, 5, 'ZL-900')"));
        ASSERT_TRUE(conn->Exec("insert into TASK (ID, SV, NAME) values (901, 5, 'ZL-901')"));
        MES_DB_TUTable.init(&conn->db);
        ASSERT_TRUE(MES_DB_TUTable.GetUsers());
        // March 2026 (the clock's month): day 1 hours 0..5 worked by Nowak on ZL-900, hour 6
        // a failure by Kowal on ZL-901 with defects, day 2 hour 3 with 2500 cycles.
        for (int h = 0; h < 6; ++h)
            Bar(kSv, 2026, 3, 1, h, 0, 3500, 100 + h, 50, 0, 1.5, 55, 900);
        Bar(kSv, 2026, 3, 1, 6, 2000, 1000, 10, 5, 2, 0.5, 56, 901);
        Bar(kSv, 2026, 3, 2, 3, 0, 3600, 2500, 250, 0, 3, 56, 901);
    }
    static void Shot(QWidget& w, const char* name) {
        // A text that grew its label grows the label's panel at the next pass.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_TRUE(shots::SaveFile(w, OperatorScreensDir() + "/" + name + ".png")) << name;
    }
    // The window shown and activated once (it loads and calculates).
    // The pointer then enters at its corner: a move to where the pointer already is (where an
    // earlier test left it) reports nothing.
    static void Open(QWidget& w) {
        w.show();
        QApplication::processEvents();
        QTest::mouseMove(&w, QPoint(0, 0));
    }
    static QString Calls() {
        QStringList l;
        for (const TMesFacadeCall& c : TMesFacadeLog::Instance().Calls())
            l << c.name + QLatin1Char('(') + QString::number(c.args.value(0)) + QLatin1Char(')');
        return l.join(QLatin1Char('|'));
    }
    // x of slot i on a machine chart, its third pixel.
    static int X(int slot) { return MPI_TrendSlotX(slot, 10) + 2; }
};

TEST_F(TrendWindows, TheMachineWindowDescribesTheHourUnderTheMouseAndOpensItsReports) {
    TMPI_Trend_MC w;
    w.nrsv = kSv;
    Open(w);
    ASSERT_TRUE(w.recompute);
    EXPECT_TRUE(w.ch->isVisible());
    EXPECT_EQ(w.title_bar->getCaption(), QStringLiteral("Miesięczna oś czasu dla Prasa <5>"));
    EXPECT_EQ(w.cykli_max, 2500);
    EXPECT_EQ(MPI_Trend_pp.td[0][1].operator_name, QStringLiteral("Nowak Anna"));
    EXPECT_EQ(MPI_Trend_pp.td[0][7].task_name, QStringLiteral("ZL-901"));
    EXPECT_EQ(MPI_Trend_pp.td[0][7].cl_status, clRed);

    QTest::mouseMove(w.ch, QPoint(X(7), 130));
    EXPECT_TRUE(w.Panel_mark->isVisibleTo(w.ch));
    EXPECT_EQ(w.cr_operator, 56);
    EXPECT_EQ(w.cr_task, 0);
    EXPECT_TRUE(w.HTMLabel2->HTML().startsWith("czas w pozycji kursora")) << w.HTMLabel2->HTML();
    EXPECT_TRUE(w.CursorText().contains("Kowal Jan")) << w.CursorText();
    EXPECT_TRUE(w.CursorText().contains("0.50 kWh")) << w.CursorText();
    userinput::DoubleClick(w.ch, QPoint(X(7), 130));
    QTest::mouseMove(w.ch, QPoint(X(7), 150));
    EXPECT_EQ(w.cr_task, 901);
    userinput::DoubleClick(w.ch, QPoint(X(7), 150));
    EXPECT_EQ(Calls(), "TMRP_Factory.raport_operator(56)|TMRP_Factory.raport_zlecenie(901)");

    TMesFacadeLog::Instance().Clear();
    QTest::mouseMove(w.ch, QPoint(X(8), 130)); // no data: nothing selected, no report
    EXPECT_EQ(w.cr_operator, 0);
    EXPECT_TRUE(w.CursorText().contains("BRAK DANYCH"));
    userinput::DoubleClick(w.ch, QPoint(X(8), 130));
    EXPECT_EQ(Calls(), QString());
    QTest::mouseMove(w.ch, QPoint(8, 130)); // left of the first hour
    EXPECT_FALSE(w.Panel_mark->isVisibleTo(w.ch));
    EXPECT_TRUE(w.CursorText().contains("BRAK DANYCH"));

    // Overview: a click at x 38 of the picture scrolls to hour 38's neighbourhood.
    QTest::mouseMove(w.Image1, QPoint(38, 50));
    QTest::mouseClick(w.Image1, Qt::LeftButton, {}, QPoint(38, 50));
    EXPECT_EQ(w.Panel_mark->x(), 191);
    // Selector A index 1 draws the failure share in red: hour 7's bar.
    ChooseComboItem(w.AdvOfficeComboBox1, 1);
    QImage chart = w.ch->grab().toImage();
    EXPECT_EQ(chart.pixelColor(X(7), 249), QColor(255, 0, 0));
    EXPECT_EQ(chart.pixelColor(X(7), 171), QColor(255, 255, 255)) << "2000 s is 56 %";
    EXPECT_EQ(chart.pixelColor(X(7), 350), QColor(255, 0, 0)) << "defects";
    EXPECT_EQ(chart.pixelColor(X(1), 350), QColor(255, 255, 255));
    EXPECT_EQ(w.Overview().pixelColor(7, 5), QColor(255, 0, 0)) << "the overview's status line";
    // The handle dragged back to the month's start for the picture.
    QScrollBar* bar = w.ScrollBox1->horizontalScrollBar();
    ASSERT_GT(bar->value(), 0);
    DragScrollHandle(bar, -bar->width());
    ASSERT_EQ(bar->value(), 0);
    QTest::mouseMove(w.ch, QPoint(X(7), 130));
    Shot(w, "TMPI_Trend_MC");
}

// What both client programs install with their report factory, not a recorder of the test:
// the double clicks reach the factory's own report windows.
TEST_F(TrendWindows, TheProgramsReportSetUpOpensTheReportsOfTheMachineTrend) {
    const TMPI_TrendReports recorders = MPI_TrendReports();
    QStringList opened;
    MRP_Windows.InstallOpener([&opened](const TMRP_Open& o) { opened << o.Text(); });
    MRP_InstallWindows(&MRP_Factory);
    TMPI_Trend_MC w;
    w.nrsv = kSv;
    Open(w);
    QTest::mouseMove(w.ch, QPoint(X(7), 130));
    userinput::DoubleClick(w.ch, QPoint(X(7), 130));
    QTest::mouseMove(w.ch, QPoint(X(7), 150));
    userinput::DoubleClick(w.ch, QPoint(X(7), 150));
    MPI_TrendReports() = recorders;
    MRP_Windows.InstallOpener(nullptr);
    MRP_Windows.InstallFactory(nullptr);
    EXPECT_EQ(opened, (QStringList{"TMRP_S_User(user_id=56) BuildForm",
                                   "TMRP_S_Task(task_id=901) BuildForm"}));
    EXPECT_EQ(Calls(), QString()) << "nothing only logged";
}

// The button that stretches the window over the screen shows its picture: framework icon 42,
// whole inside the button, in the machine, full-HD and group windows alike.
TEST_F(TrendWindows, TheStretchButtonShowsItsPicture) {
    const menuimages::TColouredFrameworkList icons;
    cfg_grupa[1].lsv[1].id = kSv;
    SVGrupa.nr = 1;
    TMPI_Trend_MC w;
    TMPI_TrendHD_MC hd;
    TMPI_Trend_GR gr;
    w.nrsv = kSv;
    hd.nrsv = kSv;
    for (QWidget* t : std::initializer_list<QWidget*>{&w, &hd, &gr}) {
        SCOPED_TRACE(t->objectName().toStdString());
        Open(*t);
        auto* b = t->findChild<QPushButton*>(QStringLiteral("XiButton1"));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->text().isEmpty());
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_GT(sight::InkPixels(*b), 40);
        const QImage shot = b->grab().toImage();
        menuimages::ExpectOnly(shot, shot.rect(), menuimages::TList::Framework, 42, 100);
        // Whole: none of the picture on the button's edge.
        const QRgb own = menuimages::Colour(menuimages::TList::Framework, 42);
        const QRect inner = shot.rect().adjusted(1, 1, -1, -1);
        EXPECT_EQ(menuimages::PixelsOf(shot, shot.rect(), own),
                  menuimages::PixelsOf(shot, inner, own));
        // A click lays the window from the screen's left edge over its width less 4 px (the
        // test's screen is narrower than the window may be: then the window's least width).
        t->move(200, t->y());
        userinput::ClickButton(b);
        EXPECT_EQ(t->x(), 1);
        EXPECT_EQ(t->width(),
                  std::max(t->minimumWidth(), t->screen()->availableGeometry().width() - 4));
    }
}

TEST_F(TrendWindows, TheMonthSelectorReloadsAndAMonthWithoutCyclesDrawsEmptyBars) {
    TMPI_Trend_MC w;
    w.nrsv = kSv;
    Open(w);
    ChooseComboItem(w.rm->cbmc, 1); // February: no bars
    EXPECT_EQ(w.rm->mc, 2);
    EXPECT_TRUE(w.Panel_ym->isEnabled());
    EXPECT_EQ(w.cykli_max, 0);
    EXPECT_EQ(w.kwh_max, 0);
    EXPECT_EQ(MPI_Trend_pp.td[0][7].rc, 0);
    const QImage chart = w.ch->grab().toImage();
    EXPECT_EQ(chart.pixelColor(X(7), 334), QColor(255, 255, 255)) << "row B empty";
    EXPECT_EQ(chart.pixelColor(X(7), 444), QColor(255, 255, 255)) << "energy empty";
    EXPECT_EQ(chart.pixelColor(X(7), 70), QColor(255, 0, 0)) << "no data in a past month";
}

TEST_F(TrendWindows, WhileAMonthLoadsItsSelectorIsOffAndNoSecondLoadStarts) {
    TMPI_Trend_MC w;
    w.nrsv = kSv;
    Open(w);
    bool selectorOn = true;
    QString second;
    // Timers run while the load lets the window repaint; the user's input waits.
    QTimer::singleShot(0, &w, [&] {
        selectorOn = w.Panel_ym->isEnabled();
        second = MPI_Trend_pp.GetData(1, kSv, 2026, 3).text;
    });
    // The month handler itself: a pick from the month list would run the timer above before
    // the load starts, while the list waits for its own events.
    w.MonthChanged();
    EXPECT_FALSE(selectorOn);
    EXPECT_TRUE(second.contains("already running")) << second;
    EXPECT_TRUE(w.Panel_ym->isEnabled());
    EXPECT_EQ(MPI_Trend_pp.td[0][1].rc, 1) << "the first load is whole";
}

TEST_F(TrendWindows, TheFullHDWindowSumsARangeMarkedInEitherOrder) {
    TMPI_TrendHD_MC w;
    w.nrsv = kSv;
    Open(w);
    ASSERT_TRUE(w.recompute);
    EXPECT_TRUE(w.Label_l->text().contains("początek/koniec"));
    QTest::mouseMove(w.ch, QPoint(X(6), 300)); // the later point first
    userinput::DoubleClick(w.ch, QPoint(X(6), 300));
    EXPECT_TRUE(w.cr_f);
    EXPECT_TRUE(w.Label_l->text().contains("koniec zakresu"));
    QTest::mouseMove(w.ch, QPoint(X(2), 300));
    userinput::DoubleClick(w.ch, QPoint(X(2), 300));
    EXPECT_FALSE(w.cr_f);
    const QString r = w.HTMLabel_range->HTML();
    // Hours 2..5 (the later hour excluded): cycles 101 + 102 + 103 + 104.
    EXPECT_TRUE(r.contains("cykli<ind=\"130\">410<br>")) << r.toStdString();
    EXPECT_TRUE(r.contains("Produkt<ind=\"130\">200<br>")) << r.toStdString();
    EXPECT_TRUE(r.contains("6.00 kWh")) << r.toStdString();
    const QImage chart = w.ch->grab().toImage();
    EXPECT_EQ(chart.pixelColor(X(4), 655), QColor(44, 44, 255)) << "the range bar";
    w.resize(1900, 1000);
    Shot(w, "TMPI_TrendHD_MC");

    // An operator under the mouse opens the full-HD report instead of marking.
    QTest::mouseMove(w.ch, QPoint(X(3), 130));
    userinput::DoubleClick(w.ch, QPoint(X(3), 130));
    EXPECT_EQ(Calls(), "TMRP_Factory.raport_operator_hds(55)");
    EXPECT_FALSE(w.cr_f);
    // Both points in one hour: nothing summed.
    QTest::mouseMove(w.ch, QPoint(X(3), 300));
    userinput::DoubleClick(w.ch, QPoint(X(3), 300));
    userinput::DoubleClick(w.ch, QPoint(X(3), 300));
    EXPECT_TRUE(w.HTMLabel_range->HTML().contains("cykli<ind=\"130\">0<br>"));
    // A change of month keeps the first point and waits for the second.
    ChooseComboItem(w.rm->cbmc, 1);
    EXPECT_TRUE(w.cr_f);
    EXPECT_EQ(w.cr_idx2, 3);
}

// A label's text whole on the window: every line within the label's height, the label within
// the window, each value in its column of 130 px after its caption.
void ExpectWhole(const QWidget& window, const THBX_HTMLabel* l, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(l->isVisibleTo(&window));
    EXPECT_LE(l->document()->size().height(), l->viewport()->height() + 0.5)
        << l->toPlainText().toStdString();
    // Within its panel, and the panel within the window.
    const QWidget* panel = l->parentWidget();
    EXPECT_TRUE(panel->rect().contains(l->geometry()));
    EXPECT_TRUE(window.rect().contains(QRect(panel->mapTo(&window, QPoint(0, 0)), panel->size())));
    for (const shown::IndentedText& t : shown::IndentedTexts(l)) {
        EXPECT_EQ(t.column, 130) << testing::PrintToString(t);
        EXPECT_LE(t.end, l->viewport()->width()) << testing::PrintToString(t);
    }
}

TEST_F(TrendWindows, TheHoursDescriptionShowsWholeUnderTheCursorInBothLayouts) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<TMPI_Trend_MC>()> make;
        QSize size;
    } windows[] = {
        {"standard", [] { return std::make_unique<TMPI_Trend_MC>(); }, QSize(1600, 800)},
        {"full-HD", [] { return std::unique_ptr<TMPI_Trend_MC>(new TMPI_TrendHD_MC); },
         QSize(1900, 1000)},
    };
    for (const auto& c : windows) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TMPI_Trend_MC> w = c.make();
        w->nrsv = kSv;
        Open(*w);
        QTest::mouseMove(w->ch, QPoint(X(3), 130)); // an hour with an operator and cycles
        w->resize(c.size);
        QApplication::processEvents();
        QApplication::processEvents(); // the grown labels' panel
        ASSERT_TRUE(w->CursorText().contains("Nowak Anna"));
        ExpectWhole(*w, w->HTMLabel2, "the cursor's time");
        ExpectWhole(*w, w->HTMLabel1, "the hour's description");
        EXPECT_FALSE(shown::IndentedTexts(w->HTMLabel1).empty());
    }
}

// The operator and order rows write the names whole at 8 px into their segments, over the
// boxes; a name runs into none other (Kowal's first hour, under Nowak's name, is read under
// the cursor), and no box covers a name.
TEST_F(TrendWindows, TheOperatorAndOrderNamesAreWrittenWholeInBothLayouts) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<TMPI_Trend_MC>()> make;
    } windows[] = {
        {"standard", [] { return std::make_unique<TMPI_Trend_MC>(); }},
        {"full-HD", [] { return std::unique_ptr<TMPI_Trend_MC>(new TMPI_TrendHD_MC); }},
    };
    // The segment that starts after slot `after`'s close: its name at that close's x + 8.
    const auto nameX = [](int after) { return MPI_TrendSlotX(after, 10) + 8; };
    const struct {
        const char* text;
        int x, top; // where it is written; the row's box top
    } want[] = {
        {"Nowak Anna", 10 - 5 + 8, 120},
        {"ZL-900", 10 - 5 + 8, 145},
        {"Kowal Jan", nameX(27), 120}, // day 2, hour 3
        {"ZL-901", nameX(27), 145},
    };
    for (const auto& c : windows) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TMPI_Trend_MC> w = c.make();
        w->nrsv = kSv;
        Open(*w);
        ASSERT_TRUE(w->recompute);
        const wcheck::TDrawing d = wcheck::Drawing(*w->ch);
        std::vector<wcheck::TDrawnText> rows;
        for (const wcheck::TDrawnText& t : wcheck::DrawnBy(d, *w->ch))
            if (t.ink.top() >= 118 && t.ink.bottom() <= 168)
                rows.push_back(t);
        for (const auto& n : want) {
            SCOPED_TRACE(n.text);
            const auto at = std::find_if(rows.begin(), rows.end(), [&](const auto& t) {
                return t.text == QLatin1String(n.text);
            });
            ASSERT_NE(at, rows.end()) << "not written whole";
            EXPECT_NEAR(at->ink.left(), n.x, 2);
            EXPECT_GT(at->ink.top(), n.top);
            EXPECT_LT(at->ink.bottom(), n.top + 20);
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_FALSE(rows[i].text.contains(QChar(0x2026))) << rows[i].text.toStdString();
            for (size_t j = i + 1; j < rows.size(); ++j)
                EXPECT_FALSE(rows[i].ink.intersects(rows[j].ink))
                    << rows[i].text.toStdString() << " runs into " << rows[j].text.toStdString();
        }
        // Nothing filled over a name after it was written.
        size_t written = 0;
        for (const wcheck::TDrawnText& t : d.texts) {
            if (t.widget == w->ch && t.ink.top() >= 118)
                break;
            ++written;
        }
        for (const wcheck::TDrawnCover& cover : d.covers) {
            if (cover.after <= written)
                continue;
            for (const wcheck::TDrawnText& t : rows)
                EXPECT_FALSE(cover.area.intersects(t.shown)) << t.text.toStdString();
        }
        QScrollBar* bar = w->ScrollBox1->horizontalScrollBar();
        bar->setValue(0);
        Shot(*w,
             c.name == std::string("standard") ? "TMPI_Trend_MC_names" : "TMPI_TrendHD_MC_names");
    }
}

TEST_F(TrendWindows, TheHourTableListsTheMonthAndExportsNumbersAsNumbers) {
    TMPI_TrendHD_MC w;
    w.nrsv = kSv;
    Open(w);
    TExportTable exported;
    THBX_Exporter::InstallWindow(
        [&exported](THBX_Exporter& e) { exported = HBXC_BuildExportTable(e, false, 1); });
    int shown = 0;
    MPI_TrendReports().beforeModal = [&](QWidget* win) {
        auto* tab = dynamic_cast<TMPI_TrendHD_MC_tab*>(win);
        ASSERT_TRUE(tab);
        ++shown;
        QTimer::singleShot(0, tab, [tab] {
            QTableWidget* g = tab->sgt;
            EXPECT_EQ(tab->windowTitle(),
                      QStringLiteral("Miesięczna oś czasu dla Prasa <5>[TABLE]"));
            EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("D"));
            EXPECT_EQ(g->item(0, 5)->text(), QStringLiteral("Cykle"));
            EXPECT_EQ(g->item(28, 5)->text(), QStringLiteral("2 500")) << "day 2, hour 3";
            EXPECT_EQ(g->item(28, 8)->text(), QStringLiteral("1.44s"));
            EXPECT_EQ(g->item(28, 10)->text(), QStringLiteral("01:00:00"));
            EXPECT_EQ(g->item(28, 32)->text(), QStringLiteral("3600"));
            EXPECT_EQ(g->item(7, 19)->text(), QStringLiteral("00:33:20"));
            EXPECT_EQ(g->item(7, 23)->text(), QStringLiteral("Kowal Jan"));
            EXPECT_EQ(g->item(744, 1)->text(), QStringLiteral("31"));
            EXPECT_EQ(g->item(8, 5)->background().color(), QColor(255, 0, 0)) << "past, no data";
            EXPECT_EQ(g->item(600, 5)->background().color(), QColor(255, 255, 0)) << "future";
            EXPECT_TRUE(g->isColumnHidden(30));
            // The 2- to 4-pixel gaps between the column groups at their widths.
            EXPECT_EQ(gridsizes::Widths(g, 5), std::vector<int>({4, 27, 28, 3, 2}));
            // What the window shows of the title row, over the table's first 600 pixels.
            const auto titles = [tab, g] {
                QApplication::processEvents();
                const QRect row(g->viewport()->mapTo(tab, QPoint(0, 0)), QSize(600, 18));
                return tab->grab(row).toImage();
            };
            const QImage atTop = titles();
            ASSERT_TRUE(tab->XiButton5[31]) << "the last day of a long month is reachable";
            userinput::ClickButton(tab->XiButton5[31]);
            EXPECT_GE(g->rowViewportPosition(721), 0) << "day 31 in view";
            userinput::ClickButton(tab->XiButton5[2]);
            EXPECT_EQ(g->rowAt(g->rowHeight(0)), 25) << "day 2's first hour under the titles";
            EXPECT_EQ(titles(), atTop) << "the titles stay at the top";
            userinput::ClickButton(tab->XiButton6);
            userinput::ClickButton(tab->XiButton5[1]);
            Shot(*tab, "TMPI_TrendHD_MC_tab");
            tab->close();
        });
    };
    userinput::ClickButton(w.XiButton2);
    EXPECT_EQ(shown, 1);
    THBX_Exporter::InstallWindow(nullptr);
    ASSERT_EQ(exported.rows.size(), 744u) << "every grid row";
    ASSERT_EQ(exported.header.size(), 17);
    EXPECT_EQ(exported.header[5], QStringLiteral("PP"));
    const std::vector<TExportCell>& row = exported.rows[27];
    EXPECT_EQ(row[0].kind, TExportCell::Integer);
    EXPECT_EQ(row[0].value, 2);
    EXPECT_EQ(row[2].kind, TExportCell::Integer);
    EXPECT_EQ(row[2].value, 2500) << "2500 cycles, not the text 2 500";
    EXPECT_EQ(row[11].text, QStringLiteral("3600")) << "Ep in seconds";
    EXPECT_EQ(exported.rows[6][15].text, QStringLiteral("Kowal Jan"));
}

// The hour table's columns as its window shows them: each head cell's text over its column's
// width, the hidden columns left out.
TEST_F(TrendWindows, TheHourTableShowsItsColumnsAtTheirWidths) {
    TMPI_TrendHD_MC w;
    w.nrsv = kSv;
    Open(w);
    const QString none;
    const std::vector<shown::Column> columns = {{none, 4},
                                                {QStringLiteral("D"), 27},
                                                {QStringLiteral("H"), 28},
                                                {none, 3},
                                                {none, 2},
                                                {slang(419), 65},
                                                {slang(291), 74},
                                                {slang(315), 40},
                                                {QStringLiteral("ACC"), 64},
                                                {none, 2},
                                                {slang(229), 60},
                                                {slang(230), 60},
                                                {slang(231), 59},
                                                {none, 2},
                                                {slang(223), 60},
                                                {slang(224), 60},
                                                {slang(225), 60},
                                                {slang(226), 60},
                                                {slang(227), 60},
                                                {slang(228), 60},
                                                {none, 2},
                                                {QStringLiteral("kWh"), 84},
                                                {none, 2},
                                                {slang(505), 187},
                                                {slang(504), 201},
                                                {none, 64}};
    std::vector<shown::Column> seen;
    MPI_TrendReports().beforeModal = [&seen](QWidget* win) {
        auto* tab = dynamic_cast<TMPI_TrendHD_MC_tab*>(win);
        ASSERT_TRUE(tab);
        QTimer::singleShot(0, tab, [tab, &seen] {
            QApplication::processEvents();
            seen = shown::RowColumns(tab->sgt, 0);
            Shot(*tab, "TMPI_TrendHD_MC_tab_columns");
            tab->close();
        });
    };
    userinput::ClickButton(w.XiButton2);
    MPI_TrendReports().beforeModal = nullptr;
    EXPECT_EQ(seen, columns);
}

TEST_F(TrendWindows, TheGroupWindowHasOneRowPerOrdinaryMachine) {
    Machine(6, "Prasa 6");
    Machine(7, "Agregat", 1);
    cfg_grupa[1].nazwa = QStringLiteral("Hala A");
    cfg_grupa[1].lsv[1].id = kSv;
    cfg_grupa[1].lsv[2].id = 7;
    cfg_grupa[1].lsv[3].id = 6;
    SVGrupa.nr = 1;
    Bar(6, 2026, 3, 1, 9, 3000, 0, 0, 0, 0, 0, 0, 0);
    TMPI_Trend_GR w;
    Open(w);
    ASSERT_TRUE(w.recompute);
    EXPECT_EQ(w.title_bar->getCaption(), QStringLiteral("Miesięczna oś czasu dla Hala A"));
    EXPECT_EQ(MPI_Trend_pp.gcount, 2);
    EXPECT_EQ(w.ch->height(), 90);
    const int x10 = MPI_TrendSlotX(10, 150) + 2;
    QTest::mouseMove(w.ch, QPoint(x10, 38)); // the gap under the first machine belongs to it
    EXPECT_TRUE(w.HTMLabel2->HTML().startsWith("<b>Prasa &lt;5&gt;</b>")) << w.HTMLabel2->HTML();
    EXPECT_TRUE(w.HTMLabel1->HTML().contains("BRAK DANYCH"));
    QTest::mouseMove(w.ch, QPoint(x10, 45));
    EXPECT_TRUE(w.HTMLabel2->HTML().startsWith("<b>Prasa 6</b>"));
    EXPECT_FALSE(w.HTMLabel1->HTML().contains("Operator")) << "no operator lines";
    QTest::mouseMove(w.ch, QPoint(x10, 75));
    EXPECT_EQ(w.HTMLabel2->HTML(), QStringLiteral("--"));
    EXPECT_EQ(w.HTMLabel1->HTML(), QStringLiteral("--"));
    const QImage rows = w.ch->grab().toImage();
    EXPECT_EQ(rows.pixelColor(x10, 60), QColor(255, 0, 0)) << "Prasa 6's failure at 09:00";
    const QImage head = w.Chart1->grab().toImage();
    EXPECT_EQ(head.pixelColor(MPI_TrendSlotX(1, 150) + 2, 70), QColor(255, 255, 255))
        << "the no-data marks follow the first machine";
    EXPECT_EQ(head.pixelColor(x10, 70), QColor(255, 0, 0));
    // The header follows the rows as the handle is dragged along and back.
    QScrollBar* bar = w.AdvScrollBox1->horizontalScrollBar();
    DragScrollHandle(bar, bar->width() / 3);
    ASSERT_GT(bar->value(), 0);
    EXPECT_EQ(w.Panel2->x(), bar->value());
    DragScrollHandle(bar, -bar->width());
    ASSERT_EQ(bar->value(), 0);
    EXPECT_EQ(w.Panel2->x(), 0);
    w.resize(1600, 500);
    Shot(w, "TMPI_Trend_GR");
}

TEST_F(TrendWindows, AGroupWithoutOrdinaryMachinesListsOnlyTheHeader) {
    Machine(7, "Agregat", 1);
    cfg_grupa[1].lsv[1].id = 7;
    SVGrupa.nr = 1;
    TMPI_Trend_GR w;
    Open(w);
    EXPECT_EQ(MPI_Trend_pp.gcount, 0);
    EXPECT_EQ(w.ch->height(), 30);
}

TEST_F(TrendWindows, TheAggregateWindowOffersWorkAndFailureAndATallEnergyRow) {
    cfg_sv[kSv].FC.tryb = 1;
    TMPI_TrendAG_MC w;
    w.nrsv = kSv;
    Open(w);
    ASSERT_TRUE(w.recompute);
    EXPECT_EQ(w.ini_key, QStringLiteral("mtrendag"));
    EXPECT_EQ(w.AdvOfficeComboBox1->count(), 2);
    EXPECT_FALSE(w.AdvOfficeComboBox2->isVisibleTo(&w));
    ChooseComboItem(w.AdvOfficeComboBox1, 1); // "Awaria"
    const QImage chart = w.ch->grab().toImage();
    EXPECT_EQ(chart.pixelColor(X(7), 199), QColor(255, 0, 0));
    EXPECT_EQ(chart.pixelColor(X(28), 293), QColor(0, 148, 210)) << "the highest energy hour";
    EXPECT_EQ(chart.pixelColor(X(28), 291), QColor(255, 255, 255));
    QTest::mouseMove(w.ch, QPoint(X(1), 300));
    EXPECT_FALSE(w.CursorText().contains("Produkt")) << w.CursorText();
    EXPECT_TRUE(w.CursorText().contains("1.50 kWh")) << w.CursorText();
    QTest::mouseMove(w.ch, QPoint(X(1), 130));
    userinput::DoubleClick(w.ch, QPoint(X(1), 130));
    EXPECT_EQ(Calls(), "TMRP_Factory.raport_operator(55)");
    Shot(w, "TMPI_TrendAG_MC");
}

TEST_F(TrendWindows, TheEnergyWindowSumsTheGroupsMachinesHourByHour) {
    Machine(6, "Prasa 6");
    Machine(7, "Agregat", 1);
    cfg_grupa[1].nazwa = QStringLiteral("Hala A");
    for (int j : {1, 2, 3})
        cfg_grupa[1].lsv[size_t(j)].id = j == 1 ? kSv : j == 2 ? 6 : 7;
    Bar(6, 2026, 3, 1, 0, 0, 3000, 5, 0, 0, 2.25, 0, 0);
    Bar(7, 2026, 3, 1, 0, 0, 3000, 5, 0, 0, 100, 0, 0); // an aggregate: not counted
    TMPI_Trend_kWh w;
    w.grupa_nr = 1;
    Open(w);
    ASSERT_TRUE(w.recompute);
    EXPECT_EQ(w.title_bar->getCaption(),
              QStringLiteral("Mieszięczne zużycie energii dla grupy:  Hala A"));
    EXPECT_FLOAT_EQ(MPI_Trend_pp.td[0][1].kwg, 3.75f);
    EXPECT_EQ(MPI_Trend_pp.td[0][1].rc, 2);
    EXPECT_EQ(MPI_Trend_pp.td[0][1].cykli, 0) << "rows A and B stay empty";
    EXPECT_FLOAT_EQ(w.kwh_max, 3.75f);
    QTest::mouseMove(w.ch, QPoint(X(1), 300));
    EXPECT_TRUE(w.HTMLabel2->HTML().startsWith("czas w pozycji kursora"));
    EXPECT_FALSE(w.Image2->isVisibleTo(&w));
    Shot(w, "TMPI_Trend_kWh");
}

// A group window's month, chosen as a person chooses it: its members' months read in one
// snapshot, so the database starts one transaction for them, not one a member.
TEST_F(TrendWindows, AGroupWindowsMonthReadsItsMembersInOneSnapshot) {
    Machine(6, "Prasa 6");
    Machine(8, "Prasa 8");
    cfg_grupa[1].nazwa = QStringLiteral("Hala A");
    for (int j : {1, 2, 3})
        cfg_grupa[1].lsv[size_t(j)].id = j == 1 ? kSv : j == 2 ? 6 : 8;
    SVGrupa.nr = 1;
    const struct {
        const char* name;
        std::function<std::pair<std::unique_ptr<QDialog>, TMesRMDZ*>()> open;
    } cases[] = {
        {"group",
         [] {
             auto w = std::make_unique<TMPI_Trend_GR>();
             TMesRMDZ* rm = w->rm;
             return std::pair<std::unique_ptr<QDialog>, TMesRMDZ*>(std::move(w), rm);
         }},
        {"energy",
         [] {
             auto w = std::make_unique<TMPI_Trend_kWh>();
             w->grupa_nr = 1;
             TMesRMDZ* rm = w->rm;
             return std::pair<std::unique_ptr<QDialog>, TMesRMDZ*>(std::move(w), rm);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [w, rm] = c.open();
        Open(*w);
        const int64_t before = dbtest::NextTransaction(&conn->db);
        ChooseComboItem(rm->cbmc, 1); // February
        const int64_t after = dbtest::NextTransaction(&conn->db);
        EXPECT_EQ(rm->mc, 2);
        // The snapshot and the second count's own; a transaction a member would be four.
        EXPECT_LE(after - before, 2);
        EXPECT_FALSE(TFIBReportRead::Active());
    }
}

// A trend window opened for one case and its settings key.
struct TOpenedTrend {
    std::unique_ptr<QDialog> w;
    QString key;
};

template <class W> TOpenedTrend Opened(std::unique_ptr<W> w) {
    const QString key = w->ini_key;
    return {std::move(w), key};
}

TEST_F(TrendWindows, EveryEndingKeepsTheWindowsPlace) {
    const auto restoreGroup = qScopeGuard([] { SVGrupa.nr = 0; });
    cfg_grupa[1].nazwa = QStringLiteral("Hala A");
    cfg_grupa[1].lsv[1].id = kSv;
    SVGrupa.nr = 1;
    const auto machine = []<class W>() {
        auto w = std::make_unique<W>();
        w->nrsv = kSv;
        return Opened(std::move(w));
    };
    const std::function<TOpenedTrend()> windows[] = {
        [&] { return machine.operator()<TMPI_Trend_MC>(); },
        [&] { return machine.operator()<TMPI_TrendHD_MC>(); },
        [] { return Opened(std::make_unique<TMPI_Trend_GR>()); },
        [] {
            auto tab = std::make_unique<TMPI_TrendHD_MC_tab>();
            tab->tcaption = QStringLiteral("[TABLE]");
            return Opened(std::move(tab));
        },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const std::function<TOpenedTrend()>& open : windows)
        for (const endings::TWay& way : endings::kEscAndTitleBar) {
            const QString file = dir.filePath(QStringLiteral("user%1.ini").arg(++n));
            const endings::TUserIni user(file);
            TOpenedTrend o = open();
            SCOPED_TRACE((o.key + QStringLiteral(", ") + QLatin1String(way.name)).toStdString());
            const QRect at = endings::ShowAt(*o.w, QRect(30, 50, 1500, 900));
            EXPECT_TRUE(endings::Ends(static_cast<QWidget&>(*o.w), way.end));
            // Read back from the file, as the next opening reads it.
            EXPECT_EQ(TIniFile(file).ReadString(o.key, QStringLiteral("FormSize"), QString()),
                      endings::FormSize(at));
        }
}

} // namespace
