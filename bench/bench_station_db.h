#pragma once
// Set-up shared by the benchmarks of the station's database writer: an embedded database with
// the whole schema in a temporary folder, the writer's settings for it, and a plain connection
// with one prepared insert to compare the writer with.

#include "tsdbconnection.h"
#include "tsdbwriter.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"

#include <QtCore/QTemporaryDir>

// Makes the main database in dir for program; fills path and the writer's settings (journal in
// the same folder). False with the reason otherwise.
inline bool MakeBenchDatabase(const QTemporaryDir& dir, const QString& program, QString* path,
                              TSDBWriterSettings* settings, QString* error) {
    if (!dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString folder = dir.path() + QLatin1Char('/');
    HBX_SetProgramPlace(folder, program);
    if (!HBX_PrepareFirebirdRoot(folder, error))
        return false;
    *path = folder + QStringLiteral("vintu_mes.fdb");
    if (!THBX_DBTool::CreateDatabaseWithSchema(*path, QStringLiteral("SYSDBA"), QString(),
                                               HBX_SchemaScript(THBX_Schema::Main), error))
        return false;
    settings->dbname = *path;
    settings->user = QStringLiteral("SYSDBA");
    settings->folder = folder + QStringLiteral("journal");
    return true;
}

// Opens c on path and prepares the writer's insert of kind; the statement, or -1 with err.
inline int OpenPlainInsert(TSDBConnection& c, const QString& path, TSDBJobKind kind,
                           TSDBError& err) {
    if (!c.Open(path, QStringLiteral("SYSDBA"), QString(), QStringLiteral("UTF8"), err) ||
        !c.Start(err))
        return -1;
    const int ins = c.Prepare(TSDBWriter::InsertSql(kind), err);
    c.Commit(err);
    return ins;
}
