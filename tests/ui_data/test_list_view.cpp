// A full list window built from a column model: it shows, sorts, finds, filters and colours
// its rows; marks and deletes through the window's actions; its settings come back.

#include "list_fixture.h"
#include "report_pdf_check.h"
#include "screenshot.h"

#include "UMultiEdit.h"
#include "test_app.h"
#include "uHBXC_FRX.h"
#include "uHBXC_SForm.h"
#include "uHBXC_dataView.h"
#include "uHBXL_Vgrid.h"
#include "uHBXL_ui.h"
#include "uHBX_Lang.h"
#include "uHBX_RES_DM.h"
#include "user_input.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using namespace listtest;

QString ScreensDir() {
    const QString d = QStringLiteral(VINTU_SCREENS_DIR);
    QDir().mkpath(d);
    return d;
}

// The catalogue window of the tests: it answers the view's actions as a real window does.
struct Window {
    QWidget base;
    THBXC_DataObject model;
    THBXC_DataView view;
    std::vector<int> actions;
    QString where;

    explicit Window(const QString& section = QStringLiteral("towary")) {
        model.Q_table = QStringLiteral("TOWAR");
        model.DefaultSortField = QStringLiteral("symbol");
        model.AddInteger(QStringLiteral("ID"), QStringLiteral("Id"), QStringLiteral("HX"), 40);
        model.AddBoolean(QStringLiteral("M"), QStringLiteral("M"), QString(), 1);
        model.AddString(QStringLiteral("SYMBOL"), QStringLiteral("Symbol"), QStringLiteral("SLFX"),
                        70, 0, 0);
        model.AddString(QStringLiteral("NAZWA"), QStringLiteral("Nazwa^L150"),
                        QStringLiteral("SLFXPB"), 150, 0, 0);
        model.AddFloat(QStringLiteral("ILOSC"), QStringLiteral("Ilość"), QStringLiteral("RXP"), 70,
                       QStringLiteral("0.00"));
        model.AddDate(QStringLiteral("DATA_P"), QStringLiteral("Data"), QStringLiteral("S"), 90);
        model.AddInteger(QStringLiteral("STATUS"), QStringLiteral("Status"), QStringLiteral("C"),
                         50);
        model.AddString(QStringLiteral("OPIS_DESC"), QStringLiteral("Opis"), QStringLiteral("S"),
                        80, 0, 0);
        view.DSA.DB = nullptr;
        view.cfg.base_panel = &base;
        view.cfg.DataO = &model;
        view.cfg.ini_section = section;
        view.cfg.aTitle = QStringLiteral("Towary");
        view.cfg.use_column_m = true;
        view.cfg.show_button_print = true;
        view.cfg.show_button_clone = true;
        view.cfg.footer_use = true;
        view.OnActionEvent = [this](int a) { Act(a); };
        view.AddCFStatic(1, QStringLiteral("status"), 0x0000FF, 0xE0E0FF);
        view.AddCFCA(2, QStringLiteral("NAZWA"), QStringLiteral("STATUS"));
        view.AddCFArray(2, 1, 0x000000, 0x80FF80);
    }
    void Make(TpFIBDatabase* db) {
        view.DSA.DB = db;
        view.makeView();
        base.resize(820, 420);
        base.show();
        Load();
    }
    void Load() {
        view.Reload(kSelect + QStringLiteral(" where 1 = 1 ") + view.MAsStr(QStringLiteral("T")));
    }
    void Act(int a) {
        actions.push_back(a);
        switch (a) {
        case 9:
            view.DSA.MarkerChange_before(1, QStringLiteral("M"));
            Load();
            view.DSA.MarkerChange_end(1);
            break;
        case 5:
            if (view.DSA.RecordDelete(1, QStringLiteral("NAZWA")))
                Load();
            break;
        case 8:
            view.DSA.MarkerReset(1, QStringLiteral("M"));
            Load();
            break;
        case 10:
            Load();
            break;
        default:
            break;
        }
    }
    QStringList Column(const QString& field) {
        QStringList out;
        for (int r = 0; r < view.DSA.View(1)->rowCount(); ++r)
            out << view.DSA.ValueAt(1, r, field).toString();
        return out;
    }
    template <class T> T* Child(const char* name) {
        return base.findChild<T*>(QString::fromLatin1(name));
    }
    int ViewColumn(const QString& field) { return view.DSA.Rows(1)->FieldIndex(field); }
};

using userinput::ClickTitle;

// Orders as the windows write them: "%1" the sorted field, "%2" another one; and the direction
// the first click on the sorted field's title gives.
struct TWrittenOrder {
    const char* order;
    bool descAfter;
};
constexpr TWrittenOrder kWrittenOrders[] = {
    {"%1", true},       {"%1 asc", true},          {"%1  ASC", true},
    {" %1 Asc ", true}, {"%1 asc, %2 desc", true}, {"%1 desc", false},
    {"%1 DeSc", false}, {"%1 DESC,%2", false},
};

QString Written(const TWrittenOrder& c, const QString& field, const QString& other) {
    return QString::fromLatin1(c.order)
        .replace(QLatin1String("%1"), field)
        .replace(QLatin1String("%2"), other);
}

// The list as written shows the field's rows and the header's mark in that direction; one
// click on the field's title turns both.
void ExpectTheFirstClickTurns(TQXDBGrid* g, const THBXC_DSA& dsa, const QString& field,
                              const TWrittenOrder& c, const QStringList& ascending) {
    const int col = dsa.Rows(1)->FieldIndex(field);
    ASSERT_GE(col, 0);
    auto rows = [&] {
        QStringList out;
        for (int r = 0; r < dsa.View(1)->rowCount(); ++r)
            out << dsa.ValueAt(1, r, field).toString();
        return out;
    };
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    const QHeaderView* h = g->horizontalHeader();
    EXPECT_EQ(rows(), c.descAfter ? ascending : descending);
    EXPECT_EQ(h->sortIndicatorSection(), col);
    EXPECT_EQ(h->sortIndicatorOrder(), c.descAfter ? Qt::AscendingOrder : Qt::DescendingOrder);
    ClickTitle(g, col);
    EXPECT_EQ(g->OrderFields(), c.descAfter ? field + QStringLiteral(" DESC") : field);
    EXPECT_EQ(rows(), c.descAfter ? descending : ascending);
    EXPECT_EQ(h->sortIndicatorSection(), col);
    EXPECT_EQ(h->sortIndicatorOrder(), c.descAfter ? Qt::DescendingOrder : Qt::AscendingOrder);
}

class ListView : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        env.SetUp();
    }
    void TearDown() override { env.TearDown(); }
    Env env;
};

TEST_F(ListView, ShowsSortsAndColours) {
    Window w;
    w.Make(env.db.get());
    TQXDBGrid* g = w.view.dbgrid;
    EXPECT_EQ(g->OrderFields(), QStringLiteral("symbol")); // the model's default order
    EXPECT_EQ(w.Column(QStringLiteral("SYMBOL")).first(), QStringLiteral("S-01"));
    EXPECT_TRUE(g->isColumnHidden(w.ViewColumn(QStringLiteral("ID"))));
    EXPECT_EQ(
        g->model()->headerData(w.ViewColumn(QStringLiteral("NAZWA")), Qt::Horizontal).toString(),
        HBX.LANG->fraza(150)); // the caption's phrase marker
    EXPECT_EQ(w.view.HTMLabel_count->text(), QStringLiteral("&nbsp; <b>6</b> rec."));
    EXPECT_EQ(g->columnWidth(w.ViewColumn(QStringLiteral("M"))), 30);

    // A title click sorts by that column, a second click turns the direction.
    // The header's indicator marks the sorted column and its direction.
    const int nazwa = w.ViewColumn(QStringLiteral("NAZWA"));
    QHeaderView* h = g->horizontalHeader();
    EXPECT_EQ(h->sortIndicatorSection(), w.ViewColumn(QStringLiteral("SYMBOL")));
    ClickTitle(g, nazwa);
    EXPECT_EQ(w.Column(QStringLiteral("NAZWA")),
              QStringList({"abc", "ąbc", "Lublin", "Łódź", "O'Brien", "Zegar 100%"}));
    EXPECT_EQ(h->sortIndicatorSection(), nazwa);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    ClickTitle(g, nazwa);
    EXPECT_EQ(g->OrderFields(), QStringLiteral("NAZWA DESC"));
    EXPECT_EQ(g->GetOrderString(), QStringLiteral("order by upper(NAZWA) DESC"));
    EXPECT_EQ(w.Column(QStringLiteral("NAZWA")).first(), QStringLiteral("Zegar 100%"));
    EXPECT_EQ(h->sortIndicatorSection(), nazwa);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    ClickTitle(g, w.ViewColumn(QStringLiteral("STATUS"))); // no S key
    EXPECT_EQ(g->OrderFields(), QStringLiteral("NAZWA DESC"));
    EXPECT_EQ(w.Column(QStringLiteral("NAZWA")).first(), QStringLiteral("Zegar 100%"));
    EXPECT_EQ(h->sortIndicatorSection(), nazwa) << "a title that does not sort moves nothing";
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    // ... drawn at the right end of the sorted title only.
    QApplication::processEvents();
    const QImage titles = h->grab().toImage();
    auto marked = [&](int logical) {
        const int right = h->sectionViewportPosition(logical) + h->sectionSize(logical) - 1;
        const QColor bg = g->TitleColor(logical);
        for (int x = right - 12; x < right - 3; ++x)
            for (int y = h->height() / 2 - 3; y <= h->height() / 2 + 3; ++y)
                if (titles.pixelColor(x, y) != bg)
                    return true;
        return false;
    };
    EXPECT_TRUE(marked(nazwa));
    EXPECT_FALSE(marked(w.ViewColumn(QStringLiteral("SYMBOL"))));

    // Colours: the status formula colours STATUS cells; the array formula colours NAZWA by the
    // row's status; the zero date shows dashes.
    TQXCellColors c;
    g->OnCellColors(0, QStringLiteral("STATUS"), c);
    EXPECT_EQ(c.background, QColor(0xFF, 0xE0, 0xE0));
    int lublin = w.Column(QStringLiteral("NAZWA")).indexOf(QStringLiteral("Lublin"));
    c = TQXCellColors();
    g->OnCellColors(lublin, QStringLiteral("NAZWA"), c);
    EXPECT_EQ(c.background, QColor(0x80, 0xFF, 0x80));
    const int abcRow = w.Column(QStringLiteral("NAZWA")).indexOf(QStringLiteral("ąbc"));
    const QModelIndex zero = g->model()->index(abcRow, w.ViewColumn(QStringLiteral("DATA_P")));
    EXPECT_EQ(TQXCellDelegate::CellText(*g->Column(QStringLiteral("DATA_P")), zero),
              TQXDBGrid::kZeroText);
    g->selectionModel()->setCurrentIndex(g->model()->index(lublin, nazwa),
                                         QItemSelectionModel::ClearAndSelect |
                                             QItemSelectionModel::Rows);
    EXPECT_EQ(w.view.DSA.ID(1), 2);
    w.view.Footer_txt(QStringLiteral("<b>stopka</b>"));
    w.view.ShowFindBox();
    QApplication::processEvents();
    shots::SaveAs(w.base, ScreensDir(), QStringLiteral("THBXC_DataView"));
}

TEST_F(ListView, TheFirstClickOnTheSortedTitleTurnsItHoweverTheOrderIsWritten) {
    int n = 0;
    for (const TWrittenOrder& c : kWrittenOrders) {
        const QString order = Written(c, QStringLiteral("symbol"), QStringLiteral("nazwa"));
        SCOPED_TRACE(order.toStdString());
        Window w(QStringLiteral("kier%1").arg(++n)); // no order kept from an earlier session
        w.model.DefaultSortField = order;
        w.Make(env.db.get());
        ExpectTheFirstClickTurns(w.view.dbgrid, w.view.DSA, QStringLiteral("SYMBOL"), c,
                                 {"S-01", "S-02", "S-03", "S-04", "S-05", "S-06"});
    }
}

TEST_F(ListView, FindBoxFindsAndFiltersAfterThePause) {
    Window w;
    w.Make(env.db.get());
    ASSERT_TRUE(w.view.fpanel_findBox->isHidden());
    w.view.ShowFindBox();
    EXPECT_FALSE(w.view.fpanel_findBox->isHidden());
    EXPECT_EQ(w.view.ffb_localfiltr_edit->toolTip(),
              QStringLiteral("filtruj w kolumnach:  Symbol,  ") + HBX.LANG->fraza(150));
    ASSERT_EQ(w.view.ffb_find_combobox->count(), 2);

    w.view.ffb_find_combobox->setCurrentIndex(1); // Nazwa
    w.view.ffb_find_edit->setText(QStringLiteral("BC"));
    userinput::ClickButton(w.view.ffb_button_find_next);
    EXPECT_EQ(w.view.DSA.ID(1), 3);
    userinput::ClickButton(w.view.ffb_button_find_next);
    EXPECT_EQ(w.view.DSA.ID(1), 4);
    userinput::ClickButton(w.view.ffb_button_find_prior);
    EXPECT_EQ(w.view.DSA.ID(1), 3);
    EXPECT_EQ(w.view.dbgrid->currentIndex().row(), w.view.DSA.Current(1)); // the grid follows

    // Five quick keys restart the pause each time; the filter runs once when it ends.
    QTest::keyClicks(w.view.ffb_localfiltr_edit, QStringLiteral("o'bri"));
    EXPECT_TRUE(w.view.xtimer.isActive());
    EXPECT_EQ(w.view.xtimer.interval(), 250);
    EXPECT_EQ(w.view.DSA.View(1)->rowCount(), 6);
    w.view.FilterTimer();
    EXPECT_FALSE(w.view.xtimer.isActive());
    EXPECT_EQ(w.Column(QStringLiteral("NAZWA")), QStringList{QStringLiteral("O'Brien")});
    w.Load(); // the filter survives a reload
    EXPECT_EQ(w.view.DSA.View(1)->rowCount(), 1);

    w.view.ffb_localfiltr_edit->setText(QStringLiteral("' or ''='"));
    w.view.FilterTimer();
    EXPECT_TRUE(w.view.DSA.NoVisibleRecord(1));
    EXPECT_TRUE(w.view.ffb_localfiltr_edit->styleSheet().contains(QStringLiteral("#FF0000")));

    // Edit and Clone do nothing on an empty list; Add and Delete are still raised.
    w.actions.clear();
    userinput::ClickButton(w.view.fbutton_action_edit);
    userinput::ClickButton(w.view.fbutton_action_clone);
    userinput::ClickButton(w.view.fbutton_action_add);
    EXPECT_EQ(w.actions, std::vector<int>{1});

    w.view.HideFindBox(); // closing clears the filter text; the filter goes with it
    EXPECT_TRUE(w.view.ffb_localfiltr_edit->text().isEmpty());
    w.view.FilterTimer();
    EXPECT_EQ(w.view.DSA.View(1)->rowCount(), 6);

    userinput::ClickButton(w.view.fbutton_findbox); // the find box again, with its id buttons
    EXPECT_FALSE(w.view.ffb_button_sf->isEnabled());
    w.view.SetSFID(4);
    EXPECT_TRUE(w.view.ffb_button_sf->isEnabled());
    userinput::ClickButton(w.view.ffb_button_sf);
    EXPECT_EQ(w.view.DSA.ID(1), 4);
    w.actions.clear();
    userinput::ClickButton(w.view.ffb_button_sf1r);
    EXPECT_TRUE(w.view.id_1r_mode);
    EXPECT_EQ(w.view.id_1r, 4);
    EXPECT_EQ(w.actions, std::vector<int>{0});
    EXPECT_TRUE(w.view.Panel1RVisible());
    w.view.HidePanel1R();
    EXPECT_FALSE(w.view.id_1r_mode);
}

TEST_F(ListView, MarksAndDeletesThroughTheWindow) {
    Window w;
    w.Make(env.db.get());
    ASSERT_TRUE(w.view.DSA.LocateId(1, 5));
    const int mcol = w.ViewColumn(QStringLiteral("M"));
    // A double click on the mark column toggles the mark.
    userinput::DoubleClickCell(w.view.dbgrid, w.view.DSA.Current(1), mcol);
    EXPECT_EQ(w.actions.back(), 9);
    EXPECT_EQ(env.Mark(5), 1);
    EXPECT_EQ(w.view.DSA.ID(1), 5);             // the window stays on the row
    userinput::ClickButton(w.view.fcheckbox_m); // only marked rows
    EXPECT_EQ(w.view.MAsStr(QStringLiteral("T")), QStringLiteral("And T.M <>0"));
    EXPECT_EQ(w.view.DSA.View(1)->rowCount(), 1);
    userinput::ClickButton(w.view.fcheckbox_m_not);
    EXPECT_EQ(w.view.DSA.View(1)->rowCount(), 5);
    userinput::ClickButton(w.view.fcheckbox_m);
    userinput::ClickButton(w.view.fbutton_mreset);
    EXPECT_EQ(env.Mark(5), 0);

    // A double-click elsewhere edits; Delete asks, and a row still in use is refused with 126.
    userinput::DoubleClickCell(w.view.dbgrid, 0, w.ViewColumn(QStringLiteral("NAZWA")));
    EXPECT_EQ(w.actions.back(), 2);
    ASSERT_TRUE(w.view.DSA.LocateId(1, 2));
    env.dialog->answers = {true};
    userinput::ClickButton(w.view.fbutton_action_delete);
    EXPECT_EQ(env.dialog->shown.last(), HBX.LANG->fraza(126));
    EXPECT_EQ(env.Count(), 6);
    ASSERT_TRUE(w.view.DSA.LocateId(1, 6));
    env.dialog->answers = {true};
    userinput::ClickButton(w.view.fbutton_action_delete);
    EXPECT_EQ(env.Count(), 5);
    EXPECT_EQ(w.view.HTMLabel_count->text(), QStringLiteral("&nbsp; <b>5</b> rec."));

    // Nobody logged in: every tool button is off.
    w.view.login_change(true, true, true, true);
    EXPECT_FALSE(w.view.fbutton_action_add->isEnabled());
    EXPECT_FALSE(w.view.fbutton_action_print->isEnabled());
    EXPECT_FALSE(w.view.TestTabFlag(21));
    EXPECT_TRUE(w.view.TestTabFlag(3));
    EXPECT_FALSE(w.view.TestTabFlag(3));
    ASSERT_TRUE(w.view.DSA.LocateId(1, w.view.DSA.ID(1) == 3 ? 4 : 3));
    EXPECT_TRUE(w.view.TestTabFlag(3)); // once again after a row change
}

// A double-click on a row edits it, or takes it in a picker or in a list without tool
// buttons; a list without a tool bar has nothing to edit with. The mark column toggles the
// mark only where the list uses it.
TEST_F(ListView, ADoubleClickEditsOrTakesTheRowAsTheListIsSet) {
    const struct {
        const char* name;
        bool noToolButton, noToolBar, select, columnM;
        const char* field;
        int action; // -1: none
    } cases[] = {
        {"tool buttons", false, false, false, true, "NAZWA", 2},
        {"picker", false, false, true, true, "NAZWA", 13},
        {"no tool buttons", true, false, false, true, "NAZWA", 13},
        {"no tool buttons, picker", true, false, true, true, "NAZWA", 13},
        {"no tool bar", false, true, false, true, "NAZWA", -1},
        {"no tool bar, picker", false, true, true, true, "NAZWA", 13},
        {"mark column used", false, false, false, true, "M", 9},
        {"mark column unused", false, false, false, false, "M", 2},
        {"mark column unused, picker", false, false, true, false, "M", 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.view.cfg.no_tool_button = c.noToolButton;
        w.view.cfg.no_lool_bar = c.noToolBar;
        w.view.cfg.mode_select = c.select;
        w.view.cfg.use_column_m = c.columnM;
        w.Make(env.db.get());
        EXPECT_EQ(w.view.fbutton_action_edit == nullptr, c.noToolButton || c.noToolBar);
        w.actions.clear();
        userinput::DoubleClickCell(w.view.dbgrid, 0, w.ViewColumn(QString::fromLatin1(c.field)));
        if (c.action < 0)
            EXPECT_TRUE(w.actions.empty());
        else
            EXPECT_EQ(w.actions, std::vector<int>{c.action});
    }
}

TEST_F(ListView, SettingsAndLayoutComeBack) {
    {
        Window w;
        w.Make(env.db.get());
        ClickTitle(w.view.dbgrid, w.ViewColumn(QStringLiteral("OPIS_DESC")));
        ClickTitle(w.view.dbgrid, w.ViewColumn(QStringLiteral("OPIS_DESC")));
        w.view.ffb_find_combobox->setCurrentIndex(1);
        w.view.ffb_find_edit->setText(QStringLiteral("abc"));
        w.view.dbgrid->setColumnWidth(w.ViewColumn(QStringLiteral("NAZWA")), 222);
        HBXC_SaveLayout(w.model, *w.view.dbgrid, QStringLiteral("towary"));
        userinput::ClickButton(w.view.fbutton_autosize);
        w.view.SaveIni();
    }
    Window w;
    HBXC_LoadLayout(w.model, QStringLiteral("towary"));
    EXPECT_EQ(w.model.F[4].gWidth, 222);
    w.Make(env.db.get());
    EXPECT_EQ(w.view.dbgrid->OrderFields(), QStringLiteral("OPIS_DESC DESC"));
    EXPECT_EQ(w.Column(QStringLiteral("OPIS_DESC")).first(), QStringLiteral("f"));
    EXPECT_EQ(w.view.ffb_find_combobox->currentIndex(), 1);
    EXPECT_EQ(w.view.ffb_find_edit->text(), QStringLiteral("abc"));
    EXPECT_TRUE(w.view.autosize_state);
    EXPECT_FALSE(
        HBX.CFG->A.AppLIniFile->ValueExists(QStringLiteral("towary"), QStringLiteral("sgvgspl")));

    // A stored order that is not the model's own is dropped.
    HBX.CFG->A.AppLIniFile->WriteString(QStringLiteral("evil"), QStringLiteral("order"),
                                        QStringLiteral("nazwa; drop table TOWAR"));
    HBX.CFG->A.AppLIniFile->WriteInteger(QStringLiteral("evil"), QStringLiteral("findcb"), 7);
    Window e(QStringLiteral("evil"));
    e.Make(env.db.get());
    EXPECT_EQ(e.view.dbgrid->GetOrderString(), QString()); // nothing of it reaches SQL
    EXPECT_EQ(e.Column(QStringLiteral("ID")).first(), QStringLiteral("1"));
    EXPECT_EQ(e.view.ffb_find_combobox->currentIndex(), 0);
}

// A width the person drags stays, within the column's limits, after "Odśwież" and at the next
// opening of the window (its close keeps it); the other columns keep their built-in widths.
struct TDrag {
    const char* name;
    int dx;
    int shown;
};
constexpr TDrag kDrags[] = {
    {"wider", 100, 250},
    {"narrower", -30, 120},
    {"beyond the maximum", 300, 300},
    {"below the minimum", -120, 100},
};

TEST_F(ListView, ADraggedWidthStaysWithinItsLimitsAfterReloadAndReopening) {
    for (const TDrag& d : kDrags) {
        SCOPED_TRACE(d.name);
        const QString section = QStringLiteral("drag_") + QString::number(d.dx);
        auto limit = [](Window& w) { // "Nazwa": 150, from 100 to 300
            w.model.F[4].gWidthMin = 100;
            w.model.F[4].gWidthMax = 300;
        };
        {
            Window w(section);
            limit(w);
            w.Make(env.db.get());
            TQXDBGrid* g = w.view.dbgrid;
            const int nazwa = w.ViewColumn(QStringLiteral("NAZWA"));
            const int symbol = w.ViewColumn(QStringLiteral("SYMBOL"));
            ASSERT_EQ(g->columnWidth(nazwa), 150);
            userinput::DragColumnBorder(g, nazwa, d.dx);
            EXPECT_EQ(g->columnWidth(nazwa), d.shown);
            userinput::ClickButton(w.view.fbutton_action_refresh);
            ASSERT_EQ(w.actions.back(), 10);
            ASSERT_EQ(w.Column(QStringLiteral("SYMBOL")).size(), 6); // the rows came again
            EXPECT_EQ(g->columnWidth(nazwa), d.shown);
            EXPECT_EQ(g->columnWidth(symbol), 70);
            if (d.dx == kDrags[0].dx)
                shots::SaveAs(w.base, ScreensDir(), QStringLiteral("THBXC_DataView"),
                              QStringLiteral("dragged"));
            w.view.SaveIni(); // the window's close
        }
        Window again(section);
        limit(again);
        again.Make(env.db.get());
        EXPECT_EQ(again.view.dbgrid->columnWidth(again.ViewColumn(QStringLiteral("NAZWA"))),
                  d.shown);
        EXPECT_EQ(again.view.dbgrid->columnWidth(again.ViewColumn(QStringLiteral("SYMBOL"))), 70);
        // A width saved beyond the limits (an older file, a hand edit) still shows within them.
        HBX.CFG->A.AppLIniFile->WriteInteger(section + QStringLiteral("_cl"),
                                             QStringLiteral("NAZWA"), 900);
        Window edited(section);
        limit(edited);
        edited.Make(env.db.get());
        EXPECT_EQ(edited.view.dbgrid->columnWidth(edited.ViewColumn(QStringLiteral("NAZWA"))), 300);
    }
}

// Whatever width the person gave "Nazwa" (dragged, or kept in the settings from before), the
// simple print keeps every printed column on the page: "Ilość", the last, stands beside
// "Nazwa" with no word off the page or over another; a kept width beyond the column's maximum
// prints at the maximum.
struct TKeptPrint {
    const char* name;
    int drag;     // dragged by this much in a first window, kept by its close
    int kept;     // else this width in the settings file
    int max;      // the column's maximum (0: none)
    double ilosc; // where "Ilość" begins on the page, in points (0: anywhere on it)
};
constexpr TKeptPrint kKeptPrints[] = {
    {"dragged past the page", 560, 0, 0, 0},
    {"kept wider than the page", 0, 900, 0, 0},
    {"kept beyond its maximum", 0, 900, 300, (37.8 + 12 + 300) * 0.75},
};

TEST_F(ListView, TheSimplePrintKeepsEveryColumnWhateverWidthWasKept) {
    for (const TKeptPrint& k : kKeptPrints) {
        SCOPED_TRACE(k.name);
        const QString section = QStringLiteral("print_") + QString::fromLatin1(k.name).left(8);
        const auto limit = [&k](Window& w) { w.model.F[4].gWidthMax = k.max; };
        if (k.drag != 0) {
            Window w(section);
            limit(w);
            w.Make(env.db.get());
            userinput::DragColumnBorder(w.view.dbgrid, w.ViewColumn(QStringLiteral("NAZWA")),
                                        k.drag);
            ASSERT_EQ(w.view.dbgrid->columnWidth(w.ViewColumn(QStringLiteral("NAZWA"))),
                      150 + k.drag);
            w.view.SaveIni();
        } else {
            HBX.CFG->A.AppLIniFile->WriteInteger(section + QStringLiteral("_cl"),
                                                 QStringLiteral("NAZWA"), k.kept);
        }
        Window w(section);
        limit(w);
        w.Make(env.db.get());
        THBX_FRX_SP& sp = FR_Simple_PrintRef();
        std::vector<vrep::TPreparedReport> printed;
        sp.PreviewWindow = [&](const vrep::TPreparedReport& r) { printed.push_back(r); };
        HBXC_SimplePrintList(w.view.DSA, 1, w.model, QStringLiteral("Towary"),
                             QStringLiteral("Vintu"));
        sp.PreviewWindow = nullptr;
        ASSERT_EQ(printed.size(), 1u);
        const QString name =
            QStringLiteral("THBXC_DataView_print_") + QString::number(&k - kKeptPrints);
        EXPECT_TRUE(rpdf::SaveReportPdf(printed[0], name));
        if (!rpdf::HavePoppler())
            continue;
        const std::vector<rpdf::TPage> pages = rpdf::Words(rpdf::ReportPdfPath(name));
        ASSERT_FALSE(pages.empty());
        const QRectF sheet(QPointF(0, 0), pages[0].size);
        const auto word = [&](const QString& text) -> const rpdf::TWord* {
            for (const rpdf::TWord& t : pages[0].words)
                if (t.text == text)
                    return &t;
            return nullptr;
        };
        const std::vector<THBXPrintColumn> columns = w.model.PreparePrint();
        ASSERT_EQ(columns.size(), 2u);
        ASSERT_EQ(columns[1].caption, QStringLiteral("Ilość"));
        const rpdf::TWord* nazwa = word(columns[0].caption); // the title of "Nazwa"
        const rpdf::TWord* ilosc = word(columns[1].caption);
        ASSERT_TRUE(nazwa && ilosc) << "both titles printed";
        EXPECT_TRUE(sheet.contains(ilosc->box));
        EXPECT_GT(ilosc->box.left(), nazwa->box.right());
        if (k.ilosc > 0) {
            EXPECT_GE(ilosc->box.left(), k.ilosc);
            EXPECT_LT(ilosc->box.left(), k.ilosc + 8);
        }
    }
}

// Stretched to the grid (auto size) the columns follow its width; back off, each shows the
// width the person gave it, and that is what the close keeps.
TEST_F(ListView, AutoSizeKeepsTheDraggedWidthsForWhenItIsOff) {
    {
        Window w;
        w.Make(env.db.get());
        TQXDBGrid* g = w.view.dbgrid;
        const int nazwa = w.ViewColumn(QStringLiteral("NAZWA"));
        userinput::DragColumnBorder(g, nazwa, 60);
        ASSERT_EQ(g->columnWidth(nazwa), 210);
        userinput::ClickButton(w.view.fbutton_autosize);
        ASSERT_TRUE(w.view.autosize_state);
        w.base.resize(1200, 420);
        QApplication::processEvents();
        EXPECT_NE(g->columnWidth(nazwa), 210);
        w.view.SaveIni();
        userinput::ClickButton(w.view.fbutton_autosize);
        EXPECT_EQ(g->columnWidth(nazwa), 210);
    }
    Window w;
    w.Make(env.db.get());
    ASSERT_TRUE(w.view.autosize_state);
    userinput::ClickButton(w.view.fbutton_autosize);
    EXPECT_EQ(w.view.dbgrid->columnWidth(w.ViewColumn(QStringLiteral("NAZWA"))), 210);
}

TEST_F(ListView, CalculatedColumnsAndRecordReturns) {
    Window w;
    w.model.AddCalcString(QStringLiteral("OPIS_CALC"), QStringLiteral("Opis"), QStringLiteral("L"),
                          90, 0, 0);
    w.view.DSA.BindCalcEvent(1, [](THBXC_RowModel& rows, int row) {
        const int c = rows.FieldIndex(QStringLiteral("OPIS_CALC"));
        rows.SetValue(row, c,
                      rows.Value(row, rows.FieldIndex(QStringLiteral("SYMBOL"))).toString() + u'!');
    });
    w.Make(env.db.get());
    w.Load(); // a second open finds the calculated column there already
    ASSERT_TRUE(w.view.DSA.LocateId(1, 2));
    EXPECT_EQ(w.view.DSA.FBN(1, QStringLiteral("OPIS_CALC")), QStringLiteral("S-02!"));
    EXPECT_FALSE(w.view.dbgrid->isColumnHidden(w.ViewColumn(QStringLiteral("OPIS_CALC"))));

    env.dialog->shown.clear();
    EXPECT_FALSE(w.view.LocateId(99));
    EXPECT_EQ(env.dialog->shown, QStringList{HBX.LANG->fraza(156)});
    EXPECT_EQ(w.view.DSA.ID(1), 2); // the position stays
    EXPECT_TRUE(w.view.LocateId(0));

    env.dialog->calc = 4;
    w.actions.clear();
    EXPECT_TRUE(w.view.FindRId(QStringLiteral("TOWAR")));
    EXPECT_EQ(w.view.id_1r, 4);
    EXPECT_EQ(w.actions, std::vector<int>{0});
    env.dialog->calc = 77;
    EXPECT_FALSE(w.view.FindRId(QStringLiteral("TOWAR")));
    EXPECT_FALSE(w.view.FindRId(QStringLiteral("TOWAR; drop table TOWAR")));
    env.dialog->barcode = Code_Ean.Ean13Create(3);
    EXPECT_TRUE(w.view.FindREan(QStringLiteral("TOWAR")));
    EXPECT_EQ(w.view.id_1r, 3);
    EXPECT_EQ(w.view.last_bar_code, env.dialog->barcode);
    env.dialog->barcode = QStringLiteral("1234");
    EXPECT_FALSE(w.view.FindREan(QStringLiteral("TOWAR")));
    EXPECT_EQ(w.view.last_bar_code, QStringLiteral("1234"));

    // A delete procedure's name must be an identifier; nothing is asked otherwise.
    const int asked = env.dialog->asked;
    EXPECT_FALSE(
        w.view.DSA.RecordDeleteProcedure(1, QStringLiteral("P(1); --"), QStringLiteral("NAZWA")));
    EXPECT_EQ(env.dialog->asked, asked);
}

TEST_F(ListView, MiniToolAndNavigation) {
    Window w;
    w.view.cfg.show_button_popup = true;
    w.Make(env.db.get());
    QWidget mini, nav;
    QTabWidget pages;
    pages.addTab(new QWidget, QStringLiteral("a"));
    pages.addTab(new QWidget, QStringLiteral("b"));
    pages.setCurrentIndex(1); // away from the page the home button returns to
    w.view.AddMiniTool(&mini);
    std::vector<int> clicks;
    w.view.AddNavButtons(&nav, &pages, [&](int c) { clicks.push_back(c); });
    ASSERT_TRUE(w.view.mt_button_popup && w.view.mt_button_print);
    w.actions.clear();
    userinput::ClickButton(w.view.mt_button_edit);
    userinput::ClickButton(w.view.mt_button_popup);
    userinput::ClickButton(w.view.mt_button_print);
    EXPECT_EQ(w.actions, (std::vector<int>{2, 4, 6}));
    userinput::ClickButton(w.view.dbnav[4]); // last
    EXPECT_EQ(w.view.DSA.Current(1), 5);
    userinput::ClickButton(w.view.dbnav[2]); // prior
    EXPECT_EQ(w.view.DSA.Current(1), 4);
    userinput::ClickButton(w.view.dbnav[1]);
    EXPECT_EQ(w.view.DSA.Current(1), 0);
    EXPECT_EQ(w.view.dbgrid->currentIndex().row(), 0);
    userinput::ClickButton(w.view.dbnav[5]); // home
    EXPECT_EQ(pages.currentIndex(), 0);
    EXPECT_EQ(clicks.size(), 4u);
}

TEST_F(ListView, ColumnTitlesKeepTheirOwnColours) {
    Window w;
    w.Make(env.db.get());
    w.base.resize(900, 400);
    w.base.show();
    TQXDBGrid* g = w.view.dbgrid;
    w.view.SetColColor(QStringLiteral("NAZWA"), 0x0000FF); // red, as 00BBGGRR
    // A sort click rebuilds the titles; the colour stays.
    ClickTitle(g, w.ViewColumn(QStringLiteral("SYMBOL")));
    QApplication::processEvents();
    struct Case {
        const char* field;
        QColor colour;
    };
    const Case cases[] = {
        {"NAZWA", QColor(0xFF, 0x00, 0x00)},
        {"SYMBOL", QColor(0xDF, 0xE0, 0xCE)}, // the list style's title colour
    };
    QHeaderView* h = g->horizontalHeader();
    const QImage img = h->grab().toImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const int col = w.ViewColumn(QString::fromLatin1(c.field));
        EXPECT_EQ(g->TitleColor(col), c.colour);
        const int x = h->sectionViewportPosition(col) + 2;
        EXPECT_EQ(img.pixelColor(x, 2), c.colour);
    }
    shots::SaveAs(*h, ScreensDir(), QStringLiteral("TQXDBGrid"), QStringLiteral("titles"));
}

// The bands of pixel rows of a cell that hold ink (pixels far from the cell's own ground).
int InkBands(const QImage& img, const QRect& cell) {
    const QColor ground = img.pixelColor(cell.right() - 1, cell.top() + 1);
    int bands = 0;
    bool inBand = false;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        bool ink = false;
        for (int x = cell.left(); x <= cell.right() && !ink; ++x) {
            const QColor c = img.pixelColor(x, y);
            ink = std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                      std::abs(c.blue() - ground.blue()) >
                  200;
        }
        bands += ink && !inBand;
        inBand = ink;
    }
    return bands;
}

// The marks no taller than 2 pixels in each band of ink rows of a cell: the dots of an
// ellipsis (the captions below hold no full stop).
int Dots(const QImage& img, const QRect& cell) {
    const QColor ground = img.pixelColor(cell.right() - 1, cell.top() + 1);
    const auto ink = [&](int x, int y) {
        const QColor c = img.pixelColor(x, y);
        return std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                   std::abs(c.blue() - ground.blue()) >
               200;
    };
    int dots = 0;
    for (int y = cell.top(); y <= cell.bottom();) {
        int y1 = y;
        const auto rowInk = [&](int yy) {
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (ink(x, yy))
                    return true;
            return false;
        };
        if (!rowInk(y)) {
            ++y;
            continue;
        }
        while (y1 <= cell.bottom() && rowInk(y1))
            ++y1; // the band is y .. y1 - 1
        for (int x = cell.left(); x <= cell.right();) {
            int top = y1, bottom = y - 1, x1 = x;
            for (; x1 <= cell.right(); ++x1) {
                bool any = false;
                for (int yy = y; yy < y1; ++yy)
                    if (ink(x1, yy)) {
                        any = true;
                        top = std::min(top, yy);
                        bottom = std::max(bottom, yy);
                    }
                if (!any)
                    break;
            }
            if (bottom >= top && bottom - top + 1 <= 2)
                ++dots;
            x = x1 + 1;
        }
        y = y1;
    }
    return dots;
}

// A title wider than its column stands whole: on one line where the section's narrow margin
// gives it room ("Krotność" in 50 pixels), else on two lines at its words ("ilość zamówiona"
// in 80); the header is a line higher then, and the other titles keep their one line.
TEST_F(ListView, ATitleWiderThanItsColumnShowsWholeOnTwoLines) {
    Window w;
    w.model.F[5].FName = QString::fromUtf8("Krotność");
    w.model.F[5].gWidth = 50;
    w.model.F[4].FName = QString::fromUtf8("ilość zamówiona");
    w.model.F[4].gWidth = 80;
    w.Make(env.db.get());
    QApplication::processEvents();
    TQXDBGrid* g = w.view.dbgrid;
    QHeaderView* h = g->horizontalHeader();
    ASSERT_GT(h->fontMetrics().horizontalAdvance(QString::fromUtf8("ilość zamówiona")), 80 - 8);
    ASSERT_GT(h->fontMetrics().horizontalAdvance(QString::fromUtf8("Krotność")), 50 - 8);
    EXPECT_GE(h->height(), 2 * h->fontMetrics().lineSpacing() + 4);
    const QImage img = h->grab().toImage();
    const struct {
        const char* field;
        int lines;
    } cases[] = {{"SYMBOL", 1}, {"NAZWA", 2}, {"ILOSC", 1}, {"DATA_P", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const int col = w.ViewColumn(QString::fromLatin1(c.field));
        const QRect section(h->sectionViewportPosition(col) + 1, 1, h->sectionSize(col) - 3,
                            h->height() - 3);
        EXPECT_EQ(InkBands(img, section), c.lines);
        EXPECT_EQ(Dots(img, section), 0) << "no ellipsis";
    }
    shots::SaveAs(*h, ScreensDir(), QStringLiteral("TQXDBGrid"), QStringLiteral("two_line_titles"));
}

// A title changed through the list's model is drawn at once, on two lines where it needs them
// (the header grows a line and shrinks back); making and showing the list warns of no
// connection.
TEST_F(ListView, ATitleChangedThroughTheModelIsDrawnAtOnce) {
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler before =
        qInstallMessageHandler([](QtMsgType t, const QMessageLogContext&, const QString& m) {
            if (t == QtWarningMsg && m.startsWith(QLatin1String("QObject::")))
                warnings << m;
        });
    {
        Window w;
        w.model.F[4].gWidth = 80;
        w.Make(env.db.get());
        QApplication::processEvents();
        TQXDBGrid* g = w.view.dbgrid;
        QHeaderView* h = g->horizontalHeader();
        const int col = w.ViewColumn(QStringLiteral("NAZWA"));
        const int oneLine = h->height();
        const auto lines = [&] {
            QApplication::processEvents();
            const QImage img = h->grab().toImage();
            return InkBands(img, QRect(h->sectionViewportPosition(col) + 1, 1,
                                       h->sectionSize(col) - 3, h->height() - 3));
        };
        ASSERT_EQ(lines(), 1);
        const QString longer = QString::fromUtf8("ilość zamówiona");
        ASSERT_GT(h->fontMetrics().horizontalAdvance(longer), 80 - 2);
        ASSERT_TRUE(g->model()->setHeaderData(col, Qt::Horizontal, longer, Qt::DisplayRole));
        EXPECT_EQ(lines(), 2);
        EXPECT_GE(h->height(), oneLine + h->fontMetrics().lineSpacing());
        shots::SaveAs(*h, ScreensDir(), QStringLiteral("TQXDBGrid"),
                      QStringLiteral("title_changed"));
        ASSERT_TRUE(g->model()->setHeaderData(col, Qt::Horizontal, QStringLiteral("Nazwa"),
                                              Qt::DisplayRole));
        EXPECT_EQ(lines(), 1);
        EXPECT_EQ(h->height(), oneLine);
    }
    qInstallMessageHandler(before);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

// The check of every pictured window measures a list's titles as its header draws them: a title
// on the section less a pixel each side or on two lines passes; one whose word is wider than its
// section (drawn with an ellipsis) is a cut, and so is one in a header too low for its lines.
TEST_F(ListView, TheWindowCheckMeasuresTitlesAsTheHeaderDrawsThem) {
    const struct {
        int width;        // of "ilość zamówiona"
        int headerHeight; // 0: the header's own
        bool cut;
    } cases[] = {{80, 0, false}, {40, 0, true}, {80, 20, true}, {200, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        SCOPED_TRACE(c.headerHeight);
        Window w;
        w.model.F[4].FName = QString::fromUtf8("ilość zamówiona");
        w.model.F[4].gWidth = c.width;
        w.Make(env.db.get());
        QApplication::processEvents();
        QHeaderView* h = w.view.dbgrid->horizontalHeader();
        if (c.headerHeight > 0)
            h->setFixedHeight(c.headerHeight);
        QApplication::processEvents();
        const wcheck::TReport r = wcheck::Inspect(*h);
        EXPECT_GT(r.texts, 3);
        const bool found =
            std::any_of(r.findings.begin(), r.findings.end(), [](const wcheck::TFinding& f) {
                return f.text == QString::fromUtf8("ilość zamówiona");
            });
        EXPECT_EQ(found, c.cut);
    }
}

// A text wider than its column goes on over the lines a row has; a row of one line shortens it.
TEST_F(ListView, ALongTextWrapsOverTheLinesOfItsRow) {
    ASSERT_TRUE(env.c->Exec(QStringLiteral("update TOWAR set NAZWA = ? where ID = 2"),
                            {QStringLiteral("Lublin ul. Długa 12 magazyn wysokiego składowania")}));
    for (const int lines : {1, 2}) {
        SCOPED_TRACE(lines);
        Window w;
        w.view.cfg.lines_count = lines;
        w.Make(env.db.get());
        QApplication::processEvents();
        TQXDBGrid* g = w.view.dbgrid;
        const int row = int(w.Column(QStringLiteral("ID")).indexOf(QStringLiteral("2")));
        ASSERT_GE(row, 0);
        ASSERT_NE(row, w.view.DSA.Current(1)); // not drawn in the selection's colours
        const QRect cell =
            g->visualRect(g->model()->index(row, w.ViewColumn(QStringLiteral("NAZWA"))));
        const QImage img = g->viewport()->grab().toImage();
        EXPECT_EQ(InkBands(img, cell.adjusted(1, 1, -1, -1)), lines);
        if (lines == 2)
            shots::SaveAs(*g, ScreensDir(), QStringLiteral("TQXDBGrid"),
                          QStringLiteral("two_lines"));
    }
}

// In a grid of two lines a row, a number too wide for its column stays on one line (it is not
// broken at its thousands separators); a text of words still goes on to the second line, and a
// number inside it goes there whole, where the first line would have room for a part of it
// ("ul." over "12 502 500", not "ul. 12 502" over "500"). The texts of two lines pass the window
// check, which reads a number broken over two lines.
TEST_F(ListView, ANumberTooWideForItsColumnStaysOnOneLine) {
    struct Case {
        const char* symbol; // in the 70-pixel "Symbol" column
        int lines;
        const char* part = nullptr; // what the first line would have room for
    };
    const Case cases[] = {
        {"12 502 500 000", 1},
        {"1 440 [ 2.00% ]", 1},
        {"-3 250 000.50", 1},
        {"magazyn ul. Długa", 2},
        {"ul. 12 502 500", 2, "ul. 12 502"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        ASSERT_TRUE(env.c->Exec(QStringLiteral("update TOWAR set SYMBOL = ? where ID = 2"),
                                {QString::fromUtf8(c.symbol)}));
        Window w;
        w.view.cfg.lines_count = 2;
        w.Make(env.db.get());
        QApplication::processEvents();
        TQXDBGrid* g = w.view.dbgrid;
        const int row = int(w.Column(QStringLiteral("ID")).indexOf(QStringLiteral("2")));
        ASSERT_GE(row, 0);
        ASSERT_NE(row, w.view.DSA.Current(1));
        const QRect cell =
            g->visualRect(g->model()->index(row, w.ViewColumn(QStringLiteral("SYMBOL"))));
        ASSERT_GT(g->fontMetrics().horizontalAdvance(QString::fromUtf8(c.symbol)), cell.width() - 6)
            << "wider than its column";
        if (c.part) {
            ASSERT_LT(g->fontMetrics().horizontalAdvance(QString::fromUtf8(c.part)),
                      cell.width() - 6);
        }
        const QImage img = g->viewport()->grab().toImage();
        EXPECT_EQ(InkBands(img, cell.adjusted(1, 1, -1, -1)), c.lines);
        if (c.lines == 1)
            continue; // a number wider than its column: cut, as this case makes it
        const wcheck::TReport r = wcheck::Inspect(*g);
        EXPECT_GT(r.texts, 3);
        for (const wcheck::TFinding& f : r.findings)
            ADD_FAILURE() << wcheck::Describe(QStringLiteral("TQXDBGrid"), f).toStdString();
    }
}

TEST_F(ListView, TitleStripTakesTheStyleText) {
    struct Case {
        const char* name;
        const char* css;
        QColor text, ground;
        int size;
        bool bold;
    };
    const Case cases[] = {
        {"colour, size and bold", "color: clRed; size: 12; bold", QColor(0xFF, 0, 0),
         QColor(0xEF, 0xEF, 0xEF), 12, true},
        {"a ground of its own", "ground: clYellow; color: clNavy", QColor(0, 0, 0x80),
         QColor(0xFF, 0xFF, 0), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.view.cfg.aTitleCSS = QString::fromLatin1(c.css);
        w.Make(env.db.get());
        QWidget* strip = w.view.fpanel_title;
        ASSERT_TRUE(strip);
        auto* label = strip->findChild<QLabel*>(QStringLiteral("flabel_title"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), c.text);
        w.base.resize(600, 300);
        w.base.show();
        QApplication::processEvents();
        const QImage shown = strip->grab().toImage();
        EXPECT_EQ(shown.pixelColor(shown.width() - 3, shown.height() / 2), c.ground);
        EXPECT_EQ(label->font().bold(), c.bold);
        if (c.size > 0) {
            EXPECT_EQ(label->font().pointSize(), c.size);
        }
        EXPECT_TRUE(label->styleSheet().isEmpty()); // not handed to Qt's style sheets
    }
}

TEST_F(ListView, EditFormFillsValueEditorsWithinTheFieldSize) {
    THBX_SDBEditForm form(nullptr, QString(), env.db.get());
    form.DS->SelectSQL =
        QStringList{QStringLiteral("select ID, NAZWA, SYMBOL, ILOSC from TOWAR where ID = 2")};
    ASSERT_TRUE(form.DS->Open()) << form.DS->LastError().text.toStdString();
    ASSERT_EQ(form.DS->RecordCount(), 1);
    struct Case {
        const char* field;
        int size; // as declared in the table
    };
    const Case cases[] = {{"NAZWA", 60}, {"SYMBOL", 20}, {"ID", 4}, {"ILOSC", 8}};
    for (const Case& c : cases)
        EXPECT_EQ(form.DS->FieldSize(form.DS->FieldIndex(QString::fromLatin1(c.field))), c.size)
            << c.field;
    EXPECT_EQ(form.DS->FieldSize(99), 0);

    TMultiEdit me;
    me.SetMeMode(meString);
    form.ToMEasStrID(&me, QStringLiteral("NAZWA"), QStringLiteral("ID"));
    EXPECT_EQ(me.vString(), QStringLiteral("Lublin"));
    EXPECT_EQ(me.Fedit->maxLength(), 60);
    EXPECT_EQ(me.property("Tag").toInt(), 2);
    form.ToMEasString(&me, QStringLiteral("SYMBOL"));
    EXPECT_EQ(me.Fedit->maxLength(), 20);
    me.Fedit->setText(QString(30, u'x'));
    EXPECT_EQ(me.Fedit->text().size(), 20);               // no more than the field holds
    form.ToMEasString(nullptr, QStringLiteral("SYMBOL")); // nothing to fill
}

TEST_F(ListView, BarButtonsShowTheirPictures) {
    Window w;
    w.view.cfg.show_button_popup = true;
    w.view.cfg.show_button_clone = true;
    w.view.cfg.show_button_print = true;
    w.view.cfg.button_print_caption = QStringLiteral("Drukuj");
    w.Make(env.db.get());
    QWidget mini, nav;
    w.view.AddMiniTool(&mini);
    w.view.AddNavButtons(&nav, nullptr, [](int) {});
    const QList<QIcon>& icons = CreateHBX_RES_DM()->ImageList_sico;
    struct Case {
        const char* name;
        QPushButton* button;
        int image;
        bool keepsCaption;
    };
    const Case cases[] = {
        {"add", w.view.fbutton_action_add, 11, true},
        {"edit", w.view.fbutton_action_edit, 12, true},
        {"clone", w.view.fbutton_action_clone, 28, true},
        {"delete", w.view.fbutton_action_delete, 0, true},
        {"print", w.view.fbutton_action_print, 44, true},
        {"popup", w.view.fbutton_action_popup, 55, false},
        {"refresh", w.view.fbutton_action_refresh, 14, true},
        {"auto size", w.view.fbutton_autosize, 43, false},
        {"mini edit", w.view.mt_button_edit, 12, false},
        {"mini print", w.view.mt_button_print, 44, false},
        {"first", w.view.dbnav[1], 54, false},
        {"prior", w.view.dbnav[2], 7, false},
        {"next", w.view.dbnav[3], 8, false},
        {"last", w.view.dbnav[4], 55, false},
        {"home", w.view.dbnav[5], 65, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.button);
        EXPECT_EQ(c.button->icon().pixmap(16, 16).toImage(),
                  icons.at(c.image).pixmap(16, 16).toImage());
        if (c.keepsCaption) {
            EXPECT_FALSE(c.button->text().isEmpty());
        } else {
            EXPECT_TRUE(c.button->text().isEmpty()); // the stand-in glyph gave way
        }
    }
    shots::SaveAs(nav, ScreensDir(), QStringLiteral("THBXC_DataView"), QStringLiteral("navigator"));
}

TEST_F(ListView, SideGridShowsLinksAndHides) {
    Window w;
    w.view.cfg.useVGrid = true;
    w.view.OnDSAfterScroll = [&](TpFIBDataSet&) {
        vgridt.SVBegin(w.view.vgrid, 80, 120);
        vgridt.AddNLink(QStringLiteral("Zlecenie"), w.view.DSA.FBN(1, QStringLiteral("SYMBOL")),
                        QStringLiteral("order"));
        vgridt.Add(QStringLiteral("Nazwa"), w.view.DSA.FBN(1, QStringLiteral("NAZWA")), true);
        vgridt.SVEnd();
    };
    w.Make(env.db.get());
    ASSERT_TRUE(w.view.vgrid);
    EXPECT_FALSE(w.view.vgrid->isHidden());
    ASSERT_EQ(w.view.vgrid->rowCount(), 2);
    const QRect cell = w.view.vgrid->visualRect(w.view.vgrid->model()->index(0, 0));
    w.actions.clear();
    // The pointer brought over the link, then the click.
    QWidget* port = w.view.vgrid->viewport();
    auto clickAt = [port](QPoint at) {
        QTest::mouseMove(port, at);
        userinput::Click(port, at);
    };
    clickAt(cell.topLeft() + QPoint(8, cell.height() / 2));
    EXPECT_EQ(w.view.last_anchor, QStringLiteral("order"));
    EXPECT_EQ(w.actions, std::vector<int>{18});
    clickAt(w.view.vgrid->visualRect(w.view.vgrid->model()->index(1, 1)).center());
    EXPECT_EQ(w.actions.size(), 1u); // no link there
    shots::SaveAs(w.base, ScreensDir(), QStringLiteral("THBXC_DataView"),
                  QStringLiteral("side_grid"));
    userinput::ClickButton(w.view.fbutton_vg);
    EXPECT_TRUE(w.view.vgrid->isHidden());
    EXPECT_EQ(w.actions.back(), 11);
    EXPECT_EQ(w.view.fbutton_vg->toolTip(), HBX.LANG->fraza(146));
    w.view.SaveIni();
    EXPECT_FALSE(HBX.CFG->A.AppLIniFile->ReadBool(QStringLiteral("towary"),
                                                  QStringLiteral("sgvgvis"), true));
}

// The plain list of a detail or picker window, on the test catalogue.
class ListViewSimple : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        env.SetUp();
        model.Q_table = QStringLiteral("TOWAR");
        model.AddInteger(QStringLiteral("STATUS"), QStringLiteral("S"), QString(), 12);
        model.AddString(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), QStringLiteral("S"), 100,
                        0, 0);
        model.AddString(QStringLiteral("SYMBOL"), QStringLiteral("Z"), QString(), 20, 0, 0);
        v = std::make_unique<THBXC_DataViewSimple>(env.db.get());
        base = std::make_unique<QWidget>();
        v->base_panel = base.get();
        v->DataO = &model;
        v->OnActionEvent = [this](int a) { actions.push_back(a); };
        v->MakeView();
        base->resize(300, 200);
    }
    void TearDown() override {
        v.reset();
        base.reset();
        env.TearDown();
    }
    bool Load(const char* where) {
        return v->Reload(QStringLiteral("select ID, STATUS, NAZWA, SYMBOL from TOWAR ") +
                         QString::fromLatin1(where));
    }
    Env env;
    std::unique_ptr<QWidget> base;
    THBXC_DataObject model;
    std::unique_ptr<THBXC_DataViewSimple> v;
    std::vector<int> actions;
};

TEST_F(ListViewSimple, NarrowColumnsKeepTheirWidths) {
    ASSERT_TRUE(Load(""));
    base->show();
    QApplication::processEvents();
    const THBXC_RowModel* rows = v->DSA.Rows(1);
    const QHeaderView* h = v->dbgrid->horizontalHeader();
    EXPECT_EQ(h->sectionSize(rows->FieldIndex(QStringLiteral("STATUS"))), 12);
    EXPECT_EQ(h->sectionSize(rows->FieldIndex(QStringLiteral("NAZWA"))), 100);
    EXPECT_EQ(h->sectionSize(rows->FieldIndex(QStringLiteral("SYMBOL"))), 20);
}

TEST_F(ListViewSimple, DoubleClickAddsEvenOnAnEmptyGrid) {
    ASSERT_TRUE(Load("where ID < 0"));
    base->show();
    userinput::DoubleClick(v->dbgrid->viewport(), QPoint(20, 20));
    EXPECT_EQ(actions, std::vector<int>{1});
    // ... and on a row.
    ASSERT_TRUE(Load(""));
    const QRect row = v->dbgrid->visualRect(
        v->dbgrid->model()->index(0, v->DSA.Rows(1)->FieldIndex(QStringLiteral("NAZWA"))));
    ASSERT_TRUE(row.isValid());
    userinput::DoubleClick(v->dbgrid->viewport(), row.center());
    EXPECT_EQ(actions, std::vector<int>({1, 1}));
}

// The plain list sorts on a title click as the full one does. Its columns are as wide as the
// catalogue's values (the fixture's narrow ones are for the test of narrow widths).
TEST_F(ListViewSimple, TheFirstClickOnTheSortedTitleTurnsItHoweverTheOrderIsWritten) {
    THBXC_DataObject wide;
    wide.Q_table = QStringLiteral("TOWAR");
    wide.AddInteger(QStringLiteral("STATUS"), QStringLiteral("S"), QString(), 24);
    wide.AddString(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), QStringLiteral("S"), 100, 0,
                   0);
    wide.AddString(QStringLiteral("SYMBOL"), QStringLiteral("Z"), QString(), 40, 0, 0);
    for (const TWrittenOrder& c : kWrittenOrders) {
        const QString order = Written(c, QStringLiteral("nazwa"), QStringLiteral("symbol"));
        SCOPED_TRACE(order.toStdString());
        wide.DefaultSortField = order;
        THBXC_DataViewSimple plain(env.db.get());
        QWidget panel;
        plain.base_panel = &panel;
        plain.DataO = &wide;
        plain.MakeView();
        panel.resize(300, 200);
        panel.show();
        ASSERT_TRUE(plain.Reload(QStringLiteral("select ID, STATUS, NAZWA, SYMBOL from TOWAR")));
        ExpectTheFirstClickTurns(plain.dbgrid, plain.DSA, QStringLiteral("NAZWA"), c,
                                 {"abc", "ąbc", "Lublin", "Łódź", "O'Brien", "Zegar 100%"});
        shots::SaveAs(panel, ScreensDir(), QStringLiteral("THBXC_DataViewSimple"));
    }
}

} // namespace
