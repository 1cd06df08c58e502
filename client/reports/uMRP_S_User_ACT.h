#pragma once
// The user activity report: per operator of the event log, over the selector's date-time
// range (or the whole log when no range is active), the counts of comments, status changes,
// machine take-overs, andon calls, order changes, order parameter changes and scrap entries
// (report data set "ao"). Events without an operator are never counted.

#include "uHBXC_DSA.h"
#include "uMRP_S_Frame.h"

#include <QtCore/QString>
#include <vector>

class TMesMultiTimeSelector;

class TMRP_S_User_ACT : public TMRP_S_Frame {
public:
    // One result row: the operator and the seven counts.
    struct TRow {
        int32_t id = 0;
        QString op;
        int32_t cmt = 0, zs = 0, pm = 0, an = 0, tsk = 0, tskp = 0, br = 0;
    };

    TMRP_S_User_ACT();

    TMesMultiTimeSelector* multiDT = nullptr;
    THBXC_DSA dsa; // slot 1 on the main database
    std::vector<TRow> rows;
    QString lastError; // the failed read of the last build, empty when none

    // The grouped query; with a range its start and stop are bound as :day and :day2.
    static QString ActivitySql(bool range);
    void CreateReport() override;
    // The selector's change.
    void RangeChange() { Rebuild(); }

protected:
    // The window may have waited since its creation: the current month once more.
    void BeforeFirstReport() override;

private:
    void Layout();
    bool ReadRows();
};

void MRP_InstallUserReports();
void MRP_UninstallUserReports();
