#include "uMES_HBX.h"

#include "mes_phrases.h"
#include "platform/inifile.h"
#include "thbx_dic.h"
#include "thbx_ldict.h"
#include "thbx_usr.h"
#include "tmestool.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"
#include "uMES_BASE.h"
#include "uMES_DB_CFG.h"
#include "uMES_SVARRAY.h"
#include "uMES_info.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <map>

TQMES_HBX QMES_HBX;

namespace {

constexpr int32_t kVersion = 10;
constexpr int32_t kSubVersion = 40;
const QByteArray kAppName = QByteArrayLiteral("Vintu OEE MES");

// The department dictionary of the user layer.
constexpr int32_t kDepartmentDictionary = 1;

QString U(const char* s) {
    return QString::fromUtf8(s);
}

struct TPermission {
    const char* name;
    const char* prefix; // empty: a reserve entry no program tests
};

// Entry k of this table is the user's flag u<k>.
const TPermission kPermissions[] = {
    {"ustawienia lokalne klienta", "cklient"},
    {"zmiana statusu", "status"},
    {"operacje seryjne ", "srstatus"},
    {"komentarze", "comment"},
    {"rezerwa", ""},
    {"przejęcie maszyny jako operator", "asop"},
    {"przejęcie maszyny do naprawy", "asur"},
    {"przejęcie maszyny do przezbrajania", "assetup"},
    {"edycja kartotek", "setorder"},
    {"zmiana zlecenia", "task"},
    {"rezerwa", ""},
    {"potwierdzenie gotowości zlecenia", "oktask"},
    {"rezerwa", ""},
    {"dodawanie braków / produktu", "braki"},
    {"korekta braków / produktu", "kbraki"},
    {"wezwanie andon", "andon"},
    {"odwołanie wezwania andon", "randon"},
    {"market - aktualizacja", "market"},
    {"zmiana parametrów - zamówienie", "ptaskz"},
    {"zmiana parametrów - krotność", "ptaskk"},
    {"zmiana parametrów - czas cyklu", "ptaskc"},
    {"zmiana parametrów - gramatura", "ptaskg"},
};
static_assert(std::size(kPermissions) == 22);

const char* const kProfiles[] = {"Administrator", "Pracownik UR", "Opeartor", "Lider", "Planista"};

const char* const kDictionaries[] = {
    "Dział",
    "Index narzędzi",
    "Grupa narzędzi",
    "Grupa produktów",
    "Index produktów",
    "Formalne potwierdzenie zlecenia",
    "Grupa narzędzi eksploatacyjnych",
    "Index narzędzi eksploatacyjnych",
    "Grupa plików",
    "Grupa marketów",
};

// The sorting captions read "<figure> malejąco".
QString descending(int phrase) {
    return slang(phrase) + QLatin1Char(' ') + slang(404);
}

QString serverIniFile() {
    const QString name = HBX.CFG->S.serwer_ini_name;
    return HBX_ProgramPlace().folder + (name.isEmpty() ? QStringLiteral("serwer.ini") : name);
}

// A translation file is named inside the lang folder; anything that leaves it is refused.
bool plainFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

// A value that is no digest (the password in clear, or one whose "$" parts a shell took for
// variables) matches nothing, and the login that tries it could not say why; the log says what
// to do, never the value.
void WarnOfMistypedEmergencyValue(const QString& value, const QString& file) {
    if (value.isEmpty() || THBX_PassDigest::IsSettingDigest(value))
        return;
    qWarning("emergency password: [deployment] emergency_password of %s is no password digest, "
             "so no password opens it; make its value with vintu_mkdb --emergency-digest and "
             "put it in as printed",
             qUtf8Printable(file));
}

} // namespace

void TQMES_HBX::SetProgramRole(TMesProgramRole role, bool client_hd) {
    role_ = role;
    client_hd_ = client_hd;
}

TMesDeployment TQMES_HBX::ReadDeployment(const QString& serverIniFile) {
    TMesDeployment d;
    if (!QFileInfo::exists(serverIniFile))
        return d;
    TIniFile ini(serverIniFile);
    const QString section = QStringLiteral("deployment");
    d.emergency_password = ini.ReadString(section, QStringLiteral("emergency_password"), QString());
    d.product_link = ini.ReadString(section, QStringLiteral("product_link"), QString());
    d.doc_link = ini.ReadString(section, QStringLiteral("doc_link"), QString());
    return d;
}

void TQMES_HBX::StationVersionSet() {
    HBX.CFG->V.SetVer(kAppName, kVersion, kSubVersion, compile_nr);
    HBX.CFG->V.SetAppEnv(QByteArray(), true);
}

void TQMES_HBX::ConstructorVersionSet() {
    HBX.CFG->V.SetVer(kAppName, kVersion, kSubVersion, compile_nr);
    HBX.CFG->V.SetAppEnv(QByteArray(), true);
}

void TQMES_HBX::ClientVersionSet() {
    TappVersion& v = HBX.CFG->V;
    v.SetVer(kAppName, kVersion, kSubVersion, compile_nr);
    v.SetAppEnv(client_hd_ ? QByteArray("zedudadeda/vintu_mes_client_hd/")
                           : QByteArray("zedudadeda/vintu_mes_client_klx/"),
                true);
    const TMesDeployment d = ReadDeployment(serverIniFile());
    v.S.strona_produktu_name = QStringLiteral("Product info");
    v.S.strona_doc_name = QStringLiteral("Help");
    v.S.strona_produktu = d.product_link;
    v.S.strona_doc = d.doc_link;
    v.S.spalsh_info_c = QStringLiteral("All rights reserved.");
}

void MES_DefineDictionaries() {
    HBX.DIC->S.master_edit = true;
    int32_t nr = 0;
    for (const char* name : kDictionaries)
        HBX.DIC->SetDict(++nr, U(name), QString(), QString(), QString());
}

void MES_FillPhraseLists() {
    THBX_LDICT& ld = *HBX.LD;
    // The lists are rebuilt from the current phrases, so a repeated start-up leaves them as
    // one start-up does.
    for (int32_t nr = 1; nr <= THBX_LDICT::kLists; ++nr) {
        ld.LD[size_t(nr)].S.clear();
        ld.LD[size_t(nr)].idc = 0;
    }
    for (const char* s : {"Użytkownik", "Status", "Andon", "Zlecenie", "44444444", "55555555"})
        ld.Add(1, U(s));
    for (const char* s :
         {"Produkcja / Maszyna^L369", "Awarie / Postoje^L370", "Logistyka^L526", "Jakość^L525",
          "Produkt / Technologia^L371", "Bezpieczeństwo^L372", "Pracownicy^L373", "Inne^L417"})
        ld.Add(2, U(s));
    for (int p = 536; p <= 539; ++p)
        ld.AddL(3, p);
    for (const char* s : {"Widoczny", "Ukryty", "Archiwalny"})
        ld.Add(4, U(s));
    for (int p : {630, 200, 504, 505, 634, 635, 636})
        ld.AddL(6, p);
    for (int p = 646; p <= 651; ++p)
        ld.AddL(7, p);
    // Composed captions go in as they are: a marker in a translated phrase must stay text.
    auto put = [&ld](int32_t nr, const QString& text) { ld.LD[size_t(nr)].S << text; };
    ld.AddL(8, 630);
    ld.AddL(8, 634);
    ld.AddL(8, 635);
    for (int p : {315, 269, 289, 218})
        put(8, descending(p));
    for (int p = 575; p <= 577; ++p)
        ld.AddL(9, p);
    ld.AddL(10, 630);
    put(10, QStringLiteral("OEE ") + slang(404));
    put(10, QStringLiteral("OEE "));
    put(10, descending(315));
    put(10, descending(315) + QStringLiteral(" [%]"));
    for (int p : {269, 289, 218, 325})
        put(10, descending(p));
    put(10, QStringLiteral("kWh ") + slang(404));
    ld.AddL(11, 630);
    put(11, descending(269));
    put(11, descending(243));
    put(11, QStringLiteral("OEE ") + slang(404));
    put(11, QStringLiteral("OEE "));
}

void MES_RegisterProfiles() {
    THBX_USR& usr = *HBX.USR;
    usr.Cfg.profil.clear();
    for (const char* p : kProfiles)
        usr.AddProfil(U(p));
    usr.Cfg.wydzial_dic = kDepartmentDictionary;
}

void MES_RegisterPermissions() {
    // Entry k is registered as entry k whatever ran before, so a repeated start-up cannot
    // shift the flags; the names carry no phrase marker and stay as given.
    int32_t k = 0;
    for (const TPermission& p : kPermissions)
        HBX.USR->AddUP(++k, U(p.name), U(p.prefix), false);
}

void TQMES_HBX::hbx_init(int32_t cnr, TMesProgramRole role, bool client_hd) {
    SetProgramRole(role, client_hd);
    compile_nr = cnr;
    // The MES phrases and help texts, then the translation of the language layer.
    QString error;
    if (!MES_LoadPhrases(&error))
        HBX.D->OK_Warning(error);
    MES_DefineDictionaries();
    MES_FillPhraseLists();
    // The emergency password has no built-in value: only a site that sets one has it.
    HBX.CFG->S.a_pass = ReadDeployment(serverIniFile()).emergency_password;
    WarnOfMistypedEmergencyValue(HBX.CFG->S.a_pass, serverIniFile());
    MES_RegisterProfiles();
    MES_RegisterPermissions();
    // Connections use UTF8 and the MES photo base.
    HBX.DB->use_utf8 = true;
    HBX.DB->Use_DataBase_Foto = true;
    HBX.DB->SetNewZuveVeda();
    // The plant's databases, all in the server's database folder, for the window that copies
    // them (and packs them into the archive named after the system).
    HBX.DBTool->bazy_do_kopiowania.fill(QString());
    HBX.DBTool->bazy_do_kopiowania[1] = HBX_SchemaFileName(THBX_Schema::Main);
    HBX.DBTool->bazy_do_kopiowania[2] = HBX_SchemaFileName(THBX_Schema::Station);
    HBX.DBTool->bazy_do_kopiowania[3] = HBX.DB->ZuveVedaFile;
    HBX.DBTool->bazy_do_kopiowania_aFileName = QStringLiteral("vintu_mes_");
    if (role_ == TMesProgramRole::Station)
        StationVersionSet();
    else
        ClientVersionSet();
    HBX.Start(true);
    CreateMesToolAfterHBXInit();
    CreateSVArrayAfterHBXInit();
    CreateMesInfoAfterHBXInit();
}

void TQMES_HBX::hbx_after_config() {
    if (masterCFG.spec_cpk) {
        // Windows read the current block, which is the translation's when one is loaded.
        for (int block : {0, int(nlang.IDF)}) {
            nlang.SetFraza(block, 253, QStringLiteral("CPK"));
            nlang.SetFraza(block, 249, QStringLiteral("CPK"));
        }
    }
    if (!nlang.use_translate || !nlang.lcfg)
        return;
    const QString name =
        nlang.lcfg->ReadString(QStringLiteral("lang"), QStringLiteral("sted_file"), QString());
    if (!plainFileName(name) || !QFileInfo::exists(nlang.lang_path + name))
        return;
    TIniFile f(nlang.lang_path + name);
    std::map<int32_t, QString> state;
    std::map<int32_t, QString> defect;
    for (int32_t id = 1; id <= 200; ++id) {
        const QString key = QStringLiteral("id") + QString::number(id);
        const QString s = f.ReadString(QStringLiteral("state"), key, QString());
        if (!s.isEmpty())
            state[id] = s;
        const QString d = f.ReadString(QStringLiteral("defect"), key, QString());
        if (!d.isEmpty())
            defect[id] = d;
    }
    TMesCfgWriteLock lock;
    for (int m = 1; m <= kMaxModels; ++m) {
        TCFGModel& model = cfg_model[size_t(m)];
        for (int k = 0; k < kSRSlots; ++k) {
            const auto it = state.find(model.status.sr_id[size_t(k)]);
            if (it != state.end())
                model.status.sr_name[size_t(k)] = it->second;
        }
        for (int k = 0; k < kKBSlotsLoaded; ++k) {
            const auto it = defect.find(model.braki.kb_id[size_t(k)]);
            if (it != defect.end())
                model.braki.kb_name[size_t(k)] = it->second;
        }
    }
}

QString TQMES_HBX::_removefor(const QString& s) {
    static const QRegularExpression words(QStringLiteral("dla|for"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString out = s;
    return out.remove(words);
}
