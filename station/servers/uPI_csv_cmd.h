#pragma once
// The CSV console's command import: an outside system drops "tp_cmd.csv" into the command
// folder; each command line becomes a waiting production order or a product of the
// catalogue, what was done goes to the command log and the file is deleted. Feeding systems
// write the file and then rename it into place; the file is read only once its size and
// modification time have been steady for a second, and deleted only after its rows are in
// the database.

#include "tmestaskrec.h"
#include "uMES_DB.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <vector>

struct TFIBError;
class TPi_csv_model;

// The console's statements on the MES database.
class TPi_csv_db : public TMES_DB_BASE {
public:
    // The database's text of the last query of the month reports that failed.
    QString last_error;
    // True to skip the command: the name is taken, or the test itself failed.
    bool tp_test(int mode, const TMesTaskRec& tp);
    // The new row's id, 0 when the insert failed (error says why).
    int32_t add_w_task(const TMesTaskRec& tp, bool delete_used, TFIBError* error);
    int32_t add_w_product(const TMesTaskRec& tp, TFIBError* error);
    // Fill a catalogue file's rows and rcount; false (rows untouched) when the query failed.
    bool task_handle(TPi_csv_model& m, bool finished);
    bool task_wait_handle(TPi_csv_model& m, bool all);
    bool product_handle(TPi_csv_model& m);
    bool tools_handle(TPi_csv_model& m);
    // The month reports' rows, added from row idx on (idx advanced per row); false when the
    // query failed.
    bool PivotGetData(int year, int month, bool only_production, const QString& svlist,
                      TPi_csv_model& m, int32_t& idx, int shift, int day);
    bool MCGetData(int sv, int year, TPi_csv_model& m, int32_t& idx, int month);
    bool EVGetData(int year, int month, const QString& svlist, TPi_csv_model& m, int32_t& idx);
};

extern TPi_csv_db Pi_csv_db;

// A CSV text split into rows of fields as the console's grid loads it: the separator is found
// among the usual candidates, quoted fields may hold it and doubled quotes.
std::vector<QStringList> CsvLoadGrid(const QString& text);
QChar CsvDetectSeparator(const QStringList& lines);

class TPi_csv_cmd {
public:
    // The header line the console offers on the clipboard.
    static const QString kFieldsHeader;
    // Default of the command key, [set_cmd] cmd_key.
    static const QString kDefaultKey;

    // Reads [set_cmd]; the file lies in the command folder.
    TPi_csv_cmd();

    std::vector<QStringList> grid; // row 0 the header
    QStringList log_m;
    QString fileName;
    int32_t cstep = 0;
    bool test_mode = true;
    bool enabled = false;
    int32_t cmd_count = 0;
    TMesTaskRec tp;
    bool binsert = false;
    QString cmd_key = kDefaultKey;

    // One tick of the cycle; true when the cycle that ended in it inserted a line.
    bool task_go();
    QString getcfg() const;
    QString cstep_status() const;
    void to_log(const QString& text);
    void tp_reset();
    // False for a row whose Mod, SV or Opp is no whole number.
    bool row_to_tp_as_task(const QStringList& row, int* mod);

private:
    bool fileReady();
    bool loadFile();
    void processLines();
    void finishCycle();
    bool file_delete(const QString& name);
    // Steadiness of the file: its size and time when last seen and since when (monotonic ms).
    int64_t seenSize_ = -1;
    int64_t seenMtime_ = -1;
    int64_t seenSince_ = 0;
    // A lost connection keeps the file for the next tick, so nothing is lost.
    bool keepFile_ = false;
};
