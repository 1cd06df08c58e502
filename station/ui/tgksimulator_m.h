#pragma once
// The window "Symulator pracy maszyn": four slots that work machines on simulated
// concentrators by seconds. Once a second each running slot whose machine works counts, and
// when the count passes the slot's period the machine's main input toggles; the period is the
// slot's time t, lengthened by random seconds at a few steps of a schedule of the slot's
// disturbance level. The kWh switch adds the energy pulses of the machine's kWh assistant.
// The settings live in the program's local settings file, section smm.

#include "tmachinerysim.h"

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class TCustomIniFile;

// One slot of the four-slot simulator.
class TWorkSimSlot {
public:
    static constexpr int kSteps = 100; // the step returns to 0 after this

    int nrsv = 1;
    int32_t t = 1; // seconds
    int level = 0; // 0 small, 1 medium, 2 high
    bool run = false;
    bool kwh = false;

    int32_t count = 0;
    int32_t period = 0;
    int32_t step = 0;
    QString state;
    TMachinery_sim energy; // the kWh pulses, by the machine simulator's rule

    // The period at the current step.
    int32_t Period(TSimRandom& rnd) const;
    // One second.
    void Sec(IMachinerySimPlant& plant, TSimRandom& rnd);
};

class TGKSymulator_m : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlots = 4;

    struct TSlotControls {
        QSpinBox* machine = nullptr;
        QSpinBox* t = nullptr;
        QComboBox* level = nullptr;
        QCheckBox* run = nullptr;
        QCheckBox* kwh = nullptr;
        QLabel* label = nullptr;
    };

    TGKSymulator_m(IMachinerySimPlant& plant, std::function<TCustomIniFile*()> settings,
                   QWidget* parent = nullptr, uint32_t seed = 1);

    // One second at once: the controls into the slots, a second, the slots into the view.
    void Step();

    std::array<TWorkSimSlot, kSlots + 1> work_slots{};     // 1..4
    std::array<TSlotControls, kSlots + 1> slot_controls{}; // 1..4
    bool first = false;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    IMachinerySimPlant& plant_;
    std::function<TCustomIniFile*()> settings_;
    TSimRandom rnd_;
    QTimer timer_;
};
