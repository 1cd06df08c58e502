/*
 * Answers the web application's JSON routes about machines: live data and configuration of a group
 * or one machine, a ranking of reasons, the trend, a short status and the task table. A handler
 * parses the query, checks the numbers that will index arrays, copies or reads shared state under
 * the matching read lock, and writes an object through TObj into a string that Answer makes the
 * body. Bad input leaves status 400 and no body. TObj writes its closing brace in its destructor,
 * so the string is complete only once the object's scope has ended. Clients see fields as short
 * keys and lists as "^"-joined texts, where position is the only name a figure has.
 */
#include "uServerHTTP_data.h"

#include "platform/clock.h"
#include "platform/rounding.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "tsvsr_paretoclass.h"
#include "tsvternd.h"
#include "uMES_BASE.h"
#include "uMES_DB_CFG.h"
#include "uMES_SVARRAY.h"
#include "uMES_info.h"
#include "uS_TOOL.h"
#include "uServerHTTP_lang.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

// While no function is installed, TfptOf gives 0 and LampCode can then never give 6.
std::function<int(int nrsv)> http_tfpt;

namespace {

// A TDateTime counts days, so the difference times 86400 is seconds. The small addition keeps a
// whole second that floating point left just short, such as 59.9999999, from being cut to 59. A
// time in the future gives a negative result, or 0 when it is less than a second ahead.
int64_t SecSince(TDateTime now, TDateTime t) {
    return int64_t(std::trunc((now - t) * 86400.0 + 1e-6));
}

std::string Unix(TDateTime t) {
    return std::to_string(THBXServer_Tools::DateTimeToUnixTime(t));
}

std::string U8(const QString& s) {
    return s.toUtf8().toStdString();
}

QString Br(const QString& s) {
    return THBXServer_Tools::br2br(s, false);
}

QString NoBreaks(QString s) {
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

// On an empty result the status is already 400, so a caller has only to return.
std::optional<TJsonQuery> ParseOr400(const THttpRequest& req, THttpReply& r) {
    auto q = TJsonQuery::Parse(req.params);
    if (!q)
        r.a.status = 400;
    return q;
}

// The request and its machine "q0"; empty (status 400) when either is bad.
std::optional<TJsonQuery> ParseSv(const THttpRequest& req, THttpReply& r, int& m) {
    // The machine number is written to m before it is checked, so m may be used only when the
    // result is not empty.
    auto q = ParseOr400(req, r);
    if (!q)
        return q;
    m = q->Int("q0");
    if (!ValidSv(m)) {
        r.a.status = 400;
        return std::nullopt;
    }
    return q;
}

// The machines of a group, every filled slot in member order. Off the main thread the caller
// holds a TMesCfgReadLock.
std::vector<int> GroupMembers(int group) {
    // The group number is used as an index without a test here; MachinesOf limits it first. A
    // group not in use gives an empty list, not an error.
    MES_CFG_CheckRead();
    std::vector<int> out;
    const TcfgGrupa& g = cfg_grupa[size_t(group)];
    if (!g.use)
        return out;
    for (int k = 1; k <= kMaxGroupMembers; ++k) {
        // The id goes on to index the per-machine arrays, so an empty slot or a number out of
        // range is left out.
        const int id = g.lsv[size_t(k)].id;
        if (id >= 1 && id <= kMaxSlots)
            out.push_back(id);
    }
    return out;
}

// The machines a "q0"/"q1" pair names; false when out of range. Off the main thread the caller
// holds a TMesCfgReadLock.
bool MachinesOf(int32_t q0, bool machine, std::vector<int>& out) {
    // The flag decides what the number means: with it set, 7 is machine 7 and the list holds just
    // that one; without it, 7 is a group and the list holds its members, possibly none.
    if (machine) {
        if (!ValidSv(q0))
            return false;
        out = {q0};
        return true;
    }
    if (q0 < 1 || q0 >= kMaxGroups)
        return false;
    out = GroupMembers(q0);
    return true;
}

// The largest double has 309 digits before the point; with a sign, the point and 60 decimals that
// makes 371 characters.
constexpr size_t kFixedRoom = 400; // the longest text of a double with up to 60 decimals

// Writes v with `decimals` places at p (room of kFixedRoom) and returns the end: the text
// to_chars gives in fixed form, without a sign for a text of zeros, trailing zeros dropped
// when asked.
char* FractionChars(char* p, double v, int decimals, bool trimZeros);

// Whole numbers (counts, pieces, every figure of an idle machine) are written as integers
// here: the digits the general conversion gives them, at a fraction of its cost. -0 reads 0.
inline char* FixedChars(char* p, double v, int decimals, bool trimZeros) {
    // The size is tested first because converting a double outside the range of int64_t is
    // undefined behaviour.
    if (std::fabs(v) < 1e15 && double(int64_t(v)) == v) { // false for NaN and infinities
        p = std::to_chars(p, p + 24, int64_t(v)).ptr;
        // 5 with two decimals reads "5.00", or "5" when zeros are trimmed. The cap of 60 matches
        // the clamp in FractionChars and keeps the text within kFixedRoom.
        if (decimals > 0 && !trimZeros) {
            *p++ = '.';
            p = std::fill_n(p, std::min(decimals, 60), '0');
        }
        return p;
    }
    return FractionChars(p, v, decimals, trimZeros);
}

char* FractionChars(char* p, double v, int decimals, bool trimZeros) {
    // NaN and infinities are written as zero, so no "nan" or "inf" reaches a client. The call back
    // to FixedChars ends at once, since 0 takes the whole-number branch.
    if (!std::isfinite(v))
        return FixedChars(p, 0, decimals, trimZeros);
    decimals = std::clamp(decimals, 0, 60);
    char* const start = p;
    // A few places of a figure below 2^52 in their units, rounded in whole numbers exactly as
    // to_chars rounds them.
    const double a = std::fabs(v);
    // The figure as a count of its last decimal place: 12.5 with two decimals is 1250 units, which
    // splits into 12 and 50 and reads "12.50", or "12.5" trimmed.
    uint64_t units = 0;
    if (decimals >= 1 && decimals <= 9 && plat::RoundScaled(a, decimals, units)) {
        // The sign depends on the rounded value, so -0.004 with two decimals reads "0.00" and not
        // "-0.00".
        if (v < 0 && units != 0)
            *p++ = '-';
        p = std::to_chars(p, p + 24, units / plat::kPow10U[decimals]).ptr;
        uint64_t part = units % plat::kPow10U[decimals];
        int shown = decimals;
        // Dropping a zero shortens both the remainder and the number of places. When every place
        // goes, shown reaches 0 and the point is not written either.
        if (trimZeros)
            while (shown > 0 && part % 10 == 0) {
                part /= 10;
                --shown;
            }
        if (shown > 0) {
            *p++ = '.';
            // Filled from the right over a fixed number of places, so leading zeros survive: a
            // remainder of 5 in two places becomes "05".
            for (int i = shown - 1; i >= 0; --i) {
                p[i] = char('0' + part % 10);
                part /= 10;
            }
            p += shown;
        }
        return p;
    }
    // The general way, for no decimals, for ten or more, and for figures RoundScaled does not
    // take.
    auto res = std::to_chars(p, start + kFixedRoom, v, std::chars_format::fixed, decimals);
    std::string_view s(start, size_t(res.ptr - start));
    // Only a text with a point may lose zeros; without the test on decimals, "100" would shrink to
    // "1". The point also stops the loop.
    if (trimZeros && decimals > 0) {
        while (s.back() == '0')
            s.remove_suffix(1);
        if (s.back() == '.')
            s.remove_suffix(1);
    }
    // For example, -0.4 with no decimals comes out as "-0" and is cut to "0".
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string_view::npos)
        s.remove_prefix(1); // "-0.0" reads "0.0"
    // After the sign is dropped the text starts one place later in the same buffer, so source and
    // target overlap and memcpy would not do.
    std::memmove(start, s.data(), s.size());
    return start + s.size();
}

template <typename F> void JoinTo(std::string& out, int n, F&& item) {
    for (int i = 0; i < n; ++i) {
        if (i)
            out += '^';
        item(out, i);
    }
}

// One JSON object, written on the stack and handed to the answer a couple of kilobytes at a
// time: appending a handful of characters to a string costs far more than writing them.
class TObj {
public:
    // The target string must outlive the object and must not be read before the object is
    // destroyed: until then the last characters are still in the buffer and the brace is open.
    explicit TObj(std::string& s) : s_(s) { b_[n_++] = '{'; }
    ~TObj() {
        Room(1);
        b_[n_++] = '}';
        Flush();
    }
    // A copy would flush the same buffered text and a closing brace a second time.
    TObj(const TObj&) = delete;
    TObj& operator=(const TObj&) = delete;

    template <size_t N> void Int(const char (&k)[N], int64_t v) {
        Key(k);
        Num(v);
    }
    template <size_t N> void Bool(const char (&k)[N], bool v) {
        Key(k);
        const std::string_view t = v ? "true" : "false";
        std::memcpy(b_ + n_, t.data(), t.size()); // Key left room
        n_ += t.size();
    }
    template <size_t N> void Str(const char (&k)[N], std::string_view v) {
        Key(k);
        b_[n_++] = '"';
        if (v.size() <= (sizeof b_ - 2) / 6) { // escaped in the buffer
            Room(6 * v.size() + 1);
            n_ = size_t(THBXServer_Tools::jsEscapeTo(b_ + n_, v) - b_);
        } else {
            // The key and the opening quote are still in the buffer and must reach the string
            // before the text that is appended to it directly.
            Flush();
            THBXServer_Tools::jsEscapeTo(s_, v);
        }
        b_[n_++] = '"';
    }
    // Plain ASCII (names, numbers, dates: nearly every text) is narrowed on the stack.
    template <size_t N> void Str(const char (&k)[N], const QString& v) {
        // A text longer than 256 characters, or one with a character outside ASCII, takes the
        // slower way through UTF-8 below.
        char b[256];
        const qsizetype n = v.size();
        if (n <= qsizetype(sizeof b)) {
            const char16_t* u = reinterpret_cast<const char16_t*>(v.constData());
            qsizetype i = 0;
            for (; i < n && u[i] < 0x80; ++i)
                b[i] = char(u[i]);
            if (i == n) {
                Str(k, std::string_view(b, size_t(n)));
                return;
            }
        }
        Str(k, std::string_view(U8(v)));
    }
    // A text the caller builds in the answer itself (numbers and "^" only: nothing to escape).
    template <size_t N> std::string& Raw(const char (&k)[N]) {
        Key(k);
        // The flush puts the key into the string ahead of what the caller appends. The caller
        // writes the value's quotes too, and must finish the value before the next call on this
        // object, or the two would mix.
        Flush();
        return s_;
    }

    // A quoted "^"-joined list: List, then the items with Sep between them, then ListEnd.
    template <size_t N> void List(const char (&k)[N]) {
        Key(k);
        b_[n_++] = '"';
    }
    void ListEnd() {
        Room(1);
        b_[n_++] = '"';
    }
    void Sep() {
        Room(1);
        b_[n_++] = '^';
    }
    void Num(int64_t v) {
        // The longest int64_t takes 20 characters with its sign.
        Room(24);
        n_ = size_t(std::to_chars(b_ + n_, b_ + sizeof b_, v).ptr - b_);
    }
    // AppendFixed's text of v.
    void Fixed(double v, int decimals, bool trimZeros) {
        // FixedChars does not check for space, so the room for its longest text is freed
        // beforehand.
        Room(kFixedRoom);
        n_ = size_t(FixedChars(b_ + n_, v, decimals, trimZeros) - b_);
    }
    // A list of n one-byte figures (the trend's percentages and hours), value(i) each, written
    // digit by digit.
    template <size_t N, typename F> void SmallList(const char (&k)[N], int n, F&& value) {
        // The loop below writes at most three digits, so a wider type would give wrong characters.
        static_assert(std::is_same_v<decltype(value(0)), uint8_t>, "one-byte figures");
        List(k);
        for (int i = 0; i < n; ++i) {
            // A separator and three digits at most.
            Room(4);
            char* p = b_ + n_;
            if (i)
                *p++ = '^';
            unsigned v = value(i);
            // The tens digit is written here even when it is zero: 205 gives "2", then leaves 5
            // and gives "0" and "5". Without this branch of its own it would read "25".
            if (v >= 100) {
                *p++ = char('0' + v / 100);
                v %= 100;
                *p++ = char('0' + v / 10);
            } else if (v >= 10) {
                *p++ = char('0' + v / 10);
            }
            *p++ = char('0' + v % 10);
            n_ = size_t(p - b_);
        }
        ListEnd();
    }
    template <size_t N, typename T>
    void FixedList(const char (&k)[N], const T* v, int n, int d, bool trim) {
        List(k);
        for (int i = 0; i < n; ++i) {
            if (i)
                Sep();
            Fixed(double(v[i]), d, trim);
        }
        ListEnd();
    }

private:
    // ,"key": with room for a short value after it; the key's length is known when built.
    template <size_t N> void Key(const char (&k)[N]) {
        // N counts the terminating zero, so a key has at most 16 letters. With comma, quotes and
        // colon that is 20 of the 32 bytes asked for, and the 12 left over are what Bool and the
        // opening quotes rely on.
        static_assert(N >= 2 && N <= 17, "a key of a few letters");
        Room(32);
        char* p = b_ + n_;
        if (!first_)
            *p++ = ',';
        first_ = false;
        *p++ = '"';
        std::memcpy(p, k, N - 1);
        p += N - 1;
        *p++ = '"';
        *p++ = ':';
        n_ = size_t(p - b_);
    }
    // Makes room only by emptying the buffer, so k must not exceed its 2048 bytes. The largest
    // request is the 2047 of Str.
    void Room(size_t k) {
        if (n_ + k > sizeof b_)
            Flush();
    }
    void Flush() {
        s_.append(b_, n_);
        n_ = 0;
    }
    std::string& s_;
    char b_[2048];
    size_t n_ = 0;
    bool first_ = true;
};

// Milliseconds are dropped, not rounded.
QString DateTimeText(TDateTime t) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0, ms = 0;
    plat::DecodeDateTime(t, y, mo, d, h, mi, se, ms);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, se);
}

// Call it only after the TObj that writes the body has gone out of scope; the handlers give it a
// block of its own for this.
void Answer(THttpReply& r, std::string body) {
    r.a.status = 200;
    r.a.body = std::move(body);
}

} // namespace

void AppendFixed(std::string& out, double v, int decimals, bool trimZeros) {
    char b[kFixedRoom];
    out.append(b, size_t(FixedChars(b, v, decimals, trimZeros) - b));
}

std::string FixedStr(double v, int decimals, bool trimZeros) {
    std::string s;
    AppendFixed(s, v, decimals, trimZeros);
    return s;
}

// The order of the tests is the priority. Status 0 gives 0 whatever lamps are lit, and red goes
// before yellow and yellow before green. Status 6 with tfpt set gives 6 even when red is lit; with
// tfpt at 0, red gives 3, and without red, yellow still gives 5.
int LampCode(int status, int tfpt, bool red, bool yellow, bool green) {
    if (status == 0)
        return 0;
    if (tfpt != 0 && status == 6)
        return 6;
    if (red)
        return status == 6 ? 3 : 2;
    if (yellow)
        return 5;
    if (green)
        return 4;
    return 0;
}

namespace {

int TfptOf(int nrsv) {
    return http_tfpt ? http_tfpt(nrsv) : 0;
}

// The status comes from the caller, so the lamp and the status shown beside it rest on one
// reading.
int LampOf(int m, uint8_t status) {
    const TStacjaFlag& f = stacja.SFlag[size_t(m)];
    return LampCode(status, TfptOf(m), SvLoad(f.lred), SvLoad(f.lyellow), SvLoad(f.lgreen));
}

} // namespace

namespace {

// One machine's object at `now`; a group's answer reads the clock once for all of them.
void GroupDataObjectAt(std::string& out, int m, TDateTime now) {
    // Each lock taken below is left before the next is asked for, so no order between them has to
    // be kept. In return, parts of one object may come from slightly different moments.
    const TSVData& d = SVData[size_t(m)];
    const uint8_t status = SvLoad(d.NrStatus);
    TObj o(out);
    o.Int("r0", m);
    o.Int("r3", LampOf(m, status));
    o.Int("r4", TfptOf(m));
    // The clock was read before these times, so an event that arrives in between lies ahead of
    // now; less than a second of that still reads 0.
    o.Int("r5", SecSince(now, SvLoad(d.svDT.tev)));
    o.Int("r6", SecSince(now, SvLoad(d.svDT.tev_cpakiet)));
    // Read once, so the rounded r7 and the two-decimal r93 show the same value.
    const float cc = SVCyklParams[size_t(m)].czas_cyklu.load(std::memory_order_relaxed);
    o.Int("r7", int64_t(plat::Round(cc)));
    o.Int("r10", status);
    o.Int("r11", SvLoad(d.NrStatusR));
    o.Str("r12", Unix(SvLoad(d.svDT.tevstatus)));
    o.Int("r13", SecSince(now, SvLoad(d.svDT.tevstatus)));
    o.Bool("r15", SvLoad(stacja.SFlag[size_t(m)].status_auto));
    {
        // Unlike the figures read with SvLoad, the comments are texts and need a lock while they
        // are copied.
        std::shared_lock l(svData_comments_Lock());
        o.Str("r16", NoBreaks(svData_last_aw_comment[size_t(m)]));
    }
    // The model: counters, OEE, task progress and texts, under its read lock.
    QString andonUser, prognoza;
    // Copies of what the model supplies for later fields (r53, r74, r75, r91 and r94), so its lock
    // is not held while the rest is written.
    float produktPr = 0;
    int32_t opt = 0;
    QString ctr;
    {
        TSVAReadLock l;
        const TSVARRAYClass& a = SVA[m];
        static constexpr char kSt[][4] = {"r20", "r21", "r22", "r23", "r24", "r25"};
        static constexpr char kOee[][4] = {"r30", "r31", "r32", "r33", "r34", "r35"};
        for (int k = 0; k < kRanges; ++k) {
            o.FixedList(kSt[k], a.CT[size_t(k)].ST.procent.data(), 11, 1, false);
        }
        for (int k = 0; k < kRanges; ++k) {
            const TMesOEE& e = a.OEE[size_t(k)];
            // The list carries no labels, so the order of these six values is part of the answer
            // and must not change.
            const double v[6] = {e.OEE.AsSingle, e.D.Procent,   e.W.Procent,
                                 e.J.Procent,    e.COP.Procent, e.OEE.TotalAsSingle};
            o.FixedList(kOee[k], v, 6, 1, false);
        }
        andonUser = a.State.andonUser;
        produktPr = a.Task.produktPr;
        prognoza = a.Task.prognozaStr;
        opt = a.State.cykl.opt_performance;
        ctr = a.State.CyklText().CTRStr;
    }
    static constexpr char kCt[][4] = {"r60", "r61", "r62", "r63", "r64", "r65"};
    for (int k = 0; k < kRanges; ++k) {
        const TSVCounters& c = d.ct[size_t(k)];
        const double cycles = SvLoad(c.dt_i[2]);
        const double product = SvLoad(c.dt_d[0]);
        const double defects = SvLoad(c.dt_s[0]);
        const double kwh = SvLoad(c.dt_d[2]);
        // Defects as a percentage of the product, and 0 when either is zero, which also avoids
        // dividing by zero. 5 defects in 200 pieces give 2.5.
        const double share = (product != 0 && defects != 0) ? defects * 100.0 / product : 0;
        const double v[5] = {cycles, product, defects, share, kwh};
        o.FixedList(kCt[k], v, 5, 2, true);
    }
    // Only the fields the answer shows are taken from the record: the whole task record is
    // a score of texts.
    static const int kSlots[3] = {0, 2, 3};
    // Slots 0, 2 and 3 of the record's users, the same ones the command route compares as op, ur
    // and setter.
    std::array<TSVDataCrrUR, 3> users;
    QString taskName, productName;
    int32_t taskId = 0, taskTarget = 0;
    TDateTime taskChange = 0;
    {
        TSVDataCrrReadLock l;
        const TSVDataCrr& rec = SVDataCrr[size_t(m)];
        for (size_t i = 0; i < users.size(); ++i)
            users[i] = rec.UUser[size_t(kSlots[i])];
        taskName = rec.Task.nazwa;
        productName = rec.Task.product_name;
        taskId = rec.Task.id;
        taskTarget = rec.Task.target;
        taskChange = rec.Task.change;
    }
    // One row of keys for each user: the text, the id and the time of the change.
    static constexpr char kU[3][3][4] = {
        {"r40", "r41", "r42"}, {"r43", "r44", "r45"}, {"r46", "r47", "r48"}};
    for (size_t i = 0; i < users.size(); ++i) {
        const TSVDataCrrUR& u = users[i];
        o.Str(kU[i][0], Br(u.asStr));
        o.Int(kU[i][1], u.id);
        o.Str(kU[i][2], Unix(u.change));
    }
    o.Int("r50", SvLoad(d.Andon_status));
    o.Str("r51", Unix(SvLoad(d.svDT.tevandon)));
    o.Int("r52", SecSince(now, SvLoad(d.svDT.tevandon)));
    o.Str("r53", Br(andonUser));
    {
        std::shared_lock l(svData_comments_Lock());
        o.Str("r54", NoBreaks(Br(svData_last_andon_comment[size_t(m)])));
    }
    o.Str("r70", Br(taskName));
    o.Int("r71", taskId);
    o.Str("r72", Br(productName));
    o.Int("r73", taskTarget);
    o.Str("r74", FixedStr(produktPr, 2, true));
    // Only the part before the first "[" is sent; a blank in front of the bracket stays. A text
    // without a bracket goes out whole.
    const qsizetype br = prognoza.indexOf(QLatin1Char('['));
    o.Str("r75", br >= 0 ? prognoza.left(br) : prognoza);
    o.Str("r76", Unix(taskChange));
    {
        // One hold covers the bars and the 61 points at the end, so both belong to the same state
        // of the trend.
        TSVTrendReadLock l(SVTrend_Lock());
        static constexpr char kBar[][4] = {"r80", "r81", "r82", "r83", "r84"};
        for (int b = 0; b < 5; ++b) {
            o.SmallList(kBar[b], kTrendBars, [&](int n) {
                const TTrendBar& x = SVTrend.bar(m, n);
                return b == 0   ? x.pecp
                       : b == 1 ? x.pstrat
                       : b == 2 ? x.ppp
                       : b == 3 ? x.psetup
                                : x.h;
            });
        }
        o.Int("r90", SvLoad(d.wydajnosc));
        o.Int("r91", opt);
        // The stored figure is in tenths: 125 reads "12.50".
        o.Str("r92", FixedStr(SvLoad(d.CzasCyklu) / 10.0, 2, false));
        o.Str("r93", FixedStr(cc, 2, false));
        o.Str("r94", ctr);
        o.List("r95");
        for (int i = 0; i < 61; ++i) {
            if (i)
                o.Sep();
            // Slots 1020 to 1080 of the trend, rounded to whole numbers.
            o.Fixed(SVTrend.d(m, 1020 + i).Wydajnosc, 0, false);
        }
        o.ListEnd();
    }
}

} // namespace

void GroupDataObject(std::string& out, int m) {
    // Reads the clock for this object alone; a list of machines goes through BuildGroupData, which
    // uses one time for all.
    GroupDataObjectAt(out, m, plat::Clock().Now());
}

bool BuildGroupData(int32_t q0, bool machine, std::string& out) {
    std::vector<int> ms;
    {
        // The configuration is held only while the member list is copied. The objects are built
        // without it, so a change to the group meanwhile shows in the next answer. On a refusal
        // nothing has been added to out.
        TMesCfgReadLock cfg;
        if (!MachinesOf(q0, machine, ms))
            return false;
    }
    // A starting size of 3 KB a machine to save reallocations; a longer object just makes the
    // string grow.
    out.reserve(out.size() + ms.size() * 3072);
    out += '[';
    const TDateTime now = plat::Clock().Now();
    for (size_t i = 0; i < ms.size(); ++i) {
        if (i)
            out += ',';
        GroupDataObjectAt(out, ms[i], now);
    }
    // An existing group with no members is a valid request and gives "[]".
    out += ']';
    return true;
}

void http_get_group_data(const THttpRequest& req, THttpReply& r) {
    const auto q = ParseOr400(req, r);
    if (!q)
        return;
    std::string out;
    if (!BuildGroupData(q->Int("q0"), q->Bool("q1"), out)) {
        r.a.status = 400;
        return;
    }
    Answer(r, std::move(out));
}

void http_get_group_info(const THttpRequest& req, THttpReply& r) {
    const auto q = ParseOr400(req, r);
    if (!q)
        return;
    const int g = q->Int("q0");
    if (g < 1 || g > kMaxGroupSlots) {
        r.a.status = 400;
        return;
    }
    std::string out;
    {
        // The name is read from the configuration while the object is written, so the lock is held
        // until the object closes.
        TMesCfgReadLock cfg;
        const TcfgGrupa& gr = cfg_grupa[size_t(g)];
        // Slots with a non-zero id are counted, also in a group that is not in use.
        int n = 0;
        for (int k = 1; k <= kMaxGroupMembers; ++k)
            if (gr.lsv[size_t(k)].id != 0)
                ++n;
        TObj o(out);
        o.Int("r0", g);
        o.Str("r1", gr.nazwa);
        o.Int("r2", n);
    }
    Answer(r, std::move(out));
}

namespace {

// The caller holds a TMesCfgReadLock.
void CfgObject(std::string& out, int m, bool ulang) {
    const TCFGSV& sv = cfg_sv[size_t(m)];
    // A machine without a valid model number gets the defaults of this empty model, so no index
    // leaves cfg_model and the answer still has all its keys.
    static const TCFGModel none;
    const TCFGModel& M =
        sv.model >= 1 && sv.model <= kMaxModels ? cfg_model[size_t(sv.model)] : none;
    TObj o(out);
    o.Int("r0", m);
    o.Int("r1", M.tryb);
    o.Str("r10", sv.nazwa);
    o.Str("r11", sv.nazwaA);
    o.Bool("r15", M.status.app_comment);
    o.Bool("r16", sv.FC.use_braki_kb);
    o.Int("r20", M.status.tryb);
    o.Bool("r21", M.status.tryb == 1 || M.status.tryb == 2);
    o.Bool("r22", M.status.useSR);
    QStringList names, bases;
    // Both lists get one entry for each slot, named or not, so entry i of r23 belongs to entry i
    // of r24. "^" separates the entries, and commas inside a name become semicolons.
    for (int i = 0; i < kSRSlots; ++i) {
        names << sHTTP_Lang.GetSRNAme(m, i, ulang).replace(QLatin1Char(','), QLatin1Char(';'));
        bases << QString::number(M.status.sr_base[size_t(i)]);
    }
    o.Str("r23", names.join(QLatin1Char('^')));
    o.Str("r24", bases.join(QLatin1Char('^')));
    o.Int("r25", M.status.sr_count);
    o.Int("r26", M.status.pt1_mode);
    o.Str("r27", M.status.pt1_name);
    o.Int("r28", M.status.pt2_mode);
    o.Str("r29", M.status.pt2_name);
    o.Int("r30", M.braki.braki_mode);
    o.Bool("r31", M.braki.use);
    o.Int("r32", M.braki.kb_pozycji);
    o.Bool("r33", M.braki.use_po);
    // Paired by position in the same way: r35 holds the names and r36 their ids.
    QStringList kb, kbid;
    for (int i = 0; i < kKBSlots; ++i) {
        kb << sHTTP_Lang.GetKBNName(m, i, ulang);
        kbid << QString::number(M.braki.kb_id[size_t(i)]);
    }
    o.Str("r35", kb.join(QLatin1Char('^')));
    o.Str("r36", kbid.join(QLatin1Char('^')));
    // The same figure as r32, sent under a second key.
    o.Int("r37", M.braki.kb_pozycji);
    o.Int("r40", M.task.use_mode);
    o.Int("r41", M.task.mode);
    o.Bool("r42", sv.FC.use_task_target);
    o.Bool("r43", sv.FC.wiev_product);
    o.Bool("r44", sv.FC.use_manual_product);
    o.Bool("r45", M.task.suspend);
    o.Int("r46", M.task.gen_mode);
    o.Bool("r49", sv.FC.use_wydajnosc_cc);
    o.Int("r50", M.andon.mode);
    o.Bool("r51", M.andon.use_logistic);
    o.Bool("r52", M.andon.use_u1);
    o.Str("r53", M.andon.u1_name);
    o.Bool("r54", M.andon.use_u2);
    o.Str("r55", M.andon.u2_name);
    o.Bool("r60", M.uoperator_use);
    o.Bool("r61", M.uur_use);
    o.Bool("r62", M.usetup_use);
}

} // namespace

void http_get_group_cfg(const THttpRequest& req, THttpReply& r) {
    const auto q = ParseOr400(req, r);
    if (!q)
        return;
    std::string out = "[";
    {
        // One hold for the members and every object: the answer names one configuration.
        TMesCfgReadLock cfg;
        std::vector<int> ms;
        // The bracket already in out is dropped with it on this return; the answer carries only
        // the status.
        if (!MachinesOf(q->Int("q0"), q->Bool("q1"), ms)) {
            r.a.status = 400;
            return;
        }
        for (size_t i = 0; i < ms.size(); ++i) {
            if (i)
                out += ',';
            CfgObject(out, ms[i], q->Bool("q2"));
        }
    }
    out += ']';
    Answer(r, std::move(out));
}

void http_get_view_sr(const THttpRequest& req, THttpReply& r) {
    const auto q = ParseOr400(req, r);
    if (!q)
        return;
    const int m = q->Int("q0"), range = q->Int("q1"), mode = q->Int("q2");
    // Machine and range both index arrays below, so they are checked before anything is read.
    if (!ValidSv(m) || range < 0 || range >= kRanges) {
        r.a.status = 400;
        return;
    }
    TSVSR_ParetoClass p;
    // Indexed by reason number, not by rank.
    std::array<int32_t, kSRSlots> times{};
    std::array<float, kSRSlots> shares{};
    QStringList names, bases, secs, pr;
    int srCount = 0;
    {
        // One hold for the reasons the sort picks and the names they are given, so the view is
        // of one configuration; the configuration's lock before the machines' one, in the order
        // every other reader takes both.
        TMesCfgReadLock cfg;
        {
            TSVAReadLock l;
            const TSVCountersClass& ct = SVA[m].CT[size_t(range)];
            p.Sort(ct, m, mode);
            // Copied under the same hold as the sort, so the order and the figures shown come from
            // one state of the counters.
            times = ct.STData.sR_times;
            shares = ct.ST.sR_procent;
        }
        const int model = cfg_sv[size_t(m)].model;
        static const TCFGModel none;
        const TCFGModel& M = model >= 1 && model <= kMaxModels ? cfg_model[size_t(model)] : none;
        srCount = M.status.sr_count;
        for (const auto& e : p.pt) {
            // The number indexes the names, bases and figures. A skipped entry is skipped in all
            // four lists, which keeps them aligned by position.
            if (!e.use || e.nr >= kSRSlots)
                continue;
            names
                << sHTTP_Lang.GetSRNAme(m, e.nr, false).replace(QLatin1Char(','), QLatin1Char(';'));
            bases << QString::number(M.status.sr_base[e.nr]);
            secs << QString::number(times[e.nr]);
            pr << QString::fromStdString(FixedStr(shares[e.nr], 2, true));
        }
    }
    std::string out;
    {
        TObj o(out);
        o.Int("r0", m);
        o.Int("r1", range);
        o.Int("r2", mode);
        o.Int("r3", 0);
        o.Str("r10", names.join(QLatin1Char('^')));
        o.Str("r11", bases.join(QLatin1Char('^')));
        o.Str("r12", secs.join(QLatin1Char('^')));
        o.Str("r13", pr.join(QLatin1Char('^')));
        o.Int("r25", srCount);
    }
    Answer(r, std::move(out));
}

void http_get_trend72(const THttpRequest& req, THttpReply& r) {
    int m = 0;
    const auto q = ParseSv(req, r, m);
    if (!q)
        return;
    std::string out;
    // Up to two digits and a separator for the status, ten digits and a separator for the time: 14
    // characters a slot.
    out.reserve(kTrendSlots * 14);
    {
        TSVTrendReadLock l(SVTrend_Lock());
        TObj o(out);
        // The reference is to out itself, so the quotes around the list are written by hand here.
        std::string& s1 = o.Raw("r1");
        s1 += '"';
        JoinTo(s1, kTrendSlots, [&](std::string& t, int i) {
            // Slots count from 1, hence i + 1. Only the low four bits are sent, in decimal: 13 is
            // written as "1" and "3".
            const int v = SVTrend.d(m, i + 1).stat & 0x0F; // 0..15
            if (v >= 10)
                t += '1';
            t += char('0' + v % 10);
        });
        s1 += '"';
        // The same string as s1. Raw first moves the separator and the new key into it, so they
        // land after the closing quote of r1.
        std::string& s2 = o.Raw("r2");
        s2 += '"';
        JoinTo(s2, kTrendSlots, [&](std::string& t, int i) {
            // Slot times are common to all machines, so no machine number appears here.
            t += std::to_string(THBXServer_Tools::DateTimeToUnixTime(SVTrend.T[i + 1].czas));
        });
        s2 += '"';
    }
    Answer(r, std::move(out));
}

void http_get_sv_light(const THttpRequest& req, THttpReply& r) {
    int m = 0;
    const auto q = ParseSv(req, r, m);
    if (!q)
        return;
    const TSVData& d = SVData[size_t(m)];
    const uint8_t status = SvLoad(d.NrStatus);
    int taskId = 0;
    {
        // The id is copied out first, so the configuration lock below is not taken inside this
        // one.
        TSVDataCrrReadLock l;
        taskId = SVDataCrr[size_t(m)].Task.id;
    }
    int taskCode = 0;
    {
        TMesCfgReadLock cfg;
        const TCFGSV& sv = cfg_sv[size_t(m)];
        const int model = sv.model;
        // The code stays 0 unless the machine has a valid model with tryb and use_mode both 0 and
        // a task is set. It is then 3 when the machine uses a task target and 2 when it does not.
        if (model >= 1 && model <= kMaxModels && cfg_model[size_t(model)].tryb == 0 &&
            cfg_model[size_t(model)].task.use_mode == 0 && taskId != 0)
            taskCode = sv.FC.use_task_target ? 3 : 2;
    }
    float pr = 0;
    {
        TSVAReadLock l;
        pr = SVA[m].Task.produktPr;
    }
    std::string out;
    {
        TObj o(out);
        o.Int("r0", m);
        o.Int("r1", SvLoad(d.Andon_status));
        o.Int("r2", status);
        o.Int("r3", SvLoad(d.NrStatusR));
        o.Int("r4", LampOf(m, status));
        o.Int("r5", taskCode);
        o.Str("r6", FixedStr(pr, 2, true));
    }
    Answer(r, std::move(out));
}

void http_get_task_info(const THttpRequest& req, THttpReply& r) {
    int m = 0;
    const auto q = ParseSv(req, r, m);
    if (!q)
        return;
    // A full copy, so the parameters and the table are built after the machine's record is free
    // again.
    TMesTaskRec t;
    {
        TSVDataCrrReadLock l;
        t = SVDataCrr[size_t(m)].Task;
    }
    // Task and product names are free text and are escaped before they go into the HTML.
    auto esc = [](const QString& s) { return THBXServer_Tools::htmlEscape(s); };
    QString params;
    {
        TMesCfgReadLock cfg;
        TMES_Config_Info info; // its one-shot indent flag stays this request's own
        params = info.TaskParams(t, m, false);
    }
    // The class name comes from the request, so it passes through SafeClass before it is put into
    // the attribute.
    QString h = QStringLiteral("<table class=\"") + ThtmlTool::SafeClass(q->Str("q3")) +
                QStringLiteral("\" style=\"width:100%\"><tbody>");
    h += QStringLiteral("<tr><td >Zlecenie</td><td>") + esc(t.nazwa) + QStringLiteral("</td><tr>");
    h += QStringLiteral("<tr><td>Produkt</td><td>") + esc(t.product_name) +
         QStringLiteral("</td><tr>");
    h += QStringLiteral("<tr><td>Start</td><td>") + DateTimeText(t.change) +
         QStringLiteral("</td><tr>");
    h += QStringLiteral("<tr><td>") + params;
    // Each HTML line break in the parameters ends one table row and opens the next, so "a", break,
    // "b" becomes two rows. The first row was opened just above, and the last is closed below.
    h.replace(QStringLiteral("<br>"), QStringLiteral("</td></tr><tr><td>"));
    h += QStringLiteral("</td></tr></tbody></table>");
    std::string out;
    {
        TObj o(out);
        o.Str("r1", h);
        o.Int("r2", t.product_id);
        o.Int("r3", t.tool_id);
    }
    Answer(r, std::move(out));
}
