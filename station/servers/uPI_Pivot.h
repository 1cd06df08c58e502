#pragma once
// The CSV console's month reports, rebuilt at every shift change from the production-data rows
// and the event log: a pivot per day, shift, machine, order and operator ("mc_pivot.csv"), a
// month total per machine ("mc_mc.csv") and the month's events ("mc_ev.csv"), each optionally
// copied once a month into a file named after the month.

#include "uPI_csv_model.h"

#include <functional>
#include <memory>

class TPi_Pivot {
public:
    std::unique_ptr<TPi_csv_model> csvPV;
    std::unique_ptr<TPi_csv_model> csvEV;
    std::unique_ptr<TPi_csv_model> csvMC;
    // The progress text of the pivot ("pivot: D:1 SCH: 2"); the window shows it when it has
    // installed this.
    std::function<void(const QString&)> panel_info;
    // Served between the pivot's queries so that the window stays responsive.
    std::function<void()> serve_events;
    QString svkeypv;
    QString svkeyev;
    int32_t idxp = 0;
    int32_t idxev = 0;
    int32_t idxmc = 0;

    void init();
    // Each returns the writer's error text; empty also when nothing was to be written.
    QString firePV();
    QString fireMC();
    QString fireEV();

    // The monthly copy's name for a report file and suffix at the time given.
    static QString monthlyName(const QString& fileName, TDateTime now, const QString& suffix);

private:
    void monthlyCopy(const TPi_csv_model& m, const QString& suffix) const;
};
