/*
 * Turns script text into a flat list of tokens in one pass from left to right, ending with an End
 * token. One scanner holds the position and line bookkeeping, and every step forward goes through
 * it, so line and column stay right across comments and strings. Each round skips blanks and
 * comments, notes where the token starts, then picks a branch by its first character. The first
 * error stops the pass, with the place of the token, comment or character code that caused it.
 */
#include "platform/pascal/pascal_tree.h"

namespace pas {

namespace {

bool IsIdentStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool IsIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Keeps a reference to the text, so the text must outlive the scanner.
struct TScanner {
    const QString& t;
    int pos = 0;
    int line = 1;
    int lineStart = 0;

    // Past the end this gives a null QChar, which is no digit, letter or quote. Lookahead and
    // digit loops can therefore stop there without a bounds check of their own.
    QChar at(int k = 0) const { return pos + k < t.size() ? t[pos + k] : QChar(); }
    int col() const { return pos - lineStart + 1; }
    // Needs pos inside the text, since it reads t[pos] unchecked. After a newline at pos 4,
    // lineStart is 5, so the next character gets column 5 - 5 + 1 = 1.
    void advance() {
        if (t[pos] == u'\n') {
            ++line;
            lineStart = pos + 1;
        }
        ++pos;
    }
};

// The result is false in every case, so a caller can report and leave in one return statement.
bool Fail(TError& err, int line, int col, const QString& msg) {
    err.line = line;
    err.col = col;
    err.message = msg;
    return false;
}

// A character code after '#': decimal or $hex.
bool CharCode(TScanner& s, TError& err, QString& out) {
    const int line = s.line, col = s.col();
    s.advance(); // '#'
    // Both loops stop after a fixed number of digits, which keeps v far below the int64_t limit
    // before the range check. For #$41 v goes 4, then 4 * 16 + 1 = 65, and 'A' is appended.
    int64_t v = 0;
    int digits = 0;
    if (s.at() == u'$') {
        s.advance();
        while (s.at().isDigit() || (s.at().toLower() >= u'a' && s.at().toLower() <= u'f')) {
            v = v * 16 + QString(s.at()).toInt(nullptr, 16);
            s.advance();
            if (++digits > 6)
                break;
        }
    } else {
        while (s.at().isDigit()) {
            v = v * 10 + s.at().digitValue();
            s.advance();
            if (++digits > 7)
                break;
        }
    }
    if (digits == 0 || v > 0xFFFF)
        return Fail(err, line, col, QStringLiteral("Invalid character code"));
    out += QChar(char16_t(v));
    return true;
}

} // namespace

// Empty text gives a lone End token. On failure out keeps the tokens read before the error.
bool Tokenize(const QString& text, std::vector<TToken>& out, TError& err) {
    out.clear();
    TScanner s{text};
    while (true) {
        // blanks and comments
        while (s.pos < text.size()) {
            const QChar c = s.at();
            if (c.isSpace()) {
                s.advance();
            } else if (c == u'/' && s.at(1) == u'/') {
                // Stops in front of the newline, which the blank branch then consumes.
                while (s.pos < text.size() && s.at() != u'\n')
                    s.advance();
            } else if (c == u'{' || (c == u'(' && s.at(1) == u'*')) {
                const int line = s.line, col = s.col();
                const bool brace = c == u'{';
                s.advance();
                // Both opening characters go first, otherwise the star in "(*)" would count as
                // part of the closing mark.
                if (!brace)
                    s.advance();
                while (true) {
                    if (s.pos >= text.size())
                        return Fail(err, line, col, QStringLiteral("Unterminated comment"));
                    if (brace && s.at() == u'}') {
                        s.advance();
                        break;
                    }
                    if (!brace && s.at() == u'*' && s.at(1) == u')') {
                        s.advance();
                        s.advance();
                        break;
                    }
                    s.advance();
                }
            } else {
                break;
            }
        }
        TToken tok;
        tok.line = s.line;
        tok.col = s.col();
        if (s.pos >= text.size()) {
            tok.kind = TTok::End;
            out.push_back(tok);
            return true;
        }
        const QChar c = s.at();
        const int start = s.pos;
        if (IsIdentStart(c)) {
            while (s.pos < text.size() && IsIdentChar(s.at()))
                s.advance();
            tok.kind = TTok::Ident;
            tok.text = text.mid(start, s.pos - start);
            // The lower-case key makes lookups ignore case, while text keeps the spelling.
            tok.key = tok.text.toLower();
        } else if (c.isDigit()) {
            while (s.at().isDigit())
                s.advance();
            bool real = false;
            // A point belongs to the number only if a digit follows. In "1..5" it does not, so the
            // tokens are 1, ".." and 5.
            if (s.at() == u'.' && s.at(1).isDigit()) {
                real = true;
                s.advance();
                while (s.at().isDigit())
                    s.advance();
            }
            // An exponent needs a digit after the optional sign. "2e+3" is one real, but "2e"
            // gives the number 2 and the identifier e.
            if (s.at().toLower() == u'e' &&
                (s.at(1).isDigit() ||
                 ((s.at(1) == u'+' || s.at(1) == u'-') && s.at(2).isDigit()))) {
                real = true;
                s.advance();
                s.advance();
                while (s.at().isDigit())
                    s.advance();
            }
            tok.text = text.mid(start, s.pos - start);
            bool ok = false;
            if (real) {
                tok.kind = TTok::Real;
                tok.d = tok.text.toDouble(&ok);
            } else {
                tok.kind = TTok::Int;
                tok.i = tok.text.toLongLong(&ok);
            }
            // Reached, for example, by 9223372036854775808, one more than int64_t can hold.
            if (!ok)
                return Fail(err, tok.line, tok.col, QStringLiteral("Invalid number"));
        } else if (c == u'$') {
            s.advance();
            while (s.at().isDigit() || (s.at().toLower() >= u'a' && s.at().toLower() <= u'f'))
                s.advance();
            tok.text = text.mid(start, s.pos - start);
            bool ok = false;
            tok.kind = TTok::Int;
            // Read as unsigned and then cast, so $FFFFFFFFFFFFFFFF becomes -1. A bare $ fails in
            // the conversion, and the size limit of 17 is the $ plus 16 digits.
            tok.i = int64_t(tok.text.mid(1).toULongLong(&ok, 16));
            if (!ok || tok.text.size() > 17)
                return Fail(err, tok.line, tok.col, QStringLiteral("Invalid number"));
        } else if (c == u'\'' || c == u'#') {
            tok.kind = TTok::Str;
            // Quoted pieces and character codes that touch each other join into one token:
            // 'ab'#13'c' is a single string of four characters.
            while (s.at() == u'\'' || s.at() == u'#') {
                if (s.at() == u'#') {
                    if (!CharCode(s, err, tok.text))
                        return false;
                    continue;
                }
                s.advance();
                while (true) {
                    // A string may not run over a line end; the error points at the start of the
                    // whole token.
                    if (s.pos >= text.size() || s.at() == u'\n')
                        return Fail(err, tok.line, tok.col, QStringLiteral("Unterminated string"));
                    if (s.at() == u'\'') {
                        // A doubled quote stands for one quote and the string goes on, so 'It''s'
                        // yields It's.
                        if (s.at(1) == u'\'') {
                            tok.text += u'\'';
                            s.advance();
                            s.advance();
                            continue;
                        }
                        s.advance();
                        break;
                    }
                    tok.text += s.at();
                    s.advance();
                }
            }
        } else {
            // Pairs are tried before single characters, or ":=" would come out as ":" and "=". An
            // empty tok.text afterwards means that no pair matched.
            static const char* const two[] = {":=", "<=", ">=", "<>", ".."};
            tok.kind = TTok::Sym;
            for (const char* sym : two) {
                if (c == QLatin1Char(sym[0]) && s.at(1) == QLatin1Char(sym[1])) {
                    tok.text = QString::fromLatin1(sym);
                    s.advance();
                    s.advance();
                    break;
                }
            }
            if (tok.text.isEmpty()) {
                static const QString one = QStringLiteral("+-*/=<>()[],;:.^@");
                if (!one.contains(c))
                    return Fail(err, tok.line, tok.col,
                                QStringLiteral("Illegal character '%1'").arg(c));
                tok.text = QString(c);
                s.advance();
            }
        }
        out.push_back(std::move(tok));
    }
}

} // namespace pas
