#pragma once
// The constructor's database administration window ("SQL Menager"): the sizes of the
// measurement registers and of the database file, backups of the main and the photo database
// through gbak with its live log, and the deletion of one machine's or every machine's
// measured data (register entries and comments; never configuration). The deletions ask twice;
// deleting everything first asks for the wipe word shown on screen.

#include "uHBXL.h"

#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class THBX_HTMLabel;
class TpFIBDatabase;
class TpFIBQuery;
class TpFIBTransaction;

// Where and into which file a backup of a database goes.
struct TK_BackupPlan {
    QString server;   // empty: the local engine opens the file itself
    QString database; // the connection name gbak gets
    QString file;     // the backup file (on the server for a server's database)
};

class TK_DBMenager : public QDialog {
public:
    static constexpr int kMaxSV = 512;
    static inline const QString kSettings = QStringLiteral("DBMenager");

    explicit TK_DBMenager(QWidget* parent = nullptr);
    ~TK_DBMenager() override;

    // The window created, shown modally and freed; the dialog's result.
    static int Execute(QWidget* parent);

    // The backup of database: the location follows the database layer's rule (no host part:
    // the local engine; "host:" or "host/port:" before the path: that server); the file is
    // prefix + the date-time as a file name + ".gbk" in the database file's folder.
    static TK_BackupPlan BackupPlan(const QString& database, const QString& prefix, TDateTime now);

    // The database worked on; HBX.DB's main database unless set.
    TpFIBDatabase* db = nullptr;
    // Settings (section DBMenager of the program's settings file): the word typed before every
    // measured datum is deleted, and the maintenance password's digest (empty: refused).
    QString wipeWord = QStringLiteral("WIPEBOARD");
    QString maintenanceDigest;
    // Told of every supervisor whose deletion was called, with its outcome.
    std::function<void(int32_t sv, bool ok)> OnDeleted;
    int failures = 0; // deletion calls that failed so far

    QTabWidget* pgc = nullptr;
    THBX_HTMLabel* HTMLabel_registers = nullptr;
    QPushButton* Button_registers = nullptr; // "Odczyt stanu rejestrów"
    THBX_HTMLabel* HTMLabel_dbinfo = nullptr;
    QPushButton* Button_dbinfo = nullptr; // "Odczytaj"
    QPushButton* Button_backup = nullptr; // "Kopia bazy glownej"
    QPushButton* Button_backup_foto = nullptr;
    QLabel* Label_backup = nullptr;
    QLabel* Label_backup_file = nullptr;
    QPlainTextEdit* Memo_log = nullptr;
    QSpinBox* Spin_sv = nullptr;
    QPushButton* Button_delete_sv = nullptr;
    QPushButton* Button_delete_all = nullptr;
    QLabel* Label_status = nullptr;
    QLabel* Label_sm = nullptr;   // "sm"
    QLabel* Label_smqq = nullptr; // "sm??"

    QString RegistersHtml();
    QString DatabaseInfoHtml();
    // A backup of the main (photo false) or the photo database; true when gbak succeeded.
    bool Backup(bool photo);
    // The made backup file, empty before the first backup.
    QString lastBackupFile;
    void DeleteOneClick();
    void DeleteAllClick();
    // Runs the deletion procedure for supervisor sv; a failure is rolled back and counted.
    bool DeleteSV(int32_t sv, QString* error = nullptr);
    // The hidden labels: "sm" reports after the maintenance password, "sm??" reads the
    // sub-type of the script blob.
    void SmDoubleClick();
    QString SubTypeNote();

    // The client library's version as "major.minor", empty when it cannot be asked.
    static QString ClientVersion();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TpFIBDatabase* Db() const;
    TpFIBQuery* Query();
    bool busy_ = false;
    std::unique_ptr<TpFIBTransaction> tr_;
    std::unique_ptr<TpFIBQuery> q_;
};
