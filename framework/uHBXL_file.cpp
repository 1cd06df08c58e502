/*
 * Builds paths, measures, empties and time-stamps files and folders, passes single values to and
 * from ini files, and opens documents, web addresses and programs. The file methods keep no state
 * between calls, and empty input or a failed open ends in 0, false or nothing done. Whatever is
 * started goes through SystemShell(), which picks the shell given to SetSystemShell() or else a
 * built-in one based on xdg-open. Emptying a folder and waiting serve Qt events on the
 * application's own thread, so other handlers can run before these calls return.
 */
#include "uHBXL.h"

#include "uHBXL_FIB.h"
#include "uHBX_RES.h"

#include "platform/inifile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QThread>

QString MojKatalog() {
    return ProgramFolder();
}

// Only joins text and creates nothing. No separator is put before katalog, so ProgramFolder() has
// to end in one.
QString PodKatalog(const QString& katalog) {
    return ProgramFolder() + katalog + u'/';
}

// ---------------------------------------------------------------------------------------------
// Tmyfile

QString Tmyfile::GetSpecialFolderPath(int FolderIndex) const {
    // The leading :: picks the free function; without it the method would call itself for ever.
    return ::GetSpecialFolderPath(FolderIndex);
}

QString Tmyfile::f_MojeDokumenty() const {
    return ::GetSpecialFolderPath(CSIDL_PERSONAL);
}

QString Tmyfile::f_DaneAplikacji() const {
    return ::GetSpecialFolderPath(CSIDL_COMMON_APPDATA);
}

QString Tmyfile::f_FolderTemp() const {
    // The cut comes after the slash is added, so the result ends in a slash only while it fits
    // into 260 characters.
    return (QDir::tempPath() + u'/').left(260);
}

QString Tmyfile::ForceBackslash(const QString& PathName) const {
    return ::ForceBackslash(PathName);
}

bool Tmyfile::MakeDir(const QString& dir) const {
    // An empty path has to be refused here, because QDir takes it as the current folder and would
    // report success.
    if (dir.isEmpty())
        return false;
    return QDir(dir).exists() || QDir().mkpath(dir);
}

// Keeps ASCII letters, digits, dot, underscore and tilde and turns each other character into an
// underscore: "żółw 1.txt" gives "___w_1.txt". Different texts can therefore end in the same name.
// The result is never empty, never starts with a dot and has at most 255 characters.
QString Tmyfile::MakeValidFileName(const QString& Str) const {
    QString r;
    r.reserve(Str.size());
    for (qsizetype i = 0; i < Str.size(); ++i) {
        const char16_t u = Str.at(i).unicode();
        const bool ok = u == u'.' || u == u'_' || u == u'~' || (u >= u'0' && u <= u'9') ||
                        (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
        r.append(ok ? QChar(u) : QChar(u'_'));
        // A character beyond the 16-bit range is one character of the name, not two.
        if (QChar::isHighSurrogate(u) && i + 1 < Str.size() && Str.at(i + 1).isLowSurrogate())
            ++i;
    }
    if (r.isEmpty())
        r = QStringLiteral("-");
    if (r.startsWith(u'.'))
        r.prepend(u'_');
    return r.left(255);
}

QString Tmyfile::WymienPlikWSciezce(const QString& path, const QString& newfile) const {
    // Without a separator lastIndexOf gives -1, so left(0) is empty and newfile alone is returned.
    // "a/b.txt" with "c.txt" gives "a/c.txt".
    const qsizetype i = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.left(i + 1) + newfile;
}

// The file is really opened, so one that cannot be read counts as 0, the same answer as for an
// empty file.
int64_t Tmyfile::RozmiarPliku(const QString& path) const {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const qint64 n = f.size();
    return n < 0 ? 0 : n;
}

// Adds up the files directly in dir and, with subdir, those in its subfolders. Folders whose name
// starts with a dot are left out, but files with such names count.
int64_t Tmyfile::RozmiarKatalogu(const QString& dir, bool subdir) const {
    const QDir d(::ForceBackslash(dir));
    if (dir.isEmpty() || !d.exists())
        return 0;
    int64_t sum = 0;
    const QFileInfoList entries =
        d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        if (e.isDir()) {
            // A folder link is not entered: it could lead back up and never end.
            if (subdir && !e.isSymLink() && !e.fileName().startsWith(u'.'))
                sum += RozmiarKatalogu(e.filePath(), true);
        } else if (e.exists()) {
            sum += e.size();
        }
    }
    return sum;
}

// Works on one level only: files and links go, folders go if empty, and names starting with a dot
// stay. Failed removals are not reported.
void Tmyfile::KasujzKatalogu(const QString& StartDir) const {
    if (StartDir.isEmpty())
        return;
    const QDir d(::ForceBackslash(StartDir));
    if (!d.exists())
        return;
    // The list is complete before the first removal, so files that an event handler creates during
    // the loop are not touched.
    const QFileInfoList entries =
        d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QCoreApplication* app = QCoreApplication::instance();
    const bool serveEvents = app && QThread::currentThread() == app->thread();
    for (const QFileInfo& e : entries) {
        if (e.fileName().startsWith(u'.'))
            continue;
        const QString p = e.filePath();
        // This test must come before isDir(), which follows links and would send a link to a
        // folder down the rmdir branch.
        if (e.isSymLink()) {
            // The link itself goes, never what it points at.
            QFile::remove(p);
        } else if (e.isDir()) {
            QDir().rmdir(p); // only an empty folder goes
        } else {
            QFile::remove(p);
        }
        if (serveEvents)
            TFIBReportRead::ProcessEvents();
    }
}

QString Tmyfile::BajtyToStr(int64_t x) const {
    // A double holds whole numbers exactly up to 2^53, far above usual file sizes.
    return myStr.FormatFloat(QStringLiteral("#,###,##0"), double(x));
}

bool Tmyfile::SetFileDate(const QString& FileName, TDateTime FileDate) const {
    const QDateTime when = plat::ToQDateTime(FileDate);
    if (!when.isValid())
        return false;
    QFile f(FileName);
    // Opening for writing would create a missing file, hence the exists() test; Append keeps the
    // content, which WriteOnly alone would cut to nothing.
    if (!f.exists() || !f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return f.setFileTime(when, QFileDevice::FileModificationTime);
}

bool Tmyfile::IniReadBool(const QString& ini, const QString& section, const QString& key) const {
    return TIniFile(ini).ReadBool(section, key, false);
}

int Tmyfile::IniReadInteger(const QString& ini, const QString& section, const QString& key,
                            int wd) const {
    return TIniFile(ini).ReadInteger(section, key, wd);
}

QString Tmyfile::IniReadString(const QString& ini, const QString& section,
                               const QString& key) const {
    return TIniFile(ini).ReadString(section, key, QString());
}

void Tmyfile::IniWriteBool(const QString& ini, const QString& section, const QString& key,
                           bool v) const {
    TIniFile(ini).WriteBool(section, key, v);
}

void Tmyfile::IniWriteInteger(const QString& ini, const QString& section, const QString& key,
                              int v) const {
    TIniFile(ini).WriteInteger(section, key, v);
}

void Tmyfile::IniWriteString(const QString& ini, const QString& section, const QString& key,
                             const QString& v) const {
    TIniFile(ini).WriteString(section, key, v);
}

// Judges by the last extension in any letter case and never looks into the file; a folder named
// "x.jpg" is refused by isFile().
bool TmyGraphColors::FileExistAndGraph(const QString& path) const {
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.isFile())
        return false;
    const QString ext = fi.suffix().toUpper();
    return ext == QLatin1String("JPG") || ext == QLatin1String("JPEG") ||
           ext == QLatin1String("BMP");
}

// ---------------------------------------------------------------------------------------------
// Shell

namespace {

// Without a desktop layer: the freedesktop opener, started with an argument list.
class TDefaultShell final : public ISystemShell {
public:
    bool OpenDocument(const QString& fileName) override {
        // True means that the opener was started, not that it could show the document.
        return QProcess::startDetached(QStringLiteral("xdg-open"), {fileName});
    }
    bool OpenUrl(const QString& address) override {
        return QProcess::startDetached(QStringLiteral("xdg-open"), {address});
    }
    bool StartProgram(const QString& program, const QStringList& args,
                      const QString& workDir) override {
        return QProcess::startDetached(program, args, workDir);
    }
};

TDefaultShell g_defaultShell;
// Not owned: a shell set here must live until it is replaced and no caller still uses the
// reference from SystemShell(). Null selects g_defaultShell.
std::atomic<ISystemShell*> g_shell{nullptr};

} // namespace

void SetSystemShell(ISystemShell* shell) {
    g_shell.store(shell);
}

ISystemShell& SystemShell() {
    ISystemShell* s = g_shell.load();
    return s ? *s : g_defaultShell;
}

bool TmySystem::execute(const QString& filename) const {
    if (filename.isEmpty())
        return false;
    return SystemShell().OpenDocument(filename);
}

// An executable file is started with params and cdir; anything else is opened as a document, and
// both are then ignored.
bool TmySystem::executeEx(const QString& filename, const QString& params,
                          const QString& cdir) const {
    if (filename.isEmpty())
        return false;
    const QFileInfo fi(filename);
    if (fi.isFile() && fi.isExecutable())
        // The parameters are split into arguments; no shell ever sees them.
        return SystemShell().StartProgram(filename, QProcess::splitCommand(params), cdir);
    return SystemShell().OpenDocument(filename);
}

// Returns the address handed to the shell, even if opening it failed. Prefixes are compared in
// lower case, but the address keeps its own spelling.
QString TmySystem::execute_www(const QString& adress) const {
    if (adress.isEmpty())
        return {};
    const QString low = adress.toLower();
    QString url = adress;
    if (!low.startsWith(QLatin1String("www")) && !low.startsWith(QLatin1String("http://")) &&
        !low.startsWith(QLatin1String("https://")))
        url = QStringLiteral("http://") + adress;
    SystemShell().OpenUrl(url);
    return url;
}

// Waits dsec tenths of a second, so 5 is about 500 ms. Each tenth has its own timer, and a slow
// event handler makes the whole wait longer.
void TmySystem::WaitWithProcess(int dsec, bool cur) const {
    if (dsec <= 0)
        return;
    if (cur)
        SystemShell().SetBusyCursor(true);
    QCoreApplication* app = QCoreApplication::instance();
    const bool serveEvents = app && QThread::currentThread() == app->thread();
    for (int i = 0; i < dsec; ++i) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 100) {
            // Time can pass between the loop test and this line, so left may drop to 0 or below;
            // msleep takes an unsigned number, hence the guard further down.
            const int left = int(100 - t.elapsed());
            if (serveEvents)
                TFIBReportRead::ProcessEvents(QEventLoop::AllEvents, left);
            QThread::msleep(std::min(left > 0 ? left : 0, 10));
        }
        if (serveEvents)
            TFIBReportRead::ProcessEvents();
    }
    if (cur)
        SystemShell().SetBusyCursor(false);
}
