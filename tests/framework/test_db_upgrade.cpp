// The in-place schema upgrade: databases made by the version-13 scripts (tests/fixtures/schema13)
// with plant rows, upgraded, have the metadata of new databases and keep every row; a second
// run changes nothing; a step that fails leaves the version where it was; a run cut between a
// step's two commits is finished by the next one; every run recomputes the index statistics.

#include "test_common.h"
#include "test_db_fixture.h"

#include "thbx_schemaupgrade.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <map>

using dbtest::Conn;

namespace {

QString FixtureScript(THBX_Schema s) {
    QFile f(QStringLiteral(VINTU_FIXTURES_DIR "/schema13/") +
            QFileInfo(HBX_SchemaFileName(s)).completeBaseName() + QStringLiteral(".sql"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return QString::fromUtf8(f.readAll());
}

const THBX_Schema kAll[] = {THBX_Schema::Main, THBX_Schema::Station, THBX_Schema::Foto};

// The three databases of a plant that runs version 13, in folder.
bool MakeVersion13(const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    for (THBX_Schema s : kAll) {
        QString error;
        if (!THBX_DBTool::CreateDatabaseWithSchema(folder + HBX_SchemaFileName(s), "SYSDBA",
                                                   QString(), FixtureScript(s), &error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
    }
    return true;
}

// Plant rows in the tables a site fills: events, bars, tasks, products and the configuration.
const char* const kPlantRows[] = {
    "update CFG_CFG set ini = '[gbl]' || ascii_char(10) || 'max_sv=4', script_use = 1 "
    "where ID = 1",
    "insert into sv_ev (sv, mode, ctime, tyr, tmc) values (1, 7, '2026-11-02 06:00', 2026, 11)",
    "insert into sv_ev (sv, mode, ctime, tyr, tmc) values (2, 9, '2026-11-02 07:00', 2026, 11)",
    "insert into sv_bdata (sv, tbegin, tend, tyr, tmc, tdy, thr, s6, cd0) values "
    "(1, '2026-11-02 06:00', '2026-11-02 06:30', 2026, 11, 2, 6, 1800, 120)",
    "insert into sv_bdata (sv, tbegin, tend, tyr, tmc, tdy, thr, s5, cd0) values "
    "(2, '2026-11-02 07:00', '2026-11-02 08:00', 2026, 11, 2, 7, 3600, 0)",
    "insert into task (NAME, SV, STATUS) values ('ZL/1', 1, 1)",
    "insert into task_product (NAME, ALLSV) values ('P1', 0)",
    "update sv_crr set task_name = 'ZL/1' where id = 1",
    "insert into toolex (symbol, name) values ('T1', 'Nóż')",
};

// What the plant rows look like after the upgrade: (query, expected first field).
const std::pair<const char*, const char*> kKeptRows[] = {
    {"select count(*) from sv_ev", "2"},
    {"select sum(mode) from sv_ev", "16"},
    {"select count(*) from sv_bdata", "2"},
    {"select cast(sum(cd0) as integer) from sv_bdata", "120"},
    {"select NAME from task where SV = 1", "ZL/1"},
    {"select M from task where SV = 1", "0"},
    {"select ALLSV from task_product", "0"},
    {"select ini from CFG_CFG where ID = 1", "[gbl]\nmax_sv=4"},
    {"select script_use from CFG_CFG where ID = 1", "1"},
    {"select task_name from sv_crr where id = 1", "ZL/1"},
    {"select count(*) from sv_crr", "512"},
    {"select count(*) from cfg_graph", "512"},
    {"select count(*) from sv_crr where sv_name = ''", "512"},
    {"select name from toolex where m = 0 and life = 0 and manf = '' and id_barcode = ''", "Nóż"},
    {"select db_nr from cfg_ver where id = 1", "14"},
};

QString FirstValue(Conn& c, const QString& sql) {
    EXPECT_TRUE(c.Exec(sql)) << sql.toStdString() << ": " << c.q.LastError().text.toStdString();
    return c.q.RecordCount() > 0 ? c.q.Fields(0).AsString() : QStringLiteral("<no row>");
}

QString FirstField(Conn& c, const char* sql) {
    return FirstValue(c, QString::fromUtf8(sql));
}

// The metadata of a database, one sorted line per object: relations, fields with their types,
// defaults and positions, indices with their segments (constraint indices by what they cover),
// procedures with their parameters and sources, triggers with their sources, generators and
// exceptions.
QStringList Metadata(const QString& path) {
    Conn c(path);
    QStringList out;
    auto rows = [&](const char* kind, const char* sql) {
        EXPECT_TRUE(c.Exec(sql)) << sql << ": " << c.q.LastError().text.toStdString();
        for (c.q.First(); !c.q.Eof(); c.q.Next()) {
            QStringList f{kind};
            for (int i = 0; i < c.q.FieldCount(); ++i)
                f << c.q.Fields(i).AsString().trimmed();
            out << f.join('|');
        }
    };
    rows("relation", "select rdb$relation_name, iif(rdb$view_blr is null, 'table', 'view'), "
                     "rdb$view_source from rdb$relations where coalesce(rdb$system_flag, 0) = 0");
    rows("field",
         "select rf.rdb$relation_name, rf.rdb$field_name, rf.rdb$field_position, "
         "f.rdb$field_type, coalesce(f.rdb$field_sub_type, 0), "
         "coalesce(f.rdb$character_length, f.rdb$field_length), coalesce(rf.rdb$null_flag, 0), "
         "rf.rdb$default_source, coalesce(rf.rdb$description, '<none>') "
         "from rdb$relation_fields rf "
         "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
         "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
         "where coalesce(r.rdb$system_flag, 0) = 0");
    // Constraint indices have engine-made names that depend on the creation order.
    rows("index",
         "select iif(i.rdb$index_name starting with 'RDB$', coalesce(rc.rdb$constraint_type, "
         "'RDB$'), i.rdb$index_name), i.rdb$relation_name, coalesce(i.rdb$unique_flag, 0), "
         "(select list(trim(s.rdb$field_name) || ':' || s.rdb$field_position) "
         "from rdb$index_segments s where s.rdb$index_name = i.rdb$index_name) "
         "from rdb$indices i left join rdb$relation_constraints rc "
         "on rc.rdb$index_name = i.rdb$index_name where coalesce(i.rdb$system_flag, 0) = 0");
    rows("procedure", "select rdb$procedure_name, coalesce(rdb$procedure_type, 0), "
                      "rdb$procedure_source from rdb$procedures "
                      "where coalesce(rdb$system_flag, 0) = 0");
    rows("parameter", "select p.rdb$procedure_name, p.rdb$parameter_name, p.rdb$parameter_type, "
                      "p.rdb$parameter_number, f.rdb$field_type, coalesce(f.rdb$field_sub_type, 0) "
                      "from rdb$procedure_parameters p join rdb$fields f "
                      "on f.rdb$field_name = p.rdb$field_source "
                      "where coalesce(p.rdb$system_flag, 0) = 0");
    rows("trigger", "select rdb$trigger_name, rdb$relation_name, rdb$trigger_type, "
                    "rdb$trigger_sequence, coalesce(rdb$trigger_inactive, 0), rdb$trigger_source "
                    "from rdb$triggers where coalesce(rdb$system_flag, 0) = 0");
    rows("generator", "select rdb$generator_name from rdb$generators "
                      "where coalesce(rdb$system_flag, 0) = 0");
    rows("exception", "select rdb$exception_name, rdb$message from rdb$exceptions "
                      "where coalesce(rdb$system_flag, 0) = 0");
    out.sort();
    return out;
}

// Every row of every table of the three databases, NULL told from an empty text, one sorted line
// per row, and the generators' values.
QStringList Contents(const QString& folder) {
    QStringList out;
    for (THBX_Schema s : kAll) {
        Conn c(folder + HBX_SchemaFileName(s));
        auto column = [&](const char* sql) {
            QStringList names;
            EXPECT_TRUE(c.Exec(sql)) << sql << ": " << c.q.LastError().text.toStdString();
            for (c.q.First(); !c.q.Eof(); c.q.Next())
                names << c.q.Fields(0).AsString().trimmed();
            return names;
        };
        const QStringList tables =
            column("select rdb$relation_name from rdb$relations where "
                   "coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null");
        const QStringList generators = column(
            "select rdb$generator_name from rdb$generators where coalesce(rdb$system_flag, 0) = 0");
        EXPECT_FALSE(tables.isEmpty());
        for (const QString& t : tables) {
            EXPECT_TRUE(c.Exec(QStringLiteral("select * from ") + t)) << t.toStdString();
            for (c.q.First(); !c.q.Eof(); c.q.Next()) {
                QStringList f{HBX_SchemaFileName(s), t};
                for (int i = 0; i < c.q.FieldCount(); ++i)
                    f << (c.q.Fields(i).IsNull() ? QStringLiteral("<null>")
                                                 : u'"' + c.q.Fields(i).AsString() + u'"');
                out << f.join('|');
            }
        }
        for (const QString& g : generators)
            out << HBX_SchemaFileName(s) + u'|' + g + u'=' +
                       FirstValue(c,
                                  QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(g));
    }
    out.sort();
    return out;
}

// The lines of a that b lacks, for a readable failure.
QStringList Missing(const QStringList& a, const QStringList& b) {
    QStringList m;
    for (const QString& l : a)
        if (!b.contains(l))
            m << l;
    return m;
}

class DbUpgrade : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dbtest::TheEnv();
        fresh_ = new QString(dbtest::Folder() + "upgrade-new/");
        QString error;
        ASSERT_TRUE(THBX_DBTool::CreateSchemaDatabases(*fresh_, dbtest::Folder(), "SYSDBA",
                                                       QString(), nullptr, &error))
            << error.toStdString();
    }
    static void TearDownTestSuite() { delete fresh_; }

    // A version-13 plant with its rows in a folder of its own.
    static QString Plant(const char* name) {
        const QString folder = dbtest::Folder() + name + "/";
        EXPECT_TRUE(MakeVersion13(folder));
        Conn mes(folder + HBX_SchemaFileName(THBX_Schema::Main));
        for (const char* sql : kPlantRows)
            EXPECT_TRUE(mes.Exec(sql)) << sql << ": " << mes.q.LastError().text.toStdString();
        return folder;
    }
    // A plant of a version before the recorded steps: the version-13 plant less a few columns
    // that hold defaults (the last of their tables) and some machine rows; an older column
    // holds NULL on purpose.
    static QString OlderPlant(const QString& name) {
        const QString folder = Plant(name.toUtf8().constData());
        const std::pair<THBX_Schema, const char*> older[] = {
            {THBX_Schema::Main, "alter table cfg_ml drop mlist4n"},
            {THBX_Schema::Main, "alter table sv_cfg drop mk_id"},
            {THBX_Schema::Main, "delete from ANDON_S where id > 500"},
            {THBX_Schema::Main, "update cfg_ml set mlist1n = null where id = 1"},
            {THBX_Schema::Main, "update cfg_ver set db_nr = 12 where id = 1"},
            {THBX_Schema::Station, "alter table mapa drop upd"},
        };
        for (const auto& [s, sql] : older) {
            Conn c(folder + HBX_SchemaFileName(s));
            EXPECT_TRUE(c.Exec(sql)) << sql << ": " << c.q.LastError().text.toStdString();
        }
        return folder;
    }
    static int Version(const QString& folder) {
        Conn mes(folder + HBX_SchemaFileName(THBX_Schema::Main));
        return FirstField(mes, "select db_nr from cfg_ver where id = 1").toInt();
    }
    static void ExpectSameMetadataAsNew(const QString& folder) {
        for (THBX_Schema s : kAll) {
            SCOPED_TRACE(HBX_SchemaFileName(s).toStdString());
            const QStringList want = Metadata(*fresh_ + HBX_SchemaFileName(s));
            const QStringList have = Metadata(folder + HBX_SchemaFileName(s));
            EXPECT_GT(want.size(), 3);
            EXPECT_TRUE(want == have)
                << "missing after the upgrade:\n"
                << Missing(want, have).join('\n').toStdString() << "\nnot in a new database:\n"
                << Missing(have, want).join('\n').toStdString();
        }
    }

    static QString* fresh_;
};

QString* DbUpgrade::fresh_ = nullptr;

TEST_F(DbUpgrade, AVersion13PlantEqualsANewDatabaseAndKeepsEveryRow) {
    const QString folder = Plant("upgrade-13");
    THBX_SchemaUpgrade up(folder, dbtest::Folder(), "SYSDBA", QString());
    THBX_UpgradeResult r;
    QString error;
    ASSERT_TRUE(up.Run(&r, &error)) << error.toStdString();
    EXPECT_EQ(r.from, 13);
    EXPECT_EQ(r.to, HBX_DB_NR);
    EXPECT_GT(r.changes, 40);
    EXPECT_TRUE(r.lines.contains("vintu_mes.fdb: added procedure HD_TREND_MC"))
        << r.lines.join('\n').toStdString();
    EXPECT_TRUE(r.lines.contains("vintu_mes.fdb: 512 rows of cfg_graph 1..512"))
        << r.lines.join('\n').toStdString();
    EXPECT_TRUE(r.lines.contains("vintu_mes.fdb: 512 rows of sv_crr.sv_name default"));

    ExpectSameMetadataAsNew(folder);
    Conn mes(folder + HBX_SchemaFileName(THBX_Schema::Main));
    for (const auto& [sql, want] : kKeptRows) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(FirstField(mes, sql), QString::fromUtf8(want));
    }
    // New rows take the version's defaults and ids.
    ASSERT_TRUE(mes.Exec("insert into task_product (NAME) values ('P2') returning ALLSV"));
    EXPECT_EQ(mes.q.Fields(0).AsInteger(), 1);
    EXPECT_EQ(
        myFib.InsertReturningId(&mes.q, "insert into FILES (name) values ('a') returning id", {}),
        1);

    // A second run finds nothing to do and says so.
    THBX_UpgradeResult again;
    ASSERT_TRUE(up.Run(&again, &error)) << error.toStdString();
    EXPECT_EQ(again.from, HBX_DB_NR);
    EXPECT_EQ(again.to, HBX_DB_NR);
    EXPECT_EQ(again.changes, 0);
    EXPECT_TRUE(again.lines.isEmpty()) << again.lines.join('\n').toStdString();
    ExpectSameMetadataAsNew(folder);
}

// A failure inside a step's definitions rolls them back; one in its rows keeps the definitions
// (they commit first) but not the version. Either way the next run completes the step.
TEST_F(DbUpgrade, AStepThatFailsLeavesTheVersionAndTheNextRunCompletesIt) {
    struct Case {
        const char* name;
        THBX_UpgradeAction bad; // added to the last step; none: the real steps
        bool upgraded;
        bool definitionsKept;
    } const cases[] = {
        {"definition", {THBX_Schema::Main, THBX_UpgradeKind::Column, "NOPE.X", {}}, false, false},
        {"rows",
         {THBX_Schema::Main, THBX_UpgradeKind::Rows, "duplicate",
          "insert into cfg_graph (id) values (1)"},
         false,
         true},
        {"the next run", {}, true, true},
    };
    const QString folder = Plant("upgrade-fail");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        THBX_SchemaUpgrade up(folder, dbtest::Folder(), "SYSDBA", QString());
        if (!c.bad.name.isEmpty())
            up.steps.back().actions.push_back(c.bad);
        THBX_UpgradeResult r;
        QString error;
        EXPECT_EQ(up.Run(&r, &error), c.upgraded) << error.toStdString();
        EXPECT_EQ(r.to, c.upgraded ? HBX_DB_NR : 13);
        EXPECT_EQ(Version(folder), r.to);
        if (!c.upgraded) {
            EXPECT_TRUE(error.startsWith("step 14: ")) << error.toStdString();
        }
        Conn mes(folder + HBX_SchemaFileName(THBX_Schema::Main));
        EXPECT_EQ(mes.db.UserTableNames().contains("CFG_GRAPH"), c.definitionsKept);
        EXPECT_EQ(FirstField(mes, "select count(*) from sv_bdata"), "2");
    }
    ExpectSameMetadataAsNew(folder);
}

// The statistics an index got when it was made, on a new plant's empty tables, stay as they were
// while its table grows; every upgrade run, also one that finds nothing to upgrade, recomputes
// them for every user index, also one an administrator made under a quoted name. One it cannot
// recompute is named, and the ones after it are recomputed all the same.
TEST_F(DbUpgrade, EveryRunRecomputesTheIndexStatisticsGrownStale) {
    const QString folder = dbtest::Folder() + "statistics/";
    QString error;
    ASSERT_TRUE(dbtest::MakeSchemaDatabases(folder, dbtest::Folder(), &error))
        << error.toStdString();
    Conn mes(folder + HBX_SchemaFileName(THBX_Schema::Main));
    // A lower-case name, one with a blank and one with a double quote.
    ASSERT_TRUE(mes.Exec("create index \"idx_low\" on sv_bdata (tshift)"));
    ASSERT_TRUE(mes.Exec("create index \"odd name\" on sv_bdata (sv)"));
    ASSERT_TRUE(mes.Exec("create index \"q\"\"uote\" on sv_bdata (tend)"));
    // Before every other watched one in the upgrade's order, an index whose statistics a plant's
    // trigger keeps as they are.
    ASSERT_TRUE(mes.Exec("create index IDX_FROZEN on sv_bdata (thr)"));
    ASSERT_TRUE(mes.Exec("create exception E_FROZEN 'IDX_FROZEN stays as it is'"));
    ASSERT_TRUE(mes.Exec("create trigger T_FROZEN before alter index as begin "
                         "if (rdb$get_context('DDL_TRIGGER', 'OBJECT_NAME') = 'IDX_FROZEN') "
                         "then exception E_FROZEN; end"))
        << mes.q.LastError().text.toStdString();
    const auto statistics = [&](const char* index) {
        EXPECT_TRUE(mes.Exec("select rdb$statistics from rdb$indices where rdb$index_name = ?",
                             {QString::fromLatin1(index)}));
        EXPECT_EQ(mes.q.RecordCount(), 1) << index;
        return mes.q.Fields(0).AsFloat();
    };
    const char* const watched[] = {"SV_BDATA_TBEGIN", "SV_BDATA_SV_TBEGIN", "idx_low", "odd name",
                                   "q\"uote"};
    std::map<std::string, double> stale;
    for (const char* index : watched)
        stale[index] = statistics(index);
    // 400 bars: 400 distinct begins and ends over 4 machines, 4 shifts.
    mes.q.ParamCheck = false;
    ASSERT_TRUE(mes.Exec(
        "execute block as declare i integer = 0; begin while (i < 400) do begin "
        "insert into sv_bdata (sv, tbegin, tend, tyr, tmc, tdy, thr, tshift) values "
        "(mod(:i, 4) + 1, dateadd(:i minute to timestamp '2026-11-02 06:00'), "
        "dateadd(:i + 1 minute to timestamp '2026-11-02 06:00'), 2026, 11, 2, 6, mod(:i, 4)); "
        "i = i + 1; end end"))
        << mes.q.LastError().text.toStdString();
    mes.q.ParamCheck = true;
    for (const char* index : watched)
        EXPECT_EQ(statistics(index), stale[index]) << index << ": the engine renewed it";

    const auto activeIndices = [&](THBX_Schema s) {
        Conn c(folder + HBX_SchemaFileName(s));
        return FirstField(c, "select count(*) from rdb$indices where "
                             "coalesce(rdb$system_flag, 0) = 0 and "
                             "coalesce(rdb$index_inactive, 0) = 0")
            .toInt();
    };
    const QString frozen = HBX_SchemaFileName(THBX_Schema::Main) +
                           QStringLiteral(": index \"IDX_FROZEN\" not recomputed: ");
    int userIndices = 0;
    QStringList counts;
    for (THBX_Schema s : kAll) {
        const int refused = s == THBX_Schema::Main ? 1 : 0;
        userIndices += activeIndices(s) - refused;
        counts << HBX_SchemaFileName(s) + QStringLiteral(": statistics of %1 indices recomputed")
                                              .arg(activeIndices(s) - refused);
        if (refused)
            counts << frozen;
    }
    const double frozenBefore = statistics("IDX_FROZEN");
    THBX_SchemaUpgrade up(folder, dbtest::Folder(), "SYSDBA", QString());
    THBX_UpgradeResult r;
    ASSERT_TRUE(up.Run(&r, &error)) << error.toStdString();
    EXPECT_EQ(r.from, HBX_DB_NR);
    EXPECT_EQ(r.to, HBX_DB_NR);
    EXPECT_EQ(r.changes, 0);
    EXPECT_TRUE(r.lines.isEmpty()) << r.lines.join('\n').toStdString();
    EXPECT_EQ(r.statistics, userIndices);
    // The refused one is named with the engine's words, the trigger's among them.
    QStringList lines = r.statisticsLines;
    const auto named = std::find_if(lines.begin(), lines.end(),
                                    [&](const QString& l) { return l.startsWith(frozen); });
    ASSERT_NE(named, lines.end()) << lines.join('\n').toStdString();
    EXPECT_TRUE(named->contains("IDX_FROZEN stays as it is")) << named->toStdString();
    *named = frozen;
    EXPECT_EQ(lines, counts) << r.statisticsLines.join('\n').toStdString();
    EXPECT_EQ(statistics("IDX_FROZEN"), frozenBefore);

    // Selectivity is one over the distinct keys: 400 begins, 400 machine-and-begin pairs,
    // 4 shifts, 4 machines and 400 ends.
    const std::map<std::string, double> distinct = {{"SV_BDATA_TBEGIN", 400},
                                                    {"SV_BDATA_SV_TBEGIN", 400},
                                                    {"idx_low", 4},
                                                    {"odd name", 4},
                                                    {"q\"uote", 400}};
    for (const char* index : watched) {
        EXPECT_NEAR(statistics(index), 1.0 / distinct.at(index), 1e-6) << index;
        EXPECT_NE(statistics(index), stale[index]) << index;
    }
}

// The refusals leave the database as it was (the reference database serves, put back after).
TEST_F(DbUpgrade, RefusesWhatItCannotUpgrade) {
    struct Case {
        const char* name;
        const char* change;
        const char* restore;
        const char* error;
    } const cases[] = {
        {"newer", "update cfg_ver set db_nr = 15 where id = 1",
         "update cfg_ver set db_nr = 14 where id = 1", "newer than this program's 14"},
        {"no version", "delete from cfg_ver", "insert into cfg_ver (id, db_nr) values (1, 14)",
         "no schema version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = *fresh_ + HBX_SchemaFileName(THBX_Schema::Main);
        ASSERT_TRUE(Conn(file).Exec(c.change));
        THBX_UpgradeResult r;
        QString error;
        EXPECT_FALSE(
            THBX_SchemaUpgrade(*fresh_, dbtest::Folder(), "SYSDBA", QString()).Run(&r, &error));
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
        EXPECT_EQ(r.changes, 0);
        ASSERT_TRUE(Conn(file).Exec(c.restore));
    }
    QString error;
    THBX_UpgradeResult r;
    EXPECT_FALSE(THBX_SchemaUpgrade(dbtest::Folder() + "no-such-plant/", dbtest::Folder(), "SYSDBA",
                                    QString())
                     .Run(&r, &error));
    EXPECT_TRUE(error.contains("vintu_mes.fdb does not exist")) << error.toStdString();
}

// Every object a step names is defined by the scripts of this build.
TEST(DbUpgradeSteps, EveryStepObjectHasItsDefinitionInTheScripts) {
    const std::vector<THBX_UpgradeStep>& steps = HBX_SchemaUpgradeSteps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().version, HBX_DB_NR);
    int last = 0;
    for (const THBX_UpgradeStep& step : steps) {
        EXPECT_GT(step.version, last);
        last = step.version;
        for (const THBX_UpgradeAction& a : step.actions) {
            SCOPED_TRACE(a.name.toStdString());
            if (a.kind == THBX_UpgradeKind::Rows)
                EXPECT_FALSE(a.sql.isEmpty());
            else
                EXPECT_FALSE(HBX_SchemaDefinition(a.schema, a.kind, a.name).isEmpty());
        }
    }
    EXPECT_EQ(HBX_SchemaDefinition(THBX_Schema::Main, THBX_UpgradeKind::Column, "toolex.life"),
              "life INTEGER DEFAULT 0");
    EXPECT_EQ(
        HBX_SchemaDefinition(THBX_Schema::Main, THBX_UpgradeKind::Default, "task_product.ALLSV"),
        "ALLSV INTEGER DEFAULT 1");
}

// The lines that tell rows added.
QStringList RowLines(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines)
        if (l.contains(QLatin1String(" rows of ")))
            out << l;
    out.sort();
    return out;
}

// A run cut between a step's two commits (its definitions committed, its rows and the version
// not; a rows statement that fails stands for the cut) is finished by the next run, which neither
// fails on the definitions made nor adds rows twice: the plant ends as one upgraded in one run,
// in metadata, rows and version, and the runs together tell each row statement once.
TEST_F(DbUpgrade, ARunCutBetweenAStepsTwoCommitsIsFinishedByTheNext) {
    const QString uncut = OlderPlant(QStringLiteral("cut-none"));
    THBX_UpgradeResult whole;
    QString error;
    ASSERT_TRUE(
        THBX_SchemaUpgrade(uncut, dbtest::Folder(), "SYSDBA", QString()).Run(&whole, &error))
        << error.toStdString();
    EXPECT_EQ(whole.from, 12);
    EXPECT_EQ(Version(uncut), HBX_DB_NR);
    {
        // The columns the baseline added have the default in the rows that were there; the
        // older column keeps its NULL; the missing machine rows are back.
        Conn mes(uncut + HBX_SchemaFileName(THBX_Schema::Main));
        EXPECT_EQ(FirstField(mes, "select count(*) from sv_cfg where mk_id = 0"), "512");
        EXPECT_EQ(FirstField(mes, "select count(*) from cfg_ml where mlist4n = '' and "
                                  "mlist1n is null"),
                  "1");
        EXPECT_EQ(FirstField(mes, "select count(*) from ANDON_S"), "512");
        Conn station(uncut + HBX_SchemaFileName(THBX_Schema::Station));
        EXPECT_EQ(FirstField(station, "select upd from mapa where id = 1"), "0");
    }
    const QStringList wantContents = Contents(uncut);
    std::map<THBX_Schema, QStringList> wantMetadata;
    for (THBX_Schema s : kAll)
        wantMetadata[s] = Metadata(uncut + HBX_SchemaFileName(s));

    struct Case {
        const char* name;
        int step;             // the step cut
        THBX_Schema database; // whose rows transaction the cut stops
        const char* cut;      // a rows statement that fails
        int versionAtCut;
    } const cases[] = {
        {"the baseline, before any of its rows", 13, THBX_Schema::Station,
         "insert into mapa (id) values (1)", 12},
        {"the baseline, after the station's rows", 13, THBX_Schema::Main,
         "insert into cfg_graph (id) values (1)", 12},
        {"a recorded step", 14, THBX_Schema::Main, "insert into cfg_graph (id) values (1)", 13},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = OlderPlant(QStringLiteral("cut-%1").arg(++n));
        THBX_SchemaUpgrade cut(folder, dbtest::Folder(), "SYSDBA", QString());
        for (THBX_UpgradeStep& step : cut.steps)
            if (step.version == c.step)
                step.actions.push_back(
                    {c.database, THBX_UpgradeKind::Rows, QStringLiteral("cut"), c.cut});
        THBX_UpgradeResult first;
        EXPECT_FALSE(cut.Run(&first, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("step %1: rows cut: ").arg(c.step)))
            << error.toStdString();
        EXPECT_EQ(first.to, c.versionAtCut);
        EXPECT_EQ(Version(folder), c.versionAtCut);
        if (c.step == 13) {
            // The definitions are there, their rows not yet.
            Conn mes(folder + HBX_SchemaFileName(THBX_Schema::Main));
            EXPECT_EQ(FirstField(mes, "select count(*) from sv_cfg where mk_id is null"), "512");
            EXPECT_EQ(FirstField(mes, "select count(*) from cfg_graph"), "0");
        }

        THBX_UpgradeResult next;
        ASSERT_TRUE(
            THBX_SchemaUpgrade(folder, dbtest::Folder(), "SYSDBA", QString()).Run(&next, &error))
            << error.toStdString();
        EXPECT_EQ(next.from, c.versionAtCut);
        EXPECT_EQ(next.to, HBX_DB_NR);
        for (const QString& line : next.lines)
            EXPECT_FALSE(line.contains(QLatin1String(": added "))) << line.toStdString();
        EXPECT_EQ(RowLines(first.lines + next.lines), RowLines(whole.lines))
            << (first.lines + next.lines).join('\n').toStdString();
        for (THBX_Schema s : kAll) {
            SCOPED_TRACE(HBX_SchemaFileName(s).toStdString());
            const QStringList have = Metadata(folder + HBX_SchemaFileName(s));
            EXPECT_TRUE(have == wantMetadata[s])
                << "missing:\n"
                << Missing(wantMetadata[s], have).join('\n').toStdString() << "\nextra:\n"
                << Missing(have, wantMetadata[s]).join('\n').toStdString();
        }
        const QStringList contents = Contents(folder);
        EXPECT_GT(contents.size(), 2000);
        EXPECT_TRUE(contents == wantContents)
            << "missing:\n"
            << Missing(wantContents, contents).join('\n').toStdString() << "\nextra:\n"
            << Missing(contents, wantContents).join('\n').toStdString();
    }
}

} // namespace
