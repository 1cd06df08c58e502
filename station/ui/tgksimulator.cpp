#include "tgksimulator.h"

#include "uMES_CFG_Rec.h"
#include "uS_Inputs.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

// A background of its own for each concentrator 1..8.
constexpr std::array<const char*, 9> kColours{"#f0f0f0", "#f6e7c8", "#d9ecf7", "#dff2d8", "#f3dede",
                                              "#e8def3", "#f7f3c8", "#d8f0ee", "#ececec"};
constexpr int kColumns = 8;

} // namespace

TGKSimulator::TGKSimulator(int nr, TS_Inputs& inputs, QWidget* parent)
    : QWidget(parent), gk_nr(nr), in_(inputs) {
    setWindowTitle(QStringLiteral("Symulator koncentratora nr ") + QString::number(gk_nr));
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
        connect(box, &QCheckBox::clicked, this,
                [this, i](bool on) { in_.SetSimInput(gk_nr, i, on); });
        switches[size_t(i)] = box;
        grid->addWidget(box, (i - 1) / kColumns, (i - 1) % kColumns);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &TGKSimulator::Refresh);
    timer_.start();
    Refresh();
}

QString TGKSimulator::HintOf(int nr, int i) {
    for (int n = 1; n <= kMaxSlots; ++n) {
        const TCFGSV& sv = cfg_sv[size_t(n)];
        if (sv.use && sv.we.koncentrator == nr && sv.we.weG == i)
            return sv.nazwa;
    }
    return QString();
}

void TGKSimulator::Refresh() {
    if (gk_nr < 1 || gk_nr > kInConcentrators)
        return;
    for (int i = 1; i <= kSwitches; ++i) {
        const bool on =
            in_.simulator_input[size_t(gk_nr)][size_t(i)].load(std::memory_order_relaxed);
        if (switches[size_t(i)]->isChecked() != on)
            switches[size_t(i)]->setChecked(on);
    }
}
