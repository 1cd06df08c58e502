// The load of every section of the master configuration: the defaults of an almost empty text,
// global settings and catalogues, models, machines, assistants and groups, the derived flags,
// what a second load keeps, what is skipped and reported, and the set's text operations.

#include "cfg_fixture.h"
#include "uMES_Shift.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The load writes to process-wide tables such as masterCFG, cfg_model and cfg_sv, so they are
// reset before and after each test. Within one test nothing is reset between two loads, and the
// tests of repeated loads rely on that. The set itself is a member and therefore new for each
// test.
class CfgLoad : public ::testing::Test {
protected:
    void SetUp() override { MES_ResetGlobals(); }
    void TearDown() override { MES_ResetGlobals(); }
    // Passes on the load's result: true when nothing was skipped, false when LoadIssues holds an
    // entry. The conversion to QByteArray stops at the first NUL, so a text with embedded NULs
    // cannot be given this way.
    bool Load(const char* text) { return set.LoadConfigFromText(QByteArray(text)); }
    // The char pointer from c_str() selects the overload above, so this does not call itself.
    bool Load(const std::string& text) { return Load(text.c_str()); }
    TQMES_CFG_Set set;
};

// ---------------------------------------------------------------------------------------------
// Defaults

TEST_F(CfgLoad, EmptyTextGivesTheGlobalDefaultsAndNothingInUse) {
    // An empty text is a valid load: it returns true, and the two fields of QuickInfo show size 0
    // and a dash mark in place of the missing stamp.
    EXPECT_TRUE(Load(""));
    EXPECT_TRUE(set.cfgLoaded);
    EXPECT_EQ(set.QuickInfo, "size: 0    lastSave: ---");
    EXPECT_EQ(masterCFG.max_sv, 500);
    EXPECT_EQ(masterCFG.max_sva, 500);
    EXPECT_EQ(masterCFG.max_gk, 8);
    EXPECT_EQ(masterCFG.port_bazowy, 7500);
    EXPECT_EQ(masterCFG.karta1, "karta 1");
    EXPECT_EQ(masterCFG.karta2, "karta 2");
    EXPECT_EQ(masterCFG.karta3, "karta 3");
    // Only checked for being filled in, so the default wording can change without breaking the
    // test.
    EXPECT_FALSE(masterCFG.stopka.isEmpty());
    EXPECT_FALSE(masterCFG.firma.isEmpty());
    EXPECT_TRUE(masterCFG.integretor.isEmpty());
    EXPECT_TRUE(masterCFG.projekt_desc.isEmpty());
    EXPECT_FALSE(masterCFG.cmms_use);
    EXPECT_FALSE(masterCFG.cmms_kelda);
    EXPECT_EQ(masterCFG.schemat_zmian, 0);
    EXPECT_FALSE(masterCFG.spec_cpk);
    EXPECT_EQ(masterCFG.task_sort, 0);
    for (const auto& d : Cfg_StatusR_def)
        EXPECT_FALSE(d.use);
    for (const auto& d : Cfg_KB_def)
        EXPECT_FALSE(d.use);
    for (const auto& m : cfg_model)
        EXPECT_FALSE(m.use);
    for (const auto& v : cfg_sv)
        EXPECT_FALSE(v.use);
    for (const auto& a : cfg_as)
        EXPECT_FALSE(a.use);
    for (const auto& g : cfg_grupa)
        EXPECT_FALSE(g.use);
    // Every machine and assistant section was read with its defaults.
    EXPECT_EQ(cfg_sv[500].we.koncentrator, 1);
    EXPECT_TRUE(cfg_sv[500].icon_use);
    EXPECT_EQ(cfg_sv[501].we.koncentrator, 0); // never loaded
    EXPECT_EQ(cfg_as[512].koncentrator, 1);
}

TEST_F(CfgLoad, ModelWithOnlyANameTakesEveryKeyDefault) {
    // The name alone puts M1 in use, while V1 needs use=1. V1 points at model 1, so its FC flags
    // checked further down are derived from these very defaults.
    EXPECT_TRUE(Load("[M1]\nname=Prasa\n[V1]\nuse=1\nmodel=1\n"));
    const TCFGModel& m = cfg_model[1];
    EXPECT_TRUE(m.use);
    EXPECT_EQ(m.nazwa, "Prasa");
    EXPECT_EQ(m.tryb, 0);
    EXPECT_EQ(m.filtry.top_on, 0);
    EXPECT_EQ(m.filtry.top_off, 0);
    EXPECT_EQ(m.filtry.tblokada, 0);
    EXPECT_EQ(m.Time_mp.time_mode, 0);
    EXPECT_FLOAT_EQ(m.Time_mp.time_tt, 1.0f);
    EXPECT_EQ(m.Time_mp.mp_mode, 0);
    EXPECT_EQ(m.Time_mp.mp_krotnosc, 1);
    EXPECT_EQ(m.Time_mp.mp_time, 1);
    EXPECT_EQ(m.Time_mp.podstawa_wydajnosci, 1);
    EXPECT_EQ(m.Time_mp.podstawa_wydajnosci_metoda, 0);
    EXPECT_EQ(m.Time_mp.podstawa_wydajnosci_px, 0);
    // Goes with time_mode 0; the row multiplicity_read_with_comma below shows it false for
    // timemode=2.
    EXPECT_TRUE(m.Time_mp.czas_cyklu_on_off);
    EXPECT_FALSE(m.Time_mp.ic_use);
    EXPECT_EQ(m.Time_mp.ic_set_mode, 0);
    EXPECT_FALSE(m.Time_mp.ic_as_pakiet);
    EXPECT_EQ(m.Time_mp.ic_min, 30);
    EXPECT_EQ(m.Time_mp.ic_limit, 5);
    EXPECT_EQ(m.Time_mp.motogodziny_mode, 0);
    EXPECT_FALSE(m.cykl.asystent_only);
    EXPECT_FALSE(m.cykl.krotnosc_op_disable);
    EXPECT_EQ(m.cykl.operacja_mode, 0);
    // The default 1 is taken only while counting is on. With kodis=1 the key is not read, and a
    // fresh table keeps 0, as the row kodis_forces_counting_off shows.
    EXPECT_EQ(m.cykl.operacja_cop, 1);
    EXPECT_EQ(m.cykl.krotnosc_mode, 0);
    EXPECT_FLOAT_EQ(m.cykl.krotnosc_kx, 1.0f);
    EXPECT_EQ(m.cykl.krotnosc_precyzja, 0);
    EXPECT_FALSE(m.cykl.licz_jak_nie_praca);
    EXPECT_FALSE(m.cykl.manual_product);
    EXPECT_FALSE(m.cykl.manual_product_correct);
    EXPECT_EQ(m.cykl.procent_hpb, 95);
    EXPECT_EQ(m.status.tryb, 0);
    EXPECT_FALSE(m.status.useSR);
    EXPECT_FALSE(m.status.Inputcontroll);
    EXPECT_EQ(m.status.sr_count, 0);
    EXPECT_EQ(m.status.sr_pplanowany, 0);
    EXPECT_EQ(m.status.sr_praca, 0);
    EXPECT_FALSE(m.status.pt_use);
    EXPECT_EQ(m.status.pt1_name, "Pt1");
    EXPECT_EQ(m.status.pt2_name, "Pt2");
    EXPECT_EQ(m.status.autostart_mode, 0);
    EXPECT_EQ(m.status.autostart_cycle, 5);
    EXPECT_EQ(m.status.autostart_time, 60);
    EXPECT_FALSE(m.status.app_comment);
    EXPECT_TRUE(m.uoperator_use);
    EXPECT_FALSE(m.uur_use);
    EXPECT_FALSE(m.usetup_use);
    EXPECT_EQ(m.braki.braki_mode, 2);
    EXPECT_EQ(m.braki.odpad_mode, 0);
    EXPECT_TRUE(m.braki.use);
    EXPECT_TRUE(m.braki.use_po);
    EXPECT_FALSE(m.braki.odpad_use);
    EXPECT_EQ(m.braki.odpad_k_nr, 0);
    EXPECT_EQ(m.braki.korekta_target, 0);
    EXPECT_FALSE(m.braki.use_p1);
    EXPECT_FALSE(m.braki.use_waga);
    EXPECT_FALSE(m.braki.use_kshift);
    EXPECT_FALSE(m.braki.use_ktask);
    EXPECT_EQ(m.braki.kb_pozycji, 0);
    // Mode 0 is what lets the task keys below be read with their defaults. With tumode=2 they are
    // left at their earlier values, see TaskFieldsKeepTheirValuesWhenTasksAreOff.
    EXPECT_EQ(m.task.use_mode, 0);
    EXPECT_EQ(m.task.mode, 0);
    EXPECT_EQ(m.task.gen_mode, 0);
    EXPECT_TRUE(m.task.zamowienie);
    EXPECT_FALSE(m.task.task_anysv);
    EXPECT_FALSE(m.task.p_krotnosc);
    EXPECT_FALSE(m.task.p_occ);
    EXPECT_TRUE(m.task.tool);
    EXPECT_TRUE(m.task.tool_nr);
    EXPECT_FALSE(m.task.p_gramatura);
    EXPECT_FALSE(m.task.p_optkrotnosc);
    EXPECT_TRUE(m.task.p_pakiet);
    EXPECT_FALSE(m.task.p_nr_detalu);
    EXPECT_EQ(m.task.p_nr_detalu_name, "Numer detalu");
    EXPECT_FALSE(m.task.p_nr_code);
    EXPECT_EQ(m.task.p_nr_code_name, "Numer programu");
    EXPECT_FALSE(m.task.p_operacje);
    EXPECT_TRUE(m.task.k_occ);
    EXPECT_TRUE(m.task.k_gram);
    EXPECT_TRUE(m.task.k_target);
    EXPECT_TRUE(m.task.k_krotnosc);
    EXPECT_TRUE(m.task.k_use);
    EXPECT_TRUE(m.task.suspend);
    EXPECT_TRUE(m.task.menager_lock_edit);
    EXPECT_TRUE(m.task.fp);
    EXPECT_FALSE(m.task.use_csv);
    EXPECT_EQ(m.oee.modep, 0);
    EXPECT_EQ(m.oee.modeu, 0);
    EXPECT_EQ(m.oee.tpz, 30);
    EXPECT_EQ(m.oee.tpu, 10);
    EXPECT_FALSE(m.oee.use_cv);
    EXPECT_EQ(m.oee.level1, 40);
    EXPECT_EQ(m.oee.level2, 60);
    EXPECT_FALSE(m.oee.mp_notloss);
    EXPECT_FALSE(m.oee.pt1_notloss);
    EXPECT_FALSE(m.evp.so_awaria);
    EXPECT_EQ(m.evp.so_awaria_t, 60);
    EXPECT_FALSE(m.evp.so_pnp);
    EXPECT_EQ(m.evp.so_pnp_t, 60);
    EXPECT_FALSE(m.evp.wznowienie);
    EXPECT_EQ(m.evp.wznowienie_t, 10);
    EXPECT_TRUE(m.evp.task_procent);
    EXPECT_EQ(m.evp.task_procent_p, 95);
    EXPECT_TRUE(m.andon.use);
    EXPECT_EQ(m.andon.mode, 1);
    EXPECT_TRUE(m.andon.use_logistic);
    EXPECT_FALSE(m.andon.use_u1);
    EXPECT_EQ(m.andon.u1_name, "U1");
    EXPECT_FALSE(m.andon.use_u2);
    EXPECT_EQ(m.andon.u2_name, "U2");
    EXPECT_EQ(m.andon.pz1, 0);
    EXPECT_EQ(m.andon.pz2, 1);
    EXPECT_FALSE(m.market.use);
    EXPECT_EQ(m.market.mode, 0);
    EXPECT_EQ(m.market.id, 0);
    EXPECT_FALSE(m.toolex.use);
    EXPECT_EQ(m.toolex.mode, 0);
    // Aggregate-only fields are not read for a full model.
    EXPECT_TRUE(m.t1_cykl_name.isEmpty());

    const TCFGSV& v = cfg_sv[1];
    EXPECT_TRUE(v.use);
    EXPECT_EQ(v.model, 1);
    EXPECT_EQ(v.kategoria, 0);
    EXPECT_TRUE(v.nazwa.isEmpty());
    EXPECT_TRUE(v.nazwaA.isEmpty());
    EXPECT_EQ(v.we.koncentrator, 1);
    EXPECT_EQ(v.we.koncentrator2, 0);
    EXPECT_EQ(v.we.weG, 0);
    EXPECT_FALSE(v.we.not_weG);
    EXPECT_TRUE(v.icon_use);
    EXPECT_EQ(v.icon_nr, 0);
    EXPECT_FALSE(v.ast[1].use);
    EXPECT_FALSE(v.mail_use);
    for (const auto& mail : v.mail) {
        EXPECT_EQ(mail.mode, 0);
        EXPECT_EQ(mail.lista, 1);
    }
    EXPECT_EQ(v.modelov.top_on, 0);
    // The machine's own cycle time and factor default to 0, not to the 1.0 that the model's fields
    // of the same kind take.
    EXPECT_FLOAT_EQ(v.modelov.time_tt, 0.0f);
    EXPECT_FLOAT_EQ(v.modelov.krotnosc_kx, 0.0f);
    EXPECT_FALSE(v.cmms.use);
    EXPECT_EQ(v.kontener_as, 0);
    EXPECT_TRUE(v.FC.use_task);
    EXPECT_TRUE(v.FC.use_task_target);
    EXPECT_TRUE(v.FC.use_braki);
    EXPECT_FALSE(v.FC.use_braki_kb);
    EXPECT_TRUE(v.FC.use_wydajnosc_cc);
    EXPECT_TRUE(v.FC.wiev_product);

    // The text has no [AS1], yet the record holds the key defaults: the sections of assistants are
    // read whether they are present or not, and only use stays false.
    const TcfgAS& a = cfg_as[1];
    EXPECT_FALSE(a.use);
    EXPECT_EQ(a.koncentrator, 1);
    EXPECT_FLOAT_EQ(a.pkwh, 1.0f);
    EXPECT_EQ(a.kwin_time, 60);
    EXPECT_FLOAT_EQ(a.pc_gx, 1.0f);
    EXPECT_EQ(a.pc_mode, 0);
    EXPECT_EQ(a.st_nr, 1);
    // The two switch texts differ in their defaults: slot 0 is off and slot 1 is on, each with a
    // name of its own.
    EXPECT_FALSE(a.onoff[0].use);
    EXPECT_EQ(a.onoff[0].name, U("Wyłaczenie"));
    EXPECT_TRUE(a.onoff[1].use);
    EXPECT_EQ(a.onoff[1].name, U("Załączenie"));
}

// ---------------------------------------------------------------------------------------------
// Table of single-load cases: a text and what it gives.

struct LoadCase {
    const char* name;
    const char* text;
    // Compared with the result of Load and with whether LoadIssues is empty. Unreadable or
    // out-of-range values make it false; sections and indices beyond the read range are passed
    // over without an entry and leave it true.
    bool clean; // nothing skipped
    // Runs after the load in the same test and looks at the global tables, so the lambda needs no
    // captures.
    std::function<void()> check;
};

// Each row starts from reset tables. An expected 0 where the key's default is something else
// therefore proves that the key was not read: procent_hpb is 95 by default but 0 in the rows where
// hpb is ignored.
const LoadCase kLoadCases[] = {
    {"cmms_on_without_path", "[gbl]\ncmmsu=1\n", true, [] { EXPECT_FALSE(masterCFG.cmms_use); }},
    {"cmms_on_with_path", "[gbl]\ncmmsu=1\ncmmsp=srv:/cmms/\ncmmskelda=1\n", true,
     [] {
         // The switch alone is not enough: the row above sets cmmsu=1 without a path and the link
         // stays off.
         EXPECT_TRUE(masterCFG.cmms_use);
         EXPECT_TRUE(masterCFG.cmms_kelda);
         EXPECT_EQ(masterCFG.cmms_path, "srv:/cmms/");
     }},
    {"tcp_hex", "[gbl]\ntcp=0x1D4D\n", true, [] { EXPECT_EQ(masterCFG.port_bazowy, 7501); }},
    {"tcp_text_reported", "[gbl]\ntcp=abc\n", false,
     [] { EXPECT_EQ(masterCFG.port_bazowy, 7500); }},
    {"global_texts",
     "[gbl]\nstopka=S\nfma=F\nki1=A\nki2=\np_dev=D\np_desc=P\nshift=$101\nzsort=2\n"
     "spec_cpk=1\n",
     true,
     [] {
         EXPECT_EQ(masterCFG.stopka, "S");
         EXPECT_EQ(masterCFG.firma, "F");
         EXPECT_EQ(masterCFG.karta1, "A");
         EXPECT_EQ(masterCFG.karta2, ""); // present and empty: not the default
         EXPECT_EQ(masterCFG.karta3, "karta 3");
         EXPECT_EQ(masterCFG.integretor, "D");
         EXPECT_EQ(masterCFG.projekt_desc, "P");
         EXPECT_EQ(masterCFG.schemat_zmian, 1); // low byte of 257
         EXPECT_EQ(mes_shift.def_nr, 1);        // handed to the shift calendar
         EXPECT_EQ(masterCFG.task_sort, 2);
         EXPECT_TRUE(masterCFG.spec_cpk);
     }},
    {"dsr_in_capitals", "[DSR]\nID3=30\nSB3=4\nN3=Brak materiału\n", true,
     [] {
         // The loader's keys are found whatever their case, so [DSR] with ID3, SB3 and N3 fills
         // entry 3.
         EXPECT_TRUE(Cfg_StatusR_def[3].use);
         EXPECT_EQ(Cfg_StatusR_def[3].id, 30);
         EXPECT_EQ(Cfg_StatusR_def[3].sbase, 4);
         EXPECT_EQ(Cfg_StatusR_def[3].aName, U("Brak materiału"));
         // The text gives only the class number 4; the class name is looked up by the load.
         EXPECT_EQ(Cfg_StatusR_def[3].sBaseName, U("Postój nieplanowany"));
     }},
    {"dsr_working_class_gives_work_name", "[dsr]\nid7=77\nsb7=9\nn7=Próba\n", true,
     [] {
         EXPECT_TRUE(Cfg_StatusR_def[7].use);
         EXPECT_EQ(Cfg_StatusR_def[7].sBaseName, "PRACA");
     }},
    {"dsr_id_zero_skipped", "[dsr]\nid5=0\nsb5=3\nn5=X\n", true,
     [] {
         // An id of 0 means there is no entry. Its name is not taken either, and the row still
         // counts as clean.
         EXPECT_FALSE(Cfg_StatusR_def[5].use);
         EXPECT_TRUE(Cfg_StatusR_def[5].aName.isEmpty());
     }},
    {"dsr_401_and_dkb_201_never_read", "[dsr]\nid401=1\nn401=x\n[dkb]\nid201=1\nn201=y\n", true,
     [] {
         // The catalogues are read up to index 400 and 200. The loops cover the whole tables, so
         // an entry landing in a wrong slot would be noticed too.
         for (const auto& d : Cfg_StatusR_def)
             EXPECT_FALSE(d.use);
         for (const auto& d : Cfg_KB_def)
             EXPECT_FALSE(d.use);
     }},
    {"dkb_entries", "[dkb]\nid1=11\nn1=Rysa\nid200=$20\nn200=Zadzior\n", true,
     [] {
         EXPECT_TRUE(Cfg_KB_def[1].use);
         EXPECT_EQ(Cfg_KB_def[1].aName, "Rysa");
         // The id was written as $20, which is 2 * 16 = 32; catalogue ids take the same number
         // forms as other integers.
         EXPECT_EQ(Cfg_KB_def[200].id, 32);
     }},
    {"model_without_name_not_in_use", "[M3]\nmode=0\nfton=5\n", true,
     [] {
         // A model of mode 0 without a name is out of use, and its other keys are then not read:
         // fton=5 leaves 0.
         EXPECT_FALSE(cfg_model[3].use);
         EXPECT_EQ(cfg_model[3].filtry.top_on, 0);
     }},
    {"model_0_and_101_never_loaded", "[M0]\nname=a\n[M101]\nname=b\n", true,
     [] {
         EXPECT_FALSE(cfg_model[0].use);
         for (const auto& m : cfg_model)
             EXPECT_FALSE(m.use);
     }},
    {"model_mode_2_reads_name_and_mode_only", "[M2]\nname=Kontener\nmode=2\nfton=5\nhpb=50\n", true,
     [] {
         EXPECT_TRUE(cfg_model[2].use);
         // For mode 2 the load stops after name and mode, so fton=5 and hpb=50 have no effect, and
         // hpb does not even get its default 95.
         EXPECT_EQ(cfg_model[2].tryb, 2);
         EXPECT_EQ(cfg_model[2].filtry.top_on, 0);
         EXPECT_EQ(cfg_model[2].cykl.procent_hpb, 0);
     }},
    {"kodis_forces_counting_off", "[M1]\nname=a\nkodis=1\nkrmode=2\nkrkx=3.5\nopmode=2\nkras=1\n",
     true,
     [] {
         // kodis=1 overrides what the text asks for: krmode=2, krkx=3.5, opmode=2 and kras=1 end
         // as 0, 1.0, 0 and false. These are forced values, while operacja_cop is simply left
         // alone.
         const TCFGModel& m = cfg_model[1];
         EXPECT_TRUE(m.cykl.krotnosc_op_disable);
         EXPECT_EQ(m.cykl.krotnosc_mode, 0);
         EXPECT_FLOAT_EQ(m.cykl.krotnosc_kx, 1.0f);
         EXPECT_EQ(m.cykl.operacja_mode, 0);
         EXPECT_FALSE(m.cykl.asystent_only);
         EXPECT_EQ(m.cykl.operacja_cop, 0); // not read, earlier value kept
     }},
    {"multiplicity_read_with_comma", "[M1]\nname=a\nkrmode=3\nkrkx=2,5\nopmode=2\ntimemode=2\n",
     true,
     [] {
         const TCFGModel& m = cfg_model[1];
         EXPECT_FLOAT_EQ(m.cykl.krotnosc_kx, 2.5f);
         // The text has no keys for the three task flags and they default to false; they come out
         // true as a consequence of the counting modes.
         EXPECT_TRUE(m.task.p_krotnosc);
         EXPECT_TRUE(m.task.p_operacje);
         EXPECT_TRUE(m.task.p_occ);
         EXPECT_FALSE(m.Time_mp.czas_cyklu_on_off);
         EXPECT_TRUE(m.Time_mp.ic_as_pakiet);
     }},
    {"stmode_7_reasons_and_inputs",
     "[M1]\nname=a\nstmode=7\n[M2]\nname=b\nstmode=5\n"
     "[M3]\nname=c\nstmode=9\n[M4]\nname=d\nstmode=2\n",
     true,
     [] {
         // The modes do not form a scale: 2 gives reasons only, 5 inputs only, 7 both and 9
         // neither, so a comparison such as "at least 5" would not do.
         EXPECT_TRUE(cfg_model[1].status.useSR);
         EXPECT_TRUE(cfg_model[1].status.Inputcontroll);
         EXPECT_FALSE(cfg_model[2].status.useSR);
         EXPECT_TRUE(cfg_model[2].status.Inputcontroll);
         EXPECT_FALSE(cfg_model[3].status.useSR);
         EXPECT_FALSE(cfg_model[3].status.Inputcontroll);
         EXPECT_TRUE(cfg_model[4].status.useSR);
         EXPECT_FALSE(cfg_model[4].status.Inputcontroll);
     }},
    {"reason_slots_from_the_catalogue",
     "[dsr]\nid1=12\nsb1=5\nn1=Awaria pompy\nid2=15\nsb2=0\nn2=Przerwa\n"
     "[M1]\nname=a\nstmode=6\nsri0=12\nsrin0=3\nsri1=0\nsrin1=4\nsri2=15\nsri3=99\n",
     true,
     [] {
         const Tcfg_m_Status& s = cfg_model[1].status;
         // Slots 0, 2 and 3 are counted. Slot 1 has id 0 and is left out although it has an input,
         // while id 99 counts even though the catalogue does not know it.
         EXPECT_EQ(s.sr_count, 3);
         EXPECT_EQ(s.sr_id[0], 12);
         EXPECT_EQ(s.sr_name[0], "Awaria pompy");
         EXPECT_EQ(s.sr_base[0], 5);
         // The names of the class follow from sb1=5 in the catalogue entry whose id is 12. The
         // slot refers to that id and not to the entry's index 1.
         EXPECT_EQ(s.sr_base_name[0], "Awaria");
         EXPECT_EQ(s.sr_base_name_sh[0], "AW");
         EXPECT_EQ(s.sr_input[0], 3);
         EXPECT_EQ(s.sr_id[1], 0);
         EXPECT_EQ(s.sr_input[1], 0); // an empty slot keeps its other fields
         EXPECT_EQ(s.sr_name[2], "Przerwa");
         // Class 0 is a real class with its own short name, so a base of 0 alone does not mark an
         // unknown reason; slot 3 below has base 0 as well but an empty name.
         EXPECT_EQ(s.sr_base_name_sh[2], "PP");
         EXPECT_EQ(s.sr_id[3], 99); // not in the catalogue: empty names, base 0
         EXPECT_TRUE(s.sr_name[3].isEmpty());
         EXPECT_EQ(s.sr_base[3], 0);
     }},
    {"defect_slots_from_the_catalogue",
     "[dkb]\nid4=7\nn4=Rysa\n[M1]\nname=a\nkbid0=7\nkbid5=8\nkbid19=7\nkbid20=7\n", true,
     [] {
         const Tcfg_m_braki& b = cfg_model[1].braki;
         // Slots 0, 5 and 19 are counted, so gaps and a repeated id do not matter. The slots run
         // from 0 to 19, which leaves kbid20 unread.
         EXPECT_EQ(b.kb_pozycji, 3);
         EXPECT_EQ(b.kb_name[0], "Rysa");
         EXPECT_EQ(b.kb_id[5], 8);
         EXPECT_TRUE(b.kb_name[5].isEmpty());
         EXPECT_EQ(b.kb_id[19], 7);
         EXPECT_EQ(b.kb_id[20], 0); // never read
     }},
    {"scrap_without_defects", "[M1]\nname=a\nbrakm=0\nbrako=2\n", true,
     [] {
         const Tcfg_m_braki& b = cfg_model[1].braki;
         // Defects are off with brakm=0, but scrap is on with brako=2, and that is enough to keep
         // the section in use. With both at 0 the machine flag use_braki goes off, see
         // no_defects_no_scrap.
         EXPECT_TRUE(b.use);
         EXPECT_TRUE(b.odpad_use);
         EXPECT_TRUE(b.use_po);
     }},
    {"andon_off_and_default", "[M1]\nname=a\nan_mode=0\n[M2]\nname=b\n", true,
     [] {
         EXPECT_FALSE(cfg_model[1].andon.use);
         EXPECT_TRUE(cfg_model[2].andon.use);
         EXPECT_EQ(cfg_model[2].andon.mode, 1);
     }},
    {"aggregate_reads_its_list",
     "[M1]\nname=Agregat\nmode=1\nstmode=5\nmpmode=2\nfton=3\ntimett=0.5\nstmodeT1=2\nactcolor=4\n"
     "lampt1=1\nt1ch=1\nt1cn=Takty\nhpb=50\n",
     true,
     [] {
         // An aggregate reads a list of keys of its own. The filters, timett and the T1 keys are
         // taken, but stmode=5, mpmode=2 and hpb=50 are ignored and their fields stay 0.
         const TCFGModel& m = cfg_model[1];
         EXPECT_EQ(m.tryb, 1);
         EXPECT_EQ(m.status.tryb, 0);
         EXPECT_EQ(m.Time_mp.mp_mode, 0);
         EXPECT_EQ(m.filtry.top_on, 3);
         EXPECT_FLOAT_EQ(m.Time_mp.time_tt, 0.5f);
         EXPECT_EQ(m.status.trybT1, 2);
         EXPECT_EQ(m.t1_aktywny_kolor, 4);
         EXPECT_TRUE(m.t1_not_lamp);
         EXPECT_TRUE(m.t1_hide_cykl);
         EXPECT_EQ(m.t1_cykl_name, "Takty");
         EXPECT_EQ(m.cykl.procent_hpb, 0);
     }},
    {"unreadable_model_value_reported", "[M1]\nname=a\nmpk=x1\noeel1=40,5\n", false,
     [] {
         EXPECT_EQ(cfg_model[1].Time_mp.mp_krotnosc, 1);
         // 40 is the default of oeel1 and not a rounded 40,5: an integer key does not accept a
         // decimal comma. Both bad values are reported and the rest of the model still loads.
         EXPECT_EQ(cfg_model[1].oee.level1, 40);
     }},
    {"auxiliary_machine_name", "[V4]\nuse=1\nkat=1\nname=Prasa 7\n", true,
     [] {
         // Category 1 puts "# " before the name. Without a namea key the short name is cut from
         // the prefixed name, and its first three characters are "# P".
         EXPECT_EQ(cfg_sv[4].nazwa, "# Prasa 7");
         EXPECT_EQ(cfg_sv[4].nazwaA, "# P");
     }},
    {"short_name_given", "[V4]\nname=Prasa 7\nnamea=P7\nopis=opis\n", true,
     [] {
         EXPECT_EQ(cfg_sv[4].nazwaA, "P7");
         EXPECT_EQ(cfg_sv[4].opis, "opis");
     }},
    {"icon_switch", "[V1]\nmico=1\nmiconr=3\n[V2]\nmico=0\n", true,
     [] {
         // The key works the other way round from the field: mico=1 turns the icon off, while 0 or
         // a missing key leaves it on.
         EXPECT_FALSE(cfg_sv[1].icon_use);
         EXPECT_EQ(cfg_sv[1].icon_nr, 3);
         EXPECT_TRUE(cfg_sv[2].icon_use);
         EXPECT_TRUE(cfg_sv[3].icon_use);
     }},
    {"cmms_machine_without_global_path", "[V1]\ncmmsid=12\n", true,
     [] {
         EXPECT_EQ(cfg_sv[1].cmms.mid, 12);
         // The machine's id is read in any case, but the link is in use only together with the
         // global one, which needs cmmsu=1 and a path. The next row supplies both.
         EXPECT_FALSE(cfg_sv[1].cmms.use);
     }},
    {"cmms_machine_with_global_link",
     "[gbl]\ncmmsu=1\ncmmsp=x\n[V1]\ncmmsid=12\ncmmsmg=1\ncmmszas=1\ncmmszaa=1\ncmmspaz=1\n", true,
     [] {
         const Tcfg_sv_cmms& c = cfg_sv[1].cmms;
         EXPECT_TRUE(c.use);
         EXPECT_TRUE(c.motogodziny);
         EXPECT_TRUE(c.za_status);
         EXPECT_TRUE(c.za_andon);
         EXPECT_TRUE(c.panel_za);
     }},
    {"machine_overrides",
     "[V1]\nfton=0\n[V2]\nfton=4\nftof=5\nftb=6\ntimett=1,5\nmptime=7\n"
     "krkx=2.5\nsazc=8\n",
     true,
     [] {
         // A written 0 gives the same result as a missing key, so the field cannot tell the two
         // apart.
         EXPECT_EQ(cfg_sv[1].modelov.top_on, 0);
         const Tcfg_sv_moverload& o = cfg_sv[2].modelov;
         EXPECT_EQ(o.top_on, 4);
         EXPECT_EQ(o.top_off, 5);
         EXPECT_EQ(o.tblokada, 6);
         EXPECT_FLOAT_EQ(o.time_tt, 1.5f);
         EXPECT_EQ(o.mp_time, 7);
         EXPECT_FLOAT_EQ(o.krotnosc_kx, 2.5f);
         EXPECT_EQ(o.azc, 8);
     }},
    {"machine_inputs_links_and_mail",
     "[V9]\ningk=2\ningk2=3\ning=4\ningn=1\ninstn=1\nina=5\ninb=6\ninc=7\nind=8\nipt1=9\nipt2=10\n"
     "ipt1n=1\nain1=11\nain5=15\nainR=16\nast1m=1\nast1sv=3\nast2m=2\nast2as=4\nmailu=1\n"
     "mailon=1\nmaila2=4\nmailg2=3\nkas=7\n",
     true,
     [] {
         const TCFGSV& v = cfg_sv[9];
         EXPECT_EQ(v.we.koncentrator, 2);
         EXPECT_EQ(v.we.koncentrator2, 3);
         EXPECT_EQ(v.we.weG, 4);
         EXPECT_TRUE(v.we.not_weG);
         EXPECT_TRUE(v.we.not_weABCD);
         EXPECT_EQ(v.we.weA, 5);
         EXPECT_EQ(v.we.weD, 8);
         EXPECT_EQ(v.we.pt2, 10);
         EXPECT_TRUE(v.we.pt1n);
         EXPECT_FALSE(v.we.pt2n);
         EXPECT_EQ(v.we.an1, 11);
         EXPECT_EQ(v.we.an5, 15);
         EXPECT_EQ(v.we.anR, 16);
         // The link counts as used because its mode ast1m is not 0; slot 2 works the same way with
         // ast2m=2 but names an assistant instead of a machine.
         EXPECT_TRUE(v.ast[1].use);
         EXPECT_EQ(v.ast[1].nrsv, 3);
         EXPECT_TRUE(v.ast[2].use);
         EXPECT_EQ(v.ast[2].nras, 4);
         EXPECT_TRUE(v.mail_use);
         EXPECT_TRUE(v.mail_onoff);
         // maila2 and mailg2 land in slot 1, one below the number in the key, whereas ast1m above
         // lands in ast[1].
         EXPECT_EQ(v.mail[1].mode, 4);
         EXPECT_EQ(v.mail[1].lista, 3);
         EXPECT_EQ(v.kontener_as, 7);
     }},
    {"machine_501_never_read", "[V501]\nuse=1\nname=x\n", true,
     [] {
         // The table does have a slot 501, so this access is valid, but the load ends at machine
         // 500.
         EXPECT_FALSE(cfg_sv[501].use);
         EXPECT_TRUE(cfg_sv[501].nazwa.isEmpty());
     }},
    {"model_number_out_of_range", "[M1]\nname=a\n[V1]\nuse=1\nmodel=150\n[V2]\nmodel=-1\n", false,
     [] {
         // 150 is above the last model 100 and -1 is below 0. Both become 0 and are reported, but
         // the machine itself stays in use.
         EXPECT_EQ(cfg_sv[1].model, 0);
         EXPECT_EQ(cfg_sv[2].model, 0);
         EXPECT_TRUE(cfg_sv[1].use);
     }},
    {"machine_numbers_out_of_range", "[V1]\nast1sv=513\nast2as=600\nkas=-2\n", false,
     [] {
         // The limits differ by kind: 513 is too high for a machine number, 600 too high for an
         // assistant, and a negative container number is refused as well. Each becomes 0.
         EXPECT_EQ(cfg_sv[1].ast[1].nrsv, 0);
         EXPECT_EQ(cfg_sv[1].ast[2].nras, 0);
         EXPECT_EQ(cfg_sv[1].kontener_as, 0);
     }},
    {"kwh_assistant", "[V12]\nuse=1\n[AS1]\nuse=1\nasv=12\nmode=2\nkwhp=0,25\n", true,
     [] {
         // The machine's text says nothing about energy. The marks come from the assistant, which
         // names machine 12 in asv and has mode 2.
         EXPECT_TRUE(cfg_sv[12].use_a_kwh);
         EXPECT_TRUE(cfg_sv[12].FC.use_kwh);
         EXPECT_FLOAT_EQ(cfg_as[1].pkwh, 0.25f);
     }},
    {"assistant_not_in_use_marks_nothing", "[AS1]\nuse=0\nasv=12\nmode=2\n", true,
     [] {
         EXPECT_FALSE(cfg_sv[12].use_a_kwh);
         EXPECT_FALSE(cfg_sv[12].FC.use_kwh);
     }},
    {"power_monitor", "[AS3]\nuse=1\nasv=5\nmode=7\n", true,
     [] {
         // Mode 7 sets the on/off flag and the power flag, while mode 6 in the next row sets only
         // the first.
         EXPECT_TRUE(cfg_sv[5].FC.use_onoff);
         EXPECT_TRUE(cfg_sv[5].FC.use_power_asystent);
         EXPECT_FALSE(cfg_sv[5].FC.use_takt);
     }},
    {"defect_takt_and_onoff_assistants",
     "[AS1]\nuse=1\nasv=1\nmode=0\n[AS2]\nuse=1\nasv=2\nmode=1\n[AS3]\nuse=1\nasv=3\nmode=4\n"
     "[AS4]\nuse=1\nasv=4\nmode=6\n[AS512]\nuse=1\nasv=6\nmode=0\n",
     true,
     [] {
         // Modes 0 and 1 both mark a defect assistant, 4 a takt and 6 an on/off assistant. AS512
         // is the last assistant read and must still reach its machine.
         EXPECT_TRUE(cfg_sv[1].use_a_defect);
         EXPECT_TRUE(cfg_sv[2].use_a_defect);
         EXPECT_TRUE(cfg_sv[3].FC.use_takt);
         EXPECT_TRUE(cfg_sv[4].FC.use_onoff);
         EXPECT_FALSE(cfg_sv[4].FC.use_power_asystent);
         EXPECT_TRUE(cfg_sv[6].use_a_defect);
     }},
    {"assistant_fields",
     "[AS7]\nuse=1\nname=Licznik\nasv=3\nmode=8\nfton=1\nftof=2\nftb=3\non0=1\non0n=Stop\non1=0\n"
     "on1n=Start\nonrw=1\ningk=4\ning=5\ningn=1\nkwinuse=1\nkwint=30\nbkuse=1\nbknr=9\nbkt=1\n"
     "bkk=1\np_gx=2.5\np_mode=1\nssnr=3\nssimode=2\n",
     true,
     [] {
         const TcfgAS& a = cfg_as[7];
         EXPECT_EQ(a.nazwa, "Licznik");
         EXPECT_EQ(a.sv, 3);
         EXPECT_EQ(a.mode, 8);
         EXPECT_EQ(a.top_on, 1);
         EXPECT_EQ(a.top_off, 2);
         EXPECT_EQ(a.tblokada, 3);
         EXPECT_TRUE(a.onoff[0].use);
         EXPECT_EQ(a.onoff[0].name, "Stop");
         // on1=0 has to be written out to switch the second text off, because its default is on.
         EXPECT_FALSE(a.onoff[1].use);
         EXPECT_EQ(a.onoff[1].name, "Start");
         EXPECT_TRUE(a.onoff_rw);
         EXPECT_EQ(a.koncentrator, 4);
         EXPECT_EQ(a.weG, 5);
         EXPECT_TRUE(a.not_weG);
         EXPECT_TRUE(a.kwin_use);
         EXPECT_EQ(a.kwin_time, 30);
         EXPECT_TRUE(a.kb_use);
         EXPECT_EQ(a.kb_nr, 9);
         EXPECT_TRUE(a.btarget);
         EXPECT_TRUE(a.bkrotnosc);
         EXPECT_FLOAT_EQ(a.pc_gx, 2.5f);
         EXPECT_EQ(a.pc_mode, 1);
         EXPECT_EQ(a.st_nr, 3);
         EXPECT_EQ(a.st_imode, 2);
     }},
    {"assistant_machine_out_of_range", "[AS1]\nuse=1\nasv=600\nmode=2\n", false,
     [] {
         // The machine number falls back to 0, and the loop then makes sure that no record is
         // marked, not even the empty record in slot 0.
         EXPECT_EQ(cfg_as[1].sv, 0);
         for (const auto& v : cfg_sv)
             EXPECT_FALSE(v.use_a_kwh);
     }},
    {"assistant_without_machine_marks_no_empty_record", "[AS1]\nuse=1\nmode=2\n", true,
     [] { EXPECT_FALSE(cfg_sv[0].use_a_kwh); }},
    {"group_members",
     "[V3]\nname=Trzy\nkat=1\n[V9]\nname=Dziewięć\n[G1]\nuse=1\nname=Hala\n"
     "listax=3, 5,9\nlistab=1,0\n",
     true,
     [] {
         const TcfgGrupa& g = cfg_grupa[1];
         EXPECT_TRUE(g.use);
         EXPECT_EQ(g.nazwa, "Hala");
         // Slot 0 is not used; members start at 1 in the order of listax, and the blank before the
         // 5 is ignored.
         EXPECT_EQ(g.lsv[0].id, 0);
         EXPECT_EQ(g.lsv[1].id, 3);
         // The member carries the machine's finished name with its prefix, so groups have to be
         // filled after the machine names are built.
         EXPECT_EQ(g.lsv[1].nazwa, "# Trzy");
         EXPECT_EQ(g.lsv[1].kategoria, 1);
         EXPECT_TRUE(g.lsv[1].brk);
         EXPECT_EQ(g.lsv[2].id, 5);
         // The lists are matched by position: "1,0" gives member 1 true and member 2 false. Member
         // 3 has no counterpart and gets false.
         EXPECT_FALSE(g.lsv[2].brk);
         EXPECT_EQ(g.lsv[3].id, 9);
         EXPECT_EQ(g.lsv[3].nazwa, U("Dziewięć"));
         EXPECT_FALSE(g.lsv[3].brk);
         EXPECT_EQ(g.lsv[4].id, 0);
     }},
    {"group_floor_plan_keys",
     "[G3]\nuse=1\nname=Plan\npuse=1\npcolor=$E0E0E0\npkey=id2005 x120 y40e,id7012 x400 y312e\n"
     "[G4]\nuse=1\nname=Bez\n",
     true,
     [] {
         EXPECT_TRUE(cfg_grupa[3].puse);
         // Kept as text although it looks like a hex number; without the key the text is
         // "clWhite". The commas in pkey do not split it either.
         EXPECT_EQ(cfg_grupa[3].pcolor, "$E0E0E0");
         EXPECT_EQ(cfg_grupa[3].pkey, "id2005 x120 y40e,id7012 x400 y312e");
         EXPECT_FALSE(cfg_grupa[4].puse);
         EXPECT_EQ(cfg_grupa[4].pcolor, "clWhite");
         EXPECT_TRUE(cfg_grupa[4].pkey.isEmpty());
     }},
    {"group_with_empty_list", "[G2]\nuse=1\nname=Pusta\nlistax=\n", true,
     [] {
         // An empty list is no error: nothing is reported and the slots stay 0.
         for (const auto& s : cfg_grupa[2].lsv)
             EXPECT_EQ(s.id, 0);
     }},
    {"group_not_in_use_reads_no_list", "[G2]\nuse=0\nname=Nie\nlistax=1,2\n", true,
     [] {
         EXPECT_FALSE(cfg_grupa[2].use);
         // Name and use are read even for a group that is not in use; only the member list is left
         // out.
         EXPECT_EQ(cfg_grupa[2].nazwa, "Nie");
         EXPECT_EQ(cfg_grupa[2].lsv[1].id, 0);
     }},
    {"group_101_never_read", "[G101]\nuse=1\nlistax=1\n", true,
     [] { EXPECT_FALSE(cfg_grupa[101].use); }},
    {"malformed_member_skipped_rest_loaded",
     "[V9]\nuse=1\n[G1]\nuse=1\nlistax=3,x,9,,600\nlistab=0,1,1\n[G2]\nuse=1\nlistax=4\n"
     "[AS1]\nuse=1\nasv=9\nmode=2\n",
     false,
     [] {
         const TcfgGrupa& g = cfg_grupa[1];
         // The five parts keep their positions: 3 goes to slot 1, x leaves slot 2 at 0, 9 goes to
         // slot 3, the empty part leaves slot 4 at 0 and so does 600, out of range, in slot 5.
         // Closing the gaps would pair 9 with the wrong flag of listab.
         EXPECT_EQ(g.lsv[1].id, 3);
         EXPECT_EQ(g.lsv[2].id, 0);
         EXPECT_EQ(g.lsv[3].id, 9);
         EXPECT_TRUE(g.lsv[3].brk);
         EXPECT_EQ(g.lsv[4].id, 0);
         EXPECT_EQ(g.lsv[5].id, 0);
         EXPECT_EQ(cfg_grupa[2].lsv[1].id, 4);
         EXPECT_TRUE(cfg_sv[9].FC.use_kwh); // the derived pass still ran
     }},
};

// CfgLoad already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CfgLoadCase : public CfgLoad, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(CfgLoadCase, FillsTheTables) {
    const LoadCase& c = GetParam();
    // The issues are joined into the failure message so that a failing row shows what was skipped.
    EXPECT_EQ(Load(c.text), c.clean) << set.LoadIssues().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(set.LoadIssues().isEmpty(), c.clean);
    c.check();
}

INSTANTIATE_TEST_SUITE_P(Cases, CfgLoadCase, ::testing::ValuesIn(kLoadCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

// ---------------------------------------------------------------------------------------------
// Derived machine flags: machine 1 on model 1 described by the text.

struct FlagCase {
    const char* name;
    // Pasted between the model's name and [V1], so it must be empty or end with a line break;
    // otherwise [V1] would become part of the last value.
    const char* model; // keys of [M1] after name=
    std::function<void(const TCFGSV_FCFG&)> check;
};

// The first row is the baseline with an untouched model; the other rows mostly check the flags
// that differ from it or that might be expected to.
const FlagCase kFlagCases[] = {
    {"plain_machine", "",
     [](const TCFGSV_FCFG& f) {
         EXPECT_EQ(f.tryb, 0);
         EXPECT_FALSE(f.disable_counters);
         EXPECT_TRUE(f.use_task);
         EXPECT_TRUE(f.use_task_target);
         EXPECT_TRUE(f.use_braki);
         EXPECT_FALSE(f.use_braki_kb);
         EXPECT_FALSE(f.use_odpad);
         EXPECT_FALSE(f.use_material);
         EXPECT_FALSE(f.use_kwh);
         EXPECT_TRUE(f.use_wydajnosc_cc);
         EXPECT_FALSE(f.use_market);
         EXPECT_TRUE(f.wiev_product);
         EXPECT_FALSE(f.use_manual_product);
         EXPECT_FALSE(f.use_manual_product_correct);
         EXPECT_FALSE(f.use_andon);
     }},
    {"counting_off_with_manual_product", "kodis=1\nkr_man=1\n",
     [](const TCFGSV_FCFG& f) {
         EXPECT_TRUE(f.disable_counters);
         // kr_man=1 keeps the product view and the task target alive although counting is off. The
         // next row has kodis=1 alone and loses both; the efficiency flag goes off here in any
         // case.
         EXPECT_TRUE(f.use_manual_product);
         EXPECT_TRUE(f.wiev_product);
         EXPECT_FALSE(f.use_wydajnosc_cc);
         EXPECT_TRUE(f.use_task_target);
     }},
    {"counting_off", "kodis=1\n",
     [](const TCFGSV_FCFG& f) {
         EXPECT_FALSE(f.wiev_product);
         EXPECT_FALSE(f.use_task_target);
         EXPECT_TRUE(f.use_task);
     }},
    {"aggregate_has_no_tasks", "mode=1\ntumode=0\n",
     [](const TCFGSV_FCFG& f) {
         EXPECT_EQ(f.tryb, 1);
         // tumode=0 would allow tasks, as it does by default, but the aggregate mode takes
         // precedence.
         EXPECT_FALSE(f.use_task);
         EXPECT_FALSE(f.use_task_target);
     }},
    {"no_tasks", "tumode=2\n",
     [](const TCFGSV_FCFG& f) {
         EXPECT_EQ(f.task_use_mode, 2);
         EXPECT_FALSE(f.use_task);
     }},
    {"no_ordered_quantity", "tktarget=0\n",
     [](const TCFGSV_FCFG& f) {
         EXPECT_TRUE(f.use_task);
         // Only the target goes: a task without an ordered quantity is still a task.
         EXPECT_FALSE(f.use_task_target);
     }},
    {"defect_codes_scrap_material_market", "brakm=3\nbrako=1\ntkgr=1\nmarketm=2\nkr_man_c=1\n",
     [](const TCFGSV_FCFG& f) {
         // This one is true in the baseline already. The five flags below are false there and need
         // the keys of this row.
         EXPECT_TRUE(f.use_braki);
         EXPECT_TRUE(f.use_braki_kb);
         EXPECT_TRUE(f.use_odpad);
         EXPECT_TRUE(f.use_material);
         EXPECT_TRUE(f.use_market);
         EXPECT_TRUE(f.use_manual_product_correct);
     }},
    {"no_defects_no_scrap", "brakm=0\nbrako=0\n",
     [](const TCFGSV_FCFG& f) {
         EXPECT_FALSE(f.use_braki);
         EXPECT_FALSE(f.use_odpad);
     }},
    {"model_mode_minus_one", "mode=-1\n",
     [](const TCFGSV_FCFG& f) {
         // The mode reaches the flags as -1, neither corrected nor reported, and tasks and
         // efficiency go off with it.
         EXPECT_EQ(f.tryb, -1);
         EXPECT_FALSE(f.use_wydajnosc_cc);
         EXPECT_FALSE(f.use_task);
     }},
};

class CfgFlags : public CfgLoad, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(CfgFlags, DerivedFromTheModel) {
    const FlagCase& c = GetParam();
    const std::string text = std::string("[M1]\nname=m\n") + c.model + "[V1]\nuse=1\nmodel=1\n";
    EXPECT_TRUE(Load(text)) << set.LoadIssues().join(QLatin1Char('\n')).toStdString();
    c.check(cfg_sv[1].FC);
}

INSTANTIATE_TEST_SUITE_P(Cases, CfgFlags, ::testing::ValuesIn(kFlagCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(CfgLoad, MachineWithoutModelTakesTheEmptyRecordsFlags) {
    // Without a model key the flags come from cfg_model[0], which the load does not fill because
    // [M0] is not read. Its zeros still mean task mode 0, so tasks are on, but the ordered
    // quantity and the defects are off, unlike for a model that has its key defaults.
    EXPECT_TRUE(Load("[V1]\nuse=1\n"));
    const TCFGSV_FCFG& f = cfg_sv[1].FC;
    EXPECT_EQ(f.tryb, 0);
    EXPECT_TRUE(f.use_task);
    EXPECT_FALSE(f.use_task_target); // the empty record orders nothing
    EXPECT_FALSE(f.use_braki);
    EXPECT_TRUE(f.wiev_product);
}

// ---------------------------------------------------------------------------------------------
// What a second load in the same process keeps and what it replaces.

TEST_F(CfgLoad, ContainerModelKeepsItsNameWhenTheNameGoes) {
    ASSERT_TRUE(Load("[M2]\nname=Kontener\nmode=2\n[M3]\nname=Prasa\n"));
    // Neither model has a name now. Mode 2 stays in use with the name of the first load, while
    // mode 0 is put out of use and its name is cleared.
    ASSERT_TRUE(Load("[M2]\nmode=2\n[M3]\nmode=0\n"));
    EXPECT_TRUE(cfg_model[2].use);
    EXPECT_EQ(cfg_model[2].nazwa, "Kontener");
    EXPECT_FALSE(cfg_model[3].use);
    EXPECT_TRUE(cfg_model[3].nazwa.isEmpty());
}

TEST_F(CfgLoad, CatalogueEntryWhoseIdBecomesZeroKeepsItsRecord) {
    ASSERT_TRUE(Load("[dsr]\nid5=50\nsb5=3\nn5=Stare\n[dkb]\nid2=20\nn2=Wada\n"));
    // Entry 5 gets id 0 with a new class and name, and [dkb] is missing altogether. In both cases
    // the old record stays whole, so the new name is not mixed with the old id.
    ASSERT_TRUE(Load("[dsr]\nid5=0\nsb5=1\nn5=Nowe\n"));
    EXPECT_TRUE(Cfg_StatusR_def[5].use);
    EXPECT_EQ(Cfg_StatusR_def[5].id, 50);
    EXPECT_EQ(Cfg_StatusR_def[5].aName, "Stare");
    EXPECT_TRUE(Cfg_KB_def[2].use);
}

TEST_F(CfgLoad, TaskFieldsKeepTheirValuesWhenTasksAreOff) {
    ASSERT_TRUE(Load("[M1]\nname=a\ntumode=2\ntktool=0\n"));
    EXPECT_FALSE(cfg_model[1].task.tool); // never set: zero since program start
    ASSERT_TRUE(Load("[M1]\nname=a\n"));
    EXPECT_TRUE(cfg_model[1].task.tool);
    // The same text as in the first load now leaves tool true, because tktool is skipped and the
    // value of the second load remains. The outcome of such a text depends on what was loaded
    // before.
    ASSERT_TRUE(Load("[M1]\nname=a\ntumode=2\ntktool=0\n"));
    EXPECT_TRUE(cfg_model[1].task.tool);
}

TEST_F(CfgLoad, AssistantMarksFollowTheTextButOnOffFlagsStay) {
    ASSERT_TRUE(Load("[AS1]\nuse=1\nasv=4\nmode=2\n[AS2]\nuse=1\nasv=4\nmode=6\n"));
    EXPECT_TRUE(cfg_sv[4].use_a_kwh);
    EXPECT_TRUE(cfg_sv[4].FC.use_onoff);
    // Clears the energy marks, which are worked out anew from the assistants of the present text.
    // The on/off flag of machine 4 is not cleared and remains until the tables are reset.
    ASSERT_TRUE(Load(""));
    EXPECT_FALSE(cfg_sv[4].use_a_kwh);
    EXPECT_FALSE(cfg_sv[4].FC.use_kwh);
    EXPECT_TRUE(cfg_sv[4].FC.use_onoff);
}

TEST_F(CfgLoad, ShorterGroupListLeavesNoOldMembersBehind) {
    ASSERT_TRUE(Load("[G1]\nuse=1\nlistax=1,2,3,4,5\nlistab=1,1,1,1,1\n"));
    // There is no listab now, so the old mark of slot 1 has to go as well as the old members in
    // slots 3 to 5.
    ASSERT_TRUE(Load("[G1]\nuse=1\nlistax=7,8\n"));
    const TcfgGrupa& g = cfg_grupa[1];
    EXPECT_EQ(g.lsv[1].id, 7);
    EXPECT_FALSE(g.lsv[1].brk);
    EXPECT_EQ(g.lsv[2].id, 8);
    // Slots count from 1, so kMaxGroupMembers is itself a valid index and the loop includes it.
    for (int k = 3; k <= kMaxGroupMembers; ++k)
        EXPECT_EQ(g.lsv[size_t(k)].id, 0) << k;
}

TEST_F(CfgLoad, LongGroupListFillsTwoHundredSlotsAndSaysSo) {
    std::string list;
    // Builds "1,2,...,250"; the comma goes in front of every number but the first, so that no
    // empty part arises.
    for (int k = 1; k <= 250; ++k)
        list += (k > 1 ? "," : "") + std::to_string(k);
    EXPECT_FALSE(Load("[G1]\nuse=1\nlistax=" + list + "\n"));
    // The 50 surplus members give one entry together, not one each.
    EXPECT_EQ(set.LoadIssues().size(), 1);
    EXPECT_EQ(cfg_grupa[1].lsv[200].id, 200);
    EXPECT_EQ(cfg_grupa[1].lsv[1].id, 1);
}

TEST_F(CfgLoad, IssuesNameTheSectionAndTheText) {
    // The bad member and the bad model number lie in different sections, so each entry has to name
    // its own. The checks look for the parts and leave the wording free.
    EXPECT_FALSE(Load("[G7]\nuse=1\nlistax=1,abc\n[V2]\nmodel=300\n"));
    const QString all = set.LoadIssues().join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("[G7]"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("abc"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("[V2]"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("300"))) << all.toStdString();
}

TEST_F(CfgLoad, TextWithOrWithoutByteOrderMarkLoadsAlike) {
    ASSERT_TRUE(set.LoadConfigFromText(QByteArray("\xEF\xBB\xBF[gbl]\r\ntcp=7600\r\n")));
    EXPECT_EQ(masterCFG.port_bazowy, 7600);
    // Uses another port than the first load, and neither is the default 7500, so an ignored second
    // text could not pass unnoticed.
    ASSERT_TRUE(set.LoadConfigFromText(QByteArray("[gbl]\ntcp=7601\n")));
    EXPECT_EQ(masterCFG.port_bazowy, 7601);
}

// ---------------------------------------------------------------------------------------------
// The set's text operations.

TEST_F(CfgLoad, QuickInfoNamesSizeAndStamp) {
    // The size in QuickInfo is the byte count of the given text, line ends included: 8 + 26 + 13 =
    // 47 here.
    const QByteArray text("[idata]\nstime=2024-01-15 08:00:00\nver=KLX2.7.4\n");
    ASSERT_TRUE(set.LoadConfigFromText(text));
    EXPECT_EQ(set.lastDataStr, "2024-01-15 08:00:00");
    EXPECT_EQ(set.QuickInfo,
              QStringLiteral("size: %1    lastSave: 2024-01-15 08:00:00").arg(text.size()));
}

TEST_F(CfgLoad, CloneSectionCopiesKeysAndRegeneratesTheMap) {
    ASSERT_TRUE(Load("[V1]\nuse=1\nname=A\n=x\nplain\n[V2]\nname=B\nopis=o\n"));
    // Keys that V2 has already are overwritten in place, its own opis stays, and the missing use
    // is added at the end. The lines "=x" and "plain" are not keys and are not copied.
    set.cloneSection(QStringLiteral("v1"), QStringLiteral("V2"));
    EXPECT_EQ(set.masterini.ReadSectionValues(QStringLiteral("V2")),
              (QStringList{"name=A", "opis=o", "use=1"}));
    // A source that does not exist must not create an empty target.
    set.cloneSection(QStringLiteral("V9"), QStringLiteral("V10"));
    EXPECT_FALSE(set.masterini.SectionExists(QStringLiteral("V10")));
    // The map is a second copy of the text as lines, so a clone has to bring it up to date.
    EXPECT_EQ(set.mastermap, set.masterini.Lines());
    set.cloneSection(QStringLiteral("V1"), QStringLiteral("V3"));
    EXPECT_EQ(set.masterini.ReadSectionValues(QStringLiteral("V3")),
              (QStringList{"use=1", "name=A"}));
}

// A key written twice reads as its first; the clone holds that value, once.
TEST_F(CfgLoad, CloneSectionCarriesTheValueReadersSee) {
    // Copying line by line would write k=1 and then overwrite it with K=2, since both name the
    // same key; the clone would then read differently from its source.
    ASSERT_TRUE(Load("[V1]\nk=1\nname=A\nK=2\n"));
    ASSERT_EQ(set.masterini.ReadString(QStringLiteral("V1"), QStringLiteral("k"), QString()),
              QStringLiteral("1"));
    set.cloneSection(QStringLiteral("V1"), QStringLiteral("V2"));
    EXPECT_EQ(set.masterini.ReadString(QStringLiteral("V2"), QStringLiteral("k"), QString()),
              QStringLiteral("1"));
    EXPECT_EQ(set.masterini.ReadSectionValues(QStringLiteral("V2")),
              (QStringList{"k=1", "name=A"}));
    EXPECT_EQ(set.mastermap, set.masterini.Lines());
}

TEST_F(CfgLoad, PopMapLeavesTheMapAsItIs) {
    ASSERT_TRUE(Load("[a]\nk=1\n"));
    // A copy of its own: QStringList shares data only until one side changes, so later changes to
    // the map do not reach it.
    const QStringList before = set.mastermap;
    set.push_map();
    set.pop_map();
    EXPECT_EQ(set.mastermap, before);
}

TEST_F(CfgLoad, SaveToFileWritesTheStoredForm) {
    ASSERT_TRUE(Load("[a]\nk = 1\n;c\n[b]\n"));
    // Deletes the directory when it goes out of scope. The QFile below is declared later and is
    // therefore destroyed, and closed, first.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cfg.ini"));
    ASSERT_TRUE(set.SaveToFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The blanks around "=" and the comment are gone, and the empty section [b] is kept with its
    // own empty line.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF[a]\r\nk=1\r\n\r\n[b]\r\n\r\n"));
    // A missing directory is not created; the save fails and returns false.
    EXPECT_FALSE(set.SaveToFile(dir.filePath(QStringLiteral("no/such/dir/cfg.ini"))));
}

// ---------------------------------------------------------------------------------------------
// The demo plant's text: canonical form and a clean load.

TEST_F(CfgLoad, DemoConfigurationIsCanonicalAndLoadsClean) {
    // The macro must expand to a string literal, because QStringLiteral builds its data at compile
    // time.
    QFile f(QStringLiteral(VINTU_DEMO_CONFIG));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // EncodeLines writes the mark, so without it in the file the byte comparison below could not
    // succeed.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(set.LoadConfigFromText(bytes))
        << set.LoadIssues().join(QLatin1Char('\n')).toStdString();
    // Byte for byte: a comment, blanks around "=" or plain LF line ends in the demo text fail here
    // even though they would load clean.
    EXPECT_EQ(TMesIni::EncodeLines(set.masterini.Lines()), bytes);
    int machines = 0;
    for (int n = 1; n <= kMaxSV; ++n) {
        const TCFGSV& v = cfg_sv[size_t(n)];
        if (!v.use)
            continue;
        ++machines;
        // Model 0 is not loaded and so is not in use, which means that a machine in use without a
        // model fails here too.
        EXPECT_TRUE(cfg_model[size_t(v.model)].use) << n;
    }
    // Lower limits here and for the groups, so the demo plant can grow without a change to the
    // test.
    EXPECT_GE(machines, 20);
    int groups = 0;
    for (const TcfgGrupa& g : cfg_grupa)
        groups += g.use ? 1 : 0;
    EXPECT_GE(groups, 3);
}

} // namespace
