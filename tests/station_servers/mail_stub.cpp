// A sender program for the mail engine's tests: reads the block it is started with, says so
// like the real sender, and writes the argument vector and the mail into
// $VINTU_MAIL_STUB_OUT/<block>.txt instead of talking SMTP.

#include "uHBX_MAIL_Class.h"
#include "uHBX_MAIL_Sender.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QString why;
    const QString name = THBX_MailSender::ParseCommandLine(args, &why);
    if (name.isEmpty())
        return 2;
    THBX_MailBlockData mail;
    THBX_Mail_map map;
    if (!map.OpenMap(name) || !map.Read(mail))
        return 3;
    map.FreeMap();
    std::printf("%s\n", kMailBlockReadLine);
    std::fflush(stdout);
    QFile out(qEnvironmentVariable("VINTU_MAIL_STUB_OUT") + QLatin1Char('/') + name +
              QStringLiteral(".tmp"));
    if (!out.open(QIODevice::WriteOnly))
        return 4;
    const QString text = QStringLiteral("ARGS:") + args.join(QLatin1Char('|')) +
                         QStringLiteral("\nSUBJECT:") + mail.subiect + QStringLiteral("\nTO:") +
                         mail.aAdress + QStringLiteral("\nFROM:") + mail.FromAdress +
                         QStringLiteral("\nBODY:") + mail.aBody;
    out.write(text.toUtf8());
    out.close();
    // Renamed when whole, so a reader never sees half a file.
    QFile::rename(out.fileName(), qEnvironmentVariable("VINTU_MAIL_STUB_OUT") + QLatin1Char('/') +
                                      name + QStringLiteral(".txt"));
    return 0;
}
