#include "thbx_schemaupgrade.h"

#include "uHBXL_FIB.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <array>
#include <memory>
#include <utility>

namespace {

using K = THBX_UpgradeKind;

struct TScriptObject {
    K kind;
    QString name; // upper case, as the catalogue keeps unquoted names
    QString sql;
};

// The objects a script defines, in script order.
std::vector<TScriptObject> ParseScriptObjects(THBX_Schema schema) {
    static const std::pair<K, QRegularExpression> kinds[] = {
        {K::Table, QRegularExpression(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)"),
                                      QRegularExpression::CaseInsensitiveOption)},
        {K::Index,
         QRegularExpression(
             QStringLiteral("^\\s*CREATE\\s+(?:UNIQUE\\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)"
                            "\\s+)?INDEX\\s+(\\w+)"),
             QRegularExpression::CaseInsensitiveOption)},
        {K::Generator,
         QRegularExpression(QStringLiteral("^\\s*CREATE\\s+(?:GENERATOR|SEQUENCE)\\s+(\\w+)"),
                            QRegularExpression::CaseInsensitiveOption)},
        {K::Exception, QRegularExpression(QStringLiteral("^\\s*CREATE\\s+EXCEPTION\\s+(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption)},
        {K::Trigger, QRegularExpression(QStringLiteral("^\\s*CREATE\\s+TRIGGER\\s+(\\w+)"),
                                        QRegularExpression::CaseInsensitiveOption)},
        {K::Procedure, QRegularExpression(QStringLiteral("^\\s*CREATE\\s+PROCEDURE\\s+(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption)},
        {K::View, QRegularExpression(QStringLiteral("^\\s*CREATE\\s+VIEW\\s+(\\w+)"),
                                     QRegularExpression::CaseInsensitiveOption)},
    };
    QStringList statements;
    QString error;
    HBX_SplitSqlScript(HBX_SchemaScript(schema), &statements, &error);
    std::vector<TScriptObject> out;
    for (const QString& st : statements) {
        for (const auto& [kind, re] : kinds) {
            const QRegularExpressionMatch m = re.match(st);
            if (m.hasMatch()) {
                out.push_back({kind, m.captured(1).toUpper(), st});
                break;
            }
        }
    }
    return out;
}

const std::vector<TScriptObject>& ScriptObjects(THBX_Schema schema) {
    static const std::array<std::vector<TScriptObject>, 3> all = {
        ParseScriptObjects(THBX_Schema::Main), ParseScriptObjects(THBX_Schema::Station),
        ParseScriptObjects(THBX_Schema::Foto)};
    return all[size_t(schema)];
}

// The elements of a CREATE TABLE between its outer parentheses, split at the commas outside
// parentheses and quotes.
QStringList TableElements(const QString& createTable) {
    const int open = createTable.indexOf(QLatin1Char('('));
    const int close = createTable.lastIndexOf(QLatin1Char(')'));
    QStringList out;
    if (open < 0 || close <= open)
        return out;
    int depth = 0;
    bool quoted = false;
    QString cur;
    for (int i = open + 1; i < close; ++i) {
        const QChar c = createTable[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++depth;
        else if (!quoted && c == QLatin1Char(')'))
            --depth;
        if (!quoted && depth == 0 && c == QLatin1Char(',')) {
            out << cur.simplified();
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.trimmed().isEmpty())
        out << cur.simplified();
    return out;
}

QString ColumnDefinition(const QString& createTable, const QString& column) {
    static const QStringList constraints = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                            QStringLiteral("UNIQUE"), QStringLiteral("FOREIGN"),
                                            QStringLiteral("CHECK")};
    for (const QString& e : TableElements(createTable)) {
        const QString first = e.section(QLatin1Char(' '), 0, 0).toUpper();
        if (!constraints.contains(first) && first == column.toUpper())
            return e;
    }
    return QString();
}

// "DEFAULT x" of a column definition, as the catalogue keeps it; empty when it has none.
QString DefaultClause(const QString& definition) {
    static const QRegularExpression re(QStringLiteral("\\bDEFAULT\\s+('(?:[^']|'')*'|[^\\s]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(definition);
    return m.hasMatch() ? QStringLiteral("DEFAULT ") + m.captured(1) : QString();
}

QString KindName(K kind) {
    switch (kind) {
    case K::Table:
        return QStringLiteral("table");
    case K::Column:
        return QStringLiteral("column");
    case K::Default:
        return QStringLiteral("default");
    case K::Index:
        return QStringLiteral("index");
    case K::Generator:
        return QStringLiteral("generator");
    case K::Exception:
        return QStringLiteral("exception");
    case K::Trigger:
        return QStringLiteral("trigger");
    case K::Procedure:
        return QStringLiteral("procedure");
    case K::View:
        return QStringLiteral("view");
    case K::Rows:
        return QStringLiteral("rows");
    }
    return QString();
}

// Rows 1..512 of a per-machine table, those that are missing; the block answers how many it
// added.
THBX_UpgradeAction MachineRows(const char* table) {
    return {THBX_Schema::Main, K::Rows, QStringLiteral("%1 1..512").arg(QLatin1String(table)),
            QStringLiteral("EXECUTE BLOCK RETURNS (added INTEGER) AS DECLARE i INTEGER = 1; "
                           "BEGIN added = 0; WHILE (i <= 512) DO BEGIN "
                           "IF (NOT EXISTS (SELECT 1 FROM %1 WHERE id = :i)) THEN BEGIN "
                           "INSERT INTO %1 (id) VALUES (:i); added = added + 1; END "
                           "i = i + 1; END SUSPEND; END")
                .arg(QLatin1String(table))};
}

// The per-machine tables hold rows 1..512 from the start, and a few tables row 1; a baseline
// adds those that are missing.
std::vector<THBX_UpgradeAction> BaselineRows() {
    std::vector<THBX_UpgradeAction> rows;
    for (const char* t : {"sv_crr", "sv_cfg", "ANDON_S", "SV_KINFO", "cfg_graph"})
        rows.push_back(MachineRows(t));
    rows.push_back({THBX_Schema::Main, K::Rows, QStringLiteral("CFG_CFG 1"),
                    QStringLiteral("INSERT INTO CFG_CFG (ID, ini, script, script_use) SELECT 1, "
                                   "'', '', 0 FROM rdb$database WHERE NOT EXISTS (SELECT 1 FROM "
                                   "CFG_CFG WHERE ID = 1)")});
    rows.push_back({THBX_Schema::Main, K::Rows, QStringLiteral("cfg_ml 1"),
                    QStringLiteral("INSERT INTO cfg_ml (id, mlist1, mlist2, mlist3, mlist4) "
                                   "SELECT 1, '', '', '', '' FROM rdb$database WHERE NOT EXISTS "
                                   "(SELECT 1 FROM cfg_ml WHERE id = 1)")});
    rows.push_back({THBX_Schema::Station, K::Rows, QStringLiteral("mapa 1"),
                    QStringLiteral("INSERT INTO mapa (id, upd) SELECT 1, 0 FROM rdb$database "
                                   "WHERE NOT EXISTS (SELECT 1 FROM mapa WHERE id = 1)")});
    return rows;
}

// Every object of the three scripts, for a baseline step.
std::vector<THBX_UpgradeAction> BaselineActions() {
    std::vector<THBX_UpgradeAction> out;
    for (THBX_Schema s : {THBX_Schema::Main, THBX_Schema::Station, THBX_Schema::Foto}) {
        for (const TScriptObject& o : ScriptObjects(s)) {
            out.push_back({s, o.kind, o.name, QString()});
            if (o.kind != K::Table)
                continue;
            for (const QString& e : TableElements(o.sql)) {
                const QString col = e.section(QLatin1Char(' '), 0, 0).toUpper();
                if (!ColumnDefinition(o.sql, col).isEmpty()) {
                    out.push_back({s, K::Column, o.name + QLatin1Char('.') + col, QString()});
                    if (!DefaultClause(e).isEmpty())
                        out.push_back({s, K::Default, o.name + QLatin1Char('.') + col, QString()});
                }
            }
        }
    }
    for (THBX_UpgradeAction& r : BaselineRows())
        out.push_back(std::move(r));
    return out;
}

// One database of the upgrade with the transaction a phase runs in.
struct TUpgradeDb {
    TpFIBDatabase db;
    std::unique_ptr<TpFIBTransaction> tr;
    TpFIBQuery q;
    QString file;
    // What the open transaction did; it is told only once that transaction has committed.
    QStringList lines;

    bool Begin(QString* error) {
        q.Close();
        if (!tr) {
            tr = std::make_unique<TpFIBTransaction>(&db);
            q.SetTransaction(tr.get());
        }
        if (tr->StartTransaction())
            return true;
        *error = tr->LastError().text;
        return false;
    }
    // Runs one statement of the open transaction; the error text, empty on success.
    QString Exec(const QString& sql, const QVariantList& values = {}) {
        q.ParamCheck = !values.isEmpty();
        q.SQL = sql.split(QLatin1Char('\n'));
        for (int i = 0; i < values.size() && i < q.ParamCount(); ++i)
            q.Params(i).SetValue(values[i]);
        return q.ExecQuery() ? QString() : q.LastError().text;
    }
    // Whether a catalogue select gives a row; *error on failure.
    bool Has(const QString& sql, const QVariantList& values, QString* error) {
        *error = Exec(sql, values);
        const bool has = error->isEmpty() && q.RecordCount() > 0;
        q.Close();
        return has;
    }
    // Commits and hands what the transaction did to *done.
    bool Commit(THBX_UpgradeResult* done, QString* error) {
        q.Close();
        if (!tr->Commit()) {
            *error = tr->LastError().text;
            lines.clear();
            return false;
        }
        done->changes += int(lines.size());
        done->lines << lines;
        lines.clear();
        return true;
    }
    void Rollback() {
        q.Close();
        lines.clear();
        if (tr && tr->Active())
            tr->Rollback();
    }
};

// A column the upgrade adds carries this description until the rows that were there have its
// default: the definitions and the rows commit apart, and a run cut between them leaves no
// other trace of which columns it added.
const QString kFillMark = QStringLiteral("vintu_mkdb --upgrade: rows without the default");

QString MarkSql(const QString& table, const QString& column, bool on) {
    return QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3")
        .arg(table, column,
             on ? QLatin1Char('\'') + kFillMark + QLatin1Char('\'') : QStringLiteral("NULL"));
}

// A column the upgrade added whose rows are still to get the default.
struct TFill {
    THBX_Schema schema;
    QString name;          // "table.column" as the step names it
    QString table, column; // as the catalogue keeps them
    QString value;         // the default's literal
    bool marked;           // carries kFillMark, which goes with the rows
};

QString CatalogueProbe(K kind) {
    switch (kind) {
    case K::Table:
    case K::View:
        return QStringLiteral("select 1 from rdb$relations where rdb$relation_name = ?");
    case K::Column:
    case K::Default:
        return QStringLiteral("select rdb$default_source from rdb$relation_fields "
                              "where rdb$relation_name = ? and rdb$field_name = ?");
    case K::Index:
        return QStringLiteral("select 1 from rdb$indices where rdb$index_name = ?");
    case K::Generator:
        return QStringLiteral("select 1 from rdb$generators where rdb$generator_name = ?");
    case K::Exception:
        return QStringLiteral("select 1 from rdb$exceptions where rdb$exception_name = ?");
    case K::Trigger:
        return QStringLiteral("select 1 from rdb$triggers where rdb$trigger_name = ?");
    case K::Procedure:
        return QStringLiteral("select 1 from rdb$procedures where rdb$procedure_name = ?");
    case K::Rows:
        break;
    }
    return QString();
}

// Makes what one definition action names when the database lacks it. *line tells what was done
// (empty: nothing was missing); the error text, empty on success.
QString ApplyDefinition(TUpgradeDb& d, const THBX_UpgradeAction& a, QString* line) {
    line->clear();
    const QString name = a.name.toUpper();
    const QString table = name.section(QLatin1Char('.'), 0, 0);
    const QString column = name.section(QLatin1Char('.'), 1);
    const bool isColumn = a.kind == K::Column || a.kind == K::Default;
    const QString sql = HBX_SchemaDefinition(a.schema, a.kind, a.name);
    if (sql.isEmpty())
        return QStringLiteral("the schema script defines no %1 %2").arg(KindName(a.kind), a.name);
    QString error;
    const QVariantList key = isColumn ? QVariantList{table, column} : QVariantList{name};
    d.Exec(CatalogueProbe(a.kind), key);
    error = d.q.LastError().text;
    const bool exists = error.isEmpty() && d.q.RecordCount() > 0;
    const QString currentDefault =
        exists && isColumn ? d.q.Fields(0).AsString().simplified() : QString();
    d.q.Close();
    if (!error.isEmpty())
        return error;
    QString run;
    switch (a.kind) {
    case K::Table:
    case K::Index:
    case K::Generator:
    case K::Exception:
        if (!exists)
            run = sql;
        break;
    case K::Column:
        if (!exists)
            run = QStringLiteral("ALTER TABLE %1 ADD %2").arg(table, sql);
        break;
    case K::Default: {
        const QString want = DefaultClause(sql);
        if (!exists)
            return QStringLiteral("no column %1 to give %2").arg(a.name, want);
        if (currentDefault.compare(want, Qt::CaseInsensitive) != 0)
            run = QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET %3").arg(table, column, want);
        break;
    }
    case K::Trigger:
    case K::Procedure:
    case K::View: {
        // The version's body replaces whatever body the database holds.
        static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+"),
                                               QRegularExpression::CaseInsensitiveOption);
        run = QString(sql).replace(create, QStringLiteral("CREATE OR ALTER "));
        break;
    }
    case K::Rows:
        break;
    }
    if (run.isEmpty())
        return QString();
    error = d.Exec(run);
    if (!error.isEmpty())
        return error;
    *line = QStringLiteral("%1 %2 %3")
                .arg(exists ? QStringLiteral("altered") : QStringLiteral("added"), KindName(a.kind),
                     a.name);
    return QString();
}

// Notes the default a column action leaves to the rows phase. A column added now gets the mark
// in the definitions' transaction; one that an earlier run added, but whose rows it did not
// reach, is known by its mark. A step's own columns are unused until its version is reached, so
// their NULLs are the rows that were there however the column came; a baseline fills only what
// the upgrade added, since an older column may hold NULL on purpose.
QString NoteFill(TUpgradeDb& d, const THBX_UpgradeAction& a, bool added, bool baseline,
                 std::vector<TFill>* fills) {
    const QString def = HBX_SchemaDefinition(a.schema, K::Column, a.name);
    const QString value = DefaultClause(def).mid(8);
    if (value.isEmpty() || def.contains(QLatin1String("NOT NULL"), Qt::CaseInsensitive))
        return QString();
    const QString table = a.name.section(QLatin1Char('.'), 0, 0).toUpper();
    const QString column = a.name.section(QLatin1Char('.'), 1).toUpper();
    QString error;
    bool marked = added;
    if (added)
        error = d.Exec(MarkSql(table, column, true));
    else
        marked = d.Has(QStringLiteral("select 1 from rdb$relation_fields where "
                                      "rdb$relation_name = ? and rdb$field_name = ? and "
                                      "cast(substring(rdb$description from 1 for 200) as "
                                      "varchar(200)) = ?"),
                       {table, column, kFillMark}, &error);
    if (error.isEmpty() && (marked || !baseline))
        fills->push_back({a.schema, a.name, table, column, value, marked});
    return error;
}

} // namespace

QString HBX_SchemaDefinition(THBX_Schema schema, THBX_UpgradeKind kind, const QString& name) {
    const QString upper = name.toUpper();
    const bool isColumn = kind == K::Column || kind == K::Default;
    const QString object = isColumn ? upper.section(QLatin1Char('.'), 0, 0) : upper;
    for (const TScriptObject& o : ScriptObjects(schema)) {
        if (o.name != object)
            continue;
        if (isColumn && o.kind == K::Table)
            return ColumnDefinition(o.sql, upper.section(QLatin1Char('.'), 1));
        if (!isColumn && o.kind == kind)
            return o.sql;
    }
    return QString();
}

const std::vector<THBX_UpgradeStep>& HBX_SchemaUpgradeSteps() {
    static const std::vector<THBX_UpgradeStep> steps = [] {
        const auto main = [](K kind, const char* name) {
            return THBX_UpgradeAction{THBX_Schema::Main, kind, QString::fromLatin1(name), {}};
        };
        std::vector<THBX_UpgradeStep> s;
        // Versions before 13 recorded no steps: they get what they lack of the scripts.
        s.push_back({13, true, {}});
        // 14: the catalogues, pictures, documents and export scripts of the clients, the
        // report procedures and the constructor's register procedures.
        s.push_back({14,
                     false,
                     {
                         main(K::Column, "toolex.m"),
                         main(K::Column, "toolex.state"),
                         main(K::Column, "toolex.id_g"),
                         main(K::Column, "toolex.manf"),
                         main(K::Column, "toolex.life"),
                         main(K::Column, "toolex.note"),
                         main(K::Column, "toolex.foto1"),
                         main(K::Column, "toolex.foto2"),
                         main(K::Column, "toolex.id_barcode"),
                         main(K::Column, "TOOLEX_G.note"),
                         main(K::Column, "MARKETS.id_g"),
                         main(K::Column, "sv_crr.sv_name"),
                         main(K::Column, "TASK_WAITING.ID_KP"),
                         main(K::Column, "task.M"),
                         main(K::Default, "task_product.ALLSV"),
                         main(K::Generator, "gen_toolex_ix_id"),
                         main(K::Table, "toolex_ix"),
                         main(K::Index, "toolex_ix_idg"),
                         main(K::Index, "toolex_ix_idt"),
                         main(K::Generator, "gen_tools_ix_id"),
                         main(K::Table, "tools_ix"),
                         main(K::Index, "tools_ix_idt"),
                         main(K::Index, "tools_ix_idg"),
                         main(K::Generator, "gen_task_product_ix_id"),
                         main(K::Table, "task_product_ix"),
                         main(K::Index, "task_product_ix_idt"),
                         main(K::Index, "task_product_ix_ids"),
                         main(K::Index, "sv_bdata_sv_hour"),
                         main(K::Table, "cfg_graph"),
                         main(K::Table, "cfgv_statusr"),
                         main(K::Index, "cfgv_statusr_sr_id"),
                         main(K::Generator, "gen_files_id"),
                         main(K::Table, "FILES"),
                         main(K::Index, "files_id_g"),
                         main(K::Generator, "gen_mrp_ke_script_id"),
                         main(K::Table, "MRP_KE_SCRIPT"),
                         main(K::Exception, "dbm_guard_refused"),
                         main(K::Trigger, "toolex_ix_bi"),
                         main(K::Trigger, "tools_ix_bi"),
                         main(K::Trigger, "task_product_ix_bi"),
                         main(K::Trigger, "files_bi"),
                         main(K::Trigger, "mrp_ke_script_bi"),
                         main(K::Procedure, "HD_TREND_MC"),
                         main(K::Procedure, "TOOLS_D"),
                         main(K::Procedure, "TASK_PRODUCT_DELETE"),
                         main(K::Procedure, "TASK_PRODUCT_SV_CLONE"),
                         main(K::Procedure, "TOOLS_DELETE"),
                         main(K::Procedure, "TOOLS_IX_CLONE"),
                         main(K::Procedure, "TOOLSEX_DELETE"),
                         main(K::Procedure, "dbm_dbinfo"),
                         main(K::Procedure, "DBM_DELETE_ALL_DATA_ONE_SV"),
                         MachineRows("cfg_graph"),
                     }});
        return s;
    }();
    return steps;
}

THBX_SchemaUpgrade::THBX_SchemaUpgrade(QString baza, QString programFolder, QString user,
                                       QString password)
    : baza_(std::move(baza)), programFolder_(std::move(programFolder)), user_(std::move(user)),
      password_(std::move(password)) {}

bool THBX_SchemaUpgrade::Run(THBX_UpgradeResult* result, QString* error) {
    THBX_UpgradeResult r;
    QString err;
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        if (result)
            *result = r;
        return false;
    };
    const THBX_DBLocation loc = HBX_ParseDBLocation(baza_, programFolder_);
    const THBX_Schema all[] = {THBX_Schema::Main, THBX_Schema::Station, THBX_Schema::Foto};
    TUpgradeDb dbs[3];
    for (THBX_Schema s : all) {
        TUpgradeDb& d = dbs[int(s)];
        d.file = loc.DatabaseName(HBX_SchemaFileName(s));
        // The embedded engine would make nothing of a missing file but an error; say so plainly.
        if (!loc.IsServer() && !QFileInfo::exists(loc.folder + HBX_SchemaFileName(s)))
            return fail(QStringLiteral("%1 does not exist").arg(d.file));
        d.db.Name = QStringLiteral("upgrade");
        d.db.DBName = d.file;
        d.db.DBParams << QStringLiteral("user_name=") + user_
                      << QStringLiteral("password=") + password_ << QStringLiteral("lc_ctype=UTF8");
        if (!d.db.Open())
            return fail(d.file + QStringLiteral(": ") + d.db.LastError().text);
    }
    TUpgradeDb& mes = dbs[int(THBX_Schema::Main)];
    if (!mes.Begin(&err))
        return fail(mes.file + QStringLiteral(": ") + err);
    err = mes.Exec(QStringLiteral("select db_nr from cfg_ver where id = 1"));
    const bool haveRow = err.isEmpty() && mes.q.RecordCount() > 0;
    r.from = haveRow ? mes.q.Fields(0).AsInteger() : 0;
    mes.Rollback();
    if (!haveRow)
        return fail(mes.file + QStringLiteral(": no schema version (cfg_ver row 1)") +
                    (err.isEmpty() ? QString() : QStringLiteral(": ") + err));
    r.to = r.from;
    if (r.from > target)
        return fail(QStringLiteral("%1 has schema %2, newer than this program's %3")
                        .arg(mes.file)
                        .arg(r.from)
                        .arg(target));
    if (r.from < 1)
        return fail(
            QStringLiteral("%1 has no valid schema version (%2)").arg(mes.file).arg(r.from));
    for (const THBX_UpgradeStep& step : steps) {
        if (step.version <= r.to || step.version > target)
            continue;
        std::vector<THBX_UpgradeAction> actions = step.baseline ? BaselineActions() : step.actions;
        if (step.baseline)
            actions.insert(actions.end(), step.actions.begin(), step.actions.end());
        const QString where = QStringLiteral("step %1: ").arg(step.version);
        // Firebird gives the rows a table has when a nullable column is added NULL, not the
        // default; they get it in the rows phase (a new database's rows have it too).
        std::vector<TFill> fills;
        // The definitions, one transaction per database.
        for (THBX_Schema s : all) {
            TUpgradeDb& d = dbs[int(s)];
            bool begun = false;
            for (const THBX_UpgradeAction& a : actions) {
                if (a.schema != s || a.kind == K::Rows)
                    continue;
                if (!begun && !d.Begin(&err))
                    return fail(where + d.file + QStringLiteral(": ") + err);
                begun = true;
                QString line;
                err = ApplyDefinition(d, a, &line);
                if (err.isEmpty() && a.kind == K::Column)
                    err = NoteFill(d, a, !line.isEmpty(), step.baseline, &fills);
                if (!err.isEmpty()) {
                    d.Rollback();
                    return fail(where + KindName(a.kind) + QLatin1Char(' ') + a.name +
                                QStringLiteral(": ") + err);
                }
                if (!line.isEmpty())
                    d.lines << HBX_SchemaFileName(s) + QStringLiteral(": ") + line;
            }
            if (begun && !d.Commit(&r, &err))
                return fail(where + d.file + QStringLiteral(": ") + err);
        }
        // The rows, the main database's last with the new version. A column's default and the
        // end of its mark commit together, so a run cut here gives them once, on the next run.
        for (THBX_Schema s : {THBX_Schema::Station, THBX_Schema::Foto, THBX_Schema::Main}) {
            TUpgradeDb& d = dbs[int(s)];
            const bool isMain = s == THBX_Schema::Main;
            if (!d.Begin(&err))
                return fail(where + d.file + QStringLiteral(": ") + err);
            // Runs one statement that adds rows; the error text, empty on success.
            const auto addRows = [&](const QString& name, const QString& sql) {
                const QString e = d.Exec(sql);
                // A block answers its count as a row; a plain insert by its rows affected.
                const int added = d.q.FieldCount() > 0 && d.q.RecordCount() > 0
                                      ? d.q.Fields(0).AsInteger()
                                      : d.q.RowsAffected();
                d.q.Close();
                if (e.isEmpty() && added > 0)
                    d.lines << HBX_SchemaFileName(s) +
                                   QStringLiteral(": %1 rows of %2").arg(added).arg(name);
                return e.isEmpty() ? e : QStringLiteral("rows ") + name + QStringLiteral(": ") + e;
            };
            for (const TFill& f : fills) {
                if (f.schema != s)
                    continue;
                const QString name = f.name + QStringLiteral(" default");
                err = addRows(name, QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL")
                                        .arg(f.table, f.column, f.value));
                if (err.isEmpty() && f.marked) {
                    err = d.Exec(MarkSql(f.table, f.column, false));
                    if (!err.isEmpty())
                        err = QStringLiteral("rows ") + name + QStringLiteral(": ") + err;
                }
                if (!err.isEmpty())
                    break;
            }
            for (const THBX_UpgradeAction& a : actions) {
                if (!err.isEmpty())
                    break;
                if (a.schema == s && a.kind == K::Rows)
                    err = addRows(a.name, a.sql);
            }
            if (err.isEmpty() && isMain) {
                err = d.Exec(QStringLiteral("update cfg_ver set db_nr = ? where id = 1"),
                             {step.version});
                if (!err.isEmpty())
                    err = QStringLiteral("cfg_ver: ") + err;
            }
            if (!err.isEmpty()) {
                d.Rollback();
                return fail(where + err);
            }
            if (!d.Commit(&r, &err))
                return fail(where + d.file + QStringLiteral(": ") + err);
        }
        r.to = step.version;
        r.lines << QStringLiteral("schema %1").arg(step.version);
    }
    // The upgrade's own last step: the plans of a grown plant are made with its tables' sizes.
    for (THBX_Schema s : all) {
        TUpgradeDb& d = dbs[int(s)];
        // An index it cannot recompute is named; the upgrade's result stands.
        QStringList skipped;
        const int done = HBX_RecomputeIndexStatistics(d.db, &skipped);
        r.statistics += done;
        r.statisticsLines << HBX_SchemaFileName(s) +
                                 QStringLiteral(": statistics of %1 indices recomputed").arg(done);
        for (const QString& line : skipped)
            r.statisticsLines << HBX_SchemaFileName(s) + QStringLiteral(": ") + line;
    }
    for (TUpgradeDb& d : dbs)
        d.db.Close();
    if (result)
        *result = r;
    if (error)
        error->clear();
    return true;
}

namespace {

// An index name as the delimited identifier it is: in double quotes, an inner quote doubled.
QString DelimitedName(QString name) {
    return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

int HBX_RecomputeIndexStatistics(TpFIBDatabase& db, QStringList* lines) {
    TpFIBTransaction tr(&db);
    TpFIBQuery q;
    q.SetTransaction(&tr);
    const TFIBError e = FIB_Execute(&q, {QStringLiteral("select rdb$index_name from rdb$indices "
                                                        "where coalesce(rdb$system_flag, 0) = 0 "
                                                        "and coalesce(rdb$index_inactive, 0) = 0 "
                                                        "order by rdb$index_name")});
    if (!e.IsEmpty()) {
        lines->append(QStringLiteral("index statistics not recomputed: ") + e.text);
        return 0;
    }
    QStringList names;
    for (q.First(); !q.Eof(); q.Next()) {
        // The system table pads a name with blanks, which no name ends in.
        QString name = q.Fields(0).AsString();
        while (name.endsWith(u' '))
            name.chop(1);
        names << name;
    }
    // A name is taken as it stands, whatever it holds (a colon or a question mark too).
    q.ParamCheck = false;
    int recomputed = 0;
    for (const QString& name : names) {
        const TFIBError failed = FIB_Execute(
            &q, {QStringLiteral("SET STATISTICS INDEX ") + DelimitedName(name), {}, true});
        if (!failed.IsEmpty()) {
            lines->append(QStringLiteral("index %1 not recomputed: %2")
                              .arg(DelimitedName(name), failed.text));
            continue;
        }
        ++recomputed;
    }
    return recomputed;
}
