#pragma once
// INI files of the two kinds the system uses.
//
// Rules shared by both kinds: sections and keys compare without regard to case; the first of
// duplicate sections or keys wins on read; lines starting with ';' are comments; CRLF or LF
// are read, the line ending found is written back (CRLF for new files); UTF-8 (BOM optional)
// with a Windows-1250 fallback when the bytes are not valid UTF-8, written back in the encoding
// found. ReadBool is "integer != 0" (so "true" reads as the default), WriteBool writes 1 or 0.
// ReadInteger accepts decimal, "$hex" and "0xhex". Writing a key changes only that key's line
// (or adds one); every other line keeps its bytes.
//
// TIniFile is the profile kind: values are trimmed and lose one pair of surrounding quotes;
// every write goes to disk at once. TMemIniFile keeps values as written (quotes included) and
// writes only on UpdateFile.
//
// A file that exists but cannot be read reads as empty and is never overwritten (UpdateFile
// answers false). Files are replaced atomically and keep their permissions; a file the object
// creates gets the default mode, or 0600 with TIniAccess::OwnerOnly (files holding secrets). A
// write whose section or key could not be read back as written (empty, '=' or ']' in it, line
// breaks) is refused; line breaks in values become spaces. The profile kind quotes a value that
// would otherwise lose its surrounding blanks or quotes on read. Before a write the profile kind
// reloads the file when another program changed it, so that program's change is kept.
// Not thread-safe: one object per thread, or a lock around it.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

// Who may read a file that a write creates.
enum class TIniAccess { Default, OwnerOnly };

class TCustomIniFile {
public:
    TCustomIniFile(const QString& fileName, bool profileKind,
                   TIniAccess access = TIniAccess::Default);
    virtual ~TCustomIniFile();
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    const QString& FileName() const;

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // False, with `out` untouched, when the key is absent or its value is no number.
    bool TryReadInteger(const QString& section, const QString& key, int& out) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    // Reads "." or "," as the decimal separator.
    double ReadFloat(const QString& section, const QString& key, double def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    // Writes "." as the decimal separator.
    void WriteFloat(const QString& section, const QString& key, double value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const;       // key names
    QStringList ReadSectionValues(const QString& section) const; // "key=value" lines
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Writes the text to disk; false when the file cannot be written.
    bool UpdateFile();
    // The whole text as it would be written.
    QByteArray ToBytes() const;
    // Replaces the lines with those of a text, read as a file's bytes are (a text kept
    // elsewhere, such as a database field); the file name stays for UpdateFile.
    void LoadFromBytes(const QByteArray& bytes);
    // True when the file existed and was read at construction.
    bool Loaded() const;
    // Why the last read or write of the file failed; empty after a good write.
    const QString& ErrorText() const;

protected:
    virtual void AfterWrite();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const QString& fileName, TIniAccess access = TIniAccess::Default);

protected:
    void AfterWrite() override; // saves at once
};

class TMemIniFile : public TCustomIniFile {
public:
    explicit TMemIniFile(const QString& fileName, TIniAccess access = TIniAccess::Default);
};

// Settings shown on a screen or in a report show no secrets: a key whose name holds "pass",
// "pwd", "pin", "key" or "secret" (in any case) shows kIniMask for a value it has.
inline constexpr const char* kIniMask = "********";
bool IniKeyIsSecret(const QString& key);
// The lines of a settings text with every secret value masked; sections, comments and keys
// without a value stay as they are.
QStringList IniMaskSecrets(const QStringList& lines);
