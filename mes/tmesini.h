#pragma once
// The master configuration's own INI text, held in memory.
//
// Reading: every line is trimmed (control characters and spaces at both ends); empty lines and
// lines starting with ';' are skipped, as are lines before the first section. "[name]" opens a
// section; inside a section a line with '=' is a key (name before the first '=', value after
// it, both trimmed) and a line without '=' is kept as it stands but never matches a key.
// Section and key names compare without regard to case, and of duplicate sections or keys the
// first is the one read and written; the others stay in the text.
//
// Writing regenerates the text: "[name]", the section's lines in the order held, one empty line,
// for every section; stored as UTF-8 with a byte-order mark and CR LF after every line.
//
// Typed reads: integers in decimal with an optional sign, or hexadecimal with "$" or "0x"
// (8 digits at most, taken as a 32-bit pattern); booleans are integers (0 false, any other
// true); reals take "." or "," as decimal separator, whatever the locale, and are written with
// ".". A missing key, an empty value or unreadable text gives the caller's default.
//
// Not thread-safe: one object per thread, or a lock around it.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <vector>

// How a typed read went: the key was absent (or empty), read, or held unreadable text.
enum class TMesIniRead { Absent, Ok, Malformed };

// Number texts of the master configuration, independent of the locale.
bool MesIni_ToInt(const QString& text, int32_t& out);
bool MesIni_ToFloat(const QString& text, double& out);
// Shortest text that reads back as the same value.
QString MesIni_FloatText(double v);
QString MesIni_SingleText(float v);
// Trims control characters and spaces at both ends (not Unicode spaces).
QString MesIni_Trim(const QString& s);

class TMesIni {
public:
    struct Entry {
        QString key;   // the name before '=' (trimmed); for a line without '=', the whole line
        QString value; // the text after the first '=', trimmed
        bool isKey = true;
        QString Line() const { return isKey ? key + QLatin1Char('=') + value : key; }
    };

    class Section {
    public:
        QString name;
        const std::vector<Entry>& Entries() const { return entries_; }
        // The first entry of that key, nullptr when there is none.
        const Entry* Find(const QString& key) const;

    private:
        friend class TMesIni;
        void Add(Entry e);
        void Rebuild();
        std::vector<Entry> entries_;
        QHash<QString, qsizetype> index_; // folded key -> first entry
    };

    void Clear();
    // Fills the object from lines of text (replacing what it held).
    void SetLines(const QStringList& lines);
    // The text as the writer emits it, one element per line.
    QStringList Lines() const;

    // Text of stored bytes: UTF-8 (a leading byte-order mark skipped); bytes that are not valid
    // UTF-8 are read as Windows-1250, and *wasUtf8 says which it was.
    static QString DecodeText(const QByteArray& bytes, bool* wasUtf8 = nullptr);
    // Lines of a text ended by CR LF, LF or CR; a final line end adds no empty line.
    static QStringList SplitLines(const QString& text);
    // UTF-8 with a byte-order mark, CR LF after every line.
    static QByteArray EncodeLines(const QStringList& lines);

    int SectionCount() const { return int(sections_.size()); }
    const Section* FindSection(const QString& name) const;
    bool SectionExists(const QString& name) const { return FindSection(name) != nullptr; }
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;                            // in text order, duplicates too
    QStringList ReadSection(const QString& section) const;       // key names
    QStringList ReadSectionValues(const QString& section) const; // "key=value" lines

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int32_t ReadInteger(const QString& section, const QString& key, int32_t def,
                        TMesIniRead* how = nullptr) const;
    bool ReadBool(const QString& section, const QString& key, bool def,
                  TMesIniRead* how = nullptr) const;
    double ReadFloat(const QString& section, const QString& key, double def,
                     TMesIniRead* how = nullptr) const;

    // A write sets the first key of that name in the first section of that name, adding the
    // section at the end or the key at the end of its section when missing. Values are trimmed
    // and line breaks become spaces, so the text reads back as written. False (nothing
    // changed) for a section or key name that could not be read back: empty, with blanks at an
    // end, a line break, or (keys) '=' or a leading '[' or ';'.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int32_t value);
    bool WriteBool(const QString& section, const QString& key, bool value);
    bool WriteFloat(const QString& section, const QString& key, double value);
    bool WriteSingle(const QString& section, const QString& key, float value);

    void EraseSection(const QString& section); // every section of that name
    void DeleteKey(const QString& section, const QString& key);

    // Typed reads of one entry's value, shared with callers that hold a section.
    static int32_t IntOf(const Entry* e, int32_t def, TMesIniRead* how = nullptr);
    static double FloatOf(const Entry* e, double def, TMesIniRead* how = nullptr);

private:
    Section* FindSectionW(const QString& name);
    void RebuildIndex();
    std::vector<Section> sections_;
    QHash<QString, qsizetype> index_; // folded name -> first section
};
