#include "inifile.h"

#include "codepage.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QtDebug>

#include <cmath>
#include <cstdint>
#include <sys/stat.h>
#include <vector>

namespace {

enum class Encoding { Utf8, Cp1250 };

// "; Windows-1250: ąęłńóśźż" in Windows-1250; its letters are no UTF-8 sequence.
const QByteArray kCp1250Marker = "; Windows-1250: \xB9\xEA\xB3\xF1\xF3\x9C\x9F\xBF";

bool IsAscii(const QByteArray& bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}
enum class LineKind { Blank, Comment, Section, Key, Other };

// One line of the file. raw keeps the bytes exactly as read so that a line nobody wrote to
// goes back to disk unchanged, whatever the encoding.
struct Line {
    QByteArray raw; // without the line end
    QByteArray eol; // "\r\n", "\n", or empty for a last line without one
    LineKind kind = LineKind::Other;
    QString name;  // section or key name, trimmed
    QString value; // key lines: the text after the first '=', trimmed
};

// What identifies the file's contents on disk, to notice another program's write.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& fileName) {
    FileStamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

bool IsBlankChar(QChar c) {
    return c.unicode() <= 0x20;
}

// Trims control characters and spaces, as the old runtime's Trim did (not Unicode spaces:
// a no-break space is part of a value).
QString Trim(const QString& s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && IsBlankChar(s.at(b)))
        ++b;
    while (e > b && IsBlankChar(s.at(e - 1)))
        --e;
    return b == 0 && e == s.size() ? s : s.mid(b, e - b);
}

bool IsQuote(QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

bool IsQuoted(const QString& s) {
    return s.size() >= 2 && IsQuote(s.front()) && s.front() == s.back();
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool ParseInt(const QString& text, int& out) {
    const QString s = Trim(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    if (i < s.size() && s.at(i) == QLatin1Char('$')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s.at(i) == QLatin1Char('0') &&
               (s.at(i + 1) == QLatin1Char('x') || s.at(i + 1) == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    if (i >= s.size())
        return false;
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        v = v * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        if (v > 0xFFFFFFFFull)
            return false;
    }
    if (hex) {
        // Hex is a 32-bit pattern: $FFFFFFFF is -1, as the old runtime read it.
        auto bits = static_cast<uint32_t>(v);
        if (negative)
            bits = 0u - bits;
        out = static_cast<int32_t>(bits);
        return true;
    }
    if (negative ? v > 0x80000000ull : v > 0x7FFFFFFFull)
        return false;
    out = negative ? static_cast<int>(-static_cast<int64_t>(v)) : static_cast<int>(v);
    return true;
}

// A name we can write so that it reads back as the same name and cannot break the layout.
bool IsWritableSection(const QString& s) {
    return !s.isEmpty() && !s.contains(QLatin1Char(']')) && !s.contains(QLatin1Char('\n')) &&
           !s.contains(QLatin1Char('\r'));
}

bool IsWritableKey(const QString& k) {
    return !k.isEmpty() && !k.contains(QLatin1Char('=')) && !k.contains(QLatin1Char('\n')) &&
           !k.contains(QLatin1Char('\r')) && !k.startsWith(QLatin1Char('[')) &&
           !k.startsWith(QLatin1Char(';'));
}

} // namespace

struct TCustomIniFile::Impl {
    QString fileName;
    bool profile = false;
    TIniAccess access = TIniAccess::Default;
    bool loaded = false;
    bool readFailed = false; // the file is there but could not be read: never overwrite it
    bool bom = false;
    Encoding encoding = Encoding::Utf8;
    QByteArray defaultEol = "\r\n";
    std::vector<Line> lines;
    FileStamp stamp;
    QString error;

    QString Decode(const QByteArray& raw) const {
        return encoding == Encoding::Utf8 ? QString::fromUtf8(raw) : plat::FromCp1250(raw);
    }
    QByteArray Encode(const QString& text) const {
        return encoding == Encoding::Utf8 ? text.toUtf8() : plat::ToCp1250(text);
    }

    void Parse(Line& line) const {
        const QString t = Trim(Decode(line.raw));
        line.name.clear();
        line.value.clear();
        if (t.isEmpty()) {
            line.kind = LineKind::Blank;
            return;
        }
        if (t.front() == QLatin1Char(';')) {
            line.kind = LineKind::Comment;
            return;
        }
        if (t.front() == QLatin1Char('[')) {
            const qsizetype close = t.indexOf(QLatin1Char(']'));
            if (close > 0) {
                line.kind = LineKind::Section;
                line.name = Trim(t.mid(1, close - 1));
                return;
            }
        }
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        if (eq > 0) {
            line.name = Trim(t.left(eq));
            if (!line.name.isEmpty()) {
                line.kind = LineKind::Key;
                line.value = Trim(t.mid(eq + 1));
                return;
            }
        }
        line.kind = LineKind::Other;
    }

    Line MakeLine(const QString& text, const QByteArray& eol) const {
        Line line;
        line.raw = Encode(text);
        line.eol = eol;
        // Parsed back from the bytes, so memory holds what the disk will hold (a character
        // Windows-1250 cannot store reads back as '?', as it will after a reload).
        Parse(line);
        return line;
    }

    void Load() {
        lines.clear();
        loaded = false;
        readFailed = false;
        bom = false;
        encoding = Encoding::Utf8;
        defaultEol = "\r\n";
        stamp = StampOf(fileName);
        if (!stamp.exists)
            return;
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly)) {
            readFailed = true;
            error = QStringLiteral("cannot read %1: %2").arg(fileName, f.errorString());
            return;
        }
        QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            readFailed = true;
            error = QStringLiteral("cannot read %1: %2").arg(fileName, f.errorString());
            return;
        }
        LoadBytes(std::move(bytes));
    }

    // The lines of a text read as the file would be: one leading BOM stripped, UTF-8 or
    // Windows-1250, the first line ending found kept for new lines.
    void LoadBytes(QByteArray bytes) {
        lines.clear();
        loaded = true;
        bom = false;
        encoding = Encoding::Utf8;
        defaultEol = "\r\n";
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            bom = true;
            bytes.remove(0, 3);
        }
        encoding = bom || plat::IsValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Cp1250;
        bool eolSeen = false;
        qsizetype start = 0;
        while (start < bytes.size()) {
            qsizetype nl = bytes.indexOf('\n', start);
            Line line;
            if (nl < 0) {
                line.raw = bytes.mid(start);
                start = bytes.size();
            } else {
                qsizetype end = nl;
                if (end > start && bytes.at(end - 1) == '\r')
                    --end;
                line.raw = bytes.mid(start, end - start);
                line.eol = bytes.mid(end, nl + 1 - end);
                start = nl + 1;
                if (!eolSeen) {
                    defaultEol = line.eol;
                    eolSeen = true;
                }
            }
            Parse(line);
            lines.push_back(std::move(line));
        }
    }

    // The profile kind reflects the file as it is now, like the system profile functions did:
    // a write first picks up what another program wrote since, so it is not lost.
    void RefreshIfChanged() {
        if (StampOf(fileName) != stamp)
            Load();
    }

    int FindSection(const QString& section) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == LineKind::Section && SameName(lines[i].name, section))
                return static_cast<int>(i);
        return -1;
    }

    int SectionEnd(int sec) const {
        size_t i = static_cast<size_t>(sec) + 1;
        while (i < lines.size() && lines[i].kind != LineKind::Section)
            ++i;
        return static_cast<int>(i);
    }

    int FindKey(int sec, const QString& key) const {
        if (sec < 0)
            return -1;
        const int end = SectionEnd(sec);
        for (int i = sec + 1; i < end; ++i)
            if (lines[size_t(i)].kind == LineKind::Key && SameName(lines[size_t(i)].name, key))
                return i;
        return -1;
    }

    QString ValueOf(const Line& line) const {
        if (profile && IsQuoted(line.value))
            return line.value.mid(1, line.value.size() - 2);
        return line.value;
    }

    const Line* Lookup(const QString& section, const QString& key) const {
        const int k = FindKey(FindSection(Trim(section)), Trim(key));
        return k < 0 ? nullptr : &lines[size_t(k)];
    }

    void EnsureLastLineEnds() {
        if (!lines.empty() && lines.back().eol.isEmpty())
            lines.back().eol = defaultEol;
    }

    // Returns true when the text changed.
    bool Write(const QString& sectionArg, const QString& keyArg, const QString& valueArg) {
        const QString section = Trim(sectionArg);
        const QString key = Trim(keyArg);
        if (!IsWritableSection(section) || !IsWritableKey(key)) {
            qWarning("ini %s: refusing to write key \"%s\" in section \"%s\"", qPrintable(fileName),
                     qPrintable(keyArg), qPrintable(sectionArg));
            return false;
        }
        // A line break in a value would start a new line the file never meant to have.
        QString value = valueArg;
        value.replace(QLatin1Char('\r'), QLatin1Char(' '));
        value.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (profile && (IsQuoted(value) || Trim(value) != value)) {
            // The profile kind trims and unquotes on read; quoting keeps such a value intact.
            value = QLatin1Char('"') + value + QLatin1Char('"');
        }

        const int sec = FindSection(section);
        if (sec < 0) {
            EnsureLastLineEnds();
            lines.push_back(MakeLine(QLatin1Char('[') + section + QLatin1Char(']'), defaultEol));
            lines.push_back(MakeLine(key + QLatin1Char('=') + value, defaultEol));
            return true;
        }
        const int k = FindKey(sec, key);
        if (k >= 0) {
            Line& line = lines[size_t(k)];
            Line updated = MakeLine(line.name + QLatin1Char('=') + value, line.eol);
            if (updated.raw == line.raw)
                return false;
            line = std::move(updated);
            return true;
        }
        // After the section's last non-blank line, so the blank lines that set it apart from
        // the next section stay where they are.
        int pos = SectionEnd(sec);
        while (pos - 1 > sec && lines[size_t(pos - 1)].kind == LineKind::Blank)
            --pos;
        if (lines[size_t(pos - 1)].eol.isEmpty())
            lines[size_t(pos - 1)].eol = defaultEol;
        lines.insert(lines.begin() + pos, MakeLine(key + QLatin1Char('=') + value, defaultEol));
        return true;
    }

    bool EraseSection(const QString& sectionArg) {
        const QString section = Trim(sectionArg);
        bool changed = false;
        for (int sec = FindSection(section); sec >= 0; sec = FindSection(section)) {
            lines.erase(lines.begin() + sec, lines.begin() + SectionEnd(sec));
            changed = true;
        }
        return changed;
    }

    bool DeleteKey(const QString& sectionArg, const QString& keyArg) {
        const int sec = FindSection(Trim(sectionArg));
        const QString key = Trim(keyArg);
        bool changed = false;
        for (int k = FindKey(sec, key); k >= 0; k = FindKey(sec, key)) {
            lines.erase(lines.begin() + k);
            changed = true;
        }
        return changed;
    }

    QByteArray Bytes() const {
        QByteArray out;
        if (bom)
            out.append("\xEF\xBB\xBF");
        for (const Line& l : lines) {
            out.append(l.raw);
            out.append(l.eol);
        }
        // A Windows-1250 file whose remaining letters happen to form valid UTF-8 (a write
        // replaced the only bytes that did not) would be read as UTF-8 next time, and every
        // untouched letter would change. A comment line that is not UTF-8 keeps it Windows-1250.
        if (encoding == Encoding::Cp1250 && !IsAscii(out) && plat::IsValidUtf8(out))
            out.prepend(kCp1250Marker + defaultEol);
        return out;
    }

    bool Save() {
        if (readFailed) {
            error =
                QStringLiteral("%1 exists but could not be read; not overwritten").arg(fileName);
            return false;
        }
        // Written beside the file and renamed over it: a crash leaves the old or the new
        // file, never half of one. QSaveFile keeps the permissions of the file it replaces.
        const bool creating = !StampOf(fileName).exists;
        QSaveFile f(fileName);
        if (!f.open(QIODevice::WriteOnly)) {
            error = QStringLiteral("cannot write %1: %2").arg(fileName, f.errorString());
            return false;
        }
        // Set on the new file before anything is written into it.
        if (creating && access == TIniAccess::OwnerOnly &&
            !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            error = QStringLiteral("cannot make %1 private: %2").arg(fileName, f.errorString());
            f.cancelWriting();
            return false;
        }
        const QByteArray bytes = Bytes();
        if (f.write(bytes) != bytes.size() || !f.commit()) {
            error = QStringLiteral("cannot write %1: %2").arg(fileName, f.errorString());
            f.cancelWriting();
            return false;
        }
        error.clear();
        stamp = StampOf(fileName);
        return true;
    }
};

TCustomIniFile::TCustomIniFile(const QString& fileName, bool profileKind, TIniAccess access)
    : d(new Impl) {
    d->fileName = fileName;
    d->profile = profileKind;
    d->access = access;
    d->Load();
}

TCustomIniFile::~TCustomIniFile() = default;

const QString& TCustomIniFile::FileName() const {
    return d->fileName;
}

QString TCustomIniFile::ReadString(const QString& section, const QString& key,
                                   const QString& def) const {
    const Line* line = d->Lookup(section, key);
    return line ? d->ValueOf(*line) : def;
}

int TCustomIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    int v = def;
    TryReadInteger(section, key, v);
    return v;
}

bool TCustomIniFile::TryReadInteger(const QString& section, const QString& key, int& out) const {
    const Line* line = d->Lookup(section, key);
    int v = 0;
    if (!line || !ParseInt(d->ValueOf(*line), v))
        return false;
    out = v;
    return true;
}

bool TCustomIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TCustomIniFile::ReadFloat(const QString& section, const QString& key, double def) const {
    const Line* line = d->Lookup(section, key);
    if (!line)
        return def;
    QString text = Trim(d->ValueOf(*line));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? v : def;
}

void TCustomIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    if (d->profile)
        d->RefreshIfChanged();
    if (d->Write(section, key, value))
        AfterWrite();
}

void TCustomIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TCustomIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TCustomIniFile::WriteFloat(const QString& section, const QString& key, double value) {
    // 15 significant digits, the way the old runtime printed a double; never locale-bound.
    WriteString(section, key, QString::number(value, 'g', 15));
}

bool TCustomIniFile::SectionExists(const QString& section) const {
    return d->FindSection(Trim(section)) >= 0;
}

bool TCustomIniFile::ValueExists(const QString& section, const QString& key) const {
    return d->Lookup(section, key) != nullptr;
}

QStringList TCustomIniFile::ReadSections() const {
    QStringList out;
    for (const Line& l : d->lines)
        if (l.kind == LineKind::Section && !out.contains(l.name, Qt::CaseInsensitive))
            out.append(l.name);
    return out;
}

QStringList TCustomIniFile::ReadSection(const QString& section) const {
    QStringList out;
    const int sec = d->FindSection(Trim(section));
    if (sec < 0)
        return out;
    const int end = d->SectionEnd(sec);
    for (int i = sec + 1; i < end; ++i) {
        const Line& l = d->lines[size_t(i)];
        if (l.kind == LineKind::Key && !out.contains(l.name, Qt::CaseInsensitive))
            out.append(l.name);
    }
    return out;
}

QStringList TCustomIniFile::ReadSectionValues(const QString& section) const {
    QStringList out;
    const int sec = d->FindSection(Trim(section));
    for (const QString& key : ReadSection(section)) {
        const int k = d->FindKey(sec, key);
        out.append(key + QLatin1Char('=') + d->ValueOf(d->lines[size_t(k)]));
    }
    return out;
}

void TCustomIniFile::EraseSection(const QString& section) {
    if (d->profile)
        d->RefreshIfChanged();
    if (d->EraseSection(section))
        AfterWrite();
}

void TCustomIniFile::DeleteKey(const QString& section, const QString& key) {
    if (d->profile)
        d->RefreshIfChanged();
    if (d->DeleteKey(section, key))
        AfterWrite();
}

bool TCustomIniFile::UpdateFile() {
    return d->Save();
}

void TCustomIniFile::LoadFromBytes(const QByteArray& bytes) {
    d->readFailed = false;
    d->LoadBytes(bytes);
}

QByteArray TCustomIniFile::ToBytes() const {
    return d->Bytes();
}

bool TCustomIniFile::Loaded() const {
    return d->loaded;
}

const QString& TCustomIniFile::ErrorText() const {
    return d->error;
}

void TCustomIniFile::AfterWrite() {}

TIniFile::TIniFile(const QString& fileName, TIniAccess access)
    : TCustomIniFile(fileName, true, access) {}

void TIniFile::AfterWrite() {
    UpdateFile();
}

TMemIniFile::TMemIniFile(const QString& fileName, TIniAccess access)
    : TCustomIniFile(fileName, false, access) {}

bool IniKeyIsSecret(const QString& key) {
    const QString k = key.trimmed().toLower();
    for (const char* part : {"pass", "pwd", "pin", "key", "secret"})
        if (k.contains(QLatin1String(part)))
            return true;
    return false;
}

QStringList IniMaskSecrets(const QStringList& lines) {
    QStringList out;
    out.reserve(lines.size());
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('[')) &&
            IniKeyIsSecret(line.left(eq)) && !line.mid(eq + 1).trimmed().isEmpty())
            out << line.left(eq + 1) + QLatin1String(kIniMask);
        else
            out << line;
    }
    return out;
}
