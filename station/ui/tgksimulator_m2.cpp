/*
 * Gives the slots of a machine simulator their controls and shows their state. The simulator and
 * the plant belong to the caller and are held by reference, so both must outlive the window. On
 * each timeout the controls are copied into the slots by take, the simulator advances, and
 * show_slots brings the texts, lamps and work flag back. The controls are therefore the master for
 * the fields take copies: a change made to those in the simulator lasts until the next tick. The
 * first show goes the other way once, from settings to slots to controls, before the timer starts.
 */
#include "tgksimulator_m2.h"

#include "platform/inifile.h"
#include "tmachinerysim.h"
#include "uMES_CFG_Rec.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace {

QSpinBox* spin(QWidget* parent, int lo, int hi) {
    auto* s = new QSpinBox(parent);
    s->setRange(lo, hi);
    return s;
}

} // namespace

// Wraps the fixed pointer in a function so that both constructors share one path. The pointer is
// kept as it is, so the settings object must live as long as the window may use it.
TGKSimulator_m2::TGKSimulator_m2(TMachinerySim& sim, IMachinerySimPlant& plant,
                                 TCustomIniFile* settings, QWidget* parent)
    : TGKSimulator_m2(sim, plant, std::function<TCustomIniFile*()>([settings] { return settings; }),
                      parent) {}

TGKSimulator_m2::TGKSimulator_m2(TMachinerySim& sim, IMachinerySimPlant& plant,
                                 std::function<TCustomIniFile*()> settings, QWidget* parent)
    : QWidget(parent), sim_(sim), plant_(plant), settings_(std::move(settings)) {
    setWindowTitle(QStringLiteral("Symulator maszyn"));
    auto* layout = new QVBoxLayout(this);
    for (int n = 1; n <= TMachinerySim::kSlots; ++n) {
        auto* box = new QGroupBox(QStringLiteral("M") + QString::number(n), this);
        auto* g = new QGridLayout(box);
        TSlotControls& c = slot_controls[size_t(n)];
        c.machine = spin(box, 1, kMaxSlots);
        // T1 and T2 count ticks, so at 500 ms the limit of 100000 is 50000 seconds, nearly 14
        // hours.
        c.t1 = spin(box, 1, 100000);
        c.t2 = spin(box, 1, 100000);
        c.onoff = new QCheckBox(QStringLiteral("on/off"), box);
        c.level = new QComboBox(box);
        // The order matters: the index of the chosen text is what take stores as the slot's level.
        c.level->addItems({QStringLiteral("Małe zakłócenia"), QStringLiteral("Średnie zakócenia"),
                           QStringLiteral("Wysokie zakłócenia")});
        c.run = new QCheckBox(QStringLiteral("RUN"), box);
        c.kwh = new QCheckBox(QStringLiteral("kWh"), box);
        c.lamp = new QFrame(box);
        c.lamp->setFixedSize(14, 14);
        c.lamp->setFrameShape(QFrame::Box);
        // Without this the lamp would not paint the Window colour that show_slots puts in its
        // palette.
        c.lamp->setAutoFillBackground(true);
        c.label = new QLabel(box);
        c.status = new QLabel(box);
        c.kwhLabel = new QLabel(box);
        g->addWidget(c.machine, 0, 0);
        g->addWidget(new QLabel(QStringLiteral("T1"), box), 0, 1);
        g->addWidget(c.t1, 0, 2);
        g->addWidget(new QLabel(QStringLiteral("T2"), box), 0, 3);
        g->addWidget(c.t2, 0, 4);
        g->addWidget(c.onoff, 0, 5);
        g->addWidget(c.level, 0, 6);
        g->addWidget(c.run, 0, 7);
        g->addWidget(c.kwh, 0, 8);
        g->addWidget(c.lamp, 0, 9);
        g->addWidget(c.label, 1, 0, 1, 4);
        g->addWidget(c.status, 1, 4, 1, 3);
        g->addWidget(c.kwhLabel, 1, 7, 1, 3);
        layout->addWidget(box);
    }
    timer_.setInterval(TMachinerySim::kTickMs);
    connect(&timer_, &QTimer::timeout, this, &TGKSimulator_m2::onTimer);
}

void TGKSimulator_m2::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (sim_.first)
        return;
    if (TCustomIniFile* ini = settings_ ? settings_() : nullptr)
        sim_.LoadSettings(*ini);
    // Set even when there is no settings file, since the slots' own values then fill the controls.
    // closeEvent saves just when this flag is set.
    sim_.first = true;
    for (int n = 1; n <= TMachinerySim::kSlots; ++n) {
        const TMachinery_sim& m = sim_.M[size_t(n)];
        TSlotControls& c = slot_controls[size_t(n)];
        c.machine->setValue(m.nrsv);
        c.t1->setValue(m.speed);
        c.t2->setValue(m.speed2);
        c.onoff->setChecked(m.mode_onoff);
        c.level->setCurrentIndex(m.level);
    }
    // Started after the controls are filled, because the first tick copies them into the slots and
    // would otherwise replace the loaded values with the widgets' defaults. RUN and kWh are not
    // filled from the slots, so they begin switched off.
    timer_.start();
}

void TGKSimulator_m2::closeEvent(QCloseEvent* e) {
    // Picks up edits made since the last tick, so that they are saved too.
    take();
    TCustomIniFile* ini = settings_ ? settings_() : nullptr;
    if (ini && sim_.first)
        sim_.SaveSettings(*ini);
    QWidget::closeEvent(e);
}

void TGKSimulator_m2::take() {
    for (int n = 1; n <= TMachinerySim::kSlots; ++n) {
        TMachinery_sim& m = sim_.M[size_t(n)];
        const TSlotControls& c = slot_controls[size_t(n)];
        m.nr = n;
        m.nrsv = c.machine->value();
        m.speed = c.t1->value();
        m.speed2 = c.t2->value();
        m.mode_onoff = c.onoff->isChecked();
        m.level = c.level->currentIndex();
        m.run = c.run->isChecked();
        m.kwh_use = c.kwh->isChecked();
    }
}

void TGKSimulator_m2::show_slots() {
    for (int n = 1; n <= TMachinerySim::kSlots; ++n) {
        const TMachinery_sim& m = sim_.M[size_t(n)];
        TSlotControls& c = slot_controls[size_t(n)];
        c.label->setText(m.label);
        c.status->setText(m.tstatus);
        c.kwhLabel->setText(m.kwhLabel);
        QPalette p = c.lamp->palette();
        p.setColor(QPalette::Window, m.wy ? Qt::red : Qt::darkGray);
        c.lamp->setPalette(p);
    }
    // The signal goes out on a change, not on each tick. The remembered value is updated before
    // the emit, so a receiver that calls Step does not get the same change twice. It starts as
    // false, so a simulator that is idle from the start sends nothing.
    if (sim_.work != last_work_) {
        last_work_ = sim_.work;
        emit workChanged(sim_.work);
    }
}

void TGKSimulator_m2::Step() {
    take();
    sim_.Tick(plant_);
    show_slots();
}

// Keeps the order of Step but drives the simulator through Advance instead of Tick.
void TGKSimulator_m2::onTimer() {
    take();
    sim_.Advance(plant_);
    show_slots();
}
