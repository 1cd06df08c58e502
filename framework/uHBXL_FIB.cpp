// The one-statement SQL helper TmyFibDataBase (global myFib).

#include "uHBXL_FIB.h"

#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

// Runs single SQL statements against Firebird, each on the caller's query, and turns the outcome
// into plain values. FIB_Execute does the work: it lets an active report reading take the
// statement, or else starts a transaction, binds, executes and ends it. The helper methods check
// the names they splice, build the text and go through Run to that cycle, except the data-set
// SelectSQL, which uses the data set's own Open. Rows stay in the caller's query after the
// transaction has ended, so a result must be read before the same query runs again.
TmyFibDataBase myFib;

// ---------------------------------------------------------------------------------------------
// The statement cycle

TFIBError FIB_Execute(TpFIBQuery* q, const TFIBStatement& st) {
    TFIBError err;
    // A report reading is asked first. When it takes the statement its outcome is final, good or
    // bad, and the query's own transaction is not started here.
    if (TFIBReportRead::Run(q, st, err))
        return err;
    // With no query there is nothing to store the error in, so it is only returned.
    if (!q) {
        err.text = QStringLiteral("no database query");
        return err;
    }
    TpFIBTransaction* tr = q->Transaction();
    // Whatever failed, nothing of the statement stays open.
    auto fail = [&](const TFIBError& e) {
        // The check for an active transaction lets fail serve every stage: before the start, after
        // a failed start, and after a lost attachment has already ended the transaction.
        if (tr && tr->Active())
            tr->Rollback();
        // The error is stored on the query as well as returned, because the helper methods hand
        // back only a bool or a value and their callers look at LastError for the reason.
        q->SetError(e);
        return e;
    };
    auto failText = [&](const QString& text) {
        TFIBError e;
        e.text = text;
        return fail(e);
    };
    if (!tr) {
        q->Close();
        return failText(QStringLiteral("query has no transaction"));
    }
    // Work the caller left uncommitted in this transaction is dropped here, so the statement never
    // commits somebody else's half-done changes. Whatever must be kept has to be committed before
    // this call.
    if (tr->Active())
        tr->Rollback();
    // The previous rows go before anything can fail, so a failed start or a wrong parameter does
    // not leave old rows looking like this statement's result.
    q->Close();
    if (!tr->StartTransaction())
        return fail(tr->LastError());
    // The query joins its lines with line feeds again, so splitting at them keeps the text as it
    // was given. The parameters are counted from this text, so it must be set before the check
    // below.
    q->SQL = st.sql.split(QLatin1Char('\n'));
    // Values in order must match the distinct parameters exactly: "where id = :id" needs one
    // value, and an empty list fails as 0 against 1. Named values skip this check, since each name
    // is looked up on its own below.
    if (st.named.empty() && q->ParamCount() != st.values.size())
        return failText(QStringLiteral("parameter count does not match the statement"));
    for (int i = 0; i < st.values.size(); ++i)
        q->Params(i).SetValue(st.values[i]);
    // A name the statement lacks is an error and not skipped, so a misspelt name stops the
    // statement before it runs.
    for (const auto& [name, value] : st.named) {
        if (!q->HasParam(name))
            return failText(QStringLiteral("the statement has no parameter ") + name);
        q->ParamByName(name).SetValue(value);
    }
    // The rows are read into memory during the execution, which is why the transaction can be
    // ended below while the caller still reads them.
    if (!q->ExecQuery())
        return fail(q->LastError());
    if (!tr->Active()) {
        // The attachment was lost after the statement and not had again: a reader has its
        // rows, a writer does not know whether anything was kept.
        if (st.writer)
            return failText(QStringLiteral("the connection was lost before the commit"));
        return err;
    }
    // The commit is tried for readers too, as it ends their snapshot. Only a writer reports its
    // failure, since a reader already has its rows.
    if (!tr->Commit() && st.writer) {
        // A copy is needed: LastError returns a reference to the transaction's own error, and the
        // rollback in fail works on that same transaction.
        const TFIBError e = tr->LastError();
        // Drops the row of an INSERT ... RETURNING, so nobody takes the id of a row whose commit
        // failed.
        q->Close();
        return fail(e);
    }
    return err;
}

// ---------------------------------------------------------------------------------------------
// TmyFibDataBase

namespace {

// The crash report quotes the statement and message of the last failed select.
void RecordFailure(const QString& sql, const QString& message) {
    ESQL = sql;
    EXCPT = message;
}

// Names are trimmed both when checked and when spliced, so the text that passed the check is
// exactly the text that enters the SQL.
QString Ident(const QString& s) {
    return s.trimmed();
}

// Names cannot be bound as parameters, so each one must pass here before it is spliced. Callers
// return at the first bad name, before the query is touched.
bool Safe(std::initializer_list<QString> names) {
    for (const QString& n : names) {
        if (!FIB_IsSafeIdentifier(Ident(n)))
            return false;
    }
    return true;
}

} // namespace

// Reduces the error to a bool; the details stay in IBQ->LastError(). The values are bound by
// position, so their order in the list must follow the first appearance of the parameters in the
// text.
bool TmyFibDataBase::Run(TpFIBQuery* IBQ, const QString& sql, const QVariantList& values,
                         bool writer) {
    return FIB_Execute(IBQ, {sql, values, writer}).IsEmpty();
}

namespace {
// param carries what follows the parameter name on the first line (a blank or nothing).
QString Upd(const QString& tabela, const QString& field, const QString& param,
            const QString& idField) {
    // For table T, field F and param "ss " this gives "UPDATE T set F= :ss ", a line feed and
    // "WHERE id = :id". The new value comes first and the id second, so callers pass the values in
    // that order.
    return QStringLiteral("UPDATE ") + Ident(tabela) + QStringLiteral(" set ") + Ident(field) +
           QStringLiteral("= :") + param + QStringLiteral("\nWHERE ") + Ident(idField) +
           QStringLiteral(" = :id");
}
// The id is column 0 and the wanted field column 1, hence the Fields(1) in the methods that use
// this text.
QString Sel2(const QString& tabela, const QString& field) {
    return QStringLiteral("select id, ") + Ident(field) + QStringLiteral(" from ") + Ident(tabela) +
           QStringLiteral(" where id = :id ");
}
} // namespace

// True means the statement ran and was committed. An UPDATE that matches no row also succeeds, so
// this does not prove that the row exists.
bool TmyFibDataBase::UpdateInt(TpFIBQuery* IBQ, int32_t idd, const QString& tabela,
                               const QString& fieldstr, int32_t x) {
    if (!Safe({tabela, fieldstr}))
        return false;
    return Run(IBQ, Upd(tabela, fieldstr, QStringLiteral("ss "), QStringLiteral("id")), {x, idd},
               true);
}

// The value is bound as a timestamp, so an x of 0 stores 1899-12-30 00:00 and cannot be used to
// set the field to null.
bool TmyFibDataBase::UpdateTime(TpFIBQuery* IBQ, int32_t idd, const QString& tabela,
                                const QString& fieldstr, TDateTime x) {
    if (!Safe({tabela, fieldstr}))
        return false;
    return Run(IBQ, Upd(tabela, fieldstr, QStringLiteral("ss "), QStringLiteral("id")),
               {FIB_ToTimestamp(x), idd}, true);
}

// x is widened to double before binding and keeps its float precision: 0.1f goes out as about
// 0.100000001.
bool TmyFibDataBase::UpdateFloat(TpFIBQuery* IBQ, int32_t idd, float x, const QString& tabela,
                                 const QString& fieldnum) {
    if (!Safe({tabela, fieldnum}))
        return false;
    return Run(IBQ, Upd(tabela, fieldnum, QStringLiteral("prz"), QStringLiteral("id")),
               {double(x), idd}, true);
}

bool TmyFibDataBase::UpdateString(TpFIBQuery* IBQ, int32_t idd, const QString& txt,
                                  const QString& tabela, const QString& pole) {
    if (!Safe({tabela, pole}))
        return false;
    return Run(IBQ, Upd(tabela, pole, QStringLiteral("ss "), QStringLiteral("id")), {txt, idd},
               true);
}

// The row is chosen by poleid instead of id. If that field is not unique, every matching row gets
// the text.
bool TmyFibDataBase::UpdateStringOnId(TpFIBQuery* IBQ, int32_t idd, const QString& txt,
                                      const QString& tabela, const QString& pole,
                                      const QString& poleid) {
    if (!Safe({tabela, pole, poleid}))
        return false;
    return Run(IBQ, Upd(tabela, pole, QStringLiteral("ss "), poleid), {txt, idd}, true);
}

// Sets the number and today's date in one statement, so both are kept or neither. The date comes
// from the clock of the machine running the program, not from the server. The values follow the
// text: :prz, :pr, :id.
bool TmyFibDataBase::UpdateNumWithData(TpFIBQuery* IBQ, int32_t idd, int32_t x,
                                       const QString& tabela, const QString& fieldnum,
                                       const QString& fielddata) {
    if (!Safe({tabela, fieldnum, fielddata}))
        return false;
    const QString sql = QStringLiteral("UPDATE ") + Ident(tabela) + QStringLiteral(" set ") +
                        Ident(fieldnum) + QStringLiteral("= :prz, ") + Ident(fielddata) +
                        QStringLiteral("= :pr\nWHERE id = :id");
    return Run(IBQ, sql, {x, QDate::currentDate(), idd}, true);
}

// In the return expression Run comes first, so the row count belongs to this statement, and a null
// IBQ makes Run false before it could be dereferenced.
bool TmyFibDataBase::UpdateBlob(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                                const QString& fieldblob, const QByteArray& s) {
    if (!Safe({tabela, fieldblob}))
        return false;
    const QString sql = QStringLiteral("UPDATE ") + Ident(tabela) + QStringLiteral(" set ") +
                        Ident(fieldblob) + QStringLiteral("= :blo\nWhere id= :id");
    // The blob is stored only when the row exists: no row is a failure, not a success.
    return Run(IBQ, sql, {s, id}, true) && IBQ->RowsAffected() > 0;
}

bool TmyFibDataBase::UpdateBlobRTF(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                                   const QString& fieldblob, const QStringList& aLines) {
    // A string list saved to a stream: every line ends with CR LF.
    QByteArray bytes;
    // The lines "a" and "b" become "a\r\nb\r\n" in UTF-8. An empty list gives empty bytes, which
    // are still written.
    for (const QString& line : aLines)
        bytes += line.toUtf8() + QByteArrayLiteral("\r\n");
    return UpdateBlob(IBQ, id, tabela, fieldblob, bytes);
}

// The column order is text, then number, so the values are {txt, idd} although idd comes first
// among the arguments.
bool TmyFibDataBase::InsertStringAndInteger(TpFIBQuery* IBQ, int32_t idd, const QString& txt,
                                            const QString& tabela, const QString& fieldstr,
                                            const QString& fieldid) {
    if (!Safe({tabela, fieldstr, fieldid}))
        return false;
    const QString sql = QStringLiteral("Insert into ") + Ident(tabela) + QStringLiteral(" (") +
                        Ident(fieldstr) + QStringLiteral(", ") + Ident(fieldid) +
                        QStringLiteral(") Values ( :str, :num)");
    return Run(IBQ, sql, {txt, idd}, true);
}

bool TmyFibDataBase::InsertIntegerAndInteger(TpFIBQuery* IBQ, int32_t id1, int32_t id2,
                                             const QString& tabela, const QString& fieldid1,
                                             const QString& fieldid2) {
    if (!Safe({tabela, fieldid1, fieldid2}))
        return false;
    const QString sql = QStringLiteral("Insert into ") + Ident(tabela) + QStringLiteral(" (") +
                        Ident(fieldid1) + QStringLiteral(", ") + Ident(fieldid2) +
                        QStringLiteral(") Values ( :id1, :id2)");
    return Run(IBQ, sql, {id1, id2}, true);
}

// Works on the id column, and is the one delete here that explains a refusal to the user; the
// other two only return false.
bool TmyFibDataBase::DeleteRecords(TpFIBQuery* IBQ, int32_t idd, const QString& tabela) {
    if (!Safe({tabela}))
        return false;
    const QString sql =
        QStringLiteral("delete from ") + Ident(tabela) + QStringLiteral(" where id = :id");
    if (Run(IBQ, sql, {idd}, true))
        return true;
    // Firebird names the "FOREIGN KEY constraint" in its message when other rows still refer to
    // this one. Upper-casing makes the search independent of letter case. IBQ is tested because a
    // null query also ends up here as a failed Run.
    if (IBQ && IBQ->LastError().text.toUpper().contains(QStringLiteral("FOREIGN")))
        HBX.D->OK_Stop(slang(126));
    return false;
}

// Deletes every row whose id_field equals idd, which can be several when the field is a reference
// to another table.
bool TmyFibDataBase::DeleteRecordsEx(TpFIBQuery* IBQ, int32_t idd, const QString& tabela,
                                     const QString& id_field) {
    if (!Safe({tabela, id_field}))
        return false;
    const QString sql = QStringLiteral("delete from ") + Ident(tabela) + QStringLiteral(" where ") +
                        Ident(id_field) + QStringLiteral(" = :id");
    return Run(IBQ, sql, {idd}, true);
}

// A row must match both values to be deleted, as when removing one pair from a link table.
bool TmyFibDataBase::DeleteRecordsIdId(TpFIBQuery* IBQ, int32_t id1, int32_t id2,
                                       const QString& tabela, const QString& id_field1,
                                       const QString& id_field2) {
    if (!Safe({tabela, id_field1, id_field2}))
        return false;
    const QString sql = QStringLiteral("delete from ") + Ident(tabela) + QStringLiteral(" where ") +
                        Ident(id_field1) + QStringLiteral(" = :id1 and ") + Ident(id_field2) +
                        QStringLiteral(" = :id2");
    return Run(IBQ, sql, {id1, id2}, true);
}

// The text is the caller's whole statement and no names in it are checked. No values are passed,
// so with ParamCheck on a placeholder in it fails the count check.
bool TmyFibDataBase::CommandSQL(TpFIBQuery* IBQ, const QString& txt) {
    return Run(IBQ, txt, {}, true);
}

// The text must have exactly one parameter. A ":id" used twice still counts as one, while two "?"
// count as two and fail.
bool TmyFibDataBase::CommandSQL_ID(TpFIBQuery* IBQ, const QString& txt, int32_t idd) {
    return Run(IBQ, txt, {idd}, true);
}

// id1 goes to the parameter that appears first in the text and id2 to the next, whatever their
// names are.
bool TmyFibDataBase::CommandSQL_ID_ID(TpFIBQuery* IBQ, const QString& txt, int32_t id1,
                                      int32_t id2) {
    return Run(IBQ, txt, {id1, id2}, true);
}

bool TmyFibDataBase::InverseValue(TpFIBQuery* IBQ, int32_t idd, const QString& tabela,
                                  const QString& fieldstr) {
    if (!Safe({tabela, fieldstr}))
        return false;
    if (!Run(IBQ, Sel2(tabela, fieldstr), {idd}, false) || IBQ->RecordCount() == 0)
        return false;
    // A null field reads as 0 and so becomes 1. The value must be taken before UpdateInt, which
    // runs on the same query and drops these rows.
    const int32_t v = IBQ->Fields(1).AsInteger() == 0 ? 1 : 0;
    return UpdateInt(IBQ, idd, tabela, fieldstr, v);
}

// Run as a writer, so a failed commit also gives 0. The returned row is in memory by then and can
// be read after the commit. The statement must return the id as its first column.
int32_t TmyFibDataBase::InsertReturningId(TpFIBQuery* IBQ, const QString& sql,
                                          const QVariantList& values) {
    if (!Run(IBQ, sql, values, true) || IBQ->RecordCount() == 0)
        return 0;
    return IBQ->Fields(0).AsInteger();
}

// A bad name, a failed statement and a missing row all give -1, while a null field in an existing
// row gives 0.
int32_t TmyFibDataBase::GetInteger(TpFIBQuery* IBQ, int32_t idd, const QString& tabela,
                                   const QString& fieldstr) {
    if (!Safe({tabela, fieldstr}) || !Run(IBQ, Sel2(tabela, fieldstr), {idd}, false) ||
        IBQ->RecordCount() == 0)
        return -1;
    return IBQ->Fields(1).AsInteger();
}

// The double is narrowed to float, which holds about seven digits: 16777217 comes back as
// 16777216.
float TmyFibDataBase::GetFloat(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                               const QString& fieldFloat) {
    if (!Safe({tabela, fieldFloat}) || !Run(IBQ, Sel2(tabela, fieldFloat), {id}, false) ||
        IBQ->RecordCount() == 0)
        return 0;
    return float(IBQ->Fields(1).AsFloat());
}

// A null field gives 0 as well, so 0 does not tell whether the row exists.
TDateTime TmyFibDataBase::GetDateTime(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                                      const QString& fieldDT) {
    if (!Safe({tabela, fieldDT}) || !Run(IBQ, Sel2(tabela, fieldDT), {id}, false) ||
        IBQ->RecordCount() == 0)
        return 0;
    return IBQ->Fields(1).AsDateTime();
}

QString TmyFibDataBase::GetString(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                                  const QString& fieldstr) {
    if (!Safe({tabela, fieldstr}) || !Run(IBQ, Sel2(tabela, fieldstr), {id}, false) ||
        IBQ->RecordCount() == 0)
        return QString();
    return IBQ->Fields(1).AsString();
}

// The order of field and tabela is swapped against GetStrOnIDEx, and both are strings, so the
// compiler does not notice a mix-up.
QString TmyFibDataBase::GetStrOnID(TpFIBQuery* IBQ, int32_t id, const QString& field,
                                   const QString& tabela, bool* ok) {
    return GetStrOnIDEx(IBQ, id, tabela, field, QStringLiteral("id"), ok);
}

QString TmyFibDataBase::GetStrOnIDEx(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                                     const QString& field, const QString& fieldid, bool* ok) {
    bool good = Safe({tabela, field, fieldid});
    if (good) {
        const QString sql = QStringLiteral("select ") + Ident(field) + QStringLiteral(" from ") +
                            Ident(tabela) + QStringLiteral(" where ") + Ident(fieldid) +
                            QStringLiteral("=:id");
        good = Run(IBQ, sql, {id}, false);
    }
    // Set before the row count is looked at: a missing row is a success with an empty string, and
    // only a bad name or a failed statement gives false.
    if (ok)
        *ok = good;
    // Testing good first keeps a null IBQ from being used, because Run has already failed for it.
    if (!good || IBQ->RecordCount() == 0)
        return QString();
    return IBQ->Fields(0).AsString();
}

int32_t TmyFibDataBase::GetMaxId(TpFIBQuery* IBQ, const QString& tabela, bool* ok) {
    const bool good = Safe({tabela}) &&
                      Run(IBQ, QStringLiteral("select max(id) from ") + Ident(tabela), {}, false);
    if (ok)
        *ok = good;
    if (!good)
        return -1;
    // max(id) on an empty table still returns one row, holding null, and AsInteger turns that into
    // 0.
    return IBQ->RecordCount() ? IBQ->Fields(0).AsInteger() : 0;
}

// A nonzero step moves the generator: from 10, ic 1 returns 11, while ic 0 returns 10 and changes
// nothing. Firebird generators stand outside transactions, so the step stays taken even though
// this runs as a reader.
int64_t TmyFibDataBase::GetGenerator(TpFIBQuery* IBQ, const QString& generator, int64_t ic) {
    if (!Safe({generator}))
        return -1;
    // ic is an integer, so its text is just digits with a possible minus sign and can be spliced.
    // rdb$database serves as the source because it has exactly one row, so gen_id is evaluated
    // once.
    const QString sql = QStringLiteral("select gen_id( ") + Ident(generator) + QLatin1Char(',') +
                        QString::number(ic) + QStringLiteral(" ) from rdb$database");
    if (!Run(IBQ, sql, {}, false) || IBQ->RecordCount() == 0)
        return -1;
    return IBQ->Fields(0).AsInt64();
}

// 0 means no match and -1 a failure. With several matches the id comes from the first row the
// server returns, and the statement asks for no order.
int32_t TmyFibDataBase::FindID(TpFIBQuery* IBQ, const QString& find_str, const QString& tabela,
                               const QString& fieldstr) {
    if (!Safe({tabela, fieldstr}))
        return -1;
    const QString sql = QStringLiteral("select id  from ") + Ident(tabela) +
                        QStringLiteral(" where ") + Ident(fieldstr) + QStringLiteral(" =  :st ");
    if (!Run(IBQ, sql, {find_str}, false))
        return -1;
    return IBQ->RecordCount() ? IBQ->Fields(0).AsInteger() : 0;
}

int32_t TmyFibDataBase::AllRecordInTable(TpFIBQuery* IBQ, const QString& tabela) {
    if (!Safe({tabela}) ||
        !Run(IBQ, QStringLiteral("select  count(*) from ") + Ident(tabela), {}, false) ||
        IBQ->RecordCount() == 0)
        return -1;
    return IBQ->Fields(0).AsInteger();
}

// False also covers a bad name or a failed statement, so it does not prove that the id is free;
// LastError tells more when the statement ran.
bool TmyFibDataBase::IsIDinTable(TpFIBQuery* IBQ, int32_t id, const QString& tabela) {
    if (!Safe({tabela}))
        return false;
    const QString sql =
        QStringLiteral("select id from ") + Ident(tabela) + QStringLiteral(" where id = :id ");
    return Run(IBQ, sql, {id}, false) && IBQ->RecordCount() > 0;
}

// Selects the compared field itself, so the table needs no id column, unlike in the two checks
// below.
bool TmyFibDataBase::IsIntInTable(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                                  const QString& idfield) {
    if (!Safe({tabela, idfield}))
        return false;
    const QString sql = QStringLiteral("select ") + Ident(idfield) + QStringLiteral(" from ") +
                        Ident(tabela) + QStringLiteral(" where ") + Ident(idfield) +
                        QStringLiteral(" = :id ");
    return Run(IBQ, sql, {id}, false) && IBQ->RecordCount() > 0;
}

bool TmyFibDataBase::IsIdAndIdInTable(TpFIBQuery* IBQ, int32_t id1, int32_t id2,
                                      const QString& tabela, const QString& fieldid1,
                                      const QString& fieldid2) {
    if (!Safe({tabela, fieldid1, fieldid2}))
        return false;
    const QString sql = QStringLiteral("select id from ") + Ident(tabela) +
                        QStringLiteral(" where ") + Ident(fieldid1) +
                        QStringLiteral(" = :id and ") + Ident(fieldid2) + QStringLiteral(" = :id2");
    return Run(IBQ, sql, {id1, id2}, false) && IBQ->RecordCount() > 0;
}

// The comparison is the server's "=", so the field's collation decides whether letter case
// matters.
bool TmyFibDataBase::IsTxtInTable(TpFIBQuery* IBQ, const QString& tabela, const QString& sx,
                                  const QString& fieldsx) {
    if (!Safe({tabela, fieldsx}))
        return false;
    const QString sql = QStringLiteral("select id from ") + Ident(tabela) +
                        QStringLiteral(" where ") + Ident(fieldsx) + QStringLiteral(" = :sx");
    return Run(IBQ, sql, {sx}, false) && IBQ->RecordCount() > 0;
}

bool TmyFibDataBase::GetBlob(TpFIBQuery* IBQ, int32_t id, const QString& tabela,
                             const QString& fieldblob, QByteArray& s) {
    if (!Safe({tabela, fieldblob}))
        return false;
    const QString sql = QStringLiteral("select id,") + Ident(fieldblob) + QStringLiteral(" from ") +
                        Ident(tabela) + QStringLiteral("\nWhere id= :id");
    if (!Run(IBQ, sql, {id}, false) || IBQ->RecordCount() == 0)
        return false;
    // Assigned only once a row is there. A row whose blob is null still counts as found and
    // returns true.
    s = IBQ->Fields(1).AsBytes();
    return true;
}

bool TmyFibDataBase::SelectSQL(TpFIBQuery* IBQ, const QString& txt) {
    if (Run(IBQ, txt, {}, false))
        return true;
    // IBQ is tested because Run also fails for a null query, which has no message to show. The
    // message is HTML-escaped for the box, so a "<" from the SQL text is shown and not read as
    // markup, while the crash report gets it raw.
    if (IBQ && !Hide_error) {
        RecordFailure(txt, IBQ->LastError().text);
        HBX.D->OK_Info(IBQ->LastError().text.toHtmlEscaped());
    }
    return false;
}

// This overload does not use FIB_Execute: the data set's Open runs the text, so no values are
// bound here.
bool TmyFibDataBase::SelectSQL(TpFIBDataSet* IBds, const QString& txt) {
    if (!IBds)
        return false;
    IBds->Close();
    IBds->SelectSQL = txt.split(QLatin1Char('\n'));
    if (IBds->Open())
        return true;
    if (!Hide_error) {
        RecordFailure(txt, IBds->LastError().text);
        HBX.D->OK_Info(IBds->LastError().text.toHtmlEscaped());
    }
    // Done last, after the message has been read, so a failed Open leaves no transaction active. A
    // data set without a transaction is allowed for.
    if (IBds->Transaction() && IBds->Transaction()->Active())
        IBds->Transaction()->Rollback();
    return false;
}

QString TmyFibDataBase::SQL_SR(const QString& s, int32_t v, const QString& pr) {
    // QString::replace with an empty search text would insert the number between all the
    // characters.
    if (pr.isEmpty())
        return s;
    QString r = s;
    // Replaces every occurrence in any letter case, also inside longer names: with v 7 and pr
    // ":id", the text ":ID" becomes "7" but ":id2" becomes "72". The marker must not be the start
    // of another one.
    r.replace(pr, QString::number(v), Qt::CaseInsensitive);
    return r;
}

// Sets display properties only. With this numeric pattern 1234.5 shows grouped and with two
// decimals, as 1,234.50.
void TmyFibDataBase::DefaultsDataSet(TpFIBDataSet* IBds) {
    if (!IBds)
        return;
    IBds->DateTimeDisplayFormat = QStringLiteral("yyyy-mm-dd  hh:mm:ss");
    IBds->DateDisplayFormat = QStringLiteral("yyyy-mm-dd");
    IBds->TimeDisplayFormat = QStringLiteral("hh:mm:ss");
    IBds->NumericDisplayFormat = QStringLiteral("#,##0.00");
    IBds->SQLScreenCursor = -17;
}

// Searches the rows already in memory and runs no statement, so the data set must be open and its
// select must include an ID field.
bool TmyFibDataBase::LocateTable(TpFIBDataSet* IBds, int32_t idd) {
    return IBds && IBds->Locate(QStringLiteral("ID"), QVariant(idd));
}

bool TmyFibDataBase::fieldExists(const TpFIBQuery* ds, const QString& fname) {
    return ds && ds->FieldExists(fname);
}

uint32_t TmyFibDataBase::FiltrEditColor(int rcount, const QString& text) {
    // An empty filter is white whatever rcount says, since nothing is being searched for.
    if (text.isEmpty())
        return 0xFFFFFF;
    // 00BBGGRR: light green (164, 255, 164), light red (255, 164, 164).
    return rcount != 0 ? 0xA4FFA4u : 0xA4A4FFu;
}
