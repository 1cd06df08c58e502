#pragma once
// Filing one failure report into the Kelda edition of the maintenance database: the one
// statement and its steps, for the station and the client alike, each over an attachment of
// its own with connect and lock-wait time-outs (the client runs it on its main thread). The
// report's id comes from the insert itself; its bar code is stamped only once the insert
// committed.

#include "platform/tdatetime.h"
#include "tsdbconnection.h"

#include <QtCore/QString>
#include <cstdint>
#include <vector>


struct TCMMSReportResult {
    bool ok = false;
    int32_t id = 0; // 0 when nothing was filed
    QString barcode;
    QString error;
};

// One bound value of the report's statements.
struct TCMMSZaValue {
    enum class Kind : uint8_t { Int, Float, Time, Text };
    Kind kind = Kind::Int;
    int64_t i = 0;
    double d = 0; // Float and Time
    QString s;
};
using TCMMSZaValues = std::vector<TCMMSZaValue>;

// The attachment a report is filed over: each call one transaction, committed, or rolled back
// with the error.
class TCMMSZaLink {
public:
    virtual ~TCMMSZaLink() = default;
    virtual bool InsertReturningId(const QString& sql, const TCMMSZaValues& values, int32_t& id,
                                   QString& error) = 0;
    virtual bool Exec(const QString& sql, const TCMMSZaValues& values, QString& error) = 0;
};

struct TCMMSZaRequest {
    int32_t machine_id = 0; // maszyny.id
    int help_kind = 0;      // 0..5
    int priority = 0;       // 0..2
    QString name;
    QString body;
    QString notified;
    bool automatic = false; // filed by the station, not by a person
};

// The link over an attachment of its own: each call one transaction of that attachment.
class TSDBZaLink : public TCMMSZaLink {
public:
    explicit TSDBZaLink(TSDBConnection& db) : db_(db) {}
    bool InsertReturningId(const QString& sql, const TCMMSZaValues& values, int32_t& id,
                           QString& error) override;
    bool Exec(const QString& sql, const TCMMSZaValues& values, QString& error) override;
    // A statement answering one integer (a generator's next value), -1 and error on failure.
    int64_t SelectInt(const QString& sql, QString& error);

private:
    bool Run(const QString& sql, const TCMMSZaValues& values, TSDBRow* out, QString& error);
    TSDBConnection& db_;
};

TCMMSReportResult CMMS_InsertZa(TCMMSZaLink& db, const TCMMSZaRequest& r);
TCMMSReportResult CMMS_InsertZa(TSDBConnection& db, const TCMMSZaRequest& r);
