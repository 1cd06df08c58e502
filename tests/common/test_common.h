#pragma once
// Helpers every test program shares: the application object, texts and files.

#include "test_qt_print.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <map>

class QCoreApplication;
class QTemporaryDir;

// The one application object of a test program without windows (QtSql needs one for its
// drivers, timers and sockets need one for their events): made on first use, or the one that
// already exists. Never destroyed: Qt's clean-up must not run after the static objects it uses.
QCoreApplication& TestCoreApp();

// A UTF-8 literal as text.
inline QString U(const char* s) {
    return QString::fromUtf8(s);
}

// Servers under test bind port 0 and report the port they got. A station program whose ports
// a client must be told beforehand takes this base: it and the next two ports were free a
// moment ago, on every address. It lies below the system's range of outgoing ports, so a
// client's connect cannot meet itself there. 0 when none was found.
int FreeBasePort();
// A station configuration text whose TCP base port ([gbl] tcp) is 0: the station under test
// lets the system choose its three ports.
QByteArray OnFreeTcpPorts(const QByteArray& configText);

// The whole file; empty when it cannot be read.
QByteArray ReadFile(const QString& path);
// Replaces the file with bytes; a test failure when that is not possible.
void WriteFile(const QString& path, const QByteArray& bytes);
// "key=value" lines as prefix + key (in lower case: the names are matched without regard to
// case) to the value.
std::map<QString, QString> KeyTexts(const QStringList& lines, const QString& prefix = QString());
// Every key of a settings file as "section/key" (in lower case) to its text.
std::map<QString, QString> IniKeys(const QString& path);

// A temporary folder for the whole process (the database client keeps the engine root of its
// first use, so the folder must outlive every test), removed when the process ends: a folder
// that is never removed is left behind by every run of the program.
QTemporaryDir& ProcessTempDir();
