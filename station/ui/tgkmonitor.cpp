/*
 * Shows the concentrator links in two windows that read the shared PortsMenager on a timer. The
 * single-link monitor paints its lamps from the link's current input bits, by way of ModuleShown
 * and LampOn, and its timer runs only while the window is shown. The overview fills one table row
 * per link from the configuration, the link's record and the time-out flags. A link without a
 * record is normal for both: lamps read as off and counters stay blank.
 */
#include "tgkmonitor.h"

#include "uRS_Matrix.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// Pixel geometry of the painted places. The monitor's minimum size is built from the same numbers,
// 4 * 220 + 20 = 900 wide and 60 + 150 + 80 = 290 high, so a change here alters both.
constexpr int kTop = 60;
constexpr int kPlaceW = 220;
constexpr int kPlaceH = 150;
constexpr int kLamp = 16;

// Null for a number outside 1..8 and for a link that has no record, so callers must test the
// result. The pointer is borrowed: look it up again at each use instead of keeping it.
const TMES_RS_Rec* Link(int nr) {
    return nr >= 1 && nr <= 8 ? PortsMenager.rs[size_t(nr)].get() : nullptr;
}

} // namespace

TGKMonitor::TGKMonitor(int nr, QWidget* parent) : QWidget(parent), gk_nr(nr) {
    setWindowTitle(QStringLiteral("Monitor koncentratora nr ") + QString::number(gk_nr));
    auto* root = new QVBoxLayout(this);
    count_label = new QLabel(this);
    config_label = new QLabel(this);
    root->addWidget(count_label);
    root->addWidget(config_label);
    root->addStretch(1);
    auto* bottom = new QHBoxLayout;
    ok_button = new QPushButton(QStringLiteral("OK"), this);
    bottom->addStretch(1);
    bottom->addWidget(ok_button);
    root->addLayout(bottom);
    connect(ok_button, &QPushButton::clicked, this, &QWidget::close);
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &TGKMonitor::Refresh);
    setMinimumSize(4 * kPlaceW + 20, kTop + kPlaceH + 80);
}

bool TGKMonitor::ModuleShown(int place) const {
    const TMES_RS_Rec* rs = Link(gk_nr);
    // Places fill from the left: a port_mode of 2 shows modules at places 1 and 2 and leaves 3 and
    // 4 as empty frames.
    return rs && place >= 1 && place <= int(rs->port_mode.load());
}

bool TGKMonitor::LampOn(int input) const {
    const TMES_RS_Rec* rs = Link(gk_nr);
    if (!rs)
        return false;
    // Input 1 is bit 0, so input 17, the first lamp of module 2, is bit 16.
    if (input >= 1 && input <= 64)
        return (rs->Inputs() >> (input - 1)) & 1u;
    // Virtual input 112 is bit 0 and 127 is bit 15. Numbers 65..111 belong to neither word and
    // read as off.
    if (input >= 112 && input <= 127)
        return (rs->VirtualInputs() >> (input - 112)) & 1u;
    return false;
}

void TGKMonitor::Refresh() {
    const TMES_RS_Rec* rs = Link(gk_nr);
    count_label->setText(rs ? rs->countStr() : QString());
    config_label->setText(PortsMenager.GetConfigStr(gk_nr));
    // The labels are set directly, but the lamps change only through the paint event queued here.
    update();
}

void TGKMonitor::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int m = 1; m <= 4; ++m) {
        const QRect place(10 + (m - 1) * kPlaceW, kTop, kPlaceW - 10, kPlaceH);
        p.setPen(Qt::gray);
        p.setBrush(ModuleShown(m) ? QColor(40, 60, 90) : QColor(235, 235, 235));
        p.drawRect(place);
        if (!ModuleShown(m))
            continue;
        // Draws eight lamps for inputs first to first + 7. The label base is passed separately
        // because a virtual input's label differs from its number: 112 is labelled 12.
        auto row = [&](int y, int first, const QColor& on, int labelBase) {
            for (int i = 0; i < 8; ++i) {
                const QRect lamp(place.x() + 8 + i * 25, y, kLamp, kLamp);
                p.setPen(Qt::black);
                p.setBrush(LampOn(first + i) ? on : Qt::white);
                p.drawEllipse(lamp);
                p.setPen(Qt::white);
                p.drawText(QRect(lamp.x() - 4, y + kLamp, kLamp + 8, 14), Qt::AlignCenter,
                           QString::number(labelBase + i));
            }
        };
        if (m == 1) {
            // The virtual inputs 100+: labelled 12..19 above the module and 20..27 below it.
            row(place.y() + 4, 112, Qt::green, 12);
            row(place.bottom() - 34, 120, Qt::green, 20);
            p.setPen(Qt::white);
            p.drawText(QRect(place.x(), place.y() + 36, place.width(), 14), Qt::AlignCenter,
                       QStringLiteral("wejścia wirtualne 100+"));
        }
        // Each module covers 16 inputs in two rows: module 3 shows 33..40 in the upper row and
        // 41..48 in the lower.
        row(place.y() + 52, 16 * m - 15, Qt::red, 16 * m - 15);
        row(place.y() + 84, 16 * m - 7, Qt::red, 16 * m - 7);
    }
}

void TGKMonitor::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Fills the labels at once instead of leaving them stale until the first timer tick.
    Refresh();
    timer_.start();
}

void TGKMonitor::hideEvent(QHideEvent* e) {
    timer_.stop();
    QWidget::hideEvent(e);
}

void GK_FitColumns(QTableWidget* g) {
    const QAbstractItemView* view = g; // the table's hint is not public through the table
    const QHeaderView* h = g->horizontalHeader();
    for (int c = 0; c < g->columnCount(); ++c) {
        int need = view->sizeHintForColumn(c);
        // A hidden header shows no titles, so then the cell contents alone decide the width.
        if (!h->isHidden())
            need = std::max(need, h->sectionSizeHint(c));
        if (g->columnWidth(c) < need)
            g->setColumnWidth(c, need);
    }
}

TGKOverview::TGKOverview(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Koncentratory"));
    auto* root = new QVBoxLayout(this);
    grid = new QTableWidget(8, 8, this);
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("Nr"), QStringLiteral("Tryb"), QStringLiteral("COM"),
         QStringLiteral("timeOut"), QStringLiteral("_"), QStringLiteral("Zapytań"),
         QStringLiteral("Pakiety dobre"), QStringLiteral("Pakiety wadliwe")});
    grid->verticalHeader()->hide();
    // Eight links of one line each: rows as high as their text, so all show at the window's
    // size; the columns fit their titles and values and the last one takes the rest.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    root->addWidget(grid, 1);
    ok_button = new QPushButton(QStringLiteral("OK"), this);
    root->addWidget(ok_button, 0, Qt::AlignRight);
    connect(ok_button, &QPushButton::clicked, this, &QWidget::close);
    timer_.setInterval(600);
    connect(&timer_, &QTimer::timeout, this, &TGKOverview::Refresh);
    // Unlike the monitor's, this timer starts at construction and is not tied to showing or
    // hiding.
    timer_.start();
    resize(760, 320);
    Refresh();
}

void TGKOverview::Refresh() {
    for (int k = 1; k <= 8; ++k) {
        const TRSConfig& c = PortsMenager.cfg[size_t(k)];
        const TMES_RS_Rec* rs = Link(k);
        // A simulated link has no real port, so its port, time-out and counter cells stay blank.
        const bool real = !c.sim;
        const QStringList cells = {
            QString::number(k),
            real ? TPortsMenager::ModeText(c.port_mode) : QStringLiteral("Symulator"),
            real ? QString::number(c.port_nr) : QString(),
            real ? QString::number(c.timeout) : QString(),
            QString(),
            real && rs ? QString::number(rs->count_q.load()) : QString(),
            real && rs ? QString::number(rs->count_pakiet.load()) : QString(),
            real && rs ? QString::number(rs->count_error.load()) : QString()};
        for (int col = 0; col < cells.size(); ++col) {
            // Items are created on the first pass and reused afterwards; setItem hands their
            // ownership to the table.
            QTableWidgetItem* it = grid->item(k - 1, col);
            if (!it) {
                it = new QTableWidgetItem;
                grid->setItem(k - 1, col, it);
            }
            it->setText(cells[col]);
        }
        // The flags are indexed by link number, and the size test keeps k inside the array. A link
        // beyond its end counts as not timed out.
        const bool tout = k < int(PortsMenager.tmout.size()) && PortsMenager.tmout[size_t(k)];
        // Needs the item made by the loop above. White marks a simulated link whatever its flag,
        // pink a time-out, green a real link without one.
        grid->item(k - 1, 2)->setBackground(!real  ? QColor(Qt::white)
                                            : tout ? QColor(255, 196, 196)
                                                   : QColor(230, 255, 198));
    }
    // May narrow columns as well as widen them, unlike GK_FitColumns.
    grid->resizeColumnsToContents();
}
