// The concentrator simulator window under the offscreen platform: its switches change the
// simulated inputs, and follow what the machine simulator drives.

#include "test_app.h"
#include "tgksimulator.h"
#include "uMES_CFG_Rec.h"
#include "uS_Inputs.h"

#include <QtWidgets/QCheckBox>
#include <gtest/gtest.h>

TEST(ConcentratorSimulatorWindow, SwitchesChangeTheSimulatedInputs) {
    TestApp();
    TS_Inputs in;
    const TCFGSV saved = cfg_sv[7];
    cfg_sv[7].use = true;
    cfg_sv[7].nazwa = QStringLiteral("Wtryskarka 7");
    cfg_sv[7].we.koncentrator = 3;
    cfg_sv[7].we.weG = 12;
    TGKSimulator w(3, in);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Symulator koncentratora nr 3"));
    EXPECT_EQ(w.switches[12]->toolTip(), QStringLiteral("Wtryskarka 7"));
    EXPECT_EQ(w.switches[12]->property("tag").toInt(), 12);
    struct Case {
        const char* name;
        int i;
    };
    for (const Case& c : {Case{"first", 1}, Case{"a machine's input", 12}, Case{"last", 64}}) {
        SCOPED_TRACE(c.name);
        w.switches[size_t(c.i)]->click();
        EXPECT_TRUE(in.simulator_input[3][size_t(c.i)].load());
        EXPECT_FALSE(in.simulator_input[2][size_t(c.i)].load());
        w.switches[size_t(c.i)]->click();
        EXPECT_FALSE(in.simulator_input[3][size_t(c.i)].load());
    }
    // The switches follow the inputs the machine simulator sets.
    in.SetSimInput(3, 40, true);
    w.Refresh();
    EXPECT_TRUE(w.switches[40]->isChecked());
    cfg_sv[7] = saved;
}
