#pragma once
// MES-level database access shared by every program: connecting the main and the maintenance
// database, the current-state rows, local machine settings and markets.

#include <QtCore/QString>
#include <cstdint>

class TQMES_DB_Provider {
public:
    QString station_host;
    QString db_host;
    QString db_folder;
    QString db_path;
    QString db_pathHtml;
    QString db_cmms_path;
    QString db_cmms_pathHtml;
    int32_t db_read_nr = 0;

    bool ConnectAllDatabase(const QString& ifile, bool as_constructor);
    bool ConnectCMMS();
    // Refreshes the location texts of the main database; answers false.
    bool dbinfo();
};

class TMES_CRR_DB {
public:
    void GetAllSV();
    void GetLocalSVSets();
    void GetAllMarkets();
};

extern TQMES_DB_Provider MES_DB_Provider;
extern TMES_CRR_DB MesDBCrr;
