/*
 * Forwards requests for editors and pickers to the installed openers and writes the master
 * configuration to the database. Apart from ModelDefault, the openers are reached through Call or
 * Run, which turn an empty one into a logged cancel. Saving rests on a remembered text:
 * ConfigLoaded records what was loaded, SaveConfig compares the database with it and records the
 * new text after a success. Until ConfigLoaded has run once, saves are made without that
 * comparison.
 */
#include "uk_wf.h"

#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uK_tools.h"
#include "uMES_DB_CFG.h"

#include <QtCore/QDir>
#include <QtCore/QLoggingCategory>

Q_LOGGING_CATEGORY(lcKWF, "vintu.constructor.wf")

TK_WF_Class TK_WF;

namespace {

// An opener that is not installed: the window is not part of this program yet.
void NotInstalled(const char* name) {
    qCInfo(lcKWF) << name << "is not installed; answered as cancelled";
}

// R is deduced from the cancelled value, so that argument fixes both the return type and the
// answer given when f is empty. The arguments are taken by value.
template <typename F, typename R, typename... A>
R Call(const F& f, const char* name, R cancelled, A... a) {
    if (!f) {
        NotInstalled(name);
        return cancelled;
    }
    return f(a...);
}

template <typename F, typename... A> void Run(const F& f, const char* name, A... a) {
    if (f)
        f(a...);
    else
        NotInstalled(name);
}

} // namespace

bool TK_WF_Class::sv_edit(int32_t nrsv, const QString& prefix) {
    return Call(openers.sv_edit, "sv_edit", false, nrsv, prefix);
}

void TK_WF_Class::GKIN_doc() {
    Run(openers.GKIN_doc, "GKIN_doc");
}

int32_t TK_WF_Class::ikona_maszyny() {
    return Call(openers.ikona_maszyny, "ikona_maszyny", int32_t(0));
}

void TK_WF_Class::sv_info_edit(int32_t nrsv) {
    Run(openers.sv_info_edit, "sv_info_edit", nrsv);
}

void TK_WF_Class::lista_modeli() {
    Run(openers.lista_modeli, "lista_modeli");
}

int32_t TK_WF_Class::lista_modeli_get() {
    return Call(openers.lista_modeli_get, "lista_modeli_get", int32_t(0));
}

int32_t TK_WF_Class::GetSVId(int32_t mode, int32_t grupa) {
    return Call(openers.GetSVId, "GetSVId", int32_t(0), mode, grupa);
}

int32_t TK_WF_Class::GetASId() {
    return Call(openers.GetASId, "GetASId", int32_t(0));
}

// A model without the key reads as mode 0, which EdytorModelu accepts as a mode with an editor.
int32_t TK_WF_Class::ModelMode(const TQMES_CFG_Set& cfg, int32_t nr) {
    return cfg.masterini.ReadInteger(QStringLiteral("M") + QString::number(nr),
                                     QStringLiteral("mode"), 0);
}

// The mode comes from the global MES_CFG_Set, not from a text being edited elsewhere. Mode 3
// returns false before the opener is asked, so a caller cannot tell it from a cancelled editor.
bool TK_WF_Class::EdytorModelu(int32_t nr) {
    const int32_t mode = ModelMode(MES_CFG_Set, nr);
    if (mode < 0 || mode > 2)
        return false; // energy containers and andon islands have no editor
    return Call(openers.model_editor, "EdytorModelu", false, nr, mode);
}

// The question comes first, so it is asked even when no opener is installed.
void TK_WF_Class::DBMenager() {
    if (!HBX.D->YesNo(
            QStringLiteral("Zachowaj uwagę używając menadzera baz danych<br>Kontynuować ?"), true))
        return;
    Run(openers.DBMenager, "DBMenager");
}

void TK_WF_Class::Status_R_definicje() {
    Run(openers.Status_R_definicje, "Status_R_definicje");
}

void TK_WF_Class::klasyfikacja_brakow() {
    Run(openers.klasyfikacja_brakow, "klasyfikacja_brakow");
}

void TK_WF_Class::ToKClipboard(int32_t nr) {
    K_ToClipboard(MES_CFG_Set.masterini, QStringLiteral("M") + QString::number(nr), 1);
}

int32_t TK_WF_Class::StatusR_Get() {
    return Call(openers.StatusR_Get, "StatusR_Get", int32_t(0));
}

int32_t TK_WF_Class::KB_Get() {
    return Call(openers.KB_Get, "KB_Get", int32_t(0));
}

// Does not go through Call, which copies its arguments: the opener would fill the copy and the
// caller's map would stay as it was.
bool TK_WF_Class::ModelDefault(QStringList& map) {
    if (!openers.model_default) {
        NotInstalled("model_default");
        return false;
    }
    return openers.model_default(map);
}

// Nothing clears guarded_ again, so from the first load on each save is compared with lastStored_.
void TK_WF_Class::ConfigLoaded(const TQMES_CFG_Set& cfg) {
    guarded_ = true;
    lastStored_ = cfg.mastermap;
}

bool TK_WF_Class::SaveConfig(TQMES_CFG_Set& cfg, QString* error) {
    if (guarded_) {
        // The text is compared and written in one locked transaction: two constructors
        // saving at the same moment cannot overwrite each other.
        bool changed = false;
        // A refusal leaves lastStored_ alone, so trying again is refused too until the
        // configuration is loaded anew. The flag changed separates that case from a database
        // error.
        if (!cfg.K_SaveConfigOver(lastStored_, &changed)) {
            *error = changed ? QStringLiteral("Konfiguracja w bazie danych została zmieniona "
                                              "przez inny program. Zmiany nie zostały zapisane: "
                                              "wczytaj konfigurację ponownie.")
                             : cfg.LastError();
            return false;
        }
    } else if (!cfg.K_SaveConfig()) {
        *error = cfg.LastError();
        return false;
    }
    // Without this the next save would take our own text for another program's change.
    lastStored_ = cfg.mastermap;
    // The file is only a copy: the database already holds the text, so a failed write is logged
    // and the save still counts as done.
    QDir().mkpath(HBX_ProgramPlace().folder + QStringLiteral("cfg_map"));
    if (!cfg.SaveToFile(K_LastMapPath()))
        qCWarning(lcKWF).noquote() << "cannot write" << K_LastMapPath();
    return true;
}

// lastStored_ is left as it was, so the next save is still compared with the text last loaded or
// stored.
void TK_WF_Class::RestoreConfig(TQMES_CFG_Set& cfg, const QStringList& lines) {
    cfg.LoadConfigFromText(TMesIni::EncodeLines(lines));
}

// A query set by hand wins. With neither that nor HBX.DB the result is null, which callers must
// expect.
TpFIBQuery* TK_WF_Class::Query() const {
    return query ? query : (HBX.DB ? HBX.DB->TOOLIBQ : nullptr);
}

int32_t TK_WF_Class::GKIN_Input(int32_t nrsv, int32_t gknr) {
    return Call(openers.GKIN_Input, "GKIN_Input", int32_t(0), nrsv, gknr);
}
