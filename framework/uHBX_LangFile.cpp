/*
 * Turns the bytes of a language file into lines and stores the entries found there in slots that
 * belong to the caller. HBX_LangFileLines comes first, and its list then goes to one of the two
 * parsers, which keep no state between calls. The phrase parser clears its target ranges before
 * storing. The long-text parser only appends, so its slots must be empty beforehand unless old
 * text is to stay in front.
 */
#include "uHBX_LangFile.h"

#include "platform/numtext.h"

#include <algorithm>

namespace {

// One pass from left to right, so an escaped backslash is used up before the next character is
// judged: \\t in the file gives a backslash and the letter t, not a tab. A single backslash at the
// very end is kept.
QString unescape(const QString& s) {
    if (!s.contains(QLatin1Char('\\')))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c != QLatin1Char('\\') || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        const QChar n = s[++i];
        if (n == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else
            out += n; // "\\" and any other escaped character stand for themselves
    }
    return out;
}

} // namespace

QStringList HBX_LangFileLines(const QByteArray& bytes) {
    QByteArrayView b(bytes);
    if (b.startsWith("\xEF\xBB\xBF"))
        b = b.sliced(3);
    QStringList lines = QString::fromUtf8(b).split(QLatin1Char('\n'));
    // Splitting empty input still gives one empty string, so this also makes an empty file yield
    // no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

int HBX_ReadPhraseData(const QStringList& lines, int firstPhrase, int lastPhrase, int firstText,
                       int lastText, std::span<QString> phrases, std::span<QString> texts,
                       const QString& fileName, QString* error) {
    // Last usable index; an empty span gives -1, which makes the loops and range tests below
    // reject every number.
    const int phraseLast = int(phrases.size()) - 1, textLast = int(texts.size()) - 1;
    for (int i = std::max(firstPhrase, 1); i <= std::min(lastPhrase, phraseLast); ++i)
        phrases[size_t(i)].clear();
    for (int i = std::max(firstText, 0); i <= std::min(lastText, textLast); ++i)
        texts[size_t(i)].clear();
    int stored = 0;
    int lineNr = 0;
    for (const QString& line : lines) {
        ++lineNr;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // For "P12<TAB>abc" the tab is at 3 and characters 1 to 2 give 12. Without a tab, or with
        // no digits before it, there is no number.
        const std::optional<int32_t> nr =
            tab > 1 ? plat::ReadInt32(QStringView(line).mid(1, tab - 1)) : std::nullopt;
        const QChar kind = line[0];
        const bool phrase = kind == QLatin1Char('P');
        const bool longText = kind == QLatin1Char('T');
        if (!nr || (!phrase && !longText)) {
            if (error)
                *error +=
                    QStringLiteral("%1:%2: bad line\n").arg(fileName, QString::number(lineNr));
            continue;
        }
        const int n = *nr;
        // A well-formed number outside the ranges is passed over without an error. A repeated
        // number overwrites the earlier text and is counted again.
        if (phrase && n >= firstPhrase && n <= lastPhrase && n >= 1 && n <= phraseLast) {
            phrases[size_t(n)] = unescape(line.mid(tab + 1));
            ++stored;
        } else if (longText && n >= firstText && n <= lastText && n >= 0 && n <= textLast) {
            texts[size_t(n)] = unescape(line.mid(tab + 1));
            ++stored;
        }
    }
    return stored;
}

void HBX_ReadLongTexts(const QStringList& lines, std::span<QString> texts) {
    // One pass does what a pass per text number would: a line belongs to the text of the
    // header read last.
    const int loaded = int(texts.size()) - 1;
    int current = -1;
    for (const QString& line : lines) {
        // Must be tested before the plain "#" case, which would swallow the headers as comments.
        if (line.startsWith(QLatin1String("###"))) {
            current = plat::ReadInt32(QStringView(line).mid(3, 4)).value_or(-1);
            continue;
        }
        if (line.startsWith(QLatin1Char('#')))
            continue;
        // With 101 slots, loaded is 100 and the numbers 0 to 99 take text.
        if (current >= 0 && current < loaded)
            texts[size_t(current)] += line + QStringLiteral("\r\n");
    }
}
