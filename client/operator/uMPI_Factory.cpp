#include "uMPI_Factory.h"

#include "uMES_FacadeLog.h"

TMPI_Factory MPI_Factory;

void TMPI_Factory::sv_panel_info(int nrsv) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMPI_Factory.sv_panel_info"), {nrsv});
}

void TMPI_Factory::Trend_MC(int nrsv) {
    TMesFacadeLog::Instance().Record(QStringLiteral("TMPI_Factory.Trend_MC"), {nrsv});
}
