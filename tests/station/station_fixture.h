#pragma once
// A station folder in a temporary directory, simulated time and a scripted dialog facade.

#include "platform/clock.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMES_BASE.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Records what the station would have shown and answers the way the test says.
class TScriptedDialog : public THBX_Dialog {
public:
    QStringList shown;
    bool answer = false;
    void OK_Stop(const QString& html) override { shown << "stop: " + html; }
    void OK_Warning(const QString& html) override { shown << "warning: " + html; }
    void OK_Info(const QString& html) override { shown << "info: " + html; }
    bool YesNo(const QString& html, bool) override {
        shown << "question: " + html;
        return answer;
    }
};

// The station's databases, made once per test process in a folder that lives as long as the
// process (the database client keeps the engine root of its first use).
struct TStationDb {
    QTemporaryDir dir;
    QString baza; // [sql] baza of the station folders
    QString error;
};

inline TStationDb& StationDb() {
    static TStationDb db;
    static bool made = false;
    if (!made) {
        made = true;
        const QString root = db.dir.path() + QStringLiteral("/");
        db.baza = root + QStringLiteral("db/");
        if (HBX_PrepareFirebirdRoot(root, &db.error))
            THBX_DBTool::CreateSchemaDatabases(db.baza, root, QStringLiteral("SYSDBA"), QString(),
                                               nullptr, &db.error);
    }
    return db;
}

class StationFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(runtime.isValid());
        qputenv("VINTU_RUNTIME_DIR", runtime.path().toUtf8());
        HBX_SetProgramPlace(home.path(), QStringLiteral("Vintu_OEE_MES_Stacja"));
        auto d = std::make_unique<TScriptedDialog>();
        dialog = d.get();
        HBX.InstallDialog(std::move(d));
        clock.Set(plat::EncodeDateTime(2026, 3, 7, 8, 5, 30));
        plat::SetClock(&clock);
        SVData = TSVDataArray{};
        for (auto& s : cfg_sv)
            s = TCFGSV();
        for (auto& m : cfg_model)
            m = TCFGModel();
    }
    void TearDown() override {
        plat::SetClock(nullptr);
        qunsetenv("VINTU_RUNTIME_DIR");
    }
    QString path(const QString& name) const { return home.filePath(name); }
    // serwer.ini with the given settings, pointing at the test databases.
    void writeIni(const QByteArray& settings = QByteArray()) const {
        const TStationDb& db = StationDb();
        ASSERT_TRUE(db.error.isEmpty()) << db.error.toStdString();
        write("serwer.ini", settings + "\r\n[sql]\r\nbaza=" + db.baza.toUtf8() + "\r\n");
    }
    void write(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir home;
    QTemporaryDir runtime;
    plat::TSimClock clock;
    TScriptedDialog* dialog = nullptr;
};
