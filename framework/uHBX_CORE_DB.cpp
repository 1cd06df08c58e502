/*
 * Turns a configured location into Firebird database names, prepares a private engine folder, and
 * builds, connects and creates the program's databases. CreateBaseDataBase settles the login and
 * makes unopened database objects with their tool queries; the Connect methods later name and open
 * them through DB_Link. These steps share HBX.DB for objects and credentials and HBX.CFG for
 * paths, so both parts must exist first. HBX_PrepareFirebirdRoot belongs before the first embedded
 * attach, because it sets the environment the engine reads. Creating new databases is a separate
 * path: a schema script is split into statements and run over a connection of its own.
 */
#include "uHBX_CORE_DB.h"

#include "platform/inifile.h"
#include "thbx_fotoid.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <unistd.h>

// One list shared by the whole program: a new GetIdFromDS on it replaces the ids of the one
// before.
THBX_DBIdList HBX_DBIdList;

// Generated from sql/*.sql at configure time.
extern const char kHbxSchema_vintu_mes[];
extern const char kHbxSchema_vintu_station[];
extern const char kHbxSchema_foto_base[];

// ---------------------------------------------------------------------------------------------
// Locations

QString THBX_DBLocation::DatabaseName(const QString& fileName) const {
    // Host "db1", port 3051, folder "/data/" and file "a.fdb" give "db1/3051:/data/a.fdb"; with
    // port 0 the "/3051" part is left out. A local location gives just folder and file. The folder
    // must already end with its separator, as HBX_ParseDBLocation leaves it, since none is added
    // here.
    QString name;
    if (IsServer()) {
        name = host;
        if (port > 0)
            name += QLatin1Char('/') + QString::number(port);
        name += QLatin1Char(':');
    }
    return name + folder + fileName;
}

// Splits a setting into host, port and folder. "srv/3051:/data" gives host srv, port 3051 and
// folder "/data/"; "base" has no colon, so it is a local folder under programFolder. An empty
// setting means the program folder itself. The result's folder ends with a separator, except for a
// server named with nothing after the colon.
THBX_DBLocation HBX_ParseDBLocation(const QString& baza, const QString& programFolder) {
    THBX_DBLocation loc;
    const QString v = baza.trimmed();
    // A server is named before the first colon; a local absolute path starts with "/".
    static const QRegularExpression server(
        QStringLiteral("^([A-Za-z0-9_.\\-]+|\\[[0-9A-Fa-f:.]+\\])(?:/([0-9]{1,5}))?:(.*)$"));
    const QRegularExpressionMatch m = server.match(v);
    if (!v.startsWith(QLatin1Char('/')) && m.hasMatch()) {
        loc.host = m.captured(1);
        loc.port = m.captured(2).toInt();
        loc.folder = m.captured(3);
        // An empty folder stays empty: "srv:" then gives "srv:a.fdb", which the server resolves
        // itself, while an added slash would turn it into the absolute path "/a.fdb". A backslash
        // also counts as an ending, for servers with Windows paths.
        if (!loc.folder.isEmpty() && !loc.folder.endsWith(QLatin1Char('/')) &&
            !loc.folder.endsWith(QLatin1Char('\\')))
            loc.folder += QLatin1Char('/');
        return loc;
    }
    QString folder = v;
    if (QDir::isRelativePath(folder)) {
        // Relative folders hang on the program folder, not on the working folder, so the same
        // setting names the same files wherever the program was started from. The working folder
        // serves only when no program folder was given.
        QString base = programFolder.isEmpty() ? QDir::currentPath() : programFolder;
        folder = QDir(base).filePath(folder);
    }
    // cleanPath drops a trailing slash, except for the root "/", so the slash is put back only
    // when it is absent.
    folder = QDir::cleanPath(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    loc.folder = folder;
    return loc;
}

// ---------------------------------------------------------------------------------------------
// The private Firebird root

namespace {

// The first match wins, so the order of the candidates is their priority. Empty entries, such as
// an unset environment variable, are skipped; otherwise the marker would be looked for in "/".
QString FirstExisting(const QStringList& candidates, const QString& marker) {
    for (const QString& c : candidates) {
        if (!c.isEmpty() && QFileInfo::exists(c + QLatin1Char('/') + marker))
            return c;
    }
    return QString();
}

// The environment variable comes first, but a folder without firebird.msg is passed over silently
// and the search goes on. The usual x86-64 path is tried before the other architecture folders,
// which follow in name order. Empty when nothing is found.
QString SystemFirebirdDir() {
    QStringList candidates;
    candidates << qEnvironmentVariable("VINTU_FIREBIRD_SYSTEM_ROOT");
    candidates << QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
    const QStringList multiarch =
        QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& a : multiarch)
        candidates << QStringLiteral("/usr/lib/") + a + QStringLiteral("/firebird/3.0");
    candidates << QStringLiteral("/usr/lib/firebird/3.0") << QStringLiteral("/opt/firebird");
    return FirstExisting(candidates, QStringLiteral("firebird.msg"));
}

bool EnsureLink(const QString& link, const QString& target, QString* error) {
    const QFileInfo fi(link);
    // The link test must come before exists(), which follows links and is false for one whose
    // target is gone. A link to another place, for instance after the engine moved, is removed and
    // made anew below.
    if (fi.isSymLink()) {
        if (fi.symLinkTarget() == QFileInfo(target).absoluteFilePath() ||
            QFile::symLinkTarget(link) == target)
            return true;
        // The result is not tested here: if the old link stays, QFile::link cannot create the new
        // one and that failure is reported.
        QFile::remove(link);
    } else if (fi.exists()) {
        return true; // a real file or folder put there by hand is kept
    }
    if (!QFile::link(target, link)) {
        if (error)
            *error = QStringLiteral("cannot link %1 to %2").arg(link, target);
        return false;
    }
    return true;
}

// The character-set module is loaded from $(root)/intl, and the engine registers its sets under
// the module's resolved path: through a linked folder that path is the system's, no set is
// found and every attachment with lc_ctype WIN1250 fails ("CHARACTER SET WIN1250 is not
// defined"). So the folder is a real one holding copies, refreshed when the system's change.
bool EnsureCopiedFolder(const QString& folder, const QString& source, QString* error) {
    const QFileInfo fi(folder);
    // The link must go before mkpath, which accepts a link to a folder as an existing folder; the
    // copies would then be written into the folder the link points at.
    if (fi.isSymLink() && !QFile::remove(folder)) {
        if (error)
            *error = QStringLiteral("cannot remove the link %1").arg(folder);
        return false;
    }
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    // Takes the plain files only, not subfolders. A file that has left the source is not deleted
    // from the copy.
    const QFileInfoList files = QDir(source).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& src : files) {
        const QString dst = folder + QLatin1Char('/') + src.fileName();
        const QFileInfo have(dst);
        // Size and modification time together count as "unchanged", which is why the copy below is
        // given the source's time; without it each start would copy all files again. A link in the
        // place of a file is replaced by a real copy even when its target matches.
        if (have.exists() && !have.isSymLink() && have.size() == src.size() &&
            have.lastModified() == src.lastModified())
            continue;
        // Copied aside and renamed over, so another program preparing the same root never
        // loads half a file.
        const QString tmp = dst + QStringLiteral(".part") + QString::number(::getpid());
        // A process that ended in mid-copy may have left a file under this name, and process ids
        // are used again.
        QFile::remove(tmp);
        QFile from(src.absoluteFilePath());
        QFile to(tmp);
        bool ok = from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly);
        // Copies in pieces of 1 MiB. An empty piece before the end of the source means a read
        // error, and a short write also ends the loop with ok false. An empty source file skips
        // the loop and gives an empty copy.
        while (ok && !from.atEnd()) {
            const QByteArray chunk = from.read(1 << 20);
            ok = !chunk.isEmpty() && to.write(chunk) == chunk.size();
        }
        // The time is set while the file is open (Qt needs the handle) and after the data.
        ok = ok && to.flush() &&
             to.setFileTime(src.lastModified(), QFileDevice::FileModificationTime);
        to.close();
        // The temporary file lies beside dst, so both are on one file system and rename replaces
        // dst in a single step. If dst was a link, the link itself is replaced and its target is
        // left alone.
        ok = ok && ::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(dst).constData()) == 0;
        if (!ok) {
            // Only the unfinished piece is removed. Files copied before it stay and are skipped as
            // unchanged on the next run.
            QFile::remove(tmp);
            if (error)
                *error = QStringLiteral("cannot copy %1 to %2").arg(src.absoluteFilePath(), dst);
            return false;
        }
    }
    return true;
}

} // namespace

// Builds the "firebird" folder in the program folder out of links to the system's engine, a copied
// intl folder and its own firebird.conf, then points FIREBIRD at it. It can be run at each start:
// parts already in place are kept. On failure it returns before any environment variable is set,
// with the reason in error.
bool HBX_PrepareFirebirdRoot(const QString& programFolder, QString* error) {
    const QString sys = SystemFirebirdDir();
    if (sys.isEmpty()) {
        if (error)
            *error = QStringLiteral("the Firebird 3 engine files (firebird.msg) were not found");
        return false;
    }
    // Some installations keep the settings files under /etc, apart from the engine; otherwise they
    // are taken from the engine folder.
    const QString etc = QFileInfo::exists(QStringLiteral("/etc/firebird/3.0/plugins.conf"))
                            ? QStringLiteral("/etc/firebird/3.0")
                            : sys;
    QString base = programFolder.isEmpty() ? QDir::currentPath() : programFolder;
    // The path is made absolute because it goes into the environment and must hold when the
    // working folder changes later.
    const QString root = QDir::cleanPath(QDir(base).absoluteFilePath(QStringLiteral("firebird")));
    if (!QDir().mkpath(root)) {
        if (error)
            *error = QStringLiteral("cannot create the folder %1").arg(root);
        return false;
    }
    const QStringList fromSys = {QStringLiteral("plugins"), QStringLiteral("lib"),
                                 QStringLiteral("UDF"), QStringLiteral("firebird.msg")};
    for (const QString& f : fromSys) {
        const QString target = sys + QLatin1Char('/') + f;
        // A part the system does not have is skipped without an error; only a link that cannot be
        // made stops the preparation.
        if (QFileInfo::exists(target) && !EnsureLink(root + QLatin1Char('/') + f, target, error))
            return false;
    }
    const QString intl = sys + QStringLiteral("/intl");
    if (QFileInfo(intl).isDir() &&
        !EnsureCopiedFolder(root + QStringLiteral("/intl"), intl, error))
        return false;
    const QStringList fromEtc = {QStringLiteral("plugins.conf"), QStringLiteral("databases.conf")};
    for (const QString& f : fromEtc) {
        const QString target = etc + QLatin1Char('/') + f;
        if (QFileInfo::exists(target) && !EnsureLink(root + QLatin1Char('/') + f, target, error))
            return false;
    }
    // SuperClassic lets several processes open one database file through the embedded engine.
    // A server that cannot be reached makes an attach fail after ConnectionTimeout seconds
    // (180 by default), which would stall a 24/7 station's writer for minutes.
    const QByteArray conf =
        "# The embedded engine of this program folder; written by the program.\n"
        "ServerMode = SuperClassic\n"
        "ConnectionTimeout = 15\n";
    const QString confName = root + QStringLiteral("/firebird.conf");
    QFile existing(confName);
    // The file is written only when it is absent or differs, so a normal start leaves it
    // untouched. Changes made to it by hand are replaced at the next start; lasting settings
    // belong in the text above.
    if (!existing.open(QIODevice::ReadOnly) || existing.readAll() != conf) {
        existing.close();
        QFile out(confName);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(conf) != conf.size()) {
            if (error)
                *error = QStringLiteral("cannot write %1").arg(confName);
            return false;
        }
    }
    // Set only after the folder is complete, so a failed preparation leaves the engine's own root
    // setting in force. The engine reads it when it starts up, so a change after that comes too
    // late.
    qputenv("FIREBIRD", QFile::encodeName(root));
    // Every process sharing a database must use the same lock folder. Without a setting the
    // engine uses /tmp/firebird; when that one is not ours to write, one per user is used.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QByteArray lockDir = "/tmp/firebird";
        // A folder that does not exist yet is no obstacle, as the engine makes it. For user id
        // 1000 the fallback is /tmp/firebird-1000; all programs of that user arrive at the same
        // name and so still share their locks.
        if (QFileInfo::exists(QString::fromLatin1(lockDir)) &&
            ::access(lockDir.constData(), W_OK | X_OK) != 0)
            qputenv("FIREBIRD_LOCK", "/tmp/firebird-" + QByteArray::number(uint(::getuid())));
    }
    if (error)
        error->clear();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Schema scripts

QString HBX_SchemaScript(THBX_Schema which) {
    switch (which) {
    case THBX_Schema::Main:
        return QString::fromUtf8(kHbxSchema_vintu_mes);
    case THBX_Schema::Station:
        return QString::fromUtf8(kHbxSchema_vintu_station);
    case THBX_Schema::Foto:
        return QString::fromUtf8(kHbxSchema_foto_base);
    }
    return QString();
}

// CreateSchemaDatabases uses these names both to create the files and to look for existing ones.
// SetNewZuveVeda holds the photo file's name as its own literal, so the two must be changed
// together.
QString HBX_SchemaFileName(THBX_Schema which) {
    switch (which) {
    case THBX_Schema::Main:
        return QStringLiteral("vintu_mes.fdb");
    case THBX_Schema::Station:
        return QStringLiteral("vintu_station.fdb");
    case THBX_Schema::Foto:
        return QStringLiteral("foto_base.fdb");
    }
    return QString();
}

namespace {

// isql's own commands, which the engine does not know.
bool IsIsqlCommand(const QString& stmt) {
    // The pattern must cover the whole statement, so "COMMIT" and "COMMIT WORK" are dropped while
    // "COMMIT RETAIN" goes to the engine. Only the listed SET words match: "SET GENERATOR G TO 5"
    // is real SQL and is kept.
    static const QRegularExpression re(
        QStringLiteral("^(COMMIT(\\s+WORK)?|SET\\s+(AUTODDL|NAMES|SQL\\s+DIALECT|ECHO|LIST|BAIL|"
                       "WARNINGS|STATS|COUNT|PLAN|HEADING|TIME|BLOBDISPLAY)\\b.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(stmt).hasMatch();
}

} // namespace

// Cuts a script into statements in one pass, with comments removed and isql commands left out.
// After "SET TERM ^ ;" the terminator is "^", so the semicolons inside a procedure body no longer
// cut it, until "SET TERM ; ^" brings ";" back. On an unclosed quote or comment it returns false
// and leaves the statements list as it was.
bool HBX_SplitSqlScript(const QString& script, QStringList* statements, QString* error) {
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    // Set once the current piece holds more than blanks and comments, so empty pieces such as the
    // one in ";;" give no statement.
    bool meaningful = false;
    const int n = script.size();
    int i = 0;
    int line = 1;
    // Ends the current piece: it is either an empty piece, a SET TERM that changes the terminator,
    // an isql command, or a statement for the list. The flag is saved first because the state is
    // cleared on each of these paths.
    auto finish = [&]() {
        const QString stmt = cur.trimmed();
        const bool had = meaningful;
        cur.clear();
        meaningful = false;
        if (!had)
            return;
        const QRegularExpressionMatch m = setTerm.match(stmt);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        if (!IsIsqlCommand(stmt))
            out << stmt;
    };
    // Quotes and comments are tested before the terminator, so a ";" inside them does not end a
    // statement, and a quote mark inside a comment does not open a text.
    while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int start = i++;
            // The search for the closing quote can run to the end of the script, so the line where
            // the quote opened is kept for the message.
            const int startLine = line;
            bool closed = false;
            while (i < n) {
                if (script[i] == QLatin1Char('\n'))
                    ++line;
                if (script[i] == c) {
                    // A doubled quote is a quote character inside the text, not its end: 'it''s;
                    // ok' is taken as one piece, semicolon included, and copied unchanged.
                    if (i + 1 < n && script[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                ++i;
            }
            if (!closed) {
                if (error)
                    *error = QStringLiteral("unclosed quote from line %1").arg(startLine);
                return false;
            }
            cur += QStringView(script).mid(start, i - start);
            meaningful = true;
        } else if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            // Comments are left out of the statements, so "-- x\nSET TERM ^" is still SET TERM.
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const int end = script.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) {
                if (error)
                    *error = QStringLiteral("unclosed comment from line %1").arg(line);
                return false;
            }
            // The line breaks inside the comment are counted, so later messages still give the
            // right line.
            line += int(QStringView(script).mid(i, end + 2 - i).count(QLatin1Char('\n')));
            cur += QLatin1Char(' ');
            i = end + 2;
        } else if (QStringView(script).mid(i).startsWith(term)) {
            finish();
            i += term.size();
        } else {
            if (c == QLatin1Char('\n'))
                ++line;
            if (!c.isSpace())
                meaningful = true;
            cur += c;
            ++i;
        }
    }
    // The last statement may come without a terminator.
    finish();
    if (statements)
        *statements = out;
    if (error)
        error->clear();
    return true;
}

// ---------------------------------------------------------------------------------------------
// THBX_SQL_Parser

bool THBX_SQL_Parser::make() {
    static const QRegularExpression sep(QStringLiteral("[,\\s]+"));
    const QStringList names = field_list.split(sep, Qt::SkipEmptyParts);
    const QStringList extra = field_list_only_insert.split(sep, Qt::SkipEmptyParts);
    // Cleared before the names are checked, so that after a false result no text of an earlier
    // call is left to be used by mistake.
    insert_list.clear();
    insert_list2.clear();
    insert_full.clear();
    update_list.clear();
    for (const QString& n : names + extra) {
        // The names go into the SQL text as they are, without quoting, so a single unfit name
        // refuses the whole set.
        if (!FIB_IsSafeIdentifier(n))
            return false;
    }
    QString il = QStringLiteral("(");
    QString il2 = QStringLiteral("VALUES (");
    QString ul = QStringLiteral("Set ");
    for (const QString& n : names) {
        il += n + QLatin1Char(',');
        il2 += QLatin1Char(':') + n + QLatin1Char(',');
        ul += n + QStringLiteral("=:") + n + QLatin1Char(',');
    }
    for (const QString& n : extra) {
        il += n + QLatin1Char(',');
        il2 += QLatin1Char(':') + n + QLatin1Char(',');
    }
    if (il.endsWith(QLatin1Char(',')))
        il.chop(1);
    if (il2.endsWith(QLatin1Char(',')))
        il2.chop(1);
    if (ul.endsWith(QLatin1Char(',')))
        ul.chop(1);
    insert_list = il + QLatin1Char(')');
    insert_list2 = il2 + QLatin1Char(')');
    insert_full = insert_list + QLatin1Char(' ') + insert_list2;
    update_list = ul;
    return true;
}

// ---------------------------------------------------------------------------------------------
// THBX_DBIdList

void THBX_DBIdList::GetIdFromDS(TpFIBQuery* DS, const QString& L_field) {
    // Fills the list from the ID column of an open query. With L_field given, rows where that
    // field is 0 are left out. A null or closed query, or one without a needed field, gives an
    // empty list with use false.
    count = 0;
    const int idIdx = DS && DS->IsOpen() ? DS->FieldIndex(QStringLiteral("ID")) : -1;
    const int flagIdx = (DS && !L_field.isEmpty()) ? DS->FieldIndex(L_field) : -1;
    if (idIdx < 0 || (!L_field.isEmpty() && flagIdx < 0)) {
        count = 0;
        use = false;
        return;
    }
    // Starts from the first row and leaves the query at the end or at the row where the limit was
    // reached; its former position is not restored. Rows after the first 1000 accepted ids are
    // ignored.
    for (DS->First(); !DS->Eof() && count < 1000; DS->Next()) {
        if (flagIdx >= 0 && DS->Fields(flagIdx).AsInteger() == 0)
            continue;
        idarray[size_t(count++)] = DS->Fields(idIdx).AsInteger();
    }
    // Entries past count may still hold ids of an earlier call, so readers must go by count.
    use = count > 0;
}

void THBX_DBIdList::reset() {
    idarray.fill(0);
    count = 0;
}

// ---------------------------------------------------------------------------------------------
// THBX_DBWindows, THBX_DBTool

QString THBX_DBWindows::ErrorHtml(const QString& aBaseName, const QString& aError,
                                  const QString& aIniFile) {
    // File names and engine messages may hold "<" or "&", so all three are escaped before they
    // join the markup: "a<b" becomes "a&lt;b".
    QString html = QStringLiteral("<b>") + aBaseName.toHtmlEscaped() + QStringLiteral("</b><br>") +
                   aError.toHtmlEscaped();
    if (!aIniFile.isEmpty())
        html += QStringLiteral("<br>") + aIniFile.toHtmlEscaped();
    return html;
}

void THBX_DBWindows::ErrorForm(const QString& aBaseName, const QString& aError,
                               const QString& aIniFile) {
    HBX.D->OK_Stop(ErrorHtml(aBaseName, aError, aIniFile));
}

bool THBX_DBWindows::DatabaseStructureUpdate(const QString&, const QString&) {
    return false;
}

namespace {

// Login and password are joined into the parameter texts here, so a later change of db_key_login
// or db_key_pass does not reach a database already made. The result is not open and has no file
// name yet.
std::unique_ptr<TpFIBDatabase> MakeDatabase(const THBX_DBDB& cfg) {
    auto db = std::make_unique<TpFIBDatabase>();
    // The driver always talks UTF8 on the wire and the server converts a WIN1250 database's
    // texts to it; the parameter states what the connection asks for.
    db->DBParams << QStringLiteral("user_name=") + cfg.db_key_login
                 << QStringLiteral("password=") + cfg.db_key_pass
                 << (cfg.use_utf8 ? QStringLiteral("lc_ctype=UTF8")
                                  : QStringLiteral("lc_ctype=WIN1250"));
    db->SQLDialect = 3;
    db->UseLoginPrompt = false;
    return db;
}

} // namespace

THBX_DBTool::THBX_DBTool() : windows_(std::make_unique<THBX_DBWindows>()) {}
THBX_DBTool::~THBX_DBTool() = default;

void THBX_DBTool::InstallWindows(std::unique_ptr<THBX_DBWindows> windows) {
    // A null argument brings back the plain THBX_DBWindows, so the methods that pass calls on to
    // windows_ need no null test.
    windows_ = windows ? std::move(windows) : std::make_unique<THBX_DBWindows>();
}

std::unique_ptr<TpFIBDatabase> THBX_DBTool::createDB() {
    return MakeDatabase(*HBX.DB);
}

void THBX_DBTool::createQT(TpFIBDatabase* db, std::unique_ptr<TpFIBTransaction>& TR,
                           std::unique_ptr<TpFIBQuery>& Q) {
    // The old query goes first because it refers to the old transaction, which the next assignment
    // destroys.
    Q.reset();
    TR = std::make_unique<TpFIBTransaction>(db);
    Q = std::make_unique<TpFIBQuery>();
    Q->Database = db;
    Q->SetTransaction(TR.get());
}

void THBX_DBTool::createDST(TpFIBDatabase* db, std::unique_ptr<TpFIBTransaction>& TR,
                            std::unique_ptr<TpFIBDataSet>& DS) {
    // Same order as in createQT: the data set is released before the transaction it uses is
    // replaced.
    DS.reset();
    TR = std::make_unique<TpFIBTransaction>(db);
    DS = std::make_unique<TpFIBDataSet>();
    DS->Database = db;
    DS->SetTransaction(TR.get());
    TmyFibDataBase::DefaultsDataSet(DS.get());
}

void THBX_DBTool::CreateSingleQuery(std::unique_ptr<TpFIBDatabase>& db,
                                    std::unique_ptr<TpFIBTransaction>& TR,
                                    std::unique_ptr<TpFIBQuery>& Q, const QString& filename) {
    // Query and transaction are released before createDB's result replaces the database they were
    // bound to. The new database gets its file name but is not opened; that is left to the caller.
    Q.reset();
    TR.reset();
    db = createDB();
    db->DBName = filename;
    createQT(db.get(), TR, Q);
}

void THBX_DBTool::CreateSingleDBDS(std::unique_ptr<TpFIBDatabase>& db,
                                   std::unique_ptr<TpFIBTransaction>& TR,
                                   std::unique_ptr<TpFIBDataSet>& DS, const QString& filename) {
    DS.reset();
    TR.reset();
    db = createDB();
    db->DBName = filename;
    createDST(db.get(), TR, DS);
}

QString THBX_DBTool::ServerDatabaseName(const QString& fileName) const {
    // The setting is parsed anew at each call, so a changed path_SerwerDataBase counts from the
    // next connect. "srv:/data" with "a.fdb" gives "srv:/data/a.fdb".
    return HBX_ParseDBLocation(HBX.CFG->A.path_SerwerDataBase, HBX.CFG->A.path_exe)
        .DatabaseName(fileName);
}

// Each failure is shown here through ErrorForm, so callers need not report it again. The ini file
// name serves only that message. A null db means that CreateBaseDataBase has not made the object.
bool THBX_DBTool::DB_Link(TpFIBDatabase* db, const QString& filename, const QString& inifile) {
    if (!db) {
        ErrorForm(filename, QStringLiteral("the database objects were not created"), inifile);
        return false;
    }
    // An earlier connection is closed before the name changes, so the open below is sure to use
    // the new file.
    db->Close();
    db->DBName = filename;
    if (db->Open())
        return true;
    ErrorForm(filename, db->LastError().text, inifile);
    return false;
}

bool THBX_DBTool::Connect_HBX_Net_Databases(const QString& filename, const QString& inifile) {
    const QString ini = inifile.isEmpty() ? HBX.CFG->A.SerwerIniFileName : inifile;
    THBX_DBDB* dbs = HBX.DB;
    // The photo database is tried only after the main one is open. If it then fails, the result is
    // false although the main database stays open.
    if (!DB_Link(dbs->BaseDataBase, ServerDatabaseName(filename), ini))
        return false;
    if (dbs->Use_DataBase_Foto)
        return DB_Link(dbs->FOTODataBase, ServerDatabaseName(dbs->ZuveVedaFile), ini);
    return true;
}

bool THBX_DBTool::Connect_HBX_1s_Databases(const QString& filename, bool test) {
    QString folder = HBX.CFG->A.local_database_path;
    // The prefix makes the parser see a server: "/data/" becomes "localhost:/data/", so the files
    // are opened through the local Firebird server and not by the embedded engine.
    if (test)
        folder = QStringLiteral("localhost:") + folder;
    const THBX_DBLocation loc = HBX_ParseDBLocation(folder, HBX.CFG->A.path_exe);
    THBX_DBDB* dbs = HBX.DB;
    const bool ok = DB_Link(dbs->BaseDataBase, loc.DatabaseName(filename), QString());
    // Here the photo database does not decide the result, unlike in Connect_HBX_Net_Databases: its
    // failure is shown, but the method still reports the main database.
    if (ok && dbs->Use_DataBase_Foto)
        DB_Link(dbs->FOTODataBase, loc.DatabaseName(dbs->ZuveVedaFile), QString());
    return ok;
}

bool THBX_DBTool::Simple_Connect_Databases(const QString& filename, const QString& inifile) {
    Q_UNUSED(inifile);
    const bool ok = HBX.CFG->A.network
                        ? Connect_HBX_Net_Databases(filename, QString())
                        : Connect_HBX_1s_Databases(filename, HBX.CFG->A.dbg_1stdatabase_test);
    TappVersionS& v = HBX.CFG->V.S;
    // Only a program that names both table and field has its version number read from the
    // database; otherwise nr_db_read keeps its value.
    if (!v.nr_db_table.isEmpty() && !v.nr_db_field.isEmpty())
        v.nr_db_read = myFib.GetInteger(HBX.DB->TOOLIBQ, 1, v.nr_db_table, v.nr_db_field);
    return ok;
}

void THBX_DBTool::ErrorForm(const QString& aBaseName, const QString& aError,
                            const QString& aIniFile) {
    windows_->ErrorForm(aBaseName, aError, aIniFile);
}

void THBX_DBTool::DataBaseBackup() {
    windows_->DataBaseBackup();
}
void THBX_DBTool::DataBaseBackupCopyFile() {
    windows_->DataBaseBackupCopyFile();
}
void THBX_DBTool::DataBaseInfo() {
    windows_->DataBaseInfo();
}

bool THBX_DBTool::DatabaseStructureUpdate(const QString& aname, const QString& script) {
    return windows_->DatabaseStructureUpdate(aname, script);
}

bool THBX_DBTool::Is_Table(const QString& tabela) {
    TpFIBDatabase* db = HBX.DB->BaseDataBase;
    // Firebird stores unquoted names in capitals, so "clients" is looked up as "CLIENTS". A table
    // created under a quoted name with small letters is not found. Without a database the answer
    // is false.
    return db && db->UserTableNames().contains(tabela.trimmed().toUpper());
}

bool THBX_DBTool::Is_Field(const QString& tabela, const QString& pole) {
    TpFIBDatabase* db = HBX.DB->BaseDataBase;
    return db && db->FieldNames(tabela).contains(pole.trimmed().toUpper());
}

// Turns a short mask into an SQL expression: ">" opens a text after a field, "<" closes it before
// the next field, and "^" is a bare quote. "NAME> (<CODE>)^" becomes NAME||' ('||CODE||')'. The
// three characters therefore cannot stand for themselves in a mask.
QString THBX_DBTool::splf(const QString& mask) {
    QString s = mask;
    s.replace(QLatin1Char('>'), QStringLiteral("||'"));
    s.replace(QLatin1Char('<'), QStringLiteral("'||"));
    s.replace(QLatin1Char('^'), QLatin1Char('\''));
    return s;
}

bool THBX_DBTool::RunScript(TpFIBDatabase* db, const QString& script, QString* error) {
    QStringList statements;
    QString err;
    if (!HBX_SplitSqlScript(script, &statements, &err)) {
        if (error)
            *error = err;
        return false;
    }
    TpFIBTransaction tr(db);
    TpFIBQuery q;
    // Procedure and trigger bodies write their own variables as :NAME; with the check on, these
    // would be taken for query parameters.
    q.ParamCheck = false;
    q.SetTransaction(&tr);
    for (int i = 0; i < statements.size(); ++i) {
        // The run stops at the first statement that fails; the ones after it are not tried.
        const TFIBError e = FIB_Execute(&q, {statements[i], {}, true});
        if (!e.IsEmpty()) {
            if (error)
                *error = QStringLiteral("statement %1 (%2): %3")
                             .arg(i + 1)
                             .arg(statements[i].section(QLatin1Char('\n'), 0, 0).left(80), e.text);
            return false;
        }
    }
    if (error)
        error->clear();
    return true;
}

bool THBX_DBTool::CreateDatabaseWithSchema(const QString& dbname, const QString& user,
                                           const QString& password, const QString& script,
                                           QString* error) {
    TFIBError ferr;
    // After this call the database exists, and a later failure here does not remove it;
    // CreateSchemaDatabases clears up the local files.
    if (!FIB_CreateDatabase(dbname, user, password, &ferr)) {
        if (error)
            *error = ferr.text;
        return false;
    }
    TpFIBDatabase db;
    db.Name = QStringLiteral("schema");
    db.DBName = dbname;
    db.DBParams << QStringLiteral("user_name=") + user << QStringLiteral("password=") + password
                << QStringLiteral("lc_ctype=UTF8");
    if (!db.Open()) {
        if (error)
            *error = db.LastError().text;
        return false;
    }
    const bool ok = RunScript(&db, script, error);
    db.Close();
    return ok;
}

// Creates the main, station and photo databases in one place. For a local folder it is all or
// none: existing files refuse the run, and a failure removes what was made. On a server the files
// can be neither checked nor deleted from here, so databases made before a failure stay. The
// created list is filled only on success.
bool THBX_DBTool::CreateSchemaDatabases(const QString& baza, const QString& programFolder,
                                        const QString& user, const QString& password,
                                        QStringList* created, QString* error) {
    const THBX_DBLocation loc = HBX_ParseDBLocation(baza, programFolder);
    if (!loc.IsServer() && !QDir().mkpath(loc.folder)) {
        if (error)
            *error = QStringLiteral("cannot create the folder %1").arg(loc.folder);
        return false;
    }
    const THBX_Schema all[] = {THBX_Schema::Main, THBX_Schema::Station, THBX_Schema::Foto};
    if (!loc.IsServer()) {
        // All three names are checked before the first file is made. The removal below relies on
        // this: it deletes only files that were not there when the run began.
        for (THBX_Schema s : all) {
            const QString file = loc.folder + HBX_SchemaFileName(s);
            if (QFileInfo::exists(file)) {
                if (error)
                    *error = QStringLiteral("%1 already exists").arg(file);
                return false;
            }
        }
    }
    QStringList made;
    for (THBX_Schema s : all) {
        const QString name = loc.DatabaseName(HBX_SchemaFileName(s));
        QString err;
        const bool ok = CreateDatabaseWithSchema(name, user, password, HBX_SchemaScript(s), &err);
        // Noted before the result is looked at, so a file whose schema failed halfway is removed
        // too. If the station schema fails, the finished main file and the partial station file
        // both go.
        if (!loc.IsServer() && QFileInfo::exists(loc.folder + HBX_SchemaFileName(s)))
            made << loc.folder + HBX_SchemaFileName(s);
        if (!ok) {
            // A half-made database is worse than none: the files of this run go.
            if (!loc.IsServer()) {
                for (const QString& f : made)
                    QFile::remove(f);
            }
            if (error)
                *error = name + QStringLiteral(": ") + err;
            return false;
        }
        if (loc.IsServer())
            made << name;
    }
    if (created)
        *created = made;
    if (error)
        error->clear();
    return true;
}

// ---------------------------------------------------------------------------------------------
// THBX_DBDB

THBX_DBDB::THBX_DBDB() = default;

THBX_DBDB::~THBX_DBDB() {
    // Statements before their transactions, transactions before their databases.
    toolibq_.reset();
    toolds_.reset();
    fotoibq_.reset();
    TTQ.reset();
    TTDS.reset();
    TTQF.reset();
    base_.reset();
    foto_.reset();
}

// Reads an optional login from an ini file. No file, or use_key off, is a success that leaves the
// present login alone; false is returned only when the key is in use but cannot be decoded.
bool THBX_DBDB::ReadKeyFile(const QString& fileName, QString* error) {
    if (!QFileInfo::exists(fileName))
        return true;
    TIniFile ini(fileName);
    if (!ini.ReadBool(QStringLiteral("sql_key"), QStringLiteral("use_key"), false))
        return true;
    const QString key = ini.ReadString(QStringLiteral("sql_key"), QStringLiteral("key"), QString());
    const QByteArray latin = key.toLatin1();
    // The comparison catches characters outside Latin-1, which toLatin1 replaces with another
    // character. The length test asks for the padded form: a key of 6 characters is refused, one
    // of 8 is decoded.
    bool valid = !key.isEmpty() && key.size() % 4 == 0 && QString::fromLatin1(latin) == key;
    QByteArray decoded;
    if (valid) {
        const auto r =
            QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
        valid = bool(r);
        if (valid)
            decoded = r.decoded;
    }
    if (!valid) {
        if (error)
            *error = QStringLiteral("%1: section [sql_key], key \"key\": Base64: Incorrect string "
                                    "format")
                         .arg(QDir::toNativeSeparators(fileName));
        return false;
    }
    const QString text = QString::fromUtf8(decoded);
    // The first "$" parts login from password, so a password may contain "$" but a login may not.
    // Blanks are removed everywhere: "AB C$x y" gives "ABC" and "xy". Without a "$" the whole text
    // is the login and the password is empty.
    const int dollar = text.indexOf(QLatin1Char('$'));
    QString login = dollar < 0 ? text : text.left(dollar);
    QString pass = dollar < 0 ? QString() : text.mid(dollar + 1);
    login.remove(QLatin1Char(' '));
    pass.remove(QLatin1Char(' '));
    db_key_login = login;
    db_key_pass = pass;
    use_change_login = true;
    return true;
}

// Settles the credentials, then builds the database objects, their transactions and the tool
// queries, all unopened. It may be called again, but pointers taken earlier from BaseDataBase,
// TOOLIBQ and the like are then dead and must be fetched anew. HBX.DBTool must exist by now.
void THBX_DBDB::CreateBaseDataBase() {
    // The deployment's password: serwer.ini [sql] password, else VINTU_DB_PASSWORD; there is
    // no built-in one (the embedded engine needs none).
    const TIniFile* serwer = HBX.CFG->A.SerwerIni.get();
    QString pass;
    // Asks whether the entry exists, not whether it has text, so an empty password in the ini file
    // still takes precedence over the environment variable.
    if (serwer && serwer->ValueExists(QStringLiteral("sql"), QStringLiteral("password")))
        pass = serwer->ReadString(QStringLiteral("sql"), QStringLiteral("password"), QString());
    else
        pass = qEnvironmentVariable("VINTU_DB_PASSWORD");
    db_key_login = QStringLiteral("SYSDBA");
    db_key_pass = pass;
    use_change_login = false;
    QString error;
    // Comes after the defaults because a valid key replaces both login and password. A bad key
    // throws before any database object is touched, so objects of an earlier call remain.
    if (!ReadKeyFile(HBX.CFG->A.path_exe + QStringLiteral("sql_key.ini"), &error))
        throw THBX_StartError(error.toStdString());

    // On a repeated call the queries, then their transactions, must go before base_ is replaced,
    // because they are bound to the old database.
    toolibq_.reset();
    toolds_.reset();
    fotoibq_.reset();
    TTQ.reset();
    TTDS.reset();
    TTQF.reset();
    base_ = MakeDatabase(*this);
    base_->Name = QStringLiteral("BaseDataBase");
    // base_ owns the object; the public pointer only lends it to the other classes.
    BaseDataBase = base_.get();
    HBX.DBTool->createQT(BaseDataBase, TTQ, toolibq_);
    TOOLIBQ = toolibq_.get();
    HBX.DBTool->createDST(BaseDataBase, TTDS, toolds_);
    TOOLDS = toolds_.get();
    // Cleared even when the photo database is switched off, so a repeated call leaves no pointer
    // to an old one.
    foto_.reset();
    FOTODataBase = nullptr;
    Foto_TOOL_IBQ = nullptr;
    if (Use_DataBase_Foto) {
        foto_ = MakeDatabase(*this);
        foto_->Name = QStringLiteral("FOTODataBase");
        FOTODataBase = foto_.get();
        HBX.DBTool->createQT(FOTODataBase, TTQF, fotoibq_);
        Foto_TOOL_IBQ = fotoibq_.get();
    }
    // The handler is looked up when an error occurs, so OnFIBError may be set or changed after
    // this call. The lambda holds this, which is sound because the databases that keep it belong
    // to this object.
    const auto report = [this](TpFIBDatabase& db, const TFIBError& e) {
        if (pFibErrorHandler1.OnFIBError)
            pFibErrorHandler1.OnFIBError(db, e);
    };
    BaseDataBase->OnLostConnection = report;
    if (FOTODataBase)
        FOTODataBase->OnLostConnection = report;
}

// Changes only the file name and the table name, so it must be called before the databases are
// connected to have an effect on that connect.
void THBX_DBDB::SetNewZuveVeda() {
    ZuveVeda_New = true;
    ZuveVedaFile = QStringLiteral("foto_base.fdb");
    // FotoID is created after DB, so it may still be null here; the table name is then left unset
    // by this call.
    if (HBX.FotoID)
        HBX.FotoID->foto_table = QStringLiteral("FOTOG");
}

// Marks the present objects only: databases built by a later CreateBaseDataBase need this call
// again. autoReconect is set even when there is no database yet.
void THBX_DBDB::BindAutoreconnect() {
    if (BaseDataBase)
        BaseDataBase->AutoReconnect = true;
    if (Use_DataBase_Foto && FOTODataBase)
        FOTODataBase->AutoReconnect = true;
    autoReconect = true;
}
