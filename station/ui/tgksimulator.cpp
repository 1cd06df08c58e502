/*
 * Lets a user drive the inputs of one simulated concentrator by hand, by periodic toggles or by a
 * coded selector. The state lives in TS_Inputs: the controls write it through SetSimInput, and
 * Refresh copies it back into the check boxes. A 50 ms timer runs Tick, which advances the fast
 * toggles, gives stimer1 the time so that it can call Sec1 for the slow ones, applies the status
 * switch and refreshes last, so the boxes show what that same tick changed.
 */
#include "tgksimulator.h"

#include "platform/clock.h"
#include "uMES_CFG_Rec.h"
#include "uS_Inputs.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace {

// A background of its own for each concentrator 1..8.
constexpr std::array<const char*, 9> kColours{"#f0f0f0", "#f6e7c8", "#d9ecf7", "#dff2d8", "#f3dede",
                                              "#e8def3", "#f7f3c8", "#d8f0ee", "#ececec"};
constexpr int kColumns = 8;

} // namespace

// The inputs are held by reference and must outlive the window, since the timer uses them until it
// is destroyed.
TGKSimulator::TGKSimulator(int nr, TS_Inputs& inputs, QWidget* parent)
    : QWidget(parent), gk_nr(nr), in_(inputs) {
    setWindowTitle(QStringLiteral("Symulator koncentratora nr ") + QString::number(gk_nr));
    // Entry 0 is the neutral colour for a number outside 1..8, which keeps the index inside the
    // table.
    const size_t colour = (gk_nr >= 1 && gk_nr <= 8) ? size_t(gk_nr) : 0;
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(QString::fromLatin1(kColours[colour])));
    setPalette(p);
    auto* grid = new QGridLayout;
    for (int i = 1; i <= kSwitches; ++i) {
        auto* box = new QCheckBox(QString::number(i), this);
        box->setProperty("tag", i);
        box->setToolTip(HintOf(gk_nr, i));
        // Must stay clicked, not toggled: clicked is not emitted by setChecked, so Refresh can
        // move a box without writing the value back to the inputs.
        connect(box, &QCheckBox::clicked, this,
                [this, i](bool on) { in_.SetSimInput(gk_nr, i, on); });
        switches[size_t(i)] = box;
        // Rows of eight: switch 10 lands in row 1, column 1, both counted from 0.
        grid->addWidget(box, (i - 1) / kColumns, (i - 1) % kColumns);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    switch_view = new QPushButton(QStringLiteral("przelącznik"), this);
    layout->addWidget(switch_view, 0, Qt::AlignLeft);
    extended = makeExtended();
    layout->addWidget(extended);
    connect(switch_view, &QPushButton::clicked, this, [this] { SetExtended(!usen); });
    SetExtended(false);
    stimer1.OnSec1 = [this] { Sec1(); };
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &TGKSimulator::Tick);
    timer_.start();
    Refresh();
}

QWidget* TGKSimulator::makeExtended() {
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    // Builds one grid row and stores its widgets in the toggle. They are children of w, so the
    // toggle's pointers own nothing.
    auto toggleRow = [&](TToggle& t, int row, int input, const QString& unit) {
        t.enabled = new QCheckBox(QStringLiteral("zmieniaj we"), w);
        t.input = new QSpinBox(w);
        t.input->setRange(1, kSwitches);
        t.input->setValue(input);
        t.period = new QSpinBox(w);
        t.period->setRange(0, 200);
        t.period->setValue(10);
        g->addWidget(t.enabled, row, 0);
        g->addWidget(t.input, row, 1);
        g->addWidget(t.period, row, 2);
        g->addWidget(new QLabel(unit, w), row, 3);
    };
    toggleRow(cfast[0], 0, 1, QStringLiteral("x 50 ms"));
    toggleRow(cfast[1], 1, 2, QStringLiteral("x 50 ms"));
    toggleRow(cslow[0], 2, 3, QStringLiteral("s"));
    toggleRow(cslow[1], 3, 4, QStringLiteral("s"));

    status_on = new QCheckBox(QStringLiteral("symulator przelącznika do zmiany statusu"), w);
    g->addWidget(status_on, 4, 0, 1, 4);
    status_range = new QComboBox(w);
    status_range->addItems({QStringLiteral("4 p"), QStringLiteral("8 p"), QStringLiteral("10p"),
                            QStringLiteral("16p")});
    status_value = new QSpinBox(w);
    status_neg = new QCheckBox(QStringLiteral("neg."), w);
    g->addWidget(status_range, 5, 0);
    g->addWidget(status_value, 5, 1);
    g->addWidget(status_neg, 5, 2);
    auto* bits = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* name = new QLabel(QString(QChar(u'A' + i)), w);
        leds[size_t(i)] = new QFrame(w);
        leds[size_t(i)]->setFixedSize(14, 14);
        leds[size_t(i)]->setFrameShape(QFrame::Box);
        status_inputs[size_t(i)] = new QSpinBox(w);
        status_inputs[size_t(i)]->setRange(1, kSwitches);
        status_inputs[size_t(i)]->setValue(61 + i);
        bits->addWidget(name);
        bits->addWidget(leds[size_t(i)]);
        bits->addWidget(status_inputs[size_t(i)]);
    }
    g->addLayout(bits, 6, 0, 1, 4);
    in_order = new QPushButton(QStringLiteral("po kolei od A"), w);
    g->addWidget(in_order, 7, 0);
    connect(in_order, &QPushButton::clicked, this, &TGKSimulator::InputsInOrder);
    // The selector's range: 0..3, 0..7, 0..9 or 0..15.
    auto range = [this] {
        static constexpr int kMax[] = {3, 7, 9, 15};
        const int i = status_range->currentIndex();
        // setRange also pulls the current value inside: 12 chosen under "16p" becomes 7 on a
        // change to "8 p". An index outside the list falls back to 0..3.
        status_value->setRange(0, kMax[i >= 0 && i < 4 ? i : 0]);
    };
    connect(status_range, &QComboBox::currentIndexChanged, this, range);
    // The items were added before the signal was connected, so the first range has to be set by
    // hand.
    range();
    return w;
}

void TGKSimulator::SetExtended(bool on) {
    // Changes only the view: toggles and the status switch that are checked keep working while
    // their controls are hidden.
    usen = on;
    extended->setVisible(on);
    adjustSize();
}

void TGKSimulator::flip(int input) {
    // The array is indexed directly below, so both numbers are checked first; one out of range
    // flips nothing.
    if (input < 1 || input > kSwitches || gk_nr < 1 || gk_nr > kInConcentrators)
        return;
    const bool on =
        in_.simulator_input[size_t(gk_nr)][size_t(input)].load(std::memory_order_relaxed);
    in_.SetSimInput(gk_nr, input, !on);
}

void TGKSimulator::advance(std::array<TToggle, 2>& toggles) {
    for (TToggle& t : toggles) {
        if (!t.enabled->isChecked())
            continue;
        // The count has to pass the period, so a flip comes every period + 1 calls: a fast toggle
        // set to 10 flips on each 11th tick, nominally 550 ms, and 0 flips on every call. An
        // unchecked toggle keeps its count and resumes from it.
        if (++t.count > t.period->value()) {
            t.count = 0;
            flip(t.input->value());
        }
    }
}

void TGKSimulator::Tick() {
    advance(cfast);
    stimer1.testing(plat::Clock().Now());
    StatusSwitch();
    Refresh();
}

void TGKSimulator::Sec1() {
    advance(cslow);
}

std::array<bool, 4> TGKSimulator::StatusBits() const {
    std::array<bool, 4> b{};
    const int v = status_value->value();
    // The comparison inverts each bit when "neg." is checked: value 5 sets A and C, and with
    // "neg." B and D instead.
    for (int i = 0; i < 4; ++i)
        b[size_t(i)] = (((v >> i) & 1) != 0) != status_neg->isChecked();
    return b;
}

void TGKSimulator::StatusSwitch() {
    const std::array<bool, 4> b = StatusBits();
    for (int i = 0; i < 4; ++i) {
        const QString css = b[size_t(i)] ? QStringLiteral("background: red;")
                                         : QStringLiteral("background: white;");
        // Setting a style sheet makes Qt restyle the widget, so it is done only on a change, not
        // on all twenty ticks a second.
        if (leds[size_t(i)]->styleSheet() != css)
            leds[size_t(i)]->setStyleSheet(css);
        // The squares follow the value even when this is off. When on, the four inputs are written
        // on every tick, which overrides a click on one of them; if two letters name the same
        // input, the later letter wins.
        if (status_on->isChecked() && gk_nr >= 1 && gk_nr <= kInConcentrators)
            in_.SetSimInput(gk_nr, status_inputs[size_t(i)]->value(), b[size_t(i)]);
    }
}

void TGKSimulator::InputsInOrder() {
    const int a = status_inputs[0]->value();
    // Numbers past the last switch are skipped: with A at 62, B becomes 63, C becomes 64 and D
    // keeps its value.
    for (int i = 1; i < 4; ++i)
        if (a + i <= kSwitches)
            status_inputs[size_t(i)]->setValue(a + i);
}

QString TGKSimulator::HintOf(int nr, int i) {
    // The lowest slot in use wins when several machines share the input; with no match the hint is
    // empty. The constructor asks once per switch, so an open window keeps the names it was built
    // with.
    for (int n = 1; n <= kMaxSlots; ++n) {
        const TCFGSV& sv = cfg_sv[size_t(n)];
        if (sv.use && sv.we.koncentrator == nr && sv.we.weG == i)
            return sv.nazwa;
    }
    return QString();
}

void TGKSimulator::Refresh() {
    // A number with no row in the input array leaves the boxes as they are.
    if (gk_nr < 1 || gk_nr > kInConcentrators)
        return;
    for (int i = 1; i <= kSwitches; ++i) {
        const bool on =
            in_.simulator_input[size_t(gk_nr)][size_t(i)].load(std::memory_order_relaxed);
        if (switches[size_t(i)]->isChecked() != on)
            switches[size_t(i)]->setChecked(on);
    }
}
