// The master configuration's text syntax: sections and keys, typed reads with their defaults,
// number forms, first occurrence wins, the writer's byte form, and number texts that do not
// depend on the locale.

#include "tmesini.h"

#include <QtCore/QLocale>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

// Decodes the literal as UTF-8, cuts it with SplitLines and hands the lines to SetLines, so these
// tests do not go through DecodeText, which has its own test below.
TMesIni Ini(const char* text) {
    TMesIni ini;
    ini.SetLines(TMesIni::SplitLines(QString::fromUtf8(text)));
    return ini;
}

// ---------------------------------------------------------------------------------------------
// Integer reads of key "k" in section "s" (default 42).

struct IntCase {
    // Ends up in the test's name, so it must be unique in its table and hold only letters, digits
    // and underscores, as GoogleTest requires.
    const char* name;
    const char* text;
    int32_t expected;
    TMesIniRead how;
};

// Hex is read as a 32-bit pattern: $1D4D is 4096 + 3328 + 64 + 13 = 7501 and $FFFFFFFF is -1,
// while the ninth digit of $100000000 makes it Malformed. Decimals must fit int32_t. An empty
// number counts as Absent, not Malformed. Only the first section of a name is searched, so a key
// found just in a second [s] is Absent.
const IntCase kIntCases[] = {
    {"absent", "[s]\nother=1\n", 42, TMesIniRead::Absent},
    {"no_section", "[t]\nk=1\n", 42, TMesIniRead::Absent},
    {"empty", "[s]\nk=\n", 42, TMesIniRead::Absent},
    {"decimal", "[s]\nk=17\n", 17, TMesIniRead::Ok},
    {"negative", "[s]\nk=-5\n", -5, TMesIniRead::Ok},
    {"plus", "[s]\nk=+5\n", 5, TMesIniRead::Ok},
    {"leading_zeros", "[s]\nk=007\n", 7, TMesIniRead::Ok},
    {"hex_dollar", "[s]\nk=$1D4D\n", 7501, TMesIniRead::Ok},
    {"hex_0x", "[s]\nk=0x1D4D\n", 7501, TMesIniRead::Ok},
    {"hex_0X_lower_digits", "[s]\nk=0X1d4d\n", 7501, TMesIniRead::Ok},
    {"hex_pattern", "[s]\nk=$FFFFFFFF\n", -1, TMesIniRead::Ok},
    {"hex_negative", "[s]\nk=-$10\n", -16, TMesIniRead::Ok},
    {"max", "[s]\nk=2147483647\n", INT32_MAX, TMesIniRead::Ok},
    {"min", "[s]\nk=-2147483648\n", INT32_MIN, TMesIniRead::Ok},
    {"above_max", "[s]\nk=2147483648\n", 42, TMesIniRead::Malformed},
    {"below_min", "[s]\nk=-2147483649\n", 42, TMesIniRead::Malformed},
    {"hex_too_long", "[s]\nk=$100000000\n", 42, TMesIniRead::Malformed},
    {"hex_no_digits", "[s]\nk=$\n", 42, TMesIniRead::Malformed},
    {"text", "[s]\nk=abc\n", 42, TMesIniRead::Malformed},
    {"trailing_text", "[s]\nk=12abc\n", 42, TMesIniRead::Malformed},
    {"real", "[s]\nk=1.5\n", 42, TMesIniRead::Malformed},
    {"true_word", "[s]\nk=true\n", 42, TMesIniRead::Malformed},
    {"inner_blank", "[s]\nk=1 2\n", 42, TMesIniRead::Malformed},
    {"blanks_trimmed", "[s]\n  k  =  12  \n", 12, TMesIniRead::Ok},
    {"tabs_trimmed", "[s]\n\tk\t=\t12\t\n", 12, TMesIniRead::Ok},
    {"duplicate_key_first_wins", "[s]\nk=1\nk=2\n", 1, TMesIniRead::Ok},
    {"key_other_case", "[s]\nK=3\n", 3, TMesIniRead::Ok},
    {"section_other_case", "[S]\nk=4\n", 4, TMesIniRead::Ok},
    {"section_name_trimmed", "[ s ]\nk=4\n", 4, TMesIniRead::Ok},
    {"duplicate_section_first_wins", "[s]\nk=1\n[S]\nk=2\n", 1, TMesIniRead::Ok},
    {"key_only_in_second_section", "[s]\nj=1\n[s]\nk=2\n", 42, TMesIniRead::Absent},
    {"before_first_section", "k=9\n[s]\n", 42, TMesIniRead::Absent},
    {"comment", "[s]\n;k=9\n", 42, TMesIniRead::Absent},
    {"indented_comment", "[s]\n   ;k=9\n", 42, TMesIniRead::Absent},
    {"line_without_equals", "[s]\nk\n", 42, TMesIniRead::Absent},
    {"empty_key_name", "[s]\n=5\n", 42, TMesIniRead::Absent},
    {"crlf_lines", "[s]\r\nk=6\r\n", 6, TMesIniRead::Ok},
    {"cr_lines", "[s]\rk=6\r", 6, TMesIniRead::Ok},
    {"no_final_line_end", "[s]\nk=6", 6, TMesIniRead::Ok},
};

class IniInteger : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniInteger, ReadsTheValueOrTheDefault) {
    const IntCase& c = GetParam();
    const TMesIni ini = Ini(c.text);
    // Starts as Ok so that the Absent and Malformed rows fail if ReadInteger leaves it untouched.
    TMesIniRead how = TMesIniRead::Ok;
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("s"), QStringLiteral("k"), 42, &how), c.expected);
    EXPECT_EQ(how, c.how);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniInteger, ::testing::ValuesIn(kIntCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

// ---------------------------------------------------------------------------------------------
// Booleans are integers.

struct BoolCase {
    const char* name;
    const char* value; // nullptr: key absent
    bool def;
    bool expected;
};

// In the rows with a readable number the default is the opposite of the expected result, so a read
// that merely returned the default would fail. The word "true" with default false stays false,
// because only integers are understood.
const BoolCase kBoolCases[] = {
    {"one", "1", false, true},
    {"zero", "0", true, false},
    {"two", "2", false, true},
    {"minus_one", "-1", false, true},
    {"hex_zero", "$0", true, false},
    {"true_word_default_false", "true", false, false},
    {"yes_default_true", "yes", true, true},
    {"absent_default_true", nullptr, true, true},
    {"empty_default_true", "", true, true},
};

class IniBool : public ::testing::TestWithParam<BoolCase> {};

TEST_P(IniBool, ReadsAnIntegerOrTheDefault) {
    const BoolCase& c = GetParam();
    // A null value must leave out the whole line, since adding a null char pointer to a
    // std::string is undefined; "" still writes "b=".
    const std::string text =
        c.value ? std::string("[s]\nb=") + c.value + "\n" : std::string("[s]\n");
    const TMesIni ini = Ini(text.c_str());
    EXPECT_EQ(ini.ReadBool(QStringLiteral("s"), QStringLiteral("b"), c.def), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniBool, ::testing::ValuesIn(kBoolCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

// ---------------------------------------------------------------------------------------------
// Reals: "." or "," whatever the locale.

struct FloatCase {
    const char* name;
    const char* value;
    double expected; // the default 9.0 when unreadable
    TMesIniRead how;
};

// A comma is a decimal separator and not a grouping mark: 1,5E-2 is 1.5 * 0.01 = 0.015. 1e400 is
// beyond the range of a double and gives the default instead of infinity. The $ form that integer
// reads accept is Malformed here.
const FloatCase kFloatCases[] = {
    {"point", "1.5", 1.5, TMesIniRead::Ok},
    {"comma", "1,5", 1.5, TMesIniRead::Ok},
    {"negative", "-0.25", -0.25, TMesIniRead::Ok},
    {"integer", "3", 3.0, TMesIniRead::Ok},
    {"no_integer_part", ".5", 0.5, TMesIniRead::Ok},
    {"no_fraction", "5.", 5.0, TMesIniRead::Ok},
    {"exponent", "1e3", 1000.0, TMesIniRead::Ok},
    {"exponent_comma", "1,5E-2", 0.015, TMesIniRead::Ok},
    {"empty", "", 9.0, TMesIniRead::Absent},
    {"two_separators", "1.2.3", 9.0, TMesIniRead::Malformed},
    {"grouped", "1 000", 9.0, TMesIniRead::Malformed},
    {"text", "abc", 9.0, TMesIniRead::Malformed},
    {"nan", "nan", 9.0, TMesIniRead::Malformed},
    {"inf", "inf", 9.0, TMesIniRead::Malformed},
    {"overflow", "1e400", 9.0, TMesIniRead::Malformed},
    {"bare_exponent", "1e", 9.0, TMesIniRead::Malformed},
    {"hex", "$10", 9.0, TMesIniRead::Malformed},
};

class IniFloat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(IniFloat, ReadsEitherSeparator) {
    const FloatCase& c = GetParam();
    const std::string text = std::string("[s]\nf=") + c.value + "\n";
    const TMesIni ini = Ini(text.c_str());
    TMesIniRead how = TMesIniRead::Ok;
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("s"), QStringLiteral("f"), 9.0, &how),
                     c.expected);
    EXPECT_EQ(how, c.how);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniFloat, ::testing::ValuesIn(kFloatCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(IniFloatLocale, WrittenWithPointAndReadBackUnderACommaLocale) {
    // Copies the current default locale, which is process-wide and has to be put back at the end
    // for the tests that follow.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    TMesIni ini;
    // 0.1f widened to double is about 0.100000001490116, so the text "0.1" expected below shows
    // that WriteSingle writes the digits of the single and not those of the widened value.
    ASSERT_TRUE(ini.WriteSingle(QStringLiteral("s"), QStringLiteral("a"), 0.1f));
    ASSERT_TRUE(ini.WriteSingle(QStringLiteral("s"), QStringLiteral("b"), 1.25f));
    ASSERT_TRUE(ini.WriteFloat(QStringLiteral("s"), QStringLiteral("c"), -2.5));
    EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("a"), QString()), "0.1");
    EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("b"), QString()), "1.25");
    EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("c"), QString()), "-2.5");
    // The text reads back as the double 0.1, which differs from 0.1f; only the cast to float makes
    // the two equal.
    EXPECT_EQ(float(ini.ReadFloat(QStringLiteral("s"), QStringLiteral("a"), 0)), 0.1f);
    EXPECT_FALSE(ini.WriteFloat(QStringLiteral("s"), QStringLiteral("d"), std::nan("")));
    QLocale::setDefault(before);
}

// ---------------------------------------------------------------------------------------------
// Texts and the writer.

TEST(IniText, EmptyValueIsTheEmptyTextNotTheDefault) {
    // Only the first "=" separates key and value, so u holds "a=b". Unlike a number, a text that
    // is present but empty does not fall back to the default.
    const TMesIni ini = Ini("[s]\nt=\nu=a=b\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("t"), QStringLiteral("d")), "");
    EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("u"), QString()), "a=b");
    EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("v"), QStringLiteral("d")), "d");
}

TEST(IniText, ByteOrderMarkOptionalAndNonUtf8ReadAsWindows1250) {
    bool utf8 = false;
    EXPECT_EQ(TMesIni::DecodeText(QByteArray("\xEF\xBB\xBF[a]"), &utf8), "[a]");
    EXPECT_TRUE(utf8);
    EXPECT_EQ(TMesIni::DecodeText(QByteArray("[a]"), &utf8), "[a]");
    // 0xB3 cannot begin a UTF-8 sequence, so the bytes are read as Windows-1250, where B3 is ł and
    // F3 is ó.
    EXPECT_EQ(TMesIni::DecodeText(QByteArray("n=\xB3\xF3"), &utf8), QString::fromUtf8("n=łó"));
    EXPECT_FALSE(utf8);
}

TEST(IniText, WriterFormIsBomCrlfAndAnEmptyLineAfterEverySection) {
    // Text before the first section, comments and blanks around keys are dropped, but a line
    // without "=" stays. The empty line already in the input is not doubled, and the second [a]
    // keeps its own place.
    const TMesIni ini = Ini("junk before\n[a]\n k = 1 \n;note\nplain line\n\n[B]\nx=\n[a]\nk=2\n");
    const QByteArray bytes = TMesIni::EncodeLines(ini.Lines());
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF[a]\r\nk=1\r\nplain line\r\n\r\n[B]\r\nx=\r\n\r\n"
                                "[a]\r\nk=2\r\n\r\n"));
}

TEST(IniText, WritesGoToTheFirstOccurrenceAndNewOnesAtTheEnd) {
    TMesIni ini = Ini("[a]\nk=1\nK=2\n[A]\nk=3\n");
    // "A" finds [a], the first match whatever the case, and the value is trimmed to 9; K=2 and the
    // later [A] stay as they are. The new key n goes to the end of the first [a], before its empty
    // line, and the missing section c is added last. A line break inside a value becomes one
    // blank, as it would otherwise split the entry.
    EXPECT_TRUE(ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral(" 9 ")));
    EXPECT_TRUE(ini.WriteInteger(QStringLiteral("a"), QStringLiteral("n"), -4));
    EXPECT_TRUE(ini.WriteBool(QStringLiteral("c"), QStringLiteral("b"), true));
    EXPECT_TRUE(
        ini.WriteString(QStringLiteral("c"), QStringLiteral("t"), QStringLiteral("two\r\nlines")));
    EXPECT_EQ(ini.Lines(), (QStringList{"[a]", "k=9", "K=2", "n=-4", "", "[A]", "k=3", "", "[c]",
                                        "b=1", "t=two lines", ""}));
}

TEST(IniText, NamesThatWouldNotReadBackAreRefused) {
    TMesIni ini;
    // Outer blanks would be trimmed on reading, and a line break would cut the name in two. Among
    // the keys below, "=" would end the key early, "[" would look like a section and ";" like a
    // comment.
    const QString bad_sections[] = {"", " a", "a ", "a\nb"};
    for (const QString& s : bad_sections)
        EXPECT_FALSE(ini.WriteString(s, QStringLiteral("k"), QStringLiteral("v")))
            << s.toStdString();
    const QString bad_keys[] = {"", " k", "k ", "k=v", "[k", ";k", "k\r"};
    for (const QString& k : bad_keys)
        EXPECT_FALSE(ini.WriteString(QStringLiteral("s"), k, QStringLiteral("v")))
            << k.toStdString();
    // A refused key must not leave an empty section "s" behind.
    EXPECT_EQ(ini.SectionCount(), 0);
}

TEST(IniText, DeleteKeyAndEraseSection) {
    TMesIni ini = Ini("[a]\nk=1\nj=2\nk=3\n[b]\nx=1\n[A]\ny=1\n");
    // Removes one occurrence, matched without regard to case: k=1 goes and the later k=3 becomes
    // the value readers see.
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("K"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("a"), QStringLiteral("k"), QString()), "3");
    // Unlike a read, which stops at the first match, this removes both [a] and [A].
    ini.EraseSection(QStringLiteral("a"));
    EXPECT_EQ(ini.ReadSections(), QStringList{"b"});
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("b")), QStringList{"x=1"});
}

} // namespace
