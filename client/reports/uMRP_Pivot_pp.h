#pragma once
// The pivot export engine of the client programs (one Pivot_pp per program): the production
// bars of a range of days of a month as a flat table with one row per day, shift, machine,
// order and operator (counters, OEE and the status-class times), ready to be pivoted in a
// spreadsheet. The second day view reads its rows too. Main thread only.

#include "uMRP_grid.h"

#include <QtCore/QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TpFIBQuery;
class TpFIBTransaction;

// One row of the table.
struct TPivotSData {
    bool use = false;
    int32_t day = 0;
    int32_t shift = 0;
    int32_t id_task = 0;
    int32_t id_op = 0;
    int32_t nrsv = 0;
    QString svname;
    QString taskname;
    QString opname;
    float soeed = 0;
    float soeew = 0;
    float soeej = 0;
    float soee = 0;
    float steep = 0;
    int64_t produkt = 0;
    int32_t cykle = 0;
    int32_t braki = 0;
    float brakip = 0;
    float kwh = 0;
    float kg = 0;
    std::array<int32_t, 13> st{};
};

class TPivot_pp {
public:
    // Rows 0..kRows are held from the start; a run with more rows grows the table, it keeps
    // every row of the range.
    static constexpr int kRows = 10000;
    static constexpr int kMachines = 200; // machine check list positions 1..200
    static constexpr int kFirstNonMachine = 500;

    TPivot_pp();
    ~TPivot_pp();

    int32_t idx = 0;
    int32_t rok = 0;
    int32_t mc = 0;
    int32_t d_start = 1;
    int32_t d_stop = 31;
    std::vector<TPivotSData> dd = std::vector<TPivotSData>(size_t(kRows) + 1);
    // The machine check list: numbers, names and checks by position 0..svcount-1.
    std::array<uint32_t, kMachines + 1> svsv{};
    std::array<bool, kMachines + 1> svchecked{};
    int32_t svcount = 0;
    QStringList svnames;
    // The column captions, in order.
    QStringList captions;
    IMRP_GridSink* sg1 = nullptr;
    QString sv_key;
    bool shift_no_product = false;
    int32_t time_format = 0; // 0 days and clock time, 1 hours, 2 seconds
    bool dec_sep = false;
    // The database's words of the last query that failed; empty after a run that read all.
    QString error;

    // The query for the second day view.
    void init2();
    // The captions, the grid's caption row and the machines of the current group (the first
    // one checked).
    void init(int group);
    // sv_key from the checked machines, in list order.
    void set_sv_key();
    // Appends the rows of shift shift of day day of month mc of year rok; false when the query
    // failed.
    bool GetData(int day, int shift);
    // A whole run over days d_start..d_stop written into the grid: every shift of the range in
    // one statement, the rows laid in shift by shift as GetData would append them.
    bool getloop();
    // The cells of row i of the table (columns 0..24).
    std::vector<TExportCell> RowCells(int i) const;

private:
    // The rows from the query's current row on as day and shift (byShift: while the rows are
    // of that day and shift), the query left on the first row not taken.
    void TakeRows(int day, int shift, bool byShift);
    // Every shift of days d_start..d_stop of the checked machines in one statement, the query
    // on its first row; false when the query failed.
    bool ReadShifts();
    // The next row of the table, grown when full.
    TPivotSData& NewRow();
    std::unique_ptr<TpFIBTransaction> T;
    std::unique_ptr<TpFIBQuery> Q;
};

extern TPivot_pp Pivot_pp;
