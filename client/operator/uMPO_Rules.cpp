#include "uMPO_Rules.h"

#include "thbx_usr.h"
#include "tmestool.h"
#include "tsvdatacrr.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_info.h"

namespace {

bool ValidSV(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

const TCFGModel& ModelRec(int nrsv) {
    return cfg_model[size_t(MPO_ModelOf(nrsv))];
}

QString B(const QString& name) {
    return "<b>" + name.toHtmlEscaped() + "</b>";
}

} // namespace

int32_t MPO_ActingUser() {
    if (!HBX.USR || !HBX.USR->CU.zalogowany)
        return 0;
    const int32_t id = HBX.USR->CU.id;
    return id > 0 && id < kMpoSystemUsers ? id : 0;
}

int MPO_ModelOf(int nrsv) {
    if (!ValidSV(nrsv))
        return 0;
    const int m = cfg_sv[size_t(nrsv)].model;
    return m >= 1 && m <= kMaxModels ? m : 0;
}

std::vector<QString> TMPO_Tabs::ButtonCodes() const {
    std::vector<QString> c;
    if (status)
        c.push_back(QStringLiteral("ST"));
    c.push_back(QStringLiteral("OP"));
    if (order)
        c.push_back(QStringLiteral("TSK"));
    if (andon)
        c.push_back(QStringLiteral("AN"));
    if (market)
        c.push_back(QStringLiteral("MT"));
    return c;
}

std::vector<int> TMPO_Tabs::Slots() const {
    std::vector<int> s;
    if (status)
        s.push_back(1);
    s.push_back(2);
    if (order)
        s.push_back(3);
    if (andon)
        s.push_back(4);
    if (market)
        s.push_back(5);
    return s;
}

TMPO_Tabs MPO_HostTabs(int nrsv, bool statusPermission) {
    const TCFGModel& m = ModelRec(nrsv);
    TMPO_Tabs t;
    t.status = !m.status.Inputcontroll && statusPermission;
    t.statusR = t.status && m.status.useSR;
    t.order = m.task.use_mode != 2;
    t.andon = m.andon.use;
    t.market = m.market.use;
    return t;
}

bool MPO_NotOperatorStrip(int nrsv, int32_t loggedUser) {
    if (!ValidSV(nrsv) || !ModelRec(nrsv).uoperator_use)
        return false;
    const int32_t op = SVDataCrr[size_t(nrsv)].UUser[0].id;
    return op == 0 || op != loggedUser;
}

std::optional<TMPO_Command> MPO_ActionCommand(int nrsv, int mode, int32_t nr, int32_t loggedUser,
                                              const QString& note) {
    TMPO_Command c;
    c.nrsv = nrsv;
    c.note = note;
    c.withComment = true;
    switch (mode) {
    case mpo_mode::Status:
        c.command = mpo_cmd::SetStatus;
        c.p1 = nr;
        break;
    case mpo_mode::StatusR:
        c.command = mpo_cmd::SetStatusR;
        c.p1 = nr;
        break;
    case mpo_mode::Andon:
        c.command = mpo_cmd::Andon;
        c.p1 = nr;
        c.p2 = 1;
        break;
    case mpo_mode::TaskClose:
        c.command = mpo_cmd::TaskClose;
        c.p1 = ValidSV(nrsv) ? SVDataCrr[size_t(nrsv)].Task.id : 0;
        c.p2 = 2;
        break;
    case mpo_mode::TaskStart:
        c.command = mpo_cmd::TaskCreate;
        c.p1 = 2;
        c.p2 = nr;
        break;
    case mpo_mode::TaskSuspend:
        c.command = mpo_cmd::TaskSuspend;
        c.p1 = nr;
        c.p2 = 2;
        break;
    case mpo_mode::TaskRestore:
        c.command = mpo_cmd::TaskRestore;
        c.p1 = nr;
        c.p2 = 2;
        break;
    case mpo_mode::UserChange:
        c.command = mpo_cmd::UserChange;
        c.p1 = loggedUser;
        c.p2 = nr;
        break;
    default:
        return std::nullopt;
    }
    return c;
}

bool MPO_CommentRequired(int nrsv, int mode, int32_t nr) {
    const TCFGModel& m = ModelRec(nrsv);
    if (!m.status.app_comment)
        return false;
    int base = -1;
    if (mode == mpo_mode::Status)
        base = nr;
    else if (mode == mpo_mode::StatusR && nr >= 0 && nr < kSRSlots)
        base = m.status.sr_base[size_t(nr)];
    return base == 4 || base == 5;
}

bool MPO_CommentTooShort(const QString& text) {
    return text.size() < 2;
}

QString MPO_ActionQuestion(int nrsv, int mode, int32_t nr, int32_t crr, const QString& ntask) {
    const TMesTool& mt = MesToolRef();
    const QString ind = QStringLiteral("<ind=\"40\">");
    switch (mode) {
    case mpo_mode::Status:
        return mt.fraza(202) + "<br>" + mt.fraza(17) + ind + B(mt.Status.GetName(crr, true)) +
               "<br>" + mt.fraza(18) + ind + B(mt.Status.GetName(nr, true)) + " ?";
    case mpo_mode::StatusR:
        return mt.fraza(202) + "<br>" + mt.fraza(17) + ind +
               B(mt.Status.GetSRnameFromCfg(nrsv, crr)) + "<br>" + mt.fraza(18) + ind +
               B(mt.Status.GetSRnameFromCfg(nrsv, nr)) + " ?";
    case mpo_mode::Andon:
        return B(MES_info.Andon_namev(nr, nrsv, 0));
    case mpo_mode::TaskClose:
        return mt.fraza(455) + "<br>" +
               (ValidSV(nrsv) ? SVDataCrr[size_t(nrsv)].Task.nazwa : QString()).toHtmlEscaped();
    case mpo_mode::TaskStart:
        return mt.fraza(456) + "<br>" + ntask.toHtmlEscaped();
    case mpo_mode::TaskSuspend:
        return mt.fraza(457) + "<br>" + ntask.toHtmlEscaped();
    case mpo_mode::TaskRestore:
        return mt.fraza(458) + "<br>" + ntask.toHtmlEscaped();
    default:
        return QString();
    }
}

std::vector<int> MPO_ReasonSlots(int nrsv, int base) {
    std::vector<int> out;
    const TCFGModelStatus& s = ModelRec(nrsv).status;
    for (int j = 0; j < kSRSlots && int(out.size()) < kMpoReasonButtons; ++j)
        if (s.sr_id[size_t(j)] != 0 && s.sr_base[size_t(j)] == base)
            out.push_back(j);
    return out;
}

std::optional<TMPO_Command> MPO_FreeComment(int nrsv, int topic, const QString& text) {
    if (text.size() <= 3)
        return std::nullopt;
    return TMPO_Command{nrsv, mpo_cmd::Comment, 0, text, topic, 0, 0, true};
}

std::optional<TMPO_Command> MPO_CommentComment(int nrsv, int mode, int32_t ev_id, bool important,
                                               const QString& text) {
    switch (mode) {
    case 0:
        if (text.size() <= 3)
            return std::nullopt;
        return TMPO_Command{nrsv, mpo_cmd::EventComment, ev_id, text, important ? 2 : 1, 0, 0,
                            true};
    case 1:
        return TMPO_Command{nrsv, mpo_cmd::ControlPoint, ev_id, text, 0, 0, 0, true};
    case 2:
        return TMPO_Command{nrsv, mpo_cmd::TaskFP, ev_id, text, 0, 0, 0, true};
    case 3:
        return TMPO_Command{nrsv, mpo_cmd::ToolOff, 0, text, 0, 0, 0, true};
    default:
        return std::nullopt;
    }
}

int MPO_AndonKind(int nrsv) {
    if (!ValidSV(nrsv))
        return 0;
    const int a = SVData[size_t(nrsv)].Andon_status;
    return a >= 1 && a <= 5 ? a : 0;
}

int MPO_BaseStatus(int nr) {
    return nr >= 0 && nr < kMpoBaseStatuses ? nr : -1;
}
