/*
 * Opens the main and the maintenance database and moves rows between them and the in-memory
 * records of the machines and their markets. ConnectAllDatabase binds the shared readers,
 * connects, and then accepts or refuses the database by its version number. ConnectCMMS builds a
 * separate set of objects plus a second attachment for writes. The readers share one query per
 * object, so a result is copied out and closed before the next statement runs. Markets depend on
 * what was loaded earlier: the local settings for market mode 1 and the machine's current task for
 * mode 2.
 */
#include "uMES_DB.h"

#include "platform/clock.h"
#include "thbx_usr.h"
#include "tsdbconnection.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMARKET_tool.h"
#include "uMES_BASE.h"
#include "uMES_DB_CFG.h"
#include "uMES_DB_TUTable.h"
#include "uMES_HBX.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QVariantList>
#include <array>
#include <map>
#include <mutex>

// These start without queries. ConnectAllDatabase initialises the second and third, and Ready()
// does so on first use if that has not happened.
TQMES_DB_Provider MES_DB_Provider;
TMES_CLient_DB MesDbc;
TMES_CRR_DB MesDBCrr;

namespace {

const QString kMesFile = QStringLiteral("vintu_mes.fdb");
const QString kCmmsKeldaFile = QStringLiteral("CMMS_KELDA.FDB");
const QString kCmmsFile = QStringLiteral("cmms_db.fdb");

// The three-colour location text of the information windows.
QString locationHtml(const QString& host, const QString& configuredFolder, const QString& file) {
    // Only the part after the first colon is shown as the folder, because the host is printed
    // separately: "srv:/data/mes" gives "/data/mes". Without a colon the whole text is the folder.
    const int colon = configuredFolder.indexOf(QLatin1Char(':'));
    const QString folder = colon >= 0 ? configuredFolder.mid(colon + 1) : configuredFolder;
    // Each part is escaped on its own, so an ampersand or angle bracket in a path is displayed and
    // does not break the surrounding markup.
    return QStringLiteral("<FONT color=\"#FF0000\">") + host.toHtmlEscaped() +
           QStringLiteral("</FONT>:<FONT color=\"clblue\">") + folder.toHtmlEscaped() +
           QStringLiteral("</FONT><FONT color=\"clmaroon\">") + file.toHtmlEscaped() +
           QStringLiteral("</FONT> ");
}

QString hostOf(const THBX_DBLocation& loc) {
    return loc.IsServer() ? loc.host : QStringLiteral("localhost");
}

float singleOf(const TpFIBQuery* q, const QString& field) {
    return MES_ToSingle(q->FieldByName(field).AsFloat());
}

int32_t intOf(const TpFIBQuery* q, const QString& field) {
    return q->FieldByName(field).AsInteger();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TMES_DB_BASE

TMES_DB_BASE::TMES_DB_BASE() = default;
TMES_DB_BASE::~TMES_DB_BASE() = default;

// Without a framework database this passes null, which leaves the object empty; the next Ready()
// then tries again.
void TMES_DB_BASE::init() {
    init(HBX.DB ? HBX.DB->BaseDataBase : nullptr);
}

void TMES_DB_BASE::init(TpFIBDatabase* db) {
    // The public pointers are only views of the owned objects, so they are cleared before the
    // owners are released. The query and data set go before the transactions they run on. Pointers
    // a caller kept from before this call are invalid afterwards.
    IBQ = nullptr;
    TOOLDS = nullptr;
    ibq_TT = nullptr;
    TTDS = nullptr;
    ibq_.reset();
    ds_.reset();
    tt_.reset();
    tds_.reset();
    db_ = db;
    if (!db)
        return;
    HBX.DBTool->createQT(db, tt_, ibq_);
    HBX.DBTool->createDST(db, tds_, ds_);
    IBQ = ibq_.get();
    ibq_TT = tt_.get();
    TOOLDS = ds_.get();
    TTDS = tds_.get();
}

bool TMES_DB_BASE::Ready() {
    // This tests that the objects exist, not that the database is open. An object whose init(db)
    // got a null database is bound to the main database here.
    if (!IBQ)
        init();
    return IBQ != nullptr;
}

// ---------------------------------------------------------------------------------------------
// TQMES_DB_Provider

TQMES_DB_Provider::TQMES_DB_Provider() = default;
TQMES_DB_Provider::~TQMES_DB_Provider() = default;

bool TQMES_DB_Provider::ConnectAllDatabase(const QString& ifile, bool as_constructor) {
    MesDbc.init();
    MesDBCrr.init();
    // Stored before the connection call, so the caller's settings file is already in place when
    // that call runs.
    if (!ifile.isEmpty())
        HBX.CFG->A.SerwerIniFileName = ifile;
    if (!HBX.DBTool->Connect_HBX_Net_Databases(kMesFile, QString()))
        return false;
    // The number found is kept even when the database is refused below, because the refusal texts
    // quote it.
    db_read_nr =
        myFib.GetInteger(HBX.DB->TOOLIBQ, 1, QStringLiteral("cfg_ver"), QStringLiteral("db_nr"));
    // Equality is required, so a newer database is refused just like an older one; only
    // as_constructor skips the test.
    if (as_constructor || db_read_nr == HBX_DB_NR) {
        // The station reconnects through its own writer's error handling.
        if (QMES_HBX.Role() != TMesProgramRole::Station)
            HBX.DB->BindAutoreconnect();
        // Must come before station_host is set, since db_host, filled in here, is its fallback
        // when the settings name no station address.
        dbinfo();
        const QString station =
            HBX.CFG->A.SerwerIni
                ? HBX.CFG->A.SerwerIni->ReadString(QStringLiteral("station"),
                                                   QStringLiteral("adress"), QString())
                : QString();
        station_host = station.isEmpty() ? db_host : station;
        return true;
    }
    // An older database is brought to this version in place; the headless station has only its
    // log, so it says so in one line naming the command.
    if (QMES_HBX.Role() == TMesProgramRole::Station && db_read_nr >= 1 && db_read_nr < HBX_DB_NR) {
        // OK_Stop is given markup, as the line breaks in the message below show, so the plain text
        // with its quoted path is escaped first.
        HBX.D->OK_Stop(
            MES_UpgradeNeededText(db_read_nr, HBX.CFG->A.path_SerwerDataBase, HBX.CFG->A.path_exe)
                .toHtmlEscaped());
        return false;
    }
    // Reached for a newer database, for a number below 1, and for a mismatch in a program other
    // than the station.
    HBX.D->OK_Stop(QStringLiteral("Program wymaga wersji bazy ") + QString::number(HBX_DB_NR) +
                   QStringLiteral("  wykryta wersja ") + QString::number(db_read_nr) +
                   QStringLiteral("<br><br>niezgodność wersji bazy danych<br>uruchom program "
                                  "konstruktor w celu aktualizacji struktury bazy<br>lub sprawdź "
                                  "zgodność wersji prograamu "));
    return false;
}

QString MES_UpgradeNeededText(int found, const QString& baza, const QString& programFolder) {
    const THBX_DBLocation loc = HBX_ParseDBLocation(baza, programFolder);
    QString folder = loc.IsServer() ? loc.DatabaseName(QString()) : loc.folder;
    // Characters that a shell takes literally. An empty folder does not match either, so it is
    // printed as a pair of quotes and the option still has an argument.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:@+-]+$"));
    // Quotes the folder for pasting into a shell. A quote inside closes the string, adds an
    // escaped quote and reopens it: /data/a'b becomes '/data/a'\''b'.
    if (!plain.match(folder).hasMatch())
        folder = QLatin1Char('\'') + folder.replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
                 QLatin1Char('\'');
    // The folder is substituted last, so a percent sign followed by a digit in the path is not
    // taken for a placeholder.
    return QStringLiteral("Baza danych ma wersję %1, stacja wymaga wersji %2: zaktualizuj bazę "
                          "poleceniem vintu_mkdb --upgrade --folder %3")
        .arg(found)
        .arg(HBX_DB_NR)
        .arg(folder);
}

// Derives the location texts from the configured path alone, without touching the database. The
// result says nothing about success, and ConnectAllDatabase ignores it.
bool TQMES_DB_Provider::dbinfo() {
    const THBX_DBLocation loc =
        HBX_ParseDBLocation(HBX.CFG->A.path_SerwerDataBase, HBX.CFG->A.path_exe);
    db_host = hostOf(loc);
    db_folder = HBX.CFG->A.path_SerwerDataBase;
    db_path = loc.DatabaseName(kMesFile);
    db_pathHtml = locationHtml(db_host, db_folder, kMesFile);
    return false;
}

void TQMES_DB_Provider::CreateCMMSDataBase(bool utf) {
    // Same order as in TMES_DB_BASE::init: views first, then queries and data sets, then their
    // transactions, and the database after those. A writer pointer obtained from CMMSWriter is
    // invalid after this call.
    CMMSIBQ = nullptr;
    CMMSDS = nullptr;
    CMMSDataBase = nullptr;
    cmmsQ_.reset();
    cmmsDS_.reset();
    cmmsTQ_.reset();
    cmmsTDS_.reset();
    cmmsDb_.reset();
    cmmsWriter_.reset();
    // The character set reaches createDB through this shared flag, so it is set just before the
    // call and put back to true right after. Moving other database creation between the two would
    // give it the maintenance character set.
    HBX.DB->use_utf8 = utf;
    cmmsDb_ = HBX.DBTool->createDB();
    // The MES databases are UTF8 whatever the maintenance database is.
    HBX.DB->use_utf8 = true;
    cmmsDb_->Name = QStringLiteral("CMMSDataBase");
    // Every attachment of the database and of its writer (and the station's link, which
    // takes the same parameters) waits for the server at most the connect time-out, and a
    // writer for a row lock at most the lock time-out.
    cmmsDb_->DBParams << QStringLiteral("connect_timeout=%1").arg(cmms_connect_timeout_s)
                      << QStringLiteral("lock_timeout=%1").arg(cmms_lock_timeout_s);
    CMMSDataBase = cmmsDb_.get();
    HBX.DBTool->createQT(CMMSDataBase, cmmsTQ_, cmmsQ_);
    HBX.DBTool->createDST(CMMSDataBase, cmmsTDS_, cmmsDS_);
    CMMSIBQ = cmmsQ_.get();
    CMMSDS = cmmsDS_.get();
}

bool TQMES_DB_Provider::ConnectCMMS() {
    // The objects are built even when the link is off, so CMMSDataBase is not null then;
    // CMMSWriter recognises that state by the empty DBName.
    CreateCMMSDataBase(masterCFG.cmms_kelda);
    if (!masterCFG.cmms_use)
        return true;
    const QString file = masterCFG.cmms_kelda ? kCmmsKeldaFile : kCmmsFile;
    // A folder written with Windows separators (as the plant's settings often hold it) reaches
    // the engine with forward slashes, which it takes on every platform.
    QString path = masterCFG.cmms_path;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const THBX_DBLocation loc = HBX_ParseDBLocation(path, HBX.CFG->A.path_exe);
    CMMSDataBase->Close();
    CMMSDataBase->DBName = loc.DatabaseName(file);
    // On failure DBName stays set, so a later CMMSWriter call still attempts an attachment of its
    // own.
    if (!CMMSDataBase->Open()) {
        HBX.DBTool->ErrorForm(CMMSDataBase->DBName, CMMSDataBase->LastError().text, QString());
        return false;
    }
    QString error;
    if (!OpenCMMSWriter(error)) {
        HBX.DBTool->ErrorForm(CMMSDataBase->DBName, error, QString());
        return false;
    }
    // Switched on only after both attachments opened, so a failed first connection is reported and
    // not retried from here.
    CMMSDataBase->AutoReconnect = true;
    db_cmms_path = CMMSDataBase->DBName;
    // Shows the folder as it was configured, with its original separators, while the host comes
    // from the normalised path.
    db_cmms_pathHtml = locationHtml(hostOf(loc), masterCFG.cmms_path, file);
    return true;
}

bool TQMES_DB_Provider::OpenCMMSWriter(QString& error) {
    cmmsWriter_.reset();
    // Leaves error untouched. Both callers have made sure that CMMSDataBase exists before they get
    // here.
    if (!CMMSDataBase)
        return false;
    // Opened in a local object and handed over only on success, so cmmsWriter_ is null after a
    // failure and the next CMMSWriter call tries again.
    auto db = std::make_unique<TSDBConnection>();
    // Limits, login and character set are read back from CMMSDataBase, so both attachments run
    // under the same parameters. A missing limit converts to 0, which means no limit.
    db->connect_timeout_s = CMMSDataBase->Param(QStringLiteral("connect_timeout")).toInt();
    db->lock_timeout_s = CMMSDataBase->Param(QStringLiteral("lock_timeout")).toInt();
    QString charset = CMMSDataBase->Param(QStringLiteral("lc_ctype"));
    if (charset.isEmpty())
        charset = QStringLiteral("UTF8");
    TSDBError err;
    if (!db->Open(CMMSDataBase->DBName, CMMSDataBase->Param(QStringLiteral("user_name")),
                  CMMSDataBase->Param(QStringLiteral("password")), charset, err)) {
        error = err.text;
        return false;
    }
    cmmsWriter_ = std::move(db);
    return true;
}

// The provider keeps ownership, and a reopen destroys the earlier object. Callers should ask for
// the writer at each use and not store the pointer.
TSDBConnection* TQMES_DB_Provider::CMMSWriter(QString& error) {
    if (!CMMSDataBase || CMMSDataBase->DBName.isEmpty()) {
        error = QStringLiteral("brak połączenia z bazą CMMS");
        return nullptr;
    }
    if (cmmsWriter_ && cmmsWriter_->IsOpen())
        return cmmsWriter_.get();
    return OpenCMMSWriter(error) ? cmmsWriter_.get() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// TMES_CRR_DB

bool TMES_CRR_DB::GetSV(int nrsv) {
    if (nrsv < 1 || nrsv > kMaxSlots || !Ready())
        return false;
    // The model decides below which columns of the row count: whether an operator is read and
    // whether the task comes from the database.
    const TCFGModel& m = ModelOfSV(nrsv);
    TpFIBQuery* q = IBQ;
    if (!FIB_Execute(q, {QStringLiteral("select * from sv_crr where id = :id "), {nrsv}})
             .IsEmpty() ||
        q->RecordCount() == 0) {
        q->Close();
        return false;
    }

    // Built aside and stored in one step, so a reader on another thread never sees the row
    // half read.
    TSVDataCrr crr = SVDataCrr[size_t(nrsv)];
    // Fills one person slot from its id and change-time columns. The display text is looked up
    // from the id just read, so the two agree.
    auto person = [&](int slot, const char* idField, const char* changeField) {
        TSVDataCrrUR& u = crr.UUser[size_t(slot)];
        u.id = intOf(q, QLatin1String(idField));
        u.change = q->FieldByName(QLatin1String(changeField)).AsDateTime();
        u.asStr = MES_DB_TUTable.FindUserAsString(u.id);
    };
    if (m.uoperator_use) {
        person(0, "uop_id", "uop_change");
    } else {
        // A model without operators shows none even if the row still holds an id; the change time
        // is left as it was.
        crr.UUser[0].id = 0;
        crr.UUser[0].asStr.clear();
    }
    person(2, "uur_id", "uur_change");
    person(3, "usetup_id", "usetup_change");

    TMesTaskRec& t = crr.Task;
    // In this mode the task columns are ignored, and an empty task stamped with the current time
    // takes their place.
    if (m.task.use_mode == 2) {
        MES_SetEmptyTask(t, plat::Clock().Now());
    } else {
        auto text = [&](const char* f) { return q->FieldByName(QLatin1String(f)).AsString(); };
        t.id = intOf(q, QStringLiteral("task_id"));
        t.change = q->FieldByName(QStringLiteral("task_change")).AsDateTime();
        t.nazwa = text("task_name");
        t.product_name = text("task_p_name");
        t.product_name_r = text("task_p_name_r");
        t.product_id = intOf(q, QStringLiteral("task_p_id"));
        t.tool_id = intOf(q, QStringLiteral("task_tool_id"));
        t.tool_name = text("task_tool_name");
        t.tool_name_r = text("task_tool_name_r");
        t.target = intOf(q, QStringLiteral("task_target"));
        t.target_start = intOf(q, QStringLiteral("task_target_start"));
        t.krotnosc = singleOf(q, QStringLiteral("task_kr"));
        t.krotnosc_start = singleOf(q, QStringLiteral("task_kr_start"));
        t.operacje = intOf(q, QStringLiteral("task_op"));
        t.occ = singleOf(q, QStringLiteral("task_occ"));
        t.occ_start = singleOf(q, QStringLiteral("task_occ_start"));
        t.pakiet = singleOf(q, QStringLiteral("task_pakiet"));
        t.gramatura = singleOf(q, QStringLiteral("task_gram"));
        t.opt_p = intOf(q, QStringLiteral("task_opt_p"));
        t.opt_u = intOf(q, QStringLiteral("task_opt_u"));
        t.opt_kr = intOf(q, QStringLiteral("task_opt_kr"));
        t.ki_use = intOf(q, QStringLiteral("task_ki_use")) != 0;
        t.toolex_lista = intOf(q, QStringLiteral("task_texp_list"));
        t.market_lista = intOf(q, QStringLiteral("task_market_list"));
        t.resume_no = intOf(q, QStringLiteral("task_resume_no"));
        t.resume_dt = q->FieldByName(QStringLiteral("task_resume_dt")).AsDateTime();
        t.detal_nr = text("task_detail_nr");
        t.program_nr = text("task_code_nr");
    }
    // The name lookups below reuse this same query, so every field must have been copied out by
    // now.
    q->Close();

    // The multiplicity as the model counts it. The cycle parameters below read the task's
    // own multiplicity only in the modes this leaves untouched.
    MES_NormaliseKrotnosc(t, m.cykl.krotnosc_mode, m.cykl.krotnosc_kx);

    // A name without its id would be stale, so a task without a group or market has none.
    t.toolex_lista_name = t.toolex_lista != 0
                              ? myFib.GetStrOnID(q, t.toolex_lista, QStringLiteral("name"),
                                                 QStringLiteral("TOOLEX_G"))
                              : QString();
    t.market_lista_name =
        t.market_lista != 0
            ? myFib.GetStrOnID(q, t.market_lista, QStringLiteral("name"), QStringLiteral("MARKETS"))
            : QString();

    {
        // Held only for the move; the database reads are finished, so readers do not wait for
        // them.
        TSVDataCrrWriteLock lock;
        SVDataCrr[size_t(nrsv)] = std::move(crr);
    }
    // Calc receives only the machine number, so the new record has to be stored before it runs.
    TSVPAramsCalc::Calc(nrsv);
    return true;
}

void TMES_CRR_DB::GetAllSV() {
    // Counting starts at 1, as GetSV rejects 0. A machine whose row cannot be read keeps its
    // previous record and does not stop the others.
    for (int n = 1; n <= kMaxSV; ++n) {
        if (cfg_sv[size_t(n)].use)
            GetSV(n);
    }
}

bool TMES_CRR_DB::GetLocalSVSets() {
    if (!Ready())
        return false;
    // This ends in MES_PutLocalSVSets, which takes the configuration's write lock, so the caller
    // must not hold that lock.
    return MES_LoadLocalSVSets(IBQ);
}

// Works in two passes over one query: the differing names are collected first, and then the query
// is reused for the updates.
int TMES_CRR_DB::StoreMachineNames(QString* error) {
    if (!Ready()) {
        if (error)
            *error = QStringLiteral("no database");
        return -1;
    }
    TpFIBQuery* q = IBQ;
    // The range in the condition is what makes the id usable as an index into cfg_sv below.
    TFIBError e = FIB_Execute(q, {QStringLiteral("select id, sv_name from sv_crr "
                                                 "where id between 1 and ?"),
                                  {int(kMaxSlots)}});
    std::vector<std::pair<int32_t, QString>> changed;
    for (q->First(); e.IsEmpty() && !q->Eof(); q->Next()) {
        const int32_t id = q->Fields(0).AsInteger();
        const TCFGSV& sv = cfg_sv[size_t(id)];
        if (sv.use && q->Fields(1).AsString() != sv.nazwa)
            changed.emplace_back(id, sv.nazwa);
    }
    q->Close();
    // A first start names every machine: one transaction, not one commit a machine.
    TpFIBTransaction* tr = q->Transaction();
    // When no name differs, no transaction is started and the answer is 0.
    if (e.IsEmpty() && !changed.empty()) {
        if (!tr->StartTransaction())
            e = tr->LastError();
        q->SQL = QStringList{QStringLiteral("update sv_crr set sv_name = ? where id = ?")};
        // The statement is set once and only its parameters change. They follow the question
        // marks, name first and id second, the reverse of the stored pair. The first error ends
        // the loop.
        for (size_t i = 0; e.IsEmpty() && i < changed.size(); ++i) {
            q->Params(0).SetValue(changed[i].second);
            q->Params(1).SetValue(changed[i].first);
            if (!q->ExecQuery())
                e = q->LastError();
        }
        q->Close();
        if (e.IsEmpty() && !tr->Commit())
            e = tr->LastError();
        // One failed update or commit undoes the whole batch, so -1 does not mean that some names
        // were stored. Active() covers the case where the transaction did not start.
        if (!e.IsEmpty() && tr->Active())
            tr->Rollback();
    }
    if (!e.IsEmpty()) {
        if (error)
            *error = e.text;
        return -1;
    }
    return int(changed.size());
}

namespace {
// The market a machine in use shows by its model's market mode: its own (1) or its task's (2);
// false for the other modes, whose record is left as it is.
bool MarketOf(int n, int32_t& id) {
    // id is written only when the answer is true. Mode 1 needs the local settings loaded and mode
    // 2 needs GetSV to have read the task, so markets are loaded after both.
    switch (ModelOfSV(n).market.mode) {
    case 1:
        id = LocalSVCFG[size_t(n)].market_id;
        return true;
    case 2:
        id = SVDataCrr[size_t(n)].Task.market_lista;
        return true;
    default:
        return false;
    }
}

// One row of markets, in the order of TMES_CRR_DB::MarketsSql.
struct TMarketRow {
    int32_t id = 0;
    QString name;
    struct K {
        QString name;
        int32_t start = 0, alarm = 0, onCycle = 0;
    };
    // Index 0 is unused, so component c sits at k[c] and matches the columns k1name, k2name and so
    // on.
    std::array<K, kMarketComponents + 1> k{};
};

// Shared by the single read and the bulk path, so both fill a record by the same rules.
void PutMarket(TMarketCrr& r, const TMarketRow& row) {
    r.name = row.name;
    for (int c = 1; c <= kMarketComponents; ++c) {
        Tmarket_rec& rec = r.k[size_t(c)];
        const TMarketRow::K& k = row.k[size_t(c)];
        rec.name = k.name;
        rec.start = k.start;
        rec.alarm = k.alarm;
        rec.onCycle = k.onCycle;
        // A component counts as used exactly when it has a name; its numbers are copied either
        // way.
        rec.use = !k.name.isEmpty();
    }
    r.id = row.id;
    r.use = row.id != 0;
}
} // namespace

void TMES_CRR_DB::GetAllMarkets() {
    for (int n = 1; n <= kMaxSV; ++n) {
        int32_t id = 0;
        // Runs one select per machine with a market, while PutAllMarkets serves every machine from
        // a single result. A failed read leaves that machine's record alone.
        if (cfg_sv[size_t(n)].use && MarketOf(n, id))
            GetMarketByID(n, id);
    }
}

QString TMES_CRR_DB::LocalSVSetsSql() {
    // PutLocalSVSets reads these columns by position, so their order here and its indexes must
    // change together.
    return QStringLiteral("select id, e_ic, e_mail, te_id, mk_id from sv_cfg");
}

QString TMES_CRR_DB::MarketsSql() {
    QString sql = QStringLiteral("select id, name");
    // Adds four columns per component after id and name: k1name, k1start, k1a, k1p, then the same
    // for k2. The argument replaces each %1 in the piece.
    for (int c = 1; c <= kMarketComponents; ++c)
        sql += QStringLiteral(", k%1name, k%1start, k%1a, k%1p").arg(c);
    return sql + QStringLiteral(" from markets");
}

// Rows with fewer than five columns are skipped, and a flag is on only when its column equals 1.
// The rows are put in force under the configuration's write lock, which the caller must not hold.
void TMES_CRR_DB::PutLocalSVSets(const std::vector<TSDBRow>& rows) {
    std::vector<TMesSVCfgRow> sets;
    sets.reserve(rows.size());
    for (const TSDBRow& r : rows)
        if (r.size() >= 5)
            sets.push_back({int32_t(r[0].AsInt()), r[1].AsInt() == 1, r[2].AsInt() == 1,
                            int32_t(r[3].AsInt()), int32_t(r[4].AsInt())});
    MES_PutLocalSVSets(sets);
}

void TMES_CRR_DB::PutAllMarkets(const std::vector<TSDBRow>& rows) {
    // Indexed by id so that several machines can share one row. If an id occurs twice, the later
    // row wins.
    std::map<int32_t, TMarketRow> byId;
    for (const TSDBRow& r : rows) {
        // A row too short for all components is dropped, because the indexing below would run past
        // its end.
        if (r.size() < size_t(2 + 4 * kMarketComponents))
            continue;
        TMarketRow m;
        m.id = int32_t(r[0].AsInt());
        m.name = r[1].AsText();
        for (int c = 1; c <= kMarketComponents; ++c) {
            // Position of the component's first column: 2 for c = 1, 6 for c = 2, 10 for c = 3.
            // Start, alarm and onCycle follow the name.
            const size_t f = size_t(2 + 4 * (c - 1));
            m.k[size_t(c)] = {r[f].AsText(), int32_t(r[f + 1].AsInt()), int32_t(r[f + 2].AsInt()),
                              int32_t(r[f + 3].AsInt())};
        }
        byId[m.id] = std::move(m);
    }
    for (int n = 1; n <= kMaxSV; ++n) {
        int32_t id = 0;
        if (!cfg_sv[size_t(n)].use || !MarketOf(n, id))
            continue;
        // No market asked for, or no row of it: the record is empty.
        TMarketCrr& r = market_crr[size_t(n)];
        // Id 0 stands for no market and is not looked up, even if the table had such a row.
        const auto it = id != 0 ? byId.find(id) : byId.end();
        if (it == byId.end())
            r.Clear();
        else
            PutMarket(r, it->second);
    }
}

bool TMES_CRR_DB::GetMarketByID(int nrsv, int32_t idd) {
    if (nrsv < 1 || nrsv > kMaxSlots)
        return false;
    TMarketCrr& r = market_crr[size_t(nrsv)];
    // No market is asked for: there is no row to read.
    if (idd == 0) {
        // Succeeds without the database, so a machine can lose its market even while there is no
        // connection.
        r.Clear();
        return true;
    }
    if (!Ready())
        return false;
    TpFIBQuery* q = IBQ;
    if (!FIB_Execute(q, {QStringLiteral("select * from markets where id = :id "), {idd}}).IsEmpty())
        return false;
    // A missing row is a valid answer that empties the record, unlike a failed select, which
    // returned above and left it unchanged.
    if (q->RecordCount() == 0) {
        r.Clear();
    } else {
        TMarketRow row;
        row.id = intOf(q, QStringLiteral("id"));
        row.name = q->FieldByName(QStringLiteral("name")).AsString();
        for (int c = 1; c <= kMarketComponents; ++c) {
            // Builds the column prefix, for example k3 for k3name, k3start, k3a and k3p. Fields
            // are found by name because this select does not fix their order.
            const QString k = QStringLiteral("k") + QString::number(c);
            row.k[size_t(c)] = {q->FieldByName(k + QStringLiteral("name")).AsString(),
                                intOf(q, k + QStringLiteral("start")),
                                intOf(q, k + QStringLiteral("a")),
                                intOf(q, k + QStringLiteral("p"))};
        }
        PutMarket(r, row);
    }
    q->Close();
    return true;
}

// ---------------------------------------------------------------------------------------------
// TMES_CLient_DB

int32_t TMES_CLient_DB::InsertTaskIntoTW(const TMesTaskRec& tr, int mode) {
    if (!Ready())
        return 0;
    // Columns, question marks and the list of values below are matched by position, so a new
    // column must be added at the same place in all three.
    static const QString sql = QStringLiteral(
        "INSERT INTO TASK_WAITING (ID_OPP, SV, STATUS, MODE, TORDER, TUSED, THIDE, TPLAN, NAME, "
        "PRODUCT, PRODUCT_M, PRODUCT_ID, SNOTE, OP_ID, TOOL_ID, TARGET, KR, OP, OCC, OWYD, "
        "PAKIET, GRAM, OPT_P, OPT_U, OPT_KR, DETAIL_NR, CODE_NR, TECHNOLOGY) VALUES (?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID");
    // With no user object the order is stored with operator id 0.
    const int32_t user = HBX.USR ? HBX.USR->CU.id : 0;
    // The order's own id is not among the values, since the database assigns a new one. The
    // single-precision amounts are widened to double before they are bound.
    const QVariantList values = {
        0,
        tr.sv,
        0,
        mode,
        0,
        0,
        0,
        FIB_ToTimestamp(tr.plan_end_time),
        tr.nazwa,
        tr.product_name,
        int(tr.product_mode),
        tr.product_id,
        tr.snote,
        user,
        tr.tool_id,
        tr.target,
        double(tr.krotnosc),
        tr.operacje,
        double(tr.occ),
        tr.owyd,
        double(tr.pakiet),
        double(tr.gramatura),
        tr.opt_p,
        tr.opt_u,
        tr.opt_kr,
        tr.detal_nr,
        tr.program_nr,
        tr.technologia,
    };
    // The id comes back from the insert itself: with several programs inserting at once,
    // any later read of the generator could name another program's row.
    return myFib.InsertReturningId(IBQ, sql, values);
}
