#pragma once
// Records of the master configuration and the process-wide tables the configuration load fills
// (global settings, reason and defect catalogues, models, machines, assistants, groups) and the
// machines' local settings.
//
// Every field starts zero or empty: a load overwrites only what it reads, so a field that no key
// fills keeps its value from an earlier load, and zero at program start. The defaults of the
// keys belong to the reader, not to these declarations. Entry 0 of every array is never loaded
// and serves as the empty record.
//
// Threads. The tables are written only by the configuration load, on the main thread, and only
// under a TMesCfgWriteLock (uMES_DB_CFG.h): a load builds the complete new tables aside and
// swaps them in under that lock. The main thread reads them without a lock;
// a reader on any other thread holds a TMesCfgReadLock while it reads, so it sees either the
// old or the new configuration, never a mix. Main-thread code that changes a table outside
// the load (translated reason names, for one) holds a TMesCfgWriteLock while it writes.

#include <QtCore/QString>
#include <array>
#include <cstdint>

constexpr int kMaxSlots = 512; // machine numbers 1..512 on the wire and in the arrays
constexpr int kMaxSV = 500;    // machines of the configuration
constexpr int kMaxModels = 100;
constexpr int kMaxGroups = 100;     // groups of the configuration
constexpr int kMaxGroupSlots = 200; // records of the group table
constexpr int kMaxGroupMembers = 200;
constexpr int kMaxAS = 512;        // assistant sections
constexpr int kMaxSRDef = 400;     // plant-wide reason definitions 1..400
constexpr int kMaxKBDef = 200;     // plant-wide defect definitions 1..200
constexpr int kSRSlots = 25;       // extended reason slots 0..24 of a model
constexpr int kKBSlots = 21;       // defect code slots 0..20 of a model
constexpr int kKBSlotsLoaded = 20; // of which the text fills 0..19

// ---------------------------------------------------------------------------------------------
// Global settings and catalogues

struct TMasterCFG {
    int32_t max_sv = kMaxSV;        // machine slots in use; set by every load
    int32_t max_sva = 0;            // assistant slots the engine scans; set by every load
    int32_t max_gk = 0;             // set by every load
    QString stopka;                 // footer of printed reports
    QString firma;                  // company line of the clients' status bar
    int32_t port_bazowy = 7500;     // data port; +1 commands, +2 station information
    QString karta1, karta2, karta3; // default captions of the machine information cards
    uint8_t schemat_zmian = 0;      // shift scheme
    int32_t mail_mode = 0;          // not set by the load
    QString integretor;
    QString projekt_desc;
    QString script; // control script text
    bool script_use = false;
    bool cmms_use = false; // link to the maintenance program
    bool cmms_kelda = false;
    QString cmms_path;
    bool csv_use = false; // the clients copy both from their own settings
    QString csv_path;
    bool spec_cpk = false;
    int32_t task_sort = 0;
};

// One extended stop reason of the plant catalogue.
struct Tcfg_status_r_def {
    bool use = false;
    int32_t id = 0;
    uint8_t sbase = 0; // base status class 0..12
    QString aName;
    QString sBaseName; // name of the base class, derived at load
};

// One defect code of the plant catalogue.
struct Tcfg_kb_r_def {
    bool use = false;
    int32_t id = 0;
    QString aName;
};

// ---------------------------------------------------------------------------------------------
// Models

struct Tcfg_m_Filtry {
    int32_t top_on = 0; // seconds; 0 switches the filter off
    int32_t top_off = 0;
    int32_t tblokada = 0;
};

struct Tcfg_m_time_mp {
    uint8_t time_mode = 0; // 0 input active, 1 Tt per pulse, 2 task OCC per pulse
    float time_tt = 0;
    uint8_t mp_mode = 0; // micro-stop basis: 0 Tmp, 1 OCC x multiplicity, 2 percent of OCC
    int32_t mp_krotnosc = 0;
    int32_t mp_time = 0;
    uint8_t podstawa_wydajnosci = 0; // performance window
    uint8_t podstawa_wydajnosci_metoda = 0;
    int32_t podstawa_wydajnosci_px = 0;
    bool czas_cyklu_on_off = false; // derived: time_mode 0
    bool ic_use = false;
    uint8_t ic_set_mode = 0;   // derived: always 0
    bool ic_as_pakiet = false; // derived: time_mode != 0
    int32_t ic_min = 0;
    int32_t ic_limit = 0;
    int32_t motogodziny_mode = 0;
};

struct Tcfg_m_Cykl {
    bool asystent_only = false;
    bool krotnosc_op_disable = false;
    uint8_t operacja_mode = 0;
    int32_t operacja_cop = 0;
    uint8_t krotnosc_mode = 0;
    float krotnosc_kx = 0;
    int32_t krotnosc_precyzja = 0;
    QString krotnosc_nazwa; // not read
    QString krotnosc_szt;   // not read
    bool licz_jak_nie_praca = false;
    bool manual_product = false;
    bool manual_product_correct = false;
    int32_t procent_hpb = 0;
};

struct Tcfg_m_Status {
    uint8_t tryb = 0;           // status control mode 0..10
    uint8_t trybT1 = 0;         // aggregate models
    bool useSR = false;         // derived: tryb 2, 6, 7, 8, 10
    bool Inputcontroll = false; // derived: tryb 3..7
    uint8_t sr_count = 0;       // derived
    std::array<QString, kSRSlots> sr_name{};
    std::array<int32_t, kSRSlots> sr_base{};
    std::array<QString, kSRSlots> sr_base_name{};
    std::array<QString, kSRSlots> sr_base_name_sh{};
    std::array<int32_t, kSRSlots> sr_id{}; // catalogue id; 0 = empty slot
    std::array<int32_t, kSRSlots> sr_input{};
    int32_t sr_pplanowany = 0;
    int32_t sr_praca = 0;
    bool pt_use = false; // derived
    int32_t pt1_mode = 0;
    QString pt1_name;
    int32_t pt2_mode = 0;
    QString pt2_name;
    uint8_t autostart_mode = 0;
    int32_t autostart_cycle = 0;
    int32_t autostart_time = 0;
    bool app_comment = false;
};

struct Tcfg_m_braki {
    bool use = false;    // derived
    bool use_po = false; // derived
    uint8_t braki_mode = 0;
    uint8_t odpad_mode = 0;
    bool odpad_use = false; // derived
    int32_t odpad_k_nr = 0;
    int32_t korekta_target = 0;
    bool use_p1 = false;
    bool use_waga = false;
    bool use_kshift = false;
    bool use_ktask = false;
    int32_t kb_pozycji = 0;                // derived
    std::array<int32_t, kKBSlots> kb_id{}; // slot 20 is never read
    std::array<QString, kKBSlots> kb_name{};
};

struct Tcfg_m_task {
    uint8_t use_mode = 0; // 0 tasks, 1 pseudo task, 2 no tasks
    uint8_t mode = 0;
    uint8_t gen_mode = 0;
    bool zamowienie = false;
    bool task_anysv = false;
    bool p_krotnosc = false; // derived
    bool p_occ = false;      // derived
    bool tool = false;
    bool tool_nr = false;
    bool p_gramatura = false;
    bool p_optkrotnosc = false;
    bool p_pakiet = false;
    bool p_nr_detalu = false;
    QString p_nr_detalu_name;
    bool p_nr_code = false;
    QString p_nr_code_name;
    bool p_operacje = false; // derived
    bool k_occ = false;
    bool k_gram = false;
    bool k_target = false;
    bool k_krotnosc = false;
    bool k_use = false; // derived
    bool suspend = false;
    bool menager_lock_edit = false;
    bool fp = false;
    bool use_csv = false;
};

struct Tcfg_m_ev {
    bool so_awaria = false;
    int32_t so_awaria_t = 0; // minutes
    bool so_pnp = false;
    int32_t so_pnp_t = 0;
    bool wznowienie = false;
    int32_t wznowienie_t = 0;
    bool task_procent = false;
    int32_t task_procent_p = 0;
};

// How a model's changeover and setup time count in the OEE, and its colour thresholds. The
// record without a model (entry 0) counts with the usual norms.
struct Tcfg_m_oee {
    uint8_t modep = 0; // changeover: 0 no loss, 1 loss, 2 loss above TPZ, 3 above the task's time
    uint8_t modeu = 0; // setup, the same modes with TPU
    int32_t tpz = 30;  // minutes
    int32_t tpu = 10;  // minutes
    bool use_cv = false;
    int32_t level1 = 40;
    int32_t level2 = 60;
    bool mp_notloss = false;
    bool pt1_notloss = false;
};

struct Tcfg_m_market {
    bool use = false; // derived
    uint8_t mode = 0;
    int32_t id = 0;
};

struct Tcfg_m_toolex {
    bool use = false; // derived
    uint8_t mode = 0;
    int32_t id = 0; // not read
};

struct Tcfg_m_andon {
    bool use = false; // derived
    uint8_t mode = 0;
    bool use_logistic = false;
    bool use_u1 = false;
    QString u1_name;
    bool use_u2 = false;
    QString u2_name;
    int32_t pz1 = 0;
    int32_t pz2 = 0;
};

using TCFGModelStatus = Tcfg_m_Status;

// One machine model ([M1]..[M100]).
struct TCFGModel {
    QString nazwa;
    bool use = false; // derived: the section has a name
    int32_t tryb = 0; // 0 machine, 1 aggregate, 2 on/off container, 3 energy container, 4 andon
    Tcfg_m_Filtry filtry;
    Tcfg_m_time_mp Time_mp;
    Tcfg_m_Cykl cykl;
    Tcfg_m_Status status;
    Tcfg_m_braki braki;
    Tcfg_m_task task;
    Tcfg_m_ev evp;
    Tcfg_m_oee oee;
    Tcfg_m_market market;
    Tcfg_m_toolex toolex;
    Tcfg_m_andon andon;
    bool uoperator_use = false;
    bool xxulider_use = false; // not read
    bool uur_use = false;
    bool usetup_use = false;
    uint8_t t1_aktywny_kolor = 0;
    bool t1_not_lamp = false;
    bool t1_hide_cykl = false;
    QString t1_cykl_name;
    int32_t test1 = 0, test2 = 0, test3 = 0; // not read
    QString str1;                            // not read
};

// ---------------------------------------------------------------------------------------------
// Machines

// Flags of a machine derived at the end of the load from its model and its assistants.
struct TCFGSV_FCFG {
    int32_t tryb = 0;
    bool disable_counters = false;
    uint8_t task_use_mode = 0;
    bool use_task = false;
    bool use_task_target = false;
    bool use_braki = false;
    bool use_braki_kb = false;
    bool use_odpad = false;
    bool use_material = false;
    bool use_kwh = false;
    bool use_wydajnosc_cc = false;
    bool use_market = false;
    bool use_andon = false;          // not set by the load
    bool use_andon_u1_or_u2 = false; // not set by the load
    bool use_onoff = false;          // set by assistants, never cleared
    bool use_takt = false;           // set by assistants, never cleared
    bool use_power_asystent = false; // set by assistants, never cleared
    bool wiev_product = false;
    bool use_manual_product = false;
    bool use_manual_product_correct = false;
};

struct Tcfg_sv_in {
    int32_t koncentrator = 0;
    int32_t koncentrator2 = 0; // 0: the main input's concentrator
    int32_t weG = 0;
    bool not_weG = false;
    int32_t weA = 0, weB = 0, weC = 0, weD = 0;
    bool not_weABCD = false;
    int32_t an1 = 0, an2 = 0, an3 = 0, an4 = 0, an5 = 0;
    int32_t anR = 0;
    int32_t pt1 = 0, pt2 = 0;
    bool pt1n = false, pt2n = false;
};

// Overrides of model values; zero keeps the model's value.
struct Tcfg_sv_moverload {
    int32_t top_on = 0;
    int32_t top_off = 0;
    int32_t tblokada = 0;
    int32_t operacja_cop = 0; // not read
    float krotnosc_kx = 0;
    float time_tt = 0;
    int32_t mp_krotnosc = 0; // not read
    int32_t mp_time = 0;
    int32_t azc = 0;
};

// One assistant trend link of a machine.
struct TAsTrendR {
    uint8_t mode = 0; // 0 off, 1 machine nrsv, 2 assistant nras
    bool use = false; // derived
    int32_t nrsv = 0;
    int32_t nras = 0;
};

struct Tcfg_sv_mail {
    uint8_t mode = 0;
    uint8_t lista = 0;
};

struct Tcfg_sv_cmms {
    bool use = false; // derived: mid != 0 and the global link on
    int32_t mid = 0;
    bool motogodziny = false;
    bool za_comments = false; // not read
    bool za_status = false;
    bool za_andon = false;
    bool panel_za = false;
};

// One machine ([V1]..[V500]).
struct TCFGSV {
    int32_t model = 0; // 1..100; 0 = no model
    TCFGSV_FCFG FC;
    bool use = false;
    QString nazwa; // "# " in front for category 1
    QString opis;
    QString nazwaA;
    uint8_t kategoria = 0;
    Tcfg_sv_in we;
    Tcfg_sv_moverload modelov;
    bool icon_use = false;
    uint8_t icon_nr = 0;
    bool use_a_kwh = false;         // a kWh assistant points here
    bool use_a_defect = false;      // a defect or scrap assistant points here
    std::array<TAsTrendR, 3> ast{}; // links 1 and 2
    bool mail_use = false;
    bool mail_onoff = false;
    std::array<Tcfg_sv_mail, 4> mail{};
    Tcfg_sv_cmms cmms;
    int32_t kontener_as = 0;
};

// ---------------------------------------------------------------------------------------------
// Assistants and groups

struct TcfgAS_onoff {
    bool use = false;
    QString name;
};

// One assistant device ([AS1]..[AS512]).
struct TcfgAS {
    bool use = false;
    int32_t sv = 0;
    int32_t mode = 0; // 0 defects .. 8 status control
    QString nazwa;
    int32_t koncentrator = 0;
    int32_t weG = 0;
    bool not_weG = false;
    int32_t top_on = 0;
    int32_t top_off = 0;
    int32_t tblokada = 0;
    bool sql = false; // not read
    float kx = 0;     // not read
    float pkwh = 0;
    bool kwin_use = false;
    int32_t kwin_time = 0;
    bool kb_use = false;
    int32_t kb_nr = 0;
    bool btarget = false;
    bool bkrotnosc = false;
    uint8_t pc_mode = 0;
    float pc_gx = 0;
    std::array<TcfgAS_onoff, 2> onoff{}; // 0 switching off, 1 switching on
    bool onoff_rw = false;
    int32_t st_nr = 0;
    uint8_t st_imode = 0;
};

struct TcfgGrupaSV {
    int32_t id = 0; // machine number; 0 = empty slot
    QString nazwa;  // the machine's name at load time
    uint8_t kategoria = 0;
    bool brk = false;
};

// One machine group ([G1]..[G100]); member k of the list in slot k.
struct TcfgGrupa {
    bool use = false;
    QString nazwa;
    bool puse = false;                               // the group has a floor plan
    QString pcolor = QStringLiteral("clWhite");      // the plan's background colour text
    QString pkey;                                    // the plan's objects (TMES_Plan key text)
    std::array<TcfgGrupaSV, kMaxGroupMembers + 1> lsv{};
};

// ---------------------------------------------------------------------------------------------
// Local settings of a machine (table sv_cfg), which the station and the clients change at run
// time.

struct TSLocalSVCFG {
    bool use_ic = false;   // cycle recorder on
    bool use_mail = false; // mail on
    uint8_t tex_mode = 0;  // the model's consumable-tool mode
    QString tex_mode_str;
    int32_t tex_id = 0;
    uint8_t market_mode = 0; // the model's market mode
    QString market_mode_str;
    int32_t market_id = 0;
};

// ---------------------------------------------------------------------------------------------

extern TMasterCFG masterCFG;
extern std::array<Tcfg_status_r_def, kMaxSRDef + 1> Cfg_StatusR_def;
extern std::array<Tcfg_kb_r_def, kMaxKBDef + 1> Cfg_KB_def;
extern std::array<TCFGModel, kMaxModels + 1> cfg_model;
extern std::array<TCFGSV, kMaxSlots + 1> cfg_sv;
extern std::array<TcfgAS, kMaxAS + 1> cfg_as;
extern std::array<TcfgGrupa, kMaxGroupSlots + 1> cfg_grupa;
extern std::array<TSLocalSVCFG, kMaxSlots + 1> LocalSVCFG;
