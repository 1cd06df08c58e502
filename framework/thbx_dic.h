#pragma once
// Framework part: database dictionaries. Up to 50 user-editable pick lists share the table
// zq_dict; code asks the user to pick an entry of dictionary n, and the pick window lets the
// user maintain the dictionary at the same time. The windows are installed by the windowed
// programs; this core defines the dictionaries, reads and writes their entries and hands the
// windows the queries they run.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TpFIBQuery;
class THBX_DIC;

// One dictionary's definition: its name (window title and menu item) and column captions.
struct TPK_DICT_SET_D {
    QString wname;
    QString Fraza; // caption of the phrase column
    QString Kod;   // caption of the code column; empty hides the codes
    QString Uwagi; // caption of the remarks column; empty hides the remarks
};

// The definitions HBX.DIC.S; D[0] is never defined.
struct TPK_DICT_SET {
    std::array<TPK_DICT_SET_D, 51> D{};
    bool master_edit = false; // the pick windows offer add, edit and delete
    bool old_no_edit_button = false;
};

// The result of the last pick, for callers that read it (HBX.DIC.RET).
struct TDicReturn {
    int32_t Return_id = 0;
    int32_t Return_sid = 0;
    QString Return_Field; // the phrase
    QString Return_Field2;
    QString Return_kod;
    QString Return_Field_HTML;
};

// The exchange record between THBX_DIC and its windows. One pick window is open at a time, so
// every window shares it.
struct TDicSGData {
    uint8_t nr = 0;
    uint8_t mode = 0;
    QString nfraza; // column captions of the dictionary in use
    QString nkod;
    QString nuwagi;
    bool edit = false;
    QString ed_kod; // the texts the entry editor accepted
    QString ed_fraza;
    QString ed_uwagi;
    int32_t ret_id = 0; // 0: nothing picked
    int32_t ret_sid = 0;
    QString ret_kod;
    QString ret_fraza;
    QString ret_uwagi;
};

extern TDicSGData DicData;

// One row of zq_dict.
struct THBX_DicEntry {
    int32_t id = 0;
    int32_t typ = 0; // dictionary number
    QString kod;
    QString fraza;
    QString uwagi;
    int32_t kolor = 0;
    int32_t id_o = 0; // owner entry in the upper dictionary of a two-level pair
};

// A statement for a window's data set: the text and its values, bound by name.
struct THBX_DicQuery {
    QString sql;
    std::vector<std::pair<QString, QVariant>> params;
    bool ok = true;
    QString error; // why the statement could not be built
};

// What a pick returned; id 0 means nothing was picked.
struct THBX_DicPick {
    int32_t id = 0;
    int32_t sid = 0;
    QString fraza;
    QString kod;
};

// One item of the dictionary menu: the dictionary number (the item's tag) and its name.
struct THBX_DicMenuItem {
    int32_t nr = 0;
    QString caption;
};

// The pick windows and the dictionary menu; windowed programs install theirs. Each pick call
// finds DicData filled with the captions and an empty result; the window reports a pick in
// DicData.ret_id (not 0), ret_fraza, ret_kod and ret_sid. The default has no window and picks
// nothing.
class THBX_DIC_Windows {
public:
    virtual ~THBX_DIC_Windows() = default;
    // The pick window of dictionary nr, titled with its name.
    virtual void PickForm(THBX_DIC& dic, int32_t nr);
    // The two-level pick window: entries of nr1 above, those of nr2 that belong to the current
    // upper entry below; the pick is a lower entry.
    virtual void PickFormDD(THBX_DIC& dic, int32_t nr1, int32_t nr2);
    // The pick window over a caller's query; "#" in sql marks where the filters go.
    virtual void PickFromSQL(THBX_DIC& dic, const QString& sql, const QString& caption,
                             const QString& f_kod, const QString& f_fraza);
    // The pop-up menu of the defined dictionaries; clicking an item calls dic.GetFraza(nr).
    virtual void DicMenu(THBX_DIC& dic, const std::vector<THBX_DicMenuItem>& items);
};

class THBX_DIC {
public:
    static constexpr int32_t kMaxDict = 50;

    THBX_DIC();
    virtual ~THBX_DIC();
    THBX_DIC(const THBX_DIC&) = delete;
    THBX_DIC& operator=(const THBX_DIC&) = delete;

    TPK_DICT_SET S;
    TDicReturn RET;

    // The query the dictionaries work on; null (the default) means HBX.DB's tool query.
    void SetQuery(TpFIBQuery* q);
    TpFIBQuery* Query() const;
    void InstallWindows(std::unique_ptr<THBX_DIC_Windows> windows);

    static bool ValidNr(int32_t nr) { return nr >= 1 && nr <= kMaxDict; }

    // Defines dictionary nr; name, phrase and code captions are translated by their phrase
    // marker, the remarks caption is kept as given. False for a number outside 1..50.
    bool SetDict(int32_t nr, const QString& aName, const QString& aFraza, const QString& aUwagi,
                 const QString& aKod);

    // Picks. A number outside 1..50 opens nothing and picks nothing.
    void _GoForm(int32_t nr);
    void _GoFormDD(int32_t nr1, int32_t nr2);
    // The picked phrase; empty when nothing was picked.
    QString GetFraza(int32_t nr);
    // The picked id (0 when none); a pick also sets RET.Return_Field.
    int32_t GetId(int32_t nr);
    // The picked lower entry's phrase; RET.Return_id and Return_Field take the pick or 0/empty.
    QString GetFrazaDD(int32_t nr1, int32_t nr2);
    // A pick from the rows of a caller's query; a pick fills RET.Return_sid, Return_Field,
    // Return_id and Return_kod. The id or 0.
    int32_t GetIdFromSQL(const QString& sql, const QString& acaption, const QString& f_kod,
                         const QString& f_fraza, const QString& f_uwagi);
    // The pick of dictionary nr as one value.
    THBX_DicPick Pick(int32_t nr);
    // A picked entry's phrase and id go into the field's text and tag; both stay unchanged
    // when nothing was picked. The id or 0.
    int32_t ToMultiEdit(int32_t nr, QString& text, int32_t& tag);

    // The defined dictionaries 1..50 in number order, for the dictionary menu.
    std::vector<THBX_DicMenuItem> MenuItems() const;
    void AllDicMenu();

    // Entries. Texts go to the database as bound values; a failure answers false, 0 or an
    // empty list with the reason in LastError().
    // The entries of dictionary nr whose code and phrase contain the filters (any case), in
    // phrase order.
    std::vector<THBX_DicEntry> Entries(int32_t nr, const QString& kodFilter = QString(),
                                       const QString& frazaFilter = QString(), bool* ok = nullptr);
    // The entries of the lower dictionary nr that belong to upper entry owner.
    std::vector<THBX_DicEntry> EntriesOf(int32_t nr, int32_t owner, bool* ok = nullptr);
    // Entry id; false when it is missing or cannot be read.
    bool GetEntry(int32_t id, THBX_DicEntry& entry);
    // Adds an entry (colour 0) and answers its id, 0 on failure.
    int32_t AddEntry(int32_t nr, const QString& kod, const QString& fraza, const QString& uwagi);
    int32_t AddEntryOf(int32_t nr, int32_t owner, const QString& kod, const QString& fraza,
                       const QString& uwagi);
    // Edits an entry and resets its colour to 0; false when the entry is missing.
    bool EditEntry(int32_t id, const QString& kod, const QString& fraza, const QString& uwagi);
    // The same, moving the entry under upper entry owner.
    bool EditEntryOf(int32_t id, int32_t owner, const QString& kod, const QString& fraza,
                     const QString& uwagi);
    // Deletes an entry; entries of a lower dictionary that belonged to it stay.
    bool DeleteEntry(int32_t id);
    const QString& LastError() const { return last_error_; }

    // The statements of the windows' data sets.
    // Entries of dictionary nr filtered by code and phrase, in phrase order.
    static THBX_DicQuery PlainQuery(int32_t nr, const QString& kodFilter,
                                    const QString& frazaFilter);
    // Entries of dictionary nr in phrase order (the upper list of the two-level window).
    static THBX_DicQuery UpperQuery(int32_t nr);
    // Entries of dictionary nr belonging to upper entry owner, in phrase order.
    static THBX_DicQuery LowerQuery(int32_t nr, int32_t owner);
    // A caller's query with the filters put in place of every "#"; without "#" the query is
    // unchanged and the filters do nothing. A filter field name must be a plain or qualified
    // identifier.
    static THBX_DicQuery FilteredQuery(const QString& sql, const QString& f_kod,
                                       const QString& f_fraza, const QString& kodFilter,
                                       const QString& frazaFilter);
    // Runs a reader statement on q in a fresh transaction that is ended after reading; the
    // rows stay in q.
    static bool OpenQuery(TpFIBQuery* q, const THBX_DicQuery& query, QString* error = nullptr);

private:
    int32_t InsertEntry(int32_t nr, std::optional<int32_t> owner, const QString& kod,
                        const QString& fraza, const QString& uwagi);
    void ClearResult();
    THBX_DIC_Windows& Windows();
    std::vector<THBX_DicEntry> ReadEntries(const THBX_DicQuery& query, bool* ok);

    TpFIBQuery* query_ = nullptr;
    std::unique_ptr<THBX_DIC_Windows> windows_;
    QString last_error_;
};
