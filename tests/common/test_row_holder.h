#pragma once
// A test's other program on a database: a connection of its own that holds rows.

#include <QtCore/QString>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

namespace dbtest {

// Another program holding rows: a QtSql connection of its own on the database file with a
// transaction left open after the statement, until Release rolls it back.
class RowHolder {
public:
    RowHolder(const QString& path, const QString& sql) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name_);
            db.setDatabaseName(path);
            db.setUserName(QStringLiteral("SYSDBA"));
            if (!db.open() || !db.transaction()) {
                error_ = db.lastError().text();
                return;
            }
            QSqlQuery q(db);
            if (!q.exec(sql))
                error_ = q.lastError().text();
            while (q.next()) // a select locks the rows it fetches
                ;
        }
        holding_ = error_.isEmpty();
    }
    ~RowHolder() {
        Release();
        QSqlDatabase::removeDatabase(name_);
    }
    RowHolder(const RowHolder&) = delete;
    RowHolder& operator=(const RowHolder&) = delete;

    // Empty when the statement ran and its transaction holds what it touched.
    const QString& Error() const { return error_; }
    bool Holding() const { return holding_; }
    void Release() {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen()) {
            db.rollback();
            db.close();
        }
        holding_ = false;
    }

private:
    QString name_ = QStringLiteral("dbtest_holder_%1").arg(quintptr(this));
    QString error_;
    bool holding_ = false;
};

} // namespace dbtest
