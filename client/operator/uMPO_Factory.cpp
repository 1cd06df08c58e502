/*
 * Opens the operator dialogs and passes their commands on. The pattern is the same throughout:
 * create the dialog, set its fields, call its build method if it has one, run it through Modal,
 * and read its result before it is destroyed. Fields have to be set first, because the build
 * methods and the first show work from them. Where a dialog reports success it does so with Tag
 * 10, not with the value of exec. Entry points that need a logged-in user begin with Login and
 * finish with LoginRestart.
 */
#include "uMPO_Factory.h"

#include "uMPO_ActionComment.h"
#include "uMPO_Braki.h"
#include "uMPO_BrakiKorekta.h"
#include "uMPO_Braki_Klasyfikacja.h"
#include "uMPO_CommentComments.h"
#include "uMPO_Comments.h"
#include "uMPO_FastComments.h"
#include "uMPO_Host.h"
#include "uMPO_KInfo.h"
#include "uMPO_Link.h"
#include "uMPO_OP_Seryjne.h"
#include "uMPO_Task_Manual.h"
#include "uMPO_Task_Params.h"
#include "uMPO_Task_Product.h"
#include "uMPO_Task_RestoreList.h"
#include "uMPO_Task_SubTask.h"
#include "uMPO_Task_Task.h"
#include "uMPO_Tool_Ex.h"

#include "thbx_usr.h"
#include "tsvdatacrr.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"

#include <QtCore/QDebug>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QDialog>
#include <memory>

// The shared instance; the dialogs use it too, to send commands and to open further dialogs.
TMPO_Factory MPO_Factory;

namespace {

// Gives 0 for a slot number outside 1..kMaxSlots, which callers treat like a machine without a
// running task.
int32_t CurrentTask(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots ? SVDataCrr[size_t(nrsv)].Task.id : 0;
}

int32_t CurrentOperator(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots ? SVDataCrr[size_t(nrsv)].UUser[0].id : 0;
}

} // namespace

TMPO_Factory::TMPO_Factory() = default;

// When sender is set it takes the command in place of the link, and nothing reaches MPO_LinkSend.
void TMPO_Factory::Send(const TMPO_Command& c) const {
    if (sender) {
        sender(c);
        return;
    }
    MPO_LinkSend(c);
}

// The hook has to run before exec, which returns only after the dialog has closed. A widget that
// is not a QDialog is not shown and gives 0, the same value as a rejected dialog.
int TMPO_Factory::Modal(QWidget* w) const {
    if (beforeModal)
        beforeModal(w);
    auto* d = qobject_cast<QDialog*>(w);
    return d ? d->exec() : 0;
}

bool TMPO_Factory::Login() const {
    return HBX.USR && HBX.USR->logowanie_z_timerem();
}

void TMPO_Factory::LoginRestart() const {
    if (HBX.USR)
        HBX.USR->logowanie_z_timerem_restart();
}

bool TMPO_Factory::ActionPanelWithComments(int nrsv, int mode, int32_t nr, const QString& atxt) {
    auto d = std::make_unique<TMPO_ActionComment>();
    d->nrsv = nrsv;
    d->mode = mode;
    d->nr = nr;
    d->ntask = atxt;
    d->Build();
    Modal(d.get());
    return d->Tag == 10;
}

// sent may be null. The callers for modes 1 to 3 pass null, since the dialog sets Tag 10 in mode 0
// alone.
void TMPO_Factory::CommentComments(int nrsv, int mode, int32_t ev_id, bool* sent) {
    auto d = std::make_unique<TMPO_CommentComments>();
    d->nrsv = nrsv;
    d->mode = mode;
    d->ev_id = ev_id;
    d->BuildForm();
    Modal(d.get());
    if (sent)
        *sent = d->Tag == 10;
}

bool TMPO_Factory::AddComentComent(int nrsv, int32_t ev_id) {
    if (!Login())
        return false;
    bool sent = false;
    CommentComments(nrsv, 0, ev_id, &sent);
    // Reached only after a successful login, whether or not a comment was sent.
    LoginRestart();
    return sent;
}

void TMPO_Factory::TaskPK(int nrsv) {
    CommentComments(nrsv, 1, 0, nullptr);
}

// The id tid travels in the dialog's ev_id field; modes 1 and 3 pass 0 there.
void TMPO_Factory::TaskFP(int nrsv, int32_t tid) {
    CommentComments(nrsv, 2, tid, nullptr);
}

void TMPO_Factory::TaskToolOff(int nrsv) {
    CommentComments(nrsv, 3, 0, nullptr);
}

void TMPO_Factory::AddComments(int nrsv) {
    auto d = std::make_unique<TMPO_Comments>();
    d->nrsv = nrsv;
    Modal(d.get());
}

QString TMPO_Factory::GetFastComments(int nrsv) {
    auto d = std::make_unique<TMPO_FastComments>();
    d->nrsv = nrsv;
    d->buildForm();
    Modal(d.get());
    // comment_topic_ret changes only when the dialog ends with Tag 10 and otherwise keeps its
    // earlier topic, while the text is returned in both cases.
    if (d->Tag == 10)
        comment_topic_ret = d->topic;
    return d->retstr;
}

bool TMPO_Factory::CloseTask(int nrsv) {
    if (CurrentTask(nrsv) == 0) {
        if (HBX.D)
            HBX.D->MSG_Warning(QStringLiteral("brak zlecenia do zamknięcia"), 5);
        return false;
    }
    return ActionPanelWithComments(nrsv, mpo_mode::TaskClose, 0, QString());
}

bool TMPO_Factory::TaskSuspend(int nrsv) {
    // Read once, so the check and the panel refer to the same task even if the machine's data
    // change meanwhile. CloseTask passes 0 as the number instead of the id.
    const int32_t id = CurrentTask(nrsv);
    if (id == 0) {
        if (HBX.D)
            HBX.D->MSG_Warning(QStringLiteral("brak zlecenia do zawieszenia"), 5);
        return false;
    }
    return ActionPanelWithComments(nrsv, mpo_mode::TaskSuspend, id, QString());
}

// Picking the operator who is already first on the machine sends nothing. The return value is
// false on every path, also after a command was sent.
bool TMPO_Factory::ChangeUserFromList(int nrsv) {
    if (!HBX.USR)
        return false;
    const int32_t u =
        HBX.USR->UserGet_KU(QStringLiteral("Operator"), QStringLiteral("Wszyscy "), 0, 6, false);
    // The picker offers ordinary users only; a system number is refused here all the same.
    if (u <= 0 || u >= kMpoSystemUsers || u == CurrentOperator(nrsv))
        return false;
    Send(TMPO_Command{nrsv, mpo_cmd::UserChange, u, QString(), 10, 0, 0, false});
    return false;
}

bool TMPO_Factory::Panel_Operatora(int nrsv, bool reset_one_sv) {
    if (!Login())
        return false;
    // Directs the link to this one machine before the panel is built.
    MPO_SetOneSV(nrsv);
    {
        // The link goes back to the group on every way out, also when the panel throws.
        const auto back = qScopeGuard([reset_one_sv] {
            if (reset_one_sv)
                MPO_SetOneSV(0);
        });
        // Declared after the guard and therefore destroyed before it: the panel is gone by the
        // time the link goes back, and both happen before LoginRestart.
        auto host = std::make_unique<TMPO_Host>();
        host->nrsv = nrsv;
        host->BuildForm();
        Modal(host.get());
    }
    LoginRestart();
    return false;
}

void TMPO_Factory::AddToolEx(int nrsv) {
    auto d = std::make_unique<TMPO_Tool_Ex>();
    d->nrsv = nrsv;
    Modal(d.get());
}

// Model setting braki_mode 3 opens the classification by defect code, any other value the single
// quantity. Mode 0 records new defects, with bdid 0 from Braki; mode 1 corrects row bdid, as the
// correction list asks for.
bool TMPO_Factory::BrakiDialog(int nrsv, int mode, int32_t bdid) {
    if (cfg_model[size_t(MPO_ModelOf(nrsv))].braki.braki_mode == 3) {
        auto d = std::make_unique<TMPO_Braki_Klasyfikacja>();
        d->nrsv = nrsv;
        d->mode = mode;
        d->bdid = bdid;
        Modal(d.get());
        return d->Tag == 10;
    }
    auto d = std::make_unique<TMPO_Braki>();
    d->nrsv = nrsv;
    d->mode = mode;
    d->bdid = bdid;
    Modal(d.get());
    return d->Tag == 10;
}

void TMPO_Factory::Braki(int nrsv) {
    BrakiDialog(nrsv, 0, 0);
}

namespace {

// Shared by both correction lists. kprodukt has to be set before BuildForm, which chooses the
// texts by it.
void Korekta(const TMPO_Factory& f, int nrsv, bool kprodukt) {
    auto d = std::make_unique<TMPO_BrakiKorekta>();
    d->nrsv = nrsv;
    d->kprodukt = kprodukt;
    d->BuildForm();
    f.Modal(d.get());
}

} // namespace

void TMPO_Factory::BrakiKorekta(int nrsv) {
    Korekta(*this, nrsv, false);
}

void TMPO_Factory::ProduktKorekta(int nrsv) {
    Korekta(*this, nrsv, true);
}

bool TMPO_Factory::ChangeTaskParams(int nr, int nrsv) {
    auto d = std::make_unique<TMPO_Task_Params>();
    d->nrsv = nrsv;
    d->nr_par = nr;
    d->FormBuild();
    Modal(d.get());
    return false;
}

bool TMPO_Factory::TaskRestore(int nrsv) {
    auto d = std::make_unique<TMPO_Task_RestoreList>();
    d->nrsv = nrsv;
    Modal(d.get());
    return false;
}

void TMPO_Factory::EdytorKartyInfo(int nrsv) {
    auto d = std::make_unique<TMPO_KInfo>();
    d->nrsv = nrsv;
    Modal(d.get());
}

bool TMPO_Factory::NewTask(int nrsv) {
    // The model decides how a task is started; a mode other than 0, 1 or 2 opens nothing.
    switch (cfg_model[size_t(MPO_ModelOf(nrsv))].task.mode) {
    case 0:
        NewTaskManual(nrsv);
        break;
    case 1:
        NewTaskProduct(nrsv);
        break;
    case 2:
        NewTaskTask(nrsv, false);
        break;
    default:
        break;
    }
    return false;
}

bool TMPO_Factory::NewTaskManual(int nrsv) {
    // A manual task is refused while another one runs; for the other two kinds no such check is
    // made here.
    if (CurrentTask(nrsv) != 0) {
        if (HBX.D)
            HBX.D->MSG_Warning(QStringLiteral("aktywne zlecenie"), 5);
        return false;
    }
    auto d = std::make_unique<TMPO_Task_Manual>();
    d->nrsv = nrsv;
    d->BuildForm();
    Modal(d.get());
    return d->Tag == 10;
}

bool TMPO_Factory::NewTaskProduct(int nrsv) {
    auto d = std::make_unique<TMPO_Task_Product>();
    d->nrsv = nrsv;
    d->mode_sel = false;
    Modal(d.get());
    return false;
}

bool TMPO_Factory::NewTaskTask(int nrsv, bool test) {
    int tag = 0;
    {
        auto d = std::make_unique<TMPO_Task_Task>();
        d->nrsv = nrsv;
        d->test_view = test;
        d->BuildForm();
        Modal(d.get());
        tag = d->Tag;
    }
    // Tag 33 asks for the second dialog, which opens after the first has been destroyed at the end
    // of the block above. Its Tag then replaces the first: 33 followed by 10 returns true, 33
    // followed by 0 returns false.
    if (tag == 33) {
        auto d = std::make_unique<TMPO_Task_Task2>();
        d->nrsv = nrsv;
        d->BuildForm();
        Modal(d.get());
        tag = d->Tag;
    }
    return tag == 10;
}

void TMPO_Factory::OperatorSeryjnie(int mode, int grupa) {
    Q_UNUSED(mode); // the menu passes 0; nothing reads it
    if (!Login())
        return;
    // HBX.USR cannot be null here, because Login returns false without it. If the right is refused
    // no dialog opens, but LoginRestart still runs.
    if (HBX.USR->PTU(QStringLiteral("srstatus"), true)) {
        auto d = std::make_unique<TMPO_OP_Seryjne>();
        d->grupa = grupa;
        Modal(d.get());
    }
    LoginRestart();
}

bool TMPO_Factory::ResetSubTask(int nrsv) {
    auto d = std::make_unique<TMPO_Task_SubTask>();
    d->nrsv = nrsv;
    d->BuildForm();
    Modal(d.get());
    return false;
}

// Returns an empty list without a database, after a failed query and when there are no comments,
// so a caller cannot tell these apart.
std::vector<TMPO_FastComment> MPO_ReadFastComments(int nrsv) {
    std::vector<TMPO_FastComment> out;
    if (!HBX.DB || !HBX.DB->BaseDataBase)
        return out;
    TpFIBDataSet ds;
    ds.Database = HBX.DB->BaseDataBase;
    TpFIBTransaction tr;
    tr.SetDefaultDatabase(HBX.DB->BaseDataBase);
    ds.SetTransaction(&tr);
    ds.SelectSQL << TMPO_FastComments::SelectSql() << QStringLiteral("order by F.id");
    ds.SQL = ds.SelectSQL;
    // Comments are looked up by model, so machines of the same model share them.
    ds.ParamByName(QStringLiteral("model")).SetInteger(MPO_ModelOf(nrsv));
    if (!ds.Open()) {
        qWarning().noquote() << "fast comments not read:" << ds.LastError().text;
        return out;
    }
    for (ds.First(); !ds.Eof(); ds.Next())
        out.push_back({ds.FieldByName(QStringLiteral("ID")).AsInteger(),
                       ds.FieldByName(QStringLiteral("TEXT")).AsString(),
                       ds.FieldByName(QStringLiteral("TOPIC")).AsInteger()});
    return out;
}
