/*
 * Files a report as a row of table EV in the maintenance database, then stamps the row with a
 * barcode made from its new id. CMMS_InsertZa prepares the values and works through a link
 * interface; TSDBZaLink carries the statements out on a TSDBConnection, each in its own
 * transaction. Insert and stamp are therefore separate commits there, and the row stays even when
 * the stamp fails.
 */
#include "uMES_CMMS_ZA.h"

#include "platform/clock.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"

namespace {

// M is the literal 0, so the 56 columns take 55 bound values.
const char* const kKeldaInsert =
    "Insert into EV ( M,TIMEA,TIMEB,TIMEE,ID_M,ID_PW,ID_PO,GORDER,FILE_ID,ID_T,ID_OP,MODE,OK,BW,"
    "MB,NAME,TXT1,TXT2,TXT3,UWAGIW,HWAIT,HWORK,HDOWN,HSUSP,KOSZT,CCOUNT,CCOUNTM,KATEGORIA,STATE,"
    "A_TYP,E_TYP,A_KOD,A_WAGA,P_PODMIOT,P_STATUS,P_CM,P_COUNT,P_IDI,P_IDW,P_PRIOR,P_WZ,FZ,FZ_ID,"
    "FZ_NAME,EX,EX_TIME,EX_IDP,EX_NAME,EX_PP,EX_G,EX_PW,EX_PR,FP, FP_Time, FP_NAME, FP_IDP) "
    "values (0,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
    "?,?,?,?,?,?,?,?,?,?,?,?,?,?) returning ID";

// Leaves kind at its default, which must be Int for Run to bind the field i.
TCMMSZaValue I(int64_t v) {
    TCMMSZaValue x;
    x.i = v;
    return x;
}
TCMMSZaValue F(double v) {
    TCMMSZaValue x;
    x.kind = TCMMSZaValue::Kind::Float;
    x.d = v;
    return x;
}
// Shares the field d with F, so only kind tells Run whether to bind a time or a plain float.
TCMMSZaValue T(TDateTime v) {
    TCMMSZaValue x;
    x.kind = TCMMSZaValue::Kind::Time;
    x.d = v;
    return x;
}
TCMMSZaValue S(const QString& v) {
    TCMMSZaValue x;
    x.kind = TCMMSZaValue::Kind::Text;
    x.s = v;
    return x;
}

// Values are bound by position, so their order must follow the column list of kKeldaInsert; a
// value left out would shift the later ones into wrong columns. The counts add up as 4 + 6 + 1 + 3
// + 5 + 6 + 17 + 13 = 55.
TCMMSZaValues InsertValues(const TCMMSZaRequest& r, TDateTime now) {
    TCMMSZaValues v{T(now), T(0), T(0), I(r.machine_id)};
    for (int i = 0; i < 6; ++i) // ID_PW, ID_PO, GORDER, FILE_ID, ID_T, ID_OP
        v.push_back(I(0));
    v.push_back(I(3));                     // MODE
    v.insert(v.end(), {I(0), I(0), I(0)}); // OK, BW, MB
    v.push_back(S(r.name));                // NAME
    v.push_back(S(r.body));                // TXT1
    v.push_back(S(QString()));             // TXT2
    v.push_back(S(r.body));                // TXT3
    v.push_back(S(QString()));             // UWAGIW
    for (int i = 0; i < 6; ++i)            // HWAIT, HWORK, HDOWN, HSUSP, KOSZT, CCOUNT
        v.push_back(F(0));
    for (int i = 0; i < 17; ++i) // CCOUNTM .. FZ_ID
        v.push_back(I(0));
    v.push_back(S(QString()));        // FZ_NAME
    v.push_back(I(1));                // EX
    v.push_back(T(now));              // EX_TIME
    v.push_back(I(0));                // EX_IDP
    v.push_back(S(r.name));           // EX_NAME
    v.push_back(S(r.notified));       // EX_PP
    v.push_back(I(r.automatic));      // EX_G
    v.push_back(I(r.help_kind));      // EX_PW
    v.push_back(I(r.priority));       // EX_PR
    v.push_back(I(0));                // FP
    v.push_back(T(0));                // FP_Time
    v.push_back(S(QString()));        // FP_NAME
    v.push_back(I(0));                // FP_IDP
    return v;
}

} // namespace

TCMMSReportResult CMMS_InsertZa(TCMMSZaLink& db, const TCMMSZaRequest& req) {
    TCMMSReportResult r;
    int32_t id = 0;
    if (!db.InsertReturningId(QString::fromLatin1(kKeldaInsert),
                              InsertValues(req, plat::Clock().Now()), id, r.error) ||
        id == 0)
        return r;
    r.id = id;
    r.ok = true;
    // Stamped after the report is safely in: a failed stamp leaves a report without a code,
    // never a code pointing to another report.
    const QString code = Code_Ean.Ean13Create(id);
    // The result is already ok here, so a failed stamp still returns the report's id, with barcode
    // left unset and the reason in error.
    if (db.Exec(QStringLiteral("update EV set barcode = ? where id = ?"), {S(code), I(id)},
                r.error))
        r.barcode = code;
    return r;
}

TCMMSReportResult CMMS_InsertZa(TSDBConnection& db, const TCMMSZaRequest& r) {
    TSDBZaLink link(db);
    return CMMS_InsertZa(link, r);
}

bool TSDBZaLink::InsertReturningId(const QString& sql, const TCMMSZaValues& values,
                                   int32_t& id, QString& error) {
    TSDBRow out;
    if (!Run(sql, values, &out, error))
        return false;
    if (out.empty()) {
        error = QStringLiteral("the insert returned no id");
        return false;
    }
    id = int32_t(out[0].AsInt());
    return true;
}

bool TSDBZaLink::Exec(const QString& sql, const TCMMSZaValues& values, QString& error) {
    return Run(sql, values, nullptr, error);
}

// Failure gives -1 with the reason in error. A statement may also answer -1 itself, and since
// success leaves error untouched, the caller should pass it in empty to tell the two apart.
int64_t TSDBZaLink::SelectInt(const QString& sql, QString& error) {
    TSDBRow out;
    if (!Run(sql, {}, &out, error))
        return -1;
    if (out.empty()) {
        error = QStringLiteral("the statement answered no value");
        return -1;
    }
    return out[0].AsInt();
}

// Runs one statement as a whole transaction. A null out means that the caller expects no row back.
bool TSDBZaLink::Run(const QString& sql, const TCMMSZaValues& values, TSDBRow* out,
                     QString& error) {
    TSDBRow v;
    for (const TCMMSZaValue& x : values) {
        switch (x.kind) {
        case TCMMSZaValue::Kind::Int:
            v.push_back(TSDBValue::Int(x.i));
            break;
        case TCMMSZaValue::Kind::Float:
            v.push_back(TSDBValue::Float(x.d));
            break;
        case TCMMSZaValue::Kind::Time:
            v.push_back(TSDBValue::Time(x.d));
            break;
        case TCMMSZaValue::Kind::Text:
            v.push_back(TSDBValue::Text(x.s));
            break;
        }
    }
    TSDBError err;
    int stmt = -1;
    // The chain stops at the first failure, so nothing runs without a prepared statement and
    // nothing is committed after a failed execution. Each failure ends in the same rollback, which
    // does not receive err and so cannot replace the first cause.
    if (!db_.Start(err) || (stmt = db_.PrepareOnce(sql, err)) < 0 ||
        !db_.Exec(stmt, v, out, err) || !db_.Commit(err)) {
        db_.Rollback();
        error = err.text;
        // A lost attachment is dropped, so that the next report attaches anew.
        if (err.fault == TSDBFault::Lost)
            db_.Close();
        return false;
    }
    return true;
}
