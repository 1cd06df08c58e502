/*
 * Turns machine configuration, live machine data and the user's permissions into what the operator
 * panel shows and which commands it can send. The state functions return snapshots of texts and
 * button flags; the command functions return a filled record, or nothing when the input makes no
 * command. Nothing is sent from here: the caller passes the record on. Model settings are looked
 * up through MPO_ModelOf, so an unknown machine leads to model record 0 and not to an index
 * outside the table.
 */
#include "uMPO_Rules.h"

#include <algorithm>
#include <climits>

#include "thbx_usr.h"
#include "tmestool.h"
#include "tsvdatacrr.h"
#include "uHBX_CORE.h"
#include "uMARKET_tool.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_SVARRAY.h"
#include "uMES_info.h"

#include "platform/clock.h"
#include "platform/rounding.h"

namespace {

bool ValidSV(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots;
}

// Callers may pass any machine number and read the settings without a check of their own.
const TCFGModel& ModelRec(int nrsv) {
    return cfg_model[size_t(MPO_ModelOf(nrsv))];
}

// Takes the raw name; one that is already escaped would show its entities as text.
QString B(const QString& name) {
    return "<b>" + name.toHtmlEscaped() + "</b>";
}

} // namespace

int32_t MPO_ActingUser() {
    if (!HBX.USR || !HBX.USR->CU.zalogowany)
        return 0;
    const int32_t id = HBX.USR->CU.id;
    // Ids from kMpoSystemUsers up count as nobody, just like a logged-out session, so 0 means
    // there is no user to name in a command.
    return id > 0 && id < kMpoSystemUsers ? id : 0;
}

// The result 0 covers both a machine number outside the table and a machine whose model is outside
// 1..kMaxModels.
int MPO_ModelOf(int nrsv) {
    if (!ValidSV(nrsv))
        return 0;
    const int m = cfg_sv[size_t(nrsv)].model;
    return m >= 1 && m <= kMaxModels ? m : 0;
}

// Must test the same flags in the same order as Slots, so that an index means the same tab in both
// lists. With only order and market on, the codes are OP, TSK, MT and the slots 2, 3, 5.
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
    // Built on t.status, so the reason choice cannot be on while the status tab is off.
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
    // The test for 0 is needed when nobody is logged in: a machine without an operator would
    // otherwise match loggedUser 0 and pass as the user's own.
    return op == 0 || op != loggedUser;
}

// The role of nr depends on the mode: it goes to p1 for status, reason, andon, suspend and
// restore, and to p2 for task start and operator change. Closing ignores it and takes the
// machine's current task. Starting task 120 gives TaskCreate with p1 2 and p2 120.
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
    // The value -1 matches neither 4 nor 5, so other modes and reasons outside the table need no
    // comment. A status number is compared directly, while a reason is first mapped to its base
    // status through sr_base.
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

// The texts are HTML: names passed to B are escaped there, task names at their own line.
// UserChange has a command but no question, so it gets the empty text like an unknown mode.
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

// Returns slot indexes and not sr_id values; MPO_CommentRequired takes the same kind of index for
// a reason. Matches beyond kMpoReasonButtons are left out, the lowest slots winning.
std::vector<int> MPO_ReasonSlots(int nrsv, int base) {
    std::vector<int> out;
    const TCFGModelStatus& s = ModelRec(nrsv).status;
    for (int j = 0; j < kSRSlots && int(out.size()) < kMpoReasonButtons; ++j)
        if (s.sr_id[size_t(j)] != 0 && s.sr_base[size_t(j)] == base)
            out.push_back(j);
    return out;
}

std::optional<TMPO_Command> MPO_FreeComment(int nrsv, int topic, const QString& text) {
    // Three characters are still too few and four are enough. MPO_FastCommentCommand sends the
    // same command but refuses only an empty text.
    if (text.size() <= 3)
        return std::nullopt;
    return TMPO_Command{nrsv, mpo_cmd::Comment, 0, text, topic, 0, 0, true};
}

// Only mode 0 checks the length and looks at important; the other modes accept an empty text. Mode
// 3 does not use ev_id.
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
    // A status above 5 gives kind 0 here, yet MPO_AndonState still treats it as a call, since it
    // tests only for nonzero.
    return a >= 1 && a <= 5 ? a : 0;
}

int MPO_BaseStatus(int nr) {
    // Failure is -1 because 0 is itself a valid base status.
    return nr >= 0 && nr < kMpoBaseStatuses ? nr : -1;
}

// ---- the working tabs and their dialogs

TMPO_Perms TMPO_Perms::Current() {
    TMPO_Perms p;
    // The lambda below dereferences HBX.USR, so this return has to stay ahead of it.
    if (!HBX.USR || !HBX.USR->CU.zalogowany)
        return p;
    auto has = [](const char* name) { return HBX.USR->PTU(QString::fromLatin1(name), false); };
    p.asop = has("asop");
    p.asur = has("asur");
    p.assetup = has("assetup");
    p.braki = has("braki");
    p.kbraki = has("kbraki");
    p.andon = has("andon");
    p.randon = has("randon");
    p.market = has("market");
    p.task = has("task");
    p.oktask = has("oktask");
    p.ptaskz = has("ptaskz");
    p.ptaskc = has("ptaskc");
    p.ptaskk = has("ptaskk");
    p.ptaskg = has("ptaskg");
    return p;
}

namespace {

const TSVDataCrr& Crr(int nrsv) {
    // Static, because the function returns a reference that must outlive the call; bad machine
    // numbers share this one blank record.
    static const TSVDataCrr none;
    return ValidSV(nrsv) ? SVDataCrr[size_t(nrsv)] : none;
}

QString PersonHtml(int phrase, int titleSize, int nameSize, const QString& name) {
    return QStringLiteral("<font size=\"%1\"> ").arg(titleSize) + slang(phrase) +
           QStringLiteral("</font><br><font size=\"%1\">  ").arg(nameSize) + name.toHtmlEscaped() +
           QStringLiteral("</font><br>");
}

// A hidden button is never enabled, so a caller may rely on the enabled flag alone.
TMPO_Btn Btn(bool visible, bool enabled) {
    return TMPO_Btn{visible, visible && enabled};
}

} // namespace

TMPO_MaszynaState MPO_MaszynaState(int nrsv, int32_t loggedUser, const TMPO_Perms& p) {
    const TCFGModel& m = ModelRec(nrsv);
    const TSVDataCrr& crr = Crr(nrsv);
    TMPO_MaszynaState s;
    s.html_op = PersonHtml(505, 16, 20, crr.UUser[0].asStr);
    s.html_ur = PersonHtml(360, 14, 18, crr.UUser[2].asStr);
    s.html_setup = PersonHtml(363, 14, 18, crr.UUser[3].asStr);
    const int32_t op = crr.UUser[0].id, r = crr.UUser[2].id, st = crr.UUser[3].id;
    s.panel_operator = m.uoperator_use;
    // An operator can be replaced directly, but not by himself: for user 42 the button works when
    // the operator is 0 or 17 and is off when it is 42. The other two roles below are stricter and
    // must be free before someone can sign on.
    s.op_on = Btn(true, p.asop && !(op != 0 && op == loggedUser));
    s.op_off = Btn(true, p.asop && op != 0);
    s.inny = Btn(true, p.asop); // picking another operator is a take-over as well
    s.panel_ur = m.uur_use;
    s.ur_on = Btn(true, p.asur && r == 0);
    s.ur_off = Btn(true, p.asur && r != 0);
    s.panel_setup = m.usetup_use;
    s.s_on = Btn(true, p.assetup && st == 0);
    s.s_off = Btn(true, p.assetup && st != 0);
    s.braki = Btn(m.braki.use_po, p.braki);
    s.odpad = Btn(m.braki.use_po && m.braki.odpad_mode == 2, p.braki);
    s.kb = Btn(m.braki.use_kshift, p.kbraki);
    s.mprodukt = Btn(m.cykl.manual_product, p.braki);
    s.mprodukt_korekta = Btn(m.cykl.manual_product_correct, p.kbraki);
    // Mode 1 needs a nonzero tex_id for the machine, mode 2 a current task with a nonzero
    // toolex_lista. In the other modes the use flag alone decides.
    bool ex = true;
    if (m.toolex.mode == 1)
        ex = ValidSV(nrsv) && LocalSVCFG[size_t(nrsv)].tex_id != 0;
    else if (m.toolex.mode == 2)
        ex = crr.Task.id != 0 && crr.Task.toolex_lista != 0;
    s.ex = Btn(m.toolex.use, ex);
    return s;
}

std::optional<TMPO_Command> MPO_ScrapCommand(int nrsv, int32_t qty) {
    if (qty == 0)
        return std::nullopt;
    // In Defects commands p1 tells the senders apart: 1 here, 0 from MPO_DefectCommand, and 2 for
    // the single codes in MPO_ClassifyCommands.
    return TMPO_Command{nrsv, mpo_cmd::Defects, 1, QString(), qty, 0, 0, false};
}

std::optional<TMPO_Command> MPO_ManualProductCommand(int nrsv, int32_t qty) {
    if (qty == 0)
        return std::nullopt;
    // The quantity travels in p4. withComment is set although the note is empty: MPO_LinkSend then
    // passes p4 on as it is, while the other form cuts it to an integer.
    return TMPO_Command{nrsv, mpo_cmd::ManualProduct, 0, QString(), 0, 0, float(qty), true};
}

std::optional<TMPO_Command> MPO_FastCommentCommand(int nrsv, const QString& text, int32_t topic) {
    if (text.isEmpty())
        return std::nullopt;
    return TMPO_Command{nrsv, mpo_cmd::Comment, 0, text, topic, 0, 0, true};
}

TMPO_AndonState MPO_AndonState(int nrsv, const TMPO_Perms& p) {
    const Tcfg_m_andon& a = ModelRec(nrsv).andon;
    TMPO_AndonState s;
    s.only_inputs = a.mode >= 3;
    const bool call = ValidSV(nrsv) && SVData[size_t(nrsv)].Andon_status != 0;
    s.call = call;
    s.kind = MPO_AndonKind(nrsv);
    if (!s.only_inputs) {
        // The positions match btn[0] to btn[4], which place a call and are off while one is open.
        // btn[5] works the other way round: it needs an open call and its own permission.
        const bool shown[5] = {true, true, a.use_logistic, a.use_u1, a.use_u2};
        for (size_t k = 0; k < 5; ++k)
            s.btn[k] = Btn(shown[k], !call && p.andon);
        s.btn[5] = Btn(true, call && p.randon);
        s.u1_name = a.u1_name;
        s.u2_name = a.u2_name;
    } else {
        for (TMPO_Btn& b : s.btn)
            b = TMPO_Btn{false, false};
    }
    if (call) {
        // call is true only for a valid machine number, so this index needs no check.
        const TSVStateClass& st = SVA[nrsv].State;
        s.lines = {st.andonStr, st.andonChangeStr, slang(398) + ": " + st.andonChangeSecStr,
                   st.andonUser};
        // The limit is half an hour and is exclusive: 1800 seconds is not yet long, 1801 is.
        s.long_call = st.andonChangeSec > 1800;
    }
    return s;
}

std::array<TMPO_MarketRow, 11> MPO_MarketRows(int nrsv) {
    std::array<TMPO_MarketRow, 11> rows{};
    if (!ValidSV(nrsv))
        return rows;
    const TMarketCrr& mk = market_crr[size_t(nrsv)];
    // Rows count from 1 like market_crr, and row 0 stays blank. The counters and colours count
    // from 0, so component 3 reads markets[2].
    for (int r = 1; r <= kMarketComponents; ++r) {
        TMPO_MarketRow& row = rows[size_t(r)];
        row.name = mk.k[size_t(r)].name.Get();
        row.named = !row.name.isEmpty();
        row.start = mk.k[size_t(r)].start.load(std::memory_order_relaxed);
        row.alarm = mk.k[size_t(r)].alarm.load(std::memory_order_relaxed);
        row.count = SVData[size_t(nrsv)].markets[r - 1];
        row.color = Market_tools.cColor(nrsv, r - 1);
    }
    return rows;
}

std::optional<TMPO_Command> MPO_MarketAddCommand(int nrsv, int r) {
    if (r < 1 || r > kMarketComponents)
        return std::nullopt;
    // For a bad machine number the rows come back blank and unnamed, so the test below refuses
    // that case too.
    const TMPO_MarketRow row = MPO_MarketRows(nrsv)[size_t(r)];
    if (!row.named)
        return std::nullopt;
    return TMPO_Command{nrsv, mpo_cmd::MarketAdd, row.start, QString(), r, 0, 0, false};
}

std::optional<TMPO_Command> MPO_MarketSetCommand(int nrsv, int r, int32_t value) {
    // Zero is a valid amount here, unlike in the quantity commands; only negative values are
    // refused.
    if (r < 1 || r > kMarketComponents || value < 0)
        return std::nullopt;
    return TMPO_Command{nrsv, mpo_cmd::MarketSet, value, QString(), r, 0, 0, false};
}

TMPO_ZlecenieState MPO_ZlecenieState(int nrsv, const TMPO_Perms& p, bool pinfo) {
    const TCFGModel& m = ModelRec(nrsv);
    const TCFGSV_FCFG none;
    const TCFGSV_FCFG& fc = ValidSV(nrsv) ? cfg_sv[size_t(nrsv)].FC : none;
    // task is a reference and needs an existing object, so slot 0 stands in for a bad machine
    // number.
    const TSVTaskClass& task = SVA[ValidSV(nrsv) ? nrsv : 0].Task;
    const TSVDataCrr& crr = Crr(nrsv);
    const bool a = task.active;
    TMPO_ZlecenieState s;
    s.panel_b = fc.task_use_mode == 0;
    s.html = task.p_html_name;
    s.ki = Btn(true, pinfo);
    s.menager = Btn(true, fc.tryb == 0 && fc.task_use_mode == 0 && m.task.mode == 2);
    // This pair and the suspend and resume pair below split on whether a task is active, so with
    // the permission one button of each pair is on at a time, provided the model shows it.
    s.nz = Btn(true, p.task && !a);
    s.nze = Btn(true, p.task && a);
    s.fp = Btn(true, a && p.oktask);
    s.panel_zp = m.task.k_use;
    const bool perm[4] = {p.ptaskz, p.ptaskc, p.ptaskk, p.ptaskg};
    for (size_t k = 0; k < 4; ++k)
        s.params[k] = Btn(true, perm[k]);
    s.suspend = Btn(m.task.suspend, p.task && a);
    s.resume = Btn(m.task.suspend, p.task && !a);
    s.panel_tool = m.task.tool;
    s.tool = crr.Task.tool_name;
    s.tool_r = crr.Task.tool_name_r;
    // The tool can be taken off only between tasks: no current task, but a tool still recorded on
    // the machine.
    s.tool_off = Btn(true, crr.Task.id == 0 && crr.Task.tool_id != 0);
    return s;
}

std::optional<TMPO_Command> MPO_DefectCommand(int nrsv, int mode, int32_t bdid, int32_t ccode,
                                              int32_t qty, const QString& memo) {
    if (qty == 0)
        return std::nullopt;
    if (mode == 0)
        return TMPO_Command{nrsv, mpo_cmd::Defects, 0, memo, qty, 0, 0, true};
    // A correction needs p2 for the corrected record, so the quantity moves to p4. Correcting
    // record 55 with code 3 by 10 gives p2 55, p3 3 and p4 10.
    if (mode == 1)
        return TMPO_Command{nrsv, mpo_cmd::DefectCorrection, 0, memo, bdid, ccode, float(qty),
                            true};
    return std::nullopt;
}

std::vector<TMPO_Command> MPO_ClassifyCommands(int nrsv, int mode, int32_t bdid,
                                               const std::vector<std::pair<int32_t, int32_t>>& rows,
                                               const QString& memo) {
    std::vector<TMPO_Command> out;
    // Summed in 64 bits, since several 32-bit quantities can overflow 32; the clamp below then
    // makes the narrowing well defined.
    int64_t total = 0;
    for (const auto& [code, qty] : rows)
        total += qty;
    // Rows that cancel out, such as 5 and -5, also total zero and give no commands at all.
    if (total == 0 || (mode != 0 && mode != 1))
        return out;
    const int32_t sum = int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
    for (const auto& [code, qty] : rows) {
        if (qty == 0)
            continue;
        if (mode == 0)
            out.push_back({nrsv, mpo_cmd::Defects, 2, QString(), qty, code, 0, false});
        else
            out.push_back(
                {nrsv, mpo_cmd::DefectCorrection, 2, QString(), bdid, code, float(qty), false});
    }
    // The total goes last and alone carries the memo. In mode 0 the rows (4, 3), (7, 0), (9, 2)
    // give code 4 with 3, code 9 with 2, and then the sum 5.
    if (mode == 0)
        out.push_back({nrsv, mpo_cmd::Defects, 0, memo, sum, 0, 0, true});
    else
        out.push_back({nrsv, mpo_cmd::DefectCorrection, 0, memo, bdid, 0, float(sum), true});
    return out;
}

std::optional<int32_t> MPO_GramsToPieces(double grams, double gram) {
    // Written as a negation so that a NaN piece weight is refused too; a plain test for gram <= 0
    // would let it through. 250 grams at 2.5 a piece make 100.
    if (!(gram > 0))
        return std::nullopt;
    return plat::Round32(grams / gram);
}

std::optional<TMPO_Command> MPO_ProductCorrectionCommand(int nrsv, int32_t rowId, int32_t value) {
    if (value == 0)
        return std::nullopt;
    return TMPO_Command{nrsv, mpo_cmd::ProductCorrection, 0, QString(), rowId, 0, float(value),
                        true};
}

std::optional<TMPO_Command> MPO_TaskParamsCommand(int nrsv, int nr, double value,
                                                  const QString& memo) {
    // Only the parameter number is checked. A value of 0 is sent, whereas a correction by 0 is
    // dropped.
    if (nr < 0 || nr > 3)
        return std::nullopt;
    return TMPO_Command{nrsv, mpo_cmd::TaskParams, nr, memo, 0, 0, float(value), true};
}

// krotnosc goes into the integer p1 and is rounded, so 2.6 becomes 3; occ keeps its fraction in
// p4.
TMPO_Command MPO_SubTaskCommand(int nrsv, double krotnosc, double occ, const QString& memo) {
    return TMPO_Command{
        nrsv, mpo_cmd::SubTaskCreate, plat::Round32(krotnosc), memo, 0, 0, float(occ), true};
}

std::optional<TMPO_Command> MPO_TaskManualCommand(int nrsv, int32_t id) {
    if (id == 0)
        return std::nullopt;
    // The task id sits in p2 as in the TaskStart action, but p1 is 0 here and 2 there.
    return TMPO_Command{nrsv, mpo_cmd::TaskCreate, 0, QString(), id, 0, 0, false};
}

QString MPO_SiblingList(int nrsv) {
    const int m = MPO_ModelOf(nrsv);
    QStringList out;
    // Without this return, a machine with no model would be listed together with all the others
    // that have none. For a machine in the loop's range the list includes the machine itself.
    if (m == 0)
        return QString();
    // The configuration holds machines 1..500; slot 0 is never a machine.
    for (int n = 1; n <= 500; ++n)
        if (MPO_ModelOf(n) == m)
            out << QString::number(n);
    return out.join(QLatin1Char(','));
}

void TMPO_Wait::Start(int ms) {
    // The monotonic clock keeps the wait right when the system time is changed. A new Start
    // replaces a wait still running.
    until_ = plat::Clock().MonotonicMs() + ms;
}

bool TMPO_Wait::Busy() const {
    // An until_ of 0 means no wait is set. A wait that has run out needs no reset, as the
    // comparison stays false until the next Start.
    return until_ != 0 && plat::Clock().MonotonicMs() < until_;
}
