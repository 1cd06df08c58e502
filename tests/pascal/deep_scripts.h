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
    return {
        // f+1+...+1, 80 terms, f calling itself in every one.
        {"RecursiveSumOf80Terms", F(QStringLiteral("f") + Repeated("+1", 79)), kDeepExpr, 1,
         nullptr, nullptr},
        {"SumOf64Terms", F(QStringLiteral("x") + Repeated("+x", 63)), nullptr, 0, nullptr, "64"},
        {"SumOf65Terms", F(QStringLiteral("x") + Repeated("+x", 64)), kDeepExpr, 1, nullptr,
         nullptr},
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
        {"DeepIfElseChain", ifs, kNesting, 200, nullptr, nullptr},
        {"IfElseChainWithinTheNesting", elseIfs, nullptr, 0, nullptr, "7"},
        {"CallsToTheLimitAtTheDeepestExpression", worst, nullptr, 0, "Stack overflow", nullptr},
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
