/*
 * Turns configuration, task and event data into texts for screens and logs: names for numeric
 * codes, markup blocks about a machine or a task, event-log lines and rows for a side grid. Names
 * come from slang by phrase number, from short tables in the code or from the model's
 * configuration. A machine number leads to its record through svOf and to its model through
 * ModelOfSV. krText and occText serve both the long task listing and the short info methods, so
 * the two agree on where a value comes from. CreateMesInfoAfterHBXInit links the andon names to
 * the machine model.
 */
#include "uMES_info.h"

#include "tmestool.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"
#include "uMES_SVARRAY.h"

#include <atomic>
#include <initializer_list>

TMES_Config_Info MES_info;

// Both hooks are static, so one assignment serves every instance; while they are empty, ViewConfig
// and the side-grid methods do nothing.
std::function<void(int nrsv)> TMES_Config_Info::ViewConfigWindow;
TMesInfoSideGrid* TMES_Config_Info::SideGrid = nullptr;

namespace {

// Number 0 passes too, as it is a real slot of the table. ViewConfig makes its own test because it
// accepts machines from 1 only.
bool validSV(int nrsv) {
    return nrsv >= 0 && nrsv <= kMaxSlots;
}

// The machine record, or the empty record 0 for a number outside the table.
const TCFGSV& svOf(int nrsv) {
    // The result is a reference into cfg_sv, not a copy, so a caller must be done with it before
    // the configuration may be rewritten.
    MES_CFG_CheckRead();
    return cfg_sv[size_t(validSV(nrsv) ? nrsv : 0)];
}

// The code is the position in the list, so an entry may be added at the end but not moved. A
// negative or too large code gives an empty text.
QString pick(std::initializer_list<const char*> table, int nr) {
    if (nr < 0 || nr >= int(table.size()))
        return {};
    return QString::fromUtf8(table.begin()[nr]);
}

QString fmt(const char* picture, double v) {
    return myStr.MyFormatFloat(QString::fromLatin1(picture), v);
}

// A single as plain number text: its shortest form at single precision.
QString num(float v) {
    // Seven digits drop the tail that widening to double brings: 0.1f becomes 0.10000000149 as a
    // double and still prints as 0.1. From seven digits before the point upwards the form may turn
    // to an exponent: 12345678 prints as 1.234568e+07.
    return QString::number(double(v), 'g', 7);
}

QString dur(int64_t s) {
    return myTime.SecTcDGM(s);
}

QString dateTime(TDateTime t) {
    return myTime.DateStr(t) + QLatin1Char(' ') + myTime.TimeStr(t);
}

// Task texts come from people and the database: they must not become markup.
QString esc(const QString& s) {
    return s.toHtmlEscaped();
}

// Shows the value a task started with, but only when it differs from the current one. A start of 0
// counts as not recorded: start 2 with value 4 adds the suffix, start 0 with value 4 adds nothing.
QString startSuffix(float start, float value) {
    if (start == 0 || start == value)
        return {};
    return QStringLiteral("  [start ") + num(start) + QStringLiteral(" ]");
}

// krotnosc_mode decides where the multiplicity comes from: a fixed 1, the model, the task, or
// both. The mark [cfg] tells the reader that the configuration has a part in it. with_start
// matters only in mode 2, where the task's value stands alone.
QString krText(const TCFGModel& m, const TMesTaskRec& t, bool with_start) {
    switch (m.cykl.krotnosc_mode) {
    case 0:
        return QStringLiteral("1 [cfg]");
    case 1:
        return fmt("0.##", double(m.cykl.krotnosc_kx)) + QStringLiteral(" [cfg]");
    case 2:
        return fmt("0.##", double(t.krotnosc)) +
               (with_start ? startSuffix(t.krotnosc_start, t.krotnosc) : QString());
    // The two factors are shown, not their product: a task value of 2 and a model value of 0.5
    // read as 2 x 0.5.
    case 3:
        return num(t.krotnosc) + QStringLiteral(" x ") + num(m.cykl.krotnosc_kx) +
               QStringLiteral(" [cfg]");
    default:
        return {};
    }
}

QString occText(const TCFGModel& m, const TMesTaskRec& t, bool with_start) {
    // Made before the switch because modes 0 and 2 both show it.
    const QString task_occ = fmt("0.## sec.", double(t.occ)) +
                             (with_start ? startSuffix(t.occ_start, t.occ) : QString());
    switch (m.Time_mp.time_mode) {
    case 0:
        // In mode 0 a task without a cycle time, occ 0, is reported as timed by the signal; any
        // other occ is shown as the task's own. Mode 2 has no such case and prints the 0.
        return t.occ == 0 ? QStringLiteral("signal  [cfg]") : task_occ;
    case 1:
        return fmt("0.## sec.", double(m.Time_mp.time_tt)) + QStringLiteral("  [cfg]");
    case 2:
        return task_occ;
    default:
        return {};
    }
}

struct TPlaceholder {
    const char* key;
    int phrase;
};

// Longer keys before the keys they start with: "$toolid" and "$tooln" before "$tool".
constexpr TPlaceholder kPlaceholders[] = {
    {"$target", 420},     {"$operation", 421}, {"$kr", 422},        {"$occ", 423},
    {"$pakiet", 424},     {"$gram", 425},      {"$opt_p", 426},     {"$opt_u", 427},
    {"$opt_kxr", 428},    {"$toolid", 429},    {"$tooln", 430},     {"$tool", 431},
    {"$detail", 432},     {"$code", 433},      {"$txen", 434},      {"$marketid", 435},
    {"$marketname", 436}, {"$resumeno", 567},  {"$ressumedt", 568},
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Configuration names

void TMES_Config_Info::ViewConfig(int nrsv) const {
    if (nrsv < 1 || nrsv > kMaxSlots)
        return;
    if (ViewConfigWindow)
        ViewConfigWindow(nrsv);
}

QString TMES_Config_Info::MiniconfigInfo(int nrsv) const {
    if (!validSV(nrsv))
        return {};
    const TCFGSV& sv = svOf(nrsv);
    const TCFGModel& m = ModelOfSV(nrsv);
    const QString ind = QStringLiteral("<ind=\"100\">");
    const QString br = QStringLiteral("<br>");
    QString s = QStringLiteral("SV: ") + QString::number(nrsv) + br;
    s += QStringLiteral("model") + ind + m.nazwa.toHtmlEscaped() + br;
    // The model name above is escaped because it is free configuration text; the mode name comes
    // from the fixed table in model_mode_name and needs no escaping.
    s += QStringLiteral("tryb") + ind + model_mode_name(m.tryb, true) + br;
    s += QStringLiteral("KIn nr") + ind + QString::number(sv.we.koncentrator) + br;
    s += QString::fromUtf8("We główne") + ind + QString::number(sv.we.weG) +
         (sv.we.not_weG ? QStringLiteral(" zanegowane") : QString()) + br;
    return s;
}

QString TMES_Config_Info::RangeName(uint8_t nr) const {
    // The six ranges have consecutive phrases, 380 to 385, in the order of the model's CT and OEE
    // arrays: 2, the current task, gives phrase 382.
    return nr <= 5 ? slang(380 + nr) : QString();
}

QString TMES_Config_Info::model_mode_name(int mode, bool with_number) const {
    const QString name = pick({"Maszyna", "Agregat", "Kontener dla asystenta zdarzeń On/Off",
                               "Kontener dla asystenta energii", "Wyspa andon"},
                              mode);
    if (!with_number)
        return name;
    // The number is kept even when the mode has no name, so an unknown mode 7 still shows as 7 in
    // brackets.
    return QStringLiteral("[ ") + QString::number(mode) + QStringLiteral(" ] ") + name;
}

QString TMES_Config_Info::sv_kategoria(int kategoria) const {
    return pick({"Maszyna główna", "Maszyna pomocnicza", "urządzenie pomocnicze"}, kategoria);
}

QString TMES_Config_Info::sv_kategoria_html(int kategoria) const {
    return pick({"M. główna", "M. pomocnicza", "U pomocnicze"}, kategoria);
}

QString TMES_Config_Info::asystent_typ(int typ) const {
    return pick({"Liczy braki", "Liczy odpad", "Liczy kWh", "Liczy produkt", "Liczy takt",
                 "Liczy motogodziny", "Dodaje zdarzenia On/Off", "Monitor zasilania",
                 "Steruje statusem"},
                typ);
}

QString TMES_Config_Info::asystent_typ_as(int nras) const {
    // The bound is kMaxAS, not the machine limit: nras numbers the assistants in cfg_as, and its
    // mode is the code asystent_typ names.
    if (nras < 0 || nras > kMaxAS)
        return {};
    return asystent_typ(cfg_as[size_t(nras)].mode);
}

QString TMES_Config_Info::preformance_name(uint8_t nr) const {
    return pick({"2 min.", "4 min.", "12 min.", "30 min.", "w/g czasu cyklu"}, nr);
}

QString TMES_Config_Info::performance_name_sv(int nrsv) const {
    if (!validSV(nrsv))
        return {};
    return preformance_name(ModelOfSV(nrsv).Time_mp.podstawa_wydajnosci);
}

// ---------------------------------------------------------------------------------------------
// Andon

QString TMES_Config_Info::Andon_namev(int state, int nrsv, uint8_t style) const {
    // ModelOfSV gives the empty record for a number outside the tables, so the user calls
    // fall back to their phrases there.
    const Tcfg_m_andon& a = ModelOfSV(nrsv).andon;
    // States 0 to 3 have fixed phrases, 390 to 393. States 4 and 5 take the model's own names and
    // fall back to 394 and 395 when those are empty. For any other state the name stays empty,
    // though styles 0 and 1 still put their leading phrase before it.
    QString name;
    switch (state) {
    case 0:
    case 1:
    case 2:
    case 3:
        name = slang(390 + state);
        break;
    case 4:
        name = a.u1_name.isEmpty() ? slang(394) : a.u1_name;
        break;
    case 5:
        name = a.u2_name.isEmpty() ? slang(395) : a.u2_name;
        break;
    default:
        break;
    }
    switch (style) {
    case 0:
        return slang(396) + QLatin1Char(' ') + name;
    case 1:
        return slang(397) + QLatin1Char(' ') + name;
    default:
        return name;
    }
}

QString TMES_Config_Info::Andon_name_state(int nrsv, int state, uint8_t style) const {
    // Same text as Andon_namev, with machine and state in the opposite order; both are plain ints,
    // so the compiler does not notice a swap.
    return Andon_namev(state, nrsv, style);
}

QString TMES_Config_Info::Andon_name_sv(int nrsv, uint8_t style) const {
    if (!validSV(nrsv))
        return {};
    // The engine threads write the live record while the model reads it.
    const int state =
        std::atomic_ref<uint8_t>(SVData[size_t(nrsv)].Andon_status).load(std::memory_order_relaxed);
    return Andon_namev(state, nrsv, style);
}

// ---------------------------------------------------------------------------------------------
// Event log

QString TMES_Config_Info::GetModeName(int mode, int nrsv, int /*old_s*/, int new_s, int32_t p1,
                                      int32_t p2, float v1, float v2, bool break_line) {
    // What p1, p2, v1 and v2 mean depends on the mode. dur takes seconds: p1 in modes 1, 20, 21
    // and 22, but p2 in mode 30, where p1 is the andon state. S separates the heading from the
    // details, as a carriage return or a blank.
    const QString S = break_line ? QStringLiteral("\r") : QStringLiteral(" ");
    const QString sp = QStringLiteral(" ");
    switch (mode) {
    case 0:
        return slang(672);
    case 1: {
        QString s = slang(671) + S + MesToolRef().Status.GetNRFulName(nrsv, new_s);
        // Either mark may be absent: a p2 other than 0 adds [A], and a p1 of 0 leaves the duration
        // out instead of showing an empty one.
        if (p2 != 0)
            s += QStringLiteral(" [A]");
        if (p1 != 0)
            s += QStringLiteral("  [") + dur(p1) + QStringLiteral("]");
        return s;
    }
    case 10:
    case 11:
    case 15:
        return slang(673);
    case 12:
        return slang(674);
    case 13:
        return slang(675);
    case 14:
        return slang(676);
    case 16:
        return slang(677);
    case 17:
        return slang(678);
    case 20: {
        // LANG is a pointer and may still be null; the line then keeps its heading without the
        // duration phrase.
        const QString after = HBX.LANG ? HBX.LANG->frazaParam(698, dur(p1)) : QString();
        return slang(697) + S + after;
    }
    case 21:
        return slang(200) + sp + slang(215) + S + slang(699) + sp + dur(p1);
    case 22:
        return slang(200) + sp + slang(214) + S + slang(699) + sp + dur(p1);
    case 30:
        return QStringLiteral("ANDON") + S + MES_info.Andon_namev(p1, nrsv, 1) +
               QStringLiteral(" po ") + dur(p2);
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
        // The mode carries the state: 31 to 35 less 30 are andon states 1 to 5, so mode 34 shows
        // the first name the model can set itself.
        return QStringLiteral("ANDON") + S + MES_info.Andon_namev(mode - 30, nrsv, 0);
    case 40:
        return slang(679) + S;
    case 41:
        return slang(680) + S;
    case 42:
        return slang(681) + S + sp + slang(17) + sp + fmt("# ### ##0", double(v2)) + sp +
               slang(18) + sp + fmt("# ### ##0", double(v1));
    case 43:
        // Modes 43 to 45 read "from v2 to v1": v2 is the former value and v1 the new one. With v2
        // = 30 and v1 = 28 the text says from 30 to 28 seconds.
        return slang(682) + S + QStringLiteral("z ") + fmt("0.00 s.", double(v2)) +
               QStringLiteral(" na ") + fmt("0.00 s.", double(v1));
    case 44:
        return slang(683) + S + QStringLiteral("z ") + fmt("0.##", double(v2)) +
               QStringLiteral(" na ") + fmt("0.##", double(v1));
    case 45:
        return slang(684) + S + QStringLiteral("z ") + fmt("0.00g", double(v2)) +
               QStringLiteral(" na ") + fmt("0.00g", double(v1));
    case 47:
        return slang(685);
    case 48:
        return slang(686);
    case 49:
        return slang(687);
    case 50:
        return slang(688);
    case 51:
        return slang(688) + S + slang(476);
    case 52:
        return slang(461);
    case 53:
        return slang(462);
    case 54:
        return slang(696);
    case 55:
        return slang(466);
    case 59:
        return slang(689);
    case 60:
        return slang(644) + S + slang(690);
    case 61:
        // Both numbers are written out, not added: 3 and 2 give 3 + 2.
        return slang(644) + S + slang(691) + QString::number(p1) + QStringLiteral(" + ") +
               QString::number(p2);
    case 62:
        return slang(338);
    case 70:
        return slang(692) + S + QString::number(p2);
    case 71:
        return slang(693) + S + QString::number(p2);
    case 75:
        return slang(694) + S + fmt("# ##0.##", double(v1));
    case 76:
        return slang(695) + S + fmt("# ##0.##", double(v1));
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------------------------
// Task parameters

QString TMES_Config_Info::TaskParNames(const QString& text) const {
    // A marker stands as a name only where no letter, digit or '_' touches it: a tool number
    // "X$kr1" stays as written.
    const auto nameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    QString s = text;
    // One pass over the text for each key, in table order. A later key also searches the phrases
    // put in by earlier ones, so a phrase holding a marker could be replaced again.
    for (const TPlaceholder& p : kPlaceholders) {
        const QString key = QString::fromLatin1(p.key);
        qsizetype from = 0;
        for (qsizetype i; (i = s.indexOf(key, from, Qt::CaseInsensitive)) >= 0;) {
            const qsizetype end = i + key.size();
            // Each end is tested for the text's border before the neighbour is read. A marker that
            // touches a name character is stepped over by moving from to its end, without which
            // the loop would find it again for ever.
            if ((i > 0 && nameChar(s[i - 1])) || (end < s.size() && nameChar(s[end]))) {
                from = end;
                continue;
            }
            const QString phrase = slang(p.phrase);
            s.replace(i, key.size(), phrase);
            // The search goes on behind the inserted phrase, so a phrase that contains its own key
            // cannot keep the loop running.
            from = i + phrase.size();
        }
    }
    return s;
}

QString TMES_Config_Info::TaskParams(const TMesTaskRec& t, int nrsv, bool table_cell) {
    // big_ind works for one call only. It is cleared on this early return as well, so a wide
    // indent asked for with a bad machine number does not leak into the next listing.
    if (!validSV(nrsv)) {
        big_ind = false;
        return {};
    }
    QString T;
    // A table cell takes precedence over big_ind, which is used up all the same.
    if (table_cell)
        T = QStringLiteral("</td><td>");
    else if (big_ind)
        T = QStringLiteral("<ind=\"250\">");
    else
        T = QStringLiteral("<ind=\"130\">");
    big_ind = false;

    const QString br = QStringLiteral("<br>");
    // Only the names get their phrases: a value is shown as it stands.
    auto line = [&](const QString& name, const QString& value) {
        return TaskParNames(name) + T + value + br;
    };

    const TCFGSV& sv = svOf(nrsv);
    const TCFGModel& m = ModelOfSV(nrsv);
    QString s = line(QStringLiteral("ID"), QString::number(t.id));

    // In this mode the listing is just the ID, multiplicity and cycle time; the options tested
    // further down are not looked at.
    if (sv.FC.task_use_mode == 1) {
        s += line(QStringLiteral("$kr"), krText(m, t, true));
        s += line(QStringLiteral("$occ"), occText(m, t, true));
        return s;
    }
    if (t.product_id != 0)
        s += line(QStringLiteral("ProductID:"), QString::number(t.product_id));
    if (sv.FC.use_task_target) {
        // Unlike startSuffix, this shows a start of 0 too: a target of 500 that began at 0 gets
        // its start note.
        QString v = fmt("# ### ##0", t.target);
        if (t.target_start != t.target)
            v += QStringLiteral("  [start ") + fmt("# ### ##0", t.target_start) +
                 QStringLiteral("]");
        s += line(QStringLiteral("$target"), v);
    }
    if (m.task.tool) {
        // Texts from the task go through esc because line puts the value into markup as it stands;
        // the numbers beside them need no escaping.
        s += line(QStringLiteral("$tool"), esc(t.tool_name));
        s += line(QStringLiteral("$tooln"), esc(t.tool_name_r));
        s += line(QStringLiteral("$toolid"), fmt("0.##", t.tool_id));
    }
    if (m.cykl.operacja_mode == 2)
        s += line(QStringLiteral("$operation"), QString::number(t.operacje));
    s += line(QStringLiteral("$kr"), krText(m, t, true));
    s += line(QStringLiteral("$occ"), occText(m, t, true));
    if (m.task.p_optkrotnosc)
        s += line(QStringLiteral("$opt_kxr"), fmt("### ##0", t.opt_kr));
    if (m.task.p_pakiet)
        s += line(QStringLiteral("$pakiet"), fmt("### ##0.##", double(t.pakiet)));
    if (m.task.p_gramatura)
        s += line(QStringLiteral("$gram"),
                  fmt("0.00g", double(t.gramatura)) + startSuffix(t.gramatura_start, t.gramatura));
    if (m.oee.modep == 3)
        s += line(QStringLiteral("$opt_p"), fmt("0 min.", t.opt_p));
    if (m.oee.modeu == 3)
        s += line(QStringLiteral("$opt_u"), fmt("0 min.", t.opt_u));
    // The label comes from the model's configuration and passes through TaskParNames like the
    // fixed ones, so it may be free text or contain a marker such as $detail.
    if (m.task.p_nr_detalu)
        s += line(m.task.p_nr_detalu_name, esc(t.detal_nr));
    if (m.task.p_nr_code)
        s += line(m.task.p_nr_code_name, esc(t.program_nr));
    if (t.toolex_lista != 0) {
        // "$TXEID" is no placeholder: the label stays as it is.
        s += line(QStringLiteral("$TXEID"), QString::number(t.toolex_lista));
        s += line(QStringLiteral("$txen"), esc(t.toolex_lista_name));
    }
    if (m.market.mode == 2 && t.market_lista != 0) {
        s += line(QStringLiteral("$marketid"), QString::number(t.market_lista));
        s += line(QStringLiteral("$marketname"), esc(t.market_lista_name));
    }
    if (t.resume_no != 0) {
        s += line(QStringLiteral("$resumeno"), QString::number(t.resume_no));
        // Built without line, so that the listing's last row has no trailing break. The doubled s
        // is how the key is spelled in kPlaceholders; changed here alone, the marker itself would
        // be shown.
        s += TaskParNames(QStringLiteral("$ressumedt")) + T + dateTime(t.resume_dt);
    }
    return s;
}

QString TMES_Config_Info::kr_info(int nrsv, const TMesTaskRec& t) const {
    if (!validSV(nrsv))
        return {};
    // The short form leaves out the start value; otherwise it follows the same rules as the row in
    // TaskParams.
    return krText(ModelOfSV(nrsv), t, false);
}

QString TMES_Config_Info::occ_info(int nrsv, const TMesTaskRec& t) const {
    if (!validSV(nrsv))
        return {};
    return occText(ModelOfSV(nrsv), t, false);
}

// ---------------------------------------------------------------------------------------------
// Side grid

void TMES_Config_Info::VTaskName(int /*model*/, const TMesInfoDSA& dsa, bool short_view) const {
    // Copied to a local once, so the test and the calls below use the same grid.
    TMesInfoSideGrid* g = SideGrid;
    if (!g)
        return;
    g->Add(slang(504), dsa.FBN(1, QStringLiteral("name")), true);
    if (!short_view)
        g->Add(QStringLiteral("  ID"), dsa.FBN(1, QStringLiteral("id")), false);
    g->Add(QStringLiteral("  ") + slang(414), dsa.FBN(1, QStringLiteral("product")), true);
    g->Add(QStringLiteral("  ") + slang(414) + QStringLiteral(" ID"),
           dsa.FBN(1, QStringLiteral("product_id")), false);
    g->AddSeparator();
    if (!short_view) {
        g->Add(QStringLiteral("Status"), dsa.FBN(1, QStringLiteral("sStatus")), true);
        g->Add(slang(138), dsa.FBNDateTime(1, QStringLiteral("tbegin")), false);
        g->Add(slang(553), dsa.FBN(1, QStringLiteral("operator")), true);
        g->AddSeparator();
    }
}

void TMES_Config_Info::VTaskParams(int model, const TMesInfoDSA& dsa) const {
    TMesInfoSideGrid* g = SideGrid;
    // The range is checked before cfg_model is indexed. Besides the real models from 1 up, two
    // values are special: 0 stands for all models and -1 for a product.
    if (!g || model < -1 || model > kMaxModels)
        return;
    const bool product = model == -1;
    const bool all = model == 0;
    // For 0 and -1 this is record 0. Its flags are still read when the arguments of on are
    // evaluated, so the reference must be valid, but on then ignores them.
    const TCFGModel& m = cfg_model[size_t(model >= 1 ? model : 0)];
    // Chooses one of three answers by the kind of view: the model's own setting, the one for all
    // models, or the one for a product. With p_pakiet off, a view of model 3 hides the row while 0
    // and -1 show it.
    auto on = [&](bool by_model, bool for_all, bool for_product) {
        return product ? for_product : (all ? for_all : by_model);
    };
    auto text = [&](const char* field) { return dsa.FBN(1, QString::fromLatin1(field)); };
    auto number = [&](const char* field, const char* picture) {
        return dsa.FBNFloat(1, QString::fromLatin1(field), QString::fromLatin1(picture));
    };

    if (on(m.task.zamowienie, false, false)) {
        g->Add(slang(420), text("target"), true);
        g->AddSeparator();
    }
    // With all models in view no single setting applies, so the task itself decides: the tool rows
    // appear when its tool_id is not 0. A product view never has them.
    if (on(m.task.tool, dsa.FBNI(1, QStringLiteral("tool_id")) != 0, false)) {
        g->Add(slang(431), text("tool"), false);
        g->Add(QString(), text("tooln"), false);
        g->AddSeparator();
    }
    // A product's data names this field kc and a task's names it kr; the same goes for kopt and
    // opt_kr below. The label is shared.
    if (on(m.task.p_krotnosc, true, true))
        g->Add(slang(422), text(product ? "kc" : "kr"), false);
    // Shown for a product only, as the other two answers are false.
    if (on(false, false, true))
        g->Add(slang(529), text("kbase"), false);
    if (on(m.task.p_optkrotnosc, true, true))
        g->Add(slang(428), text(product ? "kopt" : "opt_kr"), false);
    if (on(m.task.p_occ, true, true))
        g->Add(slang(423), number("occ", "#0.## s."), false);
    if (on(m.oee.modep == 3, true, true))
        g->Add(slang(426), text("opt_p"), false);
    if (on(m.oee.modeu == 3, true, true))
        g->Add(slang(427), text("opt_u"), false);
    if (on(m.task.p_pakiet, true, true))
        g->Add(slang(424), number("pakiet", "#0.##"), false);
    if (on(m.task.p_gramatura, true, true))
        g->Add(slang(425), number("gram", "#0.00 g"), false);
    g->AddSeparator();
}

// ---------------------------------------------------------------------------------------------

void CreateMesInfoAfterHBXInit() {
    // Style 2 gives the bare name without a leading phrase. The lambda captures nothing and reads
    // the global MES_info at each call, so later configuration changes show up without installing
    // it again.
    TSVARRAYProvider::AndonName = [](int nrsv) { return MES_info.Andon_name_sv(nrsv, 2); };
}
