#pragma once
// Filing one failure report into the Kelda edition of the maintenance database. The report's
// id comes from the insert itself; its bar code is stamped only once the insert committed.

#include "tsdbconnection.h"

#include <QtCore/QString>
#include <cstdint>

struct TCMMSReportResult {
    bool ok = false;
    int32_t id = 0; // 0 when nothing was filed
    QString barcode;
    QString error;
};

TCMMSReportResult cmms_external_insert_za(TSDBConnection& db, int32_t machine_id, int help_kind,
                                          int priority, const QString& name, const QString& body,
                                          const QString& notified, bool automatic);
