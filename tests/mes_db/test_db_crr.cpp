// Reading the machines' current-state rows and local settings into memory.

#include "mes_db_env.h"

#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "uHBXL_FIB.h"
#include "uMES_DB.h"
#include "uMES_DB_TUTable.h"

using namespace mesdb;

namespace {

// Fixture for tests that change rows of sv_crr and sv_cfg, call MesDBCrr and look at the global
// arrays it fills. SetUp stores three users and splits the machines between two models with
// opposite settings. The tests of the process share one database, so TearDown has to put the rows
// back as well as reset memory.
class CrrRows : public DbTest {
protected:
    void SetUp() override {
        // Has to run first: Exec needs the connected database, and the reset of the globals would
        // otherwise come after the cfg_ values written below.
        DbTest::SetUp();
        // TearDown leaves the users in place, so the old ones go first; otherwise the next test
        // would insert the fixed ids 1 to 3 a second time.
        ASSERT_TRUE(Exec(QStringLiteral("delete from zq_users")));
        ASSERT_TRUE(Exec(QStringLiteral("insert into zq_users (id, nazwisko, imie, status) "
                                        "values (1, 'Kowalski', 'Jan', 0)")));
        ASSERT_TRUE(Exec(QStringLiteral("insert into zq_users (id, nazwisko, imie, status) "
                                        "values (2, 'Nowak', 'Anna', 0)")));
        ASSERT_TRUE(Exec(QStringLiteral("insert into zq_users (id, nazwisko, imie, status) "
                                        "values (3, 'Wiśniewski', 'Piotr', 0)")));
        // sv_crr holds only user ids, so the users are loaded before a row is read. The tests
        // expect id 1 to come back as surname, then first name: "Kowalski Jan".
        ASSERT_TRUE(MES_DB_TUTable.GetUsers());
        // Model 1 works with operators and tasks, model 2 with neither.
        cfg_model[1].uoperator_use = true;
        cfg_model[1].task.use_mode = 0;
        // Mode 2 keeps the multiplicity read from the row; mode 1, set for model 2 below, replaces
        // it with krotnosc_kx, here 3.
        cfg_model[1].cykl.krotnosc_mode = 2;
        cfg_model[2].uoperator_use = false;
        cfg_model[2].task.use_mode = 2;
        cfg_model[2].cykl.krotnosc_mode = 1;
        cfg_model[2].cykl.krotnosc_kx = 3;
        for (int n = 1; n <= kMaxSV; ++n) {
            cfg_sv[size_t(n)].use = true;
            // Odd machines get model 1 and even ones model 2, so machine 5 works with operators
            // and tasks and machine 6 without.
            cfg_sv[size_t(n)].model = n % 2 == 1 ? 1 : 2;
        }
    }
    void TearDown() override {
        // There is no where clause because a test may have filled the whole table, including rows
        // above kMaxSV.
        Exec(QStringLiteral(
            "update sv_crr set uop_id = 0, uop_change = null, uld_id = 0, uur_id = 0, "
            "uur_change = null, usetup_id = 0, usetup_change = null, task_id = 0, "
            "task_change = null, task_name = '', task_p_name = '', task_p_name_r = '', "
            "task_p_id = 0, task_tool_id = 0, task_tool_name = '', task_tool_name_r = '', "
            "task_target = 0, task_target_start = 0, task_kr = 0, task_kr_start = 0, "
            "task_op = 0, task_occ = 0, task_occ_start = 0, task_pakiet = 0, task_gram = 0, "
            "task_opt_p = 0, task_opt_u = 0, task_opt_kr = 0, task_detail_nr = '', "
            "task_code_nr = '', task_ki_use = 0, task_texp_list = 0, task_market_list = 0, "
            "task_resume_no = 0, task_resume_dt = null, sv_name = ''"));
        // Rows 0 and 513 come from the local settings test. Rows 1 to 512 stay and only get their
        // values set back by the next statement.
        Exec(QStringLiteral("delete from sv_cfg where id = 0 or id > 512"));
        Exec(QStringLiteral("update sv_cfg set e_ic = 0, e_mail = 0, te_id = 0, mk_id = 0"));
        Exec(QStringLiteral("delete from TOOLEX_G"));
        Exec(QStringLiteral("delete from MARKETS"));
        DbTest::TearDown();
    }
};

// The station names the machines in sv_crr as its configuration does, writing only what
// differs; machines out of use keep what they had.
TEST_F(CrrRows, TheConfiguredMachineNamesGoIntoTheCurrentStateRows) {
    // Machine 3 is taken out of use below, so this old name must survive the calls.
    ASSERT_TRUE(Exec(QStringLiteral("update sv_crr set sv_name = 'stara' where id = 3")));
    for (int n = 1; n <= kMaxSV; ++n)
        cfg_sv[size_t(n)].nazwa = QStringLiteral("M") + QString::number(n);
    cfg_sv[2].nazwa = U("Wtryskarka Ł-2");
    cfg_sv[3].use = false;
    QString error;
    // Machines 1..500 are in use, but for machine 3.
    EXPECT_EQ(MesDBCrr.StoreMachineNames(&error), kMaxSV - 1) << error.toStdString();
    // After the first call the names in use already match their rows, so nothing is left to write
    // and the count is 0.
    EXPECT_EQ(MesDBCrr.StoreMachineNames(&error), 0) << error.toStdString();
    // Row 500 is the last one written. Row 501 exists but lies above kMaxSV, so its name stays
    // empty.
    struct Case {
        int id;
        QString name;
    } const cases[] = {{1, "M1"}, {2, U("Wtryskarka Ł-2")}, {3, "stara"}, {500, "M500"}, {501, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Scalar returns only a number, so the name is compared inside the statement: 1 means the
        // row exists and holds exactly this name.
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from sv_crr where id = ? and sv_name = ?"),
                         {c.id, c.name}),
                  1);
    }
    cfg_sv[2].nazwa = QStringLiteral("M2");
    EXPECT_EQ(MesDBCrr.StoreMachineNames(&error), 1);
}

// Fills the rows in one statement, loads the machines together and checks that the model decides
// which parts of a row are taken over.
TEST_F(CrrRows, EveryMachineInUseIsReadIntoMemory) {
    const TDateTime opChange = plat::EncodeDateTime(2024, 5, 10, 6, 1, 0);
    const TDateTime taskChange = plat::EncodeDateTime(2024, 5, 9, 22, 30, 0);
    // Several values are built from id, so a row that lands in the wrong slot shows up: row 7 gets
    // operator mod(7, 3) + 1 = 2, task 1007 and target 70. The four timestamps bind by position to
    // uop_change, uur_change, task_change and task_resume_dt.
    ASSERT_TRUE(Exec(
        QStringLiteral(
            "update sv_crr set uop_id = mod(id, 3) + 1, uop_change = ?, uld_id = 3, "
            "uur_id = 2, uur_change = ?, usetup_id = 3, task_id = 1000 + id, task_change = ?, "
            "task_name = 'Zlecenie ' || id, task_p_name = 'Wyrób ' || id, task_p_name_r = 'R', "
            "task_p_id = 7, task_tool_id = 8, task_tool_name = 'Forma', task_tool_name_r = 'F2', "
            "task_target = id * 10, task_target_start = 5, task_kr = 2.5, task_kr_start = 2, "
            "task_op = 2, task_occ = 7.5, task_occ_start = 8, task_pakiet = 50, "
            "task_gram = 12.5, task_opt_p = 45, task_opt_u = 15, task_opt_kr = 4, "
            "task_detail_nr = 'D-' || id, task_code_nr = 'P-' || id, task_ki_use = mod(id, 2), "
            "task_resume_no = 2, task_resume_dt = ?"),
        {FIB_ToTimestamp(opChange), FIB_ToTimestamp(opChange), FIB_ToTimestamp(taskChange),
         FIB_ToTimestamp(taskChange)}));
    cfg_model[1].Time_mp.time_mode = 0; // cycle time from the task
    MesDBCrr.GetAllSV();

    // Taken after the load, yet it must equal the times the load stored for empty tasks; that
    // works because the clock is simulated.
    const TDateTime now = Env().clock.Now();
    // Indexed by user id, with index 0 for nobody.
    const QString names[] = {"", "Kowalski Jan", "Nowak Anna", U("Wiśniewski Piotr")};
    for (int n = 1; n <= kMaxSV; ++n) {
        SCOPED_TRACE(n);
        const TSVDataCrr& r = SVDataCrr[size_t(n)];
        const TMesTaskRec& t = r.Task;
        // The leader is not read from the row.
        EXPECT_EQ(r.UUser[1].id, 0);
        // Slots 2 and 3, from uur_id and usetup_id, are filled for both models; uoperator_use
        // decides only about slot 0.
        EXPECT_EQ(r.UUser[2].id, 2);
        EXPECT_EQ(r.UUser[2].asStr, names[2]);
        EXPECT_DOUBLE_EQ(r.UUser[2].change, opChange);
        EXPECT_EQ(r.UUser[3].id, 3);
        EXPECT_EQ(r.UUser[3].asStr, names[3]);
        if (n % 2 == 1) {
            // The same formula as in the update: for machine 7, 7 % 3 + 1 = 2, which is "Nowak
            // Anna".
            EXPECT_EQ(r.UUser[0].id, n % 3 + 1);
            EXPECT_EQ(r.UUser[0].asStr, names[n % 3 + 1]);
            EXPECT_DOUBLE_EQ(r.UUser[0].change, opChange);
            EXPECT_EQ(t.id, 1000 + n);
            EXPECT_DOUBLE_EQ(t.change, taskChange);
            EXPECT_EQ(t.nazwa, "Zlecenie " + QString::number(n));
            EXPECT_EQ(t.product_name, U("Wyrób ") + QString::number(n));
            EXPECT_EQ(t.product_name_r, "R");
            EXPECT_EQ(t.product_id, 7);
            EXPECT_EQ(t.tool_id, 8);
            EXPECT_EQ(t.tool_name, "Forma");
            EXPECT_EQ(t.tool_name_r, "F2");
            EXPECT_EQ(t.target, n * 10);
            EXPECT_EQ(t.target_start, 5);
            EXPECT_FLOAT_EQ(t.krotnosc, 2.5f); // multiplicity mode 2 keeps what was read
            EXPECT_FLOAT_EQ(t.krotnosc_start, 2.0f);
            EXPECT_EQ(t.operacje, 2);
            EXPECT_FLOAT_EQ(t.occ, 7.5f);
            EXPECT_FLOAT_EQ(t.occ_start, 8.0f);
            EXPECT_FLOAT_EQ(t.pakiet, 50.0f);
            EXPECT_FLOAT_EQ(t.gramatura, 12.5f);
            EXPECT_EQ(t.opt_p, 45);
            EXPECT_EQ(t.opt_u, 15);
            EXPECT_EQ(t.opt_kr, 4);
            EXPECT_EQ(t.detal_nr, "D-" + QString::number(n));
            EXPECT_EQ(t.program_nr, "P-" + QString::number(n));
            EXPECT_EQ(t.ki_use, n % 2 == 1);
            EXPECT_EQ(t.resume_no, 2);
            EXPECT_DOUBLE_EQ(t.resume_dt, taskChange);
            // The cycle parameters follow the row just read.
            EXPECT_FLOAT_EQ(SVCyklParams[size_t(n)].czas_cyklu, 7.5f);
        } else {
            // No operators: nobody, whatever the row says. No tasks: the empty task.
            EXPECT_EQ(r.UUser[0].id, 0);
            EXPECT_TRUE(r.UUser[0].asStr.isEmpty());
            EXPECT_EQ(t.id, 0);
            // The empty task is not all zeros: its times are the moment of loading, and operacje
            // and occ are 1 although the row says 2 and 7.5.
            EXPECT_DOUBLE_EQ(t.change, now);
            EXPECT_DOUBLE_EQ(t.resume_dt, now);
            EXPECT_TRUE(t.nazwa.isEmpty());
            EXPECT_EQ(t.target, 0);
            EXPECT_EQ(t.operacje, 1);
            EXPECT_FLOAT_EQ(t.occ, 1.0f);
            EXPECT_FLOAT_EQ(t.krotnosc, 3.0f); // multiplicity mode 1: the model's
            EXPECT_FALSE(t.ki_use);
        }
    }
    // Machines beyond the configuration are not read.
    for (int n = kMaxSV + 1; n <= kMaxSlots; ++n) {
        // The update had no where clause, so row 501 holds task 1501 and uur_id 2; zeros here show
        // that the load stopped at kMaxSV.
        EXPECT_EQ(SVDataCrr[size_t(n)].Task.id, 0);
        EXPECT_EQ(SVDataCrr[size_t(n)].UUser[2].id, 0);
    }
}

TEST_F(CrrRows, TaskNamesItsToolGroupAndMarket) {
    // The database assigns the id and "returning" hands it back as a one-row result that Scalar
    // can read. The name contains < and > to show that it reaches memory unescaped.
    const int64_t group =
        Scalar(U("insert into TOOLEX_G (name) values ('Wiertła <6 mm>') returning id"));
    const int64_t market =
        Scalar(U("insert into MARKETS (name) values ('Regał & 1') returning id"));
    // Scalar gives -1 on failure, so this stops the test before a bad id is written to the row.
    ASSERT_GT(group, 0);
    ASSERT_GT(market, 0);
    // The casts give QVariant a type it accepts on each platform; where int64_t is a long, the
    // conversion would be ambiguous.
    ASSERT_TRUE(Exec(QStringLiteral("update sv_crr set task_id = 5, task_texp_list = ?, "
                                    "task_market_list = ? where id = 1"),
                     {qlonglong(group), qlonglong(market)}));
    ASSERT_TRUE(MesDBCrr.GetSV(1));
    EXPECT_EQ(SVDataCrr[1].Task.toolex_lista, group);
    EXPECT_EQ(SVDataCrr[1].Task.toolex_lista_name, U("Wiertła <6 mm>"));
    EXPECT_EQ(SVDataCrr[1].Task.market_lista, market);
    EXPECT_EQ(SVDataCrr[1].Task.market_lista_name, U("Regał & 1"));

    // The next task without them carries no stale names.
    ASSERT_TRUE(Exec(
        QStringLiteral("update sv_crr set task_texp_list = 0, task_market_list = 0 where id = 1")));
    // Reads into the same slot as before, so names that were merely skipped for id 0 would still
    // be there.
    ASSERT_TRUE(MesDBCrr.GetSV(1));
    EXPECT_TRUE(SVDataCrr[1].Task.toolex_lista_name.isEmpty());
    EXPECT_TRUE(SVDataCrr[1].Task.market_lista_name.isEmpty());
}

// The numbers lie outside 1 to 512: one just below, one just above and one negative. GetSV must
// answer false for them.
TEST_F(CrrRows, OutOfRangeMachinesAreNotRead) {
    EXPECT_FALSE(MesDBCrr.GetSV(0));
    EXPECT_FALSE(MesDBCrr.GetSV(513));
    EXPECT_FALSE(MesDBCrr.GetSV(-4));
}

// A machine's local settings have two sources: the modes and their texts follow its model, while
// the switches and ids come from its sv_cfg row.
TEST_F(CrrRows, LocalSettingsOfEveryMachineRow) {
    cfg_model[1].toolex.mode = 1;
    cfg_model[1].market.mode = 2;
    ASSERT_TRUE(Exec(QStringLiteral(
        "update sv_cfg set e_ic = 1, e_mail = 1, te_id = 7, mk_id = 9 where id = 5")));
    // Values other than 0 and 1, to show that the switches are compared with 1 and not merely
    // tested for non-zero.
    ASSERT_TRUE(Exec(QStringLiteral("update sv_cfg set e_ic = 2, e_mail = 3 where id = 6")));
    // The switches and ids are set in this row and in row 513, so a row that was not skipped would
    // leave visible traces.
    ASSERT_TRUE(Exec(QStringLiteral(
        "insert into sv_cfg (id, e_ic, e_mail, te_id, mk_id) values (0, 1, 1, 4, 4)")));
    ASSERT_TRUE(Exec(QStringLiteral(
        "insert into sv_cfg (id, e_ic, e_mail, te_id, mk_id) values (513, 1, 1, 4, 4)")));
    ASSERT_TRUE(MesDBCrr.GetLocalSVSets());

    const TSLocalSVCFG& a = LocalSVCFG[5];
    EXPECT_TRUE(a.use_ic);
    EXPECT_TRUE(a.use_mail);
    EXPECT_EQ(a.tex_mode, 1);
    EXPECT_EQ(a.tex_mode_str, "do maszyny");
    EXPECT_EQ(a.tex_id, 7);
    EXPECT_EQ(a.market_mode, 2);
    EXPECT_EQ(a.market_mode_str, "do produktu");
    EXPECT_EQ(a.market_id, 9);
    // Only 1 switches on.
    EXPECT_FALSE(LocalSVCFG[6].use_ic);
    EXPECT_FALSE(LocalSVCFG[6].use_mail);
    // Machine 6 is even and so uses model 2, whose tool mode this test does not set; the mode 1
    // given to model 1 must not reach it.
    EXPECT_EQ(LocalSVCFG[6].tex_mode_str, U("Nie obsługuje"));
    // Rows outside the machine numbers are skipped.
    EXPECT_FALSE(LocalSVCFG[0].use_ic);
    EXPECT_EQ(LocalSVCFG[0].tex_id, 0);
}

} // namespace
