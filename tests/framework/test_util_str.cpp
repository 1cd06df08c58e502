// Text operations and number pictures: the same texts under the C and the Polish locale.

#include "test_common.h"
#include "test_util_locale.h"
#include "uHBXL.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace {

// a and b go to op in the order the tested method takes them, so their roles change from row to
// row: WywalOstatniZnak has the text first, StrBefore and StrAfter have the marker first.
struct TextCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Extra
    // arguments, such as the count of stringof, are written inside the lambda.
    QString (*op)(const QString&, const QString&);
    const char* a;
    const char* b;
    const char* expected;
};

// Some results are easy to misjudge. WywalOstatniZnak trims "a, b,  " to "a, b," and then drops
// one comma, but leaves a lone comma. DeleteSubStringInString searches again after each removal,
// so "aabb" becomes "ab" and then empty. WywalOgonki leaves ł and ń, in both cases, as they are.
// StrRestOf counts from 1, and iff takes the value for false before the value for true.
const TextCase kTextCases[] = {
    {"WywalOstatniZnak trims then drops the comma",
     [](const QString& a, const QString& b) { return myStr.WywalOstatniZnak(a, b); }, "a, b,  ",
     ",", "a, b"},
    {"WywalOstatniZnak keeps a lone comma",
     [](const QString& a, const QString& b) { return myStr.WywalOstatniZnak(a, b); }, ",", ",",
     ","},
    {"WywalOstatniZnak other last character",
     [](const QString& a, const QString& b) { return myStr.WywalOstatniZnak(a, b); }, "ab", ",",
     "ab"},
    {"WywalOstatniZnak empty",
     [](const QString& a, const QString& b) { return myStr.WywalOstatniZnak(a, b); }, "", ",", ""},
    {"WywalOstatniZnak only blanks",
     [](const QString& a, const QString& b) { return myStr.WywalOstatniZnak(a, b); }, "   ", ",",
     ""},
    {"StrBefore without marker gives all",
     [](const QString& a, const QString& b) { return myStr.StrBefore(a, b); }, "$", "abc", "abc"},
    {"StrAfter without marker gives nothing",
     [](const QString& a, const QString& b) { return myStr.StrAfter(a, b); }, "$", "abc", ""},
    {"StrBefore cuts at the first marker",
     [](const QString& a, const QString& b) { return myStr.StrBefore(a, b); }, "$", "a$b$c", "a"},
    {"StrAfter cuts at the first marker",
     [](const QString& a, const QString& b) { return myStr.StrAfter(a, b); }, "$", "a$b$c", "b$c"},
    {"StrAfter multi-character marker",
     [](const QString& a, const QString& b) { return myStr.StrAfter(a, b); }, "::", "x::y", "y"},
    {"StrBefore empty marker",
     [](const QString& a, const QString& b) { return myStr.StrBefore(a, b); }, "", "abc", "abc"},
    {"DeleteSubStringInString repeats",
     [](const QString& a, const QString& b) { return myStr.DeleteSubStringInString(a, b); }, "ab",
     "aabb", ""},
    {"DeleteSubStringInString exact case",
     [](const QString& a, const QString& b) { return myStr.DeleteSubStringInString(a, b); }, "ab",
     "xABabx", "xABx"},
    {"DeleteSubStringInString empty substring",
     [](const QString& a, const QString& b) { return myStr.DeleteSubStringInString(a, b); }, "",
     "abc", "abc"},
    {"MyStringReplace ignores case",
     [](const QString& a, const QString& b) { return myStr.MyStringReplace(a, b, U("#")); },
     "aXbxc", "x", "a#b#c"},
    {"MyStringReplace Polish capitals",
     [](const QString& a, const QString& b) { return myStr.MyStringReplace(a, b, U("_")); },
     "ŁÓDŹ łódź", "łódź", "_ _"},
    {"MyStringReplace empty old",
     [](const QString& a, const QString& b) { return myStr.MyStringReplace(a, b, U("_")); }, "abc",
     "", "abc"},
    {"stringof", [](const QString& a, const QString&) { return myStr.stringof(a, 3); }, "ab", "",
     "ababab"},
    {"stringof zero times", [](const QString& a, const QString&) { return myStr.stringof(a, 0); },
     "ab", "", ""},
    {"stringof negative", [](const QString& a, const QString&) { return myStr.stringof(a, -2); },
     "ab", "", ""},
    {"iff true", [](const QString& a, const QString& b) { return myStr.iff(true, a, b); }, "no",
     "yes", "yes"},
    {"iff false", [](const QString& a, const QString& b) { return iff(false, a, b); }, "no", "yes",
     "no"},
    {"BezSpacji", [](const QString& a, const QString&) { return myStr.BezSpacji(a); }, " a b\tc ",
     "", "ab\tc"},
    {"BezSpacjiZLewej", [](const QString& a, const QString&) { return myStr.BezSpacjiZLewej(a); },
     "  a b ", "", "a b "},
    {"BezSpacjiZPrawej", [](const QString& a, const QString&) { return myStr.BezSpacjiZPrawej(a); },
     "  a b  ", "", "  a b"},
    {"DeleteLineBreaks CR LF gives two blanks",
     [](const QString& a, const QString&) { return myStr.DeleteLineBreaks(a); }, "a\r\nb\nc\rd", "",
     "a  b c d"},
    {"WywalOgonki Łódź", [](const QString& a, const QString&) { return myStr.WywalOgonki(a); },
     "Łódź", "", "Łodz"},
    {"WywalOgonki ŻÓŁW", [](const QString& a, const QString&) { return myStr.WywalOgonki(a); },
     "ŻÓŁW", "", "ZOŁW"},
    {"WywalOgonki every letter",
     [](const QString& a, const QString&) { return myStr.WywalOgonki(a); }, "ąęśćóżźłń ĄĘŚĆÓŻŹŁŃ",
     "", "aescozzłń AESCOZZŁŃ"},
    {"StrLeft", [](const QString& a, const QString&) { return myStr.StrLeft(a, 2); }, "abc", "",
     "ab"},
    {"StrLeft beyond the end", [](const QString& a, const QString&) { return myStr.StrLeft(a, 9); },
     "abc", "", "abc"},
    {"StrLeft negative", [](const QString& a, const QString&) { return myStr.StrLeft(a, -1); },
     "abc", "", ""},
    {"StrRestOf", [](const QString& a, const QString&) { return myStr.StrRestOf(a, 2); }, "abc", "",
     "bc"},
    {"StrRestOf position 0 clamps to 1",
     [](const QString& a, const QString&) { return myStr.StrRestOf(a, 0); }, "abc", "", "abc"},
    {"StrRestOf past the end",
     [](const QString& a, const QString&) { return myStr.StrRestOf(a, 4); }, "abc", "", ""},
    {"FirstWord", [](const QString& a, const QString&) { return myStr.FirstWord(a); }, "  one two",
     "", "one"},
    {"FirstWord single", [](const QString& a, const QString&) { return myStr.FirstWord(a); },
     "  one", "", "one"},
    {"FirstWord empty", [](const QString& a, const QString&) { return myStr.FirstWord(a); }, "", "",
     ""},
};

TEST(UtilStr, TextOperations) {
    // The table runs again under each locale, because case folding and character classes are the
    // kind of operation a locale could change.
    utiltest::InEachLocale([] {
        for (const TextCase& c : kTextCases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.op(U(c.a), U(c.b)), U(c.expected));
        }
    });
}

// The expected values follow the behaviour and not the method names: StrIsAlpha and CharIsAlpha
// are true for digits and false for letters.
struct PredicateCase {
    const char* name;
    // The character predicates are wrapped to test s.at(0), so their rows need a text of at least
    // one character.
    bool (*op)(const QString&);
    const char* text;
    bool expected;
};

// An empty text is false for the whole-string predicates, although no character in it breaks the
// rule. Digits mean 0 to 9: the Arabic-Indic digits fail. StrIsRealAlpha also accepts a point and
// a comma, even both in one text, but no minus sign.
const PredicateCase kPredicates[] = {
    {"StrIsAlpha empty", [](const QString& s) { return myStr.StrIsAlpha(s); }, "", false},
    {"StrIsAlpha digits", [](const QString& s) { return myStr.StrIsAlpha(s); }, "0123", true},
    {"StrIsAlpha with letter", [](const QString& s) { return myStr.StrIsAlpha(s); }, "12a", false},
    {"StrIsAlpha Arabic-Indic digits", [](const QString& s) { return myStr.StrIsAlpha(s); }, "١٢",
     false},
    {"CharIsAlpha letter", [](const QString& s) { return myStr.CharIsAlpha(s.at(0)); }, "a", false},
    {"CharIsAlpha digit", [](const QString& s) { return myStr.CharIsAlpha(s.at(0)); }, "7", true},
    {"CharIsHex capital", [](const QString& s) { return myStr.CharIsHex(s.at(0)); }, "F", true},
    {"CharIsHex past F", [](const QString& s) { return myStr.CharIsHex(s.at(0)); }, "G", false},
    {"StrIsHex", [](const QString& s) { return myStr.StrIsHex(s); }, "09afAF", true},
    {"StrIsHex g", [](const QString& s) { return myStr.StrIsHex(s); }, "0g", false},
    {"StrIsHex empty", [](const QString& s) { return myStr.StrIsHex(s); }, "", false},
    {"StrIsRealAlpha", [](const QString& s) { return myStr.StrIsRealAlpha(s); }, "12.5,0", true},
    {"StrIsRealAlpha minus", [](const QString& s) { return myStr.StrIsRealAlpha(s); }, "-1", false},
    {"StrIsRealAlpha empty", [](const QString& s) { return myStr.StrIsRealAlpha(s); }, "", false},
    {"IsCharInString", [](const QString& s) { return myStr.IsCharInString(u'ż', s); }, "róża",
     true},
    {"IsCharInString absent", [](const QString& s) { return myStr.IsCharInString(u'x', s); }, "abc",
     false},
};

TEST(UtilStr, Predicates) {
    utiltest::InEachLocale([] {
        for (const PredicateCase& c : kPredicates) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.op(U(c.text)), c.expected);
        }
    });
}

TEST(UtilStr, Counting) {
    // Blanks separate words as well as the given character, and a run of separators counts once,
    // so this text has three words and " , ," has none.
    EXPECT_EQ(myStr.WordInString(U("  one,two  three"), u','), 3);
    EXPECT_EQ(myStr.WordInString(U(""), u','), 0);
    EXPECT_EQ(myStr.WordInString(U(" , ,"), u','), 0);
    EXPECT_EQ(myStr.WordInString(U("jeden"), u','), 1);
    // Here neighbours are counted one by one: "a;b;;c" has three semicolons.
    EXPECT_EQ(myStr.CountCharInStr(u';', U("a;b;;c")), 3);
    EXPECT_EQ(myStr.CountCharInStr(u';', U("")), 0);
}

TEST(UtilStr, StringLists) {
    const QStringList src{"a", "b", "c"};
    // The old entry shows that SL_copylines replaces the target list instead of appending to it.
    QStringList dst{"old"};
    myStr.SL_copylines(src, dst, 2);
    EXPECT_EQ(dst, (QStringList{"a", "b"}));
    // A count past the end copies the three lines there are, and a negative count leaves the
    // target empty.
    myStr.SL_copylines(src, dst, 9);
    EXPECT_EQ(dst, src);
    myStr.SL_copylines(src, dst, -1);
    EXPECT_TRUE(dst.isEmpty());

    utiltest::InEachLocale([] {
        QStringList sl{U("ż"), U("z"), U("b"),   U("ą"),   U("A"), U("a"),
                       U("ł"), U("l"), U("Źle"), U("zle"), U("b")};
        // Order and equality follow Polish rules without regard to case: ą sorts after a, ł after
        // l, and ź and ż after z. Eleven entries become nine, because "a" counts as a repeat of
        // "A" and the second "b" goes too. Of the pair "A" and "a", the one that came first in the
        // list stays.
        myStr.SL_Sort_RemoveDuplicate(sl);
        EXPECT_EQ(sl, (QStringList{U("A"), U("ą"), U("b"), U("l"), U("ł"), U("z"), U("zle"),
                                   U("Źle"), U("ż")}));
    });
}

// One number picture with its value and the expected text. raw has a default so that the many rows
// for MyFormatFloat can leave it out.
struct PictureCase {
    const char* name;
    // A picture may have up to three sections split by semicolons, for positive, negative and zero
    // values. 0 is a place that shows a digit in any case, # one that shows it if needed, and
    // quoted text is copied as it stands.
    const char* picture;
    double value;
    const char* expected;
    bool raw = false; // FormatFloat (leading blanks kept) instead of MyFormatFloat
};

const PictureCase kPictures[] = {
    {"groups zero", "# ### ##0", 0, "0"},
    {"groups small", "# ### ##0", 5, "5"},
    {"groups thousands", "# ### ##0", 1234, "1 234"},
    {"groups millions", "# ### ##0", 1234567, "1 234 567"},
    {"more digits than places go in front", "# ### ##0", 1234567890, "1234 567 890"},
    {"groups negative", "# ### ##0", -1234, "-1 234"},
    {"negative small keeps its sign next to the digit", "# ### ##0", -5, "-5"},
    {"half away from zero", "# ### ##0", 2.5, "3"},
    {"half away from zero negative", "# ### ##0", -2.5, "-3"},
    {"negative rounding to zero has no sign", "# ### ##0", -0.4, "0"},
    {"optional decimals", "# ### ##0.##", 1234.5, "1 234.5"},
    {"optional decimals whole", "# ### ##0.##", 12, "12"},
    {"fixed decimals round up", "# ### ##0.00", 0.005, "0.01"},
    {"1.005 as written", "0.00", 1.005, "1.01"},
    {"0.125", "0.00", 0.125, "0.13"},
    {"tiny negative", "0.00", -0.001, "0.00"},
    {"0.## with half", "0.##", 1.5, "1.5"},
    {"0.## whole", "0.##", 1, "1"},
    {"#.## below one", "#.##", 0.5, ".5"},
    {"# of zero is empty", "#", 0, ""},
    {"thousands flag", "#,##0.00", 1234567.891, "1 234 567.89"},
    {"thousands flag zero", "#,##0.00", 0, "0.00"},
    {"thousands flag negative", "#,##0.00", -1234.5, "-1 234.50"},
    {"bytes", "#,###,##0", 1234567, "1 234 567"},
    {"leading zero percent", "#00.0%", 5.25, "05.3%"},
    {"oee percent", "##0.00%", 45.678, "45.68%"},
    {"group percent", "# ### ##0.00%", 12.3, "12.30%"},
    {"seconds suffix", "0.00 s", 3.14159, "3.14 s"},
    {"a second point is no decimal point and shows nothing", "0.0s.", 12, "12.0s"},
    {"per hour", "# ##0/h", 3600, "3 600/h"},
    {"grams", "#0.00 g", 2.5, "2.50 g"},
    {"energy", "# ### ##0.00 kWh", 1234.5, "1 234.50 kWh"},
    {"four decimals", "#0.0000", 0.12345, "0.1235"},
    {"quoted literal", "0 'szt.'", 5, "5 szt."},
    {"double-quoted literal keeps picture characters", "0\" #0.\"", 5, "5 #0."},
    {"negative section", "0.00;(0.00);zero", -1.5, "(1.50)"},
    {"zero section", "0.00;(0.00);zero", 0, "zero"},
    {"zero section after rounding", "0.00;(0.00);zero", 0.001, "zero"},
    {"empty negative section uses the first", "0.00;;zero", -1, "-1.00"},
    {"scientific", "0.00E+00", 1234.5, "1.23E+03"},
    {"scientific small", "0.00E-00", 0.000123, "1.23E-04"},
    {"scientific zero", "0.00E+00", 0, "0.00E+00"},
    {"scientific carry", "0.00E+00", 9.999, "1.00E+01"},
    {"scientific of a subnormal", "0.00E+00", 1e-310, "1.00E-310"},
    {"scientific of the smallest double", "0.00E+00", 4.9406564584124654e-324, "4.94E-324"},
    {"huge value in the general form", "# ### ##0", 1e20, "1E20"},
    {"raw keeps the blank of an empty group", "# ##0.00h", 1.5, " 1.50h", true},
    {"raw groups", "# ### ##0", 5, "  5", true},
    {"integer", "0", 1234.5, "1235"},
    {"two digits", "00", 7, "07"},
    {"year picture", "0000", 26, "0026"},
};

TEST(UtilStr, NumberPictures) {
    utiltest::InEachLocale([] {
        for (const PictureCase& c : kPictures) {
            SCOPED_TRACE(c.name);
            // The two calls differ in the blanks left by empty groups: for 5 and "# ### ##0"
            // FormatFloat gives two blanks and the 5, MyFormatFloat just the 5.
            const QString got = c.raw ? myStr.FormatFloat(U(c.picture), c.value)
                                      : myStr.MyFormatFloat(U(c.picture), c.value);
            EXPECT_EQ(got, U(c.expected)) << c.picture << " " << c.value;
        }
    });
}

// The text a picture of fixed decimals gives, worked out the plain way on the 15 significant
// digits to_chars prints: rounded half up on those digits.
std::string FixedDecimalsReference(double v, int decimals) {
    char buf[64];
    // Scientific form with 14 decimals is one digit plus 14, hence fifteen significant digits:
    // 1.005 prints as 1.00500000000000e+00. to_chars does not look at the locale, so the reference
    // holds under any.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    const std::string s(buf, res.ptr);
    const auto ePos = s.find('e');
    // Joins the digit before the point with those after it, leaving the point out. v must not be
    // negative, since a minus sign would stand where the first digit is read.
    const std::string digits = s.substr(0, 1) + s.substr(2, ePos - 2);
    const int e = std::stoi(s.substr(ePos + 1));
    std::string whole, frac;
    // The whole part takes e + 1 digits. When that is more than fifteen, zeros fill up the rest:
    // 1e15 has e = 15 and needs one.
    if (e >= 0) {
        const std::string padded = digits + std::string(size_t(std::max(0, e + 1 - 15)), '0');
        whole = padded.substr(0, size_t(e + 1));
        frac = padded.substr(size_t(e + 1));
    } else {
        whole = "0";
        // A negative exponent puts -e - 1 zeros behind the point: 0.005 has e = -3 and gives "00"
        // followed by "500...".
        frac = std::string(size_t(-e - 1), '0') + digits;
    }
    // One digit more than is shown must exist, because it decides the rounding below. The max
    // keeps a longer fraction from being cut.
    frac.resize(std::max(frac.size(), size_t(decimals + 1)), '0');
    std::string number = whole + frac.substr(0, size_t(decimals));
    // Looking at one digit is enough for rounding half up. For 1.005 with two decimals number is
    // "100" and the next digit 5, which makes it "101" and later "1.01".
    if (frac[size_t(decimals)] >= '5') {
        size_t i = number.size();
        // Nines turn to zeros from the right until a digit can take the carry. If none can, a new
        // leading 1 is needed: 9.995 with two decimals goes from "999" to "000" to "1000", which
        // is 10.00.
        while (i > 0 && number[i - 1] == '9')
            number[--i] = '0';
        if (i == 0)
            number.insert(0, "1");
        else
            ++number[i - 1];
    }
    std::string w = number.substr(0, number.size() - size_t(decimals));
    // Drops leading zeros but keeps the last digit. For a whole part of zeros find_first_not_of
    // returns npos, and the min cuts that to size - 1, so "0" survives.
    w.erase(0, std::min(w.find_first_not_of('0'), w.size() - 1));
    return decimals ? w + "." + number.substr(number.size() - size_t(decimals)) : w;
}

// Figures of every magnitude, the halves of the last shown decimal and their neighbours, the
// edges of the fifteenth digit: every text equals the worked-out one.
TEST(UtilStr, NumberPicturesRoundTheFifteenDigitsOfEveryMagnitude) {
    // The fixed seed makes a failing value come back on the next run with the same standard
    // library.
    std::mt19937_64 random(20261216);
    // Hand-picked edges: 999999999999999.9 has sixteen digits and carries into 1e15 when cut to
    // fifteen, while 1.0049999999999999 prints as 1.00500000000000 and so has to give 1.01 with
    // two decimals.
    std::vector<double> values = {1e-9,   1e-8,    0.5e-4,  1,
                                  9.995,  99.995,  0.00005, 99999999999999.95,
                                  999999999999999.9,       999999999999999.4,
                                  1e15,   2.675,   1.0049999999999999, 1234567.89125};
    // These are exponents of ten, so the values built from them run from 1e-9 to about 3e16, past
    // the point where fifteen digits reach the units.
    std::uniform_real_distribution<double> magnitude(-9, 16.5);
    std::uniform_int_distribution<int64_t> whole(0, 99999999);
    std::uniform_int_distribution<int64_t> fifteen(100000000000000, 999999999999999);
    for (int i = 0; i < 40000; ++i) {
        // a half of the fifteenth digit, which the double holds only nearly
        const double tie = (double(fifteen(random)) + 0.5) / std::pow(10.0, i % 23);
        values.push_back(tie);
        // The next double towards zero may fall on the other side of the half, so both sides of
        // the rounding edge are tried.
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::pow(10.0, magnitude(random)));
        const int d = int(i % 6);
        // With d decimals this is the midpoint between two neighbouring figures: whole 12 and d =
        // 2 give 12.5 / 100 = 0.125. d runs from 0 to 5 and so includes the 0, 2 and 4 decimals of
        // the pictures.
        const double half = (double(whole(random)) + 0.5) / std::pow(10.0, d);
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0));
        values.push_back(std::nextafter(half, 1e300));
        values.push_back(double(whole(random)));
        // figures kept as floats: few bits, so their products with powers of ten are often
        // exact halves
        values.push_back(double(float(std::pow(10.0, magnitude(random) * 0.4))));
    }
    const struct {
        const char* picture;
        int decimals;
    } pictures[] = {{"0", 0}, {"0.00", 2}, {"0.0000", 4}};
    int wrong = 0;
    for (const auto& p : pictures)
        for (double v : values) {
            const std::string want = FixedDecimalsReference(v, p.decimals);
            const std::string got = myStr.MyFormatFloat(U(p.picture), v).toStdString();
            // wrong grows for each mismatch, but just the first ten are printed. Close to a
            // million comparisons run here, and a general fault would otherwise flood the log. The
            // hexfloat form shows the exact double, which a decimal text might not.
            if (got != want && ++wrong <= 10)
                ADD_FAILURE() << p.picture << " " << std::hexfloat << v << ": " << got
                              << " instead of " << want;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(UtilStr, PolishLocaleDoesNotReachTheTexts) {
    // The Polish locale may not be installed on the machine, so the proof that it took effect runs
    // only if setting it worked. The checks after this block run in either case.
    if (utiltest::SetPolishCLocale()) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.1f", 1.5);
        EXPECT_STREQ(buf, "1,5"); // the C library really formats the Polish way here
    }
    // Qt keeps a default locale of its own, apart from the one of the C library, so it has to be
    // switched separately. The next line proves that the switch works.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    EXPECT_EQ(QLocale().toString(1.5), U("1,5"));
    EXPECT_EQ(myStr.MyFormatFloat(U("#,##0.0"), 1234.5), U("1 234.5"));
    EXPECT_EQ(myTime.AsStr(plat::EncodeDateTime(2026, 3, 7, 8, 5, 9), 0),
              U("2026-03-07  08:05:09"));
    // Both locales belong to the whole process and must go back, or later tests in this program
    // would run the Polish way.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, "C");
}

TEST(UtilStr, NumberPicturesOddValues) {
    EXPECT_EQ(myStr.MyFormatFloat(U("0.00"), std::nan("")), U("NAN"));
    EXPECT_EQ(myStr.MyFormatFloat(U("0.00"), INFINITY), U("INF"));
    EXPECT_EQ(myStr.MyFormatFloat(U("0.00"), -INFINITY), U("-INF"));
    // An empty picture gives the general form with up to fifteen significant digits, which is why
    // 123456789012345678 ends in ...346E17.
    EXPECT_EQ(myStr.MyFormatFloat(U(""), 12.5), U("12.5"));
    EXPECT_EQ(myStr.MyFormatFloat(U(""), -0.25), U("-0.25"));
    EXPECT_EQ(myStr.MyFormatFloat(U(""), 0), U("0"));
    EXPECT_EQ(myStr.MyFormatFloat(U(""), 1e-7), U("1E-7"));
    EXPECT_EQ(myStr.MyFormatFloat(U(""), 123456789012345678.0), U("1.23456789012346E17"));
    // A picture without digit places shows its own characters and drops the value.
    EXPECT_EQ(myStr.MyFormatFloat(U("abc"), 12.5), U("abc"));
    EXPECT_EQ(myStr.MyFormatFloat(U("0.00"), 1e-300), U("0.00"));
    // A quote that is not closed makes the rest of the picture literal text.
    EXPECT_EQ(myStr.MyFormatFloat(U("'unclosed"), 1), U("unclosed"));
}

TEST(UtilStr, SharedErrorTexts) {
    ECMT = U("Ts_db.Crr_Status_update");
    EXPECT_EQ(U("x ECMT:") + ECMT, U("x ECMT:Ts_db.Crr_Status_update"));
    // ECMT and ESQL are shared by the whole program, so each is emptied again for the tests that
    // follow.
    ECMT.clear();
    EXPECT_TRUE(ECMT.isEmpty());
    ESQL.Set(U("select 1"));
    EXPECT_EQ(ESQL.Get(), U("select 1"));
    ESQL.clear();
}

} // namespace
