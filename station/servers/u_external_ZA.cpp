/*
 * Packs the caller's arguments into one request record, hands it to CMMS_InsertZa on the
 * connection passed in, and returns that call's result unchanged.
 */
#include "u_external_ZA.h"

TCMMSReportResult cmms_external_insert_za(TSDBConnection& db, int32_t machine_id, int help_kind,
                                          int priority, const QString& name, const QString& body,
                                          const QString& notified, bool automatic) {
    TCMMSZaRequest r;
    r.machine_id = machine_id;
    r.help_kind = help_kind;
    r.priority = priority;
    r.name = name;
    r.body = body;
    r.notified = notified;
    r.automatic = automatic;
    return CMMS_InsertZa(db, r);
}
