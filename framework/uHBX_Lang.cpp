/*
 * Keeps the program's phrases and long texts in two blocks, 0 for the built-in Polish and 1 for a
 * translation, with IDF choosing the block that lookups read. Init empties everything, loads the
 * framework's phrases and, if lang.ini asks for it, a translation. LoadPhraseData adds further
 * texts to block 0, and AfterLoad then derives the menu captions, the version line and the
 * optional test output, so it has to run after the loading. nlangRef makes the shared object on
 * first use, and THBX_LANG_CORE forwards to it.
 */
#include "uHBX_Lang.h"

#include "platform/inifile.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_LangFile.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

// The resource lives in this static library; nothing else references its object file, so it
// is registered by hand before the first read.
static void initFrameworkPhraseResource() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside
    // the unnamed one below.
    Q_INIT_RESOURCE(framework_phrases);
}

namespace {

const QString kBuiltInPhrases = QStringLiteral(":/vintu/lang/framework_phrases.txt");
constexpr int kBuiltInLast = 199;

THBX_LANG::TFormCaptionsHandler& formCaptionsHandler() {
    // A local static is built on first use, so a handler can be installed during static
    // initialization of another source without depending on the order.
    static THBX_LANG::TFormCaptionsHandler h;
    return h;
}

THBX_LANG::TMemoMenuHandler& memoMenuHandler() {
    static THBX_LANG::TMemoMenuHandler h;
    return h;
}

// The lines of a file (HBX_LangFileLines); false when the file cannot be read.
bool readLines(const QString& fileName, QStringList& lines) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Reached only after a successful open; on failure the caller's list is left as it was.
    lines = HBX_LangFileLines(f.readAll());
    return true;
}

QString utilLookup(int nr) {
    // Asks at each call instead of keeping a copy, so the answer follows the block that is current
    // then.
    return nlang.fraza(nr);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// THBX_LANG

THBX_LANG::THBX_LANG() {
    // Makes the framework's phrases readable even on an object for which Init is not called.
    LoadBuiltIn();
}

THBX_LANG::~THBX_LANG() = default;

// Empties both blocks, so lookups return empty texts until LoadBuiltIn has run again.
void THBX_LANG::Clear() {
    for (auto& block : fpl)
        for (QString& s : block)
            s.clear();
    for (auto& block : ftxt)
        for (QString& s : block)
            s.clear();
    use_lang = false;
    use_translate = false;
    LangPrefix.clear();
    LangPrefixLong.clear();
    nr_ver = 0;
    read_nr_ver = 0;
    // Newly loaded phrases carry no numbers yet, so AfterLoad has to be free to add them again.
    labels_applied_ = false;
    lang_path.clear();
    lcfg.reset();
    F_File.reset();
    IDF = 0;
    add_label = false;
    generate_pl_file = false;
    PL_File.reset();
    PL_txts_fileName.clear();
    Txts_fileName.clear();
    load_error.clear();
    MemoMenuCaptions.clear();
}

void THBX_LANG::LoadBuiltIn() {
    initFrameworkPhraseResource();
    QString error;
    // The text range 1 to 0 is empty: this file supplies phrases 1 to 199 and no long texts.
    LoadPhraseData(kBuiltInPhrases, 1, kBuiltInLast, 1, 0, &error);
}

// "." and ".." pass the separator tests but name folders, so they are refused separately. Example:
// "en.ini" is accepted, "../en.ini" is not.
bool THBX_LANG::SafeFileName(const QString& name) const {
    // The names come from lang.ini and always stand for a file inside the lang folder.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

// Discards phrases loaded earlier, including those added by LoadPhraseData, so a program has to
// load its own after this call and then run AfterLoad.
void THBX_LANG::Init(const QString& programFolder) {
    Clear();
    QString folder = programFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    lang_path = folder + QStringLiteral("lang/");
    // Without a lang folder the method ends early with the built-in phrases, and lcfg and PL_File
    // stay null.
    use_lang = QFileInfo(lang_path).isDir();
    IDF = 0;
    // Needed again although the constructor did it, because Clear has just emptied both blocks.
    LoadBuiltIn();
    LangPrefix.clear();
    LangPrefixLong.clear();
    if (!use_lang)
        return;

    lcfg = std::make_unique<TIniFile>(lang_path + QStringLiteral("lang.ini"));
    use_translate = lcfg->ReadBool(QStringLiteral("lang"), QStringLiteral("use"), false);
    if (lcfg->ReadBool(QStringLiteral("test"), QStringLiteral("label"), false))
        add_label = true;
    // Each failed check below switches use_translate off, so the second test of the flag skips the
    // whole loading step and IDF stays 0.
    if (use_translate) {
        const QString name =
            lcfg->ReadString(QStringLiteral("lang"), QStringLiteral("lang_file"), QString());
        const QString path = lang_path + name;
        // A translation that cannot be read would blank every text of the program; the
        // program stays in Polish instead and says why.
        if (!SafeFileName(name)) {
            load_error = QStringLiteral("lang.ini: invalid translation file name \"%1\"").arg(name);
            use_translate = false;
        } else if (!QFileInfo(path).isFile()) {
            load_error = QStringLiteral("translation file not found: %1").arg(path);
            use_translate = false;
        } else {
            F_File = std::make_unique<TMemIniFile>(path);
            if (!F_File->Loaded()) {
                load_error = QStringLiteral("translation file cannot be read: %1").arg(path);
                use_translate = false;
                F_File.reset();
            }
        }
    }
    if (use_translate) {
        const QString section = QStringLiteral("txt");
        // A number absent from the file becomes an empty phrase; fraza does not fall back to the
        // Polish block.
        for (int i = 1; i <= kMaxPhrase; ++i)
            fpl[1][size_t(i)] = F_File->ReadString(section, QString::number(i), QString());
        // From here on lookups read the translation; the switch comes after block 1 has its
        // phrases.
        IDF = 1;
        const QString textName =
            lcfg->ReadString(QStringLiteral("lang"), QStringLiteral("text_file"), QString());
        // No name simply means no long texts. A bad name or an unreadable file is reported in
        // load_error, but the translated phrases stay in use.
        if (!textName.isEmpty()) {
            if (SafeFileName(textName)) {
                Txts_fileName = lang_path + textName;
                LoadLongTexts(Txts_fileName);
            } else {
                load_error =
                    QStringLiteral("lang.ini: invalid long-text file name \"%1\"").arg(textName);
            }
        }
        LangPrefix = lcfg->ReadString(QStringLiteral("lang"), QStringLiteral("prefix"), QString());
        // The version the translation claims; AfterLoad shows it beside nr_ver when the two
        // differ.
        read_nr_ver = lcfg->ReadInteger(QStringLiteral("lang"), QStringLiteral("ver"), 0);
    }
    if (lcfg->ReadBool(QStringLiteral("test"), QStringLiteral("savepl"), false))
        generate_pl_file = true;
    // Created whether or not the export is wanted; AfterLoad writes to it only with
    // generate_pl_file set.
    PL_File = std::make_unique<TMemIniFile>(lang_path + QStringLiteral("lang_pl_read_only.ini"));
    PL_txts_fileName = lang_path + QStringLiteral("text_pl_read_only.txt");
    // Holds at most one message at this point, since a failed translation file also skips the long
    // texts.
    if (!load_error.isEmpty())
        qWarning("language: %s", qUtf8Printable(load_error));
}

void THBX_LANG::LoadLongTexts(const QString& fileName) {
    QStringList lines;
    if (!readLines(fileName, lines)) {
        load_error = QStringLiteral("long-text file cannot be read: %1").arg(fileName);
        return;
    }
    // Long texts of a translation go to block 1; the built-in ones in block 0 are not touched.
    HBX_ReadLongTexts(lines, ftxt[1]);
}

// Fills block 0 only, within the given number ranges, so several sources can share the tables
// without overlapping. Returns -1 when the file cannot be read, otherwise the result of the
// parser. error may be null.
int THBX_LANG::LoadPhraseData(const QString& fileName, int firstPhrase, int lastPhrase,
                              int firstText, int lastText, QString* error) {
    QStringList lines;
    if (!readLines(fileName, lines)) {
        if (error)
            *error = QStringLiteral("phrase data cannot be read: %1").arg(fileName);
        return -1;
    }
    return HBX_ReadPhraseData(lines, firstPhrase, lastPhrase, firstText, lastText, fpl[0], ftxt[0],
                              fileName, error);
}

void THBX_LANG::SetFraza(int block, int nr, const QString& s) {
    // Numbers out of range are ignored silently. Phrases start at 1, while long texts in SetText
    // start at 0.
    if (block < 0 || block >= int(fpl.size()) || nr < 1 || nr > kMaxPhrase)
        return;
    fpl[size_t(block)][size_t(nr)] = s;
}

void THBX_LANG::SetText(int block, int nr, const QString& s) {
    if (block < 0 || block >= int(ftxt.size()) || nr < 0 || nr > kMaxText)
        return;
    ftxt[size_t(block)][size_t(nr)] = s;
}

QString THBX_LANG::fraza(int nr) const {
    // 0 is let through because MarkerNumber returns it for an unreadable marker; SetFraza cannot
    // fill that slot. A number out of range gives an empty string.
    if (nr < 0 || nr > kMaxPhrase || IDF < 0 || IDF >= int(fpl.size()))
        return {};
    return fpl[size_t(IDF)][size_t(nr)];
}

// s is taken by value, so the stored phrase stays intact while every occurrence of the placeholder
// in the copy is replaced.
QString THBX_LANG::ReplaceParam(QString s, const QString& place, const QString& value) {
    return s.replace(place, value, Qt::CaseInsensitive);
}

QString THBX_LANG::frazaParam(int nr, const QString& par) const {
    return ReplaceParam(fraza(nr), QStringLiteral("&&1"), par);
}

QString THBX_LANG::fraza2Param(int nr, const QString& par1, const QString& par2) const {
    // Placeholders are filled from the inside out: "&&1 z &&2" with "A" and "B" becomes "A z &&2",
    // then "A z B". A "&&2" contained in par1 is therefore replaced as well.
    return ReplaceParam(frazaParam(nr, par1), QStringLiteral("&&2"), par2);
}

QString THBX_LANG::fraza3Param(int nr, const QString& par1, const QString& par2,
                               const QString& par3) const {
    return ReplaceParam(fraza2Param(nr, par1, par2), QStringLiteral("&&3"), par3);
}

// Reads the number behind the first "^L", ignoring blanks: "^L 12" gives 12. Anything else after
// the digits spoils the conversion, so "^L12 x" gives 0, as does a text without a marker.
int THBX_LANG::MarkerNumber(const QString& s) {
    const qsizetype at = s.indexOf(QLatin1String("^L"));
    if (at < 0)
        return 0;
    QString rest = s.mid(at + 2);
    rest.remove(QLatin1Char(' '));
    bool ok = false;
    const int n = rest.toInt(&ok, 10);
    return ok ? n : 0;
}

QString THBX_LANG::FrazaL(const QString& s) const {
    if (!s.contains(QLatin1String("^L")))
        return s;
    // The phrase replaces the whole string, not just the marker: "abc ^L12" returns phrase 12
    // without "abc".
    return fraza(MarkerNumber(s));
}

QString THBX_LANG::text(int nr) const {
    if (nr < 0 || nr > kMaxText || IDF < 0 || IDF >= int(ftxt.size()))
        return {};
    return ftxt[size_t(IDF)][size_t(nr)];
}

// The order of the steps matters: captions and the phrase export are made before the test labels
// are added, so on the first call neither carries phrase numbers.
void THBX_LANG::AfterLoad() {
    // Equal versions are shown once, as "[3]"; with nr_ver 5 and a translation of version 3 the
    // text is "[5/3]".
    const QString version = read_nr_ver == nr_ver ? QString::number(read_nr_ver)
                                                  : QString::number(nr_ver) + QLatin1Char('/') +
                                                        QString::number(read_nr_ver);
    LangPrefixLong = LangPrefix.isEmpty() ? QStringLiteral("noLang")
                                          : QStringLiteral("  Lang ") + LangPrefix +
                                                QStringLiteral("  [") + version + QLatin1Char(']');

    // Memo pop-up menu; items 4 and 10 are separators.
    MemoMenuCaptions = QStringList(kMemoMenuItems, QString());
    // The shared beginning of the four captions that differ only in their pair of characters.
    const QString mark = fraza(143);
    MemoMenuCaptions[0] = fraza(142);
    MemoMenuCaptions[1] = fraza(127);
    MemoMenuCaptions[2] = fraza(128);
    MemoMenuCaptions[3] = fraza(129);
    MemoMenuCaptions[5] = mark + QStringLiteral(" ^^");
    MemoMenuCaptions[6] = mark + QStringLiteral(" ||");
    MemoMenuCaptions[7] = mark + QStringLiteral(" \"\"");
    MemoMenuCaptions[8] = mark + QStringLiteral(" {}");
    MemoMenuCaptions[9] = fraza(144);
    MemoMenuCaptions[11] = fraza(100);
    MemoMenuCaptions[12] = fraza(141);
    // Called once the list is complete, because the handler receives all captions together.
    if (const TMemoMenuHandler& h = memoMenuHandler())
        h(MemoMenuCaptions);

    // Exports block 0 even while a translation is in use, so the file always holds the Polish
    // phrases.
    if (generate_pl_file && PL_File) {
        for (int i = 1; i <= kLabelLast; ++i)
            PL_File->WriteString(QStringLiteral("txt"), QString::number(i), fpl[0][size_t(i)]);
        if (!PL_File->UpdateFile())
            load_error = QStringLiteral("cannot write %1").arg(PL_File->FileName());
    }
    // Test aid that shows which phrase a window uses: phrase 12 "Plik" becomes "12.Plik" in both
    // blocks. The flag keeps a second call from making "12.12.Plik".
    if (add_label && !labels_applied_) {
        labels_applied_ = true;
        for (size_t b = 0; b < 2; ++b)
            for (int i = 1; i <= kLabelLast; ++i)
                fpl[b][size_t(i)] = QString::number(i) + QLatin1Char('.') + fpl[b][size_t(i)];
    }
    if (generate_pl_file && !PL_txts_fileName.isEmpty()) {
        QString out;
        for (int i = 0; i < kMaxText; ++i) {
            // Each text follows a header with its number padded to three digits, for example
            // "###007".
            out += QStringLiteral("###") + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')) +
                   QStringLiteral("\r\n");
            out += ftxt[0][size_t(i)] + QStringLiteral("\r\n");
        }
        QFile f(PL_txts_fileName);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out.toUtf8()) < 0)
            load_error = QStringLiteral("cannot write %1").arg(PL_txts_fileName);
    }
}

void THBX_LANG::FormCaptions(QObject* form) const {
    if (!form)
        return;
    // The work on the form is left to an installed handler, so this class needs no window code;
    // without a handler the form stays unchanged.
    if (const TFormCaptionsHandler& h = formCaptionsHandler())
        h(*this, form);
}

void THBX_LANG::SetFormCaptionsHandler(TFormCaptionsHandler h) {
    // Shared by all THBX_LANG objects; a new handler replaces the previous one, and an empty one
    // switches the step off.
    formCaptionsHandler() = std::move(h);
}

void THBX_LANG::SetMemoMenuHandler(TMemoMenuHandler h) {
    memoMenuHandler() = std::move(h);
}

// Code run by the initializer must not call this function again, since re-entering the
// initialization of a local static is undefined.
THBX_LANG& nlangRef() {
    // Created once for the program folder and never freed: phrases are read until the very
    // end of the run, also by objects destroyed after this one would be.
    static THBX_LANG* const lang = [] {
        auto* l = new THBX_LANG();
        l->Init(HBX_ProgramPlace().folder);
        // The calendar names of the utilities follow the current language from now on.
        SetUtilPhraseLookup(&utilLookup);
        return l;
    }();
    return *lang;
}

// ---------------------------------------------------------------------------------------------
// THBX_LANG_CORE

THBX_LANG_CORE::THBX_LANG_CORE() {
    // Creates the shared object now, so the phrases are loaded before the first lookup through
    // this class.
    nlangRef();
}

QString THBX_LANG_CORE::fraza(int nr) const {
    return nlang.fraza(nr);
}
QString THBX_LANG_CORE::frazaL(const QString& text) const {
    return nlang.FrazaL(text);
}
QString THBX_LANG_CORE::frazaParam(int nr, const QString& par) const {
    return nlang.frazaParam(nr, par);
}
QString THBX_LANG_CORE::fraza2Param(int nr, const QString& par1, const QString& par2) const {
    return nlang.fraza2Param(nr, par1, par2);
}
QString THBX_LANG_CORE::fraza3Param(int nr, const QString& par1, const QString& par2,
                                    const QString& par3) const {
    return nlang.fraza3Param(nr, par1, par2, par3);
}
QString THBX_LANG_CORE::text(int nr) const {
    return nlang.text(nr);
}
void THBX_LANG_CORE::FormCaptions(QObject* form) const {
    nlang.FormCaptions(form);
}
void THBX_LANG_CORE::AfterLoad() {
    nlang.AfterLoad();
}
QString THBX_LANG_CORE::frazaFCH(int nr) const {
    const QString s = nlang.fraza(nr);
    // The first character of the phrase, with the empty phrase handled first because it has no
    // element 0.
    return s.isEmpty() ? QString() : QString(s[0]);
}
void THBX_LANG_CORE::var_name(const QString& varname, QString& value) const {
    // Without a marker in varname, value keeps what the caller put there, which serves as the
    // default.
    if (varname.contains(QLatin1String("^L")))
        value = nlang.FrazaL(varname);
}
QString THBX_LANG_CORE::LangPrefixLong() const {
    return nlang.LangPrefixLong;
}
