/*
 * Plays an SMTP server on the loopback address for the mail tests, and takes a received mail apart
 * so that a test can look into it. A connection gets its own session record; its bytes are cut
 * into lines, and OnLine answers each line according to the connection's state, noting in the
 * record what the client sent and whether the link was encrypted. Mails then hands out the
 * sessions whose data reached its end. The parsing half works without the server: it splits the
 * raw data into headers and body, then into decoded MIME parts.
 */
#include "fake_smtp.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtNetwork/QSslSocket>

#include <gtest/gtest.h>

#include <memory>

// State of one connection between lines. The session is held as an index into sessions_, which
// stays right while later connections append theirs.
struct FakeSmtpServer::TConn {
    enum class TState { Command, AuthPlain, AuthLoginUser, AuthLoginPass, Data };
    QSslSocket* socket = nullptr;
    QByteArray buffer;
    size_t session = 0;
    TState state = TState::Command;
};

namespace {

// A file that can't be opened marks the running test as failed but doesn't stop it; the caller
// then gets an empty array.
QByteArray ReadData(const char* name) {
    QFile f(QStringLiteral(VINTU_MAIL_TEST_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

} // namespace

FakeSmtpServer::FakeSmtpServer(QString user, QString password, QString mechanisms, TSmtpTls tls)
    : user_(std::move(user)), password_(std::move(password)), mechanisms_(std::move(mechanisms)),
      tls_(tls) {
    if (tls_ != TSmtpTls::None) {
        certificate_ = QSslCertificate(ReadData("server_cert.pem"), QSsl::Pem);
        key_ = QSslKey(ReadData("server_key.pem"), QSsl::Rsa, QSsl::Pem);
    }
    // Sockets have to come from MakeSocket, because OnConnection casts each pending one to
    // QSslSocket.
    server_.makeSocket = [this](qintptr handle) { return MakeSocket(handle); };
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { OnConnection(); });
}

// The socket starts in plain text even when a certificate is set; encryption begins in
// OnConnection or at STARTTLS. VerifyNone means the client isn't asked for a certificate of its
// own.
QTcpSocket* FakeSmtpServer::MakeSocket(qintptr handle) {
    auto* socket = new QSslSocket(&server_);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return nullptr;
    }
    socket->setLocalCertificate(certificate_);
    socket->setPrivateKey(key_);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    return socket;
}

bool FakeSmtpServer::Listen() {
    // Port 0 lets the system pick a free port, so test runs side by side don't collide.
    return server_.listen(QHostAddress::LocalHost, 0);
}

// Returns copies of the sessions that got as far as the closing dot; one that broke off earlier,
// say after a refused login, is left out.
std::vector<TSmtpSession> FakeSmtpServer::Mails() const {
    std::vector<TSmtpSession> out;
    for (const TSmtpSession& s : sessions_) {
        if (s.complete)
            out.push_back(s);
    }
    return out;
}

void FakeSmtpServer::OnConnection() {
    while (auto* socket = static_cast<QSslSocket*>(server_.nextPendingConnection())) {
        auto conn = std::make_shared<TConn>();
        conn->socket = socket;
        conn->session = sessions_.size();
        sessions_.emplace_back();
        // The lambda's copy of conn keeps the state alive as long as the socket's connection to it
        // exists.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, conn] {
            conn->buffer += conn->socket->readAll();
            qsizetype eol;
            // One read may carry several lines or part of one: with "NOOP\r\nQU" buffered, NOOP is
            // answered and "QU" waits for its line end. The isOpen test stops the loop once a
            // handler has closed the socket.
            while (conn->socket->isOpen() && (eol = conn->buffer.indexOf("\r\n")) >= 0) {
                const QByteArray line = conn->buffer.left(eol);
                conn->buffer.remove(0, eol + 2);
                OnLine(*conn, line);
            }
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // With implicit TLS the greeting must travel inside the encrypted link, so it waits for
        // the handshake to finish.
        if (tls_ == TSmtpTls::Implicit) {
            QObject::connect(socket, &QSslSocket::encrypted, socket,
                             [socket] { socket->write("220 fake.test ESMTP ready\r\n"); });
            socket->startServerEncryption();
        } else {
            socket->write("220 fake.test ESMTP ready\r\n");
        }
    }
}

void FakeSmtpServer::CheckLogin(TConn& c) {
    TSmtpSession& s = sessions_[c.session];
    s.authAccepted = s.user == user_ && s.password == password_;
    // Either outcome returns to Command, so a refused client can try again or quit.
    c.state = TConn::TState::Command;
    c.socket->write(s.authAccepted ? "235 2.7.0 Authentication successful\r\n"
                                   : "535 5.7.8 Authentication credentials invalid\r\n");
}

void FakeSmtpServer::OnLine(TConn& c, const QByteArray& line) {
    TSmtpSession& s = sessions_[c.session];
    QSslSocket* out = c.socket;
    using S = TConn::TState;
    switch (c.state) {
    case S::Data:
        if (line == ".") {
            s.complete = true;
            s.dataEncrypted = out->isEncrypted();
            c.state = S::Command;
            out->write("250 2.0.0 Ok: queued as 4711\r\n");
        } else {
            // Undoes the sender's dot stuffing: "..a" is stored as ".a". The end test above sees
            // the line before this, so a stuffed dot can't end the mail.
            s.data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
        }
        return;
    case S::AuthPlain: {
        // The decoded answer is three fields parted by NUL bytes, of which the first is ignored:
        // "", "bob", "pw" gives user bob. Any other count leaves both values empty.
        const QList<QByteArray> f = QByteArray::fromBase64(line).split('\0');
        s.user = f.size() == 3 ? QString::fromUtf8(f[1]) : QString();
        s.password = f.size() == 3 ? QString::fromUtf8(f[2]) : QString();
        CheckLogin(c);
        return;
    }
    case S::AuthLoginUser:
        s.user = QString::fromUtf8(QByteArray::fromBase64(line));
        c.state = S::AuthLoginPass;
        out->write("334 UGFzc3dvcmQ6\r\n");
        return;
    case S::AuthLoginPass:
        s.password = QString::fromUtf8(QByteArray::fromBase64(line));
        CheckLogin(c);
        return;
    case S::Command:
        break;
    }
    const QByteArray upper = line.toUpper();
    if (upper.startsWith("EHLO ")) {
        s.ehlo = QString::fromUtf8(line.mid(5));
        QByteArray reply = "250-fake.test\r\n";
        // Offered only while the link is still plain, so the EHLO a client repeats after the
        // handshake no longer lists it.
        if (tls_ == TSmtpTls::StartTls && !out->isEncrypted())
            reply += "250-STARTTLS\r\n";
        if (!mechanisms_.isEmpty())
            reply += "250-AUTH " + mechanisms_.toLatin1() + "\r\n";
        // A space instead of a hyphen after 250 marks the last line of the reply, so this one has
        // to stay at the end.
        reply += "250 8BITMIME\r\n";
        out->write(reply);
    } else if (upper.startsWith("HELO ")) {
        s.ehlo = QString::fromUtf8(line.mid(5));
        out->write("250 fake.test\r\n");
    } else if (upper.startsWith("AUTH PLAIN") || upper.startsWith("AUTH LOGIN")) {
        const bool plain = upper.startsWith("AUTH PLAIN");
        s.authMechanism = plain ? QStringLiteral("PLAIN") : QStringLiteral("LOGIN");
        s.loginEncrypted = out->isEncrypted();
        // Set before the initial response is handled, since the nested OnLine call below picks its
        // branch by this state.
        c.state = plain ? S::AuthPlain : S::AuthLoginUser;
        // Both "AUTH PLAIN" and "AUTH LOGIN" are 10 characters long; what follows is an answer
        // sent along with the command.
        const QByteArray initial = line.mid(10).trimmed();
        if (initial.isEmpty())
            out->write(plain ? "334 \r\n" : "334 VXNlcm5hbWU6\r\n");
        else
            OnLine(c, initial);
    } else if (upper.startsWith("MAIL FROM:")) {
        static const QRegularExpression kAngle(QStringLiteral("<([^>]*)>"));
        s.mailFrom = kAngle.match(QString::fromUtf8(line)).captured(1);
        out->write("250 2.1.0 Ok\r\n");
    } else if (upper.startsWith("RCPT TO:")) {
        static const QRegularExpression kAngle(QStringLiteral("<([^>]*)>"));
        s.rcpts << kAngle.match(QString::fromUtf8(line)).captured(1);
        out->write("250 2.1.5 Ok\r\n");
    } else if (upper == "DATA") {
        c.state = S::Data;
        out->write("354 End data with <CR><LF>.<CR><LF>\r\n");
    } else if (upper == "RSET" || upper == "NOOP") {
        out->write("250 2.0.0 Ok\r\n");
    } else if (upper == "STARTTLS") {
        s.sawStartTls = true;
        if (tls_ == TSmtpTls::StartTls && !out->isEncrypted()) {
            // The client waits for this reply in plain text before it starts its handshake, so it
            // is written before encryption begins.
            out->write("220 2.0.0 Ready to start TLS\r\n");
            out->startServerEncryption();
        } else {
            out->write("454 4.7.0 TLS not available\r\n");
        }
    } else if (upper == "QUIT") {
        out->write("221 2.0.0 Bye\r\n");
        out->disconnectFromHost();
    } else {
        out->write("502 5.5.2 Command not recognized\r\n");
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// Joins folded header lines, so that HeaderOf can treat each line as one whole header.
QByteArray Unfold(const QByteArray& headers) {
    QByteArray out = headers;
    out.replace("\r\n ", " ");
    out.replace("\r\n\t", " ");
    return out;
}

// Finds the first header of that name in any letter case; a missing one gives an empty array, as
// an empty one does.
QByteArray HeaderOf(const QByteArray& headers, const char* name) {
    const QByteArray key = QByteArray(name).toLower() + ':';
    for (const QByteArray& line : headers.split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.toLower().startsWith(key))
            return l.mid(key.size()).trimmed();
    }
    return QByteArray();
}

void SplitHeaders(const QByteArray& text, QByteArray& headers, QByteArray& body) {
    const qsizetype end = text.indexOf("\r\n\r\n");
    // Without a blank line the whole text counts as headers and the body is empty.
    headers = Unfold(end < 0 ? text : text.left(end));
    body = end < 0 ? QByteArray() : text.mid(end + 4);
}

} // namespace

QByteArray TMimePart::Header(const char* name) const {
    return HeaderOf(headers, name);
}

QByteArray TMailMessage::Header(const char* name) const {
    return HeaderOf(headers, name);
}

QString TMailMessage::Subject() const {
    const QString raw = QString::fromLatin1(Header("Subject"));
    static const QRegularExpression kWord(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!raw.contains(kWord))
        return raw;
    // The bytes of all encoded words are joined before the UTF-8 decoding, so a letter split
    // between two words still comes out whole. Text between the words is dropped.
    QByteArray utf8;
    auto it = kWord.globalMatch(raw);
    while (it.hasNext())
        utf8 += QByteArray::fromBase64(it.next().captured(1).toLatin1());
    return QString::fromUtf8(utf8);
}

TMailMessage TMailMessage::Parse(const QByteArray& data) {
    TMailMessage m;
    QByteArray body;
    SplitHeaders(data, m.headers, body);
    // The quotes are optional and the value ends at a quote or semicolon: boundary="b1"; gives b1.
    static const QRegularExpression kBoundary(QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const QString boundary =
        kBoundary.match(QString::fromLatin1(m.Header("Content-Type"))).captured(1);
    auto decoded = [](const TMimePart& p, const QByteArray& raw) {
        return p.Header("Content-Transfer-Encoding").toLower() == "base64"
                   ? QByteArray::fromBase64(raw)
                   : raw;
    };
    // A mail without a boundary becomes a single part that shares the mail's headers, so tests can
    // read parts either way.
    if (boundary.isEmpty()) {
        TMimePart p;
        p.headers = m.headers;
        p.body = decoded(p, body);
        m.parts.push_back(p);
        return m;
    }
    const QByteArray sep = "--" + boundary.toLatin1();
    const QList<QByteArray> chunks = body.split('\n');
    QByteArray current;
    bool inPart = false;
    // Stores the part collected so far. Before the first separator inPart is false, so the
    // preamble yields no part.
    auto flush = [&]() {
        if (!inPart)
            return;
        TMimePart p;
        QByteArray raw;
        SplitHeaders(current, p.headers, raw);
        // decoded reads the transfer encoding from p, so the headers must be filled in first.
        p.body = decoded(p, raw);
        m.parts.push_back(p);
    };
    for (const QByteArray& l : chunks) {
        const QByteArray line = l.endsWith('\r') ? l.chopped(1) : l;
        if (line == sep || line == sep + "--") {
            flush();
            current.clear();
            // With boundary b1, "--b1" opens the next part and "--b1--" ends the last, after which
            // lines are skipped. A part is stored only when a separator follows it.
            inPart = line == sep;
            continue;
        }
        if (inPart)
            current += line + "\r\n";
    }
    return m;
}
