// The script API list: 31 routines under their declarations, one handler for all of them, and
// the grouped help list.

#include "uMES_Script.h"

#include <gtest/gtest.h>

namespace {

// Registers the script routines in a fresh engine and checks the help list, the dispatch of calls
// and the compile errors. Recorder builds the handler that the tests pass in: it notes each call
// as name/index/argument count and returns an empty value. It keeps only a pointer, so the list
// must live as long as scripts may run. A test registers first, then compiles a script, then calls
// its procedure, and compares the recorded lines with those derived from ScriptApiTable.
pas::THandler Recorder(QStringList* calls) {
    return [calls](const pas::TCall& c) {
        *calls << QStringLiteral("%1/%2/%3").arg(c.name).arg(c.index).arg(c.args.size());
        return pas::TValue();
    };
}

TEST(ScriptApi, RegistersThirtyOneRoutinesWithoutHelpList) {
    pas::TScript fs;
    QStringList sl{QStringLiteral("kept")};
    QStringList calls;
    EXPECT_EQ(register_script_method(fs, false, &sl, Recorder(&calls)), 0);
    EXPECT_EQ(fs.MethodCount(), kScriptApiCount);
    // With the help flag off, a list that is passed in must stay untouched.
    EXPECT_EQ(sl, QStringList{QStringLiteral("kept")});
}

TEST(ScriptApi, HelpListHasHeadingsAndPaddedLinesInTableOrder) {
    pas::TScript fs;
    QStringList sl{QStringLiteral("kept")};
    QStringList calls;
    ASSERT_EQ(register_script_method(fs, true, &sl, Recorder(&calls)), 0);
    // The existing entry, 7 headings and 31 routine lines. The assertion guards the fixed indexes
    // below.
    ASSERT_EQ(sl.size(), 1 + 7 + 31);
    EXPECT_EQ(sl[0], QStringLiteral("kept"));
    EXPECT_EQ(sl[1], QStringLiteral("---wejścia---"));
    EXPECT_EQ(sl[2],
              QStringLiteral("procedure SetKIn(Nrk,NrIn:integer; state:boolean )")
                      .leftJustified(60, u' ') +
                  QStringLiteral("ustawia stan state wejścia logicznego NrIn koncentratora NrK"));
    const QString getKin = QStringLiteral("function GetKin(NrK,NrIn:integer):boolean");
    // Spells out the padding by hand: the declaration has 41 characters, so 19 spaces bring the
    // description to column 60.
    EXPECT_EQ(sl[3], getKin + QString(60 - getKin.size(), u' ') +
                         QStringLiteral("odczytuje stan wejścia NrIn koncentratora NrK"));
    const QStringList headings{
        "---wejścia---",       "---status---",          "---flagi zlecenia,operatora---",
        "---liczniki,stan---", "---andon,komentarz---", "---timery---",
        "---debug---"};
    // Collects the headings in the order they appear; comparing whole lists catches a missing,
    // repeated or moved group.
    QStringList seen;
    for (const QString& line : sl.mid(1))
        if (line.startsWith(QStringLiteral("---")))
            seen << line;
    EXPECT_EQ(seen, headings);
    EXPECT_EQ(
        sl.last(),
        QStringLiteral("procedure Console_bool(nr:byte; value:boolean)").leftJustified(60, u' ') +
            QStringLiteral("ustawia podgląd wartości logicznej VALUE w polu nr NR "));
}

TEST(ScriptApi, EveryRoutineReachesTheOneHandlerUpperCased) {
    pas::TScript fs;
    QStringList calls;
    // The help list may be null as long as the help flag is false.
    const int first = register_script_method(fs, false, nullptr, Recorder(&calls));
    ASSERT_EQ(first, 0);
    // one call of each routine in table order, in the script's own spelling
    const char* const kCalls[kScriptApiCount] = {
        "setkin(1, 65, true)",
        "b := getkin(1, 2)",
        "b := GetSVin(1, false)",
        "b := GETSVIN_FLAG(1)",
        "b := GetKin_flag(1, 2)",
        "b := GetASin(1, true)",
        "b := GetPTin(1, 2)",
        "i := GetNrStatus(1)",
        "i := GetNrStatusEx(1)",
        "b := GetStatus_flag(1)",
        "SetStatus(1, 2)",
        "SetStatusEx(1, 2)",
        "b := GetOrder_flag(1)",
        "b := GetEndOrder_flag(1)",
        "b := GetOperator_flag(1)",
        "i := GetCount(1, 2, 3)",
        "d := GetParams(1, 2)",
        "b := GetState(1, 2)",
        "SVReset(1)",
        "AddDefect(1, 2)",
        "AddDefectT(1, 2)",
        "SetDefect(1, 2)",
        "i := GetAndon(1)",
        "SetAndon(1, 2)",
        "AddComment(1, 2, 'text')",
        "SetTimer(1, 2)",
        "i := GetTimer(1)",
        "b := GetTimer_flag(1)",
        "Console_log('x')",
        "Console_num(1, 2.5)",
        "Console_bool(1, true)",
    };
    QString body;
    QStringList expected;
    // kCalls[k] is paired with table row k, so a routine added to or moved in the table needs the
    // same change in kCalls.
    for (size_t k = 0; k < ScriptApiTable.size(); ++k) {
        const QString decl = QString::fromLatin1(ScriptApiTable[k].declaration);
        // Parameters are counted by their separators: "Nrk,NrIn:integer; state:boolean" has one
        // comma and one semicolon, hence 3. This holds only for routines with at least one
        // parameter.
        const int params = int(decl.count(u',') + decl.count(u';')) + 1;
        body += QStringLiteral("  %1;\n").arg(QLatin1String(kCalls[k]));
        // The name is expected in upper case however the script spells it, as with setkin, GetSVin
        // and GETSVIN_FLAG.
        expected << QStringLiteral("%1/%2/%3")
                        .arg(decl.left(decl.indexOf(u'(')).toUpper())
                        .arg(k)
                        .arg(params);
    }
    // The three variables take the function results. The handler returns an empty value, so this
    // also needs such a value to be assignable to each of these types.
    const QString text =
        QStringLiteral("var b: boolean; i: integer; d: double;\nprocedure task;\nbegin\n") + body +
        QStringLiteral("end;\n");
    ASSERT_TRUE(fs.Compile(text)) << fs.CompileErrorText().toStdString() << "\n"
                                  << text.toStdString();
    ASSERT_TRUE(fs.Call(QStringLiteral("task"))) << fs.Error().message.toStdString();
    // One comparison covers the order, the index, the argument count and the absence of extra
    // calls.
    EXPECT_EQ(calls, expected);
}

TEST(ScriptApi, UnknownRoutineOrWrongArgumentCountFailsToCompile) {
    struct TCase {
        const char* name;
        const char* body;
        const char* message;
    };
    // K is the column, counted from 1. The prefix "procedure task; begin " has 22 characters, so
    // the statement starts at 23; the surplus argument 3 of SetTimer stands at 38. Changing the
    // prefix shifts all these numbers.
    const TCase cases[] = {
        {"NotInTheSet", "SetKOut(1, 65, true);", "W:1 K:23 > Undeclared identifier: 'SetKOut'"},
        {"TooFew", "SetKIn(1, 65);", "W:1 K:23 > Not enough actual parameters"},
        {"TooMany", "SetTimer(1, 2, 3);", "W:1 K:38 > Too many actual parameters"},
    };
    for (const TCase& c : cases) {
        // Each case needs its own engine, since a second registration into the same one is
        // refused.
        pas::TScript fs;
        QStringList calls;
        register_script_method(fs, false, nullptr, Recorder(&calls));
        EXPECT_FALSE(fs.Compile(QStringLiteral("procedure task; begin ") + QLatin1String(c.body) +
                                QStringLiteral(" end;")))
            << c.name;
        EXPECT_EQ(fs.CompileErrorText(), QLatin1String(c.message)) << c.name;
    }
}

TEST(ScriptApi, RegisteringTwiceIntoOneEngineIsRefused) {
    pas::TScript fs;
    QStringList calls;
    EXPECT_EQ(register_script_method(fs, false, nullptr, Recorder(&calls)), 0);
    // The refusal is reported by the return value -1, against 0 for success.
    EXPECT_EQ(register_script_method(fs, false, nullptr, Recorder(&calls)), -1);
}

} // namespace
