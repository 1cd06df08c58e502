#pragma once
// The operator panel's use of the station link: commands out, and the single-machine switch of
// the polling.

#include "uMPO_Rules.h"

// Sends the command record through the station link without waiting for the answer.
void MPO_LinkSend(const TMPO_Command& c);
// The machine the link polls alone, 0 for the current group.
void MPO_SetOneSV(int32_t nrsv);
int32_t MPO_OneSV();
