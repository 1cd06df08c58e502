// The product choice, the consumable-tool dialog and the machines' local settings on a real
// embedded database: the product lists for each tick and chip combination with the bound
// filter, the picker's record and the factory's record a pick fills, the order-number checks
// and the order start, the kept "only linked" choice; the consumable tools by the model's
// source of the group and the wear record; the settings grid's rows, cells, buttons, updates
// and station commands. Pictures of the windows go into the build folder's screens/.

#include "operator_clicks.h"
#include "operator_test_app.h"
#include "screenshot.h"
#include "test_db_fixture.h"

#include "UMultiFiltr.h"
#include "thbxspin.h"
#include "uHBXC_dataView.h"
#include "uMES_FacadeLog.h"
#include "uMPO_SV_Set.h"
#include "uMPO_Task_Product.h"
#include "uMPO_Tool_Ex.h"
#include "uTASK_Factory.h"

#include "platform/inifile.h"
#include "thbx_dic.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_DB.h"

#include <QtTest/QTest>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <QtCore/QScopeGuard>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

namespace {

const QString& DatabasePath() {
    // Built on the first call and shared by the tests of this file, which is why the fixture
    // empties the tables it uses.
    static const QString path = dbtest::MakeDatabase(QStringLiteral("operator_dialogs.fdb"),
                                                     HBX_SchemaScript(THBX_Schema::Main));
    return path;
}

// Points the program's two ways to the database at one connection, starts each test from empty
// tables and offers helpers that fill them. Derived fixtures add their rows after this SetUp,
// which would otherwise delete them.
class Dialogs : public OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        ASSERT_FALSE(DatabasePath().isEmpty());
        conn_ = std::make_unique<dbtest::Conn>(DatabasePath());
        ASSERT_TRUE(conn_->db.Connected());
        // Emptied at the start and not at the end, so rows left by a test that stopped early do no
        // harm. A table name cannot be bound as a parameter and is therefore put into the text;
        // the names come from this fixed list.
        for (const char* t : {"TASK_PRODUCT", "TASK_PRODUCT_SV", "task_product_ix", "zq_dict",
                              "tools", "toolex_g", "toolex", "toolex_ix", "sv_cfg", "MARKETS"})
            ASSERT_TRUE(conn_->Exec(QStringLiteral("delete from %1").arg(QLatin1String(t))));
        before_ = HBX.DB->BaseDataBase;
        HBX.DB->BaseDataBase = &conn_->db;
        // A second holder of the connection besides HBX.DB. Both have to be set here and both let
        // go in TearDown.
        MesDBCrr.init(&conn_->db);
        // The log is a singleton, and one of the tests looks at its first entry, so calls from
        // earlier tests must be gone.
        TMesFacadeLog::Instance().Clear();
    }

    void TearDown() override {
        // Both holders are turned away from the connection before it is destroyed further down.
        MesDBCrr.init(nullptr);
        HBX.DB->BaseDataBase = before_;
        // Machine numbers begin at 1. The tests write local settings directly into this global
        // table, so it is set back to defaults for whichever test comes next.
        for (int n = 1; n <= kMaxSV; ++n)
            LocalSVCFG[size_t(n)] = TSLocalSVCFG{};
        for (int sv : {4, 5, 6, 7})
            cfg_sv[size_t(sv)] = TCFGSV{};
        conn_.reset();
        OperatorTest::TearDown();
    }

    void Exec(const char* sql, const QVariantList& values = {}) {
        // A failed assertion marks the test as failed but returns only from this helper; the
        // calling test carries on with its next line.
        ASSERT_TRUE(conn_->Exec(QString::fromUtf8(sql), values)) << sql;
    }

    void Product(int id, const char* name, int status, int allsv, int grp, int tool = 0,
                 int texp = 0) {
        // Apart from the arguments the columns are constants, and the tests of the picked record
        // expect exactly these values: OCC 12.5, KR 2, OP 3, market list 6 and so on. The long
        // name is the short one with " rozszerzona" after it. A tool or consumable group of 0
        // stands for none.
        Exec("insert into TASK_PRODUCT (ID, NAME, NAMEL, STATUS, ALLSV, ID_G, TOOL_ID, TEXP_LIST, "
             "OCC, KR, OP, PAKIET, GRAM, OPT_KR, OPT_P, OPT_U, DETAIL_NR, CODE_NR, KI_USE, "
             "MARKET_LIST, SNOTE) values (?, ?, ?, ?, ?, ?, ?, ?, 12.5, 2, 3, 40, 1.5, 4, 20, 10, "
             "'D-1', 'P-9', 1, 6, 'uwaga')",
             {id, QString::fromUtf8(name), QString::fromUtf8(name) + " rozszerzona", status, allsv,
              grp, tool, texp});
    }

    // One row per value list (a C string is a UTF-8 text).
    void Insert(const char* into, std::initializer_list<std::initializer_list<QVariant>> rows) {
        // The first argument carries the table and its column list, and each row gets one mark per
        // value: {1, 5, 50} becomes "values (?, ?, ?)" with three bound values.
        for (const auto& row : rows) {
            QVariantList values;
            QStringList marks;
            for (const QVariant& v : row) {
                values << v;
                marks << QStringLiteral("?");
            }
            // The temporary byte array lives until the end of this whole statement, so the pointer
            // from constData() stays valid while Exec uses it.
            Exec(("insert into " + QString::fromUtf8(into) + " values (" + marks.join(", ") + ")")
                     .toUtf8()
                     .constData(),
                 values);
        }
    }

    static std::vector<int> Ids(const THBXC_DataViewSimple& dv) {
        std::vector<int> ids;
        // Without a row set the view counts as empty, so the result is an empty list and not a
        // null access.
        const int rows = dv.DSA.Rows(1) ? dv.DSA.Rows(1)->rowCount() : 0;
        for (int r = 0; r < rows; ++r)
            ids.push_back(dv.DSA.ValueAt(1, r, QStringLiteral("ID")).toInt());
        // Sorted because the tests ask which rows are listed, not in what order.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The picture is named after the window's object name. The window is left hidden, so a test
    // that goes on using it has to show it again.
    static void Shot(QWidget& w, int width, int height) {
        w.resize(width, height);
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(shots::SaveFile(w, OperatorScreensDir() + "/" + w.objectName() + ".png"));
        w.hide();
    }

    // Products of machine kSV: 1 linked, 2 for all machines, 3 linked but hidden, 4 of another
    // machine, 5 linked with an index entry and a tool that does not exist, 6 for all in group 40.
    void Products() {
        // Type 4 holds the groups 40 and 41 and type 5 the index entry 50, the same dictionary
        // numbers that the group and index chips ask for.
        Insert("zq_dict (id, typ, fraza)", {{40, 4, "Wałki"}, {41, 4, "Tuleje"}, {50, 5, "Stal"}});
        Insert("tools (id, name, symbol)", {{9, "Matryca wałka", "MW-9"}});
        Insert("toolex_g (id, name)", {{3, "Noże <tokarskie>"}});
        // The sixth and seventh arguments are the tool and the consumable group. Product 1 has
        // both, product 5 names tool 77, which is not among the tools, and the rest have none.
        Product(1, "WAŁEK O'BRIEN", 0, 0, 40, 9, 3);
        Product(2, "Tuleja", 0, 1, 41);
        Product(3, "Wałek stary", 1, 0, 40);
        Product(4, "Obcy wałek", 0, 0, 40);
        Product(5, "Wałek stalowy", 0, 0, 41, 77);
        Product(6, "Wałek wspólny", 0, 1, 40);
        // Each row joins a machine to a product: {3, 4, 4} links product 4 to machine 4. Product 3
        // is linked to kSV as well, so only its status keeps it out of the lists.
        Insert("TASK_PRODUCT_SV (ID, IDSV, IDT)",
               {{1, kSV, 1}, {2, kSV, 3}, {3, 4, 4}, {4, kSV, 5}});
        Insert("task_product_ix (id, idt, ids)", {{1, 5, 50}, {2, 2, 50}});
    }

    std::unique_ptr<dbtest::Conn> conn_;
    TpFIBDatabase* before_ = nullptr;
};

// The dictionary pick window of these tests: answers the entry set for the dictionary asked.
class ChipPicks : public THBX_DIC_Windows {
public:
    // Keyed by the number of the dictionary asked for; the value is the id and the phrase to
    // return.
    std::map<int32_t, std::pair<int32_t, QString>> answers;
    // The choice is handed back through DicData. For a dictionary without an answer nothing is
    // written there.
    void PickForm(THBX_DIC&, int32_t nr) override {
        const auto a = answers.find(nr);
        if (a == answers.end())
            return;
        DicData.ret_id = a->second.first;
        DicData.ret_fraza = a->second.second;
    }
};

TEST_F(Dialogs, TheProductListFollowsTheTickTheChipsAndTheFilter) {
    Products();
    // Of six products the plain list has 1, 2, 5 and 6, as 3 is hidden and 4 belongs to another
    // machine. The tick drops 2 and 6, which are for all machines. Index 50 keeps 2 and 5, and
    // group 40 keeps 1 and 6. With tick and group 40 only product 1 is left, whose name lacks
    // "stal", so the last case is empty.
    struct Case {
        const char* name;
        bool onlyLinked;
        int idx, grp;
        const char* filter;
        std::vector<int> ids;
    } const cases[] = {
        {"linked and for all machines", false, 0, 0, "", {1, 2, 5, 6}},
        {"linked only", true, 0, 0, "", {1, 5}},
        {"index chip", false, 50, 0, "", {2, 5}},
        {"group chip", false, 0, 40, "", {1, 6}},
        {"both chips and the tick", true, 50, 41, "", {5}},
        {"filter without regard to case", false, 0, 0, "wałek", {1, 5, 6}},
        {"a quote in the filter is a value", false, 0, 0, "o'brien", {1}},
        {"chip, tick and filter together", true, 0, 40, "stal", {}},
    };
    ASSERT_NE(HBX.DIC, nullptr);
    auto owned = std::make_unique<ChipPicks>();
    // Ownership moves to the dictionary on the next line. This plain pointer stays usable for
    // setting the answers until the guard installs other windows.
    ChipPicks* picks = owned.get();
    HBX.DIC->InstallWindows(std::move(owned));
    // Puts the default windows back on any way out of the test, a failed assertion included.
    const auto restore =
        qScopeGuard([] { HBX.DIC->InstallWindows(std::make_unique<THBX_DIC_Windows>()); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMPO_Task_Product d;
        d.nrsv = kSV;
        Show(d);
        // A click flips the box, so it is made only when the state differs from the one wanted.
        if (d.CheckBox1->isChecked() != c.onlyLinked)
            userinput::ClickButton(d.CheckBox1);
        ASSERT_EQ(d.CheckBox1->isChecked(), c.onlyLinked);
        // The index chip picks from dictionary 5, the group chip from dictionary 4.
        picks->answers = {{5, {c.idx, QStringLiteral("Stal")}},
                          {4, {c.grp, QStringLiteral("grupa")}}};
        if (c.idx)
            userinput::ClickButton(d.MF_index->Fbutton1);
        if (c.grp)
            userinput::ClickButton(d.MF_grupa->Fbutton1);
        EXPECT_EQ(d.MF_index->idd, c.idx);
        EXPECT_EQ(d.MF_grupa->idd, c.grp);
        if (*c.filter)
            TypeText(d.Edit1, QString::fromUtf8(c.filter));
        EXPECT_EQ(Ids(*d.DV), c.ids);
        // The list's query itself reads without an error (an empty list is not a failed read).
        ASSERT_TRUE(d.ds1_getData());
        // The list must be the same after the explicit read as after the clicks and the typing.
        EXPECT_EQ(Ids(*d.DV), c.ids);
    }
    // The filter text must not appear in the SQL, which shows that it travels as a bound value.
    const TMPO_ListQuery q = MPO_ProductQuery(kSV, false, 0, 0, QStringLiteral("x'; drop"));
    EXPECT_FALSE(q.sql.contains(QLatin1String("drop")));
}

// In selection mode a double click fills retData and closes with Tag 10, where start mode would
// open the order dialog.
TEST_F(Dialogs, ThePickerFillsItsRecordAndNoOrderDialogOpens) {
    Products();
    TMPO_Task_Product d;
    d.nrsv = kSV;
    d.mode_sel = true;
    Show(d);
    // A tool id naming no tool lists with an empty tool column.
    ClickRowOf(*d.DV, 5);
    EXPECT_TRUE(d.DV->DSA.FBN(1, QStringLiteral("TOOL")).isEmpty());
    // A marker: if the pick replaced the whole record instead of the product's fields, the 99
    // would be lost.
    d.retData.sv = 99; // not a product column: stays
    // Product 5 was the selected row until now, so the values below also show that the record
    // follows the row double-clicked.
    DoubleClickRowOf(*d.DV, 1);
    EXPECT_EQ(modals_, 0);
    EXPECT_EQ(d.Tag, 10);
    const TMesTaskRec& r = d.retData;
    EXPECT_EQ(r.product_name, QStringLiteral("WAŁEK O'BRIEN"));
    EXPECT_EQ(r.product_id, 1);
    EXPECT_EQ(r.tool_id, 9);
    // The short tool name is the tool's symbol and tool_name_r its full name.
    EXPECT_EQ(r.tool_name, QStringLiteral("MW-9"));
    EXPECT_EQ(r.tool_name_r, QStringLiteral("Matryca wałka"));
    EXPECT_EQ(r.snote, QStringLiteral("uwaga"));
    EXPECT_EQ(r.operacje, 3);
    EXPECT_FLOAT_EQ(r.krotnosc, 2);
    EXPECT_FLOAT_EQ(r.occ, 12.5f);
    EXPECT_FLOAT_EQ(r.pakiet, 40);
    EXPECT_FLOAT_EQ(r.gramatura, 1.5f);
    EXPECT_EQ(r.opt_kr, 4);
    EXPECT_EQ(r.opt_p, 20);
    EXPECT_EQ(r.opt_u, 10);
    EXPECT_EQ(r.detal_nr, QStringLiteral("D-1"));
    EXPECT_EQ(r.program_nr, QStringLiteral("P-9"));
    EXPECT_TRUE(r.ki_use);
    EXPECT_EQ(r.market_lista, 6);
    // The group's id and name come back unchanged; the angle brackets in the name are plain text
    // here and are not escaped.
    EXPECT_EQ(r.toolex_lista, 3);
    EXPECT_EQ(r.toolex_lista_name, QStringLiteral("Noże <tokarskie>"));
    EXPECT_EQ(r.sv, 99);
}

TEST_F(Dialogs, ThePickFillsTheProductFieldsOfTheFactorysRecordAndKeepsTheOthers) {
    Products();
    // The factory and its record are global, so a copy is kept and the guard puts it back. The
    // copy is declared before the guard that refers to it and so outlives it.
    const TMesTaskRec keptRecord = TaskFactory.retData;
    const auto restore = qScopeGuard([&keptRecord] {
        TaskFactory.retData = keptRecord;
        TaskFactory.beforeModal = nullptr;
    });
    // What the caller set before the pick: order fields and an earlier product with its tool,
    // group and market.
    TMesTaskRec& r = TaskFactory.retData;
    // r refers to the factory's own record, so the lines below set what the pick will find, and
    // the later checks read what it left.
    r = TMesTaskRec{};
    r.id = 17;
    r.sv = 99;
    r.nazwa = QStringLiteral("ZL-5");
    r.target = 500;
    r.technologia = QStringLiteral("T-1");
    r.product_name = QStringLiteral("stary");
    r.product_id = 1;
    // The earlier product has a tool and a group while product 2 has neither. A pick that skipped
    // empty columns would leave 9 and 3 behind, so the zeros expected below prove that the fields
    // are overwritten.
    r.tool_id = 9;
    r.tool_name = QStringLiteral("MW-9");
    r.tool_name_r = QStringLiteral("Matryca wałka");
    r.toolex_lista = 3;
    r.toolex_lista_name = QStringLiteral("Noże");
    r.market_lista = 2;
    // The operator double-clicks product 2 (no tool, no consumable-tool group).
    TaskFactory.beforeModal = [](QWidget* w) {
        // The window has not started its modal loop yet, so the double click is put off to a zero
        // timer that runs inside it. With w as the context the timer does nothing once the window
        // is gone.
        QTimer::singleShot(0, w, [w] {
            auto* d = dynamic_cast<TMPO_Task_Product*>(w);
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->mode_sel);
            DoubleClickRowOf(*d->DV, 2);
            if (d->isVisible()) // the double click did not choose: Esc, so the test goes on
                QTest::keyClick(d, Qt::Key_Escape);
        });
    };
    ASSERT_TRUE(TaskFactory.get_product(kSV));
    // The product's fields: product 2, and empty where it has no tool or group.
    EXPECT_EQ(r.product_name, QStringLiteral("Tuleja"));
    // From here on the fields of product 2 are expected, with empty values where the earlier
    // product had a tool and a group.
    EXPECT_EQ(r.product_id, 2);
    EXPECT_EQ(r.tool_id, 0);
    EXPECT_EQ(r.tool_name, QString());
    EXPECT_EQ(r.tool_name_r, QString());
    EXPECT_EQ(r.toolex_lista, 0);
    EXPECT_EQ(r.toolex_lista_name, QString());
    EXPECT_EQ(r.market_lista, 6);
    EXPECT_EQ(r.operacje, 3);
    EXPECT_FLOAT_EQ(r.occ, 12.5f);
    EXPECT_EQ(r.detal_nr, QStringLiteral("D-1"));
    // The others as the caller left them.
    EXPECT_EQ(r.id, 17);
    EXPECT_EQ(r.sv, 99);
    EXPECT_EQ(r.nazwa, QStringLiteral("ZL-5"));
    EXPECT_EQ(r.target, 500);
    EXPECT_EQ(r.technologia, QStringLiteral("T-1"));
    // A cancelled pick changes nothing.
    TaskFactory.beforeModal = [](QWidget* w) {
        // The same delay as above, this time pressing the cancel button. The call then returns
        // false and the record still holds product 2.
        QTimer::singleShot(0, w, [w] {
            userinput::ClickButton(static_cast<TMPO_Task_Product*>(w)->XiButton_anuluj);
        });
    };
    EXPECT_FALSE(TaskFactory.get_product(kSV));
    EXPECT_EQ(r.product_id, 2);
    EXPECT_EQ(r.nazwa, QStringLiteral("ZL-5"));
}

// A refusal leaves a note, sends no command and keeps the dialog's Tag at 0; an accepted order
// sends one command and sets Tag 10.
TEST_F(Dialogs, TheOrderNumberAndTargetAreCheckedBeforeTheOrderStarts) {
    struct Case {
        const char* name;
        bool target;
        const char* number;
        int value;
        const char* note;
        // The target expected in the command: 250 where the model asks for one, 0 where it does
        // not.
        int p3;
    } const cases[] = {
        {"no number", false, "", 0, "Podaj numer zlecenia !", 0},
        {"no target where the model asks", true, "ZL-1", 0, "Podaj ilość zamówioną !", 0},
        {"with target", true, "ZL-1", 250, nullptr, 250},
        {"a model without a target sends none", false, "ZL-2", 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before build(), because the model's switch decides whether the target panel is
        // there.
        cfg_model[size_t(kModel)].task.zamowienie = c.target;
        // Cleared on each pass, so the size checked below counts this case's commands alone.
        sent_.clear();
        TMPO_Task_Product_Data d;
        d.nrsv = kSV;
        d.p_name = QStringLiteral("Wałek <A>");
        d.p_id = 5;
        d.build();
        Show(d);
        // The product name is escaped before it goes into the rich-text label, so "<A>" is shown
        // as text and not read as a tag.
        EXPECT_TRUE(d.HTMLabel1->text().contains(QString::fromUtf8("<b>Wałek &lt;A&gt;</b>")));
        EXPECT_EQ(d.Panel_target->isVisibleTo(&d), c.target);
        TypeText(d.Edit1, QString::fromUtf8(c.number));
        if (c.value != 0) // the field starts at 0, and a model without a target hides it
            EnterInSpin(*dialog_, d.s_target, c.value);
        userinput::ClickButton(d.XiButton1);
        if (c.note) {
            EXPECT_TRUE(sent_.empty());
            EXPECT_TRUE(dialog_->logged.last().contains(QString::fromUtf8(c.note)));
            EXPECT_EQ(d.Tag, 0);
            continue;
        }
        ASSERT_EQ(sent_.size(), 1u);
        // Command 20 with p1 = 1 carries the order number as its text, the product id 5 in p2 and
        // the target in p3.
        EXPECT_EQ(sent_[0],
                  (TMPO_Command{kSV, 20, 1, QString::fromUtf8(c.number), 5, c.p3, 0, true}));
        EXPECT_EQ(d.Tag, 10);
    }
}

TEST_F(Dialogs, StartingFromTheListSendsTheOrderAndClosesBoth) {
    Products();
    cfg_model[size_t(kModel)].task.zamowienie = true;
    // Answers the order dialog that the double click below opens, so these checks run before
    // DoubleClickRowOf returns.
    OnModal([this](QWidget* w) {
        auto* d = dynamic_cast<TMPO_Task_Product_Data*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->p_id, 2);
        EXPECT_EQ(d->p_name, QStringLiteral("Tuleja"));
        TypeText(d->Edit1, QStringLiteral("ZL-7"));
        EnterInSpin(*dialog_, d->s_target, 100);
        d->resize(700, 300);
        EXPECT_TRUE(
            shots::Save(*d, OperatorScreensDir(), QStringLiteral("TMPO_Task_Product_Data")));
        userinput::ClickButton(d->XiButton1);
    });
    TMPO_Task_Product d;
    d.nrsv = kSV;
    Shot(d, 1100, 700);
    // Shot leaves the window hidden, and a double click needs it visible.
    d.show();
    DoubleClickRowOf(*d.DV, 2);
    EXPECT_EQ(modals_, 1);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 20, 1, QStringLiteral("ZL-7"), 2, 100, 0, true}));
    // Sending the order closes the list as well, although only the inner dialog was confirmed.
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.Tag, 0); // start mode reports nothing to its opener
}

TEST_F(Dialogs, TheLinkedOnlyChoiceIsKeptInTheUserSettings) {
    Products();
    QTemporaryDir dir;
    // The settings go to a file in a temporary directory. The guard is declared after the
    // directory and so runs before it is removed, letting go of the file object first.
    HBX.CFG->A.AppLIniFile = std::make_unique<TIniFile>(dir.path() + QStringLiteral("/l.ini"));
    const auto release = qScopeGuard([] { HBX.CFG->A.AppLIniFile.reset(); });
    {
        TMPO_Task_Product d;
        d.nrsv = kSV;
        d.show();
        EXPECT_FALSE(d.CheckBox1->isChecked());
        EXPECT_EQ(Ids(*d.DV), (std::vector<int>{1, 2, 5, 6}));
        userinput::ClickButton(d.CheckBox1);
        EXPECT_EQ(Ids(*d.DV), (std::vector<int>{1, 5}));
        // The window is left by its cancel button, so the tick must be kept even when no product
        // was chosen.
        userinput::ClickButton(d.XiButton_anuluj);
    }
    EXPECT_TRUE(
        HBX.CFG->A.AppLIniFile->ReadBool(QStringLiteral("popp"), QStringLiteral("cb1"), false));
    // A new window takes the tick from the settings and lists only the linked products from the
    // start, without a click.
    TMPO_Task_Product d;
    d.nrsv = kSV;
    d.show();
    EXPECT_TRUE(d.CheckBox1->isChecked());
    EXPECT_EQ(Ids(*d.DV), (std::vector<int>{1, 5}));
    d.close();
}

TEST_F(Dialogs, TheConsumableToolsComeFromTheGroupTheModelNames) {
    Insert("toolex (id, name, symbol)",
           {{1, "Nóż NX", "N-1"}, {2, "Wiertło", "W-2"}, {3, "Frez", "F-3"}});
    // Each row puts a tool into a group: group 3 has tools 1 and 2, group 8 has tool 3 and group 0
    // has tool 2. The groups differ in content, so a wrong source shows in the result.
    Insert("toolex_ix (id, idg, idt)", {{1, 3, 1}, {2, 3, 2}, {3, 8, 3}, {4, 0, 2}});
    // Two competing sources, the machine's setting with 3 and the running order with 8; the mode
    // of the model decides between them.
    LocalSVCFG[size_t(kSV)].tex_id = 3;
    SVDataCrr[size_t(kSV)].Task.toolex_lista = 8;
    struct Case {
        const char* name;
        int mode;
        const char* filter;
        int group;
        std::vector<int> tools;
    } const cases[] = {
        {"the machine's setting", 1, "", 3, {1, 2}}, {"the running order's", 2, "", 8, {3}},
        {"no source lists group 0", 0, "", 0, {2}},  {"filter by symbol", 1, "w-", 3, {2}},
        {"filter by name", 1, "nóż", 3, {1}},
    };
    // Mode 1 gives group 3, mode 2 group 8 and mode 0 group 0. Within group 3 the filter "w-"
    // finds tool 2 by its symbol W-2, and "nóż" finds tool 1 by its name, both without regard to
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cfg_model[size_t(kModel)].toolex.mode = uint8_t(c.mode);
        EXPECT_EQ(MPO_ToolExGroup(kSV), c.group);
        TMPO_Tool_Ex d;
        d.nrsv = kSV;
        d.show();
        TypeText(d.Edit1, QString::fromUtf8(c.filter));
        std::vector<int> tools;
        for (int r = 0; r < d.RowCount(); ++r)
            tools.push_back(d.DV->DSA.ValueAt(1, r, QStringLiteral("TID")).toInt());
        std::sort(tools.begin(), tools.end());
        EXPECT_EQ(tools, c.tools);
        d.close();
    }
    // A number past the last slot gives group 0.
    EXPECT_EQ(MPO_ToolExGroup(kMaxSlots + 1), 0);
}

TEST_F(Dialogs, OkRecordsTheWornOrDamagedToolAndAnEmptyListSendsNothing) {
    Insert("toolex (id, name, symbol)", {{1, "Nóż NX", "N-1"}});
    Insert("toolex_ix (id, idg, idt)", {{1, 3, 1}});
    cfg_model[size_t(kModel)].toolex.mode = 1;
    {
        // No row puts a tool into group 4, so the list is empty. OK then has nothing to record: no
        // command goes out and the window stays open.
        LocalSVCFG[size_t(kSV)].tex_id = 4; // an empty group
        TMPO_Tool_Ex d;
        d.nrsv = kSV;
        d.show();
        userinput::ClickButton(d.XiButton1);
        EXPECT_TRUE(sent_.empty());
        EXPECT_TRUE(d.isVisible());
        d.close();
    }
    // Changed between two windows, and the second one lists the single tool of group 3.
    LocalSVCFG[size_t(kSV)].tex_id = 3;
    TMPO_Tool_Ex d;
    d.nrsv = kSV;
    d.show();
    ASSERT_EQ(d.RowCount(), 1);
    EXPECT_EQ(d.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(d.ComboBox1->itemText(1), slang(823));
    ChooseComboItem(d.ComboBox1, 1);
    TypeText(d.Memo1, QStringLiteral("wyszczerbiony"));
    Shot(d, 1100, 700);
    // Needed because Shot hid the window, and the button is clicked on the visible one.
    d.show();
    userinput::ClickButton(d.XiButton1);
    ASSERT_EQ(sent_.size(), 1u);
    // The typed note travels as the text of command 50, a single command for a single OK.
    EXPECT_EQ(sent_[0], (TMPO_Command{kSV, 50, 1, QStringLiteral("wyszczerbiony"), 1, 0, 0, true}));
    EXPECT_EQ(d.Tag, 10);
}

// Sets up five machines that differ in what the grid may show, and replaces the window's two
// pickers with a queue of prepared answers, so a test can press a cell's button and compare the
// table, the commands and the cell.
class LocalSettings : public Dialogs {
protected:
    void SetUp() override {
        Dialogs::SetUp();
        // kSV: mail, inspector, tools and market; 4: nothing; 5 an aggregate; 6 not in use;
        // 7 ordinary without its sv_cfg row.
        cfg_sv[size_t(kSV)].use = true;
        cfg_sv[size_t(kSV)].mail_use = true;
        TCFGModel& m = cfg_model[size_t(kModel)];
        m.Time_mp.ic_use = true;
        m.toolex.use = true;
        m.toolex.mode = 1;
        m.market.use = true;
        m.market.mode = 1;
        // A model with default settings, so machine 4, which uses it, has none of the four
        // features.
        cfg_model[size_t(kModel + 1)] = TCFGModel{};
        // Starts from a fresh record, so nothing set for that machine earlier shows through.
        auto machine = [](int sv, int model, int tryb, bool use, const char* name) {
            cfg_sv[size_t(sv)] = TCFGSV{};
            cfg_sv[size_t(sv)].use = use;
            cfg_sv[size_t(sv)].model = model;
            cfg_sv[size_t(sv)].FC.tryb = tryb;
            cfg_sv[size_t(sv)].nazwa = QString::fromUtf8(name);
        };
        machine(4, kModel + 1, 0, true, "Piła 4");
        // A tryb of 1 keeps machine 5 out of the grid, as the cleared use flag does for machine 6.
        machine(5, kModel, 1, true, "Sprężarka");
        machine(6, kModel, 0, false, "Stara");
        machine(7, kModel, 0, true, "Bez wiersza");
        // Mail is on for machine 7, so its row has a mail button to press even though sv_cfg holds
        // no row for it.
        cfg_sv[7].mail_use = true;
        Insert("toolex_g (id, name)", {{3, "Noże"}, {8, "Frezy"}});
        Insert("MARKETS (id, name)", {{2, "Market A"}, {5, "Market B"}});
        // The values are the inspector, the mail, the consumable group and the market. kSV starts
        // with the inspector on, mail off, group 3 and no market.
        Insert("sv_cfg (id, e_ic, e_mail, te_id, mk_id)",
               {{kSV, 1, 0, 3, 0}, {4, 0, 0, 0, 0}, {5, 0, 0, 0, 0}});
    }

    void TearDown() override {
        // Only this fixture sets the extra model, so it is cleared here; the machines are reset by
        // the base class.
        cfg_model[size_t(kModel + 1)] = TCFGModel{};
        Dialogs::TearDown();
    }

    // Asks the table itself, so a test can tell a written value from one merely shown in the grid.
    // For a machine without a row the result is -1.
    int SvCfg(int sv, const char* field) {
        return myFib.GetInteger(&conn_->q, sv, QStringLiteral("sv_cfg"),
                                QString::fromLatin1(field));
    }

    std::unique_ptr<TMPO_SV_Set> Open() {
        auto d = std::make_unique<TMPO_SV_Set>();
        // The pickers are replaced before the window is shown. They hold this fixture's pointer,
        // so the window must not outlive the test.
        d->pickGroup = [this] { return Pick(); };
        d->pickMarket = [this] { return Pick(); };
        d->show();
        return d;
    }

    int32_t Pick() {
        // An empty queue answers 0, the value for nothing chosen.
        const int32_t v = picks_.empty() ? 0 : picks_.front();
        if (!picks_.empty())
            picks_.pop_front();
        return v;
    }

    static QString Cell(const TMPO_SV_Set& d, int r, int c) {
        const QTableWidgetItem* it = d.sg1->item(r, c);
        // A cell may have no item at all; it then counts as empty text.
        return it ? it->text() : QString();
    }

    static bool HasButton(const TMPO_SV_Set& d, int r, int c) {
        return d.sg1->cellWidget(r, c) != nullptr;
    }

    // The grid's button in the cell clicked, and the work it queues done.
    static void Press(TMPO_SV_Set& d, int r, int c) {
        ClickCellButton(d.sg1, r, c);
        QApplication::processEvents();
    }

    // Answers for the pickers, used up from the front, one for each opening.
    std::deque<int32_t> picks_;
};

TEST_F(LocalSettings, TheGridListsOrdinaryMachinesInUseWithTheirCells) {
    auto d = Open();
    EXPECT_EQ(d->windowTitle(), slang(669));
    // Five machines are configured, and the aggregate and the one not in use are left out, which
    // makes three rows and the header. Row 0 is the header, so it belongs to machine 0.
    ASSERT_EQ(d->sg1->rowCount(), 4); // header and machines 3, 4, 7
    EXPECT_EQ(Cell(*d, 0, 3), QStringLiteral("Mail"));
    EXPECT_EQ(Cell(*d, 0, 11), QStringLiteral("Narzędzia EX"));
    EXPECT_EQ(d->MachineOfRow(1), kSV);
    EXPECT_EQ(d->MachineOfRow(2), 4);
    EXPECT_EQ(d->MachineOfRow(3), 7);
    EXPECT_EQ(d->MachineOfRow(0), 0);
    // The name lookup is replaced by one that joins table and id. "TOOLEX_G3" thus shows which
    // table was asked and with which id, while the market id 0 must give an empty name.
    const std::vector<TMPO_SVSetRow> rows =
        MPO_SVSetRows([](const QString& t, int32_t id) { return t + QString::number(id); });
    ASSERT_EQ(rows.size(), 3u);
    const TMPO_SVSetRow& a = rows[0];
    EXPECT_EQ(a.mail, (TMPO_SVSetCell{QStringLiteral("off"), 0xC1C1FF}));
    EXPECT_EQ(a.ic, (TMPO_SVSetCell{QStringLiteral("On"), 0xB0FFB0}));
    EXPECT_EQ(a.tex.text, QStringLiteral("do maszyny"));
    EXPECT_EQ(a.texName.text, QStringLiteral("TOOLEX_G3"));
    EXPECT_TRUE(a.marketName.text.isEmpty());
    EXPECT_TRUE(a.mailButtons && a.icButtons && a.texButtons && a.marketButtons);
    // A machine whose model has none of the four still gets its row, all grey.
    const TMPO_SVSetRow& b = rows[1];
    for (const TMPO_SVSetCell& c : {b.mail, b.ic, b.tex, b.market})
        EXPECT_EQ(c, (TMPO_SVSetCell{QString(), 0xF0F0F0}));
    EXPECT_FALSE(b.mailButtons || b.icButtons || b.texButtons || b.marketButtons);
    // The window itself uses the real lookup, so the same cell shows the group's name from the
    // database.
    EXPECT_EQ(Cell(*d, 1, 12), QStringLiteral("Noże"));
    EXPECT_TRUE(HasButton(*d, 1, 4) && HasButton(*d, 1, 19));
    EXPECT_FALSE(HasButton(*d, 2, 4) || HasButton(*d, 2, 13));
    Shot(*d, 1500, 400);
}

TEST_F(LocalSettings, EachButtonWritesItsColumnAndTellsTheStation) {
    auto d = Open();
    // Switches and the tool group are announced to the machine concerned with command 71. A market
    // change goes out as command 102 with machine number 1, whichever row was pressed.
    const TMPO_Command reload{kSV, 71, 0, QString(), 0, 0, 0, false};
    const TMPO_Command markets{1, 102, 0, QString(), 0, 0, 0, false};
    // The cases run in order on one window, each starting from what the last one left. Mail on is
    // sent once and its repetition sends nothing; group 3 survives a pick of 0, becomes 8 and is
    // then cleared to 0.
    struct Case {
        const char* name;
        int col;
        std::deque<int32_t> picks;
        const char* field;
        int value;
        std::vector<TMPO_Command> sent;
        int cell;
        const char* shown;
    } const cases[] = {
        {"mail on", 4, {}, "e_mail", 1, {reload}, 3, "On"},
        {"mail on again sends nothing", 4, {}, "e_mail", 1, {}, 3, "On"},
        {"inspector off", 9, {}, "e_ic", 0, {reload}, 7, "off"},
        {"inspector off again", 9, {}, "e_ic", 0, {}, 7, "off"},
        {"no group chosen", 13, {0}, "te_id", 3, {}, 12, "Noże"},
        {"a group chosen", 13, {8}, "te_id", 8, {reload}, 12, "Frezy"},
        {"X clears the group without a question", 14, {}, "te_id", 0, {reload}, 12, ""},
        {"no market chosen", 18, {0}, "mk_id", 0, {}, 17, ""},
        {"a market chosen", 18, {5}, "mk_id", 5, {markets}, 17, "Market B"},
        {"X clears the market", 19, {}, "mk_id", 0, {markets}, 17, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent_.clear();
        picks_ = c.picks;
        // The count of message boxes before the press; the same count afterwards shows that no
        // question was asked, not even for clearing a group.
        const int questions = int(dialog_->shown.size());
        Press(*d, 1, c.col);
        // The table, the commands and the cell are compared after each press, so a value written
        // but not shown, or shown but not sent, fails.
        EXPECT_EQ(SvCfg(kSV, c.field), c.value);
        EXPECT_EQ(sent_, c.sent);
        EXPECT_EQ(Cell(*d, 1, c.cell), QString::fromUtf8(c.shown));
        EXPECT_EQ(int(dialog_->shown.size()), questions);
    }
    EXPECT_EQ(d->sg1->rowCount(), 4);
}

TEST_F(LocalSettings, TheDefaultPickersAreTheCataloguesAndAMissingRowStaysUnchanged) {
    auto d = std::make_unique<TMPO_SV_Set>();
    d->show();
    // This window keeps its own pickers. The log, emptied in SetUp, must hold the tool groups'
    // catalogue first and the market catalogue last, the order of the two presses.
    Press(*d, 1, 13);
    Press(*d, 1, 18);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), QStringLiteral("TTaskFactory.market_get()"));
    ASSERT_GE(TMesFacadeLog::Instance().Calls().size(), 2u);
    EXPECT_EQ(TMesFacadeLog::Instance().Calls()[0].name, QStringLiteral("TToolFactory.Grupy_ex"));
    EXPECT_EQ(TMesFacadeLog::Instance().Calls()[0].args, (QList<int32_t>{1}));
    EXPECT_TRUE(sent_.empty());
    // Neither catalogue returned a choice, so the group stays at 3 and no command was sent.
    EXPECT_EQ(SvCfg(kSV, "te_id"), 3);
    // Machine 7 has no row: nothing to update, and the grid shows it as it was.
    ASSERT_EQ(d->MachineOfRow(3), 7);
    // Its model has consumable tools in use, yet without an sv_cfg row the machine gets no button
    // for choosing a group.
    EXPECT_FALSE(HasButton(*d, 3, 13));
    Press(*d, 3, 4);
    EXPECT_EQ(SvCfg(7, "e_mail"), -1);
    EXPECT_EQ(Cell(*d, 3, 3), QStringLiteral("off"));
}

} // namespace
