#pragma once
// The CSV console: exports, command-file import and pivot reports. This is the console's
// engine; its window shows the state kept here. The station starts it after the database
// connection; its own timer, read on the station's clock, runs the one-second exports and the
// import cycle. Everything runs on the station's main thread but the month reports of a shift
// change, which the pivot's worker makes (uPI_Pivot.h).

#include "uPI_Pivot.h"
#include "uPI_csv_cmd.h"
#include "uPI_csv_data.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>

class QTimer;

class TPT_Engine {
public:
    TPT_Engine();
    ~TPT_Engine();
    TPT_Engine(const TPT_Engine&) = delete;
    TPT_Engine& operator=(const TPT_Engine&) = delete;

    std::unique_ptr<TPi_csv_cmd> CMD;
    std::unique_ptr<TPi_Pivot> Pivotcsv;
    std::unique_ptr<TPi_csv_data> DAT;
    bool init_ok = false;
    bool timerUnlock = false;
    int32_t count_err_open = 0;
    int32_t count_save = 0;
    QString statusTxt;

    // Starts the console from csv_set.ini in the program folder (once, after the database).
    void init_after_connect();
    // The same with the settings file and program folder named (tests).
    void init_after_connect(const QString& iniFile, const QString& programFolder);
    // Started, and csv_set.ini is still there.
    bool pi_work() const;
    // The station's entry points.
    void sec1();
    void change_shift(int nr);
    // Month reports (TPi_Pivot::TReport bits) made on the pivot's worker, on the console's
    // database: the shift change's and the window's test buttons'.
    void FirePivot(unsigned reports);
    void change_task(int sv);
    void TCPCmd(int p1);
    void cfgcfg();
    void STOP();
    // The outcomes of the pivot's worker: failed reports logged, counters added (main thread;
    // Poll calls it).
    void TakePivotOutcomes();
    // The 300 ms tick: counters, status line and the import cycle.
    void Timer1Tick();
    // The window's "Dalej...." button.
    void next();
    // Runs sec1 and Timer1Tick as the station's clock says they are due; the console's timer
    // calls it, tests may call it after moving a simulated clock.
    void Poll();
    // Back to the program-start state (between tests).
    void Reset();

private:
    std::unique_ptr<QTimer> timer_;
    QString iniFile_;
    int64_t lastSec_ = 0;
    int64_t lastTick_ = 0;
};

extern TPT_Engine PT_Engine;
