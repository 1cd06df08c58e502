#pragma once
// The console's tests on one embedded database made from the project's schema, once per
// process; the console's statements run on it.

#include "csv_fixture.h"
#include "test_db_fixture.h"
#include "uPI_csv_cmd.h"

class CsvDbFolder : public CsvFolder {
protected:
    static dbtest::Conn& Db() {
        static dbtest::Conn* conn = new dbtest::Conn(
            dbtest::MakeDatabase(QStringLiteral("csv.fdb"), HBX_SchemaScript(THBX_Schema::Main)));
        return *conn;
    }
    void SetUp() override {
        CsvFolder::SetUp();
        ASSERT_TRUE(Db().db.Connected());
        for (const char* table : {"TASK_WAITING", "TASK_PRODUCT", "TASK_SUMMARY", "TASK", "TOOLS"})
            ASSERT_TRUE(Db().Exec(QStringLiteral("delete from ") + QLatin1String(table)));
    }
    // Starts the console and points its statements at the test database.
    void startDb(const QByteArray& ini) {
        start(ini);
        Pi_csv_db.init(&Db().db);
    }
    int64_t scalar(const QString& sql, const QVariantList& values = {}) {
        if (!Db().Exec(sql, values) || Db().q.RecordCount() == 0)
            return -1;
        return Db().q.Fields(0).AsInt64();
    }
};
