// The product catalogue and the markets on a real embedded database with the recording
// station: machine links and allsv, the status filter, the EAN of a new product, the clone's
// card and links, the picker's hand-over, the import right, the machines' names on the link
// page, the market alarm defaults, the market picker and the one command 102 after changes;
// what the catalogues keep however they end.

#include "orders_fixture.h"

#include "uMARKET.h"
#include "uMARKET_EDIT.h"
#include "uMARKET_Set.h"
#include "uTASK_PRODUCT_FORM.h"
#include "uTASK_PRODUCT_FORM_Edit.h"
#include "uTASK_PRODUCT_FORM_PP.h"

#include "uMRP_Factory.h"
#include "uMRP_Windows.h"

#include "UMultiEdit.h"
#include "UMultiFiltr.h"
#include "platform/inifile.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_DB.h"
#include "user_input.h"
#include "window_endings.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <functional>
#include <string>

namespace {

// Shared ground for the tests below, which drive real windows against the fixture's database. A
// test seeds rows with SQL, arms OnTaskModal with what to do in the next modal window, then
// triggers the action that opens it; the call comes back once that window has ended, so the checks
// after it see the stored result. Results are read back by SQL, from the user's ini file, or
// through Flush, which counts the commands queued for the station.
class Catalogues : public OrderWindows {
protected:
    // Writes the row directly and bypasses the product editor, so no EAN is made and allsv is
    // stored exactly as given, even where it contradicts the links. KR 2 is the multiplicity the
    // picker test later expects as krotnosc 2.0.
    void Product(int id, const char* name, int status, int allsv = 1) {
        ASSERT_TRUE(conn_->Exec("insert into TASK_PRODUCT (ID, NAME, STATUS, ALLSV, TEXP_LIST, KR, "
                                "OCC) values (?, ?, ?, ?, 0, 2, 6)",
                                {id, QString::fromUtf8(name), status, allsv}));
    }
    // Collects the ids of the rows now visible in the list and sorts them, so a comparison tests
    // which products pass the filter and does not depend on the list's order. Rows count from 0
    // here; an empty list gives an empty vector.
    std::vector<int> ProductIds(const TTASK_PRODUCT_FORM& w) {
        std::vector<int> ids;
        for (int r = 0; r < w.Rows(); ++r)
            ids.push_back(w.DV.DSA.ValueAt(1, r, QStringLiteral("ID")).toInt());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Adds a market with the catalogue's add button, `edit` typing and clicking in the editor
    // that opens; the one market stored is then `name` with component 1 "Pudła", start 20 and
    // the alarm that follows from it, 4.
    void AddMarketWithAlarmOfStart20(const QString& name,
                                     const std::function<void(TMARKET_EDIT&)>& edit) {
        // The markets table must be empty on entry, because the checks below expect exactly one
        // row. A failed ASSERT in this helper ends the helper alone; the calling test carries on
        // with its own checks.
        TMARKET w;
        w.is_login = true;
        w.BuildForm();
        w.resize(1000, 700);
        w.show();
        QApplication::processEvents();
        // Armed before the click, since the add button opens the editor modally and the click does
        // not return until it has ended. Capturing edit by reference is fine for the same reason:
        // the handler runs while this call is still on the stack.
        OnTaskModal([&edit](QWidget* m) {
            auto* e = dynamic_cast<TMARKET_EDIT*>(m);
            ASSERT_NE(e, nullptr);
            edit(*e);
        });
        userinput::ClickButton(w.DV.fbutton_action_add);
        ASSERT_EQ(w.Rows(), 1);
        ASSERT_TRUE(conn_->Exec("select name, k1name, k1start, k1a from markets"));
        conn_->q.First();
        EXPECT_EQ(conn_->q.Fields(0).AsString(), name);
        EXPECT_EQ(conn_->q.Fields(1).AsString(), QStringLiteral("Pudła"));
        EXPECT_EQ(conn_->q.Fields(2).AsInteger(), 20);
        // The editor callbacks leave the alarm to be derived, so 4 is 20 / 5. A 2 here would mean
        // that the alarm of an earlier start of 10 had stuck.
        EXPECT_EQ(conn_->q.Fields(3).AsInteger(), 4);
    }
};

// Follows one product through three runs of the link dialog and checks after each that allsv is
// recomputed from the links in the table: 1 with no link, 0 as soon as one exists. A cancelled
// dialog returns false but still repairs the flag.
TEST_F(Catalogues, MachineLinksDecideAllsvAlsoAfterACancelledDialog) {
    Product(1, "WAŁEK", 0, 0); // an old row whose flag is wrong
    // Two machines in use, so that ticking one of them is a real restriction and differs from
    // ticking all.
    cfg_sv[size_t(kSV)].use = true;
    cfg_sv[4].use = true;
    // Cancelled: no link is stored, the flag follows the stored links (none: every machine).
    dlg_->checkAccept = false;
    EXPECT_FALSE(TASK_PRODUCT_FORM_PP.SVIndexEdit(1));
    EXPECT_EQ(Int("select allsv from task_product where id=1"), 1);
    // One machine ticked: stored, offered only there.
    dlg_->checkAccept = true;
    dlg_->checks = [](Tcheck_list_set& cl) {
        // count is the index of the last entry, not the number of entries, hence the <=. Each tag
        // holds the machine's number, so this ticks machine 4 and clears the rest wherever it
        // stands in the list.
        for (int i = 0; i <= cl.count; ++i)
            cl.ch[size_t(i)] = cl.tags[size_t(i)] == 4;
    };
    EXPECT_TRUE(TASK_PRODUCT_FORM_PP.SVIndexEdit(1));
    // The check list shows rich text, so the special characters of the machine's name must arrive
    // escaped; unescaped, <P1> would be taken for a tag and vanish from the label.
    EXPECT_EQ(HBX.D->check_list_set.names[0], QStringLiteral("<b>Prasa &lt;P1&gt; &amp; Co</b>"));
    EXPECT_EQ(Int("select allsv from task_product where id=1"), 0);
    EXPECT_EQ(Int("select count(*) from task_product_sv where idt=1 and idsv=4"), 1);
    // Unticked again: the link goes, every machine again.
    dlg_->checks = [](Tcheck_list_set& cl) { cl.ch.fill(false); };
    EXPECT_TRUE(TASK_PRODUCT_FORM_PP.SVIndexEdit(1));
    EXPECT_EQ(Int("select count(*) from task_product_sv"), 0);
    EXPECT_EQ(Int("select allsv from task_product where id=1"), 1);
    cfg_sv[size_t(kSV)].use = false;
}

// Two subjects share the setup: which statuses each filter entry lets through, and the machine
// names shown for a product's links. Products 1, 2 and 3 have status 0, 1 and 2, so the ids in the
// results tell the statuses directly.
TEST_F(Catalogues, TheStatusFilterAndTheLinkPageWithTheMachinesNames) {
    Product(1, "A", 0);
    Product(2, "B", 1);
    Product(3, "C", 2);
    // The station writes the configured names into sv_crr when it loads the configuration.
    for (int sv : {kSV, 4})
        ASSERT_TRUE(conn_->Exec("insert into sv_crr (id) values (?)", {sv}));
    cfg_sv[size_t(kSV)].use = true;
    cfg_sv[4].use = true;
    TMES_CRR_DB crr;
    crr.init(&conn_->db);
    QString error;
    ASSERT_GE(crr.StoreMachineNames(&error), 2) << error.toStdString();
    // A single link, from product 1 to machine 4, although two machines are in use; the link page
    // must therefore show one row and not one for each machine.
    ASSERT_TRUE(conn_->Exec("insert into TASK_PRODUCT_SV (IDSV, IDT) values (4, 1)"));
    TTASK_PRODUCT_FORM w;
    w.is_login = true;
    w.BuildForm();
    struct Case {
        int entry;
        // Entry 0 shows statuses 0 and 1 and hides 2, entry 1 shows status 0, entry 2 shows status
        // 1, and entry 3 shows all three.
        std::vector<int> ids;
    } const cases[] = {{0, {1, 2}}, {1, {1}}, {2, {2}}, {3, {1, 2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        w.ComboBox_status->setCurrentIndex(c.entry);
        // The list is reloaded explicitly after the filter is set. The second argument is the
        // product to stand on after the load, 0 for none; further down it is 1, to stand on the
        // product that has the link.
        w.ds1_getData(true, 0);
        EXPECT_EQ(ProductIds(w), c.ids);
    }
    w.ComboBox_status->setCurrentIndex(0);
    w.ds1_getData(true, 1);
    TASK_PRODUCT_FORM_PP.SVIndexGet(w.IndexSV, 1);
    ASSERT_EQ(w.IndexSV.DSA->View(1)->rowCount(), 1);
    EXPECT_EQ(w.IndexSV.DSA->ValueAt(1, 0, QStringLiteral("SVN")).toString(),
              QStringLiteral("Prasa 4"));
    w.pgc2->setCurrentIndex(1);
    Shot(w, "TTASK_PRODUCT_FORM", 1500, 850);
    cfg_sv[size_t(kSV)].use = false;
}

// Checks which report each button asks for and with which product, without opening a report
// window: the installed opener just records the request as text.
TEST_F(Catalogues, TheReportButtonsOpenTheProductsReportAndOrderAnalysis) {
    Product(1, "A", 0);
    Product(2, "B", 0);
    QStringList opened;
    MRP_Windows.InstallFactory(&MRP_Factory);
    // The opener holds a reference to the local list, so it is replaced with nullptr further down,
    // before the list is compared and goes out of scope.
    MRP_Windows.InstallOpener([&opened](const TMRP_Open& o) { opened << o.Text(); });
    TTASK_PRODUCT_FORM w;
    w.is_login = true;
    w.BuildForm();
    // Stands on product 2, not the first one, so the id in the recorded requests proves that the
    // current row was used.
    w.ds1_getData(true, 2);
    userinput::ClickButton(w.Button_raport);
    userinput::ClickButton(w.Button_analiza);
    // No product in the list: nothing to report on.
    w.ComboBox_status->setCurrentIndex(2);
    w.ds1_getData(true, 0);
    ASSERT_EQ(w.Rows(), 0);
    userinput::ClickButton(w.Button_raport);
    userinput::ClickButton(w.Button_analiza);
    MRP_Windows.InstallOpener(nullptr);
    MRP_Windows.InstallFactory(nullptr);
    EXPECT_EQ(opened, (QStringList{"TMRP_S_Product(id_product=2)",
                                   "TMRP_S_Product_Analiza(id_product=2)"}));
}

// One product goes through add, refused add, edit, clone and delete, so each part relies on the
// rows left by the one before. dv_action takes the action's number: 1 adds, 2 edits, 3 clones and
// 5 deletes.
TEST_F(Catalogues, ANewProductGetsItsEanAndTheCloneKeepsCardAndLinks) {
    TTASK_PRODUCT_FORM w;
    w.is_login = true;
    w.BuildForm();
    w.ds1_getData(true, 0);
    // Add with the defaults; the cancel of a second editor still tells the station.
    OnTaskModal([](QWidget* m) {
        auto* e = dynamic_cast<TTASK_PRODUCT_FORM_Edit*>(m);
        ASSERT_NE(e, nullptr);
        EXPECT_FLOAT_EQ(e->MultiEdit_occ->vFloat(), 4.0f);
        EXPECT_EQ(e->MultiEdit_optp->vInt(), 60);
        EXPECT_EQ(e->MultiEdit_optu->vInt(), 10);
        EXPECT_EQ(e->MultiEdit_optkr->vInt(), 1);
        e->MultiEdit_name->SetvString(QStringLiteral("Tuleja"));
        userinput::ClickButton(e->Button_ok);
    });
    w.dv_action(1);
    ASSERT_EQ(w.Rows(), 1);
    const int id = w.DV.DSA.ID(1);
    ASSERT_TRUE(conn_->Exec("select id_ean, occ, opt_p from task_product where id=?", {id}));
    conn_->q.First();
    // The EAN is computed from the row's own id, so a new product can have it only once its id is
    // known, and two products cannot share one by copying.
    EXPECT_EQ(conn_->q.Fields(0).AsString(), Code_Ean.Ean13Create(id));
    EXPECT_DOUBLE_EQ(conn_->q.Fields(1).AsFloat(), 4.0);
    // Flush also empties the queue, so every later count covers just what was done since the
    // previous call. One saved product must give one command.
    EXPECT_EQ(Flush(), 1);
    EXPECT_EQ(lastCsvP1_, 2);

    // An empty name is refused with the required-field warning and the window stays open.
    OnTaskModal([this](QWidget* m) {
        auto* e = static_cast<TTASK_PRODUCT_FORM_Edit*>(m);
        dlg_->warnings.clear();
        // OK is called directly to see its return value: false means the editor refuses to close.
        // The warnings are cleared first so that the count of one belongs to this attempt. Cancel
        // then ends the editor, and the list still holds the one product.
        EXPECT_FALSE(e->OK(10));
        EXPECT_EQ(dlg_->warnings.size(), 1);
        userinput::ClickButton(e->Button_anuluj);
    });
    w.dv_action(1);
    EXPECT_EQ(w.Rows(), 1);
    EXPECT_EQ(Flush(), 1); // sent also when nothing changed

    // Edit never changes the EAN.
    OnTaskModal([](QWidget* m) {
        auto* e = static_cast<TTASK_PRODUCT_FORM_Edit*>(m);
        EXPECT_EQ(e->MultiEdit_name->vString(), QStringLiteral("Tuleja"));
        e->MultiEdit_name->SetvString(QStringLiteral("Tuleja 2"));
        userinput::ClickButton(e->Button_ok);
    });
    w.dv_action(2);
    // The row is looked up by the EAN expected for its id: a changed or emptied code would give 0
    // here.
    EXPECT_EQ(Int("select count(*) from task_product where id_ean=?", {Code_Ean.Ean13Create(id)}),
              1);
    // Empties the queue after the edit, so that the count after the clone covers the clone alone.
    Flush();

    // Clone: card texts, flags and links come along; the EAN is the clone's own.
    ASSERT_TRUE(conn_->Exec("update task_product set ki_desc='opis', ki_f2=1 where id=?", {id}));
    ASSERT_TRUE(conn_->Exec("insert into TASK_PRODUCT_SV (IDSV, IDT) values (4, ?)", {id}));
    // Set by hand because the link above was inserted by SQL and did not pass through the link
    // dialog, which would have recomputed the flag. The clone has to take over both, otherwise its
    // flag and links would disagree.
    ASSERT_TRUE(conn_->Exec("update task_product set allsv=0 where id=?", {id}));
    OnTaskModal([](QWidget* m) {
        auto* e = static_cast<TTASK_PRODUCT_FORM_Edit*>(m);
        e->MultiEdit_name->SetvString(QStringLiteral("Tuleja kopia"));
        userinput::ClickButton(e->Button_ok);
    });
    // Reloads the list after the direct updates and stands on the original, because the clone is
    // made from the current row.
    w.ds1_getData(true, id);
    w.dv_action(3);
    const int clone = Int("select id from task_product where name='Tuleja kopia'");
    ASSERT_GT(clone, id);
    // Both parameters are the clone's id: the first belongs to the subquery that counts its links,
    // the second picks the product row.
    ASSERT_TRUE(conn_->Exec(
        "select ki_desc, ki_f2, allsv, id_ean, (select count(*) from task_product_sv where idt=?) "
        "from task_product where id=?",
        {clone, clone}));
    conn_->q.First();
    EXPECT_EQ(conn_->q.Fields(0).AsString(), QStringLiteral("opis"));
    EXPECT_EQ(conn_->q.Fields(1).AsInteger(), 1);
    EXPECT_EQ(conn_->q.Fields(2).AsInteger(), 0);
    EXPECT_EQ(conn_->q.Fields(3).AsString(), Code_Ean.Ean13Create(clone));
    EXPECT_EQ(conn_->q.Fields(4).AsInteger(), 1);
    EXPECT_EQ(Flush(), 1);

    // Delete asks with the escaped name.
    ASSERT_TRUE(conn_->Exec("update task_product set name='<b>x</b>' where id=?", {clone}));
    w.ds1_getData(true, clone);
    dlg_->answer = true;
    dlg_->boxes.clear();
    w.dv_action(5);
    EXPECT_EQ(Int("select count(*) from task_product where id=?", {clone}), 0);
    EXPECT_TRUE(dlg_->shown.join(QString()).contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
    EXPECT_EQ(Flush(), 1);
}

// Each way of ending the window must store the same three things, form position, search text and
// open page, whether the window returns a choice or not. Only the picker's OK leaves 10 in Tag;
// the other endings leave 0.
TEST_F(Catalogues, EveryWayOfClosingKeepsThePositionTheListAndThePage) {
    Product(1, "WAŁEK", 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        bool picker;
        std::function<void(TTASK_PRODUCT_FORM&)> close;
        int result;
    } const cases[] = {
        {"the picker's OK", true, [](TTASK_PRODUCT_FORM& w) { endings::Click(w.Button_get_ok); },
         10},
        {"the picker's Anuluj", true,
         [](TTASK_PRODUCT_FORM& w) { endings::Click(w.Button_get_anuluj); }, 0},
        {"Esc", false, [](TTASK_PRODUCT_FORM& w) { endings::Esc(w); }, 0},
        {"the title bar", false, [](TTASK_PRODUCT_FORM& w) { endings::TitleBarClose(w); }, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file for each case, so a value saved by an earlier ending cannot make a later one
        // pass.
        const QString file = dir.filePath(QStringLiteral("user%1.ini").arg(++n));
        const endings::TUserIni user(file);
        TTASK_PRODUCT_FORM w;
        if (c.picker)
            w.AsSelect();
        else
            w.BuildForm();
        // ShowAt returns the rectangle that the stored FormSize is compared with further down.
        const QRect at = endings::ShowAt(w, QRect(40, 60, 1200, 700));
        w.pgc2->setCurrentIndex(1);
        // The search text matches the product's name, so the row stays findable for the picker's
        // OK, and its Ł shows that such letters survive being written to the file and read back.
        w.DV.ffb_find_edit->setText(QStringLiteral("WAŁ"));
        w.DV.LocateId(1);
        EXPECT_TRUE(endings::Ends(w, c.close));
        EXPECT_EQ(w.Tag, c.result);
        // Read back from the file, as the next opening reads it.
        TIniFile ini(file);
        const QString key = w.ini_key;
        // The default of -1 differs from every page index, so a missing entry cannot be mistaken
        // for a stored page.
        EXPECT_EQ(ini.ReadInteger(key, QStringLiteral("pgc2"), -1), 1);
        EXPECT_EQ(ini.ReadString(key, QStringLiteral("FormSize"), QString()),
                  endings::FormSize(at));
        EXPECT_EQ(ini.ReadString(key, QStringLiteral("findtxt"), QString()), QStringLiteral("WAŁ"));
    }
}

// The picker must copy the product's fields into retData and also resolve the tool group's id to
// its name: texp_list 9 becomes toolex_lista 9 with the name "noże", op 3 becomes operacje 3, and
// KR 2 becomes krotnosc 2.0.
TEST_F(Catalogues, ThePickerHandsOverTheProductWithItsToolGroupAndImportNeedsProfile0) {
    Product(1, "WAŁEK", 0);
    ASSERT_TRUE(conn_->Exec("insert into TOOLEX_G (ID, NAME) values (9, 'noże')"));
    ASSERT_TRUE(conn_->Exec("update task_product set texp_list=9, op=3 where id=1"));
    OnTaskModal([](QWidget* m) {
        auto* w = dynamic_cast<TTASK_PRODUCT_FORM*>(m);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->Panel_get->isHidden());
        w->DV.LocateId(1);
        userinput::ClickButton(w->Button_get_ok);
    });
    // Cleared first, so that the values checked below can come only from this pick.
    TaskFactory.retData = TMesTaskRec{};
    ASSERT_TRUE(TaskFactory.get_productEx(kSV));
    EXPECT_EQ(TaskFactory.retData.product_id, 1);
    EXPECT_EQ(TaskFactory.retData.product_name, QStringLiteral("WAŁEK"));
    EXPECT_EQ(TaskFactory.retData.toolex_lista, 9);
    EXPECT_EQ(TaskFactory.retData.toolex_lista_name, QStringLiteral("noże"));
    EXPECT_EQ(TaskFactory.retData.operacje, 3);
    EXPECT_FLOAT_EQ(TaskFactory.retData.krotnosc, 2.0f);

    // The shared check gets a function that builds the window either as a picker or as the plain
    // catalogue, so the import right is tested for both forms.
    ImportIsForAdministrators([](bool picker) {
        auto w = std::make_unique<TTASK_PRODUCT_FORM>();
        if (picker)
            w->AsSelect();
        else
            w->BuildForm();
        return std::unique_ptr<THBXC_Catalogue>(std::move(w));
    });
}

TEST_F(Catalogues, MarketsGetTheirAlarmDefaultsAndThePickerNeedsARow) {
    TMARKET w;
    w.is_login = true;
    w.BuildForm();
    w.ds1_getData(0);
    OnTaskModal([](QWidget* m) {
        auto* e = dynamic_cast<TMARKET_EDIT*>(m);
        ASSERT_NE(e, nullptr);
        e->MultiEdit_nazwa->SetvString(QStringLiteral("Regał 1"));
        // Starts chosen around the rounding point of a fifth: 12 / 5 = 2.4 gives 2, 13 / 5 = 2.6
        // gives 3, 2 / 5 = 0.4 gives 0, 3 / 5 = 0.6 gives 1, and 10 / 5 is exactly 2. Cutting off
        // the fraction would fail on 13 and 3.
        const int starts[] = {12, 13, 2, 3, 10};
        for (int n = 1; n <= 5; ++n) {
            e->kname[size_t(n)]->SetvString(QStringLiteral("K%1").arg(n));
            e->kstart[size_t(n)]->SetvInt(starts[n - 1]);
        }
        e->kstart[6]->SetvInt(12); // no name: the slot is empty
        // A typed alarm wins over the derived one: the start of 12 would give 2, but 5 must be
        // stored.
        e->kname[7]->SetvString(QStringLiteral("typed"));
        e->kstart[7]->SetvInt(12);
        e->kalarm[7]->SetvInt(5);
        Shot(*e, "TMARKET_EDIT", 760, 560, false);
        userinput::ClickButton(e->Button_ok);
    });
    w.dv_action(1);
    ASSERT_EQ(w.Rows(), 1);
    ASSERT_TRUE(conn_->Exec("select k1a, k2a, k3a, k4a, k5a, k6a, k7a from markets"));
    conn_->q.First();
    // The first five are the rounded fifths of the starts, the sixth is 0 because its component
    // has no name, and the seventh is the typed alarm.
    const int want[] = {2, 3, 0, 1, 2, 0, 5};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(conn_->q.Fields(i).AsInteger(), want[i]) << "component " << i + 1;
    Shot(w, "TMARKET", 1000, 700);

    // The picker: OK without a visible row does nothing; with one it hands the market over.
    TMARKET p;
    p.SetSelect();
    // Filters by a group that no market has, so the list is empty although the table holds one
    // row. PickOK must then return false and leave Tag at 0, so no caller takes it for a choice.
    p.MultiFiltr_grupa->set_filtr(QStringLiteral("nic"), 999);
    p.ds1_getData(0);
    EXPECT_FALSE(p.PickOK());
    EXPECT_EQ(p.Tag, 0);
    OnTaskModal([](QWidget* m) {
        auto* mk = static_cast<TMARKET*>(m);
        userinput::ClickButton(mk->Button_get_ok);
    });
    // Opens the picker anew, without the filter set on the window above; the only market is the
    // current row, so the handler can press OK at once.
    const int32_t id = TaskFactory.market_get(0);
    EXPECT_EQ(id, Int("select id from markets"));
    EXPECT_EQ(TaskFactory.ret_market_name, QStringLiteral("Regał 1"));
}

// A number typed over what a number editor shows: the cursor at its end, the old digits taken
// back one by one, the new ones typed (the editor lets only digits through, no select-all).
void RetypeNumber(TMultiEdit* e, int value) {
    QLineEdit* edit = e->Fedit;
    userinput::Click(edit, edit->rect().center());
    QTest::keyClick(edit, Qt::Key_End);
    // The length is read once, before the first Backspace, so the shrinking text does not shorten
    // the loop: "10" gets two key presses.
    for (qsizetype i = edit->text().size(); i > 0; --i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::number(value));
}

// The alarm that follows from the start is worked out on the OK that stores the market: an OK
// refused for the missing name leaves the alarm as typed, so the start changed afterwards gives
// the stored alarm.
TEST_F(Catalogues, TheMarketsAlarmFollowsTheStartOfTheOKThatStores) {
    // Cleared so that the single warning counted in the handler is the one from the nameless OK.
    // The flag starts as false, so the test also fails if the editor never opened.
    dlg_->warnings.clear();
    bool refused = false;
    AddMarketWithAlarmOfStart20(QStringLiteral("Regał 2"), [this, &refused](TMARKET_EDIT& e) {
        userinput::TypeText(e.kname[1]->Fedit, QStringLiteral("Pudła"));
        RetypeNumber(e.kstart[1], 10);
        // Remembered before the refused OK. If that OK wrote 10 / 5 = 2 into the field, the second
        // OK would take the 2 for a typed alarm and store it instead of 20 / 5 = 4.
        const QString alarm = e.kalarm[1]->Fedit->text();
        userinput::ClickButton(e.Button_ok);
        refused = e.isVisible() && dlg_->warnings.size() == 1;
        EXPECT_EQ(e.kalarm[1]->Fedit->text(), alarm) << "the refused OK derived the alarm";
        RetypeNumber(e.kstart[1], 20);
        userinput::TypeText(e.MultiEdit_nazwa->Fedit, QStringLiteral("Regał 2"));
        userinput::ClickButton(e.Button_ok);
    });
    EXPECT_TRUE(refused) << "the OK without a name was not refused";
}

// A write the database refuses after the editor's check passed gives the typed alarm back, so
// the start changed before the next OK gives the stored alarm, not the one of the refused start.
TEST_F(Catalogues, TheMarketsAlarmFollowsTheStartAfterARefusedWrite) {
    ASSERT_TRUE(conn_->Exec("create exception E_MARKET_REFUSED 'market odrzucony'"));
    // The trigger refuses a start of 10 and nothing else, so the same editor fails on its first OK
    // and succeeds on the second with 20. The exception is created first because the trigger's
    // body refers to it.
    ASSERT_TRUE(conn_->Exec("create trigger markets_refuse for MARKETS active before insert "
                            "position 9 as begin if (new.K1START = 10) then exception "
                            "E_MARKET_REFUSED; end"));
    // Runs however the test ends, so the trigger does not stay behind in the database. The trigger
    // is dropped first: Firebird refuses to drop an exception that a trigger still uses.
    const auto drop = qScopeGuard([this] {
        EXPECT_TRUE(conn_->Exec("drop trigger markets_refuse"));
        EXPECT_TRUE(conn_->Exec("drop exception E_MARKET_REFUSED"));
    });
    dlg_->stops.clear();
    bool refused = false;
    AddMarketWithAlarmOfStart20(QStringLiteral("Regał 3"), [this, &refused](TMARKET_EDIT& e) {
        userinput::TypeText(e.MultiEdit_nazwa->Fedit, QStringLiteral("Regał 3"));
        userinput::TypeText(e.kname[1]->Fedit, QStringLiteral("Pudła"));
        RetypeNumber(e.kstart[1], 10);
        RetypeNumber(e.kalarm[1], 0); // no alarm of its own: start / 5
        userinput::ClickButton(e.Button_ok);
        // The editor must still be open and the database's own message must have reached the user;
        // this tells a refused write from a refusal by the editor's own check.
        refused = e.isVisible() && dlg_->stops.join(u'|').contains(u"market odrzucony");
        EXPECT_EQ(e.kalarm[1]->Fedit->text(), QStringLiteral("0"))
            << "the refused write left its alarm";
        // The alarm field shows 0 again, so this OK derives it afresh: 20 / 5 = 4. A leftover 2
        // from the start of 10 would count as typed.
        RetypeNumber(e.kstart[1], 20);
        userinput::ClickButton(e.Button_ok);
    });
    EXPECT_TRUE(refused) << "the database did not refuse the write: "
                         << dlg_->stops.join(u'|').toStdString();
}

// The counterpart of the product catalogue's closing test for the markets, with a double click as
// a further way to choose; like the picker's OK it must leave 10 in Tag.
TEST_F(Catalogues, TheMarketsKeepThePositionAndTheListHoweverTheyEnd) {
    ASSERT_TRUE(conn_->Exec("insert into MARKETS (ID, NAME) values (6, 'Regał A')"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        bool picker;
        std::function<void(TMARKET&)> end;
        int tag;
    } const cases[] = {
        {"the picker's OK", true, [](TMARKET& w) { endings::Click(w.Button_get_ok); }, 10},
        {"the picker's Anuluj", true, [](TMARKET& w) { endings::Click(w.Button_get_anuluj); }, 0},
        {"the picker's double click on the row", true,
         [](TMARKET& w) {
             TQXDBGrid& grid = *w.DV.dbgrid;
             int name = -1;
             // Finds the name column by its field among the visible ones, so the click lands on a
             // real cell whatever columns are hidden or however they are ordered.
             for (int col = 0; col < grid.model()->columnCount(); ++col)
                 if (!grid.isColumnHidden(col) &&
                     grid.FieldAt(col).compare(QLatin1String("name"), Qt::CaseInsensitive) == 0)
                     name = col;
             ASSERT_GE(name, 0);
             userinput::DoubleClickCell(&grid, 0, name);
         },
         10},
        {"Esc in the picker", true, [](TMARKET& w) { endings::Esc(w); }, 0},
        {"Esc in the catalogue", false, [](TMARKET& w) { endings::Esc(w); }, 0},
        {"the title bar", false, [](TMARKET& w) { endings::TitleBarClose(w); }, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("user%1.ini").arg(++n));
        const endings::TUserIni user(file);
        TMARKET w;
        if (c.picker)
            w.SetSelect();
        else
            w.BuildForm();
        const QRect at = endings::ShowAt(w, QRect(40, 60, 1100, 650));
        ASSERT_EQ(w.Rows(), 1);
        // Matches the start of "Regał A", so the row remains in the list and can still be picked.
        w.DV.ffb_find_edit->setText(QStringLiteral("Reg"));
        EXPECT_TRUE(endings::Ends(w, c.end));
        EXPECT_EQ(w.Tag, c.tag);
        // Read back from the file, as the next opening reads it.
        TIniFile ini(file);
        EXPECT_EQ(ini.ReadString(w.ini_key, QStringLiteral("FormSize"), QString()),
                  endings::FormSize(at));
        EXPECT_EQ(ini.ReadString(w.ini_key, QStringLiteral("findtxt"), QString()),
                  QStringLiteral("Reg"));
    }
    // Shown again, the same window keeps its new place at its next ending.
    const QString file = dir.filePath(QStringLiteral("again.ini"));
    const endings::TUserIni user(file);
    TMARKET w;
    w.SetSelect();
    w.show();
    QApplication::processEvents();
    // First of two endings of the same window. The second one, at a different place and by OK,
    // must overwrite both the stored position and the Tag of 0; a window that saved just once
    // would keep the old place in the file.
    EXPECT_TRUE(endings::Ends(w, endings::Esc));
    const QRect at = endings::ShowAt(w, QRect(70, 80, 900, 600));
    EXPECT_TRUE(endings::Ends(w, [](TMARKET& m) { endings::Click(m.Button_get_ok); }));
    EXPECT_EQ(w.Tag, 10);
    EXPECT_EQ(TIniFile(file).ReadString(w.ini_key, QStringLiteral("FormSize"), QString()),
              endings::FormSize(at));
}

TEST_F(Catalogues, TheAssignmentSendsOne102AfterChangesAndNoneWithout) {
    ASSERT_TRUE(conn_->Exec("insert into MARKETS (ID, NAME) values (6, 'Regał A')"));
    // One model has mode 1 and model 3 has mode 2, so the grid shows machines with assignment
    // buttons beside one without.
    cfg_model[size_t(kModel)].market.use = true;
    cfg_model[size_t(kModel)].market.mode = 1;
    cfg_model[3].market.use = true;
    cfg_model[3].market.mode = 2;
    cfg_sv[size_t(kSV)].use = true;
    cfg_sv[4].use = true;
    cfg_sv[8].use = true;
    for (int sv : {kSV, 4})
        ASSERT_TRUE(conn_->Exec("insert into sv_cfg (id, mk_id) values (?, 0)", {sv}));
    {
        // The inner block destroys the window before the queue is counted, so a command sent as
        // late as its destructor would be seen too. Nothing was changed, so none is expected.
        TMARKET_Set s;
        s.show();
        QApplication::processEvents();
        ASSERT_EQ(s.sg1->rowCount(), 4); // three machines and the header
        EXPECT_EQ(s.MachineOfRow(3), 8);
        // Row 0 is the header and machines start at row 1. Column 3 holds the market's name and
        // column 4 the buttons.
        EXPECT_EQ(s.sg1->cellWidget(3, 4), nullptr); // mode 2: no buttons
        EXPECT_NE(s.sg1->cellWidget(1, 4), nullptr);
        s.close();
    }
    EXPECT_EQ(Flush(kCmdReloadSets), 0);
    {
        TMARKET_Set s;
        s.show();
        QApplication::processEvents();
        // This handler answers the picker for both assignments to row 1 below; it chooses market 6
        // each time.
        OnTaskModal([](QWidget* m) {
            auto* mk = static_cast<TMARKET*>(m);
            mk->DV.LocateId(6);
            userinput::ClickButton(mk->Button_get_ok);
        });
        // Assign, clear and assign again are three changes in one session, and together they must
        // still give a single command when the window ends.
        s.SetMarket(1);
        s.ClearMarket(1);
        s.SetMarket(1);
        // A machine without its settings row keeps no assignment, and is told so.
        ASSERT_TRUE(conn_->Exec("delete from sv_cfg where id=4"));
        dlg_->stops.clear();
        s.SetMarket(2);
        EXPECT_EQ(dlg_->stops.size(), 1);
        EXPECT_TRUE(s.sg1->item(2, 3)->text().isEmpty());
        EXPECT_EQ(s.sg1->item(1, 3)->text(), QStringLiteral("Regał A"));
        Shot(s, "TMARKET_Set", 820, 400);
        userinput::ClickButton(s.Button_ok);
    }
    EXPECT_EQ(Int("select mk_id from sv_cfg where id=?", {kSV}), 6);
    EXPECT_EQ(Int("select count(*) from sv_cfg where id=4"), 0);
    EXPECT_EQ(Flush(kCmdReloadSets), 1);
    cfg_model[size_t(kModel)].market = Tcfg_m_market{};
    cfg_sv[size_t(kSV)].use = false;
}

TEST_F(Catalogues, TheAssignmentSendsOne102HoweverItEnds) {
    cfg_model[size_t(kModel)].market.use = true;
    cfg_model[size_t(kModel)].market.mode = 1;
    cfg_sv[size_t(kSV)].use = true;
    // Inserted once before the loop, so the later passes start from what the first one left; each
    // pass must still send one command after the click.
    ASSERT_TRUE(conn_->Exec("insert into sv_cfg (id, mk_id) values (?, 6)", {kSV}));
    const struct {
        const char* name;
        std::function<void(TMARKET_Set&)> end;
    } ways[] = {
        {"OK", [](TMARKET_Set& s) { endings::Click(s.Button_ok); }},
        {"Esc", [](TMARKET_Set& s) { endings::Esc(s); }},
        {"the window's close", [](TMARKET_Set& s) { s.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        TMARKET_Set s;
        s.show();
        QApplication::processEvents();
        // The clear button is found by its object name, X followed by the machine's number.
        endings::Click(s.findChild<QPushButton*>(QStringLiteral("X%1").arg(kSV)));
        EXPECT_TRUE(endings::Ends(s, way.end));
        EXPECT_EQ(Flush(kCmdReloadSets), 1);
    }
    cfg_model[size_t(kModel)].market = Tcfg_m_market{};
    cfg_sv[size_t(kSV)].use = false;
}

} // namespace

namespace {

// The product and market editors as a person sees them: every field labelled once, in its own
// row, no label over a field; their pictures go to screens/.
TEST_F(Catalogues, TheEditorsLabelEachFieldOnceBesideIt) {
    Product(1, "WAŁEK", 0);
    // A label text and how many times it must be visible; "min." is expected twice in the product
    // editor, the other texts once.
    struct Count {
        const char* text;
        int shown;
    };
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> open;
        QSize size;
        std::vector<Count> counts;
    } const cases[] = {
        {"TTASK_PRODUCT_FORM_Edit",
         [] {
             auto e = std::make_unique<TTASK_PRODUCT_FORM_Edit>();
             e->mode = 1;
             e->idd = 1;
             e->BuildForm();
             return std::unique_ptr<QDialog>(std::move(e));
         },
         {720, 820},
         {{"Nazwa", 1}, {"sec.", 1}, {"min.", 2}, {"Market", 1}}},
        {"TMARKET_EDIT",
         [] {
             auto e = std::make_unique<TMARKET_EDIT>();
             e->BuildForm();
             return std::unique_ptr<QDialog>(std::move(e));
         },
         {760, 520},
         {{"Nazwa", 1}, {"alarm", 1}, {"Komponent 1", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QDialog> e = c.open();
        Shot(*e, c.name, c.size.width(), c.size.height(), false);
        // Compared with an empty list, so a failure prints the labels that lie over a field.
        EXPECT_EQ(LabelsOverEditors(*e), QStringList());
        // The texts go through slangf first, so they are compared in the language the editor
        // shows.
        for (const Count& n : c.counts)
            EXPECT_EQ(LabelsShown(*e, slangf(QString::fromUtf8(n.text))), n.shown) << n.text;
        e->hide();
    }
}

// Calls the facade's five entries with and without the rights and checks which window opens and
// whether it allows editing.
TEST_F(Catalogues, FacadeEntriesOpenTheirWindowsWithTheEditingRight) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* window;
    } const cases[] = {
        {"all-machines manager", [] { TaskFactory.TaskMenadzer(0); }, "TTASK_Menager"},
        {"one machine's list", [] { TaskFactory.TaskMenadzer(3); }, "TTASK_MenagerSV"},
        {"product catalogue", [] { TaskFactory.kartoteka(); }, "TTASK_PRODUCT_FORM"},
        {"market catalogue", [] { TaskFactory.market_kartoteka(); }, "TMARKET"},
        {"market assignment", [] { TaskFactory.market_sets(); }, "TMARKET_Set"},
    };
    for (bool right : {true, false}) {
        LogIn(7);
        // Set after the login, so these values replace whatever rights the login gave; all of them
        // are switched together.
        HBX.USR->CU.uprawnienia.fill(right);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (right ? ", with the right" : ", without"));
            QStringList opened;
            bool editable = false;
            OnTaskModal([&](QWidget* w) {
                opened << w->objectName();
                // The common base class covers both manager windows. The assignment has no
                // read-only form, so its being open already counts as editable, and the check
                // below compares that with the right.
                if (auto* m = dynamic_cast<TTASK_MenagerBase*>(w))
                    editable = m->is_login;
                else if (auto* p = dynamic_cast<TTASK_PRODUCT_FORM*>(w))
                    editable = p->is_login;
                else if (auto* k = dynamic_cast<TMARKET*>(w))
                    editable = k->is_login;
                else
                    editable = true;
            });
            dlg_->warnings.clear();
            c.call();
            // The assignment opens only with the right; the others open read-only without it.
            const bool expectOpen = right || std::string(c.window) != "TMARKET_Set";
            // Comparing whole lists catches a wrong window, a second window and a window that
            // should not have opened. Without the right the assignment must leave the list empty,
            // and editable is then not checked.
            EXPECT_EQ(opened, expectOpen ? QStringList{QLatin1String(c.window)} : QStringList{});
            if (expectOpen) {
                EXPECT_EQ(editable, right);
            }
        }
    }
}

} // namespace
