#pragma once
// MES-level database access shared by every program: connecting the main and the maintenance
// database with the schema version test, the machines' current-state rows (sv_crr), their
// local settings (sv_cfg), their markets and the writer of waiting orders (TASK_WAITING).
// Every object owns its query and transactions and is used on the main thread, except where a
// class says otherwise.

#include "tmestaskrec.h"
#include "tsdbconnection.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>
#include <vector>

class TpFIBDatabase;
class TpFIBTransaction;
class TpFIBQuery;
class TpFIBDataSet;
class TSDBConnection;

// A query and a data set, each with a transaction of its own, on the main database. The MES
// readers and writers derive from it.
class TMES_DB_BASE {
public:
    TMES_DB_BASE();
    ~TMES_DB_BASE();
    TMES_DB_BASE(const TMES_DB_BASE&) = delete;
    TMES_DB_BASE& operator=(const TMES_DB_BASE&) = delete;

    TpFIBQuery* IBQ = nullptr;
    TpFIBDataSet* TOOLDS = nullptr;
    TpFIBTransaction* ibq_TT = nullptr;
    TpFIBTransaction* TTDS = nullptr;

    // Builds the objects on the framework's main database (HBX.DB), or on db.
    void init();
    void init(TpFIBDatabase* db);
    // True when the objects exist; builds them first when init was never called.
    bool Ready();

private:
    std::unique_ptr<TpFIBTransaction> tt_, tds_;
    std::unique_ptr<TpFIBQuery> ibq_;
    std::unique_ptr<TpFIBDataSet> ds_;
    TpFIBDatabase* db_ = nullptr;
};

class TQMES_DB_Provider {
public:
    TQMES_DB_Provider();
    ~TQMES_DB_Provider();

    QString station_host;
    QString db_host;
    QString db_folder;
    QString db_path;
    QString db_pathHtml;
    QString db_cmms_path;
    QString db_cmms_pathHtml;
    int32_t db_read_nr = 0;

    TpFIBDatabase* CMMSDataBase = nullptr;
    TpFIBQuery* CMMSIBQ = nullptr;
    TpFIBDataSet* CMMSDS = nullptr;

    // Connects the main database and checks its schema version; only the constructor opens a
    // database of another version. A non-empty ifile names the server settings file.
    bool ConnectAllDatabase(const QString& ifile, bool as_constructor);
    // Connects the maintenance database when the master configuration links it; true also
    // when the link is off.
    bool ConnectCMMS();
    // The maintenance database objects with the UTF8 (utf) or WIN1250 character set.
    void CreateCMMSDataBase(bool utf);
    // Seconds an attach to the maintenance database may take and a write may wait for a row
    // lock (0 = no limit); CreateCMMSDataBase makes them CMMSDataBase's connection parameters.
    int cmms_connect_timeout_s = 10;
    int cmms_lock_timeout_s = 10;
    // The attachment writes to the maintenance database go over, with both time-outs (the
    // QtSql transactions of CMMSDataBase wait on a row lock without a bound); opened by
    // ConnectCMMS after CMMSDataBase, reopened here when it was lost; null and error when it
    // cannot be opened.
    TSDBConnection* CMMSWriter(QString& error);
    // Refreshes the location texts of the main database; answers false.
    bool dbinfo();

private:
    std::unique_ptr<TpFIBDatabase> cmmsDb_;
    std::unique_ptr<TpFIBTransaction> cmmsTQ_, cmmsTDS_;
    std::unique_ptr<TpFIBQuery> cmmsQ_;
    std::unique_ptr<TpFIBDataSet> cmmsDS_;
    std::unique_ptr<TSDBConnection> cmmsWriter_;
    bool OpenCMMSWriter(QString& error);
};

// Reader of the current-state rows, the local settings and the markets.
class TMES_CRR_DB : public TMES_DB_BASE {
public:
    // Reads machine nrsv's row into SVDataCrr, recomputes its cycle parameters and names the
    // task's consumable-tool group and market. False when the row could not be read.
    bool GetSV(int nrsv);
    // GetSV of every machine 1..500 in use.
    void GetAllSV();
    // Every row of sv_cfg into LocalSVCFG (the configuration must be loaded first).
    bool GetLocalSVSets();
    // The market definition of every machine 1..500 in use, by its model's market mode.
    void GetAllMarkets();
    // Market idd into market_crr[nrsv]; no row leaves it empty. False when the read failed
    // (the record then stays as it was).
    bool GetMarketByID(int nrsv, int32_t idd);

    // The same two re-reads for a connection of another thread: the selects, and their rows
    // put in force on the thread that owns the records, sv_cfg first (the markets of mode 1
    // are the machines' own).
    static QString LocalSVSetsSql();
    static QString MarketsSql();
    static void PutLocalSVSets(const std::vector<TSDBRow>& rows);
    static void PutAllMarkets(const std::vector<TSDBRow>& rows);
    // Writes the configured name of every machine 1..512 in use into sv_crr.sv_name where it
    // differs, so reports made inside the database name the machines as the configuration
    // does. Answers the rows changed, or -1 with *error when a statement failed.
    int StoreMachineNames(QString* error = nullptr);
};

// Writer of the clients' catalogue rows.
class TMES_CLient_DB : public TMES_DB_BASE {
public:
    // Stores a waiting order and answers the id the database gave it, or 0 when the insert
    // failed (nothing was stored). The objects belong to the thread that first uses them, so
    // a worker thread that inserts has a writer of its own.
    int32_t InsertTaskIntoTW(const TMesTaskRec& tr, int mode);
};

// The station's one line for a database of an older schema version found: names the version
// and the upgrade command with the databases' folder (as vintu_mkdb --folder takes it).
QString MES_UpgradeNeededText(int found, const QString& baza, const QString& programFolder);

extern TQMES_DB_Provider MES_DB_Provider;
extern TMES_CLient_DB MesDbc;
extern TMES_CRR_DB MesDBCrr;
