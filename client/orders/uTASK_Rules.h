#pragma once
// The plain rules of the order manager, the order editor, the product catalogue and the
// markets: which machines a list offers, the colours of machine and order rows, the queries
// the lists run, the editor's visible rows and height, the calculator's multiplicity, the
// merging of a picked product or CSV line, the market alarm default and the statement cycle
// of these windows. No widgets; the windows and their tests use them alike.

#include "tmestaskrec.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <cstdint>
#include <vector>

// ---- machines

int TASK_ModelOf(int nrsv);
// The order mode of the machine's model (0 typed, 1 product, 2 waiting order).
int TASK_OrderMode(int nrsv);
// A plain machine whose model has orders in use.
bool TASK_UsesOrders(int nrsv);
// Colour (00BBGGRR) of a machine's number cell by its order mode.
TColor TASK_ModeColor(int mode);
// Members of a group that take orders (only those with waiting orders when onlyt3), in member
// order.
std::vector<int> TASK_GroupMachines(int group, bool onlyt3);
// The machines an order of source may move or be copied to: machines 1..max_sv with waiting
// orders, never source, only those of source's model when sameModel.
std::vector<int> TASK_PickerMachines(int source, bool sameModel);

// ---- waiting list

QString TASK_WaitingSql(bool hideHidden, bool hideUsed, int task_sort);
// The product page's select; the index and group clauses when they filter.
QString TASK_ProductPageSql(bool withIndex, bool withGroup);

// How a NAME or PRODUCT cell of a waiting order is drawn.
struct TTaskCellPaint {
    bool strike = false;
    bool hasBackground = false;
    TColor background = 0;
    TColor text = 0;
};
TTaskCellPaint TASK_WaitingCellPaint(bool tused, bool thide, bool selected, bool focus);

// ---- order editor

// The parameter rows of the editor, in the order they are laid out.
enum TTaskEditRow {
    terTool,
    terTarget,
    terKrotnosc,
    terOperacje,
    terKrotnoscO,
    terOcc,
    terPakiet,
    terGram,
    terOptP,
    terOptU,
    terNrd,
    terNrCode,
    terMarket,
    terToolEx,
    terCount
};
using TTaskEditRows = std::array<bool, terCount>;
// The rows the machine's model uses.
TTaskEditRows TASK_EditRows(int nrsv);

constexpr int kTaskEditRowHeight = 26;
constexpr int kTaskEditNameHeight = 62;
constexpr int kTaskEditNotesHeight = 160;
constexpr int kTaskEditButtonsHeight = 56;
// The window's client height: the shown rows, the name, notes and button rows and 4 pixels.
int TASK_EditHeight(const TTaskEditRows& rows);

// The multiplicity handed to the performance calculator by the model's multiplicity mode.
float TASK_CalcKrotnosc(int nrsv, float field);

// The messages of a refused OK, empty when the order may be stored.
QStringList TASK_EditValidate(const QString& name, bool targetShown, int32_t target);

// A picked product (the facade's retData) over the editor's record: the product, its notes and
// every parameter it carries; the order name and ordered quantity stay.
void TASK_MergeProduct(TMesTaskRec& order, const TMesTaskRec& product);

// A CSV line (the CSV window's ts) over the editor's record: the order name, and each figure
// whose row is shown; the tool cleared. The caller sets the product and the tool, which need
// the database.
void TASK_MergeCsv(TMesTaskRec& order, const TMesTaskRec& line, const TTaskEditRows& rows);

// ---- performance calculator

// Cycle time in seconds for a rate in pieces per hour; 0 for a rate of 0 or less.
float TASK_PerformOcc(int32_t rate, float krotnosc);
// The result label for a rate.
QString TASK_PerformText(int32_t rate, float krotnosc);

// ---- markets

// The alarm a component is saved with: start / 5 to the nearest whole number (halves to
// even) when the component has a name and an alarm of 0; otherwise the alarm as typed.
int32_t MARKET_AlarmDefault(const QString& name, int32_t start, int32_t alarm);

// ---- statements

// Runs one statement of these windows on the main database in a transaction of its own;
// the rows stay in the query. The error, empty on success.
TFIBError TASK_Exec(TpFIBQuery& q, const TFIBStatement& st);
// A query with its own transaction on the main database.
struct TTaskQuery {
    TTaskQuery();
    ~TTaskQuery();
    TpFIBTransaction tr;
    TpFIBQuery q;
    TFIBError Run(const TFIBStatement& st) { return TASK_Exec(q, st); }
};
// Shows a failed write's reason (escaped) as a stop message; true when e is empty.
bool TASK_Check(const TFIBError& e);

// Raises (cmd 0) or lowers (cmd 1) the sort key of a waiting order by one.
TFIBError TASK_SetSort(int32_t id, int cmd);
// Moves a waiting order to machine sv; an order that no longer exists is an error too.
TFIBError TASK_MoveOrder(int32_t id, int sv);
// Copies a waiting order to machine sv with every column carried over but the sort key, the
// flags and the status (0), the machine and the maker (user); the copy's id (0 on failure,
// with *error). Nothing is inserted unless the source row was read whole.
int32_t TASK_CopyOrder(int32_t id, int sv, int32_t user, TFIBError* error);
// Sets allsv of a product from its stored machine links: 1 without links, else 0.
TFIBError TASK_ProductAllSv(int32_t product);

// A picked tool over a product: its id, code and description, and each of its multiplicity,
// cycle time, optimal multiplicity, changeover and setup times, grammage and package size
// that is not 0.
void TASK_MergeTool(TMesTaskRec& product, const TMesTaskRec& tool);
