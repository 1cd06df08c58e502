/*
 * Carries a report view from a text command to a prepared report on screen, with at most one piece
 * of guarded work on the stack per view. A command sets the machine or group, or asks for a
 * refresh; the refresh goes through the button object, whose callback runs CreateReport under the
 * guard. The guard's flags live in a shared state that both the guard and a running call hold, so
 * a run can still finish its bookkeeping after the view is destroyed. Closing sets a stop flag
 * that is never cleared, so a closed view starts no further run.
 */
#include "uMRP_D_Base.h"

#include "tdtselector.h"
#include "thbx_wf.h"
#include "thbxc_preview.h"
#include "tpreviewcontroller.h"
#include "tsvgrupa.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMGUI.h"
#include "uMRP_HD.h"
#include "uMRP_Host_Base.h"
#include "uMRP_tool.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QScopeGuard>
#include <QtGui/QCloseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

// ---------------------------------------------------------------------------------------------
// TMRP_RunGuard

TMRP_RunGuard::TMRP_RunGuard(QWidget* owner) : st_(std::make_shared<TState>()) {
    st_->owner = owner;
}

// ownerGone is needed besides the QPointer: the guard is a member of the view, so it is destroyed
// before the QWidget base, while the pointer may still be non-null. A run still on the stack sees
// the flag through its own copy of the state.
TMRP_RunGuard::~TMRP_RunGuard() {
    st_->stop = true;
    st_->ownerGone = true;
}

bool TMRP_RunGuard::Run(const std::function<void()>& work) {
    // Everything after the work reads this copy: the view may be gone by then.
    const std::shared_ptr<TState> st = st_;
    if (st->stop)
        return false;
    if (st->running) {
        // The work passed to this nested call is dropped; what repeats is the work already
        // running. Three requests during one pass still give a single extra pass, since they set
        // the same flag.
        st->dirty = true;
        return false;
    }
    // Copied because the caller's function object may belong to the view and could go away while
    // the work pumps messages.
    const std::function<void()> w = work;
    st->running = true;
    if (st->owner)
        st->owner->setProperty(THBX_WF::kRunningProperty, true);
    // Captures the shared state by value and not this, so it stays valid when the guard is gone.
    // It is set up before the busy flag is raised, so an exception from the work also clears both
    // flags.
    const auto done = qScopeGuard([st] {
        st->running = false;
        sql_wait_reports = false;
        if (st->ownerGone || !st->owner)
            return;
        st->owner->setProperty(THBX_WF::kRunningProperty, false);
        // deleteLater waits for the event loop, so the callers of Run still on the stack can
        // return before the view is freed.
        if (st->owner->property(THBX_WF::kFreeAfterRunProperty).toBool())
            st->owner->deleteLater();
    });
    sql_wait_reports = true;
    do {
        // Cleared before the work, not after it, so that a request arriving while the work pumps
        // survives until the loop condition.
        st->dirty = false;
        ++st->runs;
        // The run's statements read one moment, each kept prepared; a run again reads anew.
        // One whose reading was ended under it (a box or menu opened while it pumped) runs
        // again from its start, so the view never shows figures of two moments.
        const TFIBReportRead read;
        if (w)
            w();
        // Or-ed with the old value: a pass that was not interrupted must not wipe out a refresh
        // requested during it.
        st->dirty = st->dirty || read.Interrupted();
    } while (st->dirty && !st->stop);
    return !st->stop;
}

bool TMRP_RunGuard::Pump() {
    // Handling the messages may destroy the view and this guard with it, so the flag is read from
    // the local copy afterwards.
    const std::shared_ptr<TState> st = st_;
    TFIBReportRead::ProcessEvents();
    return !st->stop;
}

void TMRP_RunGuard::Stop() {
    st_->stop = true;
}

// ---------------------------------------------------------------------------------------------
// TMRP_D_Base

TMRP_D_Base::TMRP_D_Base(const QString& code, QWidget* parent) : QWidget(parent), code_(code) {}

TMRP_D_Base::~TMRP_D_Base() = default;

int32_t TMRP_D_Base::FormCommand(const QString& cmd, int32_t n1, int32_t) {
    for (const TCommand& c : commands_) {
        if (c.name == cmd) { // exact and case-sensitive
            if (c.act)
                c.act(n1);
            break;
        }
    }
    return 0;
}

// The subject is stored before after runs, so a follow-up already sees the new machine. grupa_nr
// keeps its value: "group" with 2 and then "nrsv" with 5 leaves grupa_nr at 2, but asGrupa false
// makes SubjectName use machine 5.
TMRP_D_Base::TCommand TMRP_D_Base::NrsvCommand(std::function<void()> after) {
    return {QStringLiteral("nrsv"), [this, after](int32_t n1) {
                nrsv = n1;
                asGrupa = false;
                if (after)
                    after();
            }};
}

TMRP_D_Base::TCommand TMRP_D_Base::GroupCommand(std::function<void()> after) {
    return {QStringLiteral("group"), [this, after](int32_t n1) {
                grupa_nr = n1;
                asGrupa = true;
                if (after)
                    after();
            }};
}

TMRP_D_Base::TCommand TMRP_D_Base::GuardedCommand(const QString& name, std::function<void()> work) {
    return {name, [this, work](int32_t) { guard_.Run(work); }};
}

bool TMRP_D_Base::HostRangeToHD(TMRP_HD& hd) {
    if (!MRP_Host_B.multiDT)
        return false;
    MRP_tool.MultiDTtoHD(*MRP_Host_B.multiDT, hd);
    return true;
}

bool TMRP_D_Base::HostFreeRange(TDateTime& start, TDateTime& stop) {
    if (!MRP_Host_B.multiDT || !MRP_Host_B.multiDT->dtSelect1)
        return false;
    start = MRP_Host_B.multiDT->dtSelect1->DTStart;
    stop = MRP_Host_B.multiDT->dtSelect1->DTStop;
    return true;
}

bool TMRP_D_Base::HostCalendar(int& year, int& month, int& day) {
    if (!MRP_Host_B.multiDT || !MRP_Host_B.multiDT->rm)
        return false;
    year = MRP_Host_B.multiDT->rm->year;
    month = MRP_Host_B.multiDT->rm->mc;
    day = MRP_Host_B.multiDT->rm->day;
    return true;
}

QString TMRP_D_Base::SubjectName() const {
    // Groups are accepted from 0 but machines only from 1, so the initial nrsv of 0 gives an empty
    // name. Numbers outside the range also give an empty name instead of indexing past the table.
    if (asGrupa)
        return grupa_nr >= 0 && grupa_nr <= kMaxGroupSlots ? cfg_grupa[size_t(grupa_nr)].nazwa
                                                           : QString();
    return nrsv >= 1 && nrsv <= kMaxSlots ? cfg_sv[size_t(nrsv)].nazwa : QString();
}

std::vector<int> TMRP_D_Base::GroupMembers() const {
    return SVGrupa.GetMembersByNr(grupa_nr);
}

QString TMRP_D_Base::GroupKey() const {
    return TSVGrupa::JoinKey(GroupMembers());
}

void TMRP_D_Base::BusyText(const QString& text) {
    sql_wait_reports_text = text;
}

void TMRP_D_Base::CopyPicture1(vrep::TMemo& m, const QImage& picture) {
    if (m.name != QLatin1String("Picture1"))
        return;
    // One picture pixel becomes one report unit and the top left corner stays put: a 700 by 300
    // picture makes the object 700 wide and 300 high.
    m.rect.setSize(QSizeF(picture.width(), picture.height()));
    m.isPicture = true;
    m.picture = picture;
}

void TMRP_D_Base::closeEvent(QCloseEvent* e) {
    // The flag is set before the base handles the close, so work still on the stack gets false
    // from its next Pump.
    guard_.Stop();
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------------------------------------
// TMRP_D_Preview

TMRP_D_Preview::TMRP_D_Preview(const QString& code, const QString& arKey, QWidget* parent)
    : TMRP_D_Base(code, parent), arKey_(arKey) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    TopBar = new QWidget(this);
    TopBar->setFixedHeight(34);
    auto* top = new QHBoxLayout(TopBar);
    top->setContentsMargins(4, 2, 4, 2);
    XiButton1 = new QPushButton(TopBar);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setFixedSize(120, 28);
    XiButton1->setText(HBX.LANG ? HBX.LANG->fraza(154) : QString());
    CheckBox2 = new QCheckBox(QStringLiteral("AR"), TopBar);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setChecked(true);
    // The preview toolbar sits in the top bar, right of the refresh button and the box.
    Panel_pv = new QWidget(TopBar);
    Panel_pv->setObjectName(QStringLiteral("Panel_pv"));
    top->addWidget(XiButton1);
    top->addWidget(CheckBox2);
    top->addWidget(Panel_pv);
    top->addStretch(1);
    v->addWidget(TopBar);
    preview = new THBXC_Preview(this);
    v->addWidget(preview, 1);
    pvc = MRP_tool.CreatePreviewController(Panel_pv, preview, false);
    TMRP_tool::PreviewControllerAfterCreate(preview);
    BTN_R = std::make_unique<TMRP_Brefresh>(XiButton1, [this] {
        TFIBReportRead::ProcessEvents();
        Guard().Run([this] { CreateReport(); });
    });
    BTN_R->mode = 1;
    BTN_R->show_message = true;
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    // Unknown report variables are phrase captions ("[Produkt^L291]").
    report.OnGetValue = [](const QString& name, QString& value) {
        // Only a value still empty is looked up as a phrase; one that arrives filled is kept.
        if (value.isEmpty() && HBX.LANG)
            HBX.LANG->var_name(name, value);
    };
}

TMRP_D_Preview::~TMRP_D_Preview() = default;

void TMRP_D_Preview::FormBuild() {
    // A view without the box (empty key) keeps nothing in the settings file.
    const bool ar = !arKey_.isEmpty() && HBX.CFG && HBX.CFG->A.AppLIniFile
                        ? HBX.CFG->A.AppLIniFile->ReadBool(QStringLiteral("mrp"), arKey_, true)
                        : true;
    CheckBox2->setChecked(ar);
    // Called by hand because setChecked does not emit clicked; without it the button would keep
    // the mode from the constructor whatever the settings say.
    CheckBox2Click();
}

void TMRP_D_Preview::CheckBox2Click() {
    BTN_R->mode = CheckBox2->isChecked() ? 1 : 2;
}

TMRP_D_Base::TCommand TMRP_D_Preview::PreviewRefreshCommand() {
    return {QStringLiteral("refresh"), [this](int32_t) {
                // A refresh while the report builds makes it build once more afterwards.
                if (Guard().Running()) {
                    // The empty function is never called: with a run on the stack, Run returns
                    // after setting the dirty flag.
                    Guard().Run({});
                    return;
                }
                if (!Guard().Pump())
                    return;
                BTN_R->GetData();
            }};
}

void TMRP_D_Preview::ShowReport() {
    preview->SetReport(report.Prepare());
    TMRP_tool::PreviewControllerAfterReport(preview);
}

void TMRP_D_Preview::closeEvent(QCloseEvent* e) {
    // The button object is stopped first and the box's state is saved while the widgets still
    // exist. The base call comes last and must stay, as it is what stops the guard.
    BTN_R->stop();
    if (!arKey_.isEmpty() && HBX.CFG && HBX.CFG->A.AppLIniFile)
        HBX.CFG->A.AppLIniFile->WriteBool(QStringLiteral("mrp"), arKey_, CheckBox2->isChecked());
    TMRP_D_Base::closeEvent(e);
}
