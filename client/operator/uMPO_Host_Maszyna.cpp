/*
 * Builds the person panels and action buttons for one machine and keeps them in step with its live
 * state. The constructor wires the clicks to MPO_Factory, either directly or through a handler
 * that first asks for a text or number and builds a command from it. Nothing ticks until
 * FormCommand receives "svn", which stores the machine number, refreshes once and starts Timer1.
 * From then on Timer1Timer computes one state per tick and writes it to the panels and buttons.
 * The shared value is nrsv: clicks and ticks read it when they run, so they follow a change of
 * machine.
 */
#include "uMPO_Host_Maszyna.h"

#include "thbx_htmlabel.h"
#include "uMPO_Factory.h"
#include "uMPO_Rules.h"
#include "uMPO_Ui.h"

#include "thbx_usr.h"
#include "uHBX_CORE.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Returns a panel owned by parent and hands its label back through the reference, so the member
// passed in points to the new label. The buttons arrive with another parent and are moved under
// the panel; hiding the panel in Timer1Timer therefore hides its buttons too.
QWidget* PersonPanel(QWidget* parent, const char* name, THBX_HTMLabel*& label,
                     std::initializer_list<QPushButton*> buttons) {
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    auto* lay = new QHBoxLayout(p);
    label = new THBX_HTMLabel(p);
    label->setMinimumWidth(320);
    label->setMaximumHeight(90);
    lay->addWidget(label, 1);
    for (QPushButton* b : buttons) {
        b->setParent(p);
        b->setMinimumWidth(220);
        lay->addWidget(b);
    }
    return p;
}

} // namespace

TMPO_HOST_Maszyna::TMPO_HOST_Maszyna(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TMPO_HOST_Maszyna"));
    auto* lay = new QVBoxLayout(this);
    // The number given last is what the connection below reads back as Tag. A leave value is the
    // take value plus 4: 10 and 14, 12 and 16, 13 and 17. XiButton1 repeats 14, but its click
    // calls ChangeUserFromList and reads no tag.
    XiButton_op_on = MPO_Button(this, "XiButton_op_on", slang(358), 10);
    XiButton_op_off = MPO_Button(this, "XiButton_op_off", slang(359), 14);
    XiButton1 = MPO_Button(this, "XiButton1", slang(389), 14);
    XiButton_ur_on = MPO_Button(this, "XiButton_ur_on", slang(361), 12);
    XiButton_ur_off = MPO_Button(this, "XiButton_ur_off", slang(362), 16);
    XiButton_s_on = MPO_Button(this, "XiButton_s_on", slang(364), 13);
    XiButton_s_off = MPO_Button(this, "XiButton_s_off", slang(365), 17);
    Panel_operator = PersonPanel(this, "Panel_operator", HTMLabel1,
                                 {XiButton_op_on, XiButton_op_off, XiButton1});
    Panel_ur = PersonPanel(this, "Panel_ur", HTMLabel2, {XiButton_ur_on, XiButton_ur_off});
    Panel_setup = PersonPanel(this, "Panel_setup", HTMLabel3, {XiButton_s_on, XiButton_s_off});
    lay->addWidget(Panel_operator);
    lay->addWidget(Panel_ur);
    lay->addWidget(Panel_setup);
    auto* grid = new QGridLayout;
    XiButton2 = MPO_Button(this, "XiButton2", slang(332));
    XiButton3 = MPO_Button(this, "XiButton3", slang(336));
    XiButton5 = MPO_Button(this, "XiButton5", slang(337));
    XiButton_braki = MPO_Button(this, "XiButton_braki", slang(315));
    XiButton_odpad = MPO_Button(this, "XiButton_odpad", slang(316));
    XiButton_kb = MPO_Button(this, "XiButton_kb", slang(318));
    XiButton_mprodukt = MPO_Button(this, "XiButton_mprodukt", slang(323));
    XiButton_mprodukt_korekta = MPO_Button(this, "XiButton_mprodukt_korekta", slang(320));
    XiButton_ex = MPO_Button(this, "XiButton_ex", slang(338));
    int k = 0;
    // List order is screen order, filled row by row in three columns: XiButton_kb has k = 5 and
    // lands in row 5 / 3 = 1, column 5 % 3 = 2. An inserted entry shifts those after it.
    for (QPushButton* b :
         {XiButton2, XiButton3, XiButton5, XiButton_braki, XiButton_odpad, XiButton_kb,
          XiButton_mprodukt, XiButton_mprodukt_korekta, XiButton_ex}) {
        grid->addWidget(b, k / 3, k % 3);
        ++k;
    }
    lay->addLayout(grid);
    lay->addStretch(1);

    // One lambda serves the six take and leave buttons; b is captured by value because the loop
    // variable is gone when a click comes.
    for (QPushButton* b : {XiButton_op_on, XiButton_op_off, XiButton_ur_on, XiButton_ur_off,
                           XiButton_s_on, XiButton_s_off})
        connect(b, &QPushButton::clicked, this,
                [this, b] { PersonClick(b->property("Tag").toInt()); });
    connect(XiButton1, &QPushButton::clicked, this,
            [this] { MPO_Factory.ChangeUserFromList(nrsv); });
    connect(XiButton2, &QPushButton::clicked, this, [this] { MPO_Factory.AddComments(nrsv); });
    connect(XiButton3, &QPushButton::clicked, this, [this] { XiButton3Click(); });
    connect(XiButton5, &QPushButton::clicked, this, [this] { MPO_Factory.EdytorKartyInfo(nrsv); });
    connect(XiButton_braki, &QPushButton::clicked, this, [this] { MPO_Factory.Braki(nrsv); });
    connect(XiButton_odpad, &QPushButton::clicked, this, [this] { XiButton_odpadClick(); });
    connect(XiButton_kb, &QPushButton::clicked, this, [this] { MPO_Factory.BrakiKorekta(nrsv); });
    connect(XiButton_mprodukt, &QPushButton::clicked, this, [this] { XiButton_mproduktClick(); });
    connect(XiButton_mprodukt_korekta, &QPushButton::clicked, this,
            [this] { MPO_Factory.ProduktKorekta(nrsv); });
    connect(XiButton_ex, &QPushButton::clicked, this, [this] { MPO_Factory.AddToolEx(nrsv); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TMPO_HOST_Maszyna::~TMPO_HOST_Maszyna() = default;

// Takes n1 as the machine number on "svn" and ignores other commands; the result is 0 either way.
// nrsv must be set before the refresh, which computes its state from it. The direct call to
// Timer1Timer is there because the first timeout comes 200 ms after start().
int32_t TMPO_HOST_Maszyna::FormCommand(const QString& cmd, int32_t n1, int32_t) {
    if (cmd != QLatin1String("svn"))
        return 0;
    nrsv = n1;
    m = MPO_ModelOf(n1);
    Timer1Timer();
    Timer1->start();
    return 0;
}

void TMPO_HOST_Maszyna::Timer1Timer() {
    // User and permissions are read anew on each tick, so a change of user shows within 200 ms.
    // Without a user object the id is 0.
    const TMPO_MaszynaState s =
        MPO_MaszynaState(nrsv, HBX.USR ? HBX.USR->CU.id : 0, TMPO_Perms::Current());
    HTMLabel1->SetHTML(s.html_op);
    HTMLabel2->SetHTML(s.html_ur);
    HTMLabel3->SetHTML(s.html_setup);
    Panel_operator->setVisible(s.panel_operator);
    Panel_ur->setVisible(s.panel_ur);
    Panel_setup->setVisible(s.panel_setup);
    MPO_Apply(XiButton_op_on, s.op_on);
    MPO_Apply(XiButton_op_off, s.op_off);
    MPO_Apply(XiButton1, s.inny);
    MPO_Apply(XiButton_ur_on, s.ur_on);
    MPO_Apply(XiButton_ur_off, s.ur_off);
    MPO_Apply(XiButton_s_on, s.s_on);
    MPO_Apply(XiButton_s_off, s.s_off);
    MPO_Apply(XiButton_braki, s.braki);
    MPO_Apply(XiButton_odpad, s.odpad);
    MPO_Apply(XiButton_kb, s.kb);
    MPO_Apply(XiButton_mprodukt, s.mprodukt);
    MPO_Apply(XiButton_mprodukt_korekta, s.mprodukt_korekta);
    MPO_Apply(XiButton_ex, s.ex);
}

void TMPO_HOST_Maszyna::PersonClick(int tag) {
    MPO_Factory.ActionPanelWithComments(nrsv, mpo_mode::UserChange, tag, QString());
    // Shows the result as soon as the factory call returns instead of at the next tick.
    Timer1Timer();
}

void TMPO_HOST_Maszyna::XiButton3Click() {
    // Fetched in a statement of its own, so comment_topic_ret is read after GetFastComments has
    // returned. Nested in one argument list, the two would be evaluated in an unspecified order.
    const QString text = MPO_Factory.GetFastComments(nrsv);
    if (auto c = MPO_FastCommentCommand(nrsv, text, MPO_Factory.comment_topic_ret))
        MPO_Factory.Send(*c);
}

void TMPO_HOST_Maszyna::XiButton_odpadClick() {
    // The builder may return no command for the number entered; then nothing is sent.
    if (auto c = MPO_ScrapCommand(nrsv, MPO_CalcInt(QString(), 0)))
        MPO_Factory.Send(*c);
}

void TMPO_HOST_Maszyna::XiButton_mproduktClick() {
    if (auto c = MPO_ManualProductCommand(nrsv, MPO_CalcInt(QStringLiteral("Produkt"), 0)))
        MPO_Factory.Send(*c);
}

// Ends the ticking with the tab; nrsv is kept, and the next "svn" starts the timer again.
void TMPO_HOST_Maszyna::closeEvent(QCloseEvent* e) {
    Timer1Timer();
    Timer1->stop();
    QWidget::closeEvent(e);
}
