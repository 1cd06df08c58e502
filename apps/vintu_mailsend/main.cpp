// The mail sender the programs of the suite start for each mail:
//   vintu_mailsend ZQM <block name>
// It reads the mail block, says so on its standard output (the starter then removes the
// block), sends the mail, says on its standard output whether the server took it (and why
// not) and writes the report into the block's work folder. Exit codes:
// 0 sent, 1 not sent (the report says why), 2 wrong command line, 3 no usable block,
// 4 the report could not be written. A block without a work folder is sent without a report.

#include "thbx_mailreport.h"
#include "tmailsend.h"
#include "uHBX_MAIL_Class.h"
#include "uHBX_MAIL_Sender.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <curl/curl.h>

#include <cstdio>

namespace {

void Error(const QString& text) {
    std::fprintf(stderr, "vintu_mailsend: %s\n", qUtf8Printable(text));
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QString why;
    const QString name = THBX_MailSender::ParseCommandLine(args, &why);
    if (name.isEmpty()) {
        Error(why);
        return 2;
    }

    THBX_MailBlockData mail;
    {
        THBX_Mail_map map;
        if (!map.OpenMap(name)) {
            Error(QStringLiteral("no mail block %1: %2").arg(name, map.ErrorText()));
            return 3;
        }
        const bool ok = map.Read(mail);
        if (ok)
            map.WipePassword();
        const QString readError = map.ErrorText();
        map.FreeMap();
        std::printf("%s\n", kMailBlockReadLine);
        std::fflush(stdout);
        if (!ok) {
            Error(readError);
            return 3;
        }
    }

    // Without a work folder the mail still goes out; only the report has nowhere to go.
    // Writers of the old form end the folder with a backslash.
    QString folder = mail.work_path;
    if (folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');

    curl_global_init(CURL_GLOBAL_DEFAULT);
    const THBX_MailReport report = MailSend_Send(mail, name);
    curl_global_cleanup();
    mail.ServerPassword.fill(QLatin1Char('\0'));

    // The starter learns the outcome here, not from the report, which the next mail overwrites.
    if (report.sent) {
        std::printf("%s\n", kMailSentLine);
    } else {
        std::printf("%s%s\n", kMailNotSentLine,
                    qUtf8Printable(THBX_MailReport::OneLine(report.error)));
        Error(QStringLiteral("mail of block %1 not sent: %2").arg(name, report.error));
    }
    std::fflush(stdout);
    if (folder.isEmpty()) {
        Error(QStringLiteral("block %1 names no work folder: no report written").arg(name));
    } else if (!report.Save(folder + QString::fromLatin1(kMailReportFileName), &why)) {
        Error(why);
        return 4;
    }
    return report.sent ? 0 : 1;
}
