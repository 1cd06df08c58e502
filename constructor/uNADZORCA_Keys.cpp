/*
 * Describes the editable settings of supervisors and assistants as tables of data: page, control
 * kind, key, caption, default, range, suffix and choices. Key builds one entry and Numbered gives
 * the entries their ordinals. Each table is a function-local static, built on the first call and
 * handed out by const reference, so callers share one copy for the whole run.
 */
#include "uNADZORCA_Keys.h"

namespace {

using K = TSEditKind;

// The numbers after the caption are default, min and max, in that order: "ingk" with 1, 1, 8
// starts at 1 and takes 1..8. The arguments are positional, so an entry with choices has to spell
// out the three numbers and the suffix before its list, as the combos below do with 0, 0, 0, "".
// Texts pass through fromUtf8 because captions and choices contain Polish letters.
TModelKey Key(int page, K kind, const char* key, const char* caption, double def = 0, int min = 0,
              int max = 0, const char* after = "", std::initializer_list<const char*> items = {}) {
    TModelKey k;
    k.page = page;
    k.kind = kind;
    k.key = QString::fromUtf8(key);
    k.caption = QString::fromUtf8(caption);
    k.def = def;
    k.min = min;
    k.max = max;
    k.after = QString::fromUtf8(after);
    for (const char* s : items)
        k.items << QString::fromUtf8(s);
    return k;
}

// Numbers run from 1 through the whole list and don't restart on a new page: in K_SVKeys "kas"
// closes page 1 with 7 and "ingk" opens page 2 with 8. An entry put in the middle therefore shifts
// the nr of every entry after it. The vector is taken by value, so the caller's list is not
// touched.
std::vector<TModelKey> Numbered(std::vector<TModelKey> v) {
    int nr = 0;
    for (TModelKey& k : v)
        k.nr = ++nr;
    return v;
}

// Shared by the four "maila" combos, so a changed text or order shows in all of them. The list
// sits at namespace scope, which keeps its backing array alive for the whole run; passing it by
// value to Key copies only the view of that array.
const std::initializer_list<const char*> kMail = {"Brak akcji",
                                                  "Wszystkie powiadomienia ",
                                                  "Powiadomienia produkcja",
                                                  "Powiadomienia UR",
                                                  "Mikroraport końca zmiany",
                                                  "mikroraport końca zlecenia",
                                                  "tylko Andon",
                                                  "tylko Andon techniczny",
                                                  "tylko Andon logisticzny",
                                                  "tylko Andon U1",
                                                  "tylko Andon U2"};

// These are the page 2 spins of K_SVKeys with the range 0..128. The concentrator numbers "ingk"
// and "ingk2", which end at 8, are left out. A new input spin has to be added here as well as to
// the table, or K_IsInputKey answers false for it.
const char* const kInputKeys[] = {"ing",  "ina",  "inb",  "inc",  "ind",  "ipt1", "ipt2",
                                  "ain1", "ain2", "ain3", "ain4", "ain5", "ainR"};

} // namespace

// The list counts from 0 and the page numbers in K_SVKeys from 1, so the title of page p is at
// index p - 1: "fton" on page 3 belongs to index 2, "Modyfikacje modelu". Reordering the titles
// means renumbering the pages in the table.
const QStringList& K_SVPages() {
    static const QStringList pages{
        QStringLiteral("Kategoria, opisy, grafika"), QStringLiteral("Wejścia sterujące"),
        QStringLiteral("Modyfikacje modelu"),        QStringLiteral("Dodatkowe wykresy"),
        QStringLiteral("konfiguracja e-mail"),       QStringLiteral("CMMS")};
    return pages;
}

// Entries needn't be sorted by page, since each carries its own page number: the two page 4 combos
// stand before the page 3 times, so "ast1m" gets nr 27 and "fton" 29. Only the order inside the
// list decides nr.
const std::vector<TModelKey>& K_SVKeys() {
    static const std::vector<TModelKey> keys = Numbered({
        Key(1, K::Check, "use", "Nadzorca aktywny"),
        Key(1, K::Text, "name", "Nazwa nadzorcy"),
        Key(1, K::Text, "namea", "Nazwa krótka (andon)"),
        Key(1, K::Text, "opis", "krótki opis"),
        Key(1, K::Combo, "kat", "Kategoria", 0, 0, 0, "", {"Maszyna główna", "Maszyna pomocnicza"}),
        Key(1, K::Combo, "mico", "tryb", 0, 0, 0, "", {"ikona", "grafika"}),
        Key(1, K::Spin, "kas", "Numer asystenta dla trybu kontenera", 0, 0, 100),
        Key(2, K::Spin, "ingk", "główny numer koncentratora", 1, 1, 8),
        Key(2, K::Spin, "ingk2", "pomocniczy numer koncentratora", 0, 0, 8,
            "opcja - jeśli 0 to nr. główny"),
        Key(2, K::Spin, "ing", "główne wejście sterujące", 0, 0, 128),
        Key(2, K::Check, "ingn", "Zaneguj stan wejścia"),
        Key(2, K::Check, "instn", "Zaneguj stan wejść ABCD"),
        Key(2, K::Spin, "ina", "ster. statusem, wejście A", 0, 0, 128),
        Key(2, K::Spin, "inb", "ster. statusem, wejście B", 0, 0, 128),
        Key(2, K::Spin, "inc", "ster. statusem, wejście C", 0, 0, 128),
        Key(2, K::Spin, "ind", "ster. statusem, wejście D", 0, 0, 128),
        Key(2, K::Spin, "ipt1", "ster. statusem, wejście Pt1", 0, 0, 128),
        Key(2, K::Spin, "ipt2", "ster. statusem, wejście Pt2", 0, 0, 128),
        Key(2, K::Check, "ipt1n", "Zaneguj stan wejścia Pt1"),
        Key(2, K::Check, "ipt2n", "Zaneguj stan wejścia Pt2"),
        Key(2, K::Spin, "ain1", "Andon, wejście 1", 0, 0, 128),
        Key(2, K::Spin, "ain2", "Andon, wejście 2", 0, 0, 128),
        Key(2, K::Spin, "ain3", "Andon, wejście 3", 0, 0, 128),
        Key(2, K::Spin, "ain4", "Andon, wejście 4", 0, 0, 128),
        Key(2, K::Spin, "ain5", "Andon, wejście 5", 0, 0, 128),
        Key(2, K::Spin, "ainR", "Andon, wejście R", 0, 0, 128),
        Key(4, K::Combo, "ast1m", "Asystent trendu nr 1", 0, 0, 0, "",
            {"Nie rysuj", "Nadzorca", "Asystent"}),
        Key(4, K::Combo, "ast2m", "Asystent trendu nr 2", 0, 0, 0, "",
            {"Nie rysuj", "Nadzorca", "Asystent"}),
        Key(3, K::Spin, "fton", "Czas opóżnienie załączenia", 0, 0, 299, "sec."),
        Key(3, K::Spin, "ftof", "Czas opóżnienie wyłączenia", 0, 0, 299, "sec."),
        Key(3, K::Spin, "ftb", "Czas blokady", 0, 0, 299, "sec."),
        Key(3, K::FSpin, "timett", "Czas Tt", 0, 0, 9999, "sec."),
        Key(3, K::Spin, "mptime", "Czas Tmp", 0, 0, 999, "sec."),
        Key(3, K::FSpin, "krkx", "Krotność Kx", 0, 0, 9999),
        Key(3, K::Spin, "sazc", "Autostart ilosć cykli", 0, 0, 999),
        Key(3, K::Spin, "oeetp", "czas TPZ", 0, 0, 999, "min."),
        Key(3, K::Spin, "oeetu", "czas TPU", 0, 0, 999, "min."),
        Key(5, K::Check, "mailu", "Załącz system mailowy"),
        Key(5, K::Combo, "maila1", "Akcja nr 1", 0, 0, 0, "", kMail),
        Key(5, K::Combo, "maila2", "Akcja nr 2", 0, 0, 0, "", kMail),
        Key(5, K::Combo, "maila3", "Akcja nr 3", 0, 0, 0, "", kMail),
        Key(5, K::Combo, "maila4", "Akcja nr 4", 0, 0, 0, "", kMail),
        Key(5, K::Spin, "mailg1", "do grupy", 1, 1, 4),
        Key(5, K::Spin, "mailg2", "do grupy", 1, 1, 4),
        Key(5, K::Spin, "mailg3", "do grupy", 1, 1, 4),
        Key(5, K::Spin, "mailg4", "do grupy", 1, 1, 4),
        Key(6, K::Spin, "cmmsid", "Numer ID z programu CMMS ", 0, 0, 999999,
            "0 to obsługa nieaktywna"),
        Key(6, K::Check, "cmmsmg", "Aktualizuj licznik motogodzin"),
        Key(6, K::Check, "cmmszas", "Informacje o zmianie statusu na awarię do rejestru zgłoszeń"),
        Key(6, K::Check, "cmmszaa", "Informacje o wezwaniu technicznym Andon do rejestru zgłoszeń"),
        Key(6, K::Check, "cmmspaz", "Panel zgłoszenia awarii programu CMMS w panelu operatora"),
    });
    return keys;
}

// Some defaults are not zero, such as 60 for "kwint" and 1 for "on1". Since a key at its default
// is deleted on save, a default is also the meaning of an absent key: changing 60 here without
// changing the readers would make the editor and the station disagree about sections that lack
// "kwint". Names such as "use", "ing" and "fton" also occur in K_SVKeys, but the entries are
// separate and a change in one table doesn't reach the other.
const std::vector<TModelKey>& K_ASKeys() {
    static const std::vector<TModelKey> keys = Numbered({
        Key(0, K::Check, "use", "Asystent aktywny"),
        Key(0, K::Text, "name", "Nazwa asystenta"),
        Key(0, K::Spin, "ingk", "numer koncentratora", 1, 1, 8),
        Key(0, K::Spin, "ing", "wejście sterujące", 0, 0, 128),
        Key(0, K::Check, "ingn", "Zaneguj stan wejścia"),
        Key(0, K::Spin, "fton", "Czas opóżnienie załączenia", 0, 0, 299, "sec."),
        Key(0, K::Spin, "ftof", "Czas opóżnienie wyłączenia", 0, 0, 299, "sec."),
        Key(0, K::Spin, "ftb", "Czas blokady", 0, 0, 299, "sec."),
        Key(0, K::Combo, "mode", "Funkcja asystenta", 0, 0, 0, "",
            {"Liczy braki", "Liczy odpad", "Liczy kWh", "Liczy produkt ", "Liczy takt",
             "Liczy motogodziny", "Dodaje zdarzenia On/Off", "Monitoruje zasilanie",
             "Steruje statusem"}),
        Key(1, K::Check, "bkuse", "Dodaj brak do określonej kategorii"),
        // Any id the scrap-category picker returns: ids keep growing past 20.
        Key(1, K::Spin, "bknr", "ID Kategorii", 0, 0, kKBIdMax),
        Key(1, K::Check, "bkk", "ilość braków w/g krotności"),
        Key(1, K::Check, "bkt", "koryguj ilość zamówioną"),
        Key(2, K::FSpin, "kwhp", "Przelicznik", 1, 0, 100, "kwh/imp"),
        Key(2, K::Check, "kwinuse", "Pobór prądu steruje wejściem nadzorcy"),
        Key(2, K::Spin, "kwint", "Czas przedłużenia impulsu ", 60, 5, 9999, "sec."),
        Key(4, K::Check, "on1", "Komunikat ON", 1),
        Key(4, K::Text, "on1n", ""),
        Key(4, K::Check, "on0", "Komunikat Off"),
        Key(4, K::Text, "on0n", ""),
        Key(4, K::Check, "onrw", "rysuj stan wejścia na wykresie"),
        Key(3, K::Combo, "p_mode", "Tryb", 0, 0, 0, "", {"Krotność Gx", "Krotność z  nadzorcy"}),
        Key(3, K::FSpin, "p_gx", "Przelicznik Gx", 1, 0, 10000),
        Key(5, K::Spin, "ssnr", "Numer statusu", 1, 1, 25),
        Key(5, K::Combo, "ssimode", "Wymagany status", 0, 0, 0, "",
            {"Dowolny", "Postój planowany", "Konserwacja", "Przezbrajanie", "Ustawianie",
             "Postój nieplanowany", "Awaria", "PRACA", "Postój planowany / konserwacja",
             "Przezbrajanie / ustawianie", "Awaria / Postój neplanowany"}),
    });
    return keys;
}

// The whole key must match, including case, so "ingk" gives false although it begins with "ing".
// Only the name is tested, not the section: the "ing" of an assistant gives true as well.
bool K_IsInputKey(const QString& key) {
    for (const char* k : kInputKeys) {
        if (key == QLatin1String(k))
            return true;
    }
    return false;
}
