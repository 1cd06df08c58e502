// The keyword panels: the keywords of a record, their edit through the check list, the
// filter they give the list window, refused link-table names, and the simple panel's buttons.

#include "button_sight.h"
#include "screenshot.h"
#include "shown_columns.h"
#include "toolkit_db.h"

#include "UMultiFiltr.h"
#include "UQXDBGrid.h"
#include "uHBXC_Index.h"
#include "user_input.h"

#include <QtCore/QDir>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <map>

namespace {

// The check list answers from a script: the ticks to set by entry id, and OK or cancel.
class CheckDialog : public TTestDialog {
public:
    // Ids missing from the map keep the tick the list came with.
    std::map<int32_t, bool> set;
    bool accept = true;
    int calls = 0;
    QStringList names;
    // The ticks as the list was opened, before the script changes them.
    std::vector<bool> initial;
    // Works on the shared check_list_set: the caller fills names, tags and ticks, and finds the
    // changed ticks there afterwards. The script is applied even when the answer is cancel, so a
    // cancel test really has changes to ignore.
    bool CheckList(int, int) override {
        ++calls;
        names.clear();
        initial.clear();
        // count is the index of the last entry, not the number of entries: three keywords give
        // count = 2, hence the <=.
        for (int k = 0; k <= check_list_set.count; ++k) {
            names << check_list_set.names[size_t(k)];
            // Read before the script is applied below, otherwise the initial ticks would already
            // be the changed ones.
            initial.push_back(check_list_set.ch[size_t(k)]);
            if (auto it = set.find(check_list_set.tags[size_t(k)]); it != set.end())
                check_list_set.ch[size_t(k)] = it->second;
        }
        // The answer is given twice, in the shared set and as the return value, and both must
        // agree.
        check_list_set.accept = accept;
        return accept;
    }
};

// A database with two records linked to keywords, and a controller set up for it but not yet
// fired. Each test calls Fire itself, so it can change a setting first.
class Index : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so this one must stay above the
    // panel. The comma expression calls ToolkitApp and gives the member a value.
    bool app = (ToolkitApp(), true); // before the first widget
    tkdb::Env env;
    CheckDialog* dialog = nullptr;
    // Declared before the controller, so the controller is destroyed while the panel still exists.
    // The chip is a child of the panel and is deleted with it.
    QWidget panel;
    TMultiFiltr* chip = nullptr;
    THBX_index_controller ic;
    int filters = 0;

    void SetUp() override {
        env.SetUp();
        auto d = std::make_unique<CheckDialog>();
        // The plain pointer is taken before the move, since the unique_ptr is empty afterwards.
        // The tests use it to set the script and read the answers.
        dialog = d.get();
        HBX.InstallDialog(std::move(d));
        // Three entries of dictionary 5 and one of dictionary 6, which must not turn up in the
        // list. The lower-case "beta" shows whether the order ignores case, as a plain byte order
        // would put it after "Gamma".
        for (const char* row : {"(1, 5, 'Alfa', '')", "(2, 5, 'beta', 'uwagi b')",
                                "(3, 5, 'Gamma', '')", "(4, 6, 'Inny typ', '')"})
            ASSERT_TRUE(env.c->Exec(QStringLiteral("insert into zq_dict (id, typ, fraza, uwagi) "
                                                   "values ") +
                                    QString::fromLatin1(row)));
        // Record 10 gets keywords 1 and 3, record 11 only keyword 2. Several tests rely on exactly
        // these three links.
        ASSERT_TRUE(
            env.c->Exec(QStringLiteral("insert into PRODUKT_IX (IDT, IDS) values (10, 1)")));
        ASSERT_TRUE(
            env.c->Exec(QStringLiteral("insert into PRODUKT_IX (IDT, IDS) values (10, 3)")));
        ASSERT_TRUE(
            env.c->Exec(QStringLiteral("insert into PRODUKT_IX (IDT, IDS) values (11, 2)")));
        panel.resize(520, 160);
        chip = new TMultiFiltr(&panel);
        chip->setGeometry(270, 120, 200, 20);
        // The link table is described by its name, the column of the record (idt) and the column
        // of the keyword (ids). i_table_dic picks the dictionary the keywords come from.
        ic.db = env.db.get();
        ic.i_table = QStringLiteral("PRODUKT_IX");
        ic.i_table_field = QStringLiteral("idt");
        ic.i_table_field_dic = QStringLiteral("ids");
        ic.i_table_dic = 5;
        ic.i_edit_caption = QStringLiteral("Zaznacz indeksy");
        ic.panel_baza = &panel;
        ic.multifiltr = chip;
        // Counts how often the list window would be told to filter again.
        ic.OnFilter = [this] { ++filters; };
    }
    // A click on one of the panel's buttons, the panel shown as a person sees it.
    void Press(QAbstractButton* b) {
        panel.show();
        userinput::ClickButton(b);
    }
    // The phrases the panel's query holds now, sorted here so that the checks do not depend on the
    // order of the query.
    QStringList Shown() const {
        QStringList out;
        for (int r = 0; r < ic.DSA->View(1)->rowCount(); ++r)
            out << ic.DSA->ValueAt(1, r, QStringLiteral("FRAZA")).toString();
        out.sort();
        return out;
    }
    // Reads the link table itself, so an edit is checked against what was stored and not against
    // what the panel shows.
    QList<int> Links(int idt) {
        EXPECT_TRUE(env.c->Exec(
            QStringLiteral("select IDS from PRODUKT_IX where IDT = ? order by IDS"), {idt}));
        QList<int> out;
        for (env.c->q.First(); !env.c->q.Eof(); env.c->q.Next())
            out << env.c->q.Fields(0).AsInteger();
        return out;
    }
};

TEST_F(Index, ShowsTheKeywordsOfTheRecord) {
    // Fire builds the buttons and the grid; GetData later fills them for one record.
    ic.Fire();
    ASSERT_TRUE(ic.buildOK);
    ASSERT_NE(ic.f_button_mf, nullptr);
    EXPECT_EQ(ic.f_button_edit->text(), QStringLiteral("Index"));
    EXPECT_EQ(ic.f_button_slownik->text(), QStringLiteral("Słownik"));
    EXPECT_EQ(ic.f_button_mf->text(), QStringLiteral("zastosuj jako filtr"));
    // The buttons stand in a column 10 px to the right of the grid.
    EXPECT_EQ(ic.f_button_edit->x(), ic.XDBGrid_indeks->width() + 10);
    EXPECT_EQ(ic.f_button_slownik->y(), 30);
    EXPECT_EQ(ic.f_button_mf->y(), 80);
    ic.GetData(10);
    EXPECT_EQ(ic.master_id, 10);
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Gamma")}));
    EXPECT_TRUE(ic.f_button_mf->isEnabled());
    ASSERT_NE(ic.XDBGrid_indeks->Column(QStringLiteral("FRAZA")), nullptr);
    EXPECT_EQ(ic.XDBGrid_indeks->Column(QStringLiteral("FRAZA"))->caption,
              QStringLiteral("Indeks"));
    QDir().mkpath(ScreensDir());
    shots::SaveAs(panel, ScreensDir(), QStringLiteral("THBX_index_controller"));
    for (QPushButton* b : {ic.f_button_edit, ic.f_button_slownik, ic.f_button_mf})
        sight::ExpectWhole(b, qPrintable(b->text()));
    // A record without keywords empties the list and disables the filter button, as there is no
    // keyword to filter by.
    ic.GetData(99);
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_FALSE(ic.f_button_mf->isEnabled());
}

// The keyword list as the panel shows it: its one column, titled by the owner's caption or
// "Indeks", stretched over the grid's whole width.
TEST_F(Index, TheKeywordColumnShowsItsCaptionOverTheWholeGrid) {
    struct Case {
        const char* caption;
        const char* shown;
    };
    // The empty caption must fall back to "Indeks".
    const Case cases[] = {{"", "Indeks"}, {"Indeks produktów", "Indeks produktów"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Each case needs its own controller, because the caption is set before Fire builds the
        // grid.
        THBX_index_controller x;
        QWidget base;
        base.resize(520, 160);
        x.db = env.db.get();
        x.i_table = QStringLiteral("PRODUKT_IX");
        x.i_table_field = QStringLiteral("idt");
        x.i_table_field_dic = QStringLiteral("ids");
        x.i_table_dic = 5;
        x.i_table_caption = QString::fromUtf8(c.caption);
        x.panel_baza = &base;
        x.Fire();
        x.GetData(10);
        base.show();
        // Lets the pending show and resize events run, so that the viewport width read below is
        // the final one.
        QApplication::processEvents();
        const TQXDBGrid* g = x.XDBGrid_indeks;
        // Expects exactly one column, as wide as the viewport. A second visible column or a gap at
        // the right edge would fail here.
        EXPECT_EQ(shown::Columns(g), (std::vector<shown::Column>{
                                         {QString::fromUtf8(c.shown), g->viewport()->width()}}));
        shots::SaveAs(base, ScreensDir(), QStringLiteral("THBX_index_controller"),
                      QStringLiteral("columns"));
    }
}

TEST_F(Index, EditTicksAndUnticksThenReloads) {
    ic.Fire();
    // Without a GetData there is no record to link keywords to, so the button must not open the
    // list.
    Press(ic.f_button_edit); // no record shown yet
    EXPECT_EQ(dialog->calls, 0);
    ic.GetData(10);
    // Record 10 starts with 1 and 3. Ticking 2 and unticking 3 must leave 1 and 2; keyword 1 is
    // not in the script and keeps its link.
    dialog->set = {{2, true}, {3, false}};
    Press(ic.f_button_edit);
    ASSERT_EQ(dialog->calls, 1);
    EXPECT_EQ(dialog->check_list_set.windowname, QStringLiteral("Indeks"));
    EXPECT_EQ(dialog->check_list_set.htmltxt, QStringLiteral("Zaznacz indeksy"));
    // Dictionary 5 only, ordered by the upper-cased phrase; remarks in italics.
    EXPECT_EQ(dialog->names, (QStringList{QStringLiteral("<b>Alfa</b> "),
                                          QStringLiteral("<b>beta</b> <i>uwagi b</i>"),
                                          QStringLiteral("<b>Gamma</b> ")}));
    // Entries 1 and 3 come ticked, in the order of the names above.
    EXPECT_EQ(dialog->initial, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Links(10), (QList<int>{1, 2}));
    // The edit of record 10 must not touch the links of another record.
    EXPECT_EQ(Links(11), (QList<int>{2}));
    // The test does not call GetData again: the panel has reloaded itself after OK.
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("Alfa"), QStringLiteral("beta")}));
}

TEST_F(Index, CancelWritesNothing) {
    ic.Fire();
    ic.GetData(10);
    // The script changes two ticks before it cancels, so links that stay at 1 and 3 prove that the
    // answer was respected.
    dialog->set = {{1, false}, {2, true}};
    dialog->accept = false;
    Press(ic.f_button_edit);
    EXPECT_EQ(dialog->calls, 1);
    EXPECT_EQ(Links(10), (QList<int>{1, 3}));
}

TEST_F(Index, KeywordBecomesTheListFilter) {
    ic.Fire();
    // Record 11 has the single keyword "beta", so there is no doubt which row is the current one.
    ic.GetData(11);
    Press(ic.f_button_mf);
    EXPECT_TRUE(chip->filtr_on());
    EXPECT_EQ(chip->filtr_txt(), QStringLiteral("beta"));
    // The chip carries the keyword's id beside its text; the id is what a query can be bound to.
    EXPECT_EQ(chip->idd, 2);
    EXPECT_EQ(filters, 1);
    Press(chip->Fbutton2); // the reset also tells the list
    EXPECT_EQ(filters, 2);
    // The first argument is the alias of the main table, the second the name of the parameter. The
    // piece starts with "and", to be added to an existing condition. It is given although the
    // filter has just been reset, and the comparison includes the double space.
    EXPECT_EQ(ic.fSQL(QStringLiteral("P"), QStringLiteral("indeks1")),
              QStringLiteral("and P.id in( select idt from PRODUKT_IX L  where L.ids=:indeks1)"));
    // The table name is read at each call, so the change works without another Fire.
    ic.i_table = QStringLiteral("TASK_PRODUCT_IX");
    EXPECT_EQ(ic.fSQL(QStringLiteral("P"), QStringLiteral("indeks1")),
              QStringLiteral("and P.id in( select idt from TASK_PRODUCT_IX L  where "
                             "L.ids=:indeks1)"));
}

TEST_F(Index, ChipPickAsksTheKeywordDictionary) {
    // Stands in for the dictionary window: it answers with the id and phrase set below and notes
    // which dictionary was asked for.
    tkdb::ScopedPick pick;
    ic.Fire();
    pick.w->id = 3;
    pick.w->fraza = QStringLiteral("Gamma");
    Press(chip->Fbutton1);
    EXPECT_EQ(pick.w->asked, (QList<int32_t>{5}));
    EXPECT_EQ(chip->idd, 3);
    EXPECT_EQ(filters, 1);
    // The panel's dictionary button opens the same dictionary 5, so a second 5 is added to the
    // list.
    Press(ic.f_button_slownik);
    EXPECT_EQ(pick.w->asked, (QList<int32_t>{5, 5}));
}

TEST_F(Index, RefusedLinkTableNamesTouchNothing) {
    // Set before Fire, so building, reading and editing all meet the refused name.
    ic.i_table = QStringLiteral("PRODUKT_IX L; delete from zq_dict --");
    ic.Fire();
    ic.GetData(10);
    EXPECT_TRUE(Shown().isEmpty());
    Press(ic.f_button_edit);
    // The check list does not open, although record 10 was asked for.
    EXPECT_EQ(dialog->calls, 0);
    EXPECT_TRUE(ic.fSQL(QStringLiteral("P"), QStringLiteral("indeks1")).isEmpty());
    // The table name is valid again, so the empty answer below can only come from the column name.
    ic.i_table = QStringLiteral("PRODUKT_IX");
    // This would still form a working condition, and one that selects far more rows, so a database
    // error could not be relied on to stop it.
    ic.i_table_field_dic = QStringLiteral("ids=0 or 1");
    EXPECT_TRUE(ic.fSQL(QStringLiteral("P"), QStringLiteral("indeks1")).isEmpty());
    // Both tables still hold the rows of SetUp: four keywords and three links.
    EXPECT_EQ(env.Count(QStringLiteral("zq_dict")), 4);
    EXPECT_EQ(env.Count(QStringLiteral("PRODUKT_IX")), 3);
}

TEST(PanelIndex, ButtonsHandTheirNumberToTheOwner) {
    ToolkitApp();
    QWidget panel;
    panel.resize(560, 140);
    THBX_Panel_Index pi;
    pi.panel_baza = &panel;
    pi.b_edit_caption = QStringLiteral("Edytuj");
    pi.b_edit_ico = 12;
    pi.b_delete = true;
    pi.b_slownik = true; // the delete button wins
    pi.b_filtr = true;
    // This panel has no query of its own here; the owner describes the columns and reacts to the
    // clicks.
    pi.TDO.AddString(QStringLiteral("FRAZA"), QStringLiteral("Fraza"), QString(), 200, 0, 0);
    QList<int> clicks;
    pi.OnBClick = [&](int32_t n) { clicks << n; };
    pi.Fire();
    ASSERT_NE(pi.f_button_slownik, nullptr);
    ASSERT_NE(pi.f_button_mf, nullptr);
    EXPECT_EQ(pi.XDBGrid_indeks->width(), 320);
    // The grid width of 320 plus the gap of 10.
    EXPECT_EQ(pi.f_button_edit->x(), 330);
    // The delete button takes the place and the pointer of the dictionary button, with its own
    // caption and a width of 80.
    EXPECT_EQ(pi.f_button_slownik->text(), QStringLiteral("usuń"));
    EXPECT_EQ(pi.f_button_slownik->width(), 80);
    panel.show();
    userinput::ClickButton(pi.f_button_edit);
    userinput::ClickButton(pi.f_button_slownik);
    userinput::ClickButton(pi.f_button_mf);
    // The number belongs to the place of the button: 0 for edit, 1 for delete or dictionary, 2 for
    // filter.
    EXPECT_EQ(clicks, (QList<int>{0, 1, 2}));
    // Without a login the two buttons that change data are disabled; filtering only reads and
    // stays available.
    pi.Loginchange(false);
    EXPECT_FALSE(pi.f_button_edit->isEnabled());
    EXPECT_FALSE(pi.f_button_slownik->isEnabled());
    EXPECT_TRUE(pi.f_button_mf->isEnabled());
    QDir().mkpath(ScreensDir());
    shots::SaveAs(panel, ScreensDir(), QStringLiteral("THBX_Panel_Index"));
    for (QPushButton* b : {pi.f_button_edit, pi.f_button_slownik, pi.f_button_mf})
        sight::ExpectWhole(b, qPrintable(b->text()));
}

// The product window's machine panel: its edit button says "dodaj / usuń maszynę" beside its
// picture in 150 px, the dictionary button "Słownik" in 90.
TEST(PanelIndex, TheMachinePanelsButtonsShowTheirCaptionsWhole) {
    ToolkitApp();
    QWidget panel;
    panel.resize(560, 140);
    THBX_Panel_Index pi;
    pi.panel_baza = &panel;
    // The caption has Polish letters, so the bytes must be decoded as UTF-8.
    pi.b_edit_caption = QString::fromUtf8("dodaj / usuń maszynę");
    pi.b_edit_ico = 22;
    pi.b_slownik = true;
    pi.TDO.AddString(QStringLiteral("SVN"), QStringLiteral("Nazwa"), QString(), 190, 0, 0);
    pi.Fire();
    ASSERT_NE(pi.f_button_slownik, nullptr);
    EXPECT_EQ(pi.f_button_edit->width(), 150);
    // Without b_delete the same pointer holds the dictionary button, 90 px wide where the delete
    // button had 80.
    EXPECT_EQ(pi.f_button_slownik->width(), 90);
    for (QPushButton* b : {pi.f_button_edit, pi.f_button_slownik})
        sight::ExpectWhole(b, qPrintable(b->text()));
    shots::SaveAs(panel, ScreensDir(), QStringLiteral("THBX_Panel_Index"),
                  QStringLiteral("machines"));
}

} // namespace
