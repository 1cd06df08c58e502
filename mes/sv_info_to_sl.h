#pragma once
// The plain-text configuration report of one machine: everything the master configuration says
// about it, resolved for that machine (its overrides of model values marked). The configuration
// info window and the station's diagnostic pages show it; its wording is the reference wording
// of the configuration for users, so the texts are fixed Polish literals, not phrases.

#include <QtCore/QStringList>

// Appends the report of machine nrsv (1..512) to sl. A number outside the table appends the
// report of the empty record 0. Off the main thread the caller holds a TMesCfgReadLock, so the
// report never mixes two configurations.
void SV_info_To_SL(int nrsv, QStringList& sl);
