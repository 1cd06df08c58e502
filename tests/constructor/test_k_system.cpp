// The system page, the global settings, the groups page, the group editor and the floor-plan
// editor: the page texts and the member-list codec as tables, then the windows on an embedded
// database under offscreen (what they store, what the loaded tables hold afterwards), with
// their pictures in screens/.

#include "grid_sizes.h"
#include "k_fixture.h"
#include "k_press.h"
#include "user_input.h"
#include "window_endings.h"

#include "tmescanvas.h"
#include "uGlobalSet.h"
#include "uGrupa_PlanEdit.h"
#include "uGrupa_PlanMode.h"
#include "uGrupa_edit.h"
#include "uK_Windows.h"
#include "uK_tools_ui.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Plan.h"
#include "uk_d_grupa.h"
#include "uk_d_system.h"

#include "thbx_htmlabel.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableWidget>

namespace {

using ktest::Screenshot;

// The page's button with the caption.
QPushButton* ButtonOf(QWidget& page, const QString& caption) {
    // Matches the caption exactly and returns the first hit in findChildren order, so a caption
    // used twice on a page yields just one of them. A missing caption gives nullptr; callers
    // assert on that before they click.
    for (QPushButton* b : page.findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Encodes in memory through a QBuffer, so the caller holds the exact bytes it later expects in the
// database. JPEG loses detail, which is why the plan test compares these bytes and not decoded
// pixels.
QByteArray Jpeg(int w, int h) {
    QImage img = TMesCanvas::NewImage(w, h, 0xC0E0F0);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    return bytes;
}

// ---- plain texts

TEST(KSystemTexts, Labels) {
    // The database path arrives as ready markup and must pass through untouched, while the
    // maintenance connection string is plain text and gets escaped: srv:/a<b>.fdb has to come out
    // as srv:/a&lt;b&gt;.fdb.
    const QString path = QStringLiteral("<FONT color=\"#FF0000\">h</FONT>");
    // The port rows show that a base port stands for three consecutive ports: 7500 gives 7500,
    // 7501 and 7502. The highest usable base is therefore 65533, as 65533 + 2 = 65535 is the last
    // port number there is.
    const struct {
        const char* name;
        QString got, want;
    } cases[] = {
        {"maintenance link off", K_SystemDbText(path, false, QStringLiteral("srv:/cmms.fdb")),
         U("baza główna<ind=\"150\">") + path +
             U("<br><font size=\"10\">baza CMMS (opcja)<ind=\"150\">nie skonfigurowano "
               "połączenia")},
        {"maintenance link on, path escaped",
         K_SystemDbText(path, true, QStringLiteral("srv:/a<b>.fdb")),
         U("baza główna<ind=\"150\">") + path +
             U("<br><font size=\"10\">baza CMMS (opcja)<ind=\"150\">srv:/a&lt;b&gt;.fdb")},
        {"ports", K_SystemPortsText(7500), U("komunikacja: porty 7500, 7501, 7502")},
        {"highest base port", K_SystemPortsText(65533),
         U("komunikacja: porty 65533, 65534, 65535")},
        {"identity with markup",
         K_SystemIdentityText(QStringLiteral("K-1"), QStringLiteral("<b>A&B</b>"),
                              QStringLiteral("Int"), QStringLiteral("P<br>")),
         U("Program ID:<ind=\"120\">K-1<br><font size=\"9\"><br>firma<ind=\"120\">"
           "&lt;b&gt;A&amp;B&lt;/b&gt;<br>integrator<ind=\"120\">Int<br>projekt<ind=\"120\">"
           "P&lt;br&gt;<br>")},
        {"script on", K_SystemScriptText(true) + K_SystemScriptColour(true),
         U("skrypt AKTYWNY#00FF00")},
        {"script off", K_SystemScriptText(false) + K_SystemScriptColour(false),
         U("skrypt nieaktywny#C0C0C0")},
    };
    // EXPECT with the case name lets the remaining rows run after a mismatch, so one run reports
    // the failing texts together.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(KGroupList, ReadsAsTheLoaderSplits) {
    using M = std::vector<TKGroupMember>;
    // Five more numbers than the editor has rows, for the overflow case: the reader must cut the
    // list at kGroupEditRows and give one warning for the whole surplus, not one per lost item.
    QStringList many;
    for (int i = 1; i <= kGroupEditRows + 5; ++i)
        many << QString::number(i);
    // Flags are matched by the item's place in the text, not by its place among the accepted
    // members. In "2,x,0,513,9" with "0,1,1,1,1" the items x, 0 and 513 are refused with three
    // warnings, and 9 still takes the fifth flag, so it reads as true. Missing flags read as
    // false, with no warning.
    const struct {
        const char* name;
        QString x, b;
        M want;
        int warnings;
    } cases[] = {
        {"members and flags", "3,5,12", "1,0,1", {{3, true}, {5, false}, {12, true}}, 0},
        {"short listab", "3,5,12", "1", {{3, true}, {5, false}, {12, false}}, 0},
        {"no listab", "7", "", {{7, false}}, 0},
        {"blanks around items", " 3 , 5 ", " 0 , 1 ", {{3, false}, {5, true}}, 0},
        {"duplicates stay", "4,4", "1,0", {{4, true}, {4, false}}, 0},
        {"bad items skipped, flags keep their item",
         "2,x,0,513,9",
         "0,1,1,1,1",
         {{2, false}, {9, true}},
         3},
        {"empty", "", "", {}, 0},
        {"more than the rows", many.join(u','), "", {}, 1},
    };
    for (const auto& c : cases) {
        const TKGroupList got = K_ReadGroupList(c.x, c.b);
        EXPECT_EQ(got.warnings.size(), c.warnings) << c.name;
        // The overflow row is recognised by its text because its expected list is left empty in
        // the table; only the number of members is compared for it.
        if (c.x == many.join(u','))
            EXPECT_EQ(got.members.size(), size_t(kGroupEditRows)) << c.name;
        else
            EXPECT_EQ(got.members, c.want) << c.name;
    }
}

TEST(KGroupList, WritesUpToTheFirstEmptyRow) {
    using M = std::vector<TKGroupMember>;
    // More rows than the editor can hold, with one repeated number, which is allowed in a list.
    // The check at the end counts commas plus one, so it sees how many items were written without
    // spelling out the long text.
    M full(kGroupEditRows + 5, TKGroupMember{8, false});
    // A row with number 0 is an empty row and ends the list: 3, 0, 5 is written as "3" with flags
    // "0", and the 5 is lost. A list that starts with an empty row gives two empty texts.
    const struct {
        const char* name;
        M rows;
        TKGroupListText want;
    } cases[] = {
        {"members", {{3, true}, {5, false}}, {"3,5", "1,0"}},
        {"an empty row ends the list", {{3, false}, {0, false}, {5, true}}, {"3", "0"}},
        {"none", {{0, false}, {4, true}}, {"", ""}},
        {"duplicates", {{4, true}, {4, true}}, {"4,4", "1,1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(K_WriteGroupList(c.rows), c.want) << c.name;
    EXPECT_EQ(K_WriteGroupList(full).listax.count(u',') + 1, kGroupEditRows);
}

// ---- windows

// The plant with more keys in its section gbl, after its company line.
QStringList WithGlobal(std::initializer_list<const char*> keys) {
    // Needs the exact company line in the plant: indexOf answers -1 when it is absent, and -1 + 1
    // would put the keys at the head of the text, before the first section. Inserting repeatedly
    // at one index leaves the keys in reverse order, which does not matter as they are distinct
    // and looked up by name.
    QStringList lines = ktest::PlantLines();
    const qsizetype at = lines.indexOf(U("fma=Zakład")) + 1;
    for (const char* k : keys)
        lines.insert(at, QString::fromUtf8(k));
    return lines;
}

// K_SystemOpeners is global state that outlives a test, so it is emptied on both sides: after the
// base set-up, and before the base tear-down. Otherwise a callback set by one test would still be
// called in the next.
class KSystem : public ktest::Fixture {
protected:
    void SetUp() override {
        ktest::Fixture::SetUp();
        K_SystemOpeners = {};
    }
    void TearDown() override {
        K_SystemOpeners = {};
        ktest::Fixture::TearDown();
    }
    // The plant with its groups: 1 in use with members at positions 1, 2 and 5 and a plan in
    // use, 2 out of use with an old list, 50 and 51 in use.
    void StoreGroups(const QString& extra = QString()) {
        // The extra text is joined on behind section G51 before the split into lines, so it has to
        // begin with its own section header; bare keys would land in G51. G2 has no "use" key at
        // all, which reads as out of use. Zeros in the list of G1 hold places: its members stand
        // at positions 1, 2 and 5.
        QStringList lines = ktest::PlantLines();
        lines << TMesIni::SplitLines(
            QStringLiteral(
                "[V2]\nname=Prasa 2\nuse=0\n\n[V5]\nname=Piła\nuse=1\n\n"
                "[G1]\nuse=1\nname=Hala A\nlistax=1,2,0,0,5\nlistab=1,0,0,0,1\n"
                "puse=1\n\n[G2]\nname=Stara\nlistax=1,5\n\n"
                "[G50]\nuse=1\nname=Pięćdziesiąta\n\n[G51]\nuse=1\nname=Pomocnicza\n\n") +
            extra);
        StorePlant(lines);
    }
    // Fills the check, number and index fields alike, so the caller need not know which kind of
    // control the key has: a default of 7500 gives checked, number 7500 and index 7500. The text
    // stays empty, which is the default of text keys. ASSERT_GE leaves only this helper, so the
    // calling test goes on after an unknown key.
    static void SetDefault(TSetsEditOB& ob, const TModelKey& k) {
        const int s = ob.SlotOf(k.key);
        ASSERT_GE(s, 0) << k.key.toStdString();
        TSEditValue v;
        v.checked = k.def != 0;
        v.number = int32_t(k.def);
        v.index = int32_t(k.def);
        ob.SetValue(s, v);
    }
};

TEST_F(KSystem, TheSystemPageShowsTheConfigurationAndTheScriptState) {
    // The script is put into the database and the fields of masterCFG are set before the page is
    // built and activated. The Polish letters show that the blob is decoded as UTF-8, and the
    // angle brackets in the company name that it is escaped in the label.
    ASSERT_TRUE(myFib.UpdateBlob(&conn->q, 1, QStringLiteral("CFG_CFG"), QStringLiteral("script"),
                                 QStringLiteral("begin // zażółć\nend.").toUtf8()));
    masterCFG.firma = QStringLiteral("Zakład <1>");
    masterCFG.port_bazowy = 7600;
    masterCFG.script_use = false;
    Tk_D_system page;
    EXPECT_EQ(page.FormCommand(QStringLiteral("tabactive"), 0, 0), 0);
    EXPECT_EQ(page.LabelPorts->text(), QStringLiteral("komunikacja: porty 7600, 7601, 7602"));
    EXPECT_TRUE(page.LabelId->HTML().contains(QStringLiteral("Zakład &lt;1&gt;")));
    EXPECT_TRUE(page.LabelDb->HTML().contains(U("nie skonfigurowano połączenia")));
    EXPECT_EQ(page.LabelScript->text(), QStringLiteral("skrypt nieaktywny"));
    EXPECT_EQ(page.MemoScript->toPlainText(), U("begin // zażółć\nend."));
    page.resize(1280, 760);
    Screenshot(&page, QStringLiteral("Tk_D_system"));

    // A cancelled script editor: the label follows its check box and keeps its colour.
    K_SystemOpeners.scriptEdit = [] { return true; };
    // Taken while the script is off, so it holds the grey #C0C0C0. After the click the text must
    // say the script is active although the style is still this same string.
    const QString colour = page.LabelScript->styleSheet();
    QPushButton* script = ButtonOf(page, U("Edytor skryptu"));
    ASSERT_NE(script, nullptr);
    ktest::Shown(page);
    userinput::ClickButton(script);
    EXPECT_EQ(page.LabelScript->text(), QStringLiteral("skrypt AKTYWNY"));
    EXPECT_EQ(page.LabelScript->styleSheet(), colour);
    EXPECT_TRUE(colour.contains(QStringLiteral("#C0C0C0")));
    userinput::ClickAnchor(page.LabelHelp, QStringLiteral("copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), page.helpUrl);
}

TEST_F(KSystem, TheDatabaseButtonAsksBeforeTheManagerOpens) {
    K_InstallWindows(); // the program's own wiring of the page
    // The counter is assigned after K_InstallWindows, so whatever the wiring sets cannot replace
    // it. It has to stay at 0 after a "no" and reach 1 after a "yes".
    int opened = 0;
    TK_WF.openers.DBMenager = [&] { ++opened; };
    Tk_D_system page;
    QPushButton* button = ButtonOf(page, U("Administracja bazą danych"));
    ASSERT_NE(button, nullptr);
    page.show();
    QApplication::processEvents();
    // The answer is prepared before the click, as the question is put and answered while the click
    // is handled. The list of shown messages keeps growing: one entry after the refusal, two after
    // the consent.
    dialog->answer = false;
    userinput::ClickButton(button);
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(dialog->shown.size(), 1);
    EXPECT_TRUE(dialog->shown.at(0).contains(
        U("Zachowaj uwagę używając menadzera baz danych<br>Kontynuować ?")));
    dialog->answer = true;
    userinput::ClickButton(button);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dialog->shown.size(), 2);
}

TEST_F(KSystem, GlobalSettingsAtTheirDefaultsLeaveOnlyOtherKeys) {
    // The section holds known keys with values of their own plus "inny", which the settings window
    // has no control for. That one must survive the save, as the window may rewrite only the keys
    // it knows.
    StorePlant(WithGlobal({"tcp=7600", "shift=2", "cmmsu=1", "cmmsp=s:/c.fdb", "inny=7"}));
    TGlobalSet w;
    w.BuildForm();
    EXPECT_EQ(K_KeyText(*w.sOB, QStringLiteral("fma")), U("Zakład"));
    EXPECT_EQ(K_KeyValue(*w.sOB, QStringLiteral("tcp")), 7600);
    EXPECT_EQ(K_KeyValue(*w.sOB, QStringLiteral("shift")), 2);
    ASSERT_EQ(w.ListBox1->count(), 5);
    ktest::Shown(w);
    // Clicks through the five pages by hand, so a picture is taken of each one as the list brings
    // it to the front.
    for (int p = 0; p < 5; ++p) {
        userinput::ClickCell(w.ListBox1, p, 0);
        Screenshot(&w, QStringLiteral("TGlobalSet_%1").arg(p + 1));
    }
    // A key at its default is removed from the section and not written out, so after this loop
    // nothing but "inny=7" may be left. The company line goes too, because the default of a text
    // is empty.
    for (const TModelKey& k : K_GlobalKeys())
        SetDefault(*w.sOB, k);
    ASSERT_TRUE(ktest::PressOK(w));
    EXPECT_EQ(w.result(), THBX_Dialog::kAccepted);
    const TMesIni ini = Stored();
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("gbl")), QStringList{"inny=7"});
    // The loaded configuration must follow the save: the port was 7600 in the stored text and
    // returns to the default 7500 once its key is gone.
    EXPECT_EQ(masterCFG.port_bazowy, 7500);
}

TEST_F(KSystem, TheGlobalSettingsShowTheDemoPlantsTextsWhole) {
    QFile demo(QStringLiteral(VINTU_DEMO_CONFIG));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    StorePlant(TMesIni::SplitLines(TMesIni::DecodeText(demo.readAll())));
    TGlobalSet w;
    w.BuildForm();
    w.show();
    // Counts the edits that were really measured. Without the final check for at least four, a
    // demo plant that left the edits empty, or a renamed page, would let the test pass without
    // comparing anything.
    int checked = 0;
    for (int p = 0; p < w.ListBox1->count(); ++p) {
        // The page has to be in front and its pending events handled before the widths are read;
        // until the layout has run, an edit does not have its final size.
        userinput::ClickCell(w.ListBox1, p, 0);
        QApplication::processEvents();
        for (QLineEdit* e : w.PageControl1->widget(p)->findChildren<QLineEdit*>()) {
            if (e->text().isEmpty())
                continue;
            SCOPED_TRACE(e->objectName().toStdString());
            ++checked;
            // What the edit has room for: its width less the frame and text margins.
            const QMargins m = e->textMargins();
            // The two constant terms take 2 pixels per side for the frame and 2 per side for the
            // inner margin, 8 in total. An edit 120 pixels wide without text margins thus has room
            // for 112 pixels of text, and a text of exactly 112 still passes.
            const int room = e->width() - m.left() - m.right() - 2 * 2 - 2 * 2;
            EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()), room)
                << e->text().toStdString();
        }
        Screenshot(&w, QStringLiteral("TGlobalSet_demo_%1").arg(p + 1));
    }
    EXPECT_GE(checked, 4);
}

TEST_F(KSystem, TheBasePortStaysAValidPortBase) {
    TGlobalSet w;
    w.BuildForm();
    const int s = w.sOB->SlotOf(QStringLiteral("tcp"));
    TSEditValue v = w.sOB->Value(s);
    // Far above the range on purpose: the value is limited to 65533 as soon as it is set, without
    // an OK, because the two ports after the base must fit below 65536 as well.
    v.number = 999999;
    w.sOB->SetValue(s, v);
    EXPECT_EQ(K_KeyValue(*w.sOB, QStringLiteral("tcp")), 65533);
}

TEST_F(KSystem, TheGroupsPageListsGroupsMembersAndPlans) {
    StoreGroups();
    Tk_D_Grupa page;
    // The page's two callbacks are replaced by ones that record the group number, so the test sees
    // which group a double click or a plan button passes on without opening the real windows.
    int edited = 0, planned = 0;
    page.groupEditor = [&](int32_t nr) {
        edited = nr;
        return 10;
    };
    page.planEditor = [&](int32_t nr) { planned = nr; };
    page.FormCommand(QStringLiteral("tabactive"), 0, 0);
    ASSERT_EQ(page.sg1->rowCount(), 100);
    // The rows sit on both sides of the border between main and auxiliary groups, 50 and 51. A
    // plan button needs both conditions: group 2 is a main group but out of use, group 51 is in
    // use but auxiliary, and neither gets one.
    const struct {
        int nr;
        const char* act;
        const char* typ;
        bool plan;
    } rows[] = {{1, "Tak", "główna", true},
                {2, "Nie", "główna", false},
                {50, "Tak", "główna", true},
                {51, "Tak", "pomocnicza", false},
                {100, "Nie", "pomocnicza", false}};
    for (const auto& r : rows) {
        const int row = r.nr - 1;
        EXPECT_EQ(page.sg1->item(row, 1)->text(), U(r.act)) << r.nr;
        EXPECT_EQ(page.sg1->item(row, 3)->text(), U(r.typ)) << r.nr;
        EXPECT_EQ(page.sg1->cellWidget(row, 4) != nullptr, r.plan) << r.nr;
    }
    // The button is green when the group's plan is switched on. Group 50 has a button too, as a
    // main group in use, but no "puse" key, so its style must stay empty.
    auto* plan1 = qobject_cast<QPushButton*>(page.sg1->cellWidget(0, 4));
    ASSERT_NE(plan1, nullptr);
    EXPECT_TRUE(plan1->styleSheet().contains(QStringLiteral("#00FF00"))) << "puse is on";
    EXPECT_TRUE(qobject_cast<QPushButton*>(page.sg1->cellWidget(49, 4))->styleSheet().isEmpty());

    page.resize(1100, 700);
    ktest::Shown(page);
    // The member table closes the gaps of the list: positions 1, 2 and 5 fill three rows, so
    // member 5 stands in row index 2 and the label counts 3, not 5.
    userinput::ClickCell(page.sg1, 0, 0);
    ASSERT_EQ(page.sg2->rowCount(), 3);
    EXPECT_EQ(page.sg2->item(2, 0)->text(), QStringLiteral("5"));
    EXPECT_EQ(page.Label1->text(), QStringLiteral("Nadzorcy w grupie [3]"));
    EXPECT_NE(page.sg2->item(1, 0)->foreground().color(),
              page.sg2->item(0, 0)->foreground().color())
        << "machine 2 is not in use";
    Screenshot(&page, QStringLiteral("Tk_D_Grupa"));
    // Group 2 still has "1,5" in its stored text, but it is out of use, so the page must show no
    // members for it.
    userinput::ClickCell(page.sg1, 1, 0);
    EXPECT_EQ(page.sg2->rowCount(), 0);
    EXPECT_EQ(page.Label1->text(), QStringLiteral("Nadzorcy w grupie [0]"));

    userinput::DoubleClickCell(page.sg1, 1, 0);
    EXPECT_EQ(edited, 2);
    // The variable now points to the button of group 50, no longer to that of group 1. The row
    // lies far down the table and has to be scrolled into view before it can be clicked.
    plan1 = qobject_cast<QPushButton*>(page.sg1->cellWidget(49, 4));
    page.sg1->scrollTo(page.sg1->model()->index(49, 4)); // as a person scrolls to its row
    QApplication::processEvents();
    userinput::ClickButton(plan1);
    EXPECT_EQ(planned, 50);

    // The filter ignores case: "hala" finds "Hala A". With rows hidden this way the row number no
    // longer equals the group number less one, so GroupOfRow has to be asked, and the member table
    // must follow to the group that is left.
    page.Edit1->setText(QStringLiteral("hala"));
    ASSERT_EQ(page.sg1->rowCount(), 1);
    EXPECT_EQ(page.GroupOfRow(0), 1);
    EXPECT_EQ(page.sg2->rowCount(), 3);
}

TEST_F(KSystem, TheGroupEditorLoadsAndStoresItsLists) {
    // The list has blanks, a bad item and a repeated number, and only one flag. The x is dropped
    // with a warning and takes up no row, so the rows read 4, 5, 4, 6 with only the first flag
    // set.
    StoreGroups(QStringLiteral("[G3]\nuse=1\nname=Trzecia\nlistax=4, 5 ,x,4,6\nlistab=1\n"));
    TGrupa_edit e;
    e.nr = 3;
    e.Build();
    EXPECT_EQ(dialog->warnings.size(), 1) << "the item x";
    std::vector<TKGroupMember> rows = e.Rows();
    // The editor returns its empty rows as well; cutting to five keeps the four members and one
    // empty row, enough to see that nothing follows them.
    rows.resize(5);
    EXPECT_EQ(rows,
              (std::vector<TKGroupMember>{{4, true}, {5, false}, {4, false}, {6, false}, {}}));
    Screenshot(&e, QStringLiteral("TGrupa_edit"));
    EXPECT_TRUE(gridsizes::NoRowNumbers(e.sg1)) << "the rows are places in a list";

    // Row tools: picker into row 5, move it up, remove row 2, insert before row 1.
    int32_t picked = 12;
    // The picker captures the variable by reference, so a later assignment to it decides what the
    // next double click chooses. It answers only in mode 1, the one this editor must ask with;
    // another mode would choose nothing.
    TK_WF.openers.GetSVId = [&picked](int32_t mode, int32_t) { return mode == 1 ? picked : 0; };
    ktest::Shown(e);
    userinput::DoubleClickCell(e.sg1, 4, 1);
    EXPECT_EQ(e.sg1->item(4, 0)->text(), QStringLiteral("12"));
    EXPECT_EQ(e.sg1->item(4, 1)->text(), QString());
    // The order matters, as each tool works on the result of the one before. From 4, 5, 4, 6, 12
    // moving row 5 up gives 4, 5, 4, 12, 6; removing row 2 gives 4, 4, 12, 6; inserting before row
    // 1 gives an empty row followed by 4, 4, 12, 6. The flags must travel with their members.
    const struct {
        int row;
        const char* tool;
    } tools[] = {{4, "Przesuń wyżej"}, {1, "Usuń pozycję"}, {0, "Wstaw pozycję"}};
    for (const auto& t : tools) {
        userinput::ClickCell(e.sg1, t.row, 0);
        ktest::Press(e, U(t.tool));
    }
    // Fills the empty row just inserted. Left empty, it would end the list at once and the four
    // members under it would drop out of the group.
    picked = 9;
    userinput::DoubleClickCell(e.sg1, 0, 1);
    userinput::ClickItemCheck(e.sg1, 0, 2);
    ASSERT_EQ(e.Rows()[0], (TKGroupMember{9, true}));
    userinput::ClickCell(e.sg1, 0, 0);
    ktest::Press(e, U("Przesuń wyżej")); // not from the first row
    ASSERT_TRUE(ktest::PressOK(e));
    const TMesIni ini = Stored();
    EXPECT_EQ(ini.ReadString(QStringLiteral("G3"), QStringLiteral("listax"), QString()),
              QStringLiteral("9,4,4,12,6"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("G3"), QStringLiteral("listab"), QString()),
              QStringLiteral("1,1,0,0,0"));
    // Positions in the loaded table count from 1, so the fourth item of the text is lsv[4]. The
    // list has five items, hence position 6 must be free.
    EXPECT_EQ(cfg_grupa[3].lsv[4].id, 12);
    EXPECT_EQ(cfg_grupa[3].lsv[6].id, 0);
}

TEST_F(KSystem, AShrunkListLeavesNoOldMembersAlsoOutOfUse) {
    const struct {
        const char* name;
        bool use;
    } cases[] = {{"in use", true}, {"switched out of use", false}};
    for (const auto& c : cases) {
        StoreGroups();
        // Makes sure there is something to clear: the loaded table keeps 5 at position 5, while
        // the editor shows it in its third row. A save that wrote only the shorter list would
        // leave this entry behind.
        ASSERT_EQ(cfg_grupa[1].lsv[5].id, 5) << c.name;
        TGrupa_edit e;
        e.nr = 1;
        e.Build();
        ktest::Shown(e);
        userinput::ClickCell(e.sg1, 1, 0);
        // The selection stays on the second row, so the first two presses remove 2 and 5 and the
        // other two meet empty rows, where they must do no harm.
        for (int i = 0; i < 4; ++i)
            ktest::Press(e, U("Usuń pozycję"));
        e.sOB->SetValue(e.sOB->SlotOf(QStringLiteral("use")), [&] {
            TSEditValue v;
            v.checked = c.use;
            return v;
        }());
        ASSERT_TRUE(ktest::PressOK(e)) << c.name;
        EXPECT_EQ(cfg_grupa[1].use, c.use) << c.name;
        // Checks every position behind the remaining member up to 100, and does so for the group
        // switched out of use as well: its table must be cleared too, not just skipped.
        for (int k = 2; k <= 100; ++k)
            EXPECT_EQ(cfg_grupa[1].lsv[size_t(k)].id, 0) << c.name << " position " << k;
        EXPECT_EQ(Stored().ReadString(QStringLiteral("G1"), QStringLiteral("listax"), QString()),
                  QStringLiteral("1"));
    }
}

// "OK" keeps a member list that was not touched as its text stands (an empty listab stays
// empty, items the rows cannot show stay); a changed list is written anew, and its listab goes
// when no member has a break, as a missing key reads the same.
TEST_F(KSystem, TheGroupEditorKeepsAnUntouchedListAndDropsADefaultListab) {
    struct Case {
        const char* name;
        const char* group;
        bool removeFirstRow;
        const char* listax; // nullptr: no such key
        const char* listab;
    };
    // In the fourth case the flags 0,0,1 belong to 1, 2 and 5, so without the first row 2 and 5
    // keep 0,1. In the third only the removed member had a break, the rest would be 0,0, and the
    // key disappears. A null text means the key must be absent, an empty one that it must exist
    // without a value.
    const Case cases[] = {
        {"untouched, empty listab", "listax=1,2\nlistab=\n", false, "1,2", ""},
        {"untouched, items it cannot show", "listax=1,0,x,5\nlistab=0,0\n", false, "1,0,x,5",
         "0,0"},
        {"changed, no breaks", "listax=1,2,5\nlistab=1,0\n", true, "2,5", nullptr},
        {"changed, a break kept", "listax=1,2,5\nlistab=0,0,1\n", true, "2,5", "0,1"},
        {"changed to no members", "listax=7\nlistab=1\n", true, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreGroups(QStringLiteral("[G3]\nuse=1\nname=Trzecia\n") + QString::fromUtf8(c.group));
        TGrupa_edit e;
        e.nr = 3;
        e.Build();
        dialog->warnings.clear();
        ktest::Shown(e);
        if (c.removeFirstRow) {
            userinput::ClickCell(e.sg1, 0, 0);
            ktest::Press(e, U("Usuń pozycję"));
        }
        ASSERT_TRUE(ktest::PressOK(e));
        const TMesIni ini = Stored();
        const struct {
            const char* key;
            const char* text;
        } keys[] = {{"listax", c.listax}, {"listab", c.listab}};
        for (const auto& k : keys) {
            SCOPED_TRACE(k.key);
            EXPECT_EQ(ini.ValueExists(QStringLiteral("G3"), QLatin1String(k.key)),
                      k.text != nullptr);
            if (k.text) {
                // The fallback "?" differs from the expected texts, so a key that cannot be read
                // is not taken for one that is stored empty.
                EXPECT_EQ(
                    ini.ReadString(QStringLiteral("G3"), QLatin1String(k.key), QStringLiteral("?")),
                    QString::fromUtf8(k.text));
            }
        }
    }
}

TEST_F(KSystem, AGroupOfTwoHundredIsShownAndStoredWhole) {
    // The largest group allowed. Page, editor, stored text and loaded table are checked near or at
    // the last member, since a limit of 100 in one of them would go unnoticed with short lists.
    QStringList ids;
    for (int n = 1; n <= kMaxGroupMembers; ++n)
        ids << QString::number(n);
    const QString listax = ids.join(u',');
    StoreGroups(QStringLiteral("[G4]\nuse=1\nname=Cała hala\nlistax=") + listax + u'\n');
    Tk_D_Grupa page;
    page.FormCommand(QStringLiteral("tabactive"), 0, 0);
    page.resize(1100, 700);
    ktest::Shown(page);
    userinput::ClickCell(page.sg1, 3, 0);
    ASSERT_EQ(page.sg2->rowCount(), 200);
    EXPECT_EQ(page.sg2->item(150, 0)->text(), QStringLiteral("151"));
    EXPECT_EQ(page.sg2->item(199, 0)->text(), QStringLiteral("200"));
    EXPECT_EQ(page.Label1->text(), QStringLiteral("Nadzorcy w grupie [200]"));

    TGrupa_edit e;
    e.nr = 4;
    e.Build();
    EXPECT_TRUE(dialog->warnings.isEmpty()) << dialog->warnings.join(u'\n').toStdString();
    // An ASSERT, as the next line reads index 199 and would run past the end of a shorter vector.
    ASSERT_GE(e.Rows().size(), 200u);
    EXPECT_EQ(e.Rows()[199], (TKGroupMember{200, false}));
    ktest::Shown(e);
    ASSERT_TRUE(ktest::PressOK(e));
    EXPECT_EQ(Stored().ReadString(QStringLiteral("G4"), QStringLiteral("listax"), QString()),
              listax);
    EXPECT_EQ(cfg_grupa[4].lsv[200].id, 200);
}

TEST_F(KSystem, ARefusedGroupSaveKeepsTheEditorAndItsMembers) {
    StoreGroups();
    TGrupa_edit e;
    e.nr = 1;
    e.Build();
    // Another constructor stores the configuration in the meantime.
    QString error;
    // The text stored here has none of the groups, and it is written behind the editor's back. The
    // configuration the editor was built on is then no longer the stored one, which is what makes
    // its save fail.
    ASSERT_TRUE(MES_StoreConfigText(&conn->q, TMesIni::EncodeLines(ktest::PlantLines()), &error));
    ktest::Shown(e);
    // An empty first row raises the question about members below it. The answer is yes, so the
    // refusal can only come from the store, and the loaded table and configuration must still hold
    // the old list after it.
    userinput::ClickCell(e.sg1, 0, 0);
    ktest::Press(e, U("Wstaw pozycję")); // the list now ends at once
    dialog->answer = true;               // and its members leave it
    EXPECT_FALSE(ktest::PressOK(e));
    EXPECT_EQ(dialog->stops.size(), 1);
    EXPECT_EQ(cfg_grupa[1].lsv[1].id, 1) << "the loaded members stay";
    ktest::Press(e, QStringLiteral("Anuluj"));
    EXPECT_EQ(
        MES_CFG_Set.masterini.ReadString(QStringLiteral("G1"), QStringLiteral("listax"), QString()),
        QStringLiteral("1,2,0,0,5"));
}

TEST(KGroupList, TellsTheMembersBelowTheFirstEmptyRow) {
    using M = std::vector<TKGroupMember>;
    // The row counts from 1 and is 0 when no member is cut off; empty rows at the end do not count
    // as a gap. In the last case row 1 is the first empty one and 4 and 6 stand below it, so the
    // result is row 1 with two members, whatever further gaps lie between them.
    const struct {
        const char* name;
        M rows;
        int row, below;
    } cases[] = {
        {"contiguous", {{3, false}, {5, true}, {}, {}}, 0, 0},
        {"none", {{}, {}}, 0, 0},
        {"one below row 2", {{3, false}, {}, {5, true}}, 2, 1},
        {"two below row 1", {{}, {4, false}, {}, {6, false}}, 1, 2},
    };
    for (const auto& c : cases) {
        const TKGroupGap gap = K_GroupListGap(c.rows);
        EXPECT_EQ(gap.row, c.row) << c.name;
        EXPECT_EQ(gap.below, c.below) << c.name;
    }
}

// An empty row ends the member list, so "OK" takes the members below it out of the group:
// only after the person's yes; a no keeps the window and the stored list.
TEST_F(KSystem, MembersBelowAnEmptyRowLeaveTheGroupOnlyAfterAYes) {
    const struct {
        const char* name;
        bool yes;
        const char* listax;
    } cases[] = {{"no", false, "1,2,0,0,5"}, {"yes", true, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreGroups();
        TGrupa_edit e;
        e.nr = 1;
        e.Build();
        // The recorded messages pile up over the cases and while the editor loads, so they are
        // emptied here; the single entry expected after OK is then the question itself.
        dialog->shown.clear();
        ktest::Shown(e);
        userinput::ClickCell(e.sg1, 1, 0);
        ktest::Press(e, U("Wstaw pozycję")); // 1, -, 2, 5
        dialog->answer = c.yes;
        EXPECT_EQ(ktest::PressOK(e), c.yes);
        ASSERT_EQ(dialog->shown.size(), 1);
        EXPECT_EQ(dialog->shown[0],
                  U("question: Pusty wiersz 2 kończy listę członków grupy:<br>nadzorcy poniżej "
                    "niego (2) zostaną usunięci z grupy.<br>Zapisać mimo to ?"));
        // The window stays open exactly when the save was declined, and the stored text keeps its
        // old form with the zeros. Cancel then closes it before the next case stores the plant
        // again.
        EXPECT_EQ(e.isVisible(), !c.yes);
        EXPECT_EQ(Stored().ReadString(QStringLiteral("G1"), QStringLiteral("listax"), QString()),
                  QString::fromUtf8(c.listax));
        if (!c.yes)
            ktest::Press(e, QStringLiteral("Anuluj"));
    }
}

class KPlan : public KSystem {
protected:
    // The group number has to be set before FirstActivate, which loads the plan of that group. The
    // caller owns the editor, so it is destroyed at the end of the test.
    std::unique_ptr<TGrupa_PlanEdit> Editor(int nr = 1) {
        auto e = std::make_unique<TGrupa_PlanEdit>();
        e->nrGrupy = nr;
        e->FirstActivate();
        return e;
    }
    // A click on the plan at point at of its area, as the editor shows it.
    static void ClickPlan(TGrupa_PlanEdit& e, QPoint at) {
        ktest::Shown(e);
        ktest::ClickContent(e.ScrollBox1, at);
    }
    // A click in the middle of an object of the plan: selects it.
    static void Select(TGrupa_PlanEdit& e, QLabel* o) {
        ClickPlan(e, o->geometry().center());
        ASSERT_EQ(e.MESPlan->mImage, o);
    }
    // The object's menu item, from a right click on the object.
    static void ObjectMenu(TGrupa_PlanEdit& e, QLabel* o, const QString& item) {
        // Checks that the object is the topmost widget at the point before the click, as the menu
        // would otherwise belong to something lying over it. A wrong caption clicks nothing and
        // leaves the menu open, which the last check reports.
        ktest::Shown(e);
        QPoint at = ktest::ViewportPoint(e.ScrollBox1, o->geometry().center());
        QWidget* hit = userinput::Under(e.ScrollBox1->viewport(), at);
        ASSERT_EQ(hit, o);
        userinput::RightClick(hit, at);
        ASSERT_EQ(QApplication::activePopupWidget(), e.PopupMenu1);
        for (QAction* a : e.PopupMenu1->actions())
            if (a->text() == item)
                userinput::ClickMenuItem(e.PopupMenu1, a);
        EXPECT_FALSE(e.PopupMenu1->isVisible()) << item.toStdString();
    }
    // Writes to the same path on each call, and opening for writing truncates, so a later call
    // replaces the earlier content. The file is closed when the function returns, before anyone
    // reads the path.
    QString PlanFile(const QByteArray& bytes) {
        const QString f = home_->path() + QStringLiteral("/plan.jpg");
        QFile file(f);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return f;
    }
};

TEST_F(KPlan, ObjectsArePlacedMovedChangedRemovedAndSaved) {
    // An object's tag is its kind times 1000 plus the machine: id2005 is kind 2 for machine 5,
    // placed at 10, 20. Kind 7 for machine 5 accordingly gets 7005 further down.
    StoreGroups(QStringLiteral("[G4]\nuse=1\nname=Plan\npkey=id2005 x10 y20e\npcolor=clYellow\n"));
    auto e = Editor(4);
    ASSERT_EQ(e->MESPlan->Objects().size(), 1u);
    EXPECT_FALSE(e->Changed());
    EXPECT_FALSE(e->CheckBox1->isChecked());

    // Both callbacks read these variables by reference. A machine of 0 stands for a picker closed
    // without a choice.
    int kind = 7;
    int32_t sv = 0;
    e->chooseKind = [&] { return kind; };
    TK_WF.openers.GetSVId = [&](int32_t mode, int32_t grupa) {
        EXPECT_EQ(mode, 0);
        EXPECT_EQ(grupa, 4);
        return sv;
    };
    ktest::Press(*e, U("nowy obiekt"));
    ClickPlan(*e, {300, 200}); // no machine chosen: nothing
    EXPECT_EQ(e->MESPlan->Objects().size(), 1u);
    EXPECT_FALSE(e->Changed());
    // The button is not pressed again: a click without a chosen machine leaves the insertion
    // armed, so this next click places the object. Only a successful insertion disarms it.
    sv = 5;
    ClickPlan(*e, {300, 200});
    EXPECT_EQ(e->MESPlan->Objects().size(), 2u);
    ClickPlan(*e, {400, 200});
    EXPECT_EQ(e->MESPlan->Objects().size(), 2u) << "armed for one insertion only";
    ktest::Press(*e, U("j.raz"));
    ClickPlan(*e, {400, 200});
    ASSERT_EQ(e->MESPlan->Objects().size(), 3u);
    EXPECT_EQ(TMES_Plan::TagOf(e->MESPlan->Objects()[2]), 7005);
    EXPECT_TRUE(e->Changed());

    QLabel* first = e->MESPlan->Objects()[0];
    Select(*e, first);
    EXPECT_EQ(first->pos(), QPoint(10, 20)) << "a click moves nothing";
    // The steps build on one another, so their order is fixed. Nine presses of one pixel bring x
    // from 10 to 1, and a tenth must change nothing, as 1 is the lowest position allowed.
    const struct {
        const char* name;
        const char* arrow;
        int presses;
        QPoint want;
    } moves[] = {{"left to 1", "←", 9, {1, 20}},
                 {"not below 1", "←", 1, {1, 20}},
                 {"right", "→", 1, {2, 20}},
                 {"up", "↑", 1, {2, 19}},
                 {"down", "↓", 1, {2, 20}}};
    for (const auto& m : moves) {
        for (int i = 0; i < m.presses; ++i)
            ktest::Press(*e, U(m.arrow));
        EXPECT_EQ(first->pos(), m.want) << m.name;
    }
    // Changing the machine keeps the kind and the place: 2005 becomes 2009, still at 2, 20.
    sv = 9;
    ObjectMenu(*e, first, U("Zmień nadzorcę"));
    EXPECT_EQ(TMES_Plan::TagOf(first), 2009);
    // Index 1 is removed twice because the third object moves up into the place of the second. The
    // list is read anew in each round, so no pointer to a removed label is used.
    for (int i = 0; i < 2; ++i)
        ObjectMenu(*e, e->MESPlan->Objects()[1], U("Usuń"));
    EXPECT_EQ(e->MESPlan->Objects().size(), 1u);
    userinput::ClickButton(e->CheckBox1);
    ktest::Press(*e, U("Zapisz zmiany"));
    EXPECT_TRUE(dialog->stops.isEmpty());
    EXPECT_FALSE(e->Changed());
    // Position, machine and the plan switch come from the edits, while the colour was never chosen
    // and has to come back as the name it was stored under. The loaded table must agree with the
    // stored text.
    const TMesIni ini = Stored();
    EXPECT_EQ(ini.ReadString(QStringLiteral("G4"), QStringLiteral("pkey"), QString()),
              QStringLiteral("id2009 x2 y20e"));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("G4"), QStringLiteral("puse"), false));
    EXPECT_EQ(ini.ReadString(QStringLiteral("G4"), QStringLiteral("pcolor"), QString()),
              QStringLiteral("clYellow"));
    EXPECT_EQ(cfg_grupa[4].pkey, QStringLiteral("id2009 x2 y20e"));
}

TEST_F(KPlan, TheCloseQuestionComesOnlyAfterRealChanges) {
    StoreGroups(QStringLiteral("[G4]\nuse=1\nname=Plan\npkey=id1005 x10 y20e\n"));
    auto e = Editor(4);
    // The colour is handed back through the reference and true means it was chosen. The value
    // 0x00FF00 is later stored under its name, clLime.
    e->chooseColour = [](TColor& c) {
        c = 0x00FF00;
        return true;
    };
    ktest::Press(*e, U("Kolor tla"));
    EXPECT_FALSE(e->Changed()) << "a colour alone is no change";
    EXPECT_TRUE(endings::Ends(*e, endings::Esc));
    EXPECT_TRUE(dialog->shown.isEmpty());

    // The timer's handler is called directly, so the test need not wait for a tick. The first
    // call, with no change to save, must leave the button plain; the one after the move must
    // colour it.
    e->Timer1Timer();
    EXPECT_TRUE(e->ButtonSave->styleSheet().isEmpty());
    Select(*e, e->MESPlan->Objects()[0]);
    ktest::Press(*e, U("→"));
    e->Timer1Timer();
    EXPECT_FALSE(e->ButtonSave->styleSheet().isEmpty()) << "unsaved changes are highlighted";
    // Here yes means save and then close, so the move from x10 to x11 has to be in the stored text
    // although the save button was never pressed.
    dialog->answer = true;
    EXPECT_TRUE(endings::Ends(*e, endings::Esc));
    ASSERT_EQ(dialog->shown.size(), 1);
    EXPECT_EQ(dialog->shown[0], U("question: Zmiany nie zapisane<br>Zapisać ?"));
    const TMesIni ini = Stored();
    EXPECT_EQ(ini.ReadString(QStringLiteral("G4"), QStringLiteral("pkey"), QString()),
              QStringLiteral("id1005 x11 y20e"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("G4"), QStringLiteral("pcolor"), QString()),
              QStringLiteral("clLime"))
        << "the colour goes with the save";
}

TEST_F(KPlan, APlanWithoutObjectsIsNotSaved) {
    StoreGroups(QStringLiteral("[G4]\nuse=1\nname=Plan\npkey=id1005 x10 y20e\n"));
    auto e = Editor(4);
    ObjectMenu(*e, e->MESPlan->Objects()[0], U("Usuń"));
    ASSERT_TRUE(e->MESPlan->Objects().empty());
    // The plan switch and the colour are changed too, to show that the save is dropped as a whole:
    // neither key may appear and the old object stays in the stored text. No stop message is shown
    // for it.
    userinput::ClickButton(e->CheckBox1);
    e->chooseColour = [](TColor& c) {
        c = 0x0000FF;
        return true;
    };
    ktest::Press(*e, U("Kolor tla"));
    ktest::Press(*e, U("Zapisz zmiany"));
    EXPECT_TRUE(dialog->stops.isEmpty());
    const TMesIni ini = Stored();
    EXPECT_EQ(ini.ReadString(QStringLiteral("G4"), QStringLiteral("pkey"), QString()),
              QStringLiteral("id1005 x10 y20e"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("G4"), QStringLiteral("puse")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("G4"), QStringLiteral("pcolor")));
}

TEST_F(KPlan, TheBackgroundIsStoredAtOnceAndRemoved) {
    StoreGroups();
    auto e = Editor(1);
    // The name ends in jpg but the content is plain text, so it is the content that must be
    // judged. The file callback reads this variable by reference and follows when it is assigned
    // again.
    QString file = PlanFile("not a picture");
    e->chooseFile = [&] { return file; };
    ktest::Press(*e, U("Grafika"));
    EXPECT_EQ(dialog->warnings, QStringList{"Plik nie jest obrazem w formacie jpg !"});
    QByteArray blob;
    myFib.GetBlob(&conn->q, 1, QStringLiteral("cfg_graph"), QStringLiteral("ggp"), blob);
    EXPECT_TRUE(blob.isEmpty());

    const QByteArray jpeg = Jpeg(1600, 900);
    file = PlanFile(jpeg);
    // Neither a query of its own nor the framework's: the store has no database.
    TK_WF.query = nullptr;
    // Remembered so that the framework's query can be put back after the failing store; HBX.DB may
    // be null, hence the guards. Left at null, it would stay so for whatever uses the framework's
    // database later.
    TpFIBQuery* const toolQuery = HBX.DB ? HBX.DB->TOOLIBQ : nullptr;
    if (HBX.DB)
        HBX.DB->TOOLIBQ = nullptr;
    EXPECT_EQ(TK_WF.Query(), nullptr);
    ktest::Press(*e, U("Grafika"));
    EXPECT_EQ(dialog->stops.size(), 1) << "a store that fails is shown";
    EXPECT_TRUE(e->Image1->pixmap().isNull()) << "and changes nothing";
    if (HBX.DB)
        HBX.DB->TOOLIBQ = toolQuery;
    TK_WF.query = &conn->q;
    // The background goes into the database on its own, apart from the plan. That is why the blob
    // is there straight after the button and the editor still reports no change.
    ktest::Press(*e, U("Grafika"));
    ASSERT_TRUE(
        myFib.GetBlob(&conn->q, 1, QStringLiteral("cfg_graph"), QStringLiteral("ggp"), blob));
    EXPECT_EQ(blob, jpeg) << "stored without a save of the plan";
    EXPECT_EQ(e->Image1->size(), QSize(1600, 900));
    EXPECT_FALSE(e->Changed());

    // Objects over the picture for its screenshot, then the kind picker's.
    TK_WF.openers.GetSVId = [](int32_t, int32_t) { return 1; };
    const size_t before = e->MESPlan->Objects().size();
    // Places one object of each of the nine kinds in a grid three wide: kind 1 at 20, 20, kind 5
    // at 340, 240 and kind 9 at 660, 460. The insertion has to be armed anew in each round, and
    // the count checked there shows which kind failed.
    for (int k = 1; k <= 9; ++k) {
        e->chooseKind = [k] { return k; };
        ktest::Press(*e, U("nowy obiekt"));
        ClickPlan(*e, {20 + (k - 1) % 3 * 320, 20 + (k - 1) / 3 * 220});
        ASSERT_EQ(e->MESPlan->Objects().size(), before + size_t(k));
    }
    e->resize(1280, 800);
    Screenshot(e.get(), QStringLiteral("TGrupa_PlanEdit"));
    // Takes back the mark left by the nine insertions; they were made for the picture and are not
    // meant to be saved.
    e->MESPlan->DataChange = false;
    TGrupa_PlanMode mode;
    Screenshot(&mode, QStringLiteral("TGrupa_PlanMode"));
    EXPECT_FALSE(mode.images[1]->pixmap().isNull());
    EXPECT_EQ(TMES_Plan::TagOf(mode.images[8]), 9001);
    // Each kind shows at the picker's size for it, whatever size the plan draws it at.
    const QSize sizes[9] = {{89, 80},  {140, 100}, {300, 200}, {61, 105}, {61, 105},
                            {61, 105}, {61, 54},   {89, 54},   {108, 54}};
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(mode.images[size_t(k)]->size(), sizes[k]);
        EXPECT_EQ(mode.images[size_t(k)]->pixmap().size(), sizes[k]);
    }
    // The event goes to the dialog, so the label's centre is translated into the dialog's
    // coordinates. Images count from 0 and kinds from 1, so the third image ends the dialog with
    // 3.
    QLabel* third = mode.images[2];
    userinput::DoubleClick(&mode, third->mapTo(&mode, third->rect().center()));
    EXPECT_EQ(mode.result(), 3);

    dialog->answer = false;
    ktest::Press(*e, U("Usuń"));
    EXPECT_EQ(e->Image1->size(), QSize(1600, 900)) << "answered no";
    dialog->answer = true;
    // Removing empties the stored blob but the row stays, so GetBlob still succeeds and returns no
    // bytes. The picture in the editor goes at the same time, without a save of the plan.
    ktest::Press(*e, U("Usuń"));
    ASSERT_TRUE(
        myFib.GetBlob(&conn->q, 1, QStringLiteral("cfg_graph"), QStringLiteral("ggp"), blob));
    EXPECT_TRUE(blob.isEmpty());
    EXPECT_TRUE(e->Image1->pixmap().isNull());
}

} // namespace
