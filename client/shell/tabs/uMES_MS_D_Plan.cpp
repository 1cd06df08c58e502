/*
 * Shows a group's floor plan inside a scroll area and keeps its machine tiles live. The "grupa"
 * command runs LoadPlan, which empties the TMES_Plan object and fills it from the group's
 * configuration; plan_use records whether there is a plan. Only then is the timer started, and its
 * ticks advance blink and redraw the objects while the tab is online and in front. TMES_Plan holds
 * a pointer to this tab's blink, so both work on the same blink state.
 */
#include "uMES_MS_D_Plan.h"

#include "hbx_program_face.h"
#include "tmescanvas.h"
#include "uMES_Plan.h"
#include "uMES_TabTools.h"
#include "uMPI_Factory.h"

#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace {

// The plan area and the scroll box behind it in one colour.
void PaintPlan(QScrollArea* box, TColor c) {
    // A TColor keeps red in its lowest byte, so 0x0000FF gives 255, 0, 0.
    const QColor q(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    for (QWidget* w : {box->viewport(), box->widget()}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, q);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

} // namespace

TMES_MS_D_Plan::TMES_MS_D_Plan(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TMES_MS_D_Plan"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(false);
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("PlanArea"));
    area->setAutoFillBackground(true);
    ScrollBox1->setWidget(area);
    lay->addWidget(ScrollBox1);
    Image1 = new QLabel(area);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setProperty("planTag", TMES_Plan::kFixedTag);
    Image1->move(1, 1);
    Label1 = new QLabel(area);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setProperty("planTag", TMES_Plan::kFixedTag);
    Label1->move(40, 20);
    QFont f = HBX_Font(THBX_Face::Sans);
    f.setPixelSize(19);
    Label1->setFont(f);
    Label1->setText(slang(629));
    Label1->adjustSize();
    // The scroll area does not resize its widget, so the size is set here. QRect's right and
    // bottom edges lie one pixel inside: a label at 40,20 that is 200 by 23 ends at 239,42, and
    // the area becomes 240 by 43.
    area->resize(Label1->geometry().bottomRight().x() + 1, Label1->geometry().bottom() + 1);
    TabWheelScroll(ScrollBox1);

    MESPlan = new TMES_Plan(this);
    MESPlan->DesignTime = false;
    MESPlan->SBox = ScrollBox1;
    MESPlan->bgImage = Image1;
    MESPlan->blink = &blink;
    MESPlan->onDBClick = [this](QLabel* image) { PlanDblClick(image); };

    Timer1 = new QTimer(this);
    Timer1->setInterval(400);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TMES_MS_D_Plan::~TMES_MS_D_Plan() = default;

int32_t TMES_MS_D_Plan::FormCommand(const QString& cmd, int32_t, int32_t) {
    // Taken before TabStateCommand because this state also has to give the plan the focus, so that
    // the scroll box gets the keys.
    if (cmd == QLatin1String("tabactive")) {
        tabactive = true;
        if (plan_use)
            ScrollBox1->setFocus();
    } else if (!TabStateCommand(cmd, online, tabactive) && cmd == QLatin1String("grupa")) {
        Timer1->stop();
        LoadPlan();
        if (plan_use)
            Timer1->start();
    }
    return 0;
}

void TMES_MS_D_Plan::LoadPlan() {
    // Everything of the previous group is cleared before the new one is looked up, so a group
    // without a plan, or a number out of range, cannot leave old tiles under the label.
    PaintPlan(ScrollBox1, clWhite);
    MESPlan->SetBackground(QByteArray());
    MESPlan->DeleteAll();
    const int g = SVGrupa.nr;
    MESPlan->nrGrupy = g;
    const TcfgGrupa* grp = g >= 1 && g <= kMaxGroupSlots ? &cfg_grupa[size_t(g)] : nullptr;
    plan_use = grp && grp->puse;
    if (!plan_use) {
        Label1->show();
        return;
    }
    Label1->hide();
    PaintPlan(ScrollBox1, TMES_Plan::PlanColour(grp->pcolor));
    if (!grp->pkey.isEmpty())
        MESPlan->CreateFromKey(grp->pkey);
    MESPlan->LoadImage();
    // The background goes to the bottom of the stacking order, or it could cover the other widgets
    // in the area.
    Image1->lower();
}

void TMES_MS_D_Plan::Timer1Timer() {
    if (!online || !tabactive)
        return;
    blink.Test();
    if (plan_use)
        MESPlan->RedrawObjects();
}

void TMES_MS_D_Plan::PlanDblClick(QLabel* image) {
    // The machine number is the last three decimal digits of the tag: a tag of 2017 opens machine
    // 17.
    MPI_Factory.sv_panel_info(TMES_Plan::TagOf(image) % 1000);
    ScrollBox1->setFocus();
}

void TMES_MS_D_Plan::FormClose() {
    Timer1->stop();
}

void TMES_MS_D_Plan::closeEvent(QCloseEvent* e) {
    FormClose();
    QWidget::closeEvent(e);
}
