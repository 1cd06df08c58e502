#pragma once
// The compiled form of a script: tokens, typed expression and statement trees, routines, and
// the machine that runs them. Internal to the interpreter.

#include "platform/pascal/pascal_script.h"

#include <QtCore/QHash>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace pas {

// ---- tokens ----
enum class TTok : uint8_t { End, Ident, Int, Real, Str, Sym };

struct TToken {
    TTok kind = TTok::End;
    QString text; // as written (symbols: the symbol)
    QString key;  // identifiers: lower case
    int64_t i = 0;
    double d = 0;
    int line = 1;
    int col = 1;
};

// Splits text into tokens; false with err set on a bad character, string or comment.
bool Tokenize(const QString& text, std::vector<TToken>& out, TError& err);

// ---- types ----
enum class TCat : uint8_t { None, Int, Real, Bool, Str };

inline TCat CatOf(TType t) {
    switch (t) {
    case TType::Integer:
    case TType::Byte:
    case TType::Word:
        return TCat::Int;
    case TType::Double:
    case TType::Single:
        return TCat::Real;
    case TType::Boolean:
        return TCat::Bool;
    case TType::String:
        return TCat::Str;
    case TType::Void:
        break;
    }
    return TCat::None;
}

// A variable's type: a simple type or a static array of one or two dimensions.
struct TTypeInfo {
    TType base = TType::Void;
    int dims = 0;
    std::array<int64_t, 2> lo{};
    std::array<int64_t, 2> hi{};
    int64_t Slots() const {
        int64_t n = 1;
        for (int k = 0; k < dims; ++k)
            n *= hi[size_t(k)] - lo[size_t(k)] + 1;
        return n;
    }
    bool operator==(const TTypeInfo&) const = default;
};

// ---- expressions ----
enum class EOp : uint8_t {
    Const,
    Global,
    Local,
    RefLocal,
    Index,
    Neg,
    Not,
    IntToReal,
    Add,
    Sub,
    Mul,
    RDiv,
    IDiv,
    Mod,
    BitAnd,
    BitOr,
    BitXor,
    Shl,
    Shr,
    AndThen,
    OrElse,
    BoolXor,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    In,
    Call,
    Extern,
    Builtin,
};

enum class TBuiltin : uint8_t {
    IntToStr,
    FloatToStr,
    StrToInt,
    StrToIntDef,
    StrToFloat,
    Round,
    Trunc,
    AbsI,
    AbsR,
    Inc,
    Dec,
    Length,
    Copy,
    Pos,
    UpperCase,
    LowerCase,
    Trim,
    Odd,
    MinI,
    MaxI,
    MinR,
    MaxR,
    Chr,
    Ord,
    Sqrt,
    IntToHex,
    Frac,
    Int,
    CharAt, // s[i]
};

// Binary operators and the conversion to a real: nodes whose left operand a chain such as
// a + b + ... + z or p or q or ... hangs down. The evaluator walks such a chain in a loop.
inline bool Chains(EOp op) {
    return op >= EOp::IntToReal && op <= EOp::Ge;
}

struct TExpr {
    TExpr() = default;
    TExpr(const TExpr&) = delete;
    TExpr& operator=(const TExpr&) = delete;
    // A chain hangs down its left operands: taken apart one node at a time, not by recursion.
    ~TExpr() {
        while (l && l->l) {
            std::unique_ptr<TExpr> below = std::move(l->l);
            l = std::move(below);
        }
    }

    EOp op = EOp::Const;
    TType type = TType::Void; // result
    TCat cat = TCat::None;    // operands of arithmetic and comparisons
    bool intChain = false;    // every step of chain works on whole numbers or booleans
    int32_t a = 0;            // slot, routine or built-in
    int line = 0, col = 0;
    int32_t depth = 1;              // levels the evaluator recurses through: 1 + deepest operand
    TValue k;                       // Const
    const TTypeInfo* arr = nullptr; // Index: the array; designators of whole arrays too
    std::unique_ptr<TExpr> l, r;
    std::vector<std::unique_ptr<TExpr>> args; // Call/Extern/Builtin arguments, Index subscripts,
                                              // In: pairs of low and high bounds
    // The top of a chain of at least two nodes: its nodes from the lowest up to this one; the
    // lowest one's left operand starts it. Empty on every other node.
    std::vector<const TExpr*> chain;
};
using PExpr = std::unique_ptr<TExpr>;

// ---- statements ----
enum class SOp : uint8_t {
    Assign,
    Eval,
    Block,
    If,
    Case,
    For,
    While,
    Repeat,
    Break,
    Continue,
    Exit
};

struct TStmt;
using PStmt = std::unique_ptr<TStmt>;

struct TCaseArm {
    std::vector<std::pair<int64_t, int64_t>> ranges;
    PStmt body;
};

struct TStmt {
    TStmt() = default;
    TStmt(const TStmt&) = delete;
    TStmt& operator=(const TStmt&) = delete;
    // An else-if ladder hangs down its else branches: taken apart one rung at a time.
    ~TStmt() {
        while (s2 && s2->s2) {
            std::unique_ptr<TStmt> below = std::move(s2->s2);
            s2 = std::move(below);
        }
    }

    SOp op = SOp::Eval;
    int line = 0, col = 0;
    TType store = TType::Void; // Assign and For: the target's type
    bool downto = false;
    PExpr target, value, value2; // Assign: target := value; For: target := value to value2
    PStmt s1, s2;                // If: then/else; For, While: body; Case: else
    std::vector<PStmt> list;     // Block, Repeat
    std::vector<TCaseArm> arms;
};

// ---- routines ----
struct TParam {
    TTypeInfo type;
    bool byRef = false;
    int32_t off = 0; // frame slot
};

struct TSlotInit {
    int32_t off = 0;
    int32_t count = 0;
    TType type = TType::Void;
};

struct TRoutine {
    QString name;  // as declared
    QString upper; // host routines: the name the handler gets
    bool isFunc = false;
    TType result = TType::Void;
    std::vector<TParam> params;
    int32_t frame = 1; // slot 0 is Result
    std::vector<TSlotInit> inits;
    PStmt body;
    bool defined = false;
    int line = 0, col = 0;
    // host routines
    bool external = false;
    int externIndex = -1;
    THandler handler;
};

// A run-time error on its way out of a call.
struct TRunError {
    QString message;
};

// ---- the running program ----
struct TScript::TImpl {
    static constexpr size_t kStackSlots = 1 << 16;
    static constexpr int kMaxDepth = 1000;
    // The levels of one expression and the nesting of statements and expressions, both refused
    // past their bound when compiling; chains of operators and else-if ladders do not nest. So
    // between two routine calls, where the native stack is checked, the evaluator recurses
    // through at most kMaxExprDepth + kMaxNesting levels of at most kLevelStack bytes each.
    static constexpr int kMaxExprDepth = 64;
    static constexpr int kMaxNesting = 200;
    static constexpr size_t kLevelStack = 1024;
    // What a call keeps free below the frame of each routine it enters: the levels above, and
    // for the host routines and the unwinding of an error a quarter of the thread's stack, at
    // most 1 MiB. A thread's stack too small for that runs no script call.
    static constexpr size_t kStackMargin = size_t(1) << 20;
    static constexpr size_t StackReserve(size_t stackSize) {
        return std::min(kStackMargin, stackSize / 4) +
               kLevelStack * size_t(kMaxExprDepth + kMaxNesting);
    }
    static constexpr int kMaxExternArgs = 16;

    // declarations
    std::vector<std::unique_ptr<TRoutine>> externs;
    QHash<QString, int> externByKey;
    std::vector<std::unique_ptr<TRoutine>> routines;
    QHash<QString, int> routineByKey;
    struct TGlobalVar {
        int32_t slot = 0;
        const TTypeInfo* type = nullptr;
    };
    QHash<QString, TGlobalVar> globalByKey;
    std::vector<std::unique_ptr<TTypeInfo>> types; // owned types of variables
    bool compiled = false;

    // storage
    std::vector<TValue> globals;
    std::vector<TValue> stack;
    size_t sp = 0, bp = 0;
    int depth = 0;
    const char* stackFloor = nullptr; // the lowest frame a call may start; null: not known

    // budget
    int64_t maxSteps = 0, maxMs = 0;
    std::function<int64_t()> clockMs;
    int64_t steps = 0, startMs = 0;
    bool running = false; // a call is in progress (a host routine is the only way back in)
    int curLine = 0, curCol = 0;
    const TRoutine* cur = nullptr;

    void ResetProgram();
    TValue Eval(const TExpr& e);
    // Ordinal and boolean expressions without a TValue on the way.
    int64_t EvalInt(const TExpr& e);
    bool EvalBool(const TExpr& e) { return EvalInt(e) != 0; }
    // A chain's nodes in a loop, from its lowest left operand up (TExpr::chain).
    TValue Chain(const TExpr& top);
    int64_t ChainInt(const TExpr& top);
    static TValue Binary(const TExpr& e, TValue a, const TValue& b);
    TValue* Addr(const TExpr& e);
    enum class TFlow : uint8_t { Normal, Break, Continue, Exit };
    TFlow Exec(const TStmt& s);
    void Invoke(const TRoutine& r, const std::vector<PExpr>& args, TValue* result);
    TValue CallExtern(const TRoutine& r, const std::vector<PExpr>& args);
    TValue Builtin(const TExpr& e);
    void Step(int line, int col);
    [[noreturn]] static void Fail(const QString& message);
    static void Store(TValue& dst, TType t, TValue&& v);
};

// Compiles text into impl (routines, globals); false with err set.
bool CompileProgram(TScript::TImpl& impl, const QString& text, TError& err);
// Parses a host routine's heading into r; false with err set.
bool ParseHeading(const QString& text, TRoutine& r, TError& err);

const char* TypeName(TType t);

} // namespace pas
