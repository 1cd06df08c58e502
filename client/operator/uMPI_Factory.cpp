#include "uMPI_Factory.h"

#include <QtCore/QDebug>

TMPI_Factory MPI_Factory;

void TMPI_Factory::sv_panel_info(int nrsv) {
    calls << QStringLiteral("sv_panel_info %1").arg(nrsv);
    qInfo().noquote() << "information panel of machine" << nrsv << "is not available";
}

void TMPI_Factory::Trend_MC(int nrsv) {
    calls << QStringLiteral("Trend_MC %1").arg(nrsv);
    qInfo().noquote() << "monthly trend of machine" << nrsv << "is not available";
}
