// The command import: a file with skipped names, decimal commas, a bad line and a refused
// insert; the steadiness rule; the step-by-step mode; the loader's separator.

#include "csv_db.h"
#include "uHBXL_FIB.h"

#include <QtCore/QFile>
#include <cmath>

namespace {

// Twenty columns, and the command lines in these tests give their fields in this order:
// "77;0;7;100;Order A" is key 77, mode 0, machine 7, Opp 100 and the name. The header takes grid
// row 0, so the log counts the first command line as row 1.
const QByteArray kHeader =
    "Key;Mod;SV;Opp;Name;PName;PID;TsID;Targ;Kx;OCC;Pack;Gram;OP;OKx;OCP;OCU;No1;No2;Dsc\r\n";

class CsvImport : public CsvDbFolder {
protected:
    QString cmdFile() const { return cmdDir() + QStringLiteral("tp_cmd.csv"); }
    // Ticks until the file has been steady for a second and one more tick took it.
    bool runCycle() {
        // The first tick only notes the file, so a cycle needs this call before the clock moves.
        // Whoever calls must have written the file already.
        bool inserted = PT_Engine.CMD->task_go();
        clock.AdvanceMs(1000);
        // task_go() stands left of the || so that it runs whatever the first tick returned. With
        // the operands swapped, a true first result would skip the second tick.
        inserted = PT_Engine.CMD->task_go() || inserted;
        return inserted;
    }
    QStringList logTail() const {
        QStringList out;
        // Drops what stands before the text, up to and including the three characters " > ", so
        // expected lines need no time or other prefix.
        for (const QString& l : PT_Engine.CMD->log_m)
            out << l.mid(l.indexOf(QStringLiteral(" > ")) + 3);
        return out;
    }
};

TEST_F(CsvImport, ACycleInsertsSkipsAndLogsEveryCommandLine) {
    // test_mode=0 has to be written out: without the key the engine starts in the step-by-step
    // mode and one cycle would stop at its first stage.
    startDb("[set_cmd]\r\nenabled=1\r\ntest_mode=0\r\n");
    ASSERT_TRUE(Db().Exec(QStringLiteral("insert into TASK_WAITING (name, sv, tused) values "
                                         "('used before', 7, 1)")));
    // A product name longer than the column: the database refuses the row.
    const QByteArray longName(250, 'x');
    // A machine number with NUL bytes inside: a bad line, not machine 3.
    const char nulSv[] = "77;0; 3\0\0n;0;NUL in SV\r\n";
    // The length is passed because a plain C string would end at the first NUL. The -1 leaves out
    // only the terminator of the literal; the two NULs inside the machine field stay.
    const QByteArray nulLine(nulSv, int(sizeof nulSv) - 1);
    // One file holds each outcome. Row 2 repeats row 1 in other letter case and is skipped; row 3
    // has a foreign key; rows 4 and 5 have an unreadable mode and machine; row 6 is refused by the
    // database; row 7 is a product; row 8 is mode 1; row 9 has a mode that is not known. Short
    // lines such as "77;1;7;0;Order C" are valid, the missing fields count as empty.
    WriteFile(cmdFile(),
              kHeader +
                  "77;0;7;100;Order A;Prod A;5;3;1000;2,5;12,5;12,5;0,75;2;1;30;10;D1;P1;n1\r\n"
                  "77;0;7;101;ORDER a;Prod A;5;3;1000;1;1;1;1;1;1;1;1;;;\r\n"
                  "12;0;7;0;Foreign key line\r\n"
                  "77;x;7;0;Bad mod\r\n" +
                  nulLine + "77;0;7;0;Too long;" + longName +
                  "\r\n"
                  "77;2;0;0;Produkt B;Long B;0;4;0;1;1;13,5;0,5;1;0;0;0;;;\r\n"
                  "77;1;7;0;Order C\r\n"
                  "77;5;7;0;Unknown mode\r\n");

    EXPECT_FALSE(PT_Engine.CMD->task_go()); // seen once: not yet steady
    EXPECT_TRUE(QFile::exists(cmdFile()));
    // The limit is tested from both sides: at 999 ms the file is left alone, and one more
    // millisecond makes exactly 1000, which is enough.
    clock.AdvanceMs(999);
    EXPECT_FALSE(PT_Engine.CMD->task_go());
    clock.AdvanceMs(1);
    EXPECT_TRUE(PT_Engine.CMD->task_go());
    EXPECT_FALSE(QFile::exists(cmdFile()));

    // The ids are read back first because the log lines expected below carry them as [ID:n].
    const int64_t idA =
        scalar(QStringLiteral("select id from TASK_WAITING where name = 'Order A'"));
    const int64_t idC =
        scalar(QStringLiteral("select id from TASK_WAITING where name = 'Order C'"));
    // Mode 2 stores into TASK_PRODUCT, while modes 0 and 1 store into TASK_WAITING.
    const int64_t idB =
        scalar(QStringLiteral("select id from TASK_PRODUCT where name = 'Produkt B'"));
    ASSERT_GT(idA, 0);
    ASSERT_GT(idB, 0);
    ASSERT_GT(idC, 0);
    // The used order of machine 7 went with mode 1; the failed insert left nothing.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TASK_WAITING")), 2);
    ASSERT_TRUE(Db().Exec(QStringLiteral("select kr, occ, pakiet, gram, target, id_opp, op, "
                                         "opt_kr, opt_p, opt_u, detail_nr, code_nr, snote, "
                                         "product, tool_id, product_id from TASK_WAITING "
                                         "where id = ?"),
                          {qlonglong(idA)}));
    // The field numbers below follow the select list, not the column order of the file, so a
    // column added to the query in the middle shifts every later index.
    const TpFIBQuery& q = Db().q;
    EXPECT_DOUBLE_EQ(q.Fields(0).AsFloat(), 2.5);
    EXPECT_DOUBLE_EQ(q.Fields(1).AsFloat(), 12.5);
    EXPECT_DOUBLE_EQ(q.Fields(2).AsFloat(), 12.0); // a pack is whole: 12,5 to the even 12
    // 0.75 has an exact binary form, so passing through float loses nothing and the comparison can
    // be strict.
    EXPECT_DOUBLE_EQ(q.Fields(3).AsFloat(), double(0.75f));
    EXPECT_EQ(q.Fields(4).AsInteger(), 1000);
    EXPECT_EQ(q.Fields(5).AsInteger(), 100);
    EXPECT_EQ(q.Fields(6).AsInteger(), 2);
    EXPECT_EQ(q.Fields(7).AsInteger(), 1);
    EXPECT_EQ(q.Fields(8).AsInteger(), 30);
    EXPECT_EQ(q.Fields(9).AsInteger(), 10);
    EXPECT_EQ(q.Fields(10).AsString(), QStringLiteral("D1"));
    EXPECT_EQ(q.Fields(11).AsString(), QStringLiteral("P1"));
    EXPECT_EQ(q.Fields(12).AsString(), QStringLiteral("n1"));
    EXPECT_EQ(q.Fields(13).AsString(), QStringLiteral("Prod A"));
    EXPECT_EQ(q.Fields(14).AsInteger(), 3);
    EXPECT_EQ(q.Fields(15).AsInteger(), 5);
    // Together with the 12,5 above this fixes rounding to even: 12,5 gives 12 and 13,5 gives 14.
    // Rounding halves up would give 13 for the first, cutting would give 13 for the second.
    EXPECT_EQ(
        scalar(QStringLiteral("select pakiet from TASK_PRODUCT where id = ?"), {qlonglong(idB)}),
        14);

    const QStringList log = logTail();
    // Three opening lines come before the rows. Row 3 is missing from the list on purpose: a line
    // with a foreign key leaves no trace in the log, unlike a skipped or bad one.
    const QStringList expectedStart = {
        QStringLiteral("wykryto plik"),
        QStringLiteral("załadowano plik do analizy"),
        QStringLiteral("loop{"),
        QStringLiteral("mod:0  row:1  name:\"Order A\"   [ID:%1]").arg(idA),
        QStringLiteral("mod:0  row:2  name:\"ORDER a\"   [skip]"),
        QStringLiteral("mod:x  row:4  name:\"Bad mod\"   [bad line]"),
        QStringLiteral("mod:0  row:5  name:\"NUL in SV\"   [bad line]"),
    };
    // 7 lines here, the refused insert at index 7 and 6 closing lines make 14. The assert stops
    // the test before log[7] is read from a shorter list.
    ASSERT_GE(log.size(), 14);
    EXPECT_EQ(log.mid(0, 7), expectedStart);
    // The rest of this line is the database's own message, so only its start and the word
    // "truncation" are compared.
    EXPECT_TRUE(log[7].startsWith(QStringLiteral("mod:0  row:6  name:\"Too long\"   [error: ")))
        << log[7].toStdString();
    EXPECT_TRUE(log[7].contains(QStringLiteral("truncation"))) << log[7].toStdString();
    // mid(8) runs to the end of the log, so an extra line after the dashes would fail too.
    EXPECT_EQ(log.mid(8), (QStringList{
                              QStringLiteral("mod:2  row:7  name:\"Produkt B\"   [ID:%1]").arg(idB),
                              QStringLiteral("mod:1  row:8  name:\"Order C\"   [ID:%1]").arg(idC),
                              QStringLiteral("mod:5  row:9  name:\"Unknown mode\"   [mod?]"),
                              QStringLiteral("}"),
                              QStringLiteral("delete file"),
                              QString(46, u'-'),
                          }));
}

TEST_F(CsvImport, AFileStillGrowingIsNotRead) {
    startDb("[set_cmd]\r\nenabled=1\r\ntest_mode=0\r\n");
    WriteFile(cmdFile(), kHeader);
    EXPECT_FALSE(PT_Engine.CMD->task_go());
    clock.AdvanceMs(1000);
    // The file changes just when its second is up. The next tick sees a different file and the
    // wait begins again from there.
    WriteFile(cmdFile(), kHeader + "77;0;1;0;Growing\r\n");
    EXPECT_FALSE(PT_Engine.CMD->task_go());
    EXPECT_TRUE(QFile::exists(cmdFile()));
    // Even the "wykryto plik" line is absent, so nothing is logged until the file has been steady
    // long enough.
    EXPECT_TRUE(PT_Engine.CMD->log_m.isEmpty());
    clock.AdvanceMs(1000);
    EXPECT_TRUE(PT_Engine.CMD->task_go());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TASK_WAITING where name = 'Growing'")),
              1);
}

TEST_F(CsvImport, AHeaderOnlyFileIsDeletedWithoutInserts) {
    startDb("[set_cmd]\r\nenabled=1\r\ntest_mode=0\r\n");
    WriteFile(cmdFile(), kHeader);
    // The result of task_go() tells whether something was inserted, not whether a file was
    // handled: here it is false although the file has been read and deleted.
    EXPECT_FALSE(runCycle());
    EXPECT_FALSE(QFile::exists(cmdFile()));
    EXPECT_TRUE(logTail().contains(QStringLiteral("loop{")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TASK_WAITING")), 0);
}

TEST_F(CsvImport, TheTestModeWaitsForThreePresses) {
    // No test_mode key here, which leaves the step-by-step mode on, as the assert below confirms.
    startDb("[set_cmd]\r\nenabled=1\r\n[set_crr0]\r\n");
    ASSERT_TRUE(PT_Engine.CMD->test_mode);
    WriteFile(cmdFile(), kHeader + "77;0;2;0;Stepped\r\n");
    runCycle();
    EXPECT_EQ(PT_Engine.CMD->cstep, 1);
    // A tick without next() must not move the cycle on, however steady the file is.
    PT_Engine.CMD->task_go();
    EXPECT_EQ(PT_Engine.CMD->cstep, 1);
    // Each press followed by one tick moves one stage: 1 to 3, 3 to 5, and 5 to 0, where the cycle
    // is over and the file gone.
    const int expected[] = {3, 5, 0};
    for (int stage : expected) {
        PT_Engine.next();
        PT_Engine.CMD->task_go();
        EXPECT_EQ(PT_Engine.CMD->cstep, stage);
    }
    EXPECT_EQ(PT_Engine.CMD->cmd_count, 1);
    EXPECT_FALSE(QFile::exists(cmdFile()));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TASK_WAITING where name = 'Stepped'")),
              1);
}

// A file that goes while the cycle waits at stage 1 keeps the cycle there; once the file is back
// the operator moves it on.
TEST_F(CsvImport, AFileGoneAtTheFirstStageKeepsTheCycleWaiting) {
    startDb("[set_cmd]\r\nenabled=1\r\n");
    ASSERT_TRUE(PT_Engine.CMD->test_mode);
    WriteFile(cmdFile(), kHeader + "77;0;2;0;Wrócił\r\n");
    runCycle();
    ASSERT_EQ(PT_Engine.CMD->cstep, 1);
    ASSERT_TRUE(QFile::remove(cmdFile()));
    // Three seconds pass, well over the steadiness time, so the waiting is not just the one-second
    // rule.
    for (int i = 0; i < 3; ++i) {
        clock.AdvanceMs(1000);
        EXPECT_FALSE(PT_Engine.CMD->task_go());
        EXPECT_EQ(PT_Engine.CMD->cstep, 1);
    }
    WriteFile(cmdFile(), kHeader + "77;0;2;0;Wrócił\r\n");
    clock.AdvanceMs(1000);
    PT_Engine.CMD->task_go();
    // The file coming back is not enough by itself; the stage changes only after next().
    EXPECT_EQ(PT_Engine.CMD->cstep, 1);
    PT_Engine.next();
    PT_Engine.CMD->task_go();
    EXPECT_EQ(PT_Engine.CMD->cstep, 3);
    // The grid keeps the header, so one command line makes two rows.
    EXPECT_EQ(PT_Engine.CMD->grid.size(), 2u);
}

TEST_F(CsvImport, TheCommandKeyIsASetting) {
    startDb("[set_cmd]\r\nenabled=1\r\ntest_mode=0\r\ncmd_key=42\r\n");
    // Both keys are in one file: the count of 1 shows that the setting replaces key 77 rather than
    // adding a second accepted key.
    WriteFile(cmdFile(), kHeader + "77;0;2;0;Old key\r\n42;0;2;0;New key\r\n");
    EXPECT_TRUE(runCycle());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TASK_WAITING")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TASK_WAITING where name = 'New key'")),
              1);
}

// A product line takes its name, long name, tool, numbers and texts; the columns of an order
// alone (machine, operation, product id, target) filled on a product line refuse the line
// with the columns named, and nothing is stored for it.
TEST_F(CsvImport, AProductLineTakesItsColumnsAndRefusesAnOrdersColumns) {
    startDb("[set_cmd]\r\nenabled=1\r\ntest_mode=0\r\n");
    // Row 1 leaves the order's columns empty or zero, and "0,0" with a decimal comma counts as
    // zero too. Row 2 fills all four. In row 3 the text "abc" in Targ counts as filled and is
    // refused, while in row 4 the "x" in Opp makes the line bad.
    WriteFile(cmdFile(),
              kHeader +
                  "77;2;;0;Produkt L;Długa nazwa L;0,0;4;;2,5;3;12;0,5;2;1;15;20;D9;P9;opis\r\n"
                  "77;2;3;555;Produkt Z;Długa Z;9;4;100;1;1;1;1;1;1;1;1;;;\r\n"
                  "77;2;0;0;Produkt T;;0;0;abc\r\n"
                  "77;2; 0 ;x;Produkt O\r\n");
    EXPECT_TRUE(runCycle());
    const QStringList log = logTail();
    ASSERT_GE(log.size(), 7) << log.join(u'\n').toStdString();
    const int64_t idL =
        scalar(QStringLiteral("select id from TASK_PRODUCT where name = 'Produkt L'"));
    ASSERT_GT(idL, 0);
    // mid(3, 4) passes over the three opening log lines and takes the four rows.
    EXPECT_EQ(log.mid(3, 4),
              (QStringList{
                  QStringLiteral("mod:2  row:1  name:\"Produkt L\"   [ID:%1]").arg(idL),
                  QStringLiteral("mod:2  row:2  name:\"Produkt Z\"   [refused: SV, Opp, PID, Targ "
                                 "not taken by a product]"),
                  QStringLiteral("mod:2  row:3  name:\"Produkt T\"   [refused: Targ not taken "
                                 "by a product]"),
                  QStringLiteral("mod:2  row:4  name:\"Produkt O\"   [bad line]"),
              }));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TASK_PRODUCT")), 1);
    ASSERT_TRUE(
        Db().Exec(QStringLiteral("select namel, tool_id, kr, occ, pakiet, gram, op, opt_kr, "
                                 "opt_p, opt_u, detail_nr, code_nr, snote from "
                                 "TASK_PRODUCT where id = ?"),
                  {qlonglong(idL)}));
    const TpFIBQuery& q = Db().q;
    EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("Długa nazwa L"));
    EXPECT_EQ(q.Fields(1).AsInteger(), 4);
    EXPECT_DOUBLE_EQ(q.Fields(2).AsFloat(), 2.5);
    EXPECT_DOUBLE_EQ(q.Fields(3).AsFloat(), 3.0);
    EXPECT_DOUBLE_EQ(q.Fields(4).AsFloat(), 12.0);
    EXPECT_DOUBLE_EQ(q.Fields(5).AsFloat(), 0.5);
    EXPECT_EQ(q.Fields(6).AsInteger(), 2);
    EXPECT_EQ(q.Fields(7).AsInteger(), 1);
    EXPECT_EQ(q.Fields(8).AsInteger(), 15);
    EXPECT_EQ(q.Fields(9).AsInteger(), 20);
    EXPECT_EQ(q.Fields(10).AsString(), QStringLiteral("D9"));
    EXPECT_EQ(q.Fields(11).AsString(), QStringLiteral("P9"));
    EXPECT_EQ(q.Fields(12).AsString(), QStringLiteral("opis"));
}

// Decimal fields that are no number ("inf", "nan", past the range, a digit before a NUL) read
// 0, as an empty one does: the order holds finite numbers only. A NUL in a whole-number field
// makes the line bad.
TEST_F(CsvImport, DecimalFieldsThatAreNoNumberReadZero) {
    startDb("[set_cmd]\r\nenabled=1\r\ntest_mode=0\r\n");
    // The NUL stands in the mode field, between "0" and "x". Reading only up to it would give a
    // valid mode 0 and a second order.
    const char nulMod[] = "77;0\0x;2;0;NUL in Mod\r\n";
    // The third argument group builds "7\0x" with its length, so the NUL reaches the file; the
    // four bad values land in Kx, OCC, Pack and Gram.
    WriteFile(cmdFile(), kHeader + "77;0;2;0;No numbers;P;0;0;10;inf;-nan;1e999;" +
                             QByteArray("7\0x", 3) + ";1;1;0;0;;;\r\n" +
                             QByteArray(nulMod, int(sizeof nulMod) - 1));
    EXPECT_TRUE(runCycle());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TASK_WAITING")), 1);
    ASSERT_TRUE(Db().Exec(QStringLiteral("select kr, occ, pakiet, gram, target from TASK_WAITING "
                                         "where name = 'No numbers'")));
    const TpFIBQuery& q = Db().q;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isfinite(q.Fields(i).AsFloat())) << i;
        EXPECT_EQ(q.Fields(i).AsFloat(), 0) << i;
    }
    // The whole-number target beside the bad decimals is kept, so the line is stored with zeros
    // instead of being dropped.
    EXPECT_EQ(q.Fields(4).AsInteger(), 10);
}

struct SeparatorCase {
    const char* name;
    const char* text;
    char16_t separator;
};

TEST(CsvLoader, FindsTheSeparatorAndReadsQuotedFields) {
    // In the third case commas number 2 and 1 per line but semicolons 1 and 1, so the even count
    // wins. Texts ending in a line break also hand over an empty last line, which must not upset
    // the counts.
    const SeparatorCase cases[] = {
        {"semicolon", "a;b;c\r\n1;2;3\r\n", u';'},
        {"comma", "a,b,c\n1,2,3\n", u','},
        {"equal counts win over more", "a;b,c,d\n1;2,3\n", u';'},
        {"tab", "a\tb\n1\t2\n", u'\t'},
        {"one line", "a|b|c", u'|'},
    };
    for (const SeparatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Splitting at the line feed leaves a carriage return on Windows line ends, so it is cut
        // off before the lines are compared.
        QStringList lines = QString::fromLatin1(c.text).split(u'\n');
        for (QString& l : lines)
            if (l.endsWith(u'\r'))
                l.chop(1);
        EXPECT_EQ(CsvDetectSeparator(lines), QChar(c.separator));
    }
    // The quoted field holds the separator and doubled quotes: "a;""b""" is the one field a;"b".
    // The final line break adds no third row.
    const std::vector<QStringList> grid =
        CsvLoadGrid(QStringLiteral("\uFEFFk;n\r\n77;\"a;\"\"b\"\"\"\r\n"));
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[1], (QStringList{QStringLiteral("77"), QStringLiteral("a;\"b\"")}));
}

} // namespace
