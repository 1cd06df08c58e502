// The SQL script runner: how a script is cut into blocks, and a run on an embedded database.

#include "thbx_dialog_window.h"
#include "uHBX_D_SU_BOX.h"

#include "test_db_fixture.h"
#include "ui_driver.h"
#include "user_input.h"

#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace ui_driver;

// The tests name the statements by their indexes 2 and 4. The first line stands before any header,
// block 1 changes a row, and block 2 is there to fail when it runs.
const QStringList kScript = {
    QStringLiteral("// schema 12"),
    QStringLiteral("##blk 001"),
    QStringLiteral("update T set V = 5 where ID = 1"),
    QStringLiteral("##blk 002"),
    QStringLiteral("this is not sql"),
};

// One TSUScript takes three scripts in a row, so each Parse also has to replace what the one
// before left: the number of block 1 goes from 1 to 0 in the last step.
TEST(ScriptRunner, ParsesBlocks) {
    TSUScript s;
    s.Parse(QStringList{QStringLiteral("select 0 from rdb$database")} + kScript);
    EXPECT_TRUE(s.ucmd[0].use); // before the first header: never run
    EXPECT_TRUE(s.ucmd[1].use);
    EXPECT_EQ(s.ucmd[1].nrw, 1);
    EXPECT_EQ(s.ucmd[1].select, QStringList{kScript[2]});
    EXPECT_EQ(s.ucmd[2].nrw, 2);
    EXPECT_EQ(s.ucmd[2].select, QStringList{kScript[4]});
    EXPECT_FALSE(s.ucmd[3].use);
    for (const TSUBlock& b : s.ucmd)
        EXPECT_FALSE(b.select.contains(kScript[0]));

    QStringList many;
    for (int i = 1; i <= 205; ++i)
        many << QStringLiteral("##blk %1").arg(i % 1000, 3, 10, QChar(u'0'))
             << QStringLiteral("select %1 from rdb$database").arg(i);
    s.Parse(many);
    // If headers past the 200th were merely skipped, selects 201 to 205 would pile up in block 200
    // and its size would be 6.
    EXPECT_TRUE(s.ucmd[200].use);
    EXPECT_EQ(s.ucmd[200].nrw, 200);
    EXPECT_EQ(s.ucmd[200].select.size(), 1); // a 201st header ends the script

    s.Parse({QStringLiteral("##blk xyz"), QStringLiteral("x")});
    EXPECT_EQ(s.ucmd[1].nrw, 0);
    EXPECT_TRUE(s.ucmd[1].use);
}

// The header's number (characters 7 to 9) goes through the strict reader and must fit the byte
// it is kept in; anything else leaves 0.
TEST(ScriptRunner, HeaderNumbers) {
    // fromLatin1 gets the length 8 so that the NUL after the seven characters of "##blk 1" stays
    // in the text; without it the string would end there and the header would read as 1.
    const struct {
        const char* name;
        QString header;
        int nrw;
    } cases[] = {
        {"three digits", QStringLiteral("##blk 042"), 42},
        {"blank before", QStringLiteral("##blk  7"), 7},
        {"largest byte", QStringLiteral("##blk 255"), 255},
        {"past a byte", QStringLiteral("##blk 300"), 0},
        {"negative", QStringLiteral("##blk -5"), 0},
        {"NUL after the digit", QString::fromLatin1("##blk 1\0", 8), 0},
        {"short header", QStringLiteral("##"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSUScript s;
        s.Parse({c.header, QStringLiteral("select 1 from rdb$database")});
        EXPECT_EQ(s.ucmd[1].nrw, c.nrw);
        // An unreadable number does not drop the block. Slots follow the order of the headers, not
        // their numbers, so even 42 is found in slot 1.
        EXPECT_TRUE(s.ucmd[1].use);
    }
}

TEST(ScriptRunner, RunsEachBlockAndLogsTheError) {
    TestApp();
    static int dbNr = 0;
    const QString path =
        dbtest::MakeDatabase(QStringLiteral("su_box_%1.fdb").arg(++dbNr),
                             QStringLiteral("create table T (ID integer, V integer);\n"
                                            "insert into T values (1, 0);\n"));
    ASSERT_FALSE(path.isEmpty());
    dbtest::Conn c(path);
    // The box works on c's own query, so c must outlive it, and the last check can see what the
    // run left in that query.
    THBX_D_SU_BOX box(&c.q);
    box.Memo1->setPlainText(kScript.join(u'\n'));
    QString log;
    // The answer has to be set before exec, which blocks until the dialog closes; its last click
    // ends the dialog.
    Answer([&](QWidget* w) {
        auto* run = w->findChild<QPushButton*>(QStringLiteral("XiButton1"));
        userinput::ClickButton(run);
        userinput::ClickButton(run); // a run can be repeated
        log = box.Memo2->toPlainText();
        Screenshot(w, QStringLiteral("sql_script_runner"));
        Click("XiButton2")(w);
    });
    box.exec();
    EXPECT_TRUE(AllAnswered());
    const QStringList lines = log.split(u'\n');
    // Three lines for block 1, then three and the error text for block 2 make seven. Stopping here
    // keeps lines[6] within the list.
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("-------------"));
    EXPECT_EQ(lines[1], kScript[2]);
    EXPECT_EQ(lines[2], QStringLiteral(">Ok"));
    EXPECT_EQ(lines[3], QStringLiteral("-------------"));
    EXPECT_EQ(lines[4], kScript[4]);
    EXPECT_EQ(lines[5], QStringLiteral(">Skip or error"));
    EXPECT_FALSE(lines[6].isEmpty()); // the error text on the next line
    EXPECT_FALSE(box.script.ucmd[1].err);
    EXPECT_TRUE(box.script.ucmd[2].err);
    // The query binds parameters again after the script.
    ASSERT_TRUE(c.Exec(QStringLiteral("select V from T where ID = ?"), {1}));
    // V started at 0. The update sets a constant, so two runs leave the same 5 as one.
    EXPECT_EQ(c.q.Fields(0).AsInteger(), 5);
}

TEST(ScriptRunner, RefusedWithoutAdministrator) {
    TestApp();
    THBX_DialogWindow d;
    QStringList logged;
    d.SetLogSink([&](const QString& kind, const QString&) { logged << kind; });
    // Nothing has set StructureUpdateAllowed yet, so this refusal is the default; the next one
    // comes from a callback that answers false.
    EXPECT_FALSE(d.StructureUpdateBox(QStringLiteral("drop table T"), QString()));
    d.StructureUpdateAllowed = [] { return false; };
    EXPECT_FALSE(d.StructureUpdateBox(QStringLiteral("drop table T"), QString()));
    EXPECT_EQ(logged, QStringList({QStringLiteral("refused"), QStringLiteral("refused")}));
}

} // namespace
