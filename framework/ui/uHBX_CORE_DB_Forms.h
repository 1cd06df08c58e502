#pragma once
// The database layer's windows: the connection-error window every program shows when a
// database link fails, and the maintenance windows (backup, database information, schema
// update, copy of the database files). Backups and copies run the Firebird tool gbak as
// installed, without a shell; its output goes into the window and the program's log. The
// login reaches gbak through its environment, never on its command line.

#include "uHBX_CORE_DB.h"
#include "uHBX_D_INIEdit.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QProgressBar;
class THBX_HTMLabel;
class TpFIBQuery;

// Where a database name points: "host:path", "host/port:path", or a local path.
struct THBX_DBNameParts {
    QString server; // empty for a local file
    QString folder; // with its trailing separator
    QString file;
    QString path() const { return folder + file; }
};
THBX_DBNameParts HBX_SplitDBName(const QString& name);

// One run of gbak: arguments as a list, login through ISC_USER / ISC_PASSWORD, every output
// line handed to the sink as it comes. Waits for the end with the events running.
class THBX_Gbak {
public:
    // The installed tool (the PATH's gbak); empty when there is none.
    static QString Program();
    QString user = QStringLiteral("SYSDBA");
    QString password; // never logged
    std::function<void(const QString& line)> sink;
    // True when gbak ended with exit code 0.
    bool Run(const QStringList& args, QString* error = nullptr);
    // Backs database (a local path, or server:path with the file on the server) up into file.
    bool Backup(const QString& database, const QString& file, QString* error = nullptr);
    // Restores a backup into a new database; an existing target is refused, never replaced.
    bool Restore(const QString& file, const QString& database, QString* error = nullptr);
    // A consistent copy of database as the new database target: a backup into the file
    // backupFile (removed afterwards) and its restore.
    bool Copy(const QString& database, const QString& target, const QString& backupFile,
              QString* error = nullptr);
};

class THBX_CORE_DB_ErrorForm : public QDialog {
    Q_OBJECT
public:
    explicit THBX_CORE_DB_ErrorForm(QWidget* parent = nullptr);

    bool zmiana = false;
    bool langEN = false;
    QString db_filename;
    QString ini_filename;
    QString opis_deklaracji;
    uint8_t mode = 0;
    QStringList raport;

    QLabel* heading = nullptr;
    THBX_HTMLabel* pathLabel = nullptr;
    QLabel* errorCaption = nullptr;
    QPlainTextEdit* errorText = nullptr;
    QLabel* iniCaption = nullptr;
    QPlainTextEdit* iniEditor = nullptr;
    QCheckBox* unlock = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bClipboard = nullptr;
    QPushButton* bFile = nullptr;
    QPushButton* bPL = nullptr;
    QPushButton* bEN = nullptr;
    QPushButton* bClose = nullptr;

    void Setup(const QString& aBaseName, const QString& aError, const QString& aIniFile);
    QString PathHtml() const;
    void SetLang(bool en);
    // Saves an edited settings file when the user confirms, then closes.
    void OkClick();
    bool SaveReport(const QString& fileName) const;
    // The editor's text with every value shown masked back as the file holds it.
    QString IniText() const;

private:
    static QString SecretKey(const QString& section, const QString& key);
    // True for a section's heading, whose name (lower case) it puts in section.
    static bool SectionOf(const QString& line, QString& section);
    TIniEditText ini_;
    QHash<QString, QString> secrets_; // section and key -> the value the editor masks
    bool iniLoaded_ = false;
};

class THBX_DB_BackupForm : public QDialog {
    Q_OBJECT
public:
    explicit THBX_DB_BackupForm(QWidget* parent = nullptr);
    // The databases to back up (the main one, then the photo base when it is used).
    QStringList databases;
    THBX_Gbak gbak;
    QPlainTextEdit* log = nullptr;
    QPlainTextEdit* summary = nullptr;
    QPushButton* bStart = nullptr;
    QPushButton* bClose = nullptr;
    QStringList made; // the backup files written
    // False when a backup failed (the summary then lacks its last line).
    bool Go();
};

class THBX_DB_InfoForm : public QDialog {
    Q_OBJECT
public:
    // One row per (name, query on that database).
    explicit THBX_DB_InfoForm(const std::vector<std::pair<QString, TpFIBQuery*>>& bases,
                              QWidget* parent = nullptr);
    // pages × page size; -1 when it cannot be read.
    static int64_t DatabaseSize(TpFIBQuery* q);
    QList<QLabel*> sizes;
};

class THBX_CORE_DB_Updater : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCommands = 200;
    struct TCommand {
        bool use = false;
        bool err = false;
        QStringList sql;
    };
    THBX_CORE_DB_Updater(TpFIBQuery* q, const QString& caption, const QString& script,
                         QWidget* parent = nullptr);
    int Tag = 0;
    std::array<TCommand, kCommands + 1> ucommands;
    QPlainTextEdit* scriptView = nullptr;
    QPlainTextEdit* logView = nullptr;
    QPushButton* bRun = nullptr;
    QPushButton* bClose = nullptr;
    void Split(const QString& script);
    void Run();
    void Cancel();

private:
    TpFIBQuery* q_;
};

class THBX_DB_CopyForm : public QDialog {
    Q_OBJECT
public:
    explicit THBX_DB_CopyForm(QWidget* parent = nullptr);
    QString sourceFolder; // the main database's folder ("server:folder" on a server)
    QStringList files;    // names in that folder
    QString archiveName;  // base name of the archive
    THBX_Gbak gbak;
    QLineEdit* target = nullptr;
    QPushButton* bBrowse = nullptr;
    QPushButton* bCopy = nullptr;
    QPushButton* bPack = nullptr;
    QCheckBox* cbStamp = nullptr;
    QLabel* status = nullptr;
    QPlainTextEdit* log = nullptr;
    QPushButton* bOK = nullptr;
    QProgressBar* progress = nullptr;
    // Each database copied through a backup and a restore, so a copy taken while programs work
    // on the database is consistent; the whole copy then replaces a file of the same name in
    // the target folder. False, saying so, when a file was not copied or none is listed.
    bool Copy();
    // The databases, copied the same way, in one MSZIP cabinet under the folder "baza"
    // (written by the installed gcab, into a temporary file renamed when whole).
    bool Pack();
    static QString CabProgram();

private:
    QStringList Members() const; // the listed names
    void NothingListed();
};

class THBX_DBWindowsUI : public THBX_DBWindows {
public:
    void ErrorForm(const QString& aBaseName, const QString& aError,
                   const QString& aIniFile) override;
    void DataBaseBackup() override;
    void DataBaseBackupCopyFile() override;
    void DataBaseInfo() override;
    bool DatabaseStructureUpdate(const QString& aname, const QString& script) override;
};

// A file written from a database (a backup, a copy, an archive) as open as the database and
// never beyond owner and group; owner only when the database is not on this machine. False
// when the permissions could not be set.
bool HBX_ProtectLike(const QString& file, const QString& database);

// A line of the database windows into the program's log.
void HBX_DBLog(const QString& line);
