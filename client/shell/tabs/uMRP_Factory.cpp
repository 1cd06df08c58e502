#include "uMRP_Factory.h"

#include <QtCore/QDebug>

TMRP_Factory MRP_Factory;

void TMRP_Factory::hostSV(int nrsv) {
    calls << QStringLiteral("hostSV %1").arg(nrsv);
    qInfo().noquote() << "report host of machine" << nrsv << "is not available";
}
