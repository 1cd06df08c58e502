// The machine simulator window under the offscreen platform: its slot controls drive the
// simulated inputs, and its settings are kept in section simm.

#include "platform/inifile.h"
#include "test_app.h"
#include "tgksimulator_m2.h"
#include "tmachinerysim.h"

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
    bool Simulated(int k) const override { return k == 1; }
    bool Get(int k, int i) const override { return sw[{k, i}]; }
    void Set(int k, int i, bool on) override { sw[{k, i}] = on; }
    int32_t status = 6;
    mutable std::map<std::pair<int, int>, bool> sw;
};

} // namespace

TEST(MachineSimulatorWindow, SlotControlsDriveTheInputs) {
    TestApp();
    TMemIniFile ini(QString{});
    ini.WriteInteger(QStringLiteral("simm"), QStringLiteral("m2sv"), 4);
    ini.WriteInteger(QStringLiteral("simm"), QStringLiteral("m2t1"), 1);
    TMachinerySim sim(5);
    Plant plant;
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

    w.slot_controls[2].run->click();
    w.Step();
    EXPECT_TRUE(plant.Get(1, 7));
    EXPECT_TRUE(work);
    EXPECT_EQ(w.slot_controls[2].label->text(), QStringLiteral("Prasa 4  k:1  in:7"));
    w.Step();
    w.Step();
    EXPECT_FALSE(plant.Get(1, 7)); // T1 1: a toggle every second tick

    plant.status = 0; // the machine stopped: the input stays as it is
    w.Step();
    w.Step();
    EXPECT_FALSE(plant.Get(1, 7));
    EXPECT_EQ(w.slot_controls[2].status->text(), QStringLiteral("STOP [0]"));

    w.slot_controls[2].t2->setValue(9);
    w.close();
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("simm"), QStringLiteral("m2t2"), 0), 9);
}
