/*
 * Runs the maintenance windows of the framework's databases: connection error, backup, size
 * information, schema update and file copy. THBX_DBWindowsUI fills a dialog from the global HBX
 * objects and runs it modally. Backup and copy go through THBX_Gbak, which starts gbak, feeds its
 * output line by line to the window's sink and reports the last line as the error. Database names
 * are taken apart by HBX_SplitDBName, whose server part decides whether work is done on local
 * files or through a server. Files written here are created for their owner and then widened by
 * HBX_ProtectLike.
 */
#include "uHBX_CORE_DB_Forms.h"

#include "platform/clock.h"
#include "platform/inifile.h"
#include "thbx_debuger.h"
#include "thbx_htmlabel.h"
#include "thbx_vcl_ui.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_D_Tools.h"
#include "uHBX_Forms.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <filesystem>
#include <sys/stat.h>

namespace {

// The database information window's copy button shows the framework's clipboard picture.
constexpr int kClipboardPicture = 36;

// The parent owns the editor. It starts read-only; in this code only the ini editor of the error
// window is ever unlocked.
QPlainTextEdit* Memo(QWidget* parent, const char* name) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setReadOnly(true);
    return m;
}

// The login of the framework's databases, for gbak.
void TakeLogin(THBX_Gbak& g) {
    // Without a framework database the login fields stay as they were.
    if (HBX.DB) {
        g.user = HBX.DB->db_key_login;
        g.password = HBX.DB->db_key_pass;
    }
}

QString Stamp() {
    return myTime.DateFileName(plat::Clock().Now(), false);
}

// What the tools write from a database holds what the database holds, the password digests
// among it: they create their files for their owner alone, and each file is then opened up as
// far as the database is, never beyond owner and group reading and writing.
constexpr QFileDevice::Permissions kAtMost = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadGroup | QFileDevice::WriteGroup;

void ForOwnerOnly(QProcess& p) {
    // The modifier runs in the child between fork and exec, so the program's own umask is
    // untouched. Mask 0177 turns a requested mode of 0666 into 0600.
    p.setChildProcessModifier([] { ::umask(0177); });
}

// The database's own file when this machine holds it, else empty.
QString LocalFile(const QString& database) {
    // A missing server and "localhost" in any letter case both count as this machine.
    const THBX_DBNameParts p = HBX_SplitDBName(database);
    if (!p.server.isEmpty() && p.server.compare(QLatin1String("localhost"), Qt::CaseInsensitive))
        return QString();
    return p.path();
}

} // namespace

// Gives a written file the database's own rights, cut down to kAtMost: a database with 0664 yields
// 0660. When the database is on another server or cannot be found, the file stays with its owner
// at 0600. False means the rights could not be set; the file itself is kept, and the callers here
// go on after the log line.
bool HBX_ProtectLike(const QString& file, const QString& database) {
    if (!QFileInfo::exists(file))
        return true; // written on a server, under the server's rules
    const QString db = LocalFile(database);
    const QFileDevice::Permissions want =
        !db.isEmpty() && QFileInfo::exists(db)
            ? (QFile::permissions(db) & kAtMost)
            : QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (QFile::setPermissions(file, want))
        return true;
    HBX_DBLog(QStringLiteral("the permissions of ") + file + QStringLiteral(" stay as written"));
    return false;
}

namespace {} // namespace

void HBX_DBLog(const QString& line) {
    if (HBX.DEBUG)
        HBX.DEBUG->Log(line);
}

// Splits at the last slash or backslash, then looks for the server before the first colon of the
// folder part. "srv:/data/base.fdb" gives server "srv", folder "/data/" and file "base.fdb";
// "srv:base" gives no folder. The folder keeps its closing separator, and callers depend on that
// when they append a file name directly.
THBX_DBNameParts HBX_SplitDBName(const QString& name) {
    THBX_DBNameParts p;
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    QString dir = cut >= 0 ? name.left(cut + 1) : QString();
    p.file = cut >= 0 ? name.mid(cut + 1) : name;
    if (cut < 0 && name.contains(u':')) { // "server:file"
        const qsizetype c = name.indexOf(u':');
        p.server = name.left(c);
        p.file = name.mid(c + 1);
        return p;
    }
    const qsizetype colon = dir.indexOf(u':');
    if (colon >= 0) {
        p.server = dir.left(colon);
        dir = dir.mid(colon + 1);
    }
    p.folder = dir;
    return p;
}

// ---------------------------------------------------------------------------------------------
// gbak

QString THBX_Gbak::Program() {
    // Searches the PATH on each call; an empty result means the tool is not installed.
    return QStandardPaths::findExecutable(QStringLiteral("gbak"));
}

// Runs gbak to its end and returns whether it succeeded. A nested event loop keeps the window
// painting and delivers output as it comes, which also means that user events are handled while
// this call is still on the stack. The error text is the last non-empty line gbak printed, or the
// process error if it printed nothing.
bool THBX_Gbak::Run(const QStringList& args, QString* error) {
    const QString program = Program();
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("gbak is not installed");
        return false;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The login travels in the environment because an argument list can be read in the system's
    // process list.
    env.insert(QStringLiteral("ISC_USER"), user);
    // An empty password removes the variable, otherwise one inherited from the program's own
    // environment would be used.
    if (password.isEmpty())
        env.remove(QStringLiteral("ISC_PASSWORD"));
    else
        env.insert(QStringLiteral("ISC_PASSWORD"), password);
    p.setProcessEnvironment(env);
    // With both channels merged, progress and error messages arrive in one stream, and the last
    // line can serve as the error.
    p.setProcessChannelMode(QProcess::MergedChannels);
    ForOwnerOnly(p);
    QString pending;
    QString last;
    // Output arrives in arbitrary pieces, so an unfinished line waits in pending until its newline
    // comes. "writing da" followed by "ta\n" reaches the sink once, as "writing data". With all
    // set, a last line without newline is passed on as well.
    auto drain = [&](bool all) {
        pending += QString::fromLocal8Bit(p.readAll());
        qsizetype nl;
        while ((nl = pending.indexOf(u'\n')) >= 0) {
            const QString line = pending.left(nl).trimmed();
            pending.remove(0, nl + 1);
            if (!line.isEmpty()) {
                last = line;
                if (sink)
                    sink(line);
            }
        }
        if (all && !pending.trimmed().isEmpty()) {
            last = pending.trimmed();
            if (sink)
                sink(last);
            pending.clear();
        }
    };
    // The loop is the context object of the connections, so they end with it and cannot call into
    // this function's locals afterwards.
    QEventLoop loop;
    QObject::connect(&p, &QProcess::readyRead, &loop, [&] { drain(false); });
    QObject::connect(&p, &QProcess::finished, &loop, [&] { loop.quit(); });
    // A program that failed to start never emits finished, so this signal has to end the loop in
    // that case. Other errors are left to finished.
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    p.start(program, args);
    // A start that failed has reported already; only a running tool is waited for.
    if (p.waitForStarted(-1) && p.state() != QProcess::NotRunning)
        loop.exec();
    // Returns at once if the process has already ended. The drain after it collects what was still
    // in the pipe when the loop stopped.
    p.waitForFinished(-1);
    drain(true);
    // A process that never started still reports a normal exit with code 0, so the start failure
    // has to be tested separately.
    const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
                    p.error() != QProcess::FailedToStart;
    if (!ok && error)
        *error = last.isEmpty() ? p.errorString() : last;
    return ok;
}

// A name with a server goes through that server's service manager: "srv:/data/b.fdb" becomes -se
// srv:service_mgr with the path alone. The backup is then written by the server, and file is a
// path on its disk. Without a server gbak opens the database by its name and writes the file
// itself.
bool THBX_Gbak::Backup(const QString& database, const QString& file, QString* error) {
    const THBX_DBNameParts parts = HBX_SplitDBName(database);
    QStringList args{QStringLiteral("-b"), QStringLiteral("-v"), QStringLiteral("-limbo")};
    if (!parts.server.isEmpty())
        args << QStringLiteral("-se") << parts.server + QStringLiteral(":service_mgr")
             << parts.path();
    else
        args << database;
    args << file;
    if (!Run(args, error))
        return false;
    // The result is not used: a backup whose rights could not be adjusted is still a complete
    // backup, and the failure is logged.
    HBX_ProtectLike(file, database);
    return true;
}

// Copies by backup and restore, which gives a consistent file even while the database is in use.
// The target must not exist, because Restore refuses it. The intermediate backup is removed before
// and after, also on failure, and a failed backup skips the restore so that error keeps the
// backup's message.
bool THBX_Gbak::Copy(const QString& database, const QString& target, const QString& backupFile,
                     QString* error) {
    QFile::remove(backupFile);
    const bool copied = Backup(database, backupFile, error) && Restore(backupFile, target, error);
    QFile::remove(backupFile);
    if (copied)
        HBX_ProtectLike(target, database);
    return copied;
}

// Never restores over an existing database; a caller who wants to replace one restores beside it
// and renames, as THBX_DB_CopyForm::Copy does.
bool THBX_Gbak::Restore(const QString& file, const QString& database, QString* error) {
    if (QFileInfo::exists(database)) {
        if (error)
            *error = QStringLiteral("the database exists: ") + database;
        return false;
    }
    return Run({QStringLiteral("-c"), QStringLiteral("-v"), file, database}, error);
}

// ---------------------------------------------------------------------------------------------
// Connection error

THBX_CORE_DB_ErrorForm::THBX_CORE_DB_ErrorForm(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    // Builds the window with the ini editor locked and its unlock box hidden; Setup shows the box
    // when an ini file could be loaded.
    setObjectName(QStringLiteral("THBX_CORE_DB_ErrorForm"));
    setStyleSheet(QStringLiteral("THBX_CORE_DB_ErrorForm { border: 2px solid #800000; }"));
    auto* root = new QVBoxLayout(this);
    heading = new QLabel(QStringLiteral("Brak połączenia z bazą danych "), this);
    heading->setObjectName(QStringLiteral("heading"));
    QFont f = heading->font();
    f.setPointSize(18);
    f.setBold(true);
    heading->setFont(f);
    root->addWidget(heading);
    pathLabel = new THBX_HTMLabel(this);
    pathLabel->setObjectName(QStringLiteral("pathLabel"));
    pathLabel->setMaximumHeight(110);
    root->addWidget(pathLabel);
    errorCaption = new QLabel(QStringLiteral("Zwrócono następujący opis błędu"), this);
    root->addWidget(errorCaption);
    errorText = Memo(this, "errorText");
    errorText->setMaximumHeight(110);
    root->addWidget(errorText);
    iniCaption = new QLabel(QStringLiteral("plik ini"), this);
    root->addWidget(iniCaption);
    iniEditor = Memo(this, "iniEditor");
    HBX_IniStyler(iniEditor->document());
    root->addWidget(iniEditor, 1);
    auto* bar = new QHBoxLayout;
    bOK = HBXF_Button(this, bar, "bOK", QStringLiteral("OK"));
    bClipboard = HBXF_Button(this, bar, "bClipboard", QStringLiteral("Opis do schowka"));
    bFile = HBXF_Button(this, bar, "bFile", QStringLiteral("Opis do pliku txt"));
    bar->addWidget(new QLabel(QStringLiteral("Lang"), this));
    bPL = HBXF_Button(this, bar, "bPL", QStringLiteral("PL"));
    bEN = HBXF_Button(this, bar, "bEN", QStringLiteral("EN"));
    unlock = new QCheckBox(QStringLiteral("Odblokuj edycje"), this);
    unlock->setObjectName(QStringLiteral("unlock"));
    unlock->hide();
    bar->addWidget(unlock);
    bar->addStretch(1);
    bClose = HBXF_Button(this, bar, "bClose", QStringLiteral("X"));
    root->addLayout(bar);
    resize(760, 600);
    dialog_tool.SetMouseDrag(this);

    connect(unlock, &QCheckBox::toggled, this, [this](bool on) { iniEditor->setReadOnly(!on); });
    // Filling the editor from code also emits this signal, so edits count only after Setup has
    // raised iniLoaded_.
    connect(iniEditor, &QPlainTextEdit::textChanged, this, [this] {
        if (iniLoaded_)
            zmiana = true;
    });
    connect(bOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(bClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(bPL, &QPushButton::clicked, this, [this] { SetLang(false); });
    connect(bEN, &QPushButton::clicked, this, [this] { SetLang(true); });
    connect(bClipboard, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(raport.join(u'\n')); });
    connect(bFile, &QPushButton::clicked, this, [this] {
        QString fn =
            QFileDialog::getSaveFileName(this, {}, {}, QStringLiteral("Plik tekstowy (*.txt)"));
        if (fn.isEmpty())
            return;
        if (QFileInfo(fn).suffix().isEmpty())
            fn += QStringLiteral(".txt");
        if (!SaveReport(fn))
            HBX.D->OK_Warning(QStringLiteral("Nie można zapisać pliku ") + fn.toHtmlEscaped());
    });
}

// Must run before the window is shown. The name, mode and ini path are set ahead of PathHtml,
// which reads them, and iniLoaded_ stays false while the editor is filled, so loading is not taken
// for an edit.
void THBX_CORE_DB_ErrorForm::Setup(const QString& aBaseName, const QString& aError,
                                   const QString& aIniFile) {
    db_filename = aBaseName;
    // Mode 0 makes PathHtml say that the ini gives the folder, mode 2 shows opis_deklaracji
    // instead of the ini path, and other values say that the ini gives the whole file path.
    mode = 0;
    errorText->setPlainText(aError);
    ini_filename = aIniFile;
    pathLabel->SetHTML(PathHtml());
    iniLoaded_ = false;
    secrets_.clear();
    if (!aIniFile.isEmpty() && QFileInfo::exists(aIniFile) && ini_.Load(aIniFile)) {
        // The settings are shown as everywhere else: the passwords, the reload PIN and the
        // emergency digest masked. What was masked goes back as it was on a save.
        const QStringList lines = ini_.Text().split(u'\n');
        const QStringList shown = IniMaskSecrets(lines);
        QString section;
        // Relies on masking keeping the number and order of lines. A line that differs from its
        // shown form had a secret, and its real value is stored under section and key: "Pass=abc"
        // below "[DB]" is kept as "abc" under "db" and "pass".
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (SectionOf(lines[i], section) || shown[i] == lines[i])
                continue;
            const qsizetype eq = lines[i].indexOf(u'=');
            secrets_.insert(SecretKey(section, lines[i].left(eq)), lines[i].mid(eq + 1));
        }
        iniEditor->setPlainText(shown.join(u'\n'));
        unlock->show();
    } else {
        iniEditor->setPlainText(QStringLiteral("Nie znaleziono pliku INI [ ") + aIniFile +
                                QStringLiteral(" ]"));
        unlock->hide();
    }
    // The window is not on screen yet, so isVisible() would be false here; isVisibleTo tells
    // whether the box was shown or hidden above.
    iniLoaded_ = unlock->isVisibleTo(this);
    zmiana = false;
    const QString line(43, u'-');
    // The report names the ini file but carries none of its settings. It is built once here, so
    // SetLang does not translate it.
    raport.clear();
    raport << QStringLiteral("Raport o błędnym połączeniu wygenerowany ") +
                  QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    raport << QStringLiteral("Aplikacja: ") + QCoreApplication::applicationFilePath();
    raport << QStringLiteral("Aplikacja usiłowała podłączyć się do bazy ") + aBaseName;
    raport << line << QStringLiteral("Kod błędu:") << line;
    raport << aError.split(u'\n');
    raport << line << QStringLiteral("plik ini: ") + aIniFile;
}

// Builds the coloured path: server in maroon, folder in blue, file name in red. Names and texts
// from outside are escaped, since the label would read a "<" in them as markup.
QString THBX_CORE_DB_ErrorForm::PathHtml() const {
    const THBX_DBNameParts p = HBX_SplitDBName(db_filename);
    auto esc = [](const QString& s) { return s.toHtmlEscaped(); };
    QString h = QStringLiteral("<font size=\"9\">") +
                (langEN ? QStringLiteral("The program tried to connect to a database with a "
                                         "matching path:")
                        : QStringLiteral("Program próbował połaczyć się z bazą danych o "
                                         "naseującej ścieżce:")) +
                QStringLiteral("</font><br>");
    if (!p.server.isEmpty())
        h += QStringLiteral("<font color=\"maroon\">") + esc(p.server) + QStringLiteral(":</font>");
    h += QStringLiteral("<font color=\"blue\">") + esc(p.folder) + QStringLiteral("</font>");
    h += QStringLiteral("<font color=\"red\">") + esc(p.file) + QStringLiteral("</font><br>");
    h += QStringLiteral("<br><font size=\"9\">");
    if (mode == 2) {
        h += esc(opis_deklaracji);
    } else {
        h += QStringLiteral("w pliku ini [ <font color=\"maroon\">") + esc(ini_filename) +
             QStringLiteral("</font> ] <br>");
        if (mode == 0)
            h += langEN ? QStringLiteral("the given path to the database directory, the file "
                                         "name is added by the application")
                        : QStringLiteral("podana ścieżka do katalogu z bazami danych, nazwę "
                                         "pliku dodaje aplikacja");
        else
            h += langEN ? QStringLiteral("given path to the database file")
                        : QStringLiteral("podana ścieżka do pliku bazy danych");
    }
    return h + QStringLiteral("</font>");
}

// Replaces the texts in place and rebuilds the path from the stored fields. The error text, the
// ini editor and the report stay as Setup made them.
void THBX_CORE_DB_ErrorForm::SetLang(bool en) {
    langEN = en;
    heading->setText(en ? QStringLiteral("No database connection")
                        : QStringLiteral("Brak połączenia z bazą danych"));
    bClipboard->setText(en ? QStringLiteral("Descript to clipboard")
                           : QStringLiteral("Opis do schowka"));
    bFile->setText(en ? QStringLiteral("Descript to TXT file")
                      : QStringLiteral("Opis do pliku TXT"));
    errorCaption->setText(en ? QStringLiteral("The following error was returned")
                             : QStringLiteral("Zwrócono następujący opis błędu"));
    iniCaption->setText(en ? QStringLiteral("ini file") : QStringLiteral("Plik ini"));
    unlock->setText(en ? QStringLiteral("Edit enable") : QStringLiteral("Odblokuj edycję"));
    pathLabel->SetHTML(PathHtml());
}

// Writes only when the text was edited and the user agrees. IniText puts the masked values back
// before saving. A failed save gives a warning, and the window closes with accept in either case.
void THBX_CORE_DB_ErrorForm::OkClick() {
    if (zmiana && HBX.D->YesNo(QStringLiteral("Zmieniono plik ini. Zapisać zmiany ?"))) {
        QString error;
        if (!ini_.Save(ini_filename, IniText(), &error))
            HBX.D->OK_Warning(error);
    }
    accept();
}

// A newline cannot occur inside a line of the file, so it separates section and key without
// ambiguity. The key is trimmed and lowered so that "Pass =" and "pass=" meet; SectionOf has
// already lowered the section.
QString THBX_CORE_DB_ErrorForm::SecretKey(const QString& section, const QString& key) {
    return section + u'\n' + key.trimmed().toLower();
}

// Returns true for a section header and stores its name; on other lines section keeps its value,
// which lets callers carry it from line to line. "[ DB ]" and an unclosed "[DB" both give "db".
bool THBX_CORE_DB_ErrorForm::SectionOf(const QString& line, QString& section) {
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return false;
    const qsizetype end = t.indexOf(u']');
    section = (end > 0 ? t.mid(1, end - 1) : t.mid(1)).trimmed().toLower();
    return true;
}

// Returns the editor's text with stored secrets in place of masks. The lookup goes by section and
// key, not by line number, so lines may be added or moved within a section. A value the user typed
// over the mask is no longer equal to it and is kept as typed.
QString THBX_CORE_DB_ErrorForm::IniText() const {
    QStringList lines = iniEditor->toPlainText().split(u'\n');
    QString section;
    for (QString& l : lines) {
        if (SectionOf(l, section) || l.trimmed().startsWith(u';'))
            continue;
        const qsizetype eq = l.indexOf(u'=');
        if (eq <= 0 || l.mid(eq + 1) != QLatin1String(kIniMask))
            continue;
        // A mask for which nothing was stored under this section and key stays as it is.
        const auto it = secrets_.constFind(SecretKey(section, l.left(eq)));
        if (it != secrets_.constEnd())
            l = l.left(eq + 1) + *it;
    }
    return lines.join(u'\n');
}

bool THBX_CORE_DB_ErrorForm::SaveReport(const QString& fileName) const {
    // QSaveFile writes beside the target and replaces it in commit(), which also fails after an
    // earlier write error. That is why the writes are not checked one by one, and an existing
    // report survives a failure.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    f.write(raport.join(u'\n').toUtf8());
    f.write("\n");
    return f.commit();
}

// ---------------------------------------------------------------------------------------------
// Backup

THBX_DB_BackupForm::THBX_DB_BackupForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("THBX_DB_BackupForm"));
    setWindowTitle(QStringLiteral("DataBaseBackup"));
    auto* root = new QVBoxLayout(this);
    auto* h = new QLabel(HBXF_Phrase(179, QStringLiteral("Kopia bazy danych")), this);
    QFont f = h->font();
    f.setBold(true);
    f.setPointSize(14);
    h->setFont(f);
    root->addWidget(h);
    log = Memo(this, "log");
    root->addWidget(log, 1);
    summary = Memo(this, "summary");
    summary->setMaximumHeight(120);
    root->addWidget(summary);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bStart = HBXF_Button(this, bar, "bStart", HBXF_Phrase(173, QStringLiteral("Start")));
    bClose = HBXF_Button(this, bar, "bClose", HBXF_Phrase(9, QStringLiteral("Zamknij")));
    root->addLayout(bar);
    resize(720, 520);
    TakeLogin(gbak);
    // Called from inside Run's event loop, so the log grows while gbak is working.
    gbak.sink = [this](const QString& line) {
        log->appendPlainText(line);
        HBX_DBLog(QStringLiteral("gbak: ") + line);
    };
    connect(bStart, &QPushButton::clicked, this, [this] { Go(); });
    connect(bClose, &QPushButton::clicked, this, [this] { accept(); });
}

// Backs up the listed databases in order and stops at the first failure; backups finished before
// it stay on disk and in made. An empty list succeeds without doing anything.
bool THBX_DB_BackupForm::Go() {
    // Clicks are still delivered while gbak runs, so both buttons are disabled to keep a second
    // run from starting inside the first.
    bClose->setEnabled(false);
    bStart->setEnabled(false);
    log->clear();
    summary->clear();
    made.clear();
    bool ok = true;
    for (const QString& db : databases) {
        const THBX_DBNameParts p = HBX_SplitDBName(db);
        summary->appendPlainText(QStringLiteral("Start generating a copy of the database ") +
                                 p.file);
        // The backup goes next to its database: "/data/base.fdb" becomes "/data/base_", the stamp
        // and ".gbk". For a database with a server this is a path on that server, as Backup
        // expects. Just the last suffix is dropped, so "base.v2.fdb" keeps "base.v2".
        const QString file = p.folder + QFileInfo(p.file).completeBaseName() + u'_' + Stamp() +
                             QStringLiteral(".gbk");
        QString error;
        if (!gbak.Backup(db, file, &error)) {
            HBX_DBLog(QStringLiteral("backup of ") + db + QStringLiteral(" failed: ") + error);
            HBX.D->OK_Warning(QStringLiteral("Kopia bazy nie powiodła się<br>") +
                              error.toHtmlEscaped());
            ok = false;
            break;
        }
        made << file;
        summary->appendPlainText(QStringLiteral("Backup file: ") + file +
                                 QStringLiteral(" generated in database directory"));
        HBX_DBLog(QStringLiteral("backup written: ") + file);
    }
    bClose->setEnabled(true);
    bStart->setEnabled(true);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Database information

THBX_DB_InfoForm::THBX_DB_InfoForm(const std::vector<std::pair<QString, TpFIBQuery*>>& bases,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("THBX_DB_InfoForm"));
    setWindowTitle(HBXF_Phrase(175, QStringLiteral("Informacja o bazie danych")) + u' ' +
                   QCoreApplication::applicationName());
    auto* g = new QGridLayout(this);
    int row = 0;
    // One grid row per database; row also numbers the object names, giving "base0" and "size0" for
    // the first. The captions depend on the order of the list.
    for (const auto& [name, q] : bases) {
        // The main database first, then the picture base.
        auto* caption =
            new QLabel(row == 0 ? HBXF_Phrase(176, QStringLiteral("Głowna baza programu"))
                                : HBXF_Phrase(177, QStringLiteral("Baza grafik")),
                       this);
        caption->setObjectName(QStringLiteral("base%1").arg(row));
        g->addWidget(caption, row, 0);
        auto* e = new QLineEdit(name, this);
        e->setReadOnly(true);
        e->setMinimumWidth(380);
        g->addWidget(e, row, 1);
        auto* copy = new QPushButton(this);
        THBX_VCLWidgets::XiButtonImgList(copy, kClipboardPicture);
        // The name is captured by value, because the list belongs to the caller and the button
        // should not depend on its lifetime.
        connect(copy, &QPushButton::clicked, this,
                [name] { QGuiApplication::clipboard()->setText(name); });
        g->addWidget(copy, row, 2);
        g->addWidget(new QLabel(HBXF_Phrase(178, QStringLiteral("Rozmiar pliku")), this), row, 3);
        const int64_t size = DatabaseSize(q);
        auto* s =
            new QLabel(size < 0 ? QStringLiteral("------")
                                : myStr.MyFormatFloat(QStringLiteral("#,###,##0"), double(size)),
                       this);
        s->setObjectName(QStringLiteral("size%1").arg(row));
        sizes << s;
        g->addWidget(s, row, 4);
        ++row;
    }
    auto* ok = new QPushButton(HBXF_Phrase(3, QStringLiteral("OK")), this);
    ok->setObjectName(QStringLiteral("bOK"));
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    g->addWidget(ok, row, 4);
}

// Multiplies the page count by the page size, both read from Firebird's monitoring table: 1000
// pages of 8192 bytes give 8,192,000. The product is 64-bit, as databases above 4 GB would
// overflow 32 bits. A missing query, a failed statement or an empty result gives -1, which the
// window shows as dashes.
int64_t THBX_DB_InfoForm::DatabaseSize(TpFIBQuery* q) {
    if (!q)
        return -1;
    const TFIBError e =
        FIB_Execute(q, {QStringLiteral("select mon$pages, mon$page_size from mon$database")});
    if (!e.IsEmpty() || q->RecordCount() == 0)
        return -1;
    q->First();
    return q->Fields(0).AsInt64() * q->Fields(1).AsInt64();
}

// ---------------------------------------------------------------------------------------------
// Schema update

THBX_CORE_DB_Updater::THBX_CORE_DB_Updater(TpFIBQuery* q, const QString& caption,
                                           const QString& script, QWidget* parent)
    : QDialog(parent), q_(q) {
    setObjectName(QStringLiteral("THBX_CORE_DB_Updater"));
    setWindowTitle(caption);
    auto* root = new QVBoxLayout(this);
    // Run takes the script from this read-only view, so what is executed is what the user sees.
    scriptView = Memo(this, "scriptView");
    scriptView->setPlainText(script);
    root->addWidget(scriptView, 1);
    logView = Memo(this, "logView");
    root->addWidget(logView, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bRun = HBXF_Button(this, bar, "bRun", QStringLiteral("wykonaj"));
    bClose = HBXF_Button(this, bar, "bClose", QStringLiteral("zamknij"));
    root->addLayout(bar);
    resize(720, 560);
    connect(bRun, &QPushButton::clicked, this, [this] { Run(); });
    connect(bClose, &QPushButton::clicked, this, [this] { Cancel(); });
}

// Cuts the script into numbered commands at lines starting with "##"; the rest of such a line is
// ignored. Lines starting with "//" and blank lines are dropped. Text before the first "##" lands
// in slot 0, which Run does not execute, so a script has to open with "##".
void THBX_CORE_DB_Updater::Split(const QString& script) {
    for (TCommand& c : ucommands)
        c = TCommand();
    int nr = 0;
    for (const QString& line : script.split(u'\n')) {
        QString l = line;
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (l.startsWith(QLatin1String("//")))
            continue;
        if (l.startsWith(QLatin1String("##"))) {
            ++nr;
            continue;
        }
        // Text beyond command number kCommands is left out. Since nr may equal kCommands,
        // ucommands needs kCommands + 1 slots.
        if (l.trimmed().isEmpty() || nr > kCommands)
            continue;
        ucommands[size_t(nr)].sql << l;
        ucommands[size_t(nr)].use = true;
    }
}

// Executes the used commands in ascending order. A failed one is marked in err and logged, and the
// next is still tried; without a query each command counts as failed.
void THBX_CORE_DB_Updater::Run() {
    Split(scriptView->toPlainText());
    for (int n = 1; n <= kCommands; ++n) {
        TCommand& c = ucommands[size_t(n)];
        if (!c.use)
            continue;
        logView->appendPlainText(QStringLiteral("-------------"));
        logView->appendPlainText(c.sql.join(u'\n'));
        bool ok = false;
        // The query belongs to the framework and serves other work too, so its ParamCheck setting
        // is put back after each command.
        if (q_) {
            // Statements of a schema script are PSQL as often as not: no parameters in them.
            const bool check = q_->ParamCheck;
            q_->ParamCheck = false;
            ok = FIB_Execute(q_, {c.sql.join(u'\n'), {}, true}).IsEmpty();
            q_->ParamCheck = check;
        }
        c.err = !ok;
        logView->appendPlainText(ok ? QStringLiteral(">Ok") : QStringLiteral(">Nie wykonano"));
        HBX_DBLog(QStringLiteral("schema update command %1: %2").arg(n).arg(ok ? "ok" : "failed"));
    }
    HBX.D->InfoBox(
        QStringLiteral("Aktualizacja bazy wykonana<br>Możesz kontynuować pracę z programem"));
    // The value 10 is what DatabaseStructureUpdate tests. It says that the run reached its end;
    // how a single command fared is in its err flag and in the log.
    Tag = 10;
    accept();
}

// Tag 0 makes DatabaseStructureUpdate return false.
void THBX_CORE_DB_Updater::Cancel() {
    HBX.D->OK_Warning(QStringLiteral(
        "Anulowałeś aktualizację bazy danych<br> prgram może pracować nieprawidłowo<br>Zamknij "
        "program i uruchom go ponownie celem wykonania aktulizacji"));
    Tag = 0;
    reject();
}

// ---------------------------------------------------------------------------------------------
// Copy

THBX_DB_CopyForm::THBX_DB_CopyForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("THBX_DB_CopyForm"));
    setWindowTitle(QStringLiteral("Kopiowani plików baz danych"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("Katalog do którego zostaną skopiowane bazy"), this));
    auto* trow = new QHBoxLayout;
    target = new QLineEdit(this);
    target->setObjectName(QStringLiteral("target"));
    trow->addWidget(target, 1);
    bBrowse = HBXF_Button(this, trow, "bBrowse", QStringLiteral("..."));
    root->addLayout(trow);
    bCopy =
        HBXF_Button(this, root, "bCopy", QStringLiteral("Skopiuj plik(i) do wybranej lokalizacji"));
    bPack = HBXF_Button(this, root, "bPack",
                        QStringLiteral("Spakuj plik(i) i zapisz archiwum w wybranej lokalizacji"));
    cbStamp = new QCheckBox(QStringLiteral("Nazwę archiwum uzupełnij datą i godziną"), this);
    cbStamp->setChecked(true);
    root->addWidget(cbStamp);
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));
    root->addWidget(status);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setValue(0);
    root->addWidget(progress);
    log = Memo(this, "log");
    root->addWidget(log, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bOK = HBXF_Button(this, bar, "bOK", QStringLiteral("OK"));
    root->addLayout(bar);
    resize(640, 420);
    TakeLogin(gbak);
    gbak.sink = [this](const QString& line) {
        log->appendPlainText(line);
        HBX_DBLog(QStringLiteral("gbak: ") + line);
    };
    // The folder last picked with the browse button is offered again. A path typed by hand is used
    // but not stored.
    if (HBX.CFG && HBX.CFG->A.AppIniFile)
        target->setText(HBX.CFG->A.AppIniFile->ReadString(QStringLiteral("kopia_bazy"),
                                                          QStringLiteral("pth"), QString()));
    connect(bBrowse, &QPushButton::clicked, this, [this] {
        const QString d = HBX.D->GetFolder(target->text(), QString(), QString());
        if (d.isEmpty())
            return;
        target->setText(d);
        if (HBX.CFG && HBX.CFG->A.AppIniFile)
            HBX.CFG->A.AppIniFile->WriteString(QStringLiteral("kopia_bazy"), QStringLiteral("pth"),
                                               d);
    });
    connect(bCopy, &QPushButton::clicked, this, [this] { Copy(); });
    connect(bPack, &QPushButton::clicked, this, [this] { Pack(); });
    connect(bOK, &QPushButton::clicked, this, [this] { accept(); });
}

// Copies the listed databases into the chosen folder. A failure is logged and the next file is
// still tried; the result is true only if all were copied.
bool THBX_DB_CopyForm::Copy() {
    const QString dir = target->text();
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        HBX.D->OK_Stop(QStringLiteral("Nie znalazłem wskazanego katalogu"));
        return false;
    }
    const QStringList names = Members();
    if (names.isEmpty()) {
        NothingListed();
        return false;
    }
    status->setText(QStringLiteral("Rozpoczynam kopiowanie plików"));
    bool ok = true;
    for (const QString& name : names) {
        // Plain concatenation works because sourceFolder ends with a separator, or is empty.
        const QString src = sourceFolder + name;
        const QString dst = QDir(dir).filePath(name);
        // The copy is made whole beside its place and then takes the place of a file of the
        // same name at once: a failed copy leaves that file as it was.
        const QString part = dst + QStringLiteral(".part");
        // A leftover from an interrupted copy has to go, since Restore refuses an existing target.
        QFile::remove(part);
        QString error;
        if (!gbak.Copy(src, part, dst + QStringLiteral(".gbk.part"), &error)) {
            QFile::remove(part);
            log->appendPlainText(QStringLiteral("Błąd kopiowania ") + name + QStringLiteral(": ") +
                                 error);
            HBX_DBLog(QStringLiteral("copy of ") + src + QStringLiteral(" failed: ") + error);
            ok = false;
            continue;
        }
        // Has to be asked before the rename, after which the file exists in both cases.
        const bool replaces = QFileInfo::exists(dst);
        std::error_code ec;
        // This rename replaces an existing file in one step, whereas QFile::rename would refuse.
        // Both names are in the same folder and so on one file system. The rights gbak.Copy set on
        // the part file move along with it.
        std::filesystem::rename(QFile::encodeName(part).toStdString(),
                                QFile::encodeName(dst).toStdString(), ec);
        if (ec) {
            QFile::remove(part);
            log->appendPlainText(QStringLiteral("Błąd kopiowania ") + name + QStringLiteral(": ") +
                                 QString::fromStdString(ec.message()));
            HBX_DBLog(QStringLiteral("copy of ") + src + QStringLiteral(" not put in place: ") +
                      QString::fromStdString(ec.message()));
            ok = false;
            continue;
        }
        log->appendPlainText(
            (replaces ? QStringLiteral("Zastąpiono plik ") : QStringLiteral("Skopiowano plik ")) +
            dst);
        HBX_DBLog(QStringLiteral("copy written: ") + dst);
    }
    status->setText(ok ? QStringLiteral("Pliki skopiowane")
                       : QStringLiteral("Nie wszystkie pliki skopiowano"));
    return ok;
}

// The list comes from fixed slots, and unused ones are empty strings; they are skipped here for
// both Copy and Pack.
QStringList THBX_DB_CopyForm::Members() const {
    QStringList names;
    for (const QString& f : files)
        if (!f.isEmpty())
            names << f;
    return names;
}

void THBX_DB_CopyForm::NothingListed() {
    status->setText(QStringLiteral("Brak plików baz danych do skopiowania"));
    log->appendPlainText(status->text());
    HBX_DBLog(QStringLiteral("database copy: no database files are listed"));
}

QString THBX_DB_CopyForm::CabProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("gcab"));
}

// Writes one cabinet with copies of all listed databases, or none: unlike Copy, the first failed
// database ends the work. The archive is built under a ".part" name, and failures after the
// initial checks clear the status line and leave the reason in the log.
bool THBX_DB_CopyForm::Pack() {
    const QString dir = target->text();
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        HBX.D->InfoBox(QStringLiteral("Nie znalazłem wskazanego katalogu   "));
        return false;
    }
    const QString cab = CabProgram();
    if (cab.isEmpty()) {
        log->appendPlainText(QStringLiteral("Brak programu gcab: archiwum nie zostało zapisane"));
        HBX_DBLog(QStringLiteral("archive not written: gcab is not installed"));
        return false;
    }
    const QStringList members = Members();
    if (members.isEmpty()) {
        NothingListed();
        return false;
    }
    status->setText(QStringLiteral("Kompresuje archiwum"));
    QString name = archiveName;
    if (cbStamp->isChecked())
        name += myTime.DateFileName(plat::Clock().Now(), false);
    const QString file = QDir(dir).filePath(name + QStringLiteral(".cab"));
    // One step for each database and a last one for the archive: two databases give a range of 0
    // to 3, and 3 is reached after the final rename.
    progress->setRange(0, int(members.size()) + 1);
    progress->setValue(0);
    // Consistent copies of the databases first, in a folder "baza" the cabinet takes as it is.
    QTemporaryDir work(QDir(dir).filePath(QStringLiteral(".cab-XXXXXX")));
    if (!work.isValid() || !QDir(work.path()).mkdir(QStringLiteral("baza"))) {
        log->appendPlainText(QStringLiteral("Nie mogę utworzyć katalogu roboczego w ") + dir);
        HBX_DBLog(QStringLiteral("archive not written: no work folder in ") + dir);
        status->setText(QString());
        return false;
    }
    QStringList args{QStringLiteral("-c"), QStringLiteral("-z")};
    const QString part = file + QStringLiteral(".part");
    args << part;
    for (const QString& f : members) {
        QString error;
        // The same intermediate backup name serves each database, because gbak.Copy removes it
        // before and after use.
        if (!gbak.Copy(sourceFolder + f, QDir(work.path()).filePath(QStringLiteral("baza/") + f),
                       QDir(work.path()).filePath(QStringLiteral("copy.gbk")), &error)) {
            log->appendPlainText(QStringLiteral("Błąd kopiowania ") + f + QStringLiteral(": ") +
                                 error);
            HBX_DBLog(QStringLiteral("archive not written, copy of ") + f +
                      QStringLiteral(" failed: ") + error);
            status->setText(QString());
            return false;
        }
        args << QStringLiteral("baza/") + f;
        progress->setValue(progress->value() + 1);
        progress->repaint();
    }
    QProcess p;
    // The member names are relative, "baza/" and the file, so gcab has to start in the work folder
    // to find them and to store them under that folder name.
    p.setWorkingDirectory(work.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    ForOwnerOnly(p);
    p.start(cab, args);
    // Ten seconds are allowed for the start and no limit for the packing, whose time grows with
    // the databases.
    const bool finished = p.waitForStarted(10000) && p.waitForFinished(-1);
    const QString out = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (!out.isEmpty())
        log->appendPlainText(out);
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QFile::remove(part);
        log->appendPlainText(QStringLiteral("Archiwum nie zostało zapisane"));
        HBX_DBLog(QStringLiteral("gcab failed for ") + file + QStringLiteral(": ") + out);
        status->setText(QString());
        return false;
    }
    // QFile::rename does not overwrite, so an archive of the same name is removed first. This
    // happens only after gcab has succeeded; until then the earlier archive is untouched.
    QFile::remove(file);
    if (!QFile::rename(part, file)) {
        QFile::remove(part);
        log->appendPlainText(QStringLiteral("Archiwum nie zostało zapisane: ") + file);
        HBX_DBLog(QStringLiteral("archive not renamed to ") + file);
        status->setText(QString());
        return false;
    }
    // The archive holds several databases but follows the rights of the first one. With a server
    // in sourceFolder it stays readable by its owner alone.
    HBX_ProtectLike(file, sourceFolder + members.first());
    progress->setValue(progress->maximum());
    status->setText(QStringLiteral("Archiwum zapisane do pliku ") + name + QStringLiteral(".cab"));
    HBX_DBLog(QStringLiteral("archive written: ") + file);
    return true;
}

// ---------------------------------------------------------------------------------------------

void THBX_DBWindowsUI::ErrorForm(const QString& aBaseName, const QString& aError,
                                 const QString& aIniFile) {
    // The facade's log gets the text the stop box without windows shows, before the window
    // waits for its OK: a program nobody looks at has said why it stops.
    HBX.D->LogBox(QStringLiteral("stop"), ErrorHtml(aBaseName, aError, aIniFile));
    // After the boxes have been ended no window may wait for an answer; the log entry above is
    // then the whole report.
    if (HBX.D->BoxesEnded())
        return;
    THBX_CORE_DB_ErrorForm f(QApplication::activeWindow());
    f.Setup(aBaseName, aError, aIniFile);
    f.exec(); // a stop of the program (EndBoxes) closes it as the modal window it is
}

void THBX_DBWindowsUI::DataBaseBackup() {
    THBX_DB_BackupForm f(QApplication::activeWindow());
    // The main database comes first, so it is backed up even if the picture base fails later. The
    // picture base is added only when the program uses one.
    if (HBX.DB && HBX.DB->BaseDataBase)
        f.databases << HBX.DB->BaseDataBase->DBName;
    if (HBX.DB && HBX.DB->Use_DataBase_Foto && HBX.DB->FOTODataBase)
        f.databases << HBX.DB->FOTODataBase->DBName;
    f.exec();
}

void THBX_DBWindowsUI::DataBaseBackupCopyFile() {
    THBX_DB_CopyForm f(QApplication::activeWindow());
    if (HBX.DB && HBX.DB->BaseDataBase) {
        // Without the "localhost:" prefix the files count as plain local ones, and gbak opens them
        // directly. "localhost:/data/base.fdb" gives the source folder "/data/", while
        // "srv:/data/base.fdb" keeps "srv:/data/".
        QString name = HBX.DB->BaseDataBase->DBName;
        name.remove(QRegularExpression(QStringLiteral("^localhost:"),
                                       QRegularExpression::CaseInsensitiveOption));
        // A server's databases are backed up through that server.
        const THBX_DBNameParts p = HBX_SplitDBName(name);
        f.sourceFolder = (p.server.isEmpty() ? QString() : p.server + u':') + p.folder;
    }
    // The slots are counted from 1 to 10. Empty ones are passed on as they are and filtered out by
    // Members.
    for (size_t n = 1; n <= 10 && HBX.DBTool; ++n)
        f.files << HBX.DBTool->bazy_do_kopiowania[n];
    if (HBX.DBTool)
        f.archiveName = HBX.DBTool->bazy_do_kopiowania_aFileName;
    f.exec();
}

void THBX_DBWindowsUI::DataBaseInfo() {
    std::vector<std::pair<QString, TpFIBQuery*>> bases;
    // Each name is paired with a query of its own, because the monitoring table describes the
    // database the query is connected to.
    if (HBX.DB && HBX.DB->BaseDataBase)
        bases.emplace_back(HBX.DB->BaseDataBase->DBName, HBX.DB->TOOLIBQ);
    if (HBX.DB && HBX.DB->Use_DataBase_Foto && HBX.DB->FOTODataBase)
        bases.emplace_back(HBX.DB->FOTODataBase->DBName, HBX.DB->Foto_TOOL_IBQ);
    THBX_DB_InfoForm f(bases, QApplication::activeWindow());
    f.exec();
}

// Shows the script and waits for the user. The result is true only after Run has gone through the
// commands. Without a framework database the window still opens, with a null query.
bool THBX_DBWindowsUI::DatabaseStructureUpdate(const QString& aname, const QString& script) {
    THBX_CORE_DB_Updater f(HBX.DB ? HBX.DB->TOOLIBQ : nullptr, aname, script,
                           QApplication::activeWindow());
    f.exec();
    return f.Tag == 10;
}
