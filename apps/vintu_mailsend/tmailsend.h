#pragma once
// One mail of a mail block sent over SMTP with libcurl: the account's connection security
// (plain, TLS from the start, or STARTTLS), the login, the recipients, a UTF-8 text part and the
// attachments as MIME parts. The password goes to libcurl only; nothing here prints it.

#include "thbx_mailreport.h"
#include "uHBX_MAIL_Class.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

// The Subject header value: plain when it is printable ASCII, else RFC 2047 encoded words of
// whole UTF-8 characters, folded. Line breaks never reach the header.
QByteArray MailSend_EncodeSubject(const QString& subject);

// A text part's bytes in MIME's canonical form: UTF-8, every line ending in CR LF. The
// station's event mails separate their lines LF CR; a lone LF or CR is a break as well.
QByteArray MailSend_CanonicalText(const QString& text);

// Sends the mail and answers the report of the attempt (never throws).
THBX_MailReport MailSend_Send(const THBX_MailBlockData& mail, const QString& blockName);
