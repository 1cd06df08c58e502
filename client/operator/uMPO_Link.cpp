#include "uMPO_Link.h"

#include <QtCore/QDebug>

namespace {
int32_t one_sv = 0;
}

void MPO_LinkSend(const TMPO_Command& c) {
    qWarning().noquote() << "no station link: command" << c.command << "for machine" << c.nrsv
                         << "not sent";
}

void MPO_SetOneSV(int32_t nrsv) {
    one_sv = nrsv;
}

int32_t MPO_OneSV() {
    return one_sv;
}
