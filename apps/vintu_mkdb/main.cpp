// vintu_mkdb: creates vintu_mes.fdb, vintu_station.fdb and foto_base.fdb with the whole schema
// in a folder (embedded engine) or in a server's folder ("host:folder", "host/port:folder").
//
//   vintu_mkdb --folder DIR [--sysdba-password-stdin] [--config FILE] [--mail-list ADDRESS]
//   vintu_mkdb --upgrade --folder DIR [--sysdba-password-stdin]
//
// --config stores FILE (a master configuration text, UTF-8) in the new main database.
// --mail-list puts ADDRESS into mail list 1 and turns every machine's local mail switch on, so
// a plant whose station mails in simulation shows in its log what it would send.
// --upgrade brings the three existing databases of DIR from an older schema version to this
// program's, in place and keeping every row (stop the station and the clients first); run again,
// it changes nothing and says so.
// The server's SYSDBA password (the embedded engine needs none) comes from VINTU_DB_PASSWORD,
// or with --sysdba-password-stdin from the first line of standard input. It is never taken
// from the command line, where every local user could read it. Existing databases are never
// touched without --upgrade. Exit code 0 on success, 1 when a database cannot be created or
// upgraded, 2 on wrong arguments.

#include "thbx_schemaupgrade.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE_DB.h"
#include "uMES_DB_CFG.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: vintu_mkdb --folder DIR [--sysdba-password-stdin] [--config FILE]\n"
                 "                  [--mail-list ADDRESS]\n"
                 "       vintu_mkdb --upgrade --folder DIR [--sysdba-password-stdin]\n"
                 "  the SYSDBA password comes from VINTU_DB_PASSWORD or, with\n"
                 "  --sysdba-password-stdin, from the first line of standard input\n");
}

void Fail(const QString& text) {
    std::fprintf(stderr, "vintu_mkdb: %s\n", text.toLocal8Bit().constData());
}

// The first line of standard input without its line end; typed at a terminal, it is not
// echoed.
QString ReadPasswordLine() {
    termios saved{};
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::fprintf(stderr, "SYSDBA password: ");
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

// Mail list 1 and the machines' local mail switches in the new main database.
bool StoreMailList(const QString& folder, const QString& password, const QString& address,
                   QString& error) {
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
    {
        TpFIBTransaction tr(&db);
        TpFIBQuery q;
        q.SetTransaction(&tr);
        TFIBError e = FIB_Execute(
            &q, {QStringLiteral("update cfg_ml set mlist1 = :a where id = 1"), {address}});
        if (e.IsEmpty())
            e = FIB_Execute(&q, {QStringLiteral("update sv_cfg set e_mail = 1"), {}});
        error = e.text;
        q.Close();
    }
    db.Close();
    return error.isEmpty();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString folder;
    QString config;
    QString mailList;
    bool upgrade = false;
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
            password = ReadPasswordLine();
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
    if (folder.isEmpty() || (upgrade && (!config.isEmpty() || !mailList.isEmpty()))) {
        Usage();
        return 2;
    }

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
    if (upgrade) {
        THBX_SchemaUpgrade up(folder, QDir::currentPath() + QLatin1Char('/'),
                              QStringLiteral("SYSDBA"), password);
        THBX_UpgradeResult r;
        const bool ok = up.Run(&r, &error);
        for (const QString& line : r.lines)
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
