// The fast comments the operator panel offers, read from a real embedded database: the rows of
// model 0 on every machine, those of another model only on that model's machines; the picker
// as a data view with the hidden id and the column "Komentarz", and a comment chosen twice in
// the action dialog.

#include "operator_clicks.h"
#include "operator_test_app.h"
#include "screenshot.h"
#include "test_db_fixture.h"

#include "uHBX_CORE_DB.h"
#include "uMPO_ActionComment.h"
#include "uMPO_Factory.h"
#include "uMPO_FastComments.h"

#include "UQXDBGrid.h"
#include "uHBXC_dataView.h"

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One database for the tests of this file.
const QString& FastDb() {
    // The static is filled on the first call, so the database is built once and later calls return
    // the same path. The tests therefore share one file and its rows, and each has to begin with
    // the comment table as it needs it. An empty path is the sign of a failed build that callers
    // look for before they connect.
    static const QString path = dbtest::MakeDatabase(QStringLiteral("operator_fast.fdb"),
                                                     HBX_SchemaScript(THBX_Schema::Main));
    return path;
}

TEST(FastCommentsDb, ModelZeroIsOfferedOnEveryMachineAndAnotherModelOnlyOnItsOwn) {
    OperatorApp();
    const QString path = FastDb();
    ASSERT_FALSE(path.isEmpty());
    dbtest::Conn c(path);
    ASSERT_TRUE(c.db.Connected());
    struct Row {
        int id;
        const char* text;
        int topic;
        int model;
    } const rows[] = {
        {1, "Brak materiału", 2, 0},
        {2, "Zmiana narzędzia", 1, 2},
        {3, "Inny model 'x'", 0, 7},
        {4, "Czyszczenie", 3, 0},
    };
    // The text is bound as a parameter, so the quotes in "Inny model 'x'" need no escaping.
    for (const Row& r : rows)
        ASSERT_TRUE(c.Exec("insert into CFG_COMMENTS_FAST (ID, TEXT, TOPIC, MODEL) "
                           "values (?, ?, ?, ?)",
                           {r.id, QString::fromUtf8(r.text), r.topic, r.model}));
    // Machine 3 gets model 2 and machine 4 model 5. The table has a row for model 2 and none for
    // model 5, and the row of model 7 belongs to neither machine, so id 3 may not turn up in any
    // case below.
    cfg_sv[3] = TCFGSV{};
    cfg_sv[3].model = 2;
    cfg_sv[4] = TCFGSV{};
    cfg_sv[4].model = 5;
    // The comments are read through this global pointer, so it is turned to the local connection
    // for the reading and the earlier value is kept for the end of the test.
    TpFIBDatabase* before = HBX.DB->BaseDataBase;
    HBX.DB->BaseDataBase = &c.db;
    struct Case {
        const char* name;
        int nrsv;
        // Compared as a vector, so the order of reading counts as well as the choice of rows.
        std::vector<int> ids;
    } const cases[] = {
        {"a machine of model 2", 3, {1, 2, 4}},
        {"a machine of a model without its own", 4, {1, 4}},
        {"a machine outside the tables", 0, {1, 4}},
    };
    // Machine 3 gets ids 1 and 4 of model 0 and id 2 of its own model 2, hence 1, 2, 4. Machine 4
    // has model 5 without rows and is left with 1 and 4, and machine 0, which stands for no
    // configured machine, gets the same two.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<int> ids;
        for (const TMPO_FastComment& f : MPO_ReadFastComments(k.nrsv))
            ids.push_back(f.id);
        EXPECT_EQ(ids, k.ids);
    }
    const std::vector<TMPO_FastComment> got = MPO_ReadFastComments(3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text, QStringLiteral("Brak materiału"));
    EXPECT_EQ(got[0].topic, 2);
    EXPECT_EQ(got[1].text, QStringLiteral("Zmiana narzędzia"));
    HBX.DB->BaseDataBase = before;
    cfg_sv[3] = TCFGSV{};
    cfg_sv[4] = TCFGSV{};
    ASSERT_TRUE(c.Exec("delete from CFG_COMMENTS_FAST"));
}

// The operator panel's fixture on the database above, with the comments of model 2 (the
// panel machine's) and of every machine.
class FastCommentsPicker : public OperatorTest {
protected:
    // The base set-up runs first and the base tear-down last, so the database is swapped in only
    // while the panel's own fixture stands.
    void SetUp() override {
        OperatorTest::SetUp();
        const QString path = FastDb();
        ASSERT_FALSE(path.isEmpty());
        db_ = std::make_unique<dbtest::Conn>(path);
        // Emptied before the inserts, so the rows of another test on the shared file can neither
        // clash with these ids nor appear in the picker.
        ASSERT_TRUE(db_->Exec("delete from CFG_COMMENTS_FAST"));
        const struct {
            int id;
            const char* text;
            int topic, model;
        } rows[] = {{3, "Czyszczenie formy", 3, 0},
                    {1, "Brak materiału", 2, 0},
                    {2, "Wymiana narzędzia", 4, kModel},
                    {4, "Inny model", 0, 7}};
        // Id 3 goes in before 1 and 2, so a picker that showed rows in the order of insertion
        // would fail the test that expects 1, 2, 3.
        for (const auto& r : rows)
            ASSERT_TRUE(db_->Exec("insert into CFG_COMMENTS_FAST (ID, TEXT, TOPIC, MODEL) "
                                  "values (?, ?, ?, ?)",
                                  {r.id, QString::fromUtf8(r.text), r.topic, r.model}));
        before_ = HBX.DB->BaseDataBase;
        HBX.DB->BaseDataBase = &db_->db;
    }
    void TearDown() override {
        HBX.DB->BaseDataBase = before_;
        // Google Test runs TearDown even after a fatal failure in SetUp, and a failure at the path
        // check leaves db_ null.
        if (db_)
            db_->Exec("delete from CFG_COMMENTS_FAST");
        // Released only after the global pointer has been turned away from it, so that pointer is
        // never left on a destroyed database.
        db_.reset();
        OperatorTest::TearDown();
    }
    // Reads the ids from the view's data by column name and not from the grid, so it works
    // although the grid hides that column.
    static std::vector<int> Ids(const TMPO_FastComments& f) {
        std::vector<int> ids;
        for (int r = 0; r < f.Rows(); ++r)
            ids.push_back(f.UDV->DSA.ValueAt(1, r, QStringLiteral("ID")).toInt());
        return ids;
    }
    std::unique_ptr<dbtest::Conn> db_;
    TpFIBDatabase* before_ = nullptr;
};

TEST_F(FastCommentsPicker, ThePickerIsADataViewWithTheHiddenIdAndTheCommentColumn) {
    TMPO_FastComments f;
    f.nrsv = kSV;
    f.buildForm();
    f.resize(700, 520);
    f.show();
    // Lets the pending show and layout events run before the grid is examined.
    QApplication::processEvents();
    EXPECT_EQ(Ids(f), (std::vector<int>{1, 2, 3})) << "model 0 and the machine's, by id";
    TQXDBGrid* grid = f.UDV->dbgrid;
    ASSERT_NE(grid, nullptr);
    // Counts the columns left visible and checks the caption of each. A second visible column
    // would fail both on its caption and on the count.
    int shown = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) {
            ++shown;
            EXPECT_EQ(grid->model()->headerData(c, Qt::Horizontal).toString(), slang(332));
        }
    EXPECT_EQ(shown, 1) << "the id is hidden";
    EXPECT_EQ(grid->font().pointSize(), 34);
    EXPECT_EQ(f.XiButton1->text(), slang(1));
    EXPECT_TRUE(shots::Save(f, OperatorScreensDir(), QStringLiteral("TMPO_FastComments")));
    // The 2 is the id of a row, not its position: in the list 1, 2, 3 it picks "Wymiana narzędzia"
    // with topic 4.
    ClickRowOf(*f.UDV, 2);
    userinput::ClickButton(f.XiButton1);
    EXPECT_EQ(f.Tag, 10);
    EXPECT_EQ(f.retstr, QStringLiteral("Wymiana narzędzia"));
    EXPECT_EQ(f.topic, 4);
}

TEST_F(FastCommentsPicker, AFastCommentChosenTwiceIsAddedTwice) {
    // The handler answers both openings of the picker below, choosing id 2 each time.
    OnModal([](QWidget* w) {
        auto* f = static_cast<TMPO_FastComments*>(w);
        ClickRowOf(*f->UDV, 2);
        userinput::ClickButton(f->XiButton1);
    });
    TMPO_ActionComment d;
    d.nrsv = kSV;
    d.Build();
    Show(d);
    userinput::ClickButton(d.XiButton3);
    userinput::ClickButton(d.XiButton3);
    // Each choice is appended on a new line without looking for duplicates, and the factory keeps
    // the topic that came with the chosen comment.
    EXPECT_EQ(d.Memo1->toPlainText(), QStringLiteral("Wymiana narzędzia\nWymiana narzędzia"));
    EXPECT_EQ(MPO_Factory.comment_topic_ret, 4);
    // From an empty list nothing is chosen, and a cancel chooses nothing either.
    ASSERT_TRUE(db_->Exec("delete from CFG_COMMENTS_FAST"));
    OnModal(
        [](QWidget* w) { userinput::ClickButton(static_cast<TMPO_FastComments*>(w)->XiButton1); });
    EXPECT_TRUE(MPO_Factory.GetFastComments(kSV).isEmpty());
    OnModal(
        [](QWidget* w) { userinput::ClickButton(static_cast<TMPO_FastComments*>(w)->XiButton2); });
    EXPECT_TRUE(MPO_Factory.GetFastComments(kSV).isEmpty());
}

} // namespace
