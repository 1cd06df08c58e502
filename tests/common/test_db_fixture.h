#pragma once
// Shared set-up of the database tests: the application object QtSql needs for its drivers, a
// private Firebird root and a temporary folder for embedded databases, made once per process.

#include "test_common.h"
#include "uHBX_CORE_DB.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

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

// Creates (once per process) the database file name in the temporary folder from the script
// and answers its path; empty with a test failure when that is not possible.
inline QString MakeDatabase(const QString& fileName, const QString& script) {
    Env& env = TheEnv();
    EXPECT_TRUE(env.rootError.isEmpty()) << env.rootError.toStdString();
    const QString path = env.folder + fileName;
    QString error;
    if (!THBX_DBTool::CreateDatabaseWithSchema(path, QStringLiteral("SYSDBA"), QString(), script,
                                               &error)) {
        ADD_FAILURE() << "cannot create " << path.toStdString() << ": " << error.toStdString();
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

} // namespace dbtest
