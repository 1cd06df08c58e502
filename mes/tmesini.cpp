/*
 * Holds an ini configuration in memory as ordered sections of ordered entries and converts between
 * it, raw bytes and typed values. Text comes in through DecodeText, SplitLines and SetLines and
 * goes out through Lines and EncodeLines. Each list has an index from case-folded name to
 * position, which holds the first of several equal names; later duplicates stay in the list and
 * are written back, but lookups pass them by. Positions shift on removal, so an erase must be
 * followed by a rebuild of its index. Typed reads share one strict number parser each, and typed
 * writes all end in WriteString.
 */
#include "tmesini.h"

#include "platform/codepage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool IsBlank(QChar c) {
    // Covers tabs and other control characters as well as the space, but not the no-break space
    // (U+00A0), which stays part of a name or value.
    return c.unicode() <= 0x20;
}

QString Fold(const QString& s) {
    // Index keys are stored in this form, so every lookup and comparison has to fold its name too.
    return s.toCaseFolded();
}

// Also serves decimal parsing: the caller refuses a digit not below its base, so "a" gives 10 and
// fails in base 10.
int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool HasLineBreak(const QString& s) {
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

// A name that reads back as itself once written.
bool IsWritableName(const QString& s) {
    // SetLines trims names and works line by line, so outer blanks or a line break would not
    // survive a reload. The empty test comes first because front() and back() need a character.
    return !s.isEmpty() && !IsBlank(s.front()) && !IsBlank(s.back()) && !HasLineBreak(s);
}

bool IsWritableKey(const QString& s) {
    // An "=" would end the key early, a leading ";" would make the line a comment, and a leading
    // "[" could make it a section header.
    return IsWritableName(s) && !s.contains(QLatin1Char('=')) && s.front() != QLatin1Char('[') &&
           s.front() != QLatin1Char(';');
}

QString CleanValue(const QString& v) {
    QString s = v;
    // The pair goes first so that it becomes one space; replacing the single characters first
    // would leave two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return MesIni_Trim(s);
}

} // namespace

QString MesIni_Trim(const QString& s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return (b == 0 && e == s.size()) ? s : s.mid(b, e - b);
}

// Accepts an optional sign, then decimal digits or hexadecimal after "$" or "0x". Blanks inside
// the number, a bare sign and a bare prefix are refused. On false, out keeps its earlier value.
bool MesIni_ToInt(const QString& text, int32_t& out) {
    const QString s = MesIni_Trim(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == QLatin1Char('0') &&
               (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= s.size())
        return false;
    uint64_t v = 0;
    // A negative decimal may reach 2147483648, one more than a positive one, so that the lowest
    // int32_t can be read. Testing after each digit also keeps v far from overflowing 64 bits,
    // however long the text is.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
    for (; i < s.size(); ++i) {
        const int d = HexDigit(s[i]);
        if (d < 0 || d >= base)
            return false;
        v = v * uint64_t(base) + uint64_t(d);
        if (v > limit)
            return false;
    }
    if (base == 16) {
        // Hexadecimal gives the 32-bit pattern ($FFFFFFFF is -1), then the sign applies.
        const auto pattern = static_cast<int32_t>(static_cast<uint32_t>(v));
        // Negating as unsigned avoids signed overflow: "-$80000000" wraps round to -2147483648.
        // "-$FFFFFFFF" gives 1.
        out = negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(pattern)) : pattern;
        return true;
    }
    // Widened before the negation, because 2147483648 does not fit int32_t until it is negative.
    out = negative ? static_cast<int32_t>(-static_cast<int64_t>(v)) : static_cast<int32_t>(v);
    return true;
}

bool MesIni_ToFloat(const QString& text, double& out) {
    const QString s = MesIni_Trim(text);
    // [sign] digits [sep digits] [e [sign] digits], at least one mantissa digit; the separator
    // is "." or ",". Checked here so that no locale and no "inf"/"nan" spelling gets through.
    QByteArray c;
    c.reserve(s.size());
    qsizetype i = 0;
    // Copies a run of digits into c and answers its length, so that the caller can tell a missing
    // part from a present one.
    auto digits = [&]() {
        qsizetype n = 0;
        while (i < s.size() && s[i].unicode() >= u'0' && s[i].unicode() <= u'9') {
            c.append(char(s[i].unicode()));
            ++i;
            ++n;
        }
        return n;
    };
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        c.append(char(s[i++].unicode()));
    // Counted over both sides of the separator: "5," and ",5" pass, a lone "," does not.
    qsizetype mantissa = digits();
    if (i < s.size() && (s[i] == QLatin1Char('.') || s[i] == QLatin1Char(','))) {
        c.append('.');
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        c.append('e');
        ++i;
        if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            c.append(char(s[i++].unicode()));
        if (digits() == 0)
            return false;
    }
    // Anything left over fails the whole text. "1.234,5" stops at the comma, so thousands
    // separators are not accepted.
    if (i != s.size())
        return false;
    bool ok = false;
    const double v = c.toDouble(&ok); // C locale
    // The form may be right and the size still too large, as with "1e999".
    if (!ok || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

QString MesIni_FloatText(double v) {
    char buf[64];
    // to_chars ignores the locale and gives the shortest text that reads back as the same double.
    // It writes no terminating zero, hence the explicit length.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString MesIni_SingleText(float v) {
    char buf[64];
    // Uses the float overload on purpose: 0.1f gives "0.1", while widening it to double first
    // would give "0.10000000149011612".
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, r.ptr - buf);
}

// ---------------------------------------------------------------------------------------------

const TMesIni::Entry* TMesIni::Section::Find(const QString& key) const {
    // The answer points into entries_, so use it only until the list next changes.
    const auto it = index_.constFind(Fold(key));
    return it == index_.cend() ? nullptr : &entries_[size_t(*it)];
}

void TMesIni::Section::Add(Entry e) {
    if (e.isKey) {
        // The index is filled before the push, while the list size still equals the position the
        // new entry will take.
        const QString f = Fold(e.key);
        if (!index_.contains(f))
            index_.insert(f, qsizetype(entries_.size()));
    }
    entries_.push_back(std::move(e));
}

// Needed after a removal, which moves later entries down by one. With keys A, B, A, removing the
// first A leaves the second one at position 1, where lookups now find it.
void TMesIni::Section::Rebuild() {
    index_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].isKey)
            continue;
        const QString f = Fold(entries_[i].key);
        if (!index_.contains(f))
            index_.insert(f, qsizetype(i));
    }
}

void TMesIni::Clear() {
    sections_.clear();
    index_.clear();
}

// Replaces the whole content. Blank lines and comment lines are dropped here, so Lines cannot give
// them back.
void TMesIni::SetLines(const QStringList& lines) {
    Clear();
    Section* cur = nullptr;
    for (const QString& raw : lines) {
        const QString line = MesIni_Trim(raw);
        if (line.isEmpty() || line.front() == QLatin1Char(';'))
            continue;
        if (line.front() == QLatin1Char('[') && line.back() == QLatin1Char(']')) {
            Section s;
            s.name = MesIni_Trim(line.mid(1, line.size() - 2));
            const QString f = Fold(s.name);
            // A repeated header still opens a section of its own; its entries are kept there and
            // not merged into the first one.
            if (!index_.contains(f))
                index_.insert(f, qsizetype(sections_.size()));
            sections_.push_back(std::move(s));
            // Taken again after each push, since growing the list may move the sections.
            cur = &sections_.back();
            continue;
        }
        if (!cur)
            continue; // before the first section
        Entry e;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without "=" is kept for output but never indexed as a key. Otherwise the first
        // "=" splits: "a=b=c" is key "a" with value "b=c".
        if (eq < 0) {
            e.key = line;
            e.isKey = false;
        } else {
            e.key = MesIni_Trim(line.left(eq));
            e.value = MesIni_Trim(line.mid(eq + 1));
        }
        cur->Add(std::move(e));
    }
}

QStringList TMesIni::Lines() const {
    QStringList out;
    for (const Section& s : sections_) {
        out << QLatin1Char('[') + s.name + QLatin1Char(']');
        for (const Entry& e : s.Entries())
            out << e.Line();
        // The empty line only separates sections in the output; SetLines skips it on the next
        // load.
        out << QString();
    }
    return out;
}

QString TMesIni::DecodeText(const QByteArray& bytes, bool* wasUtf8) {
    QByteArray b = bytes;
    // The byte order mark is removed before either decoding; in code page 1250 it would turn into
    // characters ahead of the first "[", and that header would not be recognised.
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    const bool utf8 = plat::IsValidUtf8(b);
    if (wasUtf8)
        *wasUtf8 = utf8;
    return utf8 ? QString::fromUtf8(b) : plat::FromCp1250(b);
}

// CR, LF and CR LF each end one line. Empty lines in between are kept, but a break at the very end
// adds none: "a\r\n\nb\n" gives "a", "" and "b".
QStringList TMesIni::SplitLines(const QString& text) {
    QStringList out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        out << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        out << text.mid(start);
    return out;
}

QByteArray TMesIni::EncodeLines(const QStringList& lines) {
    // Starts with the mark that DecodeText strips, and every line, the last included, ends in CR
    // LF.
    QByteArray out("\xEF\xBB\xBF");
    for (const QString& l : lines) {
        out += l.toUtf8();
        out += "\r\n";
    }
    return out;
}

const TMesIni::Section* TMesIni::FindSection(const QString& name) const {
    const auto it = index_.constFind(Fold(name));
    return it == index_.cend() ? nullptr : &sections_[size_t(*it)];
}

TMesIni::Section* TMesIni::FindSectionW(const QString& name) {
    const auto it = index_.constFind(Fold(name));
    return it == index_.cend() ? nullptr : &sections_[size_t(*it)];
}

// Keeps the first position for each folded name, the same rule SetLines follows.
void TMesIni::RebuildIndex() {
    index_.clear();
    for (size_t i = 0; i < sections_.size(); ++i) {
        const QString f = Fold(sections_[i].name);
        if (!index_.contains(f))
            index_.insert(f, qsizetype(i));
    }
}

bool TMesIni::ValueExists(const QString& section, const QString& key) const {
    const Section* s = FindSection(section);
    // True for a key with an empty value as well, although the number reads report such a key as
    // Absent.
    return s && s->Find(key);
}

QStringList TMesIni::ReadSections() const {
    QStringList out;
    for (const Section& s : sections_)
        out << s.name;
    return out;
}

// Lists keys in file order with repeats, from the first section of that name only.
QStringList TMesIni::ReadSection(const QString& section) const {
    QStringList out;
    if (const Section* s = FindSection(section)) {
        for (const Entry& e : s->Entries())
            if (e.isKey)
                out << e.key;
    }
    return out;
}

QStringList TMesIni::ReadSectionValues(const QString& section) const {
    QStringList out;
    if (const Section* s = FindSection(section)) {
        for (const Entry& e : s->Entries())
            out << e.Line();
    }
    return out;
}

QString TMesIni::ReadString(const QString& section, const QString& key, const QString& def) const {
    const Section* s = FindSection(section);
    const Entry* e = s ? s->Find(key) : nullptr;
    // The default stands in only for a missing key; "key=" answers an empty string.
    return e ? e->value : def;
}

// An empty value counts as Absent, not Malformed. Both answer def, so only how tells a caller that
// unreadable text was there.
int32_t TMesIni::IntOf(const Entry* e, int32_t def, TMesIniRead* how) {
    TMesIniRead h = TMesIniRead::Absent;
    int32_t v = def;
    if (e && !e->value.isEmpty()) {
        int32_t r = 0;
        if (MesIni_ToInt(e->value, r)) {
            v = r;
            h = TMesIniRead::Ok;
        } else {
            h = TMesIniRead::Malformed;
        }
    }
    if (how)
        *how = h;
    return v;
}

double TMesIni::FloatOf(const Entry* e, double def, TMesIniRead* how) {
    TMesIniRead h = TMesIniRead::Absent;
    double v = def;
    if (e && !e->value.isEmpty()) {
        double r = 0;
        if (MesIni_ToFloat(e->value, r)) {
            v = r;
            h = TMesIniRead::Ok;
        } else {
            h = TMesIniRead::Malformed;
        }
    }
    if (how)
        *how = h;
    return v;
}

int32_t TMesIni::ReadInteger(const QString& section, const QString& key, int32_t def,
                             TMesIniRead* how) const {
    const Section* s = FindSection(section);
    return IntOf(s ? s->Find(key) : nullptr, def, how);
}

bool TMesIni::ReadBool(const QString& section, const QString& key, bool def,
                       TMesIniRead* how) const {
    TMesIniRead h = TMesIniRead::Absent;
    const int32_t v = ReadInteger(section, key, 0, &h);
    if (how)
        *how = h;
    // Any nonzero integer is true. Words such as "yes" are Malformed and give def; the 0 passed
    // above never reaches the caller.
    return h == TMesIniRead::Ok ? v != 0 : def;
}

double TMesIni::ReadFloat(const QString& section, const QString& key, double def,
                          TMesIniRead* how) const {
    const Section* s = FindSection(section);
    return FloatOf(s ? s->Find(key) : nullptr, def, how);
}

// Answers false and changes nothing when a name would not read back. The stored value may differ
// from the one given, as line breaks become spaces and the ends are trimmed.
bool TMesIni::WriteString(const QString& section, const QString& key, const QString& value) {
    if (!IsWritableName(section) || !IsWritableKey(key))
        return false;
    Section* s = FindSectionW(section);
    if (!s) {
        Section ns;
        ns.name = section;
        // Indexed before the push, so the current size is the new section's position.
        index_.insert(Fold(section), qsizetype(sections_.size()));
        sections_.push_back(std::move(ns));
        s = &sections_.back();
    }
    const QString v = CleanValue(value);
    const auto it = s->index_.constFind(Fold(key));
    if (it != s->index_.cend()) {
        // Only the first entry with this key changes; its place and original spelling stay.
        s->entries_[size_t(*it)].value = v;
        return true;
    }
    Entry e;
    e.key = key;
    e.value = v;
    s->Add(std::move(e));
    return true;
}

bool TMesIni::WriteInteger(const QString& section, const QString& key, int32_t value) {
    return WriteString(section, key, QString::number(value));
}

bool TMesIni::WriteBool(const QString& section, const QString& key, bool value) {
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TMesIni::WriteFloat(const QString& section, const QString& key, double value) {
    // Infinity and NaN are refused because MesIni_ToFloat could not read them back.
    if (!std::isfinite(value))
        return false;
    return WriteString(section, key, MesIni_FloatText(value));
}

bool TMesIni::WriteSingle(const QString& section, const QString& key, float value) {
    if (!std::isfinite(value))
        return false;
    return WriteString(section, key, MesIni_SingleText(value));
}

void TMesIni::EraseSection(const QString& section) {
    // Removes every section of this name; taking only the first would bring a later duplicate into
    // view.
    const QString f = Fold(section);
    std::erase_if(sections_, [&](const Section& s) { return Fold(s.name) == f; });
    RebuildIndex();
}

void TMesIni::DeleteKey(const QString& section, const QString& key) {
    Section* s = FindSectionW(section);
    if (!s)
        return;
    const QString f = Fold(key);
    auto& en = s->entries_;
    // Removes only the first match, so a later duplicate of the key becomes the one that reads
    // find.
    const auto it = std::find_if(en.begin(), en.end(),
                                 [&](const Entry& e) { return e.isKey && Fold(e.key) == f; });
    if (it == en.end())
        return;
    en.erase(it);
    s->Rebuild();
}
