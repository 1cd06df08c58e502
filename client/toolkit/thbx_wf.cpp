/*
 * Manages numbered windows, each made from a registered form class, as pages of a QTabWidget or
 * inside plain panels. RegisterW fills a slot of L; DockW and DockT then create and build the
 * form, put it into a sheet and write the slot number into the sheet's Tag, by which ActiveNr
 * finds the slot of the current page. Commands reach the forms through IHBX_Form_Interface and
 * answer -1 when nobody can take them. While lock_message is set, commands and page events are
 * dropped.
 */
#include "thbx_wf.h"

#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uHBX_RES_DM.h"

#include <QtCore/QDebug>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <exception>

namespace {
const char* const kTag = "Tag";

// 0 stands for "no window", as slot numbers start at 1; a sheet from addTab reads so until DockT
// tags it.
int SheetTag(const QWidget* sheet) {
    if (!sheet)
        return 0;
    bool ok = false;
    const int nr = sheet->property(kTag).toInt(&ok);
    return ok ? nr : 0;
}

// The sheet has to be in the tab widget already. An index outside the picture list leaves the
// tab's icon alone but is still stored in ImageIndex.
void SetSheetIcon(QTabWidget* pgc, QWidget* sheet, int ico) {
    THBX_RES_DM* res = CreateHBX_RES_DM();
    const int idx = pgc->indexOf(sheet);
    if (idx < 0)
        return;
    if (res && ico >= 0 && ico < res->ImageList_icob.size())
        pgc->setTabIcon(idx, res->ImageList_icob[ico]);
    sheet->setProperty("ImageIndex", ico);
}
} // namespace

THBX_WF::THBX_WF(QTabWidget* HostPGC) : PGC(HostPGC) {
    CreateHBX_RES_DM();
}

// Slot numbers index L directly, so they are checked before each use that comes from a caller.
bool THBX_WF::ValidNr(int nr, const char* where) {
    if (nr >= 1 && nr <= kSlots)
        return true;
    qDebug().nospace() << "THBX_WF." << where << ": window number " << nr << " ignored";
    return false;
}

// Gives null for a null form as well as for one without the interface, so callers need a single
// test.
IHBX_Form_Interface* THBX_WF::Intf(QWidget* form) {
    return dynamic_cast<IHBX_Form_Interface*>(form);
}

// The sheet's layout is among its children too, hence the cast; the first widget found counts as
// the form.
QWidget* THBX_WF::FormOfSheet(QWidget* sheet) {
    if (!sheet)
        return nullptr;
    for (QObject* o : sheet->children())
        if (auto* w = qobject_cast<QWidget*>(o))
            return w;
    return nullptr;
}

void THBX_WF::PutIntoSheet(QWidget* sheet, QWidget* form) {
    auto* lay = qobject_cast<QVBoxLayout*>(sheet->layout());
    if (!lay) {
        lay = new QVBoxLayout(sheet);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
    }
    // Qt::Widget turns a form made as a window into an embedded child, which the sheet then owns.
    // Changing the parent hides it, so callers show it afterwards.
    form->setParent(sheet, Qt::Widget);
    lay->addWidget(form);
}

// bound_ keeps a second call from connecting twice, which would send each command double. The
// handler uses this object, so it has to exist as long as the pages can change.
void THBX_WF::PGCBindEvent() {
    if (!PGC || bound_)
        return;
    bound_ = true;
    lastSheet_ = PGC->currentWidget();
    // The user's change arrives after the switch: the leaving tab hears "tabdeactive" first,
    // then the new one "tabactive". The framework never refuses a change.
    QObject::connect(PGC, &QTabWidget::currentChanged, PGC, [this](int) {
        QWidget* now = PGC->currentWidget();
        if (lastSheet_ && lastSheet_ != now && !lock_message)
            if (IHBX_Form_Interface* i = Intf(FormOfSheet(lastSheet_)))
                i->FormCommand(QStringLiteral("tabdeactive"), 0, 0);
        lastSheet_ = now;
        PCChange();
    });
}

// The caption is translated now, not when shown. Registering a slot again replaces class and
// caption, but a form it already holds stays.
void THBX_WF::RegisterW(int nr, const THBX_FormClass& FC, const QString& aCaption) {
    if (!ValidNr(nr, "RegisterW"))
        return;
    TWindowsArrayRecord& r = L[size_t(nr)];
    r.aFormClass = FC;
    if (aCaption.isEmpty())
        r.aCaption = FC.name;
    else if (HBX.LANG)
        r.aCaption = HBX.LANG->frazaL(aCaption);
    else
        r.aCaption = aCaption;
    r.use = true;
}

void THBX_WF::FreeForm(int nr) {
    TWindowsArrayRecord& r = L[size_t(nr)];
    r.docked = false;
    FreeFormWhenIdle(r.aF.data());
    // Cleared here because a form that is still running is not deleted yet, and the slot must not
    // hand it out again.
    r.aF = nullptr;
}

// A form already in the slot is reused and built again. The exceptions are caught by DockW and
// DockT, which undo their work.
void THBX_WF::CreateAndBuild(int nr) {
    TWindowsArrayRecord& r = L[size_t(nr)];
    if (!r.aF) {
        if (r.aFormClass.isEmpty())
            throw std::runtime_error("no form class");
        r.aF = r.aFormClass.create();
        if (!r.aF)
            throw std::runtime_error("form not created");
    }
    BuildW(nr);
    r.aF->setWindowTitle(r.aCaption);
}

void THBX_WF::DockW(int nr, int ico) {
    if (!ValidNr(nr, "DockW") || !PGC)
        return;
    TWindowsArrayRecord& r = L[size_t(nr)];
    if (!r.use)
        return;
    // Docking a docked window only rebuilds it: no second page is added and ico is not used.
    if (r.docked && r.aF) {
        BuildW(nr);
        return;
    }
    QWidget* sheet = nullptr;
    try {
        CreateAndBuild(nr);
        sheet = new QWidget();
        sheet->setProperty(kTag, nr);
        PutIntoSheet(sheet, r.aF);
        // The first page added becomes current and would send "tabactive" before the slot is
        // marked as docked.
        const QSignalBlocker block(PGC);
        const int idx = PGC->addTab(sheet, r.aCaption);
        SetSheetIcon(PGC, sheet, ico);
        r.aF->show();
        // SetFocus goes by this index, which holds while no page before it is moved or removed.
        r.TabIndex = idx;
        r.docked = true;
        if (!lastSheet_)
            lastSheet_ = PGC->currentWidget();
    } catch (const std::exception& e) {
        qDebug() << "THBX_WF.DockW" << nr << "failed:" << e.what();
        // Before the sheet is deleted: a form still running loses its parent here and so is not
        // destroyed along with the sheet.
        FreeForm(nr);
        if (sheet) {
            const QSignalBlocker block(PGC);
            PGC->removeTab(PGC->indexOf(sheet));
            delete sheet;
        }
    }
}

void THBX_WF::RegisterAndDock(int nr, const THBX_FormClass& FC, const QString& aCaption, int ico) {
    RegisterW(nr, FC, aCaption);
    DockW(nr, ico);
}

// The sheet belongs to the caller, so a failure frees the form and leaves the page in place.
void THBX_WF::DockT(QWidget* Tab, int nr, int ico) {
    if (!ValidNr(nr, "DockT") || !PGC || !Tab || PGC->indexOf(Tab) < 0)
        return;
    TWindowsArrayRecord& r = L[size_t(nr)];
    try {
        CreateAndBuild(nr);
        PGC->setTabText(PGC->indexOf(Tab), r.aCaption);
        PutIntoSheet(Tab, r.aF);
        SetSheetIcon(PGC, Tab, ico);
        Tab->setProperty(kTag, nr);
        Tab->setProperty("ShowClose", true);
        r.aF->show();
        r.TabIndex = PGC->indexOf(Tab);
        r.docked = true;
    } catch (const std::exception& e) {
        qDebug() << "THBX_WF.DockT" << nr << "failed:" << e.what();
        FreeForm(nr);
    }
}

void THBX_WF::DockPanel(QWidget* p, int nr) {
    if (!ValidNr(nr, "DockPanel") || !p)
        return;
    TWindowsArrayRecord& r = L[size_t(nr)];
    if (r.aFormClass.isEmpty())
        return;
    QWidget* f = r.aFormClass.create();
    if (!f)
        return;
    // The slot makes the form reachable through CommandNr. docked is not set here, so closeAll
    // does not touch the form on account of this call.
    r.aF = f;
    BuildW(nr);
    PutIntoSheet(p, f);
    f->show();
    r.use = true;
}

// Uses no slot, so CommandNr cannot reach the form; the panel p owns it.
void THBX_WF::DockPAnelClass(QWidget* p, const THBX_FormClass& FC) {
    if (!p || FC.isEmpty())
        return;
    QWidget* f = FC.create();
    if (!f)
        return;
    if (IHBX_Form_Interface* i = Intf(f))
        i->FormBuild();
    PutIntoSheet(p, f);
    f->show();
}

QWidget* THBX_WF::addTab(const QString& caption) {
    if (!PGC)
        return nullptr;
    auto* sheet = new QWidget();
    const QSignalBlocker block(PGC);
    PGC->addTab(sheet, caption);
    return sheet;
}

int THBX_WF::ActiveNr() const {
    return PGC ? SheetTag(PGC->currentWidget()) : 0;
}

QWidget* THBX_WF::ActiveForm() const {
    return PGC ? FormOfSheet(PGC->currentWidget()) : nullptr;
}

void THBX_WF::BuildW(int nr) {
    if (IHBX_Form_Interface* i = Intf(L[size_t(nr)].aF))
        i->FormBuild();
}

int32_t THBX_WF::Command(const QString& cmd, int32_t n1, int32_t n2) {
    if (lock_message)
        return -1;
    IHBX_Form_Interface* i = Intf(ActiveForm());
    return i ? i->FormCommand(cmd, n1, n2) : -1;
}

int32_t THBX_WF::CommandNr(int nr, const QString& cmd, int32_t n1, int32_t n2) {
    if (lock_message || nr < 1 || nr > kSlots)
        return -1;
    const TWindowsArrayRecord& r = L[size_t(nr)];
    if (!r.use)
        return -1;
    IHBX_Form_Interface* i = Intf(r.aF);
    return i ? i->FormCommand(cmd, n1, n2) : -1;
}

// A marked page is refreshed when it becomes active, and its mark is cleared once the command has
// gone out.
bool THBX_WF::PCChange() {
    if (lock_message)
        return false;
    Command(QStringLiteral("tabactive"), 0, 0);
    const int nr = ActiveNr();
    if (nr >= 1 && nr <= kSlots && L[size_t(nr)].go_refresh) {
        Command(QStringLiteral("refresh"), 0, 0);
        L[size_t(nr)].go_refresh = false;
    }
    return true;
}

// Speaks to the page still current, so it has to be called before the switch.
bool THBX_WF::PCBeforeChange() {
    if (lock_message)
        return false;
    Command(QStringLiteral("tabdeactive"), 0, 0);
    return true;
}

QString THBX_WF::GetCFG() {
    if (lock_message)
        return {};
    const int nr = ActiveNr();
    if (nr < 1 || nr > kSlots)
        return {};
    IHBX_Form_Interface* i = Intf(L[size_t(nr)].aF);
    return i ? i->FormCFG() : QString();
}

bool THBX_WF::TestCFG(const QString& key) {
    // Ignores case and matches any part of the text: "ab" is found in "XABY".
    return GetCFG().toUpper().contains(key.toUpper());
}

bool THBX_WF::TabIsActive(int nr) const {
    return PGC && PGC->currentWidget() && ActiveNr() == nr;
}

bool THBX_WF::TabIsW() const {
    const int nr = ActiveNr();
    return nr >= 1 && nr <= kSlots && L[size_t(nr)].docked;
}

bool THBX_WF::TestRefresh() const {
    const int nr = ActiveNr();
    return nr >= 1 && nr <= kSlots && L[size_t(nr)].go_refresh;
}

void THBX_WF::AfterRefresh() {
    const int nr = ActiveNr();
    if (nr >= 1 && nr <= kSlots)
        L[size_t(nr)].go_refresh = false;
}

void THBX_WF::AllRefresh() {
    for (int nr = 1; nr <= kSlots; ++nr)
        L[size_t(nr)].go_refresh = true;
}

// The active page refreshes now, each other one when it is next activated.
void THBX_WF::AllRefreshGo() {
    AllRefresh();
    PCChange();
}

void THBX_WF::SetFocus(uint8_t nr) {
    if (!PGC || !ValidNr(nr, "SetFocus"))
        return;
    {
        // A change made in code raises no page event of its own; the bound event is called
        // once below, as the user's change would.
        const QSignalBlocker block(PGC);
        PGC->setCurrentIndex(L[nr].TabIndex);
    }
    if (bound_) {
        // Moves the record along without a "tabdeactive" to the page left; a caller who wants that
        // calls PCBeforeChange first.
        lastSheet_ = PGC->currentWidget();
        PCChange();
    }
}

void THBX_WF::closeAll() {
    // Locked first, so closing forms and changing pages send no commands to forms on their way
    // out.
    lock_message = true;
    for (int nr = 1; nr <= kSlots; ++nr) {
        TWindowsArrayRecord& r = L[size_t(nr)];
        if (!r.docked || !r.aF)
            continue;
        QWidget* f = r.aF.data();
        f->close();
        // The slot keeps its record; the QPointer reads null from here on.
        FreeFormWhenIdle(f);
    }
}

void THBX_WF::FreeFormWhenIdle(QWidget* form) {
    if (!form)
        return;
    if (!form->property(kRunningProperty).toBool()) {
        delete form;
        return;
    }
    // The form is in the middle of its own run, so it is only marked for freeing afterwards,
    // hidden, and taken from its parent so that the parent's end does not delete it.
    form->setProperty(kFreeAfterRunProperty, true);
    form->hide();
    form->setParent(nullptr);
}
