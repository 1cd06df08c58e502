/*
 * Supplies test programs with free ports, configuration texts, whole-file access, settings read
 * into maps, and process-wide objects. The port search holds up to three sockets at once, and the
 * settings reader builds on the line parser. The application object and the temporary folder sit
 * behind function-static pointers set on first use, so later calls answer the same object.
 */
#include "test_common.h"

#include "platform/inifile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A listening socket on port of every address; -1 when the port is taken.
int Hold(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(uint16_t(port));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int FreeBasePort() {
    const int seed = int(QCoreApplication::applicationPid() % 4000);
    for (int attempt = 0; attempt < 400; ++attempt) {
        // Bases run from 20000 to 31999. Process 4321 has seed 321, so it starts at 20963 and then
        // tries 21000.
        const int base = 20000 + (seed * 3 + attempt * 37) % 12000;
        // A port is tried only while the one before it is held, so c >= 0 proves all three were
        // free together.
        const int a = Hold(base), b = a >= 0 ? Hold(base + 1) : -1,
                  c = b >= 0 ? Hold(base + 2) : -1;
        for (int fd : {a, b, c})
            if (fd >= 0)
                ::close(fd);
        if (c >= 0)
            return base;
    }
    return 0;
}

QByteArray OnFreeTcpPorts(const QByteArray& configText) {
    QString text = QString::fromUtf8(configText);
    static const QRegularExpression tcp(QStringLiteral("^tcp=.*$"),
                                        QRegularExpression::MultilineOption);
    static const QRegularExpression gbl(QStringLiteral("^\\[gbl\\][^\\n]*\\n"),
                                        QRegularExpression::MultilineOption |
                                            QRegularExpression::CaseInsensitiveOption);
    // The match takes in the carriage return before the line feed, so the replacement puts one
    // back. Otherwise the key goes right after the [gbl] header, or into a new section in front.
    if (text.contains(tcp))
        text.replace(tcp, QStringLiteral("tcp=0\r"));
    else if (const QRegularExpressionMatch m = gbl.match(text); m.hasMatch())
        text.insert(m.capturedEnd(), QStringLiteral("tcp=0\r\n"));
    else
        text = QStringLiteral("[gbl]\r\ntcp=0\r\n") + text;
    return text.toUtf8();
}

QCoreApplication& TestCoreApp() {
    static int argc = 1;
    static char name[] = "vintu_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                : new QCoreApplication(argc, argv);
    return *app;
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    if (f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

std::map<QString, QString> KeyTexts(const QStringList& lines, const QString& prefix) {
    std::map<QString, QString> keys;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the first '=' splits: "TCP=a=b" with prefix "Gbl/" maps "gbl/tcp" to "a=b". Without
        // one, eq is -1 and the whole line serves as both key and value. A later duplicate wins.
        keys[(prefix + line.left(eq)).toLower()] = line.mid(eq + 1);
    }
    return keys;
}

std::map<QString, QString> IniKeys(const QString& path) {
    std::map<QString, QString> keys;
    const TIniFile ini(path);
    for (const QString& s : ini.ReadSections())
        keys.merge(KeyTexts(ini.ReadSectionValues(s), s + QLatin1Char('/')));
    return keys;
}

QTemporaryDir& ProcessTempDir() {
    // Made on first use and never destroyed; removed at exit, after the database connections
    // made later have been closed by their own exit handler.
    static QTemporaryDir* dir = [] {
        auto* d = new QTemporaryDir;
        std::atexit([] { ProcessTempDir().remove(); });
        return d;
    }();
    return *dir;
}
