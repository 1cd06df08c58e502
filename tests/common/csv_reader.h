#pragma once
// Reads a written CSV file back as an RFC 4180 reader does: records end in CR LF, a quoted
// field runs over line breaks and doubles its quotes. What the reader cannot take (a quote
// inside an unquoted field, a field left open, a record ended by a bare LF or CR, a text after
// the closing quote) is an error, so a file a spreadsheet program would misread fails here.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

namespace csvtest {

using Records = std::vector<QStringList>;

// The records of a UTF-8 file with its byte-order mark; error is set for a text that is no CSV.
inline Records ReadCsv(const QByteArray& bytes, QString* error) {
    Records out;
    error->clear();
    if (!bytes.startsWith("\xEF\xBB\xBF")) {
        *error = QStringLiteral("no UTF-8 byte-order mark");
        return out;
    }
    const QString s = QString::fromUtf8(bytes.mid(3));
    QStringList record;
    QString field;
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the field was quoted and is closed
    bool started = false;   // the record has begun
    auto fail = [&](const char* what, qsizetype at) {
        *error = QStringLiteral("%1 at character %2").arg(QLatin1String(what)).arg(at);
        return Records{};
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (quoted) {
            if (c != u'"') {
                field += c;
            } else if (i + 1 < s.size() && s[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else {
                quoted = false;
                wasQuoted = true;
            }
            continue;
        }
        started = true;
        if (c == u',') {
            record << field;
            field.clear();
            wasQuoted = false;
        } else if (c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') {
            record << field;
            out.push_back(record);
            record.clear();
            field.clear();
            wasQuoted = false;
            started = false;
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            return fail("a record ended by a bare line break", i);
        } else if (c == u'"') {
            if (!field.isEmpty() || wasQuoted)
                return fail("a quote inside an unquoted field", i);
            quoted = true;
        } else if (wasQuoted) {
            return fail("a text after a closing quote", i);
        } else {
            field += c;
        }
    }
    if (quoted)
        return fail("a quoted field left open", s.size());
    if (started) {
        record << field;
        out.push_back(record);
    }
    return out;
}

} // namespace csvtest
