#pragma once
// The report data engine of the client programs: one request (a machine, an order, a product,
// an operator or a group over a range and shift) turned into aggregate queries over the
// production tables the station writes, loaded into the counters, OEE and reason Pareto of
// the MES core, with the detail queries (scrap classes, events, orders, operators, order and
// product parameters) in the slots of its data-set array. Main thread only; one query at a
// time per engine. A database error is thrown to the caller as EMRP_DBError.

#include "tmesoee.h"
#include "tmestaskrec.h"
#include "tsvcountersclass.h"
#include "tsvsr_paretoclass.h"
#include "uHBXC_DSA.h"

#include <QtCore/QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

class THBX_VDSSimple;
struct TCFGModel;
namespace vrep {
struct TDataSource;
}

// A statement of the engine that the database refused; the text never holds its parameters.
class EMRP_DBError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one report asks for.
struct TRQuest {
    int32_t nrsv = 0; // 1..512; 0 = no machine
    TDateTime time_start = 0;
    TDateTime time_stop = 0;
    QString time_range_str;
    uint8_t shift_correct = 0; // 1..3; 0 = every shift
    int32_t id_task = 0;
    int32_t id_product = 0;
    int32_t id_operator = 0;
    bool use_sr = false;
    bool as_group = false;
    QString group_key; // machine numbers joined by "," (TSVGrupa::GetGkeyByNr)
    bool use_cv = false;
    bool use_cv_w = false;
};

// Energy split of the last energy query.
struct THDKWH {
    double kwh = 0;
    float kwh_pp = 0;
    float kwh_pnp = 0;
    float kwh_piu = 0;
    float kwh_awarie = 0;
    float kwh_praca = 0; // total minus the stop splits; may be negative
    float kwh_pracaE = 0;
};

struct THDKB_Rec {
    bool use = false;
    int32_t id = 0;
    QString nazwa;
    int32_t count = 0;
    QString c_str;
    float prc = 0;
    QString prc_str;
};

// Scrap by the model's 21 classes.
struct THDKB {
    std::array<THDKB_Rec, kKBSlots> k{};
    int32_t suma = 0;
    QString suma_str;
    int32_t poz = 0;
};

// The summed columns of one request, wide enough for any sum: the station's record keeps
// 32-bit times and 16-bit counts, a month of a group does not fit there.
struct THDCounters {
    std::array<int64_t, 13> status_times{};
    std::array<int64_t, 6> status_counts{};
    std::array<int64_t, kSRSlots> status_R_times{};
    std::array<int64_t, kSRSlots> status_R_counts{};
    std::array<int64_t, 13> dt_i{};
    std::array<int64_t, 5> dt_w{};
    std::array<double, 5> dt_d{};
    std::array<double, 8> dt_s{};
};

// Puts wide sums into a counters object (after its reset): each value into its field, a value
// past the field's range saturated. Neither resets nor recalculates.
void MRP_LoadWide(TSVCountersClass& cc, const THDCounters& cx);

// The model of machine nrsv (the empty model for a machine outside 1..512 or without one).
const TCFGModel& MRP_Model(int nrsv);
// The model flags the reports read, each in one place.
bool MRP_UseSR(int nrsv);  // extended stop reasons
bool MRP_UseKB(int nrsv);  // scrap classes
bool MRP_UseKWH(int nrsv); // energy
// A machine in use whose model is a machine (not an aggregate or a container).
bool MRP_IsMachine(int nrsv);

class TMRP_HD {
public:
    static constexpr int kSlotSummary = 1;
    static constexpr int kSlotEV = 2;
    static constexpr int kSlotKB = 3;
    static constexpr int kSlotOP = 4;
    static constexpr int kSlotParams = 5;
    static constexpr int kSlotOPSV = 6;
    static constexpr int kSlotTasks = 7;

    // A simple engine has slot 1 only (group and statistics engines make one per machine).
    explicit TMRP_HD(bool simple);
    ~TMRP_HD();
    TMRP_HD(const TMRP_HD&) = delete;
    TMRP_HD& operator=(const TMRP_HD&) = delete;

    TRQuest RQ;
    TSVCountersClass cc;
    TMesOEE oee;
    TSVSR_ParetoClass pareto;
    THDKB kb;
    QStringList dbg;
    std::unique_ptr<THBXC_DSA> dsa;
    TMesTaskRec tp;
    TMesTaskRec tpp;
    int32_t ret_nrsv = 0;
    THDKWH hdkwh;
    THDCounters cx;
    int64_t tick_count = 0;
    int64_t tick_start = 0;
    int64_t tick_stop = 0;

    bool Simple() const { return simple_; }
    // Closes every slot; the destructor calls it too.
    void StopAndFree();

    void OEE_Podstawa();
    void GetAllData(bool simple);

    // The summary's select list without its "select" ("1 as id, sum(ci1)as cykle, ..." up to
    // the sum of product, a line a column family), of the simple engine's columns or of all.
    static QStringList SummaryColumns(bool simple);
    // One field of a row by name.
    using TFieldOf = std::function<TFIBValue(const QString& field)>;
    // The sums of one row of that select list into sums, as the summary loads them: only the
    // columns the list holds are written.
    static void SummaryFromRow(bool simple, const TFieldOf& field, THDCounters& sums);
    // The bar columns those sums add up ("alias.s0, alias.s1, ..."), in the list's order.
    static QString BarColumns(bool simple, const QString& alias);
    // Adds one bar to sums as the summary's statement adds it: its columns in BarColumns order
    // from column first on, nulls left out. Bars added in the order the statement of one
    // machine reads them (ascending record) give its sums exactly, fractions included.
    static void AddBar(bool simple, const std::function<TFIBValue(int column)>& column, int first,
                       THDCounters& sums);
    // The figures of sums read elsewhere (a statement over many machines or shifts) for the
    // request as it stands: counters, OEE and Pareto exactly as the summary computes them.
    void SetSummary(const THDCounters& sums);
    // The plan clause that finds the bars of named machines of a range through index (the
    // machine-and-begin index when empty): "PLAN (alias INDEX (...))", empty when the database
    // lacks it; asked once a database on a query of its own.
    QString MachineBarsPlan(const QString& alias, const QString& index = QString());
    void GetAllDataKWH();
    // The energy sums' select list of GetAllDataKWH (without "select"), and the energy split
    // of one row of it as that summary makes it.
    static QString KwhColumns();
    static THDKWH KwhFromRow(const TFieldOf& field);
    QString GetTimeStr() const { return RQ.time_range_str; }
    static void AddFieldToVDS(THBX_VDSSimple& v);
    void VDSUpdate(THBX_VDSSimple& v) const;
    // Report data sources over slots 2, 4 and 6.
    void BindEVDS(vrep::TDataSource& ds) const;
    void BindOPDS(vrep::TDataSource& ds) const;
    void BindOPSVDS(vrep::TDataSource& ds) const;

    void Ticks_Start();
    void Ticks(const QString& text);
    void ViewDbg() const;

    // The range and shift filter every query of the engine appends after its where line.
    void AddTimeFilter(TpFIBDataSet& ds, const QString& alias, bool event_time);

    // Detail queries; each needs a full engine.
    void GetKB();
    void ResetEV();
    void GetEV();
    void GetTasks();
    void GetOperators();
    void GetOperatorsSV();
    void GetProductParams(int32_t product_id);
    // tpp from one row of task_product (read elsewhere) as GetProductParams loads it; a null
    // row is a product without its row, whose fields are then empty.
    void SetProductParams(int32_t product_id, const TFieldOf* row);
    // The task_product fields SetProductParams reads.
    static QStringList ProductParamFields();
    // Record ids (whole numbers from 1 up) joined by "," for an "in (...)" list, written here
    // digit by digit; other numbers are left out. Machine numbers have TSVGrupa::JoinKey.
    static QString JoinIds(const std::vector<int>& ids);
    void GetTaskParams(int32_t task_id);

    // Calculated fields of slots 2, 4 and 6, per row.
    void EVCalcFields(THBXC_RowModel& rows, int row) const;
    void OPCalcFields(THBXC_RowModel& rows, int row) const;
    void OPSVCalcFields(THBXC_RowModel& rows, int row) const;

    // The rows of a slot (after its query) and one value of a row.
    int RowCount(int slot) const;
    QVariant Value(int slot, int row, const QString& field) const;

    // The slot's data set closed and emptied for a new select (a caller's own aggregate in
    // slot 1 too), and run with the values bound to it, the calculated fields filled per row.
    TpFIBDataSet& Begin(int slot);
    void Bind(const TpFIBQuery& ds, const QString& name, const QVariant& v);
    void Open(int slot, const QStringList& calcFields = {});

private:
    TpFIBQuery& Aux(const QStringList& sql);
    // Counters, OEE and Pareto from cx.
    void Figures();
    void OperatorFigures(THBXC_RowModel& rows, int row, const QString& pr, const QString& br,
                         bool withFloats) const;
    bool simple_ = false;
    bool freed_ = false;
    // Values bound to the statement each data set runs next.
    std::map<const TpFIBQuery*, TFIBStatement::TNamedValues> binds_;
};
