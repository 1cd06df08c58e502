/*
 * Turns a mail report into "key: value" lines and back. One key table drives both directions:
 * Lines walks it to write the fields, Parse looks up each key in it to fill them. Load reads the
 * bytes and passes them through ParseBytes to Parse, while Save writes what Lines gives. A round
 * trip keeps the fields except for line breaks, which stay " | " after reading.
 */
#include "thbx_mailreport.h"

#include "platform/numtext.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

namespace {

constexpr const char* kTitle = "vintu mail report";

// The keys in file order after the result line; attachments is the one count among texts.
struct TKey {
    const char* key;
    QString THBX_MailReport::*text; // nullptr: the attachment count
};
// An entry added here is both written and read back. The result line is not in the table because
// Parse requires it and checks its value.
const TKey kKeys[] = {
    {"time", &THBX_MailReport::time},       {"block", &THBX_MailReport::block},
    {"server", &THBX_MailReport::server},   {"security", &THBX_MailReport::security},
    {"from", &THBX_MailReport::from},       {"to", &THBX_MailReport::to},
    {"subject", &THBX_MailReport::subject}, {"attachments", nullptr},
    {"error", &THBX_MailReport::error},     {"reply", &THBX_MailReport::reply},
};

} // namespace

QString THBX_MailReport::OneLine(const QString& s) {
    QString out = s;
    // The pair goes first: replaced singly, "a\r\nb" would become "a |  | b" instead of "a | b".
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    out.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    out.replace(QLatin1Char('\r'), QStringLiteral(" | "));
    return out;
}

QStringList THBX_MailReport::Lines() const {
    QStringList out{QString::fromLatin1(kTitle),
                    sent ? QStringLiteral("result: sent") : QStringLiteral("result: failed")};
    for (const TKey& k : kKeys)
        out << QString::fromLatin1(k.key) + QStringLiteral(": ") +
                   (k.text ? OneLine(this->*k.text) : QString::number(attachments));
    return out;
}

// Missing keys keep their defaults, and a repeated key takes its last value.
bool THBX_MailReport::Parse(const QStringList& lines, THBX_MailReport& out, QString* why) {
    out = THBX_MailReport();
    // Clears the fields read so far, so a failed parse never hands back half a report.
    auto fail = [why, &out](const QString& text) {
        out = THBX_MailReport();
        if (why)
            *why = text;
        return false;
    };
    if (lines.isEmpty() || lines.first().trimmed() != QString::fromLatin1(kTitle))
        return fail(QStringLiteral("not a mail report"));
    bool haveResult = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Only the first colon separates, so "server: host:25" gives the value "host:25".
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString key = line.left(colon).trimmed();
        QString value = line.mid(colon + 1);
        // Drops just the one blank that Lines puts after the colon; further leading blanks belong
        // to the value.
        if (value.startsWith(QLatin1Char(' ')))
            value.remove(0, 1);
        if (key == QLatin1String("result")) {
            if (value != QLatin1String("sent") && value != QLatin1String("failed"))
                return fail(QStringLiteral("line %1: unknown result \"%2\"").arg(i + 1).arg(value));
            out.sent = value == QLatin1String("sent");
            haveResult = true;
            continue;
        }
        // Keys of later senders are left to the reader.
        for (const TKey& k : kKeys) {
            if (key != QLatin1String(k.key))
                continue;
            if (k.text) {
                out.*k.text = value;
                break;
            }
            const std::optional<int32_t> n = plat::ReadInt32(value);
            if (!n || *n < 0)
                return fail(QStringLiteral("line %1: attachments \"%2\" is not a count")
                                .arg(i + 1)
                                .arg(value));
            out.attachments = *n;
        }
    }
    if (!haveResult)
        return fail(QStringLiteral("the report has no result line"));
    return true;
}

bool THBX_MailReport::Load(const QString& fileName, THBX_MailReport& out, QString* why) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        out = THBX_MailReport();
        if (why)
            *why = QStringLiteral("cannot open %1: %2").arg(fileName, f.errorString());
        return false;
    }
    return ParseBytes(f.readAll(), out, why);
}

bool THBX_MailReport::ParseBytes(const QByteArray& bytes, THBX_MailReport& out, QString* why) {
    const QString text = QString::fromUtf8(bytes);
    // The line break at the end of the file leaves an empty last item, which Parse skips for want
    // of a colon.
    return Parse(text.split(QLatin1Char('\n')).replaceInStrings(QStringLiteral("\r"), QString()),
                 out, why);
}

bool THBX_MailReport::Save(const QString& fileName, QString* why) const {
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly)) {
        if (why)
            *why = QStringLiteral("cannot write %1: %2").arg(fileName, f.errorString());
        return false;
    }
    // Set before the content is written and before commit puts the file in place under its final
    // name.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The write result needs no check here: QSaveFile remembers a write error and commit then
    // fails, leaving an earlier report untouched.
    f.write(Lines().join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    if (!f.commit()) {
        if (why)
            *why = QStringLiteral("cannot write %1: %2").arg(fileName, f.errorString());
        return false;
    }
    return true;
}
