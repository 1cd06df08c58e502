#pragma once
// What the constructor's supervisor and assistant windows show, as plain functions of the loaded
// configuration tables (cfg_sv, cfg_model, cfg_as, cfg_grupa) and the master configuration text:
// the pickers' rows, the series plan, the list cells, warnings and totals, the inputs taken on a
// concentrator, the rows of the input-function printout and the pulse calculator. The windows
// only show them, so every rule is tested without a window.
//
// Numbers read from the text are bounded before they index a table: a number outside its table
// is treated as none.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <vector>

class TMesIni;

// One row of the supervisor picker.
struct TKSVPickRow {
    int32_t nr = 0;
    QString name;
    QString model;     // HTML: bold model number, an indent and the (escaped) model name
    QString kategoria; // short HTML of the category
};

// The picker's caption: mode 0 the members of group grupa, mode 1 every supervisor in use.
QString K_SVPickCaption(int32_t mode, int32_t grupa);
// Mode 0: the occupied member positions of group grupa, in position order (a supervisor
// listed twice is listed twice); mode 1: the supervisors in use 1..max_sv in number order.
std::vector<TKSVPickRow> K_SVPickRows(int32_t mode, int32_t grupa);
// The model column of a supervisor on model m (m outside 1..100: none).
QString K_SVModelHtml(int32_t m);

// ---------------------------------------------------------------------------------------------
// Series of new supervisors

struct TKSeries {
    int32_t model = 0; // 1..100; 0 none chosen
    int32_t start = 1; // first slot
    int32_t count = 2; // slots tried
    int32_t in = 1;    // main input of the first new supervisor
    int32_t kin = 1;   // concentrator
    QString name;      // patterns: every "$" becomes the running number
    QString namea;
    int32_t idx = 1; // first number
    int32_t ico = 0; // built-in icon; below 2 the default
};

// One new supervisor of a series.
struct TKSeriesSlot {
    int32_t nr = 0;
    QString name, namea;
    int32_t ing = 0;
};

// The slots a series fills: slots in use are skipped and take neither a number nor an input. In
// use is the loaded configuration's flag or, for the slots it does not load (501..512), key use
// of the text ini, so no supervisor in use is overwritten. Empty with *error when no model is
// chosen or when the last input would pass 128, so nothing is written.
std::vector<TKSeriesSlot> K_SeriesPlan(const TKSeries& s, const TMesIni& ini, QString* error);
// Writes the planned slots into their V sections of ini.
void K_SeriesWrite(TMesIni& ini, const TKSeries& s, const std::vector<TKSeriesSlot>& plan);

// ---------------------------------------------------------------------------------------------
// The supervisors page

using TKColor = uint32_t; // 00BBGGRR

// One row of the supervisors list.
struct TKSVListRow {
    int32_t nr = 0;
    bool use = false; // key use of the section in the text
    QString name;
    // The rest is empty for a slot not in use.
    QString namea, kat, model, modelNr, tryb, konc, inputs, asys;
    TKColor modelColor = 0xFFFFFF;
    bool konc2 = false;     // a second concentrator is set (yellow cell)
    int32_t modelMode = -1; // -1: no model counted
};

// The 512 rows of the list, row r-1 for slot r.
std::vector<TKSVListRow> K_SVList(const TMesIni& ini);
// The totals line of the list.
QString K_SVTotals(const std::vector<TKSVListRow>& rows);

enum class TKWarnKind : uint8_t { U, O, B }; // note, attention, error
struct TKWarning {
    TKWarnKind kind = TKWarnKind::U;
    QString text;
};
// The configuration warnings of supervisor nr (none unless in use on a model of mode 0 or 1).
std::vector<TKWarning> K_SVWarnings(int32_t nr);
// " U: ", " O: ", " B: " and their colours.
QString K_WarnPrefix(TKWarnKind k);
TKColor K_WarnColor(TKWarnKind k);

// One member position of a group in use that holds the supervisor.
struct TKSVGroupRow {
    int32_t grupa = 0;
    int32_t pos = 0;
    QString name;
};
std::vector<TKSVGroupRow> K_SVGroups(int32_t nr);

// Assistants 1..500 in use serving supervisor nr.
int32_t K_SVAssistants(int32_t nr);

// ---------------------------------------------------------------------------------------------
// Concentrator inputs

constexpr int kMaxInput = 128;
constexpr int kMaxConcentrators = 8;

// Inputs 0..128 taken on concentrator gk: a supervisor's main input on its main concentrator,
// its status, andon and break inputs on its second concentrator when set (else the main one),
// as the station's input image reads them; an assistant's input on its concentrator.
std::vector<bool> K_TakenInputs(int32_t gk);

// The function lines of input n on concentrator c.
QStringList K_InputFunctions(int32_t c, int32_t n);

// One row of the input-function printout.
struct TKGkinRow {
    int32_t nrk = 0, nrm = 0, we = 0, wem = 0;
    int32_t wel = 0; // module 1: the logical input 112..127 of the same physical input; else 0
    QString opis;    // the function lines, one per line
};
// 64 rows per chosen concentrator; chosen[c] for c = 1..8.
std::vector<TKGkinRow> K_GkinRows(const std::vector<bool>& chosen);

// ---------------------------------------------------------------------------------------------
// Assistants

// One row of the assistants page.
struct TKASListRow {
    int32_t nr = 0;
    bool use = false;
    QString name;
    QString svName, sv, funkcja, wejscie; // empty when not in use
};
std::vector<TKASListRow> K_ASList();

// One row of the assistant picker: the assistants in use 1..512.
struct TKASPickRow {
    int32_t nr = 0;
    QString name, svName, typ;
};
std::vector<TKASPickRow> K_ASPickRows();

// The label under the assistant's supervisor and its main input (0 without a supervisor).
QString K_ASSVLabel(int32_t asv, int32_t* in_nr);
// The status label of the status-control group.
QString K_ASStatusLabel(int32_t asv, int32_t ssnr);
// The option group serving function mode: 0 none, 1 defects, 2 energy, 3 product, 4 on/off,
// 5 status control.
int32_t K_ASGroupOf(int32_t mode);
// The energy rule of OK: a kWh assistant steering its supervisor's input needs a supervisor
// whose main input is set by the script (65..111).
bool K_ASKwhRuleBroken(int32_t mode, bool kwinuse, int32_t in_nr);

// The pulse calculator: 1 / pulses (pulses / 4 to the nearest, halves to the even, for a
// logical input); 0 for no pulses.
double K_KwhFactor(int32_t pulses, bool div4);
QString K_KwhFactorText(double factor);
