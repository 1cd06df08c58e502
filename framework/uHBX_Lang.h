#pragma once
// The language layer: every visible text is a numbered phrase. Block 0 holds the Polish texts
// (the framework's own 1..199, the MES start-up adds 200..979), block 1 a translation loaded
// from the program's lang folder. Texts carry "^L<number>" markers that are replaced by their
// phrase, and phrases carry "&&1".."&&3" parameter places.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;
class TIniFile;
class TMemIniFile;

// The phrase table with its translation and long help texts. One instance, nlang, serves the
// program; tests make their own.
class THBX_LANG {
public:
    static constexpr int kMaxPhrase = 2000; // phrases 1..2000, slot 0 always empty
    static constexpr int kMaxText = 100;    // long texts 0..100
    static constexpr int kLabelLast = 1500; // the test label and the export cover 1..1500
    static constexpr int kMemoMenuItems = 13;

    // Block 0 filled with the built-in phrases 1..199; no folder is read.
    THBX_LANG();
    ~THBX_LANG();
    THBX_LANG(const THBX_LANG&) = delete;
    THBX_LANG& operator=(const THBX_LANG&) = delete;

    // Creation for a program folder: empties every block, writes the built-in phrases and, when
    // the folder has a "lang" sub-folder, reads lang/lang.ini and the translation it names.
    void Init(const QString& programFolder);

    bool use_lang = false;
    bool use_translate = false;
    QString LangPrefix;
    QString LangPrefixLong;
    int32_t nr_ver = 0;
    int32_t read_nr_ver = 0;
    QString lang_path; // with trailing "/"
    std::unique_ptr<TIniFile> lcfg;
    std::unique_ptr<TMemIniFile> F_File;
    std::array<std::array<QString, kMaxPhrase + 1>, 3> fpl;
    std::array<std::array<QString, kMaxText + 1>, 2> ftxt;
    int32_t IDF = 0;
    bool add_label = false;
    bool generate_pl_file = false;
    std::unique_ptr<TMemIniFile> PL_File;
    QString PL_txts_fileName;
    QString Txts_fileName;
    // Why the translation or its long texts could not be used; empty when all went well.
    QString load_error;

    // Phrase nr of the current block; empty for a number outside 0..2000.
    QString fraza(int nr) const;
    QString frazaParam(int nr, const QString& par) const;
    QString fraza2Param(int nr, const QString& par1, const QString& par2) const;
    QString fraza3Param(int nr, const QString& par1, const QString& par2,
                        const QString& par3) const;
    // The phrase of the first marker when s holds "^L", else s unchanged.
    QString FrazaL(const QString& s) const;
    // Long text nr of the current block; empty outside 0..100.
    QString text(int nr) const;
    // Language label, test label and export switches; the MES start-up calls it once.
    void AfterLoad();
    // Translates a window; the windowed programs install the walk over its controls.
    void FormCaptions(QObject* form) const;

    // Writes one slot; numbers outside the block are ignored.
    void SetFraza(int block, int nr, const QString& s);
    void SetText(int block, int nr, const QString& s);

    // Reads a phrase data file (UTF-8 lines "P<nr><TAB>text" and "T<nr><TAB>text", escapes
    // \\ \t \n \r, "#" comments) into block 0. The phrase range [firstPhrase, lastPhrase] and
    // the text range [firstText, lastText] are emptied first; entries outside them are
    // skipped. Returns the number of entries stored, -1 when the file cannot be read; bad
    // lines are described in *error.
    int LoadPhraseData(const QString& fileName, int firstPhrase, int lastPhrase, int firstText,
                       int lastText, QString* error = nullptr);

    // The number the first "^L" marker of s names: blanks removed, 0 when the rest is not a
    // decimal integer. Only meaningful when s holds a marker.
    static int MarkerNumber(const QString& s);
    static QString ReplaceParam(QString s, const QString& place, const QString& value);

    // Captions of the memo pop-up menu, set by AfterLoad; empty entries are separators.
    QStringList MemoMenuCaptions;

    // Hooks of the windowed programs: the control walk behind FormCaptions and the memo menu's
    // captions after AfterLoad. Both are empty in the headless station.
    using TFormCaptionsHandler = std::function<void(const THBX_LANG& lang, QObject* form)>;
    using TMemoMenuHandler = std::function<void(const QStringList& captions)>;
    static void SetFormCaptionsHandler(TFormCaptionsHandler h);
    static void SetMemoMenuHandler(TMemoMenuHandler h);

private:
    bool labels_applied_ = false; // the test label is put in front once

    void Clear();
    void LoadBuiltIn();
    void LoadLongTexts(const QString& fileName);
    bool SafeFileName(const QString& name) const;
};

// The program's phrase table, created on first use for the program folder.
THBX_LANG& nlangRef();
#define nlang (nlangRef())

// The framework object's view of the language layer (HBX.LANG): forwards to nlang.
class THBX_LANG_CORE {
public:
    THBX_LANG_CORE();
    virtual ~THBX_LANG_CORE() = default;

    virtual QString fraza(int nr) const;
    virtual QString frazaL(const QString& text) const;
    QString frazaParam(int nr, const QString& par) const;
    QString fraza2Param(int nr, const QString& par1, const QString& par2) const;
    QString fraza3Param(int nr, const QString& par1, const QString& par2,
                        const QString& par3) const;
    QString text(int nr) const;
    void FormCaptions(QObject* form) const;
    void AfterLoad();
    // The first character of phrase nr; empty when the phrase is empty.
    QString frazaFCH(int nr) const;
    // Report-variable hook: a variable name holding "^L" gets the marker's phrase as value.
    void var_name(const QString& varname, QString& value) const;
    QString LangPrefixLong() const;
};
