// INI files: reading rules of both kinds, byte-exact rewriting, encodings, failures.

#include "platform/codepage.h"
#include "platform/inifile.h"
#include "test_common.h"
#include "test_print.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Truncate drops whatever an earlier call left under the same name. The ASSERTs end only this
// helper, so a failed write marks the test as failed while its body runs on. The QFile closes when
// the helper returns, so the bytes are on disk before anyone opens the path.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Picks one of two classes that share a base but save differently: Profile puts each change on
// disk at once, Mem holds changes until UpdateFile. A test that edits through Kind has to branch
// on that before it looks at the file.
enum class Kind { Profile, Mem };

// Gives both classes through their common base, so one test body can run on either. Write the file
// before calling this, because tests check Loaded() right after it.
std::unique_ptr<TCustomIniFile> Open(Kind kind, const QString& path) {
    if (kind == Kind::Profile)
        return std::make_unique<TIniFile>(path);
    return std::make_unique<TMemIniFile>(path);
}

// Each test gets its own fixture object and so its own temporary folder, which is why nearly all
// tests can share the name test.ini without seeing each other's files.
class IniTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // Only builds a name and creates nothing, so tests for missing files can use it too. The
    // default name lets WriteAll, Open and ReadFile meet on the same file.
    QString Path(const QString& name = QStringLiteral("test.ini")) const {
        return dir_.filePath(name);
    }
    // Deletes the folder with its contents when the fixture is destroyed, so tests need no cleanup
    // of their own.
    QTemporaryDir dir_;
};

// One fixture for all the read rules: quotes, spacing, duplicates, numbers, odd lines.
const QByteArray kReadFixture = "; comment=not a key\r\n"
                                "orphan=before any section\r\n"
                                "[Main]\r\n"
                                "Name = \"Quoted Value\"  \r\n"
                                "Single='x'\r\n"
                                "Mixed=\"x'\r\n"
                                "Plain =  spaced value  \r\n"
                                "Dup=first\r\n"
                                "dup=second\r\n"
                                "Int=42\r\n"
                                "Neg= -17 \r\n"
                                "Plus=+5\r\n"
                                "Hex=$1F\r\n"
                                "Hex2=0x1f\r\n"
                                "HexNeg=-$10\r\n"
                                "HexAll=$FFFFFFFF\r\n"
                                "HexLong=$100000000\r\n"
                                "Big=2147483648\r\n"
                                "Small=-2147483648\r\n"
                                "Garbage=12abc\r\n"
                                "Spaced=1 2\r\n"
                                "QuotedInt=\"7\"\r\n"
                                "True=true\r\n"
                                "One=1\r\n"
                                "Zero=0\r\n"
                                "Empty=\r\n"
                                "Float=3,25\r\n"
                                "Float2=1.5e3\r\n"
                                "Eq=a=b\r\n"
                                "odd line without equals\r\n"
                                "=no key\r\n"
                                "  ;indented comment=1\r\n"
                                "[main]\r\n"
                                "Late=hidden in the duplicate section\r\n"
                                "[ Other ]\r\n"
                                "  Key  =  v  \r\n";

struct StringCase {
    // Becomes the last part of the gtest name, so it must be unique in its table and made of
    // letters, digits and underscores.
    const char* name;
    Kind kind;
    const char* section;
    const char* key;
    // An empty string is a different expectation from nullptr: the key is there and holds nothing,
    // so the default must not be returned.
    const char* expected; // nullptr: the default
};

// IniTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class IniReadString : public IniTest, public ::testing::WithParamInterface<StringCase> {};

// Each row is checked through ReadString and ValueExists, because the two must agree: "Empty="
// exists and reads as "", while a hidden or missing key gives the default and does not exist.
TEST_P(IniReadString, Reads) {
    const StringCase& c = GetParam();
    WriteAll(Path(), kReadFixture);
    auto ini = Open(c.kind, Path());
    ASSERT_TRUE(ini->Loaded());
    // This text occurs nowhere in the fixture, so getting it back can only mean that the default
    // was used.
    const QString def = QStringLiteral("<def>");
    const QString got =
        ini->ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), def);
    EXPECT_EQ(got, c.expected ? QString::fromUtf8(c.expected) : def);
    EXPECT_EQ(ini->ValueExists(QString::fromUtf8(c.section), QString::fromUtf8(c.key)),
              c.expected != nullptr);
}

// Some rows traced through the fixture: "DUP" matches "Dup=first" and "dup=second", and the first
// one wins. "Late" stands under a second "[main]", which is the same name as "[Main]" without
// case, so it cannot be reached. "[ Other ]" is found as "other" because blanks inside the
// brackets are cut. In "Eq=a=b" only the first equals sign separates, which leaves "a=b" as the
// value. A value that opens with one kind of quote and ends with the other keeps both.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniReadString,
    ::testing::Values(
        StringCase{"ProfileStripsDoubleQuotes", Kind::Profile, "Main", "Name", "Quoted Value"},
        StringCase{"MemKeepsDoubleQuotes", Kind::Mem, "Main", "Name", "\"Quoted Value\""},
        StringCase{"ProfileStripsSingleQuotes", Kind::Profile, "Main", "Single", "x"},
        StringCase{"MemKeepsSingleQuotes", Kind::Mem, "Main", "Single", "'x'"},
        StringCase{"ProfileKeepsUnmatchedQuotes", Kind::Profile, "Main", "Mixed", "\"x'"},
        StringCase{"ProfileTrims", Kind::Profile, "Main", "Plain", "spaced value"},
        StringCase{"MemTrims", Kind::Mem, "Main", "Plain", "spaced value"},
        StringCase{"SectionAndKeyIgnoreCase", Kind::Profile, "MAIN", "nAmE", "Quoted Value"},
        StringCase{"FirstDuplicateKeyWins", Kind::Mem, "Main", "DUP", "first"},
        StringCase{"DuplicateSectionIsHidden", Kind::Profile, "Main", "Late", nullptr},
        StringCase{"DuplicateSectionIsHiddenMem", Kind::Mem, "main", "Late", nullptr},
        StringCase{"EmptyValueIsNotDefault", Kind::Profile, "Main", "Empty", ""},
        StringCase{"ValueMayHoldEquals", Kind::Mem, "Main", "Eq", "a=b"},
        StringCase{"SpacedSectionAndKey", Kind::Profile, "other", "key", "v"},
        StringCase{"MissingKey", Kind::Profile, "Main", "Nope", nullptr},
        StringCase{"MissingSection", Kind::Mem, "Nope", "Name", nullptr},
        StringCase{"KeyBeforeSectionsIsUnreachable", Kind::Profile, "", "orphan", nullptr},
        StringCase{"CommentIsNoKey", Kind::Profile, "Main", "; comment", nullptr},
        StringCase{"IndentedCommentIsNoKey", Kind::Profile, "Main", ";indented comment", nullptr},
        StringCase{"LineWithoutEqualsIsIgnored", Kind::Mem, "Main", "odd line without equals",
                   nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

// In rows that must succeed, def differs from expected, so a silent fall back to the default would
// show. "HexAll" takes 5 and not -1 for that reason, since -1 is its right answer. Rows that must
// be refused have the two equal.
struct IntCase {
    const char* name;
    const char* key;
    int def;
    int expected;
};

class IniReadInteger : public IniTest, public ::testing::WithParamInterface<IntCase> {};

// For values without quotes both kinds follow the same number rules, so each row runs on both and
// the message tells which one failed.
TEST_P(IniReadInteger, Reads) {
    const IntCase& c = GetParam();
    WriteAll(Path(), kReadFixture);
    for (Kind kind : {Kind::Profile, Kind::Mem}) {
        auto ini = Open(kind, Path());
        EXPECT_EQ(ini->ReadInteger(QStringLiteral("Main"), QString::fromUtf8(c.key), c.def),
                  c.expected)
            << (kind == Kind::Profile ? "profile" : "mem");
    }
}

// Hex is read as 32 bits and then taken as signed: $FFFFFFFF has all bits set and gives -1, while
// $100000000 needs 33 bits and gives the default. Decimals must fit the signed range, so
// 2147483648 is refused and -2147483648 is accepted. Text after the digits, as in "12abc" or "1
// 2", refuses the whole value; the leading number is not taken.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniReadInteger,
    ::testing::Values(
        IntCase{"Decimal", "Int", -1, 42}, IntCase{"SignAndSpaces", "Neg", -1, -17},
        IntCase{"PlusSign", "Plus", -1, 5}, IntCase{"DollarHex", "Hex", -1, 31},
        IntCase{"ZeroXHex", "Hex2", -1, 31}, IntCase{"NegativeHex", "HexNeg", -1, -16},
        IntCase{"HexIsA32BitPattern", "HexAll", 5, -1}, IntCase{"HexPast32Bits", "HexLong", 5, 5},
        IntCase{"DecimalOverflow", "Big", 5, 5}, IntCase{"DecimalMinimum", "Small", 5, INT32_MIN},
        IntCase{"Garbage", "Garbage", 5, 5}, IntCase{"InnerSpace", "Spaced", 5, 5},
        IntCase{"Empty", "Empty", 5, 5}, IntCase{"Word", "True", 5, 5},
        IntCase{"Missing", "Nope", 5, 5}),
    [](const auto& p) { return std::string(p.param.name); });

// The profile kind strips the quotes first and sees 7. The memory kind keeps them, so the text is
// no number and the default 0 comes back.
TEST_F(IniTest, QuotedNumberReadsOnlyInProfileKind) {
    WriteAll(Path(), kReadFixture);
    EXPECT_EQ(TIniFile(Path()).ReadInteger(QStringLiteral("Main"), QStringLiteral("QuotedInt"), 0),
              7);
    EXPECT_EQ(
        TMemIniFile(Path()).ReadInteger(QStringLiteral("Main"), QStringLiteral("QuotedInt"), 0), 0);
}

struct BoolCase {
    const char* name;
    const char* key;
    bool def;
    bool expected;
};

class IniReadBool : public IniTest, public ::testing::WithParamInterface<BoolCase> {};

// A bool is read as an integer and compared with zero, so 42 counts as true, and whatever is no
// integer gives the default.
TEST_P(IniReadBool, IsIntegerNotZero) {
    const BoolCase& c = GetParam();
    WriteAll(Path(), kReadFixture);
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadBool(QStringLiteral("Main"), QString::fromUtf8(c.key), c.def), c.expected);
}

// The word "true" runs with both defaults on purpose. With true alone, a reader that understood
// the word would pass as well; with false as the default it would be caught.
INSTANTIATE_TEST_SUITE_P(Rules, IniReadBool,
                         ::testing::Values(BoolCase{"OneIsTrue", "One", false, true},
                                           BoolCase{"ZeroIsFalse", "Zero", true, false},
                                           BoolCase{"AnyNumberIsTrue", "Int", false, true},
                                           BoolCase{"TrueWordReadsDefaultFalse", "True", false,
                                                    false},
                                           BoolCase{"TrueWordReadsDefaultTrue", "True", true, true},
                                           BoolCase{"EmptyReadsDefault", "Empty", true, true},
                                           BoolCase{"MissingReadsDefault", "Nope", true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Either mark works as the decimal sign: "3,25" gives 3.25 and "1.5e3" gives 1500. "12abc" is
// refused as a whole and gives -1, not 12.
TEST_F(IniTest, ReadFloatTakesPointOrComma) {
    WriteAll(Path(), kReadFixture);
    TMemIniFile ini(Path());
    const QString s = QStringLiteral("Main");
    EXPECT_DOUBLE_EQ(ini.ReadFloat(s, QStringLiteral("Float"), -1), 3.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(s, QStringLiteral("Float2"), -1), 1500.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(s, QStringLiteral("Int"), -1), 42.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(s, QStringLiteral("Garbage"), -1), -1.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(s, QStringLiteral("Nope"), -1), -1.0);
}

// The lists must show what the read calls can reach: "[main]" does not appear beside "[Main]", and
// neither the later duplicate key nor the key under the second heading is listed.
TEST_F(IniTest, ListsSectionsAndKeysOnce) {
    WriteAll(Path(), kReadFixture);
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Main", "Other"}));
    const QStringList keys = ini.ReadSection(QStringLiteral("MAIN"));
    EXPECT_EQ(keys.first(), QStringLiteral("Name"));
    // QStringList compares with case here, so this count finds only the spelling "Dup"; the check
    // for "dup" below is needed to show that the second spelling is not listed as a key of its
    // own.
    EXPECT_EQ(keys.count(QStringLiteral("Dup")), 1);
    EXPECT_FALSE(keys.contains(QStringLiteral("dup")));
    EXPECT_FALSE(keys.contains(QStringLiteral("Late")));
    const QStringList values = ini.ReadSectionValues(QStringLiteral("Main"));
    // The file has blanks around the equals sign and quotes around the value; both are gone here,
    // so this list follows the same rules as ReadString in the profile kind.
    EXPECT_EQ(values.first(), QStringLiteral("Name=Quoted Value"));
    EXPECT_TRUE(values.contains(QStringLiteral("Dup=first")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("other")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Late")));
    // An unknown section gives an empty list and not an error.
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("Nope")).isEmpty());
}

// Every edit must leave all other lines exactly as they were, for both line ends.
const char* const kEditFixture = "; top comment\n"
                                 "[A]\n"
                                 "x = 1\n"
                                 "  odd line\n"
                                 "; inner comment\n"
                                 "\n"
                                 "[B]\n"
                                 "y=2\n"
                                 "\n";

struct EditCase {
    const char* name;
    // Takes the common base, so the same edit runs on both kinds without knowing when the change
    // is saved.
    std::function<void(TCustomIniFile&)> edit;
    const char* expected; // with "\n" line ends; the test swaps in the file's
};

// The parameter is a tuple because Combine crosses edits, line ends and kinds: 8 edits, 2 line
// ends and 2 kinds make 32 tests.
class IniEdit : public IniTest,
                public ::testing::WithParamInterface<std::tuple<EditCase, const char*, Kind>> {};

// The text must use a bare "\n" throughout. With "\r\n" as eol, a "\r\n" already in it would turn
// into "\r\r\n".
QByteArray WithEol(const char* text, const char* eol) {
    QByteArray b(text);
    b.replace("\n", eol);
    return b;
}

// Writes the fixture with one kind of line end, makes a single edit and compares the whole file. A
// changed blank, a lost comment or a line end of the other kind anywhere makes it fail.
TEST_P(IniEdit, KeepsOtherLinesByteForByte) {
    const auto& [c, eol, kind] = GetParam();
    WriteAll(Path(), WithEol(kEditFixture, eol));
    {
        // The inner scope ends the object's life before the file is compared, so nothing it still
        // holds can affect the result.
        auto ini = Open(kind, Path());
        c.edit(*ini);
        // The memory kind has only changed its own copy so far and must be told to save; the
        // profile kind wrote during the edit.
        if (kind == Kind::Mem) {
            ASSERT_TRUE(ini->UpdateFile());
        }
    }
    EXPECT_EQ(ReadFile(Path()), WithEol(c.expected, eol));
}

// The expected texts fix where lines go. Replacing through "X" keeps the key's spelling "x" but
// rewrites the line without blanks, so "x = 1" becomes "x=5". A new key goes after the section's
// last line that is not blank, so the empty line before "[B]" stays a separator. Erasing a section
// takes its comments, odd lines and blank lines up to the next heading, but "; top comment" stays
// because it stands before "[A]".
const EditCase kEdits[] = {
    {"ReplaceKey", [](TCustomIniFile& i) { i.WriteString("A", "X", "5"); },
     "; top comment\n[A]\nx=5\n  odd line\n; inner comment\n\n[B]\ny=2\n\n"},
    {"AddKeyBeforeTrailingBlankLines", [](TCustomIniFile& i) { i.WriteInteger("a", "new", 7); },
     "; top comment\n[A]\nx = 1\n  odd line\n; inner comment\nnew=7\n\n[B]\ny=2\n\n"},
    {"AddKeyToLastSection", [](TCustomIniFile& i) { i.WriteBool("B", "flag", true); },
     "; top comment\n[A]\nx = 1\n  odd line\n; inner comment\n\n[B]\ny=2\nflag=1\n\n"},
    {"AddSectionAtEnd", [](TCustomIniFile& i) { i.WriteFloat("C", "f", 2.5); },
     "; top comment\n[A]\nx = 1\n  odd line\n; inner comment\n\n[B]\ny=2\n\n[C]\nf=2.5\n"},
    {"DeleteKey", [](TCustomIniFile& i) { i.DeleteKey("a", "x"); },
     "; top comment\n[A]\n  odd line\n; inner comment\n\n[B]\ny=2\n\n"},
    {"EraseSection", [](TCustomIniFile& i) { i.EraseSection("a"); }, "; top comment\n[B]\ny=2\n\n"},
    {"SameValueChangesNothing", [](TCustomIniFile& i) { i.WriteString("B", "y", "2"); },
     "; top comment\n[A]\nx = 1\n  odd line\n; inner comment\n\n[B]\ny=2\n\n"},
    {"RefusedNamesChangeNothing",
     [](TCustomIniFile& i) {
         // Each of these names would be read back as something else or not at all. "k=v" with
         // value 1 would give the line "k=v=1", which reads as key "k" with value "v=1", and a
         // line starting with "[Evil]" looks like a heading. The writes are dropped quietly and
         // the file stays byte for byte the same.
         i.WriteString("A", "k=v", "1");
         i.WriteString("A", "", "1");
         i.WriteString("A", "[Evil]", "1");
         i.WriteString("A]", "k", "1");
         i.WriteString("", "k", "1");
     },
     "; top comment\n[A]\nx = 1\n  odd line\n; inner comment\n\n[B]\ny=2\n\n"},
};

INSTANTIATE_TEST_SUITE_P(Edits, IniEdit,
                         ::testing::Combine(::testing::ValuesIn(kEdits),
                                            ::testing::Values("\r\n", "\n"),
                                            ::testing::Values(Kind::Profile, Kind::Mem)),
                         [](const auto& p) {
                             // Each edit runs four times, so line end and kind must be part of the
                             // name to keep it unique, as in "ReplaceKey_CRLF_Mem".
                             return std::string(std::get<0>(p.param).name) +
                                    (std::string(std::get<1>(p.param)) == "\n" ? "_LF" : "_CRLF") +
                                    (std::get<2>(p.param) == Kind::Profile ? "_Profile" : "_Mem");
                         });

// The old last line must be closed before a key is added, or the result would be "x=1y=2". The
// line end added is "\n", as used by the rest of the file.
TEST_F(IniTest, LastLineWithoutLineEndGetsOne) {
    WriteAll(Path(), "[A]\nx=1");
    TIniFile(Path()).WriteString("A", "y", "2");
    EXPECT_EQ(ReadFile(Path()), QByteArray("[A]\nx=1\ny=2\n"));
}

// With no file there is no line end or encoding to take over, so this fixes the choice for new
// files: CRLF, and UTF-8 without a byte order mark.
TEST_F(IniTest, NewFileIsUtf8WithCrlf) {
    TMemIniFile ini(Path());
    EXPECT_FALSE(ini.Loaded());
    ini.WriteString("Sekcja", "klucz", QStringLiteral("zażółć"));
    ini.WriteString("Sekcja", "drugi", "2");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadFile(Path()), QByteArray("[Sekcja]\r\nklucz=zażółć\r\ndrugi=2\r\n"));
}

// The mark has to be skipped when reading, or the first line would not start with "[" and section
// S would be missed, and it has to be put back when writing.
TEST_F(IniTest, Utf8BomIsKept) {
    const QByteArray bom = "\xEF\xBB\xBF";
    WriteAll(Path(), bom + "[S]\r\nname=zażółć\r\n");
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("s", "NAME", ""), QStringLiteral("zażółć"));
    // The profile kind saves here, so the file can be compared right away without an UpdateFile.
    ini.WriteString("S", "other", QStringLiteral("ąęłńóśźż"));
    EXPECT_EQ(ReadFile(Path()), bom + "[S]\r\nname=zażółć\r\nother=ąęłńóśźż\r\n");
}

TEST_F(IniTest, Cp1250FileIsReadAndWrittenAsCp1250) {
    const QByteArray original = "[Sekcja]\r\nmiasto=" + plat::ToCp1250(QStringLiteral("Łódź")) +
                                "\r\n; " + plat::ToCp1250(QStringLiteral("uwaga: ąę")) + "\r\n";
    // Guards the premise: bytes that passed as UTF-8 would be read as UTF-8, and the test would no
    // longer cover Windows-1250.
    ASSERT_FALSE(plat::IsValidUtf8(original));
    WriteAll(Path(), original);
    {
        TIniFile ini(Path());
        EXPECT_EQ(ini.ReadString("Sekcja", "miasto", ""), QStringLiteral("Łódź"));
        ini.WriteString("Sekcja", "opis", QStringLiteral("ąęłńóśźż ĄĘŁŃÓŚŹŻ"));
    }
    // The new value's bytes are spelled out in hex instead of converted, so an error in ToCp1250
    // cannot cancel itself out. The comment line with Polish letters checks that lines nobody
    // touched keep their bytes.
    const QByteArray expected = "[Sekcja]\r\nmiasto=" + plat::ToCp1250(QStringLiteral("Łódź")) +
                                "\r\n; " + plat::ToCp1250(QStringLiteral("uwaga: ąę")) +
                                "\r\nopis=\xB9\xEA\xB3\xF1\xF3\x9C\x9F\xBF "
                                "\xA5\xCA\xA3\xD1\xD3\x8C\x8F\xAF\r\n";
    EXPECT_EQ(ReadFile(Path()), expected);
    // The other kind reads the file from disk, which shows that the encoding is recognised again
    // after the rewrite.
    EXPECT_EQ(TMemIniFile(Path()).ReadString("Sekcja", "opis", ""),
              QStringLiteral("ąęłńóśźż ĄĘŁŃÓŚŹŻ"));
}

// Every section with its "key=value" lines, as a reader sees them.
QStringList AllValues(const TCustomIniFile& ini) {
    QStringList out;
    // Headings go in as entries of their own, so two lists differ when a key ends up under another
    // section, even if its line is the same.
    for (const QString& sec : ini.ReadSections())
        out << QLatin1Char('[') + sec + QLatin1Char(']') << ini.ReadSectionValues(sec);
    return out;
}

// Windows-1250 files whose last bytes that are no UTF-8 a change removes: what is left must
// still read as the same Windows-1250 text, and the file stays Windows-1250.
struct Cp1250KeepCase {
    const char* name;
    QByteArray file;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(TCustomIniFile&);
};

class IniCp1250Kept : public IniTest, public ::testing::WithParamInterface<Cp1250KeepCase> {};

// In the first case \xEF is the only byte that keeps the file from being valid UTF-8, while
// \xC5\x82 is two Windows-1250 characters and also the UTF-8 form of "ł". Once "k" is overwritten,
// the rest alone would pass as UTF-8, and the next load would turn the two-character key into one
// letter. The test checks that this does not happen.
TEST_P(IniCp1250Kept, ReadsBackTheSameText) {
    const Cp1250KeepCase& c = GetParam();
    ASSERT_FALSE(plat::IsValidUtf8(c.file));
    WriteAll(Path(), c.file);
    QStringList expect;
    {
        TMemIniFile ini(Path());
        c.change(ini);
        // Taken from memory after the change and before saving, so it is the text the user would
        // have seen; the file must give the same when loaded again.
        expect = AllValues(ini);
        ASSERT_TRUE(ini.UpdateFile());
    }
    // If the saved bytes were valid UTF-8, the next load would have no sign left that they are
    // Windows-1250.
    EXPECT_FALSE(plat::IsValidUtf8(ReadFile(Path())));
    TMemIniFile again(Path());
    EXPECT_EQ(AllValues(again), expect);
    // The key "ł=" of the fuzz case is the Windows-1250 "Ĺ‚", not UTF-8 "ł".
    EXPECT_FALSE(again.ValueExists("a", QStringLiteral("ł")));
    // A second round changes nothing more.
    const QByteArray once = ReadFile(Path());
    TMemIniFile(Path()).UpdateFile();
    EXPECT_EQ(ReadFile(Path()), once);
}

// The three ways to lose the telling byte: overwriting its value, deleting its key, and erasing
// the section that holds it.
INSTANTIATE_TEST_SUITE_P(
    Changes, IniCp1250Kept,
    ::testing::Values(Cp1250KeepCase{"WriteOverTheOnlyByte", "[a]\nk=\xEF\n\xC5\x82=\n",
                                     [](TCustomIniFile& i) { i.WriteString("a", "k", "v"); }},
                      Cp1250KeepCase{"DeleteTheOnlyByte", "[a]\r\nk=\xEF\r\n\xC5\x82=1\r\n",
                                     [](TCustomIniFile& i) { i.DeleteKey("a", "k"); }},
                      Cp1250KeepCase{"EraseTheSectionWithIt",
                                     "[b]\r\nk=\xB3\r\n[a]\r\n\xC5\x82=\r\n",
                                     [](TCustomIniFile& i) { i.EraseSection("b"); }}),
    [](const auto& p) { return std::string(p.param.name); });

// After the write only ASCII is left, which reads the same in both encodings, so the output must
// be just the two lines with nothing added to mark the encoding.
TEST_F(IniTest, Cp1250FileLeftAsciiNeedsNoMark) {
    WriteAll(Path(), "[a]\r\nk=\xEF\r\n");
    TMemIniFile ini(Path());
    ini.WriteString("a", "k", "v");
    EXPECT_EQ(ini.ToBytes(), QByteArray("[a]\r\nk=v\r\n"));
}

// Files holding secrets are made private; a file that exists keeps the mode it has.
struct AccessCase {
    const char* name;
    // True uses TIniFile, which saves inside WriteString; false uses TMemIniFile and an explicit
    // UpdateFile.
    bool profile;
    TIniAccess access;
    int existing; // mode of a file there before; -1: none
    unsigned expect;
};

class IniAccess : public IniTest, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(IniAccess, ModeOfTheFile) {
    const AccessCase& c = GetParam();
    // New files get their mode cut by the umask, so it is fixed here: 0666 without 022 gives the
    // 0644 expected for a default file, whatever the shell had set. The chmod below is not
    // affected by it.
    const mode_t old = ::umask(022);
    if (c.existing >= 0) {
        WriteAll(Path(), "[S]\nk=1\n");
        ASSERT_EQ(::chmod(QFile::encodeName(Path()).constData(), mode_t(c.existing)), 0);
    }
    if (c.profile) {
        TIniFile(Path(), c.access).WriteString("S", "k", "2");
    } else {
        TMemIniFile ini(Path(), c.access);
        ini.WriteString("S", "k", "2");
        EXPECT_TRUE(ini.UpdateFile());
    }
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &st), 0);
    // st_mode also carries the file type, so only the nine permission bits are compared.
    EXPECT_EQ(st.st_mode & 0777, c.expect);
    EXPECT_EQ(TMemIniFile(Path()).ReadString("S", "k", ""), QStringLiteral("2"));
}

// The access setting counts only when the file is created: OwnerOnly gives 0600 to a new file, yet
// an existing 0640 file stays 0640 and an existing 0664 one is not narrowed either.
INSTANTIATE_TEST_SUITE_P(
    Modes, IniAccess,
    ::testing::Values(AccessCase{"NewDefault", true, TIniAccess::Default, -1, 0644},
                      AccessCase{"NewPrivateProfile", true, TIniAccess::OwnerOnly, -1, 0600},
                      AccessCase{"NewPrivateMem", false, TIniAccess::OwnerOnly, -1, 0600},
                      AccessCase{"ExistingKeepsItsMode", true, TIniAccess::OwnerOnly, 0640, 0640},
                      AccessCase{"ExistingOpenStaysOpen", false, TIniAccess::Default, 0664, 0664}),
    [](const auto& p) { return std::string(p.param.name); });

// The lone \xB3 makes this a Windows-1250 file, which has no code for "中". The replacement by "?"
// happens when the value is written and not when it is saved, so a read before saving already
// shows what would be stored.
TEST_F(IniTest, Cp1250CannotHoldEveryCharacter) {
    WriteAll(Path(), "[S]\r\na=\xB3\r\n");
    TMemIniFile ini(Path());
    ini.WriteString("S", "b", QStringLiteral("x中y"));
    // What is read now is what the file will hold.
    EXPECT_EQ(ini.ReadString("S", "b", ""), QStringLiteral("x?y"));
    EXPECT_EQ(ini.ToBytes(), QByteArray("[S]\r\na=\xB3\r\nb=x?y\r\n"));
}

// Reading must have no effect on the disk: each call gives its default, and the file still does
// not exist afterwards.
TEST_F(IniTest, MissingFileReadsDefaults) {
    TIniFile ini(Path(QStringLiteral("none.ini")));
    EXPECT_FALSE(ini.Loaded());
    EXPECT_EQ(ini.ReadString("S", "k", "d"), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadInteger("S", "k", 3), 3);
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("none.ini"))));
}

// The profile kind saves on a change, but removing something that is not there is no change and
// must not leave an empty file behind.
TEST_F(IniTest, DeletingNothingCreatesNoFile) {
    TIniFile ini(Path());
    ini.DeleteKey("S", "k");
    ini.EraseSection("S");
    EXPECT_FALSE(QFile::exists(Path()));
}

TEST_F(IniTest, ProfileKindWritesAtOnceMemKindOnUpdate) {
    TIniFile profile(Path(QStringLiteral("p.ini")));
    profile.WriteString("S", "k", "v");
    // A second object reads the file while the first is still alive, so the value must have been
    // saved by WriteString itself and not by a destructor.
    EXPECT_EQ(TMemIniFile(Path(QStringLiteral("p.ini"))).ReadString("S", "k", ""),
              QStringLiteral("v"));

    TMemIniFile mem(Path(QStringLiteral("m.ini")));
    mem.WriteString("S", "k", "v");
    // Until UpdateFile runs, the change exists only in memory, and the file is not even created.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("m.ini"))));
    EXPECT_TRUE(mem.UpdateFile());
    EXPECT_EQ(TIniFile(Path(QStringLiteral("m.ini"))).ReadString("S", "k", ""),
              QStringLiteral("v"));
}

TEST_F(IniTest, UnwritablePathsReportFailure) {
    WriteAll(Path(QStringLiteral("plainfile")), "x");
    // Two ways a path cannot work: a parent folder that does not exist, and a parent that is an
    // ordinary file.
    const QString paths[] = {Path(QStringLiteral("missing/dir/a.ini")),
                             Path(QStringLiteral("plainfile/a.ini"))};
    for (const QString& p : paths) {
        TMemIniFile mem(p);
        mem.WriteString("S", "k", "v");
        EXPECT_FALSE(mem.UpdateFile()) << qPrintable(p);
        EXPECT_FALSE(mem.ErrorText().isEmpty());
        TIniFile profile(p);
        profile.WriteString("S", "k", "v"); // must not throw or crash
        EXPECT_FALSE(profile.ErrorText().isEmpty());
        // The failed save does not undo the change in memory, so the program goes on with the
        // value it set.
        EXPECT_EQ(profile.ReadString("S", "k", ""), QStringLiteral("v"));
    }
}

// Only the folder's mode is changed, not that of a.ini, so the failure comes from the folder
// refusing new entries. The old contents must survive it whole.
TEST_F(IniTest, ReadOnlyFolderReportsFailure) {
    // Root is not bound by permission bits, so the write would succeed and the test would fail for
    // no reason.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const QString sub = Path(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkpath(sub));
    WriteAll(sub + "/a.ini", "[S]\nk=1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(sub).constData(), 0555), 0);
    TMemIniFile ini(sub + "/a.ini");
    ini.WriteString("S", "k", "2");
    // An EXPECT and not an ASSERT, so the chmod after it runs even on failure and QTemporaryDir
    // can empty the folder.
    EXPECT_FALSE(ini.UpdateFile());
    ::chmod(QFile::encodeName(sub).constData(), 0755);
    EXPECT_EQ(ReadFile(sub + "/a.ini"), QByteArray("[S]\nk=1\n"));
}

TEST_F(IniTest, UnreadableFileIsNeverOverwritten) {
    // A folder where the file should be: present, but not readable as a file.
    ASSERT_TRUE(QDir().mkpath(Path()));
    // Loaded() is false here just as for a missing file, but the two must be told apart when
    // saving: a missing file may be created, while something that is there and could not be read
    // must be left alone.
    TMemIniFile ini(Path());
    EXPECT_FALSE(ini.Loaded());
    ini.WriteString("S", "k", "v");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_TRUE(QFileInfo(Path()).isDir());
}

TEST_F(IniTest, RewriteKeepsPermissionsAndLeavesNoTemporaryFile) {
    WriteAll(Path(), "[S]\nk=1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(Path()).constData(), 0600), 0);
    TIniFile(Path()).WriteString("S", "k", "2");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Hidden entries are listed too, so a leftover temporary file would show up even if its name
    // starts with a dot.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("test.ini")});
    EXPECT_EQ(ReadFile(Path()), QByteArray("[S]\nk=2\n"));
}

// This kind strips one outer pair of quotes and the outer blanks when reading, so values that have
// their own must be protected when written. Otherwise "\"quoted\"" would come back without its
// quotes and " leading" without its blank.
TEST_F(IniTest, ProfileValuesReadBackAsWritten) {
    const QString values[] = {
        QStringLiteral("\"quoted\""), QStringLiteral("'single'"),      QStringLiteral(" leading"),
        QStringLiteral("trailing "),  QStringLiteral("it's \"fine\""), QStringLiteral(""),
        QStringLiteral("\"")};
    int n = 0;
    for (const QString& v : values)
        TIniFile(Path()).WriteString("S", QStringLiteral("k%1").arg(n++), v);
    TIniFile ini(Path());
    // Starts again at zero so that each value is read under the key it was written to, k0 to k6.
    n = 0;
    for (const QString& v : values)
        EXPECT_EQ(ini.ReadString("S", QStringLiteral("k%1").arg(n++), "<def>"), v);
}

// Each CR and each LF becomes one space, so "\r\n" leaves two: "v\r\n[Evil]\nx=1" is stored as "v
// [Evil] x=1" on one line, and no heading or key can come out of a value.
TEST_F(IniTest, LineBreakInValueCannotAddLines) {
    TIniFile(Path()).WriteString("S", "k", "v\r\n[Evil]\nx=1");
    TIniFile ini(Path());
    EXPECT_FALSE(ini.SectionExists("Evil"));
    EXPECT_EQ(ini.ReadString("S", "k", ""), QStringLiteral("v  [Evil] x=1"));
    EXPECT_EQ(ReadFile(Path()), QByteArray("[S]\r\nk=v  [Evil] x=1\r\n"));
}

// Both objects are made before the file exists, so neither has seen the other's key. A write that
// stored only the object's own old copy would lose "a" at the second write or "b" at the third;
// each write has to start from what the file holds by then.
TEST_F(IniTest, ProfileKindKeepsAnotherWritersChange) {
    TIniFile first(Path());
    TIniFile second(Path());
    first.WriteString("S", "a", "1");
    second.WriteString("S", "b", "2");
    first.WriteString("T", "c", "3");
    TMemIniFile check(Path());
    EXPECT_EQ(check.ReadString("S", "a", ""), QStringLiteral("1"));
    EXPECT_EQ(check.ReadString("S", "b", ""), QStringLiteral("2"));
    EXPECT_EQ(check.ReadString("T", "c", ""), QStringLiteral("3"));
}

// Floats use a point, the few digits needed and no exponent: 0.1 stays "0.1" and -1234567.25 is
// written in full. A bool is stored as 0 or 1, which is what ReadBool understands.
TEST_F(IniTest, WritesNumbersWithFixedFormat) {
    TMemIniFile ini(Path());
    ini.WriteFloat("S", "f", 0.1);
    ini.WriteFloat("S", "g", -1234567.25);
    ini.WriteInteger("S", "i", -42);
    ini.WriteBool("S", "b", false);
    EXPECT_EQ(ini.ToBytes(), QByteArray("[S]\r\nf=0.1\r\ng=-1234567.25\r\ni=-42\r\nb=0\r\n"));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "g", 0), -1234567.25);
}

// Reads see only the first of several copies, so removing just that one would bring the next to
// light: "K=2" after deleting "k", and "[s]" with k=3 after erasing "[S]".
TEST_F(IniTest, DeleteAndEraseRemoveEveryCopy) {
    WriteAll(Path(), "[S]\nk=1\nK=2\n[T]\nt=1\n[s]\nk=3\n");
    TMemIniFile ini(Path());
    ini.DeleteKey("S", "k");
    EXPECT_FALSE(ini.ValueExists("S", "k"));
    ini.EraseSection("s");
    EXPECT_FALSE(ini.SectionExists("S"));
    EXPECT_EQ(ini.ToBytes(), QByteArray("[T]\nt=1\n"));
}

} // namespace

TEST_F(IniTest, ATextLoadsAsAFileWouldAndGivesItsBytesBack) {
    const struct {
        const char* name;
        QByteArray text;
        const char* value;
        QByteArray back;
    } cases[] = {
        {"CRLF with a BOM", "\xEF\xBB\xBF[A]\r\nk=1\r\n", "1", "\xEF\xBB\xBF[A]\r\nk=1\r\n"},
        {"LF without a BOM", "[a]\nK = zwei\n", "zwei", "[a]\nK = zwei\n"},
        {"no text", "", "", ""},
    };
    // The braces matter: with round ones, QString() in this place would make the line declare a
    // function.
    TMemIniFile ini(QString{});
    // Set before the first load, to show that loading replaces the contents and does not add to
    // them.
    ini.WriteString(QStringLiteral("old"), QStringLiteral("k"), QStringLiteral("x"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One object takes all the texts in turn, so the byte order mark and CRLF of the first
        // must not carry over into the second, nor the key "k" into the empty third.
        ini.LoadFromBytes(c.text);
        EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QString()),
                  QString::fromUtf8(c.value));
        EXPECT_FALSE(ini.SectionExists(QStringLiteral("old")));
        EXPECT_EQ(ini.ToBytes(), c.back);
    }
}
