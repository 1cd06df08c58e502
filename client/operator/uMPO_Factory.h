#pragma once
// The only way into the operator panel and its dialogs: each entry creates the dialog, hands it
// the machine and its parameters, shows it modally, reads its result and frees it. The panel
// and the machine list open the panel through Panel_Operatora, which asks for the timed login
// first and switches the station link to this machine while the panel is open. One global
// instance, MPO_Factory; main thread only.

#include "uMPO_Rules.h"

#include <QtCore/QString>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

// One prepared fast comment.
struct TMPO_FastComment {
    int32_t id = 0;
    QString text;
    int32_t topic = 0;
};

class TMPO_Factory {
public:
    TMPO_Factory();

    // Topic of the fast comment chosen last.
    int32_t comment_topic_ret = 0;

    // Where the panel's commands go; the default sends them through the station link. Tests
    // install a recorder.
    std::function<void(const TMPO_Command&)> sender;
    // Called with each modal window before it is shown (tests drive the windows from here).
    std::function<void(QWidget*)> beforeModal;

    void Send(const TMPO_Command& c) const;
    // Shows a window of the panel modally (tests drive it through beforeModal); its exec result.
    int Modal(QWidget* w) const;

    bool ActionPanelWithComments(int nrsv, int mode, int32_t nr, const QString& atxt);
    bool AddComentComent(int nrsv, int32_t ev_id);
    void TaskPK(int nrsv);
    void TaskFP(int nrsv, int32_t tid);
    void TaskToolOff(int nrsv);
    void AddComments(int nrsv);
    QString GetFastComments(int nrsv);
    bool CloseTask(int nrsv);
    bool TaskSuspend(int nrsv);
    bool ChangeUserFromList(int nrsv);
    bool Panel_Operatora(int nrsv, bool reset_one_sv);

    void AddToolEx(int nrsv);
    void Braki(int nrsv);
    void BrakiKorekta(int nrsv);
    void ProduktKorekta(int nrsv);
    bool ChangeTaskParams(int nr, int nrsv);
    bool TaskRestore(int nrsv);
    void EdytorKartyInfo(int nrsv);
    bool NewTask(int nrsv);
    bool NewTaskManual(int nrsv);
    bool NewTaskProduct(int nrsv);
    bool NewTaskTask(int nrsv, bool test);
    void OperatorSeryjnie(int mode, int grupa);
    bool ResetSubTask(int nrsv);

    // The defect entry of the machine's model in mode 0 (new defects) or 1 (correction of the
    // production row bdid): the classification grid or the defect dialog. True when it sent.
    bool BrakiDialog(int nrsv, int mode, int32_t bdid);

private:
    bool Login() const;
    void LoginRestart() const;
    void CommentComments(int nrsv, int mode, int32_t ev_id, bool* sent);
};

extern TMPO_Factory MPO_Factory;

// Reads the fast comments of a machine from the database; empty when the read fails.
std::vector<TMPO_FastComment> MPO_ReadFastComments(int nrsv);
