#pragma once
// Shared set-up of the MES database tests: one process-wide folder with a private Firebird
// root and the project's schema databases, the MES phrases, the framework pointed at that
// folder with a scripted dialog, and simulated time. Helpers run fixture statements and put
// the configuration tables back to their program-start state.

#include "mes_state.h"
#include "platform/clock.h"
#include "test_common.h"
#include "test_dialog.h"
#include "test_print.h"
#include "uMES_BASE.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <gtest/gtest.h>

namespace mesdb {

struct TEnv {
    QString root;  // with trailing "/"
    QString baza;  // [sql] baza of the schema databases, relative to root
    QString error; // why the set-up failed; empty when it worked
    TTestDialog* dialog = nullptr;
    plat::TSimClock clock;
    bool dbReady = false;
};

// Made by the test environment before the first test: phrases, dialog, clock.
TEnv& Env();
// The Firebird root, the schema databases and the framework's database objects, made by the
// first test that needs them; false (with Env().error) when that failed.
bool PrepareDatabase();

// Runs one statement on the main database in its own committed transaction.
bool Exec(const QString& sql, const QVariantList& values = {});
// The first column of the first row of a select; -1 when it failed or found nothing.
int64_t Scalar(const QString& sql, const QVariantList& values = {});
// Connects the framework's main database through the MES provider (station start-up).
bool Connect();


// A database test: the environment must be ready and the main database connected.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PrepareDatabase()) << Env().error.toStdString();
        ASSERT_TRUE(Connect());
        MES_ResetGlobals();
        Env().dialog->stops.clear();
    }
    void TearDown() override { MES_ResetGlobals(); }
};

} // namespace mesdb
