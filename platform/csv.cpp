/*
 * Builds CSV records by passing each field through CsvField, which returns text without special
 * characters unchanged and quotes the rest.
 */
#include "csv.h"

namespace plat {

QString CsvField(const QString& s) {
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r'))
        return s;
    QString q;
    q.reserve(s.size() + 8);
    q += u'"';
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            q += QStringLiteral("\"\"");
        } else if (c == u'\r' || c == u'\n') {
            // Skips the LF of a CR LF pair so that it counts as one break; otherwise the pair
            // would come out as two.
            if (c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n')
                ++i;
            q += QStringLiteral("\r\n");
        } else {
            q += c;
        }
    }
    q += u'"';
    return q;
}

QString CsvRecord(const QStringList& fields) {
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += u',';
        out += CsvField(fields[i]);
    }
    return out + QStringLiteral("\r\n");
}

} // namespace plat
