#include "uS_PP.h"

#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uS_TOOL.h"

TS_PPClass stpp;

TGridRows TS_PPClass::CfgGrid() const {
    TGridRows rows;
    rows << qMakePair(QStringLiteral("program"), HBX.CFG->V.ProgramId);
    rows << qMakePair(QStringLiteral("serwer"), HBX.CFG->A.path_SerwerDataBase);
    rows << qMakePair(QStringLiteral("sysno"), QString::number(stacja.CFG.SysNr));
    rows << qMakePair(QStringLiteral("tcp"), QString::number(masterCFG.port_bazowy));
    rows << qMakePair(QStringLiteral("http"), QString::number(stacja.CFG.server_http_port));
    return rows;
}
