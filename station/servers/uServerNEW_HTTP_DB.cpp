/*
 * Answers web requests with JSON read from the station's database. A handler parses the
 * parameters, refuses unusable ones with status 400, binds the rest into a select through
 * TDbRequest and writes the columns under short keys such as r0 and r1. Card routes write one
 * object from the first row, while list routes write an array. Machine configuration is read only
 * under TMesCfgReadLock, and that lock is never held while a select runs. A failed step has
 * already set the reply's status, so the handler simply returns.
 */
#include "uServerNEW_HTTP_DB.h"

#include "platform/clock.h"
#include "tmestool.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_DB_CFG.h"
#include "uMES_info.h"
#include "uServerHTTP_data.h"
#include "uServerHTTP_lang.h"

#include <optional>
#include <vector>

namespace {

// Ranges a request may ask for; anything else is refused before a statement is formed.
constexpr int kMaxDaysBack = 366;
// Highest group number accepted in q3 of the event list. It must stay equal to the last index of
// kGroups in http_get_ev_list, since the range check there is what keeps the array access in
// bounds.
constexpr int kEventGroups = 6;

// An empty result means the 400 status is already in the reply, so callers return without touching
// it.
std::optional<TJsonQuery> Parse(const THttpRequest& req, THttpReply& r) {
    auto q = TJsonQuery::Parse(req.params);
    if (!q)
        r.a.status = 400;
    return q;
}

QString Br(const QString& s, bool escape = false) {
    return THBXServer_Tools::br2br(s, escape);
}

// The range is tested before the cast because a negative n would become a huge index. A number
// outside 0 to 300 gives an empty text, so the message around it is still built.
QString W(int n) {
    return n >= 0 && n <= 300 ? sHTTP_Lang.nglang[size_t(n)] : QString();
}

// Without a loaded dictionary the phrase is empty instead of a call through a null pointer.
QString F(int n) {
    return HBX.LANG ? HBX.LANG->fraza(n) : QString();
}

QString D(int64_t s) {
    return myTime.SecTcDGM(s);
}

// All parts are zero-padded and the milliseconds are dropped, so 5 March 2024, 7:08:09.250 reads
// "2024-03-05 07:08:09".
QString DateTimeText(TDateTime t) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0, ms = 0;
    plat::DecodeDateTime(t, y, mo, d, h, mi, se, ms);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, se);
}

QString Num(double v, int decimals, bool trim) {
    return QString::fromStdString(FixedStr(v, decimals, trim));
}

// A per-request connection on the main database and its one select; the connection is
// closed when the object goes, on every path.
struct TDbRequest {
    // Constructed together with the object, which is why handlers declare a TDbRequest only after
    // their parameters have passed the checks.
    THBXServer_dbc dbc{hbx_server.DatabaseName(hbx_server.db_filename)};
    // On failure the database's message goes to the log only; the reply gets status 500 and no
    // error text. The route argument is just the label in that log line.
    bool Run(const QStringList& lines, const QVariantList& params, THttpReply& r,
             const char* route) {
        if (dbc.Select(lines, params))
            return true;
        qWarning("http %s: %s", route, qPrintable(dbc.Error()));
        r.a.status = 500;
        return false;
    }
    // A field of the current row; a select without rows reads as 0 and empty texts.
    TFIBValue V(const char* name) const {
        // Because of this check a card route answers an unknown id with status 200 and r0 equal to
        // 0, not with an error status.
        if (dbc.q->Eof())
            return TFIBValue();
        return dbc.q->FieldByName(QString::fromLatin1(name));
    }
    QString S(const char* name) const { return V(name).AsString(); }
    int32_t I(const char* name) const { return V(name).AsInteger(); }
};

// Called last, when the body is complete; the 400 and 500 paths return before reaching it.
void Answer(THttpReply& r, std::string body) {
    r.a.status = 200;
    r.a.body = std::move(body);
}

// One object that row writes, appended to the array begun in out with "[".
template <typename F> void AddObject(std::string& out, F&& row) {
    // The opening bracket alone has length 1, so the first object gets no comma and each later one
    // does. This relies on out starting with exactly one character.
    if (out.size() > 1)
        out += ',';
    TJsonOut o(out);
    o.Open();
    row(o);
    o.Close();
}

// Rows of the open select as an array of objects, one per row.
template <typename F> std::string Rows(TDbRequest& db, F&& row) {
    std::string out = "[";
    // A select without rows skips the loop and leaves "[]", which is still a valid array.
    for (db.dbc.q->First(); !db.dbc.q->Eof(); db.dbc.q->Next())
        AddObject(out, row);
    out += ']';
    return out;
}

} // namespace

// q1 is the tool's id. FOTO1 and FOTO2 are sent as integers, not as image data.
void http_get_tool_info(const THttpRequest& req, THttpReply& r) {
    const auto q = Parse(req, r);
    if (!q)
        return;
    TDbRequest db;
    if (!db.Run({QStringLiteral("select T.* from TOOLS T"), QStringLiteral("where t.id = :id ")},
                {q->Int("q1")}, r, "tool"))
        return;
    std::string out;
    TJsonOut o(out);
    o.Open();
    o.Int("r0", db.I("ID"));
    o.Str("r1", db.S("SYMBOL"));
    o.Str("r2", db.S("NAME"));
    o.Int("r10", db.I("FOTO1"));
    o.Int("r11", db.I("FOTO2"));
    o.Str("r20", Br(db.S("NOTE")));
    // The writer puts its text into out, so the object has to be closed before out is moved into
    // the reply.
    o.Close();
    Answer(r, std::move(out));
}

void http_get_product_info(const THttpRequest& req, THttpReply& r) {
    const auto q = Parse(req, r);
    if (!q)
        return;
    TDbRequest db;
    // The statement is passed as a list of lines. The second ends in "P" with no space before the
    // next one's "where", so it depends on Select keeping the lines apart.
    if (!db.Run({QStringLiteral("select P.* "), QStringLiteral("from TASK_PRODUCT P"),
                 QStringLiteral("where p.id = :id ")},
                {q->Int("q1")}, r, "product"))
        return;
    // Reads a text column by name; br sends it through Br first, as is done for the note and
    // description columns.
    auto s = [&](const char* n, bool br = false) { return br ? Br(db.S(n)) : db.S(n); };
    std::string out;
    TJsonOut o(out);
    o.Open();
    o.Int("r0", db.I("ID"));
    o.Str("r1", s("NAME"));
    o.Str("r2", s("NAMEL"));
    o.Str("r3", s("SNOTE", true));
    static const char* kF[] = {"KI_F1", "KI_F2", "KI_F3", "KI_F4"};
    static const char* kFn[] = {"KI_FN1", "KI_FN2", "KI_FN3", "KI_FN4"};
    // One key table serves both loops: the first four keys take the integers, the last four the
    // texts. For i = 2, KI_F3 goes to r12 and KI_FN3 to r16.
    static const char* kR[] = {"r10", "r11", "r12", "r13", "r14", "r15", "r16", "r17"};
    for (int i = 0; i < 4; ++i)
        o.Int(kR[i], db.I(kF[i]));
    for (int i = 0; i < 4; ++i)
        o.Str(kR[4 + i], s(kFn[i]));
    o.Str("r20", s("KI_DESC", true));
    o.Str("r21", s("KI_DESC2", true));
    o.Close();
    Answer(r, std::move(out));
}

// Joins two sources: name, description and input numbers come from the configuration, the rest
// from SV_KINFO. A machine without a row there still gets r1, r2 and r6, with r0 equal to 0.
void http_get_sv_info(const THttpRequest& req, THttpReply& r) {
    const auto q = Parse(req, r);
    if (!q)
        return;
    const int m = q->Int("q1");
    // Must come before the configuration is touched, since m is used directly as an index into
    // cfg_sv.
    if (!ValidSv(m)) {
        r.a.status = 400;
        return;
    }
    QString name, opis;
    int kon = 0, we = 0;
    {
        // sv is a reference into the shared configuration, so what the reply needs is copied to
        // the locals outside this block. The lock then ends before the select, and a slow database
        // does not hold it.
        TMesCfgReadLock cfg;
        const TCFGSV& sv = cfg_sv[size_t(m)];
        name = sv.nazwa;
        // With nazwa "Press" and nazwaA "P1" the name reads "Press [P1]"; an empty nazwaA adds no
        // brackets.
        if (!sv.nazwaA.isEmpty())
            name += QStringLiteral(" [") + sv.nazwaA + QLatin1Char(']');
        opis = sv.opis;
        kon = sv.we.koncentrator;
        we = sv.we.weG;
    }
    TDbRequest db;
    if (!db.Run({QStringLiteral("select K.* "), QStringLiteral("from SV_KINFO K"),
                 QStringLiteral("where k.id = :id ")},
                {m}, r, "machine card"))
        return;
    std::string out;
    TJsonOut o(out);
    o.Open();
    o.Int("r0", db.I("ID"));
    o.Str("r1", name);
    o.Str("r2", opis);
    o.Str("r3", Br(db.S("DESCRIPTION")));
    o.Str("r4", db.S("REGNO"));
    o.Str("r5", db.S("LOCALIZATION"));
    o.Str("r6", QStringLiteral("K:%1 in:%2").arg(kon).arg(we));
    o.Int("r10", db.I("FOTO1"));
    o.Int("r11", db.I("FOTO2"));
    o.Close();
    Answer(r, std::move(out));
}

// Lists the messages that have not expired by the database's own clock, highest id first. A row
// with sv = 0 matches whatever machine is asked for. q1 is never an index here, so ValidSv is not
// needed: an unknown machine number just gets the sv = 0 messages. A row whose ltime is null is
// left out, as the comparison is then not true.
void http_get_message(const THttpRequest& req, THttpReply& r) {
    const auto q = Parse(req, r);
    if (!q)
        return;
    TDbRequest db;
    if (!db.Run({QStringLiteral("select M.* from messages m "),
                 QStringLiteral("where  current_timestamp < m.ltime"),
                 QStringLiteral("and  ( m.sv=0 or m.sv=:svg )"),
                 QStringLiteral("order by m.id DESC")},
                {q->Int("q1")}, r, "messages"))
        return;
    // Indexed by the W column, so W = 2 gives "7d"; the range check below turns other values into
    // an empty text.
    static const char* kLife[] = {"1d", "2d", "7d", "30d"};
    Answer(r, Rows(db, [&](TJsonOut& o) {
               o.Int("r0", db.I("ID"));
               o.Str("r1", DateTimeText(db.V("ATIME").AsDateTime()));
               o.Str("r2", Br(db.S("NOTE")));
               const int w = db.I("W");
               o.Str("r3", std::string_view(w >= 0 && w <= 3 ? kLife[w] : ""));
           }));
}

// q2 selects the kind of list, and it does so twice: the first switch forms the statement, the
// second decides which columns make up r1 and r2. A new kind needs a branch in both. Kind 1 sends
// no r1.
void http_get_id_list(const THttpRequest& req, THttpReply& r) {
    const auto q = Parse(req, r);
    if (!q)
        return;
    const int m = q->Int("q1"), kind = q->Int("q2");
    if (!ValidSv(m)) {
        r.a.status = 400;
        return;
    }
    // Filled side by side: each branch that reaches the select has one placeholder in its
    // statement and appends exactly one value.
    QStringList sql;
    QVariantList params;
    switch (kind) {
    case 1: {
        int model = 0;
        {
            // Held just long enough to copy the model number; the select runs after it is
            // released.
            TMesCfgReadLock cfg;
            model = cfg_sv[size_t(m)].model;
        }
        sql << QStringLiteral("select F.*  from  CFG_COMMENTS_FAST F ")
            << QStringLiteral("where model=0 or model=:model  ");
        params << model;
        break;
    }
    case 2:
        // The left joins keep products that have no group or no tool. With q3 set, only products
        // linked to this machine in TASK_PRODUCT_SV are listed; without it, those marked allsv = 1
        // are added.
        sql << QStringLiteral("select P.*, s1.fraza as grupa, t.name as tooln, t.symbol as tool ")
            << QStringLiteral("from TASK_PRODUCT P")
            << QStringLiteral("left join zq_dict S1 on s1.id = P.id_g ")
            << QStringLiteral("left join tools T on T.id = P.tool_id ")
            << QStringLiteral("where P.status=0")
            << (q->Bool("q3") ? QStringLiteral("and (P.id in ( select sv.idt from TASK_PRODUCT_SV "
                                               "SV where SV.IDSV=:idsv )  )")
                              : QStringLiteral("and (P.id in ( select sv.idt from TASK_PRODUCT_SV "
                                               "SV where SV.IDSV=:idsv )  or (P.allsv=1 ) )"));
        params << m;
        break;
    case 3:
        sql << QStringLiteral("select T.*,n.name as tooln, n.symbol as tool ")
            << QStringLiteral("from task_waiting T")
            << QStringLiteral("left join tools N on N.id = T.tool_id ")
            << QStringLiteral("where T.mode=0 and T.sv=:sv and T.thide=0 and T.tused=0")
            << QStringLiteral("order by T.torder desc");
        params << m;
        break;
    case 4:
        sql << QStringLiteral("select T.* ") << QStringLiteral("from TASK T")
            << QStringLiteral("where  T.sv=:sv and  T.status=2");
        params << m;
        break;
    default:
        // An unknown kind is answered with an empty list and status 200, before a connection is
        // made.
        Answer(r, "[]");
        return;
    }
    TDbRequest db;
    if (!db.Run(sql, params, r, "id list"))
        return;
    // Opens a paragraph for the second line of an entry, so each use has to append the closing tag
    // itself. A NAME "Lid" with NAMEL "Cover" becomes "Lid<br><p class=dt_sf>Cover</p>".
    const QString sf = QStringLiteral("<br><p class=dt_sf>");
    Answer(r, Rows(db, [&](TJsonOut& o) {
               o.Int("r0", db.I("ID"));
               switch (kind) {
               case 1:
                   o.Str("r2", Br(db.S("TEXT")));
                   break;
               case 2:
                   o.Str("r1", Br(db.S("NAME")));
                   o.Str("r2", Br(db.S("NAME")) + sf + Br(db.S("NAMEL")) + QStringLiteral("</p>"));
                   break;
               case 3:
                   o.Str("r1", Br(db.S("NAME")));
                   o.Str("r2",
                         Br(db.S("NAME")) + sf + Br(db.S("PRODUCT")) + QStringLiteral("</p>"));
                   break;
               default:
                   // Only kind 4 arrives here, because other unlisted kinds returned before the
                   // select. The second line shows when the task was suspended.
                   o.Str("r1", Br(db.S("NAME")));
                   o.Str("r2", Br(db.S("NAME")) + QStringLiteral("  ") + Br(db.S("PRODUCT")) + sf +
                                   DateTimeText(db.V("SUSPEND_TIME").AsDateTime()) +
                                   QStringLiteral("</p>"));
               }
           }));
}

// The ranges do not overlap, so the order of the tests does not matter. Modes not named here, such
// as 1, 55 or 62, give 0 even though LGNModeName has a text for them.
int EventIcon(int mode) {
    if (mode == 0)
        return 5;
    if (mode >= 10 && mode <= 13)
        return 1;
    if (mode >= 14 && mode <= 17)
        return 2;
    if (mode == 20)
        return 4;
    if (mode == 21 || mode == 22)
        return 3;
    if (mode == 30)
        return 7;
    if (mode >= 31 && mode <= 35)
        return 6;
    if ((mode >= 40 && mode <= 54) || mode == 70 || mode == 71 || mode == 75 || mode == 76)
        return 11;
    if (mode == 60 || mode == 61)
        return 12;
    return 0;
}

// Builds the text from numbered phrases plus the event's own parameters, whose meaning depends on
// the mode. State and andon names come from the configuration, so the caller holds its read lock,
// as http_get_ev_list does. An unknown mode gives an empty text.
QString LGNModeName(int mode, int nrsv, int, int new_s, int32_t p1, int32_t p2, float v1, float v2,
                    bool break_line) {
    const QString sep = break_line ? QStringLiteral("\r") : QStringLiteral(" ");
    auto andon = [&](int state, uint8_t style) {
        return MES_info.Andon_name_state(nrsv, state, style);
    };
    switch (mode) {
    case 0:
        return W(212);
    case 1: {
        // The two suffixes are independent: a nonzero p2 adds "[A]" and a nonzero p1 adds the time
        // in brackets, in that order.
        QString s = W(213) + sep + sHTTP_Lang.getStFullName(nrsv, new_s);
        if (p2 != 0)
            s += QStringLiteral(" [A]");
        if (p1 != 0)
            s += QStringLiteral("  [") + D(p1) + QLatin1Char(']');
        return s;
    }
    case 10:
        return W(214);
    case 11:
    case 15:
        return F(673);
    case 12:
        return W(215);
    case 13:
        return W(216);
    case 14:
        return W(217);
    case 16:
        return W(218);
    case 17:
        return W(219);
    case 20:
        // Phrase 221 contains the marker &&1, which is replaced by the formatted time. A
        // translation that lacks the marker is shown unchanged, without the time.
        return W(220) + sep + QString(W(221)).replace(QStringLiteral("&&1"), D(p1));
    case 21:
        return F(200) + QLatin1Char(' ') + F(215) + sep + F(699) + QLatin1Char(' ') + D(p1);
    case 22:
        return F(200) + QLatin1Char(' ') + F(214) + sep + F(699) + QLatin1Char(' ') + D(p1);
    case 30:
        return QStringLiteral("ANDON") + sep + andon(p1, 1) + QStringLiteral(" po ") + D(p2);
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
        // These modes carry the andon state in the mode number itself, so 33 means state 3. Mode
        // 30 takes it from p1 instead.
        return QStringLiteral("ANDON") + sep + andon(mode - 30, 0);
    case 40:
        return W(191) + sep;
    case 41:
        return W(193) + sep;
    case 42:
        // In modes 42 to 45 v2 is written first and v1 second; in the later three the Polish words
        // "z" and "na" make that "from v2 to v1".
        return W(121) + sep + QLatin1Char(' ') + W(52) + QLatin1Char(' ') +
               myStr.MyFormatFloat(QStringLiteral("# ### ##0"), v2) + QLatin1Char(' ') + W(53) +
               QLatin1Char(' ') + myStr.MyFormatFloat(QStringLiteral("# ### ##0"), v1);
    case 43:
        return W(123) + sep + QStringLiteral("z ") + Num(v2, 2, false) + QStringLiteral(" s.") +
               QStringLiteral(" na ") + Num(v1, 2, false) + QStringLiteral(" s.");
    case 44:
        return W(125) + sep + QStringLiteral("z ") + Num(v2, 2, true) + QStringLiteral(" na ") +
               Num(v1, 2, true);
    case 45:
        return W(232) + sep + QStringLiteral("z ") + Num(v2, 2, false) + QStringLiteral("g na ") +
               Num(v1, 2, false) + QLatin1Char('g');
    case 47:
        return W(230);
    case 48:
        return W(231);
    case 49:
        return W(229);
    case 50:
        return W(223);
    case 51:
        return W(223) + sep + W(222);
    case 52:
        return W(194);
    case 53:
        return W(192);
    case 54:
        return W(235);
    case 55:
        return W(190);
    case 59:
        return W(224);
    // The web texts of the market events: 226 names the alarm quantity reached, 227 the
    // component replenished.
    case 60:
        return W(225) + sep + W(226);
    case 61:
        // Both numbers are shown side by side and not summed: p1 = 40 and p2 = 10 read "40 + 10".
        return W(225) + sep + W(227) + QString::number(p1) + QStringLiteral(" + ") +
               QString::number(p2);
    case 62:
        return W(228);
    case 70:
        return W(233) + sep + QString::number(p2);
    case 71:
        return W(234) + sep + QString::number(p2);
    case 75:
        return W(236) + sep + myStr.MyFormatFloat(QStringLiteral("# ##0.##"), v1);
    case 76:
        return W(237) + sep + myStr.MyFormatFloat(QStringLiteral("# ##0.##"), v1);
    default:
        return QString();
    }
}

// Works in three passes: copy the rows out, make the texts under the configuration lock, then
// write the JSON with the lock released.
void http_get_ev_list(const THttpRequest& req, THttpReply& r) {
    const auto q = Parse(req, r);
    if (!q)
        return;
    const int m = q->Int("q0"), group = q->Int("q3"), days = q->Int("q4");
    // Checked before use because m reaches configuration lookups and group indexes kGroups. Both
    // limits are inclusive, and days = 0 puts the bound at the present moment, which leaves out
    // everything already recorded.
    if (!ValidSv(m) || group < 0 || group > kEventGroups || days < 0 || days > kMaxDaysBack) {
        r.a.status = 400;
        return;
    }
    // Lists of modeg values indexed by q3; group 5, for example, selects 3 and 12. Entry 0 is a
    // placeholder, since group 0 adds no condition. The lists are constants joined into the
    // statement, because one bound value cannot stand for a whole list.
    static const char* kGroups[] = {"",
                                    "(1,6,7,8,10,14,16,17,18,19,21,22)",
                                    "(2,7,9,11,17)",
                                    "(5,14,15,19,21,22)",
                                    "(4)",
                                    "(3,12)",
                                    "(22)"};
    // Left joins keep events that have no comment, user, operator or task; those columns then read
    // as empty texts. The aliases usr, operator, cmt and zlecenie are the names the row loop asks
    // for.
    QStringList sql = {
        QStringLiteral("select u1.nazwisko ||' '||  u1.imie  as usr, u2.nazwisko ||' '||  u2.imie "
                       " as operator, c.note as cmt, T.name as zlecenie,   e.* from  sv_ev E"),
        QStringLiteral("left join sv_comments C on c.id = e.id_cmt"),
        QStringLiteral("left join zq_users U1 on u1.id = e.id_u"),
        QStringLiteral("left join zq_users U2 on u2.id = e.id_op"),
        QStringLiteral("left join task T on T.id = e.id_task"),
        QStringLiteral("where e.sv=:sv and e.ctime > :dt ")};
    // Unless q5 is set, only events marked p = 1 are listed.
    if (!q->Bool("q5"))
        sql << QStringLiteral("and e.p=1");
    if (group != 0)
        sql << QStringLiteral("and e.modeg in ") + QLatin1String(kGroups[group]);
    sql << QStringLiteral("order by e.ctime desc ");
    // TDateTime counts in days, so subtracting 7 gives the same clock time one week earlier.
    const TDateTime since = plat::Clock().Now() - days;
    TDbRequest db;
    // The values follow the order of the placeholders: the machine for :sv, then the time for :dt.
    if (!db.Run(sql, {m, FIB_ToTimestamp(since)}, r, "event list"))
        return;
    // Holds a row's values after the cursor has moved on. The loop below fills it by position, so
    // a field added or moved here must be matched there.
    struct TEvent {
        int32_t id = 0, sv = 0, mode = 0, old_s = 0, new_s = 0, p1 = 0, p2 = 0;
        float v1 = 0, v2 = 0;
        TDateTime t = 0;
        QString cmt, op, usr, task, text;
    };
    std::vector<TEvent> events;
    // The last value leaves text empty; it is filled in the next pass.
    for (db.dbc.q->First(); !db.dbc.q->Eof(); db.dbc.q->Next())
        events.push_back({db.I("ID"), db.I("SV"), db.I("MODE"), db.I("OLD_ST"), db.I("NEW_ST"),
                          db.I("PAR1"), db.I("PAR2"), float(db.V("V1").AsFloat()),
                          float(db.V("V2").AsFloat()), db.V("CTIME").AsDateTime(), db.S("CMT"),
                          db.S("OPERATOR"), db.S("USR"), db.S("ZLECENIE"), QString()});
    // The texts name the machine's states, reasons and andon calls from the configuration: all
    // of them under one hold of its lock, taken once the rows are read, so that one list names
    // one configuration even while the main thread reloads it.
    const bool web = q->Bool("q2");
    {
        TMesCfgReadLock cfg;
        // q2 chooses between the web phrases and the station's own mode names. Passing m for the
        // machine is the same as passing e.sv, as the select returns only that machine's rows.
        for (TEvent& e : events)
            e.text = web ? LGNModeName(e.mode, m, e.old_s, e.new_s, e.p1, e.p2, e.v1, e.v2, true)
                         : TMES_Config_Info::GetModeName(e.mode, m, e.old_s, e.new_s, e.p1, e.p2,
                                                         e.v1, e.v2, true);
    }
    // Begins with the single bracket that AddObject expects. Rows cannot be used here, since it
    // reads from the open select and the texts exist only in the vector.
    std::string out = "[";
    for (const TEvent& e : events)
        AddObject(out, [&](TJsonOut& o) {
            o.Int("r0", e.id);
            o.Int("r1", e.sv);
            // The icon is derived from the mode, while r10 carries the mode itself: mode 21 sends
            // r9 = 3 and r10 = 21.
            o.Int("r9", EventIcon(e.mode));
            o.Int("r10", e.mode);
            // MesTool may be null, in which case the time falls back to the plain format of
            // DateTimeText.
            o.Str("r11", MesTool ? MesTool->AnyTool.DT(false, e.t) : DateTimeText(e.t));
            o.Str("r12", Br(e.text));
            o.Str("r13", Br(e.cmt, true));
            o.Str("r14", e.op);
            o.Str("r15", e.usr);
            o.Str("r16", e.task);
        });
    out += ']';
    Answer(r, std::move(out));
}
