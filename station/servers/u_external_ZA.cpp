#include "u_external_ZA.h"

namespace {

class TStationZaLink : public TCMMSZaLink {
public:
    explicit TStationZaLink(TSDBConnection& db) : db_(db) {}
    bool InsertReturningId(const QString& sql, const TCMMSZaValues& values, int32_t& id,
                           QString& error) override {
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
    bool Exec(const QString& sql, const TCMMSZaValues& values, QString& error) override {
        return Run(sql, values, nullptr, error);
    }

private:
    bool Run(const QString& sql, const TCMMSZaValues& values, TSDBRow* out, QString& error) {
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
        if (!db_.Start(err) || (stmt = db_.Prepare(sql, err)) < 0 ||
            !db_.Exec(stmt, v, out, err) || !db_.Commit(err)) {
            db_.Rollback();
            error = err.text;
            return false;
        }
        return true;
    }
    TSDBConnection& db_;
};

} // namespace

TCMMSReportResult cmms_external_insert_za(TSDBConnection& db, int32_t machine_id, int help_kind,
                                          int priority, const QString& name, const QString& body,
                                          const QString& notified, bool automatic) {
    TStationZaLink link(db);
    TCMMSZaRequest r;
    r.machine_id = machine_id;
    r.help_kind = help_kind;
    r.priority = priority;
    r.name = name;
    r.body = body;
    r.notified = notified;
    r.automatic = automatic;
    return CMMS_InsertZa(link, r);
}
