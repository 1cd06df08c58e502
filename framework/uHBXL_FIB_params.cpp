// The placeholder parser: turns the ":name" and "?" placeholders of a statement into the "?"
// the driver binds, outside quotes and comments.

#include "uHBXL_FIB_internal.h"

namespace fib {

namespace {

// A digit cannot start a name, so the colon in "12:30" stays an ordinary character.
bool IsIdentStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool IsIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

// One pass in which each branch consumes a whole token. "a = :x or b = :X or c = ?" gives "a = ?
// or b = ? or c = ?", two parameters (X and an unnamed one) and the occurrences 0, 0, 1.
void ParsePlaceholders(const QString& sql, QString& out, std::vector<TFIBParam>& params,
                       std::vector<int>& occurrence, bool* bareColon) {
    if (bareColon)
        *bareColon = false;
    out.clear();
    params.clear();
    occurrence.clear();
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int start = i++;
            while (i < n) {
                if (sql[i] == c) {
                    // A doubled quote stays inside the text, so 'it''s :x' is copied whole. An
                    // unclosed quote runs to the end of the statement.
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out += QStringView(sql).mid(start, i - start);
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // Comments are dropped: the driver layer would read ":name" in them as placeholders.
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char(':') && i + 1 < n && IsIdentStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && IsIdentChar(sql[j]))
                ++j;
            // Upper case makes :id and :ID one parameter and matches the lookup in ParamByName.
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            int idx = -1;
            for (size_t k = 0; k < params.size(); ++k) {
                if (params[k].Name == name) {
                    idx = int(k);
                    break;
                }
            }
            if (idx < 0) {
                TFIBParam p;
                p.Name = name;
                params.push_back(p);
                idx = int(params.size()) - 1;
            }
            occurrence.push_back(idx);
            out += QLatin1Char('?');
            i = j;
        } else if (c == QLatin1Char('?')) {
            params.push_back(TFIBParam());
            occurrence.push_back(int(params.size()) - 1);
            out += QLatin1Char('?');
            ++i;
        } else {
            // Only colons outside quotes and comments that start no name get here.
            if (c == QLatin1Char(':') && bareColon)
                *bareColon = true;
            out += c;
            ++i;
        }
    }
}

} // namespace fib
