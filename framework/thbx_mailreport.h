#pragma once
// The report file the mail sender leaves in the block's work folder after each mail: what was
// sent to whom through which server, and whether the server took it (with its last reply). It
// is plain "key: value" lines, UTF-8, so a person can read it in the report viewer as well.
// It never holds the password.

#include <QtCore/QString>
#include <QtCore/QStringList>

inline constexpr const char* kMailReportFileName = "zqmail_report.txt";

struct THBX_MailReport {
    bool sent = false; // the server accepted the mail
    QString time;      // "yyyy-mm-dd hh:nn:ss" when the send ended
    QString block;     // the block the mail came from
    QString server;    // host:port
    QString security;  // "none", "TLS" or "STARTTLS"
    QString from;
    QString to; // the recipients, ", " between them
    QString subject;
    int attachments = 0;
    QString error; // why the send failed; empty when it was sent
    QString reply; // the server's last reply

    // A text on one line: each line break becomes " | ".
    static QString OneLine(const QString& s);
    // The file's lines; every value on one line (line breaks become " | ").
    QStringList Lines() const;
    // Reads the lines back; false with *why for a text that is not such a report.
    static bool Parse(const QStringList& lines, THBX_MailReport& out, QString* why);
    static bool Load(const QString& fileName, THBX_MailReport& out, QString* why);
    // What Load does with the file's bytes (UTF-8, CR LF or LF lines).
    static bool ParseBytes(const QByteArray& bytes, THBX_MailReport& out, QString* why);
    // Writes the file whole or not at all (a reader never sees half a report), mode 0600.
    bool Save(const QString& fileName, QString* why) const;
};
