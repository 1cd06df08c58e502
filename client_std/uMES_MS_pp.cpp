/*
 * Makes the main window's decisions without touching a widget: it routes menu tags to calls in
 * actions, computes the texts of each status tick, picks the page, group and machine to show, and
 * stores the last page and entry. The constructor gives every action a recorder, so each can be
 * called before a real window is installed. The shared object MES_MS_pp keeps the group list and
 * blink state between calls; GroupEntries has to run before GroupOfEntry, which looks entries up
 * in the list it filled.
 */
#include "uMES_MS_pp.h"

#include "platform/inifile.h"
#include "thbx_usr.h"
#include "tmessatacjainfo.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_ClientHD_Setup.h"
#include "uMES_FacadeLog.h"
#include "uMES_MSHD_pp.h"

// Built during static initialisation, when its constructor just stores names; the facade log is
// first reached when an action is called.
TMES_MS_pp MES_MS_pp;

namespace {

const QString kPgMain = QStringLiteral("pgmain");

// Makes a callable that logs its name and arguments and answers R(): nothing for void, 0 for int,
// which MenuTag ignores. Only the pointer to name is kept, so pass a string literal.
template <class R = void, class... A> auto Recorder(const char* name) {
    return [name](A... a) -> R {
        TMesFacadeLog::Instance().Record(QString::fromLatin1(name), {a...});
        return R();
    };
}

} // namespace

TMES_MS_pp::TMES_MS_pp() {
    actions.hostGrua = Recorder<void, int>("TMRP_Factory.hostGrua");
    actions.Trend_Gr = Recorder<void, int>("TMPI_Factory.Trend_Gr");
    actions.TaskTable = Recorder<void, int>("TTaskFactory.TaskTable");
    actions.komunikaty = Recorder<void, int>("TMPI_Factory.komunikaty");
    actions.FastHelp = Recorder("TMES_MS_FastHelp");
    actions.SystemConsole = Recorder("TMES_Client_SI");
    actions.tool_kartoteka_ex = Recorder("TToolFactory.kartoteka_ex");
    actions.tool_kartoteka = Recorder("TToolFactory.kartoteka");
    actions.kartoteka = Recorder("TTaskFactory.kartoteka");
    actions.OperatorSeryjnie = Recorder<void, int, int>("TMPO_Factory.OperatorSeryjnie");
    actions.TaskMenadzer = Recorder<void, int>("TTaskFactory.TaskMenadzer");
    actions.Grupy_ex = Recorder<void, int>("TToolFactory.Grupy_ex");
    actions.market_kartoteka = Recorder("TTaskFactory.market_kartoteka");
    actions.pliki_kartoteka = Recorder("TTaskFactory.pliki_kartoteka");
    actions.SVSettings = Recorder("TMPO_SV_Set");
    actions.TrendStart = Recorder("TTRENDClient.Start");
    actions.TrendStop = Recorder("TTRENDClient.Stop");
    actions.MainMenu = Recorder<int>("TMES_MS_PopUp_Menu");
}

QStringList TMES_MS_pp::GroupEntries() {
    return TMES_MSHD_pp::GroupList(groups);
}

int TMES_MS_pp::GroupOfEntry(int idx) const {
    return TMES_MSHD_pp::GroupAt(groups, idx);
}

int TMES_MS_pp::PageToRestore(int stored, const std::vector<bool>& tabVisible) {
    // The negative test must precede the cast to size_t. With tabs {visible, hidden, visible},
    // stored 2 gives 2, while 1, 3 and -1 give 0.
    if (stored < 0 || stored >= int(tabVisible.size()) || !tabVisible[size_t(stored)])
        return 0;
    return stored;
}

int TMES_MS_pp::PopGroup() {
    return cfg_grupa[size_t(kPopGroup)].use ? kPopGroup : 1;
}

int TMES_MS_pp::PopMachine(const TMES_Client_Setup& setup) {
    // The configured count is capped by kMaxSlots. With a resulting limit of 4, pop_sv 4 is kept,
    // while 0 and 5 both give 0.
    const int maxSv = std::min<int>(masterCFG.max_sv, kMaxSlots);
    return setup.pop_sv >= 1 && setup.pop_sv <= maxSv ? setup.pop_sv : 0;
}

TMsStatusTexts TMES_MS_pp::StatusTick(double now) {
    TMsStatusTexts t;
    const bool in = HBX.USR && HBX.USR->CU.zalogowany;
    t.user = in ? HBX.USR->CU.user2 : QString();
    t.seconds = HBX.USR ? QString::number(HBX.USR->logowanie_z_timerem_time()) : QString();
    t.shift = QStringLiteral("SH: ") + QString::number(MesStacjaInfo.shift);
    t.title = QStringLiteral("VINTU OEE MES Client   ");
    // The counter is raised before the test, so with kBlinkTicks at 4 fblink flips on every fifth
    // tick and a full on-off cycle takes ten.
    if (++tblink > kBlinkTicks) {
        tblink = 0;
        fblink = !fblink;
    }
    // Read once, so that the visibility and the number below come from the same count.
    const int andon = SvLoad(MesStacjaInfo.andon_count);
    t.andon_visible = andon != 0 && fblink;
    t.andon_text = andon != 0 ? QString::number(andon) : QString();
    t.station =
        TMES_MSHD_pp::StationPicture(MesStacjaInfo.errorCode, MesStacjaInfo.sstart, now, fblink);
    return t;
}

// Tag 0, the answer of a menu that was left, matches no case and does nothing. Just tag 5 uses
// grupa.
void TMES_MS_pp::MenuTag(int tag, int grupa) {
    switch (tag) {
    case 2:
        actions.tool_kartoteka_ex();
        break;
    case 3:
        actions.tool_kartoteka();
        break;
    case 4:
        actions.kartoteka();
        break;
    case 5:
        actions.OperatorSeryjnie(0, grupa);
        break;
    case 8:
        actions.TaskMenadzer(0);
        break;
    case 20:
        actions.Grupy_ex(0);
        break;
    case 22:
        actions.market_kartoteka();
        break;
    case 23:
        actions.pliki_kartoteka();
        break;
    case 26:
        actions.komunikaty(1);
        break;
    case 30:
        if (!HBX.USR)
            return;
        // The permission is asked only after a successful login, and SVSettings runs before the
        // logout below, so the user is still logged in while it executes.
        if (HBX.USR->logowanie_z_timerem() && HBX.USR->PTU(QStringLiteral("cklient"), true))
            actions.SVSettings();
        // Whatever the login or the permission gave, nobody stays logged in.
        HBX.USR->wyloguj();
        break;
    default:
        break;
    }
}

// entry is written as given, without a pass through GroupOfEntry. A null ini writes nothing.
void TMES_MS_pp::SaveClose(TCustomIniFile* ini, int page, int entry) {
    if (!ini)
        return;
    ini->WriteInteger(kPgMain, QStringLiteral("pg"), page);
    ini->WriteInteger(kPgMain, QStringLiteral("nrgr"), entry);
    // A settings file that cannot be written keeps the old page and group.
    (void)ini->UpdateFile();
}
