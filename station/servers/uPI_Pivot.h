#pragma once
// The CSV console's month reports, rebuilt at every shift change from the production-data rows
// and the event log: a pivot per day, shift, machine, order and operator ("mc_pivot.csv"), a
// month total per machine ("mc_mc.csv") and the month's events ("mc_ev.csv"), each optionally
// copied once a month into a file named after the month.
//
// At a shift change the reports are made on the pivot's own worker thread, on its own
// transaction of the console's database, from copies of the report models taken on the main
// thread: up to 93 queries never hold the station's main thread. What the worker did comes
// back through TakeOutcomes on the main thread, which logs a report that could not be made
// (its file then still holds an older month state) and adds the writes to the console's
// counters. The window's test buttons make one report at once on the calling thread.

#include "uPI_csv_model.h"

#include <QtCore/QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TPi_csv_db;
class TpFIBDatabase;

class TPi_Pivot {
public:
    // The three reports, as bits of a request.
    enum TReport : unsigned { kPV = 1, kEV = 2, kMC = 4, kAll = kPV | kEV | kMC };

    // What one report of a worker's run came to.
    struct TOutcome {
        TReport report = kPV;
        QString fileName;
        QString error; // empty: written (or nothing was to be written)
        bool queryFailed = false;
        int32_t saves = 0; // file writes
        int32_t writeErrors = 0;
        TDateTime time_last_save = 0;
    };

    TPi_Pivot();
    ~TPi_Pivot();
    TPi_Pivot(const TPi_Pivot&) = delete;
    TPi_Pivot& operator=(const TPi_Pivot&) = delete;

    std::unique_ptr<TPi_csv_model> csvPV;
    std::unique_ptr<TPi_csv_model> csvEV;
    std::unique_ptr<TPi_csv_model> csvMC;
    // The progress text of the pivot ("pivot: D:1 SCH: 2"); the window shows it when it has
    // installed this. Called by the reports made on the calling thread only.
    std::function<void(const QString&)> panel_info;
    // Served between the pivot's queries when a report is made on the main thread, so that the
    // window and the ports stay served; the console installs the application's event pass.
    std::function<void()> serve_events;
    QString svkeypv;
    QString svkeyev;
    int32_t idxp = 0;
    int32_t idxev = 0;
    int32_t idxmc = 0;

    void init();
    // Each makes one report now on the calling thread and returns the writer's or the query's
    // error text; empty also when nothing was to be written. A failed report is logged.
    QString firePV();
    QString fireMC();
    QString fireEV();

    // The reports of a shift change, in the order pivot, events, month total, each only when
    // enabled, made on the worker on the database given (the console's). Requests are made in
    // the order they came; nothing waits here.
    void FireAsync(unsigned reports, TpFIBDatabase* db);
    // The outcomes of the worker's finished runs, oldest first (main thread): logs each failed
    // report and adds the writes to the models' and the console's counters.
    std::vector<TOutcome> TakeOutcomes();
    // True once every request made so far has been run (tests); false after ms.
    bool WaitIdle(int ms);
    // A request is waiting or running, and the worker's last progress text ("pivot: D:1
    // SCH: 2"), for the window.
    bool Busy() const;
    QString Progress() const;
    // Ends the worker: a run in progress stops before its next query, waiting requests are
    // dropped. Called by the console's stop and by the destructor.
    void StopWorker();

    // The monthly copy's name for a report file and suffix at the time given.
    static QString monthlyName(const QString& fileName, TDateTime now, const QString& suffix);
    // The log line of a report that could not be made.
    static QString NotCurrentText(const QString& fileName, const QString& error);

private:
    struct TJob;
    struct TRun; // one report's inputs and where its rows go
    QString runPV(TRun& r);
    QString runMC(TRun& r);
    QString runEV(TRun& r);
    void workerLoop();
    void runJob(TJob& job);
    void monthlyCopy(const TPi_csv_model& m, TDateTime now, const QString& suffix) const;
    QString fireNow(TReport report);

    mutable std::mutex lock_; // guards jobs_, outcomes_, busy_, progress_ and the stop flag
    std::condition_variable cv_;
    std::deque<std::unique_ptr<TJob>> jobs_;
    std::vector<TOutcome> outcomes_;
    bool busy_ = false;
    QString progress_;
    bool stop_ = false;
    bool firing_ = false; // a report is being made on the calling thread
    std::atomic<bool> cancel_{false};
    std::thread worker_;
    // The worker and a report made on the main thread may write the same file.
    mutable std::mutex files_;
};
