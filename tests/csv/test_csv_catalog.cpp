// The configuration file and the catalogue files: their bytes for fixture rows, which rows
// each file takes, and the triggers that write them.

#include "csv_db.h"

#include <QtCore/QFile>

namespace {

// The UTF-8 byte order mark. Each file begins with it once, so only comparisons that cover the
// first line of a file add it.
const QByteArray kBom("\xEF\xBB\xBF");

using CsvCatalog = CsvDbFolder;

// The machine and model tables are filled before startDb, because starting the console is what
// writes cfg.csv; no save is called here. Three machines give four pieces when split at LF: three
// lines and the empty rest after the last CR LF.
TEST_F(CsvCatalog, TheConfigurationFileHasOneLineOf110FieldsPerMachine) {
    cfg_sv[3].model = 2;
    cfg_model[2].tryb = 1;
    cfg_model[2].status.sr_name[0] = QStringLiteral("Brak materiału");
    cfg_model[2].braki.kb_id[20] = 99;
    cfg_sv[3].FC.use_task_target = true;
    startDb("");
    const QList<QByteArray> lines = data("cfg.csv").split('\n');
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 3; ++i) {
        // The split at LF leaves a CR on each line; chopped(1) removes it, so that the last field
        // compares as END.
        const QList<QByteArray> fields = lines[i].chopped(1).split(';');
        // Machine 3's name holds a semicolon and is quoted: one field more when split plainly.
        EXPECT_EQ(fields.size(), i == 0 ? 111 : 110) << i;
        EXPECT_EQ(fields.last(), "END");
    }
    // Model 2 and its tryb 1 follow the empty field after the name, and the first status name of
    // that model comes after them. Machine 5 has no model, so the same fields read 0.
    EXPECT_TRUE(lines[0].startsWith(kBom + "3;\"Prasa; 1\";;2;1;0;Brak materiału;;"));
    // Entry 20 of the scrap identifiers lands in the last field before END, so this also checks
    // that no field is lost or added between.
    EXPECT_TRUE(lines[0].endsWith(";99;END\r"));
    EXPECT_TRUE(lines[1].startsWith("5;\"Prasa \"\"2\"\"\";;0;0;0;"));
}

// The slow timer counts minutes (two at least) on the station's clock and then writes the
// catalogue files of trigger "S", whatever their enable key; a file without "S" waits.
TEST_F(CsvCatalog, TheSlowTimerWritesTheFilesOfTriggerSEveryPeriod) {
    // The two sections are opposites: the tools file has trigger S and no enable key, the product
    // file is enabled but waits for trigger C. Only the tools file may appear.
    startDb("[set]\r\ntimerSlow=1\r\ntimerslowon=1\r\n"
            "[set_db_tools]\r\ntrigger=S\r\n[set_db_product]\r\nenable=1\r\ntrigger=C\r\n");
    const QString tools = dataDir() + QStringLiteral("db_tools.csv");
    // The loop stops at 119 seconds, one short of the 120 that a timerSlow of 1 is raised to; the
    // next second must write the file.
    for (int s = 1; s < 120; ++s) {
        clock.AdvanceMs(1000);
        PT_Engine.Poll();
    }
    EXPECT_FALSE(QFile::exists(tools)) << "written before two minutes";
    clock.AdvanceMs(1000);
    PT_Engine.Poll();
    EXPECT_TRUE(QFile::exists(tools));
    EXPECT_EQ(PT_Engine.DAT->csv_tools->count_save, 1);
    EXPECT_FALSE(QFile::exists(dataDir() + QStringLiteral("db_product.csv")));
    // One jump of a whole period followed by a single poll gives exactly one more save.
    clock.AdvanceMs(120000);
    PT_Engine.Poll();
    EXPECT_EQ(PT_Engine.DAT->csv_tools->count_save, 2);
}

TEST_F(CsvCatalog, WaitingOrdersAreListedByUseAndMode) {
    // The trigger letters are given in lower case and together: "sc" must set both S and C.
    startDb("[set_db_twaiting]\r\nheaders=1\r\ntrigger=sc\r\n"
            "[set_db_twaiting_all]\r\ntrigger=S\r\n");
    // Target 10 and kr 2.5 are the same for each order; only the name, machine, use, mode and note
    // vary. An ASSERT inside a lambda leaves the lambda alone, so the test goes on after a failed
    // insert.
    const auto add = [&](const char* name, int sv, int tused, int mode, const char* note) {
        ASSERT_TRUE(Db().Exec(QStringLiteral("insert into TASK_WAITING (name, sv, tused, mode, "
                                             "kr, snote, target) values (?, ?, ?, ?, 2.5, ?, 10)"),
                              {QString::fromUtf8(name), sv, tused, mode, QString::fromUtf8(note)}));
    };
    // B is unused, A is used and C has mode 2. B alone belongs in db_twaiting.csv, A and B in
    // db_twaiting_all.csv, and C in neither. A is inserted after B but listed before it, so the
    // file does not follow the order of insertion.
    add("B", 5, 0, 0, "line\r\nbreak");
    add("A", 5, 1, 0, "");
    add("C", 3, 0, 2, "");
    const int64_t idB = scalar(QStringLiteral("select id from TASK_WAITING where name = 'B'"));
    const int64_t idA = scalar(QStringLiteral("select id from TASK_WAITING where name = 'A'"));
    EXPECT_TRUE(PT_Engine.DAT->csv_task_waiting->triggerC);
    PT_Engine.DAT->save_catalogues(u'S');
    // The CR and LF in the note become one space each, which keeps the record on one line and
    // explains the double space in "line  break".
    EXPECT_EQ(data("db_twaiting.csv"),
              kBom +
                  "ID;SV;SVN;ID_Opp;Name;Product;Product_id;Tool_Id;Tool_S;Tool_N;Target;KR;"
                  "OCC;Pakiet;Gram;OP;Opt_KR;Opt_P;Opt_U;Detail_nr;Code_nr;snote;Tused;"
                  "Thide\r\n" +
                  QByteArray::number(idB) +
                  ";5;\"Prasa \"\"2\"\"\";0;B;;0;0;;;10;2.5;0;0;0;0;0;0;0;;;line  break;0;0\r\n");
    // This section has no headers key and its file starts directly with the rows.
    EXPECT_EQ(data("db_twaiting_all.csv"),
              kBom + QByteArray::number(idA) +
                  ";5;\"Prasa \"\"2\"\"\";0;A;;0;0;;;10;2.5;0;0;0;0;0;0;0;;;;1;0\r\n" +
                  QByteArray::number(idB) +
                  ";5;\"Prasa \"\"2\"\"\";0;B;;0;0;;;10;2.5;0;0;0;0;0;0;0;;;line  break;0;0\r\n");
}

TEST_F(CsvCatalog, FinishedOrdersAreTheNewestRowsWithTheirSummary) {
    startDb("[set_db_task_ok]\r\nrows=2\r\n");
    int64_t ids[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The three orders end on 1, 2 and 3 March, so T2 is the newest. The returning clause lets
        // the new id be read from the same query.
        ASSERT_TRUE(Db().Exec(QStringLiteral("insert into TASK (name, sv, status, tbegin, tend) "
                                             "values (?, 9, 1, ?, ?) returning id"),
                              {QStringLiteral("T%1").arg(i),
                               FIB_ToTimestamp(plat::EncodeDateTime(2026, 3, 1 + i, 6, 0, 0)),
                               FIB_ToTimestamp(plat::EncodeDateTime(2026, 3, 1 + i, 14, 0, 0))}));
        ids[i] = Db().q.Fields(0).AsInt64();
    }
    ASSERT_TRUE(
        Db().Exec(QStringLiteral("insert into TASK (name, sv, status) values ('open', 9, 0)")));
    ASSERT_TRUE(Db().Exec(QStringLiteral("insert into TASK_SUMMARY (task_id, produkt, oee) values "
                                         "(?, 1200, 81.25)"),
                          {qlonglong(ids[2])}));
    EXPECT_TRUE(PT_Engine.DAT->save_task_ok().isEmpty());
    const QList<QByteArray> lines = data("db_task_ok.csv").split('\n');
    // rows=2 leaves T2 and T1, newest first, and drops T0; the third piece is the empty rest after
    // the last CR LF.
    ASSERT_EQ(lines.size(), 3);
    // The summary row of T2 supplies 1200 and 81.25.
    EXPECT_EQ(lines[0], kBom + QByteArray::number(ids[2]) +
                            ";9;Prasa 3;1;0;2026-03-03 06:00:00;T2;;0;0;;;0;0;0;0;0;0;0;0;0;;;;"
                            "2026-03-03 14:00:00;1200;0;81.25;0;0;0;\r");
    EXPECT_TRUE(lines[1].startsWith(QByteArray::number(ids[1]) + ";9;"));
    // The order with status 0 goes to db_task.csv instead, as its only row.
    EXPECT_TRUE(PT_Engine.DAT->save_task().isEmpty());
    const QList<QByteArray> open = data("db_task.csv").split('\n');
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open[0].split(';').size(), 23);
    EXPECT_TRUE(open[0].contains(";open;"));
}

TEST_F(CsvCatalog, Command110WritesItsFilesWhateverTheirSettings) {
    startDb("[set_db_product]\r\nenable=0\r\n");
    ASSERT_TRUE(Db().Exec(QStringLiteral("insert into TOOLS (symbol, name, kbase, kopt, kc, occ, "
                                         "opt_p, opt_u) values ('F-1', 'Forma', 2, 4, 3, 12.5, "
                                         "30, 5)")));
    // The id is read while TOOLS holds a single row; after the next insert this query would match
    // two. The product id below is read in the same order for the same reason.
    const int64_t tool = scalar(QStringLiteral("select id from TOOLS"));
    // Scrapped tools and hidden products are not published.
    ASSERT_TRUE(Db().Exec(
        QStringLiteral("insert into TOOLS (symbol, name, state) values ('F-0', 'Stara', 3)")));
    ASSERT_TRUE(Db().Exec(QStringLiteral("insert into TASK_PRODUCT (name, namel, tool_id, kr, "
                                         "pakiet) values ('Kubek', 'Kubek 0,3 l', ?, 1.5, 12)"),
                          {qlonglong(tool)}));
    const int64_t id = scalar(QStringLiteral("select id from TASK_PRODUCT"));
    ASSERT_TRUE(
        Db().Exec(QStringLiteral("insert into TASK_PRODUCT (name, status) values ('Ukryty', 1)")));
    PT_Engine.TCPCmd(2);
    // The tool's symbol and name come through tool_id, while OCC stays 0 although the tool has
    // 12.5: that column is the product's own.
    EXPECT_EQ(data("db_product.csv"),
              kBom +
                  "ID;NAME;NAMEL;SNOTE;Tool_id;Tool_s;Tool_n;KR;OCC;Pakiet;Gram;OP;Opt_kr;"
                  "Opt_p;Opt_u;Detail_nr;Code_nr\r\n" +
                  QByteArray::number(id) + ";Kubek;Kubek 0,3 l;;" + QByteArray::number(tool) +
                  ";F-1;Forma;1.5;0;12;0;0;0;0;0;;\r\n");
    PT_Engine.TCPCmd(3);
    EXPECT_EQ(data("db_tools.csv"), kBom + "ID;SYMBOL;NAME;KBASE;KOPT;KC;OCC;OPT_P;OPT_U\r\n" +
                                        QByteArray::number(tool) +
                                        ";F-1;Forma;2;4;3;12.5;30;5\r\n");
    PT_Engine.TCPCmd(7);
    EXPECT_FALSE(QFile::exists(dataDir() + QStringLiteral("db_twaiting.csv")));
}

TEST_F(CsvCatalog, AnImportThatInsertedWritesTheFilesOfTriggerC) {
    startDb("[set_cmd]\r\nenabled=1\r\ntest_mode=0\r\n[set_db_twaiting]\r\ntrigger=C\r\n"
            "[set_db_product]\r\ntrigger=S\r\n");
    // The first line is a heading; the second is the order to import, with its name in the fifth
    // field.
    WriteFile(cmdDir() + QStringLiteral("tp_cmd.csv"), "Key;Mod\r\n77;0;4;0;Via file\r\n");
    PT_Engine.Timer1Tick();
    clock.AdvanceMs(1000);
    PT_Engine.Timer1Tick();
    // The imported name in the waiting list shows that the file was written after the insert. The
    // product file has only trigger S, so the import leaves it alone.
    EXPECT_TRUE(data("db_twaiting.csv").contains(";Via file;"));
    EXPECT_FALSE(QFile::exists(dataDir() + QStringLiteral("db_product.csv")));
}

} // namespace
