// The machine simulator window under the offscreen platform: its slot controls drive the
// simulated inputs, and its settings are kept in section simm.

#include "platform/inifile.h"
#include "test_app.h"
#include "tgksimulator_m.h"
#include "tgksimulator_m2.h"
#include "tmachinerysim.h"
#include "user_input.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <gtest/gtest.h>
#include <map>

namespace {

// Machine 4 works on input (1, 7) of a simulated concentrator.
class Plant : public IMachinerySimPlant {
public:
    bool MachineUsed(int nrsv) const override { return nrsv == 4; }
    QString MachineName(int) const override { return QStringLiteral("Prasa 4"); }
    int32_t Status(int) const override { return status; }
    int32_t Concentrator(int) const override { return 1; }
    int32_t Input(int) const override { return 7; }
    int32_t KwhAssistant(int) const override { return 0; }
    int32_t AsConcentrator(int) const override { return 0; }
    int32_t AsInput(int) const override { return 0; }
    // Only concentrator 1 counts as simulated, the same one Concentrator names, so the slot's
    // writes to input (1, 7) go to a simulated device.
    bool Simulated(int k) const override { return k == 1; }
    // Reading through operator[] adds a missing pair as false, so an input nobody has set yet
    // reads as off.
    bool Get(int k, int i) const override { return sw[{k, i}]; }
    void Set(int k, int i, bool on) override { sw[{k, i}] = on; }
    // With 6 the slots of both windows run. The tests change it to 0 or 2 while a slot is running
    // to make the machine stop.
    int32_t status = 6;
    // Get is const but may insert a missing pair, so the map has to be mutable.
    mutable std::map<std::pair<int, int>, bool> sw;
};

} // namespace

TEST(MachineSimulatorWindow, SlotControlsDriveTheInputs) {
    TestApp();
    TMemIniFile ini(QString{});
    // The prefix m2 ties a key to slot 2: m2sv 4 puts machine 4 in slot_controls[2], and m2t1 1
    // gives that slot its T1.
    ini.WriteInteger(QStringLiteral("simm"), QStringLiteral("m2sv"), 4);
    ini.WriteInteger(QStringLiteral("simm"), QStringLiteral("m2t1"), 1);
    TMachinerySim sim(5);
    Plant plant;
    // The simulator, the plant and the ini are declared before the window, so they are destroyed
    // after it and stay valid for its whole life.
    TGKSimulator_m2 w(sim, plant, &ini);
    bool work = false;
    QObject::connect(&w, &TGKSimulator_m2::workChanged, [&](bool on) { work = on; });
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Symulator maszyn"));
    ASSERT_EQ(w.slot_controls[2].machine->value(), 4); // loaded at the first activation
    EXPECT_EQ(w.slot_controls[2].level->currentText(), QStringLiteral("Małe zakłócenia"));

    w.Step(); // not running yet
    EXPECT_EQ(w.slot_controls[2].status->text(), QStringLiteral("STOP"));
    EXPECT_FALSE(plant.Get(1, 7));
    EXPECT_FALSE(work);

    userinput::ClickButton(w.slot_controls[2].run);
    w.Step();
    EXPECT_TRUE(plant.Get(1, 7));
    EXPECT_TRUE(work);
    EXPECT_EQ(w.slot_controls[2].label->text(), QStringLiteral("Prasa 4  k:1  in:7"));
    // Counted from the click, tick 1 switched the input on and tick 3 switches it off again, so
    // these two steps make up one full period.
    w.Step();
    w.Step();
    EXPECT_FALSE(plant.Get(1, 7)); // T1 1: a toggle every second tick

    plant.status = 0; // the machine stopped: the input stays as it is
    // Two ticks are a full period at T1 1, so a slot that was still running would have switched
    // the input on by now.
    w.Step();
    w.Step();
    EXPECT_FALSE(plant.Get(1, 7));
    EXPECT_EQ(w.slot_controls[2].status->text(), QStringLiteral("STOP [0]"));

    w.slot_controls[2].t2->setValue(9);
    // Closing writes the settings back. The read below falls back to 0, so a key that was not
    // written cannot pass for the 9.
    w.close();
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("simm"), QStringLiteral("m2t2"), 0), 9);
}

TEST(WorkSimulatorWindow, SlotsToggleTheMachineInputBySeconds) {
    TestApp();
    TMemIniFile ini(QString{});
    ini.WriteInteger(QStringLiteral("smm"), QStringLiteral("m1sv"), 4);
    ini.WriteInteger(QStringLiteral("smm"), QStringLiteral("m1t"), 2);
    Plant plant;
    // This window takes a function that returns the ini, where the machine simulator window takes
    // the pointer itself.
    TGKSymulator_m w(plant, [&ini] { return &ini; });
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Symulator pracy maszyn"));
    // Checked before the window is shown: slot 3 still has its own number as the machine. The
    // stored values of slot 1 are checked after show.
    EXPECT_EQ(w.slot_controls[3].machine->value(), 3); // machine defaults 1..4
    w.show();
    ASSERT_EQ(w.slot_controls[1].machine->value(), 4);
    ASSERT_EQ(w.slot_controls[1].t->value(), 2);
    w.slot_controls[1].run->setChecked(true);
    // t = 2: the input toggles on every third second.
    struct Step {
        int seconds;
        bool on;
    };
    // The steps add up over the cases: off after second 2, on at second 3, off again at second 6.
    // A period is therefore t + 1 = 3 calls of Step.
    for (const Step& s : {Step{2, false}, Step{1, true}, Step{3, false}}) {
        for (int i = 0; i < s.seconds; ++i)
            w.Step();
        EXPECT_EQ(plant.Get(1, 7), s.on);
    }
    EXPECT_TRUE(w.slot_controls[1].label->text().contains(QStringLiteral("step:2")));
    // A machine that does not work stops the slot and leaves its input.
    plant.status = 2;
    // Four seconds are longer than the period of three, so a slot that was still running would
    // have switched the input on.
    for (int i = 0; i < 4; ++i)
        w.Step();
    EXPECT_FALSE(plant.Get(1, 7));
    EXPECT_TRUE(w.slot_controls[1].label->text().contains(QStringLiteral("STOP")));
    // The settings go back when the window closes.
    w.slot_controls[1].t->setValue(9);
    w.slot_controls[1].level->setCurrentIndex(2);
    w.close();
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("smm"), QStringLiteral("m1t"), 0), 9);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("smm"), QStringLiteral("m1c"), 0), 2);
}

TEST(WorkSimulatorWindow, TheScheduleLengthensSomePeriodsByLevel) {
    TSimRandom rnd(3);
    TWorkSimSlot s;
    s.t = 10;
    struct Case {
        const char* name;
        int level;
        int step;
        int max_extra;
    };
    // With t 10 a period must lie between 10 and 10 + max_extra: medium at step 41 may give 10 to
    // 29, while high at step 50 must give exactly 10.
    for (const Case& c : {Case{"small, plain step", 0, 1, 0}, Case{"small at 20", 0, 20, 2},
                          Case{"medium at 41", 1, 41, 19}, Case{"high at 90", 2, 90, 119},
                          Case{"high, plain step", 2, 50, 0}}) {
        SCOPED_TRACE(c.name);
        s.level = c.level;
        s.step = c.step;
        // Period draws from rnd, so each case is sampled twenty times and held to its bounds
        // instead of to one value.
        for (int i = 0; i < 20; ++i) {
            const int p = s.Period(rnd);
            EXPECT_GE(p, 10);
            EXPECT_LE(p, 10 + c.max_extra);
        }
    }
}
