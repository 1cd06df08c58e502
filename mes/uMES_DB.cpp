#include "uMES_DB.h"

#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMES_BASE.h"

TQMES_DB_Provider MES_DB_Provider;
TMES_CRR_DB MesDBCrr;

namespace {
const QString kMesFile = QStringLiteral("vintu_mes.fdb");
}

bool TQMES_DB_Provider::ConnectAllDatabase(const QString& ifile, bool as_constructor) {
    if (!ifile.isEmpty())
        HBX.CFG->A.SerwerIniFileName = ifile;
    if (!HBX.DBTool->Connect_HBX_Net_Databases(kMesFile, QString()))
        return false;
    db_read_nr =
        myFib.GetInteger(HBX.DB->TOOLIBQ, 1, QStringLiteral("cfg_ver"), QStringLiteral("db_nr"));
    if (as_constructor || db_read_nr == HBX_DB_NR) {
        dbinfo();
        const QString station =
            HBX.CFG->A.SerwerIni
                ? HBX.CFG->A.SerwerIni->ReadString(QStringLiteral("station"),
                                                   QStringLiteral("adress"), QString())
                : QString();
        station_host = station.isEmpty() ? db_host : station;
        return true;
    }
    HBX.D->OK_Stop(QStringLiteral("Program wymaga wersji bazy ") + QString::number(HBX_DB_NR) +
                   QStringLiteral("  wykryta wersja ") + QString::number(db_read_nr) +
                   QStringLiteral("<br><br>niezgodność wersji bazy danych<br>uruchom program "
                                  "konstruktor w celu aktualizacji struktury bazy<br>lub sprawdź "
                                  "zgodność wersji prograamu "));
    return false;
}

bool TQMES_DB_Provider::dbinfo() {
    const THBX_DBLocation loc =
        HBX_ParseDBLocation(HBX.CFG->A.path_SerwerDataBase, HBX.CFG->A.path_exe);
    db_host = loc.IsServer() ? loc.host : QStringLiteral("localhost");
    db_folder = HBX.CFG->A.path_SerwerDataBase;
    db_path = loc.DatabaseName(kMesFile);
    const int colon = db_folder.indexOf(QLatin1Char(':'));
    const QString folder = colon >= 0 ? db_folder.mid(colon + 1) : db_folder;
    db_pathHtml = QStringLiteral("<FONT color=\"#FF0000\">") + db_host +
                  QStringLiteral("</FONT>:<FONT color=\"clblue\">") + folder +
                  QStringLiteral("</FONT><FONT color=\"clmaroon\">vintu_mes.fdb</FONT> ");
    return false;
}

bool TQMES_DB_Provider::ConnectCMMS() {
    return true;
}

void TMES_CRR_DB::GetAllSV() {}
void TMES_CRR_DB::GetLocalSVSets() {}
void TMES_CRR_DB::GetAllMarkets() {}
