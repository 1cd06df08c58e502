// The concentrator simulator window under the offscreen platform: its switches change the
// simulated inputs, and follow what the machine simulator drives.

#include "platform/clock.h"
#include "test_app.h"
#include "tgksimulator.h"
#include "uMES_CFG_Rec.h"
#include "uS_Inputs.h"
#include "ui_driver.h"
#include "user_input.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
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
        userinput::ClickButton(w.switches[size_t(c.i)]);
        EXPECT_TRUE(in.simulator_input[3][size_t(c.i)].load());
        EXPECT_FALSE(in.simulator_input[2][size_t(c.i)].load());
        userinput::ClickButton(w.switches[size_t(c.i)]);
        EXPECT_FALSE(in.simulator_input[3][size_t(c.i)].load());
    }
    // The switches follow the inputs the machine simulator sets.
    in.SetSimInput(3, 40, true);
    w.Refresh();
    EXPECT_TRUE(w.switches[40]->isChecked());
    cfg_sv[7] = saved;
}

TEST(ConcentratorSimulatorWindow, TogglesAndTheStatusSwitchDriveInputs) {
    TestApp();
    plat::TSimClock clock;
    clock.Set(plat::EncodeDateTime(2026, 3, 7, 8, 0, 0));
    plat::SetClock(&clock);
    TS_Inputs in;
    TGKSimulator w(2, in);
    w.show();
    EXPECT_FALSE(w.usen);
    EXPECT_FALSE(w.extended->isVisible());
    userinput::ClickButton(w.switch_view);
    EXPECT_TRUE(w.usen);
    EXPECT_TRUE(w.extended->isVisible());

    // A fast toggle with period 2 flips its input on every third tick.
    w.cfast[0].enabled->setChecked(true);
    w.cfast[0].input->setValue(5);
    w.cfast[0].period->setValue(2);
    struct Step {
        int ticks;
        bool on;
    };
    for (const Step& s : {Step{2, false}, Step{1, true}, Step{3, false}}) {
        for (int i = 0; i < s.ticks; ++i)
            w.Tick();
        EXPECT_EQ(in.simulator_input[2][5].load(), s.on);
    }
    // A slow toggle counts seconds of the station clock.
    w.cslow[0].enabled->setChecked(true);
    w.cslow[0].input->setValue(9);
    w.cslow[0].period->setValue(1);
    for (int s = 1; s <= 2; ++s) {
        clock.Set(plat::EncodeDateTime(2026, 3, 7, 8, 0, s));
        w.Tick();
    }
    EXPECT_TRUE(in.simulator_input[2][9].load());

    // The status switch: value 5 of "8 p" is A and C; negated, B and D.
    w.status_range->setCurrentIndex(1);
    EXPECT_EQ(w.status_value->maximum(), 7);
    w.status_value->setValue(5);
    w.status_on->setChecked(true);
    w.Tick();
    const bool expected[4] = {true, false, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(in.simulator_input[2][size_t(61 + i)].load(), expected[i]) << i;
    w.status_neg->setChecked(true);
    w.Tick();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(in.simulator_input[2][size_t(61 + i)].load(), !expected[i]) << i;
    ui_driver::Screenshot(&w, QStringLiteral("concentrator_simulator"));
    // "po kolei od A" numbers B..D after A.
    w.status_inputs[0]->setValue(20);
    userinput::ClickButton(w.in_order);
    EXPECT_EQ(w.status_inputs[3]->value(), 23);
    plat::SetClock(nullptr);
}
