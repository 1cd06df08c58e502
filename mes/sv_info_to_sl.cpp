/*
 * Turns the configuration of one supervisor into a readable Polish text report. SV_info_To_SL
 * picks the supervisor's record and the model it inherits from, then hands both to the section
 * functions, which append lines to the caller's list through one TReport. The model's tryb decides
 * which sections run. Where a supervisor can override a model value, the section prints the value
 * in force and says where it came from. Configuration is read and not changed, and the list is
 * appended to, not cleared.
 */
#include "sv_info_to_sl.h"

#include "uHBXL.h"
#include "uMES_CFG_Rec.h"
#include "uMES_info.h"

#include <initializer_list>

namespace {

// A table entry by number; a number outside the table gives the empty text.
QString pick(std::initializer_list<const char*> table, int nr) {
    // Callers rely on this check for mode numbers with no text: a table of three entries answers 0
    // to 2, while 3 or -1 gives an empty value instead of a read past the end. An empty string
    // inside a table holds the place of a mode the caller words itself, so the later numbers keep
    // their positions.
    if (nr < 0 || nr >= int(table.size()))
        return {};
    return QString::fromUtf8(table.begin()[nr]);
}

// The picture is decoded as Latin-1, which suits digit pictures such as "0.##"; Polish text has to
// go through U instead.
QString fmt(const char* picture, double v) {
    return myStr.MyFormatFloat(QString::fromLatin1(picture), v);
}

// Takes 64 bits so that the 32-bit settings and plain int counters widen without loss.
QString n(int64_t v) {
    return QString::number(v);
}

// The literals hold Polish letters in UTF-8, so they must be decoded as such; Latin-1 would split
// each of those letters into two wrong characters.
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// The three kinds of report line.
class TReport {
public:
    // Keeps a reference, not a copy: the list must outlive the report object, and each line lands
    // in the caller's list at once.
    explicit TReport(QStringList& sl) : sl_(sl) {}

    // The blank line separates a section from the one before it; the report's first heading passes
    // false so that it does not start with a gap of its own.
    void Heading(const QString& text, bool emptyBefore = true) {
        if (emptyBefore)
            sl_ << QString();
        sl_ << QStringLiteral("// ") + text;
    }
    // Offers no emptyBefore choice, so a heading given as a literal gets the blank line.
    void Heading(const char* text) { Heading(U(text)); }
    // Writes the name, two spaces and the quoted value: "Market" with "nie obsługiwany" becomes
    // Market  "nie obsługiwany". Quotes inside a value are not escaped, and an empty value still
    // prints as "", which is how an unknown mode shows up in the report.
    void Pair(const QString& name, const QString& value) {
        sl_ << name + QStringLiteral("  \"") + value + QLatin1Char('"');
    }
    void Pair(const char* name, const QString& value) { Pair(U(name), value); }
    void YesNo(const QString& name, bool v) {
        Pair(name, v ? QStringLiteral("TAK") : QStringLiteral("NIE"));
    }
    void YesNo(const char* name, bool v) { YesNo(U(name), v); }
    void Line(const QString& text) { sl_ << text; }

private:
    QStringList& sl_;
};

// A filter time in force: the machine's override when it has one, else the model's value.
QString filterText(int32_t model, int32_t override) {
    // Zero in the override means "not set", so an override cannot express "filter off". Model 5
    // with override 0 gives "5 sec."; model 5 with override 3 gives "3 sec." and the note that it
    // replaces the model's time; only when both are 0 is the filter reported as off.
    const int32_t v = override != 0 ? override : model;
    if (v == 0)
        return QStringLiteral("0 sec.  filtr wyłączony");
    if (override != 0)
        return n(override) + QStringLiteral(" sec.  nadpisuje czas z modelu");
    return n(model) + QStringLiteral(" sec.");
}

void sectionInputs(TReport& r, const TCFGSV& sv, const TCFGModel& m) {
    r.Heading("wejście główne i fitry");
    r.Pair("Koncentrator nr", n(sv.we.koncentrator));
    // A second concentrator number of 0 means none is configured, and the line is left out.
    if (sv.we.koncentrator2 != 0)
        r.Pair("Koncentrator dla wejść funkcyjnych nr",
               n(sv.we.koncentrator2) + QStringLiteral("  !!"));
    r.Pair("Wejście główne",
           n(sv.we.weG) + (sv.we.not_weG ? QStringLiteral(" zanegowane") : QString()));
    r.Pair("filtr opóźnienia załączenia:", filterText(m.filtry.top_on, sv.modelov.top_on));
    r.Pair("filtr opóźnienia wyłączenia:", filterText(m.filtry.top_off, sv.modelov.top_off));
    r.Pair("filtr blokady:", filterText(m.filtry.tblokada, sv.modelov.tblokada));
}

// Scans the assistant table from 0 to kMaxSV inclusive and reports the entries in use that point
// back at this supervisor. Each match opens its own heading, so a supervisor without assistants
// adds nothing to the report.
void sectionAssistants(TReport& r, int nrsv) {
    // Assistants above 500 are not machine assistants of the configuration.
    for (int k = 0; k <= kMaxSV; ++k) {
        const TcfgAS& a = cfg_as[size_t(k)];
        if (!a.use || a.sv != nrsv)
            continue;
        r.Heading(QStringLiteral("Asystent nr") + n(k) + QStringLiteral("   ") + a.nazwa);
        r.Pair("tryb", MES_info.asystent_typ(a.mode));
        r.Pair("Koncentrator nr", n(a.koncentrator));
        r.Pair("Wejście ", n(a.weG));
        // Unlike the supervisor's own filters, these have no model value to fall back on, so a
        // time of zero is simply not listed.
        if (a.top_on > 0)
            r.Pair("Filtr opóźnienia załaczenia", n(a.top_on));
        if (a.top_off > 0)
            r.Pair("Filtr opóźnienia wyłączenia", n(a.top_off));
        if (a.tblokada > 0)
            r.Pair("Filtr blokady", n(a.tblokada));
        // Three modes carry a setting of their own: 2 a conversion factor, 3 a multiplier and 8 a
        // status number. The others need no line beyond those above.
        switch (a.mode) {
        case 2:
            r.Pair("-przelicznik", fmt("#0.0000", double(a.pkwh)));
            break;
        case 3:
            // With pc_mode set, the multiplier follows the supervisor and pc_gx is not shown;
            // otherwise pc_gx is the value that counts.
            r.Pair("krotność", a.pc_mode != 0
                                   ? U("Krtność w/g nadzorcy")
                                   : QStringLiteral("gx:") + fmt("#0.##", double(a.pc_gx)));
            break;
        case 8:
            r.Pair("status R", n(a.st_nr));
            break;
        default:
            break;
        }
    }
}

void sectionTime(TReport& r, const TCFGSV& sv, const TCFGModel& m) {
    const Tcfg_m_time_mp& t = m.Time_mp;
    r.Heading("czas pracy i mikro postojów");
    // As with the filters, 0 means no override. The text is prepared for any mode but appears in
    // the report only when time_mode is 1.
    const bool ttOver = sv.modelov.time_tt != 0;
    const QString ttText = fmt("0.##", double(ttOver ? sv.modelov.time_tt : t.time_tt)) +
                           QStringLiteral("sec. ") +
                           (ttOver ? U("pokrywa wartość z modelu") : QString());
    // Mode 1 is worded here because it must include the Tt value, so its place in the table is
    // empty. That placeholder keeps mode 2 on the OCC text; removing it would move that text to
    // mode 1.
    r.Pair("Efektywny czas pracy",
           t.time_mode == 1 ? U("Po impulsie na wejściu doliczaj czas Tt ,Tt:") + ttText
                            : pick({"Czas pracy narasta jak wejście jest aktywne", "",
                                    "Po impulsie na wejściu doliczaj czas OCC ze zlecenia"},
                                   t.time_mode));

    const bool mpOver = sv.modelov.mp_time != 0;
    const QString tmpText = n(mpOver ? sv.modelov.mp_time : t.mp_time) + QStringLiteral("sec. ") +
                            (mpOver ? U("pokrywa wartość z modelu") : QString());
    QString mp;
    // Modes 1 and 2 read the same field, mp_krotnosc, first as a multiple of the OCC time and then
    // as a percentage of it: a stored 50 means fifty times in mode 1 and 50 % in mode 2. The
    // override from the supervisor matters in mode 0 alone.
    switch (t.mp_mode) {
    case 0:
        mp = U("Podstawą jest czas Tmp,  Tmp:") + tmpText;
        break;
    case 1:
        mp = U("Podstawą jest OCC zlecenia x krotność ,krotność:") + n(t.mp_krotnosc);
        break;
    case 2:
        mp = U("Podstawą jest procent czasu OCC, %:") + n(t.mp_krotnosc);
        break;
    default:
        break;
    }
    r.Pair("Podstawa mikro postojów", mp);

    r.Pair("Wyznaczanie wydajności",
           pick({"Co 2 minuty", "Co 4 minuty", "Co 12 minut", "Co 30 minut", "w/g czasu cyklu"},
                t.podstawa_wydajnosci));
    // Prepared once because methods 1 and 2 both print it, as a fixed base and as a correction to
    // the calculated one.
    const QString px = n(t.podstawa_wydajnosci_px) + QStringLiteral("/h");
    QString method;
    switch (t.podstawa_wydajnosci_metoda) {
    case 0:
        method = U("Wyznaczana z czasu cyklu i krotnosci");
        break;
    case 1:
        method = U("Stała podstawa Px, Px:") + px;
        break;
    case 2:
        method = U("Wyznaczana z czasu cyklu i krotnosci +/- Px, Px:") + px;
        break;
    default:
        break;
    }
    r.Pair("Metoda wyznaczania podstawy wydajności  (wykres)", method);

    r.YesNo("Zezwalaja na inspekcję cyklu", t.ic_use);
    // Which bound applies depends on how working time is counted: ic_min goes with mode 0, where
    // time grows while the input is active, and ic_limit with the other modes.
    if (t.time_mode != 0)
        r.Pair(" Inspektor cyklu limit", n(t.ic_limit) + QStringLiteral(" sec"));
    else
        r.Pair(" Inspektor cyklu minimum", n(t.ic_min) + QStringLiteral(" sec"));
    r.Pair("Motogodziny", pick({"Czas efektywnej pracy", "Czas efektywnej pracy + Mikro postoje",
                                "Czas ststusu PRACA", "Status inny niż postój planowany",
                                "Motogodziny liczone przez asystenta"},
                               t.motogodziny_mode));
}

void sectionOperations(TReport& r, const TCFGSV& sv, const TCFGModel& m) {
    const Tcfg_m_Cykl& c = m.cykl;
    r.Heading("Operacje i krotność");
    // Disabling the counting replaces the lines on operations, multiplier and format with one
    // notice. The two lines on manual product entry stand after the branch, because they are
    // reported either way.
    if (c.krotnosc_op_disable) {
        r.Pair("liczenie operacji, cykli i produktu za pomocą wejść", U("WYŁĄCZONE"));
    } else {
        // Same pattern as in sectionTime: mode 1 needs the Cop number in its text, so it is
        // handled before the table and its table entry stays empty.
        r.Pair("ilość operacji",
               c.operacja_mode == 1
                   ? U("określa Cop   Cop:") + n(c.operacja_cop)
                   : pick({"zawsze 1", "", "określana w zleceniu"}, c.operacja_mode));
        // A nonzero supervisor value replaces the model's Kx. The text is used by modes 1 and 3;
        // in modes 0 and 2 Kx plays no part and is not printed.
        const bool kxOver = sv.modelov.krotnosc_kx != 0;
        const QString kx = fmt("0.####", double(kxOver ? sv.modelov.krotnosc_kx : c.krotnosc_kx)) +
                           QLatin1Char(' ') +
                           (kxOver ? U("nadpisuje wartość z modelu") : QString());
        QString kr;
        switch (c.krotnosc_mode) {
        case 0:
            kr = U("zawsze 1");
            break;
        case 1:
            kr = U("stała krotność określona parametrem Kx  Kx:") + kx;
            break;
        case 2:
            kr = U("krotność określa parametr ze zlecenia");
            break;
        case 3:
            kr = U("krotność określa parametr ze zlecenia * Kx  Kx:") + kx;
            break;
        default:
            break;
        }
        r.Pair("krotność", kr);
        // The stored number is the count of decimals: 0 gives "xx", 1 "xx.x" and 2 "xx.xx".
        r.Pair("format", pick({"xx", "xx.x", "xx.xx"}, c.krotnosc_precyzja));
        if (c.licz_jak_nie_praca)
            r.Pair("LICZ JAK STATUS INNY NIŻ PRACA", QStringLiteral("!"));
    }
    r.YesNo("Zezwalaj na RĘCZNE dodawanie produktu", c.manual_product);
    r.YesNo("Zezwalaj na RĘCZNĄ korektę produktu", c.manual_product_correct);
}

QString breakText(int mode, const QString& name, int32_t input, bool negated) {
    // Shared by modes 1 and 2, which differ in the times the break replaces. Mode 2 with name
    // "Mycie", input 4 and negation ends in "nazwa:Mycie   ,wejście 4 zanegowane". Mode 0 ignores
    // the tail, and an unknown mode gives an empty value.
    const QString tail = name + QStringLiteral("   ,wejście ") + n(input) +
                         (negated ? QStringLiteral(" zanegowane") : QString());
    switch (mode) {
    case 0:
        return U("wyłaczona");
    case 1:
        return U("Tryb 1, zastępuje tEP,tMP,tNone,  nazwa:") + tail;
    case 2:
        return U("Tryb 2, zastępuje tNone,  nazwa:") + tail;
    default:
        return {};
    }
}

void sectionStatus(TReport& r, const TCFGSV& sv, const TCFGModel& m) {
    const Tcfg_m_Status& s = m.status;
    r.Heading("Status");
    r.Pair(
        "status",
        pick({"zawsze praca", "sterowany przez operatora", "ROZSZERZONY sterowany przez operatora",
              "sterowany wejściem A", "sterowany wejściem A i B", "sterowany wejściem A,B i C",
              "ROZSZERZONY sterowany wejściami ABC", "ROZSZERZONY sterowany wejściami ABCD",
              "ROZSZERZONY  Rezerwa", "sterowany w skrypcie", "ROZSZERZONY sterowany w skrypcie"},
             s.tryb));
    // Counts how many of the inputs A to D the status mode reads, so that unused ones stay out of
    // the report. It stays 0 for modes not driven by these inputs.
    int inputs = 0;
    switch (s.tryb) {
    case 3:
        inputs = 1;
        break;
    case 4:
        inputs = 2;
        break;
    case 5:
    case 6:
        inputs = 3;
        break;
    case 7:
        inputs = 4;
        break;
    default:
        break;
    }
    // The two arrays run in parallel and in the order A to D, since the loop prints the first
    // entries of both: mode 4 sets inputs to 2 and lists weA and weB.
    const int32_t we[4] = {sv.we.weA, sv.we.weB, sv.we.weC, sv.we.weD};
    const char* weName[4] = {"  weA", "  weB", "  weC", "  weD"};
    for (int i = 0; i < inputs; ++i)
        r.Pair(weName[i], n(we[i]));
    if (s.app_comment)
        r.Pair("po zmianie na awarię lub postój nieplanowany", U("wymuś komentarz"));
    r.Pair("Przerwa technologiczna Pt1", breakText(s.pt1_mode, s.pt1_name, sv.we.pt1, sv.we.pt1n));
    r.Pair("Przerwa technologiczna Pt2", breakText(s.pt2_mode, s.pt2_name, sv.we.pt2, sv.we.pt2n));

    if (s.tryb == 2 || s.tryb == 6 || s.tryb == 7 || s.tryb == 8) {
        // In modes 6 and 7 the inputs select the extended status, so each status line also shows
        // its input combination.
        const bool withInput = s.tryb == 6 || s.tryb == 7;
        r.Line(QString());
        r.Line(QStringLiteral("status rozszerzony:"));
        for (int i = 0; i < kSRSlots; ++i) {
            const size_t k = size_t(i);
            // An id of 0 marks an empty slot. The printed number is the slot's position plus one,
            // so gaps remain visible: with the first and third slots filled, the lines are
            // numbered 1 and 3.
            if (s.sr_id[k] == 0)
                continue;
            // The base name is padded to 37 characters to line up the quoted names after it.
            // Padding does not cut, so a longer name pushes its own line to the right.
            QString line = QStringLiteral("  ") + fmt("00", i + 1) + QLatin1Char(' ') +
                           fmt("000", s.sr_id[k]) + QStringLiteral("  ") +
                           s.sr_base_name[k].leftJustified(37, QLatin1Char(' ')) +
                           QLatin1Char('"') + s.sr_name[k] + QLatin1Char('"');
            // The combination is stored one higher than it is shown: a stored 5 prints as {4}.
            if (withInput)
                line += QStringLiteral(" {") + n(s.sr_input[k] - 1) + QLatin1Char('}');
            r.Line(line);
        }
        r.Pair("numer statusu R dla postoju planowanego ", n(s.sr_pplanowany));
        r.Pair("numer statusu R dla pracy ", n(s.sr_praca));
    }

    QString autostart;
    // Modes 1 and 2 share autostart_cycle and differ in the time window, 4 or 2 minutes; mode 3
    // reads autostart_time instead, in seconds of active input.
    switch (s.autostart_mode) {
    case 0:
        autostart = U("funkcja wyłączona");
        break;
    case 1:
        autostart = n(s.autostart_cycle) + U(" cykli w ciągu 4 minut");
        break;
    case 2:
        autostart = n(s.autostart_cycle) + U(" cykli w ciągu 2 minut");
        break;
    case 3:
        autostart = n(s.autostart_time) + U(" sekund załączonego wejścia");
        break;
    default:
        break;
    }
    r.Pair("Automatyczna PRACA (!)", autostart);
}

void sectionOperator(TReport& r, const TCFGModel& m) {
    r.Heading("Operator");
    // The trailing spaces pad the three captions to equal length, so the answers line up in a
    // fixed-width font; keep them when changing a caption.
    r.YesNo("Możliwość przypisania operatora     ", m.uoperator_use);
    r.YesNo("Możliwość przypisania pracownika UR ", m.uur_use);
    r.YesNo("Możliwość przypisania ustawiacza    ", m.usetup_use);
}

void sectionDefects(TReport& r, const TCFGModel& m) {
    const Tcfg_m_braki& b = m.braki;
    r.Heading("Braki i odpad");
    r.Pair("Sposób liczenia braków",
           pick({"Nie liczone", "liczone tylko przez asystentów", "Dodawane ręcznie",
                 "Dodawane ręcznie z uwzględnieniem klasyfikacji"},
                b.braki_mode));
    // The classes have a meaning only in mode 3, where defects are entered by class. Slots with id
    // 0 are skipped and the others keep their slot number, as in the status list.
    if (b.braki_mode == 3) {
        r.Line(QString());
        r.Line(U("klasyfikacja braków:"));
        for (int i = 0; i < kKBSlotsLoaded; ++i) {
            const size_t k = size_t(i);
            if (b.kb_id[k] == 0)
                continue;
            r.Line(QStringLiteral("  ") + fmt("00", i + 1) + QLatin1Char(' ') +
                   fmt("000", b.kb_id[k]) + QStringLiteral("  ") + b.kb_name[k]);
        }
    }
    // Mode 3 takes the scrap from one defect class and has to name its number, so it is worded
    // outside the table, which ends at mode 2.
    r.Pair("Sposób liczenia odpadu",
           b.odpad_mode == 3
               ? U("Odpadem jest brak o wybranej klasyfikacji    nr klasyfikacji: ") +
                     n(b.odpad_k_nr)
               : pick({"Nie liczony", "liczone tylko przez asystentów", "Dodawane ręcznie"},
                      b.odpad_mode));
    // Correcting the ordered quantity makes sense only when tasks have one, so this line depends
    // on a flag from the task settings, not from the defect settings.
    if (m.task.zamowienie)
        r.Pair(
            "Korekta ilości zamówionej ",
            pick({"Nie koryguj", "Zaproponuj korektę", "Koryguj automatycznie"}, b.korekta_target));
    r.YesNo("Użycie przycisku +1 brak", b.use_p1);
    r.YesNo("Wprowadzanie braków wagowo", b.use_waga);
    r.YesNo("Zezwalaj na korektę braków", b.use_kshift);
}

void sectionTask(TReport& r, const TCFGModel& m) {
    const Tcfg_m_task& t = m.task;
    // Modes 1 and 2 are fully described by their heading, so the section ends there. Mode 0 gets
    // the full list below, and any other value adds nothing, not even a heading.
    if (t.use_mode == 1) {
        r.Heading("Zlecenie - Pseudo zlecenie ze zmianą parametrów podczas aksowania licznika");
        return;
    }
    if (t.use_mode == 2) {
        r.Heading("Zlecenie nie jest używane");
        return;
    }
    if (t.use_mode != 0)
        return;
    r.Heading("Zlecenie");
    r.Pair("Sposób zmiany zlecenia",
           pick({"Operator wprowadza zlecenie ręcznie",
                 "Operator wybiera produkt, dodaje numer i ilość zamówioną",
                 "Operator wybiera zlecenie z listy zleceń", "Pseudo - Zlecenie"},
                t.mode));
    r.Pair("Generator numeru zlecenia",
           pick({"wyłączony", "z numeru ID", "z numeru nadzorcy i daty"}, t.gen_mode));
    // As in the operator section, the captions are padded to a common width.
    r.YesNo("Ilość zamówiona             ", t.zamowienie);
    r.YesNo("Wybór narzędzia             ", t.tool);
    r.YesNo("Narzedzie nie jest wymagane ", t.tool_nr);
    r.YesNo("Opakowanie zbiorcze         ", t.p_pakiet);
    r.YesNo("Gramatura                   ", t.p_gramatura);
    r.YesNo("Optymalna krotność          ", t.p_optkrotnosc);
    r.YesNo("Numer detalu                ", t.p_nr_detalu);
    r.Pair("Nazwa numeru detalu", t.p_nr_detalu_name);
    r.YesNo("Numer programu              ", t.p_nr_code);
    r.Pair("Nazwa numeru programu", t.p_nr_code_name);
    r.YesNo("Zawieszanie zleceń          ", t.suspend);
    r.YesNo("Korekta OCC                 ", t.k_occ);
    r.YesNo("Korekta gramatury           ", t.k_gram);
    r.YesNo("Korekta ilości zamówionej   ", t.k_target);
    r.YesNo("Korekta krotności           ", t.k_krotnosc);
}

void sectionNotifications(TReport& r, const TCFGModel& m) {
    const Tcfg_m_ev& e = m.evp;
    r.Heading("Powiadomienia");
    // The threshold is part of the caption and the value tells whether the notice is on, so a
    // limit is shown even for a notice that is switched off.
    r.YesNo(U("Awaria trwa dłużej niż ") + n(e.so_awaria_t) + U("min.             "), e.so_awaria);
    r.YesNo(U("Postój nieplanowany trwa dłużej niż ") + n(e.so_pnp_t) + U("min."), e.so_pnp);
    r.YesNo(U("Wznowienie pracy po  ") + n(e.wznowienie_t) + U(" min. przerwy"), e.wznowienie);
    r.YesNo(U("Do końca zlecenia  ") + n(e.task_procent_p) + U(" % ilości zamówionej"),
            e.task_procent);
}

void sectionAndon(TReport& r, const TCFGModel& m) {
    const Tcfg_m_andon& a = m.andon;
    r.Heading("Andon");
    r.Pair("Sterowanie",
           pick({"system Andon wyłaczony", "z panelu operatora ",
                 "z panelu operatora i wejściami (przyciski)", "tylko wejściami (przyciski)",
                 "wejściem AN1 (przełącznik 2 pozycje)",
                 "wejściem AN1 i  AN2 (przełącznik 3 pozycje)"},
                a.mode));
    r.YesNo("Wezwanie pomocy logistycznej", a.use_logistic);
    // The configured name is joined to the caption, so it appears even when the extra call is not
    // in use.
    r.YesNo(QStringLiteral("dodatkowe wezwanie 1 ") + a.u1_name, a.use_u1);
    r.YesNo(QStringLiteral("dodatkowe wezwanie 2 ") + a.u2_name, a.use_u2);
}

QString lossText(int mode, const char* limitName, int32_t limit) {
    // The limit counts in mode 2 alone: limitName "TPZ" with limit 15 gives "jest stratą powyżej
    // TPZ: 15min.". Mode 3 takes its threshold from the task, so both arguments are ignored there.
    switch (mode) {
    case 0:
        return U("nie jest stratą");
    case 1:
        return U("jest stratą");
    case 2:
        return U("jest stratą powyżej ") + QString::fromLatin1(limitName) + QStringLiteral(": ") +
               n(limit) + QStringLiteral("min.");
    case 3:
        return U("jest stratą powyżej czasu z definicji zlecenia");
    default:
        return {};
    }
}

void sectionOee(TReport& r, const TCFGModel& m) {
    const Tcfg_m_oee& o = m.oee;
    r.Heading("OEE");
    r.Pair("Klasyfikacja czasu przezbrajania", lossText(o.modep, "TPZ", o.tpz));
    r.Pair("Klasyfikacja czasu ustawiania", lossText(o.modeu, "TPU", o.tpu));
    r.YesNo("wskaźnik CAVITY w wykorzystaniu", o.use_cv);
    r.YesNo("wykorzystanie - mikro postoje nie są stratą", o.mp_notloss);
    r.YesNo("wykorzystanie - przerwa pt1 nie jest stratą", o.pt1_notloss);
}

void sectionMail(TReport& r, const TCFGSV& sv) {
    r.Heading("Mail");
    // With mail off the rules have no effect, so a single line replaces them.
    if (!sv.mail_use) {
        r.Pair("system mailowy ", U("wyłączony"));
        return;
    }
    for (int i = 0; i < 4; ++i) {
        const Tcfg_sv_mail& rule = sv.mail[size_t(i)];
        // Rules are numbered from 1 in the report but from 0 in the array. The group is printed
        // for a rule without an action too.
        r.Pair(QStringLiteral("Akcja ") + n(i + 1),
               pick({"Brak akcji", "Wszystkie powiadomienia", "Powiadomienia produkcja",
                     "Powiadomienia UR", "Mikroraport końca zmiany", "Mikroraport końca zlecenia"},
                    rule.mode) +
                   QStringLiteral(" dla grupy ") + n(rule.lista));
    }
}

void sectionCmms(TReport& r, const TCFGSV& sv) {
    const Tcfg_sv_cmms& c = sv.cmms;
    r.Heading("CMMS");
    // Handled like mail: when the link is off, one line stands for the whole section.
    if (!c.use) {
        r.Pair("obsługa CMMS ", U("wyłączona"));
        return;
    }
    r.Pair("ID z programu CMMS Torvel", n(c.mid));
    r.YesNo("Aktualizacja licznika motogodzin", c.motogodziny);
    r.YesNo("Zmiana statusu na Awarię generuje zgłoszenie awarii", c.za_status);
    r.YesNo("Wezwanie techniczne Andon generuje zgłoszenie awarii", c.za_andon);
    r.YesNo("Panel zgłaszania awarii dostępny w panelu operatora", c.panel_za);
}

void sectionMarket(TReport& r, const TCFGModel& m) {
    r.Heading("Market");
    // Mode 1 names the market by the model's id, so it is worded here; the empty table entry keeps
    // mode 2 in its place.
    r.Pair("Market", m.market.mode == 1
                         ? U("przypisany do modelu / nadzorcy, ID:") + n(m.market.id)
                         : pick({"nie obsługiwany", "", "przypisany do produktu"}, m.market.mode));
}

} // namespace

void SV_info_To_SL(int nrsv, QStringList& sl) {
    // A number out of range falls back to slot 0 instead of failing. It is replaced before the
    // heading is written, so the report names the slot it really describes.
    if (nrsv < 0 || nrsv > kMaxSlots)
        nrsv = 0;
    const TCFGSV& sv = cfg_sv[size_t(nrsv)];
    // The model number comes from the configuration and is used as an array index, so a value
    // outside 0 to kMaxModels is replaced by model 0.
    const int model = sv.model >= 0 && sv.model <= kMaxModels ? sv.model : 0;
    const TCFGModel& m = cfg_model[size_t(model)];
    TReport r(sl);

    r.Heading(QStringLiteral("Ustawienia nadzorcy SV ") + n(nrsv), false);
    r.Pair("nazwa nadzorcy", sv.nazwa);
    r.Pair("nazwa krótka (andon)", sv.nazwaA);
    r.Pair("krótki opis", sv.opis);
    r.Pair("kategoria", MES_info.sv_kategoria(sv.kategoria));
    r.Pair("model z którego dziedziczy nadzorca", m.nazwa);
    r.Pair("tryb pracy modelu", MES_info.model_mode_name(m.tryb, true));

    // Mode 0 gets every section. Mode 1 gets just the inputs and assistants, and any other mode
    // ends after the general lines above.
    if (m.tryb == 0) {
        sectionInputs(r, sv, m);
        sectionAssistants(r, nrsv);
        sectionTime(r, sv, m);
        sectionOperations(r, sv, m);
        sectionStatus(r, sv, m);
        sectionOperator(r, m);
        sectionDefects(r, m);
        sectionTask(r, m);
        sectionNotifications(r, m);
        sectionAndon(r, m);
        sectionOee(r, m);
        sectionMail(r, sv);
        sectionCmms(r, sv);
        sectionMarket(r, m);
    } else if (m.tryb == 1) {
        r.Heading(QString());
        sectionInputs(r, sv, m);
        sectionAssistants(r, nrsv);
    }
    // Two blank lines close the report, which keeps reports apart when several are appended to the
    // same list.
    sl << QString() << QString();
}
