#include "uMES_DB_CFG.h"

#include "tmescfgparser.h"
#include "tsdbconnection.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_SVARRAY.h"
#include "uMES_Shift.h"

#include "platform/clock.h"
#include "platform/codepage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QSaveFile>
#include <QtCore/QStringDecoder>
#include <QtCore/QThread>

#include <atomic>
#include <mutex>

Q_LOGGING_CATEGORY(lcMesCfg, "vintu.mes.cfg")

TQMES_CFG_Set MES_CFG_Set;

namespace {

const QString kTable = QStringLiteral("CFG_CFG");
const QString kVersionStamp = QStringLiteral("KLX2.7.4");
// Seconds a save waits for row 1 while another program holds it: another constructor's save
// ends well within them, a longer hold refuses the save.
constexpr int kRowWaitSeconds = 2;

std::atomic<uint64_t> g_generation{0};

QString DecodeScript(const QByteArray& bytes) {
    QString s = QString::fromUtf8(bytes);
    if (s.startsWith(QChar(0xFEFF)))
        s.remove(0, 1);
    return s;
}

QString DbError(TpFIBQuery* q) {
    return q->LastError().text.isEmpty() ? QStringLiteral("nieznany błąd bazy danych")
                                         : q->LastError().text;
}

// Stores bytes in column ini of row 1, creating the row when it is missing. *created tells
// that it had to.
bool StoreIni(TpFIBQuery* q, const QByteArray& bytes, bool* created, QString* error) {
    *created = false;
    if (!q) {
        *error = QStringLiteral("brak połączenia z bazą danych");
        return false;
    }
    if (myFib.UpdateBlob(q, 1, kTable, QStringLiteral("ini"), bytes))
        return true;
    if (!q->LastError().IsEmpty()) {
        *error = QStringLiteral("zapis konfiguracji nie powiódł się: ") + DbError(q);
        return false;
    }
    // The update found no row 1: make it, so the text is not lost.
    const int32_t id = myFib.InsertReturningId(
        q,
        QStringLiteral("INSERT INTO CFG_CFG (ID, ini, script_use) VALUES (1, ?, 0) RETURNING ID"),
        {bytes});
    if (id != 1) {
        *error = QStringLiteral("zapis konfiguracji nie powiódł się (brak wiersza 1 w CFG_CFG): ") +
                 DbError(q);
        return false;
    }
    *created = true;
    return true;
}

} // namespace

std::shared_mutex& MES_CFG_Lock() {
    static std::shared_mutex lock;
    return lock;
}

namespace {
// Held by a writer from before it asks for the lock until it has it: readers that come in the
// meantime wait here instead of queueing ahead of it.
std::mutex& Gate() {
    static std::mutex gate;
    return gate;
}
} // namespace

namespace mes_cfg_lock {
constinit thread_local int t_holds [[gnu::tls_model("initial-exec")]] = 0;
} // namespace mes_cfg_lock

namespace {

using mes_cfg_lock::t_holds;
thread_local int t_oneRead = 0;   // TMesCfgOneRead scopes open on this thread
thread_local int t_readHolds = 0; // holds taken in the outermost of them
std::atomic<uint64_t> g_faults{0};

enum TFault { kUnderModelLock, kSecondHold, kUnlockedRead, kTwoHoldsInOneRead, kFaultKinds };
std::atomic<bool> g_faultLogged[kFaultKinds]{};

void Fault(TFault kind) {
    g_faults.fetch_add(1, std::memory_order_relaxed);
    if (g_faultLogged[kind].exchange(true, std::memory_order_relaxed))
        return;
    static const char* const kWhat[kFaultKinds] = {
        "the configuration's lock was asked for under the machines' model lock",
        "the configuration's lock was asked for by a thread that already holds it",
        "the configuration was read off the main thread without its lock",
        "one read of the configuration took its lock twice"};
    qCCritical(lcMesCfg) << kWhat[kind];
}

// Checked before the thread waits, so a breach that deadlocks is still told.
void CheckHold() {
    if (SVA_HeldHere())
        Fault(kUnderModelLock);
    if (t_holds > 0)
        Fault(kSecondHold);
}

} // namespace

uint64_t MES_CFG_LockFaults() {
    return g_faults.load(std::memory_order_relaxed);
}

void mes_cfg_lock::CheckUnheldRead() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        Fault(kUnlockedRead);
}

TMesCfgOneRead::TMesCfgOneRead() {
    if (t_oneRead++ == 0)
        t_readHolds = 0;
}

TMesCfgOneRead::~TMesCfgOneRead() {
    --t_oneRead;
}

TMesCfgReadLock::TMesCfgReadLock() {
    CheckHold();
    if (t_oneRead > 0 && ++t_readHolds > 1)
        Fault(kTwoHoldsInOneRead);
    { std::lock_guard pass(Gate()); }
    lock_ = std::shared_lock(MES_CFG_Lock());
    ++t_holds;
}

TMesCfgReadLock::~TMesCfgReadLock() {
    --t_holds;
}

TMesCfgWriteLock::TMesCfgWriteLock() {
    CheckHold();
    gate_ = std::unique_lock(Gate());
    lock_ = std::unique_lock(MES_CFG_Lock());
    ++t_holds;
}

TMesCfgWriteLock::~TMesCfgWriteLock() {
    --t_holds;
}

uint64_t MES_CFG_Generation() {
    return g_generation.load(std::memory_order_acquire);
}

TQMES_CFG_Set::TQMES_CFG_Set() {
    UpdateInfo();
}

TpFIBQuery* TQMES_CFG_Set::Query() const {
    if (query_)
        return query_;
    return HBX.DB ? HBX.DB->TOOLIBQ : nullptr;
}

void TQMES_CFG_Set::UpdateInfo() {
    lastDataStr = masterini.ReadString(QStringLiteral("idata"), QStringLiteral("stime"),
                                       QStringLiteral("---"));
    QuickInfo = QStringLiteral("size: ") + QString::number(inisize_) +
                QStringLiteral("    lastSave: ") + lastDataStr;
}

void TQMES_CFG_Set::TakeText(const QByteArray& bytes) {
    inisize_ = int32_t(bytes.size());
    bool utf8 = true;
    mastermap = TMesIni::SplitLines(TMesIni::DecodeText(bytes, &utf8));
    if (!utf8)
        qCWarning(lcMesCfg) << "the master configuration is not UTF-8; read as Windows-1250";
    masterini.SetLines(mastermap);
    cfgLoaded = true;
    UpdateInfo();
}

TQMES_CFG_Set::TFetch TQMES_CFG_Set::LoadMasteriniFromDB() {
    error_.clear();
    TpFIBQuery* q = Query();
    QByteArray bytes;
    TFetch result = TFetch::Failed;
    if (!q) {
        error_ = QStringLiteral("brak połączenia z bazą danych");
    } else if (myFib.GetBlob(q, 1, kTable, QStringLiteral("ini"), bytes)) {
        result = TFetch::Ok;
    } else if (q->LastError().IsEmpty()) {
        result = TFetch::NoRow;
        error_ = QStringLiteral("brak wiersza 1 w tabeli CFG_CFG");
    } else {
        error_ = QStringLiteral("odczyt konfiguracji nie powiódł się: ") + DbError(q);
    }
    if (result != TFetch::Ok)
        qCWarning(lcMesCfg).noquote() << error_;
    // A database that cannot be read says nothing about the plant: the configuration in force
    // stays rather than every machine dropping out of use until the next reload.
    if (result == TFetch::Failed && cfgLoaded) {
        qCWarning(lcMesCfg) << "the configuration in force is kept";
        return result;
    }
    TakeText(result == TFetch::Ok ? bytes : QByteArray());

    scriptUse_ = q && myFib.GetInteger(q, 1, kTable, QStringLiteral("script_use")) == 1;
    script_.clear();
    if (scriptUse_) {
        QByteArray s;
        if (myFib.GetBlob(q, 1, kTable, QStringLiteral("script"), s))
            script_ = DecodeScript(s);
    }
    fetchedScript_ = true;
    return result;
}

void TQMES_CFG_Set::LoadAllData() {
    std::unique_ptr<TMesCfgTables> t = TMesCfgTables::FromGlobals();
    if (fetchedScript_) {
        t->master.script_use = scriptUse_;
        if (scriptUse_)
            t->master.script = script_;
        fetchedScript_ = false;
    }
    issues_ = MesCfg_Parse(masterini, *t);
    {
        TMesCfgWriteLock lock;
        t->SwapWithGlobals();
        // The shift calendar takes its scheme with the tables that name it: the hourly board
        // reads it every second on the engine thread, and a table read while it is made
        // would end the shift for the board.
        mes_shift.SetDef(masterCFG.schemat_zmian);
        g_generation.fetch_add(1, std::memory_order_acq_rel);
    }
    // t now holds the tables that were in force; they go once no reader can see them.
    t.reset();
    for (const QString& s : issues_)
        qCWarning(lcMesCfg).noquote() << s;
}

bool TQMES_CFG_Set::LoadConfig() {
    const bool inForce = cfgLoaded;
    const TFetch fetched = LoadMasteriniFromDB();
    if (fetched == TFetch::Failed && inForce) {
        issues_.clear();
        return false; // the configuration in force was kept
    }
    LoadAllData();
    return fetched == TFetch::Ok && issues_.isEmpty();
}

bool TQMES_CFG_Set::LoadConfigFromText(const QByteArray& text) {
    error_.clear();
    TakeText(text);
    LoadAllData();
    return issues_.isEmpty();
}

void TQMES_CFG_Set::Stamp() {
    const TDateTime now = plat::Clock().Now();
    masterini.WriteString(QStringLiteral("idata"), QStringLiteral("stime"),
                          myTime.DateStr(now) + QLatin1Char(' ') + myTime.TimeStr(now));
    masterini.WriteString(QStringLiteral("idata"), QStringLiteral("ver"), kVersionStamp);
    mastermap = masterini.Lines();
    UpdateInfo();
}

bool TQMES_CFG_Set::SaveMasterIniToDb() {
    error_.clear();
    Stamp();
    bool created = false;
    if (!StoreIni(Query(), Text(), &created, &error_)) {
        qCWarning(lcMesCfg).noquote() << error_;
        return false;
    }
    if (created) {
        error_ = QStringLiteral("tabela CFG_CFG nie miała wiersza 1; utworzono go");
        qCWarning(lcMesCfg).noquote() << error_;
    }
    return true;
}

bool TQMES_CFG_Set::K_SaveConfig() {
    const bool stored = SaveMasterIniToDb();
    LoadAllData();
    return stored;
}

bool TQMES_CFG_Set::StoreOver(const QStringList& expected, bool* changed) {
    TpFIBQuery* q = Query();
    TpFIBTransaction* tr = q ? q->Transaction() : nullptr;
    TpFIBDatabase* db = tr ? tr->DefaultDatabase() : nullptr;
    if (!db) {
        error_ = QStringLiteral("brak połączenia z bazą danych");
        return false;
    }
    // This program's own open transaction must not be the one that holds the row.
    if (tr->Active())
        tr->Rollback();
    q->Close();
    // The save runs on an attachment of its own because only there the wait for the row can
    // be bounded: the driver's transactions wait for a row lock without end, and a program
    // holding row 1 would freeze this one's window.
    TSDBConnection c;
    c.connect_timeout_s = db->Param(QStringLiteral("connect_timeout")).toInt();
    c.lock_timeout_s = kRowWaitSeconds;
    TSDBError e;
    auto fail = [&] {
        c.Rollback();
        if (e.fault == TSDBFault::Busy)
            error_ = QStringLiteral("konfiguracja jest właśnie zapisywana przez inny program; "
                                    "zapisz ją ponownie za chwilę");
        else
            error_ = QStringLiteral("zapis konfiguracji nie powiódł się: ") +
                     (e.text.isEmpty() ? QStringLiteral("nieznany błąd bazy danych") : e.text);
        qCWarning(lcMesCfg).noquote() << error_;
        return false;
    };
    if (!c.Open(db->DBName, db->Param(QStringLiteral("user_name")),
                db->Param(QStringLiteral("password")), QStringLiteral("UTF8"), e) ||
        !c.Start(e))
        return fail();
    const int select =
        c.Prepare(QStringLiteral("SELECT ini FROM CFG_CFG WHERE ID = 1 WITH LOCK"), e);
    std::vector<TSDBRow> rows;
    if (select < 0 || !c.Select(select, {}, rows, e))
        return fail();
    const bool found = !rows.empty();
    // Decoded as the load decodes it: a text of the old code page compares as it loads.
    const QByteArray inDb = found && !rows[0].empty() ? rows[0][0].bytes : QByteArray();
    if (TMesIni::SplitLines(TMesIni::DecodeText(inDb)) != expected) {
        c.Rollback();
        *changed = true;
        error_ = QStringLiteral("konfiguracja w bazie danych jest inna niż wczytana");
        return false;
    }
    Stamp();
    const int store = c.Prepare(found ? QStringLiteral("UPDATE CFG_CFG SET ini = ? WHERE ID = 1")
                                      : QStringLiteral("INSERT INTO CFG_CFG (ID, ini, script_use) "
                                                       "VALUES (1, ?, 0)"),
                                e);
    // The text goes as the bytes K_SaveConfig stores, with its byte order mark.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = utf8(Text());
    if (store < 0 || !c.Exec(store, {TSDBValue::Text(text)}, nullptr, e) || !c.Commit(e))
        return fail();
    if (!found) {
        error_ = QStringLiteral("tabela CFG_CFG nie miała wiersza 1; utworzono go");
        qCWarning(lcMesCfg).noquote() << error_;
    }
    return true;
}

// A row another program holds is waited for a moment (a concurrent save ends within it); held
// longer, the save is refused with nothing stored and *changed clear, so the same edit can be
// saved again once the row is free.
bool TQMES_CFG_Set::K_SaveConfigOver(const QStringList& expected, bool* changed) {
    error_.clear();
    *changed = false;
    if (!StoreOver(expected, changed))
        return false;
    LoadAllData();
    return true;
}

bool TQMES_CFG_Set::SaveToFile(const QString& fileName) {
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = TMesIni::EncodeLines(masterini.Lines());
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

void TQMES_CFG_Set::cloneSection(const QString& section, const QString& newSection) {
    if (const TMesIni::Section* s = masterini.FindSection(section)) {
        // Of a key written twice, the first is the one every reader sees, so that is the one
        // the clone carries. Copied first: writing may add the new section and move the one
        // being read.
        std::vector<TMesIni::Entry> entries;
        for (const TMesIni::Entry& e : s->Entries())
            if (e.isKey && s->Find(e.key) == &e)
                entries.push_back(e);
        for (const TMesIni::Entry& e : entries)
            masterini.WriteString(newSection, e.key, e.value);
    }
    mastermap = masterini.Lines();
}

void TQMES_CFG_Set::push_map() {
    bak_mastermap_ = mastermap;
}

void TQMES_CFG_Set::pop_map() {}

// ---------------------------------------------------------------------------------------------

QString MES_LocalModeStr(int mode) {
    switch (mode) {
    case 0:
        return QStringLiteral("Nie obsługuje");
    case 1:
        return QStringLiteral("do maszyny");
    case 2:
        return QStringLiteral("do produktu");
    default:
        return QString();
    }
}

bool MES_LoadLocalSVSets(TpFIBQuery* q, QString* error) {
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        qCWarning(lcMesCfg).noquote() << text;
        return false;
    };
    if (!q || !q->Transaction())
        return fail(QStringLiteral("sv_cfg: brak połączenia z bazą danych"));
    const TFIBError e = FIB_Execute(q, {QStringLiteral("select * from sv_cfg")});
    if (!e.IsEmpty())
        return fail(QStringLiteral("sv_cfg: ") + e.text);
    std::vector<TMesSVCfgRow> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.push_back({q->FieldByName(QStringLiteral("id")).AsInteger(),
                        q->FieldByName(QStringLiteral("e_ic")).AsInteger() == 1,
                        q->FieldByName(QStringLiteral("e_mail")).AsInteger() == 1,
                        q->FieldByName(QStringLiteral("te_id")).AsInteger(),
                        q->FieldByName(QStringLiteral("mk_id")).AsInteger()});
    q->Close();
    MES_PutLocalSVSets(rows);
    if (error)
        error->clear();
    return true;
}

void MES_PutLocalSVSets(const std::vector<TMesSVCfgRow>& rows) {
    auto local = std::make_unique<std::array<TSLocalSVCFG, kMaxSlots + 1>>(LocalSVCFG);
    for (const TMesSVCfgRow& r : rows) {
        if (r.id < 1 || r.id > kMaxSlots)
            continue;
        TSLocalSVCFG& l = (*local)[size_t(r.id)];
        const int32_t mn = cfg_sv[size_t(r.id)].model;
        const TCFGModel& m = cfg_model[size_t(mn >= 0 && mn <= kMaxModels ? mn : 0)];
        l.use_ic = r.use_ic;
        l.use_mail = r.use_mail;
        l.tex_mode = m.toolex.mode;
        l.tex_mode_str = MES_LocalModeStr(l.tex_mode);
        l.tex_id = r.tex_id;
        l.market_mode = m.market.mode;
        l.market_mode_str = MES_LocalModeStr(l.market_mode);
        l.market_id = r.market_id;
    }
    TMesCfgWriteLock lock;
    local->swap(LocalSVCFG);
    g_generation.fetch_add(1, std::memory_order_acq_rel);
}

bool MES_StoreConfigText(TpFIBQuery* q, const QByteArray& text, QString* error) {
    QString e;
    QByteArray body = text;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    bool created = false;
    bool ok = false;
    if (!plat::IsValidUtf8(body))
        e = QStringLiteral("tekst konfiguracji nie jest zapisany w UTF-8");
    else
        ok = StoreIni(q, text, &created, &e);
    if (error)
        *error = e;
    return ok;
}

bool MES_StoreConfigText(const QByteArray& text, QString* error) {
    return MES_StoreConfigText(HBX.DB ? HBX.DB->TOOLIBQ : nullptr, text, error);
}

bool MES_StoreConfigText(const QString& baza, const QString& programFolder, const QString& user,
                         const QString& password, const QByteArray& text, QString* error) {
    TpFIBDatabase db;
    db.Name = QStringLiteral("vintu_mes");
    db.DBName =
        HBX_ParseDBLocation(baza, programFolder).DatabaseName(QStringLiteral("vintu_mes.fdb"));
    db.DBParams =
        QStringList{QStringLiteral("user_name=") + user, QStringLiteral("password=") + password,
                    QStringLiteral("lc_ctype=UTF8")};
    if (!db.Open()) {
        if (error)
            *error = QStringLiteral("brak połączenia z bazą ") + db.DBName + QStringLiteral(": ") +
                     db.LastError().text;
        return false;
    }
    bool ok = false;
    {
        TpFIBTransaction tr(&db);
        TpFIBQuery q;
        q.SetTransaction(&tr);
        ok = MES_StoreConfigText(&q, text, error);
        q.Close();
    }
    db.Close();
    return ok;
}
