#pragma once
// Shared set-up of the database tests: the application object QtSql needs for its drivers, a
// private Firebird root and a temporary folder for embedded databases, made once per process.

#include "test_common.h"
#include "uHBX_CORE_DB.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace dbtest {

struct Env {
    QTemporaryDir dir;
    QString folder; // with trailing "/"
    QString rootError;
    bool ready = false;
};

inline Env& TheEnv() {
    static Env env;
    if (!env.ready) {
        env.ready = true;
        TestCoreApp();
        env.folder = env.dir.path() + QLatin1Char('/');
        HBX_PrepareFirebirdRoot(env.folder, &env.rootError);
    }
    return env;
}

inline QString Folder() {
    return TheEnv().folder;
}

// Login parameters of an embedded database (the engine checks no password).
inline QStringList EmbeddedParams() {
    return {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password="),
            QStringLiteral("lc_ctype=UTF8")};
}

// Where the templates of the test databases of this build are kept: beside the folders of the
// test programs.
inline QString TemplatesFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../db_templates")) +
           QLatin1Char('/');
}

// The database a script makes, made once per build folder and copied for every test that asks for
// it: an embedded database that no attachment holds copies like any other file. It is named after
// the script's digest, so a changed script makes another one, and it is made under a name of this
// process and then renamed, so programs running side by side never copy half of one. Empty when the
// folder cannot be written.
inline QString SchemaTemplate(const QString& script) {
    const QString dir = TemplatesFolder();
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(script.toUtf8(), QCryptographicHash::Sha1).toHex());
    const QString file = dir + key + QStringLiteral(".fdb");
    if (QFileInfo::exists(file))
        return file;
    if (!QDir().mkpath(dir))
        return QString();
    const QString part =
        dir + key + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    QFile::remove(part);
    QString error;
    if (!THBX_DBTool::CreateDatabaseWithSchema(part, QStringLiteral("SYSDBA"), QString(), script,
                                               &error)) {
        QFile::remove(part);
        return QString();
    }
    if (!QFile::rename(part, file)) // another program made it first
        QFile::remove(part);
    return QFileInfo::exists(file) ? file : QString();
}

// Creates (once per process) the database file name in the temporary folder from the script
// and answers its path; empty with a test failure when that is not possible.
inline QString MakeDatabase(const QString& fileName, const QString& script) {
    Env& env = TheEnv();
    EXPECT_TRUE(env.rootError.isEmpty()) << env.rootError.toStdString();
    const QString path = env.folder + fileName;
    if (!QFileInfo::exists(path)) {
        const QString from = SchemaTemplate(script);
        if (!from.isEmpty() && QFile::copy(from, path))
            return path;
    }
    QString error;
    if (!THBX_DBTool::CreateDatabaseWithSchema(path, QStringLiteral("SYSDBA"), QString(), script,
                                               &error)) {
        ADD_FAILURE() << "cannot create " << path.toStdString() << ": " << error.toStdString();
        return QString();
    }
    return path;
}

// The project's three databases in the local folder baza, as THBX_DBTool::CreateSchemaDatabases
// makes them, copied from this build's templates; made by it when a template cannot be had.
inline bool MakeSchemaDatabases(const QString& baza, const QString& programFolder, QString* error) {
    const THBX_Schema all[] = {THBX_Schema::Main, THBX_Schema::Station, THBX_Schema::Foto};
    QStringList copied;
    bool ok =
        baza.startsWith(QLatin1Char('/')) && baza.endsWith(QLatin1Char('/')) && QDir().mkpath(baza);
    for (THBX_Schema s : all) {
        const QString from = ok ? SchemaTemplate(HBX_SchemaScript(s)) : QString();
        const QString to = baza + HBX_SchemaFileName(s);
        ok = !from.isEmpty() && !QFileInfo::exists(to) && QFile::copy(from, to);
        if (!ok)
            break;
        copied << to;
    }
    if (ok)
        return true;
    for (const QString& f : copied)
        QFile::remove(f);
    return THBX_DBTool::CreateSchemaDatabases(baza, programFolder, QStringLiteral("SYSDBA"),
                                              QString(), nullptr, error);
}

// A database made from the script and then filled by code, made once per build of this test
// program (the code that fills it is the program's: a new build makes a new one) and copied for
// every process that asks, so the shards of a program share one fill. The fill's connections
// must be closed when it returns. Empty with a test failure when that is not possible.
inline QString MakeFilledDatabase(const QString& fileName, const QString& script,
                                  const std::function<bool(const QString&)>& fill) {
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString stamp = QStringLiteral("%1 %2 %3 ")
                              .arg(fileName)
                              .arg(program.size())
                              .arg(program.lastModified().toMSecsSinceEpoch());
    const QString dir = TemplatesFolder();
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash((stamp + script).toUtf8(), QCryptographicHash::Sha1).toHex());
    const QString file = dir + key + QStringLiteral(".filled.fdb");
    if (!QFileInfo::exists(file)) {
        const QString part = MakeDatabase(
            key + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid()), script);
        if (part.isEmpty() || !fill(part))
            return QString();
        // Copied beside the template's place and renamed there, which no reader sees half done.
        const QString staged = dir + QFileInfo(part).fileName();
        QFile::remove(staged);
        if (!QDir().mkpath(dir) || !QFile::copy(part, staged)) {
            ADD_FAILURE() << "cannot keep " << file.toStdString();
            return QString();
        }
        if (!QFile::rename(staged, file)) // another process kept its copy first
            QFile::remove(staged);
        QFile::remove(part);
    }
    const QString path = TheEnv().folder + fileName;
    if (!QFile::copy(file, path)) {
        ADD_FAILURE() << "cannot copy " << file.toStdString() << " to " << path.toStdString();
        return QString();
    }
    return path;
}

// A connected database component, a transaction and a query on it.
struct Conn {
    TpFIBDatabase db;
    TpFIBTransaction tr;
    TpFIBQuery q;
    explicit Conn(const QString& path) {
        db.Name = QStringLiteral("test");
        db.DBName = path;
        db.DBParams = EmbeddedParams();
        db.Open();
        tr.SetDefaultDatabase(&db);
        q.SetTransaction(&tr);
    }
    // Runs one statement in its own committed transaction; the rows stay in q.
    bool Exec(const QString& sql, const QVariantList& values = {}) {
        return FIB_Execute(&q, {sql, values, true}).IsEmpty();
    }
};

// The next transaction number of db's database, read on a transaction of its own: what a
// piece of work started between two reads of it is their difference less one (the second
// read's own). Statements read in one snapshot start one, each alone one a statement.
inline int64_t NextTransaction(TpFIBDatabase* db) {
    TpFIBTransaction tr(db);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    const TFIBError e =
        FIB_Execute(&q, {QStringLiteral("select mon$next_transaction from mon$database")});
    EXPECT_TRUE(e.IsEmpty()) << e.text.toStdString();
    return q.RecordCount() == 1 ? q.Fields(0).AsInt64() : -1;
}

} // namespace dbtest
