/*
 * Plays the production pulses of machines by toggling their plant inputs after timed waits. A
 * one-second timer runs Step, which copies the controls into the slots, lets Sec advance each slot
 * and writes the outcome to its label. Sec asks Period for the length of the next wait and hands
 * the machine on to the energy simulator. The four slots share one random generator, so a draw in
 * one slot shifts the numbers the others get later. The timer starts on show, after the saved
 * settings have reached the controls, and closing writes them back.
 */
#include "tgksimulator_m.h"

#include "platform/inifile.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>

namespace {

const QString kSection = QStringLiteral("smm");

// Key(2, "sv") gives m2sv. Loading and saving must build the same names, or stored settings are
// not found again.
QString Key(int n, const char* name) {
    return QStringLiteral("m") + QString::number(n) + QString::fromLatin1(name);
}

// The steps of each level at which a period gets random extra seconds, and how many at most.
struct TExtra {
    // Both ends belong to the range, so {20, 20, 3} covers the single step 20.
    int from, to, extra;
};
constexpr TExtra kSchedule0[] = {{20, 20, 3}, {60, 61, 5}};
constexpr TExtra kSchedule1[] = {{10, 12, 10}, {40, 42, 20}, {75, 75, 30}};
constexpr TExtra kSchedule2[] = {{5, 8, 20}, {30, 33, 40}, {60, 62, 60}, {90, 90, 120}};

} // namespace

// With level 1 and t = 5, step 11 falls in 10..12 and gives 5 + rnd.below(10), while step 13
// matches no range and gives 5. Levels other than 1 and 2 use the first schedule. The generator is
// drawn from just at scheduled steps.
int32_t TWorkSimSlot::Period(TSimRandom& rnd) const {
    const TExtra* begin = kSchedule0;
    const TExtra* end = std::end(kSchedule0);
    if (level == 1)
        begin = kSchedule1, end = std::end(kSchedule1);
    else if (level == 2)
        begin = kSchedule2, end = std::end(kSchedule2);
    for (const TExtra* e = begin; e != end; ++e)
        if (step >= e->from && step <= e->to)
            return t + rnd.below(e->extra);
    return t;
}

void TWorkSimSlot::Sec(IMachinerySimPlant& plant, TSimRandom& rnd) {
    const int32_t status = plant.MachineUsed(nrsv) ? plant.Status(nrsv) : -1;
    energy.nrsv = nrsv;
    energy.kwh_use = kwh && run;
    if (!run || status != TMachinery_sim::kStatusWork) {
        state = QStringLiteral("STOP");
        count = 0;
        step = 0;
        // Zero means that no wait has been drawn, so the next working second starts afresh with
        // the slot's current t and level.
        period = 0;
    } else {
        if (period == 0)
            period = Period(rnd);
        // The count has to exceed the period: with a period of 5, calls 1 to 5 count up and the
        // sixth toggles the input. Two toggles make one full on/off cycle.
        if (++count > period) {
            count = 0;
            const int32_t k = plant.Concentrator(nrsv), i = plant.Input(nrsv);
            // Only a concentrator the station plays is written: a real one's inputs come
            // from its link.
            if (plant.Simulated(k) && i >= 1 && i <= 64)
                plant.Set(k, i, !plant.Get(k, i));
            // Steps run from 0 to kSteps inclusive, 101 in all. They move on even when the input
            // was not written, so the schedule keeps its pace.
            step = step >= kSteps ? 0 : step + 1;
            period = Period(rnd);
        }
        state = QStringLiteral("step:") + QString::number(step) + QStringLiteral("  t:") +
                QString::number(count) + QLatin1Char('/') + QString::number(period);
    }
    // Energy depends on RUN and a used machine, not on the work status, so it is also called for a
    // slot that shows STOP because its machine stands.
    if (run && status >= 0)
        energy.energy(plant, rnd, status);
}

TGKSymulator_m::TGKSymulator_m(IMachinerySimPlant& plant, std::function<TCustomIniFile*()> settings,
                               QWidget* parent, uint32_t seed)
    : QWidget(parent), plant_(plant), settings_(std::move(settings)), rnd_(seed) {
    setWindowTitle(QStringLiteral("Symulator pracy maszyn"));
    auto* g = new QGridLayout(this);
    for (int n = 1; n <= kSlots; ++n) {
        TSlotControls& c = slot_controls[size_t(n)];
        c.machine = new QSpinBox(this);
        c.machine->setRange(1, 512);
        c.machine->setValue(n);
        c.t = new QSpinBox(this);
        c.t->setRange(1, 3600);
        c.level = new QComboBox(this);
        c.level->addItems(
            {QStringLiteral("small"), QStringLiteral("medium"), QStringLiteral("high")});
        c.run = new QCheckBox(QStringLiteral("RUN"), this);
        c.kwh = new QCheckBox(QStringLiteral("kWh"), this);
        c.label = new QLabel(this);
        g->addWidget(new QLabel(QStringLiteral("S") + QString::number(n), this), n, 0);
        g->addWidget(c.machine, n, 1);
        g->addWidget(c.t, n, 2);
        g->addWidget(c.level, n, 3);
        g->addWidget(c.run, n, 4);
        g->addWidget(c.kwh, n, 5);
        g->addWidget(c.label, n, 6);
    }
    g->setColumnStretch(6, 1);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &TGKSymulator_m::Step);
}

// The controls are read anew each second, but a changed t or level waits for the next draw of a
// period. Switching RUN off for one step forces that draw.
void TGKSymulator_m::Step() {
    for (int n = 1; n <= kSlots; ++n) {
        TWorkSimSlot& s = work_slots[size_t(n)];
        const TSlotControls& c = slot_controls[size_t(n)];
        s.nrsv = c.machine->value();
        s.t = c.t->value();
        s.level = c.level->currentIndex();
        s.run = c.run->isChecked();
        s.kwh = c.kwh->isChecked();
        s.Sec(plant_, rnd_);
        c.label->setText(plant_.MachineName(s.nrsv) + QStringLiteral("  ") + s.state +
                         QStringLiteral("  ") + s.energy.kwhLabel);
    }
}

void TGKSymulator_m::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Stored values are loaded at the first show alone, so hiding and showing the window keeps
    // what the user has set since. The spin boxes clamp what they get: a stored machine 600
    // becomes 512.
    if (!first) {
        first = true;
        if (TCustomIniFile* ini = settings_ ? settings_() : nullptr) {
            for (int n = 1; n <= kSlots; ++n) {
                TSlotControls& c = slot_controls[size_t(n)];
                c.machine->setValue(ini->ReadInteger(kSection, Key(n, "sv"), n));
                c.t->setValue(ini->ReadInteger(kSection, Key(n, "t"), 1));
                c.level->setCurrentIndex(ini->ReadInteger(kSection, Key(n, "c"), 0));
            }
        }
    }
    timer_.start();
}

void TGKSymulator_m::closeEvent(QCloseEvent* e) {
    // Without the check of first, a window closed before its first show would overwrite the stored
    // settings with the controls' defaults. RUN and kWh are not stored.
    if (TCustomIniFile* ini = settings_ ? settings_() : nullptr; ini && first) {
        for (int n = 1; n <= kSlots; ++n) {
            const TSlotControls& c = slot_controls[size_t(n)];
            ini->WriteInteger(kSection, Key(n, "sv"), c.machine->value());
            ini->WriteInteger(kSection, Key(n, "t"), c.t->value());
            ini->WriteInteger(kSection, Key(n, "c"), c.level->currentIndex());
        }
    }
    QWidget::closeEvent(e);
}
