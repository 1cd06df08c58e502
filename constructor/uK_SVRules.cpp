#include "uK_SVRules.h"

#include "platform/rounding.h"
#include "tmesini.h"
#include "tsvgrupa.h"
#include "uHBXL.h"
#include "uMES_CFG_Rec.h"
#include "uMES_info.h"

#include <algorithm>
#include <array>

namespace {

bool InRange(int32_t v, int32_t lo, int32_t hi) {
    return v >= lo && v <= hi;
}

const TCFGSV& SV(int32_t nr) {
    return cfg_sv[size_t(InRange(nr, 1, kMaxSlots) ? nr : 0)];
}

TKSVPickRow PickRow(int32_t nr) {
    const TCFGSV& v = SV(nr);
    TKSVPickRow r;
    r.nr = nr;
    r.name = v.nazwa;
    r.model = K_SVModelHtml(v.model);
    r.kategoria = MES_info.sv_kategoria_html(v.kategoria);
    return r;
}

} // namespace

QString K_SVModelHtml(int32_t m) {
    const bool valid = InRange(m, 1, kMaxModels);
    const QString name = valid ? cfg_model[size_t(m)].nazwa : QString();
    return QStringLiteral("<b>") + QString::number(m) + QStringLiteral("</b></b><IND x=\"25\"> ") +
           name.toHtmlEscaped();
}

QString K_SVPickCaption(int32_t mode, int32_t grupa) {
    if (mode == 0) {
        const QString name =
            InRange(grupa, 1, kMaxGroups) ? cfg_grupa[size_t(grupa)].nazwa : QString();
        return QStringLiteral("Nadzorcy z grupy ") + name;
    }
    return QStringLiteral("Nadzorcy");
}

std::vector<TKSVPickRow> K_SVPickRows(int32_t mode, int32_t grupa) {
    std::vector<TKSVPickRow> rows;
    if (mode == 0) {
        if (!InRange(grupa, 1, kMaxGroups))
            return rows;
        for (int id : SVGrupa.GetMembersByNr(grupa))
            rows.push_back(PickRow(id));
        return rows;
    }
    const int last = std::clamp(masterCFG.max_sv, 0, kMaxSlots);
    for (int n = 1; n <= last; ++n) {
        if (cfg_sv[size_t(n)].use)
            rows.push_back(PickRow(n));
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Series

namespace {

QString Vsec(int32_t nr) {
    return QStringLiteral("V") + QString::number(nr);
}

QString Numbered(const QString& pattern, int32_t number) {
    QString s = pattern;
    return s.replace(QLatin1Char('$'), QString::number(number), Qt::CaseInsensitive);
}

} // namespace

std::vector<TKSeriesSlot> K_SeriesPlan(const TKSeries& s, const TMesIni& ini, QString* error) {
    std::vector<TKSeriesSlot> plan;
    if (!InRange(s.model, 1, kMaxModels)) {
        if (error)
            *error = QStringLiteral("nie wybrano modelu !");
        return plan;
    }
    int32_t number = s.idx;
    int32_t input = s.in;
    const int32_t last = std::min(s.start + s.count - 1, int32_t(kMaxSlots));
    for (int32_t nr = std::max(s.start, 1); nr <= last; ++nr) {
        if (cfg_sv[size_t(nr)].use || ini.ReadBool(Vsec(nr), QStringLiteral("use"), false))
            continue;
        plan.push_back({nr, Numbered(s.name, number), Numbered(s.namea, number), input});
        ++number;
        ++input;
    }
    if (!plan.empty() && plan.back().ing > kMaxInput) {
        if (error)
            *error = QStringLiteral("Ostatni nadzorca serii dostałby wejście %1, a wejścia "
                                    "kończą się na 128 !")
                         .arg(plan.back().ing);
        plan.clear();
    }
    return plan;
}

void K_SeriesWrite(TMesIni& ini, const TKSeries& s, const std::vector<TKSeriesSlot>& plan) {
    for (const TKSeriesSlot& p : plan) {
        const QString sec = Vsec(p.nr);
        ini.WriteString(sec, QStringLiteral("use"), QStringLiteral("1"));
        ini.WriteInteger(sec, QStringLiteral("model"), s.model);
        ini.WriteString(sec, QStringLiteral("name"), p.name);
        ini.WriteString(sec, QStringLiteral("namea"), p.namea);
        ini.WriteInteger(sec, QStringLiteral("ing"), p.ing);
        if (s.ico >= 2)
            ini.WriteInteger(sec, QStringLiteral("miconr"), s.ico);
        else
            ini.DeleteKey(sec, QStringLiteral("miconr"));
        // A reused slot keeps no concentrator of its earlier supervisor.
        if (s.kin != 1)
            ini.WriteInteger(sec, QStringLiteral("ingk"), s.kin);
        else
            ini.DeleteKey(sec, QStringLiteral("ingk"));
    }
}

// ---------------------------------------------------------------------------------------------
// Supervisors page

namespace {

constexpr int kCountedAssistants = 500;

const TCFGModel& ModelOf(const TCFGSV& v) {
    return cfg_model[size_t(InRange(v.model, 1, kMaxModels) ? v.model : 0)];
}

TKColor ModeColor(int32_t mode) {
    switch (mode) {
    case 1:
        return 15395562;
    case 2:
    case 3:
        return 16707628;
    default:
        return 16777215;
    }
}

} // namespace

int32_t K_SVAssistants(int32_t nr) {
    int32_t n = 0;
    for (int a = 1; a <= kCountedAssistants; ++a) {
        const TcfgAS& as = cfg_as[size_t(a)];
        if (as.use && as.sv == nr)
            ++n;
    }
    return n;
}

std::vector<TKSVListRow> K_SVList(const TMesIni& ini) {
    std::array<int32_t, kMaxSlots + 1> assistants{};
    for (int a = 1; a <= kCountedAssistants; ++a) {
        const TcfgAS& as = cfg_as[size_t(a)];
        if (as.use && InRange(as.sv, 1, kMaxSlots))
            ++assistants[size_t(as.sv)];
    }
    std::vector<TKSVListRow> rows(kMaxSlots);
    for (int nr = 1; nr <= kMaxSlots; ++nr) {
        TKSVListRow& r = rows[size_t(nr - 1)];
        const TCFGSV& v = cfg_sv[size_t(nr)];
        r.nr = nr;
        r.use = ini.ReadBool(Vsec(nr), QStringLiteral("use"), false);
        r.name = v.nazwa;
        if (!r.use)
            continue;
        r.namea = v.nazwaA;
        r.kat = v.kategoria != 0 ? QStringLiteral("mp") : QStringLiteral("MG");
        if (InRange(v.model, 1, kMaxModels)) {
            const TCFGModel& m = cfg_model[size_t(v.model)];
            r.model = m.nazwa;
            r.modelNr = QString::number(v.model);
            r.tryb = MES_info.model_mode_name(m.tryb, false);
            r.modelColor = ModeColor(m.tryb);
            if (m.use)
                r.modelMode = m.tryb;
        }
        const Tcfg_sv_in& w = v.we;
        r.konc = QLatin1Char(' ') + QString::number(w.koncentrator);
        r.konc2 = w.koncentrator2 != 0;
        if (r.konc2)
            r.konc += QStringLiteral(", ") + QString::number(w.koncentrator2);
        r.inputs = QLatin1Char('{') + QString::number(w.weG) + QLatin1Char('}');
        for (int32_t in : {w.weA, w.weB, w.weC, w.weD, w.pt1, w.pt2}) {
            if (in != 0)
                r.inputs += QStringLiteral(" ,") + QString::number(in);
        }
        if (assistants[size_t(nr)] != 0)
            r.asys = QString::number(assistants[size_t(nr)]);
    }
    return rows;
}

QString K_SVTotals(const std::vector<TKSVListRow>& rows) {
    int inUse = 0, machine = 0, aggregate = 0, container = 0;
    for (const TKSVListRow& r : rows) {
        if (!r.use)
            continue;
        ++inUse;
        if (r.modelMode == 0)
            ++machine;
        else if (r.modelMode == 1)
            ++aggregate;
        else if (r.modelMode == 2 || r.modelMode == 3)
            ++container;
    }
    const QString gap(8, QLatin1Char(' '));
    return QStringLiteral("Aktywnych nadzorców  %1").arg(inUse) + gap +
           QStringLiteral(" w trybie maszyna  %1").arg(machine) + gap +
           QStringLiteral(" w trybie agregat  %1").arg(aggregate) + gap +
           QStringLiteral(" w trybie kontener  %1").arg(container);
}

QString K_WarnPrefix(TKWarnKind k) {
    switch (k) {
    case TKWarnKind::U:
        return QStringLiteral(" U: ");
    case TKWarnKind::O:
        return QStringLiteral(" O: ");
    default:
        return QStringLiteral(" B: ");
    }
}

TKColor K_WarnColor(TKWarnKind k) {
    switch (k) {
    case TKWarnKind::U:
        return 7303023;
    case TKWarnKind::O:
        return 16711680;
    default:
        return 0x0000FF; // red
    }
}

std::vector<TKWarning> K_SVWarnings(int32_t nr) {
    std::vector<TKWarning> out;
    if (!InRange(nr, 1, kMaxSlots))
        return out;
    const TCFGSV& v = cfg_sv[size_t(nr)];
    const TCFGModel& m = ModelOf(v);
    if (!v.use || (m.tryb != 0 && m.tryb != 1))
        return out;
    const auto add = [&out](TKWarnKind k, const QString& t) { out.push_back({k, t}); };
    using K = TKWarnKind;
    if (!m.use)
        add(K::B, QStringLiteral("Przypisany do nadzorcy model jest NIEAKTYWNY!"));
    const int32_t g = v.we.weG;
    if (g == 0)
        add(K::B, QStringLiteral("nie ustawiono wejścia głównego"));
    else if (InRange(g, 65, 111))
        add(K::U, QStringLiteral("ustawiono wejście główne na wejście ustalane w skrypcie"));
    else if (InRange(g, 112, 127))
        add(K::U, QStringLiteral("ustawiono wejście główne na wejscie wirtualne [f/4]"));
    else if (g == 128)
        add(K::U, QStringLiteral("ustawiono wejście główne na 128 czyli \"zawsze załączone\""));
    if (m.cykl.operacja_mode != 0)
        add(K::U, QStringLiteral("Załączono obsługę operacji - opcja wymaga uwagi"));
    if (m.Time_mp.time_mode == 1 && m.Time_mp.time_tt == 0)
        add(K::B, QStringLiteral("Ustawiono tryb czasu na doliczanie czasu Tt ale czas Tt=0"));
    if (m.status.pt1_mode != 0 && v.we.pt1 == 0)
        add(K::O, QStringLiteral("Ustawiono przerwę technologiczną nr 1 ale nie ustawiono "
                                 "wejścia sterującego Pt1"));
    if (m.status.pt2_mode != 0 && v.we.pt2 == 0)
        add(K::O, QStringLiteral("Ustawiono przerwę technologiczną nr 2 ale nie ustawiono "
                                 "wejścia sterującego Pt2"));
    if (m.status.tryb == 2) {
        if (m.status.sr_pplanowany == 0)
            add(K::B, QStringLiteral("nie wybrano numeru statusu R dla postoju planowanego dla "
                                     "op. seryjnych"));
        if (m.status.sr_praca == 0)
            add(K::B, QStringLiteral("nie wybrano numeru statusu R dla  pracy dla op. seryjnych"));
    }
    if (m.cykl.asystent_only && K_SVAssistants(nr) == 0)
        add(K::B, QStringLiteral("włączono liczenie produktu tylko przez asystenta ale żadnego "
                                 "nie przypisano"));
    const Tcfg_sv_moverload& o = v.modelov;
    if (o.top_on != 0)
        add(K::U, QStringLiteral("czas filtru ton z modelu nadpisany czasem z SV: %1 sec.")
                      .arg(o.top_on));
    if (o.top_off != 0)
        add(K::U, QStringLiteral("czas filtru toff z modelu nadpisany czasem z SV: %1 sec.")
                      .arg(o.top_off));
    if (o.tblokada != 0)
        add(K::U,
            QStringLiteral("czas filtru blokady  nadpisany czasem z SV: %1 sec.").arg(o.tblokada));
    if (o.azc != 0)
        add(K::U, QStringLiteral("ilość cykli AutoPraca nadpisana ilością z SV: %1").arg(o.azc));
    return out;
}

std::vector<TKSVGroupRow> K_SVGroups(int32_t nr) {
    std::vector<TKSVGroupRow> out;
    if (!InRange(nr, 1, kMaxSlots))
        return out;
    for (int gr = 1; gr <= kMaxGroups; ++gr) {
        const TcfgGrupa& g = cfg_grupa[size_t(gr)];
        if (!g.use)
            continue;
        for (int k = 1; k <= kMaxGroupMembers; ++k) {
            if (g.lsv[size_t(k)].id == nr)
                out.push_back({gr, k, g.nazwa});
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Concentrator inputs

namespace {

// An input of supervisor v and the concentrator it is read on.
struct TKSVInput {
    const char* label;
    int32_t in;
    int32_t gk;
};

std::array<TKSVInput, 13> InputsOf(const TCFGSV& v) {
    const Tcfg_sv_in& w = v.we;
    const int32_t main = w.koncentrator;
    const int32_t second = w.koncentrator2 != 0 ? w.koncentrator2 : main;
    return {{{"Wejście główne  ", w.weG, main},
             {"Status A            ", w.weA, second},
             {"Status B            ", w.weB, second},
             {"Status C            ", w.weC, second},
             {"Status D            ", w.weD, second},
             {"Andon 1            ", w.an1, second},
             {"Andon 2            ", w.an2, second},
             {"Andon 3            ", w.an3, second},
             {"Andon 4            ", w.an4, second},
             {"Andon 5            ", w.an5, second},
             {"Andon Reset        ", w.anR, second},
             {"Status PT1         ", w.pt1, second},
             {"Status PT2         ", w.pt2, second}}};
}

bool ValidInput(int32_t in) {
    return InRange(in, 1, kMaxInput);
}

QString InL(int32_t n) {
    return n > 65 ? QStringLiteral("  InL") + QString::number(n) : QString();
}

} // namespace

std::vector<bool> K_TakenInputs(int32_t gk) {
    std::vector<bool> taken(kMaxInput + 1, false);
    if (!InRange(gk, 1, kMaxConcentrators))
        return taken;
    for (int nr = 1; nr <= kMaxSlots; ++nr) {
        const TCFGSV& v = cfg_sv[size_t(nr)];
        if (!v.use)
            continue;
        for (const TKSVInput& i : InputsOf(v)) {
            if (i.gk == gk && ValidInput(i.in))
                taken[size_t(i.in)] = true;
        }
    }
    for (int a = 1; a <= kCountedAssistants; ++a) {
        const TcfgAS& as = cfg_as[size_t(a)];
        if (as.use && as.koncentrator == gk && ValidInput(as.weG))
            taken[size_t(as.weG)] = true;
    }
    return taken;
}

QStringList K_InputFunctions(int32_t c, int32_t n) {
    QStringList lines;
    if (!InRange(c, 1, kMaxConcentrators) || !ValidInput(n))
        return lines;
    for (int nr = 1; nr <= kMaxSlots; ++nr) {
        const TCFGSV& v = cfg_sv[size_t(nr)];
        if (!v.use)
            continue;
        for (const TKSVInput& i : InputsOf(v)) {
            if (i.gk == c && i.in == n)
                lines << QString::fromUtf8(i.label) + QStringLiteral("    sv:%1  ").arg(nr) +
                             v.nazwa + InL(n);
        }
    }
    for (int a = 1; a <= kMaxAS; ++a) {
        const TcfgAS& as = cfg_as[size_t(a)];
        if (as.use && as.koncentrator == c && as.weG == n)
            lines << QStringLiteral("Asystent            ") + QStringLiteral("    as:%1  ").arg(a) +
                         as.nazwa + InL(n);
    }
    return lines;
}

std::vector<TKGkinRow> K_GkinRows(const std::vector<bool>& chosen) {
    std::vector<TKGkinRow> rows;
    for (int c = 1; c <= kMaxConcentrators; ++c) {
        if (size_t(c) >= chosen.size() || !chosen[size_t(c)])
            continue;
        for (int i = 1; i <= 64; ++i) {
            TKGkinRow r;
            r.nrk = c;
            r.we = i;
            r.nrm = 1 + (i - 1) / 16;
            r.wem = 1 + (i - 1) % 16;
            QStringList lines = K_InputFunctions(c, i);
            if (r.nrm == 1) {
                r.wel = r.wem + 111;
                lines << K_InputFunctions(c, r.wel);
            }
            r.opis = lines.join(QLatin1Char('\n'));
            rows.push_back(r);
        }
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Assistants

std::vector<TKASListRow> K_ASList() {
    std::vector<TKASListRow> rows(kMaxAS);
    for (int nr = 1; nr <= kMaxAS; ++nr) {
        const TcfgAS& a = cfg_as[size_t(nr)];
        TKASListRow& r = rows[size_t(nr - 1)];
        r.nr = nr;
        r.use = a.use;
        r.name = a.nazwa;
        if (!a.use)
            continue;
        r.svName = SV(a.sv).nazwa;
        r.sv = QString::number(a.sv);
        r.funkcja = MES_info.asystent_typ(a.mode);
        r.wejscie = QStringLiteral("[%1]  %2").arg(a.koncentrator).arg(a.weG);
    }
    return rows;
}

std::vector<TKASPickRow> K_ASPickRows() {
    std::vector<TKASPickRow> rows;
    for (int nr = 1; nr <= kMaxAS; ++nr) {
        const TcfgAS& a = cfg_as[size_t(nr)];
        if (a.use)
            rows.push_back({nr, a.nazwa, SV(a.sv).nazwa, MES_info.asystent_typ(a.mode)});
    }
    return rows;
}

QString K_ASSVLabel(int32_t asv, int32_t* in_nr) {
    const bool valid = InRange(asv, 1, kMaxSlots);
    const TCFGSV& v = SV(asv);
    if (in_nr)
        *in_nr = valid ? v.we.weG : 0;
    if (!valid)
        return QStringLiteral("---");
    return QStringLiteral("sv:%1    we: [%2] %3").arg(asv).arg(v.we.koncentrator).arg(v.we.weG);
}

QString K_ASStatusLabel(int32_t asv, int32_t ssnr) {
    if (!InRange(asv, 1, kMaxSlots))
        return QStringLiteral("Nie wybrano nadzorcy");
    const TCFGModel& m = ModelOf(SV(asv));
    if (!m.status.useSR)
        return QStringLiteral("Tylko dla sv z obsługą statusu rozszerzonego");
    if (!InRange(ssnr, 1, kSRSlots))
        return QString();
    return m.status.sr_name[size_t(ssnr - 1)];
}

int32_t K_ASGroupOf(int32_t mode) {
    switch (mode) {
    case 0:
        return 1;
    case 2:
        return 2;
    case 3:
        return 3;
    case 6:
    case 7:
        return 4;
    case 8:
        return 5;
    default:
        return 0;
    }
}

bool K_ASKwhRuleBroken(int32_t mode, bool kwinuse, int32_t in_nr) {
    return mode == 2 && kwinuse && !InRange(in_nr, 65, 111);
}

double K_KwhFactor(int32_t pulses, bool div4) {
    const int64_t n = div4 ? plat::Round(pulses / 4.0) : pulses;
    return n == 0 ? 0.0 : 1.0 / double(n);
}

QString K_KwhFactorText(double factor) {
    return QStringLiteral("przelicznik:  ") + myStr.FormatFloat(QStringLiteral("0.00##"), factor) +
           QStringLiteral(" kWh/impuls");
}
