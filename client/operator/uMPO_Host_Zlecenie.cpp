/*
 * Lays out the order tab for one machine, forwards its buttons to the factories and refreshes it
 * from a computed state. The "svn" command supplies the machine number and starts Timer1; before
 * that the tab shows its construction defaults. Each tick takes one state from MPO_ZlecenieState
 * and applies it to the panels, labels and buttons, so the click handlers change nothing on screen
 * themselves. Clicks pass the nrsv current at that moment, not the one at construction.
 */
#include "uMPO_Host_Zlecenie.h"

#include "thbx_htmlabel.h"
#include "uMPO_Factory.h"
#include "uMPO_Rules.h"
#include "uMPO_Ui.h"
#include "uTASK_Factory.h"

#include "tsvdatacrr.h"
#include "uHBX_CORE.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {
// The product card's button shows the framework's information picture (a white "i" on blue).
constexpr int kProductCardPicture = 26;
} // namespace

TMPO_Host_Zlecenie::TMPO_Host_Zlecenie(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TMPO_Host_Zlecenie"));
    auto* outer = new QVBoxLayout(this);
    // Everything except XiButton4 sits in Panel_b, so one setVisible takes away the description,
    // order buttons, parameters and tool row together.
    Panel_b = new QWidget(this);
    Panel_b->setObjectName(QStringLiteral("Panel_b"));
    auto* lay = new QVBoxLayout(Panel_b);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    HTMLabel1 = new THBX_HTMLabel(Panel_b);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setMaximumHeight(110);
    top->addWidget(HTMLabel1, 1);
    XiButton_ki = MPO_PictureButton(Panel_b, "XiButton_ki", kProductCardPicture);
    XiButton_ki->setFixedWidth(70);
    top->addWidget(XiButton_ki);
    lay->addLayout(top);
    auto* grid = new QGridLayout;
    XiButton_nz = MPO_Button(Panel_b, "XiButton_nz", slang(459));
    XiButton_nze = MPO_Button(Panel_b, "XiButton_nze", slang(460));
    XiButton2 = MPO_Button(Panel_b, "XiButton2", slang(461));
    XiButton1 = MPO_Button(Panel_b, "XiButton1", slang(462));
    XiButton_fp = MPO_Button(Panel_b, "XiButton_fp", slang(464));
    XiButton_pk = MPO_Button(Panel_b, "XiButton_pk", slang(465));
    XiButton3 = MPO_Button(Panel_b, "XiButton3", QStringLiteral("Task menager"));
    int k = 0;
    // Filled row by row in two columns: XiButton3 comes last with k = 6 and stands alone in row 3,
    // column 0. Inserting a button shifts those after it.
    for (QPushButton* b :
         {XiButton_nz, XiButton_nze, XiButton2, XiButton1, XiButton_fp, XiButton_pk, XiButton3}) {
        grid->addWidget(b, k / 2, k % 2);
        ++k;
    }
    lay->addLayout(grid);
    Panel_zp = new QWidget(Panel_b);
    Panel_zp->setObjectName(QStringLiteral("Panel_zp"));
    auto* zp = new QVBoxLayout(Panel_zp);
    Panel1 = new QLabel(slang(467), Panel_zp);
    zp->addWidget(Panel1);
    auto* zpRow = new QHBoxLayout;
    const char* names[4] = {"XiButton_p_target", "XiButton_p_occ", "XiButton_p_kx",
                            "XiButton_k_gram"};
    // Runs parallel to names, position by position, and is deliberately not ascending:
    // XiButton_p_occ at t = 1 takes phrase 423 and XiButton_p_kx at t = 2 takes 422. Sorting
    // either array would mislabel buttons.
    const int phrases[4] = {420, 423, 422, 425};
    // The index t has three uses that must agree: the place in params, the parameter number given
    // to ChangeTaskParams and, in Timer1Timer, the entry of s.params that governs the button.
    for (int t = 0; t < 4; ++t) {
        params[size_t(t)] = MPO_Button(Panel_zp, names[t], slang(phrases[t]), t);
        zpRow->addWidget(params[size_t(t)]);
        connect(params[size_t(t)], &QPushButton::clicked, this,
                [this, t] { MPO_Factory.ChangeTaskParams(t, nrsv); });
    }
    zp->addLayout(zpRow);
    lay->addWidget(Panel_zp);
    Panel_tool = new QWidget(Panel_b);
    Panel_tool->setObjectName(QStringLiteral("Panel_tool"));
    auto* tl = new QHBoxLayout(Panel_tool);
    Label1 = new QLabel(Panel_tool);
    // QLabel guesses the format by default; plain text makes a tool description containing markup
    // characters appear literally.
    Label1->setTextFormat(Qt::PlainText);
    Label2 = new QLabel(Panel_tool);
    Label2->setTextFormat(Qt::PlainText);
    XiButton5 = MPO_Button(Panel_tool, "XiButton5", slang(466));
    tl->addWidget(Label1);
    tl->addWidget(Label2, 1);
    tl->addWidget(XiButton5);
    lay->addWidget(Panel_tool);
    lay->addStretch(1);
    outer->addWidget(Panel_b, 1);
    // Placed outside Panel_b, so it stays on screen when the panel is hidden. Timer1Timer does not
    // touch it.
    XiButton4 = MPO_Button(this, "XiButton4", slang(463));
    outer->addWidget(XiButton4);

    connect(XiButton_nz, &QPushButton::clicked, this, [this] { MPO_Factory.NewTask(nrsv); });
    connect(XiButton_nze, &QPushButton::clicked, this, [this] { MPO_Factory.CloseTask(nrsv); });
    connect(XiButton2, &QPushButton::clicked, this, [this] { MPO_Factory.TaskSuspend(nrsv); });
    connect(XiButton1, &QPushButton::clicked, this, [this] { MPO_Factory.TaskRestore(nrsv); });
    connect(XiButton4, &QPushButton::clicked, this, [this] { MPO_Factory.ResetSubTask(nrsv); });
    // The order id is read at the click, since the machine's order may have changed since the tab
    // was opened. A machine number outside 1..kMaxSlots counts as id 0, and with id 0 the click
    // does nothing.
    connect(XiButton_fp, &QPushButton::clicked, this, [this] {
        const int32_t id = nrsv >= 1 && nrsv <= kMaxSlots ? SVDataCrr[size_t(nrsv)].Task.id : 0;
        if (id != 0)
            MPO_Factory.TaskFP(nrsv, id);
    });
    connect(XiButton_pk, &QPushButton::clicked, this, [this] { MPO_Factory.TaskPK(nrsv); });
    connect(XiButton5, &QPushButton::clicked, this, [this] { MPO_Factory.TaskToolOff(nrsv); });
    connect(XiButton3, &QPushButton::clicked, this, [this] { TaskFactory.TaskMenadzer(nrsv); });
    connect(XiButton_ki, &QPushButton::clicked, this, [this] { TaskTool.task_pinfo(nrsv); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TMPO_Host_Zlecenie::~TMPO_Host_Zlecenie() = default;

// Other commands are ignored. nrsv is stored first because the refresh below depends on it, and
// that refresh is called directly since the timer's first timeout comes 200 ms later.
int32_t TMPO_Host_Zlecenie::FormCommand(const QString& cmd, int32_t n1, int32_t) {
    if (cmd != QLatin1String("svn"))
        return 0;
    nrsv = n1;
    Timer1->start();
    Timer1Timer();
    return 0;
}

// The permissions and the availability of product information are queried again on each tick, so a
// change in either shows without reopening the tab.
void TMPO_Host_Zlecenie::Timer1Timer() {
    const TMPO_ZlecenieState s =
        MPO_ZlecenieState(nrsv, TMPO_Perms::Current(), TaskTool.task_use_pinfo(nrsv));
    // The controls inside are updated below even while the panel is hidden, so they are current
    // when it comes back.
    Panel_b->setVisible(s.panel_b);
    // Built escaped by the task class: shown as it is.
    if (HTMLabel1->HTML() != s.html)
        HTMLabel1->SetHTML(s.html);
    MPO_Apply(XiButton_ki, s.ki);
    MPO_Apply(XiButton3, s.menager);
    MPO_Apply(XiButton_nz, s.nz);
    MPO_Apply(XiButton_nze, s.nze);
    MPO_Apply(XiButton_fp, s.fp);
    Panel_zp->setVisible(s.panel_zp);
    for (size_t k = 0; k < 4; ++k)
        MPO_Apply(params[k], s.params[k]);
    MPO_Apply(XiButton2, s.suspend);
    MPO_Apply(XiButton1, s.resume);
    Panel_tool->setVisible(s.panel_tool);
    Label1->setText(s.tool);
    Label2->setText(s.tool_r);
    MPO_Apply(XiButton5, s.tool_off);
}

// Stops the refresh with the tab; the next "svn" starts it again for the machine it names.
void TMPO_Host_Zlecenie::closeEvent(QCloseEvent* e) {
    Timer1Timer();
    Timer1->stop();
    QWidget::closeEvent(e);
}
