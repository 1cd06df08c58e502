#pragma once
// What the constructor's window tests share: an offscreen application with the MES phrases, an
// embedded database holding a small plant's configuration, the test dialog, and the pictures
// of the windows in the build folder's screens/.

#include "screenshot.h"
#include "test_app.h"
#include "test_db_fixture.h"
#include "test_dialog.h"

#include "mes_phrases.h"
#include "mes_state.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_Lang.h"
#include "uK_tools.h"
#include "uMES_DB_CFG.h"
#include "uk_wf.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace ktest {

inline void App() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApp();
    static const bool icon = (HBX_UseProgramIcon(THBX_Program::Constructor), true);
    Q_UNUSED(icon);
}

// The picture of a shown window as screens/<its class>_<name>.png.
inline void Screenshot(QWidget* w, const QString& name) {
    w->show();
    QApplication::processEvents();
    shots::Save(*w, QStringLiteral(VINTU_SCREENS_DIR), name);
}

// A plant as the constructor writes it: two reasons (ids 5 and 6, dsrID at 12), a category,
// model 3 with reasons in slots 3 and 7, model 9 using reason 6 in slot 25, an aggregate and a
// container model, and a machine on model 3.
inline QStringList PlantLines() {
    return TMesIni::SplitLines(QString::fromUtf8(
        "[gbl]\nfma=Zakład\n\n"
        "[dsr]\nnr1=1\nid1=5\nn1=Nastawa\nsb1=2\nnr2=2\nid2=6\nn2=Czekanie <b>\nsb2=5\n\n"
        "[dsrID]\nid=12\n\n"
        "[dkb]\nnr1=1\nid1=2\nn1=Rysa\nnr2=2\nid2=4\nn2=Pęknięcie\n\n"
        "[dkbID]\nid=4\n\n"
        "[M3]\nname=Prasa\nmode=0\nmptime=7\npwyd=0\nuuop=0\nsri3=5\nsrin3=4\nsri7=6\n"
        "kbid0=2\n\n"
        "[M4]\nname=Agregat A\nmode=1\n\n"
        "[M5]\nname=Kontener\nmode=2\n\n"
        "[M9]\nname=Wtryskarka\nmode=0\nsri24=6\nbrakonr=4\n\n"
        "[V1]\nname=Prasa 1\nmodel=3\nuse=1\n\n"));
}

class Fixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        App();
        static const bool phrases = [] {
            static QTemporaryDir home;
            nlang.Init(home.path());
            return MES_LoadPhrases(nullptr);
        }();
        Q_UNUSED(phrases);
        static const QString path =
            dbtest::MakeDatabase(QStringLiteral("ctor.fdb"), HBX_SchemaScript(THBX_Schema::Main));
        path_ = &path;
    }

    void SetUp() override {
        ASSERT_FALSE(path_->isEmpty());
        home_ = std::make_unique<QTemporaryDir>();
        HBX_SetProgramPlace(home_->path() + QLatin1Char('/'), QStringLiteral("test"));
        QDir().mkpath(home_->path() + QStringLiteral("/cfg_map"));
        conn = std::make_unique<dbtest::Conn>(*path_);
        ASSERT_TRUE(conn->db.Connected());
        MES_ResetGlobals();
        dialog = InstallTestDialog();
        MES_CFG_Set.SetQuery(&conn->q);
        TK_WF.query = &conn->q;
        TK_WF.openers = {};
        KClipbrd = TKClipbrd();
        StorePlant(PlantLines());
    }

    void TearDown() override {
        TK_WF.openers = {};
        TK_WF.query = nullptr;
        MES_CFG_Set.SetQuery(nullptr);
        conn.reset();
    }

    // Stores lines as the text of row 1 and loads it as the program does at start.
    void StorePlant(const QStringList& lines) {
        QString error;
        ASSERT_TRUE(MES_StoreConfigText(&conn->q, TMesIni::EncodeLines(lines), &error))
            << error.toStdString();
        MES_CFG_Set.LoadConfig();
        TK_WF.ConfigLoaded(MES_CFG_Set);
    }

    // The text of row 1 as stored now.
    QByteArray StoredBytes() {
        QByteArray bytes;
        EXPECT_TRUE(
            myFib.GetBlob(&conn->q, 1, QStringLiteral("CFG_CFG"), QStringLiteral("ini"), bytes));
        return bytes;
    }
    TMesIni Stored() {
        TMesIni ini;
        ini.SetLines(TMesIni::SplitLines(TMesIni::DecodeText(StoredBytes())));
        return ini;
    }

    static const QString* path_;
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<dbtest::Conn> conn;
    TTestDialog* dialog = nullptr;
};

inline const QString* Fixture::path_ = nullptr;

// The plant vintu_mkdb makes of the demo configuration in folder/db: the database file, or
// empty with *error (mkdb's messages).
inline QString MakeDemoPlant(const QString& folder, QString* error) {
    dbtest::TheEnv(); // the private engine root a child process shares
    const QString db = folder + QStringLiteral("/db");
    QDir().mkpath(db);
    QProcess mkdb;
    mkdb.start(QStringLiteral(VINTU_MKDB),
               {QStringLiteral("--folder"), db, QStringLiteral("--config"),
                QStringLiteral(VINTU_DEMO_CONFIG)});
    if (!mkdb.waitForFinished(120000) || mkdb.exitCode() != 0) {
        *error = QString::fromUtf8(mkdb.readAllStandardError());
        return QString();
    }
    return db + QStringLiteral("/vintu_mes.fdb");
}

// Runs this test program's cases matching filter in a second process with the variables of
// env added; its standard output, and its exit code in *code.
inline QString RunChild(const QString& filter, const QList<QPair<QString, QString>>& env,
                        int* code) {
    QProcess child;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto& [k, v] : env)
        e.insert(k, v);
    child.setProcessEnvironment(e);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + filter});
    *code = child.waitForFinished(120000) ? child.exitCode() : -1;
    return QString::fromUtf8(child.readAllStandardOutput());
}

} // namespace ktest
