#include "uServerHTTP_lang.h"

TServerHTTP_lang sHTTP_Lang;

void TServerHTTP_lang::after_config() {}
