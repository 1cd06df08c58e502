// The plain texts and readers behind the order cards, the order analysis, the product card,
// the product import and the CSV order file: delimiters, quoted fields, numbers, colours and
// limits of the CSV file; the analysis's times, blue values and sections by mode; the card
// descriptions; the product card's parameter lines by model.

#include "operator_test_app.h"

#include "uTASK_Analiza.h"
#include "uTASK_PRODUCT_Import.h"
#include "uTASK_PRODUCT_KINFO.h"
#include "uTask_Menager_CSV.h"
#include "uTask_Table_pp.h"

#include "platform/codepage.h"
#include "uHBXL.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <cmath>

namespace {

// Checks functions that turn text into order data or order data into text, by comparing their
// results with expected values and strings. The CSV tests follow a file's path from delimiter and
// split to the record, the row kind and the reading from disk. The others fill a record, call the
// analysis, simulation, card or product text and compare the markup. U, Blue and Order are shared
// helpers, and many phrases are fetched through slang and nlang at run time, so those expectations
// rest on phrase numbers and not on wording.
class OrderTexts : public OperatorTest {};

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// A computed value as the analysis and the simulation print it. The expected texts are put
// together with this helper, so a change to that markup has to be made here as well.
QString Blue(const QString& v) {
    return QStringLiteral("<ind=\"460\"><font color=\"clblue\">") + v +
           QStringLiteral("</font><br>");
}

// ---- CSV order file

TEST_F(OrderTexts, CsvDelimiterFromTheFirstTwoLines) {
    struct Case {
        const char* name;
        const char* l0;
        const char* l1;
        bool second;
        char16_t want;
    } const cases[] = {
        {"semicolons", "a;b;c", "1;2;3", true, u';'},
        {"tabs", "a\tb\tc", "1\t2\t3", true, u'\t'},
        {"quoted commas are data", "\"x,y,z\";b", "\"1,2\";3", true, u';'},
        {"the highest equal count wins", "a,b;c;d", "1,2;3;4", true, u';'},
        {"an equal count goes by the list order", "a,b;c", "1,2;3", true, u','},
        {"no equal count: the most in either line", "a;b;c,d", "1;2,3,4,5", true, u','},
        {"a one-line file: its most frequent", "a|b|c,d", "", false, u'|'},
        {"no candidate at all", "abc", "def", true, u','},
        {"minus and ampersand are candidates", "a-b&c&d", "1-2&3&4", true, u'&'},
    };
    // Quoted text is left out of the count: in the third case no comma remains and one semicolon
    // stands in each line. A candidate found equally often in both lines is preferred. Without one
    // the largest count in a single line decides: a;b;c,d has two semicolons, but 1;2,3,4,5 has
    // three commas, so the comma wins.
    for (const Case& c : cases)
        EXPECT_EQ(TASK_CsvDelimiter(U(c.l0), U(c.l1), c.second), QChar(c.want)) << c.name;
}

TEST_F(OrderTexts, CsvFieldsWithQuotes) {
    struct Case {
        const char* name;
        const char* line;
        QStringList want;
    } const cases[] = {
        {"plain", "a;b;c", {"a", "b", "c"}},
        {"a delimiter inside quotes", "\"a;b\";c", {"a;b", "c"}},
        {"a doubled quote is one quote", "\"say \"\"hi\"\"\";x", {"say \"hi\"", "x"}},
        {"empty fields", "a;;b;", {"a", "", "b", ""}},
        {"blanks before a quote", "  \"q\";1", {"q", "1"}},
        {"a quote inside a plain field stays", "ab\"c;d", {"ab\"c", "d"}},
    };
    // A quote opens a quoted field only at the field's start, blanks aside: in ab"c;d it is data
    // and the semicolon still splits. A delimiter at the end of the line leaves one more empty
    // field, so a;;b; gives four.
    for (const Case& c : cases)
        EXPECT_EQ(TASK_CsvSplit(U(c.line), u';'), c.want) << c.name;
}

TEST_F(OrderTexts, CsvLineFillsTheOrderRecord) {
    // Fifteen fields, counted from 0. Field 0 need not be a number, as the x passes here, and
    // field 14 is the machine. The product name keeps its angle brackets: the record holds plain
    // text, and the card texts escape it.
    const QStringList f =
        TASK_CsvSplit(U("x;WAŁEK <1>;12;Z-100;5;1000;2.5;12.5;10;3.25;2;4;30;15;3"), u';');
    TMesTaskRec ts;
    QString error;
    ASSERT_TRUE(TASK_CsvRecord(f, u';', ts, &error)) << error.toStdString();
    EXPECT_EQ(ts.product_name, U("WAŁEK <1>"));
    EXPECT_EQ(ts.product_id, 12);
    EXPECT_EQ(ts.nazwa, QStringLiteral("Z-100"));
    EXPECT_EQ(ts.tool_id, 5);
    EXPECT_EQ(ts.target, 1000);
    EXPECT_FLOAT_EQ(ts.krotnosc, 2.5f);
    EXPECT_FLOAT_EQ(ts.occ, 12.5f);
    EXPECT_FLOAT_EQ(ts.pakiet, 10);
    EXPECT_FLOAT_EQ(ts.gramatura, 3.25f);
    EXPECT_EQ(ts.operacje, 2);
    EXPECT_EQ(ts.opt_kr, 4);
    EXPECT_EQ(ts.opt_p, 30);
    EXPECT_EQ(ts.opt_u, 15);
}

TEST_F(OrderTexts, CsvNumbersBlanksAndErrors) {
    struct Case {
        const char* name;
        const char* line;
        char16_t delimiter;
        bool ok;
        int32_t target;
        float kr;
        const char* error; // part of the message
    } const cases[] = {
        {"blanks around numbers", "0;P;0;Z;0; 70 ; 1.5 ;0;0;0;0;0;0;0;0", u';', true, 70, 1.5f, ""},
        {"a lone minus and empty fields", "0;P;-;Z;;-;;0", u';', true, 0, 0, ""},
        {"a short line", "0;P", u';', true, 0, 0, ""},
        {"decimal comma beside semicolons", "0;P;0;Z;0;5;1,5", u';', true, 5, 1.5f, ""},
        {"decimal comma is no number in a comma file", "0,P,0,Z,0,5,\"1,5\"", u',', false, 0, 0,
         "polu 6"},
        {"text in the quantity", "0;P;0;Z;0;dużo;1", u';', false, 0, 0, "polu 5: <b>dużo</b>"},
        {"a decimal in a whole-number field", "0;P;0;Z;0;5.5", u';', false, 0, 0, "polu 5"},
        {"the machine field must be a number", "0;P;0;Z;0;5;1;0;0;0;0;0;0;0;x", u';', false, 0, 0,
         "polu 14"},
        {"markup in a bad field is escaped", "0;P;<b>;Z", u';', false, 0, 0, "&lt;b&gt;"},
    };
    for (const Case& c : cases) {
        TMesTaskRec ts;
        // No case expects -1, so it shows whether the record was written: a good line must replace
        // it even when the quantity is empty or missing, and a refused one must leave it.
        ts.target = -1;
        QString error;
        // The delimiter goes to the record reader as well as to the split, because it decides
        // whether a comma may be a decimal sign: 1,5 is 1.5 in a semicolon file and an error in a
        // comma file, even in quotes.
        const bool ok =
            TASK_CsvRecord(TASK_CsvSplit(U(c.line), c.delimiter), c.delimiter, ts, &error);
        EXPECT_EQ(ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(ts.target, c.target) << c.name;
            EXPECT_FLOAT_EQ(ts.krotnosc, c.kr) << c.name;
        } else {
            EXPECT_EQ(ts.target, -1) << c.name << ": a refused line leaves the record";
            // The message gives the field's index from 0, so "polu 5" is the quantity, the sixth
            // field of the line. The bad text is escaped, since the message has markup of its own.
            EXPECT_TRUE(error.contains(U(c.error))) << c.name << ": " << error.toStdString();
        }
    }
}

// Texts that QString's conversions took as numbers (a NUL ends their reading; "inf" and
// "nan" are doubles to them), with the plain forms beside them. Each stands in a whole-number
// field, a decimal field and the machine field of one line.
TEST_F(OrderTexts, CsvFieldsThatAreNoNumberStopTheLine) {
    // The length is passed to fromLatin1 so that the NUL and what follows it reach the string;
    // without it the text would end at the NUL and be a plain number.
    struct Case {
        const char* name;
        QString text;
        bool ok;
    } const cases[] = {
        {"NulAfterTheDigit", QString::fromLatin1("7\0x", 3), false},
        {"NulAfterTwoDigits", QString::fromLatin1("12\0x", 4), false},
        {"TrailingNul", QString::fromLatin1("1\0", 2), false},
        {"Inf", QStringLiteral("inf"), false},
        {"MinusInf", QStringLiteral("-inf"), false},
        {"Infinity", QStringLiteral("Infinity"), false},
        {"NaN", QStringLiteral("nan"), false},
        {"MinusNaN", QStringLiteral("-nan"), false},
        {"PastTheRange", QStringLiteral("1e999"), false},
        {"BlankInside", QStringLiteral("1 2"), false},
        {"BlanksAround", QStringLiteral(" 12 "), true},
        {"Empty", QString(), true},
    };
    for (const int field : {5, 6, 14})
        for (const Case& c : cases) {
            QStringList f;
            for (int i = 0; i < 15; ++i)
                f << QStringLiteral("0");
            f[field] = c.text;
            TMesTaskRec ts;
            ts.target = -1;
            QString error;
            EXPECT_EQ(TASK_CsvRecord(f, u';', ts, &error), c.ok) << c.name << " in " << field;
            if (!c.ok) {
                EXPECT_EQ(ts.target, -1) << c.name << " in " << field;
                EXPECT_TRUE(error.contains(QStringLiteral("polu %1").arg(field)))
                    << c.name << ": " << error.toStdString();
            } else {
                EXPECT_TRUE(std::isfinite(ts.krotnosc)) << c.name;
                // Field 5 alone is the quantity: 12 with blanks around it gives 12 there, while in
                // fields 6 and 14 the quantity keeps the filler 0.
                EXPECT_EQ(ts.target, field == 5 && !c.text.isEmpty() ? 12 : 0) << c.name;
            }
        }
}

TEST_F(OrderTexts, CsvLinesAreColouredByMachine) {
    struct Case {
        const char* name;
        const char* field14;
        int want;
    } const cases[] = {
        {"this machine", "3", 1}, {"another machine", "4", 2},
        {"any machine", "0", 0},  {"a minus", "-", 0},
        {"empty", "", 0},         {"not a number", "x", 0},
    };
    // "1\0" is no machine number, nor is "3\0" this machine's.
    for (const QString& noNumber : {QString::fromLatin1("1\0", 2), QString::fromLatin1("3\0", 2),
                                    QStringLiteral("inf"), QStringLiteral("3e0x")}) {
        QStringList f;
        for (int i = 0; i < 14; ++i)
            f << QStringLiteral("0");
        f << noNumber;
        // Both machines are tried because a reading that stops at the NUL would turn the first
        // text into machine 1: kind 2 when asked for machine 3, kind 1 when asked for machine 1.
        // Kind 0 from both calls rules that out.
        EXPECT_EQ(TASK_CsvLineKind(f, 3), 0) << noNumber.toStdString();
        EXPECT_EQ(TASK_CsvLineKind(f, 1), 0) << noNumber.toStdString();
    }
    for (const Case& c : cases) {
        QStringList f;
        for (int i = 0; i < 14; ++i)
            f << QStringLiteral("0");
        f << U(c.field14);
        // Kind 1 is a line of the given machine, 2 a line of another one and 0 a line tied to no
        // machine, which is also the answer for a field that cannot be read.
        EXPECT_EQ(TASK_CsvLineKind(f, 3), c.want) << c.name;
    }
    EXPECT_EQ(kCsvLineOwn, 0xB3FFB3u);
    EXPECT_EQ(kCsvLineOther, 0xCCCCFFu);
}

TEST_F(OrderTexts, CsvFileEncodingLinesAndLimits) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is closed when f goes out of scope at the return, so the bytes are written out
    // before the reader opens the path.
    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString p = dir.filePath(QLatin1String(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    };
    // The expected count covers data lines only: the header is dropped, and so are lines that are
    // empty or hold just blanks. The reader gets a path and no encoding, so it has to tell UTF-8
    // from Windows-1250 by itself.
    struct Case {
        const char* name;
        QByteArray bytes;
        int lines;
        const char* product; // line 1, field 1
    } const cases[] = {
        {"UTF-8 with CRLF", "h;Produkt\r\n0;WAŁEK\r\n0;OŚ\r\n", 2, "WAŁEK"},
        {"UTF-8 with a BOM", "\xEF\xBB\xBFh;Produkt\n0;ŻUK\n", 1, "ŻUK"},
        {"Windows-1250", plat::ToCp1250(U("h;Produkt\n0;ŁĄKA\n")), 1, "ŁĄKA"},
        {"blank lines are skipped", "h;p\n\n0;A\n  \n", 1, "A"},
        {"only the header", "h;p\n", 0, ""},
        {"empty", "", 0, ""},
    };
    for (const Case& c : cases) {
        TTaskCsvFile f;
        QString error;
        ASSERT_TRUE(TASK_CsvRead(write(c.name, c.bytes), f, &error)) << c.name;
        // The count has to stop the test when it is wrong, because lines[0] below needs at least
        // one line.
        ASSERT_EQ(int(f.lines.size()), c.lines) << c.name;
        if (c.lines > 0) {
            EXPECT_EQ(f.lines[0].value(1), U(c.product)) << c.name;
        }
    }
    // A missing file and one over the limit are refused with the path shown escaped.
    TTaskCsvFile f;
    QString error;
    const QString missing = dir.filePath(QStringLiteral("a&b.csv"));
    EXPECT_FALSE(TASK_CsvRead(missing, f, &error));
    EXPECT_EQ(error,
              QStringLiteral("Brak pliku <b>") + missing.toHtmlEscaped() + QStringLiteral("</b>"));
    // One byte over kCsvMaxBytes is refused, while the file of exactly kCsvMaxBytes below is
    // accepted: the limit itself is still allowed.
    const QString big = write("big.csv", QByteArray(int(kCsvMaxBytes) + 1, 'a'));
    EXPECT_FALSE(TASK_CsvRead(big, f, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("10 MB"))) << error.toStdString();
    EXPECT_TRUE(f.lines.empty());
    EXPECT_TRUE(TASK_CsvRead(write("limit.csv", QByteArray(int(kCsvMaxBytes), 'a')), f, &error));
}

// ---- order analysis

TMesTaskRec Order(int32_t target, float kr, float occ, int32_t p, int32_t u) {
    TMesTaskRec t;
    t.nazwa = QStringLiteral("Z1");
    t.target = target;
    t.krotnosc = kr;
    t.occ = occ;
    t.opt_p = p;
    t.opt_u = u;
    return t;
}

TEST_F(OrderTexts, AnalysisTimesOfAnOrder) {
    // 1000 pieces at 4 a cycle are 250 cycles, and 250 times 12.5 s is 3125 s or 00:52:05. The 30
    // and 15 minutes add up to 00:45:00, which makes 01:37:05 in all.
    const QString s = TASK_AnalizaText(Order(1000, 4, 12.5f, 30, 15), 0, {});
    const QString want =
        QStringLiteral("<u>") + slang(607) + QStringLiteral("</u><br><br>") +
        nlang.fraza2Param(600, QStringLiteral("1 000"), QStringLiteral("4")) +
        Blue(QStringLiteral("250")) + nlang.frazaParam(604, QStringLiteral("12.50 sec.")) +
        Blue(QStringLiteral("00:52:05")) +
        nlang.fraza2Param(605, QStringLiteral("30"), QStringLiteral("15")) +
        Blue(QStringLiteral("00:45:00")) + slang(606) + Blue(QStringLiteral("01:37:05"));
    EXPECT_EQ(s, want);
}

TEST_F(OrderTexts, AnalysisSectionsByModeAndFigures) {
    struct Case {
        const char* name;
        TMesTaskRec t;
        int mode;
        std::vector<QString> has;
        std::vector<QString> hasNot;
    };
    TMesTaskRec noTarget = Order(0, 4, 12, 0, 0);
    TMesTaskRec zeroKr = Order(10, 0, 2, 0, 0);
    // Only the target and the multiplicity get a start value, so section 608 must show 800 to 1000
    // as 200 and 2 to 4 as 2, with no line for phrase 423. The times still come from the current
    // figures, hence 01:37:05 again.
    TMesTaskRec changed = Order(1000, 4, 12.5f, 30, 15);
    changed.target_start = 800;
    changed.krotnosc_start = 2;
    // 1000 pieces in packs of 100 make 10 packs, and 1000 times 2.5 g is 2500 g, printed as
    // 2.50kg.
    TMesTaskRec packs = Order(1000, 4, 12.5f, 0, 0);
    packs.pakiet = 100;
    packs.gramatura = 2.5f;
    // The current multiplicity is 0 and the start one is 2. The expected 1.00 and 400 show that 0
    // counts as 1 and that the start value does not step in, as dividing 400 by 2 would give 200.
    TMesTaskRec running = Order(1000, 0, 10, 0, 0);
    running.krotnosc_start = 2;
    const QString section608 = QStringLiteral("<u>") + slang(608) + QStringLiteral("</u>");
    const Case cases[] = {
        {"no target: phrase 602 only", noTarget, 2, {slang(602)}, {QStringLiteral("<u>")}},
        {"multiplicity 0 counts as 1",
         zeroKr,
         0,
         {nlang.fraza2Param(600, QStringLiteral("10"), QStringLiteral("1")) +
          Blue(QStringLiteral("10"))},
         {}},
        {"mode 0 never shows the changes", changed, 0, {}, {section608}},
        {"mode 1 lists the changed figures",
         changed,
         1,
         {section608,
          slang(420) + QStringLiteral("<ind=\"150\">start: 800<ind=\"260\">act: 1 "
                                      "000<ind=\"370\"><font color=\"clblue\">200</font><br>"),
          slang(422) + QStringLiteral("<ind=\"150\">start: 2<ind=\"260\">act: 4<ind=\"370\"><font "
                                      "color=\"clblue\">2</font><br>"),
          Blue(QStringLiteral("01:37:05"))},
         {slang(423) + QStringLiteral("<ind=\"150\">"), slang(611)}},
        {"packs and material",
         packs,
         0,
         {U("Opakowań zbiorczych = ilość zamówiona [ 1 000 ] / ilość w opakowaniu [ 100 ] = "
            "10<br>"),
          U("Materiał = ilość zamówiona [ 1 000 ] * gramatura [ 2.50g ] = 2.50kg<br><br>")},
         {}},
        {"mode 2 with a current multiplicity of 0",
         running,
         2,
         {QStringLiteral("<u>") + slang(611) + QStringLiteral("</u>"),
          nlang.frazaParam(612, QStringLiteral("600")) + QLatin1Char(' ') +
              Blue(QStringLiteral("400")),
          nlang.frazaParam(613, QStringLiteral("1.00")) + QLatin1Char(' ') +
              Blue(QStringLiteral("400"))},
         {}},
    };
    const TTaskAnalizaLive live{400, QStringLiteral("600")};
    for (const Case& c : cases) {
        const QString s = TASK_AnalizaText(c.t, c.mode, live);
        for (const QString& h : c.has)
            EXPECT_TRUE(s.contains(h))
                << c.name << "\n  missing: " << h.toStdString() << "\n  in: " << s.toStdString();
        for (const QString& h : c.hasNot)
            EXPECT_FALSE(s.contains(h)) << c.name << ": " << h.toStdString();
    }
    // Here the whole text is compared, not a part of it: without a target the analysis prints
    // phrase 602 and nothing else, even in mode 2 with live figures at hand.
    EXPECT_EQ(TASK_AnalizaText(noTarget, 2, live), slang(602));
}

TEST_F(OrderTexts, SimulationTimes) {
    // The simulation must equal the mode 0 analysis without its heading, so the heading is cut off
    // by its length. This ties the two functions together; the figures themselves are checked in
    // the analysis test.
    EXPECT_EQ(TASK_SymulacjaText(1000, 4, 12.5f, 30, 15),
              TASK_AnalizaText(Order(1000, 4, 12.5f, 30, 15), 0, {})
                  .mid(QStringLiteral("<u>").size() + slang(607).size() +
                       QStringLiteral("</u><br><br>").size()));
    EXPECT_TRUE(TASK_SymulacjaText(10, 0, 1, 0, 0)
                    .startsWith(nlang.fraza2Param(600, QStringLiteral("10"), QStringLiteral("1"))));
    // With every input 0 there must still be a text with a zero time, and the multiplicity of 0
    // must not lead to a division by zero.
    EXPECT_TRUE(TASK_SymulacjaText(0, 0, 0, 0, 0).contains(Blue(QStringLiteral("00:00:00"))));
}

// ---- card descriptions

TEST_F(OrderTexts, CardDescriptionsByKind) {
    auto tt = std::make_unique<TTask_Table_pp>();
    // The cards get the same data except for their kind, so the expected texts differ by kind and
    // id alone. The returned reference lets a caller set the id; the waiting card goes without, as
    // its text shows none.
    auto card = [&](int slot, uint8_t kind) -> TsvtdRec& {
        TsvtdRec& c = tt->cards[1][size_t(slot)];
        c.mode = kind;
        c.task_name = QStringLiteral("Z<1> & co");
        c.product_name = QStringLiteral("P\"2\"");
        c.t.product_id = 12;
        c.t.target = 500;
        c.t.krotnosc = 2.5f;
        c.t.occ = 7.5f;
        c.t.opt_p = 30;
        c.t.opt_u = 15;
        c.t.start = 46000.5;
        c.t.stop = 46001.25;
        return c;
    };
    card(0, 1);
    card(1, 2).t.id = 41;
    card(TTask_Table_pp::kLast, 3).t.id = 40;
    card(TTask_Table_pp::kCurrent, 4).t.id = 42;
    const QString I = QStringLiteral("<ind=\"80\">");
    const QString figures = QStringLiteral("<br>Target:") + I + QStringLiteral("500<br>Kr:") + I +
                            QStringLiteral("2.5<br>OCC:") + I + QStringLiteral("7.50s<br>Opt P:") +
                            I + QStringLiteral("30min<br>Opt U:") + I + QStringLiteral("15min<br>");
    const QString names = QStringLiteral("Z:") + I + QStringLiteral("Z&lt;1&gt; &amp; co   ");
    const QString product =
        QStringLiteral("P:") + I + QStringLiteral("P&quot;2&quot;     [id12]<br>");
    const QString start = QStringLiteral("Start:") + I + myTime.DateStr(46000.5) +
                          QStringLiteral(" ") + myTime.TimeStr(46000.5) + QStringLiteral("<br>");
    const QString stop = I + myTime.DateStr(46001.25) + QStringLiteral(" ") +
                         myTime.TimeStr(46001.25) + QStringLiteral("<br>");
    struct Case {
        const char* name;
        int slot;
        QString want;
    } const cases[] = {
        {"waiting", 0, U("<b></b>Zlecenie oczekujące<br>") + names + "<br>" + product + figures},
        {"suspended", 1,
         U("<b></b>Zlecenie zawieszone<br>") + names + "      [id:41]<br>" + product + start +
             "Suspend:" + stop + figures},
        {"last closed", TTask_Table_pp::kLast,
         U("<b></b>Ostatnie zlecenie<br>") + names + "      [id:40]<br>" + product + start +
             "Stop:" + stop + figures},
        {"current", TTask_Table_pp::kCurrent,
         U("<b></b>Aktualne  zlecenie<br>") + names + "      [id:42]<br>" + product + start},
        {"empty", 2, QString()},
    };
    // The waiting card shows neither id nor dates, the suspended and the last card show both
    // dates, and the current one shows a start but no stop and no figures. Slot 2 was never filled
    // and gives an empty text.
    for (const Case& c : cases)
        EXPECT_EQ(tt->Description(1, c.slot), c.want) << c.name;
}

TEST_F(OrderTexts, CardSlotsOfTheTableCells) {
    struct Case {
        const char* name;
        int col, row, want;
    } const cases[] = {
        {"current order", 3, 1, 31}, {"last order", 4, 2, 30},        {"first card", 6, 1, 0},
        {"last card", 27, 1, 21},    {"machine name", 2, 1, -1},      {"gap column", 5, 1, -1},
        {"header row", 6, 0, -1},    {"beyond the cards", 28, 1, -1},
    };
    // Cards start at column 6, so their slot is the column less 6: column 27 gives 21, the last
    // one. Columns 3 and 4 lead to slots 31 and 30 for the current and the last order. The other
    // cells tried here give -1.
    for (const Case& c : cases)
        EXPECT_EQ(TTask_Table_pp::SlotOfCell(c.col, c.row), c.want) << c.name;
    EXPECT_EQ(TTask_Table_pp::KindColor(1), 0x00F2FFu);
    EXPECT_EQ(TTask_Table_pp::KindColor(4), 0xF7F7F7u);
}

// ---- product card

TEST_F(OrderTexts, ProductCardParametersByModel) {
    TTaskKInfo k;
    k.kr = 2.5f;
    k.op = 3;
    k.occ = 12.25f;
    k.tool = QStringLiteral("T<1>");
    k.opt_p = 30;
    k.opt_u = 15;
    k.pakiet = 1200;
    k.opt_kr = 4;
    k.gram = 3.5f;
    // This value looks like a placeholder and must come out as it stands; it would be lost if
    // inserted values were searched for placeholders again.
    k.detail_nr = QStringLiteral("$kr");
    k.code_nr = QStringLiteral("C&1");
    k.snote = QStringLiteral("a\nb");
    const QString I = QStringLiteral("<ind=\"130\">");
    auto line = [&](int phrase, const QString& v) { return slang(phrase) + I + v + "<br>"; };
    const QString all = slang(438) + "<br><br>" + line(422, "2.5") + line(421, "3") +
                        line(423, "12.25 sec") + line(431, "T&lt;1&gt;") + line(426, "30 min") +
                        line(427, "15 min") + line(424, "1 200") + line(428, "4") +
                        line(425, "3.50g") + line(432, "$kr") + line(433, "C&amp;1") + "<br><b>" +
                        slang(628) + "</b><br>a<br>b";
    // With 0 in place of a machine no model narrows the list, so all the parameters set above
    // appear, and the line break in the note becomes a break in the markup.
    EXPECT_EQ(TASK_KInfoParams(k, 0), all);
    // A model using only multiplicity and cycle time lists those two.
    cfg_model[size_t(kModel)].task.p_krotnosc = true;
    cfg_model[size_t(kModel)].task.p_occ = true;
    EXPECT_EQ(TASK_KInfoParams(k, kSV), slang(438) + "<br><br>" + line(422, "2.5") +
                                            line(423, "12.25 sec") + "<br><b>" + slang(628) +
                                            "</b><br>a<br>b");
    k.name = QStringLiteral("<P>");
    k.namel = QStringLiteral("a&b");
    EXPECT_EQ(TASK_KInfoHeader(k, 5, true),
              QStringLiteral("<b>&lt;P&gt;     [id5]</b><br>a&amp;b"));
    EXPECT_EQ(TASK_KInfoHeader(k, 5, false), QStringLiteral("<b>&lt;P&gt;</b><br>a&amp;b"));
}

TEST_F(OrderTexts, ImportWholeNumberCells) {
    struct Case {
        const char* cell;
        bool ok;
        int32_t value;
    } const cases[] = {{"12", true, 12}, {" 7 ", true, 7},  {"", true, 0},     {"-", true, 0},
                       {"-3", true, -3}, {"1.5", false, 0}, {"1,5", false, 0}, {"x", false, 0}};
    for (const Case& c : cases) {
        // Starting from -1 shows that the result is written on failure too: a bad cell leaves 0,
        // unlike TASK_CsvRecord, which leaves its record alone.
        int32_t v = -1;
        EXPECT_EQ(TASK_ImportStrictInt(U(c.cell), v), c.ok) << c.cell;
        EXPECT_EQ(v, c.value) << c.cell;
    }
    // What QString's conversion took as a number: it stops at a NUL.
    for (const QString& cell :
         {QString::fromLatin1("12\0x", 4), QString::fromLatin1("7\0x", 3),
          QString::fromLatin1("1\0", 2), QStringLiteral("inf"), QStringLiteral("-inf"),
          QStringLiteral("nan"), QStringLiteral("1e999"), QStringLiteral("1 2"),
          QStringLiteral("99999999999")}) {
        int32_t v = -1;
        EXPECT_FALSE(TASK_ImportStrictInt(cell, v)) << cell.toStdString();
        EXPECT_EQ(v, 0) << cell.toStdString();
    }
}

} // namespace
