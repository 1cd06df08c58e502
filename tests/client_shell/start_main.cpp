// A test program started as the client programs start: its tests run inside the start-up the
// client mains go through, in a plant folder of its own that is removed afterwards.

#include "uMES_ClientMain.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("VINTU_HOME", home.path().toLocal8Bit());
    return MesClientMain(argc, argv, QStringLiteral("test_client_start"), THBX_Program::Client,
                         [] { return RUN_ALL_TESTS(); });
}
