#pragma once
// The window "Symulator koncentratora nr N": 64 switches standing in for the inputs of one
// simulated concentrator. A click sets the switch's simulator input; the switches follow the
// inputs every 50 ms, so what the machine simulator drives shows as well. The extended view
// adds two fast and two slow toggles that flip an input periodically, and a status-switch
// simulator that sets four inputs to the bits of a selector value.

#include "uS_STimer.h"

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;
class QSpinBox;
class TS_Inputs;

class TGKSimulator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSwitches = 64;

    TGKSimulator(int gk_nr, TS_Inputs& inputs, QWidget* parent = nullptr);

    // A toggle that flips one input whenever its tick count exceeds its period.
    struct TToggle {
        QCheckBox* enabled = nullptr; // "zmieniaj we"
        QSpinBox* input = nullptr;    // 1..64
        QSpinBox* period = nullptr;   // 0..200 ticks (fast) or seconds (slow)
        int count = 0;
    };

    // Takes the simulator inputs into the switches.
    void Refresh();
    // One 50 ms tick: the fast toggles, then the one-second tick when a new second began.
    void Tick();
    // The one-second tick: the slow toggles.
    void Sec1();
    // The status-switch simulator: the bits of the value, shown and, when on, put on the inputs.
    void StatusSwitch();
    // "po kolei od A".
    void InputsInOrder();
    // The value's bits A (bit 0) .. D (bit 3), inverted with "neg.".
    std::array<bool, 4> StatusBits() const;
    // "przelącznik": the compact or the extended view.
    void SetExtended(bool on);

    std::array<TToggle, 2> cfast{};
    std::array<TToggle, 2> cslow{};
    bool usen = false;
    QPushButton* switch_view = nullptr; // "przelącznik"
    QWidget* extended = nullptr;
    QComboBox* status_range = nullptr; // "4 p", "8 p", "10p", "16p"
    QSpinBox* status_value = nullptr;
    QCheckBox* status_neg = nullptr;          // "neg."
    QCheckBox* status_on = nullptr;           // "symulator przelącznika do zmiany statusu"
    std::array<QSpinBox*, 4> status_inputs{}; // A..D
    std::array<QFrame*, 4> leds{};            // leda..ledd
    QPushButton* in_order = nullptr;
    Tstimer stimer1;
    // The hint of switch i: the first machine whose main input it is.
    static QString HintOf(int gk_nr, int i);

    const int gk_nr;
    std::array<QCheckBox*, kSwitches + 1> switches{}; // 1..64, tagged by their input

private:
    void flip(int input);
    void advance(std::array<TToggle, 2>& toggles);
    QWidget* makeExtended();
    TS_Inputs& in_;
    QTimer timer_;
};
