/*
 * Holds the settings of three machine models as plain tables and turns them into bound settings of
 * an editor. The small builders fill one TModelKey per setting, and the K_ModelNKeys functions
 * keep the finished tables for the whole run. K_BindKeys walks such a table and registers the
 * chosen number range with a TSetsEditOB, which hands back a slot for each setting. The page
 * titles, group titles and profiles carry no link of their own to the tables: they match by page
 * number and by key text, so a change in one place has to be followed in the others.
 */
#include "uMODEL_0_Keys.h"

#include "thbx_ldict.h"
#include "uMES_CFG_Rec.h"
#include "uMES_info.h"

#include <algorithm>

namespace {

using K = TSEditKind;

// Builds a whole-number setting; the other numeric builder reuses it. The fields are filled by
// position, so the order must follow TModelKey: number, page, kind, key, caption, default,
// minimum, maximum, combo items, text after the field. Every default in the tables below lies
// within its own limits, and a new entry should keep to that, as nothing here checks it.
TModelKey Spin(int nr, int page, const char* key, const char* caption, int def, int min, int max,
               const char* after = "") {
    // The default needs the explicit double(): braces refuse to turn an int variable into a double
    // silently. The same record also holds the 0/1 of check boxes and the index of combos.
    return {nr,  page, K::Spin, QString::fromUtf8(key),  QString::fromUtf8(caption), double(def),
            min, max,  {},      QString::fromUtf8(after)};
}
// Takes the default and the limits as int although the kind is FSpin, so a table can't state a
// fractional default or limit. K_BindKeys also passes the default on as int32_t; the FSpin
// defaults in use are whole, such as 1 for "timett" and 3 for "evp_bzp".
TModelKey FSpin(int nr, int page, const char* key, const char* caption, int def, int min, int max,
                const char* after = "") {
    TModelKey k = Spin(nr, page, key, caption, def, min, max, after);
    // Changing the kind is the whole difference from Spin; it sends the key to AddFSpin instead of
    // AddSpin in K_BindKeys.
    k.kind = K::FSpin;
    return k;
}
// Stores the default as 1.0 or 0.0, which K_BindKeys turns back into a bool with "!= 0". The
// limits stay 0 and have no meaning for this kind, because the Check branch doesn't pass them on.
TModelKey Check(int nr, int page, const char* key, const char* caption, bool def) {
    return {
        nr, page, K::Check, QString::fromUtf8(key), QString::fromUtf8(caption), def ? 1.0 : 0.0, 0,
        0,  {},   {}};
}
// A text setting has no default of its own: the 0 here is ignored and K_BindKeys registers an
// empty string instead.
TModelKey Text(int nr, int page, const char* key, const char* caption) {
    return {nr, page, K::Text, QString::fromUtf8(key), QString::fromUtf8(caption), 0, 0, 0, {}, {}};
}
// The default is the zero-based position in the item list, and the profiles below write the same
// kind of number: "timemode=2" means the third item, time taken from the order's OCC. New items
// therefore belong at the end of a list, since inserting one in the middle would change what
// existing numbers select.
TModelKey Combo(int nr, int page, const char* key, const char* caption, int def,
                std::initializer_list<const char*> items) {
    QStringList l;
    for (const char* s : items)
        l << QString::fromUtf8(s);
    return {nr, page, K::Combo, QString::fromUtf8(key), QString::fromUtf8(caption), double(def), 0,
            0,  l,    {}};
}

// Shared by "pt1" and "pt2", so both settings keep the same numbering. As an object at namespace
// scope, the initializer_list keeps its array alive for the whole run, which lets it be passed to
// Combo later; a list returned from a function would point at an array already gone.
const std::initializer_list<const char*> kPt = {"wyłączony", "zastępuje wszystko ",
                                                "zastepuje czas nieoznaczony"};
// Shared by both switch positions of the andon page. Their defaults differ: "an_pz1" starts at 0,
// a call for help, and "an_pz2" at 1, a call for technical help.
const std::initializer_list<const char*> kPz = {"Wezwanie pomocy", "Wezwanie pomocy technicznej",
                                                "Wezwanie pomocy logistycznej",
                                                "Wezwanie pomocy U1", "Wezwanie pomocy U2"};

// Lists the keys page by page for reading, while their numbers 1 to 100 each occur once but don't
// follow the pages. Page 1, for instance, holds 1 to 3 and 71 to 79, and page 10 comes before page
// 11 although it has the numbers 99 and 100. A new key needs a number not yet used and a page from
// 1 to 11.
std::vector<TModelKey> MakeModel0() {
    std::vector<TModelKey> v{
        // Page 1: OEE classification, filters.
        Spin(1, 1, "fton", "Czas opóżnienie załączenia", 0, 0, 299, "sec."),
        Spin(2, 1, "ftof", "Czas opóżnienie wyłączenia", 0, 0, 299, "sec."),
        Spin(3, 1, "ftb", "Czas blokady", 0, 0, 299, "sec."),
        Combo(71, 1, "oeep", "Klasyfikacja przezbrojenia", 0,
              {"nie jest stratą", "jest stratą", "jest stratą powyżej TPZ",
               "jest stratą powyżej czasu z definicji zlecenia"}),
        Spin(72, 1, "oeetp", "TPZ", 30, 1, 999, "min."),
        Combo(73, 1, "oeeu", "Klasyfikacja ustawiania", 0,
              {"nie jest stratą", "jest stratą", "jest stratą powyżej TPU",
               "jest stratą powyżej czasu z definicji zlecenia"}),
        Spin(74, 1, "oeetu", "TPU", 10, 1, 999, "min."),
        Check(75, 1, "oeecv", "Uwzględnij wskaźnik Cavity w wykorzystaniu", false),
        Check(76, 1, "oeenlmp", "wykorzystanie - mikro postoje nie są stratą", false),
        Check(77, 1, "oeenlpt", "wykorzystanie - przerwa pt1 nie jest stratą", false),
        Spin(78, 1, "oeel1", "dolny cel/poziom OEE", 40, 10, 80, "%"),
        Spin(79, 1, "oeel2", "średni cel/poziom OEE", 60, 30, 95, "%"),
        // Page 2: working time, micro-stops, efficiency.
        Combo(4, 2, "timemode", "Metoda liczenia czasu pracy", 0,
              {"Czas pracy narasta jak wejście jest aktywne",
               "Po impulsie na wejściu doliczaj czas Tt",
               "Po impulsie na wejściu doliczaj czas OCC ze zlecenia"}),
        FSpin(5, 2, "timett", "Czas Tt", 1, 0, 9999, "sec."),
        Combo(6, 2, "mpmode", "Podstawa czasu mikro postojów", 0,
              {"Podstawą jest czas Tmp", "Podstawą jest OCC zlecenia x krotność ",
               "Podstawą jest procent czasu OCC "}),
        Spin(7, 2, "mptime", "Czas Tmp", 1, 1, 999, "sec."),
        Spin(8, 2, "mpk", "Krotność OCC (lub % OCC)", 1, 1, 999),
        Combo(9, 2, "mtg", "Licznik motogodzin", 0,
              {"Czas efektywnej pracy", "Czas efektywnej pracy + Mikro postoje",
               "Czas ststusu PRACA", "Status inny niż postój planowany",
               "Motogodziny liczone przez asystenta"}),
        Combo(10, 2, "pwyd", "Wyznaczanie  wydajności", 1,
              {"Co 2 minuty", "Co 4 minuty", "co 12 minut", "co 30 minut", "wg czasu cyklu "}),
        Combo(11, 2, "ppwyd", "Podstawa wydajności", 0,
              {"Wyznaczana z czasu cyklu i krotnosci", "Stała podstawa Px",
               "Wyznaczana z czasu cyklu i krotnosci +/- px"}),
        Spin(12, 2, "pxtime", "podstawa Px", 0, -9999, 999999, "/h"),
        Check(13, 2, "ice", "Zezwalaj na użycie inspektora cykli", false),
        Spin(14, 2, "icmin", "minimum dla trybu cyklu", 30, 5, 999, "sec"),
        Spin(15, 2, "iclim", "limit  dla trybu pakietu", 5, 0, 999, "sec + MP"),
        // Page 3: multiplicity, operations.
        Check(16, 3, "kodis",
              "Pomiń krotność i operacje – produkt nie będzie liczony za pomocą wejść", false),
        Combo(17, 3, "opmode", "Operacje ", 0,
              {"zawsze 1", "ilość operacji określa Cop", "ilość operacji określana w zleceniu "}),
        Spin(18, 3, "opcop", "Ilość cykli na operację (Cop)", 1, 1, 999),
        Combo(19, 3, "krmode", "Krotność ", 0,
              {"zawsze 1", "stała krotność określona parametrem Kx",
               "krotność określa parametr ze zlecenia",
               "krotność określa parametr ze zlecenia * Kx"}),
        FSpin(20, 3, "krkx", "Krotność Kx", 1, -1, 9999),
        Combo(21, 3, "krprec", " ", 0, {"format xx", "format xx.x", "format xx.xx"}),
        Check(22, 3, "licznp", "LICZ JAK STATUS INNY NIŻ PRACA", false),
        Check(23, 3, "kras", "Liczenie w/g konfiguracji przejmuje asystent", false),
        Check(24, 3, "kr_man", "Zezwalaj na RĘCZNE dodawanie produktu", false),
        Check(25, 3, "kr_man_c", "Zezwalaj na RĘCZNE korygowanie  produktu", false),
        Spin(26, 3, "hpb", "Próg procent. dla app HPB", 95, 1, 99),
        // Page 4: status control.
        Combo(27, 4, "stmode", "Metoda zmiany statusu", 0,
              {"zawsze praca", "sterowany przez operatora ",
               "ROZSZERZONY sterowany przez operatora", "sterowany wejściem A",
               "sterowany wejściem A i B", "sterowany wejściem A,B i C",
               "ROZSZERZONY sterowany wejściami ABC", "ROZSZERZONY sterowany wejściami ABCD",
               "ROZSZERZONY - rezerwa", "sterowany w skrypcie",
               "ROZSZERZONY -  sterowany w skrypcie"}),
        Check(28, 4, "stcmt", "Po zmianie na awaria i p. nieplanowany wymuś komentarz", false),
        Combo(29, 4, "pt1", "Tryb Pt1", 0, kPt),
        Text(30, 4, "pt1n", "Nazwa Pt1"),
        Combo(31, 4, "pt2", "Tryb Pt2", 0, kPt),
        Text(32, 4, "pt2n", "Nazwa Pt2"),
        Combo(33, 4, "sazm", "Automatyczna zmiana statusu na PRACA", 0,
              {"Wyłączona", "X cykli w ciągu 4 minut", "X cykli w ciągu 2 minut",
               "wejście aktywne przez X sekund  "}),
        Spin(34, 4, "sazc", "wymagana ilosć cykli ", 5, 0, 999),
        Spin(35, 4, "sazct", "wymagana ilosć czasu", 60, 0, 999, "sec."),
        // Page 5: extended status.
        Spin(36, 5, "srpp", "Nr statusu R dla Postoju Planowanego", 0, 0, 25),
        Spin(37, 5, "srwk", "Nr statusu R dla Pracy", 0, 0, 25),
        // Page 6: operator, maintenance worker, setter.
        Check(38, 6, "uuop", "Operator", true),
        Check(39, 6, "uuur", "Pracownik UR", false),
        Check(40, 6, "uuset", "Ustawiacz", false),
        Text(41, 6, "uusetn", "alternatywna nazwa dla \"ustawiacza\""),
        // Page 7: scrap and waste.
        Combo(42, 7, "brakm", "Obsługa braków", 2,
              {"Nie liczone", "liczone tylko przez asystentów", "Dodawane ręcznie",
               "Dodawane ręcznie z uwzględnieniem klasyfikacji"}),
        Combo(43, 7, "brako", "Obsługa odpadu", 0,
              {"Nie liczony", "liczone tylko przez asystentów", "Dodawany ręcznie",
               "Odpadem jest brak o wybranej klasyfikacji"}),
        // Any id the category picker gives: "Dodaj" hands out ids past the 200 definition
        // rows once a row in the middle was deleted, so the key holds any id a category holds.
        Spin(44, 7, "brakonr", "ID kategorii", 0, 0, kKBIdMax),
        Combo(45, 7, "brakt", "Korekta ilości zamówionej", 0,
              {"Nie koryguj", "Zaproponuj korektę", "Koryguj automatycznie"}),
        Check(46, 7, "brakw", "Możliwość podawania wagi braków", false),
        Check(47, 7, "brakp1", "Przycisk szybkiego dodawania +1", false),
        Check(48, 7, "brakks", "Zezwalaj na korektę braków", false),
        // Page 8: order.
        Combo(49, 8, "tumode", "ZLECENIE", 0,
              {"Nadzorca korzysta ze zlecenia",
               "Nadzorca korzysta z pseudo-zlecenia (kasowania ze zmianą parametrów",
               "Nadzorca nie korzyta ze zlecenia"}),
        Combo(50, 8, "tkmode", "Sposób zmiany zlecenia", 0,
              {"Operator wprowadza zlecenie ręcznie",
               "Operator wybiera produkt, dodaje numer i ilość zamówioną",
               "Operator wybiera zlecenie z listy zleceń"}),
        Combo(51, 8, "tkgen", "Generator numeru zlecenia", 0,
              {"wyłączony", "Numerem zlecenia jest jego numer ID",
               "Numer zlecenia wygenerowany z nr nadzorcy i daty"}),
        Check(52, 8, "tktarget", "Ilość zamówiona", true),
        Check(53, 8, "tktool", "Wybór narzędzia z kartoteki narzędzi", true),
        Check(54, 8, "tkntool", "Narzędzie nie jest wymagane", true),
        Check(55, 8, "tkmdz", "Zezwalaj na wybór zlecenia z innej maszyny o identycznym modelu ",
              false),
        Check(56, 8, "tkpak", "Opakowanie zbiorcze", true),
        Check(57, 8, "tkgr", "Gramatura", false),
        Check(58, 8, "tkok", "Optymalna krotność", false),
        Check(59, 8, "tknd", "Numer detalu", false),
        Text(60, 8, "tknnd", "inna nazwa"),
        Check(61, 8, "tkcode", "Numer programu", false),
        Text(62, 8, "tkncode", "inna nazwa"),
        Check(63, 8, "tksuspend", "zezwalaj na zawieszanie zlecenia", true),
        Check(64, 8, "tkdm", "Zablokuj edycję w mendżerze zleceń", true),
        Check(65, 8, "tkckr", "krotność", true),
        Check(66, 8, "tkcocc", "czas OCC", true),
        Check(67, 8, "tkczam", "ilość zmaówiona", true),
        Check(68, 8, "tkcgram", "gramatura", true),
        Check(69, 8, "tfp", "formalne potwierdzenie gotowości", true),
        Check(70, 8, "tcsv", "Zezwalaj na import z CSV", false),
        // Page 9: notifications. The order-progress pair is the one the loader reads.
        Check(80, 9, "evp_sat", "Status awaria trwa od  ", false),
        Spin(81, 9, "evp_sat_t", "", 60, 1, 299, "min."),
        Check(82, 9, "evp_spnt", "Status postój nieplanowany trwa od  ", false),
        Spin(83, 9, "evp_spnt_t", "", 60, 1, 299, "min."),
        Check(84, 9, "evp_wz", "Wznowienie pracy po ", false),
        Spin(85, 9, "evp_wz_t", "", 10, 1, 299, "min."),
        Check(86, 9, "evp_kz", "Wykonano % zlecenia ", true),
        Spin(87, 9, "evp_kzt", "", 95, 50, 99, "%"),
        Check(88, 9, "evp_bz", "Braki zlecenia przekroczyły ", false),
        FSpin(89, 9, "evp_bzp", "", 3, 1, 99, "%"),
        Check(90, 9, "evp_sd", "Zablokuj logowanie zmian statusu !!! ", false),
        // Page 10: market, consumable tools.
        Combo(99, 10, "marketm", "Market", 0,
              {"Nie obsługiwany", "przypisany do modelu / nadzorcy", "przypisany do produktu"}),
        Combo(100, 10, "texm", "Grupa narzędzi eksploatacyjnych", 0,
              {"Nie obsługiwany", "przypisana do modelu / nadzorcy", "przypisana do produktu"}),
        // Page 11: andon.
        Combo(91, 11, "an_mode", "Sterowanie przywołaniami", 1,
              {"system Andon wyłaczony", "z panelu operatora",
               "z panelu operatora i wejściami (przyciski)", "tylko wejściami (przyciski)",
               "wejściem AN1 (przełącznik 2 pozycje)",
               "wejściem AN1 i  AN2 (przełącznik 3 pozycje)"}),
        Check(92, 11, "an_l", "Wezwanie logistyczne ", true),
        Check(93, 11, "an_u1", "Wezwanie dodatkowe U1 ", false),
        Check(94, 11, "an_u2", "Wezwanie dodatkowe U2 ", false),
        Text(95, 11, "an_u1n", "nazwa"),
        Text(96, 11, "an_u2n", "nazwa"),
        Combo(97, 11, "an_pz1", "Przełącznik - pozycja 1", 0, kPz),
        Combo(98, 11, "an_pz2", "Przełącznik - pozycja 2", 1, kPz),
    };
    // Puts the keys in number order, so that key n sits at index n - 1 and K_BindKeys registers
    // them by rising number whatever the layout above. std::sort may swap equal elements, so two
    // keys with one number would come out in an unspecified order.
    std::sort(v.begin(), v.end(),
              [](const TModelKey& a, const TModelKey& b) { return a.nr < b.nr; });
    return v;
}

// Builds the settings text of a profile: a section line followed by "key=value" lines. The section
// is the neutral [TMP] rather than one of a numbered model, which the editor names by prefix and
// number, such as M7, so the same text can serve any model.
QStringList Tmp(std::initializer_list<const char*> lines) {
    QStringList l{QStringLiteral("[TMP]")};
    for (const char* s : lines)
        l << QString::fromUtf8(s);
    return l;
}

// Joins the lines into one HTML text with the first in bold as the heading. The lines go in
// unescaped, so a "<" or "&" in them would be read as markup.
QString Desc(std::initializer_list<const char*> lines) {
    QStringList l;
    for (const char* s : lines)
        l << QString::fromUtf8(s);
    // Needs at least one line, because the heading is taken by index without a check for an empty
    // list; every profile below passes several.
    l[0] = QStringLiteral("<b>") + l[0] + QStringLiteral("</b>");
    return l.join(QStringLiteral("<br>"));
}

} // namespace

// The table is built and sorted on the first call and shared from then on. C++ guarantees that
// this happens once even if threads call it together, and the returned reference stays valid until
// the program ends.
const std::vector<TModelKey>& K_Model0Keys() {
    static const std::vector<TModelKey> keys = MakeModel0();
    return keys;
}

// Titles of the eleven pages, in the order of the page field in MakeModel0. That field counts from
// 1 and the list from 0, so page 7, scrap and waste, has its title at index 6. Moving a title
// means renumbering the keys of that page.
const QStringList& K_Model0Pages() {
    static const QStringList pages{QStringLiteral("Klasyfikacja OEE, Filtry"),
                                   QStringLiteral("Czas pracy, mikro postoje, wydajność"),
                                   QStringLiteral("Krotność, operacje"),
                                   QStringLiteral("Status - sterowanie"),
                                   QStringLiteral("Status rozszerzony"),
                                   QStringLiteral("Operator, pracownik UR, Ustawiacz"),
                                   QStringLiteral("Braki i odpad"),
                                   QStringLiteral("Zlecenie"),
                                   QStringLiteral("Powiadomienia"),
                                   QStringLiteral("Market, Narzędzia EX"),
                                   QStringLiteral("Andon")};
    return pages;
}

// This table has its own numbering: number 6 is "mptime" here, while in the model 0 table "mptime"
// is 7 and 6 is "mpmode". A number is thus meaningful only together with its table. The entries
// are written in rising order already, so no sort is needed. Shared key texts may also have other
// limits, as "timett" goes to 999 here and to 9999 there.
const std::vector<TModelKey>& K_Model1Keys() {
    // The page field is the key's group on the editor's one page (K_Model1Groups).
    static const std::vector<TModelKey> keys{
        Spin(1, 1, "fton", "Czas opóżnienie załączenia", 0, 0, 299, "sec."),
        Spin(2, 1, "ftof", "Czas opóżnienie wyłączenia", 0, 0, 299, "sec."),
        Spin(3, 1, "ftb", "Czas blokady", 0, 0, 299, "sec."),
        Combo(4, 2, "timemode", "Efektywny czas pracy", 0,
              {"Czas pracy narasta jak wejście jest aktywne",
               "Po impulsie na wejściu doliczaj czas Tt"}),
        FSpin(5, 2, "timett", "Czas Tt", 1, 0, 999, "sec."),
        Spin(6, 2, "mptime", "Czas Tmp", 1, 0, 999, "sec."),
        Combo(7, 3, "stmodet1", "StatusT1", 0,
              {"zawsze praca", "postój / praca - wejście A", "praca / awaria - wejście A ",
               "postój / praca / awaria - weścia A i B"}),
        Combo(8, 4, "actcolor", "Kolor aktywności (zał. wejście)", 0,
              {"wyłączony", "Zielony", "Czerwony", "Niebieski"}),
        Check(9, 4, "lampt1", "Ukryj lampę", false),
        Check(10, 5, "t1ch", "Ukryj licznik cyklu", false),
        Text(11, 5, "t1cn", "Nazwa licznika cykli"),
    };
    return keys;
}

// Titles for the group numbers 1 to 5 that the model 1 keys carry in their page field; group g is
// at index g - 1.
const QStringList& K_Model1Groups() {
    static const QStringList groups{
        QStringLiteral("Filtry sygnalu wejściowego"), QStringLiteral("Czas pracy, mikro postoje"),
        QStringLiteral("Status - sterowanie"), QStringLiteral("Wizualizacja sygnalu we"),
        QStringLiteral("Licznik cykli")};
    return groups;
}

// A single key, still kept as a table so that K_BindKeys can register it like the others, with the
// range 1 to 1.
const std::vector<TModelKey>& K_Model2Keys() {
    static const std::vector<TModelKey> keys{
        Spin(1, 1, "nas", "Nr asystenta on/off", 1, 0, 200),
    };
    return keys;
}

// Registers the keys whose number lies in first to last, both ends included, and returns how many
// the engine gave a slot. The range selects by key number and not by page, so a page whose numbers
// aren't contiguous takes several calls: page 1 of model 0 needs 1 to 3 and then 71 to 79. A
// refused key doesn't stop the loop; comparing the result with the size of the range, 3 for the
// first of those calls, shows whether one was left out.
int K_BindKeys(TSetsEditOB& ob, const std::vector<TModelKey>& keys, int first, int last,
               const TKControlMaker& make) {
    int made = 0;
    for (const TModelKey& k : keys) {
        // Skipping comes before the control is made, so the maker isn't called for keys outside
        // the range and leaves no stray widgets behind.
        if (k.nr < first || k.nr > last)
            continue;
        // Without a maker the key is still registered, with a null control, so the settings can be
        // bound without a window.
        std::shared_ptr<TSEditControl> c = make ? make(k) : nullptr;
        // Stays negative unless a branch below sets it, so a key of kind None isn't counted.
        int slot = -1;
        switch (k.kind) {
        case TSEditKind::Check:
            slot = ob.AddCB(c, k.caption, k.key, k.def != 0);
            break;
        case TSEditKind::Spin:
            slot = ob.AddSpin(c, k.caption, k.after, k.key, int32_t(k.def), k.min, k.max);
            break;
        case TSEditKind::Text:
            slot = ob.AddMultiEditTXT(c, k.caption, k.after, k.key, QString(), false);
            break;
        case TSEditKind::Combo:
            // The items travel as one string. Some contain commas themselves, such as "sterowany
            // wejściem A,B i C", so a bare join with commas would lose the borders between them;
            // CommaText does the joining instead.
            slot =
                ob.AddComboBox(c, THBX_LDICT::CommaText(k.items), k.caption, k.key, int32_t(k.def));
            break;
        case TSEditKind::FSpin:
            slot = ob.AddFSpin(c, k.caption, k.after, k.key, int32_t(k.def), k.min, k.max);
            break;
        case TSEditKind::None:
            break;
        }
        // Slot 0 is a valid result, hence the comparison with >= 0 rather than a plain truth test.
        if (slot >= 0)
            ++made;
    }
    return made;
}

// Ready-made starting points for model 0, each made of an HTML description, the steps left to the
// user and the settings text. The settings name keys of MakeModel0 as plain text, so a key renamed
// there must be renamed here too. The steps cover what the text leaves open: the fourth profile
// selects a fixed multiplicity with "krmode=1" but has no "krkx" line, and so asks for Kx to be
// set. The last one has no such step and leaves that text empty.
const std::vector<TModelProfile>& K_ModelProfiles() {
    // The texts are partial and lean on the defaults of the key table. The last two profiles
    // promise time counted while the input is active, yet hold no "timemode" line, because that is
    // item 0, the default. Changing a default in MakeModel0 therefore calls for a look at the
    // descriptions here.
    static const std::vector<TModelProfile> profiles{
        {Desc({"Kontrola czasu pracy i produktu z uwzględnieniem zlecenia i ilości zamówionej",
               "Status rozszerzony ustawiany przez operatora ",
               "Podstawa czasu i krotność jako parametry zlecenia ",
               "braki wprowadzane ręcznie z uwzględnieniem klasyfikacji",
               "andon ustawiany przez operatora"}),
         QStringLiteral("utworzenie listy statusów roszerzonych<br>utworzenie listy klasyfikacji "
                        "braków"),
         Tmp({"timemode=2", "mpmode=1", "mpk=2", "krmode=2", "stmode=2", "brakt=2", "tkmode=1",
              "tksuspend=0", "oeep=3", "oeeu=3", "evp_sat=1", "evp_spnt=1", "evp_wz=1", "evp_kz=1",
              "brakm=3", "tkcgram=0", "evp_bz=1", "an_l=0"})},
        {Desc({"Kontrola czasu pracy i produktu z uwzględnieniem zlecenia bez ilości zamówionej",
               "status rozszerzony ustawiany przez operatora",
               "Podstawa czasu i krotność jako parametry zlecenia ", "braki wprowadzane ręcznie",
               "andon ustawiany przez operatora "}),
         QStringLiteral("utworzenie listy statusów roszerzonych"),
         Tmp({"timemode=2", "mpmode=1", "mpk=2", "krmode=2", "stmode=2", "brakt=2", "tkmode=1",
              "tktarget=0", "tksuspend=0", "tkcgram=0", "oeep=3", "oeeu=3", "evp_sat=1",
              "evp_spnt=1", "evp_wz=1", "evp_bz=1", "an_l=0"})},
        {Desc({"Kontrola czasu pracy bez ilości wykonanej z uwzględnieniem zlecenia",
               "status rozszerzony ustawiany przez operatora ",
               "Podstawa czasu ustawiana w konfiguracji (Tt) ", "braki nie są liczone",
               "andon ustawiany przez operatora"}),
         QStringLiteral("utworzenie listy statusów roszerzonych<br>ustawienie czas Tt i Tmp "),
         Tmp({"timemode=1", "mpk=2",     "kodis=1",    "stmode=2",  "brakm=0",
              "brakt=2",    "tkmode=1",  "tktarget=0", "tkpak=0",   "tksuspend=0",
              "tkckr=0",    "tkcocc=0",  "tkczam=0",   "tkcgram=0", "oeep=3",
              "oeeu=3",     "evp_sat=1", "evp_spnt=1", "evp_wz=1",  "an_l=0"})},
        {Desc({"Kontrola czasu pracy i produktu z uwzględnieniem pseudo zlecenia",
               "status podstawowy ustawiany przez operatora ",
               "Czas liczony jak aktywne wejście, krotność ustawiana w konfiguracji ",
               "braki wprowadzane ręcznie", "andon ustawiany przez operatora"}),
         QStringLiteral("ustawienie krotności Kx "),
         Tmp({"timett=5", "mptime=30", "krmode=1", "stmode=1", "tumode=1", "oeep=2", "oeeu=2",
              "evp_sat=1", "evp_spnt=1", "evp_wz=1", "an_l=0"})},
        {Desc({"Kontrola czasu pracy bez zlecenia", "status podstawowy ustawiany przez operatora ",
               "Czas liczony jak aktywne wejście ", "braki nie są liczone", "andon wyłączony"}),
         QString(),
         Tmp({"mptime=30", "kodis=1", "stmode=1", "brakm=0", "tumode=2", "evp_sat=1", "evp_spnt=1",
              "evp_wz=1", "an_mode=0"})},
    };
    return profiles;
}

// Composes the HTML heading from the model's number, name and mode. Unlike the tables above,
// nothing is kept between calls: the name is read from cfg_model each time, so a renamed model
// shows its new name at the next call.
QString K_Model_header(int32_t nr, int32_t mode) {
    // Numbers run from 1 to kMaxModels. The range is tested before the array is touched, so 0, a
    // negative number or one past the end gives an empty name, while the heading still shows the
    // number itself.
    const QString name = nr >= 1 && nr <= kMaxModels ? cfg_model[size_t(nr)].nazwa : QString();
    // The name is free text from the configuration, so it is escaped before it joins the markup: a
    // name like "A<B" shows as written instead of starting a tag.
    return QStringLiteral("Model nr ") + QString::number(nr) + QStringLiteral("  ") +
           name.toHtmlEscaped() + QStringLiteral("<br>model: ") +
           MES_info.model_mode_name(mode, false);
}
