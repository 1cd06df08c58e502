#pragma once
// Control scripts at and past the depth the interpreter takes, shared by its tests and its fuzz
// target: each one compiles or is refused with its message, and a compiled one's "f" runs to
// its result or stops with its message; none ends the process.

#include <QtCore/QString>
#include <vector>

namespace pasdeep {

struct TDeepScript {
    const char* name;
    QString text;
    const char* compileError; // null: it compiles
    int line;                 // of the compile error
    const char* runError;     // null: f returns result
    const char* result;       // f's result as text
};

inline QString Repeated(const char* part, int n) {
    QString s;
    for (int k = 0; k < n; ++k)
        s += QLatin1String(part);
    return s;
}

// "function f: integer; var x: integer; begin x := 1; Result := <e>; end;"
inline QString F(const QString& e) {
    return QStringLiteral("function f: integer; var x: integer; begin x := 1; Result := ") + e +
           QStringLiteral("; end;");
}

inline std::vector<TDeepScript> DeepScripts() {
    const char* const kDeepExpr = "Expression nested deeper than 64 levels";
    const char* const kNesting = "Nesting deeper than 200 levels";
    QString letters = QStringLiteral("function f: integer; var ");
    QString sum;
    for (char c = 'a'; c <= 'z'; ++c) {
        letters += QLatin1Char(c) + QStringLiteral(", ");
        sum += (c == 'a' ? QString() : QStringLiteral(" + ")) + QLatin1Char(c);
    }
    letters.chop(2);
    letters += QStringLiteral(": integer; begin a := 1; z := 2; Result := ") + sum +
               QStringLiteral("; end;");
    QString ifs = QStringLiteral("function f: integer; begin Result := 0;\n");
    for (int k = 0; k < 300; ++k)
        ifs += QStringLiteral("if Result = %1 then Result := %2 else\n").arg(k + 1).arg(k);
    ifs += QStringLiteral("Result := 7; end;");
    // 300 rungs on a variable: the rung of 287 takes it, after 287 tries.
    QString ladder = QStringLiteral(
        "var x, tries: integer;\nfunction Tried(k: integer): boolean; begin tries := tries + 1; "
        "Result := k = x; end;\nfunction f: integer; begin x := 287; tries := 0;\n");
    for (int k = 1; k <= 300; ++k)
        ladder += QStringLiteral("if Tried(%1) then Result := %1 * 10 + tries else\n").arg(k);
    ladder += QStringLiteral("Result := -1; end;");
    // 200 tests joined by "or", the 150th true: the rest are not worked out.
    QString ors = QStringLiteral("var tries: integer;\nfunction On(k: integer): boolean; begin "
                                 "tries := tries + 1; Result := k = 150; end;\n"
                                 "function f: integer; begin tries := 0;\nif On(1)");
    for (int k = 2; k <= 200; ++k)
        ors += QStringLiteral(" or On(%1)").arg(k);
    ors += QStringLiteral(" then Result := tries else Result := -1; end;");
    QString elseIfs = QStringLiteral("function f: integer; begin Result := 0;\n");
    for (int k = 0; k < 150; ++k)
        elseIfs += QStringLiteral("if Result = %1 then Result := %2 else\n").arg(k + 1).arg(k);
    elseIfs += QStringLiteral("Result := 7; end;");
    // Recursion to the call limit through an expression at the expression limit, its call at
    // the deepest level: the worst of both bounds.
    const QString worst =
        QStringLiteral("function g(n: integer): integer; begin if n <= 0 then Result := 0 "
                       "else Result := ") +
        Repeated("Abs(", 61) + QStringLiteral("g(n - 1)") + Repeated(")", 61) +
        QStringLiteral("; end;\nfunction f: integer; begin Result := g(1000); end;");
    // The same under statements nested near their bound.
    const QString nested =
        QStringLiteral("function g(n: integer): integer; begin if n <= 0 then Result := 0 "
                       "else ") +
        Repeated("if n > 0 then ", 130) + QStringLiteral("Result := ") + Repeated("Abs(", 61) +
        QStringLiteral("g(n - 1)") + Repeated(")", 61) +
        QStringLiteral("; end;\nfunction f: integer; begin Result := g(1000); end;");
    return {
        // f+1+...+1, 80 terms, f calling itself in the first one.
        {"RecursiveSumOf80Terms", F(QStringLiteral("f") + Repeated("+1", 79)), nullptr, 0,
         "Stack overflow", nullptr},
        {"SumOf64Terms", F(QStringLiteral("x") + Repeated("+x", 63)), nullptr, 0, nullptr, "64"},
        {"SumOf65Terms", F(QStringLiteral("x") + Repeated("+x", 64)), nullptr, 0, nullptr, "65"},
        {"SumOf500Terms", F(QStringLiteral("x") + Repeated("+x", 499)), nullptr, 0, nullptr, "500"},
        {"SumOf20000Terms", F(QStringLiteral("x") + Repeated(" + x", 19999)), nullptr, 0, nullptr,
         "20000"},
        // A chain nests no deeper than its deepest term: 63 levels of calls in its last one.
        {"ChainOverADeepTerm",
         F(Repeated("x + ", 300) + Repeated("Abs(", 62) + QStringLiteral("x") + Repeated(")", 62)),
         nullptr, 0, nullptr, "301"},
        {"ChainOverATooDeepTerm",
         F(Repeated("x + ", 300) + Repeated("Abs(", 63) + QStringLiteral("x") + Repeated(")", 63)),
         kDeepExpr, 1, nullptr, nullptr},
        {"OrChainOf200Tests", ors, nullptr, 0, nullptr, "150"},
        {"SumOfTheAlphabet", letters, nullptr, 0, nullptr, "3"},
        {"TenThousandParentheses",
         F(Repeated("(", 10000) + QStringLiteral("1") + Repeated(")", 10000)), kNesting, 1, nullptr,
         nullptr},
        {"TenThousandSigns", F(Repeated("- ", 10000) + QStringLiteral("1")), kNesting, 1, nullptr,
         nullptr},
        {"TenThousandNots",
         QStringLiteral("function f: boolean; begin Result := ") + Repeated("not ", 10000) +
             QStringLiteral("true; end;"),
         kNesting, 1, nullptr, nullptr},
        {"TenThousandCalls",
         F(Repeated("Abs(", 10000) + QStringLiteral("1") + Repeated(")", 10000)), kNesting, 1,
         nullptr, nullptr},
        {"DeepBeginEnd",
         QStringLiteral("function f: integer; ") + Repeated("begin ", 10000) +
             QStringLiteral("Result := 1") + Repeated(" end", 10000) + QStringLiteral(";"),
         kNesting, 1, nullptr, nullptr},
        {"ElseIfLadderOf300Rungs", ifs, nullptr, 0, nullptr, "7"},
        {"ElseIfLadderOf150Rungs", elseIfs, nullptr, 0, nullptr, "7"},
        {"ElseIfLadderOf300RungsTakesItsRung", ladder, nullptr, 0, nullptr, "3157"},
        {"CallsToTheLimitAtTheDeepestExpression", worst, nullptr, 0, "Stack overflow", nullptr},
        {"CallsUnderTheDeepestNesting", nested, nullptr, 0, "Stack overflow", nullptr},
        {"CallsPastTheLimit",
         QStringLiteral("function g(n: integer): integer; begin if n <= 0 then Result := 0 "
                        "else Result := g(n - 1) + 1; end;\n"
                        "function f: integer; begin Result := g(999); end;"),
         nullptr, 0, "Stack overflow", nullptr},
        {"CallsToTheLimit",
         QStringLiteral("function g(n: integer): integer; begin if n <= 0 then Result := 0 "
                        "else Result := g(n - 1) + 1; end;\n"
                        "function f: integer; begin Result := g(998); end;"),
         nullptr, 0, nullptr, "998"},
    };
}

} // namespace pasdeep
