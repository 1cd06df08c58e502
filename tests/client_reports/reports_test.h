#pragma once
// The report tests' fixture: the offscreen application, the report fixture database behind
// the framework's main connection, the plant's configuration and a simulated clock at the
// fixture's "today".

#include "report_fixture.h"
#include "test_app.h"
#include "test_db_fixture.h"

#include "platform/clock.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <gtest/gtest.h>

#include <memory>

class ReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_FALSE(rfix::Database().isEmpty());
        conn_ = std::make_unique<dbtest::Conn>(rfix::Database());
        ASSERT_TRUE(conn_->db.Connected());
        before_ = HBX.DB->BaseDataBase;
        HBX.DB->BaseDataBase = &conn_->db;
        rfix::InstallPlant();
        clock_.Set(rfix::Today());
        plat::SetClock(&clock_);
    }
    void TearDown() override {
        plat::SetClock(nullptr);
        rfix::ClearPlant();
        HBX.DB->BaseDataBase = before_;
        conn_.reset();
    }
    static QString OutDir(const char* sub) {
        const QString d = QStringLiteral(VINTU_BUILD_DIR "/") + QLatin1String(sub);
        QDir().mkpath(d);
        return d;
    }

    // The text of a PDF by pdftotext -layout; *missing set when the tool is not installed.
    static QString PdfText(const QString& pdf, bool* missing) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        *missing = tool.isEmpty();
        if (*missing)
            return {};
        QProcess proc;
        proc.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        proc.waitForFinished(30000);
        return QString::fromUtf8(proc.readAllStandardOutput());
    }

    plat::TSimClock clock_;
    std::unique_ptr<dbtest::Conn> conn_;
    TpFIBDatabase* before_ = nullptr;
};
