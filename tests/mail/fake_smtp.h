#pragma once
// A small SMTP server of the tests on loopback (port chosen by the system): EHLO, AUTH PLAIN and
// AUTH LOGIN (with or without an initial response), MAIL, RCPT, DATA, RSET, NOOP, QUIT, and
// when asked STARTTLS or TLS from the first byte with the certificate of the tests. What each
// session carried is kept for the checks; a mail is a session that reached the end of DATA.

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QTcpServer>

#include <functional>
#include <vector>

struct TSmtpSession {
    QString ehlo;
    QString authMechanism; // "PLAIN" or "LOGIN"; empty without a login
    QString user;
    QString password;
    bool authAccepted = false;
    QString mailFrom;
    QStringList rcpts;
    QByteArray data; // the message, dot-stuffing undone
    bool complete = false;
    bool sawStartTls = false;
    bool loginEncrypted = false; // the login came over TLS
    bool dataEncrypted = false;  // the message came over TLS
};

enum class TSmtpTls { None, StartTls, Implicit };

// Wraps each accepted connection in the socket the server makes for it (one that can do TLS).
class FakeSmtpTcpServer : public QTcpServer {
public:
    std::function<QTcpSocket*(qintptr)> makeSocket;

protected:
    void incomingConnection(qintptr handle) override {
        if (QTcpSocket* s = makeSocket(handle))
            addPendingConnection(s);
    }
};

class FakeSmtpServer : public QObject {
public:
    // mechanisms: what EHLO offers ("PLAIN LOGIN"; empty offers no AUTH).
    explicit FakeSmtpServer(QString user, QString password,
                            QString mechanisms = QStringLiteral("PLAIN LOGIN"),
                            TSmtpTls tls = TSmtpTls::None);
    bool Listen();
    quint16 Port() const { return server_.serverPort(); }

    const std::vector<TSmtpSession>& Sessions() const { return sessions_; }
    // The sessions that delivered a mail.
    std::vector<TSmtpSession> Mails() const;

private:
    struct TConn;
    void OnConnection();
    void OnLine(TConn& c, const QByteArray& line);
    void CheckLogin(TConn& c);

    QTcpSocket* MakeSocket(qintptr handle);

    FakeSmtpTcpServer server_;
    QString user_;
    QString password_;
    QString mechanisms_;
    TSmtpTls tls_;
    QSslCertificate certificate_;
    QSslKey key_;
    std::vector<TSmtpSession> sessions_;
};

// One MIME part of a received message.
struct TMimePart {
    QByteArray headers; // unfolded, CR LF between lines
    QByteArray body;    // decoded when the part is base64
    QByteArray Header(const char* name) const;
};

// The received message split into its headers and parts (a single-part message gives one).
struct TMailMessage {
    QByteArray headers;
    std::vector<TMimePart> parts;
    QByteArray Header(const char* name) const;
    // The Subject with its encoded words decoded.
    QString Subject() const;
    static TMailMessage Parse(const QByteArray& data);
};
