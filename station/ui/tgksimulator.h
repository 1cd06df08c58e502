#pragma once
// The window "Symulator koncentratora nr N": 64 switches standing in for the inputs of one
// simulated concentrator. A click sets the switch's simulator input; the switches follow the
// inputs every 50 ms, so what the machine simulator drives shows as well.

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>
#include <array>

class QCheckBox;
class TS_Inputs;

class TGKSimulator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSwitches = 64;

    TGKSimulator(int gk_nr, TS_Inputs& inputs, QWidget* parent = nullptr);

    // Takes the simulator inputs into the switches.
    void Refresh();
    // The hint of switch i: the first machine whose main input it is.
    static QString HintOf(int gk_nr, int i);

    const int gk_nr;
    std::array<QCheckBox*, kSwitches + 1> switches{}; // 1..64, tagged by their input

private:
    TS_Inputs& in_;
    QTimer timer_;
};
