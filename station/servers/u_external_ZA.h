#pragma once
// Filing one failure report into the Kelda edition of the maintenance database over the
// station writer's own attachment; the statement and its steps are the shared ones of
// uMES_CMMS_ZA.h.

#include "tsdbconnection.h"
#include "uMES_CMMS_ZA.h"

#include <QtCore/QString>
#include <cstdint>

TCMMSReportResult cmms_external_insert_za(TSDBConnection& db, int32_t machine_id, int help_kind,
                                          int priority, const QString& name, const QString& body,
                                          const QString& notified, bool automatic);
