#pragma once
// The operator side's window tests on a real embedded database: the operator fixture with a
// database made once per file and program, installed as the program's main database (and
// the user look-ups' query), its listed tables emptied, and a simulated clock.

#include "operator_test_app.h"
#include "test_db_fixture.h"

#include "platform/clock.h"
#include "uHBX_CORE_DB.h"

#include <QtCore/QHash>

#include <initializer_list>
#include <memory>

// Where the simulated clock starts: 2026-03-10 08:00.
constexpr TDateTime kOperatorDbNow = 46091.0 + 8.0 / 24.0;

class OperatorDbTest : public OperatorTest {
protected:
    static constexpr TDateTime kNow = kOperatorDbNow;

    // Opens the database file of the main schema (made on first use) and empties tables.
    void OpenDb(const char* file, std::initializer_list<const char*> empty) {
        static QHash<QString, QString> made; // file -> path: each file is made once
        const QString name = QString::fromLatin1(file);
        if (!made.contains(name))
            made.insert(name, dbtest::MakeDatabase(name, HBX_SchemaScript(THBX_Schema::Main)));
        const QString path = made.value(name);
        ASSERT_FALSE(path.isEmpty());
        conn_ = std::make_unique<dbtest::Conn>(path);
        ASSERT_TRUE(conn_->db.Connected());
        for (const char* t : empty)
            ASSERT_TRUE(conn_->Exec(QStringLiteral("delete from %1").arg(QLatin1String(t))));
        before_ = HBX.DB->BaseDataBase;
        HBX.DB->BaseDataBase = &conn_->db;
        HBX.USR->SetQuery(&conn_->q);
        clock_.Set(kNow);
        plat::SetClock(&clock_);
    }

    void TearDown() override {
        plat::SetClock(nullptr);
        if (conn_) {
            HBX.DB->BaseDataBase = before_;
            HBX.USR->SetQuery(nullptr);
        }
        conn_.reset();
        OperatorTest::TearDown();
    }

    // The first value of a select's first row; a null value when it has none.
    TFIBValue Value(const QString& sql, const QVariantList& v = {}) {
        EXPECT_TRUE(conn_->Exec(sql, v)) << sql.toStdString();
        if (conn_->q.RecordCount() == 0)
            return TFIBValue();
        conn_->q.First();
        return conn_->q.Fields(0);
    }

    plat::TSimClock clock_;
    std::unique_ptr<dbtest::Conn> conn_;
    TpFIBDatabase* before_ = nullptr;
};
