#pragma once
// The master configuration set: the one object through which programs load the plant model
// from the database (table CFG_CFG, row 1) and the constructor stores it, and the machines'
// local settings (table sv_cfg).
//
// Reload and readers on other threads. A load parses the text into a complete set of tables
// held aside and then swaps it in under a TMesCfgWriteLock, all on the main thread, which is
// the only writer of the tables. The main thread reads the tables without a lock. Code on any
// other thread (HTTP workers, engine threads that read the configuration) holds a
// TMesCfgReadLock for the whole of a read that must be consistent: it then sees either the
// configuration before a reload or the one after it, never a mix. MES_CFG_Generation() grows
// with every swap, so a reader can tell that a reload happened between two reads.

#include "tmesini.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <vector>

class TpFIBQuery;

// The lock of the configuration tables. Take it through the two guards below: they let a
// waiting writer in ahead of readers that come later, so a reload is never held off by a
// stream of readers.
std::shared_mutex& MES_CFG_Lock();
uint64_t MES_CFG_Generation();

// The rules of the lock, checked in every build: it is taken before the machines' model lock
// (uMES_SVARRAY.h), never under it; a thread holds one guard at most (a second read hold
// waits behind a reload that waits for the first one, both for ever); off the main thread the
// tables are read under a hold; a read of one configuration takes one hold. Each breach is counted
// and logged (the first of each kind), so a test can show that a road keeps the rules whether or
// not a reload met it.
uint64_t MES_CFG_LockFaults();

namespace mes_cfg_lock {
// The guards of the lock this thread holds (kept by the guards below). The library is linked
// into each program, never loaded later, so the count has a fixed place in every thread: one
// load reads it.
extern constinit thread_local int t_holds [[gnu::tls_model("initial-exec")]];
// The check of a read by a thread that holds no guard.
void CheckUnheldRead();
} // namespace mes_cfg_lock

// Where the tables are read: a breach when this thread is not the main one and holds no guard.
// A thread that holds a guard, as the engine does for the whole of its pass, pays one test of
// its own count: the check stands in reads made thousands of times a millisecond.
inline void MES_CFG_CheckRead() {
    if (mes_cfg_lock::t_holds > 0) [[likely]]
        return;
    mes_cfg_lock::CheckUnheldRead();
}

// Marks a read that must name one configuration throughout, as one HTTP answer does: while it
// lives, a second hold taken on this thread is a breach, since a reload may fall between two.
class TMesCfgOneRead {
public:
    TMesCfgOneRead();
    ~TMesCfgOneRead();
    TMesCfgOneRead(const TMesCfgOneRead&) = delete;
    TMesCfgOneRead& operator=(const TMesCfgOneRead&) = delete;
};

// Holds the configuration tables steady for a reader off the main thread.
class TMesCfgReadLock {
public:
    TMesCfgReadLock();
    ~TMesCfgReadLock();
    TMesCfgReadLock(const TMesCfgReadLock&) = delete;
    TMesCfgReadLock& operator=(const TMesCfgReadLock&) = delete;

private:
    std::shared_lock<std::shared_mutex> lock_;
};

// Excludes every reader while the main thread changes the tables.
class TMesCfgWriteLock {
public:
    TMesCfgWriteLock();
    ~TMesCfgWriteLock();
    TMesCfgWriteLock(const TMesCfgWriteLock&) = delete;
    TMesCfgWriteLock& operator=(const TMesCfgWriteLock&) = delete;

private:
    std::unique_lock<std::mutex> gate_;
    std::unique_lock<std::shared_mutex> lock_;
};

// Loads, holds and stores the master configuration text; one instance, MES_CFG_Set.
class TQMES_CFG_Set {
public:
    TQMES_CFG_Set();

    TMesIni masterini;     // the parsed text; never read from or written to a file by itself
    QStringList mastermap; // the text as lines: as loaded, or as the last save wrote it
    bool cfgLoaded = false;
    QString QuickInfo;                           // "size: <n>    lastSave: <stime>"
    QString lastDataStr = QStringLiteral("---"); // [idata] stime of the text in memory

    // Fetches the text and the control script from the database and parses them into the
    // tables. A missing row 1 loads an empty text (every default); so does a failed read
    // before any configuration was loaded, while a failed read later keeps the configuration
    // in force untouched. False when the fetch failed or anything was skipped (LastError and
    // LoadIssues say what).
    bool LoadConfig();
    // Stamps and stores the text held in masterini, then parses it again (the database is not
    // re-read). True when the text is in the database; a missing row 1 is created (and named
    // in LastError). False when it could not be stored: the edit stays in memory.
    bool K_SaveConfig();
    // K_SaveConfig over the text expected in the database: row 1 is read with a lock in the
    // transaction that writes it, so a text another program stored in the meantime is never
    // overwritten. When the row holds another text nothing is stamped or stored and *changed
    // is set. A row another program holds is waited for a moment; held longer, the save is
    // refused with nothing stored and *changed clear.
    bool K_SaveConfigOver(const QStringList& expected, bool* changed);
    // Writes masterini's text to a file as the save writes it; false when it cannot be written.
    bool SaveToFile(const QString& fileName);
    // Copies the key lines of a section into another (keys already there are overwritten),
    // then regenerates mastermap. A missing section copies nothing.
    void cloneSection(const QString& section, const QString& newSection);
    void push_map();
    void pop_map();

    // The parse of LoadConfig over a text given here instead of the database (file import,
    // tests). The control script keeps its state. False when anything was skipped.
    bool LoadConfigFromText(const QByteArray& text);
    // Items the last parse skipped (unreadable values, numbers out of range, bad members).
    const QStringList& LoadIssues() const { return issues_; }
    // Why the last fetch or store failed, or the note of a row it had to create; empty else.
    const QString& LastError() const { return error_; }
    // The text as stored: mastermap in UTF-8 with a byte-order mark and CR LF line ends.
    QByteArray Text() const { return TMesIni::EncodeLines(mastermap); }
    int32_t IniSize() const { return inisize_; }
    // The query on the main database to use; nullptr (the default) is HBX.DB's tool query.
    void SetQuery(TpFIBQuery* q) { query_ = q; }

private:
    enum class TFetch { Ok, NoRow, Failed };
    TpFIBQuery* Query() const;
    TFetch LoadMasteriniFromDB();
    void TakeText(const QByteArray& bytes);
    void LoadAllData();
    bool SaveMasterIniToDb();
    void Stamp();
    bool StoreOver(const QStringList& expected, bool* changed);
    void UpdateInfo();

    int32_t inisize_ = 0;
    QStringList bak_mastermap_;
    TpFIBQuery* query_ = nullptr;
    QStringList issues_;
    QString error_;
    // What the fetch read of the control script, handed to the tables by the parse.
    bool fetchedScript_ = false;
    bool scriptUse_ = false;
    QString script_;
};

extern TQMES_CFG_Set MES_CFG_Set;

// Local settings of the machines from every row of table sv_cfg ("id" 1..512; others are
// ignored); the modes are copied from the machines' models, so the configuration must be
// loaded first. False when the read failed: the settings then stay as they were.
bool MES_LoadLocalSVSets(TpFIBQuery* q, QString* error = nullptr);
// One row of sv_cfg: the machine's switches, its consumable-tool group and its market.
struct TMesSVCfgRow {
    int32_t id = 0;
    bool use_ic = false;
    bool use_mail = false;
    int32_t tex_id = 0;
    int32_t market_id = 0;
};
// The rows into LocalSVCFG, put in force whole with the models' modes; machines without a row
// keep theirs, rows outside 1..512 are no machine's.
void MES_PutLocalSVSets(const std::vector<TMesSVCfgRow>& rows);
// The texts of a consumable-tool or market mode: "Nie obsługuje", "do maszyny", "do produktu".
QString MES_LocalModeStr(int mode);

// Stores a master configuration text in row 1 of CFG_CFG (creating the row when it is missing)
// of the main database HBX.DB, or of the database of the query given. The text must be UTF-8
// (a byte-order mark is optional) and is stored as given.
bool MES_StoreConfigText(const QByteArray& text, QString* error);
bool MES_StoreConfigText(TpFIBQuery* q, const QByteArray& text, QString* error);
// The same for a tool without the framework's connection: opens vintu_mes.fdb in the location
// baza (a [sql] baza value; relative folders below programFolder) with the login given.
bool MES_StoreConfigText(const QString& baza, const QString& programFolder, const QString& user,
                         const QString& password, const QByteArray& text, QString* error);
