#include "uS_MailEngine.h"

TS_MailEngine MailEngine;

void TS_MailEngine::Start(uint8_t amode) {
    mode = amode;
}
