#pragma once
// The process-wide state of the MES library in one place: what a program holds between its
// start-up and its end (configuration tables, live and current-state records, cycle
// parameters, markets, the per-machine model, the group set, the trend and the program role).

// Every MES global back to its program-start state. For tests and for a program that starts
// its MES part again; no other thread may be reading the globals meanwhile.
void MES_ResetGlobals();
