/*
 * Runs a compiled script by walking its statement and expression trees. A host registers its own
 * routines with AddMethod, builds the program with Compile, and starts a routine with Call, which
 * is refused until a Compile has succeeded. Call hands over to Invoke, which lays out a frame and
 * passes the body to Exec; Exec works out values through Eval or the leaner EvalInt, and these
 * come back to Invoke for nested calls. Frames are windows in one shared value stack marked by bp
 * and sp, while globals live apart and keep their values between calls. A run-time failure is
 * thrown as TRunError from any depth and becomes error_ in Call.
 */
#include "platform/pascal/pascal_tree.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <pthread.h>

namespace pas {

namespace {

// Integer arithmetic is 32-bit and wraps in two's complement, as the language's Integer does.
int64_t Wrap(uint64_t v) {
    // Keeps the low 32 bits and extends their sign: 2147483647 + 1 arrives as 0x80000000 and
    // leaves as -2147483648. Callers do the arithmetic on uint64_t because signed overflow would
    // be undefined.
    return int64_t(int32_t(uint32_t(v)));
}

// A script cannot build texts without bound.
constexpr qsizetype kMaxString = 1 << 24;

QString IntText(const QString& s) {
    return QStringLiteral("'%1' is not a valid integer value").arg(s);
}

// Integer text as the old conversion reads it: leading blanks, a sign, decimal or $hex/0x hex.
bool ParseInt(const QString& text, int64_t& out) {
    int k = 0;
    while (k < text.size() && text[k] <= u' ')
        ++k;
    bool neg = false;
    if (k < text.size() && (text[k] == u'-' || text[k] == u'+')) {
        neg = text[k] == u'-';
        ++k;
    }
    int base = 10;
    if (k < text.size() && text[k] == u'$') {
        base = 16;
        ++k;
    } else if (k + 1 < text.size() && text[k] == u'0' &&
               (text[k + 1] == u'x' || text[k + 1] == u'X')) {
        base = 16;
        k += 2;
    }
    // A text that ends after its blanks, sign or prefix has no digits and is refused. Trailing
    // blanks are refused too, by the digit test in the loop.
    if (k >= text.size())
        return false;
    int64_t v = 0;
    for (; k < text.size(); ++k) {
        // The conversion yields 0 for a character it cannot read, so dg counts only once the test
        // below has accepted the character.
        const int dg = QString(text[k]).toInt(nullptr, base);
        const bool digit = base == 10 ? text[k].isDigit() && text[k].unicode() < 128
                                      : (text[k].isDigit() ||
                                         (text[k].toLower() >= u'a' && text[k].toLower() <= u'f'));
        if (!digit)
            return false;
        v = v * base + dg;
        // Testing after each digit keeps v at or below 4294967295 before the next multiplication,
        // so a text of any length cannot overflow the 64-bit v.
        if (v > int64_t(std::numeric_limits<uint32_t>::max()))
            return false;
    }
    if (base == 10) {
        // The negative range reaches one further: -2147483648 is accepted, 2147483648 without the
        // minus is not.
        if (neg ? v > 2147483648LL : v > 2147483647LL)
            return false;
    } else if (v > 0x7FFFFFFF) {
        // Eight hex digits spell a bit pattern, so $FFFFFFFF gives -1.
        v = int64_t(int32_t(uint32_t(v))); // hex texts of negative numbers
    }
    out = neg ? -v : v;
    return true;
}

// Changes only the 26 ASCII letters; accented and other letters stay as they are and the length
// never changes, which QString's own case conversion would not promise.
QString AsciiCase(const QString& s, bool upper) {
    QString r = s;
    for (QChar& c : r) {
        const char16_t u = c.unicode();
        if (upper && u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - 32));
        else if (!upper && u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
    }
    return r;
}

// Rounds by the current floating point mode, which by default sends ties to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4. The limits lie just inside the 64-bit range, because casting a
// double beyond it is undefined.
int64_t RoundedToInt(double v) {
    const double r = std::nearbyint(v);
    if (!std::isfinite(r) || r >= 9.2e18 || r <= -9.2e18)
        throw TRunError{QStringLiteral("Invalid floating point operation")};
    return int64_t(r);
}

// Serves doubles directly and other kinds through a three-way result compared with 0. With a NaN
// on either side only Ne is true. An operator that is no comparison ends in the throw below.
template <class T> TValue Compare(EOp op, const T& x, const T& y) {
    switch (op) {
    case EOp::Eq:
        return TValue::Bool(x == y);
    case EOp::Ne:
        return TValue::Bool(x != y);
    case EOp::Lt:
        return TValue::Bool(x < y);
    case EOp::Gt:
        return TValue::Bool(x > y);
    case EOp::Le:
        return TValue::Bool(x <= y);
    case EOp::Ge:
        return TValue::Bool(x >= y);
    default:
        break;
    }
    throw TRunError{QStringLiteral("Invalid operation")};
}

// A binary operator on whole numbers; comparisons give 0 or 1.
int64_t IntBinary(EOp op, int64_t x, int64_t y) {
    switch (op) {
    case EOp::Add:
        return Wrap(uint64_t(x) + uint64_t(y));
    case EOp::Sub:
        return Wrap(uint64_t(x) - uint64_t(y));
    case EOp::Mul:
        return Wrap(uint64_t(x) * uint64_t(y));
    case EOp::IDiv:
    case EOp::Mod:
        if (y == 0)
            throw TRunError{QStringLiteral("Division by zero")};
        // Dividing by -1 is done as a negation so that the result wraps: -2147483648 div -1 gives
        // -2147483648 again. The remainder is 0 for any x.
        if (y == -1)
            return op == EOp::IDiv ? Wrap(0 - uint64_t(x)) : 0;
        // Division truncates toward zero and the remainder takes the sign of x: -7 div 3 is -2 and
        // -7 mod 3 is -1.
        return op == EOp::IDiv ? x / y : x % y;
    case EOp::BitAnd:
        return x & y;
    case EOp::BitOr:
        return x | y;
    case EOp::BitXor:
        return x ^ y;
    case EOp::Shl:
        // Only the low five bits of the count matter, so 1 shl 33 equals 1 shl 1, which is 2. The
        // cast back to signed makes 1 shl 31 negative.
        return int32_t(uint32_t(x) << (y & 31));
    case EOp::Shr:
        // Shifts the 32-bit pattern and fills with zeros, not with the sign: -1 shr 28 gives 15.
        return int64_t(uint32_t(x) >> (y & 31));
    case EOp::Eq:
        return x == y;
    case EOp::Ne:
        return x != y;
    case EOp::Lt:
        return x < y;
    case EOp::Gt:
        return x > y;
    case EOp::Le:
        return x <= y;
    case EOp::Ge:
        return x >= y;
    default:
        break;
    }
    throw TRunError{QStringLiteral("Invalid operation")};
}

// Where this thread's stack would run out under a script: its end, less the reserve one call
// keeps free for what it may take below the frame it checks in (TImpl::StackReserve). Null
// when the thread does not tell its stack.
const char* NativeStackFloor() {
    // Worked out on a thread's first call and then kept for that thread, so later calls do not
    // query pthread again.
    thread_local const char* const floor = []() -> const char* {
        pthread_attr_t a;
        if (pthread_getattr_np(pthread_self(), &a) != 0)
            return nullptr;
        void* low = nullptr;
        size_t size = 0;
        const bool ok = pthread_attr_getstack(&a, &low, &size) == 0;
        // The attributes filled in by pthread_getattr_np may own memory, so they are released
        // before either way out.
        pthread_attr_destroy(&a);
        if (!ok)
            return nullptr;
        // The stack grows down towards low, so the floor lies above it by the reserve. The min
        // keeps the floor within a stack smaller than that reserve.
        return static_cast<const char*>(low) + std::min(size, TScript::TImpl::StackReserve(size));
    }();
    return floor;
}

} // namespace

// Gives up to 15 significant digits and rewrites the exponent form without plus sign or padding
// zeros: 1e+20 becomes 1E20 and 1e-05 becomes 1E-5.
QString FloatToStr(double v) {
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString s = QString::number(v, 'g', 15);
    const int e = s.indexOf(u'e');
    if (e < 0)
        return s;
    QString exp = s.mid(e + 1);
    QString sign;
    if (exp.startsWith(u'-'))
        sign = QStringLiteral("-");
    if (exp.startsWith(u'-') || exp.startsWith(u'+'))
        exp.remove(0, 1);
    // Stops at the last digit so that the exponent can never become empty.
    while (exp.size() > 1 && exp.startsWith(u'0'))
        exp.remove(0, 1);
    return s.left(e) + u'E' + sign + exp;
}

// ---------------------------------------------------------------------------------------------
// the machine

void TScript::TImpl::Fail(const QString& message) {
    // Throws, so control does not come back to the failing step; Call catches the error and adds
    // the position and the routine name.
    throw TRunError{message};
}

// Makes a value fit the declared type t, whatever type v came with. Whole numbers are cut to their
// width: 300 stored in a Byte gives 44, and -1 in a Word gives 65535. Only the field that t uses
// is written, so the other fields of dst may hold older contents and must not be read.
void TScript::TImpl::Store(TValue& dst, TType t, TValue&& v) {
    dst.type = t;
    switch (t) {
    case TType::Integer:
        dst.i = int32_t(uint32_t(uint64_t(v.i)));
        break;
    case TType::Byte:
        dst.i = uint8_t(uint64_t(v.i));
        break;
    case TType::Word:
        dst.i = uint16_t(uint64_t(v.i));
        break;
    case TType::Boolean:
        dst.i = v.i != 0 ? 1 : 0;
        break;
    case TType::Double:
        dst.d = v.AsReal();
        break;
    case TType::Single:
        // The trip through float drops the digits a Single cannot hold, so later arithmetic sees
        // the rounded number.
        dst.d = double(float(v.AsReal()));
        break;
    case TType::String:
        dst.s = std::move(v.s);
        break;
    case TType::Void:
        break;
    }
}

// Drops the program but leaves the host routines, so they survive a new Compile. The stack gets
// its full size here and calls only move sp and bp within it; growing it during a run would break
// the slot pointers held in ref and by Addr's callers.
void TScript::TImpl::ResetProgram() {
    routines.clear();
    routineByKey.clear();
    globalByKey.clear();
    types.clear();
    globals.clear();
    stack.assign(kStackSlots, TValue());
    sp = bp = 0;
    depth = 0;
    cur = nullptr;
    compiled = false;
}

// Charges one statement to the budget. The position is recorded before the checks so that an error
// here, or later in the statement, reports this line.
void TScript::TImpl::Step(int line, int col) {
    curLine = line;
    curCol = col;
    ++steps;
    // A limit of 1000 lets 1000 steps pass and fails on the next one; zero or less means no limit.
    if (maxSteps > 0 && steps > maxSteps)
        Fail(QStringLiteral("The call ran more than %1 statements").arg(maxSteps));
    // The clock is read only at every 1024th step to keep its cost low. Time spent inside a host
    // routine is therefore noticed only when statements run again.
    if (maxMs > 0 && clockMs && (steps & 1023) == 0 && clockMs() - startMs > maxMs)
        Fail(QStringLiteral("The call ran longer than %1 ms").arg(maxMs));
}

// Yields the storage slot behind a variable, for assignments, var arguments and array reads. A
// RefLocal gives the caller's slot it points to, not its own. Anything without storage, such as a
// constant, fails.
TValue* TScript::TImpl::Addr(const TExpr& e) {
    switch (e.op) {
    case EOp::Global:
        return &globals[size_t(e.a)];
    case EOp::Local:
        return &stack[bp + size_t(e.a)];
    case EOp::RefLocal:
        return stack[bp + size_t(e.a)].ref;
    case EOp::Index: {
        TValue* base = Addr(*e.l);
        const TTypeInfo& t = *e.arr;
        int64_t flat = 0;
        for (int d = 0; d < t.dims; ++d) {
            const int64_t ix = EvalInt(*e.args[size_t(d)]);
            const int64_t lo = t.lo[size_t(d)], hi = t.hi[size_t(d)];
            if (ix < lo || ix > hi)
                Fail(QStringLiteral("Range check error: index %1 outside %2..%3")
                         .arg(ix)
                         .arg(lo)
                         .arg(hi));
            // Flattens the indexes row by row, the last one moving fastest. For bounds 1..3 and
            // 0..4, index [2, 3] gives first 1, then 1 * 5 + 3 = 8. GlobalAt relies on the same
            // layout.
            flat = flat * (hi - lo + 1) + (ix - lo);
        }
        return base + flat;
    }
    default:
        break;
    }
    Fail(QStringLiteral("Variable required"));
}

// The short way for whole numbers and booleans, whose value lies in i: it avoids building a
// TValue, with its text member, at each node. Operators it does not handle go to Eval. It must not
// be used for real or text results, since only i is returned.
int64_t TScript::TImpl::EvalInt(const TExpr& e) {
    if (!e.chain.empty())
        return e.intChain ? ChainInt(e) : Chain(e).i;
    switch (e.op) {
    case EOp::Const:
        return e.k.i;
    case EOp::Global:
        return globals[size_t(e.a)].i;
    case EOp::Local:
        return stack[bp + size_t(e.a)].i;
    case EOp::RefLocal:
        return stack[bp + size_t(e.a)].ref->i;
    case EOp::Index:
        return Addr(e)->i;
    case EOp::Add:
        if (e.cat == TCat::Int)
            return Wrap(uint64_t(EvalInt(*e.l)) + uint64_t(EvalInt(*e.r)));
        break;
    case EOp::Sub:
        if (e.cat == TCat::Int)
            return Wrap(uint64_t(EvalInt(*e.l)) - uint64_t(EvalInt(*e.r)));
        break;
    case EOp::Mul:
        if (e.cat == TCat::Int)
            return Wrap(uint64_t(EvalInt(*e.l)) * uint64_t(EvalInt(*e.r)));
        break;
    case EOp::Eq:
    case EOp::Ne:
    case EOp::Lt:
    case EOp::Gt:
    case EOp::Le:
    case EOp::Ge:
        // The category is that of the operands. Comparing reals or texts also gives a boolean, but
        // has to go through Eval, which reads the right fields.
        if (e.cat == TCat::Int) {
            // Held in locals so that the left operand runs first; as call arguments their order
            // would be open.
            const int64_t x = EvalInt(*e.l), y = EvalInt(*e.r);
            return IntBinary(e.op, x, y);
        }
        break;
    case EOp::AndThen:
        return EvalInt(*e.l) != 0 && EvalInt(*e.r) != 0;
    case EOp::OrElse:
        return EvalInt(*e.l) != 0 || EvalInt(*e.r) != 0;
    case EOp::Not:
        if (e.cat == TCat::Bool)
            return EvalInt(*e.l) == 0;
        break;
    default:
        break;
    }
    return Eval(e).i;
}

// The general evaluator, giving a value of any type. A node with a chain is handled before the
// switch, as its own operator is already the last entry to be applied there.
TValue TScript::TImpl::Eval(const TExpr& e) {
    if (!e.chain.empty())
        return Chain(e);
    switch (e.op) {
    case EOp::Const:
        return e.k;
    case EOp::Global:
        return globals[size_t(e.a)];
    case EOp::Local:
        return stack[bp + size_t(e.a)];
    case EOp::RefLocal:
        return *stack[bp + size_t(e.a)].ref;
    case EOp::Index:
        return *Addr(e);
    case EOp::Neg: {
        TValue v = Eval(*e.l);
        if (e.cat == TCat::Real)
            return TValue::Real(-v.d);
        // Negating -2147483648 wraps back to itself.
        return TValue::Int(Wrap(0 - uint64_t(v.i)));
    }
    case EOp::Not: {
        const TValue v = Eval(*e.l);
        // On whole numbers Not flips the bits, so not 0 is -1 and not 5 is -6; on booleans it is
        // logical.
        return e.cat == TCat::Bool ? TValue::Bool(v.i == 0) : TValue::Int(int32_t(~v.i));
    }
    case EOp::IntToReal:
        return TValue::Real(double(Eval(*e.l).i));
    case EOp::AndThen:
        return TValue::Bool(EvalBool(*e.l) && EvalBool(*e.r));
    case EOp::OrElse:
        return TValue::Bool(EvalBool(*e.l) || EvalBool(*e.r));
    case EOp::BoolXor:
        return TValue::Bool(EvalBool(*e.l) != EvalBool(*e.r));
    case EOp::In: {
        // The set is kept as pairs of low and high, with a null high for a single value: [1, 5..9]
        // is 1, null, 5, 9. The value 7 misses 1..1 and then matches 5..9. Later elements are not
        // evaluated after a match, and a range whose low exceeds its high matches nothing.
        const int64_t v = Eval(*e.l).i;
        for (size_t k = 0; k + 1 < e.args.size(); k += 2) {
            const int64_t lo = Eval(*e.args[k]).i;
            const int64_t hi = e.args[k + 1] ? Eval(*e.args[k + 1]).i : lo;
            if (v >= lo && v <= hi)
                return TValue::Bool(true);
        }
        return TValue::Bool(false);
    }
    case EOp::Call: {
        TValue r;
        Invoke(*routines[size_t(e.a)], e.args, &r);
        return r;
    }
    case EOp::Extern:
        return CallExtern(*externs[size_t(e.a)], e.args);
    case EOp::Builtin:
        return Builtin(e);
    default:
        break;
    }
    // binary operators
    TValue a = Eval(*e.l);
    const TValue b = Eval(*e.r);
    // Passing a by move lets a text sum append to the left operand's buffer.
    return Binary(e, std::move(a), b);
}

// Evaluates a run of left-nested operators in a loop, so a long sum costs no native stack per
// operator. The chain lists the nodes innermost first: for 10 - 3 - 2 the start is 10, then 7,
// then 5.
TValue TScript::TImpl::Chain(const TExpr& top) {
    TValue acc = Eval(*top.chain.front()->l);
    for (const TExpr* n : top.chain) {
        switch (n->op) {
        case EOp::IntToReal:
            acc = TValue::Real(double(acc.i));
            break;
        case EOp::AndThen:
            // A false acc skips this right side only. The loop goes on, so in (False and x) or y
            // the x is skipped and y still runs.
            acc = TValue::Bool(acc.i != 0 && EvalBool(*n->r));
            break;
        case EOp::OrElse:
            acc = TValue::Bool(acc.i != 0 || EvalBool(*n->r));
            break;
        case EOp::BoolXor:
            acc = TValue::Bool((acc.i != 0) != EvalBool(*n->r));
            break;
        default: {
            const TValue b = Eval(*n->r);
            acc = Binary(*n, std::move(acc), b);
            break;
        }
        }
    }
    return acc;
}

// The same walk as Chain on bare numbers. intChain may be set only where each operand and partial
// result is a whole number or boolean, because nothing but i is carried along.
int64_t TScript::TImpl::ChainInt(const TExpr& top) {
    int64_t x = EvalInt(*top.chain.front()->l);
    for (const TExpr* n : top.chain) {
        switch (n->op) {
        case EOp::AndThen:
            x = x != 0 && EvalInt(*n->r) != 0;
            break;
        case EOp::OrElse:
            x = x != 0 || EvalInt(*n->r) != 0;
            break;
        case EOp::BoolXor:
            x = (x != 0) != (EvalInt(*n->r) != 0);
            break;
        default:
            x = IntBinary(n->op, x, EvalInt(*n->r));
            break;
        }
    }
    return x;
}

// The category tells which field the operands use, not what the result is: two reals compared give
// a boolean. Both operands must already be of that category; nothing is converted here.
TValue TScript::TImpl::Binary(const TExpr& e, TValue a, const TValue& b) {
    switch (e.cat) {
    case TCat::Int: {
        TValue v;
        // The type comes from the node because IntBinary also serves comparisons, whose 0 or 1 is
        // not an Integer.
        v.type = e.type;
        v.i = IntBinary(e.op, a.i, b.i);
        return v;
    }
    case TCat::Real: {
        const double x = a.d, y = b.d;
        switch (e.op) {
        case EOp::Add:
            return TValue::Real(x + y);
        case EOp::Sub:
            return TValue::Real(x - y);
        case EOp::Mul:
            return TValue::Real(x * y);
        case EOp::RDiv:
            // Tested explicitly, since floating point division would quietly give an infinity or
            // NaN. Negative zero counts as zero too.
            if (y == 0)
                Fail(QStringLiteral("Division by zero"));
            return TValue::Real(x / y);
        default:
            return Compare(e.op, x, y);
        }
        break;
    }
    case TCat::Str:
    case TCat::Bool: {
        if (e.op == EOp::Add) {
            // Checked before appending, so an oversized text is never built. A result of exactly
            // kMaxString characters is still allowed.
            if (a.s.size() + b.s.size() > kMaxString)
                Fail(QStringLiteral("String longer than %1 characters").arg(kMaxString));
            a.s += b.s;
            return a;
        }
        // Texts are ordered by character code, not by locale, so 'B' comes before 'a'. False comes
        // before True.
        const int c = e.cat == TCat::Str ? QString::compare(a.s, b.s, Qt::CaseSensitive)
                                         : int(a.i) - int(b.i);
        return Compare(e.op, c, 0);
    }
    case TCat::None:
        break;
    }
    Fail(QStringLiteral("Invalid operation"));
}

TValue TScript::TImpl::Builtin(const TExpr& e) {
    // Each use of arg(k) runs the argument again, with its side effects, so a value needed twice
    // must be kept in a local.
    auto arg = [&](size_t k) { return Eval(*e.args[k]); };
    switch (TBuiltin(e.a)) {
    case TBuiltin::IntToStr:
        return TValue::Str(QString::number(arg(0).i));
    case TBuiltin::IntToHex: {
        const int64_t v = arg(0).i;
        const int64_t digits = arg(1).i;
        // Negative numbers are shown as their 32-bit pattern: -1 gives FFFFFFFF.
        QString s = QString::number(v < 0 ? uint64_t(uint32_t(v)) : uint64_t(v), 16).toUpper();
        // The digit count only pads and never cuts: 255 with 4 digits gives 00FF, with 1 digit FF.
        // Padding stops at 32 characters.
        if (digits > s.size())
            s = QString(int(std::min<int64_t>(digits, 32) - s.size()), u'0') + s;
        return TValue::Str(s);
    }
    case TBuiltin::FloatToStr:
        return TValue::Str(FloatToStr(arg(0).d));
    case TBuiltin::StrToInt: {
        const TValue s = arg(0);
        int64_t v = 0;
        if (!ParseInt(s.s, v))
            Fail(IntText(s.s));
        return TValue::Int(v);
    }
    case TBuiltin::StrToIntDef: {
        const TValue s = arg(0);
        const TValue def = arg(1);
        int64_t v = 0;
        // Both arguments have been evaluated by now, so the default's side effects happen even
        // when the text is a valid number.
        return TValue::Int(ParseInt(s.s, v) ? v : def.i);
    }
    case TBuiltin::StrToFloat: {
        const TValue s = arg(0);
        bool ok = false;
        const QString t = s.s.trimmed();
        const double v = t.toDouble(&ok);
        // Any comma is refused, whatever the conversion made of it; only a point separates
        // decimals.
        if (!ok || t.contains(u','))
            Fail(QStringLiteral("'%1' is not a valid floating point value").arg(s.s));
        return TValue::Real(v);
    }
    case TBuiltin::Round:
        return TValue::Int(RoundedToInt(arg(0).d));
    case TBuiltin::Trunc: {
        const double v = arg(0).d;
        // The range is tested before the cast, which would be undefined for NaN, infinities and
        // values too large for 64 bits.
        if (!std::isfinite(v) || v >= 9.2e18 || v <= -9.2e18)
            Fail(QStringLiteral("Invalid floating point operation"));
        return TValue::Int(int64_t(std::trunc(v)));
    }
    case TBuiltin::Sqrt: {
        const double v = arg(0).d;
        if (v < 0)
            Fail(QStringLiteral("Invalid floating point operation"));
        return TValue::Real(std::sqrt(v));
    }
    case TBuiltin::Frac: {
        const double v = arg(0).d;
        // Keeps the sign of the argument: -2.75 gives -0.75.
        return TValue::Real(v - std::trunc(v));
    }
    case TBuiltin::Int:
        return TValue::Real(std::trunc(arg(0).d));
    case TBuiltin::AbsI: {
        const int64_t v = arg(0).i;
        return TValue::Int(v < 0 ? -v : v);
    }
    case TBuiltin::AbsR:
        return TValue::Real(std::fabs(arg(0).d));
    case TBuiltin::Inc:
    case TBuiltin::Dec: {
        // The amount is evaluated before the address is taken, so an index in the target sees any
        // change that evaluation made.
        const int64_t by = e.args.size() > 1 ? arg(1).i : 1;
        TValue* v = Addr(*e.args[0]);
        // The slot's own type decides how the result is cut, so a Byte at 255 increments to 0.
        // This relies on slots always carrying their declared type.
        const TType t = v->type;
        TValue n = TValue::Int(TBuiltin(e.a) == TBuiltin::Inc ? v->i + by : v->i - by);
        Store(*v, t, std::move(n));
        return TValue();
    }
    case TBuiltin::Length:
        return TValue::Int(arg(0).s.size());
    case TBuiltin::Copy: {
        // 1-based; a start below 1 counts as 1, counts are clamped to the text
        const TValue s = arg(0);
        int64_t index = arg(1).i;
        // Without a count the rest of the text is meant; the largest Integer stands for it until
        // the clamp below.
        int64_t count = e.args.size() > 2 ? arg(2).i : std::numeric_limits<int32_t>::max();
        const int64_t len = s.s.size();
        if (index < 1)
            index = 1;
        if (index > len || count <= 0)
            return TValue::Str(QString());
        // For Copy('hello', 4, 10) the count becomes min(10, 5 - 4 + 1) = 2 and the result is
        // 'lo'.
        count = std::min(count, len - index + 1);
        return TValue::Str(s.s.mid(qsizetype(index - 1), qsizetype(count)));
    }
    case TBuiltin::Pos: {
        const TValue sub = arg(0);
        const TValue s = arg(1);
        // An empty search text counts as not found, whereas indexOf would find it at the start.
        // Otherwise a miss is -1 + 1 = 0, and 'lo' in 'hello' is 3 + 1 = 4.
        if (sub.s.isEmpty())
            return TValue::Int(0);
        return TValue::Int(s.s.indexOf(sub.s) + 1);
    }
    case TBuiltin::UpperCase:
        return TValue::Str(AsciiCase(arg(0).s, true));
    case TBuiltin::LowerCase:
        return TValue::Str(AsciiCase(arg(0).s, false));
    case TBuiltin::Trim: {
        const TValue s = arg(0);
        qsizetype a = 0, b = s.s.size();
        // Strips blanks and the control characters below them, but not wider Unicode spaces, which
        // QString's trimmed would also remove.
        while (a < b && s.s[a] <= u' ')
            ++a;
        while (b > a && s.s[b - 1] <= u' ')
            --b;
        return TValue::Str(s.s.mid(a, b - a));
    }
    case TBuiltin::Odd:
        return TValue::Bool((arg(0).i & 1) != 0);
    case TBuiltin::Ord:
        return TValue::Int(arg(0).i);
    case TBuiltin::Chr:
        // Takes the low 16 bits as one UTF-16 unit, so 65 and 65601 both give 'A'.
        return TValue::Str(QString(QChar(char16_t(uint16_t(arg(0).i)))));
    case TBuiltin::MinI:
        return TValue::Int(std::min(arg(0).i, arg(1).i));
    case TBuiltin::MaxI:
        return TValue::Int(std::max(arg(0).i, arg(1).i));
    case TBuiltin::MinR:
        return TValue::Real(std::min(arg(0).d, arg(1).d));
    case TBuiltin::MaxR:
        return TValue::Real(std::max(arg(0).d, arg(1).d));
    case TBuiltin::CharAt: {
        const TValue t = arg(0);
        const int64_t i = arg(1).i;
        // Positions count from 1, so on an empty text each index fails.
        if (i < 1 || i > t.s.size())
            Fail(
                QStringLiteral("Range check error: index %1 outside 1..%2").arg(i).arg(t.s.size()));
        return TValue::Str(QString(t.s[qsizetype(i - 1)]));
    }
    }
    Fail(QStringLiteral("Invalid operation"));
}

// Reserves the frame at sp, binds the arguments while bp still points to the caller, then switches
// to the new frame and runs the body. A null result discards the returned value. If something
// throws, nothing is unwound here; Call resets the machine.
void TScript::TImpl::Invoke(const TRoutine& r, const std::vector<PExpr>& args, TValue* result) {
    // The calls' depth bounds the script's own stack; the native one, which a call of deep
    // expressions fills faster, is watched as well, on whichever thread the script runs.
    if (depth >= kMaxDepth || sp + size_t(r.frame) > stack.size() ||
        (stackFloor && static_cast<const char*>(__builtin_frame_address(0)) < stackFloor))
        Fail(QStringLiteral("Stack overflow"));
    const size_t base = sp;
    sp += size_t(r.frame);
    // Arguments are worked out in the caller's frame; calls among them stack above this one.
    for (size_t k = 0; k < r.params.size(); ++k) {
        const TParam& p = r.params[k];
        TValue& slot = stack[base + size_t(p.off)];
        // A var parameter stores the address of the argument's slot. When the argument is itself a
        // var parameter, Addr gives the original slot, so access stays one step however deep the
        // calls go.
        if (p.byRef)
            slot.ref = Addr(*args[k]);
        else
            Store(slot, p.type.base, Eval(*args[k]));
    }
    // Frames reuse slots that earlier calls have filled, so the listed ones get their type and
    // start contents again before the body runs. An array takes count slots in a row.
    for (const TSlotInit& in : r.inits) {
        for (int32_t k = 0; k < in.count; ++k) {
            TValue& v = stack[base + size_t(in.off + k)];
            v.type = in.type;
            v.i = 0;
            v.s = QString();
        }
    }
    const size_t savedBp = bp;
    const TRoutine* savedCur = cur;
    bp = base;
    cur = &r;
    ++depth;
    // The flow value ends here, so an Exit leaves this routine and not its caller.
    Exec(*r.body);
    // Slot 0 of the frame holds the function result. It is moved out before sp gives the slots
    // back.
    if (result)
        *result = std::move(stack[base]);
    // Runs only on a normal return. After a throw cur still names the failing routine, and Call
    // reads it for the error.
    bp = savedBp;
    cur = savedCur;
    --depth;
    sp = base;
}

TValue TScript::TImpl::CallExtern(const TRoutine& r, const std::vector<PExpr>& args) {
    // The arguments live on the frame stack above the running frame, so a host call among
    // them stacks above these and nothing is allocated.
    const size_t n = r.params.size();
    if (sp + n > stack.size())
        Fail(QStringLiteral("Stack overflow"));
    const size_t base = sp;
    // Claimed before the arguments are evaluated, so that a script call among them cannot
    // overwrite those already stored.
    sp += n;
    for (size_t k = 0; k < n; ++k) {
        const TType t = r.params[k].type.base;
        if (CatOf(t) == TCat::Int || t == TType::Boolean) {
            TValue v;
            v.i = EvalInt(*args[k]);
            Store(stack[base + k], t, std::move(v));
        } else {
            Store(stack[base + k], t, Eval(*args[k]));
        }
    }
    // The span points into the stack, so a handler may use it only until it returns; the next call
    // reuses the slots. cur stays unchanged, so a failure here is reported under the calling
    // routine.
    TValue out = r.handler(TCall{r.upper, r.externIndex, std::span<const TValue>(&stack[base], n)});
    sp = base;
    if (!r.isFunc)
        return TValue();
    TValue res;
    // The declared result type wins over what the handler returned. A text function that got
    // something else gives an empty text, and whole numbers are cut to their width by Store.
    switch (CatOf(r.result)) {
    case TCat::Real:
        Store(res, r.result, TValue::Real(out.AsReal()));
        break;
    case TCat::Str:
        Store(res, r.result, TValue::Str(out.type == TType::String ? out.s : QString()));
        break;
    default:
        Store(res, r.result, TValue::Int(out.AsInt()));
        break;
    }
    return res;
}

// Runs one statement and tells how it ended. Loops consume Break and Continue, while Exit travels
// up through them to Invoke.
TScript::TImpl::TFlow TScript::TImpl::Exec(const TStmt& s) {
    switch (s.op) {
    case SOp::Assign: {
        Step(s.line, s.col);
        // In both branches the value is computed before the target's address, so if the right side
        // of a[i] := f changes i, the new i is used. Whole numbers and booleans take the cheaper
        // EvalInt.
        if (CatOf(s.store) == TCat::Int || s.store == TType::Boolean) {
            TValue v;
            v.i = EvalInt(*s.value);
            Store(*Addr(*s.target), s.store, std::move(v));
            return TFlow::Normal;
        }
        TValue v = Eval(*s.value);
        Store(*Addr(*s.target), s.store, std::move(v));
        return TFlow::Normal;
    }
    case SOp::Eval:
        Step(s.line, s.col);
        Eval(*s.value);
        return TFlow::Normal;
    case SOp::Block:
        for (const PStmt& x : s.list) {
            const TFlow f = Exec(*x);
            // Break, Continue and Exit skip the rest of the block and go to whoever ran it.
            if (f != TFlow::Normal)
                return f;
        }
        return TFlow::Normal;
    case SOp::If:
        // down an else-if ladder in a loop
        for (const TStmt* x = &s;; x = x->s2.get()) {
            // Each condition tried counts as a step, and a long ladder adds no native stack depth.
            Step(x->line, x->col);
            if (EvalBool(*x->value))
                return Exec(*x->s1);
            if (!x->s2)
                return TFlow::Normal;
            if (x->s2->op != SOp::If)
                return Exec(*x->s2);
        }
    case SOp::While:
        while (true) {
            // Charged on each pass, so a loop with an empty body still meets the budget.
            Step(s.line, s.col);
            if (!EvalBool(*s.value))
                return TFlow::Normal;
            const TFlow f = Exec(*s.s1);
            // Continue needs no test, as going round to the condition is just what it means.
            if (f == TFlow::Break)
                return TFlow::Normal;
            if (f == TFlow::Exit)
                return f;
        }
    case SOp::Repeat:
        while (true) {
            Step(s.line, s.col);
            for (const PStmt& x : s.list) {
                const TFlow f = Exec(*x);
                if (f == TFlow::Break)
                    return TFlow::Normal;
                if (f == TFlow::Exit)
                    return f;
                // Leaves only the inner list loop, so Continue still reaches the until condition
                // below.
                if (f == TFlow::Continue)
                    break;
            }
            if (EvalBool(*s.value))
                return TFlow::Normal;
        }
    case SOp::For: {
        Step(s.line, s.col);
        // Both bounds are evaluated once, before the first pass; changing them in the body has no
        // effect on the loop.
        const int64_t from = EvalInt(*s.value);
        const int64_t to = EvalInt(*s.value2);
        // The counter is separate from the script's variable and wider: a loop up to 2147483647
        // ends when i reaches 2147483648 instead of wrapping, and assigning the variable in the
        // body does not change the number of passes. An empty range leaves the variable untouched.
        for (int64_t i = from; s.downto ? i >= to : i <= to; s.downto ? --i : ++i) {
            Step(s.line, s.col);
            Store(*Addr(*s.target), s.store, TValue::Int(i));
            const TFlow f = Exec(*s.s1);
            if (f == TFlow::Break)
                break;
            if (f == TFlow::Exit)
                return f;
        }
        return TFlow::Normal;
    }
    case SOp::Case: {
        Step(s.line, s.col);
        const int64_t v = EvalInt(*s.value);
        // Arms are tried in order and the first match wins, with both range ends included. With no
        // match and no else part the statement does nothing.
        for (const TCaseArm& arm : s.arms)
            for (const auto& r : arm.ranges)
                if (v >= r.first && v <= r.second)
                    return Exec(*arm.body);
        return s.s2 ? Exec(*s.s2) : TFlow::Normal;
    }
    // These three, like a block, take no step from the budget.
    case SOp::Break:
        return TFlow::Break;
    case SOp::Continue:
        return TFlow::Continue;
    case SOp::Exit:
        return TFlow::Exit;
    }
    return TFlow::Normal;
}

// ---------------------------------------------------------------------------------------------
// the public face

TScript::TScript() : d_(std::make_unique<TImpl>()) {
    d_->ResetProgram();
}
TScript::~TScript() = default;

// The host routines go together with the program, because compiled calls refer to them by index.
// The budget is kept.
void TScript::Clear() {
    d_->ResetProgram();
    d_->externs.clear();
    d_->externByKey.clear();
    error_ = TError();
}

// Refuses a heading that does not parse, an empty handler, or a name already registered, compared
// without regard to case. The reason is not stored, so error_ stays as it was.
bool TScript::AddMethod(const QString& declaration, THandler handler) {
    auto r = std::make_unique<TRoutine>();
    TError err;
    if (!ParseHeading(declaration, *r, err) || !handler)
        return false;
    const QString key = r->name.toLower();
    if (d_->externByKey.contains(key))
        return false;
    r->external = true;
    r->defined = true;
    // Taken before the push, so it equals the routine's position in externs, by which Eval finds
    // it.
    r->externIndex = int(d_->externs.size());
    r->handler = std::move(handler);
    d_->externByKey.insert(key, r->externIndex);
    d_->externs.push_back(std::move(r));
    return true;
}

int TScript::MethodCount() const {
    return int(d_->externs.size());
}

// The previous program is gone even when the new text fails, so a failed Compile leaves nothing to
// call. Host routines stay registered.
bool TScript::Compile(const QString& text) {
    d_->ResetProgram();
    error_ = TError();
    if (!CompileProgram(*d_, text, error_)) {
        d_->ResetProgram();
        return false;
    }
    d_->compiled = true;
    return true;
}

bool TScript::Compiled() const {
    return d_->compiled;
}

QString TScript::CompileErrorText() const {
    return QStringLiteral("W:%1 K:%2 > %3").arg(error_.line).arg(error_.col).arg(error_.message);
}

// The limits apply to each Call separately. Zero or less turns a limit off, and the time limit
// also needs a clock that counts in milliseconds.
void TScript::SetBudget(int64_t maxSteps, int64_t maxMs, std::function<int64_t()> clockMs) {
    d_->maxSteps = maxSteps;
    d_->maxMs = maxMs;
    d_->clockMs = std::move(clockMs);
}

// Returns -1 for an unknown name. The number is an index into the current program, so it must be
// looked up again after Compile or Clear.
int TScript::FindRoutine(const QString& name) const {
    auto it = d_->routineByKey.constFind(name.toLower());
    return it == d_->routineByKey.constEnd() ? -1 : *it;
}

bool TScript::Refuse(const TError& why) {
    // A call from a host routine while another runs leaves that call's counters as they are;
    // any other refused call ran no statement, and says so.
    if (!d_->running)
        d_->steps = 0;
    error_ = why;
    return false;
}

bool TScript::Call(const QString& name, std::span<const TValue> args, TValue* result) {
    const int id = FindRoutine(name);
    if (id < 0)
        return Refuse(TError{0, 0, QStringLiteral("Unknown routine '%1'").arg(name), name});
    return Call(id, args, result);
}

// Runs one routine from the host. result is written only on success, and globals keep whatever the
// run changed, even if it failed.
bool TScript::Call(int routine, std::span<const TValue> args, TValue* result) {
    TImpl& m = *d_;
    // There is a single stack with one set of counters, and starting again would reset them under
    // the running script.
    if (m.running)
        return Refuse(TError{m.curLine, m.curCol,
                             QStringLiteral("A call cannot start while another runs"),
                             m.cur ? m.cur->name : QString()});
    if (!m.compiled)
        return Refuse(TError{0, 0, QStringLiteral("No compiled program"), QString()});
    if (routine < 0 || size_t(routine) >= m.routines.size())
        return Refuse(TError{0, 0, QStringLiteral("Unknown routine %1").arg(routine), QString()});
    const TRoutine& r = *m.routines[size_t(routine)];
    if (args.size() != r.params.size())
        return Refuse(TError{r.line, r.col, QStringLiteral("Wrong number of arguments"), r.name});
    // A var parameter needs the address of a slot, and the constants built below have none.
    for (size_t k = 0; k < args.size(); ++k)
        if (r.params[k].byRef)
            return Refuse(
                TError{r.line, r.col, QStringLiteral("Var parameters cannot be given"), r.name});
    m.steps = 0;
    m.startMs = m.clockMs ? m.clockMs() : 0;
    m.sp = m.bp = 0;
    m.depth = 0;
    // Asked for on each call because the next one may come from another thread with its own stack.
    m.stackFloor = NativeStackFloor();
    // Host arguments become constants so the routine's own parameter code binds them.
    std::vector<PExpr> consts;
    for (size_t k = 0; k < args.size(); ++k) {
        auto e = std::make_unique<TExpr>();
        e->k = args[k];
        e->type = args[k].type;
        consts.push_back(std::move(e));
    }
    // Clears the flag on every way out, including an exception other than TRunError that a host
    // routine lets through; otherwise later calls would be refused.
    struct Running {
        bool& on;
        explicit Running(bool& b) : on(b) { on = true; }
        ~Running() { on = false; }
    } running(m.running);
    try {
        TValue out;
        m.Invoke(r, consts, &out);
        if (result)
            *result = std::move(out);
    } catch (const TRunError& e) {
        // Read before the reset below, while cur still points to the routine that failed. It is
        // null when the first Invoke failed before entering the body, and then r gives the name.
        error_ = TError{m.curLine, m.curCol, e.message, m.cur ? m.cur->name : r.name};
        m.sp = m.bp = 0;
        m.depth = 0;
        m.cur = nullptr;
        return false;
    }
    return true;
}

int64_t TScript::LastSteps() const {
    return d_->steps;
}

// Copies out a plain global by name, ignoring case. Unknown names and arrays give false and leave
// out untouched; out must not be null.
bool TScript::Global(const QString& name, TValue* out) const {
    auto it = d_->globalByKey.constFind(name.toLower());
    if (it == d_->globalByKey.constEnd() || it->type->dims != 0)
        return false;
    *out = d_->globals[size_t(it->slot)];
    return true;
}

// Reads one element of a one-dimensional array by its script index: with bounds 5..9, index 7 is
// the slot at offset 2. Other shapes and indexes out of range give false.
bool TScript::GlobalAt(const QString& name, int i, TValue* out) const {
    auto it = d_->globalByKey.constFind(name.toLower());
    if (it == d_->globalByKey.constEnd() || it->type->dims != 1 || i < it->type->lo[0] ||
        i > it->type->hi[0])
        return false;
    *out = d_->globals[size_t(it->slot + (i - it->type->lo[0]))];
    return true;
}

bool TScript::GlobalAt(const QString& name, int i, int j, TValue* out) const {
    auto it = d_->globalByKey.constFind(name.toLower());
    if (it == d_->globalByKey.constEnd())
        return false;
    const TTypeInfo& t = *it->type;
    // The dimension count is tested first, since the second pair of bounds means something only
    // for a two-dimensional array. The slot is then found as in Addr, by full rows plus the column
    // offset.
    if (t.dims != 2 || i < t.lo[0] || i > t.hi[0] || j < t.lo[1] || j > t.hi[1])
        return false;
    *out = d_->globals[size_t(it->slot + (i - t.lo[0]) * (t.hi[1] - t.lo[1] + 1) + (j - t.lo[1]))];
    return true;
}

} // namespace pas
