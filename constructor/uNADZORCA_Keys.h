#pragma once
// The keys of a supervisor's section (V<n>) and of an assistant's section (AS<n>) that their
// editors bind, as data in binding order; the station and the clients read the same keys with
// the same defaults (mes/tmescfgparser.cpp), so a key at its default is deleted on save.

#include "uMODEL_0_Keys.h"

// Supervisor keys; page 1..6 as K_SVPages lists them.
const std::vector<TModelKey>& K_SVKeys();
const QStringList& K_SVPages();
// Assistant keys; page is the option group serving them (K_ASGroupOf), 0 the general ones.
const std::vector<TModelKey>& K_ASKeys();
// The input spins of a supervisor that the concentrator input picker fills.
bool K_IsInputKey(const QString& key);
