// Percentages, bits, EAN codes, Base64, the password scrambler and colour arithmetic.

#include "test_common.h"
#include "test_util_locale.h"
#include "uHBXL.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// The first argument is the whole and the second the part, so (200, 50) is 50 / 200 * 100 = 25. A
// zero whole gives 0 rather than a division by zero.
TEST(UtilNum, Percentages) {
    EXPECT_EQ(myMath.procent(0, 5), 0.0f);
    EXPECT_EQ(myMath.procent(5, 0), 0.0f);
    EXPECT_EQ(myMath.procent(200, 50), 25.0f);
    EXPECT_EQ(myMath.procent(int64_t(200), int64_t(50)), 25.0f);
    EXPECT_EQ(myMath.procent(-200, 50), -25.0f);
    EXPECT_FLOAT_EQ(myMath.procent(3, 1), 33.333333f);
    // Multiplying the part by 100 in int64_t would overflow here, so an exact 100 shows that the
    // integer form avoids that step.
    EXPECT_EQ(myMath.procent(INT64_MAX, INT64_MAX), 100.0f);
    EXPECT_EQ(myMath.procent(200.0f, 50.0f), 25.0f);
    EXPECT_EQ(myMath.procent(0.0, 5.0), 0.0f);
    EXPECT_EQ(myMath.procent(5.0, 0.0), 0.0f);
    EXPECT_EQ(myMath.procent(1e-300, 1e300), 0.0f); // overflow is a failed division
    EXPECT_EQ(myMath.procent(2, 0.5), 25.0f);
    // procentF works the other way round and takes a percentage of the first argument: 25 percent
    // of 200 is 50.
    EXPECT_EQ(myMath.procentF(200, 25), 50.0f);
    EXPECT_EQ(myMath.procentF(0, 25), 0.0f);
    EXPECT_EQ(myMath.procentF(200, 0), 0.0f);
}

TEST(UtilNum, Bits) {
    // The lowest bit comes first: 5 is binary 101, so entries 0 and 2 are true and the other six
    // are false.
    const TVec five = myLogic.ByteToBin(5);
    EXPECT_EQ(five, (TVec{true, false, true, false, false, false, false, false}));
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(myLogic.BinToByte(myLogic.ByteToBin(uint8_t(b))), b);
    EXPECT_TRUE(myLogic.TestBit(0x80, 7));
    EXPECT_FALSE(myLogic.TestBit(0x7F, 7));
    // Bit 8 of 0xFFFF is set, yet the answer is false: positions outside 0..7 read as clear.
    // ChangeBit below likewise returns its value unchanged for position 9.
    EXPECT_FALSE(myLogic.TestBit(0xFFFF, 8));
    EXPECT_FALSE(myLogic.TestBit(1, -1));
    EXPECT_EQ(myLogic.ChangeBit(0, 3, true), 8u);
    EXPECT_EQ(myLogic.ChangeBit(0xFF, 0, false), 0xFEu);
    EXPECT_EQ(myLogic.ChangeBit(5, 9, true), 5u);
    EXPECT_EQ(myLogic.BoolTxt(true, U("nie"), U("tak")), U("tak"));
    EXPECT_EQ(myLogic.BoolTxt(false, U("nie"), U("tak")), U("nie"));
}

// valid and id are separate expectations: a code can pass the check digit and still carry no
// usable id, which is written as -1.
struct Ean13Case {
    const char* name;
    const char* code;
    bool valid;
    int id;
};

// A created code is the digit 2, the id padded to eleven digits, and a check digit. For id 567 the
// weights 1, 3, 1, 3... give 2 + 5*3 + 6 + 7*3 = 44, and 6 brings that to 50. The id limit is
// tighter than the int range: 2147483599 is read back, 2147483600 gives -1.
const Ean13Case kEan13[] = {
    {"made from id 567", "2000000005676", true, 567},
    {"a shop code: valid, its digits 2..12 read as the id", "4006381333931", true, 638133393},
    {"twelve characters", "200000000567", false, -1},
    {"fourteen characters", "20000000056760", false, -1},
    {"a letter", "20000000056a6", false, -1},
    {"wrong check digit", "2000000005677", false, -1},
    {"blank inside", "2000000 05676", false, -1},
    {"empty", "", false, -1},
    {"Polish letter", "200000000567ą", false, -1},
    {"id 0 is no id", "2000000000008", true, -1},
    {"largest id", "2021474835996", true, 2147483599},
    {"too large an id", "2021474836009", true, -1},
};

TEST(UtilNum, Ean13) {
    for (const Ean13Case& c : kEan13) {
        SCOPED_TRACE(c.name);
        // A new object for each row keeps digits stored by one validation from reaching the next.
        TCode_Ean ean;
        EXPECT_EQ(ean.EAN13Validator(U(c.code)), c.valid);
        EXPECT_EQ(ean.Ean13IDEncode(U(c.code)), c.id);
    }
    EXPECT_EQ(Code_Ean.Ean13Create(567), U("2000000005676"));
    // Id 0 can be written but not read back: the table expects -1 for this same code. A negative
    // id or the eleven-digit 10000000000 gives an empty text instead of a code.
    EXPECT_EQ(Code_Ean.Ean13Create(0), U("2000000000008"));
    EXPECT_EQ(Code_Ean.Ean13Create(2147483599), U("2021474835996"));
    EXPECT_EQ(Code_Ean.Ean13Create(-1), U(""));
    EXPECT_EQ(Code_Ean.Ean13Create(10000000000LL), U(""));
    for (int id : {1, 9, 10, 99, 12345, 999999, 2000000000}) {
        const QString code = Code_Ean.Ean13Create(id);
        ASSERT_TRUE(Code_Ean.EAN13Validator(code)) << id;
        // checkSum_ean13 takes no argument and works on the digits held in the object, so the
        // validator has to run first.
        EXPECT_TRUE(Code_Ean.checkSum_ean13());
        EXPECT_EQ(Code_Ean.Ean13IDEncode(code), id);
    }
    TCode_Ean ean;
    ASSERT_TRUE(ean.EAN13Validator(U("2000000005676")));
    EXPECT_EQ(ean.EAN13, (std::array<int, 13>{2, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 6}));
    // The weighted sum of the first twelve digits is 44, so 1 in the last place no longer
    // completes a multiple of ten.
    ean.EAN13[12] = 1;
    EXPECT_FALSE(ean.checkSum_ean13());
}

TEST(UtilNum, Ean8) {
    TCode_Ean ean;
    // EAN-8 weights start with 3: 9*3 + 6 + 3*3 + 8 + 5*3 + 0 + 7*3 = 86, and the check digit 4
    // brings it to 90.
    EXPECT_TRUE(ean.EAN8Validator(U("96385074")));
    EXPECT_EQ(ean.EAN8, (std::array<int, 8>{9, 6, 3, 8, 5, 0, 7, 4}));
    EXPECT_TRUE(ean.checkSum_ean8());
    EXPECT_FALSE(ean.EAN8Validator(U("96385075")));
    EXPECT_FALSE(ean.EAN8Validator(U("9638507")));
    EXPECT_FALSE(ean.EAN8Validator(U("963850745")));
    EXPECT_FALSE(ean.EAN8Validator(U("9638507x")));
    EXPECT_TRUE(ean.EAN8Validator(U("00000000")));
}

struct B64Case {
    const char* plain;
    const char* coded;
};

// The rows cover each remainder of the length by three: "abc" needs no padding, "ab" one equals
// sign and "a" two.
const B64Case kB64[] = {
    {"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {"hello world", "aGVsbG8gd29ybGQ="},
};

TEST(UtilNum, Base64) {
    utiltest::InEachLocale([] {
        for (const B64Case& c : kB64) {
            SCOPED_TRACE(c.plain);
            EXPECT_EQ(B64EncodeBytes(QByteArray(c.plain)), QByteArray(c.coded));
            EXPECT_EQ(B64DecodeBytes(QByteArray(c.coded)), QByteArray(c.plain));
            EXPECT_EQ(B64Encode(U(c.plain)), U(c.coded));
            EXPECT_EQ(B64Decode(U(c.coded)), U(c.plain));
        }
    });
    // The table's texts end at a zero byte, so they cannot contain one. This array holds each byte
    // value, and its prefixes of 0 to 256 bytes run through the padding cases again.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    for (int len = 0; len <= 256; ++len)
        ASSERT_EQ(B64DecodeBytes(B64EncodeBytes(all.left(len))), all.left(len)) << len;
    // The text forms work on Windows-1250 bytes: "ą" is the byte 0xB9.
    EXPECT_EQ(B64Encode(U("ą")), U("uQ=="));
    EXPECT_EQ(B64Decode(U("uQ==")), U("ą"));
    EXPECT_EQ(B64Decode(B64Encode(U("Zażółć gęślą jaźń"))), U("Zażółć gęślą jaźń"));
}

TEST(UtilNum, Base64BadInput) {
    // None of these lengths is a multiple of four, which is what makes them fail.
    for (const char* bad : {"abc", "a", "YWJjZ", "YQ="}) {
        SCOPED_TRACE(bad);
        // The old content shows that a failed decode empties the output instead of leaving it
        // alone.
        QByteArray out = "x";
        EXPECT_FALSE(TryB64Decode(QByteArray(bad), out));
        EXPECT_TRUE(out.isEmpty());
        try {
            B64DecodeBytes(QByteArray(bad));
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), "Base64: Incorrect string format");
        }
        EXPECT_THROW(B64Decode(U(bad)), EConvertError);
    }
    // Characters outside the alphabet are not checked: each counts as 63, like "/".
    EXPECT_EQ(B64DecodeBytes("YW*j"), B64DecodeBytes("YW/j"));
}

TEST(UtilNum, ScramblerRoundTrip) {
    const uint16_t key = ScramblerSettings().key;
    for (const char* text : {"", "a", "hasło", "P@ssw0rd! ;=[]", "Zażółć gęślą jaźń 12345"}) {
        SCOPED_TRACE(text);
        const QString plain = U(text);
        const QString coded = QQEncryptStr(plain, key);
        // Nine prefix bytes precede the UTF-8 bytes, and each byte takes two hex digits: "hasło"
        // has 6 bytes, so 2 * 6 + 18 = 30.
        EXPECT_EQ(coded.size(), 2 * plain.toUtf8().size() + 18);
        EXPECT_TRUE(coded.isEmpty() || myStr.StrIsHex(coded));
        EXPECT_EQ(coded, coded.toUpper());
        EXPECT_EQ(QDecryptStr(coded, key), plain);
        EXPECT_EQ(QDecryptStr(coded.toLower(), key), plain);
        EXPECT_EQ(QDecryptStr(QQEncryptStr(plain)), plain);
        // For an empty text nothing is left after the prefix, so a wrong key could not show in the
        // result.
        if (!plain.isEmpty()) {
            EXPECT_NE(QDecryptStr(coded, uint16_t(key + 0x0100)), plain);
        }
    }
    EXPECT_NE(QQEncryptStr(U("hasło"), key), QQEncryptStr(U("hasło"), key)); // random prefix
}

TEST(UtilNum, ScramblerKeepsTheStoredForm) {
    // Written with the built-in key and constants and the prefix "ABCDEFGHI": stored texts of
    // every installation must keep reading back.
    const QString stored = U("7DD288DFF0F76E1EDF0314C6AADA5D");
    EXPECT_EQ(QDecryptStr(stored), U("hasło"));
    EXPECT_EQ(QDecryptStr(stored + U("7")), U("hasło")); // a last odd digit is ignored

    TScramblerSettings other;
    other.m = 40503;
    // The settings are shared by the whole program, so the defaults must be put back below or
    // later tests would scramble with other constants.
    SetScramblerSettings(other);
    EXPECT_NE(QDecryptStr(stored), U("hasło"));
    const QString coded = QQEncryptStr(U("tajne"));
    EXPECT_EQ(QDecryptStr(coded), U("tajne"));
    SetScramblerSettings(TScramblerSettings{});
    EXPECT_EQ(QDecryptStr(stored), U("hasło"));
}

TEST(UtilNum, ScramblerBadInput) {
    QString out = U("x");
    EXPECT_FALSE(TryQDecryptStr(U("ZZ00"), 1, out));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_THROW(QDecryptStr(U("ZZ00")), EConvertError);
    EXPECT_THROW(QDecryptStr(U("0 ")), EConvertError);
    EXPECT_EQ(QDecryptStr(U("")), U(""));
    EXPECT_EQ(QDecryptStr(U("A")), U(""));
    // Four bytes are fewer than the nine of the prefix. This gives an empty text, whereas a
    // character that is no hex digit throws.
    EXPECT_EQ(QDecryptStr(U("00112233")), U("")); // shorter than the prefix
}

struct ColorCase {
    const char* name;
    TColor (*op)(TColor, int);
    TColor color;
    int percent;
    TColor expected;
};

// The amount of change is rounded per channel and then applied. Lighter by 10 turns 100 into 100 +
// round(15.5) = 116 and 0 into round(25.5) = 26; Darker by 50 turns 255 into 255 - 128 = 127.
const ColorCase kColors[] = {
    {"Darker white by half: 127.5 rounds to 128",
     [](TColor c, int p) { return TmyGraphColors().Darker(c, p); }, 0xFFFFFF, 50, 0x7F7F7F},
    {"Darker by 0", [](TColor c, int p) { return TmyGraphColors().Darker(c, p); }, 0x1E140A, 0,
     0x1E140A},
    {"Darker by 100", [](TColor c, int p) { return TmyGraphColors().Darker(c, p); }, 0x1E140A, 100,
     0},
    {"Darker by 20", [](TColor c, int p) { return TmyGraphColors().Darker(c, p); },
     TmyGraphColors::RGB(100, 200, 50), 20, TmyGraphColors::RGB(80, 160, 40)},
    {"Darker past 100 stays black", [](TColor c, int p) { return TmyGraphColors().Darker(c, p); },
     0xFFFFFF, 150, 0},
    {"Lighter black by half", [](TColor c, int p) { return TmyGraphColors().Lighter(c, p); }, 0, 50,
     0x808080},
    {"Lighter rounds each channel", [](TColor c, int p) { return TmyGraphColors().Lighter(c, p); },
     TmyGraphColors::RGB(100, 0, 255), 10, TmyGraphColors::RGB(116, 26, 255)},
    {"Lighter below 0 stays black", [](TColor c, int p) { return TmyGraphColors().Lighter(c, p); },
     0x000000, -50, 0},
    {"system colour without a palette",
     [](TColor c, int p) { return TmyGraphColors().Darker(c, p); }, 0xFF00000F, 0, 0xC0C0C0},
};

TEST(UtilNum, Colours) {
    for (const ColorCase& c : kColors) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.op(c.color, c.percent), c.expected);
    }
    // Red sits in the lowest byte, so a literal reads blue, green, red from left to right.
    EXPECT_EQ(TmyGraphColors::RGB(255, 0, 0), 0x0000FFu);
    EXPECT_EQ(TmyGraphColors::Red(0x030201), 1);
    EXPECT_EQ(TmyGraphColors::Green(0x030201), 2);
    EXPECT_EQ(TmyGraphColors::Blue(0x030201), 3);
    const std::set<TColor> allowed{0x00FF00, 0x0000FF, 0xFF0000, 0x008000, 0x808000};
    std::set<TColor> seen;
    // With five colours drawn about evenly, 2000 draws leave practically no chance of missing one,
    // so the final comparison of the sets is stable.
    for (int i = 0; i < 2000; ++i) {
        const TColor c = TmyGraphColors().RandomColor();
        ASSERT_TRUE(allowed.count(c)) << c;
        seen.insert(c);
    }
    EXPECT_EQ(seen, allowed);
}

} // namespace
