#pragma once
// The constructor's command object: the one place through which its pages and editors open the
// shared editors and pickers, copy a model to the model clipboard and store the master
// configuration. The windows are reached through openers the program installs (the windows'
// own library installs them with K_InstallWindows); an opener that is not installed answers
// "cancelled", so the engine and its tests run without windows.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <functional>

class TQMES_CFG_Set;
class TpFIBQuery;

struct TK_WF_Openers {
    std::function<bool(int32_t nrsv, const QString& prefix)> sv_edit;
    std::function<void()> GKIN_doc;
    std::function<int32_t()> ikona_maszyny;
    std::function<void(int32_t nrsv)> sv_info_edit;
    std::function<void()> lista_modeli;
    std::function<int32_t()> lista_modeli_get;
    std::function<int32_t(int32_t mode, int32_t grupa)> GetSVId;
    std::function<int32_t()> GetASId;
    // The editor of model nr of the mode given (0, 1 or 2); true when accepted.
    std::function<bool(int32_t nr, int32_t mode)> model_editor;
    std::function<void()> DBMenager;
    std::function<void()> Status_R_definicje;
    std::function<void()> klasyfikacja_brakow;
    std::function<int32_t()> StatusR_Get;
    std::function<int32_t()> KB_Get;
    // The default-profile window: true and the chosen template's lines when one was chosen.
    std::function<bool(QStringList& map)> model_default;
    // The concentrator input picker for a supervisor or assistant: the input, 0 when cancelled.
    std::function<int32_t(int32_t nrsv, int32_t gknr)> GKIN_Input;
};

class TK_WF_Class {
public:
    TK_WF_Openers openers;

    bool sv_edit(int32_t nrsv, const QString& prefix);
    void GKIN_doc();
    int32_t ikona_maszyny();
    void sv_info_edit(int32_t nrsv);
    void lista_modeli();
    int32_t lista_modeli_get();
    int32_t GetSVId(int32_t mode, int32_t grupa);
    int32_t GetASId();
    bool EdytorModelu(int32_t nr);
    void DBMenager();
    void Status_R_definicje();
    void klasyfikacja_brakow();
    void ToKClipboard(int32_t nr);

    int32_t StatusR_Get();
    int32_t KB_Get();
    bool ModelDefault(QStringList& map);
    int32_t GKIN_Input(int32_t nrsv, int32_t gknr);

    // The model's mode as the editor chooser reads it: key mode of M<nr>, default 0.
    static int32_t ModelMode(const TQMES_CFG_Set& cfg, int32_t nr);

    // Stores the master configuration text of cfg: refuses (keeping the edit) when the text in
    // the database is no longer the one last loaded or stored here, since another constructor
    // saved in the meantime; then stores it, reloads the tables and copies the text to
    // cfg_map/last_map.txt. False with *error when it was not stored.
    bool SaveConfig(TQMES_CFG_Set& cfg, QString* error);
    // The text in force was loaded from the database: later saves compare with it.
    void ConfigLoaded(const TQMES_CFG_Set& cfg);
    // Puts a text held before an edit back in force (after a cancelled edit whose save failed).
    static void RestoreConfig(TQMES_CFG_Set& cfg, const QStringList& lines);
    // The query the pages and editors write their own tables with; nullptr is HBX.DB's tool
    // query.
    TpFIBQuery* query = nullptr;
    TpFIBQuery* Query() const;

private:
    bool guarded_ = false;
    QStringList lastStored_;
};

extern TK_WF_Class TK_WF;
