#pragma once
// The in-place upgrade of the three databases (vintu_mes.fdb, vintu_station.fdb, foto_base.fdb)
// from an older schema version (cfg_ver.db_nr of the main database) to HBX_DB_NR, keeping every
// row. The upgrade is an ordered list of steps, one per version; a step names the objects its
// version added and takes their definitions from the schema scripts built into the program,
// so an upgraded database and a new one end with the same metadata. Every action looks at the
// RDB$ catalogue first and makes only what is missing, so a step that was cut short runs again
// cleanly.
//
// A step runs in two transactions per database, because Firebird lets a transaction use a
// table or column it made only after the commit: the definitions first, then the rows the
// step adds (the main database's last, together with raising cfg_ver.db_nr). A failure rolls
// back the open transaction and leaves db_nr where it was. A run cut after a step's definitions
// is finished by the next: it finds them made, and a column that got them carries a mark in
// the catalogue until its rows have the default, which goes with those rows' commit.

#include "uHBX_CORE_DB.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

class TpFIBDatabase;

enum class THBX_UpgradeKind {
    Table,     // CREATE TABLE of the script, when the table is missing
    Column,    // "TABLE.COLUMN": ALTER TABLE ADD with the script's definition, when missing
    Default,   // "TABLE.COLUMN": the script's default, when the column's default differs
    Index,     // CREATE INDEX of the script, when missing
    Generator, // CREATE GENERATOR of the script, when missing
    Exception, // CREATE EXCEPTION of the script, when missing
    Trigger,   // CREATE OR ALTER TRIGGER with the script's body
    Procedure, // CREATE OR ALTER PROCEDURE with the script's body
    View,      // CREATE OR ALTER VIEW with the script's body
    Rows,      // sql: a statement that adds missing rows and changes no existing one
};

struct THBX_UpgradeAction {
    THBX_Schema schema = THBX_Schema::Main;
    THBX_UpgradeKind kind = THBX_UpgradeKind::Table;
    QString name; // the object; "TABLE.COLUMN" for Column and Default; a label for Rows
    QString sql;  // Rows only
};

struct THBX_UpgradeStep {
    int version = 0; // cfg_ver.db_nr once the step committed
    // A database older than the first recorded step gets every object and starting row of the
    // scripts that it lacks (its version's own changes are not recorded), then the step's actions.
    bool baseline = false;
    std::vector<THBX_UpgradeAction> actions;
};

// The steps of this build, in version order; the last one reaches HBX_DB_NR.
const std::vector<THBX_UpgradeStep>& HBX_SchemaUpgradeSteps();

struct THBX_UpgradeResult {
    int from = 0;      // db_nr found
    int to = 0;        // db_nr at the end (from, when nothing committed)
    int changes = 0;   // objects made or altered, row statements that added rows
    QStringList lines; // what was done, one line per change or step
    // The upgrade's own last step, run every time (no schema change): the user indices whose
    // statistics were recomputed, and one line per database and per index not recomputed.
    int statistics = 0;
    QStringList statisticsLines;
};

class THBX_SchemaUpgrade {
public:
    // baza as CreateSchemaDatabases takes it (a folder, or "host[/port]:folder").
    THBX_SchemaUpgrade(QString baza, QString programFolder, QString user, QString password);

    std::vector<THBX_UpgradeStep> steps = HBX_SchemaUpgradeSteps();
    int target = HBX_DB_NR;

    // Brings the databases to target. A database already at target keeps its schema (result
    // from == to, no changes). Then, whatever the version, the statistics of every user index
    // are recomputed (HBX_RecomputeIndexStatistics); one it cannot recompute is named in the
    // result's statisticsLines and leaves the result as it is. Refused: a missing version row, a
    // version above target, a database that cannot be opened. False with *error naming the step and
    // statement.
    bool Run(THBX_UpgradeResult* result, QString* error);

private:
    QString baza_, programFolder_, user_, password_;
};

// The statement of the script that defines an object of a kind (Table, Index, Generator,
// Exception, Trigger, Procedure, View), or for Column and Default the column's definition
// inside its CREATE TABLE; empty when the script has none.
QString HBX_SchemaDefinition(THBX_Schema schema, THBX_UpgradeKind kind, const QString& name);

// Recomputes the selectivity the optimiser plans with for every active user index of db
// (rdb$indices where rdb$system_flag = 0), as Firebird's tools do with SET STATISTICS INDEX, each
// in a transaction of its own: the statistics are made when an index is made, on a new plant's
// empty tables, and the engine never renews them as the tables grow. Each name is taken as the
// delimited identifier it is (a lower-case name, one with a blank or a double quote too). An
// index that cannot be recomputed is named in *lines and the others go on; so is a list of
// indices that cannot be read. Returns the number of indices recomputed.
int HBX_RecomputeIndexStatistics(TpFIBDatabase& db, QStringList* lines);
