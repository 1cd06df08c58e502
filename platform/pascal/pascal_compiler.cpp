/*
 * Compiles Pascal text in one pass: a recursive-descent parser walks the token list, checks types
 * as it goes and builds statement and expression trees straight into TScript::TImpl. Names must be
 * declared before use, with "forward" as the way round it, and host routines must be in the TImpl
 * before compiling starts. Trees of constants are worked out at once by the evaluator itself,
 * which is how constants, array bounds and case labels get their values. An error is thrown from
 * wherever it is found and becomes a TError in the two entry points at the end, CompileProgram and
 * ParseHeading.
 */
#include "platform/pascal/pascal_tree.h"

#include <algorithm>
#include <cstring>

namespace pas {

// Gives the name for error messages. It names the kind, not the word in the script: a variable
// declared as LongInt is reported as 'Integer', because BaseType() has already merged the two.
const char* TypeName(TType t) {
    switch (t) {
    case TType::Integer:
        return "Integer";
    case TType::Byte:
        return "Byte";
    case TType::Word:
        return "Word";
    case TType::Boolean:
        return "Boolean";
    case TType::Double:
        return "Double";
    case TType::Single:
        return "Single";
    case TType::String:
        return "String";
    case TType::Void:
        break;
    }
    return "untyped";
}

namespace {

// Thrown by TParser::fail() and caught in CompileProgram() and ParseHeading(), so the parsing
// methods return trees and need no error results. Half-built trees are freed by their unique_ptrs
// during unwinding.
struct TCompileError {
    int line, col;
    QString message;
};

// Words that ident() refuses as names; they are compared with a token's key and so stand in lower
// case. Words such as "true", "break" and "exit" are absent, but factor() and statement() test for
// them before they look up a symbol.
const char* const kReserved[] = {
    "and",  "array", "begin",     "case",     "const",  "div",   "do",  "downto",
    "else", "end",   "for",       "function", "if",     "in",    "mod", "not",
    "of",   "or",    "procedure", "program",  "repeat", "shl",   "shr", "then",
    "to",   "type",  "until",     "uses",     "var",    "while", "xor", "forward",
};

bool IsReserved(const QString& key) {
    for (const char* r : kReserved)
        if (key == QLatin1String(r))
            return true;
    return false;
}

// Maps the many Pascal names to the few types the evaluator has: Int64 and SmallInt are both
// Integer, and Char is a String. Void means "no base type" and sends type() on to the script's own
// types, so a base name wins over a declared type of the same name.
TType BaseType(const QString& key) {
    static const struct {
        const char* name;
        TType type;
    } names[] = {
        {"integer", TType::Integer},  {"longint", TType::Integer},  {"int64", TType::Integer},
        {"cardinal", TType::Integer}, {"smallint", TType::Integer}, {"shortint", TType::Integer},
        {"byte", TType::Byte},        {"word", TType::Word},        {"boolean", TType::Boolean},
        {"double", TType::Double},    {"real", TType::Double},      {"extended", TType::Double},
        {"single", TType::Single},    {"string", TType::String},    {"ansistring", TType::String},
        {"char", TType::String},
    };
    for (const auto& n : names)
        if (key == QLatin1String(n.name))
            return n.type;
    return TType::Void;
}

struct TBuiltinName {
    const char* name;
    TBuiltin id;
};
// Names a script can call. "abs", "min" and "max" stand here with their integer form; builtin()
// changes the id to the real form when an argument is real. A script's own declaration hides an
// entry, since callers try lookup() first.
const TBuiltinName kBuiltins[] = {
    {"inttostr", TBuiltin::IntToStr},
    {"floattostr", TBuiltin::FloatToStr},
    {"strtoint", TBuiltin::StrToInt},
    {"strtointdef", TBuiltin::StrToIntDef},
    {"strtofloat", TBuiltin::StrToFloat},
    {"round", TBuiltin::Round},
    {"trunc", TBuiltin::Trunc},
    {"abs", TBuiltin::AbsI},
    {"inc", TBuiltin::Inc},
    {"dec", TBuiltin::Dec},
    {"length", TBuiltin::Length},
    {"copy", TBuiltin::Copy},
    {"pos", TBuiltin::Pos},
    {"uppercase", TBuiltin::UpperCase},
    {"lowercase", TBuiltin::LowerCase},
    {"trim", TBuiltin::Trim},
    {"odd", TBuiltin::Odd},
    {"min", TBuiltin::MinI},
    {"max", TBuiltin::MaxI},
    {"chr", TBuiltin::Chr},
    {"ord", TBuiltin::Ord},
    {"sqrt", TBuiltin::Sqrt},
    {"inttohex", TBuiltin::IntToHex},
    {"frac", TBuiltin::Frac},
    {"int", TBuiltin::Int},
};

// Built-ins whose arguments and result have one type each.
struct TBuiltinSig {
    TBuiltin id;
    // Arguments from minArgs up to maxArgs are optional. The entries of args past maxArgs are
    // never read, because builtin() checks the count before it converts.
    size_t minArgs, maxArgs;
    std::array<TType, 3> args;
    TType result;
};
constexpr TType kI = TType::Integer, kD = TType::Double, kS = TType::String;
// Built-ins missing here, such as Abs, Min, Ord and Inc, take their types from the arguments and
// are checked in the switch of builtin().
const TBuiltinSig kSignatures[] = {
    {TBuiltin::IntToStr, 1, 1, {kI}, kS},
    {TBuiltin::Chr, 1, 1, {kI}, kS},
    {TBuiltin::IntToHex, 2, 2, {kI, kI}, kS},
    {TBuiltin::FloatToStr, 1, 1, {kD}, kS},
    {TBuiltin::StrToInt, 1, 1, {kS}, kI},
    {TBuiltin::StrToIntDef, 2, 2, {kS, kI}, kI},
    {TBuiltin::StrToFloat, 1, 1, {kS}, kD},
    {TBuiltin::Round, 1, 1, {kD}, kI},
    {TBuiltin::Trunc, 1, 1, {kD}, kI},
    {TBuiltin::Sqrt, 1, 1, {kD}, kD},
    {TBuiltin::Frac, 1, 1, {kD}, kD},
    {TBuiltin::Int, 1, 1, {kD}, kD},
    {TBuiltin::Length, 1, 1, {kS}, kI},
    {TBuiltin::Copy, 2, 3, {kS, kI, kI}, kS},
    {TBuiltin::Pos, 2, 2, {kS, kS}, kI},
    {TBuiltin::UpperCase, 1, 1, {kS}, kS},
    {TBuiltin::LowerCase, 1, 1, {kS}, kS},
    {TBuiltin::Trim, 1, 1, {kS}, kS},
    {TBuiltin::Odd, 1, 1, {kI}, TType::Boolean},
};

// Null tells builtin() that the checks are left to its switch.
const TBuiltinSig* FixedSignature(TBuiltin id) {
    for (const TBuiltinSig& s : kSignatures)
        if (s.id == id)
            return &s;
    return nullptr;
}

// Leaves id untouched when the name is unknown; callers pass an uninitialised one and read it only
// after true.
bool FindBuiltin(const QString& key, TBuiltin& id) {
    for (const auto& b : kBuiltins)
        if (key == QLatin1String(b.name)) {
            id = b.id;
            return true;
        }
    return false;
}

enum class TSymKind : uint8_t { Const, Global, Local, Routine, Extern, Type };

// What a declared name stands for. The type pointer leads to a TTypeInfo owned by the TImpl, so
// trees may keep it after the parser and its symbol tables are gone.
struct TSym {
    TSymKind kind = TSymKind::Const;
    TValue value;                    // Const
    int32_t slot = 0;                // Global, Local; Routine/Extern: index
    const TTypeInfo* type = nullptr; // Global, Local, Type
    bool byRef = false;
};

// A step of a chain that takes and gives a whole number or a boolean.
bool IntStep(const TExpr& e) {
    switch (e.op) {
    case EOp::AndThen:
    case EOp::OrElse:
    case EOp::BoolXor:
        return true;
    case EOp::IntToReal:
    case EOp::RDiv:
        return false;
    default:
        // For a comparison, cat is the category of the operands: comparing two integers passes,
        // comparing two reals or texts does not, though the result is a boolean as well. The >=
        // test depends on the order of the enumerators in EOp, so moving one there changes what
        // counts here.
        return e.cat == TCat::Int || (e.cat == TCat::Bool && e.op >= EOp::Eq);
    }
}

// Parses one token list. Each parsing method starts with cur() on the first token of its construct
// and leaves it on the first token after it. While locals_ is null, names are declared and slots
// given out at global level; routine() sets it for the time it compiles a body.
class TParser {
public:
    // Keeps references to both arguments, so they must outlive the parser. The token list must not
    // change either: references and pointers to tokens are held across many calls.
    TParser(TScript::TImpl& impl, const std::vector<TToken>& toks) : impl_(impl), t_(toks) {}

    void Program();
    void Heading(TRoutine& r, bool external);

private:
    // --- tokens ---
    const TToken& cur() const { return t_[pos_]; }
    // Clamps to the last token, so looking ahead near the end is harmless; the list must not be
    // empty.
    const TToken& peek(int k = 1) const { return t_[std::min(pos_ + size_t(k), t_.size() - 1)]; }
    // Stays on the last token instead of running off the list, so cur() is valid however often a
    // method advances.
    void next() {
        if (pos_ + 1 < t_.size())
            ++pos_;
    }
    bool kw(const char* k) const {
        return cur().kind == TTok::Ident && cur().key == QLatin1String(k);
    }
    // Compares the whole token: ":=" is one symbol and does not match ":" or "=".
    bool sym(const char* s) const {
        return cur().kind == TTok::Sym && cur().text == QLatin1String(s);
    }
    [[noreturn]] void fail(const TToken& at, const QString& msg) const {
        throw TCompileError{at.line, at.col, msg};
    }
    [[noreturn]] void expected(const char* what) const {
        const TToken& c = cur();
        const QString found = c.kind == TTok::End ? QStringLiteral("end of file")
                                                  : QStringLiteral("'%1'").arg(c.text);
        fail(c, QStringLiteral("'%1' expected but %2 found").arg(QLatin1String(what), found));
    }
    void expectSym(const char* s) {
        if (!sym(s))
            expected(s);
        next();
    }
    void expectKw(const char* k) {
        if (!kw(k))
            expected(k);
        next();
    }
    // Takes a name and steps past it. The reference points into the token list and so stays good
    // after next(); callers keep it for later error positions.
    const TToken& ident() {
        if (cur().kind != TTok::Ident || IsReserved(cur().key)) {
            const TToken& c = cur();
            fail(c, c.kind == TTok::End
                        ? QStringLiteral("Identifier expected but end of file found")
                        : QStringLiteral("Identifier expected but '%1' found").arg(c.text));
        }
        const TToken& r = cur();
        next();
        return r;
    }
    bool atIdent() const { return cur().kind == TTok::Ident && !IsReserved(cur().key); }

    // --- symbols ---
    const TSym* lookup(const QString& key) const {
        // A local name hides a global one. The pointer leads into a QHash and may dangle after the
        // next insertion, so it must not be kept across declare().
        if (locals_) {
            auto it = locals_->constFind(key);
            if (it != locals_->constEnd())
                return &*it;
        }
        auto it = globals_.constFind(key);
        return it != globals_.constEnd() ? &*it : nullptr;
    }
    void declare(const TToken& at, const TSym& s) {
        QHash<QString, TSym>& scope = locals_ ? *locals_ : globals_;
        // Refuses a second use of a name within its own scope, and at global level also the name
        // of a host routine. A local may hide either, and built-in names are not checked, so a
        // script can declare its own "max".
        if (scope.contains(at.key) || (!locals_ && impl_.externByKey.contains(at.key)))
            fail(at, QStringLiteral("Identifier redeclared: '%1'").arg(at.text));
        scope.insert(at.key, s);
    }
    const TTypeInfo* own(const TTypeInfo& t) {
        // Each type is allocated by itself, so its address holds while the vector grows; symbols
        // and array nodes keep plain pointers to it.
        impl_.types.push_back(std::make_unique<TTypeInfo>(t));
        return impl_.types.back().get();
    }

    // --- declarations ---
    TTypeInfo type();
    int64_t constInt();
    TValue constValue(TType* type);
    void varSection();
    void constSection();
    void typeSection();
    void routine();
    void params(TRoutine& r, std::vector<QString>* names, std::vector<const TToken*>* at);
    int32_t allocate(const TTypeInfo& t);

    // --- statements ---
    PStmt statement();
    PStmt compound();
    void statementList(std::vector<PStmt>& list);
    PStmt identStatement();
    PStmt forStatement(const TToken& at);
    PStmt caseStatement(const TToken& at);

    // --- expressions ---
    PExpr expr();
    PExpr simple();
    PExpr term();
    PExpr factor();
    PExpr designator(const TSym& s, const TToken& at, bool wholeArray);
    PExpr call(const TRoutine& r, bool external, int index, const TToken& at);
    PExpr builtin(TBuiltin id, const TToken& at);
    PExpr binary(const TToken& op, PExpr l, PExpr r);
    PExpr inSet(const TToken& op, PExpr l);
    PExpr coerce(PExpr e, TType target, const TToken& at);
    PExpr fold(PExpr e, const TToken& at);
    // e with its operands in place: its depth, refused past the evaluator's bound. A node over
    // a chain takes the chain over and lengthens it; the evaluator walks a chain in a loop, so
    // a chain's depth is one level over its deepest operand however long it is.
    PExpr measured(PExpr e, const TToken& at) const {
        int32_t d = 0;
        // In a + b + c + d each new operator has the previous one as its left operand. The second
        // "+" starts the chain with the first and itself; the third takes that vector over and
        // adds itself. The vector thus sits on the topmost node and runs from the innermost step
        // outwards, which is also the order of evaluation.
        if (Chains(e->op) && e->l && Chains(e->l->op)) {
            TExpr& below = *e->l;
            if (below.chain.empty()) {
                e->chain.push_back(&below);
                e->intChain = IntStep(below);
            } else {
                e->chain = std::move(below.chain);
                below.chain.clear();
                e->intChain = below.intChain;
            }
            // A plain pointer to the node itself: it stays right when the PExpr is moved, since
            // only the owner changes. The lower steps are owned through l, so no step may be
            // detached while the chain is in use.
            e->chain.push_back(e.get());
            e->intChain = e->intChain && IntStep(*e);
            // Takes off the level that the step below added, as this step adds it again. A chain
            // of depth 3 gives d = 2 and stays at 3, unless the new right operand is deeper than
            // 2.
            d = below.depth - 1;
            if (e->r)
                d = std::max(d, e->r->depth);
        } else {
            for (const PExpr* x : {&e->l, &e->r})
                if (*x)
                    d = std::max(d, (*x)->depth);
            for (const PExpr& x : e->args)
                if (x)
                    d = std::max(d, x->depth);
        }
        e->depth = d + 1;
        if (e->depth > TScript::TImpl::kMaxExprDepth)
            fail(at, QStringLiteral("Expression nested deeper than %1 levels")
                         .arg(TScript::TImpl::kMaxExprDepth));
        return e;
    }
    // Leaves cat at its default; the operators that compute by category set it after this call.
    PExpr node(EOp op, TType type, const TToken& at) {
        auto e = std::make_unique<TExpr>();
        e->op = op;
        e->type = type;
        e->line = at.line;
        e->col = at.col;
        return e;
    }
    PExpr constant(TValue v, const TToken& at) {
        auto e = node(EOp::Const, v.type, at);
        e->k = std::move(v);
        return e;
    }
    void needBool(const PExpr& e, const TToken& at) const {
        if (CatOf(e->type) != TCat::Bool)
            fail(at, QStringLiteral("Type of expression must be BOOLEAN"));
    }
    // Accepts integers and booleans. Characters are texts here, so 'a' is no ordinal and cannot
    // select in a "case" or stand before "in".
    void needOrdinal(const PExpr& e, const TToken& at) const {
        const TCat c = CatOf(e->type);
        if (c != TCat::Int && c != TCat::Bool)
            fail(at, QStringLiteral("Ordinal type required"));
    }
    [[noreturn]] void incompatible(const TToken& at, TType a, TType b) const {
        fail(at, QStringLiteral("Incompatible types: '%1' and '%2'")
                     .arg(QLatin1String(TypeName(a)), QLatin1String(TypeName(b))));
    }
    PStmt stmt(SOp op, const TToken& at) {
        auto s = std::make_unique<TStmt>();
        s->op = op;
        s->line = at.line;
        s->col = at.col;
        return s;
    }

    // Nesting of statements and expressions; the compiler and the evaluator recurse on it.
    static constexpr int kMaxNesting = TScript::TImpl::kMaxNesting;
    // Holds one level of nesting while it lives and gives it back on every way out, exceptions
    // included. Statements and expressions share the one count, so an expression inside three
    // nested blocks begins with their levels already used.
    struct TNest {
        TParser& p;
        TNest(TParser& parser, const TToken& at) : p(parser) {
            if (++p.nesting_ > kMaxNesting)
                p.fail(at, QStringLiteral("Nesting deeper than %1 levels").arg(kMaxNesting));
        }
        ~TNest() { --p.nesting_; }
        TNest(const TNest&) = delete;
        TNest& operator=(const TNest&) = delete;
    };
    int nesting_ = 0;

    TScript::TImpl& impl_;
    const std::vector<TToken>& t_;
    size_t pos_ = 0;
    // Lives as long as the parser; what must last beyond the compilation is also entered in impl_.
    QHash<QString, TSym> globals_;
    // Non-null exactly while routine() compiles the declarations and body of a routine. It decides
    // the scope in declare(), the kind of slot in allocate() and whether a variable may have a
    // first value.
    QHash<QString, TSym>* locals_ = nullptr;
    TRoutine* routine_ = nullptr; // being compiled
    // Lets identStatement() see an assignment to the function's own name, which sets its result.
    QString routineKey_;
    // Loops open around the current statement; BREAK and CONTINUE are refused at 0. Routine bodies
    // do not nest, so one counter is enough.
    int loops_ = 0;
};

// ---------------------------------------------------------------------------------------------
// declarations

void TParser::Program() {
    // The program name and the units under "uses" are read for their form and dropped; nothing is
    // loaded for them.
    if (kw("program")) {
        next();
        ident();
        expectSym(";");
    }
    if (kw("uses")) {
        next();
        ident();
        while (sym(",")) {
            next();
            ident();
        }
        expectSym(";");
    }
    // The kinds of section may come in any order and repeat. A text may also end after them, with
    // no main block.
    while (true) {
        if (kw("var"))
            varSection();
        else if (kw("const"))
            constSection();
        else if (kw("type"))
            typeSection();
        else if (kw("procedure") || kw("function"))
            routine();
        else
            break;
    }
    if (kw("begin")) {
        // The main block is checked like any other code but the host never runs it.
        TRoutine main;
        // This routine is a local that ends with the block, so the tree of the main block is
        // checked and then discarded and nothing of it enters impl_.routines.
        routine_ = &main;
        compound();
        routine_ = nullptr;
        expectSym(".");
    } else if (cur().kind != TTok::End) {
        expected("begin");
    }
    // Can be tested only here, since the body of a forward declaration may come anywhere later in
    // the text. The error points at the forward heading.
    for (const auto& r : impl_.routines)
        if (!r->defined)
            throw TCompileError{
                r->line, r->col,
                QStringLiteral("Unsatisfied forward declaration: '%1'").arg(r->name)};
}

// Reads a type and returns it by value; callers that need a lasting address pass it to own().
// "array[1..3, 1..4] of Byte" and "array[1..3] of array[1..4] of Byte" go through the same two
// loops and give the same bounds, with 1..3 as dimension 0.
TTypeInfo TParser::type() {
    TTypeInfo t;
    if (kw("array")) {
        next();
        while (true) {
            const TToken& at = cur();
            expectSym("[");
            while (true) {
                // Must come before the bounds are stored, because dims is the index they are
                // written to.
                if (t.dims == 2)
                    fail(at, QStringLiteral("Arrays have at most two dimensions"));
                const TToken& lo = cur();
                const int64_t a = constInt();
                expectSym("..");
                const int64_t b = constInt();
                if (a > b)
                    fail(lo, QStringLiteral("Low bound exceeds high bound"));
                t.lo[size_t(t.dims)] = a;
                t.hi[size_t(t.dims)] = b;
                ++t.dims;
                if (!sym(","))
                    break;
                next();
            }
            expectSym("]");
            expectKw("of");
            if (!kw("array"))
                break;
            next();
        }
        const TToken& bt = cur();
        // A direct "array" after "of" was taken by the loop above, so an array found here comes
        // from a named type. It is refused whatever its dimensions, and this call therefore goes
        // only one level deep.
        const TTypeInfo elem = type();
        if (elem.dims != 0)
            fail(bt, QStringLiteral("Arrays have at most two dimensions"));
        t.base = elem.base;
        if (t.Slots() > 4'000'000)
            fail(bt, QStringLiteral("Array too large"));
        return t;
    }
    const TToken& at = ident();
    t.base = BaseType(at.key);
    if (t.base != TType::Void)
        return t;
    const TSym* s = lookup(at.key);
    if (!s || s->kind != TSymKind::Type)
        fail(at, QStringLiteral("Undeclared identifier: '%1'").arg(at.text));
    return *s->type;
}

// Takes a whole constant expression, not just a literal: with N = 10 the bounds "0..N - 1" give 0
// and 9.
int64_t TParser::constInt() {
    const TToken& at = cur();
    TType t;
    const TValue v = constValue(&t);
    if (CatOf(t) != TCat::Int)
        fail(at, QStringLiteral("Integer constant expected"));
    return v.i;
}

// Parses an ordinary expression and asks whether folding left a single constant. So Length('abc')
// counts as the constant 3, while a built-in that fails on its text, as StrToInt('x') does, stays
// a call and is refused here.
TValue TParser::constValue(TType* type) {
    const TToken& at = cur();
    PExpr e = expr();
    if (e->op != EOp::Const)
        fail(at, QStringLiteral("Constant expression expected"));
    *type = e->type;
    return e->k;
}

// Gives a variable its run of consecutive slots, one per array element, and returns the first.
// Globals get real storage in the TImpl at once; locals get an offset in the routine's frame and a
// TSlotInit that records their type for setting up the frame. With locals_ set, routine_ must be
// set too.
int32_t TParser::allocate(const TTypeInfo& t) {
    const int64_t n = t.Slots();
    if (!locals_) {
        const size_t slot = impl_.globals.size();
        impl_.globals.resize(slot + size_t(n));
        for (size_t k = slot; k < impl_.globals.size(); ++k)
            impl_.globals[k].type = t.base;
        return int32_t(slot);
    }
    const int32_t off = routine_->frame;
    routine_->frame += int32_t(n);
    routine_->inits.push_back(TSlotInit{off, int32_t(n), t.base});
    return off;
}

// Reads declarations for as long as a name follows, so one "var" covers many lines. The names of a
// group share one type object but each gets slots of its own.
void TParser::varSection() {
    next();
    do {
        std::vector<const TToken*> names{&ident()};
        while (sym(",")) {
            next();
            names.push_back(&ident());
        }
        expectSym(":");
        const TTypeInfo t = type();
        const TTypeInfo* owned = own(t);
        for (const TToken* n : names) {
            TSym s;
            s.kind = locals_ ? TSymKind::Local : TSymKind::Global;
            s.type = owned;
            s.slot = allocate(t);
            declare(*n, s);
            // Enters the variable in the TImpl under its name, because globals_ is gone once the
            // parser is.
            if (!locals_)
                impl_.globalByKey.insert(n->key, TScript::TImpl::TGlobalVar{s.slot, owned});
        }
        if (sym("=")) {
            const TToken& at = cur();
            if (names.size() != 1 || t.dims != 0 || locals_)
                fail(at, QStringLiteral("Only one global simple variable can be initialised"));
            next();
            // Converting comes before the test for a constant: for a Double, the text "= 2" first
            // becomes a conversion node, which fold() turns into the constant 2.0. A first value
            // needs storage that exists now, hence globals only.
            PExpr e = coerce(expr(), t.base, at);
            if (e->op != EOp::Const)
                fail(at, QStringLiteral("Constant expression expected"));
            TScript::TImpl::Store(impl_.globals[size_t(lookup(names[0]->key)->slot)], t.base,
                                  std::move(e->k));
        }
        expectSym(";");
    } while (atIdent());
}

// Handles two forms. "N = 5" takes no slot: the value is kept in the symbol and factor() puts it
// in at each use. "N: Integer = 5" makes a global variable that holds 5 at first.
void TParser::constSection() {
    next();
    do {
        const TToken& n = ident();
        if (sym(":")) {
            // a typed constant: a variable with a first value
            next();
            const TTypeInfo t = type();
            if (t.dims != 0)
                fail(n, QStringLiteral("Array constants are not supported"));
            const TToken& at = cur();
            expectSym("=");
            PExpr e = coerce(expr(), t.base, at);
            if (e->op != EOp::Const)
                fail(at, QStringLiteral("Constant expression expected"));
            TSym s;
            s.kind = locals_ ? TSymKind::Local : TSymKind::Global;
            s.type = own(t);
            s.slot = allocate(t);
            declare(n, s);
            if (locals_)
                fail(n, QStringLiteral("Typed constants are global only"));
            impl_.globalByKey.insert(n.key, TScript::TImpl::TGlobalVar{s.slot, s.type});
            TScript::TImpl::Store(impl_.globals[size_t(s.slot)], t.base, std::move(e->k));
        } else {
            expectSym("=");
            TSym s;
            s.kind = TSymKind::Const;
            TType t;
            // The value is read before the name is declared, so a local constant may build on the
            // global one it hides: with a global N = 4, "const N = N + 1" inside a routine gives
            // 5.
            s.value = constValue(&t);
            declare(n, s);
        }
        expectSym(";");
    } while (atIdent());
}

// Reached from Program() alone, so type names are global. The type is read before its name is
// declared and thus cannot refer to itself.
void TParser::typeSection() {
    next();
    do {
        const TToken& n = ident();
        expectSym("=");
        TSym s;
        s.kind = TSymKind::Type;
        s.type = own(type());
        declare(n, s);
        expectSym(";");
    } while (atIdent());
}

// Reads an optional parameter list and lays the parameters out in the frame of r. Heading() passes
// null for names and at, because a host routine has no body that would need them. Both a missing
// list and "()" mean no parameters.
void TParser::params(TRoutine& r, std::vector<QString>* names, std::vector<const TToken*>* at) {
    if (!sym("("))
        return;
    next();
    if (sym(")")) {
        next();
        return;
    }
    while (true) {
        bool byRef = false;
        if (kw("var")) {
            byRef = true;
            next();
        } else if (kw("const")) {
            // "const" is read and dropped: the parameter is then an ordinary value parameter.
            next();
        }
        std::vector<const TToken*> group{&ident()};
        while (sym(",")) {
            next();
            group.push_back(&ident());
        }
        expectSym(":");
        const TToken& tt = cur();
        const TTypeInfo t = type();
        if (t.dims != 0 && !byRef)
            fail(tt, QStringLiteral("Array parameters must be var parameters"));
        for (const TToken* g : group) {
            TParam p;
            p.type = t;
            p.byRef = byRef;
            p.off = r.frame;
            // A var parameter takes one slot for the reference whatever its type. In "(var A:
            // TList; n: Integer)" with TList an array of 10, A takes one slot and n the one right
            // after it.
            r.frame += byRef ? 1 : int32_t(t.Slots());
            r.params.push_back(p);
            if (names)
                names->push_back(g->key);
            if (at)
                at->push_back(g);
        }
        if (sym(";")) {
            next();
            continue;
        }
        expectSym(")");
        return;
    }
}

// Reads the heading of a routine that the host provides, such as "function F(a: Integer):
// String;", into r. The last semicolon may be missing, but nothing may follow it.
void TParser::Heading(TRoutine& r, bool external) {
    const bool func = kw("function");
    if (!func && !kw("procedure"))
        expected("procedure");
    next();
    const TToken& n = ident();
    r.name = n.text;
    r.upper = n.text.toUpper();
    r.line = n.line;
    r.col = n.col;
    r.isFunc = func;
    params(r, nullptr, nullptr);
    if (func) {
        expectSym(":");
        const TToken& at = cur();
        const TTypeInfo t = type();
        if (t.dims != 0)
            fail(at, QStringLiteral("A function returns a simple type"));
        r.result = t.base;
    }
    if (external) {
        // Together with the refusal of arrays by value in params(), this leaves simple values as
        // the only arguments a host routine gets.
        for (const TParam& p : r.params)
            if (p.byRef)
                fail(n, QStringLiteral("Host routines take value parameters only"));
        if (r.params.size() > size_t(TScript::TImpl::kMaxExternArgs))
            fail(n, QStringLiteral("Too many parameters"));
        if (sym(";"))
            next();
        if (cur().kind != TTok::End)
            expected(";");
    }
}

// Compiles one routine: heading, then either "forward" or the declarations and the body. Called at
// global level, with locals_ null.
void TParser::routine() {
    auto r = std::make_unique<TRoutine>();
    const TToken& start = cur();
    const bool func = kw("function");
    next();
    const TToken& n = ident();
    r->name = n.text;
    r->line = n.line;
    r->col = n.col;
    r->isFunc = func;
    std::vector<QString> names;
    std::vector<const TToken*> nameAt;
    params(*r, &names, &nameAt);
    if (func) {
        expectSym(":");
        const TToken& at = cur();
        const TTypeInfo t = type();
        if (t.dims != 0)
            fail(at, QStringLiteral("A function returns a simple type"));
        r->result = t.base;
    }
    expectSym(";");

    TRoutine* target = nullptr;
    int index = -1;
    // Looks for an earlier forward declaration to complete. A name that is already defined, or is
    // no routine, goes to the other branch, where declare() refuses it if it was declared by the
    // script.
    if (const TSym* s = lookup(n.key);
        s && s->kind == TSymKind::Routine && !impl_.routines[size_t(s->slot)]->defined) {
        // the body of a forward declaration
        index = s->slot;
        target = impl_.routines[size_t(index)].get();
        // The heading must be repeated in full with the same result, parameter types and var
        // marks. Parameter names may differ: they are not compared, and the body uses those of
        // this heading.
        bool same = target->isFunc == r->isFunc && target->result == r->result &&
                    target->params.size() == r->params.size();
        for (size_t k = 0; same && k < r->params.size(); ++k)
            same = target->params[k].type == r->params[k].type &&
                   target->params[k].byRef == r->params[k].byRef;
        if (!same)
            fail(n, QStringLiteral("Declaration of '%1' differs from previous declaration")
                        .arg(n.text));
        target->params = r->params;
        target->frame = r->frame;
    } else {
        TSym rs;
        rs.kind = TSymKind::Routine;
        rs.slot = int32_t(impl_.routines.size());
        // Declared before the body is read, so the routine can call itself. Calls hold the index
        // and not a pointer, which also lets those compiled after a forward declaration find the
        // body later.
        declare(n, rs);
        index = rs.slot;
        impl_.routines.push_back(std::move(r));
        target = impl_.routines.back().get();
        impl_.routineByKey.insert(n.key, index);
    }
    if (kw("forward")) {
        next();
        expectSym(";");
        return;
    }
    (void)start;

    QHash<QString, TSym> locals;
    locals_ = &locals;
    routine_ = target;
    routineKey_ = n.key;
    if (target->isFunc) {
        // Slot 0 of a function's frame is its result. The name "result", an assignment to the
        // function's own name and EXIT with a value all write there.
        TSym res;
        res.kind = TSymKind::Local;
        res.slot = 0;
        res.type = own(TTypeInfo{target->result, 0, {}, {}});
        locals.insert(QStringLiteral("result"), res);
        target->inits.push_back(TSlotInit{0, 1, target->result});
    }
    for (size_t k = 0; k < target->params.size(); ++k) {
        TSym p;
        p.kind = TSymKind::Local;
        p.slot = target->params[k].off;
        p.byRef = target->params[k].byRef;
        p.type = own(target->params[k].type);
        // A parameter named "result" is let through and replaces the symbol entered above. The
        // function can still set its result by its own name or by EXIT with a value.
        if (locals.contains(names[k]) && names[k] != QLatin1String("result"))
            fail(*nameAt[k], QStringLiteral("Identifier redeclared: '%1'").arg(nameAt[k]->text));
        locals.insert(names[k], p);
    }
    while (true) {
        if (kw("var"))
            varSection();
        else if (kw("const"))
            constSection();
        else if (kw("procedure") || kw("function"))
            fail(cur(), QStringLiteral("Nested routines are not supported"));
        else
            break;
    }
    if (!kw("begin"))
        expected("begin");
    target->body = compound();
    // Set once the body is complete; Program() reports a routine that never gets here.
    target->defined = true;
    expectSym(";");
    locals_ = nullptr;
    routine_ = nullptr;
    routineKey_.clear();
}

// ---------------------------------------------------------------------------------------------
// statements

PStmt TParser::compound() {
    const TToken& at = cur();
    expectKw("begin");
    auto s = stmt(SOp::Block, at);
    statementList(s->list);
    expectKw("end");
    return s;
}

// Reads statements up to "end" or "until" and leaves that word to the caller, which expects the
// one it needs. A semicolon before the closing word is fine, since statement() then returns an
// empty block.
void TParser::statementList(std::vector<PStmt>& list) {
    list.push_back(statement());
    while (sym(";")) {
        next();
        list.push_back(statement());
    }
    if (!kw("end") && !kw("until"))
        expected(";");
}

// Reads one statement and never returns null: an empty statement is a block with no entries. The
// order of the tests matters, as words like "break" and "exit" are not reserved and would
// otherwise be taken for names at the end.
PStmt TParser::statement() {
    const TToken& at = cur();
    const TNest nest(*this, at);
    if (kw("begin"))
        return compound();
    if (kw("if")) {
        // An else-if ladder is read rung by rung: its rungs do not nest.
        PStmt first;
        // Points at the place where the next If goes: first the result, then s2 of the rung
        // before. The address holds because each TStmt stays where it was allocated.
        PStmt* rung = &first;
        while (true) {
            const TToken& it = cur();
            next();
            *rung = stmt(SOp::If, it);
            TStmt& s = **rung;
            const TToken& ct = cur();
            s.value = expr();
            needBool(s.value, ct);
            expectKw("then");
            s.s1 = statement();
            // An "else" still waiting here belongs to this "if": an inner "if" in the branch just
            // read would have taken it first, so each "else" goes to the nearest "if".
            if (!kw("else"))
                break;
            next();
            if (!kw("if")) {
                s.s2 = statement();
                break;
            }
            rung = &s.s2;
        }
        return first;
    }
    if (kw("while")) {
        next();
        auto s = stmt(SOp::While, at);
        const TToken& ct = cur();
        s->value = expr();
        needBool(s->value, ct);
        expectKw("do");
        // Counts for the body alone, so that BREAK is accepted there and refused again after the
        // loop.
        ++loops_;
        s->s1 = statement();
        --loops_;
        return s;
    }
    if (kw("repeat")) {
        next();
        auto s = stmt(SOp::Repeat, at);
        ++loops_;
        // The body needs no begin and end, because the list stops at "until" by itself.
        statementList(s->list);
        --loops_;
        expectKw("until");
        const TToken& ct = cur();
        s->value = expr();
        needBool(s->value, ct);
        return s;
    }
    if (kw("for"))
        return forStatement(at);
    if (kw("case"))
        return caseStatement(at);
    if (kw("break") || kw("continue")) {
        if (loops_ == 0)
            fail(at, QStringLiteral("BREAK or CONTINUE outside of loop"));
        const bool brk = kw("break");
        next();
        return stmt(brk ? SOp::Break : SOp::Continue, at);
    }
    if (kw("exit")) {
        next();
        auto ex = stmt(SOp::Exit, at);
        if (!sym("("))
            return ex;
        next();
        if (!routine_ || !routine_->isFunc || !locals_)
            fail(at, QStringLiteral("EXIT with a value outside of a function"));
        // "exit(5)" becomes a block of two statements: the assignment of 5 to slot 0, then a plain
        // exit. The target is built directly and not through the name "result", which a parameter
        // may have replaced.
        auto blk = stmt(SOp::Block, at);
        auto as = stmt(SOp::Assign, at);
        as->store = routine_->result;
        as->target = node(EOp::Local, routine_->result, at);
        as->target->a = 0;
        as->value = coerce(expr(), routine_->result, at);
        expectSym(")");
        blk->list.push_back(std::move(as));
        blk->list.push_back(std::move(ex));
        return blk;
    }
    // The token is not consumed; it belongs to the list, loop or "if" around this statement.
    if (sym(";") || kw("end") || kw("until") || kw("else"))
        return stmt(SOp::Block, at); // empty statement
    if (atIdent())
        return identStatement();
    if (at.kind == TTok::End)
        fail(at, QStringLiteral("Unexpected end of file"));
    fail(at, QStringLiteral("Statement expected but '%1' found").arg(at.text));
}

// Reads a statement that begins with a name: an assignment, or a call whose result, if there is
// one, is dropped.
PStmt TParser::identStatement() {
    const TToken& at = cur();
    PExpr target;
    // The ":=" after it decides what the function's own name means. In "Fact := n * Fact(n - 1)"
    // the first Fact is the result slot, while the second is read by factor() and becomes a
    // recursive call.
    if (locals_ && routine_->isFunc && at.key == routineKey_ && peek().kind == TTok::Sym &&
        peek().text == QLatin1String(":=")) {
        next();
        target = node(EOp::Local, routine_->result, at);
        target->a = 0;
    } else {
        const TSym* s = lookup(at.key);
        // Script names come first, then built-ins, then host routines. factor() uses the same
        // order, and the two must agree or a name would mean one thing as a statement and another
        // in an expression.
        if (!s) {
            TBuiltin id;
            if (FindBuiltin(at.key, id)) {
                next();
                auto st = stmt(SOp::Eval, at);
                st->value = builtin(id, at);
                return st;
            }
            if (auto it = impl_.externByKey.constFind(at.key); it != impl_.externByKey.constEnd()) {
                next();
                auto st = stmt(SOp::Eval, at);
                st->value = call(*impl_.externs[size_t(*it)], true, *it, at);
                return st;
            }
            fail(at, QStringLiteral("Undeclared identifier: '%1'").arg(at.text));
        }
        next();
        switch (s->kind) {
        case TSymKind::Routine: {
            auto st = stmt(SOp::Eval, at);
            st->value = call(*impl_.routines[size_t(s->slot)], false, s->slot, at);
            return st;
        }
        case TSymKind::Global:
        case TSymKind::Local:
            target = designator(*s, at, false);
            // designator() gives s[1] of a text as a call that returns a character, which is a
            // value and not a place to store to.
            if (target->op == EOp::Builtin)
                fail(at, QStringLiteral("Characters of a text cannot be assigned to"));
            break;
        default:
            fail(at, QStringLiteral("Left side cannot be assigned to"));
        }
    }
    const TToken& op = cur();
    expectSym(":=");
    auto st = stmt(SOp::Assign, op);
    // coerce() settles just the category, so an Integer passes unchanged for a Byte target. The
    // exact type is kept here for the store itself.
    st->store = target->type;
    st->value = coerce(expr(), target->type, op);
    st->target = std::move(target);
    return st;
}

// The control variable must be a plain integer variable: no boolean, no array element and no var
// parameter. Both limits must be integers as well and are never converted.
PStmt TParser::forStatement(const TToken& at) {
    next();
    const TToken& v = ident();
    const TSym* s = lookup(v.key);
    if (!s)
        fail(v, QStringLiteral("Undeclared identifier: '%1'").arg(v.text));
    if ((s->kind != TSymKind::Global && s->kind != TSymKind::Local) || s->byRef ||
        s->type->dims != 0 || CatOf(s->type->base) != TCat::Int)
        fail(v, QStringLiteral("For loop control variable must be a simple ordinal variable"));
    auto st = stmt(SOp::For, at);
    st->store = s->type->base;
    st->target = designator(*s, v, false);
    const TToken& a = cur();
    expectSym(":=");
    st->value = expr();
    if (CatOf(st->value->type) != TCat::Int)
        fail(a, QStringLiteral("Ordinal type required"));
    if (kw("downto"))
        st->downto = true;
    else if (!kw("to"))
        expected("to");
    next();
    const TToken& b = cur();
    st->value2 = expr();
    if (CatOf(st->value2->type) != TCat::Int)
        fail(b, QStringLiteral("Ordinal type required"));
    expectKw("do");
    ++loops_;
    st->s1 = statement();
    --loops_;
    return st;
}

PStmt TParser::caseStatement(const TToken& at) {
    next();
    auto st = stmt(SOp::Case, at);
    const TToken& sel = cur();
    st->value = expr();
    needOrdinal(st->value, sel);
    const TCat cat = CatOf(st->value->type);
    expectKw("of");
    // Reads one label as a constant of the selector's category. The number is taken from v.i for
    // integers and booleans alike.
    auto label = [&]() {
        const TToken& lt = cur();
        TType t;
        const TValue v = constValue(&t);
        if (CatOf(t) != cat)
            incompatible(lt, st->value->type, t);
        return v.i;
    };
    while (!kw("else") && !kw("otherwise") && !kw("end")) {
        TCaseArm arm;
        while (true) {
            const TToken& lt = cur();
            const int64_t lo = label();
            int64_t hi = lo;
            if (sym("..")) {
                next();
                hi = label();
                if (hi < lo)
                    fail(lt, QStringLiteral("Low bound exceeds high bound"));
            }
            // Two ranges overlap when each begins no later than the other ends: 3..7 after an
            // earlier 7..9 is refused, as 3 <= 9 and 7 <= 7. Only finished arms are compared;
            // labels of the same arm lead to the same body anyway.
            for (const TCaseArm& other : st->arms)
                for (const auto& r : other.ranges)
                    if (lo <= r.second && r.first <= hi)
                        fail(lt, QStringLiteral("Duplicate case label"));
            arm.ranges.emplace_back(lo, hi);
            if (!sym(","))
                break;
            next();
        }
        expectSym(":");
        arm.body = statement();
        st->arms.push_back(std::move(arm));
        if (sym(";"))
            next();
        else if (!kw("else") && !kw("otherwise") && !kw("end"))
            expected(";");
    }
    if (kw("else") || kw("otherwise")) {
        const TToken& et = cur();
        next();
        // The else part takes several statements without begin and end, up to the "end" of the
        // case, so they are gathered in a block.
        auto blk = stmt(SOp::Block, et);
        blk->list.push_back(statement());
        while (sym(";")) {
            next();
            blk->list.push_back(statement());
        }
        st->s2 = std::move(blk);
    }
    expectKw("end");
    return st;
}

// ---------------------------------------------------------------------------------------------
// expressions

PExpr TParser::expr() {
    // At most one relation is read at this level, and it binds loosest. "a > 0 and b > 0" is
    // therefore read as a > (0 and b) with "> 0" left over, which the caller refuses; each
    // comparison needs its own parentheses.
    const TNest nest(*this, cur());
    PExpr l = simple();
    static const char* const rel[] = {"=", "<>", "<", ">", "<=", ">="};
    for (const char* r : rel) {
        if (sym(r)) {
            const TToken& op = cur();
            next();
            return binary(op, std::move(l), simple());
        }
    }
    if (kw("in")) {
        const TToken& op = cur();
        next();
        return inSet(op, std::move(l));
    }
    return l;
}

// Groups from the left: 10 - 3 - 2 is (10 - 3) - 2 = 5. "or" and "xor" rank with "+", while "and"
// ranks with "*" in term().
PExpr TParser::simple() {
    PExpr l = term();
    while (sym("+") || sym("-") || kw("or") || kw("xor")) {
        const TToken& op = cur();
        next();
        l = binary(op, std::move(l), term());
    }
    return l;
}

PExpr TParser::term() {
    PExpr l = factor();
    while (sym("*") || sym("/") || kw("div") || kw("mod") || kw("and") || kw("shl") || kw("shr")) {
        const TToken& op = cur();
        next();
        l = binary(op, std::move(l), factor());
    }
    return l;
}

// Reads the tightest-binding parts: literals, parentheses, signs, "not", variables and calls.
PExpr TParser::factor() {
    const TToken& at = cur();
    switch (at.kind) {
    case TTok::Int:
        next();
        return constant(TValue::Int(at.i), at);
    case TTok::Real:
        next();
        return constant(TValue::Real(at.d), at);
    case TTok::Str:
        next();
        return constant(TValue::Str(at.text), at);
    case TTok::End:
        fail(at, QStringLiteral("Expression expected but end of file found"));
    case TTok::Sym:
        if (sym("(")) {
            next();
            PExpr e = expr();
            expectSym(")");
            return e;
        }
        if (sym("-") || sym("+")) {
            // A run of signs recurses through factor() without passing expr(), so it has to count
            // its levels itself; "not" below does the same.
            const TNest nest(*this, at);
            const bool neg = sym("-");
            next();
            PExpr e = factor();
            const TCat c = CatOf(e->type);
            if (c != TCat::Int && c != TCat::Real)
                fail(at, QStringLiteral("Operator not applicable to this operand type"));
            if (!neg)
                return e;
            // The result is widened: the negative of a Byte 5 is the Integer -5, which a Byte
            // could not hold, and a Single becomes a Double. The sign binds to the factor alone,
            // so "-7 mod 3" is read as (-7) mod 3.
            auto n = node(EOp::Neg, e->type == TType::Single ? TType::Double : e->type, at);
            if (c == TCat::Int)
                n->type = TType::Integer;
            n->cat = c;
            n->l = std::move(e);
            // Folding makes -5 a constant, which is what allows bounds such as "array[-1..1]" and
            // negative case labels.
            return fold(measured(std::move(n), at), at);
        }
        fail(at, QStringLiteral("Expression expected but '%1' found").arg(at.text));
    case TTok::Ident:
        break;
    }
    if (kw("not")) {
        const TNest nest(*this, at);
        next();
        PExpr e = factor();
        const TCat c = CatOf(e->type);
        if (c != TCat::Int && c != TCat::Bool)
            fail(at, QStringLiteral("Operator not applicable to this operand type"));
        // On an integer this is the bitwise form. It binds to the factor alone: "not a = b" is
        // read as (not a) = b.
        auto n = node(EOp::Not, c == TCat::Int ? TType::Integer : TType::Boolean, at);
        n->cat = c;
        n->l = std::move(e);
        return fold(measured(std::move(n), at), at);
    }
    if (kw("true") || kw("false")) {
        const bool v = kw("true");
        next();
        return constant(TValue::Bool(v), at);
    }
    if (IsReserved(at.key))
        fail(at, QStringLiteral("Expression expected but '%1' found").arg(at.text));
    const TSym* s = lookup(at.key);
    next();
    if (!s) {
        TBuiltin id;
        if (FindBuiltin(at.key, id)) {
            PExpr e = builtin(id, at);
            // Inc and Dec are the built-ins without a result and so end here.
            if (e->type == TType::Void)
                fail(at, QStringLiteral("Expression expected: '%1' is a procedure").arg(at.text));
            return e;
        }
        if (auto it = impl_.externByKey.constFind(at.key); it != impl_.externByKey.constEnd()) {
            const TRoutine& r = *impl_.externs[size_t(*it)];
            if (!r.isFunc)
                fail(at, QStringLiteral("Expression expected: '%1' is a procedure").arg(at.text));
            return call(r, true, *it, at);
        }
        fail(at, QStringLiteral("Undeclared identifier: '%1'").arg(at.text));
    }
    switch (s->kind) {
    case TSymKind::Const:
        return constant(s->value, at);
    case TSymKind::Global:
    case TSymKind::Local:
        return designator(*s, at, false);
    // Inside a function its bare name is a call as well, not the result set so far; that is read
    // through "result".
    case TSymKind::Routine: {
        const TRoutine& r = *impl_.routines[size_t(s->slot)];
        if (!r.isFunc)
            fail(at, QStringLiteral("Expression expected: '%1' is a procedure").arg(at.text));
        return call(r, false, s->slot, at);
    }
    case TSymKind::Extern:
    case TSymKind::Type:
        break;
    }
    fail(at, QStringLiteral("Expression expected but '%1' found").arg(at.text));
}

// Builds the access to a variable, with cur() just past its name. wholeArray permits an array
// without an index, which call() needs for var parameters; elsewhere it is refused.
PExpr TParser::designator(const TSym& s, const TToken& at, bool wholeArray) {
    // For a var parameter the slot holds a reference, so it gets a node kind of its own.
    EOp op = s.kind == TSymKind::Global ? EOp::Global : (s.byRef ? EOp::RefLocal : EOp::Local);
    PExpr e = node(op, s.type->base, at);
    e->a = s.slot;
    if (s.type->dims == 0) {
        if (!sym("["))
            return e;
        if (s.type->base != TType::String)
            fail(cur(), QStringLiteral("Array type required"));
        // one character of a text, read only
        const TToken& it = cur();
        next();
        PExpr i = expr();
        if (CatOf(i->type) != TCat::Int)
            fail(it, QStringLiteral("Ordinal type required"));
        expectSym("]");
        // The character is a text, like 'a' itself, so s[1] = 'a' compares two texts.
        auto ch = node(EOp::Builtin, TType::String, it);
        ch->a = int32_t(TBuiltin::CharAt);
        ch->args.push_back(std::move(e));
        ch->args.push_back(std::move(i));
        return measured(std::move(ch), it);
    }
    e->arr = s.type;
    if (!sym("[")) {
        if (!wholeArray)
            fail(at, QStringLiteral("Array '%1' needs an index here").arg(at.text));
        return e;
    }
    auto ix = node(EOp::Index, s.type->base, at);
    ix->arr = s.type;
    // Accepts a[i, j] and a[i][j] alike; both gather the indices in args in the order written.
    while (sym("[")) {
        next();
        while (true) {
            const TToken& it = cur();
            // Also keeps d below the number of dimensions for the look at the bounds that follows.
            if (int(ix->args.size()) == s.type->dims)
                fail(it, QStringLiteral("Too many indices for '%1'").arg(at.text));
            PExpr i = expr();
            if (CatOf(i->type) != TCat::Int)
                fail(it, QStringLiteral("Ordinal type required"));
            // An index known now is checked now: a[0] on "array[1..10]" does not compile.
            if (i->op == EOp::Const) {
                const size_t d = ix->args.size();
                if (i->k.i < s.type->lo[d] || i->k.i > s.type->hi[d])
                    fail(it, QStringLiteral("Constant expression violates subrange bounds"));
            }
            ix->args.push_back(std::move(i));
            if (!sym(","))
                break;
            next();
        }
        expectSym("]");
    }
    if (int(ix->args.size()) != s.type->dims)
        fail(at, QStringLiteral("Not enough indices for '%1'").arg(at.text));
    ix->l = std::move(e);
    return measured(std::move(ix), at);
}

// Builds a call and checks the arguments against the parameters of r. index is the place in
// impl_.routines or, for a host routine, in impl_.externs; cur() is just past the name, and the
// parentheses may be missing when there are no parameters.
PExpr TParser::call(const TRoutine& r, bool external, int index, const TToken& at) {
    auto e = node(external ? EOp::Extern : EOp::Call, r.result, at);
    e->a = index;
    size_t k = 0;
    if (sym("(")) {
        next();
        if (!sym(")")) {
            while (true) {
                const TToken& pt = cur();
                if (k >= r.params.size())
                    fail(pt, QStringLiteral("Too many actual parameters"));
                const TParam& p = r.params[k];
                if (p.byRef) {
                    const TToken& vt = cur();
                    if (!atIdent())
                        fail(vt, QStringLiteral("Variable required"));
                    const TSym* s = lookup(vt.key);
                    if (!s || (s->kind != TSymKind::Global && s->kind != TSymKind::Local))
                        fail(vt, QStringLiteral("Variable required"));
                    next();
                    // Read as a variable and not through expr(), because the routine needs the
                    // place and not a value.
                    PExpr v = designator(*s, vt, true);
                    // An element access carries arr as well, so the kind of node tells an element
                    // from a whole array. Types must match exactly, since the routine writes
                    // through the reference: a Byte variable is no argument for a "var n:
                    // Integer".
                    const bool whole = v->op != EOp::Index && v->arr;
                    const bool same = whole ? (p.type.dims != 0 && *v->arr == p.type)
                                            : (p.type.dims == 0 && v->type == p.type.base);
                    if (!same)
                        fail(vt,
                             QStringLiteral(
                                 "Types of actual and formal var parameters must be identical"));
                    e->args.push_back(std::move(v));
                } else {
                    e->args.push_back(coerce(expr(), p.type.base, pt));
                }
                ++k;
                if (!sym(","))
                    break;
                next();
            }
        }
        expectSym(")");
    }
    if (k < r.params.size())
        fail(at, QStringLiteral("Not enough actual parameters"));
    return measured(std::move(e), at);
}

// Reads the arguments of a built-in, checks and converts them, and returns a call node or, when
// the arguments are constants, the finished value.
PExpr TParser::builtin(TBuiltin id, const TToken& at) {
    std::vector<PExpr> args;
    std::vector<const TToken*> argAt;
    const bool incdec = id == TBuiltin::Inc || id == TBuiltin::Dec;
    if (sym("(")) {
        next();
        if (!sym(")")) {
            while (true) {
                argAt.push_back(&cur());
                // Inc and Dec change their first argument, so it must be a variable or an array
                // element.
                if (incdec && args.empty()) {
                    const TToken& vt = cur();
                    const TSym* s = atIdent() ? lookup(vt.key) : nullptr;
                    if (!s || (s->kind != TSymKind::Global && s->kind != TSymKind::Local))
                        fail(vt, QStringLiteral("Variable required"));
                    next();
                    args.push_back(designator(*s, vt, false));
                    if (CatOf(args.back()->type) != TCat::Int)
                        fail(vt, QStringLiteral("Ordinal type required"));
                } else {
                    args.push_back(expr());
                }
                if (!sym(","))
                    break;
                next();
            }
        }
        expectSym(")");
    }
    auto count = [&](size_t lo, size_t hi) {
        if (args.size() < lo)
            fail(at, QStringLiteral("Not enough actual parameters"));
        // argAt runs parallel to args, so entry hi is the token where the first surplus argument
        // begins.
        if (args.size() > hi)
            fail(*argAt[hi], QStringLiteral("Too many actual parameters"));
    };
    auto want = [&](size_t k, TType t) { args[k] = coerce(std::move(args[k]), t, *argAt[k]); };
    auto cat = [&](size_t k) { return CatOf(args[k]->type); };
    auto numeric = [&](size_t k) {
        if (cat(k) != TCat::Int && cat(k) != TCat::Real)
            incompatible(*argAt[k], TType::Double, args[k]->type);
    };
    TType result = TType::Void;
    if (const TBuiltinSig* sig = FixedSignature(id)) {
        count(sig->minArgs, sig->maxArgs);
        for (size_t k = 0; k < args.size(); ++k)
            want(k, sig->args[k]);
        result = sig->result;
    }
    switch (id) {
    case TBuiltin::AbsI:
    case TBuiltin::AbsR:
        count(1, 1);
        numeric(0);
        if (cat(0) == TCat::Int) {
            result = TType::Integer;
        } else {
            // Here and for Min and Max the real form is chosen by the arguments, because kBuiltins
            // knows a name by its integer form.
            id = TBuiltin::AbsR;
            result = TType::Double;
        }
        break;
    case TBuiltin::Inc:
    case TBuiltin::Dec:
        count(1, 2);
        if (args.size() == 2)
            want(1, TType::Integer);
        break;
    default:
        break;
    case TBuiltin::Ord:
        count(1, 1);
        if (cat(0) != TCat::Int && cat(0) != TCat::Bool)
            fail(*argAt[0], QStringLiteral("Ordinal type required"));
        result = TType::Integer;
        break;
    case TBuiltin::MinI:
    case TBuiltin::MaxI:
    case TBuiltin::MinR:
    case TBuiltin::MaxR:
        count(2, 2);
        numeric(0);
        numeric(1);
        // Max(1, 2) stays an Integer; in Max(1, 2.5) the 1 becomes 1.0 and the result is a Double.
        if (cat(0) == TCat::Int && cat(1) == TCat::Int) {
            result = TType::Integer;
        } else {
            want(0, TType::Double);
            want(1, TType::Double);
            id = (id == TBuiltin::MinI || id == TBuiltin::MinR) ? TBuiltin::MinR : TBuiltin::MaxR;
            result = TType::Double;
        }
        break;
    }
    auto e = node(EOp::Builtin, result, at);
    e->a = int32_t(id);
    e->args = std::move(args);
    e = measured(std::move(e), at);
    // Never worked out early: the effect on the variable has to happen when the statement runs.
    if (id == TBuiltin::Inc || id == TBuiltin::Dec)
        return e;
    bool allConst = true;
    for (const PExpr& x : e->args)
        allConst = allConst && x->op == EOp::Const;
    if (!allConst)
        return e;
    // A conversion that fails on constant text still fails where it runs, as any other.
    try {
        TValue v = impl_.Eval(*e);
        auto c = node(EOp::Const, e->type, at);
        c->k = std::move(v);
        // The constant must carry the declared result type, because constant() takes the type of a
        // named constant from its value.
        c->k.type = e->type;
        return c;
    } catch (const TRunError&) {
        return e;
    }
}

// Chooses the operation from the categories of both operands, then converts, measures and, for two
// constants, folds. t is the type of the result, while c, stored as cat, is the category the
// operands are computed or compared in.
PExpr TParser::binary(const TToken& op, PExpr l, PExpr r) {
    const TCat a = CatOf(l->type), b = CatOf(r->type);
    const bool ints = a == TCat::Int && b == TCat::Int;
    const bool nums = (a == TCat::Int || a == TCat::Real) && (b == TCat::Int || b == TCat::Real);
    const bool bools = a == TCat::Bool && b == TCat::Bool;
    EOp o = EOp::Add;
    TType t = TType::Integer;
    TCat c = TCat::Int;
    auto realOperands = [&]() {
        l = coerce(std::move(l), TType::Double, op);
        r = coerce(std::move(r), TType::Double, op);
        c = TCat::Real;
        t = TType::Double;
    };
    // A symbol is known by its text and a word by its key, so "DIV" and "div" are the same
    // operator.
    const QString& k = op.kind == TTok::Sym ? op.text : op.key;
    if (k == "+" || k == "-" || k == "*") {
        o = k == "+" ? EOp::Add : (k == "-" ? EOp::Sub : EOp::Mul);
        if (k == "+" && a == TCat::Str && b == TCat::Str) {
            c = TCat::Str;
            t = TType::String;
        } else if (ints) {
        } else if (nums) {
            realOperands();
        } else {
            incompatible(op, l->type, r->type);
        }
    } else if (k == "/") {
        if (!nums)
            incompatible(op, l->type, r->type);
        o = EOp::RDiv;
        // Also converts two integers: 7 / 2 is 3.5, while 7 div 2 stays whole.
        realOperands();
    } else if (k == "div" || k == "mod" || k == "shl" || k == "shr") {
        if (!ints)
            incompatible(op, l->type, r->type);
        o = k == "div" ? EOp::IDiv : k == "mod" ? EOp::Mod : k == "shl" ? EOp::Shl : EOp::Shr;
    } else if (k == "and" || k == "or" || k == "xor") {
        if (bools) {
            o = k == "and" ? EOp::AndThen : k == "or" ? EOp::OrElse : EOp::BoolXor;
            c = TCat::Bool;
            t = TType::Boolean;
        } else if (ints) {
            o = k == "and" ? EOp::BitAnd : k == "or" ? EOp::BitOr : EOp::BitXor;
        } else {
            incompatible(op, l->type, r->type);
        }
    } else {
        o = k == "="    ? EOp::Eq
            : k == "<>" ? EOp::Ne
            : k == "<"  ? EOp::Lt
            : k == ">"  ? EOp::Gt
            : k == "<=" ? EOp::Le
                        : EOp::Ge;
        // Nothing to do for two integers, as the defaults fit. A mixed pair is compared as reals,
        // so 1 = 1.0 holds.
        if (ints) {
        } else if (nums) {
            realOperands();
        } else if (a == b && (a == TCat::Str || a == TCat::Bool)) {
            c = a;
        } else {
            incompatible(op, l->type, r->type);
        }
        t = TType::Boolean;
    }
    auto e = node(o, t, op);
    e->cat = c;
    e->l = std::move(l);
    e->r = std::move(r);
    e = measured(std::move(e), op);
    // Works from the bottom up: 2 * 3 + x becomes 6 + x, but x + 2 + 3 stays as it is, because its
    // left part x + 2 is no constant.
    if (e->l->op == EOp::Const && e->r->op == EOp::Const)
        return fold(std::move(e), op);
    return e;
}

// Stores the members as pairs of low and high in args: "x in [1, 5..9]" gives 1, null, 5, 9. Code
// that walks these args has to allow for the null, as measured() and fold() do. An empty "[]"
// gives no pairs.
PExpr TParser::inSet(const TToken& op, PExpr l) {
    needOrdinal(l, op);
    const TCat c = CatOf(l->type);
    auto e = node(EOp::In, TType::Boolean, op);
    e->cat = c;
    expectSym("[");
    if (!sym("]")) {
        while (true) {
            const TToken& at = cur();
            PExpr lo = expr();
            if (CatOf(lo->type) != c)
                incompatible(at, l->type, lo->type);
            PExpr hi;
            if (sym("..")) {
                next();
                const TToken& ht = cur();
                hi = expr();
                if (CatOf(hi->type) != c)
                    incompatible(ht, l->type, hi->type);
            }
            e->args.push_back(std::move(lo));
            e->args.push_back(std::move(hi)); // null: a single value
            if (!sym(","))
                break;
            next();
        }
    }
    expectSym("]");
    e->l = std::move(l);
    return measured(std::move(e), op);
}

// Makes e fit the category of target. Integer to real is the one conversion done here; from real
// to integer a script must call Round or Trunc. Types of one category, such as Byte and Integer,
// pass without a new node.
PExpr TParser::coerce(PExpr e, TType target, const TToken& at) {
    if (e->arr && e->op != EOp::Index)
        fail(at, QStringLiteral("Incompatible types: array"));
    const TCat s = CatOf(e->type), t = CatOf(target);
    if (s == t && s != TCat::None)
        return e;
    if (s == TCat::Int && t == TCat::Real) {
        auto n = node(EOp::IntToReal, TType::Double, at);
        n->l = std::move(e);
        n = measured(std::move(n), at);
        return n->l->op == EOp::Const ? fold(std::move(n), at) : std::move(n);
    }
    incompatible(at, target, e->type);
}

// Replaces an operator or conversion over constants by its value and returns other trees
// unchanged. A run error, which builtin() leaves for the run, is reported here as a compile error
// at the operator.
PExpr TParser::fold(PExpr e, const TToken& at) {
    // only trees of constants are worked out here
    if ((e->l && e->l->op != EOp::Const) || (e->r && e->r->op != EOp::Const))
        return e;
    for (const PExpr& x : e->args)
        if (x && x->op != EOp::Const)
            return e;
    try {
        // Runs the evaluator in the middle of compiling; this works because the operands are
        // constants and need no frame or variable.
        TValue v = impl_.Eval(*e);
        auto c = node(EOp::Const, e->type, at);
        c->k = std::move(v);
        c->k.type = e->type;
        return c;
    } catch (const TRunError& err) {
        fail(at, err.message);
    }
}

} // namespace

// Adds the routines, globals and types of the text to impl. The host routines must already be
// entered there, as calls to them are resolved by name during parsing. After false, err holds the
// position and message, and impl keeps what was added before the error.
bool CompileProgram(TScript::TImpl& impl, const QString& text, TError& err) {
    std::vector<TToken> toks;
    if (!Tokenize(text, toks, err))
        return false;
    try {
        TParser p(impl, toks);
        p.Program();
    } catch (const TCompileError& e) {
        err.line = e.line;
        err.col = e.col;
        err.message = e.message;
        return false;
    }
    return true;
}

// Reads one heading for a host routine into r; after false r may be partly filled.
bool ParseHeading(const QString& text, TRoutine& r, TError& err) {
    std::vector<TToken> toks;
    if (!Tokenize(text, toks, err))
        return false;
    // An empty TImpl to parse against, so only base type names are known in a heading. It may end
    // with this function because r holds its parameter types by value.
    TScript::TImpl none;
    try {
        TParser p(none, toks);
        p.Heading(r, true);
    } catch (const TCompileError& e) {
        err.line = e.line;
        err.col = e.col;
        err.message = e.message;
        return false;
    }
    return true;
}

} // namespace pas
