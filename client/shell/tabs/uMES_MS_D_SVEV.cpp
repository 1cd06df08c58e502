/*
 * Builds the event list page and turns user actions into reads of the list. The command "grupa"
 * and the filter controls set the inputs of Reload, which hands the machine group, the event group
 * and both check boxes to EV in one call. Add, toggle and double click go to the shared factory
 * objects instead, using the row selected in EV or the current group. The constructor makes all
 * widgets and handlers but reads nothing itself through Reload.
 */
#include "uMES_MS_D_SVEV.h"

#include "uHBXL_FIB.h"
#include "uMES_EV.h"
#include "uMES_TabTools.h"
#include "uMGUI.h"
#include "uMPI_Factory.h"
#include "uMPO_Factory.h"
#include "uMRP_Factory.h"

#include "tsvgrupa.h"
#include "uHBXC_dataView.h"
#include "uHBX_CORE.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TMES_MS_D_SVEV::TMES_MS_D_SVEV(QWidget* parent, TpFIBDatabase* db) : QWidget(parent) {
    setObjectName(QStringLiteral("TMES_MS_D_SVEV"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    QHBoxLayout* top = nullptr;
    Panel1 = TabTopPanel(this, lay, QStringLiteral("Panel1"), &top);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    top->addWidget(Label1);
    XiButton1 = new QPushButton(QStringLiteral("↻"), Panel1);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setFixedSize(34, 30);
    top->addWidget(XiButton1);
    // The index is the event group number passed on later: button 0 reads "ALL", buttons 1 to 6
    // show their own number.
    for (int i = 0; i < 7; ++i) {
        auto* b = new QPushButton(i == 0 ? QStringLiteral("ALL") : QString::number(i), Panel1);
        b->setObjectName(QStringLiteral("XiButton_ev%1").arg(i));
        b->setProperty("Tag", i);
        b->setFixedSize(i == 0 ? 48 : 34, 30);
        XiButton_ev[size_t(i)] = b;
        top->addWidget(b);
    }
    CheckBox1 = new QCheckBox(Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    top->addWidget(CheckBox1);
    CheckBox_cmt = new QCheckBox(QStringLiteral("O. CMT "), Panel1);
    CheckBox_cmt->setObjectName(QStringLiteral("CheckBox_cmt"));
    top->addWidget(CheckBox_cmt);
    XiButton_onoff = new QPushButton(QStringLiteral("ON/OFF"), Panel1);
    XiButton_onoff->setObjectName(QStringLiteral("XiButton_onoff"));
    top->addWidget(XiButton_onoff);
    XiButton13 = new QPushButton(QStringLiteral("+ CMT"), Panel1);
    XiButton13->setObjectName(QStringLiteral("XiButton13"));
    top->addWidget(XiButton13);
    top->addStretch(1);
    auto* body = new QHBoxLayout;
    lay->addLayout(body, 1);
    Panel_ev = new QWidget(this);
    Panel_ev->setObjectName(QStringLiteral("Panel_ev"));
    body->addWidget(Panel_ev, 1);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(410);
    auto* side = new QVBoxLayout(Panel2);
    side->setContentsMargins(2, 2, 2, 2);
    Image_ev = new QLabel(Panel2);
    Image_ev->setObjectName(QStringLiteral("Image_ev"));
    Image_ev->setFixedSize(TMES_EV::kCardSize);
    side->addWidget(Image_ev);
    AdvMemo1 = new QPlainTextEdit(Panel2);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    side->addWidget(AdvMemo1, 1);
    body->addWidget(Panel2);

    // EV gets Panel_ev, and then the memo and image label, so all three must exist before this
    // point.
    EV = std::make_unique<TMES_EV>(TMES_EV::kMachines, Panel_ev, db);
    EV->linkMI(AdvMemo1, Image_ev);
    // The grid pointer may be null, in which case the page works without the double click.
    if (EV->EVPView->dbgrid)
        connect(EV->EVPView->dbgrid, &QAbstractItemView::doubleClicked, this,
                [this] { ListDblClick(); });
    XIEVMenu = new TMXIMenu;
    XIEVMenu->setParent(this);
    for (int i = 0; i < 7; ++i)
        XIEVMenu->A[size_t(i)] = XiButton_ev[size_t(i)];
    XIEVMenu->init(6, 521);
    XIEVMenu->goClick = [this](int nr) { EventGroupClick(nr); };
    XIEVMenu->SetNr(0);
    ev_group = 0;
    connect(XiButton1, &QPushButton::clicked, this, [this] { Reload(); });
    // The clicked signal comes from user actions only, so setting a check box with setChecked does
    // not start a read.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { Reload(); });
    connect(CheckBox_cmt, &QCheckBox::clicked, this, [this] { Reload(); });
    connect(XiButton13, &QPushButton::clicked, this, [this] { XiButton13Click(); });
    connect(XiButton_onoff, &QPushButton::clicked, this, [this] { XiButton_onoffClick(); });
    // By default this runs three rounds of event processing with a 100 ms sleep each, so the
    // calling thread is held for at least about 300 ms.
    settle = [] {
        for (int i = 0; i < 3; ++i) {
            TFIBReportRead::ProcessEvents();
            QThread::msleep(100);
        }
    };
}

// Defined here, where TMES_EV is a complete type, because the unique_ptr in the header sees only a
// forward declaration. EV is destroyed before the base class deletes the child widgets it was
// given.
TMES_MS_D_SVEV::~TMES_MS_D_SVEV() = default;

void TMES_MS_D_SVEV::FormBuild() {
    Label1->setText(slang(500));
    CheckBox1->setText(slang(513));
}

// Takes the group from the global SVGrupa, not from the two numbers, so SVGrupa.nr must be set
// before the command is sent. Other commands are ignored, and the result is 0 in either case.
int32_t TMES_MS_D_SVEV::FormCommand(const QString& cmd, int32_t, int32_t) {
    if (cmd == QLatin1String("grupa")) {
        grupa = SVGrupa.nr;
        Reload();
    }
    return 0;
}

int TMES_MS_D_SVEV::Reload() {
    return EV->Get_Mode1(grupa, ev_group, CheckBox1->isChecked(), CheckBox_cmt->isChecked());
}

// Stores the choice even while no machine group is set (grupa 0), so the next Reload applies it.
void TMES_MS_D_SVEV::EventGroupClick(int nr) {
    ev_group = nr;
    if (grupa != 0)
        Reload();
}

// Does nothing without a selected event and machine. Both numbers are taken before the reload, and
// the id is then used to find the same event again in the new list. When AddComentComent returns
// false, the list is left as it is.
void TMES_MS_D_SVEV::XiButton13Click() {
    const int id = EV->GetId();
    const int sv = EV->GetNrSv();
    if (id == 0 || sv == 0)
        return;
    if (!MPO_Factory.AddComentComent(sv, id))
        return;
    if (settle)
        settle();
    Reload();
    EV->FindId(id);
}

// Acts on the whole current group, not on the selected row, and does not read the list again.
void TMES_MS_D_SVEV::XiButton_onoffClick() {
    MRP_Factory.OnOffEventsGr(grupa);
}

void TMES_MS_D_SVEV::ListDblClick() {
    const int sv = EV->GetNrSv();
    if (sv != 0)
        MPI_Factory.sv_panel_info(sv);
}
