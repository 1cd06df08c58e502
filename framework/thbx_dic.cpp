/*
 * Runs user picks from dictionaries and maintains their rows in zq_dict. A pick clears the result
 * part of the global DicData, fills in captions, calls the installed window and then reads the
 * result back from DicData, in some methods copying it on to RET. Entry access builds a statement
 * with named values, runs it on the query chosen by Query() and leaves any failure text in
 * last_error_, which each entry operation resets first. Since DicData and the query are shared, a
 * result must be taken before the next pick or statement.
 */
#include "thbx_dic.h"

#include <optional>

#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"

TDicSGData DicData;

namespace {

// Ends the plain, upper and lower statements alike, so these lists sort without regard to case.
const QString kOrder = QStringLiteral("order by upper(FRAZA) ");

QString JoinLines(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

// A field name a filter may splice into a caller's query: "field" or "alias.field".
bool SafeFieldName(const QString& name) {
    // Field names cannot be bound as values, so this check decides what may be joined into the SQL
    // text. "d.KOD" is tested as "d" and "KOD"; "a.b.c" is refused for having three parts.
    const QStringList parts = name.split(QLatin1Char('.'));
    if (parts.size() > 2)
        return false;
    for (const QString& p : parts) {
        if (!FIB_IsSafeIdentifier(p))
            return false;
    }
    return true;
}

// One statement in a fresh transaction of q with its values bound by name; writers commit,
// readers end their transaction after the rows are read (they stay in q).
bool RunNamed(TpFIBQuery* q, const QString& sql,
              const std::vector<std::pair<QString, QVariant>>& params, bool writer,
              QString* error) {
    // The error text is assigned after success too, so a message from an earlier run does not
    // linger in the caller's string.
    const TFIBError e = FIB_Execute(q, TFIBStatement::Named(sql, params, writer));
    if (error)
        *error = e.text;
    return e.IsEmpty();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Windows

void THBX_DIC_Windows::PickForm(THBX_DIC&, int32_t) {}
void THBX_DIC_Windows::PickFormDD(THBX_DIC&, int32_t, int32_t) {}
void THBX_DIC_Windows::PickFromSQL(THBX_DIC&, const QString&, const QString&, const QString&,
                                   const QString&) {}
void THBX_DIC_Windows::DicMenu(THBX_DIC&, const std::vector<THBX_DicMenuItem>&) {}

// ---------------------------------------------------------------------------------------------
// THBX_DIC

THBX_DIC::THBX_DIC() : windows_(std::make_unique<THBX_DIC_Windows>()) {}
THBX_DIC::~THBX_DIC() = default;

void THBX_DIC::SetQuery(TpFIBQuery* q) {
    query_ = q;
}

// Resolved at each call, so a query set later, or HBX.DB appearing later, takes effect at once.
// The result is null when neither exists.
TpFIBQuery* THBX_DIC::Query() const {
    if (query_)
        return query_;
    return HBX.DB ? HBX.DB->TOOLIBQ : nullptr;
}

// A null argument keeps the current windows. Together with the default made in the constructor
// this means windows_ is never null, which Windows() relies on when it dereferences it.
void THBX_DIC::InstallWindows(std::unique_ptr<THBX_DIC_Windows> windows) {
    if (windows)
        windows_ = std::move(windows);
}

THBX_DIC_Windows& THBX_DIC::Windows() {
    return *windows_;
}

bool THBX_DIC::SetDict(int32_t nr, const QString& aName, const QString& aFraza,
                       const QString& aUwagi, const QString& aKod) {
    if (!ValidNr(nr))
        return false;
    // D has 51 slots, so the number is the index itself and slot 0 stays unused.
    TPK_DICT_SET_D& d = S.D[size_t(nr)];
    d.wname = slangf(aName);
    d.Fraza = slangf(aFraza);
    d.Kod = slangf(aKod);
    d.Uwagi = aUwagi;
    return true;
}

// DicData outlives each window. Without this reset, a window closed without a choice would hand
// back the previous pick. Captions and the editor's texts are left alone.
void THBX_DIC::ClearResult() {
    DicData.ret_id = 0;
    DicData.ret_sid = 0;
    DicData.ret_kod.clear();
    DicData.ret_fraza.clear();
    DicData.ret_uwagi.clear();
}

void THBX_DIC::_GoForm(int32_t nr) {
    // Cleared before the number is checked, so a refused number also reads as nothing picked.
    ClearResult();
    if (!ValidNr(nr))
        return;
    const TPK_DICT_SET_D& d = S.D[size_t(nr)];
    DicData.nr = uint8_t(nr);
    DicData.mode = 0;
    DicData.nfraza = d.Fraza;
    DicData.nkod = d.Kod;
    DicData.nuwagi = d.Uwagi;
    Windows().PickForm(*this, nr);
}

void THBX_DIC::_GoFormDD(int32_t nr1, int32_t nr2) {
    ClearResult();
    if (!ValidNr(nr1) || !ValidNr(nr2))
        return;
    // Only the upper dictionary's number and captions go into DicData; the window learns of the
    // lower one through the nr2 argument.
    const TPK_DICT_SET_D& d = S.D[size_t(nr1)];
    DicData.nr = uint8_t(nr1);
    DicData.mode = 0;
    DicData.nfraza = d.Fraza;
    DicData.nkod = d.Kod;
    DicData.nuwagi = d.Uwagi;
    Windows().PickFormDD(*this, nr1, nr2);
}

THBX_DicPick THBX_DIC::Pick(int32_t nr) {
    _GoForm(nr);
    THBX_DicPick p;
    // ret_id alone decides whether there was a pick. Texts a window leaves behind with an id of 0
    // are ignored and the pick stays empty.
    if (DicData.ret_id != 0) {
        p.id = DicData.ret_id;
        p.sid = DicData.ret_sid;
        p.fraza = DicData.ret_fraza;
        p.kod = DicData.ret_kod;
    }
    return p;
}

QString THBX_DIC::GetFraza(int32_t nr) {
    return Pick(nr).fraza;
}

int32_t THBX_DIC::GetId(int32_t nr) {
    const THBX_DicPick p = Pick(nr);
    // With no pick, RET.Return_Field keeps its earlier value, so callers must test the returned id
    // before reading it.
    if (p.id != 0)
        RET.Return_Field = p.fraza;
    return p.id;
}

QString THBX_DIC::GetFrazaDD(int32_t nr1, int32_t nr2) {
    _GoFormDD(nr1, nr2);
    if (DicData.ret_id != 0) {
        RET.Return_id = DicData.ret_id;
        RET.Return_Field = DicData.ret_fraza;
    } else {
        // Unlike GetId, this clears the old values, because the return value is taken from RET
        // itself and would otherwise repeat an earlier phrase.
        RET.Return_id = 0;
        RET.Return_Field.clear();
    }
    return RET.Return_Field;
}

int32_t THBX_DIC::GetIdFromSQL(const QString& sql, const QString& acaption, const QString& f_kod,
                               const QString& f_fraza, const QString& f_uwagi) {
    ClearResult();
    // Mode 1 marks a pick over a caller's query; the dictionary picks set 0. The remarks field
    // travels only in DicData.nuwagi, since PickFromSQL has no argument for it.
    DicData.mode = 1;
    DicData.nkod = f_kod;
    DicData.nuwagi = f_uwagi;
    Windows().PickFromSQL(*this, sql, acaption, f_kod, f_fraza);
    // Leaves before RET is touched, so after a cancelled pick RET still describes an earlier one.
    if (DicData.ret_id == 0)
        return 0;
    RET.Return_sid = DicData.ret_sid;
    RET.Return_Field = DicData.ret_fraza;
    RET.Return_id = DicData.ret_id;
    RET.Return_kod = DicData.ret_kod;
    return DicData.ret_id;
}

int32_t THBX_DIC::ToMultiEdit(int32_t nr, QString& text, int32_t& tag) {
    const THBX_DicPick p = Pick(nr);
    if (p.id != 0) {
        text = p.fraza;
        tag = p.id;
    }
    return p.id;
}

std::vector<THBX_DicMenuItem> THBX_DIC::MenuItems() const {
    std::vector<THBX_DicMenuItem> items;
    // An empty name counts as undefined. With names set for 2 and 7 only, the menu gets two items
    // that carry the numbers 2 and 7, not their positions.
    for (int32_t nr = 1; nr <= kMaxDict; ++nr) {
        const QString& name = S.D[size_t(nr)].wname;
        if (!name.isEmpty())
            items.push_back({nr, name});
    }
    return items;
}

void THBX_DIC::AllDicMenu() {
    Windows().DicMenu(*this, MenuItems());
}

// ---------------------------------------------------------------------------------------------
// Statements

THBX_DicQuery THBX_DIC::PlainQuery(int32_t nr, const QString& kodFilter,
                                   const QString& frazaFilter) {
    // Each condition is added together with its value, so the placeholders and the bound names
    // always match. For nr 3 with code filter "ab" and no phrase filter, the values are nr = 3 and
    // ss = "ab", and :ss2 does not occur in the text.
    THBX_DicQuery q;
    QStringList lines{QStringLiteral("Select * from zq_dict where  typ = :nr")};
    q.params.emplace_back(QStringLiteral("nr"), nr);
    if (!kodFilter.isEmpty()) {
        lines << QStringLiteral("and upper(kod) containing upper(:ss) ");
        q.params.emplace_back(QStringLiteral("ss"), kodFilter);
    }
    if (!frazaFilter.isEmpty()) {
        lines << QStringLiteral("and upper(fraza) containing upper(:ss2) ");
        q.params.emplace_back(QStringLiteral("ss2"), frazaFilter);
    }
    lines << kOrder;
    q.sql = JoinLines(lines);
    return q;
}

THBX_DicQuery THBX_DIC::UpperQuery(int32_t nr) {
    THBX_DicQuery q;
    q.sql = JoinLines({QStringLiteral("Select * from zq_dict where  typ = :nr"), kOrder});
    q.params.emplace_back(QStringLiteral("nr"), nr);
    return q;
}

THBX_DicQuery THBX_DIC::LowerQuery(int32_t nr, int32_t owner) {
    THBX_DicQuery q;
    q.sql = JoinLines(
        {QStringLiteral("Select * from zq_dict where  typ = :nr and id_o =:owner"), kOrder});
    q.params.emplace_back(QStringLiteral("nr"), nr);
    q.params.emplace_back(QStringLiteral("owner"), owner);
    return q;
}

THBX_DicQuery THBX_DIC::FilteredQuery(const QString& sql, const QString& f_kod,
                                      const QString& f_fraza, const QString& kodFilter,
                                      const QString& frazaFilter) {
    // The inserted conditions begin with "and", so "#" has to stand after an existing condition.
    // "... where x = 1 #" with field KOD and code filter "ab" becomes "... where x = 1  and
    // upper(KOD) containing upper(:ss) ", with ss bound to "ab".
    THBX_DicQuery q;
    q.sql = sql;
    // Without the marker the filters are unused, so their field names are not checked either.
    if (!sql.contains(QLatin1Char('#')))
        return q;
    QString cond;
    if (!kodFilter.isEmpty()) {
        if (!SafeFieldName(f_kod)) {
            q.ok = false;
            q.error = QStringLiteral("not a field name: ") + f_kod;
            return q;
        }
        cond += QStringLiteral(" and upper(") + f_kod + QStringLiteral(") containing upper(:ss) ");
        q.params.emplace_back(QStringLiteral("ss"), kodFilter);
    }
    if (!frazaFilter.isEmpty()) {
        if (!SafeFieldName(f_fraza)) {
            q.ok = false;
            q.error = QStringLiteral("not a field name: ") + f_fraza;
            // The code filter may already have added its value; a refused statement carries none.
            q.params.clear();
            return q;
        }
        cond +=
            QStringLiteral("and upper(") + f_fraza + QStringLiteral(") containing upper(:ss2) ");
        q.params.emplace_back(QStringLiteral("ss2"), frazaFilter);
    }
    // With both filters empty, cond is empty and the marker simply disappears, which leaves SQL
    // the server can parse.
    q.sql.replace(QLatin1Char('#'), cond);
    return q;
}

bool THBX_DIC::OpenQuery(TpFIBQuery* q, const THBX_DicQuery& query, QString* error) {
    // A statement that could not be built stops here with its own reason and does not reach the
    // database.
    if (!query.ok) {
        if (error)
            *error = query.error;
        return false;
    }
    return RunNamed(q, query.sql, query.params, false, error);
}

// ---------------------------------------------------------------------------------------------
// Entries

std::vector<THBX_DicEntry> THBX_DIC::ReadEntries(const THBX_DicQuery& query, bool* ok) {
    // Shared by every entry reader here. The statement must return all the columns named below,
    // which "Select *" on zq_dict provides.
    std::vector<THBX_DicEntry> rows;
    last_error_.clear();
    TpFIBQuery* q = Query();
    const bool done = OpenQuery(q, query, &last_error_);
    if (ok)
        *ok = done;
    if (!done)
        return rows;
    rows.reserve(size_t(q->RecordCount()));
    // The reading transaction has already ended by now; the loop walks the rows that q still
    // holds.
    for (q->First(); !q->Eof(); q->Next()) {
        THBX_DicEntry e;
        e.id = q->FieldByName(QStringLiteral("ID")).AsInteger();
        e.typ = q->FieldByName(QStringLiteral("TYP")).AsInteger();
        e.kod = q->FieldByName(QStringLiteral("KOD")).AsString();
        e.fraza = q->FieldByName(QStringLiteral("FRAZA")).AsString();
        e.uwagi = q->FieldByName(QStringLiteral("UWAGI")).AsString();
        e.kolor = q->FieldByName(QStringLiteral("KOLOR")).AsInteger();
        e.id_o = q->FieldByName(QStringLiteral("ID_O")).AsInteger();
        rows.push_back(std::move(e));
    }
    // Closed only after the values are copied into rows, so the returned list does not depend on
    // q.
    q->Close();
    return rows;
}

std::vector<THBX_DicEntry> THBX_DIC::Entries(int32_t nr, const QString& kodFilter,
                                             const QString& frazaFilter, bool* ok) {
    return ReadEntries(PlainQuery(nr, kodFilter, frazaFilter), ok);
}

std::vector<THBX_DicEntry> THBX_DIC::EntriesOf(int32_t nr, int32_t owner, bool* ok) {
    return ReadEntries(LowerQuery(nr, owner), ok);
}

bool THBX_DIC::GetEntry(int32_t id, THBX_DicEntry& entry) {
    THBX_DicQuery query;
    query.sql = QStringLiteral("Select * from zq_dict where id = :id");
    query.params.emplace_back(QStringLiteral("id"), id);
    bool ok = false;
    std::vector<THBX_DicEntry> rows = ReadEntries(query, &ok);
    // A missing row and a failed read both give false, and entry is left untouched. Unlike
    // EditEntry, no message is set here for a missing row.
    if (!ok || rows.empty())
        return false;
    entry = std::move(rows.front());
    return true;
}

int32_t THBX_DIC::AddEntry(int32_t nr, const QString& kod, const QString& fraza,
                           const QString& uwagi) {
    return InsertEntry(nr, std::nullopt, kod, fraza, uwagi);
}

int32_t THBX_DIC::AddEntryOf(int32_t nr, int32_t owner, const QString& kod, const QString& fraza,
                             const QString& uwagi) {
    return InsertEntry(nr, owner, kod, fraza, uwagi);
}

// The presence of owner, not its value, selects the statement: an owner of 0 is still written to
// id_o, while nullopt leaves the column out and the database fills it.
int32_t THBX_DIC::InsertEntry(int32_t nr, std::optional<int32_t> owner, const QString& kod,
                              const QString& fraza, const QString& uwagi) {
    last_error_.clear();
    // Checked before the database is used, so no row can be added under a number that no pick can
    // open. The select builders make no such check.
    if (!ValidNr(nr)) {
        last_error_ = QStringLiteral("no dictionary %1").arg(nr);
        return 0;
    }
    TpFIBQuery* q = Query();
    const QString sql =
        owner ? QStringLiteral("insert into zq_dict ( typ,kod,fraza,uwagi,kolor,id_o ) "
                               "VALUES ( :typ,:kod,:fraza,:uwagi,0,:id_o  ) returning id")
              : QStringLiteral("insert into zq_dict ( typ,kod,fraza,uwagi,kolor ) "
                               "VALUES ( :typ,:kod,:fraza,:uwagi,0  ) returning id");
    std::vector<std::pair<QString, QVariant>> values = {{QStringLiteral("typ"), nr},
                                                        {QStringLiteral("kod"), kod},
                                                        {QStringLiteral("fraza"), fraza},
                                                        {QStringLiteral("uwagi"), uwagi}};
    if (owner)
        values.emplace_back(QStringLiteral("id_o"), *owner);
    // "returning id" makes the insert answer with one row holding the new id; without that row
    // there is no id to report, so the result is 0.
    if (!RunNamed(q, sql, values, true, &last_error_) || q->RecordCount() == 0)
        return 0;
    return q->Fields(0).AsInteger();
}

bool THBX_DIC::EditEntry(int32_t id, const QString& kod, const QString& fraza,
                         const QString& uwagi) {
    last_error_.clear();
    TpFIBQuery* q = Query();
    if (!RunNamed(q,
                  QStringLiteral("update zq_dict set fraza=:fraza,kod=:kod,uwagi=:uwagi,kolor=0 "
                                 "WHERE id = :id"),
                  {{QStringLiteral("fraza"), fraza},
                   {QStringLiteral("kod"), kod},
                   {QStringLiteral("uwagi"), uwagi},
                   {QStringLiteral("id"), id}},
                  true, &last_error_))
        return false;
    // An update that matches no row is still a successful statement, so the row count is the only
    // sign of a missing entry. For id 12 the caller then finds "no entry 12". The transaction is
    // already committed at this point.
    if (q->RowsAffected() != 1) {
        last_error_ = QStringLiteral("no entry %1").arg(id);
        return false;
    }
    return true;
}

bool THBX_DIC::EditEntryOf(int32_t id, int32_t owner, const QString& kod, const QString& fraza,
                           const QString& uwagi) {
    last_error_.clear();
    TpFIBQuery* q = Query();
    // id_o is written every time, so a caller that only changes texts must pass the present owner
    // again. EditEntry leaves id_o as it is.
    if (!RunNamed(q,
                  QStringLiteral("update zq_dict set fraza=:fraza,kod=:kod,uwagi=:uwagi,kolor=0, "
                                 "id_o=:id_o WHERE id = :id"),
                  {{QStringLiteral("fraza"), fraza},
                   {QStringLiteral("kod"), kod},
                   {QStringLiteral("uwagi"), uwagi},
                   {QStringLiteral("id_o"), owner},
                   {QStringLiteral("id"), id}},
                  true, &last_error_))
        return false;
    if (q->RowsAffected() != 1) {
        last_error_ = QStringLiteral("no entry %1").arg(id);
        return false;
    }
    return true;
}

bool THBX_DIC::DeleteEntry(int32_t id) {
    last_error_.clear();
    TpFIBQuery* q = Query();
    if (!myFib.DeleteRecords(q, id, QStringLiteral("zq_dict"))) {
        // Query() can return null, so q is tested before its error is read.
        last_error_ = q ? q->LastError().text : QStringLiteral("no database query");
        return false;
    }
    // The count comes from the same query the deletion was given, so nothing else may run on q in
    // between.
    if (q->RowsAffected() != 1) {
        last_error_ = QStringLiteral("no entry %1").arg(id);
        return false;
    }
    return true;
}
