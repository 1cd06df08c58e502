// vintu_mkdb: creates vintu_mes.fdb, vintu_station.fdb and foto_base.fdb with the whole schema
// in a folder (embedded engine) or in a server's folder ("host:folder", "host/port:folder").
//
//   vintu_mkdb --folder DIR [--sysdba-password-stdin] [--config FILE] [--mail-list ADDRESS]
//   vintu_mkdb --upgrade --folder DIR [--sysdba-password-stdin]
//   vintu_mkdb --demo-accounts FILE --folder DIR [--sysdba-password-stdin]
//   vintu_mkdb --emergency-digest
//
// --config stores FILE (a master configuration text, UTF-8) in the new main database.
// --mail-list puts ADDRESS into mail list 1 and turns every machine's local mail switch on, so
// a plant whose station mails in simulation shows in its log what it would send.
// --upgrade brings the three existing databases of DIR from an older schema version to this
// program's, in place and keeping every row (stop the station and the clients first); run again,
// it changes nothing and says so. Every run then recomputes the statistics of the databases'
// indices, so the plans are made with the tables' present sizes; an index it cannot recompute
// is named and the others go on, and the run's exit status is the upgrade's.
// --demo-accounts gives the existing databases of DIR the demo plant's administrator and
// operator, each with a fresh random password, and writes the passwords into FILE, which it
// creates readable by the user only; it refuses when FILE exists (its accounts are kept). An
// account of the same name already there gets a new password. When FILE cannot be created or
// the database refuses the new passwords, every password stays as it was and no FILE is left.
// --emergency-digest reads a password from the first line of standard input and prints the
// value of [deployment] emergency_password in serwer.ini that this password opens; an empty
// one is refused.
// The server's SYSDBA password (the embedded engine needs none) comes from VINTU_DB_PASSWORD,
// or with --sysdba-password-stdin from the first line of standard input. It is never taken
// from the command line, where every local user could read it. Existing databases are never
// touched without --upgrade. Exit code 0 on success, 1 when a database cannot be created,
// upgraded or given the demo accounts, 2 on wrong arguments or an empty emergency password.

#include "thbx_schemaupgrade.h"
#include "thbx_usr.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_DB_CFG.h"
#include "uMES_HBX.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <array>
#include <cstdio>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: vintu_mkdb --folder DIR [--sysdba-password-stdin] [--config FILE]\n"
                 "                  [--mail-list ADDRESS]\n"
                 "       vintu_mkdb --upgrade --folder DIR [--sysdba-password-stdin]\n"
                 "       vintu_mkdb --demo-accounts FILE --folder DIR [--sysdba-password-stdin]\n"
                 "       vintu_mkdb --emergency-digest\n"
                 "  the SYSDBA password comes from VINTU_DB_PASSWORD or, with\n"
                 "  --sysdba-password-stdin, from the first line of standard input;\n"
                 "  --emergency-digest reads the emergency password from standard input\n");
}

void Fail(const QString& text) {
    std::fprintf(stderr, "vintu_mkdb: %s\n", text.toLocal8Bit().constData());
}

// The first line of standard input without its line end; typed at a terminal after the prompt,
// it is not echoed.
QString ReadPasswordLine(const char* prompt) {
    termios saved{};
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::fprintf(stderr, "%s: ", prompt);
    }
    QByteArray line;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        line.append(static_cast<char>(c));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fprintf(stderr, "\n");
    }
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

// Runs work on a query of the main database of folder; false with error when the database
// cannot be opened or work fails.
template <class Work>
bool WithMainDatabase(const QString& folder, const QString& password, QString& error, Work work) {
    TpFIBDatabase db;
    db.Name = QStringLiteral("vintu_mes");
    db.DBName = HBX_ParseDBLocation(folder, QDir::currentPath() + QLatin1Char('/'))
                    .DatabaseName(QStringLiteral("vintu_mes.fdb"));
    db.DBParams =
        QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + password,
                    QStringLiteral("lc_ctype=UTF8")};
    if (!db.Open()) {
        error = db.LastError().text;
        return false;
    }
    bool ok = false;
    {
        TpFIBTransaction tr(&db);
        TpFIBQuery q;
        q.SetTransaction(&tr);
        ok = work(q);
        q.Close();
    }
    db.Close();
    return ok;
}

// Mail list 1 and the machines' local mail switches in the new main database.
bool StoreMailList(const QString& folder, const QString& password, const QString& address,
                   QString& error) {
    return WithMainDatabase(folder, password, error, [&](TpFIBQuery& q) {
        TFIBError e = FIB_Execute(
            &q, {QStringLiteral("update cfg_ml set mlist1 = :a where id = 1"), {address}});
        if (e.IsEmpty())
            e = FIB_Execute(&q, {QStringLiteral("update sv_cfg set e_mail = 1"), {}});
        error = e.text;
        return error.isEmpty();
    });
}

// The demo plant's accounts: the line of the passwords file, the person, the profile and, for
// other profiles than the administrator's (who holds every right), the rights by their keys.
struct TDemoAccount {
    const char* line;
    const char* nazwisko;
    const char* imie;
    const char* funkcja;
    int32_t profil;
    const char* rights; // permission keys, separated by blanks
};
const TDemoAccount kDemoAccounts[] = {
    {"administrator", "Demo", "Administrator", "administrator", 0, ""},
    // What an operator does at the machine: statuses and serial operations, comments, taking
    // the machine over, orders, defects and andon calls.
    {"operator", "Demo", "Operator", "operator", 2,
     "status srstatus comment asop task oktask braki andon randon"},
};

// Ten letters and digits from the system's random source, without the look-alikes 0, O, 1
// and I: read off a screen and typed into the password window, which upper-cases.
QString NewDemoPassword() {
    static const char kSigns[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < 10; ++i)
        out += QLatin1Char(kSigns[QRandomGenerator::system()->bounded(int(sizeof kSigns) - 1)]);
    return out;
}

// The flag columns of account a as the programs register the permissions; false with error
// for a key no permission has.
bool DemoRights(const TDemoAccount& a, std::array<int32_t, 31>& flags, QString& error) {
    flags.fill(0);
    const QStringList keys =
        QString::fromLatin1(a.rights).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& key : keys) {
        size_t n = 1;
        while (n <= 30 && HBX.USR->Cfg.uprawnienia[n].prefix.compare(key, Qt::CaseInsensitive))
            ++n;
        if (n > 30) {
            error = QStringLiteral("no permission has the key ") + key;
            return false;
        }
        flags[n] = 1;
    }
    return true;
}

// The id of the account of a's name, inserting it when there is none; 0 with error on failure.
int32_t DemoAccountId(TpFIBQuery& q, const TDemoAccount& a, QString& error) {
    const QString nazwisko = QString::fromUtf8(a.nazwisko);
    const QString imie = QString::fromUtf8(a.imie);
    // The user editor's rule: no two users share surname and first name, whatever their case.
    TFIBError e = FIB_Execute(&q, {QStringLiteral("select id from zq_users where id < 30000 and "
                                                  "upper(nazwisko) = ? and upper(imie) = ?"),
                                   {nazwisko.toUpper(), imie.toUpper()}});
    if (e.IsEmpty() && q.RecordCount() > 0) {
        q.First();
        return q.Fields(0).AsInteger();
    }
    std::array<int32_t, 31> flags{};
    if (e.IsEmpty() && !DemoRights(a, flags, error))
        return 0;
    int32_t id = 0;
    if (e.IsEmpty()) {
        QString cols = QStringLiteral("m, profil, profiln, nazwisko, imie, funkcja, status");
        QString marks = QStringLiteral("0, ?, ?, ?, ?, ?, 0");
        QVariantList values;
        values << a.profil << HBX.USR->Cfg.profil.value(a.profil) << nazwisko << imie
               << QString::fromUtf8(a.funkcja);
        for (int n = 1; n <= 30; ++n) {
            cols += QStringLiteral(", u%1").arg(n);
            marks += QStringLiteral(", ?");
            values << flags[size_t(n)];
        }
        e = FIB_Execute(&q, {QStringLiteral("insert into zq_users (") + cols +
                                 QStringLiteral(") values (") + marks +
                                 QStringLiteral(") returning id"),
                             values, true});
        if (e.IsEmpty() && q.RecordCount() > 0) {
            q.First();
            id = q.Fields(0).AsInteger();
        }
        if (e.IsEmpty() && id <= 0)
            e.text = QStringLiteral("the database gave the new user no number");
    }
    if (!e.IsEmpty()) {
        error = e.text;
        return 0;
    }
    return id;
}

// A demo account ready for its new password: its id, the password and its digest.
struct TDemoPassword {
    int32_t id = 0;
    QString line; // of the passwords file
    QString digest;
};

// Finds (or adds, without a password, which opens nothing) each demo account and makes it a new
// password that matches no other user's, nor the other new one; stores no password yet.
bool NewDemoPasswords(TpFIBQuery& q, std::vector<TDemoPassword>& out, QString& error) {
    // The profiles and permissions as every program registers them.
    MES_RegisterProfiles();
    MES_RegisterPermissions();
    THBX_USR& usr = *HBX.USR;
    usr.SetQuery(&q);
    QStringList taken;
    for (const TDemoAccount& a : kDemoAccounts) {
        TDemoPassword p;
        p.id = DemoAccountId(q, a, error);
        if (p.id == 0)
            return false;
        // A password identifies its user alone, so it may match nobody else's.
        QString password;
        for (int attempt = 0; attempt < 5 && password.isEmpty(); ++attempt) {
            const QString candidate = NewDemoPassword();
            if (!taken.contains(candidate) && !usr.PasswordInUse(candidate, p.id))
                password = candidate;
        }
        p.digest = password.isEmpty() ? QString() : usr.StoredDigest(password);
        if (p.digest.isEmpty()) {
            error = QStringLiteral("no password can be made for the %1: %2")
                        .arg(QLatin1String(a.line), usr.LastError());
            return false;
        }
        taken << password;
        p.line = QLatin1String(a.line) + QStringLiteral(": ") + password;
        out.push_back(std::move(p));
    }
    return true;
}

// Every new password in one statement: the accounts change together or not at all.
bool StoreDemoPasswords(TpFIBQuery& q, const std::vector<TDemoPassword>& accounts, QString& error) {
    QString sql = QStringLiteral("update zq_users set pass = case id");
    QStringList ids;
    QVariantList values;
    for (const TDemoPassword& a : accounts) {
        sql += QStringLiteral(" when cast(? as integer) then cast(? as varchar(250))");
        values << a.id << a.digest;
    }
    for (const TDemoPassword& a : accounts) {
        ids << QStringLiteral("?");
        values << a.id;
    }
    sql += QStringLiteral(" end where id in (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
    error = FIB_Execute(&q, {sql, values, true}).text;
    return error.isEmpty();
}

bool WriteAll(QFile& out, const QByteArray& text) {
    return out.write(text) == text.size() && out.flush() && ::fsync(out.handle()) == 0;
}

// The file is made first, new and the user's alone, so that a name that cannot be had changes
// no password; the passwords are in it before the database takes them, so that a failed write
// changes none either; when the database refuses them, the file goes and the old ones stay.
bool AddDemoAccounts(const QString& folder, const QString& sysdba, const QString& file,
                     QString& error) {
    if (QFileInfo::exists(file)) {
        error = file + QStringLiteral(" exists: the accounts whose passwords it keeps stay");
        return false;
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        error = QStringLiteral("cannot create ") + file + QStringLiteral(": ") + out.errorString();
        return false;
    }
    const bool ok = WithMainDatabase(folder, sysdba, error, [&](TpFIBQuery& q) {
        std::vector<TDemoPassword> accounts;
        if (!NewDemoPasswords(q, accounts, error))
            return false;
        QByteArray text = "# The demo plant's accounts. A login asks for the password alone "
                          "(there is no user name).\n# The administrator (profile 0) holds "
                          "every right; the operator changes statuses,\n# writes comments and "
                          "runs orders.\n";
        for (const TDemoPassword& a : accounts)
            text += a.line.toUtf8() + '\n';
        if (!WriteAll(out, text)) {
            error =
                QStringLiteral("cannot write ") + file + QStringLiteral(": ") + out.errorString();
            return false;
        }
        return StoreDemoPasswords(q, accounts, error);
    });
    if (!ok)
        out.remove();
    return ok;
}

// The emergency password's setting value, from the first line of standard input.
int PrintEmergencyDigest() {
    QString password = ReadPasswordLine("emergency password");
    // A login ignores leading blanks; the setting does the same.
    qsizetype lead = 0;
    while (lead < password.size() && password[lead] <= QLatin1Char(' '))
        ++lead;
    password.remove(0, lead);
    if (password.isEmpty()) {
        Fail(QStringLiteral("the emergency password is empty: write it as the first line of "
                            "standard input"));
        return 2;
    }
    const QString value = THBX_PassDigest::MakeSettingDigest(password);
    std::printf("%s\n", value.toLatin1().constData());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString folder;
    QString config;
    QString mailList;
    QString accounts;
    bool upgrade = false;
    bool emergency = false;
    bool passwordStdin = false;
    QString password = qEnvironmentVariable("VINTU_DB_PASSWORD");
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--folder") && i + 1 < args.size()) {
            folder = args[++i];
        } else if (a == QLatin1String("--sysdba-password") ||
                   a.startsWith(QLatin1String("--sysdba-password="))) {
            Fail(QStringLiteral("--sysdba-password is refused: a password on the command line "
                                "is visible to every local user; set VINTU_DB_PASSWORD or "
                                "give --sysdba-password-stdin and write it to standard input"));
            return 2;
        } else if (a == QLatin1String("--sysdba-password-stdin")) {
            passwordStdin = true;
        } else if (a == QLatin1String("--demo-accounts") && i + 1 < args.size()) {
            accounts = args[++i];
        } else if (a == QLatin1String("--emergency-digest")) {
            emergency = true;
        } else if (a == QLatin1String("--config") && i + 1 < args.size()) {
            config = args[++i];
        } else if (a == QLatin1String("--mail-list") && i + 1 < args.size()) {
            mailList = args[++i];
        } else if (a == QLatin1String("--upgrade")) {
            upgrade = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            Usage();
            return 0;
        } else {
            Usage();
            return 2;
        }
    }
    const bool creates = !upgrade && accounts.isEmpty();
    if (emergency) {
        // Nothing else shares standard input or needs a database.
        if (args.size() != 1) {
            Usage();
            return 2;
        }
        return PrintEmergencyDigest();
    }
    if (folder.isEmpty() || (upgrade && !accounts.isEmpty()) ||
        (!creates && (!config.isEmpty() || !mailList.isEmpty()))) {
        Usage();
        return 2;
    }
    if (passwordStdin)
        password = ReadPasswordLine("SYSDBA password");

    QByteArray configText;
    if (!config.isEmpty()) {
        QFile f(config);
        if (!f.open(QIODevice::ReadOnly)) {
            Fail(QStringLiteral("cannot read the configuration file ") + config);
            return 1;
        }
        configText = f.readAll();
    }

    // A private engine root for this run only: the tool's own folder may be read-only.
    QTemporaryDir root;
    QString error;
    if (!root.isValid() || !HBX_PrepareFirebirdRoot(root.path() + QLatin1Char('/'), &error)) {
        Fail(QStringLiteral("cannot prepare the database engine: ") +
             (error.isEmpty() ? root.errorString() : error));
        return 1;
    }
    if (!accounts.isEmpty()) {
        if (!AddDemoAccounts(folder, password, accounts, error)) {
            Fail(QStringLiteral("cannot add the demo accounts: ") + error);
            return 1;
        }
        std::printf("vintu_mkdb: the demo accounts' passwords are in %s\n",
                    accounts.toLocal8Bit().constData());
        return 0;
    }
    if (upgrade) {
        THBX_SchemaUpgrade up(folder, QDir::currentPath() + QLatin1Char('/'),
                              QStringLiteral("SYSDBA"), password);
        THBX_UpgradeResult r;
        const bool ok = up.Run(&r, &error);
        for (const QString& line : r.lines + r.statisticsLines)
            std::printf("vintu_mkdb: %s\n", line.toLocal8Bit().constData());
        if (!ok) {
            Fail(error + QStringLiteral(" (schema stays %1)").arg(r.to));
            return 1;
        }
        if (r.from == r.to)
            std::printf("vintu_mkdb: the databases already have schema %d, nothing changed\n",
                        r.to);
        else
            std::printf("vintu_mkdb: upgraded from schema %d to %d (%d changes)\n", r.from, r.to,
                        r.changes);
        return 0;
    }
    QStringList created;
    if (!THBX_DBTool::CreateSchemaDatabases(folder, QDir::currentPath() + QLatin1Char('/'),
                                            QStringLiteral("SYSDBA"), password, &created, &error)) {
        Fail(error);
        return 1;
    }
    for (const QString& name : created)
        std::printf("vintu_mkdb: created %s (schema %d)\n", name.toLocal8Bit().constData(),
                    HBX_DB_NR);
    if (!config.isEmpty()) {
        if (!MES_StoreConfigText(folder, QDir::currentPath() + QLatin1Char('/'),
                                 QStringLiteral("SYSDBA"), password, configText, &error)) {
            Fail(QStringLiteral("cannot store the configuration: ") + error);
            return 1;
        }
        std::printf("vintu_mkdb: stored the configuration %s\n", config.toLocal8Bit().constData());
    }
    if (!mailList.isEmpty()) {
        if (!StoreMailList(folder, password, mailList, error)) {
            Fail(QStringLiteral("cannot store the mail list: ") + error);
            return 1;
        }
        std::printf("vintu_mkdb: mail list 1 is %s, every machine's mail is on\n",
                    mailList.toLocal8Bit().constData());
    }
    return 0;
}
