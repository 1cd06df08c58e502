/*
 * Holds the table of routines a control script may call and registers it, in table order, into a
 * script engine with one shared handler. register_script_method walks the table; where an entry
 * opens a group it first adds the heading through adh, then ad registers the routine and, if
 * wanted, adds its help line. Both the registration and the help line use the text from
 * ScriptApiText, so the help shows what the engine was given. A routine's position in the table is
 * its identity, because the handler tells routines apart by their distance from the first index.
 */
#include "uMES_Script.h"

// The order must match TScriptApi entry for entry: the second row, GetKin, is reached as
// TScriptApi::GetKin, value 1. A row moved here without the same move in the enum sends script
// calls to another routine's code. Too few rows still compile, with null pointers in the remaining
// entries, so kScriptApiCount has to change together with the table.
const std::array<TScriptApiEntry, kScriptApiCount> ScriptApiTable = {{
    {"---wejścia---", "procedure", "SetKIn(Nrk,NrIn:integer; state:boolean )",
     "ustawia stan state wejścia logicznego NrIn koncentratora NrK"},
    {nullptr, "function", "GetKin(NrK,NrIn:integer):boolean",
     "odczytuje stan wejścia NrIn koncentratora NrK"},
    {nullptr, "function", "GetSVin(SV:integer; filtr:boolean ):boolean",
     "odczytuje stan wejścia nadzorcy SV. Filt=true to wejście filtrowane"},
    {nullptr, "function", "GetSVin_flag(sv:integer ):boolean",
     "odczytuje stan flagi wejścia filtrowanego nadzorcy "},
    {nullptr, "function", "GetKin_flag(NrK,NrIn:integer ):boolean",
     "odczytuje stan flagi wejścia koncentratora "},
    {nullptr, "function", "GetASin(AS:integer; filtr:boolean ):boolean",
     "odczytuje stan wejścia asystenta AS. Filt=true to wejście filtrowane"},
    {nullptr, "function", "GetPTin(SV,NR:integer ):boolean",
     "odczytuje stan wejścia sterującego przerwą technologiczną NR nadzorcy SV"},
    {"---status---", "function", "GetNrStatus(SV:integer):integer",
     "odczytuje numer statusu nadzorcy SV"},
    {nullptr, "function", "GetNrStatusEx(SV:integer):integer",
     "odczytuje numer statusu rozszerzonego nadzorcy SV"},
    {nullptr, "function", "GetStatus_flag(sv:integer ):boolean",
     "odczytuje stan flagi statusu  nadzorcy SV"},
    {nullptr, "procedure", "SetStatus(sv,nr:integer )",
     "Symuluje zmianę statusu podstawowego na NR przez operatora dla nadzorcy SV"},
    {nullptr, "procedure", "SetStatusEx(sv,nr:integer )",
     "Symuluje zmianę statusu rozszerzonego na NR przez operatora dla nadzorcy SV"},
    {"---flagi zlecenia,operatora---", "function", "GetOrder_flag(SV:integer ):boolean",
     "odczytuje stan flagi zmiany zlecenia"},
    {nullptr, "function", "GetEndOrder_flag(SV:integer ):boolean",
     "odczytuje stan flagi zkaończenia zlecenia"},
    {nullptr, "function", "GetOperator_flag(SV:integer ):boolean",
     "odczytuje stan flagi zmiany operatora"},
    {"---liczniki,stan---", "function", "GetCount(sv,c,r:integer):integer",
     "odczzytuje stan wybranego licznika C wybranego nadzorcy SV dla wybranego zakresu R "},
    {nullptr, "function", "GetParams(sv,p:integer):single",
     "odczytuje stan wybranego parametru P wybranego nadzorcy SV"},
    {nullptr, "function", "GetState(sv,nr:integer):boolean",
     "odczytuje stan wybranego logicznego parametru nadzorcy SV"},
    {nullptr, "procedure", "SVReset(sv:integer)",
     "kasuje wszystkie liczniki kasowane nadzorcy w trybie pseudo - zlecenia"},
    {nullptr, "procedure", "AddDefect(sv,x:integer)", "zwiększa liczniki braków nadzorcy o x"},
    {nullptr, "procedure", "AddDefectT(sv,x:integer)",
     "zwiększa liczniki braków nadzorcy o x z blokadą ok. 0,6sec"},
    {nullptr, "procedure", "SetDefect(sv,x:integer)",
     "procedura symuluje dodanie braków przez operatora"},
    {"---andon,komentarz---", "function", "GetAndon(sv:integer):integer",
     "odczytuje numer wezwania andon nadzorcy SV"},
    {nullptr, "procedure", "SetAndon(sv,state:integer)",
     "procedura symuluje ustawienie wezwania andon (state) przez operatora"},
    {nullptr, "procedure", "AddComment(sv,mode:integer; text:string)",
     "dodaje komentarz dla SV. mode - rodzaj komentarza "},
    {"---timery---", "procedure", "SetTimer(nr,czas:integer)", "wpisuje czas do wybranego timera "},
    {nullptr, "function", "GetTimer(nr:integer):integer", "zwraca licznik czasu wybranego timera"},
    {nullptr, "function", "GetTimer_flag(nr:integer):boolean",
     "Zwraca stan flagi określającej koniec odliczania czasu przez wybrany timer"},
    {"---debug---", "procedure", "Console_log(txt:string)",
     "dopisuje tekst TXT do konsoli debugera"},
    {nullptr, "procedure", "Console_num(nr:byte; value:single)",
     "ustawia podgląd wartości numerycznej VALUE w polu nr NR "},
    {nullptr, "procedure", "Console_bool(nr:byte; value:boolean)",
     "ustawia podgląd wartości logicznej VALUE w polu nr NR "},
}};

// Kind and declaration are plain ASCII, so Latin-1 reads them unchanged; descriptions and headings
// contain Polish letters and go through fromUtf8 instead.
QString ScriptApiText(const TScriptApiEntry& e) {
    return QString::fromLatin1(e.kind) + u' ' + QString::fromLatin1(e.declaration);
}

namespace {

// leftJustified pads but does not cut: GetKin's registered text has 41 characters and gets 19
// blanks, while a text of 60 or more would run straight into its description.
constexpr int kHelpColumn = 60;

// One routine: registered, and its help line when the list is wanted.
bool ad(pas::TScript& fs, bool use_sl, QStringList* sl, const pas::THandler& callm,
        const TScriptApiEntry& e) {
    const QString text = ScriptApiText(e);
    // Registration comes before the help line, so a routine the engine refuses is not listed.
    if (!fs.AddMethod(text, callm))
        return false;
    if (use_sl && sl)
        *sl << text.leftJustified(kHelpColumn, u' ') + QString::fromUtf8(e.description);
    return true;
}

// One group heading of the help list.
void adh(bool use_sl, QStringList* sl, const char* heading) {
    // Both the switch and the pointer are tested: use_sl with a null sl still registers the
    // routines and just builds no list.
    if (use_sl && sl)
        *sl << QString::fromUtf8(heading);
}

} // namespace

int register_script_method(pas::TScript& fs, bool use_sl, QStringList* sl,
                           const pas::THandler& callm) {
    // Must be read before the loop, while the count is still the index the first new routine will
    // get. With 5 methods already in fs, first is 5, GetKin lands on 6, and the handler sees 6 - 5
    // = 1.
    const int first = fs.MethodCount();
    for (const TScriptApiEntry& e : ScriptApiTable) {
        if (e.group)
            adh(use_sl, sl, e.group);
        // The first refusal ends the walk and nothing is taken back: routines already added stay
        // in fs, and lines already appended stay in sl.
        if (!ad(fs, use_sl, sl, callm, e))
            return -1;
    }
    return first;
}
