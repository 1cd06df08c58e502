// The month reports on a fixture month: which production-data rows the pivot takes, the month
// total per machine, the event list and the monthly copies.

#include "csv_db.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uMES_DB_CFG.h"
#include "uMES_Shift.h"
#include "uPI_Pivot.h"
#include "uS_TOOL.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

class CsvPivot : public CsvDbFolder {
protected:
    void SetUp() override {
        CsvDbFolder::SetUp();
        for (const char* table : {"SV_BDATA", "SV_EV", "SV_COMMENTS", "ZQ_USERS"})
            ASSERT_TRUE(Db().Exec(QStringLiteral("delete from ") + QLatin1String(table)));
        mes_shift.SetDef(0); // three shifts from 6:00
        for (int v : kMachines)
            cfg_sv[size_t(v)].use = true;
        ASSERT_TRUE(Db().Exec(QStringLiteral("insert into ZQ_USERS (nazwisko, imie) values "
                                             "('Kowalski', 'Jan') returning id")));
        user = Db().q.Fields(0).AsInt64();
        ASSERT_TRUE(Db().Exec(QStringLiteral("insert into TASK (name, sv) values ('ZL-1', 3) "
                                             "returning id")));
        task = Db().q.Fields(0).AsInt64();
    }
    // One production-data row of machine sv in the shift of the given day and hour of March.
    void bdata(int sv, int day, int hour, int shift, qlonglong idTask, qlonglong idUop,
               double product, int work) {
        const TDateTime begin = plat::EncodeDateTime(2026, 3, day, hour, 0, 0);
        ASSERT_TRUE(Db().Exec(
            QStringLiteral("insert into SV_BDATA (sv, tbegin, tend, tyr, tmc, tshift, id_task, "
                           "id_uop, cd0, cds0, s0, s6) values (?, ?, ?, 2026, 3, ?, ?, ?, ?, 2, "
                           "600, ?)"),
            {sv, FIB_ToTimestamp(begin), FIB_ToTimestamp(begin + 1.0 / 24), shift, idTask, idUop,
             product, work}));
    }
    qlonglong user = 0;
    qlonglong task = 0;
};

TEST_F(CsvPivot, ThePivotTakesTheRowsOfEachDayAndShiftOfTheMonth) {
    bdata(3, 2, 7, 1, task, user, 100, 3000);
    bdata(3, 2, 8, 1, task, user, 50, 600); // same day, shift, order and operator: summed
    bdata(5, 2, 15, 2, 0, user, 10, 60);    // no order but an operator: in
    bdata(5, 2, 16, 2, 0, 0, 10, 60);       // neither: never in
    bdata(9, 31, 23, 3, task, 0, 0, 60);    // last day, night shift, no product
    startDb("[set_mc_pivot]\r\nenable=1\r\nheaders=1\r\ntime_format=1\r\nsave_mc=1\r\n");
    EXPECT_EQ(PT_Engine.Pivotcsv->svkeypv, QStringLiteral("3,5,9"));
    EXPECT_TRUE(PT_Engine.Pivotcsv->firePV().isEmpty());
    const QList<QByteArray> lines = data("mc_pivot.csv").split('\n');
    ASSERT_EQ(lines.size(), 5) << data("mc_pivot.csv").toStdString();
    EXPECT_EQ(lines[0], "\xEF\xBB\xBF"
                        "Dzień;Zmiana;Maszyna;Zlecenie;Operator;Cykle;Produkt;Braki;Braki%;kWh;"
                        "kg;OEED;OEEW;OEEJ;OEE;TEEP;PP;PM;PZ;PU;PN;AW;Ep;Mp;Nz\r");
    const auto cells = [&](int i) { return lines[i].chopped(1).split(';'); };
    EXPECT_EQ(cells(1).mid(0, 5), (QList<QByteArray>{"2", "1", "\"Prasa", " 1\"", "ZL-1"}));
    EXPECT_EQ(cells(1)[5], "Kowalski Jan");
    // The quoted name of machine 3 holds a semicolon: one field more when split plainly.
    EXPECT_EQ(cells(1)[7], "150");   // product
    EXPECT_EQ(cells(1)[8], "4");     // defects
    EXPECT_EQ(cells(1)[17], "1200"); // class 0 in seconds
    EXPECT_EQ(cells(2).mid(0, 5),
              (QList<QByteArray>{"2", "2", "\"Prasa \"\"2\"\"\"", "", "Kowalski Jan"}));
    EXPECT_EQ(cells(3).mid(0, 5), (QList<QByteArray>{"31", "3", "Prasa 3", "ZL-1", ""}));
    EXPECT_EQ(cells(3).size(), 25);

    // The monthly copy keeps the first report of the month.
    const QString copy = dataDir() + QStringLiteral("2026_03_PV.csv");
    EXPECT_EQ(ReadFile(copy), data("mc_pivot.csv"));
    bdata(3, 3, 7, 1, task, user, 1, 1);
    PT_Engine.Pivotcsv->firePV();
    EXPECT_NE(ReadFile(copy), data("mc_pivot.csv"));
}

TEST_F(CsvPivot, OnlyProductionLeavesOutRowsWithoutProduct) {
    bdata(3, 2, 7, 1, task, user, 100, 3000);
    bdata(9, 31, 23, 3, task, 0, 0, 60);
    startDb("[set_mc_pivot]\r\nenable=1\r\nonly_production=1\r\n");
    PT_Engine.Pivotcsv->firePV();
    const QList<QByteArray> lines = data("mc_pivot.csv").split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("\xEF\xBB\xBF"
                                    "2;1;"));
}

TEST_F(CsvPivot, TheMonthTotalHasOneRowPerMember) {
    bdata(3, 2, 7, 1, task, user, 100, 3000);
    bdata(3, 20, 7, 1, task, user, 20, 600);
    startDb("[set_mc_mc]\r\nenable=1\r\ntime_format=2\r\n");
    PT_Engine.change_shift(2);
    ASSERT_TRUE(PT_Engine.Pivotcsv->WaitIdle(20000));
    PT_Engine.TakePivotOutcomes();
    EXPECT_EQ(PT_Engine.Pivotcsv->csvMC->count_save, 1);
    const QList<QByteArray> lines = data("mc_mc.csv").split('\n');
    ASSERT_EQ(lines.size(), 4);
    const QList<QByteArray> first = lines[0].mid(3).chopped(1).split(';');
    EXPECT_EQ(first[0], "3");
    EXPECT_EQ(first[4], "120"); // product, after the name split at its semicolon
    EXPECT_EQ(first[14], "20"); // class 0: 1200 s in minutes
    EXPECT_EQ(lines[1].split(';').size(), 40);
    EXPECT_TRUE(lines[2].startsWith("9;Prasa 3;0;0;"));
    EXPECT_FALSE(QFile::exists(dataDir() + QStringLiteral("mc_pivot.csv")));
}

TEST_F(CsvPivot, TheEventListIsTheMonthsMarkedEventsNewestFirst) {
    ASSERT_TRUE(Db().Exec(QStringLiteral("insert into SV_COMMENTS (sv, note) values (3, ?) "
                                         "returning id"),
                          {QStringLiteral("first\nsecond")}));
    const qlonglong cmt = Db().q.Fields(0).AsInt64();
    const auto ev = [&](int sv, int day, int p, qlonglong idCmt) {
        ASSERT_TRUE(Db().Exec(QStringLiteral("insert into SV_EV (sv, mode, ctime, tyr, tmc, p, "
                                             "id_cmt, id_u, id_task) values (?, 1, ?, 2026, 3, "
                                             "?, ?, ?, ?)"),
                              {sv, FIB_ToTimestamp(plat::EncodeDateTime(2026, 3, day, 9, 0, 0)), p,
                               idCmt, user, task}));
    };
    ev(3, 2, 1, cmt);
    ev(5, 4, 1, 0);
    ev(5, 5, 0, 0);  // not marked
    ev(20, 5, 1, 0); // not in the group
    startDb("[set_mc_ev]\r\nenable=1\r\n");
    EXPECT_TRUE(PT_Engine.Pivotcsv->fireEV().isEmpty());
    const QList<QByteArray> lines = data("mc_ev.csv").split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("\xEF\xBB\xBF"
                                    "5;\"Prasa \"\"2\"\"\";2026-03-04 09:00:00;"));
    EXPECT_TRUE(lines[1].startsWith("3;\"Prasa; 1\";2026-03-02 09:00:00;"));
    EXPECT_TRUE(lines[1].endsWith(";ZL-1;;Kowalski Jan;first second\r")) << lines[1].toStdString();
}

// A shift change leaves the reports to the pivot's worker: the station's thread goes on while
// the worker waits (here on the configuration, held by the test), and the files come when it
// is through.
TEST_F(CsvPivot, AShiftChangeMakesTheReportsOnTheWorkerWhileTheStationGoesOn) {
    bdata(3, 2, 7, 1, task, user, 100, 3000);
    startDb("[set_mc_pivot]\r\nenable=1\r\n[set_mc_ev]\r\nenable=1\r\n[set_mc_mc]\r\nenable=1\r\n");
    const int saves = Pi_csv_model_set.count_save;
    // Another thread holds the configuration for two seconds: a report that reads it waits.
    std::atomic<bool> held{false}, released{false};
    std::thread holder([&] {
        TMesCfgWriteLock hold;
        held = true;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        released = true;
    });
    while (!held)
        std::this_thread::yield();
    PT_Engine.change_shift(2);
    EXPECT_FALSE(released.load()) << "the shift change waited for the reports";
    EXPECT_FALSE(QFile::exists(dataDir() + QStringLiteral("mc_pivot.csv")));
    holder.join();
    ASSERT_TRUE(PT_Engine.Pivotcsv->WaitIdle(20000));
    const std::vector<TPi_Pivot::TOutcome> done = PT_Engine.Pivotcsv->TakeOutcomes();
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[0].report, TPi_Pivot::kPV);
    EXPECT_EQ(done[1].report, TPi_Pivot::kEV);
    EXPECT_EQ(done[2].report, TPi_Pivot::kMC);
    for (const TPi_Pivot::TOutcome& o : done)
        EXPECT_TRUE(o.error.isEmpty()) << o.error.toStdString();
    EXPECT_TRUE(data("mc_pivot.csv").contains("ZL-1;Kowalski Jan;"));
    EXPECT_TRUE(QFile::exists(dataDir() + QStringLiteral("mc_ev.csv")));
    EXPECT_TRUE(data("mc_mc.csv").startsWith(QByteArray("\xEF\xBB\xBF") + "3;"));
    EXPECT_EQ(PT_Engine.Pivotcsv->csvPV->count_save, 1);
    EXPECT_EQ(Pi_csv_model_set.count_save, saves + 3);
}

// A database error while the reports are made: each report is logged as not current, its
// file keeps what it held and the window's error count of its row goes up; at a shift change
// and on the window's button alike.
TEST_F(CsvPivot, AReportTheDatabaseFailsIsLoggedAsNotCurrentAndKeepsItsFile) {
    startDb("[set_mc_pivot]\r\nenable=1\r\n[set_mc_ev]\r\nenable=1\r\n");
    // The station log goes beside the program.
    const THBX_ProgramPlace place = HBX_ProgramPlace();
    HBX_SetProgramPlace(home.path(), QStringLiteral("Vintu_OEE_MES_Stacja"));
    WriteFile(dataDir() + QStringLiteral("mc_pivot.csv"), "older month state\r\n");
    TpFIBDatabase gone;
    gone.DBName = home.filePath(QStringLiteral("no_such.fdb"));
    gone.DBParams = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=")};
    Pi_csv_db.init(&gone);
    const QStringList before = slog.Lines();
    PT_Engine.change_shift(1);
    ASSERT_TRUE(PT_Engine.Pivotcsv->WaitIdle(20000));
    PT_Engine.Poll(); // the console's timer takes the outcomes
    const QStringList lines = slog.Lines();
    ASSERT_NE(lines, before);
    const auto logged = [&](const char* file) {
        for (const QString& l : lines)
            if (l.contains(QStringLiteral("Konsola CSV: raport ") + QLatin1String(file) +
                           QStringLiteral(" nie jest aktualny: err query")))
                return true;
        return false;
    };
    EXPECT_TRUE(logged("mc_pivot.csv"));
    EXPECT_TRUE(logged("mc_ev.csv"));
    EXPECT_EQ(data("mc_pivot.csv"), "older month state\r\n");
    EXPECT_EQ(PT_Engine.Pivotcsv->csvPV->count_err_open, 1);
    EXPECT_EQ(PT_Engine.Pivotcsv->csvPV->count_save, 0);

    EXPECT_TRUE(PT_Engine.Pivotcsv->firePV().startsWith(QStringLiteral("err query ")));
    EXPECT_EQ(PT_Engine.Pivotcsv->csvPV->count_err_open, 2);
    ASSERT_FALSE(slog.Lines().isEmpty());
    EXPECT_TRUE(slog.Lines().first().contains(
        QStringLiteral("Konsola CSV: raport mc_pivot.csv nie jest aktualny: err query")));
    EXPECT_EQ(data("mc_pivot.csv"), "older month state\r\n");
    Pi_csv_db.init(&Db().db);
    HBX_SetProgramPlace(place.folder, place.fileName);
}

// A report made on the window's button serves the application's events between its queries.
TEST_F(CsvPivot, AReportMadeOnTheMainThreadServesTheEventsBetweenItsQueries) {
    startDb("[set_mc_pivot]\r\nenable=1\r\n");
    ASSERT_TRUE(PT_Engine.Pivotcsv->serve_events);
    bool firing = true;
    bool servedWhileFiring = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { servedWhileFiring = firing; }, Qt::QueuedConnection);
    EXPECT_TRUE(PT_Engine.Pivotcsv->firePV().isEmpty());
    firing = false;
    EXPECT_TRUE(servedWhileFiring);
}

} // namespace
