/*
 * The constructor lays out the widgets once, and text commands then switch the timer on and off.
 * The timer is only configured there, so it stays still until a command starts it; closing the
 * widget stops it. The slider is the sole writer of zoom here, and both begin at 0.
 */
#include "uMES_MS_D_Market.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

TMES_MS_D_Market::TMES_MS_D_Market(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TMES_MS_D_Market"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    top->setContentsMargins(8, 4, 8, 4);
    Label1 = new QLabel(QStringLiteral("MARKET"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setPointSize(16);
    f.setBold(true);
    Label1->setFont(f);
    AdvTrackBar1 = new QSlider(Qt::Horizontal, this);
    AdvTrackBar1->setObjectName(QStringLiteral("AdvTrackBar1"));
    AdvTrackBar1->setRange(0, 3);
    AdvTrackBar1->setFixedWidth(150);
    top->addWidget(Label1);
    top->addSpacing(40);
    top->addWidget(AdvTrackBar1);
    top->addStretch(1);
    lay->addLayout(top);
    sg1 = new QTableWidget(this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    sg1->setAutoScroll(false);
    sg1->setStyleSheet(QStringLiteral("QTableWidget::item:selected{border:1px solid red}"));
    lay->addWidget(sg1, 1);
    // valueChanged fires only on a change, so no first call is needed: the slider's minimum and
    // zoom's initial value are both 0.
    connect(AdvTrackBar1, &QSlider::valueChanged, this, [this](int v) { zoom = v; });
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

// Unknown commands fall through without effect, and the result is 0 in every case.
int32_t TMES_MS_D_Market::FormCommand(const QString& cmd, int32_t, int32_t) {
    if (cmd == QLatin1String("tabactive")) {
        Timer1->start();
    } else if (cmd == QLatin1String("tabdeactive")) {
        Timer1->stop();
    } else if (cmd == QLatin1String("grupa")) {
        // Begins a fresh interval, so the next tick comes a full 200 ms after the command.
        Timer1->stop();
        Timer1->start();
    }
    return 0;
}

void TMES_MS_D_Market::FormClose() {
    Timer1->stop();
}

void TMES_MS_D_Market::closeEvent(QCloseEvent* e) {
    FormClose();
    QWidget::closeEvent(e);
}
