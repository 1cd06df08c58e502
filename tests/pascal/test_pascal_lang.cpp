// The control-script language: small programs and what their function "f" returns, bad
// programs and where the compiler stops, run-time errors and what they say.

#include "deep_scripts.h"
#include "platform/pascal/pascal_script.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using pas::TScript;
using pas::TValue;

// Runs small script programs through TScript and checks how each ends. Three tables feed
// parameterised suites: programs whose "f" returns a value, programs the compiler refuses at a
// known position, and programs that compile but stop while running. Tests after them cover the
// limits on statements, time, nesting and text length, scripts on threads with small stacks, host
// methods, global variables and direct calls. The order is the same throughout: host methods are
// added before Compile, a budget is set before Call, and the result or Error is read after it.
// Each test makes its own TScript, so nothing carries over between cases.
struct TResultCase {
    // Becomes the end of the test's name through CaseName, so it may hold only letters, digits and
    // underscores and must be unique within its table.
    const char* name;
    // Has to declare an "f" without parameters, since the suite calls it with no arguments.
    const char* program;
    const char* expected; // f's result as text (booleans "true"/"false")
};

// Works for any case type with a name member, so all the parameterised suites here share it, and a
// new table needs only that field.
template <class T> std::string CaseName(const ::testing::TestParamInfo<T>& tc) {
    return tc.param.name;
}

// Goes by the type the value carries at run time, so one text column in the table serves all
// types. The wrong kind of result is often visible too: a boolean gives "true" and not "1", and a
// missing result gives "void" and not "0".
QString Text(const TValue& v) {
    switch (v.type) {
    case pas::TType::Boolean:
        return v.i ? QStringLiteral("true") : QStringLiteral("false");
    case pas::TType::Double:
    case pas::TType::Single:
        // Uses the script library's own formatting, so the expected text of a real follows its
        // rules: 7 / 2 is "3.5", a whole value such as 1 + 0.5 * 2 is "2" without a fraction, and
        // 0.1 kept in a single is "0.100000001490116".
        return pas::FloatToStr(v.d);
    case pas::TType::String:
        return v.s;
    case pas::TType::Void:
        return QStringLiteral("void");
    // Integer and byte results, and any other type not named above, are read from v.i.
    default:
        return QString::number(v.i);
    }
}

// Wraps an expression into "function f: <type>; begin Result := <expr> end;".
#define EXPR(type, e) "function f: " type "; begin Result := " e "; end;"

// Some values tell two rules apart. IntermediateWrapsWithoutOverflow needs each product to wrap at
// 32 bits: 1, then 2147483647, then -4, and div 4 gives -1; with 64-bit steps it would be
// 2147483647. NegativeDivMod needs division towards zero: -3 * 10 + -1 is -31. RoundHalfToEven
// joins 0, 2, 2, -2 and 3. The short-circuit cases count calls in n, so an operand that is worked
// out needlessly changes the result. LocalsStartEmpty calls g twice to show that a local does not
// keep its value.
const TResultCase kResults[] = {
    // precedence and operators
    {"MulBeforeAdd", EXPR("integer", "2 + 3 * 4"), "14"},
    {"Parentheses", EXPR("integer", "(2 + 3) * 4"), "20"},
    {"UnaryMinus", EXPR("integer", "-2 * -3 - -1"), "7"},
    {"DivMod", EXPR("integer", "17 div 5 * 10 + 17 mod 5"), "32"},
    {"NegativeDivMod", EXPR("integer", "(-7) div 2 * 10 + (-7) mod 2"), "-31"},
    {"RealDivision", EXPR("double", "7 / 2"), "3.5"},
    {"MixedArithmetic", EXPR("double", "1 + 0.5 * 2"), "2"},
    {"AndBindsTighterThanOr", EXPR("boolean", "true or false and false"), "true"},
    {"ComparisonsLast", EXPR("boolean", "(1 < 2) and (3 >= 3)"), "true"},
    {"NotBindsTightest", EXPR("boolean", "not false and false"), "false"},
    {"BitwiseOnIntegers", EXPR("integer", "(12 and 10) + (12 or 3) * 100 + (5 xor 1) * 10000"),
     "41508"},
    {"Shifts", EXPR("integer", "(1 shl 10) + (1024 shr 3)"), "1152"},
    {"HexNumbers", EXPR("integer", "$FF + $10"), "271"},
    {"InSet", EXPR("boolean", "(5 in [1, 3..6]) and not (7 in [1, 3..6])"), "true"},
    {"StringCompare", EXPR("boolean", "('abc' < 'abd') and ('a' = 'a') and ('B' < 'a')"), "true"},
    {"IntegerWrapsOnStore",
     "function f: integer; var i: integer; begin i := 2147483647; i := i + 1; Result := i; end;",
     "-2147483648"},
    {"IntermediateWrapsWithoutOverflow",
     EXPR("integer", "(2147483647 * 2147483647 * 2147483647 * 4) div 4"), "-1"},
    {"ByteWrapsOnStore",
     "function f: integer; var b: byte; begin b := 250; b := b + 10; Result := b; end;", "4"},
    {"SingleKeepsSinglePrecision",
     "function f: double; var s: single; begin s := 0.1; Result := s; end;", "0.100000001490116"},
    {"NotOfVariable",
     "var b: boolean; n: integer; function f: integer; begin b := false; if not b then n := 1; b "
     ":= true;"
     " if not b then n := 2; Result := n; end;",
     "1"},
    {"NegOfVariable", "function f: integer; var i: integer; begin i := 5; Result := -i; end;",
     "-5"},
    // short-circuit
    {"AndSkipsRight",
     "var n: integer; function side: boolean; begin n := n + 1; Result := true; end;"
     "function f: integer; begin n := 0; if false and side then n := 100; Result := n; end;",
     "0"},
    {"OrSkipsRight",
     "var n: integer; function side: boolean; begin n := n + 1; Result := false; end;"
     "function f: integer; begin n := 0; if true or side then n := n + 10; Result := n; end;",
     "10"},
    {"AndGuardsDivision",
     "function f: boolean; var z: integer; begin z := 0; Result := (z <> 0) and (10 div z > 1); "
     "end;",
     "false"},
    // chains of operators, walked in a loop
    {"ChainOfIntegerOperators",
     "function f: integer; var i: integer; begin i := 7; "
     "Result := i * 3 div 2 mod 4 shl 2 and 255 + i - 1 or 16 xor 3; end;",
     "29"},
    {"ChainTurningReal",
     "function f: double; var i: integer; d: double; begin i := 3; d := 0.25; "
     "Result := i + i * 2 + d + i / 2 - d; end;",
     "10.5"},
    {"ChainOfTexts",
     "function f: string; var a, b: string; begin a := 'x'; b := 'yz'; "
     "Result := a + b + a + IntToStr(Length(b)) + b; end;",
     "xyzx2yz"},
    {"ChainOfBooleansWithXor",
     "function f: boolean; var i: integer; b: boolean; begin i := 4; b := false; "
     "Result := b or (i > 3) xor true or (i = 5); end;",
     "false"},
    {"ComparisonOverChains",
     "function f: boolean; var i: integer; d: double; begin i := 3; d := 0.25; "
     "Result := (i + d + d > 4) = (i * 2 + i > 8); end;",
     "false"},
    {"AndChainStopsAtTheFirstFalse",
     "var n: integer; function side: boolean; begin n := n + 1; Result := n < 2; end;"
     "function f: integer; begin n := 0; if side and side and side and side then n := 100; "
     "Result := n; end;",
     "2"},
    {"OrChainAsArgumentStopsAtTheFirstTrue",
     "var n: integer; function side: boolean; begin n := n + 1; Result := n >= 2; end;"
     "function g(b: boolean): integer; begin if b then Result := 1 else Result := 0; end;"
     "function f: integer; begin n := 0; Result := g(side or side or side or side) * 10 + n; "
     "end;",
     "12"},
    // statements
    {"IfElse", "function f: integer; begin if 1 > 2 then Result := 1 else Result := 2; end;", "2"},
    {"CaseListsAndRanges",
     "function g(x: integer): integer; begin case x of 1, 2: Result := 10; 3..5: Result := 20; "
     "else Result := 30; end; end;"
     "function f: integer; begin Result := g(2) + g(4) * 10 + g(9) * 100 + g(6) * 1000; end;",
     "33210"},
    {"CaseWithoutElseLeavesValue",
     "function f: integer; begin Result := 7; case 9 of 1: Result := 1; end; end;", "7"},
    {"ForTo",
     "function f: integer; var i: integer; begin for i := 1 to 10 do Result := Result + i; end;",
     "55"},
    {"ForDownto",
     "function f: string; var i: integer; begin for i := 3 downto 1 do Result := Result + "
     "IntToStr(i); end;",
     "321"},
    {"ForEmptyRange",
     "function f: integer; var i: integer; begin Result := 5; for i := 3 to 1 do Result := 0; end;",
     "5"},
    {"WhileBreakContinue",
     "function f: integer; var i: integer; begin i := 0; while true do begin i := i + 1; "
     "if odd(i) then continue; if i > 8 then break; Result := Result + i; end; end;",
     "20"},
    {"RepeatUntil",
     "function f: integer; var i: integer; begin i := 1; repeat i := i * 2; until i > 100; Result "
     ":= i; end;",
     "128"},
    {"RepeatContinueTestsCondition",
     "function f: integer; var i: integer; begin repeat i := i + 1; if i < 5 then continue; "
     "Result := Result + 1; until i >= 6; end;",
     "2"},
    {"ForBreak",
     "function f: integer; var i: integer; begin for i := 1 to 100 do begin if i = 7 then break; "
     "Result := i; end; end;",
     "6"},
    {"ExitLeavesRoutine", "function f: integer; begin Result := 1; exit; Result := 2; end;", "1"},
    {"ExitWithValue", "function f: integer; begin exit(42); Result := 2; end;", "42"},
    {"FunctionNameAsResult", "function f: integer; begin f := 9; end;", "9"},
    // routines
    {"VarParameter",
     "procedure twice(var x: integer); begin x := x * 2; end;"
     "function f: integer; var a: integer; begin a := 21; twice(a); Result := a; end;",
     "42"},
    {"ValueParameterIsCopy",
     "procedure twice(x: integer); begin x := x * 2; end;"
     "function f: integer; var a: integer; begin a := 21; twice(a); Result := a; end;",
     "21"},
    {"VarParameterArrayElement",
     "var a: array[1..3] of integer; procedure inc3(var x: integer); begin x := x + 3; end;"
     "function f: integer; begin a[2] := 1; inc3(a[2]); Result := a[2]; end;",
     "4"},
    {"VarArrayParameter",
     "type TA = array[0..4] of integer; var g: TA;"
     "procedure fill(var a: TA); var i: integer; begin for i := 0 to 4 do a[i] := i * i; end;"
     "function f: integer; begin fill(g); Result := g[4] + g[3]; end;",
     "25"},
    {"Recursion",
     "function fib(n: integer): integer; begin if n < 2 then Result := n else "
     "Result := fib(n - 1) + fib(n - 2); end; function f: integer; begin Result := fib(15); end;",
     "610"},
    {"ForwardDeclaration",
     "function g(n: integer): integer; forward;"
     "function f: integer; begin Result := g(3); end;"
     "function g(n: integer): integer; begin Result := n * 7; end;",
     "21"},
    {"LocalsStartEmpty",
     "function g: integer; var x: integer; begin x := x + 1; Result := x; end;"
     "function f: integer; begin g; Result := g; end;",
     "1"},
    {"GlobalsKeepValues",
     "var n: integer = 40; function f: integer; begin n := n + 2; Result := n; end;", "42"},
    {"Constants",
     "const N = 5; M = N * 2; S = 'x' + 'y'; function f: string; begin Result := S + IntToStr(M); "
     "end;",
     "xy10"},
    {"TypedConstantIsVariable",
     "const k: integer = 3; function f: integer; begin k := k + 1; Result := k; end;", "4"},
    {"CaseInsensitive",
     "FUNCTION F: INTEGER; VAR Abc: Integer; BEGIN aBC := 3; RESULT := abc; END;", "3"},
    {"TwoDimensionalArray",
     "var m: array[1..3, 0..2] of integer; function f: integer; var i, j: integer; begin "
     "for i := 1 to 3 do for j := 0 to 2 do m[i, j] := i * 10 + j; Result := m[2][1] + m[3, 2]; "
     "end;",
     "53"},
    {"MainBlockIsNotRun",
     "var n: integer; function f: integer; begin Result := n; end; begin n := 99; end.", "0"},
    {"CommentsOfThreeKinds",
     "function f: integer; // line\n{ brace } (* paren *) begin Result := 1 { 2 } (* 3 *); end;",
     "1"},
    // strings
    {"QuoteAndCharCodes", EXPR("string", "'it''s'#13#10'x'#$41"), "it's\r\nxA"},
    {"CharOfText",
     "function f: string; var t: string; i: integer; begin t := 'abc'; for i := Length(t) downto 1 "
     "do "
     "Result := Result + t[i]; end;",
     "cba"},
    {"Length", EXPR("integer", "Length('abcd') + Length('')"), "4"},
    {"CopyMiddle", EXPR("string", "Copy('abcdef', 2, 3)"), "bcd"},
    {"CopyCountClamped", EXPR("string", "Copy('abcdef', 5, 100)"), "ef"},
    {"CopyStartBelowOne", EXPR("string", "Copy('abcdef', 0, 2) + '|' + Copy('abcdef', -3, 2)"),
     "ab|ab"},
    {"CopyPastEnd",
     EXPR("string", "'[' + Copy('abc', 4, 1) + Copy('abc', 2, 0) + Copy('abc', 2, -1) + ']'"),
     "[]"},
    {"CopyToEnd", EXPR("string", "Copy('abcdef', 3)"), "cdef"},
    {"Pos", EXPR("integer", "Pos('cd', 'abcdcd') * 10 + Pos('x', 'abc') + Pos('', 'abc')"), "30"},
    {"UpperCaseAsciiOnly", EXPR("string", "UpperCase('abc' + #$105) + LowerCase('XY')"),
     "ABC\u0105xy"},
    {"Trim", EXPR("string", "'[' + Trim('  a b '#9) + ']'"), "[a b]"},
    {"ChrOrd", EXPR("string", "Chr(65) + IntToStr(Ord(true)) + IntToHex(255, 4)"), "A100FF"},
    // conversions
    {"RoundHalfToEven",
     EXPR("string", "IntToStr(Round(0.5)) + IntToStr(Round(1.5)) + IntToStr(Round(2.5)) "
                    "+ IntToStr(Round(-2.5)) + IntToStr(Round(2.6))"),
     "022-23"},
    {"Trunc", EXPR("integer", "Trunc(2.9) * 10 + Trunc(-2.9)"), "18"},
    {"AbsIntAndReal", EXPR("double", "Abs(-3) + Abs(-0.5)"), "3.5"},
    {"MinMax", EXPR("double", "Min(3, 7) * 10 + Max(3, 7) + Min(1.5, 2)"), "38.5"},
    {"MinMaxIntegers", EXPR("integer", "Max(-1, -5) * Min(2, 9)"), "-2"},
    {"IncDec",
     "function f: integer; var i: integer; begin i := 10; Inc(i); Inc(i, 5); Dec(i, 2); Dec(i); "
     "Result := i; end;",
     "13"},
    {"OddBuiltin", EXPR("boolean", "Odd(3) and not Odd(4) and Odd(-1)"), "true"},
    {"StrToInt", EXPR("integer", "StrToInt('  -42') + StrToInt('$10')"), "-26"},
    {"StrToIntDef", EXPR("integer", "StrToIntDef('12x', -1) * 100 + StrToIntDef('7', 0)"), "-93"},
    {"FloatToStr",
     EXPR("string", "FloatToStr(2.5) + ' ' + FloatToStr(3) + ' ' + FloatToStr(1e20) + ' ' + "
                    "FloatToStr(0.00001) + ' ' + FloatToStr(-0.1)"),
     "2.5 3 1E20 1E-5 -0.1"},
    {"StrToFloat", EXPR("double", "StrToFloat(' 2.25 ') * 2"), "4.5"},
    {"IntToStrNegative", EXPR("string", "IntToStr(-7)"), "-7"},
};

class ScriptResult : public ::testing::TestWithParam<TResultCase> {};

TEST_P(ScriptResult, FunctionReturns) {
    const TResultCase& c = GetParam();
    TScript s;
    // Stops here when the program does not compile, since the call below would then fail with a
    // message about something else.
    ASSERT_TRUE(s.Compile(QString::fromUtf8(c.program))) << s.CompileErrorText().toStdString();
    TValue r;
    // The name is given in lower case for every program, also for the CaseInsensitive one, which
    // declares it as F.
    ASSERT_TRUE(s.Call(QStringLiteral("f"), {}, &r)) << s.Error().message.toStdString();
    EXPECT_EQ(Text(r), QString::fromUtf8(c.expected));
}

// A single case can be picked by its full name, for example
// Language/ScriptResult.FunctionReturns/DivMod.
INSTANTIATE_TEST_SUITE_P(Language, ScriptResult, ::testing::ValuesIn(kResults),
                         CaseName<TResultCase>);

struct TCompileCase {
    const char* name;
    const char* program;
    // Both count from 1. The column is that of the token the compiler stops at, or one past the
    // last character when the text ends too soon: "  if true then" has 14 characters and
    // MissingEnd expects 15.
    int line, col;
    const char* message;
};

// The position depends on the kind of error. A wrong assignment is reported at its ":=" (column
// 25, with the variable at 23), a surplus argument at that argument (28), but a missing one at the
// routine's name (23). Unclosed texts and comments are reported where they open, and an
// unsatisfied forward at its declaration. In the messages about types the target's type comes
// first.
const TCompileCase kCompileErrors[] = {
    {"UndeclaredIdentifier", "procedure task;\nbegin\n  x := 1;\nend;", 3, 3,
     "Undeclared identifier: 'x'"},
    {"MissingSemicolon", "var a: integer\nprocedure task; begin end;", 2, 1,
     "';' expected but 'procedure' found"},
    {"MissingEnd", "procedure task;\nbegin\n  if true then", 3, 15, "Unexpected end of file"},
    {"IncompatibleAssign", "var s: string;\nprocedure task; begin s := 1; end;", 2, 25,
     "Incompatible types: 'String' and 'Integer'"},
    {"RealToInteger", "var i: integer;\nprocedure task; begin i := 1.5; end;", 2, 25,
     "Incompatible types: 'Integer' and 'Double'"},
    {"ConditionNotBoolean", "procedure task; begin if 1 then ; end;", 1, 26,
     "Type of expression must be BOOLEAN"},
    {"TooManyArguments", "procedure p(a: integer); begin end;\nprocedure task; begin p(1, 2); end;",
     2, 28, "Too many actual parameters"},
    {"NotEnoughArguments",
     "procedure p(a, b: integer); begin end;\nprocedure task; begin p(1); end;", 2, 23,
     "Not enough actual parameters"},
    {"VarParameterNeedsVariable",
     "procedure p(var a: integer); begin end;\nprocedure task; begin p(1 + 2); end;", 2, 25,
     "Variable required"},
    {"VarParameterTypeMustMatch",
     "var b: byte; procedure p(var a: integer); begin end;\nprocedure task; begin p(b); end;", 2,
     25, "Types of actual and formal var parameters must be identical"},
    {"BreakOutsideLoop", "procedure task;\nbegin\n  break;\nend;", 3, 3,
     "BREAK or CONTINUE outside of loop"},
    {"Redeclared", "var a: integer;\nvar a: boolean;", 2, 5, "Identifier redeclared: 'a'"},
    {"ConstantIndexOutOfRange",
     "var a: array[1..3] of integer;\nprocedure task; begin a[4] := 0; end;", 2, 25,
     "Constant expression violates subrange bounds"},
    {"ConstantDivisionByZero", "const X = 1 div 0;", 1, 13, "Division by zero"},
    {"UnterminatedString", "procedure task;\nbegin\n  Console('abc);\nend;", 3, 11,
     "Unterminated string"},
    {"UnterminatedComment", "procedure task; { never closed\nbegin end;", 1, 17,
     "Unterminated comment"},
    {"DuplicateCaseLabel", "procedure task; begin case 1 of 1..3: ; 2: ; end; end;", 1, 41,
     "Duplicate case label"},
    {"ProcedureInExpression",
     "procedure p; begin end;\nfunction f: integer; begin Result := p; end;", 2, 38,
     "Expression expected: 'p' is a procedure"},
    {"UnsatisfiedForward", "procedure p; forward;\nprocedure task; begin p; end;", 1, 11,
     "Unsatisfied forward declaration: 'p'"},
    {"CharOfTextIsReadOnly", "var t: string;\nprocedure task; begin t[1] := 'x'; end;", 2, 23,
     "Characters of a text cannot be assigned to"},
    {"IllegalCharacter", "procedure task; begin ? end;", 1, 23, "Illegal character '?'"},
    {"LoopVariableMustBeOrdinal", "var d: double;\nprocedure task; begin for d := 1 to 2 do ; end;",
     2, 27, "For loop control variable must be a simple ordinal variable"},
};

class ScriptCompileError : public ::testing::TestWithParam<TCompileCase> {};

TEST_P(ScriptCompileError, StopsAtPosition) {
    const TCompileCase& c = GetParam();
    TScript s;
    EXPECT_FALSE(s.Compile(QString::fromUtf8(c.program)));
    // The message goes in last: arg replaces the lowest marker still in the text, so a percent
    // sign with a digit inside the message could otherwise be taken for one.
    EXPECT_EQ(
        s.CompileErrorText(),
        QStringLiteral("W:%1 K:%2 > %3").arg(c.line).arg(c.col).arg(QString::fromUtf8(c.message)));
    // A refused text must not leave a program behind that looks ready to be called.
    EXPECT_FALSE(s.Compiled());
}

INSTANTIATE_TEST_SUITE_P(Language, ScriptCompileError, ::testing::ValuesIn(kCompileErrors),
                         CaseName<TCompileCase>);

struct TRunCase {
    const char* name;
    const char* program;
    // The line of the failing statement. Run-time errors are compared by line and routine, without
    // a column.
    int line;
    const char* message;
    // The routine that was running when the error came up, which need not be the one called: in
    // ErrorInCalledRoutine the host calls f and the error names inner.
    const char* routine;
};

// Several cases rely on locals starting at zero: z is never assigned before it divides, and the i
// of IndexBelowRangeOnStore is 0, outside 1..3. That case also shows that the message gives the
// bounds of the dimension that failed, the second one. FailedFloatConversion expects a comma to be
// refused as decimal separator. In DivisionByZeroInAChain the first division, 0 div 1, passes and
// the second one, by z, stops the call.
const TRunCase kRunErrors[] = {
    {"DivisionByZero", "function f: integer;\nvar z: integer;\nbegin\n  Result := 10 div z;\nend;",
     4, "Division by zero", "f"},
    {"ModByZero", "function f: integer;\nvar z: integer;\nbegin\n  Result := 10 mod z;\nend;", 4,
     "Division by zero", "f"},
    {"RealDivisionByZero", "function f: double;\nvar z: double;\nbegin\n  Result := 1 / z;\nend;",
     4, "Division by zero", "f"},
    {"IndexAboveRange",
     "var a: array[1..512] of integer;\nfunction f: integer;\nvar i: integer;\nbegin\n  i := 513;\n"
     "  Result := a[i];\nend;",
     6, "Range check error: index 513 outside 1..512", "f"},
    {"IndexBelowRangeOnStore",
     "var a: array[1..2, 1..3] of integer;\nfunction f: integer;\nvar i: integer;\nbegin\n"
     "  a[1, i] := 5;\nend;",
     5, "Range check error: index 0 outside 1..3", "f"},
    {"CharIndexOutsideText",
     "function f: string;\nvar t: string;\nbegin\n  t := 'ab';\n  Result := t[3];\nend;", 5,
     "Range check error: index 3 outside 1..2", "f"},
    {"FailedConversion", "function f: integer;\nbegin\n  Result := StrToInt('12a');\nend;", 3,
     "'12a' is not a valid integer value", "f"},
    {"FailedFloatConversion", "function f: double;\nbegin\n  Result := StrToFloat('1,5');\nend;", 3,
     "'1,5' is not a valid floating point value", "f"},
    {"ErrorInCalledRoutine",
     "procedure inner;\nvar z: integer;\nbegin\n  z := 1 div z;\nend;\nfunction f: integer;\n"
     "begin\n  inner;\nend;",
     4, "Division by zero", "inner"},
    {"EndlessRecursion", "function f: integer;\nbegin\n  Result := f + 1;\nend;", 3,
     "Stack overflow", "f"},
    {"DivisionByZeroInAChain",
     "function f: integer;\nvar z: integer;\nbegin\n  Result := 10 + z div 1 div z + 1;\nend;", 4,
     "Division by zero", "f"},
};

class ScriptRunError : public ::testing::TestWithParam<TRunCase> {};

TEST_P(ScriptRunError, StopsWithMessage) {
    const TRunCase& c = GetParam();
    TScript s;
    ASSERT_TRUE(s.Compile(QString::fromUtf8(c.program))) << s.CompileErrorText().toStdString();
    // Call is made without arguments or a place for the result; the failure is read from Error
    // afterwards.
    EXPECT_FALSE(s.Call(QStringLiteral("f")));
    EXPECT_EQ(s.Error().message, QString::fromUtf8(c.message));
    EXPECT_EQ(s.Error().line, c.line);
    EXPECT_EQ(s.Error().routine, QString::fromUtf8(c.routine));
}

INSTANTIATE_TEST_SUITE_P(Language, ScriptRunError, ::testing::ValuesIn(kRunErrors),
                         CaseName<TRunCase>);

TEST(ScriptBudget, EndlessLoopStopsAtStepLimit) {
    TScript s;
    // The loop body is empty, so the limit holds only if the loop itself is counted on each round.
    ASSERT_TRUE(s.Compile(QStringLiteral("procedure task;\nbegin\n  while true do ;\nend;")));
    // The second value is the time limit. Zero switches it off, and then no clock is needed.
    s.SetBudget(10000, 0, nullptr);
    EXPECT_FALSE(s.Call(QStringLiteral("task")));
    EXPECT_EQ(s.Error().message, QStringLiteral("The call ran more than 10000 statements"));
    EXPECT_EQ(s.Error().routine, QStringLiteral("task"));
    EXPECT_EQ(s.Error().line, 3);
}

// A refused call runs no statement and leaves the next call its whole limit: refused for its
// arguments, for a routine that is not there, or from a host routine while a call runs (which
// would otherwise start the running call's count again).
TEST(ScriptBudget, ARefusedCallLeavesTheNextCallItsWholeLimit) {
    TScript s;
    int refused = 0;
    // The handler calls back into the script that is running it. It captures s and refused by
    // reference, so both have to live as long as the script can call it, and it is added before
    // Compile because the program names it.
    ASSERT_TRUE(s.AddMethod(QStringLiteral("procedure Again"), [&](const pas::TCall&) {
        if (!s.Call(QStringLiteral("task")))
            ++refused;
        return TValue();
    }));
    ASSERT_TRUE(s.Compile(QStringLiteral("procedure task;\nbegin\n  while true do ;\nend;\n"
                                         "function f(a: integer): integer;\nbegin\n"
                                         "  Result := a;\nend;\n"
                                         "procedure loop;\nbegin\n  while true do Again;\nend;")));
    // One budget serves all the calls below: the limit stays set while the count starts again with
    // each call.
    s.SetBudget(1000, 0, nullptr);
    const QString limit = QStringLiteral("The call ran more than 1000 statements");
    EXPECT_FALSE(s.Call(QStringLiteral("task")));
    // The count includes the statement that went over the limit, so a limit of 1000 ends at 1001.
    EXPECT_EQ(s.LastSteps(), 1001);

    EXPECT_FALSE(s.Call(QStringLiteral("f"))); // no argument for a
    EXPECT_EQ(s.Error().message, QStringLiteral("Wrong number of arguments"));
    // Zero, and not the 1001 of the call before: a refused call clears the count although it runs
    // nothing.
    EXPECT_EQ(s.LastSteps(), 0);
    // A full 1001 again shows that the refused call used up none of this call's limit.
    EXPECT_FALSE(s.Call(QStringLiteral("task")));
    EXPECT_EQ(s.Error().message, limit);
    EXPECT_EQ(s.LastSteps(), 1001);

    EXPECT_FALSE(s.Call(QStringLiteral("nothere")));
    EXPECT_EQ(s.LastSteps(), 0);
    // By index in place of name; the program has three routines, so 99 is none of them.
    EXPECT_FALSE(s.Call(99));
    EXPECT_EQ(s.LastSteps(), 0);

    // On each round the loop calls Again, whose handler tries to start task while loop is still
    // running.
    EXPECT_FALSE(s.Call(QStringLiteral("loop")));
    EXPECT_EQ(s.Error().message, limit);
    // The error names the outer routine, so the refusals inside the handler did not leave their
    // own error in its place.
    EXPECT_EQ(s.Error().routine, QStringLiteral("loop"));
    // The same total as for task alone. Had a refused inner call reset the count, the loop would
    // have started afresh on every round and never reached its limit.
    EXPECT_EQ(s.LastSteps(), 1001);
    // Each round takes two counted statements, the loop and the call, so 1000 allowed statements
    // hold 500 calls.
    EXPECT_EQ(refused, 500) << "every call from the host routine was refused";

    const TValue a[] = {TValue::Int(7)};
    TValue r;
    EXPECT_TRUE(s.Call(QStringLiteral("f"), a, &r));
    EXPECT_EQ(r.AsInt(), 7);
    // The body of f is one assignment, so the count is 1, and the earlier stops have left the
    // script fit for use.
    EXPECT_EQ(s.LastSteps(), 1);
}

TEST(ScriptLimits, DeepNestingIsACompileError) {
    TScript s;
    // 300 brackets are well past the limit of 200 that the message names.
    const QString deep = QStringLiteral("function f: integer; begin Result := ") +
                         QString(300, u'(') + u'1' + QString(300, u')') + QStringLiteral("; end;");
    EXPECT_FALSE(s.Compile(deep));
    EXPECT_EQ(s.Error().message, QStringLiteral("Nesting deeper than 200 levels"));
    QString ifs = QStringLiteral("procedure task; begin ");
    for (int i = 0; i < 300; ++i)
        ifs += QStringLiteral("if true then ");
    // The text would be valid at a smaller depth, with an empty statement after the last "then",
    // so only the nesting can cause the refusal. Statements are bounded as well as expressions.
    EXPECT_FALSE(s.Compile(ifs + QStringLiteral("; end;")));
    // The same object accepts a text with 100 brackets right after two refused ones, so a failed
    // Compile does not spoil it for the next.
    EXPECT_TRUE(s.Compile(QStringLiteral("function f: integer; begin Result := ") +
                          QString(100, u'(') + u'1' + QString(100, u')') +
                          QStringLiteral("; end;")));
}

// Compiles c's text and runs its "f" twice: each ends as c says.
void EndsAsItSays(const pasdeep::TDeepScript& c) {
    TScript s;
    const bool compiled = s.Compile(c.text);
    if (c.compileError) {
        EXPECT_FALSE(compiled) << c.name;
        EXPECT_EQ(s.Error().message, QString::fromUtf8(c.compileError)) << c.name;
        EXPECT_EQ(s.Error().line, c.line) << c.name;
        // Nothing was compiled, so there is no "f" to run.
        return;
    }
    // Inside this helper the assertion leaves only the helper, so a caller that loops over cases
    // goes on with the next one.
    ASSERT_TRUE(compiled) << c.name << ": " << s.CompileErrorText().toStdString();
    // The second round shows that a call stopped by "Stack overflow" has unwound fully and that a
    // good one gives the same value again. Scripts that count in a global variable set it to 0 at
    // the start of f, or the second result would differ.
    for (int k = 0; k < 2; ++k) {
        TValue r;
        const bool ran = s.Call(QStringLiteral("f"), {}, &r);
        if (c.runError) {
            EXPECT_FALSE(ran) << c.name;
            // Only the message is compared here; the line field of a case belongs to compile
            // errors.
            EXPECT_EQ(s.Error().message, QString::fromUtf8(c.runError)) << c.name;
        } else {
            ASSERT_TRUE(ran) << c.name << ": " << s.Error().message.toStdString();
            EXPECT_EQ(Text(r), QString::fromUtf8(c.result)) << c.name;
        }
    }
}

class ScriptDepth : public ::testing::TestWithParam<pasdeep::TDeepScript> {};

// Compiling and running stop at their bounds with a message, never by a native stack that
// runs out; a call stopped so leaves the program to the next call.
TEST_P(ScriptDepth, StopsWithAMessage) {
    EndsAsItSays(GetParam());
}

// ValuesIn copies the cases out of the temporary vector. Their texts are QString values and their
// messages point to string literals, so nothing refers to the vector once it is gone.
INSTANTIATE_TEST_SUITE_P(Language, ScriptDepth, ::testing::ValuesIn(pasdeep::DeepScripts()),
                         CaseName<pasdeep::TDeepScript>);

struct TThreadCase {
    const char* name;
    uint stackSize; // 0: the thread's own default
};

// Sizes are in bytes: 2u << 20 is 2097152 and 512u << 10 is 524288. The same scripts run on each
// of them, so what they return or report must not depend on the stack's size.
const TThreadCase kThreads[] = {
    {"DefaultStack", 0},
    {"StackOf2MiB", 2u << 20},
    {"StackOf1MiB", 1u << 20},
    {"StackOf512KiB", 512u << 10},
};

class ScriptOnAThread : public ::testing::TestWithParam<TThreadCase> {};

// The native stack is watched on the thread the script runs on, by that thread's size: on a
// thread of 1 MiB or less an ordinary script runs, long chains included, and the deepest
// scripts stop with their message, never the process.
TEST_P(ScriptOnAThread, RunsOrdinaryScriptsAndStopsTooDeepOnes) {
    // Names of cases in DeepScripts, spelled exactly as there. They mix long chains that must
    // finish with scripts that must be stopped, some while compiling and some while running.
    const char* const kDeep[] = {
        "SumOf500Terms",
        "OrChainOf200Tests",
        "ElseIfLadderOf300RungsTakesItsRung",
        "ChainOverATooDeepTerm",
        "TenThousandParentheses",
        "DeepBeginEnd",
        "RecursiveSumOf80Terms",
        "CallsToTheLimitAtTheDeepestExpression",
        "CallsUnderTheDeepestNesting",
    };
    // An everyday program with a loop, a var parameter on array elements, and recursion 20 levels
    // down. Sum(20) is 210, a[512] is 1024 and the nested Abs gives 3, together 1237.
    std::vector<pasdeep::TDeepScript> cases{
        {"OrdinaryScript",
         QStringLiteral("var a: array[1..512] of integer;\n"
                        "function Sum(n: integer): integer; begin if n <= 0 then Result := 0 else "
                        "Result := n + Sum(n - 1); end;\n"
                        "procedure Fill(var v: integer; k: integer); begin v := k * 2; end;\n"
                        "function f: integer; var i: integer; begin\n"
                        "  for i := 1 to 512 do Fill(a[i], i);\n"
                        "  Result := Sum(20) + a[512] + Abs(Abs(Abs(-3)));\nend;"),
         nullptr, 0, nullptr, "1237"}};
    for (const pasdeep::TDeepScript& c : pasdeep::DeepScripts())
        for (const char* name : kDeep)
            if (QLatin1String(c.name) == QLatin1String(name))
                cases.push_back(c);
    // A name above that is misspelt, or renamed in DeepScripts, would simply find no match and
    // drop its case without a word. The count catches that: nine names and the ordinary script
    // make ten.
    ASSERT_EQ(cases.size(), 1 + std::size(kDeep));
    // create only prepares the thread; it runs after start. The lambda refers to cases, so the
    // vector has to stay alive and unchanged until the thread has ended.
    std::unique_ptr<QThread> t(QThread::create([&] {
        for (const pasdeep::TDeepScript& c : cases)
            EndsAsItSays(c);
    }));
    // The size takes effect only if it is set before start.
    if (GetParam().stackSize)
        t->setStackSize(GetParam().stackSize);
    t->start();
    // Waits at most a minute, so a script that never ends fails the test and does not hang the
    // run.
    ASSERT_TRUE(t->wait(QDeadlineTimer(60000)));
}

INSTANTIATE_TEST_SUITE_P(Language, ScriptOnAThread, ::testing::ValuesIn(kThreads),
                         CaseName<TThreadCase>);

TEST(ScriptLimits, TextsCannotGrowWithoutBound) {
    TScript s;
    // Each round doubles the text. From 2 characters it reaches 16777216 after 23 rounds, which is
    // still allowed, and the 24th would make 33554432, so the call stops there. All 40 rounds
    // would need over two million million characters.
    ASSERT_TRUE(s.Compile(
        QStringLiteral("function f: integer; var t: string; i: integer; begin t := 'ab';\n"
                       "for i := 1 to 40 do t := t + t; Result := Length(t); end;")));
    EXPECT_FALSE(s.Call(QStringLiteral("f")));
    EXPECT_EQ(s.Error().message, QStringLiteral("String longer than 16777216 characters"));
    // The loop stands on the second line of the text, after the line break in the literal.
    EXPECT_EQ(s.Error().line, 2);
}

TEST(ScriptBudget, TimeLimitReadsTheGivenClock) {
    TScript s;
    // The loop has no statement in its body, so the clock must be looked at on the loop's own
    // rounds for the call ever to end.
    ASSERT_TRUE(s.Compile(QStringLiteral("procedure task; begin repeat until false; end;")));
    int64_t now = 0;
    // Zero statements means no limit on them, so only the time can stop the loop. The clock moves
    // on by itself whenever it is read, so the test does no real waiting and does not depend on
    // the machine's speed.
    s.SetBudget(0, 50, [&now] { return now += 1; }); // each look at the clock: 1 ms later
    EXPECT_FALSE(s.Call(QStringLiteral("task")));
    EXPECT_EQ(s.Error().message, QStringLiteral("The call ran longer than 50 ms"));
}

TEST(ScriptHost, MethodsReachTheHandlerUpperCased) {
    TScript s;
    QStringList calls;
    // One handler serves all the methods and tells them apart by name or index. It records each
    // call as text, so one comparison covers the name, the index, the arguments and the order of
    // calls.
    auto handler = [&calls](const pas::TCall& c) {
        QStringList a;
        // Numbers of every type are written through AsReal, so an integer 3 and a real 3 look the
        // same in the record.
        for (const TValue& v : c.args)
            a << (v.type == pas::TType::String ? v.s : QString::number(v.AsReal()));
        calls << QStringLiteral("%1#%2(%3)").arg(c.name).arg(c.index).arg(a.join(u','));
        // Index 1 is GetNr, the only function among the three, so it alone has to give back a
        // value; the procedures return an empty TValue.
        return c.index == 1 ? TValue::Int(7) : TValue();
    };
    ASSERT_TRUE(s.AddMethod(QStringLiteral("procedure Log(txt:string)"), handler));
    ASSERT_TRUE(s.AddMethod(QStringLiteral("function GetNr(SV:integer):integer"), handler));
    ASSERT_TRUE(s.AddMethod(QStringLiteral("procedure SetV(nr:byte; value:single)"), handler));
    // Names are compared without regard to case, and a different parameter list does not make the
    // name free again.
    EXPECT_FALSE(s.AddMethod(QStringLiteral("procedure log(a:integer)"), handler)); // taken
    // Host methods take their arguments by value only, so a var parameter is refused when the
    // method is added.
    EXPECT_FALSE(s.AddMethod(QStringLiteral("procedure Bad(var a:integer)"), handler));
    EXPECT_FALSE(s.AddMethod(QStringLiteral("procedure ("), handler));
    // The script writes the names in other cases than the declarations do. The first parameter of
    // SetV is a byte, so 258 wraps to 2 before the handler sees it.
    ASSERT_TRUE(s.Compile(QStringLiteral("var n: integer; procedure task; begin log('a' + 'b'); n "
                                         ":= getnr(3) * 2; SETV(258, 1); end;")));
    ASSERT_TRUE(s.Call(QStringLiteral("task")));
    // The names arrive in capitals whatever the spelling, the indexes follow the order of adding
    // from 0, and 'a' + 'b' is joined before the call.
    EXPECT_EQ(calls, (QStringList{"LOG#0(ab)", "GETNR#1(3)", "SETV#2(2,1)"}));
    TValue n;
    ASSERT_TRUE(s.Global(QStringLiteral("N"), &n));
    // The 7 from the handler, doubled by the script. The variable is found as "N" although it is
    // declared as n.
    EXPECT_EQ(n.i, 14);
}

TEST(ScriptHost, UnknownMethodOrWrongArgumentCountDoesNotCompile) {
    TScript s;
    // Two names before one type are two parameters, so a call with a single argument must be
    // refused.
    ASSERT_TRUE(s.AddMethod(QStringLiteral("procedure SetTimer(nr,czas:integer)"),
                            [](const pas::TCall&) { return TValue(); }));
    EXPECT_FALSE(s.Compile(QStringLiteral("procedure task; begin SetTimers(1, 2); end;")));
    EXPECT_FALSE(s.Compile(QStringLiteral("procedure task; begin SetTimer(1); end;")));
    // Column 23 is the method's name: too few arguments to a host method are reported just as they
    // are for a script's own routine.
    EXPECT_EQ(s.CompileErrorText(), QStringLiteral("W:1 K:23 > Not enough actual parameters"));
    // The method stays known after two failed compiles and need not be added again.
    EXPECT_TRUE(s.Compile(QStringLiteral("procedure task; begin SetTimer(1, 2); end;")));
}

TEST(ScriptGlobals, KeepValuesBetweenCallsUntilRecompiled) {
    TScript s;
    // Each call raises c and stores its tenfold as text at that index: the first writes "10" to
    // a[1], the second "20" to a[2]. This works only if c keeps its value between the calls.
    const QString text =
        QStringLiteral("var c: integer; a: array[1..3] of string;\n"
                       "procedure task; begin c := c + 1; a[c] := IntToStr(c * 10); end;");
    ASSERT_TRUE(s.Compile(text));
    ASSERT_TRUE(s.Call(QStringLiteral("task")));
    ASSERT_TRUE(s.Call(QStringLiteral("task")));
    TValue v;
    ASSERT_TRUE(s.Global(QStringLiteral("c"), &v));
    EXPECT_EQ(v.i, 2);
    ASSERT_TRUE(s.GlobalAt(QStringLiteral("a"), 2, &v));
    EXPECT_EQ(v.s, QStringLiteral("20"));
    // The array runs from 1 to 3. An index outside it makes GlobalAt return false, so the result
    // has to be checked before v is used.
    EXPECT_FALSE(s.GlobalAt(QStringLiteral("a"), 4, &v));
    // Compiling again sets the globals back to their start values, even when the text is the same,
    // so a host that needs the old values has to read them first.
    ASSERT_TRUE(s.Compile(text));
    ASSERT_TRUE(s.Global(QStringLiteral("c"), &v));
    EXPECT_EQ(v.i, 0);
}

TEST(ScriptCall, ArgumentsAndMissingRoutines) {
    TScript s;
    ASSERT_TRUE(s.Compile(QStringLiteral(
        "function add(a: integer; b: double): double; begin Result := a + b; end;")));
    // The values match the declared types in order, an integer and then a double.
    const TValue args[] = {TValue::Int(2), TValue::Real(0.5)};
    TValue r;
    ASSERT_TRUE(s.Call(QStringLiteral("ADD"), args, &r));
    // An exact comparison is fine here, since 2, 0.5 and 2.5 all have exact binary forms.
    EXPECT_EQ(r.d, 2.5);
    // An empty argument list is refused for a routine with two parameters; the missing values are
    // not filled with zeros.
    EXPECT_FALSE(s.Call(QStringLiteral("add"), {}, &r));
    EXPECT_FALSE(s.Call(QStringLiteral("task")));
    // A host can look a routine up beforehand: -1 means that the program does not declare it.
    // Calling it all the same just returns false, as the line above shows.
    EXPECT_EQ(s.FindRoutine(QStringLiteral("task")), -1);
}

} // namespace
