#include "u_external_ZA.h"

#include "platform/clock.h"
#include "uHBXL.h"

namespace {

const char* const kKeldaInsert =
    "Insert into EV ( M,TIMEA,TIMEB,TIMEE,ID_M,ID_PW,ID_PO,GORDER,FILE_ID,ID_T,ID_OP,MODE,OK,BW,"
    "MB,NAME,TXT1,TXT2,TXT3,UWAGIW,HWAIT,HWORK,HDOWN,HSUSP,KOSZT,CCOUNT,CCOUNTM,KATEGORIA,STATE,"
    "A_TYP,E_TYP,A_KOD,A_WAGA,P_PODMIOT,P_STATUS,P_CM,P_COUNT,P_IDI,P_IDW,P_PRIOR,P_WZ,FZ,FZ_ID,"
    "FZ_NAME,EX,EX_TIME,EX_IDP,EX_NAME,EX_PP,EX_G,EX_PW,EX_PR,FP, FP_Time, FP_NAME, FP_IDP) "
    "values (0,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
    "?,?,?,?,?,?,?,?,?,?,?,?,?,?) returning ID";

TSDBValue I(int64_t v) {
    return TSDBValue::Int(v);
}

} // namespace

TCMMSReportResult cmms_external_insert_za(TSDBConnection& db, int32_t machine_id, int help_kind,
                                          int priority, const QString& name, const QString& body,
                                          const QString& notified, bool automatic) {
    TCMMSReportResult r;
    const TDateTime now = plat::Clock().Now();
    const TSDBValue zeroTime = TSDBValue::Time(0);
    const TSDBValue empty = TSDBValue::Text(QString());
    const TSDBValue f0 = TSDBValue::Float(0);
    TSDBRow v{TSDBValue::Time(now), zeroTime, zeroTime, I(machine_id)};
    for (int i = 0; i < 6; ++i) // ID_PW, ID_PO, GORDER, FILE_ID, ID_T, ID_OP
        v.push_back(I(0));
    v.push_back(I(3));                     // MODE
    v.insert(v.end(), {I(0), I(0), I(0)}); // OK, BW, MB
    v.push_back(TSDBValue::Text(name));    // NAME
    v.push_back(TSDBValue::Text(body));    // TXT1
    v.push_back(empty);                    // TXT2
    v.push_back(TSDBValue::Text(body));    // TXT3
    v.push_back(empty);                    // UWAGIW
    for (int i = 0; i < 6; ++i)            // HWAIT, HWORK, HDOWN, HSUSP, KOSZT, CCOUNT
        v.push_back(f0);
    for (int i = 0; i < 17; ++i) // CCOUNTM .. FZ_ID
        v.push_back(I(0));
    v.push_back(empty);                     // FZ_NAME
    v.push_back(I(1));                      // EX
    v.push_back(TSDBValue::Time(now));      // EX_TIME
    v.push_back(I(0));                      // EX_IDP
    v.push_back(TSDBValue::Text(name));     // EX_NAME
    v.push_back(TSDBValue::Text(notified)); // EX_PP
    v.push_back(I(automatic ? 1 : 0));      // EX_G
    v.push_back(I(help_kind));              // EX_PW
    v.push_back(I(priority));               // EX_PR
    v.push_back(I(0));                      // FP
    v.push_back(zeroTime);                  // FP_Time
    v.push_back(empty);                     // FP_NAME
    v.push_back(I(0));                      // FP_IDP

    TSDBError err;
    TSDBRow out;
    int stmt = -1;
    if (!db.Start(err) || (stmt = db.Prepare(QString::fromLatin1(kKeldaInsert), err)) < 0 ||
        !db.Exec(stmt, v, &out, err) || out.empty() || !db.Commit(err)) {
        db.Rollback();
        r.error = err.text;
        return r;
    }
    r.id = int32_t(out[0].AsInt());
    r.ok = true;
    // Stamped after the report is safely in: a failed stamp leaves a report without a code,
    // never a code pointing to another report.
    r.barcode = Code_Ean.Ean13Create(r.id);
    if (!db.Start(err) ||
        (stmt = db.Prepare(QStringLiteral("update EV set barcode = ? where id = ?"), err)) < 0 ||
        !db.Exec(stmt, {TSDBValue::Text(r.barcode), I(r.id)}, nullptr, err) || !db.Commit(err)) {
        db.Rollback();
        r.error = err.text;
        r.barcode.clear();
    }
    return r;
}
