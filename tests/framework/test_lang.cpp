// The language layer: built-in phrases, markers, parameters, the lang folder with its
// translation and long-text files, the test label and the Polish export.

#include "test_common.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uHBX_LangFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <array>

namespace {

// The ASSERT leaves only this function, so after a failed open the test is marked as failed but
// the caller runs on. The QFile is closed when it goes out of scope, which puts the bytes on disk
// before the code under test reads them.
void writeFile(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A program folder with a lang sub-folder holding the given files.
struct ProgramFolder {
    // The folder and its contents are deleted with this object, so it has to outlive each
    // THBX_LANG that reads from it or exports into it.
    QTemporaryDir dir;
    // Without the lang sub-folder no files may be given: opening a file does not create its
    // folder, so each write would fail.
    explicit ProgramFolder(std::initializer_list<std::pair<const char*, QByteArray>> files = {},
                           bool withLang = true) {
        if (withLang)
            QDir(dir.path()).mkpath(QStringLiteral("lang"));
        for (const auto& f : files)
            writeFile(lang() + QString::fromUtf8(f.first), f.second);
    }
    QString path() const { return dir.path(); }
    // Ends with a slash, so that callers can append a bare file name.
    QString lang() const { return dir.path() + QStringLiteral("/lang/"); }
};

// Copied into kFolderCases while static objects are initialised. That works because objects of one
// source file are initialised in the order of their definitions, so this one has to stay above the
// table.
const QByteArray kTranslation = "[txt]\r\n1=Yes\r\n2=NO\r\n3=OK\r\n4=Cancel\r\n148=Save\r\n"
                                "124=app: <b>&&1</b> version&&2\r\n";

} // namespace

// ---------------------------------------------------------------------------------------------
// Built-in phrases

TEST(Lang, BuiltInPhrases) {
    const THBX_LANG lang;
    struct Case {
        int nr;
        const char* text;
    };
    // The numbers sit on the edges: below the table, the last number and the one after it, and
    // gaps between filled slots, which give an empty text and not an error. Spelling and trailing
    // blanks are compared exactly as the table holds them, so correcting a phrase there means
    // changing it here too.
    const Case cases[] = {
        {-1, ""},
        {0, ""},
        {1, "Tak"},
        {2, "NIE"},
        {5, "Anuluj  [ESC]"},
        {16, "Maksymailzuj"},
        {73, "Załaduj i wykadruj przesówając niebieskie linie "},
        {120, "schowka "},
        {145, ""},
        {148, "Zapisz"},
        {182, "Konta użytkowników"},
        {183, ""},
        {198, ""},
        {199, "aaaa"},
        {200, ""},
        {2000, ""},
        {2001, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lang.fraza(c.nr), U(c.text)) << c.nr;
    EXPECT_EQ(lang.fraza(95),
              U("Jesteś zalogowany hasłem awaryjnym.<br>Hasło awaryjne pozwala jedynie na "
                "dodanie swojego konta z hasłem w bazie użytkowników"));
    EXPECT_EQ(lang.text(0), QString());
    EXPECT_EQ(lang.text(-1), QString());
    EXPECT_EQ(lang.text(101), QString());
}

TEST(Lang, Markers) {
    const THBX_LANG lang;
    struct Case {
        const char* name;
        const char* in;
        const char* out;
    };
    // Everything after the first ^L, with the blanks removed, has to read as one number. So "^L1 4
    // 8" becomes 148 and gives "Zapisz", while "^L3 OK" becomes "3OK" and gives an empty text. A
    // marker with a bad number therefore loses the whole caption, whereas a text without a marker
    // comes back as it is.
    const Case cases[] = {
        {"plain marker", "^L148", "Zapisz"},
        {"blanks around the number", "^L 148 ", "Zapisz"},
        {"blanks inside the number", "^L1 4 8", "Zapisz"},
        {"text before the marker is replaced too", "Logistyka^L3", "OK"},
        {"no marker", "Zapisz plik", "Zapisz plik"},
        {"empty text", "", ""},
        {"no number", "^L", ""},
        {"not a number", "^Labc", ""},
        {"text after the number", "^L3 OK", ""},
        {"a second marker spoils the number", "^L3^L4", ""},
        {"lower-case marker is no marker", "^l3", "^l3"},
        {"beyond the table", "^L2001", ""},
        {"negative", "^L-3", ""},
        {"huge", "^L99999999999", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lang.FrazaL(U(c.in)), U(c.out));
    }
}

TEST(Lang, Parameters) {
    THBX_LANG lang;
    // Has to stand before the case table, because the phrases there are already filled in while
    // the table is being built.
    lang.SetFraza(0, 500, U("a &&1 b &&2 c &&3 d &&1"));
    struct Case {
        const char* name;
        QString got;
        const char* expected;
    };
    // The places are filled one after the other on the growing text, not in a single pass. With
    // "&&2" as the first value, phrase 500 first becomes "a &&2 b &&2 c &&3 d &&2", and the second
    // value then replaces all three: "a Y b Y c &&3 d Y".
    const Case cases[] = {
        {"every occurrence of the first", lang.frazaParam(500, U("X")), "a X b &&2 c &&3 d X"},
        {"two parameters", lang.fraza2Param(124, U("Stacja"), U(" 10.40")),
         "aplikacja: <b>Stacja</b><br><br>wersja 10.40"},
        {"three in order", lang.fraza3Param(500, U("1"), U("2"), U("3")), "a 1 b 2 c 3 d 1"},
        {"a value holding the second place is replaced again",
         lang.fraza2Param(500, U("&&2"), U("Y")), "a Y b Y c &&3 d Y"},
        {"a phrase without places is unchanged", lang.frazaParam(3, U("X")), "OK"},
        {"an empty phrase stays empty", lang.frazaParam(145, U("X")), ""},
        {"out of range", lang.fraza3Param(5000, U("1"), U("2"), U("3")), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, U(c.expected)) << c.name;
}

TEST(Lang, SlotWritesStayInsideTheTable) {
    THBX_LANG lang;
    // Slot 0, slots past the end and blocks that do not exist are dropped without a report. The
    // checks afterwards read the neighbours such a write could have hit: phrase 5 still has its
    // built-in text and text 1 is still empty.
    lang.SetFraza(0, 0, U("zero"));
    lang.SetFraza(0, 2001, U("beyond"));
    lang.SetFraza(3, 5, U("no block 3"));
    lang.SetText(0, 101, U("beyond"));
    lang.SetText(2, 1, U("no block 2"));
    EXPECT_EQ(lang.fraza(0), QString());
    EXPECT_EQ(lang.fraza(5), U("Anuluj  [ESC]"));
    EXPECT_EQ(lang.text(1), QString());
}

TEST(Lang, PhraseDataFile) {
    QTemporaryDir dir;
    const QString name = dir.path() + QStringLiteral("/phrases.txt");
    // The file starts with a UTF-8 byte order mark, which has to be skipped for the first line to
    // count as a comment. The doubled backslashes put a backslash and a letter into the file, so
    // it is the loader that turns them into a tab, a line break and a backslash.
    writeFile(name, "\xEF\xBB\xBF# comment\r\n"
                    "P300\t  two leading, two trailing  \r\n"
                    "P301\ttab\\there\\nline\\\\back\r\n"
                    "P302\t\r\n"
                    "P150\toutside the range\r\n"
                    "T3\tlong text 3\r\n"
                    "T20\toutside the text range\r\n"
                    "X301\tbad kind\r\n"
                    "Pabc\tbad number\r\n"
                    "P303\tlast line without a break");
    THBX_LANG lang;
    // Number 310 lies in the loaded range but not in the file, so it shows that the load empties
    // its range first and does not merge into it.
    lang.SetFraza(0, 310, U("emptied by the load"));
    QString error;
    // The five are P300, P301, P302, T3 and P303. An empty phrase counts as loaded, while P150 and
    // T20 are well formed but outside the ranges asked for.
    EXPECT_EQ(lang.LoadPhraseData(name, 300, 400, 1, 9, &error), 5);
    EXPECT_EQ(lang.fraza(300), U("  two leading, two trailing  "));
    EXPECT_EQ(lang.fraza(301), U("tab\there\nline\\back"));
    EXPECT_EQ(lang.fraza(302), QString());
    EXPECT_EQ(lang.fraza(303), U("last line without a break"));
    EXPECT_EQ(lang.fraza(310), QString());
    EXPECT_EQ(lang.fraza(150), U("Dodaj"));
    EXPECT_EQ(lang.text(3), U("long text 3"));
    EXPECT_EQ(lang.text(20), QString());
    // Only the unknown kind X301 and the number "abc" are bad lines; numbers outside the range are
    // passed over without a message.
    EXPECT_EQ(error.count(U("bad line")), 2);
    // The result -1 tells a file that could not be read from one that gave no phrases. The range 1
    // to 9 covers phrase 5, so the next check would notice if the range were emptied before the
    // file was opened.
    EXPECT_EQ(lang.LoadPhraseData(dir.path() + QStringLiteral("/missing.txt"), 1, 9, 0, 0, &error),
              -1);
    EXPECT_EQ(lang.fraza(5), U("Anuluj  [ESC]")); // a missing file empties nothing
}

// The numbers of the files go through the strict reader: a NUL or a blank inside, or a value
// past 32 bits, is no number, and such a line changes nothing.
TEST(Lang, NumbersInTheFilesAreReadStrictly) {
    // The NUL case gives its length of 8 because a plain literal would end at the NUL. 4294967301
    // is 2^32 + 5: cut down to 32 bits it would land in slot 5, which is why that slot is the one
    // checked.
    const struct {
        const char* name;
        QByteArray line;
        int phrase;
        const char* want;
    } cases[] = {
        {"plain", "P5\tfive", 5, "five"},
        {"blanks around", "P 7 \tseven", 7, "seven"},
        {"NUL after the number", QByteArray("P5\0\tfive", 8), 5, ""},
        {"blank inside", "P1 2\ttwelve", 12, ""},
        {"past 32 bits", "P4294967301\tfive", 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString name = dir.path() + QStringLiteral("/phrases.txt");
        writeFile(name, c.line + "\r\nP9\tnine\r\n");
        THBX_LANG lang;
        QString error;
        // An empty want marks a bad first line. The load then counts only the P9 line, and the
        // slot reads empty because the range 1 to 20 was emptied before, not because of the line
        // itself.
        const bool good = *c.want != '\0';
        EXPECT_EQ(lang.LoadPhraseData(name, 1, 20, 0, 0, &error), good ? 2 : 1);
        EXPECT_EQ(lang.fraza(c.phrase), QString::fromUtf8(c.want));
        EXPECT_EQ(lang.fraza(9), U("nine"));
        EXPECT_EQ(error.contains(U(":1: bad line")), !good);
    }

    std::array<QString, THBX_LANG::kMaxText + 1> texts;
    // The 29 bytes are counted by hand, as the literal holds a NUL; a change to the text needs a
    // new count. The header with the NUL opens no slot, so "lost" goes nowhere instead of into
    // text 1.
    HBX_ReadLongTexts(HBX_LangFileLines(QByteArray("###001\0\r\nlost\r\n###002\r\nkept\r\n", 29)),
                      texts);
    EXPECT_EQ(texts[1], QString());
    EXPECT_EQ(texts[2], U("kept\r\n"));
}

// ---------------------------------------------------------------------------------------------
// The lang folder

struct FolderCase {
    const char* name;
    // Doubles as the expected value of use_lang, which tells whether the folder exists and not
    // whether a translation is in use.
    bool withLang;
    QByteArray langIni;
    QByteArray translation; // written as lang/en.ini when not empty
    int phrase;
    const char* expected;
    // The block that fraza is expected to read: 0 for the built-in Polish one, 1 for the
    // translation.
    int idf;
    bool errorExpected;
};

class LangFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(LangFolder, PicksTheBlock) {
    const FolderCase& c = GetParam();
    // The files are written after the folder is made, since an empty entry in the table means that
    // the file is to be absent. The row without a lang folder therefore has to leave both contents
    // empty.
    ProgramFolder folder({}, c.withLang);
    if (!c.langIni.isEmpty())
        writeFile(folder.lang() + QStringLiteral("lang.ini"), c.langIni);
    if (!c.translation.isEmpty())
        writeFile(folder.lang() + QStringLiteral("en.ini"), c.translation);
    THBX_LANG lang;
    lang.Init(folder.path());
    EXPECT_EQ(lang.use_lang, c.withLang);
    EXPECT_EQ(lang.IDF, c.idf);
    EXPECT_EQ(lang.fraza(c.phrase), U(c.expected));
    EXPECT_EQ(lang.fpl[0][3], U("OK")); // the Polish block is always there
    // Read before AfterLoad, so that the message can only come from Init.
    EXPECT_EQ(!lang.load_error.isEmpty(), c.errorExpected) << lang.load_error.toStdString();
    lang.AfterLoad();
    if (c.idf == 0) {
        EXPECT_EQ(lang.LangPrefixLong, U("noLang"));
    }
}

// Two outcomes are kept apart here. When the translation file cannot be used, the program stays on
// block 0 and reports an error. When the file loads but lacks a key, the phrase is empty and the
// Polish text does not step in. The bytes B9 9C are no valid UTF-8, so they have to be read as
// Windows-1250, where they are "ą" and "ś".
const FolderCase kFolderCases[] = {
    {"no lang folder", false, {}, {}, 1, "Tak", 0, false},
    {"lang folder without lang.ini", true, {}, {}, 1, "Tak", 0, false},
    {"translation switched off", true, "[lang]\r\nuse=0\r\nlang_file=en.ini\r\n", kTranslation, 1,
     "Tak", 0, false},
    {"full translation", true, "[lang]\r\nuse=1\r\nlang_file=en.ini\r\n", kTranslation, 1, "Yes", 1,
     false},
    {"translation without a key has no fall-back", true, "[lang]\r\nuse=1\r\nlang_file=en.ini\r\n",
     "[txt]\r\n1=Yes\r\n2=NO\r\n", 3, "", 1, false},
    {"translation with a marker phrase", true, "[lang]\r\nuse=1\r\nlang_file=en.ini\r\n",
     kTranslation, 148, "Save", 1, false},
    {"missing translation file keeps Polish",
     true,
     "[lang]\r\nuse=1\r\nlang_file=missing.ini\r\n",
     {},
     3,
     "OK",
     0,
     true},
    {"empty translation file name keeps Polish", true, "[lang]\r\nuse=1\r\n", {}, 3, "OK", 0, true},
    {"translation outside the lang folder is refused", true,
     "[lang]\r\nuse=1\r\nlang_file=../en.ini\r\n", kTranslation, 3, "OK", 0, true},
    {"translation in Windows-1250", true, "[lang]\r\nuse=1\r\nlang_file=en.ini\r\n",
     "[txt]\r\n1=\xb9\x9c\r\n", 1, "ąś", 1, false},
};

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// two case names may not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Table, LangFolder, ::testing::ValuesIn(kFolderCases), [](const auto& tc) {
    std::string n = tc.param.name;
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

TEST(Lang, LanguageLabel) {
    struct Case {
        const char* name;
        QByteArray ini;
        int programVersion;
        const char* label;
    };
    // The bracket shows the program's version alone when both agree, otherwise program and
    // translation, as in [14/12]. Without a prefix the label stays "noLang", even though the
    // translation itself is loaded.
    const Case cases[] = {
        {"same version", "[lang]\r\nuse=1\r\nlang_file=en.ini\r\nprefix=EN\r\nver=14\r\n", 14,
         "  Lang EN  [14]"},
        {"older translation", "[lang]\r\nuse=1\r\nlang_file=en.ini\r\nprefix=EN\r\nver=12\r\n", 14,
         "  Lang EN  [14/12]"},
        {"no prefix", "[lang]\r\nuse=1\r\nlang_file=en.ini\r\nver=14\r\n", 14, "noLang"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder({{"lang.ini", c.ini}, {"en.ini", kTranslation}});
        THBX_LANG lang;
        lang.Init(folder.path());
        // Has to be set before AfterLoad, which puts the version into the label.
        lang.nr_ver = c.programVersion;
        lang.AfterLoad();
        EXPECT_EQ(lang.LangPrefixLong, U(c.label));
    }
}

TEST(Lang, TestLabelPrefixesNumbers) {
    ProgramFolder folder({{"lang.ini", "[test]\r\nlabel=1\r\n"}});
    THBX_LANG lang;
    lang.Init(folder.path());
    // A high number that the labelling has to leave alone; the text is set before AfterLoad so
    // that it is there when the labels are written.
    lang.SetFraza(0, 1501, U("beyond the label"));
    lang.AfterLoad();
    EXPECT_EQ(lang.fraza(3), U("3.OK"));
    // An empty phrase gets its number too, so that a missing text can be told from the screen. The
    // same goes for block 1, which is empty here.
    EXPECT_EQ(lang.fraza(145), U("145."));
    EXPECT_EQ(lang.fraza(1501), U("beyond the label"));
    EXPECT_EQ(lang.fpl[1][3], U("3."));
    lang.AfterLoad(); // a second call does not label twice
    EXPECT_EQ(lang.fraza(3), U("3.OK"));
}

TEST(Lang, LongTextFile) {
    // A header sends the following lines to its slot, and a second ###001 appends to the first
    // instead of replacing it. A header without a number closes the slot before it, so the line
    // after ###xyz is lost and is not added to text 2. Line ends are made uniform: the bare line
    // feed after "two" and the missing one after "ninety-nine" both come out as CR LF.
    const QByteArray texts = "before any header\r\n"
                             "###001\r\n"
                             "first line\r\n"
                             "# a comment line\r\n"
                             "second line\r\n"
                             "###002 title\r\n"
                             "two\n"
                             "###xyz\r\n"
                             "belongs to nothing\r\n"
                             "###001\r\n"
                             "more of one\r\n"
                             "###100\r\n"
                             "slot 100 stays empty\r\n"
                             "###099\r\n"
                             "ninety-nine";
    ProgramFolder folder(
        {{"lang.ini", "[lang]\r\nuse=1\r\nlang_file=en.ini\r\ntext_file=t.txt\r\n"},
         {"en.ini", kTranslation},
         {"t.txt", texts}});
    THBX_LANG lang;
    lang.Init(folder.path());
    EXPECT_EQ(lang.text(1), U("first line\r\nsecond line\r\nmore of one\r\n"));
    EXPECT_EQ(lang.text(2), U("two\r\n"));
    EXPECT_EQ(lang.text(0), QString());
    EXPECT_EQ(lang.text(99), U("ninety-nine\r\n"));
    EXPECT_EQ(lang.text(100), QString());
    EXPECT_TRUE(lang.load_error.isEmpty());
}

TEST(Lang, MissingLongTextFileLeavesTextsEmpty) {
    ProgramFolder folder(
        {{"lang.ini", "[lang]\r\nuse=1\r\nlang_file=en.ini\r\ntext_file=none.txt\r\n"},
         {"en.ini", kTranslation}});
    THBX_LANG lang;
    lang.Init(folder.path());
    // The two files stand on their own: a missing text file is reported, but it does not switch
    // the phrases back to Polish.
    EXPECT_EQ(lang.IDF, 1);
    EXPECT_EQ(lang.fraza(1), U("Yes"));
    EXPECT_EQ(lang.text(1), QString());
    EXPECT_FALSE(lang.load_error.isEmpty());
}

TEST(Lang, PolishExportReadsBackAsATranslation) {
    ProgramFolder folder({{"lang.ini", "[test]\r\nsavepl=1\r\nlabel=0\r\n"}});
    {
        THBX_LANG lang;
        lang.Init(folder.path());
        // Set before AfterLoad, because that call writes the export files.
        lang.SetText(0, 1, U("help one"));
        lang.AfterLoad();
        EXPECT_TRUE(lang.load_error.isEmpty()) << lang.load_error.toStdString();
    }
    const QByteArray texts = ReadFile(folder.lang() + QStringLiteral("text_pl_read_only.txt"));
    // An empty slot still gets its header and an empty line, so the file lists the numbers 000 to
    // 099 without a gap, 100 headers in all.
    EXPECT_TRUE(texts.startsWith("###000\r\n\r\n###001\r\nhelp one\r\n###002\r\n"));
    EXPECT_TRUE(texts.endsWith("###099\r\n\r\n"));
    EXPECT_EQ(texts.count("###"), 100);

    // The export is the starting point of a translation.
    QFile::copy(folder.lang() + QStringLiteral("lang_pl_read_only.ini"),
                folder.lang() + QStringLiteral("pl.ini"));
    QFile::copy(folder.lang() + QStringLiteral("text_pl_read_only.txt"),
                folder.lang() + QStringLiteral("pl.txt"));
    // Replaces the earlier lang.ini together with its [test] section, so the second table only
    // reads and does not export again.
    writeFile(folder.lang() + QStringLiteral("lang.ini"),
              "[lang]\r\nuse=1\r\nlang_file=pl.ini\r\ntext_file=pl.txt\r\nprefix=PL\r\n");
    THBX_LANG back;
    back.Init(folder.path());
    // Also proves the two copies above, whose results are not checked: without pl.ini the table
    // would stay on block 0, and the phrases below would match without having been read from a
    // file.
    EXPECT_EQ(back.IDF, 1);
    EXPECT_EQ(back.fraza(3), U("OK"));
    // Phrase 95 holds markup and Polish letters, so it shows that the export keeps both. Block 0
    // still has the built-in text to compare with.
    EXPECT_EQ(back.fraza(95), back.fpl[0][95]);
    EXPECT_EQ(back.fraza(199), U("aaaa"));
    // The text was set without a line break and comes back with one, as the reader ends each line
    // with CR LF.
    EXPECT_EQ(back.text(1), U("help one\r\n"));
}

TEST(Lang, MemoMenuCaptions) {
    THBX_LANG lang;
    QStringList seen;
    // The handler is static and holds a reference to the local list, so it has to be removed
    // before the test returns. AfterLoad is what calls it, and it does so without an Init before
    // it.
    THBX_LANG::SetMemoMenuHandler([&seen](const QStringList& c) { seen = c; });
    lang.AfterLoad();
    THBX_LANG::SetMemoMenuHandler({});
    ASSERT_EQ(seen.size(), THBX_LANG::kMemoMenuItems);
    // The empty captions are entries of their own and count towards the size; dropping one would
    // shift the captions after it.
    const QStringList expected = {U("wstaw tekst ze schowka"),
                                  U("wstaw datę"),
                                  U("wstaw datę i czas"),
                                  U("wstaw rozdzielacz____"),
                                  QString(),
                                  U("oznacz zaznaczony tekst znacznikami ^^"),
                                  U("oznacz zaznaczony tekst znacznikami ||"),
                                  U("oznacz zaznaczony tekst znacznikami \"\""),
                                  U("oznacz zaznaczony tekst znacznikami {}"),
                                  U("wstaw // na początku linii"),
                                  QString(),
                                  U("Drukuj"),
                                  U("do schowka")};
    EXPECT_EQ(seen, expected);
}

TEST(Lang, FormCaptionsGoThroughTheInstalledWalk) {
    THBX_LANG lang;
    int calls = 0;
    // Shared by all tables and bound to a local counter, hence the reset further down. Of the
    // three calls only the first may count: a null form does not reach the handler, and after the
    // reset there is none to reach.
    THBX_LANG::SetFormCaptionsHandler([&calls](const THBX_LANG&, QObject*) { ++calls; });
    QObject form;
    lang.FormCaptions(&form);
    lang.FormCaptions(nullptr);
    THBX_LANG::SetFormCaptionsHandler({});
    lang.FormCaptions(&form); // headless: nothing to do
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------------------------------------
// The facade behind HBX.LANG and the shortcuts

TEST(LangFacade, ForwardsToTheProgramsTable) {
    // This is the program's own table and not a fresh one, so the test relies on it still showing
    // the Polish block without number labels.
    THBX_LANG_CORE* core = HBX.LANG;
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->fraza(1), U("Tak"));
    EXPECT_EQ(slang(2), U("NIE"));
    EXPECT_EQ(slangf(U("^L 148")), U("Zapisz"));
    EXPECT_EQ(slangf(U("bez znacznika")), U("bez znacznika"));
    // Phrase 124 has no blank before its second place, so a caller who wants one has to pass it as
    // part of the value.
    EXPECT_EQ(core->fraza2Param(124, U("A"), U("B")), U("aplikacja: <b>A</b><br><br>wersjaB"));
    // Takes the first character of the phrase, not its first byte: "Ś" is two bytes in UTF-8 and
    // still comes back whole. An empty phrase gives an empty text.
    EXPECT_EQ(core->frazaFCH(3), U("O"));
    EXPECT_EQ(core->frazaFCH(145), QString());
    EXPECT_EQ(core->frazaFCH(52), U("Ś"));
    QString value = U("unchanged");
    // Without a marker the target keeps its old value; only a text with ^L overwrites it.
    core->var_name(U("plain"), value);
    EXPECT_EQ(value, U("unchanged"));
    core->var_name(U("caption ^L148"), value);
    EXPECT_EQ(value, U("Zapisz"));
    EXPECT_EQ(myTime.MiesiacAsString(3), U("Marzec")); // the calendar names come from the table
}
