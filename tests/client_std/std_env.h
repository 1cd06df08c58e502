#pragma once
// What the standard client's tests share: the offscreen application with the phrases and the
// demo plant's configuration (client_shell_env.h), fresh settings, the facade log cleared and
// the test dialog installed; pictures go into the build folder's screens/.

#include "client_shell_env.h"
#include "screenshot.h"
#include "test_dialog.h"
#include "uMES_ClientHD_Setup.h"
#include "uMES_FacadeLog.h"
#include "uMES_G_Art.h"
#include "uMES_G_Res.h"

#include <QtCore/QDir>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

class StdTest : public ::testing::Test {
protected:
    TAppFirst app_;
    TTestDialog* dialog = nullptr;
    void SetUp() override {
        FreshMes(true);
        InstallMesArtwork(MES_G_Res);
        MES_Client_Setup = TMES_Client_Setup{};
        TMesFacadeLog::Instance().Clear();
        dialog = InstallTestDialog();
    }
    void TearDown() override { MES_ResetGlobals(); }
    static QString Last() { return TMesFacadeLog::Instance().Last(); }
    static void Screen(QWidget* w, const QString& name) {
        EXPECT_TRUE(shots::Save(*w, QStringLiteral(VINTU_SCREENS_DIR), name));
    }
};
