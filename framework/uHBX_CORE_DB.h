#pragma once
// The framework's database layer: the connection set HBX.DB (main database and photo base with
// a ready query and data set on each), the factory HBX.DBTool that builds every database,
// transaction, query and data set with the same login, the insert/update list builder and the
// id list of a data set's rows. Also where databases live, the private embedded Firebird root
// and the project's schema scripts.

#include "uHBXL_FIB.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

// Schema version of a database made by this build (cfg_ver.db_nr of row 1).
inline constexpr int32_t HBX_DB_NR = 14;

// The guard key of the database procedure DBM_DELETE_ALL_DATA_ONE_SV, which deletes nothing
// unless it is given this key; sql/vintu_mes.sql holds the same number (a test checks both).
inline constexpr int32_t HBX_DBM_DELETE_GUARD = 583917;

// Where the databases are: a [sql] baza value, to which file names are appended.
struct THBX_DBLocation {
    QString host;   // empty: a local folder opened by the embedded engine
    int port = 0;   // 0: the server's default port
    QString folder; // local: absolute, with trailing "/"; server: as the server sees it
    bool IsServer() const { return !host.isEmpty(); }
    // The connection string of a file in this location.
    QString DatabaseName(const QString& fileName) const;
};

// "host:folder" and "host/port:folder" name a server; anything else (and a value starting with
// "/") is a local folder, a relative one taken below programFolder.
THBX_DBLocation HBX_ParseDBLocation(const QString& baza, const QString& programFolder);

// Points FIREBIRD at "<programFolder>firebird/": links to the system's Firebird files and a
// firebird.conf with ServerMode = SuperClassic, so several programs share an embedded database.
// Idempotent. Must run before the first database call of the process.
bool HBX_PrepareFirebirdRoot(const QString& programFolder, QString* error);

// The project's schema scripts, built into the program.
enum class THBX_Schema { Main, Station, Foto };
QString HBX_SchemaScript(THBX_Schema which);
// File name of the database a schema is for: vintu_mes.fdb, vintu_station.fdb, foto_base.fdb.
QString HBX_SchemaFileName(THBX_Schema which);
// Statements of a script: a statement ends at the terminator (";" unless SET TERM changed it)
// outside quotes and comments; comments, isql settings and COMMIT are dropped. False on an
// unclosed quote or comment.
bool HBX_SplitSqlScript(const QString& script, QStringList* statements, QString* error);

// Builds the column and parameter lists of insert and update statements from field lists.
class THBX_SQL_Parser {
public:
    QString field_list;             // comma- or blank-separated field names
    QString field_list_only_insert; // fields for insert only; may be empty
    QString insert_list;            // "(a,b,c)"
    QString insert_list2;           // "VALUES (:a,:b,:c)"
    QString insert_full;            // insert_list + " " + insert_list2
    QString update_list;            // "Set a=:a,b=:b"
    // False (and empty lists) when a name is not a plain identifier.
    bool make();
};

// Ids of a data set's rows (at most 1000), for reports that print exactly those rows.
class THBX_DBIdList {
public:
    std::array<int32_t, 1001> idarray{};
    bool use = false;
    int32_t count = 0;
    // Every row's ID, or only the rows whose L_field is not 0; a failure leaves the list empty.
    void GetIdFromDS(TpFIBQuery* DS, const QString& L_field);
    void reset();
};

extern THBX_DBIdList HBX_DBIdList;

// The database maintenance windows; windowed programs install theirs, the default reports
// through the dialog facade.
class THBX_DBWindows {
public:
    virtual ~THBX_DBWindows() = default;
    // The connection error as a stop box of the dialog facade, whose log gets its text.
    virtual void ErrorForm(const QString& aBaseName, const QString& aError,
                           const QString& aIniFile);
    // The stop box's text of a connection error: the database, the error, the ini file.
    static QString ErrorHtml(const QString& aBaseName, const QString& aError,
                             const QString& aIniFile);
    virtual void DataBaseBackup() {}
    virtual void DataBaseBackupCopyFile() {}
    virtual void DataBaseInfo() {}
    virtual bool DatabaseStructureUpdate(const QString& aname, const QString& script);
};

// The database factory and connection functions (HBX.DBTool).
class THBX_DBTool {
public:
    THBX_DBTool();
    ~THBX_DBTool();

    std::array<QString, 11> bazy_do_kopiowania; // entries 1..10
    QString bazy_do_kopiowania_aFileName;

    void InstallWindows(std::unique_ptr<THBX_DBWindows> windows);

    // A database with the framework's login (HBX.DB), character set and dialect 3; the caller
    // owns it and sets its file name.
    std::unique_ptr<TpFIBDatabase> createDB();
    void createQT(TpFIBDatabase* db, std::unique_ptr<TpFIBTransaction>& TR,
                  std::unique_ptr<TpFIBQuery>& Q);
    void createDST(TpFIBDatabase* db, std::unique_ptr<TpFIBTransaction>& TR,
                   std::unique_ptr<TpFIBDataSet>& DS);
    void CreateSingleQuery(std::unique_ptr<TpFIBDatabase>& db,
                           std::unique_ptr<TpFIBTransaction>& TR, std::unique_ptr<TpFIBQuery>& Q,
                           const QString& filename);
    void CreateSingleDBDS(std::unique_ptr<TpFIBDatabase>& db, std::unique_ptr<TpFIBTransaction>& TR,
                          std::unique_ptr<TpFIBDataSet>& DS, const QString& filename);

    // The connection string of a file in the server database folder ([sql] baza).
    QString ServerDatabaseName(const QString& fileName) const;

    bool DB_Link(TpFIBDatabase* db, const QString& filename, const QString& inifile);
    bool Connect_HBX_Net_Databases(const QString& filename, const QString& inifile);
    bool Connect_HBX_1s_Databases(const QString& filename, bool test);
    bool Simple_Connect_Databases(const QString& filename, const QString& inifile);

    void ErrorForm(const QString& aBaseName, const QString& aError, const QString& aIniFile);
    void DataBaseBackup();
    void DataBaseBackupCopyFile();
    void DataBaseInfo();
    bool DatabaseStructureUpdate(const QString& aname, const QString& script);

    bool Is_Table(const QString& tabela);
    bool Is_Field(const QString& tabela, const QString& pole);
    // ">" -> "||'", "<" -> "'||", "^" -> "'" (in this order).
    static QString splf(const QString& mask);

    // Runs a script statement by statement on db, each in its own committed transaction.
    static bool RunScript(TpFIBDatabase* db, const QString& script, QString* error);
    // Creates the database dbname and runs the script in it.
    static bool CreateDatabaseWithSchema(const QString& dbname, const QString& user,
                                         const QString& password, const QString& script,
                                         QString* error);
    // Creates vintu_mes.fdb, vintu_station.fdb and foto_base.fdb with their schemas in the
    // location baza; existing files are an error and stay untouched, files made by a failed
    // run are removed.
    static bool CreateSchemaDatabases(const QString& baza, const QString& programFolder,
                                      const QString& user, const QString& password,
                                      QStringList* created, QString* error);

private:
    std::unique_ptr<THBX_DBWindows> windows_;
};

// Told of every lost attachment of the databases HBX.DB makes, on the thread that found it.
struct THBX_FibErrorHandler {
    std::function<void(TpFIBDatabase& db, const TFIBError& error)> OnFIBError;
};

// The main database and the photo base with their general-purpose query and data set (HBX.DB).
// Its objects belong to the main thread.
class THBX_DBDB {
public:
    THBX_DBDB();
    ~THBX_DBDB();

    bool Use_DataBase_Foto = false;
    bool ZuveVeda_New = false;
    QString ZuveVedaFile = QStringLiteral("zuveveda.fdb");
    bool use_utf8 = false;
    bool use_change_login = false; // the login came from sql_key.ini
    QString db_key_login = QStringLiteral("SYSDBA");
    QString db_key_pass; // never logged or shown

    TpFIBDatabase* BaseDataBase = nullptr;
    TpFIBQuery* TOOLIBQ = nullptr;
    TpFIBDataSet* TOOLDS = nullptr;
    TpFIBDatabase* FOTODataBase = nullptr;
    TpFIBQuery* Foto_TOOL_IBQ = nullptr;
    bool autoReconect = false;
    THBX_FibErrorHandler pFibErrorHandler1;

    // Reads the password setting and sql_key.ini, then makes the databases, queries and the
    // data set; connects nothing. Throws THBX_StartError on a malformed sql_key.ini.
    void CreateBaseDataBase();
    void SetNewZuveVeda();
    void BindAutoreconnect();

    // The login override file: true when absent, unused or valid (it then replaces the login);
    // false with a message naming the file otherwise. The message never holds the password.
    bool ReadKeyFile(const QString& fileName, QString* error);

private:
    std::unique_ptr<TpFIBDatabase> base_, foto_;
    std::unique_ptr<TpFIBTransaction> TTQ, TTDS, TTQF;
    std::unique_ptr<TpFIBQuery> toolibq_, fotoibq_;
    std::unique_ptr<TpFIBDataSet> toolds_;
};
