/*
 * Turns the text of the master configuration into the table set TMesCfgTables, and moves that set
 * from and to the global tables. TParser walks the sections in a fixed order, since later passes
 * use what earlier ones stored, and reads each section through a TSecReader that supplies defaults
 * and collects messages about unusable values. The tables are updated in place: a record that its
 * section no longer defines can keep what it held, so the contents of the set before parsing
 * matter. The globals change in SwapWithGlobals, after which the object holds the previous
 * configuration.
 */
#include "tmescfgparser.h"

#include "uHBX_CORE.h"

#include <cmath>
#include <utility>

namespace {

constexpr int kPhraseStatusName = 210; // phrases 210..222: class names
constexpr int kPhraseWork = 236;       // "PRACA"
constexpr int kShiftPlans = 3;         // the shift plans 0, 1 and 2

// Typed reads from one section, reporting values that cannot be read.
class TSecReader {
public:
    // Members are initialised in the order of their declaration, and s_ is declared before name_.
    // FindSection therefore still sees the full name; with the two fields swapped it would get a
    // string already moved from.
    TSecReader(const TMesIni& ini, QString name, QStringList* issues)
        : s_(ini.FindSection(name)), name_(std::move(name)), issues_(issues) {}

    // The default stands in for a missing key only. A key present with an empty value gives the
    // empty string, which callers such as Model and Machine test for themselves.
    QString S(const QString& key, const QString& def) const {
        const TMesIni::Entry* e = Find(key);
        return e ? e->value : def;
    }

    int32_t I(const QString& key, int32_t def) const {
        const TMesIni::Entry* e = Find(key);
        TMesIniRead how = TMesIniRead::Absent;
        const int32_t v = TMesIni::IntOf(e, def, &how);
        // An absent key is normal and stays silent; a value that is there but cannot be read is
        // reported together with the default.
        if (how == TMesIniRead::Malformed)
            Malformed(key, e->value, QString::number(def));
        return v;
    }

    // Keeps the low eight bits without a message: 256 reads as 0 and 300 as 44. The step through
    // uint32_t gives negative numbers a defined result, so -1 reads as 255.
    uint8_t U8(const QString& key, uint8_t def) const {
        return static_cast<uint8_t>(static_cast<uint32_t>(I(key, def)) & 0xFFu);
    }

    bool B(const QString& key, bool def) const {
        const TMesIni::Entry* e = Find(key);
        TMesIniRead how = TMesIniRead::Absent;
        // The fallback passed here is a plain 0, because the real default is chosen below from how
        // the read went. Any readable number other than 0 is true, so 2 and -1 both switch the
        // option on.
        const int32_t v = TMesIni::IntOf(e, 0, &how);
        if (how == TMesIniRead::Malformed)
            Malformed(key, e->value, def ? QStringLiteral("1") : QStringLiteral("0"));
        return how == TMesIniRead::Ok ? v != 0 : def;
    }

    float F(const QString& key, float def) const {
        const TMesIni::Entry* e = Find(key);
        TMesIniRead how = TMesIniRead::Absent;
        const double v = TMesIni::FloatOf(e, def, &how);
        if (how == TMesIniRead::Malformed) {
            Malformed(key, e->value, MesIni_SingleText(def));
            return def;
        }
        // Checked after narrowing, since a number can be finite as a double and still not fit a
        // float: 1e39 becomes infinite here and is handled like an unreadable value.
        const auto f = static_cast<float>(v);
        if (!std::isfinite(f)) {
            Malformed(key, e->value, MesIni_SingleText(def));
            return def;
        }
        return f;
    }

    // A number outside lo..hi becomes 0 and is reported.
    int32_t Ranged(const QString& key, int32_t def, int32_t lo, int32_t hi,
                   const QString& what) const {
        // An unreadable value has already been reported by I. As the callers pass the default 0,
        // which lies inside their ranges, it does not cause a second message here.
        const int32_t v = I(key, def);
        if (v >= lo && v <= hi)
            return v;
        Issue(QStringLiteral("%1=%2: %3 poza zakresem %4..%5, przyjęto 0")
                  .arg(key)
                  .arg(v)
                  .arg(what)
                  .arg(lo)
                  .arg(hi));
        // The result is 0 and not def, because callers use it as an index and record 0 stands for
        // "none". With a limit of 512, the value 600 ends as 0 and not as 512.
        return 0;
    }

    // The section name goes in front so that equal keys of different sections can be told apart. A
    // reader made without a list drops its messages.
    void Issue(const QString& text) const {
        if (issues_)
            issues_->append(QLatin1Char('[') + name_ + QStringLiteral("] ") + text);
    }

private:
    // A section missing from the text has a null s_, so each of its keys looks absent and gets its
    // default without a message.
    const TMesIni::Entry* Find(const QString& key) const { return s_ ? s_->Find(key) : nullptr; }

    void Malformed(const QString& key, const QString& value, const QString& def) const {
        // The three texts are passed in one arg call, which replaces the markers in a single pass.
        // A percent sign followed by a digit inside the configured value is therefore not taken
        // for a marker.
        Issue(QStringLiteral("%1=%2: wartość nieczytelna, przyjęto %3").arg(key, value, def));
    }

    const TMesIni::Section* s_;
    QString name_;
    QStringList* issues_;
};

// Builds numbered names without padding or separator: K("M", 12) is "M12" and K("sri", 0) is
// "sri0".
QString K(const char* stem, int n) {
    return QLatin1String(stem) + QString::number(n);
}

// One run over one text. It keeps references to the text and the tables, so both must outlive it,
// and it gathers the messages of all its section readers in issues_.
class TParser {
public:
    TParser(const TMesIni& ini, TMesCfgTables& t) : ini_(ini), t_(t) {}

    // The order is part of the logic. Global sets max_sv and cmms_use for the machines, Catalogues
    // supplies names that the models copy, Machine clears marks that Assistant then sets, and
    // Group copies machine names. Derived comes last, as it joins each machine with its finished
    // model and assistant marks.
    QStringList Run() {
        Global();
        Catalogues();
        for (int n = 1; n <= kMaxModels; ++n)
            Model(n, t_.model[size_t(n)]);
        // max_sv limits the machines of the installation and kMaxSlots the table, so both are
        // tested. The loops start at 1: record 0 is not parsed and serves as the target of "none"
        // references.
        for (int n = 1; n <= t_.master.max_sv && n <= kMaxSlots; ++n)
            Machine(n, t_.sv[size_t(n)]);
        for (int n = 1; n <= kMaxAS; ++n)
            Assistant(n, t_.as[size_t(n)]);
        for (int n = 1; n <= kMaxGroups; ++n)
            Group(n, t_.grupa[size_t(n)]);
        for (int n = 1; n <= t_.master.max_sv && n <= kMaxSlots; ++n)
            Derived(t_.sv[size_t(n)]);
        return issues_;
    }

private:
    // Each reader gets a pointer to the shared issues_, so the messages appear in the order in
    // which the sections are read.
    TSecReader Sec(const QString& name) { return TSecReader(ini_, name, &issues_); }

    void Global() {
        TMasterCFG& g = t_.master;
        // These limits are constants and are not read from the text. max_sv has to be set before
        // the machine loops in Run, which use it as their bound.
        g.max_sv = kMaxSV;
        g.max_gk = 8;
        g.max_sva = 500;
        const TSecReader r = Sec(QStringLiteral("gbl"));
        g.stopka = r.S(QStringLiteral("stopka"),
                       QStringLiteral("Raport programu Vintu OEE MES - www.vintu.example"));
        g.firma = r.S(QStringLiteral("fma"), QStringLiteral("Vintu OEE MES - www.vintu.example"));
        g.port_bazowy = r.I(QStringLiteral("tcp"), 7500);
        g.karta1 = r.S(QStringLiteral("ki1"), QStringLiteral("karta 1"));
        g.karta2 = r.S(QStringLiteral("ki2"), QStringLiteral("karta 2"));
        g.karta3 = r.S(QStringLiteral("ki3"), QStringLiteral("karta 3"));
        g.integretor = r.S(QStringLiteral("p_dev"), QString());
        g.projekt_desc = r.S(QStringLiteral("p_desc"), QString());
        g.cmms_use = r.B(QStringLiteral("cmmsu"), false);
        g.cmms_kelda = r.B(QStringLiteral("cmmskelda"), false);
        g.cmms_path = r.S(QStringLiteral("cmmsp"), QString());
        // Without a path the option is forced off. Machine reads cmms_use for each machine, so
        // this correction also switches off cm.use there.
        if (g.cmms_path.isEmpty())
            g.cmms_use = false;
        g.schemat_zmian = r.U8(QStringLiteral("shift"), 0);
        // A plan the plant does not have leaves every hour outside a shift: no shift changes,
        // no summaries. It runs so, but the setting is named.
        if (g.schemat_zmian > kShiftPlans - 1)
            r.Issue(QStringLiteral("shift=%1: nie ma takiego planu zmian (0..%2), godziny są "
                                   "poza zmianami")
                        .arg(r.S(QStringLiteral("shift"), QString()).trimmed())
                        .arg(kShiftPlans - 1));
        g.spec_cpk = r.B(QStringLiteral("spec_cpk"), false);
        g.task_sort = r.I(QStringLiteral("zsort"), 0);
    }

    void Catalogues() {
        const TSecReader dsr = Sec(QStringLiteral("dsr"));
        for (int k = 1; k <= kMaxSRDef; ++k) {
            const int32_t id = dsr.I(K("id", k), 0);
            if (id == 0)
                continue; // an entry once defined keeps its record
            Tcfg_status_r_def& d = t_.statusR[size_t(k)];
            d.id = id;
            d.sbase = dsr.U8(K("sb", k), 0);
            d.aName = dsr.S(K("n", k), QString());
            d.use = true;
            // The phrase is looked up now and stored as text, so the name stays in the language in
            // force while parsing.
            d.sBaseName = MesCfg_StatusSimpleName(d.sbase);
        }
        const TSecReader dkb = Sec(QStringLiteral("dkb"));
        for (int k = 1; k <= kMaxKBDef; ++k) {
            const int32_t id = dkb.I(K("id", k), 0);
            if (id == 0)
                continue;
            // As with the reasons above, use is set here and not cleared anywhere in the parser:
            // taking an id out of the text leaves the earlier definition available to models that
            // refer to it.
            Tcfg_kb_r_def& d = t_.kb[size_t(k)];
            d.id = id;
            d.aName = dkb.S(K("n", k), QString());
            d.use = true;
        }
    }

    // Returns the first used definition with that id, so of two entries with the same id the lower
    // slot wins. The pointer leads into t_ and is null when the id is unknown.
    const Tcfg_status_r_def* Reason(int32_t id) const {
        for (int k = 1; k <= kMaxSRDef; ++k) {
            const Tcfg_status_r_def& d = t_.statusR[size_t(k)];
            if (d.use && d.id == id)
                return &d;
        }
        return nullptr;
    }

    // Searches the tables being filled, not the global ones: those still hold the configuration in
    // force, which may name the same id differently. An unknown id gives an empty name.
    QString DefectName(int32_t id) const {
        for (int k = 1; k <= kMaxKBDef; ++k) {
            const Tcfg_kb_r_def& d = t_.kb[size_t(k)];
            if (d.use && d.id == id)
                return d.aName;
        }
        return QString();
    }

    void Model(int n, TCFGModel& m) {
        const TSecReader r = Sec(K("M", n));
        const QString name = r.S(QStringLiteral("name"), QString());
        // The name decides whether the model exists. The mode tested below is the one the record
        // held before, because the mode key has not been read at this point.
        if (name.isEmpty()) {
            // An assistant container keeps its earlier definition when its name goes.
            if (m.tryb != 2) {
                m.nazwa.clear();
                m.use = false;
            }
            return;
        }
        m.nazwa = name;
        m.use = true;
        // The mode selects which settings are read. For a mode other than 0 and 1 the pass stores
        // the name, the use flag and the mode, and the other fields stay as they were in t_.
        m.tryb = r.I(QStringLiteral("mode"), 0);
        if (m.tryb == 0)
            FullModel(r, m);
        else if (m.tryb == 1)
            AggregateModel(r, m);
    }

    void FullModel(const TSecReader& r, TCFGModel& m) {
        m.filtry.top_on = r.I(QStringLiteral("fton"), 0);
        m.filtry.top_off = r.I(QStringLiteral("ftof"), 0);
        m.filtry.tblokada = r.I(QStringLiteral("ftb"), 0);

        Tcfg_m_time_mp& tm = m.Time_mp;
        tm.time_mode = r.U8(QStringLiteral("timemode"), 0);
        tm.time_tt = r.F(QStringLiteral("timett"), 1.0f);
        tm.mp_mode = r.U8(QStringLiteral("mpmode"), 0);
        tm.mp_krotnosc = r.I(QStringLiteral("mpk"), 1);
        tm.mp_time = r.I(QStringLiteral("mptime"), 1);
        tm.motogodziny_mode = r.I(QStringLiteral("mtg"), 0);
        tm.podstawa_wydajnosci = r.U8(QStringLiteral("pwyd"), 1);
        // Both flags follow from time_mode and are opposites of each other: timemode=0 sets
        // czas_cyklu_on_off and clears ic_as_pakiet, any other mode does the reverse.
        tm.czas_cyklu_on_off = tm.time_mode == 0;
        tm.podstawa_wydajnosci_metoda = r.U8(QStringLiteral("ppwyd"), 0);
        tm.podstawa_wydajnosci_px = r.I(QStringLiteral("pxtime"), 0);
        tm.ic_use = r.B(QStringLiteral("ice"), false);
        tm.ic_set_mode = 0;
        tm.ic_as_pakiet = tm.time_mode != 0;
        tm.ic_min = r.I(QStringLiteral("icmin"), 30);
        tm.ic_limit = r.I(QStringLiteral("iclim"), 5);

        Tcfg_m_Cykl& c = m.cykl;
        c.krotnosc_op_disable = r.B(QStringLiteral("kodis"), false);
        // With kodis set, the keys of the other branch are not consulted and neutral values are
        // written, so leftover opmode or krmode entries have no effect. The task section below
        // derives p_krotnosc and p_operacje from these fields, which is why this block must come
        // before it.
        if (c.krotnosc_op_disable) {
            c.operacja_mode = 0;
            c.licz_jak_nie_praca = false;
            c.krotnosc_mode = 0;
            c.krotnosc_kx = 1.0f;
            c.asystent_only = false;
        } else {
            c.asystent_only = r.B(QStringLiteral("kras"), false);
            c.operacja_mode = r.U8(QStringLiteral("opmode"), 0);
            c.operacja_cop = r.I(QStringLiteral("opcop"), 1);
            c.licz_jak_nie_praca = r.B(QStringLiteral("licznp"), false);
            c.krotnosc_mode = r.U8(QStringLiteral("krmode"), 0);
            c.krotnosc_kx = r.F(QStringLiteral("krkx"), 1.0f);
            c.krotnosc_precyzja = r.I(QStringLiteral("krprec"), 0);
        }
        // Read outside the branch above, so manual entry of products is possible with the counters
        // disabled. Derived depends on this combination for use_task_target and wiev_product.
        c.manual_product = r.B(QStringLiteral("kr_man"), false);
        c.manual_product_correct = r.B(QStringLiteral("kr_man_c"), false);
        c.procent_hpb = r.I(QStringLiteral("hpb"), 95);

        Tcfg_m_Status& st = m.status;
        st.tryb = r.U8(QStringLiteral("stmode"), 0);
        // The two flags overlap: modes 6 and 7 set both, modes 2, 8 and 10 set only useSR, and
        // modes 3 to 5 set only Inputcontroll.
        st.useSR = st.tryb == 2 || st.tryb == 6 || st.tryb == 7 || st.tryb == 8 || st.tryb == 10;
        st.Inputcontroll = st.tryb >= 3 && st.tryb <= 7;
        st.app_comment = r.B(QStringLiteral("stcmt"), false);
        st.pt1_mode = r.I(QStringLiteral("pt1"), 0);
        st.pt1_name = r.S(QStringLiteral("pt1n"), QStringLiteral("Pt1"));
        st.pt2_mode = r.I(QStringLiteral("pt2"), 0);
        st.pt2_name = r.S(QStringLiteral("pt2n"), QStringLiteral("Pt2"));
        st.pt_use = st.pt1_mode != 0 || st.pt2_mode != 0;
        st.sr_pplanowany = r.I(QStringLiteral("srpp"), 0);
        st.sr_praca = r.I(QStringLiteral("srwk"), 0);
        st.autostart_mode = r.U8(QStringLiteral("sazm"), 0);
        st.autostart_cycle = r.I(QStringLiteral("sazc"), 5);
        st.autostart_time = r.I(QStringLiteral("sazct"), 60);
        int count = 0;
        for (int j = 0; j < kSRSlots; ++j) {
            const int32_t id = r.I(K("sri", j), 0);
            const int32_t input = r.I(K("srin", j), 0);
            const auto s = size_t(j);
            // An empty slot has only its id cleared; its name, base and input may still be those
            // of an earlier reason. Code that walks the slots must test sr_id first.
            if (id == 0) {
                st.sr_id[s] = 0;
                continue;
            }
            ++count;
            st.sr_id[s] = id;
            // A reason missing from the catalogue still occupies its slot and is counted. It gets
            // empty names and base 0, and base 0 in turn gives the prefix "PP".
            const Tcfg_status_r_def* d = Reason(id);
            st.sr_name[s] = d ? d->aName : QString();
            st.sr_base_name[s] = d ? d->sBaseName : QString();
            st.sr_base[s] = d ? d->sbase : 0;
            st.sr_base_name_sh[s] = MesCfg_StatusPrefix(st.sr_base[s]);
            st.sr_input[s] = input;
        }
        // This is the number of filled slots, not the last index: with slots 0 and 2 filled it is
        // 2, so a loop bounded by it would miss slot 2.
        st.sr_count = static_cast<uint8_t>(count);

        m.uoperator_use = r.B(QStringLiteral("uuop"), true);
        m.uur_use = r.B(QStringLiteral("uuur"), false);
        m.usetup_use = r.B(QStringLiteral("uuset"), false);

        Tcfg_m_braki& b = m.braki;
        b.braki_mode = r.U8(QStringLiteral("brakm"), 2);
        b.odpad_mode = r.U8(QStringLiteral("brako"), 0);
        b.odpad_k_nr = r.I(QStringLiteral("brakonr"), 0);
        b.korekta_target = r.I(QStringLiteral("brakt"), 0);
        b.use_p1 = r.B(QStringLiteral("brakp1"), false);
        b.use_waga = r.B(QStringLiteral("brakw"), false);
        b.use_kshift = r.B(QStringLiteral("brakks"), false);
        b.use_ktask = r.B(QStringLiteral("brakkz"), false);
        // With neither key present, braki_mode is 2 and odpad_mode is 0, which makes use and
        // use_po true and odpad_use false. With brakm=1 and brako=0, use stays true and use_po
        // becomes false.
        b.use = b.braki_mode != 0 || b.odpad_mode != 0;
        b.odpad_use = b.odpad_mode != 0;
        b.use_po = b.braki_mode > 1 || b.odpad_mode == 2;
        count = 0;
        for (int j = 0; j < kKBSlotsLoaded; ++j) {
            const int32_t id = r.I(K("kbid", j), 0);
            const auto s = size_t(j);
            // Same rule as for the reasons: an empty slot loses its id but can keep an old name,
            // and gaps between slots are allowed.
            if (id == 0) {
                b.kb_id[s] = 0;
                continue;
            }
            ++count;
            b.kb_id[s] = id;
            b.kb_name[s] = DefectName(id);
        }
        b.kb_pozycji = count;

        Tcfg_m_task& tk = m.task;
        tk.use_mode = r.U8(QStringLiteral("tumode"), 0);
        // In other use modes the keys are not read and the fields keep earlier values. Derived
        // switches use_task off in that case, so use_task has to be asked before these fields are
        // relied on.
        if (tk.use_mode == 0) {
            tk.mode = r.U8(QStringLiteral("tkmode"), 0);
            tk.gen_mode = r.U8(QStringLiteral("tkgen"), 0);
            tk.zamowienie = r.B(QStringLiteral("tktarget"), true);
            tk.tool = r.B(QStringLiteral("tktool"), true);
            tk.tool_nr = r.B(QStringLiteral("tkntool"), true);
            tk.task_anysv = r.B(QStringLiteral("tkmdz"), false);
            tk.p_gramatura = r.B(QStringLiteral("tkgr"), false);
            tk.p_pakiet = r.B(QStringLiteral("tkpak"), true);
            tk.p_optkrotnosc = r.B(QStringLiteral("tkok"), false);
            tk.p_nr_detalu = r.B(QStringLiteral("tknd"), false);
            tk.p_nr_detalu_name = r.S(QStringLiteral("tknnd"), QStringLiteral("Numer detalu"));
            tk.p_nr_code = r.B(QStringLiteral("tkcode"), false);
            tk.p_nr_code_name = r.S(QStringLiteral("tkncode"), QStringLiteral("Numer programu"));
            // These three are not keys of their own but follow from the cycle and time settings
            // read above. With krmode=3, timemode=2 and opmode=1 the task has p_krotnosc and p_occ
            // but not p_operacje.
            tk.p_krotnosc = c.krotnosc_mode == 2 || c.krotnosc_mode == 3;
            tk.p_occ = tm.time_mode == 2 || c.manual_product;
            tk.p_operacje = c.operacja_mode == 2;
            tk.k_occ = r.B(QStringLiteral("tkcocc"), true);
            tk.k_gram = r.B(QStringLiteral("tkcgram"), true);
            tk.k_target = r.B(QStringLiteral("tkczam"), true);
            tk.k_krotnosc = r.B(QStringLiteral("tkckr"), true);
            tk.suspend = r.B(QStringLiteral("tksuspend"), true);
            tk.menager_lock_edit = r.B(QStringLiteral("tkdm"), true);
            tk.k_use = tk.k_occ || tk.k_gram || tk.k_target || tk.k_krotnosc;
            tk.fp = r.B(QStringLiteral("tfp"), true);
            tk.use_csv = r.B(QStringLiteral("tcsv"), false);
        }

        Tcfg_m_oee& o = m.oee;
        o.modep = r.U8(QStringLiteral("oeep"), 0);
        o.tpz = r.I(QStringLiteral("oeetp"), 30);
        o.modeu = r.U8(QStringLiteral("oeeu"), 0);
        o.tpu = r.I(QStringLiteral("oeetu"), 10);
        o.use_cv = r.B(QStringLiteral("oeecv"), false);
        o.level1 = r.I(QStringLiteral("oeel1"), 40);
        o.level2 = r.I(QStringLiteral("oeel2"), 60);
        o.mp_notloss = r.B(QStringLiteral("oeenlmp"), false);
        o.pt1_notloss = r.B(QStringLiteral("oeenlpt"), false);

        Tcfg_m_ev& ev = m.evp;
        ev.so_awaria = r.B(QStringLiteral("evp_sat"), false);
        ev.so_awaria_t = r.I(QStringLiteral("evp_sat_t"), 60);
        ev.so_pnp = r.B(QStringLiteral("evp_spnt"), false);
        ev.so_pnp_t = r.I(QStringLiteral("evp_spnt_t"), 60);
        ev.wznowienie = r.B(QStringLiteral("evp_wz"), false);
        ev.wznowienie_t = r.I(QStringLiteral("evp_wz_t"), 10);
        ev.task_procent = r.B(QStringLiteral("evp_kz"), true);
        ev.task_procent_p = r.I(QStringLiteral("evp_kzt"), 95);

        Tcfg_m_andon& a = m.andon;
        a.mode = r.U8(QStringLiteral("an_mode"), 1);
        // The mode defaults to 1, so a model that says nothing about an_mode has andon on. Market
        // and toolex below default to 0 and are off unless configured.
        a.use = a.mode > 0;
        a.use_logistic = r.B(QStringLiteral("an_l"), true);
        a.use_u1 = r.B(QStringLiteral("an_u1"), false);
        a.use_u2 = r.B(QStringLiteral("an_u2"), false);
        a.u1_name = r.S(QStringLiteral("an_u1n"), QStringLiteral("U1"));
        a.u2_name = r.S(QStringLiteral("an_u2n"), QStringLiteral("U2"));
        a.pz1 = r.I(QStringLiteral("an_pz1"), 0);
        a.pz2 = r.I(QStringLiteral("an_pz2"), 1);

        m.market.mode = r.U8(QStringLiteral("marketm"), 0);
        m.market.use = m.market.mode != 0;
        m.market.id = r.I(QStringLiteral("marketid"), 0);
        m.toolex.mode = r.U8(QStringLiteral("texm"), 0);
        m.toolex.use = m.toolex.mode != 0;
    }

    void AggregateModel(const TSecReader& r, TCFGModel& m) {
        m.filtry.top_on = r.I(QStringLiteral("fton"), 0);
        m.filtry.top_off = r.I(QStringLiteral("ftof"), 0);
        m.filtry.tblokada = r.I(QStringLiteral("ftb"), 0);
        m.Time_mp.time_mode = r.U8(QStringLiteral("timemode"), 0);
        m.Time_mp.time_tt = r.F(QStringLiteral("timett"), 1.0f);
        m.Time_mp.mp_time = r.I(QStringLiteral("mptime"), 1);
        m.status.trybT1 = r.U8(QStringLiteral("stmodeT1"), 0);
        m.t1_aktywny_kolor = r.U8(QStringLiteral("actcolor"), 0);
        m.t1_not_lamp = r.B(QStringLiteral("lampt1"), false);
        m.t1_hide_cykl = r.B(QStringLiteral("t1ch"), false);
        m.t1_cykl_name = r.S(QStringLiteral("t1cn"), QStringLiteral("Cykli"));
        // No key is read for these two. They are forced to 0 because the same record may have held
        // a full model before, whose modes would otherwise remain.
        m.Time_mp.mp_mode = 0;
        m.status.tryb = 0;
    }

    void Machine(int n, TCFGSV& v) {
        const TSecReader r = Sec(K("V", n));
        v.use = r.B(QStringLiteral("use"), false);
        v.model = r.Ranged(QStringLiteral("model"), 0, 0, kMaxModels, QStringLiteral("model"));
        v.kategoria = r.U8(QStringLiteral("kat"), 0);
        v.nazwa = r.S(QStringLiteral("name"), QString());
        // The mark becomes part of the stored name, so the copies made by Group carry it as well.
        if (v.kategoria == 1)
            v.nazwa = QStringLiteral("# ") + v.nazwa;
        v.nazwaA = r.S(QStringLiteral("namea"), QString());
        // Taken after the mark was added: a category-1 machine named "Prasa" becomes "# Prasa" and
        // gets the short name "# P", while in category 0 it gets "Pra".
        if (v.nazwaA.isEmpty())
            v.nazwaA = v.nazwa.left(3);
        v.opis = r.S(QStringLiteral("opis"), QString());

        Tcfg_sv_in& w = v.we;
        w.koncentrator = r.I(QStringLiteral("ingk"), 1);
        w.koncentrator2 = r.I(QStringLiteral("ingk2"), 0);
        w.weG = r.I(QStringLiteral("ing"), 0);
        w.not_weG = r.B(QStringLiteral("ingn"), false);
        w.not_weABCD = r.B(QStringLiteral("instn"), false);
        w.weA = r.I(QStringLiteral("ina"), 0);
        w.weB = r.I(QStringLiteral("inb"), 0);
        w.weC = r.I(QStringLiteral("inc"), 0);
        w.weD = r.I(QStringLiteral("ind"), 0);
        w.pt1 = r.I(QStringLiteral("ipt1"), 0);
        w.pt2 = r.I(QStringLiteral("ipt2"), 0);
        w.pt1n = r.B(QStringLiteral("ipt1n"), false);
        w.pt2n = r.B(QStringLiteral("ipt2n"), false);
        w.an1 = r.I(QStringLiteral("ain1"), 0);
        w.an2 = r.I(QStringLiteral("ain2"), 0);
        w.an3 = r.I(QStringLiteral("ain3"), 0);
        w.an4 = r.I(QStringLiteral("ain4"), 0);
        w.an5 = r.I(QStringLiteral("ain5"), 0);
        w.anR = r.I(QStringLiteral("ainR"), 0);
        // The key works in reverse: mico=0 or no key shows the icon, any other number turns it
        // off.
        v.icon_use = r.I(QStringLiteral("mico"), 0) == 0;
        v.icon_nr = r.U8(QStringLiteral("miconr"), 0);
        // The assistant pass sets these again.
        v.use_a_kwh = false;
        v.use_a_defect = false;

        for (int l = 1; l <= 2; ++l) {
            TAsTrendR& a = v.ast[size_t(l)];
            a.mode = r.U8(K("ast", l) + QLatin1Char('m'), 0);
            a.use = a.mode != 0;
            // The keys are built from the line number, as in "ast1sv". A number outside the table
            // is stored as 0, which points at the empty record instead of past the end.
            a.nrsv = r.Ranged(K("ast", l) + QStringLiteral("sv"), 0, 0, kMaxSlots,
                              QStringLiteral("maszyna"));
            a.nras = r.Ranged(K("ast", l) + QStringLiteral("as"), 0, 0, kMaxAS,
                              QStringLiteral("asystent"));
        }
        v.mail_use = r.B(QStringLiteral("mailu"), false);
        v.mail_onoff = r.B(QStringLiteral("mailon"), false);
        for (int k = 1; k <= 4; ++k) {
            // Keys count from 1 and the array from 0, so maila1 and mailg1 fill mail[0].
            v.mail[size_t(k - 1)].mode = r.U8(K("maila", k), 0);
            v.mail[size_t(k - 1)].lista = r.U8(K("mailg", k), 1);
        }
        // The keys are named as in the model sections, but here they default to 0. A machine
        // without timett therefore stores 0, and not the 1.0 that a model would take.
        Tcfg_sv_moverload& o = v.modelov;
        o.top_on = r.I(QStringLiteral("fton"), 0);
        o.top_off = r.I(QStringLiteral("ftof"), 0);
        o.tblokada = r.I(QStringLiteral("ftb"), 0);
        o.time_tt = r.F(QStringLiteral("timett"), 0.0f);
        o.mp_time = r.I(QStringLiteral("mptime"), 0);
        o.krotnosc_kx = r.F(QStringLiteral("krkx"), 0.0f);
        o.azc = r.I(QStringLiteral("sazc"), 0);

        Tcfg_sv_cmms& cm = v.cmms;
        cm.mid = r.I(QStringLiteral("cmmsid"), 0);
        // Needs both a machine id and the plant-wide switch, so Global must have run, including
        // its check of the path.
        cm.use = cm.mid != 0 && t_.master.cmms_use;
        cm.motogodziny = r.B(QStringLiteral("cmmsmg"), false);
        cm.za_status = r.B(QStringLiteral("cmmszas"), false);
        cm.za_andon = r.B(QStringLiteral("cmmszaa"), false);
        cm.panel_za = r.B(QStringLiteral("cmmspaz"), false);
        v.kontener_as = r.Ranged(QStringLiteral("kas"), 0, 0, kMaxAS, QStringLiteral("asystent"));
    }

    void Assistant(int n, TcfgAS& a) {
        const TSecReader r = Sec(K("AS", n));
        a.use = r.B(QStringLiteral("use"), false);
        a.nazwa = r.S(QStringLiteral("name"), QString());
        // The bound is the table size and not max_sv, so the index used below is valid even for a
        // machine outside the part that Run parses.
        a.sv = r.Ranged(QStringLiteral("asv"), 0, 0, kMaxSlots, QStringLiteral("maszyna"));
        a.mode = r.I(QStringLiteral("mode"), 0);
        a.top_on = r.I(QStringLiteral("fton"), 0);
        a.top_off = r.I(QStringLiteral("ftof"), 0);
        a.tblokada = r.I(QStringLiteral("ftb"), 0);
        a.onoff[0].use = r.B(QStringLiteral("on0"), false);
        a.onoff[0].name = r.S(QStringLiteral("on0n"), QStringLiteral("Wyłaczenie"));
        a.onoff[1].use = r.B(QStringLiteral("on1"), true);
        a.onoff[1].name = r.S(QStringLiteral("on1n"), QStringLiteral("Załączenie"));
        a.onoff_rw = r.B(QStringLiteral("onrw"), false);
        // Slot 0 is the empty record: an assistant without a machine marks nothing.
        if (a.use && a.sv >= 1) {
            TCFGSV& v = t_.sv[size_t(a.sv)];
            // Marks are only switched on here, so several assistants can serve one machine and
            // their order does not matter. Mode 7 sets two marks; modes without a case, such as 3
            // and 5, set none.
            switch (a.mode) {
            case 0:
            case 1:
                v.use_a_defect = true;
                break;
            case 2:
                v.use_a_kwh = true;
                break;
            case 4:
                v.FC.use_takt = true;
                break;
            case 6:
                v.FC.use_onoff = true;
                break;
            case 7:
                v.FC.use_onoff = true;
                v.FC.use_power_asystent = true;
                break;
            default:
                break;
            }
        }
        a.koncentrator = r.I(QStringLiteral("ingk"), 1);
        a.weG = r.I(QStringLiteral("ing"), 0);
        a.not_weG = r.B(QStringLiteral("ingn"), false);
        a.pkwh = r.F(QStringLiteral("kwhp"), 1.0f);
        a.kwin_use = r.B(QStringLiteral("kwinuse"), false);
        a.kwin_time = r.I(QStringLiteral("kwint"), 60);
        a.kb_use = r.B(QStringLiteral("bkuse"), false);
        a.kb_nr = r.I(QStringLiteral("bknr"), 0);
        a.btarget = r.B(QStringLiteral("bkt"), false);
        a.bkrotnosc = r.B(QStringLiteral("bkk"), false);
        a.pc_gx = r.F(QStringLiteral("p_gx"), 1.0f);
        a.pc_mode = r.U8(QStringLiteral("p_mode"), 0);
        a.st_nr = r.I(QStringLiteral("ssnr"), 1);
        a.st_imode = r.U8(QStringLiteral("ssimode"), 0);
    }

    static QStringList Items(const QString& list) {
        QStringList out;
        // Splitting an empty text would give a list with one empty item, which Group would then
        // treat as a list position. An empty list is returned instead.
        if (MesIni_Trim(list).isEmpty())
            return out;
        // Empty items between commas are kept, because listax and listab are matched by position:
        // "0,,1" yields three items, and dropping the middle one would move the last flag to the
        // wrong machine.
        for (const QString& s : list.split(QLatin1Char(',')))
            out << MesIni_Trim(s);
        return out;
    }

    void Group(int n, TcfgGrupa& g) {
        const TSecReader r = Sec(K("G", n));
        g.use = r.B(QStringLiteral("use"), false);
        g.nazwa = r.S(QStringLiteral("name"), QString());
        g.puse = r.B(QStringLiteral("puse"), false);
        g.pcolor = r.S(QStringLiteral("pcolor"), QStringLiteral("clWhite"));
        g.pkey = r.S(QStringLiteral("pkey"), QString());
        // A group that is switched off keeps the members it had in t_, since the list is neither
        // cleared nor read.
        if (!g.use)
            return;
        // The list in force is the whole membership: no member of an earlier, longer list
        // may stay behind it.
        for (TcfgGrupaSV& s : g.lsv)
            s = TcfgGrupaSV();
        const QStringList ids = Items(r.S(QStringLiteral("listax"), QString()));
        const QStringList flags = Items(r.S(QStringLiteral("listab"), QString()));
        if (ids.size() > kMaxGroupMembers)
            r.Issue(QStringLiteral("listax: %1 pozycji, wczytano pierwsze %2")
                        .arg(ids.size())
                        .arg(kMaxGroupMembers));
        // Positions count from 1 in the member table and from 0 in the list. Members beyond
        // kMaxGroupMembers are dropped after the single message above.
        for (int k = 1; k <= ids.size() && k <= kMaxGroupMembers; ++k) {
            const QString& item = ids[k - 1];
            int32_t id = 0;
            // A rejected item leaves its slot empty and the later ones keep their positions:
            // "3,x,7" fills slots 1 and 3. Readers of the list must therefore step over gaps, as
            // TGrupaHD::Calculate does.
            if (!MesIni_ToInt(item, id)) {
                r.Issue(QStringLiteral("listax: pozycja %1 \"%2\" nie jest numerem maszyny, "
                                       "pominięto")
                            .arg(k)
                            .arg(item));
                continue;
            }
            // 0 is accepted without a message and leaves the slot without a machine, since
            // TGrupaHD::Calculate passes over ids below 1.
            if (id < 0 || id > kMaxSlots) {
                r.Issue(QStringLiteral("listax: pozycja %1: maszyna %2 poza zakresem 1..%3, "
                                       "pominięto")
                            .arg(k)
                            .arg(id)
                            .arg(kMaxSlots));
                continue;
            }
            TcfgGrupaSV& s = g.lsv[size_t(k)];
            s.id = id;
            // Name and category are copies of the machine record, so the machine pass has to be
            // finished by now, and a later change to the machine does not reach them.
            s.nazwa = t_.sv[size_t(id)].nazwa;
            s.kategoria = t_.sv[size_t(id)].kategoria;
            // Flags may be fewer than members; the missing ones count as not set. With
            // listax=4,9,12 and listab=0,1 only machine 9 gets brk.
            s.brk = k <= flags.size() && flags[k - 1] == QLatin1String("1");
        }
    }

    void Derived(TCFGSV& v) {
        // Keeps the index valid whatever the record holds; a machine without a model takes its
        // settings from record 0.
        const int mn = v.model >= 0 && v.model <= kMaxModels ? v.model : 0;
        const TCFGModel& m = t_.model[size_t(mn)];
        TCFGSV_FCFG& f = v.FC;
        f.use_manual_product = m.cykl.manual_product;
        f.use_manual_product_correct = m.cykl.manual_product_correct;
        f.tryb = m.tryb;
        f.disable_counters = m.cykl.krotnosc_op_disable;
        f.task_use_mode = m.task.use_mode;
        // On while the counters are enabled, except in mode -1, which the next step takes out.
        f.use_wydajnosc_cc = !f.disable_counters;
        if (m.tryb == -1)
            f.use_wydajnosc_cc = false;
        f.use_task = m.tryb == 0 && m.task.use_mode == 0;
        // A target needs a quantity to compare with, which comes either from the counters or from
        // manual entry. With kodis=1 and tktarget=1 the flag is false when kr_man=0 and true when
        // kr_man=1, provided that use_task holds.
        f.use_task_target =
            f.use_task && m.task.zamowienie && (!f.disable_counters || f.use_manual_product);
        f.use_braki = m.braki.use;
        f.use_braki_kb = m.braki.braki_mode == 3;
        f.use_odpad = m.braki.odpad_use;
        // Comes from the assistants and not from the model, so this pass must run after the
        // assistant loop; earlier it would copy the false that Machine wrote.
        f.use_kwh = v.use_a_kwh;
        f.use_material = m.task.p_gramatura;
        f.use_market = m.market.mode != 0;
        f.wiev_product = !f.disable_counters || f.use_manual_product;
    }

    const TMesIni& ini_;
    TMesCfgTables& t_;
    QStringList issues_;
};

} // namespace

// Gives the class name from the phrase table, with fixed Polish names as a fallback for empty
// phrases. Class 3 asks for phrase 210 + 3 = 213 and falls back to "Ustawianie".
QString MesCfg_StatusSimpleName(int nr) {
    static const char16_t* const kNames[] = {u"Postój planowany",    u"Konserwacja",
                                             u"Przezbrajanie",       u"Ustawianie",
                                             u"Postój nieplanowany", u"Awaria"};
    // Numbers outside 0..5 all count as work. This also protects kNames, which has six entries and
    // is indexed only when work is false.
    const bool work = nr < 0 || nr > 5;
    const QString phrase = slang(work ? kPhraseWork : kPhraseStatusName + nr);
    if (!phrase.isEmpty())
        return phrase;
    return work ? QStringLiteral("PRACA") : QString::fromUtf16(kNames[nr]);
}

// Covers 0..12, a wider range than MesCfg_StatusSimpleName: for 6 this gives "Ep" while the other
// gives the name for work. Numbers outside the range give an empty text.
QString MesCfg_StatusPrefix(int nr) {
    static const char* const kPrefix[] = {"PP", "PM", "PZ",  "US",  "PN",   "AW",  "Ep",
                                          "Mp", "Nz", "Pt1", "Pt2", "PZpn", "USpn"};
    if (nr < 0 || nr > 12)
        return QString();
    return QString::fromLatin1(kPrefix[nr]);
}

// Copies the tables in force, so that records which the next text does not define keep their
// contents through parsing. No lock is taken here; the caller must make sure that the globals do
// not change during the copy.
std::unique_ptr<TMesCfgTables> TMesCfgTables::FromGlobals() {
    auto t = std::make_unique<TMesCfgTables>();
    t->master = masterCFG;
    t->statusR = Cfg_StatusR_def;
    t->kb = Cfg_KB_def;
    t->model = cfg_model;
    t->sv = cfg_sv;
    t->as = cfg_as;
    t->grupa = cfg_grupa;
    return t;
}

// Exchanges instead of copying, so the previous configuration ends up in this object and a second
// call puts it back. The swaps are separate steps without a lock of their own: a reader admitted
// between them would see tables of two configurations, so the caller has to keep readers out.
void TMesCfgTables::SwapWithGlobals() {
    std::swap(masterCFG, master);
    statusR.swap(Cfg_StatusR_def);
    kb.swap(Cfg_KB_def);
    model.swap(cfg_model);
    sv.swap(cfg_sv);
    as.swap(cfg_as);
    grupa.swap(cfg_grupa);
}

// Returns the messages, and an empty list means that nothing was reported. Problems do not stop
// the run: t is filled to the end with substitutes in place of bad values, and the caller decides
// whether to put it in force.
QStringList MesCfg_Parse(const TMesIni& ini, TMesCfgTables& t) {
    return TParser(ini, t).Run();
}
