#pragma once
// The settings-binding engine of the constructor's editors and the model clipboard.
//
// An editor binds each of its controls once to a key of one master-configuration section; the
// engine loads the controls from the section, passes their changes on to the editor and writes
// them back, deleting every key whose value equals its default. The engine itself holds the
// value of every binding and knows no widget: a control is attached through an adapter
// (uK_tools_ui.h has one per control kind), so the rules run and are tested without windows.

#include "tmesini.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class TQMES_CFG_Set;
struct TSEditOBRec;

// Items of a comma text as THBX_LDICT::CommaText writes them: items in double quotes (a
// doubled quote inside is one quote) or bare up to a comma or a blank.
QStringList K_CommaTextItems(const QString& coma);

// The kinds of control a binding drives.
enum class TSEditKind : uint8_t { None = 0, Check = 1, Spin = 2, Text = 3, Combo = 4, FSpin = 5 };

// What a bound control shows.
struct TSEditValue {
    bool checked = false; // check box
    int32_t number = 0;   // integer spin edit
    double real = 0;      // float spin edit
    QString text;         // text edit
    int32_t index = 0;    // combo box item
    bool empty = false;   // a spin edit whose text the user emptied
};

// A control the engine drives. The adapter reports a change by calling `changed`.
class TSEditControl {
public:
    virtual ~TSEditControl() = default;
    // Captions, range and items of the binding; caption is aCaption with its reload mark.
    virtual void Configure(const TSEditOBRec& rec, const QString& caption) = 0;
    virtual void Show(const TSEditValue& v) = 0;
    virtual TSEditValue Take() const = 0;
    std::function<void()> changed;
};

// One binding of the table.
struct TSEditOBRec {
    bool use = false;
    uint8_t mode = 0; // TSEditKind
    bool cb_default = false;
    int32_t se_default = 0, se_min = 0, se_max = 0;
    bool me_button = false;
    QString me_default; // kept for the editor; loading and saving do not use it
    QString combo_coma;
    int32_t combo_default = 0;
    float fse_default = 0;
    int32_t fse_min = 0, fse_max = 0;
    QString aCaption;
    QString acaptionv;
    QString key;
    bool reload = false;

    std::shared_ptr<TSEditControl> control; // none: the value lives in the engine alone
    QStringList items;                      // combo items, from combo_coma
    TSEditValue value;
    // The key holds a value the control cannot show (a combo index beyond its items, a spin
    // value outside its range), or a float: it is saved as stored unless the user changed the
    // control.
    bool keepStored = false;
};

// The model clipboard: the settings of one model, copied to be pasted into another.
class TKClipbrd {
public:
    QString nazwa;   // name of the copied item
    uint8_t typ = 0; // kind of data, 1 = model
    QStringList map; // "[TMP]" and the copied key lines
};
extern TKClipbrd KClipbrd;

// The clipboard text of a section: "[TMP]" and its key lines without name, mode, dsc and use.
QStringList K_ClipboardMap(const TMesIni& ini, const QString& section);
// Fills the clipboard from a section and writes it to clp.txt in the program folder.
void K_ToClipboard(const TMesIni& ini, const QString& section, uint8_t typ);

class TSetsEditOB {
public:
    static constexpr int kSlots = 201;

    // Edits cfg (the program's MES_CFG_Set unless a test gives another).
    explicit TSetsEditOB(TQMES_CFG_Set* cfg = nullptr);

    TMesIni lini;     // template and clipboard text, section "tmp"
    QStringList lmap; // lines that feed lini
    std::function<void()> change_event;
    std::array<TSEditOBRec, kSlots> T;
    bool add_reload = false;
    int32_t data_edit_typ = 0; // 1 model, 2 supervisor, 3 assistant and group editors
    QString section;
    int32_t idx = 0;
    bool evunlock = false;

    // Each Add fills slot idx and answers it; -1 when the table is full.
    int AddCB(std::shared_ptr<TSEditControl> c, const QString& aCaption, const QString& key,
              bool bdefault);
    int AddSpin(std::shared_ptr<TSEditControl> s, const QString& aCaption, const QString& aCaptionV,
                const QString& key, int32_t d, int32_t min, int32_t max);
    int AddMultiEditTXT(std::shared_ptr<TSEditControl> me, const QString& aCaption,
                        const QString& aCaptionV, const QString& key, const QString& df, bool btn);
    int AddComboBox(std::shared_ptr<TSEditControl> cb, const QString& coma, const QString& aCaption,
                    const QString& key, int32_t df);
    int AddFSpin(std::shared_ptr<TSEditControl> s, const QString& aCaption,
                 const QString& aCaptionV, const QString& key, int32_t d, int32_t min, int32_t max);

    void ConfigureObiects();
    // The caption a binding shows: aCaption and its reload mark.
    static QString CaptionText(const TSEditOBRec& r);

    void SetObiectsFromMasterini();
    void SetObjectsFromLini(const QString& aSection = QString());
    // Writes every binding into the section by the save rules (no database).
    void WriteObiectsToMasterini();
    // Writes, stores the text in the database and copies it to cfg_map/last_map.txt; false when
    // the database refused it (LastError says why; the text in memory keeps the edit).
    bool SaveObiectsToMasterini();
    const QString& LastError() const { return error_; }

    void AddActiveKey();
    void AddName(const QString& aName);

    // The pickers of the definitions (through the command object): the id, 0 when cancelled.
    int32_t GetStatusRId();
    int32_t GetKBId();

    void ToKclipbrd();
    bool FromClipbrd();

    // The value of a binding as the control holds it now (pulled from its adapter).
    TSEditValue Value(int slot) const;
    // Sets a binding's value as the user would (the control shows it; a change is reported).
    void SetValue(int slot, const TSEditValue& v);
    // The slot bound to key; -1 when none.
    int SlotOf(const QString& key) const;
    // Called by an adapter when the user changed its control.
    void Changed(int slot);

    TQMES_CFG_Set& Cfg() const { return *cfg_; }

private:
    int Add(TSEditOBRec r, std::shared_ptr<TSEditControl> c);
    void LoadFrom(const TMesIni& ini, const QString& sec);
    void Show(int slot);
    void TakeDefaultWhenEmpty(int slot);
    TQMES_CFG_Set* cfg_;
    QString error_;
    bool loading_ = false;
};

// A float key's text: plain decimals with a point ("0.0005", never "5e-04"), as few digits as
// give the value back exactly.
QString K_FloatText(double v);

// cfg_map/last_map.txt and clp.txt in the program folder.
QString K_LastMapPath();
QString K_ClipboardPath();
