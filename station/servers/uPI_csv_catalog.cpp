// The CSV console's configuration file and its catalogue files (orders, waiting orders,
// products, tools): settings, columns and the queries that fill them.

#include "uHBXL_FIB.h"
#include "uMES_DB_CFG.h"
#include "uPI_csv_cmd.h"
#include "uPI_csv_data.h"

#include <functional>
#include <span>

namespace {

// Turns configuration and database rows into CSV cells. initCatalogues creates the models from
// their settings sections and sets their columns; a save function then has a handler of TPi_csv_db
// run its select on the shared query IBQ, Fill converts the rows cell by cell by the column table,
// and SaveFile writes the model. save_cfg takes another path: it reads the machine configuration
// in memory under the read lock. initCatalogues has to run first, because a save function returns
// an empty text while its model does not exist.
enum class TCell { Text, Whole, Number, DateTime, Note, MachineName, Empty };

struct TColumn {
    const char* header;
    const char* field; // column of the query's row
    TCell kind;
};

// Both task files share this table: finished orders take it whole, open ones only its first 23
// entries, so a column needed in both must stand before that cut. SVN reads the same field as SV
// and turns the number into the machine's name.
constexpr TColumn kTaskColumns[] = {
    {"ID", "ID", TCell::Whole},
    {"SV", "SV", TCell::Whole},
    {"SVN", "SV", TCell::MachineName},
    {"Status", "STATUS", TCell::Number},
    {"ID_Opp", "ID_OPP", TCell::Number},
    {"Start", "TBEGIN", TCell::DateTime},
    {"Name", "NAME", TCell::Text},
    {"Product", "PRODUCT", TCell::Text},
    {"Product_id", "PRODUCT_ID", TCell::Whole},
    {"Tool_Id", "TOOL_ID", TCell::Whole},
    {"Tool_S", "TOOL", TCell::Text},
    {"Tool_N", "TOOLN", TCell::Text},
    {"Target", "TARGET", TCell::Whole},
    {"KR", "KR", TCell::Number},
    {"OCC", "OCC", TCell::Number},
    {"Pakiet", "PAKIET", TCell::Number},
    {"Gram", "GRAM", TCell::Number},
    {"OP", "OP", TCell::Number},
    {"Opt_KR", "OPT_KR", TCell::Number},
    {"Opt_P", "OPT_P", TCell::Number},
    {"Opt_U", "OPT_U", TCell::Number},
    {"Detail_nr", "DETAIL_NR", TCell::Text},
    {"Code_nr", "CODE_NR", TCell::Text},
    {"snote", "SNOTE", TCell::Note},
    {"Stop", "TEND", TCell::DateTime},
    {"wykonano", "WYKONANO", TCell::Number},
    {"braki", "BRAKI", TCell::Number},
    {"OEE", "OEE", TCell::Number},
    {"OEE D", "OEED", TCell::Number},
    {"OEE W", "OEEW", TCell::Number},
    {"OEE B", "OEEJ", TCell::Number},
    {"EPTime", "", TCell::Empty},
};
// Counts the entries from ID to Code_nr. The fields from WYKONANO on come from the join with
// task_summary, which the select for open orders does not have, so they must stay behind the cut.
// A column inserted before it means raising this number.
constexpr int kOpenTaskColumns = 23;

constexpr TColumn kWaitingColumns[] = {
    {"ID", "ID", TCell::Whole},
    {"SV", "SV", TCell::Whole},
    {"SVN", "SV", TCell::MachineName},
    {"ID_Opp", "ID_OPP", TCell::Whole},
    {"Name", "NAME", TCell::Text},
    {"Product", "PRODUCT", TCell::Text},
    {"Product_id", "PRODUCT_ID", TCell::Number},
    {"Tool_Id", "TOOL_ID", TCell::Number},
    {"Tool_S", "TOOL", TCell::Text},
    {"Tool_N", "TOOLN", TCell::Text},
    {"Target", "TARGET", TCell::Whole},
    {"KR", "KR", TCell::Number},
    {"OCC", "OCC", TCell::Number},
    {"Pakiet", "PAKIET", TCell::Number},
    {"Gram", "GRAM", TCell::Number},
    {"OP", "OP", TCell::Number},
    {"Opt_KR", "OPT_KR", TCell::Number},
    {"Opt_P", "OPT_P", TCell::Number},
    {"Opt_U", "OPT_U", TCell::Number},
    {"Detail_nr", "DETAIL_NR", TCell::Text},
    {"Code_nr", "CODE_NR", TCell::Text},
    {"snote", "SNOTE", TCell::Note},
    {"Tused", "TUSED", TCell::Number},
    {"Thide", "THIDE", TCell::Number},
};

// The visible products (status 0).
constexpr TColumn kProductColumns[] = {
    {"ID", "ID", TCell::Whole},           {"NAME", "NAME", TCell::Text},
    {"NAMEL", "NAMEL", TCell::Text},      {"SNOTE", "SNOTE", TCell::Note},
    {"Tool_id", "TOOL_ID", TCell::Whole}, {"Tool_s", "TOOL", TCell::Text},
    {"Tool_n", "TOOLN", TCell::Text},     {"KR", "KR", TCell::Number},
    {"OCC", "OCC", TCell::Number},        {"Pakiet", "PAKIET", TCell::Number},
    {"Gram", "GRAM", TCell::Number},      {"OP", "OP", TCell::Whole},
    {"Opt_kr", "OPT_KR", TCell::Whole},   {"Opt_p", "OPT_P", TCell::Whole},
    {"Opt_u", "OPT_U", TCell::Whole},     {"Detail_nr", "DETAIL_NR", TCell::Text},
    {"Code_nr", "CODE_NR", TCell::Text},
};

// The usable tools (state 0) with their norms.
constexpr TColumn kToolColumns[] = {
    {"ID", "ID", TCell::Whole},       {"SYMBOL", "SYMBOL", TCell::Text},
    {"NAME", "NAME", TCell::Text},    {"KBASE", "KBASE", TCell::Number},
    {"KOPT", "KOPT", TCell::Number},  {"KC", "KC", TCell::Number},
    {"OCC", "OCC", TCell::Number},    {"OPT_P", "OPT_P", TCell::Whole},
    {"OPT_U", "OPT_U", TCell::Whole},
};

// Sets ccount together with the headers because Fill takes its column limit from ccount, not only
// from the table it is handed.
void SetHeaders(TPi_csv_model& m, std::span<const TColumn> cols) {
    for (size_t i = 0; i < cols.size(); ++i)
        m.headers[i] = QString::fromLatin1(cols[i].header);
    m.ccount = int(cols.size());
}

QString MachineName(int v) {
    // Slots count from 1. The range is checked before the number serves as an index; 0 or a number
    // above kMaxSlots gives an empty name.
    if (v < 1 || v > kMaxSlots)
        return QString();
    // The name is copied into the return value before the lock is released at the end of the
    // scope, so the caller holds no reference into the configuration.
    TMesCfgReadLock lock;
    return cfg_sv[size_t(v)].nazwa;
}

QString CellOf(const TpFIBQuery& q, const TColumn& c) {
    const QString field = QString::fromLatin1(c.field);
    switch (c.kind) {
    case TCell::Text:
        return q.FieldByName(field).AsString();
    case TCell::Whole:
        return QString::number(q.FieldByName(field).AsInt64());
    case TCell::Number:
        return CsvNumber(q.FieldByName(field).AsFloat());
    case TCell::DateTime:
        return CsvDateTime(q.FieldByName(field).AsDateTime());
    case TCell::Note:
        return CsvOneLine(q.FieldByName(field).AsString());
    case TCell::MachineName:
        return MachineName(q.FieldByName(field).AsInteger());
    case TCell::Empty:
        break;
    }
    return QString();
}

// Runs the select and takes its rows into the model (at most the model's rows).
bool Fill(TpFIBQuery* q, const QString& sql, TPi_csv_model& m, std::span<const TColumn> cols) {
    // A failed query returns before the model is touched: its earlier cells and rcount stay, and
    // SaveWith then writes no file.
    if (!q || !FIB_Execute(q, {sql}).IsEmpty())
        return false;
    int r = 0;
    // Row numbers run from 0 to kCsvMaxRow inclusive; a longer result is cut there without an
    // error. The column loop stops at the smaller of ccount and the table's size: for open orders
    // ccount is 23 although the table passed has 32 entries.
    for (q->First(); !q->Eof() && r <= kCsvMaxRow; q->Next(), ++r)
        for (int i = 0; i < m.ccount && size_t(i) < cols.size(); ++i)
            m.setCell(r, i, CellOf(*q, cols[size_t(i)]));
    m.rcount = r;
    return true;
}

void DecodeTrigger(TPi_csv_model& m) {
    m.triggerU = m.trigger.contains(u'U');
    m.triggerS = m.trigger.contains(u'S');
    m.triggerC = m.trigger.contains(u'C');
}

QString Bool(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

bool TPi_csv_db::task_handle(TPi_csv_model& m, bool finished) {
    if (!Ready())
        return false;
    // Finished orders come newest first by ID and FIRST keeps the top lrcount of them, so the
    // default of 200 gives the 200 highest IDs. A negative setting is raised to 0 to keep the SQL
    // well formed. The left joins keep an order that has no summary or no tool.
    const QString sql =
        finished ? QStringLiteral("select FIRST ") + QString::number(std::max(0, m.lrcount)) +
                       QStringLiteral(" T.*, N.name as tooln, N.symbol as tool, S.produkt as "
                                      "wykonano, S.braki as braki, S.oee as OEE, S.oeed as "
                                      "oeed, S.oeew as oeew, S.oeej as oeej from TASK T left "
                                      "join task_summary S on S.task_id = T.id left join tools "
                                      "N on N.id = T.tool_id where T.status = 1 order by T.ID "
                                      "desc")
                 : QStringLiteral("select T.*, N.name as tooln, N.symbol as tool from TASK T "
                                  "left join tools N on N.id = T.tool_id where T.status <> 1 "
                                  "order by T.ID desc");
    return Fill(IBQ, sql, m, kTaskColumns);
}

bool TPi_csv_db::task_wait_handle(TPi_csv_model& m, bool all) {
    if (!Ready())
        return false;
    // With all false, orders already marked used (tused other than 0) are left out; both variants
    // sort by machine and then by name.
    const QString sql = QStringLiteral("select T.*, N.name as tooln, N.symbol as tool from "
                                       "task_waiting T left join tools N on N.id = T.tool_id "
                                       "where T.mode = 0") +
                        (all ? QString() : QStringLiteral(" and T.tused = 0")) +
                        QStringLiteral(" order by T.sv, T.name");
    return Fill(IBQ, sql, m, kWaitingColumns);
}

bool TPi_csv_db::product_handle(TPi_csv_model& m) {
    if (!Ready())
        return false;
    return Fill(IBQ,
                QStringLiteral("select P.*, N.name as tooln, N.symbol as tool from TASK_PRODUCT "
                               "P left join tools N on N.id = P.tool_id where P.status = 0 "
                               "order by P.name"),
                m, kProductColumns);
}

bool TPi_csv_db::tools_handle(TPi_csv_model& m) {
    if (!Ready())
        return false;
    return Fill(
        IBQ, QStringLiteral("select T.* from TOOLS T where T.state = 0 order by upper(T.symbol)"),
        m, kToolColumns);
}

void TPi_csv_data::initCatalogues() {
    const TPi_csv_model_set& set = Pi_csv_model_set;
    // headersKey tells whether the section may switch the header line: if so, the headers key is
    // read and is off by default, otherwise headerDefault holds whatever the settings say.
    // Products and tools therefore have addHeader on and cfg.csv has it off.
    const auto make = [&](const char* file, const char* section, int mtype, bool headersKey,
                          bool headerDefault) {
        auto m = std::make_unique<TPi_csv_model>(QString::fromLatin1(file));
        const QString sec = QString::fromLatin1(section);
        m->mtype = mtype;
        m->Enable = set.ReadFlag(sec, QStringLiteral("enable"), false);
        m->addHeader =
            headersKey ? set.ReadFlag(sec, QStringLiteral("headers"), false) : headerDefault;
        // Upper case lets a setting such as " us " work: it becomes US, which sets triggerU and
        // triggerS and lets save_catalogues find either letter.
        m->trigger = set.ReadText(sec, QStringLiteral("trigger"), QString()).trimmed().toUpper();
        DecodeTrigger(*m);
        return m;
    };
    csv_cfg = make("cfg.csv", "set_cfg", 2, false, false);
    // Replaces whatever the settings gave. The flags decoded from that setting are cleared with
    // it, so a U, S or C there has no effect on cfg.csv.
    csv_cfg->trigger = QStringLiteral("RELOAD");
    csv_cfg->triggerU = csv_cfg->triggerS = csv_cfg->triggerC = false;
    csv_cfg->Group = validGroup(set.ReadInt(QStringLiteral("set_cfg"), QStringLiteral("group"), 1));
    // Must equal the number of cells save_cfg builds for a machine: 6 + 25 + 18 + 18 + 21 + 21 + 1
    // = 110, the last one being END in column 109.
    csv_cfg->ccount = 110;

    csv_task = make("db_task.csv", "set_db_task", 3, true, false);
    SetHeaders(*csv_task, std::span(kTaskColumns).first(kOpenTaskColumns));
    csv_task_ok = make("db_task_ok.csv", "set_db_task_ok", 4, true, false);
    csv_task_ok->lrcount =
        set.ReadInt(QStringLiteral("set_db_task_ok"), QStringLiteral("rows"), 200);
    SetHeaders(*csv_task_ok, kTaskColumns);
    csv_task_waiting = make("db_twaiting.csv", "set_db_twaiting", 5, true, false);
    SetHeaders(*csv_task_waiting, kWaitingColumns);
    csv_task_waiting_all = make("db_twaiting_all.csv", "set_db_twaiting_all", 6, true, false);
    SetHeaders(*csv_task_waiting_all, kWaitingColumns);
    csv_product = make("db_product.csv", "set_db_product", 7, false, true);
    SetHeaders(*csv_product, kProductColumns);
    csv_tools = make("db_tools.csv", "set_db_tools", 8, false, true);
    SetHeaders(*csv_tools, kToolColumns);
}

QString TPi_csv_data::save_cfg() {
    if (!csv_cfg)
        return QString();
    TPi_csv_model& m = *csv_cfg;
    // Held until the function returns, so the group test, the member list and every row come from
    // one state of the configuration; the file is written before the lock goes.
    TMesCfgReadLock lock;
    if (!cfg_grupa[size_t(m.Group)].use)
        return QString();
    const std::vector<int> rows = members(m.Group);
    m.rcount = int(rows.size());
    for (int r = 0; r < m.rcount; ++r) {
        const int v = rows[size_t(r)];
        const TCFGSV& sv = cfg_sv[size_t(v)];
        // A model number outside 0 to kMaxModels falls back to model 0, and the row then shows
        // that 0, not the number stored for the machine.
        const int model = sv.model >= 0 && sv.model <= kMaxModels ? sv.model : 0;
        const TCFGModel& md = cfg_model[size_t(model)];
        QStringList c;
        // The cells go by position, with no header to name them: adding, removing or moving one
        // shifts what follows, and a changed count must go with ccount.
        c << QString::number(v) << sv.nazwa << sv.nazwaA << QString::number(model)
          << QString::number(md.tryb) << QString::number(md.status.tryb);
        for (int k = 0; k < 25; ++k)
            c << md.status.sr_name[size_t(k)];
        for (int k = 0; k < 18; ++k)
            c << QString::number(md.status.sr_base[size_t(k)]);
        c << QString::number(md.status.pt1_mode) << md.status.pt1_name
          << QString::number(md.status.pt2_mode) << md.status.pt2_name
          << QString::number(md.andon.mode) << Bool(md.andon.use_logistic) << Bool(md.andon.use_u1)
          << md.andon.u1_name << Bool(md.andon.use_u2) << md.andon.u2_name
          << QString::number(md.task.use_mode) << QString::number(md.task.mode)
          << Bool(sv.FC.use_task_target) << Bool(sv.FC.use_manual_product) << Bool(md.uoperator_use)
          << Bool(md.uur_use) << Bool(md.usetup_use) << QString::number(md.braki.braki_mode);
        for (int k = 0; k < 21; ++k)
            c << md.braki.kb_name[size_t(k)];
        for (int k = 0; k < 21; ++k)
            c << QString::number(md.braki.kb_id[size_t(k)]);
        c << QStringLiteral("END");
        for (int i = 0; i < c.size(); ++i)
            m.setCell(r, i, c.at(i));
    }
    return m.SaveFile();
}

namespace {

// Gives the save functions one convention for results: a missing model gives an empty text, a
// failed query gives an error text and leaves the file on disk untouched, otherwise the result is
// what SaveFile returns.
QString SaveWith(TPi_csv_model* m, const std::function<bool(TPi_csv_model&)>& fill) {
    if (!m)
        return QString();
    if (!fill(*m))
        return QStringLiteral("err query ") + m->FileName;
    return m->SaveFile();
}

} // namespace

QString TPi_csv_data::save_task() {
    return SaveWith(csv_task.get(),
                    [](TPi_csv_model& m) { return Pi_csv_db.task_handle(m, false); });
}

QString TPi_csv_data::save_task_ok() {
    return SaveWith(csv_task_ok.get(),
                    [](TPi_csv_model& m) { return Pi_csv_db.task_handle(m, true); });
}

QString TPi_csv_data::save_task_wait() {
    return SaveWith(csv_task_waiting.get(),
                    [](TPi_csv_model& m) { return Pi_csv_db.task_wait_handle(m, false); });
}

QString TPi_csv_data::save_task_wait_all() {
    return SaveWith(csv_task_waiting_all.get(),
                    [](TPi_csv_model& m) { return Pi_csv_db.task_wait_handle(m, true); });
}

QString TPi_csv_data::save_product() {
    return SaveWith(csv_product.get(),
                    [](TPi_csv_model& m) { return Pi_csv_db.product_handle(m); });
}

QString TPi_csv_data::save_tools() {
    return SaveWith(csv_tools.get(), [](TPi_csv_model& m) { return Pi_csv_db.tools_handle(m); });
}

void TPi_csv_data::save_catalogues(QChar letter) {
    // csv_cfg is not in the list, so its RELOAD text cannot be matched by a letter here. The files
    // are made one after another, as their queries share IBQ.
    const std::pair<TPi_csv_model*, QString (TPi_csv_data::*)()> files[] = {
        {csv_task.get(), &TPi_csv_data::save_task},
        {csv_task_ok.get(), &TPi_csv_data::save_task_ok},
        {csv_task_waiting.get(), &TPi_csv_data::save_task_wait},
        {csv_task_waiting_all.get(), &TPi_csv_data::save_task_wait_all},
        {csv_product.get(), &TPi_csv_data::save_product},
        {csv_tools.get(), &TPi_csv_data::save_tools},
    };
    // The letter is compared case-sensitively with the upper-case trigger, so it has to come in
    // upper case. A file that fails does not stop the next ones.
    for (const auto& [m, save] : files)
        if (m && m->trigger.contains(letter))
            (this->*save)();
}
