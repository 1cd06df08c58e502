// The strict number reader of outside input: what is a number and what is refused.

#include "platform/numtext.h"

#include <QtCore/QString>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace {

// Texts with a NUL inside are written with their length.
QString Text(const char* s, int n = -1) {
    // Without n the length comes from strlen, which stops at the first NUL. The tests for a NUL
    // inside need the explicit count: Text("7\0x", 3) keeps all three characters.
    return QString::fromLatin1(s, n < 0 ? qsizetype(std::strlen(s)) : qsizetype(n));
}

// An empty optional means that the reader must refuse the text. The two are separate because many
// texts suit only one reader: "12.5" is no whole number but a fine decimal.
struct NumCase {
    const char* name;
    QString text;
    std::optional<int32_t> whole;
    std::optional<double> decimal;
};

// Range is judged for each type. 2147483648 is one past int32_t but exact as a double; 1e999 is
// too large for a double and is refused, while 1e-999 only becomes 0. The literal in "LeadingNul"
// is split because "\05" in one piece would be a single octal escape.
const NumCase kNumCases[] = {
    {"Plain", Text("12"), 12, 12.0},
    {"Signed", Text("-7"), -7, -7.0},
    {"PlusSign", Text("+5"), 5, 5.0},
    {"BlanksAround", Text("  42\t"), 42, 42.0},
    {"BlankInside", Text("4 2"), std::nullopt, std::nullopt},
    {"Empty", Text(""), std::nullopt, std::nullopt},
    {"OnlyBlanks", Text("   "), std::nullopt, std::nullopt},
    {"NulThenLetter", Text("7\0x", 3), std::nullopt, std::nullopt},
    {"NulThenLetterTwoDigits", Text("12\0x", 4), std::nullopt, std::nullopt},
    {"TrailingNul", Text("1\0", 2), std::nullopt, std::nullopt},
    {"LeadingNul",
     Text("\0"
          "5",
          2),
     std::nullopt, std::nullopt},
    {"Inf", Text("inf"), std::nullopt, std::nullopt},
    {"MinusInf", Text("-inf"), std::nullopt, std::nullopt},
    {"PlusInf", Text("+inf"), std::nullopt, std::nullopt},
    {"Infinity", Text("Infinity"), std::nullopt, std::nullopt},
    {"MinusInfinity", Text("-INFINITY"), std::nullopt, std::nullopt},
    {"NaN", Text("nan"), std::nullopt, std::nullopt},
    {"MinusNaN", Text("-NaN"), std::nullopt, std::nullopt},
    {"NaNWithPayload", Text("nan(123)"), std::nullopt, std::nullopt},
    {"PastDoubleRange", Text("1e999"), std::nullopt, std::nullopt},
    {"PastDoubleRangeNegative", Text("-1e999"), std::nullopt, std::nullopt},
    {"TooSmallForADouble", Text("1e-999"), std::nullopt, 0.0},
    {"Decimal", Text("12.5"), std::nullopt, 12.5},
    {"DecimalWithoutFraction", Text("5."), std::nullopt, 5.0},
    {"DecimalWithoutWhole", Text(".25"), std::nullopt, 0.25},
    {"Exponent", Text("1.5e3"), std::nullopt, 1500.0},
    {"ExponentWithoutDigits", Text("1e"), std::nullopt, std::nullopt},
    {"Comma", Text("12,5"), std::nullopt, std::nullopt},
    {"Hex", Text("0x10"), std::nullopt, std::nullopt},
    {"LoneSign", Text("-"), std::nullopt, std::nullopt},
    {"LonePoint", Text("."), std::nullopt, std::nullopt},
    {"TwoSigns", Text("--1"), std::nullopt, std::nullopt},
    {"Int32Max", Text("2147483647"), std::numeric_limits<int32_t>::max(), 2147483647.0},
    {"Int32Min", Text("-2147483648"), std::numeric_limits<int32_t>::min(), -2147483648.0},
    {"PastInt32", Text("2147483648"), std::nullopt, 2147483648.0},
    {"FarPastInt32", Text("4294967296"), std::nullopt, 4294967296.0},
    {"ArabicIndicDigit", QString(QChar(0x0663)), std::nullopt, std::nullopt},
};

class ReadNumber : public ::testing::TestWithParam<NumCase> {};

TEST_P(ReadNumber, WholeAndDecimal) {
    const NumCase& c = GetParam();
    // Comparing optionals covers both outcomes: two empty ones are equal, and an empty one never
    // equals a number.
    EXPECT_EQ(plat::ReadInt32(c.text), c.whole);
    const std::optional<double> d = plat::ReadDouble(c.text);
    // Must be an ASSERT, since the lines below read c.decimal and may do so only when it holds a
    // value.
    ASSERT_EQ(d.has_value(), c.decimal.has_value());
    if (d) {
        // Says outright that infinity and NaN are never handed out as a number.
        EXPECT_TRUE(std::isfinite(*d));
        EXPECT_DOUBLE_EQ(*d, *c.decimal);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ReadNumber, ::testing::ValuesIn(kNumCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The largest float is about 3.4e38, so 3e38 is accepted and 1e39 refused, although a double would
// hold it. 1e-50 lies below the smallest float and becomes 0, in line with how doubles treat
// 1e-999.
TEST(ReadSingle, RefusesWhatAFloatCannotHold) {
    EXPECT_EQ(plat::ReadSingle(u"12.5"), 12.5f);
    EXPECT_EQ(plat::ReadSingle(u"3e38"), 3e38f);
    EXPECT_EQ(plat::ReadSingle(u"1e39"), std::nullopt);
    EXPECT_EQ(plat::ReadSingle(u"-1e39"), std::nullopt);
    EXPECT_EQ(plat::ReadSingle(u"inf"), std::nullopt);
    EXPECT_EQ(plat::ReadSingle(u"1e-50"), 0.0f);
}

struct HexCase {
    const char* name;
    QString text;
    std::optional<uint32_t> want;
};

// What counts is the value and not the number of digits: "$0000000000FF" has twelve digits and
// gives 255, while "$100000000" needs 33 bits and is refused. Blanks are allowed around the text
// but not inside it, and a sign is refused on either side of the dollar.
const HexCase kHexCases[] = {
    {"SystemColour", Text("$FF00000F"), 0xFF00000Fu},
    {"LowerCase", Text("$e0d0c0"), 0xE0D0C0u},
    {"OneDigit", Text("$7"), 7u},
    {"BlanksAround", Text(" $FF\t"), 0xFFu},
    {"LeadingZerosPastEightDigits", Text("$0000000000FF"), 0xFFu},
    {"Largest", Text("$FFFFFFFF"), 0xFFFFFFFFu},
    {"PastThirtyTwoBits", Text("$100000000"), std::nullopt},
    {"BlankAfterDollar", Text("$ FF"), std::nullopt},
    {"BlankInside", Text("$F F"), std::nullopt},
    {"TrailingNul", Text("$1\0", 3), std::nullopt},
    {"LoneDollar", Text("$"), std::nullopt},
    {"NoDollar", Text("FF"), std::nullopt},
    {"Signed", Text("$-1"), std::nullopt},
    {"SignBeforeDollar", Text("-$1"), std::nullopt},
    {"CPrefix", Text("0xFF"), std::nullopt},
    {"NotAHexDigit", Text("$FG"), std::nullopt},
};

class ReadHex : public ::testing::TestWithParam<HexCase> {};

// The dollar is required: "FF" and "0xFF" are refused, so this form cannot be mixed up with other
// ways of writing hex.
TEST_P(ReadHex, DollarForm) {
    EXPECT_EQ(plat::ReadDollarHex32(GetParam().text), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Table, ReadHex, ::testing::ValuesIn(kHexCases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
