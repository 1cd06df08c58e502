#include "uMPO_Host_Market.h"

#include "uHBXL_Vgrid.h"
#include "uMPO_Factory.h"
#include "uMPO_Ui.h"

#include "uHBX_CORE.h"
#include "uMARKET_tool.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

TMPO_Host_Market::TMPO_Host_Market(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TMPO_Host_Market"));
    auto* lay = new QVBoxLayout(this);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    QFont f = Label2->font();
    f.setPointSize(14);
    Label2->setFont(f);
    lay->addWidget(Label2);
    SG1 = new QTableWidget(11, 6, this);
    SG1->setObjectName(QStringLiteral("SG1"));
    SG1->horizontalHeader()->hide();
    SG1->verticalHeader()->hide();
    SG1->verticalHeader()->setDefaultSectionSize(46);
    SG1->setColumnWidth(0, 220);
    SG1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(SG1, 1);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    WaitTimer = new QTimer(this);
    WaitTimer->setInterval(100);
    connect(WaitTimer, &QTimer::timeout, this, [this] {
        if (!wait.Busy()) {
            WaitTimer->stop();
            MPO_WaitCursor(false);
        }
    });
}

TMPO_Host_Market::~TMPO_Host_Market() {
    if (WaitTimer->isActive())
        MPO_WaitCursor(false);
}

int32_t TMPO_Host_Market::FormCommand(const QString& cmd, int32_t n1, int32_t) {
    if (cmd != QLatin1String("svn"))
        return 0;
    nrsv = n1;
    const bool sv = nrsv >= 1 && nrsv <= kMaxSlots;
    Label2->setText(QStringLiteral("Market: ") +
                    (sv ? market_crr[size_t(nrsv)].name.Get() : QString()));
    sg_tools.Rcells(SG1, 0, 0, QStringLiteral("Komponent"));
    sg_tools.Rcells(SG1, 1, 0, QStringLiteral("Stan"));
    sg_tools.Rcells(SG1, 2, 0, QStringLiteral("Minimum"));
    const bool perm = TMPO_Perms::Current().market;
    const auto rows = MPO_MarketRows(nrsv);
    for (int r = 1; r <= 10; ++r) {
        const TMPO_MarketRow& row = rows[size_t(r)];
        sg_tools.Rcells(SG1, 0, r, row.name);
        if (!row.named)
            continue;
        sg_tools.Rcells(SG1, 1, r, QString());
        if (QTableWidgetItem* it = SG1->item(r, 1)) {
            QFont f = it->font();
            f.setPointSize(18);
            it->setFont(f);
        }
        sg_tools.Rints(SG1, 2, r, row.alarm);
        if (perm) {
            QPushButton* add =
                sg_tools.AddButton(SG1, 4, r, QStringLiteral("+") + QString::number(row.start));
            add->setObjectName(QStringLiteral("add%1").arg(r));
            connect(add, &QPushButton::clicked, this, [this, r] { AddClick(r); });
            QPushButton* set = sg_tools.AddButton(SG1, 5, r, QStringLiteral("SET"));
            set->setObjectName(QStringLiteral("set%1").arg(r));
            connect(set, &QPushButton::clicked, this, [this, r] { SetClick(r); });
        }
    }
    Timer1->start();
    Timer1Timer();
    return 0;
}

void TMPO_Host_Market::Timer1Timer() {
    const auto rows = MPO_MarketRows(nrsv);
    for (int r = 1; r <= 10; ++r) {
        const TMPO_MarketRow& row = rows[size_t(r)];
        if (!row.named)
            continue;
        // The count keeps the cell's own item, and with it the large font it was given.
        QTableWidgetItem* it = SG1->item(r, 1);
        if (it)
            it->setText(QString::number(row.count));
        else
            sg_tools.Rints(SG1, 1, r, row.count);
        if ((it = SG1->item(r, 1)))
            it->setBackground(QColor(int(row.color & 0xFF), int((row.color >> 8) & 0xFF),
                                     int((row.color >> 16) & 0xFF)));
    }
}

void TMPO_Host_Market::AddClick(int r) {
    if (wait.Busy())
        return;
    if (auto c = MPO_MarketAddCommand(nrsv, r))
        MPO_Factory.Send(*c);
    Sent();
}

void TMPO_Host_Market::SetClick(int r) {
    if (wait.Busy())
        return;
    const int32_t shown = sg_tools.GetInteger(SG1, 1, r);
    const QString name = r >= 1 && r <= 10 ? MPO_MarketRows(nrsv)[size_t(r)].name : QString();
    // A cancelled calculator answers the count shown, which is sent as it is.
    const int32_t v = MPO_CalcInt(QStringLiteral("Nowa wartość dla ") + name, shown);
    if (auto c = MPO_MarketSetCommand(nrsv, r, v))
        MPO_Factory.Send(*c);
    Sent();
}

void TMPO_Host_Market::Sent() {
    wait.Start(700);
    if (!WaitTimer->isActive()) {
        MPO_WaitCursor(true);
        WaitTimer->start();
    }
}

void TMPO_Host_Market::closeEvent(QCloseEvent* e) {
    Timer1Timer();
    Timer1->stop();
    QWidget::closeEvent(e);
}
