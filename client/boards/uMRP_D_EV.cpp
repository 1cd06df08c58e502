/*
 * Shows the events of one machine or one machine group, and queries the list again when the host
 * or a filter asks for it. The constructor lays out the widgets and the host's commands; FormBuild
 * then makes the event list and the mode menu, so evrefresh does nothing before it. The subject
 * commands set the machine or group without querying. The filter handlers store their value in a
 * shared field and run evrefresh under the guard, which reads all the fields at once.
 */
#include "uMRP_D_EV.h"

#include "UMultiFiltr.h"
#include "UQXDBGrid.h"
#include "thbx_vcl_ui.h"
#include "uHBXC_dataView.h"
#include "uHBX_CORE.h"
#include "uHBX_USR_Forms.h"
#include "uMES_CFG_Rec.h"
#include "uMES_EV.h"
#include "uMGUI.h"
#include "uMPO_Factory.h"
#include "uMRP_Views.h"
#include "uMRP_Windows.h"

#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {
// The bar's picture button shows the view's own picture (as on the host's view menu), the
// comment button the framework's edit picture.
constexpr int kViewPicture = 15, kCommentPicture = 12;
} // namespace

TMRP_D_EV::TMRP_D_EV() : TMRP_D_Base(QStringLiteral("EV")) {
    // The "nrsv" and "group" commands only change the subject and the parts that depend on it; the
    // rows stay as they are until "refresh" arrives. A host that switches machines therefore sends
    // the subject first and the refresh after it.
    SetCommands({{QStringLiteral("nrsv"),
                  [this](int32_t n1) {
                      nrsv = n1;
                      asGrupa = false;
                      Subject();
                  }},
                 {QStringLiteral("group"),
                  [this](int32_t n1) {
                      grupa_nr = n1;
                      asGrupa = true;
                      Subject();
                  }},
                 GuardedCommand(QStringLiteral("refresh"), [this] { evrefresh(); }),
                 {QStringLiteral("print"), [this](int32_t) { EV->ev_simple_print(); }},
                 {QStringLiteral("export"), [this](int32_t) { EV->ev_export(); }}});
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* top = new QWidget(this);
    auto* th = new QHBoxLayout(top);
    th->setContentsMargins(2, 2, 2, 2);
    XiButton1 = new QPushButton(top);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setFixedSize(32, 28);
    THBX_VCLWidgets::XiButtonImgList(XiButton1, kViewPicture);
    th->addWidget(XiButton1);
    for (int i = 0; i < 7; ++i) {
        XiButton_ev[size_t(i)] =
            new QPushButton(i == 0 ? QStringLiteral("ALL") : QString::number(i), top);
        XiButton_ev[size_t(i)]->setObjectName(QStringLiteral("XiButton_ev%1").arg(i));
        XiButton_ev[size_t(i)]->setProperty("Tag", i); // the mode group the menu reports
        XiButton_ev[size_t(i)]->setFixedSize(i == 0 ? 44 : 30, 28);
        th->addWidget(XiButton_ev[size_t(i)]);
    }
    CheckBox1 = new QCheckBox(top);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    th->addWidget(CheckBox1);
    MultiFiltr1 = new TMultiFiltr(top);
    MultiFiltr2 = new TMultiFiltr(top);
    MultiFiltr3 = new TMultiFiltr(top);
    for (TMultiFiltr* f : {MultiFiltr1, MultiFiltr2, MultiFiltr3})
        th->addWidget(f);
    XiButton_onoff = new QPushButton(top);
    XiButton_onoff->setObjectName(QStringLiteral("XiButton_onoff"));
    th->addWidget(XiButton_onoff);
    th->addStretch(1);
    XiButton13 = new QPushButton(top);
    XiButton13->setObjectName(QStringLiteral("XiButton13"));
    XiButton13->setFixedSize(32, 28);
    THBX_VCLWidgets::XiButtonImgList(XiButton13, kCommentPicture);
    th->addWidget(XiButton13);
    v->addWidget(top);
    Panel_ev = new QWidget(this);
    Panel_ev->setObjectName(QStringLiteral("Panel_ev"));
    v->addWidget(Panel_ev, 1);
    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(170);
    auto* bh = new QHBoxLayout(bottom);
    bh->setContentsMargins(2, 2, 2, 2);
    Image_ev = new QLabel(bottom);
    Image_ev->setObjectName(QStringLiteral("Image_ev"));
    Image_ev->setFixedSize(TMES_EV::kCardSize);
    AdvMemo1 = new QPlainTextEdit(bottom);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    bh->addWidget(Image_ev);
    bh->addWidget(AdvMemo1, 1);
    v->addWidget(bottom);
    // The view is the timer's context object, so a view destroyed during the wait takes the
    // pending reload with it.
    afterComment = [this](std::function<void()> reload) {
        QTimer::singleShot(kCommentWaitMs, this, std::move(reload));
    };
    // Without a framework user object the picker answers 0, which the query takes as no filter.
    pickUser = [](TMultiFiltr* chip) {
        return HBX.USR ? THBX_USR_Bind::ToMultiFiltr(*HBX.USR, chip) : 0;
    };
    // On each chip the first button picks a value and the second clears it; both end in a reload,
    // except an order pick that brings back nothing.
    MultiFiltr1->OnB1Click = [this](TMultiFiltr*) { MultiFiltr1B1Click(); };
    MultiFiltr1->OnB2Click = [this](TMultiFiltr*) { MultiFiltr1B2Click(); };
    MultiFiltr2->OnB1Click = [this](TMultiFiltr*) { MultiFiltr2B1Click(); };
    MultiFiltr2->OnB2Click = [this](TMultiFiltr*) { MultiFiltr2B2Click(); };
    MultiFiltr3->OnB1Click = [this](TMultiFiltr*) { MultiFiltr3B1Click(); };
    MultiFiltr3->OnB2Click = [this](TMultiFiltr*) { MultiFiltr3B2Click(); };
    // The clicked signal comes from the user alone, so setting the box from code starts no query.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { Guard().Run([this] { evrefresh(); }); });
    connect(XiButton_onoff, &QPushButton::clicked, this, [this] { XiButton_onoffClick(); });
    connect(XiButton13, &QPushButton::clicked, this, [this] { XiButton13Click(); });
}

TMRP_D_EV::~TMRP_D_EV() = default;

void TMRP_D_EV::FormBuild() {
    // The list and menu are made once. A later FormBuild only zeroes the filters and sets the
    // captions again.
    if (!EV) {
        EV = std::make_unique<TMES_EV>(TMES_EV::kMachines, Panel_ev);
        EV->linkMI(AdvMemo1, Image_ev);
        XIEVMenu = new TMXIMenu;
        XIEVMenu->setParent(this);
        // The menu takes the buttons by position, so button 0, "ALL", stands for group 0 and
        // buttons 1 to 6 for their own numbers.
        for (int i = 0; i < 7; ++i)
            XIEVMenu->A[size_t(i)] = XiButton_ev[size_t(i)];
        XIEVMenu->init(6, 0);
        XIEVMenu->goClick = [this](int nr) { EventGroupClick(nr); };
        XIEVMenu->SetNr(0);
    }
    ev_group = id_o = id_u = id_t = 0;
    MultiFiltr1->SetFCaption(slang(504));
    MultiFiltr2->SetFCaption(slang(506));
    MultiFiltr3->SetFCaption(slang(505));
    CheckBox1->setText(slangf(QStringLiteral("EV (pokaż zdarzenia)^L513")));
    XiButton_onoff->setText(slangf(QStringLiteral("Zdarzenia on/off^L592")));
}

// Adapts the view to the machine or group just set. The on/off report belongs to a single machine,
// so a group hides its button.
void TMRP_D_EV::Subject() {
    MachineColumn();
    XiButton_onoff->setVisible(!asGrupa);
    // The range test stands before the array access and shields it: with nrsv 0 the button is
    // disabled and cfg_sv isn't read.
    if (!asGrupa)
        XiButton_onoff->setEnabled(nrsv >= 1 && nrsv <= kMaxSlots &&
                                   cfg_sv[size_t(nrsv)].FC.use_onoff);
    // From here on a subject is known and a click on a mode group may query.
    init_ok = true;
}

// Runs after a change of subject and again after a query, and leaves quietly while the list, its
// grid or its rows don't exist yet.
void TMRP_D_EV::MachineColumn() {
    // The machine column only tells the members of a group apart.
    if (!EV || !EV->EVPView || !EV->EVPView->dbgrid || !EV->EVPView->DSA.Rows(1))
        return;
    if (const int col = EV->EVPView->DSA.Rows(1)->FieldIndex(QStringLiteral("CSV")); col >= 0)
        EV->EVPView->dbgrid->setColumnHidden(col, !asGrupa);
}

void TMRP_D_EV::evrefresh() {
    if (!EV)
        return;
    TDateTime a = 0, b = 0;
    HostFreeRange(a, b);
    // One number serves both kinds of subject and the first argument tells which: group 4 goes in
    // as (true, 4), machine 4 as (false, 4).
    EV->GetMode_rev(asGrupa, asGrupa ? grupa_nr : nrsv, id_o, id_u, id_t, ev_group,
                    CheckBox1->isChecked(), a, b, QString(), false);
    MachineColumn();
}

// The group is stored in any case, but a choice made before a subject is set, as while the menu is
// being built, starts no query.
void TMRP_D_EV::EventGroupClick(int nr) {
    ev_group = nr;
    if (init_ok)
        Guard().Run([this] { evrefresh(); });
}

void TMRP_D_EV::MultiFiltr1B1Click() {
    id_t = EV ? EV->TaskToMultiFiltr(*MultiFiltr1) : 0;
    if (id_t != 0)
        Guard().Run([this] { evrefresh(); });
}

void TMRP_D_EV::MultiFiltr1B2Click() {
    id_t = 0;
    Guard().Run([this] { evrefresh(); });
}

// Unlike the order pick, this one reloads on 0 too, and the list then comes back without a user
// filter.
void TMRP_D_EV::MultiFiltr2B1Click() {
    id_u = pickUser ? pickUser(MultiFiltr2) : 0;
    Guard().Run([this] { evrefresh(); });
}

void TMRP_D_EV::MultiFiltr2B2Click() {
    id_u = 0;
    Guard().Run([this] { evrefresh(); });
}

void TMRP_D_EV::MultiFiltr3B1Click() {
    id_o = pickUser ? pickUser(MultiFiltr3) : 0;
    Guard().Run([this] { evrefresh(); });
}

void TMRP_D_EV::MultiFiltr3B2Click() {
    id_o = 0;
    Guard().Run([this] { evrefresh(); });
}

void TMRP_D_EV::XiButton_onoffClick() {
    MRP_Windows.Factory().OnOffEvents(nrsv);
}

// Adds a comment to the selected event and returns to that event after the reload. Event and
// machine number are read before the dialog opens, so the comment stays tied to the event chosen
// at the click.
void TMRP_D_EV::XiButton13Click() {
    if (!EV)
        return;
    const int id = EV->GetId();
    const int sv = EV->GetNrSv();
    if (id == 0 || sv == 0)
        return;
    // A cancelled comment reloads nothing.
    if (!MPO_Factory.AddComentComent(sv, id))
        return;
    // The reload may run long after this method has returned, so it holds a guarded pointer
    // instead of a bare one. The pointer is tested once more after the refresh, before the list is
    // touched, in case the view went away meanwhile.
    const QPointer<TMRP_D_EV> self(this);
    const auto reload = [self, id] {
        if (!self)
            return;
        self->Guard().Run([p = self.data()] { p->evrefresh(); });
        if (self && self->EV)
            self->EV->FindId(id);
    };
    // With an empty afterComment the reload runs at once, without the wait.
    if (afterComment)
        afterComment(reload);
    else
        reload();
}

// The name given here is the key MRP_UninstallEventViews removes the view by; change both
// together.
void MRP_InstallEventViews() {
    TMRP_Views::Instance().Register(THBX_FormClass::Of<TMRP_D_EV>(QStringLiteral("TMRP_D_EV")));
}

void MRP_UninstallEventViews() {
    TMRP_Views::Instance().Unregister(QStringLiteral("TMRP_D_EV"));
}
