#pragma once
// The window "Symulator maszyn": seven slots of the machine simulator, each with its machine,
// times T1 and T2 (500 ms ticks), mode, disturbance level, "RUN" and "kWh" switches, and the
// slot's state lines. The settings live in the program's local settings file, section simm.

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QSpinBox;
class TCustomIniFile;
class TMachinerySim;
class IMachinerySimPlant;

class TGKSimulator_m2 : public QWidget {
    Q_OBJECT
public:
    struct TSlotControls {
        QSpinBox* machine = nullptr;
        QSpinBox* t1 = nullptr;
        QSpinBox* t2 = nullptr;
        QCheckBox* onoff = nullptr;
        QComboBox* level = nullptr;
        QCheckBox* run = nullptr;
        QCheckBox* kwh = nullptr;
        QFrame* lamp = nullptr;
        QLabel* label = nullptr;
        QLabel* status = nullptr;
        QLabel* kwhLabel = nullptr;
    };

    // settings: where the slots' settings are read at the first activation and written when
    // the window closes (none: not kept).
    TGKSimulator_m2(TMachinerySim& sim, IMachinerySimPlant& plant, TCustomIniFile* settings,
                    QWidget* parent = nullptr);
    // The settings file as it is when the window needs it: the program's local settings file
    // is made again by the station's start-up, after the window exists.
    TGKSimulator_m2(TMachinerySim& sim, IMachinerySimPlant& plant,
                    std::function<TCustomIniFile*()> settings, QWidget* parent = nullptr);

    // One 500 ms tick at once: the controls into the slots, a tick, the slots into the view.
    void Step();

    std::array<TSlotControls, 8> slot_controls{}; // 1..7

signals:
    // The simulator's work flag changed.
    void workChanged(bool work);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void take();
    void show_slots();
    void onTimer();

    TMachinerySim& sim_;
    IMachinerySimPlant& plant_;
    std::function<TCustomIniFile*()> settings_;
    QTimer timer_;
    bool last_work_ = false;
};
