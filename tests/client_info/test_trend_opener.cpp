// The monthly trend the program's openers give a machine: the standard window in the standard
// client, the full-HD one in the full-HD client, each for the machine asked and captioned with
// its name.
#include "info_test_app.h"

#include "uMPI_TrendHD_MC.h"
#include "uMPI_Trend_MC.h"

#include "uHBX_CORE.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

namespace {

class TrendOpener : public InfoTest {
protected:
    void SetUp() override {
        InfoTest::SetUp();
        // The windows keep their place in the local settings: a file of this test's own.
        auto& slot = HBX.CFG->A.AppLIniFile;
        // The reference lets both moves work on the global slot itself. The previous settings
        // object is parked in savedIni_, not destroyed, so TearDown can hand it back.
        savedIni_ = std::move(slot);
        slot = std::make_unique<TIniFile>(home_.filePath(QStringLiteral("local.ini")));
    }
    void TearDown() override {
        // Move assignment destroys this test's TIniFile here, while home_ still exists; the
        // directory goes only with the fixture.
        HBX.CFG->A.AppLIniFile = std::move(savedIni_);
        InfoTest::TearDown();
    }
    QTemporaryDir home_;
    std::unique_ptr<TIniFile> savedIni_;
};

TEST_F(TrendOpener, EachLayoutOpensItsMonthlyTrendOfTheMachineAsked) {
    struct Case {
        const char* name;
        bool hd;
        int machine;
        const char* window;
    };
    const Case cases[] = {
        {"standard client", false, 61, "TMPI_Trend_MC"},
        {"full-HD client", true, 62, "TMPI_TrendHD_MC"},
    };
    SetMachine({61, "Prasa 61", 6, 75.0f, 120, 3, 40.0f});
    SetMachine({62, "Zgrzewarka 62", 6, 75.0f, 120, 3, 40.0f});
    MPI_Factory.InstallOpeners(MPI_WindowOpeners());
    // Runs even when the ASSERT below leaves the test early, so later tests find an empty set of
    // openers.
    const auto back = qScopeGuard([] { MPI_Factory.InstallOpeners({}); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        THdLayout layout(c.hd);
        struct Seen {
            QString window, title;
            int machine = 0;
            bool hdWindow = false;
        };
        std::vector<Seen> seen;
        QTimer closer;
        closer.setInterval(20);
        // Trend_MC is expected to block in a modal event loop, so the window can be inspected only
        // from a timer started beforehand. Each tick that finds a modal window records it and
        // closes it, which lets the call return.
        QObject::connect(&closer, &QTimer::timeout, [&seen] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            Seen s{w->objectName(), w->windowTitle()};
            // A full-HD window must also derive from TMPI_Trend_MC: otherwise machine stays 0 and
            // the comparison with 62 fails.
            if (auto* t = dynamic_cast<TMPI_Trend_MC*>(w))
                s.machine = t->nrsv;
            s.hdWindow = dynamic_cast<TMPI_TrendHD_MC*>(w) != nullptr;
            seen.push_back(s);
            w->close();
        });
        closer.start();
        MPI_Factory.Trend_MC(c.machine);
        closer.stop();
        // Stops before seen[0] is read from an empty vector; a second recorded window fails too.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].window, QString::fromLatin1(c.window));
        EXPECT_EQ(seen[0].hdWindow, c.hd);
        EXPECT_EQ(seen[0].machine, c.machine);
        EXPECT_EQ(seen[0].title, slang(631) + u' ' + cfg_sv[size_t(c.machine)].nazwa);
    }
    EXPECT_TRUE(TMesFacadeLog::Instance().Calls().empty()) << "no call went unopened";
}

} // namespace
