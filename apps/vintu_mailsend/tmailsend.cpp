/*
 * Turns one mail block into an SMTP transfer through libcurl and gives back a filled report.
 * MailSend_Send copies the block's details into the report, checks server, port, addresses and
 * attachments before any connection, then sets up one curl handle and runs it once. The subject
 * and body pass through the two encoding functions on the way, while a debug callback collects the
 * server's replies for the report. Failures come back as text in the report.
 */
#include "tmailsend.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSysInfo>
#include <QtCore/QUuid>

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr long kConnectTimeoutS = 30;
// Upper bound in seconds for the send time a mail block may ask for; MailSend_Send replaces values
// above it.
constexpr int32_t kMaxSendTimeS = 3600;

// The lookahead limits the whole name to 253 characters. Each dot-separated label must begin and
// end with a letter or digit, so "a-b.c" passes while "-a", "a..b" and "a_b" fail. A dotted IPv4
// address passes too.
bool IsHostName(const QString& s) {
    static const QRegularExpression kHost(
        QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-"
                       "z0-9-]*[A-Za-z0-9])?)*$"));
    return kHost.match(s).hasMatch();
}

// Filters characters but does not parse: the colon separates it from a host name, and the limited
// set keeps "]", "/" and "@" out of the URL built from it.
bool IsIPv6(const QString& s) {
    static const QRegularExpression kV6(QStringLiteral("^[0-9A-Fa-f:.]{2,45}$"));
    return s.contains(QLatin1Char(':')) && kV6.match(s).hasMatch();
}

// Demands exactly one "@" with text on both sides and refuses spaces and angle brackets, because
// MailSend_Send puts the address between "<" and ">" in the envelope and the From header.
bool IsAddress(const QString& s) {
    static const QRegularExpression kAddr(
        QStringLiteral("^[^\\s<>()\\[\\],;:\"\\\\@]+@[^\\s<>()\\[\\],;:\"\\\\@]+$"));
    return kAddr.match(s).hasMatch();
}

// The server's replies as libcurl sees them; the client's own lines (with the login) are never
// looked at.
struct TReplies {
    QByteArray last;    // the last complete reply, its lines joined
    QByteArray current; // lines of a multi-line reply so far
};

// Called by libcurl for each piece of traffic; only received reply lines are kept. "250-SIZE"
// followed by "250 OK" leaves "250-SIZE\n250 OK" in last and empties current.
int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto* r = static_cast<TReplies*>(user);
    QByteArray line(data, qsizetype(size));
    line = line.trimmed();
    if (line.isEmpty())
        return 0;
    if (!r->current.isEmpty())
        r->current += "\n";
    r->current += line;
    // "250-..." continues a reply, "250 ..." ends it.
    if (line.size() < 4 || line.at(3) != '-') {
        r->last = r->current;
        r->current.clear();
    }
    return 0;
}

// One deleter for the three libcurl handle types, chosen by overload, so that every early return
// of MailSend_Send frees what it had built.
struct TCurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

// The result is more than report text: MailSend_Send refuses the mail when it is empty (unknown
// type) and compares it with "STARTTLS" to demand encryption. Changing that word here alone would
// drop the demand.
QString SecurityName(uint8_t type) {
    switch (THBX_MailSecurity(type)) {
    case THBX_MailSecurity::Default:
    case THBX_MailSecurity::NoTLS:
        return QStringLiteral("none");
    case THBX_MailSecurity::ImplicitTLS:
        return QStringLiteral("TLS");
    case THBX_MailSecurity::RequireTLS:
    case THBX_MailSecurity::ExplicitTLS:
        return QStringLiteral("STARTTLS");
    }
    return QString();
}

// Writing through a volatile pointer keeps the compiler from removing the stores as dead. The loop
// must come before clear(), which sets the size to 0.
void Wipe(std::string& s) {
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i)
        p[i] = 0;
    s.clear();
}

} // namespace

QByteArray MailSend_EncodeSubject(const QString& subject) {
    QString s = subject;
    // A line break left in the subject would end the header and let the rest be read as further
    // header lines.
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    bool plain = true;
    for (QChar c : s)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    // "=?" in a plain text would read as the start of an encoded word.
    if (plain && !s.contains(QStringLiteral("=?")))
        return s.toLatin1();
    const QByteArray utf8 = s.toUtf8();
    // 45 bytes make 60 Base64 characters: each word stays within 75 characters.
    constexpr qsizetype kChunk = 45;
    QByteArray out;
    qsizetype i = 0;
    while (i < utf8.size()) {
        // With 44 ASCII bytes followed by a two-byte character, end starts at 45, finds a
        // continuation byte there and steps back to 44; the next word then begins with the whole
        // character. The end > i + 1 condition guarantees progress.
        qsizetype end = std::min(i + kChunk, utf8.size());
        // Never split a character: continuation bytes are 10xxxxxx.
        while (end < utf8.size() && end > i + 1 && (uint8_t(utf8.at(end)) & 0xC0) == 0x80)
            --end;
        // The words are joined by a folded line; decoders drop the white space between adjacent
        // encoded words, so the subject comes out unbroken.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(i, end - i).toBase64() + "?=";
        i = end;
    }
    return out;
}

QByteArray MailSend_CanonicalText(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            out += c;
            continue;
        }
        // CR LF and LF CR are one break each; any other CR or LF is a break of its own.
        const QChar pair = c == u'\r' ? QChar(u'\n') : QChar(u'\r');
        // Skipping the partner makes a pair count once: "\r\r\n" gives two breaks, the lone CR and
        // then the CR LF pair.
        if (i + 1 < text.size() && text[i + 1] == pair)
            ++i;
        out += QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

THBX_MailReport MailSend_Send(const THBX_MailBlockData& m, const QString& blockName) {
    // The descriptive fields are filled before any check, so the report of a refused mail still
    // says which mail it was.
    THBX_MailReport r;
    r.block = blockName;
    r.from = m.FromAdress;
    r.subject = m.subiect;
    const QStringList rcpts = HBX_MailLines(m.aAdress);
    const QStringList files = HBX_MailLines(m.aAtth);
    QStringList to;
    for (const QString& a : rcpts)
        to << a.trimmed();
    r.to = to.join(QStringLiteral(", "));
    r.attachments = int(files.size());
    r.security = SecurityName(m.SMTPAuthenticationType);
    // An empty error means success, so every failure path has to pass a non-empty text.
    auto finish = [&r](const QString& error) {
        r.sent = error.isEmpty();
        r.error = error;
        r.time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return r;
    };

    const QString host = m.ServerName.trimmed();
    if (host.isEmpty())
        return finish(QStringLiteral("no SMTP server in the account"));
    if (!IsHostName(host) && !IsIPv6(host))
        return finish(QStringLiteral("\"%1\" is not a server name").arg(host));
    if (r.security.isEmpty())
        return finish(QStringLiteral("unknown connection security %1 of the account")
                          .arg(m.SMTPAuthenticationType));
    const bool implicitTls =
        THBX_MailSecurity(m.SMTPAuthenticationType) == THBX_MailSecurity::ImplicitTLS;
    // Port 0 selects the default: 465 for implicit TLS, 25 for everything else, STARTTLS included.
    // Negative values and those above 65535 are refused.
    int port = m.ServerPort;
    if (port == 0)
        port = implicitTls ? 465 : 25;
    if (port < 1 || port > 65535)
        return finish(QStringLiteral("%1 is not a port").arg(m.ServerPort));
    // The brackets separate the address's own colons from the port: "::1" with port 25 becomes
    // "[::1]:25".
    const QString hostPart = IsIPv6(host) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    r.server = hostPart + QLatin1Char(':') + QString::number(port);

    const QString from = m.FromAdress.trimmed();
    if (!IsAddress(from))
        return finish(QStringLiteral("sender address \"%1\" is not an address").arg(from));
    if (to.isEmpty())
        return finish(QStringLiteral("no recipients"));
    for (const QString& a : to) {
        if (!IsAddress(a))
            return finish(QStringLiteral("recipient \"%1\" is not an address").arg(a));
    }
    // One unreadable attachment refuses the whole mail here, before the server is contacted.
    for (const QString& f : files) {
        const QFileInfo fi(f.trimmed());
        if (!fi.isFile() || !fi.isReadable())
            return finish(QStringLiteral("attachment %1 cannot be read").arg(f.trimmed()));
    }

    std::unique_ptr<CURL, TCurlFree> curl(curl_easy_init());
    if (!curl)
        return finish(QStringLiteral("libcurl did not start"));
    CURL* c = curl.get();
    // This name goes into the URL path, which libcurl uses as the EHLO name, and into the
    // Message-ID, so a machine name that fails the host check gives way to "localhost".
    QString ehlo = QSysInfo::machineHostName();
    if (!IsHostName(ehlo))
        ehlo = QStringLiteral("localhost");
    const QByteArray url =
        (implicitTls ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://")) +
        r.server.toUtf8() + '/' + ehlo.toLatin1();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
    // A value from 1 to 3600 is taken as it is; 0, negative or larger ones fall back to
    // kRtimeValue. The limit covers the whole transfer, connecting included.
    const int32_t limit = m.rtime > 0 && m.rtime <= kMaxSendTimeS ? m.rtime : hbx_mail::kRtimeValue;
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(limit));
    // CURLUSESSL_ALL makes the transfer fail if the server offers no STARTTLS, instead of going on
    // unencrypted.
    if (r.security == QLatin1String("STARTTLS"))
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // A mail server with a certificate of the site's own authority: that authority's file.
    // Certificates are always checked.
    const QByteArray caFile = qgetenv("VINTU_MAIL_CA_FILE");
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());

    std::string user = m.ServerUser.toStdString();
    std::string password = m.ServerPassword.toStdString();
    // Without a user name no login is set, and a password in the block is ignored.
    if (!user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    }

    const QByteArray fromArg = '<' + from.toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, fromArg.constData());
    std::unique_ptr<curl_slist, TCurlFree> rcptList;
    for (const QString& a : to) {
        const QByteArray arg = '<' + a.toUtf8() + '>';
        // release() must come before reset(): append returns the same head for a non-empty list,
        // and resetting a pointer that still owned it would free the list in use.
        rcptList.reset(curl_slist_append(rcptList.release(), arg.constData()));
    }
    // libcurl keeps only the pointer to a list, so rcptList and headers must live until the
    // transfer is over.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcptList.get());

    const QByteArray headerLines[] = {
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
        "From: <" + from.toUtf8() + '>',
        "To: " + r.to.toUtf8(),
        "Subject: " + MailSend_EncodeSubject(m.subiect),
        "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' +
            ehlo.toLatin1() + '>',
    };
    std::unique_ptr<curl_slist, TCurlFree> headers;
    for (const QByteArray& h : headerLines)
        headers.reset(curl_slist_append(headers.release(), h.constData()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, TCurlFree> mime(curl_mime_init(c));
    const QByteArray body = MailSend_CanonicalText(m.aBody);
    curl_mimepart* text = curl_mime_addpart(mime.get());
    // curl_mime_data copies the body, whereas curl_mime_filedata below takes a path whose content
    // is read during the transfer.
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "base64");
    for (const QString& f : files) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        const QByteArray path = QFile::encodeName(f.trimmed());
        if (curl_mime_filedata(part, path.constData()) != CURLE_OK)
            return finish(QStringLiteral("attachment %1 cannot be read").arg(f.trimmed()));
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    TReplies replies;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, OnDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &replies);
    // The debug callback is called only in verbose mode; without this line the report's reply
    // would stay empty.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);

    const CURLcode res = curl_easy_perform(c);
    Wipe(password);
    Wipe(user);
    // Taken before the result is tested, so a failed transfer also reports the server's last
    // words; an unfinished reply serves when no complete one arrived.
    r.reply = QString::fromUtf8(replies.last.isEmpty() ? replies.current : replies.last);
    if (res != CURLE_OK) {
        QString error = QString::fromUtf8(curl_easy_strerror(res));
        // libcurl's detailed message is added only when it says more than the general text for the
        // code.
        if (errbuf[0] != 0 && std::strcmp(errbuf, curl_easy_strerror(res)) != 0)
            error += QStringLiteral(": ") + QString::fromUtf8(errbuf);
        return finish(error);
    }
    return finish(QString());
}
