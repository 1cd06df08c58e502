// Every text of a counters object and its OEE object, one "name=text" line each, in a fixed
// order. The includer says where each group of texts is read from (TXT_ST, TXT_PB, TXT_CYKL,
// TXT_ANDON(k), TXT_COP, TXT_D, TXT_W, TXT_J, TXT_UR, TXT_OEE, TXT_CAV over ct and oee).

#include <QtCore/QStringList>

namespace mestest {

// The TXT_ macros are expanded inside this body, so the includer must define them and make both
// class types known before including the header. They refer to the parameters by the names ct and
// oee, so renaming either parameter breaks the macros of the includer.
inline QStringList DumpTexts(const TSVCountersClass& ct, const TMesOEE& oee) {
    QStringList out;
    // The equals sign is written even when the text is empty, so an empty text still takes up a
    // line and shows as a line ending in the sign. Tests rely on this to recognise unset texts.
    auto put = [&out](const char* name, const QString& s) {
        out << QString::fromUtf8(name) + QLatin1Char('=') + s;
    };
    auto putA = [&out](const char* name, size_t i, const QString& s) {
        out << QString::fromUtf8(name) + QLatin1Char('[') + QString::number(i) +
                   QStringLiteral("]=") + s;
    };
// The # operator takes the group name before macro expansion, while the second use is expanded.
// P(TXT_ST, MTBFStr) thus writes the name TXT_ST.MTBFStr but reads it from ct.STText(). The names
// stay the same however an includer maps the groups, so dumps from different sources can be
// compared.
#define P(group, field) put(#group "." #field, group.field)
// The index goes into the name, as in TXT_ST.time_str[0]. The macro ends in an open statement that
// the semicolon at the call completes, and the group expression is evaluated anew on each pass.
#define PA(group, field, n)                                                                        \
    for (size_t i = 0; i < size_t(n); ++i)                                                         \
    putA(#group "." #field, i, group.field[i])
    // Lines are compared by position, and the number of lines must match as well. Adding, removing
    // or moving an entry from here on therefore calls for new recorded texts. The counts must not
    // exceed the sizes of the arrays they walk.
    PA(TXT_ST, procent_str, 13);
    PA(TXT_ST, time_str, 13);
    PA(TXT_ST, time_str_nz, 13);
    PA(TXT_ST, time_h_str, 13);
    PA(TXT_ST, time_h_str_nz, 13);
    PA(TXT_ST, count_str, 13);
    PA(TXT_ST, count_str_nz, 13);
    PA(TXT_ST, procent_w_str, 7);
    P(TXT_ST, pz_pn_time_str);
    P(TXT_ST, pz_pn_time_str_nz);
    P(TXT_ST, pz_pn_time_h_nz);
    P(TXT_ST, pu_pn_time_str);
    P(TXT_ST, pu_pn_time_str_nz);
    P(TXT_ST, pu_pn_time_h_nz);
    PA(TXT_ST, sR_time_str, 25);
    PA(TXT_ST, sR_time_h_str, 25);
    PA(TXT_ST, sR_procent_str, 25);
    PA(TXT_ST, sR_ccount_str, 25);
    P(TXT_ST, MTBFStr);
    P(TXT_ST, MTTRStr);
    P(TXT_ST, AwariiStr);
    P(TXT_ST, naprawa_time_str);
    P(TXT_ST, naprawa_time_lg_str_NZ);
    P(TXT_ST, setup_time_str);
    P(TXT_PB, produktStr);
    P(TXT_PB, produktStrZ);
    P(TXT_PB, produktNettoStr);
    P(TXT_PB, produktABSStr);
    P(TXT_PB, brakiStr);
    P(TXT_PB, brakiStrZ);
    P(TXT_PB, brakiPStr);
    P(TXT_PB, brakiPStrZ);
    P(TXT_PB, brakiWithP);
    P(TXT_PB, brakiWithPLong);
    P(TXT_PB, DPMStr);
    P(TXT_PB, DPTStr);
    P(TXT_PB, DPSTSrrLong);
    P(TXT_PB, odpadStr);
    P(TXT_PB, pakietyStr);
    P(TXT_PB, material_gStr);
    P(TXT_PB, material_kgStr);
    P(TXT_PB, material_tStr);
    P(TXT_PB, materialStr_kgt);
    P(TXT_PB, material_kwhStr);
    P(TXT_PB, kwhStr);
    P(TXT_PB, kwh_ppStr);
    P(TXT_PB, kwh_pnpStr);
    P(TXT_PB, kwh_piuStr);
    P(TXT_PB, kwh_awarieStr);
    P(TXT_PB, kwh_pracaStr);
    P(TXT_PB, kwh_pracaEStr);
    P(TXT_PB, kwh_pertStr);
    P(TXT_CYKL, cykleStr);
    P(TXT_CYKL, cykleStrNoZero);
    P(TXT_CYKL, cykleABSStr);
    P(TXT_CYKL, cykleABSStrNoZero);
    P(TXT_CYKL, operacjeStr);
    P(TXT_CYKL, tastStr);
    P(TXT_CYKL, takt_cyklStr);
    P(TXT_CYKL, ttcStr);
    P(TXT_CYKL, acc_epStr);
    P(TXT_CYKL, acc_workStr);
    P(TXT_CYKL, acc_nppStr);
    P(TXT_CYKL, acc_allStr);
    P(TXT_CYKL, ap_ecStr);
    P(TXT_CYKL, ap_workStr);
    P(TXT_CYKL, ap_nppStr);
    P(TXT_CYKL, ap_allStr);
    // These names are written out by hand because TXT_ANDON takes an argument: the # operator
    // would give the text TXT_ANDON(k) for all five entries. The two texts alternate for each k.
    for (size_t k = 0; k < 5; ++k) {
        putA("Andon.countsStr", k, TXT_ANDON(k).countsStr);
        putA("Andon.timeStr", k, TXT_ANDON(k).timeStr);
    }
    P(TXT_COP, SecTXT);
    P(TXT_COP, SecTXTex);
    P(TXT_COP, ProcentTXT);
    P(TXT_COP, RezerwaSecTxt);
    P(TXT_COP, RezerwaSecTxtEx);
    P(TXT_COP, RezerwaSecTxtEx2);
    P(TXT_COP, legenda);
    P(TXT_COP, CzasZamowionyAsTxt);
    P(TXT_COP, CzasZamowionyAsTxtEx);
    P(TXT_COP, CzasBazowyAsTxt);
    P(TXT_COP, delta_z_b_str);
    P(TXT_D, SecTXT);
    P(TXT_D, SecTXTex);
    P(TXT_D, ProcentTXT);
    P(TXT_D, StrataTXT);
    P(TXT_D, StrataTXTEx);
    P(TXT_D, StrataTXTEx2);
    P(TXT_D, total_procentTXT);
    P(TXT_D, legenda);
    P(TXT_W, SecTXT);
    P(TXT_W, SecTXTex);
    P(TXT_W, ProcentTXT);
    P(TXT_W, ProcentWithoutCvTXT);
    P(TXT_W, StrataTXT);
    P(TXT_W, StrataTXTEx);
    P(TXT_W, StrataTXTEx2);
    P(TXT_W, legenda);
    P(TXT_W, legendaCV);
    P(TXT_J, ProcentTXT);
    P(TXT_J, produktAsStr);
    P(TXT_J, produktAsStrEx);
    P(TXT_J, brakiAsStr);
    P(TXT_J, brakiAsStrEx);
    P(TXT_J, pbTxt);
    P(TXT_J, legenda);
    // Some field names here also occur in the TXT_ST group; the group prefix keeps their lines
    // apart.
    P(TXT_UR, MTBFStr);
    P(TXT_UR, MTTRStr);
    P(TXT_UR, MTBFStrNZ);
    P(TXT_UR, MTTRStrNZ);
    P(TXT_UR, AwariiStr);
    P(TXT_OEE, AsString);
    P(TXT_OEE, TotalAsString);
    P(TXT_OEE, TotalDeltaStr);
    P(TXT_OEE, TotalWInfo);
    P(TXT_CAV, productStr);
    P(TXT_CAV, oproductStr);
    P(TXT_CAV, pdiferenceStr);
    P(TXT_CAV, asString);
#undef P
#undef PA
    return out;
}

} // namespace mestest
