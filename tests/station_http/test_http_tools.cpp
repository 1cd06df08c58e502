// The text helpers of the HTTP handlers, the command record codec, the web command table and
// the route and lamp rules: pure functions, tables of named cases.

#include "platform/tdatetime.h"
#include "uHBXL_Server.h"
#include "tmestool.h"
#include "uMES_DB_CFG.h"
#include "uS_TOOL.h"
#include "uServerHTTP.h"
#include "uServerHTTP_cmd.h"
#include "uServerHTTP_data.h"
#include "uServerHTTP_lang.h"
#include "uServerNEW_HTTP_DB.h"
#include "uServerTCP_Rec.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// The path goes into RouteOf and the route is what must come back; the name only labels a failure.
struct RouteCase {
    const char* name;
    const char* path;
    const char* route;
};

// The expected route runs from the second slash to the end of the path, so /a/b/c gives /b/c and
// not just /b. A path with no second slash gives an empty route.
const RouteCase kRoutes[] = {
    {"second segment", "/x/mes_get_group", "/mes_get_group"},
    {"longer name kept", "/app/mes_get_group_old", "/mes_get_group_old"},
    {"one segment only", "/mes_get_group", ""},
    {"deeper path", "/a/b/c", "/b/c"},
    {"empty", "", ""},
};

TEST(HttpRoute, TheRouteIsTheSecondPathSegment) {
    for (const RouteCase& c : kRoutes)
        EXPECT_EQ(TServerHTTP::RouteOf(c.path), c.route) << c.name;
}

// The three lamp flags, the status and tfpt are the input of LampCode, and code is the expected
// result.
struct LampCase {
    const char* name;
    int status, tfpt;
    bool red, yellow, green;
    int code;
};

// Several rows satisfy more than one rule and so pin their order. Status 0 wins although all three
// lamps are lit, tfpt 1 in status 6 gives 6 although red alone would give 3, and yellow together
// with green gives 5, not 4.
const LampCase kLamps[] = {
    {"status 0", 0, 0, true, true, true, 0},
    {"failure with lamps off", 5, 0, false, false, false, 0},
    {"break before red in status 6", 6, 1, true, false, false, 6},
    {"red outside status 6", 5, 0, true, false, false, 2},
    {"red in status 6", 6, 0, true, false, false, 3},
    {"yellow", 4, 0, false, true, true, 5},
    {"green", 6, 0, false, false, true, 4},
};

TEST(HttpLamp, TheFirstRuleThatAppliesGivesTheCode) {
    for (const LampCase& c : kLamps)
        EXPECT_EQ(LampCode(c.status, c.tfpt, c.red, c.yellow, c.green), c.code) << c.name;
}

TEST(HttpText, NumbersAreLocaleFreeInTheirPatterns) {
    // The second argument is the number of decimals. The third drops trailing zeros: 12.5 with two
    // decimals stays 12.5 when it is true, while 3.0 is padded to 3.00 when it is false.
    EXPECT_EQ(FixedStr(12.345, 1, false), "12.3");
    EXPECT_EQ(FixedStr(12.5, 2, true), "12.5");
    EXPECT_EQ(FixedStr(12.0, 2, true), "12");
    // The value rounds to zero at one decimal, and a text made only of zeros must not keep its
    // minus sign.
    EXPECT_EQ(FixedStr(-0.01, 1, false), "0.0");
    EXPECT_EQ(FixedStr(3.0, 2, false), "3.00");
    // Whole numbers, also negative, negative zero and large ones.
    EXPECT_EQ(FixedStr(-0.0, 1, false), "0.0");
    EXPECT_EQ(FixedStr(-0.0, 2, true), "0");
    EXPECT_EQ(FixedStr(-5.0, 2, true), "-5");
    EXPECT_EQ(FixedStr(-5.0, 1, false), "-5.0");
    EXPECT_EQ(FixedStr(7.0, 0, false), "7");
    EXPECT_EQ(FixedStr(123456789012.0, 2, true), "123456789012");
    EXPECT_EQ(FixedStr(2e15, 0, false), "2000000000000000");
}

// What to_chars writes in fixed form, with the sign of a text of zeros and, when asked, the
// trailing zeros dropped: the plain way to the texts FixedStr makes.
std::string FixedReference(double v, int decimals, bool trimZeros) {
    // The longest text here comes from 1e300 with nine decimals: 301 digits, the point and 9 more,
    // 311 characters, so the buffer holds it. to_chars writes no terminating zero, which is why
    // the string is built from the end pointer.
    char b[400];
    const auto res = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, decimals);
    std::string s(b, res.ptr);
    // Without decimals there is no point in the text, and trimming would eat the zeros of the
    // whole part, turning 2000 into 2.
    if (trimZeros && decimals > 0) {
        // The point stops this loop at the latest, so the text cannot run empty: 12.00 becomes 12.
        // with its point, which the next step removes.
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
    }
    // This runs after the trimming, so it meets both -0.00 and the shortened -0. A text with any
    // other digit, such as -0.01, keeps its sign.
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

// Figures of every size, halves of the last place and their neighbours, figures that were
// floats (whose products with powers of ten are often exact halves), negatives.
TEST(HttpText, FixedTextsMatchTheGeneralConversion) {
    // The fixed seed draws the same numbers on each run with the same standard library, so a
    // mismatch can be reproduced.
    std::mt19937_64 random(20261216);
    // These are powers of ten, so the drawn figures spread evenly over the sizes from a millionth
    // to 1e16 instead of crowding at the large end.
    std::uniform_real_distribution<double> magnitude(-6, 16);
    std::uniform_int_distribution<int64_t> whole(0, 9999999);
    // 0.25 and -2.5 are exact halves in binary, while 2.675 and 1.005 are stored slightly below
    // the half they seem to be. Code that multiplies by a power of ten and then rounds can get the
    // latter wrong: 2.675 must give 2.67 with two decimals.
    std::vector<double> values = {0.05, 0.15, 0.25, 2.675, 1.005, 99.995, 4503599627370.4961,
                                  -0.05, -2.5, 1e300, -1e-300, 450359962737049.6};
    for (int i = 0; i < 30000; ++i) {
        const double x = std::pow(10.0, magnitude(random));
        values.push_back(x);
        values.push_back(-x);
        values.push_back(double(float(x)));
        // With 123 drawn and i = 0 this is 123.5 / 10 = 12.35, halfway between 12.3 and 12.4 when
        // shown with one decimal. The divisor cycles through 10, 100, 1000 and 10000.
        const double half = (double(whole(random)) + 0.5) / std::pow(10.0, 1 + i % 4);
        values.push_back(half);
        // The closest representable neighbours below and above the half must fall to their own
        // sides, however small the difference.
        values.push_back(std::nextafter(half, 0.0));
        values.push_back(std::nextafter(half, 1e300));
    }
    // Mismatches are counted rather than asserted one by one, as the loops make about 1.8 million
    // comparisons.
    int wrong = 0;
    for (int decimals : {0, 1, 2, 3, 9})
        for (bool trim : {false, true})
            for (double v : values) {
                const std::string want = FixedReference(v, decimals, trim);
                const std::string got = FixedStr(v, decimals, trim);
                // The order of the conditions matters: the counter rises only on a mismatch, and
                // only the first ten are printed. hexfloat shows the exact binary value, which a
                // rounded decimal text would hide.
                if (got != want && ++wrong <= 10)
                    ADD_FAILURE() << std::hexfloat << v << " " << decimals << " " << trim
                                  << ": " << got << " instead of " << want;
            }
    EXPECT_EQ(wrong, 0);
}

TEST(HttpText, TextsWithNothingToChangeComeBackAsTheyAre) {
    // With the second argument false, slashes and backslashes stay as they are, so the last sample
    // belongs here too.
    for (const char* t : {"", "Maszyna 7", "Zażółć gęślą jaźń", "a/b\\c"}) {
        const QString s = QString::fromUtf8(t);
        EXPECT_EQ(THBXServer_Tools::br2br(s, false), s) << t;
    }
    // With the second argument true a backslash is replaced by a space, whereas a slash is kept
    // and gets a space after it.
    EXPECT_EQ(THBXServer_Tools::br2br(QStringLiteral("a\\b"), true), QStringLiteral("a b"));
    // A line break at the very end is dropped instead of becoming a br.
    EXPECT_EQ(THBXServer_Tools::br2br(QStringLiteral("one\n"), false), QStringLiteral("one"));
    // Non-ASCII letters pass through and only the control character is escaped. The space after
    // \x7f also ends the C++ escape; without it the e of "end" would be read as another hex digit.
    EXPECT_EQ(THBXServer_Tools::jsEscape(QStringLiteral("Łódź \x7f end")),
              QStringLiteral("Łódź \\u007f end"));
}

TEST(HttpText, JsonTextsAreFullyEscaped) {
    // The slash is escaped too, which JSON allows but does not demand.
    EXPECT_EQ(THBXServer_Tools::jsEscape(QStringLiteral("a\"b\\c/d\n\r\t")),
              QStringLiteral("a\\\"b\\\\c\\/d\\n\\r\\t"));
    // JSON forbids raw control characters in strings; one without a short form such as \n takes
    // four hex digits.
    EXPECT_EQ(THBXServer_Tools::jsEscape(QString(QChar(1))), QStringLiteral("\\u0001"));
}

TEST(HttpText, LineBreaksBecomeBrAndMarkupIsEscaped) {
    // The pair \r\n counts as one break and must not give two br tags.
    EXPECT_EQ(THBXServer_Tools::br2br(QStringLiteral("one\r\ntwo"), false),
              QStringLiteral("one<br>two"));
    // A tab turns into a plain space, unlike the markup characters, which become entities.
    EXPECT_EQ(THBXServer_Tools::br2br(QStringLiteral("<b>&\"\tx"), false),
              QStringLiteral("&lt;b&gt;&amp;&quot; x"));
    EXPECT_EQ(THBXServer_Tools::br2br(QStringLiteral("a/b"), true), QStringLiteral("a/ b"));
    EXPECT_EQ(THBXServer_Tools::error_txt(QStringLiteral("S"), QStringLiteral("<x>")),
              QStringLiteral("<h2>S</h2><br><h2>ERROR</h2><br>no file: &lt;x&gt;"));
}

TEST(HttpText, UnixTimeCountsLocalSecondsFrom1970) {
    EXPECT_EQ(THBXServer_Tools::DateTimeToUnixTime(plat::EncodeDateTime(1970, 1, 1, 0, 0, 0, 0)),
              0);
    // The clock time is counted as it stands, with no time zone shift: 20519 days * 86400 + 8 *
    // 3600 + 5 * 60 + 30 = 1772870730.
    EXPECT_EQ(THBXServer_Tools::DateTimeToUnixTime(plat::EncodeDateTime(2026, 3, 7, 8, 5, 30, 0)),
              1772870730);
    // Times before 1970 count backwards, so one minute before the start gives -60.
    EXPECT_EQ(
        THBXServer_Tools::DateTimeToUnixTime(plat::EncodeDateTime(1969, 12, 31, 23, 59, 0, 0)),
        -60);
}

TEST(HttpText, TheQueryIsOneDecodedJsonObject) {
    // Percent codes are decoded and a plus becomes a space, which gives {"q0":5,"q6":"a b"}.
    const std::string t = THBXServer_Tools::QueryText("%7B%22q0%22%3A5%2C%22q6%22%3A%22a+b%22%7D");
    const auto q = TJsonQuery::Parse(t);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->Int("q0"), 5);
    EXPECT_EQ(q->Str("q6"), QStringLiteral("a b"));
    EXPECT_EQ(q->Int("q6"), 0) << "a mistyped member reads 0";
    // A number is not taken as a boolean either: 5 reads false, not true.
    EXPECT_FALSE(q->Bool("q0"));
    // Parse gives nothing unless the text is a JSON object, so both a valid array and the classic
    // key=value form are refused.
    EXPECT_FALSE(TJsonQuery::Parse("[1,2]"));
    EXPECT_FALSE(TJsonQuery::Parse("q0=1"));
}

TEST(HttpText, CssClassesFromOutsideKeepOnlySafeCharacters) {
    // Characters that are not allowed are removed without a replacement, so the pieces around them
    // join up: the quote and brackets vanish and _ meets script.
    EXPECT_EQ(ThtmlTool::SafeClass(QStringLiteral("tab x-1_\"><script>")),
              QStringLiteral("tab x-1_script"));
}

TEST(HttpText, AProgressBarIsClampedAndLabelled) {
    // Only the bar's width is held within 0 to 100; the label still shows the real figure with two
    // decimals.
    const QString p = htool.Progress(QStringLiteral("pb"), 120.5);
    EXPECT_TRUE(p.contains(QStringLiteral("width:100%"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("120.50%")));
    EXPECT_TRUE(htool.Progress(QStringLiteral("pb"), -3).contains(QStringLiteral("width:0%")));
}

TEST(CommandRecord, FieldsSitAtTheirOffsetsLittleEndian) {
    // The multi-byte values have different bytes, so a swapped byte order or a shifted field shows
    // up in the checks below.
    TMesTcpNcommand c;
    c.command = 40;
    c.auth_key = 0x01020304;
    c.sv = 0x0201;
    c.u_id = 7;
    c.p1 = -1;
    c.p4 = 12.0f;
    c.SetText(QStringLiteral("ż"));
    const QByteArray b = c.Encode();
    // The size must hold before single bytes are read, hence the assertion that ends the test.
    ASSERT_EQ(b.size(), 1064);
    EXPECT_EQ(uint8_t(b[0]), 40);
    // The key 0x01020304 has its lowest byte, 04, at offset 8 and its highest, 01, at offset 11.
    EXPECT_EQ(uint8_t(b[8]), 4);
    EXPECT_EQ(uint8_t(b[11]), 1);
    EXPECT_EQ(uint8_t(b[12]), 1);
    EXPECT_EQ(uint8_t(b[13]), 2);
    EXPECT_EQ(uint8_t(b[16]), 7);
    // -1 has all its bits set, so its first byte is FF.
    EXPECT_EQ(uint8_t(b[20]), 0xFF);
    EXPECT_EQ(uint8_t(b[35]), 0x41); // 12.0f = 0x41400000
    EXPECT_EQ(uint8_t(b[36]), 2);    // two UTF-8 bytes
    const auto back = TMesTcpNcommand::Decode(b);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Text(), QStringLiteral("ż"));
    EXPECT_EQ(back->p4, 12.0f);
    // A record one byte short is refused as a whole rather than decoded in part.
    EXPECT_FALSE(TMesTcpNcommand::Decode(b.left(1063)));
}

TEST(CommandRecord, ALongTextIsCutTo1025Bytes) {
    TMesTcpNcommand c;
    // Each x is one byte in UTF-8, so 2000 characters exceed the limit and the length stops at
    // 1025.
    c.SetText(QString(2000, QLatin1Char('x')));
    EXPECT_EQ(c.sxl, 1025);
    // An empty text must also reset the length left by the long one before it.
    c.SetText(QString());
    EXPECT_EQ(c.sxl, 0);
    TMesTcpCommandOK ok;
    ok.code = 9;
    // The fraction .5 is exact in binary, so the value can be compared for equality after the
    // round trip.
    ok.dt = 46000.5;
    const auto back = TMesTcpCommandOK::Decode(ok.Encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->code, 9);
    EXPECT_EQ(back->dt, 46000.5);
}

// g2 is the web code and q3 to q5 are its arguments; the remaining columns are expected results.
// wait, command and p1 to p3 are compared only in rows where send is true.
struct WebCase {
    const char* name;
    int g2, q3, q4, q5;
    bool send, wait;
    int command, p1, p2, p3;
};

// Machine state of every case: status 5, reason 2, andon 1, operator 9 (the user), no repair
// worker, no setter, task 0.
const WebCase kWeb[] = {
    {"comment, topic 0", 0, 7, 0, 0, true, false, 0, 7, 0, 0},
    {"status unchanged", 1, 5, 0, 0, false, false, 0, 0, 0, 0},
    {"status changed", 1, 6, 0, 0, true, true, 1, 6, 0, 0},
    {"reason unchanged", 2, 2, 0, 0, false, false, 0, 0, 0, 0},
    {"operator already the user", 10, 0, 0, 0, false, false, 0, 0, 0, 0},
    {"repair worker takes", 12, 0, 0, 0, true, false, 10, 9, 12, 0},
    {"operator leaves", 14, 0, 0, 0, true, false, 10, 9, 14, 0},
    {"no setter to leave", 17, 0, 0, 0, false, false, 0, 0, 0, 0},
    {"task from waiting order", 20, 33, 0, 0, true, true, 20, 2, 33, 0},
    {"task from product", 20, 33, 500, 1, true, false, 20, 1, 33, 500},
    {"task, other selector", 20, 33, 0, 2, false, false, 0, 0, 0, 0},
    {"close a task not running", 21, 8, 0, 0, false, false, 0, 0, 0, 0},
    {"andon changed", 30, 3, 0, 0, true, true, 30, 3, 0, 0},
    {"defects", 35, 1, 4, 17, true, false, 35, 1, 4, 17},
    {"manual product", 40, 0, 12, 0, true, false, 40, 0, 0, 0},
    {"unknown code", 99, 0, 0, 0, false, false, 0, 0, 0, 0},
};

// The table above depends on these values. With another status, for example, the row asking for
// status 5 would no longer be "unchanged" and the command would have to be sent. The members not
// set here keep their defaults.
TWebCommandState KnownState() {
    TWebCommandState st;
    st.status = 5;
    st.reason = 2;
    st.andon = 1;
    st.op = 9;
    return st;
}

TEST(WebCommand, EachCodeMapsToItsTcpCommandWhenItsConditionHolds) {
    const TWebCommandState st = KnownState();
    for (const WebCase& c : kWeb) {
        // The 9 is the user's id, equal to the operator in the state. That is why code 10 has
        // nothing to send, and why the rows of codes 12 and 14 expect 9 in p1.
        const TWebCommand w = MapWebCommand(c.g2, c.q3, c.q4, c.q5, 9, st);
        EXPECT_EQ(w.send, c.send) << c.name;
        if (!c.send)
            continue;
        EXPECT_EQ(w.wait, c.wait) << c.name;
        EXPECT_EQ(w.command, c.command) << c.name;
        EXPECT_EQ(w.p1, c.p1) << c.name;
        EXPECT_EQ(w.p2, c.p2) << c.name;
        EXPECT_EQ(w.p3, c.p3) << c.name;
    }
    // The table has no column for p4, where code 40 carries q4 as a float while p1 to p3 stay 0.
    EXPECT_EQ(MapWebCommand(40, 0, 12, 0, 9, st).p4, 12.0f);
    EXPECT_FALSE(MapWebCommand(35, 1, 4, 17, 9, st).withText);
}

// A skipped command with a comment sends the comment alone, as a plain one of topic 0; a sent
// one keeps its own command, and an unknown code sends nothing. The text of code 20 from a
// product is the new task's name and that of a code 20 naming no source is no comment: skipped,
// they send nothing.
TEST(WebCommand, ASkippedCommandWithACommentSendsItAsAPlainComment) {
    const TWebCommandState st = KnownState();
    int skipped = 0;
    for (const WebCase& c : kWeb) {
        const TWebCommand w = MapWebCommand(c.g2, c.q3, c.q4, c.q5, 9, st, true);
        // Two rows meet this condition: the unknown code 99, and code 20 with selector 2.
        if (c.g2 == 99 || (!c.send && c.g2 == 20 && c.q5 != 0)) {
            EXPECT_FALSE(w.send) << c.name;
            continue;
        }
        ASSERT_TRUE(w.send) << c.name;
        if (c.send) {
            EXPECT_EQ(w.command, c.command) << c.name;
            continue;
        }
        ++skipped;
        EXPECT_EQ(w.command, 0) << c.name;
        EXPECT_EQ(w.p1, 0) << c.name;
        EXPECT_FALSE(w.wait) << c.name;
        EXPECT_TRUE(w.withText) << c.name;
    }
    // The five are the unchanged status and reason, the operator already set, the missing setter
    // and the task that is not running. A new skipped row in the table changes this number.
    EXPECT_EQ(skipped, 5);
    // On a machine with a task: an order from a product sends nothing, while an order from a
    // waiting order keeps what the person wrote.
    TWebCommandState busy = st;
    // With task 0 the table expects both of these orders to be sent; the running task alone makes
    // them skipped.
    busy.task = 8;
    EXPECT_FALSE(MapWebCommand(20, 33, 500, 1, 9, busy, true).send);
    const TWebCommand kept = MapWebCommand(20, 33, 0, 0, 9, busy, true);
    EXPECT_TRUE(kept.send);
    EXPECT_EQ(kept.command, 0);
    EXPECT_TRUE(kept.withText);
}

} // namespace

namespace {

// A failed assertion leaves only this function, not the test that called it; the test is marked as
// failed but runs on. ASSERT_TRUE needs a function returning void.
void Write(const QString& path, const QByteArray& bytes) {
    // Opening a file does not create its folder, and a new temporary directory has no slang folder
    // yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(WebLanguage, WithoutTheFolderTranslationIsOff) {
    QTemporaryDir home;
    TServerHTTP_lang l;
    l.create(home.path());
    EXPECT_FALSE(l.use_lang);
    EXPECT_EQ(l.get_info(), QStringLiteral("off"));
    EXPECT_TRUE(l.json_params.isEmpty());
    // A status without a name reads as two question marks, not as an empty text.
    EXPECT_EQ(l.getStName(9), QStringLiteral("??"));
}

TEST(WebLanguage, TranslationSwitchedOffGivesNdAndEmptyTexts) {
    QTemporaryDir home;
    Write(home.filePath("slang/slang.ini"), "[lang]\r\nuse=0\r\nprefix=EN\r\n");
    TServerHTTP_lang l;
    l.create(home.path());
    // use_lang tells that the language settings were found, not that translation is on; with use=0
    // it is still true, and the prefix EN from the settings is not taken over.
    EXPECT_TRUE(l.use_lang);
    EXPECT_EQ(l.prefix, QStringLiteral("n.d."));
    // 250 empty texts leave only their separators, so the list keeps its length and the positions
    // in it stay valid.
    EXPECT_EQ(l.json_params, QString(250, QLatin1Char('^')));
    EXPECT_EQ(l.get_info(), QStringLiteral("On [ n.d. ]"));
}

TEST(WebLanguage, TheTranslationFileFillsTextsAndNames) {
    QTemporaryDir home;
    Write(home.filePath("slang/slang.ini"),
          "[lang]\r\nuse=1\r\nprefix=EN\r\nall=1\r\nlang_file=en.txt\r\n");
    // Keys differ by section: [base] and [txt] use the bare number, while [state] and [defect] put
    // id before it. The number is the index under which the text is found later.
    Write(home.filePath("slang/en.txt"),
          "[base]\r\n6=Work\r\n[txt]\r\n0=Hello\r\n212=Comment\r\n[state]\r\nid7=No "
          "material\r\n[defect]\r\nid3=Crack\r\n");
    TServerHTTP_lang l;
    l.create(home.path());
    EXPECT_TRUE(l.translate);
    EXPECT_EQ(l.nglang[212], QStringLiteral("Comment"));
    EXPECT_EQ(l.getStName(6), QStringLiteral("Work"));
    EXPECT_EQ(l.ext_state[7], QStringLiteral("No material"));
    EXPECT_EQ(l.ext_defect[3], QStringLiteral("Crack"));
    EXPECT_TRUE(l.json_params.startsWith(QStringLiteral("Hello^")));
    EXPECT_EQ(l.get_info(), QStringLiteral("On [ EN ] All"));
    EXPECT_EQ(l.info, QStringLiteral("EN [All]"));
}

// After the configuration is loaded, the names the translation file left out are the
// configuration's; those it names stay its own.
TEST(WebLanguage, TheConfigurationFillsTheNamesTheTranslationLeavesOut) {
    QTemporaryDir home;
    Write(home.filePath("slang/slang.ini"),
          "[lang]\r\nuse=1\r\nprefix=EN\r\nlang_file=en.txt\r\n");
    Write(home.filePath("slang/en.txt"),
          "[state]\r\nid7=No material\r\n[defect]\r\nid3=Crack\r\n");
    // The definitions are global and would carry over into later tests, so they are copied here
    // and put back at the end.
    const auto savedSR = Cfg_StatusR_def;
    const auto savedKB = Cfg_KB_def;
    {
        TMesCfgWriteLock w;
        // The position in the array and the id are different numbers: entry 1 has id 7, and its
        // name is expected in ext_state[7]. The defects work the same way with ids 3 and 4.
        Cfg_StatusR_def[1] = Tcfg_status_r_def{true, 7, 1, QStringLiteral("Brak materiału"), {}};
        Cfg_StatusR_def[2] = Tcfg_status_r_def{true, 8, 1, QStringLiteral("Brak operatora"), {}};
        Cfg_KB_def[1] = Tcfg_kb_r_def{true, 3, QStringLiteral("Pęknięcie")};
        Cfg_KB_def[2] = Tcfg_kb_r_def{true, 4, QStringLiteral("Rysa")};
    }
    CreateMesToolAfterHBXInit();
    TServerHTTP_lang l;
    l.create(home.path());
    // This call comes after create because it fills only the gaps the translation left: id 7 keeps
    // "No material", while id 8 takes its name from the configuration.
    l.after_config();
    EXPECT_EQ(l.ext_state[7], QStringLiteral("No material"));
    EXPECT_EQ(l.ext_state[8], QStringLiteral("Brak operatora"));
    EXPECT_EQ(l.ext_defect[3], QStringLiteral("Crack"));
    EXPECT_EQ(l.ext_defect[4], QStringLiteral("Rysa"));
    // An id named by neither source stays empty.
    EXPECT_TRUE(l.ext_state[9].isEmpty());
    {
        TMesCfgWriteLock w;
        // The checks above are EXPECTs, which do not end the test on a failure, so this restore is
        // still reached.
        Cfg_StatusR_def = savedSR;
        Cfg_KB_def = savedKB;
    }
}

// The members from mode to breakLine go into LGNModeName; text and icon are the expected results.
// In the texts \r marks the line break, which becomes a space when breakLine is false.
struct EventTextCase {
    const char* name;
    int mode;
    int32_t p1, p2;
    float v1, v2;
    bool breakLine;
    const char* text;
    int icon;
};

// Machine 300 has no model: its status names are the base names of the translation.
const EventTextCase kEventTexts[] = {
    {"comment", 0, 0, 0, 0, 0, true, "Comment", 5},
    {"status without duration", 1, 0, 0, 0, 0, true, "Status change\rWork", 0},
    {"status by andon, then its duration", 1, 65, 1, 0, 0, true,
     "Status change\rWork [A]  [00:01:05]", 0},
    {"status on one line", 1, 65, 0, 0, 0, false, "Status change Work  [00:01:05]", 0},
    {"work resumed after its break", 20, 3600, 0, 0, 0, true, "Resumed\rafter 01:00:00 break", 4},
    {"mode 46 has no text", 46, 5, 5, 1, 1, true, "", 11},
    {"mode 56 has no text", 56, 5, 5, 1, 1, true, "", 0},
    {"scrap added", 70, 0, 3, 0, 0, true, "Scrap\r3", 11},
    {"cycle time", 43, 0, 0, 2.5f, 3, true, "Cycle\rz 3.00 s. na 2.50 s.", 11},
    {"unknown mode", 99, 1, 1, 1, 1, true, "", 0},
};

TEST(WebEventText, EachModeHasItsTextAndIcon) {
    QTemporaryDir home;
    Write(home.filePath("slang/slang.ini"), "[lang]\r\nuse=1\r\nprefix=EN\r\nlang_file=en.txt\r\n");
    // In text 221 the mark &&1 is replaced by the duration: 3600 seconds give "after 01:00:00
    // break".
    Write(home.filePath("slang/en.txt"),
          "[base]\r\n6=Work\r\n[txt]\r\n123=Cycle\r\n212=Comment\r\n213=Status change\r\n"
          "220=Resumed\r\n221=after &&1 break\r\n233=Scrap\r\n");
    // LGNModeName takes no language argument and reads the global one, so the test's translation
    // is loaded there and the former copied back afterwards.
    const TServerHTTP_lang saved = sHTTP_Lang;
    sHTTP_Lang.create(home.path());
    for (const EventTextCase& c : kEventTexts) {
        // Of the two numbers after the machine, the 6 is the status that gets named, as Work. A p1
        // of 65 seconds shows as 00:01:05, while 0 leaves the duration out. In the cycle row v2 is
        // printed before v1: 3.00, then 2.50.
        EXPECT_EQ(LGNModeName(c.mode, 300, 5, 6, c.p1, c.p2, c.v1, c.v2, c.breakLine),
                  QString::fromUtf8(c.text))
            << c.name;
        EXPECT_EQ(EventIcon(c.mode), c.icon) << c.name;
    }
    sHTTP_Lang = saved;
}

} // namespace

namespace {

TEST(HtmlTool, NamesAreCutAndEscapedAndLampsShowTheirFlags) {
    {
        TMesCfgWriteLock w;
        cfg_sv[8].nazwa = QStringLiteral("Prasa <hydrauliczna> 250t");
    }
    // The short form keeps the first 20 characters of the plain name. The cut is made before
    // escaping; the escaped text is 26 characters long, and cutting that could split an entity.
    EXPECT_EQ(htool.svName(8, false), QStringLiteral("Prasa &lt;hydrauliczna&gt;"));
    EXPECT_EQ(htool.svName(8, true), QStringLiteral("Prasa &lt;hydrauliczna&gt; 250t"));
    // Fresh flags make sure that yellow is the only lamp lit.
    stacja.SFlag[8] = TStacjaFlag();
    stacja.SFlag[8].lyellow = true;
    const QString l = htool.lamp(8, 3, 4);
    EXPECT_TRUE(l.contains(QStringLiteral("left:3px;top:4px")));
    EXPECT_TRUE(l.contains(QStringLiteral("background-color:yellow")));
    // The two unlit lamps, red and green, are drawn in this grey.
    EXPECT_EQ(l.count(QStringLiteral("#616161")), 2);
    // lampB takes its position as a ready style text instead of two numbers, and shows each lamp's
    // flag as the 1 or 0 at the end of the image name.
    const QString b = htool.lampB(8, QStringLiteral("left:1px"));
    EXPECT_TRUE(b.contains(QStringLiteral("imgly_1")));
    EXPECT_TRUE(b.contains(QStringLiteral("imglr_0")));
    {
        TMesCfgWriteLock w;
        // The machine gets its default configuration back, so the long name does not reach other
        // tests.
        cfg_sv[8] = TCFGSV();
    }
}

} // namespace

TEST(HttpTools, WorkerPriorityOfEachThreadLevel) {
    // A lower nice value means a higher priority. Levels outside 0 to 2, such as 3 and -1, fall
    // back to the normal priority 0.
    const struct { int thlevel, nice; } cases[] = {{0, 0}, {1, -5}, {2, -10}, {3, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TServerHTTP::WorkerNiceOf(c.thlevel), c.nice) << c.thlevel;
}
